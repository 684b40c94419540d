/*
 * Sets up the plane command so that it has an operator even when the feature creator supplies
 * none, and so that creation mode is 0 once the dialog is open. The constructor tries the shared
 * install first, falls back to its own operator, and switches feature creation off on both sides
 * of opening the dialog. The dialog makes its direction tool from a table of builder rows, then
 * loads its settings and finishes setup.
 */
#include "interaction/dialogs/RynPlaneCreationCmd.h"

#include "features/other/RynPlaneCreationOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIPlaneCreationCtrl.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynDialogTools.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"

namespace {
constexpr const char* kPlaneDialogName = "ZorPlaneCreation";
constexpr const char* kPlaneMessageTable = "ZorPlaneCreationDlgWnd";
constexpr const char16_t* kPlaneFeatureType = u"HevKrXPlane";

// "CreateFeature" 0 in the command's list and in the dialog's group.
void PcNoFeature(HevKrCommand& command) {
    command.SetCreationMode(0);
    // On the constructor's first call the dialog has not been opened yet, so just the command's
    // own mode is set; the second call reaches the dialog's group as well.
    if (auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command.GetDialog())) {
        if (HevKrParUI* group = dialog->GetGroup()) group->SetInt(HevKrWString(u"CreateFeature"), 0);
    }
}
}  // namespace

RynPlaneCreationCmd::RynPlaneCreationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynPlaneCreation"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // A false result does not by itself mean that there is no operator, so the fallback tests
    // GetBuildOperator() separately and never replaces one that was installed.
    if (RynInstallFeatureOperator(*this, edited, kPlaneFeatureType)) {
        m_editedDefinition = edited;
    } else if (GetBuildOperator() == nullptr) {
        // The feature creator has no row for planes (they are never
        // stored as features): the command makes its own operator.
        auto op = HevKrMakeRef<RynPlaneCreationOperator>();
        // The operator gets its parameter list before it is installed, so the dialog opened below
        // does not meet an operator without one.
        RynGiveNewParameterList(*op, ParameterListCell());
        SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(op.Get()));
    }
    // An edited plane too starts with creation off.
    PcNoFeature(*this);
    RynOpenFeatureDialog<RynPlaneCreationDlg>(*this, edited, kPlaneDialogName, kPlaneMessageTable, factory);
    // The group took the creation mode from the list or the options.
    PcNoFeature(*this);
}

RynPlaneCreationCmd::~RynPlaneCreationCmd() = default;

bool RynPlaneCreationCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kPlaneFeatureType);
    messageKey = "HevKrXPlane";
    return true;
}

// ---------------------------------------------------------------- dialog

const std::vector<RynBuilderElement>& RynPlaneCreationDlg::GetBuilderElements() {
    // Built once, on the first call; the returned reference stays valid for later callers.
    static const std::vector<RynBuilderElement> rows = {
        {"HevKrUI3DPlaneTool", "DirectionTool", {u"Direction"}, "parent the dialog; size 20.0; options 0, 1, 0, 0, 0, 0"},
    };
    return rows;
}

RynPlaneCreationDlg::RynPlaneCreationDlg(const std::string& name, const std::string& messageTable,
                                         const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                         const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUIPlaneCreationCtrl>(*this, listCell, messageTable);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "PlaneCreation.svg", "CmdDlgPlaneCreation", 0x07);
    const std::vector<HevKrRefPtr<HevKrUIBase>> tools =
        RynMakeDialogTools(*GetElements(), GetBuilderElements(), messageTable);
    // The table has one row, so the front entry is the direction tool. If no tool was made, the
    // member stays null and GetDirectionTool() returns null.
    if (!tools.empty()) m_directionTool = tools.front();
    LoadSettings();
    FinishSetup();
}

// Runs ahead of the base destructor, so this reference is dropped while the dialog model still
// exists.
RynPlaneCreationDlg::~RynPlaneCreationDlg() { m_directionTool.Reset(); }

RynUIPlaneCreationCtrl* RynPlaneCreationDlg::GetPlaneCreationController() const {
    return dynamic_cast<RynUIPlaneCreationCtrl*>(GetController());
}

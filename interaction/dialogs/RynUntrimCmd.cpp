#include "interaction/dialogs/RynUntrimCmd.h"

#include "features/other/RynUntrimOperator.h"
#include "interaction/controllers/RynUIUntrimCtrl.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "interaction/dialogs/RynInputSelectionTool.h"

namespace {
constexpr const char* kUntrimDialogName = "ZorUntrim";
constexpr const char* kUntrimMessageTable = "ZorUntrimDlgWnd";
}  // namespace

RynUntrimCmd::RynUntrimCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynUntrim"), false) {
    // Always a new operator: the untrim edits objects, no stored feature.
    auto op = HevKrMakeRef<RynUntrimOperator>();
    RynGiveNewParameterList(*op, ParameterListCell());
    SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(op.Get()));
    SetCreationMode(0);
    RynOpenFeatureDialog<RynUntrimDlg>(*this, HevKrRefPtr<HevKrFeatureDefinition>(), kUntrimDialogName,
                                       kUntrimMessageTable, factory);
    // The group took the creation mode over from the list: 0 there too, so
    // OK never makes a feature.
    SetCreationMode(0);
    if (auto* dialog = dynamic_cast<HevKrUIDialogModel*>(GetDialog())) {
        if (HevKrParUI* group = dialog->GetGroup()) group->SetInt(HevKrWString(u"CreateFeature"), 0);
    }
}

RynUntrimCmd::~RynUntrimCmd() = default;

bool RynUntrimCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrUntrim");
    messageKey = "HevKrUntrim";
    return true;
}

RynUntrimDlg::RynUntrimDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                           HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                           const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUIUntrimCtrl>(*this, listCell, messageTable);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Untrim.svg", "CmdDlgUntrim", 0x67);
    LoadSettings();
    // The operator's list names the surfaces to untrim "Input": the label is
    // bound there, or it would never show.
    m_surfaceTool = RynAddInputSelectionTool(*this, "SelectSurface", u"Input", messageTable, "InputFrame.SelectSurface");
    FinishSetup();
}

RynUntrimDlg::~RynUntrimDlg() { m_surfaceTool.Reset(); }

RynUIUntrimCtrl* RynUntrimDlg::GetUntrimController() const { return dynamic_cast<RynUIUntrimCtrl*>(GetController()); }

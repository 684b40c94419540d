/*
 * Opens the intersection feature for creation or editing. The command installs an operator for the
 * feature type and then opens the dialog, passing the edited definition to both steps. The dialog
 * attaches its controller, gets its presenter and adds one selection tool for each of the two
 * surfaces before its setup is finished.
 */
#include "interaction/dialogs/RynIntersectionCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIIntersectionCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"

namespace {
constexpr const char* kIsDialogName = "ZorIntersection";
constexpr const char* kIsMessageTable = "ZorIntersectionDlgWnd";
constexpr const char16_t* kIsFeatureType = u"HevKrIntersection";
}  // namespace

RynIntersectionCmd::RynIntersectionCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"HevKrIntersection"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // The definition is remembered just when the operator setup reports true. The dialog is opened
    // in either case and still receives the edited definition.
    if (RynInstallFeatureOperator(*this, edited, kIsFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynIntersectionDlg>(*this, edited, kIsDialogName, kIsMessageTable, factory);
}

RynIntersectionCmd::~RynIntersectionCmd() = default;

bool RynIntersectionCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kIsFeatureType);
    messageKey = "HevKrIntersection";
    return true;
}

RynIntersectionDlg::RynIntersectionDlg(const std::string& name, const std::string& messageTable,
                                       const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                       const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUIIntersectionCtrl>(*this, listCell, messageTable);
    m_hasQtDialog =
        RynPresentFeatureDialog(*this, factory, messageTable, "Intersection.svg", "CmdDlgIntersection", 0x67);
    LoadSettings();
    // ---- the dialog's own tools, before the elements are connected ----
    const HevKrString table(messageTable.c_str());
    // The two arrays are read in parallel: index 0 ties "SelectionSurface1" to the input
    // "Surface1", index 1 ties "SelectionSurface2" to "Surface2". Keep their order equal.
    const char* names[2] = {"SelectionSurface1", "SelectionSurface2"};
    const char16_t* inputs[2] = {u"Surface1", u"Surface2"};
    for (int i = 0; i < 2; ++i) {
        // Each tool's label key is its own name.
        m_surfaceTools[i] = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString(names[i]), HevKrWString(inputs[i]));
        m_surfaceTools[i]->SetTexts(table, HevKrString(names[i]));
        // The member keeps its own reference besides the entry in the element list, so the
        // destructor can release the tools itself.
        GetElements()->AddChild(m_surfaceTools[i].Get());
    }
    // Tools added after this call would miss the connecting of the elements.
    FinishSetup();
}

// Releases the tools in the reverse order of their creation, before the base class is destroyed.
RynIntersectionDlg::~RynIntersectionDlg() {
    m_surfaceTools[1].Reset();
    m_surfaceTools[0].Reset();
}

// Null when the attached controller is not an intersection controller.
RynUIIntersectionCtrl* RynIntersectionDlg::GetIntersectionController() const {
    return dynamic_cast<RynUIIntersectionCtrl*>(GetController());
}

/*
 * Opens the boundary command on an edited definition or a new feature and sets up its dialog. The
 * command first installs the operator and then opens the dialog, whose constructor attaches the
 * controller, presents the window, loads the settings and finishes the setup in that order.
 */
#include "interaction/dialogs/RynBoundaryCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIBoundaryCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"

namespace {
constexpr const char* kBoundaryDialogName = "ZorBoundary";
constexpr const char* kBoundaryMessageTable = "ZorBoundaryDlgWnd";
// Used both to install the operator and to answer GetFeatureTypeNames, so the two cannot drift
// apart.
constexpr const char16_t* kBoundaryFeatureType = u"HevKrXBoundary";
}  // namespace

RynBoundaryCmd::RynBoundaryCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynBoundary"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // The command keeps its own reference to the edited definition only when the helper reports
    // true; the dialog is opened in either case.
    if (RynInstallFeatureOperator(*this, edited, kBoundaryFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynBoundaryDlg>(*this, edited, kBoundaryDialogName, kBoundaryMessageTable, factory);
}

RynBoundaryCmd::~RynBoundaryCmd() = default;

bool RynBoundaryCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kBoundaryFeatureType);
    messageKey = "HevKrXBoundary";
    return true;
}

RynBoundaryDlg::RynBoundaryDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                               HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                               const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUIBoundaryCtrl>(*this, listCell, messageTable);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Boundary.svg", "CmdDlgBoundary", 0x67);
    LoadSettings();
    FinishSetup();
}

RynBoundaryDlg::~RynBoundaryDlg() = default;

RynUIBoundaryCtrl* RynBoundaryDlg::GetBoundaryController() const {
    // Null when no controller is set or it has another type.
    return dynamic_cast<RynUIBoundaryCtrl*>(GetController());
}

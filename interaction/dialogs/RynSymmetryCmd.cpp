/*
 * Runs the symmetry feature command and its dialog, leaving most steps to shared feature helpers.
 * The command installs an operator, either from the edited feature or new, and then opens the
 * dialog, which attaches its controller, presents the window and loads its settings.
 */
#include "interaction/dialogs/RynSymmetryCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUISymmetryCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"

namespace {
constexpr const char* kSymmetryDialogName = "ZorSymmetry";
constexpr const char* kSymmetryMessageTable = "ZorSymmetryDlgWnd";
constexpr const char16_t* kSymmetryFeatureType = u"HevKrSymmetry";
}  // namespace

RynSymmetryCmd::RynSymmetryCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynSymmetry"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // The edited definition is remembered only when the helper returns true; the dialog helper
    // below receives it in either case.
    if (RynInstallFeatureOperator(*this, edited, kSymmetryFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynSymmetryDlg>(*this, edited, kSymmetryDialogName, kSymmetryMessageTable, factory);
}

RynSymmetryCmd::~RynSymmetryCmd() = default;

bool RynSymmetryCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    // The same constant is used to install the operator, so the reported type cannot drift from
    // the requested one.
    typeName = HevKrWString(kSymmetryFeatureType);
    messageKey = "HevKrSymmetry";
    return true;
}

RynSymmetryDlg::RynSymmetryDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                               HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                               const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUISymmetryCtrl>(*this, listCell, messageTable);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Symmetry.svg", "CmdDlgSymmetry", 0x67);
    // Settings are loaded once the controller is attached, and before FinishSetup closes the
    // construction.
    LoadSettings();
    FinishSetup();
}

RynSymmetryDlg::~RynSymmetryDlg() = default;

RynUISymmetryCtrl* RynSymmetryDlg::GetSymmetryController() const {
    return dynamic_cast<RynUISymmetryCtrl*>(GetController());
}

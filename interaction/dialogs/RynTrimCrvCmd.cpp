/*
 * Connects the curve trim feature to its operator and its dialog. The command installs the
 * operator first and then opens the dialog, which attaches its controller, presents its window and
 * loads its settings. Unlike the surface trim, it builds no 3D tools of its own and does not
 * override the handling of inputs.
 */
#include "interaction/dialogs/RynTrimCrvCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUITrimCrvCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"

namespace {
constexpr const char* kTrimCrvDialogName = "ZorTrimCrv";
constexpr const char* kTrimCrvMessageTable = "ZorTrimCrvDlgWnd";
constexpr const char16_t* kTrimCrvFeatureType = u"HevKrTrimCrv";
}  // namespace

RynTrimCrvCmd::RynTrimCrvCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynTrimCrv"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // Remembered as the edited definition only when the operator was installed for it.
    if (RynInstallFeatureOperator(*this, edited, kTrimCrvFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynTrimCrvDlg>(*this, edited, kTrimCrvDialogName, kTrimCrvMessageTable, factory);
}

RynTrimCrvCmd::~RynTrimCrvCmd() = default;

bool RynTrimCrvCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kTrimCrvFeatureType);
    messageKey = "HevKrTrimCrv";
    return true;
}

RynTrimCrvDlg::RynTrimCrvDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                             HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                             const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUITrimCrvCtrl>(*this, listCell, messageTable);
    // Goes with the command leaving RemovesInput and ReplaceInputObjects to its base: the operator
    // writes no result back into the inputs from here, so a freeform result has to stay a feature.
    RynKeepFreeformResultAsFeature(*this, listCell);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "TrimCrv.svg", "CmdDlgTrimCrv", 0x67);
    LoadSettings();
    FinishSetup();
}

RynTrimCrvDlg::~RynTrimCrvDlg() = default;

RynUITrimCrvCtrl* RynTrimCrvDlg::GetTrimCrvController() const {
    return dynamic_cast<RynUITrimCrvCtrl*>(GetController());
}

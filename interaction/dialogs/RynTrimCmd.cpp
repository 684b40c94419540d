#include "interaction/dialogs/RynTrimCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUITrimCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "features/other/RynTrimOperatorServices.h"
#include "model/features/HevKrBuildOperator.h"

namespace {
constexpr const char* kTrimDialogName = "ZorTrim";
constexpr const char* kTrimMessageTable = "ZorTrimDlgWnd";
constexpr const char16_t* kTrimFeatureType = u"HevKrTrim";
}  // namespace

RynTrimCmd::RynTrimCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory) : HevKrCommand(HevKrWString(u"RynTrim"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    if (RynInstallFeatureOperator(*this, edited, kTrimFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynTrimDlg>(*this, edited, kTrimDialogName, kTrimMessageTable, factory);
}

RynTrimCmd::~RynTrimCmd() = default;

bool RynTrimCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kTrimFeatureType);
    messageKey = "HevKrTrim";
    return true;
}

namespace {
RynTrimOperatorServices* TrimOperatorOf(const HevKrCommand& command) {
    return dynamic_cast<RynTrimOperatorServices*>(command.GetBuildOperator());
}
}  // namespace

bool RynTrimCmd::RemovesInput() const {
    RynTrimOperatorServices* trim = TrimOperatorOf(*this);
    if (trim == nullptr) return false;
    HevKrRefPtr<HevKrBuildOperator> held(GetBuildOperator());
    return trim->RemovesInput();
}

bool RynTrimCmd::ReplaceInputObjects(bool beginUndo, bool endUndo) {
    RynTrimOperatorServices* trim = TrimOperatorOf(*this);
    if (trim == nullptr) return false;
    HevKrRefPtr<HevKrBuildOperator> held(GetBuildOperator());
    return ReplaceInputsThrough([trim] { trim->ReplaceInputObjects(); }, beginUndo, endUndo);
}

RynTrimDlg::RynTrimDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                       HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                       const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUITrimCtrl>(*this, listCell, messageTable);
    RynKeepFreeformResultAsFeature(*this, listCell);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Trim.svg", "CmdDlgTrim", 0x67);
    LoadSettings();
    FinishSetup();
}

RynTrimDlg::~RynTrimDlg() = default;

RynUITrimCtrl* RynTrimDlg::GetTrimController() const { return dynamic_cast<RynUITrimCtrl*>(GetController()); }

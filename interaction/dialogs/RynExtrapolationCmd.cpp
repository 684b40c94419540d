#include "interaction/dialogs/RynExtrapolationCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIExtrapolationCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"

namespace {
constexpr const char* kExtrapolationDialogName = "ZorExtrapolation";
constexpr const char* kExtrapolationMessageTable = "ZorExtrapolationDlgWnd";
constexpr const char16_t* kExtrapolationFeatureType = u"HevKrXExtrapolation";
}  // namespace

RynExtrapolationCmd::RynExtrapolationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory) : HevKrCommand(HevKrWString(u"Extrapolation"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    if (RynInstallFeatureOperator(*this, edited, kExtrapolationFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynExtrapolationDlg>(*this, edited, kExtrapolationDialogName, kExtrapolationMessageTable, factory);
}

RynExtrapolationCmd::~RynExtrapolationCmd() = default;

bool RynExtrapolationCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kExtrapolationFeatureType);
    messageKey = "HevKrXExtrapolation";
    return true;
}

RynExtrapolationDlg::RynExtrapolationDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                                         HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                         const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUIExtrapolationCtrl>(*this, listCell, messageTable);
    RynKeepFreeformResultAsFeature(*this, listCell);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Extrapolation.svg", "CmdDlgExtrapolation", 0x67);
    LoadSettings();
    FinishSetup();
}

RynExtrapolationDlg::~RynExtrapolationDlg() = default;

RynUIExtrapolationCtrl* RynExtrapolationDlg::GetExtrapolationController() const { return dynamic_cast<RynUIExtrapolationCtrl*>(GetController()); }

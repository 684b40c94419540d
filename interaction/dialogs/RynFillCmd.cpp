#include "interaction/dialogs/RynFillCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIFillCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"

namespace {
constexpr const char* kFillDialogName = "ZorFill";
constexpr const char* kFillMessageTable = "ZorFillDlgWnd";
constexpr const char16_t* kFillFeatureType = u"HevKrXHFill";
}  // namespace

RynFillCmd::RynFillCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory) : HevKrCommand(HevKrWString(u"RynFill"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    if (RynInstallFeatureOperator(*this, edited, kFillFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynFillDlg>(*this, edited, kFillDialogName, kFillMessageTable, factory);
}

RynFillCmd::~RynFillCmd() = default;

bool RynFillCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kFillFeatureType);
    messageKey = "HevKrFill";
    return true;
}

RynFillDlg::RynFillDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                       HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                       const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIFillCtrl>(operatorList, editMode);
    SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    SetParameterGroup(controller->GetParameterList());
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "SurfaceCreation.svg", "CmdDlgFill", 0x67);
    LoadSettings();
    FinishSetup();
}

RynFillDlg::~RynFillDlg() = default;

RynUIFillCtrl* RynFillDlg::GetFillController() const { return dynamic_cast<RynUIFillCtrl*>(GetController()); }

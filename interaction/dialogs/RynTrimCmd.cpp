#include "interaction/dialogs/RynTrimCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUITrimCtrl.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynCreatedFeatureOperator.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"

namespace {
constexpr const char* kTrimDialogName = "ZorTrim";
constexpr const char* kTrimMessageTable = "ZorTrimDlgWnd";
constexpr const char16_t* kTrimFeatureType = u"HevKrTrim";
}  // namespace

RynTrimCmd::RynTrimCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory) : HevKrCommand(HevKrWString(u"RynTrim"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    RynCreatedFeatureOperator made = RynTakeOverOrCreateFeatureOperator(edited, kTrimFeatureType);
    if (made.takenOver) {
        m_editedDefinition = edited;
        made.op->GetConfig().Reset();
    }
    if (made.op) {
        ParameterListCell() = HevKrRefPtr<HevKrParList>(made.op->GetParameterList());
        SetBuildOperator(made.op);
    }
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(edited.Get()), kTrimMessageTable, "Command");
    DialogCell() = HevKrMakeRef<RynTrimDlg>(kTrimDialogName, kTrimMessageTable, GetTitle(), &ParameterListCell(),
                                            IsEditMode(), factory, this);
    Connect();
}

RynTrimCmd::~RynTrimCmd() = default;

bool RynTrimCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kTrimFeatureType);
    messageKey = "HevKrTrim";
    return true;
}

RynTrimDlg::RynTrimDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                       HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                       const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUITrimCtrl>(operatorList);
    SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    SetParameterGroup(controller->GetParameterList());
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));
    RynDialogDescription description;
    description.dialogName = GetDialogName().GetData();
    description.messageTable = messageTable;
    description.iconPath = RynIconPathOf("Trim.svg");
    description.title = GetTitle();
    description.buttonFlags = 0x67;
    m_hasQtDialog = RynCreatePresenter(*this, factory, "CmdDlgTrim", description);
    LoadSettings();
    FinishSetup();
}

RynTrimDlg::~RynTrimDlg() = default;

RynUITrimCtrl* RynTrimDlg::GetTrimController() const { return dynamic_cast<RynUITrimCtrl*>(GetController()); }

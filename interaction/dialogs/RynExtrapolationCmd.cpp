#include "interaction/dialogs/RynExtrapolationCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIExtrapolationCtrl.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynCreatedFeatureOperator.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"

namespace {
constexpr const char* kExtrapolationDialogName = "ZorExtrapolation";
constexpr const char* kExtrapolationMessageTable = "ZorExtrapolationDlgWnd";
constexpr const char16_t* kExtrapolationFeatureType = u"HevKrXExtrapolation";
}  // namespace

RynExtrapolationCmd::RynExtrapolationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory) : HevKrCommand(HevKrWString(u"Extrapolation"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    RynCreatedFeatureOperator made = RynTakeOverOrCreateFeatureOperator(edited, kExtrapolationFeatureType);
    if (made.takenOver) {
        m_editedDefinition = edited;
        made.op->GetConfig().Reset();
    }
    if (made.op) {
        ParameterListCell() = HevKrRefPtr<HevKrParList>(made.op->GetParameterList());
        SetBuildOperator(made.op);
    }
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(edited.Get()), kExtrapolationMessageTable, "Command");
    DialogCell() = HevKrMakeRef<RynExtrapolationDlg>(kExtrapolationDialogName, kExtrapolationMessageTable, GetTitle(), &ParameterListCell(),
                                            IsEditMode(), factory, this);
    Connect();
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
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIExtrapolationCtrl>(operatorList);
    SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    SetParameterGroup(controller->GetParameterList());
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));
    RynDialogDescription description;
    description.dialogName = GetDialogName().GetData();
    description.messageTable = messageTable;
    description.iconPath = RynIconPathOf("Extrapolation.svg");
    description.title = GetTitle();
    description.buttonFlags = 0x67;
    m_hasQtDialog = RynCreatePresenter(*this, factory, "CmdDlgExtrapolation", description);
    LoadSettings();
    FinishSetup();
}

RynExtrapolationDlg::~RynExtrapolationDlg() = default;

RynUIExtrapolationCtrl* RynExtrapolationDlg::GetExtrapolationController() const { return dynamic_cast<RynUIExtrapolationCtrl*>(GetController()); }

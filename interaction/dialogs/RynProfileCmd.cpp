#include "interaction/dialogs/RynProfileCmd.h"

#include "features/other/RynProfileOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIProfileCtrl.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"

RynProfileCmd::RynProfileCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynXProfile"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    HevKrRefPtr<HevKrBuildOperator> op;
    if (edited && HevKrIsA<RynProfileOperator>(edited->GetOperator().Get())) {
        m_editedDefinition = edited;
        op = edited->GetOperator();
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        op->GetConfig().Reset();
    } else {
        auto made = HevKrMakeRef<RynProfileOperator>();
        RynGiveNewParameterList(*made, ParameterListCell());
        op = HevKrRefPtr<HevKrBuildOperator>(made.Get());
    }
    SetBuildOperator(op);
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(edited.Get()), kMessageTable, "Command");
    DialogCell() = HevKrMakeRef<RynProfileDlg>(kDialogName, kMessageTable, GetTitle(), &ParameterListCell(),
                                               IsEditMode(), factory, this);
    Connect();
}

RynProfileCmd::~RynProfileCmd() = default;

bool RynProfileCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrXProfile");
    messageKey = "HevKrXProfile";
    return true;
}

RynProfileDlg::RynProfileDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                             HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                             const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIProfileCtrl>(operatorList);
    SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    SetParameterGroup(controller->GetParameterList());
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));

    RynDialogDescription description;
    description.dialogName = GetDialogName().GetData();
    description.messageTable = messageTable;
    description.iconPath = RynIconPathOf("Profile.svg");
    description.title = GetTitle();
    description.buttonFlags = kButtonFlags;
    m_hasQtDialog = RynCreatePresenter(*this, factory, "CmdDlgProfile", description);
    LoadSettings();
    FinishSetup();
}

RynProfileDlg::~RynProfileDlg() = default;

RynUIProfileCtrl* RynProfileDlg::GetProfileController() const {
    return dynamic_cast<RynUIProfileCtrl*>(GetController());
}

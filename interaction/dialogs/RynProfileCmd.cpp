#include "interaction/dialogs/RynProfileCmd.h"

#include "features/other/RynProfileOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIProfileCtrl.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"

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
    RynOpenFeatureDialog<RynProfileDlg>(*this, edited, kDialogName, kMessageTable, factory);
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
    RynAttachDialogController<RynUIProfileCtrl>(*this, listCell, messageTable);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Profile.svg", "CmdDlgProfile", kButtonFlags);
    LoadSettings();
    FinishSetup();
}

RynProfileDlg::~RynProfileDlg() = default;

RynUIProfileCtrl* RynProfileDlg::GetProfileController() const {
    return dynamic_cast<RynUIProfileCtrl*>(GetController());
}

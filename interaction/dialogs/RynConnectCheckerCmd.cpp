#include "interaction/dialogs/RynConnectCheckerCmd.h"

#include "features/other/RynConnectCheckerOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIConnectCheckerCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"

RynConnectCheckerCmd::RynConnectCheckerCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynConnectChecker"), false) {
    const HevKrRefPtr<HevKrAnalysisDefinition> edited = RynTakeOverOrCreateAnalysis<RynConnectCheckerOperator>(*this);
    m_tookOver = static_cast<bool>(edited);
    // The title names the analysis being edited, taken over or not.
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(HevKrCommandStarter::Instance().GetEditedAnalysis().Get()),
             "ZorConnectCheckerDlgWnd", "Command");
    // Only a check taken over keeps its own tolerances: an edited analysis of
    // another kind leaves this run a new check.
    DialogCell() = HevKrMakeRef<RynConnectCheckerDlg>("ZorConnectChecker", "ZorConnectCheckerDlgWnd", GetTitle(),
                                                      &ParameterListCell(), IsEditMode() && m_tookOver, factory,
                                                      this);
    Connect();
}

RynConnectCheckerCmd::~RynConnectCheckerCmd() = default;

bool RynConnectCheckerCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrConnectChecker");
    messageKey = "HevKrConnectChecker";
    return true;
}

void RynConnectCheckerCmd::End(bool cancelled) { HevKrAnalysisCommand::End(cancelled); }

HevKrWString& RynConnectCheckerCmd::GetAnalysisName(HevKrWString& name) {
    HevKrAnalysisCommand::GetAnalysisName(name);
    HevKrBuildOperator* op = GetBuildOperator();
    if (op != nullptr && HevKrIsA<RynConnectCheckerOperator>(op)) {
        name = static_cast<RynConnectCheckerOperator*>(op)->GetConnectCheckerName(name);
    }
    return name;
}

// ---------------------------------------------------------------- dialog

RynConnectCheckerDlg::RynConnectCheckerDlg(const std::string& name, const std::string& messageTable,
                                           const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell,
                                           bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                                           HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIConnectCheckerCtrl>(operatorList, editMode);
    std::vector<HevKrRefPtr<HevKrUIBase>> tools;
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name, messageTable,
                                              title, factory,
                                              {"CmdDlgConnectChecker", ":/icons/commands/ConnectChecker.svg", 0x07},
                                              {}, tools);
    FinishSetup();
}

RynConnectCheckerDlg::~RynConnectCheckerDlg() = default;

RynUIConnectCheckerCtrl* RynConnectCheckerDlg::GetConnectCheckerController() const {
    return dynamic_cast<RynUIConnectCheckerCtrl*>(GetController());
}

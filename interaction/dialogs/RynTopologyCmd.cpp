/*
 * Puts together the data-check command and its dialog. The command's constructor sets up operator,
 * title and dialog in that order, because the dialog is handed the title and the address of the
 * command's parameter list cell and reads both while it is being built. On OK, Finish goes through
 * Apply and then saves the dialog's settings.
 */
#include "interaction/dialogs/RynTopologyCmd.h"

#include "features/other/RynTopologyOperator.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "interaction/controllers/RynUITopologyCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"

RynTopologyCmd::RynTopologyCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynTopology"), false) {
    RynCreateNewAnalysisOperator<RynTopologyOperator>(*this);
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(), "ZorTopologyDlgWnd", "Command");
    DialogCell() = HevKrMakeRef<RynTopologyDlg>("ZorTopology", "ZorTopologyDlgWnd", GetTitle(), &ParameterListCell(),
                                                factory, this);
    Connect();
}

RynTopologyCmd::~RynTopologyCmd() = default;

void RynTopologyCmd::End(bool cancelled) { HevKrCommand::End(cancelled); }

bool RynTopologyCmd::Finish(HevKrUIActionEvent& event) {
    // Cleared before Apply gets the event, so Apply starts from code 0 whatever the caller had put
    // there.
    event.actionCode = 0;
    const bool done = Apply(event, false, true);
    // The settings are saved whether or not Apply succeeded, and its result goes back to the
    // caller unchanged.
    if (HevKrUIDialog* dialog = GetDialog()) {
        dialog->SaveSettings();
    }
    return done;
}

// ---------------------------------------------------------------- dialog

RynTopologyDlg::RynTopologyDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                               HevKrRefPtr<HevKrParList>* listCell, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                               HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, false) {
    // A null cell and an empty cell both end as a null list, and the controller is then built on
    // that.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUITopologyCtrl>(operatorList);
    std::vector<HevKrRefPtr<HevKrUIBase>> tools;
    // OK and Apply; a data check has nothing to cancel.
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name, messageTable,
                                              title, factory, {"CmdDlgTopology", ":/icons/commands/Topology.svg", 0x05},
                                              {}, tools);
    FinishSetup();
}

RynTopologyDlg::~RynTopologyDlg() = default;

RynUITopologyCtrl* RynTopologyDlg::GetTopologyController() const {
    return dynamic_cast<RynUITopologyCtrl*>(GetController());
}

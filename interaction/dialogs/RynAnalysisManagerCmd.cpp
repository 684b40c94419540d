/*
 * Runs the analysis manager as a command with a dialog that has no 3D tools. The command's
 * constructor makes a new operator and list, and the dialog's constructor passes that list to its
 * controller before the shared assembly runs. Ending the command goes straight to the general
 * command base.
 */
#include "interaction/dialogs/RynAnalysisManagerCmd.h"

#include "features/other/RynAnalysisManagerOperator.h"
#include "interaction/controllers/RynUIAnalysisManagerCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"

namespace {

// Serves both the command's title lookup and the dialog's texts.
constexpr const char* kAnalysisManagerMessageTable = "ZorAnalysisManagerDlgWnd";

}  // namespace

RynAnalysisManagerCmd::RynAnalysisManagerCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynAnalysisManager"), false) {
    // Comes first because the dialog below reads the list out of the cell while it is being
    // constructed. The title is likewise set before GetTitle hands it on, and Connect waits until
    // the dialog is in its cell.
    RynCreateNewAnalysisOperator<RynAnalysisManagerOperator>(*this);
    SetTitleFromText(kAnalysisManagerMessageTable, "Command");
    DialogCell() = HevKrMakeRef<RynAnalysisManagerDlg>("ZorAnalysisManager", kAnalysisManagerMessageTable, GetTitle(),
                                                       &ParameterListCell(), factory, this);
    Connect();
}

RynAnalysisManagerCmd::~RynAnalysisManagerCmd() = default;

// The qualified call bypasses any ending that HevKrAnalysisCommand adds.
void RynAnalysisManagerCmd::End(bool cancelled) { HevKrCommand::End(cancelled); }

// ---------------------------------------------------------------- dialog

RynAnalysisManagerDlg::RynAnalysisManagerDlg(const std::string& name, const std::string& messageTable,
                                             const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell,
                                             const std::shared_ptr<HevKrUiDlgFactory>& factory,
                                             HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, false) {
    // The cell is read once, here; a null cell gives the controller a null list.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIAnalysisManagerCtrl>(operatorList);
    // The tool row list is empty, so this local vector merely satisfies the output parameter.
    std::vector<HevKrRefPtr<HevKrUIBase>> tools;
    // Close only: every change takes effect at once.
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name,
                                              messageTable, title, factory,
                                              {"CmdDlgAnalysisManager", ":/icons/commands/AnalysisManager.svg", 0x10},
                                              {}, tools);
    // Runs after the assembly, once controller, presenter and settings are in place.
    FinishSetup();
}

RynAnalysisManagerDlg::~RynAnalysisManagerDlg() = default;

// Null when the dialog has no controller or one of another class.
RynUIAnalysisManagerCtrl* RynAnalysisManagerDlg::GetAnalysisManagerController() const {
    return dynamic_cast<RynUIAnalysisManagerCtrl*>(GetController());
}

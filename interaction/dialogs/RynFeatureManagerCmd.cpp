/*
 * Starts the feature manager and builds its dialog, all within the two constructors. The command
 * makes its operator, sets the title, builds the dialog over the address of its parameter list
 * cell and connects. The dialog reads the list from that cell, gives it to a controller and passes
 * the controller on to the shared analysis assembly, whose answer is kept as the Qt flag.
 */
#include "interaction/dialogs/RynFeatureManagerCmd.h"

#include <vector>

#include "features/other/RynFeatureManagerOperator.h"
#include "interaction/controllers/RynUIFeatureManagerCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"

RynFeatureManagerCmd::RynFeatureManagerCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynFeatureManager"), false) {
    // A new operator also while a feature is being edited: the manager
    // takes nothing over.
    RynCreateNewAnalysisOperator<RynFeatureManagerOperator>(*this);
    // Has to come before the dialog is made, since GetTitle() supplies the dialog's title.
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(), "ZorFeatureManagerDlgWnd", "Command");
    DialogCell() = HevKrMakeRef<RynFeatureManagerDlg>("ZorFeatureManager", "ZorFeatureManagerDlgWnd", GetTitle(),
                                                      &ParameterListCell(), factory, this);
    Connect();
}

RynFeatureManagerCmd::~RynFeatureManagerCmd() = default;

// The call names HevKrCommand, not the direct base HevKrAnalysisCommand, so an End of the direct
// base does not run.
void RynFeatureManagerCmd::End(bool cancelled) { HevKrCommand::End(cancelled); }

// ---------------------------------------------------------------- dialog

RynFeatureManagerDlg::RynFeatureManagerDlg(const std::string& name, const std::string& messageTable,
                                           const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell,
                                           const std::shared_ptr<HevKrUiDlgFactory>& factory,
                                           HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, false) {
    // A null cell gives a null list; the controller is made all the same.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIFeatureManagerCtrl>(operatorList);
    std::vector<HevKrRefPtr<HevKrUIBase>> tools;
    // Close only: the manager's acts take effect at once.
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name, messageTable,
                                              title, factory,
                                              {"CmdDlgExplorer", ":/icons/commands/FeatureManager.svg", 0x10}, {},
                                              tools);
    FinishSetup();
}

RynFeatureManagerDlg::~RynFeatureManagerDlg() = default;

RynUIFeatureManagerCtrl* RynFeatureManagerDlg::GetFeatureManagerController() const {
    // Null when the dialog's controller is missing or of another type.
    return dynamic_cast<RynUIFeatureManagerCtrl*>(GetController());
}

/*
 * Runs the options dialog so that a cancel can undo what was edited live. The command makes its
 * operator and title, then stores the dialog in its dialog cell, and End later finds the dialog
 * there. On a cancel the request goes from End through RestoreOptions to the controller, which
 * holds the values to put back.
 */
#include "interaction/dialogs/RynOptionsCmd.h"

#include "features/other/RynOptionsOperator.h"
#include "interaction/controllers/RynUIOptionsCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"

RynOptionsCmd::RynOptionsCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynOptions"), false) {
    RynCreateNewAnalysisOperator<RynOptionsOperator>(*this);
    SetTitleFromText("ZorOptionsDlgWnd", "Command");
    // The title has to be set before this point, because GetTitle() is handed to the dialog here.
    DialogCell() = HevKrMakeRef<RynOptionsDlg>("ZorOptions", "ZorOptionsDlgWnd", GetTitle(), &ParameterListCell(),
                                               IsEditMode(), factory, this);
    Connect();
}

RynOptionsCmd::~RynOptionsCmd() = default;

void RynOptionsCmd::End(bool cancelled) {
    if (cancelled) {
        // An empty cell or a dialog of another kind gives null; the restore is then skipped and
        // the base End still runs.
        if (auto* dialog = dynamic_cast<RynOptionsDlg*>(DialogCell().Get())) {
            dialog->RestoreOptions();
        }
    }
    HevKrAnalysisCommand::End(cancelled);
}

// ---------------------------------------------------------------- dialog

RynOptionsDlg::RynOptionsDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                             HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                             const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    // A null cell is accepted and gives the controller a null list.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIOptionsCtrl>(operatorList);
    std::vector<HevKrRefPtr<HevKrUIBase>> tools;
    // OK and Cancel.
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name, messageTable,
                                              title, factory, {"ZorOptions", ":/icons/commands/Options.svg", 0x03}, {},
                                              tools);
    FinishSetup();
}

RynOptionsDlg::~RynOptionsDlg() = default;

void RynOptionsDlg::RestoreOptions() {
    // Without a RynUIOptionsCtrl nothing is restored and nothing is reported.
    if (RynUIOptionsCtrl* controller = GetOptionsController()) {
        controller->RestoreUndoValues();
    }
}

RynUIOptionsCtrl* RynOptionsDlg::GetOptionsController() const {
    return dynamic_cast<RynUIOptionsCtrl*>(GetController());
}

/*
 * Builds the display-list command and its dialog around an operator made new in the command's
 * constructor. The steps run in a fixed order: operator, title, dialog, connection. The dialog
 * receives the address of the command's parameter-list cell and puts its controller on the list it
 * finds there.
 */
#include "interaction/dialogs/RynDisplayListsCmd.h"

#include <vector>

#include "features/other/RynDisplayListsOperator.h"
#include "interaction/controllers/RynUIDisplayListsCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"

RynDisplayListsCmd::RynDisplayListsCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynDisplayLists"), false) {
    // A manager edits no stored object: always a fresh operator, and the
    // title is the text of "Command" alone.
    RynCreateNewAnalysisOperator<RynDisplayListsOperator>(*this);
    SetTitleFromText("ZorDisplayListsDlgWnd", "Command");
    // The dialog reads the title and the list cell while it is being constructed, so both have to
    // be filled before this line.
    DialogCell() = HevKrMakeRef<RynDisplayListsDlg>("ZorDisplayLists", "ZorDisplayListsDlgWnd", GetTitle(), &ParameterListCell(), factory,
                                           this);
    Connect();
}

RynDisplayListsCmd::~RynDisplayListsCmd() = default;

// The qualified call skips whatever End the analysis base class has.
void RynDisplayListsCmd::End(bool cancelled) { HevKrCommand::End(cancelled); }

// ---------------------------------------------------------------- dialog

RynDisplayListsDlg::RynDisplayListsDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                       HevKrRefPtr<HevKrParList>* listCell, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                       HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, false) {
    // A missing cell and an empty one both give a null list; the controller is made either way.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIDisplayListsCtrl>(operatorList);
    std::vector<HevKrRefPtr<HevKrUIBase>> tools;
    // The tools vector is local: its references go when the constructor returns.
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name,
                                              messageTable, title, factory,
                                              {"CmdDlgDisplayLists", ":/icons/commands/DisplayLists.svg", 0x10}, {}, tools);
    FinishSetup();
}

RynDisplayListsDlg::~RynDisplayListsDlg() = default;

RynUIDisplayListsCtrl* RynDisplayListsDlg::GetDisplayListsController() const { return dynamic_cast<RynUIDisplayListsCtrl*>(GetController()); }

/*
 * Puts together the named-views command and its dialog. The constructor makes the operator, sets
 * the title and then creates the dialog, which takes the title and the parameter list cell while
 * it is being built; Connect comes last, once the dialog is in its cell. The dialog wraps a views
 * controller around the operator's list and leaves the window to the shared analysis helper.
 */
#include "interaction/dialogs/RynViewsCmd.h"

#include <vector>

#include "features/other/RynViewsOperator.h"
#include "interaction/controllers/RynUIViewsCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"

RynViewsCmd::RynViewsCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynViews"), false) {
    // A manager edits no stored object: always a fresh operator, and the
    // title is the text of "Command" alone.
    RynCreateNewAnalysisOperator<RynViewsOperator>(*this);
    SetTitleFromText("ZorViewsDlgWnd", "Command");
    DialogCell() = HevKrMakeRef<RynViewsDlg>("ZorViews", "ZorViewsDlgWnd", GetTitle(), &ParameterListCell(), factory,
                                           this);
    Connect();
}

RynViewsCmd::~RynViewsCmd() = default;

// Names HevKrCommand on purpose: calling the direct base, HevKrAnalysisCommand, would bring in the
// analysis handling at the end of the command.
void RynViewsCmd::End(bool cancelled) { HevKrCommand::End(cancelled); }

// ---------------------------------------------------------------- dialog

RynViewsDlg::RynViewsDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                       HevKrRefPtr<HevKrParList>* listCell, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                       HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, false) {
    // The controller is also made when there is no cell or no list in it, and then gets null.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIViewsCtrl>(operatorList);
    std::vector<HevKrRefPtr<HevKrUIBase>> tools;
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name,
                                              messageTable, title, factory,
                                              {"CmdDlgViews", ":/icons/commands/Views.svg", 0x10}, {}, tools);
    FinishSetup();
}

RynViewsDlg::~RynViewsDlg() = default;

RynUIViewsCtrl* RynViewsDlg::GetViewsController() const { return dynamic_cast<RynUIViewsCtrl*>(GetController()); }

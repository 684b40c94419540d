/*
 * Sets up a distance measurement as a command with its own dialog and a new operator. The command
 * constructor prepares operator and title, hands its parameter-list cell to the dialog, and
 * connects once the dialog exists. The dialog puts a controller on that list and lets the shared
 * analysis helper assemble the rest.
 */
#include "interaction/dialogs/RynDistanceCmd.h"

#include "features/other/RynRulerOperator.h"
#include "interaction/controllers/RynUIDistanceCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"
#include "interaction/dialogs/RynCommandParameterList.h"

namespace {
constexpr const char* kDistanceDialogName = "ZorDistance";
constexpr const char* kDistanceMessageTable = "ZorDistanceDlgWnd";
}  // namespace

RynDistanceCmd::RynDistanceCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynDistance"), false) {
    // Always a new operator: a measurement never edits a stored analysis.
    RynCreateNewAnalysisOperator<RynDistanceOperator>(*this);
    // The null reference says that no stored object lies behind the title. The dialog takes the
    // finished title as an argument below, so it is set first.
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(), kDistanceMessageTable, "Command");
    // Edit mode is fixed to false, in line with the operator that is always new.
    DialogCell() = HevKrMakeRef<RynDistanceDlg>(kDistanceDialogName, kDistanceMessageTable, GetTitle(),
                                                &ParameterListCell(), false, factory, this);
    Connect();
}

RynDistanceCmd::~RynDistanceCmd() = default;

// Names the plain command class outright, so the analysis base's End is passed over.
void RynDistanceCmd::End(bool cancelled) { HevKrCommand::End(cancelled); }

// ---------------------------------------------------------------- dialog

RynDistanceDlg::RynDistanceDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                               HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                               const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIDistanceCtrl>(operatorList);
    std::vector<HevKrRefPtr<HevKrUIBase>> tools;
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name, messageTable,
                                              title, factory,
                                              {"CmdDlgDistance", ":/icons/commands/Distance.svg", 0x01}, {}, tools);
    FinishSetup();
}

RynDistanceDlg::~RynDistanceDlg() = default;

// Null when the controller is missing or of another class; callers have to test for it.
RynUIDistanceCtrl* RynDistanceDlg::GetDistanceController() const {
    return dynamic_cast<RynUIDistanceCtrl*>(GetController());
}

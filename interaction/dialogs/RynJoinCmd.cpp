/*
 * Serves the surface join and the curve join with one base command, whose join type picks the
 * operator, the feature names and the dialog. Construction fills the parameter list cell, sets the
 * operator and then opens the dialog, which hands the list to a join controller. Removing the
 * inputs at the end is passed on to the operator, which is looked up anew on each call because it
 * may not be a join.
 */
#include "interaction/dialogs/RynJoinCmd.h"

#include "features/other/RynJoinOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIJoinCtrl.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "model/features/HevKrBuildOperator.h"

namespace {

// Null without an operator or with one of another class, so callers test the result before use.
RynJoinOperator* JoinOperatorOf(const HevKrCommand& command) {
    return dynamic_cast<RynJoinOperator*>(command.GetBuildOperator());
}

// The join controller of the type over the operator's list, the dialog's
// presenter and its settings: what both join dialogs do.
bool AssembleJoinDialog(HevKrUIDialogModel& dialog, int joinType, HevKrRefPtr<HevKrParList>* listCell,
                        const std::string& messageTable, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                        const char* icon, const char* qtDialog) {
    // A missing cell is passed on as a null list, not treated as an error here.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIJoinCtrl>(operatorList, joinType);
    dialog.SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    // The dialog's parameter group is the controller's list, so the controller has to exist before
    // this call.
    dialog.SetParameterGroup(controller->GetParameterList());
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));
    return RynPresentFeatureDialog(dialog, factory, messageTable, icon, qtDialog, 0x67);
}

}  // namespace

RynJoinBaseCmd::RynJoinBaseCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory, std::int32_t joinType)
    : HevKrCommand(HevKrWString(u"RynJoin"), false), m_joinType(joinType) {
    // This runs inside the base constructor, after m_joinType is set. The object is not yet a
    // RynJoinCmd or RynJoinCurveCmd, so a virtual call on it from here would not reach an override
    // in those classes.
    Construct(factory);
}

RynJoinBaseCmd::~RynJoinBaseCmd() = default;

void RynJoinBaseCmd::Construct(const std::shared_ptr<HevKrUiDlgFactory>& factory) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    HevKrRefPtr<HevKrBuildOperator> op;
    // An edited join keeps its own operator, and with it its join type.
    if (edited && dynamic_cast<RynJoinOperator*>(edited->GetOperator().Get()) != nullptr) {
        op = edited->GetOperator();
        op->GetConfig().Reset();
        // The cell refers to the edited operator's own list, so the dialog works on the parameters
        // of the existing join.
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        m_editedDefinition = edited;
    } else {
        // Also reached when the edited feature is not a join: it gets a new operator, and
        // m_editedDefinition is not set here.
        auto join = HevKrMakeRef<RynJoinOperator>(m_joinType);
        RynGiveNewParameterList(*join, ParameterListCell());
        op = HevKrRefPtr<HevKrBuildOperator>(join.Get());
    }
    SetBuildOperator(op);
    // The command's type decides, not the operator's. If a command of type 0 edits a curve join,
    // RynJoinDlg opens over an operator that still has type 1.
    if (m_joinType == 1) {
        RynOpenFeatureDialog<RynCurveJoinDlg>(*this, edited, "ZorCurveJoin", "ZorCurveJoinDlgWnd", factory);
    } else {
        RynOpenFeatureDialog<RynJoinDlg>(*this, edited, "ZorJoin", "ZorJoinDlgWnd", factory);
    }
}

bool RynJoinBaseCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    // Compares with 1 alone: type 0 or 2 gives "HevKrJoin".
    const char* name = m_joinType == 1 ? "HevKrCurveJoin" : "HevKrJoin";
    typeName = HevKrWString(m_joinType == 1 ? u"HevKrCurveJoin" : u"HevKrJoin");
    messageKey = name;
    return true;
}

bool RynJoinBaseCmd::RemovesInput() const {
    RynJoinOperator* join = JoinOperatorOf(*this);
    if (join == nullptr) return false;
    // `join` is a plain pointer; this reference keeps the operator alive until the call below
    // returns.
    HevKrRefPtr<HevKrBuildOperator> held(GetBuildOperator());
    return join->RemovesInput();
}

bool RynJoinBaseCmd::ReplaceInputObjects(bool beginUndo, bool endUndo) {
    RynJoinOperator* join = JoinOperatorOf(*this);
    if (join == nullptr) return false;
    // Held for the same reason as in RemovesInput, here across the deletion of the inputs.
    HevKrRefPtr<HevKrBuildOperator> held(GetBuildOperator());
    return join->ReplaceInputObjects(beginUndo, endUndo);
}

RynJoinCmd::RynJoinCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory) : RynJoinBaseCmd(factory, 0) {}

RynJoinCurveCmd::RynJoinCurveCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory) : RynJoinBaseCmd(factory, 1) {}

RynJoinDlg::RynJoinDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                       HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                       const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    // The controller gets a fixed 0. Construct opens this dialog for every type but 1, so a
    // command made with type 2 also ends up with a controller of type 0.
    m_hasQtDialog = AssembleJoinDialog(*this, 0, listCell, messageTable, factory, "Join.svg", "CmdDlgJoin");
    LoadSettings();
    FinishSetup();
}

RynJoinDlg::~RynJoinDlg() = default;

RynUIJoinCtrl* RynJoinDlg::GetJoinController() const { return dynamic_cast<RynUIJoinCtrl*>(GetController()); }

RynCurveJoinDlg::RynCurveJoinDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                                 HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                 const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    // The fixed 1 matches the one type for which Construct opens this dialog.
    m_hasQtDialog =
        AssembleJoinDialog(*this, 1, listCell, messageTable, factory, "CurveJoin.svg", "CmdDlgJoinCurves");
    LoadSettings();
    FinishSetup();
}

RynCurveJoinDlg::~RynCurveJoinDlg() = default;

RynUIJoinCtrl* RynCurveJoinDlg::GetJoinController() const { return dynamic_cast<RynUIJoinCtrl*>(GetController()); }

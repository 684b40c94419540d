/*
 * Opens the material editor on a fresh operator, with no look at an edited definition. The
 * command's constructor makes the operator, the title and the dialog in that order, since the
 * dialog takes both the parameter list and the title as it is built, and connects last.
 */
#include "interaction/dialogs/RynMaterialEditorCmd.h"

#include "features/other/RynMaterialEditorOperator.h"
#include "interaction/controllers/RynUIMaterialEditorCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"

RynMaterialEditorCmd::RynMaterialEditorCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynMaterialEditor"), false) {
    RynCreateNewAnalysisOperator<RynMaterialEditorOperator>(*this);
    // The empty reference stands where other commands pass the edited definition.
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(), "ZorMaterialEditorDlgWnd", "Command");
    DialogCell() = HevKrMakeRef<RynMaterialEditorDlg>("ZorMaterialEditor", "ZorMaterialEditorDlgWnd", GetTitle(),
                                                      &ParameterListCell(), factory, this);
    // Connecting waits until the dialog is in its cell.
    Connect();
}

RynMaterialEditorCmd::~RynMaterialEditorCmd() = default;

void RynMaterialEditorCmd::End(bool cancelled) { HevKrCommand::End(cancelled); }

// ---------------------------------------------------------------- dialog

RynMaterialEditorDlg::RynMaterialEditorDlg(const std::string& name, const std::string& messageTable,
                                           const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell,
                                           const std::shared_ptr<HevKrUiDlgFactory>& factory,
                                           HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, false) {
    // The list is read from the cell once, here; a list put into the cell later would not reach
    // this controller through this pointer.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIMaterialEditorCtrl>(operatorList);
    const RynAnalysisDialogParts parts{"CmdDlgMaterialEditor", ":/icons/commands/MaterialEditor.svg", 0x10};
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name, messageTable,
                                              title, factory, parts, {}, m_tools);
    FinishSetup();
}

RynMaterialEditorDlg::~RynMaterialEditorDlg() { m_tools.clear(); }

// Null if the controller is absent or of another class.
RynUIMaterialEditorCtrl* RynMaterialEditorDlg::GetMaterialEditorController() const {
    return dynamic_cast<RynUIMaterialEditorCtrl*>(GetController());
}

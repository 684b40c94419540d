/*
 * Connects the curvature analysis to the command framework and to its dialog. The command's
 * constructor gets an operator, sets the title, makes the dialog and then connects, each step
 * using what the one before left behind. The dialog wraps the operator's parameter list in a
 * controller and leaves the window to the shared analysis helper. Naming starts in the base class
 * and is refined by the operator.
 */
#include "interaction/dialogs/RynCurvatureCmd.h"

#include "features/other/RynCurvatureOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUICurvatureCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"
#include "model/features/HevKrAnalysisDefinition.h"

RynCurvatureCmd::RynCurvatureCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynCurvature"), false) {
    // First step, since the parameter list cell and the edit mode are read further down when the
    // dialog is made.
    RynTakeOverOrCreateAnalysis<RynCurvatureOperator>(*this);
    // An edited analysis of another class is not taken over, but the title
    // still names it.
    const HevKrRefPtr<HevKrAnalysisDefinition> edited = HevKrCommandStarter::Instance().GetEditedAnalysis();
    // Must precede the dialog, which takes GetTitle() as a constructor argument.
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(edited.Get()), "ZorCurvatureDlgWnd", "Command");
    // The dialog gets the address of the list cell, not the list, and reads the list from it while
    // it is being constructed.
    DialogCell() = HevKrMakeRef<RynCurvatureDlg>("ZorCurvature", "ZorCurvatureDlgWnd", GetTitle(), &ParameterListCell(),
                                             IsEditMode(), factory, this);
    // Follows the assignment to the dialog cell, so there is a dialog to connect.
    Connect();
}

RynCurvatureCmd::~RynCurvatureCmd() = default;

bool RynCurvatureCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    // Not the command name "RynCurvature" that the constructor hands to the base class; the two
    // are separate names.
    typeName = HevKrWString(u"HevKrCurvature");
    messageKey = "HevKrCurvature";
    return true;
}

void RynCurvatureCmd::End(bool cancelled) { HevKrAnalysisCommand::End(cancelled); }

HevKrWString& RynCurvatureCmd::GetAnalysisName(HevKrWString& name) {
    // The base class fills the name first, and the operator then builds on that text. With no
    // operator, or one of another class, the base name stands.
    HevKrAnalysisCommand::GetAnalysisName(name);
    HevKrBuildOperator* op = GetBuildOperator();
    // The class check is what makes the static_cast below valid.
    if (op != nullptr && HevKrIsA<RynCurvatureOperator>(op)) {
        name = static_cast<RynCurvatureOperator*>(op)->GetCurvatureName(name);
    }
    return name;
}

// ---------------------------------------------------------------- dialog

RynCurvatureDlg::RynCurvatureDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                       HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                       const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    // A null cell and an empty cell both end as a null list, which is passed on to the controller.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUICurvatureCtrl>(operatorList);
    const RynAnalysisDialogParts parts{"CmdDlgCurvature", ":/icons/commands/Curvature.svg", 0x07};
    // The empty braces stand for the tool rows, so the helper has none to build.
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name, messageTable,
                                              title, factory, parts, {}, m_tools);
    FinishSetup();
}

RynCurvatureDlg::~RynCurvatureDlg() { m_tools.clear(); }

// Null when the controller is missing or of another class.
RynUICurvatureCtrl* RynCurvatureDlg::GetCurvatureController() const { return dynamic_cast<RynUICurvatureCtrl*>(GetController()); }

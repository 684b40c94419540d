/*
 * Connects the deviation analysis to the command framework and to its dialog, in the same pattern
 * as the curvature command. Construction goes from operator to title to dialog to Connect, and
 * that order matters because the dialog's arguments are read from the command. The dialog itself
 * adds just a controller over the operator's list; a shared helper assembles the rest. The
 * analysis name passes through the base class before the operator completes it.
 */
#include "interaction/dialogs/RynDeviationCmd.h"

#include "features/other/RynDeviationOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIDeviationCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"
#include "model/features/HevKrAnalysisDefinition.h"

RynDeviationCmd::RynDeviationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynDeviation"), false) {
    // The dialog arguments below depend on this step, as they include the parameter list cell and
    // the edit mode.
    RynTakeOverOrCreateAnalysis<RynDeviationOperator>(*this);
    // An edited analysis of another class is not taken over, but the title
    // still names it.
    const HevKrRefPtr<HevKrAnalysisDefinition> edited = HevKrCommandStarter::Instance().GetEditedAnalysis();
    // Set before the dialog is made, because the dialog copies nothing later: it is given
    // GetTitle() here and no other title in this constructor.
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(edited.Get()), "ZorDeviationDlgWnd", "Command");
    DialogCell() = HevKrMakeRef<RynDeviationDlg>("ZorDeviation", "ZorDeviationDlgWnd", GetTitle(), &ParameterListCell(),
                                             IsEditMode(), factory, this);
    // Last, once the dialog cell holds the new dialog.
    Connect();
}

RynDeviationCmd::~RynDeviationCmd() = default;

bool RynDeviationCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    // Differs from "RynDeviation", the command name given to the base class.
    typeName = HevKrWString(u"HevKrDeviation");
    messageKey = "HevKrDeviation";
    return true;
}

void RynDeviationCmd::End(bool cancelled) { HevKrAnalysisCommand::End(cancelled); }

HevKrWString& RynDeviationCmd::GetAnalysisName(HevKrWString& name) {
    // The same string serves as input and output: the base class writes the type's text into it
    // and the operator turns that into the full name.
    HevKrAnalysisCommand::GetAnalysisName(name);
    HevKrBuildOperator* op = GetBuildOperator();
    // Without a deviation operator the cast is skipped and the base class's name is returned.
    if (op != nullptr && HevKrIsA<RynDeviationOperator>(op)) {
        name = static_cast<RynDeviationOperator*>(op)->GetDeviationName(name);
    }
    return name;
}

// ---------------------------------------------------------------- dialog

RynDeviationDlg::RynDeviationDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                       HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                       const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    // Tolerates a null cell; the controller is then made over a null list.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIDeviationCtrl>(operatorList);
    const RynAnalysisDialogParts parts{"CmdDlgDeviation", ":/icons/commands/Deviation.svg", 0x07};
    // The controller is handed over as its base type, and the result records whether a Qt dialog
    // was made.
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name, messageTable,
                                              title, factory, parts, {}, m_tools);
    FinishSetup();
}

RynDeviationDlg::~RynDeviationDlg() { m_tools.clear(); }

// The cast gives null for a controller of another class, so callers have to check the result.
RynUIDeviationCtrl* RynDeviationDlg::GetDeviationController() const { return dynamic_cast<RynUIDeviationCtrl*>(GetController()); }

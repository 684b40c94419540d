/*
 * Prepares an analysis command and its dialog in two separate steps. The first settles which
 * operator and parameter list the command works on, either those of the analysis being edited or
 * new ones, and leaves both in the command. The second wires a dialog to a controller that already
 * has its parameter list, then creates the presenter, loads the settings and builds the 3D tools.
 * The command's list cell links the two, so it has to be filled before a dialog is built on it.
 */
#include "interaction/dialogs/RynAnalysisCmdSupport.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUIControl.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "interaction/dialogs/RynDialogTools.h"
#include "model/features/HevKrAnalysisOperator.h"

HevKrRefPtr<HevKrAnalysisDefinition> RynTakeOverOrCreateAnalysis(
    HevKrAnalysisCommand& command, const std::function<bool(HevKrBuildOperator*)>& isOfClass,
    const std::function<HevKrRefPtr<HevKrBuildOperator>()>& make) {
    command.SetKeepsAnalysis(true);
    HevKrRefPtr<HevKrAnalysisDefinition> edited = HevKrCommandStarter::Instance().GetEditedAnalysis();
    HevKrRefPtr<HevKrBuildOperator> op;
    // The checks run left to right, so `isOfClass` is not called when there is no edited analysis
    // or it has no operator.
    if (edited && edited->GetOperator() && isOfClass(edited->GetOperator().Get())) {
        command.SetAnalysisDefinition(edited);
        op = HevKrRefPtr<HevKrBuildOperator>(edited->GetOperator().Get());
        command.ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
    } else {
        // Clearing the reference turns an edited analysis of another class into the null answer;
        // the definition itself is not touched.
        edited.Reset();
        op = make();
        RynGiveNewParameterList(*op, command.ParameterListCell());
    }
    command.SetBuildOperator(op);
    return edited;
}

bool RynAssembleAnalysisDialog(HevKrUIDialogModel& dialog, const HevKrRefPtr<HevKrUIControl>& controller,
                               const std::string& name, const std::string& messageTable, const HevKrWString& title,
                               const std::shared_ptr<HevKrUiDlgFactory>& factory, const RynAnalysisDialogParts& parts,
                               const std::vector<RynBuilderElement>& toolRows,
                               std::vector<HevKrRefPtr<HevKrUIBase>>& tools) {
    dialog.SetController(controller);
    // Without a controller the dialog gets no parameter group, yet the presenter, settings and
    // tools are still made.
    if (controller) {
        dialog.SetParameterGroup(controller->GetParameterList());
        controller->SetMessageGroup(HevKrString(messageTable.c_str()));
    }
    RynDialogDescription description;
    description.dialogName = name;
    description.messageTable = messageTable;
    // A std::string must not be built from a null pointer, so a missing icon path becomes an empty
    // one.
    description.iconPath = parts.iconPath != nullptr ? parts.iconPath : "";
    description.title = title;
    description.buttonFlags = parts.buttons;
    const bool hasQt = RynCreatePresenter(dialog, factory, parts.qtDialog, description);
    dialog.LoadSettings();
    // Replaces whatever the caller's vector held before.
    tools = RynMakeDialogTools(*dialog.GetElements(), toolRows, messageTable);
    return hasQt;
}

// What the analysis commands and their dialog definitions share: the start
// of a stored analysis, which takes over the analysis being edited when its
// operator is of the command's class, and the model side every analysis
// dialog assembles in the same order (controller, group, presenter with the
// Qt dialog, stored settings, 3D tools).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynFilletDlg.h"
#include "model/features/HevKrAnalysisDefinition.h"

class HevKrUIControl;
class HevKrUiDlgFactory;

// Sets the command's create-definition flag and its build operator: the
// operator of the analysis being edited when `isOfClass` accepts it (the
// definition goes to the command, the operator's list into the command's
// list cell), otherwise the one `make` gives, with a new parameter list.
// Answers the definition taken over; null for a new analysis (an edited
// analysis of another class is left alone, and the run stores a new one).
HevKrRefPtr<HevKrAnalysisDefinition> RynTakeOverOrCreateAnalysis(
    HevKrAnalysisCommand& command, const std::function<bool(HevKrBuildOperator*)>& isOfClass,
    const std::function<HevKrRefPtr<HevKrBuildOperator>()>& make);

template <class Operator>
HevKrRefPtr<HevKrAnalysisDefinition> RynTakeOverOrCreateAnalysis(HevKrAnalysisCommand& command) {
    return RynTakeOverOrCreateAnalysis(
        command, [](HevKrBuildOperator* op) { return op != nullptr && HevKrIsA<Operator>(op); },
        [] { return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<Operator>().Get()); });
}

// A new operator and its new parameter list for the commands that never
// take an analysis over (the dynamic section, the topology check).
template <class Operator>
HevKrRefPtr<Operator> RynCreateNewAnalysisOperator(HevKrCommand& command) {
    auto op = HevKrMakeRef<Operator>();
    command.SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(op.Get()));
    RynGiveNewParameterList(*op, command.ParameterListCell());
    return op;
}

// The dialog's particulars.
struct RynAnalysisDialogParts {
    const char* qtDialog;      // the name the factory is asked for
    const char* iconPath;      // ":/icons/commands/..."
    int buttons;               // 1 OK, 2 Cancel, 4 Apply
};

// Gives the dialog its controller and the controller's group, the message
// table, the presenter (the factory's Qt dialog or the headless window), the
// stored settings and the 3D tools of `toolRows`, in that order. The caller
// adds what else it owns and then runs FinishSetup. Answers whether the
// factory made a Qt dialog.
bool RynAssembleAnalysisDialog(HevKrUIDialogModel& dialog, const HevKrRefPtr<HevKrUIControl>& controller,
                               const std::string& name, const std::string& messageTable, const HevKrWString& title,
                               const std::shared_ptr<HevKrUiDlgFactory>& factory, const RynAnalysisDialogParts& parts,
                               const std::vector<RynBuilderElement>& toolRows,
                               std::vector<HevKrRefPtr<HevKrUIBase>>& tools);

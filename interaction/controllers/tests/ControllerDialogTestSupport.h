// A command's dialog assembled round its controller the way the command's
// dialog definition assembles it, on a headless presenter, and the changes
// a dialog sends its controller; for the controller tests.
#pragma once

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/parameters/HevKrParUI.h"

namespace controller_dialog_test {

// The controller set on the dialog with its group as the dialog's
// parameters, a headless presenter over the dialog's elements, the set-up
// finished and the build operator handed to the controller. Answers the
// headless window (owned by its presenter).
inline HevKrUiDlgHeadless* Assemble(HevKrUIDialogModel& dialog, HevKrUIControl& control, HevKrBuildOperator* op) {
    dialog.SetController(HevKrRefPtr<HevKrUIControl>(&control));
    dialog.SetParameterGroup(control.GetParameterList());
    auto presenter = HevKrMakeRef<HevKrUiDlgBase>(dialog.GetElements());
    HevKrUiDlgHeadless* window = HevKrUiDlgHeadless::Install(*presenter);
    dialog.SetPresenter(presenter);
    dialog.FinishSetup();
    control.SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(op));
    return window;
}

// The dialog's initialisation as it reaches the controller (code -1).
inline void PostSetUp(HevKrParUI* group) {
    HevKrRefPtr<HevKrParUI> hold(group);
    hold->PostUIChange(nullptr, 0, 0, 1, false);
}

// A change of the parameter as a widget sends it, after the value is set.
inline void PostChange(HevKrParUI* group, HevKrParBase* parameter) {
    HevKrRefPtr<HevKrParUI> hold(group);
    hold->PostUIChange(parameter, 0, 0, 0, false);
}

}  // namespace controller_dialog_test

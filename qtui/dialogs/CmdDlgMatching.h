// The dialog of the matching command: one page that matches an input surface
// or curve to a reference, with the options for edges, continuity, exact
// length, blend, angle and inside matching, and the resulting deviations.
// Its widgets are bound by name to the parameters of the control-point
// controller's group "RynModelingCmd", which the matching command shares
// with control-point modelling. It is a passive view: ranges, enabled and
// visible states and every reaction come from the controller.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgMatching;
}

class CmdDlgMatching : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgMatching(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                   QWidget* parent);
    ~CmdDlgMatching() override;

private:
    Ui::CmdDlgMatching* m_form;
};

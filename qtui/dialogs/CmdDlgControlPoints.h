// The dialog of control-point modelling: three pages ("Control Points",
// "Matching", "Options") whose widgets are bound by name to the parameters
// of the modelling controller's group "RynModelingCmd". It is a passive
// view: which page is shown, which button is down, ranges, units and what is
// enabled or visible all come from the controller through the bindings.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

class CmdDlgControlPointsForm;

class CmdDlgControlPoints : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgControlPoints(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                        QWidget* parent);
    ~CmdDlgControlPoints() override;

private:
    CmdDlgControlPointsForm* m_form;
};

// The control-point modelling dialog of the reduced mode: two pages
// ("Control Points", "Options") whose widgets are bound by name to the
// parameters of the control-point controller's group "RynModelingCmd". In
// the reduced mode it stands under the name the modelling command asks for,
// "CmdDlgControlPoints". It is a passive view: ranges, enabled and visible
// states and every reaction come from the controller.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

class CmdDlgControlPointsLiteForm;

class CmdDlgControlPointsLite : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgControlPointsLite(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                            QWidget* parent);
    ~CmdDlgControlPointsLite() override;

private:
    CmdDlgControlPointsLiteForm* m_form;
};

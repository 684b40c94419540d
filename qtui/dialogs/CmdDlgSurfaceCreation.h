// The dialog of the surface from four points: the orders in U and V and
// whether the command repeats, bound by name to the parameters of the
// surface creation controller's group "RynSurfaceCreationCmd". The corner
// points are picked in the views and have no widget here.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgSurfaceCreation;
}

class CmdDlgSurfaceCreation : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgSurfaceCreation(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                          QWidget* parent);
    ~CmdDlgSurfaceCreation() override;

private:
    Ui::CmdDlgSurfaceCreation* m_form;
};

// The dialog of the surface fillet: three pages ("Fillet", "Options",
// "Advanced") whose widgets are bound by name to the parameters of the
// fillet controller's group "RynFillet". It is a passive view: ranges,
// units, captions of value labels and what is enabled or visible come from
// the controller through the bindings.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgFillet;
}

class CmdDlgFillet : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgFillet(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~CmdDlgFillet() override;

private:
    Ui::CmdDlgFillet* m_form;
};

// The dialog of the flange: three pages ("Flange", "Options", "Advanced")
// whose widgets are bound by name to the parameters of the flange
// controller's group "RynFlange". It is a passive view: ranges, units,
// captions of value labels and what is enabled or visible come from the
// controller through the bindings.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgFlange;
}

class CmdDlgFlange : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgFlange(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~CmdDlgFlange() override;

private:
    Ui::CmdDlgFlange* m_form;
};

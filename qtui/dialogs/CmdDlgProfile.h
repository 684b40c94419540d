// The dialog of the profile sweep: two pages ("Profile", "Options") whose
// widgets are bound by name to the parameters of the profile controller's
// group "RynProfile". A passive view: which widgets are enabled or visible,
// ranges, units and every dependency between values come from the
// controller through the bindings.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgProfile;
}

class CmdDlgProfile : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgProfile(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                  QWidget* parent);
    ~CmdDlgProfile() override;

private:
    Ui::CmdDlgProfile* m_form;
};

// The options dialog of the full mode, asked for as "ZorOptions": the
// working mode, the user-interface switches, navigation, tolerances, data
// management and the update behaviour, every widget bound by name to one
// parameter of the options controller's group "RynOptions". The dialog
// holds no option logic: ranges, steps, units, the reset actions and the
// synchronisation with the global options reach it as parameter values and
// attributes. The tab frame holds the "General", "Colors", "Keyboard" and
// "Marking Menus" pages.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgOptions;
}

class CmdDlgOptions : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgOptions(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                  QWidget* parent);
    ~CmdDlgOptions() override;

private:
    Ui::CmdDlgOptions* m_form;
};

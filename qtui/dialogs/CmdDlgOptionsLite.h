// The options dialog of the reduced mode: the user-interface switches
// (multiple selection, apply to all, fading with its minimum, gumball
// size), the four continuity tolerances with the minimum width and the two
// data-storage switches, each bound by name to the options controller's
// group "RynOptions". In the reduced mode it stands under the name the
// options command asks for, "ZorOptions"; its help topic and stored
// geometry go by its own name.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgOptionsLite;
}

class CmdDlgOptionsLite : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgOptionsLite(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                      QWidget* parent);
    ~CmdDlgOptionsLite() override;

private:
    Ui::CmdDlgOptionsLite* m_form;
};

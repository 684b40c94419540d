// The dialog of the line creation: the first and the second picked point
// and, when "Length" fixes it, the length of the line, bound by name to the
// controller's group "RynLineCreationCmd". The line's direction is given in
// the views and has no widget here.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgLineCreation;
}

class CmdDlgLineCreation : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgLineCreation(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                       QWidget* parent);
    ~CmdDlgLineCreation() override;

private:
    Ui::CmdDlgLineCreation* m_form;
};

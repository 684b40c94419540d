// The dialog of the deviation analysis: the object and its reference, the
// colour, the number of points, which of minimum, maximum and normal to
// show, the scale and the display mode, all bound by name to the group
// "RynDeviation".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgDeviation;
}

class CmdDlgDeviation : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgDeviation(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~CmdDlgDeviation() override;

private:
    Ui::CmdDlgDeviation* m_form;
};

// The dialog of the reflection-line analysis: the selected input, the light
// plane and its lines (number, distance, tolerance), the eye position, the
// colour and the button that turns the lines into curves, all bound by name
// to the group "RynReflections".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgReflections;
}

class CmdDlgReflections : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgReflections(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~CmdDlgReflections() override;

private:
    Ui::CmdDlgReflections* m_form;
};

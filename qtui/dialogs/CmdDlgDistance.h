// The dialog of the distance analysis: one choice, what the distance is
// measured between, bound by name to "DistanceType" of the controller's
// group "RynDistance". The two inputs are picked in the view; they have no
// widget here.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgDistance;
}

class CmdDlgDistance : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgDistance(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                   QWidget* parent);
    ~CmdDlgDistance() override;

private:
    Ui::CmdDlgDistance* m_form;
};

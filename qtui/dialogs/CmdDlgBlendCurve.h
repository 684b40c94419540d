// The dialog of the blend curve: two pages ("Base", "Advanced") whose
// widgets are bound by name to the parameters of the blend-curve
// controller's group "RynBlendCrv". A passive view like the other command
// dialogs; its overcrowning is a checkable group box whose check is the
// parameter "OvercrowningChecked".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgBlendCurve;
}

class CmdDlgBlendCurve : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgBlendCurve(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                     QWidget* parent);
    ~CmdDlgBlendCurve() override;

private:
    Ui::CmdDlgBlendCurve* m_form;
};

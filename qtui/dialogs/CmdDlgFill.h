// The dialog of the fill, a surface closing a loop of curves: one page
// binding the boundary curves, the common continuity and the tolerance of
// the fill controller's group "RynFill". The continuities of the single
// sides are not shown here; their 3D handles edit them.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgFill;
}

class CmdDlgFill : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgFill(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~CmdDlgFill() override;

private:
    Ui::CmdDlgFill* m_form;
};

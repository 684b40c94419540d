// The dialog of the intersection curves of two surfaces: the surface and the
// reference picked, the result order and the deviation the result reached,
// bound by name to the controller's group "RynIntersection".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgIntersection;
}

class CmdDlgIntersection : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgIntersection(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                       QWidget* parent);
    ~CmdDlgIntersection() override;

private:
    Ui::CmdDlgIntersection* m_form;
};

// The dialog of the intersection point: the curve, the reference and the
// optional search for the point of minimal distance with its kind, each
// bound by name to the intersection point controller's group
// "RynIntersectionPoint". A passive view like the other command dialogs.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgIntersectionPoint;
}

class CmdDlgIntersectionPoint : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgIntersectionPoint(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                            QWidget* parent);
    ~CmdDlgIntersectionPoint() override;

private:
    Ui::CmdDlgIntersectionPoint* m_form;
};

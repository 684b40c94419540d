// The dialog of the projection of curves onto surfaces: the curve, the
// surface and the projection direction picked, the approximation tolerance
// and the extrapolation, bound by name to the controller's group
// "RynProfile" (the projection shares its settings with the profile).
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgProjection;
}

class CmdDlgProjection : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgProjection(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                     QWidget* parent);
    ~CmdDlgProjection() override;

private:
    Ui::CmdDlgProjection* m_form;
};

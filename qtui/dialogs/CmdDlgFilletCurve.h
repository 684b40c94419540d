// The dialog of the fillet between two curves: the two curves, each with
// its trim switch, the point near which the fillet lies, the continuity and
// the radius, bound by name to the parameters of the fillet-curve
// controller's group "RynFilletCurve". The offsets and inversions of that
// group are driven by the dialog definition's 3D tools, not here.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgFilletCurve;
}

class CmdDlgFilletCurve : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgFilletCurve(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                      QWidget* parent);
    ~CmdDlgFilletCurve() override;

private:
    Ui::CmdDlgFilletCurve* m_form;
};

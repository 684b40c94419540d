// The dialog of the curve offset on a support surface: the curve, the
// support and the offset direction picked, the offset typed, the side
// flipped by a button, the result order and the normal and extrapolation
// options, each bound by name to the controller's group "RynCrvOffset".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgOffsetCurve;
}

class CmdDlgOffsetCurve : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgOffsetCurve(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                      QWidget* parent);
    ~CmdDlgOffsetCurve() override;

private:
    Ui::CmdDlgOffsetCurve* m_form;
};

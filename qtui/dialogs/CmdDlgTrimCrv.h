// The dialog of the curve trim: the curve and the reference curve, each
// with its side switch, trimming the reference too, split, extrapolation
// and the minimum-distance mode; bound by name to the curve-trim
// controller's group "RynTrimCrv".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgTrimCrv;
}

class CmdDlgTrimCrv : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgTrimCrv(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                  QWidget* parent);
    ~CmdDlgTrimCrv() override;

private:
    Ui::CmdDlgTrimCrv* m_form;
};

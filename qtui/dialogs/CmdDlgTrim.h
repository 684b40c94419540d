// The dialog of the surface trim: the surface and the reference, each with
// its side switch, the projection with its direction, split, trimming the
// reference, extrapolation and approximation, and the deviation of the
// result; bound by name to the trim controller's group "RynTrim". Which
// options are offered when is the controller's.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgTrim;
}

class CmdDlgTrim : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgTrim(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~CmdDlgTrim() override;

private:
    Ui::CmdDlgTrim* m_form;
};

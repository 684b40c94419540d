// The dialog of the surface blend: three pages ("Blend", "Options",
// "Advanced") whose widgets are bound by name to the parameters of the
// blend controller's group "RynBlend". It is a passive view: ranges, units,
// captions of value labels and what is enabled or visible come from the
// controller through the bindings.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgBlend;
}

class CmdDlgBlend : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgBlend(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~CmdDlgBlend() override;

private:
    Ui::CmdDlgBlend* m_form;
};

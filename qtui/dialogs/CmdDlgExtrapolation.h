// The dialog of the surface extrapolation: the surface, the approximate or
// exact type and the four extension factors at the ends of U and V, each
// bound by name to the extrapolation controller's group "RynExtrapol". The
// form's symmetry check button binds nothing and stays hidden.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgExtrapolation;
}

class CmdDlgExtrapolation : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgExtrapolation(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                        QWidget* parent);
    ~CmdDlgExtrapolation() override;

private:
    Ui::CmdDlgExtrapolation* m_form;
};

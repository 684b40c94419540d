// The dialog of the symmetry: the surfaces to mirror, the mirror plane, and
// the plane's type and offset, bound by name to the symmetry controller's
// group "RynSymmetry". Showing the plane in the views is the controller's.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class SymmetryDlg;
}

class CmdDlgSymmetry : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgSymmetry(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                   QWidget* parent);
    ~CmdDlgSymmetry() override;

private:
    Ui::SymmetryDlg* m_form;
};

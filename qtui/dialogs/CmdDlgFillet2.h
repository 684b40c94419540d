// A second form of the surface fillet's dialog: one wide row of blocks
// (selections, radius values, ends) with vertical tabs for orders,
// tolerances, approximation and overcrowning on its right. It binds the
// parameters of the fillet controller's group "RynFillet" under the names
// the first form uses, and the curvature tolerance, which the first form
// does not show. No command asks for it: it is made only when the factory
// is asked for "CmdDlgFillet2". Many of its widgets are laid out without a
// binding: they show their captions and items and drive nothing.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgFillet2;
}

class CmdDlgFillet2 : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgFillet2(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                  QWidget* parent);
    ~CmdDlgFillet2() override;

private:
    Ui::CmdDlgFillet2* m_form;
};

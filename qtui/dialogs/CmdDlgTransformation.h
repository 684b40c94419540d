// The dialog of the transformation: the objects to move, the origin (or a
// temporary plane), the target, the direction and its distance, the scale
// and whether the picked objects themselves are moved, bound by name to the
// group "RynTransformation" of the transformation controller. A passive
// view: what is enabled or shown follows the controller's parameters.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgTransformation;
}

class CmdDlgTransformation : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgTransformation(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                         QWidget* parent);
    ~CmdDlgTransformation() override;

private:
    Ui::CmdDlgTransformation* m_form;
};

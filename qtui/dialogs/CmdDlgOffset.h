// The dialog of the surface offset: the surfaces, the offset distance, the
// approximation tolerance with its maximum order and whether the offsets
// are written over the picked objects, each widget bound by name to the
// offset controller's group "RynOffset". The result distances are bound but
// the frame that holds them stays hidden.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgOffset;
}

class CmdDlgOffset : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgOffset(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~CmdDlgOffset() override;

private:
    Ui::CmdDlgOffset* m_form;
};

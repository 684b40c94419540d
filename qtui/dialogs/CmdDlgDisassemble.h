// The dialog of the disassembly: the objects to take apart picked into
// "Input" and whether they are kept ("KeepInput"), bound by name to the
// group "RynDisassemble" of the disassemble controller.
// A passive view on its form (forms/CmdDlgDisassemble.ui): a caption, the pick list
// and one check button.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgDisassemble;
}

class CmdDlgDisassemble : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgDisassemble(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                      QWidget* parent);
    ~CmdDlgDisassemble() override;

private:
    Ui::CmdDlgDisassemble* m_form;
};

// The dialog of the disassembly: the objects to take apart picked into
// "Input" and whether they are kept ("KeepInput"), bound by name to the
// group "RynDisassemble" of the disassemble controller.
// A passive view on the shared pick list form.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

class CmdDlgPickListForm;

class CmdDlgDisassemble : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgDisassemble(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                      QWidget* parent);
    ~CmdDlgDisassemble() override;

private:
    CmdDlgPickListForm* m_form;
};

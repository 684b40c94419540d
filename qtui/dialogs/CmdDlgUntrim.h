// The dialog of the untrim: the trimmed surfaces, converting them and
// keeping the input, and the deviation of the untrimmed result; bound by
// name to the untrim controller's group "RynUntrim".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgUntrim;
}

class CmdDlgUntrim : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgUntrim(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                 QWidget* parent);
    ~CmdDlgUntrim() override;

private:
    Ui::CmdDlgUntrim* m_form;
};

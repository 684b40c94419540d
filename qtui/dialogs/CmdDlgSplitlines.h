// The dialog of the split-line analysis: the selected input, the draft
// direction, the angle and tolerance of the lines, their colour and the
// button that turns them into curves, all bound by name to the group
// "RynSplitlines".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgSplitlines;
}

class CmdDlgSplitlines : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgSplitlines(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~CmdDlgSplitlines() override;

private:
    Ui::CmdDlgSplitlines* m_form;
};

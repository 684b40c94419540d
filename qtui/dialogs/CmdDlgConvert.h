// The dialog of the conversion: the input, one of three modes ("Order",
// "Tolerance", "Exact") chosen with radio buttons that share the integer
// "Type", the smoothing with its factor, "Chordal" and the deviation of the
// result, each bound by name to the conversion controller's group
// "RynConvert".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgConvert;
}

class CmdDlgConvert : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgConvert(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~CmdDlgConvert() override;

private:
    Ui::CmdDlgConvert* m_form;
};

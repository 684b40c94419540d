// The dialog of the connection check: the input, the continuity level with
// its "Multiple" switch, the check points, the gap limit, the maxima and
// comb displays, the four tolerances with the button that fetches the global
// ones, and the largest deviation of each level, all bound by name to the
// group "RynConnectChecker".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgConnectChecker;
}

class CmdDlgConnectChecker : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgConnectChecker(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                         QWidget* parent);
    ~CmdDlgConnectChecker() override;

private:
    Ui::CmdDlgConnectChecker* m_form;
};

// The dialog of the inflection-line analysis: the selected input, the
// tolerance of the lines, their colour and the button that turns them into
// curves or points, all bound by name to the group "RynInflections".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgInflections;
}

class CmdDlgInflections : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgInflections(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~CmdDlgInflections() override;

private:
    Ui::CmdDlgInflections* m_form;
};

// The dialog of the surface join: the surfaces to join picked into
// "Surfaces" and whether the joined surfaces go ("RemoveInput"), bound by
// name to the group "RynJoin" of the join controller.
// A passive view on its form (forms/CmdDlgJoin.ui): a caption, the pick list
// and one check button.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgJoin;
}

class CmdDlgJoin : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgJoin(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
               QWidget* parent);
    ~CmdDlgJoin() override;

private:
    Ui::CmdDlgJoin* m_form;
};

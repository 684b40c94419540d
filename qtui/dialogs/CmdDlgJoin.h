// The dialog of the surface join: the surfaces to join picked into
// "Surfaces" and whether the joined surfaces go ("RemoveInput"), bound by
// name to the group "RynJoin" of the join controller.
// A passive view on the shared pick list form.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

class CmdDlgPickListForm;

class CmdDlgJoin : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgJoin(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
               QWidget* parent);
    ~CmdDlgJoin() override;

private:
    CmdDlgPickListForm* m_form;
};

// The dialog of the topology check: the objects to examine (or every object,
// hidden ones on request), the five limit checks each as a switch, its limit
// and the count the controller writes back as text, and which kinds of
// objects are examined, all bound by name to the controller's group
// "RynTopology".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgTopology;
}

class CmdDlgTopology : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgTopology(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                   QWidget* parent);
    ~CmdDlgTopology() override;

private:
    Ui::CmdDlgTopology* m_form;
};

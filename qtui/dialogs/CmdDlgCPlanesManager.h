// The dialog of the construction-plane manager: a table of the planes (name
// and visible box, the current plane bold and underlined) and the buttons
// to edit the current plane, show or hide all planes and delete the current
// plane, all bound by name to the controller's group "RynCPlanes". The
// dialog keeps no data: the table reads the controller's lists and every
// act goes to the controller as a parameter change.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgCPlanesManager;
}
class ParUiTableModel;

class CmdDlgCPlanesManager : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgCPlanesManager(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                         QWidget* parent);
    ~CmdDlgCPlanesManager() override;

    ParUiTableModel* tableModel() const { return m_model; }

private:
    Ui::CmdDlgCPlanesManager* m_form;
    ParUiTableModel* m_model = nullptr;
};

// The dialog of the analysis manager: the document's analyses as a table
// (name, type, colour, visibility) over the list parameters of the
// controller's group "RynAnalysisManager", the same-type switch and the
// edit, hide/show-all and delete buttons. It keeps no list of its own:
// every edit goes into the parameters and the table redraws from them.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgAnalysisManager;
}
class ParUiTableModel;

class CmdDlgAnalysisManager : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgAnalysisManager(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                          QWidget* parent);
    ~CmdDlgAnalysisManager() override;

    ParUiTableModel* tableModel() const { return m_model; }

private:
    Ui::CmdDlgAnalysisManager* m_form;
    ParUiTableModel* m_model = nullptr;
};

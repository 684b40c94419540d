// The dialog of the display lists: a table of the lists (name, shown) over
// the lists of the controller's group "RynDisplayLists", the active list bold
// and underlined, seven buttons that each flip one action value and the
// "View" switch bound to "AddView". It keeps no data of its own.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgDisplayLists;
}
class ParUiTableModel;

class CmdDlgDisplayLists : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgDisplayLists(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                       QWidget* parent);
    ~CmdDlgDisplayLists() override;

    ParUiTableModel* tableModel() const { return m_model; }

private:
    Ui::CmdDlgDisplayLists* m_form;
    ParUiTableModel* m_model = nullptr;
};

// The dialog of the named views: a one-column table of the view names of the
// controller's group "RynViews" and four buttons (new, apply, save, delete)
// that each flip one action value; a double click on a name applies that
// view. It keeps no data of its own.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgViews;
}
class ParUiTableModel;

class CmdDlgViews : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgViews(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~CmdDlgViews() override;

    ParUiTableModel* tableModel() const { return m_model; }

private:
    Ui::CmdDlgViews* m_form;
    ParUiTableModel* m_model = nullptr;
};

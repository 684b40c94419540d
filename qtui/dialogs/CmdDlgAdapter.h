// The dialog of an adapter surface between fillets and their supports: one
// page binding the fillets, the supports, the continuity to the fillets and
// the trim. No command asks for it; it is made by its registered name
// "CmdDlgAdapter", over a group that must hold the five names it binds.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgAdapter;
}

class CmdDlgAdapter : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgAdapter(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                  QWidget* parent);
    ~CmdDlgAdapter() override;

private:
    Ui::CmdDlgAdapter* m_form;
};

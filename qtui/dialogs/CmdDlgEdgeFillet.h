// The dialog of the edge fillet: the surface fillet's dialog reduced to one
// surface, on the same parameter names of the fillet controller's group
// "RynFillet", with the switch that fillets all edges. Three pages
// ("Fillet", "Options", "Advanced"); a passive view like the other command
// dialogs.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgEdgeFillet;
}

class CmdDlgEdgeFillet : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgEdgeFillet(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                     QWidget* parent);
    ~CmdDlgEdgeFillet() override;

private:
    Ui::CmdDlgEdgeFillet* m_form;
};

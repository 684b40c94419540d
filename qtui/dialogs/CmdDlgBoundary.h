// The dialog of the boundary curves: the reference edges, how the
// selection propagates (off, along G0 or along G1 connections) and the gap
// and angle tolerances, bound by name to the boundary controller's group
// "RynBoundaryCmd". A passive view like the other command dialogs.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgBoundary;
}

class CmdDlgBoundary : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgBoundary(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                   QWidget* parent);
    ~CmdDlgBoundary() override;

private:
    Ui::CmdDlgBoundary* m_form;
};

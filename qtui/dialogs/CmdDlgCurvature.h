// The dialog of the curvature analysis: the input, the comb's plane or 3D
// type, its mode (curvature or radius), colour, number of graphs and points
// per graph, the surface directions, the scale with its suggestion button
// and the display mode, all bound by name to the group "RynCurvature".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgCurvature;
}

class CmdDlgCurvature : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgCurvature(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                    QWidget* parent);
    ~CmdDlgCurvature() override;

private:
    Ui::CmdDlgCurvature* m_form;
};

// The dialog of the curve join: the curves to join picked into "Curves"
// and whether the joined curves go ("RemoveInput"), bound by name to the
// group "RynJoin" of the join controller, which serves the surface join too.
// A passive view on its form (forms/CmdDlgJoinCurves.ui): a caption, the pick list
// and one check button.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgJoinCurves;
}

class CmdDlgJoinCurves : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgJoinCurves(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                     QWidget* parent);
    ~CmdDlgJoinCurves() override;

private:
    Ui::CmdDlgJoinCurves* m_form;
};

// The dialog of the iso curve: the surface and a point on it picked, the U or
// the V direction chosen, bound by name to the controller's group
// "RynIsoCurve". The two direction buttons are a pair through the one
// parameter, not through Qt's button exclusivity.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgIsoCurve;
}

class CmdDlgIsoCurve : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgIsoCurve(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                   QWidget* parent);
    ~CmdDlgIsoCurve() override;

private:
    Ui::CmdDlgIsoCurve* m_form;
};

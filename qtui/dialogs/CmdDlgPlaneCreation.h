// The dialog of the plane creation: the first position of the plane and
// "View Normal", bound by name to the plane creation controller's group
// "RynPlaneCreationCmd". The further positions and the plane itself are
// given in the view (the dialog definition's direction tool), not here.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgPlaneCreation;
}

class CmdDlgPlaneCreation : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgPlaneCreation(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                        QWidget* parent);
    ~CmdDlgPlaneCreation() override;

private:
    Ui::CmdDlgPlaneCreation* m_form;
};

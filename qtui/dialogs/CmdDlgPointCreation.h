// The dialog of the point creation: the input, how the point is taken from
// it, its coordinates, an optional distance with its unit and "VMax", each
// bound by name to the point creation controller's group
// "RynPointCreationCmd". A passive view like the other command dialogs.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgPointCreation;
}

class CmdDlgPointCreation : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgPointCreation(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                        QWidget* parent);
    ~CmdDlgPointCreation() override;

private:
    Ui::CmdDlgPointCreation* m_form;
};

// The dialog of the circle and arc creation: the picked input point, the
// optional support surface with its switch "Normal", the radius, the number
// of segments (2 or 4) and the deviation of the result, bound by name to the
// controller's group "RynArcCreation". The further circle points and the
// circle's normal are given in the views and have no widget here.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgArcCreation;
}

class CmdDlgArcCreation : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgArcCreation(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                      QWidget* parent);
    ~CmdDlgArcCreation() override;

private:
    Ui::CmdDlgArcCreation* m_form;
};

// The dialog of the dynamic section: one free plane through every object,
// turned to a world axis with the X, Y and Z buttons, with the add-on display
// of the section analysis, clipping, and a button that stores the plane as a
// section analysis; bound by name to the group "RynSection".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgDynSection;
}

class CmdDlgDynSection : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgDynSection(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                     QWidget* parent);
    ~CmdDlgDynSection() override;

private:
    Ui::CmdDlgDynSection* m_form;
};

// The dialog of the section analysis: the objects cut, the plane layout
// ("SectionType": a number of planes, planes at a distance, one plane at a
// position, or one free plane), the axis, and the add-on display with its
// scale, reference and display mode, all bound by name to the group
// "RynSection".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgSection;
}

class CmdDlgSection : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgSection(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                  QWidget* parent);
    ~CmdDlgSection() override;

private:
    Ui::CmdDlgSection* m_form;
};

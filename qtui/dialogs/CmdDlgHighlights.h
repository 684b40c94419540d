// The dialog of the highlight-line analysis: four pages (highlights, split
// lines, curvature, radius) whose page is the controller's "ShadingType",
// with the density, width, sharpness, transparency and colour settings and
// the results the controller writes back, all bound by name to the group
// "RynHighlights".
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgHighlights;
}

class CmdDlgHighlights : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgHighlights(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                     QWidget* parent);
    ~CmdDlgHighlights() override;

private:
    Ui::CmdDlgHighlights* m_form;
};

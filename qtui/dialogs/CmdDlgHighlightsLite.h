// The highlight-line dialog of the reduced mode: one page with the look of
// the stripes (density, width, sharpness, transparency and rainbow density,
// each a spin box beside a slider on one parameter) and the switches and
// tolerances of the analysis, all bound by name to the highlights
// controller's group "RynHighlights". In the reduced mode it stands under the
// name the highlights command asks for, "CmdDlgHighlights"; its help topic
// and stored geometry go by its own name.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgHighlightsLite;
}

class CmdDlgHighlightsLite : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgHighlightsLite(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                         QWidget* parent);
    ~CmdDlgHighlightsLite() override;

private:
    Ui::CmdDlgHighlightsLite* m_form;
};

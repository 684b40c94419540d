// The dialogs of the two curve creation tools, the curve through picked
// points and the curve from picked control points. Both are bound by name to
// the one group of their controller ("RynCurveCreationCmd"): the extrusion
// and its length, repeat, and the connect and lines toggles; only the curve
// through points shows its order. The points and the extrusion direction are
// given in the views, so they have no widget here.
#pragma once

#include "qtui/dialogs/ZorUiDialog.h"

namespace Ui {
class CmdDlgCurveCreation;
class CmdDlgCurveCreationCv;
}

class CmdDlgCurveCreation : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgCurveCreation(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                        QWidget* parent);
    ~CmdDlgCurveCreation() override;

private:
    Ui::CmdDlgCurveCreation* m_form;
};

class CmdDlgCurveCreationCv : public ZorUiQt::UiDialog {
    Q_OBJECT
public:
    CmdDlgCurveCreationCv(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                          QWidget* parent);
    ~CmdDlgCurveCreationCv() override;

private:
    Ui::CmdDlgCurveCreationCv* m_form;
};

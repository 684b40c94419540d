#include "qtui/dialogs/CmdDlgIsoCurve.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgIsoCurve.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgIsoCurve", CmdDlgIsoCurve);

using namespace ZorUiQt;

CmdDlgIsoCurve::CmdDlgIsoCurve(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgIsoCurve)
{
    setUpContent(*m_form);

    Ui::CmdDlgIsoCurve& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"Surface", f.selectionBoxSurface, this);
    find.selection(u"Point", f.selectionBoxPoint, this);
    // One parameter for both buttons: each is checked exactly while
    // "Direction" holds its own value, so a value of neither checks none.
    // The operator runs the curve along U for 1 and along V otherwise: the
    // button a person reads as U is 1.
    ParUiValueQtProxy* direction = bind.proxy(u"Direction", CmdDlgKind::Int, {f.radioButtonU, f.radioButtonV});
    f.radioButtonU->setOwnValue(1);
    f.radioButtonV->setOwnValue(0);
    bindRadioButton(direction, f.radioButtonU);
    bindRadioButton(direction, f.radioButtonV);
}

CmdDlgIsoCurve::~CmdDlgIsoCurve() { delete m_form; }

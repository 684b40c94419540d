/*
 * Connects the intersection point form to its parameters once, in the constructor: two picks, a
 * switch and a choice of kind. Later changes pass through these bindings, as the class has no
 * handlers of its own.
 */
#include "qtui/dialogs/CmdDlgIntersectionPoint.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "ui_CmdDlgIntersectionPoint.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgIntersectionPoint", CmdDlgIntersectionPoint);

using namespace ZorUiQt;

CmdDlgIntersectionPoint::CmdDlgIntersectionPoint(const HevKrUiDlgDescription* description,
                                                 HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgIntersectionPoint)
{
    setUpContent(*m_form);

    Ui::CmdDlgIntersectionPoint& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);

    find.selection(u"Curve", f.selectionBoxCurve, this);
    find.selection(u"Reference", f.selectionBoxReference, this);
    bind.check(u"MinDistance", f.checkButtonMinDistance);
    // Each pair ties a parameter value to its entry, so "Mid Point" stands for 2, and number and
    // text have to move together. The switch above is a separate parameter; nothing here makes the
    // box depend on it.
    bind.combo(u"MinDistanceType", f.comboBoxMinDistance, {{0, "Curve"}, {1, "Reference"}, {2, "Mid Point"}});
    // Unlike the point dialog, this one keeps the form's size.
}

CmdDlgIntersectionPoint::~CmdDlgIntersectionPoint() { delete m_form; }

/*
 * Connects the widgets of the point form to parameters by name, all inside the constructor. The
 * form is set up first because the bindings take its widgets, and the window is fitted last.
 */
#include "qtui/dialogs/CmdDlgPointCreation.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "ui_CmdDlgPointCreation.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgPointCreation", CmdDlgPointCreation);

using namespace ZorUiQt;

CmdDlgPointCreation::CmdDlgPointCreation(const HevKrUiDlgDescription* description,
                                         HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgPointCreation)
{
    setUpContent(*m_form);

    Ui::CmdDlgPointCreation& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);

    find.selection(u"Input", f.selectionBoxInput, this);
    // Each pair holds a parameter value and its caption. Here the values equal the list positions,
    // so the fifth entry, "Endpoint", stands for 4.
    bind.combo(u"Type", f.comboBoxType,
               {{0, "Coordinates"}, {1, "Nearest"}, {2, "Origin"}, {3, "Midpoint"}, {4, "Endpoint"}});
    bind.spin(u"CoordinateX", f.doubleSpinBoxX);
    bind.spin(u"CoordinateY", f.doubleSpinBoxY);
    bind.spin(u"CoordinateZ", f.doubleSpinBoxZ);
    // "Distance" is the on/off value here and "DistanceValue" the number, unlike the section and
    // reflection dialogs, where "Distance" is the number itself.
    bind.check(u"Distance", f.checkButtonDistance);
    bind.spin(u"DistanceValue", f.doubleSpinBoxDistanceValue);
    bind.combo(u"DistanceUnit", f.comboBoxDistanceUnit, {{0, "mm"}, {1, "%"}});
    bind.check(u"VMax", f.checkButtonVMax);
    adjustSize();
}

CmdDlgPointCreation::~CmdDlgPointCreation() { delete m_form; }

/*
 * Builds the circle and arc dialog by setting up its form and then tying each widget to a
 * parameter found by name. All the work happens in the constructor; afterwards values travel
 * through the bindings alone.
 */
#include "qtui/dialogs/CmdDlgArcCreation.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgArcCreation.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgArcCreation", CmdDlgArcCreation);

using namespace ZorUiQt;

CmdDlgArcCreation::CmdDlgArcCreation(const HevKrUiDlgDescription* description,
                                     HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgArcCreation)
{
    setUpContent(*m_form);

    Ui::CmdDlgArcCreation& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"CirclePoint1", f.selectionBoxPoint1, this);
    find.selection(u"CircleSupport", f.selectionBoxSupport, this);
    bind.spin(u"CircleRadius", f.doubleSpinBoxRadius);
    // Each pair is the parameter's value and its caption, so choosing "4" stores the number 4, not
    // the row index 1.
    bind.combo(u"CircleNumOfSegments", f.comboBoxIntSegments, {{2, "2"}, {4, "4"}});
    bind.check(u"CircleProjNormal", f.checkButtonNormal);
    // The deviation is a result: it is shown in a label, so the user cannot edit it here.
    bindLabelNumber(bind.proxy(u"CircleMaxDeviation", CmdDlgKind::Double, {f.labelDeviationOutput}),
                    f.labelDeviationOutput);
    adjustSize();
}

// The delete belongs in this file because the header only forward-declares the form class, which
// is complete here.
CmdDlgArcCreation::~CmdDlgArcCreation() { delete m_form; }

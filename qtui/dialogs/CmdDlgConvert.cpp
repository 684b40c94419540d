/*
 * Builds the conversion dialog and ties its widgets to parameters looked up by name. The
 * constructor creates the widgets, then the lookup and the binder, and then binds each widget
 * through a proxy or a binder call. After that, values pass between widgets and parameters through
 * these bindings, and the class has no further logic of its own.
 */
#include "qtui/dialogs/CmdDlgConvert.h"

#include <QCheckBox>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgConvert.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgConvert", CmdDlgConvert);

using namespace ZorUiQt;

CmdDlgConvert::CmdDlgConvert(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgConvert)
{
    setUpContent(*m_form);

    Ui::CmdDlgConvert& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    find.selection(u"Input", f.selectionBoxInput, this);
    // The three modes are one choice only through "Type": each button is
    // checked exactly when the parameter holds its own value.
    ParUiValueQtProxy* type =
        bind.proxy(u"Type", K::Int, {f.radioButtonOrder, f.radioButtonTolerance, f.radioButtonExact});
    // The values follow the list order: Order is 0, Tolerance 1 and Exact 2. Reordering the list
    // would change what "Type" means for each button.
    int own = 0;
    for (ZorRadioButton* button : {f.radioButtonOrder, f.radioButtonTolerance, f.radioButtonExact}) {
        button->setOwnValue(own++);
        bindRadioButton(type, button);
    }
    bindSpinBox(bind.proxy(u"OrderU", K::Int, {f.spinBoxOrderU}), f.spinBoxOrderU);
    bindSpinBox(bind.proxy(u"OrderV", K::Int, {f.spinBoxOrderV}), f.spinBoxOrderV);
    bind.spin(u"Tolerance", f.doubleSpinBoxTolerance);
    bindSpinBox(bind.proxy(u"MaxOrder", K::Int, {f.spinBoxMaxOrder}), f.spinBoxMaxOrder);
    // A plain check box carries no parameter help.
    bindPlainCheckBox(find.value(u"Smoothing", K::Bool, {f.checkButtonSmoothing}), this, f.checkButtonSmoothing);
    bind.spin(u"SmoothingFactor", f.doubleSpinBoxSmoothing);
    bind.check(u"Chordal", f.checkButtonChordal);
    // This label is not in the form; the result frame creates it here, so it must exist before its
    // proxy is made.
    ZorLabel* deviation = f.resultFrame->addResult(u"Deviation");
    bindLabelNumber(bind.proxy(u"Deviation", K::Double, {deviation}), deviation);
    // Comes last so that the size takes in the result row added above.
    adjustSize();
}

CmdDlgConvert::~CmdDlgConvert() { delete m_form; }

/*
 * Connects the deviation form to its parameters once, during construction. The lookup turns names
 * into values; the bind functions then join these to widgets, either directly or through a proxy
 * created here. Everything created for the bindings takes the dialog as parent or context, so that
 * it can outlast the constructor and the local lookup.
 */
#include "qtui/dialogs/CmdDlgDeviation.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QWidget>

#include "platform/columnresizer/columnresizer.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgDeviation.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgDeviation", CmdDlgDeviation);

using namespace ZorUiQt;

CmdDlgDeviation::CmdDlgDeviation(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                 QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgDeviation)
{
    // The form must be set up before the reference below is used to reach its widgets.
    setUpContent(*m_form);

    Ui::CmdDlgDeviation& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;
    bindColorChooser(find.value(u"DeviationColor", K::IntVector, {f.colorButtonDeviation}), this,
                     f.colorButtonDeviation);
    find.selection(u"Input", f.selectionBoxInput, this);
    find.selection(u"Reference", f.selectionBoxReference, this);
    // The dialog is the proxy's Qt parent. That keeps the proxy alive after the constructor
    // returns and deletes it together with the dialog.
    bindSpinBox(new ParUiValueQtProxy(find.value(u"NumberPoints", K::Int, {f.spinBoxNoPoints}), this),
                f.spinBoxNoPoints);
    bindPlainCheckBox(find.value(u"IndColor", K::Bool, {f.checkButtonColorIndividual}), this,
                      f.checkButtonColorIndividual);
    // The three "Show" boxes are independent of each other.
    bindPlainCheckBox(find.value(u"ShowMin", K::Bool, {f.checkButtonMin}), this, f.checkButtonMin);
    bindPlainCheckBox(find.value(u"ShowMax", K::Bool, {f.checkButtonMax}), this, f.checkButtonMax);
    bindDoubleSpinBox(new ParUiValueQtProxy(find.value(u"ScalingFactor", K::Double, {f.spinBoxOptionsScale}), this),
                      f.spinBoxOptionsScale);
    bindCheckButton(find.value(u"NormalDirection", K::Bool, {f.checkButtonNormal}), this, f.checkButtonNormal);
    // The items go in before the value is bound, so that the current value finds its entry: a
    // display mode of 1 needs "Ghosted" to be there already. Called from a constructor,
    // metaObject() gives the meta object of this class, even if a class were derived from it.
    addCmdDlgComboItems(*metaObject(), f.comboBoxOptionsDisplay, {{0, "Overlay"}, {1, "Ghosted"}, {2, "Regular"}});
    bindComboBoxInt(find.value(u"DisplayMode", K::Int, {f.comboBoxOptionsDisplay}), this, f.comboBoxOptionsDisplay);

    auto* resizer = new ColumnResizer(this);
    resizer->addWidgetsFromFormLayout(f.formLayout, QFormLayout::LabelRole);
    // Taken last, so that the size hint comes from the form with its combo items filled in.
    resize(sizeHint());
}

CmdDlgDeviation::~CmdDlgDeviation() { delete m_form; }

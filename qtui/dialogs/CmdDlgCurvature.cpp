/*
 * Builds the curvature dialog entirely in the constructor: the form is filled, parameters are
 * looked up by name through one lookup object, and the values found are tied to their widgets. The
 * lookup receives the widgets together with the name, which lets it disable them when the name is
 * missing. After construction the bindings do the work; the dialog itself holds only the form.
 */
#include "qtui/dialogs/CmdDlgCurvature.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QWidget>

#include "platform/columnresizer/columnresizer.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgCurvature.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgCurvature", CmdDlgCurvature);

using namespace ZorUiQt;

CmdDlgCurvature::CmdDlgCurvature(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                 QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgCurvature)
{
    // Has to come first: the widget pointers in the form are unset until the form is set up, and
    // everything below reads them.
    setUpContent(*m_form);

    Ui::CmdDlgCurvature& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    bindColorChooser(find.value(u"CurvatureColor", K::IntVector, {f.colorButtonCurvature}), this,
                     f.colorButtonCurvature);
    find.selection(u"Input", f.selectionBoxInput, this);

    // The four type buttons are one choice only through "Type": each is
    // checked exactly when the type holds its own value.
    ZorRadioButton* const types[] = {f.radioButtonX, f.radioButtonY, f.radioButtonZ, f.radioButton3D};
    // One proxy serves all four buttons, and all four go into the lookup, so a missing "Type"
    // affects the whole group.
    ParUiValueQtProxy* type =
        bind.proxy(u"Type", K::Int, {f.radioButtonX, f.radioButtonY, f.radioButtonZ, f.radioButton3D});
    for (int own = 0; own < 4; ++own) {
        // The own value is the array index and is set before the button is bound. A type of 0
        // therefore checks radioButtonX and a type of 3 checks radioButton3D; reordering the array
        // would change the stored meaning.
        types[own]->setOwnValue(own);
        bindRadioButton(type, types[own]);
    }

    bindSpinBox(bind.proxy(u"NumberGraphs", K::Int, {f.spinBoxNoGraphs}), f.spinBoxNoGraphs);
    bindSpinBox(bind.proxy(u"NumberPoints", K::Int, {f.spinBoxNoPoints}), f.spinBoxNoPoints);
    // The two directions are independent switches: the controller keeps
    // one of them on.
    bindPlainCheckBox(find.value(u"DirectionU", K::Bool, {f.checkButtonU}), this, f.checkButtonU);
    bind.check(u"DirectionV", f.checkButtonV);
    bindPlainCheckBox(find.value(u"IndColor", K::Bool, {f.checkButtonColorIndividual}), this,
                      f.checkButtonColorIndividual);
    bind.check(u"Invert", f.checkButtonOptionsInvert);
    bind.spin(u"ScalingFactor", f.spinBoxOptionsScale);
    // Every click asks for a new suggestion; the button never stays down.
    bind.click(u"SuggestScale", f.toolButtonOptionsAutoScale);

    bind.combo(u"AddOnMode", f.comboBoxOptionsShow, {{0, "Curvature"}, {1, "Radius"}});
    bind.combo(u"DisplayMode", f.comboBoxOptionsDisplay, {{0, "Overlay"}, {1, "Ghosted"}, {2, "Regular"}});

    auto* resizer = new ColumnResizer(this);
    resizer->addWidgetsFromFormLayout(f.layoutOptions, QFormLayout::LabelRole);
    adjustSize();
}

// The form class is only forward-declared in the header, so the delete has to stand here, where
// its full definition is included.
CmdDlgCurvature::~CmdDlgCurvature() { delete m_form; }

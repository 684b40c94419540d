/*
 * Binds the section dialog to its parameters: what is cut, how the sections are laid out, and the
 * add-on display. The constructor sets up the form, binds the widgets group by group through one
 * lookup, then aligns the label columns and sizes the window. Most widgets have a parameter each,
 * but the four layout buttons share a single proxy.
 */
#include "qtui/dialogs/CmdDlgSection.h"

#include <QFormLayout>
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
#include "ui_CmdDlgSection.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgSection", CmdDlgSection);

using namespace ZorUiQt;

CmdDlgSection::CmdDlgSection(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgSection)
{
    setUpContent(*m_form);

    Ui::CmdDlgSection& f = *m_form;
    // The lookup and the binder are locals that end with the constructor; the selection proxies
    // live on as children of the dialog.
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    // The colour, the input and the axes.
    bindColorChooser(find.value(u"SectionColor", K::IntVector, {f.colorButton}), this, f.colorButton);
    bindPlainCheckBox(find.value(u"InputAll", K::Bool, {f.checkButtonInputAll}), this, f.checkButtonInputAll);
    bind.check(u"Hidden", f.checkButtonHidden);
    find.selection(u"Input", f.selectionBoxInput, this);
    bind.check(u"XType", f.checkButtonSectionX);
    bind.check(u"YType", f.checkButtonSectionY);
    bind.check(u"ZType", f.checkButtonSectionZ);

    // The four layouts are one group only through "SectionType": each
    // button is checked exactly when the parameter holds its own value.
    ParUiValueQtProxy* type =
        bind.proxy(u"SectionType", K::Int,
                   {f.radioButtonSectionNumber, f.radioButtonSectionDistance, f.radioButtonSectionPosition,
                    f.radioButtonSectionPlane});
    // The numbers follow the order of the list below: Number gets 0, Distance 1, Position 2 and
    // Plane 3. Reordering the buttons would change which "SectionType" each one stands for.
    int own = 0;
    for (ZorRadioButton* button : {f.radioButtonSectionNumber, f.radioButtonSectionDistance,
                                   f.radioButtonSectionPosition, f.radioButtonSectionPlane}) {
        // The own value is set before the binding, so that the button already knows its number
        // when it is tied to the shared proxy.
        button->setOwnValue(own++);
        bindRadioButton(type, button);
    }

    // "Number" is an integer and needs a K::Int proxy.
    bindSpinBox(bind.proxy(u"Number", K::Int, {f.spinBoxSectionNumber}), f.spinBoxSectionNumber);
    bind.spin(u"Distance", f.spinBoxSectionDistance);
    bind.spin(u"Position", f.spinBoxSectionPosition);
    find.selection(u"SelectPosition", f.selectionBoxPosition, this);
    // A plain Qt button: the same click as the kit's, without parameter help.
    bind.click(u"CreateCurves", f.toolButtonCreateCurves);
    bind.click(u"CreatePlane", f.toolButtonCreatePlane);

    // The add-on display.
    bind.check(u"ShowAddOn", f.checkButtonOptionsShow);
    // "IndColor" is looked up as a Bool, so a parameter of another kind under this name leaves the
    // check button disabled.
    bindPlainCheckBox(find.value(u"IndColor", K::Bool, {f.checkButtonColorIndividual}), this,
                      f.checkButtonColorIndividual);
    bind.check(u"Invert", f.checkButtonOptionsInvert);
    bind.check(u"Clipping", f.checkButtonOptionsClipping);
    bind.spin(u"ScalingFactor", f.spinBoxOptionsScale);
    // This is a click binding beside the number it concerns: "ScalingFactor" is a value of its
    // own, and "SuggestScale" is a separate parameter.
    bind.click(u"SuggestScale", f.toolButtonOptionsAutoScale);
    // In this list and the next the values equal the list positions, so "Distances" stands for 2
    // and so does "Regular".
    bind.combo(u"AddOnMode", f.comboBoxOptionsShow, {{0, "Curvature"}, {1, "Radius"}, {2, "Distances"}});
    bind.combo(u"DisplayMode", f.comboBoxOptionsDisplay, {{0, "Overlay"}, {1, "Ghosted"}, {2, "Regular"}});

    find.selection(u"SelectScanReference", f.selectionBoxOptionsReference, this);
    find.selection(u"Position1", f.selectionBoxPlane, this);
    bind.check(u"TrueSection", f.checkButtonTrue);

    // The first columns of both groups keep one width.
    auto* resizer = new ColumnResizer(this);
    // Both layouts go into the same resizer, since the shared width is worked out only among the
    // widgets added to it.
    resizer->addWidgetsFromFormLayout(f.layoutSections, QFormLayout::LabelRole);
    resizer->addWidgetsFromFormLayout(f.layoutOptions, QFormLayout::LabelRole);
    // The size hint is taken last, after the combo boxes have their entries and the columns have
    // been handed to the resizer.
    resize(sizeHint());
}

CmdDlgSection::~CmdDlgSection() { delete m_form; }

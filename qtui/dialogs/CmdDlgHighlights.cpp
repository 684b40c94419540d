/*
 * Builds the dialog for the surface shadings and wires it up in the constructor. The pages first
 * get the shading type they stand for, then the input and the page parameter are bound, the input
 * group is hidden, and the remaining widgets are bound page by page. Small local lambdas cover the
 * repeated kinds of binding, and the stripes widgets are left to a shared helper. The order
 * matters at the start, where the page binding relies on the page values.
 */
#include "qtui/dialogs/CmdDlgHighlights.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgStripesGroups.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgHighlights.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgHighlights", CmdDlgHighlights);

using namespace ZorUiQt;

CmdDlgHighlights::CmdDlgHighlights(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                   QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgHighlights)
{
    setUpContent(*m_form);

    Ui::CmdDlgHighlights& f = *m_form;
    // 1. The page of each shading type.
    f.shadingTabs->setPageValue(f.tabCurvature, 3);
    // The numbers are shading types, not tab positions: a "ShadingType" of 6 shows the radius page
    // and 0 the highlights page.
    f.shadingTabs->setPageValue(f.tabRadius, 6);
    f.shadingTabs->setPageValue(f.tabHighlights, 0);
    f.shadingTabs->setPageValue(f.tabSplitlines, 1);

    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;
    // The lambdas hold find, and some of them proxyOn, by reference, so they are valid only inside
    // this constructor and must not be handed to a connection that outlives it.
    const auto proxyOn = [this, &find](const char16_t* name, K kind, std::initializer_list<QWidget*> widgets) {
        return new ParUiValueQtProxy(find.value(name, kind, widgets), this);
    };
    const auto check = [this, &find](const char16_t* name, ZorCheckButton* button) {
        bindCheckButton(find.value(name, K::Bool, {button}), this, button);
    };
    const auto spin = [&proxyOn](const char16_t* name, ZorDoubleSpinBox* box) {
        bindDoubleSpinBox(proxyOn(name, K::Double, {box}), box);
    };
    // For computed numbers that are shown in a label and not edited, such as the smallest and
    // largest curvature.
    const auto number = [&proxyOn](const char16_t* name, ZorLabel* label) {
        bindLabelNumber(proxyOn(name, K::Double, {label}), label);
    };
    // A colour is held as a vector of integers, so it needs the IntVector kind and not Int.
    const auto colour = [this, &find](const char16_t* name, ZorColorChooserButton* button) {
        bindColorChooser(find.value(name, K::IntVector, {button}), this, button);
    };

    // 2. The input (never shown), then the page.
    find.selection(u"Input", f.selectionBoxInput, this);
    bindPlainCheckBox(find.value(u"InputAll", K::Bool, {f.checkButtonInputAll}), this, f.checkButtonInputAll);
    // Has to follow the setPageValue calls above, since the starting shading type is turned into a
    // page through those values.
    bindCmdDlgPages(find, this, f.shadingTabs, u"ShadingType");
    // 3. The dialog offers no input selection of its own. The bindings
    // show or hide the box and the check box only, never their group.
    f.groupBoxInput->hide();

    // 4. The rest, in the order of the form's rows.
    check(u"XType", f.checkButtonX);
    check(u"YType", f.checkButtonY);
    check(u"ZType", f.checkButtonZ);
    // The temporary binder works on the same lookup and dialog as the lambdas, so the stripes
    // parameters come from the same description.
    CmdDlgStripesGroups::of(f).bind(CmdDlgBinder(find, this));
    find.selection(u"SplitlinesReference", f.selectionBoxReference, this);
    spin(u"SplitlinesAngle", f.doubleSpinBoxSplitlinesAngle);
    number(u"SplitlineMinValue", f.labelMinAngleOutput);
    bindClickToToggle(find.value(u"SplitComputeBestDir", K::Bool, {f.pushButtonSplitComputeBestDir}), this,
                      f.pushButtonSplitComputeBestDir);
    spin(u"CurvRadius1", f.spinBoxCurvRadius1);
    spin(u"CurvRadius2", f.spinBoxCurvRadius2);
    number(u"CurvMinValue", f.labelMinCurveOutput);
    number(u"CurvMaxValue", f.labelMaxCurveOutput);
    colour(u"CurvRGB1", f.colorButtonCurvRGB1);
    colour(u"CurvRGB2", f.colorButtonCurvRGB2);
    colour(u"CurvRGBOK", f.colorButtonCurvRGBOK);
    check(u"HeadImpact", f.checkButtonHeadImpact);
    spin(u"HeadImpactDiameter", f.doubleSpinBoxHeadImpact);
    check(u"CurvInvertNormals", f.checkButtonInverse);
    spin(u"RadiusIncrement", f.spinBoxRadiusIncrement);
    spin(u"RadiusLimit", f.doubleSpinBoxRadiusLimit);
    {
        // The count is an integer, so the spin lambda, which asks for a Double, cannot be used.
        ParUiValueQtProxy* proxy = proxyOn(u"RadiusNumber", K::Int, {f.spinBoxRadiusNumber});
        bindSpinBox(proxy, f.spinBoxRadiusNumber);
    }
    check(u"RadiusUseNumber", f.checkButtonRadiusUseNumber);
    check(u"RadiusUseIntColor", f.checkButtonRadiusUseIntColor);
    check(u"RadiusDisplayData", f.checkButtonRadiusDisplayData);
    colour(u"RadiusMinColor", f.colorButtonRadiusMinColor);
    colour(u"RadiusMaxColor", f.colorButtonRadiusMaxColor);
    colour(u"RadiusIntColor", f.colorButtonRadiusIntColor);
    number(u"RadiusMinValue", f.labelRadiusMinValue);
    number(u"RadiusMaxValue", f.labelRadiusMaxValue);
    // Comes after the input group is hidden, as Qt layouts leave no room for hidden widgets.
    adjustSize();
}

// The form's type is complete only in this file, so the destructor cannot be defaulted in the
// header.
CmdDlgHighlights::~CmdDlgHighlights() { delete m_form; }

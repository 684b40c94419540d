/*
 * A second fillet dialog that ties its widgets to parameters by name, many of them with the same
 * names as in CmdDlgFillet. It uses no binder and no group helpers: overcrowning and tolerances
 * are bound one widget at a time in the constructor. The lookup serves every binding, either
 * directly or through a proxy.
 */
#include "qtui/dialogs/CmdDlgFillet2.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgFillet2.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgFillet2", CmdDlgFillet2);

using namespace ZorUiQt;

CmdDlgFillet2::CmdDlgFillet2(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgFillet2)
{
    // Comes before the rest because the bindings below take their widgets from the form.
    setUpContent(*m_form);

    Ui::CmdDlgFillet2& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;
    // Pairs a lookup with a new proxy for the continuity buttons and the spin boxes. It refers to
    // the local lookup and is therefore usable only inside this constructor.
    const auto proxyOn = [this, &find](const char16_t* name, K kind, std::initializer_list<QWidget*> widgets) {
        return new ParUiValueQtProxy(find.value(name, kind, widgets), this);
    };

    // The fillet types are shown, not bound.
    addCmdDlgComboItems(*metaObject(), f.comboBoxIntFilletType,
                        {{0, "Standard Radius"}, {1, "Chordal"}, {2, "Curve (RAL)"}, {3, "Blend (2 RAL's"}, {4, "..."}});

    // These four inputs are required by name only; the lookup connects each box without a value
    // kind or proxy.
    find.selection(u"Surface1", f.selectionSurface1, this);
    find.selection(u"Surface2", f.selectionSurface2, this);
    find.selection(u"HoldCurve1", f.selectionCurve1, this);
    find.selection(u"HoldCurve2", f.selectionCurve2, this);
    // CmdDlgFillet binds the same parameter name to an expandable group box; here it is a tool
    // button, and the second continuity row has its own binding below.
    bindToolButtonToggle(find.value(u"IndividualContinuity", K::Bool, {f.toolButtonLinkContinuity}), this,
                         f.toolButtonLinkContinuity);
    bindContinuityButtons(proxyOn(u"Continuity", K::Int, {f.continuityButtons1}), f.continuityButtons1);
    bindContinuityButtons(proxyOn(u"Continuity2", K::Int, {f.continuityButtons2}), f.continuityButtons2);
    // Plain tool buttons without parameter help.
    bindPlainCheckBox(find.value(u"TrimOption", K::Bool, {f.buttonTrimOption1}), this, f.buttonTrimOption1);
    bindPlainCheckBox(find.value(u"TrimOption2", K::Bool, {f.buttonTrimOption2}), this, f.buttonTrimOption2);
    bindToolButtonToggle(find.value(u"CreateFilletCurve1", K::Bool, {f.toolButtonCreateFilletCurve1}), this,
                         f.toolButtonCreateFilletCurve1);
    bindToolButtonToggle(find.value(u"CreateFilletCurve2", K::Bool, {f.toolButtonCreateFilletCurve2}), this,
                         f.toolButtonCreateFilletCurve2);
    // The numbering differs between the two sides: Radius goes to the box ending in B, Radius2 to
    // the one ending in E.
    bindDoubleSpinBox(proxyOn(u"Radius", K::Double, {f.doubleSpinBoxLengthB}), f.doubleSpinBoxLengthB);
    bindDoubleSpinBox(proxyOn(u"Radius2", K::Double, {f.doubleSpinBoxLengthE}), f.doubleSpinBoxLengthE);
    // Down while the lengths differ.
    f.buttonOvercrowningDifferentLength->setInverted(true);
    // The parameter says "equal" while the button stands for "different", which is why the button
    // was inverted first: with the parameter true it is up, with false it is down.
    bindToolButtonToggle(find.value(u"OvercrowningLengthEqual", K::Bool, {f.buttonOvercrowningDifferentLength}),
                         this, f.buttonOvercrowningDifferentLength);
    // Bound by click instead of by checked state, unlike the length button above; GetTolerances
    // further down is handled the same way.
    bindClickToToggle(find.value(u"OvercrowningInvert", K::Bool, {f.buttonOvercrowningSwtichLength}), this,
                      f.buttonOvercrowningSwtichLength);
    bindDoubleSpinBox(proxyOn(u"OvercrowningLength", K::Double, {f.spinBoxOvercrowningLength1}),
                      f.spinBoxOvercrowningLength1);
    bindDoubleSpinBox(proxyOn(u"OvercrowningLength2", K::Double, {f.spinBoxOvercrowningLength2}),
                      f.spinBoxOvercrowningLength2);
    // The entries go in before the binding, so that a value such as 1 already has its entry,
    // "Percent", when it is first shown.
    addCmdDlgComboItems(*metaObject(), f.comboBoxOvercrowningType, {{0, "Height"}, {1, "Percent"}, {2, "Radius"}});
    bindComboBoxInt(find.value(u"OvercrowningType", K::Int, {f.comboBoxOvercrowningType}), this,
                    f.comboBoxOvercrowningType);
    // The parameter names do not follow the widget names here: the point tolerance box edits
    // ApproxTolerance and the normal tolerance box edits NewNormalTolerance. Go by the string when
    // tracing a value.
    bindDoubleSpinBox(proxyOn(u"ApproxTolerance", K::Double, {f.spinBoxPointTolerance}), f.spinBoxPointTolerance);
    bindDoubleSpinBox(proxyOn(u"NewNormalTolerance", K::Double, {f.spinBoxNormalTolerance}),
                      f.spinBoxNormalTolerance);
    bindDoubleSpinBox(proxyOn(u"SegmentTolerance", K::Double, {f.spinBoxSegmentTolerance}),
                      f.spinBoxSegmentTolerance);
    bindDoubleSpinBox(proxyOn(u"ApproxCurvatureTolerance", K::Double, {f.spinBoxApproxCurvatureTolerance}),
                      f.spinBoxApproxCurvatureTolerance);
    bindClickToToggle(find.value(u"GetTolerances", K::Bool, {f.pushButtonGetTolerances}), this,
                      f.pushButtonGetTolerances);
    // Left to the end so that the size takes in the combo entries added above.
    adjustSize();
}

// Frees only the generated form object, which has no QObject parent to do it; the widgets are not
// deleted through it.
CmdDlgFillet2::~CmdDlgFillet2() { delete m_form; }

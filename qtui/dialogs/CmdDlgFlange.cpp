/*
 * Wires the flange's form to its parameters entirely within the constructor. The form is set up
 * first, because the bindings need its widgets; a lookup then finds parameters by name, and bind
 * functions join the values to the widgets. Combo boxes and switch buttons get their entries
 * before they are bound. The blocks shared with other dialogs (approximation, overcrowning,
 * tolerances) go through common helpers, and the size is adjusted at the end.
 */
#include "qtui/dialogs/CmdDlgFlange.h"

#include <QColor>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorExtendContainer.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgFlange.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgFlange", CmdDlgFlange);

using namespace ZorUiQt;

CmdDlgFlange::CmdDlgFlange(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                           QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgFlange)
{
    setUpContent(*m_form);

    Ui::CmdDlgFlange& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;
    // In the constructor body the virtual metaObject() already yields this class, so the item
    // texts are translated in the context of CmdDlgFlange, just as the tr calls below are.
    const auto combo = [this](ZorComboBoxInt* box, CmdDlgComboItems items) {
        addCmdDlgComboItems(*metaObject(), box, items);
    };
    // Makes a proxy for the bind functions that expect one ready-made, with the dialog as its
    // parent. Others, such as bindComboBoxInt, take the looked-up value and the dialog instead.
    const auto proxyOn = [this, &find](const char16_t* name, K kind, std::initializer_list<QWidget*> widgets) {
        return new ParUiValueQtProxy(find.value(name, kind, widgets), this);
    };

    find.selection(u"FlangeCurve", f.selectionBoxCurve, this);
    find.selection(u"SupportSurface", f.selectionBoxSupport, this);
    find.selection(u"TargetSurface", f.selectionBoxTarget, this);
    // The G0 and G1 rings are light grey, their text in the palette's
    // button-text colour.
    f.switchButtonPropagation->addSwitchAction(cmdDlgFormIcon(":/icons/dialogs/propagation_off.svg"),
                                               tr("Propagation Off"), 0);
    // The stored number is one above the continuity named in the caption: 1 is G0 and 2 is G1,
    // since 0 is taken by "Propagation Off".
    f.switchButtonPropagation->addSwitchAction(
        makeContinuityIcon(QStringLiteral("G0"), QColor(220, 220, 220), QColor()), tr("Propagation G0"), 1);
    f.switchButtonPropagation->addSwitchAction(
        makeContinuityIcon(QStringLiteral("G1"), QColor(220, 220, 220), QColor()), tr("Propagation G1"), 2);
    bindSwitchButton(proxyOn(u"Propagation", K::Int, {f.switchButtonPropagation}), f.switchButtonPropagation);
    // The parameters number the two ends 1 and 2, while the form's widgets call them B and E; the
    // angles below pair up the same way.
    bindDoubleSpinBox(proxyOn(u"Length1", K::Double, {f.doubleSpinBoxLengthB}), f.doubleSpinBoxLengthB);
    bindDoubleSpinBox(proxyOn(u"Length2", K::Double, {f.doubleSpinBoxLengthE}), f.doubleSpinBoxLengthE);
    bindDoubleSpinBox(proxyOn(u"Angle1", K::Double, {f.doubleSpinBoxAngleB}), f.doubleSpinBoxAngleB);
    bindDoubleSpinBox(proxyOn(u"Angle2", K::Double, {f.doubleSpinBoxAngleE}), f.doubleSpinBoxAngleE);
    bindToolButtonToggle(find.value(u"VariableLength", K::Bool, {f.toolButtonVariableLength}), this,
                         f.toolButtonVariableLength);
    bindToolButtonToggle(find.value(u"VariableAngle", K::Bool, {f.toolButtonVariableAngle}), this,
                         f.toolButtonVariableAngle);
    // The list order is not the value order.
    combo(f.comboBoxLawType, {{0, "Linear"}, {1, "Linear B"}, {2, "Linear E"}, {4, "S-Type"}, {3, "Parabola"}});
    // The box works with the number paired with an entry, not its position: the fourth entry,
    // "S-Type", stands for 4 and the fifth, "Parabola", for 3. Entries can be moved freely, but a
    // changed number changes what is stored.
    bindComboBoxInt(find.value(u"LawType", K::Int, {f.comboBoxLawType}), this, f.comboBoxLawType);
    for (const char16_t* name : {u"ResultDeviation", u"ResultNormalDeviation"}) {
        // One name serves both as the key of the row in the result frame and as the name of the
        // parameter. The row is added first because the lookup is given its label.
        ZorLabel* label = f.resultFrame->addResult(name);
        bindValueLabel(find.value(name, K::Double, {label}), this, label);
    }
    // Two item lists select the overload that lets the dialog replace the order items too. In both
    // lists "Curve" (2) stands before "Surface" (1), so position and value differ here as well.
    bindCmdDlgApproximation(find, this, f.groupBoxApproximation, f.comboBoxOrder, f.spinBoxOrder,
                            f.comboBoxParametrization, {{0, "Fix"}, {2, "Curve"}, {1, "Surface"}},
                            {{0, "Chordal"}, {2, "Curve"}, {1, "Surface"}});
    // "BothSides" is an integer: above 0 the flange runs to both sides.
    bindCheckButtonValue(find.value(u"BothSides", K::Int, {f.checkButtonBothSides}), this, f.checkButtonBothSides);
    bindCheckButton(find.value(u"Circular", K::Bool, {f.checkButtonCircular}), this, f.checkButtonCircular);
    bindCheckButton(find.value(u"FlangeNormalType", K::Bool, {f.checkButtonFlangeNormalType}), this,
                    f.checkButtonFlangeNormalType);
    bindCheckButton(find.value(u"SchachtMass", K::Bool, {f.checkButtonSchachtMass}), this, f.checkButtonSchachtMass);
    bindCheckButton(find.value(u"Edge1Extend", K::Bool, {f.checkButtonEdge1Extend}), this, f.checkButtonEdge1Extend);
    bindCheckButton(find.value(u"Edge2Extend", K::Bool, {f.checkButtonEdge2Extend}), this, f.checkButtonEdge2Extend);
    bindCheckButton(find.value(u"AngularCorrection", K::Bool, {f.checkButtonAngleCorrection}), this,
                    f.checkButtonAngleCorrection);
    bindDoubleSpinBox(proxyOn(u"AddNormalSmoothingFactor", K::Double, {f.doubleSpinBoxSmoothing}),
                      f.doubleSpinBoxSmoothing);
    combo(f.comboBoxBothConnectionMode, {{0, "Join"}, {1, "Split"}});
    bindComboBoxInt(find.value(u"BothConnectionMode", K::Int, {f.comboBoxBothConnectionMode}), this,
                    f.comboBoxBothConnectionMode);
    combo(f.comboBoxBothLengthMode, {{0, "Factor"}, {1, "Constant"}});
    bindComboBoxInt(find.value(u"BothLengthMode", K::Int, {f.comboBoxBothLengthMode}), this,
                    f.comboBoxBothLengthMode);
    combo(f.comboBoxCircularMode, {{0, "Flange"}, {1, "Fillet"}, {2, "Both"}});
    bindComboBoxInt(find.value(u"CircularMode", K::Int, {f.comboBoxCircularMode}), this, f.comboBoxCircularMode);
    bindDoubleSpinBox(proxyOn(u"BothLengthFactor", K::Double, {f.doubleSpinBoxBothLengthFactor}),
                      f.doubleSpinBoxBothLengthFactor);
    bindDoubleSpinBox(proxyOn(u"CircularRadius", K::Double, {f.doubleSpinBoxCircularRadius}),
                      f.doubleSpinBoxCircularRadius);
    bindDoubleSpinBox(proxyOn(u"Edge1ExtendValue", K::Double, {f.doubleSpinBoxEdge1ExtendValue}),
                      f.doubleSpinBoxEdge1ExtendValue);
    bindDoubleSpinBox(proxyOn(u"Edge2ExtendValue", K::Double, {f.doubleSpinBoxEdge2ExtendValue}),
                      f.doubleSpinBoxEdge2ExtendValue);
    find.direction(u"Direction", f.selectionBoxDirection, this, false);
    bindCmdDlgOvercrowning(find, this, f.groupBoxOvercrowning, f.spinBoxOvercrowningLength1,
                           f.spinBoxOvercrowningLength2, f.buttonOvercrowningSwtichLength,
                           f.buttonOvercrowningDifferentLength, f.comboBoxOvercrowningType);
    // One value, two buttons: 1 keeps the draft angle, 2 the surface angle,
    // 0 neither; unchecking the checked one writes 0.
    f.toolButtonOvercrowningAngleDraft->setToggleValues(1, 0);
    f.toolButtonOvercrowningAngleStart->setToggleValues(2, 0);
    // Both buttons share one proxy because they are two views of the same integer. If the value is
    // 1 and the start button is pressed, 2 replaces 1, so the two choices exclude each other
    // without a button group.
    ParUiValueQtProxy* adaptAngle = proxyOn(u"OvercrowningAdaptAngle", K::Int,
                                            {f.toolButtonOvercrowningAngleDraft, f.toolButtonOvercrowningAngleStart});
    bindToolButtonValue(adaptAngle, f.toolButtonOvercrowningAngleDraft);
    bindToolButtonValue(adaptAngle, f.toolButtonOvercrowningAngleStart);
    // The last argument replaces the helper's default name for the normal tolerance; the other
    // parameter names are fixed inside the helper.
    bindCmdDlgTolerances(find, this, f.groupBoxTolerances, f.spinBoxPointTolerance, f.spinBoxNormalTolerance,
                         f.spinBoxSegmentTolerance, f.pushButtonGetTolerances, u"NormalTolerance");
    // Comes last, so that the size is worked out with the result rows and combo items already in
    // place.
    adjustSize();
}

// Defined here because the header only declares the form's type, and delete needs the complete
// one. This frees the form object; widgets parented to the dialog are destroyed afterwards by the
// base class destructor.
CmdDlgFlange::~CmdDlgFlange() { delete m_form; }

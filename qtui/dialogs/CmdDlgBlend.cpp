/*
 * Builds the surface blend dialog and ties its widgets to the controller's parameters by name. The
 * constructor sets up the form, creates one lookup and then goes through the inputs, continuities,
 * results, alignment, inner offsets and shared option groups. Widgets with a choice get their
 * entries before they are bound. After construction no code here runs until the destructor; the
 * bindings carry values both ways for inputs and towards the labels for results.
 */
#include "qtui/dialogs/CmdDlgBlend.h"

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
#include "ui_CmdDlgBlend.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgBlend", CmdDlgBlend);

using namespace ZorUiQt;

CmdDlgBlend::CmdDlgBlend(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                         QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgBlend)
{
    // Must come first: the widget pointers read through f below are valid only once the form has
    // been set up.
    setUpContent(*m_form);

    Ui::CmdDlgBlend& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;
    // Inside the constructor body metaObject() already resolves to this class, so the items are
    // added under CmdDlgBlend and not under its base.
    const auto combo = [this](ZorComboBoxInt* box, CmdDlgComboItems items) {
        addCmdDlgComboItems(*metaObject(), box, items);
    };
    // Looks up the parameter and wraps it in a proxy parented to the dialog. It serves the bind
    // functions that expect a ready proxy; the others, such as bindCheckButton, take the parameter
    // and the dialog themselves.
    const auto proxyOn = [this, &find](const char16_t* name, K kind, std::initializer_list<QWidget*> widgets) {
        return new ParUiValueQtProxy(find.value(name, kind, widgets), this);
    };

    // One "G1" ring for both propagation buttons: a light grey ring, the
    // text in the palette's button-text colour.
    const QIcon propagationG1 = makeContinuityIcon(QStringLiteral("G1"), QColor(220, 220, 220), QColor());
    const QIcon propagationOff(QStringLiteral(":/icons/dialogs/propagation_off.svg"));

    find.selection(u"Edge1Input", f.selectionBoxEdge1, this);
    find.selection(u"Edge2Input", f.selectionBoxEdge2, this);
    find.selection(u"Support1Input", f.selectionBoxSupport1, this);
    find.selection(u"Support2Input", f.selectionBoxSupport2, this);
    // The numbering changes to letters here: Boundary1 belongs to the box ending in B, Boundary2
    // to the one ending in E.
    find.selection(u"Boundary1", f.selectionBoxBoundaryB, this);
    find.selection(u"Boundary2", f.selectionBoxBoundaryE, this);
    // Both sides get the same two states. The first element spells out its pair type because the
    // type of the braced list is deduced from it.
    for (const auto& [name, button] : {std::pair<const char16_t*, ZorSwitchButton*>{u"Propagation1",
                                                                                   f.switchButtonPropagation1},
                                       {u"Propagation2", f.switchButtonPropagation2}}) {
        button->addSwitchAction(propagationOff, tr("Propagation Off"), 0);
        // The last argument is the parameter value, not a position: G1 is the second action but
        // stands for 2, and 1 is not offered.
        button->addSwitchAction(propagationG1, tr("Propagation G1"), 2);
        // Bound after both actions exist, so that a value of 0 or 2 has an action to match.
        bindSwitchButton(proxyOn(name, K::Int, {button}), button);
    }
    // The parameter for the first support carries no number: TrimBase goes with support 1 and
    // TrimBase2 with support 2.
    bindToolButtonToggle(find.value(u"TrimBase", K::Bool, {f.toolButtonTrimSupport1}), this,
                         f.toolButtonTrimSupport1);
    bindToolButtonToggle(find.value(u"TrimBase2", K::Bool, {f.toolButtonTrimSupport2}), this,
                         f.toolButtonTrimSupport2);
    bindToolButtonToggle(find.value(u"IndividualContinuities", K::Bool, {f.toolButtonIndividualContinuities}), this,
                         f.toolButtonIndividualContinuities);
    bindToolButtonToggle(find.value(u"ShowCurvatureTools", K::Bool, {f.toolButtonShowCurvatureTools}), this,
                         f.toolButtonShowCurvatureTools);
    bindContinuityButtons(proxyOn(u"Edge1Continuity", K::Int, {f.continuityButtons1}), f.continuityButtons1);
    bindContinuityButtons(proxyOn(u"Edge2Continuity", K::Int, {f.continuityButtons2}), f.continuityButtons2);
    // These rows are not in the Designer form. The result frame creates a label for each name, and
    // the same name then finds the parameter, so a misspelt entry would affect both.
    for (const char16_t* name : {u"ResultDeviation", u"ResultNormalDeviation", u"ResultMinimumRadius"}) {
        ZorLabel* label = f.resultFrame->addResult(name);
        bindValueLabel(find.value(name, K::Double, {label}), this, label);
    }
    bindCheckButton(find.value(u"Invert1", K::Bool, {f.checkButtonInvert1}), this, f.checkButtonInvert1);
    bindCheckButton(find.value(u"Invert2", K::Bool, {f.checkButtonInvert2}), this, f.checkButtonInvert2);
    bindCheckButton(find.value(u"EdgeInvert", K::Bool, {f.checkButtonInvertEdge}), this, f.checkButtonInvertEdge);
    for (const auto& [name, box] : {std::pair<const char16_t*, ZorComboBoxInt*>{u"BlendMode1", f.comboBoxAlign1},
                                    {u"BlendMode2", f.comboBoxAlign2}}) {
        // Filled before binding, so the current value finds its entry. Both alignment boxes must
        // keep the same value-to-caption table.
        combo(box, {{0, "Coplanar"}, {1, "Orthogonal"}, {2, "Collinear"}, {3, "Cross"}});
        bindComboBoxInt(find.value(name, K::Int, {box}), this, box);
    }
    combo(f.comboBoxTension, {{0, "Low"}, {1, "Medium"}, {2, "High"}});
    bindComboBoxInt(find.value(u"TensionMode", K::Int, {f.comboBoxTension}), this, f.comboBoxTension);
    bindSpinBox(proxyOn(u"AddOrderForBoundary", K::Int, {f.spinBoxIncreaseOrder}), f.spinBoxIncreaseOrder);
    bindCheckButton(find.value(u"CLCOn", K::Bool, {f.checkButtonExcat}), this, f.checkButtonExcat);
    // The values follow neither the row order nor an unbroken sequence: the second row, "Chordal",
    // stores 3, the third, "Length", stores 2, and 5 is absent. Reordering rows is harmless as
    // long as each number stays with its caption.
    combo(f.comboBoxExcact,
          {{1, "Radius"}, {3, "Chordal"}, {2, "Length"}, {4, "S-Type"}, {6, "Balanced"}, {7, "Circle"}});
    bindComboBoxInt(find.value(u"CLCType", K::Int, {f.comboBoxExcact}), this, f.comboBoxExcact);
    // The two headers that keep their arrows although bound.
    bindExtendContainer(find.value(u"InsideTab", K::Bool, {f.groupBoxInside}), this, f.groupBoxInside);
    // Set after the binding, so that this mode has the last word on the header's arrows.
    f.groupBoxInside->setExtendMode(ZorExtendContainer::FixedArrowMode);
    // For each side the distance switch, the point switch and the value are three separate
    // parameters. Nothing here makes the switches exclude each other or ties the field to them;
    // such rules have to come from the controller.
    bindCheckButton(find.value(u"Offset1Dist", K::Bool, {f.checkButtonInsideDist1}), this, f.checkButtonInsideDist1);
    bindCheckButton(find.value(u"Offset1Point", K::Bool, {f.checkButtonInsidePoint1}), this,
                    f.checkButtonInsidePoint1);
    bindDoubleSpinBox(proxyOn(u"Offset1Value", K::Double, {f.spinBoxInsideDistBeg1}), f.spinBoxInsideDistBeg1);
    bindCheckButton(find.value(u"Offset2Dist", K::Bool, {f.checkButtonInsideDist2}), this, f.checkButtonInsideDist2);
    bindCheckButton(find.value(u"Offset2Point", K::Bool, {f.checkButtonInsidePoint2}), this,
                    f.checkButtonInsidePoint2);
    bindDoubleSpinBox(proxyOn(u"Offset2Value", K::Double, {f.spinBoxInsideDistBeg2}), f.spinBoxInsideDistBeg2);
    // The parametrization captions are passed in by this dialog. "Chordal" is 0 in this list but 3
    // in the CLCType list above, so the two tables cannot be shared.
    bindCmdDlgApproximation(find, this, f.groupBoxApproximation, f.comboBoxOrder_2, f.spinBoxOrder_2,
                            f.comboBoxParametrization_2,
                            {{0, "Chordal"}, {1, "Surface 1"}, {2, "Surface 2"}, {3, "Mean"}, {4, "Blend"}});
    bindCmdDlgOvercrowning(find, this, f.groupBoxOvercrowning, f.spinBoxOvercrowningLength1,
                           f.spinBoxOvercrowningLength2, f.buttonOvercrowningSwtichLength,
                           f.buttonOvercrowningDifferentLength, f.comboBoxOvercrowningType);
    bindCmdDlgTolerances(find, this, f.groupBoxTolerances, f.spinBoxPointTolerance, f.spinBoxNormalTolerance,
                         f.spinBoxSegmentTolerance, f.pushButtonGetTolerances);
    // Left to the end because the result rows and combo box entries added above can change the
    // size the dialog needs.
    adjustSize();
}

// Deletes the form object, which holds the pointers to the widgets; the widgets themselves belong
// to the Qt parent chain.
CmdDlgBlend::~CmdDlgBlend() { delete m_form; }

/*
 * Builds the three-page fillet dialog in one pass of the constructor. Each widget is tied to a
 * parameter that the lookup finds by name and kind; some bindings take the lookup's result
 * directly, others want a value proxy made from it. Larger groups such as the arc, the coupling,
 * the approximation, the overcrowning and the tolerances go to helpers that take several widgets
 * at once. Combo boxes filled here get their entries before they are bound, and the size is
 * adjusted once everything is in place.
 */
#include "qtui/dialogs/CmdDlgFillet.h"

#include <QFormLayout>
#include <QWidget>

#include "platform/columnresizer/columnresizer.h"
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
#include "ui_CmdDlgFillet.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgFillet", CmdDlgFillet);

using namespace ZorUiQt;

CmdDlgFillet::CmdDlgFillet(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                           QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgFillet)
{
    // Must stay first: the references and calls below use the form's widget pointers, which are
    // only good once the form is set up.
    setUpContent(*m_form);

    Ui::CmdDlgFillet& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    // The binder is built on the lookup, so it has to be declared after it. Locals end in reverse
    // order, which means the binder also goes first.
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    // In a constructor the virtual metaObject() gives the meta object of CmdDlgFillet itself, even
    // if the object being built were of a derived class.
    const auto combo = [this](ZorComboBoxInt* box, CmdDlgComboItems items) {
        addCmdDlgComboItems(*metaObject(), box, items);
    };
    // For bindings that take a proxy instead of the bare lookup result. The lambda holds the
    // lookup by reference, so it must not be stored or called after the constructor returns.
    const auto proxyOn = [this, &find](const char16_t* name, K kind, std::initializer_list<QWidget*> widgets) {
        return new ParUiValueQtProxy(find.value(name, kind, widgets), this);
    };

    // Selections need neither a kind nor a proxy: the lookup ties the box to the named parameter
    // itself.
    find.selection(u"Surface1", f.selectionSurface1, this);
    find.selection(u"Surface2", f.selectionSurface2, this);
    find.selection(u"HoldCurve1", f.selectionCurve1, this);
    find.selection(u"HoldCurve2", f.selectionCurve2, this);
    find.selection(u"SpineCurve", f.selectionSpineCurve, this);
    find.selection(u"BegBoundary", f.selectionBoxBegBoundary, this);
    find.selection(u"EndBoundary", f.selectionBoxEndBoundary, this);
    find.selection(u"Adapter", f.selectionAdapter, this);
    find.selection(u"Surface3", f.selectionSurface3, this);
    // A parameter without a number belongs to side 1: TrimOption goes to buttonTrimOption1 and
    // TrimOption2 to buttonTrimOption2. Continuity, BoundaryMode and GeometricTrim follow the same
    // pattern, while HoldCurve, CreateFilletCurve and OrientSurface number both sides.
    bindPlainCheckBox(find.value(u"TrimOption", K::Bool, {f.buttonTrimOption1}), this, f.buttonTrimOption1);
    bindPlainCheckBox(find.value(u"TrimOption2", K::Bool, {f.buttonTrimOption2}), this, f.buttonTrimOption2);
    bindToolButtonToggle(find.value(u"CreateFilletCurve1", K::Bool, {f.toolButtonCreateFilletCurve1}), this,
                         f.toolButtonCreateFilletCurve1);
    bindToolButtonToggle(find.value(u"CreateFilletCurve2", K::Bool, {f.toolButtonCreateFilletCurve2}), this,
                         f.toolButtonCreateFilletCurve2);
    // This flag and the value Continuity2 are separate parameters with separate bindings; the flag
    // goes to the group box, the value to the second row of continuity buttons.
    bindExtendContainer(find.value(u"IndividualContinuity", K::Bool, {f.groupBoxContinuity2}), this,
                        f.groupBoxContinuity2);
    bindContinuityButtons(proxyOn(u"Continuity", K::Int, {f.continuityButtons1}), f.continuityButtons1);
    bindContinuityButtons(proxyOn(u"Continuity2", K::Int, {f.continuityButtons2}), f.continuityButtons2);
    bindCmdDlgFilletArc(bind, f.comboBoxArcMode, f.comboBoxChordalType, f.checkButtonChordalMode);
    // The boundary modes are added untranslated, to both boxes first.
    for (ZorComboBoxInt* box : {f.comboBoxBoundaryMode1, f.comboBoxBoundaryMode2}) {
        // The values start at -1, so they are not positions: "G1" is the fourth entry but carries
        // 2. Only the first entry spells out std::pair; it fixes the element type of the braced
        // list, which could not be deduced from the bare braces of the others.
        for (const auto& [value, text] :
             {std::pair<int, const char*>{-1, "Min"}, {0, "Max"}, {1, "G0"}, {2, "G1"}, {3, "G2"}})
            box->addValueItem(value, QString::fromLatin1(text));
    }
    // Both boxes hold their five entries by now, so a first value of 3, for example, has the entry
    // "G2" to land on.
    bindComboBoxInt(find.value(u"BoundaryMode", K::Int, {f.comboBoxBoundaryMode1}), this, f.comboBoxBoundaryMode1);
    bindComboBoxInt(find.value(u"BoundaryMode2", K::Int, {f.comboBoxBoundaryMode2}), this, f.comboBoxBoundaryMode2);
    bindCheckButton(find.value(u"GeometricTrim", K::Bool, {f.checkButtonGeometricTrim1}), this,
                    f.checkButtonGeometricTrim1);
    bindCheckButton(find.value(u"GeometricTrim2", K::Bool, {f.checkButtonGeometricTrim2}), this,
                    f.checkButtonGeometricTrim2);
    bindTextLabel(proxyOn(u"RadiusText", K::Text, {f.labelRadiusText2}), f.labelRadiusText2);
    bindDoubleSpinBox(proxyOn(u"Radius", K::Double, {f.doubleSpinBoxLength1}), f.doubleSpinBoxLength1);
    bindDoubleSpinBox(proxyOn(u"Radius2", K::Double, {f.doubleSpinBoxLength2}), f.doubleSpinBoxLength2);
    bindDoubleSpinBox(proxyOn(u"ChordalRadius", K::Double, {f.doubleSpinBoxChordalRadius}),
                      f.doubleSpinBoxChordalRadius);
    bindCheckButton(find.value(u"VariableFillet", K::Bool, {f.checkButtonVariable}), this, f.checkButtonVariable);
    // The entries are not in the order of their values: "Linear B" comes second with 2, "Linear E"
    // third with 1. Code that needs the law must use the value, not the position.
    combo(f.comboBoxLawType, {{0, "Linear"}, {2, "Linear B"}, {1, "Linear E"}, {3, "S-Type"}, {4, "Parabola"}});
    bindComboBoxInt(find.value(u"FilletRadiusLawType", K::Int, {f.comboBoxLawType}), this, f.comboBoxLawType);
    bindCheckButton(find.value(u"FormMode", K::Bool, {f.checkButtonFormfactor}), this, f.checkButtonFormfactor);
    bindDoubleSpinBox(proxyOn(u"FormFactor", K::Double, {f.doubleSpinBoxFormfactor}), f.doubleSpinBoxFormfactor);
    bindCheckButton(find.value(u"DisassembleResult", K::Bool, {f.checkButton_disasemble}), this,
                    f.checkButton_disasemble);
    bindCheckButton(find.value(u"OrientSurface1", K::Bool, {f.checkButtonInvertOrient1}), this,
                    f.checkButtonInvertOrient1);
    bindCheckButton(find.value(u"OrientSurface2", K::Bool, {f.checkButtonInvertOrient2}), this,
                    f.checkButtonInvertOrient2);
    bindCmdDlgFilletCoupling(bind, f.comboBoxRipCollMode, f.checkButtonRipModeCouple);
    // An Int parameter on a check button, hence another binding function than the Bool check
    // buttons around it.
    bindCheckButtonValue(find.value(u"ArcOrientationMode", K::Int, {f.checkButtonArcOrientationMode}), this,
                         f.checkButtonArcOrientationMode);
    combo(f.comboBoxOrthogonalMode, {{0, "Orthogonal"}, {1, "Collinear"}});
    bindComboBoxInt(find.value(u"OrthogonalMode", K::Int, {f.comboBoxOrthogonalMode}), this,
                    f.comboBoxOrthogonalMode);
    bindCmdDlgFilletResults(bind, f.resultFrame);
    // Here the values do match the positions, from "Chordal" at 0 to "Smart" at 5. The entries are
    // handed to the helper along with the box instead of being added beforehand.
    bindCmdDlgApproximation(
        find, this, f.groupBoxApproximation, f.comboBoxOrder_2, f.spinBoxOrder_2, f.comboBoxParametrization_2,
        {{0, "Chordal"}, {1, "Surface 1"}, {2, "Surface 2"}, {3, "Mean"}, {4, "Blend"}, {5, "Smart"}});
    bindCheckButton(find.value(u"SmartApproximation", K::Bool, {f.checkButtonSmartApproximation}), this,
                    f.checkButtonSmartApproximation);
    bindCmdDlgOvercrowning(find, this, f.groupBoxOvercrowning, f.spinBoxOvercrowningLength1,
                           f.spinBoxOvercrowningLength2, f.buttonOvercrowningSwtichLength,
                           f.buttonOvercrowningDifferentLength, f.comboBoxOvercrowningType);
    bindCmdDlgTolerances(find, this, f.groupBoxTolerances, f.spinBoxPointTolerance, f.spinBoxNormalTolerance,
                         f.spinBoxSegmentTolerance, f.pushButtonGetTolerances);

    // The labels of the three groups of "Advanced" keep one width.
    auto* resizer = new ColumnResizer(this);
    // The first two groups are form layouts, so their labels are picked by role; the approximation
    // group is a grid, where the labels are taken from column 0. A group that changes its kind of
    // layout needs the other call.
    resizer->addWidgetsFromFormLayout(f.layoutTolerances, QFormLayout::LabelRole);
    resizer->addWidgetsFromFormLayout(f.layoutOvercorwning, QFormLayout::LabelRole);
    resizer->addWidgetsFromGridLayout(f.gridLayoutApproximation, 0);
    // Comes last because the combo entries and the shared label width set above can change the
    // size hint.
    adjustSize();
}

// The form is a plain generated class outside the QObject tree, so no parent deletes it. It only
// points at the widgets; deleting it does not delete them.
CmdDlgFillet::~CmdDlgFillet() { delete m_form; }

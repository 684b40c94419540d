/*
 * Holds the binding steps that several command dialogs share, meant to be called while a dialog is
 * being built. The pattern is the same throughout: a parameter is looked up by name and kind
 * together with the widget that shows it, and the result goes to the bind function for that sort
 * of widget, directly or inside a proxy. CmdDlgBinder carries the lookup and the dialog so that
 * callers need not repeat them. The group functions add the fixed parameter names and item lists,
 * and nothing here keeps state between calls.
 */
#include "qtui/dialogs/CmdDlgFormCommon.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorExtendContainer.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorGuiSvgIconEngine.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace ZorUiQt {

QIcon cmdDlgFormIcon(const char* path)
{
    QIcon icon;
    // The engine is obtained for this icon before the file is added through it. Only one file is
    // given, for the normal mode and the off state, and QSize() names no particular size. The path
    // is read as Latin-1.
    ZorGuiSvgIconEngine* engine = newSvgIconEngine(icon);
    addIconFile(icon, engine, QString::fromLatin1(path), QSize(), QIcon::Normal, QIcon::Off);
    return icon;
}

void addCmdDlgComboItems(const QMetaObject& dialogClass, ZorComboBoxInt* box, CmdDlgComboItems items)
{
    // The list does not own its pairs: they last only as long as the caller's expression, so they
    // are used up here and not kept. QMetaObject::tr looks the text up under the name of the class
    // passed in, which is why the caller must pass the dialog's own meta-object.
    for (const auto& [value, text] : items) box->addValueItem(value, dialogClass.tr(text, nullptr));
}

ParUiValueQtProxy* CmdDlgBinder::proxy(const char16_t* name, CmdDlgKind kind,
                                      std::initializer_list<QWidget*> widgets) const
{
    // The dialog is the parent and so deletes the proxy; callers may drop the returned pointer.
    return new ParUiValueQtProxy(m_find.value(name, kind, widgets), m_dialog);
}

void CmdDlgBinder::check(const char16_t* name, QAbstractButton* button) const
{
    bindCheckButton(m_find.value(name, CmdDlgKind::Bool, {button}), m_dialog, button);
}

void CmdDlgBinder::toggle(const char16_t* name, ZorToolButton* button) const
{
    bindToolButtonToggle(m_find.value(name, CmdDlgKind::Bool, {button}), m_dialog, button);
}

void CmdDlgBinder::click(const char16_t* name, QAbstractButton* button) const
{
    // The parameter is a Bool as in toggle, but this binding works from the click, so any
    // QAbstractButton will do.
    bindClickToToggle(m_find.value(name, CmdDlgKind::Bool, {button}), m_dialog, button);
}

void CmdDlgBinder::spin(const char16_t* name, ZorDoubleSpinBox* box) const
{
    // Only for Double parameters. An integer spin box needs bindSpinBox with an Int proxy, as
    // bindCmdDlgApproximation does for "ApproxOrder".
    bindDoubleSpinBox(proxy(name, CmdDlgKind::Double, {box}), box);
}

ParUiValueQtProxy* CmdDlgBinder::combo(const char16_t* name, ZorComboBoxInt* box, CmdDlgComboItems items) const
{
    // The entries must exist before the binding, so that the parameter's current value can find
    // the entry it stands for.
    addCmdDlgComboItems(*m_dialog->metaObject(), box, items);
    return bindComboBoxInt(m_find.value(name, CmdDlgKind::Int, {box}), m_dialog, box);
}

void bindCmdDlgPages(CmdDlgParameterLookup& find, QWidget* dialog, ZorTabWidget* tabs, const char16_t* name)
{
    // The tabs are joined to the parameter by hand, with one connection for each direction;
    // qOverload<int> picks the integer versions of setValue and valueChanged.
    auto* page = new ParUiValueQtProxy(find.value(name, CmdDlgKind::Int, {tabs}), dialog);
    QObject::connect(tabs, &ZorTabWidget::valueChanged, page, qOverload<int>(&ParUiValueQtProxy::setValue));
    QObject::connect(page, qOverload<int>(&ParUiValueQtProxy::valueChanged), tabs, &ZorTabWidget::setValue);
    page->connectWidgetState(tabs);
    // Runs after the connections, so that a value sent out by this first update already reaches
    // the tabs.
    page->updateWidget();
}

void bindCmdDlgApproximation(CmdDlgParameterLookup& find, QWidget* dialog, ZorExtendContainer* group,
                             ZorComboBoxInt* order, ZorSpinBox* approxOrder, ZorComboBoxInt* parametrization,
                             CmdDlgComboItems parametrizationItems)
{
    // Supplies the usual order items and passes everything on; two lists in the call select the
    // longer overload, so this does not call itself. "Minimum" is -1 and stands last, after
    // "Maximum" with 3.
    bindCmdDlgApproximation(find, dialog, group, order, approxOrder, parametrization,
                            {{0, "Fix"}, {1, "Surface 1"}, {2, "Surface 2"}, {3, "Maximum"}, {-1, "Minimum"}},
                            parametrizationItems);
}

void bindCmdDlgApproximation(CmdDlgParameterLookup& find, QWidget* dialog, ZorExtendContainer* group,
                             ZorComboBoxInt* order, ZorSpinBox* approxOrder, ZorComboBoxInt* parametrization,
                             CmdDlgComboItems orderItems, CmdDlgComboItems parametrizationItems)
{
    using K = CmdDlgKind;
    const QMetaObject& dialogClass = *dialog->metaObject();
    bindExtendContainer(find.value(u"ApproximationTab", K::Bool, {group}), dialog, group);
    group->setExtendMode(ZorExtendContainer::FixedArrowMode);
    addCmdDlgComboItems(dialogClass, order, orderItems);
    bindComboBoxInt(find.value(u"OrderDefMode", K::Int, {order}), dialog, order);
    bindSpinBox(new ParUiValueQtProxy(find.value(u"ApproxOrder", K::Int, {approxOrder}), dialog), approxOrder);
    addCmdDlgComboItems(dialogClass, parametrization, parametrizationItems);
    bindComboBoxInt(find.value(u"Parametrisierung", K::Int, {parametrization}), dialog, parametrization);
}

void bindCmdDlgOvercrowning(CmdDlgParameterLookup& find, QWidget* dialog, ZorExtendContainer* group,
                            ZorDoubleSpinBox* length1, ZorDoubleSpinBox* length2, ZorToolButton* invert,
                            ZorToolButton* differentLength, ZorComboBoxInt* type)
{
    using K = CmdDlgKind;
    // Down while the lengths differ.
    differentLength->setInverted(true);
    bindExtendContainer(find.value(u"OvercrowningChecked", K::Bool, {group}), dialog, group);
    // The parameter says that the lengths are equal, the button that they differ, hence the
    // inversion set above: true shows the button up, and pressing it down stores false. The
    // inversion comes before the binding so that the first state shown is already right.
    bindToolButtonToggle(find.value(u"OvercrowningLengthEqual", K::Bool, {differentLength}), dialog,
                         differentLength);
    bindClickToToggle(find.value(u"OvercrowningInvert", K::Bool, {invert}), dialog, invert);
    bindDoubleSpinBox(new ParUiValueQtProxy(find.value(u"OvercrowningLength", K::Double, {length1}), dialog),
                      length1);
    bindDoubleSpinBox(new ParUiValueQtProxy(find.value(u"OvercrowningLength2", K::Double, {length2}), dialog),
                      length2);
    addCmdDlgComboItems(*dialog->metaObject(), type, {{0, "Height"}, {1, "Percent"}, {2, "Radius"}});
    bindComboBoxInt(find.value(u"OvercrowningType", K::Int, {type}), dialog, type);
}

void bindCmdDlgTolerances(CmdDlgParameterLookup& find, QWidget* dialog, ZorExtendContainer* group,
                          ZorDoubleSpinBox* point, ZorDoubleSpinBox* normal, ZorDoubleSpinBox* segment,
                          ZorResetButton* getTolerances, const char16_t* normalName)
{
    // Adds only the header's binding; the overload without a group does the rest, so both forms of
    // the tolerance block use the same parameters.
    bindExtendContainer(find.value(u"TolerancesTab", CmdDlgKind::Bool, {group}), dialog, group);
    bindCmdDlgTolerances(find, dialog, point, normal, segment, getTolerances, normalName);
}

void bindCmdDlgTolerances(CmdDlgParameterLookup& find, QWidget* dialog, ZorDoubleSpinBox* point,
                          ZorDoubleSpinBox* normal, ZorDoubleSpinBox* segment, ZorResetButton* getTolerances,
                          const char16_t* normalName)
{
    using K = CmdDlgKind;
    // The point tolerance is the parameter "ApproxTolerance"; only the normal tolerance's name can
    // be chosen by the caller.
    bindDoubleSpinBox(new ParUiValueQtProxy(find.value(u"ApproxTolerance", K::Double, {point}), dialog), point);
    bindDoubleSpinBox(new ParUiValueQtProxy(find.value(normalName, K::Double, {normal}), dialog), normal);
    bindDoubleSpinBox(new ParUiValueQtProxy(find.value(u"SegmentTolerance", K::Double, {segment}), dialog),
                      segment);
    bindClickToToggle(find.value(u"GetTolerances", K::Bool, {getTolerances}), dialog, getTolerances);
}

void bindCmdDlgFilletArc(const CmdDlgBinder& bind, ZorComboBoxInt* arcMode, ZorComboBoxInt* chordalType,
                         ZorCheckButton* chordalMode)
{
    bind.combo(u"ArcMode", arcMode, {{0, "Blend"}, {1, "Approx"}, {2, "Exact"}});
    bind.combo(u"ChordalType", chordalType,
               {{0, "Length"}, {1, "Radius"}, {2, "Radius Constant"}, {3, "Length Constant"}});
    bind.check(u"ChordalMode", chordalMode);
}

void bindCmdDlgFilletCoupling(const CmdDlgBinder& bind, ZorComboBoxInt* ripCollMode, ZorCheckButton* ripMode)
{
    // "Smart" is -1, between the surfaces and "Both G1".
    bind.combo(u"RipCollMode", ripCollMode,
               {{0, "Both G0"}, {1, "Surface 1"}, {2, "Surface 2"}, {-1, "Smart"}, {3, "Both G1"}});
    bind.check(u"RipMode", ripMode);
}

void bindCmdDlgFilletResults(const CmdDlgBinder& bind, ZorToleranceFrame* frame)
{
    for (const char16_t* name :
         {u"ResultDeviation", u"ResultNormalDeviation", u"ResultCurvatureDeviation", u"ResultMinimumRadius"}) {
        // The rows are added in the order of this list. Each label has to exist before its
        // parameter is looked up, because the lookup is given the label.
        ZorLabel* label = frame->addResult(name);
        bindValueLabel(bind.find().value(name, CmdDlgKind::Double, {label}), bind.dialog(), label);
    }
}

void CmdDlgMatchingOptions::bindMatchingOptions(const CmdDlgBinder& bind)
{
    using K = CmdDlgKind;
    // The widget pointers have no initial values of their own, so they must be set before this
    // function runs, either by the form that derives from the class or by takeMatchingOptions.
    QWidget* dialog = bind.dialog();
    const QMetaObject& dialogClass = *dialog->metaObject();
    bind.find().selection(u"MatchSurfaceSelInfo", selectionBoxMatchSurfaceSelInfo, dialog);
    bind.find().selection(u"MatchReferenceSelInfo", selectionBoxMatchReferenceSelInfo, dialog);
    bind.toggle(u"MatchToBasicSurface", checkButtonMatchUntrimmed);
    bind.check(u"MatchPartly", checkButtonMatchPartly);
    bindContinuityButtons(bind.proxy(u"MatchContinuity", K::Int, {continuityButtonsMatch}), continuityButtonsMatch);
    bind.spin(u"MatchPlaneMatchingAngle", spinBoxMatchPlaneMatchingAngle);
    bind.check(u"MatchEdges", checkButtonMatchEdges);
    bind.check(u"MatchExact", checkButtonMatchExact);
    bind.toggle(u"MatchExactAlignment", toolButtonMatchExactAlignment);
    bind.check(u"MatchBlendOption", checkButtonMatchBlendOption);
    bind.check(u"MatchPlaneMatching", checkButtonMatchPlaneMatching);
    bind.toggle(u"MatchCombDisplay", toolButtonMatchCombDisplay);
    bind.toggle(u"DynamicMatching", toolButtonMatchDynamic);
    bind.check(u"MatchInside", checkButtonMatchInside);
    // Only the first action has an icon, read as it stands, not recoloured;
    // the others keep the one shown.
    switchButtonInsideTrim->addSwitchAction(QIcon(QStringLiteral(":/icons/commands/Trim.svg")),
                                            dialogClass.tr("Trim Off", nullptr), 0);
    switchButtonInsideTrim->addSwitchAction(QIcon(), dialogClass.tr("Trim", nullptr), 1);
    switchButtonInsideTrim->addSwitchAction(QIcon(), dialogClass.tr("Face", nullptr), 2);
    // Bound once the three actions are in place, so that a starting value of 2, for example, finds
    // "Face".
    bindSwitchButton(bind.proxy(u"MatchInsideTrim", K::Int, {switchButtonInsideTrim}), switchButtonInsideTrim);
    // This parameter has no "Match" prefix, unlike the others bound here, though it belongs to the
    // inside matching.
    bind.find().direction(u"Direction", selectionBoxInside, dialog, true);
    // The item orders are not the value orders.
    bind.combo(u"MatchExactLength", comboBoxMatchExactLength,
               {{4, "Edge 1"}, {5, "Edge 2"}, {1, "Mean"}, {0, "(Both)"}, {6, "(All)"}});
    // Here the value is one above the G number, G0 being 1 and G3 being 4, because 0 means "All".
    bind.combo(u"MatchBlendOptionFix", comboBoxMatchBlendOptionFix,
               {{1, "G0"}, {2, "G1"}, {3, "G2"}, {4, "G3"}, {0, "All"}});
}

}  // namespace ZorUiQt

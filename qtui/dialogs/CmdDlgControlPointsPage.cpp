/*
 * Ties the widgets that both control points dialogs share to their parameters by name. Each dialog
 * first fills the two widget sets from its own form, then passes its binder to the two methods
 * here. Simple widgets take one binder call each, while buttons that form a choice share one
 * proxy, so a single parameter value decides which of them is down. Nothing is kept here beyond
 * the widget pointers; the values live in the parameters.
 */
#include "qtui/dialogs/CmdDlgControlPointsPage.h"

#include <QBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

using namespace ZorUiQt;

// Needs takeControlPointsPage to have run on this object, since the widget pointers have no
// initial value. The selection boxes and the region button are in the set too, but each dialog
// binds those itself, next to the coordinate systems and the laws.
void CmdDlgControlPointsPage::bindControlPointsPage(const CmdDlgBinder& bind)
{
    bind.combo(u"MeshTranslationMode", comboBoxMeshTranslationMode, {{0, "Dynamic"}, {1, "Discrete"}, {2, "Delta"}});
    bind.spin(u"MeshStaticVal", doubleSpinBoxMeshStaticVal);
    bind.spin(u"MeshAttenuationVal", doubleSpinBoxMeshAttenuationVal);
    bind.click(u"StaticInvert", toolButtonStaticInvert);
    bind.check(u"MeshAttenuation", checkButtonMeshAttenuation);
    bind.check(u"MeshSymmetry", checkButtonMeshSymmetry);
    bind.toggle(u"MeshAlignOptionIntersect", toolButtonMeshAlignOptionIntersect);
    bind.check(u"CtrlPtMeshGlobal", checkButtonCtrlPtMeshGlobal);
    bind.click(u"Mirror", toolButtonMirror);
    // Each entry pairs a parameter value with its text, and the values may have gaps: "Implicit"
    // is the fourth row but stands for 5, not 3.
    bind.combo(u"MeshSymmetryPlaneXYZ", comboBoxMeshSymmetryPlaneXYZ,
               {{0, "X=0"}, {1, "Y=0"}, {2, "Z=0"}, {5, "Implicit"}});
    // The list order is not the value order.
    bind.combo(u"MeshAlignMode", comboBoxMeshAlignMode,
               {{0, "Normal"}, {1, "Meshline"}, {3, "3 Points"}, {2, "All Points"}, {4, "Isoline"}, {12, "View"},
                {11, "Model"}, {6, "Line"}, {14, "Curve"}, {13, "Smooth"}});

    // The three ways to create: one value, 0 when none is down. A button
    // gets its value before it is bound, so the first push checks the right
    // one.
    toolButtonCurveByCtrlPoints->setToggleValues(5, 0);
    toolButtonCurveByPoints->setToggleValues(4, 0);
    toolButtonCreate4PtPatch->setToggleValues(3, 0);
    // All three buttons hang on this one parameter, despite its name: at 4 toolButtonCurveByPoints
    // is down and the other two are up, and unchecking it gives 0.
    ParUiValueQtProxy* create = bind.proxy(u"Create4PtPatch", CmdDlgKind::Int,
                                           {toolButtonCurveByCtrlPoints, toolButtonCurveByPoints, toolButtonCreate4PtPatch});
    for (ZorToolButton* button : {toolButtonCurveByCtrlPoints, toolButtonCurveByPoints, toolButtonCreate4PtPatch})
        bindToolButtonValue(create, button);
}

// Needs takeControlPointsOptions first, for the same reason as the page. The set also carries
// toolButtonSplitToggle2, which is left alone here because it belongs to the "SplitToggle" value
// of the first page.
void CmdDlgControlPointsOptions::bindControlPointsOptions(const CmdDlgBinder& bind)
{
    using K = CmdDlgKind;
    bind.check(u"MeshOrderVisible", checkButtonMeshOrderVisible);
    bind.check(u"ExtrapolVisible", checkButtonExtrapolVisible);
    bind.check(u"PreHighlight", checkButtonPreHighlight);
    // While on, the command asks before a cancel throws work away.
    bind.check(u"LocSecurityCheck", checkButtonLocSecurityCheck);
    bind.check(u"EdgeModeling", checkButtonEdgeModeling);
    bind.check(u"NurbsBezierModelling", checkButtonNurbsBezierModelling);
    bind.check(u"RunMorphing", checkButtonRunMorphing);
    bind.spin(u"OvercrowningValue", spinBoxOvercrownValue);
    bind.combo(u"OvercrowningType", comboBoxOvercrownType, {{0, "Height"}, {1, "Percent"}, {2, "Radius"}});
    bindContinuityButtons(bind.proxy(u"MeshEdgeCondition", K::Int, {continuityButtonsMeshEdgeCondition}),
                          continuityButtonsMeshEdgeCondition);
    bind.combo(u"ExtrapolMode", comboBoxExtrapolMode, {{0, "Approx"}, {1, "Exact"}});

    // Smoothing, untrimming and conversion: one value, 0 when none is down.
    const std::pair<ZorToolButton*, int> tools[] = {{toolButtonDisplaySmoothToolsPtSmooth, 1},
                                                    {toolButtonDisplaySmoothToolsPtUntrim, 2},
                                                    {toolButtonDisplaySmoothToolsPtConvert, 3}};
    // The values are set before the binding loop below, so the first push already finds them: a
    // stored 2 puts the untrim button down.
    for (const auto& [button, value] : tools) button->setToggleValues(value, 0);
    ParUiValueQtProxy* smooth = bind.proxy(u"DisplaySmoothTools", K::Int,
                                           {toolButtonDisplaySmoothToolsPtSmooth, toolButtonDisplaySmoothToolsPtUntrim,
                                            toolButtonDisplaySmoothToolsPtConvert});
    for (const auto& tool : tools) bindToolButtonValue(smooth, tool.first);
}

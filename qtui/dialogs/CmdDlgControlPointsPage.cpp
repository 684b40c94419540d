#include "qtui/dialogs/CmdDlgControlPointsPage.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QBoxLayout>
#include <QGridLayout>
#include <QSpacerItem>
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

void CmdDlgControlPointsPage::setupControlPointsPage(ZorTabWidget* tabWidget, const CmdDlgIconSource& icon,
                                                     const char* selectRegionIcon, int spacerWidth)
{
    tabControlPoints = cmdDlgNamed(new QWidget(), "tabControlPoints");
    tabWidget->addTab(tabControlPoints, QString());
    QWidget* p = tabControlPoints;
    gridLayout = cmdDlgNamed(new QGridLayout(p), "gridLayout");
    const auto put = [this](QWidget* widget, int row, int column, int columns = 1) {
        gridLayout->addWidget(widget, row, column, 1, columns);
    };
    const auto tool = [p, &icon, &put](const char* name, const char* path, int row, int column) {
        auto* button = cmdDlgNamed(new ZorToolButton(p), name);
        button->setIcon(icon(path));
        put(button, row, column);
        return button;
    };
    // Any other widget of the page, named and placed.
    const auto widget = [&put](auto* made, const char* name, int row, int column, int columns = 1) {
        put(cmdDlgNamed(made, name), row, column, columns);
        return made;
    };
    selectionBoxSelectedDatums = cmdDlgNamed(new ZorSelectionBox(p), "selectionBoxSelectedDatums");
    cmdDlgPolicy(selectionBoxSelectedDatums, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
    selectionBoxSelectedDatums->setMinVisibleItems(4);
    put(selectionBoxSelectedDatums, 0, 0, 6);

    toolButtonMeshModeAlong = tool("toolButtonMeshModeAlong", ":/icons/dialogs/buttons_mesh_law_constant.svg", 1, 0);
    comboBoxMeshModeAlong = widget(new ZorComboBoxInt(p), "comboBoxMeshModeAlong", 1, 1);
    toolButtonModelCoord = tool("toolButtonModelCoord", ":/icons/dialogs/buttons-model_direct.svg", 1, 2);
    toolButtonModelX = tool("toolButtonModelX", ":/icons/dialogs/buttons_x.svg", 1, 3);
    toolButtonModelY = tool("toolButtonModelY", ":/icons/dialogs/buttons_y.svg", 1, 4);
    toolButtonModelZ = tool("toolButtonModelZ", ":/icons/dialogs/buttons_z.svg", 1, 5);

    toolButtonMeshModeAcross = tool("toolButtonMeshModeAcross", ":/icons/dialogs/buttons_cross_law_linear.svg", 3, 0);
    comboBoxMeshModeAcross = widget(new ZorComboBoxInt(p), "comboBoxMeshModeAcross", 3, 1);
    toolButtonTangentialCoordinates =
        tool("toolButtonTangentialCoordinates", ":/icons/dialogs/button_tangent_direction.svg", 3, 2);
    toolButtonNormalCoordinates =
        tool("toolButtonNormalCoordinates", ":/icons/dialogs/buttons_normal_direction.svg", 3, 3);
    toolButtonOffsetCoordinates =
        tool("toolButtonOffsetCoordinates", ":/icons/dialogs/buttons_offset_direction.svg", 3, 4);
    toolButtonMeshCoordinates = tool("toolButtonMeshCoordinates", ":/icons/dialogs/buttons_mesh_direction.svg", 3, 5);

    toolButtonSelectRegion = tool("toolButtonSelectRegion", selectRegionIcon, 4, 0);
    horizontalSpacer = new QSpacerItem(spacerWidth, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridLayout->addItem(horizontalSpacer, 4, 1, 1, 1);
    toolButtonViewCoordinates = tool("toolButtonViewCoordinates", ":/icons/dialogs/button_view_direction.svg", 4, 2);
    toolButtonTangentLines =
        tool("toolButtonTangentLines", ":/icons/dialogs/button_tangent_lines_direction.svg", 4, 3);
    toolButtonTangentPlanes = tool("toolButtonTangentPlanes", ":/icons/dialogs/buttons_plane.svg", 4, 4);
    toolButtonMeshRotation = tool("toolButtonMeshRotation", ":/icons/dialogs/buttons_compass_rotation.svg", 4, 5);

    comboBoxMeshTranslationMode = widget(new ZorComboBoxInt(p), "comboBoxMeshTranslationMode", 5, 0, 2);
    doubleSpinBoxMeshStaticVal = widget(new ZorDoubleSpinBox(p), "doubleSpinBoxMeshStaticVal", 5, 2, 3);
    toolButtonStaticInvert = tool("toolButtonStaticInvert", ":/icons/icons/Zor-Buttons-Invert.svg", 5, 5);

    checkButtonMeshAttenuation = widget(new ZorCheckButton(p), "checkButtonMeshAttenuation", 7, 0, 2);
    doubleSpinBoxMeshAttenuationVal = widget(new ZorDoubleSpinBox(p), "doubleSpinBoxMeshAttenuationVal", 7, 2, 3);

    checkButtonMeshSymmetry = widget(new ZorCheckButton(p), "checkButtonMeshSymmetry", 8, 0, 2);
    comboBoxMeshSymmetryPlaneXYZ = widget(new ZorComboBoxInt(p), "comboBoxMeshSymmetryPlaneXYZ", 8, 2, 3);
    toolButtonMirror = tool("toolButtonMirror", ":/icons/commands/Symmetry.svg", 8, 5);
    selectionBoxSymmetryPlane = widget(new ZorSelectionBox(p), "selectionBoxSymmetryPlane", 9, 2, 3);

    label = widget(new ZorLabel(p), "label", 10, 0, 2);
    comboBoxMeshAlignMode = widget(new ZorComboBoxInt(p), "comboBoxMeshAlignMode", 10, 2, 3);
    toolButtonMeshAlignOptionIntersect =
        tool("toolButtonMeshAlignOptionIntersect", ":/icons/dialogs/buttons_align_intersect.svg", 10, 5);

    checkButtonCtrlPtMeshGlobal = widget(new ZorCheckButton(p), "checkButtonCtrlPtMeshGlobal", 11, 0, 2);
    toolButtonCurveByPoints = tool("toolButtonCurveByPoints", ":/icons/commands/CrvCreation.svg", 11, 2);
    toolButtonCurveByCtrlPoints =
        tool("toolButtonCurveByCtrlPoints", ":/icons/commands/CrvControlPointModeling.svg", 11, 3);
    toolButtonCreate4PtPatch = tool("toolButtonCreate4PtPatch", ":/icons/commands/Fill.svg", 11, 4);
    toolButtonSplitToggle = tool("toolButtonSplitToggle", ":/icons/commands/Trim.svg", 11, 5);
}

void CmdDlgControlPointsPage::retranslateControlPointsPage(ZorTabWidget* tabWidget, const char* context)
{
    const auto tr = [context](const char* text) { return QCoreApplication::translate(context, text); };
    selectionBoxSelectedDatums->setToolTip(QString());
    toolButtonMeshModeAlong->setToolTip(tr("Along Constant"));
    comboBoxMeshModeAlong->setToolTip(tr("Law Along"));
    toolButtonModelCoord->setToolTip(tr("Model (Alt-C)"));
    toolButtonModelX->setToolTip(tr("Model X (Alt-X)"));
    toolButtonModelY->setToolTip(tr("Model Y (Alt-Y)"));
    toolButtonModelZ->setToolTip(tr("Model Z (Alt-Z)"));
    toolButtonMeshModeAcross->setToolTip(tr("Across Linear"));
    comboBoxMeshModeAcross->setToolTip(tr("Law Across (Shift temporary switches to Linear)"));
    toolButtonTangentialCoordinates->setToolTip(tr("Tangent (Alt-T)"));
    toolButtonNormalCoordinates->setToolTip(tr("Normal (Alt-N)"));
    toolButtonOffsetCoordinates->setToolTip(tr("Offset (Alt-O)"));
    toolButtonMeshCoordinates->setToolTip(tr("Mesh (Alt-M)"));
    toolButtonSelectRegion->setToolTip(tr("Select control points by region"));
    toolButtonViewCoordinates->setToolTip(tr("View (Alt-V)"));
    toolButtonTangentLines->setToolTip(tr("Tangent Lines of Edges (Alt-L)"));
    toolButtonTangentPlanes->setToolTip(tr("Tangent Planes (Alt-P)"));
    toolButtonMeshRotation->setToolTip(tr("Rotation (Alt-R)"));
    toolButtonStaticInvert->setToolTip(tr("Invert"));
    checkButtonMeshAttenuation->setText(tr("Warp"));
    checkButtonMeshSymmetry->setText(tr("Symmetric"));
    toolButtonMirror->setToolTip(tr("Mirror"));
    label->setText(tr("Align"));
    toolButtonMeshAlignOptionIntersect->setToolTip(tr("Allignment at intersection points"));
    checkButtonCtrlPtMeshGlobal->setText(tr("Global"));
    toolButtonCurveByPoints->setToolTip(tr("Curve by points"));
    toolButtonCurveByCtrlPoints->setToolTip(tr("Curve by control points"));
    toolButtonCreate4PtPatch->setToolTip(tr("Freeform by 2, 3 or 4 points"));
    toolButtonSplitToggle->setToolTip(tr("Split"));
    tabWidget->setTabText(tabWidget->indexOf(tabControlPoints), tr("Control Points"));
}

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
    ParUiValueQtProxy* create = bind.proxy(u"Create4PtPatch", CmdDlgKind::Int,
                                           {toolButtonCurveByCtrlPoints, toolButtonCurveByPoints, toolButtonCreate4PtPatch});
    for (ZorToolButton* button : {toolButtonCurveByCtrlPoints, toolButtonCurveByPoints, toolButtonCreate4PtPatch})
        bindToolButtonValue(create, button);
}

void CmdDlgControlPointsOptions::setupDisplayOptions(QWidget* group, QGridLayout* grid)
{
    checkButtonMeshOrderVisible = cmdDlgNamed(new ZorCheckButton(group), "checkButtonMeshOrderVisible");
    grid->addWidget(checkButtonMeshOrderVisible, 0, 0, 1, 1);
    checkButtonExtrapolVisible = cmdDlgNamed(new ZorCheckButton(group), "checkButtonExtrapolVisible");
    grid->addWidget(checkButtonExtrapolVisible, 1, 0, 1, 1);
    comboBoxExtrapolMode = cmdDlgNamed(new ZorComboBoxInt(group), "comboBoxExtrapolMode");
    grid->addWidget(comboBoxExtrapolMode, 1, 1, 1, 1);
    checkButtonPreHighlight = cmdDlgNamed(new ZorCheckButton(group), "checkButtonPreHighlight");
    grid->addWidget(checkButtonPreHighlight, 2, 0, 1, 1);
    checkButtonLocSecurityCheck = cmdDlgNamed(new ZorCheckButton(group), "checkButtonLocSecurityCheck");
    grid->addWidget(checkButtonLocSecurityCheck, 3, 0, 1, 1);
}

void CmdDlgControlPointsOptions::setupControlPointsOptions(QWidget* group, QFormLayout* form,
                                                           QHBoxLayout* overcrownRow)
{
    checkButtonEdgeModeling = cmdDlgNamed(new ZorCheckButton(group), "checkButtonEdgeModeling");
    form->setWidget(0, QFormLayout::SpanningRole, checkButtonEdgeModeling);
    checkButtonNurbsBezierModelling = cmdDlgNamed(new ZorCheckButton(group), "checkButtonNurbsBezierModelling");
    form->setWidget(1, QFormLayout::SpanningRole, checkButtonNurbsBezierModelling);
    checkButtonRunMorphing = cmdDlgNamed(new ZorCheckButton(group), "checkButtonRunMorphing");
    form->setWidget(2, QFormLayout::SpanningRole, checkButtonRunMorphing);
    label_6 = cmdDlgNamed(new ZorLabel(group), "label_6");
    form->setWidget(4, QFormLayout::LabelRole, label_6);
    continuityButtonsMeshEdgeCondition =
        cmdDlgNamed(new ZorContinuityButtons(group), "continuityButtonsMeshEdgeCondition");
    form->setWidget(4, QFormLayout::FieldRole, continuityButtonsMeshEdgeCondition);
    label_4 = cmdDlgNamed(new ZorLabel(group), "label_4");
    form->setWidget(5, QFormLayout::LabelRole, label_4);
    spinBoxOvercrownValue = cmdDlgNamed(new ZorDoubleSpinBox(group), "spinBoxOvercrownValue");
    overcrownRow->addWidget(spinBoxOvercrownValue);
    comboBoxOvercrownType = cmdDlgNamed(new ZorComboBoxInt(group), "comboBoxOvercrownType");
    overcrownRow->addWidget(comboBoxOvercrownType);
    form->setLayout(5, QFormLayout::FieldRole, overcrownRow);
}

void CmdDlgControlPointsOptions::setupModifyButtons(QWidget* group, QBoxLayout* row, const CmdDlgIconSource& icon)
{
    const auto modify = [group, row, &icon](const char* name, const char* path) {
        auto* button = cmdDlgNamed(new ZorToolButton(group), name);
        button->setIcon(icon(path));
        row->addWidget(button);
        return button;
    };
    toolButtonDisplaySmoothToolsPtSmooth =
        modify("toolButtonDisplaySmoothToolsPtSmooth", ":/icons/commands/Smoothing.svg");
    toolButtonDisplaySmoothToolsPtUntrim = modify("toolButtonDisplaySmoothToolsPtUntrim", ":/icons/commands/Untrim.svg");
    toolButtonDisplaySmoothToolsPtConvert =
        modify("toolButtonDisplaySmoothToolsPtConvert", ":/icons/dialogs/buttons_convert_cmd.svg");
    toolButtonSplitToggle2 = modify("toolButtonSplitToggle2", ":/icons/commands/Trim.svg");
}

void CmdDlgControlPointsOptions::retranslateControlPointsOptions(const char* context)
{
    const auto tr = [context](const char* text) { return QCoreApplication::translate(context, text); };
    checkButtonMeshOrderVisible->setText(tr("Orders"));
    checkButtonExtrapolVisible->setText(tr("Extrapolation"));
    checkButtonPreHighlight->setText(tr("Preselection"));
    checkButtonLocSecurityCheck->setText(tr("Check Cancel"));
    checkButtonEdgeModeling->setText(tr("Edges"));
    checkButtonNurbsBezierModelling->setText(tr("Simple"));
    checkButtonRunMorphing->setText(tr("Morphing"));
    label_6->setText(tr("Edges"));
    continuityButtonsMeshEdgeCondition->setToolTipG1(tr("Tangents are kept while modelling edge control points"));
    continuityButtonsMeshEdgeCondition->setToolTipG2(tr("Curvatures are kept while modeling edge control points"));
    label_4->setText(tr("Overcrown"));
    spinBoxOvercrownValue->setToolTip(QString());
    comboBoxOvercrownType->setToolTip(QString());
    toolButtonDisplaySmoothToolsPtSmooth->setToolTip(tr("Smooth"));
    toolButtonDisplaySmoothToolsPtUntrim->setToolTip(tr("Untrim"));
    toolButtonDisplaySmoothToolsPtConvert->setToolTip(tr("Convert"));
    toolButtonSplitToggle2->setToolTip(tr("Trim"));
}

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
    for (const auto& [button, value] : tools) button->setToggleValues(value, 0);
    ParUiValueQtProxy* smooth = bind.proxy(u"DisplaySmoothTools", K::Int,
                                           {toolButtonDisplaySmoothToolsPtSmooth, toolButtonDisplaySmoothToolsPtUntrim,
                                            toolButtonDisplaySmoothToolsPtConvert});
    for (const auto& tool : tools) bindToolButtonValue(smooth, tool.first);
}

#include "qtui/dialogs/CmdDlgFillet.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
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

ZOR_REGISTER_UI_DIALOG("CmdDlgFillet", CmdDlgFillet);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgFilletForm {
public:
    QVBoxLayout* verticalLayout;
    ZorTabWidget* tabWidget;
    // Page "Fillet".
    QWidget* tab;
    QFormLayout* formLayout;
    ZorLabel* label;
    QWidget* widget;
    QHBoxLayout* horizontalLayout;
    ZorSelectionBox* selectionSurface1;
    QToolButton* buttonTrimOption1;
    ZorLabel* label_6;
    QWidget* widget_2;
    QHBoxLayout* horizontalLayout_4;
    ZorSelectionBox* selectionSurface2;
    QToolButton* buttonTrimOption2;
    ZorLabel* label_3;
    QHBoxLayout* horizontalLayout_2;
    ZorContinuityButtons* continuityButtons1;
    ZorComboBoxInt* comboBoxArcMode;
    ZorLabel* labelRadiusText2;
    ZorDoubleSpinBox* doubleSpinBoxLength1;
    ZorCheckButton* checkButtonChordalMode;
    ZorComboBoxInt* comboBoxChordalType;
    ZorCheckButton* checkButtonFormfactor;
    ZorDoubleSpinBox* doubleSpinBoxFormfactor;
    ZorCheckButton* checkButtonGeometricTrim1;
    QHBoxLayout* horizontalLayout_10;
    ZorComboBoxInt* comboBoxBoundaryMode1;
    ZorSelectionBox* selectionBoxBegBoundary;
    ZorCheckButton* checkButtonGeometricTrim2;
    QHBoxLayout* horizontalLayout_9;
    ZorComboBoxInt* comboBoxBoundaryMode2;
    ZorSelectionBox* selectionBoxEndBoundary;
    ZorToleranceFrame* resultFrame;
    // Page "Options".
    QWidget* tab_3;
    QFormLayout* formLayout_2;
    ZorLabel* label_2;
    QHBoxLayout* horizontalLayout_3;
    ZorSelectionBox* selectionCurve1;
    ZorToolButton* toolButtonCreateFilletCurve1;
    ZorLabel* label_5;
    QHBoxLayout* horizontalLayout_5;
    ZorSelectionBox* selectionCurve2;
    ZorToolButton* toolButtonCreateFilletCurve2;
    ZorLabel* label_4;
    ZorSelectionBox* selectionAdapter;
    ZorExtendContainer* groupBoxContinuity2;
    QHBoxLayout* horizontalLayout_11;
    QSpacerItem* horizontalSpacer;
    ZorContinuityButtons* continuityButtons2;
    ZorLabel* label_19;
    ZorSelectionBox* selectionSpineCurve;
    ZorCheckButton* checkButtonVariable;
    QHBoxLayout* horizontalLayout_12;
    ZorDoubleSpinBox* doubleSpinBoxLength2;
    ZorComboBoxInt* comboBoxLawType;
    ZorLabel* labelRadiusText2_2;
    ZorDoubleSpinBox* doubleSpinBoxChordalRadius;
    ZorCheckButton* checkButtonRipModeCouple;
    ZorComboBoxInt* comboBoxRipCollMode;
    ZorCheckButton* checkButtonArcOrientationMode;
    ZorComboBoxInt* comboBoxOrthogonalMode;
    ZorCheckButton* checkButtonInvertOrient1;
    ZorCheckButton* checkButtonInvertOrient2;
    ZorCheckButton* checkButton_disasemble;
    ZorLabel* labelSurface3;
    ZorSelectionBox* selectionSurface3;
    // Page "Advanced".
    QWidget* tab_2;
    QVBoxLayout* verticalLayout_2;
    ZorExtendContainer* groupBoxTolerances;
    QFormLayout* layoutTolerances;
    ZorLabel* label_13;
    ZorDoubleSpinBox* spinBoxPointTolerance;
    ZorLabel* label_14;
    ZorDoubleSpinBox* spinBoxNormalTolerance;
    ZorLabel* label_16;
    ZorDoubleSpinBox* spinBoxSegmentTolerance;
    ZorResetButton* pushButtonGetTolerances;
    ZorExtendContainer* groupBoxApproximation;
    QGridLayout* gridLayoutApproximation;
    ZorLabel* label_10;
    ZorComboBoxInt* comboBoxOrder_2;
    ZorSpinBox* spinBoxOrder_2;
    ZorLabel* label_17;
    ZorComboBoxInt* comboBoxParametrization_2;
    ZorCheckButton* checkButtonSmartApproximation;
    ZorExtendContainer* groupBoxOvercrowning;
    QFormLayout* layoutOvercorwning;
    ZorLabel* label_11;
    QHBoxLayout* horizontalLayout_6;
    ZorDoubleSpinBox* spinBoxOvercrowningLength1;
    ZorToolButton* buttonOvercrowningSwtichLength;
    ZorLabel* label_12;
    QHBoxLayout* horizontalLayout_7;
    ZorDoubleSpinBox* spinBoxOvercrowningLength2;
    ZorToolButton* buttonOvercrowningDifferentLength;
    ZorLabel* label_15;
    QHBoxLayout* horizontalLayout_8;
    ZorComboBoxInt* comboBoxOvercrowningType;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgFillet"));
        form->resize(295, 397);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        tabWidget = cmdDlgNamed(new ZorTabWidget(form), "tabWidget");

        // Each page goes into the tab widget before its widgets are made, so
        // that they are born under their final parent: moving a filled page
        // in restyles every widget on it under the application style sheet.
        // ---- "Fillet"
        tab = cmdDlgNamed(new QWidget(), "tab");
        tabWidget->addTab(tab, QString());
        formLayout = cmdDlgNamed(new QFormLayout(tab), "formLayout");
        label = cmdDlgNamed(new ZorLabel(tab), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        widget = cmdDlgNamed(new QWidget(tab), "widget");
        cmdDlgPolicy(widget, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(widget), "horizontalLayout");
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        selectionSurface1 = cmdDlgNamed(new ZorSelectionBox(widget), "selectionSurface1");
        cmdDlgPolicy(selectionSurface1, QSizePolicy::Preferred, QSizePolicy::Preferred);
        horizontalLayout->addWidget(selectionSurface1);
        buttonTrimOption1 = cmdDlgNamed(new QToolButton(widget), "buttonTrimOption1");
        buttonTrimOption1->setIcon(cmdDlgFormIcon(":/icons/commands/Trim.svg"));
        horizontalLayout->addWidget(buttonTrimOption1);
        formLayout->setWidget(0, QFormLayout::FieldRole, widget);

        label_6 = cmdDlgNamed(new ZorLabel(tab), "label_6");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_6);
        widget_2 = cmdDlgNamed(new QWidget(tab), "widget_2");
        cmdDlgPolicy(widget_2, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        horizontalLayout_4 = cmdDlgNamed(new QHBoxLayout(widget_2), "horizontalLayout_4");
        horizontalLayout_4->setContentsMargins(0, 0, 0, 0);
        selectionSurface2 = cmdDlgNamed(new ZorSelectionBox(widget_2), "selectionSurface2");
        cmdDlgPolicy(selectionSurface2, QSizePolicy::Preferred, QSizePolicy::Preferred);
        horizontalLayout_4->addWidget(selectionSurface2);
        buttonTrimOption2 = cmdDlgNamed(new QToolButton(widget_2), "buttonTrimOption2");
        buttonTrimOption2->setIcon(cmdDlgFormIcon(":/icons/commands/Trim.svg"));
        horizontalLayout_4->addWidget(buttonTrimOption2);
        formLayout->setWidget(1, QFormLayout::FieldRole, widget_2);

        label_3 = cmdDlgNamed(new ZorLabel(tab), "label_3");
        formLayout->setWidget(2, QFormLayout::LabelRole, label_3);
        horizontalLayout_2 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_2");
        continuityButtons1 = cmdDlgNamed(new ZorContinuityButtons(tab), "continuityButtons1");
        horizontalLayout_2->addWidget(continuityButtons1);
        comboBoxArcMode = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxArcMode");
        cmdDlgPolicy(comboBoxArcMode, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        horizontalLayout_2->addWidget(comboBoxArcMode);
        formLayout->setLayout(2, QFormLayout::FieldRole, horizontalLayout_2);

        labelRadiusText2 = cmdDlgNamed(new ZorLabel(tab), "labelRadiusText2");
        formLayout->setWidget(3, QFormLayout::LabelRole, labelRadiusText2);
        doubleSpinBoxLength1 = cmdDlgNamed(new ZorDoubleSpinBox(tab), "doubleSpinBoxLength1");
        formLayout->setWidget(3, QFormLayout::FieldRole, doubleSpinBoxLength1);

        checkButtonChordalMode = cmdDlgNamed(new ZorCheckButton(tab), "checkButtonChordalMode");
        cmdDlgPolicy(checkButtonChordalMode, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(4, QFormLayout::LabelRole, checkButtonChordalMode);
        comboBoxChordalType = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxChordalType");
        cmdDlgPolicy(comboBoxChordalType, QSizePolicy::Preferred, QSizePolicy::Fixed, 1);
        formLayout->setWidget(4, QFormLayout::FieldRole, comboBoxChordalType);

        checkButtonFormfactor = cmdDlgNamed(new ZorCheckButton(tab), "checkButtonFormfactor");
        cmdDlgPolicy(checkButtonFormfactor, QSizePolicy::Minimum, QSizePolicy::Expanding);
        checkButtonFormfactor->setTristate(false);
        formLayout->setWidget(5, QFormLayout::LabelRole, checkButtonFormfactor);
        doubleSpinBoxFormfactor = cmdDlgNamed(new ZorDoubleSpinBox(tab), "doubleSpinBoxFormfactor");
        cmdDlgPolicy(doubleSpinBoxFormfactor, QSizePolicy::Minimum, QSizePolicy::Fixed, 1);
        doubleSpinBoxFormfactor->setDecimals(4);
        formLayout->setWidget(5, QFormLayout::FieldRole, doubleSpinBoxFormfactor);

        checkButtonGeometricTrim1 = cmdDlgNamed(new ZorCheckButton(tab), "checkButtonGeometricTrim1");
        cmdDlgPolicy(checkButtonGeometricTrim1, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(6, QFormLayout::LabelRole, checkButtonGeometricTrim1);
        horizontalLayout_10 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_10");
        comboBoxBoundaryMode1 = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxBoundaryMode1");
        cmdDlgPolicy(comboBoxBoundaryMode1, QSizePolicy::Preferred, QSizePolicy::Fixed);
        horizontalLayout_10->addWidget(comboBoxBoundaryMode1);
        selectionBoxBegBoundary = cmdDlgNamed(new ZorSelectionBox(tab), "selectionBoxBegBoundary");
        cmdDlgPolicy(selectionBoxBegBoundary, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
        horizontalLayout_10->addWidget(selectionBoxBegBoundary);
        formLayout->setLayout(6, QFormLayout::FieldRole, horizontalLayout_10);

        checkButtonGeometricTrim2 = cmdDlgNamed(new ZorCheckButton(tab), "checkButtonGeometricTrim2");
        cmdDlgPolicy(checkButtonGeometricTrim2, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(7, QFormLayout::LabelRole, checkButtonGeometricTrim2);
        horizontalLayout_9 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_9");
        comboBoxBoundaryMode2 = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxBoundaryMode2");
        cmdDlgPolicy(comboBoxBoundaryMode2, QSizePolicy::Preferred, QSizePolicy::Fixed);
        horizontalLayout_9->addWidget(comboBoxBoundaryMode2);
        selectionBoxEndBoundary = cmdDlgNamed(new ZorSelectionBox(tab), "selectionBoxEndBoundary");
        cmdDlgPolicy(selectionBoxEndBoundary, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
        horizontalLayout_9->addWidget(selectionBoxEndBoundary);
        formLayout->setLayout(7, QFormLayout::FieldRole, horizontalLayout_9);

        resultFrame = cmdDlgNamed(new ZorToleranceFrame(tab), "resultFrame");
        formLayout->setWidget(8, QFormLayout::SpanningRole, resultFrame);

        // ---- "Options"
        tab_3 = cmdDlgNamed(new QWidget(), "tab_3");
        tabWidget->addTab(tab_3, QString());
        formLayout_2 = cmdDlgNamed(new QFormLayout(tab_3), "formLayout_2");
        label_2 = cmdDlgNamed(new ZorLabel(tab_3), "label_2");
        formLayout_2->setWidget(0, QFormLayout::LabelRole, label_2);
        horizontalLayout_3 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_3");
        selectionCurve1 = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionCurve1");
        cmdDlgPolicy(selectionCurve1, QSizePolicy::Preferred, QSizePolicy::Preferred);
        horizontalLayout_3->addWidget(selectionCurve1);
        toolButtonCreateFilletCurve1 = cmdDlgNamed(new ZorToolButton(tab_3), "toolButtonCreateFilletCurve1");
        toolButtonCreateFilletCurve1->setIcon(cmdDlgFormIcon(":/icons/commands/CurveCreation.svg"));
        horizontalLayout_3->addWidget(toolButtonCreateFilletCurve1);
        formLayout_2->setLayout(0, QFormLayout::FieldRole, horizontalLayout_3);

        label_5 = cmdDlgNamed(new ZorLabel(tab_3), "label_5");
        formLayout_2->setWidget(1, QFormLayout::LabelRole, label_5);
        horizontalLayout_5 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_5");
        selectionCurve2 = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionCurve2");
        horizontalLayout_5->addWidget(selectionCurve2);
        toolButtonCreateFilletCurve2 = cmdDlgNamed(new ZorToolButton(tab_3), "toolButtonCreateFilletCurve2");
        toolButtonCreateFilletCurve2->setIcon(cmdDlgFormIcon(":/icons/commands/CrvCreation.svg"));
        horizontalLayout_5->addWidget(toolButtonCreateFilletCurve2);
        formLayout_2->setLayout(1, QFormLayout::FieldRole, horizontalLayout_5);

        label_4 = cmdDlgNamed(new ZorLabel(tab_3), "label_4");
        formLayout_2->setWidget(2, QFormLayout::LabelRole, label_4);
        selectionAdapter = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionAdapter");
        formLayout_2->setWidget(2, QFormLayout::FieldRole, selectionAdapter);

        groupBoxContinuity2 = cmdDlgNamed(new ZorExtendContainer(tab_3), "groupBoxContinuity2");
        horizontalLayout_11 = cmdDlgNamed(new QHBoxLayout(groupBoxContinuity2), "horizontalLayout_11");
        horizontalLayout_11->setContentsMargins(0, 0, 0, 0);
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_11->addItem(horizontalSpacer);
        continuityButtons2 = cmdDlgNamed(new ZorContinuityButtons(groupBoxContinuity2), "continuityButtons2");
        horizontalLayout_11->addWidget(continuityButtons2);
        formLayout_2->setWidget(3, QFormLayout::SpanningRole, groupBoxContinuity2);

        label_19 = cmdDlgNamed(new ZorLabel(tab_3), "label_19");
        formLayout_2->setWidget(4, QFormLayout::LabelRole, label_19);
        selectionSpineCurve = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionSpineCurve");
        formLayout_2->setWidget(4, QFormLayout::FieldRole, selectionSpineCurve);

        checkButtonVariable = cmdDlgNamed(new ZorCheckButton(tab_3), "checkButtonVariable");
        cmdDlgPolicy(checkButtonVariable, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
        formLayout_2->setWidget(5, QFormLayout::LabelRole, checkButtonVariable);
        horizontalLayout_12 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_12");
        doubleSpinBoxLength2 = cmdDlgNamed(new ZorDoubleSpinBox(tab_3), "doubleSpinBoxLength2");
        horizontalLayout_12->addWidget(doubleSpinBoxLength2);
        comboBoxLawType = cmdDlgNamed(new ZorComboBoxInt(tab_3), "comboBoxLawType");
        horizontalLayout_12->addWidget(comboBoxLawType);
        formLayout_2->setLayout(5, QFormLayout::FieldRole, horizontalLayout_12);

        labelRadiusText2_2 = cmdDlgNamed(new ZorLabel(tab_3), "labelRadiusText2_2");
        formLayout_2->setWidget(6, QFormLayout::LabelRole, labelRadiusText2_2);
        doubleSpinBoxChordalRadius = cmdDlgNamed(new ZorDoubleSpinBox(tab_3), "doubleSpinBoxChordalRadius");
        formLayout_2->setWidget(6, QFormLayout::FieldRole, doubleSpinBoxChordalRadius);

        checkButtonRipModeCouple = cmdDlgNamed(new ZorCheckButton(tab_3), "checkButtonRipModeCouple");
        cmdDlgPolicy(checkButtonRipModeCouple, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout_2->setWidget(7, QFormLayout::LabelRole, checkButtonRipModeCouple);
        comboBoxRipCollMode = cmdDlgNamed(new ZorComboBoxInt(tab_3), "comboBoxRipCollMode");
        formLayout_2->setWidget(7, QFormLayout::FieldRole, comboBoxRipCollMode);

        checkButtonArcOrientationMode = cmdDlgNamed(new ZorCheckButton(tab_3), "checkButtonArcOrientationMode");
        cmdDlgPolicy(checkButtonArcOrientationMode, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout_2->setWidget(8, QFormLayout::LabelRole, checkButtonArcOrientationMode);
        comboBoxOrthogonalMode = cmdDlgNamed(new ZorComboBoxInt(tab_3), "comboBoxOrthogonalMode");
        cmdDlgPolicy(comboBoxOrthogonalMode, QSizePolicy::Preferred, QSizePolicy::Fixed, 1);
        formLayout_2->setWidget(8, QFormLayout::FieldRole, comboBoxOrthogonalMode);

        checkButtonInvertOrient1 = cmdDlgNamed(new ZorCheckButton(tab_3), "checkButtonInvertOrient1");
        formLayout_2->setWidget(9, QFormLayout::LabelRole, checkButtonInvertOrient1);
        checkButtonInvertOrient2 = cmdDlgNamed(new ZorCheckButton(tab_3), "checkButtonInvertOrient2");
        formLayout_2->setWidget(10, QFormLayout::LabelRole, checkButtonInvertOrient2);
        checkButton_disasemble = cmdDlgNamed(new ZorCheckButton(tab_3), "checkButton_disasemble");
        formLayout_2->setWidget(11, QFormLayout::LabelRole, checkButton_disasemble);

        // The third surface of the full round, the page's last row.
        labelSurface3 = cmdDlgNamed(new ZorLabel(tab_3), "labelSurface3");
        formLayout_2->setWidget(12, QFormLayout::LabelRole, labelSurface3);
        selectionSurface3 = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionSurface3");
        formLayout_2->setWidget(12, QFormLayout::FieldRole, selectionSurface3);

        // ---- "Advanced"
        tab_2 = cmdDlgNamed(new QWidget(), "tab_2");
        tabWidget->addTab(tab_2, QString());
        verticalLayout_2 = cmdDlgNamed(new QVBoxLayout(tab_2), "verticalLayout_2");
        groupBoxTolerances = cmdDlgNamed(new ZorExtendContainer(tab_2), "groupBoxTolerances");
        layoutTolerances = cmdDlgNamed(new QFormLayout(groupBoxTolerances), "layoutTolerances");
        layoutTolerances->setContentsMargins(0, 0, 0, 0);
        label_13 = cmdDlgNamed(new ZorLabel(groupBoxTolerances), "label_13");
        layoutTolerances->setWidget(0, QFormLayout::LabelRole, label_13);
        spinBoxPointTolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxTolerances), "spinBoxPointTolerance");
        spinBoxPointTolerance->setDecimals(4);
        layoutTolerances->setWidget(0, QFormLayout::FieldRole, spinBoxPointTolerance);
        label_14 = cmdDlgNamed(new ZorLabel(groupBoxTolerances), "label_14");
        layoutTolerances->setWidget(1, QFormLayout::LabelRole, label_14);
        spinBoxNormalTolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxTolerances), "spinBoxNormalTolerance");
        layoutTolerances->setWidget(1, QFormLayout::FieldRole, spinBoxNormalTolerance);
        label_16 = cmdDlgNamed(new ZorLabel(groupBoxTolerances), "label_16");
        layoutTolerances->setWidget(2, QFormLayout::LabelRole, label_16);
        spinBoxSegmentTolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxTolerances), "spinBoxSegmentTolerance");
        layoutTolerances->setWidget(2, QFormLayout::FieldRole, spinBoxSegmentTolerance);
        pushButtonGetTolerances = cmdDlgNamed(new ZorResetButton(groupBoxTolerances), "pushButtonGetTolerances");
        layoutTolerances->setWidget(3, QFormLayout::FieldRole, pushButtonGetTolerances);
        verticalLayout_2->addWidget(groupBoxTolerances);

        groupBoxApproximation = cmdDlgNamed(new ZorExtendContainer(tab_2), "groupBoxApproximation");
        gridLayoutApproximation = cmdDlgNamed(new QGridLayout(groupBoxApproximation), "gridLayoutApproximation");
        gridLayoutApproximation->setContentsMargins(0, 0, 0, 0);
        label_10 = cmdDlgNamed(new ZorLabel(groupBoxApproximation), "label_10");
        gridLayoutApproximation->addWidget(label_10, 0, 0, 1, 1);
        comboBoxOrder_2 = cmdDlgNamed(new ZorComboBoxInt(groupBoxApproximation), "comboBoxOrder_2");
        gridLayoutApproximation->addWidget(comboBoxOrder_2, 0, 1, 1, 1);
        spinBoxOrder_2 = cmdDlgNamed(new ZorSpinBox(groupBoxApproximation), "spinBoxOrder_2");
        gridLayoutApproximation->addWidget(spinBoxOrder_2, 0, 2, 1, 2);
        label_17 = cmdDlgNamed(new ZorLabel(groupBoxApproximation), "label_17");
        gridLayoutApproximation->addWidget(label_17, 1, 0, 1, 1);
        comboBoxParametrization_2 = cmdDlgNamed(new ZorComboBoxInt(groupBoxApproximation), "comboBoxParametrization_2");
        gridLayoutApproximation->addWidget(comboBoxParametrization_2, 1, 1, 1, 1);
        checkButtonSmartApproximation =
            cmdDlgNamed(new ZorCheckButton(groupBoxApproximation), "checkButtonSmartApproximation");
        gridLayoutApproximation->addWidget(checkButtonSmartApproximation, 1, 2, 1, 2);
        verticalLayout_2->addWidget(groupBoxApproximation);

        groupBoxOvercrowning = cmdDlgNamed(new ZorExtendContainer(tab_2), "groupBoxOvercrowning");
        layoutOvercorwning = cmdDlgNamed(new QFormLayout(groupBoxOvercrowning), "layoutOvercorwning");
        layoutOvercorwning->setContentsMargins(0, 0, 0, 0);
        label_11 = cmdDlgNamed(new ZorLabel(groupBoxOvercrowning), "label_11");
        cmdDlgPolicy(label_11, QSizePolicy::Preferred, QSizePolicy::Expanding);
        layoutOvercorwning->setWidget(0, QFormLayout::LabelRole, label_11);
        horizontalLayout_6 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_6");
        spinBoxOvercrowningLength1 =
            cmdDlgNamed(new ZorDoubleSpinBox(groupBoxOvercrowning), "spinBoxOvercrowningLength1");
        horizontalLayout_6->addWidget(spinBoxOvercrowningLength1);
        buttonOvercrowningSwtichLength =
            cmdDlgNamed(new ZorToolButton(groupBoxOvercrowning), "buttonOvercrowningSwtichLength");
        buttonOvercrowningSwtichLength->setIcon(cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Invert.svg"));
        horizontalLayout_6->addWidget(buttonOvercrowningSwtichLength);
        layoutOvercorwning->setLayout(0, QFormLayout::FieldRole, horizontalLayout_6);
        label_12 = cmdDlgNamed(new ZorLabel(groupBoxOvercrowning), "label_12");
        cmdDlgPolicy(label_12, QSizePolicy::Preferred, QSizePolicy::Expanding);
        layoutOvercorwning->setWidget(1, QFormLayout::LabelRole, label_12);
        horizontalLayout_7 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_7");
        spinBoxOvercrowningLength2 =
            cmdDlgNamed(new ZorDoubleSpinBox(groupBoxOvercrowning), "spinBoxOvercrowningLength2");
        horizontalLayout_7->addWidget(spinBoxOvercrowningLength2);
        buttonOvercrowningDifferentLength =
            cmdDlgNamed(new ZorToolButton(groupBoxOvercrowning), "buttonOvercrowningDifferentLength");
        buttonOvercrowningDifferentLength->setIcon(cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Unlink.svg"));
        horizontalLayout_7->addWidget(buttonOvercrowningDifferentLength);
        layoutOvercorwning->setLayout(1, QFormLayout::FieldRole, horizontalLayout_7);
        label_15 = cmdDlgNamed(new ZorLabel(groupBoxOvercrowning), "label_15");
        layoutOvercorwning->setWidget(2, QFormLayout::LabelRole, label_15);
        horizontalLayout_8 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_8");
        comboBoxOvercrowningType = cmdDlgNamed(new ZorComboBoxInt(groupBoxOvercrowning), "comboBoxOvercrowningType");
        horizontalLayout_8->addWidget(comboBoxOvercrowningType);
        layoutOvercorwning->setLayout(2, QFormLayout::FieldRole, horizontalLayout_8);
        verticalLayout_2->addWidget(groupBoxOvercrowning);

        verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout_2->addItem(verticalSpacer);

        verticalLayout->addWidget(tabWidget);

        finishCmdDlgForm(*this, form, tabWidget);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgFillet", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Surface 1"));
        buttonTrimOption1->setToolTip(tr("Trim Surface 1"));
        buttonTrimOption1->setText(tr("..."));
        label_6->setText(tr("Surface 2"));
        buttonTrimOption2->setToolTip(tr("Trim Surface 2"));
        buttonTrimOption2->setText(tr("..."));
        label_3->setText(tr("Continuity"));
        comboBoxArcMode->setToolTip(QString());
        labelRadiusText2->setText(tr("Radius"));
        checkButtonChordalMode->setText(tr("Chordal"));
        checkButtonFormfactor->setText(tr("Factor"));
        checkButtonGeometricTrim1->setText(tr("Face B"));
        checkButtonGeometricTrim2->setText(tr("Face E"));
        resultFrame->setBoxTitle(tr("Result"));
        tabWidget->setTabText(tabWidget->indexOf(tab), tr("Fillet"));
        label_2->setText(tr("Curve 1"));
        toolButtonCreateFilletCurve1->setToolTip(tr("Create Fillet Curve 1"));
        label_5->setText(tr("Curve 2"));
        toolButtonCreateFilletCurve2->setToolTip(tr("Create Fillet Curve 2"));
        label_4->setText(tr("Adapter"));
        groupBoxContinuity2->setText(tr("Continuity 2"));
        label_19->setText(tr("Spine"));
        checkButtonVariable->setText(tr("Variable"));
        labelRadiusText2_2->setText(tr("Chordal Radius"));
        checkButtonRipModeCouple->setText(tr("Couple"));
        checkButtonArcOrientationMode->setText(tr("Align"));
        checkButtonInvertOrient1->setText(tr("Invert 1"));
        checkButtonInvertOrient2->setText(tr("Invert 2"));
        checkButton_disasemble->setText(tr("Disassemble"));
        labelSurface3->setText(tr("Surface 3"));
        tabWidget->setTabText(tabWidget->indexOf(tab_3), tr("Options"));
        groupBoxTolerances->setText(tr("Tolerances"));
        label_13->setText(tr("Point"));
        label_14->setText(tr("Normal"));
        label_16->setText(tr("Width"));
        pushButtonGetTolerances->setResetObjectName(tr("Tolerances"));
        groupBoxApproximation->setText(tr("Approximation"));
        label_10->setText(tr("Order"));
        label_17->setText(tr("Parametrization"));
        checkButtonSmartApproximation->setText(tr("Smart"));
        groupBoxOvercrowning->setText(tr("Overcrowning"));
        label_11->setText(tr("Length 1"));
        buttonOvercrowningSwtichLength->setToolTip(tr("Invert"));
        label_12->setText(tr("Length 2"));
        buttonOvercrowningDifferentLength->setToolTip(tr("Individual Lengths"));
        label_15->setText(tr("Type"));
        tabWidget->setTabText(tabWidget->indexOf(tab_2), tr("Advanced"));
    }
};

CmdDlgFillet::CmdDlgFillet(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                           QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgFilletForm)
{
    setUpContent(*m_form);

    CmdDlgFilletForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    const auto combo = [this](ZorComboBoxInt* box, CmdDlgComboItems items) {
        addCmdDlgComboItems(*metaObject(), box, items);
    };
    const auto proxyOn = [this, &find](const char16_t* name, K kind, std::initializer_list<QWidget*> widgets) {
        return new ParUiValueQtProxy(find.value(name, kind, widgets), this);
    };

    find.selection(u"Surface1", f.selectionSurface1, this);
    find.selection(u"Surface2", f.selectionSurface2, this);
    find.selection(u"HoldCurve1", f.selectionCurve1, this);
    find.selection(u"HoldCurve2", f.selectionCurve2, this);
    find.selection(u"SpineCurve", f.selectionSpineCurve, this);
    find.selection(u"BegBoundary", f.selectionBoxBegBoundary, this);
    find.selection(u"EndBoundary", f.selectionBoxEndBoundary, this);
    find.selection(u"Adapter", f.selectionAdapter, this);
    find.selection(u"Surface3", f.selectionSurface3, this);
    bindPlainCheckBox(find.value(u"TrimOption", K::Bool, {f.buttonTrimOption1}), this, f.buttonTrimOption1);
    bindPlainCheckBox(find.value(u"TrimOption2", K::Bool, {f.buttonTrimOption2}), this, f.buttonTrimOption2);
    bindToolButtonToggle(find.value(u"CreateFilletCurve1", K::Bool, {f.toolButtonCreateFilletCurve1}), this,
                         f.toolButtonCreateFilletCurve1);
    bindToolButtonToggle(find.value(u"CreateFilletCurve2", K::Bool, {f.toolButtonCreateFilletCurve2}), this,
                         f.toolButtonCreateFilletCurve2);
    bindExtendContainer(find.value(u"IndividualContinuity", K::Bool, {f.groupBoxContinuity2}), this,
                        f.groupBoxContinuity2);
    bindContinuityButtons(proxyOn(u"Continuity", K::Int, {f.continuityButtons1}), f.continuityButtons1);
    bindContinuityButtons(proxyOn(u"Continuity2", K::Int, {f.continuityButtons2}), f.continuityButtons2);
    bindCmdDlgFilletArc(bind, f.comboBoxArcMode, f.comboBoxChordalType, f.checkButtonChordalMode);
    // The boundary modes are added untranslated, to both boxes first.
    for (ZorComboBoxInt* box : {f.comboBoxBoundaryMode1, f.comboBoxBoundaryMode2}) {
        for (const auto& [value, text] :
             {std::pair<int, const char*>{-1, "Min"}, {0, "Max"}, {1, "G0"}, {2, "G1"}, {3, "G2"}})
            box->addValueItem(value, QString::fromLatin1(text));
    }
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
    bindCheckButtonValue(find.value(u"ArcOrientationMode", K::Int, {f.checkButtonArcOrientationMode}), this,
                         f.checkButtonArcOrientationMode);
    combo(f.comboBoxOrthogonalMode, {{0, "Orthogonal"}, {1, "Collinear"}});
    bindComboBoxInt(find.value(u"OrthogonalMode", K::Int, {f.comboBoxOrthogonalMode}), this,
                    f.comboBoxOrthogonalMode);
    bindCmdDlgFilletResults(bind, f.resultFrame);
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
    resizer->addWidgetsFromFormLayout(f.layoutTolerances, QFormLayout::LabelRole);
    resizer->addWidgetsFromFormLayout(f.layoutOvercorwning, QFormLayout::LabelRole);
    resizer->addWidgetsFromGridLayout(f.gridLayoutApproximation, 0);
    adjustSize();
}

CmdDlgFillet::~CmdDlgFillet() { delete m_form; }

#include "qtui/dialogs/CmdDlgFillet2.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSize>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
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

ZOR_REGISTER_UI_DIALOG("CmdDlgFillet2", CmdDlgFillet2);

using namespace ZorUiQt;

namespace {

QFrame* fillet2Line(QWidget* parent, const char* name)
{
    auto* line = cmdDlgNamed(new QFrame(parent), name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QSpacerItem* fillet2VerticalSpacer() { return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding); }

}  // namespace

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgFillet2Form {
public:
    QHBoxLayout* horizontalLayout;
    QVBoxLayout* verticalLayout;
    ZorComboBoxInt* comboBoxIntFilletType;
    ZorPushButton* pushButtonDummy;
    QFrame* line;
    // Selections.
    QGridLayout* gridLayout;
    QPushButton* pushButtonNewFillet;
    ZorLabel* label_2;
    ZorLabel* label_3;
    ZorLabel* label;
    ZorSelectionBox* selectionSurface1;
    QToolButton* buttonTrimOption1;
    ZorSelectionBox* selectionSurface2;
    QToolButton* buttonTrimOption2;
    ZorLabel* label_4;
    ZorSelectionBox* selectionCurve1;
    ZorToolButton* toolButtonCreateFilletCurve1;
    ZorSelectionBox* selectionCurve2;
    ZorToolButton* toolButtonCreateFilletCurve2;
    QLabel* label_5;
    ZorContinuityButtons* continuityButtons1;
    ZorToolButton* toolButtonLinkContinuity;
    ZorContinuityButtons* continuityButtons2;
    QFrame* line_2;
    // Radius values.
    QGridLayout* gridLayout_2;
    ZorLabel* label_8;
    ZorLabel* label_9;
    QVBoxLayout* verticalLayout_2;
    ZorLabel* label_6;
    ZorLabel* label_7;
    ZorToolButton* toolButtonSwitchValues;
    QVBoxLayout* verticalLayout_3;
    ZorDoubleSpinBox* doubleSpinBoxLengthB;
    ZorDoubleSpinBox* doubleSpinBoxLengthE;
    ZorToolButton* toolButtonLinkValues;
    QVBoxLayout* verticalLayout_4;
    ZorDoubleSpinBox* doubleSpinBoxFormfactorB;
    ZorDoubleSpinBox* doubleSpinBoxFormfactorE;
    ZorRadioButton* radioButtonSehneLFix;
    ZorRadioButton* radioButtonSehneRFix;
    ZorRadioButton* radioButtonSehneRVar;
    QFrame* line_3;
    // Ends.
    QGridLayout* gridLayout_3;
    ZorLabel* label_12;
    QVBoxLayout* verticalLayout_7;
    ZorLabel* label_10;
    ZorLabel* label_11;
    QVBoxLayout* verticalLayout_6;
    ZorComboBoxInt* comboBoxIntEndContinuityB;
    ZorComboBoxInt* comboBoxIntEndContinuityE;
    QVBoxLayout* verticalLayout_5;
    ZorToolButton* toolButtonTrimEndB;
    ZorToolButton* toolButtonTrimEndE;
    ZorToolButton* toolButtonLinkEnds;
    ZorComboBoxInt* comboBoxIntCourse;
    QFrame* line_4;
    ZorTabWidget* tabWidget;
    // Page "Ord".
    QWidget* tab;
    QVBoxLayout* verticalLayout_8;
    QGridLayout* gridLayout_4;
    ZorLabel* label_15;
    ZorRadioButton* radioButtonOrderTable;
    ZorPushButton* pushButtonTable;
    ZorRadioButton* radioButtonOrderManual;
    ZorLabel* label_13;
    ZorComboBoxInt* comboBoxIntOrderAlong;
    ZorComboBoxInt* comboBoxIntOrderMax;
    ZorLabel* label_14;
    ZorComboBoxInt* comboBoxIntOrderCross;
    QSpacerItem* verticalSpacer;
    // Page "Tol".
    QWidget* tab_2;
    QFormLayout* formLayout;
    ZorLabel* label_16;
    ZorDoubleSpinBox* spinBoxPointTolerance;
    ZorLabel* label_17;
    ZorDoubleSpinBox* spinBoxNormalTolerance;
    ZorCheckButton* checkButtonTolerancesCurvature;
    ZorDoubleSpinBox* spinBoxApproxCurvatureTolerance;
    ZorLabel* label_18;
    ZorDoubleSpinBox* spinBoxSegmentTolerance;
    ZorResetButton* pushButtonGetTolerances;
    QSpacerItem* verticalSpacer_2;
    // Page "App".
    QWidget* tab_3;
    QVBoxLayout* verticalLayout_9;
    QGridLayout* gridLayout_5;
    ZorLabel* label_20;
    ZorComboBoxInt* comboBoxOrder_2;
    ZorSpinBox* spinBoxOrder_2;
    ZorLabel* label_19;
    ZorComboBoxInt* comboBoxParametrization_2;
    QSpacerItem* verticalSpacer_3;
    // Page "Ove".
    QWidget* tab_4;
    QFormLayout* formLayout_2;
    ZorLabel* label_22;
    QHBoxLayout* horizontalLayout_6;
    ZorDoubleSpinBox* spinBoxOvercrowningLength1;
    ZorToolButton* buttonOvercrowningSwtichLength;
    ZorLabel* label_23;
    QHBoxLayout* horizontalLayout_7;
    ZorDoubleSpinBox* spinBoxOvercrowningLength2;
    ZorToolButton* buttonOvercrowningDifferentLength;
    ZorLabel* label_21;
    ZorComboBoxInt* comboBoxOvercrowningType;
    QSpacerItem* verticalSpacer_4;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgFillet2"));
        form->resize(1267, 231);
        // Buttons that show the same file share one icon.
        const QIcon trim = cmdDlgFormIcon(":/icons/commands/Trim.svg");
        const QIcon blendCurve = cmdDlgFormIcon(":/icons/commands/BlendCrv.svg");
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(form), "horizontalLayout");

        verticalLayout = cmdDlgNamed(new QVBoxLayout(), "verticalLayout");
        comboBoxIntFilletType = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxIntFilletType");
        verticalLayout->addWidget(comboBoxIntFilletType);
        pushButtonDummy = cmdDlgNamed(new ZorPushButton(form), "pushButtonDummy");
        // The one form picture that is no SVG: the icon takes it as a plain
        // image file.
        pushButtonDummy->setIcon(cmdDlgFormIcon(":/icons/DummyForFillet.png"));
        pushButtonDummy->setIconSize(QSize(100, 100));
        verticalLayout->addWidget(pushButtonDummy);
        horizontalLayout->addLayout(verticalLayout);
        line = fillet2Line(form, "line");
        horizontalLayout->addWidget(line);

        // ---- selections
        gridLayout = cmdDlgNamed(new QGridLayout(), "gridLayout");
        pushButtonNewFillet = cmdDlgNamed(new QPushButton(form), "pushButtonNewFillet");
        gridLayout->addWidget(pushButtonNewFillet, 0, 0, 1, 1);
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        gridLayout->addWidget(label_2, 0, 1, 1, 1);
        label_3 = cmdDlgNamed(new ZorLabel(form), "label_3");
        gridLayout->addWidget(label_3, 0, 3, 1, 1);
        label = cmdDlgNamed(new ZorLabel(form), "label");
        gridLayout->addWidget(label, 1, 0, 1, 1);
        selectionSurface1 = cmdDlgNamed(new ZorSelectionBox(form), "selectionSurface1");
        cmdDlgPolicy(selectionSurface1, QSizePolicy::Preferred, QSizePolicy::Preferred);
        gridLayout->addWidget(selectionSurface1, 1, 1, 1, 1);
        buttonTrimOption1 = cmdDlgNamed(new QToolButton(form), "buttonTrimOption1");
        buttonTrimOption1->setIcon(trim);
        gridLayout->addWidget(buttonTrimOption1, 1, 2, 1, 1);
        selectionSurface2 = cmdDlgNamed(new ZorSelectionBox(form), "selectionSurface2");
        cmdDlgPolicy(selectionSurface2, QSizePolicy::Preferred, QSizePolicy::Preferred);
        gridLayout->addWidget(selectionSurface2, 1, 3, 1, 1);
        buttonTrimOption2 = cmdDlgNamed(new QToolButton(form), "buttonTrimOption2");
        buttonTrimOption2->setIcon(trim);
        gridLayout->addWidget(buttonTrimOption2, 1, 4, 1, 1);
        label_4 = cmdDlgNamed(new ZorLabel(form), "label_4");
        gridLayout->addWidget(label_4, 2, 0, 1, 1);
        selectionCurve1 = cmdDlgNamed(new ZorSelectionBox(form), "selectionCurve1");
        cmdDlgPolicy(selectionCurve1, QSizePolicy::Preferred, QSizePolicy::Preferred);
        gridLayout->addWidget(selectionCurve1, 2, 1, 1, 1);
        toolButtonCreateFilletCurve1 = cmdDlgNamed(new ZorToolButton(form), "toolButtonCreateFilletCurve1");
        toolButtonCreateFilletCurve1->setIcon(blendCurve);
        gridLayout->addWidget(toolButtonCreateFilletCurve1, 2, 2, 1, 1);
        selectionCurve2 = cmdDlgNamed(new ZorSelectionBox(form), "selectionCurve2");
        cmdDlgPolicy(selectionCurve2, QSizePolicy::Preferred, QSizePolicy::Preferred);
        gridLayout->addWidget(selectionCurve2, 2, 3, 1, 1);
        toolButtonCreateFilletCurve2 = cmdDlgNamed(new ZorToolButton(form), "toolButtonCreateFilletCurve2");
        toolButtonCreateFilletCurve2->setIcon(blendCurve);
        gridLayout->addWidget(toolButtonCreateFilletCurve2, 2, 4, 1, 1);
        label_5 = cmdDlgNamed(new QLabel(form), "label_5");
        gridLayout->addWidget(label_5, 3, 0, 1, 1);
        continuityButtons1 = cmdDlgNamed(new ZorContinuityButtons(form), "continuityButtons1");
        gridLayout->addWidget(continuityButtons1, 3, 1, 1, 1);
        toolButtonLinkContinuity = cmdDlgNamed(new ZorToolButton(form), "toolButtonLinkContinuity");
        gridLayout->addWidget(toolButtonLinkContinuity, 3, 2, 1, 1);
        continuityButtons2 = cmdDlgNamed(new ZorContinuityButtons(form), "continuityButtons2");
        gridLayout->addWidget(continuityButtons2, 3, 3, 1, 2);
        horizontalLayout->addLayout(gridLayout);
        line_2 = fillet2Line(form, "line_2");
        horizontalLayout->addWidget(line_2);

        // ---- radius values
        gridLayout_2 = cmdDlgNamed(new QGridLayout(), "gridLayout_2");
        label_8 = cmdDlgNamed(new ZorLabel(form), "label_8");
        gridLayout_2->addWidget(label_8, 0, 1, 1, 3);
        label_9 = cmdDlgNamed(new ZorLabel(form), "label_9");
        gridLayout_2->addWidget(label_9, 0, 4, 1, 1);
        verticalLayout_2 = cmdDlgNamed(new QVBoxLayout(), "verticalLayout_2");
        label_6 = cmdDlgNamed(new ZorLabel(form), "label_6");
        verticalLayout_2->addWidget(label_6);
        label_7 = cmdDlgNamed(new ZorLabel(form), "label_7");
        verticalLayout_2->addWidget(label_7);
        gridLayout_2->addLayout(verticalLayout_2, 1, 0, 1, 1);
        toolButtonSwitchValues = cmdDlgNamed(new ZorToolButton(form), "toolButtonSwitchValues");
        gridLayout_2->addWidget(toolButtonSwitchValues, 1, 1, 1, 1);
        verticalLayout_3 = cmdDlgNamed(new QVBoxLayout(), "verticalLayout_3");
        doubleSpinBoxLengthB = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxLengthB");
        verticalLayout_3->addWidget(doubleSpinBoxLengthB);
        doubleSpinBoxLengthE = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxLengthE");
        verticalLayout_3->addWidget(doubleSpinBoxLengthE);
        gridLayout_2->addLayout(verticalLayout_3, 1, 2, 1, 1);
        toolButtonLinkValues = cmdDlgNamed(new ZorToolButton(form), "toolButtonLinkValues");
        gridLayout_2->addWidget(toolButtonLinkValues, 1, 3, 1, 1);
        verticalLayout_4 = cmdDlgNamed(new QVBoxLayout(), "verticalLayout_4");
        doubleSpinBoxFormfactorB = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxFormfactorB");
        cmdDlgPolicy(doubleSpinBoxFormfactorB, QSizePolicy::Minimum, QSizePolicy::Fixed, 1);
        verticalLayout_4->addWidget(doubleSpinBoxFormfactorB);
        doubleSpinBoxFormfactorE = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxFormfactorE");
        cmdDlgPolicy(doubleSpinBoxFormfactorE, QSizePolicy::Minimum, QSizePolicy::Fixed, 1);
        verticalLayout_4->addWidget(doubleSpinBoxFormfactorE);
        gridLayout_2->addLayout(verticalLayout_4, 1, 4, 1, 1);
        radioButtonSehneLFix = cmdDlgNamed(new ZorRadioButton(form), "radioButtonSehneLFix");
        gridLayout_2->addWidget(radioButtonSehneLFix, 2, 1, 1, 3);
        radioButtonSehneRFix = cmdDlgNamed(new ZorRadioButton(form), "radioButtonSehneRFix");
        gridLayout_2->addWidget(radioButtonSehneRFix, 3, 1, 1, 3);
        radioButtonSehneRVar = cmdDlgNamed(new ZorRadioButton(form), "radioButtonSehneRVar");
        gridLayout_2->addWidget(radioButtonSehneRVar, 4, 1, 1, 3);
        horizontalLayout->addLayout(gridLayout_2);
        line_3 = fillet2Line(form, "line_3");
        horizontalLayout->addWidget(line_3);

        // ---- ends
        gridLayout_3 = cmdDlgNamed(new QGridLayout(), "gridLayout_3");
        label_12 = cmdDlgNamed(new ZorLabel(form), "label_12");
        gridLayout_3->addWidget(label_12, 0, 1, 1, 1);
        verticalLayout_7 = cmdDlgNamed(new QVBoxLayout(), "verticalLayout_7");
        label_10 = cmdDlgNamed(new ZorLabel(form), "label_10");
        verticalLayout_7->addWidget(label_10);
        label_11 = cmdDlgNamed(new ZorLabel(form), "label_11");
        verticalLayout_7->addWidget(label_11);
        gridLayout_3->addLayout(verticalLayout_7, 1, 0, 1, 1);
        verticalLayout_6 = cmdDlgNamed(new QVBoxLayout(), "verticalLayout_6");
        comboBoxIntEndContinuityB = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxIntEndContinuityB");
        verticalLayout_6->addWidget(comboBoxIntEndContinuityB);
        comboBoxIntEndContinuityE = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxIntEndContinuityE");
        verticalLayout_6->addWidget(comboBoxIntEndContinuityE);
        gridLayout_3->addLayout(verticalLayout_6, 1, 1, 1, 1);
        verticalLayout_5 = cmdDlgNamed(new QVBoxLayout(), "verticalLayout_5");
        toolButtonTrimEndB = cmdDlgNamed(new ZorToolButton(form), "toolButtonTrimEndB");
        verticalLayout_5->addWidget(toolButtonTrimEndB);
        toolButtonTrimEndE = cmdDlgNamed(new ZorToolButton(form), "toolButtonTrimEndE");
        verticalLayout_5->addWidget(toolButtonTrimEndE);
        gridLayout_3->addLayout(verticalLayout_5, 1, 2, 1, 1);
        toolButtonLinkEnds = cmdDlgNamed(new ZorToolButton(form), "toolButtonLinkEnds");
        gridLayout_3->addWidget(toolButtonLinkEnds, 1, 3, 1, 1);
        comboBoxIntCourse = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxIntCourse");
        gridLayout_3->addWidget(comboBoxIntCourse, 2, 1, 1, 1);
        horizontalLayout->addLayout(gridLayout_3);
        line_4 = fillet2Line(form, "line_4");
        horizontalLayout->addWidget(line_4);

        // ---- the vertical tabs
        tabWidget = cmdDlgNamed(new ZorTabWidget(form), "tabWidget");
        tabWidget->setTabPosition(QTabWidget::East);
        tabWidget->setTabShape(QTabWidget::Rounded);
        tabWidget->setElideMode(Qt::ElideNone);
        tabWidget->setUsesScrollButtons(false);
        tabWidget->setDocumentMode(true);
        tabWidget->setAutoFillBackground(false);
        // Each page goes into the tab widget before its widgets are made, so
        // that they are born under their final parent.
        tab = cmdDlgNamed(new QWidget(), "tab");
        tabWidget->addTab(tab, QString());
        verticalLayout_8 = cmdDlgNamed(new QVBoxLayout(tab), "verticalLayout_8");
        gridLayout_4 = cmdDlgNamed(new QGridLayout(), "gridLayout_4");
        label_15 = cmdDlgNamed(new ZorLabel(tab), "label_15");
        gridLayout_4->addWidget(label_15, 0, 0, 1, 2);
        radioButtonOrderTable = cmdDlgNamed(new ZorRadioButton(tab), "radioButtonOrderTable");
        gridLayout_4->addWidget(radioButtonOrderTable, 1, 0, 1, 1);
        pushButtonTable = cmdDlgNamed(new ZorPushButton(tab), "pushButtonTable");
        gridLayout_4->addWidget(pushButtonTable, 1, 1, 1, 3);
        radioButtonOrderManual = cmdDlgNamed(new ZorRadioButton(tab), "radioButtonOrderManual");
        gridLayout_4->addWidget(radioButtonOrderManual, 2, 0, 1, 4);
        label_13 = cmdDlgNamed(new ZorLabel(tab), "label_13");
        gridLayout_4->addWidget(label_13, 3, 0, 1, 2);
        comboBoxIntOrderAlong = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxIntOrderAlong");
        gridLayout_4->addWidget(comboBoxIntOrderAlong, 3, 2, 1, 1);
        comboBoxIntOrderMax = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxIntOrderMax");
        gridLayout_4->addWidget(comboBoxIntOrderMax, 3, 3, 1, 1);
        label_14 = cmdDlgNamed(new ZorLabel(tab), "label_14");
        gridLayout_4->addWidget(label_14, 4, 0, 1, 2);
        comboBoxIntOrderCross = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxIntOrderCross");
        gridLayout_4->addWidget(comboBoxIntOrderCross, 4, 2, 1, 1);
        verticalLayout_8->addLayout(gridLayout_4);
        verticalSpacer = fillet2VerticalSpacer();
        verticalLayout_8->addItem(verticalSpacer);

        tab_2 = cmdDlgNamed(new QWidget(), "tab_2");
        tabWidget->addTab(tab_2, QString());
        formLayout = cmdDlgNamed(new QFormLayout(tab_2), "formLayout");
        label_16 = cmdDlgNamed(new ZorLabel(tab_2), "label_16");
        formLayout->setWidget(0, QFormLayout::LabelRole, label_16);
        spinBoxPointTolerance = cmdDlgNamed(new ZorDoubleSpinBox(tab_2), "spinBoxPointTolerance");
        formLayout->setWidget(0, QFormLayout::FieldRole, spinBoxPointTolerance);
        label_17 = cmdDlgNamed(new ZorLabel(tab_2), "label_17");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_17);
        spinBoxNormalTolerance = cmdDlgNamed(new ZorDoubleSpinBox(tab_2), "spinBoxNormalTolerance");
        formLayout->setWidget(1, QFormLayout::FieldRole, spinBoxNormalTolerance);
        checkButtonTolerancesCurvature = cmdDlgNamed(new ZorCheckButton(tab_2), "checkButtonTolerancesCurvature");
        formLayout->setWidget(2, QFormLayout::LabelRole, checkButtonTolerancesCurvature);
        spinBoxApproxCurvatureTolerance =
            cmdDlgNamed(new ZorDoubleSpinBox(tab_2), "spinBoxApproxCurvatureTolerance");
        formLayout->setWidget(2, QFormLayout::FieldRole, spinBoxApproxCurvatureTolerance);
        label_18 = cmdDlgNamed(new ZorLabel(tab_2), "label_18");
        formLayout->setWidget(3, QFormLayout::LabelRole, label_18);
        spinBoxSegmentTolerance = cmdDlgNamed(new ZorDoubleSpinBox(tab_2), "spinBoxSegmentTolerance");
        formLayout->setWidget(3, QFormLayout::FieldRole, spinBoxSegmentTolerance);
        pushButtonGetTolerances = cmdDlgNamed(new ZorResetButton(tab_2), "pushButtonGetTolerances");
        formLayout->setWidget(4, QFormLayout::FieldRole, pushButtonGetTolerances);
        verticalSpacer_2 = fillet2VerticalSpacer();
        formLayout->setItem(5, QFormLayout::FieldRole, verticalSpacer_2);

        tab_3 = cmdDlgNamed(new QWidget(), "tab_3");
        tabWidget->addTab(tab_3, QString());
        verticalLayout_9 = cmdDlgNamed(new QVBoxLayout(tab_3), "verticalLayout_9");
        gridLayout_5 = cmdDlgNamed(new QGridLayout(), "gridLayout_5");
        label_20 = cmdDlgNamed(new ZorLabel(tab_3), "label_20");
        gridLayout_5->addWidget(label_20, 0, 0, 1, 1);
        comboBoxOrder_2 = cmdDlgNamed(new ZorComboBoxInt(tab_3), "comboBoxOrder_2");
        gridLayout_5->addWidget(comboBoxOrder_2, 0, 1, 1, 1);
        spinBoxOrder_2 = cmdDlgNamed(new ZorSpinBox(tab_3), "spinBoxOrder_2");
        gridLayout_5->addWidget(spinBoxOrder_2, 0, 2, 1, 1);
        label_19 = cmdDlgNamed(new ZorLabel(tab_3), "label_19");
        gridLayout_5->addWidget(label_19, 1, 0, 1, 1);
        comboBoxParametrization_2 = cmdDlgNamed(new ZorComboBoxInt(tab_3), "comboBoxParametrization_2");
        gridLayout_5->addWidget(comboBoxParametrization_2, 1, 1, 1, 1);
        verticalLayout_9->addLayout(gridLayout_5);
        verticalSpacer_3 = fillet2VerticalSpacer();
        verticalLayout_9->addItem(verticalSpacer_3);

        tab_4 = cmdDlgNamed(new QWidget(), "tab_4");
        tabWidget->addTab(tab_4, QString());
        formLayout_2 = cmdDlgNamed(new QFormLayout(tab_4), "formLayout_2");
        label_22 = cmdDlgNamed(new ZorLabel(tab_4), "label_22");
        formLayout_2->setWidget(0, QFormLayout::LabelRole, label_22);
        horizontalLayout_6 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_6");
        spinBoxOvercrowningLength1 = cmdDlgNamed(new ZorDoubleSpinBox(tab_4), "spinBoxOvercrowningLength1");
        horizontalLayout_6->addWidget(spinBoxOvercrowningLength1);
        buttonOvercrowningSwtichLength = cmdDlgNamed(new ZorToolButton(tab_4), "buttonOvercrowningSwtichLength");
        buttonOvercrowningSwtichLength->setIcon(cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Invert.svg"));
        horizontalLayout_6->addWidget(buttonOvercrowningSwtichLength);
        formLayout_2->setLayout(0, QFormLayout::FieldRole, horizontalLayout_6);
        label_23 = cmdDlgNamed(new ZorLabel(tab_4), "label_23");
        formLayout_2->setWidget(1, QFormLayout::LabelRole, label_23);
        horizontalLayout_7 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_7");
        spinBoxOvercrowningLength2 = cmdDlgNamed(new ZorDoubleSpinBox(tab_4), "spinBoxOvercrowningLength2");
        horizontalLayout_7->addWidget(spinBoxOvercrowningLength2);
        buttonOvercrowningDifferentLength =
            cmdDlgNamed(new ZorToolButton(tab_4), "buttonOvercrowningDifferentLength");
        buttonOvercrowningDifferentLength->setIcon(cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Unlink.svg"));
        horizontalLayout_7->addWidget(buttonOvercrowningDifferentLength);
        formLayout_2->setLayout(1, QFormLayout::FieldRole, horizontalLayout_7);
        label_21 = cmdDlgNamed(new ZorLabel(tab_4), "label_21");
        formLayout_2->setWidget(2, QFormLayout::LabelRole, label_21);
        comboBoxOvercrowningType = cmdDlgNamed(new ZorComboBoxInt(tab_4), "comboBoxOvercrowningType");
        formLayout_2->setWidget(2, QFormLayout::FieldRole, comboBoxOvercrowningType);
        verticalSpacer_4 = fillet2VerticalSpacer();
        formLayout_2->setItem(3, QFormLayout::FieldRole, verticalSpacer_4);

        horizontalLayout->addWidget(tabWidget);

        finishCmdDlgForm(*this, form, tabWidget);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgFillet2", text); };
        form->setWindowTitle(tr("Form"));
        pushButtonDummy->setText(QString());
        pushButtonNewFillet->setText(tr("New"));
        label_2->setText(tr("Selection 1"));
        label_3->setText(tr("Selection 2"));
        label->setText(tr("Surface"));
        buttonTrimOption1->setToolTip(tr("Trim Surface 1"));
        buttonTrimOption1->setText(tr("..."));
        buttonTrimOption2->setToolTip(tr("Trim Surface 2"));
        buttonTrimOption2->setText(tr("..."));
        label_4->setText(tr("Curve"));
        toolButtonCreateFilletCurve1->setToolTip(tr("Create Fillet Curve 1"));
        toolButtonCreateFilletCurve2->setToolTip(tr("Create Fillet Curve 2"));
        label_5->setText(tr("Continuity"));
        label_8->setText(tr("Radius/Chordal"));
        label_9->setText(tr("Factor"));
        label_6->setText(tr("B"));
        label_7->setText(tr("E"));
        radioButtonSehneLFix->setText(tr("Chordal: L fix"));
        radioButtonSehneRFix->setText(tr("Chordal: R fix"));
        radioButtonSehneRVar->setText(tr("Chordal: R var"));
        label_12->setText(tr("Ends"));
        label_10->setText(tr("B"));
        label_11->setText(tr("E"));
        label_15->setText(tr("Orders"));
        radioButtonOrderTable->setText(QString());
        pushButtonTable->setText(tr("Table"));
        radioButtonOrderManual->setText(tr("Manual"));
        label_13->setText(tr("Along"));
        label_14->setText(tr("Cross"));
        tabWidget->setTabText(tabWidget->indexOf(tab), tr("Ord"));
        label_16->setText(tr("Point"));
        label_17->setText(tr("Normal"));
        checkButtonTolerancesCurvature->setText(tr("Curvature"));
        label_18->setText(tr("Width"));
        pushButtonGetTolerances->setResetObjectName(tr("Tolerances"));
        tabWidget->setTabText(tabWidget->indexOf(tab_2), tr("Tol"));
        label_20->setText(tr("Order"));
        label_19->setText(tr("Parametrization"));
        tabWidget->setTabText(tabWidget->indexOf(tab_3), tr("App"));
        label_22->setText(tr("Length 1"));
        buttonOvercrowningSwtichLength->setToolTip(tr("Invert"));
        label_23->setText(tr("Length 2"));
        buttonOvercrowningDifferentLength->setToolTip(tr("Individual Lengths"));
        label_21->setText(tr("Type"));
        tabWidget->setTabText(tabWidget->indexOf(tab_4), tr("Ove"));
    }
};

CmdDlgFillet2::CmdDlgFillet2(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgFillet2Form)
{
    setUpContent(*m_form);

    CmdDlgFillet2Form& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;
    const auto proxyOn = [this, &find](const char16_t* name, K kind, std::initializer_list<QWidget*> widgets) {
        return new ParUiValueQtProxy(find.value(name, kind, widgets), this);
    };

    // The fillet types are shown, not bound.
    addCmdDlgComboItems(*metaObject(), f.comboBoxIntFilletType,
                        {{0, "Standard Radius"}, {1, "Chordal"}, {2, "Curve (RAL)"}, {3, "Blend (2 RAL's"}, {4, "..."}});

    find.selection(u"Surface1", f.selectionSurface1, this);
    find.selection(u"Surface2", f.selectionSurface2, this);
    find.selection(u"HoldCurve1", f.selectionCurve1, this);
    find.selection(u"HoldCurve2", f.selectionCurve2, this);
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
    bindDoubleSpinBox(proxyOn(u"Radius", K::Double, {f.doubleSpinBoxLengthB}), f.doubleSpinBoxLengthB);
    bindDoubleSpinBox(proxyOn(u"Radius2", K::Double, {f.doubleSpinBoxLengthE}), f.doubleSpinBoxLengthE);
    // Down while the lengths differ.
    f.buttonOvercrowningDifferentLength->setInverted(true);
    bindToolButtonToggle(find.value(u"OvercrowningLengthEqual", K::Bool, {f.buttonOvercrowningDifferentLength}),
                         this, f.buttonOvercrowningDifferentLength);
    bindClickToToggle(find.value(u"OvercrowningInvert", K::Bool, {f.buttonOvercrowningSwtichLength}), this,
                      f.buttonOvercrowningSwtichLength);
    bindDoubleSpinBox(proxyOn(u"OvercrowningLength", K::Double, {f.spinBoxOvercrowningLength1}),
                      f.spinBoxOvercrowningLength1);
    bindDoubleSpinBox(proxyOn(u"OvercrowningLength2", K::Double, {f.spinBoxOvercrowningLength2}),
                      f.spinBoxOvercrowningLength2);
    addCmdDlgComboItems(*metaObject(), f.comboBoxOvercrowningType, {{0, "Height"}, {1, "Percent"}, {2, "Radius"}});
    bindComboBoxInt(find.value(u"OvercrowningType", K::Int, {f.comboBoxOvercrowningType}), this,
                    f.comboBoxOvercrowningType);
    bindDoubleSpinBox(proxyOn(u"ApproxTolerance", K::Double, {f.spinBoxPointTolerance}), f.spinBoxPointTolerance);
    bindDoubleSpinBox(proxyOn(u"NewNormalTolerance", K::Double, {f.spinBoxNormalTolerance}),
                      f.spinBoxNormalTolerance);
    bindDoubleSpinBox(proxyOn(u"SegmentTolerance", K::Double, {f.spinBoxSegmentTolerance}),
                      f.spinBoxSegmentTolerance);
    bindDoubleSpinBox(proxyOn(u"ApproxCurvatureTolerance", K::Double, {f.spinBoxApproxCurvatureTolerance}),
                      f.spinBoxApproxCurvatureTolerance);
    bindClickToToggle(find.value(u"GetTolerances", K::Bool, {f.pushButtonGetTolerances}), this,
                      f.pushButtonGetTolerances);
    adjustSize();
}

CmdDlgFillet2::~CmdDlgFillet2() { delete m_form; }

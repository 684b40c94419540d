#include "qtui/dialogs/CmdDlgBlend.h"

#include <QColor>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>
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

ZOR_REGISTER_UI_DIALOG("CmdDlgBlend", CmdDlgBlend);

using namespace ZorUiQt;

namespace {

// The object names of one input group of the "Blend" page, in the order of
// creation: the group and its grid, then the edge, support, continuity and
// boundary rows, each its label first.
struct BlendInputGroupNames {
    const char* box;
    const char* grid;
    const char* edgeLabel;
    const char* edge;
    const char* propagation;
    const char* supportLabel;
    const char* support;
    const char* trim;
    const char* continuityLabel;
    const char* continuity;
    const char* extra;  // the continuity row's button
    const char* boundaryLabel;
    const char* boundary;
};

// Where the form keeps the widgets of one input group.
struct BlendInputGroupWidgets {
    QGroupBox*& box;
    QGridLayout*& grid;
    ZorLabel*& edgeLabel;
    ZorSelectionBox*& edge;
    ZorSwitchButton*& propagation;
    ZorLabel*& supportLabel;
    ZorSelectionBox*& support;
    ZorToolButton*& trim;
    ZorLabel*& continuityLabel;
    ZorContinuityButtons*& continuity;
    ZorToolButton*& extra;
    ZorLabel*& boundaryLabel;
    ZorSelectionBox*& boundary;
};

// One input group on the page, its rows in a grid of three columns.
void blendSetupInputGroup(QWidget* page, const BlendInputGroupNames& n, const QIcon& propagationIcon,
                          const QIcon& trimIcon, const QIcon& extraIcon, const BlendInputGroupWidgets& w)
{
    w.box = cmdDlgNamed(new QGroupBox(page), n.box);
    w.grid = cmdDlgNamed(new QGridLayout(w.box), n.grid);
    w.edgeLabel = cmdDlgNamed(new ZorLabel(w.box), n.edgeLabel);
    w.grid->addWidget(w.edgeLabel, 0, 0, 1, 1);
    w.edge = cmdDlgNamed(new ZorSelectionBox(w.box), n.edge);
    w.grid->addWidget(w.edge, 0, 1, 1, 1);
    w.propagation = cmdDlgNamed(new ZorSwitchButton(w.box), n.propagation);
    w.propagation->setIcon(propagationIcon);
    w.grid->addWidget(w.propagation, 0, 2, 1, 1);
    w.supportLabel = cmdDlgNamed(new ZorLabel(w.box), n.supportLabel);
    w.grid->addWidget(w.supportLabel, 1, 0, 1, 1);
    w.support = cmdDlgNamed(new ZorSelectionBox(w.box), n.support);
    w.grid->addWidget(w.support, 1, 1, 1, 1);
    w.trim = cmdDlgNamed(new ZorToolButton(w.box), n.trim);
    w.trim->setIcon(trimIcon);
    w.grid->addWidget(w.trim, 1, 2, 1, 1);
    w.continuityLabel = cmdDlgNamed(new ZorLabel(w.box), n.continuityLabel);
    w.grid->addWidget(w.continuityLabel, 2, 0, 1, 1);
    w.continuity = cmdDlgNamed(new ZorContinuityButtons(w.box), n.continuity);
    w.grid->addWidget(w.continuity, 2, 1, 1, 1);
    w.extra = cmdDlgNamed(new ZorToolButton(w.box), n.extra);
    w.extra->setIcon(extraIcon);
    w.grid->addWidget(w.extra, 2, 2, 1, 1);
    w.boundaryLabel = cmdDlgNamed(new ZorLabel(w.box), n.boundaryLabel);
    w.grid->addWidget(w.boundaryLabel, 3, 0, 1, 1);
    w.boundary = cmdDlgNamed(new ZorSelectionBox(w.box), n.boundary);
    cmdDlgPolicy(w.boundary, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    w.grid->addWidget(w.boundary, 3, 1, 1, 1);
}

}  // namespace

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgBlendForm {
public:
    QVBoxLayout* verticalLayout_2;
    ZorTabWidget* tabWidget;
    // Page "Blend".
    QWidget* tab_3;
    QFormLayout* formLayout;
    QGroupBox* groupBoxInput1;
    QGridLayout* gridLayout_4;
    ZorLabel* label;
    ZorSelectionBox* selectionBoxEdge1;
    ZorSwitchButton* switchButtonPropagation1;
    ZorLabel* label_2;
    ZorSelectionBox* selectionBoxSupport1;
    ZorToolButton* toolButtonTrimSupport1;
    ZorLabel* label_3;
    ZorContinuityButtons* continuityButtons1;
    ZorToolButton* toolButtonIndividualContinuities;
    ZorLabel* labelRadiusText2;
    ZorSelectionBox* selectionBoxBoundaryB;
    QGroupBox* groupBoxInput2;
    QGridLayout* gridLayout_5;
    ZorLabel* label_4;
    ZorSelectionBox* selectionBoxEdge2;
    ZorSwitchButton* switchButtonPropagation2;
    ZorLabel* label_5;
    ZorSelectionBox* selectionBoxSupport2;
    ZorToolButton* toolButtonTrimSupport2;
    ZorLabel* label_6;
    ZorContinuityButtons* continuityButtons2;
    ZorToolButton* toolButtonShowCurvatureTools;
    ZorLabel* label_17;
    ZorSelectionBox* selectionBoxBoundaryE;
    ZorToleranceFrame* resultFrame;
    // Page "Options".
    QWidget* tab_2;
    QFormLayout* formLayout_2;
    ZorCheckButton* checkButtonInvert1;
    ZorCheckButton* checkButtonInvert2;
    ZorCheckButton* checkButtonInvertEdge;
    ZorLabel* label_7;
    ZorComboBoxInt* comboBoxAlign1;
    ZorLabel* label_8;
    ZorComboBoxInt* comboBoxAlign2;
    ZorLabel* label_9;
    ZorComboBoxInt* comboBoxTension;
    ZorLabel* label_19;
    ZorSpinBox* spinBoxIncreaseOrder;
    ZorCheckButton* checkButtonExcat;
    ZorComboBoxInt* comboBoxExcact;
    ZorExtendContainer* groupBoxInside;
    QGridLayout* gridLayout_2;
    QGroupBox* groupBoxInsideSupport1;
    QFormLayout* layoutSections;
    ZorCheckButton* checkButtonInsidePoint1;
    QHBoxLayout* horizontalLayout_11;
    ZorCheckButton* checkButtonInsideDist1;
    ZorDoubleSpinBox* spinBoxInsideDistBeg1;
    QGroupBox* groupBoxInsideSupport2;
    QFormLayout* layoutOptions;
    ZorCheckButton* checkButtonInsidePoint2;
    QHBoxLayout* horizontalLayout_10;
    ZorCheckButton* checkButtonInsideDist2;
    ZorDoubleSpinBox* spinBoxInsideDistBeg2;
    QSpacerItem* verticalSpacer_2;
    // Page "Advanced".
    QWidget* tab;
    QVBoxLayout* verticalLayout;
    ZorExtendContainer* groupBoxTolerances;
    QFormLayout* layoutAligin_2;
    ZorLabel* label_13;
    ZorDoubleSpinBox* spinBoxPointTolerance;
    ZorLabel* label_14;
    ZorDoubleSpinBox* spinBoxNormalTolerance;
    ZorLabel* label_16;
    ZorDoubleSpinBox* spinBoxSegmentTolerance;
    ZorResetButton* pushButtonGetTolerances;
    ZorExtendContainer* groupBoxApproximation;
    QGridLayout* gridLayout_3;
    ZorLabel* label_10;
    ZorComboBoxInt* comboBoxOrder_2;
    ZorSpinBox* spinBoxOrder_2;
    ZorLabel* label_11;
    ZorComboBoxInt* comboBoxParametrization_2;
    QSpacerItem* horizontalSpacer;
    ZorExtendContainer* groupBoxOvercrowning;
    QGridLayout* gridLayout;
    ZorLabel* label_12;
    ZorDoubleSpinBox* spinBoxOvercrowningLength1;
    ZorToolButton* buttonOvercrowningSwtichLength;
    ZorLabel* label_15;
    ZorDoubleSpinBox* spinBoxOvercrowningLength2;
    ZorToolButton* buttonOvercrowningDifferentLength;
    ZorLabel* label_18;
    ZorComboBoxInt* comboBoxOvercrowningType;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgBlend"));
        form->resize(363, 474);
        // Buttons that show the same picture share one icon.
        const QIcon propagationOff = cmdDlgFormIcon(":/icons/dialogs/propagation_off.svg");
        const QIcon trim = cmdDlgFormIcon(":/icons/commands/Trim.svg");
        const QIcon unlink = cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Unlink.svg");
        verticalLayout_2 = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout_2");
        tabWidget = cmdDlgNamed(new ZorTabWidget(form), "tabWidget");

        // Each page goes into the tab widget before its widgets are made, so
        // that they are born under their final parent (a move restyles every
        // widget of a filled page under the application style sheet).
        // ---- "Blend"
        tab_3 = cmdDlgNamed(new QWidget(), "tab_3");
        tabWidget->addTab(tab_3, QString());
        formLayout = cmdDlgNamed(new QFormLayout(tab_3), "formLayout");

        blendSetupInputGroup(tab_3,
                             {"groupBoxInput1", "gridLayout_4", "label", "selectionBoxEdge1", "switchButtonPropagation1",
                              "label_2", "selectionBoxSupport1", "toolButtonTrimSupport1", "label_3",
                              "continuityButtons1", "toolButtonIndividualContinuities", "labelRadiusText2",
                              "selectionBoxBoundaryB"},
                             propagationOff, trim, unlink,
                             {groupBoxInput1, gridLayout_4, label, selectionBoxEdge1, switchButtonPropagation1, label_2,
                              selectionBoxSupport1, toolButtonTrimSupport1, label_3, continuityButtons1,
                              toolButtonIndividualContinuities, labelRadiusText2, selectionBoxBoundaryB});
        formLayout->setWidget(0, QFormLayout::SpanningRole, groupBoxInput1);

        blendSetupInputGroup(tab_3,
                             {"groupBoxInput2", "gridLayout_5", "label_4", "selectionBoxEdge2", "switchButtonPropagation2",
                              "label_5", "selectionBoxSupport2", "toolButtonTrimSupport2", "label_6",
                              "continuityButtons2", "toolButtonShowCurvatureTools", "label_17", "selectionBoxBoundaryE"},
                             propagationOff, trim, cmdDlgFormIcon(":/icons/icons/Zor-Buttons-TensionTool.svg"),
                             {groupBoxInput2, gridLayout_5, label_4, selectionBoxEdge2, switchButtonPropagation2, label_5,
                              selectionBoxSupport2, toolButtonTrimSupport2, label_6, continuityButtons2,
                              toolButtonShowCurvatureTools, label_17, selectionBoxBoundaryE});
        formLayout->setWidget(1, QFormLayout::SpanningRole, groupBoxInput2);

        resultFrame = cmdDlgNamed(new ZorToleranceFrame(tab_3), "resultFrame");
        formLayout->setWidget(2, QFormLayout::SpanningRole, resultFrame);

        // ---- "Options"
        tab_2 = cmdDlgNamed(new QWidget(), "tab_2");
        tabWidget->addTab(tab_2, QString());
        formLayout_2 = cmdDlgNamed(new QFormLayout(tab_2), "formLayout_2");
        checkButtonInvert1 = cmdDlgNamed(new ZorCheckButton(tab_2), "checkButtonInvert1");
        formLayout_2->setWidget(0, QFormLayout::SpanningRole, checkButtonInvert1);
        checkButtonInvert2 = cmdDlgNamed(new ZorCheckButton(tab_2), "checkButtonInvert2");
        formLayout_2->setWidget(1, QFormLayout::SpanningRole, checkButtonInvert2);
        checkButtonInvertEdge = cmdDlgNamed(new ZorCheckButton(tab_2), "checkButtonInvertEdge");
        formLayout_2->setWidget(2, QFormLayout::LabelRole, checkButtonInvertEdge);
        label_7 = cmdDlgNamed(new ZorLabel(tab_2), "label_7");
        formLayout_2->setWidget(3, QFormLayout::LabelRole, label_7);
        comboBoxAlign1 = cmdDlgNamed(new ZorComboBoxInt(tab_2), "comboBoxAlign1");
        formLayout_2->setWidget(3, QFormLayout::FieldRole, comboBoxAlign1);
        label_8 = cmdDlgNamed(new ZorLabel(tab_2), "label_8");
        formLayout_2->setWidget(4, QFormLayout::LabelRole, label_8);
        comboBoxAlign2 = cmdDlgNamed(new ZorComboBoxInt(tab_2), "comboBoxAlign2");
        formLayout_2->setWidget(4, QFormLayout::FieldRole, comboBoxAlign2);
        label_9 = cmdDlgNamed(new ZorLabel(tab_2), "label_9");
        formLayout_2->setWidget(5, QFormLayout::LabelRole, label_9);
        comboBoxTension = cmdDlgNamed(new ZorComboBoxInt(tab_2), "comboBoxTension");
        formLayout_2->setWidget(5, QFormLayout::FieldRole, comboBoxTension);
        label_19 = cmdDlgNamed(new ZorLabel(tab_2), "label_19");
        formLayout_2->setWidget(6, QFormLayout::LabelRole, label_19);
        spinBoxIncreaseOrder = cmdDlgNamed(new ZorSpinBox(tab_2), "spinBoxIncreaseOrder");
        formLayout_2->setWidget(6, QFormLayout::FieldRole, spinBoxIncreaseOrder);
        checkButtonExcat = cmdDlgNamed(new ZorCheckButton(tab_2), "checkButtonExcat");
        cmdDlgPolicy(checkButtonExcat, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout_2->setWidget(7, QFormLayout::LabelRole, checkButtonExcat);
        comboBoxExcact = cmdDlgNamed(new ZorComboBoxInt(tab_2), "comboBoxExcact");
        formLayout_2->setWidget(7, QFormLayout::FieldRole, comboBoxExcact);

        groupBoxInside = cmdDlgNamed(new ZorExtendContainer(tab_2), "groupBoxInside");
        gridLayout_2 = cmdDlgNamed(new QGridLayout(groupBoxInside), "gridLayout_2");
        gridLayout_2->setContentsMargins(0, 0, 0, 0);
        groupBoxInsideSupport1 = cmdDlgNamed(new QGroupBox(groupBoxInside), "groupBoxInsideSupport1");
        cmdDlgPolicy(groupBoxInsideSupport1, QSizePolicy::Preferred, QSizePolicy::Fixed);
        layoutSections = cmdDlgNamed(new QFormLayout(groupBoxInsideSupport1), "layoutSections");
        checkButtonInsidePoint1 = cmdDlgNamed(new ZorCheckButton(groupBoxInsideSupport1), "checkButtonInsidePoint1");
        layoutSections->setWidget(1, QFormLayout::LabelRole, checkButtonInsidePoint1);
        horizontalLayout_11 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_11");
        checkButtonInsideDist1 = cmdDlgNamed(new ZorCheckButton(groupBoxInsideSupport1), "checkButtonInsideDist1");
        cmdDlgPolicy(checkButtonInsideDist1, QSizePolicy::Minimum, QSizePolicy::Expanding);
        horizontalLayout_11->addWidget(checkButtonInsideDist1);
        spinBoxInsideDistBeg1 = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxInsideSupport1), "spinBoxInsideDistBeg1");
        horizontalLayout_11->addWidget(spinBoxInsideDistBeg1);
        layoutSections->setLayout(2, QFormLayout::LabelRole, horizontalLayout_11);
        gridLayout_2->addWidget(groupBoxInsideSupport1, 0, 0, 1, 1);
        groupBoxInsideSupport2 = cmdDlgNamed(new QGroupBox(groupBoxInside), "groupBoxInsideSupport2");
        cmdDlgPolicy(groupBoxInsideSupport2, QSizePolicy::Preferred, QSizePolicy::Fixed);
        layoutOptions = cmdDlgNamed(new QFormLayout(groupBoxInsideSupport2), "layoutOptions");
        checkButtonInsidePoint2 = cmdDlgNamed(new ZorCheckButton(groupBoxInsideSupport2), "checkButtonInsidePoint2");
        layoutOptions->setWidget(1, QFormLayout::LabelRole, checkButtonInsidePoint2);
        horizontalLayout_10 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_10");
        checkButtonInsideDist2 = cmdDlgNamed(new ZorCheckButton(groupBoxInsideSupport2), "checkButtonInsideDist2");
        cmdDlgPolicy(checkButtonInsideDist2, QSizePolicy::Minimum, QSizePolicy::Expanding);
        horizontalLayout_10->addWidget(checkButtonInsideDist2);
        spinBoxInsideDistBeg2 = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxInsideSupport2), "spinBoxInsideDistBeg2");
        horizontalLayout_10->addWidget(spinBoxInsideDistBeg2);
        layoutOptions->setLayout(2, QFormLayout::LabelRole, horizontalLayout_10);
        gridLayout_2->addWidget(groupBoxInsideSupport2, 0, 1, 1, 1);
        verticalSpacer_2 = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        gridLayout_2->addItem(verticalSpacer_2, 1, 0, 1, 2);
        formLayout_2->setWidget(8, QFormLayout::SpanningRole, groupBoxInside);

        // ---- "Advanced"
        tab = cmdDlgNamed(new QWidget(), "tab");
        tabWidget->addTab(tab, QString());
        verticalLayout = cmdDlgNamed(new QVBoxLayout(tab), "verticalLayout");

        groupBoxTolerances = cmdDlgNamed(new ZorExtendContainer(tab), "groupBoxTolerances");
        layoutAligin_2 = cmdDlgNamed(new QFormLayout(groupBoxTolerances), "layoutAligin_2");
        layoutAligin_2->setContentsMargins(0, 0, 0, 0);
        label_13 = cmdDlgNamed(new ZorLabel(groupBoxTolerances), "label_13");
        layoutAligin_2->setWidget(0, QFormLayout::LabelRole, label_13);
        spinBoxPointTolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxTolerances), "spinBoxPointTolerance");
        spinBoxPointTolerance->setDecimals(4);
        layoutAligin_2->setWidget(0, QFormLayout::FieldRole, spinBoxPointTolerance);
        label_14 = cmdDlgNamed(new ZorLabel(groupBoxTolerances), "label_14");
        layoutAligin_2->setWidget(1, QFormLayout::LabelRole, label_14);
        spinBoxNormalTolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxTolerances), "spinBoxNormalTolerance");
        layoutAligin_2->setWidget(1, QFormLayout::FieldRole, spinBoxNormalTolerance);
        label_16 = cmdDlgNamed(new ZorLabel(groupBoxTolerances), "label_16");
        layoutAligin_2->setWidget(2, QFormLayout::LabelRole, label_16);
        spinBoxSegmentTolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxTolerances), "spinBoxSegmentTolerance");
        layoutAligin_2->setWidget(2, QFormLayout::FieldRole, spinBoxSegmentTolerance);
        pushButtonGetTolerances = cmdDlgNamed(new ZorResetButton(groupBoxTolerances), "pushButtonGetTolerances");
        layoutAligin_2->setWidget(3, QFormLayout::FieldRole, pushButtonGetTolerances);
        verticalLayout->addWidget(groupBoxTolerances);

        groupBoxApproximation = cmdDlgNamed(new ZorExtendContainer(tab), "groupBoxApproximation");
        gridLayout_3 = cmdDlgNamed(new QGridLayout(groupBoxApproximation), "gridLayout_3");
        gridLayout_3->setContentsMargins(0, 0, 0, 0);
        label_10 = cmdDlgNamed(new ZorLabel(groupBoxApproximation), "label_10");
        gridLayout_3->addWidget(label_10, 0, 0, 1, 1);
        comboBoxOrder_2 = cmdDlgNamed(new ZorComboBoxInt(groupBoxApproximation), "comboBoxOrder_2");
        gridLayout_3->addWidget(comboBoxOrder_2, 0, 1, 1, 1);
        spinBoxOrder_2 = cmdDlgNamed(new ZorSpinBox(groupBoxApproximation), "spinBoxOrder_2");
        gridLayout_3->addWidget(spinBoxOrder_2, 0, 2, 1, 1);
        label_11 = cmdDlgNamed(new ZorLabel(groupBoxApproximation), "label_11");
        gridLayout_3->addWidget(label_11, 1, 0, 1, 1);
        comboBoxParametrization_2 = cmdDlgNamed(new ZorComboBoxInt(groupBoxApproximation), "comboBoxParametrization_2");
        gridLayout_3->addWidget(comboBoxParametrization_2, 1, 1, 1, 1);
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        gridLayout_3->addItem(horizontalSpacer, 1, 2, 1, 1);
        verticalLayout->addWidget(groupBoxApproximation);

        groupBoxOvercrowning = cmdDlgNamed(new ZorExtendContainer(tab), "groupBoxOvercrowning");
        gridLayout = cmdDlgNamed(new QGridLayout(groupBoxOvercrowning), "gridLayout");
        gridLayout->setContentsMargins(0, 0, 0, 0);
        label_12 = cmdDlgNamed(new ZorLabel(groupBoxOvercrowning), "label_12");
        gridLayout->addWidget(label_12, 0, 0, 1, 1);
        spinBoxOvercrowningLength1 =
            cmdDlgNamed(new ZorDoubleSpinBox(groupBoxOvercrowning), "spinBoxOvercrowningLength1");
        cmdDlgPolicy(spinBoxOvercrowningLength1, QSizePolicy::Minimum, QSizePolicy::Fixed, 1);
        gridLayout->addWidget(spinBoxOvercrowningLength1, 0, 1, 1, 1);
        buttonOvercrowningSwtichLength =
            cmdDlgNamed(new ZorToolButton(groupBoxOvercrowning), "buttonOvercrowningSwtichLength");
        buttonOvercrowningSwtichLength->setIcon(cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Invert.svg"));
        gridLayout->addWidget(buttonOvercrowningSwtichLength, 0, 2, 1, 1);
        label_15 = cmdDlgNamed(new ZorLabel(groupBoxOvercrowning), "label_15");
        gridLayout->addWidget(label_15, 1, 0, 1, 1);
        spinBoxOvercrowningLength2 =
            cmdDlgNamed(new ZorDoubleSpinBox(groupBoxOvercrowning), "spinBoxOvercrowningLength2");
        gridLayout->addWidget(spinBoxOvercrowningLength2, 1, 1, 1, 1);
        buttonOvercrowningDifferentLength =
            cmdDlgNamed(new ZorToolButton(groupBoxOvercrowning), "buttonOvercrowningDifferentLength");
        buttonOvercrowningDifferentLength->setIcon(unlink);
        gridLayout->addWidget(buttonOvercrowningDifferentLength, 1, 2, 1, 1);
        label_18 = cmdDlgNamed(new ZorLabel(groupBoxOvercrowning), "label_18");
        gridLayout->addWidget(label_18, 2, 0, 1, 1);
        comboBoxOvercrowningType = cmdDlgNamed(new ZorComboBoxInt(groupBoxOvercrowning), "comboBoxOvercrowningType");
        gridLayout->addWidget(comboBoxOvercrowningType, 2, 1, 1, 1);
        verticalLayout->addWidget(groupBoxOvercrowning);

        verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);

        verticalLayout_2->addWidget(tabWidget);

        finishCmdDlgForm(*this, form, tabWidget);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgBlend", text); };
        form->setWindowTitle(tr("Form"));
        groupBoxInput1->setTitle(tr("Input 1"));
        label->setText(tr("Edge"));
        label_2->setText(tr("Surface"));
        selectionBoxSupport1->setToolTip(tr("1"));
        toolButtonTrimSupport1->setToolTip(tr("Trim Support 1"));
        label_3->setText(tr("Continuity"));
        continuityButtons1->setToolTip(tr("Continuity on Edge 1"));
        toolButtonIndividualContinuities->setToolTip(tr("Individual Continuities"));
        labelRadiusText2->setText(tr("Boundary B"));
        groupBoxInput2->setTitle(tr("Input 2"));
        label_4->setText(tr("Edge"));
        label_5->setText(tr("Surface"));
        toolButtonTrimSupport2->setToolTip(tr("Trim Support 2"));
        label_6->setText(tr("Continuity"));
        toolButtonShowCurvatureTools->setToolTip(tr("Variable Curvatures and Alignments"));
        label_17->setText(tr("Boundary E"));
        resultFrame->setBoxTitle(tr("Result"));
        tabWidget->setTabText(tabWidget->indexOf(tab_3), tr("Blend"));
        checkButtonInvert1->setText(tr("Invert 1"));
        checkButtonInvert2->setText(tr("Invert 2"));
        checkButtonInvertEdge->setText(tr("Invert Edge"));
        label_7->setText(tr("Align 1"));
        label_8->setText(tr("Align 2"));
        label_9->setText(tr("Tension"));
        label_19->setText(tr("Increase Order"));
        checkButtonExcat->setText(tr("Exact"));
        groupBoxInside->setText(tr("Inside"));
        groupBoxInsideSupport1->setTitle(tr("Surface 1"));
        checkButtonInsidePoint1->setText(tr("Point"));
        checkButtonInsideDist1->setText(tr("Dist"));
        groupBoxInsideSupport2->setTitle(tr("Surface 2"));
        checkButtonInsidePoint2->setText(tr("Point"));
        checkButtonInsideDist2->setText(tr("Dist"));
        tabWidget->setTabText(tabWidget->indexOf(tab_2), tr("Options"));
        groupBoxTolerances->setText(tr("Tolerances"));
        label_13->setText(tr("Point"));
        label_14->setText(tr("Normal"));
        label_16->setText(tr("Width"));
        pushButtonGetTolerances->setResetObjectName(tr("Tolerances"));
        groupBoxApproximation->setText(tr("Approximation"));
        label_10->setText(tr("Order"));
        label_11->setText(tr("Parametrization"));
        groupBoxOvercrowning->setText(tr("Overcrowning"));
        label_12->setText(tr("Length 1"));
        buttonOvercrowningSwtichLength->setToolTip(tr("Invert"));
        label_15->setText(tr("Length 2"));
        buttonOvercrowningDifferentLength->setToolTip(tr("Individual Lengths"));
        label_18->setText(tr("Type"));
        tabWidget->setTabText(tabWidget->indexOf(tab), tr("Advanced"));
    }
};

CmdDlgBlend::CmdDlgBlend(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                         QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgBlendForm)
{
    setUpContent(*m_form);

    CmdDlgBlendForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;
    const auto combo = [this](ZorComboBoxInt* box, CmdDlgComboItems items) {
        addCmdDlgComboItems(*metaObject(), box, items);
    };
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
    find.selection(u"Boundary1", f.selectionBoxBoundaryB, this);
    find.selection(u"Boundary2", f.selectionBoxBoundaryE, this);
    for (const auto& [name, button] : {std::pair<const char16_t*, ZorSwitchButton*>{u"Propagation1",
                                                                                   f.switchButtonPropagation1},
                                       {u"Propagation2", f.switchButtonPropagation2}}) {
        button->addSwitchAction(propagationOff, tr("Propagation Off"), 0);
        button->addSwitchAction(propagationG1, tr("Propagation G1"), 2);
        bindSwitchButton(proxyOn(name, K::Int, {button}), button);
    }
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
    for (const char16_t* name : {u"ResultDeviation", u"ResultNormalDeviation", u"ResultMinimumRadius"}) {
        ZorLabel* label = f.resultFrame->addLabel();
        bindValueLabel(find.value(name, K::Double, {label}), this, label);
    }
    bindCheckButton(find.value(u"Invert1", K::Bool, {f.checkButtonInvert1}), this, f.checkButtonInvert1);
    bindCheckButton(find.value(u"Invert2", K::Bool, {f.checkButtonInvert2}), this, f.checkButtonInvert2);
    bindCheckButton(find.value(u"EdgeInvert", K::Bool, {f.checkButtonInvertEdge}), this, f.checkButtonInvertEdge);
    for (const auto& [name, box] : {std::pair<const char16_t*, ZorComboBoxInt*>{u"BlendMode1", f.comboBoxAlign1},
                                    {u"BlendMode2", f.comboBoxAlign2}}) {
        combo(box, {{0, "Coplanar"}, {1, "Orthogonal"}, {2, "Collinear"}, {3, "Cross"}});
        bindComboBoxInt(find.value(name, K::Int, {box}), this, box);
    }
    combo(f.comboBoxTension, {{0, "Low"}, {1, "Medium"}, {2, "High"}});
    bindComboBoxInt(find.value(u"TensionMode", K::Int, {f.comboBoxTension}), this, f.comboBoxTension);
    bindSpinBox(proxyOn(u"AddOrderForBoundary", K::Int, {f.spinBoxIncreaseOrder}), f.spinBoxIncreaseOrder);
    bindCheckButton(find.value(u"CLCOn", K::Bool, {f.checkButtonExcat}), this, f.checkButtonExcat);
    combo(f.comboBoxExcact,
          {{1, "Radius"}, {3, "Chordal"}, {2, "Length"}, {4, "S-Type"}, {6, "Balanced"}, {7, "Circle"}});
    bindComboBoxInt(find.value(u"CLCType", K::Int, {f.comboBoxExcact}), this, f.comboBoxExcact);
    // The two headers that keep their arrows although bound.
    bindExtendContainer(find.value(u"InsideTab", K::Bool, {f.groupBoxInside}), this, f.groupBoxInside);
    f.groupBoxInside->setExtendMode(ZorExtendContainer::FixedArrowMode);
    bindCheckButton(find.value(u"Offset1Dist", K::Bool, {f.checkButtonInsideDist1}), this, f.checkButtonInsideDist1);
    bindCheckButton(find.value(u"Offset1Point", K::Bool, {f.checkButtonInsidePoint1}), this,
                    f.checkButtonInsidePoint1);
    bindDoubleSpinBox(proxyOn(u"Offset1Value", K::Double, {f.spinBoxInsideDistBeg1}), f.spinBoxInsideDistBeg1);
    bindCheckButton(find.value(u"Offset2Dist", K::Bool, {f.checkButtonInsideDist2}), this, f.checkButtonInsideDist2);
    bindCheckButton(find.value(u"Offset2Point", K::Bool, {f.checkButtonInsidePoint2}), this,
                    f.checkButtonInsidePoint2);
    bindDoubleSpinBox(proxyOn(u"Offset2Value", K::Double, {f.spinBoxInsideDistBeg2}), f.spinBoxInsideDistBeg2);
    bindCmdDlgApproximation(find, this, f.groupBoxApproximation, f.comboBoxOrder_2, f.spinBoxOrder_2,
                            f.comboBoxParametrization_2,
                            {{0, "Chordal"}, {1, "Surface 1"}, {2, "Surface 2"}, {3, "Mean"}, {4, "Blend"}});
    bindCmdDlgOvercrowning(find, this, f.groupBoxOvercrowning, f.spinBoxOvercrowningLength1,
                           f.spinBoxOvercrowningLength2, f.buttonOvercrowningSwtichLength,
                           f.buttonOvercrowningDifferentLength, f.comboBoxOvercrowningType);
    bindCmdDlgTolerances(find, this, f.groupBoxTolerances, f.spinBoxPointTolerance, f.spinBoxNormalTolerance,
                         f.spinBoxSegmentTolerance, f.pushButtonGetTolerances);
    adjustSize();
}

CmdDlgBlend::~CmdDlgBlend() { delete m_form; }

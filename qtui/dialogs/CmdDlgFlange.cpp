#include "qtui/dialogs/CmdDlgFlange.h"

#include <QColor>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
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

ZOR_REGISTER_UI_DIALOG("CmdDlgFlange", CmdDlgFlange);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgFlangeForm {
public:
    QVBoxLayout* verticalLayout_2;
    ZorTabWidget* tabWidget;
    // Page "Flange".
    QWidget* tab_3;
    QFormLayout* formLayout_4;
    ZorLabel* label_2;
    QHBoxLayout* horizontalLayout_4;
    ZorSelectionBox* selectionBoxCurve;
    ZorSwitchButton* switchButtonPropagation;
    ZorLabel* label_3;
    ZorSelectionBox* selectionBoxSupport;
    ZorLabel* label_4;
    ZorSelectionBox* selectionBoxTarget;
    ZorLabel* label_5;
    ZorSelectionBox* selectionBoxDirection;
    ZorLabel* label_8;
    QHBoxLayout* horizontalLayout_2;
    ZorDoubleSpinBox* doubleSpinBoxLengthB;
    ZorDoubleSpinBox* doubleSpinBoxLengthE;
    ZorToolButton* toolButtonVariableLength;
    ZorLabel* label_9;
    QHBoxLayout* horizontalLayout_3;
    ZorDoubleSpinBox* doubleSpinBoxAngleB;
    ZorDoubleSpinBox* doubleSpinBoxAngleE;
    ZorToolButton* toolButtonVariableAngle;
    ZorLabel* label_19;
    ZorComboBoxInt* comboBoxLawType;
    ZorToleranceFrame* resultFrame;
    // Page "Options".
    QWidget* tab;
    QFormLayout* formLayout_2;
    ZorCheckButton* checkButtonBothSides;
    ZorComboBoxInt* comboBoxBothConnectionMode;
    ZorLabel* label;
    QHBoxLayout* horizontalLayout_5;
    ZorComboBoxInt* comboBoxBothLengthMode;
    ZorDoubleSpinBox* doubleSpinBoxBothLengthFactor;
    ZorCheckButton* checkButtonCircular;
    QHBoxLayout* horizontalLayout_8;
    ZorComboBoxInt* comboBoxCircularMode;
    ZorDoubleSpinBox* doubleSpinBoxCircularRadius;
    ZorCheckButton* checkButtonFlangeNormalType;
    ZorCheckButton* checkButtonSchachtMass;
    ZorCheckButton* checkButtonAngleCorrection;
    ZorDoubleSpinBox* doubleSpinBoxSmoothing;
    ZorCheckButton* checkButtonEdge1Extend;
    ZorDoubleSpinBox* doubleSpinBoxEdge1ExtendValue;
    ZorCheckButton* checkButtonEdge2Extend;
    ZorDoubleSpinBox* doubleSpinBoxEdge2ExtendValue;
    // Page "Advanced".
    QWidget* tab_2;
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
    QGridLayout* gridLayout_2;
    ZorLabel* label_7;
    ZorComboBoxInt* comboBoxOrder;
    ZorSpinBox* spinBoxOrder;
    ZorLabel* label_6;
    ZorComboBoxInt* comboBoxParametrization;
    QSpacerItem* horizontalSpacer;
    ZorExtendContainer* groupBoxOvercrowning;
    QFormLayout* layoutAligin_3;
    ZorLabel* label_10;
    QHBoxLayout* horizontalLayout_6;
    ZorDoubleSpinBox* spinBoxOvercrowningLength1;
    ZorToolButton* buttonOvercrowningSwtichLength;
    ZorLabel* label_11;
    QHBoxLayout* horizontalLayout_7;
    ZorDoubleSpinBox* spinBoxOvercrowningLength2;
    ZorToolButton* buttonOvercrowningDifferentLength;
    ZorLabel* label_12;
    QHBoxLayout* horizontalLayout;
    ZorComboBoxInt* comboBoxOvercrowningType;
    ZorToolButton* toolButtonOvercrowningAngleDraft;
    ZorToolButton* toolButtonOvercrowningAngleStart;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgFlange"));
        form->resize(294, 448);
        verticalLayout_2 = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout_2");
        tabWidget = cmdDlgNamed(new ZorTabWidget(form), "tabWidget");

        // Each page goes into the tab widget before its widgets are made, so
        // that they are born under their final parent.
        // ---- "Flange"
        tab_3 = cmdDlgNamed(new QWidget(), "tab_3");
        tabWidget->addTab(tab_3, QString());
        formLayout_4 = cmdDlgNamed(new QFormLayout(tab_3), "formLayout_4");
        label_2 = cmdDlgNamed(new ZorLabel(tab_3), "label_2");
        formLayout_4->setWidget(0, QFormLayout::LabelRole, label_2);
        horizontalLayout_4 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_4");
        selectionBoxCurve = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionBoxCurve");
        cmdDlgPolicy(selectionBoxCurve, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        horizontalLayout_4->addWidget(selectionBoxCurve);
        switchButtonPropagation = cmdDlgNamed(new ZorSwitchButton(tab_3), "switchButtonPropagation");
        switchButtonPropagation->setIcon(cmdDlgFormIcon(":/icons/dialogs/propagation_off.svg"));
        horizontalLayout_4->addWidget(switchButtonPropagation);
        formLayout_4->setLayout(0, QFormLayout::FieldRole, horizontalLayout_4);
        label_3 = cmdDlgNamed(new ZorLabel(tab_3), "label_3");
        formLayout_4->setWidget(2, QFormLayout::LabelRole, label_3);
        selectionBoxSupport = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionBoxSupport");
        cmdDlgPolicy(selectionBoxSupport, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        formLayout_4->setWidget(2, QFormLayout::FieldRole, selectionBoxSupport);
        label_4 = cmdDlgNamed(new ZorLabel(tab_3), "label_4");
        formLayout_4->setWidget(3, QFormLayout::LabelRole, label_4);
        selectionBoxTarget = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionBoxTarget");
        cmdDlgPolicy(selectionBoxTarget, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        formLayout_4->setWidget(3, QFormLayout::FieldRole, selectionBoxTarget);
        label_5 = cmdDlgNamed(new ZorLabel(tab_3), "label_5");
        formLayout_4->setWidget(4, QFormLayout::LabelRole, label_5);
        selectionBoxDirection = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionBoxDirection");
        formLayout_4->setWidget(4, QFormLayout::FieldRole, selectionBoxDirection);

        const QIcon unlink = cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Unlink.svg");
        label_8 = cmdDlgNamed(new ZorLabel(tab_3), "label_8");
        cmdDlgPolicy(label_8, QSizePolicy::Preferred, QSizePolicy::Expanding);
        formLayout_4->setWidget(6, QFormLayout::LabelRole, label_8);
        horizontalLayout_2 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_2");
        doubleSpinBoxLengthB = cmdDlgNamed(new ZorDoubleSpinBox(tab_3), "doubleSpinBoxLengthB");
        horizontalLayout_2->addWidget(doubleSpinBoxLengthB);
        doubleSpinBoxLengthE = cmdDlgNamed(new ZorDoubleSpinBox(tab_3), "doubleSpinBoxLengthE");
        horizontalLayout_2->addWidget(doubleSpinBoxLengthE);
        toolButtonVariableLength = cmdDlgNamed(new ZorToolButton(tab_3), "toolButtonVariableLength");
        toolButtonVariableLength->setIcon(unlink);
        horizontalLayout_2->addWidget(toolButtonVariableLength);
        formLayout_4->setLayout(6, QFormLayout::FieldRole, horizontalLayout_2);
        label_9 = cmdDlgNamed(new ZorLabel(tab_3), "label_9");
        cmdDlgPolicy(label_9, QSizePolicy::Preferred, QSizePolicy::Expanding);
        formLayout_4->setWidget(7, QFormLayout::LabelRole, label_9);
        horizontalLayout_3 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_3");
        doubleSpinBoxAngleB = cmdDlgNamed(new ZorDoubleSpinBox(tab_3), "doubleSpinBoxAngleB");
        horizontalLayout_3->addWidget(doubleSpinBoxAngleB);
        doubleSpinBoxAngleE = cmdDlgNamed(new ZorDoubleSpinBox(tab_3), "doubleSpinBoxAngleE");
        horizontalLayout_3->addWidget(doubleSpinBoxAngleE);
        toolButtonVariableAngle = cmdDlgNamed(new ZorToolButton(tab_3), "toolButtonVariableAngle");
        toolButtonVariableAngle->setIcon(cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Unlink.svg"));
        horizontalLayout_3->addWidget(toolButtonVariableAngle);
        formLayout_4->setLayout(7, QFormLayout::FieldRole, horizontalLayout_3);
        label_19 = cmdDlgNamed(new ZorLabel(tab_3), "label_19");
        formLayout_4->setWidget(8, QFormLayout::LabelRole, label_19);
        comboBoxLawType = cmdDlgNamed(new ZorComboBoxInt(tab_3), "comboBoxLawType");
        formLayout_4->setWidget(8, QFormLayout::FieldRole, comboBoxLawType);
        resultFrame = cmdDlgNamed(new ZorToleranceFrame(tab_3), "resultFrame");
        formLayout_4->setWidget(11, QFormLayout::SpanningRole, resultFrame);

        // ---- "Options"
        tab = cmdDlgNamed(new QWidget(), "tab");
        tabWidget->addTab(tab, QString());
        formLayout_2 = cmdDlgNamed(new QFormLayout(tab), "formLayout_2");
        checkButtonBothSides = cmdDlgNamed(new ZorCheckButton(tab), "checkButtonBothSides");
        cmdDlgPolicy(checkButtonBothSides, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout_2->setWidget(0, QFormLayout::LabelRole, checkButtonBothSides);
        comboBoxBothConnectionMode = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxBothConnectionMode");
        formLayout_2->setWidget(0, QFormLayout::FieldRole, comboBoxBothConnectionMode);
        label = cmdDlgNamed(new ZorLabel(tab), "label");
        formLayout_2->setWidget(1, QFormLayout::LabelRole, label);
        horizontalLayout_5 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_5");
        comboBoxBothLengthMode = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxBothLengthMode");
        horizontalLayout_5->addWidget(comboBoxBothLengthMode);
        doubleSpinBoxBothLengthFactor = cmdDlgNamed(new ZorDoubleSpinBox(tab), "doubleSpinBoxBothLengthFactor");
        horizontalLayout_5->addWidget(doubleSpinBoxBothLengthFactor);
        formLayout_2->setLayout(1, QFormLayout::FieldRole, horizontalLayout_5);
        checkButtonCircular = cmdDlgNamed(new ZorCheckButton(tab), "checkButtonCircular");
        cmdDlgPolicy(checkButtonCircular, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout_2->setWidget(2, QFormLayout::LabelRole, checkButtonCircular);
        horizontalLayout_8 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_8");
        comboBoxCircularMode = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxCircularMode");
        horizontalLayout_8->addWidget(comboBoxCircularMode);
        doubleSpinBoxCircularRadius = cmdDlgNamed(new ZorDoubleSpinBox(tab), "doubleSpinBoxCircularRadius");
        horizontalLayout_8->addWidget(doubleSpinBoxCircularRadius);
        formLayout_2->setLayout(2, QFormLayout::FieldRole, horizontalLayout_8);
        checkButtonFlangeNormalType = cmdDlgNamed(new ZorCheckButton(tab), "checkButtonFlangeNormalType");
        formLayout_2->setWidget(3, QFormLayout::LabelRole, checkButtonFlangeNormalType);
        checkButtonSchachtMass = cmdDlgNamed(new ZorCheckButton(tab), "checkButtonSchachtMass");
        formLayout_2->setWidget(4, QFormLayout::LabelRole, checkButtonSchachtMass);
        checkButtonAngleCorrection = cmdDlgNamed(new ZorCheckButton(tab), "checkButtonAngleCorrection");
        cmdDlgPolicy(checkButtonAngleCorrection, QSizePolicy::Maximum, QSizePolicy::Expanding);
        checkButtonAngleCorrection->setLayoutDirection(Qt::LeftToRight);
        formLayout_2->setWidget(5, QFormLayout::LabelRole, checkButtonAngleCorrection);
        doubleSpinBoxSmoothing = cmdDlgNamed(new ZorDoubleSpinBox(tab), "doubleSpinBoxSmoothing");
        formLayout_2->setWidget(5, QFormLayout::FieldRole, doubleSpinBoxSmoothing);
        checkButtonEdge1Extend = cmdDlgNamed(new ZorCheckButton(tab), "checkButtonEdge1Extend");
        cmdDlgPolicy(checkButtonEdge1Extend, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout_2->setWidget(6, QFormLayout::LabelRole, checkButtonEdge1Extend);
        doubleSpinBoxEdge1ExtendValue = cmdDlgNamed(new ZorDoubleSpinBox(tab), "doubleSpinBoxEdge1ExtendValue");
        formLayout_2->setWidget(6, QFormLayout::FieldRole, doubleSpinBoxEdge1ExtendValue);
        checkButtonEdge2Extend = cmdDlgNamed(new ZorCheckButton(tab), "checkButtonEdge2Extend");
        cmdDlgPolicy(checkButtonEdge2Extend, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout_2->setWidget(7, QFormLayout::LabelRole, checkButtonEdge2Extend);
        doubleSpinBoxEdge2ExtendValue = cmdDlgNamed(new ZorDoubleSpinBox(tab), "doubleSpinBoxEdge2ExtendValue");
        formLayout_2->setWidget(7, QFormLayout::FieldRole, doubleSpinBoxEdge2ExtendValue);

        // ---- "Advanced"
        tab_2 = cmdDlgNamed(new QWidget(), "tab_2");
        tabWidget->addTab(tab_2, QString());
        verticalLayout = cmdDlgNamed(new QVBoxLayout(tab_2), "verticalLayout");

        groupBoxTolerances = cmdDlgNamed(new ZorExtendContainer(tab_2), "groupBoxTolerances");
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

        groupBoxApproximation = cmdDlgNamed(new ZorExtendContainer(tab_2), "groupBoxApproximation");
        gridLayout_2 = cmdDlgNamed(new QGridLayout(groupBoxApproximation), "gridLayout_2");
        gridLayout_2->setContentsMargins(0, 0, 0, 0);
        label_7 = cmdDlgNamed(new ZorLabel(groupBoxApproximation), "label_7");
        gridLayout_2->addWidget(label_7, 0, 0, 1, 1);
        comboBoxOrder = cmdDlgNamed(new ZorComboBoxInt(groupBoxApproximation), "comboBoxOrder");
        gridLayout_2->addWidget(comboBoxOrder, 0, 1, 1, 1);
        spinBoxOrder = cmdDlgNamed(new ZorSpinBox(groupBoxApproximation), "spinBoxOrder");
        gridLayout_2->addWidget(spinBoxOrder, 0, 2, 1, 1);
        label_6 = cmdDlgNamed(new ZorLabel(groupBoxApproximation), "label_6");
        gridLayout_2->addWidget(label_6, 1, 0, 1, 1);
        comboBoxParametrization = cmdDlgNamed(new ZorComboBoxInt(groupBoxApproximation), "comboBoxParametrization");
        gridLayout_2->addWidget(comboBoxParametrization, 1, 1, 1, 1);
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        gridLayout_2->addItem(horizontalSpacer, 1, 2, 1, 1);
        verticalLayout->addWidget(groupBoxApproximation);

        groupBoxOvercrowning = cmdDlgNamed(new ZorExtendContainer(tab_2), "groupBoxOvercrowning");
        layoutAligin_3 = cmdDlgNamed(new QFormLayout(groupBoxOvercrowning), "layoutAligin_3");
        layoutAligin_3->setContentsMargins(0, 0, 0, 0);
        label_10 = cmdDlgNamed(new ZorLabel(groupBoxOvercrowning), "label_10");
        cmdDlgPolicy(label_10, QSizePolicy::Preferred, QSizePolicy::Expanding);
        layoutAligin_3->setWidget(0, QFormLayout::LabelRole, label_10);
        horizontalLayout_6 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_6");
        spinBoxOvercrowningLength1 =
            cmdDlgNamed(new ZorDoubleSpinBox(groupBoxOvercrowning), "spinBoxOvercrowningLength1");
        horizontalLayout_6->addWidget(spinBoxOvercrowningLength1);
        buttonOvercrowningSwtichLength =
            cmdDlgNamed(new ZorToolButton(groupBoxOvercrowning), "buttonOvercrowningSwtichLength");
        buttonOvercrowningSwtichLength->setIcon(cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Invert.svg"));
        horizontalLayout_6->addWidget(buttonOvercrowningSwtichLength);
        layoutAligin_3->setLayout(0, QFormLayout::FieldRole, horizontalLayout_6);
        label_11 = cmdDlgNamed(new ZorLabel(groupBoxOvercrowning), "label_11");
        cmdDlgPolicy(label_11, QSizePolicy::Preferred, QSizePolicy::Expanding);
        layoutAligin_3->setWidget(1, QFormLayout::LabelRole, label_11);
        horizontalLayout_7 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_7");
        spinBoxOvercrowningLength2 =
            cmdDlgNamed(new ZorDoubleSpinBox(groupBoxOvercrowning), "spinBoxOvercrowningLength2");
        horizontalLayout_7->addWidget(spinBoxOvercrowningLength2);
        buttonOvercrowningDifferentLength =
            cmdDlgNamed(new ZorToolButton(groupBoxOvercrowning), "buttonOvercrowningDifferentLength");
        buttonOvercrowningDifferentLength->setIcon(cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Unlink.svg"));
        horizontalLayout_7->addWidget(buttonOvercrowningDifferentLength);
        layoutAligin_3->setLayout(1, QFormLayout::FieldRole, horizontalLayout_7);
        label_12 = cmdDlgNamed(new ZorLabel(groupBoxOvercrowning), "label_12");
        cmdDlgPolicy(label_12, QSizePolicy::Preferred, QSizePolicy::Expanding);
        layoutAligin_3->setWidget(2, QFormLayout::LabelRole, label_12);
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout");
        comboBoxOvercrowningType = cmdDlgNamed(new ZorComboBoxInt(groupBoxOvercrowning), "comboBoxOvercrowningType");
        horizontalLayout->addWidget(comboBoxOvercrowningType);
        toolButtonOvercrowningAngleDraft =
            cmdDlgNamed(new ZorToolButton(groupBoxOvercrowning), "toolButtonOvercrowningAngleDraft");
        toolButtonOvercrowningAngleDraft->setIcon(cmdDlgFormIcon(":/icons/dialogs/angle_plus.svg"));
        horizontalLayout->addWidget(toolButtonOvercrowningAngleDraft);
        toolButtonOvercrowningAngleStart =
            cmdDlgNamed(new ZorToolButton(groupBoxOvercrowning), "toolButtonOvercrowningAngleStart");
        toolButtonOvercrowningAngleStart->setIcon(cmdDlgFormIcon(":/icons/dialogs/angle_minus.svg"));
        horizontalLayout->addWidget(toolButtonOvercrowningAngleStart);
        layoutAligin_3->setLayout(2, QFormLayout::FieldRole, horizontalLayout);
        verticalLayout->addWidget(groupBoxOvercrowning);

        verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);

        verticalLayout_2->addWidget(tabWidget);

        finishCmdDlgForm(*this, form, tabWidget);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgFlange", text); };
        form->setWindowTitle(tr("Form"));
        label_2->setText(tr("Curve"));
        label_3->setText(tr("Reference"));
        label_4->setText(tr("Target"));
        label_5->setText(tr("Direction"));
        label_8->setText(tr("Length"));
        doubleSpinBoxLengthB->setToolTip(tr("Begin"));
        doubleSpinBoxLengthE->setToolTip(tr("End"));
        toolButtonVariableLength->setToolTip(tr("Variable Length"));
        label_9->setText(tr("Angle"));
        doubleSpinBoxAngleB->setToolTip(tr("Begin"));
        doubleSpinBoxAngleE->setToolTip(tr("End"));
        toolButtonVariableAngle->setToolTip(tr("Variable Angle"));
        label_19->setText(tr("Variable"));
        resultFrame->setBoxTitle(tr("Result"));
        tabWidget->setTabText(tabWidget->indexOf(tab_3), tr("Flange"));
        checkButtonBothSides->setText(tr("Both"));
        label->setText(tr("2nd Side"));
        checkButtonCircular->setText(tr("Radius"));
        checkButtonFlangeNormalType->setText(tr("Orthogonal"));
        checkButtonSchachtMass->setText(tr("Shaft Size"));
        checkButtonAngleCorrection->setText(tr("Smooth"));
        checkButtonEdge1Extend->setText(tr("Extend B"));
        checkButtonEdge2Extend->setText(tr("Extend E"));
        tabWidget->setTabText(tabWidget->indexOf(tab), tr("Options"));
        groupBoxTolerances->setText(tr("Tolerances"));
        label_13->setText(tr("Point"));
        label_14->setText(tr("Normal"));
        label_16->setText(tr("Width"));
        pushButtonGetTolerances->setResetObjectName(tr("Tolerances"));
        groupBoxApproximation->setText(tr("Approximation"));
        label_7->setText(tr("Order"));
        label_6->setText(tr("Parametrization"));
        groupBoxOvercrowning->setText(tr("Overcrowning"));
        label_10->setText(tr("Length 1"));
        buttonOvercrowningSwtichLength->setToolTip(tr("Invert"));
        label_11->setText(tr("Length 2"));
        buttonOvercrowningDifferentLength->setToolTip(tr("Individual Lengths"));
        label_12->setText(tr("Type"));
        toolButtonOvercrowningAngleDraft->setToolTip(tr("Keep draft angle"));
        toolButtonOvercrowningAngleStart->setToolTip(tr("Keep surface angle"));
        tabWidget->setTabText(tabWidget->indexOf(tab_2), tr("Advanced"));
    }
};

CmdDlgFlange::CmdDlgFlange(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                           QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgFlangeForm)
{
    setUpContent(*m_form);

    CmdDlgFlangeForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;
    const auto combo = [this](ZorComboBoxInt* box, CmdDlgComboItems items) {
        addCmdDlgComboItems(*metaObject(), box, items);
    };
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
    f.switchButtonPropagation->addSwitchAction(
        makeContinuityIcon(QStringLiteral("G0"), QColor(220, 220, 220), QColor()), tr("Propagation G0"), 1);
    f.switchButtonPropagation->addSwitchAction(
        makeContinuityIcon(QStringLiteral("G1"), QColor(220, 220, 220), QColor()), tr("Propagation G1"), 2);
    bindSwitchButton(proxyOn(u"Propagation", K::Int, {f.switchButtonPropagation}), f.switchButtonPropagation);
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
    bindComboBoxInt(find.value(u"LawType", K::Int, {f.comboBoxLawType}), this, f.comboBoxLawType);
    for (const char16_t* name : {u"ResultDeviation", u"ResultNormalDeviation"}) {
        ZorLabel* label = f.resultFrame->addLabel();
        bindValueLabel(find.value(name, K::Double, {label}), this, label);
    }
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
    ParUiValueQtProxy* adaptAngle = proxyOn(u"OvercrowningAdaptAngle", K::Int,
                                            {f.toolButtonOvercrowningAngleDraft, f.toolButtonOvercrowningAngleStart});
    bindToolButtonValue(adaptAngle, f.toolButtonOvercrowningAngleDraft);
    bindToolButtonValue(adaptAngle, f.toolButtonOvercrowningAngleStart);
    bindCmdDlgTolerances(find, this, f.groupBoxTolerances, f.spinBoxPointTolerance, f.spinBoxNormalTolerance,
                         f.spinBoxSegmentTolerance, f.pushButtonGetTolerances, u"NormalTolerance");
    adjustSize();
}

CmdDlgFlange::~CmdDlgFlange() { delete m_form; }

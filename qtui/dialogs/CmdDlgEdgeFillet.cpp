#include "qtui/dialogs/CmdDlgEdgeFillet.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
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
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgEdgeFillet", CmdDlgEdgeFillet);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgEdgeFilletForm {
public:
    QVBoxLayout* verticalLayout;
    ZorTabWidget* tabWidget;
    // Page "Fillet".
    QWidget* tab;
    QFormLayout* formLayout;
    ZorLabel* label;
    QWidget* widget;
    QHBoxLayout* horizontalLayout;
    ZorSelectionBox* selectionSurface;
    QToolButton* buttonTrimOption;
    ZorLabel* label_3;
    QHBoxLayout* horizontalLayout_2;
    ZorContinuityButtons* continuityButtons;
    ZorComboBoxInt* comboBoxArcMode;
    ZorLabel* labelRadiusText;
    ZorDoubleSpinBox* doubleSpinBoxLength;
    ZorCheckButton* checkButtonChordalMode;
    ZorComboBoxInt* comboBoxChordalType;
    ZorCheckButton* checkButtonAllEgdes;
    ZorToleranceFrame* resultFrame;
    // Page "Options".
    QWidget* tab_3;
    QFormLayout* formLayout_2;
    ZorLabel* label_2;
    ZorSelectionBox* selectionCurve1;
    ZorLabel* label_5;
    ZorSelectionBox* selectionCurve2;
    ZorLabel* label_19;
    ZorSelectionBox* selectionSpineCurve;
    ZorLabel* labelRadiusText2_2;
    ZorDoubleSpinBox* doubleSpinBoxChordalRadius;
    ZorCheckButton* checkButtonRipModeCouple;
    ZorComboBoxInt* comboBoxRipCollMode;
    ZorCheckButton* checkButtonArcOrientationMode;
    ZorCheckButton* checkButtonInvertOrient1;
    ZorCheckButton* checkButtonInvertOrient2;
    QSpacerItem* verticalSpacer_2;
    // Page "Advanced".
    QWidget* tab_2;
    QVBoxLayout* verticalLayout_2;
    QGroupBox* groupBoxTolerances;
    QFormLayout* layoutTolerances;
    ZorLabel* label_13;
    ZorDoubleSpinBox* spinBoxPointTolerance;
    ZorLabel* label_14;
    ZorDoubleSpinBox* spinBoxNormalTolerance;
    ZorLabel* label_17;
    ZorDoubleSpinBox* spinBoxSegmentTolerance;
    ZorResetButton* pushButtonGetTolerances;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgEdgeFillet"));
        form->resize(347, 321);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        tabWidget = cmdDlgNamed(new ZorTabWidget(form), "tabWidget");

        // Each page goes into the tab widget before its widgets are made, so
        // that they are born under their final parent (see the fillet form).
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
        selectionSurface = cmdDlgNamed(new ZorSelectionBox(widget), "selectionSurface");
        cmdDlgPolicy(selectionSurface, QSizePolicy::Preferred, QSizePolicy::Preferred);
        horizontalLayout->addWidget(selectionSurface);
        buttonTrimOption = cmdDlgNamed(new QToolButton(widget), "buttonTrimOption");
        buttonTrimOption->setIcon(cmdDlgFormIcon(":/icons/commands/Trim.svg"));
        horizontalLayout->addWidget(buttonTrimOption);
        formLayout->setWidget(0, QFormLayout::FieldRole, widget);

        label_3 = cmdDlgNamed(new ZorLabel(tab), "label_3");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_3);
        horizontalLayout_2 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_2");
        continuityButtons = cmdDlgNamed(new ZorContinuityButtons(tab), "continuityButtons");
        horizontalLayout_2->addWidget(continuityButtons);
        comboBoxArcMode = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxArcMode");
        cmdDlgPolicy(comboBoxArcMode, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        horizontalLayout_2->addWidget(comboBoxArcMode);
        formLayout->setLayout(1, QFormLayout::FieldRole, horizontalLayout_2);

        labelRadiusText = cmdDlgNamed(new ZorLabel(tab), "labelRadiusText");
        formLayout->setWidget(2, QFormLayout::LabelRole, labelRadiusText);
        doubleSpinBoxLength = cmdDlgNamed(new ZorDoubleSpinBox(tab), "doubleSpinBoxLength");
        formLayout->setWidget(2, QFormLayout::FieldRole, doubleSpinBoxLength);

        checkButtonChordalMode = cmdDlgNamed(new ZorCheckButton(tab), "checkButtonChordalMode");
        cmdDlgPolicy(checkButtonChordalMode, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(3, QFormLayout::LabelRole, checkButtonChordalMode);
        comboBoxChordalType = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxChordalType");
        cmdDlgPolicy(comboBoxChordalType, QSizePolicy::Preferred, QSizePolicy::Fixed, 1);
        formLayout->setWidget(3, QFormLayout::FieldRole, comboBoxChordalType);

        checkButtonAllEgdes = cmdDlgNamed(new ZorCheckButton(tab), "checkButtonAllEgdes");
        checkButtonAllEgdes->setTristate(false);
        formLayout->setWidget(4, QFormLayout::LabelRole, checkButtonAllEgdes);

        resultFrame = cmdDlgNamed(new ZorToleranceFrame(tab), "resultFrame");
        formLayout->setWidget(5, QFormLayout::SpanningRole, resultFrame);

        // ---- "Options" (its row 0 holds nothing)
        tab_3 = cmdDlgNamed(new QWidget(), "tab_3");
        tabWidget->addTab(tab_3, QString());
        formLayout_2 = cmdDlgNamed(new QFormLayout(tab_3), "formLayout_2");
        label_2 = cmdDlgNamed(new ZorLabel(tab_3), "label_2");
        formLayout_2->setWidget(1, QFormLayout::LabelRole, label_2);
        selectionCurve1 = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionCurve1");
        cmdDlgPolicy(selectionCurve1, QSizePolicy::Preferred, QSizePolicy::Preferred);
        formLayout_2->setWidget(1, QFormLayout::FieldRole, selectionCurve1);

        label_5 = cmdDlgNamed(new ZorLabel(tab_3), "label_5");
        formLayout_2->setWidget(2, QFormLayout::LabelRole, label_5);
        selectionCurve2 = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionCurve2");
        cmdDlgPolicy(selectionCurve2, QSizePolicy::Preferred, QSizePolicy::Preferred);
        formLayout_2->setWidget(2, QFormLayout::FieldRole, selectionCurve2);

        label_19 = cmdDlgNamed(new ZorLabel(tab_3), "label_19");
        formLayout_2->setWidget(3, QFormLayout::LabelRole, label_19);
        selectionSpineCurve = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionSpineCurve");
        cmdDlgPolicy(selectionSpineCurve, QSizePolicy::Preferred, QSizePolicy::Fixed);
        formLayout_2->setWidget(3, QFormLayout::FieldRole, selectionSpineCurve);

        labelRadiusText2_2 = cmdDlgNamed(new ZorLabel(tab_3), "labelRadiusText2_2");
        formLayout_2->setWidget(4, QFormLayout::LabelRole, labelRadiusText2_2);
        doubleSpinBoxChordalRadius = cmdDlgNamed(new ZorDoubleSpinBox(tab_3), "doubleSpinBoxChordalRadius");
        formLayout_2->setWidget(4, QFormLayout::FieldRole, doubleSpinBoxChordalRadius);

        checkButtonRipModeCouple = cmdDlgNamed(new ZorCheckButton(tab_3), "checkButtonRipModeCouple");
        cmdDlgPolicy(checkButtonRipModeCouple, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout_2->setWidget(5, QFormLayout::LabelRole, checkButtonRipModeCouple);
        comboBoxRipCollMode = cmdDlgNamed(new ZorComboBoxInt(tab_3), "comboBoxRipCollMode");
        formLayout_2->setWidget(5, QFormLayout::FieldRole, comboBoxRipCollMode);

        checkButtonArcOrientationMode = cmdDlgNamed(new ZorCheckButton(tab_3), "checkButtonArcOrientationMode");
        formLayout_2->setWidget(6, QFormLayout::LabelRole, checkButtonArcOrientationMode);
        checkButtonInvertOrient1 = cmdDlgNamed(new ZorCheckButton(tab_3), "checkButtonInvertOrient1");
        formLayout_2->setWidget(7, QFormLayout::LabelRole, checkButtonInvertOrient1);
        checkButtonInvertOrient2 = cmdDlgNamed(new ZorCheckButton(tab_3), "checkButtonInvertOrient2");
        formLayout_2->setWidget(8, QFormLayout::LabelRole, checkButtonInvertOrient2);
        verticalSpacer_2 = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout_2->setItem(9, QFormLayout::SpanningRole, verticalSpacer_2);

        // ---- "Advanced": the tolerances in a plain group that cannot be
        // collapsed.
        tab_2 = cmdDlgNamed(new QWidget(), "tab_2");
        tabWidget->addTab(tab_2, QString());
        verticalLayout_2 = cmdDlgNamed(new QVBoxLayout(tab_2), "verticalLayout_2");
        groupBoxTolerances = cmdDlgNamed(new QGroupBox(tab_2), "groupBoxTolerances");
        layoutTolerances = cmdDlgNamed(new QFormLayout(groupBoxTolerances), "layoutTolerances");
        label_13 = cmdDlgNamed(new ZorLabel(groupBoxTolerances), "label_13");
        layoutTolerances->setWidget(0, QFormLayout::LabelRole, label_13);
        spinBoxPointTolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxTolerances), "spinBoxPointTolerance");
        layoutTolerances->setWidget(0, QFormLayout::FieldRole, spinBoxPointTolerance);
        label_14 = cmdDlgNamed(new ZorLabel(groupBoxTolerances), "label_14");
        layoutTolerances->setWidget(1, QFormLayout::LabelRole, label_14);
        spinBoxNormalTolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxTolerances), "spinBoxNormalTolerance");
        layoutTolerances->setWidget(1, QFormLayout::FieldRole, spinBoxNormalTolerance);
        label_17 = cmdDlgNamed(new ZorLabel(groupBoxTolerances), "label_17");
        layoutTolerances->setWidget(2, QFormLayout::LabelRole, label_17);
        spinBoxSegmentTolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxTolerances), "spinBoxSegmentTolerance");
        layoutTolerances->setWidget(2, QFormLayout::FieldRole, spinBoxSegmentTolerance);
        pushButtonGetTolerances = cmdDlgNamed(new ZorResetButton(groupBoxTolerances), "pushButtonGetTolerances");
        layoutTolerances->setWidget(3, QFormLayout::FieldRole, pushButtonGetTolerances);
        verticalLayout_2->addWidget(groupBoxTolerances);
        verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout_2->addItem(verticalSpacer);

        verticalLayout->addWidget(tabWidget);

        finishCmdDlgForm(*this, form, tabWidget);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgEdgeFillet", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Surface"));
        buttonTrimOption->setToolTip(tr("Trim Support"));
        buttonTrimOption->setText(tr("..."));
        label_3->setText(tr("Continuity"));
        comboBoxArcMode->setToolTip(QString());
        labelRadiusText->setText(tr("Radius"));
        checkButtonChordalMode->setText(tr("Chordal"));
        checkButtonAllEgdes->setText(tr("All Edges"));
        resultFrame->setBoxTitle(tr("Result"));
        tabWidget->setTabText(tabWidget->indexOf(tab), tr("Fillet"));
        label_2->setText(tr("Curve 1"));
        label_5->setText(tr("Curve 2"));
        label_19->setText(tr("Spine"));
        labelRadiusText2_2->setText(tr("Chordal Radius"));
        checkButtonRipModeCouple->setText(tr("Couple"));
        checkButtonArcOrientationMode->setText(tr("Align"));
        checkButtonInvertOrient1->setText(tr("Invert 1"));
        checkButtonInvertOrient2->setText(tr("Invert 2"));
        tabWidget->setTabText(tabWidget->indexOf(tab_3), tr("Options"));
        groupBoxTolerances->setTitle(tr("Tolerances"));
        label_13->setText(tr("Point"));
        label_14->setText(tr("Normal"));
        label_17->setText(tr("Width"));
        pushButtonGetTolerances->setResetObjectName(tr("Tolerances"));
        tabWidget->setTabText(tabWidget->indexOf(tab_2), tr("Advanced"));
    }
};

CmdDlgEdgeFillet::CmdDlgEdgeFillet(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                   QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgEdgeFilletForm)
{
    setUpContent(*m_form);

    CmdDlgEdgeFilletForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    find.selection(u"Surface1", f.selectionSurface, this);
    find.selection(u"HoldCurve1", f.selectionCurve1, this);
    find.selection(u"HoldCurve2", f.selectionCurve2, this);
    find.selection(u"SpineCurve", f.selectionSpineCurve, this);
    // The trim switch is a plain tool button: it carries no parameter help.
    bindPlainCheckBox(find.value(u"TrimOption", K::Bool, {f.buttonTrimOption}), this, f.buttonTrimOption);
    bindContinuityButtons(bind.proxy(u"Continuity", K::Int, {f.continuityButtons}), f.continuityButtons);
    bindCmdDlgFilletArc(bind, f.comboBoxArcMode, f.comboBoxChordalType, f.checkButtonChordalMode);
    bindCheckButtonValue(find.value(u"ArcOrientationMode", K::Int, {f.checkButtonArcOrientationMode}), this,
                         f.checkButtonArcOrientationMode);
    bindTextLabel(bind.proxy(u"RadiusText", K::Text, {f.labelRadiusText}), f.labelRadiusText);
    bind.spin(u"Radius", f.doubleSpinBoxLength);
    bind.spin(u"ChordalRadius", f.doubleSpinBoxChordalRadius);
    bind.check(u"EdgeFilletRunAll", f.checkButtonAllEgdes);
    bind.check(u"OrientSurface1", f.checkButtonInvertOrient1);
    bind.check(u"OrientSurface2", f.checkButtonInvertOrient2);
    bindCmdDlgFilletCoupling(bind, f.comboBoxRipCollMode, f.checkButtonRipModeCouple);
    bindCmdDlgFilletResults(bind, f.resultFrame);
    bindCmdDlgTolerances(find, this, f.spinBoxPointTolerance, f.spinBoxNormalTolerance, f.spinBoxSegmentTolerance,
                         f.pushButtonGetTolerances);
    adjustSize();
}

CmdDlgEdgeFillet::~CmdDlgEdgeFillet() { delete m_form; }

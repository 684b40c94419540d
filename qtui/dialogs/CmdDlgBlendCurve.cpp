#include "qtui/dialogs/CmdDlgBlendCurve.h"

#include <QCoreApplication>
#include <QFormLayout>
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
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgBlendCurve", CmdDlgBlendCurve);

using namespace ZorUiQt;

namespace {

// A widget inside a checkable group box stays disabled while the box is
// unchecked, also when its own parameter enables it (the binding enables
// it after the box disabled it, and the controller may enable it later).
// The widget is disabled the way the box disables its children, so checking
// the box enables it again.
void keepInsideCheckedBox(QGroupBox* box, ParUiValueQtProxy* proxy, QWidget* widget)
{
    const auto follow = [box, widget] {
        if (!box->isCheckable() || box->isChecked() || !widget->isEnabled()) return;
        widget->setEnabled(false);
        widget->setAttribute(Qt::WA_ForceDisabled, false);
    };
    QObject::connect(proxy, &ParUiValueQtProxy::setWidgetEnabled, widget, follow);
    follow();
}

}  // namespace

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgBlendCurveForm {
public:
    QVBoxLayout* verticalLayout;
    ZorTabWidget* tabWidget;
    // Page "Base".
    QWidget* tab_3;
    QFormLayout* formLayout_2;
    ZorLabel* label;
    QHBoxLayout* horizontalLayout_2;
    ZorSelectionBox* selectionBoxCurve1;
    ZorToolButton* toolButtonTrimCurve1;
    ZorLabel* label_2;
    QHBoxLayout* horizontalLayout_3;
    ZorContinuityButtons* continuityButtons1;
    ZorToolButton* toolButtonIndividualContinuities;
    ZorLabel* label_3;
    ZorDoubleSpinBox* spinBoxTension1;
    QSpacerItem* verticalSpacer_2;
    ZorLabel* label_4;
    QHBoxLayout* horizontalLayout_4;
    ZorSelectionBox* selectionBoxCurve2;
    ZorToolButton* toolButtonTrimCurve2;
    ZorLabel* label_5;
    ZorContinuityButtons* continuityButtons2;
    ZorLabel* label_6;
    ZorDoubleSpinBox* spinBoxTension2;
    ZorLabel* label_7;
    ZorSelectionBox* selectionBoxSupport;
    // Page "Advanced".
    QWidget* tab_4;
    QVBoxLayout* verticalLayout_2;
    QGroupBox* groupBoxOvercrowning;
    QFormLayout* formLayout;
    ZorLabel* label_8;
    QHBoxLayout* horizontalLayout;
    ZorDoubleSpinBox* spinBoxOvercrowningValue;
    ZorToolButton* buttonOvercrowningSwtichValue;
    ZorLabel* label_9;
    ZorComboBoxInt* comboBoxOvercrowningType;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgBlendCurve"));
        form->resize(289, 317);
        // Both trim buttons show one icon.
        const QIcon trim = cmdDlgFormIcon(":/icons/commands/Trim.svg");
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        tabWidget = cmdDlgNamed(new ZorTabWidget(form), "tabWidget");

        // Each page goes into the tab widget before its widgets are made, so
        // that they are born under their final parent.
        // ---- "Base"
        tab_3 = cmdDlgNamed(new QWidget(), "tab_3");
        tabWidget->addTab(tab_3, QString());
        formLayout_2 = cmdDlgNamed(new QFormLayout(tab_3), "formLayout_2");
        label = cmdDlgNamed(new ZorLabel(tab_3), "label");
        formLayout_2->setWidget(0, QFormLayout::LabelRole, label);
        horizontalLayout_2 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_2");
        selectionBoxCurve1 = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionBoxCurve1");
        cmdDlgPolicy(selectionBoxCurve1, QSizePolicy::Preferred, QSizePolicy::Fixed);
        horizontalLayout_2->addWidget(selectionBoxCurve1);
        toolButtonTrimCurve1 = cmdDlgNamed(new ZorToolButton(tab_3), "toolButtonTrimCurve1");
        toolButtonTrimCurve1->setIcon(trim);
        horizontalLayout_2->addWidget(toolButtonTrimCurve1);
        formLayout_2->setLayout(0, QFormLayout::FieldRole, horizontalLayout_2);
        label_2 = cmdDlgNamed(new ZorLabel(tab_3), "label_2");
        formLayout_2->setWidget(1, QFormLayout::LabelRole, label_2);
        horizontalLayout_3 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_3");
        continuityButtons1 = cmdDlgNamed(new ZorContinuityButtons(tab_3), "continuityButtons1");
        horizontalLayout_3->addWidget(continuityButtons1);
        toolButtonIndividualContinuities = cmdDlgNamed(new ZorToolButton(tab_3), "toolButtonIndividualContinuities");
        toolButtonIndividualContinuities->setIcon(cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Unlink.svg"));
        horizontalLayout_3->addWidget(toolButtonIndividualContinuities);
        formLayout_2->setLayout(1, QFormLayout::FieldRole, horizontalLayout_3);
        label_3 = cmdDlgNamed(new ZorLabel(tab_3), "label_3");
        formLayout_2->setWidget(2, QFormLayout::LabelRole, label_3);
        spinBoxTension1 = cmdDlgNamed(new ZorDoubleSpinBox(tab_3), "spinBoxTension1");
        formLayout_2->setWidget(2, QFormLayout::FieldRole, spinBoxTension1);
        // Separates the two curves.
        verticalSpacer_2 = new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
        formLayout_2->setItem(3, QFormLayout::FieldRole, verticalSpacer_2);
        label_4 = cmdDlgNamed(new ZorLabel(tab_3), "label_4");
        formLayout_2->setWidget(4, QFormLayout::LabelRole, label_4);
        horizontalLayout_4 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_4");
        selectionBoxCurve2 = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionBoxCurve2");
        cmdDlgPolicy(selectionBoxCurve2, QSizePolicy::Preferred, QSizePolicy::Fixed);
        horizontalLayout_4->addWidget(selectionBoxCurve2);
        toolButtonTrimCurve2 = cmdDlgNamed(new ZorToolButton(tab_3), "toolButtonTrimCurve2");
        toolButtonTrimCurve2->setIcon(trim);
        horizontalLayout_4->addWidget(toolButtonTrimCurve2);
        formLayout_2->setLayout(4, QFormLayout::FieldRole, horizontalLayout_4);
        label_5 = cmdDlgNamed(new ZorLabel(tab_3), "label_5");
        formLayout_2->setWidget(5, QFormLayout::LabelRole, label_5);
        continuityButtons2 = cmdDlgNamed(new ZorContinuityButtons(tab_3), "continuityButtons2");
        formLayout_2->setWidget(5, QFormLayout::FieldRole, continuityButtons2);
        label_6 = cmdDlgNamed(new ZorLabel(tab_3), "label_6");
        formLayout_2->setWidget(6, QFormLayout::LabelRole, label_6);
        spinBoxTension2 = cmdDlgNamed(new ZorDoubleSpinBox(tab_3), "spinBoxTension2");
        formLayout_2->setWidget(6, QFormLayout::FieldRole, spinBoxTension2);
        label_7 = cmdDlgNamed(new ZorLabel(tab_3), "label_7");
        formLayout_2->setWidget(7, QFormLayout::LabelRole, label_7);
        selectionBoxSupport = cmdDlgNamed(new ZorSelectionBox(tab_3), "selectionBoxSupport");
        formLayout_2->setWidget(7, QFormLayout::FieldRole, selectionBoxSupport);

        // ---- "Advanced"
        tab_4 = cmdDlgNamed(new QWidget(), "tab_4");
        tabWidget->addTab(tab_4, QString());
        verticalLayout_2 = cmdDlgNamed(new QVBoxLayout(tab_4), "verticalLayout_2");
        groupBoxOvercrowning = cmdDlgNamed(new QGroupBox(tab_4), "groupBoxOvercrowning");
        groupBoxOvercrowning->setCheckable(true);
        formLayout = cmdDlgNamed(new QFormLayout(groupBoxOvercrowning), "formLayout");
        label_8 = cmdDlgNamed(new ZorLabel(groupBoxOvercrowning), "label_8");
        formLayout->setWidget(0, QFormLayout::LabelRole, label_8);
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout");
        spinBoxOvercrowningValue = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxOvercrowning), "spinBoxOvercrowningValue");
        horizontalLayout->addWidget(spinBoxOvercrowningValue);
        buttonOvercrowningSwtichValue =
            cmdDlgNamed(new ZorToolButton(groupBoxOvercrowning), "buttonOvercrowningSwtichValue");
        buttonOvercrowningSwtichValue->setIcon(cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Invert.svg"));
        horizontalLayout->addWidget(buttonOvercrowningSwtichValue);
        formLayout->setLayout(0, QFormLayout::FieldRole, horizontalLayout);
        label_9 = cmdDlgNamed(new ZorLabel(groupBoxOvercrowning), "label_9");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_9);
        comboBoxOvercrowningType = cmdDlgNamed(new ZorComboBoxInt(groupBoxOvercrowning), "comboBoxOvercrowningType");
        formLayout->setWidget(1, QFormLayout::FieldRole, comboBoxOvercrowningType);
        verticalLayout_2->addWidget(groupBoxOvercrowning);
        verticalSpacer = new QSpacerItem(20, 138, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout_2->addItem(verticalSpacer);

        verticalLayout->addWidget(tabWidget);

        finishCmdDlgForm(*this, form, tabWidget);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgBlendCurve", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Curve 1"));
        toolButtonTrimCurve1->setToolTip(tr("Trim Curve 1"));
        label_2->setText(tr("Continuity 1"));
        continuityButtons1->setToolTip(tr("Continuity on Curve 1"));
        toolButtonIndividualContinuities->setToolTip(tr("Individual Continuities"));
        label_3->setText(tr("Tension 1"));
        label_4->setText(tr("Curve 2"));
        toolButtonTrimCurve2->setToolTip(tr("Trim Curve 2"));
        label_5->setText(tr("Continuity 2"));
        continuityButtons2->setToolTip(tr("Continuity on Curve 2"));
        label_6->setText(tr("Tension 2"));
        label_7->setText(tr("Surface"));
        tabWidget->setTabText(tabWidget->indexOf(tab_3), tr("Base"));
        groupBoxOvercrowning->setTitle(tr("Overcrowning"));
        label_8->setText(tr("Value"));
        buttonOvercrowningSwtichValue->setToolTip(tr("Invert"));
        label_9->setText(tr("Type"));
        tabWidget->setTabText(tabWidget->indexOf(tab_4), tr("Advanced"));
    }
};

CmdDlgBlendCurve::CmdDlgBlendCurve(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                   QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgBlendCurveForm)
{
    setUpContent(*m_form);

    CmdDlgBlendCurveForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;
    const auto proxyOn = [this, &find](const char16_t* name, K kind, std::initializer_list<QWidget*> widgets) {
        return new ParUiValueQtProxy(find.value(name, kind, widgets), this);
    };

    find.selection(u"BlendCrvInput1", f.selectionBoxCurve1, this);
    find.selection(u"BlendCrvInput2", f.selectionBoxCurve2, this);
    find.selection(u"Support1Input", f.selectionBoxSupport, this);
    bindToolButtonToggle(find.value(u"TrimBlendCrv1", K::Bool, {f.toolButtonTrimCurve1}), this,
                         f.toolButtonTrimCurve1);
    bindToolButtonToggle(find.value(u"TrimBlendCrv2", K::Bool, {f.toolButtonTrimCurve2}), this,
                         f.toolButtonTrimCurve2);
    bindToolButtonToggle(find.value(u"IndividualContinuities", K::Bool, {f.toolButtonIndividualContinuities}), this,
                         f.toolButtonIndividualContinuities);
    bindContinuityButtons(proxyOn(u"BlendCrvEdgeCond1", K::Int, {f.continuityButtons1}), f.continuityButtons1);
    bindContinuityButtons(proxyOn(u"BlendCrvEdgeCond2", K::Int, {f.continuityButtons2}), f.continuityButtons2);
    bindDoubleSpinBox(proxyOn(u"TensionFactor1", K::Double, {f.spinBoxTension1}), f.spinBoxTension1);
    bindDoubleSpinBox(proxyOn(u"TensionFactor2", K::Double, {f.spinBoxTension2}), f.spinBoxTension2);

    // The group box's check is the parameter; unchecked, the box disables
    // the overcrowning widgets inside it, as a checkable group box does. It
    // carries no help of its own.
    QGroupBox* overcrowning = f.groupBoxOvercrowning;
    ParUiValueQtProxy* checked = proxyOn(u"OvercrowningChecked", K::Bool, {overcrowning});
    connect(overcrowning, &QGroupBox::toggled, checked, qOverload<bool>(&ParUiValueQtProxy::setValue));
    connect(checked, qOverload<bool>(&ParUiValueQtProxy::valueChanged), overcrowning, &QGroupBox::setChecked);
    checked->connectWidgetState(overcrowning);
    overcrowning->setCheckable(true);
    checked->updateWidget();

    ParUiValueQtProxy* length = proxyOn(u"OvercrowningLength", K::Double, {f.spinBoxOvercrowningValue});
    bindDoubleSpinBox(length, f.spinBoxOvercrowningValue);
    ParUiValueQtProxy* invert = bindClickToToggle(
        find.value(u"OvercrowningInvert", K::Bool, {f.buttonOvercrowningSwtichValue}), this,
        f.buttonOvercrowningSwtichValue);
    addCmdDlgComboItems(*metaObject(), f.comboBoxOvercrowningType, {{0, "Height"}, {1, "Percent"}, {2, "Radius"}});
    ParUiValueQtProxy* type = bindComboBoxInt(find.value(u"OvercrowningType", K::Int, {f.comboBoxOvercrowningType}),
                                              this, f.comboBoxOvercrowningType);
    keepInsideCheckedBox(overcrowning, length, f.spinBoxOvercrowningValue);
    keepInsideCheckedBox(overcrowning, invert, f.buttonOvercrowningSwtichValue);
    keepInsideCheckedBox(overcrowning, type, f.comboBoxOvercrowningType);
}

CmdDlgBlendCurve::~CmdDlgBlendCurve() { delete m_form; }

#include "qtui/dialogs/CmdDlgOptions.h"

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
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("ZorOptions", CmdDlgOptions);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgOptionsForm {
public:
    QGridLayout* gridLayout;
    ZorTabWidget* optionsCatTabs;
    QWidget* tabGeneral;
    QVBoxLayout* verticalLayoutGeneral;
    QHBoxLayout* horizontalLayoutMode;
    ZorSwitchButton* switchButtonParametric;
    // User Interface
    QGroupBox* groupBox_2;
    QFormLayout* formLayoutUI;
    ZorCheckButton* checkButtonMethodsMultibleSelection;
    ZorCheckButton* checkButtonAllApply;
    ZorCheckButton* checkButtonFading;
    ZorDoubleSpinBox* spinBoxFading;
    ZorLabel* label_6;
    ZorDoubleSpinBox* doubleSpinBoxGumballSize;
    // Navigation
    QGroupBox* groupBox_3;
    QFormLayout* formLayoutTolerances_2;
    ZorLabel* label_7;
    ZorDoubleSpinBox* doubleSpinBoxNavigationMax;
    ZorCheckButton* checkButtonDynamicNavigation;
    QHBoxLayout* horizontalLayoutNavigation;
    ZorDoubleSpinBox* doubleSpinBoxNavigationMin;
    ZorDoubleSpinBox* doubleSpinBoxNavigationRange;
    // Tolerances
    QGroupBox* groupBox;
    QFormLayout* formLayoutTolerances;
    ZorLabel* label;
    ZorDoubleSpinBox* spinBoxTolG0;
    ZorLabel* label_2;
    ZorDoubleSpinBox* spinBoxTolG1;
    ZorLabel* label_3;
    ZorDoubleSpinBox* spinBoxTolG2;
    ZorLabel* label_5;
    ZorDoubleSpinBox* spinBoxTolG3;
    ZorLabel* label_4;
    ZorDoubleSpinBox* spinBoxTolWidth;
    // Data Management
    QGroupBox* groupBox_4;
    QVBoxLayout* verticalLayoutData;
    ZorCheckButton* checkButtonMethodsDisassemble;
    ZorCheckButton* checkButtonMethodsForceBezier;
    // Update
    QGroupBox* groupBoxUpdateOptions;
    QFormLayout* formLayoutUpdate;
    ZorCheckButton* checkButtonAutomaticUpdateAll;
    QHBoxLayout* horizontalLayoutAutomatic;
    ZorComboBoxInt* comboBoxAutomatic;
    ZorToolButton* toolButtonDynamicUpdate;
    ZorCheckButton* checkButtonAlert;
    ZorComboBoxInt* comboBoxAlertMode;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgOptions"));
        form->resize(310, 713);
        gridLayout = cmdDlgNamed(new QGridLayout(form), "gridLayout");
        optionsCatTabs = cmdDlgNamed(new ZorTabWidget(form), "optionsCatTabs");
        optionsCatTabs->setStyleSheet(QString());
        tabGeneral = cmdDlgNamed(new QWidget(), "tabGeneral");
        verticalLayoutGeneral = cmdDlgNamed(new QVBoxLayout(tabGeneral), "verticalLayoutGeneral");

        // The working-mode switch, centred between two spacers.
        horizontalLayoutMode = cmdDlgNamed(new QHBoxLayout(), "horizontalLayoutMode");
        horizontalLayoutMode->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        switchButtonParametric = cmdDlgNamed(new ZorSwitchButton(tabGeneral), "switchButtonParametric");
        switchButtonParametric->setIconSize(QSize(90, 45));
        switchButtonParametric->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        switchButtonParametric->setAutoRaise(true);
        switchButtonParametric->setPopupMode(QToolButton::DelayedPopup);
        switchButtonParametric->setStyleSheet(QStringLiteral(
            "QToolButton::menu-indicator { image: none; }\n"
            "QToolButton { min-width: 90px; max-width: 90px; min-height: 65px; max-height: 65px; }"));
        horizontalLayoutMode->addWidget(switchButtonParametric);
        horizontalLayoutMode->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayoutGeneral->addLayout(horizontalLayoutMode);

        groupBox_2 = cmdDlgNamed(new QGroupBox(tabGeneral), "groupBox_2");
        formLayoutUI = cmdDlgNamed(new QFormLayout(groupBox_2), "formLayoutUI");
        checkButtonMethodsMultibleSelection =
            cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonMethodsMultibleSelection");
        formLayoutUI->setWidget(1, QFormLayout::SpanningRole, checkButtonMethodsMultibleSelection);
        checkButtonAllApply = cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonAllApply");
        formLayoutUI->setWidget(2, QFormLayout::SpanningRole, checkButtonAllApply);
        checkButtonFading = cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonFading");
        formLayoutUI->setWidget(3, QFormLayout::LabelRole, checkButtonFading);
        spinBoxFading = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_2), "spinBoxFading");
        formLayoutUI->setWidget(3, QFormLayout::FieldRole, spinBoxFading);
        label_6 = cmdDlgNamed(new ZorLabel(groupBox_2), "label_6");
        formLayoutUI->setWidget(4, QFormLayout::LabelRole, label_6);
        doubleSpinBoxGumballSize = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_2), "doubleSpinBoxGumballSize");
        formLayoutUI->setWidget(4, QFormLayout::FieldRole, doubleSpinBoxGumballSize);
        verticalLayoutGeneral->addWidget(groupBox_2);

        groupBox_3 = cmdDlgNamed(new QGroupBox(tabGeneral), "groupBox_3");
        formLayoutTolerances_2 = cmdDlgNamed(new QFormLayout(groupBox_3), "formLayoutTolerances_2");
        label_7 = cmdDlgNamed(new ZorLabel(groupBox_3), "label_7");
        formLayoutTolerances_2->setWidget(1, QFormLayout::LabelRole, label_7);
        doubleSpinBoxNavigationMax = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_3), "doubleSpinBoxNavigationMax");
        formLayoutTolerances_2->setWidget(1, QFormLayout::FieldRole, doubleSpinBoxNavigationMax);
        checkButtonDynamicNavigation = cmdDlgNamed(new ZorCheckButton(groupBox_3), "checkButtonDynamicNavigation");
        formLayoutTolerances_2->setWidget(3, QFormLayout::LabelRole, checkButtonDynamicNavigation);
        horizontalLayoutNavigation = cmdDlgNamed(new QHBoxLayout(), "horizontalLayoutNavigation");
        doubleSpinBoxNavigationMin = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_3), "doubleSpinBoxNavigationMin");
        horizontalLayoutNavigation->addWidget(doubleSpinBoxNavigationMin);
        doubleSpinBoxNavigationRange = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_3), "doubleSpinBoxNavigationRange");
        horizontalLayoutNavigation->addWidget(doubleSpinBoxNavigationRange);
        formLayoutTolerances_2->setLayout(3, QFormLayout::FieldRole, horizontalLayoutNavigation);
        verticalLayoutGeneral->addWidget(groupBox_3);

        groupBox = cmdDlgNamed(new QGroupBox(tabGeneral), "groupBox");
        formLayoutTolerances = cmdDlgNamed(new QFormLayout(groupBox), "formLayoutTolerances");
        const auto row = [this](int index, ZorLabel*& caption, const char* captionName, ZorDoubleSpinBox*& spin,
                                const char* spinName) {
            caption = cmdDlgNamed(new ZorLabel(groupBox), captionName);
            formLayoutTolerances->setWidget(index, QFormLayout::LabelRole, caption);
            spin = cmdDlgNamed(new ZorDoubleSpinBox(groupBox), spinName);
            formLayoutTolerances->setWidget(index, QFormLayout::FieldRole, spin);
        };
        row(0, label, "label", spinBoxTolG0, "spinBoxTolG0");
        spinBoxTolG0->setDecimals(4);
        spinBoxTolG0->setSingleStep(0.001);
        row(1, label_2, "label_2", spinBoxTolG1, "spinBoxTolG1");
        row(2, label_3, "label_3", spinBoxTolG2, "spinBoxTolG2");
        row(3, label_5, "label_5", spinBoxTolG3, "spinBoxTolG3");
        row(4, label_4, "label_4", spinBoxTolWidth, "spinBoxTolWidth");
        verticalLayoutGeneral->addWidget(groupBox);

        groupBox_4 = cmdDlgNamed(new QGroupBox(tabGeneral), "groupBox_4");
        verticalLayoutData = cmdDlgNamed(new QVBoxLayout(groupBox_4), "verticalLayoutData");
        checkButtonMethodsDisassemble = cmdDlgNamed(new ZorCheckButton(groupBox_4), "checkButtonMethodsDisassemble");
        verticalLayoutData->addWidget(checkButtonMethodsDisassemble);
        checkButtonMethodsForceBezier = cmdDlgNamed(new ZorCheckButton(groupBox_4), "checkButtonMethodsForceBezier");
        verticalLayoutData->addWidget(checkButtonMethodsForceBezier);
        verticalLayoutGeneral->addWidget(groupBox_4);

        groupBoxUpdateOptions = cmdDlgNamed(new QGroupBox(tabGeneral), "groupBoxUpdateOptions");
        cmdDlgPolicy(groupBoxUpdateOptions, QSizePolicy::Preferred, QSizePolicy::Maximum);
        formLayoutUpdate = cmdDlgNamed(new QFormLayout(groupBoxUpdateOptions), "formLayoutUpdate");
        checkButtonAutomaticUpdateAll =
            cmdDlgNamed(new ZorCheckButton(groupBoxUpdateOptions), "checkButtonAutomaticUpdateAll");
        formLayoutUpdate->setWidget(0, QFormLayout::LabelRole, checkButtonAutomaticUpdateAll);
        horizontalLayoutAutomatic = cmdDlgNamed(new QHBoxLayout(), "horizontalLayoutAutomatic");
        comboBoxAutomatic = cmdDlgNamed(new ZorComboBoxInt(groupBoxUpdateOptions), "comboBoxAutomatic");
        horizontalLayoutAutomatic->addWidget(comboBoxAutomatic);
        toolButtonDynamicUpdate = cmdDlgNamed(new ZorToolButton(groupBoxUpdateOptions), "toolButtonDynamicUpdate");
        toolButtonDynamicUpdate->setIcon(cmdDlgFormIcon(":/icons/ui/Mouse_over_Left.svg"));
        horizontalLayoutAutomatic->addWidget(toolButtonDynamicUpdate);
        formLayoutUpdate->setLayout(0, QFormLayout::FieldRole, horizontalLayoutAutomatic);
        checkButtonAlert = cmdDlgNamed(new ZorCheckButton(groupBoxUpdateOptions), "checkButtonAlert");
        formLayoutUpdate->setWidget(2, QFormLayout::LabelRole, checkButtonAlert);
        comboBoxAlertMode = cmdDlgNamed(new ZorComboBoxInt(groupBoxUpdateOptions), "comboBoxAlertMode");
        formLayoutUpdate->setWidget(2, QFormLayout::FieldRole, comboBoxAlertMode);
        verticalLayoutGeneral->addWidget(groupBoxUpdateOptions);

        verticalLayoutGeneral->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        optionsCatTabs->addTab(tabGeneral, QString());
        gridLayout->addWidget(optionsCatTabs, 1, 0, 1, 1);
        finishCmdDlgForm(*this, form, optionsCatTabs);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgOptions", text); };
        form->setWindowTitle(tr("Orvane Options"));
        switchButtonParametric->setText(tr("Working Mode"));
        groupBox_2->setTitle(tr("User Interface"));
        checkButtonMethodsMultibleSelection->setText(tr("Multiple Selection"));
        checkButtonAllApply->setText(tr("All Apply"));
        checkButtonFading->setText(tr("Fading"));
        label_6->setText(tr("Gumball Size"));
        groupBox_3->setTitle(tr("Navigation"));
        label_7->setText(tr("Rotation"));
        checkButtonDynamicNavigation->setText(tr("Dynamic"));
        groupBox->setTitle(tr("Tolerances"));
        label->setText(tr("Point"));
        label_2->setText(tr("Normal"));
        label_3->setText(tr("Curvature"));
        label_5->setText(tr("G3"));
        label_4->setText(tr("Width"));
        groupBox_4->setTitle(tr("Data Management"));
        checkButtonMethodsDisassemble->setText(tr("Disassemble Freeforms"));
        checkButtonMethodsForceBezier->setText(tr("Force Bezier"));
        groupBoxUpdateOptions->setTitle(tr("Update"));
        checkButtonAutomaticUpdateAll->setText(tr("Automatic"));
        toolButtonDynamicUpdate->setToolTip(tr("Dynamic"));
        checkButtonAlert->setText(tr("Alert"));
        optionsCatTabs->setTabText(optionsCatTabs->indexOf(tabGeneral), tr("General"));
    }
};

CmdDlgOptions::CmdDlgOptions(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgOptionsForm)
{
    setUpContent(*m_form);

    CmdDlgOptionsForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    // The "General" page stands for category 0.
    f.optionsCatTabs->setPageValue(f.tabGeneral, 0);

    // The working mode: freeform 0 or feature 2; no action carries 1.
    f.switchButtonParametric->addSwitchAction(cmdDlgFormIcon(":/icons/ui/Parametric_OFF.svg"), tr("Freeform Mode"),
                                              0, tr("Creates freeforms by default"));
    f.switchButtonParametric->addSwitchAction(cmdDlgFormIcon(":/icons/ui/Parametric_ON.svg"), tr("Feature Mode"), 2,
                                              tr("Creates features by default"));
    bindSwitchButton(bind.proxy(u"WorkingMethod", K::Int, {f.switchButtonParametric}), f.switchButtonParametric);

    bind.spin(u"ToleranceG0", f.spinBoxTolG0);
    bind.spin(u"ToleranceG1", f.spinBoxTolG1);
    bind.spin(u"ToleranceG2", f.spinBoxTolG2);
    bind.spin(u"ToleranceG3", f.spinBoxTolG3);
    bind.spin(u"MinimumWidth", f.spinBoxTolWidth);
    bind.check(u"UpdateAutomatic", f.checkButtonAutomaticUpdateAll);
    bind.combo(u"AutomaticMode", f.comboBoxAutomatic, {{0, "1st Level"}, {1, "All"}});
    bind.toggle(u"DynamicUpdate", f.toolButtonDynamicUpdate);
    bind.check(u"UpdateAlert", f.checkButtonAlert);
    bind.combo(u"AlertMode", f.comboBoxAlertMode, {{0, "1st Level"}, {1, "All"}});
    bind.check(u"BezierMode", f.checkButtonMethodsForceBezier);
    bind.check(u"Disassemble", f.checkButtonMethodsDisassemble);
    bind.check(u"MultipleSelection", f.checkButtonMethodsMultibleSelection);
    bind.check(u"AllApply", f.checkButtonAllApply);
    bind.check(u"Fading", f.checkButtonFading);
    bind.spin(u"FadingMinimum", f.spinBoxFading);
    bind.spin(u"GumballSize", f.doubleSpinBoxGumballSize);
    bind.check(u"DynamicNavigation", f.checkButtonDynamicNavigation);
    bind.spin(u"DynamicNavigationMin", f.doubleSpinBoxNavigationMin);
    bind.spin(u"DynamicNavigationMax", f.doubleSpinBoxNavigationMax);
    bind.spin(u"DynamicNavigationRange", f.doubleSpinBoxNavigationRange);

    // The whole "Update" group follows the enabled state of
    // "ParametricOptionsCtrl" at once and its visibility from the next
    // change on (nothing is shown yet).
    bind.proxy(u"ParametricOptionsCtrl", K::Any, {f.groupBoxUpdateOptions})
        ->connectWidgetState(f.groupBoxUpdateOptions);
    adjustSize();
}

CmdDlgOptions::~CmdDlgOptions() { delete m_form; }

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
#include "qtui/dialogs/CmdDlgOptionsCommon.h"
#include "qtui/dialogs/CmdDlgOptionsPages.h"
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
class CmdDlgOptionsForm : public CmdDlgOptionsGroups, public CmdDlgOptionsPages {
public:
    QGridLayout* gridLayout;
    ZorTabWidget* optionsCatTabs;
    QWidget* tabGeneral;
    QVBoxLayout* verticalLayoutGeneral;
    QHBoxLayout* horizontalLayoutMode;
    ZorSwitchButton* switchButtonParametric;
    // Navigation
    QGroupBox* groupBox_3;
    QFormLayout* formLayoutTolerances_2;
    ZorLabel* label_7;
    ZorDoubleSpinBox* doubleSpinBoxNavigationMax;
    ZorCheckButton* checkButtonDynamicNavigation;
    QHBoxLayout* horizontalLayoutNavigation;
    ZorDoubleSpinBox* doubleSpinBoxNavigationMin;
    ZorDoubleSpinBox* doubleSpinBoxNavigationRange;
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
        // The page goes into the tabs while it is empty: the first page added
        // is shown at once, which lays out and polishes what it holds, and
        // the dialog is laid out again when it is sized.
        optionsCatTabs->addTab(tabGeneral, QString());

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

        setupUserInterface(tabGeneral, verticalLayoutGeneral, 1);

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

        setupTolerances(tabGeneral, verticalLayoutGeneral);
        spinBoxTolG0->setDecimals(4);
        setupData(tabGeneral, verticalLayoutGeneral, "verticalLayoutData");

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
        setupPages(optionsCatTabs);
        gridLayout->addWidget(optionsCatTabs, 1, 0, 1, 1);
        finishCmdDlgForm(*this, form, optionsCatTabs);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgOptions", text); };
        form->setWindowTitle(tr("Orvane Options"));
        retranslateGroups("CmdDlgOptions");
        switchButtonParametric->setText(tr("Working Mode"));
        groupBox_3->setTitle(tr("Navigation"));
        label_7->setText(tr("Rotation"));
        checkButtonDynamicNavigation->setText(tr("Dynamic"));
        groupBox_4->setTitle(tr("Data Management"));
        groupBoxUpdateOptions->setTitle(tr("Update"));
        checkButtonAutomaticUpdateAll->setText(tr("Automatic"));
        toolButtonDynamicUpdate->setToolTip(tr("Dynamic"));
        checkButtonAlert->setText(tr("Alert"));
        optionsCatTabs->setTabText(optionsCatTabs->indexOf(tabGeneral), tr("General"));
        retranslatePages(optionsCatTabs, "CmdDlgOptions");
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

    // The working mode: freeform 0 or feature 2; no action carries 1.
    f.switchButtonParametric->addSwitchAction(cmdDlgFormIcon(":/icons/ui/Parametric_OFF.svg"), tr("Freeform Mode"),
                                              0, tr("Creates freeforms by default"));
    f.switchButtonParametric->addSwitchAction(cmdDlgFormIcon(":/icons/ui/Parametric_ON.svg"), tr("Feature Mode"), 2,
                                              tr("Creates features by default"));
    bindSwitchButton(bind.proxy(u"WorkingMethod", K::Int, {f.switchButtonParametric}), f.switchButtonParametric);

    f.bindTolerances(bind);
    bind.check(u"UpdateAutomatic", f.checkButtonAutomaticUpdateAll);
    bind.combo(u"AutomaticMode", f.comboBoxAutomatic, {{0, "1st Level"}, {1, "All"}});
    bind.toggle(u"DynamicUpdate", f.toolButtonDynamicUpdate);
    bind.check(u"UpdateAlert", f.checkButtonAlert);
    bind.combo(u"AlertMode", f.comboBoxAlertMode, {{0, "1st Level"}, {1, "All"}});
    f.bindSwitches(bind);
    bind.check(u"DynamicNavigation", f.checkButtonDynamicNavigation);
    bind.spin(u"DynamicNavigationMin", f.doubleSpinBoxNavigationMin);
    bind.spin(u"DynamicNavigationMax", f.doubleSpinBoxNavigationMax);
    bind.spin(u"DynamicNavigationRange", f.doubleSpinBoxNavigationRange);

    // The colour, marking-menu and keyboard pages, the page values and the
    // column resizers.
    f.bindPages(bind, f.optionsCatTabs, f.tabGeneral, f.formLayoutTolerances, f.formLayoutUpdate, f.formLayoutUI);

    // The whole "Update" group follows the enabled state of
    // "ParametricOptionsCtrl" at once and its visibility from the next
    // change on (nothing is shown yet); the "Keyboard" page follows
    // "OrvaneUiOptionsCtrl" the same way.
    bind.proxy(u"ParametricOptionsCtrl", K::Any, {f.groupBoxUpdateOptions})
        ->connectWidgetState(f.groupBoxUpdateOptions);
    bind.proxy(u"OrvaneUiOptionsCtrl", K::Any, {f.tabFunctionKeys})->connectWidgetState(f.tabFunctionKeys);
    adjustSize();
}

CmdDlgOptions::~CmdDlgOptions() { delete m_form; }

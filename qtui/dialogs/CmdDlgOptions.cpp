#include "qtui/dialogs/CmdDlgOptions.h"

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
#include "ui_CmdDlgOptions.h"

ZOR_REGISTER_UI_DIALOG("ZorOptions", CmdDlgOptions);

using namespace ZorUiQt;

CmdDlgOptions::CmdDlgOptions(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgOptions)
{
    setUpContent(*m_form);

    Ui::CmdDlgOptions& f = *m_form;
    CmdDlgOptionsGroups groups = CmdDlgOptionsGroups::of(f);
    CmdDlgOptionsPages pages = CmdDlgOptionsPages::of(f);
    pages.addKeyFrames("CmdDlgOptions");
    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    // The working mode: freeform 0 or feature 2; no action carries 1.
    f.switchButtonParametric->addSwitchAction(cmdDlgFormIcon(":/icons/ui/Parametric_OFF.svg"), tr("Freeform Mode"),
                                              0, tr("Creates freeforms by default"));
    f.switchButtonParametric->addSwitchAction(cmdDlgFormIcon(":/icons/ui/Parametric_ON.svg"), tr("Feature Mode"), 2,
                                              tr("Creates features by default"));
    bindSwitchButton(bind.proxy(u"WorkingMethod", K::Int, {f.switchButtonParametric}), f.switchButtonParametric);

    groups.bindTolerances(bind);
    bind.check(u"UpdateAutomatic", f.checkButtonAutomaticUpdateAll);
    bind.combo(u"AutomaticMode", f.comboBoxAutomatic, {{0, "1st Level"}, {1, "All"}});
    bind.toggle(u"DynamicUpdate", f.toolButtonDynamicUpdate);
    bind.check(u"UpdateAlert", f.checkButtonAlert);
    bind.combo(u"AlertMode", f.comboBoxAlertMode, {{0, "1st Level"}, {1, "All"}});
    groups.bindSwitches(bind);
    bind.check(u"DynamicNavigation", f.checkButtonDynamicNavigation);
    bind.spin(u"DynamicNavigationMin", f.doubleSpinBoxNavigationMin);
    bind.spin(u"DynamicNavigationMax", f.doubleSpinBoxNavigationMax);
    bind.spin(u"DynamicNavigationRange", f.doubleSpinBoxNavigationRange);

    // The colour, marking-menu and keyboard pages, the page values and the
    // column resizers.
    pages.bindPages(bind, f.optionsCatTabs, f.tabGeneral, f.formLayoutTolerances, f.formLayoutUpdate, f.formLayoutUI);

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

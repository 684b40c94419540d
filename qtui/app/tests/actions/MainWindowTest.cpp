// The workbench's main window over the plug-in's own action registry: the
// menu bar against the window's menu table, the close button, hiding and
// restoring every element, the title, and the snapping dialog's default
// place.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WorkbenchActionsSupport.h"
#include "host/plugin/OrvaneCallBacks.h"
#include "host/plugin/ZorBaseCommand.h"
#include "host/plugin/ZorUiCommands.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/HevKrViewController.h"
#include "qtui/app/OrvaneDisplayOptions.h"
#include "qtui/app/OrvaneFloatingDialog.h"
#include "qtui/app/OrvaneMainToolBar.h"
#include "qtui/app/OrvaneMainWindow.h"
#include "qtui/app/OrvaneSnapOptionsWidget.h"
#include "qtui/app/OrvaneUiActions.h"
#include "qtui/app/ZorBoolCommandQAction.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

std::shared_ptr<OrvaneUiQtProxy> MainWindowHostProxy() {
    std::unique_ptr<OrvaneCallBackInterface> callbacks(new OrvaneCallBacksRhino());
    return std::make_shared<OrvaneUiQtProxy>(callbacks);
}

// What a menu shows, one text per entry: a registry action by its UI command
// path, a separator as "-", a submenu as "[title]", any other action by its
// text.
std::vector<std::string> MainWindowMenuListing(const QMenu* menu) {
    std::vector<std::string> out;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            out.push_back("-");
        } else if (action->menu() != nullptr) {
            out.push_back("[" + action->menu()->title().toStdString() + "]");
        } else if (action->property("DragMimeData").isValid()) {
            out.push_back(action->property("DragMimeData").toString().toStdString());
        } else {
            out.push_back(action->text().toStdString());
        }
    }
    return out;
}

const QMenu* MainWindowTopMenu(const OrvaneMainWindow& window, int index) {
    const QList<QAction*> top = window.systemMenuBar()->actions();
    return index < top.size() ? top[index]->menu() : nullptr;
}

// A listing written from the window's menu table, keeping the paths the
// registry holds (a path it lacks adds nothing) and every other entry.
std::vector<std::string> MainWindowExpected(const std::vector<std::string>& table) {
    std::vector<std::string> out;
    for (const std::string& entry : table) {
        const bool isPath = entry.find('/') != std::string::npos && entry.front() != '[';
        if (isPath && !HevKrUiCommandList::GetInstance().FindCommand(entry)) {
            continue;
        }
        out.push_back(entry);
    }
    return out;
}

// The category's host commands in command-list order, each followed by its
// linked partner and, for the highlights, by their toggle.
std::vector<std::string> MainWindowCategoryExpected(int category) {
    std::vector<std::string> out;
    for (const ZorBaseCommand* command : ZorCommandList()) {
        if (command->CommandCategory() != category) continue;
        out.push_back(command->CategoryPath());
        if (command->GetPartner() != nullptr) out.push_back(command->GetPartner()->CategoryPath());
        if (command->CategoryPath() == "zorCmd/analyses/Highlights") out.push_back("zorCmd/analyses/toggleHighlights");
    }
    return out;
}

// What a panel shows, one line per named button and choice box: checked,
// enabled and hidden states and the chosen text.
std::vector<std::string> MainWindowPanelState(const QWidget& panel) {
    std::vector<std::string> out;
    for (const QAbstractButton* b : panel.findChildren<QAbstractButton*>()) {
        if (b->objectName().isEmpty() && b->text().isEmpty()) continue;
        out.push_back((b->objectName() + ":" + b->text()).toStdString() + (b->isChecked() ? " on" : " off") +
                      (b->isEnabled() ? "" : " disabled") + (b->isVisibleTo(&panel) ? "" : " hidden"));
    }
    for (const QComboBox* c : panel.findChildren<QComboBox*>()) {
        out.push_back(c->objectName().toStdString() + " = " + c->currentText().toStdString() +
                      (c->isEnabled() ? "" : " disabled"));
    }
    return out;
}

// Puts the display switches a test changes back: the controller outlives it.
class MainWindowDisplaySwitches {
public:
    MainWindowDisplaySwitches() {
        for (const char16_t* name : {u"Grid", u"CurvesCVs", u"Meshes"}) m_bools.push_back({Switch(name), false});
        for (auto& [value, old] : m_bools) old = value->GetBool();
        m_choice = Switch(u"ConnectCheckerCont");
        m_oldChoice = m_choice->GetInt();
    }
    ~MainWindowDisplaySwitches() {
        for (auto& [value, old] : m_bools) {
            value->SetEnabled(true);
            value->SetVisible(true);
            value->SetBool(old);
        }
        m_choice->SetInt(m_oldChoice);
    }
    static HevKrRefPtr<HevKrParUIValue> Switch(const char16_t* name) {
        return HevKrViewController::GetInstance().GetParameterList()->GetUIValue(HevKrWString(name));
    }

private:
    std::vector<std::pair<HevKrRefPtr<HevKrParUIValue>, bool>> m_bools;
    HevKrRefPtr<HevKrParUIValue> m_choice;
    int m_oldChoice = 0;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { WorkbenchActionsTest::EnsurePlugInTables(); }
    void TearDown() override { WorkbenchActionsTest::Settle(); }
};

}  // namespace

TEST_F(MainWindowTest, MenuBarFollowsTheMenuTable) {
    OrvaneMainWindow window(MainWindowHostProxy());
    std::vector<std::string> titles;
    for (QAction* action : window.systemMenuBar()->actions()) {
        titles.push_back(action->text().toStdString());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Surfaces", "Curves", "Analyses", "View", "Tools",
                                                "Window", "Help"}));

    EXPECT_EQ(MainWindowMenuListing(MainWindowTopMenu(window, 0)),
              MainWindowExpected({"document/new", "document/open", "[Recent Files]", "document/save",
                                  "document/saveAs", "-", "document/importObjects", "document/exportObjects", "[EDF]",
                                  "-", "document/print", "-", "program/exit"}));
    const QMenu* file = MainWindowTopMenu(window, 0);
    const QMenu* edf = nullptr;
    for (QAction* action : file->actions()) {
        if (action->menu() != nullptr && action->menu()->title() == "EDF") edf = action->menu();
    }
    ASSERT_NE(edf, nullptr);
    EXPECT_EQ(MainWindowMenuListing(edf), MainWindowExpected({"zorCmd/other/ImportEDF", "zorCmd/other/ExportEDF"}));
    EXPECT_EQ(MainWindowMenuListing(MainWindowTopMenu(window, 1)),
              MainWindowExpected({"document/undo", "document/redo", "document/undoRedo", "-", "document/copy",
                                  "document/cut", "document/paste"}));
    EXPECT_EQ(MainWindowMenuListing(MainWindowTopMenu(window, 2)), MainWindowCategoryExpected(3));
    EXPECT_EQ(MainWindowMenuListing(MainWindowTopMenu(window, 3)), MainWindowCategoryExpected(4));
    EXPECT_EQ(MainWindowMenuListing(MainWindowTopMenu(window, 4)), MainWindowCategoryExpected(5));
    EXPECT_EQ(MainWindowMenuListing(MainWindowTopMenu(window, 5)),
              MainWindowExpected({"view/zoom", "view/zoomExtents", "-", "view/undo", "view/redo", "-", "view/scale",
                                  "view/unscale", "-", "view/mode/orvaneWireframe", "view/mode/orvaneShading",
                                  "view/mode/wireframe", "view/mode/shaded", "view/mode/rendered"}));
    EXPECT_EQ(MainWindowMenuListing(MainWindowTopMenu(window, 6)), MainWindowCategoryExpected(2));
    EXPECT_EQ(MainWindowMenuListing(MainWindowTopMenu(window, 7)),
              MainWindowExpected({"Fullscreen", "Hide all Elements", "program/changeWorkbench", "program/grasshopper",
                                  "-", "tools/options", "tools/commandprompt", "-", "[Toolbars]",
                                  "Reset Toolbar Positions"}));
    EXPECT_EQ(MainWindowMenuListing(MainWindowTopMenu(window, 8)),
              MainWindowExpected({"Orvane Help", "help/aboutCadSystem", "help/aboutOrvane", "About &Qt"}));

    // The floating dialogs' switches, by their titles in text order.
    const QMenu* windowMenu = MainWindowTopMenu(window, 7);
    const QMenu* toolbars = nullptr;
    for (QAction* action : windowMenu->actions()) {
        if (action->menu() != nullptr && action->menu()->title() == "Toolbars") toolbars = action->menu();
    }
    ASSERT_NE(toolbars, nullptr);
    EXPECT_EQ(MainWindowMenuListing(toolbars), (std::vector<std::string>{"Display Options", "Snapping"}));
    // The menus of the bar drag their commands out; "Toolbars" is a plain menu.
    EXPECT_STREQ(windowMenu->metaObject()->className(), "ZorUiQt::ZorMenuDragable");
    EXPECT_STREQ(toolbars->metaObject()->className(), "QMenu");
    // The pop-ups are registered by name.
    EXPECT_NE(window.actions()->getAction("snappingPopup"), nullptr);
    EXPECT_NE(window.actions()->getAction("displayOptionsPopup"), nullptr);
}

TEST_F(MainWindowTest, ACategoryWithoutEntryGivesAnEmptyMenuNamedDummy) {
    // A registry over a root of its own and no categories: every category
    // menu is the empty "dummy" one, and no path of the plug-in's table is in.
    const auto root = HevKrMakeRef<HevKrUiCommandList>();
    std::unique_ptr<OrvaneCallBackInterface> none;
    auto proxy = std::make_shared<OrvaneUiQtProxy>(none, *root);
    OrvaneMainWindow window(proxy);
    std::vector<std::string> titles;
    for (QAction* action : window.systemMenuBar()->actions()) {
        titles.push_back(action->text().toStdString());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "dummy", "dummy", "dummy", "View", "dummy", "Window",
                                                "Help"}));
    for (int index : {2, 3, 4, 6}) {
        EXPECT_TRUE(MainWindowTopMenu(window, index)->actions().isEmpty()) << index;
    }
    EXPECT_EQ(MainWindowMenuListing(MainWindowTopMenu(window, 1)), (std::vector<std::string>{"-"}));
}

TEST_F(MainWindowTest, TheCloseButtonRunsExitAndNeverClosesTheWindow) {
    int exits = 0;
    const auto root = HevKrMakeRef<HevKrUiCommandList>();
    root->AddCommand("program/exit", HevKrMakeRef<HevKrUiCommandFunct>("Exit", "", [&exits] { ++exits; }));
    std::unique_ptr<OrvaneCallBackInterface> none;
    OrvaneMainWindow window(std::make_shared<OrvaneUiQtProxy>(none, *root));
    window.show();
    // The command runs from the event loop, as a click's does.
    EXPECT_FALSE(window.close());
    WorkbenchActionsTest::Settle();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(window.isVisible());

    // Without the exit command a close does nothing at all.
    const auto bare = HevKrMakeRef<HevKrUiCommandList>();
    OrvaneMainWindow other(std::make_shared<OrvaneUiQtProxy>(none, *bare));
    other.show();
    EXPECT_FALSE(other.close());
    WorkbenchActionsTest::Settle();
    EXPECT_TRUE(other.isVisible());
    EXPECT_EQ(exits, 1);
}

TEST_F(MainWindowTest, HidingAllElementsRemembersWhatWasVisible) {
    OrvaneMainWindow window(MainWindowHostProxy());
    window.resize(900, 700);
    window.show();
    WorkbenchActionsTest::Settle();
    const QList<QWidget*> tools = window.toolWidgets();
    ASSERT_GE(tools.size(), 5);  // command bar, two tool bars, two floating dialogs
    // One visible, one hidden before the hiding.
    tools[0]->show();
    tools[1]->hide();
    std::vector<bool> before;
    for (QWidget* widget : tools) before.push_back(widget->isVisible());

    window.hideAllAction()->setChecked(true);
    for (QWidget* widget : tools) EXPECT_FALSE(widget->isVisible());
    EXPECT_FALSE(window.mainToolBar()->isVisible());
    EXPECT_FALSE(window.menuRow()->isVisible());
    EXPECT_TRUE(window.restoreButton()->isVisible());

    QTest::mouseClick(window.restoreButton(), Qt::LeftButton);
    for (int i = 0; i < tools.size(); ++i) EXPECT_EQ(tools[i]->isVisible(), before[i]) << i;
    EXPECT_TRUE(window.mainToolBar()->isVisible());
    EXPECT_TRUE(window.menuRow()->isVisible());
    EXPECT_FALSE(window.restoreButton()->isVisible());
    EXPECT_FALSE(window.hideAllAction()->isChecked());

    // Unchecking the action restores too.
    window.hideAllAction()->setChecked(true);
    window.hideAllAction()->setChecked(false);
    for (int i = 0; i < tools.size(); ++i) EXPECT_EQ(tools[i]->isVisible(), before[i]) << i;

    // Hiding twice records everything as hidden: a restore then shows none.
    window.setAllElementsVisible(false);
    window.setAllElementsVisible(false);
    window.setAllElementsVisible(true);
    for (QWidget* widget : tools) EXPECT_FALSE(widget->isVisible());
}

TEST_F(MainWindowTest, LeavingWhileHiddenStoresEachFloatingWindowAsItWasBefore) {
    OrvaneMainWindow window(MainWindowHostProxy());
    window.resize(900, 700);
    window.show();
    WorkbenchActionsTest::Settle();
    OrvaneFloatingDialog* snapping = window.findChild<OrvaneFloatingDialog*>("dwSnapping");
    OrvaneFloatingDialog* display = window.findChild<OrvaneFloatingDialog*>("dwDisplayOptions");
    ASSERT_NE(snapping, nullptr);
    ASSERT_NE(display, nullptr);
    snapping->show();
    display->hide();
    // Through the slot, not the action: what was visible is still recorded.
    window.setAllElementsInvisible(true);
    EXPECT_TRUE(window.hideAllAction()->isChecked());
    window.closeWorkbench();
    EXPECT_FALSE(window.isVisible());
    for (QWidget* widget : window.toolWidgets()) EXPECT_FALSE(widget->isVisible());
    QSettings settings;
    EXPECT_TRUE(settings.value("dialogs/dwSnapping/visible").toBool());
    EXPECT_FALSE(settings.value("dialogs/dwDisplayOptions/visible").toBool());
}

TEST_F(MainWindowTest, TheSnappingDialogSitsAtItsDefaultCornerAfterAReset) {
    OrvaneMainWindow window(MainWindowHostProxy());
    window.setGeometry(100, 80, 900, 700);
    window.show();
    OrvaneFloatingDialog* snapping = window.findChild<OrvaneFloatingDialog*>("dwSnapping");
    ASSERT_NE(snapping, nullptr);
    snapping->show();
    WorkbenchActionsTest::Settle();
    // A move of the user's, remembered as the dialog's place.
    snapping->move(snapping->pos() + QPoint(40, -60));
    WorkbenchActionsTest::Settle();
    EXPECT_NE(snapping->geometry().bottomLeft(), window.geometry().bottomLeft() + QPoint(15, -15));
    emit window.resetToolWidgetPos();
    WorkbenchActionsTest::Settle();
    // Bottom-left corner 15 right of and 15 above the window's.
    EXPECT_EQ(snapping->geometry().bottomLeft(), window.geometry().bottomLeft() + QPoint(15, -15));
}

TEST_F(MainWindowTest, TheInfoLineAndTheTitle) {
    OrvaneMainWindow window(MainWindowHostProxy());
    window.setInfoText("Pick the first surface");
    EXPECT_EQ(window.infoLabel()->text(), "Pick the first surface");
    window.setInfoText(QString());
    EXPECT_TRUE(window.infoLabel()->text().isEmpty());
    EXPECT_EQ(window.windowTitle(), "Orvane");
    struct Row {
        const char* document;
        const char* title;
    };
    for (const Row& row : {Row{"", "Orvane"}, Row{"door.zh3dm", "Orvane - door.zh3dm"},
                           Row{"100% %1.zh3dm", "Orvane - 100% %1.zh3dm"}}) {
        setMainWindowTitle(&window, QString::fromUtf8(row.document));
        EXPECT_EQ(window.windowTitle().toStdString(), row.title);
    }
}

TEST_F(MainWindowTest, APopUpsPanelBuiltWhenFirstOpenedShowsTheFloatingPanelsState) {
    MainWindowDisplaySwitches restore;
    OrvaneMainWindow window(MainWindowHostProxy());
    window.resize(900, 700);
    window.show();
    WorkbenchActionsTest::Settle();
    const OrvaneFloatingDialog* display = window.findChild<OrvaneFloatingDialog*>("dwDisplayOptions");
    const OrvaneFloatingDialog* snapping = window.findChild<OrvaneFloatingDialog*>("dwSnapping");
    ASSERT_NE(display, nullptr);
    ASSERT_NE(snapping, nullptr);
    const auto floatingDisplay = display->findChildren<OrvaneDisplayOptions*>();
    const auto floatingSnaps = snapping->findChildren<OrvaneSnapOptionsWidget*>();
    ASSERT_EQ(floatingDisplay.size(), 1);
    ASSERT_EQ(floatingSnaps.size(), 1);
    // Until a pop-up opens, the floating panels are the only ones.
    EXPECT_EQ(window.findChildren<OrvaneDisplayOptions*>().size(), 1);
    EXPECT_EQ(window.findChildren<OrvaneSnapOptionsWidget*>().size(), 1);

    // Changed while the pop-up's panel does not exist yet.
    MainWindowDisplaySwitches::Switch(u"Grid")->SetBool(!MainWindowDisplaySwitches::Switch(u"Grid")->GetBool());
    MainWindowDisplaySwitches::Switch(u"Meshes")->SetBool(!MainWindowDisplaySwitches::Switch(u"Meshes")->GetBool());
    MainWindowDisplaySwitches::Switch(u"ConnectCheckerCont")->SetInt(2);
    MainWindowDisplaySwitches::Switch(u"CurvesCVs")->SetEnabled(false);
    ASSERT_FALSE(window.actions()->boolActions().empty());
    QAction* firstSnap = window.actions()->boolActions().front();
    firstSnap->setChecked(!firstSnap->isChecked());

    struct Case {
        const char* popup;
        QWidget* floating;
    };
    for (const Case& c : {Case{"displayOptionsPopup", floatingDisplay[0]}, Case{"snappingPopup", floatingSnaps[0]}}) {
        SCOPED_TRACE(c.popup);
        QMenu* menu = window.actions()->getAction(c.popup)->menu();
        ASSERT_NE(menu, nullptr);
        menu->popup(window.geometry().center());
        WorkbenchActionsTest::Settle();
        const QList<QWidget*> built = menu->findChildren<QWidget*>(QString(), Qt::FindChildrenRecursively);
        QWidget* copy = nullptr;
        for (QWidget* w : built) {
            if (w != c.floating && w->metaObject() == c.floating->metaObject()) copy = w;
        }
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->isVisible());
        // The pop-up opens big enough for the panel built in it.
        EXPECT_GE(copy->width(), copy->minimumSizeHint().width());
        EXPECT_GE(copy->height(), copy->minimumSizeHint().height());
        // As tall and as wide as the floating panel asks to be.
        EXPECT_EQ(copy->sizeHint(), c.floating->sizeHint());
        EXPECT_GE(copy->width(), c.floating->sizeHint().width());
        EXPECT_EQ(MainWindowPanelState(*copy), MainWindowPanelState(*c.floating));
        // The pop-up's show/hide button is there, above the panel.
        EXPECT_NE(menu->findChild<QWidget*>("ToolbarToggleViewButton"), nullptr);
        menu->close();
        WorkbenchActionsTest::Settle();
        // Opened again: the same panel, no other copy.
        menu->popup(window.geometry().center());
        WorkbenchActionsTest::Settle();
        int copies = 0;
        for (QWidget* w : menu->findChildren<QWidget*>()) copies += w->metaObject() == c.floating->metaObject();
        EXPECT_EQ(copies, 1);
        menu->close();
    }
    // Once built, both follow a change made elsewhere.
    MainWindowDisplaySwitches::Switch(u"Grid")->SetBool(!MainWindowDisplaySwitches::Switch(u"Grid")->GetBool());
    firstSnap->setChecked(!firstSnap->isChecked());
    const auto displays = window.findChildren<OrvaneDisplayOptions*>();
    const auto snaps = window.findChildren<OrvaneSnapOptionsWidget*>();
    ASSERT_EQ(displays.size(), 2);
    ASSERT_EQ(snaps.size(), 2);
    EXPECT_EQ(MainWindowPanelState(*displays[0]), MainWindowPanelState(*displays[1]));
    EXPECT_EQ(MainWindowPanelState(*snaps[0]), MainWindowPanelState(*snaps[1]));
    EXPECT_EQ(displays[0]->form()->checkButtonGrid->isChecked(), MainWindowDisplaySwitches::Switch(u"Grid")->GetBool());
}

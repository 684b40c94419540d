// The workbench's "Fullscreen" action and its "Recent Files" submenu.
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "WorkbenchActionsSupport.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "qtui/app/OrvaneFullScreenAction.h"
#include "qtui/app/OrvaneRecentFilesMenu.h"
#include "qtui/app/OrvaneUiActions.h"
#include "qtui/app/RynVersionInfo.h"

namespace {

// A recent-file source whose list the test sets.
class RecentFilesDouble : public OrvaneRecentFiles {
public:
    // Hands out the list as it stands at the call, so a test can change it between two openings
    // and see what the menu reads next.
    QStringList recentFiles() const override { return list; }
    QStringList list;
};

// A registry that records what it is asked to open.
class OpeningRegistryDouble : public OrvaneUiActions {
public:
    // Only notes the name and never reaches the host, so a test can compare exactly which files
    // were asked for and in which order.
    void openFile(const QString& fileName) override { opened.append(fileName); }
    const RynVersionInfo* versionInfo() const override { return nullptr; }
    QStringList opened;
};

// Keeps the menu's own order. A separator would show up as an empty string, so comparing whole
// lists also catches entries that should not be there.
QStringList EntryTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) texts.append(action->text());
    return texts;
}

// Opens the menu as a click on its title would, and closes it again.
void OpenAndClose(QMenu& menu) {
    // Unlike exec(), popup() returns at once, and the menu emits aboutToShow on the way. Hiding it
    // chooses nothing, and the callers read the entries afterwards.
    menu.popup(QPoint(10, 10));
    menu.hide();
}

class FullScreenAction : public ::testing::Test {
protected:
    void SetUp() override { WorkbenchActionsTest::EnsurePlugInTables(); }
};

class RecentFilesMenu : public ::testing::Test {
protected:
    void SetUp() override { WorkbenchActionsTest::EnsurePlugInTables(); }
};

}  // namespace

TEST_F(FullScreenAction, StartsUncheckedAsAPlainCheckableEntry) {
    QWidget window;
    // The window owns the action as its parent, so nothing here deletes it and the pointer is good
    // only while the window lives.
    auto* action = new OrvaneFullScreenAction(&window);
    EXPECT_EQ(action->parent(), &window);
    EXPECT_EQ(action->text(), QStringLiteral("Fullscreen"));
    EXPECT_TRUE(action->icon().isNull());
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(action->stateBeforeFullScreen(), 0);
}

TEST_F(FullScreenAction, LeavingGivesBackMaximisedOrNormal) {
    // Each pass builds its own window and action, so the state remembered in the first cannot leak
    // into the second. Maximised must be remembered as 1 and come back maximised; normal must be
    // remembered as 0 and come back not maximised.
    for (const bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        QWidget window;
        window.resize(640, 480);
        auto* action = new OrvaneFullScreenAction(&window);
        if (maximised) {
            window.showMaximized();
        } else {
            window.showNormal();
        }
        // A window system may apply the new state late. The window has to be up before the action
        // notes which state to return to.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // setChecked() emits toggled but not triggered, so the window must follow the check mark
        // itself and not just a click on the entry.
        action->setChecked(true);
        EXPECT_TRUE(window.isFullScreen());
        EXPECT_EQ(action->stateBeforeFullScreen(), maximised ? 1 : 0);
        action->setChecked(false);
        EXPECT_FALSE(window.isFullScreen());
        EXPECT_EQ(window.isMaximized(), maximised);
        EXPECT_TRUE(window.isVisible());
    }
}

TEST_F(FullScreenAction, FollowsFullScreenChangesMadeElsewhere) {
    QWidget window;
    auto* action = new OrvaneFullScreenAction(&window);
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    action->trigger();  // the user's choice of the entry
    ASSERT_TRUE(window.isFullScreen());
    // The window leaves full screen by other means: the entry unchecks and
    // the window is maximised again, as it was before.
    window.showNormal();
    // The window was maximised before trigger(), so that state has to win over the normal size
    // showNormal() just asked for.
    action->updateWindowState();
    EXPECT_FALSE(action->isChecked());
    EXPECT_TRUE(window.isMaximized());
    // Entering elsewhere checks the entry.
    window.showFullScreen();
    // Here the window leads: the check mark must catch up without the action throwing the window
    // out of full screen again.
    action->updateWindowState();
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(window.isFullScreen());
    // Nothing changed: nothing happens.
    action->updateWindowState();
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(window.isFullScreen());
}

TEST_F(RecentFilesMenu, ListsTheSourcesListAtEachOpening) {
    OpeningRegistryDouble registry;
    // Shared with the registry, so the test can still change the list after handing the source
    // over.
    auto source = std::make_shared<RecentFilesDouble>();
    registry.setRecentFiles(source);
    QWidget window;
    ZorUiQt::OrvaneRecentFilesMenu menu(QStringLiteral("Recent Files"), &registry, &window);
    EXPECT_EQ(menu.title(), QStringLiteral("Recent Files"));

    source->list = QStringList{QStringLiteral("/models/door.zh3dm"), QStringLiteral("/models/a long folder/hood.zh3dm")};
    OpenAndClose(menu);
    // The entry text is the full path, folder and spaces included, not just the file name.
    EXPECT_EQ(EntryTexts(menu), source->list);
    // The list of the moment of the next opening, nothing kept from before.
    source->list = QStringList{QStringLiteral("/models/fender.zh3dm")};
    OpenAndClose(menu);
    EXPECT_EQ(EntryTexts(menu), QStringList{QStringLiteral("/models/fender.zh3dm")});
    // An empty list: an empty submenu.
    source->list.clear();
    OpenAndClose(menu);
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST_F(RecentFilesMenu, ChoosingAnEntryOpensItsFileThroughTheRegistry) {
    // Held by pointer so that the registry can be destroyed while the menu is still alive.
    auto registry = std::make_unique<OpeningRegistryDouble>();
    auto source = std::make_shared<RecentFilesDouble>();
    source->list = QStringList{QStringLiteral("/models/door.zh3dm"), QStringLiteral("/models/hood.zh3dm")};
    registry->setRecentFiles(source);
    QWidget window;
    ZorUiQt::OrvaneRecentFilesMenu menu(QStringLiteral("Recent Files"), registry.get(), &window);
    OpenAndClose(menu);
    ASSERT_EQ(menu.actions().size(), 2);
    // The second entry is chosen, so a menu that opened the first one whatever was picked would
    // fail. The slot runs inside trigger(), so the name is already recorded on the next line.
    menu.actions()[1]->trigger();
    EXPECT_EQ(registry->opened, QStringList{QStringLiteral("/models/hood.zh3dm")});

    // Once the registry is gone, a choice does nothing; the menu still
    // lists from the source it took.
    registry.reset();
    OpenAndClose(menu);
    ASSERT_EQ(menu.actions().size(), 2);
    // Nothing is left to read a result from; the test asks only that the call returns although its
    // registry is destroyed.
    menu.actions()[0]->trigger();
}

TEST_F(RecentFilesMenu, WithoutRegistryOrSourceTheMenuIsEmpty) {
    QWidget window;
    ZorUiQt::OrvaneRecentFilesMenu orphan(QStringLiteral("Recent Files"), nullptr, &window);
    OpenAndClose(orphan);
    EXPECT_TRUE(orphan.actions().isEmpty());
    OpeningRegistryDouble registry;
    ZorUiQt::OrvaneRecentFilesMenu sourceless(QStringLiteral("Recent Files"), &registry, &window);
    OpenAndClose(sourceless);
    EXPECT_TRUE(sourceless.actions().isEmpty());
    // The plain source lists nothing.
    EXPECT_TRUE(OrvaneRecentFiles().recentFiles().isEmpty());
}

TEST_F(RecentFilesMenu, AFileThatNoLongerExistsGetsTheHostsOpenMessage) {
    // The printed texts and the script record outlive a single test, so both are emptied first;
    // otherwise leftovers could satisfy the checks below.
    zh::App::NewDocument();
    zh::App::ClearPrintedTexts();
    zh::ClearScriptRecord();
    const std::string gone = (std::filesystem::temp_directory_path() / "recent-gone-model.zh3dm").string();
    // Removing a file that is not there is no error, so the path is missing afterwards in either
    // case.
    std::filesystem::remove(gone);
    // The registry's constructor takes this by reference. Both arguments are declared before the
    // registry and therefore outlive it.
    std::unique_ptr<OrvaneCallBackInterface> none;
    HevKrUiCommandList emptyRoot;
    OrvaneUiQtProxy registry(none, emptyRoot);
    auto source = std::make_shared<RecentFilesDouble>();
    source->list = QStringList{QString::fromStdString(gone)};
    registry.setRecentFiles(source);
    QWidget window;
    ZorUiQt::OrvaneRecentFilesMenu menu(QStringLiteral("Recent Files"), &registry, &window);
    OpenAndClose(menu);
    ASSERT_EQ(menu.actions().size(), 1);
    // The serial number tells documents apart even if a new one were to reuse the old one's
    // address.
    const unsigned int before = RhinoApp().ActiveDoc()->RuntimeSerialNumber();
    menu.actions()[0]->trigger();
    // Idle work runs before the record is read, so an open put off until then is counted too.
    zh::App::RunIdle();

    std::vector<std::u16string> scripts;
    for (const zh::ScriptRun& run : zh::ScriptRecord()) scripts.push_back(run.script);
    ASSERT_FALSE(scripts.empty());
    // In Rhino's script syntax the underscore asks for the English command name and the hyphen for
    // the version without a dialog. The quotes keep a path with spaces in one piece.
    EXPECT_EQ(scripts.back(), u"_-Open \"" + QString::fromStdString(gone).toStdU16String() + u"\" _Enter");
    bool named = false;
    // The path may stand anywhere within a longer message, and one message naming it is enough.
    for (const std::u16string& text : zh::App::PrintedTexts()) {
        named |= QString::fromStdU16String(text).contains(QString::fromStdString(gone));
    }
    EXPECT_TRUE(named);
    // The document stays; the menu too.
    ASSERT_NE(RhinoApp().ActiveDoc(), nullptr);
    EXPECT_EQ(RhinoApp().ActiveDoc()->RuntimeSerialNumber(), before);
    OpenAndClose(menu);
    EXPECT_EQ(menu.actions().size(), 1);
    zh::ClearScriptRecord();
}

TEST_F(RecentFilesMenu, RegistryOpensNothingForAnEmptyName) {
    zh::App::NewDocument();
    zh::ClearScriptRecord();
    std::unique_ptr<OrvaneCallBackInterface> none;
    HevKrUiCommandList emptyRoot;
    OrvaneUiQtProxy registry(none, emptyRoot);
    registry.openFile(QString());
    // Without this, an open merely waiting for idle would leave the record empty and the test
    // would pass wrongly.
    zh::App::RunIdle();
    EXPECT_TRUE(zh::ScriptRecord().empty());
}

TEST_F(RecentFilesMenu, TheHostsListInItsOrderAtEachOpening) {
    // The recent list belongs to the host and not to this test, so it is cleared here and again at
    // the end.
    zh::App::ClearRecentFiles();
    std::unique_ptr<OrvaneCallBackInterface> none;
    HevKrUiCommandList emptyRoot;
    OrvaneUiQtProxy registry(none, emptyRoot);
    registry.setRecentFiles(std::make_shared<RhinoRecentFiles>());
    QWidget window;
    ZorUiQt::OrvaneRecentFilesMenu menu(QStringLiteral("Recent Files"), &registry, &window);
    OpenAndClose(menu);
    EXPECT_TRUE(menu.actions().isEmpty());

    // The host puts the latest first and keeps each file once.
    zh::App::AddRecentFile(u"/models/door.zh3dm");
    zh::App::AddRecentFile(u"/models/parts/hood.zh3dm");
    // Door, then hood gives hood, door; door again moves to the front, giving door, hood. The
    // empty name that follows adds nothing.
    zh::App::AddRecentFile(u"/models/door.zh3dm");
    zh::App::AddRecentFile(u"");
    OpenAndClose(menu);
    EXPECT_EQ(EntryTexts(menu), (QStringList{QStringLiteral("/models/door.zh3dm"),
                                             QStringLiteral("/models/parts/hood.zh3dm")}));
    zh::App::AddRecentFile(u"/models/fender.zh3dm");
    OpenAndClose(menu);
    EXPECT_EQ(EntryTexts(menu), (QStringList{QStringLiteral("/models/fender.zh3dm"), QStringLiteral("/models/door.zh3dm"),
                                             QStringLiteral("/models/parts/hood.zh3dm")}));
    zh::App::ClearRecentFiles();
    OpenAndClose(menu);
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST_F(RecentFilesMenu, ARecentPathThatWouldEndTheScriptIsRefused) {
    zh::App::NewDocument();
    zh::App::ClearPrintedTexts();
    zh::ClearScriptRecord();
    std::unique_ptr<OrvaneCallBackInterface> none;
    HevKrUiCommandList emptyRoot;
    OrvaneUiQtProxy registry(none, emptyRoot);
    auto source = std::make_shared<RecentFilesDouble>();
    // A list entry holding a quote or a line break would run host commands
    // of its own after the open.
    source->list = QStringList{QStringLiteral("/models/door.zh3dm\" _Exit"), QStringLiteral("/models/a\n_Exit")};
    // Put into the open script as it is, the first entry would read _-Open "/models/door.zh3dm"
    // _Exit" _Enter, its own quote ending the name early.
    registry.setRecentFiles(source);
    QWidget window;
    ZorUiQt::OrvaneRecentFilesMenu menu(QStringLiteral("Recent Files"), &registry, &window);
    OpenAndClose(menu);
    // Both entries are still listed; the refusal comes when one is chosen.
    ASSERT_EQ(menu.actions().size(), 2);
    // The count may already be above zero from earlier tests, so only a change matters.
    const int quitsBefore = zh::QuitRequestCount();
    for (QAction* entry : menu.actions()) entry->trigger();
    zh::App::RunIdle();
    // An empty record passes as well; what counts is that no script holds either word.
    for (const zh::ScriptRun& run : zh::ScriptRecord()) {
        EXPECT_EQ(run.script.find(u"Open"), std::u16string::npos);
        EXPECT_EQ(run.script.find(u"Exit"), std::u16string::npos);
    }
    EXPECT_EQ(zh::QuitRequestCount(), quitsBefore);
    // The refusal must not be silent: with the texts cleared at the start, at least one message
    // has to come from this test.
    EXPECT_FALSE(zh::App::PrintedTexts().empty());
}

// The workbench's action registry over the plug-in's UI command table, its
// command categories and the host's snap options.
#include <QAction>
#include <QPointer>
#include <QSignalSpy>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "WorkbenchActionsSupport.h"
#include "host/plugin/OrvaneCallBacks.h"
#include "host/plugin/ZorBaseCommand.h"
#include "interaction/commands/HevKrUiBoolOption.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "qtui/app/OrvaneUiActions.h"
#include "qtui/app/RynVersionInfo.h"
#include "qtui/app/ZorBoolCommandQAction.h"
#include "qtui/app/ZorQAction.h"

using WorkbenchActionsTest::SnapSettingsGuard;

namespace {

// Checks how an OrvaneUiQtProxy turns a command registry and a callback object into Qt actions. A
// case builds the proxy either over the process-wide registry with the host callbacks or over a
// local root list, with a hand-filled double or no callbacks at all. It then compares the actions
// found by path, by category number and in the option list with expectations taken from literals,
// from a separate walk of the registry or from the host command list. The fixture has to fill the
// plug-in's tables before a host proxy is made, and the proxy takes the callback object out of the
// pointer it is handed. Registry and snap settings are shared by the whole process, so cases that
// change snaps hold a guard that puts them back.
HevKrUiCommandList& RegistryRoot() { return HevKrUiCommandList::GetInstance(); }

// Every path of the registry below the list, by a walk of the test's own.
void CollectRegistryPaths(const HevKrUiCommandList& list, const std::string& prefix,
                          std::map<std::string, const HevKrUiCommand*>& out) {
    // A path is recorded before the walk descends, so lists land in the map beside their commands:
    // "view", then "view/mode", then "view/mode/wireframe".
    for (const auto& entry : list.GetEntries()) {
        // An entry without a command gets no path; the lines below would otherwise dereference
        // null.
        if (!entry.second) continue;
        const std::string path = prefix.empty() ? entry.first : prefix + "/" + entry.first;
        out[path] = entry.second.Get();
        // The cast tells a list from a plain command; a plain command yields null and ends the
        // descent here.
        if (const auto* sub = dynamic_cast<const HevKrUiCommandList*>(entry.second.Get())) {
            CollectRegistryPaths(*sub, path, out);
        }
    }
}

// The constructor takes the pointer by reference and empties it, which is how the hand-over of
// ownership shows. The check is an EXPECT because a fatal ASSERT cannot be used in a function that
// returns a value.
std::unique_ptr<OrvaneUiQtProxy> MakeHostProxy() {
    std::unique_ptr<OrvaneCallBackInterface> callbacks(new OrvaneCallBacksRhino());
    auto proxy = std::make_unique<OrvaneUiQtProxy>(callbacks);
    EXPECT_EQ(callbacks, nullptr);
    return proxy;
}

// Reads the registry path back from the action's "DragMimeData" property. A null action gives
// "<null>", so a comparison fails with readable text instead of crashing; an action without the
// property gives an empty string.
QString PathOf(const QAction* action) {
    return action != nullptr ? action->property("DragMimeData").toString() : QStringLiteral("<null>");
}

// A callback object of the test's own: categories and options as a case
// needs them.
class CallbacksDouble : public OrvaneCallBackInterface {
public:
    // Points into the double itself, so the result is valid just as long as the callback object
    // lives.
    const RynVersionInfo* GetVersionInfo() const override { return &version; }
    RynVersionInfo version;
};

// Reads and writes a bool that belongs to the test case. The option does not own it, so the
// variable has to outlive the proxy that ends up holding the option.
class OptionDouble : public HevKrUiBoolOption {
public:
    explicit OptionDouble(std::string caption, bool* value) : HevKrUiBoolOption(std::move(caption)), m_value(value) {}
    bool GetValue() const override { return *m_value; }
    void SetValue(bool on) override { *m_value = on; }

private:
    bool* m_value;
};

ZorCreateCmdCatList::Entry EntryFor(const HevKrRefPtr<HevKrUiCommand>& command, const std::string& path) {
    ZorCreateCmdCatList::Entry entry;
    entry.command = command;
    entry.path = path;
    return entry;
}

class UiActions : public ::testing::Test {
protected:
    // Runs before each case, but the tables are built once per process; the cases therefore share
    // one registry and should leave it unchanged.
    void SetUp() override { WorkbenchActionsTest::EnsurePlugInTables(); }
};

}  // namespace

TEST_F(UiActions, TableRowsHaveAnActionWithTheirCaption) {
    // Written from the UI command table; the host program is zorhost.
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"program/grasshopper", "Launch Grasshopper"},
        {"document/new", "New"},
        {"document/open", "Open"},
        {"document/save", "Save"},
        {"document/saveAs", "Save as"},
        {"program/exit", "Exit"},
        {"document/undo", "Undo"},
        {"document/redo", "Redo"},
        {"document/undoRedo", "Undo/Redo"},
        {"document/undoMultiple", "Undo Multiple"},
        {"document/redoMultiple", "Redo Multiple"},
        {"document/print", "Print"},
        {"document/importObjects", "Import"},
        {"document/exportObjects", "Export"},
        {"document/cut", "Cut"},
        {"document/copy", "Copy"},
        {"document/paste", "Paste"},
        {"tools/options", "zorhost Options"},
        {"tools/commandprompt", "zorhost Command Prompt"},
        {"help/aboutCadSystem", "About zorhost"},
        {"help/aboutOrvane", "About Orvane"},
        {"view/zoom", "Zoom"},
        {"view/zoomTarget", "Zoom targets"},
        {"view/zoomExtents", "Zoom extents"},
        {"view/undo", "Undo View"},
        {"view/redo", "Redo View"},
        {"view/mode/wireframe", "Wireframe"},
        {"view/mode/shaded", "Shaded"},
        {"view/mode/rendered", "Rendered"},
        {"view/MaxViewport", "Maximize Viewport"},
        {"selection/chain", "Select chain with G1 continuity"},
        {"selection/fence", "Select with fence"},
        {"selection/All", "Select All"},
        {"view/hideSwap", "Swap hidden and visible objects"},
        {"view/hideObjects", "Hide objects"},
        {"view/showObjects", "Show objects"},
        {"view/isolateObjects", "Isolate objects"},
        {"view/unisolateObjects", "Unisolate objects"},
        {"view/symmetry/deactivate", "Symmetry deactivate"},
        {"view/symmetry/mirrored", "Symmetry mirrored"},
        {"view/symmetry/both", "Symmetry both"},
        {"zorCmd/analyses/toggleHighlights", "Toggle Highlights"},
        {"zorCmd/repeatLastCommand", "Repeat Last Command"},
        // The lists, captioned too.
        {"zorCmd", "Orvane Commands"},
        {"zorCmd/other", "Other commands"},
        {"zorCmd/tools", "Tools"},
        {"zorCmd/surfaces", "Surfaces"},
        {"zorCmd/curves", "Curves"},
        {"zorCmd/analyses", "Analyses"},
        {"document", "Document"},
        {"help", "Help"},
        {"parametric", "Features"},
        {"program", "Program"},
        {"view", "View"},
        {"view/mode", "Display variants"},
    };
    const auto proxy = MakeHostProxy();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        QAction* action = proxy->getAction(row.first);
        // Fatal, because the checks below dereference the action. The trace above names the path
        // that was missing.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(row.second));
        EXPECT_EQ(PathOf(action), QString::fromUtf8(row.first));
        // With the proxy as parent, Qt deletes the action together with the proxy, so callers must
        // not delete it.
        EXPECT_EQ(action->parent(), proxy.get());
    }
    // The command prompt's entry shows a check box; a macro's does not.
    EXPECT_TRUE(proxy->getAction("tools/commandprompt")->isCheckable());
    EXPECT_FALSE(proxy->getAction("document/undo")->isCheckable());
}

// Unlike the literal rows above, this compares the complete set of paths in both directions, so a
// missing action and a surplus one both fail.
TEST_F(UiActions, EveryRegistryPathHasOneActionOfItsOwn) {
    std::map<std::string, const HevKrUiCommand*> expected;
    CollectRegistryPaths(RegistryRoot(), "", expected);
    // Keeps the case from passing on nothing: with unfilled tables both path sets would be empty
    // and equal.
    ASSERT_GT(expected.size(), 100u);
    // Hidden entries count: the selection list is hidden.
    ASSERT_EQ(expected.count("selection"), 1u);
    // Confirms the precondition: if this list were not hidden, the comparison below would say
    // nothing about hidden entries.
    ASSERT_TRUE(expected.at("selection")->IsHidden());

    const auto proxy = MakeHostProxy();
    std::set<std::string> got;
    std::set<const QAction*> distinct;
    for (const auto& entry : proxy->actionsByPath()) got.insert(entry.first);
    std::set<std::string> want;
    for (const auto& entry : expected) want.insert(entry.first);
    EXPECT_EQ(got, want);
    for (const auto& entry : expected) {
        SCOPED_TRACE(entry.first);
        // The cast also fails for a plain QAction, so a path answered by something other than a
        // registry action is caught here.
        auto* action = dynamic_cast<ZorQAction*>(proxy->getAction(entry.first));
        ASSERT_NE(action, nullptr);
        // Compares addresses: the action has to refer to the very command object in the registry,
        // not to an equal one.
        EXPECT_EQ(action->command().Get(), entry.second);
        EXPECT_EQ(action->text(), QString::fromStdString(entry.second->GetCaption()));
        EXPECT_EQ(PathOf(action), QString::fromStdString(entry.first));
        // The insert reports false when the action was already seen under another path, so two
        // paths sharing one action fail.
        EXPECT_TRUE(distinct.insert(action).second);
    }
    // A command of a category has its own action by path, apart from the
    // category entry's action.
    const auto& surfaces = proxy->categoryMenu(3);
    // Fatal, since front() on an empty list is undefined.
    ASSERT_FALSE(surfaces.actions.empty());
    const QAction* firstSurface = surfaces.actions.front().first;
    // Looks the category action's own path up again. The same path has to lead to a different
    // object, so a change made to one of the two actions does not reach the other.
    EXPECT_NE(proxy->getAction(PathOf(firstSurface).toStdString()), firstSurface);
    EXPECT_NE(proxy->getAction(PathOf(firstSurface).toStdString()), nullptr);
}

// The paths cover wrong case, a trailing and a leading slash, an unknown name and the empty path:
// lookup is an exact match without any normalising.
TEST_F(UiActions, APathTheRegistryLacksGivesNullAndAddsNothing) {
    const auto proxy = MakeHostProxy();
    // Taken before the lookups so that a miss which inserts an empty entry, as a map's operator[]
    // does, shows up as a larger count.
    const size_t before = proxy->actionsByPath().size();
    for (const char* path : {"document/Open", "document/open/", "/document/open", "nothing/here", "", "Document"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(proxy->getAction(path), nullptr);
    }
    EXPECT_EQ(proxy->actionsByPath().size(), before);
}

TEST_F(UiActions, RegisteredActionsAreFoundAndReplaceEarlierOnes) {
    const auto proxy = MakeHostProxy();
    // This action and the one below are locals without a parent. Registering must not pass
    // ownership, since a delete by the proxy would hit an object on the stack.
    QAction popup(QStringLiteral("Snapping"), nullptr);
    proxy->registerAction("snappingPopup", &popup);
    EXPECT_EQ(proxy->getAction("snappingPopup"), &popup);
    QAction own(QStringLiteral("Own open"), nullptr);
    // A QPointer turns null when its object is deleted, so it can tell afterwards whether
    // replacing the entry destroyed the former action.
    QPointer<QAction> former = proxy->getAction("document/open");
    proxy->registerAction("document/open", &own);
    EXPECT_EQ(proxy->getAction("document/open"), &own);
    // The registry's own action stays alive as its child.
    EXPECT_FALSE(former.isNull());
    // What is registered stays the caller's; an empty entry answers null.
    proxy->registerAction("document/open", nullptr);
    // The null entry hides the registry's command of the same path; lookup does not fall back to
    // it.
    EXPECT_EQ(proxy->getAction("document/open"), nullptr);
}

TEST_F(UiActions, CategoryEntriesFollowTheHostCommandsInRecordOrder) {
    // The records' order: commands, other commands, surfaces, curves,
    // analyses, tools; the titles are the categories' display names.
    const std::vector<std::pair<int, const char*>> records = {
        {0, "Commands"}, {1, "Other commands"}, {3, "Surfaces"}, {4, "Curves"}, {5, "Analyses"}, {2, "Tools"}};
    const auto proxy = MakeHostProxy();
    // Together with the lookup of the six records below, the equal count rules out a further
    // category.
    ASSERT_EQ(proxy->categoryEntries().size(), records.size());
    for (const auto& record : records) {
        SCOPED_TRACE(record.second);
        const int category = record.first;
        // The host commands of the category in command-list order, each with
        // its partner's path or, for the highlights, the highlight toggle.
        std::vector<std::pair<std::string, std::string>> want;
        for (const ZorBaseCommand* command : ZorCommandList()) {
            // Filtering the host list while keeping its order gives the expected order inside the
            // category.
            if (command->CommandCategory() != category) continue;
            std::string second;
            if (command->GetPartner() != nullptr) second = command->GetPartner()->CategoryPath();
            // Overrides whatever the partner gave. A command with neither partner nor this path
            // keeps an empty string, which below stands for a null second action.
            if (command->CategoryPath() == "zorCmd/analyses/Highlights") second = "zorCmd/analyses/toggleHighlights";
            want.emplace_back(command->CategoryPath(), second);
        }
        // An unknown number gives a "dummy" entry that may carry the very number asked for, so it
        // is the title check that proves a real record was found.
        const OrvaneUiActions::CategoryEntry& entry = proxy->categoryMenu(category);
        EXPECT_EQ(entry.category, category);
        EXPECT_EQ(entry.title, QString::fromUtf8(record.second));
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& pair : entry.actions) {
            ASSERT_NE(pair.first, nullptr);
            EXPECT_EQ(pair.first->parent(), proxy.get());
            const HevKrRefPtr<HevKrUiCommand> command = RegistryRoot().FindCommand(PathOf(pair.first).toStdString());
            ASSERT_TRUE(command);
            EXPECT_EQ(pair.first->text(), QString::fromStdString(command->GetCaption()));
            got.emplace_back(PathOf(pair.first).toStdString(),
                             pair.second != nullptr ? PathOf(pair.second).toStdString() : std::string());
        }
        // Vector equality compares order and pairing as well as content, so two swapped commands
        // fail.
        EXPECT_EQ(got, want);
    }
    // The surfaces hold the fillet, the analyses the highlights with their
    // toggle as the second action.
    bool fillet = false;
    // Accumulates over the list, so the position of the fillet does not matter.
    for (const auto& pair : proxy->categoryMenu(3).actions) fillet |= PathOf(pair.first) == "zorCmd/surfaces/Fillet";
    EXPECT_TRUE(fillet);
}

// Uses hand-made records for what the host's own do not offer on demand: an item without a
// command, a repeated category number and a number nobody registered.
TEST_F(UiActions, CategoryRecordsEdgeCases) {
    const auto commandA = HevKrMakeRef<HevKrUiCommand>("Alpha");
    const auto commandB = HevKrMakeRef<HevKrUiCommand>("Beta");
    const auto commandC = HevKrMakeRef<HevKrUiCommand>("Gamma");
    // Kept under its own type while the records are filled in; it moves into a base-class pointer
    // later because the constructor takes that type by reference.
    auto callbacks = std::make_unique<CallbacksDouble>();
    ZorCreateCmdCatList::Category first;
    first.category = 3;
    first.displayName = "First";
    // An item without its own UI command, though its partner has one.
    ZorCreateCmdCatList::Item orphan;
    orphan.path = "zorCmd/surfaces/Orphan";
    orphan.second = EntryFor(commandC, "zorCmd/surfaces/OrphanPartner");
    ZorCreateCmdCatList::Item plain;
    plain.first = EntryFor(commandA, "zorCmd/surfaces/Alpha");
    // The orphan goes in front, so leaving it out must not stop the rest of the record: "Alpha"
    // still has to appear.
    first.items = {orphan, plain};
    ZorCreateCmdCatList::Category second;
    second.category = 3;
    second.displayName = "Second";
    ZorCreateCmdCatList::Item other;
    other.first = EntryFor(commandB, "zorCmd/surfaces/Beta");
    second.items = {other};
    callbacks->m_categories = {first, second};

    std::unique_ptr<OrvaneCallBackInterface> handed(std::move(callbacks));
    // Declared before the proxy and so destroyed after it. Being empty, it ensures that the
    // actions found below come from the category records alone.
    HevKrUiCommandList emptyRoot;
    OrvaneUiQtProxy proxy(handed, emptyRoot);
    EXPECT_EQ(handed, nullptr);
    // Category actions are not entered in the path map, so it stays empty although the proxy has
    // made some.
    EXPECT_TRUE(proxy.actionsByPath().empty());

    // Of two records with one number the first wins; the orphan is left out.
    ASSERT_EQ(proxy.categoryEntries().size(), 1u);
    const OrvaneUiActions::CategoryEntry& entry = proxy.categoryMenu(3);
    EXPECT_EQ(entry.title, QStringLiteral("First"));
    ASSERT_EQ(entry.actions.size(), 1u);
    EXPECT_EQ(entry.actions[0].first->text(), QStringLiteral("Alpha"));
    // The item was given no second entry, and that shows as a null pointer rather than an action
    // without text.
    EXPECT_EQ(entry.actions[0].second, nullptr);
    // The orphan's partner got an action all the same, a child not listed.
    int gammas = 0;
    // The comparison adds 0 or 1 per child, so the sum counts actions named "Gamma"; a second one
    // made for the same partner would give 2.
    for (const ZorQAction* action : proxy.findChildren<ZorQAction*>()) gammas += action->text() == "Gamma";
    EXPECT_EQ(gammas, 1);

    // A number without entry: one shared "dummy", numbered by the first miss.
    const OrvaneUiActions::CategoryEntry& dummy = proxy.categoryMenu(42);
    EXPECT_EQ(dummy.title, QStringLiteral("dummy"));
    EXPECT_EQ(dummy.category, 42);
    EXPECT_TRUE(dummy.actions.empty());
    const OrvaneUiActions::CategoryEntry& again = proxy.categoryMenu(5);
    // Compares addresses: asking for 5 after 42 returns the same object, still numbered 42. A
    // caller therefore cannot rely on the number in a dummy entry.
    EXPECT_EQ(&again, &dummy);
    EXPECT_EQ(again.category, 42);
    // Still one, so the two misses did not add the dummy to the real entries.
    EXPECT_EQ(proxy.categoryEntries().size(), 1u);
}

TEST_F(UiActions, ACommandListOfTheGivenRootYieldsAnActionWithTheListsCaption) {
    HevKrUiCommandList root;
    // Adding by a nested path also creates the lists on the way, so the two commands of this root
    // give four paths: "view", "view/mode" and the two leaves.
    root.AddCommand("view/mode/wire", HevKrMakeRef<HevKrUiCommand>("Wire"));
    root.AddCommand("view/zoom", HevKrMakeRef<HevKrUiCommand>("Zoom"));
    // Works only after the command above was added, since that is what created the "view/mode"
    // list.
    root.FindChildList("view/mode")->SetCaption("Display variants");
    // A null callback object is accepted: the path actions are still made, while options,
    // categories and version information stay empty or null.
    std::unique_ptr<OrvaneCallBackInterface> none;
    OrvaneUiQtProxy proxy(none, root);
    std::vector<std::string> paths;
    for (const auto& entry : proxy.actionsByPath()) paths.push_back(entry.first);
    // The vector comparison also fixes the iteration order, which is sorted by path and not by
    // insertion.
    EXPECT_EQ(paths, (std::vector<std::string>{"view", "view/mode", "view/mode/wire", "view/zoom"}));
    EXPECT_EQ(proxy.getAction("view/mode")->text(), QStringLiteral("Display variants"));
    EXPECT_TRUE(proxy.boolActions().empty());
    EXPECT_EQ(proxy.versionInfo(), nullptr);
    EXPECT_TRUE(proxy.categoryEntries().empty());
}

TEST_F(UiActions, SnapOptionsBecomeCheckableActionsInTheirOrder) {
    // Declared first and so destroyed last: the settings are put back after the proxy and its
    // actions are gone.
    SnapSettingsGuard guard;
    // Clears the other mode bits first, leaving exactly 0x840. This has to precede the proxy,
    // whose actions are compared below without having been triggered.
    SnapSettingsGuard::SetMode(0x800u | 0x40u);  // Midpoint, Vertex
    // Grid snap is a switch of its own outside the mode bits, so the "Grid" row depends on this
    // call.
    SnapSettingsGuard::Settings().EnableGridSnap(true);
    const std::vector<std::pair<const char*, bool>> rows = {
        {"End", false},        {"Near", false},    {"Point", false},   {"Midpoint", true},
        {"Center", false},     {"Intersection", false}, {"Perpendicular", false}, {"Tangent", false},
        {"Quadrant", false},   {"Knot", false},    {"Vertex", true},   {"Grid", true},
    };
    std::unique_ptr<OrvaneCallBackInterface> callbacks(new OrvaneCallBacksRhino());
    // The constructor empties the owning pointer, so the address is kept beforehand. It stays
    // usable because the proxy holds the same object, as checked after the loop.
    const OrvaneCallBackInterface* held = callbacks.get();
    OrvaneUiQtProxy proxy(callbacks);
    // Fatal, because the loop uses one index for the rows, the actions and the option slots.
    ASSERT_EQ(proxy.boolActions().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].first);
        ZorBoolCommandQAction* action = proxy.boolActions()[i];
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(rows[i].first));
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isChecked(), rows[i].second);
        EXPECT_EQ(action->parent(), &proxy);
        // The option moved into the action; its slot is empty.
        EXPECT_NE(action->option(), nullptr);
        // Moving the option out leaves its slot in the vector, so index i still refers to the same
        // option position.
        EXPECT_EQ(held->m_snapOptions[i], nullptr);
    }
    EXPECT_EQ(proxy.callbacks(), held);
    ASSERT_NE(proxy.versionInfo(), nullptr);
    // Building a string makes the comparison go by characters instead of by address.
    EXPECT_EQ(std::u16string(proxy.versionInfo()->m_version), u"1.3.4.1");
}

TEST_F(UiActions, MidpointSetsItsBitAndGridSwitchesGridSnapOnly) {
    SnapSettingsGuard guard;
    std::unique_ptr<OrvaneCallBackInterface> callbacks(new OrvaneCallBacksRhino());
    OrvaneUiQtProxy proxy(callbacks);
    ZorBoolCommandQAction* midpoint = nullptr;
    ZorBoolCommandQAction* grid = nullptr;
    // Finds the two actions by caption, so the case does not depend on their place in the list.
    for (ZorBoolCommandQAction* action : proxy.boolActions()) {
        if (action->text() == "Midpoint") midpoint = action;
        if (action->text() == "Grid") grid = action;
    }
    ASSERT_NE(midpoint, nullptr);
    ASSERT_NE(grid, nullptr);

    // The surrounding bits are none, a few (0x20042) and everything except 0x800. None includes
    // the midpoint bit, so turning it on has to give 0x800, 0x20842 and 0xFFFFFFFF, and turning it
    // off the starting value again.
    for (const std::uint32_t around : {0x0u, 0x20000u | 0x2u | 0x40u, 0xFFFFFFFFu & ~0x800u}) {
        SCOPED_TRACE(around);
        SnapSettingsGuard::SetMode(around);
        SnapSettingsGuard::Settings().EnableGridSnap(false);
        // A trigger flips the check mark, so it has to start from a known state; the mark the
        // action was built with came from whatever mode was set then.
        midpoint->setChecked(false);
        midpoint->trigger();  // as a click on its check box
        EXPECT_TRUE(midpoint->isChecked());
        EXPECT_EQ(SnapSettingsGuard::Settings().OsnapMode(), around | 0x800u);
        midpoint->trigger();
        // Compares the full mode, so switching off must clear the one bit and leave its neighbours
        // as they were.
        EXPECT_EQ(SnapSettingsGuard::Settings().OsnapMode(), around);

        grid->setChecked(false);
        grid->trigger();
        EXPECT_TRUE(SnapSettingsGuard::Settings().GridSnap());
        // Read after each grid trigger to show that this action writes no bit of the object-snap
        // mode.
        EXPECT_EQ(SnapSettingsGuard::Settings().OsnapMode(), around);
        grid->trigger();
        EXPECT_FALSE(SnapSettingsGuard::Settings().GridSnap());
        EXPECT_EQ(SnapSettingsGuard::Settings().OsnapMode(), around);
    }
}

TEST_F(UiActions, AnEmptyOptionSlotKeepsItsPlaceAsNull) {
    // Declared ahead of the proxy so that the options' pointers stay valid until the proxy is
    // destroyed.
    bool a = true, c = false;
    auto callbacks = std::make_unique<CallbacksDouble>();
    callbacks->m_snapOptions.push_back(std::make_unique<OptionDouble>("A", &a));
    // The gap sits in the middle on purpose: if empty slots were dropped, "C" would move from
    // index 2 to index 1.
    callbacks->m_snapOptions.push_back(nullptr);
    callbacks->m_snapOptions.push_back(std::make_unique<OptionDouble>("C", &c));
    std::unique_ptr<OrvaneCallBackInterface> handed(std::move(callbacks));
    HevKrUiCommandList emptyRoot;
    OrvaneUiQtProxy proxy(handed, emptyRoot);
    ASSERT_EQ(proxy.boolActions().size(), 3u);
    ASSERT_NE(proxy.boolActions()[0], nullptr);
    EXPECT_EQ(proxy.boolActions()[1], nullptr);
    ASSERT_NE(proxy.boolActions()[2], nullptr);
    EXPECT_TRUE(proxy.boolActions()[0]->isChecked());
    EXPECT_EQ(proxy.boolActions()[2]->text(), QStringLiteral("C"));
    // The action starts unchecked because c is false. The trigger checks it and writes true
    // through the option into c, so the option behind the gap is still connected to its own
    // action.
    proxy.boolActions()[2]->trigger();
    EXPECT_TRUE(c);
}

/*
 * Checks the searchable command dialog against the live command registry. The suite registers
 * seven commands of its own, and each test builds a fresh dialog and reads its rows through the
 * sort and filter proxy. Expected rows are collected from the registry at run time, because
 * commands registered elsewhere in the process appear in the dialog too. Typing into the filter
 * line narrows the rows, and a double click on a row has to close the dialog and run the command
 * behind it.
 */
#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTreeView>

#include <functional>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "qtui/app/OrvaneUiCommandList.h"

namespace {

class CountingCommand : public HevKrUiCommand {
public:
    explicit CountingCommand(const std::string& caption) : HevKrUiCommand(caption, "") {}
    bool DoExecute() override {
        // Counting runs, instead of setting a flag, lets a test tell one execution from two.
        ++runs;
        return true;
    }
    int runs = 0;
};

HevKrRefPtr<CountingCommand> Add(const std::string& path, const std::string& caption) {
    auto command = HevKrMakeRef<CountingCommand>(caption);
    HevKrUiCommandList::GetInstance().AddCommand(path, command);
    // The caller gets the same object the registry holds, so runs started through the dialog show
    // up in its counter.
    return command;
}

// The registry's executable commands found by walking the entries and
// child lists directly, without the registry's walk.
void Collect(const HevKrUiCommandList& list, QStringList& captions, QSet<QString>& paths) {
    for (const auto& [name, command] : list.GetEntries()) {
        // A list is descended into but not collected itself, whatever its IsExecutable says.
        // Captions go into a list because two commands may share one, paths into a set.
        if (auto* child = dynamic_cast<HevKrUiCommandList*>(command.Get())) {
            Collect(*child, captions, paths);
        } else if (command->IsExecutable()) {
            captions << QString::fromStdString(command->GetCaption());
            paths << QString::fromStdString(command->GetPath());
        }
    }
}

QStringList ShownCaptions(const QSortFilterProxyModel& proxy) {
    QStringList shown;
    for (int r = 0; r < proxy.rowCount(); ++r) shown << proxy.index(r, 0).data().toString();
    return shown;
}

class CommandSearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureTestApp();
        open = Add("document/open", "Open");
        Add("searchtest/zoomExtents", "Zoom Extents");
        Add("searchtest/zoomWindow", "zoom window");
        Add("searchtest/unzoomed", "UNZOOMED all");
        Add("searchtest/literal", "a.b (x)");
        Add("searchtest/plain", "axb (x)");
        // The nested path puts a list inside a list, so the tests can see that "searchtest/mode"
        // gets no row while its command does.
        Add("searchtest/mode/shade", "Shade");
    }
    // The command registry is the process's: the suite takes its commands
    // out again, so a second run adds them anew.
    static void TearDownTestSuite() {
        for (const char* path : {"document/open", "searchtest/zoomExtents", "searchtest/zoomWindow",
                                 "searchtest/unzoomed", "searchtest/literal", "searchtest/plain",
                                 "searchtest/mode/shade"}) {
            HevKrUiCommandList::GetInstance().RemoveCommand(path);
        }
        open.Reset();
    }
    static HevKrRefPtr<CountingCommand> open;
};
HevKrRefPtr<CountingCommand> CommandSearchTest::open;

TEST_F(CommandSearchTest, ListsEveryExecutableCommandOnceSortedAndNoLists) {
    OrvaneUiCommandListWidget dialog;
    QStringList expected;
    QSet<QString> expectedPaths;
    Collect(HevKrUiCommandList::GetInstance(), expected, expectedPaths);
    const QSortFilterProxyModel& proxy = *dialog.proxyModel();
    QStringList shown = ShownCaptions(proxy);
    // The order must be checked before shown is sorted below. Comparison is case-sensitive:
    // "UNZOOMED all", "Zoom Extents", "zoom window".
    for (int r = 1; r < shown.size(); ++r) {
        EXPECT_LE(QString::compare(shown[r - 1], shown[r], Qt::CaseSensitive), 0) << r;
    }
    QSet<QString> paths;
    for (int r = 0; r < proxy.rowCount(); ++r) {
        const QModelIndex index = proxy.index(r, 0);
        paths << index.data(Qt::UserRole).toString();
        EXPECT_EQ(index.flags(), Qt::ItemIsEnabled);
    }
    EXPECT_EQ(paths, expectedPaths);
    EXPECT_FALSE(paths.contains("searchtest/mode"));
    EXPECT_FALSE(paths.contains("searchtest"));
    EXPECT_TRUE(paths.contains("searchtest/mode/shade"));
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
}

TEST_F(CommandSearchTest, FilterIsAFixedCaseInsensitiveSubstring) {
    OrvaneUiCommandListWidget dialog;
    QStringList all;
    QSet<QString> unused;
    Collect(HevKrUiCommandList::GetInstance(), all, unused);
    // "a.b (" would be an invalid pattern if read as a regular expression, and its dot would also
    // match "axb (x)". The empty text keeps every row.
    for (const QString& typed : {QString("zoom"), QString("ZOOM"), QString("a.b ("), QString("(x)"), QString("")}) {
        // keyClicks adds to the text already there, so the previous round's text has to go first.
        dialog.filterLine()->clear();
        QTest::keyClicks(dialog.filterLine(), typed);
        QStringList expected;
        for (const QString& c : all) {
            if (c.contains(typed, Qt::CaseInsensitive)) expected << c;
        }
        QStringList shown = ShownCaptions(*dialog.proxyModel());
        shown.sort();
        expected.sort();
        EXPECT_EQ(shown, expected) << typed.toStdString();
    }
    dialog.filterLine()->setText("zoom");
    // The three are "Zoom Extents", "zoom window" and "UNZOOMED all"; another registered caption
    // containing "zoom" would change the count.
    EXPECT_EQ(dialog.proxyModel()->rowCount(), 3);
    dialog.filterLine()->setText("a.b (");
    EXPECT_EQ(ShownCaptions(*dialog.proxyModel()), QStringList{"a.b (x)"});
}

TEST_F(CommandSearchTest, DoubleClickOnOpenClosesAndRunsIt) {
    OrvaneUiCommandListWidget dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.filterLine()->setText("Open");
    QTreeView* view = dialog.commandView();
    const QModelIndex index = dialog.proxyModel()->index(0, 0);
    ASSERT_EQ(index.data().toString(), "Open");
    ASSERT_EQ(index.data(Qt::UserRole).toString(), "document/open");
    // The command is shared by the suite, so the run count is compared with its value before the
    // clicks.
    const int before = open->runs;
    // visualRect is in viewport coordinates, hence the clicks go to the viewport and not to the
    // view.
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    // The single click and the double click together must give exactly one run.
    EXPECT_EQ(open->runs, before + 1);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace

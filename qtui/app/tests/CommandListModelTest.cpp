// The UI command registry as a Qt item model: the tree form mirrors the
// registry list by list, the executable-only form is one flat level of the
// executable commands, and the path column shows each row's path. The
// expected rows come from walking the registry's entries here.
#include <QStandardItem>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QtUiTestApp.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "qtui/app/OrvaneUiCommandList.h"

namespace {

// A command that can never run, which the executable-only form leaves out.
class ListModelInertCommand : public HevKrUiCommand {
public:
    explicit ListModelInertCommand(const std::string& caption) : HevKrUiCommand(caption, "") {}
    bool IsExecutable() const override { return false; }
};

const std::vector<std::string> kListModelPaths = {"listmodeltest/zeta", "listmodeltest/alpha",
                                                  "listmodeltest/sub/deep/leaf", "listmodeltest/sub/inert"};

class CommandListModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureTestApp();
        HevKrUiCommandList& root = HevKrUiCommandList::GetInstance();
        root.AddCommand(kListModelPaths[0], HevKrMakeRef<HevKrUiCommand>("Zeta", ""));
        root.AddCommand(kListModelPaths[1], HevKrMakeRef<HevKrUiCommand>("\xc3\x9c" "berblick", ""));
        root.AddCommand(kListModelPaths[2], HevKrMakeRef<HevKrUiCommand>("Leaf", ""));
        root.AddCommand(kListModelPaths[3], HevKrMakeRef<ListModelInertCommand>("Inert"));
    }
    // The registry is the process's: the commands go again (the lists they
    // made stay, as the registry keeps lists).
    static void TearDownTestSuite() {
        for (const std::string& path : kListModelPaths) HevKrUiCommandList::GetInstance().RemoveCommand(path);
    }
};

QString ListModelCaption(const HevKrUiCommand& command) { return QString::fromUtf8(command.GetCaption().c_str()); }
QString ListModelPath(const HevKrUiCommand& command) { return QString::fromStdString(command.GetPath()); }

// The rows under the item against the entries of the list, in name order,
// each list's entries below its own row.
void ExpectMirrors(const QStandardItem* item, const HevKrUiCommandList& list, bool withPath) {
    ASSERT_EQ(item->rowCount(), static_cast<int>(list.GetEntries().size())) << list.GetListPath();
    int row = 0;
    for (const auto& [name, command] : list.GetEntries()) {
        const QStandardItem* first = item->child(row, 0);
        ASSERT_NE(first, nullptr) << name;
        EXPECT_EQ(first->text(), ListModelCaption(*command)) << name;
        EXPECT_EQ(first->data(Qt::UserRole).toString(), ListModelPath(*command)) << name;
        EXPECT_EQ(first->flags(), Qt::ItemIsEnabled) << name;
        if (withPath) {
            const QStandardItem* second = item->child(row, 1);
            ASSERT_NE(second, nullptr) << name;
            EXPECT_EQ(second->text(), ListModelPath(*command)) << name;
            EXPECT_EQ(second->data(Qt::UserRole).toString(), ListModelPath(*command)) << name;
            EXPECT_EQ(second->flags(), Qt::ItemIsEnabled) << name;
            EXPECT_FALSE(second->hasChildren()) << name;
        } else {
            EXPECT_EQ(item->child(row, 1), nullptr) << name;
        }
        if (const auto* child = dynamic_cast<const HevKrUiCommandList*>(command.Get())) {
            ExpectMirrors(first, *child, withPath);
        } else {
            EXPECT_FALSE(first->hasChildren()) << name;
        }
        ++row;
    }
}

// Every executable command below the list, depth first in name order.
void CollectExecutable(const HevKrUiCommandList& list, std::vector<const HevKrUiCommand*>& out) {
    for (const auto& [name, command] : list.GetEntries()) {
        if (command->IsExecutable()) out.push_back(command.Get());
        if (const auto* child = dynamic_cast<const HevKrUiCommandList*>(command.Get())) CollectExecutable(*child, out);
    }
}

TEST_F(CommandListModelTest, TheTreeFormMirrorsTheRegistry) {
    OrvaneUiCommandListModel model;
    model.populate();
    EXPECT_EQ(model.columnCount(), 1);
    ExpectMirrors(model.invisibleRootItem(), HevKrUiCommandList::GetInstance(), false);

    // The test's own lists, as they were added: "alpha" before "sub" before
    // "zeta", the inert command in its list, the UTF-8 caption decoded.
    const QStandardItem* mine = nullptr;
    for (int r = 0; r < model.rowCount(); ++r) {
        if (model.item(r)->data(Qt::UserRole).toString() == "listmodeltest") mine = model.item(r);
    }
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(mine->rowCount(), 3);
    EXPECT_EQ(mine->child(0)->text(), QString::fromUtf8("\xc3\x9c" "berblick"));
    EXPECT_EQ(mine->child(1)->data(Qt::UserRole).toString(), "listmodeltest/sub");
    EXPECT_EQ(mine->child(2)->data(Qt::UserRole).toString(), "listmodeltest/zeta");
    const QStandardItem* sub = mine->child(1);
    ASSERT_EQ(sub->rowCount(), 2);
    EXPECT_EQ(sub->child(0)->data(Qt::UserRole).toString(), "listmodeltest/sub/deep");
    EXPECT_EQ(sub->child(0)->child(0)->data(Qt::UserRole).toString(), "listmodeltest/sub/deep/leaf");
    EXPECT_EQ(sub->child(1)->text(), "Inert");
}

TEST_F(CommandListModelTest, TheExecutableOnlyFormIsFlatWithoutListRows) {
    OrvaneUiCommandListModel model;
    model.executableOnly = true;
    model.populate();
    std::vector<const HevKrUiCommand*> expected;
    CollectExecutable(HevKrUiCommandList::GetInstance(), expected);
    ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
    for (int r = 0; r < model.rowCount(); ++r) {
        const QStandardItem* item = model.item(r);
        EXPECT_EQ(item->data(Qt::UserRole).toString(), ListModelPath(*expected[r])) << r;
        EXPECT_EQ(item->text(), ListModelCaption(*expected[r])) << r;
        EXPECT_FALSE(item->hasChildren()) << r;
    }
    QStringList paths;
    for (int r = 0; r < model.rowCount(); ++r) paths << model.item(r)->data(Qt::UserRole).toString();
    EXPECT_FALSE(paths.contains("listmodeltest"));
    EXPECT_FALSE(paths.contains("listmodeltest/sub"));
    EXPECT_FALSE(paths.contains("listmodeltest/sub/inert"));
    // Depth first: the leaf of "sub/deep" comes between "alpha" and "zeta".
    const int alpha = paths.indexOf("listmodeltest/alpha");
    const int leaf = paths.indexOf("listmodeltest/sub/deep/leaf");
    const int zeta = paths.indexOf("listmodeltest/zeta");
    ASSERT_GE(alpha, 0);
    EXPECT_EQ(leaf, alpha + 1);
    EXPECT_EQ(zeta, leaf + 1);
}

TEST_F(CommandListModelTest, ThePathColumnShowsEachRowsPath) {
    OrvaneUiCommandListModel tree;
    tree.withPathColumn = true;
    tree.populate();
    EXPECT_EQ(tree.columnCount(), 2);
    ExpectMirrors(tree.invisibleRootItem(), HevKrUiCommandList::GetInstance(), true);

    OrvaneUiCommandListModel flat;
    flat.withPathColumn = true;
    flat.executableOnly = true;
    flat.populate();
    ASSERT_GT(flat.rowCount(), 0);
    for (int r = 0; r < flat.rowCount(); ++r) {
        ASSERT_NE(flat.item(r, 1), nullptr) << r;
        EXPECT_EQ(flat.item(r, 1)->text(), flat.item(r, 0)->data(Qt::UserRole).toString()) << r;
    }

    // populate appends: a second call lists everything twice.
    const int once = flat.rowCount();
    flat.populate();
    EXPECT_EQ(flat.rowCount(), 2 * once);
}

}  // namespace

// The feature explorer made by the full Qt factory when the feature manager
// command starts on the stand-in document: every name it binds is in the
// controller's group "RynFeatureManager" with the kind its binding needs and
// nothing is reported; the trees show what the controller lists; a click on
// an object's Visible cell hides that object in the document; Close ends the
// command.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QTest>
#include <QTreeView>

#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIFeatureManagerCtrl.h"
#include "interaction/dialogs/RynFeatureManagerCmd.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/CmdDlgExplorer.h"
#include "qtui/dialogs/tests/CmdDlgExplorerBindings.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

using QtDialogCommandTest::MissingReports;
using QtDialogCommandTest::QtDialogOf;

class QtExplorerDialogTest : public QtDialogCommandTest::QtCommandDialogFixture<RynFeatureManagerCmd> {
protected:
    CmdDlgExplorer* StartExplorer()
    {
        m_command = StartWith<RynFeatureManagerCmd>(u"FeatureManager", m_factory);
        if (!m_command) return nullptr;
        return QtDialogOf<CmdDlgExplorer>(m_command->GetDialog());
    }
};

TEST_F(QtExplorerDialogTest, EveryBoundNameIsInTheFeatureManagersGroupWithTheKindItsBindingNeeds)
{
    CmdDlgExplorer* qt = StartExplorer();
    ASSERT_NE(qt, nullptr) << "the full factory made the explorer";
    EXPECT_EQ(qt->objectName(), "CmdDlgExplorer");
    EXPECT_EQ(qt->windowTitle(), "Explorer");
    ASSERT_NE(Group(), nullptr);
    EXPECT_EQ(Group()->GetName(), HevKrWString(u"RynFeatureManager"));
    for (const std::string& problem : CmdDlgExplorerTable::Problems(*Group())) ADD_FAILURE() << problem;
    for (const auto& report : MissingReports())
        ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
    EXPECT_TRUE(ZorUiQt::unboundBindings(qt).isEmpty()) << ZorUiQt::unboundBindings(qt).join(", ").toStdString();
    // Close only.
    EXPECT_EQ(qt->okButton(), nullptr);
    EXPECT_EQ(qt->applyButton(), nullptr);
}

// The object tree shows the controller's object list and the layer tree its
// layers; a click on the Visible cell of the fixture's line hides it.
TEST_F(QtExplorerDialogTest, TheTreesShowTheControllersListsAndAVisibleCellHidesItsObject)
{
    CmdDlgExplorer* qt = StartExplorer();
    ASSERT_NE(qt, nullptr);
    qt->resize(760, 420);
    qt->show();
    QCoreApplication::processEvents();
    auto* objects = qt->findChild<QTreeView*>("treeViewObjects");
    auto* layers = qt->findChild<QTreeView*>("treeViewFolder");
    ASSERT_NE(objects, nullptr);
    ASSERT_NE(layers, nullptr);
    const std::vector<HevKrWString> names = Value(u"ObjectNameList")->GetWStrings();
    ASSERT_FALSE(names.empty()) << "the document's line is listed";
    ASSERT_EQ(objects->model()->rowCount(), int(names.size()));
    for (int row = 0; row < int(names.size()); ++row) {
        const HevKrWString& name = names[std::size_t(row)];
        EXPECT_EQ(objects->model()->index(row, 0).data().toString(),
                  QString::fromUtf16(name.GetData(), int(name.GetLength())));
    }
    ASSERT_EQ(layers->model()->rowCount(), int(Value(u"LayerNameList")->GetWStrings().size()));
    ASSERT_GT(layers->model()->rowCount(), 0);
    EXPECT_FALSE(layers->model()->index(0, 1).data().isValid()) << "the first layer shows no colour";

    const auto hiddenObjects = [this] {
        int hidden = 0;
        for (const CRhinoObject* object : Doc()->ObjectTable())
            if (object != nullptr && !object->IsDeleted() && object->IsHidden()) ++hidden;
        return hidden;
    };
    ASSERT_EQ(hiddenObjects(), 0);
    // The line's row.
    int row = -1;
    for (int r = 0; r < objects->model()->rowCount(); ++r)
        if (Value(u"ObjectVisibilityList")->GetInts()[std::size_t(r)] == 0) row = r;
    ASSERT_GE(row, 0);
    QTest::mouseClick(objects->viewport(), Qt::LeftButton, Qt::NoModifier,
                      objects->visualRect(objects->model()->index(row, 3)).center());
    zh::App::RunIdle();
    EXPECT_EQ(Value(u"ActionObject")->GetInt(), row);
    EXPECT_EQ(hiddenObjects(), 1) << "the controller hid the line";
    EXPECT_EQ(Value(u"ObjectVisibilityList")->GetInts()[std::size_t(row)], 1) << "and its row shows it hidden";
}

TEST_F(QtExplorerDialogTest, CloseEndsTheCommand)
{
    CmdDlgExplorer* qt = StartExplorer();
    ASSERT_NE(qt, nullptr);
    qt->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(qt->cancelButton(), nullptr);
    QAbstractButton* close = qt->buttonBox()->button(QDialogButtonBox::Close);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    zh::App::RunIdle();
    EXPECT_TRUE(HevKrCommandStarter::Instance().GetRunningNames().empty());
}

}  // namespace

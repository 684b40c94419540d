// The display-lists and named-views dialogs as their commands make them
// through the full Qt factory over the real controllers: each form's object
// names, captions, tool tips and layout positions against a listing written
// out from the dialogs' forms; every name they bind is in the controller's
// group with the kind its binding needs (nothing reported, nothing left
// unbound); the table behaviour (a double click in the views dialog writes
// the row before it flips "ApplyObject", the shown box, the highlighted
// active row, the "View" switch both ways); and a picture of each dialog
// grabbed at a fixed size and font against its golden.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "features/other/RynDisplayListsOperator.h"
#include "features/other/RynViewsOperator.h"
#include "interaction/dialogs/RynDisplayListsCmd.h"
#include "interaction/dialogs/RynViewsCmd.h"
#include "model/document/HevKrViewManager.h"
#include "model/document/tests/PlugInStreamFeatures.h"
#include "model/features/HevKrDisplayListManager.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/CmdDlgDisplayLists.h"
#include "qtui/dialogs/CmdDlgViews.h"
#include "qtui/dialogs/ColumnDelegateIcons.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "testing/OrvaneGoldenImage.h"

namespace {

using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Need;

// The bindings of the display-lists dialog, in the order it binds them
// (the table's lists and row values have no widget of their own).
DialogTable DisplayListsTable()
{
    // Rows are group name, widget name and the kind the binding needs; a null widget marks a value
    // bound without a button. "ObjectNameList" and "ObjectVisibleList" are not listed here: the
    // form test hands them to ExpectResolves apart, as column lists.
    return {"CmdDlgDisplayLists",
            u"RynDisplayLists",
            {{u"CurrentDisplyListIndex", nullptr, Need::Int},
             {u"ListModification", nullptr, Need::Bool},
             {u"WorkingObject", nullptr, Need::Int},
             {u"ExplicitObject", nullptr, Need::Int},
             {u"SetActiveObject", nullptr, Need::Bool},
             {u"NewObject", "pushButtonNew", Need::Bool},
             {u"AddObject", "pushButtonUpdate", Need::Bool},
             {u"SaveObject", "pushButtonSave", Need::Bool},
             {u"ShowObject", "pushButtonShow", Need::Bool},
             {u"MoveObjects", "pushButtonMove", Need::Bool},
             {u"CopyObjects", "pushButtonCopy", Need::Bool},
             {u"DeleteObject", "pushButtonDelete", Need::Bool},
             {u"AddView", "checkButtonView", Need::Bool}}};
}

// "ApplyObject" has two rows because it is bound twice: once without a widget, for the double
// click in the table, and once for "pushButtonApply". Dropping either row would leave one of the
// two bindings unchecked.
DialogTable ViewsTable()
{
    return {"CmdDlgViews",
            u"RynViews",
            {{u"ListModification", nullptr, Need::Bool},
             {u"WorkingObject", nullptr, Need::Int},
             {u"ExplicitObject", nullptr, Need::Int},
             {u"ApplyObject", nullptr, Need::Bool},
             {u"NewObject", "pushButtonNew", Need::Bool},
             {u"SaveObject", "pushButtonSave", Need::Bool},
             {u"ApplyObject", "pushButtonApply", Need::Bool},
             {u"DeleteObject", "pushButtonDelete", Need::Bool}}};
}

// Notes the name of each value that changes, in order.
class MldOrderWatch : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(MldOrderWatch, HevKrEventSubscriber)
    std::vector<std::string>* order = nullptr;
    // The text On appends, given by the test and not read from the event, so it has to match the
    // value the watcher is subscribed to. Set it and the vector before subscribing.
    std::string name;
    // Two watchers that share one vector give a single merged sequence, which is how the
    // double-click test sees which value changed first. The vector belongs to the test and must
    // outlive the subscription; the pointer is used without a null check.
    void On(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) { order->push_back(name); }
};

// A button of the form: where it sits, its caption and tool tip.
struct ButtonRow {
    // The object name, used both to find the button and to tell the check button from the push
    // buttons.
    const char* name;
    // Counted from 0 as QGridLayout counts; the buttons of this form begin at row 1.
    int row;
    int column;
    const char* caption;
    // An empty string stands for a button without a tool tip.
    const char* toolTip;
};

// Each test opens its dialog through Open, which leaves the running command in m_command; the
// checks then read the group and the managers behind it. One command is held at a time, so a test
// that opens a second dialog has to end the first.
class ManagerListDialogsTest : public QtDialogCommandTest::QtCommandDialogFixture<HevKrCommand> {
protected:
    // The lists and views live in managers shared by the whole process. Without the reset, rows
    // left by an earlier test would break the expected counts and names such as "View.3".
    void SetUp() override
    {
        QtDialogFixture::SetUp();
        PlugInStreamTest::ResetStoredManagers();
    }
    // The command ends first, while the managers still hold the lists or views it works on; the
    // managers are emptied next and the base fixture goes last.
    void TearDown() override
    {
        // Null when no command was started, or when the test already ended and dropped it.
        if (m_command) m_command->End(true);
        m_command.Reset();
        PlugInStreamTest::ResetStoredManagers();
        QtDialogFixture::TearDown();
    }
    // Returns null if the command does not start or has no Qt dialog of the asked type, so callers
    // assert on the result. The pointer is borrowed: it is good while the command runs.
    template <class Command, class Dialog>
    Dialog* Open(const char16_t* name)
    {
        HevKrRefPtr<Command> command = StartWith<Command>(name, m_factory);
        if (!command) return nullptr;
        // Stored before the dialog is looked up, so that TearDown still ends the command when the
        // lookup gives null.
        m_command = HevKrRefPtr<HevKrCommand>(command.Get());
        return QtDialogCommandTest::QtDialogOf<Dialog>(command->GetDialog());
    }
    // The table's rows, and its column lists with the kinds the columns
    // show: the names as wide texts, the shown boxes as bools.
    void ExpectResolves(const DialogTable& table, const QWidget* qt,
                        std::initializer_list<QtDialogCommandTest::BoundKind> columns) const
    {
        HevKrParUI* group = Group();
        // A fatal assertion leaves just this helper, not the calling test, so the tests assert on
        // the dialog themselves before they call it.
        ASSERT_NE(group, nullptr);
        ASSERT_NE(qt, nullptr);
        EXPECT_EQ(qt->objectName().toStdString(), table.dialog);
        EXPECT_EQ(CmdDlgBindings::Utf8(group->GetName()), CmdDlgBindings::Utf8(table.group));
        // Each problem becomes its own non-fatal failure, so one run shows all the names that do
        // not fit.
        for (const std::string& problem : CmdDlgBindings::ProblemsInGroup(*group, table)) ADD_FAILURE() << problem;
        QtDialogCommandTest::ExpectBoundKinds(m_command->GetDialog(), qt, columns);
    }
    // Searches all descendants, not the widget itself, and gives null also when the name exists
    // but on another type. The parent must not be null.
    template <class W>
    static W* Child(const QWidget* qt, const char* name)
    {
        return qt->findChild<W*>(QString::fromLatin1(name));
    }
};

// Checks the form from the outside in: bindings, the outer layout, each button's cell in the grid,
// then the empty table with its header and column delegates.
TEST_F(ManagerListDialogsTest, TheDisplayListsFormHoldsTheTableAndTheButtonGrid)
{
    auto* qt = Open<RynDisplayListsCmd, CmdDlgDisplayLists>(u"DisplayLists");
    ASSERT_NE(qt, nullptr) << "the full registry holds \"CmdDlgDisplayLists\"";
    ExpectResolves(DisplayListsTable(), qt,
                   {{u"ObjectNameList", HevKrParKindWStrings}, {u"ObjectVisibleList", HevKrParKindBools}});
    // The dialog and the form inside it carry the same object name. As findChild skips the widget
    // it is called on, this gives the inner form, not the dialog.
    auto* content = Child<QWidget>(qt, "CmdDlgDisplayLists");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
    auto* tree = Child<QTreeView>(qt, "treeView");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->indentation(), 0);
    auto* vertical = content->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"));
    auto* grid = content->findChild<QGridLayout*>(QStringLiteral("gridLayout"));
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(vertical->count(), 2);
    EXPECT_EQ(vertical->itemAt(0)->widget(), tree);
    EXPECT_EQ(vertical->itemAt(1)->layout(), grid);
    const ButtonRow buttons[] = {
        {"pushButtonNew", 1, 0, "New", ""},       {"pushButtonShow", 1, 1, "Show", ""},
        {"pushButtonSave", 2, 0, "Save", ""},     {"pushButtonUpdate", 2, 1, "Update", ""},
        {"pushButtonMove", 3, 0, "Move", ""},     {"pushButtonCopy", 3, 1, "Copy", ""},
        {"checkButtonView", 4, 0, "View", ""},    {"pushButtonDelete", 4, 1, "Delete", "Delete the selected display list"},
    };
    for (const ButtonRow& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = Child<QAbstractButton>(qt, b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->toolTip(), b.toolTip);
        // Gives -1 when the button is not directly in this grid, for instance after a move to
        // another layout; the assertion stops before the position is asked for.
        const int index = grid->indexOf(button);
        ASSERT_GE(index, 0);
        // Starting values that match none of the expected ones, so a position that was not filled
        // in cannot pass.
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, b.row);
        EXPECT_EQ(column, b.column);
        EXPECT_EQ(rowSpan, 1);
        EXPECT_EQ(columnSpan, 1);
        // The two casts below must give opposite answers: for "checkButtonView" the first is
        // non-null and the second null, for the other seven the reverse. The std::string makes
        // this a comparison of text, not of pointers.
        const bool check = std::string(b.name) == "checkButtonView";
        EXPECT_EQ(qobject_cast<ZorUiQt::ZorCheckButton*>(button) != nullptr, check);
        EXPECT_EQ(qobject_cast<ZorUiQt::ZorPushButton*>(button) != nullptr, !check);
    }
    // Catches a button added to the form but not to the listing above, which the loop would not
    // notice.
    EXPECT_EQ(content->findChildren<QAbstractButton*>().size(), 8);
    // No lists: the header only.
    QAbstractItemModel* model = tree->model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rowCount(), 0);
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "List");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Visible");
    QHeaderView* header = tree->header();
    // If this were on, Qt would stretch the last column whatever its resize mode, and the Fixed
    // mode of "Visible" would have no effect.
    EXPECT_FALSE(header->stretchLastSection());
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Fixed);
    // The fixed column is at least its own width and wide enough for its
    // caption.
    EXPECT_GE(header->sectionSize(1), 25);
    EXPECT_GE(header->sectionSize(1), header->fontMetrics().horizontalAdvance("Visible"));
    EXPECT_NE(qobject_cast<ColumnDelegateText*>(tree->itemDelegateForColumn(0)), nullptr);
    auto* shown = qobject_cast<ColumnDelegateIntIcon*>(tree->itemDelegateForColumn(1));
    ASSERT_NE(shown, nullptr);
    // The map is ordered by value, so with two entries its first and last keys are the whole set:
    // 0 and 1, the two states of a shown box.
    ASSERT_EQ(shown->icons().size(), 2u);
    EXPECT_EQ(shown->icons().begin()->first, 0) << "hidden";
    EXPECT_EQ(shown->icons().rbegin()->first, 1) << "shown";
}

TEST_F(ManagerListDialogsTest, TheViewsFormHoldsTheTableAndTwoButtonRows)
{
    auto* qt = Open<RynViewsCmd, CmdDlgViews>(u"Views");
    ASSERT_NE(qt, nullptr) << "the full registry holds \"CmdDlgViews\"";
    ExpectResolves(ViewsTable(), qt, {{u"ObjectNameList", HevKrParKindWStrings}});
    auto* content = Child<QWidget>(qt, "CmdDlgViews");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->windowTitle(), "Form");
    auto* vertical = content->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"));
    ASSERT_NE(vertical, nullptr);
    ASSERT_EQ(vertical->count(), 3);
    EXPECT_EQ(vertical->itemAt(0)->widget(), Child<QTreeView>(qt, "treeView"));
    EXPECT_EQ(vertical->itemAt(1)->layout()->objectName(), "horizontalLayout");
    EXPECT_EQ(vertical->itemAt(2)->layout()->objectName(), "horizontalLayout_3");
    // Outer index r is the button row and matches item r + 1 of the vertical layout, because item
    // 0 is the table.
    const std::vector<std::vector<std::pair<const char*, const char*>>> rows = {
        {{"pushButtonNew", "New"}, {"pushButtonApply", "Apply"}},
        {{"pushButtonSave", "Save"}, {"pushButtonDelete", "Delete"}},
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QLayout* line = vertical->itemAt(int(r) + 1)->layout();
        // The exact count also rules out a spacer or an extra button in the row.
        ASSERT_EQ(line->count(), int(rows[r].size()));
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            // A spacer or nested layout has no widget, so the cast gives null and the assertion
            // names the button that was expected there.
            auto* button = qobject_cast<ZorUiQt::ZorPushButton*>(line->itemAt(int(i))->widget());
            ASSERT_NE(button, nullptr) << rows[r][i].first;
            EXPECT_EQ(button->objectName(), rows[r][i].first);
            EXPECT_EQ(button->text(), rows[r][i].second);
            EXPECT_TRUE(button->toolTip().isEmpty());
        }
    }
    auto* tree = Child<QTreeView>(qt, "treeView");
    EXPECT_EQ(tree->indentation(), 0);
    ASSERT_EQ(tree->model()->columnCount(), 1);
    EXPECT_EQ(tree->model()->headerData(0, Qt::Horizontal).toString(), "View");
    EXPECT_FALSE(tree->header()->stretchLastSection());
    EXPECT_EQ(tree->header()->sectionResizeMode(0), QHeaderView::Stretch);
}

// The views dialog: a double click on a name writes the row into
// "WorkingObject" before it flips "ApplyObject", so the controller applies
// the view that was clicked, not the one selected before.
TEST_F(ManagerListDialogsTest, ADoubleClickAppliesTheClickedView)
{
    auto* qt = Open<RynViewsCmd, CmdDlgViews>(u"Views");
    ASSERT_NE(qt, nullptr);
    auto* tree = Child<QTreeView>(qt, "treeView");
    auto* newButton = Child<QAbstractButton>(qt, "pushButtonNew");
    for (int i = 0; i < 3; ++i) QTest::mouseClick(newButton, Qt::LeftButton);
    ASSERT_EQ(tree->model()->rowCount(), 3);
    EXPECT_EQ(tree->model()->index(2, 0).data().toString(), "View.3");
    // Indexes count from 0, and the newest view becomes the active one: after three clicks that is
    // "View.3" at row 2.
    EXPECT_EQ(HevKrViewManager::GetInstance().GetActiveIndex(), 2);
    // Watch the order in which the two values change.
    std::vector<std::string> order;
    auto working = HevKrMakeRef<MldOrderWatch>();
    working->order = &order;
    working->name = "WorkingObject";
    auto apply = HevKrMakeRef<MldOrderWatch>();
    apply->order = &order;
    apply->name = "ApplyObject";
    // Subscribed after the clicks on "New", so their changes do not get into the order.
    working->Subscribe(Value(u"WorkingObject"), HevKrEventParUIValue::ValueChanged(), &MldOrderWatch::On, 0);
    apply->Subscribe(Value(u"ApplyObject"), HevKrEventParUIValue::ValueChanged(), &MldOrderWatch::On, 0);
    // Row 1 is selected first, then row 0 is double-clicked.
    Value(u"ExplicitObject")->SetInt(1);
    // The table needs a real geometry before a cell can be clicked; showing the dialog and running
    // the pending events lays it out.
    qt->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(tree->visualRect(tree->model()->index(0, 0)).isValid());
    const QPoint cell = QtDialogCommandTest::CellCentre(tree, 0, 0);
    // Sent to the viewport, since that is the widget that receives a table's mouse events and the
    // cell positions are in its coordinates. The plain click comes first, as in a person's double
    // click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, cell);
    // The number of changes is left open, as a value may change more than once on the way; what
    // counts is the first and the last. The assertion also keeps front and back off an empty
    // vector.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.front(), "WorkingObject");
    EXPECT_EQ(order.back(), "ApplyObject");
    EXPECT_EQ(Group()->GetInt(HevKrWString(u"WorkingObject")), 0);
    // Three outcomes can be told apart here: 2 would mean nothing was applied, 1 that the row
    // selected before was taken, 0 that the clicked row was.
    EXPECT_EQ(HevKrViewManager::GetInstance().GetActiveIndex(), 0) << "the clicked view is applied";
    // The watchers write into a local vector, and TearDown ends the command after that vector is
    // gone, so the subscriptions must end here.
    working->UnsubscribeAll();
    apply->UnsubscribeAll();
}

TEST_F(ManagerListDialogsTest, TheShownBoxFlipsTheActiveRowIsHighlightedAndTheViewSwitchFollowsAddView)
{
    auto* qt = Open<RynDisplayListsCmd, CmdDlgDisplayLists>(u"DisplayLists");
    ASSERT_NE(qt, nullptr);
    auto* tree = Child<QTreeView>(qt, "treeView");
    auto* names = qobject_cast<ColumnDelegateText*>(tree->itemDelegateForColumn(0));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->currentRow(), -1) << "no list: no row highlighted";
    auto* newButton = Child<QAbstractButton>(qt, "pushButtonNew");
    QTest::mouseClick(newButton, Qt::LeftButton);
    QTest::mouseClick(newButton, Qt::LeftButton);
    ASSERT_EQ(tree->model()->rowCount(), 2);
    EXPECT_EQ(tree->model()->index(1, 0).data().toString(), "List.2");
    EXPECT_EQ(names->currentRow(), 1) << "the active list";
    // A click on the shown box of row 0 writes 0 where it was 1, and back.
    qt->show();
    QCoreApplication::processEvents();
    const HevKrDisplayListManager& lists = HevKrDisplayListManager::GetInstance();
    // The id is kept rather than a pointer, so each check below asks the manager anew for the list
    // in row 0.
    const int first = lists.GetLists().front()->GetId();
    // A new list starts shown; the first click can prove a change just because of this.
    ASSERT_TRUE(lists.FindList(first)->IsVisible());
    const QPoint box = QtDialogCommandTest::CellCentre(tree, 0, 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box);
    EXPECT_FALSE(lists.FindList(first)->IsVisible());
    // Row 0 is off and row 1 untouched: the click changed its own row and no other.
    EXPECT_EQ(Value(u"ObjectVisibleList")->GetBools(), (std::vector<bool>{false, true}));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box);
    EXPECT_TRUE(lists.FindList(first)->IsVisible());
    // The switch and "AddView", both ways, and its state.
    auto* view = Child<ZorUiQt::ZorCheckButton>(qt, "checkButtonView");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isCheckable());
    Value(u"AddView")->SetBool(true);
    EXPECT_TRUE(view->isChecked());
    // From the button to the value this time. QAbstractButton::setChecked emits toggled but not
    // clicked, so the binding has to follow the checked state.
    view->setChecked(false);
    EXPECT_FALSE(Group()->GetBool(HevKrWString(u"AddView")));
    Value(u"AddView")->SetEnabled(false);
    EXPECT_FALSE(view->isEnabled());
    // Enabled again before hiding, so that each state is tested by itself.
    Value(u"AddView")->SetEnabled(true);
    Value(u"AddView")->SetVisible(false);
    // isHidden tells of the widget's own hiding, where isVisible would also be false because of a
    // hidden parent.
    EXPECT_TRUE(view->isHidden());
    Value(u"AddView")->SetVisible(true);
    // Delete follows the enabling rule: off on the active row.
    EXPECT_FALSE(Child<QAbstractButton>(qt, "pushButtonDelete")->isEnabled());
}

TEST_F(ManagerListDialogsTest, BothDialogsLookAsTheirGoldenPictures)
{
    {
        auto* qt = Open<RynDisplayListsCmd, CmdDlgDisplayLists>(u"DisplayLists");
        ASSERT_NE(qt, nullptr);
        // Two lists, so the picture holds the highlighted active row as well as a plain one.
        QTest::mouseClick(Child<QAbstractButton>(qt, "pushButtonNew"), Qt::LeftButton);
        QTest::mouseClick(Child<QAbstractButton>(qt, "pushButtonNew"), Qt::LeftButton);
        QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgDisplayLists", QSize(240, 300));
        // The same steps as TearDown, done early because the next Open overwrites m_command and
        // this command would then not be ended.
        m_command->End(true);
        m_command.Reset();
        // Objects given to deleteLater wait for the event loop, which does not run here. Asking
        // for this event type by name deletes them now, before the second dialog is opened and
        // grabbed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        auto* qt = Open<RynViewsCmd, CmdDlgViews>(u"Views");
        ASSERT_NE(qt, nullptr);
        QTest::mouseClick(Child<QAbstractButton>(qt, "pushButtonNew"), Qt::LeftButton);
        QtDialogTableChecks::ExpectDialogGolden(qt, "CmdDlgViews", QSize(240, 220));
    }
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(ManagerListDialogsHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    // A plain TEST has no fixture to prepare Qt, so the application is asked for here first; its
    // return value is not needed.
    QtDialogCommandTest::QtApp();
    // Uses the same tables as the form tests, so a row added there for a new binding also demands
    // its paragraph in the help.
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(DisplayListsTable());
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(ViewsTable());
}

}  // namespace

// The display-lists and views dialogs over groups written by hand: a list
// the group lacks is reported once, keeps its column (empty) so the other
// columns stay where the delegates expect them, and disables the table; a
// missing refresh or toggle parameter is reported and leaves the table
// usable.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>

#include <set>
#include <string>

#include "qtui/dialogs/CmdDlgDisplayLists.h"
#include "qtui/dialogs/CmdDlgViews.h"
#include "qtui/dialogs/ColumnDelegateIcons.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"

namespace cmd_dlg_manager_lists_hand_test {

// Opens the display-lists and views dialogs over groups that lack chosen parameters, checks which
// names are reported and what stays usable, and then measures the list's columns over a complete
// group. Each test fills its group first, so the dialog finds the values when it binds, then opens
// the dialog and reads the tree view through its model and header. The reports are gathered by the
// inherited fixture, which starts each test with none, so a comparison covers just the dialog that
// test opened.
class QtManagerListsHandTest : public CmdDlgHand::HandGroupDialogFixture {
protected:
    std::multiset<std::string> ReportedNames(const char* dialog) const
    {
        // A multiset keeps duplicates: a name reported twice gives two entries and no longer
        // equals an expected list that holds it once, where a plain set would hide the repeat.
        std::multiset<std::string> names;
        for (const CmdDlgHand::Report& r : m_reports) {
            // Not fatal, so a report from another dialog fails the test and its name still goes
            // into the result.
            EXPECT_EQ(r.dialog, dialog);
            names.insert(r.name);
        }
        return names;
    }
};

TEST_F(QtManagerListsHandTest, AMissingNameListKeepsItsEmptyColumnAndTheVisibleColumnStaysSecond)
{
    CmdDlgHand::HandGroup partial(u"RynDisplayLists");
    // Holds the entries of the complete table in the last test except "ObjectNameList", so that is
    // the one name that can turn up as missing.
    const CmdDlgHand::ValueEntry entries[] = {
        {u"CurrentDisplyListIndex", HevKrParKindInt}, {u"ObjectVisibleList", HevKrParKindBools},
        {u"ListModification", HevKrParKindBool},      {u"WorkingObject", HevKrParKindInt},
        {u"ExplicitObject", HevKrParKindInt},         {u"SetActiveObject", HevKrParKindBool},
        {u"NewObject", HevKrParKindBool},             {u"AddObject", HevKrParKindBool},
        {u"SaveObject", HevKrParKindBool},            {u"ShowObject", HevKrParKindBool},
        {u"MoveObjects", HevKrParKindBool},           {u"CopyObjects", HevKrParKindBool},
        {u"DeleteObject", HevKrParKindBool},          {u"AddView", HevKrParKindBool},
    };
    // Each value is enabled here, so a table found disabled below cannot be put down to a disabled
    // value.
    for (const CmdDlgHand::ValueEntry& e : entries) partial.AddValue(e.name, e.kind)->SetEnabled(true);
    // Two flags are given without names; the row count of 0 below shows that rows are not counted
    // from this list.
    partial.Value(u"ObjectVisibleList")->SetBools({true, false});
    auto* qt = Open<CmdDlgDisplayLists>("CmdDlgDisplayLists", partial.Group());
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(ReportedNames("CmdDlgDisplayLists"), (std::multiset<std::string>{"ObjectNameList"}));
    auto* view = Child<QTreeView>(qt, "treeView");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isEnabled()) << "a table without its names is not usable";
    QAbstractItemModel* model = view->model();
    // Fatal, because the header and delegate checks below address columns 0 and 1 by number.
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "List");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Visible");
    EXPECT_EQ(model->rowCount(), 0) << "the rows are the names'";
    // Delegates are tied to column numbers. If the missing list dropped its column, "Visible"
    // would move to 0 and the icon delegate would stay behind on 1.
    EXPECT_NE(qobject_cast<ColumnDelegateIntIcon*>(view->itemDelegateForColumn(1)), nullptr);
}

TEST_F(QtManagerListsHandTest, AMissingRefreshOrToggleIsReportedAndTheTableStaysUsable)
{
    CmdDlgHand::HandGroup partial(u"RynViews");
    // "ListModification" and "ApplyObject" are left out; neither supplies the rows, which come
    // from "ObjectNameList".
    const CmdDlgHand::ValueEntry entries[] = {
        {u"ObjectNameList", HevKrParKindWStrings}, {u"WorkingObject", HevKrParKindInt},
        {u"ExplicitObject", HevKrParKindInt},      {u"NewObject", HevKrParKindBool},
        {u"SaveObject", HevKrParKindBool},         {u"DeleteObject", HevKrParKindBool},
    };
    for (const CmdDlgHand::ValueEntry& e : entries) partial.AddValue(e.name, e.kind)->SetEnabled(true);
    partial.Value(u"ObjectNameList")->SetWStrings({HevKrWString(u"View.1"), HevKrWString(u"View.2")});
    auto* qt = Open<CmdDlgViews>("CmdDlgViews", partial.Group());
    ASSERT_NE(qt, nullptr);
    // The multiset sorts its entries, so the order in which the dialog looks up the two names does
    // not matter.
    EXPECT_EQ(ReportedNames("CmdDlgViews"), (std::multiset<std::string>{"ListModification", "ApplyObject"}));
    auto* view = Child<QTreeView>(qt, "treeView");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isEnabled());
    ASSERT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->model()->index(1, 0).data().toString(), "View.2");
    // A missing toggle costs only its own button: Apply is off, while New, whose value is in the
    // group, stays on.
    EXPECT_FALSE(Child<QWidget>(qt, "pushButtonApply")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(qt, "pushButtonNew")->isEnabled());
}

TEST_F(QtManagerListsHandTest, AtItsOpeningSizeEveryCaptionAndNameOfTheListIsShownWhole)
{
    // Names short and long, given before the dialog opens and added after
    // it is shown: every header caption fits its section, and the names
    // fit the column they stand in.
    CmdDlgHand::HandGroup group(u"RynDisplayLists");
    const CmdDlgHand::ValueEntry entries[] = {
        {u"ObjectNameList", HevKrParKindWStrings}, {u"CurrentDisplyListIndex", HevKrParKindInt},
        {u"ObjectVisibleList", HevKrParKindBools}, {u"ListModification", HevKrParKindBool},
        {u"WorkingObject", HevKrParKindInt},       {u"ExplicitObject", HevKrParKindInt},
        {u"SetActiveObject", HevKrParKindBool},    {u"NewObject", HevKrParKindBool},
        {u"AddObject", HevKrParKindBool},          {u"SaveObject", HevKrParKindBool},
        {u"ShowObject", HevKrParKindBool},         {u"MoveObjects", HevKrParKindBool},
        {u"CopyObjects", HevKrParKindBool},        {u"DeleteObject", HevKrParKindBool},
        {u"AddView", HevKrParKindBool},
    };
    for (const CmdDlgHand::ValueEntry& e : entries) group.AddValue(e.name, e.kind)->SetEnabled(true);
    // The one-letter name leaves the width to the caption, while the long one needs more than the
    // caption, so the first column has to satisfy both.
    group.Value(u"ObjectNameList")->SetWStrings({HevKrWString(u"A"), HevKrWString(u"Hood and fenders, judged")});
    group.Value(u"ObjectVisibleList")->SetBools({true, false});
    auto* qt = Open<CmdDlgDisplayLists>("CmdDlgDisplayLists", group.Group());
    ASSERT_NE(qt, nullptr);
    qt->SetVisible(true);
    auto* view = Child<QTreeView>(qt, "treeView");
    ASSERT_NE(view, nullptr);
    // Run once after opening and once after the list has grown; the text passed in marks which of
    // the two runs a failure belongs to.
    const auto expectWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        // Pending changes are handled before adjustSize asks for the size, and the events after it
        // carry the new size down to the header before anything is measured.
        QCoreApplication::processEvents();
        qt->adjustSize();
        QCoreApplication::processEvents();
        QHeaderView* header = view->header();
        const QFontMetrics metrics(header->font());
        // Sums the section widths: sections of 150 and 50 fit a viewport of 200, while 151 and 50
        // would fail.
        int used = 0;
        for (int i = 0; i < header->count(); ++i) {
            const QString caption = view->model()->headerData(i, Qt::Horizontal).toString();
            EXPECT_GE(header->sectionSize(i), metrics.horizontalAdvance(caption) + 4) << caption.toStdString();
            used += header->sectionSize(i);
        }
        EXPECT_LE(used, view->viewport()->width()) << "no section runs past the list";
        // The cells are measured in the view's font, since the header may use another one.
        const QFontMetrics rows(view->font());
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QString name = view->model()->index(row, 0).data().toString();
            EXPECT_GE(header->sectionSize(0), rows.horizontalAdvance(name)) << name.toStdString();
        }
    };
    expectWhole("opened");
    // Both lists are brought to three entries before the flip below, so whoever reacts to the flip
    // finds names and flags of equal length.
    group.Value(u"ObjectNameList")
        ->SetWStrings({HevKrWString(u"A"), HevKrWString(u"Hood and fenders, judged"),
                       HevKrWString(u"Door panels with their highlight lines")});
    group.Value(u"ObjectVisibleList")->SetBools({true, false, true});
    // The controller announces a changed list by flipping the value.
    group.Value(u"ListModification")->SetBool(!group.Value(u"ListModification")->GetBool());
    expectWhole("a longer name added");
    qt->SetVisible(false);
}

}  // namespace cmd_dlg_manager_lists_hand_test

/*
 * Checks a table model whose columns are lists held by dialog parameters, along with the proxy
 * that opens editors and the text delegate for such columns. The model keeps no rows of its own:
 * the first column's list gives the row count, and edits, drops and toggles are written back into
 * parameters. Further parameters act as messages to the model, reporting changed lists or rows, so
 * a test changes the list first and sends the message afterwards. Qt signal spies show what views
 * are told, and a counter on the dialog shows how many updates the user interface side sends.
 */
#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/widgets/ParUiSelectionModels.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

// Counts events without looking at their content. Listen() registers the counter with a publisher
// for events of the prototype's kind.
class Counter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(TableTestCounter, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* publisher, const HevKrEvent& prototype) {
        publisher->AddListener(this, prototype, &Counter::OnAny, 0);
    }
    void OnAny(HevKrEvent&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

// A dialog group with named values of given kinds.
struct Group {
    HevKrRefPtr<HevKrParUI> dialog;
    // Holds a reference to each value for as long as the group lives.
    std::vector<HevKrRefPtr<HevKrParUIValue>> values;
    Counter updates;

    Group() {
        const HevKrWString name(u"Table");
        dialog = HevKrMakeRef<HevKrParUI>(name.GetData(), name.GetLength());
        // Only this kind of event from the dialog reaches the counter.
        updates.Listen(dialog.Get(), HevKrParUIUpdateDepFromUI());
    }
    // The returned pointer is not owning. It stays valid until the group is destroyed, also when
    // the vector grows, because only the references are moved and not the values themselves.
    HevKrParUIValue* add(const char16_t* name, int kind) {
        values.push_back(HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind));
        dialog->AddParameter(values.back());
        return values.back().Get();
    }
};

HevKrWString W(const char16_t* s) { return HevKrWString(s); }

// Lets a test form indexes the model would never hand out.
class OpenModel : public ParUiTableModel {
public:
    using QAbstractItemModel::createIndex;
};

TEST(ParUiTableModel, RowsComeFromTheFirstColumnOnly)
{
    WidgetsTestApp();
    Group g;
    HevKrParUIValue* names = g.add(u"Names", HevKrParKindWStrings);
    names->SetWStrings({W(u"a"), W(u"b"), W(u"c")});
    ParUiTableModel empty;
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_EQ(empty.columnCount(), 0);

    ParUiTableModel unboundFirst;
    // A column without a parameter still counts as a column. Being the first, it leaves the table
    // with no rows, although the second column has three entries.
    unboundFirst.addColumn(nullptr);
    unboundFirst.addColumn(names);
    EXPECT_EQ(unboundFirst.rowCount(), 0);
    EXPECT_EQ(unboundFirst.columnCount(), 2);
    EXPECT_FALSE(unboundFirst.data(unboundFirst.index(0, 0)).isValid());

    // A shorter second column shows empty values past its end.
    HevKrParUIValue* flags = g.add(u"Flags", HevKrParKindBools);
    // One entry against three rows: row 2 then shows false, a valid value of the list's kind and
    // not an invalid QVariant.
    flags->SetBools({true});
    OpenModel m;
    m.addColumn(names).title = "Name";
    m.addColumn(flags);
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.data(m.index(2, 0)), QVariant("c"));
    EXPECT_EQ(m.data(m.index(0, 1)), QVariant(true));
    EXPECT_EQ(m.data(m.index(2, 1)), QVariant(false));
    EXPECT_FALSE(m.data(m.index(0, 0), Qt::DecorationRole).isValid());
    EXPECT_EQ(m.headerData(0, Qt::Horizontal), QVariant("Name"));
    EXPECT_FALSE(m.headerData(5, Qt::Horizontal).isValid());
    EXPECT_EQ(m.headerData(0, Qt::Vertical), QVariant("0"));
    // Row headers are just the zero-based number as text. Row 12 gets one although the table has
    // only three rows, whereas a column past the end has no header.
    EXPECT_EQ(m.headerData(12, Qt::Vertical), QVariant("12"));
    // Beyond the lists: invalid values, no read outside them.
    EXPECT_FALSE(m.data(m.createIndex(7, 0)).isValid());
    EXPECT_FALSE(m.data(m.createIndex(-1, 0)).isValid());
    EXPECT_FALSE(m.data(m.createIndex(0, 9)).isValid());
}

TEST(ParUiTableModel, EditsWriteTheElementAndAnswerFalse)
{
    WidgetsTestApp();
    Group g;
    HevKrParUIValue* ints = g.add(u"Ints", HevKrParKindInts);
    ints->SetInts({1, 2, 3});
    HevKrParUIValue* labels = g.add(u"Labels", HevKrParKindStdStrings);
    labels->SetStdStrings({"x", "y", "z"});
    HevKrParUIValue* working = g.add(u"WorkingObject", HevKrParKindInt);
    // Starts at -1, which is no row, so the checks below can tell that an edit has set it.
    working->SetInt(-1);
    g.dialog->Lock();

    ParUiTableModel m;
    m.addColumn(ints);
    m.addColumn(labels);
    m.setWorkingRowParameter(working);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);

    // Discards what the setup may have counted, so that only the edit is measured.
    g.updates.count = 0;
    // The write happens, yet the answer is false, and no dataChanged.
    EXPECT_FALSE(m.setData(m.index(1, 0), QVariant(20)));
    EXPECT_EQ(ints->GetInts(), (std::vector<std::int32_t>{1, 20, 3}));
    EXPECT_EQ(working->GetInt(), 1);
    // Two parameters were written, the element and the working row, yet the dialog hears of a
    // single update.
    EXPECT_EQ(g.updates.count, 1);
    EXPECT_EQ(changed.count(), 0);

    // Narrow strings cannot be written, yet the working row moved already.
    EXPECT_FALSE(m.setData(m.index(2, 1), QVariant("w")));
    // The working row is written before the element, so an edit that fails on the element still
    // leaves row 2 as the working row.
    EXPECT_EQ(labels->GetStdStrings(), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(working->GetInt(), 2);

    const Qt::ItemFlags f = m.flags(m.index(0, 0));
    EXPECT_TRUE(f & Qt::ItemIsEditable);
    EXPECT_TRUE(f & Qt::ItemIsDragEnabled);
    // Dropping is off because no drop target has been set. Editing and dragging are offered
    // without further setup.
    EXPECT_FALSE(f & Qt::ItemIsDropEnabled);
}

TEST(ParUiTableModel, ListNotificationsResetOncePerChangedColumn)
{
    WidgetsTestApp();
    Group g;
    HevKrParUIValue* a = g.add(u"A", HevKrParKindInts);
    HevKrParUIValue* b = g.add(u"B", HevKrParKindDoubles);
    HevKrParUIValue* modified = g.add(u"ListModification", HevKrParKindInt);
    a->SetInts({1, 2});
    b->SetDoubles({1.0, 2.0});
    ParUiTableModel m;
    m.addColumn(a);
    m.addColumn(b);
    m.watchListModification(modified);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);

    // Both lists grow from 2 to 3 entries before the first message is sent, so two columns have a
    // changed length at that point.
    a->SetInts({1, 2, 3});
    b->SetDoubles({1.0, 2.0, 3.0});
    modified->SetInt(1);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(m.rowCount(), 3);
    // One message deals with one changed column. The second column was still pending, so this
    // message brings the second reset.
    modified->SetInt(2);
    EXPECT_EQ(reset.count(), 2);
    // Nothing changed in length: the whole table is reported changed.
    modified->SetInt(3);
    EXPECT_EQ(reset.count(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), m.index(0, 0));
    // Three rows and two columns: the reported range runs from (0, 0) to (2, 1).
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>(), m.index(2, 1));
}

TEST(ParUiTableModel, CreatedWithAColumnFollowsItsList)
{
    WidgetsTestApp();
    Group g;
    HevKrParUIValue* list = g.add(u"List", HevKrParKindWStrings);
    HevKrParUIValue* selected = g.add(u"Selected", HevKrParKindInt);
    list->SetWStrings({W(u"a")});
    // Declared after the group, so it is destroyed first, while the parameters still exist.
    QObject owner;
    ParUiTableModel* m = ParUiTableModel::createWithColumn(list, selected, &owner);
    ASSERT_NE(m->selectionModel(), nullptr);
    EXPECT_EQ(m->selectionModel()->model(), m);
    QSignalSpy reset(m, &QAbstractItemModel::modelReset);
    // No message parameter is involved here: setting the list is enough to reset the model.
    list->SetWStrings({W(u"a"), W(u"b")});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(m->rowCount(), 2);
}

TEST(ParUiTableModel, RowModificationRefreshesInsertsAndRemoves)
{
    WidgetsTestApp();
    Group g;
    HevKrParUIValue* list = g.add(u"List", HevKrParKindInts);
    HevKrParUIValue* rows = g.add(u"RowModification", HevKrParKindInts);
    HevKrParUIValue* single = g.add(u"RowSingle", HevKrParKindInt);
    list->SetInts({0, 1, 2, 3, 4});
    ParUiTableModel m;
    m.addColumn(list);
    // The same list is added twice only to get a second column, so that the reported ranges must
    // reach from column 0 to column 1.
    m.addColumn(list);
    m.watchRowModification(rows);
    m.watchRowModification(single);
    QTableView view;
    // A real view follows the row signals, so the messages are also run against Qt's own
    // bookkeeping.
    view.setModel(&m);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);

    // The list has to be shortened before the message, because the row count is read from the
    // list.
    list->SetInts({0, 1, 2});
    // Three numbers mean the row to refresh, the old row count and the new one. Here row 2 is
    // refreshed, and going from 5 rows to 3 removes rows 3 to 4.
    rows->SetInts({2, 5, 3});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), m.index(2, 0));
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>(), m.index(2, 1));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 3);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 4);
    EXPECT_EQ(view.model()->rowCount(), 3);

    list->SetInts({0, 1, 2, 3});
    // From 3 rows to 4: one row is inserted, so first and last are both 3.
    rows->SetInts({1, 3, 4});
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 3);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 3);

    changed.clear();
    // A single number only refreshes that row across all columns and leaves the row count alone.
    rows->SetInts({1});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), m.index(1, 0));
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>(), m.index(1, 1));
    // Other lengths and bad counts change no rows.
    for (const std::vector<std::int32_t>& v :
         {std::vector<std::int32_t>{}, {1, 2, 3, 4}, {0, -5, 2}, {0, 2, -7}, {std::numeric_limits<std::int32_t>::max()}})
        rows->SetInts(v);
    // Tried above were an empty list, four numbers, a negative old count, a negative new count and
    // a row far beyond the end. None of them may insert or remove rows.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    // A plain integer parameter is accepted as well and cannot change the row count: the total
    // stays at one insertion and one removal.
    single->SetInt(2);
    EXPECT_EQ(inserted.count() + removed.count(), 2);
}

TEST(ParUiTableModel, DropsStoreTheTextAndTheRow)
{
    WidgetsTestApp();
    Group g;
    HevKrParUIValue* list = g.add(u"List", HevKrParKindInts);
    HevKrParUIValue* text = g.add(u"DropText", HevKrParKindString);
    HevKrParUIValue* row = g.add(u"DropRow", HevKrParKindInt);
    list->SetInts({0, 1, 2, 3});
    g.dialog->Lock();
    ParUiTableModel m;
    m.addColumn(list);
    m.setDropTarget(new ParUiDropStaticInfo(text, row));
    // Setting a drop target is what adds the drop flag to the items.
    EXPECT_TRUE(m.flags(m.index(0, 0)) & Qt::ItemIsDropEnabled);
    QMimeData mime;
    // The umlaut takes two bytes in UTF-8, so a conversion through another encoding would show in
    // the comparison below.
    mime.setText(QStringLiteral("zorCmd/other/Länge"));
    EXPECT_TRUE(m.canDropMimeData(&mime, Qt::CopyAction, 1, 0, QModelIndex()));

    g.updates.count = 0;
    // Onto an item: the item's row.
    EXPECT_TRUE(m.dropMimeData(&mime, Qt::CopyAction, -1, -1, m.index(2, 0)));
    EXPECT_EQ(row->GetInt(), 2);
    const HevKrString& stored = text->GetString();
    EXPECT_EQ(QString::fromUtf8(stored.GetData(), stored.GetLength()), QStringLiteral("zorCmd/other/Länge"));
    // Text and row are announced separately, unlike an edit, which gives one update for both of
    // its writes.
    EXPECT_EQ(g.updates.count, 2);
    // Between items: the given row.
    EXPECT_TRUE(m.dropMimeData(&mime, Qt::CopyAction, 1, 0, QModelIndex()));
    EXPECT_EQ(row->GetInt(), 1);

    // Only a row parameter: still stored.
    ParUiTableModel rowOnly;
    rowOnly.addColumn(list);
    // A null text parameter is allowed: the drop is accepted and just the row is stored.
    rowOnly.setDropTarget(new ParUiDropStaticInfo(nullptr, row));
    EXPECT_TRUE(rowOnly.dropMimeData(&mime, Qt::CopyAction, 3, 0, QModelIndex()));
    EXPECT_EQ(row->GetInt(), 3);
}

TEST(ParUiTableModel, DragsOfOneElementOrOfTheWholeValue)
{
    WidgetsTestApp();
    Group g;
    HevKrParUIValue* paths = g.add(u"UiCommandIdList", HevKrParKindStdStrings);
    // The second entry is empty on purpose: a row without text must not be draggable.
    paths->SetStdStrings({"zorCmd/other/Dockbar", ""});
    HevKrParUIValue* ids = g.add(u"ObjectListId", HevKrParKindInts);
    ids->SetInts({4, 7});
    ParUiTableModel m;
    m.addColumn(paths);
    m.setDragSource(new ParUiDragListItems(paths));
    // The caller owns what mimeData() returns, hence the unique_ptr.
    std::unique_ptr<QMimeData> one(m.mimeData({m.index(0, 0)}));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->text(), QStringLiteral("zorCmd/other/Dockbar"));
    // This source drags exactly one element. Two rows, an empty text or no index at all give null,
    // so no drag comes about.
    EXPECT_EQ(m.mimeData({m.index(0, 0), m.index(1, 0)}), nullptr);
    EXPECT_EQ(m.mimeData({m.index(1, 0)}), nullptr);
    EXPECT_EQ(m.mimeData({}), nullptr);

    m.setDragSource(new ParUiDragStaticInfo(ids));
    std::unique_ptr<QMimeData> all(m.mimeData({m.index(1, 0)}));
    ASSERT_NE(all, nullptr);
    // The static source ignores which row was dragged and gives the whole value: the entries
    // joined by " ; ", then the number of entries in angle brackets, here 2.
    EXPECT_EQ(all->text(), QStringLiteral("4 ; 7 ; <#2>"));
}

TEST(ParUiTableModel, DoubleClicksToggleTheEditParameterInItsColumnOnly)
{
    WidgetsTestApp();
    Group g;
    HevKrParUIValue* names = g.add(u"Names", HevKrParKindWStrings);
    names->SetWStrings({W(u"a"), W(u"b"), W(u"c")});
    HevKrParUIValue* shown = g.add(u"Shown", HevKrParKindBools);
    shown->SetBools({true, true, false});
    HevKrParUIValue* flip = g.add(u"LoadSelectedFile", HevKrParKindBool);
    flip->SetBool(false);
    HevKrParUIValue* working = g.add(u"WorkingObject", HevKrParKindInt);
    g.dialog->Lock();

    ParUiTableModel list;
    list.addColumn(names);
    list.addColumn(shown).togglesEdit = true;
    list.setEditParameter(shown);
    list.setWorkingRowParameter(working);
    // Column 0 is not marked with togglesEdit, so nothing flips, although an edit parameter is
    // set.
    list.toggleEditAt(list.index(1, 0));
    EXPECT_EQ(shown->GetBools(), (std::vector<bool>{true, true, false}));
    // With a list as edit parameter only the entry of the clicked row flips: entry 1 goes from
    // true to false, and row 1 becomes the working row.
    list.toggleEditAt(list.index(1, 1));
    EXPECT_EQ(shown->GetBools(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(working->GetInt(), 1);

    ParUiTableModel single;
    single.addColumn(names).togglesEdit = true;
    // Here the edit parameter is a single bool, not a list. It flips as a whole, and the row
    // survives only in the working row parameter.
    single.setEditParameter(flip);
    single.setWorkingRowParameter(working);
    QTableView view;
    single.attachToView(&view);
    // Double-clicks are not among the edit triggers, which leaves them free for toggling.
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::SelectedClicked);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    g.updates.count = 0;
    // visualRect() is given in viewport coordinates, so the mouse events below go to the viewport
    // and not to the view.
    const QPoint cell = view.visualRect(single.index(2, 0)).center();
    QSignalSpy dbl(&view, &QAbstractItemView::doubleClicked);
    // A double-click is a press, a release and a second press that comes
    // as a double-click.
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    // Makes sure that the view saw one double-click; two would flip the value back and hide the
    // effect.
    EXPECT_EQ(dbl.count(), 1);
    EXPECT_TRUE(flip->GetBool());
    EXPECT_EQ(working->GetInt(), 2);
    EXPECT_EQ(g.updates.count, 1);
}

TEST(EditTableColProxy, OpensTheEditorOfTheTriggeredRowOnly)
{
    WidgetsTestApp();
    Group g;
    HevKrParUIValue* names = g.add(u"Names", HevKrParKindWStrings);
    names->SetWStrings({W(u"a"), W(u"b")});
    HevKrParUIValue* trigger = g.add(u"StartEditObjectName", HevKrParKindInt);
    trigger->SetInt(-1);
    // Parent of the model, the view and the proxy. Declared after the group, it deletes all three
    // before the parameters go away.
    QWidget dialog;
    ParUiTableModel* m = new ParUiTableModel(&dialog);
    m->addColumn(names);
    auto* view = new QTableView(&dialog);
    m->attachToView(view);
    new ZorUiQt::EditTableColProxy(trigger, view, 0, &dialog);
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Counts only visible line edits, because a closed editor may live on hidden until it is
    // deleted.
    const auto editors = [&] {
        int n = 0;
        for (QLineEdit* e : view->findChildren<QLineEdit*>())
            if (e->isVisible()) ++n;
        return n;
    };
    // No current index: nothing opens.
    view->selectionModel()->clearCurrentIndex();
    // Row 1 exists, so the missing current index alone keeps the editor shut.
    trigger->SetInt(1);
    EXPECT_EQ(editors(), 0);
    view->setCurrentIndex(m->index(0, 0));
    // Now there is a current index, but row 5 lies outside the two rows.
    trigger->SetInt(5);
    EXPECT_EQ(editors(), 0);
    trigger->SetInt(0);
    EXPECT_EQ(editors(), 1);
}

TEST(ColumnDelegateText, IndentsByLevelAndHighlightsTheCurrentRow)
{
    WidgetsTestApp();
    Group g;
    HevKrParUIValue* indent = g.add(u"Indent", HevKrParKindInts);
    indent->SetInts({0, 2});
    HevKrParUIValue* current = g.add(u"Current", HevKrParKindInt);
    current->SetInt(-1);
    // An ordinary item model is enough, as the delegate looks up indent and current row in its
    // parameters by row number. It has one row more than the indent list has entries.
    QStandardItemModel model(3, 1);
    ColumnDelegateText d;
    d.setIndentParameter(indent);
    d.setCurrentRowParameter(current);
    QStyleOptionViewItem option;
    option.rect = QRect(10, 0, 100, 20);
    EXPECT_EQ(d.contentOption(option, model.index(0, 0)).rect.left(), 10);
    // Level 2 moves the left edge two steps to the right of the cell's own 10.
    EXPECT_EQ(d.contentOption(option, model.index(1, 0)).rect.left(), 10 + 2 * ColumnDelegateText::kIndentStep);
    // A row without an indent entry stays where it is.
    EXPECT_EQ(d.contentOption(option, model.index(2, 0)).rect.left(), 10);
    // The current row is -1 here, so no row may be highlighted.
    for (int r = 0; r < 3; ++r) EXPECT_FALSE(d.contentOption(option, model.index(r, 0)).font.underline());
    // The delegate follows the parameter: once it is 1, row 1 is drawn bold and underlined, with
    // no further call to the delegate.
    current->SetInt(1);
    EXPECT_EQ(d.currentRow(), 1);
    EXPECT_TRUE(d.contentOption(option, model.index(1, 0)).font.underline());
    EXPECT_EQ(d.contentOption(option, model.index(1, 0)).font.weight(), QFont::Bold);
    EXPECT_FALSE(d.contentOption(option, model.index(0, 0)).font.underline());
}

}  // namespace

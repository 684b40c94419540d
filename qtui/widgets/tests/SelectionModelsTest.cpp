/*
 * Checks the selection models that keep the selected rows of a table view and a dialog parameter
 * in step, and the helpers that turn parameter values and list elements into QVariants and back. A
 * group supplies the parameter with one counter on the value and one on its dialog; a table
 * supplies the view. Data runs both ways: a click writes the rows into the parameter and counts as
 * one update of the dialog, while a change made on the parameter selects rows without an update in
 * return. Tests reset the counters after preparing a state, so a count covers only the step that
 * follows.
 */
#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/widgets/ParUiSelectionModels.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

class SelectionModelsCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(SelectionTestCounter, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* publisher, const HevKrEvent& prototype) {
        // Registers this object for events like the prototype. One class therefore serves for both
        // the value's changes and the dialog's updates.
        publisher->AddListener(this, prototype, &SelectionModelsCounter::OnAny, 0);
    }
    void OnAny(HevKrEvent&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

// `changes` listens to the value itself and `updates` to the dialog that holds it. A write from
// code must leave `updates` at 0; a click must raise both by one.
struct SelectionModelsGroup {
    HevKrRefPtr<HevKrParUI> dialog;
    HevKrRefPtr<HevKrParUIValue> value;
    SelectionModelsCounter changes;
    SelectionModelsCounter updates;

    // The kind has to fit the model under test: a single int for one row, a list of ints for
    // several.
    explicit SelectionModelsGroup(int kind) {
        const HevKrWString name(u"Rows");
        dialog = HevKrMakeRef<HevKrParUI>(name.GetData(), name.GetLength());
        value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Selected"), kind);
        dialog->AddParameter(value);
        dialog->Lock();
        changes.Listen(value.Get(), HevKrEventParUIValue::ValueChanged());
        updates.Listen(dialog.Get(), HevKrParUIUpdateDepFromUI());
    }
    void reset() { changes.count = updates.count = 0; }
};

// A table of six rows in a view, its selection bound to the parameter.
struct Table {
    QStandardItemModel model{6, 2};
    QTableView view;
    // Created in of() and deleted by the destructor.
    ParUiSelectionModel* selection;

    template <class Model>
    static Table* of(HevKrParUIValue* parameter)
    {
        // The table lives on the heap because the selection model is built with the address of the
        // table's own item model, so the table must not move. The caller owns the result.
        auto* t = new Table;
        t->attach(new Model(parameter, &t->model));
        return t;
    }
    void attach(ParUiSelectionModel* s)
    {
        selection = s;
        view.setModel(&model);
        // The dialogs' forms select whole rows.
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        // Qt accepts a selection model only if it works on the model the view already shows, so
        // setModel must come first. It replaces the default selection model that setModel created.
        view.setSelectionModel(s);
        s->setupView(&view);
        view.resize(300, 300);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // The body of a destructor runs before members are destroyed, so the selection model goes
    // while the view and the item model still exist.
    ~Table() { delete selection; }
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Clicks the first column. As the view selects whole rows, that covers both columns.
        const QRect cell = view.visualRect(model.index(row, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    std::vector<int> selectedRows() const
    {
        std::vector<int> rows;
        // Qt's selectedRows() lists a row only if all its columns are selected, and keeps the
        // order of the selection. Nothing is sorted here, because a test below depends on that
        // order.
        for (const QModelIndex& i : selection->selectedRows()) rows.push_back(i.row());
        return rows;
    }
};

TEST(ParUiSingleRowSelectionModel, FollowsTheParameterAndWritesClickedRows)
{
    WidgetsTestApp();
    SelectionModelsGroup g(HevKrParKindInt);
    g.value->SetInt(2);
    std::unique_ptr<Table> table(Table::of<ParUiSingleRowSelectionModel>(g.value.Get()));
    Table& t = *table;
    EXPECT_EQ(t.view.selectionMode(), QAbstractItemView::SingleSelection);

    g.reset();
    g.value->SetInt(3);
    EXPECT_EQ(t.selectedRows(), std::vector<int>{3});
    // Selecting from the parameter writes nothing back.
    EXPECT_EQ(g.updates.count, 0);

    g.reset();
    // One click gives one change and one update, so the old row's removal and the new row's
    // selection are not written separately.
    t.click(5);
    EXPECT_EQ(g.value->GetInt(), 5);
    EXPECT_EQ(g.changes.count, 1);
    EXPECT_EQ(g.updates.count, 1);

    // -1 (and any row outside the table) clears the selection.
    for (int row : {-1, 6, std::numeric_limits<int>::max()}) {
        g.value->SetInt(4);
        g.value->SetInt(row);
        EXPECT_TRUE(t.selectedRows().empty()) << row;
    }
    // Clearing writes nothing into the single row.
    g.value->SetInt(1);
    g.reset();
    // An emptied selection leaves the last row in the parameter: it stays at 1 and does not become
    // -1.
    t.selection->clearSelection();
    EXPECT_EQ(g.value->GetInt(), 1);
    EXPECT_EQ(g.updates.count, 0);
}

// A view set up on a parameter shows its rows at once, before any change,
// and showing them writes nothing back.
TEST(ParUiSelectionModels, ShowTheParametersRowsFromTheStart)
{
    WidgetsTestApp();
    SelectionModelsGroup single(HevKrParKindInt);
    // The value is set before the table exists, so the model gets no change event for it and must
    // read the parameter when it is set up.
    single.value->SetInt(2);
    single.reset();
    std::unique_ptr<Table> one(Table::of<ParUiSingleRowSelectionModel>(single.value.Get()));
    EXPECT_EQ(one->selectedRows(), std::vector<int>{2});
    EXPECT_EQ(single.updates.count, 0);
    EXPECT_EQ(single.value->GetInt(), 2);

    SelectionModelsGroup multi(HevKrParKindInts);
    multi.value->SetInts({1, 4});
    multi.reset();
    std::unique_ptr<Table> many(Table::of<ParUiMultiRowSelectionModel>(multi.value.Get()));
    std::vector<int> rows = many->selectedRows();
    // Sorted because this test is about which rows are shown, not about their order.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{1, 4}));
    EXPECT_EQ(multi.updates.count, 0);
}

TEST(ParUiMultiRowSelectionModel, StoresRowsInTheOrderTheSelectionGivesThem)
{
    WidgetsTestApp();
    SelectionModelsGroup g(HevKrParKindInts);
    std::unique_ptr<Table> table(Table::of<ParUiMultiRowSelectionModel>(g.value.Get()));
    Table& t = *table;
    EXPECT_EQ(t.view.selectionMode(), QAbstractItemView::ExtendedSelection);

    t.click(4);
    t.click(1, Qt::ControlModifier);
    // Reset only after two clicks, so the counts below belong to the third. It adds one row but
    // stores the whole list, with one change and one update.
    g.reset();
    t.click(2, Qt::ControlModifier);
    const std::vector<std::int32_t> stored = g.value->GetInts();
    const std::vector<int> shown = t.selectedRows();
    EXPECT_EQ(std::vector<int>(stored.begin(), stored.end()), shown);
    // Not sorted: row 4 was picked first and stays first.
    EXPECT_EQ(stored, (std::vector<std::int32_t>{4, 1, 2}));
    EXPECT_EQ(g.changes.count, 1);
    EXPECT_EQ(g.updates.count, 1);

    // From the parameter: rows beyond the table are skipped, nothing echoes.
    g.reset();
    // The table ends at row 5, so 9 and -2 have no row to select; 0 and 3 remain.
    g.value->SetInts({0, 9, 3, -2});
    std::vector<int> rows = t.selectedRows();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{0, 3}));
    EXPECT_EQ(g.updates.count, 0);

    // Clearing stores an empty list.
    g.reset();
    // Unlike the single row, a list can express "nothing selected", so clearing is written back
    // and counts as an update.
    t.selection->clearSelection();
    EXPECT_TRUE(g.value->GetInts().empty());
    EXPECT_EQ(g.updates.count, 1);
}

TEST(ParUiSelectionModel, WithoutAParameterOrAfterItFollowsClicksOnly)
{
    WidgetsTestApp();
    std::unique_ptr<Table> none(Table::of<ParUiMultiRowSelectionModel>(nullptr));
    // With no parameter bound there is nowhere to write, but the view must still select as usual.
    none->click(3);
    EXPECT_EQ(none->selectedRows(), std::vector<int>{3});

    // On the heap so that the parameter can be destroyed while the table bound to it stays open.
    auto* g = new SelectionModelsGroup(HevKrParKindInt);
    std::unique_ptr<Table> gone(Table::of<ParUiSingleRowSelectionModel>(g->value.Get()));
    delete g;
    // This click would write into the deleted value if the model had kept a plain pointer.
    // boundParameter() must report null instead.
    gone->click(2);
    EXPECT_EQ(gone->selectedRows(), std::vector<int>{2});
    EXPECT_EQ(gone->selection->boundParameter(), nullptr);
}

// Makes a parameter outside any dialog. Where a test calls Value(...).Get() inside an expression,
// the temporary reference keeps the value alive until that full expression ends.
HevKrRefPtr<HevKrParUIValue> Value(int kind) { return HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"V"), kind); }

TEST(ParValueToVariant, WholeValuesByCategory)
{
    auto ints = Value(HevKrParKindInts);
    ints->SetInts({1, 2});
    // A list becomes one text: its elements, then its length as <#n>, joined by " ; ". An empty
    // list is therefore just "<#0>" and not an empty string.
    EXPECT_EQ(ParValueToVariant(ints.Get()).toString(), QStringLiteral("1 ; 2 ; <#2>"));
    ints->SetInts({});
    EXPECT_EQ(ParValueToVariant(ints.Get()).toString(), QStringLiteral("<#0>"));

    auto doubles = Value(HevKrParKindDoubles);
    doubles->SetDoubles({0.1, 1234567.0});
    // Doubles are written with six significant digits, so 1234567 comes out as 1.23457e+06. The
    // text is for display and cannot give back the exact number.
    EXPECT_EQ(ParValueToVariant(doubles.Get()).toString(), QStringLiteral("0.1 ; 1.23457e+06 ; <#2>"));
    auto strings = Value(HevKrParKindStdStrings);
    strings->SetStdStrings({"L\xC3\xA4nge"});
    EXPECT_EQ(ParValueToVariant(strings.Get()).toString(), QStringLiteral("Länge ; <#1>"));

    auto flag = Value(HevKrParKindBool);
    flag->SetBool(false);
    EXPECT_EQ(ParValueToVariant(flag.Get()), QVariant(false));
    auto number = Value(HevKrParKindDouble);
    number->SetMagnitude(5);
    number->SetDouble(0.5);
    // Stored as it is: no unit factor.
    EXPECT_EQ(ParValueToVariant(number.Get()), QVariant(0.5));
    auto wide = Value(HevKrParKindWString);
    wide->SetWString(HevKrWString(u"H\u00f6he"));
    EXPECT_EQ(ParValueToVariant(wide.Get()).toString(), QStringLiteral("Höhe"));
    // A kind with no variant form and a null parameter give the same answer, an invalid QVariant.
    EXPECT_FALSE(ParValueToVariant(Value(HevKrParKindPointer).Get()).isValid());
    EXPECT_FALSE(ParValueToVariant(nullptr).isValid());
}

TEST(ParValueElementToVariant, ElementsAndTheEndsOfTheLists)
{
    auto ints = Value(HevKrParKindInts);
    ints->SetInts({7, 8});
    auto bools = Value(HevKrParKindBools);
    bools->SetBools({true, false});
    auto doubles = Value(HevKrParKindDoubles);
    doubles->SetDoubles({2.5});
    auto wides = Value(HevKrParKindWStrings);
    wides->SetWStrings({HevKrWString(u"a"), HevKrWString(u"b")});
    auto raw = Value(HevKrParKindIconList);
    // The length is passed explicitly because the data begins with a zero byte, at which a plain C
    // string would end.
    HevKrParRawDataAccess(raw.Get()).SetDataAt(std::string("\x00\x01\xff", 3), 0);

    EXPECT_EQ(ParValueElementToVariant(ints.Get(), 1), QVariant(8));
    EXPECT_FALSE(ParValueElementToVariant(ints.Get(), 2).isValid());
    EXPECT_EQ(ParValueElementToVariant(bools.Get(), 0), QVariant(true));
    // Bool lists differ from the others: an index past the end gives a valid false, where an int
    // list gives an invalid variant.
    EXPECT_EQ(ParValueElementToVariant(bools.Get(), 2), QVariant(false));
    EXPECT_EQ(ParValueElementToVariant(doubles.Get(), 0), QVariant(2.5));
    EXPECT_EQ(ParValueElementToVariant(wides.Get(), 1), QVariant(QStringLiteral("b")));
    EXPECT_EQ(ParValueElementToVariant(raw.Get(), 0).toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_FALSE(ParValueElementToVariant(raw.Get(), 1).isValid());
    for (HevKrParUIValue* v : {ints.Get(), bools.Get(), doubles.Get(), wides.Get(), raw.Get()}) {
        EXPECT_FALSE(ParValueElementToVariant(v, -1).isValid());
        // Past the end, a valid result is accepted from the bool list alone. A negative index,
        // checked above, is invalid for each of the five lists, bools included.
        EXPECT_FALSE(ParValueElementToVariant(v, std::numeric_limits<int>::max()).isValid() &&
                     v->GetKind() != HevKrParKindBools);
    }
    // A single value is not a list of one, so even index 0 gives nothing.
    EXPECT_FALSE(ParValueElementToVariant(Value(HevKrParKindInt).Get(), 0).isValid());
}

TEST(SetParValueElement, WritesExistingElementsOfWritableListsOnly)
{
    SelectionModelsGroup g(HevKrParKindInts);
    g.value->SetInts({1, 2, 3});
    g.reset();
    // Only the element at index 1 changes and its neighbours stay. The write counts as an update
    // of the dialog, like a click.
    EXPECT_TRUE(SetParValueElement(g.value.Get(), 1, QVariant(20)));
    EXPECT_EQ(g.value->GetInts(), (std::vector<std::int32_t>{1, 20, 3}));
    EXPECT_EQ(g.updates.count, 1);

    g.reset();
    // Index 3 equals the size of the list. It is refused and does not append, and a refused write
    // publishes nothing.
    EXPECT_FALSE(SetParValueElement(g.value.Get(), 3, QVariant(9)));
    EXPECT_FALSE(SetParValueElement(g.value.Get(), -1, QVariant(9)));
    EXPECT_EQ(g.value->GetInts().size(), 3u);
    // Neither counter can go below zero, so a sum of 0 means that both stayed at 0.
    EXPECT_EQ(g.updates.count + g.changes.count, 0);

    auto wides = Value(HevKrParKindWStrings);
    wides->SetWStrings({HevKrWString(u"x")});
    EXPECT_TRUE(SetParValueElement(wides.Get(), 0, QVariant(QStringLiteral("Länge"))));
    EXPECT_EQ(ParValueElementToVariant(wides.Get(), 0).toString(), QStringLiteral("Länge"));
    auto bools = Value(HevKrParKindBools);
    bools->SetBools({false});
    EXPECT_TRUE(SetParValueElement(bools.Get(), 0, QVariant(true)));
    EXPECT_TRUE(bools->GetBoolAt(0));
    auto doubles = Value(HevKrParKindDoubles);
    doubles->SetDoubles({0.0});
    EXPECT_TRUE(SetParValueElement(doubles.Get(), 0, QVariant(1.5)));
    EXPECT_EQ(doubles->GetDoubles(), std::vector<double>{1.5});

    // Narrow strings and raw data are read-only here.
    auto strings = Value(HevKrParKindStdStrings);
    strings->SetStdStrings({"a"});
    // The refusal shows in the return value and in the unchanged list below, although the same
    // kind can be read as a whole by ParValueToVariant.
    EXPECT_FALSE(SetParValueElement(strings.Get(), 0, QVariant(QStringLiteral("b"))));
    EXPECT_EQ(strings->GetStdStrings(), std::vector<std::string>{"a"});
    EXPECT_FALSE(SetParValueElement(nullptr, 0, QVariant(1)));
}

}  // namespace

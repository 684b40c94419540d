/*
 * Checks a model that stacks several tables under title rows, and two item delegates that paint a
 * cell and turn a mouse release into a model write. The source tables belong to the tests and are
 * handed to the collection as plain pointers, so each is created before the collection and
 * outlives it. The delegate tests pass hand-made mouse events through one helper into a model that
 * logs writes instead of storing them. Painting is checked by drawing two cells side by side into
 * an image and reading single pixels.
 */
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <vector>

#include "qtui/widgets/ZorTableDelegates.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

// A table of rows × columns whose cells hold "r,c".
std::unique_ptr<QStandardItemModel> TableDelegatesTable(int rows, int columns)
{
    auto t = std::make_unique<QStandardItemModel>(rows, columns);
    // The model owns every item passed to setItem, so nothing here deletes them. Each text names
    // its own position, which exposes a swapped row and column: row 1, column 2 reads "1,2".
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) t->setItem(r, c, new QStandardItem(QStringLiteral("%1,%2").arg(r).arg(c)));
    return t;
}

TEST(ZorModelTableCollections, EmptyCollection)
{
    WidgetsTestApp();
    ZorModelTableCollections c;
    EXPECT_EQ(c.rowCount(), 0);
    EXPECT_EQ(c.columnCount(), 0);
    EXPECT_FALSE(c.headerData(0, Qt::Horizontal).isValid());
    EXPECT_FALSE(c.index(0, 0).isValid());
}

TEST(ZorModelTableCollections, TitlesAboveTheRowsOfEachTable)
{
    WidgetsTestApp();
    auto first = TableDelegatesTable(2, 3);
    // No rows but three columns: the second title has to appear even with nothing below it.
    auto second = TableDelegatesTable(0, 3);
    first->setHorizontalHeaderLabels({"A", "B", "C"});
    ZorModelTableCollections c;
    c.addModel(first.get(), "First");
    c.addModel(second.get(), "Second");

    EXPECT_EQ(c.rowCount(), 2);
    EXPECT_EQ(c.columnCount(), 3);
    EXPECT_EQ(c.headerData(1, Qt::Horizontal), QVariant("B"));
    const QModelIndex top = c.index(0, 0);
    EXPECT_EQ(c.data(top), QVariant("First"));
    // The title text stands in column 0; the other columns of a title row read as empty text.
    EXPECT_EQ(c.data(c.index(0, 1)), QVariant(QString()));
    EXPECT_EQ(c.data(c.index(0, 2)), QVariant(QString()));
    EXPECT_FALSE(c.data(top, Qt::DecorationRole).isValid());
    EXPECT_EQ(c.rowCount(top), 2);
    EXPECT_EQ(c.rowCount(c.index(1, 0)), 0);
    // A title claims children even when its table has no rows, so hasChildren and rowCount
    // deliberately disagree here.
    EXPECT_TRUE(c.hasChildren(c.index(1, 0)));

    // Every cell of the first table, read through the collection.
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 3; ++col) {
            const QModelIndex cell = c.index(r, col, top);
            ASSERT_TRUE(cell.isValid());
            // The tree has exactly two levels: a cell's parent is the title in column 0, and the
            // cell itself has no children.
            EXPECT_EQ(c.parent(cell), top);
            EXPECT_EQ(c.data(cell), first->data(first->index(r, col)));
            EXPECT_FALSE(c.hasChildren(cell));
            EXPECT_EQ(c.rowCount(cell), 0);
            EXPECT_FALSE(c.index(0, 0, cell).isValid());
        }
    EXPECT_FALSE(c.parent(top).isValid());
    // Outside the counts: invalid, never a read beyond a list.
    EXPECT_FALSE(c.index(2, 0).isValid());
    EXPECT_FALSE(c.index(-1, 0).isValid());
    EXPECT_FALSE(c.index(5, 0, top).isValid());
    // Row 0 exists in the first table, but the second has none, so the limit must come from the
    // table under the given title.
    EXPECT_FALSE(c.index(0, 0, c.index(1, 0)).isValid());
}

TEST(ZorModelTableCollections, EditsGoToTheTablesAndTitlesStayFixed)
{
    WidgetsTestApp();
    auto t = TableDelegatesTable(2, 2);
    ZorModelTableCollections c;
    c.addModel(t.get(), "T");
    // A refused edit has to return false and also leave the title text as it was.
    EXPECT_FALSE(c.setData(c.index(0, 0), "renamed"));
    EXPECT_EQ(c.data(c.index(0, 0)), QVariant("T"));
    // Row 1, column 1 below the title maps to the same position in the source table, which is then
    // read directly to prove that the write arrived there.
    EXPECT_TRUE(c.setData(c.index(1, 1, c.index(0, 0)), "x"));
    EXPECT_EQ(t->item(1, 1)->text(), QStringLiteral("x"));
}

TEST(ZorModelTableCollections, OneChangedCellReportsTheWholeBlockAndResetsPass)
{
    WidgetsTestApp();
    auto a = TableDelegatesTable(3, 2);
    auto b = TableDelegatesTable(4, 2);
    ZorModelTableCollections c;
    c.addModel(a.get(), "A");
    c.addModel(b.get(), "B");
    // The spies start after both tables are added, so signals from adding them are not counted.
    QSignalSpy changed(&c, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&c, &QAbstractItemModel::modelReset);
    b->item(2, 1)->setText("changed");
    ASSERT_EQ(changed.count(), 1);
    const QModelIndex from = changed.at(0).at(0).value<QModelIndex>();
    const QModelIndex to = changed.at(0).at(1).value<QModelIndex>();
    // The table b is the second one, so its cells lie below title row 1. Its 4 rows and 2 columns
    // make the reported block run from (0,0) to (3,1), although the edit touched (2,1).
    EXPECT_EQ(from, c.index(0, 0, c.index(1, 0)));
    EXPECT_EQ(to, c.index(3, 1, c.index(1, 0)));
    // In Qt an empty role list means that any role may have changed.
    EXPECT_TRUE(changed.at(0).at(2).value<QVector<int>>().isEmpty());

    // Clearing a source resets it, and the collection passes this on as one reset of its own.
    a->clear();
    EXPECT_EQ(reset.count(), 1);
}

// A model recording the writes it is given.
class Recording : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    std::vector<QVariant> writes;
    // Reports success but leaves the cell unchanged, so later clicks still see the value the test
    // put in. Index and role are ignored; a test can check what was written, not where.
    bool setData(const QModelIndex&, const QVariant& value, int) override
    {
        writes.push_back(value);
        return true;
    }
};

// Answers in place of a colour dialog. It records the colour offered as the starting choice and
// returns the one set by the test; an invalid colour, which is also the default, stands for a
// cancelled dialog.
class PickingColour : public ColumnDelegateColor {
public:
    QColor answer;
    QColor asked;
    int picks = 0;

protected:
    QColor pickColour(const QColor& initial) override
    {
        ++picks;
        asked = initial;
        return answer;
    }
};

QStyleOptionViewItem Option(const QRect& rect)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    return option;
}

// The event lies at (5,5) inside a fixed 20 by 20 cell, whichever index is passed. Each event must
// be reported as handled, including a press and a release on a cell that the delegate does not
// change.
void Send(QAbstractItemDelegate& d, QAbstractItemModel& model, const QModelIndex& index, QEvent::Type type)
{
    QMouseEvent e(type, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(d.editorEvent(&e, &model, Option(QRect(0, 0, 20, 20)), index));
}

TEST(ColumnDelegateColor, FillsTheSwatchAndWritesThePickedColourOnRelease)
{
    WidgetsTestApp();
    // The cells are filled through a qualified base class call, because the overriding setData
    // would log the value and store nothing.
    Recording model(1, 2);
    // The top byte is ignored: red 255, green 0, blue 0.
    model.QStandardItemModel::setData(model.index(0, 0), QVariant(int(0x12ff0000)), Qt::DisplayRole);
    model.QStandardItemModel::setData(model.index(0, 1), QVariant(QStringLiteral("not a colour")), Qt::DisplayRole);

    PickingColour d;
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        d.paint(&p, Option(QRect(0, 0, 20, 20)), model.index(0, 0));
        d.paint(&p, Option(QRect(20, 0, 20, 20)), model.index(0, 1));
    }
    EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 0, 0));
    // Shrunk by two pixels: the border stays the panel's.
    EXPECT_NE(image.pixelColor(0, 0), QColor(255, 0, 0));
    // The swatch has a frame darker than its colour, so that a white one
    // shows on a white panel.
    EXPECT_LT(image.pixelColor(2, 10).red(), 255);
    // Pixel x = 2 is the first column inside the two-pixel inset, so it belongs to the frame and
    // not to the fill.
    EXPECT_LT(image.pixelColor(2, 10).lightness(), QColor(255, 0, 0).lightness());
    // A cell of another type shows nothing but its panel.
    EXPECT_NE(image.pixelColor(30, 10), QColor(255, 0, 0));

    d.answer = QColor(0, 255, 0);
    // The press is consumed but must not open the picker; that waits for the release.
    Send(d, model, model.index(0, 0), QEvent::MouseButtonPress);
    EXPECT_EQ(d.picks, 0);
    Send(d, model, model.index(0, 0), QEvent::MouseButtonRelease);
    EXPECT_EQ(d.asked, QColor(255, 0, 0));
    ASSERT_EQ(model.writes.size(), 1u);
    EXPECT_EQ(model.writes[0].type(), QVariant::UInt);
    // The colour is written as an unsigned integer with an opaque top byte, though the cell held a
    // signed one: green gives alpha ff, red 00, green ff, blue 00.
    EXPECT_EQ(model.writes[0].toUInt(), 0xff00ff00u);

    // Cancelled: nothing written; another type: no dialog at all.
    d.answer = QColor();
    Send(d, model, model.index(0, 0), QEvent::MouseButtonRelease);
    Send(d, model, model.index(0, 1), QEvent::MouseButtonRelease);
    EXPECT_EQ(model.writes.size(), 1u);
    // Two picks are the accepted one and the cancelled one; the text cell added none.
    EXPECT_EQ(d.picks, 2);
}

TEST(ColumnDelegateBoolIcon, ClicksToggleOrRepeatAndOnlyOnRelease)
{
    WidgetsTestApp();
    struct Case {
        bool editable;
        bool toggle;
        bool value;
        std::vector<QVariant> written;
    };
    // With toggle set, the negated value is written; without it, the current value is written
    // again, so true stays true. A cell that is not editable writes nothing.
    const Case cases[] = {
        {true, true, true, {QVariant(false)}},
        {true, true, false, {QVariant(true)}},
        {true, false, true, {QVariant(true)}},
        {false, true, true, {}},
    };
    for (const Case& c : cases) {
        Recording model(1, 1);
        model.QStandardItemModel::setData(model.index(0, 0), QVariant(c.value), Qt::DisplayRole);
        ColumnDelegateBoolIcon d{QIcon(), QIcon()};
        d.editable = c.editable;
        d.toggle = c.toggle;
        Send(d, model, model.index(0, 0), QEvent::MouseButtonPress);
        EXPECT_TRUE(model.writes.empty());
        Send(d, model, model.index(0, 0), QEvent::MouseButtonRelease);
        // Comparing the whole list also catches a second, unwanted write.
        EXPECT_EQ(model.writes, c.written) << c.editable << c.toggle << c.value;
    }
    // A cell that holds no bool is left alone.
    Recording model(1, 1);
    // The integer 1 would convert to true, so this shows that the stored type decides and not
    // whether the value can be converted.
    model.QStandardItemModel::setData(model.index(0, 0), QVariant(1), Qt::DisplayRole);
    ColumnDelegateBoolIcon d{QIcon(), QIcon()};
    Send(d, model, model.index(0, 0), QEvent::MouseButtonRelease);
    EXPECT_TRUE(model.writes.empty());
}

TEST(ColumnDelegateBoolIcon, PaintsTheIconOfTheValueInsideTheMargins)
{
    WidgetsTestApp();
    QPixmap on(16, 16);
    on.fill(Qt::blue);
    QPixmap off(16, 16);
    off.fill(Qt::green);
    QStandardItemModel model(1, 2);
    model.setData(model.index(0, 0), QVariant(true), Qt::DisplayRole);
    model.setData(model.index(0, 1), QVariant(false), Qt::DisplayRole);
    ColumnDelegateBoolIcon d{QIcon(on), QIcon(off)};
    // Margins of 4 in a 20-pixel cell leave pixels 4 to 15 for the icon. The second cell starts at
    // x = 20, so its icon area is 24 to 35 and x = 30 falls inside it.
    d.margins = QMargins(4, 4, 4, 4);
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        d.paint(&p, Option(QRect(0, 0, 20, 20)), model.index(0, 0));
        d.paint(&p, Option(QRect(20, 0, 20, 20)), model.index(0, 1));
    }
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::green));
    // The margins stay free of the icon.
    EXPECT_NE(image.pixelColor(1, 10), QColor(Qt::blue));
}

}  // namespace

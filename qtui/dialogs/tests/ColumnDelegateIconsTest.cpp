// The icon columns of the manager lists over a plain item model: the
// int-icon column's click steps through the mapped values and wraps round
// (a value without an icon becomes the smallest one, on any button), it
// draws the icon of the value and nothing but the panel for a value without
// one; the path-icon column renders each distinct text once per row height,
// draws nothing for a text without an icon file and never edits.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>
#include <vector>

#include "qtui/dialogs/ColumnDelegateIcons.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"

namespace {

QIcon FilledIcon(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Maps each value to a filled icon of its colour, in the order given.
void MapColours(ColumnDelegateIntIcon& delegate, std::initializer_list<std::pair<int, Qt::GlobalColor>> icons)
{
    for (const auto& [value, colour] : icons) delegate.setIcon(value, FilledIcon(colour));
}

QMouseEvent Release(Qt::MouseButton button)
{
    return QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5), button, Qt::NoButton, Qt::NoModifier);
}

// One column of values.
struct OneColumn {
    QStandardItemModel model{0, 1};
    explicit OneColumn(const std::vector<QVariant>& values)
    {
        for (const QVariant& v : values) {
            auto* item = new QStandardItem;
            item->setData(v, Qt::DisplayRole);
            model.appendRow(item);
        }
    }
    QModelIndex at(int row) const { return model.index(row, 0); }
};

QStyleOptionViewItem OptionOf(const QRect& rect)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    option.state = QStyle::State_Enabled;
    return option;
}

template <class Paint>
QImage Painted(const QSize& size, Paint paint)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return image;
}

TEST(ColumnDelegateIntIcon, AClickWritesTheNextMappedValueAndWrapsRound)
{
    CmdDlgHand::App();
    ColumnDelegateIntIcon delegate;
    MapColours(delegate, {{2, Qt::blue}, {0, Qt::red}, {1, Qt::green}});
    const struct {
        int before;
        int after;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}, {7, 0}, {-1, 0}, {5, 0}};
    for (const auto& c : cases) {
        OneColumn column({QVariant(c.before)});
        QMouseEvent release = Release(Qt::LeftButton);
        EXPECT_TRUE(delegate.editorEvent(&release, &column.model, OptionOf(QRect(0, 0, 20, 20)), column.at(0)));
        EXPECT_EQ(column.at(0).data(Qt::DisplayRole).toInt(), c.after) << c.before;
    }
    // Successive clicks on one cell: 0, 1, 2, 0.
    OneColumn column({QVariant(0)});
    std::vector<int> seen{column.at(0).data().toInt()};
    for (int click = 0; click < 3; ++click) {
        QMouseEvent release = Release(click == 1 ? Qt::RightButton : Qt::LeftButton);
        delegate.editorEvent(&release, &column.model, OptionOf(QRect(0, 0, 20, 20)), column.at(0));
        seen.push_back(column.at(0).data().toInt());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0})) << "any button steps";
}

TEST(ColumnDelegateIntIcon, TwoMappedValuesSwapAndOtherEventsChangeNothing)
{
    CmdDlgHand::App();
    ColumnDelegateIntIcon delegate;
    MapColours(delegate, {{1, Qt::red}, {0, Qt::green}});
    // Mapping a value again replaces its icon.
    MapColours(delegate, {{1, Qt::blue}});
    ASSERT_EQ(delegate.icons().size(), 2u);
    OneColumn column({QVariant(0), QVariant(1)});
    for (int row : {0, 1}) {
        QMouseEvent release = Release(Qt::LeftButton);
        delegate.editorEvent(&release, &column.model, OptionOf(QRect(0, 0, 20, 20)), column.at(row));
    }
    EXPECT_EQ(column.at(0).data().toInt(), 1);
    EXPECT_EQ(column.at(1).data().toInt(), 0);
    // A press or a double click is taken but writes nothing.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
        QMouseEvent event(type, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        EXPECT_TRUE(delegate.editorEvent(&event, &column.model, OptionOf(QRect(0, 0, 20, 20)), column.at(0)));
        EXPECT_EQ(column.at(0).data().toInt(), 1);
    }
    // Without any mapped value a click leaves the cell alone.
    ColumnDelegateIntIcon empty;
    QMouseEvent release = Release(Qt::LeftButton);
    EXPECT_TRUE(empty.editorEvent(&release, &column.model, OptionOf(QRect(0, 0, 20, 20)), column.at(0)));
    EXPECT_EQ(column.at(0).data().toInt(), 1);
}

TEST(ColumnDelegateIntIcon, DrawsTheIconOfTheValueAndOnlyThePanelForAValueWithoutOne)
{
    CmdDlgHand::App();
    ColumnDelegateIntIcon delegate;
    MapColours(delegate, {{0, Qt::red}, {1, Qt::blue}});
    OneColumn column({QVariant(0), QVariant(1), QVariant(5)});
    const QRect rect(0, 0, 24, 24);
    const auto cell = [&](int row) {
        return Painted(rect.size(), [&](QPainter& p) { delegate.paint(&p, OptionOf(rect), column.at(row)); });
    };
    const QImage panel =
        Painted(rect.size(), [&](QPainter& p) { delegate.paintItemPanel(&p, OptionOf(rect), column.at(2)); });
    EXPECT_EQ(cell(0).pixelColor(12, 12), QColor(Qt::red));
    EXPECT_EQ(cell(1).pixelColor(12, 12), QColor(Qt::blue));
    EXPECT_EQ(cell(2), panel) << "a value without an icon draws the panel only";
}

// A cell that holds no integer (empty, or a list shorter than the table) is
// not read as 0: it shows no icon, and a click writes the smallest value.
TEST(ColumnDelegateIntIcon, ACellWithoutAnIntegerIsAValueWithoutAnIcon)
{
    CmdDlgHand::App();
    ColumnDelegateIntIcon delegate;
    MapColours(delegate, {{0, Qt::red}, {1, Qt::blue}});
    const QRect rect(0, 0, 24, 24);
    for (const QVariant& value : {QVariant(), QVariant(QStringLiteral("shown"))}) {
        SCOPED_TRACE(value.toString().toStdString());
        OneColumn column({value});
        const QImage cell =
            Painted(rect.size(), [&](QPainter& p) { delegate.paint(&p, OptionOf(rect), column.at(0)); });
        const QImage panel =
            Painted(rect.size(), [&](QPainter& p) { delegate.paintItemPanel(&p, OptionOf(rect), column.at(0)); });
        EXPECT_EQ(cell, panel);
        QMouseEvent release = Release(Qt::LeftButton);
        delegate.editorEvent(&release, &column.model, OptionOf(rect), column.at(0));
        EXPECT_EQ(column.at(0).data(), QVariant(0));
    }
    // A boolean cell reads as 0 or 1.
    OneColumn flags({QVariant(true), QVariant(false)});
    for (int row : {0, 1}) {
        QMouseEvent release = Release(Qt::LeftButton);
        delegate.editorEvent(&release, &flags.model, OptionOf(rect), flags.at(row));
    }
    EXPECT_EQ(flags.at(0).data().toInt(), 0);
    EXPECT_EQ(flags.at(1).data().toInt(), 1);
}

// The manager tables' visibility column: 1 shows, 0 hides, a click flips
// them and turns any other value into 0.
TEST(ColumnDelegateIntIcon, TheShowHideColumnFlipsOneAndZero)
{
    CmdDlgHand::App();
    QObject owner;
    ColumnDelegateIntIcon* delegate = newShowHideColumnDelegate(&owner);
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->parent(), &owner);
    ASSERT_EQ(delegate->icons().size(), 2u);
    const struct {
        int before;
        int after;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(delegate->nextValue(c.before), c.after) << c.before;
}

class ColumnDelegatePathIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CmdDlgHand::App();
        ASSERT_TRUE(m_folder.isValid());
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(m_folder.filePath("Fillet.png")));
        m_delegate.prefix = m_folder.path() + "/";
        m_delegate.suffix = ".png";
    }
    QImage Paint(const QModelIndex& index, const QRect& rect)
    {
        return Painted(QSize(rect.right() + 1, rect.bottom() + 1),
                       [&](QPainter& p) { m_delegate.paint(&p, OptionOf(rect), index); });
    }

    QTemporaryDir m_folder;
    ColumnDelegatePathIcon m_delegate;
};

TEST_F(ColumnDelegatePathIconTest, RowsWithTheSameNameShareOneCachedPixmapUntilTheRowHeightChanges)
{
    OneColumn column({QVariant("Fillet"), QVariant("Fillet"), QVariant("Blend")});
    const QImage first = Paint(column.at(0), QRect(0, 0, 30, 20));
    Paint(column.at(1), QRect(0, 20, 30, 20));
    ASSERT_EQ(m_delegate.cachedPixmaps().size(), 1u) << "one rendering for both rows";
    const qint64 shared = m_delegate.cachedPixmaps().at("Fillet").cacheKey();
    EXPECT_EQ(m_delegate.cachedPixmaps().at("Fillet").size(), QSize(30, 20));
    EXPECT_EQ(first.pixelColor(15, 10), QColor(Qt::red));
    Paint(column.at(1), QRect(0, 20, 30, 20));
    EXPECT_EQ(m_delegate.cachedPixmaps().at("Fillet").cacheKey(), shared) << "painting again renders nothing";
    Paint(column.at(2), QRect(0, 40, 30, 20));
    EXPECT_EQ(m_delegate.cachedPixmaps().size(), 2u);
    // Taller rows: the cache is emptied and the name rendered at the new
    // height, once for both rows.
    Paint(column.at(0), QRect(0, 0, 30, 28));
    EXPECT_EQ(m_delegate.cachedRowHeight(), 28);
    ASSERT_EQ(m_delegate.cachedPixmaps().size(), 1u);
    EXPECT_EQ(m_delegate.cachedPixmaps().at("Fillet").size(), QSize(30, 28));
    const qint64 taller = m_delegate.cachedPixmaps().at("Fillet").cacheKey();
    EXPECT_NE(taller, shared);
    Paint(column.at(1), QRect(0, 28, 30, 28));
    EXPECT_EQ(m_delegate.cachedPixmaps().at("Fillet").cacheKey(), taller);
    // A wider column scales the cached pixmap instead of rendering again.
    const QImage wider = Paint(column.at(1), QRect(0, 28, 60, 28));
    EXPECT_EQ(m_delegate.cachedPixmaps().at("Fillet").cacheKey(), taller);
    EXPECT_EQ(wider.pixelColor(30, 42), QColor(Qt::red));
}

TEST_F(ColumnDelegatePathIconTest, ANameWithoutAnIconDrawsNothingOverThePanelAndNoClickEdits)
{
    OneColumn column({QVariant("NoSuchFeature"), QVariant("Fillet")});
    const QRect rect(0, 0, 30, 20);
    const QImage cell = Paint(column.at(0), rect);
    const QImage panel = Painted(rect.size(), [&](QPainter& p) { m_delegate.paintItemPanel(&p, OptionOf(rect), column.at(0)); });
    EXPECT_EQ(cell, panel) << "not the name's text either";
    ASSERT_EQ(m_delegate.cachedPixmaps().count("NoSuchFeature"), 1u);
    EXPECT_FALSE(m_delegate.cachedPixmaps().at("NoSuchFeature").isNull()) << "a transparent pixmap";
    for (QEvent::Type type : {QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        QMouseEvent event(type, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        EXPECT_TRUE(m_delegate.editorEvent(&event, &column.model, OptionOf(rect), column.at(1)));
        EXPECT_EQ(column.at(1).data().toString(), "Fillet");
    }
}

}  // namespace

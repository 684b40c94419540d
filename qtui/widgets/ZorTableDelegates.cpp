/*
 * Joins several flat models into a two-level tree, and paints and edits single cells without
 * editor widgets. In the tree the internal pointer of an index tells the levels apart: null for a
 * title row, the table's address for a row of that table. The cell data stays in the tables, and
 * their changes are passed on as a reset or as a change of the whole block. The delegates draw the
 * item's panel first, then a swatch or icon over it, and on a mouse release write through the
 * model's setData.
 */
#include "qtui/widgets/ZorTableDelegates.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QPainter>
#include <QStyle>

// ---- table collection ----

ZorModelTableCollections::ZorModelTableCollections(QObject* parent) : QAbstractItemModel(parent) {}

ZorModelTableCollections::~ZorModelTableCollections() = default;

// A null table is ignored, which keeps m_tables and m_titles the same length. The pointer is kept
// for good, so the table has to live as long as the collection is used.
void ZorModelTableCollections::addModel(QAbstractItemModel* table, const QString& title)
{
    if (!table) return;
    m_tables.push_back(table);
    m_titles << title;
    connect(table, &QAbstractItemModel::modelReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(table, &QAbstractItemModel::dataChanged, this, [this, table] { forwardBlock(table); });
}

// Recognises child rows: a result of 0 or more means the pointer came from an index below a title.
// The first match is returned, so a table should be added once only.
int ZorModelTableCollections::tablePosition(const void* pointer) const
{
    if (!pointer) return -1;
    for (std::size_t k = 0; k < m_tables.size(); ++k)
        if (m_tables[k] == pointer) return int(k);
    return -1;
}

void ZorModelTableCollections::forwardBlock(QAbstractItemModel* table)
{
    const int k = tablePosition(table);
    if (k < 0) return;
    // The whole block of the table, whatever range it reported.
    const QModelIndex top = index(k, 0);
    const int rows = table->rowCount();
    const int columns = table->columnCount();
    // An empty table has no block to report.
    if (rows <= 0 || columns <= 0) return;
    // For a table of 3 rows and 2 columns this reports (0, 0) to (2, 1) below its title row. The
    // empty role list means that any role may have changed.
    emit dataChanged(index(0, 0, top), index(rows - 1, columns - 1, top), QVector<int>());
}

QModelIndex ZorModelTableCollections::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid()) {
        // A child row has no children.
        if (tablePosition(parent.internalPointer()) >= 0) return QModelIndex();
        if (parent.row() < 0 || std::size_t(parent.row()) >= m_tables.size()) return QModelIndex();
        QAbstractItemModel* table = m_tables[std::size_t(parent.row())];
        if (row < 0 || column < 0 || row >= table->rowCount() || column >= table->columnCount()) return QModelIndex();
        // The table's address marks the index as a child row and lets parent() find the way back.
        return createIndex(row, column, table);
    }
    // Title rows are as wide as columnCount(), that is, as the first table.
    if (row < 0 || column < 0 || std::size_t(row) >= m_tables.size() || column >= columnCount()) return QModelIndex();
    return createIndex(row, column, nullptr);
}

QModelIndex ZorModelTableCollections::parent(const QModelIndex& child) const
{
    if (!child.isValid()) return QModelIndex();
    const int k = tablePosition(child.internalPointer());
    // The parent is in column 0 whatever the child's column, as Qt's tree views expect.
    return k >= 0 ? createIndex(k, 0, nullptr) : QModelIndex();
}

int ZorModelTableCollections::rowCount(const QModelIndex& parent) const
{
    // Rows inside a table are leaves; without this test their row number would be taken for a
    // table position below.
    if (parent.isValid() && tablePosition(parent.internalPointer()) >= 0) return 0;
    // The root's row -1 is out of range as an unsigned number.
    if (parent.isValid() && unsigned(parent.row()) < m_tables.size()) return m_tables[std::size_t(parent.row())]->rowCount();
    return int(m_tables.size());
}

// One width serves both levels, and headerData asks the same first table, so the tables should
// share their column layout.
int ZorModelTableCollections::columnCount(const QModelIndex&) const
{
    return m_tables.empty() ? 0 : m_tables.front()->columnCount();
}

bool ZorModelTableCollections::hasChildren(const QModelIndex& parent) const
{
    // True for the root and for title rows, even when the table below has no rows.
    return !(parent.isValid() && tablePosition(parent.internalPointer()) >= 0);
}

QVariant ZorModelTableCollections::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return QVariant();
    const int k = tablePosition(index.internalPointer());
    if (k >= 0) {
        QAbstractItemModel* table = m_tables[std::size_t(k)];
        // The index belongs to the collection, so the table needs one of its own with the same row
        // and column.
        return table->data(table->index(index.row(), index.column()), role);
    }
    if (index.internalPointer() || index.row() < 0 || index.row() >= m_titles.size()) return QVariant();
    if (role != Qt::DisplayRole) return QVariant();
    return index.column() == 0 ? QVariant(m_titles[index.row()]) : QVariant(QString());
}

bool ZorModelTableCollections::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int k = index.isValid() ? tablePosition(index.internalPointer()) : -1;
    // Titles are read-only. For a cell, the table's own dataChanged comes back through
    // forwardBlock, so nothing is emitted here.
    if (k < 0) return false;
    QAbstractItemModel* table = m_tables[std::size_t(k)];
    return table->setData(table->index(index.row(), index.column()), value, role);
}

QVariant ZorModelTableCollections::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_tables.empty() ? QVariant() : m_tables.front()->headerData(section, orientation, role);
}

// ---- delegates ----

void QtColumnDelegate::paintItemPanel(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    // The option is const; initStyleOption fills the copy with the index's background and other
    // item data.
    QStyleOptionViewItem copy(option);
    initStyleOption(&copy, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &copy, painter, widget);
}

ColumnDelegateColor::ColumnDelegateColor(QObject* parent) : QtColumnDelegate(parent) {}

// Anything but an int gives an invalid colour, which paint and editorEvent take as "no swatch
// here". For example 0x00FF8000 splits into red 255, green 128 and blue 0.
QColor ColumnDelegateColor::colourOf(const QVariant& value)
{
    if (value.type() != QVariant::Int) return QColor();
    const unsigned rgb = unsigned(value.toInt());
    return QColor(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
}

void ColumnDelegateColor::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    paintItemPanel(painter, option, index);
    const QColor colour = colourOf(index.data(Qt::DisplayRole));
    if (!colour.isValid()) return;
    const QRect swatch = option.rect.adjusted(2, 2, -2, -2);
    painter->fillRect(swatch, QBrush(colour, Qt::SolidPattern));
    // A thin frame, so that a swatch of the cell's own background colour
    // (white on a light panel) still shows where it is.
    painter->save();
    // Pen and brush are changed between save and restore, because the view goes on to draw other
    // cells with the same painter.
    painter->setPen(QColor(0, 0, 0, 96));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so both are
    // reduced by 1 to stay on the swatch.
    painter->drawRect(swatch.adjusted(0, 0, -1, -1));
    painter->restore();
}

QColor ColumnDelegateColor::pickColour(const QColor& initial)
{
    return QColorDialog::getColor(initial, nullptr, QString(), QColorDialog::ColorDialogOptions());
}

bool ColumnDelegateColor::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                      const QModelIndex& index)
{
    if (event && event->type() == QEvent::MouseButtonRelease && model) {
        const QColor colour = colourOf(index.data(Qt::DisplayRole));
        if (colour.isValid()) {
            const QColor picked = pickColour(colour);
            // A cancelled dialog writes nothing. The picked colour is passed as an unsigned number
            // with 255 in the top byte, so red 255, green 128, blue 0 becomes 0xFFFF8000.
            if (picked.isValid()) model->setData(index, QVariant(uint(qRgba(picked.red(), picked.green(), picked.blue(), 255))), Qt::EditRole);
        }
    }
    // Handled in every case: the view never opens an editor here.
    return true;
}

ColumnDelegateBoolIcon::ColumnDelegateBoolIcon(const QIcon& on, const QIcon& off, QObject* parent)
    : QtColumnDelegate(parent), iconOn(on), iconOff(off)
{
}

void ColumnDelegateBoolIcon::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    paintItemPanel(painter, option, index);
    const QVariant value = index.data(Qt::DisplayRole);
    // A cell without a bool keeps its bare panel, and editorEvent ignores clicks on it too.
    if (value.type() != QVariant::Bool) return;
    const QIcon& icon = value.toBool() ? iconOn : iconOff;
    // The margins shrink the icon's area: 4 on each side leave 16 by 16 of a 24 by 24 cell.
    icon.paint(painter, option.rect.marginsRemoved(margins), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

bool ColumnDelegateBoolIcon::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                         const QModelIndex& index)
{
    if (editable && event && event->type() == QEvent::MouseButtonRelease && model) {
        const QVariant value = index.data(Qt::DisplayRole);
        // Comparing with toggle does both jobs: with toggle true, true becomes false and false
        // becomes true; with toggle false the value comes out unchanged.
        if (value.type() == QVariant::Bool) model->setData(index, QVariant(value.toBool() != toggle), Qt::EditRole);
    }
    // Also true when editable is off, so a click on a read-only column opens no editor either.
    return true;
}

/*
 * Presents a set of list parameters as a table, one list per column and one element per row. Cells
 * are read from the parameters on demand, so the model stores no values, only the element counts
 * it last saw. Edits, double-clicks, hovering and drops are turned into parameter writes, and
 * watched parameters report back through listModified and rowsModified, which tell the views what
 * to refresh. Columns, selection, drag source and drop target should be in place before
 * attachToView wires up a view. The cell editor proxy and the text delegate at the end likewise
 * follow parameters.
 */
#include "qtui/widgets/ParUiTableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMimeData>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <limits>

#include "framework/HevKrParBase.h"
#include "qtui/widgets/ParUiSelectionModels.h"

namespace {

int elementCount(HevKrParValue* p) { return p ? p->GetCount() : 0; }

QMimeData* textMime(const QString& text)
{
    // A view starts no drag when it gets null, so an empty text means there is nothing to drag.
    // Otherwise the caller owns the new object.
    if (text.isEmpty()) return nullptr;
    auto* mime = new QMimeData;
    mime->setText(text);
    return mime;
}

}  // namespace

// ---- notification parameters ----

void ParUiTableModelBase::watchListModification(HevKrParUIValue* parameter)
{
    if (parameter)
        parameter->AddListener(this, HevKrEventParUIValue::ValueChanged(), &ParUiTableModelBase::onListModification, 0);
}

void ParUiTableModelBase::watchRowModification(HevKrParUIValue* parameter)
{
    if (parameter)
        parameter->AddListener(this, HevKrEventParUIValue::ValueChanged(), &ParUiTableModelBase::onRowModification, 0);
}

void ParUiTableModelBase::onListModification(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int)
{
    listModified();
}

void ParUiTableModelBase::onRowModification(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender&, int)
{
    HevKrParUIValue* p = event.value;
    if (!p) return;
    if (p->GetKind() == HevKrParKindInt) {
        const int v = p->GetInt();
        rowsModified(v, v, v);
        return;
    }
    if (p->GetKind() != HevKrParKindInts) return;
    // The numbers are read as first row, old row count and new row count, with shorter forms when
    // the count stays the same. {4} becomes (4, 5, 5) and refreshes row 4; {2, 6} becomes (2, 6,
    // 6) and refreshes rows 2 to 5; {0, 3, 5} refreshes rows 0 to 2 and inserts rows 3 and 4.
    // Other lengths are ignored.
    const std::vector<std::int32_t>& v = p->GetInts();
    switch (v.size()) {
    case 1:
        // The refreshed range ends at a + 1; a at the top of int has none.
        if (v[0] < std::numeric_limits<int>::max()) rowsModified(v[0], v[0] + 1, v[0] + 1);
        break;
    case 2:
        rowsModified(v[0], v[1], v[1]);
        break;
    case 3:
        rowsModified(v[0], v[1], v[2]);
        break;
    default:
        break;
    }
}

// ---- strategies ----

QMimeData* ParUiTableModel::DragObj::mimeData(const QModelIndexList&) const { return nullptr; }

Qt::ItemFlags ParUiTableModel::DragObj::flags(Qt::ItemFlags current, const QModelIndex&) const { return current; }

Qt::ItemFlags ParUiTableModel::DropObj::flags(Qt::ItemFlags current, const QModelIndex&) const { return current; }

bool ParUiTableModel::DropObj::canDropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) const
{
    return true;
}

bool ParUiTableModel::DropObj::dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&)
{
    return false;
}

QMimeData* ParUiDragListItems::mimeData(const QModelIndexList& indexes) const
{
    if (!m_list || indexes.size() != 1) return nullptr;
    // Only the row of the index counts: the text comes from m_list, whichever column the drag
    // began in. A row beyond the list gives an empty text and so no drag.
    return textMime(ParValueElementToVariant(m_list.Get(), indexes.first().row()).toString());
}

Qt::ItemFlags ParUiDragListItems::flags(Qt::ItemFlags current, const QModelIndex&) const
{
    return current | Qt::ItemIsDragEnabled;
}

QMimeData* ParUiDragStaticInfo::mimeData(const QModelIndexList&) const
{
    if (!m_parameter) return nullptr;
    // The dragged text is the parameter's whole value and does not depend on which cells are
    // dragged.
    return textMime(ParValueToVariant(m_parameter.Get()).toString());
}

Qt::ItemFlags ParUiDragStaticInfo::flags(Qt::ItemFlags current, const QModelIndex&) const
{
    return current | Qt::ItemIsDragEnabled;
}

Qt::ItemFlags ParUiDropStaticInfo::flags(Qt::ItemFlags current, const QModelIndex&) const
{
    return current | Qt::ItemIsDropEnabled;
}

bool ParUiDropStaticInfo::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent)
{
    // Both updates publish into listeners that may drop other references.
    HevKrRefPtr<HevKrParValue> text(m_text.Get());
    HevKrRefPtr<HevKrParValue> rowParameter(m_row.Get());
    if (text) {
        // Missing data stores an empty text instead of leaving the old one in place. Both setters
        // run before the first UpdateDependencies, so whatever the row update triggers already
        // finds the new text.
        const QByteArray utf8 = data ? data->text().toUtf8() : QByteArray();
        text->SetString(HevKrString(utf8.constData(), utf8.size()));
    }
    if (rowParameter) {
        // -1: dropped onto an item rather than between items.
        rowParameter->SetInt(row == -1 ? parent.row() : row);
        rowParameter->UpdateDependencies(rowParameter->GetFirstId(), true);
    }
    if (text) text->UpdateDependencies(text->GetFirstId(), true);
    return true;
}

// ---- the model ----

ParUiTableModel::ParUiTableModel(QObject* parent) : QAbstractTableModel(parent) {}

ParUiTableModel::~ParUiTableModel()
{
    // The selection model goes before the views' model does.
    m_selection.reset();
    UnsubscribeAll();
}

ParUiTableModel* ParUiTableModel::createWithColumn(HevKrParUIValue* column, HevKrParUIValue* selection, QObject* parent)
{
    auto* model = new ParUiTableModel(parent);
    model->addColumn(column);
    // The column serves twice, as the source of the cells and as the signal that they changed.
    if (column) model->watchListModification(column);
    if (selection) model->setSingleRowSelection(selection);
    return model;
}

ParUiTableModel::Column& ParUiTableModel::addColumn(HevKrParValue* parameter)
{
    m_columns.emplace_back();
    Column& c = m_columns.back();
    c.parameter = parameter;
    // This is the count listModified compares with later to tell a changed length from changed
    // contents.
    c.rowCount = elementCount(parameter);
    return c;
}

ParUiTableModel::Column& ParUiTableModel::setColumn(HevKrParValue* parameter, int index)
{
    if (index < 0) index = 0;
    // Growing fills the gap with empty columns: index 3 on a table of one column also creates
    // columns 1 and 2, which show nothing until they are set. No column signals are sent, so do
    // this before a view is attached.
    if (std::size_t(index) >= m_columns.size()) m_columns.resize(std::size_t(index) + 1);
    Column& c = m_columns[std::size_t(index)];
    // Title and flags fall back to their defaults along with the parameter, so callers set them
    // again through the returned reference.
    c = Column();
    c.parameter = parameter;
    c.rowCount = elementCount(parameter);
    return c;
}

void ParUiTableModel::setEditParameter(HevKrParValue* parameter)
{
    m_edit = parameter;
    // The kind is looked at once, here. A boolean list means one flag per row; anything else is
    // treated as a single flag for the whole table.
    m_editIsList = parameter && parameter->GetKind() == HevKrParKindBools;
}

// The selection models are created without a QObject parent, so m_selection is what owns them, and
// installing another frees the one before. A view learns of it only in attachToView.
void ParUiTableModel::installSelection(ParUiSelectionModel* selection) { m_selection.reset(selection); }

void ParUiTableModel::setSingleRowSelection(HevKrParUIValue* parameter)
{
    if (parameter) installSelection(new ParUiSingleRowSelectionModel(parameter, this));
}

void ParUiTableModel::setMultiRowSelection(HevKrParUIValue* parameter)
{
    if (parameter) installSelection(new ParUiMultiRowSelectionModel(parameter, this));
}

void ParUiTableModel::attachToView(QAbstractItemView* view)
{
    if (!view) return;
    // setModel gives the view a fresh selection model of its own, so ours can only be installed
    // afterwards. setupView then sets the selection mode and shows the parameter's rows.
    view->setModel(this);
    if (m_selection) {
        view->setSelectionModel(m_selection.get());
        m_selection->setupView(view);
    }
    // Double-click is left out of the edit triggers because it has its own meaning below: it
    // toggles the edit parameter.
    view->setEditTriggers(QAbstractItemView::SelectedClicked);
    QObject::connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { toggleEditAt(i); });
    // The view emits entered only while it tracks the mouse, and this method leaves tracking as it
    // is.
    QObject::connect(view, &QAbstractItemView::entered, this, [this](const QModelIndex& i) { hoverAt(i); });
    // Read once, at this point: a drag source or drop target set later does not switch the view
    // on.
    if (m_dragSource) view->setDragEnabled(true);
    if (m_dropTarget) view->setAcceptDrops(true);
}

const ParUiTableModel::Column* ParUiTableModel::columnAt(int column) const
{
    if (column < 0 || std::size_t(column) >= m_columns.size()) return nullptr;
    return &m_columns[std::size_t(column)];
}

void ParUiTableModel::toggleEditAt(const QModelIndex& index)
{
    const Column* c = index.isValid() ? columnAt(index.column()) : nullptr;
    if (!c || !c->togglesEdit) return;
    const int r = index.row();
    HevKrRefPtr<HevKrParValue> working(m_workingRow.Get());
    // The row goes in before the flag is flipped and published, so that dependents reacting to the
    // flag find the row that was double-clicked.
    if (working) working->SetInt(r);
    HevKrRefPtr<HevKrParValue> edit(m_edit.Get());
    if (!edit) return;
    if (m_editIsList) {
        // The flag list can be shorter than the first column, which sets the row count; rows
        // without a flag are left alone.
        if (r >= edit->GetCount()) return;
        edit->SetBoolAt(r, !edit->GetBoolAt(r));
    } else {
        edit->SetBool(!edit->GetBool());
    }
    edit->UpdateDependencies(edit->GetFirstId(), true);
}

void ParUiTableModel::hoverAt(const QModelIndex& index)
{
    if (!m_hover || !m_workingRow || !index.isValid()) return;
    HevKrRefPtr<HevKrParValue> working(m_workingRow.Get());
    working->SetInt(index.row());
}

void ParUiTableModel::listModified()
{
    for (Column& c : m_columns) {
        // A changed length resets the whole model, while an equal length only repaints. Going from
        // three names to four resets; renaming one of three ends in the dataChanged below.
        const int count = elementCount(c.parameter.Get());
        if (count != c.rowCount) {
            // One reset per notification; other changed columns follow on
            // the next one.
            c.rowCount = count;
            beginResetModel();
            endResetModel();
            return;
        }
    }
    const int rows = rowCount();
    const int columns = columnCount();
    // The empty role list means that all roles may have changed.
    emit dataChanged(index(0, 0), index(rows - 1, columns - 1), QVector<int>());
}

void ParUiTableModel::rowsModified(int first, int oldCount, int newCount)
{
    const int last = int(m_columns.size()) - 1;
    // Only rows present both before and after are refreshed here; the difference is added or
    // removed at the end of the table. With (0, 5, 3), rows 0 to 2 are refreshed and rows 3 and 4
    // removed. The ranges are inclusive, hence the - 1.
    emit dataChanged(index(first, 0), index(std::min(oldCount, newCount) - 1, last), QVector<int>());
    // Counts below zero name no rows to insert or remove.
    if (oldCount < 0 || newCount < 0) return;
    if (oldCount < newCount) {
        beginInsertRows(QModelIndex(), oldCount, newCount - 1);
        endInsertRows();
    } else if (newCount < oldCount) {
        beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
        endRemoveRows();
    }
}

int ParUiTableModel::rowCount(const QModelIndex&) const
{
    // The first column alone decides the number of rows. Elements of a longer later column stay
    // hidden, and a shorter one gives empty cells, or false for flags. An empty first column means
    // an empty table.
    return m_columns.empty() ? 0 : elementCount(m_columns.front().parameter.Get());
}

int ParUiTableModel::columnCount(const QModelIndex&) const { return int(m_columns.size()); }

QVariant ParUiTableModel::data(const QModelIndex& index, int role) const
{
    // Display and edit roles share one value, which lets the check-box delegate read the flag
    // through DisplayRole and write it through EditRole.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
    const Column* c = columnAt(index.column());
    if (!c || !c->parameter) return QVariant();
    return ParValueElementToVariant(c->parameter.Get(), index.row());
}

bool ParUiTableModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    const Column* c = index.isValid() ? columnAt(index.column()) : nullptr;
    if (!c || !c->parameter) return false;
    HevKrRefPtr<HevKrParValue> column(c->parameter.Get());
    HevKrRefPtr<HevKrParValue> working(m_workingRow.Get());
    // Set ahead of the element, because SetParValueElement publishes the change and dependents may
    // ask which row it concerns.
    if (working) working->SetInt(index.row());
    SetParValueElement(column.Get(), index.row(), value);
    return false;
}

QVariant ParUiTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Horizontal) {
        const Column* c = columnAt(section);
        return c ? QVariant(c->title) : QVariant();
    }
    // Row labels count from 0, like the row numbers stored in the parameters.
    return QVariant(QStringLiteral("%1").arg(section));
}

Qt::ItemFlags ParUiTableModel::flags(const QModelIndex& index) const
{
    const Column* c = columnAt(index.column());
    if (!c) return QAbstractTableModel::flags(index);
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (c->editable) f |= Qt::ItemIsEditable;
    // Offering a drag takes two settings: this flag on the column and a drag source, which
    // supplies the text and makes attachToView enable dragging.
    if (c->dragEnabled) f |= Qt::ItemIsDragEnabled;
    // The drop target sees the finished flags last, so it can add to them or take some away.
    return m_dropTarget ? m_dropTarget->flags(f, index) : f;
}

QMimeData* ParUiTableModel::mimeData(const QModelIndexList& indexes) const
{
    return m_dragSource ? m_dragSource->mimeData(indexes) : QAbstractTableModel::mimeData(indexes);
}

bool ParUiTableModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                      const QModelIndex& parent) const
{
    return m_dropTarget ? m_dropTarget->canDropMimeData(data, action, row, column, parent)
                        : QAbstractTableModel::canDropMimeData(data, action, row, column, parent);
}

bool ParUiTableModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                   const QModelIndex& parent)
{
    return m_dropTarget ? m_dropTarget->dropMimeData(data, action, row, column, parent)
                        : QAbstractTableModel::dropMimeData(data, action, row, column, parent);
}

// ---- cell editor proxy ----

namespace ZorUiQt {

EditTableColProxy::EditTableColProxy(HevKrParUIValue* trigger, QAbstractItemView* view, int column, QObject* parent)
    : QObject(parent), m_column(column), m_view(view), m_trigger(trigger)
{
    if (trigger)
        trigger->AddListener(this, HevKrEventParUIValue::ValueChanged(), &EditTableColProxyBase::onValueChanged, 0);
}

EditTableColProxy::~EditTableColProxy() { m_trigger = nullptr; }

void EditTableColProxy::onValueChanged(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int)
{
    if (!m_trigger || !m_view || m_trigger->GetKind() != HevKrParKindInt) return;
    // The target is found from the current index, so a view without a current cell opens no
    // editor. Otherwise a trigger value of 3 opens row 3 of m_column, and a row outside the model
    // gives an invalid index and is ignored.
    const QModelIndex target = m_view->currentIndex().sibling(m_trigger->GetInt(), m_column);
    if (target.isValid()) m_view->edit(target);
}

}  // namespace ZorUiQt

// ---- text delegate ----

void ColumnDelegateTextBase::onCurrentRow(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender&, int)
{
    if (event.value) setCurrentRow(event.value->GetInt());
}

ColumnDelegateText::ColumnDelegateText(QObject* parent) : QtColumnDelegate(parent) {}

ColumnDelegateText::~ColumnDelegateText() { m_indent = nullptr; }

void ColumnDelegateText::setCurrentRowParameter(HevKrParUIValue* parameter)
{
    if (!parameter) return;
    parameter->AddListener(this, HevKrEventParUIValue::ValueChanged(), &ColumnDelegateTextBase::onCurrentRow, 0);
    // The listener hears only later changes, so the present row is fetched once here.
    setCurrentRow(parameter->GetInt());
}

QStyleOptionViewItem ColumnDelegateText::contentOption(const QStyleOptionViewItem& option,
                                                       const QModelIndex& index) const
{
    QStyleOptionViewItem content(option);
    const int row = index.row();
    // Only an int list gives levels; any other value indents nothing.
    if (m_indent && row >= 0 && row < int(m_indent->GetInts().size()))
        content.rect.setLeft(content.rect.left() + kIndentStep * m_indent->GetIntAt(row));
    // Done on the copy, so the caller's option keeps its font and rectangle for the background.
    if (row == m_currentRow) {
        content.font.setWeight(QFont::Bold);
        content.font.setUnderline(true);
    }
    return content;
}

QSize ColumnDelegateText::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // As drawn: the indentation and the current row's bold font count.
    const QStyleOptionViewItem content = contentOption(option, index);
    QSize size = QStyledItemDelegate::sizeHint(content, index);
    // The base hint measures the text but not the shift. At level 2, a text 80 wide needs 80 plus
    // twice kIndentStep, or its end would be cut off.
    size.rwidth() += content.rect.left() - option.rect.left();
    return size;
}

void ColumnDelegateText::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The panel gets the unshifted option, so the background covers the full cell while the text
    // alone is indented.
    paintItemPanel(painter, option, index);
    QStyledItemDelegate::paint(painter, contentOption(option, index), index);
}

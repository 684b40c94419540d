#include "qtui/app/OrvaneUiCommandList.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "interaction/commands/HevKrUiCommand.h"

OrvaneUiCommandListModel::OrvaneUiCommandListModel(QObject* parent) : QAbstractListModel(parent) {}

void OrvaneUiCommandListModel::fill(const HevKrUiCommandList& root) {
    beginResetModel();
    m_rows.clear();
    if (m_flat) {
        for (auto it = root.begin(); it != root.end(); ++it) {
            const HevKrRefPtr<HevKrUiCommand>& command = it.GetCommand();
            if (command && command->IsExecutable()) {
                m_rows.push_back({QString::fromStdString(command->GetCaption()),
                                  QString::fromStdString(command->GetPath())});
            }
        }
    }
    endResetModel();
}

int OrvaneUiCommandListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant OrvaneUiCommandListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || index.column() != 0) {
        return QVariant();
    }
    const Row& row = m_rows[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole) return row.caption;
    if (role == Qt::UserRole) return row.path;
    return QVariant();
}

Qt::ItemFlags OrvaneUiCommandListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

OrvaneUiCommandListWidget::OrvaneUiCommandListWidget(QWidget* parent) : QDialog(parent) {
    setWindowIcon(QIcon(QStringLiteral(":/icons/ui/search.svg")));
    setWindowTitle(tr("Orvane Command Search"));

    m_model = new OrvaneUiCommandListModel(this);
    m_model->setFlat(true);
    m_model->fill(HevKrUiCommandList::GetInstance());

    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterKeyColumn(0);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->sort(0, Qt::AscendingOrder);

    auto* layout = new QVBoxLayout(this);
    m_filter = new QLineEdit(this);
    layout->addWidget(m_filter);
    m_view = new QTreeView(this);
    m_view->setModel(m_proxy);
    m_view->header()->hide();
    m_view->setRootIsDecorated(false);
    layout->addWidget(m_view);

    connect(m_filter, &QLineEdit::textChanged, this, &OrvaneUiCommandListWidget::updateFilter);
    connect(m_view, &QTreeView::doubleClicked, this, &OrvaneUiCommandListWidget::itemDoubleClickedSlot);
}

void OrvaneUiCommandListWidget::updateFilter(const QString& filterStr) {
    // Fixed string: characters such as "." or "(" match themselves.
    m_proxy->setFilterFixedString(filterStr);
}

void OrvaneUiCommandListWidget::itemDoubleClickedSlot(const QModelIndex& index) {
    const QString path = index.data(Qt::UserRole).toString();
    if (path.isEmpty()) {
        return;
    }
    close();
    // A path that no longer resolves runs nothing.
    if (HevKrRefPtr<HevKrUiCommand> command = HevKrUiCommandList::GetInstance().FindCommand(path.toStdString())) {
        command->Execute();
    }
}

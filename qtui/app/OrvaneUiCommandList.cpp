/*
 * Copies the command registry into item rows once, then filters, sorts and runs them from a
 * dialog. The rows hold each command's path rather than the command, so a double click looks the
 * path up in the registry again. Data runs from the registry to the model, through the sorting
 * proxy, to the view; the filter line acts on the proxy and leaves the model as it was filled.
 */
#include "qtui/app/OrvaneUiCommandList.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QList>
#include <QStandardItem>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "interaction/commands/HevKrUiCommand.h"

OrvaneUiCommandListModel::OrvaneUiCommandListModel(QObject* parent) : QStandardItemModel(parent) {}

void OrvaneUiCommandListModel::populate() {
    const HevKrUiCommandList& root = HevKrUiCommandList::GetInstance();
    for (const auto& [name, command] : root.GetEntries()) {
        if (command) addCommand(invisibleRootItem(), *command);
    }
}

// Recurses depth-first. With executableOnly set, childParent stays the given parent, so a list's
// commands land on the list's own level; otherwise they go below the row just made. The list test
// stands apart from the executable test, so a list that gets no row is still searched.
void OrvaneUiCommandListModel::addCommand(QStandardItem* parent, const HevKrUiCommand& command) {
    QStandardItem* childParent = parent;
    if (!executableOnly) {
        childParent = appendCommandItem(parent, command);
    } else if (command.IsExecutable()) {
        appendCommandItem(parent, command);
    }
    if (const auto* list = dynamic_cast<const HevKrUiCommandList*>(&command)) {
        for (const auto& [name, child] : list->GetEntries()) {
            if (child) addCommand(childParent, *child);
        }
    }
}

QStandardItem* OrvaneUiCommandListModel::appendCommandItem(QStandardItem* parent, const HevKrUiCommand& command) {
    const QString path = QString::fromStdString(command.GetPath());
    auto* item = new QStandardItem(QString::fromUtf8(command.GetCaption().c_str()));
    item->setData(path, Qt::UserRole);
    item->setFlags(Qt::ItemIsEnabled);
    // Both items carry the path, so either cell answers Qt::UserRole. The first is returned
    // because child rows hang below column 0.
    if (withPathColumn) {
        auto* pathItem = new QStandardItem(path);
        pathItem->setData(path, Qt::UserRole);
        pathItem->setFlags(Qt::ItemIsEnabled);
        parent->insertRow(parent->rowCount(), QList<QStandardItem*>{item, pathItem});
    } else {
        parent->appendRow(item);
    }
    return item;
}

OrvaneUiCommandListWidget::OrvaneUiCommandListWidget(QWidget* parent) : QDialog(parent) {
    setWindowIcon(QIcon(QStringLiteral(":/icons/ui/search.svg")));
    setWindowTitle(tr("Orvane Command Search"));

    m_model = new OrvaneUiCommandListModel(this);
    // Read while rows are added, so setting it after populate() would leave rows for lists in the
    // model.
    m_model->executableOnly = true;
    m_model->populate();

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
    // The index belongs to the proxy, which passes the role on to the source row.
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

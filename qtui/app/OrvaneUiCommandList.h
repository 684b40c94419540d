// The registry of UI commands as a Qt item model, and the command search
// over it: a dialog with a filter line over an alphabetical list of every
// executable UI command; a double click closes it and runs the command.
//
// The model mirrors the registry as a tree, a row for each list with the
// rows of its commands below it; executable-only, it is one flat level of
// every executable command at any depth, in depth-first order (lists have
// no row, their commands do). A row shows the command's caption and keeps
// its path under Qt::UserRole; with the path column a second item shows the
// path. Rows are neither selectable nor editable.
#pragma once

#include <QDialog>
#include <QStandardItemModel>
#include <QString>

class HevKrUiCommand;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItem;
class QTreeView;

class OrvaneUiCommandListModel : public QStandardItemModel {
public:
    explicit OrvaneUiCommandListModel(QObject* parent = nullptr);

    // Set after construction, before populate.
    bool withPathColumn = false;
    bool executableOnly = false;

    // Appends the registry's commands as they are now (later changes of the
    // registry are not followed); it does not clear the model first.
    void populate();

private:
    void addCommand(QStandardItem* parent, const HevKrUiCommand& command);
    QStandardItem* appendCommandItem(QStandardItem* parent, const HevKrUiCommand& command);
};

class OrvaneUiCommandListWidget : public QDialog {
    Q_OBJECT
public:
    explicit OrvaneUiCommandListWidget(QWidget* parent = nullptr);

    QLineEdit* filterLine() const { return m_filter; }
    QTreeView* commandView() const { return m_view; }
    QSortFilterProxyModel* proxyModel() const { return m_proxy; }
    OrvaneUiCommandListModel* sourceModel() const { return m_model; }

private slots:
    void itemDoubleClickedSlot(const QModelIndex& index);
    void updateFilter(const QString& filterStr);

private:
    OrvaneUiCommandListModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QLineEdit* m_filter = nullptr;
    QTreeView* m_view = nullptr;
};

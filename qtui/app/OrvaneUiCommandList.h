// The command search: a dialog with a filter line over an alphabetical list
// of every executable UI command; a double click closes it and runs the
// command. Its source model lists the registry flat: one row per
// executable command (lists have no row, their commands do), the caption
// shown and the command's path kept under Qt::UserRole.
#pragma once

#include <QAbstractListModel>
#include <QDialog>
#include <QString>

#include <vector>

class HevKrUiCommandList;
class QLineEdit;
class QSortFilterProxyModel;
class QTreeView;

class OrvaneUiCommandListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit OrvaneUiCommandListModel(QObject* parent = nullptr);

    // The flat form lists every executable command of the subtree in one
    // column. It is the only form this model fills.
    void setFlat(bool flat) { m_flat = flat; }
    bool isFlat() const { return m_flat; }
    // Replaces the rows by the commands of the list, walked depth first in
    // name order.
    void fill(const HevKrUiCommandList& root);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        QString caption;
        QString path;
    };
    std::vector<Row> m_rows;
    bool m_flat = false;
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

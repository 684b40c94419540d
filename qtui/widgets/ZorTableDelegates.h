// Helpers of the dialogs' tables: several flat table models shown as one
// tree (one titled top-level row per table), the common base of the column
// delegates, a colour swatch column and a column of two-state icons. The
// delegates open no editor widgets; they act on a mouse-button release.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QMargins>
#include <QStringList>
#include <QStyledItemDelegate>

#include <vector>

class ZorModelTableCollections : public QAbstractItemModel {
public:
    explicit ZorModelTableCollections(QObject* parent = nullptr);
    ~ZorModelTableCollections() override;

    // The collection does not own the table.
    void addModel(QAbstractItemModel* table, const QString& title);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The position of the table, -1 for anything else.
    int tablePosition(const void* pointer) const;
    void forwardBlock(QAbstractItemModel* table);

    std::vector<QAbstractItemModel*> m_tables;
    QStringList m_titles;
};

class QtColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    ~QtColumnDelegate() override = default;

    // Draws the item's panel only (background and selection), not its text
    // or decoration.
    void paintItemPanel(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

class ColumnDelegateColor : public QtColumnDelegate {
    Q_OBJECT
public:
    explicit ColumnDelegateColor(QObject* parent = nullptr);

    // The cell's int as an RGB triple; the top byte is ignored.
    static QColor colourOf(const QVariant& value);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    // Asks the user for a colour (the standard dialog, modal); an invalid
    // colour when cancelled.
    virtual QColor pickColour(const QColor& initial);
};

class ColumnDelegateBoolIcon : public QtColumnDelegate {
    Q_OBJECT
public:
    ColumnDelegateBoolIcon(const QIcon& iconOn, const QIcon& iconOff, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    QIcon iconOn;
    QIcon iconOff;
    QMargins margins;
    bool editable = true;
    // A click writes the inverted value; cleared, it writes the same value
    // again, so a column of buttons reports clicks.
    bool toggle = true;
};

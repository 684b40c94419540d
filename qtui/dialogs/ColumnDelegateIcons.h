// Two icon columns of the manager lists. The int-icon column draws one of a
// few icons for an integer cell (visible, hidden, partly visible ...) and a
// click steps the value on to the next mapped one, wrapping round; a cell
// holding no integer (an empty cell, a list shorter than the table) counts
// as a value without an icon. The
// path-icon column draws, for a text cell, the icon whose resource path is
// prefix + text + suffix, rendered once per distinct text and row height.
// Neither opens an editor.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <map>

#include "qtui/widgets/ZorTableDelegates.h"

class ColumnDelegateIntIcon : public QtColumnDelegate {
    Q_OBJECT
public:
    using QtColumnDelegate::QtColumnDelegate;
    ~ColumnDelegateIntIcon() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A mouse-button release writes the next mapped value (the smallest one
    // after the largest, or for a value without an icon or a cell without a
    // value). Every event is taken, so no editor ever opens on the column.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Maps the value to the icon, replacing an icon mapped before.
    void setIcon(int value, QIcon icon);
    const std::map<int, QIcon>& icons() const { return m_icons; }
    // The value a click on a cell holding `value` writes; `value` itself
    // while nothing is mapped (the cell is then left alone).
    int nextValue(int value) const;

private:
    // The mapped entry of the cell's value; none for a value without an
    // icon or a cell that holds no integer.
    std::map<int, QIcon>::const_iterator mappedEntry(const QModelIndex& index) const;

    std::map<int, QIcon> m_icons;
};

// The visibility column of the manager tables (analyses, construction
// planes, display lists): 1 draws the "show" icon, 0 the "hide" icon, so a
// click flips the two and turns any other value into 0.
ColumnDelegateIntIcon* newShowHideColumnDelegate(QObject* parent);

class ColumnDelegatePathIcon : public QtColumnDelegate {
    Q_OBJECT
public:
    using QtColumnDelegate::QtColumnDelegate;
    ~ColumnDelegatePathIcon() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Takes every event and changes nothing: the column is not editable.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The pixmaps rendered so far, by cell text, and the row height they
    // were rendered for.
    const std::map<QString, QPixmap>& cachedPixmaps() const { return m_cache; }
    int cachedRowHeight() const { return m_rowHeight; }

    QString prefix;
    QString suffix;

private:
    mutable int m_rowHeight = 0;
    mutable std::map<QString, QPixmap> m_cache;
};

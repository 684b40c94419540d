// The visibility column of the manager tables: an int (or bool) cell drawn as
// the icon mapped to its value, and a click that steps the value to the next
// mapped one (from the largest, or an unmapped value, to the smallest). With
// 0 and 1 mapped a click flips the cell; a value outside shows no icon and a
// click writes 0. Never opens an editor.
#pragma once

#include <QIcon>

#include <map>

#include "qtui/widgets/ZorTableDelegates.h"

class CmdDlgManagerVisibleDelegate : public QtColumnDelegate {
    Q_OBJECT
public:
    explicit CmdDlgManagerVisibleDelegate(QObject* parent = nullptr) : QtColumnDelegate(parent) {}

    // Replaces an icon already mapped to the value.
    void setIcon(int value, const QIcon& icon) { m_icons[value] = icon; }
    const std::map<int, QIcon>& icons() const { return m_icons; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    std::map<int, QIcon> m_icons;
};

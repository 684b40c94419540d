/*
 * Draws a cell as an icon and steps its value on a click, both through one map from value to icon.
 * The value itself stays in the model, so the delegate keeps no state per cell.
 */
#include "qtui/dialogs/CmdDlgManagerVisibleDelegate.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QPainter>

void CmdDlgManagerVisibleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    paintItemPanel(painter, option, index);
    const QVariant value = index.data(Qt::DisplayRole);
    if (!value.isValid()) return;
    const auto found = m_icons.find(value.toInt());
    if (found == m_icons.end()) return;
    found->second.paint(painter, option.rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

bool CmdDlgManagerVisibleDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                               const QModelIndex& index)
{
    // Ignored events return true as well, which tells the view they are handled and keeps it from
    // opening an editor.
    if (!event || event->type() != QEvent::MouseButtonRelease || !model || m_icons.empty()) return true;
    const QVariant value = index.data(Qt::DisplayRole);
    int next = m_icons.begin()->first;
    if (value.isValid()) {
        const auto found = m_icons.find(value.toInt());
        // The map is sorted: with 0, 2 and 5 mapped, a 2 steps to 5, while a 5 or an unmapped 3
        // leaves the smallest, 0.
        if (found != m_icons.end() && std::next(found) != m_icons.end()) next = std::next(found)->first;
    }
    model->setData(index, QVariant(next), Qt::EditRole);
    return true;
}

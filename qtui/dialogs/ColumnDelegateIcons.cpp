#include "qtui/dialogs/ColumnDelegateIcons.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QImage>
#include <QPainter>

#include <utility>

ColumnDelegateIntIcon::~ColumnDelegateIntIcon() = default;

void ColumnDelegateIntIcon::setIcon(int value, QIcon icon) { m_icons[value] = std::move(icon); }

int ColumnDelegateIntIcon::nextValue(int value) const
{
    if (m_icons.empty()) return value;
    const auto it = m_icons.find(value);
    if (it != m_icons.end()) {
        const auto next = std::next(it);
        if (next != m_icons.end()) return next->first;
    }
    return m_icons.begin()->first;
}

void ColumnDelegateIntIcon::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    paintItemPanel(painter, option, index);
    const int value = index.data(Qt::DisplayRole).toInt();
    const auto it = m_icons.find(value);
    if (it == m_icons.end()) return;
    it->second.paint(painter, option.rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

bool ColumnDelegateIntIcon::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                        const QModelIndex& index)
{
    // Any button: the column has one action only.
    if (event && event->type() == QEvent::MouseButtonRelease && model && !m_icons.empty()) {
        const int value = index.data(Qt::DisplayRole).toInt();
        model->setData(index, QVariant(nextValue(value)), Qt::EditRole);
    }
    return true;
}

ColumnDelegatePathIcon::~ColumnDelegatePathIcon() = default;

void ColumnDelegatePathIcon::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    paintItemPanel(painter, option, index);
    const QString name = index.data(Qt::DisplayRole).toString();
    const QRect rect = option.rect;
    if (rect.height() != m_rowHeight) {
        m_cache.clear();
        m_rowHeight = rect.height();
    }
    auto it = m_cache.find(name);
    if (it == m_cache.end()) {
        QPixmap pixmap;
        if (!rect.isEmpty()) {
            QImage image(rect.size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            // An object that is no feature has no type name and no icon.
            if (!name.isEmpty()) {
                const QIcon icon(prefix + name + suffix);
                QPainter imagePainter(&image);
                icon.paint(&imagePainter, image.rect(), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
            }
            pixmap = QPixmap::fromImage(image);
        }
        it = m_cache.emplace(name, pixmap).first;
    }
    if (it->second.isNull()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Scaled when the column has become wider or narrower since.
    painter->drawPixmap(rect, it->second);
}

bool ColumnDelegatePathIcon::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                                         const QModelIndex&)
{
    return true;
}

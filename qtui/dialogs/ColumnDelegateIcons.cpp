/*
 * Paints icons in table cells and handles their events. The integer delegate keeps an ordered map
 * from value to icon, which decides both what is drawn and which value a click writes next. The
 * path delegate builds a resource path from the cell text and caches the rendered pixmap, so later
 * paints of the same text skip the icon loading.
 */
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
    // The map is sorted by key, so the step goes upwards whatever order the icons were set in.
    // With 0 and 1 mapped, 0 gives 1.
    if (it != m_icons.end()) {
        const auto next = std::next(it);
        if (next != m_icons.end()) return next->first;
    }
    // Reached both by the largest key and by a value that is not mapped: with 0 and 1 mapped, 1
    // and 7 both give 0.
    return m_icons.begin()->first;
}

std::map<int, QIcon>::const_iterator ColumnDelegateIntIcon::mappedEntry(const QModelIndex& index) const
{
    bool isInt = false;
    const int value = index.data(Qt::DisplayRole).toInt(&isInt);
    // The flag matters because a failed conversion also returns 0, and an empty cell would
    // otherwise be taken for a mapped 0.
    return isInt ? m_icons.find(value) : m_icons.end();
}

void ColumnDelegateIntIcon::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    // Drawn before the lookup, so a cell without an icon still gets its panel.
    paintItemPanel(painter, option, index);
    const auto it = mappedEntry(index);
    if (it == m_icons.end()) return;
    it->second.paint(painter, option.rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

bool ColumnDelegateIntIcon::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                        const QModelIndex& index)
{
    // Any button: the column has one action only.
    if (event && event->type() == QEvent::MouseButtonRelease && model && !m_icons.empty()) {
        // Looks the value up again at release time, so the step starts from what the model holds
        // now.
        const auto it = mappedEntry(index);
        const int next = it == m_icons.end() ? m_icons.begin()->first : nextValue(it->first);
        model->setData(index, QVariant(next), Qt::EditRole);
    }
    return true;
}

ColumnDelegateIntIcon* newShowHideColumnDelegate(QObject* parent)
{
    auto* delegate = new ColumnDelegateIntIcon(parent);
    delegate->setIcon(1, QIcon(QStringLiteral(":/icons/general/show.svg")));
    delegate->setIcon(0, QIcon(QStringLiteral(":/icons/general/hide.svg")));
    return delegate;
}

ColumnDelegatePathIcon::~ColumnDelegatePathIcon() = default;

void ColumnDelegatePathIcon::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    paintItemPanel(painter, option, index);
    const QString name = index.data(Qt::DisplayRole).toString();
    const QRect rect = option.rect;
    // The cache key is the text alone, so pixmaps of another row height have to be dropped before
    // the lookup.
    if (rect.height() != m_rowHeight) {
        m_cache.clear();
        m_rowHeight = rect.height();
    }
    auto it = m_cache.find(name);
    if (it == m_cache.end()) {
        QPixmap pixmap;
        if (!rect.isEmpty()) {
            QImage image(rect.size(), QImage::Format_ARGB32);
            // A new QImage has undefined pixels; without the fill, stray content would show around
            // the icon or in place of a missing one.
            image.fill(Qt::transparent);
            // An object that is no feature has no type name and no icon.
            if (!name.isEmpty()) {
                // Prefix and suffix are not part of the cache key, so they have to be set before
                // the first paint.
                const QIcon icon(prefix + name + suffix);
                // This painter ends with the block, so it has finished with the image before the
                // pixmap is made from it.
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

/*
 * Turns a mouse press on a menu entry, followed by enough movement, into a drag of that entry's
 * text. The press handler stores the position and the active entry, the move handler checks both
 * before it calls startDrag, and a release, showing the menu and a finished drag forget them. The
 * mouse handlers let QMenu go first, so activeAction already reflects the event.
 */
#include "qtui/widgets/ZorMenuDragable.h"

#include <QAction>
#include <QDrag>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QShowEvent>
#include <QSize>
#include <QVariant>

#include <cmath>

#include "qtui/widgets/ZorCommandDropFrame.h"

namespace ZorUiQt {

ZorMenuDragable::ZorMenuDragable(const QString& title, QWidget* parent) : QMenu(title, parent) {}

void ZorMenuDragable::clearPress()
{
    m_pressPosition = QPoint(0, 0);
    m_pressedAction = nullptr;
}

void ZorMenuDragable::mousePressEvent(QMouseEvent* e)
{
    QMenu::mousePressEvent(e);
    m_pressPosition = e->pos();
    m_pressedAction = activeAction();
}

void ZorMenuDragable::mouseReleaseEvent(QMouseEvent* e)
{
    QMenu::mouseReleaseEvent(e);
    clearPress();
}

void ZorMenuDragable::showEvent(QShowEvent* e)
{
    QMenu::showEvent(e);
    clearPress();
}

void ZorMenuDragable::mouseMoveEvent(QMouseEvent* e)
{
    QMenu::mouseMoveEvent(e);
    if (m_pressPosition == QPoint(0, 0) || m_pressedAction == nullptr) {
        return;
    }
    const QPoint d = e->pos() - m_pressPosition;
    // Exactly the limit is not enough: a move by (6, 8) is 10 pixels and starts nothing, while (7,
    // 8) is about 10.6 and goes on.
    if (std::hypot(double(d.x()), double(d.y())) <= kDragDistance) {
        return;
    }
    QAction* action = activeAction();
    if (action != m_pressedAction) {
        return;
    }
    const QVariant enabled = action->property("DragEnabled");
    if (enabled.userType() == QMetaType::Bool && enabled.toBool()) {
        startDrag(action);
    }
}

void ZorMenuDragable::startDrag(QAction* action)
{
    if (!action) {
        return;
    }
    const QVariant text = action->property("DragMimeData");
    if (text.userType() != QMetaType::QString) {
        return;
    }
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(text.toString());
    drag->setMimeData(mime);
    const QSize size(kDragPixmapSize, kDragPixmapSize);
    drag->setPixmap(action->icon().isNull() ? textPixmap(action->text(), size)
                                            : action->icon().pixmap(size, QIcon::Normal, QIcon::Off));
    close();
    // exec blocks until the drop, and the release that ends the drag does not come through
    // mouseReleaseEvent, so the press is cleared afterwards.
    drag->exec(Qt::MoveAction);
    clearPress();
}

}  // namespace ZorUiQt

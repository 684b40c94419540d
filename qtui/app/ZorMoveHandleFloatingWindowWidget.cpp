/*
 * Connects a drag grip to the floating window it moves: the context menu is filled by the owner,
 * and the end of a drag picks the owner's position mode. Without an owner the base class handles
 * the menu and a finished drag changes nothing.
 */
#include "qtui/app/ZorMoveHandleFloatingWindowWidget.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "qtui/app/OrvaneFloatingWindow.h"

namespace ZorUiQt {

ZorMoveHandleFloatingWindowWidget::ZorMoveHandleFloatingWindowWidget(const QString& title,
                                                                     OrvaneFloatingWindow* owner)
    : ZorMoveHandleWidget(title, owner), m_owner(owner)
{
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

ZorMoveHandleFloatingWindowWidget::ZorMoveHandleFloatingWindowWidget(OrvaneFloatingWindow* owner)
    : ZorMoveHandleFloatingWindowWidget(QString(), owner)
{
}

void ZorMoveHandleFloatingWindowWidget::contextMenuEvent(QContextMenuEvent* e)
{
    if (!m_owner) {
        ZorMoveHandleWidget::contextMenuEvent(e);
        return;
    }
    QMenu menu(this);
    m_owner->addPositionMenu(&menu);
    // Blocks until the menu closes, so the menu can live on the stack.
    menu.exec(e->globalPos());
}

void ZorMoveHandleFloatingWindowWidget::moveFinished()
{
    if (!m_owner) {
        return;
    }
    // The mode is decided only here, once the drag has ended, from where the window then lies.
    m_owner->setModeAndStore(m_owner->isInsideParent() ? OrvaneFloatingWindow::Relative
                                                       : OrvaneFloatingWindow::Absolute);
}

}  // namespace ZorUiQt

/*
 * Lets a strip stand in for a window's title bar. A left press while unlocked sets m_dragging,
 * later moves shift window() by the pointer's travel since the previous event, and the left
 * release ends the drag. The lock is read only at the press, so locking does not stop a drag under
 * way. The lock icon and the close button's visibility follow from two flags, and a change of
 * either has to go through updateButtons to show.
 */
#include "qtui/widgets/ZorMoveHandleWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace ZorUiQt {

namespace {

const char* const kMoveHandleButtonStyle = "border:0px; background-color:transparent; margin:0px; padding:0px;";

}  // namespace

ZorMoveHandleWidget::ZorMoveHandleWidget(QWidget* parent) : ZorMoveHandleWidget(QString(), parent) {}

ZorMoveHandleWidget::ZorMoveHandleWidget(const QString& title, QWidget* parent)
    : QFrame(parent),
      m_lockIcon(QStringLiteral(":/icons/ui/window_lock.svg")),
      m_unlockIcon(QStringLiteral(":/icons/ui/window_unlock.svg"))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    column->addLayout(row);
    column->addStretch();

    if (!title.isEmpty()) {
        m_titleLabel = new QLabel(title, this);
        m_titleLabel->setAttribute(Qt::WA_TranslucentBackground);
        row->addWidget(m_titleLabel);
    } else {
        // With a title the label takes the spare width; without one this stretch does, and the
        // buttons stay at the far end.
        row->addStretch();
    }

    m_closeButton = new QToolButton(this);
    QIcon cross;
    cross.addFile(QStringLiteral(":/icons/dialogs/cross_white.svg"), QSize(), QIcon::Normal, QIcon::Off);
    cross.addFile(QStringLiteral(":/icons/dialogs/cross_gray.svg"), QSize(), QIcon::Disabled, QIcon::Off);
    m_closeButton->setIcon(cross);
    m_closeButton->setStyleSheet(QString::fromLatin1(kMoveHandleButtonStyle));
    m_closeButton->setFixedSize(m_buttonSize);
    m_closeButton->setIconSize(m_buttonSize);
    connect(m_closeButton, &QToolButton::clicked, this, &ZorMoveHandleWidget::closeClicked);

    m_lockButton = new QToolButton(this);
    m_lockButton->setStyleSheet(QString::fromLatin1(kMoveHandleButtonStyle));
    m_lockButton->setFixedSize(m_buttonSize);
    m_lockButton->setIconSize(m_buttonSize);
    connect(m_lockButton, &QToolButton::clicked, this, &ZorMoveHandleWidget::toggleLocked);

    row->addWidget(m_lockButton);
    row->addWidget(m_closeButton);
    // Applies the initial flags: the handle starts locked, with its close button hidden.
    updateButtons();
}

void ZorMoveHandleWidget::updateButtons()
{
    m_lockButton->setIcon(m_locked ? m_lockIcon : m_unlockIcon);
    m_closeButton->setVisible(m_closeButtonShown);
}

void ZorMoveHandleWidget::setLocked(bool locked)
{
    // Setting the same state again emits nothing, which also ends the loop when two handles are
    // connected to each other's setLocked.
    if (locked == m_locked) {
        return;
    }
    m_locked = locked;
    updateButtons();
    emit lockedChanged(m_locked);
    emit unlockedChanged(!m_locked);
}

void ZorMoveHandleWidget::toggleLocked()
{
    setLocked(!m_locked);
}

void ZorMoveHandleWidget::showCloseButton(bool show)
{
    m_closeButtonShown = show;
    updateButtons();
}

void ZorMoveHandleWidget::showCloseButton()
{
    showCloseButton(true);
}

void ZorMoveHandleWidget::moveStarted() {}

void ZorMoveHandleWidget::moveFinished() {}

void ZorMoveHandleWidget::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    // Global coordinates, because the strip travels with the window and a position relative to it
    // would hardly change during a drag.
    m_lastPosition = e->globalPos();
    if (m_locked) {
        return;
    }
    m_dragging = true;
    moveStarted();
}

void ZorMoveHandleWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    QWidget* top = window();
    // With the window at (100, 50), a pointer going from (300, 60) to (305, 58) moves it to (105,
    // 48).
    top->move(top->pos() + (e->globalPos() - m_lastPosition));
    m_lastPosition = e->globalPos();
}

void ZorMoveHandleWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    if (m_dragging) {
        // Cleared first, so isDragging is already false inside moveFinished, just as it is already
        // true inside moveStarted.
        m_dragging = false;
        moveFinished();
    }
}

}  // namespace ZorUiQt

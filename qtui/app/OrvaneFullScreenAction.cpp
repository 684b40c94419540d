/*
 * Ties the check state to the window state in both directions: a toggle changes the window, and
 * updateWindowState sets the check from the window. QAction emits toggled only when the check
 * changes, so the two do not call each other without end.
 */
#include "qtui/app/OrvaneFullScreenAction.h"

#include <QIcon>
#include <QWidget>

OrvaneFullScreenAction::OrvaneFullScreenAction(QWidget* window) : QAction(window), m_window(window) {
    setText(tr("Fullscreen"));
    setIcon(QIcon());
    setCheckable(true);
    connect(this, &QAction::toggled, this, &OrvaneFullScreenAction::fullscreenToggle);
}

OrvaneFullScreenAction::~OrvaneFullScreenAction() = default;

void OrvaneFullScreenAction::updateWindowState() {
    if (m_window.isNull()) return;
    // A change of the check state runs the toggle as a user's would.
    setChecked(m_window->window()->isFullScreen());
}

void OrvaneFullScreenAction::fullscreenToggle(bool on) {
    if (m_window.isNull()) return;
    QWidget* window = m_window->window();
    if (on) {
        // Read before showFullScreen, which clears the maximised state; unchecking later chooses
        // by this value.
        m_wasMaximized = window->isMaximized() ? 1 : 0;
        window->showFullScreen();
        return;
    }
    if (m_wasMaximized == 1) {
        window->showMaximized();
    } else {
        window->showNormal();
    }
}

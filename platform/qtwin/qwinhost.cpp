/*
 * Moves the widget registered for a handle into this one and keeps it at this widget's rectangle
 * less the margins. Taking a window records its former parent, flags, geometry and visibility, and
 * releasing puts them back. A resize or a change of margins places the held window again.
 */
#include "platform/qtwin/qwinhost.h"

#include "platform/qtwin/qwinwidget.h"

QWinHost::QWinHost(QWidget* parent, Qt::WindowFlags f) : QWidget(parent, f) {}

QWinHost::~QWinHost()
{
    releaseWindow();
}

bool QWinHost::setWindow(HWND window)
{
    QWidget* widget = zh::QtWindowOf(window);
    if (!widget) return false;
    // Holding itself or an ancestor would make a parent cycle.
    for (QWidget* w = this; w; w = w->parentWidget()) {
        if (w == widget) return false;
    }
    if (m_held == widget) return true;
    releaseWindow();

    // Recorded after the release above, which still needs the previous window's values, and before
    // setParent, which changes parent and flags and hides the widget.
    m_formerParent = widget->parentWidget();
    m_formerFlags = widget->windowFlags();
    m_formerGeometry = widget->geometry();
    m_formerVisible = widget->isVisible();

    m_hwnd = window;
    m_held = widget;
    widget->setParent(this, Qt::Widget);
    placeWindow();
    widget->show();
    return true;
}

HWND QWinHost::forgetWindow()
{
    const HWND hwnd = m_hwnd;
    m_hwnd = nullptr;
    m_held = nullptr;
    m_formerParent = nullptr;
    return hwnd;
}

HWND QWinHost::releaseWindow()
{
    const HWND hwnd = m_hwnd;
    m_hwnd = nullptr;
    QWidget* widget = m_held;
    m_held = nullptr;
    // The guarded pointer is null once the held widget has been deleted; then only the handle is
    // left to answer.
    if (!widget) return hwnd;
    widget->hide();
    widget->setParent(m_formerParent, m_formerFlags);
    widget->setGeometry(m_formerGeometry);
    if (m_formerVisible) widget->show();
    m_formerParent = nullptr;
    return hwnd;
}

void QWinHost::setMargins(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    placeWindow();
}

void QWinHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeWindow();
}

void QWinHost::placeWindow()
{
    if (!m_held) return;
    m_held->setGeometry(rect().adjusted(m_left, m_top, -m_right, -m_bottom));
}

#include "platform/qtwin/qwinwidget.h"

#include "platform/host/ui/zh_window.h"

namespace zh {

void RegisterQtWindow(HWND hwnd, QWidget* widget)
{
    if (!hwnd) return;
    zh::RegisterWindow(hwnd, widget);
    if (!widget) return;
    QObject::connect(widget, &QObject::destroyed, [hwnd, widget]() {
        // Only the mapping this widget made: the handle may have been given
        // to another widget since.
        if (zh::WindowWidget(hwnd) == widget) zh::UnregisterWindow(hwnd);
    });
}

QWidget* QtWindowOf(HWND hwnd)
{
    return static_cast<QWidget*>(zh::WindowWidget(hwnd));
}

}  // namespace zh

QWinWidget::QWinWidget(HWND hParentWnd, Qt::WindowFlags f)
    : QWidget(zh::QtWindowOf(hParentWnd), f), m_hParent(hParentWnd)
{
}

QWinWidget::~QWinWidget() = default;

void QWinWidget::showCentered()
{
    if (QWidget* host = parentWidget()) {
        const QRect area = host->rect();
        move(area.center() - rect().center());
    }
    show();
}

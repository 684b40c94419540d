#include "zorhost/WindowBackend.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QPointer>
#include <QWindow>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "platform/host/ui/zh_window.h"
#include "platform/qtwin/qwinhost.h"
#include "platform/qtwin/qwinwidget.h"

namespace zorhost {

namespace {

void BackendActivateNow(QWidget* window, QWidget* focus)
{
    window->raise();
    window->activateWindow();
    if (focus) focus->setFocus(Qt::OtherFocusReason);
}

// Watches a window the backend has just shown until the window system has
// shown it (its first expose): X refuses the input focus for a window that
// is not mapped yet (BadMatch) and the activation would be lost, so an
// activation asked for before then waits for it.
class BackendShownWatch : public QObject {
public:
    explicit BackendShownWatch(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("zh_shownWatch"));
        window->windowHandle()->installEventFilter(this);
    }

    static BackendShownWatch* Of(QWidget* window)
    {
        return window->findChild<BackendShownWatch*>(QStringLiteral("zh_shownWatch"), Qt::FindDirectChildrenOnly);
    }

    void ActivateWhenShown(QWidget* focus)
    {
        m_activate = true;
        m_focus = focus;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* handle = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && handle && handle->isExposed()) {
            handle->removeEventFilter(this);
            setObjectName(QString());
            if (m_activate && m_window && m_window->isVisible()) BackendActivateNow(m_window, m_focus);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    bool m_activate = false;
};

// Whether the widget is a window that shows.
bool BackendShownWindow(const QWidget* w)
{
    return w->isWindow() && w->isVisible();
}

// After an operation that may have shown the window: one that was not a
// shown window before and is one now waits for the window system.
void BackendWatchIfNewlyShown(QWidget* w, bool shownBefore)
{
    if (shownBefore || !BackendShownWindow(w) || !w->windowHandle() || BackendShownWatch::Of(w)) return;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    new BackendShownWatch(w);
}

// Watches the window once the operation it guards has run.
class BackendShowGuard {
public:
    explicit BackendShowGuard(QWidget* w) : m_widget(w), m_shownBefore(BackendShownWindow(w)) {}
    ~BackendShowGuard()
    {
        if (m_widget) BackendWatchIfNewlyShown(m_widget, m_shownBefore);
    }
    BackendShowGuard(const BackendShowGuard&) = delete;
    BackendShowGuard& operator=(const BackendShowGuard&) = delete;

private:
    QPointer<QWidget> m_widget;
    bool m_shownBefore;
};

constexpr DWORD kBackendStyleBits = WS_CHILD | WS_CAPTION | WS_THICKFRAME;

QWidget* BackendWidgetOf(HWND hWnd)
{
    return hWnd ? static_cast<QWidget*>(zh::WindowWidget(hWnd)) : nullptr;
}

// The QWinHost that holds the handle's widget now, or null.
QWinHost* BackendHolderOf(QWidget* widget, HWND hWnd)
{
    auto* host = widget ? qobject_cast<QWinHost*>(widget->parentWidget()) : nullptr;
    return host && host->window() == hWnd ? host : nullptr;
}

DWORD BackendStyleBitsOf(const QWidget* widget)
{
    if (!widget->isWindow()) return WS_CHILD;
    const Qt::WindowFlags f = widget->windowFlags();
    if (f & Qt::FramelessWindowHint) return 0;
    return WS_CAPTION | ((f & Qt::MSWindowsFixedSizeDialogHint) ? 0 : WS_THICKFRAME);
}

RECT BackendRect(const QRect& r)
{
    return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// The frame's widths on each side (0 without a frame, as offscreen). A
// widget just given back by a QWinHost still answers, for a while, the
// offsets it had inside the window that held it (Qt and the X server learn
// the new frame only once the window is mapped again): a frame reaching
// into the window is no frame, and counts as none.
QMargins BackendFrameMargins(const QWidget* widget)
{
    const QRect g = widget->geometry();
    const QRect f = widget->frameGeometry();
    const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0) return QMargins();
    return m;
}

}  // namespace

WindowBackend::WindowBackend() { zh::SetWinBackend(this); }

WindowBackend::~WindowBackend()
{
    if (zh::CurrentWinBackend() == this) zh::SetWinBackend(nullptr);
}

bool WindowBackend::Show(HWND hWnd, int nCmdShow)
{
    QWidget* w = BackendWidgetOf(hWnd);
    if (!w) return false;
    const BackendShowGuard watch(w);
    if (nCmdShow == SW_HIDE) {
        w->hide();
        return true;
    }
    if (!w->isWindow()) {
        // A child has no show state of its own.
        switch (nCmdShow) {
        case SW_SHOWNORMAL: case SW_SHOWNOACTIVATE: case SW_SHOWDEFAULT: case SW_SHOWMINIMIZED: case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE: case SW_FORCEMINIMIZE: case SW_SHOWMAXIMIZED: case SW_SHOW: case SW_SHOWNA:
        case SW_RESTORE:
            w->show();
            break;
        default:
            break;
        }
        return true;
    }
    switch (nCmdShow) {
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWDEFAULT:
        w->showNormal();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        w->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        w->showMaximized();
        break;
    case SW_SHOW:
    case SW_SHOWNA:
        w->show();
        break;
    case SW_RESTORE:
        if (w->windowState() & Qt::WindowMinimized) {
            // Qt keeps the maximised bit under the minimised one.
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            w->show();
        } else {
            w->showNormal();
        }
        break;
    default:
        break;
    }
    return true;
}

void WindowBackend::SetFlags(QWidget* w, HWND hWnd, DWORD style)
{
    const DWORD bits = style & kBackendStyleBits;
    const Qt::WindowFlags now = w->windowFlags();
    auto original = m_original.find(hWnd);
    if (original == m_original.end()) {
        original = m_original.emplace(hWnd, Original{BackendStyleBitsOf(w), static_cast<int>(now)}).first;
    }
    Qt::WindowFlags next;
    if (bits == original->second.styleBits) {
        next = Qt::WindowFlags(original->second.flags);
    } else {
        next = now;
        const Qt::WindowFlags type = now & Qt::WindowType_Mask;
        if (bits & WS_CHILD) {
            next = (next & ~Qt::WindowType_Mask) | Qt::Widget;
        } else if (type == Qt::Widget) {
            next = (next & ~Qt::WindowType_Mask) | Qt::Window;
        }
        next.setFlag(Qt::FramelessWindowHint, !(bits & WS_CAPTION));
        next.setFlag(Qt::MSWindowsFixedSizeDialogHint, !(bits & WS_THICKFRAME));
    }
    if (next == now) return;
    // New flags hide a widget; the style word does not change visibility.
    const bool visible = !w->isHidden();
    w->setWindowFlags(next);
    if (visible) w->show();
}

void WindowBackend::ApplyPendingStyle(QWidget* w, HWND hWnd)
{
    const auto pending = m_pending.find(hWnd);
    if (pending == m_pending.end() || BackendHolderOf(w, hWnd)) return;
    const DWORD style = pending->second;
    m_pending.erase(pending);
    SetFlags(w, hWnd, style);
}

bool WindowBackend::ApplyStyle(HWND hWnd, DWORD style)
{
    QWidget* w = BackendWidgetOf(hWnd);
    if (!w) return false;
    if (BackendHolderOf(w, hWnd)) {
        m_pending[hWnd] = style;
        return true;
    }
    m_pending.erase(hWnd);
    SetFlags(w, hWnd, style);
    return true;
}

bool WindowBackend::ApplyParent(HWND hWnd, HWND newParent)
{
    QWidget* w = BackendWidgetOf(hWnd);
    if (!w) return false;
    const BackendShowGuard watch(w);
    QWidget* parent = BackendWidgetOf(newParent);
    // A parent handle without a widget: only the kept state knows it.
    if (newParent && !parent) return true;
    for (QWidget* p = parent; p; p = p->parentWidget()) {
        if (p == w) return true;  // the widget inside itself
    }
    const bool visible = !w->isHidden();
    if (QWinHost* holder = BackendHolderOf(w, hWnd)) {
        if (holder == parent) return true;
        holder->releaseWindow();
    }
    if (auto* host = qobject_cast<QWinHost*>(parent)) {
        if (host->setWindow(hWnd)) {
            ApplyPendingStyle(w, hWnd);
            return true;
        }
    }
    if (w->parentWidget() != parent) {
        // The window type stays: without WS_CHILD the widget stays a window
        // (owned by the parent), as on Windows.
        w->setParent(parent, w->windowFlags());
    }
    ApplyPendingStyle(w, hWnd);
    w->setVisible(visible);
    return true;
}

bool WindowBackend::ApplyPlacement(HWND hWnd, const WINDOWPLACEMENT& placement)
{
    QWidget* w = BackendWidgetOf(hWnd);
    if (!w) return false;
    const BackendShowGuard watch(w);
    ApplyPendingStyle(w, hWnd);
    const RECT& r = placement.rcNormalPosition;
    QRect normal(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
    if (!w->isWindow()) {
        w->setGeometry(normal);
        if (placement.showCmd == SW_HIDE) w->hide();
        else w->show();
        return true;
    }
    normal = normal.marginsRemoved(BackendFrameMargins(w));
    const Qt::WindowStates plain = w->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen);
    switch (placement.showCmd) {
    case SW_HIDE:
        w->hide();
        w->setWindowState(plain);
        w->setGeometry(normal);
        break;
    case SW_SHOWMAXIMIZED:
        w->setWindowState(plain);
        w->setGeometry(normal);
        w->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        w->setWindowState(plain);
        w->setGeometry(normal);
        if (placement.flags & WPF_RESTORETOMAXIMIZED) {
            w->setWindowState(plain | Qt::WindowMaximized | Qt::WindowMinimized);
            w->show();
        } else {
            w->showMinimized();
        }
        break;
    case SW_SHOW:
    case SW_SHOWNA:
        if (!(w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) w->setGeometry(normal);
        w->show();
        break;
    default:
        w->setWindowState(plain);
        w->setGeometry(normal);
        w->showNormal();
        break;
    }
    return true;
}

bool WindowBackend::Activate(HWND hWnd, bool focus)
{
    QWidget* w = BackendWidgetOf(hWnd);
    if (!w) return false;
    QWidget* window = w->window();
    if (BackendShownWatch* watch = BackendShownWatch::Of(window)) {
        window->raise();
        watch->ActivateWhenShown(focus ? w : nullptr);
        return true;
    }
    BackendActivateNow(window, focus ? w : nullptr);
    return true;
}

bool WindowBackend::Read(HWND hWnd, zh::WindowState& state, bool withStyle)
{
    QWidget* w = BackendWidgetOf(hWnd);
    if (!w) return false;
    state.visible = w->isVisible();
    if (withStyle) state.style = (state.style & ~kBackendStyleBits) | BackendStyleBitsOf(w);
    if (!w->isWindow()) {
        state.showCmd = SW_SHOWNORMAL;
        state.normal = BackendRect(w->geometry());
        state.rect = BackendRect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
        return true;
    }
    const Qt::WindowStates s = w->windowState();
    state.showCmd = (s & Qt::WindowMinimized) ? SW_SHOWMINIMIZED
                    : (s & Qt::WindowMaximized) ? SW_SHOWMAXIMIZED
                                                 : SW_SHOWNORMAL;
    if ((s & Qt::WindowMinimized) && (s & Qt::WindowMaximized)) state.flags |= WPF_RESTORETOMAXIMIZED;
    else state.flags &= ~static_cast<UINT>(WPF_RESTORETOMAXIMIZED);
    const QMargins frame = BackendFrameMargins(w);
    const QRect normal = w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
    state.normal = BackendRect(normal.marginsAdded(frame));
    state.rect = BackendRect(w->frameGeometry());
    return true;
}

bool WindowBackend::Foreground(HWND& hWnd)
{
    QWidget* active = QApplication::activeWindow();
    hWnd = nullptr;
    if (!active) return true;
    hWnd = zh::WindowHandle(active);
    if (!hWnd) {
        // Any window of the program has a handle once it is asked for.
        hWnd = zh::NewWindowHandle();
        zh::RegisterQtWindow(hWnd, active);
    }
    return true;
}

bool WindowBackend::Focus(HWND& hWnd)
{
    hWnd = nullptr;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (HWND h = zh::WindowHandle(w)) {
            hWnd = h;
            break;
        }
    }
    return true;
}

}  // namespace zorhost

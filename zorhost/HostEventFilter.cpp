/*
 * Turns Qt key, mouse and wheel events into Windows messages, offers them to the plug-ins and
 * answers true for what must go no further. What the plug-ins leave may still become an Enter or
 * Escape for the view, a left click or a context menu, through the handlers set on the filter.
 * Idle calls run from a single-shot timer; one that falls due while a getter waits is kept as a
 * debt until WaitEnded. The pending flags and press points carry a click from its press to its
 * release, so both events have to pass through the same filter object.
 */
#include "zorhost/HostEventFilter.h"

#include "platform/host/document/rhinoSdkView.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <chrono>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/zh_input.h"
#include "platform/mfc/afxwin.h"
#include "platform/win/win_api.h"

namespace zorhost {

// The keypad is tried first because Qt gives its digits and signs the same key values as the main
// block: 5 becomes VK_NUMPAD0 + 5 with the keypad modifier and '5' without it. A keypad key not
// found there, such as Enter or an arrow, goes on to the common table.
int VirtualKeyOf(const QKeyEvent& event)
{
    const int k = event.key();
    if (event.modifiers() & Qt::KeypadModifier) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9) return VK_NUMPAD0 + (k - Qt::Key_0);
        switch (k) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Period: return VK_DECIMAL;
        case Qt::Key_Slash: return VK_DIVIDE;
        default: break;
        }
    }
    // Windows uses the ASCII codes of capital letters and digits as virtual keys, so Qt::Key_C
    // gives 'C' (0x43) whether or not Shift is held.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return VK_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Semicolon: return VK_OEM_1;
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Minus: return VK_OEM_MINUS;
    case Qt::Key_Period: return VK_OEM_PERIOD;
    case Qt::Key_Slash: return VK_OEM_2;
    case Qt::Key_QuoteLeft: return VK_OEM_3;
    case Qt::Key_BracketLeft: return VK_OEM_4;
    case Qt::Key_Backslash: return VK_OEM_5;
    case Qt::Key_BracketRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: return VK_OEM_7;
    case Qt::Key_Less:
    case Qt::Key_Greater: return VK_OEM_102;
    // With 0 the event filter neither writes the key table nor offers the key to the plug-ins.
    default: return 0;
    }
}

namespace {

// Whether the widget lies in a dialog, a window of its own or one docked
// in a panel of the main window beside the views.
bool InsideDialog(QObject* watched)
{
    for (QWidget* w = qobject_cast<QWidget*>(watched); w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<QDialog*>(w)) return true;
    }
    return false;
}

DWORD Now()
{
    using namespace std::chrono;
    // Counts from the steady clock's own epoch: good for comparing messages with each other, but
    // no time of day.
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Qt's buttons() is the state after the event. A left press with Control gives MK_LBUTTON |
// MK_CONTROL; its release gives MK_CONTROL alone, as the button is already up.
WPARAM MouseKeys(const QMouseEvent& e)
{
    WPARAM w = 0;
    if (e.buttons() & Qt::LeftButton) w |= MK_LBUTTON;
    if (e.buttons() & Qt::RightButton) w |= MK_RBUTTON;
    if (e.buttons() & Qt::MiddleButton) w |= MK_MBUTTON;
    if (e.modifiers() & Qt::ShiftModifier) w |= MK_SHIFT;
    if (e.modifiers() & Qt::ControlModifier) w |= MK_CONTROL;
    return w;
}

// Any type other than a press or a double click counts as a release, so the caller handles moves
// itself. A button without a case gives 0, which the caller leaves to Qt.
UINT MouseMessage(QEvent::Type type, Qt::MouseButton button)
{
    const bool dbl = type == QEvent::MouseButtonDblClick;
    const bool down = type == QEvent::MouseButtonPress;
    switch (button) {
    case Qt::LeftButton: return dbl ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Qt::RightButton: return dbl ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case Qt::MiddleButton: return dbl ? WM_MBUTTONDBLCLK : down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return 0;
    }
}

// Qt's isAncestorOf stops at window borders, so a dialog that has the area as its parent does not
// count as inside. False while no area is set or once it has been deleted.
bool IsInside(const QWidget* area, QObject* watched)
{
    auto* w = qobject_cast<QWidget*>(watched);
    return area && w && (w == area || area->isAncestorOf(w));
}

}  // namespace

HostEventFilter::HostEventFilter(QObject* parent) : QObject(parent)
{
    m_idle = new QTimer(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(0);
    connect(m_idle, &QTimer::timeout, this, [this] {
        // Starting the timer again here would make it fire over and over for as long as the getter
        // waits; the flag puts the call off until WaitEnded.
        if (zh::WaitingGetterCount() > 0) {
            m_idleOwed = true;
            return;
        }
        zh::App::RunIdle();
    });
}

void HostEventFilter::RequestIdle()
{
    // Requests made before the timer fires share one idle call.
    if (!m_idle->isActive()) m_idle->start();
}

void HostEventFilter::WaitEnded()
{
    if (!m_idleOwed) return;
    // Cleared before asking again: if another getter is still waiting when the timer fires, the
    // timer's handler sets the debt anew.
    m_idleOwed = false;
    RequestIdle();
}

bool HostEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Qt hands a key event to each widget up the parent chain; only its
    // first delivery, to a widget, is the person's key.
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int vk = VirtualKeyOf(*key);
        // The address alone would not do, since a later event can lie at the same place; time
        // stamp and type have to match too. m_lastKey is only compared, never followed, as its
        // event may be gone.
        if (event == m_lastKey && key->timestamp() == m_lastKeyStamp && m_lastKeyType == type) return false;
        m_lastKey = event;
        m_lastKeyStamp = key->timestamp();
        m_lastKeyType = type;
        // A function key typed into another window than zorhost's own (a
        // tool dialog, the help window) is that window's: the dialog's F1
        // opens its help page, not the host's F1.
        const bool functionKey = vk >= VK_F1 && vk <= VK_F12;
        // Returns before SetKeyDown, so such a function key leaves the key table alone as well.
        // Other keys typed in a dialog are still recorded and offered.
        if (functionKey && m_viewArea &&
            (static_cast<QWidget*>(watched)->window() != m_viewArea->window() || InsideDialog(watched)))
            return false;
        if (vk) {
            const bool down = type == QEvent::KeyPress;
            // A held key can arrive from Qt as repeated release and press pairs. The repeated
            // releases are not recorded, so the key stays down in the table until it is really let
            // go.
            if (!key->isAutoRepeat() || down) zh::SetKeyDown(vk, down);
            MSG msg{};
            msg.hwnd = RhinoApp().MainWnd();
            msg.message = down ? WM_KEYDOWN : WM_KEYUP;
            msg.wParam = static_cast<WPARAM>(vk);
            // Bit 30 is the Windows mark for a key that was already down before this message.
            msg.lParam = key->isAutoRepeat() ? (1 << 30) : 0;
            msg.time = Now();
            ++m_offered;
            // Asked for before the offer, so that a key the plug-ins take is followed by idle time
            // too.
            RequestIdle();
            const int answersBefore = m_answers ? m_answers() : 0;
            if (zh::PreTranslateMessageToApps(&msg)) {
                ++m_taken;
                return true;
            }
            // A plug-in can answer a prompt and still decline the message. If the counter went
            // from 4 to 5 during the offer, the key has done its work and is held back.
            if (down && m_answers && m_answers() != answersBefore) {
                ++m_taken;
                return true;
            }
            // Enter and Escape typed in a view, as on the command line: the
            // view has no use of its own for them.
            if (down && !key->isAutoRepeat() && (vk == VK_RETURN || vk == VK_ESCAPE) && m_viewKey &&
                IsInside(m_viewArea, watched) && m_viewKey(vk == VK_RETURN)) {
                // Not added to m_taken, which counts what the plug-ins took.
                return true;
            }
        }
        return false;
    }
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    // A click anywhere, in a plug-in's dialog too, is followed by an idle
    // call: what it asked for may wait there (a selection that could not
    // start while another one was ending).
    if (mouse && type != QEvent::MouseMove && watched->isWidgetType()) RequestIdle();
    if (mouse && IsInside(m_viewArea, watched)) {
        // What a held button does to a camera is one step of the view's
        // history; the gesture ends once the release has been handled.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) zh::BeginCameraGesture();
        // A destructor, because the code below has several returns: the gesture ends on each of
        // them, after the plug-ins and the click handlers have run.
        struct GestureEnd {
            bool ends;
            ~GestureEnd()
            {
                if (ends) zh::EndCameraGesture();
            }
        } gestureEnd{type == QEvent::MouseButtonRelease};
        auto* m = static_cast<QMouseEvent*>(event);
        MSG msg{};
        msg.hwnd = RhinoApp().MainWnd();
        msg.message = type == QEvent::MouseMove ? static_cast<UINT>(WM_MOUSEMOVE) : MouseMessage(type, m->button());
        if (!msg.message) return false;
        msg.wParam = MouseKeys(*m);
        // Relative to the widget under the pointer, x in the low half and y in the high half:
        // (300, 200) gives 200 * 65536 + 300. The screen position goes into msg.pt.
        msg.lParam = MAKELPARAM(m->pos().x(), m->pos().y());
        msg.time = Now();
        msg.pt = POINT{m->globalPos().x(), m->globalPos().y()};
        // The pointer is where the event says, or has moved on: the host's
        // cursor takes the place without pulling the pointer back.
        zh::NoteCursorPosFromPointer(m->globalPos().x(), m->globalPos().y());
        ++m_offered;
        if (zh::PreTranslateMessageToApps(&msg)) {
            ++m_taken;
            // A press seen earlier must not become a click once a plug-in has taken part of the
            // gesture.
            m_rightPending = false;
            m_leftPending = false;
            return true;
        }
        // A double click arrives as WM_LBUTTONDBLCLK and does not set the flag, so the release
        // after it makes no second click.
        if (msg.message == WM_LBUTTONDOWN) {
            m_leftPending = true;
            m_leftDown = m->globalPos();
        } else if (msg.message == WM_LBUTTONUP && m_leftPending) {
            m_leftPending = false;
            // The distance is the sum of both axes: a move by (2, 1) is 3 and still a click, (2,
            // 2) is 4 and is not. The flag is cleared first, so input arriving while the handler
            // runs finds no old press.
            if ((m->globalPos() - m_leftDown).manhattanLength() <= 3 && m_leftClick) {
                m_leftClick(qobject_cast<QWidget*>(watched), m->pos());
            }
        }
        if (msg.message == WM_RBUTTONDOWN) {
            // Modifiers count at the press only; a press with one also drops an earlier pending
            // click.
            m_rightPending = m->modifiers() == Qt::NoModifier;
            m_rightDown = m->globalPos();
        } else if (msg.message == WM_RBUTTONUP && m_rightPending) {
            m_rightPending = false;
            if ((m->globalPos() - m_rightDown).manhattanLength() <= 3 && m_contextMenu) m_contextMenu(m->globalPos());
        }
        // The event still reaches the view, even when a click or menu handler has just run.
        return false;
    }
    if (type == QEvent::Wheel && IsInside(m_viewArea, watched)) {
        auto* w = static_cast<QWheelEvent*>(event);
        MSG msg{};
        msg.hwnd = RhinoApp().MainWnd();
        msg.message = WM_MOUSEWHEEL;
        // The turn goes into the high half as a signed short, so turning back stays negative: one
        // usual notch is 120 or -120. The low half, the place for held keys, stays 0.
        msg.wParam = MAKEWPARAM(0, static_cast<short>(w->angleDelta().y()));
        // Screen coordinates, as WM_MOUSEWHEEL has them, unlike the button and move messages
        // above.
        msg.lParam = MAKELPARAM(w->globalPosition().x(), w->globalPosition().y());
        msg.time = Now();
        ++m_offered;
        RequestIdle();
        if (zh::PreTranslateMessageToApps(&msg)) {
            ++m_taken;
            return true;
        }
    }
    return false;
}

}  // namespace zorhost

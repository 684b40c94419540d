// zorhost's input filter over the whole application: each key message first
// writes the key table (zh::SetKeyDown), then every key message and every
// mouse message over the view area is offered to the plug-ins' application
// objects (CWinApp::PreTranslateMessage) before Qt delivers it; a message
// they handle goes no further. Input also arms the idle timer: the host's
// idle time (zh::App::RunIdle) runs from a zero timer once the input is
// handled.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

#include "platform/win/win_types.h"

class QKeyEvent;
class QTimer;
class QWidget;

namespace zorhost {

// The Windows virtual-key code of a Qt key (0 when it has none).
int VirtualKeyOf(const QKeyEvent& event);

class HostEventFilter : public QObject {
    Q_OBJECT
public:
    explicit HostEventFilter(QObject* parent = nullptr);

    // Mouse messages count only over this widget and its children.
    void SetViewArea(QWidget* area) { m_viewArea = area; }
    // Called for a right click over the views (press and release within 3
    // pixels, no modifier key) that the plug-ins left: the context menu.
    void SetContextMenuHandler(std::function<void(const QPoint&)> f) { m_contextMenu = std::move(f); }
    // Called for a left click over a view (press and release within 3
    // pixels) that the plug-ins left, with the widget it was in and the
    // release point in that widget.
    void SetLeftClickHandler(std::function<void(QWidget*, const QPoint&)> f) { m_leftClick = std::move(f); }
    // Called for Enter (true) or Escape (false) pressed in a view when the
    // plug-ins did not take the key; answers whether it was taken, and a
    // key taken goes no further.
    void SetViewKeyHandler(std::function<bool(bool enter)> f) { m_viewKey = std::move(f); }
    // The number of answers the waiting prompts have had so far: a key
    // whose offer to the plug-ins answered the prompt waiting (a key pick
    // ending its selection on Enter) goes no further, so that it answers no
    // second prompt.
    void SetAnswerCounter(std::function<int()> f) { m_answers = std::move(f); }
    // Schedules one idle call. One that comes while a getter waits is
    // refused by the host and is owed: it is asked for again once a wait
    // ends (WaitEnded), so what waited for it (a pick a click asked for while
    // another was ending) still starts.
    void RequestIdle();
    void WaitEnded();
    QTimer* IdleTimer() const { return m_idle; }
    // Messages offered, and those the plug-ins took.
    int Offered() const { return m_offered; }
    int Taken() const { return m_taken; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_idleOwed = false;
    QPointer<QWidget> m_viewArea;
    QTimer* m_idle;
    std::function<void(const QPoint&)> m_contextMenu;
    QPoint m_rightDown;
    bool m_rightPending = false;
    std::function<void(QWidget*, const QPoint&)> m_leftClick;
    std::function<bool(bool)> m_viewKey;
    std::function<int()> m_answers;
    QPoint m_leftDown;
    bool m_leftPending = false;
    int m_offered = 0;
    int m_taken = 0;
    const QEvent* m_lastKey = nullptr;
    unsigned long m_lastKeyStamp = 0;
    int m_lastKeyType = 0;
};

}  // namespace zorhost

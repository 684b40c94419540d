/*
 * Checks a handle widget that moves its top-level window when dragged, but only while unlocked. A
 * fixture puts a counting subclass of the handle into a frameless window at a fixed place, so
 * window positions can be compared exactly. Hand-made mouse events in global coordinates go
 * straight to the handle, while its buttons are clicked through QTest. The tests then read the
 * window position, the counts of the two drag hooks and the emitted signals. The application
 * helper has to run before the first widget exists, which the fixture ensures through its base
 * class.
 */
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "qtui/widgets/ZorMoveHandleWidget.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

using ZorUiQt::ZorMoveHandleWidget;

// Counts the drag hooks.
class CountingMoveHandle : public ZorMoveHandleWidget {
public:
    using ZorMoveHandleWidget::ZorMoveHandleWidget;
    int started = 0;
    int finished = 0;

protected:
    void moveStarted() override { ++started; }
    void moveFinished() override { ++finished; }
};

// A top-level window holding a handle, shown at a known place.
struct MoveHandleAppFirst {
    // Base classes are constructed before members, so this call runs before the QWidget member of
    // the derived fixture is built. QWidget needs an existing QApplication.
    MoveHandleAppFirst() { WidgetsTestApp(); }
};

struct MoveHandleWindow : MoveHandleAppFirst {
    QWidget window;
    // Owned by `window` as its child, so it is never deleted here.
    CountingMoveHandle* handle;
    // With the default null title the handle is built without a label; a text gives it one.
    explicit MoveHandleWindow(const QString& title = QString())
    {
        auto* layout = new QVBoxLayout(&window);
        handle = new CountingMoveHandle(title, &window);
        layout->addWidget(handle);
        // Without a frame pos() equals the corner given to setGeometry(), so the tests can expect
        // (100, 120) and plain offsets from it. The flags are set before show(), because changing
        // them hides a widget that is already shown.
        window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        window.setGeometry(100, 120, 200, 80);
        window.show();
    }
};

// Sends one event synchronously. The local position is worked out from the global one at the time
// of sending, so it stays right after an earlier move has shifted the window.
void SendHandleMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint global)
{
    // Follows Qt's convention: a release no longer lists its own button as held, and a move names
    // the held button in buttons() while button() is NoButton.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, w->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses at `from`, moves to each point, releases at the last one.
void DragHandle(QWidget* w, QPoint from, const std::vector<QPoint>& to, Qt::MouseButton button = Qt::LeftButton)
{
    SendHandleMouse(w, QEvent::MouseButtonPress, button, from);
    for (const QPoint& p : to) {
        SendHandleMouse(w, QEvent::MouseMove, button, p);
    }
    // With no points in `to`, the press and the release fall on the same place.
    SendHandleMouse(w, QEvent::MouseButtonRelease, button, to.empty() ? from : to.back());
}

TEST(ZorMoveHandleWidget, NewHandleIsLockedAndDoesNotMoveItsWindow)
{
    MoveHandleWindow w;
    EXPECT_TRUE(w.handle->isLocked());
    // QIcon has no equality operator, but copies of one icon share their cache key, so equal keys
    // mean the same icon.
    EXPECT_EQ(w.handle->lockButton()->icon().cacheKey(), w.handle->lockIcon().cacheKey());
    // Backs up the icon checks: if both icons had the same key, comparing against one of them
    // would not tell the states apart.
    EXPECT_NE(w.handle->lockIcon().cacheKey(), w.handle->unlockIcon().cacheKey());
    DragHandle(w.handle, QPoint(110, 125), {QPoint(150, 170), QPoint(160, 200)});
    EXPECT_EQ(w.window.pos(), QPoint(100, 120));
    EXPECT_EQ(w.handle->started, 0);
    EXPECT_EQ(w.handle->finished, 0);
}

TEST(ZorMoveHandleWidget, LockButtonUnlocksAndTheDragFollowsTheMouseExactly)
{
    MoveHandleWindow w;
    QSignalSpy locked(w.handle, &ZorMoveHandleWidget::lockedChanged);
    QSignalSpy unlocked(w.handle, &ZorMoveHandleWidget::unlockedChanged);
    // Each spy counts only its own signal. This shared list is what shows that lockedChanged comes
    // before unlockedChanged.
    QVector<QString> order;
    QObject::connect(w.handle, &ZorMoveHandleWidget::lockedChanged, [&] { order << "locked"; });
    QObject::connect(w.handle, &ZorMoveHandleWidget::unlockedChanged, [&] { order << "unlocked"; });
    QTest::mouseClick(w.handle->lockButton(), Qt::LeftButton);
    ASSERT_EQ(locked.count(), 1);
    ASSERT_EQ(unlocked.count(), 1);
    // Both signals carry the new state from their own point of view: after unlocking,
    // lockedChanged says false and unlockedChanged says true.
    EXPECT_FALSE(locked.at(0).at(0).toBool());
    EXPECT_TRUE(unlocked.at(0).at(0).toBool());
    EXPECT_EQ(order, (QVector<QString>{"locked", "unlocked"}));
    EXPECT_FALSE(w.handle->isLocked());
    EXPECT_EQ(w.handle->lockButton()->icon().cacheKey(), w.handle->unlockIcon().cacheKey());

    // Two steps: (+30, +7), then (-12, +20): in all (+18, +27).
    DragHandle(w.handle, QPoint(110, 125), {QPoint(140, 132), QPoint(128, 152)});
    // (100, 120) plus (18, 27). The second step goes back to the left, so a handle that added up
    // offsets from the press instead of steps would end elsewhere.
    EXPECT_EQ(w.window.pos(), QPoint(118, 147));
    // Two moves within one press still make a single start and a single finish.
    EXPECT_EQ(w.handle->started, 1);
    EXPECT_EQ(w.handle->finished, 1);

    // Clicking again locks: the other way round.
    QTest::mouseClick(w.handle->lockButton(), Qt::LeftButton);
    ASSERT_EQ(locked.count(), 2);
    EXPECT_TRUE(locked.at(1).at(0).toBool());
    EXPECT_FALSE(unlocked.at(1).at(0).toBool());
    EXPECT_EQ(w.handle->lockButton()->icon().cacheKey(), w.handle->lockIcon().cacheKey());
}

TEST(ZorMoveHandleWidget, SettingTheCurrentStateEmitsNothing)
{
    MoveHandleWindow w;
    QSignalSpy locked(w.handle, &ZorMoveHandleWidget::lockedChanged);
    QSignalSpy unlocked(w.handle, &ZorMoveHandleWidget::unlockedChanged);
    // A new handle is locked already, so this call changes nothing and must stay silent.
    w.handle->setLocked(true);
    EXPECT_EQ(locked.count(), 0);
    w.handle->setLocked(false);
    w.handle->setLocked(false);
    EXPECT_EQ(locked.count(), 1);
    EXPECT_EQ(unlocked.count(), 1);
    // The toggle does change the state, so it emits as setLocked() would and brings the count to
    // 2.
    w.handle->toggleLocked();
    EXPECT_TRUE(w.handle->isLocked());
    EXPECT_EQ(locked.count(), 2);
}

TEST(ZorMoveHandleWidget, CloseButtonHiddenUntilShownAndItsClickIsPassedOn)
{
    MoveHandleWindow w(QStringLiteral("Snapping"));
    ASSERT_NE(w.handle->titleLabel(), nullptr);
    EXPECT_EQ(w.handle->titleLabel()->text(), QStringLiteral("Snapping"));
    EXPECT_TRUE(w.handle->titleLabel()->testAttribute(Qt::WA_TranslucentBackground));
    // The window is already shown, so false here means that the button itself is hidden, not
    // merely that its parent is.
    EXPECT_FALSE(w.handle->closeButton()->isVisible());
    w.handle->showCloseButton();
    EXPECT_TRUE(w.handle->closeButton()->isVisible());
    // Locking and unlocking keeps it as asked.
    w.handle->setLocked(false);
    EXPECT_TRUE(w.handle->closeButton()->isVisible());
    QSignalSpy closed(w.handle, &ZorMoveHandleWidget::closeClicked);
    QTest::mouseClick(w.handle->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    w.handle->showCloseButton(false);
    EXPECT_FALSE(w.handle->closeButton()->isVisible());
    // Both buttons are 10 by 10, icons too.
    EXPECT_EQ(w.handle->closeButton()->size(), QSize(10, 10));
    EXPECT_EQ(w.handle->lockButton()->iconSize(), QSize(10, 10));
}

TEST(ZorMoveHandleWidget, UntitledHandleHasNoLabel)
{
    MoveHandleWindow w;
    EXPECT_EQ(w.handle->titleLabel(), nullptr);
    EXPECT_TRUE(w.handle->findChildren<QLabel*>().isEmpty());
}

TEST(ZorMoveHandleWidget, DragStartedUnlockedRunsToTheReleaseThoughLockedMeanwhile)
{
    MoveHandleWindow w;
    w.handle->setLocked(false);
    SendHandleMouse(w.handle, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(110, 125));
    // The press alone begins the drag; no minimum distance has to be covered first.
    EXPECT_TRUE(w.handle->isDragging());
    // Locking in mid-drag does not cancel it: the move by (+5, +10) still takes the window from
    // (100, 120) to (105, 130), and the release still calls the finishing hook.
    w.handle->setLocked(true);
    SendHandleMouse(w.handle, QEvent::MouseMove, Qt::LeftButton, QPoint(115, 135));
    EXPECT_EQ(w.window.pos(), QPoint(105, 130));
    SendHandleMouse(w.handle, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(115, 135));
    EXPECT_FALSE(w.handle->isDragging());
    EXPECT_EQ(w.handle->started, 1);
    EXPECT_EQ(w.handle->finished, 1);
    // Locked now: the next drag moves nothing.
    DragHandle(w.handle, QPoint(115, 135), {QPoint(150, 150)});
    EXPECT_EQ(w.window.pos(), QPoint(105, 130));
}

TEST(ZorMoveHandleWidget, OtherButtonsDoNotDrag)
{
    MoveHandleWindow w;
    w.handle->setLocked(false);
    DragHandle(w.handle, QPoint(110, 125), {QPoint(150, 150)}, Qt::RightButton);
    EXPECT_EQ(w.window.pos(), QPoint(100, 120));
    EXPECT_EQ(w.handle->started, 0);
    // A right release in the middle of a left drag does not end it.
    SendHandleMouse(w.handle, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(110, 125));
    SendHandleMouse(w.handle, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(110, 125));
    EXPECT_TRUE(w.handle->isDragging());
    // No move came between press and release, yet the finishing hook is called.
    SendHandleMouse(w.handle, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(110, 125));
    EXPECT_EQ(w.handle->finished, 1);
}

}  // namespace

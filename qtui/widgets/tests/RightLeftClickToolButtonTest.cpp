/*
 * Exercises ZorRightLeftClickToolButton with synthesized Qt mouse events: how far the held left
 * button must travel before a drag starts, which action each mouse button triggers, and how the
 * tooltip grid follows the two actions. A subclass overrides the drag hook and stores the action,
 * so a test reads the outcome from a vector. Each test calls WidgetsTestApp() before it creates
 * actions and widgets, because Qt widgets need a running application object.
 */
#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "qtui/widgets/ZorRightLeftClickToolButton.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

using ZorUiQt::ZorRightLeftClickToolButton;

// Records the drags it would start instead of running them.
class RecordingButton : public ZorRightLeftClickToolButton {
public:
    using ZorRightLeftClickToolButton::ZorRightLeftClickToolButton;
    // Holds one entry per drag asked for, in order. The pointers are not owned and stay valid only
    // as long as the test's actions.
    std::vector<QAction*> drags;

protected:
    void startDrag(QAction* action) override { drags.push_back(action); }
};

void Move(QWidget* w, QPoint to, Qt::MouseButtons held)
{
    // A move event names no button of its own, hence Qt::NoButton; the held ones go in the
    // argument after it. sendEvent delivers before it returns, so the caller can check the result
    // at once.
    QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

TEST(ZorRightLeftClickToolButton, DragStartsBeyondTenPixels)
{
    WidgetsTestApp();
    QAction left("Left", nullptr);
    // Dragging depends on the left action: with these properties dragEnabled() is true, while the
    // plain actions of the next test give false.
    left.setProperty("DragEnabled", true);
    left.setProperty("DragMimeData", QString("Tools/Fillet"));
    // The distance is the straight line and must exceed 10. (7, 8) gives sqrt(113), about 10.6,
    // and drags; (7, 7) gives sqrt(98), about 9.9, and does not, although 7 + 7 is more than 10.
    // Exactly 10 starts no drag.
    const struct {
        QPoint offset;
        bool drags;
    } cases[] = {{{10, 0}, false}, {{0, 10}, false}, {{11, 0}, true}, {{0, -11}, true}, {{7, 8}, true}, {{7, 7}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x() << "," << c.offset.y());
        // A new button for each case, so no press position or recorded drag carries over into the
        // next.
        RecordingButton b(&left, nullptr);
        b.resize(60, 60);
        b.show();
        EXPECT_TRUE(b.dragEnabled());
        const QPoint start(30, 30);
        QTest::mousePress(&b, Qt::LeftButton, Qt::NoModifier, start);
        Move(&b, start + c.offset, Qt::LeftButton);
        EXPECT_EQ(b.drags.size(), c.drags ? 1u : 0u);
        if (c.drags) {
            EXPECT_EQ(b.drags[0], &left);
        }
        QTest::mouseRelease(&b, Qt::LeftButton, Qt::NoModifier, start);
    }
}

TEST(ZorRightLeftClickToolButton, EachMouseButtonFiresItsOwnAction)
{
    WidgetsTestApp();
    QAction left("Left", nullptr), right("Right", nullptr);
    int leftFired = 0, rightFired = 0;
    QObject::connect(&left, &QAction::triggered, [&] { ++leftFired; });
    QObject::connect(&right, &QAction::triggered, [&] { ++rightFired; });
    ZorRightLeftClickToolButton b(&left, &right);
    b.resize(40, 40);
    b.show();
    QTest::mouseClick(&b, Qt::LeftButton);
    QTest::mouseClick(&b, Qt::RightButton);
    EXPECT_EQ(leftFired, 1);
    EXPECT_EQ(rightFired, 1);
    EXPECT_FALSE(b.dragEnabled());

    // Releasing the left button while the right is still held fires nothing.
    const QPoint at(20, 20);
    // In Qt the held set of a press already includes the pressed button, and that of a release
    // leaves the released one out. The pair therefore means: left goes down and up while right
    // stays down.
    QMouseEvent press(QEvent::MouseButtonPress, at, b.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, b.mapToGlobal(at), Qt::LeftButton, Qt::RightButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&b, &release);
    EXPECT_EQ(leftFired, 1);
    EXPECT_EQ(rightFired, 1);
}

TEST(ZorRightLeftClickToolButton, ToolTipRowsAndShortcuts)
{
    WidgetsTestApp();
    QAction right("Right command", nullptr);
    ZorRightLeftClickToolButton b(nullptr, &right);
    b.setText("Own");
    b.setEnabled(true);
    right.setEnabled(false);   // the right action never drives the button's state
    EXPECT_EQ(b.text(), QString("Own"));
    EXPECT_TRUE(b.isEnabled());
    // In a row of the grid, column 1 holds the command text, 2 the spacer and 3 the shortcut. With
    // no left action the right one takes row 0.
    QGridLayout* grid = b.toolTipLayout();
    auto* text = qobject_cast<QLabel*>(grid->itemAtPosition(0, 1)->widget());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QString("Right command"));
    EXPECT_EQ(grid->itemAtPosition(0, 3), nullptr);   // no shortcut, no label

    // No rebuild is called here: the grid fetched above must gain its label from the action's
    // change alone.
    right.setShortcut(QKeySequence("Ctrl+F"));
    auto* shortcut = grid->itemAtPosition(0, 3) ? qobject_cast<QLabel*>(grid->itemAtPosition(0, 3)->widget()) : nullptr;
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(shortcut->text(), QKeySequence("Ctrl+F").toString(QKeySequence::NativeText));
    EXPECT_NE(grid->itemAtPosition(0, 2), nullptr);   // the spacer before it

    // A deleted action reads as absent.
    auto* temporary = new QAction("Temp", nullptr);
    b.setLeftAction(temporary);
    delete temporary;
    EXPECT_EQ(b.leftAction(), nullptr);
    // The rebuild must refill the same layout object, since the grid pointer from above is used
    // again. Row 0 falls back to the right action.
    b.rebuildToolTip();
    auto* first = qobject_cast<QLabel*>(grid->itemAtPosition(0, 1)->widget());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QString("Right command"));
}

}  // namespace

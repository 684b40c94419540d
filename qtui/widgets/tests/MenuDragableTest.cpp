// The menu whose entries can be dragged out, offscreen: a drag starts only
// beyond 10 pixels from the press, on the entry pressed, for an entry that
// carries both drag properties; the dragged data is the entry's text.
#include <QAction>
#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "WidgetsTestApp.h"
#include "qtui/widgets/ZorMenuDragable.h"

namespace {

// What the drag carried. Offscreen the drag ends at once; the drag object
// stays the menu's child until the next turn of the event loop.
struct MenuDragWatch {
    bool dragged = false;
    QString text;
};

// Leaves `watch` untouched when the menu has no drag child, so a fresh MenuDragWatch goes on
// saying that nothing was dragged. It must be called right after the mouse move, before events are
// processed again, or the drag object may be gone.
void ReadMenuDrag(ZorUiQt::ZorMenuDragable& menu, MenuDragWatch& watch)
{
    if (QDrag* drag = menu.findChild<QDrag*>()) {
        watch.dragged = true;
        // A drag without mime data reads as an empty text, which then fails the text comparison
        // and does not crash the test.
        watch.text = drag->mimeData() ? drag->mimeData()->text() : QString();
    }
}

// One row of the table: how far the pointer moves from the press, what the entry carries, and
// whether a drag must follow. `what` is printed with a failing check to name the row.
struct DragCase {
    const char* what;
    QPoint move;
    QVariant enabled;  // invalid: no property
    QVariant mime;
    bool drags;
};

TEST(MenuDragable, ADragStartsBeyondTenPixelsForAnEntryWithBothProperties)
{
    WidgetsTestApp();
    const DragCase cases[] = {
        {"10 pixels right", QPoint(10, 0), true, QStringLiteral("zorCmd/surfaces/Fillet"), false},
        {"11 pixels right", QPoint(11, 0), true, QStringLiteral("zorCmd/surfaces/Fillet"), true},
        // 6 and 8 make exactly 10: not beyond.
        {"6, 8 diagonal", QPoint(6, 8), true, QStringLiteral("zorCmd/surfaces/Fillet"), false},
        {"8, 8 diagonal", QPoint(8, 8), true, QStringLiteral("zorCmd/surfaces/Fillet"), true},
        {"no mime text", QPoint(30, 0), true, QVariant(), false},
        {"mime not a text", QPoint(30, 0), true, QVariant(42), false},
        {"drag disabled", QPoint(30, 0), false, QStringLiteral("zorCmd/surfaces/Fillet"), false},
        {"no drag switch", QPoint(30, 0), QVariant(), QStringLiteral("zorCmd/surfaces/Fillet"), false},
        {"switch not a bool", QPoint(30, 0), QStringLiteral("true"), QStringLiteral("zorCmd/surfaces/Fillet"), false},
    };
    // Each case builds its own menu, because findChild() on a shared one could still find the drag
    // object of an earlier case.
    for (const DragCase& c : cases) {
        ZorUiQt::ZorMenuDragable menu(QStringLiteral("Surfaces"));
        QAction* fillet = menu.addAction(QStringLiteral("Fillet with a long caption"));
        menu.addAction(QStringLiteral("Blend with a long caption"));
        // An invalid QVariant stands for an absent property, so the setter is skipped and the
        // entry is left as addAction() made it.
        if (c.enabled.isValid()) fillet->setProperty("DragEnabled", c.enabled);
        if (c.mime.isValid()) fillet->setProperty("DragMimeData", c.mime);
        menu.popup(QPoint(200, 200));
        QCoreApplication::processEvents();
        ASSERT_TRUE(menu.isVisible()) << c.what;
        // Starting 20 left of and 4 above the centre leaves room for the moves: (30, 0) ends 10
        // right of the centre and (8, 8) ends 4 below it. The pointer thus stays on the same
        // entry, and distance and properties alone decide.
        const QPoint start = menu.actionGeometry(fillet).center() - QPoint(20, 4);
        QTest::mouseMove(&menu, start);
        QTest::mousePress(&menu, Qt::LeftButton, {}, start);
        // The assertion ends the whole test, not just this case, since the checks below mean
        // nothing if the press was not recorded on this entry.
        ASSERT_EQ(menu.pressedAction(), fillet) << c.what;
        EXPECT_EQ(menu.pressPosition(), start) << c.what;
        MenuDragWatch watch;
        QTest::mouseMove(&menu, start + c.move);
        ReadMenuDrag(menu, watch);
        EXPECT_EQ(watch.dragged, c.drags) << c.what;
        if (c.drags) {
            EXPECT_EQ(watch.text, QStringLiteral("zorCmd/surfaces/Fillet")) << c.what;
            // Starting a drag also closes the menu and forgets the press. A move that drags
            // nothing leaves the menu open.
            EXPECT_FALSE(menu.isVisible()) << c.what;
            EXPECT_EQ(menu.pressedAction(), nullptr) << c.what;
        } else {
            EXPECT_TRUE(menu.isVisible()) << c.what;
        }
        menu.close();
    }
}

TEST(MenuDragable, AMoveOntoAnotherEntryDragsNothing)
{
    WidgetsTestApp();
    ZorUiQt::ZorMenuDragable menu(QStringLiteral("Surfaces"));
    QAction* first = menu.addAction(QStringLiteral("Fillet"));
    QAction* second = menu.addAction(QStringLiteral("Blend"));
    // Both entries could be dragged, so a missing drag in this test cannot be put down to a
    // missing property on either of them.
    for (QAction* a : {first, second}) {
        a->setProperty("DragEnabled", true);
        a->setProperty("DragMimeData", a->text());
    }
    menu.popup(QPoint(200, 200));
    QCoreApplication::processEvents();
    const QPoint start = menu.actionGeometry(first).center();
    QTest::mouseMove(&menu, start);
    QTest::mousePress(&menu, Qt::LeftButton, {}, start);
    MenuDragWatch watch;
    const QPoint onSecond = menu.actionGeometry(second).center();
    // Without this the test could pass for the wrong reason: entries 10 pixels apart or less would
    // already be ruled out by the distance.
    ASSERT_GT(std::hypot(double(onSecond.x() - start.x()), double(onSecond.y() - start.y())), 10.0);
    QTest::mouseMove(&menu, onSecond);
    ReadMenuDrag(menu, watch);
    EXPECT_FALSE(watch.dragged);
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}

TEST(MenuDragable, ShowingOrReleasingClearsThePress)
{
    WidgetsTestApp();
    ZorUiQt::ZorMenuDragable menu(QStringLiteral("Surfaces"));
    QAction* fillet = menu.addAction(QStringLiteral("Fillet"));
    // A null action together with the position (0, 0) is the state without a press. The end of the
    // test expects the same pair again.
    EXPECT_EQ(menu.pressedAction(), nullptr);
    EXPECT_EQ(menu.pressPosition(), QPoint(0, 0));
    menu.popup(QPoint(200, 200));
    QCoreApplication::processEvents();
    const QPoint at = menu.actionGeometry(fillet).center();
    QTest::mouseMove(&menu, at);
    QTest::mousePress(&menu, Qt::LeftButton, {}, at);
    EXPECT_EQ(menu.pressedAction(), fillet);
    // The release triggers the entry as in any menu, and ends the press.
    int triggered = 0;
    // Connected only after the press, so the count covers just what the release brings about.
    QObject::connect(fillet, &QAction::triggered, [&triggered] { ++triggered; });
    QTest::mouseRelease(&menu, Qt::LeftButton, {}, at);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(menu.pressedAction(), nullptr);
    EXPECT_EQ(menu.pressPosition(), QPoint(0, 0));
}

}  // namespace

/*
 * Tests how a floating window keeps its place against a main window, and how a floating dialog
 * adds a move handle, content and settings stored under its name. The fixture empties QSettings
 * and puts a FloatingTestParent at a known rectangle before each test. A test then creates its
 * window, changes modes, moves or drags things, and lets FloatingSettle run the event loop before
 * it reads positions. FloatingExpectedPlace works out the wanted place from the parent's rectangle
 * alone, so it serves as a second opinion on the window's own arithmetic. Windows are locals of
 * their test and are gone before TearDown deletes the parent.
 */
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "FloatingTestParent.h"
#include "QtUiTestApp.h"
#include "qtui/app/OrvaneFloatingDialog.h"
#include "qtui/app/OrvaneFloatingWindow.h"
#include "qtui/app/ZorMoveHandleFloatingWindowWidget.h"
#include "testing/OrvaneQtTestSettings.h"

namespace {

// A floating window of a fixed size, as the concrete windows make theirs.
class FixedFloatingWindow : public OrvaneFloatingWindow {
public:
    FixedFloatingWindow(QWidget* parent, QSize size, const QString& name = QStringLiteral("FixedFloating"))
        : OrvaneFloatingWindow(name, parent)
    {
        // Qt::Tool makes this a top-level window although it has a parent, so pos() and move() use
        // screen coordinates and can be compared with parent->geometry(). The flags are set here,
        // before any show(), because setWindowFlags() hides a widget that is already visible.
        setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
        setFixedSize(size);
    }
};

// Runs pending events so that geometry changes and queued calls have taken effect before a test
// reads a position. It repeats because a handler may queue further work, which then gets its turn
// in a later round.
void FloatingSettle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

// The main window's client area on screen (the offscreen screen is 800 x 600
// at the origin).
const QRect kFloatingParentStart(60, 50, 400, 300);

// Gives each test a visible main window at kFloatingParentStart and empty settings. A test that
// creates windows on the parent must let them die first: a Qt parent deletes the children it still
// has, which would be a second delete for a local or a unique_ptr.
class FloatingWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before the first widget is constructed.
        EnsureTestApp();
        // Must come before the first QSettings use, since the next statement wipes whatever store
        // is current.
        UseProcessOwnSettingsFolder();
        QSettings().clear();
        parent = std::make_unique<FloatingTestParent>();
        parent->setGeometry(kFloatingParentStart);
        parent->show();
        FloatingSettle();
        // The expected places are computed from this rectangle. If the platform placed the window
        // elsewhere, the fatal failure keeps the test body from running on wrong numbers.
        ASSERT_EQ(parent->geometry(), kFloatingParentStart);
    }
    void TearDown() override
    {
        // The parent goes first, so that anything stored while it is being destroyed is cleared as
        // well and can't leak into the next test.
        parent.reset();
        QSettings().clear();
    }
    std::unique_ptr<FloatingTestParent> parent;
};

// Where the rule of a mode puts a window of size `w` for a parent area `p`;
// modes without a rule keep `current`.
QPoint FloatingExpectedPlace(int mode, QPointF o, QRect p, QSize w, QPoint current)
{
    // The modes by number are 0 Absolute, 1 Relative, 2 Top Left, 3 Top Right, 4 Bottom Left, 5
    // Bottom Right and 7 Bottom. int() cuts toward zero: for p at (60, 50) and offset (12.9,
    // -3.7), mode 2 gives (60 + 12, 50 - 3) = (72, 47). Far edges are taken as x + width, because
    // QRect::right() is one pixel less.
    switch (mode) {
    case 1:
        // The offset is a fraction of the free space, so 0 touches the left or top edge and 1 the
        // right or bottom one. With p = (60, 50, 400, 300), w = 100 x 60 and o = (0.25, 0.5) the
        // place is (60 + 75, 50 + 120) = (135, 170). There is no range check here, so callers must
        // pass fractions from 0 to 1.
        return QPoint(p.x() + int((p.width() - w.width()) * o.x()), p.y() + int((p.height() - w.height()) * o.y()));
    case 2:
        return QPoint(p.x() + int(o.x()), p.y() + int(o.y()));
    case 3:  // right edges: p.x + p.width and x + width
        return QPoint(p.x() + p.width() + int(o.x()) - w.width(), p.y() + int(o.y()));
    case 4:
        return QPoint(p.x() + int(o.x()), p.y() + p.height() + int(o.y()) - w.height());
    case 5:
        // Offsets from a far edge are negative when the window lies inside: (-15, -15) for a 100 x
        // 60 window in the start rectangle gives (60 + 400 - 15 - 100, 50 + 300 - 15 - 60) = (345,
        // 275).
        return QPoint(p.x() + p.width() + int(o.x()) - w.width(), p.y() + p.height() + int(o.y()) - w.height());
    case 7:
        // A mix of two rules: x is a fraction as in mode 1, y a pixel distance from the bottom as
        // in mode 4. Here the whole sum is cut, not just the product, which matters when p.x() is
        // negative: -10 + 2.5 becomes -7, whereas -10 + int(2.5) would be -8.
        return QPoint(int(p.x() + (p.width() - w.width()) * o.x()), p.y() + p.height() + int(o.y()) - w.height());
    default:
        // Reached by mode 0 and by numbers without a rule, such as 6.
        return current;
    }
}

// Walks each mode through the same series of parent moves and resizes and compares the window with
// FloatingExpectedPlace after each one.
TEST_F(FloatingWindowTest, EachModeFollowsTheMainWindowByItsRule)
{
    const QSize size(100, 60);
    // Offsets are fractions for mode 1 and for the x of mode 7, and pixels elsewhere. The last two
    // rows have fractional pixels, to pin down that they are cut toward zero and not rounded.
    const struct {
        int mode;
        QPointF offset;
    } modes[] = {
        {0, {0.0, 0.0}},     {1, {0.25, 0.5}},     {2, {15.0, 230.0}}, {3, {-15.0, 20.0}},
        {4, {15.0, -15.0}},  {5, {-15.0, -15.0}},  {7, {0.5, -15.0}},  {6, {40.0, 40.0}},
        {2, {12.9, -3.7}},   {7, {0.25, -2.5}},
    };
    // Moves and resizes of the main window, one after the other.
    const struct {
        // Added to the parent's current rectangle, so the steps build on each other: (60, 50) 400
        // x 300 moves to (90, 70), grows to 520 x 380, becomes (40, 80) 320 x 280 and ends at (47,
        // 71) 353 x 297.
        QPoint by;
        QSize grow;
    } steps[] = {{{30, 20}, {0, 0}}, {{0, 0}, {120, 80}}, {{-50, 10}, {-200, -100}}, {{7, -9}, {33, 17}}};
    for (const auto& m : modes) {
        SCOPED_TRACE(testing::Message() << "mode " << m.mode << " offset " << m.offset.x() << "," << m.offset.y());
        parent->setGeometry(kFloatingParentStart);
        FixedFloatingWindow w(parent.get(), size);
        w.show();
        FloatingSettle();
        // Shown in its start mode; modes without a rule keep this place.
        const QPoint shownAt = w.pos();
        w.setPosition(m.offset, m.mode);
        FloatingSettle();
        QPoint expected = FloatingExpectedPlace(m.mode, m.offset, parent->geometry(), size, shownAt);
        EXPECT_EQ(w.pos(), expected);
        for (const auto& s : steps) {
            const QRect before = parent->geometry();
            parent->setGeometry(QRect(before.topLeft() + s.by, before.size() + s.grow));
            FloatingSettle();
            ASSERT_EQ(parent->geometry(), QRect(before.topLeft() + s.by, before.size() + s.grow));
            // The previous result goes in as the current place, so a window whose mode has no rule
            // must still stand where it was first shown.
            expected = FloatingExpectedPlace(m.mode, m.offset, parent->geometry(), size, expected);
            EXPECT_EQ(w.pos(), expected) << "after moving by " << s.by.x() << "," << s.by.y() << " and growing by "
                                         << s.grow.width() << "," << s.grow.height();
            // Its own placement never changes what it stored.
            EXPECT_EQ(w.offset(), m.offset);
        }
    }
}

// A fraction below 0 or above 1 on either axis blocks the placement on both: (1.5, 0.2) doesn't
// move y either. The offset is stored all the same, and later changes of the parent leave the
// window alone too.
TEST_F(FloatingWindowTest, RelativeFractionsOutsideTheUnitRangeMoveNothing)
{
    const QPointF fractions[] = {{1.5, 0.2}, {0.2, 1.01}, {-0.1, 0.5}, {0.5, -2.0}};
    for (const QPointF& f : fractions) {
        SCOPED_TRACE(testing::Message() << f.x() << "," << f.y());
        parent->setGeometry(kFloatingParentStart);
        FixedFloatingWindow w(parent.get(), QSize(80, 40));
        w.show();
        FloatingSettle();
        // With Absolute set first, the following move() gives the window a known place that no
        // rule pulls it away from.
        w.setModeAndStore(OrvaneFloatingWindow::Absolute);
        w.move(150, 120);
        w.setPosition(f, OrvaneFloatingWindow::Relative);
        FloatingSettle();
        EXPECT_EQ(w.pos(), QPoint(150, 120));
        parent->setGeometry(QRect(90, 70, 350, 280));
        FloatingSettle();
        EXPECT_EQ(w.pos(), QPoint(150, 120));
        EXPECT_EQ(w.offset(), f);
    }
}

// Fractions are offset divided by free space, which is zero or negative here. The divisor is then
// taken as 1, so the fraction equals the pixel distance from the parent's corner.
TEST_F(FloatingWindowTest, WindowAsLargeAsItsParentDividesByOne)
{
    FixedFloatingWindow w(parent.get(), kFloatingParentStart.size());
    w.show();
    FloatingSettle();
    w.setModeAndStore(OrvaneFloatingWindow::Absolute);
    w.move(kFloatingParentStart.topLeft() + QPoint(3, 2));
    FloatingSettle();
    // The free space is 400 - 400 and 300 - 300, so a window 3 right of and 2 below the corner
    // stores (3 / 1, 2 / 1).
    w.setModeAndStore(OrvaneFloatingWindow::Relative);
    EXPECT_DOUBLE_EQ(w.offset().x(), 3.0);
    EXPECT_DOUBLE_EQ(w.offset().y(), 2.0);
    // The fractions just stored are above 1 and therefore moved nothing, so the window still
    // overhangs by (3, 2). Bottom stores x as the fraction 3 / 1 and y as the distance between the
    // bottom edges, which is 2 for equal heights.
    w.setModeAndStore(OrvaneFloatingWindow::Bottom);
    EXPECT_DOUBLE_EQ(w.offset().x(), 3.0);
    EXPECT_DOUBLE_EQ(w.offset().y(), 2.0);
    // Larger than the parent: the free space counts as 1 too.
    w.setFixedSize(kFloatingParentStart.size() + QSize(50, 50));
    // The free space is now -50 on both axes. Dividing by it would turn -4 into 0.08, a valid
    // looking fraction with the wrong sign; with the divisor 1 it stays -4.
    w.move(kFloatingParentStart.topLeft() + QPoint(-4, 6));
    FloatingSettle();
    w.setModeAndStore(OrvaneFloatingWindow::Relative);
    EXPECT_DOUBLE_EQ(w.offset().x(), -4.0);
    EXPECT_DOUBLE_EQ(w.offset().y(), 6.0);
}

// While hidden, a window follows neither setPosition() nor the parent. The rule is applied on the
// next show(), with the parent's rectangle of that moment.
TEST_F(FloatingWindowTest, HiddenWindowIsPlacedWhenShownNext)
{
    FixedFloatingWindow w(parent.get(), QSize(100, 60));
    w.setPosition(QPointF(20, 30), OrvaneFloatingWindow::TopLeft);
    w.move(300, 300);
    parent->setGeometry(QRect(100, 80, 420, 320));
    FloatingSettle();
    EXPECT_EQ(w.pos(), QPoint(300, 300));
    w.show();
    FloatingSettle();
    // The parent's corner (100, 80) plus the stored (20, 30). The move to (300, 300) made while
    // hidden has not replaced that offset.
    EXPECT_EQ(w.pos(), QPoint(120, 110));
    w.hide();
    parent->setGeometry(QRect(40, 30, 420, 320));
    FloatingSettle();
    EXPECT_EQ(w.pos(), QPoint(120, 110));
    w.show();
    FloatingSettle();
    // Again the same offset, now from the corner (40, 30).
    EXPECT_EQ(w.pos(), QPoint(60, 60));
}

TEST_F(FloatingWindowTest, UserMovesAreStoredInTheCurrentMode)
{
    FixedFloatingWindow w(parent.get(), QSize(100, 60));
    w.show();
    w.setPosition(QPointF(10, 10), OrvaneFloatingWindow::TopRight);
    FloatingSettle();
    // Moved by the user to a place whose top-right corner is 40 left of
    // and 25 below the parent's.
    const QRect p = parent->geometry();
    // The rule of TopRight solved for the place: the right edge is at 320 + 100 = 420, which is 40
    // short of the parent's 460, so the stored x must be -40.
    w.move(p.x() + p.width() - 40 - 100, p.y() + 25);
    FloatingSettle();
    EXPECT_EQ(w.offset(), QPointF(-40, 25));
    // "Relative" from the menu stores fractions of the free space.
    w.move(p.x() + 75, p.y() + 60);
    FloatingSettle();
    // Choosing a mode in the menu converts the present place into that mode's offset and doesn't
    // move the window: 75 / 300 and 60 / 240 both give 0.25.
    w.positionAction(OrvaneFloatingWindow::Relative)->trigger();
    EXPECT_EQ(w.positionMode(), 1);
    EXPECT_DOUBLE_EQ(w.offset().x(), 75.0 / (400 - 100));
    EXPECT_DOUBLE_EQ(w.offset().y(), 60.0 / (300 - 60));
    parent->resize(700, 540);
    FloatingSettle();
    // The free space is now 600 x 480, and a quarter of each puts the window at (60 + 150, 50 +
    // 120) = (210, 170).
    EXPECT_EQ(w.pos(), QPoint(p.x() + int(600 * 0.25), p.y() + int(480 * 0.25)));
    EXPECT_TRUE(w.positionAction(OrvaneFloatingWindow::Relative)->isChecked());
}

// Ties the menu entries to the mode numbers. The entries are in a different order from the
// numbers, so an index in the menu must not be used as a mode.
TEST_F(FloatingWindowTest, PositionMenuListsResetAndTheModesInOrder)
{
    FixedFloatingWindow w(parent.get(), QSize(50, 50));
    QMenu menu;
    QAction* sub = w.addPositionMenu(&menu);
    const QList<QAction*> top = menu.actions();
    // Fatal, because the next lines index into the list.
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), QStringLiteral("Reset"));
    EXPECT_EQ(top[1], sub);
    ASSERT_NE(sub->menu(), nullptr);
    EXPECT_EQ(sub->menu()->title(), QStringLiteral("Position"));
    QStringList texts;
    for (QAction* a : sub->menu()->actions()) {
        texts << a->text();
        EXPECT_TRUE(a->isCheckable());
    }
    // The order matters beyond looks: the checked column of the table below refers to these
    // indexes.
    EXPECT_EQ(texts, (QStringList{"Top Left", "Top Right", "Bottom", "Bottom Left", "Bottom Right", "Absolute",
                                  "Relative"}));
    // The start mode is 5: "Bottom Right" checked.
    EXPECT_TRUE(sub->menu()->actions()[4]->isChecked());
    const struct {
        int mode;
        int checked;  // index in the menu, -1 for none
    } cases[] = {{2, 0}, {3, 1}, {7, 2}, {4, 3}, {5, 4}, {0, 5}, {1, 6}, {6, -1}, {42, -1}, {-1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Numbers without an entry, such as 6, 42 and -1, are kept as they are and leave the whole
        // menu unchecked, including the entry that was checked before.
        w.setPositionMode(c.mode);
        EXPECT_EQ(w.positionMode(), c.mode);
        const QList<QAction*> entries = sub->menu()->actions();
        for (int i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i]->isChecked(), i == c.checked) << entries[i]->text().toStdString();
        }
    }
}

// Both ways back, the window's own action and the parent's resetPositions(), must restore mode and
// offset together. An offset left over from another mode would mean something else, for instance
// fractions read as pixels.
TEST_F(FloatingWindowTest, ResetAndTheMainWindowsResetRestoreTheDefault)
{
    FixedFloatingWindow w(parent.get(), QSize(100, 60));
    w.show();
    w.setDefaultPosition(QPointF(15, -15), OrvaneFloatingWindow::BottomLeft);
    FloatingSettle();
    w.setPosition(QPointF(0.1, 0.9), OrvaneFloatingWindow::Relative);
    FloatingSettle();
    w.resetAction()->trigger();
    FloatingSettle();
    const QRect p = parent->geometry();
    EXPECT_EQ(w.positionMode(), 4);
    EXPECT_EQ(w.offset(), QPointF(15, -15));
    EXPECT_EQ(w.geometry().left(), p.left() + 15);
    // QRect::bottom() is one less than y + height for both rectangles, so the difference is still
    // exactly the offset of -15.
    EXPECT_EQ(w.geometry().bottom(), p.bottom() - 15);

    w.setPosition(QPointF(5, 5), OrvaneFloatingWindow::TopLeft);
    FloatingSettle();
    parent->resetPositions();
    FloatingSettle();
    EXPECT_EQ(w.positionMode(), 4);
    EXPECT_EQ(w.geometry().bottomLeft(), p.bottomLeft() + QPoint(15, -15));
    // The parent can reach the window in resetPositions() because the window is in this list.
    EXPECT_TRUE(parent->toolWidgets.contains(&w));
}

// Inside means that the whole window lies within the parent's area, shared edges included. With
// 400 x 300 and 100 x 60 the last inside place is (300, 240) from the corner; one pixel further
// right, at 301, is outside.
TEST_F(FloatingWindowTest, InsideParentAllowsTouchingEdges)
{
    FixedFloatingWindow w(parent.get(), QSize(100, 60));
    w.show();
    FloatingSettle();
    const QRect p = parent->geometry();
    const struct {
        QPoint at;
        bool inside;
    } cases[] = {{p.topLeft(), true},
                 {p.topLeft() + QPoint(p.width() - 100, p.height() - 60), true},
                 {p.topLeft() + QPoint(p.width() - 99, 0), false},
                 {p.topLeft() + QPoint(0, -1), false},
                 {p.topLeft() + QPoint(-300, -300), false}};
    for (const auto& c : cases) {
        w.move(c.at);
        EXPECT_EQ(w.isInsideParent(), c.inside) << c.at.x() << "," << c.at.y();
    }
    FixedFloatingWindow orphan(nullptr, QSize(10, 10));
    // Without a parent there is no area to be inside of, so the answer is false.
    EXPECT_FALSE(orphan.isInsideParent());
}

// The tests of the floating dialog.

void SendFloatingMouse(QWidget* w, QEvent::Type type, QPoint global)
{
    // The local position is worked out anew for each event, since the handle may have moved with
    // its window since the last one. As in real Qt events, a move has no causing button but
    // reports the left one as held, and a release names the left button with none held any more.
    QMouseEvent e(type, w->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers at once and doesn't take ownership, so the event can live on the stack.
    QApplication::sendEvent(w, &e);
}

// Performs a whole drag as press, one move and release. The points are global and based on the
// handle's place before the press, so the window's own movement doesn't distort the distance. The
// release repeats the last point and adds no movement.
void DragFloatingHandle(QWidget* handle, QPoint by)
{
    const QPoint start = handle->mapToGlobal(QPoint(2, 2));
    SendFloatingMouse(handle, QEvent::MouseButtonPress, start);
    SendFloatingMouse(handle, QEvent::MouseMove, start + by);
    SendFloatingMouse(handle, QEvent::MouseButtonRelease, start + by);
    FloatingSettle();
}

// Builds a dialog whose default is mode 4, Bottom Left, at (15, -15); tests that expect a fallback
// compare with these values. The name becomes part of the settings keys, so two dialogs made with
// the same name share stored values.
std::unique_ptr<OrvaneFloatingDialog> MakeSnappingLikeDialog(QWidget* parent, const QString& name = "dwSnapping")
{
    auto dialog = std::make_unique<OrvaneFloatingDialog>(QStringLiteral("Snapping"), name, QPointF(15, -15), 4, parent);
    auto* content = new QLabel(QStringLiteral("Midpoint\nEndpoint\nCenter"));
    content->setFixedSize(120, 90);
    dialog->addContentWidget(content);
    return dialog;
}

// The first settle shows that a dialog without stored settings stays hidden on its own, even after
// the event loop has run.
TEST_F(FloatingWindowTest, DialogSitsAtItsDefaultAndItsHandleIsUnlockedWithClose)
{
    auto dialog = MakeSnappingLikeDialog(parent.get());
    FloatingSettle();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(dialog->windowType(), Qt::Tool);
    ASSERT_NE(dialog->moveHandle(), nullptr);
    EXPECT_FALSE(dialog->moveHandle()->isLocked());
    EXPECT_TRUE(dialog->moveHandle()->isCloseButtonShown());
    EXPECT_EQ(dialog->settingsPrefix(), QStringLiteral("dialogs/dwSnapping/"));
    // Created before show(), so that it records both changes: true from show() and false from the
    // close button.
    QSignalSpy visible(dialog.get(), &OrvaneFloatingDialog::visibleChanged);
    dialog->show();
    FloatingSettle();
    EXPECT_EQ(dialog->geometry().bottomLeft(), parent->geometry().bottomLeft() + QPoint(15, -15));
    // The close button hides it.
    QTest::mouseClick(dialog->moveHandle()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(visible.count(), 2);
    EXPECT_TRUE(visible.at(0).at(0).toBool());
    EXPECT_FALSE(visible.at(1).at(0).toBool());
}

TEST_F(FloatingWindowTest, DialogIconsAreTheLockAndCrossPictures)
{
    auto dialog = MakeSnappingLikeDialog(parent.get());
    // QIcon has no comparison, so icons are compared by the images they render at one size.
    const auto picture = [](const QIcon& icon, QIcon::Mode mode) { return icon.pixmap(QSize(10, 10), mode).toImage(); };
    const QIcon cross = dialog->moveHandle()->closeButton()->icon();
    EXPECT_EQ(picture(cross, QIcon::Normal), picture(QIcon(":/icons/dialogs/cross_white.svg"), QIcon::Normal));
    // The disabled state must be a picture of its own. Without one, Qt would derive a greyed
    // version from the normal picture.
    EXPECT_EQ(picture(cross, QIcon::Disabled), picture(QIcon(":/icons/dialogs/cross_gray.svg"), QIcon::Normal));
    EXPECT_NE(picture(cross, QIcon::Normal), picture(cross, QIcon::Disabled));
    EXPECT_EQ(picture(dialog->moveHandle()->lockButton()->icon(), QIcon::Normal),
              picture(QIcon(":/icons/ui/window_unlock.svg"), QIcon::Normal));
    dialog->moveHandle()->setLocked(true);
    EXPECT_EQ(picture(dialog->moveHandle()->lockButton()->icon(), QIcon::Normal),
              picture(QIcon(":/icons/ui/window_lock.svg"), QIcon::Normal));
    // Two pictures that fail to load give equal null images, so the comparison above means
    // something only if this one really loads.
    EXPECT_FALSE(QIcon(":/icons/ui/window_lock.svg").pixmap(10, 10).isNull());
}

// Where a drag ends decides the mode. Inside the parent the dialog becomes Relative and scales
// with later resizes; with any part outside it becomes Absolute and stays put.
TEST_F(FloatingWindowTest, HandleDragEndingInsideIsRelativeAndPartlyOutsideIsAbsolute)
{
    auto dialog = MakeSnappingLikeDialog(parent.get());
    dialog->show();
    FloatingSettle();
    const QPoint start = dialog->pos();
    DragFloatingHandle(dialog->moveHandle(), QPoint(40, -30));
    ASSERT_EQ(dialog->pos(), start + QPoint(40, -30));
    ASSERT_TRUE(dialog->isInsideParent());
    EXPECT_EQ(dialog->positionMode(), 1);
    const QRect p = parent->geometry();
    const QSize s = dialog->size();
    // Computed from the sizes as laid out, since the dialog's size follows its content. The resize
    // below keeps the parent's corner, so p.x() and p.y() remain valid afterwards.
    const double fx = double(dialog->x() - p.x()) / (p.width() - s.width());
    const double fy = double(dialog->y() - p.y()) / (p.height() - s.height());
    EXPECT_DOUBLE_EQ(dialog->offset().x(), fx);
    EXPECT_DOUBLE_EQ(dialog->offset().y(), fy);
    parent->resize(520, 400);
    FloatingSettle();
    EXPECT_EQ(dialog->pos(), QPoint(p.x() + int((520 - s.width()) * fx), p.y() + int((400 - s.height()) * fy)));

    // Partly over the right edge: it stays put from then on.
    const QPoint before = dialog->pos();
    // The distance that would make the right edges meet, plus 10, so the dialog sticks out by
    // exactly 10 pixels.
    const int pastRight = parent->geometry().right() - dialog->geometry().right() + 10;
    DragFloatingHandle(dialog->moveHandle(), QPoint(pastRight, 0));
    ASSERT_EQ(dialog->pos(), before + QPoint(pastRight, 0));
    EXPECT_FALSE(dialog->isInsideParent());
    EXPECT_EQ(dialog->positionMode(), 0);
    const QPoint dropped = dialog->pos();
    parent->setGeometry(QRect(20, 30, 450, 330));
    FloatingSettle();
    EXPECT_EQ(dialog->pos(), dropped);
}

TEST_F(FloatingWindowTest, LockedHandleMovesNothing)
{
    auto dialog = MakeSnappingLikeDialog(parent.get());
    dialog->show();
    FloatingSettle();
    dialog->moveHandle()->setLocked(true);
    const QPoint start = dialog->pos();
    DragFloatingHandle(dialog->moveHandle(), QPoint(40, -30));
    EXPECT_EQ(dialog->pos(), start);
    // The mode is still the default 4, so the release of a locked handle must not store a new
    // position either.
    EXPECT_EQ(dialog->positionMode(), 4);
}

// Writes one dialog's state and lets new dialogs of the same name read it back, once as visible
// and locked and once as the opposite, so neither result can come from a default alone.
TEST_F(FloatingWindowTest, DialogSettingsRoundTrip)
{
    {
        auto dialog = MakeSnappingLikeDialog(parent.get(), "dwRoundTrip");
        dialog->show();
        FloatingSettle();
        dialog->setPosition(QPointF(20, 30), OrvaneFloatingWindow::TopLeft);
        dialog->moveHandle()->setLocked(true);
        FloatingSettle();
        dialog->writeConfig();
    }
    QSettings settings;
    // Readable at once, as QSettings objects of one process that use the same store see each
    // other's changes.
    EXPECT_EQ(settings.value("dialogs/dwRoundTrip/position").toPointF(), QPointF(20, 30));
    EXPECT_EQ(settings.value("dialogs/dwRoundTrip/positionMode").toInt(), 2);
    EXPECT_EQ(settings.value("dialogs/dwRoundTrip/visible").toBool(), true);
    EXPECT_EQ(settings.value("dialogs/dwRoundTrip/locked").toBool(), true);
    settings.sync();

    auto again = MakeSnappingLikeDialog(parent.get(), "dwRoundTrip");
    FloatingSettle();
    // Nothing has called show() on this dialog; it is visible because of the stored value.
    EXPECT_TRUE(again->isVisible());
    EXPECT_TRUE(again->moveHandle()->isLocked());
    EXPECT_EQ(again->positionMode(), 2);
    EXPECT_EQ(again->pos(), parent->geometry().topLeft() + QPoint(20, 30));

    // Hidden and unlocked is read back as well.
    again->hide();
    again->moveHandle()->setLocked(false);
    again->writeConfig();
    auto third = MakeSnappingLikeDialog(parent.get(), "dwRoundTrip");
    FloatingSettle();
    EXPECT_FALSE(third->isVisible());
    EXPECT_FALSE(third->moveHandle()->isLocked());
}

// A stored place counts only if the dialog would be on a screen. Otherwise mode and offset both
// return to the default, while the stored visibility is still honoured.
TEST_F(FloatingWindowTest, StoredCornerOffEveryScreenGivesTheDefault)
{
    const QRect screens = QGuiApplication::primaryScreen()->virtualGeometry();
    const struct {
        QPointF position;
        int mode;
    } cases[] = {{{double(screens.width()) * 4, 10.0}, 2},
                 {{-5000.0, -5000.0}, 5},
                 {{400.0, 0.0}, 4},  // the left edge on screen, the right one past it
                 {{1.0e300, 1.0e300}, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x() << "," << c.position.y() << " mode " << c.mode);
        QSettings().clear();
        parent->setGeometry(QRect(screens.right() - 450, 50, 400, 300));
        QSettings settings;
        settings.setValue("dialogs/dwSnapping/position", c.position);
        settings.setValue("dialogs/dwSnapping/positionMode", c.mode);
        settings.setValue("dialogs/dwSnapping/visible", true);
        settings.sync();
        auto dialog = MakeSnappingLikeDialog(parent.get());
        FloatingSettle();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->positionMode(), 4);
        EXPECT_EQ(dialog->offset(), QPointF(15, -15));
        EXPECT_EQ(dialog->geometry().bottomLeft(), parent->geometry().bottomLeft() + QPoint(15, -15));
    }
}

// A position stored without a mode gives mode 0. The offset is then kept but not used as a place,
// so the dialog stays at (210, 160) where the test moves it, not at (30, 40).
TEST_F(FloatingWindowTest, StoredPositionWithoutModeReadsAsAbsolute)
{
    {
        QSettings settings;
        settings.setValue("dialogs/dwSnapping/position", QPointF(30, 40));
        settings.setValue("dialogs/dwSnapping/visible", true);
    }
    auto dialog = MakeSnappingLikeDialog(parent.get());
    dialog->move(210, 160);
    FloatingSettle();
    EXPECT_EQ(dialog->positionMode(), 0);
    EXPECT_EQ(dialog->offset(), QPointF(30, 40));
    EXPECT_EQ(dialog->pos(), QPoint(210, 160));
    parent->setGeometry(QRect(80, 90, 420, 310));
    FloatingSettle();
    EXPECT_EQ(dialog->pos(), QPoint(210, 160));
}

// Values of the wrong type count as absent. QVariant::toBool() alone would not do for the flags,
// as it gives true for a text like "garbage" and for 3.5, yet the dialog must stay hidden and
// unlocked.
TEST_F(FloatingWindowTest, GarbageDialogSettingsKeepTheDefaults)
{
    const QVariant garbage[] = {QVariant(QStringLiteral("garbage")), QVariant(QStringList{"1", "2"}),
                                QVariant(QByteArray("\x01\x02")), QVariant(3.5), QVariant()};
    for (const QVariant& g : garbage) {
        SCOPED_TRACE(g.toString().toStdString());
        QSettings().clear();
        {
            QSettings settings;
            settings.setValue("dialogs/dwSnapping/position", g);
            settings.setValue("dialogs/dwSnapping/positionMode", QStringLiteral("two"));
            settings.setValue("dialogs/dwSnapping/visible", g);
            settings.setValue("dialogs/dwSnapping/locked", g);
        }
        auto dialog = MakeSnappingLikeDialog(parent.get());
        FloatingSettle();
        // An unusable position drops the stored mode with it, so the result is the default 4 and
        // not 0, unlike the case at the end of this test.
        EXPECT_EQ(dialog->positionMode(), 4);
        EXPECT_EQ(dialog->offset(), QPointF(15, -15));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->moveHandle()->isLocked());
    }
    // A mode that is no number reads as 0 with a good position.
    QSettings().clear();
    {
        QSettings settings;
        settings.setValue("dialogs/dwSnapping/position", QPointF(10, 10));
        settings.setValue("dialogs/dwSnapping/positionMode", QStringList{"x"});
        // The text "true" has to count as a boolean, because a text based settings format returns
        // booleans as strings.
        settings.setValue("dialogs/dwSnapping/visible", QStringLiteral("true"));
    }
    auto dialog = MakeSnappingLikeDialog(parent.get());
    FloatingSettle();
    EXPECT_EQ(dialog->positionMode(), 0);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(FloatingWindowTest, DialogWithoutObjectNameNeverTouchesTheSettings)
{
    {
        QSettings settings;
        settings.setValue("dialogs//visible", true);
        settings.setValue("dialogs//position", QPointF(1, 1));
    }
    auto dialog = MakeSnappingLikeDialog(parent.get(), QString());
    FloatingSettle();
    EXPECT_FALSE(dialog->isVisible());
    // Emptied after the read check, so that any key found at the end must come from show() or
    // writeConfig().
    QSettings().clear();
    dialog->show();
    dialog->writeConfig();
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
}

TEST_F(FloatingWindowTest, ContentLayoutGrowsTheDialog)
{
    OrvaneFloatingDialog dialog(QStringLiteral("Options"), QStringLiteral("dwOptions"), QPointF(0, 0), 2,
                                parent.get());
    auto* row = new QHBoxLayout();
    auto* label = new QLabel(QStringLiteral("content"));
    label->setFixedSize(150, 70);
    row->addWidget(label);
    dialog.addContentLayout(row);
    dialog.show();
    FloatingSettle();
    EXPECT_GE(dialog.width(), 150);
    // The handle is the first item of the layout and the content sits below it, so the heights add
    // up.
    EXPECT_GE(dialog.height(), 70 + dialog.moveHandle()->height());
    EXPECT_EQ(dialog.dialogLayout()->itemAt(0)->widget(), dialog.moveHandle());
    EXPECT_EQ(dialog.pos(), parent->geometry().topLeft());
}

// A plain QMainWindow announces no moves to the window. The place is right when shown, (70 + 10,
// 60 + 20), and stays there when the parent moves.
TEST_F(FloatingWindowTest, ParentWithoutTheSignalsPlacesOnShowOnly)
{
    QMainWindow plain;
    plain.setGeometry(QRect(70, 60, 400, 300));
    plain.show();
    FloatingSettle();
    FixedFloatingWindow w(&plain, QSize(100, 60));
    w.setPosition(QPointF(10, 20), OrvaneFloatingWindow::TopLeft);
    w.show();
    FloatingSettle();
    EXPECT_EQ(w.pos(), QPoint(80, 80));
    plain.move(120, 90);
    FloatingSettle();
    EXPECT_EQ(w.pos(), QPoint(80, 80));
    // The fixture's own parent is not involved: a window registers with the parent it was given.
    EXPECT_TRUE(parent->toolWidgets.isEmpty());
}

// Destroys a dialog and a window right after show(), before the event loop has run. The settles
// that follow must find no queued call that still reaches the dead object; the test passes by
// getting to its end.
TEST_F(FloatingWindowTest, DestroyedBeforeItsQueuedStepsRun)
{
    {
        QSettings settings;
        settings.setValue("dialogs/dwSnapping/visible", true);
    }
    auto dialog = MakeSnappingLikeDialog(parent.get());
    dialog->show();
    dialog.reset();
    FloatingSettle();
    auto bar = std::make_unique<FixedFloatingWindow>(parent.get(), QSize(10, 10));
    bar->show();
    bar.reset();
    FloatingSettle();
    SUCCEED();
}

}  // namespace

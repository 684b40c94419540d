#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "qtui/app/HevKrRadialMenu.h"
#include "qtui/app/OrvaneUiCommandList.h"
#include "qtui/app/ZorRadialMenu.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Records each run and whether the menu was still shown at that moment.
class RecordingCommand : public HevKrUiCommand {
public:
    RecordingCommand(std::string caption, const ZorRadialMenu* const* menu = nullptr)
        : HevKrUiCommand(std::move(caption), ""), m_menu(menu) {}
    bool DoExecute() override {
        ++runs;
        if (m_menu && *m_menu) menuVisibleAtRun = (*m_menu)->isVisible();
        return true;
    }
    int runs = 0;
    bool menuVisibleAtRun = true;

private:
    const ZorRadialMenu* const* m_menu;
};

using Commands = std::vector<HevKrRefPtr<HevKrUiCommand>>;

Commands MakeCommands(int n, std::vector<HevKrRefPtr<RecordingCommand>>* keep = nullptr,
                      const ZorRadialMenu* const* menu = nullptr) {
    Commands commands;
    for (int i = 0; i < n; ++i) {
        auto c = HevKrMakeRef<RecordingCommand>("Item " + std::to_string(i), menu);
        if (keep) keep->push_back(c);
        commands.emplace_back(c);
    }
    return commands;
}

// The widget position at a distance and a screen direction measured
// clockwise from 12 o'clock, from the widget's geometric centre.
QPoint At(const QWidget& w, double rho, double clockwiseDegrees) {
    const double a = clockwiseDegrees * kPi / 180.0;
    return QPoint(static_cast<int>(std::lround(w.width() * 0.5 + rho * std::sin(a))),
                  static_cast<int>(std::lround(w.height() * 0.5 - rho * std::cos(a))));
}

HevKrRefPtr<HevKrParUIValue> Option(const char16_t* name) {
    return HevKrGlobalOptions::Instance()->GetOption(HevKrWString(name));
}

class RadialMenuTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApp(); }
    void TearDown() override {
        Option(u"RadialMenuStartHidden")->SetBool(false);
        Option(u"RadialMenuDrawDelay")->SetDouble(2.0);
        QCoreApplication::processEvents();
    }
};

TEST_F(RadialMenuTest, SizesAndRingsGrowOutwards) {
    ZorRadialMenu plain;
    EXPECT_EQ(plain.sizeHint(), QSize(136, 136));
    EXPECT_EQ(plain.ringCount(), 2);

    HevKrRadialMenu adapter;
    ZorRadialMenu* menu = adapter.menu();
    EXPECT_FALSE(adapter.IsEmpty());
    adapter.AddCommandRing(MakeCommands(3));
    EXPECT_EQ(menu->size(), QSize(356, 356));
    adapter.AddCommandRing(MakeCommands(4));
    adapter.AddCommandRing(Commands());  // adds no ring
    adapter.AddCommandRing(MakeCommands(5));
    EXPECT_EQ(menu->size(), QSize(796, 796));
    ASSERT_EQ(menu->ringCount(), 5);
    const int expected[][2] = {{0, 16}, {16, 66}, {76, 176}, {186, 286}, {296, 396}};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(menu->ringAt(r)->innerRadius, expected[r][0]) << r;
        EXPECT_EQ(menu->ringAt(r)->outerRadius, expected[r][1]) << r;
    }
    EXPECT_EQ(menu->ringAt(2)->items.size(), 3u);
    EXPECT_EQ(menu->ringAt(3)->items.size(), 4u);
    EXPECT_EQ(menu->ringAt(4)->items.size(), 5u);
    adapter.RemoveCommandRings();
    EXPECT_EQ(menu->ringCount(), 2);
    EXPECT_EQ(menu->size(), QSize(136, 136));
}

TEST_F(RadialMenuTest, SevenSectorsOfFiftyOneDegreesWithAGapBeforeItemZero) {
    HevKrRadialMenu adapter;
    adapter.AddCommandRing(MakeCommands(7));
    const ZorRadialMenu& menu = *adapter.menu();
    EXPECT_EQ(ZorRadialMenu::sectorDegrees(7), 51);
    // The middle of each sector, clockwise from 12 o'clock.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(menu.itemAt(At(menu, 126, 51.0 * i)), qMakePair(2, i)) << i;
    }
    // Sweeping clockwise meets the items in order, each once, then a gap of
    // about 3 degrees just before item 0 that selects nothing.
    std::vector<int> runs;
    int gapSteps = 0;
    for (int step = 0; step < 724; ++step) {  // one turn and a bit
        const double degrees = 26.0 + step * 0.5;  // starts inside item 1
        const QPair<int, int> hit = menu.itemAt(At(menu, 126, degrees));
        const int item = hit.first < 0 ? -1 : hit.second;
        if (item < 0) {
            ++gapSteps;
            EXPECT_GT(std::fmod(degrees, 360.0), 325.0) << degrees;
        } else {
            EXPECT_EQ(hit.first, 2);
        }
        if (runs.empty() || runs.back() != item) runs.push_back(item);
    }
    EXPECT_EQ(runs, (std::vector<int>{1, 2, 3, 4, 5, 6, -1, 0, 1}));
    EXPECT_GE(gapSteps, 4);  // 2 to 3 degrees at half-degree steps
    EXPECT_LE(gapSteps, 7);
}

TEST_F(RadialMenuTest, DistancesPickRingsAndTheOuterRingMayBeUnbounded) {
    HevKrRadialMenu adapter;
    adapter.AddCommandRing(MakeCommands(4));
    ZorRadialMenu& menu = *adapter.menu();
    const QPoint c = menu.rect().center();
    // Straight right of the integer centre: item 1 of four in the command ring.
    EXPECT_EQ(menu.itemAt(c + QPoint(66, 0)).first, 2);  // an outer radius belongs outwards
    EXPECT_EQ(menu.itemAt(c + QPoint(70, 0)).first, 2);  // inside the gap
    EXPECT_EQ(menu.itemAt(c + QPoint(65, 0)).first, 1);
    EXPECT_EQ(menu.itemAt(c + QPoint(5, 0)), qMakePair(0, 0));  // one item: any direction
    EXPECT_EQ(menu.itemAt(c + QPoint(3000, 0)), qMakePair(2, 1));
    adapter.SetOuterRingUnbounded(false);
    EXPECT_EQ(menu.itemAt(c + QPoint(3000, 0)), qMakePair(-1, -1));
    EXPECT_EQ(menu.itemAt(c + QPoint(170, 0)), qMakePair(2, 1));
}

// On the line exactly left of the centre the two items of the fixed ring
// meet: the point belongs to the first (it closes the half turn from 9 to
// 3 o'clock), not to no item.
TEST_F(RadialMenuTest, ThePointExactlyLeftOfTheCentreBelongsToAnItem) {
    ZorRadialMenu menu;
    menu.resize(menu.sizeHint());
    const QPoint left(menu.width() / 2 - 40, menu.height() / 2);
    EXPECT_EQ(menu.itemAt(left), qMakePair(1, 0));
    EXPECT_EQ(menu.itemAt(left + QPoint(0, -1)), qMakePair(1, 0));
    EXPECT_EQ(menu.itemAt(left + QPoint(0, 1)), qMakePair(1, 1));
}

TEST_F(RadialMenuTest, ReleaseRunsEnabledItemsOnlyAfterClosing) {
    HevKrRadialMenu adapter;
    ZorRadialMenu* menu = adapter.menu();
    const ZorRadialMenu* const menuRef = menu;
    std::vector<HevKrRefPtr<RecordingCommand>> commands;
    adapter.AddCommandRing(MakeCommands(4, &commands, &menuRef));
    commands[2]->SetEnabled(false);

    QCursor::setPos(400, 300);
    adapter.Show(true);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), QPoint(400 - 356 / 2, 300 - 356 / 2));

    struct Case {
        double rho, degrees;
        int ranItem;  // -1: nothing runs
    } cases[] = {
        {126, 0, 0},    // up
        {126, 90, 1},   // right
        {126, 180, -1}, // down: disabled
        {0, 0, -1},     // centre placeholder
        {126, 270, 3},
    };
    for (const Case& k : cases) {
        adapter.Show(true);
        std::vector<int> before;
        for (auto& c : commands) before.push_back(c->runs);
        QCursor::setPos(menu->mapToGlobal(At(*menu, k.rho, k.degrees)));
        adapter.SendMouseMove();
        adapter.SendMouseRelease();
        EXPECT_FALSE(menu->isVisible());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(commands[i]->runs - before[i], i == k.ranItem ? 1 : 0) << k.degrees << " item " << i;
        }
        if (k.ranItem >= 0) {
            EXPECT_FALSE(commands[k.ranItem]->menuVisibleAtRun);
        }
    }
    // A key release closes without running anything.
    adapter.Show(true);
    const int before = commands[0]->runs;
    QTest::keyRelease(menu, Qt::Key_A);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(commands[0]->runs, before);
    // A disabled command that becomes enabled runs at once.
    commands[2]->SetEnabled(true);
    adapter.Show(true);
    QTest::mouseRelease(menu, Qt::LeftButton, {}, At(*menu, 126, 180));
    EXPECT_EQ(commands[2]->runs, 1);
}

TEST_F(RadialMenuTest, CommandSearchOpensAtTheCursorAfterTheMenuCloses) {
    HevKrRadialMenu adapter;
    ZorRadialMenu* menu = adapter.menu();
    ASSERT_EQ(menu->actionAt(1, 0)->caption(), "Command Search");
    ASSERT_EQ(menu->actionAt(1, 1)->caption(), "Exit");
    QCursor::setPos(500, 400);
    adapter.Show(true);
    const QPoint release = At(*menu, 40, 0);  // up, in the fixed ring
    QCursor::setPos(menu->mapToGlobal(release));
    bool seen = false;
    bool menuVisible = true;
    QPoint dialogPos;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<OrvaneUiCommandListWidget*>(QApplication::activeModalWidget());
        if (dialog) {
            seen = true;
            menuVisible = menu->isVisible();
            dialogPos = dialog->pos();
            dialog->reject();
        }
    });
    QTest::mouseRelease(menu, Qt::LeftButton, {}, release);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(menuVisible);
    EXPECT_EQ(dialogPos, QCursor::pos());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(RadialMenuTest, StartHiddenDrawsTheRingsAfterTheDelay) {
    Option(u"RadialMenuStartHidden")->SetBool(true);
    Option(u"RadialMenuDrawDelay")->SetDouble(0.0);
    HevKrRadialMenu adapter;
    ZorRadialMenu* menu = adapter.menu();
    EXPECT_TRUE(menu->startHidden());
    adapter.Show(true);
    EXPECT_TRUE(menu->ringsVisible());  // no delay: at once
    adapter.Show(false);

    // The binding follows later changes of the option.
    Option(u"RadialMenuDrawDelay")->SetDouble(2.0);
    EXPECT_EQ(menu->paintDelay(), 2.0);
    std::vector<HevKrRefPtr<RecordingCommand>> commands;
    adapter.AddCommandRing(MakeCommands(3, &commands));
    QElapsedTimer clock;
    clock.start();
    adapter.Show(true);
    EXPECT_FALSE(menu->ringsVisible());
    while (!menu->ringsVisible() && clock.elapsed() < 4000) QTest::qWait(20);
    EXPECT_TRUE(menu->ringsVisible());
    EXPECT_GE(clock.elapsed(), 1950);

    // A release while only the direction line shows runs the item it points at.
    adapter.Show(false);
    adapter.Show(true);
    ASSERT_FALSE(menu->ringsVisible());
    const QPoint target = At(*menu, 126, 120);
    QMouseEvent move(QEvent::MouseMove, target, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &move);
    EXPECT_EQ(menu->hoveredItem(), qMakePair(2, 1));
    QTest::mouseRelease(menu, Qt::LeftButton, {}, target);
    EXPECT_EQ(commands[1]->runs, 1);
    EXPECT_FALSE(menu->ringsVisible());
}

class BareMenu : public ZorRadialMenu {
public:
    void dropAllRings() { m_rings.clear(); }
};

TEST_F(RadialMenuTest, CentreCommandNeedsRingZeroAndNullItemsAreSkipped) {
    HevKrRadialMenu adapter;
    auto centre = HevKrMakeRef<RecordingCommand>("Centre");
    EXPECT_TRUE(adapter.SetCenterCommand(centre));
    EXPECT_EQ(adapter.menu()->actionAt(0, 0)->command().Get(), centre.Get());

    BareMenu bare;
    bare.dropAllRings();
    auto item = HevKrMakeRef<ZorQPieAction>(HevKrRefPtr<HevKrUiCommand>(centre));
    EXPECT_FALSE(bare.replaceAction(0, 0, item.Get()));
    EXPECT_EQ(bare.ringCount(), 0);
    EXPECT_EQ(bare.itemAt(QPoint(0, 0)), qMakePair(-1, -1));
    EXPECT_EQ(bare.sizeHint(), QSize(100, 100));

    // A ring holding a null item and an item without icon file: painting
    // and releasing over them is harmless; the caption becomes the icon.
    ZorRadialMenu menu;
    menu.addAction(nullptr, 2);
    auto captioned = HevKrMakeRef<ZorQPieAction>(HevKrMakeRef<HevKrUiCommand>("Caption only", "/no/such/icon.svg"));
    menu.addAction(captioned.Get(), 2);
    EXPECT_FALSE(captioned->icon().isNull());
    menu.resize(menu.sizeHint());
    // A ring of the adapter holding a null command: an item that is never
    // enabled and never runs; its neighbour still does.
    HevKrRadialMenu adapter2;
    auto runs = HevKrMakeRef<RecordingCommand>("Runs");
    adapter2.AddCommandRing({HevKrRefPtr<HevKrUiCommand>(), runs});
    ASSERT_NE(adapter2.menu()->actionAt(2, 0), nullptr);
    EXPECT_FALSE(adapter2.menu()->actionAt(2, 0)->isEnabled());
    adapter2.Show(true);
    QTest::mouseRelease(adapter2.menu(), Qt::LeftButton, {}, At(*adapter2.menu(), 126, 0));
    adapter2.Show(true);
    QTest::mouseRelease(adapter2.menu(), Qt::LeftButton, {}, At(*adapter2.menu(), 126, 180));
    EXPECT_EQ(runs->runs, 1);
    // "Exit" (down, in the fixed ring) only closes the menu.
    adapter2.Show(true);
    QTest::mouseRelease(adapter2.menu(), Qt::LeftButton, {}, At(*adapter2.menu(), 40, 180));
    EXPECT_FALSE(adapter2.IsVisible());
    EXPECT_EQ(runs->runs, 1);

    QImage image(menu.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    menu.render(&image);
    menu.show();
    QTest::mouseRelease(&menu, Qt::LeftButton, {}, At(menu, 126, 0));
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(RadialMenuTest, HoveredEnabledSectorIsPaintedInTheHighlightColour) {
    HevKrRadialMenu adapter;
    std::vector<HevKrRefPtr<RecordingCommand>> commands;
    adapter.AddCommandRing(MakeCommands(4, &commands));
    commands[3]->SetEnabled(false);
    ZorRadialMenu* menu = adapter.menu();
    menu->setOuterRingUnbounded(true);
    auto render = [&](const QPoint& hover) {
        QMouseEvent move(QEvent::MouseMove, hover, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &move);
        QImage image(menu->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        menu->render(&image);
        return image;
    };
    // A point of the sector away from the icon in its middle.
    const QPoint probeRight = At(*menu, 90, 110);
    const QImage right = render(At(*menu, 126, 90));
    EXPECT_EQ(QColor(right.pixel(probeRight)), QColor(255, 128, 0));
    const QPoint probeLeft = At(*menu, 90, 250);
    const QImage left = render(At(*menu, 126, 270));  // disabled: never highlighted
    EXPECT_EQ(qAlpha(left.pixel(probeLeft)), 0);
    EXPECT_EQ(qAlpha(left.pixel(probeRight)), 0);
}

// Where no compositor blends a window's transparency the menu's window is
// cut to what it paints: every painted pixel is in its shape, every
// unpainted one out of it, and the shape follows the hovered sector.
TEST_F(RadialMenuTest, TheWindowsShapeIsWhatThePaintingCovers) {
    HevKrRadialMenu adapter;
    adapter.AddCommandRing(MakeCommands(4));
    ZorRadialMenu* menu = adapter.menu();
    menu->setOuterRingUnbounded(true);
    menu->show();
    QCoreApplication::processEvents();
    const auto checkShape = [&](const char* when) {
        // What the menu paints, drawn without its shape (a masked widget
        // renders only its shape, moved to the target's corner).
        const QRegion shape = menu->mask();
        menu->clearMask();
        QImage image(menu->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        menu->render(&image);
        menu->setMask(shape);
        int painted = 0, wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool inked = qAlpha(image.pixel(x, y)) != 0;
                painted += inked ? 1 : 0;
                wrong += inked != shape.contains(QPoint(x, y)) ? 1 : 0;
            }
        }
        EXPECT_GT(painted, 0) << when;
        EXPECT_EQ(wrong, 0) << when;
        return shape;
    };
    const QPoint sector = At(*menu, 90, 110);
    const QRegion resting = checkShape("resting");
    EXPECT_FALSE(resting.contains(sector));
    QMouseEvent move(QEvent::MouseMove, At(*menu, 126, 90), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &move);
    EXPECT_TRUE(checkShape("hovering").contains(sector));
    menu->hide();
}

TEST_F(RadialMenuTest, ToolTipWakesOnceThenFollowsTheCursor) {
    HevKrRadialMenu adapter;
    adapter.AddCommandRing(MakeCommands(4));
    ZorRadialMenu* menu = adapter.menu();
    QCursor::setPos(600, 500);
    adapter.Show(true);
    auto moveTo = [&](double rho, double degrees) {
        QCursor::setPos(menu->mapToGlobal(At(*menu, rho, degrees)));
        adapter.SendMouseMove();
    };
    moveTo(126, 0);
    EXPECT_FALSE(QToolTip::isVisible());
    const int wake = menu->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
    QElapsedTimer clock;
    clock.start();
    while (!QToolTip::isVisible() && clock.elapsed() < wake + 2000) QTest::qWait(10);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Item 0");
    // Awake: the next item's caption at once, without a new delay.
    moveTo(126, 90);
    EXPECT_EQ(QToolTip::text(), "Item 1");
    adapter.Show(false);
}

}  // namespace

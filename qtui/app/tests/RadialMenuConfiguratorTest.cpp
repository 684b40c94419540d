// The radial-menu configurator offscreen: drops of command paths onto the
// slots of its command ring, drags of its own items onto other slots and
// out of the ring, and the refusals (a text that names no command, the
// slot's own command, the centre and the fixed ring). Drags are replayed
// by hand inside the press that starts them, as a real drag runs there.
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "qtui/app/ZorRadialMenuConfigurator.h"

namespace {

using Paths = std::vector<std::string>;

constexpr double kConfiguratorPi = 3.14159265358979323846;

// Counts its runs: no item of the configurator may run its command.
class ConfiguratorCountingCommand : public HevKrUiCommand {
public:
    explicit ConfiguratorCountingCommand(std::string caption) : HevKrUiCommand(std::move(caption), "") {}
    bool DoExecute() override
    {
        ++runs;
        return true;
    }
    int runs = 0;
};

// The position at a distance from the widget's centre, in a direction
// measured clockwise from 12 o'clock.
QPoint ConfiguratorAt(const QWidget& w, double rho, double clockwiseDegrees)
{
    const double a = clockwiseDegrees * kConfiguratorPi / 180.0;
    return QPoint(static_cast<int>(std::lround(w.width() * 0.5 + rho * std::sin(a))),
                  static_cast<int>(std::lround(w.height() * 0.5 - rho * std::cos(a))));
}

// One step of a replayed drag.
struct DragStep {
    enum Kind { Move, Leave, Drop } kind;
    QWidget* target;  // the widget the step goes to
    QPoint at;
};

// A configurator whose drags are replayed from a script; it notes whether
// each move was accepted and whether its drag-source item was greyed then.
class ReplayConfigurator : public ZorRadialMenuConfigurator {
public:
    using ZorRadialMenuConfigurator::ZorRadialMenuConfigurator;
    std::vector<DragStep> script;
    std::vector<bool> moveAccepted;
    std::vector<bool> sourceGreyed;
    bool dropAccepted = false;
    QString dragText;
    int drags = 0;

protected:
    void execDrag(QDrag* drag) override
    {
        ++drags;
        QMimeData* mime = drag->mimeData();
        dragText = mime->text();
        QWidget* entered = nullptr;
        for (const DragStep& step : script) {
            if (step.kind == DragStep::Leave) {
                QCursor::setPos(step.target->mapToGlobal(step.at));
                QDragLeaveEvent leave;
                QApplication::sendEvent(step.target, &leave);
                entered = nullptr;
                continue;
            }
            if (entered != step.target) {
                QDragEnterEvent enter(step.at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(step.target, &enter);
                entered = step.target;
            }
            if (step.kind == DragStep::Move) {
                QDragMoveEvent move(step.at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(step.target, &move);
                moveAccepted.push_back(move.isAccepted());
                const QPair<int, int> source = dragSource();
                const ZorQPieAction* item = actionAt(source.first, source.second);
                sourceGreyed.push_back(item != nullptr && !item->isEnabled());
            } else {
                QDropEvent dropped(step.at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(step.target, &dropped);
                dropAccepted = dropped.isAccepted();
            }
        }
        delete drag;
    }
};

class RadialMenuConfiguratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApp();
        for (const char* caption : {"Fillet", "Blend", "Offset", "Trim"}) {
            auto command = HevKrMakeRef<ConfiguratorCountingCommand>(caption);
            const std::string path = std::string("radialConfigTest/") + caption;
            HevKrUiCommandList::GetInstance().AddCommand(path, command);
            m_commands.push_back(command);
            m_paths.push_back(path);
        }
        // A child widget, as in the options dialog.
        m_host = new QWidget();
        m_widget = new ReplayConfigurator(m_host);
        m_widget->resize(356, 356);
        QObject::connect(m_widget, &ZorRadialMenuConfigurator::valueChanged,
                         [this](std::vector<std::string> list) { m_emitted.push_back(list); });
    }
    void TearDown() override
    {
        delete m_host;
        for (const std::string& path : m_paths) HevKrUiCommandList::GetInstance().RemoveCommand(path);
        QCursor::setPos(0, 0);
    }
    const std::string& P(int i) const { return m_paths[static_cast<size_t>(i)]; }
    // The middle of slot i of n in the command ring (radii 76 to 176).
    QPoint Slot(int i, int n) const { return ConfiguratorAt(*m_widget, 126, 360.0 * i / n); }
    // A drop from outside the widget: enter, move, drop at the position.
    bool DropText(const QString& text, const QPoint& at, bool* moveAccepted = nullptr)
    {
        QMimeData mime;
        mime.setText(text);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_widget, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_widget, &move);
        if (moveAccepted) *moveAccepted = move.isAccepted();
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_widget, &drop);
        return drop.isAccepted();
    }
    std::string SlotPath(int i) const
    {
        const ZorQPieAction* item = m_widget->actionAt(2, i);
        return item && item->command() ? item->command()->GetPath() : std::string();
    }

    std::vector<HevKrRefPtr<ConfiguratorCountingCommand>> m_commands;
    std::vector<std::string> m_paths;
    QWidget* m_host = nullptr;
    ReplayConfigurator* m_widget = nullptr;
    std::vector<Paths> m_emitted;
};

TEST_F(RadialMenuConfiguratorTest, ItsMetaObjectAddsTheSignalAndTwoSlots)
{
    const QMetaObject* meta = m_widget->metaObject();
    EXPECT_STREQ(meta->className(), "ZorRadialMenuConfigurator");
    const int signal = meta->indexOfSignal("valueChanged(std::vector<std::string>)");
    ASSERT_GE(signal, 0);
    EXPECT_EQ(meta->method(signal).parameterNames(), QList<QByteArray>{"str"});
    std::vector<QByteArray> ownSlots;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Slot) ownSlots.push_back(meta->method(i).methodSignature());
    }
    EXPECT_EQ(ownSlots, (std::vector<QByteArray>{"setValue(std::vector<std::string>)", "setCenterElement(QString)"}));
    EXPECT_EQ(meta->method(meta->indexOfSlot("setCenterElement(QString)")).parameterNames(),
              QList<QByteArray>{"name"});
    // The menu's three slots come first.
    const QMetaObject* menu = meta->superClass();
    for (const char* inherited : {"setPaintDelay(double)", "setStartHidden(bool)", "showRMafterTimeout()"})
        EXPECT_GE(menu->indexOfSlot(inherited), 0) << inherited;

    // An ordinary child widget: drops on, no pop-up, no style sheet, no focus.
    EXPECT_TRUE(m_widget->acceptDrops());
    EXPECT_FALSE(m_widget->outerRingUnbounded());
    EXPECT_EQ(m_widget->windowType(), Qt::Widget);
    EXPECT_TRUE(m_widget->styleSheet().isEmpty());
    EXPECT_EQ(m_widget->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(m_widget->value().empty());
    EXPECT_EQ(m_widget->dragSource(), qMakePair(-1, -1));
}

TEST_F(RadialMenuConfiguratorTest, SetValueRebuildsOneCommandRingWithAnItemPerPath)
{
    m_widget->setValue({P(0), "", "noSuch/command", P(1)});
    ASSERT_EQ(m_widget->ringCount(), 3);
    const ZorRadialMenuRing* ring = m_widget->ringAt(2);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->innerRadius, 76);
    EXPECT_EQ(ring->outerRadius, 176);
    EXPECT_EQ(ring->iconSize, 50);
    EXPECT_TRUE(ring->commandRing);
    ASSERT_EQ(ring->items.size(), 4u);
    EXPECT_EQ(m_widget->minimumSize(), QSize(356, 356));
    EXPECT_EQ(SlotPath(0), P(0));
    // The empty and the unknown path give empty items.
    for (int i : {1, 2}) {
        ASSERT_NE(m_widget->actionAt(2, i), nullptr);
        EXPECT_FALSE(m_widget->actionAt(2, i)->command()) << i;
        EXPECT_NE(dynamic_cast<ZorQPieActionConfig*>(m_widget->actionAt(2, i)), nullptr);
    }
    EXPECT_EQ(SlotPath(3), P(1));
    EXPECT_EQ(m_widget->value(), (Paths{P(0), "", "noSuch/command", P(1)}));

    // A second value replaces the ring; nothing is emitted by setValue.
    m_widget->setValue({P(2), P(3)});
    ASSERT_EQ(m_widget->ringCount(), 3);
    ASSERT_EQ(m_widget->ringAt(2)->items.size(), 2u);
    EXPECT_EQ(SlotPath(1), P(3));
    EXPECT_TRUE(m_emitted.empty());
}

TEST_F(RadialMenuConfiguratorTest, TheCentreShowsTheNamedCommand)
{
    m_widget->setCenterElement(QString::fromStdString(P(2)));
    ASSERT_NE(m_widget->actionAt(0, 0), nullptr);
    ASSERT_TRUE(m_widget->actionAt(0, 0)->command());
    EXPECT_EQ(m_widget->actionAt(0, 0)->command()->GetPath(), P(2));
    m_widget->setCenterElement(QStringLiteral("noSuch/command"));
    ASSERT_NE(m_widget->actionAt(0, 0), nullptr);
    EXPECT_FALSE(m_widget->actionAt(0, 0)->command());
}

// A path dropped from outside onto a slot: the whole list with that slot
// changed is emitted; the ring shows it only when the value comes back.
TEST_F(RadialMenuConfiguratorTest, DroppingACommandPathOnASlotEmitsTheListWithThatSlotChanged)
{
    m_widget->setValue({P(0), "", P(1), ""});
    struct Case {
        int slot;
        int command;
        Paths expected;
    };
    const Case cases[] = {
        {1, 2, {P(0), P(2), P(1), ""}},  // an empty slot is filled
        {2, 3, {P(0), "", P(3), ""}},    // a filled slot takes the other command
        {3, 0, {P(0), "", P(1), P(0)}},  // the same command may sit in two slots
    };
    for (const Case& c : cases) {
        m_emitted.clear();
        bool moveAccepted = false;
        EXPECT_TRUE(DropText(QString::fromStdString(P(c.command)), Slot(c.slot, 4), &moveAccepted)) << c.slot;
        EXPECT_TRUE(moveAccepted) << c.slot;
        ASSERT_EQ(m_emitted.size(), 1u) << c.slot;
        EXPECT_EQ(m_emitted[0], c.expected) << c.slot;
        // Unanswered, the ring still shows the old value.
        EXPECT_EQ(SlotPath(1), "");
        m_widget->setValue({P(0), "", P(1), ""});
    }
    // Answered, the ring shows the dropped command.
    QObject::connect(m_widget, &ZorRadialMenuConfigurator::valueChanged, m_widget,
                     &ZorRadialMenuConfigurator::setValue);
    EXPECT_TRUE(DropText(QString::fromStdString(P(3)), Slot(1, 4)));
    EXPECT_EQ(SlotPath(1), P(3));
}

TEST_F(RadialMenuConfiguratorTest, TextsNamingNoCommandTheSlotsOwnCommandAndOtherRingsAreRefused)
{
    m_widget->setValue({P(0), "", P(1), ""});
    struct Case {
        const char* what;
        QString text;
        QPoint at;
    };
    const QPoint centre(m_widget->width() / 2, m_widget->height() / 2 - 6);
    const Case cases[] = {
        {"no registered path", QStringLiteral("radialConfigTest/Nothing"), Slot(1, 4)},
        {"an empty text", QString(), Slot(1, 4)},
        {"a caption, not a path", QStringLiteral("Fillet"), Slot(1, 4)},
        {"a list of commands", QStringLiteral("radialConfigTest"), Slot(1, 4)},
        {"the slot's own command", QString::fromStdString(P(0)), Slot(0, 4)},
        {"the centre", QString::fromStdString(P(2)), centre},
        {"the fixed ring", QString::fromStdString(P(2)), ConfiguratorAt(*m_widget, 40, 90)},
        {"a corner outside the rings", QString::fromStdString(P(2)), QPoint(4, 4)},
    };
    for (const Case& c : cases) {
        bool moveAccepted = true;
        EXPECT_FALSE(DropText(c.text, c.at, &moveAccepted)) << c.what;
        EXPECT_FALSE(moveAccepted) << c.what;
    }
    EXPECT_TRUE(m_emitted.empty());
    EXPECT_EQ(m_widget->value(), (Paths{P(0), "", P(1), ""}));
}

// An item dragged onto another filled slot swaps the two; onto an empty
// slot it moves there and leaves its own slot empty.
TEST_F(RadialMenuConfiguratorTest, DraggingASlotOntoAnotherSwapsThem)
{
    struct Case {
        int from;
        int to;
        Paths expected;
    };
    const Case cases[] = {
        {0, 2, {P(1), "", P(0), P(2)}},
        {3, 0, {P(2), "", P(1), P(0)}},
        {2, 1, {P(0), P(1), "", P(2)}},
    };
    for (const Case& c : cases) {
        const Paths before{P(0), "", P(1), P(2)};
        m_widget->setValue(before);
        m_emitted.clear();
        m_widget->script = {{DragStep::Move, m_widget, Slot(c.from, 4)},
                            {DragStep::Move, m_widget, Slot(c.to, 4)},
                            {DragStep::Drop, m_widget, Slot(c.to, 4)}};
        QTest::mousePress(m_widget, Qt::LeftButton, Qt::NoModifier, Slot(c.from, 4));
        EXPECT_EQ(m_widget->dragText, QString::fromStdString(before[static_cast<size_t>(c.from)]));
        // Over its own slot the item is refused, over the other accepted.
        EXPECT_EQ(m_widget->moveAccepted.back(), true) << c.from << "->" << c.to;
        EXPECT_TRUE(m_widget->dropAccepted);
        ASSERT_EQ(m_emitted.size(), 1u) << c.from << "->" << c.to;
        EXPECT_EQ(m_emitted[0], c.expected) << c.from << "->" << c.to;
        EXPECT_EQ(m_widget->dragSource(), qMakePair(-1, -1));
        EXPECT_FALSE(m_widget->dragOutside());
        m_widget->moveAccepted.clear();
    }
}

TEST_F(RadialMenuConfiguratorTest, ADragStartedOnItsOwnSlotIsRefusedThere)
{
    m_widget->setValue({P(0), P(1), "", ""});
    m_widget->script = {{DragStep::Move, m_widget, Slot(1, 4)}, {DragStep::Drop, m_widget, Slot(1, 4)}};
    QTest::mousePress(m_widget, Qt::LeftButton, Qt::NoModifier, Slot(1, 4));
    ASSERT_EQ(m_widget->moveAccepted.size(), 1u);
    EXPECT_FALSE(m_widget->moveAccepted[0]);
    EXPECT_FALSE(m_widget->dropAccepted);
    EXPECT_TRUE(m_emitted.empty());
    EXPECT_TRUE(m_widget->actionAt(2, 1)->isEnabled()) << "kept, not greyed";
}

// Dragged into a corner of the widget or out of it, the item is greyed
// while outside and its slot emptied when the drag ends there.
TEST_F(RadialMenuConfiguratorTest, DraggingOutOfTheRingEmptiesTheSlot)
{
    for (const bool leaveWidget : {false, true}) {
        m_widget->setValue({P(0), P(1), P(2), P(3)});
        m_emitted.clear();
        m_widget->sourceGreyed.clear();
        m_widget->script = {{DragStep::Move, m_widget, Slot(2, 4)}, {DragStep::Move, m_widget, QPoint(3, 350)}};
        if (leaveWidget) m_widget->script.push_back({DragStep::Leave, m_widget, QPoint(600, 600)});
        QTest::mousePress(m_widget, Qt::LeftButton, Qt::NoModifier, Slot(2, 4));
        ASSERT_EQ(m_widget->sourceGreyed.size(), 2u);
        EXPECT_FALSE(m_widget->sourceGreyed[0]) << "over the ring";
        EXPECT_TRUE(m_widget->sourceGreyed[1]) << "in the corner";
        EXPECT_FALSE(m_widget->moveAccepted.back());
        ASSERT_EQ(m_emitted.size(), 1u) << leaveWidget;
        EXPECT_EQ(m_emitted[0], (Paths{P(0), P(1), "", P(3)})) << leaveWidget;
        EXPECT_EQ(m_widget->value(), (Paths{P(0), P(1), "", P(3)}));
        m_widget->moveAccepted.clear();
    }
}

// Back over the ring after a trip outside, the item keeps its slot; over
// the centre or the fixed ring it is refused but not greyed.
TEST_F(RadialMenuConfiguratorTest, ADragThatReturnsOrEndsOnAnotherRingKeepsTheSlot)
{
    const QPoint centre(m_widget->width() / 2, m_widget->height() / 2 - 6);
    // Exactly left of the centre, where the fixed ring's two items meet.
    const QPoint fixedRing(m_widget->width() / 2 - 40, m_widget->height() / 2);
    for (const QPoint& end : {Slot(0, 4), centre, fixedRing}) {
        SCOPED_TRACE(testing::Message() << end.x() << "," << end.y());
        m_widget->setValue({P(0), P(1), "", ""});
        m_emitted.clear();
        m_widget->sourceGreyed.clear();
        m_widget->script = {{DragStep::Move, m_widget, QPoint(350, 3)},
                            {DragStep::Move, m_widget, end},
                            {DragStep::Drop, m_widget, end}};
        QTest::mousePress(m_widget, Qt::LeftButton, Qt::NoModifier, Slot(0, 4));
        ASSERT_EQ(m_widget->sourceGreyed.size(), 2u);
        EXPECT_TRUE(m_widget->sourceGreyed[0]);
        EXPECT_FALSE(m_widget->sourceGreyed[1]);
        EXPECT_TRUE(m_emitted.empty());
        EXPECT_EQ(m_widget->value(), (Paths{P(0), P(1), "", ""}));
        EXPECT_TRUE(m_widget->actionAt(2, 0)->isEnabled()) << "restored";
    }
}

TEST_F(RadialMenuConfiguratorTest, EmptySlotsOtherRingsAndOtherButtonsStartNoDrag)
{
    m_widget->setValue({P(0), "", "noSuch/command", ""});
    m_widget->setCenterElement(QString::fromStdString(P(1)));
    for (const QPoint& at : {Slot(1, 4), Slot(2, 4), QPoint(m_widget->width() / 2, m_widget->height() / 2 - 6),
                             ConfiguratorAt(*m_widget, 40, 90), QPoint(3, 3)})
        QTest::mousePress(m_widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(m_widget, Qt::RightButton, Qt::NoModifier, Slot(0, 4));
    QTest::mousePress(m_widget, Qt::MiddleButton, Qt::NoModifier, Slot(0, 4));
    EXPECT_EQ(m_widget->drags, 0);
}

// No press or release runs an item, and a release never hides the widget.
TEST_F(RadialMenuConfiguratorTest, NoButtonRunsAnItem)
{
    m_widget->setValue({P(0), P(1), P(2), P(3)});
    m_widget->setCenterElement(QString::fromStdString(P(0)));
    m_host->show();
    QCoreApplication::processEvents();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        for (int i = 0; i < 4; ++i) QTest::mouseRelease(m_widget, button, Qt::NoModifier, Slot(i, 4));
        QTest::mouseClick(m_widget, button, Qt::NoModifier, Slot(1, 4));
        QTest::mouseRelease(m_widget, button, Qt::NoModifier, QPoint(m_widget->width() / 2, m_widget->height() / 2 - 6));
    }
    for (const auto& command : m_commands) EXPECT_EQ(command->runs, 0) << command->GetCaption();
    EXPECT_TRUE(m_widget->isVisible());
}

}  // namespace

/*
 * Runs floating tool bars and the command bar against a real main window and checks their
 * direction, place, stored settings and dragging. One fixture makes the main window and empties
 * the settings around each test; a second builds on it and adds a registry of hand-made actions. A
 * bar reads its settings in queued work, so most tests show the bar, let the events run and only
 * then look at geometry. Stored values must be in place before the bar is made. The last test
 * stands apart and checks a checkable action that owns its option.
 */
#include <sys/stat.h>

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QBoxLayout>
#include <QMenu>
#include <QMetaObject>
#include <QSettings>
#include <QStackedLayout>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "FloatingTestParent.h"
#include "QtUiTestApp.h"
#include "interaction/commands/HevKrUiBoolOption.h"
#include "qtui/app/OrvaneCommandBar.h"
#include "qtui/app/OrvaneFloatingToolbar.h"
#include "qtui/app/OrvaneUiActions.h"
#include "qtui/app/ZorBoolCommandQAction.h"
#include "qtui/app/ZorMoveHandleFloatingWindowWidget.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorRightLeftClickToolButton.h"
#include "testing/OrvaneQtTestSettings.h"

namespace {

// Work done in one round, such as reading the settings, can queue more work for the next, hence
// several rounds. The number is fixed, so a steady stream of events cannot keep the test here.
void ToolbarSettle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

// A tool bar as the view tool bar makes itself: top-right corner 15 left of
// and 230 below the main window's, three buttons of 30 x 30.
class ThreeButtonToolbar : public OrvaneFloatingToolbar {
public:
    explicit ThreeButtonToolbar(QWidget* parent, const QString& name = QStringLiteral("TestViewToolbar"))
        : OrvaneFloatingToolbar(name, parent)
    {
        // The defaults and the buttons are set in the constructor, before the queued read of the
        // settings runs and falls back on them.
        setDefaultPosition(QPointF(-15, 230), TopRight);
        setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
        QBoxLayout* layout = toolbarLayout();
        // Without margins and spacing the expected sizes are exact: three buttons of 30 give 90
        // along the bar and 30 across.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int i = 0; i < 3; ++i) {
            auto* b = new QToolButton(this);
            b->setFixedSize(30, 30);
            layout->addWidget(b);
            buttons.push_back(b);
        }
        // Smaller than the buttons on purpose, so the 30 x 90 seen later has to come from the bar
        // fitting itself to its layout.
        resize(10, 10);
    }
    std::vector<QToolButton*> buttons;
};

// All buttons share the first one's y and each lies strictly right of the one before, so buttons
// still stacked on one spot do not count as a row. No button or a single one counts as a row.
bool ToolbarButtonsInOneRow(const std::vector<QToolButton*>& buttons)
{
    for (size_t i = 1; i < buttons.size(); ++i) {
        if (buttons[i]->y() != buttons[0]->y() || buttons[i]->x() <= buttons[i - 1]->x()) {
            return false;
        }
    }
    return true;
}

// The same test with the axes swapped: one shared x and strictly growing y.
bool ToolbarButtonsInOneColumn(const std::vector<QToolButton*>& buttons)
{
    for (size_t i = 1; i < buttons.size(); ++i) {
        if (buttons[i]->x() != buttons[0]->x() || buttons[i]->y() <= buttons[i - 1]->y()) {
            return false;
        }
    }
    return true;
}

// Calls the slot by name, through the meta-object, and runs it before returning. An unknown name
// makes invokeMethod answer false. The assertion then leaves just this helper; the calling test
// goes on.
void InvokeToolbarSlot(QObject* o, const char* slot)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(o, slot, Qt::DirectConnection)) << slot;
}

// Each test starts with no stored settings and a main window at a known place. Bars are locals of
// the test bodies, so they are gone before TearDown destroys the window.
class FloatingToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApp();
        // The folder has to be switched before the first QSettings is made, or the clearing below
        // would hit other settings.
        UseProcessOwnSettingsFolder();
        QSettings().clear();
        parent = std::make_unique<FloatingTestParent>();
        // The right edge is at 40 + 500 - 1 = 539 and the bottom at 30 + 400 - 1 = 429.
        parent->setGeometry(QRect(40, 30, 500, 400));
        parent->show();
        ToolbarSettle();
    }
    void TearDown() override
    {
        // The window goes first, so the settings are emptied after anything that could be stored
        // while it is destroyed.
        parent.reset();
        QSettings().clear();
    }
    // Top-right corner of the window = parent's top-right corner + offset.
    void expectTopRightAt(const QWidget& w, QPoint offset)
    {
        // For the default offset of (-15, 230) the corner is expected at (524, 260). QRect counts
        // the right edge as x + width - 1, which applies to both windows and cancels out.
        EXPECT_EQ(w.geometry().topRight(), parent->geometry().topRight() + offset);
    }
    std::unique_ptr<FloatingTestParent> parent;
};

TEST_F(FloatingToolbarTest, WithoutSettingsItIsVerticalAtItsDefaultPlace)
{
    ThreeButtonToolbar bar(parent.get());
    bar.show();
    ToolbarSettle();
    // 0 stands for the vertical direction and 1 for the horizontal one, here and in the settings.
    EXPECT_EQ(bar.layoutDirection(), 0);
    EXPECT_EQ(bar.existingToolbarLayout()->direction(), QBoxLayout::TopToBottom);
    EXPECT_TRUE(ToolbarButtonsInOneColumn(bar.buttons));
    EXPECT_EQ(bar.size(), QSize(30, 90));
    EXPECT_TRUE(bar.verticalAction()->isChecked());
    EXPECT_FALSE(bar.horizontalAction()->isChecked());
    expectTopRightAt(bar, QPoint(-15, 230));
    // ThreeButtonToolbar declares no Q_OBJECT, so the meta-object reports the nearest base class
    // that does.
    EXPECT_STREQ(bar.metaObject()->className(), "OrvaneFloatingToolbar");
    EXPECT_EQ(bar.settingsPrefix(), QStringLiteral("toolbars/TestViewToolbar/"));
}

TEST_F(FloatingToolbarTest, ContextMenuAddsTheDirectionMenu)
{
    ThreeButtonToolbar bar(parent.get());
    QMenu menu;
    // The returned action is the last entry added, so it is the direction menu for a bar with a
    // layout and the position menu for one without.
    QAction* last = bar.addPositionMenu(&menu);
    QStringList top;
    for (QAction* a : menu.actions()) {
        top << a->text();
    }
    EXPECT_EQ(top, (QStringList{"Reset", "Position", "Direction"}));
    ASSERT_NE(last->menu(), nullptr);
    EXPECT_EQ(last->menu(), bar.directionMenu());
    QStringList directions;
    for (QAction* a : bar.directionMenu()->actions()) {
        directions << a->text();
    }
    EXPECT_EQ(directions, (QStringList{"Horizontal", "Vertical"}));

    // A tool bar without a layout offers no direction.
    OrvaneFloatingToolbar bare(QStringLiteral("Bare"), parent.get());
    QMenu bareMenu;
    QAction* bareLast = bare.addPositionMenu(&bareMenu);
    // The two entries left are Reset and Position.
    EXPECT_EQ(bareMenu.actions().size(), 2);
    EXPECT_EQ(bareLast->menu(), bare.positionMenu());
}

TEST_F(FloatingToolbarTest, HorizontalIsStoredAndComesBack)
{
    {
        ThreeButtonToolbar bar(parent.get());
        bar.show();
        ToolbarSettle();
        bar.horizontalAction()->trigger();
        ToolbarSettle();
        EXPECT_EQ(bar.layoutDirection(), 1);
        EXPECT_TRUE(ToolbarButtonsInOneRow(bar.buttons));
        // The sides swap. With the right edge held at 524 the left edge moves from 495 to 435, so
        // the bar grows towards the left.
        EXPECT_EQ(bar.size(), QSize(90, 30));
        // Still at its place: the top-right corner stays.
        expectTopRightAt(bar, QPoint(-15, 230));
        bar.writeConfig();
    }
    {
        QSettings settings;
        EXPECT_EQ(settings.value("toolbars/TestViewToolbar/layoutDirection").toInt(), 1);
        // 3 is the stored number for the top-right mode that the bar set as its default.
        EXPECT_EQ(settings.value("toolbars/TestViewToolbar/positionMode").toInt(), 3);
        EXPECT_EQ(settings.value("toolbars/TestViewToolbar/position").toPointF(), QPointF(-15, 230));
    }
    // The first bar is gone and this one has the same name, so the direction can only have come
    // through the settings.
    ThreeButtonToolbar later(parent.get());
    later.show();
    ToolbarSettle();
    EXPECT_EQ(later.layoutDirection(), 1);
    EXPECT_EQ(later.existingToolbarLayout()->direction(), QBoxLayout::LeftToRight);
    EXPECT_TRUE(later.horizontalAction()->isChecked());
    EXPECT_TRUE(ToolbarButtonsInOneRow(later.buttons));
    expectTopRightAt(later, QPoint(-15, 230));

    // Another name reads nothing of it.
    ThreeButtonToolbar other(parent.get(), QStringLiteral("OtherToolbar"));
    // Settling lets the queued read run, so the 0 below is the outcome of reading and not just the
    // starting value.
    ToolbarSettle();
    EXPECT_EQ(other.layoutDirection(), 0);
}

// Storing a state the settings hold already leaves the settings file alone
// (every write is a durable save of the whole file, and leaving the
// workbench stores every floating window); a changed state is stored.
TEST_F(FloatingToolbarTest, StoringAnUnchangedStateLeavesTheSettingsFileAlone)
{
    // Identifies the settings file by its inode number. A save that writes a new file and renames
    // it over the old one changes that number, so an equal number means that nothing was saved. -1
    // says that the file cannot be found.
    const auto fileIdentity = [] {
        struct stat st {};
        const QByteArray path = QFile::encodeName(QSettings().fileName());
        return ::stat(path.constData(), &st) == 0 ? static_cast<long long>(st.st_ino) : -1LL;
    };
    ThreeButtonToolbar bar(parent.get());
    bar.show();
    ToolbarSettle();
    bar.writeConfig();
    const long long first = fileIdentity();
    // Without this check two failed lookups would compare equal, and the test would pass with no
    // file at all.
    ASSERT_NE(first, -1LL);
    bar.writeConfig();
    EXPECT_EQ(fileIdentity(), first) << "nothing changed: no new file";
    bar.horizontalAction()->trigger();
    ToolbarSettle();
    bar.writeConfig();
    EXPECT_NE(fileIdentity(), first) << "the direction changed: the file is saved";
    EXPECT_EQ(QSettings().value("toolbars/TestViewToolbar/layoutDirection").toInt(), 1);
    // Taken again after the change, to show that the new state is likewise stored once and then
    // left alone.
    const long long second = fileIdentity();
    bar.writeConfig();
    EXPECT_EQ(fileIdentity(), second);
}

TEST_F(FloatingToolbarTest, ResetAllMakesItVerticalAtItsDefaultPlace)
{
    ThreeButtonToolbar bar(parent.get());
    bar.show();
    ToolbarSettle();
    bar.horizontalAction()->trigger();
    bar.setPosition(QPointF(30, 40), OrvaneFloatingWindow::TopLeft);
    ToolbarSettle();
    // 40 + 30 and 30 + 40 put the bar at (70, 70). Asserted, because a reset proves nothing if the
    // bar had not left its default place.
    ASSERT_EQ(bar.pos(), parent->geometry().topLeft() + QPoint(30, 40));
    bar.resetAll();
    ToolbarSettle();
    EXPECT_EQ(bar.layoutDirection(), 0);
    EXPECT_TRUE(ToolbarButtonsInOneColumn(bar.buttons));
    EXPECT_EQ(bar.positionMode(), 3);
    expectTopRightAt(bar, QPoint(-15, 230));

    // The main window's reset does the same.
    bar.horizontalAction()->trigger();
    bar.setPosition(QPointF(30, 40), OrvaneFloatingWindow::TopLeft);
    ToolbarSettle();
    // Only emits the main window's signal; the bar has to be connected to it to react.
    parent->resetPositions();
    ToolbarSettle();
    EXPECT_EQ(bar.layoutDirection(), 0);
    expectTopRightAt(bar, QPoint(-15, 230));
}

TEST_F(FloatingToolbarTest, DirectionSlotsWithAndWithoutLayout)
{
    OrvaneFloatingToolbar bar(QStringLiteral("NoLayoutYet"), parent.get());
    // There is no layout yet to turn, so switching leaves the direction at 0. Setting a direction
    // outright, as done next, takes effect all the same.
    InvokeToolbarSlot(&bar, "switchLayoutDirection");
    EXPECT_EQ(bar.layoutDirection(), 0);
    InvokeToolbarSlot(&bar, "setLayoutDirHorizontal");
    EXPECT_EQ(bar.layoutDirection(), 1);
    EXPECT_EQ(bar.toolbarLayout()->direction(), QBoxLayout::LeftToRight);
    EXPECT_TRUE(bar.horizontalAction()->isChecked());
    InvokeToolbarSlot(&bar, "switchLayoutDirection");
    EXPECT_EQ(bar.layoutDirection(), 0);
    EXPECT_EQ(bar.toolbarLayout()->direction(), QBoxLayout::TopToBottom);
    EXPECT_TRUE(bar.verticalAction()->isChecked());

    // The default counts as the current direction only before the layout.
    OrvaneFloatingToolbar early(QStringLiteral("Early"), parent.get());
    early.setDefaultLayoutDirection(1);
    EXPECT_EQ(early.layoutDirection(), 1);
    // Called for its effect and not its result: it makes the layout, which settles the direction
    // at the default of that moment.
    early.toolbarLayout();
    early.setDefaultLayoutDirection(0);
    EXPECT_EQ(early.layoutDirection(), 1);
    // The new default is remembered although the current direction stays at 1.
    EXPECT_EQ(early.defaultLayoutDirection(), 0);
}

// The settings are read from queued work once the tool bar is made; the
// workbench may be left before that work runs, its windows then deleted by
// work queued after it. Reading the settings handles no events: the work
// queued behind it waits, and a deletion of the parent queued behind it
// takes the tool bar along after the read, not during it.
TEST_F(FloatingToolbarTest, ReadingTheSettingsRunsNoOtherQueuedWork)
{
    // Stored before the bar is made, so both the queued read and the direct one below find it.
    QSettings().setValue(QStringLiteral("toolbars/TestViewToolbar/layoutDirection"), 1);
    ThreeButtonToolbar bar(parent.get());
    bar.show();
    bool laterRan = false;
    // Queued after the bar's own work. If reading the settings handled events, this would run
    // during the read and set the flag.
    QTimer::singleShot(0, [&laterRan] { laterRan = true; });
    InvokeToolbarSlot(&bar, "readConfig");
    EXPECT_FALSE(laterRan);
    EXPECT_TRUE(ToolbarButtonsInOneRow(bar.buttons));
    // Right without any settling: the read itself turns the layout and fits the size.
    EXPECT_EQ(bar.size(), QSize(90, 30));
    ToolbarSettle();
    // Confirms that the timer was merely waiting and had not been lost.
    EXPECT_TRUE(laterRan);

    // Made, then its parent's deletion queued before its own read has run.
    auto* owner = new FloatingTestParent;
    owner->setGeometry(QRect(40, 30, 500, 400));
    owner->show();
    // The bar is a child of the window and goes with it. The QPointer turns null at that moment,
    // which the last check relies on.
    QPointer<OrvaneFloatingToolbar> doomed = new ThreeButtonToolbar(owner);
    doomed->show();
    QTimer::singleShot(0, [owner] { delete owner; });
    ToolbarSettle();
    EXPECT_TRUE(doomed.isNull());
}

TEST_F(FloatingToolbarTest, GarbageSettingsGiveVerticalAtTheDefaultPlace)
{
    // An invalid QVariant stands for a key that is not written at all. The table mixes wrong
    // types, directions outside 0 and 1, and a place far off any screen.
    const struct {
        QVariant position;
        QVariant mode;
        QVariant direction;
    } cases[] = {
        {QVariant(QStringLiteral("garbage")), QVariant(2), QVariant(QStringLiteral("abc"))},
        {QVariant(QStringList{"1", "2"}), QVariant(QStringLiteral("x")), QVariant(5)},
        {QVariant(), QVariant(), QVariant(-1)},
        {QVariant(7.25), QVariant(2), QVariant(QStringList{"1"})},
        {QVariant(QPointF(1.0e9, 1.0e9)), QVariant(2), QVariant(QByteArray("\xff"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction.toString().toStdString());
        QSettings().clear();
        {
            QSettings settings;
            if (c.position.isValid()) {
                settings.setValue("toolbars/TestViewToolbar/position", c.position);
            }
            if (c.mode.isValid()) {
                settings.setValue("toolbars/TestViewToolbar/positionMode", c.mode);
            }
            // Written in each round, since no row has an invalid direction.
            settings.setValue("toolbars/TestViewToolbar/layoutDirection", c.direction);
        }
        ThreeButtonToolbar bar(parent.get());
        bar.show();
        ToolbarSettle();
        EXPECT_EQ(bar.layoutDirection(), 0);
        EXPECT_TRUE(ToolbarButtonsInOneColumn(bar.buttons));
        // Several rows store mode 2 beside a place that cannot be used. The mode is then not taken
        // by itself; the bar falls back to its own default for both.
        EXPECT_EQ(bar.positionMode(), 3);
        expectTopRightAt(bar, QPoint(-15, 230));
    }
}

// The action registry of the command bar tests: two categories made by hand.
class CommandBarTestActions : public OrvaneUiActions {
public:
    const RynVersionInfo* versionInfo() const override { return nullptr; }
    QAction* make(const QString& text)
    {
        // The registry is the parent, so it owns the action and deletes it.
        auto* a = new QAction(text, this);
        return a;
    }
    // In each pair the first action is for the left click and the second for the right click; the
    // second may be null. Adding a number that exists replaces that whole category.
    void addCategory(int number, const QString& title, std::vector<std::pair<QAction*, QAction*>> pairs)
    {
        CategoryEntry entry;
        entry.category = number;
        entry.title = title;
        entry.actions = std::move(pairs);
        m_categories[number] = entry;
    }
};

// Collects the page's buttons in layout order, which is the order the tests compare. Layout items
// without a widget and widgets of another type give null in the cast and are skipped.
std::vector<ZorUiQt::ZorRightLeftClickToolButton*> CommandBarPageButtons(OrvaneCommandBar& bar, int page)
{
    std::vector<ZorUiQt::ZorRightLeftClickToolButton*> buttons;
    QLayout* layout = bar.pages()->widget(page)->layout();
    for (int i = 0; i < layout->count(); ++i) {
        if (auto* b = qobject_cast<ZorUiQt::ZorRightLeftClickToolButton*>(layout->itemAt(i)->widget())) {
            buttons.push_back(b);
        }
    }
    return buttons;
}

class CommandBarTest : public FloatingToolbarTest {
protected:
    void SetUp() override
    {
        // Has to come first: it provides the application, the main window and the empty settings
        // the rest builds on.
        FloatingToolbarTest::SetUp();
        fillet = actions.make("Fillet");
        blend = actions.make("Blend");
        blendPartner = actions.make("Blend Options");
        extend = actions.make("Extend");
        line = actions.make("Line");
        arc = actions.make("Arc");
        actions.addCategory(3, "Surfaces", {{fillet, nullptr}, {blend, blendPartner}, {extend, nullptr}});
        actions.addCategory(4, "Curves", {{line, nullptr}, {arc, nullptr}});
        // A third category, which the bar must leave out: the tests expect two pages.
        actions.addCategory(5, "Analyses", {{actions.make("Curvature"), nullptr}});
    }
    // A member, so it outlives the bars that the test bodies make from its address.
    CommandBarTestActions actions;
    QAction* fillet = nullptr;
    QAction* blend = nullptr;
    QAction* blendPartner = nullptr;
    QAction* extend = nullptr;
    QAction* line = nullptr;
    QAction* arc = nullptr;
};

TEST_F(CommandBarTest, PagesHoldTheSurfaceAndCurveCommandsInOrder)
{
    OrvaneCommandBar bar(&actions, parent.get());
    EXPECT_STREQ(bar.metaObject()->className(), "OrvaneCommandBar");
    EXPECT_EQ(bar.objectName(), QStringLiteral("OrvaneCommandBar"));
    ASSERT_NE(bar.categorySwitch(), nullptr);
    EXPECT_EQ(bar.categorySwitch()->objectName(), QStringLiteral("CategorieSwitch"));
    ASSERT_EQ(bar.pages()->count(), 2);

    const auto surfaces = CommandBarPageButtons(bar, 0);
    ASSERT_EQ(surfaces.size(), 3u);
    EXPECT_EQ(surfaces[0]->leftAction(), fillet);
    EXPECT_EQ(surfaces[0]->rightAction(), nullptr);
    EXPECT_EQ(surfaces[1]->leftAction(), blend);
    // Blend alone has a partner, so it is the one button with a right-click action; the neighbour
    // checked above has none.
    EXPECT_EQ(surfaces[1]->rightAction(), blendPartner);
    EXPECT_EQ(surfaces[2]->leftAction(), extend);
    const auto curves = CommandBarPageButtons(bar, 1);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0]->leftAction(), line);
    EXPECT_EQ(curves[1]->leftAction(), arc);

    QStringList items;
    for (QAction* a : bar.categorySwitch()->switchActions()) {
        items << a->text();
    }
    EXPECT_EQ(items, (QStringList{"Surfaces", "Curves"}));
    // The bar has entered itself in the main window's list; the test does not register it.
    EXPECT_TRUE(parent->toolWidgets.contains(&bar));
}

TEST_F(CommandBarTest, PageIndexIsTheSwitchValue)
{
    OrvaneCommandBar bar(&actions, parent.get());
    bar.show();
    ToolbarSettle();
    std::vector<int> values;
    QObject::connect(bar.categorySwitch(), &ZorUiQt::ZorSwitchButton::valueChanged,
                     [&](int v) { values.push_back(v); });
    EXPECT_EQ(bar.pages()->currentIndex(), 0);
    // The place of the first page is taken while it is shown, for comparing with the second page
    // later.
    const QRect pageArea = bar.pages()->widget(0)->geometry();
    QTest::mouseClick(bar.categorySwitch(), Qt::LeftButton);
    // Asserted before the value is read, so a click without a signal fails here instead of reading
    // an empty list.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(bar.pages()->currentIndex(), 1);
    EXPECT_TRUE(CommandBarPageButtons(bar, 1)[0]->isVisible());
    EXPECT_FALSE(CommandBarPageButtons(bar, 0)[0]->isVisible());
    // The page shown takes the place of the one before, its buttons inside.
    ToolbarSettle();
    EXPECT_EQ(bar.pages()->widget(1)->geometry(), pageArea);
    for (const auto* button : CommandBarPageButtons(bar, 1)) {
        // A button's geometry is relative to its page, so it is compared with a rectangle of the
        // page's size that starts at the origin.
        EXPECT_TRUE(QRect(QPoint(0, 0), pageArea.size()).contains(button->geometry())) << button->geometry().x();
        EXPECT_GT(button->width(), 0);
    }
    QTest::mouseClick(bar.categorySwitch(), Qt::LeftButton);
    ASSERT_EQ(values.size(), 2u);
    // With two pages the second click comes round to 0 again.
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(bar.pages()->currentIndex(), 0);
}

TEST_F(CommandBarTest, CentredWithItsBottomFifteenPixelsAboveTheMainWindows)
{
    OrvaneCommandBar bar(&actions, parent.get());
    bar.show();
    ToolbarSettle();
    // Reads the main window's geometry on each call, so the same check serves before and after the
    // change.
    const auto expectCentred = [&] {
        const QRect p = parent->geometry();
        EXPECT_EQ(bar.geometry().bottom(), p.bottom() - 15);
        // Half of the free width lies to the left of the bar, cut to a whole number. A bar 201
        // wide beside a window 500 wide at x 40 would start at 40 + 149.5, so at 189.
        EXPECT_EQ(bar.x(), int(p.x() + (p.width() - bar.width()) * 0.5));
    };
    expectCentred();
    // Moves and resizes the main window in one step; the bar has to follow without being asked.
    parent->setGeometry(QRect(70, 20, 610, 430));
    ToolbarSettle();
    expectCentred();
    EXPECT_EQ(bar.positionMode(), 7);
    // The two parts have different units: x is a fraction of the free width and y a distance in
    // pixels.
    EXPECT_EQ(bar.offset(), QPointF(0.5, -15));
}

TEST_F(CommandBarTest, OneRowWhateverIsStored)
{
    for (const QVariant& stored : {QVariant(0), QVariant(1), QVariant(QStringLiteral("nonsense"))}) {
        SCOPED_TRACE(stored.toString().toStdString());
        QSettings().clear();
        // Stored before the bar is made, under the prefix with the bar's own name. None of the
        // three values may turn the row.
        QSettings().setValue("toolbars/OrvaneCommandBar/layoutDirection", stored);
        OrvaneCommandBar bar(&actions, parent.get());
        bar.show();
        ToolbarSettle();
        const auto surfaces = CommandBarPageButtons(bar, 0);
        // Copied into a vector of the base type that the row check takes.
        std::vector<QToolButton*> row(surfaces.begin(), surfaces.end());
        EXPECT_TRUE(ToolbarButtonsInOneRow(row));
        // The handle, the switch and the pages side by side.
        EXPECT_LT(bar.moveHandle()->x(), bar.categorySwitch()->x());
        // The button's own x is relative to its page, so it is mapped into the bar before it is
        // compared with the switch.
        EXPECT_LT(bar.categorySwitch()->x(), surfaces[0]->mapTo(&bar, QPoint(0, 0)).x());
        // The bar offers no direction and has no tool bar layout, which leaves a stored direction
        // nothing to act on.
        EXPECT_EQ(bar.directionMenu(), nullptr);
        EXPECT_EQ(bar.existingToolbarLayout(), nullptr);
        // The style sheet's margins and spacing do not reach the bar.
        bar.setProperty("LayoutMargins", 5);
        bar.setProperty("LayoutSpacing", 2);
        // Writing the property is accepted without effect: it still reads 0, and so do the
        // layout's spacing and margins.
        EXPECT_EQ(bar.property("LayoutMargins").toInt(), 0);
        EXPECT_EQ(bar.layout()->spacing(), 0);
        EXPECT_EQ(bar.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    }
}

TEST_F(CommandBarTest, StoredPlaceAndModeAreReadAndWritten)
{
    {
        QSettings settings;
        settings.setValue("toolbars/OrvaneCommandBar/position", QPointF(25, -40));
        settings.setValue("toolbars/OrvaneCommandBar/positionMode", 4);
    }
    OrvaneCommandBar bar(&actions, parent.get());
    bar.show();
    ToolbarSettle();
    EXPECT_EQ(bar.positionMode(), 4);
    // Mode 4 measures from the bottom-left corner: (40, 429) plus (25, -40) puts the bar's corner
    // at (65, 389).
    EXPECT_EQ(bar.geometry().bottomLeft(), parent->geometry().bottomLeft() + QPoint(25, -40));
    bar.resetAll();
    ToolbarSettle();
    EXPECT_EQ(bar.positionMode(), 7);
    bar.writeConfig();
    QSettings settings;
    // After the reset the defaults replace the stored place, so the next start does not bring the
    // old one back.
    EXPECT_EQ(settings.value("toolbars/OrvaneCommandBar/position").toPointF(), QPointF(0.5, -15));
    EXPECT_EQ(settings.value("toolbars/OrvaneCommandBar/positionMode").toInt(), 7);
    EXPECT_EQ(settings.value("toolbars/OrvaneCommandBar/layoutDirection").toInt(), 0);
}

TEST_F(CommandBarTest, MissingCategoriesGiveEmptyDummyPages)
{
    CommandBarTestActions empty;
    // The single category here is one the bar does not show, so both of its pages have nothing to
    // hold.
    empty.addCategory(5, "Analyses", {{empty.make("Curvature"), nullptr}});
    OrvaneCommandBar bar(&empty, parent.get());
    // The two pages exist even without commands, which keeps the page index equal to the value of
    // the switch.
    ASSERT_EQ(bar.pages()->count(), 2);
    EXPECT_TRUE(CommandBarPageButtons(bar, 0).empty());
    EXPECT_TRUE(CommandBarPageButtons(bar, 1).empty());
    QStringList items;
    for (QAction* a : bar.categorySwitch()->switchActions()) {
        items << a->text();
    }
    EXPECT_EQ(items, (QStringList{"dummy", "dummy"}));
    // A bar made without any registry must come up in the same way.
    OrvaneCommandBar none(nullptr, parent.get());
    EXPECT_EQ(none.pages()->count(), 2);
}

TEST_F(CommandBarTest, HandleIsLockedUntilTheLockButtonIsPressed)
{
    OrvaneCommandBar bar(&actions, parent.get());
    bar.show();
    ToolbarSettle();
    EXPECT_TRUE(bar.moveHandle()->isLocked());
    EXPECT_FALSE(bar.moveHandle()->isCloseButtonShown());
    const QPoint start = bar.pos();
    // The global start point stays valid for the second drag, because the first one must not move
    // the bar.
    const QPoint from = bar.moveHandle()->mapToGlobal(QPoint(1, 1));
    // Sends press, move and release straight to the handle. The local and global positions both
    // shift by the same amount, and the left button is reported as held during the move, as in a
    // real drag.
    const auto drag = [&](QPoint by) {
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(1, 1), from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar.moveHandle(), &press);
        QMouseEvent move(QEvent::MouseMove, QPoint(1, 1) + by, from + by, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar.moveHandle(), &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(1, 1) + by, from + by, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(bar.moveHandle(), &release);
        ToolbarSettle();
    };
    drag(QPoint(-20, -30));
    EXPECT_EQ(bar.pos(), start);
    EXPECT_EQ(bar.positionMode(), 7);
    // One click on the lock button frees the handle; the same drag is then repeated to show the
    // difference.
    QTest::mouseClick(bar.moveHandle()->lockButton(), Qt::LeftButton);
    drag(QPoint(-20, -30));
    EXPECT_EQ(bar.pos(), start + QPoint(-20, -30));
    // Dragging has given up the centred mode 7: the bar now keeps the place it was dropped at
    // under mode 1.
    EXPECT_EQ(bar.positionMode(), 1);
}

TEST_F(CommandBarTest, ActivationGoesBackToTheMainWindow)
{
    OrvaneCommandBar bar(&actions, parent.get());
    bar.show();
    ToolbarSettle();
    parent->activateWindow();
    ToolbarSettle();
    // Asserted so that the main window is known to be active before the bar takes the activation
    // away; otherwise there would be nothing to give back.
    ASSERT_EQ(QApplication::activeWindow(), parent.get());
    bar.activateWindow();
    ToolbarSettle();
    EXPECT_EQ(QApplication::activeWindow(), parent.get());
    EXPECT_TRUE(parent->isActiveWindow());
}

// The checkable action over an on/off option.

bool g_boolOptionGone = false;

class RecordingBoolOption : public HevKrUiBoolOption {
public:
    RecordingBoolOption(std::string caption, bool value) : HevKrUiBoolOption(std::move(caption)), value(value) {}
    // The option dies with the action that owns it and cannot be asked afterwards, so its end is
    // noted in a variable outside the object.
    ~RecordingBoolOption() override { g_boolOptionGone = true; }
    bool GetValue() const override { return value; }
    // Each call is recorded, even one that repeats the value, so a test can tell a set from no set
    // at all.
    void SetValue(bool on) override { sets.push_back(on); value = on; }
    bool value;
    std::vector<bool> sets;
};

TEST(ZorBoolCommandQAction, StartsAsTheOptionAndSetsItWhenToggled)
{
    EnsureTestApp();
    // The flag is shared by the whole process and also set by other options, so it is cleared
    // before it is used.
    g_boolOptionGone = false;
    auto owned = std::make_unique<RecordingBoolOption>(u8"Mittelpunkt \u00fc", true);
    // Taken before the ownership moves to the action. The pointer may be used only while the
    // action lives, which is inside the block below.
    RecordingBoolOption* option = owned.get();
    {
        ZorBoolCommandQAction action(std::move(owned), nullptr);
        EXPECT_TRUE(action.isCheckable());
        EXPECT_TRUE(action.isChecked());
        EXPECT_EQ(action.text(), QString::fromUtf8(u8"Mittelpunkt \u00fc"));
        // Taking over the option's starting state must not write that state back to it.
        EXPECT_TRUE(option->sets.empty());
        action.trigger();
        EXPECT_EQ(option->sets, (std::vector<bool>{false}));
        action.setChecked(true);
        EXPECT_EQ(option->sets, (std::vector<bool>{false, true}));
        // The action is already checked. QAction reports a toggle only on a real change, so the
        // option is not set a third time.
        action.setChecked(true);
        EXPECT_EQ(option->sets.size(), 2u);
        EXPECT_FALSE(g_boolOptionGone);
    }
    EXPECT_TRUE(g_boolOptionGone);

    ZorBoolCommandQAction unchecked(std::make_unique<RecordingBoolOption>("Grid", false), nullptr);
    EXPECT_FALSE(unchecked.isChecked());
    ZorBoolCommandQAction none(nullptr, nullptr);
    none.trigger();
    // Without an option the action still flips: one trigger leaves it checked, so it began
    // unchecked.
    EXPECT_TRUE(none.isChecked());
}

}  // namespace

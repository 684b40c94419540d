/*
 * Checks buttons, a combo box and a clickable icon that carry an integer or boolean value and
 * report changes by signal. Each test drives a widget by setter calls and by simulated mouse or
 * key input, then compares what a signal spy recorded with the exact sequence expected. Spies are
 * attached after the setup whose signals should not count, and cleared between steps, so the order
 * of these lines matters. Widgets are shown before they get input, and focused before key presses.
 */
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

// Takes the first argument of every recorded emission in order, so one comparison checks the
// number of signals, their sequence and their values.
std::vector<int> ValueButtonsInts(const QSignalSpy& spy)
{
    std::vector<int> out;
    for (const QList<QVariant>& args : spy) out.push_back(args.at(0).toInt());
    return out;
}

TEST(ZorCheckButton, SwitchesBitZeroAndKeepsTheOthers)
{
    WidgetsTestApp();
    ZorUiQt::ZorCheckButton b("Check");
    b.resize(80, 20);
    b.show();
    QSignalSpy spy(&b, &ZorUiQt::ZorCheckButton::valueChanged);
    // 6 is binary 110: bit 0 is clear, so the box stays unchecked. The two clicks then give 111
    // and 110, that is 7 and 6, with the upper bits kept.
    b.setValue(6);
    EXPECT_FALSE(b.isChecked());
    EXPECT_TRUE(spy.isEmpty());   // the check state did not change
    QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    EXPECT_EQ(ValueButtonsInts(spy), (std::vector<int>{7, 6}));

    // A set value that changes the state is reported once, unchanged.
    spy.clear();
    // 13 is binary 1101, so bit 0 checks the box, and the signal carries the full 13 rather than a
    // bare 1.
    b.setValue(13);
    EXPECT_TRUE(b.isChecked());
    EXPECT_EQ(ValueButtonsInts(spy), (std::vector<int>{13}));

    // The right button neither toggles it nor reaches the base class.
    spy.clear();
    QTest::mouseClick(&b, Qt::RightButton, Qt::NoModifier, QPoint(5, 10));
    EXPECT_TRUE(spy.isEmpty());
    // The keyboard still works through Qt.
    b.setFocus();
    QTest::keyClick(&b, Qt::Key_Space);
    // The space key clears bit 0 of 13 and leaves 12.
    EXPECT_EQ(ValueButtonsInts(spy), (std::vector<int>{12}));
}

TEST(ZorRadioButton, CheckedByItsOwnValueAndNotUncheckedByAClick)
{
    WidgetsTestApp();
    ZorUiQt::ZorRadioButton r;
    r.setOwnValue(2);
    r.resize(80, 20);
    r.show();
    QSignalSpy toggled(&r, &ZorUiQt::ZorRadioButton::toggled);
    QSignalSpy values(&r, &ZorUiQt::ZorRadioButton::valueChanged);
    // The value equals the button's own, which checks it; toggled and valueChanged each fire once.
    r.setValue(2);
    EXPECT_TRUE(r.isChecked());
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    EXPECT_EQ(ValueButtonsInts(values), (std::vector<int>{2}));

    toggled.clear();
    values.clear();
    // Clicking a button that is already checked neither unchecks it nor repeats the value.
    QTest::mouseClick(&r, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    EXPECT_TRUE(r.isChecked());
    EXPECT_TRUE(values.isEmpty());
    // Another value unchecks the button without a value signal: the list below holds just the 2
    // from the click that follows.
    r.setValue(1);
    EXPECT_FALSE(r.isChecked());
    QTest::mouseClick(&r, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    EXPECT_TRUE(r.isChecked());
    EXPECT_EQ(ValueButtonsInts(values), (std::vector<int>{2}));
    // Qt's own exclusivity is off, so Qt does not uncheck sibling buttons; the shared value has to
    // do that through setValue.
    EXPECT_FALSE(r.autoExclusive());
}

TEST(ZorToolButton, ToggleAndRadioModes)
{
    WidgetsTestApp();
    {
        // Own and off value equal: unchecking reports the toggle only.
        ZorUiQt::ZorToolButton t;
        t.setToggleValues(3, 3);
        t.show();
        QSignalSpy toggled(&t, &ZorUiQt::ZorToolButton::toggled);
        QSignalSpy values(&t, &ZorUiQt::ZorToolButton::valueChanged);
        QTest::mouseClick(&t, Qt::LeftButton);
        QTest::mouseClick(&t, Qt::LeftButton);
        ASSERT_EQ(toggled.size(), 2);
        EXPECT_FALSE(toggled.at(1).at(0).toBool());
        EXPECT_EQ(ValueButtonsInts(values), (std::vector<int>{3}));
    }
    {
        ZorUiQt::ZorToolButton t;
        // The first number is reported on checking and the second on unchecking. The help anchor
        // keeps using the first, even though the button ends up unchecked with value 1.
        t.setToggleValues(4, 1);
        t.show();
        QSignalSpy values(&t, &ZorUiQt::ZorToolButton::valueChanged);
        QTest::mouseClick(&t, Qt::LeftButton);
        QTest::mouseClick(&t, Qt::LeftButton);
        EXPECT_EQ(ValueButtonsInts(values), (std::vector<int>{4, 1}));
        EXPECT_EQ(t.helpIndexedAnchor(), QString("_4"));
    }
    {
        ZorUiQt::ZorToolButton t;
        // The value is set before the button learns its own, so setRadioValue must compare with
        // the value already held.
        t.setValue(5);
        t.setRadioValue(5, true);
        t.show();
        EXPECT_TRUE(t.isChecked());   // the current value was its own
        QSignalSpy values(&t, &ZorUiQt::ZorToolButton::valueChanged);
        QTest::mouseClick(&t, Qt::LeftButton);
        t.setFocus();
        // In radio mode the space key, like the click before it, must not uncheck the button.
        QTest::keyClick(&t, Qt::Key_Space);
        EXPECT_TRUE(t.isChecked());
        EXPECT_TRUE(values.isEmpty());
        t.setValue(0);
        EXPECT_FALSE(t.isChecked());
        QTest::mouseClick(&t, Qt::LeftButton);
        EXPECT_TRUE(t.isChecked());
        EXPECT_EQ(ValueButtonsInts(values), (std::vector<int>{5}));
    }
    {
        // Bound to a boolean, inverted.
        ZorUiQt::ZorToolButton t;
        t.setCheckable(true);
        // Inversion is set first so that it applies to setChecked: true leaves the button
        // unchecked. The click then reports false, the opposite of the state the button takes on.
        t.setInverted(true);
        t.setChecked(true);
        EXPECT_FALSE(t.isChecked());
        t.show();
        QSignalSpy toggled(&t, &ZorUiQt::ZorToolButton::toggled);
        QTest::mouseClick(&t, Qt::LeftButton);
        ASSERT_EQ(toggled.size(), 1);
        EXPECT_FALSE(toggled.at(0).at(0).toBool());
    }
}

TEST(ZorComboBoxInt, ChoosesByValue)
{
    WidgetsTestApp();
    ZorUiQt::ZorComboBoxInt c;
    QSignalSpy values(&c, &ZorUiQt::ZorComboBoxInt::valueChanged);
    c.addValueItem(10, "Ten");   // the first item becomes current: reported
    c.addValueItem(20, "Twenty");
    c.addValueItem(20, "Twenty again");
    EXPECT_EQ(ValueButtonsInts(values), (std::vector<int>{10}));
    values.clear();
    // An unknown value leaves both the selection and the signal list untouched.
    c.setValue(5);   // no such item
    EXPECT_EQ(c.currentIndex(), 0);
    EXPECT_TRUE(values.isEmpty());
    c.setValue(20);   // the last match stays current
    EXPECT_EQ(c.currentIndex(), 2);
    EXPECT_EQ(c.helpIndexedAnchor(), QString("_20"));

    c.show();
    c.setFocus();
    values.clear();
    // Moving from index 2 to index 1 keeps the value at 20, yet it is reported, because the user's
    // choice of item changed.
    QTest::keyClick(&c, Qt::Key_Up);
    EXPECT_EQ(ValueButtonsInts(values), (std::vector<int>{20}));
    EXPECT_EQ(c.currentIndex(), 1);

    ZorUiQt::ZorComboBoxPlane plane;
    ASSERT_EQ(plane.count(), 3);
    EXPECT_EQ(plane.itemText(2), QString("Z"));
    // Without a role argument itemData reads Qt::UserRole, which is where the item's value is
    // kept.
    EXPECT_EQ(plane.itemData(1).toInt(), 1);
}

TEST(ZorToggleIcon, AClickAsksForTheNegationAndWaitsForTheValue)
{
    WidgetsTestApp();
    ZorUiQt::ZorToggleIcon icon;
    QPixmap on(16, 16), off(16, 16);
    on.fill(Qt::red);
    off.fill(Qt::blue);
    icon.setOnIcon(QIcon(on));
    icon.setOffIcon(QIcon(off));
    icon.resize(16, 16);
    icon.show();
    QSignalSpy values(&icon, &ZorUiQt::ZorToggleIcon::valueChanged);
    // Both mouse buttons send a request, and the first asks for true because the state is false.
    // The state itself does not move, so the icon still paints blue until setValue confirms the
    // change.
    QTest::mouseClick(&icon, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QTest::mouseClick(&icon, Qt::RightButton, Qt::NoModifier, QPoint(4, 4));
    ASSERT_EQ(values.size(), 2);
    EXPECT_TRUE(values.at(0).at(0).toBool());
    EXPECT_FALSE(icon.state());
    EXPECT_EQ(icon.grab().toImage().pixelColor(8, 8), QColor(Qt::blue));
    icon.setValue(true);
    // Pixel (8,8) is the middle of the 16 by 16 widget, so its colour tells which of the two icons
    // was drawn.
    EXPECT_EQ(icon.grab().toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(icon.sizeHint(), QSize(16, 16));
}

TEST(SetButtonText, KeepsAnExistingToolTip)
{
    WidgetsTestApp();
    ZorUiQt::ZorToolButton a, b;
    b.setToolTip("Own tip");
    // Without a tool tip of its own, the button takes the caption as its tip. The other one keeps
    // its tip but still gets the new text.
    ZorUiQt::setButtonText(&a, "Caption");
    ZorUiQt::setButtonText(&b, "Caption");
    EXPECT_EQ(a.toolTip(), QString("Caption"));
    EXPECT_EQ(b.toolTip(), QString("Own tip"));
    EXPECT_EQ(b.text(), QString("Caption"));
    // A null button is accepted; the test passes this step if the call returns.
    ZorUiQt::setButtonText(nullptr, "x");
}

}  // namespace

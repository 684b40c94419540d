#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

TEST(ZorResetButton, CaptionFollowsNameAndEnabledState)
{
    WidgetsTestApp();
    ZorUiQt::ZorResetButton b;
    ASSERT_TRUE(b.setProperty("text", QString("Tolerances")));   // as a form writes it
    EXPECT_EQ(b.QAbstractButton::text(), QString("Reset Tolerances"));
    b.setEnabled(false);
    EXPECT_EQ(b.QAbstractButton::text(), QString("Tolerances not changed"));
    b.setEnabled(true);
    EXPECT_EQ(b.QAbstractButton::text(), QString("Reset Tolerances"));
    EXPECT_EQ(b.property("text").toString(), QString("Tolerances"));
}

TEST(ZorPushButton, MirrorsAnActionWithoutEcho)
{
    WidgetsTestApp();
    QAction action("Show tools", nullptr);
    action.setCheckable(true);
    action.setToolTip("Tip");
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    ZorUiQt::ZorPushButton b;
    b.bindAction(&action);
    EXPECT_EQ(b.text(), QString("Show tools"));
    EXPECT_TRUE(b.isCheckable());
    EXPECT_EQ(b.toolTip(), QString("Tip"));

    b.show();
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_TRUE(action.isChecked());
    EXPECT_TRUE(b.isChecked());
    EXPECT_EQ(triggered, 1);
    action.setChecked(false);   // from elsewhere: the button follows silently
    EXPECT_FALSE(b.isChecked());
    EXPECT_EQ(triggered, 1);
    action.setText("Hide tools");
    action.setEnabled(false);
    EXPECT_EQ(b.text(), QString("Hide tools"));
    EXPECT_FALSE(b.isEnabled());
}

struct Switch {
    ZorUiQt::ZorSwitchButton button;
    std::vector<QAction*> actions;
    std::vector<int> triggered;
    Switch() {
        for (const char* text : {"Freeform", "Reusable", "Feature"}) {
            QAction* a = button.addSwitchAction(QIcon(), text);
            const int index = int(actions.size());
            QObject::connect(a, &QAction::triggered, [this, index] { triggered.push_back(index); });
            actions.push_back(a);
        }
        button.resize(80, 24);
        button.show();
    }
};

std::vector<int> Ints(const QSignalSpy& spy)
{
    std::vector<int> out;
    for (const QList<QVariant>& args : spy) out.push_back(args.at(0).toInt());
    return out;
}

TEST(ZorSwitchButton, ClicksStepForwardAndRightClicksBack)
{
    WidgetsTestApp();
    {
        Switch s;
        QSignalSpy values(&s.button, &ZorUiQt::ZorSwitchButton::valueChanged);
        QSignalSpy indexes(&s.button, &ZorUiQt::ZorSwitchButton::activeIndexChanged);
        for (int i = 0; i < 3; ++i) QTest::mouseClick(&s.button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
        EXPECT_EQ(Ints(values), (std::vector<int>{1, 2, 0}));
        EXPECT_EQ(indexes.size(), 3);
        EXPECT_EQ(s.triggered, (std::vector<int>{1, 2, 0}));
        EXPECT_EQ(s.button.text(), QString("Freeform"));
    }
    {
        Switch s;
        QSignalSpy values(&s.button, &ZorUiQt::ZorSwitchButton::valueChanged);
        for (int i = 0; i < 2; ++i) QTest::mouseClick(&s.button, Qt::RightButton, Qt::NoModifier, QPoint(10, 12));
        EXPECT_EQ(Ints(values), (std::vector<int>{2, 1}));
        EXPECT_EQ(s.triggered, (std::vector<int>{2, 1}));
        EXPECT_FALSE(s.button.isDown());
        EXPECT_FALSE(s.button.switchMenu()->isVisible());
    }
}

TEST(ZorSwitchButton, SetValueIsSilentAndUnknownValuesChangeNothing)
{
    WidgetsTestApp();
    Switch s;
    QAction* custom = s.button.addSwitchAction(QIcon(), "Custom", QVariant(42), "A custom mode");
    QSignalSpy values(&s.button, &ZorUiQt::ZorSwitchButton::valueChanged);
    s.button.setValue(42);
    EXPECT_EQ(s.button.activeIndex(), 3u);
    EXPECT_EQ(s.button.toolTip(), QString("A custom mode"));
    s.button.setValue(7);
    EXPECT_EQ(s.button.activeIndex(), 3u);
    EXPECT_TRUE(values.isEmpty());
    EXPECT_TRUE(s.triggered.empty());
    EXPECT_EQ(s.button.currentData(), QVariant(42));
    s.button.setActiveIndex(99);
    EXPECT_EQ(s.button.activeIndex(), 0u);

    // Chosen from the menu: reported with the action's own value.
    custom->trigger();
    emit s.button.triggered(custom);
    EXPECT_EQ(Ints(values), (std::vector<int>{42}));
    EXPECT_EQ(s.button.helpIndexedAnchor(), QString("_42"));

    ZorUiQt::ZorSwitchButton empty;
    empty.setActiveIndex(2);
    EXPECT_FALSE(empty.currentData().isValid());
}

}  // namespace

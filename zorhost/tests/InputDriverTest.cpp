// The nested-loop input driver on its own: items reach the innermost waiting
// loop only, and closing ends every loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "zorhost/QtInputDriver.h"

namespace {

zh::InputItem Token(const char* text)
{
    zh::InputItem item;
    item.kind = zh::InputKind::Token;
    item.text = text;
    return item;
}

}  // namespace

TEST(QtInputDriver, ItemsGoToTheInnermostLoopAndLoopsEndLastInFirstOut)
{
    zorhost::QtInputDriver driver;
    EXPECT_FALSE(driver.Deliver(Token("nobody waits")));
    std::string inner;
    std::string outer;
    bool innerGot = false;
    QTimer::singleShot(10, qApp, [&] {
        zh::InputItem item;
        QTimer::singleShot(10, qApp, [&] {
            EXPECT_EQ(driver.WaitingLoops(), 2);
            EXPECT_TRUE(driver.Deliver(Token("first")));
            // The loop has its item but has not returned: a second item waits
            // for the next wait, a cancel is dropped.
            EXPECT_TRUE(driver.Deliver(Token("second")));
            zh::InputItem cancel;
            cancel.kind = zh::InputKind::Cancel;
            EXPECT_FALSE(driver.Deliver(cancel));
        });
        innerGot = driver.NextItem(item);
        inner = item.text;
        QTimer::singleShot(10, qApp, [&] { driver.Deliver(Token("third")); });
    });
    zh::InputItem item;
    ASSERT_TRUE(driver.NextItem(item));
    outer = item.text;
    EXPECT_TRUE(innerGot);
    EXPECT_EQ(inner, "first");
    EXPECT_EQ(outer, "second");
    // The next wait takes the item delivered while nothing was typed ahead.
    ASSERT_TRUE(driver.NextItem(item));
    EXPECT_EQ(item.text, "third");
    EXPECT_EQ(driver.WaitingLoops(), 0);
}

TEST(QtInputDriver, ClosingEndsEveryWaitingLoopAndEveryLaterWait)
{
    zorhost::QtInputDriver driver;
    bool innerGot = true;
    QTimer::singleShot(10, qApp, [&] {
        QTimer::singleShot(10, qApp, [&] { driver.CloseAll(); });
        zh::InputItem item;
        innerGot = driver.NextItem(item);
    });
    zh::InputItem item;
    EXPECT_FALSE(driver.NextItem(item));
    EXPECT_FALSE(innerGot);
    EXPECT_TRUE(driver.Closing());
    EXPECT_FALSE(driver.NextItem(item));
    EXPECT_EQ(driver.WaitingLoops(), 0);
}

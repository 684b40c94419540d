// The nested-loop input driver on its own: items reach the innermost waiting
// loop only, and closing ends every loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "platform/win/win_api.h"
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

// A key typed in a view answers the loop waiting now or nothing: once that
// loop has its item, the key is refused, not kept for the next wait.
TEST(QtInputDriver, AnAnswerGoesToTheLoopWaitingNowOrNowhere)
{
    zorhost::QtInputDriver driver;
    zh::InputItem enter;
    enter.kind = zh::InputKind::Enter;
    EXPECT_FALSE(driver.Answer(enter)) << "nobody waits";
    QTimer::singleShot(10, qApp, [&] {
        EXPECT_TRUE(driver.Deliver(Token("first")));
        EXPECT_FALSE(driver.Answer(enter)) << "the loop has its item";
    });
    zh::InputItem item;
    ASSERT_TRUE(driver.NextItem(item));
    EXPECT_EQ(item.text, "first");
    QTimer::singleShot(10, qApp, [&] { EXPECT_TRUE(driver.Answer(enter)); });
    ASSERT_TRUE(driver.NextItem(item));
    EXPECT_EQ(item.kind, zh::InputKind::Enter) << "nothing was typed ahead before it";
}

// The getter that takes Escape's cancel sees the key held, even when the key
// was released before its loop returned; once the event loop runs again the
// key is up. Another cancel leaves the key as it is.
TEST(QtInputDriver, TheGetterTakingEscapesCancelSeesTheKeyHeld)
{
    zh::ResetInputState();
    zorhost::QtInputDriver driver;
    const auto escapeHeld = [] { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; };
    for (const int key : {VK_ESCAPE, 0}) {
        zh::InputItem cancel;
        cancel.kind = zh::InputKind::Cancel;
        cancel.key = key;
        QTimer::singleShot(10, qApp, [&] {
            zh::SetKeyDown(VK_ESCAPE, key == VK_ESCAPE);
            EXPECT_TRUE(driver.Deliver(cancel));
            zh::SetKeyDown(VK_ESCAPE, false);
        });
        zh::InputItem item;
        ASSERT_TRUE(driver.NextItem(item));
        EXPECT_EQ(item.kind, zh::InputKind::Cancel);
        EXPECT_EQ(escapeHeld(), key == VK_ESCAPE) << key;
        QApplication::processEvents();
        EXPECT_FALSE(escapeHeld()) << key;
    }
}

/*
 * Exercises the menu functions through their handles, then the MFC menu wrapper, the locale query,
 * the message macros and the passing of messages to application objects. The menu tests build
 * small trees, look items up by id or position, and destroy what they made, because live menus are
 * counted across the process. Application objects register on construction and leave on
 * destruction, so their test keeps them in an inner scope and compares the list before and after.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/afxwin.h"
#include "platform/win/win_menu.h"

namespace {

// The flags decide whether which is a command id or a position. The buffer starts zeroed, so a
// lookup that writes nothing gives an empty string.
std::u16string Text(HMENU m, UINT which, UINT flags)
{
    char16_t buffer[64] = {};
    GetMenuStringW(m, which, buffer, 64, flags);
    return buffer;
}

}  // namespace

TEST(WinMenu, BuildsNestedMenusAndFindsItemsByIdAndPosition)
{
    // A baseline, so the final count holds whatever other menus are alive in the process.
    const int live = zh::LiveMenuCount();
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(sub, MF_STRING, 300, u"Deep"));
    ASSERT_TRUE(AppendMenuW(popup, MF_STRING, 100, u"First"));
    ASSERT_TRUE(AppendMenuW(popup, MF_SEPARATOR, 0, nullptr));
    // With MF_POPUP the id argument carries the handle of the submenu, which the menu then holds.
    ASSERT_TRUE(AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"More"));
    ASSERT_TRUE(InsertMenuW(popup, 0, MF_BYPOSITION | MF_STRING, 99, u"Zeroth"));
    // popup has no item 300 of its own, so the search goes down into sub and inserts there, before
    // "Deep". That is why popup stays at 4 items and sub has 2.
    ASSERT_TRUE(InsertMenuW(popup, 300, MF_BYCOMMAND | MF_STRING, 299, u"Before deep"));
    ASSERT_TRUE(AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"Orvane"));

    EXPECT_EQ(GetMenuItemCount(popup), 4);
    EXPECT_EQ(GetMenuItemID(popup, 0), 99u);
    EXPECT_EQ(GetMenuItemID(popup, 1), 100u);
    EXPECT_EQ(GetMenuItemID(popup, 2), 0u);           // separator
    EXPECT_EQ(GetMenuItemID(popup, 3), 0xFFFFFFFFu);  // popup
    EXPECT_EQ(GetSubMenu(popup, 3), sub);
    EXPECT_EQ(GetMenuItemCount(sub), 2);
    EXPECT_EQ(Text(sub, 0, MF_BYPOSITION), u"Before deep");
    // By command id the search goes into popups, from the bar down.
    EXPECT_EQ(Text(bar, 300, MF_BYCOMMAND), u"Deep");
    // bar has a single item, so position 2 does not exist and the answer is all bits set.
    EXPECT_EQ(GetMenuState(bar, 2, MF_BYPOSITION), 0xFFFFFFFFu);
    EXPECT_NE(GetMenuState(popup, 2, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_NE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_POPUP, 0u);
    // Without a buffer the call answers the length of the text, 4 for "Deep", with no terminator
    // counted.
    EXPECT_EQ(GetMenuStringW(sub, 300, nullptr, 0, MF_BYCOMMAND), 4);

    // Destroying the bar destroys the popups it holds.
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(popup));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_EQ(zh::LiveMenuCount(), live);
}

TEST(WinMenu, CheckAndEnableAnswerThePreviousState)
{
    HMENU m = CreatePopupMenu();
    AppendMenuW(m, MF_STRING, 7, u"Seven");
    EXPECT_EQ(CheckMenuItem(m, 7, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(m, 7, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(m, 8, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);
    EXPECT_EQ(EnableMenuItem(m, 7, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    // Position 0 is the same item as id 7, so the answer is the grayed state set by the line
    // before.
    EXPECT_EQ(EnableMenuItem(m, 0, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(m, 9, MF_BYCOMMAND | MF_ENABLED), -1);
    std::vector<zh::MenuItem> items;
    ASSERT_TRUE(zh::GetMenuItems(m, items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FALSE(items[0].checked);
    EXPECT_FALSE(items[0].grayed);
    EXPECT_EQ(items[0].text, u"Seven");
    DestroyMenu(m);
}

TEST(WinMenu, RefusesWhatWouldBreakTheModel)
{
    HMENU a = CreatePopupMenu();
    HMENU b = CreatePopupMenu();
    // The refusals below rest on a holding b: putting a into b would close a cycle, and putting b
    // into c would give it two holders.
    ASSERT_TRUE(AppendMenuW(a, MF_POPUP, reinterpret_cast<UINT_PTR>(b), u"B"));
    // A menu in itself, a menu held twice, a dead handle.
    EXPECT_FALSE(AppendMenuW(b, MF_POPUP, reinterpret_cast<UINT_PTR>(a), u"A"));
    EXPECT_FALSE(AppendMenuW(b, MF_POPUP, reinterpret_cast<UINT_PTR>(b), u"B"));
    HMENU c = CreatePopupMenu();
    EXPECT_FALSE(AppendMenuW(c, MF_POPUP, reinterpret_cast<UINT_PTR>(b), u"B again"));
    EXPECT_FALSE(AppendMenuW(nullptr, MF_STRING, 1, u"x"));
    EXPECT_EQ(GetMenuItemCount(nullptr), -1);
    // Removing keeps the popup alive for the caller; deleting destroys it.
    EXPECT_TRUE(RemoveMenu(a, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(b));
    // Accepted now because the removal ended a's hold on b.
    EXPECT_TRUE(AppendMenuW(c, MF_POPUP, reinterpret_cast<UINT_PTR>(b), u"B in C"));
    EXPECT_TRUE(DeleteMenu(c, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(b));
    // Destroying a held popup takes it out of its holder.
    HMENU d = CreatePopupMenu();
    AppendMenuW(a, MF_POPUP, reinterpret_cast<UINT_PTR>(d), u"D");
    EXPECT_TRUE(DestroyMenu(d));
    EXPECT_EQ(GetMenuItemCount(a), 0);
    EXPECT_FALSE(DestroyMenu(d));
    // A destroyed handle is never reused.
    HMENU e = CreatePopupMenu();
    // If the value of d came back, an old copy of that handle would reach the new menu.
    EXPECT_NE(e, d);
    DestroyMenu(a);
    DestroyMenu(c);
    DestroyMenu(e);
}

TEST(WinMenu, CMenuDestroysItsMenuUnlessDetached)
{
    HMENU kept = nullptr;
    HMENU gone = nullptr;
    {
        CMenu one;
        ASSERT_TRUE(one.CreateMenu());
        gone = one.GetSafeHmenu();
        CMenu two;
        ASSERT_TRUE(two.CreatePopupMenu());
        EXPECT_TRUE(two.AppendMenu(MF_STRING, 5, u"Five"));
        EXPECT_EQ(two.GetMenuItemID(0), 5u);
        // Detach leaves two without a menu, so its destructor has nothing to destroy. The refused
        // Attach does not take the handle over either, so the test has to destroy kept itself.
        kept = two.Detach();
        EXPECT_FALSE(one.Attach(kept));  // holds a menu already
    }
    EXPECT_FALSE(IsMenu(gone));
    EXPECT_TRUE(IsMenu(kept));
    DestroyMenu(kept);
}

TEST(WinLocale, NamesTheTwoLanguagesAndNothingElse)
{
    struct Case {
        LCID id;
        const char16_t* name;
    };
    for (const Case& c : {Case{1031, u"de"}, Case{1033, u"en"}}) {
        const int size = GetLocaleInfoW(c.id, LOCALE_SISO639LANGNAME, nullptr, 0);
        // The size counts the terminator: two letters and a zero make 3.
        ASSERT_EQ(size, 3);
        // Filled with x so that the call must write the terminator itself; without it the first
        // result would read "dexx".
        char16_t buffer[8] = {u'x', u'x', u'x', u'x'};
        EXPECT_EQ(GetLocaleInfoW(c.id, LOCALE_SISO639LANGNAME, buffer, size), 3);
        EXPECT_EQ(std::u16string(buffer), c.name);
        // A buffer too small is refused.
        EXPECT_EQ(GetLocaleInfoW(c.id, LOCALE_SISO639LANGNAME, buffer, 2), 0);
    }
    // First a language outside the two, then a known language with another kind of query: both
    // answer 0.
    EXPECT_EQ(GetLocaleInfoW(1036, LOCALE_SISO639LANGNAME, nullptr, 0), 0);
    EXPECT_EQ(GetLocaleInfoW(1031, 0x005A, nullptr, 0), 0);
}

TEST(WinMessages, PackingMacrosRoundTripSignedCoordinates)
{
    const LPARAM lp = MAKELPARAM(-5, 700);
    // The low word holds -5 as 0xFFFB, so the macro has to extend the sign; read as unsigned it
    // would give 65531.
    EXPECT_EQ(GET_X_LPARAM(lp), -5);
    EXPECT_EQ(GET_Y_LPARAM(lp), 700);
    const WPARAM wp = MAKEWPARAM(123, 0);
    EXPECT_EQ(LOWORD(wp), 123);
    EXPECT_EQ(HIWORD(wp), 0);
    // The values the host's messages keep.
    EXPECT_EQ(WM_KEYDOWN, 256);
    EXPECT_EQ(WM_SYSKEYUP, 261);
    EXPECT_EQ(WM_COMMAND, 273);
    EXPECT_EQ(WM_MOUSEMOVE, 512);
    EXPECT_EQ(WM_MBUTTONDBLCLK, 521);
}

namespace {

// Counts the messages offered to it and takes them or throws as told. The count goes up before the
// throw, so a call that ends in an exception is counted too.
class CountingApp : public CWinApp {
public:
    CountingApp(bool take, bool throws) : m_take(take), m_throws(throws) {}
    BOOL PreTranslateMessage(MSG* msg) override
    {
        ++seen;
        if (m_throws && msg->message == 0xBAD) throw 1;
        return m_take ? TRUE : CWinApp::PreTranslateMessage(msg);
    }
    int seen = 0;

private:
    bool m_take;
    bool m_throws;
};

}  // namespace

TEST(MfcApp, MessagesGoToTheApplicationObjectsInOrderUntilOneTakesThem)
{
    const size_t before = zh::ApplicationObjects().size();
    MSG msg{};
    msg.message = WM_KEYDOWN;
    {
        // The order of declaration is the order in which the objects are asked, so after must come
        // behind taker to show that the message stops there.
        CountingApp thrower(false, true);
        CountingApp taker(true, false);
        CountingApp after(false, false);
        EXPECT_EQ(zh::ApplicationObjects().size(), before + 3);
        // The message is not 0xBAD yet, so thrower passes it on, taker takes it, and after is not
        // asked.
        EXPECT_TRUE(zh::PreTranslateMessageToApps(&msg));
        EXPECT_EQ(thrower.seen, 1);
        EXPECT_EQ(taker.seen, 1);
        EXPECT_EQ(after.seen, 0);
        // A handler that throws counts as not handled; the next one is asked.
        msg.message = 0xBAD;
        EXPECT_TRUE(zh::PreTranslateMessageToApps(&msg));
        EXPECT_EQ(thrower.seen, 2);
        EXPECT_EQ(taker.seen, 2);
        // thrower reads msg->message, so a null message has to be turned away before it reaches
        // the objects.
        EXPECT_FALSE(zh::PreTranslateMessageToApps(nullptr));
    }
    EXPECT_EQ(zh::ApplicationObjects().size(), before);
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    EXPECT_EQ(AfxGetAppModuleState(), AfxGetStaticModuleState());
}

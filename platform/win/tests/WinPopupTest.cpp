// Windows as message procedures, MFC window objects over them, and popup
// menus: the chosen id reaches the owner window as WM_COMMAND in the low 16
// bits of wParam, and only an item the popup can choose is ever reported.
#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/afxwin.h"
#include "platform/win/win_menu.h"
#include "platform/win/win_window.h"

namespace {

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Received>& Log()
{
    static std::vector<Received> log;
    return log;
}

LRESULT Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Log().push_back({hwnd, message, wParam, lParam});
    return message == WM_COMMAND ? 7 : 0;
}

// A presenter that answers what the test gives it.
class AnsweringPresenter : public zh::MenuPresenter {
public:
    void MenuBarChanged() override {}
    bool TrackPopup(HMENU menu, int x, int y, UINT& chosen) override
    {
        shown.push_back(menu);
        at = POINT{x, y};
        if (!choose) return false;
        chosen = answer;
        return true;
    }
    bool choose = false;
    UINT answer = 0;
    std::vector<HMENU> shown;
    POINT at{0, 0};
};

// A popup of ids 0 ("First"), a separator, 5 greyed, 6 disabled and a sub
// popup holding 40.
HMENU MakePopup()
{
    HMENU popup = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 0, u"First");
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING | MF_GRAYED, 5, u"Greyed");
    AppendMenuW(popup, MF_STRING | MF_DISABLED, 6, u"Disabled");
    AppendMenuW(sub, MF_STRING, 40, u"Deep");
    AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"More");
    return popup;
}

class WinPopup : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log().clear();
        zh::SetMenuPresenter(&presenter);
    }
    void TearDown() override { zh::SetMenuPresenter(nullptr); }
    AnsweringPresenter presenter;
};

}  // namespace

TEST(WinWindow, MessagesReachTheProcedureUntilTheWindowIsDestroyed)
{
    Log().clear();
    const int live = zh::LiveWindowCount();
    HWND parent = zh::CreateWindowHandle(nullptr, 0, &Recorder);
    HWND child = zh::CreateWindowHandle(parent, WS_CHILD | WS_VISIBLE, &Recorder);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_NE(parent, child);
    EXPECT_EQ(zh::LiveWindowCount(), live + 2);
    EXPECT_TRUE(IsWindow(child));
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(zh::WindowStyle(child), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(SendMessageW(child, WM_COMMAND, 3, 9), 7);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].hwnd, child);
    EXPECT_EQ(Log()[0].wParam, 3u);
    EXPECT_EQ(Log()[0].lParam, 9);

    // Destroying tells the window, and its child keeps no dead parent.
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_EQ(Log().back().message, static_cast<UINT>(WM_DESTROY));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_EQ(GetParent(child), nullptr);
    const size_t before = Log().size();
    EXPECT_EQ(SendMessageW(parent, WM_COMMAND, 1, 0), 0);
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(Log().size(), before);
    EXPECT_TRUE(DestroyWindow(child));
    EXPECT_EQ(zh::LiveWindowCount(), live);

    // Handles nobody made here reach nobody; a window needs a procedure.
    static char other;
    EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(&other), WM_COMMAND, 1, 0), 0);
    EXPECT_EQ(SendMessageW(nullptr, WM_COMMAND, 1, 0), 0);
    EXPECT_EQ(zh::CreateWindowHandle(nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(DefWindowProcW(nullptr, WM_COMMAND, 1, 0), 0);
}

TEST_F(WinPopup, TheChosenIdReachesTheOwnerInTheLowSixteenBits)
{
    HWND owner = zh::CreateWindowHandle(nullptr, 0, &Recorder);
    HMENU popup = MakePopup();
    presenter.choose = true;
    for (const UINT id : {0u, 40u}) {
        Log().clear();
        presenter.answer = id;
        EXPECT_TRUE(TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, 120, 80, 0, owner, nullptr));
        ASSERT_EQ(Log().size(), 1u) << id;
        EXPECT_EQ(Log()[0].message, static_cast<UINT>(WM_COMMAND));
        EXPECT_EQ(LOWORD(Log()[0].wParam), id);
        EXPECT_EQ(HIWORD(Log()[0].wParam), 0u);
        EXPECT_EQ(Log()[0].lParam, 0);
    }
    EXPECT_EQ(presenter.at.x, 120);
    EXPECT_EQ(presenter.at.y, 80);
    EXPECT_EQ(presenter.shown.back(), popup);

    // With TPM_RETURNCMD the id comes back and no message is sent.
    Log().clear();
    presenter.answer = 40;
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 40);
    EXPECT_TRUE(Log().empty());

    // A dismissed popup sends nothing and still succeeds.
    presenter.choose = false;
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr));
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
    EXPECT_TRUE(Log().empty());
    DestroyMenu(popup);
    DestroyWindow(owner);
}

TEST_F(WinPopup, AnswersThePopupCannotChooseAreDismissals)
{
    HWND owner = zh::CreateWindowHandle(nullptr, 0, &Recorder);
    HMENU popup = MakePopup();
    presenter.choose = true;
    // No such id, greyed, disabled; the sub popup's own entry has no id.
    for (const UINT id : {99u, 5u, 6u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(id);
        presenter.answer = id;
        EXPECT_FALSE(zh::IsChoosableMenuItem(popup, id));
        EXPECT_TRUE(TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr));
        EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
    }
    EXPECT_TRUE(Log().empty());

    // Bad handles: nothing is shown, nothing sent.
    presenter.answer = 0;
    presenter.shown.clear();
    static char made_up;
    EXPECT_FALSE(TrackPopupMenu(popup, 0, 0, 0, 0, reinterpret_cast<HWND>(&made_up), nullptr));
    EXPECT_FALSE(TrackPopupMenu(popup, 0, 0, 0, 0, nullptr, nullptr));
    DestroyMenu(popup);
    EXPECT_FALSE(TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr));
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_TRUE(Log().empty());

    // Without a presenter the popup is dismissed at once.
    zh::SetMenuPresenter(nullptr);
    popup = MakePopup();
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr));
    EXPECT_TRUE(Log().empty());
    // The base presenter shows nothing and takes no scripted choice.
    class Plain : public zh::MenuPresenter {
    public:
        void MenuBarChanged() override {}
    } plain;
    zh::SetMenuPresenter(&plain);
    EXPECT_FALSE(plain.LoadChoice(0));
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr));
    EXPECT_TRUE(Log().empty());
    DestroyMenu(popup);
    DestroyWindow(owner);
}

namespace {

// An MFC window that records its commands and passes the rest on.
class CommandWindow : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        if (message == WM_DESTROY) ++destroyed;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
    int destroyed = 0;
};

}  // namespace

TEST_F(WinPopup, AnMfcWindowHearsThePopupsCommandThroughItsWindowProc)
{
    const int live = zh::LiveWindowCount();
    CWnd mainWindow;
    ASSERT_TRUE(mainWindow.Create(nullptr, u"", 0, RECT{0, 0, 0, 0}, nullptr));
    {
        CommandWindow window;
        ASSERT_TRUE(window.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, &mainWindow));
        EXPECT_FALSE(window.Create(nullptr, u"", 0, RECT{0, 0, 0, 0}, nullptr));
        EXPECT_EQ(GetParent(window.GetSafeHwnd()), mainWindow.GetSafeHwnd());
        EXPECT_EQ(CWnd::FromHandle(window.GetSafeHwnd()), &window);
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 0, u"Zero");
        menu.AppendMenu(MF_STRING, 1, u"One");
        presenter.choose = true;
        presenter.answer = 1;
        EXPECT_TRUE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 5, 5, 0, window.GetSafeHwnd(), nullptr));
        EXPECT_EQ(window.commands, (std::vector<UINT>{1}));
        // The default procedure answers 0.
        EXPECT_EQ(window.SendMessage(WM_COMMAND, 9, 0), 0);
        EXPECT_EQ(window.commands, (std::vector<UINT>{1, 9}));
        EXPECT_EQ(window.DefWindowProc(WM_COMMAND, 1, 0), 0);
        EXPECT_EQ(window.commands.size(), 2u);
    }
    // The object's end took its window along.
    EXPECT_EQ(zh::LiveWindowCount(), live + 1);

    // A window destroyed by its handle: the object hears WM_DESTROY and
    // keeps no dead handle.
    CommandWindow second;
    ASSERT_TRUE(second.Create(nullptr, u"", 0, RECT{0, 0, 0, 0}, &mainWindow));
    HWND h = second.GetSafeHwnd();
    EXPECT_TRUE(DestroyWindow(h));
    EXPECT_EQ(second.destroyed, 1);
    EXPECT_EQ(second.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(second.DestroyWindow());
    EXPECT_NE(CWnd::FromHandle(h), &second);
    EXPECT_TRUE(mainWindow.DestroyWindow());
    EXPECT_EQ(zh::LiveWindowCount(), live);
}

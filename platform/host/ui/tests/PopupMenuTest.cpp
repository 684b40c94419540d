// Popup menus driven by macros: a "menu <id>" item answers the next popup,
// whose owner window hears the id as a command; an id the popup lacks, a
// popup without a loaded choice and a host without a presenter choose
// nothing and say so. A choice also reaches a popup opened while a getter
// waits.
#include <vector>

#include "platform/host/ui/tests/UiTestSupport.h"
#include "platform/mfc/afxwin.h"
#include "platform/win/win_menu.h"

namespace {

class CommandWindow : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
};

class PopupMenus : public UiTest::Fixture {
protected:
    void SetUp() override
    {
        UiTest::Fixture::SetUp();
        zh::SetMenuPresenter(&presenter);
        ASSERT_TRUE(window.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0},
                                  CWnd::FromHandle(RhinoApp().MainWnd())));
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 0, u"Zero");
        menu.AppendMenu(MF_STRING, 1, u"One");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | MF_GRAYED, 2, u"Two");
    }
    void TearDown() override
    {
        zh::SetMenuPresenter(nullptr);
        zh::SetPreTranslateHook(nullptr);
        UiTest::Fixture::TearDown();
    }
    void Popup() { TrackPopupMenu(menu, TPM_RIGHTBUTTON, 30, 40, 0, window.GetSafeHwnd(), nullptr); }

    zh::ScriptedMenuPresenter presenter;
    CommandWindow window;
    CMenu menu;
};

}  // namespace

TEST_F(PopupMenus, AMenuItemAnswersTheNextPopupOnce)
{
    EXPECT_TRUE(zh::RunMacro("menu 1\n", "test"));
    Popup();
    EXPECT_EQ(window.commands, (std::vector<UINT>{1}));
    EXPECT_EQ(presenter.PopupCount(), 1);
    EXPECT_EQ(presenter.LastPosition().x, 30);
    EXPECT_EQ(presenter.LastPosition().y, 40);
    // The choice is used up: the next popup is dismissed.
    Popup();
    EXPECT_EQ(window.commands.size(), 1u);
    // Id 0 is an item like any other; the later of two loads counts.
    EXPECT_TRUE(zh::RunMacro("menu 1\nmenu 0\n", "test"));
    Popup();
    EXPECT_EQ(window.commands, (std::vector<UINT>{1, 0}));
    EXPECT_EQ(LogCount(), 0);
}

TEST_F(PopupMenus, AnIdThePopupCannotChooseIsRefusedAndDismissesIt)
{
    for (const char* macro : {"menu 99\n", "menu 2\n"}) {
        SCOPED_TRACE(macro);
        zh::ClearInputLog();
        EXPECT_TRUE(zh::RunMacro(macro, "test"));
        Popup();
        EXPECT_TRUE(window.commands.empty());
        EXPECT_TRUE(LogHas("the popup has no item to choose")) << zh::InputLog().front();
        // A refused choice is not kept for a later popup.
        Popup();
        EXPECT_TRUE(window.commands.empty());
    }
}

TEST_F(PopupMenus, WithoutAPresenterAMenuItemIsRefused)
{
    zh::SetMenuPresenter(nullptr);
    EXPECT_FALSE(zh::RunMacro("menu 1\n", "test"));
    EXPECT_TRUE(LogHas("test:1"));
    EXPECT_TRUE(LogHas("no popup menu can be shown here"));
    Popup();
    EXPECT_TRUE(window.commands.empty());
    // A presenter that asks a person takes no scripted choice.
    class Person : public zh::MenuPresenter {
    public:
        void MenuBarChanged() override {}
    } person;
    zh::SetMenuPresenter(&person);
    std::string why;
    zh::InputItem item;
    item.kind = zh::InputKind::Menu;
    item.menuId = 1;
    EXPECT_FALSE(zh::LoadMenuChoice(item, &why));
    EXPECT_EQ(why, "the popup menus here take no scripted choice");
}

TEST_F(PopupMenus, AChoiceReachesAPopupOpenedWhileAGetterWaits)
{
    // A key while the getter waits opens the popup (as a tool's context menu
    // would); the menu item before it gives the answer, and the getter still
    // waits for its point.
    zh::SetPreTranslateHook([&](const MSG& message) {
        if (message.message == WM_KEYDOWN && message.wParam == 'M') {
            Popup();
            return true;
        }
        return false;
    });
    Queue("menu 1\nkey M\npoint 1,2,3\n");
    CRhinoGetPoint gp;
    EXPECT_EQ(gp.GetPoint(), CRhinoGet::point);
    EXPECT_EQ(gp.Point(), ON_3dPoint(1, 2, 3));
    EXPECT_EQ(window.commands, (std::vector<UINT>{1}));
    EXPECT_EQ(LogCount(), 0) << zh::InputLog().front();
}

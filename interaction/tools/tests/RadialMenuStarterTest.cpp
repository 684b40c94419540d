// The radial menus of the mouse buttons made through the installed factory:
// each gets its ring and its fixed centre command, opens only when hidden
// and holding rings, and takes the moves and releases only while it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/tools/HevKrRadialMenuStarter.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/tools/HevKrUiServiceWindows.h"

namespace {

// What a made menu was told, kept after the menu is gone.
struct StarterTestLog {
    std::vector<std::vector<std::string>> rings;
    std::string centre;
    int shows = 0;
    int hides = 0;
    bool unbounded = false;
    std::vector<int> mouse;  // 6 moves, 7 releases
    int deleted = 0;
};

class StarterTestMenu : public HevKrRadialMenuInterface {
public:
    explicit StarterTestMenu(StarterTestLog& log) : m_log(log) {}
    ~StarterTestMenu() override { ++m_log.deleted; }
    bool SetCenterCommand(const HevKrRefPtr<HevKrUiCommand>& command) override {
        m_log.centre = command ? command->GetPath() : "";
        return true;
    }
    void AddCommandRing(const std::vector<HevKrRefPtr<HevKrUiCommand>>& commands) override {
        if (commands.empty()) return;
        std::vector<std::string> ring;
        for (const auto& c : commands) ring.push_back(c ? c->GetPath() : "");
        m_log.rings.push_back(ring);
    }
    void RemoveCommandRings() override { m_log.rings.clear(); }
    void Show(bool show) override {
        visible = show;
        ++(show ? m_log.shows : m_log.hides);
    }
    bool IsVisible() override { return visible; }
    bool IsEmpty() override { return empty; }
    void SendMouseRelease() override {
        m_log.mouse.push_back(7);
        visible = false;  // a release chooses and closes
    }
    void SendMouseMove() override { m_log.mouse.push_back(6); }
    void SetOuterRingUnbounded(bool unbounded) override { m_log.unbounded = unbounded; }

    bool visible = false;
    bool empty = false;

private:
    StarterTestLog& m_log;
};

class StarterTestFactory : public HevKrRadialMenuFactory {
public:
    explicit StarterTestFactory(StarterTestLog& log, bool empty = false) : m_log(log), m_empty(empty) {}
    HevKrRadialMenuInterface* Create() override {
        auto* menu = new StarterTestMenu(m_log);
        menu->empty = m_empty;
        return menu;
    }

private:
    StarterTestLog& m_log;
    bool m_empty;
};

class RadialMenuStarterTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* path : {"document/undo", "document/redo", "zorCmd/repeatLastCommand", "starterTest/a",
                                 "starterTest/b"}) {
            if (!HevKrUiCommandList::GetInstance().FindCommand(path)) {
                HevKrUiCommandList::GetInstance().AddCommand(path, HevKrMakeRef<HevKrUiCommand>(path));
            }
        }
    }
    void TearDown() override {
        HevKrRadialMenuStarter::Instance().Clear();
        SetRadialMenuFactory(nullptr);
    }
    static std::vector<HevKrRefPtr<HevKrUiCommand>> Commands(std::initializer_list<const char*> paths) {
        std::vector<HevKrRefPtr<HevKrUiCommand>> commands;
        for (const char* path : paths) commands.push_back(HevKrUiCommandList::GetInstance().FindCommand(path));
        return commands;
    }
    // The menus the starter keeps tell these until TearDown lets them go.
    StarterTestLog log;
    StarterTestLog emptyLog;
};

TEST_F(RadialMenuStarterTest, WithoutAFactoryNoMenuIsMadeAndTheOldOneStays) {
    SetRadialMenuFactory(new StarterTestFactory(log));
    ASSERT_TRUE(SetRadialMenuCommands(2, Commands({"starterTest/a"})));
    HevKrRadialMenuStarter::Menu* before = HevKrRadialMenuStarter::Instance().GetMenu(2);
    SetRadialMenuFactory(nullptr);
    EXPECT_FALSE(SetRadialMenuCommands(2, Commands({"starterTest/b"})));
    EXPECT_EQ(HevKrRadialMenuStarter::Instance().GetMenu(2), before);
    // Numbers other than the three buttons make nothing.
    SetRadialMenuFactory(new StarterTestFactory(log));
    EXPECT_FALSE(SetRadialMenuCommands(0, Commands({"starterTest/a"})));
    EXPECT_FALSE(SetRadialMenuCommands(4, Commands({"starterTest/a"})));
    // The menus write into the log when they go: before it goes.
    HevKrRadialMenuStarter::Instance().Clear();
}

TEST_F(RadialMenuStarterTest, EachMenuGetsItsRingAndItsFixedCentre) {
    const struct {
        int menu;
        const char* centre;
    } cases[] = {{1, "document/undo"}, {2, "zorCmd/repeatLastCommand"}, {3, "document/redo"}};
    for (const auto& c : cases) {
        StarterTestLog log;
        SetRadialMenuFactory(new StarterTestFactory(log));
        ASSERT_TRUE(SetRadialMenuCommands(c.menu, Commands({"starterTest/a", "starterTest/b"})));
        EXPECT_EQ(log.rings, (std::vector<std::vector<std::string>>{{"starterTest/a", "starterTest/b"}})) << c.menu;
        EXPECT_EQ(log.centre, c.centre) << c.menu;
        // A second build replaces the first, which goes.
        ASSERT_TRUE(SetRadialMenuCommands(c.menu, Commands({"starterTest/b"})));
        EXPECT_EQ(log.deleted, 1) << c.menu;
        HevKrRadialMenuStarter::Instance().Clear();
        EXPECT_EQ(log.deleted, 2) << c.menu;
        SetRadialMenuFactory(nullptr);
    }
}

TEST_F(RadialMenuStarterTest, OpensHiddenMenusWithRingsAndFeedsOnlyTheShownOne) {
    SetRadialMenuFactory(new StarterTestFactory(log));
    ASSERT_TRUE(SetRadialMenuCommands(3, Commands({"starterTest/a"})));
    HevKrRadialMenuStarter& starter = HevKrRadialMenuStarter::Instance();
    EXPECT_FALSE(starter.PassMouse(6));  // nothing shown
    EXPECT_FALSE(starter.Open(1));       // no menu 1
    EXPECT_TRUE(starter.Open(3));
    EXPECT_TRUE(starter.IsShown());
    EXPECT_TRUE(log.unbounded);
    EXPECT_FALSE(starter.Open(3));  // already open: stays open, not shown again
    EXPECT_EQ(log.shows, 1);
    EXPECT_TRUE(starter.PassMouse(6));
    EXPECT_TRUE(starter.PassMouse(7));
    EXPECT_EQ(log.mouse, (std::vector<int>{6, 7}));
    EXPECT_FALSE(starter.IsShown());
    EXPECT_FALSE(starter.PassMouse(7));  // the release closed it
    EXPECT_EQ(log.mouse.size(), 2u);

    // A menu without rings does not open.
    SetRadialMenuFactory(new StarterTestFactory(emptyLog, true));
    ASSERT_TRUE(SetRadialMenuCommands(1, {}));
    EXPECT_FALSE(starter.Open(1));
    EXPECT_EQ(emptyLog.shows, 0);
    starter.Clear();
}

}  // namespace

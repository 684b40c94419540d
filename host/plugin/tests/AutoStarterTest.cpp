// The workbench's auto-starter: five idle events pass, the sixth switches to
// the workbench, once; nothing happens before or after, and without an
// installed switch the sixth event switches nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "host/plugin/ZorOrvaneUiAutoStarter.h"
#include "interaction/commands/HevKrOnIdle.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

class AutoStarter : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        // Whatever earlier tests queued runs now.
        HevKrOnIdle::Instance().ProcessIdle();
        m_before = ZorSetWorkbenchSwitch(nullptr);
    }
    void TearDown() override { ZorSetWorkbenchSwitch(m_before); }

    std::function<void()> m_before;
};

TEST_F(AutoStarter, TheSixthIdleEventSwitchesOnce) {
    int switches = 0;
    int skippedAtSwitch = -1;
    std::unique_ptr<ZorOrvaneUiAutoStarter> starter;
    ZorSetWorkbenchSwitch([&] {
        ++switches;
        skippedAtSwitch = starter->GetIdleEventsToSkip();
    });
    starter = std::make_unique<ZorOrvaneUiAutoStarter>();
    EXPECT_EQ(starter->GetTypeDescriptor()->name, std::string("ZorOrvaneUiAutoStarter"));
    EXPECT_EQ(starter->GetIdleEventsToSkip(), 5);
    for (int idle = 1; idle <= 5; ++idle) {
        zh::App::RunIdle();
        EXPECT_EQ(switches, 0) << "idle event " << idle;
        EXPECT_EQ(starter->GetIdleEventsToSkip(), 5 - idle);
        EXPECT_FALSE(starter->HasSwitched());
    }
    zh::App::RunIdle();
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(skippedAtSwitch, 0);
    EXPECT_TRUE(starter->HasSwitched());
    // It listens no more, and stays alive until its owner goes.
    EXPECT_TRUE(starter->GetSubscriptionEntries().empty());
    for (int idle = 0; idle < 10; ++idle) {
        zh::App::RunIdle();
    }
    EXPECT_EQ(switches, 1);
    starter.reset();
    zh::App::RunIdle();
    EXPECT_EQ(switches, 1);
}

// The host is not idle while a command runs: an idle call then counts for
// nothing.
TEST_F(AutoStarter, IdleCallsDuringACommandDoNotCount) {
    int switches = 0;
    ZorSetWorkbenchSwitch([&] { ++switches; });
    ZorOrvaneUiAutoStarter starter;
    class Busy : public CRhinoCommand {
    public:
        Busy() : CRhinoCommand(u"ZorTestBusyAutoStart", ON_UuidFromString("5e0c6a1d-7b2f-4c3e-9d4a-1f2e3d4c5b6a")) {}
        result RunCommand(const CRhinoCommandContext&) override {
            for (int i = 0; i < 8; ++i) {
                zh::App::RunIdle();
            }
            return success;
        }
    } busy;
    zh::App::RunCommand(busy, [&](const CRhinoCommandContext& context) { return busy.RunCommand(context); });
    EXPECT_EQ(starter.GetIdleEventsToSkip(), 5);
    EXPECT_EQ(switches, 0);
}

// Nothing installed: the sixth event ends the counting and switches nothing;
// a switch installed later is not called.
TEST_F(AutoStarter, WithoutASwitchTheSixthEventDoesNothing) {
    ZorOrvaneUiAutoStarter starter;
    EXPECT_FALSE(ZorHasWorkbenchSwitch());
    for (int idle = 0; idle < 6; ++idle) {
        zh::App::RunIdle();
    }
    EXPECT_TRUE(starter.HasSwitched());
    int switches = 0;
    ZorSetWorkbenchSwitch([&] { ++switches; });
    EXPECT_TRUE(ZorHasWorkbenchSwitch());
    for (int idle = 0; idle < 6; ++idle) {
        zh::App::RunIdle();
    }
    EXPECT_EQ(switches, 0);
}

}  // namespace

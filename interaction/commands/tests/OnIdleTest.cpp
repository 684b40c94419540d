// The idle queue: order of tasks, tasks queued by tasks, single-shot
// subscribers, the idle event before the tasks, empty tasks, and the host's
// idle calls reaching it (at top level only).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsGeneral.h"
#include "interaction/commands/HevKrOnIdle.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/host/ui/zh_input.h"

namespace {

// Tests the idle queue singleton by posting tasks and subscribing listeners, then driving idle
// calls and comparing the order in which entries land in a log. The fixture owns the log; tasks
// and listeners append to it through captured or stored pointers, so a listener needs its log
// pointer set before the first event. Idle calls come directly through ProcessIdle, through the
// host's RunIdle, or as an item of a running macro. The queue outlives each test, so SetUp drains
// it first.
struct Listener : HevKrEventSubscriber {
    std::vector<std::string>* log = nullptr;
    std::vector<int> codes;
    void OnIdle(HevKrIdleEvent&, HevKrEventSender&, int) { log->push_back("idle event"); }
    void OnAny(HevKrEvent& event, HevKrEventSender&, int code) {
        codes.push_back(code);
        log->push_back(event.GetTypeDescriptor()->name);
    }
};

class OnIdle : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        zh::HeadlessQueue().Clear();
        // Whatever earlier tests left runs now.
        HevKrOnIdle::Instance().ProcessIdle();
        // Cleared after the drain, so each test starts from an empty log.
        log.clear();
    }
    std::vector<std::string> log;
};

TEST_F(OnIdle, TasksRunInOrderOnTheNextIdleCall) {
    HevKrOnIdle& idle = HevKrOnIdle::Instance();
    idle.Post([this] { log.push_back("A"); });
    idle.Post([this] { log.push_back("B"); });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(idle.GetPendingTaskCount(), 2);
    zh::App::RunIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
    // A task runs once: the second idle call finds nothing queued and the log stays at two
    // entries.
    zh::App::RunIdle();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(OnIdle, ATaskQueuedByATaskWaitsForTheNextCall) {
    HevKrOnIdle& idle = HevKrOnIdle::Instance();
    // Each ProcessIdle call runs just the tasks queued before it began. A is logged by the first
    // call and C, posted from inside A, by the second, so a task that reposts itself cannot keep
    // one call busy forever.
    idle.Post([this, &idle] {
        log.push_back("A");
        idle.Post([this] { log.push_back("C"); });
    });
    idle.ProcessIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
    idle.ProcessIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C"}));
}

TEST_F(OnIdle, TheIdleEventComesBeforeTheTasks) {
    Listener listener;
    listener.log = &log;
    listener.Subscribe(&HevKrOnIdle::Instance(), HevKrIdleEvent(), &Listener::OnIdle, 0);
    HevKrOnIdle::Instance().Post([this] { log.push_back("task"); });
    zh::App::RunIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"idle event", "task"}));
    // The subscription outlasts the call while the task does not, so this call adds only the
    // event.
    zh::App::RunIdle();
    EXPECT_EQ(log.back(), "idle event");
}

TEST_F(OnIdle, SingleShotSubscriberPublishesOnceOnTheNextCall) {
    Listener listener;
    listener.log = &log;
    // With a null event the subscriber publishes a plain HevKrEvent, carrying the code given here.
    // The listener therefore receives 7, not the 0 passed to Subscribe.
    HevKrEventSubscriber* once = HevKrOnIdle::Instance().createSingleShotSubscriber(nullptr, 7);
    listener.Subscribe(once, HevKrEvent(), &Listener::OnAny, 0);
    EXPECT_TRUE(log.empty());
    zh::App::RunIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"HevKrEvent"}));
    EXPECT_EQ(listener.codes, (std::vector<int>{7}));
    // The subscriber is gone with its task: the listener holds no link.
    EXPECT_TRUE(listener.GetSubscriptionEntries().empty());
    zh::App::RunIdle();
    EXPECT_EQ(log.size(), 1u);

    // A supplied event is published under its own type, so a subscription to HevKrIdleEvent
    // matches it.
    auto event = std::make_shared<HevKrIdleEvent>();
    HevKrEventSubscriber* typed = HevKrOnIdle::Instance().createSingleShotSubscriber(event, 3);
    listener.Subscribe(typed, HevKrIdleEvent(), &Listener::OnAny, 0);
    zh::App::RunIdle();
    EXPECT_EQ(log.back(), "HevKrIdleEvent");
    EXPECT_EQ(listener.codes.back(), 3);
}

TEST_F(OnIdle, AnEmptyTaskIsSkippedAndReported) {
    // The counter is static and may hold skips from earlier tests, so only the difference is
    // checked.
    const int before = HevKrOnIdle::GetSkippedEmptyTaskCount();
    HevKrOnIdle::Instance().Post(HevKrOnIdle::Task());
    HevKrOnIdle::Instance().Post([this] { log.push_back("after"); });
    zh::App::RunIdle();
    EXPECT_EQ(HevKrOnIdle::GetSkippedEmptyTaskCount(), before + 1);
    EXPECT_EQ(log, (std::vector<std::string>{"after"}));
}

TEST_F(OnIdle, TheHostWatcherIsRegisteredAndEnabled) {
    const HevKrOnIdleRHN* watcher = HevKrOnIdle::Instance().GetWatcher();
    ASSERT_NE(watcher, nullptr);
    EXPECT_TRUE(watcher->IsRegistered());
    EXPECT_TRUE(watcher->IsEnabled());
    // A detached watcher calls nothing.
    HevKrOnIdleRHN spare(ON_nil_uuid);
    EXPECT_TRUE(spare.IsRegistered());
    spare.Detach();
    EXPECT_FALSE(spare.IsRegistered());
    spare.Notify(CRhinoIsIdle::CParameters());
}

TEST_F(OnIdle, TasksWaitWhileAPromptWaits) {
    // A task posted while a getter waits runs only after the macro item
    // that started the wait is done, never inside the wait.
    struct Posting : CRhinoGetPoint {
        std::vector<std::string>* log;
        void OnMouseMove(CRhinoViewport&, UINT, const ON_3dPoint&, const POINT*) override {
            // Copies the log pointer instead of capturing this: the getter is a local of
            // RunCommand and is gone by the time the task runs.
            HevKrOnIdle::Instance().Post([l = log] { l->push_back("task"); });
        }
    };
    struct AskPoint : CRhinoCommand {
        AskPoint() : CRhinoCommand(u"TestAskPoint", ON_UuidFromString("4d6f8a1c-3e5b-4c7d-9f0a-2b4c6d8e0f31")) {}
        std::vector<std::string>* log;
        result RunCommand(const CRhinoCommandContext&) override {
            Posting gp;
            gp.log = log;
            gp.GetPoint();
            log->push_back("point taken");
            gp.GetPoint();
            log->push_back("second point");
            return success;
        }
    } command;
    command.log = &log;
    // The idle item falls inside the second GetPoint, with a task already queued. That task must
    // not run there, so both log entries of the command come before both tasks.
    EXPECT_FALSE(zh::RunMacro("!TestAskPoint\npoint 1,1,1\nidle\npoint 2,2,2\n"));
    EXPECT_EQ(log, (std::vector<std::string>{"point taken", "second point", "task", "task"}));
}

}  // namespace

// A handler is registered only where it can take every event it will be
// called with and the listener it will be called on; other registrations are
// refused in every build.
#include "framework/HevKrEventSubscriber.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CheckBaseEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HandlerCheckBaseEvent, HevKrEvent)
};

// Larger than its base: a handler taking it reads these fields.
class CheckDerivedEvent : public CheckBaseEvent {
    HEVKR_DECLARE_CLASS(HandlerCheckDerivedEvent, CheckBaseEvent)
    double payload[8] = {1, 2, 3, 4, 5, 6, 7, 8};
};

class CheckOtherEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HandlerCheckOtherEvent, HevKrEvent)
};

class CheckListener : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HandlerCheckListener, HevKrEventSubscriber)
    void OnDerived(CheckDerivedEvent& e, HevKrEventSender&, int) {
        ++derivedCalls;
        sum += e.payload[7];
    }
    void OnBase(CheckBaseEvent&, HevKrEventSender&, int) { ++baseCalls; }
    void OnEvent(HevKrEvent&, HevKrEventSender&) override { ++defaultCalls; }

    int derivedCalls = 0;
    int baseCalls = 0;
    int defaultCalls = 0;
    double sum = 0.0;
};

class OtherListener : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HandlerCheckOtherListener, HevKrEventSubscriber)
    void OnEvent(HevKrEvent&, HevKrEventSender&) override { ++defaultCalls; }
    int defaultCalls = 0;
};

class CheckPublisher : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HandlerCheckPublisher, HevKrEventSubscriber)
};

TEST(EventHandlerCheck, HandlerForADerivedEventIsRefusedForItsBase) {
    // Registered for the base class, the handler would receive base events
    // read as the derived class. Also through Subscribe, and for an
    // unrelated class.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        CheckPublisher pub;
        CheckListener listener;
        if (way == 0) {
            pub.AddListener(&listener, CheckBaseEvent(), &CheckListener::OnDerived, 4);
        } else if (way == 1) {
            listener.Subscribe(&pub, CheckBaseEvent(), &CheckListener::OnDerived, 4);
        } else {
            pub.AddListener(&listener, CheckOtherEvent(), &CheckListener::OnDerived, 4);
        }
        // No link is made: not even one that would accept every event.
        EXPECT_TRUE(pub.GetListenerEntries().empty());
        EXPECT_TRUE(listener.GetSubscriptionEntries().empty());
        pub.Publish(CheckBaseEvent(), 0);
        pub.Publish(CheckOtherEvent(), 0);
        pub.Publish(CheckDerivedEvent(), 0);
        EXPECT_EQ(listener.derivedCalls, 0);
        EXPECT_EQ(listener.defaultCalls, 0);
    }
}

TEST(EventHandlerCheck, RefusalLeavesAnExistingLinkAsItWas) {
    CheckPublisher pub;
    CheckListener listener;
    pub.AddListener(&listener, CheckDerivedEvent(), &CheckListener::OnDerived, 1);
    ASSERT_EQ(pub.GetListenerEntries().size(), 1u);
    HevKrSubscriberEntry& entry = *pub.GetListenerEntries()[0];
    pub.AddListener(&listener, CheckBaseEvent(), &CheckListener::OnDerived, 2);
    EXPECT_EQ(entry.GetRecords().size(), 1u);
    EXPECT_FALSE(entry.AddEvent(CheckOtherEvent(), &CheckListener::OnDerived, 3));
    EXPECT_EQ(entry.GetRecords().size(), 1u);
    EXPECT_FALSE(entry.IsAcceptAll());

    // A fitting handler is still taken, a derived-class prototype for a base
    // handler included.
    EXPECT_TRUE(entry.AddEvent(CheckBaseEvent(), &CheckListener::OnBase, 5));
    EXPECT_EQ(entry.GetRecords().size(), 2u);
    pub.Publish(CheckDerivedEvent(), 0);
    pub.Publish(CheckBaseEvent(), 0);
    EXPECT_EQ(listener.derivedCalls, 1);
    EXPECT_DOUBLE_EQ(listener.sum, 8.0);
    EXPECT_EQ(listener.baseCalls, 1);

    // A fresh link that refuses its first handler stays accepting all.
    CheckListener second;
    HevKrSubscriberEntry* fresh = pub.GetSubscriberEntry(&second);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->AddEvent(CheckBaseEvent(), &CheckListener::OnDerived, 0));
    EXPECT_TRUE(fresh->IsAcceptAll());
    EXPECT_TRUE(fresh->GetRecords().empty());
}

TEST(EventHandlerCheck, HandlerOfAnotherListenerClassIsRefused) {
    CheckPublisher pub;
    OtherListener other;
    // The handler belongs to CheckListener; calling it on OtherListener
    // would use an object of the wrong class.
    pub.AddListener(&other, CheckBaseEvent(), &CheckListener::OnBase, 0);
    EXPECT_TRUE(pub.GetListenerEntries().empty());
    pub.Publish(CheckBaseEvent(), 0);
    EXPECT_EQ(other.defaultCalls, 0);
    // Registrations without a handler are not affected.
    pub.AddListenerEvent(&other, CheckBaseEvent());
    pub.Publish(CheckBaseEvent(), 0);
    EXPECT_EQ(other.defaultCalls, 1);
}

}  // namespace

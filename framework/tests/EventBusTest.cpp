/*
 * Pins down how events travel from a publisher to its listeners and how both sides stay linked. A
 * registration makes one entry shared by publisher and listener, holding records of event class,
 * handler and code. Publishing walks the entries from newest to oldest and calls a listener at
 * most once, through its matching record or through OnEvent. Much of the code lets handlers add,
 * remove or release participants in the middle of that walk. The listeners write their calls into
 * a shared log that is compared with the exact expected order. Weak pointers are covered too, as
 * listeners that become null on invalidation.
 */
#include "framework/HevKrEventSubscriber.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Parent of the derived and sibling classes below. Together with the unrelated class they let the
// tests tell a match by inheritance from a match by exact class.
class BusTestBaseEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(BusTestBaseEvent, HevKrEvent)
};

// The payload shows that a handler receives the published object itself with its derived members.
class BusTestDerivedEvent : public BusTestBaseEvent {
    HEVKR_DECLARE_CLASS(BusTestDerivedEvent, BusTestBaseEvent)
    int payload = 0;
};

class BusTestSiblingEvent : public BusTestBaseEvent {
    HEVKR_DECLARE_CLASS(BusTestSiblingEvent, BusTestBaseEvent)
};

class BusTestOtherEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(BusTestOtherEvent, HevKrEvent)
};

// One call seen by a listener: who, through which path, with which code.
struct Call {
    std::string listener;
    // A fixed word for a registered handler, or the class name of the event when the call came
    // through OnEvent.
    std::string path;
    // OnEvent receives no code, so its calls are logged with -1.
    int code;
    bool operator==(const Call& o) const { return listener == o.listener && path == o.path && code == o.code; }
};

// Lets the test framework print readable calls when two logs differ.
std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << "{" << c.listener << "," << c.path << "," << c.code << "}";
}

// Logs every call and then runs an optional action, which is how tests act from inside a
// publication. The log may be null where only the links matter.
class Listener : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(BusTestListener, HevKrEventSubscriber)
    Listener(std::string name, std::vector<Call>* log) : m_name(std::move(name)), m_log(log) {}

    // Takes the base class, so it also serves derived and sibling events. The call is logged
    // before the action runs, so calls nested in the action appear after it in the log.
    void OnBase(BusTestBaseEvent&, HevKrEventSender& sender, int code) {
        Record("base", code);
        lastSender = sender.Get();
        Run();
    }
    void OnDerived(BusTestDerivedEvent& e, HevKrEventSender& sender, int code) {
        Record("derived", code);
        lastPayload = e.payload;
        lastSender = sender.Get();
        Run();
    }
    // A handler with a const event and a const sender, returning a value.
    bool OnAnyConst(const HevKrEvent&, const HevKrEventSender& sender, int code) {
        // Used where one handler has to serve unrelated event classes. Its return value shows that
        // the bus accepts handlers that are not void.
        Record("any", code);
        lastSender = sender.Get();
        Run();
        return true;
    }
    // Registered through a pointer to the base member, to see whether an override in a subclass is
    // reached.
    virtual void OnVirtual(HevKrEvent&, HevKrEventSender&, int code) { Record("virtual-base", code); }

    // Receives events for which the entry has no handler. It notes whether the sender was empty,
    // since an invalidation from a dying publisher names no sender.
    void OnEvent(HevKrEvent& event, HevKrEventSender& sender) override {
        Record(event.GetTypeDescriptor()->name, -1);
        lastSender = sender.Get();
        senderWasEmpty = sender.IsNull();
        Run();
    }

    void Record(const std::string& path, int code) {
        if (m_log) {
            m_log->push_back({m_name, path, code});
        }
    }
    // Works on a copy because the action may replace or clear the member, or even give up the
    // listener, while it is running. Calling the member directly would then destroy the function
    // in the middle of its own call.
    void Run() {
        if (action) {
            std::function<void()> a = action;
            a();
        }
    }

    std::function<void()> action;  // runs inside every call
    HevKrEventSubscriber* lastSender = nullptr;
    bool senderWasEmpty = false;
    int lastPayload = 0;

private:
    std::string m_name;
    std::vector<Call>* m_log;
};

// Differs from its base only in the override, so the logged word shows which version was called.
class DerivedListener : public Listener {
public:
    using Listener::Listener;
    void OnVirtual(HevKrEvent&, HevKrEventSender&, int code) override { Record("virtual-derived", code); }
};

class Publisher : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(BusTestPublisher, HevKrEventSubscriber)
};

// Counts destructions across all tests; a test that reads it has to reset it first.
int g_targetsDestroyed = 0;

// A publisher whose end can be observed, and whose value shows that a weak pointer leads to the
// real object.
class Target : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(BusTestTarget, HevKrEventSubscriber)
    ~Target() override { ++g_targetsDestroyed; }
    int value = 7;
};

}  // namespace

TEST(EventBus, RegistrationForEventBaseReceivesEveryEvent) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log);
    // Registering for the root class of events matches every event published below. Publishing
    // with code 0 lets the registered code 3 through.
    pub.AddListener(&a, HevKrEvent(), &Listener::OnAnyConst, 3);
    pub.Publish(BusTestDerivedEvent(), 0);
    pub.Publish(BusTestOtherEvent(), 0);
    pub.Publish(HevKrInvalidateEvent(), 0);
    const std::vector<Call> expected{{"a", "any", 3}, {"a", "any", 3}, {"a", "any", 3}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(a.lastSender, &pub);
}

TEST(EventBus, BaseRegistrationReceivesDerivedEventsButNotOthers) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log);
    // Subscribe is the same link made from the listener's side: the publisher becomes the
    // argument.
    a.Subscribe(&pub, BusTestBaseEvent(), &Listener::OnBase, 0);
    pub.Publish(BusTestDerivedEvent(), 0);
    pub.Publish(BusTestSiblingEvent(), 0);
    pub.Publish(BusTestOtherEvent(), 0);
    pub.Publish(HevKrEvent(), 0);
    // Only the derived and the sibling event arrive. The other class is unrelated, and a plain
    // HevKrEvent is the parent of the registered class, not a child.
    EXPECT_EQ(log.size(), 2u);
}

TEST(EventBus, DerivedAfterBaseAddsNothingAndFirstHandlerStays) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log);
    pub.AddListener(&a, BusTestBaseEvent(), &Listener::OnBase, 1);
    // The record for the base class already covers derived events, so this one is not added.
    // OnDerived and its code 2 are never used.
    pub.AddListener(&a, BusTestDerivedEvent(), &Listener::OnDerived, 2);
    ASSERT_EQ(pub.GetListenerEntries().size(), 1u);
    EXPECT_EQ(pub.GetListenerEntries()[0]->GetRecords().size(), 1u);
    pub.Publish(BusTestDerivedEvent(), 0);
    const std::vector<Call> expected{{"a", "base", 1}};
    EXPECT_EQ(log, expected);
}

TEST(EventBus, BaseAfterDerivedAddsSecondRecordAndRoutesByClass) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log);
    // Here the order matters: the narrow class comes first, so the wider one still adds something
    // and both records stay. A derived event matches both and goes to the one registered first;
    // base and sibling events match only the second.
    pub.AddListener(&a, BusTestDerivedEvent(), &Listener::OnDerived, 2);
    pub.AddListener(&a, BusTestBaseEvent(), &Listener::OnBase, 1);
    EXPECT_EQ(pub.GetListenerEntries()[0]->GetRecords().size(), 2u);
    BusTestDerivedEvent derived;
    derived.payload = 42;
    pub.Publish(derived, 0);
    pub.Publish(BusTestBaseEvent(), 0);
    pub.Publish(BusTestSiblingEvent(), 0);
    const std::vector<Call> expected{{"a", "derived", 2}, {"a", "base", 1}, {"a", "base", 1}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(a.lastPayload, 42);
}

TEST(EventBus, ListenerRegisteredForTwoClassesIsCalledOncePerPublication) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log);
    pub.AddListener(&a, BusTestDerivedEvent(), &Listener::OnDerived, 0);
    pub.AddListener(&a, HevKrEvent(), &Listener::OnAnyConst, 0);
    pub.Publish(BusTestDerivedEvent(), 0);
    // Both records match the event, yet the listener hears of it once.
    EXPECT_EQ(log.size(), 1u);
}

TEST(EventBus, PublicationCodeReplacesRegisteredCodesUnlessZero) {
    struct Case {
        int publishCode;
        int expectA;
        int expectB;
    };
    // Code 5 replaces both registered codes, 0 leaves each listener its own, and -3 shows that
    // negative codes replace as well.
    for (const Case& c : {Case{5, 5, 5}, Case{0, 11, 22}, Case{-3, -3, -3}}) {
        std::vector<Call> log;
        Publisher pub;
        Listener a("a", &log), b("b", &log);
        pub.AddListener(&a, BusTestBaseEvent(), &Listener::OnBase, 11);
        pub.AddListener(&b, BusTestBaseEvent(), &Listener::OnBase, 22);
        pub.Publish(BusTestBaseEvent(), c.publishCode);
        // The listener b comes first because it was registered last.
        const std::vector<Call> expected{{"b", "base", c.expectB}, {"a", "base", c.expectA}};
        EXPECT_EQ(log, expected) << "publish code " << c.publishCode;
    }
}

TEST(EventBus, LastRegisteredListenerIsCalledFirst) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log), b("b", &log), c("c", &log);
    // Registers an event class without a handler, so the events arrive in OnEvent.
    pub.AddListenerEvent(&a, BusTestBaseEvent());
    pub.AddListenerEvent(&b, BusTestBaseEvent());
    pub.AddListenerEvent(&c, BusTestBaseEvent());
    pub.Publish(BusTestBaseEvent(), 9);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].listener, "c");
    EXPECT_EQ(log[1].listener, "b");
    EXPECT_EQ(log[2].listener, "a");
    // Records without handler go to OnEvent, which gets no code.
    EXPECT_EQ(log[0].path, "BusTestBaseEvent");
    EXPECT_EQ(log[0].code, -1);
}

TEST(EventBus, EntryWithoutRecordsAcceptsAllAndGoesToOnEvent) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log);
    // Asking for the entry creates the link if there is none. Without records it is not limited to
    // any class and accepts all events.
    HevKrSubscriberEntry* entry = pub.GetSubscriberEntry(&a);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsAcceptAll());
    EXPECT_TRUE(entry->IsEmpty());
    EXPECT_EQ(pub.GetSubscriberEntry(&a), entry);
    ASSERT_EQ(a.GetSubscriptionEntries().size(), 1u);
    // Publisher and listener hold the same entry, not two copies of it.
    EXPECT_EQ(a.GetSubscriptionEntries()[0].get(), entry);
    pub.Publish(BusTestOtherEvent(), 0);
    pub.Publish(BusTestDerivedEvent(), 0);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].path, "BusTestOtherEvent");
    EXPECT_EQ(log[1].path, "BusTestDerivedEvent");
    // An arbitrary start value: a search that finds no handler has to leave the caller's code as
    // it was.
    int code = 77;
    EXPECT_TRUE(entry->FindHandler(BusTestOtherEvent(), code).IsNull());
    EXPECT_EQ(code, 77);
}

TEST(EventBus, VirtualMemberHandlerDispatchesToOverride) {
    std::vector<Call> log;
    Publisher pub;
    DerivedListener a("a", &log);
    // A pointer to a virtual member calls the version of the actual object, so naming the base
    // class here still reaches the override.
    pub.AddListener(&a, BusTestOtherEvent(), &Listener::OnVirtual, 4);
    pub.Publish(BusTestOtherEvent(), 0);
    const std::vector<Call> expected{{"a", "virtual-derived", 4}};
    EXPECT_EQ(log, expected);
}

TEST(EventBus, SubscribeDuringPublicationTakesEffectFromTheNextOne) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log), b("b", &log), late("late", &log);
    a.Subscribe(&pub, BusTestBaseEvent(), &Listener::OnBase, 0);
    b.Subscribe(&pub, BusTestBaseEvent(), &Listener::OnBase, 0);
    // The condition keeps the second publication from subscribing the late listener again.
    b.action = [&] {
        if (late.GetSubscriptionEntries().empty()) {
            late.Subscribe(&pub, BusTestBaseEvent(), &Listener::OnBase, 0);
        }
    };
    // The new entry exists as soon as b has acted, but this walk does not call it.
    pub.Publish(BusTestBaseEvent(), 0);
    std::vector<Call> expected{{"b", "base", 0}, {"a", "base", 0}};
    EXPECT_EQ(log, expected);
    log.clear();
    pub.Publish(BusTestBaseEvent(), 0);
    // In the next publication the late listener comes first, being the newest.
    expected = {{"late", "base", 0}, {"b", "base", 0}, {"a", "base", 0}};
    EXPECT_EQ(log, expected);
}

TEST(EventBus, HandlerAddingRecordsToItsOwnEntryIsSafe) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log);
    a.Subscribe(&pub, BusTestBaseEvent(), &Listener::OnBase, 1);
    a.action = [&] {
        // Grows the record vector of the entry being served.
        a.Subscribe(&pub, BusTestOtherEvent(), &Listener::OnAnyConst, 2);
        // The entry now has three records instead of one. The vector may have moved its elements,
        // so the publication must not go on using a reference into it after the handler returns.
        a.Subscribe(&pub, HevKrInvalidateEvent(), &Listener::OnAnyConst, 3);
    };
    pub.Publish(BusTestBaseEvent(), 0);
    // Without this, further calls would repeat the two subscriptions and blur what is tested next.
    a.action = nullptr;
    pub.Publish(BusTestOtherEvent(), 0);
    const std::vector<Call> expected{{"a", "base", 1}, {"a", "any", 2}};
    EXPECT_EQ(log, expected);
}

TEST(EventBus, UnsubscribeDuringPublication) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log), b("b", &log), c("c", &log);
    // Registered in the order a, b, c and therefore called c, b, a.
    for (Listener* l : {&a, &b, &c}) {
        l->Subscribe(&pub, BusTestBaseEvent(), &Listener::OnBase, 0);
    }
    // c (called first) removes a, which has not been called yet, and itself.
    c.action = [&] {
        a.Unsubscribe(&pub);
        c.Unsubscribe(&pub);
    };
    pub.Publish(BusTestBaseEvent(), 0);
    // The listener a was registered when the publication began but was removed before its turn, so
    // it is not called. The walk continues with b even though the entry of c is gone.
    const std::vector<Call> expected{{"c", "base", 0}, {"b", "base", 0}};
    EXPECT_EQ(log, expected);
    ASSERT_EQ(pub.GetListenerEntries().size(), 1u);
    EXPECT_EQ(pub.GetListenerEntries()[0]->GetListener(), &b);
    EXPECT_TRUE(a.GetSubscriptionEntries().empty());
    EXPECT_TRUE(c.GetSubscriptionEntries().empty());
}

TEST(EventBus, HandlerRemovingEveryListenerEndsThePublication) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log), b("b", &log), c("c", &log);
    for (Listener* l : {&a, &b, &c}) {
        pub.AddListener(l, BusTestBaseEvent(), &Listener::OnBase, 0);
    }
    // Called from the second of three listeners, so one has already been served and one is still
    // waiting.
    b.action = [&] { pub.RemoveAllListeners(); };
    pub.Publish(BusTestBaseEvent(), 0);
    // The invalidation it sends first matches none of the registrations; a,
    // whose turn would come after b, is not called.
    const std::vector<Call> expected{{"c", "base", 0}, {"b", "base", 0}};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(pub.GetListenerEntries().empty());
    // The listeners' side has to be cleaned as well, or they would keep links to a publisher that
    // has dropped them.
    for (Listener* l : {&a, &b, &c}) {
        EXPECT_TRUE(l->GetSubscriptionEntries().empty());
    }
}

TEST(EventBus, ReleasingAListenerDuringPublicationDestroysItSafely) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log), c("c", &log);
    auto* b = new Listener("b", &log);  // count 1, owned here
    pub.AddListener(&a, BusTestBaseEvent(), &Listener::OnBase, 0);
    pub.AddListener(b, BusTestBaseEvent(), &Listener::OnBase, 0);
    pub.AddListener(&c, BusTestBaseEvent(), &Listener::OnBase, 0);
    // c drops the only reference of b before b's turn; b is destroyed at once
    // and unlinks itself.
    c.action = [&] { b->Release(); };
    pub.Publish(BusTestBaseEvent(), 0);
    const std::vector<Call> expected{{"c", "base", 0}, {"a", "base", 0}};
    EXPECT_EQ(log, expected);
    // The entry of b has gone with it; a and c remain linked.
    EXPECT_EQ(pub.GetListenerEntries().size(), 2u);
}

TEST(EventBus, ListenerReleasingItselfInItsHandlerLivesUntilTheCallEnds) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log);
    auto* b = new Listener("b", &log);
    pub.AddListener(&a, BusTestBaseEvent(), &Listener::OnBase, 0);
    pub.AddListener(b, BusTestBaseEvent(), &Listener::OnBase, 0);
    b->action = [&] {
        EXPECT_EQ(b->GetRefCount(), 2);  // the bus holds one during the call
        // Gives up the test's own reference. The one held by the bus keeps the object alive until
        // the handler has returned, so the next line can still use it.
        b->Release();
        b->Record("still alive", 0);
    };
    pub.Publish(BusTestBaseEvent(), 0);
    const std::vector<Call> expected{{"b", "base", 0}, {"b", "still alive", 0}, {"a", "base", 0}};
    EXPECT_EQ(log, expected);
    // Once the call is over the last reference goes, and b has taken its entry out of the
    // publisher.
    EXPECT_EQ(pub.GetListenerEntries().size(), 1u);
}

TEST(EventBus, PublisherReleasedByAHandlerIsDestroyedAfterPublishReturns) {
    std::vector<Call> log;
    g_targetsDestroyed = 0;
    // Starts with one reference, which the handler below releases during the publication.
    auto* pub = new Target();
    Listener a("a", &log), b("b", &log);
    pub->AddListener(&a, BusTestBaseEvent(), &Listener::OnBase, 0);
    pub->AddListener(&b, BusTestBaseEvent(), &Listener::OnBase, 0);
    b.action = [&] {
        // The publication holds a reference of its own, so the publisher outlives this call and
        // its listener list can still be walked.
        pub->Release();
        EXPECT_EQ(g_targetsDestroyed, 0);
    };
    pub->Publish(BusTestBaseEvent(), 0);
    // Destroyed exactly once, and already by the time Publish returns, so the pointer must not be
    // used from here on.
    EXPECT_EQ(g_targetsDestroyed, 1);
    // The listener a was still called after the publisher had been released.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(a.GetSubscriptionEntries().empty());
    EXPECT_TRUE(b.GetSubscriptionEntries().empty());
}

namespace {

// A listener whose own destructor still causes a publication to it.
class DyingListener : public Listener {
public:
    // The publisher is kept as a plain pointer, so it has to outlive this object.
    DyingListener(Publisher* publisher, std::vector<Call>* log) : Listener("dying", log), m_publisher(publisher) {}
    ~DyingListener() override {
        // Still linked here (the bus unlinks in the base destructor); the
        // count is 0, so the bus must skip it.
        m_publisher->Publish(BusTestBaseEvent(), 0);
    }

private:
    Publisher* m_publisher;
};

}  // namespace

TEST(EventBus, ListenerWhoseCountIsZeroIsNotCalled) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log);
    pub.AddListener(&a, BusTestBaseEvent(), &Listener::OnBase, 0);
    auto* dying = new DyingListener(&pub, &log);
    pub.AddListener(dying, BusTestBaseEvent(), &Listener::OnBase, 0);
    // The count falls to 0 and the destructor publishes. Only a is logged; calling the dying
    // listener would mean taking a new reference to an object already being destroyed.
    dying->Release();
    const std::vector<Call> expected{{"a", "base", 0}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(pub.GetListenerEntries().size(), 1u);
}

TEST(EventBus, DestroyingAPublisherInvalidatesWeakPointersWithEmptySender) {
    std::vector<Call> log;
    Listener watcher("watcher", &log);
    HevKrSubscriberPtr<Target> weak;
    // A weak pointer to a const object links in the same way, so reading alone does not prevent
    // the publisher from tracking it.
    HevKrSubscriberPtr<const Target> readOnly;
    {
        Target target;  // automatic storage: count 1 while it is destroyed
        weak = &target;
        readOnly = &target;
        target.AddListenerEvent(&watcher, HevKrInvalidateEvent());
        EXPECT_EQ(weak.Get(), &target);
        EXPECT_EQ(readOnly->value, 7);
        // Set to something other than null, so that the null found later proves that OnEvent
        // really wrote it.
        watcher.lastSender = &target;
    }
    EXPECT_TRUE(weak.IsNull());
    EXPECT_TRUE(readOnly.IsNull());
    EXPECT_FALSE(static_cast<bool>(weak));
    // Exactly one invalidation arrives. It came through OnEvent, because the watcher registered no
    // handler.
    const std::vector<Call> expected{{"watcher", "HevKrInvalidateEvent", -1}};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(watcher.senderWasEmpty);
    EXPECT_EQ(watcher.lastSender, nullptr);
    // The watcher outlives its publisher, so the dying publisher has to remove the link from the
    // watcher's side.
    EXPECT_TRUE(watcher.GetSubscriptionEntries().empty());
    EXPECT_TRUE(weak.GetSubscriptionEntries().empty());
}

TEST(EventBus, HeapPublisherDestroyedByReleaseSendsEmptySender) {
    std::vector<Call> log;
    Listener watcher("watcher", &log);
    auto* target = new Target();
    HevKrSubscriberPtr<Target> weak(target);
    target->AddListenerEvent(&watcher, HevKrInvalidateEvent());
    // The watcher was registered after the weak pointer and is therefore called before it, so the
    // weak pointer still holds the address at this moment.
    watcher.action = [&] { EXPECT_EQ(weak.Get(), target) << "registered before the watcher, called after it"; };
    // Drops the only reference, so the destructor runs and sends the invalidation inside this
    // call.
    target->Release();
    EXPECT_TRUE(watcher.senderWasEmpty);
    EXPECT_TRUE(weak.IsNull());
}

TEST(EventBus, RemoveAllListenersInvalidatesWeakPointersAndUnlinks) {
    std::vector<Call> log;
    Target target;
    Listener watcher("watcher", &log);
    HevKrSubscriberPtr<Target> weak(&target);
    // A copied weak pointer registers itself with the target, so each pointer is set to null on
    // its own.
    HevKrSubscriberPtr<Target> copy(weak);
    target.AddListenerEvent(&watcher, HevKrInvalidateEvent());
    // Two weak pointers and the watcher, one entry each.
    EXPECT_EQ(target.GetListenerEntries().size(), 3u);
    target.RemoveAllListeners();
    EXPECT_TRUE(weak.IsNull());
    EXPECT_TRUE(copy.IsNull());
    EXPECT_EQ(watcher.lastSender, &target);  // the object is alive: a real sender
    EXPECT_TRUE(target.GetListenerEntries().empty());
    EXPECT_TRUE(watcher.GetSubscriptionEntries().empty());
    EXPECT_TRUE(weak.GetSubscriptionEntries().empty());
    // Later events reach nobody.
    log.clear();
    // The target is alive and can still publish, but its list of listeners is empty.
    target.Publish(HevKrInvalidateEvent(), 0);
    EXPECT_TRUE(log.empty());
}

TEST(EventBus, WeakPointerFollowsAssignmentAndUnlinksWhenDestroyed) {
    Target first, second;
    {
        HevKrSubscriberPtr<Target> weak(&first);
        EXPECT_EQ(first.GetListenerEntries().size(), 1u);
        // Assigning moves the link: the pointer leaves the list of the first target and joins that
        // of the second. A link left behind would let the end of the first target clear a pointer
        // to the second.
        weak = &second;
        EXPECT_TRUE(first.GetListenerEntries().empty());
        EXPECT_EQ(second.GetListenerEntries().size(), 1u);
        HevKrSubscriberPtr<Target> other;
        // Assigning from another weak pointer adds a link and leaves the source linked.
        other = weak;
        EXPECT_EQ(other.Get(), &second);
        EXPECT_EQ(second.GetListenerEntries().size(), 2u);
        // Setting the pointer to null removes its link at once, not only in its destructor.
        weak = nullptr;
        EXPECT_EQ(second.GetListenerEntries().size(), 1u);
        EXPECT_TRUE(HevKrIsA<HevKrSubscriberPtrBase>(&other));
        // Weak pointers report the descriptor of their common base class, whatever type they point
        // to.
        EXPECT_EQ(other.GetTypeDescriptor(), &HevKrSubscriberPtrBase::StaticTypeDescriptor());
    }
    EXPECT_TRUE(first.GetListenerEntries().empty());
    // The remaining pointer went out of scope and unlinked itself, so the target keeps no entry
    // for a listener that is gone.
    EXPECT_TRUE(second.GetListenerEntries().empty());
}

TEST(EventBus, WeakPointerIgnoresOtherEvents) {
    Target target;
    HevKrSubscriberPtr<Target> weak(&target);
    // The pointer hears only invalidation, so an ordinary event must not clear it.
    target.Publish(BusTestBaseEvent(), 0);
    EXPECT_EQ(weak.Get(), &target);
    // A registration for another class on its link still sends only
    // invalidation to the pointer.
    target.AddListenerEvent(&weak, BusTestBaseEvent());
    target.Publish(BusTestBaseEvent(), 0);
    EXPECT_EQ(weak.Get(), &target);
}

TEST(EventBus, DestroyingAListenerLeavesNoEntryInAnyPublisher) {
    Publisher p1, p2;
    {
        Listener a("a", nullptr);
        a.Subscribe(&p1, BusTestBaseEvent(), &Listener::OnBase, 0);
        a.Subscribe(&p2, BusTestOtherEvent(), &Listener::OnAnyConst, 0);
        // Adds a record to the existing entry instead of a second entry. So p2 still has one
        // listener, and the listener has two subscriptions, one per publisher.
        p2.AddListenerEvent(&a, HevKrInvalidateEvent());
        EXPECT_EQ(p1.GetListenerEntries().size(), 1u);
        EXPECT_EQ(p2.GetListenerEntries().size(), 1u);
        EXPECT_EQ(a.GetSubscriptionEntries().size(), 2u);
    }
    EXPECT_TRUE(p1.GetListenerEntries().empty());
    EXPECT_TRUE(p2.GetListenerEntries().empty());
}

TEST(EventBus, CopyOfASubscriberHasNoLinks) {
    Publisher pub;
    Listener a("a", nullptr);
    Listener b("b", nullptr);
    pub.AddListenerEvent(&a, BusTestBaseEvent());
    a.AddListenerEvent(&b, BusTestBaseEvent());
    // The source both listens and is listened to. Links belong to the single object, so a copy
    // starts with none and with a count of 1.
    Listener copy(a);
    EXPECT_TRUE(copy.GetListenerEntries().empty());
    EXPECT_TRUE(copy.GetSubscriptionEntries().empty());
    EXPECT_EQ(copy.GetRefCount(), 1);
    // Assignment leaves the links alone as well; the checks below show that the source loses
    // nothing either.
    copy = a;
    EXPECT_TRUE(copy.GetListenerEntries().empty());
    EXPECT_TRUE(copy.GetSubscriptionEntries().empty());
    EXPECT_EQ(pub.GetListenerEntries().size(), 1u);
    EXPECT_EQ(a.GetListenerEntries().size(), 1u);
}

TEST(EventBus, RemoveListenerEventForUnregisteredClassKeepsTheEntry) {
    Publisher pub;
    Listener a("a", nullptr);
    pub.AddListener(&a, BusTestDerivedEvent(), &Listener::OnDerived, 0);
    // A record is removed when the given class is its own class or derived from it. The other
    // class is neither, so the record stays.
    pub.RemoveListenerEvent(&a, BusTestOtherEvent());
    ASSERT_EQ(pub.GetListenerEntries().size(), 1u);
    EXPECT_EQ(pub.GetListenerEntries()[0]->GetRecords().size(), 1u);
    // The base class is not of the registered derived class either.
    pub.RemoveListenerEvent(&a, BusTestBaseEvent());
    // Removing by the base class leaves a record for the derived class alone: the match works only
    // in the other direction.
    EXPECT_EQ(pub.GetListenerEntries()[0]->GetRecords().size(), 1u);
    EXPECT_EQ(a.GetSubscriptionEntries().size(), 1u);
}

TEST(EventBus, RemoveListenerEventOnAcceptAllEntryRemovesIt) {
    Publisher pub;
    Listener a("a", nullptr);
    // Creates an entry without records, which accepts every event.
    pub.GetSubscriberEntry(&a);
    // Such an entry matches any class and has no record to take out, so the whole entry goes, on
    // both sides.
    pub.RemoveListenerEvent(&a, BusTestOtherEvent());
    EXPECT_TRUE(pub.GetListenerEntries().empty());
    EXPECT_TRUE(a.GetSubscriptionEntries().empty());
}

TEST(EventBus, RemoveListenerEventRemovesMatchingRecordsOnly) {
    Publisher pub;
    Listener a("a", nullptr);
    // One record matches: it goes, the entry stays with the other.
    pub.AddListener(&a, BusTestOtherEvent(), &Listener::OnAnyConst, 0);
    pub.AddListener(&a, BusTestBaseEvent(), &Listener::OnBase, 0);
    a.UnsubscribeEvent(&pub, BusTestOtherEvent());
    ASSERT_EQ(pub.GetListenerEntries().size(), 1u);
    ASSERT_EQ(pub.GetListenerEntries()[0]->GetRecords().size(), 1u);
    // Checks which record was left: the one for the base class.
    EXPECT_TRUE(pub.GetListenerEntries()[0]->GetRecords()[0].descriptor.Matches(BusTestBaseEvent::StaticTypeDescriptor()));
    EXPECT_EQ(a.GetSubscriptionEntries().size(), 1u);
    // The last record goes: the entry goes from both sides, and the listener
    // no longer hears anything.
    a.UnsubscribeEvent(&pub, BusTestDerivedEvent());
    // Removing by the derived class took the base record, because that record would have served
    // derived events. An entry left without records would accept everything, so it must not stay.
    EXPECT_TRUE(pub.GetListenerEntries().empty());
    EXPECT_TRUE(a.GetSubscriptionEntries().empty());
}

TEST(EventBus, RemoveListenerEventWithTwoMatchingRecordsRemovesBoth) {
    Publisher pub;
    Listener a("a", nullptr);
    pub.AddListener(&a, BusTestDerivedEvent(), &Listener::OnDerived, 0);
    pub.AddListener(&a, BusTestBaseEvent(), &Listener::OnBase, 0);
    pub.AddListener(&a, BusTestOtherEvent(), &Listener::OnAnyConst, 0);
    // Both the derived and the base record would serve this class, so both go and only the
    // unrelated one is left.
    pub.RemoveListenerEvent(&a, BusTestDerivedEvent());
    ASSERT_EQ(pub.GetListenerEntries().size(), 1u);
    ASSERT_EQ(pub.GetListenerEntries()[0]->GetRecords().size(), 1u);
    EXPECT_TRUE(pub.GetListenerEntries()[0]->GetRecords()[0].descriptor.Matches(BusTestOtherEvent::StaticTypeDescriptor()));
}

TEST(EventBus, UnsubscribeAllDropsEveryPublisherLink) {
    std::vector<Call> log;
    Publisher p1, p2;
    Listener a("a", &log), b("b", &log);
    a.Subscribe(&p1, HevKrEvent(), &Listener::OnAnyConst, 0);
    a.Subscribe(&p2, HevKrEvent(), &Listener::OnAnyConst, 0);
    b.Subscribe(&p1, HevKrEvent(), &Listener::OnAnyConst, 0);
    // Ends the listener's links with both publishers; the link between b and p1 is not touched.
    a.UnsubscribeAll();
    EXPECT_TRUE(a.GetSubscriptionEntries().empty());
    EXPECT_TRUE(p2.GetListenerEntries().empty());
    ASSERT_EQ(p1.GetListenerEntries().size(), 1u);
    EXPECT_EQ(p1.GetListenerEntries()[0]->GetListener(), &b);
    p1.Publish(BusTestOtherEvent(), 0);
    const std::vector<Call> expected{{"b", "any", 0}};
    EXPECT_EQ(log, expected);
}

TEST(EventBus, NullPartnersAreIgnored) {
    Publisher pub;
    EXPECT_EQ(pub.GetSubscriberEntry(nullptr), nullptr);
    pub.AddListenerEvent(nullptr, BusTestBaseEvent());
    pub.RemoveListener(nullptr);
    pub.RemoveListenerEvent(nullptr, BusTestBaseEvent());
    // Here even the handler is null; without a publisher nothing is registered.
    pub.Subscribe(nullptr, BusTestBaseEvent(), nullptr, 0);
    pub.Unsubscribe(nullptr);
    pub.UnsubscribeEvent(nullptr, BusTestBaseEvent());
    EXPECT_TRUE(pub.GetListenerEntries().empty());
    // Neither side of the subscriber has gained an entry from these calls.
    EXPECT_TRUE(pub.GetSubscriptionEntries().empty());
}

TEST(EventBus, SubscriberListeningToItself) {
    std::vector<Call> log;
    auto* self = new Listener("self", &log);
    // One object takes both roles, so the same entry stands in its listener list and in its
    // subscription list.
    self->Subscribe(self, BusTestBaseEvent(), &Listener::OnBase, 1);
    self->Publish(BusTestBaseEvent(), 0);
    const std::vector<Call> expected{{"self", "base", 1}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(self->lastSender, self);
    self->Release();  // unlinks from both sides without touching freed memory
}

TEST(EventBus, NestedPublicationFromAHandler) {
    std::vector<Call> log;
    Publisher outer, inner;
    Listener relay("relay", &log), sink("sink", &log);
    relay.Subscribe(&outer, BusTestBaseEvent(), &Listener::OnBase, 0);
    sink.Subscribe(&inner, BusTestOtherEvent(), &Listener::OnAnyConst, 0);
    sink.Subscribe(&outer, BusTestBaseEvent(), &Listener::OnBase, 0);
    // The relay publishes on another publisher from inside its own call, with a code that marks
    // the nested event in the log.
    relay.action = [&] { inner.Publish(BusTestOtherEvent(), 8); };
    outer.Publish(BusTestBaseEvent(), 0);
    // The sink subscribed to the outer publisher last, so it is called first. The relay follows,
    // and its nested publication reaches the sink a second time before the outer one ends.
    const std::vector<Call> expected{{"sink", "base", 0}, {"relay", "base", 0}, {"sink", "any", 8}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(sink.lastSender, &inner);
}

TEST(EventBus, RemovalsDuringPublicationNeitherSkipNorRepeatListeners) {
    // Four listeners registered a, b, c, d (called d, c, b, a). The listener
    // named in "actor" removes the listed ones when it is called.
    struct Case {
        // One letter from a to d; it is turned into an index below.
        const char* actor;
        std::vector<int> removed;  // indices into a, b, c, d
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"d", {3}, {"d", "c", "b", "a"}},        // the first called removes itself
        {"d", {2, 3}, {"d", "b", "a"}},          // ... and the next one
        {"c", {0}, {"d", "c", "b"}},             // one not yet called, further down
        {"c", {3}, {"d", "c", "b", "a"}},        // one already called
        {"b", {1, 2, 3}, {"d", "c", "b", "a"}},  // itself and every one already called
        {"b", {0, 1, 2, 3}, {"d", "c", "b"}},    // everybody: the publication ends
    };
    for (const Case& c : cases) {
        std::vector<Call> log;
        Publisher pub;
        std::vector<std::unique_ptr<Listener>> listeners;
        for (const char* name : {"a", "b", "c", "d"}) {
            // The test owns the listeners until the end of the case, so the removals cut only the
            // links and never destroy an object.
            listeners.push_back(std::make_unique<Listener>(name, &log));
            pub.AddListener(listeners.back().get(), BusTestBaseEvent(), &Listener::OnBase, 0);
        }
        // The letter 'a' gives index 0 and 'd' gives index 3.
        Listener* actor = listeners[static_cast<std::size_t>(c.actor[0] - 'a')].get();
        actor->action = [&] {
            // The actor removes listeners once only. Clearing the member here is possible because
            // Run calls a copy.
            actor->action = nullptr;
            for (int index : c.removed) {
                pub.RemoveListener(listeners[static_cast<std::size_t>(index)].get());
            }
        };
        pub.Publish(BusTestBaseEvent(), 0);
        std::vector<std::string> called;
        for (const Call& call : log) {
            called.push_back(call.listener);
        }
        // A listener skipped or called twice after a removal would show up as a wrong name or a
        // wrong length.
        EXPECT_EQ(called, c.expected) << "actor " << c.actor;
    }
}

TEST(EventBus, NestedPublicationOnTheSamePublisher) {
    std::vector<Call> log;
    Publisher pub;
    Listener a("a", &log), b("b", &log), c("c", &log);
    pub.AddListener(&a, BusTestBaseEvent(), &Listener::OnBase, 0);
    pub.AddListener(&b, BusTestBaseEvent(), &Listener::OnBase, 0);
    pub.AddListener(&c, BusTestOtherEvent(), &Listener::OnAnyConst, 0);
    b.action = [&] {
        b.action = nullptr;
        // Starts a second walk over the same list of listeners while the first one stands at b.
        // The first has to keep its own place.
        pub.Publish(BusTestOtherEvent(), 1);
    };
    pub.Publish(BusTestBaseEvent(), 0);
    // The newest listener, c, is passed over by the outer event, because its only record is for
    // the other class. It is reached by the nested one with code 1, and the outer walk then goes
    // on with a.
    const std::vector<Call> expected{{"b", "base", 0}, {"c", "any", 1}, {"a", "base", 0}};
    EXPECT_EQ(log, expected);
}

TEST(EventBus, LongListenerListsKeepOrderThroughRemovalsDuringPublication) {
    // Hundreds of listeners, so the publisher keeps positions and removals
    // leave slots that are squeezed out mid-publication. Each listener, when
    // called, removes a pseudo-random handful of others (before or after it
    // in the walk, itself included). The expected calls come from a plain
    // simulation: newest first, each listener once, unless removed before
    // the walk reached it.
    const int count = 300;
    // A fixed start value makes every run draw the same numbers, so a failure can be repeated.
    std::uint32_t seed = 12345;
    // Draws a number from 0 to below - 1, so the limit must be greater than 0. Unsigned arithmetic
    // wraps by definition, and the shift drops the lowest bits, which vary least in a generator of
    // this kind.
    auto next = [&seed](int below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    for (int round = 0; round < 4; ++round) {
        // For each listener, the indices it removes when it is called.
        std::vector<std::vector<int>> removes(count);
        for (auto& r : removes) {
            // Up to 5 removals per listener in the first three rounds and up to 39 in the last,
            // where most listeners disappear before their turn. An index may be drawn twice, so a
            // listener already removed is removed again.
            const int n = next(round == 3 ? 40 : 6);
            for (int k = 0; k < n; ++k) {
                r.push_back(next(count));
            }
        }
        std::vector<std::string> expected;
        std::vector<bool> gone(count, false);
        // Plays the publication through without the bus, from the newest listener down. One that
        // is gone before its turn neither appears nor removes anybody.
        for (int i = count - 1; i >= 0; --i) {
            if (gone[static_cast<std::size_t>(i)]) {
                continue;
            }
            expected.push_back(std::to_string(i));
            for (int r : removes[static_cast<std::size_t>(i)]) {
                // Marking a listener that was already called does not change the expected calls,
                // but it does change which links are left at the end.
                gone[static_cast<std::size_t>(r)] = true;
            }
        }

        std::vector<Call> log;
        Publisher pub;
        std::vector<std::unique_ptr<Listener>> listeners;
        for (int i = 0; i < count; ++i) {
            listeners.push_back(std::make_unique<Listener>(std::to_string(i), &log));
            pub.AddListener(listeners.back().get(), BusTestBaseEvent(), &Listener::OnBase, 0);
        }
        for (int i = 0; i < count; ++i) {
            // The index is captured by value because the loop variable changes and ends with the
            // loop. What is captured by reference lives until the end of the round, longer than
            // the publication.
            listeners[static_cast<std::size_t>(i)]->action = [&, i] {
                for (int r : removes[static_cast<std::size_t>(i)]) {
                    pub.RemoveListener(listeners[static_cast<std::size_t>(r)].get());
                }
            };
        }
        pub.Publish(BusTestBaseEvent(), 0);
        std::vector<std::string> called;
        for (const Call& call : log) {
            called.push_back(call.listener);
        }
        EXPECT_EQ(called, expected) << "round " << round;

        // What is left is linked on both sides, in creation order.
        const auto& entries = pub.GetListenerEntries();
        // The simulation has finished, so every listener not marked as gone should still be
        // linked.
        std::vector<std::string> left;
        for (int i = 0; i < count; ++i) {
            const Listener* l = listeners[static_cast<std::size_t>(i)].get();
            if (!gone[static_cast<std::size_t>(i)]) {
                left.push_back(std::to_string(i));
                ASSERT_EQ(l->GetSubscriptionEntries().size(), 1u);
                EXPECT_EQ(l->GetSubscriptionEntries()[0]->GetPublisher(), &pub);
            } else {
                EXPECT_TRUE(l->GetSubscriptionEntries().empty());
            }
        }
        // The test stops here if the sizes differ, since the loop below uses the same index for
        // both lists.
        ASSERT_EQ(entries.size(), left.size());
        for (std::size_t k = 0; k < entries.size(); ++k) {
            EXPECT_EQ(entries[k]->GetListener(), listeners[static_cast<std::size_t>(std::stoi(left[k]))].get());
            if (k > 0) {
                // Sequence numbers grow strictly with registration, also after removed entries
                // have been squeezed out.
                EXPECT_LT(entries[k - 1]->GetSequence(), entries[k]->GetSequence());
            }
        }
    }
}

TEST(EventBus, ManyPublishersOfOneListenerAndManyListenersOfOnePublisher) {
    // Both sides long: every listener listens to every publisher. Links are
    // found again (no second link for a second registration), and destroying
    // publishers and listeners in any order leaves no link behind.
    const int count = 40;
    std::vector<std::unique_ptr<Publisher>> publishers;
    std::vector<std::unique_ptr<Listener>> listeners;
    // With 40 on each side there are 1600 links, each with two records once the loops below are
    // done.
    for (int i = 0; i < count; ++i) {
        publishers.push_back(std::make_unique<Publisher>());
        listeners.push_back(std::make_unique<Listener>(std::to_string(i), nullptr));
    }
    for (auto& p : publishers) {
        for (auto& l : listeners) {
            p->AddListener(l.get(), BusTestBaseEvent(), &Listener::OnBase, 0);
            HevKrSubscriberEntry* first = p->GetSubscriberEntry(l.get());
            p->AddListener(l.get(), BusTestOtherEvent(), &Listener::OnAnyConst, 0);
            // The second registration has to find the existing link and add its record there. A
            // new entry would make the listener hear events twice.
            EXPECT_EQ(p->GetSubscriberEntry(l.get()), first);
        }
    }
    for (auto& l : listeners) {
        EXPECT_EQ(l->GetSubscriptionEntries().size(), static_cast<std::size_t>(count));
    }
    // Every other publisher goes, then every third listener.
    for (int i = 0; i < count; i += 2) {
        publishers[static_cast<std::size_t>(i)].reset();
    }
    // Indices 0, 3, ... 39 are 14 listeners, so 26 stay. They go after some of their publishers,
    // which must have left no links for them to follow.
    for (int i = 0; i < count; i += 3) {
        listeners[static_cast<std::size_t>(i)].reset();
    }
    std::size_t listenersLeft = 0;
    for (auto& l : listeners) {
        if (l) {
            ++listenersLeft;
            // Half of the 40 publishers are gone, so each remaining listener still has 20
            // subscriptions.
            EXPECT_EQ(l->GetSubscriptionEntries().size(), static_cast<std::size_t>(count / 2));
        }
    }
    for (auto& p : publishers) {
        if (p) {
            EXPECT_EQ(p->GetListenerEntries().size(), listenersLeft);
            for (const auto& entry : p->GetListenerEntries()) {
                // Both records survived the removal of the neighbouring entries.
                EXPECT_EQ(entry->GetRecords().size(), 2u);
            }
        }
    }
    // The last publishers go while listeners are still linked, so each has to clear the listeners'
    // side too.
    publishers.clear();
    for (auto& l : listeners) {
        if (l) {
            EXPECT_TRUE(l->GetSubscriptionEntries().empty());
        }
    }
}

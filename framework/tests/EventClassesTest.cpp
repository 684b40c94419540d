/*
 * Checks which listeners an event class reaches and what an event carries, by publishing real
 * events and comparing what arrives. For the matching tests, Deliver registers a Recorder for the
 * class of one prototype, runs a list of publications built by Send, and hands back the names
 * received, so the expected lists fix both the matching classes and their order. Other tests build
 * events directly and look at initial values, argument order and reference counts, with g_tracked
 * counting live objects. The last test returns to publishing, this time through a typed member
 * function that reads the payload.
 */
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts what reaches it; the name of each event class that arrives.
class Recorder : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(EventClassesTestRecorder, HevKrEventSubscriber)
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        // The descriptor belongs to the event that was published, so a listener registered for a
        // base class still records the derived name. Pointer and length together build the string.
        received.emplace_back(event.GetTypeDescriptor()->name, event.GetTypeDescriptor()->length);
    }
    std::vector<std::string> received;
};

// Adds nothing of its own: registering listeners and publishing both come from the base class.
class EventClassesPublisher : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(EventClassesTestPublisher, HevKrEventSubscriber)
};

// Publishes one event of each class given, returns which of them a listener
// registered for the prototype's class received.
std::vector<std::string> Deliver(const HevKrEvent& prototype,
                                 const std::vector<std::function<void(HevKrEventSubscriber&)>>& publications) {
    // Declared before the recorder, so it is destroyed after it and outlives its listener.
    EventClassesPublisher pub;
    Recorder rec;
    pub.AddListenerEvent(&rec, prototype);
    for (const auto& publish : publications) {
        publish(pub);
    }
    return rec.received;
}

// Wraps the publication of one class in a callable, so that a test can list classes as values. E
// must be default constructible. A fresh event is made on each call and lives only until Publish
// returns.
template <class E>
std::function<void(HevKrEventSubscriber&)> Send() {
    return [](HevKrEventSubscriber& pub) { pub.Publish(E(), 0); };
}

// Number of Tracked objects alive: the constructor adds one, the destructor takes one away. Back
// at zero, whatever was created has been deleted.
int g_tracked = 0;

class Tracked : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(EventClassesTestTracked, HevKrBaseUnknown)
    Tracked() { ++g_tracked; }
    ~Tracked() override { --g_tracked; }
};

// Out of line, so that the compiler does not see through the release calls
// of the test and warn about a deletion that cannot happen there.
[[gnu::noinline]] HevKrBaseUnknown* NewTracked() {
    // The new object starts with one reference, which the caller has to take over, as the tests do
    // with Adopt.
    return new Tracked();
}

}  // namespace

TEST(EventClasses, ValueEventBaseReceivesEveryValueEvent) {
    namespace V = HevKrEventParUIValue;
    // The last two publications are outsiders. Eight events go out and six must arrive;
    // HevKrEventsGeneral::VisibleChanged stays out although a value event has the same short name.
    const auto got = Deliver(V::UIValueEventBase(),
                             {Send<V::ValueChanged>(), Send<V::VisibleChanged>(), Send<V::EnabledChanged>(),
                              Send<V::MagnitudeChanged>(), Send<V::MinMaxChanged>(), Send<V::StepSizeChanged>(),
                              Send<HevKrEventsGeneral::VisibleChanged>(), Send<HevKrParUIChangeVisible>()});
    const std::vector<std::string> expected{
        "HevKrEventParUIValue::ValueChanged",     "HevKrEventParUIValue::VisibleChanged",
        "HevKrEventParUIValue::EnabledChanged",   "HevKrEventParUIValue::MagnitudeChanged",
        "HevKrEventParUIValue::MinMaxChanged",    "HevKrEventParUIValue::StepSizeChanged"};
    // Comparing whole vectors also catches an event delivered twice or out of order, which a check
    // for presence would miss.
    EXPECT_EQ(got, expected);
}

TEST(EventClasses, LikeNamedClassesInDifferentGroupsAreDistinct) {
    // The like-named event of the other group is published first. Matching on the short name would
    // give two entries instead of one.
    const auto got = Deliver(HevKrEventsGeneral::VisibleChanged(),
                             {Send<HevKrEventParUIValue::VisibleChanged>(), Send<HevKrEventsGeneral::VisibleChanged>()});
    const std::vector<std::string> expected{"HevKrEventsGeneral::VisibleChanged"};
    EXPECT_EQ(got, expected);
}

TEST(EventClasses, ActionEventReceivesApplyOkPreviewButNotCancel) {
    // HevKrUIDlgCloseEvent is left out along with the cancel event, so three of the five arrive.
    const auto got = Deliver(HevKrUIActionEvent(), {Send<HevKrUIApplyEvent>(), Send<HevKrUIOKEvent>(),
                                                    Send<HevKrUIPreviewEvent>(), Send<HevKrUICancelEvent>(),
                                                    Send<HevKrUIDlgCloseEvent>()});
    const std::vector<std::string> expected{"HevKrUIApplyEvent", "HevKrUIOKEvent", "HevKrUIPreviewEvent"};
    EXPECT_EQ(got, expected);
}

TEST(EventClasses, ImplicitOkIsAnImplicitApplyButNotTheReverse) {
    // Registered for the apply class, the listener gets both events; registered for the OK class
    // below, it gets just one. Together the two halves fix the direction of the inheritance.
    EXPECT_EQ(Deliver(HevKrParUIImplicitApply(), {Send<HevKrParUIImplicitApply>(), Send<HevKrParUIImplicitOK>()}).size(),
              2u);
    const auto got = Deliver(HevKrParUIImplicitOK(), {Send<HevKrParUIImplicitApply>(), Send<HevKrParUIImplicitOK>()});
    const std::vector<std::string> expected{"HevKrParUIImplicitOK"};
    EXPECT_EQ(got, expected);
}

TEST(EventClasses, ModelEventReceivesInterruptAndRecoveryOnly) {
    const auto got = Deliver(HevKrModelEvent(), {Send<HevKrInterruptInfoEvent>(), Send<HevKrRecoveryInfoEvent>(),
                                                 Send<HevKrCreateFeatCmdEvent>(), Send<HevKrStepEvent>(),
                                                 Send<HevKrPartClose>()});
    const std::vector<std::string> expected{"HevKrInterruptInfoEvent", "HevKrRecoveryInfoEvent"};
    EXPECT_EQ(got, expected);
}

TEST(EventClasses, SelectionEventsShareTheirBase) {
    namespace S = HevKrEventParUISelInfo;
    // HevKrParUIDelete is the outsider here and must not show up in the result.
    const auto got = Deliver(S::UISelInfoEventBase(), {Send<S::BRepAdded>(), Send<S::BRepRemoved>(),
                                                       Send<S::BRepSetted>(), Send<S::Cleared>(),
                                                       Send<HevKrParUIDelete>()});
    const std::vector<std::string> expected{"HevKrEventParUISelInfo::BRepAdded", "HevKrEventParUISelInfo::BRepRemoved",
                                            "HevKrEventParUISelInfo::BRepSetted", "HevKrEventParUISelInfo::Cleared"};
    EXPECT_EQ(got, expected);
}

TEST(EventClasses, ModellingAndViewEventsDeriveFromEventDirectly) {
    // A few from each group: none is taken for another.
    const std::vector<std::unique_ptr<HevKrEvent>> events = [] {
        // Holds the events through base pointers, so each is destroyed by way of HevKrEvent.
        std::vector<std::unique_ptr<HevKrEvent>> v;
        v.emplace_back(new HevKrMeshChangeEvent());
        v.emplace_back(new HevKrMeshOrderChangeEvent());
        v.emplace_back(new HevKrPolyMatchEvent());
        v.emplace_back(new HevKrMeshMatchEvent());
        v.emplace_back(new HevKrUI3DPlaneCreateEvent());
        v.emplace_back(new HevKrUIViewChangeEvent());
        v.emplace_back(new HevKrIdleEvent());
        v.emplace_back(new HevKrUserMessageEvent());
        return v;
    }();
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_TRUE(HevKrIsA<HevKrEvent>(events[i].get()));
        for (std::size_t j = 0; j < events.size(); ++j) {
            // Compares every ordered pair, 8 by 8, and only the diagonal may match. If one listed
            // class derived from another, one pair off the diagonal would be true and the message
            // would name both classes.
            EXPECT_EQ(events[i]->IsA(*events[j]->GetTypeDescriptor()), i == j)
                << events[i]->GetTypeDescriptor()->name << " vs " << events[j]->GetTypeDescriptor()->name;
        }
    }
}

TEST(EventClasses, InitialPayloadValues) {
    HevKrUIActionEvent action;
    EXPECT_EQ(action.actionCode, 0);
    EXPECT_EQ(action.taskState, 0);
    // Starts at 2, unlike the two codes above that start at 0. The OK event below must show the
    // same value.
    EXPECT_EQ(action.actionKind, 2);
    EXPECT_TRUE(action.buildFlag);
    EXPECT_FALSE(action.implicitAction);
    EXPECT_EQ(action.actionName.GetLength(), 0);
    HevKrUIOKEvent ok;
    EXPECT_EQ(ok.actionKind, 2);
    EXPECT_FALSE(ok.okFlag);
    HevKrParModifyEvent modify;
    EXPECT_FALSE(modify.flag);
    EXPECT_EQ(modify.index, -1);
    EXPECT_EQ(HevKrUIContextItemEvent().itemId, -1);
    EXPECT_EQ(HevKrUIContextCmdCreateEvent().itemId, -1);
    EXPECT_EQ(HevKrUIContextCmdCreateEvent().commandName.GetLength(), 0);
    HevKrMeshOrderChangeEvent order;
    EXPECT_EQ(order.segment, -1);
    EXPECT_EQ(order.order, -1);
    EXPECT_EQ(HevKrMeshExtrapolateEvent().side, -1);
    EXPECT_EQ(HevKrMeshRequestMatchEvent().side, -1);
    HevKrCreateFeatCmdEvent create;
    EXPECT_EQ(create.text.GetLength(), 0);
    EXPECT_FALSE(create.flag);
    HevKrEventParUIValue::VisibleChanged visible;
    EXPECT_EQ(visible.value, nullptr);
    EXPECT_EQ(HevKrUserMessageEvent().text, nullptr);
    EXPECT_TRUE(HevKrParUICheckShow().object.IsNull());
    EXPECT_EQ(HevKrEventParUISelInfo::Cleared().selInfo, nullptr);
}

TEST(EventClasses, ConstructorArgumentsLandInOrder) {
    // The two strings differ and the two flags are opposite, so swapped arguments would fail a
    // check.
    HevKrInterruptInfoEvent interrupt(HevKrString("attributes"), HevKrString("name"), true, false);
    EXPECT_TRUE(interrupt.text1 == "attributes");
    EXPECT_TRUE(interrupt.text2 == "name");
    EXPECT_TRUE(interrupt.flag1);
    EXPECT_FALSE(interrupt.flag2);
    HevKrRecoveryInfoEvent recovery(HevKrString("a"), HevKrString("b"), true);
    EXPECT_TRUE(recovery.text1 == "a");
    EXPECT_TRUE(recovery.text2 == "b");
    EXPECT_TRUE(recovery.flag);
    EXPECT_EQ(HevKrStepEvent(12).step, 12);
    HevKrParUIImplicitOK implicitOk(3, HevKrWString(u"Apply"));
    EXPECT_EQ(implicitOk.kind, 3);
    EXPECT_TRUE(implicitOk.text == u"Apply");
}

TEST(EventClasses, ReferencedFieldsAreReleasedWithTheEvent) {
    // Sets a known starting point, so the later checks for 0 and 1 hold whatever ran before.
    g_tracked = 0;
    {
        // Adopt takes over the existing reference without adding one, so the count here is 1.
        HevKrRefPtr<HevKrBaseUnknown> object = HevKrRefPtr<HevKrBaseUnknown>::Adopt(NewTracked());
        {
            HevKrParUIDelete deleted(object.Get());
            // The event holds a reference of its own: 1 + 1 = 2.
            EXPECT_EQ(object->GetRefCount(), 2);
            HevKrEventParUISelInfo::BRepAdded added(nullptr, object.Get());
            HevKrPartClose close(object.Get());
            // The two further events add one each, giving 4. The null first argument of BRepAdded
            // does not affect this count.
            EXPECT_EQ(object->GetRefCount(), 4);
        }
        // Leaving the block destroyed three events, and 4 - 3 leaves the reference held by object.
        EXPECT_EQ(object->GetRefCount(), 1);
    }
    EXPECT_EQ(g_tracked, 0);
    // An event whose referenced field is empty releases nothing.
    { HevKrParUIShowHide empty; }
    { HevKrEventParUISelInfo::Cleared cleared; }
    // The event may hold the last reference.
    {
        HevKrParUIDelete last;
        // The temporary pointer is gone after this statement, which leaves the event as the sole
        // holder. The count of 1 below shows that the object survived the handover.
        last.object = HevKrRefPtr<HevKrBaseUnknown>::Adopt(NewTracked());
        EXPECT_EQ(g_tracked, 1);
    }
    EXPECT_EQ(g_tracked, 0);
}

namespace {

// Copies the payload into its own fields, because the published event is a temporary that is gone
// when the test makes its checks. The stored value pointer is not owned.
class ValueListener : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(EventClassesTestValueListener, HevKrEventSubscriber)
    void OnValue(HevKrEventParUIValue::UIValueEventBase& event, HevKrEventSender&, int code) {
        lastValue = event.value;
        lastFlag = event.flag;
        lastCode = code;
        lastClass = event.GetTypeDescriptor()->name;
    }
    HevKrParUIValue* lastValue = nullptr;
    bool lastFlag = false;
    int lastCode = 0;
    std::string lastClass;
};

}  // namespace

TEST(EventClasses, HandlerForBaseClassReadsTheBasePayloadOfDerivedEvents) {
    EventClassesPublisher pub;
    ValueListener listener;
    // The final 6 comes back as the code argument of OnValue, which is how lastCode becomes 6
    // although Publish is given 0.
    listener.Subscribe(&pub, HevKrEventParUIValue::UIValueEventBase(), &ValueListener::OnValue, 6);
    // Any non-null address stands for the publishing parameter here.
    auto* fakeValue = reinterpret_cast<HevKrParUIValue*>(&pub);
    // The listener stores this address without following it, and the test just compares it.
    pub.Publish(HevKrEventParUIValue::ValueChanged(fakeValue, true), 0);
    EXPECT_EQ(listener.lastValue, fakeValue);
    EXPECT_TRUE(listener.lastFlag);
    EXPECT_EQ(listener.lastCode, 6);
    EXPECT_EQ(listener.lastClass, "HevKrEventParUIValue::ValueChanged");
    // A default-built event carries a null value, which must replace the pointer left by the first
    // event. The check for null therefore proves that the second event was handled too.
    pub.Publish(HevKrEventParUIValue::MinMaxChanged(), 0);
    EXPECT_EQ(listener.lastValue, nullptr);
    EXPECT_EQ(listener.lastClass, "HevKrEventParUIValue::MinMaxChanged");
}

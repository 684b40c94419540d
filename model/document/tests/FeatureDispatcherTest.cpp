#include "model/document/HevKrFeatureDispatcher.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/HevKrEventsPar.h"
#include "model/features/HevKrFeature.h"

namespace {

// Plays the display object of a shading analysis: it is handed the
// dispatcher on every activation and subscribes only on the first.
class ShadingDisplayDouble : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ShadingDisplayDouble, HevKrEventSubscriber)

    void Activate(HevKrFeatureDispatcher* dispatcher) {
        if (m_subscribed) {
            return;
        }
        Subscribe(dispatcher, HevKrParUIDelete(), &ShadingDisplayDouble::OnDelete, 0);
        m_subscribed = true;
    }

    void OnDelete(HevKrParUIDelete& event, HevKrEventSender& sender, int code) {
        received.push_back(event.object.Get());
        codes.push_back(code);
        senderWasDispatcher.push_back(sender.Get() == HevKrFeatureDispatcher::Instance().Get());
        // The event holds the feature for as long as it is being published.
        countsSeen.push_back(event.object ? event.object->GetRefCount() : 0);
    }

    // Plain pointers, compared for identity only. Counted references here would raise the very
    // counts the tests check.
    std::vector<HevKrBaseUnknown*> received;
    std::vector<int> codes;
    std::vector<bool> senderWasDispatcher;
    std::vector<int> countsSeen;

private:
    // Not reset by UnsubscribeAll, so a display that has unsubscribed does not subscribe again on
    // a later Activate.
    bool m_subscribed = false;
};

TEST(FeatureDispatcherTest, InstanceIsOneDispatcherWithItsTypeName) {
    HevKrRefPtr<HevKrFeatureDispatcher>& first = HevKrFeatureDispatcher::Instance();
    HevKrRefPtr<HevKrFeatureDispatcher>& second = HevKrFeatureDispatcher::Instance();
    ASSERT_TRUE(first);
    // Compares the addresses of the reference cells, not only the dispatcher they point to.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(std::string(first->GetTypeDescriptor()->name), "HevKrFeatureDispatcher");
    EXPECT_TRUE(HevKrIsA<HevKrEventSubscriber>(first.Get()));
}

TEST(FeatureDispatcherTest, PublishWithoutSubscriberLeavesTheFeatureCountUnchanged) {
    HevKrRefPtr<HevKrFeature> feature = HevKrMakeRef<HevKrFeature>();
    const int before = feature->GetRefCount();
    HevKrFeatureDispatcher::PublishDelete(feature);
    EXPECT_EQ(feature->GetRefCount(), before);
    EXPECT_TRUE(HevKrFeatureDispatcher::Instance()->GetListenerEntries().empty());
}

TEST(FeatureDispatcherTest, TwoActivationsSubscribeOnceAndEachDeleteArrivesOnce) {
    HevKrRefPtr<ShadingDisplayDouble> display = HevKrMakeRef<ShadingDisplayDouble>();
    HevKrFeatureDispatcher* dispatcher = HevKrFeatureDispatcher::Instance().Get();
    display->Activate(dispatcher);
    display->Activate(dispatcher);
    ASSERT_EQ(dispatcher->GetListenerEntries().size(), 1u);

    HevKrRefPtr<HevKrFeature> feature = HevKrMakeRef<HevKrFeature>();
    const int before = feature->GetRefCount();
    HevKrFeatureDispatcher::PublishDelete(feature);
    ASSERT_EQ(display->received.size(), 1u);
    EXPECT_EQ(display->received[0], feature.Get());
    EXPECT_EQ(display->codes[0], 0);
    EXPECT_TRUE(display->senderWasDispatcher[0]);
    // Exactly one more: with a count of 1 before, the handler sees 2, and 1 is left afterwards. A
    // further copy made while publishing would show up here.
    EXPECT_EQ(display->countsSeen[0], before + 1);
    // The event's reference is gone once the publication is over.
    EXPECT_EQ(feature->GetRefCount(), before);

    // An empty cell publishes an event with no feature.
    HevKrFeatureDispatcher::PublishDelete(HevKrRefPtr<HevKrFeature>());
    // The empty event is delivered like any other, so handlers must be ready for a null object.
    ASSERT_EQ(display->received.size(), 2u);
    EXPECT_EQ(display->received[1], nullptr);

    display->UnsubscribeAll();
    EXPECT_TRUE(dispatcher->GetListenerEntries().empty());
    HevKrFeatureDispatcher::PublishDelete(feature);
    // Still 2, the deletion and the empty event: nothing arrives after unsubscribing.
    EXPECT_EQ(display->received.size(), 2u);
}

}  // namespace

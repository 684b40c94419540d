/*
 * Drives one shading entry through the events that can reach it: deletion of its feature, show and
 * hide requests, initialisation of the visualisation, and the quick flag. The fixture ties an
 * entry to the feature of one point and gives it a list with one attached material. The tests
 * publish through a dispatcher or call the entry directly, then read the effect from the entry,
 * the list and the recording doubles. The host services are installed globally, so they go in
 * before the material is made and come out after the entry is released.
 */
#include <gtest/gtest.h>

#include "analysis/shading/HevKrFeatureShadingInfo.h"
#include "analysis/shading/tests/ShadingTestDoubles.h"
#include "model/document/HevKrFeatureDispatcher.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeature.h"

namespace {

// The model's features do not yet report their results; this entry takes the
// objects of one point as the feature's results.
class ResultAwareEntry : public HevKrFeatureShadingInfo {
public:
    // Compared by value in IsFeatureResult. While it is null, no object counts as a result.
    HevKrRefPtr<HevKrFeatureInfo> result;

protected:
    bool IsFeatureResult(const HevKrRefPtr<HevKrBaseUnknown>& object) const override {
        // The order of the conditions matters: the class check guards the static_cast, and the
        // null check on result guards its dereference. An entry that has lost its feature
        // recognises nothing.
        return GetFeatureRef() && HevKrIsA<HevKrFeatureInfo>(object.Get()) && result &&
               *static_cast<const HevKrFeatureInfo*>(object.Get()) == *result;
    }
};

class FeatureShadingInfoTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        shading_test::InstallRecordingServices();
        object = AddPoint(0, 0, 0);
        info = HevKrFeatureInfo::FromObject(object);
        feature = HevKrMakeRef<HevKrFeature>(*info);
        // Kept in a variable of the derived type because result is not reachable through the base
        // reference stored in entry.
        auto aware = HevKrMakeRef<ResultAwareEntry>();
        aware->result = info;
        entry = aware;
        entry->SetFeature(feature);
        list = HevKrMakeRef<HevKrSpecialMaterialList>();
        material = HevKrMakeRef<HevKrSpecialMaterial>(info, false);
        material->Attach(false);
        list->Append(material);
        entry->SetMaterialList(list);
    }
    void TearDown() override {
        // The entry goes while the recording services are still installed, so anything its release
        // asks of them still finds them.
        entry.Reset();
        HevKrInstallShadingHostServices(nullptr);
    }

    const CRhinoObject* object = nullptr;
    HevKrRefPtr<HevKrFeatureInfo> info;
    HevKrRefPtr<HevKrFeature> feature;
    HevKrRefPtr<HevKrFeatureShadingInfo> entry;
    HevKrRefPtr<HevKrSpecialMaterialList> list;
    HevKrRefPtr<HevKrSpecialMaterial> material;
};

TEST_F(FeatureShadingInfoTest, LockedEntrySurvivesDeletionUntilUnlocked) {
    auto publisher = HevKrMakeRef<HevKrFeatureDispatcher>();
    entry->SubscribeToDelete(publisher.Get());
    // A repeated subscription to the same publisher must add neither a listener nor a record. With
    // two records one deletion would be handled twice.
    entry->SubscribeToDelete(publisher.Get());
    EXPECT_EQ(publisher->GetListenerEntries().size(), 1u);
    ASSERT_EQ(publisher->GetListenerEntries()[0]->GetRecords().size(), 1u);

    // Under the lock the deletion of the entry's own feature leaves the feature, the material and
    // the shown state as they were.
    entry->SetLocked(true);
    publisher->Publish(HevKrParUIDelete(feature.Get()), 0);
    EXPECT_TRUE(entry->GetFeatureRef());
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_TRUE(entry->IsShown());

    // Unlocking sets the changed mark but does not replay the deletion published during the lock.
    // The feature is still held below and goes only with a new event.
    entry->Unlock();
    EXPECT_TRUE(entry->IsChangedMark());
    // Another feature's deletion does not concern the entry.
    auto other = HevKrMakeRef<HevKrFeature>(*HevKrFeatureInfo::FromObject(AddPoint(5, 0, 0)));
    publisher->Publish(HevKrParUIDelete(other.Get()), 0);
    EXPECT_TRUE(entry->GetFeatureRef());
    // Neither does an object of another class.
    publisher->Publish(HevKrParUIDelete(info.Get()), 0);
    EXPECT_TRUE(entry->GetFeatureRef());

    // The same event that the lock held off now empties the entry. The fixture's own reference
    // keeps the material alive after the list drops it, so its registration can still be read.
    publisher->Publish(HevKrParUIDelete(feature.Get()), 0);
    EXPECT_FALSE(entry->GetFeatureRef());
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_FALSE(shading_test::ImplOf(material)->registered);
    EXPECT_FALSE(entry->IsShown());
}

TEST_F(FeatureShadingInfoTest, MarkQuickDropsTheFeatureOnce) {
    entry->MarkQuick();
    EXPECT_TRUE(entry->IsQuick());
    EXPECT_FALSE(entry->GetFeatureRef());
    // The quick flag is still on here. Giving the feature back leaves the second MarkQuick
    // something to drop, which shows that only the change from off to on releases it.
    entry->SetFeature(feature);
    entry->MarkQuick();  // already quick: nothing happens
    EXPECT_TRUE(entry->GetFeatureRef());
    entry->ClearQuick();
    EXPECT_FALSE(entry->IsQuick());
}

TEST_F(FeatureShadingInfoTest, ShowHideAndCheckShowAnswerForTheFeatureResult) {
    auto& dispatcher = HevKrShadingVisDispatcher::GetInstance();
    entry->SubscribeToShowHide(dispatcher.Get());
    entry->SubscribeToShowHide(dispatcher.Get());
    // Tells whether a subscriber recognised the object. The returned visibility has a meaning only
    // when this is true.
    bool handled = false;
    bool shown = dispatcher->PublishCheckShow(info.Get(), handled);
    EXPECT_TRUE(handled);
    {
        EXPECT_TRUE(shown);
        EXPECT_TRUE(dispatcher->PublishShowHide(false, info.Get()));
        EXPECT_FALSE(entry->IsShown());
        EXPECT_FALSE(shading_test::ImplOf(material)->registered);
        shown = dispatcher->PublishCheckShow(info.Get(), handled);
        EXPECT_TRUE(handled);
        EXPECT_FALSE(shown);
        // With the flag set the entry no longer answers: the request to show comes back unhandled
        // and the entry stays hidden.
        entry->SetIgnoreShowHide(true);
        EXPECT_FALSE(dispatcher->PublishShowHide(true, info.Get()));
        EXPECT_FALSE(entry->IsShown());
    }
    // No object, or an object that is no result: not handled.
    EXPECT_FALSE(dispatcher->PublishShowHide(true, nullptr));
    // An object of the right class but with another identity, so it is turned down by the
    // comparison with result and not by the class check.
    const auto stranger = HevKrFeatureInfo::FromObject(AddPoint(9, 9, 9));
    dispatcher->PublishCheckShow(stranger.Get(), handled);
    EXPECT_FALSE(handled);
    // The dispatcher is a shared instance that outlives the test, so the subscription must not
    // stay behind for the next one.
    entry->UnsubscribeAll();
}

TEST_F(FeatureShadingInfoTest, InitVisuReactivatesUnlessLockedAndResubscribesAfterInvalidate) {
    auto publisher = HevKrMakeRef<HevKrEventSubscriber>();
    entry->SubscribeToInitVisu(publisher.Get());
    // Drops what the setup and the subscription may have recorded, so that the counts below come
    // from the published events alone.
    shading_test::GetJournal().calls.clear();
    publisher->Publish(HevKrParUIInitVisu(), 0);
    EXPECT_EQ(shading_test::GetJournal().Count("ReactivateMapping"), 1);
    entry->SetLocked(true);
    publisher->Publish(HevKrParUIInitVisu(), 0);
    EXPECT_EQ(shading_test::GetJournal().Count("ReactivateMapping"), 1);
    entry->SetLocked(false);
    publisher->RemoveAllListeners();  // publishes the invalidation first
    auto next = HevKrMakeRef<HevKrEventSubscriber>();
    // The invalidation must have made the entry forget its old publisher, or this subscription
    // would be skipped as a repeat and the count would stay at 1.
    entry->SubscribeToInitVisu(next.Get());
    next->Publish(HevKrParUIInitVisu(), 0);
    EXPECT_EQ(shading_test::GetJournal().Count("ReactivateMapping"), 2);
}

}  // namespace

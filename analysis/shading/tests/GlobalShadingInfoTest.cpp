/*
 * Tests the registry of shading entries: which entry is current, how the quick entry is reused and
 * released, and how the current material list follows changes in the document. The tests select an
 * entry first, give it a list of materials, and then publish document events through the watcher
 * to which the registry reacts. Results are read from the list and from the recording doubles. The
 * registry is a single shared instance, so the fixture destroys it before and after each test.
 */
#include <gtest/gtest.h>

#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "analysis/shading/tests/ShadingTestDoubles.h"
#include "framework/HevKrEventsGeneral.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeature.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"

namespace {

// Counts the notifications and ignores the value they carry, so the test reads the visibility
// itself from the registry.
class VisibilityListener : public HevKrEventSubscriber {
public:
    void OnVisible(HevKrEventsGeneral::VisibleChanged&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

class GlobalShadingInfoTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        shading_test::InstallRecordingServices();
        // Removes an instance left over from elsewhere, with its entries and subscriptions. The
        // next call of Registry() then starts with an empty one.
        HevKrGlobalShadingInfo::DestroyInstance();
    }
    void TearDown() override {
        // The registry goes first, so that whatever it releases still finds the recording services
        // installed.
        HevKrGlobalShadingInfo::DestroyInstance();
        HevKrInstallShadingHostServices(nullptr);
    }
    // Fetched anew for each use; a reference kept over DestroyInstance would dangle.
    HevKrGlobalShadingInfo& Registry() { return HevKrGlobalShadingInfo::GetInstance(); }
    HevKrRefPtr<HevKrFeature> NewFeature() {
        return HevKrMakeRef<HevKrFeature>(*HevKrFeatureInfo::FromObject(AddPoint(0, 0, 0)));
    }
    // A list of one material per object, made current.
    HevKrRefPtr<HevKrSpecialMaterialList> PerObjectList(const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& infos) {
        auto list = HevKrMakeRef<HevKrSpecialMaterialList>();
        for (const auto& info : infos) {
            // The false binds the material to this one object; true would apply it to all objects
            // of the document.
            auto material = HevKrMakeRef<HevKrSpecialMaterial>(info, false);
            material->Attach(false);
            list->Append(material);
        }
        // The list becomes that of the current entry, which is why the tests select an entry
        // before they call this helper.
        Registry().SetCurrentMaterialList(list);
        return list;
    }
    // The kind decides which sides are filled: 1 is an addition with only the new object, 2 a
    // deletion with only the old one, 3 a replacement with both. Kind 0 is published with neither
    // and must change nothing.
    static void Publish(int kind, const HevKrRefPtr<HevKrFeatureInfo>& oldInfo,
                        const HevKrRefPtr<HevKrFeatureInfo>& newInfo) {
        HevKrChangeObjectsEvent event(1, 0);
        event.AddObject(HevKrModificationInfo(kind, oldInfo, newInfo));
        HevKrDocumentEventWatcher::Instance().Publish(event, 0);
    }
};

TEST_F(GlobalShadingInfoTest, NoEntryAnswersMinusOneAndDoesNothing) {
    EXPECT_EQ(Registry().GetCurrentShadingType(), -1);
    // Without an entry these setters have nothing to act on and must simply return.
    Registry().SetCurrentLocked(true);
    Registry().DetachCurrentMaterials();
    HevKrRefPtr<HevKrFeatureShadingInfo> entry;
    Registry().GetCurrentEntry(entry);
    EXPECT_FALSE(entry);
    Registry().SelectOrCreateEntry(NewFeature());
    Registry().SetCurrentShadingType(3);
    EXPECT_EQ(Registry().GetCurrentShadingType(), 3);
}

TEST_F(GlobalShadingInfoTest, QuickEntryIsSelectedBeforeCreatingAnother) {
    Registry().SelectQuickEntry();
    ASSERT_EQ(Registry().GetEntryCount(), 1);
    EXPECT_TRUE(Registry().GetEntryAt(0)->IsQuick());
    // The quick entry at index 0 serves the command as well.
    Registry().SelectOrCreateEntry(NewFeature());
    // The count stays at 1: a quick entry already at hand is reused for the feature instead of a
    // second entry being made.
    EXPECT_EQ(Registry().GetEntryCount(), 1);
    EXPECT_EQ(Registry().GetCurrentIndex(), 0);
    Registry().ReleaseQuickEntry();
    EXPECT_EQ(Registry().GetEntryCount(), 0);
    EXPECT_EQ(Registry().GetCurrentIndex(), -1);
}

TEST_F(GlobalShadingInfoTest, SelectQuickEntryAppendsAfterNonQuickEntries) {
    Registry().SelectOrCreateEntry(NewFeature());
    // The only entry so far belongs to a feature and is not quick, so a new one is appended at
    // index 1 and becomes current. The second call finds that one and adds nothing.
    Registry().SelectQuickEntry();
    ASSERT_EQ(Registry().GetEntryCount(), 2);
    EXPECT_EQ(Registry().GetCurrentIndex(), 1);
    EXPECT_TRUE(Registry().GetEntryAt(1)->IsQuick());
    Registry().SelectQuickEntry();
    EXPECT_EQ(Registry().GetEntryCount(), 2);
    // Releasing keeps an entry that still holds a feature.
    Registry().ReleaseQuickEntry();
    EXPECT_EQ(Registry().GetEntryCount(), 1);
    EXPECT_TRUE(Registry().GetEntryAt(0)->GetFeatureRef());
}

TEST_F(GlobalShadingInfoTest, DeletionRemovesOnlyASingleBoundMaterial) {
    Registry().SelectOrCreateEntry(NewFeature());
    auto a = HevKrFeatureInfo::FromObject(AddPoint(1, 0, 0));
    auto b = HevKrFeatureInfo::FromObject(AddPoint(2, 0, 0));
    auto two = PerObjectList({a, b});
    // Object a has a material in this list, yet the list stays whole: with two materials a
    // deletion takes none of them away.
    Publish(2, a, nullptr);
    EXPECT_EQ(two->GetCount(), 2);

    auto one = PerObjectList({a});
    Publish(2, b, nullptr);  // another object
    EXPECT_EQ(one->GetCount(), 1);
    // Held separately, because after the deletion the list no longer leads to the material whose
    // registration is checked.
    auto material = one->GetAt(0);
    Publish(2, a, nullptr);
    EXPECT_EQ(one->GetCount(), 0);
    EXPECT_FALSE(shading_test::ImplOf(material)->registered);
}

TEST_F(GlobalShadingInfoTest, ReplacementRebindsAndAdditionCopiesTheFirstMaterial) {
    Registry().SelectOrCreateEntry(NewFeature());
    Registry().SetDocumentWide(false);
    auto a = HevKrFeatureInfo::FromObject(AddPoint(1, 0, 0));
    auto b = HevKrFeatureInfo::FromObject(AddPoint(2, 0, 0));
    auto c = HevKrFeatureInfo::FromObject(AddPoint(3, 0, 0));
    auto list = PerObjectList({a});
    // The name serves as a marker. Finding it on the added material proves that its settings were
    // copied from the first one.
    shading_test::ImplOf(list->GetAt(0))->name = "Seed";
    Publish(3, a, b);
    EXPECT_TRUE(list->GetAt(0)->IsFor(b));
    EXPECT_EQ(shading_test::GetJournal().Count("RebindKeep"), 1);
    Publish(1, nullptr, c);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_TRUE(list->GetAt(1)->IsFor(c));
    // The copy has an implementation of its own, so a later change to one material does not reach
    // the other.
    EXPECT_NE(list->GetAt(1)->GetImpl(), list->GetAt(0)->GetImpl());
    EXPECT_EQ(shading_test::ImplOf(list->GetAt(1))->name, "Seed");
    Publish(0, nullptr, nullptr);
    EXPECT_EQ(list->GetCount(), 2);
}

// A material on every object of the document (the shading of all surfaces)
// stays on all of them when one of them is replaced: bound to the new object
// alone, the others would keep the mode without a material.
TEST_F(GlobalShadingInfoTest, ReplacementKeepsADocumentMaterialOnTheWholeDocument) {
    Registry().SelectOrCreateEntry(NewFeature());
    Registry().SetDocumentWide(false);
    auto a = HevKrFeatureInfo::FromObject(AddPoint(1, 0, 0));
    auto b = HevKrFeatureInfo::FromObject(AddPoint(2, 0, 0));
    auto list = HevKrMakeRef<HevKrSpecialMaterialList>();
    // The true makes this material apply to all objects, although it is created from a.
    auto material = HevKrMakeRef<HevKrSpecialMaterial>(a, true);
    material->Attach(false);
    list->Append(material);
    Registry().SetCurrentMaterialList(list);
    Publish(3, a, b);
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_TRUE(list->GetAt(0)->AppliesToAllObjects());
    // The replacement does rebind the material, once, but the rebinding keeps its reach over the
    // whole document.
    EXPECT_EQ(shading_test::GetJournal().Count("RebindKeep"), 1);
    // A material of one object still follows its object alone.
    auto one = PerObjectList({b});
    // The opposite case, from b back to a: the material made for a single object moves to the new
    // object and does not widen.
    Publish(3, b, a);
    EXPECT_FALSE(one->GetAt(0)->AppliesToAllObjects());
    EXPECT_TRUE(one->GetAt(0)->IsFor(a));
}

TEST_F(GlobalShadingInfoTest, HiddenShadingIgnoresDocumentChanges) {
    Registry().SelectOrCreateEntry(NewFeature());
    auto a = HevKrFeatureInfo::FromObject(AddPoint(1, 0, 0));
    auto list = PerObjectList({a});
    auto listener = HevKrMakeRef<VisibilityListener>();
    listener->Subscribe(&Registry(), HevKrEventsGeneral::VisibleChanged(), &VisibilityListener::OnVisible, 0);
    // Hiding takes the material off the display and tells the listener, but the list keeps it for
    // the next time it is shown.
    Registry().ToggleVisible();
    EXPECT_FALSE(Registry().IsVisible());
    EXPECT_EQ(listener->count, 1);
    EXPECT_FALSE(shading_test::ImplOf(list->GetAt(0))->registered);
    // The same deletion empties a list of one while the shading is visible. Hidden, the registry
    // lets it pass and the material stays.
    Publish(2, a, nullptr);
    EXPECT_EQ(list->GetCount(), 1);

    // Cleared so that the mapping update counted below can only come from showing the shading
    // again.
    shading_test::GetJournal().calls.clear();
    Registry().SetVisible(true);
    EXPECT_EQ(listener->count, 2);
    EXPECT_EQ(shading_test::GetJournal().Count("UpdateMappings"), 1);
    EXPECT_TRUE(shading_test::ImplOf(list->GetAt(0))->registered);
    // The listener is subscribed to the registry and must let go before TearDown destroys it.
    listener->UnsubscribeAll();
}

TEST_F(GlobalShadingInfoTest, OpeningADocumentDetachesTheCurrentMaterials) {
    Registry().SelectOrCreateEntry(NewFeature());
    auto list = PerObjectList({HevKrFeatureInfo::FromObject(AddPoint(1, 0, 0))});
    HevKrEndOpenDocumentEvent opened(1);
    HevKrDocumentEventWatcher::Instance().Publish(opened, 0);
    // Only the materials go. The entry itself stays in the registry and merely stops being shown.
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_FALSE(Registry().GetEntryAt(0)->IsShown());
}

TEST_F(GlobalShadingInfoTest, CopyVisibleInputSkipsHiddenObjectsAndOpensContainers) {
    auto services = static_cast<shading_test::RecordingServices*>(HevKrGetShadingHostServices());
    auto a = HevKrFeatureInfo::FromObject(AddPoint(1, 0, 0));
    auto hidden = HevKrFeatureInfo::FromObject(AddPoint(2, 0, 0));
    auto box = HevKrFeatureInfo::FromObject(AddPoint(3, 0, 0));
    auto inner = HevKrFeatureInfo::FromObject(AddPoint(4, 0, 0));
    auto m1 = HevKrFeatureInfo::FromObject(AddPoint(5, 0, 0));
    auto m2 = HevKrFeatureInfo::FromObject(AddPoint(6, 0, 0));
    services->hiddenObjects = {hidden};
    // One container inside another: box holds m1 and inner, inner holds m2 and the hidden object.
    // Only a recursive descent reaches m2, and the hidden object must be dropped at that depth
    // too.
    services->containers = {{box, {m1, inner}}, {inner, {m2, hidden}}};
    auto make = [] {
        return HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"In"), HevKrParKindFeatureInput, 1, false, true);
    };
    auto source = make();
    for (const auto& info : {a, hidden, box}) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(info.Get());
        source->AddBRepAccess(item.Get());
    }
    auto target = make();
    auto stale = HevKrMakeRef<HevKrBRepAccess>();
    stale->SetFeatureInfo(hidden.Get());
    // An item left from an earlier selection. If the copy did not replace the old content, the
    // target would end with four items instead of three.
    target->AddBRepAccess(stale.Get());
    HevKrGlobalShadingInfo::CopyVisibleInput(source, target);
    ASSERT_EQ(target->GetBRepAccessCount(), 3);
    // Contents take the place of their container, in order: a, then m1 and m2 where box stood.
    // Neither box nor inner appears itself.
    EXPECT_TRUE(*target->GetBRepAccess(0)->GetFeatureInfo() == *a);
    EXPECT_TRUE(*target->GetBRepAccess(1)->GetFeatureInfo() == *m1);
    EXPECT_TRUE(*target->GetBRepAccess(2)->GetFeatureInfo() == *m2);
    // Onto itself: nothing is lost.
    HevKrGlobalShadingInfo::CopyVisibleInput(source, source);
    // Emptying the target before reading the source would leave nothing here, as both are the same
    // object.
    EXPECT_EQ(source->GetBRepAccessCount(), 3);
}

}  // namespace

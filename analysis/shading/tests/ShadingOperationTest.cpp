/*
 * Runs a shading operation through activation, update events, colour computation and deactivation,
 * with recording doubles in place of the host. The fixture builds one parameter list, one surface
 * input, one mapping and a registry entry; operations made in a test share them. Results are read
 * from the materials the operation creates, from counters in its overridden hooks and from the
 * global journal. Since the registry, the host services and the journal outlive a test, they are
 * reset around each one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "analysis/shading/HevKrShadingOperation.h"
#include "analysis/shading/tests/HighlightParameters.h"
#include "analysis/shading/tests/ShadingTestDoubles.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"

namespace {

// Leaves the output array untouched. The tests need the mapping only for its identity and its
// flags, so no shading has to run.
class CountingMapping : public HevKrDspMapping {
public:
    void computeMapping(int, int, const float*, int, const float*, int, const double*, float*, int,
                        HevKrTopFace*) override {}
};

// Replaces the three update hooks with counters, so a test sees how often the base class calls
// them and none of the work an override would normally do.
class CountingOperation : public HevKrShadingOperation {
public:
    using HevKrShadingOperation::HevKrShadingOperation;
    void UpdateMapping(int, bool) override { ++updates; }
    void UpdateOutput() override { ++outputs; }
    void UpdateMaterial(const HevKrRefPtr<HevKrSpecialMaterial>& material) override {
        ++materialUpdates;
        // Checked inside the hook because the order matters: a look at the material after Activate
        // could not tell whether it was registered before or after this call.
        EXPECT_TRUE(shading_test::ImplOf(material)->registered);  // attached before it is tuned
    }
    int updates = 0;
    int outputs = 0;
    int materialUpdates = 0;
};

class ShadingOperationTest : public StandInDocumentTest {
protected:
    // The services go in first, which also empties the journal. The registry is then dropped, so
    // that GetInstance below starts without entries from an earlier test.
    void SetUp() override {
        StandInDocumentTest::SetUp();
        services = shading_test::InstallRecordingServices();
        HevKrGlobalShadingInfo::DestroyInstance();
        parameters = shading_test::MakeHighlightParameters();
        input = shading_test::SurfaceOf(parameters);
        mapping = HevKrMakeRef<CountingMapping>();
        // The point serves only to reach the document: its feature info fills the document pointer
        // that is passed to Activate.
        HevKrFeatureInfo::FromObject(AddPoint(0, 0, 0))->GetPartDocument(document);
        HevKrGlobalShadingInfo::GetInstance().SelectOrCreateEntry(HevKrMakeRef<HevKrFeature>());
    }
    // The registry goes first, while the host services its materials were made with are still
    // installed.
    void TearDown() override {
        HevKrGlobalShadingInfo::DestroyInstance();
        HevKrInstallShadingHostServices(nullptr);
    }
    // A null object still adds an item, one without feature info, so it takes up an index in the
    // input.
    void AddItem(const CRhinoObject* object) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        if (object != nullptr) {
            item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        }
        input->AddBRepAccess(item.Get());
    }
    HevKrRefPtr<CountingOperation> Operation() { return HevKrMakeRef<CountingOperation>(parameters); }

    // Not owned: the installed host services hold the object, so the pointer is good only until
    // TearDown.
    shading_test::RecordingServices* services = nullptr;
    HevKrRefPtr<HevKrParList> parameters;
    HevKrRefPtr<HevKrFeatureInput> input;
    HevKrRefPtr<HevKrDspMapping> mapping;
    HevKrRefPtr<HevKrPartDocument> document;
};

// Three items yield one material that applies to all objects, not three; an empty input yields
// none.
TEST_F(ShadingOperationTest, InputAllGivesOneMaterialOrNone) {
    auto op = Operation();
    op->Activate(document, mapping, input, true, true, true, false);
    // With no items the list still exists and is merely empty, so callers can ask for its count.
    ASSERT_TRUE(op->GetMaterials());
    EXPECT_EQ(op->GetMaterials()->GetCount(), 0);
    EXPECT_EQ(op->updates, 1);
    op->Deactivate(false);

    // Items are added while the operation is inactive, so the next Activate is what picks them up.
    AddItem(AddPoint(1, 0, 0));
    AddItem(AddPoint(2, 0, 0));
    AddItem(AddPoint(3, 0, 0));
    op->Activate(document, mapping, input, false, true, true, false);
    ASSERT_EQ(op->GetMaterials()->GetCount(), 1);
    auto material = op->GetMaterials()->GetAt(0);
    EXPECT_TRUE(material->AppliesToAllObjects());
    EXPECT_EQ(shading_test::ImplOf(material)->mapping, mapping);
    EXPECT_EQ(op->materialUpdates, 1);
}

TEST_F(ShadingOperationTest, ItemsWithoutObjectAreSkipped) {
    parameters->SetBool(HevKrWString(u"InputAll"), false);
    AddItem(AddPoint(1, 0, 0));
    AddItem(nullptr);
    AddItem(AddPoint(2, 0, 0));
    auto op = Operation();
    // Set before Activate, since the materials are created there; the quick name expected below
    // shows that the flag reached them.
    op->SetDisplayFlag(true);
    op->Activate(document, mapping, input, true, true, true, false);
    ASSERT_EQ(op->GetMaterials()->GetCount(), 2);
    for (const auto& material : op->GetMaterials()->GetMaterials()) {
        EXPECT_FALSE(material->AppliesToAllObjects());
        EXPECT_EQ(shading_test::ImplOf(material)->name, "HevKrQuickMaterial");
        EXPECT_TRUE(shading_test::ImplOf(material)->registered);
    }
    // Material and item indices drift apart after a skipped item: material 1 belongs to item 2,
    // because item 1 has no object.
    EXPECT_TRUE(op->GetMaterials()->GetAt(1)->IsFor(input->GetBRepAccess(2)->GetFeatureInfo()));
}

TEST_F(ShadingOperationTest, SecondActivationKeepsTheFirstMappingAndInput) {
    auto op = Operation();
    op->Activate(document, mapping, input, true, true, true, false);
    auto otherInput = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Other"), HevKrParKindFeatureInput, 1, false, true);
    op->Activate(document, HevKrMakeRef<CountingMapping>(), otherInput, false, true, true, false);
    EXPECT_EQ(op->GetMapping(), mapping);
    EXPECT_EQ(op->GetInput(), input);
    // Still 1: the second Activate did not update the mapping again.
    EXPECT_EQ(op->updates, 1);
    op->Deactivate(true);
    EXPECT_FALSE(op->IsActive());
    EXPECT_FALSE(op->GetMapping());
    op->Deactivate(true);  // harmless
}

TEST_F(ShadingOperationTest, InputIsRebuiltFromTheRegistryMaterials) {
    parameters->SetBool(HevKrWString(u"InputAll"), false);
    const CRhinoObject* a = AddPoint(1, 0, 0);
    AddItem(a);
    auto first = Operation();
    first->Activate(document, mapping, input, true, true, true, false);
    ASSERT_EQ(first->GetMaterials()->GetCount(), 1);
    first->Deactivate(true);
    // The registry's entry keeps the list object; a fresh operation without
    // keepInput finds the objects that carry its materials.
    auto list = HevKrMakeRef<HevKrSpecialMaterialList>();
    list->Append(HevKrMakeRef<HevKrSpecialMaterial>(HevKrFeatureInfo::FromObject(a), false));
    HevKrGlobalShadingInfo::GetInstance().SetCurrentMaterialList(list);
    auto second = Operation();
    second->Activate(document, mapping, input, false, false, true, false);
    // One and not two: the item added at the start is replaced, not joined, by the one found
    // through the registry.
    ASSERT_EQ(input->GetBRepAccessCount(), 1);
    // Compares the infos by value, as FromObject is called afresh here.
    EXPECT_TRUE(*input->GetBRepAccess(0)->GetFeatureInfo() == *HevKrFeatureInfo::FromObject(a));
}

TEST_F(ShadingOperationTest, DeactivateWithoutKeepEndsEveryOutputSubscription) {
    auto one = Operation();
    auto two = Operation();
    one->Activate(document, mapping, input, true, true, true, false);
    two->Activate(document, mapping, input, true, true, true, false);
    services->control->Publish(HevKrParUIUpdateOutput(), 0);
    EXPECT_EQ(one->outputs, 1);
    EXPECT_EQ(two->outputs, 1);
    one->Deactivate(true);
    services->control->Publish(HevKrParUIUpdateOutput(), 0);
    EXPECT_EQ(one->outputs, 2);
    // The update control is shared, so this call also ends the subscription of the other
    // operation, which is still active: its count stays at 2 through the next publish.
    one->Deactivate(false);
    services->control->Publish(HevKrParUIUpdateOutput(), 0);
    EXPECT_EQ(two->outputs, 2);
    // Without fullUpdate no subscription is made.
    auto three = Operation();
    three->Activate(document, mapping, input, true, true, false, false);
    services->control->Publish(HevKrParUIUpdateOutput(), 0);
    EXPECT_EQ(three->outputs, 0);
    // Answers true although the sixth argument was false, so it does not tell whether a
    // subscription exists.
    EXPECT_TRUE(three->IsFullUpdate());
}

// Independent reference: the hue-sector form of HSL to RGB.
HevKrColor SectorHsl(double hueDegrees, double lightness, double saturation) {
    // The spread between largest and smallest channel: 1 for lightness 0.5 at full saturation, 0
    // for black and white.
    const double c = (1.0 - std::fabs(2.0 * lightness - 1.0)) * saturation;
    // The hue must not be negative, because fmod keeps the sign and the sector chain below would
    // take the first branch.
    const double hp = std::fmod(hueDegrees, 360.0) / 60.0;
    const double x = c * (1.0 - std::fabs(std::fmod(hp, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    // Hue 130 gives hp = 2.17, the third sector: green gets c and blue x = c / 6.
    if (hp < 1) { r = c; g = x; }
    else if (hp < 2) { r = x; g = c; }
    else if (hp < 3) { g = c; b = x; }
    else if (hp < 4) { g = x; b = c; }
    else if (hp < 5) { r = x; b = c; }
    else { r = c; b = x; }
    const double m = lightness - c / 2.0;
    // The small addend keeps a product just under a whole number from being cut to the next lower
    // one; 127.5 still becomes 127.
    return HevKrColor(int((r + m) * 255.0 + 1e-9), int((g + m) * 255.0 + 1e-9), int((b + m) * 255.0 + 1e-9));
}

TEST_F(ShadingOperationTest, DiffuseColourIsStandardHsl) {
    auto op = Operation();
    // The order is hue, lightness, saturation, with the last two in percent.
    op->SetDiffuseHsl(0.0, 50.0, 100.0);
    op->ComputeDiffuseColor();
    EXPECT_EQ(op->GetDiffuseColor(), HevKrColor(255, 0, 0));
    op->SetDiffuseHsl(123.0, 37.0, 0.0);
    op->ComputeDiffuseColor();
    // Without saturation the hue has no effect, and 0.37 x 255 = 94.35 is cut to 94.
    EXPECT_EQ(op->GetDiffuseColor(), HevKrColor(94, 94, 94));
    for (double hue : {0.0, 20.0, 75.0, 130.0, 200.0, 250.0, 300.0, 359.0}) {
        for (double l : {10.0, 35.0, 50.0, 65.0, 90.0}) {
            for (double s : {15.0, 60.0, 100.0}) {
                op->SetDiffuseHsl(hue, l, s);
                op->ComputeDiffuseColor();
                const HevKrColor expected = SectorHsl(hue, l / 100.0, s / 100.0);
                for (int i = 0; i < 3; ++i) {
                    // Two routes to the same colour may fall on either side of a whole number
                    // before the cut, hence the tolerance of 1.
                    EXPECT_NEAR(op->GetDiffuseColor().GetComponent(i), expected.GetComponent(i), 1)
                        << hue << " " << l << " " << s;
                }
            }
        }
    }
}

TEST_F(ShadingOperationTest, DiffuseColourOfOutOfRangeValuesStaysInBytes) {
    auto op = Operation();
    struct Case {
        double hue, lightness, saturation;
        HevKrColor expected;
    };
    // Finite values beyond the range are clamped, so saturation 250 acts as 100. NaN counts as 0,
    // and so does infinite saturation, which leaves the grey 127.
    const Case cases[] = {
        {360.0, 50.0, 100.0, HevKrColor(255, 0, 0)},   // a full turn is hue 0
        {-240.0, 50.0, 100.0, HevKrColor(0, 255, 0)},  // -240 is 120
        {0.0, 150.0, 100.0, HevKrColor(255, 255, 255)},
        {0.0, -20.0, 100.0, HevKrColor(0, 0, 0)},
        {0.0, 50.0, 250.0, HevKrColor(255, 0, 0)},
        {NAN, 50.0, 100.0, HevKrColor(255, 0, 0)},
        {0.0, NAN, 100.0, HevKrColor(0, 0, 0)},
        {0.0, 50.0, INFINITY, HevKrColor(127, 127, 127)},
    };
    for (const Case& c : cases) {
        op->SetDiffuseHsl(c.hue, c.lightness, c.saturation);
        op->ComputeDiffuseColor();
        EXPECT_EQ(op->GetDiffuseColor(), c.expected) << c.hue << " " << c.lightness << " " << c.saturation;
    }
}

TEST_F(ShadingOperationTest, RefreshDisplayRequestsTheMappingOnlyWhenEnabled) {
    AddItem(AddPoint(1, 0, 0));
    auto op = Operation();
    op->Activate(document, mapping, input, true, true, true, false);
    // Activation may have logged calls and set flags of its own; clearing both leaves only what
    // RefreshDisplay does.
    shading_test::GetJournal().calls.clear();
    mapping->SetFirstFlag(false);
    mapping->SetSecondFlag(false);
    op->RefreshDisplay();
    EXPECT_FALSE(mapping->GetSecondFlag());
    EXPECT_EQ(shading_test::GetJournal().Count("Refresh"), 1);
    mapping->SetFirstFlag(true);
    op->RefreshDisplay();
    // Requested, not done: the toggle leaves the request standing.
    EXPECT_TRUE(mapping->GetSecondFlag());
    EXPECT_FALSE(mapping->GetThirdFlag());
    EXPECT_EQ(shading_test::GetJournal().Count("Refresh"), 2);
}

}  // namespace

// The mappings rebuild their materials when the list reports its "Surface"
// input changed: emptying the input (as switching "InputAll" off does) or
// filling it must read as a change, and a cleared list as none.
TEST_F(ShadingOperationTest, TheListReportsAChangeOfItsSurfaceInput) {
    // The input needs an item first, so that emptying it is a real change.
    AddItem(AddPoint(1, 0, 0));
    parameters->ClearChanged();
    EXPECT_FALSE(parameters->IsParameterChanged(HevKrWString(u"Surface")));
    input->RemoveAllBRepAccesses();
    EXPECT_TRUE(parameters->IsParameterChanged(HevKrWString(u"Surface")));
    parameters->ClearChanged();
    EXPECT_FALSE(parameters->IsParameterChanged(HevKrWString(u"Surface")));
    AddItem(AddPoint(2, 0, 0));
    EXPECT_TRUE(parameters->IsParameterChanged(HevKrWString(u"Surface")));
}

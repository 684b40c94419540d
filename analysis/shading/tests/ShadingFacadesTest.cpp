/*
 * Checks the shading facades for the colour map, the current lights and the tessellation against
 * test doubles that stand behind them. Calls go through the facade, and the results are read from
 * its return values, from the double or from the shared call journal. The lights facade is a
 * single shared instance, so its test also takes its double out again at the end. The tessellation
 * test needs the recording services installed before the facade is constructed.
 */
#include <gtest/gtest.h>

#include "analysis/shading/HevKrShadingFacades.h"
#include "analysis/shading/tests/ShadingTestDoubles.h"
#include "model/document/tests/StandInDocument.h"

namespace {

// Accepts any index without checking it, so a refusal seen in the test can only come from the
// facade. All indices share one direction.
class FixedLights : public HevKrCurrentLightsImplInterface {
public:
    explicit FixedLights(int count) : m_count(count) {}
    int GetLightCount() const override { return m_count; }
    bool IsWorldLight(int) const override { return true; }
    bool GetLightDirection(int, Krx3DVector& d) const override {
        d = last;
        return true;
    }
    // Differs for each index and is never 0 for a valid one, so a 0.0 in the test must be the
    // facade's own answer.
    double GetLightIntensity(int index) const override { return 0.5 + index; }
    bool SetLightDirection(int, const Krx3DVector& d) override {
        last = d;
        ++sets;
        return true;
    }
    bool SetLightIntensity(int, double) override { return true; }
    void SetWorldLight(int, bool) override {}
    bool UpdateViewLights() override { return true; }
    Krx3DVector last{0, 0, 1};
    int sets = 0;

private:
    int m_count;
};

TEST(ShadingFacades, ColourMapGivesTheFixedColours) {
    struct Case {
        int kind;
        unsigned r, g, b;
    };
    const Case cases[] = {{9, 100, 100, 100}, {4, 255, 127, 39}, {5, 0, 0, 0}, {7, 0, 0, 0}, {-1, 0, 0, 0}};
    for (const Case& c : cases) {
        HevKrCurrentColorMap map;
        // Starts at 1, a value no case expects, so an output left unwritten fails.
        unsigned r = 1, g = 1, b = 1;
        map.GetColor(c.kind, r, g, b);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
    }
    {
        // Both maps are alive at once and must share one implementation.
        HevKrCurrentColorMap first;
        HevKrCurrentColorMap second;
        EXPECT_EQ(first.GetImpl(), second.GetImpl());
    }
    // The shared implementation must go with its last map; one reference left over from any map
    // above would fail this.
    EXPECT_EQ(HevKrCurrentColorMap::GetSharedImpl(), nullptr);
}

TEST(ShadingFacades, LightIndicesStopAtEightAndAtTheViewCount) {
    HevKrCurrentLights& lights = HevKrCurrentLights::GetInstance();
    std::unique_ptr<HevKrCurrentLightsImplInterface> none;
    lights.InstallImplementation(none);
    // With nothing installed the setter reports failure and the getter gives 0.
    EXPECT_FALSE(lights.SetLightDirection(0, Krx3DVector(1, 0, 0)));
    EXPECT_EQ(lights.GetLightIntensity(0), 0.0);

    auto owned = std::make_unique<FixedLights>(10);
    // A plain pointer kept for inspection, since ownership passes to the facade. It is usable only
    // until the next implementation is installed.
    FixedLights* impl = owned.get();
    std::unique_ptr<HevKrCurrentLightsImplInterface> cell(std::move(owned));
    lights.InstallImplementation(cell);
    EXPECT_FALSE(cell);
    EXPECT_TRUE(lights.SetLightDirection(7, Krx3DVector(1, 0, 0)));
    EXPECT_FALSE(lights.SetLightDirection(8, Krx3DVector(1, 0, 0)));  // the view has 10
    EXPECT_FALSE(lights.SetLightDirection(-1, Krx3DVector(1, 0, 0)));
    // Only index 7 got through; 8 and -1 were stopped before they reached the implementation.
    EXPECT_EQ(impl->sets, 1);
    EXPECT_EQ(lights.GetLightIntensity(2), 2.5);
    // The view has a light 9, which would give 9.5, but the limit of eight applies first.
    EXPECT_EQ(lights.GetLightIntensity(9), 0.0);

    std::unique_ptr<HevKrCurrentLightsImplInterface> two(new FixedLights(2));
    lights.InstallImplementation(two);
    EXPECT_TRUE(lights.IsWorldLight(1));
    // Here the view's own count of two is the limit, well below eight.
    EXPECT_FALSE(lights.IsWorldLight(2));
    lights.InstallImplementation(none);
}

class TessellationTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        services = shading_test::InstallRecordingServices();
    }
    void TearDown() override { HevKrInstallShadingHostServices(nullptr); }
    shading_test::RecordingServices* services = nullptr;
};

TEST_F(TessellationTest, MaterialsAreReplacedAndForgottenAtTheEnd) {
    auto list = HevKrMakeRef<HevKrSpecialMaterialList>();
    list->Append(HevKrMakeRef<HevKrSpecialMaterial>(HevKrFeatureInfo::FromObject(AddPoint(0, 0, 0)), false));
    list->Append(HevKrMakeRef<HevKrSpecialMaterial>(HevKrFeatureInfo::FromObject(AddPoint(1, 0, 0)), false));
    {
        HevKrGlobalTessellation tessellation(0.25);
        EXPECT_EQ(shading_test::GetJournal().tessellations, 1);
        EXPECT_EQ(shading_test::GetJournal().lastSag.back(), 0.25);
        shading_test::RecordingTessellation* impl = services->lastTessellation.Get();
        tessellation.SetMaterials(list);
        tessellation.SetMaterials(list);
        // Two calls with the same list leave two materials, not four: setting replaces and does
        // not append.
        EXPECT_EQ(impl->materials.size(), 2u);
        EXPECT_EQ(impl->materials[1], list->GetAt(1)->GetImpl());
        tessellation.SetMaterials(HevKrRefPtr<HevKrSpecialMaterialList>());
        EXPECT_TRUE(impl->materials.empty());
        // Fills the list again after the null list emptied it, so that the destructor has
        // something to clear.
        tessellation.SetMaterials(list);
        tessellation.SetLightValue(1.1);
        tessellation.SetModified();
        EXPECT_EQ(impl->lightValue, 1.1);
        EXPECT_TRUE(impl->modified);
        services->lastTessellation.Reset();  // the facade is the last holder now
        EXPECT_FALSE(impl->materials.empty());
        // Drops the calls recorded so far, so that the count below sees only what the destructor
        // does.
        shading_test::GetJournal().calls.clear();
    }
    // Read from the journal because impl may no longer be touched once the facade, its last
    // holder, is gone.
    EXPECT_EQ(shading_test::GetJournal().Count("ClearTessellationMaterials"), 1);
}

}  // namespace

// Flat spots: the colour of each vertex from the flat-spot store, keyed by
// the face index the display passes with the mesh; the texture bands; the
// flat-spot tessellation; threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/shading/HevKrFlatSpotShading.h"
#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "analysis/shading/tests/HighlightParameters.h"
#include "analysis/shading/tests/ShadingOperationFixture.h"
#include "analysis/shading/tests/MapOnThreads.h"
#include "analysis/shading/tests/ShadingTestDoubles.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "operators/base/HevKrTopFlatPoints.h"

namespace {

// A synthetic mesh with three floats for each position and normal and two doubles for each surface
// parameter. Vertex 9, for example, lies at (9, 2, 0) with the parameter (0.09, 0.5). The face
// index is the key under which the mapping looks up the flat-spot store.
struct FlatMesh {
    int vertexCount = 0;
    int face = 0;
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<double> parameters;
    explicit FlatMesh(int n, int faceIndex = 0) : vertexCount(n), face(faceIndex) {
        for (int i = 0; i < n; ++i) {
            vertices.insert(vertices.end(), {float(i), float(i % 7), 0.0f});
            normals.insert(normals.end(), {0.0f, 0.0f, 1.0f});
            parameters.insert(parameters.end(), {0.01 * i, 0.5});
        }
    }
};

// Runs the mapping once and returns two coordinates per vertex, interleaved. The output starts at
// -1, a value the tests never expect, so an entry left unwritten shows up. Without parameters the
// call passes a count of 0 together with a null array.
std::vector<float> FlatShade(HevKrDspMapping& mapping, const FlatMesh& mesh, bool withParameters = true) {
    std::vector<float> out(2 * mesh.vertexCount, -1.0f);
    mapping.computeMapping(0, mesh.vertexCount, mesh.normals.data(), mesh.vertexCount, mesh.vertices.data(),
                           withParameters ? mesh.vertexCount : 0, withParameters ? mesh.parameters.data() : nullptr,
                           out.data(), mesh.face, nullptr);
    return out;
}

// The local reference ends with the function, so the returned one relies on the shared instance
// being kept alive by its own holder.
HevKrTopFlatPoints& FlatStore() {
    HevKrRefPtr<HevKrTopFlatPoints> store;
    HevKrTopFlatPoints::GetInstance(store);
    return *store;
}

// The store is shared by the whole process. Clearing it on both sides keeps the faces of one test
// from colouring the meshes of another.
class FlatSpotMappingTest : public ::testing::Test {
protected:
    void SetUp() override { FlatStore().Clear(); }
    void TearDown() override { FlatStore().Clear(); }
};

TEST_F(FlatSpotMappingTest, TheFlatnessTable) {
    // Between 0.5 and 1.4375 the coordinate climbs by 8/15 for each unit of flatness: 0.4 + 0.5 *
    // 8/15 gives 2/3 at 1, and 0.4 + 0.9375 * 8/15 gives 0.9 at the upper end. Outside that range
    // it is clamped, and NaN falls to the green end.
    struct Case {
        double flatness, coordinate;
    };
    // The band of a flatness: green 0.4 up to 0.5, the green-red border 2/3
    // at 1, red 0.9 from 1.4375 on.
    const Case cases[] = {{-3.0, 0.4},        {0.0, 0.4},      {0.5, 0.4}, {0.75, 0.4 + 0.25 * 8.0 / 15.0},
                          {1.0, 2.0 / 3.0},   {1.4375, 0.9},   {2.0, 0.9}, {1e300, 0.9},
                          {double(NAN), 0.4}, {-INFINITY, 0.4}};
    for (const Case& c : cases) {
        EXPECT_NEAR(HevKrFlatSpotMapping::FlatnessCoordinate(c.flatness), c.coordinate, 1e-12) << c.flatness;
    }
    EXPECT_NEAR(HevKrFlatSpotMapping::FlatnessCoordinate(1.0), 0.6667, 1e-4);
    // The coordinates land in the texture's bands: grey, green, red.
    const auto texture = HevKrFlatSpotMapping::BuildTexture();
    ASSERT_EQ(texture->GetWidth(), 3003);
    ASSERT_EQ(texture->GetBytesPerSample(), 3);
    auto texel = [&](double s) {
        // Three bytes per texel, with the coordinate scaled to the last index, 3002. Flatness 0.99
        // gives about 0.6613 and texel 1985, still green; 1.01 gives 0.672 and texel 2017, already
        // red.
        const std::uint8_t* t = texture->GetData() + 3 * static_cast<int>(s * 3002);
        return std::vector<int>{t[0], t[1], t[2]};
    };
    EXPECT_EQ(texel(0.1), (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(texel(0.4), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(texel(HevKrFlatSpotMapping::FlatnessCoordinate(0.99)), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(texel(HevKrFlatSpotMapping::FlatnessCoordinate(1.01)), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(texel(0.9), (std::vector<int>{255, 0, 0}));
    // The borders, texel by texel: grey ends at 1000, green runs from 1001 to 2002, red starts at
    // 2003.
    const std::uint8_t* t = texture->GetData();
    EXPECT_EQ(t[3 * 1000], 100);
    EXPECT_EQ(t[3 * 1001 + 1], 255);
    EXPECT_EQ(t[3 * 2002 + 1], 255);
    EXPECT_EQ(t[3 * 2003], 255);
}

TEST_F(FlatSpotMappingTest, TheStoreOfTheMeshesFaceColoursItsVertices) {
    HevKrTopFlatPoints& store = FlatStore();
    // Face 1 was searched on a mesh of 50 vertices; face 2 is flat as a
    // whole; face 3 was never searched.
    ASSERT_TRUE(store.SelectKey(1, false, 50));
    // Stays below 0.5, so vertex 4 ends up with the same green as the vertices that have no value.
    // That is why the loop below has no case for it.
    store.AddValue(1, 4, 0.3);
    store.AddValue(1, 9, 1.0);
    store.AddValue(1, 20, 2.0);
    store.AddValue(1, 50, 2.0);   // beyond the mesh: ignored
    store.AddValue(1, -1, 2.0);   // not an index: ignored
    store.AddValue(1, 21, NAN);   // not a flatness: green
    ASSERT_TRUE(store.SelectKey(2, false, 50));
    store.AddValue(2, 3, 2.0);
    // Resetting the key turns the whole face flat. The stored vertex count no longer matters then:
    // a mesh of 17 vertices is coloured although the key was selected for 50.
    store.ResetKey(2);
    auto mapping = HevKrFlatSpotMapping::Create();

    const std::vector<float> searched = FlatShade(*mapping, FlatMesh(50, 1));
    for (int i = 0; i < 50; ++i) {
        float expected = 0.4f;
        if (i == 9) {
            // The expected value is rounded from double to float once, just like a stored
            // coordinate, so an exact comparison holds.
            expected = static_cast<float>(2.0 / 3.0);
        } else if (i == 20) {
            expected = 0.9f;
        }
        EXPECT_EQ(searched[2 * i], expected) << i;
        EXPECT_EQ(searched[2 * i + 1], 0.0f);
    }
    // The whole face red, whatever its mesh.
    for (float s : FlatShade(*mapping, FlatMesh(17, 2))) {
        EXPECT_TRUE(s == 0.9f || s == 0.0f);
    }
    // The loop accepts 0 as well, because the second coordinates are mixed in. This line pins the
    // first coordinate to red.
    EXPECT_EQ(FlatShade(*mapping, FlatMesh(17, 2))[0], 0.9f);
    // Grey: a face never searched, a mesh changed since the search, a mesh
    // without surface parameters.
    EXPECT_EQ(FlatShade(*mapping, FlatMesh(50, 3))[0], 0.1f);
    // One vertex more than the search saw. The indices may now mean other points, so the entire
    // mesh turns grey, including vertices 9 and 20.
    const std::vector<float> changed = FlatShade(*mapping, FlatMesh(51, 1));
    for (int i = 0; i < 51; ++i) {
        EXPECT_EQ(changed[2 * i], 0.1f) << i;
    }
    // Index 18 is the first coordinate of vertex 9, which showed 2/3 when the parameters were
    // passed.
    EXPECT_EQ(FlatShade(*mapping, FlatMesh(50, 1), false)[18], 0.1f);
    // Nothing is written for an empty mesh or without an output.
    mapping->computeMapping(0, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 1, nullptr);
}

TEST_F(FlatSpotMappingTest, EightThreadsMatchOneThreadBitForBit) {
    HevKrTopFlatPoints& store = FlatStore();
    std::vector<FlatMesh> meshes;
    for (int f = 0; f < 40; ++f) {
        meshes.emplace_back(2500, f);
        // Each fifth face, beginning with face 4, is stored for one vertex fewer than its mesh
        // has, which brings the grey path for a changed mesh into the comparison.
        store.SelectKey(f, false, f % 5 == 4 ? 2499 : 2500);
        for (int k = 0; k < 300; ++k) {
            // The indices run up to 2599, so some lie beyond the mesh and must be ignored. The
            // flatness runs from 0 to 1.99 and touches both ends of the colour ramp.
            store.AddValue(f, (k * 17 + f) % 2600, 0.01 * ((k * 13) % 200));
        }
        if (f % 7 == 6) {
            store.ResetKey(f);
        }
    }
    auto mapping = HevKrFlatSpotMapping::Create();
    std::vector<std::vector<float>> single(meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        // The reference run. The store is not written after this point, so both runs read the same
        // state.
        single[i] = FlatShade(*mapping, meshes[i]);
    }
    const std::vector<std::vector<float>> parallel =
        MapOnThreads(meshes, 8, [&](const FlatMesh& mesh) { return FlatShade(*mapping, mesh); });
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        // Comparing bytes is stricter than comparing floats: 0 and -0 would count as different.
        EXPECT_EQ(std::memcmp(single[i].data(), parallel[i].data(), single[i].size() * sizeof(float)), 0) << i;
    }
}

// ---- the operation

class FlatSpotOperationTest : public shading_test::OperationFixture<HevKrFlatSpotMapping, HevKrFlatSpotOperation> {
protected:
    // Adds what flat spots need on top of the fixture's parameters. The changed flags are cleared
    // last, so that only the edits of a test count as changes.
    void AddOperationParameters() override {
        HevKrParFactory& f = HevKrParFactory::Instance();
        f.AddDoubleParameter(parameters, u"FlatCurvatureRadius", 1, 10000.0);
        f.AddDoubleParameter(parameters, u"FlatControlRadius", 1, 10.0);
        f.AddDoubleParameter(parameters, u"FlatGridRatio", 1, 1.0);
        f.AddBoolParameter(parameters, u"FlatTopoCheck", 1, false);
        f.AddBoolParameter(parameters, u"FlatCheckDisplay", 1, false);
        f.AddIntParameter(parameters, u"TaskState", 0, 0);
        f.AddIntParameter(parameters, u"TaskElementNumber", 0, 0);
        parameters->ClearChanged();
    }
};

TEST_F(FlatSpotOperationTest, TheControlRadiusSetsTheTessellationAndTheTextureReachesTheMaterials) {
    // Switched to flat spots.
    parameters->SetInt(HevKrWString(u"ShadingType"), 2);
    operation->Activate(document, HevKrRefPtr<HevKrDspMapping>(mapping), input, true, true, true, false);
    ASSERT_TRUE(operation->IsActive());
    ASSERT_FALSE(shading_test::GetJournal().lastSag.empty());
    // The sag is the control radius divided by 500, here 0.02. The lower limit of 0.0011 tested
    // further down is the same quotient at radius 0.55, so there is no jump where it takes over.
    EXPECT_DOUBLE_EQ(shading_test::GetJournal().lastSag.back(), 10.0 / 500.0);
    ASSERT_TRUE(services->lastTessellation);
    EXPECT_EQ(services->lastTessellation->controlRadius, 10.0);
    ASSERT_EQ(operation->GetMaterials()->GetCount(), 1);
    // A plain pointer into the material. It is read again after later updates, which works because
    // those updates keep the material and replace only its texture.
    const auto* impl = shading_test::ImplOf(operation->GetMaterials()->GetAt(0));
    ASSERT_TRUE(impl->texture);
    EXPECT_EQ(impl->texture->GetWidth(), 3003);
    EXPECT_FALSE(impl->textureWrap);
    // Below 0.55, and for a radius that is zero, negative or not a number,
    // the sag stays 0.0011.
    for (double radius : {0.5, 0.0, -4.0, double(NAN)}) {
        SCOPED_TRACE(radius);
        parameters->SetDouble(HevKrWString(u"FlatControlRadius"), radius);
        operation->UpdateMapping(0, false);
        EXPECT_DOUBLE_EQ(shading_test::GetJournal().lastSag.back(), 0.0011);
        // Even when the parameter is NaN, the radius handed to the tessellation has to be a finite
        // number.
        EXPECT_TRUE(std::isfinite(services->lastTessellation->controlRadius));
    }
    // A finished search (the task state) refreshes the colours: a new
    // texture on the material.
    const HevKrDspTexture* before = operation->GetTexture().Get();
    parameters->SetInt(HevKrWString(u"TaskState"), 1);
    operation->UpdateMapping(0, true);
    EXPECT_NE(operation->GetTexture().Get(), before);
    EXPECT_EQ(impl->texture.Get(), operation->GetTexture().Get());
    operation->Deactivate(false);
    EXPECT_EQ(operation->GetAttachedMaterials()->GetCount(), 0);
}

// The operation going away with its command (closed with OK) leaves its
// materials on the display; Deactivate takes them off.
TEST_F(FlatSpotOperationTest, GoingAwayLeavesTheFlatSpotsShownAndDeactivateTakesThemOff) {
    parameters->SetInt(HevKrWString(u"ShadingType"), 2);
    for (const bool deactivateFirst : {false, true}) {
        SCOPED_TRACE(deactivateFirst);
        operation->Activate(document, HevKrRefPtr<HevKrDspMapping>(mapping), input, true, true, true, false);
        ASSERT_TRUE(operation->IsActive());
        ASSERT_EQ(operation->GetMaterials()->GetCount(), 1);
        // This reference keeps the material, and with it impl, alive once the operation that made
        // it has been replaced.
        HevKrRefPtr<HevKrSpecialMaterial> material = operation->GetMaterials()->GetAt(0);
        const auto* impl = shading_test::ImplOf(material);
        ASSERT_TRUE(impl->mappingActive);
        if (deactivateFirst) operation->Deactivate(true);
        // The assignment lets go of the old operation and supplies the inactive one that the next
        // round activates.
        operation = HevKrMakeRef<HevKrFlatSpotOperation>(parameters);
        EXPECT_EQ(impl->mappingActive, !deactivateFirst);
    }
}

}  // namespace

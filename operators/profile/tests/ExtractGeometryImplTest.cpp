// The face-chain collection of the geometry extraction on strips of planar
// faces, and the untrim and curve-cleaning implementations that answer
// empty. The expected sequence entries come from the faces' own parameter
// directions across the strip, compared with the first face's.
#include "operators/profile/HevKrExtractGeometryImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTopCleanCurveOperatorImpl.h"
#include "operators/profile/HevKrTopUntrimOperatorImpl.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopFactory.h"
#include "topology/tests/StripBrepSupport.h"

namespace {

using StripBrep::P3;

// Every test starts and ends with the factory instance released, so no body or factory state
// carries over from one test to the next. Body handles in the tests are locals of the test body
// and are therefore gone before TearDown runs.
class ExtractGeometryImplTest : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    // The lists run in parallel: entry i of faces, indices and sequence describes the same face.
    // Since closed starts as true, that value alone does not show that the collection wrote it; no
    // test here reads it.
    struct Chain {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        std::vector<int> orientations, indices, sides, sequence;
        bool closed = true;
    };

    // A null listed leaves the chain unrestricted; a list limits it to those faces. The result
    // starts from a fresh Chain each time, so empty lists after a call mean that nothing was
    // collected, not that old entries were cleared.
    static Chain Collect(const HevKrTopBody* body, const std::vector<HevKrRefPtr<HevKrTopFace>>* listed = nullptr) {
        Chain c;
        HevKrExtractGeometryImpl::CollectFaceChain(body, listed, c.faces, c.orientations, c.indices, c.sides,
                                                   c.sequence, c.closed, 0.001, 0.00872664626, 0.1);
        return c;
    }
};

// Only the sign of the product is used, so the directions need not be unit length.
double Dot(const P3& p, const P3& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; }

// The face's parameter direction across the strip (which runs along x).
P3 Across(const StripBrep::Patch& p) { return std::abs(p.a[1]) > std::abs(p.b[1]) ? p.a : p.b; }

// The sense is relative to the first face of the chain, not to an absolute direction. In
// SecondAgainst the middle face runs against both neighbours, so the entries are 1, -1, 1 from
// whichever end the chain starts.
TEST_F(ExtractGeometryImplTest, SequenceEntriesFollowTheSenseAcrossTheStrip) {
    struct Case {
        const char* name;
        std::vector<StripBrep::Patch> patches;
    };
    const std::vector<Case> cases{
        {"SameWay", {StripBrep::StripFace(0, true, false, false), StripBrep::StripFace(100, true, false, false),
                     StripBrep::StripFace(200, true, false, false)}},
        {"SecondAgainst", {StripBrep::StripFace(0, true, false, false), StripBrep::StripFace(100, true, false, true),
                           StripBrep::StripFace(200, true, false, false)}},
        {"AlongReversedOnly", {StripBrep::StripFace(0, true, false, false), StripBrep::StripFace(100, true, true, false)}},
        {"SwappedAndReversed", {StripBrep::StripFace(0, false, true, false), StripBrep::StripFace(100, true, true, true),
                                StripBrep::StripFace(200, false, false, true), StripBrep::StripFace(300, true, false, false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ON_Brep> brep(StripBrep::Build(c.patches));
        HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*brep);
        ASSERT_TRUE(body);
        const Chain chain = Collect(body.Get());
        // The sizes must match before the loop below, which indexes sequence and indices by the
        // length of faces. A missing face stops the test here instead of reading past an end.
        ASSERT_EQ(chain.faces.size(), c.patches.size());
        ASSERT_EQ(chain.sequence.size(), chain.faces.size());
        ASSERT_EQ(chain.indices.size(), chain.faces.size());
        EXPECT_EQ(chain.sequence[0], 1);
        // The reference is looked up through indices[0] because the chain may begin at a face
        // other than patch 0; the patches are in build order, the chain in its own.
        const P3 first = Across(c.patches[chain.indices[0]]);
        for (std::size_t i = 0; i < chain.faces.size(); ++i) {
            const int expected = Dot(Across(c.patches[chain.indices[i]]), first) > 0 ? 1 : -1;
            EXPECT_EQ(chain.sequence[i], expected) << "face " << i;
            // The face handle is the brep's face of that index.
            EXPECT_EQ(GetONBrepFaceOf(chain.faces[i].Get()).Get()->m_face_index, chain.indices[i]);
        }
    }
}

// The single face has two of its flags set, yet its entry is 1, because it is compared with
// itself. A wire body and a null body both leave the lists empty without failing.
TEST_F(ExtractGeometryImplTest, OneFaceGivesOneEntryAndNonBrepsGiveNothing) {
    std::unique_ptr<ON_Brep> brep(StripBrep::Build({StripBrep::StripFace(0, false, true, true)}));
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*brep);
    const Chain one = Collect(body.Get());
    ASSERT_EQ(one.faces.size(), 1u);
    EXPECT_EQ(one.sequence, std::vector<int>{1});

    HevKrRefPtr<HevKrTopBody> curve = UtilityTest::PolylineBody({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}});
    const Chain none = Collect(curve.Get());
    EXPECT_TRUE(none.faces.empty());
    EXPECT_TRUE(none.sequence.empty());
    EXPECT_TRUE(none.orientations.empty());
    const Chain null = Collect(nullptr);
    EXPECT_TRUE(null.faces.empty());
    EXPECT_TRUE(null.sequence.empty());
}

TEST_F(ExtractGeometryImplTest, ListedFacesLimitTheChain) {
    std::unique_ptr<ON_Brep> brep(StripBrep::Build(
        {StripBrep::StripFace(0, true, false, false), StripBrep::StripFace(100, true, false, true), StripBrep::StripFace(200, true, false, false)}));
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*brep);
    const Chain all = Collect(body.Get());
    ASSERT_EQ(all.faces.size(), 3u);
    // The listed handles come from the first collection on the same body. They are picked by brep
    // index, not by position, so the test holds for either direction of the chain.
    std::vector<HevKrRefPtr<HevKrTopFace>> listed;
    for (std::size_t i = 0; i < all.faces.size(); ++i) {
        if (all.indices[i] != 0) {
            listed.push_back(all.faces[i]);
        }
    }
    const Chain part = Collect(body.Get(), &listed);
    ASSERT_EQ(part.faces.size(), 2u);
    // Comparing as sets ignores the order in which the two remaining faces are chained.
    EXPECT_EQ(std::set<int>(part.indices.begin(), part.indices.end()), (std::set<int>{1, 2}));
    // Faces 1 and 2 run against each other across the strip.
    EXPECT_EQ(part.sequence[1], -part.sequence[0]);
    EXPECT_TRUE(HevKrExtractGeometryImpl::UseWholeBoundary(body.Get()));
    EXPECT_TRUE(HevKrExtractGeometryImpl::UseWholeBoundary(nullptr));
}

// This test has no fixture, so it releases the factory itself. The inner block makes all handles
// go out of scope before the closing release.
TEST(UntrimAndCleanImplementationsTest, AnswerEmptyAndOnlyStoreTolerances) {
    HevKrTopFactory::ReleaseInstance();
    {
        HevKrRefPtr<HevKrTopBody> plate =
            UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}));
        HevKrRefPtr<HevKrTopUntrimOperatorImpl> untrim =
            HevKrRefPtr<HevKrTopUntrimOperatorImpl>::Adopt(new HevKrTopUntrimOperatorImpl());
        // The handle is filled with the plate before each call, so an empty handle afterwards
        // proves that the call cleared it. Starting empty, a call that did nothing would pass too.
        HevKrRefPtr<HevKrTopObject> out(plate.Get());
        EXPECT_FALSE(untrim->Run());
        untrim->UntrimFace(plate.Get(), out);
        EXPECT_FALSE(out);
        out = plate.Get();
        untrim->UntrimFaceApproximated(out);
        EXPECT_FALSE(out);
        EXPECT_FALSE(untrim->UntrimGeometric(plate.Get()));
        out = plate.Get();
        untrim->GetResult(out);
        EXPECT_FALSE(out);

        HevKrRefPtr<HevKrConfig> config = HevKrRefPtr<HevKrConfig>::Adopt(new HevKrConfig());
        HevKrRefPtr<HevKrTopCleanCurveOperatorImpl> clean = MakeTopCleanCurveOperatorImpl(config.Get());
        ASSERT_TRUE(clean);
        // One reference is held by the local handle and one by the implementation. The count falls
        // back to 1 after clean is reset, which shows that the implementation gives its reference
        // up.
        EXPECT_EQ(config->GetRefCount(), 2);
        EXPECT_DOUBLE_EQ(clean->GetTolerance(), 0.1);
        EXPECT_DOUBLE_EQ(clean->GetSecondTolerance(), 0.4);
        // The new values differ from the defaults and from each other, so swapped setters or a Run
        // that restores 0.1 and 0.4 would be noticed.
        clean->SetTolerance(0.25);
        clean->SetSecondTolerance(0.75);
        clean->SetInputData(plate.Get(), nullptr);
        clean->SetMode(3);
        EXPECT_FALSE(clean->Run());
        EXPECT_DOUBLE_EQ(clean->GetTolerance(), 0.25);
        EXPECT_DOUBLE_EQ(clean->GetSecondTolerance(), 0.75);
        // Unlike the untrim result above, this one leaves the caller's handle as it was: the plate
        // goes in and the plate is still there.
        HevKrRefPtr<HevKrTopObject> kept(plate.Get());
        clean->GetResult(kept);
        EXPECT_EQ(kept.Get(), plate.Get());
        clean.Reset();
        EXPECT_EQ(config->GetRefCount(), 1);

        // The list starts with one point to show that a false answer neither clears it nor appends
        // to it.
        std::vector<Krx3DPoint> points{Krx3DPoint(1, 2, 3)};
        EXPECT_FALSE(ObjectPairPoints(points, plate.Get(), plate.Get()));
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0].GetX(), 1.0);
    }
    HevKrTopFactory::ReleaseInstance();
}

}  // namespace

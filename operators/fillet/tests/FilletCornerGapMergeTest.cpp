// How the run merges the patches of corner gaps into its fitted surfaces:
// by join mode a patch is inserted, replaces the surface before or after the
// gap, or replaces the one before and removes the one after, and every index
// that refers to a surface follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "operators/segments/tests/FilletPairFixture.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Lists = HevKrTopFilletOperator310::RunLists;

// A gap whose closing answers as scripted: the patch (a small square), the
// join mode, the trim curves.
class ScriptedGap : public HevKrTopFilletGapSegment210 {
public:
    ScriptedGap(int index, int mode, bool succeed, bool trims)
        : HevKrTopFilletGapSegment210(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, nullptr, nullptr),
          succeeds(succeed) {
        SetChainIndex(index);
        SetSupportIndices(7, 8);
        m_joinMode = mode;
        const double o[3] = {0, 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
        m_patchSurface = fillet_test::MakePlane(o, du, dv, 0, 1, 0, 1);
        m_patchBody = UtilityTest::SurfaceBody(m_patchSurface);
        if (trims) {
            m_firstTrimCurve = UtilityTest::SurfaceBody(m_patchSurface);
            m_secondTrimCurve = UtilityTest::SurfaceBody(m_patchSurface);
        }
    }
    bool Compute() override {
        ++computed;
        return succeeds;
    }
    HevKrRefPtr<KrxNurbsDiPar> Patch() const { return m_patchSurface; }
    bool succeeds;
    int computed = 0;
};

class FilletCornerGapMerge : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
        pair = fillet_pair::Wedge(1.5);
        ASSERT_TRUE(pair.ok);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    // Four segments over quarters of the wedge's trace, with surfaces 0..3.
    Lists FourSurfaces() {
        Lists lists;
        const double L = pair.t1 - pair.t0;
        for (int k = 0; k < 4; ++k) {
            HevKrRefPtr<HevKrTopFilletSegment> base =
                CreateTopFilletSegment(pair.f.Get(), 0, 0.1, nullptr, nullptr);
            HevKrRefPtr<HevKrTopFilletSegment310> segment(dynamic_cast<HevKrTopFilletSegment310*>(base.Get()));
            segment->SetLimits(pair.t0, pair.t1);
            segment->SetRange(pair.t0 + 0.25 * k * L, pair.t0 + 0.25 * (k + 1) * L, true);
            segment->SetAuxiliaryValue(k);
            lists.segments.push_back(segment);
            const double o[3] = {double(k), 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
            lists.surfaces.push_back(fillet_test::MakePlane(o, du, dv, 0, 1, 0, 1));
            lists.faceIndices1.push_back(k);
            lists.faceIndices2.push_back(10 + k);
            lists.sideCodes.push_back(0);
        }
        lists.junctionFlags = {1, 1, 1};
        lists.transitions = {HevKrTopFilletTransition(0.1, 0, 0, 0), HevKrTopFilletTransition(0.2, 0, 0, 0),
                             HevKrTopFilletTransition(0.3, 0, 0, 0)};
        return lists;
    }
    fillet_pair::Pair pair;
};

std::vector<int> AuxValues(const Lists& lists) {
    std::vector<int> out;
    for (auto& s : lists.segments) out.push_back(s->GetAuxiliaryValue());
    return out;
}

}  // namespace

TEST_F(FilletCornerGapMerge, EachJoinModeMovesTheSurfacesAndTheirIndices) {
    struct Case {
        const char* name;
        int mode;
        size_t surfaces;
        int patchAt;
        std::vector<int> aux;    // the segments' surface indices afterwards
        std::vector<int> flags;  // the joint codes afterwards
        std::vector<int> faces1;
        // Knot and control point counts moved by the merge: every surface
        // here is one span with two control points along u.
        int knots, controls;
    } cases[] = {
        {"inserted", 0, 5, 2, {0, 1, 3, 4}, {1, -2, -2, 1}, {0, 1, 7, 2, 3}, 1, 2},
        {"replaces the one before", 1, 4, 1, {0, -1, 2, 3}, {-2, -2, 1}, {0, 1, 2, 3}, 0, 1},
        {"replaces the one after", 2, 4, 2, {0, 1, -1, 3}, {1, -2, -2}, {0, 1, 2, 3}, 0, 1},
        {"replaces before, removes after", 3, 3, 1, {0, -1, -1, 2}, {-2, -2}, {0, 1, 3}, -1, 0},
    };
    for (const Case& c : cases) {
        HevKrTopFilletOperator310 op(HevKrMakeRef<HevKrConfig>());
        Lists lists = FourSurfaces();
        const auto original = lists.surfaces;
        // A boundary recorded on the last surface follows the shifts.
        lists.boundaries.push_back({nullptr, Krx3DPoint(), Krx3DVector(), 3});
        HevKrRefPtr<ScriptedGap> gap = HevKrRefPtr<ScriptedGap>::Adopt(new ScriptedGap(2, c.mode, true, false));
        lists.gapSegments.push_back(HevKrRefPtr<HevKrTopFilletGapSegment210>(gap.Get()));
        op.resultSegments = 0;
        op.resultControlPoints = 0;
        op.CloseCornerGaps(lists);
        EXPECT_EQ(op.resultSegments, c.knots) << c.name;
        EXPECT_EQ(op.resultControlPoints, c.controls) << c.name;
        EXPECT_TRUE(lists.gapSegments.empty()) << c.name;
        ASSERT_EQ(lists.surfaces.size(), c.surfaces) << c.name;
        EXPECT_EQ(lists.surfaces[size_t(c.patchAt)], gap->Patch()) << c.name;
        EXPECT_EQ(AuxValues(lists), c.aux) << c.name;
        EXPECT_EQ(lists.junctionFlags, c.flags) << c.name;
        EXPECT_EQ(lists.transitions.size(), c.flags.size()) << c.name;
        EXPECT_EQ(lists.faceIndices1, c.faces1) << c.name;
        EXPECT_EQ(lists.faceIndices2.size(), c.surfaces) << c.name;
        EXPECT_EQ(lists.sideCodes.size(), c.surfaces) << c.name;
        ASSERT_EQ(lists.patches.size(), 1u) << c.name;
        EXPECT_EQ(lists.patches[0].second, c.patchAt) << c.name;
        // Every segment that still has a surface points at its own.
        for (size_t k = 0; k < lists.segments.size(); ++k) {
            const int a = lists.segments[k]->GetAuxiliaryValue();
            if (a >= 0) {
                EXPECT_EQ(lists.surfaces[size_t(a)], original[k]) << c.name << " segment " << k;
            }
        }
        // The boundary on the old last surface stays on it.
        EXPECT_EQ(lists.boundaries[0].index, c.mode == 0 ? 4 : (c.mode == 3 ? 2 : 3)) << c.name;
        // A gap without end face counts as a failure of its own.
        EXPECT_EQ(op.gapFailures, 1) << c.name;
    }
}

TEST_F(FilletCornerGapMerge, GapsAreClosedFromTheHighestIndexAndTrimTheirNeighbours) {
    HevKrTopFilletOperator310 op(HevKrMakeRef<HevKrConfig>());
    Lists lists = FourSurfaces();
    const auto original = lists.surfaces;
    HevKrRefPtr<ScriptedGap> low = HevKrRefPtr<ScriptedGap>::Adopt(new ScriptedGap(1, 0, true, true));
    HevKrRefPtr<ScriptedGap> high = HevKrRefPtr<ScriptedGap>::Adopt(new ScriptedGap(3, 3, true, false));
    lists.gapSegments = {HevKrRefPtr<HevKrTopFilletGapSegment210>(low.Get()),
                         HevKrRefPtr<HevKrTopFilletGapSegment210>(high.Get())};
    op.CloseCornerGaps(lists);
    // The high gap first: surface 2 becomes its patch, surface 3 goes; then
    // the low gap inserts its patch at 1.
    ASSERT_EQ(lists.surfaces.size(), 4u);
    EXPECT_EQ(lists.surfaces[0], original[0]);
    EXPECT_EQ(lists.surfaces[2], original[1]);
    EXPECT_EQ(AuxValues(lists), (std::vector<int>{0, 2, -1, -1}));
    ASSERT_EQ(lists.patches.size(), 2u);
    // The first patch moved up with the insertion.
    EXPECT_EQ(lists.patches[0].second, 3);
    EXPECT_EQ(lists.patches[1].second, 1);
    // The inserted patch's trim curves go to its two neighbours.
    ASSERT_EQ(lists.trimCurves.size(), 2u);
    EXPECT_EQ(lists.trimCurves[0].second, 0);
    EXPECT_EQ(lists.trimCurves[1].second, 2);
    EXPECT_EQ(low->computed, 1);
    EXPECT_EQ(high->computed, 1);
}

TEST_F(FilletCornerGapMerge, AGapThatFailsLeavesTheSurfacesAndIsMeasuredAgain) {
    HevKrTopFilletOperator310 op(HevKrMakeRef<HevKrConfig>());
    Lists lists = FourSurfaces();
    const auto original = lists.surfaces;
    lists.junctionFlags = {1, -2, 1};
    HevKrRefPtr<ScriptedGap> gap = HevKrRefPtr<ScriptedGap>::Adopt(new ScriptedGap(2, 0, false, true));
    lists.gapSegments = {HevKrRefPtr<HevKrTopFilletGapSegment210>(gap.Get())};
    op.CloseCornerGaps(lists);
    EXPECT_EQ(lists.surfaces, original);
    EXPECT_TRUE(lists.patches.empty());
    EXPECT_TRUE(lists.trimCurves.empty());
    // The two quarters of one trace meet: position and normals agree.
    EXPECT_EQ(lists.junctionFlags[1], 1);
    EXPECT_LT(lists.transitions[1].firstPointDistance, 1e-6);
    EXPECT_EQ(op.gapFailures, 0);
}

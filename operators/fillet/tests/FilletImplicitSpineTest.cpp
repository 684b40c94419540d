// The implicit spine: the merging of the ordered chain into pieces, and the
// spine of the planes at 90 degrees, which must be the line of the fillet's
// centres, equally far from both planes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/KrxWire.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

// The piece sizes after merging a chain of single segments.
std::vector<int> Pieces(std::vector<int> flags, int count, int closed) {
    std::vector<int> pieces(size_t(count), 1);
    HevKrTopFilletOperator310::PlanSpineMerges(flags, count, closed, [&](int k) {
        pieces[size_t(k)] += pieces[size_t(k + 1)];
        pieces.erase(pieces.begin() + k + 1);
    });
    EXPECT_EQ(flags.size() + (closed ? 0u : 1u), pieces.size());
    return pieces;
}

class FilletImplicitSpine : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST(FilletSpineMerges, AChainMergesIntoQuartersAndKeepsItsOpenJunctions) {
    struct Case {
        const char* name;
        std::vector<int> flags;
        int count, closed;
        std::vector<int> pieces;
    } cases[] = {
        {"ten mergeable", std::vector<int>(9, 1), 10, 0, {3, 4, 3}},
        {"sixteen mergeable", std::vector<int>(15, 2), 16, 0, {5, 5, 5, 1}},
        {"two mergeable", {1}, 2, 0, {1, 1}},
        {"a fifth junction that does not merge", {1, 1, 1, 1, 0, 1, 1, 1, 1}, 10, 0, {3, 2, 5}},
        {"nothing mergeable", {0, -1, 0}, 4, 0, {1, 1, 1, 1}},
        {"one segment", {}, 1, 0, {1}},
        // The closing junction (the last flag) never merges.
        {"closed chain of three", {1, 1, 1}, 3, 1, {1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pieces(c.flags, c.count, c.closed), c.pieces) << c.name;
    }
}

TEST_F(FilletImplicitSpine, ThePlanesGiveTheLineOfCentres) {
    fillet_pairs::Supports p = fillet_pairs::Planes(30.0);
    auto op = fillet_pairs::MakeOperator(p, 5.0);
    // A law fillet without a spine asks for the implicit one.
    op->SetRadii(5.0, 8.0, 1.5, 0);
    op->filletKind = 1;
    HevKrTopFilletOperator310::RunLists lists;
    fillet_pairs::ComputeChain(*op, lists);
    ASSERT_TRUE(op->spineWire);
    EXPECT_EQ(op->spineSource, 2);
    const double a = 0.0, b = op->spineWire->GetEndParameter();
    ASSERT_GT(b - a, 20.0);
    for (int i = 0; i <= 40; ++i) {
        double q[3], d[3], dd[3];
        op->spineWire->Evaluate(a + (b - a) * i / 40.0, q, d, dd);
        // The constant fillet of the smaller radius has its centres at
        // (x, 5, 5): equally far from both planes, along the edge.
        EXPECT_NEAR(q[1], q[2], op->approxTolerance) << i;
        EXPECT_NEAR(q[1], 5.0, op->approxTolerance) << i;
        EXPECT_NEAR(std::fabs(d[0]) / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1.0, 1e-6) << i;
    }
}

TEST_F(FilletImplicitSpine, FarSupportsGiveNoSpineAndKeepTheOldOne) {
    fillet_pairs::Supports p = fillet_pairs::Planes(30.0);
    const double o[3] = {0, 500, 500}, du[3] = {1, 0, 0}, dv[3] = {0, 0, 1};
    p.s2 = fillet_test::MakePlane(o, du, dv, 0.0, 10.0, 0.0, 10.0);
    auto op = fillet_pairs::MakeOperator(p, 5.0);
    HevKrTopFilletOperator310::RunLists lists;
    fillet_pairs::ComputeChain(*op, lists);  // prepares the faces
    EXPECT_TRUE(lists.segments.empty());
    HevKrRefPtr<KrxWire> old = HevKrMakeRef<KrxWire>(std::vector<HevKrRefPtr<KrxCurve>>{
        UtilityTest::Segment(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0))});
    HevKrRefPtr<KrxWire> holder = old;
    op->ComputeImplicitSpine(holder, false);
    EXPECT_EQ(holder.Get(), old.Get());
    op->ComputeImplicitSpine(holder, true);
    EXPECT_EQ(holder.Get(), old.Get());
}

TEST_F(FilletImplicitSpine, KeptSegmentsGiveOneCurveEach) {
    // The floor cut across the edge into ten strip faces: ten segments in
    // one smooth chain. Merged, they make the pieces 3, 4 and 3 (three
    // curves); kept, every segment gives its own curve.
    fillet_pairs::Supports p = fillet_pairs::Planes(100.0);
    for (bool keep : {false, true}) {
        auto op = fillet_pairs::MakeOperator(p, 5.0);
        op->support1 = fillet_pairs::StripedFirstPlane(100.0, 10);
        HevKrTopFilletOperator310::RunLists lists;
        fillet_pairs::ComputeChain(*op, lists);  // prepares the faces
        ASSERT_EQ(lists.segments.size(), 10u);
        HevKrRefPtr<KrxWire> spine;
        op->ComputeImplicitSpine(spine, keep);
        ASSERT_TRUE(spine) << (keep ? "kept" : "merged");
        EXPECT_EQ(spine->GetCurveCount(), keep ? 10 : 3);
        // Either way the spine is the line of centres (x, 5, 5) over the
        // fillet's whole length.
        double q[3], d[3], dd[3];
        spine->Evaluate(0.0, q, d, dd);
        const double x0 = q[0];
        spine->Evaluate(spine->GetEndParameter(), q, d, dd);
        EXPECT_NEAR(std::fabs(q[0] - x0), 100.0, 0.1) << keep;
        for (int i = 0; i <= 40; ++i) {
            spine->Evaluate(spine->GetEndParameter() * i / 40.0, q, d, dd);
            EXPECT_NEAR(q[1], 5.0, op->approxTolerance) << keep << " " << i;
            EXPECT_NEAR(q[2], 5.0, op->approxTolerance) << keep << " " << i;
        }
    }
}

TEST_F(FilletImplicitSpine, SupportsFartherThanOneAndThreeQuarterRadiiGiveNoSpine) {
    // Two small half planes (4 x 4) in a wedge of 30 degrees about the x
    // axis, both starting g from the axis: a ball of radius 5 touches both
    // 5 / tan 15 = 18.66 from the axis, on both faces. The faces lie 0.5 g
    // apart, their cells as the pair search measures them (each grown by a
    // sixteenth of its size, 0.25) 0.5 g - 0.5. At g = 18.4 the cells lie
    // 1.74 radii apart and the spine is made; at g = 18.6, 1.76 radii apart,
    // the pair is not even tried and the old spine stays.
    const double r = 5.0, half = M_PI / 12.0;
    for (double g : {18.4, 18.6}) {
        fillet_pairs::Supports p;
        const double o1[3] = {0, g, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
        p.s1 = fillet_test::MakePlane(o1, x, y, 0.0, 4.0, 0.0, 4.0);
        const double c = std::cos(2 * half), s = std::sin(2 * half);
        const double o2[3] = {0, g * c, g * s}, slope[3] = {0, c, s};
        p.s2 = fillet_test::MakePlane(o2, x, slope, 0.0, 4.0, 0.0, 4.0);
        const double up[3] = {0, 0, 1}, under[3] = {0, s, -c};
        p.sign1 = fillet_test::KeepsSide(*p.s1, 2, 2, up) ? 1 : -1;
        p.sign2 = fillet_test::KeepsSide(*p.s2, 2, 2, under) ? 1 : -1;
        auto op = fillet_pairs::MakeOperator(p, r);
        HevKrTopFilletOperator310::RunLists lists;
        fillet_pairs::ComputeChain(*op, lists);  // prepares the faces
        HevKrRefPtr<KrxWire> old = HevKrMakeRef<KrxWire>(std::vector<HevKrRefPtr<KrxCurve>>{
            UtilityTest::Segment(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0))});
        HevKrRefPtr<KrxWire> holder = old;
        op->ComputeImplicitSpine(holder, false);
        if (g < 18.5) {
            ASSERT_TRUE(holder);
            EXPECT_NE(holder.Get(), old.Get());
            // The spine runs along the wedge, equally far from both faces.
            double q[3], d[3], dd[3];
            holder->Evaluate(0.5 * holder->GetEndParameter(), q, d, dd);
            const double toFloor = q[2], toSlope = std::fabs(-s * q[1] + c * q[2]);
            EXPECT_NEAR(toFloor, toSlope, 0.01);
        } else {
            EXPECT_EQ(holder.Get(), old.Get());
        }
    }
}

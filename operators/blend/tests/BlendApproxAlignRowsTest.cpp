// Putting the common row of two neighbouring result surfaces on one point.
#include <gtest/gtest.h>

#include <cmath>

#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/tests/BlendApproxTestSupport.h"

using namespace BlendApproxTestSupport;

namespace {

// Two bilinear strips along x that should meet at x = 5; the second starts
// `gap` further on and `lift` higher.
struct Pair {
    HevKrRefPtr<KrxNurbsDiPar> a;
    HevKrRefPtr<KrxNurbsDiPar> b;
};

// The gap and the lift move just the first row of b; its far row stays at x = 10, z = 0. A lift
// therefore tilts b, and a gap shortens it instead of shifting it.
Pair MakePair(double gap, double lift) {
    Pair p;
    p.a = RuledPatch(Krx3DPoint(0, 0, 0), Krx3DPoint(5, 0, 0), Krx3DPoint(0, 10, 0), Krx3DPoint(5, 10, 0), 0.0, 1.0,
                     2);
    p.b = RuledPatch(Krx3DPoint(5 + gap, 0, lift), Krx3DPoint(10, 0, 0), Krx3DPoint(5 + gap, 10, lift),
                     Krx3DPoint(10, 10, 0), 0.0, 1.0, 2);
    return p;
}

TEST(BlendApproxAlignRows, CommonRowByMode) {
    struct Case {
        int mode;
        double x;
    };
    // With a gap of 0.1 the facing rows stand at x = 5 and x = 5.1. Mode 0 puts both on the mean
    // (5 + 5.1) / 2 = 5.05, mode 1 on b's row at 5.1, mode 2 on a's row at 5.0.
    const Case cases[] = {{0, 5.05}, {1, 5.1}, {2, 5.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Pair p = MakePair(0.1, 0.0);
        auto approx = StraightChain({0.0, 10.0}).Make();
        // The angle between two normals is not negative, so a -1 left over after the call would
        // show that nothing was written.
        double angle = -1.0;
        EXPECT_TRUE(approx->AlignSurfaceRows(*p.a, *p.b, c.mode, angle));
        const int last = p.a->GetNumberOfControlPointsU() - 1;
        for (int j = 0; j < 2; ++j) {
            Krx3DPoint qa, qb;
            p.a->GetControlPoint(last, j, qa);
            p.b->GetControlPoint(0, j, qb);
            EXPECT_LT(qa.DistanceTo(qb), 1e-12);
            EXPECT_NEAR(qa[0], c.x, 1e-12);
        }
        // Both flat in z = 0: the normals agree across the junction.
        EXPECT_NEAR(angle, 0.0, 1e-9);
    }
}

TEST(BlendApproxAlignRows, RationalPairTakesTheWeightedMean) {
    Pair p = MakePair(0.1, 0.0);
    auto ra = HevKrMakeRef<KrxNurbsDiPar>(p.a->GetKnotVectorU(), p.a->GetKnotVectorV(), 4, true);
    auto rb = HevKrMakeRef<KrxNurbsDiPar>(p.b->GetKnotVectorU(), p.b->GetKnotVectorV(), 4, true);
    const int nA = p.a->GetNumberOfControlPointsU();
    const int nB = p.b->GetNumberOfControlPointsU();
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < nA; ++i) {
            Krx3DPoint q;
            p.a->GetControlPoint(i, j, q);
            // Points are stored multiplied by their weight: (5, 0, 0) with weight 2 becomes (10,
            // 0, 0, 2). Unequal weights at the junction are what tells this mean apart from a mean
            // of plain points.
            const double w = i == nA - 1 ? 2.0 : 1.0;
            ra->SetControlPoint(i, j, std::vector<double>{q[0] * w, q[1] * w, q[2] * w, w});
        }
        for (int i = 0; i < nB; ++i) {
            Krx3DPoint q;
            p.b->GetControlPoint(i, j, q);
            rb->SetControlPoint(i, j, std::vector<double>{q[0], q[1], q[2], 1.0});
        }
    }
    auto approx = StraightChain({0.0, 10.0}).Make();
    double angle = -1.0;
    // For a pair without weights mode 1 takes b's row. Here both rows become the point 7.55 / 1.5
    // = 5.033, pulled from the plain mean 5.05 towards the heavier row of a.
    EXPECT_TRUE(approx->AlignSurfaceRows(*ra, *rb, 1, angle));
    std::vector<double> va, vb;
    ra->GetControlPoint(nA - 1, 0, va);
    rb->GetControlPoint(0, 0, vb);
    // Mean of (10, 0, 0, 2) and (5.1, 0, 0, 1), whatever the mode.
    EXPECT_NEAR(va[0], 7.55, 1e-12);
    EXPECT_NEAR(va[3], 1.5, 1e-12);
    EXPECT_EQ(va, vb);
}

TEST(BlendApproxAlignRows, RowThatSpoilsASoundNetIsTakenBack) {
    // B's first row lies beyond its second: moving it onto A's end (mode 2)
    // folds B's net back.
    Pair p;
    p.a = RuledPatch(Krx3DPoint(0, 0, 0), Krx3DPoint(8, 0, 0), Krx3DPoint(0, 10, 0), Krx3DPoint(8, 10, 0), 0.0, 1.0,
                     1);
    // Two spans give b rows at x = 5, 7.5 and 10. Mode 2 would put the first one at 8, past the
    // second at 7.5.
    p.b = RuledPatch(Krx3DPoint(5, 0, 0), Krx3DPoint(10, 0, 0), Krx3DPoint(5, 10, 0), Krx3DPoint(10, 10, 0), 0.0,
                     1.0, 2);
    // The call works on the surfaces in place, so the comparison below needs copies made
    // beforehand.
    const KrxNurbsDiPar beforeA(*p.a);
    const KrxNurbsDiPar beforeB(*p.b);
    auto approx = StraightChain({0.0, 10.0}).Make();
    double angle = -1.0;
    EXPECT_FALSE(approx->AlignSurfaceRows(*p.a, *p.b, 2, angle));
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < p.b->GetNumberOfControlPointsU(); ++i) {
            Krx3DPoint q, r;
            p.b->GetControlPoint(i, j, q);
            beforeB.GetControlPoint(i, j, r);
            EXPECT_EQ(q.DistanceTo(r), 0.0);
        }
        // a has a single span, so its row 1 is its last one, the row that takes part in the
        // junction.
        Krx3DPoint q, r;
        p.a->GetControlPoint(1, j, q);
        beforeA.GetControlPoint(1, j, r);
        EXPECT_EQ(q.DistanceTo(r), 0.0);
    }
    // The angle is reported for a refused alignment too.
    EXPECT_GE(angle, 0.0);
}

TEST(BlendApproxAlignRows, DifferentRowLengthsOnlyMeasure) {
    Pair p = MakePair(0.0, 0.0);
    const KrxKnotVector ku(2, 0.0, 1.0, 0.001);
    const KrxKnotVector kv(3, 0.0, 1.0, 0.001);
    // b has three points along the junction row and a has two, so the points cannot be paired one
    // to one.
    auto b = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    // B turned up by 0.2 rad about the line x = 5, z = 0.
    for (int j = 0; j < 3; ++j) {
        b->SetControlPoint(0, j, Krx3DPoint(5.0, 5.0 * j, 0.0));
        b->SetControlPoint(1, j, Krx3DPoint(5.0 + 5.0 * std::cos(0.2), 5.0 * j, 5.0 * std::sin(0.2)));
    }
    auto approx = StraightChain({0.0, 10.0}).Make();
    double angle = -1.0;
    // The call still returns true, and the angle comes back in radians.
    EXPECT_TRUE(approx->AlignSurfaceRows(*p.a, *b, 0, angle));
    EXPECT_NEAR(angle, 0.2, 1e-9);
}

}  // namespace

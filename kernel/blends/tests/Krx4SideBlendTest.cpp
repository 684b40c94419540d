// The four-sided blend object: how its constructors place and orient the
// boundaries, its defaults, setters and the interior point inputs.
#include "kernel/blends/Krx4SideBlend.h"

#include <gtest/gtest.h>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxTestCurves.h"

namespace {

// The curve has two control points in the plane z = 0. The result is held through the base class
// pointer type that the blend constructors and KrxWire take.
HevKrRefPtr<KrxCurve> Segment(double x0, double y0, double x1, double y1) {
    return HevKrRefPtr<KrxCurve>(KrxTestCurves::Polynomial({x0, y0, 0, x1, y1, 0}, 2).Get());
}

// Adopt takes over the count the new wire starts with, so the returned pointer is its only owner.
// The reference counts of 2 and 1 expected by the loop test depend on this.
HevKrRefPtr<KrxWire> WireOf(double x0, double y0, double x1, double y1) {
    HevKrRefPtr<KrxCurve> c = Segment(x0, y0, x1, y1);
    return HevKrRefPtr<KrxWire>::Adopt(new KrxWire(std::vector<KrxCurve*>{c.Get()}));
}

double StartX(KrxWire& w) { return w.GetStartPointAndTangent(nullptr)[0]; }
double StartY(KrxWire& w) { return w.GetStartPointAndTangent(nullptr)[1]; }

}  // namespace

TEST(Krx4SideBlend, LoopConstructorPlacesAndReversesTheWires) {
    // Unit square loop from corner 0-0: left side up, top side right, right
    // side down, bottom side left.
    HevKrRefPtr<KrxWire> left = WireOf(0, 0, 0, 1), top = WireOf(0, 1, 1, 1), right = WireOf(1, 1, 1, 0),
                         bottom = WireOf(1, 0, 0, 0);
    // Loop positions 0, 1, 2, 3 become sides 0, 3, 1, 2, so opposite boundaries get neighbouring
    // numbers: left and right are 0 and 1, bottom and top are 2 and 3.
    KrxWire* loop[4] = {left.Get(), top.Get(), right.Get(), bottom.Get()};
    // Given in loop order and moved along with the wires: the 2 at loop position 2 must come back
    // from side 1. Top and bottom share the value 1, so only the wire pointers tell those two
    // sides apart.
    const int continuity[4] = {0, 1, 2, 1};
    auto config = HevKrRefPtr<HevKrConfig>::Adopt(new HevKrConfig());
    {
        // The inner scope destroys the blend before the counts are read again, which shows that
        // its references are given back.
        Krx4SideBlend blend(loop, continuity, config.Get());
        EXPECT_TRUE(blend.IsWireMode());
        EXPECT_EQ(blend.GetWire(0), left.Get());
        EXPECT_EQ(blend.GetWire(3), top.Get());
        EXPECT_EQ(blend.GetWire(1), right.Get());
        EXPECT_EQ(blend.GetWire(2), bottom.Get());
        EXPECT_EQ(blend.GetContinuity(0), 0);
        EXPECT_EQ(blend.GetContinuity(3), 1);
        EXPECT_EQ(blend.GetContinuity(1), 2);
        EXPECT_EQ(blend.GetContinuity(2), 1);
        EXPECT_EQ(blend.GetConfig(), config.Get());
        // The object holds its own references.
        EXPECT_EQ(left->GetRefCount(), 2);
        EXPECT_EQ(config->GetRefCount(), 2);
    }
    EXPECT_EQ(left->GetRefCount(), 1);
    EXPECT_EQ(config->GetRefCount(), 1);
    // Sides 1 and 2 now run in the positive directions (the caller's wires).
    EXPECT_NEAR(StartY(*right), 0.0, 1e-12);
    // The bottom wire was built from x = 1 to x = 0, so a start at 0 means it was reversed in
    // place, and it stays so after the blend is gone.
    EXPECT_NEAR(StartX(*bottom), 0.0, 1e-12);
    // Left and top already ran from 0 to 1; a needless reversal would give 1 here.
    EXPECT_NEAR(StartY(*left), 0.0, 1e-12);
    EXPECT_NEAR(StartX(*top), 0.0, 1e-12);
}

TEST(Krx4SideBlend, DefaultsAndSetters) {
    HevKrRefPtr<KrxCurve> c0 = Segment(0, 0, 0, 1), c1 = Segment(1, 0, 1, 1), c2 = Segment(0, 0, 1, 0);
    Krx4SideBlend blend(c0.Get(), c1.Get(), c2.Get(), nullptr, nullptr);
    EXPECT_FALSE(blend.IsWireMode());
    EXPECT_EQ(blend.GetCurve(1), c1.Get());
    EXPECT_EQ(blend.GetCurve(3), nullptr);
    // An index past the last side gives null.
    EXPECT_EQ(blend.GetCurve(4), nullptr);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(blend.GetContinuity(s), 1);
        EXPECT_FALSE(blend.GetKeepExact(s));
    }
    EXPECT_EQ(blend.GetOrderU(), 6);
    EXPECT_EQ(blend.GetOrderV(), 6);
    EXPECT_EQ(blend.GetPositionTolerance(), 0.001);
    EXPECT_EQ(blend.GetAngleTolerance(), 0.001745329252);
    EXPECT_EQ(blend.GetCurvatureTolerance(), 0.05);
    EXPECT_EQ(blend.GetToleranceScale(), 1.0);
    EXPECT_EQ(blend.GetCurvatureSlopeTolerance(), 0.2);
    EXPECT_EQ(blend.GetFittingWeight(), 1.0);
    EXPECT_EQ(blend.GetJunctionKnotLimit(), 4);
    EXPECT_EQ(blend.stageControl, 1.0);
    EXPECT_TRUE(blend.finalPass);
    // Starting at -1 proves that all three outputs are written, even before any computation.
    double p = -1, t = -1, k = -1;
    blend.GetDeviations(&p, &t, &k);
    EXPECT_EQ(p, 0.0);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(k, 0.0);

    // Six different values, so two swapped arguments would show up in the getters.
    blend.SetTolerances(0.01, 0.02, 0.03, 4.0, 0.5, 2.0);
    EXPECT_EQ(blend.GetPositionTolerance(), 0.01);
    EXPECT_EQ(blend.GetAngleTolerance(), 0.02);
    EXPECT_EQ(blend.GetCurvatureTolerance(), 0.03);
    EXPECT_EQ(blend.GetToleranceScale(), 4.0);
    EXPECT_EQ(blend.GetCurvatureSlopeTolerance(), 0.5);
    EXPECT_EQ(blend.GetFittingWeight(), 2.0);
    blend.SetContinuities(2, 0, 1, 2);
    EXPECT_EQ(blend.GetContinuity(0), 2);
    EXPECT_EQ(blend.GetContinuity(1), 0);
    // Only two of the six arguments are true, yet sides 1, 2 and 3 and the U order flag all read
    // back true: the flags are coupled, not six independent values.
    blend.SetKeepExact(false, true, false, false, false, true);
    EXPECT_FALSE(blend.GetKeepExact(0));
    EXPECT_TRUE(blend.GetKeepExact(1));
    EXPECT_TRUE(blend.GetKeepExact(2));
    EXPECT_TRUE(blend.GetKeepExact(3));
    EXPECT_FALSE(blend.GetUseOrderV());
    EXPECT_TRUE(blend.GetUseOrderU());
    blend.SetOrders(4, 8);
    EXPECT_EQ(blend.GetOrderU(), 4);
    EXPECT_EQ(blend.GetOrderV(), 8);

    // A missing boundary: no patch, and the patch passed in is untouched.
    const double net[12] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
    // Two double knots at order 2 make the patch bilinear. With the net above it maps (u, v) to
    // (u, v, 0), so a changed patch shows when a point no longer equals its parameters.
    const double knots[2] = {0, 1};
    const int mult[2] = {2, 2};
    KrxKnotVector kv(2, 2, knots, mult);
    KrxNurbsDiPar patch(net, kv, kv, 3, false);
    // A value Compute would not leave by chance, so the 0 below must have been written by the
    // call.
    int detail = -7;
    EXPECT_EQ(blend.Compute(patch, &detail), 0);
    EXPECT_EQ(detail, 0);
    const double uv[2] = {0.25, 0.75};
    std::vector<double> s;
    patch.EvaluatePoint(uv, s);
    EXPECT_NEAR(s[0], 0.25, 1e-15);
    EXPECT_NEAR(s[1], 0.75, 1e-15);
}

TEST(Krx4SideBlend, InteriorPointsAndNormals) {
    // The cast picks the wire constructor; a plain nullptr would fit the curve constructor as
    // well.
    Krx4SideBlend blend(static_cast<KrxWire*>(nullptr), nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(blend.HasInteriorPoints());
    Krx2AxesArray points(2, 3), normals(2, 3), wrong(3, 3);
    points.Fill(1.0);
    normals.Fill(0.5);
    // Three rows of normals do not match two rows of points. The whole call is refused, so the
    // points are not stored either.
    EXPECT_FALSE(blend.SetInteriorPointsAndNormals(points, wrong));
    EXPECT_FALSE(blend.HasInteriorPoints());
    ASSERT_TRUE(blend.SetInteriorPointsAndNormals(points, normals));
    EXPECT_TRUE(blend.HasInteriorPoints());
    EXPECT_TRUE(blend.HasInteriorNormals());
    EXPECT_EQ(blend.GetInteriorNormals().Get(1, 2), 0.5);
    // Points alone switch the normals off but keep the old array.
    Krx2AxesArray other(1, 3);
    other.Fill(3.0);
    blend.SetInteriorPoints(other);
    EXPECT_TRUE(blend.HasInteriorPoints());
    EXPECT_FALSE(blend.HasInteriorNormals());
    EXPECT_EQ(blend.GetInteriorPoints().GetRowCount(), 1);
    // The two arrays may now differ in row count, so the normals may be paired with the points
    // only while HasInteriorNormals is true.
    EXPECT_EQ(blend.GetInteriorNormals().GetRowCount(), 2);
}

// The match operator on a patch whose V start lies 0.5 off a reference
// sheet's edge and 5 degrees askew: the matched boundary measured
// independently (the open peer's projection and local properties at 41
// samples), the rows the continuity does not reach, the side search and the
// orientation, the run's failures, and the curve-reference branch with its
// propagation modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <vector>

#include "MatchTestSupport.h"
#include "kernel/continuity/KrxMatchOperator.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/KrxToolData.h"

namespace {

using MatchTest::NetPoint;
using MatchTest::RowDifference;
using MatchTest::Shared;

HevKrRefPtr<KrxNurbsDiPar> MatchOpHeap(const KrxNurbsDiPar& s) {
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(s));
}

struct MatchOpContinuityCase {
    int continuity;
    double distance;
    double angle;
    double curvature;
};

std::ostream& operator<<(std::ostream& out, const MatchOpContinuityCase& c) { return out << "G" << c.continuity; }

class MatchOperatorContinuity : public ::testing::TestWithParam<MatchOpContinuityCase> {};

TEST_P(MatchOperatorContinuity, MatchedBoundaryMeetsTheReferenceEdge) {
    const MatchOpContinuityCase c = GetParam();
    HevKrRefPtr<KrxNurbsDiPar> patch = MatchOpHeap(MatchTest::SkewedPatch());
    HevKrRefPtr<KrxNurbsDiPar> reference = MatchOpHeap(MatchTest::Reference());

    const MatchTest::EdgeMeasure before = MatchTest::MeasureAgainstReference(*patch, 1, *reference);
    EXPECT_GT(before.distance, 0.49);
    EXPECT_GT(before.angle, 4.0 * MatchTest::kPi / 180.0);

    KrxMatchOperator op(Shared(patch.Get()), 1, Shared(reference.Get()), 2, c.continuity, -1);
    ASSERT_TRUE(op.Run());
    HevKrRefPtr<KrxNurbsDiPar> result = op.GetResult();
    ASSERT_TRUE(result);
    // The parametrisation of the input is kept.
    EXPECT_EQ(result->GetNumberOfControlPointsU(), patch->GetNumberOfControlPointsU());
    EXPECT_EQ(result->GetNumberOfControlPointsV(), patch->GetNumberOfControlPointsV());

    const MatchTest::EdgeMeasure after = MatchTest::MeasureAgainstReference(*result, 1, *reference);
    std::printf("continuity %d: distance %.3g, angle %.3g rad, relative curvature %.3g\n", c.continuity,
                after.distance, after.angle, after.curvature);
    EXPECT_LT(after.distance, c.distance);
    if (c.continuity >= 1) {
        EXPECT_LT(after.angle, c.angle);
    }
    if (c.continuity >= 2) {
        EXPECT_LT(after.curvature, c.curvature);
    }
    if (c.continuity == 3) {
        // The arc-length slope of the normal curvature across the edge on
        // both sides, by finite differences of the peer's curvature.
        Handle(Geom_BSplineSurface) a = OrvaneOcctTwins::SurfaceTwin(*result);
        Handle(Geom_BSplineSurface) r = OrvaneOcctTwins::SurfaceTwin(*reference);
        const double h = 1e-3;
        gp_Vec n;
        GeomLProp_SLProps pa(a, 0.5, 0.0, 1, 1e-12), pr(r, 0.5, 1.0, 1, 1e-12);
        const gp_Vec dirA = pa.D1V(), dirR = pr.D1V();
        const double slopeA = (MatchTest::PeerNormalCurvature(a, 0.5, h, dirA, n) -
                               MatchTest::PeerNormalCurvature(a, 0.5, 0.0, dirA, n)) / (h * dirA.Magnitude());
        const double slopeR = (MatchTest::PeerNormalCurvature(r, 0.5, 1.0, dirR, n) -
                               MatchTest::PeerNormalCurvature(r, 0.5, 1.0 - h, dirR, n)) / (h * dirR.Magnitude());
        std::printf("curvature slope across: matched %.4g, reference %.4g\n", slopeA, slopeR);
    }
    // The far boundary is only reached by the curvature derivative of a
    // bicubic across.
    if (c.continuity <= 2) {
        EXPECT_LT(RowDifference(*result, *patch, 3), 1e-9);
    }
    // The input is not changed.
    EXPECT_LT(RowDifference(*patch, MatchTest::SkewedPatch(), 0), 1e-15);
}

INSTANTIATE_TEST_SUITE_P(Levels, MatchOperatorContinuity,
                         ::testing::Values(MatchOpContinuityCase{0, 1e-8, 0.0, 0.0}, MatchOpContinuityCase{1, 1e-8, 1e-6, 0.0},
                                           MatchOpContinuityCase{2, 1e-8, 1e-6, 1e-3},
                                           MatchOpContinuityCase{3, 1e-8, 1e-6, 1e-3}));

// A patch whose V direction is a single span of the given order over the
// same continuation, so that the rows of a cross curve are its control
// points one by one.
KrxNurbsDiPar MatchOpPatchOfCrossOrder(int order, int innerKnots) {
    std::vector<double> knots = {0.0};
    std::vector<int> mults = {order};
    for (int k = 1; k <= innerKnots; ++k) {
        knots.push_back(double(k) / (innerKnots + 1));
        mults.push_back(1);
    }
    knots.push_back(1.0);
    mults.push_back(order);
    const KrxKnotVector kv(order, static_cast<int>(knots.size()), knots.data(), mults.data());
    const KrxNurbsDiPar skewed = MatchTest::SkewedPatch();
    std::vector<double> net;
    const int nU = skewed.GetNumberOfControlPointsU();
    const int nV = kv.GetNumberOfControlPoints();
    for (int i = 0; i < nU; ++i) {
        const Krx3DPoint base = NetPoint(skewed, i, 0);
        for (int j = 0; j < nV; ++j) {
            const double s = kv.GetGrevilleAbscissa(j);
            net.insert(net.end(), {base[0], base[1] + 6.0 * s, base[2] + 0.3 * s * s});
        }
    }
    return KrxNurbsDiPar(net, skewed.GetKnotVectorU(), kv, 3, false);
}

TEST(MatchOperator, EachContinuityMovesOnlyTheControlPointsItNeeds) {
    HevKrRefPtr<KrxNurbsDiPar> reference = MatchOpHeap(MatchTest::Reference());
    // A single span of order 6 across: level k moves rows 0 .. k.
    HevKrRefPtr<KrxNurbsDiPar> sextic = MatchOpHeap(MatchOpPatchOfCrossOrder(6, 0));
    for (int k = 0; k <= 3; ++k) {
        KrxMatchOperator op(Shared(sextic.Get()), 1, Shared(reference.Get()), 2, k, -1);
        ASSERT_TRUE(op.Run()) << k;
        HevKrRefPtr<KrxNurbsDiPar> result = op.GetResult();
        ASSERT_TRUE(result);
        for (int j = 0; j < 6; ++j) {
            const double moved = RowDifference(*result, *sextic, j);
            if (j <= k) {
                EXPECT_GT(moved, 1e-4) << "level " << k << " row " << j;
            } else {
                EXPECT_LT(moved, 1e-9) << "level " << k << " row " << j;
            }
        }
    }
    // Order 3 across (five rows): G3 is out of reach, three rows move.
    HevKrRefPtr<KrxNurbsDiPar> quadratic = MatchOpHeap(MatchOpPatchOfCrossOrder(3, 2));
    KrxMatchOperator op(Shared(quadratic.Get()), 1, Shared(reference.Get()), 2, 3, -1);
    ASSERT_TRUE(op.Run());
    HevKrRefPtr<KrxNurbsDiPar> result = op.GetResult();
    ASSERT_TRUE(result);
    for (int j = 0; j < 5; ++j) {
        const double moved = RowDifference(*result, *quadratic, j);
        if (j < 3) {
            EXPECT_GT(moved, 1e-4) << j;
        } else {
            EXPECT_LT(moved, 1e-9) << j;
        }
    }
}

TEST(MatchOperator, SearchedSidesFindTheTouchingSideAndKeepTheParametrisation) {
    HevKrRefPtr<KrxNurbsDiPar> reference = MatchOpHeap(MatchTest::Reference());
    // The patch turned in V: the side lying at the reference is now side 2.
    HevKrRefPtr<KrxNurbsDiPar> patch = MatchOpHeap(MatchTest::SkewedPatch());
    patch->ReverseV();
    KrxMatchOperator op(Shared(patch.Get()), -1, Shared(reference.Get()), -1, 1, -1);
    ASSERT_TRUE(op.Run());
    EXPECT_EQ(op.GetSide(), 2);
    EXPECT_EQ(op.GetReferenceSide(), 2);
    EXPECT_EQ(op.GetOrientation(), 1);
    HevKrRefPtr<KrxNurbsDiPar> result = op.GetResult();
    ASSERT_TRUE(result);
    // Rows 0 and 1 lie away from the matched side and are kept where they
    // were: the result runs in V as the input does.
    EXPECT_LT(RowDifference(*result, *patch, 0), 1e-9);
    EXPECT_LT(RowDifference(*result, *patch, 1), 1e-9);
    const MatchTest::EdgeMeasure m = MatchTest::MeasureAgainstReference(*result, 2, *reference);
    EXPECT_LT(m.distance, 1e-6);
    EXPECT_LT(m.angle, 1e-4);
}

TEST(MatchOperator, ReferenceRunningAgainstTheBoundaryIsTurned) {
    HevKrRefPtr<KrxNurbsDiPar> reference = MatchOpHeap(MatchTest::Reference());
    reference->ReverseU();
    HevKrRefPtr<KrxNurbsDiPar> patch = MatchOpHeap(MatchTest::SkewedPatch());
    KrxMatchOperator op(Shared(patch.Get()), 1, Shared(reference.Get()), 2, 2, -1);
    ASSERT_TRUE(op.Run());
    EXPECT_EQ(op.GetOrientation(), -1);
    HevKrRefPtr<KrxNurbsDiPar> result = op.GetResult();
    ASSERT_TRUE(result);
    // Matched point by point where the reference lies: every boundary point
    // next to its own foot, not the mirrored one.
    const MatchTest::EdgeMeasure m = MatchTest::MeasureAgainstReference(*result, 1, *reference);
    EXPECT_LT(m.distance, 1e-6);
    EXPECT_LT(m.angle, 1e-4);
    EXPECT_LT(m.curvature, 0.01);
    for (double u : {0.0, 0.3, 1.0}) {
        const double a[2] = {u, result->GetStartV()};
        const double b[2] = {u, patch->GetStartV()};
        Krx3DPoint pa, pb;
        result->EvaluatePointTo(a, pa);
        patch->EvaluatePointTo(b, pb);
        EXPECT_NEAR(pa[0], pb[0], 1e-6) << u;
    }
}

TEST(MatchOperator, ResultIsNullBeforeARunAndWithoutAReference) {
    HevKrRefPtr<KrxNurbsDiPar> patch = MatchOpHeap(MatchTest::SkewedPatch());
    KrxMatchOperator op(Shared(patch.Get()), 1, static_cast<KrxNurbsDiPar*>(nullptr), 2, 1, -1);
    EXPECT_FALSE(op.GetResult());
    EXPECT_FALSE(op.Run());
    EXPECT_FALSE(op.GetResult());
    KrxMatchOperator none(static_cast<KrxNurbsDiPar*>(nullptr), 1, Shared(patch.Get()), 2, 1, -1);
    EXPECT_FALSE(none.Run());
}

TEST(MatchOperator, FitThatGivesNoSurfaceFailsAndKeepsTheEarlierResult) {
    HevKrRefPtr<KrxNurbsDiPar> reference = MatchOpHeap(MatchTest::Reference());
    HevKrRefPtr<KrxNurbsDiPar> patch = MatchOpHeap(MatchTest::SkewedPatch());
    KrxMatchOperator op(Shared(patch.Get()), 1, Shared(reference.Get()), 2, 1, -1);
    ASSERT_TRUE(op.Run());
    HevKrRefPtr<KrxNurbsDiPar> first = op.GetResult();
    ASSERT_TRUE(first);
    // A reference that is no longer a number anywhere near its edge gives
    // targets the fit cannot place.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < reference->GetNumberOfControlPointsU(); ++i) {
        reference->SetControlPoint(i, 3, Krx3DPoint(nan, nan, nan));
    }
    EXPECT_FALSE(op.Run());
    EXPECT_EQ(op.GetResult().Get(), first.Get());
}

// A surface that gives no iso-curve across the side at one parameter along
// it, as a damaged surface may.
class MatchOpSurfaceWithAMissingCrossCurve : public KrxNurbsDiPar {
public:
    MatchOpSurfaceWithAMissingCrossCurve(const KrxNurbsDiPar& s, double missing) : KrxNurbsDiPar(s), m_missing(missing) {}
    KrxNurbsMonoForm* GetIsoCurve(double t, bool fixedU) const override {
        if (fixedU && std::fabs(t - m_missing) < 1e-12) {
            return nullptr;
        }
        return KrxNurbsDiPar::GetIsoCurve(t, fixedU);
    }

private:
    double m_missing;
};

TEST(MatchOperator, SampleWithoutCrossCurveIsLeftOutWithItsParameter) {
    HevKrRefPtr<KrxNurbsDiPar> reference = MatchOpHeap(MatchTest::Reference());
    const KrxNurbsDiPar skewed = MatchTest::SkewedPatch();
    // The knot at 0.5 is one of the sample parameters along the side.
    HevKrRefPtr<KrxNurbsDiPar> holed =
        HevKrRefPtr<KrxNurbsDiPar>::Adopt(new MatchOpSurfaceWithAMissingCrossCurve(skewed, 0.5));
    KrxMatchOperator op(Shared(holed.Get()), 1, Shared(reference.Get()), 2, 1, -1);
    ASSERT_TRUE(op.Run());
    HevKrRefPtr<KrxNurbsDiPar> result = op.GetResult();
    ASSERT_TRUE(result);
    const MatchTest::EdgeMeasure m = MatchTest::MeasureAgainstReference(*result, 1, *reference);
    EXPECT_LT(m.distance, 1e-5);
    EXPECT_LT(m.angle, 1e-3);
    EXPECT_LT(RowDifference(*result, skewed, 3), 1e-9);
}

TEST(MatchOperator, BoundaryMarkersPointIntoTheirSurfaces) {
    HevKrRefPtr<KrxNurbsDiPar> reference = MatchOpHeap(MatchTest::Reference());
    HevKrRefPtr<KrxNurbsDiPar> patch = MatchOpHeap(MatchTest::SkewedPatch());
    KrxMatchOperator op(Shared(patch.Get()), -1, Shared(reference.Get()), -1, 0, -1);
    std::vector<KrxToolData> markers;
    op.GetBoundaryMarkers(markers);
    ASSERT_EQ(markers.size(), 2u);
    Krx3DPoint point;
    Krx3DDirection direction;
    double value = 0.0;
    markers[0].Get(point, direction, value);
    // The middle of the patch's V start, pointing towards larger y.
    const double mid[2] = {0.5, 0.0};
    Krx3DPoint expected;
    patch->EvaluatePointTo(mid, expected);
    EXPECT_LT(point.DistanceTo(expected), 1e-12);
    EXPECT_GT(direction[1], 0.9);
    EXPECT_EQ(value, 1.0);
    markers[1].Get(point, direction, value);
    // The reference's V end, pointing back into the reference (smaller y).
    EXPECT_NEAR(point[1], 0.0, 1e-12);
    EXPECT_LT(direction[1], -0.9);
}

// ---- the curve-reference branch

// Five rows across a quartic side; the reference a quadratic over the
// side's span, raised to the row's five control points.
struct MatchOpPropagationCase {
    int mode;
    int side;
};

std::ostream& operator<<(std::ostream& out, const MatchOpPropagationCase& c) {
    return out << "mode " << c.mode << " side " << c.side;
}

class MatchToCurve : public ::testing::TestWithParam<MatchOpPropagationCase> {};

TEST_P(MatchToCurve, BoundaryTakesTheCurveAndTheRowsFollowByTheMode) {
    const MatchOpPropagationCase c = GetParam();
    const int nAcross = 6;
    std::vector<double> net;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < nAcross; ++j) {
            net.insert(net.end(), {2.0 * i, 1.0 * j, 0.1 * i * j});
        }
    }
    const KrxKnotVector ku(5, 0.0, 1.0, 0.001);
    const KrxKnotVector kv(4, 4, std::vector<double>{0.0, 1.0 / 3, 2.0 / 3, 1.0}.data(),
                           std::vector<int>{4, 1, 1, 4}.data());
    HevKrRefPtr<KrxNurbsDiPar> surface = MatchOpHeap(KrxNurbsDiPar(net, ku, kv, 3, false));
    const KrxNurbsDiPar before(*surface);
    const int f = c.side == 1 ? 0 : nAcross - 1;
    const double y = c.side == 1 ? -0.5 : nAcross - 1 + 0.5;
    const std::vector<double> quadratic = {0.0, y, 1.0, 4.0, y + 0.4, 2.0, 8.0, y, 0.5};
    HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(quadratic, KrxKnotVector(3, 0.0, 1.0, 0.001), 3, 1, false));
    curve->AddRef();
    KrxMatchOperator op(Shared(surface.Get()), c.side, curve.Get(), c.mode);
    ASSERT_TRUE(op.Run()) << c.mode;
    // The result is the surface itself.
    EXPECT_EQ(op.GetResult().Get(), surface.Get());

    // The boundary is the reference curve.
    HevKrRefPtr<KrxNurbsMonoForm> boundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetBoundaryCurve(c.side));
    for (int k = 0; k <= 10; ++k) {
        std::vector<double> a, b;
        boundary->EvaluateForm(k / 10.0, 0, a);
        curve->EvaluateForm(k / 10.0, 0, b);
        EXPECT_LT(Krx3DPoint(a.data()).DistanceTo(Krx3DPoint(b.data())), 1e-12) << k;
    }
    // Row j's share of the boundary's move, per column: the rows are
    // counted from the side inwards.
    for (int i = 0; i < 5; ++i) {
        const Krx3DVector delta = NetPoint(*surface, i, f) - NetPoint(before, i, f);
        ASSERT_GT(delta.Length(), 0.1);
        for (int r = 1; r < nAcross; ++r) {
            const int j = c.side == 1 ? r : nAcross - 1 - r;
            const Krx3DVector moved = NetPoint(*surface, i, j) - NetPoint(before, i, j);
            // Every row moves along the boundary's move.
            EXPECT_LT(moved.Cross(delta).Length(), 1e-12 * (1.0 + delta.Length()));
            const double share = moved.Dot(delta) / delta.SquaredLength();
            double expected = 0.0;
            if (c.mode == 0) {
                expected = 1.0;
            } else if (c.mode > 0) {
                // The fixed rows are the last mode / 10; the others fade
                // linearly towards them.
                const int fixed = c.mode / 10;
                const int moving = nAcross - fixed;
                expected = r < moving ? double(moving - r) / moving : 0.0;
            }
            EXPECT_NEAR(share, expected, 1e-12) << "mode " << c.mode << " row " << r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, MatchToCurve,
                         ::testing::Values(MatchOpPropagationCase{-1, 1}, MatchOpPropagationCase{0, 1}, MatchOpPropagationCase{1, 1},
                                           MatchOpPropagationCase{5, 1}, MatchOpPropagationCase{9, 1}, MatchOpPropagationCase{25, 1},
                                           MatchOpPropagationCase{-1, 2}, MatchOpPropagationCase{0, 2}, MatchOpPropagationCase{3, 2},
                                           MatchOpPropagationCase{25, 2}));

TEST(MatchToCurve, CurveThatCannotMatchTheRowChangesNothing) {
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            net.insert(net.end(), {1.0 * i, 1.0 * j, 0.0});
        }
    }
    HevKrRefPtr<KrxNurbsDiPar> surface =
        MatchOpHeap(KrxNurbsDiPar(net, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 3, false));
    const KrxNurbsDiPar before(*surface);
    // Six control points against a row of three.
    std::vector<double> values;
    for (int k = 0; k < 6; ++k) {
        values.insert(values.end(), {0.4 * k, -1.0, 0.1 * k * k});
    }
    KrxNurbsMonoForm* curve = new KrxNurbsMonoForm(values, KrxKnotVector(6, 0.0, 1.0, 0.001), 3, 1, false);
    KrxMatchOperator op(Shared(surface.Get()), 1, std::move(curve), 0);
    EXPECT_FALSE(op.Run());
    EXPECT_FALSE(op.GetResult());
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(RowDifference(*surface, before, j), 0.0);
    }
}

}  // namespace

// Curves taken from kernel surfaces (control rows, exact iso-curves,
// boundaries) and the shape summaries (domain, middle points, mean frame,
// control-polygon length, smallest radius of curvature).
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiParIso.h"
#include "SurfaceShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Euclidean distance over the coordinates both vectors have: the loop stops at the shorter one, so
// extra entries are ignored. For (1, 2, 2) and (0, 0, 0) the sum is 9 and the result 3.
double SurfaceIsoCurveDistance(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0.0;
    for (std::size_t c = 0; c < a.size() && c < b.size(); ++c) {
        d += (a[c] - b[c]) * (a[c] - b[c]);
    }
    return std::sqrt(d);
}

// Largest distance between the curve at s and the surface on the iso-line,
// over dense samples of the curve's domain.
double IsoDeviation(const KrxNurbsDiPar& surface, const KrxNurbsMonoForm& curve, double t, bool fixedU) {
    double worst = 0.0;
    std::vector<double> c;
    std::vector<double> s;
    for (int k = 0; k <= 50; ++k) {
        // The domain width is multiplied by k before the division by 50, so the arithmetic stays
        // in double and no step is truncated. The 51 samples include both ends of the domain.
        const double x = curve.GetStartParameter() + (curve.GetEndParameter() - curve.GetStartParameter()) * k / 50;
        curve.EvaluateForm(x, 0, c);
        // The curve parameter goes unchanged into the running surface parameter, so a curve with
        // the right shape but a different parametrization also shows up as a deviation.
        const double uv[2] = {fixedU ? t : x, fixedU ? x : t};
        surface.EvaluatePoint(uv, s);
        worst = std::max(worst, SurfaceIsoCurveDistance(c, s));
    }
    return worst;
}

// The plane patch S(u, v) = (2u, 3v, 0) on [0, 1] x [0, 1].
KrxNurbsDiPar PlanePatch() {
    // V runs fastest in the net: (0,0,0) and (0,3,0) form the row at u = 0, (2,0,0) and (2,3,0)
    // the row at u = 1. With order 2 both ways the patch is bilinear, so sizes, middle point and
    // normal can be worked out by hand.
    const std::vector<double> net = {0, 0, 0, 0, 3, 0, 2, 0, 0, 2, 3, 0};
    return KrxNurbsDiPar(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
}

}  // namespace

TEST(SurfaceIsoCurveTest, IsoCurvesAreExact) {
    // The temporary vector holding the sphere's centre is gone once the array is initialized, so
    // its data pointer serves only that one call.
    const KrxNurbsDiPar shapes[] = {SurfaceShapes::WavyBicubic(), SurfaceShapes::UnevenRational(),
                                    SurfaceShapes::SphereOctant(4.0, std::vector<double>{1, 2, 3}.data())};
    for (const KrxNurbsDiPar& surface : shapes) {
        // The loop counter doubles as a flag: pass 0 fixes V and pass 1 fixes U, which also
        // decides the domain t is taken from.
        for (int fixedU = 0; fixedU < 2; ++fixedU) {
            const double a = fixedU ? surface.GetStartU() : surface.GetStartV();
            const double b = fixedU ? surface.GetEndU() : surface.GetEndV();
            // Inside spans, at a span end and at both domain ends.
            for (double f : {0.0, 0.13, 0.4, 0.5, 0.77, 1.0}) {
                // Fractions are mapped to the surface's own domain. On a V domain of [1, 3], f =
                // 0.13 gives t = 1.26.
                const double t = a + f * (b - a);
                KrxNurbsMonoForm* curve = surface.GetIsoCurve(t, fixedU != 0);
                ASSERT_NE(curve, nullptr);
                // Flag and storage size must both carry over: an iso-curve of a rational surface
                // stays rational instead of being projected to plain coordinates.
                EXPECT_EQ(curve->IsRational(), surface.IsRational());
                EXPECT_EQ(curve->GetStorageDimension(), surface.GetStorageDimension());
                // The caller receives the only reference, so the one Release at the end of the
                // pass gives the curve up. The comparisons below must come before it.
                EXPECT_EQ(curve->GetRefCount(), 1);
                EXPECT_LT(IsoDeviation(surface, *curve, t, fixedU != 0), 1e-13) << t;
                // The second way to obtain an iso-curve has to agree with the first at zero
                // tolerance. It hands out its own reference, released separately.
                KrxNurbsMonoForm* family = surface.GetIsoCurveFamily(t, fixedU != 0);
                EXPECT_TRUE(family->IsEqual(*curve, 0.0));
                family->Release();
                curve->Release();
            }
        }
    }
}

TEST(SurfaceIsoCurveTest, IsoCurveAtAFullKnotIsTheNetRow) {
    const KrxNurbsDiPar surface = SurfaceShapes::UnevenRational();
    // At a knot of full multiplicity one basis function is 1 and the others are 0, so the
    // iso-curve's control points reduce to the outermost net row.
    KrxNurbsMonoForm* atEnd = surface.GetIsoCurve(surface.GetEndU(), true);
    // With the flag true the index counts along U, so the last row is the U count minus one. The V
    // start below pairs in the same way with index 0 and false.
    KrxNurbsMonoForm* row = surface.GetControlRowCurve(surface.GetNumberOfControlPointsU() - 1, true);
    EXPECT_TRUE(atEnd->IsEqual(*row, 1e-15));
    KrxNurbsMonoForm* atStart = surface.GetIsoCurve(surface.GetStartV(), false);
    KrxNurbsMonoForm* column = surface.GetControlRowCurve(0, false);
    EXPECT_TRUE(atStart->IsEqual(*column, 1e-15));
    atEnd->Release();
    row->Release();
    atStart->Release();
    column->Release();
}

TEST(SurfaceIsoCurveTest, ControlRowCopiesStoredValues) {
    const KrxNurbsDiPar surface = SurfaceShapes::UnevenRational();
    // Index 1 with the flag false holds the V index and lets U run, which is why point count and
    // knot vector are compared with those of U.
    KrxNurbsMonoForm* row = surface.GetControlRowCurve(1, false);
    // A wrong count must end the test here, because the loop below indexes the row by the
    // surface's U count.
    ASSERT_EQ(row->GetNumberOfControlPoints(), surface.GetNumberOfControlPointsU());
    EXPECT_TRUE(row->GetKnotVectorConst().IsEqual(surface.GetKnotVectorU()));
    for (int i = 0; i < surface.GetNumberOfControlPointsU(); ++i) {
        std::vector<double> a;
        std::vector<double> b;
        surface.GetControlPoint(i, 1, a);
        row->GetControlPoint(0, i, b);
        // Vector equality covers length as well as values and has no tolerance: the row must hold
        // the stored numbers, not recomputed ones.
        EXPECT_EQ(a, b);
    }
    row->Release();
}

TEST(SurfaceIsoCurveTest, BoundaryCurvesBySideCode) {
    const KrxNurbsDiPar surface = SurfaceShapes::WavyBicubic();
    // Valid side codes are 0 to 3; the values just outside on either end give a null pointer.
    EXPECT_EQ(surface.GetBoundaryCurve(4), nullptr);
    EXPECT_EQ(surface.GetBoundaryCurve(-1), nullptr);
    struct Side {
        int code;
        double t;
        bool fixedU;
    };
    // Codes of opposite sides add up to 3: 0 and 3 are the U start and end, 1 and 2 the V start
    // and end.
    const Side sides[] = {{0, surface.GetStartU(), true},
                          {1, surface.GetStartV(), false},
                          {2, surface.GetEndV(), false},
                          {3, surface.GetEndU(), true}};
    for (const Side& side : sides) {
        KrxNurbsMonoForm* boundary = surface.GetBoundaryCurve(side.code);
        KrxNurbsMonoForm* iso = surface.GetIsoCurve(side.t, side.fixedU);
        ASSERT_NE(boundary, nullptr);
        EXPECT_TRUE(boundary->IsEqual(*iso, 0.0)) << side.code;
        EXPECT_LT(IsoDeviation(surface, *boundary, side.t, side.fixedU), 1e-14);
        boundary->Release();
        iso->Release();
    }
}

TEST(SurfaceIsoCurveTest, ControlPolygonLength) {
    const std::vector<double> net = {0, 0, 0, 3, 4, 0, 3, 4, 12, 1, 0, 0, 1, 1, 0, 1, 1, 1};
    // Two U rows of three points along V.
    const KrxNurbsDiPar surface(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 3,
                                false);
    // Row 0 goes (0,0,0), (3,4,0), (3,4,12), so its legs are 5 and 12. Row 1 has two unit legs,
    // and column 0 is the single step from (0,0,0) to (1,0,0).
    EXPECT_DOUBLE_EQ(surface.ControlPolygonLength(0, true), 17.0);
    EXPECT_DOUBLE_EQ(surface.ControlPolygonLength(1, true), 2.0);
    EXPECT_DOUBLE_EQ(surface.ControlPolygonLength(0, false), 1.0);
    // Indices outside the 2 x 3 net, below as well as just past the end, yield length 0.
    EXPECT_EQ(surface.ControlPolygonLength(-1, true), 0.0);
    EXPECT_EQ(surface.ControlPolygonLength(2, true), 0.0);
    EXPECT_EQ(surface.ControlPolygonLength(3, false), 0.0);
}

TEST(SurfaceIsoCurveTest, DomainAndMiddlePoints) {
    const KrxNurbsDiPar surface = SurfaceShapes::UnevenRational();
    double u0 = 0.0;
    double u1 = 0.0;
    double v0 = 0.0;
    double v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    EXPECT_EQ(u0, 0.0);
    EXPECT_EQ(u1, 2.0);
    EXPECT_EQ(v0, 1.0);
    EXPECT_EQ(v1, 3.0);

    auto at = [&surface](double u, double v) {
        std::vector<double> S;
        const double uv[2] = {u, v};
        surface.EvaluatePoint(uv, S);
        return S;
    };
    auto coordinates = [](const Krx3DPoint& p) {
        return std::vector<double>{p.GetData()[0], p.GetData()[1], p.GetData()[2]};
    };
    Krx3DPoint mid;
    surface.GetMidPoint(mid);
    // The middle is taken in parameter space: (0 + 2) / 2 = 1 in U and (1 + 3) / 2 = 2 in V.
    EXPECT_LT(SurfaceIsoCurveDistance(coordinates(mid), at(1.0, 2.0)), 1e-14);

    Krx3DPoint a;
    Krx3DPoint b;
    Krx3DPoint c;
    Krx3DPoint d;
    // The outputs run U start, V start, U end, V end. This differs from the side codes of
    // GetBoundaryCurve, where V end comes before U end.
    surface.GetBoundaryMidPoints(a, b, c, d);
    EXPECT_LT(SurfaceIsoCurveDistance(coordinates(a), at(0.0, 2.0)), 1e-14);
    EXPECT_LT(SurfaceIsoCurveDistance(coordinates(b), at(1.0, 1.0)), 1e-14);  // V start side second
    EXPECT_LT(SurfaceIsoCurveDistance(coordinates(c), at(2.0, 2.0)), 1e-14);
    EXPECT_LT(SurfaceIsoCurveDistance(coordinates(d), at(1.0, 3.0)), 1e-14);

    Krx3DPoint p;
    Krx3DVector su;
    Krx3DVector sv;
    surface.GetMidPointDerivatives(p, su, sv);
    std::vector<double> S;
    std::vector<double> U;
    std::vector<double> V;
    const double uv[2] = {1.0, 2.0};
    surface.EvaluateFirst(uv, S, U, V);
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(su[k], U[static_cast<std::size_t>(k)]);
        EXPECT_DOUBLE_EQ(sv[k], V[static_cast<std::size_t>(k)]);
    }
}

TEST(SurfaceIsoCurveTest, MidPointNormalOfThePlane) {
    const KrxNurbsDiPar plane = PlanePatch();
    Krx3DPoint p;
    Krx3DVector n;
    plane.GetMidPointNormal(p, n);
    EXPECT_NEAR(p.GetData()[0], 1.0, 1e-14);
    EXPECT_NEAR(p.GetData()[1], 1.5, 1e-14);
    // The U derivative (2,0,0) crossed with the V derivative (0,3,0) points along +z. Exchanging
    // the factors would give -1 here.
    EXPECT_NEAR(n[2], 1.0, 1e-14);
    Krx3DVector m;
    plane.GetMidPoint(p, &m);
    EXPECT_NEAR(m[2], 1.0, 1e-14);
}

TEST(SurfaceIsoCurveTest, MeanFrameOfThePlane) {
    const KrxNurbsDiPar plane = PlanePatch();
    double lu = 0.0;
    double lv = 0.0;
    Krx3DVector du;
    Krx3DVector dv;
    Krx3DVector n;
    plane.ComputeMeanFrame(lu, lv, du, dv, n);
    // The lengths are the patch's extents along U and V, while du, dv and n come back as unit
    // vectors.
    EXPECT_NEAR(lu, 2.0, 1e-12);
    EXPECT_NEAR(lv, 3.0, 1e-12);
    EXPECT_NEAR(du[0], 1.0, 1e-12);
    EXPECT_NEAR(du[1], 0.0, 1e-12);
    EXPECT_NEAR(dv[1], 1.0, 1e-12);
    EXPECT_NEAR(dv[0], 0.0, 1e-12);
    EXPECT_NEAR(n[2], 1.0, 1e-12);

    // The caller's workspace receives the grids.
    Krx3AxesArray workspace[4];
    plane.ComputeMeanFrame(lu, lv, du, dv, n, workspace);
    EXPECT_EQ(workspace[0].GetSize1(), 11);
    EXPECT_EQ(workspace[0].GetSize2(), 11);
    EXPECT_NEAR(lu, 2.0, 1e-12);
}

TEST(SurfaceIsoCurveTest, MinimalCurvatureRadius) {
    Krx3DPoint untouched(7.0, 8.0, 9.0);
    EXPECT_EQ(MinimalCurvatureRadius(PlanePatch(), untouched, 0), 1e30);
    EXPECT_EQ(untouched.GetData()[0], 7.0);

    const double centre[3] = {1.0, -2.0, 0.5};
    const KrxNurbsDiPar sphere = SurfaceShapes::SphereOctant(4.0, centre);
    Krx3DPoint p;
    // The pole counts with the curvature's limit from inside the octant,
    // which holds about nine digits.
    EXPECT_NEAR(MinimalCurvatureRadius(sphere, p, 0), 4.0, 1e-8);
    const double dx = p.GetData()[0] - centre[0];
    const double dy = p.GetData()[1] - centre[1];
    const double dz = p.GetData()[2] - centre[2];
    // The centre is off the origin, so this holds only if the returned point is a true surface
    // position.
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 4.0, 1e-12);
}

TEST(SurfaceIsoCurveTest, CurvatureTensorDerivativeCopiesTheDerivatives) {
    const double centre[3] = {0.0, 0.0, 0.0};
    const KrxNurbsDiPar sphere = SurfaceShapes::SphereOctant(2.0, centre);
    const double uv[2] = {0.4, 0.3};
    double S[3];
    double n[3];
    double K[6];
    double T[10];
    double su[3];
    double svv[3];
    // Null pointers skip derivatives the caller does not want; here only the first and the last of
    // the five are requested.
    sphere.EvaluateCurvatureTensorDerivative(uv, S, n, K, T, su, nullptr, nullptr, nullptr, svv);
    std::vector<double> P;
    std::vector<double> Su;
    std::vector<double> Sv;
    std::vector<double> Suu;
    std::vector<double> Suv;
    std::vector<double> Svv;
    sphere.EvaluateUpToSecond(uv, P, Su, Sv, Suu, Suv, Svv);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(S[k], P[static_cast<std::size_t>(k)], 1e-14);
        EXPECT_NEAR(su[k], Su[static_cast<std::size_t>(k)], 1e-12);
        EXPECT_NEAR(svv[k], Svv[static_cast<std::size_t>(k)], 1e-12);
        // The unit normal of a sphere is radial.
        EXPECT_NEAR(std::fabs(n[k]), std::fabs(S[k]) / 2.0, 1e-12);
    }
}

TEST(SurfaceIsoCurveTest, NetThatDoesNotFitItsKnotsIsNeverReadOutside) {
    const KrxNurbsDiPar model = SurfaceShapes::WavyBicubic();
    // The knot vectors call for more control points than this 2 x 2 net has. Only non-null results
    // are required of the curves below, not their shape.
    const Krx3AxesArray small(2, 2, 3);
    const KrxNurbsDiPar damaged(small, model.GetKnotVectorU(), model.GetKnotVectorV(), 3, false);
    for (int fixedU = 0; fixedU < 2; ++fixedU) {
        KrxNurbsMonoForm* iso = damaged.GetIsoCurve(0.9, fixedU != 0);
        ASSERT_NE(iso, nullptr);
        iso->Release();
        // Index 4 lies beyond the stored net in both directions, yet a curve object must still
        // come back.
        KrxNurbsMonoForm* row = damaged.GetControlRowCurve(4, fixedU != 0);
        ASSERT_NE(row, nullptr);
        row->Release();
    }
    EXPECT_EQ(damaged.ControlPolygonLength(1, true), 0.0);
}

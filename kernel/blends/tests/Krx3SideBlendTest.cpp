// The three-sided blend's arc-length parametrisation, sphere test and
// spherical corner, against boundaries of known length and known sphere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ThreeSideShapes.h"
#include "kernel/blends/Krx3SideBlend.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

Krx3DVector At(KrxNurbsPCurve* c, double t, Krx3DVector* d1 = nullptr) {
    double p[3], d[3];
    c->EvaluateSided(t, true, p, d);
    if (d1 != nullptr) {
        *d1 = Krx3DVector(d[0], d[1], d[2]);
    }
    return Krx3DVector(p[0], p[1], p[2]);
}

TEST(Krx3SideBlend, StraightBoundariesAreParametrisedByLength) {
    const Krx3DVector a(0, 0, 0), b(4, 0, 0), c(1, 3, 0.5);
    for (bool uneven : {false, true}) {
        SCOPED_TRACE(uneven);
        ThreeSideShapes::Boundary t = ThreeSideShapes::Triangle(a, b, c, uneven);
        Krx3SideBlend blend(t[0], t[1], t[2]);
        blend.SetLevels(3, 3, 3);
        ASSERT_TRUE(blend.ComputeArcLengthParametrisations());
        const Krx3DVector ends[3][2] = {{a, b}, {b, c}, {c, a}};
        for (int k = 0; k < 3; ++k) {
            const double L = (ends[k][1] - ends[k][0]).Length();
            for (int i = 0; i <= 10; ++i) {
                const double s = i / 10.0;
                double x = 0.0, dx = 0.0;
                blend.GetTable(k).EvaluateWithDerivative(s, x, dx);
                // The point at normalised length s is s L along the side.
                EXPECT_NEAR((At(t[k], x) - ends[k][0]).Length(), s * L, 1e-6 * L);
                if (!uneven) {
                    EXPECT_NEAR(x, s, 1e-9);
                }
            }
        }
        // Corner derivatives by arc length: the unit tangent times the length.
        const Krx3DVector e1 = b - a, e2 = c - b, e3 = a - c;
        EXPECT_NEAR((blend.c1AtA[0] - e1).Length(), 0.0, 1e-6);
        EXPECT_NEAR((blend.c1AtB[0] - e1).Length(), 0.0, 1e-6);
        EXPECT_NEAR((blend.c2AtB[0] - e2).Length(), 0.0, 1e-6);
        EXPECT_NEAR((blend.c3AtA[0] - e3).Length(), 0.0, 1e-6);
        EXPECT_NEAR((blend.c2AtApex - e2).Length(), 0.0, 1e-6);
        for (int i = 1; i < 3; ++i) {
            EXPECT_NEAR(blend.c1AtA[i].Length(), 0.0, 1e-5 * e1.Length());
        }
        EXPECT_NEAR(blend.apex2.DistanceTo(Krx3DPoint(c.GetX(), c.GetY(), c.GetZ())), 0.0, 1e-12);
    }
}

TEST(Krx3SideBlend, EvaluationOnAStraightUniformCurveIsExact) {
    const Krx3DVector a(0, 0, 0), b(2.5, 0, 0), c(0, 1, 0);
    ThreeSideShapes::Boundary t = ThreeSideShapes::Triangle(a, b, c, false);
    Krx3SideBlend blend(t[0], t[1], t[2]);
    blend.SelectCurve(0);
    for (double x : {0.0, 0.2, 0.5, 1.0}) {
        double s = -1, ds = -1, d2s = -1;
        blend.EvaluateArcLength(x, s, ds, d2s);
        EXPECT_NEAR(s, 2.5 * x, 1e-12);
        EXPECT_NEAR(ds, 2.5, 1e-12);
        EXPECT_NEAR(d2s, 0.0, 1e-12);
        if (x > 0.0) {
            EXPECT_TRUE(blend.GetAccuracyFlag());
        }
    }
    double estimate = 0.0;
    EXPECT_NEAR(blend.AdaptiveArcLength(0.1, 2.5, 0.3, 2.5, 0.5, 2.5, estimate, 1e-4, 0), 1.0, 1e-14);
    // The shift function's value: the foot of the curve's own point.
    Krx3SideBlendShiftFunc f(&blend);
    for (double x : {0.1, 0.45, 0.9}) {
        EXPECT_NEAR(f.Value(x), x, 1e-8);
    }
}

TEST(Krx3SideBlend, MissingOrDegenerateBoundariesFail) {
    const Krx3DVector a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    ThreeSideShapes::Boundary t = ThreeSideShapes::Triangle(a, b, c, false);
    Krx3SideBlend missing(t[0], nullptr, t[2]);
    EXPECT_FALSE(missing.ComputeArcLengthParametrisations());
    Krx3DPoint centre;
    double r, fd, pd, nd;
    EXPECT_FALSE(missing.FitSphereToBoundaries(centre, r, fd, pd, nd));
    ThreeSideShapes::Boundary d = ThreeSideShapes::Triangle(a, a, c, false);
    Krx3SideBlend point(d[0], d[1], d[2]);
    EXPECT_FALSE(point.ComputeArcLengthParametrisations());
    // A flat triangle lies on no sphere.
    Krx3SideBlend flat(t[0], t[1], t[2]);
    EXPECT_FALSE(flat.FitSphereToBoundaries(centre, r, fd, pd, nd));
}

TEST(Krx3SideBlend, OctantBoundariesLieOnTheirSphere) {
    for (double r : {1.0, 30.0}) {
        const Krx3DVector c(2, -1, 0.5);
        ThreeSideShapes::Boundary o = ThreeSideShapes::Octant(c, r);
        Krx3SideBlend blend(o[0], o[1], o[2]);
        Krx3DPoint centre;
        double radius, fit, plane, normal;
        ASSERT_TRUE(blend.FitSphereToBoundaries(centre, radius, fit, plane, normal));
        EXPECT_NEAR(centre.DistanceTo(Krx3DPoint(c.GetX(), c.GetY(), c.GetZ())), 0.0, 1e-9 * r);
        EXPECT_NEAR(radius, r, 1e-9 * r);
        EXPECT_LT(fit, 1e-9 * r);
        EXPECT_LT(plane, 1e-9 * r);
        EXPECT_LT(normal, 1e-9);
    }
}

TEST(Krx3SideBlend, SphericalCornerOfAnOctant) {
    const double r = 2.0;
    const Krx3DVector c(0, 0, 0);
    ThreeSideShapes::Boundary o = ThreeSideShapes::Octant(c, r);
    Krx3SideBlend blend(o[0], o[1], o[2]);
    KrxNurbsDiPar patch;
    KrxNurbsMonoForm base, side1, side2;
    const double dev = blend.ComputeSphericalCorner(Krx3DPoint(0, 0, 0), r, patch, base, side1, side2);
    EXPECT_NEAR(blend.GetLastTilt(), 0.2, 1e-15);
    ASSERT_GE(dev, 0.0);
    EXPECT_LT(dev, 1e-3);
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const double uv[2] = {i / 10.0, j / 10.0};
            Krx3DPoint p;
            patch.EvaluatePointTo(uv, p);
            EXPECT_NEAR(p.DistanceTo(Krx3DPoint(0, 0, 0)), r, 1e-4 * r);
        }
    }
    // The fitted curves run along the quarter great circles: the base in
    // z = 0, the first side in x = 0, the second side in y = 0.
    KrxNurbsMonoForm* curves[3] = {&base, &side1, &side2};
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i <= 20; ++i) {
            double uv[3];
            curves[k]->EvaluateFormRaw(i / 20.0, true, 0, uv);
            Krx3DPoint p;
            patch.EvaluatePointTo(uv, p);
            const double off = k == 0 ? p.GetZ() : k == 1 ? p.GetX() : p.GetY();
            EXPECT_NEAR(off, 0.0, 2e-3 * r);
            EXPECT_NEAR(p.DistanceTo(Krx3DPoint(0, 0, 0)), r, 1e-4 * r);
        }
    }
    (void)kPi;
}

// The spherical corner over an octant, at radii from half a unit to two
// hundred: the patch lies on the boundaries' sphere to a millionth of its
// radius and its normals are the sphere's (radial) to within 2e-5 rad, on
// a 40 x 40 grid over its whole domain. Three equal rounds meeting at a
// box's corner close on such a patch, and meet it no farther apart than
// that.
TEST(Krx3SideBlend, ASphericalCornerLiesOnItsSphereToAMillionthOfTheRadius) {
    for (const double r : {0.5, 2.0, 30.0, 200.0}) {
        SCOPED_TRACE(r);
        const Krx3DVector c(3, -2, 1.5);
        const Krx3DPoint centre(c.GetX(), c.GetY(), c.GetZ());
        ThreeSideShapes::Boundary o = ThreeSideShapes::Octant(c, r);
        Krx3SideBlend blend(o[0], o[1], o[2]);
        KrxNurbsDiPar patch;
        KrxNurbsMonoForm base, side1, side2;
        ASSERT_GE(blend.ComputeSphericalCorner(centre, r, patch, base, side1, side2), 0.0);
        double radial = 0.0, turn = 0.0;
        for (int i = 0; i <= 40; ++i) {
            for (int j = 0; j <= 40; ++j) {
                const double uv[2] = {i / 40.0, j / 40.0};
                Krx3DPoint p;
                patch.EvaluatePointTo(uv, p);
                radial = std::max(radial, std::fabs(p.DistanceTo(centre) - r));
                Krx3DVector su, sv;
                patch.EvaluateFirstTo(uv, su, sv);
                Krx3DVector n = su.Cross(sv);
                const Krx3DVector out(p.GetX() - c.GetX(), p.GetY() - c.GetY(), p.GetZ() - c.GetZ());
                if (!(n.Length() > 1e-9 * su.Length() * sv.Length()) || !(out.Length() > 0.0)) continue;
                const double cosine = std::fabs(n.Dot(out)) / (n.Length() * out.Length());
                turn = std::max(turn, std::acos(std::min(1.0, cosine)));
            }
        }
        EXPECT_LT(radial, 1e-6 * r);
        EXPECT_LT(turn, 2e-5);
    }
}

}  // namespace

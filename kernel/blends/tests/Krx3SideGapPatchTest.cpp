// The three-sided gap patch: its system size by continuity level, refusals,
// and on a spherical octant gap the boundary met in position and tangent
// plane (the patch normal along each side against the adjacent surface's).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "ThreeSideShapes.h"
#include "framework/HevKrException.h"
#include "kernel/blends/Krx3SideBlend.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

struct Side {
    int curve;
    // Domain point of the side at s and the curve parameter it carries.
    static void Domain(int side, double s, double& u, double& v, double& t) {
        if (side == 0) {
            u = s;
            v = 0.0;
            t = s;
        } else if (side == 1) {
            u = 1.0 - s * s * s / 2.0;
            v = s;
            t = s;
        } else {
            u = s * s * s / 2.0;
            v = s;
            t = 1.0 - s;
        }
    }
};

TEST(Krx3SideGapPatch, RowCountsFollowTheLevels) {
    ThreeSideShapes::Boundary o = ThreeSideShapes::Octant(Krx3DVector(0, 0, 0), 5.0);
    const struct {
        int a, b, c, rows;
    } cases[] = {{1, 1, 1, 755}, {2, 1, 1, 769}, {3, 1, 1, 783}, {1, 2, 3, 755 + 14 + 28}, {3, 3, 3, 755 + 84}};
    for (const auto& k : cases) {
        Krx3SideBlend blend(o[0], o[1], o[2]);
        KrxNurbsDiPar s;
        ASSERT_TRUE(blend.ComputeGapPatch(k.a, k.b, k.c, s)) << k.a << k.b << k.c;
        EXPECT_EQ(blend.GetGapPatchRowCount(), k.rows);
        EXPECT_EQ(s.GetNumberOfControlPointsU(), 14);
        EXPECT_EQ(s.GetNumberOfControlPointsV(), 14);
    }
}

TEST(Krx3SideGapPatch, RefusalsLeaveTheSurfaceUntouched) {
    ThreeSideShapes::Boundary o = ThreeSideShapes::Octant(Krx3DVector(0, 0, 0), 5.0);
    const int bad[][3] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {4, 1, 1}, {1, 1, 4}, {-1, 2, 2}};
    for (const auto& l : bad) {
        Krx3SideBlend blend(o[0], o[1], o[2]);
        KrxNurbsDiPar s;
        const int before = s.GetNumberOfControlPointsU();
        EXPECT_FALSE(blend.ComputeGapPatch(l[0], l[1], l[2], s));
        EXPECT_EQ(s.GetNumberOfControlPointsU(), before);
    }
    // A base that comes back to its start: it has length but no chord.
    const Krx3DVector a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    ThreeSideShapes::Boundary t;
    t.curves.push_back(ThreeSideShapes::Segment(a, b, false, true));
    t.curves.push_back(ThreeSideShapes::Segment(a, c, false));
    t.curves.push_back(ThreeSideShapes::Segment(c, a, false));
    Krx3SideBlend closed(t[0], t[1], t[2]);
    KrxNurbsDiPar s;
    EXPECT_FALSE(closed.ComputeGapPatch(1, 1, 1, s));
    EXPECT_EQ(s.GetNumberOfControlPointsU(), KrxNurbsDiPar().GetNumberOfControlPointsU());
}

TEST(Krx3SideGapPatch, OctantGapIsClosedWithTangentContinuity) {
    const double r = 5.0;
    ThreeSideShapes::Boundary o = ThreeSideShapes::Octant(Krx3DVector(0, 0, 0), r);
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        Krx3SideBlend blend(o[0], o[1], o[2]);
        KrxNurbsDiPar s;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(blend.ComputeGapPatch(level, level, level, s));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 20.0);
        double worstPos = 0.0, worstAngle = 0.0;
        for (int side = 0; side < 3; ++side) {
            for (int k = 1; k < 15; ++k) {
                const double sp = k / 15.0;
                double u, v, t;
                Side::Domain(side, sp, u, v, t);
                const double uv[2] = {u, v};
                Krx3DPoint p;
                Krx3DVector n;
                s.EvaluatePointTo(uv, p);
                s.EvaluateNormal(uv, n);
                // The boundary curve's nearest point: by the sphere, the
                // patch point's direction in the side's great-circle plane.
                double cp[3], cn[3];
                // Nearest point on the side: scan the curve.
                double best = 1e300, bestT = 0.0;
                for (int i = 0; i <= 400; ++i) {
                    double q[3];
                    o[side]->EvaluateSided(i / 400.0, true, q);
                    const double dd = std::hypot(q[0] - p.GetX(), q[1] - p.GetY(), q[2] - p.GetZ());
                    if (dd < best) {
                        best = dd;
                        bestT = i / 400.0;
                    }
                }
                // Golden-section refinement of the scan's best parameter.
                double lo = std::max(0.0, bestT - 1.0 / 400.0), hi = std::min(1.0, bestT + 1.0 / 400.0);
                auto dist = [&](double x) {
                    double q[3];
                    o[side]->EvaluateSided(x, true, q);
                    return std::hypot(q[0] - p.GetX(), q[1] - p.GetY(), q[2] - p.GetZ());
                };
                for (int it = 0; it < 80; ++it) {
                    const double m1 = lo + 0.381966 * (hi - lo), m2 = hi - 0.381966 * (hi - lo);
                    if (dist(m1) < dist(m2)) {
                        hi = m2;
                    } else {
                        lo = m1;
                    }
                }
                bestT = 0.5 * (lo + hi);
                best = dist(bestT);
                o[side]->EvaluateWithSurfaceFrame(bestT, true, cp, cn);
                worstPos = std::max(worstPos, best);
                n.Normalize();
                const double cosine = std::fabs(n.Dot(Krx3DVector(cn[0], cn[1], cn[2])));
                worstAngle = std::max(worstAngle, std::acos(std::min(1.0, cosine)));
                (void)t;
            }
        }
        EXPECT_LT(worstPos, blend.GetTolerance());
        EXPECT_LT(worstAngle, 0.01);
        EXPECT_GE(blend.GetGapPatchDeviation(), 0.0);
        EXPECT_EQ(blend.GapPatchMeetsTolerance(), blend.GetGapPatchDeviation() <= blend.GetTolerance());
    }
}

TEST(Krx3SideGapPatch, AMissedToleranceKeepsTheSurfaceAndIsReported) {
    ThreeSideShapes::Boundary o = ThreeSideShapes::Octant(Krx3DVector(0, 0, 0), 5.0);
    Krx3SideBlend blend(o[0], o[1], o[2]);
    blend.SetTolerance(1e-12);
    KrxNurbsDiPar s;
    ASSERT_TRUE(blend.ComputeGapPatch(1, 1, 1, s));
    EXPECT_EQ(s.GetNumberOfControlPointsU(), 14);
    EXPECT_FALSE(blend.GapPatchMeetsTolerance());
    EXPECT_GT(blend.GetGapPatchDeviation(), 1e-12);
    // The reported deviation is the patch's: its corner A against the curve.
    const double uv[2] = {0.0, 0.0};
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    EXPECT_LE(p.DistanceTo(Krx3DPoint(5, 0, 0)), blend.GetGapPatchDeviation() + 1e-12);
}

TEST(Krx3SideGapPatch, ScaledGapsGiveFinitePatchesOfTheirSize) {
    for (double r : {1e-3, 1e3}) {
        SCOPED_TRACE(r);
        ThreeSideShapes::Boundary o = ThreeSideShapes::Octant(Krx3DVector(0, 0, 0), r);
        Krx3SideBlend blend(o[0], o[1], o[2]);
        KrxNurbsDiPar s;
        ASSERT_TRUE(blend.ComputeGapPatch(1, 1, 1, s));
        // The same shape at every scale: the deviation scales with r.
        EXPECT_LT(blend.GetGapPatchDeviation(), 2e-4 * r);
        for (int i = 0; i <= 4; ++i) {
            for (int j = 0; j <= 4; ++j) {
                const double uv[2] = {i / 4.0, j / 4.0};
                Krx3DPoint p;
                s.EvaluatePointTo(uv, p);
                EXPECT_TRUE(std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ()));
                EXPECT_LT(p.DistanceTo(Krx3DPoint(0, 0, 0)), 2.0 * r);
            }
        }
    }
}

}  // namespace

namespace {

// The octant patch against its closed form: along the three domain curves
// (301 samples each, the largest refined by golden section) the distance of
// the border from its quarter great circle and the angle between the patch
// normal and the radial direction at the circle's nearest point (the strips'
// normal there).
struct OctantFigures {
    double position = 0.0, angle = 0.0;
};

OctantFigures MeasureOctant(const KrxNurbsDiPar& s, double r) {
    const Krx3DVector planeNormals[3] = {Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)};
    OctantFigures out;
    for (int side = 0; side < 3; ++side) {
        const Krx3DVector& nk = planeNormals[side];
        auto at = [&](double sp, double& position, double& angle) {
            double u, v, t;
            Side::Domain(side, sp, u, v, t);
            const double uv[2] = {u, v};
            Krx3DPoint p;
            Krx3DVector n;
            s.EvaluatePointTo(uv, p);
            s.EvaluateNormal(uv, n);
            const Krx3DVector x(p.GetX(), p.GetY(), p.GetZ());
            const Krx3DVector inPlane = x - nk * x.Dot(nk);
            const double h = x.Dot(nk), rho = inPlane.Length();
            position = std::hypot(h, rho - r);
            const Krx3DVector radial = inPlane * (1.0 / rho);
            n.Normalize();
            angle = std::acos(std::min(1.0, std::fabs(n.Dot(radial))));
        };
        for (int figure = 0; figure < 2; ++figure) {
            auto negated = [&](double sp) {
                double position, angle;
                at(sp, position, angle);
                return -(figure == 0 ? position : angle);
            };
            int best = 0;
            double bestValue = 1e300;
            for (int i = 0; i <= 300; ++i) {
                const double value = negated(i / 300.0);
                if (value < bestValue) bestValue = value, best = i;
            }
            double lo = std::max(0, best - 1) / 300.0, hi = std::min(300, best + 1) / 300.0;
            for (int it = 0; it < 60; ++it) {
                const double m1 = lo + 0.381966 * (hi - lo), m2 = hi - 0.381966 * (hi - lo);
                if (negated(m1) < negated(m2)) hi = m2; else lo = m1;
            }
            const double largest = -std::min(bestValue, negated(0.5 * (lo + hi)));
            double& slot = figure == 0 ? out.position : out.angle;
            slot = std::max(slot, largest);
        }
    }
    return out;
}

}  // namespace

TEST(Krx3SideGapPatch, OctantFiguresPerLevel) {
    const double r = 10.0;
    ThreeSideShapes::Boundary o = ThreeSideShapes::Octant(Krx3DVector(0, 0, 0), r);
    for (int level : {1, 2, 3}) {
        Krx3SideBlend blend(o[0], o[1], o[2]);
        KrxNurbsDiPar s;
        ASSERT_TRUE(blend.ComputeGapPatch(level, level, level, s));
        const OctantFigures f = MeasureOctant(s, r);
        std::printf("level %d: closed form %.3e / %.4f deg; reported %.3e / %.4f deg / curv %.3e, meets %d\n", level,
                    f.position, f.angle * 180 / M_PI, blend.GetGapPatchDeviation(),
                    blend.GetGapPatchAngle() * 180 / M_PI, blend.GetGapPatchCurvature(),
                    int(blend.GapPatchMeetsTolerance()));
    }
}

// The three-sided gap patch: its system size by continuity level, refusals,
// and on a spherical octant gap the boundary met in position and tangent
// plane (the patch normal along each side against the adjacent surface's).
#include <gtest/gtest.h>

#include <chrono>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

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
        EXPECT_EQ(blend.GapPatchMeetsTolerance(), blend.GetGapPatchDeviation() <= blend.GetTolerance() &&
                                                      blend.GetGapPatchAngle() <= 0.5 * M_PI / 180.0 &&
                                                      blend.GetGapPatchCurvature() <= 0.1);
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

// A sphere corner bounded by three quarter great circles, each the middle
// line of a cylinder strip tangent to the sphere (ThreeSideShapes::
// QuarterArc), in the right-handed frame e: arcs e0 -> e1, e1 -> e2, e2 -> e0.
struct SphereCorner {
    Krx3DVector centre, e[3];
    double r = 10.0, width = 4.0;
    ThreeSideShapes::Boundary boundary;
    void Build() {
        for (int k = 0; k < 3; ++k) {
            boundary.curves.push_back(ThreeSideShapes::QuarterArc(centre, r, e[k], e[(k + 1) % 3], width));
        }
    }
};

// The patch against the closed form, along the three domain curves (301
// samples each, the largest refined by golden section): the border's
// distance from its circle, the angle between the patch normal and the
// strip's (radial) normal at the circle's nearest point, and on the sides
// `curved` names the relative difference of the normal curvatures across
// the side, the patch's from its second derivatives, the cylinder's
// -(w.t)^2 / r in the cross direction w (normals alike).
struct CornerFigures {
    double position = 0.0, angle = 0.0, curvature = 0.0;
};

CornerFigures MeasureCorner(const KrxNurbsDiPar& s, const SphereCorner& k, const bool* curved) {
    CornerFigures out;
    const double chord = k.r * std::sqrt(2.0);
    for (int side = 0; side < 3; ++side) {
        const Krx3DVector nk = k.e[side].Cross(k.e[(side + 1) % 3]);
        auto at = [&](double sp, double* f) {
            double u, v, t;
            Side::Domain(side, sp, u, v, t);
            const double uv[2] = {u, v};
            double P[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
            s.EvaluateRaw(uv, true, true, P, Su, Sv, Suu, Suv, Svv);
            const Krx3DVector x = Krx3DVector(P[0], P[1], P[2]) - k.centre;
            const Krx3DVector inPlane = x - nk * x.Dot(nk);
            const double rho = inPlane.Length();
            f[0] = std::hypot(x.Dot(nk), rho - k.r);
            const Krx3DVector radial = inPlane * (1.0 / rho), tangent = nk.Cross(radial);
            const Krx3DVector su(Su[0], Su[1], Su[2]), sv(Sv[0], Sv[1], Sv[2]);
            Krx3DVector n = su.Cross(sv);
            n.Normalize();
            f[1] = std::acos(std::min(1.0, std::fabs(n.Dot(radial))));
            f[2] = 0.0;
            if (!curved[side]) return;
            // The cross direction and its parameter image.
            Krx3DVector w = n.Cross(tangent);
            w.Normalize();
            const double E = su.Dot(su), F = su.Dot(sv), G = sv.Dot(sv), a = w.Dot(su), b = w.Dot(sv);
            const double du = (G * a - F * b) / (E * G - F * F), dv = (E * b - F * a) / (E * G - F * F);
            const Krx3DVector d = su * du + sv * dv;
            const Krx3DVector suu(Suu[0], Suu[1], Suu[2]), suv(Suv[0], Suv[1], Suv[2]), svv(Svv[0], Svv[1], Svv[2]);
            const double kp = (suu * (du * du) + suv * (2.0 * du * dv) + svv * (dv * dv)).Dot(n) / d.Dot(d);
            const double along = w.Dot(tangent);
            const double kc = -along * along / k.r * (n.Dot(radial) > 0.0 ? 1.0 : -1.0);
            f[2] = std::fabs(kp - kc) / std::max({std::fabs(kp), std::fabs(kc), 1.0 / chord});
        };
        for (int figure = 0; figure < 3; ++figure) {
            auto negated = [&](double sp) {
                double f[3];
                at(sp, f);
                return -f[figure];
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
            double& slot = figure == 0 ? out.position : figure == 1 ? out.angle : out.curvature;
            slot = std::max(slot, largest);
        }
    }
    return out;
}

// The patch at each level set against level 1 and the closed form: the
// reported figures within 1 % of the measured ones and never below them,
// success exactly when the measured figures are within the tolerances, and
// a higher level never meeting the strips' tangent planes worse than level 1.
void ExpectFiguresHold(const SphereCorner& k, const std::vector<std::array<int, 3>>& levelSets,
                       std::vector<CornerFigures>* measured = nullptr) {
    double tangentOfLevelOne = -1.0;
    for (const auto& levels : levelSets) {
        SCOPED_TRACE(testing::Message() << "levels " << levels[0] << levels[1] << levels[2]);
        Krx3SideBlend blend(k.boundary[0], k.boundary[1], k.boundary[2]);
        KrxNurbsDiPar s;
        ASSERT_TRUE(blend.ComputeGapPatch(levels[0], levels[1], levels[2], s));
        int reached[3];
        blend.GetGapPatchLevels(&reached[0], &reached[1], &reached[2]);
        const bool curved[3] = {reached[0] >= 2, reached[1] >= 2, reached[2] >= 2};
        const CornerFigures f = MeasureCorner(s, k, curved);
        if (measured != nullptr) measured->push_back(f);
        auto within = [](double reported, double truth) {
            EXPECT_GE(reported, 0.99 * truth - 1e-9);
            EXPECT_LE(reported, 1.01 * truth + 1e-9);
        };
        within(blend.GetGapPatchDeviation(), f.position);
        within(blend.GetGapPatchAngle(), f.angle);
        within(blend.GetGapPatchCurvature(), f.curvature);
        const bool meets = f.position <= blend.GetTolerance() && f.angle <= 0.5 * M_PI / 180.0 && f.curvature <= 0.1;
        EXPECT_EQ(blend.GapPatchMeetsTolerance(), meets);
        if (levels == std::array<int, 3>{1, 1, 1}) {
            tangentOfLevelOne = f.angle;
        } else if (tangentOfLevelOne >= 0.0) {
            EXPECT_LE(f.angle, tangentOfLevelOne + 1e-12);
        }
    }
}

}  // namespace

// The octant of the sphere r = 10 between rational cylinder strips of width
// 4: the strips ask zero curvature across each arc, the arcs bend by 1/r, so
// no patch is curvature-continuous at the corners. Levels 2 and 3 keep the
// tangency of level 1 (0.054 degrees); level 2 is handed out as the level-1
// patch, level 3 reports the curvature it misses.
TEST(Krx3SideGapPatch, AHigherLevelNeverMeetsTheStripsWorseThanLevelOne) {
    SphereCorner k;
    k.e[0] = Krx3DVector(1, 0, 0), k.e[1] = Krx3DVector(0, 1, 0), k.e[2] = Krx3DVector(0, 0, 1);
    k.Build();
    std::vector<CornerFigures> f;
    ExpectFiguresHold(k, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, &f);
    ASSERT_EQ(f.size(), 3u);
    std::printf("octant r 10: level 1 %.2e / %.4f deg, level 2 %.2e / %.4f deg, level 3 %.2e / %.4f deg / %.3f\n",
                f[0].position, f[0].angle * 180 / M_PI, f[1].position, f[1].angle * 180 / M_PI, f[2].position,
                f[2].angle * 180 / M_PI, f[2].curvature);
    EXPECT_LT(f[0].angle, 0.1 * M_PI / 180.0);
    Krx3SideBlend blend(k.boundary[0], k.boundary[1], k.boundary[2]);
    KrxNurbsDiPar s;
    ASSERT_TRUE(blend.ComputeGapPatch(2, 2, 2, s));
    int a, b, c;
    blend.GetGapPatchLevels(&a, &b, &c);
    EXPECT_EQ(a + b + c, 3);
}

// Random sphere corners: frames, radii, centres, strip widths and levels
// per side; the figures hold for each.
TEST(Krx3SideGapPatch, RandomSphereCornersReportWhatTheyBuilt) {
    std::mt19937 random(20270101);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> level(1, 3);
    for (int trial = 0; trial < 8; ++trial) {
        SCOPED_TRACE(trial);
        SphereCorner k;
        Krx3DVector a(unit(random), unit(random), unit(random)), b(unit(random), unit(random), unit(random));
        a.Normalize();
        b = b - a * b.Dot(a);
        b.Normalize();
        k.e[0] = a, k.e[1] = b, k.e[2] = a.Cross(b);
        k.r = 2.0 + 28.0 * (0.5 + 0.5 * unit(random));
        k.width = k.r * (0.4 + 0.2 * unit(random));
        k.centre = Krx3DVector(50.0 * unit(random), 50.0 * unit(random), 50.0 * unit(random));
        k.Build();
        ExpectFiguresHold(k, {{1, 1, 1}, {level(random), level(random), level(random)}});
    }
}

// The finishing steps of the blend's result surfaces, on hand-made surfaces
// whose geometry is known in closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApproxPass.h"
#include "operators/flange/HevKrRadiusOverCrowning.h"
#include "topology/HevKrTopObject.h"

namespace {

using SurfaceRef = HevKrRefPtr<KrxNurbsDiPar>;

// A non-rational surface on the knot vectors whose control point (i, j) is
// given by the function.
SurfaceRef MakeNet(const KrxKnotVector& ku, const KrxKnotVector& kv,
                   const std::function<Krx3DPoint(int, int)>& point) {
    SurfaceRef s = SurfaceRef::Adopt(new KrxNurbsDiPar(ku, kv, 3, false));
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            s->SetControlPoint(i, j, point(i, j));
        }
    }
    return s;
}

Krx3DPoint Eval(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    Krx3DVector n;
    s.EvaluatePointNormalTo(uv, p, n);
    return p;
}

// Two planar patches that meet along the line x = 1 (z = 0) with the second
// one turned up by the angle about that line; the second may be lifted.
void MakeHinge(double angle, double lift, SurfaceRef& first, SurfaceRef& second) {
    const KrxKnotVector k2(2, 0.0, 1.0, 0.001);
    first = MakeNet(k2, k2, [](int i, int j) { return Krx3DPoint(i, j * 2.0, 0.0); });
    second = MakeNet(k2, k2, [&](int i, int j) {
        return Krx3DPoint(1.0 + i * std::cos(angle), j * 2.0, lift + i * std::sin(angle));
    });
}

TEST(BlendFinishSteps, JunctionAngleAndGapOfAHinge) {
    struct Case {
        double angle;
        double lift;
    };
    for (const Case c : {Case{0.0, 0.0}, Case{0.3, 0.0}, Case{0.0075, 0.0}, Case{0.2, 0.5}}) {
        SurfaceRef a, b;
        MakeHinge(c.angle, c.lift, a, b);
        double gap = -1.0;
        double angle = -1.0;
        HevKrBlendMeasureJunction(*a, *b, gap, angle);
        EXPECT_NEAR(angle, c.angle, 1e-9) << c.angle;
        EXPECT_NEAR(gap, c.lift, 1e-9) << c.lift;
    }
}

TEST(BlendFinishSteps, DegreeRaiseOfAPolynomialCurveIsExact) {
    const KrxKnotVector k(4, 0.0, 2.0, 0.001);
    const std::vector<double> values = {0, 0, 0, 1, 2, 0, 3, -1, 1, 4, 1, 0};
    HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(values, k, 3, 1, false));
    double before[3];
    curve->Evaluate(0.7, before);
    const double deviation = HevKrBlendMeasureDegreeRaiseDeviation(curve.Get(), 2);
    EXPECT_EQ(curve->GetOrder(), 6);
    EXPECT_LT(deviation, 1e-7);
    double after[3];
    curve->Evaluate(0.7, after);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(before[c], after[c], 1e-9);
    }
    EXPECT_EQ(HevKrBlendMeasureDegreeRaiseDeviation(nullptr, 2), 0.0);
}

TEST(BlendFinishSteps, LateralCurveRunsWithTheEndRow) {
    const KrxKnotVector ku(3, 0.0, 1.0, 0.001);
    const KrxKnotVector kv(4, 0.0, 1.0, 0.001);
    SurfaceRef s = MakeNet(ku, kv, [](int i, int j) { return Krx3DPoint(i * 5.0, j * 1.0, 0.0); });
    for (const bool atStart : {true, false}) {
        for (const bool against : {true, false}) {
            std::vector<double> values;
            for (int j = 0; j < 4; ++j) {
                const int k = against ? 3 - j : j;
                values.insert(values.end(), {atStart ? -0.5 : 10.5, k * 1.0, 0.2});
            }
            KrxNurbsMonoForm curve(values, kv, 3, 1, false);
            HevKrBlendOrientLateralBoundaryCurve(curve, *s, atStart);
            Krx3DPoint first, rowFirst;
            curve.GetControlPoint(0, 0, first);
            s->GetControlPoint(atStart ? 0 : 2, 0, rowFirst);
            EXPECT_LT(first.DistanceTo(rowFirst), 0.6) << atStart << against;
        }
    }
    // Different control-point counts: left as it is.
    const KrxKnotVector k3(3, 0.0, 1.0, 0.001);
    KrxNurbsMonoForm three(std::vector<double>{0, 3, 0, 0, 1.5, 0, 0, 0, 0}, k3, 3, 1, false);
    HevKrBlendOrientLateralBoundaryCurve(three, *s, true);
    Krx3DPoint p;
    three.GetControlPoint(0, 0, p);
    EXPECT_DOUBLE_EQ(p[1], 3.0);
}

TEST(BlendFinishSteps, MorphFadesFromTheEndRowAndKeepsTheRest) {
    const KrxKnotVector ku(5, 0.0, 1.0, 0.001);  // five rows along the blend
    const KrxKnotVector kv(4, 0.0, 1.0, 0.001);
    const auto grid = [](int i, int j) { return Krx3DPoint(i * 2.0, j * 1.0, 0.0); };
    const Krx3DVector shift(0.0, 0.0, 1.0);
    std::vector<double> values;
    for (int j = 0; j < 4; ++j) {
        const Krx3DPoint p = grid(0, j) + shift;
        values.insert(values.end(), {p[0], p[1], p[2]});
    }
    const KrxNurbsMonoForm curve(values, kv, 3, 1, false);
    for (const bool atStart : {true, false}) {
        SurfaceRef s = MakeNet(ku, kv, grid);
        std::vector<double> endValues;
        for (int j = 0; j < 4; ++j) {
            const Krx3DPoint p = grid(atStart ? 0 : 4, j) + shift;
            endValues.insert(endValues.end(), {p[0], p[1], p[2]});
        }
        const KrxNurbsMonoForm target(endValues, kv, 3, 1, false);
        HevKrBlendMorphEndRowsToCurve(target, *s, {1, 2}, atStart);
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 4; ++j) {
                Krx3DPoint p;
                s->GetControlPoint(i, j, p);
                const double moved = p[2];
                const bool freeRow = j == 1 || j == 2;
                const int fromEnd = atStart ? i : 4 - i;
                // The end row waits for its own placement; the far row and
                // the rows that are not free stay.
                if (!freeRow || fromEnd == 0 || fromEnd == 4) {
                    EXPECT_DOUBLE_EQ(moved, 0.0) << i << " " << j;
                } else {
                    EXPECT_NEAR(moved, (4.0 - fromEnd) / 4.0, 1e-12) << i << " " << j;
                }
            }
        }
    }
    // Orders that differ: nothing moves.
    SurfaceRef s = MakeNet(ku, kv, grid);
    const KrxKnotVector k3(3, 0.0, 1.0, 0.001);
    const KrxNurbsMonoForm other(std::vector<double>(9, 5.0), k3, 3, 1, false);
    HevKrBlendMorphEndRowsToCurve(other, *s, {1}, true);
    Krx3DPoint p;
    s->GetControlPoint(1, 1, p);
    EXPECT_DOUBLE_EQ(p[2], 0.0);
}

TEST(BlendFinishSteps, BezierFlagCutsEverySurfaceIntoSingleSpans) {
    // Three spans along U (simple knots), one span across.
    const double knots[4] = {0.0, 1.0, 2.5, 3.0};
    const int mult[4] = {4, 1, 1, 4};
    const KrxKnotVector ku(4, 4, knots, mult);
    const KrxKnotVector kv(3, 0.0, 1.0, 0.001);
    const auto wavy = [](int i, int j) { return Krx3DPoint(i * 1.0, j * 1.0, std::sin(i * 1.3 + j)); };
    for (const int bezier : {0, 1}) {
        SurfaceRef original = MakeNet(ku, kv, wavy);
        std::vector<SurfaceRef> list = {MakeNet(ku, kv, wavy), MakeNet(kv, kv, wavy)};
        std::vector<int> indices = {0, 1, 2};
        HevKrBlendSplitAtKinks(list, indices, bezier, 0);
        const std::size_t expected = bezier ? 4 : 2;
        ASSERT_EQ(list.size(), expected);
        EXPECT_EQ(indices.size(), expected + 1);
        if (!bezier) {
            continue;
        }
        // The pieces are single spans in order and lie on the original.
        double previousEnd = 0.0;
        for (std::size_t k = 0; k < 3; ++k) {
            const KrxNurbsDiPar& piece = *list[k];
            EXPECT_EQ(piece.GetKnotVectorU().GetNumberOfKnots(), 2);
            double u0, u1, v0, v1;
            piece.GetDomain(u0, u1, v0, v1);
            EXPECT_NEAR(u0, previousEnd, 1e-12);
            previousEnd = u1;
            for (int a = 0; a <= 4; ++a) {
                const double u = u0 + (u1 - u0) * a / 4.0;
                for (const double v : {0.0, 0.3, 1.0}) {
                    EXPECT_LT(Eval(piece, u, v).DistanceTo(Eval(*original, u, v)), 1e-9);
                }
            }
        }
        EXPECT_NEAR(previousEnd, 3.0, 1e-12);
    }
}

TEST(BlendFinishSteps, StraightMiddleOfAProfileBecomesLinear) {
    // Across the blend: arc-like span, straight span, arc-like span, joined
    // with kinks (multiplicity order - 1).
    const double knots[4] = {0.0, 1.0, 2.0, 3.0};
    const int mult[4] = {3, 2, 2, 3};
    const KrxKnotVector kv(3, 4, knots, mult);  // 7 control points
    const KrxKnotVector ku(2, 0.0, 4.0, 0.001);
    const double ys[7] = {1.0, 0.0, 1.0, 2.0, 3.0, 4.0, 3.0};
    const double zs[7] = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    const auto profile = [&](int i, int j) {
        // Control points 2, 3, 4 are collinear: the middle span is a line.
        return Krx3DPoint(i * 4.0, ys[j], zs[j]);
    };
    for (const int clcMode : {0, 1}) {
        SurfaceRef original = MakeNet(ku, kv, profile);
        std::vector<SurfaceRef> list = {MakeNet(ku, kv, profile)};
        std::vector<int> indices = {0, 1};
        HevKrBlendSplitAtKinks(list, indices, 0, clcMode);
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[1]->GetOrderV(), clcMode > 0 ? 2 : 3);
        EXPECT_EQ(list[0]->GetOrderV(), 3);
        EXPECT_EQ(list[2]->GetOrderV(), 3);
        double u0, u1, v0, v1;
        list[1]->GetDomain(u0, u1, v0, v1);
        EXPECT_NEAR(v0, 1.0, 1e-12);
        EXPECT_NEAR(v1, 2.0, 1e-12);
        for (const double v : {1.0, 1.25, 1.6, 2.0}) {
            EXPECT_LT(Eval(*list[1], 2.0, v).DistanceTo(Eval(*original, 2.0, v)), 1e-7);
        }
    }
}

// A surface whose V iso-curves are exact quarter circles of the radius about
// the U axis (rational quadratic), straight along U.
SurfaceRef MakeQuarterCylinder(double radius) {
    const KrxKnotVector ku(2, 0.0, 5.0, 0.001);
    const KrxKnotVector kv(3, 0.0, 1.0, 0.001);
    SurfaceRef s = SurfaceRef::Adopt(new KrxNurbsDiPar(ku, kv, 4, true));
    const double w = std::sqrt(0.5);
    const double ys[3] = {radius, radius, 0.0};
    const double zs[3] = {0.0, radius, radius};
    const double ws[3] = {1.0, w, 1.0};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            const std::vector<double> h = {i * 5.0 * ws[j], ys[j] * ws[j], zs[j] * ws[j], ws[j]};
            s->SetControlPoint(i, j, h);
        }
    }
    return s;
}

TEST(BlendFinishSteps, ResultCurvatureFindsTheCylinderRadius) {
    struct Case {
        double radius;
        double minimum;
        bool marked;
    };
    for (const Case c : {Case{5.0, 10.0, true}, Case{5.0, 2.0, false}, Case{5.0, 0.0005, false}}) {
        std::vector<SurfaceRef> list = {MakeQuarterCylinder(c.radius)};
        HevKrBlendMarks marks;
        double maxCurvature = -1.0;
        Krx3DPoint maxPoint;
        HevKrBlendMeasureResultCurvature(list, c.minimum, 0.01, marks, maxCurvature, maxPoint);
        EXPECT_NEAR(maxCurvature, 1.0 / c.radius, 1e-6);
        // The point lies on the cylinder.
        EXPECT_NEAR(std::hypot(maxPoint[1], maxPoint[2]), c.radius, 1e-6);
        EXPECT_EQ(!marks.lowRadius.empty(), c.marked);
        for (const HevKrBlendMark& m : marks.lowRadius) {
            EXPECT_NEAR(m.value, c.radius, 1e-5);
        }
    }
}

TEST(BlendFinishSteps, ChainOvercrowningLeavesSurfacesNotLinearAcrossAsTheyAre) {
    // A chain of V order 3 is not crowned: the surface, its order and its
    // points stay.
    const KrxKnotVector k2(2, 0.0, 1.0, 0.001);
    const KrxKnotVector k3(3, 0.0, 1.0, 0.001);
    std::vector<SurfaceRef> list = {MakeNet(k2, k3, [](int i, int j) { return Krx3DPoint(i, j, 0.0); })};
    const SurfaceRef before = list[0];
    std::vector<SurfaceRef> secondSide;
    ApplyOvercrowning(HevKrRefPtr<HevKrConfig>(), 1, 1, 2.0, 2.0, 0, {}, {}, list, secondSide, 0.01, 0.0087, 0, 0,
                      0.0, HevKrRefPtr<HevKrTopObject>(), 1.0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Get(), before.Get());
    EXPECT_EQ(list[0]->GetOrderV(), 3);
    EXPECT_DOUBLE_EQ(Eval(*list[0], 1.0, 0.5)[2], 0.0);
    EXPECT_TRUE(secondSide.empty());
}

}  // namespace

// A blend-like strip along x over [0, 10]: it leaves the plane z = 0
// tangentially along y = 0 (V start) and bends up; straight along x.
SurfaceRef MakeRisingStrip() {
    const KrxKnotVector ku(2, 0.0, 1.0, 0.001);
    const KrxKnotVector kv(4, 0.0, 1.0, 0.001);
    const Krx3DPoint profile[4] = {Krx3DPoint(0, 0, 0), Krx3DPoint(0, 1, 0), Krx3DPoint(0, 2, 0.5),
                                   Krx3DPoint(0, 2.5, 2)};
    return MakeNet(ku, kv, [&](int i, int j) { return profile[j] + Krx3DVector(10.0 * i, 0, 0); });
}

HevKrRefPtr<KrxNurbsMonoForm> MakeRailLine(double x0, double x1, double y) {
    const double values[6] = {x0, y, 0.0, x1, y, 0.0};
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false));
}

// The strip's nearest point to a point of the plane z = 0 at (x, y), by a
// dense search across (the strip is straight along x), and the angle of the
// strip's normal there (from finite differences) against +z.
void StripFootByBruteForce(const KrxNurbsDiPar& strip, double x, double y, double& distance, double& angle) {
    const Krx3DPoint target(x, y, 0.0);
    const double u = std::min(1.0, std::max(0.0, x / 10.0));
    double best = 1e300;
    double bestV = 0.0;
    // Coarse, then fine around the coarse best.
    for (int k = 0; k <= 1000; ++k) {
        const double v = k / 1000.0;
        const double d = Eval(strip, u, v).DistanceTo(target);
        if (d < best) {
            best = d;
            bestV = v;
        }
    }
    const double around = bestV;
    for (int k = -1000; k <= 1000; ++k) {
        const double v = std::min(1.0, std::max(0.0, around + k * 1e-6));
        const double d = Eval(strip, u, v).DistanceTo(target);
        if (d < best) {
            best = d;
            bestV = v;
        }
    }
    distance = best;
    const double h = 1e-6;
    const double v = std::min(1.0 - h, std::max(h, bestV));
    const Krx3DVector du = Eval(strip, std::min(1.0, u + h), v) - Eval(strip, std::max(0.0, u - h), v);
    const Krx3DVector dv = Eval(strip, u, v + h) - Eval(strip, u, v - h);
    const Krx3DVector n = du.Cross(dv);
    angle = std::acos(std::min(1.0, std::fabs(n[2]) / n.Length()));
}

TEST(BlendFinishSteps, RailMeasuresSeeABoundaryThatStraysEitherWay) {
    const SurfaceRef strip = MakeRisingStrip();
    const KrxKnotVector k2(2, 0.0, 1.0, 0.001);
    const std::vector<SurfaceRef> plane = {
        MakeNet(k2, k2, [](int i, int j) { return Krx3DPoint(-20.0 + 50.0 * i, -20.0 + 40.0 * j, 0.0); })};
    struct Case {
        const char* name;
        double x0, x1, y;  // the rail: the line z = 0, y = const from x0 to x1
    };
    const Case cases[] = {
        {"on the boundary", 0.0, 10.0, 0.0},
        // The boundary lies beside the rail, off the strip: every rail point
        // is 0.05 from the strip's boundary.
        {"boundary short of the rail", 0.0, 10.0, -0.05},
        // The rail runs on the strip's inside: seen from the rail the strip
        // is near, but its normal there has turned.
        {"boundary across the rail", 0.0, 10.0, 0.4},
        // A rail that runs on beyond the strip's ends: the blend stops short
        // of the rail's ends by 5, and that counts.
        {"rail longer than the strip", -5.0, 15.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<HevKrRefPtr<KrxNurbsMonoForm>> rails = {MakeRailLine(c.x0, c.x1, c.y)};
        const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>* railSides[2] = {&rails, nullptr};
        const std::vector<SurfaceRef>* supportSides[2] = {&plane, nullptr};
        const bool withAngle[2] = {true, false};
        double deviation = -1.0;
        double angle = -1.0;
        HevKrBlendMeasureRails({strip}, railSides, supportSides, withAngle, 50, deviation, angle);
        // Independent figures: the boundary's distance from the rail line is
        // |y|; from every rail point, the strip's nearest point and its
        // normal by brute force.
        double railDistance = 0.0;
        double railAngle = 0.0;
        for (int k = 0; k <= 50; ++k) {
            const double x = c.x0 + (c.x1 - c.x0) * k / 50.0;
            double d = 0.0;
            double a = 0.0;
            StripFootByBruteForce(*strip, x, c.y, d, a);
            railDistance = std::max(railDistance, d);
            railAngle = std::max(railAngle, a);
        }
        EXPECT_NEAR(deviation, std::max(std::fabs(c.y), railDistance), 1e-6);
        EXPECT_NEAR(angle, railAngle, 1e-4 + 0.01 * railAngle);
    }
    // Across the rail the turned normal shows: the strip's cross curvature
    // near its start, times the stray, is far above the rounding.
    {
        const std::vector<HevKrRefPtr<KrxNurbsMonoForm>> rails = {MakeRailLine(0.0, 10.0, 0.4)};
        const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>* railSides[2] = {&rails, nullptr};
        const std::vector<SurfaceRef>* supportSides[2] = {&plane, nullptr};
        const bool withAngle[2] = {true, false};
        double deviation = -1.0;
        double angle = -1.0;
        HevKrBlendMeasureRails({strip}, railSides, supportSides, withAngle, 50, deviation, angle);
        EXPECT_GT(angle, 0.01);
    }
}

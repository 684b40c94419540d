// The figures the four-sided blend hands out are the patch's own, measured
// here apart from the blend: the border against the sides as given (closed
// forms for lines, OpenCASCADE for curves on surfaces), the normal angle
// against the carrier's normal at the foot, the relative normal-curvature
// error across the side from both second fundamental forms. The answer is 1
// exactly when those maxima are within the tolerances, and each figure is
// within 1 % of the measured maximum and never below it.
#include <gtest/gtest.h>

#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "testing/KrxGoldenSection.h"
#include "framework/HevKrConfig.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxTestCurves.h"
#include "testing/OrvaneOcctTwins.h"

namespace FiguresTests {

using CurveRef = HevKrRefPtr<KrxCurve>;

struct Config {
    HevKrConfig* config = new HevKrConfig();
    Config() = default;
    Config(const Config&) = delete;
    ~Config() { config->Release(); }
};

// The largest of f over [a, b]: 201 samples, then a golden-section search
// between the neighbours of the largest sample.
double Largest(const std::function<double(double)>& f, double a, double b) {
    if (!(b > a)) return 0.0;
    return -KrxGoldenSection::ScannedMinimum([&](double t) { return -f(t); }, a, b, 200, 40);
}

// The smallest of f over [a, b], same search.
double Smallest(const std::function<double(double)>& f, double a, double b, double* at) {
    double where = a;
    double best = HUGE_VAL;
    for (int i = 0; i <= 200; ++i) {
        const double t = a + (b - a) * i / 200.0;
        const double v = f(t);
        if (v < best) {
            best = v;
            where = t;
        }
    }
    double lo = std::max(a, where - (b - a) / 200.0), hi = std::min(b, where + (b - a) / 200.0);
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int k = 0; k < 60; ++k) {
        const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        const double f1 = f(x1), f2 = f(x2);
        if (f1 < best) {
            best = f1;
            where = x1;
        }
        if (f2 < best) {
            best = f2;
            where = x2;
        }
        if (f1 < f2) {
            hi = x2;
        } else {
            lo = x1;
        }
    }
    if (at != nullptr) *at = where;
    return best;
}

// The patch's border point of side k at fraction t (the blend's side
// numbering: 0 at u = u0, 1 at u = u1, 2 at v = v0, 3 at v = v1).
void SideParameters(const Handle(Geom_BSplineSurface)& s, int side, double t, double& u, double& v) {
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    u = side == 0 ? u0 : side == 1 ? u1 : u0 + t * (u1 - u0);
    v = side == 2 ? v0 : side == 3 ? v1 : v0 + t * (v1 - v0);
}

// A side as given: a straight segment in space, or a segment of the
// carrier's parameter plane (a curve on it).
struct GivenSide {
    gp_Pnt a, b;                           // the segment (no carrier)
    Handle(Geom_BSplineSurface) carrier;   // the carrier, or null
    double ua = 0, va = 0, ub = 0, vb = 0;  // the parameter segment on it
    int continuity = 0;
    Handle(Geom_Curve) curve;              // a curve in space, or null

    gp_Pnt At(double tau) const {
        if (!curve.IsNull()) return curve->Value(curve->FirstParameter() + tau * (curve->LastParameter() - curve->FirstParameter()));
        if (carrier.IsNull()) return gp_Pnt(a.XYZ() + tau * (b.XYZ() - a.XYZ()));
        return carrier->Value(ua + tau * (ub - ua), va + tau * (vb - va));
    }
};

struct Measured {
    double position = 0.0, angle = 0.0, curvature = 0.0;
};

// The figures of one side of the patch against its given side; angle and
// curvature on t in [from, to] (away from contradicting corners).
Measured MeasureSide(const Handle(Geom_BSplineSurface)& patch, int side, const GivenSide& given, double from,
                     double to) {
    Measured m;
    auto foot = [&](const gp_Pnt& p, double* tau) {
        return Smallest([&](double x) { return p.Distance(given.At(x)); }, 0.0, 1.0, tau);
    };
    m.position = Largest(
        [&](double t) {
            double u, v;
            SideParameters(patch, side, t, u, v);
            return foot(patch->Value(u, v), nullptr);
        },
        0.0, 1.0);
    if (given.continuity == 0 || given.carrier.IsNull()) return m;
    auto figures = [&](double t, bool curvature) {
        double u, v;
        SideParameters(patch, side, t, u, v);
        GeomLProp_SLProps pa(patch, u, v, 2, 1e-12);
        double tau = 0.0;
        foot(pa.Value(), &tau);
        GeomLProp_SLProps pc(given.carrier, given.ua + tau * (given.ub - given.ua), given.va + tau * (given.vb - given.va),
                             2, 1e-12);
        if (!pa.IsNormalDefined() || !pc.IsNormalDefined()) return 10.0;
        gp_Vec n(pa.Normal()), N(pc.Normal());
        if (n.Dot(N) < 0.0) N.Reverse();
        if (!curvature) return std::atan2(n.Crossed(N).Magnitude(), n.Dot(N));
        // Normal curvature across the side in the patch's cross derivative,
        // of the patch and (its part in the carrier's tangent plane) of the
        // carrier, both with normals oriented alike.
        const gp_Vec x = side < 2 ? pa.D1U() : pa.D1V();
        const gp_Vec xx = side < 2 ? pa.D2U() : pa.D2V();
        const double q = x.SquareMagnitude();
        const double kp = xx.Dot(n) / q;
        const gp_Vec xt = x - N * x.Dot(N);
        const gp_Vec cu = pc.D1U(), cv = pc.D1V();
        const double e = cu.Dot(cu), f = cu.Dot(cv), g = cv.Dot(cv);
        const double r1 = xt.Dot(cu), r2 = xt.Dot(cv), det = e * g - f * f;
        const double alpha = (r1 * g - r2 * f) / det, beta = (r2 * e - r1 * f) / det;
        const double L = pc.D2U().Dot(N), M = pc.DUV().Dot(N), Nn = pc.D2V().Dot(N);
        const double kt = (L * alpha * alpha + 2 * M * alpha * beta + Nn * beta * beta) / q;
        return std::fabs(kp - kt) / (std::sqrt(kp * kp + kt * kt) + 1.0);
    };
    m.angle = Largest([&](double t) { return figures(t, false); }, from, to);
    if (given.continuity >= 2) m.curvature = Largest([&](double t) { return figures(t, true); }, from, to);
    return m;
}

// The corners of a side (start, end) among 0-0, 0-1, 1-0, 1-1.
void Corners(int side, int& start, int& end) {
    static const int kCorners[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
    start = kCorners[side][0];
    end = kCorners[side][1];
}

// Runs the checks of the file's header on one blend over given sides.
void CheckFigures(Krx4SideBlend& blend, KrxNurbsDiPar& patch, const GivenSide given[4], int code) {
    ASSERT_GE(code, 1);
    Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(patch);
    const double zone = Krx4SideBlend::kContradictedCornerZone;
    Measured largest;
    for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(testing::Message() << "side " << side);
        int start = 0, end = 0;
        Corners(side, start, end);
        const bool contradicted[2] = {blend.GetCornerDefect(start) > blend.GetAngleTolerance(),
                                      blend.GetCornerDefect(end) > blend.GetAngleTolerance()};
        const double from = contradicted[0] ? zone : 0.0, to = contradicted[1] ? 1.0 - zone : 1.0;
        const Measured m = MeasureSide(twin, side, given[side], from, to);
        double p, a, c;
        blend.GetSideDeviations(side, &p, &a, &c);
        // Never below the measured maximum, to the precision of the feet
        // and of a maximum refined at a kink (1e-4 of it).
        const double below = 1.0 - 1e-4;
        EXPECT_GE(p, below * m.position - 1e-9);
        EXPECT_LE(p, 1.01 * m.position + 1e-9);
        EXPECT_GE(a, below * m.angle - 1e-9);
        EXPECT_LE(a, 1.01 * m.angle + 1e-9);
        EXPECT_GE(c, below * m.curvature - 1e-9);
        EXPECT_LE(c, 1.01 * m.curvature + 1e-9);
        largest.position = std::max(largest.position, m.position);
        largest.angle = std::max(largest.angle, m.angle);
        largest.curvature = std::max(largest.curvature, m.curvature);
    }
    const bool met = largest.position < blend.GetPositionTolerance() && largest.angle < blend.GetAngleTolerance() &&
                     largest.curvature < blend.GetCurvatureTolerance();
    EXPECT_EQ(code == 1, met) << "position " << largest.position << " angle " << largest.angle << " curvature "
                              << largest.curvature;
    double p, a, c;
    blend.GetDeviations(&p, &a, &c);
    EXPECT_GE(p, (1.0 - 1e-4) * largest.position - 1e-9);
    EXPECT_GE(a, (1.0 - 1e-4) * largest.angle - 1e-9);
    EXPECT_GE(c, (1.0 - 1e-4) * largest.curvature - 1e-9);
}

CurveRef Line(const gp_Pnt& a, const gp_Pnt& b) {
    return CurveRef(KrxTestCurves::Polynomial({a.X(), a.Y(), a.Z(), b.X(), b.Y(), b.Z()}, 2).Get());
}

// The fillets' corner closings hand the blend four curves whose corners may
// be open: the blend closes them, and answers whether the border it built
// is within the position tolerance of the curves as given.
TEST(Krx4SideBlendFigures, AnOpenCornerInCurveModeIsMeasuredAgainstTheGivenCurves) {
    for (double g : {0.0, 0.0005, 0.0015, 0.1, 1.0, 5.0}) {
        SCOPED_TRACE(testing::Message() << "gap " << g);
        Config config;
        GivenSide given[4];
        given[0].a = gp_Pnt(0, 0, 0), given[0].b = gp_Pnt(0, 20, 0);
        given[1].a = gp_Pnt(20, 0, 0), given[1].b = gp_Pnt(20, 20 - g, 0);
        given[2].a = gp_Pnt(0, 0, 0), given[2].b = gp_Pnt(20, 0, 0);
        given[3].a = gp_Pnt(0, 20, 0), given[3].b = gp_Pnt(20, 20, 0);
        CurveRef c[4];
        for (int k = 0; k < 4; ++k) c[k] = Line(given[k].a, given[k].b);
        Krx4SideBlend blend(c[0].Get(), c[1].Get(), c[2].Get(), c[3].Get(), config.config);
        KrxNurbsDiPar patch;
        const int code = blend.Compute(patch, nullptr);
        CheckFigures(blend, patch, given, code);
        // The closing meets each curve pair half way: the border lies half
        // the gap off the open side's end (closed form).
        double p, a, cv;
        blend.GetDeviations(&p, &a, &cv);
        EXPECT_NEAR(p, 0.5 * g, 1e-3 * g + 1e-9);
        EXPECT_EQ(code, 0.5 * g < blend.GetPositionTolerance() ? 1 : 2);
    }
}

// Random carriers and boundaries on them, corner gaps up to about 1,
// continuities 0 to 2 per side.
TEST(Krx4SideBlendFigures, RandomBoundariesOnACarrierAnswerWithTheirMeasuredFigures) {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int codes[4] = {0, 0, 0, 0};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // A bicubic carrier over [0, 1]^2 of 5 x 5 poles, gently curved.
        std::vector<double> net;
        const double bend = 4.0 * unit(rng), twist = 2.0 * unit(rng) - 1.0;
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j) {
                const double x = 5.0 * i, y = 5.0 * j;
                net.insert(net.end(), {x + 0.5 * unit(rng), y + 0.5 * unit(rng),
                                       bend * std::sin(0.15 * x + 0.1 * y) + 0.02 * twist * x * y + 0.6 * unit(rng)});
            }
        }
        const KrxKnotVector k = PCurveTestSupport::Knots(4, {0.0, 0.5, 1.0}, {4, 1, 4});
        const KrxNurbsDiPar carrier(net, k, k, 3, false);
        Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(carrier);
        const double u0 = 0.1 + 0.2 * unit(rng), u1 = 0.7 + 0.2 * unit(rng);
        const double v0 = 0.1 + 0.2 * unit(rng), v1 = 0.7 + 0.2 * unit(rng);
        // One corner opened: side 1 ends short in v by up to 0.05 (about 1
        // unit in space), every other round.
        const double gap = round % 2 == 0 ? 0.05 * unit(rng) : 0.0;
        GivenSide given[4];
        const double segments[4][4] = {{u0, v0, u0, v1}, {u1, v0, u1, v1 - gap}, {u0, v0, u1, v0}, {u0, v1, u1, v1}};
        CurveRef c[4];
        int continuities[4];
        for (int s = 0; s < 4; ++s) {
            given[s].carrier = twin;
            given[s].ua = segments[s][0];
            given[s].va = segments[s][1];
            given[s].ub = segments[s][2];
            given[s].vb = segments[s][3];
            continuities[s] = static_cast<int>(3.0 * unit(rng)) % 3;
            given[s].continuity = continuities[s];
            c[s] = CurveRef::Adopt(new KrxNurbsPCurve(
                PCurveTestSupport::Segment2D(segments[s][0], segments[s][1], segments[s][2], segments[s][3]), carrier));
        }
        Config config;
        Krx4SideBlend blend(c[0].Get(), c[1].Get(), c[2].Get(), c[3].Get(), config.config);
        blend.SetContinuities(continuities[0], continuities[1], continuities[2], continuities[3]);
        KrxNurbsDiPar patch;
        const int code = blend.Compute(patch, nullptr);
        CheckFigures(blend, patch, given, code);
        codes[code > 0 && code < 4 ? code : 0]++;
    }
    // The rounds reach both answers.
    EXPECT_GT(codes[1], 0);
    EXPECT_GT(codes[2] + codes[3], 0);
}

// Position-only blends (every side continuity 0) over cubic boundaries
// bowed in and out of their chords and lifted off the plane, random and
// planar: the border within the position tolerance of the curves as given
// exactly when the blend says so, its figures the measured ones, and a
// planar boundary filled by a patch in its plane.
TEST(Krx4SideBlendFigures, PositionOnlyBlendsOverBowedCubicsMeetTheirCurves) {
    std::mt19937 rng(20270102);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const bool planar = round < 2;
        // Corners P00, P10, P11, P01 of a quad about 40 x 30.
        gp_Pnt corner[2][2];
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                corner[i][j] = gp_Pnt(40.0 * i + 4.0 * unit(rng), 30.0 * j + 4.0 * unit(rng), planar ? 0.0 : 5.0 * unit(rng));
            }
        }
        // The blend's sides: 0 at u0 (P00 to P01), 1 at u1 (P10 to P11),
        // 2 at v0 (P00 to P10), 3 at v1 (P01 to P11).
        const gp_Pnt ends[4][2] = {{corner[0][0], corner[0][1]}, {corner[1][0], corner[1][1]},
                                   {corner[0][0], corner[1][0]}, {corner[0][1], corner[1][1]}};
        GivenSide given[4];
        CurveRef c[4];
        for (int s = 0; s < 4; ++s) {
            const gp_Pnt& a = ends[s][0];
            const gp_Pnt& b = ends[s][1];
            std::vector<double> points{a.X(), a.Y(), a.Z()};
            for (int k = 1; k <= 2; ++k) {
                const double t = k / 3.0;
                const gp_XYZ chord = b.XYZ() - a.XYZ();
                const gp_XYZ across(-chord.Y(), chord.X(), 0.0);
                const gp_XYZ q = a.XYZ() + t * chord + 0.25 * unit(rng) * across;
                points.insert(points.end(), {q.X(), q.Y(), planar ? 0.0 : q.Z() + 4.0 * unit(rng)});
            }
            points.insert(points.end(), {b.X(), b.Y(), b.Z()});
            c[s] = CurveRef(KrxTestCurves::Polynomial(points, 4).Get());
            given[s].curve = OrvaneOcctTwins::CurveTwin(*KrxTestCurves::Polynomial(points, 4));
        }
        Config config;
        Krx4SideBlend blend(c[0].Get(), c[1].Get(), c[2].Get(), c[3].Get(), config.config);
        blend.SetContinuities(0, 0, 0, 0);
        KrxNurbsDiPar patch;
        const int code = blend.Compute(patch, nullptr);
        CheckFigures(blend, patch, given, code);
        EXPECT_EQ(code, 1);
        if (planar) {
            Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(patch);
            double u0, u1, v0, v1, off = 0.0;
            twin->Bounds(u0, u1, v0, v1);
            for (int i = 0; i <= 40; ++i) {
                for (int j = 0; j <= 40; ++j) {
                    off = std::max(off, std::fabs(twin->Value(u0 + i * (u1 - u0) / 40, v0 + j * (v1 - v0) / 40).Z()));
                }
            }
            EXPECT_LT(off, 1e-9);
        }
    }
}

// The same family over more seeds and bows from slight to strong, sides of
// unequal lengths: a fit of the boundary pair that meets the tolerance at
// its samples yet misses it between them by a little is fitted again
// tighter, so every such blend meets its curves, measured where farthest.
TEST(Krx4SideBlendFigures, PositionOnlyBlendsMeetTheirCurvesWhereverTheBowsAre) {
    int met = 0;
    int rounds = 0;
    for (unsigned seed : {11u, 12u, 13u}) {
        std::mt19937 rng(20270102u + 7919u * seed);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        for (double bow : {0.1, 0.25, 0.4}) {
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << " bow " << bow << " round " << round);
                const double width = 30.0 + 20.0 * (unit(rng) + 1.0);
                gp_Pnt corner[2][2];
                for (int i = 0; i < 2; ++i) {
                    for (int j = 0; j < 2; ++j) {
                        corner[i][j] = gp_Pnt(width * i + 4.0 * unit(rng), 30.0 * j + 4.0 * unit(rng), 5.0 * unit(rng));
                    }
                }
                const gp_Pnt ends[4][2] = {{corner[0][0], corner[0][1]}, {corner[1][0], corner[1][1]},
                                           {corner[0][0], corner[1][0]}, {corner[0][1], corner[1][1]}};
                GivenSide given[4];
                CurveRef c[4];
                for (int side = 0; side < 4; ++side) {
                    const gp_Pnt& a = ends[side][0];
                    const gp_Pnt& b = ends[side][1];
                    std::vector<double> points{a.X(), a.Y(), a.Z()};
                    for (int k = 1; k <= 2; ++k) {
                        const double t = k / 3.0;
                        const gp_XYZ chord = b.XYZ() - a.XYZ();
                        const gp_XYZ across(-chord.Y(), chord.X(), 0.0);
                        const gp_XYZ q = a.XYZ() + t * chord + bow * unit(rng) * across;
                        points.insert(points.end(), {q.X(), q.Y(), q.Z() + 4.0 * unit(rng)});
                    }
                    points.insert(points.end(), {b.X(), b.Y(), b.Z()});
                    c[side] = CurveRef(KrxTestCurves::Polynomial(points, 4).Get());
                    given[side].curve = OrvaneOcctTwins::CurveTwin(*KrxTestCurves::Polynomial(points, 4));
                }
                Config config;
                Krx4SideBlend blend(c[0].Get(), c[1].Get(), c[2].Get(), c[3].Get(), config.config);
                blend.SetContinuities(0, 0, 0, 0);
                KrxNurbsDiPar patch;
                const int code = blend.Compute(patch, nullptr);
                CheckFigures(blend, patch, given, code);
                met += code == 1 ? 1 : 0;
                ++rounds;
            }
        }
    }
    EXPECT_EQ(met, rounds);
}

}  // namespace FiguresTests

namespace FiguresTests {

// Orders the blend cannot compute are refused with 0 before anything is
// allocated for them; none crashes.
TEST(Krx4SideBlendFigures, CountsBeyondReachAreRefusedWithoutCrash) {
    for (int order : {0, -1, Krx4SideBlend::kMaxOrder + 1, 100, 200, 1000000}) {
        SCOPED_TRACE(order);
        Config config;
        CurveRef c[4] = {Line(gp_Pnt(0, 0, 0), gp_Pnt(0, 20, 0)), Line(gp_Pnt(20, 0, 0), gp_Pnt(20, 20, 0)),
                         Line(gp_Pnt(0, 0, 0), gp_Pnt(20, 0, 0)), Line(gp_Pnt(0, 20, 0), gp_Pnt(20, 20, 0))};
        Krx4SideBlend blend(c[0].Get(), c[1].Get(), c[2].Get(), c[3].Get(), config.config);
        blend.SetOrders(order, order);
        KrxNurbsDiPar patch;
        KrxNurbsDiPar before;
        before.CopyFrom(patch);
        EXPECT_EQ(blend.Compute(patch, nullptr), Krx4SideBlend::kOrdersOutOfReach);
        EXPECT_EQ(patch.GetNumberOfControlPointsU(), before.GetNumberOfControlPointsU());
    }
}

}  // namespace FiguresTests

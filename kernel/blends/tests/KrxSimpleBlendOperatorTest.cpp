// The simple blend between two curves: planar and ruled cases in closed form,
// the pairing of reversed curves, and arcs against OpenCASCADE's ruled
// surface through the same curves.
#include "kernel/blends/KrxSimpleBlendOperator.h"

#include "kernel/continuity/tests/CouplingTestCurves.h"
#include "kernel/continuity/tests/PatchNetSupport.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxCurveBruteForce.h"
#include "testing/KrxGoldenSection.h"
#include "testing/KrxTestCurves.h"
#include "testing/OrvaneOcctTwins.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomFill.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Surface.hxx>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace simple_blend_test {

constexpr double kPi = 3.14159265358979323846;

struct SurfacePoint {
    Krx3DPoint point;
    Krx3DVector du;
    Krx3DVector dv;
};

// At the fractions (s, t) of the surface's domain.
SurfacePoint At(const KrxNurbsDiPar& surface, double s, double t) {
    double u0;
    double u1;
    double v0;
    double v1;
    surface.GetDomain(u0, u1, v0, v1);
    const double uv[2] = {u0 + s * (u1 - u0), v0 + t * (v1 - v0)};
    SurfacePoint out;
    surface.EvaluatePointTo(uv, out.point);
    surface.EvaluateFirstTo(uv, out.du, out.dv);
    return out;
}

// Distance of a point from a curve over its domain by dense sampling and
// refinement: a brute-force foot.
double DistanceToCurve(const KrxNurbsMonoForm& curve, const Krx3DPoint& p) {
    return KrxCurveBruteForce::BruteDistance(curve, p, curve.GetStartParameter(), curve.GetEndParameter(), 2000);
}

HevKrRefPtr<KrxNurbsDiPar> Blend(KrxNurbsMonoForm* first, KrxNurbsMonoForm* second, int sampling) {
    HevKrRefPtr<KrxSimpleBlendOperator> op;
    CreateSimpleBlendOperator(op, first, second, nullptr);
    op->SetOptions(sampling, 0.01);
    HevKrRefPtr<KrxNurbsDiPar> result;
    if (op->Compute()) {
        op->GetResult(result);
    }
    return result;
}

double DistanceToPeer(const Handle(Geom_Surface)& surface, const Krx3DPoint& p) {
    GeomAPI_ProjectPointOnSurf projector(gp_Pnt(p[0], p[1], p[2]), surface);
    return projector.NbPoints() > 0 ? projector.LowerDistance() : std::numeric_limits<double>::max();
}

TEST(SimpleBlend, ParallelLinesGiveThePlanarQuadrilateral) {
    auto a = CouplingCurves::Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)});
    auto b = CouplingCurves::Bezier({Krx3DPoint(0, 5, 0), Krx3DPoint(10, 5, 0)});
    for (int sampling : {1, 0}) {
        HevKrRefPtr<KrxNurbsDiPar> s = Blend(a.Get(), b.Get(), sampling);
        ASSERT_TRUE(s) << sampling;
        EXPECT_EQ(s->GetKnotVectorV().GetOrder(), 2);
        EXPECT_EQ(s->GetKnotVectorV().GetNumberOfControlPoints(), 2);
        // The bilinear quadrilateral: (10 s, 5 t, 0) at the fractions (s, t),
        // its first derivatives constant.
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 4; ++j) {
                const double x = i / 10.0;
                const double y = j / 4.0;
                const SurfacePoint p = At(*s, x, y);
                EXPECT_LT(p.point.DistanceTo(Krx3DPoint(10 * x, 5 * y, 0)), 1e-6) << sampling << " " << x << " " << y;
                const Krx3DVector n = p.du.Cross(p.dv);
                EXPECT_LT(std::hypot(n[0], n[1]), 1e-6 * n.Length());
            }
        }
    }
}

// The second curve runs the other way. Along the knots the pairs still join
// the near ends: every cross-section direction (first to second curve) points
// across, never along the curves, and the normal keeps its side. Coupled by
// arc length the pairs are taken from each curve's start: the cross-sections
// at the two ends lean opposite ways and the surface folds over (twists).
TEST(SimpleBlend, ReversedSecondCurveTwistsOnlyWhenCoupledByLength) {
    auto line = CouplingCurves::Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)});
    struct Case {
        const char* name;
        HevKrRefPtr<KrxNurbsMonoForm> second;
    } cases[] = {
        {"reversed line", CouplingCurves::Bezier({Krx3DPoint(10, 5, 0), Krx3DPoint(0, 5, 0)})},
        {"reversed cubic, the finer curve",
         CouplingCurves::Bezier({Krx3DPoint(10, 5, 0), Krx3DPoint(7, 6, 0), Krx3DPoint(3, 6, 0),
                                 Krx3DPoint(0, 5, 0)})},
    };
    const Krx3DVector along(1, 0, 0);
    const Krx3DVector up(0, 0, 1);
    for (const Case& c : cases) {
        HevKrRefPtr<KrxNurbsDiPar> plain = Blend(line.Get(), c.second.Get(), 1);
        ASSERT_TRUE(plain) << c.name;
        // Ends joined near to near: straight across the 5 units between the
        // curves.
        for (double x : {0.0, 1.0}) {
            EXPECT_NEAR(At(*plain, x, 1).point.DistanceTo(At(*plain, x, 0).point), 5.0, 1e-3) << c.name;
        }
        int normalSigns[2] = {0, 0};
        for (int i = 0; i <= 20; ++i) {
            const double x = i / 20.0;
            const Krx3DVector d = At(*plain, x, 1).point - At(*plain, x, 0).point;
            EXPECT_GT(d[1], 0.0) << c.name << " " << x;
            EXPECT_LT(std::fabs(d.Dot(along)), 0.5 * d.Length()) << c.name << " " << x;
            for (double y : {0.1, 0.5, 0.9}) {
                const SurfacePoint p = At(*plain, x, y);
                ++normalSigns[p.du.Cross(p.dv).Dot(up) > 0.0 ? 0 : 1];
            }
            // The rows lie on their curves.
            EXPECT_LT(DistanceToCurve(*line, At(*plain, x, 0).point), 2e-3) << c.name << " " << x;
            EXPECT_LT(DistanceToCurve(*c.second, At(*plain, x, 1).point), 2e-3) << c.name << " " << x;
        }
        EXPECT_TRUE(normalSigns[0] == 0 || normalSigns[1] == 0) << c.name;

        HevKrRefPtr<KrxNurbsDiPar> coupled = Blend(line.Get(), c.second.Get(), 0);
        ASSERT_TRUE(coupled) << c.name;
        EXPECT_LT(At(*coupled, 0, 1).point.DistanceTo(Krx3DPoint(10, 5, 0)), 1e-3) << c.name;
        EXPECT_LT(At(*coupled, 1, 1).point.DistanceTo(Krx3DPoint(0, 5, 0)), 1e-3) << c.name;
        const Krx3DVector startSection = At(*coupled, 0, 1).point - At(*coupled, 0, 0).point;
        const Krx3DVector endSection = At(*coupled, 1, 1).point - At(*coupled, 1, 0).point;
        EXPECT_GT(startSection.Dot(along), 0.0) << c.name;
        EXPECT_LT(endSection.Dot(along), 0.0) << c.name;
        int coupledSigns[2] = {0, 0};
        for (int i = 1; i < 20; ++i) {
            for (double y : {0.05, 0.95}) {
                const SurfacePoint p = At(*coupled, i / 20.0, y);
                ++coupledSigns[p.du.Cross(p.dv).Dot(up) > 0.0 ? 0 : 1];
            }
        }
        EXPECT_GT(coupledSigns[0], 0) << c.name;
        EXPECT_GT(coupledSigns[1], 0) << c.name;
    }
}

// Two arcs about one axis, both running the same way, against the ruled
// surface OpenCASCADE builds through the very same curves, along the knots
// and coupled by arc length. The arcs are the kernel's polynomial arcs: the
// surface is polynomial, and its U space holds them.
TEST(SimpleBlend, ArcsMatchThePeersRuledSurface) {
    const double centreA[3] = {1, 2, 0};
    const double centreB[3] = {1, 2, 6};
    const double x[3] = {1, 0, 0};
    const double y[3] = {0, 1, 0};
    KrxCircle circleA(centreA, 10.0, x, y, true, 0.0, 0.5 * kPi);
    KrxCircle circleB(centreB, 13.0, x, y, true, 0.0, 0.5 * kPi);
    struct Case {
        const char* name;
        HevKrRefPtr<KrxNurbsMonoForm> a;
        HevKrRefPtr<KrxNurbsMonoForm> b;
        int sampling;
    } cases[] = {
        {"polynomial arcs, knot sampling", HevKrMakeRef<KrxNurbsMonoForm>(circleA, false),
         HevKrMakeRef<KrxNurbsMonoForm>(circleB, false), 1},
        {"polynomial arcs, coupled", HevKrMakeRef<KrxNurbsMonoForm>(circleA, false),
         HevKrMakeRef<KrxNurbsMonoForm>(circleB, false), 0},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<KrxNurbsDiPar> ours = Blend(c.a.Get(), c.b.Get(), c.sampling);
        ASSERT_TRUE(ours) << c.name;
        Handle(Geom_Surface) ruled =
            GeomFill::Surface(OrvaneOcctTwins::CurveTwin(*c.a), OrvaneOcctTwins::CurveTwin(*c.b));
        ASSERT_FALSE(ruled.IsNull());
        Handle(Geom_Surface) peerOfOurs = OrvaneOcctTwins::SurfaceTwin(*ours);
        double worstOurs = 0.0;
        double worstTheirs = 0.0;
        double u0;
        double u1;
        double v0;
        double v1;
        ruled->Bounds(u0, u1, v0, v1);
        for (int i = 0; i <= 16; ++i) {
            for (int j = 0; j <= 4; ++j) {
                worstOurs = std::max(worstOurs, DistanceToPeer(ruled, At(*ours, i / 16.0, j / 4.0).point));
                const gp_Pnt q = ruled->Value(u0 + (u1 - u0) * i / 16.0, v0 + (v1 - v0) * j / 4.0);
                worstTheirs = std::max(worstTheirs, DistanceToPeer(peerOfOurs, Krx3DPoint(q.X(), q.Y(), q.Z())));
            }
        }
        EXPECT_LT(worstOurs, 1e-3) << c.name;
        EXPECT_LT(worstTheirs, 1e-3) << c.name;
        // The boundary rows are the curves themselves.
        for (int i = 0; i <= 16; ++i) {
            EXPECT_LT(DistanceToCurve(*c.a, At(*ours, i / 16.0, 0).point), 1e-3) << c.name;
            EXPECT_LT(DistanceToCurve(*c.b, At(*ours, i / 16.0, 1).point), 1e-3) << c.name;
        }
    }
}

TEST(SimpleBlend, CurvesThatCannotBeSampledGiveNoSurface) {
    auto line = CouplingCurves::Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto broken = CouplingCurves::Bezier({Krx3DPoint(0, 5, 0), Krx3DPoint(nan, 5, 0), Krx3DPoint(10, 5, 0)});
    std::vector<double> flat = {0, 5, 10, 5};
    auto planar = HevKrMakeRef<KrxNurbsMonoForm>(flat, KrxKnotVector(2, 0.0, 1.0, 0.001), 2, 1, false);
    struct Case {
        const char* name;
        KrxNurbsMonoForm* first;
        KrxNurbsMonoForm* second;
    } cases[] = {{"missing second", line.Get(), nullptr},
                 {"missing first", nullptr, line.Get()},
                 {"NaN control point", line.Get(), broken.Get()},
                 {"two-dimensional curve", planar.Get(), line.Get()}};
    for (const Case& c : cases) {
        for (int sampling : {1, 0}) {
            HevKrRefPtr<KrxSimpleBlendOperator> op;
            CreateSimpleBlendOperator(op, c.first, c.second, nullptr);
            ASSERT_TRUE(op);
            EXPECT_EQ(op->GetRefCount(), 1);
            op->SetOptions(sampling, 0.01);
            EXPECT_FALSE(op->Compute()) << c.name;
            HevKrRefPtr<KrxNurbsDiPar> result;
            op->GetResult(result);
            EXPECT_FALSE(result) << c.name;
        }
    }
}

// A curve shrunk to a point still pairs with the other curve: the blend is the
// cone from the point to the line, whatever the sampling.
TEST(SimpleBlend, CurveOfNoLengthGivesTheCone) {
    auto line = CouplingCurves::Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)});
    auto apex = CouplingCurves::Bezier({Krx3DPoint(5, 5, 3), Krx3DPoint(5, 5, 3)});
    for (int sampling : {1, 0}) {
        HevKrRefPtr<KrxNurbsDiPar> s = Blend(line.Get(), apex.Get(), sampling);
        ASSERT_TRUE(s) << sampling;
        for (int i = 0; i <= 10; ++i) {
            EXPECT_LT(At(*s, i / 10.0, 1).point.DistanceTo(Krx3DPoint(5, 5, 3)), 1e-6) << sampling;
            EXPECT_LT(At(*s, i / 10.0, 0).point.DistanceTo(Krx3DPoint(i, 0, 0)), 1e-6) << sampling;
        }
    }
}

TEST(SimpleBlend, DefaultsAndTheConfigurationHeld) {
    auto line = CouplingCurves::Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0)});
    auto config = HevKrMakeRef<HevKrConfig>(2, 2);
    const int before = config->GetRefCount();
    {
        HevKrRefPtr<KrxSimpleBlendOperator> op;
        CreateSimpleBlendOperator(op, line.Get(), line.Get(), config.Get());
        EXPECT_EQ(op->GetKnotSampling(), 1);
        EXPECT_EQ(op->GetSmoothingWeight(), 0.01);
        EXPECT_EQ(op->GetFitTolerance(), 0.001);
        EXPECT_TRUE(HevKrIsA<KrxSimpleBlendOperator>(op.Get()));
        EXPECT_STREQ(op->GetTypeDescriptor()->name, "KrxSimpleBlendOperator");
        EXPECT_EQ(config->GetRefCount(), before + 1);
        HevKrRefPtr<KrxNurbsDiPar> result;
        op->GetResult(result);
        EXPECT_FALSE(result);
    }
    EXPECT_EQ(config->GetRefCount(), before);
}

// ---- the border rows measured against the curves as given

// The largest value of f over [a, b]: 400 even samples, the largest refined
// by golden section between its neighbours.
double Largest(const std::function<double(double)>& f, double a, double b) {
    return -KrxGoldenSection::ScannedMinimum([&](double t) { return -f(t); }, a, b, 400, 60);
}

// Distance of p from a curve: a closed form when one is given, else a dense
// brute-force foot.
using DistanceFrom = std::function<double(const Krx3DPoint&)>;

DistanceFrom BruteFoot(const KrxNurbsMonoForm& curve) {
    return [&curve](const Krx3DPoint& p) {
        return KrxCurveBruteForce::BruteDistance(curve, p, curve.GetStartParameter(), curve.GetEndParameter(), 300);
    };
}

// The arc of radius r about the z axis at height z over the angles [0, angle].
DistanceFrom ArcFoot(double r, double z, double angle) {
    return [=](const Krx3DPoint& p) {
        const double phi = std::atan2(p[1], p[0]);
        if (phi >= 0.0 && phi <= angle) {
            return std::hypot(std::hypot(p[0], p[1]) - r, p[2] - z);
        }
        return std::min(p.DistanceTo(Krx3DPoint(r, 0, z)),
                        p.DistanceTo(Krx3DPoint(r * std::cos(angle), r * std::sin(angle), z)));
    };
}

// The largest distance between the border row at the V fraction t and the
// curve, both ways: row points from the curve, curve points from the row
// (the row evaluated on the surface itself).
double BorderOracle(const KrxNurbsDiPar& surface, double t, const KrxNurbsMonoForm& curve, const DistanceFrom& foot) {
    const double fromCurve = Largest([&](double s) { return foot(At(surface, s, t).point); }, 0.0, 1.0);
    const double fromRow = Largest(
        [&](double c) {
            double p[3];
            curve.Evaluate(c, p);
            const Krx3DPoint q(p[0], p[1], p[2]);
            return KrxCurveBruteForce::BruteMinimum([&](double s) { return q.DistanceTo(At(surface, s, t).point); },
                                                    0.0, 1.0, 300);
        },
        curve.GetStartParameter(), curve.GetEndParameter());
    return std::max(fromCurve, fromRow);
}

struct BlendOutcome {
    bool success = false;
    double reported = -1.0;
    double measured = -1.0;  // of the result, when there is one
};

BlendOutcome MeasuredBlend(KrxNurbsMonoForm& a, KrxNurbsMonoForm& b, int sampling, const DistanceFrom& footA,
                           const DistanceFrom& footB, double smoothing = 0.01) {
    HevKrRefPtr<KrxSimpleBlendOperator> op;
    CreateSimpleBlendOperator(op, &a, &b, nullptr);
    op->SetOptions(sampling, smoothing);
    BlendOutcome out;
    out.success = op->Compute();
    out.reported = op->GetBorderDistance();
    HevKrRefPtr<KrxNurbsDiPar> result;
    op->GetResult(result);
    EXPECT_EQ(out.success, static_cast<bool>(result));
    if (result) {
        out.measured = std::max(BorderOracle(*result, 0.0, a, footA), BorderOracle(*result, 1.0, b, footB));
    }
    return out;
}

// Success exactly when the measured border distance is within the fit
// tolerance; the reported figure within 1 % (or 1e-9) of the measured one,
// never below it; a fit that stays outside reports a figure above the
// tolerance.
void ExpectMeasuredAsReported(const BlendOutcome& o, double tolerance, const std::string& name) {
    if (o.success) {
        EXPECT_LE(o.measured, tolerance) << name;
        EXPECT_GE(o.reported, o.measured - 1e-9) << name;
        EXPECT_LE(o.reported, std::max(1.01 * o.measured, o.measured + 1e-9)) << name;
    } else {
        EXPECT_GT(o.reported, tolerance) << name;
    }
}

// Concentric rational arcs, one span each: the rows follow the arcs within
// the fit tolerance in both samplings (closed-form distance to the arcs).
TEST(SimpleBlend, RationalArcsAreFollowedWithinTheFitTolerance) {
    const double angle = 1.5;
    auto inner = CouplingCurves::Arc(Krx3DPoint(0, 0, 0), 10.0, Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), angle);
    auto outer = CouplingCurves::Arc(Krx3DPoint(0, 0, 10), 15.0, Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), angle);
    for (int sampling : {1, 0}) {
        const BlendOutcome o =
            MeasuredBlend(*inner, *outer, sampling, ArcFoot(10.0, 0.0, angle), ArcFoot(15.0, 10.0, angle));
        EXPECT_TRUE(o.success) << sampling;
        ExpectMeasuredAsReported(o, 0.001, "arcs, sampling " + std::to_string(sampling));
    }
}

// A smoothing so heavy that the rows along the knots cannot follow the
// curves however the knots are refined: the fit stays outside, answers false
// and reports how far it came; the previous result stays in place.
TEST(SimpleBlend, FitThatStaysOutsideAnswersFalse) {
    auto a =
        CouplingCurves::Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(5, 0, 8), Krx3DPoint(10, 0, -8), Krx3DPoint(15, 0, 0)});
    auto b = CouplingCurves::Bezier({Krx3DPoint(0, 6, 0), Krx3DPoint(15, 6, 0)});
    HevKrRefPtr<KrxSimpleBlendOperator> op;
    CreateSimpleBlendOperator(op, a.Get(), b.Get(), nullptr);
    ASSERT_TRUE(op->Compute());
    EXPECT_LE(op->GetBorderDistance(), op->GetFitTolerance());
    HevKrRefPtr<KrxNurbsDiPar> before;
    op->GetResult(before);
    op->SetOptions(1, 1e6);
    EXPECT_FALSE(op->Compute());
    EXPECT_GT(op->GetBorderDistance(), op->GetFitTolerance());
    HevKrRefPtr<KrxNurbsDiPar> after;
    op->GetResult(after);
    EXPECT_EQ(after.Get(), before.Get());
}

// Options a caller should not pass: any sampling other than 0 pairs along
// the knots; a smoothing weight that is not finite or negative makes no
// surface or a measured one, never a crash or an unmeasured success.
TEST(SimpleBlend, BadOptionsAreMeasuredOrRefused) {
    auto a = CouplingCurves::Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(5, 0, 3), Krx3DPoint(10, 0, 0)});
    auto b = CouplingCurves::Bezier({Krx3DPoint(0, 6, 0), Krx3DPoint(10, 6, 1)});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        int sampling;
        double smoothing;
    } cases[] = {{-1, 0.01}, {1000000, 0.01}, {1, nan}, {0, nan}, {1, -5.0}, {0, 1e300}};
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.sampling) + " " + std::to_string(c.smoothing);
        const BlendOutcome o = MeasuredBlend(*a, *b, c.sampling, BruteFoot(*a), BruteFoot(*b), c.smoothing);
        if (o.success) {
            ExpectMeasuredAsReported(o, 0.001, name);
        }
    }
}

// Random pairs of curves (polynomial, rational with random weights, arcs of
// random angles, different control-point counts, one of them reversed at
// times), both samplings: the same assertions on each.
TEST(SimpleBlend, RandomCurvePairsAreMeasuredAsReported) {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    auto randomCurve = [&](int kind, double y, int count, bool reverse) {
        if (kind == 2) {
            const double angle = between(0.3, 2.5);
            const double z = y;
            auto arc = CouplingCurves::Arc(Krx3DPoint(0, 0, z), between(5.0, 20.0), Krx3DVector(1, 0, 0),
                                           Krx3DVector(0, 1, 0), angle);
            return arc;
        }
        const KrxKnotVector kv = KrxTestCurves::UniformKnots(std::min(count, 4), count);
        std::vector<double> values;
        for (int i = 0; i < count; ++i) {
            const int index = reverse ? count - 1 - i : i;
            const double x = 20.0 * index / (count - 1);
            const double w = kind == 1 ? between(0.4, 2.5) : 1.0;
            const double point[3] = {x + between(-1.0, 1.0), y + between(-2.0, 2.0), between(-3.0, 3.0)};
            for (double c : point) {
                values.push_back(kind == 1 ? w * c : c);
            }
            if (kind == 1) {
                values.push_back(w);
            }
        }
        return HevKrMakeRef<KrxNurbsMonoForm>(values, kv, kind == 1 ? 4 : 3, 1, kind == 1);
    };
    for (int n = 0; n < 12; ++n) {
        const int kindA = n % 3;
        const int kindB = (n / 3) % 3;
        auto a = randomCurve(kindA, 0.0, 3 + static_cast<int>(between(0, 8)), false);
        auto b = randomCurve(kindB, 8.0, 3 + static_cast<int>(between(0, 8)), n % 4 == 1);
        for (int sampling : {1, 0}) {
            const std::string name = "case " + std::to_string(n) + " kinds " + std::to_string(kindA) +
                                     std::to_string(kindB) + " sampling " + std::to_string(sampling);
            const BlendOutcome o = MeasuredBlend(*a, *b, sampling, BruteFoot(*a), BruteFoot(*b));
            ExpectMeasuredAsReported(o, 0.001, name);
        }
    }
}

}  // namespace simple_blend_test

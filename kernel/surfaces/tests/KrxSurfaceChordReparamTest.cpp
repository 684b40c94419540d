// Chord-length reparametrisation of surfaces: the shape stays within the
// fitting tolerance, the knots of a reparametrised direction move to the
// chord lengths of the spans, the other direction keeps its knots, and
// surfaces that cannot be reparametrised are refused and left unchanged.
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "SurfaceShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The fitting tolerance both fits of the reparametrisation work to.
constexpr double kFitTolerance = 0.001;

// Order-2 knots on [0, 1] with one inner knot at 0.5.
KrxKnotVector BrokenLineKnots() {
    const double knots[3] = {0.0, 0.5, 1.0};
    const int multiplicities[3] = {2, 1, 2};
    return KrxKnotVector(2, 3, knots, multiplicities);
}

// A flat bilinear patch S(u, v) = (x(u), y(v), 0) with x through 0, 9, 10
// and y through 0, 1, 4 at the parameters 0, 0.5, 1: by chord length the
// inner knots belong at 0.9 in U and 0.25 in V, and the patch is exactly
// representable on those knots.
KrxNurbsDiPar UnevenPlane() {
    const double xs[3] = {0.0, 9.0, 10.0};
    const double ys[3] = {0.0, 1.0, 4.0};
    std::vector<double> net;
    for (double x : xs) {
        for (double y : ys) {
            net.insert(net.end(), {x, y, 0.0});
        }
    }
    return KrxNurbsDiPar(net, BrokenLineKnots(), BrokenLineKnots(), 3, false);
}

// A strip that is a broken line (0, 9, 10 in x) along U and a quadratic
// arch along V: the U chord lengths are the same for every V sample.
KrxNurbsDiPar ArchedStrip() {
    const double xs[3] = {0.0, 9.0, 10.0};
    std::vector<double> net;
    for (double x : xs) {
        net.insert(net.end(), {x, 0.0, 0.0});
        net.insert(net.end(), {x, 1.0, 0.8});
        net.insert(net.end(), {x, 2.0, 0.0});
    }
    return KrxNurbsDiPar(net, BrokenLineKnots(), KrxKnotVector(3, 0.0, 1.0, 0.001), 3, false);
}

// A gently curved bicubic patch, one inner knot each way, whose x and y
// follow the parameters linearly (control points over the Greville
// abscissae): its chord-length parametrisation differs from its own only
// through the small height.
KrxNurbsDiPar GentleBicubic() {
    const double knots[3] = {0.0, 0.5, 1.0};
    const int multiplicities[3] = {4, 1, 4};
    const KrxKnotVector kv(4, 3, knots, multiplicities);
    std::vector<double> net;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const double gu = kv.GetGrevilleAbscissa(i);
            const double gv = kv.GetGrevilleAbscissa(j);
            net.insert(net.end(), {3.0 * gu, 2.0 * gv, 0.15 * std::sin(2.0 * gu + 0.5) * std::cos(1.5 * gv)});
        }
    }
    return KrxNurbsDiPar(net, kv, kv, 3, false);
}

std::vector<double> Point(const KrxNurbsDiPar& s, double u, double v) {
    const double uv[2] = {u, v};
    std::vector<double> p;
    s.EvaluatePoint(uv, p);
    return p;
}

// Largest distance from points of `from` (on a grid over its domain) to the
// surface `to`.
double LargestDistance(const KrxNurbsDiPar& from, KrxNurbsDiPar& to, int steps = 12) {
    double worst = 0.0;
    for (int i = 0; i <= steps; ++i) {
        for (int j = 0; j <= steps; ++j) {
            const double u = from.GetStartU() + (from.GetEndU() - from.GetStartU()) * i / steps;
            const double v = from.GetStartV() + (from.GetEndV() - from.GetStartV()) * j / steps;
            const std::vector<double> p = Point(from, u, v);
            worst = std::max(worst, to.ClosestPoint(Krx3DPoint(p[0], p[1], p[2]), nullptr, false));
        }
    }
    return worst;
}

void ExpectSameKnots(const KrxKnotVector& a, const KrxKnotVector& b) {
    ASSERT_EQ(a.GetNumberOfKnots(), b.GetNumberOfKnots());
    EXPECT_EQ(a.GetOrder(), b.GetOrder());
    EXPECT_EQ(a.GetMultiplicities(), b.GetMultiplicities());
    for (int i = 0; i < a.GetNumberOfKnots(); ++i) {
        EXPECT_NEAR(a.GetKnot(i), b.GetKnot(i), 1e-12) << "knot " << i;
    }
}

struct Flags {
    bool both;
    bool uOnly;
    bool alongU;
    bool alongV;
};

const Flags kFlagCases[] = {
    {true, false, true, true},
    {true, true, true, true},
    {false, true, true, false},
    {false, false, false, true},
};

struct Shape {
    const char* name;
    KrxNurbsDiPar (*make)();
    // Largest distance of the old surface from the new one.
    double tolerance;
};

// Where the chord-length parametrisation can be followed on the same knot
// structure the new surface stays within the fitting tolerance. Where the
// speed along a direction varies strongly (the wavy patch, the arch of the
// strip) one least-squares solve on the same number of control points only
// approximates the surface: there the bound is a sanity check of about one
// percent of the surface's size.
const Shape kShapes[] = {
    {"flat patch", &SurfaceShapes::FlatPatch, kFitTolerance},
    {"uneven plane", &UnevenPlane, kFitTolerance},
    {"gentle bicubic", &GentleBicubic, kFitTolerance},
    {"wavy bicubic", &SurfaceShapes::WavyBicubic, 0.03},
    {"arched strip", &ArchedStrip, 0.02},
};

TEST(SurfaceChordReparam, KeepsTheShapeAndTheKnotStructure) {
    for (const Shape& shape : kShapes) {
        for (const Flags& f : kFlagCases) {
            SCOPED_TRACE(::testing::Message() << shape.name << " both " << f.both << " u " << f.uOnly);
            KrxNurbsDiPar original = shape.make();
            KrxNurbsDiPar s(original);
            ASSERT_TRUE(s.ReparametriseByChordLength(f.both, f.uOnly));
            EXPECT_FALSE(s.IsRational());
            EXPECT_EQ(s.GetStorageDimension(), 3);
            for (int dir = 0; dir < 2; ++dir) {
                const KrxKnotVector& before = dir == 0 ? original.GetKnotVectorU() : original.GetKnotVectorV();
                const KrxKnotVector& after = dir == 0 ? s.GetKnotVectorU() : s.GetKnotVectorV();
                EXPECT_EQ(after.GetOrder(), before.GetOrder());
                EXPECT_EQ(after.GetMultiplicities(), before.GetMultiplicities());
                EXPECT_EQ(after.GetNumberOfControlPoints(), before.GetNumberOfControlPoints());
                EXPECT_NEAR(after.GetFirstKnot(), before.GetFirstKnot(), 1e-12);
                EXPECT_NEAR(after.GetLastKnot(), before.GetLastKnot(), 1e-12);
                if (!(dir == 0 ? f.alongU : f.alongV)) {
                    ExpectSameKnots(after, before);
                }
            }
            EXPECT_LT(LargestDistance(original, s), shape.tolerance);
        }
    }
}

TEST(SurfaceChordReparam, InnerKnotsMoveToTheChordLengths) {
    struct Case {
        const char* name;
        bool both;
        bool uOnly;
        double knotU;
        double knotV;
    };
    const Case cases[] = {
        {"both", true, false, 0.9, 0.25},
        {"U only", false, true, 0.9, 0.5},
        {"V only", false, false, 0.5, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KrxNurbsDiPar original = UnevenPlane();
        KrxNurbsDiPar s(original);
        ASSERT_TRUE(s.ReparametriseByChordLength(c.both, c.uOnly));
        ASSERT_EQ(s.GetKnotVectorU().GetNumberOfKnots(), 3);
        ASSERT_EQ(s.GetKnotVectorV().GetNumberOfKnots(), 3);
        EXPECT_NEAR(s.GetKnotVectorU().GetKnot(1), c.knotU, 1e-9);
        EXPECT_NEAR(s.GetKnotVectorV().GetKnot(1), c.knotV, 1e-9);
        // The patch is reproduced exactly at the mapped parameters: old
        // parameter 0.5 sits at the new inner knot, linear in between.
        auto back = [](double t, double knot) {
            return t <= knot ? 0.5 * t / knot : 0.5 + 0.5 * (t - knot) / (1.0 - knot);
        };
        for (double u : {0.0, 0.3, 0.85, 0.9, 0.95, 1.0}) {
            for (double v : {0.0, 0.1, 0.25, 0.6, 1.0}) {
                const std::vector<double> p = Point(s, u, v);
                const std::vector<double> q = Point(original, back(u, c.knotU), back(v, c.knotV));
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(p[static_cast<std::size_t>(k)], q[static_cast<std::size_t>(k)], 1e-9);
                }
            }
        }
    }
}

TEST(SurfaceChordReparam, VOnlyKeepsTheUKnots) {
    // The strip turned so that the broken line runs along V.
    KrxNurbsDiPar original = ArchedStrip();
    original.SwapUV();
    KrxNurbsDiPar s(original);
    ASSERT_TRUE(s.ReparametriseByChordLength(false, false));
    ExpectSameKnots(s.GetKnotVectorU(), original.GetKnotVectorU());
    EXPECT_NEAR(s.GetKnotVectorV().GetKnot(1), 0.9, 1e-9);
    EXPECT_LT(LargestDistance(original, s), kFitTolerance);
}

TEST(SurfaceChordReparam, ConfigurationIsOnlyRead) {
    const KrxNurbsDiPar original = SurfaceShapes::WavyBicubic();
    KrxNurbsDiPar plain(original);
    KrxNurbsDiPar configured(original);
    auto config = HevKrMakeRef<HevKrConfig>(1, 1);
    ASSERT_TRUE(plain.ReparametriseByChordLength(true, false, nullptr));
    ASSERT_TRUE(configured.ReparametriseByChordLength(true, false, config.Get()));
    EXPECT_TRUE(configured.IsEqual(plain, 0.0));
    EXPECT_EQ(config->GetFirst(), 1);
    EXPECT_EQ(config->GetSecond(), 1);
}

TEST(SurfaceChordReparam, RationalSurfaceBecomesAPolynomialApproximation) {
    const double centre[3] = {0.5, -0.25, 1.0};
    KrxNurbsDiPar original = SurfaceShapes::CylinderQuarter(2.0, 3.0, centre);
    KrxNurbsDiPar s(original);
    ASSERT_TRUE(s.ReparametriseByChordLength(true, false));
    EXPECT_FALSE(s.IsRational());
    EXPECT_EQ(s.GetStorageDimension(), 3);
    EXPECT_EQ(s.GetDimension(), 3);
    // A quarter circle by one polynomial quadratic span: close, not exact.
    EXPECT_LT(LargestDistance(original, s), 0.05 * 2.0);
}

// A net whose rows along U all coincide: the surface is the broken line
// (0, 0, 0), (9, 1, 0), (10, 1, 0) along V.
KrxNurbsDiPar CollapsedAlongU() {
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        net.insert(net.end(), {0.0, 0.0, 0.0});
        net.insert(net.end(), {9.0, 1.0, 0.0});
        net.insert(net.end(), {10.0, 1.0, 0.0});
    }
    return KrxNurbsDiPar(net, BrokenLineKnots(), BrokenLineKnots(), 3, false);
}

TEST(SurfaceChordReparam, RefusedSurfacesStayUnchanged) {
    struct Case {
        const char* name;
        KrxNurbsDiPar surface;
        bool both;
        bool uOnly;
    };
    KrxNurbsDiPar withNaN = SurfaceShapes::WavyBicubic();
    const double bad[3] = {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0};
    withNaN.SetControlPointRaw(2, 3, bad);
    std::vector<double> point(9 * 3, 1.5);
    const KrxNurbsDiPar collapsedToPoint(point, BrokenLineKnots(), KrxKnotVector(3, 0.0, 1.0, 0.001), 3, false);
    std::vector<double> plane;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            plane.insert(plane.end(), {1.0 * i * i, 1.0 * j});
        }
    }
    const KrxNurbsDiPar planar(plane, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 2,
                               false);
    Case cases[] = {
        {"collapsed along U, U asked", CollapsedAlongU(), false, true},
        {"collapsed along U, both asked", CollapsedAlongU(), true, false},
        {"collapsed to a point, V asked", collapsedToPoint, false, false},
        {"non-finite control point", withNaN, true, false},
        {"plane surface of dimension 2", planar, true, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KrxNurbsDiPar before(c.surface);
        EXPECT_FALSE(c.surface.ReparametriseByChordLength(c.both, c.uOnly));
        EXPECT_EQ(c.surface.GetStorageDimension(), before.GetStorageDimension());
        ExpectSameKnots(c.surface.GetKnotVectorU(), before.GetKnotVectorU());
        ExpectSameKnots(c.surface.GetKnotVectorV(), before.GetKnotVectorV());
        const Krx3AxesArray& a = c.surface.GetControlArray();
        const Krx3AxesArray& b = before.GetControlArray();
        ASSERT_EQ(a.GetSize1(), b.GetSize1());
        ASSERT_EQ(a.GetSize2(), b.GetSize2());
        for (int i = 0; i < a.GetSize1(); ++i) {
            for (int j = 0; j < a.GetSize2(); ++j) {
                for (int k = 0; k < a.GetSize3(); ++k) {
                    const double x = a.Get(i, j, k);
                    const double y = b.Get(i, j, k);
                    EXPECT_TRUE(x == y || (std::isnan(x) && std::isnan(y)));
                }
            }
        }
    }
}

TEST(SurfaceChordReparam, DirectionThatKeepsItsLengthIsStillServed) {
    // Collapsed along U, but V alone has a chord to follow.
    KrxNurbsDiPar original = CollapsedAlongU();
    KrxNurbsDiPar s(original);
    ASSERT_TRUE(s.ReparametriseByChordLength(false, false));
    ExpectSameKnots(s.GetKnotVectorU(), original.GetKnotVectorU());
    // Chords 9.055 and 1 of the two legs.
    EXPECT_NEAR(s.GetKnotVectorV().GetKnot(1), std::sqrt(82.0) / (std::sqrt(82.0) + 1.0), 1e-9);
    EXPECT_LT(LargestDistance(original, s), 1e-9);
}

}  // namespace

// Grid and block evaluation of the kernel surface: agreement with the point
// evaluator, the basis choices at and beyond the domain ends, optional
// outputs, and the cost of large grids.
#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"
#include "testing/OrvaneAllocationProbe.h"

namespace {

// Heap allocations of the process so far.
long Allocations() { return OrvaneTesting::AllocationProbe::Total(); }

// Returns n evenly spaced values with both ends included. A single value is handled apart, since n
// - 1 would be a zero divisor; n of zero or less gives an empty list.
std::vector<double> Spread(double a, double b, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(n == 1 ? a : a + (b - a) * i / (n - 1));
    }
    return out;
}

// Reference values at one parameter pair: the point and its first U and V derivatives, one entry
// per coordinate.
struct Sample {
    std::vector<double> S, Su, Sv;
};

// Gives the point evaluator's answer, against which the grid results are checked. EvaluateRaw
// writes through bare pointers, so the vectors must be sized before the call.
Sample PointAndFirst(const KrxNurbsDiPar& s, double u, double v) {
    Sample r;
    const int d = s.GetDimension();
    r.S.resize(d);
    r.Su.resize(d);
    r.Sv.resize(d);
    const double uv[2] = {u, v};
    s.EvaluateRaw(uv, true, true, r.S.data(), r.Su.data(), r.Sv.data());
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Flat grid of points

TEST(SurfaceGrid, GridEqualsPointByPointEvaluation) {
    const double c[3] = {0.5, 0.5, 0.5};
    // Every case brings its own parameter lists because the domains differ: the rational surface
    // is sampled over 0 to 2 in U and 1 to 3 in V, the others around the unit square.
    struct Case {
        const char* name;
        KrxNurbsDiPar surface;
        std::vector<double> u, v;
    };
    Case cases[] = {
        // Inner knots (0.4; 0.3, 0.7) and both domain ends are on the grid.
        {"bicubic", SurfaceShapes::WavyBicubic(), {0.0, 0.1, 0.4, 0.55, 1.0}, {0.0, 0.3, 0.31, 0.7, 0.99, 1.0}},
        {"rational", SurfaceShapes::UnevenRational(), {0.0, 0.5, 1.2, 2.0}, {1.0, 1.7, 3.0}},
        {"sphere", SurfaceShapes::SphereOctant(2.0, c), {0.0, 0.25, 1.0}, {0.0, 0.6, 1.0}},
        // One value outside: every point goes through the point evaluator.
        {"bicubic outside", SurfaceShapes::WavyBicubic(), {0.2, 1.3}, {-0.2, 0.5}},
    };
    for (Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        // Starts with a stale entry, so the size check below fails if the evaluator appends
        // instead of replacing the contents.
        std::vector<double> out = {42.0};
        cs.surface.EvaluateGrid(cs.u, cs.v, out);
        const std::size_t d = static_cast<std::size_t>(cs.surface.GetDimension());
        ASSERT_EQ(out.size(), cs.u.size() * cs.v.size() * d);
        // Walks the flat output in its storage order: V runs fastest, then U, so point (i, j)
        // starts at (i x nv + j) x d. In the first case, with 6 V values and 3 coordinates, point
        // (1, 2) starts at (6 + 2) x 3 = 24.
        std::size_t at = 0;
        for (double u : cs.u) {
            for (double v : cs.v) {
                std::vector<double> p;
                const double uv[2] = {u, v};
                cs.surface.EvaluatePoint(uv, p);
                for (std::size_t k = 0; k < d; ++k) {
                    EXPECT_NEAR(out[at + k], p[k], 1e-14) << "u=" << u << " v=" << v;
                }
                at += d;
            }
        }
    }
}

TEST(SurfaceGrid, EmptyListGivesEmptyGrid) {
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    std::vector<double> out = {1.0, 2.0};
    // An empty list in either direction must also clear what the vector held before, so that a
    // caller never takes old values for a result.
    s.EvaluateGrid({}, {0.5}, out);
    EXPECT_TRUE(out.empty());
    s.EvaluateGrid({0.5}, {}, out);
    EXPECT_TRUE(out.empty());
}

// ---------------------------------------------------------------------------
// Grids of points, derivatives and normals

TEST(SurfaceGrid, OnGridEqualsPointByPointEvaluation) {
    const double c[3] = {0.5, 0.5, 0.5};
    struct Case {
        const char* name;
        KrxNurbsDiPar surface;
        std::vector<double> u, v;
    };
    Case cases[] = {
        {"bicubic", SurfaceShapes::WavyBicubic(), {0.0, 0.1, 0.4, 0.55, 1.0}, {0.0, 0.3, 0.31, 0.7, 0.99, 1.0}},
        {"rational", SurfaceShapes::UnevenRational(), {0.0, 0.5, 1.2, 2.0}, {1.0, 1.7, 3.0}},
        {"sphere", SurfaceShapes::SphereOctant(2.0, c), {0.1, 0.25, 1.0}, {0.0, 0.6, 1.0}},
        // Only a narrow V range is needed by these values.
        {"narrow", SurfaceShapes::WavyBicubic(), {0.33, 0.8}, {0.75, 0.9}},
    };
    for (Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        Krx3AxesArray points;
        Krx3AxesArray normals;
        Krx3AxesArray su;
        Krx3AxesArray sv;
        cs.surface.EvaluateOnGrid(cs.u, cs.v, points, &normals, &su, &sv);
        const int nu = static_cast<int>(cs.u.size());
        const int nv = static_cast<int>(cs.v.size());
        // Fatal checks, because the loops below index the arrays by these sizes.
        ASSERT_EQ(points.GetSize1(), nu);
        ASSERT_EQ(points.GetSize2(), nv);
        ASSERT_EQ(points.GetSize3(), 3);
        ASSERT_EQ(normals.GetSize3(), 3);
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                const Sample r = PointAndFirst(cs.surface, cs.u[i], cs.v[j]);
                double n[3];
                // The order of the factors fixes the sign: the grid's normal must point along Su x
                // Sv and have unit length.
                Vec3UnitCross(r.Su.data(), r.Sv.data(), n);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(points.Get(i, j, k), r.S[k], 1e-13) << i << "," << j;
                    EXPECT_NEAR(su.Get(i, j, k), r.Su[k], 1e-11) << i << "," << j;
                    EXPECT_NEAR(sv.Get(i, j, k), r.Sv[k], 1e-11) << i << "," << j;
                    EXPECT_NEAR(normals.Get(i, j, k), n[k], 1e-12) << i << "," << j;
                }
            }
        }
    }
}

TEST(SurfaceGrid, UValuesJustBeyondTheEndKeepTheOrdinaryBasis) {
    // Inside the 0.001 margin in U the last span's polynomial continues; the
    // cubic's Taylor series at the end reproduces it exactly.
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    // Lies 0.0005 beyond the end at 1.0, which is half of the U margin.
    const double u = 1.0005;
    const double v = 0.45;
    Krx3AxesArray points;
    s.EvaluateOnGridRaw(&u, 1, &v, 1, points);
    std::vector<double> S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv;
    const double end[2] = {1.0, v};
    s.EvaluateUpToThird(end, S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv);
    const double h = u - 1.0;
    for (int k = 0; k < 3; ++k) {
        // A cubic has no terms above the third order, so the series is complete. With h = 0.0005
        // the last factor, h^3 / 6, is about 2e-11, still well above the tolerance of 1e-14, so
        // the third derivative does take part in the comparison.
        EXPECT_NEAR(points.Get(0, 0, k), S[k] + h * Su[k] + h * h / 2 * Suu[k] + h * h * h / 6 * Suuu[k], 1e-14);
    }
}

TEST(SurfaceGrid, ValuesBeyondTheEndsFollowTheExtensionLaw) {
    // In V there is no margin: 0.0005 beyond the end already takes the
    // extension basis, between the end and end + (end - Greville) x LambdaV.
    // In U the same law applies beyond the 0.001 margin.
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    // Two different values, so that using the U lambda for V or the reverse would show in the
    // results.
    s.SetLambda(0.7, 0.5);
    // Basis of one direction at t as the grid should choose it.
    auto basis = [](const KrxKnotVector& kv, double t, double margin, double lambda, std::vector<double>& N,
                    std::vector<double>& D) {
        const int order = kv.GetOrder();
        N.assign(order, 0.0);
        D.assign(order, 0.0);
        if (t > kv.GetLastKnot() + margin) {
            const double base = kv.GetLastKnot();
            // The abscissa is counted from the far side just as order - 1 is counted at the start,
            // which makes the two ends mirror images. For a clamped order 4 vector on [0, 1] with
            // four control points the index is 0 and the abscissa 0, so a lambda of 0.5 puts the
            // limit at 1 + 1 x 0.5 = 1.5.
            const double limit = base + (base - kv.GetGrevilleAbscissa(kv.GetNumberOfControlPoints() - order)) * lambda;
            kv.EvaluateBasisExtrapolatedRaw(t, base, limit, N.data(), D.data());
            // The span is looked up at the end and not at t, because the extension basis still
            // weights the control points of the last span.
            return kv.FindSpan(base, true);
        }
        if (t < kv.GetFirstKnot() - margin) {
            const double base = kv.GetFirstKnot();
            // Mirrored at the start: the limit lies below the first knot, and the first span's
            // control points, starting at index 0, are used.
            const double limit = base - (kv.GetGrevilleAbscissa(order - 1) - base) * lambda;
            kv.EvaluateBasisExtrapolatedRaw(t, base, limit, N.data(), D.data());
            return 0;
        }
        // Also reached for t slightly outside the domain but within the margin, where the ordinary
        // basis is simply evaluated past the end.
        kv.EvaluateBasisRaw(t, true, N.data(), D.data());
        return kv.FindSpan(t, true);
    };
    // The pairs cover V just past its end, V far beyond either end, U beyond its end, both
    // directions outside at once, and U at 1.002, shortly after the 0.001 margin ends.
    const double cases[][2] = {{0.45, 1.0005}, {0.45, 1.3}, {0.45, -0.2}, {1.3, 0.6}, {-0.4, -0.1}, {1.002, 0.2}};
    for (const auto& c : cases) {
        const double u = c[0];
        const double v = c[1];
        SCOPED_TRACE(testing::Message() << "u=" << u << " v=" << v);
        Krx3AxesArray points;
        Krx3AxesArray normals;
        Krx3AxesArray su;
        Krx3AxesArray sv;
        s.EvaluateOnGridRaw(&u, 1, &v, 1, points, &normals, &su, &sv);
        std::vector<double> Nu, Du, Nv, Dv;
        const int spanU = basis(s.GetKnotVectorU(), u, 0.001, 0.7, Nu, Du);
        const int spanV = basis(s.GetKnotVectorV(), v, 0.0, 0.5, Nv, Dv);
        double p[3] = {0, 0, 0};
        double pu[3] = {0, 0, 0};
        double pv[3] = {0, 0, 0};
        // Sums the tensor product over the block of control points directly. Replacing one factor
        // by its derivative gives Su or Sv. No division by a weight is needed because this surface
        // is polynomial.
        for (std::size_t a = 0; a < Nu.size(); ++a) {
            for (std::size_t b = 0; b < Nv.size(); ++b) {
                double cp[3];
                s.GetControlPointRaw(spanU + static_cast<int>(a), spanV + static_cast<int>(b), cp);
                Vec3AddScaledInPlace(p, Nu[a] * Nv[b], cp);
                Vec3AddScaledInPlace(pu, Du[a] * Nv[b], cp);
                Vec3AddScaledInPlace(pv, Nu[a] * Dv[b], cp);
            }
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(points.Get(0, 0, k), p[k], 1e-13);
            EXPECT_NEAR(su.Get(0, 0, k), pu[k], 1e-12);
            EXPECT_NEAR(sv.Get(0, 0, k), pv[k], 1e-12);
        }
    }
    // The extension meets the surface at the V boundary.
    const double u = 0.45;
    // Steps 1e-9 past either V end, where the extension basis is already in use, and expects the
    // boundary point within 1e-7. A jump at the change of basis would exceed that.
    for (double vEnd : {1.0 + 1e-9, -1e-9}) {
        Krx3AxesArray points;
        s.EvaluateOnGridRaw(&u, 1, &vEnd, 1, points);
        const Sample r = PointAndFirst(s, u, vEnd > 0.5 ? 1.0 : 0.0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(points.Get(0, 0, k), r.S[k], 1e-7);
        }
    }
}

TEST(SurfaceGrid, OptionalOutputsAreProducedOnlyWhenComplete) {
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    const std::vector<double> u = {0.2, 0.6};
    const std::vector<double> v = {0.1, 0.5, 0.8};
    Krx3AxesArray points;
    Krx3AxesArray normals;
    // A small array filled with a marker value: both its size and its content reveal any write.
    Krx3AxesArray su(1, 1, 3);
    su.Fill(-7.0);
    // Su without Sv: Su untouched, points and normals made.
    s.EvaluateOnGrid(u, v, points, &normals, &su, nullptr);
    EXPECT_EQ(su.GetSize1(), 1);
    EXPECT_EQ(su.Get(0, 0, 0), -7.0);
    ASSERT_EQ(normals.GetSize1(), 2);
    ASSERT_EQ(normals.GetSize2(), 3);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The normals need both first derivatives, so they must come out right even though
            // neither derivative array is returned to the caller.
            const Sample r = PointAndFirst(s, u[i], v[j]);
            double n[3];
            Vec3UnitCross(r.Su.data(), r.Sv.data(), n);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(normals.Get(i, j, k), n[k], 1e-12);
                EXPECT_NEAR(points.Get(i, j, k), r.S[k], 1e-13);
            }
        }
    }
    // Missing lists: nothing happens.
    Krx3AxesArray untouched(1, 1, 1);
    untouched.Fill(3.0);
    // One call lacks the U list, the other has a V count of zero. In both, the output must keep
    // its size and its marker, and is not resized to an empty grid.
    s.EvaluateOnGridRaw(nullptr, 2, v.data(), 3, untouched);
    s.EvaluateOnGridRaw(u.data(), 2, v.data(), 0, untouched);
    EXPECT_EQ(untouched.GetCount(), 1);
    EXPECT_EQ(untouched.Get(0, 0, 0), 3.0);
}

TEST(SurfaceGrid, PlaneSurfaceGetsNoNormals) {
    // Four points in the plane, (0, 0), (0, 1), (1, 0) and (1, 1), so the surface is simply S(u,
    // v) = (u, v) and the expected values can be read from the parameters.
    std::vector<double> net = {0, 0, 1, 0, 0, 1, 1, 1};
    const KrxNurbsDiPar flat(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 2, false);
    Krx3AxesArray points;
    Krx3AxesArray normals(1, 1, 1);
    normals.Fill(5.0);
    Krx3AxesArray su;
    Krx3AxesArray sv;
    flat.EvaluateOnGrid({0.25, 0.5}, {0.5}, points, &normals, &su, &sv);
    EXPECT_EQ(points.GetSize3(), 2);
    EXPECT_NEAR(points.Get(1, 0, 0), 0.5, 1e-15);
    EXPECT_NEAR(points.Get(1, 0, 1), 0.5, 1e-15);
    EXPECT_EQ(su.GetSize3(), 2);
    // A normal needs three coordinates. With two, the normals array must be left exactly as it was
    // passed in, although the points and derivatives are still produced.
    EXPECT_EQ(normals.GetCount(), 1);
    EXPECT_EQ(normals.Get(0, 0, 0), 5.0);
}

TEST(SurfaceGrid, TinyWeightsAreRaisedToTheSmallestWeight) {
    // All weights 1e-10: the homogeneous point is divided by 1e-8 instead,
    // by the grid evaluators as by the point evaluator.
    const double w = 1e-10;
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double p[3] = {1.0 + i, 2.0 + j, 3.0};
            for (double x : p) {
                // Rational nets are stored in homogeneous form: the coordinates are already
                // multiplied by the weight, which follows as the fourth value.
                net.push_back(w * x);
            }
            net.push_back(w);
        }
    }
    const KrxNurbsDiPar s(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 4, true);
    Krx3AxesArray points;
    s.EvaluateOnGrid({0.5}, {0.25}, points);
    // The unweighted point at (0.5, 0.25) is (1.5, 2.25, 3). Scaled by 1e-10 and divided by 1e-8
    // it shrinks by a factor of 100, to (0.015, 0.0225, 0.03). Dividing by the true weight would
    // give the unscaled point instead.
    EXPECT_NEAR(points.Get(0, 0, 0), 1.5 * w / 1e-8, 1e-15);
    EXPECT_NEAR(points.Get(0, 0, 1), 2.25 * w / 1e-8, 1e-15);
    EXPECT_NEAR(points.Get(0, 0, 2), 3.0 * w / 1e-8, 1e-15);
    std::vector<double> out;
    s.EvaluateGrid({0.5}, {0.25}, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[0], points.Get(0, 0, 0), 1e-15);
}

TEST(SurfaceGrid, MillionPointGridAllocatesNothingPerPoint) {
    const double c[3] = {0.0, 0.0, 0.0};
    // Both kinds are measured, since a rational surface needs extra work for its weights and might
    // use buffers of its own.
    const KrxNurbsDiPar cases[] = {SurfaceShapes::WavyBicubic(), SurfaceShapes::SphereOctant(3.0, c)};
    for (const KrxNurbsDiPar& s : cases) {
        SCOPED_TRACE(s.IsRational() ? "rational" : "polynomial");
        const std::vector<double> u = Spread(s.GetStartU(), s.GetEndU(), 1000);
        const std::vector<double> v = Spread(s.GetStartV(), s.GetEndV(), 1000);
        Krx3AxesArray points;
        Krx3AxesArray normals;
        Krx3AxesArray su;
        Krx3AxesArray sv;
        // The first call grows the outputs and the surface's work buffers
        // (which the counter sees).
        const long first = Allocations();
        s.EvaluateOnGridRaw(u.data(), 1000, v.data(), 1000, points, &normals, &su, &sv);
        // Proves that the probe really counts the allocations made here; without it, the zero
        // expected from the second call would mean nothing.
        EXPECT_GT(Allocations(), first);
        // Read only after the first call, when the outputs and work buffers have reached their
        // final size. The second call uses identical sizes, so it has no reason to allocate.
        const long before = Allocations();
        // Processor time of this process, so that a loaded machine does not
        // count against it.
        const std::clock_t start = std::clock();
        s.EvaluateOnGridRaw(u.data(), 1000, v.data(), 1000, points, &normals, &su, &sv);
        const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        EXPECT_EQ(Allocations() - before, 0);
        // Generous bound: the point is that the cost is a few arithmetic
        // operations per point, not a per-point evaluation.
        EXPECT_LT(seconds, 2.0);
        // Spot checks against the point evaluator.
        for (int i : {0, 377, 999}) {
            for (int j : {0, 512, 999}) {
                const Sample r = PointAndFirst(s, u[i], v[j]);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(points.Get(i, j, k), r.S[k], 1e-12);
                }
            }
        }
    }
    // The flat grid of a polynomial surface, likewise.
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    const std::vector<double> u = Spread(0.0, 1.0, 1000);
    std::vector<double> out;
    // A first call to let the vector grow. The repetition must then reuse its storage for 1000 x
    // 1000 x 3 = 3,000,000 values.
    s.EvaluateGrid(u, u, out);
    const long before = Allocations();
    s.EvaluateGrid(u, u, out);
    EXPECT_EQ(Allocations() - before, 0);
    EXPECT_EQ(out.size(), 3000000u);
}

// ---------------------------------------------------------------------------
// Block evaluators and the third-order evaluator

TEST(SurfaceGrid, BlockEvaluatorsReproduceTheSurfaceDerivatives) {
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    const KrxKnotVector& ku = s.GetKnotVectorU();
    const KrxKnotVector& kv = s.GetKnotVectorV();
    // The second pair lies on inner knots in both directions (0.4 and 0.7), so the basis values
    // and the span index must be taken from the same side of the knot.
    for (const auto& p : {std::array<double, 2>{0.15, 0.2}, std::array<double, 2>{0.4, 0.7},
                          std::array<double, 2>{0.9, 0.95}}) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        std::vector<double> Bu, dBu, d2Bu, d3Bu, Bv, dBv, d2Bv, d3Bv;
        ku.EvaluateBasis(p[0], true, Bu, dBu, d2Bu, d3Bu);
        kv.EvaluateBasis(p[1], true, Bv, dBv, d2Bv, d3Bv);
        // The block evaluators do no lookup of their own: the caller passes the index of the first
        // control point, the number of them and matching basis values. The side flag here must
        // agree with the one given to EvaluateBasis above.
        const int iu = ku.FindSpan(p[0], true);
        const int iv = kv.FindSpan(p[1], true);
        const int cu = ku.GetOrder();
        const int cv = kv.GetOrder();
        // Ten arrays in the order S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv. The
        // lower-order evaluators are compared with the leading six, three and one of them.
        double ref[10][3];
        s.EvaluateRaw(p.data(), true, true, ref[0], ref[1], ref[2], ref[3], ref[4], ref[5], ref[6], ref[7], ref[8],
                      ref[9]);
        double out[10][3];
        s.EvaluateBlockUpToThird(iu, cu, Bu.data(), dBu.data(), d2Bu.data(), d3Bu.data(), iv, cv, Bv.data(),
                                 dBv.data(), d2Bv.data(), d3Bv.data(), out[0], out[1], out[2], out[3], out[4],
                                 out[5], out[6], out[7], out[8], out[9]);
        for (int a = 0; a < 10; ++a) {
            for (int k = 0; k < 3; ++k) {
                // The tolerance is absolute for values up to 1 and relative above: a derivative of
                // 50 may differ by 5e-9. Higher derivatives grow large and lose digits, which is
                // why the bounds tighten as the order falls.
                EXPECT_NEAR(out[a][k], ref[a][k], 1e-10 * std::max(1.0, std::fabs(ref[a][k]))) << "array " << a;
            }
        }
        double out2[6][3];
        s.EvaluateBlockUpToSecond(iu, cu, Bu.data(), dBu.data(), d2Bu.data(), iv, cv, Bv.data(), dBv.data(),
                                  d2Bv.data(), out2[0], out2[1], out2[2], out2[3], out2[4], out2[5]);
        for (int a = 0; a < 6; ++a) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(out2[a][k], ref[a][k], 1e-11 * std::max(1.0, std::fabs(ref[a][k]))) << "array " << a;
            }
        }
        double out1[3][3];
        s.EvaluateBlockD1(iu, cu, Bu.data(), dBu.data(), iv, cv, Bv.data(), dBv.data(), out1[0], out1[1], out1[2]);
        for (int a = 0; a < 3; ++a) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(out1[a][k], ref[a][k], 1e-12 * std::max(1.0, std::fabs(ref[a][k]))) << "array " << a;
            }
        }
        // Filled with nines, so that a sum added onto the old content would be noticed.
        double point[3] = {9, 9, 9};
        s.EvaluateBlockPoint(iu, cu, Bu.data(), iv, cv, Bv.data(), point);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(point[k], ref[0][k], 1e-14);
        }
    }
}

TEST(SurfaceGrid, ThirdOrderEvaluatorMatchesTheSurfaceInsideAndAtKnots) {
    // A C1 knot in U (multiplicity 2 for order 4): the side flags choose the
    // span, as for the surface's own evaluator.
    const double ku[3] = {0.0, 0.5, 1.0};
    // The multiplicities add up to 10 knots; less the order of 4 this leaves 6 control points in
    // U, which is the bound of the outer loop below.
    const int mu[3] = {4, 2, 4};
    std::vector<double> net;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 4; ++j) {
            net.push_back(i * 0.4);
            net.push_back(j * 0.5);
            // The bump at i == 2 makes the second U derivative jump at the knot. Along j = 0 the
            // heights are 0, 0, 0.6, 0, 0, 0 and the join lies at 0.3, so Suu in z is 24 x (0.3 -
            // 1.2) = -21.6 before the knot and 24 x 0.3 = 7.2 after it. A wrong side therefore
            // cannot pass.
            net.push_back((i == 2 ? 0.6 : 0.0) + 0.1 * j * (i % 2));
        }
    }
    const KrxNurbsDiPar s(net, KrxKnotVector(4, 3, ku, mu), KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false);
    for (bool side : {true, false}) {
        // The first pair is on the double knot, the second at the V end and the third at the
        // corner of the U end and the V start.
        for (const auto& p : {std::array<double, 2>{0.5, 0.3}, std::array<double, 2>{0.2, 1.0},
                              std::array<double, 2>{1.0, 0.0}}) {
            SCOPED_TRACE(testing::Message() << side << " " << p[0] << "," << p[1]);
            double ref[10][3];
            s.EvaluateRaw(p.data(), side, true, ref[0], ref[1], ref[2], ref[3], ref[4], ref[5], ref[6], ref[7],
                          ref[8], ref[9]);
            double out[10][3];
            s.EvaluateNonRationalUpToThird(p.data(), side, true, out[0], out[1], out[2], out[3], out[4], out[5],
                                           out[6], out[7], out[8], out[9]);
            for (int a = 0; a < 10; ++a) {
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(out[a][k], ref[a][k], 1e-11 * std::max(1.0, std::fabs(ref[a][k]))) << a;
                }
            }
        }
    }
    // A rational surface: the stored (homogeneous) net, four values each.
    const KrxNurbsDiPar r = SurfaceShapes::UnevenRational();
    for (const auto& p : {std::array<double, 2>{1.2, 2.0}, std::array<double, 2>{0.3, 1.1}}) {
        double ref[10][4];
        double out[10][4];
        // The reference is the non-rational evaluator, because EvaluateRaw would divide by the
        // weight. Here the fourth value, the weight itself, is compared as well.
        r.EvaluateNonRational(p.data(), false, true, ref[0], ref[1], ref[2], ref[3], ref[4], ref[5], ref[6], ref[7],
                              ref[8], ref[9]);
        r.EvaluateNonRationalUpToThird(p.data(), false, true, out[0], out[1], out[2], out[3], out[4], out[5], out[6],
                                       out[7], out[8], out[9]);
        for (int a = 0; a < 10; ++a) {
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(out[a][k], ref[a][k], 1e-11 * std::max(1.0, std::fabs(ref[a][k]))) << a;
            }
        }
    }
    // Missing second-order arrays stop at the first order; the rest stays.
    double S[3], Su[3], Sv[3], Suu[3] = {4, 4, 4};
    const double uv[2] = {0.3, 0.3};
    // Suu is supplied, but the two other second-order arrays are not. The second order is made as
    // a set or not at all, so the marker in Suu must survive.
    s.EvaluateNonRationalUpToThird(uv, true, true, S, Su, Sv, Suu, nullptr, nullptr);
    EXPECT_EQ(Suu[0], 4.0);
}

TEST(SurfaceGrid, ThirdOrderEvaluatorContinuesBeyondTheDomain) {
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    s.SetLambda(0.8, 0.6);
    // The continuation meets the surface at the boundary and its derivatives
    // are those of its own points.
    const double h = 1e-5;
    // One pair is beyond the U end, one below the V start, and one outside in both directions.
    // They keep at least 0.1 from the domain ends, so the steps of 1e-5 below never cross a
    // boundary.
    for (const auto& p : {std::array<double, 2>{1.2, 0.4}, std::array<double, 2>{0.3, -0.25},
                          std::array<double, 2>{-0.1, 1.15}}) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        double o[10][3];
        s.EvaluateNonRationalUpToThird(p.data(), true, true, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8],
                                       o[9]);
        // Returns one of the ten arrays, chosen by which, at a parameter shifted by (du, dv). The
        // evaluator thus serves as its own reference for the differences.
        auto at = [&](double du, double dv, int which) {
            double r[10][3];
            const double q[2] = {p[0] + du, p[1] + dv};
            s.EvaluateNonRationalUpToThird(q, true, true, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8],
                                           r[9]);
            return std::array<double, 3>{r[which][0], r[which][1], r[which][2]};
        };
        for (int k = 0; k < 3; ++k) {
            // Central differences, whose error falls with h squared. First derivatives are checked
            // against differences of points, and Suv and Suu against differences of Su in V and in
            // U.
            EXPECT_NEAR(o[1][k], (at(h, 0, 0)[k] - at(-h, 0, 0)[k]) / (2 * h), 1e-5);
            EXPECT_NEAR(o[2][k], (at(0, h, 0)[k] - at(0, -h, 0)[k]) / (2 * h), 1e-5);
            EXPECT_NEAR(o[4][k], (at(0, h, 1)[k] - at(0, -h, 1)[k]) / (2 * h), 1e-5);
            EXPECT_NEAR(o[3][k], (at(h, 0, 1)[k] - at(-h, 0, 1)[k]) / (2 * h), 1e-5);
        }
    }
    for (const auto& edge : {std::array<double, 2>{1.0, 0.4}, std::array<double, 2>{0.3, 0.0}}) {
        const bool acrossU = edge[0] == 1.0;
        // Moves 1e-9 outward across one edge only: upwards in U from 1.0, or downwards in V from
        // 0.0. Unlike the grid test at the V ends, the first derivatives are compared too, so the
        // join must be smooth and not merely closed.
        const double beyond[2] = {edge[0] + (acrossU ? 1e-9 : 0.0), edge[1] - (acrossU ? 0.0 : 1e-9)};
        double o[3][3];
        s.EvaluateNonRationalUpToThird(beyond, true, true, o[0], o[1], o[2]);
        const Sample r = PointAndFirst(s, edge[0], edge[1]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(o[0][k], r.S[k], 1e-7);
            EXPECT_NEAR(o[1][k], r.Su[k], 1e-6);
            EXPECT_NEAR(o[2][k], r.Sv[k], 1e-6);
        }
    }
}

TEST(SurfaceGrid, SpanCellQueriesWithoutAGridListNothing) {
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    // No grid has been evaluated on this surface, so the queries must answer false without relying
    // on any stored cells.
    EXPECT_FALSE(s.IsPreviousBlockListed(1, 1, 0));
    EXPECT_FALSE(s.IsPreviousIndexListed(1, 1, 1));
}

// A net that does not fit its knot vectors (the constructors accept one) is
// never read out of its bounds by the batch evaluators: they answer zeros,
// as the point evaluator does. The same holds for blocks outside the net.
TEST(SurfaceGrid, BatchEvaluatorsNeverReadOutsideTheNet) {
    const KrxNurbsDiPar model = SurfaceShapes::WavyBicubic();
    const Krx3AxesArray small(3, 3, 3);
    // The knot vectors are of order 4, so a span addresses 4 x 4 control points, more than the 3 x
    // 3 net holds. Whatever span is chosen, the block cannot fit.
    const KrxNurbsDiPar damaged(small, model.GetKnotVectorU(), model.GetKnotVectorV(), 3, false);

    const std::vector<double> u = {0.0, 0.4, 1.0};
    const std::vector<double> v = {0.1, 0.9};
    std::vector<double> grid;
    damaged.EvaluateGrid(u, v, grid);
    // The output still has its full size, 3 x 2 x 3 = 18 values. Callers may index it as usual and
    // find zeros instead of a shortened list.
    ASSERT_EQ(grid.size(), u.size() * v.size() * 3);
    for (double x : grid) {
        EXPECT_EQ(x, 0.0);
    }

    Krx3AxesArray points;
    Krx3AxesArray normals;
    Krx3AxesArray su;
    Krx3AxesArray sv;
    damaged.EvaluateOnGridRaw(u.data(), 3, v.data(), 2, points, &normals, &su, &sv);
    // The normals are included: vanishing derivatives must yield a zero vector and not the result
    // of a division by zero length.
    for (const Krx3AxesArray* a : {&points, &normals, &su, &sv}) {
        ASSERT_EQ(a->GetSize1(), 3);
        for (int k = 0; k < a->GetSize1() * a->GetSize2() * a->GetSize3(); ++k) {
            EXPECT_EQ(a->GetData()[k], 0.0);
        }
    }

    // Left uninitialised on purpose of the check below: the zeros have to be written by the
    // evaluator.
    double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3], Suuu[3], Suuv[3], Suvv[3], Svvv[3];
    const double uv[2] = {0.5, 0.5};
    damaged.EvaluateNonRationalUpToThird(uv, true, true, S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv);
    for (const double* o : {S, Su, Svv, Svvv}) {
        EXPECT_EQ(Vec3Length(o), 0.0);
    }

    // Blocks reaching past the net of a sound surface.
    const double B[4] = {0.25, 0.25, 0.25, 0.25};
    const int nU = model.GetNumberOfControlPointsU();
    const int nV = model.GetNumberOfControlPointsV();
    // The first block runs two control points past the net in U, the second three past it in V,
    // and the third starts one before it. Each leaves the other direction in range, so either
    // direction alone must cause the refusal.
    for (const std::array<int, 4>& block : {std::array<int, 4>{nU - 2, 4, 0, 4}, std::array<int, 4>{0, 4, nV - 1, 4},
                                            std::array<int, 4>{-1, 4, 0, 4}}) {
        model.EvaluateBlockPoint(block[0], block[1], B, block[2], block[3], B, S);
        EXPECT_EQ(Vec3Length(S), 0.0);
        model.EvaluateBlockD1(block[0], block[1], B, B, block[2], block[3], B, B, S, Su, Sv);
        // Lengths are never negative, so a zero sum means that all three vectors are zero.
        EXPECT_EQ(Vec3Length(S) + Vec3Length(Su) + Vec3Length(Sv), 0.0);
        model.EvaluateBlockUpToSecond(block[0], block[1], B, B, B, block[2], block[3], B, B, B, S, Su, Sv, Suu, Suv,
                                      Svv);
        EXPECT_EQ(Vec3Length(S), 0.0);
        model.EvaluateBlockUpToThird(block[0], block[1], B, B, B, B, block[2], block[3], B, B, B, B, S, Su, Sv, Suu,
                                     Suv, Svv, Suuu, Suuv, Suvv, Svvv);
        EXPECT_EQ(Vec3Length(S), 0.0);
    }
    // A block inside the net still evaluates.
    model.EvaluateBlockPoint(0, 4, B, 0, 4, B, S);
    // Uses the same weights as the refused blocks, which shows that their zeros came from the
    // range check and not from the basis or the net.
    EXPECT_GT(Vec3Length(S), 0.0);
}

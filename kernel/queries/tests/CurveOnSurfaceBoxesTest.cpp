// Boxes of a surface over parameter rectangles and of curves on it: every point
// of a dense grid over the rectangle (of the curve) lies in its box, and a small
// rectangle's box is about as small as the surface over it, on random rational
// and polynomial surfaces of several orders and spans, with kinks and poles.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/queries/KrxCurveOnSurfaceBoxes.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxSurfaceBruteForce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace curve_on_surface_boxes_test {

bool Holds(const KrxSpaceBox& box, const Krx3DPoint& p, double slack) {
    for (int k = 0; k < 3; ++k) {
        if (p[k] < box[std::size_t(k)] - slack || p[k] > box[std::size_t(k) + 3] + slack) return false;
    }
    return true;
}

TEST(CurveOnSurfaceBoxes, TheBoxOfARectangleHoldsTheSurfaceOverItAndLittleMore) {
    std::mt19937 rng(7301);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int index = 0;
    for (int order = 2; order <= 5; ++order) {
        for (int variant = 0; variant < 4; ++variant, ++index) {
            KrxSurfaceBruteForce::RandomSurfaceSpec spec;
            spec.orderU = order;
            spec.orderV = 2 + (order + index) % 4;
            spec.spansU = 1 + index % 4;
            spec.spansV = 1 + (index + 2) % 4;
            spec.rational = variant % 2 == 1;
            spec.kink = variant == 2 ? 1 : 0;
            spec.poles = variant == 3 ? 1 : 0;
            if (spec.kink > 0) {
                spec.spansU = std::max(spec.spansU, 2);
                spec.spansV = std::max(spec.spansV, 2);
            }
            KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
            double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
            s.GetDomain(u0, u1, v0, v1);
            for (int trial = 0; trial < 6; ++trial) {
                SCOPED_TRACE(testing::Message() << "surface " << index << " trial " << trial);
                // The whole domain, a random part of it, parameter lines in
                // either direction, small rectangles.
                const auto at = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
                double U[2] = {u0, u1}, V[2] = {v0, v1};
                if (trial == 1) {
                    U[0] = at(u0, u1);
                    U[1] = at(U[0], u1);
                    V[0] = at(v0, v1);
                    V[1] = at(V[0], v1);
                } else if (trial == 2) {
                    V[0] = V[1] = at(v0, v1);
                } else if (trial == 3) {
                    U[0] = U[1] = at(u0, u1);
                } else if (trial >= 4) {
                    U[0] = at(u0, u1 - 0.02 * (u1 - u0));
                    U[1] = U[0] + 0.02 * (u1 - u0);
                    V[0] = at(v0, v1 - 0.02 * (v1 - v0));
                    V[1] = V[0] + 0.02 * (v1 - v0);
                }
                KrxSpaceBox box;
                ASSERT_TRUE(SurfaceBoxOverRectangle(s, U[0], U[1], V[0], V[1], box));
                double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
                double size = 0.0;
                for (int k = 0; k < 3; ++k) size = std::max(size, box[std::size_t(k) + 3] - box[std::size_t(k)]);
                const int n = 60;
                for (int i = 0; i <= n; ++i) {
                    for (int j = 0; j <= n; ++j) {
                        const double uv[2] = {U[0] + (U[1] - U[0]) * i / n, V[0] + (V[1] - V[0]) * j / n};
                        Krx3DPoint p;
                        s.EvaluatePointTo(uv, p);
                        EXPECT_TRUE(Holds(box, p, 1e-9 * (1.0 + size))) << uv[0] << ", " << uv[1];
                        for (int k = 0; k < 3; ++k) {
                            lo[k] = std::min(lo[k], p[k]);
                            hi[k] = std::max(hi[k], p[k]);
                        }
                    }
                }
                if (trial >= 4) {
                    // A small rectangle's restricted net lies close to the surface.
                    double extent = 0.0;
                    for (int k = 0; k < 3; ++k) extent = std::max(extent, hi[k] - lo[k]);
                    for (int k = 0; k < 3; ++k) {
                        EXPECT_LE(box[std::size_t(k) + 3] - box[std::size_t(k)], hi[k] - lo[k] + 0.5 * extent + 1e-9);
                    }
                }
            }
            // Outside the domain no bound is given.
            KrxSpaceBox box;
            EXPECT_FALSE(SurfaceBoxOverRectangle(s, u0 - 0.1 * (u1 - u0), u1, v0, v1, box));
        }
    }
}

// A curve on the surface: a line across the parameter plane, its boxes holding it.
TEST(CurveOnSurfaceBoxes, TheBoxesOfACurveOnASurfaceHoldItsPoints) {
    std::mt19937 rng(911);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 8; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        KrxSurfaceBruteForce::RandomSurfaceSpec spec;
        spec.orderU = 3 + trial % 3;
        spec.orderV = 2 + trial % 4;
        spec.spansU = 1 + trial % 3;
        spec.spansV = 2;
        spec.rational = trial % 2 == 1;
        KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        s.GetDomain(u0, u1, v0, v1);
        // A cubic in the parameter plane of three spans, inside the domain.
        std::vector<double> breaks = {0.0, 0.3, 0.7, 1.0};
        std::vector<int> mult = {4, 1, 1, 4};
        KrxKnotVector knots(4, 4, breaks.data(), mult.data());
        std::vector<double> values;
        for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
            values.push_back(u0 + (u1 - u0) * (0.05 + 0.9 * unit(rng)));
            values.push_back(v0 + (v1 - v0) * (0.05 + 0.9 * unit(rng)));
        }
        KrxNurbsMonoForm uv(values, knots, 2, 1, false);
        KrxNurbsPCurve curve(uv, s);
        std::vector<KrxSpaceBox> boxes;
        ASSERT_TRUE(CurveOnSurfaceBoxes(curve, boxes));
        ASSERT_FALSE(boxes.empty());
        for (int i = 0; i <= 3000; ++i) {
            const double t = curve.GetStartParameter() + (curve.GetEndParameter() - curve.GetStartParameter()) * i / 3000;
            double p[3];
            curve.Evaluate(t, p);
            bool held = false;
            for (const KrxSpaceBox& box : boxes) held = held || Holds(box, Krx3DPoint(p[0], p[1], p[2]), 1e-9);
            EXPECT_TRUE(held) << t;
        }
    }
}

}  // namespace curve_on_surface_boxes_test

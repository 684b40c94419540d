// Evaluation of NURBS curves and surfaces against OpenCASCADE's B-splines.
#include "ZhGeometryTestUtil.h"

#include "testing/OrvaneAllocationProbe.h"

#include <gtest/gtest.h>

#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>

namespace {

// Parameters away from the knots (at least 1e-3 of the domain from any knot).
std::vector<double> SamplesAwayFromKnots(const std::vector<double>& knots, double a, double b, int count)
{
    std::vector<double> out;
    for (int i = 0; i <= count; ++i) {
        // The offset 0.37 keeps samples off both ends and off simple fractions of the domain. With
        // count = 23 over 0 to 1 they run from 0.37 / 24, about 0.015, to 23.37 / 24, about 0.974.
        const double t = a + (b - a) * (i + 0.37) / (count + 1);
        bool nearKnot = false;
        // Derivatives may jump at a knot, where the answer depends on which span is taken. Samples
        // that close are dropped and not moved, so the result can hold fewer than count + 1
        // values.
        for (double k : knots) nearKnot = nearKnot || std::fabs(t - k) < 1e-3 * (b - a);
        if (!nearKnot && t > a && t < b) out.push_back(t);
    }
    return out;
}

struct CurveCase {
    int order;
    bool rational;
};

TEST(NurbsEvaluation, CurvesMatchOpenCascadeForOrdersTwoToEight)
{
    std::mt19937 rng(20261217);
    for (int order = 2; order <= 8; ++order)
        for (bool rational : {false, true}) {
            // Interior knots of every multiplicity from 1 to order - 1.
            std::vector<int> mults;
            // Order 4 gives multiplicities {1, 2, 3, 1}, from a smooth joint to one that is merely
            // continuous, and the last simple knot puts an ordinary span after the full one.
            for (int m = 1; m <= order - 1; ++m) mults.push_back(m);
            mults.push_back(1);
            const ON_NurbsCurve c = zhtest::RandomCurve(rng, order, rational, mults, -0.5, 2.0);
            ASSERT_TRUE(c.IsValid()) << order;
            Handle(Geom_BSplineCurve) occ = zhtest::ToOcct(c);
            // Errors are measured against the size of the whole curve, so a point that happens to
            // lie near the origin is not held to an impossible relative error.
            const double scale = c.BoundingBox().Diagonal().Length();
            for (double t : SamplesAwayFromKnots(c.m_knot, -0.5, 2.0, 150)) {
                // Three vectors of three doubles, one after the other: the point at v, the first
                // derivative at v + 3 and the second at v + 6.
                double v[9];
                ASSERT_TRUE(c.Evaluate(t, 2, 3, v));
                gp_Pnt p;
                gp_Vec d1, d2;
                occ->D2(t, p, d1, d2);
                EXPECT_LT(zhtest::RelErr(ON_3dVector(v), ON_3dVector(p.X(), p.Y(), p.Z()), scale), 1e-12)
                    << "order " << order << " rational " << rational << " t " << t;
                // A derivative larger than the curve is judged by its own magnitude, a smaller one
                // by the curve's size, so a nearly vanishing derivative does not blow up the
                // relative error.
                const double s1 = std::max(scale, d1.Magnitude()), s2 = std::max(scale, d2.Magnitude());
                EXPECT_LT(zhtest::RelErr(ON_3dVector(v + 3), ON_3dVector(d1.X(), d1.Y(), d1.Z()), s1), 1e-12);
                EXPECT_LT(zhtest::RelErr(ON_3dVector(v + 6), ON_3dVector(d2.X(), d2.Y(), d2.Z()), s2), 1e-11);
            }
        }
}

// Every derivative up to one past the degree (which vanishes on a polynomial piece),
// each against OpenCASCADE's own derivative of that order: the pieces of the higher
// derivatives, of lower degree over the inner knots, are evaluated by steps of their own.
TEST(NurbsEvaluation, CurveDerivativesOfEveryOrderMatchOpenCascade)
{
    std::mt19937 rng(20270104);
    for (int order = 2; order <= 8; ++order)
        for (bool rational : {false, true}) {
            // Order 2 gives {1, 1, 1} and order 3 gives {1, 2, 1}. From order 4 on, a double knot
            // follows as well, so order 4 gives {1, 3, 1, 2}.
            std::vector<int> mults{1, order - 1, 1};
            if (order > 3) mults.push_back(2);
            const ON_NurbsCurve c = zhtest::RandomCurve(rng, order, rational, mults, -1.0, 3.0);
            ASSERT_TRUE(c.IsValid()) << order;
            Handle(Geom_BSplineCurve) occ = zhtest::ToOcct(c);
            const double scale = c.BoundingBox().Diagonal().Length();
            const int top = order;  // the order-th derivative of a non-rational piece is zero
            // Room for the point and derivatives 1 to top, three doubles each: 27 values for order
            // 8.
            std::vector<double> v(static_cast<size_t>(3 * (top + 1)));
            for (double t : SamplesAwayFromKnots(c.m_knot, -1.0, 3.0, 60)) {
                ASSERT_TRUE(c.Evaluate(t, top, 3, v.data())) << "order " << order << " t " << t;
                // The loop starts at 1 because DN takes derivative orders from 1 up; the point
                // itself is not compared here.
                for (int d = 1; d <= top; ++d) {
                    const gp_Vec ref = occ->DN(t, d);
                    // For the top derivative of a non-rational curve the reference is zero, and
                    // the curve's size then serves as the measure.
                    const double sc = std::max(scale, ref.Magnitude());
                    // Rational derivatives gather rounding with their order.
                    const double allowed = (rational ? 1e-10 : 1e-11) * std::pow(4.0, d - 1);
                    // Derivative d starts at index 3 * d. The allowance grows fourfold with each
                    // order: for a rational curve it is 1e-10 at d = 1 and 1e-10 * 4^7, about
                    // 1.6e-6, at d = 8.
                    EXPECT_LT(zhtest::RelErr(ON_3dVector(&v[static_cast<size_t>(3 * d)]),
                                             ON_3dVector(ref.X(), ref.Y(), ref.Z()), sc),
                              allowed)
                        << "order " << order << " rational " << rational << " derivative " << d << " t " << t;
                }
            }
        }
}

TEST(NurbsEvaluation, SideRuleTakesTheSpanOnThatSideOfAKnot)
{
    std::mt19937 rng(7);
    // A C0 knot of a cubic: the derivative jumps there.
    const ON_NurbsCurve c = zhtest::RandomCurve(rng, 4, true, {3}, 0.0, 1.0);
    // A clamped cubic has three equal knots at its start, indices 0 to 2, so index 3 is the first
    // inner knot. The multiplicity check below confirms it.
    const double k = c.Knot(3);
    ASSERT_EQ(c.KnotMultiplicity(3), 3);
    double left[6], right[6], nearLeft[6], nearRight[6];
    // Side -1 evaluates the span that ends at k, and side 1 the span that begins there. Both
    // evaluate at exactly k, so the positions must agree while the derivatives may differ.
    ASSERT_TRUE(c.Evaluate(k, 1, 3, left, -1));
    ASSERT_TRUE(c.Evaluate(k, 1, 3, right, 1));
    // A step of 1e-9 lands inside the neighbouring span, where no side needs to be chosen. The
    // derivative drifts a little over that step, hence the looser 1e-5 when it is compared with
    // the one at the knot.
    ASSERT_TRUE(c.Evaluate(k - 1e-9, 1, 3, nearLeft, 0));
    ASSERT_TRUE(c.Evaluate(k + 1e-9, 1, 3, nearRight, 0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(left[i], right[i], 1e-12);  // continuous position
        EXPECT_NEAR(left[3 + i], nearLeft[3 + i], 1e-5 * (1.0 + std::fabs(left[3 + i])));
        EXPECT_NEAR(right[3 + i], nearRight[3 + i], 1e-5 * (1.0 + std::fabs(right[3 + i])));
    }
    EXPECT_GT(ON_3dVector(left + 3).Length() + ON_3dVector(right + 3).Length(), 0.0);
    // The two derivatives must really differ. If they were equal, the comparisons above would pass
    // even for an evaluator that ignored the side.
    EXPECT_GT((ON_3dVector(left + 3) - ON_3dVector(right + 3)).Length(), 1e-6);
}

TEST(NurbsEvaluation, SurfacesMatchOpenCascade)
{
    std::mt19937 rng(99);
    struct Case { int ou, ov; bool rational; };
    const Case cases[] = {{2, 2, false}, {3, 4, true}, {4, 4, false}, {5, 3, true}, {6, 6, true}, {8, 2, false}, {7, 8, true}};
    for (const Case& k : cases) {
        std::vector<int> mu, mv;
        for (int m = 1; m < k.ou; ++m) mu.push_back(m);
        // Multiplicities rise in u and fall in v, so heavy knots of one direction do not sit at
        // the same place in the list as those of the other: orders 3 and 4 give {1, 2} and {3, 2,
        // 1}.
        for (int m = k.ov - 1; m >= 1; --m) mv.push_back(m);
        const ON_NurbsSurface s = zhtest::RandomSurface(rng, k.ou, k.ov, k.rational, mu, mv);
        ASSERT_TRUE(s.IsValid());
        Handle(Geom_BSplineSurface) occ = zhtest::ToOcct(s);
        const double scale = s.BoundingBox().Diagonal().Length();
        const std::vector<double> us = SamplesAwayFromKnots(s.m_knot[0], 0.0, 1.0, 23);
        const std::vector<double> vs = SamplesAwayFromKnots(s.m_knot[1], -1.0, 2.0, 23);
        for (double u : us)
            for (double v : vs) {
                // Six vectors of three doubles: the point, du, dv, duu, duv, dvv.
                double w[18];
                ASSERT_TRUE(s.Evaluate(u, v, 2, 3, w));
                gp_Pnt p;
                gp_Vec du, dv, duu, dvv, duv;
                occ->D2(u, v, p, du, dv, duu, dvv, duv);
                // D2 hands back the mixed derivative last, while Evaluate writes it between the
                // two pure second derivatives. The list is put in the order of Evaluate, or duv
                // would be compared with dvv.
                const gp_Vec ref[6] = {gp_Vec(p.XYZ()), du, dv, duu, duv, dvv};
                for (int d = 0; d < 6; ++d) {
                    const double sc = std::max(scale, ref[d].Magnitude());
                    EXPECT_LT(zhtest::RelErr(ON_3dVector(w + 3 * d), ON_3dVector(ref[d].X(), ref[d].Y(), ref[d].Z()), sc),
                              d < 3 ? 1e-12 : 1e-11)
                        << "orders " << k.ou << "x" << k.ov << " derivative " << d << " at " << u << "," << v;
                }
            }
    }
}

TEST(NurbsEvaluation, EvaluationAllocatesNothingUpToOrderSixteen)
{
    std::mt19937 rng(3);
    const ON_NurbsCurve c = zhtest::RandomCurve(rng, 16, true, {1, 5, 15}, 0.0, 1.0);
    const ON_NurbsSurface s = zhtest::RandomSurface(rng, 16, 16, true, {2}, {15});
    ASSERT_TRUE(c.IsValid());
    ASSERT_TRUE(s.IsValid());
    // The curve fills the point and three derivatives, the surface its point and five partial
    // derivatives. Both buffers are on the stack, so the test adds no allocation of its own.
    double v[4 * 3], w[6 * 3];
    // The probe comes after the curve and surface are built, which keeps the allocations of their
    // arrays out of the count.
    OrvaneTesting::AllocationProbe probe;
    for (int i = 0; i < 50; ++i) {
        // The parameters include both ends. Side 1 falls on i = 0 and side -1 on i = 49, so at
        // each end the side points into the domain. The surface's v runs from 0.5 to 1.5.
        const double t = i / 49.0;
        EXPECT_TRUE(c.Evaluate(t, 3, 3, v, i % 2 ? -1 : 1));
        EXPECT_TRUE(s.Evaluate(t, 0.5 + t, 2, 3, w));
    }
    EXPECT_EQ(probe.Count(), 0);
}

}  // namespace

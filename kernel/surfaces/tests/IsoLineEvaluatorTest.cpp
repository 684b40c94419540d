// Evaluation along an iso line with the fixed direction's basis kept gives
// the surface's own values bit for bit: for every pair of orders it serves,
// u or v fixed, both side rules, fixed parameters inside a span, on simple,
// double and C0 knots and at the ends, running parameters inside and on
// knots, at levels 0 to 2; and after the surface changes (a moved control
// point, a knot inserted in either direction) without being told. Where it
// does not serve (rational nets, orders above the fixed kernels, outside
// the domain) it answers false and writes nothing.
#include "kernel/surfaces/KrxIsoLineEvaluator.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceDerivativeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace Support = SurfaceDerivativeTestSupport;

KrxKnotVector MixedKnots(int order) {
    const int joint = std::max(order - 1, 1);
    return Support::Knots(order, {0.0, 0.4, 0.9, 1.3, 2.0}, {order, 1, joint, std::min(2, order), order});
}

// The surface's own values at level 0 .. 2 (three doubles an array).
std::vector<double> Direct(const KrxNurbsDiPar& s, const double* uv, bool sideU, bool sideV, int level) {
    std::vector<double> out(18, -7.0);
    double* a[6] = {};
    for (int k = 0; k < (level + 1) * (level + 2) / 2; ++k) {
        a[k] = &out[static_cast<std::size_t>(3 * k)];
    }
    s.EvaluateRaw(uv, sideU, sideV, a[0], a[1], a[2], a[3], a[4], a[5]);
    return out;
}

// The evaluator's values, or empty where it does not answer (then nothing
// may have been written).
std::vector<double> Iso(const KrxIsoLineEvaluator& e, const double* uv, bool sideU, bool sideV, int level) {
    std::vector<double> out(18, -7.0);
    double* const a[6] = {&out[0], &out[3], &out[6], &out[9], &out[12], &out[15]};
    if (!e.Evaluate(uv, sideU, sideV, level, a)) {
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](double x) { return x == -7.0; }));
        return {};
    }
    std::fill(out.begin() + 3 * (level + 1) * (level + 2) / 2, out.end(), -7.0);
    return out;
}

void ExpectSameAlong(const KrxNurbsDiPar& s, const KrxIsoLineEvaluator& e, int fixed, const std::string& what) {
    const double fixedAt[] = {0.0, 0.17, 0.4, 0.9, 1.3, 1.61, 2.0};
    const double running[] = {0.0, 0.05, 0.4, 0.41, 0.9, 1.1, 1.3, 1.99, 2.0};
    for (const double f : fixedAt) {
        for (const bool side : {false, true}) {
            for (const double r : running) {
                for (int level = 0; level <= 2; ++level) {
                    const double uv[2] = {fixed == 0 ? f : r, fixed == 0 ? r : f};
                    const bool sideU = fixed == 0 ? side : !side;
                    const bool sideV = side;
                    const std::vector<double> iso = Iso(e, uv, sideU, sideV, level);
                    ASSERT_FALSE(iso.empty()) << what;
                    const std::vector<double> direct = Direct(s, uv, sideU, sideV, level);
                    for (std::size_t i = 0; i < iso.size(); ++i) {
                        ASSERT_EQ(iso[i], direct[i]) << what << " fixed " << fixed << " at " << f << " running " << r
                                                     << " level " << level << " value " << i;
                    }
                }
            }
        }
    }
}

}  // namespace

TEST(IsoLineEvaluator, GivesTheSurfacesOwnValuesBitForBit) {
    unsigned long long seed = 11;
    for (int orderU = 2; orderU <= 6; ++orderU) {
        for (int orderV = 2; orderV <= 6; ++orderV) {
            const KrxNurbsDiPar s =
                Support::RandomNetSurface(MixedKnots(orderU), MixedKnots(orderV), 3, false, seed++, orderU % 2 == 0);
            for (int fixed = 0; fixed < 2; ++fixed) {
                const KrxIsoLineEvaluator e(&s, fixed);
                ASSERT_TRUE(e.Usable());
                ExpectSameAlong(s, e, fixed,
                                "orders " + std::to_string(orderU) + " x " + std::to_string(orderV));
            }
        }
    }
}

TEST(IsoLineEvaluator, FollowsTheSurfaceThroughEditsItIsNotToldOf) {
    KrxNurbsDiPar s = Support::RandomNetSurface(MixedKnots(4), MixedKnots(3), 3, false, 5, true);
    for (int fixed = 0; fixed < 2; ++fixed) {
        const KrxIsoLineEvaluator e(&s, fixed);
        ExpectSameAlong(s, e, fixed, "before");
        const double moved[3] = {3.0, -2.0, 7.5};
        s.SetControlPointRaw(2, 1, moved);
        ExpectSameAlong(s, e, fixed, "moved control point");
        s.InsertKnot(0.61, 1, fixed);
        ExpectSameAlong(s, e, fixed, "knot inserted in the fixed direction");
        s.InsertKnot(1.05, 1, 1 - fixed);
        ExpectSameAlong(s, e, fixed, "knot inserted in the running direction");
    }
}

TEST(IsoLineEvaluator, AnswersNothingWhereItDoesNotServe) {
    const KrxNurbsDiPar rational = Support::RandomNetSurface(MixedKnots(3), MixedKnots(3), 3, true, 3, false);
    EXPECT_FALSE(KrxIsoLineEvaluator(&rational, 0).Usable());
    const KrxNurbsDiPar high = Support::RandomNetSurface(MixedKnots(7), MixedKnots(3), 3, false, 4, false);
    EXPECT_FALSE(KrxIsoLineEvaluator(&high, 1).Usable());
    const KrxNurbsDiPar plane = Support::RandomNetSurface(MixedKnots(3), MixedKnots(3), 2, false, 6, false);
    EXPECT_FALSE(KrxIsoLineEvaluator(&plane, 0).Usable());
    EXPECT_FALSE(KrxIsoLineEvaluator(nullptr, 0).Usable());

    const KrxNurbsDiPar s = Support::RandomNetSurface(MixedKnots(3), MixedKnots(4), 3, false, 8, false);
    const KrxIsoLineEvaluator e(&s, 0);
    ASSERT_TRUE(e.Usable());
    const double outside[][2] = {{2.0, 2.2}, {-0.1, 1.0}, {1.0, -1e-9}, {2.0 + 1e-9, 0.5}};
    for (const auto& uv : outside) {
        EXPECT_TRUE(Iso(e, uv, true, true, 2).empty()) << uv[0] << ", " << uv[1];
    }
    const double inside[2] = {1.0, 1.0};
    EXPECT_TRUE(Iso(e, inside, true, true, 3).empty());
}

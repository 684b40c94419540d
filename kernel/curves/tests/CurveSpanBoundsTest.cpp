// Span bounds of curves: every span's box holds the curve over the span (for
// families and for curves on surfaces), a family's Bezier pieces give the
// curve's own points, and the bounds follow every edit.
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxCurveSpanBounds.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

HevKrRefPtr<KrxNurbsMonoForm> RandomFamily(std::mt19937& rng, int order, int spans, bool rational, int inner) {
    std::vector<double> knots;
    std::vector<int> mult;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(0.5 * k);
        mult.push_back(k == 0 || k == spans ? order : inner);
    }
    const KrxKnotVector kv(order, spans + 1, knots.data(), mult.data());
    std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
    std::uniform_real_distribution<double> weight(0.3, 3.0);
    std::vector<double> values;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        const double w = rational ? weight(rng) : 1.0;
        for (int c = 0; c < 3; ++c) {
            values.push_back(w * coordinate(rng));
        }
        if (rational) {
            values.push_back(w);
        }
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, kv, rational ? 4 : 3, 1, rational));
}

bool InBox(const KrxCurveSpanBounds::Span& span, const double* p) {
    for (int c = 0; c < 3; ++c) {
        const double slack = 1e-12 * (1.0 + std::fabs(p[c]));
        if (p[c] < span.lo[c] - slack || p[c] > span.hi[c] + slack) {
            return false;
        }
    }
    return true;
}

TEST(CurveSpanBounds, FamilyBoxesHoldTheCurveAndPiecesGiveItsPoints) {
    std::mt19937 rng(17);
    for (int order = 2; order <= 8; ++order) {
        for (const bool rational : {false, true}) {
            auto family = RandomFamily(rng, order, 3, rational, std::max(order - 2, 1));
            const auto bounds = family->GetSpanBounds();
            ASSERT_NE(bounds, nullptr);
            ASSERT_EQ(bounds->GetSpanCount(), 3);
            for (int s = 0; s < bounds->GetSpanCount(); ++s) {
                const KrxCurveSpanBounds::Span& span = bounds->GetSpan(s);
                ASSERT_TRUE(span.bounded);
                const double* B = bounds->GetBezierPoints(s);
                ASSERT_NE(B, nullptr);
                for (int i = 0; i <= 10; ++i) {
                    const double u = 0.05 + 0.09 * i;
                    const double t = span.a + u * (span.b - span.a);
                    double p[3];
                    EvaluateCurve3(*family, t, p);
                    EXPECT_TRUE(InBox(span, p));
                    // The Bezier piece at u by de Casteljau.
                    std::vector<double> w(B, B + 4 * order);
                    for (int r = 1; r < order; ++r) {
                        for (int j = 0; j < order - r; ++j) {
                            for (int c = 0; c < 4; ++c) {
                                w[4 * j + c] = (1.0 - u) * w[4 * j + c] + u * w[4 * (j + 1) + c];
                            }
                        }
                    }
                    for (int c = 0; c < 3; ++c) {
                        EXPECT_NEAR(w[c] / w[3], p[c], 1e-11 * (1.0 + std::fabs(p[c])));
                    }
                }
            }
        }
    }
}

TEST(CurveSpanBounds, FamilyBoundsFollowEdits) {
    std::mt19937 rng(3);
    auto family = RandomFamily(rng, 4, 2, false, 1);
    const auto first = family->GetSpanBounds();
    EXPECT_EQ(family->GetSpanBounds(), first);  // reused while unchanged
    family->SetControlPoint(0, 1, Krx3DPoint(40.0, 0.0, 0.0));
    const auto moved = family->GetSpanBounds();
    EXPECT_NE(moved, first);
    EXPECT_GE(moved->GetSpan(0).hi[0], 1.0);
    // An edit through the knot vector itself.
    family->GetKnotVector()->SetDomain(0.0, 4.0);
    const auto stretched = family->GetSpanBounds();
    EXPECT_DOUBLE_EQ(stretched->GetSpan(stretched->GetSpanCount() - 1).b, 4.0);
    // A copy builds its own.
    KrxNurbsMonoForm copy(*family);
    EXPECT_NE(copy.GetSpanBounds(), stretched);
}

TEST(CurveSpanBounds, CurveOnSurfaceBoxesHoldTheCurve) {
    const KrxNurbsDiPar wavy = PCurveTestSupport::Wavy();
    double u0, u1, v0, v1;
    wavy.GetDomain(u0, u1, v0, v1);
    std::vector<double> values = {u0 + 0.1 * (u1 - u0), v0 + 0.2 * (v1 - v0), u0 + 0.8 * (u1 - u0),
                                  v0 + 0.3 * (v1 - v0), u0 + 0.5 * (u1 - u0), v0 + 0.9 * (v1 - v0),
                                  u0 + 0.2 * (u1 - u0), v0 + 0.6 * (v1 - v0)};
    const KrxKnotVector kv = PCurveTestSupport::Knots(3, {0.0, 0.5, 1.0}, {3, 1, 3});
    KrxNurbsMonoForm parameterCurve(values, kv, 2, 1, false);
    auto surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(wavy));
    auto curve = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(parameterCurve, surface.Get()));
    const auto bounds = curve->GetSpanBounds();
    ASSERT_NE(bounds, nullptr);
    for (int s = 0; s < bounds->GetSpanCount(); ++s) {
        const KrxCurveSpanBounds::Span& span = bounds->GetSpan(s);
        ASSERT_TRUE(span.bounded);
        for (int i = 0; i <= 20; ++i) {
            double p[3];
            EvaluateCurve3(*curve, span.a + (span.b - span.a) * i / 20.0, p);
            EXPECT_TRUE(InBox(span, p));
        }
    }
    EXPECT_EQ(curve->GetSpanBounds(), bounds);
    // An edit of the shared surface is noticed.
    Krx3DPoint q;
    surface->GetControlPoint(1, 1, q);
    surface->SetControlPoint(1, 1, Krx3DPoint(q[0], q[1], q[2] + 5.0));
    EXPECT_NE(curve->GetSpanBounds(), bounds);
    // A parameter box beyond the surface's domain gives no bound.
    double lo[3], hi[3];
    EXPECT_FALSE(KrxCurveSpanBounds::SurfaceBoxOverParameterBox(*surface, u0 - 0.5, u1, v0, v1, lo, hi));
    EXPECT_TRUE(KrxCurveSpanBounds::SurfaceBoxOverParameterBox(*surface, u0, u1, v0, v1, lo, hi));
}

}  // namespace

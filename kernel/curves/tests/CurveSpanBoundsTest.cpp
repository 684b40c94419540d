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

#include <array>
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
    // A copy answers with the bounds already built while it is unchanged;
    // edited, it builds its own (below, `CopiesKeepTheBoundsBuiltUntilEdited`).
    KrxNurbsMonoForm copy(*family);
    EXPECT_EQ(copy.GetSpanBounds(), stretched);
    copy.SetControlPoint(0, 0, Krx3DPoint(-40.0, 0.0, 0.0));
    EXPECT_NE(copy.GetSpanBounds(), stretched);
    EXPECT_EQ(family->GetSpanBounds(), stretched);
}

// Whether every span of `bounds` holds the curve over its span and its
// Bezier piece gives the curve's own points (de Casteljau at 11 parameters
// of the span against the curve's evaluation).
void ExpectBoundsOfCurve(const KrxCurveSpanBounds& bounds, const KrxNurbsMonoForm& curve, int order) {
    ASSERT_EQ(bounds.GetSpanCount(), curve.GetKnotVectorConst().GetNumberOfSpans());
    for (int s = 0; s < bounds.GetSpanCount(); ++s) {
        const KrxCurveSpanBounds::Span& span = bounds.GetSpan(s);
        ASSERT_TRUE(span.bounded);
        const double* B = bounds.GetBezierPoints(s);
        ASSERT_NE(B, nullptr);
        for (int i = 0; i <= 10; ++i) {
            const double u = 0.05 + 0.09 * i;
            double p[3];
            EvaluateCurve3(curve, span.a + u * (span.b - span.a), p);
            EXPECT_TRUE(InBox(span, p)) << "span " << s << " at " << u;
            std::vector<double> w(B, B + 4 * order);
            for (int r = 1; r < order; ++r) {
                for (int j = 0; j < order - r; ++j) {
                    for (int c = 0; c < 4; ++c) w[4 * j + c] = (1.0 - u) * w[4 * j + c] + u * w[4 * (j + 1) + c];
                }
            }
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(w[c] / w[3], p[c], 1e-11 * (1.0 + std::fabs(p[c])));
        }
    }
}

// A copy of a curve whose bounds were built (by the copy constructor, by
// assignment, by Clone) keeps them while it is unchanged, so that copies made
// to be searched (a wire's curves copied for every face a cut crosses) do not
// build them again; every edit of the copy (a control point moved, a knot
// inserted, the domain stretched, the order raised) gives the copy bounds of
// the copy as it is, and leaves the original's as they were. Checked against
// the curves' own points on random curves of every order, plain and rational.
TEST(CurveSpanBounds, CopiesKeepTheBoundsBuiltUntilEdited) {
    std::mt19937 rng(29);
    for (int order = 2; order <= 8; ++order) {
        for (const bool rational : {false, true}) {
            SCOPED_TRACE(testing::Message() << "order " << order << (rational ? ", rational" : ""));
            auto original = RandomFamily(rng, order, 5, rational, std::max(order - 2, 1));
            const auto built = original->GetSpanBounds();
            ASSERT_NE(built, nullptr);
            KrxNurbsMonoForm constructed(*original);
            KrxNurbsMonoForm assigned(*RandomFamily(rng, order, 2, rational, 1));
            assigned.GetSpanBounds();
            assigned = *original;
            KrxCurve* cloned = nullptr;
            original->Clone(cloned);
            ASSERT_NE(cloned, nullptr);
            auto* clone = static_cast<KrxNurbsMonoForm*>(cloned);
            for (KrxNurbsMonoForm* copy : {&constructed, &assigned, clone}) {
                EXPECT_EQ(copy->GetSpanBounds(), built);
                ExpectBoundsOfCurve(*copy->GetSpanBounds(), *copy, order);
            }
            // Edited four ways, each copy answers for itself.
            std::uniform_real_distribution<double> coordinate(-30.0, 30.0);
            Krx3DPoint moved;
            constructed.GetControlPoint(0, 2, moved);
            constructed.SetControlPoint(0, 2, Krx3DPoint(moved[0] + coordinate(rng), moved[1] + coordinate(rng), moved[2]));
            assigned.GetKnotVector()->SetDomain(-1.0, 7.0);
            clone->InsertKnot(0.7, 1);
            KrxNurbsMonoForm raised(*original);
            ASSERT_TRUE(raised.ElevateOrder(1));
            const std::pair<KrxNurbsMonoForm*, int> edited[] = {
                {&constructed, order}, {&assigned, order}, {clone, order}, {&raised, order + 1}};
            for (const auto& [copy, copyOrder] : edited) {
                const auto own = copy->GetSpanBounds();
                EXPECT_NE(own, built);
                if (copyOrder <= 8) ExpectBoundsOfCurve(*own, *copy, copyOrder);
            }
            EXPECT_EQ(original->GetSpanBounds(), built);
            ExpectBoundsOfCurve(*built, *original, order);
            cloned->Release();
        }
    }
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

namespace {

// A bicubic with five spans in u and three in v, unevenly spaced.
KrxNurbsDiPar ManySpans() {
    const KrxKnotVector ku = PCurveTestSupport::Knots(4, {0, 1.5, 2.0, 4.5, 5.0, 7.0}, {4, 1, 1, 1, 1, 4});
    const KrxKnotVector kv = PCurveTestSupport::Knots(4, {0, 0.3, 0.7, 1.0}, {4, 1, 1, 4});
    std::vector<double> net;
    const int nu = ku.GetNumberOfControlPoints();
    const int nv = kv.GetNumberOfControlPoints();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const double x = 7.0 * i / double(nu - 1);
            const double y = 2.0 * j / double(nv - 1);
            net.insert(net.end(), {x, y + 0.2 * std::cos(x), 0.5 * std::sin(0.9 * x + 2.0 * y)});
        }
    }
    return KrxNurbsDiPar(net, ku, kv, 3, false);
}

// A 2-D curve along one side of the domain (side 0: u = u0, 1: u = u1,
// 2: v = v0, 3: v = v1) from 5 % to 95 % of it, of the given order, whose
// control points lie `out` (a fraction of the domain's width across that
// side) outside the domain: the ends too for a line, the inner ones else.
KrxNurbsMonoForm AlongSide(const KrxNurbsDiPar& surface, int side, int order, double out) {
    double u0, u1, v0, v1;
    surface.GetDomain(u0, u1, v0, v1);
    const int n = order;  // one Bezier span
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
        const double s = 0.05 + 0.9 * i / double(n - 1);
        const bool pushed = order == 2 || (i > 0 && i + 1 < n);
        double u = u0 + s * (u1 - u0), v = v0 + s * (v1 - v0);
        if (side == 0) u = u0 - (pushed ? out * (u1 - u0) : 0.0);
        if (side == 1) u = u1 + (pushed ? out * (u1 - u0) : 0.0);
        if (side == 2) v = v0 - (pushed ? out * (v1 - v0) : 0.0);
        if (side == 3) v = v1 + (pushed ? out * (v1 - v0) : 0.0);
        values.push_back(u);
        values.push_back(v);
    }
    std::vector<int> mults = {order, order};
    const KrxKnotVector kv = PCurveTestSupport::Knots(order, {0.0, 1.0}, mults);
    return KrxNurbsMonoForm(values, kv, 2, 1, false);
}

// A fitted trim along a side of the surface's domain reaches a rounding's
// width past it. Its spans are bounded all the same (the boxes hold the
// curve, evaluated as the surface is, continued past its domain or not),
// and the nearest point the bounded search finds is the nearest of a dense
// scan, for points beside the curve, near it and far off.
TEST(CurveSpanBounds, CurveOnSurfaceAHairPastTheDomainIsBoundedAndSearchedAsADenseScan) {
    const KrxNurbsDiPar sources[2] = {PCurveTestSupport::Wavy(), ManySpans()};
    for (const KrxNurbsDiPar& source : sources) {
        for (int side = 0; side < 4; ++side) {
            for (const int order : {2, 4, 6}) {
                for (const double out : {1e-15, 1e-12, 1e-10}) {
                    for (const bool extrapolate : {false, true}) {
                        SCOPED_TRACE(testing::Message() << "surface " << (&source - sources) << " side " << side
                                                        << " order " << order << " out " << out << " extrapolate "
                                                        << extrapolate);
                        auto surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(source));
                        surface->SetExtrapolation(extrapolate);
                        const KrxNurbsMonoForm uv = AlongSide(*surface, side, order, out);
                        auto curve = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(uv, surface.Get()));
                        const auto bounds = curve->GetSpanBounds();
                        ASSERT_NE(bounds, nullptr);
                        for (int s = 0; s < bounds->GetSpanCount(); ++s) {
                            const KrxCurveSpanBounds::Span& span = bounds->GetSpan(s);
                            EXPECT_TRUE(span.bounded);
                            for (int i = 0; i <= 200; ++i) {
                                double p[3];
                                EvaluateCurve3(*curve, span.a + (span.b - span.a) * i / 200.0, p);
                                EXPECT_TRUE(InBox(span, p));
                            }
                        }
                        const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
                        const int dense = 4000;
                        std::vector<std::array<double, 3>> scan(dense + 1);
                        for (int i = 0; i <= dense; ++i) {
                            EvaluateCurve3(*curve, t0 + (t1 - t0) * i / dense, scan[size_t(i)].data());
                        }
                        for (int k = 0; k < 12; ++k) {
                            // Beside the curve at several distances, round it.
                            double base[3];
                            EvaluateCurve3(*curve, t0 + (t1 - t0) * (k + 0.37) / 12.0, base);
                            const double reach = k % 3 == 0 ? 1e-3 : (k % 3 == 1 ? 0.2 : 3.0);
                            const double angle = 1.7 * k;
                            const double P[3] = {base[0] + reach * std::cos(angle), base[1] + reach * std::sin(angle),
                                                 base[2] + reach * 0.5};
                            const auto squared = [&](const double* q) {
                                return (q[0] - P[0]) * (q[0] - P[0]) + (q[1] - P[1]) * (q[1] - P[1]) +
                                       (q[2] - P[2]) * (q[2] - P[2]);
                            };
                            // The dense scan's best sample, then a scan as dense
                            // again round it, twice: the nearest point to about
                            // 1e-10 of the curve's parameter range.
                            double brute = HUGE_VAL;
                            int best = 0;
                            for (int i = 0; i <= dense; ++i) {
                                const double d = squared(scan[size_t(i)].data());
                                if (d < brute) {
                                    brute = d;
                                    best = i;
                                }
                            }
                            double centre = t0 + (t1 - t0) * best / dense, half = (t1 - t0) / dense;
                            for (int round = 0; round < 2; ++round) {
                                double next = centre;
                                for (int i = 0; i <= 2000; ++i) {
                                    const double t = std::min(t1, std::max(t0, centre - half + 2.0 * half * i / 2000));
                                    double q[3];
                                    EvaluateCurve3(*curve, t, q);
                                    if (squared(q) < brute) {
                                        brute = squared(q);
                                        next = t;
                                    }
                                }
                                centre = next;
                                half /= 1000.0;
                            }
                            const KrxCurveSpanBounds::Answer answer = bounds->FindNearest(*curve, P, t0, t1, 0.0, -1.0);
                            ASSERT_TRUE(answer.found);
                            double at[3];
                            EvaluateCurve3(*curve, answer.t, at);
                            const double found = std::sqrt((at[0] - P[0]) * (at[0] - P[0]) +
                                                           (at[1] - P[1]) * (at[1] - P[1]) +
                                                           (at[2] - P[2]) * (at[2] - P[2]));
                            EXPECT_LE(found, std::sqrt(brute) + 1e-12);
                            EXPECT_GE(found, std::sqrt(brute) - 1e-9);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace

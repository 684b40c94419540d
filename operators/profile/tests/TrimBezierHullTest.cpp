// The Bezier hulls the trim's crossing search uses to pass over parts of a
// cut that cannot meet an edge: the boxes of a curve's pieces hold every
// point of the curve (3-D families plain and rational, with kinks; curves on
// plain and rational surfaces, along a parameter line and across), and a part
// is said to keep clear of a curve only where a dense search finds the two
// farther apart than the reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/profile/HevKrTopTrimBodyAtWireImpl.h"
#include "testing/KrxSurfaceBruteForce.h"

namespace trim_bezier_hull_test {

struct Curve {
    std::string name;
    HevKrRefPtr<KrxCurve> curve;
    // A curve on a surface keeps its surface alive.
    HevKrRefPtr<KrxNurbsDiPar> surface;
};

// A random 3-D B-spline: control points along a wavy line from `from`,
// weights in [0.3, 3] when rational.
HevKrRefPtr<KrxCurve> RandomSpline(std::mt19937& rng, int order, int spans, int kink, bool rational,
                                   const std::array<double, 3>& from, const std::array<double, 3>& step) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const KrxKnotVector knots = KrxSurfaceBruteForce::RandomKnots(rng, order, spans, kink, 0.0, 1.0 + unit(rng));
    std::vector<double> values;
    for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
        const double w = rational ? 0.3 + 2.7 * unit(rng) : 1.0;
        for (int c = 0; c < 3; ++c) values.push_back(w * (from[std::size_t(c)] + i * step[std::size_t(c)] + 0.6 * (unit(rng) - 0.5)));
        if (rational) values.push_back(w);
    }
    return HevKrRefPtr<KrxCurve>(HevKrMakeRef<KrxNurbsMonoForm>(values, knots, rational ? 4 : 3, 1, rational));
}

// A curve on a random surface: a parameter line (u fixed) or a cubic across
// the parameter plane.
Curve OnSurface(std::mt19937& rng, bool rational, bool alongLine, int index) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    KrxSurfaceBruteForce::RandomSurfaceSpec spec;
    spec.orderU = 3 + index % 3;
    spec.orderV = 4;
    spec.spansU = 1 + index % 3;
    spec.spansV = 2 + index % 2;
    spec.rational = rational;
    auto surface = HevKrMakeRef<KrxNurbsDiPar>(KrxSurfaceBruteForce::RandomSurface(rng, spec));
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    surface->GetDomain(u0, u1, v0, v1);
    std::vector<double> values;
    KrxKnotVector knots(2, 0.0, 1.0, 0.001);
    if (alongLine) {
        const double u = u0 + (u1 - u0) * (0.1 + 0.8 * unit(rng));
        values = {u, v0, u, v1};
    } else {
        const std::vector<double> breaks = {0.0, 0.4, 1.0};
        const std::vector<int> multiplicities = {4, 1, 4};
        knots = KrxKnotVector(4, 3, breaks.data(), multiplicities.data());
        for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
            values.push_back(u0 + (u1 - u0) * (0.05 + 0.9 * unit(rng)));
            values.push_back(v0 + (v1 - v0) * (0.05 + 0.9 * unit(rng)));
        }
    }
    KrxNurbsMonoForm uv(values, knots, 2, 1, false);
    Curve out;
    out.name = std::string("on a ") + (rational ? "rational" : "plain") + " surface, " +
               (alongLine ? "along a parameter line" : "across");
    out.surface = surface;
    out.curve = HevKrRefPtr<KrxCurve>(HevKrMakeRef<KrxNurbsPCurve>(uv, surface.Get()));
    return out;
}

std::vector<Curve> Curves(std::mt19937& rng) {
    std::vector<Curve> curves;
    int index = 0;
    for (int order : {2, 3, 4, 6}) {
        for (int kink : {0, 1, 2}) {
            for (bool rational : {false, true}) {
                const int spans = 1 + (index++ % 4) + (kink > 0 ? 1 : 0);
                curves.push_back({"order " + std::to_string(order) + ", " + std::to_string(spans) + " spans, kink " +
                                      std::to_string(kink) + (rational ? ", rational" : ""),
                                  RandomSpline(rng, order, spans, kink, rational, {0, 0, 0}, {1.0, 0.3, 0.2}),
                                  nullptr});
            }
        }
    }
    for (int k = 0; k < 6; ++k) curves.push_back(OnSurface(rng, k % 2 == 1, k < 2, k));
    return curves;
}

double Distance(const double* p, const double* q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// Dense points of the curve over [a, b], its knots in there included.
std::vector<std::array<double, 3>> DensePoints(const KrxCurve& curve, double a, double b, int n) {
    std::vector<double> ts;
    for (int i = 0; i <= n; ++i) ts.push_back(a + (b - a) * i / n);
    const KrxNurbsMonoForm* form = curve.GetKind() == KrxCurve::kMonoForm
                                       ? static_cast<const KrxNurbsMonoForm*>(&curve)
                                       : static_cast<const KrxNurbsPCurve&>(curve).GetParameterCurvePtr();
    for (int k = 0; k < form->GetKnotVectorConst().GetNumberOfKnots(); ++k) {
        const double t = form->GetKnotVectorConst().GetKnot(k);
        if (t >= a && t <= b) ts.push_back(t);
    }
    std::vector<std::array<double, 3>> points;
    for (const double t : ts) {
        double p[3];
        curve.Evaluate(t, p);
        points.push_back({p[0], p[1], p[2]});
    }
    return points;
}

TEST(BezierHulls, TheBoxesOfACurvesPiecesHoldEveryPointOfIt) {
    std::mt19937 rng(40117);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const Curve& c : Curves(rng)) {
        const double t0 = c.curve->GetStartParameter(), t1 = c.curve->GetEndParameter();
        // The whole curve and a random part of it, as they are and halved.
        for (int part = 0; part < 2; ++part) {
            double a = t0, b = t1;
            if (part == 1) {
                a = t0 + (t1 - t0) * 0.4 * unit(rng);
                b = t1 - (t1 - t0) * 0.4 * unit(rng);
            }
            for (int halvings : {0, 1, 3}) {
                SCOPED_TRACE(testing::Message() << c.name << ", part " << part << ", halved " << halvings << " times");
                std::vector<KrxSpaceBox> boxes;
                ASSERT_TRUE(CurvePartPieceBoxes(*c.curve, a, b, halvings, boxes));
                ASSERT_FALSE(boxes.empty());
                int outside = 0;
                double worst = 0.0;
                for (const auto& p : DensePoints(*c.curve, a, b, 3000)) {
                    double least = HUGE_VAL;
                    for (const KrxSpaceBox& box : boxes) {
                        double out = 0.0;
                        for (int k = 0; k < 3; ++k) {
                            out = std::max(out, std::max(box[std::size_t(k)] - p[std::size_t(k)],
                                                         p[std::size_t(k)] - box[std::size_t(k) + 3]));
                        }
                        least = std::min(least, out);
                    }
                    if (least > 0.0) ++outside;
                    worst = std::max(worst, least);
                }
                EXPECT_EQ(outside, 0) << "farthest outside by " << worst;
            }
        }
    }
}

// A rational curve whose weight falls to zero has no bound: nothing is proved.
TEST(BezierHulls, ACurveWithAWeightNotPositiveHasNoBound) {
    const std::vector<double> values = {0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 1};
    KrxNurbsMonoForm curve(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true);
    const std::vector<double> far = {0, 50, 0, 10, 50, 0};
    KrxNurbsMonoForm other(far, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
    std::vector<KrxSpaceBox> boxes;
    EXPECT_FALSE(CurvePartPieceBoxes(curve, 0.0, 1.0, 0, boxes));
    EXPECT_FALSE(CurvePartKeepsClear(curve, 0.0, 1.0, other, 1e-3));
}

TEST(BezierHulls, APartKeepsClearOnlyWhereADenseSearchFindsItFartherThanTheReach) {
    std::mt19937 rng(5521);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::vector<Curve> curves = Curves(rng);
    int proved = 0, pairs = 0;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        // Against another curve of the table moved to lie beside it, near
        // enough for their boxes to meet.
        const Curve& c = curves[i];
        const Curve& e = curves[(i * 7 + 3) % curves.size()];
        const double t0 = c.curve->GetStartParameter(), t1 = c.curve->GetEndParameter();
        const double a = t0 + (t1 - t0) * 0.3 * unit(rng), b = t1 - (t1 - t0) * 0.3 * unit(rng);
        KrxCurve* moved = nullptr;
        if (e.curve->GetKind() == KrxCurve::kMonoForm) {
            e.curve->Clone(moved);
            auto* form = static_cast<KrxNurbsMonoForm*>(moved);
            double p[3];
            c.curve->Evaluate(0.5 * (a + b), p);
            double q[3];
            form->Evaluate(0.5 * (form->GetStartParameter() + form->GetEndParameter()), q);
            const double shift[3] = {p[0] - q[0], p[1] - q[1] + 0.05 + 0.3 * unit(rng), p[2] - q[2]};
            for (int k = 0; k < form->GetNumberOfControlPoints(); ++k) {
                Krx3DPoint x;
                form->GetControlPoint(0, k, x);
                form->SetControlPoint(0, k, Krx3DPoint(x.GetX() + shift[0], x.GetY() + shift[1], x.GetZ() + shift[2]));
            }
        } else {
            e.curve->Clone(moved);
        }
        HevKrRefPtr<KrxCurve> other = HevKrRefPtr<KrxCurve>::Adopt(moved);
        // The dense distance lies above (or at) the true one.
        const auto P = DensePoints(*c.curve, a, b, 1500);
        const auto Q = DensePoints(*other, other->GetStartParameter(), other->GetEndParameter(), 1500);
        double dense = HUGE_VAL;
        for (const auto& p : P) {
            for (const auto& q : Q) dense = std::min(dense, Distance(p.data(), q.data()));
        }
        SCOPED_TRACE(testing::Message() << c.name << " beside " << e.name << ", dense distance " << dense);
        ++pairs;
        // Nothing farther than the curves truly are apart is ever proved.
        EXPECT_FALSE(CurvePartKeepsClear(*c.curve, a, b, *other, dense * (1.0 + 1e-9) + 1e-12));
        EXPECT_FALSE(CurvePartKeepsClear(*c.curve, a, b, *other, 1.5 * dense + 1e-9));
        // Well within the distance it is proved, as a rule.
        if (dense > 1e-3 && CurvePartKeepsClear(*c.curve, a, b, *other, 0.5 * dense)) ++proved;
    }
    EXPECT_GE(proved, pairs / 2);
}

// The rest of a cut beside its crossing with an edge, the part the search
// would look at again: a cubic leaving a straight edge and a curved one
// (plain and on a surface) at 90, 45 and 20 degrees, the part from 0.02 along
// the cut on. Proved clear of the edge beyond the crossing distance, and not
// proved clear at a reach beyond its dense distance.
TEST(BezierHulls, TheRestOfACutBesideItsCrossingIsProvedClearOfTheEdge) {
    // The edge: the x axis from -5 to 5, and a parabola bending from it.
    std::vector<Curve> edges;
    edges.push_back({"straight edge", HevKrRefPtr<KrxCurve>(HevKrMakeRef<KrxNurbsMonoForm>(
                                           std::vector<double>{-5, 0, 0, 5, 0, 0}, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false)),
                     nullptr});
    edges.push_back({"curved edge", HevKrRefPtr<KrxCurve>(HevKrMakeRef<KrxNurbsMonoForm>(
                                         std::vector<double>{-5, 2, 0, 0, -2, 0.5, 5, 2, 0}, KrxKnotVector(3, 0.0, 1.0, 0.001), 3, 1, false)),
                     nullptr});
    {
        // The plane z = 0 as a bicubic, its parameter line v = 0.5 (y = 0).
        std::vector<double> net;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                net.push_back(-5.0 + 10.0 * i / 3.0);
                net.push_back(-3.0 + 6.0 * j / 3.0);
                net.push_back(0.0);
            }
        }
        auto plane = HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false);
        KrxNurbsMonoForm uv(std::vector<double>{0.0, 0.5, 1.0, 0.5}, KrxKnotVector(2, 0.0, 1.0, 0.001), 2, 1, false);
        edges.push_back({"edge on a surface", HevKrRefPtr<KrxCurve>(HevKrMakeRef<KrxNurbsPCurve>(uv, plane.Get())), plane});
    }
    for (const Curve& edge : edges) {
        for (double degrees : {90.0, 45.0, 20.0}) {
            SCOPED_TRACE(testing::Message() << edge.name << ", the cut at " << degrees << " degrees");
            // The edge's point and direction at its middle.
            double p[3], d[3];
            const double m = 0.5 * (edge.curve->GetStartParameter() + edge.curve->GetEndParameter());
            edge.curve->Evaluate(m, p, d);
            const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const double x[3] = {d[0] / l, d[1] / l, d[2] / l};
            // Across the edge in the plane z = 0 (its normal side up).
            const double y[3] = {-x[1], x[0], 0.0};
            const double c = std::cos(degrees * M_PI / 180.0), s = std::sin(degrees * M_PI / 180.0);
            // A cubic from the crossing, length about 3, bending a little.
            std::vector<double> values;
            for (int i = 0; i < 4; ++i) {
                const double along = i, bend = 0.05 * i * i;
                for (int k = 0; k < 3; ++k) values.push_back(p[k] + along * (c * x[k] + s * y[k]) + bend * y[k]);
            }
            KrxNurbsMonoForm cut(values, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false);
            double q[3], dq[3];
            cut.Evaluate(0.0, q, dq);
            const double a = 0.02 / std::sqrt(dq[0] * dq[0] + dq[1] * dq[1] + dq[2] * dq[2]);
            EXPECT_TRUE(CurvePartKeepsClear(cut, a, 1.0, *edge.curve, 1e-3));
            const auto P = DensePoints(cut, a, 1.0, 1000);
            const auto Q = DensePoints(*edge.curve, edge.curve->GetStartParameter(), edge.curve->GetEndParameter(), 3000);
            double dense = HUGE_VAL;
            for (const auto& u : P) {
                for (const auto& v : Q) dense = std::min(dense, Distance(u.data(), v.data()));
            }
            EXPECT_FALSE(CurvePartKeepsClear(cut, a, 1.0, *edge.curve, dense * (1.0 + 1e-9) + 1e-12));
            // The whole cut meets the edge.
            EXPECT_FALSE(CurvePartKeepsClear(cut, 0.0, 1.0, *edge.curve, 1e-3));
        }
    }
}

}  // namespace trim_bezier_hull_test

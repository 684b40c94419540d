// Arc lengths and the parameter at a given length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kernel/queries/KrxLengthOp.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "QueryShapes.h"

namespace {

// A circular helix (r cos t, r sin t, c t) with exact derivatives; its span
// breaks fall on whole multiples of the given break step. Counts its
// evaluations.
class HelixLength : public KrxLengthOp {
public:
    HelixLength(double r, double c, double a, double b, double step, double tolerance)
        : KrxLengthOp(tolerance), m_r(r), m_c(c), m_a(a), m_b(b), m_step(step) {}
    double GetStartParameter() override { return m_a; }
    double GetEndParameter() override { return m_b; }
    void EvaluateFirstDerivative(double t, std::vector<double>& p, std::vector<double>& d) override {
        ++evaluations;
        p = {m_r * std::cos(t), m_r * std::sin(t), m_c * t};
        d = {-m_r * std::sin(t), m_r * std::cos(t), m_c};
    }
    void GetSpanBreaks(double a, double b, std::vector<double>& breaks) override {
        breaks = {a};
        for (double k = std::ceil(a / m_step) * m_step; k < b; k += m_step) {
            if (k > a + 0.001 && k < b - 0.001) {
                breaks.push_back(k);
            }
        }
        breaks.push_back(b);
    }
    double Exact(double a, double b) const { return std::sqrt(m_r * m_r + m_c * m_c) * (b - a); }
    int evaluations = 0;

private:
    double m_r, m_c, m_a, m_b, m_step;
};

double AngleOf(const KrxNurbsMonoForm& curve, double t, const double* centre) {
    double p[3];
    curve.Evaluate(t, p);
    return std::atan2(p[1] - centre[1], p[0] - centre[0]);
}

TEST(ArcLength, StraightLineWithUnevenParametrisation) {
    // A cubic whose control points lie unevenly on one line: the speed varies
    // but the length is the distance between the ends.
    const double dir[3] = {2.0 / 7.0, 3.0 / 7.0, 6.0 / 7.0};
    std::vector<double> p;
    for (double s : {0.0, 0.2, 0.5, 3.0, 7.0}) {
        p.push_back(1.0 + s * dir[0]);
        p.push_back(-2.0 + s * dir[1]);
        p.push_back(0.5 + s * dir[2]);
    }
    auto line = QueryShapes::Polynomial(p, 4);
    auto op = HevKrRefPtr<KrxCurveLength>::Adopt(new KrxCurveLength(line.Get(), 0, 1e-9));
    EXPECT_NEAR(op->GetTotalLength(), 7.0, 1e-8);
    for (double a : {0.0, 0.3, 0.6}) {
        for (double b : {0.45, 0.8, 1.0}) {
            if (b <= a) {
                continue;
            }
            double pa[3], pb[3];
            line->Evaluate(a, pa);
            line->Evaluate(b, pb);
            EXPECT_NEAR(op->Length(a, b), std::hypot(std::hypot(pb[0] - pa[0], pb[1] - pa[1]), pb[2] - pa[2]),
                        1e-8);
        }
    }
}

TEST(ArcLength, CircleArcIsRadiusTimesAngle) {
    const double centre[3] = {0.5, -1.0, 2.0};
    for (int quarters : {1, 2, 3, 4}) {
        const double r = 1.7;
        auto arc = QueryShapes::CircleArc(r, centre, quarters);
        auto op = HevKrRefPtr<KrxCurveLength>::Adopt(new KrxCurveLength(arc.Get(), 0, 1e-9));
        EXPECT_NEAR(op->GetTotalLength(), r * quarters * QueryShapes::kPi / 2.0, 1e-8) << quarters;
    }
    // Partial arcs: r times the angle between the end points.
    const double r = 2.0;
    auto arc = QueryShapes::CircleArc(r, centre, 3);
    auto op = HevKrRefPtr<KrxCurveLength>::Adopt(new KrxCurveLength(arc.Get(), 0, 1e-9));
    for (double a : {0.0, 0.25, 1.0, 1.6}) {
        for (double b : {0.4, 1.0, 2.3, 3.0}) {
            if (b <= a) {
                continue;
            }
            double angle = AngleOf(*arc, b, centre) - AngleOf(*arc, a, centre);
            while (angle <= 1e-12) {
                angle += 2.0 * QueryShapes::kPi;
            }
            EXPECT_NEAR(op->Length(a, b), r * angle, 1e-8) << a << " " << b;
        }
    }
}

TEST(ArcLength, HelixAgainstItsClosedForm) {
    HelixLength* helix = new HelixLength(1.5, 0.4, 0.0, 4.0 * QueryShapes::kPi, 1.0, 1e-10);
    auto hold = HevKrRefPtr<HelixLength>::Adopt(helix);
    EXPECT_NEAR(helix->GetTotalLength(), helix->Exact(0.0, 4.0 * QueryShapes::kPi), 1e-9);
    for (double a : {0.0, 0.5, 2.0}) {
        for (double b : {1.0, 3.0, 7.77, 4.0 * QueryShapes::kPi}) {
            if (b <= a) {
                continue;
            }
            EXPECT_NEAR(helix->Length(a, b), helix->Exact(a, b), 1e-9);
        }
    }
    // The default tolerance of the callers (0.001) still meets it closely.
    auto coarse = HevKrRefPtr<HelixLength>::Adopt(new HelixLength(3.0, 1.0, 0.0, 10.0, 2.5, 0.001));
    EXPECT_NEAR(coarse->GetTotalLength(), coarse->Exact(0.0, 10.0), 0.001);
}

// A helix (r cos t, r sin t, c t) whose derivative is appended to what it is
// handed, as a kind may write it; notes the largest sizes it was handed.
class AppendingHelixLength : public KrxLengthOp {
public:
    AppendingHelixLength(double r, double c, double b) : KrxLengthOp(1e-10), m_r(r), m_c(c), m_b(b) {}
    double GetStartParameter() override { return 0.0; }
    double GetEndParameter() override { return m_b; }
    void EvaluateFirstDerivative(double t, std::vector<double>& p, std::vector<double>& d) override {
        handed = std::max(handed, std::max(p.size(), d.size()));
        for (double x : {m_r * std::cos(t), m_r * std::sin(t), m_c * t}) p.push_back(x);
        for (double x : {-m_r * std::sin(t), m_r * std::cos(t), m_c}) d.push_back(x);
    }
    void GetSpanBreaks(double a, double b, std::vector<double>& breaks) override { breaks = {a, b}; }
    size_t handed = 0;

private:
    double m_r, m_c, m_b;
};

TEST(ArcLength, EveryEvaluationIsHandedEmptyVectorsAsFreshOnesAre) {
    // Asked again and again (speeds, lengths of ranges, the parameter at a
    // length), a kind that appends measures as its closed form says: each
    // call starts from empty vectors, whatever the calls before left.
    struct Helix {
        double r, c, b;
    };
    for (const Helix& h : {Helix{1.5, 0.4, 12.0}, Helix{0.2, 3.0, 5.0}, Helix{7.0, 0.0, 3.0}}) {
        auto op = HevKrRefPtr<AppendingHelixLength>::Adopt(new AppendingHelixLength(h.r, h.c, h.b));
        const double speed = std::sqrt(h.r * h.r + h.c * h.c);
        for (int round = 0; round < 3; ++round) {
            for (double t : {0.0, 0.3 * h.b, h.b}) EXPECT_NEAR(op->SpeedAt(t), speed, 1e-12 * speed);
            EXPECT_NEAR(op->Length(0.1 * h.b, 0.7 * h.b), 0.6 * h.b * speed, 1e-9 * h.b * speed);
            EXPECT_NEAR(op->GetTotalLength(), h.b * speed, 1e-9 * h.b * speed);
            EXPECT_NEAR(op->ParameterAtLength(0.0, 0.25 * h.b * speed), 0.25 * h.b, 1e-7 * h.b);
        }
        EXPECT_EQ(op->handed, 0u);
    }
}

TEST(ArcLength, EmptyAndReversedRangesAreZero) {
    auto helix = HevKrRefPtr<HelixLength>::Adopt(new HelixLength(1.0, 1.0, 0.0, 5.0, 1.0, 1e-8));
    EXPECT_EQ(helix->Length(2.0, 2.0), 0.0);
    EXPECT_EQ(helix->Length(3.0, 1.0), 0.0);
}

TEST(ArcLength, WholeDomainIsCachedAndPartialRangesReuseTheSpans) {
    auto helix = HevKrRefPtr<HelixLength>::Adopt(new HelixLength(1.0, 0.3, 0.0, 6.0, 1.0, 1e-10));
    EXPECT_LT(helix->GetCachedTotal(), 0.0);
    const double total = helix->ComputeTotalLength();
    EXPECT_EQ(helix->GetCachedTotal(), total);
    EXPECT_EQ(helix->GetCachedBreaks().size(), 7u);
    EXPECT_EQ(helix->GetCachedSpanLengths().size(), 6u);
    // Again: from the cache, without a single evaluation.
    helix->evaluations = 0;
    EXPECT_EQ(helix->Length(0.0, 6.0), total);
    EXPECT_EQ(helix->GetTotalLength(), total);
    EXPECT_EQ(helix->evaluations, 0);
    // A range whose ends lie on breaks uses the cached span lengths only.
    EXPECT_NEAR(helix->Length(1.0, 4.0), helix->Exact(1.0, 4.0), 1e-9);
    EXPECT_EQ(helix->evaluations, 0);
    // Partial spans at the ends are integrated; lengths add up.
    const double ab = helix->Length(0.3, 2.5);
    const double bc = helix->Length(2.5, 5.2);
    EXPECT_GT(helix->evaluations, 0);
    EXPECT_NEAR(ab + bc, helix->Length(0.3, 5.2), 1e-9);
    EXPECT_NEAR(ab, helix->Exact(0.3, 2.5), 1e-9);
    // Within one span.
    EXPECT_NEAR(helix->Length(2.1, 2.9), helix->Exact(2.1, 2.9), 1e-9);
    // Changing the tolerance keeps the caches.
    helix->SetTolerance(1e-3);
    EXPECT_EQ(helix->GetCachedTotal(), total);
}

TEST(ArcLength, RangeEndsOutsideTheCachedBreaksAreMeasured) {
    // The first break is 0, but the range starts before it (an extended
    // parameter): the part before the first break counts too.
    auto helix = HevKrRefPtr<HelixLength>::Adopt(new HelixLength(1.0, 0.5, 0.0, 4.0, 1.0, 1e-10));
    helix->ComputeTotalLength();
    EXPECT_NEAR(helix->Length(-0.5, 2.0), helix->Exact(-0.5, 2.0), 1e-9);
    EXPECT_NEAR(helix->Length(1.5, 4.6), helix->Exact(1.5, 4.6), 1e-9);
}

TEST(ArcLength, KnotsNearTheRangeEndsAreNotBreaks) {
    const double knots[4] = {0.0, 0.3, 0.6, 1.0};
    const int mult[4] = {4, 1, 1, 4};
    std::vector<double> p;
    for (int i = 0; i < 6; ++i) {
        p.insert(p.end(), {double(i), std::sin(double(i)), 0.0});
    }
    auto curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(p, KrxKnotVector(4, 4, knots, mult), 3, 1, false));
    KrxCurveLength op(curve.Get(), 0, 1e-6);
    std::vector<double> breaks;
    op.GetSpanBreaks(0.0, 1.0, breaks);
    EXPECT_EQ(breaks, (std::vector<double>{0.0, 0.3, 0.6, 1.0}));
    op.GetSpanBreaks(0.2995, 0.6008, breaks);
    EXPECT_EQ(breaks, (std::vector<double>{0.2995, 0.6008}));
    op.GetSpanBreaks(0.1, 0.5, breaks);
    EXPECT_EQ(breaks, (std::vector<double>{0.1, 0.3, 0.5}));
}

TEST(ArcLength, ParameterAtLengthInvertsTheLength) {
    const double centre[3] = {0.0, 0.0, 0.0};
    auto arc = QueryShapes::CircleArc(1.0, centre, 3);
    auto op = HevKrRefPtr<KrxCurveLength>::Adopt(new KrxCurveLength(arc.Get(), 0, 1e-9));
    for (double a : {0.0, 0.7, 2.0}) {
        for (double L : {0.3, 1.0, -0.4, 2.2}) {
            const double t = op->ParameterAtLength(a, L);
            if (L > 0.0) {
                EXPECT_GT(t, a);
                EXPECT_NEAR(op->Length(a, t), L, 1e-7);
            } else {
                EXPECT_LT(t, a);
                EXPECT_NEAR(op->Length(t, a), -L, 1e-7);
            }
        }
    }
    EXPECT_EQ(op->ParameterAtLength(1.3, 5e-9), 1.3);
    // From the domain end, backwards.
    const double t = op->ParameterAtLength(3.0, -QueryShapes::kPi / 2.0);
    EXPECT_NEAR(AngleOf(*arc, t, centre), QueryShapes::kPi, 1e-6);
    // Relative forms.
    const double total = op->GetTotalLength();
    EXPECT_NEAR(op->LengthToRelative(1.0), total, 1e-9);
    EXPECT_NEAR(op->RelativeParameterAtLength(total), 1.0, 1e-7);
    EXPECT_NEAR(op->Length(0.0, op->ParameterAtLengthFromStart(2.0)), 2.0, 1e-7);
}

TEST(ArcLength, NarrowDomainHasNoRelativeParameter) {
    auto narrow = HevKrRefPtr<HelixLength>::Adopt(new HelixLength(1.0, 0.0, 0.0, 0.001, 1.0, 1e-9));
    EXPECT_EQ(narrow->RelativeParameterAtLength(0.0005), 0.0);
}

TEST(ArcLength, DegenerateCurveHasZeroLength) {
    // All control points equal (a curve of zero length).
    auto point = QueryShapes::Polynomial({1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}, 4);
    auto op = HevKrRefPtr<KrxCurveLength>::Adopt(new KrxCurveLength(point.Get(), 0, 0.001));
    EXPECT_NEAR(op->GetTotalLength(), 0.0, 1e-12);
    EXPECT_NEAR(op->Length(0.2, 0.7), 0.0, 1e-12);
    // No length to walk: the inverse stays at its start.
    EXPECT_EQ(op->ParameterAtLength(0.25, 1.0), 0.25);
    // A missing curve measures nothing; SetCurve ignores null.
    auto none = HevKrRefPtr<KrxCurveLength>::Adopt(new KrxCurveLength(nullptr, 0, 0.001));
    EXPECT_EQ(none->GetTotalLength(), 0.0);
    none->SetCurve(nullptr, 0);
    EXPECT_EQ(none->GetCurve(), nullptr);
}

TEST(ArcLength, SetCurveEmptiesTheCaches) {
    const double centre[3] = {0.0, 0.0, 0.0};
    auto small = QueryShapes::CircleArc(1.0, centre, 1);
    auto large = QueryShapes::CircleArc(3.0, centre, 2);
    auto op = HevKrRefPtr<KrxCurveLength>::Adopt(new KrxCurveLength(small.Get(), 0, 1e-9));
    EXPECT_NEAR(op->GetTotalLength(), QueryShapes::kPi / 2.0, 1e-8);
    op->SetCurve(large.Get(), 0);
    EXPECT_LT(op->GetCachedTotal(), 0.0);
    EXPECT_TRUE(op->GetCachedBreaks().empty());
    EXPECT_NEAR(op->GetTotalLength(), 3.0 * QueryShapes::kPi, 1e-8);
}

TEST(ArcLength, IsoCurvesOfACylinder) {
    // A quarter cylinder of radius r and height h: U along the axis, V a
    // quarter turn. Its v iso-curves are quarter circles, its u iso-curves
    // straight segments of length h.
    const double r = 2.0;
    const double h = 5.0;
    const double s = std::sqrt(0.5);
    const double cx[3] = {1.0, 1.0, 0.0};
    const double cy[3] = {0.0, 1.0, 1.0};
    const double wv[3] = {1.0, s, 1.0};
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            net.insert(net.end(), {wv[j] * r * cx[j], wv[j] * r * cy[j], wv[j] * h * i, wv[j]});
        }
    }
    auto surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(
        net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001), 4, true));
    auto inV = HevKrRefPtr<KrxIsoCurveLength>::Adopt(new KrxIsoCurveLength(surface.Get(), 0.3, 1, 0, 1e-9));
    EXPECT_NEAR(inV->GetTotalLength(), r * QueryShapes::kPi / 2.0, 1e-8);
    auto inU = HevKrRefPtr<KrxIsoCurveLength>::Adopt(new KrxIsoCurveLength(surface.Get(), 0.6, 0, 0, 1e-9));
    EXPECT_NEAR(inU->GetTotalLength(), h, 1e-8);
    EXPECT_NEAR(inU->Length(inU->ParameterAtLength(0.0, 1.25), 1.0), 3.75, 1e-7);
}

}  // namespace

namespace {

TEST(ArcLength, IsoCurvesBreakAtTheKnotsOfTheirRunningDirection) {
    const double ku[3] = {0.0, 0.4, 1.0};
    const int mu[3] = {3, 1, 3};
    const double kv[4] = {0.0, 0.3, 0.7, 1.0};
    const int mv[4] = {2, 1, 1, 2};
    const KrxKnotVector knotsU(3, 3, ku, mu);
    const KrxKnotVector knotsV(2, 4, kv, mv);
    std::vector<double> net;
    for (int i = 0; i < knotsU.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < knotsV.GetNumberOfControlPoints(); ++j) {
            net.insert(net.end(), {double(i), double(j), 0.1 * i * j});
        }
    }
    auto surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(net, knotsU, knotsV, 3, false));
    auto inV = HevKrRefPtr<KrxIsoCurveLength>::Adopt(new KrxIsoCurveLength(surface.Get(), 0.5, 1, 0, 1e-6));
    std::vector<double> breaks;
    inV->GetSpanBreaks(0.0, 1.0, breaks);
    EXPECT_EQ(breaks, (std::vector<double>{0.0, 0.3, 0.7, 1.0}));
    auto inU = HevKrRefPtr<KrxIsoCurveLength>::Adopt(new KrxIsoCurveLength(surface.Get(), 0.5, 0, 0, 1e-6));
    inU->GetSpanBreaks(0.0, 1.0, breaks);
    EXPECT_EQ(breaks, (std::vector<double>{0.0, 0.4, 1.0}));
    inU->GetSpanBreaks(0.3995, 1.0, breaks);
    EXPECT_EQ(breaks, (std::vector<double>{0.3995, 1.0}));
}

}  // namespace

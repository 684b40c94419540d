// The coupled split of a curve pair, judged from outside: the two results
// must share one knot vector, every coupled pair of arc-length positions
// (measured here by our own quadrature on the results) must sit on one
// common knot, and each result must trace exactly the point set of its input
// (checked densely both ways against the input's OpenCASCADE twin).
#include "operators/surfaces/HevKrExtractNurbsCurve.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "testing/OrvaneOcctTwins.h"

namespace coupled_split_test {

using Curve = HevKrRefPtr<KrxNurbsMonoForm>;

// A polynomial 3-D curve on the given distinct knots (clamped ends, simple
// inner knots) with control points of a rough, seeded random walk.
Curve MakeCurve(int order, const std::vector<double>& knots, unsigned seed, double scale = 10.0) {
    std::vector<int> mults(knots.size(), 1);
    mults.front() = order;
    mults.back() = order;
    KrxKnotVector K(order, static_cast<int>(knots.size()), knots.data(), mults.data());
    const int n = K.GetNumberOfControlPoints();
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> step(-0.5, 1.0);
    std::vector<double> values;
    double p[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        for (double& c : p) c += scale * step(rng) / n;
        p[0] += scale / n;  // keeps the walk moving forward, so no leg is degenerate
        values.insert(values.end(), p, p + 3);
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, K, 3, 1, false);
}

std::vector<double> Uniform(double a, double b, int spans) {
    std::vector<double> k;
    for (int i = 0; i <= spans; ++i) k.push_back(a + (b - a) * i / spans);
    return k;
}

KrxCouplingData Coupling(double sA, double sB) {
    KrxCouplingData c;
    c.SetParameters(sA, sB);
    return c;
}

void PointDerivative(const KrxNurbsMonoForm& c, double t, double* P, double* D) {
    c.EvaluateFormRaw(t, false, 0, P, D);
}

double Speed(const KrxNurbsMonoForm& c, double t) {
    double P[3], D[3];
    PointDerivative(c, t, P, D);
    return std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
}

// Arc length by 8-point Gauss-Legendre on 32 pieces of every knot span.
class ArcLength {
public:
    explicit ArcLength(const KrxNurbsMonoForm& c) : m_curve(c) {
        const KrxKnotVector& k = c.GetKnotVectorConst();
        for (int i = 0; i + 1 < k.GetNumberOfKnots(); ++i) {
            for (int j = 0; j < kPieces; ++j) {
                const double a = k.GetKnot(i) + (k.GetKnot(i + 1) - k.GetKnot(i)) * j / kPieces;
                const double b = k.GetKnot(i) + (k.GetKnot(i + 1) - k.GetKnot(i)) * (j + 1) / kPieces;
                m_starts.push_back(a);
                m_cumulative.push_back(Total() + Integrate(a, b));
            }
        }
        m_starts.push_back(k.GetLastKnot());
    }
    double Total() const { return m_cumulative.empty() ? 0.0 : m_cumulative.back(); }
    // The parameter at the arc length s from the start: the piece by the
    // cumulative table, then bisection inside it.
    double ParameterAt(double s) const {
        std::size_t i = 0;
        while (i + 1 < m_cumulative.size() && m_cumulative[i] < s) ++i;
        const double before = i == 0 ? 0.0 : m_cumulative[i - 1];
        double lo = m_starts[i];
        double hi = m_starts[i + 1];
        for (int it = 0; it < 80; ++it) {
            const double mid = 0.5 * (lo + hi);
            if (before + Integrate(m_starts[i], mid) < s) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        return 0.5 * (lo + hi);
    }

private:
    static constexpr int kPieces = 32;
    double Integrate(double a, double b) const {
        static const double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                    0.9602898564975363};
        static const double w[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                    0.1012285362903763};
        const double m = 0.5 * (a + b);
        const double h = 0.5 * (b - a);
        double sum = 0.0;
        for (int i = 0; i < 4; ++i) sum += w[i] * (Speed(m_curve, m - h * x[i]) + Speed(m_curve, m + h * x[i]));
        return sum * h;
    }
    const KrxNurbsMonoForm& m_curve;
    std::vector<double> m_starts;
    std::vector<double> m_cumulative;
};

// Largest distance of dense samples of `from` to the point set of `to`:
// OpenCASCADE's projection on the twin of `to`, polished by Newton steps on
// the twin.
double LargestDistance(const KrxNurbsMonoForm& from, const KrxNurbsMonoForm& to, int samples) {
    Handle(Geom_BSplineCurve) twin = OrvaneOcctTwins::CurveTwin(to);
    const double a = from.GetStartParameter();
    const double b = from.GetEndParameter();
    double worst = 0.0;
    for (int i = 0; i <= samples; ++i) {
        const double t = a + (b - a) * i / samples;
        double P[3], D[3];
        PointDerivative(from, t, P, D);
        const gp_Pnt p(P[0], P[1], P[2]);
        GeomAPI_ProjectPointOnCurve projection(p, twin);
        if (projection.NbPoints() == 0) return std::numeric_limits<double>::infinity();
        double u = projection.LowerDistanceParameter();
        for (int it = 0; it < 4; ++it) {
            gp_Pnt q;
            gp_Vec d1, d2;
            twin->D2(u, q, d1, d2);
            const gp_Vec r(p, q);
            const double f = r.Dot(d1);
            const double df = d1.Dot(d1) + r.Dot(d2);
            if (df <= 0.0) break;
            u = std::min(std::max(u - f / df, twin->FirstParameter()), twin->LastParameter());
        }
        worst = std::max(worst, p.Distance(twin->Value(u)));
    }
    return worst;
}

// The same distinct knots and multiplicities (values within 1e-9).
void ExpectSameKnots(const KrxKnotVector& a, const KrxKnotVector& b) {
    ASSERT_EQ(a.GetOrder(), b.GetOrder());
    ASSERT_EQ(a.GetNumberOfKnots(), b.GetNumberOfKnots());
    for (int i = 0; i < a.GetNumberOfKnots(); ++i) {
        EXPECT_NEAR(a.GetKnot(i), b.GetKnot(i), 1e-9) << "knot " << i;
        EXPECT_EQ(a.GetMultiplicity(i), b.GetMultiplicity(i)) << "knot " << i;
    }
}

// Distance from t to the nearest distinct knot of k, and that knot's index.
double NearestKnot(const KrxKnotVector& k, double t, int& index) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < k.GetNumberOfKnots(); ++i) {
        if (std::fabs(k.GetKnot(i) - t) < best) {
            best = std::fabs(k.GetKnot(i) - t);
            index = i;
        }
    }
    return best;
}

// Every property the split promises, for the couplings that were used. B's
// result keeps B's point set within shapeB and its coupled positions within
// knotB of their knot (exact unless B's knots were moved onto A's).
void ExpectCoupledSplit(const Curve& A, const Curve& B, const Curve& rA, const Curve& rB,
                        const std::vector<KrxCouplingData>& used, double shapeB = 1e-9, double knotB = 1e-7) {
    ASSERT_TRUE(rA);
    ASSERT_TRUE(rB);
    EXPECT_EQ(rA->GetOrder(), std::max(A->GetOrder(), B->GetOrder()));
    ExpectSameKnots(rA->GetKnotVectorConst(), rB->GetKnotVectorConst());
    EXPECT_EQ(rA->GetNumberOfControlPoints(), rB->GetNumberOfControlPoints());

    const ArcLength lengthA(*rA);
    const ArcLength lengthB(*rB);
    // The results keep the inputs' lengths (same point sets).
    EXPECT_NEAR(lengthA.Total(), ArcLength(*A).Total(), 1e-9 * lengthA.Total());
    EXPECT_NEAR(lengthB.Total(), ArcLength(*B).Total(), std::max(1e-9, shapeB) * lengthB.Total());
    const KrxKnotVector& K = rA->GetKnotVectorConst();
    for (const KrxCouplingData& c : used) {
        double sA = 0.0, sB = 0.0;
        c.GetParameters(sA, sB);
        const double uA = lengthA.ParameterAt(sA * lengthA.Total());
        const double uB = lengthB.ParameterAt(sB * lengthB.Total());
        int kA = -1, kB = -1;
        // Each coupled position falls on a knot, both on the same one.
        EXPECT_LT(NearestKnot(K, uA, kA), 1e-7) << "coupling " << sA << " on A at " << uA;
        EXPECT_LT(NearestKnot(K, uB, kB), knotB) << "coupling " << sB << " on B at " << uB;
        EXPECT_EQ(kA, kB) << "coupling " << sA << ", " << sB;
        // A knot through which the pieces were joined, not an old inner one.
        EXPECT_GE(K.GetMultiplicity(kA), K.GetOrder() - 1);
    }
    // Point sets, both ways.
    EXPECT_LT(LargestDistance(*rA, *A, 1500), 1e-9);
    EXPECT_LT(LargestDistance(*A, *rA, 1500), 1e-9);
    EXPECT_LT(LargestDistance(*rB, *B, 1500), shapeB);
    EXPECT_LT(LargestDistance(*B, *rB, 1500), shapeB);
}

class CoupledSplit : public ::testing::Test {
protected:
    HevKrExtractNurbsCurve140 split{nullptr};
};

struct SplitCase {
    const char* name;
    int orderA;
    std::vector<double> knotsA;
    int orderB;
    std::vector<double> knotsB;
    std::vector<std::pair<double, double>> couplings;
};

// Rough curves of other orders, spans and domains, with couplings in order
// and out of order; cubic with quintic gives two quintics.
TEST_F(CoupledSplit, ResultsShareOneKnotVectorWithEveryCouplingOnACommonKnot) {
    const std::vector<SplitCase> cases = {
        {"cubic with quintic", 4, Uniform(0, 1, 3), 6, {0, 0.2, 1.3, 2}, {{0.25, 0.4}, {0.6, 0.55}}},
        {"no coupling", 4, Uniform(0, 5, 7), 4, Uniform(-1, 1, 4), {}},
        {"descending order", 5, {0, 0.7, 1.1, 3.2, 4}, 4, Uniform(2, 3, 5), {{0.8, 0.9}, {0.5, 0.3}, {0.1, 0.2}}},
        {"many couplings", 4, Uniform(0, 10, 12), 6, Uniform(0, 1, 5),
         {{0.05, 0.1}, {0.2, 0.15}, {0.33, 0.4}, {0.5, 0.45}, {0.61, 0.7}, {0.8, 0.75}, {0.95, 0.96}}},
        {"coupling inside a span near its end", 4, Uniform(0, 1, 2), 4, Uniform(0, 1, 2), {{0.49, 0.51}}},
    };
    unsigned seed = 11;
    for (const SplitCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        const Curve A = MakeCurve(sc.orderA, sc.knotsA, seed++);
        const Curve B = MakeCurve(sc.orderB, sc.knotsB, seed++);
        const KrxNurbsMonoForm copyA(*A), copyB(*B);
        std::vector<KrxCouplingData> couplings;
        for (const auto& c : sc.couplings) couplings.push_back(Coupling(c.first, c.second));
        Curve rA, rB;
        ASSERT_TRUE(split.SplitAtCouplings(A, B, couplings, rA, rB));
        ExpectCoupledSplit(A, B, rA, rB, couplings);
        // One joint per coupling.
        int joints = 0;
        const KrxKnotVector& K = rA->GetKnotVectorConst();
        for (int i = 1; i + 1 < K.GetNumberOfKnots(); ++i) joints += K.GetMultiplicity(i) >= K.GetOrder() - 1;
        EXPECT_EQ(joints, static_cast<int>(sc.couplings.size()));
        // The inputs are not touched.
        EXPECT_TRUE(A->IsEqual(copyA, 0.0));
        EXPECT_TRUE(B->IsEqual(copyB, 0.0));
    }
}

// Couplings at 0 and a repeated first fraction are left out: the result is
// the one of the couplings that remain.
TEST_F(CoupledSplit, CouplingsAtZeroAndRepeatedFirstFractionsAreLeftOut) {
    const Curve A = MakeCurve(4, Uniform(0, 2, 4), 5);
    const Curve B = MakeCurve(5, Uniform(0, 1, 3), 6);
    struct Pair {
        const char* name;
        std::vector<std::pair<double, double>> given;
        std::vector<std::pair<double, double>> effective;
    };
    const std::vector<Pair> pairs = {
        {"only couplings at 0", {{0.0, 0.3}, {0.0, 0.0}}, {}},
        {"repeated first fraction", {{0.3, 0.4}, {0.3, 0.7}}, {{0.3, 0.4}}},
        {"at 0 before others", {{0.0, 0.5}, {0.6, 0.2}}, {{0.6, 0.2}}},
        {"negative and NaN first fractions", {{-0.2, 0.5}, {std::nan(""), 0.5}, {0.4, 0.45}}, {{0.4, 0.45}}},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        std::vector<KrxCouplingData> given, effective;
        for (const auto& c : p.given) given.push_back(Coupling(c.first, c.second));
        for (const auto& c : p.effective) effective.push_back(Coupling(c.first, c.second));
        Curve rA, rB, eA, eB;
        ASSERT_TRUE(split.SplitAtCouplings(A, B, given, rA, rB));
        ASSERT_TRUE(split.SplitAtCouplings(A, B, effective, eA, eB));
        EXPECT_TRUE(rA->IsEqual(*eA, 0.0));
        EXPECT_TRUE(rB->IsEqual(*eB, 0.0));
        ExpectCoupledSplit(A, B, rA, rB, effective);
    }
}

TEST_F(CoupledSplit, KnotSpacingFactorWidensTheSmallestGapBelowTheLimit) {
    struct FactorCase {
        std::vector<double> knots;
        double factor;
    };
    const std::vector<FactorCase> cases = {
        {{0, 0.5, 1}, 1.0},
        {{0, 0.001, 1}, 2.0},
        {{0, 0.0005, 0.5, 0.501, 1}, 4.0},
        {{0, 0.005, 0.01, 1}, 1.0},        // gaps of 0.005 are left alone
        {{0, 0.004, 1}, 1.0},              // widening would shrink it
        {{0, 1e-9, 0.0015, 1}, 0.002 / (0.0015 - 1e-9)},  // gaps up to 1e-8 do not count
    };
    for (const FactorCase& c : cases) {
        std::vector<double> knots = c.knots;
        std::vector<int> mults(knots.size(), 1);
        mults.front() = mults.back() = 4;
        const KrxKnotVector K(4, static_cast<int>(knots.size()), std::move(knots), std::move(mults), 1e-12);
        ASSERT_EQ(K.GetNumberOfKnots(), static_cast<int>(c.knots.size()));
        EXPECT_NEAR(split.KnotSpacingFactor(K), c.factor, 1e-9 * c.factor);
    }
}

// A piece with a knot gap of 0.001 is stretched by 2: piece A is remapped
// onto the stretched knots whether or not piece B added any, so the results
// stay on one knot vector and trace their inputs.
TEST_F(CoupledSplit, StretchedPiecesStayCompatible) {
    const Curve A = MakeCurve(4, {0, 0.3, 0.301, 0.7, 1}, 21);
    // A moved copy of A: its piece brings no knot of its own, so only the
    // remapping keeps piece A on the stretched knots.
    Curve moved = HevKrMakeRef<KrxNurbsMonoForm>(*A);
    for (int i = 0; i < moved->GetNumberOfControlPoints(); ++i) {
        Krx3DPoint p;
        moved->GetControlPoint(0, i, p);
        moved->SetControlPoint(0, i, p + Krx3DVector(0.0, 3.0, 1.0));
    }
    const Curve otherKnots = MakeCurve(4, {0, 0.45, 1}, 23);
    for (const Curve& B : {moved, otherKnots}) {
        const std::vector<KrxCouplingData> couplings = {Coupling(0.5, 0.5)};
        Curve rA, rB;
        ASSERT_TRUE(split.SplitAtCouplings(A, B, couplings, rA, rB));
        ExpectCoupledSplit(A, B, rA, rB, couplings);
        // The first piece was stretched: the joint lies beyond A's own cut.
        double junction = -1.0;
        const KrxKnotVector& K = rA->GetKnotVectorConst();
        for (int i = 1; i + 1 < K.GetNumberOfKnots(); ++i) {
            if (K.GetMultiplicity(i) >= K.GetOrder() - 1) junction = K.GetKnot(i);
        }
        const double cut = ArcLength(*A).ParameterAt(0.5 * ArcLength(*A).Total());
        EXPECT_NEAR(junction, 2.0 * cut, 1e-6);
    }
}

// Two curves on the same knots whose coupled pieces differ a little in
// length: the second piece's knots land within 0.001 of the first's. They
// count as the same knots, so the results run on exactly one knot vector;
// the first curve keeps its shape exactly, the second moves only as far as
// a knot shift below 0.001 moves it.
TEST_F(CoupledSplit, KnotsCloserThanATolerancedGapBecomeOneKnot) {
    const Curve A = MakeCurve(4, Uniform(0, 1, 6), 41);
    Curve B = HevKrMakeRef<KrxNurbsMonoForm>(*A);
    for (int i = 0; i < B->GetNumberOfControlPoints(); ++i) {
        Krx3DPoint p;
        B->GetControlPoint(0, i, p);
        B->SetControlPoint(0, i, p + Krx3DVector(0.0, 3.0, 0.02 * i * i));
    }
    const std::vector<KrxCouplingData> couplings = {Coupling(0.5, 0.5)};
    Curve rA, rB;
    ASSERT_TRUE(split.SplitAtCouplings(A, B, couplings, rA, rB));
    ExpectCoupledSplit(A, B, rA, rB, couplings, 5e-4, 1e-5);
}

// Bad couplings give false and two empty results, never a half-made pair.
TEST_F(CoupledSplit, BadCouplingsAndCurvesGiveFalseAndNoResults) {
    const Curve A = MakeCurve(4, Uniform(0, 1, 3), 31);
    const Curve B = MakeCurve(4, Uniform(0, 1, 3), 32);
    std::vector<KrxCouplingData> tooMany;
    for (int i = 1; i < 3000; ++i) tooMany.push_back(Coupling(i / 3000.0, i / 3000.0));
    struct BadCase {
        const char* name;
        std::vector<KrxCouplingData> couplings;
    };
    const std::vector<BadCase> cases = {
        {"first fraction above 1", {Coupling(0.3, 0.3), Coupling(1.5, 0.5)}},
        {"second fraction negative", {Coupling(0.3, -0.1)}},
        {"second fraction NaN", {Coupling(0.3, 0.3), Coupling(0.6, std::nan(""))}},
        {"second fraction infinite", {Coupling(0.6, std::numeric_limits<double>::infinity())}},
        {"coupling at the very end", {Coupling(1.0, 1.0)}},
        {"running backwards on the second curve", {Coupling(0.3, 0.7), Coupling(0.6, 0.2)}},
        {"more couplings than the knots can take", tooMany},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Curve rA = A, rB = B;
        EXPECT_FALSE(split.SplitAtCouplings(A, B, c.couplings, rA, rB));
        EXPECT_FALSE(rA);
        EXPECT_FALSE(rB);
    }
    // Missing curves and families of two forms.
    const Curve two = HevKrMakeRef<KrxNurbsMonoForm>(
        std::vector<double>(12, 1.0), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 2, false);
    Curve rA = A, rB = B;
    EXPECT_FALSE(split.SplitAtCouplings(Curve(), B, {}, rA, rB));
    EXPECT_FALSE(rA || rB);
    EXPECT_FALSE(split.SplitAtCouplings(A, two, {}, rA, rB));
    EXPECT_FALSE(rA || rB);
}

}  // namespace coupled_split_test

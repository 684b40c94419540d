// Curvature-continuity rows across inner knots. The expected right-hand
// sides are the jumps of the derivative of the normal curvature computed here
// on the two pieces of the surface split at the knot, each evaluated at its
// own end; the expected entries are central differences of that jump in the
// control coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "kernel/continuity/KrxSurfGContinuityEQ.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/continuity/tests/KrxEquationTestSupport.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

using krx_equation_test::MovedControlPoint;
using krx_equation_test::RowEntry;

struct KnotSpec {
    double value;
    int multiplicity;
};

KrxKnotVector KnotCurvatureKnots(int order, const std::vector<KnotSpec>& inner) {
    std::vector<double> knots = {0.0};
    std::vector<int> mult = {order};
    for (const KnotSpec& k : inner) {
        knots.push_back(k.value);
        mult.push_back(k.multiplicity);
    }
    knots.push_back(1.0);
    mult.push_back(order);
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mult.data());
}

// A curved net with random offsets: no continuity beyond what the knots give.
KrxNurbsDiPar KnotCurvatureSurface(const KrxKnotVector& ku, const KrxKnotVector& kv, unsigned seed,
                                   double noise = 0.08) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> net;
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            const double u = ku.GetGrevilleAbscissa(i);
            const double v = kv.GetGrevilleAbscissa(j);
            net.push_back(2.0 * u + noise * unit(rng));
            net.push_back(1.5 * v + 0.3 * u + noise * unit(rng));
            net.push_back(0.5 * std::sin(2.5 * u) * std::cos(1.7 * v) + 0.4 * u * v + noise * unit(rng));
        }
    }
    return KrxNurbsDiPar(net, ku, kv, 3, false);
}

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Derivative by arc length of the normal curvature of the iso-parameter
// curve in the direction (0: along u, 1: along v) at (u, v), from the
// surface's own derivatives there: n . c3 / |c1|^3 - 3 kappa g with
// kappa = n . c2 / |c1|^2 and g = (c1 / |c1|) . c2 / |c1|^2.
double NormalCurvatureSlope(const KrxNurbsDiPar& s, double u, double v, int direction, bool sideU, bool sideV) {
    const double uv[2] = {u, v};
    double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3], Suuu[3], Suuv[3], Suvv[3], Svvv[3];
    s.EvaluateRaw(uv, sideU, sideV, S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv);
    const double* c1 = direction == 0 ? Su : Sv;
    const double* c2 = direction == 0 ? Suu : Svv;
    const double* c3 = direction == 0 ? Suuu : Svvv;
    double n[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2], Su[0] * Sv[1] - Su[1] * Sv[0]};
    const double nl = std::sqrt(Dot3(n, n));
    for (double& x : n) {
        x /= nl;
    }
    const double speed = std::sqrt(Dot3(c1, c1));
    const double kappa = Dot3(n, c2) / (speed * speed);
    const double g = Dot3(c1, c2) / (speed * speed * speed);
    return Dot3(n, c3) / (speed * speed * speed) - 3.0 * kappa * g;
}

// Value above the knot minus value below it, each from the piece of the
// surface on its side (split at the knot, evaluated at the piece's end).
double SlopeJumpBySplit(const KrxNurbsDiPar& surface, int direction, double knot, double along) {
    KrxNurbsDiPar before(surface);
    KrxNurbsDiPar* after = nullptr;
    EXPECT_TRUE(before.Split(knot, false, direction, &after));
    if (after == nullptr) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const KrxKnotVector& cut = direction == 0 ? before.GetKnotVectorU() : before.GetKnotVectorV();
    const KrxKnotVector& rest = direction == 0 ? after->GetKnotVectorU() : after->GetKnotVectorV();
    EXPECT_NEAR(cut.GetLastKnot(), knot, 1e-15);
    EXPECT_NEAR(rest.GetFirstKnot(), knot, 1e-15);
    const double u = direction == 0 ? knot : along;
    const double v = direction == 0 ? along : knot;
    const double left = NormalCurvatureSlope(before, u, v, direction, true, true);
    const double right = NormalCurvatureSlope(*after, u, v, direction, direction != 0, direction == 0);
    after->Release();
    return right - left;
}


// Where a row came from: its direction, knot and sample of the other
// direction, in the order the rows are written.
struct RowOrigin {
    int direction;
    double knot;
    double along;
};

std::vector<RowOrigin> ExpectedRowOrigins(const KrxNurbsDiPar& s, const std::vector<double>& samplesU,
                                          const std::vector<double>& samplesV) {
    std::vector<RowOrigin> out;
    for (int direction = 0; direction < 2; ++direction) {
        const KrxKnotVector& k = direction == 0 ? s.GetKnotVectorU() : s.GetKnotVectorV();
        const std::vector<double>& samples = direction == 0 ? samplesV : samplesU;
        for (int i = 1; i + 1 < k.GetNumberOfKnots(); ++i) {
            if (k.GetMultiplicity(i) != k.GetOrder() - 3) {
                continue;
            }
            for (std::size_t a = 1; a + 1 < samples.size(); ++a) {
                out.push_back({direction, k.GetKnot(i), samples[a]});
            }
        }
    }
    return out;
}

// Every control coordinate of the net, whether the row lists it or not: its
// entry (0 when absent) against the central difference of the jump.
void ExpectEntriesMatchDifferences(const KrxNurbsDiPar& s, const KrxSparseMatrix& matrix, int row,
                                   const RowOrigin& o) {
    const int nU = s.GetNumberOfControlPointsU();
    const int nV = s.GetNumberOfControlPointsV();
    const double h = 1e-4;
    double rowMax = 0.0;
    for (int e = 0; e < matrix.GetRowEntryCount(row); ++e) {
        rowMax = std::max(rowMax, std::fabs(matrix.GetRowValues(row)[e]));
    }
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            for (int c = 0; c < 3; ++c) {
                const double plus = SlopeJumpBySplit(MovedControlPoint(s, i, j, c, h), o.direction, o.knot, o.along);
                const double minus = SlopeJumpBySplit(MovedControlPoint(s, i, j, c, -h), o.direction, o.knot, o.along);
                const double difference = (plus - minus) / (2.0 * h);
                const double entry = RowEntry(matrix, row, 3 * (i * nV + j) + c);
                EXPECT_NEAR(entry, difference, 1e-6 * std::max(std::fabs(difference), 1e-3 * rowMax))
                    << "row " << row << " control point " << i << "," << j << " coordinate " << c;
            }
        }
    }
}

struct KnotRowSystem {
    KrxSparseMatrix matrix;
    std::vector<double> rhs;
    std::vector<int> kinds;
    int rows = 0;
};

// Runs the rows into a fresh system sized by the count, from row 0.
void RunKnotRows(const KrxNurbsDiPar* s, const std::vector<double>* su, const std::vector<double>* sv,
                 KnotRowSystem& system, int columnOffset = 0) {
    system.rows = KrxSurfGContinuityEQ::CountKnotCurvatureRows(s, su, sv);
    system.matrix.SetRowCount(system.rows);
    if (s != nullptr) {
        system.matrix.SetColumnCount(columnOffset + 3 * s->GetNumberOfControlPointsU() *
                                                        s->GetNumberOfControlPointsV());
    }
    system.rhs.assign(static_cast<std::size_t>(system.rows), 0.0);
    system.kinds.assign(static_cast<std::size_t>(system.rows), 0);
    KrxSurfGContinuityEQ eq(&system.matrix, &system.rhs);
    eq.AddKnotCurvatureRows(s, su, sv, 0, columnOffset, system.kinds);
}

}  // namespace

// Right-hand sides against the split pieces, and every entry (present or not)
// against central differences of the jump over the whole net.
TEST(KrxSurfGContinuityEQ, RowsMatchSplitPiecesAndDifferences) {
    const KrxKnotVector ku = KnotCurvatureKnots(4, {{0.35, 1}, {0.7, 1}});
    const KrxKnotVector kv = KnotCurvatureKnots(4, {{0.45, 1}});
    const KrxNurbsDiPar s = KnotCurvatureSurface(ku, kv, 17u);
    const std::vector<double> samplesU = {0.0, 0.6, 1.0};
    const std::vector<double> samplesV = {0.0, 0.3, 0.8, 1.0};
    KnotRowSystem system;
    RunKnotRows(&s, &samplesU, &samplesV, system);
    const std::vector<RowOrigin> origins = ExpectedRowOrigins(s, samplesU, samplesV);
    // Two U knots at two inner V samples, one V knot at the one inner U sample.
    ASSERT_EQ(system.rows, 5);
    ASSERT_EQ(origins.size(), 5u);
    for (int r = 0; r < system.rows; ++r) {
        const RowOrigin& o = origins[static_cast<std::size_t>(r)];
        EXPECT_EQ(system.kinds[static_cast<std::size_t>(r)], 15);
        EXPECT_EQ(system.matrix.GetRowEntryCount(r), 60);
        for (int e = 1; e < system.matrix.GetRowEntryCount(r); ++e) {
            EXPECT_LT(system.matrix.GetRowColumns(r)[e - 1], system.matrix.GetRowColumns(r)[e]);
        }
        const double jump = SlopeJumpBySplit(s, o.direction, o.knot, o.along);
        // The random net leaves a real jump to remove.
        EXPECT_GT(std::fabs(jump), 1e-3);
        // The row asks (d jump / dP) d = -jump.
        EXPECT_NEAR(system.rhs[static_cast<std::size_t>(r)], -jump, 1e-8 * std::max(1.0, std::fabs(jump)));
        ExpectEntriesMatchDifferences(s, system.matrix, r, o);
    }
}

// A single polynomial patch with knots inserted has no jump anywhere: the
// right-hand sides vanish while the rows still carry the sensitivities. An
// order-5 direction qualifies with double knots.
TEST(KrxSurfGContinuityEQ, SmoothAcrossInsertedKnotsAndHigherOrder) {
    const KrxKnotVector ku = KnotCurvatureKnots(5, {});
    const KrxKnotVector kv = KnotCurvatureKnots(4, {});
    KrxNurbsDiPar s = KnotCurvatureSurface(ku, kv, 5u, 0.1);
    s.InsertKnot(0.4, 2, 0);
    s.InsertKnot(0.55, 1, 1);
    ASSERT_EQ(s.GetKnotVectorU().GetNumberOfKnots(), 3);
    ASSERT_EQ(s.GetKnotVectorU().GetMultiplicity(1), 2);
    const std::vector<double> samplesU = {0.1, 0.3, 0.8, 0.9};
    const std::vector<double> samplesV = {0.0, 0.5, 1.0};
    KnotRowSystem system;
    RunKnotRows(&s, &samplesU, &samplesV, system);
    ASSERT_EQ(system.rows, 1 + 2);
    const std::vector<RowOrigin> origins = ExpectedRowOrigins(s, samplesU, samplesV);
    for (int r = 0; r < system.rows; ++r) {
        const RowOrigin& o = origins[static_cast<std::size_t>(r)];
        const int otherOrder = o.direction == 0 ? 4 : 5;
        EXPECT_EQ(system.matrix.GetRowEntryCount(r), 15 * otherOrder);
        EXPECT_NEAR(system.rhs[static_cast<std::size_t>(r)], 0.0, 1e-8);
        EXPECT_NEAR(SlopeJumpBySplit(s, o.direction, o.knot, o.along), 0.0, 1e-8);
        double rowMax = 0.0;
        for (int e = 0; e < system.matrix.GetRowEntryCount(r); ++e) {
            rowMax = std::max(rowMax, std::fabs(system.matrix.GetRowValues(r)[e]));
        }
        EXPECT_GT(rowMax, 1e-3);
        ExpectEntriesMatchDifferences(s, system.matrix, r, o);
    }
    // The five U rows around the double knot of the order-5 direction: the
    // last four of the span below and the first four above.
    const int nV = s.GetNumberOfControlPointsV();
    const int firstColumn = s.GetKnotVectorU().FindSpan(0.4, true) + 1;
    EXPECT_EQ(system.matrix.GetRowColumns(0)[0], 3 * (firstColumn * nV + s.GetKnotVectorV().FindSpan(0.5, true)));
}

// Knots of other multiplicities, too low an order or too few samples: no rows,
// and the caller's system stays as it was.
TEST(KrxSurfGContinuityEQ, NoRowsWithoutQualifyingKnots) {
    struct Case {
        int orderU;
        std::vector<KnotSpec> innerU;
        int orderV;
        std::vector<KnotSpec> innerV;
        std::vector<double> samplesU;
        std::vector<double> samplesV;
        int rows;
    };
    const std::vector<Case> cases = {
        {4, {}, 4, {}, {0, 0.5, 1}, {0, 0.5, 1}, 0},                        // Bezier patch
        {3, {{0.5, 1}}, 3, {{0.5, 1}}, {0, 0.5, 1}, {0, 0.5, 1}, 0},        // quadratic: order - 3 = 0
        {4, {{0.5, 2}}, 4, {{0.3, 3}}, {0, 0.5, 1}, {0, 0.5, 1}, 0},        // C1 and C0 knots
        {4, {{0.5, 1}}, 4, {{0.5, 1}}, {0, 1}, {0, 1}, 0},                  // no inner samples
        {4, {{0.5, 1}, {0.7, 2}}, 4, {{0.5, 2}}, {0, 1}, {0, 0.5, 1}, 1},   // one of three knots
        {5, {{0.5, 1}, {0.7, 2}}, 2, {{0.5, 1}}, {0, 0.5, 1}, {0, 0.5, 1}, 1},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        const KrxNurbsDiPar s =
            KnotCurvatureSurface(KnotCurvatureKnots(c.orderU, c.innerU), KnotCurvatureKnots(c.orderV, c.innerV), 3u);
        EXPECT_EQ(KrxSurfGContinuityEQ::CountKnotCurvatureRows(&s, &c.samplesU, &c.samplesV), c.rows) << k;
        KrxSparseMatrix matrix;
        std::vector<double> rhs;
        std::vector<int> kinds;
        KrxSurfGContinuityEQ eq(&matrix, &rhs);
        eq.AddKnotCurvatureRows(&s, &c.samplesU, &c.samplesV, 0, 0, kinds);
        EXPECT_EQ(matrix.GetRowCount(), c.rows) << k;
        EXPECT_EQ(static_cast<int>(rhs.size()), c.rows) << k;
        EXPECT_EQ(static_cast<int>(kinds.size()), c.rows) << k;
    }
}

// The rows start at the given row and keep the caller's counter; a too short
// system is grown; the column offset moves every column.
TEST(KrxSurfGContinuityEQ, FirstRowAndColumnOffset) {
    const KrxNurbsDiPar s = KnotCurvatureSurface(KnotCurvatureKnots(4, {{0.5, 1}}), KnotCurvatureKnots(4, {}), 9u);
    const std::vector<double> samplesU = {0.0, 0.5, 1.0};
    const std::vector<double> samplesV = {0.0, 0.25, 0.5, 1.0};
    KnotRowSystem reference;
    RunKnotRows(&s, &samplesU, &samplesV, reference);
    ASSERT_EQ(reference.rows, 2);

    KrxSparseMatrix matrix;
    matrix.SetRowCount(3);
    std::vector<double> rhs(3, 7.0);
    std::vector<int> kinds(3, 1);
    KrxSurfGContinuityEQ eq(&matrix, &rhs);
    const int first = 3;
    eq.AddKnotCurvatureRows(&s, &samplesU, &samplesV, first, 6, kinds);
    ASSERT_EQ(matrix.GetRowCount(), 5);
    ASSERT_EQ(rhs.size(), 5u);
    EXPECT_EQ(kinds[2], 1);
    EXPECT_EQ(rhs[2], 7.0);
    EXPECT_GE(matrix.GetColumnCount(), 6 + 3 * s.GetNumberOfControlPointsU() * s.GetNumberOfControlPointsV());
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(kinds[static_cast<std::size_t>(first + r)], 15);
        EXPECT_EQ(rhs[static_cast<std::size_t>(first + r)], reference.rhs[static_cast<std::size_t>(r)]);
        ASSERT_EQ(matrix.GetRowEntryCount(first + r), reference.matrix.GetRowEntryCount(r));
        for (int e = 0; e < matrix.GetRowEntryCount(first + r); ++e) {
            EXPECT_EQ(matrix.GetRowColumns(first + r)[e], reference.matrix.GetRowColumns(r)[e] + 6);
            EXPECT_EQ(matrix.GetRowValues(first + r)[e], reference.matrix.GetRowValues(r)[e]);
        }
    }
}

// Null arguments, a rational net, non-finite control points or samples and a
// surface of order 1: nothing written.
TEST(KrxSurfGContinuityEQ, RefusedInputWritesNothing) {
    const KrxKnotVector ku = KnotCurvatureKnots(4, {{0.5, 1}});
    const KrxKnotVector kv = KnotCurvatureKnots(4, {{0.5, 1}});
    const KrxNurbsDiPar good = KnotCurvatureSurface(ku, kv, 2u);
    const std::vector<double> samples = {0.0, 0.5, 1.0};
    const std::vector<double> nanSamples = {0.0, std::numeric_limits<double>::quiet_NaN(), 1.0};
    ASSERT_EQ(KrxSurfGContinuityEQ::CountKnotCurvatureRows(&good, &samples, &samples), 2);

    KrxNurbsDiPar nanNet(good);
    double p[4] = {0.0, 0.0, 0.0, 0.0};
    nanNet.GetControlPointRaw(2, 1, p);
    p[1] = std::numeric_limits<double>::infinity();
    nanNet.SetControlPointRaw(2, 1, p);

    std::vector<double> rationalNet;
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            good.GetControlPointRaw(i, j, p);
            rationalNet.insert(rationalNet.end(), {p[0], p[1], p[2], 1.0 + 0.1 * i});
        }
    }
    const KrxNurbsDiPar rational(rationalNet, ku, kv, 4, true);
    const KrxNurbsDiPar orderOne(KrxKnotVector(1, 0.0, 1.0, 0.001), kv, 3, false);

    struct Case {
        const KrxNurbsDiPar* surface;
        const std::vector<double>* su;
        const std::vector<double>* sv;
    };
    const Case cases[] = {{nullptr, &samples, &samples}, {&good, nullptr, &samples}, {&good, &samples, nullptr},
                          {&nanNet, &samples, &samples}, {&good, &nanSamples, &samples},
                          {&good, &samples, &nanSamples}, {&rational, &samples, &samples},
                          {&orderOne, &samples, &samples}};
    for (std::size_t k = 0; k < sizeof(cases) / sizeof(cases[0]); ++k) {
        KrxSparseMatrix matrix;
        matrix.SetRowCount(1);
        std::vector<double> rhs(1, 4.0);
        std::vector<int> kinds(1, 1);
        KrxSurfGContinuityEQ eq(&matrix, &rhs);
        eq.AddKnotCurvatureRows(cases[k].surface, cases[k].su, cases[k].sv, 1, 0, kinds);
        EXPECT_EQ(matrix.GetRowCount(), 1) << k;
        EXPECT_EQ(rhs.size(), 1u) << k;
        EXPECT_EQ(kinds.size(), 1u) << k;
        EXPECT_EQ(rhs[0], 4.0) << k;
        EXPECT_EQ(KrxSurfGContinuityEQ::CountKnotCurvatureRows(cases[k].surface, cases[k].su, cases[k].sv), 0) << k;
    }
    // A null system: nothing happens.
    std::vector<int> kinds;
    KrxSurfGContinuityEQ detached(nullptr, nullptr);
    detached.AddKnotCurvatureRows(&good, &samples, &samples, 0, 0, kinds);
    EXPECT_TRUE(kinds.empty());
}

// The rows are the linearisation of the jumps: one solve of them alone
// (minimum-norm correction) and the jumps measured again on the corrected
// net are smaller by far, as a Newton step promises.
TEST(KrxSurfGContinuityEQ, OneSolveRemovesTheJumps) {
    const KrxKnotVector ku = KnotCurvatureKnots(4, {{0.35, 1}, {0.7, 1}});
    const KrxKnotVector kv = KnotCurvatureKnots(4, {{0.45, 1}});
    KrxNurbsDiPar s = KnotCurvatureSurface(ku, kv, 23u, 0.03);
    const std::vector<double> samplesU = {0.0, 0.6, 1.0};
    const std::vector<double> samplesV = {0.0, 0.3, 0.8, 1.0};
    KnotRowSystem system;
    RunKnotRows(&s, &samplesU, &samplesV, system);
    ASSERT_EQ(system.rows, 5);
    const std::vector<RowOrigin> origins = ExpectedRowOrigins(s, samplesU, samplesV);
    double before = 0.0;
    for (const RowOrigin& o : origins) {
        before = std::max(before, std::fabs(SlopeJumpBySplit(s, o.direction, o.knot, o.along)));
    }
    ASSERT_GT(before, 1e-3);
    const int columns = system.matrix.GetColumnCount();
    std::vector<int> flags(static_cast<std::size_t>(columns), 1);
    std::vector<double> weights(static_cast<std::size_t>(system.rows), 1.0);
    std::vector<double> x(static_cast<std::size_t>(columns), 0.0);
    system.matrix.SolveSelected(system.rhs.data(), flags.data(), x.data(), weights.data(), 0.0, false, 1e-14, 1e12,
                                1000);
    const int nV = s.GetNumberOfControlPointsV();
    for (int i = 0; i < s.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < nV; ++j) {
            double p[4] = {0.0, 0.0, 0.0, 0.0};
            s.GetControlPointRaw(i, j, p);
            for (int c = 0; c < 3; ++c) {
                p[c] += x[static_cast<std::size_t>(3 * (i * nV + j) + c)];
            }
            s.SetControlPointRaw(i, j, p);
        }
    }
    double after = 0.0;
    for (const RowOrigin& o : origins) {
        after = std::max(after, std::fabs(SlopeJumpBySplit(s, o.direction, o.knot, o.along)));
    }
    EXPECT_LT(after, 0.05 * before) << before << " -> " << after;
}

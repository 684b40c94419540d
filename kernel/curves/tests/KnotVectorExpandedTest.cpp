// The knot vector keeps its expanded knots and interval starts next to the
// distinct knots; after every edit, copy and move it must evaluate exactly
// like a vector freshly built from the same knots and multiplicities.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"

namespace {

KrxKnotVector KnotVectorExpandedMake(int order, std::vector<double> knots, std::vector<int> mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// Span and basis with two derivatives of `kv` against a vector built anew
// from its arrays, on both sides of a dense set of parameters (knots
// included); also checks the one-search entry point against the two calls.
void ExpectSameAsFresh(const KrxKnotVector& kv, const std::string& what) {
    const int order = kv.GetOrder();
    ASSERT_GT(order, 0) << what;
    const KrxKnotVector fresh(order, kv.GetNumberOfKnots(), kv.GetKnots().data(), kv.GetMultiplicities().data());
    ASSERT_EQ(fresh.IsPeriodic(), kv.IsPeriodic()) << what;
    const auto size = static_cast<std::size_t>(order);
    std::vector<double> a0(size), a1(size), a2(size), b0(size), b1(size), b2(size), c0(size), c1(size), c2(size);
    const double first = kv.GetFirstKnot();
    const double length = kv.GetLength();
    std::vector<double> parameters;
    for (int s = -10; s <= 210; ++s) {
        parameters.push_back(first + length * s / 200.0);
    }
    for (double knot : kv.GetKnots()) {
        parameters.push_back(knot);
    }
    for (double t : parameters) {
        for (bool side : {true, false}) {
            kv.EvaluateBasisRaw(t, side, a0.data(), a1.data(), a2.data());
            fresh.EvaluateBasisRaw(t, side, b0.data(), b1.data(), b2.data());
            EXPECT_EQ(kv.FindSpan(t, side), fresh.FindSpan(t, side)) << what << " t " << t;
            const int span = kv.EvaluateSpanBasis(t, side, c0.data(), c1.data(), c2.data());
            EXPECT_EQ(span, fresh.FindSpan(t, side)) << what << " t " << t;
            for (std::size_t j = 0; j < size; ++j) {
                EXPECT_DOUBLE_EQ(a0[j], b0[j]) << what << " t " << t;
                EXPECT_DOUBLE_EQ(a1[j], b1[j]) << what << " t " << t;
                EXPECT_DOUBLE_EQ(a2[j], b2[j]) << what << " t " << t;
                EXPECT_NEAR(c0[j], b0[j], 1e-12) << what << " t " << t;
                EXPECT_NEAR(c1[j], b1[j], 1e-9 * (1.0 + std::fabs(b1[j]))) << what << " t " << t;
                EXPECT_NEAR(c2[j], b2[j], 1e-9 * (1.0 + std::fabs(b2[j]))) << what << " t " << t;
            }
        }
    }
}

struct Edit {
    const char* name;
    std::function<void(KrxKnotVector&)> apply;
};

}  // namespace

TEST(KnotVectorExpanded, EditsCopiesAndMovesKeepTheEvaluationOfAFreshVector) {
    const std::vector<KrxKnotVector> starts = {
        KnotVectorExpandedMake(4, {0, 1, 2.5, 3, 4}, {4, 1, 2, 1, 4}),
        KnotVectorExpandedMake(6, {0, 0.7, 1.1, 2, 2.2, 3}, {6, 1, 2, 5, 3, 6}),
        KnotVectorExpandedMake(4, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}),  // periodic
        KnotVectorExpandedMake(3, {0, 0.5, 2}, {2, 1, 2}),                  // periodic, short
    };
    const std::vector<Edit> edits = {
        {"none", [](KrxKnotVector&) {}},
        {"insert", [](KrxKnotVector& kv) { kv.InsertKnot(kv.GetFirstKnot() + 0.37 * kv.GetLength(), 2, 1e-6); }},
        {"raise", [](KrxKnotVector& kv) { kv.ChangeMultiplicity(1, 1); }},
        {"remove", [](KrxKnotVector& kv) { kv.RemoveKnot(1); }},
        {"domain", [](KrxKnotVector& kv) { kv.SetDomain(-2.0, 7.0); }},
        {"order", [](KrxKnotVector& kv) { kv.SetOrder(kv.GetOrder() + 1); }},
        {"copy",
         [](KrxKnotVector& kv) {
             KrxKnotVector other(kv);
             kv.CopyFrom(KnotVectorExpandedMake(5, {0, 0.3, 1}, {5, 2, 5}));
             kv.CopyFrom(other);
         }},
        {"move",
         [](KrxKnotVector& kv) {
             KrxKnotVector moved(std::move(kv));
             KrxKnotVector target;
             target.MoveFrom(moved);
             kv.MoveFrom(target);
         }},
    };
    for (std::size_t s = 0; s < starts.size(); ++s) {
        for (const Edit& edit : edits) {
            KrxKnotVector kv(starts[s]);
            edit.apply(kv);
            if (kv.GetNumberOfKnots() < 2) {
                continue;
            }
            ExpectSameAsFresh(kv, std::string(edit.name) + " on vector " + std::to_string(s));
        }
    }
}

TEST(KnotVectorExpanded, AMovedFromVectorEvaluatesNothing) {
    KrxKnotVector kv = KnotVectorExpandedMake(4, {0, 1, 2}, {4, 1, 4});
    KrxKnotVector taken(std::move(kv));
    std::vector<double> N(4, 5.0);
    EXPECT_EQ(kv.GetNumberOfKnots(), 0);
    kv.EvaluateBasisRaw(0.5, true, N.data());
    for (double v : N) {
        EXPECT_EQ(v, 0.0);
    }
    ExpectSameAsFresh(taken, "taken");
}

namespace {

// The order basis values at t on the span FindSpan gives, by the
// Cox-de Boor recursion over the clamped expanded knots written out from
// the distinct knots and multiplicities (t inside a span, away from knots).
std::vector<double> KnotVectorExpandedCoxDeBoor(const KrxKnotVector& kv, double t, int first) {
    const int p = kv.GetOrder() - 1;
    std::vector<double> u;
    for (int k = 0; k < kv.GetNumberOfKnots(); ++k) {
        for (int m = 0; m < kv.GetMultiplicity(k); ++m) u.push_back(kv.GetKnot(k));
    }
    // Clamped: the end knots are written order times, and the basis of
    // control point i runs over u[i .. i + order].
    std::function<double(int, int)> N = [&](int i, int d) -> double {
        if (d == 0) return u[static_cast<std::size_t>(i)] <= t && t < u[static_cast<std::size_t>(i + 1)] ? 1.0 : 0.0;
        double value = 0.0;
        const double a = u[static_cast<std::size_t>(i + d)] - u[static_cast<std::size_t>(i)];
        const double b = u[static_cast<std::size_t>(i + d + 1)] - u[static_cast<std::size_t>(i + 1)];
        if (a > 0.0) value += (t - u[static_cast<std::size_t>(i)]) / a * N(i, d - 1);
        if (b > 0.0) value += (u[static_cast<std::size_t>(i + d + 1)] - t) / b * N(i + 1, d - 1);
        return value;
    };
    std::vector<double> out;
    for (int j = 0; j <= p; ++j) out.push_back(N(first + j, p));
    return out;
}

}  // namespace

// A copy spaces its knots by the default spacing: where the source held
// knots closer than that (built with a finer spacing), the copy's knots
// differ from the source's and must be expanded from its own; where they are
// the same, the copy reads like the source. Both against the Cox-de Boor
// recursion on the copy's knots.
TEST(KnotVectorExpanded, ACopyEvaluatesItsOwnKnots) {
    struct Case {
        const char* name;
        int order;
        std::vector<double> knots;
        std::vector<int> mults;
        double spacing;
    };
    const Case cases[] = {
        {"spaced as a copy spaces", 4, {0, 1, 2.5, 3, 4}, {4, 1, 2, 1, 4}, KrxKnotVector::kDefaultSpacing},
        {"two knots closer than a copy keeps them", 4, {0, 1, 1.0002, 3, 4}, {4, 1, 1, 1, 4}, 1e-6},
        {"closer knots, higher order", 6, {0, 0.5, 0.5003, 0.5005, 2}, {6, 2, 1, 1, 6}, 1e-7},
    };
    for (const Case& c : cases) {
        std::vector<double> knots = c.knots;
        std::vector<int> mults = c.mults;
        const KrxKnotVector source(c.order, static_cast<int>(knots.size()), std::move(knots), std::move(mults), c.spacing);
        ASSERT_FALSE(source.IsPeriodic()) << c.name;
        const KrxKnotVector copy(source);
        const bool moved = copy.GetKnots() != source.GetKnots();
        EXPECT_EQ(c.spacing < KrxKnotVector::kDefaultSpacing, moved) << c.name;
        std::vector<double> basis(static_cast<std::size_t>(c.order));
        for (int s = 1; s < 400; ++s) {
            const double t = copy.GetFirstKnot() + copy.GetLength() * (s + 0.37) / 400.0;
            bool nearKnot = false;
            for (double k : copy.GetKnots()) nearKnot = nearKnot || std::fabs(t - k) < 1e-9;
            if (nearKnot || t >= copy.GetLastKnot()) continue;
            const int first = copy.EvaluateSpanBasis(t, true, basis.data(), nullptr, nullptr);
            const std::vector<double> expected = KnotVectorExpandedCoxDeBoor(copy, t, first);
            for (int j = 0; j < c.order; ++j) {
                EXPECT_NEAR(expected[static_cast<std::size_t>(j)], basis[static_cast<std::size_t>(j)], 1e-12)
                    << c.name << " t " << t << " j " << j;
            }
        }
    }
}

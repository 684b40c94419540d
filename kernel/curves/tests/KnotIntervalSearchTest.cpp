// Interval location does not depend on the interval located before (the
// remembered interval only shortens the search), and the one-search entry
// point gives exactly the span and basis of the two separate calls.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"

namespace {

// Checks interval lookup and basis evaluation on knot vectors with random gaps and multiplicities.
// The first test finds the expected interval with a plain linear scan, then repeats each query
// after priming the vector's remembered interval with every possible start. The second runs the
// combined and the separate evaluation side by side for orders 1 to 9, with full and with single
// end multiplicities. Seeds are fixed, so runs with the same standard library see the same knots.
KrxKnotVector KnotIntervalSearchMake(int order, const std::vector<double>& knots, const std::vector<int>& mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// Uneven knots with simple and multiple interior knots.
KrxKnotVector Uneven(int order, int distinct, unsigned seed) {
    std::mt19937 random(seed);
    // The lower bound above zero keeps the knots strictly increasing.
    std::uniform_real_distribution<double> step(0.01, 1.0);
    std::vector<double> knots;
    std::vector<int> mults;
    double x = -2.0;
    for (int i = 0; i < distinct; ++i) {
        knots.push_back(x);
        const bool end = i == 0 || i == distinct - 1;
        // Ends get multiplicity order; inner knots get 1 to order. For order 4 a remainder of 3
        // gives 4, so an inner knot can be as multiple as an end.
        mults.push_back(end ? order : 1 + static_cast<int>(random() % static_cast<unsigned>(order)));
        x += step(random);
    }
    return KnotIntervalSearchMake(order, knots, mults);
}

}  // namespace

TEST(KnotIntervalSearch, TheRememberedIntervalDoesNotChangeTheResult) {
    for (int distinct : {2, 3, 4, 5, 6, 9, 40}) {
        const KrxKnotVector kv = Uneven(4, distinct, 11u + static_cast<unsigned>(distinct));
        const int intervals = kv.GetNumberOfKnots() - 1;
        std::mt19937 random(5);
        std::uniform_real_distribution<double> anywhere(kv.GetFirstKnot() - 0.5, kv.GetLastKnot() + 0.5);
        // The knots themselves are queried too, since there the side decides between two
        // neighbouring intervals.
        std::vector<double> parameters(kv.GetKnots());
        for (int k = 0; k < 200; ++k) {
            parameters.push_back(anywhere(random));
        }
        for (double t : parameters) {
            for (bool side : {true, false}) {
                // Reference: the interval [k_i, k_(i+1)) holding the shifted
                // parameter, the end intervals taking everything beyond.
                const double e = side ? t - KrxKnotVector::kSideOffset : t + KrxKnotVector::kSideOffset;
                // Starting at 0 and never testing the last knot clamps both ends: with knots 0, 1,
                // 2 there are two intervals, so e = -1 stays at 0 and e = 5 ends at 1.
                int expected = 0;
                for (int i = 1; i < intervals; ++i) {
                    if (kv.GetKnot(i) <= e) {
                        expected = i;
                    }
                }
                // From every remembered interval (set by locating a point
                // inside it) the search ends in the same interval.
                for (int start = 0; start < intervals; ++start) {
                    const double inside = 0.5 * (kv.GetKnot(start) + kv.GetKnot(start + 1));
                    // Primes the remembered interval and proves it took. It must run again for
                    // each start, because the query below overwrites it.
                    ASSERT_EQ(kv.LocateKnotInterval(inside, true, nullptr), start);
                    ASSERT_EQ(kv.LocateKnotInterval(t, side, nullptr), expected)
                        << distinct << " knots, t " << t << ", from interval " << start;
                    ASSERT_EQ(kv.GetCachedInterval(), expected);
                }
            }
        }
    }
}

TEST(KnotIntervalSearch, OneSearchGivesExactlyTheSpanAndBasisOfTheSeparateCalls) {
    for (int order = 1; order <= 9; ++order) {
        for (bool periodic : {false, true}) {
            KrxKnotVector kv = Uneven(order, 8, 100u + static_cast<unsigned>(order));
            if (periodic) {
                std::vector<int> mults(kv.GetMultiplicities());
                // Single end knots make the vector periodic; at order 1 the ends are already 1, so
                // nothing changes.
                mults.front() = 1;
                mults.back() = 1;
                kv = KnotIntervalSearchMake(order, kv.GetKnots(), mults);
            }
            const auto size = static_cast<std::size_t>(order);
            std::vector<double> a0(size), a1(size), a2(size), b0(size), b1(size), b2(size);
            std::vector<double> parameters(kv.GetKnots());
            // Samples run from 10% of the length before the first knot to 10% past the last.
            for (int s = -20; s <= 220; ++s) {
                parameters.push_back(kv.GetFirstKnot() + kv.GetLength() * s / 200.0);
            }
            for (double t : parameters) {
                for (bool side : {true, false}) {
                    for (int derivatives = 0; derivatives <= 2; ++derivatives) {
                        // A null pointer leaves that derivative out, so each derivative count is
                        // compared on its own.
                        double* d1 = derivatives >= 1 ? b1.data() : nullptr;
                        double* d2 = derivatives >= 2 ? b2.data() : nullptr;
                        const int span = kv.EvaluateSpanBasis(t, side, b0.data(), d1, d2);
                        EXPECT_EQ(span, kv.FindSpan(t, side)) << "order " << order << " t " << t;
                        kv.EvaluateBasisRaw(t, side, a0.data(), derivatives >= 1 ? a1.data() : nullptr,
                                            derivatives >= 2 ? a2.data() : nullptr);
                        for (std::size_t j = 0; j < size; ++j) {
                            // Exact equality, not a tolerance: both paths must yield the same
                            // doubles.
                            ASSERT_EQ(b0[j], a0[j]) << "order " << order << " t " << t;
                            // The buffers outlive the iteration, so derivatives not requested
                            // would hold values from an earlier parameter.
                            if (derivatives >= 1) {
                                ASSERT_EQ(b1[j], a1[j]) << "order " << order << " t " << t;
                            }
                            if (derivatives >= 2) {
                                ASSERT_EQ(b2[j], a2[j]) << "order " << order << " t " << t;
                            }
                        }
                    }
                }
            }
        }
    }
}

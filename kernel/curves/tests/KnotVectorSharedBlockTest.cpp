// Copies of an unchanged knot vector share its expanded knots: on random
// vectors (clamped with multiple knots, periodic) every copy, assignment and
// move must read the knots the test expands itself from the distinct knots
// and multiplicities, and evaluate like the walk through the distinct knots
// (KrxKnotIterator); an edit of one copy must change neither the source nor
// another copy, and a copy must outlive its source.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"

namespace {

struct RandomVector {
    int order;
    std::vector<double> knots;
    std::vector<int> mults;
};

// Clamped: end multiplicities order, inner ones 1 .. order - 1. Periodic:
// all multiplicities 1 .. order - 2 with equal ends, enough control points
// for a period.
RandomVector MakeRandom(std::mt19937& rng, bool periodic) {
    std::uniform_int_distribution<int> orderPick(periodic ? 3 : 2, 7);
    RandomVector r;
    r.order = orderPick(rng);
    std::uniform_int_distribution<int> countPick(periodic ? r.order + 1 : 2, periodic ? r.order + 6 : 9);
    const int count = countPick(rng);
    std::uniform_real_distribution<double> gap(0.05, 1.7);
    double t = std::uniform_real_distribution<double>(-3.0, 3.0)(rng);
    for (int k = 0; k < count; ++k) {
        r.knots.push_back(t);
        t += gap(rng);
    }
    const int top = periodic ? std::max(1, r.order - 2) : r.order - 1;
    std::uniform_int_distribution<int> multPick(1, std::max(1, top));
    for (int k = 0; k < count; ++k) r.mults.push_back(multPick(rng));
    if (periodic) {
        r.mults.back() = r.mults.front();
    } else {
        r.mults.front() = r.mults.back() = r.order;
    }
    return r;
}

KrxKnotVector Build(const RandomVector& r) {
    return KrxKnotVector(r.order, static_cast<int>(r.knots.size()), r.knots.data(), r.mults.data());
}

// The clamped expansion written out here: order - 1 copies of the first
// knot, every knot by its multiplicity, order - 1 copies of the last.
std::vector<double> OwnExpansion(const KrxKnotVector& kv) {
    const int p = kv.GetOrder() - 1;
    std::vector<double> e(static_cast<std::size_t>(p), kv.GetFirstKnot());
    for (int k = 0; k < kv.GetNumberOfKnots(); ++k) {
        for (int m = 0; m < kv.GetMultiplicity(k); ++m) e.push_back(kv.GetKnot(k));
    }
    for (int c = 0; c < p; ++c) e.push_back(kv.GetLastKnot());
    return e;
}

// Every span's knot window against the own expansion, bit for bit; the
// basis with three derivatives against the walk through the distinct knots.
void ExpectReadsItsKnots(const KrxKnotVector& kv, const std::string& what) {
    const int order = kv.GetOrder();
    const int p = order - 1;
    if (!kv.IsPeriodic() && p >= 1) {
        const std::vector<double> own = OwnExpansion(kv);
        for (int i = 0; i + 1 < kv.GetNumberOfKnots(); ++i) {
            int start = -1;
            const double* window = kv.GetSpanKnotWindow(i, start);
            ASSERT_NE(window, nullptr) << what << " span " << i;
            int sum = 0;
            for (int k = 1; k <= i; ++k) sum += kv.GetMultiplicity(k);
            EXPECT_EQ(start, sum) << what << " span " << i;
            // The last copy of k_i in the own expansion, and p - 1 below it.
            const int last = p + kv.GetMultiplicity(0) + sum - 1;
            for (int j = 0; j < 2 * p; ++j) {
                EXPECT_EQ(window[j], own[static_cast<std::size_t>(last - (p - 1) + j)]) << what << " span " << i << " j " << j;
            }
        }
    }
    const auto size = static_cast<std::size_t>(order);
    std::vector<std::vector<double>> a(4, std::vector<double>(size)), b = a;
    for (int s = 0; s <= 120; ++s) {
        const double t = kv.GetFirstKnot() + kv.GetLength() * (s + 0.29) / 121.0;
        for (bool side : {true, false}) {
            kv.EvaluateBasisRaw(t, side, a[0].data(), a[1].data(), a[2].data(), a[3].data());
            kv.EvaluateBasisByIterator(t, side, b[0].data(), b[1].data(), b[2].data(), b[3].data());
            for (std::size_t k = 0; k < 4; ++k) {
                for (std::size_t j = 0; j < size; ++j) {
                    ASSERT_NEAR(a[k][j], b[k][j], 1e-9 * (1.0 + std::fabs(b[k][j])))
                        << what << " t " << t << " derivative " << k << " j " << j;
                }
            }
        }
    }
}

void ExpectSameKnots(const KrxKnotVector& kv, const RandomVector& r, const std::string& what) {
    EXPECT_EQ(kv.GetKnots(), r.knots) << what;
    EXPECT_EQ(kv.GetMultiplicities(), r.mults) << what;
}

}  // namespace

TEST(KnotVectorSharedBlock, CopiesAssignmentsAndMovesReadTheirOwnKnots) {
    std::mt19937 rng(20270103);
    for (int n = 0; n < 60; ++n) {
        const bool periodic = n % 3 == 2;
        const RandomVector r = MakeRandom(rng, periodic);
        const KrxKnotVector source = Build(r);
        ASSERT_EQ(source.IsPeriodic(), periodic) << n;
        ExpectReadsItsKnots(source, "source " + std::to_string(n));
        const KrxKnotVector copy(source);
        KrxKnotVector assigned(3, 0.0, 1.0, 0.001);
        assigned = source;
        KrxKnotVector copiedFrom;
        copiedFrom.CopyFrom(copy);
        KrxKnotVector first(source);
        const KrxKnotVector moved(std::move(first));
        KrxKnotVector second(copy);
        KrxKnotVector movedInto(4, -1.0, 2.0, 0.001);
        movedInto.MoveFrom(second);
        const KrxKnotVector* all[] = {&copy, &assigned, &copiedFrom, &moved, &movedInto};
        const char* names[] = {"copy", "assigned", "copied from", "moved", "moved into"};
        for (int k = 0; k < 5; ++k) {
            const std::string what = std::string(names[k]) + " " + std::to_string(n);
            ExpectSameKnots(*all[k], r, what);
            EXPECT_NE(all[k]->GetStamp(), source.GetStamp()) << what;
            ExpectReadsItsKnots(*all[k], what);
        }
        EXPECT_EQ(first.GetNumberOfKnots(), 0);
        EXPECT_EQ(second.GetNumberOfKnots(), 0);
    }
}

TEST(KnotVectorSharedBlock, AnEditChangesOnlyTheEditedCopy) {
    std::mt19937 rng(7);
    struct Edit {
        const char* name;
        void (*apply)(KrxKnotVector&);
    };
    const Edit edits[] = {
        {"insert", [](KrxKnotVector& kv) { kv.InsertKnot(kv.GetFirstKnot() + 0.413 * kv.GetLength(), 1, 1e-6); }},
        {"raise", [](KrxKnotVector& kv) { kv.ChangeMultiplicity(1, 1); }},
        {"remove", [](KrxKnotVector& kv) { kv.RemoveKnot(1); }},
        {"domain", [](KrxKnotVector& kv) { kv.SetDomain(-2.0, 7.5); }},
        {"order", [](KrxKnotVector& kv) { kv.SetOrder(kv.GetOrder() + 1); }},
        {"assign another", [](KrxKnotVector& kv) { kv = KrxKnotVector(5, 0.0, 2.0, 0.001); }},
    };
    for (int n = 0; n < 24; ++n) {
        const RandomVector r = MakeRandom(rng, n % 2 == 1);
        for (const Edit& edit : edits) {
            const std::string what = std::string(edit.name) + " " + std::to_string(n);
            KrxKnotVector source = Build(r);
            KrxKnotVector a(source);
            KrxKnotVector b;
            b = source;
            // The edited copy against a vector built from its new arrays.
            edit.apply(a);
            ExpectSameKnots(source, r, what + " source");
            ExpectSameKnots(b, r, what + " other copy");
            ExpectReadsItsKnots(source, what + " source");
            ExpectReadsItsKnots(b, what + " other copy");
            if (a.GetNumberOfKnots() >= 2) {
                ExpectReadsItsKnots(a, what + " edited");
            }
            // The source edited, the copy taken before it kept.
            edit.apply(source);
            ExpectSameKnots(b, r, what + " copy of the edited source");
            ExpectReadsItsKnots(b, what + " copy of the edited source");
        }
    }
}

TEST(KnotVectorSharedBlock, ACopyOutlivesItsSource) {
    std::mt19937 rng(11);
    for (int n = 0; n < 12; ++n) {
        const RandomVector r = MakeRandom(rng, n % 2 == 0);
        std::vector<KrxKnotVector> copies;
        {
            const KrxKnotVector source = Build(r);
            KrxKnotVector a(source);
            copies.push_back(a);
            copies.emplace_back(std::move(a));
            copies.push_back(copies.front());
        }
        for (std::size_t k = 0; k < copies.size(); ++k) {
            ExpectSameKnots(copies[k], r, "copy " + std::to_string(k));
            ExpectReadsItsKnots(copies[k], "copy " + std::to_string(k) + " of " + std::to_string(n));
        }
    }
}

// Several threads copy one vector, edit their copies and drop them at once;
// each copy evaluates as the source does, the source unchanged.
TEST(KnotVectorSharedBlock, CopiesOnThreadsOfOneSource) {
    std::mt19937 rng(5);
    const RandomVector r = MakeRandom(rng, false);
    const KrxKnotVector source = Build(r);
    const int order = source.GetOrder();
    const double t = source.GetFirstKnot() + 0.377 * source.GetLength();
    std::vector<double> expected(static_cast<std::size_t>(order));
    const KrxKnotVector reference(source);
    reference.EvaluateBasisRaw(t, true, expected.data());
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int w = 0; w < 4; ++w) {
        threads.emplace_back([&, w] {
            std::vector<double> N(static_cast<std::size_t>(order));
            for (int k = 0; k < 2000; ++k) {
                KrxKnotVector copy(source);
                KrxKnotVector other;
                other = copy;
                copy.EvaluateBasisRaw(t, true, N.data());
                wrong[static_cast<std::size_t>(w)] += N != expected;
                if (k % 3 == 0) {
                    other.InsertKnot(t, 1, 1e-9);
                }
                copy.EvaluateBasisRaw(t, true, N.data());
                wrong[static_cast<std::size_t>(w)] += N != expected;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int w = 0; w < 4; ++w) EXPECT_EQ(wrong[static_cast<std::size_t>(w)], 0) << w;
    ExpectSameKnots(source, r, "source");
    ExpectReadsItsKnots(source, "source");
}

// Bezier vectors (two knots of multiplicity order) of the same order and
// ends share one expansion: each reads its own ends, bit for bit (a zero's
// sign included), an edit of one leaves the others, and vectors of other
// orders or ends are not taken for them.
TEST(KnotVectorSharedBlock, BezierVectorsOfTheSameEndsReadTheirOwnKnots) {
    struct Ends {
        double a, b;
    };
    const Ends ends[] = {{0.0, 1.0}, {-0.0, 1.0}, {0.0, 1.0}, {2.5, 7.0}, {0.0, 0.0005}, {-3.0, 1e6}};
    for (int order = 1; order <= 20; ++order) {
        std::vector<KrxKnotVector> all;
        for (const Ends& e : ends) {
            all.emplace_back(order, e.a, e.b, 0.001);
            all.emplace_back(order, e.a, e.b, 0.001);
        }
        // One of each pair edited, the other kept.
        for (std::size_t k = 0; k < all.size(); k += 2) {
            all[k].InsertKnot(all[k].GetFirstKnot() + 0.3 * all[k].GetLength(), 1, 1e-9);
        }
        for (std::size_t k = 0; k < all.size(); ++k) {
            const std::string what = "order " + std::to_string(order) + " vector " + std::to_string(k);
            const KrxKnotVector& kv = all[k];
            const Ends& e = ends[k / 2];
            const double b = e.b > e.a + 0.001 ? e.b : e.a + 0.001;
            // The edited one holds the new knot unless it would fall closer
            // to an end than the spacing (the shortest vector).
            EXPECT_EQ(kv.GetNumberOfKnots(), k % 2 == 0 && b - e.a > 0.01 ? 3 : 2) << what;
            EXPECT_EQ(std::signbit(kv.GetFirstKnot()), std::signbit(e.a)) << what;
            EXPECT_EQ(kv.GetFirstKnot(), e.a) << what;
            EXPECT_EQ(kv.GetLastKnot(), b) << what;
            if (order >= 2) {
                int start = -1;
                const double* window = kv.GetSpanKnotWindow(0, start);
                ASSERT_NE(window, nullptr) << what;
                EXPECT_EQ(start, 0) << what;
                for (int j = 0; j < order - 1; ++j) {
                    EXPECT_EQ(std::signbit(window[j]), std::signbit(e.a)) << what << " j " << j;
                    EXPECT_EQ(window[j], e.a) << what << " j " << j;
                }
            }
            ExpectReadsItsKnots(kv, what);
        }
    }
}

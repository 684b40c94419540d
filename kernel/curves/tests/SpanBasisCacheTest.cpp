// The span cache of the basis functions against the knot vector's direct
// basis (the de Boor triangle at every point): on random knot vectors of
// orders 2 to 10, at and beside knots of every multiplicity, with either
// side flag and up to five derivatives, the cached values equal the direct
// ones within 1e-12 of the largest magnitude in their span; they are the
// derivatives of each other (finite differences); they depend on the
// parameter alone; and after every kind of edit of the knot vector the
// cache answers for the edited knots.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxSpanCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <string>
#include <vector>

namespace {

constexpr int kLevels = KrxSpanCaching::kMaxDerivative;

KrxKnotVector RandomKnots(std::mt19937& gen, int order, double origin, bool multiple, double spread) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int inner = 3 + static_cast<int>(4 * unit(gen));
    std::vector<double> knots;
    std::vector<int> mults;
    double k = origin;
    for (int i = 0; i < inner + 2; ++i) {
        if (i > 0) {
            k += std::pow(10.0, -1.0 + spread * unit(gen));
        }
        knots.push_back(k);
        int m = order;
        if (i > 0 && i < inner + 1) {
            m = multiple ? 1 + static_cast<int>((order - 1) * unit(gen)) : 1;
            m = std::min(std::max(m, 1), std::max(order - 1, 1));
        }
        mults.push_back(m);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// At and beside every knot (inside the side rule's strip and outside it)
// and inside every span, in the domain.
std::vector<double> Parameters(std::mt19937& gen, const KrxKnotVector& kv) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> ts;
    for (int i = 0; i < kv.GetNumberOfKnots(); ++i) {
        const double k = kv.GetKnot(i);
        for (double d : {0.0, 1e-9, -1e-9, 3e-8, -3e-8, 1e-5, -1e-5}) {
            ts.push_back(k + d);
        }
        if (i + 1 < kv.GetNumberOfKnots()) {
            for (int j = 0; j < 4; ++j) {
                ts.push_back(k + (kv.GetKnot(i + 1) - k) * unit(gen));
            }
        }
    }
    std::vector<double> inside;
    for (double t : ts) {
        if (t >= kv.GetFirstKnot() && t <= kv.GetLastKnot()) {
            inside.push_back(t);
        }
    }
    return inside;
}

struct Basis {
    int span = -1;
    std::vector<double> d[kLevels + 1];
};

Basis Direct(const KrxKnotVector& kv, double t, bool side) {
    const int k = kv.GetOrder();
    Basis b;
    for (auto& v : b.d) {
        v.assign(static_cast<std::size_t>(k), 0.0);
    }
    kv.EvaluateBasisRaw(t, side, b.d[0].data(), b.d[1].data(), b.d[2].data(), b.d[3].data(), b.d[4].data(),
                        b.d[5].data());
    b.span = kv.FindSpan(t, side);
    return b;
}

Basis Cached(const KrxSpanBasisCache& cache, const KrxKnotVector& kv, double t, bool side, int level) {
    Basis b;
    double* out[kLevels + 1] = {};
    for (int j = 0; j <= level; ++j) {
        b.d[j].assign(static_cast<std::size_t>(kv.GetOrder()), -7.0);
        out[j] = b.d[j].data();
    }
    b.span = cache.Evaluate(kv, t, side, level, out);
    return b;
}

TEST(SpanBasisCache, CachedBasisEqualsTheDirectBasis) {
    std::mt19937 gen(115201u);
    struct Spec {
        int order;
        double origin;
        bool multiple;
        double spread;
        bool cacheable;
    };
    std::vector<Spec> specs;
    for (int order = 2; order <= 10; ++order) {
        const bool cacheable = order <= KrxSpanCaching::kMaxCachedOrder;
        specs.push_back({order, -1.0, true, 1.0, cacheable});
        specs.push_back({order, 0.0, false, 1.0, cacheable});
        // Spans from 0.1 to 10: the short ones beside long ones stay direct.
        specs.push_back({order, 2.0, true, 2.0, cacheable});
    }
    // Far from zero: cached while the spans are long against the
    // parameters' magnitude, directly evaluated beyond.
    specs.push_back({4, 40.0, true, 1.0, true});
    specs.push_back({6, -25.0, false, 1.0, true});
    specs.push_back({4, 1e6, false, 1.0, false});
    specs.push_back({5, -3e5, true, 1.0, false});
    for (const Spec& sp : specs) {
        const KrxKnotVector kv = RandomKnots(gen, sp.order, sp.origin, sp.multiple, sp.spread);
        const std::vector<double> ts = Parameters(gen, kv);
        const std::string label = "order " + std::to_string(sp.order) + " origin " + std::to_string(sp.origin) +
                                  " spread " + std::to_string(sp.spread);
        for (int level = 0; level <= kLevels; ++level) {
            const KrxSpanBasisCache cache;
            std::vector<Basis> cached;
            std::vector<Basis> direct;
            std::vector<int> interval;
            int fromCache = 0;
            for (double t : ts) {
                for (bool side : {true, false}) {
                    cached.push_back(Cached(cache, kv, t, side, level));
                    direct.push_back(Direct(kv, t, side));
                    interval.push_back(kv.LocateKnotInterval(t, side, nullptr));
                    if (cached.back().span >= 0) {
                        ++fromCache;
                        EXPECT_EQ(cached.back().span, direct.back().span) << label << " t " << t;
                        EXPECT_TRUE(cache.HoldsSpan());
                    }
                    // The span's own knots are evaluated directly.
                    for (int i = 0; i < kv.GetNumberOfKnots(); ++i) {
                        if (t == kv.GetKnot(i)) {
                            EXPECT_LT(cached.back().span, 0) << label << " knot " << t;
                        }
                    }
                }
            }
            if (sp.cacheable) {
                EXPECT_GT(fromCache, static_cast<int>(ts.size()) / 4) << label;
            } else {
                EXPECT_EQ(fromCache, 0) << label;
            }
            // Relative to the largest magnitude of each derivative over the
            // points evaluated by the same span.
            for (int k = 0; k <= level; ++k) {
                std::vector<double> scale(static_cast<std::size_t>(kv.GetNumberOfKnots()), 0.0);
                for (std::size_t i = 0; i < direct.size(); ++i) {
                    for (double x : direct[i].d[k]) {
                        double& s = scale[static_cast<std::size_t>(interval[i])];
                        s = std::max(s, std::fabs(x));
                    }
                }
                double worst = 0.0;
                for (std::size_t i = 0; i < direct.size(); ++i) {
                    if (cached[i].span < 0) {
                        continue;
                    }
                    for (std::size_t q = 0; q < direct[i].d[k].size(); ++q) {
                        worst = std::max(worst, std::fabs(cached[i].d[k][q] - direct[i].d[k][q]) /
                                                    std::max(scale[static_cast<std::size_t>(interval[i])], 1e-300));
                    }
                }
                EXPECT_LE(worst, 1e-12) << label << " level " << level << " derivative " << k;
            }
        }
    }
}

// Each cached derivative against a central difference of the one below,
// inside the spans.
TEST(SpanBasisCache, DerivativesMatchFiniteDifferences) {
    std::mt19937 gen(115202u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int order = 2; order <= KrxSpanCaching::kMaxCachedOrder; ++order) {
        const KrxKnotVector kv = RandomKnots(gen, order, 0.5, true, 1.0);
        const KrxSpanBasisCache cache;
        for (int i = 0; i + 1 < kv.GetNumberOfKnots(); ++i) {
            const double a = kv.GetKnot(i);
            const double b = kv.GetKnot(i + 1);
            const double h = 1e-4 * (b - a);
            const double t = a + (b - a) * (0.1 + 0.8 * unit(gen));
            const Basis at = Cached(cache, kv, t, true, kLevels);
            const Basis plus = Cached(cache, kv, t + h, true, kLevels);
            const Basis minus = Cached(cache, kv, t - h, true, kLevels);
            ASSERT_GE(at.span, 0) << "order " << order;
            ASSERT_GE(plus.span, 0);
            ASSERT_GE(minus.span, 0);
            for (int k = 1; k <= kLevels; ++k) {
                double scale = 1e-300;
                for (double x : at.d[k]) {
                    scale = std::max(scale, std::fabs(x));
                }
                for (double x : at.d[k - 1]) {
                    scale = std::max(scale, std::fabs(x) / (b - a));
                }
                for (int q = 0; q < order; ++q) {
                    const double fd = (plus.d[k - 1][static_cast<std::size_t>(q)] -
                                       minus.d[k - 1][static_cast<std::size_t>(q)]) /
                                      (2.0 * h);
                    EXPECT_NEAR(at.d[k][static_cast<std::size_t>(q)], fd, 1e-6 * scale)
                        << "order " << order << " derivative " << k;
                }
            }
        }
    }
}

// The answer at a parameter depends on the knots and the parameter alone:
// in order, shuffled across spans and from a copied cache, bit for bit.
TEST(SpanBasisCache, AnswersDoNotDependOnWhatWasEvaluatedBefore) {
    std::mt19937 gen(115203u);
    const KrxKnotVector kv = RandomKnots(gen, 5, 0.0, true, 1.0);
    const std::vector<double> ts = Parameters(gen, kv);
    const KrxSpanBasisCache cache;
    std::vector<Basis> inOrder;
    for (double t : ts) {
        inOrder.push_back(Cached(cache, kv, t, true, 3));
    }
    std::vector<std::size_t> order(ts.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), gen);
    const KrxSpanBasisCache copy(cache);
    EXPECT_FALSE(copy.HoldsSpan());
    for (std::size_t i : order) {
        const Basis again = Cached(cache, kv, ts[i], true, 3);
        const Basis fromCopy = Cached(copy, kv, ts[i], true, 3);
        EXPECT_EQ(again.span, inOrder[i].span);
        EXPECT_EQ(fromCopy.span, inOrder[i].span);
        for (int k = 0; k <= 3; ++k) {
            EXPECT_EQ(again.d[k], inOrder[i].d[k]) << "t " << ts[i];
            EXPECT_EQ(fromCopy.d[k], inOrder[i].d[k]) << "t " << ts[i];
        }
    }
}

// Every kind of edit of the knot vector renews its stamp, and the cache then
// answers for the edited knots, never from the span it kept.
TEST(SpanBasisCache, NoAnswerForAnEditedKnotVector) {
    using Edit = std::function<void(KrxKnotVector&)>;
    std::mt19937 other(77u);
    const KrxKnotVector donor = RandomKnots(other, 4, 0.0, false, 1.0);
    auto middle = [](const KrxKnotVector& kv) { return 0.5 * (kv.GetFirstKnot() + kv.GetLastKnot()); };
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"knot inserted", [&middle](KrxKnotVector& kv) { kv.InsertKnot(middle(kv) + 0.0123, 1, 1e-8); }},
        {"multiplicity raised", [](KrxKnotVector& kv) { kv.ChangeMultiplicity(kv.GetNumberOfKnots() / 2, 1); }},
        {"knot removed", [](KrxKnotVector& kv) { kv.RemoveKnot(kv.GetNumberOfKnots() / 2); }},
        {"knot moved", [](KrxKnotVector& kv) {
             const int i = kv.GetNumberOfKnots() / 2;
             kv.SetKnot(i, 0.5 * (kv.GetKnot(i) + kv.GetKnot(i + 1)), kv.GetMultiplicity(i), false);
         }},
        {"order raised", [](KrxKnotVector& kv) { kv.SetOrder(kv.GetOrder() + 1); }},
        {"domain set", [](KrxKnotVector& kv) { kv.SetDomain(kv.GetFirstKnot() - 0.5, kv.GetLastKnot()); }},
        {"restricted", [&middle](KrxKnotVector& kv) { kv.Restrict(kv.GetFirstKnot() + 0.01, middle(kv) + 0.3); }},
        {"assigned", [&donor](KrxKnotVector& kv) { kv = donor; }},
        {"copied from", [&donor](KrxKnotVector& kv) { kv.CopyFrom(donor); }},
        {"moved into", [&donor](KrxKnotVector& kv) { kv = KrxKnotVector(donor, true); }},
    };
    for (const auto& edit : edits) {
        std::mt19937 gen(115204u);
        KrxKnotVector kv = RandomKnots(gen, 4, 0.0, false, 1.0);
        const KrxSpanBasisCache cache;
        double t = middle(kv) + 0.001;
        ASSERT_GE(Cached(cache, kv, t, true, 2).span, 0) << edit.first;
        const std::uint64_t stamp = kv.GetStamp();
        edit.second(kv);
        EXPECT_NE(kv.GetStamp(), stamp) << edit.first;
        t = std::min(std::max(t, kv.GetFirstKnot()), kv.GetLastKnot());
        for (int level : {2, 0, 3}) {
            const Basis after = Cached(cache, kv, t, true, level);
            const Basis direct = Direct(kv, t, true);
            if (after.span < 0) {
                continue;  // left to the direct evaluation
            }
            EXPECT_EQ(after.span, direct.span) << edit.first;
            for (int k = 0; k <= level; ++k) {
                ASSERT_EQ(after.d[k].size(), direct.d[k].size()) << edit.first;
                for (std::size_t q = 0; q < direct.d[k].size(); ++q) {
                    EXPECT_NEAR(after.d[k][q], direct.d[k][q], 1e-11 * (1.0 + std::fabs(direct.d[k][q])))
                        << edit.first << " derivative " << k;
                }
            }
        }
    }
}

// A copy of a knot vector has a stamp of its own; so has the emptied
// source of a move.
TEST(SpanBasisCache, EveryKnotVectorStateHasItsOwnStamp) {
    std::mt19937 gen(115205u);
    KrxKnotVector a = RandomKnots(gen, 4, 0.0, false, 1.0);
    const KrxKnotVector b(a);
    EXPECT_NE(a.GetStamp(), b.GetStamp());
    const std::uint64_t before = a.GetStamp();
    KrxKnotVector c(std::move(a));
    EXPECT_NE(a.GetStamp(), before);
    EXPECT_NE(c.GetStamp(), b.GetStamp());
    EXPECT_NE(c.GetStamp(), a.GetStamp());
}

// Knot vectors made, copied and edited on several threads at once never
// share a stamp, neither within a thread nor across threads, nor with
// vectors made before the threads started.
TEST(SpanBasisCache, StampsMadeOnSeveralThreadsAreAllDistinct) {
    constexpr int kThreads = 6;
    constexpr int kPerThread = 5000;
    std::mt19937 gen(115206u);
    const KrxKnotVector seed = RandomKnots(gen, 4, 0.0, false, 1.0);
    std::vector<std::vector<std::uint64_t>> stamps(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&seed, &stamps, t] {
            std::vector<std::uint64_t>& mine = stamps[static_cast<std::size_t>(t)];
            for (int i = 0; i < kPerThread; ++i) {
                KrxKnotVector copy(seed);
                mine.push_back(copy.GetStamp());
                copy.InsertKnot(0.5 * (copy.GetFirstKnot() + copy.GetLastKnot()) + 1e-3 * (i % 7), 1, 1e-8);
                mine.push_back(copy.GetStamp());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<std::uint64_t> all{seed.GetStamp()};
    std::size_t total = 1;
    for (const auto& mine : stamps) {
        total += mine.size();
        all.insert(mine.begin(), mine.end());
    }
    EXPECT_EQ(all.size(), total);
    EXPECT_EQ(all.count(0u), 0u);
}

}  // namespace

namespace {

// Largest difference of two bases over every derivative, relative to the
// largest magnitude of the direct one.
double RelativeDifference(const Basis& a, const Basis& direct, int level) {
    double worst = 0.0;
    for (int k = 0; k <= level; ++k) {
        double scale = 1e-300;
        for (double x : direct.d[k]) {
            scale = std::max(scale, std::fabs(x));
        }
        for (std::size_t q = 0; q < direct.d[k].size(); ++q) {
            worst = std::max(worst, std::fabs(a.d[k][q] - direct.d[k][q]) / scale);
        }
    }
    return worst;
}

// The evaluator's way: the held span answers, else the direct basis on the
// same knot vector and the run counted.
Basis Held(const KrxSpanBasisCache& cache, const KrxKnotVector& kv, double t, bool side, int level) {
    Basis b;
    double* out[kLevels + 1] = {};
    for (int j = 0; j <= level; ++j) {
        b.d[j].assign(static_cast<std::size_t>(kv.GetOrder()), -7.0);
        out[j] = b.d[j].data();
    }
    b.span = cache.AnswerHeld(kv, t, side, level, out);
    if (b.span < 0) {
        for (int j = 0; j <= level; ++j) {
            EXPECT_EQ(b.d[j].front(), -7.0) << "written on a miss";
        }
        Direct(kv, t, side);
        cache.CountDirect(kv, t, side);
    }
    return b;
}

}  // namespace

// Held spans: the first kRunLength different parameters of a run in a span
// (and any of them again) are left to the direct basis, the span is held
// from the next one on, and what it answers equals the direct basis within
// 1e-12; the span's own knots stay direct, and a parameter in another span
// is direct again.
TEST(SpanBasisCache, AHeldSpanAnswersAfterARunOfDirectParameters) {
    std::mt19937 gen(115209u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int order = 2; order <= 10; ++order) {
        for (bool multiple : {false, true}) {
            const KrxKnotVector kv = RandomKnots(gen, order, 0.3, multiple, 1.0);
            for (bool side : {true, false}) {
                for (int i = 0; i + 1 < kv.GetNumberOfKnots(); ++i) {
                    const double a = kv.GetKnot(i);
                    const double b = kv.GetKnot(i + 1);
                    const std::string label = "order " + std::to_string(order) + " span " + std::to_string(i);
                    // A parameter in another span first: the run starts here.
                    const KrxSpanBasisCache cache;
                    const int other = i == 0 ? 1 : 0;
                    Held(cache, kv, 0.5 * (kv.GetKnot(other) + kv.GetKnot(other + 1)), side, 1);
                    double last = a;
                    for (int q = 0; q < KrxSpanCaching::kRunLength; ++q) {
                        const double t = a + (b - a) * (0.1 + 0.1 * q + 0.05 * unit(gen));
                        last = t;
                        EXPECT_LT(Held(cache, kv, t, side, 2).span, 0) << label << " parameter " << q;
                        EXPECT_LT(Held(cache, kv, t, side, kLevels).span, 0) << label << " again " << q;
                    }
                    int answered = 0;
                    for (double f : {0.5, 0.6, 0.93, 0.07}) {
                        if (f == 0.5) {
                            // The parameter that ended the run keeps its
                            // direct values.
                            EXPECT_FALSE(cache.HoldsSpanOf(kv, last, side)) << label;
                        }
                        const double t = a + (b - a) * f;
                        const Basis got = Held(cache, kv, t, side, kLevels);
                        if (got.span < 0) {
                            continue;
                        }
                        ++answered;
                        const Basis direct = Direct(kv, t, side);
                        EXPECT_EQ(got.span, direct.span) << label;
                        EXPECT_LE(RelativeDifference(got, direct, kLevels), 1e-12) << label << " t " << t;
                    }
                    if (order > KrxSpanCaching::kMaxCachedOrder) {
                        EXPECT_EQ(answered, 0) << label;
                    } else if (cache.HoldsSpan()) {
                        EXPECT_EQ(answered, 4) << label;
                    }
                    EXPECT_LT(Held(cache, kv, a, side, 1).span, 0) << label << " at its knot";
                    EXPECT_LT(Held(cache, kv, b, side, 1).span, 0) << label << " at its end";
                }
            }
        }
    }
}

// Any order of parameters: every answer is the direct basis within 1e-12,
// and an edited knot vector is never answered for the knots before.
TEST(SpanBasisCache, AHeldSpanAnswersRightInAnyOrderAndNeverAfterAnEdit) {
    std::mt19937 gen(115210u);
    for (int order = 2; order <= 8; ++order) {
        KrxKnotVector kv = RandomKnots(gen, order, -2.0, true, 1.0);
        std::vector<double> ts = Parameters(gen, kv);
        // Runs of neighbours, then the same parameters shuffled.
        std::vector<double> all = ts;
        std::sort(all.begin(), all.end());
        std::shuffle(ts.begin(), ts.end(), gen);
        all.insert(all.end(), ts.begin(), ts.end());
        const KrxSpanBasisCache cache;
        for (double t : all) {
            const Basis got = Held(cache, kv, t, true, 3);
            if (got.span >= 0) {
                const Basis direct = Direct(kv, t, true);
                EXPECT_EQ(got.span, direct.span);
                EXPECT_LE(RelativeDifference(got, direct, 3), 1e-12) << "order " << order << " t " << t;
            }
        }
        // Hold the middle span, then insert a knot in it.
        const int i = kv.GetNumberOfKnots() / 2;
        const double a = kv.GetKnot(i);
        const double b = kv.GetKnot(i + 1);
        for (double f : {0.2, 0.25, 0.3, 0.35}) {
            Held(cache, kv, a + f * (b - a), true, 2);
        }
        const bool held = cache.HoldsSpanOf(kv, a + 0.4 * (b - a), true);
        kv.InsertKnot(a + 0.45 * (b - a), 1, 1e-8);
        if (held) {
            EXPECT_FALSE(cache.HoldsSpanOf(kv, a + 0.5 * (b - a), true)) << "order " << order;
        }
        const double t = a + 0.5 * (b - a);
        EXPECT_LT(Held(cache, kv, t, true, 2).span, 0);
        for (double f : {0.52, 0.55, 0.6, 0.65}) {
            const double x = a + f * (b - a);
            const Basis got = Held(cache, kv, x, true, 2);
            if (got.span >= 0) {
                const Basis direct = Direct(kv, x, true);
                EXPECT_EQ(got.span, direct.span);
                EXPECT_LE(RelativeDifference(got, direct, 2), 1e-12);
            }
        }
    }
    // Periodic vectors are never held, however long the run.
    std::vector<double> knots = {0.0, 1.0, 2.0, 3.0, 4.0};
    std::vector<int> mults = {1, 1, 1, 1, 1};
    const KrxKnotVector periodic(4, 5, knots.data(), mults.data());
    ASSERT_TRUE(periodic.IsPeriodic());
    const KrxSpanBasisCache cache;
    for (double x : {0.5, 0.6, 0.7, 0.8, 0.9, 2.5}) {
        EXPECT_LT(Held(cache, periodic, x, true, 2).span, 0) << x;
    }
    EXPECT_FALSE(cache.HoldsSpan());
}

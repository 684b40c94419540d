// The pairing of two edge lists against assignments the test finds on its
// own: for lists of equal length the minimum-cost assignment of a Hungarian
// solver written here; for a longer first list the same solver on the
// matrix widened by columns that let a row take its cheapest partner (every
// partner then still taken once, the surjective pairing); ties against the
// counting order, found by brute force. The costs come from curves of the
// test (the mean of sampled distances, by brute force) or at random.
#include "operators/surfaces/HevKrCurveVariationMatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "operators/base/HevKrTopDeviationOperator.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/OrvaneHungarian.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

using EdgeList = HevKrCurveVariationMatcher::EdgeList;

HevKrRefPtr<HevKrTopEdge> PairingEdge(const std::vector<Krx3DPoint>& points) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::WireBody({UtilityTest::Bezier(points)});
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (body) body->GetEdges(edges);
    return edges.size() == 1 ? edges[0] : HevKrRefPtr<HevKrTopEdge>();
}

// Edges of cubics through random points near the given centres.
EdgeList PairingEdges(const std::vector<Krx3DPoint>& centres, std::mt19937& random) {
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    EdgeList edges;
    for (const Krx3DPoint& c : centres) {
        std::vector<Krx3DPoint> points;
        for (int k = 0; k < 4; ++k)
            points.push_back(Krx3DPoint(c[0] + k + jitter(random), c[1] + jitter(random), c[2] + jitter(random)));
        edges.push_back(PairingEdge(points));
    }
    return edges;
}

// The mean distance of 10 points of edge a's curve to edge b's curve, by
// brute force over 2000 points of b.
double PairingMeanDistance(const HevKrRefPtr<HevKrTopEdge>& a, const HevKrRefPtr<HevKrTopEdge>& b) {
    HevKrRefPtr<KrxCurve> ca, cb;
    a->GetKernelCurve(ca, true);
    b->GetKernelCurve(cb, true);
    double a0, a1, b0, b1;
    ca->GetDomain(a0, a1);
    cb->GetDomain(b0, b1);
    double sum = 0.0;
    for (int i = 0; i < 10; ++i) {
        double p[3];
        ca->Evaluate(a0 + (a1 - a0) * i / 9.0, p);
        double nearest = 1e30;
        for (int s = 0; s <= 2000; ++s) {
            double q[3];
            cb->Evaluate(b0 + (b1 - b0) * s / 2000.0, q);
            nearest = std::min(nearest, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
        }
        sum += nearest;
    }
    return sum / 10.0;
}

KrxFullMatrix PairingCosts(const EdgeList& in1, const EdgeList& in2) {
    KrxFullMatrix costs(static_cast<int>(in1.size()), static_cast<int>(in2.size()));
    for (std::size_t i = 0; i < in1.size(); ++i)
        for (std::size_t j = 0; j < in2.size(); ++j)
            costs.Set(static_cast<int>(i), static_cast<int>(j), PairingMeanDistance(in2[j], in1[i]));
    return costs;
}

KrxFullMatrix PairingRandomCosts(int n, int m, std::mt19937& random, int levels) {
    std::uniform_int_distribution<int> level(0, levels);
    std::uniform_real_distribution<double> real(0.0, 10.0);
    KrxFullMatrix costs(n, m);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) costs.Set(i, j, levels > 0 ? static_cast<double>(level(random)) : real(random));
    return costs;
}

std::vector<std::vector<double>> PairingRows(const KrxFullMatrix& costs) {
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(costs.GetRowCount()));
    for (int i = 0; i < costs.GetRowCount(); ++i)
        for (int j = 0; j < costs.GetColumnCount(); ++j) rows[static_cast<std::size_t>(i)].push_back(costs.Get(i, j));
    return rows;
}

double PairingCost(const KrxFullMatrix& costs, const std::vector<int>& variation) {
    double sum = 0.0;
    for (std::size_t k = 0; k < variation.size(); ++k) sum += costs.Get(static_cast<int>(k), variation[k]);
    return sum;
}

bool PairingSurjective(const std::vector<int>& variation, int m) {
    std::vector<bool> used(static_cast<std::size_t>(m), false);
    for (int j : variation) {
        if (j < 0 || j >= m) return false;
        used[static_cast<std::size_t>(j)] = true;
    }
    return std::all_of(used.begin(), used.end(), [](bool u) { return u; });
}

// Of all surjective tuples (brute force), the cheapest; among equally cheap
// ones the one with the smallest counting index sum(d_k * m^k).
std::vector<int> PairingFirstCheapest(const KrxFullMatrix& costs) {
    const int n = costs.GetRowCount(), m = costs.GetColumnCount();
    long long total = 1;
    for (int k = 0; k < n; ++k) total *= m;
    std::vector<int> best;
    double bestCost = 0.0;
    long long bestIndex = -1;
    for (long long index = 0; index < total; ++index) {
        std::vector<int> digits(static_cast<std::size_t>(n));
        long long rest = index;
        for (int k = 0; k < n; ++k) {
            digits[static_cast<std::size_t>(k)] = static_cast<int>(rest % m);
            rest /= m;
        }
        if (!PairingSurjective(digits, m)) continue;
        const double cost = PairingCost(costs, digits);
        if (bestIndex < 0 || cost < bestCost || (cost == bestCost && index < bestIndex)) {
            best = digits;
            bestCost = cost;
            bestIndex = index;
        }
    }
    return best;
}

class CurveVariationMatcherTest : public UtilityTest::FreshFactoryTest {};

}  // namespace

// Equally long lists: the pairing is the Hungarian solver's assignment,
// on the mean distances of curves and on random matrices; the first list
// comes out as it went in, the partners are appended to the second output.
TEST_F(CurveVariationMatcherTest, EqualListsPairAsTheHungarianAssignment) {
    std::mt19937 random(5);
    const HevKrCurveVariationMatcher matcher(nullptr);
    for (int n : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(n);
        std::vector<Krx3DPoint> centres;
        for (int i = 0; i < n; ++i) centres.push_back(Krx3DPoint(0.0, 2.0 * i, 0.0));
        const EdgeList in1 = PairingEdges(centres, random);
        std::shuffle(centres.begin(), centres.end(), random);
        const EdgeList in2 = PairingEdges(centres, random);
        for (int trial = 0; trial < 2; ++trial) {
            const KrxFullMatrix costs = trial == 0 ? PairingCosts(in1, in2) : PairingRandomCosts(n, n, random, 0);
            const std::vector<int> expected = OrvaneHungarian::Assign(PairingRows(costs));
            const HevKrRefPtr<HevKrTopEdge> before = PairingEdge({{9, 9, 9}, {10, 9, 9}});
            EdgeList out1, out2{before};
            ASSERT_TRUE(matcher.MatchWithCosts(out1, out2, in1, in2, costs));
            EXPECT_EQ(out1, in1);
            ASSERT_EQ(out2.size(), in1.size() + 1);
            EXPECT_EQ(out2[0], before);
            for (int i = 0; i < n; ++i) EXPECT_EQ(out2[static_cast<std::size_t>(i) + 1], in2[expected[i]]) << i;

            std::vector<int> variation;
            ASSERT_TRUE(HevKrCurveVariationMatcher::FindBestVariation(costs, variation));
            EXPECT_EQ(variation, expected);
        }
    }
}

// Three against two (and longer first lists): every partner is used, the
// cost is the widened Hungarian minimum, and between equal costs the tuple
// first in the counting order (digit 0 fastest) wins.
TEST_F(CurveVariationMatcherTest, LongerFirstListUsesEveryPartnerAndTiesGoToTheFirstInCountingOrder) {
    // All equal: (0, 0, 0) is not surjective, (1, 0, 0) comes next.
    KrxFullMatrix flat(3, 2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) flat.Set(i, j, 1.0);
    std::vector<int> variation;
    ASSERT_TRUE(HevKrCurveVariationMatcher::FindBestVariation(flat, variation));
    EXPECT_EQ(variation, (std::vector<int>{1, 0, 0}));
    // One partner is cheapest for everyone, yet the other is used too, by
    // the row that loses least; rows 0 and 1 lose equally: row 0.
    const double cheap[6] = {0, 2, 0, 2, 0, 3};
    ASSERT_TRUE(HevKrCurveVariationMatcher::FindBestVariation(KrxFullMatrix(3, 2, cheap), variation));
    EXPECT_EQ(variation, (std::vector<int>{1, 0, 0}));

    std::mt19937 random(11);
    const int shapes[][2] = {{3, 2}, {4, 2}, {4, 3}, {5, 3}, {6, 4}, {5, 1}};
    for (const auto& shape : shapes) {
        for (int trial = 0; trial < 20; ++trial) {
            const KrxFullMatrix costs = PairingRandomCosts(shape[0], shape[1], random, trial % 2 == 0 ? 2 : 0);
            long long tuples = 0;
            ASSERT_TRUE(HevKrCurveVariationMatcher::FindBestVariation(costs, variation, &tuples));
            EXPECT_TRUE(PairingSurjective(variation, shape[1]));
            EXPECT_EQ(variation, PairingFirstCheapest(costs));
            EXPECT_NEAR(PairingCost(costs, variation), OrvaneHungarian::SurjectiveMinimum(PairingRows(costs)), 1e-9);
            EXPECT_EQ(tuples, static_cast<long long>(std::pow(shape[1], shape[0]) + 0.5));
        }
    }

    // On edges: three curves against two.
    const EdgeList in1 = PairingEdges({{0, 0, 0}, {0, 0.5, 0}, {0, 4, 0}}, random);
    const EdgeList in2 = PairingEdges({{0, 0.2, 0}, {0, 4.1, 0}}, random);
    const KrxFullMatrix costs = PairingCosts(in1, in2);
    EdgeList out1, out2;
    ASSERT_TRUE(HevKrCurveVariationMatcher(nullptr).MatchWithCosts(out1, out2, in1, in2, costs));
    const std::vector<int> expected = PairingFirstCheapest(costs);
    ASSERT_EQ(out2.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out2[static_cast<std::size_t>(i)], in2[expected[i]]);
    EXPECT_EQ(out2[2], in2[1]);
}

// The counting stays within ten million tuples: eight against eight
// (16777216) is refused at once, eight against seven (5764801) is counted
// through and gives the widened Hungarian minimum. The count is exact in 64
// bits where a 32-bit one would overflow.
TEST_F(CurveVariationMatcherTest, TupleCountIsBoundedByTenMillion) {
    EXPECT_EQ(HevKrCurveVariationMatcher::CountTuples(8, 7), 5764801);
    EXPECT_EQ(HevKrCurveVariationMatcher::CountTuples(8, 8), -1);
    EXPECT_EQ(HevKrCurveVariationMatcher::CountTuples(7, 10), 10000000);
    EXPECT_EQ(HevKrCurveVariationMatcher::CountTuples(40, 2), -1);
    EXPECT_EQ(HevKrCurveVariationMatcher::CountTuples(0, 0), 1);
    std::mt19937 random(3);
    std::vector<int> variation{42};
    long long tuples = -5;
    EXPECT_FALSE(HevKrCurveVariationMatcher::FindBestVariation(PairingRandomCosts(8, 8, random, 0), variation, &tuples));
    EXPECT_EQ(tuples, 0);
    EXPECT_EQ(variation, std::vector<int>{42});
    EXPECT_FALSE(HevKrCurveVariationMatcher::FindBestVariation(PairingRandomCosts(31, 2, random, 0), variation));

    const KrxFullMatrix costs = PairingRandomCosts(8, 7, random, 0);
    ASSERT_TRUE(HevKrCurveVariationMatcher::FindBestVariation(costs, variation, &tuples));
    EXPECT_EQ(tuples, 5764801);
    EXPECT_TRUE(PairingSurjective(variation, 7));
    EXPECT_NEAR(PairingCost(costs, variation), OrvaneHungarian::SurjectiveMinimum(PairingRows(costs)), 1e-9);
}

// Refusals leave both outputs as they were: a first list shorter than the
// second, an empty entry or (where the distances are to be measured) an
// edge without a kernel curve in either list, a matrix of another shape or
// with a value that is not a number.
TEST_F(CurveVariationMatcherTest, RefusedInputsLeaveTheOutputs) {
    std::mt19937 random(9);
    const EdgeList two = PairingEdges({{0, 0, 0}, {0, 3, 0}}, random);
    const EdgeList three = PairingEdges({{0, 0, 0}, {0, 3, 0}, {0, 6, 0}}, random);
    const HevKrCurveVariationMatcher matcher(nullptr);
    const HevKrRefPtr<HevKrTopEdge> marker = PairingEdge({{9, 9, 9}, {10, 9, 9}});
    auto untouched = [&](const EdgeList& out1, const EdgeList& out2) {
        return out1.size() == 1 && out1[0] == marker && out2.size() == 1 && out2[0] == marker;
    };
    EdgeList out1{marker}, out2{marker};
    EXPECT_FALSE(matcher.Match(out1, out2, two, three));
    EXPECT_FALSE(matcher.MatchWithCosts(out1, out2, two, three, PairingRandomCosts(2, 3, random, 0)));
    EXPECT_TRUE(untouched(out1, out2));

    const HevKrRefPtr<HevKrTopEdge> bare = HevKrMakeRef<HevKrTopEdge>();
    HevKrRefPtr<KrxCurve> none;
    bare->GetKernelCurve(none, true);
    ASSERT_FALSE(none);
    for (const HevKrRefPtr<HevKrTopEdge>& odd : {HevKrRefPtr<HevKrTopEdge>(), bare}) {
        EdgeList withOdd = three;
        withOdd[1] = odd;
        EXPECT_FALSE(matcher.Match(out1, out2, withOdd, two));
        EXPECT_FALSE(matcher.Match(out1, out2, three, EdgeList{two[0], odd}));
        if (!odd) {
            EXPECT_FALSE(matcher.MatchWithCosts(out1, out2, withOdd, two, PairingRandomCosts(3, 2, random, 0)));
        }
        EXPECT_TRUE(untouched(out1, out2));
    }
    EXPECT_FALSE(matcher.MatchWithCosts(out1, out2, three, two, PairingRandomCosts(2, 3, random, 0)));
    KrxFullMatrix nan = PairingRandomCosts(3, 2, random, 0);
    nan.Set(2, 1, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(matcher.MatchWithCosts(out1, out2, three, two, nan));
    EXPECT_TRUE(untouched(out1, out2));

    // Empty against empty pairs nothing; one list of one is paired.
    EdgeList e1, e2;
    EXPECT_TRUE(matcher.MatchWithCosts(e1, e2, EdgeList(), EdgeList(), KrxFullMatrix(0, 0)));
    EXPECT_TRUE(e1.empty() && e2.empty());
    EXPECT_FALSE(matcher.MatchWithCosts(e1, e2, two, EdgeList(), KrxFullMatrix(2, 0)));
}

// The curve distance is the deviation operator's mean from the curve with
// the shorter control polygon to the other, with boundary refinement and
// else without; when the operator measures nothing, the distance and so
// the match answer false and leave the outputs. The test runs the operator
// itself on the same curves.
TEST_F(CurveVariationMatcherTest, DistancesAreThoseOfTheDeviationOperator) {
    std::mt19937 random(21);
    const EdgeList in1 = PairingEdges({{0, 0, 0}, {0, 3, 0}}, random);
    const EdgeList in2 = PairingEdges({{0, 3.2, 0}, {0, 0.1, 0}}, random);
    const HevKrCurveVariationMatcher matcher(nullptr);
    EXPECT_EQ(matcher.GetSampleCount(), 10);
    bool all = true;
    KrxFullMatrix costs(2, 2);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            HevKrRefPtr<KrxCurve> a, b;
            in2[static_cast<std::size_t>(j)]->GetKernelCurve(a, true);
            in1[static_cast<std::size_t>(i)]->GetKernelCurve(b, true);
            const double la = KrxNurbsMonoForm(*a).ControlPolygonLength(0, -1, -1);
            const double lb = KrxNurbsMonoForm(*b).ControlPolygonLength(0, -1, -1);
            const HevKrRefPtr<KrxCurve>& from = la > lb ? b : a;
            const HevKrRefPtr<KrxCurve>& to = la > lb ? a : b;
            HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
            const HevKrRefPtr<HevKrTopBody> fromBody = factory->CreateBodyFromCurve(nullptr, from, false);
            const HevKrRefPtr<HevKrTopBody> toBody = factory->CreateBodyFromCurve(nullptr, to, false);
            bool measured = false;
            double mean = 0.0;
            for (bool refine : {true, false}) {
                HevKrTopDeviationOperator deviation;
                if (!measured &&
                    deviation.RunBodies(HevKrRefPtr<HevKrTopObject>(fromBody.Get()),
                                        HevKrRefPtr<HevKrTopObject>(toBody.Get()), refine, 10, 0.001, 0.1) &&
                    deviation.GetMeanDistance(mean)) {
                    measured = true;
                }
            }
            double distance = -1.0;
            EXPECT_EQ(matcher.CurveDistance(a, b, distance), measured);
            if (measured) {
                EXPECT_NEAR(distance, mean, 1e-12);
                costs.Set(i, j, mean);
            }
            all = all && measured;
        }
    }
    const HevKrRefPtr<HevKrTopEdge> marker = PairingEdge({{9, 9, 9}, {10, 9, 9}});
    EdgeList out1{marker}, out2{marker};
    EdgeList viaCosts1, viaCosts2;
    const bool matched = matcher.Match(out1, out2, in1, in2);
    EXPECT_EQ(matched, all);
    if (all) {
        ASSERT_TRUE(matcher.MatchWithCosts(viaCosts1, viaCosts2, in1, in2, costs));
        EXPECT_EQ(out1, viaCosts1);
        EXPECT_EQ(EdgeList(out2.begin() + 1, out2.end()), viaCosts2);
    } else {
        EXPECT_EQ(out1, EdgeList{marker});
        EXPECT_EQ(out2, EdgeList{marker});
    }
}

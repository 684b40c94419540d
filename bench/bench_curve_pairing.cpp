// The pairing of two edge lists by counting through every variation,
// against the Hungarian solver of the tests on the same cost matrix (the
// mean distances of the edges' curves, by brute force). The counting grows
// as M to the power N: lists of 4 and 6 edges are counted through, 8
// against 8 (16777216 tuples) is refused by the bound of ten million tuples,
// and 8 against 7 (5764801 tuples) is the largest case of 8 edges counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/surfaces/HevKrCurveVariationMatcher.h"
#include "testing/OrvaneHungarian.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

using BenchEdgeList = HevKrCurveVariationMatcher::EdgeList;

// n cubic edges near parallel lines, each with its kernel curve.
BenchEdgeList BenchPairingEdges(int n, unsigned seed, std::vector<HevKrRefPtr<KrxCurve>>& curves) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    BenchEdgeList edges;
    for (int i = 0; i < n; ++i) {
        std::vector<Krx3DPoint> points;
        for (int k = 0; k < 4; ++k) points.push_back(Krx3DPoint(k + jitter(random), 2.0 * i + jitter(random), jitter(random)));
        HevKrRefPtr<HevKrTopBody> body = UtilityTest::WireBody({UtilityTest::Bezier(points)});
        std::vector<HevKrRefPtr<HevKrTopEdge>> found;
        body->GetEdges(found);
        edges.push_back(found.at(0));
        HevKrRefPtr<KrxCurve> curve;
        found[0]->GetKernelCurve(curve, true);
        curves.push_back(curve);
    }
    std::shuffle(edges.begin(), edges.end(), random);
    return edges;
}

double BenchMeanDistance(const KrxCurve& a, const KrxCurve& b) {
    double sum = 0.0;
    for (int i = 0; i < 10; ++i) {
        double p[3];
        a.Evaluate(i / 9.0, p);
        double nearest = 1e30;
        for (int s = 0; s <= 400; ++s) {
            double q[3];
            b.Evaluate(s / 400.0, q);
            nearest = std::min(nearest, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
        }
        sum += nearest;
    }
    return sum / 10.0;
}

struct BenchPairingCase {
    BenchEdgeList in1, in2;
    KrxFullMatrix costs;
    std::vector<std::vector<double>> rows;
};

BenchPairingCase BenchMakeCase(int n, int m) {
    BenchPairingCase c;
    std::vector<HevKrRefPtr<KrxCurve>> curves1, curves2;
    c.in1 = BenchPairingEdges(n, 3, curves1);
    c.in2 = BenchPairingEdges(m, 4, curves2);
    c.costs = KrxFullMatrix(n, m);
    c.rows.assign(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(m)));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            const double d = BenchMeanDistance(*curves2[static_cast<std::size_t>(j)], *curves1[static_cast<std::size_t>(i)]);
            c.costs.Set(i, j, d);
            c.rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = d;
        }
    }
    return c;
}

void BM_PairingByCounting(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    const BenchPairingCase c = BenchMakeCase(n, m);
    const HevKrCurveVariationMatcher matcher(nullptr);
    bool ok = false;
    for (auto _ : state) {
        BenchEdgeList out1, out2;
        ok = matcher.MatchWithCosts(out1, out2, c.in1, c.in2, c.costs);
        benchmark::DoNotOptimize(out2.data());
    }
    state.counters["tuples"] = static_cast<double>(std::max(0LL, HevKrCurveVariationMatcher::CountTuples(n, m)));
    state.counters["paired"] = ok ? 1 : 0;
}

void BM_PairingHungarian(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    const BenchPairingCase c = BenchMakeCase(n, m);
    for (auto _ : state) {
        if (n == m) {
            std::vector<int> assignment = OrvaneHungarian::Assign(c.rows);
            benchmark::DoNotOptimize(assignment.data());
        } else {
            double minimum = OrvaneHungarian::SurjectiveMinimum(c.rows);
            benchmark::DoNotOptimize(minimum);
        }
    }
}

}  // namespace

BENCHMARK(BM_PairingByCounting)->Args({4, 4})->Args({6, 6})->Args({8, 8})->Args({8, 7})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PairingHungarian)->Args({4, 4})->Args({6, 6})->Args({8, 8})->Args({8, 7})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

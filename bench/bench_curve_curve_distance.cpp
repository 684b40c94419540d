// Minimal distance between two curves: the kernel's CurveCurveDistance
// against OpenCASCADE's GeomAPI_ExtremaCurveCurve on the same random pairs of
// B-spline curves (orders 2 to 6, polynomial and rational, 8 to 20 control
// points, simple interior knots or random multiplicities, which give C0 and
// C1 knots). One iteration answers every pair of a set; the time per pair is
// reported. After the runs a table gives ours, the peer's, the ratio
// (ours / peer), and how often each answer is farther than the brute-force
// minimum (a dense grid on both curves refined by golden section) by more
// than max(1e-9 d, 1e-12).
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "kernel/curves/tests/PeerCurveSupport.h"

#include "kernel/queries/KrxDistanceQueries.h"
#include "testing/KrxCurveBruteForce.h"

#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <Standard_Failure.hxx>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kPairCount = 40;

struct Pair {
    std::unique_ptr<KrxNurbsMonoForm> first;
    std::unique_ptr<KrxNurbsMonoForm> second;
    Handle(Geom_BSplineCurve) peerFirst;
    Handle(Geom_BSplineCurve) peerSecond;
    double reference = 0.0;  // brute-force minimal distance
};

struct PairSet {
    std::vector<Pair> pairs;
    int ourMisses = 0;
    int peerMisses = 0;
};

// Brute-force minimal distance: for every grid point of the first curve the
// brute-force distance to the second, minimised over the first curve's grid
// with golden-section refinement.
double BruteCurveCurve(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b) {
    const double a0 = a.GetStartParameter(), a1 = a.GetEndParameter();
    const double b0 = b.GetStartParameter(), b1 = b.GetEndParameter();
    return KrxCurveBruteForce::BruteMinimum(
        [&](double s) {
            double p[3];
            EvaluateCurve3(a, s, p);
            return KrxCurveBruteForce::BruteDistance(b, Krx3DPoint(p[0], p[1], p[2]), b0, b1, 300);
        },
        a0, a1, 300);
}

double OurDistance(const Pair& pair) {
    double t1 = 0.0, t2 = 0.0;
    const double squared =
        CurveCurveDistance(pair.first.get(), pair.second.get(), t1, t2, false, 0.0, 1, 0.0, 0.0, -1);
    return squared >= 0.0 ? std::sqrt(squared) : HUGE_VAL;
}

double PeerDistance(const Pair& pair) {
    try {
        GeomAPI_ExtremaCurveCurve extrema(pair.peerFirst, pair.peerSecond);
        return extrema.NbExtrema() > 0 ? extrema.LowerDistance() : HUGE_VAL;
    } catch (const Standard_Failure&) {
        return HUGE_VAL;
    }
}

// multiplicities: -1 simple interior knots, 0 random ones (1 .. order - 1).
PairSet& GetPairs(int order, int controlPoints, bool rational, int multiplicities) {
    static std::map<std::tuple<int, int, bool, int>, std::unique_ptr<PairSet>> cache;
    std::unique_ptr<PairSet>& slot = cache[{order, controlPoints, rational, multiplicities}];
    if (!slot) {
        slot = std::make_unique<PairSet>();
        std::mt19937 gen(9151u + static_cast<unsigned>(order * 1009 + controlPoints) + (rational ? 7u : 0u) +
                         (multiplicities >= 0 ? 13u : 0u));
        PeerCurves::RandomCurveOptions o;
        o.order = order;
        o.innerKnots = controlPoints - order;
        o.forcedMultiplicity = multiplicities;
        o.rational = rational;
        for (int i = 0; i < kPairCount; ++i) {
            Pair pair;
            const PeerCurves::CurveData d1 = PeerCurves::MakeRandomCurve(gen, o);
            const PeerCurves::CurveData d2 = PeerCurves::MakeRandomCurve(gen, o);
            pair.first = std::make_unique<KrxNurbsMonoForm>(PeerCurves::MakeOurs(d1));
            pair.second = std::make_unique<KrxNurbsMonoForm>(PeerCurves::MakeOurs(d2));
            pair.peerFirst = PeerCurves::MakePeer(d1, *pair.first->GetKnotVector(), 0);
            pair.peerSecond = PeerCurves::MakePeer(d2, *pair.second->GetKnotVector(), 0);
            pair.reference = BruteCurveCurve(*pair.first, *pair.second);
            slot->ourMisses += KrxCurveBruteForce::IsMiss(OurDistance(pair), pair.reference);
            slot->peerMisses += KrxCurveBruteForce::IsMiss(PeerDistance(pair), pair.reference);
            slot->pairs.push_back(std::move(pair));
        }
    }
    return *slot;
}

void BM_Ours(benchmark::State& state) {
    PairSet& set = GetPairs(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0,
                            static_cast<int>(state.range(3)));
    for (auto _ : state) {
        for (const Pair& pair : set.pairs) {
            benchmark::DoNotOptimize(OurDistance(pair));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(set.pairs.size()));
}

void BM_Peer(benchmark::State& state) {
    PairSet& set = GetPairs(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0,
                            static_cast<int>(state.range(3)));
    for (auto _ : state) {
        for (const Pair& pair : set.pairs) {
            benchmark::DoNotOptimize(PeerDistance(pair));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(set.pairs.size()));
}

// order, control points, rational, interior multiplicities (-1 simple, 0 random)
const std::vector<std::vector<int64_t>> kCases = {{4, 8, 0, -1},  {4, 20, 0, -1}, {6, 8, 0, -1}, {6, 20, 0, -1},
                                                  {4, 8, 1, -1},  {4, 20, 1, -1}, {2, 10, 0, -1}, {3, 12, 0, 0},
                                                  {5, 12, 1, 0}};

void Cases(benchmark::internal::Benchmark* b) {
    for (const auto& c : kCases) {
        b->Args(c);
    }
}

BENCHMARK(BM_Ours)->Apply(Cases)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer)->Apply(Cases)->Unit(benchmark::kMicrosecond);

class Table : public BenchTableReporter {
public:
    Table() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        std::printf("\nCurve-curve minimal distance, %d random pairs per case; time per pair (us)\n", kPairCount);
        std::printf("%-6s %-6s %-9s %-6s %12s %12s %8s %12s %12s\n", "order", "cps", "rational", "knots", "ours",
                    "peer", "ratio", "our misses", "peer misses");
        for (const auto& c : kCases) {
            const std::string args = "/" + std::to_string(c[0]) + "/" + std::to_string(c[1]) + "/" +
                                     std::to_string(c[2]) + "/" + std::to_string(c[3]);
            const double* ours = TimeOf("BM_Ours" + args);
            const double* peer = TimeOf("BM_Peer" + args);
            const PairSet& set =
                GetPairs(static_cast<int>(c[0]), static_cast<int>(c[1]), c[2] != 0, static_cast<int>(c[3]));
            const double n = static_cast<double>(set.pairs.size());
            std::printf("%-6d %-6d %-9s %-6s", static_cast<int>(c[0]), static_cast<int>(c[1]), c[2] ? "yes" : "no",
                        c[3] < 0 ? "simple" : "mixed");
            if (ours && peer) {
                std::printf(" %12.2f %12.2f %8.3f", *ours / n, *peer / n, *ours / *peer);
            } else {
                std::printf(" %12s %12s %8s", "-", "-", "-");
            }
            std::printf(" %8d/%-3d %8d/%-3d\n", set.ourMisses, kPairCount, set.peerMisses, kPairCount);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    Table table;
    return RunBenchmarksWithTable(argc, argv, table);
}

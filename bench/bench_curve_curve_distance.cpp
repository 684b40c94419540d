// Minimal distance between two curves: the kernel's CurveCurveDistance
// against OpenCASCADE's GeomAPI_ExtremaCurveCurve on the same random pairs of
// B-spline curves (orders 2 to 6, polynomial and rational, 8 to 20 control
// points, simple interior knots or random multiplicities, which give C0 and
// C1 knots). One iteration answers every pair of a set; the time per pair is
// reported. After the runs a table gives ours, the peer's, the ratio
// (ours / peer), and how often each answer is farther than the brute-force
// minimum (a dense grid on both curves refined by golden section) by more
// than max(1e-9 d, 1e-12).
//
// A second table does the same on long, rough, wavy cubic curves of 10, 100
// and 1,000 spans, the second curve running beside the first ("along") or
// across it at an angle ("across"), polynomial and rational; its brute force
// samples each span densely and refines every near-minimal local minimum of
// the samples (goal: ours at most 15 times slower for 10 times the spans, and
// at most the peer's time at 1,000 spans, with no miss).
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "kernel/curves/tests/PeerCurveSupport.h"

#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/tests/LongWavyCurves.h"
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

// This fixes the size of the random sets and is also the denominator in the first table's miss
// columns. The long sets take their size from LongPairCount instead.
constexpr int kPairCount = 40;

// The kernel and peer members hold the same two curves in two representations. The unique_ptr
// members make a Pair movable but not copyable, so it has to be moved into its set.
struct Pair {
    std::unique_ptr<KrxNurbsMonoForm> first;
    std::unique_ptr<KrxNurbsMonoForm> second;
    Handle(Geom_BSplineCurve) peerFirst;
    Handle(Geom_BSplineCurve) peerSecond;
    double reference = 0.0;  // brute-force minimal distance
};

// Both miss counters are filled while the set is being built, outside any timed loop, and the
// table later prints them as they stand.
struct PairSet {
    std::vector<Pair> pairs;
    int ourMisses = 0;
    int peerMisses = 0;
};

// Brute-force minimal distance: for every grid point of the first curve the
// brute-force distance to the second, minimised over the first curve's grid
// with golden-section refinement.
double BruteCurveCurve(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b) {
    // The search is nested: each outer sample at parameter s runs a full inner search over b. With
    // 300 passed at both levels, that is on the order of 90,000 evaluations per pair before
    // refinement, so the result is computed once per pair and stored.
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
    // The kernel's result is handled as a squared distance, and a negative value as no answer.
    // Infinity stands for no answer, so it counts as a miss against a finite reference instead of
    // passing for a small distance.
    return squared >= 0.0 ? std::sqrt(squared) : HUGE_VAL;
}

// The extrema object is built inside the call, so its whole computation belongs to the peer's
// measured time. No end-point distances are mixed in here; the answer is the smallest extremum the
// peer reports.
double PeerDistance(const Pair& pair) {
    try {
        GeomAPI_ExtremaCurveCurve extrema(pair.peerFirst, pair.peerSecond);
        // LowerDistance must not be asked for when there are no extrema, so the count is tested
        // first. An empty result and a thrown Standard_Failure both end as infinity.
        return extrema.NbExtrema() > 0 ? extrema.LowerDistance() : HUGE_VAL;
    } catch (const Standard_Failure&) {
        return HUGE_VAL;
    }
}

// multiplicities: -1 simple interior knots, 0 random ones (1 .. order - 1).
PairSet& GetPairs(int order, int controlPoints, bool rational, int multiplicities) {
    static std::map<std::tuple<int, int, bool, int>, std::unique_ptr<PairSet>> cache;
    // Indexing the map inserts an empty pointer for a new key, so a null slot means the set has
    // not been built yet. The set lives on the heap and is never removed, so returned references
    // stay valid until the program ends.
    std::unique_ptr<PairSet>& slot = cache[{order, controlPoints, rational, multiplicities}];
    if (!slot) {
        slot = std::make_unique<PairSet>();
        // The seed depends on nothing but the case, so a case gets the same curves whichever
        // benchmarks run and in whatever order. For order 4, 8 control points, polynomial with
        // simple knots it is 9151 + 4 * 1009 + 8 = 13195; the rational twin gets 13202.
        std::mt19937 gen(9151u + static_cast<unsigned>(order * 1009 + controlPoints) + (rational ? 7u : 0u) +
                         (multiplicities >= 0 ? 13u : 0u));
        PeerCurves::RandomCurveOptions o;
        o.order = order;
        // A clamped curve with simple interior knots has order plus interior knots control points,
        // so 20 control points at order 4 need 16 interior knots.
        o.innerKnots = controlPoints - order;
        o.forcedMultiplicity = multiplicities;
        o.rational = rational;
        for (int i = 0; i < kPairCount; ++i) {
            Pair pair;
            // Both curves draw from one generator, so swapping these two calls or adding a draw
            // between them changes all the data that follows in the set.
            const PeerCurves::CurveData d1 = PeerCurves::MakeRandomCurve(gen, o);
            const PeerCurves::CurveData d2 = PeerCurves::MakeRandomCurve(gen, o);
            pair.first = std::make_unique<KrxNurbsMonoForm>(PeerCurves::MakeOurs(d1));
            pair.second = std::make_unique<KrxNurbsMonoForm>(PeerCurves::MakeOurs(d2));
            // The peer is given the knot vector of the finished kernel curve, so pair.first and
            // pair.second must be built before their peers.
            pair.peerFirst = PeerCurves::MakePeer(d1, *pair.first->GetKnotVector(), 0);
            pair.peerSecond = PeerCurves::MakePeer(d2, *pair.second->GetKnotVector(), 0);
            // The reference must be stored before the two miss tests that compare against it, and
            // all three steps must come before the pair is moved away below.
            pair.reference = BruteCurveCurve(*pair.first, *pair.second);
            slot->ourMisses += KrxCurveBruteForce::IsMiss(OurDistance(pair), pair.reference);
            slot->peerMisses += KrxCurveBruteForce::IsMiss(PeerDistance(pair), pair.reference);
            slot->pairs.push_back(std::move(pair));
        }
    }
    return *slot;
}

// Long wavy pairs: spans, shape (0 along, 1 across), rational.
int LongPairCount(int spans) { return spans >= 1000 ? 4 : spans >= 100 ? 10 : 20; }

// This works like GetPairs, with a cache, a seed per case and misses counted on the way, but on
// long curves with a set size that shrinks as the span count grows.
PairSet& GetLongPairs(int spans, int shape, bool rational) {
    static std::map<std::tuple<int, int, bool>, std::unique_ptr<PairSet>> cache;
    std::unique_ptr<PairSet>& slot = cache[{spans, shape, rational}];
    if (!slot) {
        slot = std::make_unique<PairSet>();
        std::mt19937 gen(4409u + static_cast<unsigned>(spans * 31 + shape * 7) + (rational ? 3u : 0u));
        // The two support headers have separate CurveData types, and MakePeer takes the PeerCurves
        // one, so the fields are copied across one by one.
        auto peerData = [](const LongWavyCurves::CurveData& d) {
            PeerCurves::CurveData p;
            p.order = d.order;
            p.knots = d.knots;
            p.mults = d.mults;
            p.rational = d.rational;
            p.poles = d.poles;
            p.weights = d.weights;
            return p;
        };
        for (int i = 0; i < LongPairCount(spans); ++i) {
            const double origin1[3] = {0.0, 0.0, 0.0};
            // Along pairs start a fixed small offset apart, whatever their length. Across pairs
            // start at an offset that grows with the curve: for 100 spans the second origin is
            // (25, -30, 1).
            const double origin2[3] = {shape == 0 ? 0.3 : 0.25 * spans, shape == 0 ? 0.5 : -0.3 * spans,
                                       shape == 0 ? 2.5 : 1.0};
            const LongWavyCurves::CurveData d1 = LongWavyCurves::MakeWavyCurve(gen, 4, spans, rational, 0.0, origin1, 0.6);
            const LongWavyCurves::CurveData d2 =
                LongWavyCurves::MakeWavyCurve(gen, 4, spans, rational, shape == 0 ? 0.02 : 1.0, origin2, 0.6);
            const HevKrRefPtr<KrxNurbsMonoForm> c1 = LongWavyCurves::MakeOurs(d1);
            const HevKrRefPtr<KrxNurbsMonoForm> c2 = LongWavyCurves::MakeOurs(d2);
            Pair pair;
            // The support function returns a reference-counted pointer while Pair owns its curves
            // through unique_ptr, so the curve is copied into a new object.
            pair.first = std::make_unique<KrxNurbsMonoForm>(*c1);
            pair.second = std::make_unique<KrxNurbsMonoForm>(*c2);
            pair.peerFirst = PeerCurves::MakePeer(peerData(d1), *pair.first->GetKnotVector(), 0);
            pair.peerSecond = PeerCurves::MakePeer(peerData(d2), *pair.second->GetKnotVector(), 0);
            // BruteCurveCurve would not do here: its 300 samples spread over 1,000 spans would
            // leave most spans without a single sample.
            pair.reference = LongWavyCurves::BruteLongPairDistance(*pair.first, *pair.second);
            slot->ourMisses += KrxCurveBruteForce::IsMiss(OurDistance(pair), pair.reference);
            slot->peerMisses += KrxCurveBruteForce::IsMiss(PeerDistance(pair), pair.reference);
            slot->pairs.push_back(std::move(pair));
        }
    }
    return *slot;
}

void BM_LongOurs(benchmark::State& state) {
    // The set is fetched before the loop, so building curves, brute force and miss counting are
    // not timed. The library may call this function several times while it settles the iteration
    // count; the cache makes the later calls cheap.
    PairSet& set = GetLongPairs(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
    for (auto _ : state) {
        for (const Pair& pair : set.pairs) {
            // The distance is otherwise unused, and without this call the compiler would be free
            // to drop work whose result nobody reads.
            benchmark::DoNotOptimize(OurDistance(pair));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(set.pairs.size()));
}

void BM_LongPeer(benchmark::State& state) {
    PairSet& set = GetLongPairs(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
    for (auto _ : state) {
        for (const Pair& pair : set.pairs) {
            benchmark::DoNotOptimize(PeerDistance(pair));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(set.pairs.size()));
}

void BM_Ours(benchmark::State& state) {
    PairSet& set = GetPairs(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0,
                            static_cast<int>(state.range(3)));
    for (auto _ : state) {
        for (const Pair& pair : set.pairs) {
            benchmark::DoNotOptimize(OurDistance(pair));
        }
    }
    // Counting pairs as items makes the library's own output show pairs per second beside the time
    // per iteration.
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

// Apply calls this while the static objects of this file are being initialised, so kCases must
// stay defined above the BENCHMARK lines.
void Cases(benchmark::internal::Benchmark* b) {
    for (const auto& c : kCases) {
        b->Args(c);
    }
}

// The table prints recorded times under a "us" heading without converting them, so the unit set
// here must stay microseconds. Sharing one case list gives both sides the same name suffixes,
// which the table needs to pair them.
BENCHMARK(BM_Ours)->Apply(Cases)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer)->Apply(Cases)->Unit(benchmark::kMicrosecond);

// spans, shape (0 along, 1 across), rational
const std::vector<std::vector<int64_t>> kLongCases = {{10, 0, 0},  {100, 0, 0},  {1000, 0, 0}, {10, 1, 0},
                                                      {100, 1, 0}, {1000, 1, 0}, {10, 0, 1},   {100, 0, 1},
                                                      {1000, 0, 1}};

void LongCases(benchmark::internal::Benchmark* b) {
    for (const auto& c : kLongCases) {
        b->Args(c);
    }
}

BENCHMARK(BM_LongOurs)->Apply(LongCases)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongPeer)->Apply(LongCases)->Unit(benchmark::kMicrosecond);

class Table : public BenchTableReporter {
public:
    Table() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        std::printf("\nCurve-curve minimal distance, %d random pairs per case; time per pair (us)\n", kPairCount);
        std::printf("%-6s %-6s %-9s %-6s %12s %12s %8s %12s %12s\n", "order", "cps", "rational", "knots", "ours",
                    "peer", "ratio", "our misses", "peer misses");
        for (const auto& c : kCases) {
            // This rebuilds the suffix the library appends for the arguments, such as "/4/8/0/-1"
            // for the first case. If the two differ, the time is not found and the row shows
            // dashes.
            const std::string args = "/" + std::to_string(c[0]) + "/" + std::to_string(c[1]) + "/" +
                                     std::to_string(c[2]) + "/" + std::to_string(c[3]);
            const double* ours = TimeOf("BM_Ours" + args);
            const double* peer = TimeOf("BM_Peer" + args);
            // Normally this returns the set the benchmarks used. If the case was not run, the set
            // is built here, brute force included, so the miss columns are filled even without
            // times.
            const PairSet& set =
                GetPairs(static_cast<int>(c[0]), static_cast<int>(c[1]), c[2] != 0, static_cast<int>(c[3]));
            const double n = static_cast<double>(set.pairs.size());
            std::printf("%-6d %-6d %-9s %-6s", static_cast<int>(c[0]), static_cast<int>(c[1]), c[2] ? "yes" : "no",
                        c[3] < 0 ? "simple" : "mixed");
            if (ours && peer) {
                // A recorded time covers one pass over the set, so it is divided by the pair
                // count: 400 us over 40 pairs prints 10.00. The ratio needs no division because
                // both sides ran the same set.
                std::printf(" %12.2f %12.2f %8.3f", *ours / n, *peer / n, *ours / *peer);
            } else {
                std::printf(" %12s %12s %8s", "-", "-", "-");
            }
            std::printf(" %8d/%-3d %8d/%-3d\n", set.ourMisses, kPairCount, set.peerMisses, kPairCount);
        }
        std::printf("\nLong wavy cubic curves; time per pair (us); growth: ours against the row with a tenth of the spans\n");
        std::printf("%-6s %-7s %-9s %12s %12s %8s %8s %12s %12s\n", "spans", "shape", "rational", "ours", "peer",
                    "ratio", "growth", "our misses", "peer misses");
        // This points to our time in the row above, or is null when that row has no time. The
        // growth column relies on kLongCases listing 10, 100 and 1,000 spans in that order within
        // each shape and kind.
        const double* previous = nullptr;
        for (const auto& c : kLongCases) {
            const std::string args =
                "/" + std::to_string(c[0]) + "/" + std::to_string(c[1]) + "/" + std::to_string(c[2]);
            const double* ours = TimeOf("BM_LongOurs" + args);
            const double* peer = TimeOf("BM_LongPeer" + args);
            const PairSet& set = GetLongPairs(static_cast<int>(c[0]), static_cast<int>(c[1]), c[2] != 0);
            const double n = static_cast<double>(set.pairs.size());
            std::printf("%-6d %-7s %-9s", static_cast<int>(c[0]), c[1] == 0 ? "along" : "across", c[2] ? "yes" : "no");
            if (ours && peer) {
                std::printf(" %12.2f %12.2f %8.3f", *ours / n, *peer / n, *ours / *peer);
            } else {
                std::printf(" %12s %12s %8s", "-", "-", "-");
            }
            // The test on 10 spans stops the first row of a group from being compared with the
            // 1,000-span row of the group before it.
            if (ours && previous && c[0] > 10) {
                // The earlier row has its own pair count, so it is brought to time per pair first.
                // If 10 spans took 200 us for 20 pairs and 100 spans take 1200 us for 10, growth
                // is 120 / 10 = 12.00.
                const double before = *previous / LongPairCount(static_cast<int>(c[0] / 10));
                std::printf(" %8.2f", *ours / n / before);
            } else {
                std::printf(" %8s", "-");
            }
            previous = ours;
            std::printf(" %8d/%-3d %8d/%-3d\n", set.ourMisses, static_cast<int>(n), set.peerMisses, static_cast<int>(n));
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The benchmarks registered themselves during static initialisation, so the reporter is all
    // that is still needed before the run.
    Table table;
    return RunBenchmarksWithTable(argc, argv, table);
}

// Curve evaluation: our B-spline curve family against OpenCASCADE's
// Geom_BSplineCurve on the same polynomial 3-D curves (cubic and quintic,
// 10, 100 and 1000 control points, simple interior knots), at the same
// pre-generated random parameters: the point alone, the point with the first
// derivative, and the point with two derivatives. One iteration evaluates
// every parameter of the set; the time per point is reported. After the
// runs a table gives ours, the peer's and the ratio (ours / peer) per case.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "kernel/curves/tests/PeerCurveSupport.h"

#include <gp_Vec.hxx>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kParameterCount = 4096;

struct Fixture {
    PeerCurves::CurveData data;
    std::unique_ptr<KrxNurbsMonoForm> ours;
    Handle(Geom_BSplineCurve) peer;
    std::vector<double> parameters;
};

// Curves and parameters are built once per (order, control points, rational).
Fixture& GetFixture(int order, int controlPoints, bool rational) {
    static std::map<std::tuple<int, int, bool>, std::unique_ptr<Fixture>> cache;
    std::unique_ptr<Fixture>& slot = cache[{order, controlPoints, rational}];
    if (!slot) {
        slot = std::make_unique<Fixture>();
        std::mt19937 gen(4242u + static_cast<unsigned>(order * 10007 + controlPoints) + (rational ? 1u : 0u));
        PeerCurves::RandomCurveOptions o;
        o.order = order;
        o.innerKnots = controlPoints - order;
        o.forcedMultiplicity = -1;
        o.rational = rational;
        o.minGap = 0.5;
        o.maxGap = 1.5;
        slot->data = PeerCurves::MakeRandomCurve(gen, o);
        slot->ours = std::make_unique<KrxNurbsMonoForm>(PeerCurves::MakeOurs(slot->data));
        slot->peer = PeerCurves::MakePeer(slot->data, slot->ours->GetKnotVectorConst(), 0);
        const KrxKnotVector& kv = slot->ours->GetKnotVectorConst();
        std::uniform_real_distribution<double> dist(kv.GetFirstKnot(), kv.GetLastKnot());
        slot->parameters.resize(kParameterCount);
        for (double& t : slot->parameters) {
            t = dist(gen);
        }
    }
    return *slot;
}

struct Case {
    int order;
    int controlPoints;
    int derivatives;  // 0 .. 2
    bool rational;
};

void RunOurs(benchmark::State& state, const Case& c) {
    Fixture& f = GetFixture(c.order, c.controlPoints, c.rational);
    const KrxCurve& curve = *f.ours;
    double p[3], d1[3], d2[3];
    double* const o1 = c.derivatives >= 1 ? d1 : nullptr;
    double* const o2 = c.derivatives >= 2 ? d2 : nullptr;
    double sink = 0.0;
    for (auto _ : state) {
        for (double t : f.parameters) {
            curve.Evaluate(t, p, o1, o2);
            sink += p[0];
        }
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.parameters.size()));
}

void RunPeer(benchmark::State& state, const Case& c) {
    Fixture& f = GetFixture(c.order, c.controlPoints, c.rational);
    const Geom_BSplineCurve& curve = *f.peer;
    gp_Pnt p;
    gp_Vec d1, d2;
    double sink = 0.0;
    for (auto _ : state) {
        for (double t : f.parameters) {
            switch (c.derivatives) {
                case 0:
                    curve.D0(t, p);
                    break;
                case 1:
                    curve.D1(t, p, d1);
                    break;
                default:
                    curve.D2(t, p, d1, d2);
                    break;
            }
            sink += p.X();
        }
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.parameters.size()));
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (bool rational : {false, true}) {
        for (int order : {4, 6}) {
            for (int n : {10, 100, 1000}) {
                for (int d : {0, 1, 2}) {
                    cases.push_back({order, n, d, rational});
                }
            }
        }
    }
    return cases;
}

std::string CaseName(const Case& c) {
    char name[96];
    std::snprintf(name, sizeof name, "/order:%d/n:%d/deriv:%d/rational:%d", c.order, c.controlPoints,
                  c.derivatives, c.rational ? 1 : 0);
    return name;
}

// Ours and the peer are registered case by case, one after the other, so
// that both see the same machine load.
void RegisterAll() {
    for (const Case& c : AllCases()) {
        benchmark::RegisterBenchmark(("BM_Ours" + CaseName(c)).c_str(),
                                     [c](benchmark::State& state) { RunOurs(state, c); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_Peer" + CaseName(c)).c_str(),
                                     [c](benchmark::State& state) { RunPeer(state, c); })
            ->Unit(benchmark::kMicrosecond);
    }
}

// Console output as usual, plus the CPU time per iteration of every run
// (the median when repeated), kept for the ratio table.
class RatioReporter : public BenchTableReporter {
public:
    RatioReporter() : BenchTableReporter(Clock::Cpu, true) {}

    // Times per point in nanoseconds (CPU time per iteration over the
    // parameter count: on a shared machine it is steadier than wall time).
    void PrintTable() const override {
        static const char* const kWhat[3] = {"point", "point+D1", "point+D1+D2"};
        std::printf("\n%-10s %-8s %6s %-12s %12s %12s %8s\n", "kind", "degree", "n", "outputs", "ours (ns)",
                    "peer (ns)", "ratio");
        for (const Case& c : AllCases()) {
            const auto ours = m_times.find("BM_Ours" + CaseName(c));
            const auto peer = m_times.find("BM_Peer" + CaseName(c));
            if (ours == m_times.end() || peer == m_times.end() || peer->second <= 0.0) {
                continue;
            }
            const double scale = 1000.0 / kParameterCount;
            std::printf("%-10s %-8s %6d %-12s %12.1f %12.1f %8.2f\n", c.rational ? "rational" : "polynomial",
                        c.order == 4 ? "cubic" : "quintic", c.controlPoints, kWhat[c.derivatives],
                        ours->second * scale, peer->second * scale, ours->second / peer->second);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    RatioReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}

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

#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "testing/KrxCurveBruteForce.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <array>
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

// ---- closest point: ours against GeomAPI_ProjectPointOnCurve ----------------
// Per point: a reused projector against a reused peer (Init once, then
// Perform), and a single ClosestParameter call against a fresh peer. The
// points lie near the curve and far from it; after the runs the miss counts
// of both sides against a brute-force minimum are printed (a dense grid of
// plain evaluations refined by golden section).

constexpr int kPointCount = 256;

struct ProjectionFixture {
    std::vector<Krx3DPoint> points;
    std::vector<double> reference;  // brute-force minimal distances
};

using KrxCurveBruteForce::BruteMinimum;
using KrxCurveBruteForce::IsMiss;
using KrxCurveBruteForce::Distance;

ProjectionFixture& GetProjectionFixture(int order, int controlPoints, bool rational) {
    static std::map<std::tuple<int, int, bool>, std::unique_ptr<ProjectionFixture>> cache;
    std::unique_ptr<ProjectionFixture>& slot = cache[{order, controlPoints, rational}];
    if (!slot) {
        slot = std::make_unique<ProjectionFixture>();
        Fixture& f = GetFixture(order, controlPoints, rational);
        std::mt19937 gen(99u + static_cast<unsigned>(order * 31 + controlPoints));
        const double a = f.ours->GetStartParameter(), b = f.ours->GetEndParameter();
        std::uniform_real_distribution<double> t(a, b), offset(-1.0, 1.0), far(-30.0, 30.0);
        for (int i = 0; i < kPointCount; ++i) {
            double c[3];
            EvaluateCurve3(*f.ours, t(gen), c);
            if (i % 2 == 0) {
                slot->points.emplace_back(c[0] + offset(gen), c[1] + offset(gen), c[2] + offset(gen));
            } else {
                slot->points.emplace_back(c[0] + far(gen), c[1] + far(gen), c[2] + far(gen));
            }
            const Krx3DPoint& p = slot->points.back();
            slot->reference.push_back(
                BruteMinimum([&](double x) { return Distance(*f.ours, p, x); }, a, b, 40 * controlPoints));
        }
    }
    return *slot;
}

struct ProjectionCase {
    int order;
    int controlPoints;
    bool rational;
};

std::vector<ProjectionCase> ProjectionCases() {
    std::vector<ProjectionCase> cases;
    for (bool rational : {false, true}) {
        for (int order : {4, 6}) {
            for (int n : {10, 100}) {
                cases.push_back({order, n, rational});
            }
        }
    }
    return cases;
}

std::string ProjectionName(const ProjectionCase& c) {
    char name[96];
    std::snprintf(name, sizeof name, "/order:%d/n:%d/rational:%d", c.order, c.controlPoints, c.rational ? 1 : 0);
    return name;
}

// The peer's answer: its nearest extremum, or the nearer end when that is
// nearer (the peer answers only normal feet).
double PeerDistance(GeomAPI_ProjectPointOnCurve& peer, const Geom_BSplineCurve& curve, const Krx3DPoint& p) {
    const gp_Pnt q(p[0], p[1], p[2]);
    double d = std::min(q.Distance(curve.StartPoint()), q.Distance(curve.EndPoint()));
    if (peer.NbPoints() > 0) {
        d = std::min(d, peer.LowerDistance());
    }
    return d;
}

std::map<std::string, std::pair<int, int>> g_misses;  // name -> (ours, peer)

void RunProjectionOursReused(benchmark::State& state, const ProjectionCase& c) {
    Fixture& f = GetFixture(c.order, c.controlPoints, c.rational);
    ProjectionFixture& pf = GetProjectionFixture(c.order, c.controlPoints, c.rational);
    KrxNormalProjOnCrv projector(f.ours.get());
    double sink = 0.0;
    for (auto _ : state) {
        for (const Krx3DPoint& p : pf.points) {
            double t = 0.0;
            projector.ProjectPoint(p, t);
            sink += t;
        }
        benchmark::DoNotOptimize(sink);
    }
    int misses = 0;
    for (std::size_t i = 0; i < pf.points.size(); ++i) {
        double t = 0.0;
        projector.ProjectPoint(pf.points[i], t);
        misses += IsMiss(Distance(*f.ours, pf.points[i], t), pf.reference[i]);
    }
    g_misses["reused" + ProjectionName(c)].first = misses;
}

void RunProjectionPeerReused(benchmark::State& state, const ProjectionCase& c) {
    Fixture& f = GetFixture(c.order, c.controlPoints, c.rational);
    ProjectionFixture& pf = GetProjectionFixture(c.order, c.controlPoints, c.rational);
    GeomAPI_ProjectPointOnCurve peer;
    peer.Init(f.peer, f.peer->FirstParameter(), f.peer->LastParameter());
    double sink = 0.0;
    for (auto _ : state) {
        for (const Krx3DPoint& p : pf.points) {
            peer.Perform(gp_Pnt(p[0], p[1], p[2]));
            sink += PeerDistance(peer, *f.peer, p);
        }
        benchmark::DoNotOptimize(sink);
    }
    int misses = 0;
    for (std::size_t i = 0; i < pf.points.size(); ++i) {
        peer.Perform(gp_Pnt(pf.points[i][0], pf.points[i][1], pf.points[i][2]));
        misses += IsMiss(PeerDistance(peer, *f.peer, pf.points[i]), pf.reference[i]);
    }
    g_misses["reused" + ProjectionName(c)].second = misses;
}

void RunClosestOurs(benchmark::State& state, const ProjectionCase& c) {
    Fixture& f = GetFixture(c.order, c.controlPoints, c.rational);
    ProjectionFixture& pf = GetProjectionFixture(c.order, c.controlPoints, c.rational);
    double sink = 0.0;
    for (auto _ : state) {
        for (const Krx3DPoint& p : pf.points) {
            double t = 0.0;
            f.ours->ClosestParameter(p, t);
            sink += t;
        }
        benchmark::DoNotOptimize(sink);
    }
    int misses = 0;
    for (std::size_t i = 0; i < pf.points.size(); ++i) {
        double t = 0.0;
        f.ours->ClosestParameter(pf.points[i], t);
        misses += IsMiss(Distance(*f.ours, pf.points[i], t), pf.reference[i]);
    }
    g_misses["single" + ProjectionName(c)].first = misses;
}

void RunClosestPeer(benchmark::State& state, const ProjectionCase& c) {
    Fixture& f = GetFixture(c.order, c.controlPoints, c.rational);
    ProjectionFixture& pf = GetProjectionFixture(c.order, c.controlPoints, c.rational);
    double sink = 0.0;
    for (auto _ : state) {
        for (const Krx3DPoint& p : pf.points) {
            GeomAPI_ProjectPointOnCurve peer(gp_Pnt(p[0], p[1], p[2]), f.peer);
            sink += PeerDistance(peer, *f.peer, p);
        }
        benchmark::DoNotOptimize(sink);
    }
    int misses = 0;
    for (std::size_t i = 0; i < pf.points.size(); ++i) {
        GeomAPI_ProjectPointOnCurve peer(gp_Pnt(pf.points[i][0], pf.points[i][1], pf.points[i][2]), f.peer);
        misses += IsMiss(PeerDistance(peer, *f.peer, pf.points[i]), pf.reference[i]);
    }
    g_misses["single" + ProjectionName(c)].second = misses;
}

void RegisterProjection() {
    for (const ProjectionCase& c : ProjectionCases()) {
        benchmark::RegisterBenchmark(("BM_ProjReusedOurs" + ProjectionName(c)).c_str(),
                                     [c](benchmark::State& state) { RunProjectionOursReused(state, c); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_ProjReusedPeer" + ProjectionName(c)).c_str(),
                                     [c](benchmark::State& state) { RunProjectionPeerReused(state, c); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_ClosestOurs" + ProjectionName(c)).c_str(),
                                     [c](benchmark::State& state) { RunClosestOurs(state, c); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_ClosestPeer" + ProjectionName(c)).c_str(),
                                     [c](benchmark::State& state) { RunClosestPeer(state, c); })
            ->Unit(benchmark::kMicrosecond);
    }
}

// Miss rates of the local two-curve queries (measured, not mended): random
// cubic pairs, a brute-force minimum over a grid of both parameters refined by
// alternating golden sections.
void PrintPairMissRates() {
    std::mt19937 gen(515);
    int curveMisses = 0, lineMisses = 0, wireMisses = 0;
    const int pairs = 40;
    auto makeCurve = [&](int order) {
        PeerCurves::RandomCurveOptions o;
        o.order = order;
        o.innerKnots = 3;
        o.forcedMultiplicity = -1;
        PeerCurves::CurveData data = PeerCurves::MakeRandomCurve(gen, o);
        return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(PeerCurves::MakeOurs(data)));
    };
    auto pairMinimum = [](const KrxCurve& c1, const KrxCurve& c2) {
        const double a1 = c1.GetStartParameter(), b1 = c1.GetEndParameter();
        const double a2 = c2.GetStartParameter(), b2 = c2.GetEndParameter();
        const int n = 150;
        double best = std::numeric_limits<double>::infinity(), t1 = a1, t2 = a2;
        std::vector<std::array<double, 3>> p1(n + 1), p2(n + 1);
        for (int i = 0; i <= n; ++i) {
            EvaluateCurve3(c1, a1 + (b1 - a1) * i / n, p1[i].data());
            EvaluateCurve3(c2, a2 + (b2 - a2) * i / n, p2[i].data());
        }
        std::vector<std::pair<double, std::pair<int, int>>> cells;
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                const double dx = p1[i][0] - p2[j][0], dy = p1[i][1] - p2[j][1], dz = p1[i][2] - p2[j][2];
                cells.push_back({dx * dx + dy * dy + dz * dz, {i, j}});
            }
        }
        std::partial_sort(cells.begin(), cells.begin() + 8, cells.end());
        for (int k = 0; k < 8; ++k) {
            t1 = a1 + (b1 - a1) * cells[k].second.first / n;
            t2 = a2 + (b2 - a2) * cells[k].second.second / n;
            double h1 = (b1 - a1) / n, h2 = (b2 - a2) / n;
            for (int round = 0; round < 30; ++round) {
                double c[3];
                EvaluateCurve3(c2, t2, c);
                const Krx3DPoint q2(c);
                const double lo1 = std::max(a1, t1 - h1), hi1 = std::min(b1, t1 + h1);
                double x = t1, fx = std::numeric_limits<double>::infinity();
                for (int s = 0; s <= 20; ++s) {
                    const double y = lo1 + (hi1 - lo1) * s / 20;
                    const double fy = Distance(c1, q2, y);
                    if (fy < fx) { fx = fy; x = y; }
                }
                t1 = x;
                EvaluateCurve3(c1, t1, c);
                const Krx3DPoint q1(c);
                const double lo2 = std::max(a2, t2 - h2), hi2 = std::min(b2, t2 + h2);
                double z = t2, fz = std::numeric_limits<double>::infinity();
                for (int s = 0; s <= 20; ++s) {
                    const double y = lo2 + (hi2 - lo2) * s / 20;
                    const double fy = Distance(c2, q1, y);
                    if (fy < fz) { fz = fy; z = y; }
                }
                t2 = z;
                best = std::min(best, fz);
                h1 *= 0.3;
                h2 *= 0.3;
            }
        }
        return best;
    };
    // Loose tolerance for the pair queries: the grid reference is itself only
    // good to about 1e-7 relative.
    auto pairMiss = [](double d, double reference) { return d > reference + std::max(1e-6 * reference, 1e-9); };
    for (int k = 0; k < pairs; ++k) {
        auto c1 = makeCurve(4);
        auto c2 = makeCurve(k % 2 == 0 ? 4 : 6);
        double t1 = 0.0, t2 = 0.0;
        const double m = CurveCurveDistance(c1.Get(), c2.Get(), t1, t2, false, 0.0, 1, 0.0, 0.0, -1);
        const double reference = pairMinimum(*c1, *c2);
        curveMisses += m < 0.0 || pairMiss(std::sqrt(m), reference);
        // A segment against the curve.
        double a[3], b[3];
        EvaluateCurve3(*c1, c1->GetStartParameter(), a);
        EvaluateCurve3(*c1, c1->GetEndParameter(), b);
        const Krx3DLine segment{Krx3DPoint(a), Krx3DPoint(b)};
        KrxNurbsMonoForm chord(*c1);
        const double l = LineCurveDistance(segment, c2.Get(), t1, t2, false, 0.0);
        (void)chord;
        const double lineReference = [&] {
            std::vector<double> v = {a[0], a[1], a[2], b[0], b[1], b[2]};
            const double knots[2] = {0.0, 1.0};
            const int mult[2] = {2, 2};
            KrxNurbsMonoForm line(v, KrxKnotVector(2, 2, knots, mult), 3, 1, false);
            return pairMinimum(line, *c2);
        }();
        lineMisses += l < 0.0 || pairMiss(std::sqrt(l), lineReference);
        // Wires of two curves each.
        auto c3 = makeCurve(4);
        auto c4 = makeCurve(4);
        KrxWire w1(std::vector<HevKrRefPtr<KrxCurve>>{HevKrRefPtr<KrxCurve>(c1.Get()), HevKrRefPtr<KrxCurve>(c3.Get())});
        KrxWire w2(std::vector<HevKrRefPtr<KrxCurve>>{HevKrRefPtr<KrxCurve>(c2.Get()), HevKrRefPtr<KrxCurve>(c4.Get())});
        KrxWireContacts contacts;
        const double w = WireWireDistance(&w1, &w2, contacts, 1e-6, false, 0.0, 0.0, 0.01);
        const double wireReference = std::min({pairMinimum(*c1, *c2), pairMinimum(*c1, *c4), pairMinimum(*c3, *c2),
                                               pairMinimum(*c3, *c4)});
        wireMisses += w < 0.0 || pairMiss(std::sqrt(w), wireReference);
    }
    std::printf("\nlocal two-curve queries against brute force (%d random cases each):\n", pairs);
    std::printf("  CurveCurveDistance misses %d, LineCurveDistance misses %d, WireWireDistance misses %d\n",
                curveMisses, lineMisses, wireMisses);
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
        std::printf("\n%-10s %-8s %6s %-8s %12s %12s %8s %12s %12s\n", "kind", "degree", "n", "use", "ours (ns)",
                    "peer (ns)", "ratio", "ours misses", "peer misses");
        for (const ProjectionCase& c : ProjectionCases()) {
            for (const char* use : {"reused", "single"}) {
                const std::string what = use[0] == 'r' ? "BM_ProjReused" : "BM_Closest";
                const auto ours = m_times.find(what + "Ours" + ProjectionName(c));
                const auto peer = m_times.find(what + "Peer" + ProjectionName(c));
                if (ours == m_times.end() || peer == m_times.end() || peer->second <= 0.0) {
                    continue;
                }
                const double scale = 1000.0 / kPointCount;
                const auto misses = g_misses[std::string(use) + ProjectionName(c)];
                std::printf("%-10s %-8s %6d %-8s %12.1f %12.1f %8.3f %8d/%-4d %8d/%-4d\n",
                            c.rational ? "rational" : "polynomial", c.order == 4 ? "cubic" : "quintic",
                            c.controlPoints, use, ours->second * scale, peer->second * scale,
                            ours->second / peer->second, misses.first, kPointCount, misses.second, kPointCount);
            }
        }
        PrintPairMissRates();
    }
};


}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    RegisterProjection();
    RatioReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}

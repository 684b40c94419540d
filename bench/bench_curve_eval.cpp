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

#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Standard_Failure.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <chrono>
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

// One timed iteration evaluates this many points, and the final table divides by the same constant
// to get the time per point.
constexpr int kParameterCount = 4096;

// Both sides evaluate the same curve at the same parameters. The timing functions, the projection
// fixture and the final table's cases all refer to it by order, control point count and kind.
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
        // The seed depends on the case alone, so results can be compared between runs and filters.
        // Order 4 with 10 control points gives 4242 + 40028 + 10 = 44280, and the rational twin
        // 44281.
        std::mt19937 gen(4242u + static_cast<unsigned>(order * 10007 + controlPoints) + (rational ? 1u : 0u));
        PeerCurves::RandomCurveOptions o;
        o.order = order;
        // With simple interior knots, control points equal order plus interior knots: 10 control
        // points at order 4 leave 6 interior knots.
        o.innerKnots = controlPoints - order;
        o.forcedMultiplicity = -1;
        o.rational = rational;
        o.minGap = 0.5;
        o.maxGap = 1.5;
        slot->data = PeerCurves::MakeRandomCurve(gen, o);
        slot->ours = std::make_unique<KrxNurbsMonoForm>(PeerCurves::MakeOurs(slot->data));
        // The peer is built from the same data plus our curve's knot vector, so the kernel curve
        // has to exist first.
        slot->peer = PeerCurves::MakePeer(slot->data, slot->ours->GetKnotVectorConst(), 0);
        const KrxKnotVector& kv = slot->ours->GetKnotVectorConst();
        // The parameters cover the knot range and are left unsorted. Consecutive evaluations
        // therefore tend to land in different spans, and a span found for the previous point
        // seldom helps the next one.
        std::uniform_real_distribution<double> dist(kv.GetFirstKnot(), kv.GetLastKnot());
        slot->parameters.resize(kParameterCount);
        for (double& t : slot->parameters) {
            t = dist(gen);
        }
    }
    return *slot;
}

// The order is the degree plus one, so 4 is cubic and 6 quintic. The derivative count also picks
// the peer's call and the column text in the table, so it must stay within 0 to 2.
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
    // A null pointer marks an output that is not wanted, so a point-only case passes null for both
    // derivatives and the same call serves all three kinds of case.
    double* const o1 = c.derivatives >= 1 ? d1 : nullptr;
    double* const o2 = c.derivatives >= 2 ? d2 : nullptr;
    double sink = 0.0;
    for (auto _ : state) {
        for (double t : f.parameters) {
            curve.Evaluate(t, p, o1, o2);
            // Summing one coordinate gives each evaluation a visible use, and handing the sum to
            // DoNotOptimize once per pass costs less than doing so at every point.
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
            // D0, D1 and D2 each return the point together with the derivatives up to their
            // number, so the peer delivers the same outputs as our call for the same case.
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

// Registration and the final table both walk this list, so a case added here is measured and
// printed. There are 2 kinds, 2 orders, 3 sizes and 3 derivative counts, hence 36 cases and 72
// benchmarks.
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

// The same text names the benchmark and finds its time afterwards, for example
// "/order:4/n:10/deriv:0/rational:0". A change made here reaches both places, while a suffix
// written by hand elsewhere would break the lookup.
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
        // The lambda must capture the case by value: the benchmark runs long after this loop, when
        // the list returned by AllCases is gone.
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

// The two vectors run in parallel: reference[i] is the smallest distance found from points[i] to
// the curve.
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
        // The projection points belong to the cached evaluation curve of the same case, so the
        // timed functions can fetch both fixtures separately and still get matching data.
        Fixture& f = GetFixture(order, controlPoints, rational);
        std::mt19937 gen(99u + static_cast<unsigned>(order * 31 + controlPoints));
        const double a = f.ours->GetStartParameter(), b = f.ours->GetEndParameter();
        std::uniform_real_distribution<double> t(a, b), offset(-1.0, 1.0), far(-30.0, 30.0);
        for (int i = 0; i < kPointCount; ++i) {
            double c[3];
            EvaluateCurve3(*f.ours, t(gen), c);
            // Even indices give points within 1 of a curve point in each coordinate, odd ones
            // within 30. Half of the 256 points are therefore near the curve, and half are mostly
            // far from it.
            if (i % 2 == 0) {
                slot->points.emplace_back(c[0] + offset(gen), c[1] + offset(gen), c[2] + offset(gen));
            } else {
                slot->points.emplace_back(c[0] + far(gen), c[1] + far(gen), c[2] + far(gen));
            }
            // The reference points into the vector and holds only until the next emplace_back may
            // move the storage, so it is used up within this pass.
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

// This list drives both registration and the second table. It yields 8 cases, each measured with a
// reused and a single-call variant on both sides, so 32 benchmarks.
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
    // Starting from the nearer end gives a valid distance even when the peer finds no normal foot.
    // If the ends are 5 and 7 away and the nearest foot is at 3, the answer is 3; without a foot
    // it is 5.
    double d = std::min(q.Distance(curve.StartPoint()), q.Distance(curve.EndPoint()));
    // LowerDistance is valid only when at least one foot was found, so the count guards the call.
    if (peer.NbPoints() > 0) {
        d = std::min(d, peer.LowerDistance());
    }
    return d;
}

// The keys are "reused" or "single" followed by ProjectionName. Each timing function writes its
// own half of the pair after its loop, and the table reads both.
std::map<std::string, std::pair<int, int>> g_misses;  // name -> (ours, peer)

void RunProjectionOursReused(benchmark::State& state, const ProjectionCase& c) {
    Fixture& f = GetFixture(c.order, c.controlPoints, c.rational);
    ProjectionFixture& pf = GetProjectionFixture(c.order, c.controlPoints, c.rational);
    // The projector is built once, outside the timed loop, so any work its constructor does is
    // left out of the time per point. It is given a raw pointer to the fixture's curve, which
    // stays alive in the cache.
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
    // The misses come from a second, untimed pass. Our side returns a parameter, so the distance
    // is evaluated on the curve at that parameter before it is compared with the reference.
    for (std::size_t i = 0; i < pf.points.size(); ++i) {
        double t = 0.0;
        projector.ProjectPoint(pf.points[i], t);
        misses += IsMiss(Distance(*f.ours, pf.points[i], t), pf.reference[i]);
    }
    // The count is assigned, not added, because the library may call this function more than once
    // per case and a sum would count the same misses again.
    g_misses["reused" + ProjectionName(c)].first = misses;
}

void RunProjectionPeerReused(benchmark::State& state, const ProjectionCase& c) {
    Fixture& f = GetFixture(c.order, c.controlPoints, c.rational);
    ProjectionFixture& pf = GetProjectionFixture(c.order, c.controlPoints, c.rational);
    GeomAPI_ProjectPointOnCurve peer;
    // Init binds the curve and its full parameter range once. Perform then needs just the point,
    // which mirrors the reused projector on our side.
    peer.Init(f.peer, f.peer->FirstParameter(), f.peer->LastParameter());
    double sink = 0.0;
    for (auto _ : state) {
        for (const Krx3DPoint& p : pf.points) {
            peer.Perform(gp_Pnt(p[0], p[1], p[2]));
            // The comparison with the curve's ends is part of the timed work, because the peer's
            // feet alone do not always give the minimum distance.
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
            // Nothing is kept between points by this function: the query goes straight to the
            // curve, which makes it the counterpart of the peer built afresh for each point.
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
            // Building the object with point and curve performs the whole projection, so set-up is
            // paid for again at each point, unlike in the reused variant.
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
        // The table puts these names together again from "BM_ProjReused" or "BM_Closest", then
        // "Ours" or "Peer", then the case name. Renaming one here without changing the table makes
        // its row disappear.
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

// The two-curve distance rows: CurveCurveDistance, LineCurveDistance and
// WireWireDistance (two curves per wire) against OpenCASCADE's
// GeomAPI_ExtremaCurveCurve (for the wires every pair of curves, the smallest
// answer kept) on random pairs of cubic and sextic curves. The time per pair
// is the best of a few rounds over all pairs; the misses of both sides count
// the answers farther than the brute-force minimum (a dense grid on both
// curves refined by golden section) by more than max(1e-9 d, 1e-12).
struct CurvePairCase {
    // Index i means the same curve in data, curves and peers. The first wire is made of curves 0
    // and 2, the second of curves 1 and 3.
    PeerCurves::CurveData data[4];
    HevKrRefPtr<KrxNurbsMonoForm> curves[4];  // 0, 1: the pair; 2, 3: the wires' second curves
    Handle(Geom_BSplineCurve) peers[4];
    double a[3] = {0.0, 0.0, 0.0};  // the segment: curve 0's end points
    double b[3] = {0.0, 0.0, 0.0};
    // The segment exists in three forms: its end points for our line query, this kernel curve for
    // the brute-force reference, and a peer curve for the peer's query.
    HevKrRefPtr<KrxNurbsMonoForm> segment;
    Handle(Geom_BSplineCurve) segmentPeer;
};

// Infinity for a failed or empty search also suits the wire query, where std::min then ignores
// that pair of curves and keeps the best of the others.
double PeerPairDistance(const Handle(Geom_BSplineCurve)& c1, const Handle(Geom_BSplineCurve)& c2) {
    try {
        GeomAPI_ExtremaCurveCurve extrema(c1, c2);
        return extrema.NbExtrema() > 0 ? extrema.LowerDistance() : HUGE_VAL;
    } catch (const Standard_Failure&) {
        return HUGE_VAL;
    }
}

// Seconds per call of f over the cases: the best of five rounds.
double SecondsPerPair(const std::vector<CurvePairCase>& cases, const std::function<double(const CurvePairCase&)>& f) {
    double best = HUGE_VAL;
    double sink = 0.0;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (const CurvePairCase& c : cases) {
            sink += f(c);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count() / static_cast<double>(cases.size()));
    }
    // The sum of all answers is used here so that the compiler cannot discard the calls being
    // timed.
    benchmark::DoNotOptimize(sink);
    return best;
}

// These rows are not registered benchmarks. They run when the table is printed and are timed here
// with a steady wall clock, whereas the tables above them use CPU time.
void PrintPairDistanceRows() {
    std::mt19937 gen(515);
    const int pairs = 40;
    std::vector<CurvePairCase> cases(pairs);
    for (int k = 0; k < pairs; ++k) {
        CurvePairCase& c = cases[static_cast<std::size_t>(k)];
        for (int i = 0; i < 4; ++i) {
            PeerCurves::RandomCurveOptions o;
            // The conditional applies to the whole test, so just curve 1 of odd pairs gets order
            // 6. Half of the 40 pairs match two cubics, the other half a cubic with an order 6
            // curve.
            o.order = i == 1 && k % 2 == 1 ? 6 : 4;
            o.innerKnots = 3;
            o.forcedMultiplicity = -1;
            c.data[i] = PeerCurves::MakeRandomCurve(gen, o);
            c.curves[i] = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(PeerCurves::MakeOurs(c.data[i])));
            c.peers[i] = PeerCurves::MakePeer(c.data[i], *c.curves[i]->GetKnotVector(), 0);
        }
        // The segment joins the ends of curve 0, so these evaluations must follow the loop that
        // builds the curves.
        EvaluateCurve3(*c.curves[0], c.curves[0]->GetStartParameter(), c.a);
        EvaluateCurve3(*c.curves[0], c.curves[0]->GetEndParameter(), c.b);
        const std::vector<double> v = {c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]};
        const double knots[2] = {0.0, 1.0};
        // Double knots at 0 and 1 with two control points give a linear curve that runs from a at
        // 0 to b at 1. The count fits: 2 control points plus order 2 equals the 4 knots with
        // multiplicity.
        const int mult[2] = {2, 2};
        c.segment = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
            new KrxNurbsMonoForm(v, KrxKnotVector(2, 2, knots, mult), 3, 1, false));
        // The peer's arrays are declared with bounds 1 to 2, so their indices start at 1. The peer
        // requires the multiplicities of such a curve to sum to poles + degree + 1, here 2 + 1 + 1
        // = 4.
        TColgp_Array1OfPnt poles(1, 2);
        poles.SetValue(1, gp_Pnt(c.a[0], c.a[1], c.a[2]));
        poles.SetValue(2, gp_Pnt(c.b[0], c.b[1], c.b[2]));
        TColStd_Array1OfReal peerKnots(1, 2);
        peerKnots.SetValue(1, 0.0);
        peerKnots.SetValue(2, 1.0);
        TColStd_Array1OfInteger peerMults(1, 2);
        peerMults.SetValue(1, 2);
        peerMults.SetValue(2, 2);
        c.segmentPeer = new Geom_BSplineCurve(poles, peerKnots, peerMults, 1);
    }
    auto ourCurve = [](const CurvePairCase& c) {
        double t1 = 0.0, t2 = 0.0;
        const double m = CurveCurveDistance(c.curves[0].Get(), c.curves[1].Get(), t1, t2, false, 0.0, 1, 0.0, 0.0, -1);
        // As with the other two kernel queries below, the result is treated as a squared distance,
        // and a negative one becomes infinity and so counts as a miss.
        return m >= 0.0 ? std::sqrt(m) : HUGE_VAL;
    };
    auto ourLine = [](const CurvePairCase& c) {
        double t1 = 0.0, t2 = 0.0;
        // The line is built from the stored end points, while the peer's query and the reference
        // use spline forms of the same segment. The two parameters found are not used; the
        // comparison is on distance alone.
        const Krx3DLine segment{Krx3DPoint(c.a), Krx3DPoint(c.b)};
        const double m = LineCurveDistance(segment, c.curves[1].Get(), t1, t2, false, 0.0);
        return m >= 0.0 ? std::sqrt(m) : HUGE_VAL;
    };
    auto ourWire = [](const CurvePairCase& c) {
        // The wires are built inside the timed call, so their construction counts towards our
        // time. They are given the case's own curve objects, which the case keeps alive.
        KrxWire w1(std::vector<HevKrRefPtr<KrxCurve>>{HevKrRefPtr<KrxCurve>(c.curves[0].Get()),
                                                      HevKrRefPtr<KrxCurve>(c.curves[2].Get())});
        KrxWire w2(std::vector<HevKrRefPtr<KrxCurve>>{HevKrRefPtr<KrxCurve>(c.curves[1].Get()),
                                                      HevKrRefPtr<KrxCurve>(c.curves[3].Get())});
        KrxWireContacts contacts;
        const double m = WireWireDistance(&w1, &w2, contacts, 1e-6, false, 0.0, 0.0, 0.01);
        return m >= 0.0 ? std::sqrt(m) : HUGE_VAL;
    };
    auto peerCurve = [](const CurvePairCase& c) { return PeerPairDistance(c.peers[0], c.peers[1]); };
    auto peerLine = [](const CurvePairCase& c) { return PeerPairDistance(c.segmentPeer, c.peers[1]); };
    auto peerWire = [](const CurvePairCase& c) {
        // The peer has no wire query here, so the four combinations of a curve from each wire are
        // searched separately, and its time is that of four searches.
        return std::min({PeerPairDistance(c.peers[0], c.peers[1]), PeerPairDistance(c.peers[0], c.peers[3]),
                         PeerPairDistance(c.peers[2], c.peers[1]), PeerPairDistance(c.peers[2], c.peers[3])});
    };
    // Brute-force references.
    std::vector<double> curveReference, lineReference, wireReference;
    for (const CurvePairCase& c : cases) {
        auto brute = [](const KrxCurve& x, const KrxCurve& y) {
            return KrxCurveBruteForce::BrutePairDistance(x, x.GetStartParameter(), x.GetEndParameter(), y,
                                                         y.GetStartParameter(), y.GetEndParameter());
        };
        // The distance between curves 0 and 1 serves twice: as the reference of the curve query
        // and as one of the four candidates for the wires, which saves one costly search.
        const double d01 = brute(*c.curves[0], *c.curves[1]);
        curveReference.push_back(d01);
        lineReference.push_back(brute(*c.segment, *c.curves[1]));
        wireReference.push_back(std::min({d01, brute(*c.curves[0], *c.curves[3]), brute(*c.curves[2], *c.curves[1]),
                                          brute(*c.curves[2], *c.curves[3])}));
    }
    // A row ties together both queries and the reference they are judged by. The reference is a
    // pointer to a local vector whose entry k belongs to cases[k], so the vectors must outlive the
    // rows.
    struct Row {
        const char* name;
        std::function<double(const CurvePairCase&)> ours;
        std::function<double(const CurvePairCase&)> peer;
        const std::vector<double>* reference;
    };
    const Row rows[3] = {{"CurveCurveDistance", ourCurve, peerCurve, &curveReference},
                         {"LineCurveDistance", ourLine, peerLine, &lineReference},
                         {"WireWireDistance (2 x 2 curves)", ourWire, peerWire, &wireReference}};
    std::printf("\nTwo-curve distances against GeomAPI_ExtremaCurveCurve, %d random pairs; time per pair (us)\n",
                pairs);
    std::printf("%-32s %12s %12s %8s %12s %12s\n", "query", "ours", "peer", "ratio", "our misses", "peer misses");
    for (const Row& row : rows) {
        int ourMisses = 0, peerMisses = 0;
        // Misses are counted in a separate pass before timing, so the comparison with the
        // reference is not measured.
        for (std::size_t k = 0; k < cases.size(); ++k) {
            ourMisses += KrxCurveBruteForce::IsMiss(row.ours(cases[k]), (*row.reference)[k]);
            peerMisses += KrxCurveBruteForce::IsMiss(row.peer(cases[k]), (*row.reference)[k]);
        }
        const double ours = SecondsPerPair(cases, row.ours);
        const double peer = SecondsPerPair(cases, row.peer);
        // SecondsPerPair returns seconds, and the factor 1e6 turns them into the microseconds
        // named in the heading.
        std::printf("%-32s %12.2f %12.2f %8.3f %8d/%-3d %8d/%-3d\n", row.name, ours * 1e6, peer * 1e6, ours / peer,
                    ourMisses, pairs, peerMisses, pairs);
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
            // A case left out by a filter has no recorded time and is skipped. The test for a
            // positive peer time also keeps the ratio from dividing by zero.
            if (ours == m_times.end() || peer == m_times.end() || peer->second <= 0.0) {
                continue;
            }
            // Recorded times are microseconds per pass, so 1000 converts to nanoseconds and the
            // parameter count brings it down to one point. A pass of 204.8 us gives 204.8 * 1000 /
            // 4096 = 50.0 ns.
            const double scale = 1000.0 / kParameterCount;
            std::printf("%-10s %-8s %6d %-12s %12.1f %12.1f %8.2f\n", c.rational ? "rational" : "polynomial",
                        c.order == 4 ? "cubic" : "quintic", c.controlPoints, kWhat[c.derivatives],
                        ours->second * scale, peer->second * scale, ours->second / peer->second);
        }
        std::printf("\n%-10s %-8s %6s %-8s %12s %12s %8s %12s %12s\n", "kind", "degree", "n", "use", "ours (ns)",
                    "peer (ns)", "ratio", "ours misses", "peer misses");
        for (const ProjectionCase& c : ProjectionCases()) {
            // The word serves three purposes: its first letter selects the benchmark name, the
            // whole word starts the key into g_misses, and it is printed in the "use" column.
            for (const char* use : {"reused", "single"}) {
                const std::string what = use[0] == 'r' ? "BM_ProjReused" : "BM_Closest";
                const auto ours = m_times.find(what + "Ours" + ProjectionName(c));
                const auto peer = m_times.find(what + "Peer" + ProjectionName(c));
                if (ours == m_times.end() || peer == m_times.end() || peer->second <= 0.0) {
                    continue;
                }
                // A projection pass covers kPointCount points, not kParameterCount, so the scale
                // differs from the one above: 128 us per pass becomes 128 * 1000 / 256 = 500 ns.
                const double scale = 1000.0 / kPointCount;
                const auto misses = g_misses[std::string(use) + ProjectionName(c)];
                std::printf("%-10s %-8s %6d %-8s %12.1f %12.1f %8.3f %8d/%-4d %8d/%-4d\n",
                            c.rational ? "rational" : "polynomial", c.order == 4 ? "cubic" : "quintic",
                            c.controlPoints, use, ours->second * scale, peer->second * scale,
                            ours->second / peer->second, misses.first, kPointCount, misses.second, kPointCount);
            }
        }
        // This call depends on no recorded time, so the pair rows are measured and printed even if
        // a filter left the tables above empty.
        PrintPairDistanceRows();
    }
};


}  // namespace

int main(int argc, char** argv) {
    // Registration happens at run time here, so both calls must come before the run starts; a
    // benchmark registered later would not be part of it.
    RegisterAll();
    RegisterProjection();
    RatioReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}

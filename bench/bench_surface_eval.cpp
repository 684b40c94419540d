// Surface evaluation: our kernel surface against OpenCASCADE's
// Geom_BSplineSurface on the same surfaces (bicubic with 4 x 4, 10 x 10 and
// 40 x 40 control points, a quintic one with 10 x 10, and a rational bicubic
// 10 x 10; simple interior knots), at the same pre-generated random
// parameters:
//   point           ours EvaluateRaw (S)            peer D0
//   point+D1+normal ours EvaluateRaw (S, Su, Sv)    peer D1, both followed by
//                   the same cross product and normalisation
//   curvature       ours PrincipalCurvatures        peer GeomLProp_SLProps
//                                                   (max and min curvature)
//   grid            ours EvaluateGrid and EvaluateOnGridRaw on 1000 x 1000
//                   parameters, peer D0 point by point on the same grid
//   projection      ours KrxNormalProjOnSurf::ProjectPoint (samples prepared
//                   once), peer Extrema_ExtPS initialised once and performed
//                   per point, with its default (minima and maxima, as
//                   GeomAPI_ProjectPointOnSurf) and with minima only
// The projected points lie near the surface (a surface point moved along
// the normal), the surfaces are height fields so that the foot point is
// unique; the run counts the points where ours and the peer disagree.
// After the runs a table gives the time per point of ours and the peer and
// the ratio (ours / peer).
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/tests/PeerSurfaceSupport.h"

#include <Extrema_ExtPS.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Precision.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kParameterCount = 4096;
constexpr int kProjectionCount = 512;
constexpr int kGridSide = 1000;

enum SurfaceId { kBicubic4, kBicubic10, kBicubic40, kQuintic10, kRationalBicubic10, kSurfaceCount };

struct SurfaceSpec {
    int order;
    int controlPoints;
    bool rational;
    const char* name;
};

const SurfaceSpec kSurfaces[kSurfaceCount] = {{4, 4, false, "bicubic 4x4"},
                                              {4, 10, false, "bicubic 10x10"},
                                              {4, 40, false, "bicubic 40x40"},
                                              {6, 10, false, "quintic 10x10"},
                                              {4, 10, true, "rational bicubic 10x10"}};

struct Fixture {
    PeerSurfaces::SurfaceData data;
    std::unique_ptr<KrxNurbsDiPar> ours;
    Handle(Geom_BSplineSurface) peer;
    std::vector<double> uv;  // kParameterCount pairs
    std::vector<double> gridU;
    std::vector<double> gridV;
    std::vector<double> targets;  // kProjectionCount points near the surface
};

Fixture& GetFixture(SurfaceId id) {
    static std::unique_ptr<Fixture> cache[kSurfaceCount];
    std::unique_ptr<Fixture>& slot = cache[id];
    if (!slot) {
        const SurfaceSpec& spec = kSurfaces[id];
        slot = std::make_unique<Fixture>();
        std::mt19937 gen(7331u + static_cast<unsigned>(id) * 101u);
        PeerSurfaces::RandomSurfaceOptions o;
        o.orderU = spec.order;
        o.orderV = spec.order;
        o.innerKnotsU = spec.controlPoints - spec.order;
        o.innerKnotsV = spec.controlPoints - spec.order;
        o.simpleKnots = true;
        o.rational = spec.rational;
        o.minGap = 0.5;
        o.maxGap = 1.5;
        o.heightField = true;
        o.relief = 0.1;
        slot->data = PeerSurfaces::MakeRandomSurface(gen, o);
        slot->ours = std::make_unique<KrxNurbsDiPar>(PeerSurfaces::MakeOurs(slot->data));
        slot->peer = PeerSurfaces::MakePeer(slot->data, *slot->ours);
        const KrxNurbsDiPar& s = *slot->ours;
        std::uniform_real_distribution<double> du(s.GetStartU(), s.GetEndU());
        std::uniform_real_distribution<double> dv(s.GetStartV(), s.GetEndV());
        slot->uv.resize(2 * kParameterCount);
        for (int i = 0; i < kParameterCount; ++i) {
            slot->uv[2 * i] = du(gen);
            slot->uv[2 * i + 1] = dv(gen);
        }
        slot->gridU.resize(kGridSide);
        slot->gridV.resize(kGridSide);
        for (int i = 0; i < kGridSide; ++i) {
            const double t = static_cast<double>(i) / (kGridSide - 1);
            slot->gridU[i] = s.GetStartU() + t * (s.GetEndU() - s.GetStartU());
            slot->gridV[i] = s.GetStartV() + t * (s.GetEndV() - s.GetStartV());
        }
        // Targets: points over the inner 90% of the domain, moved along the
        // normal by up to 5% of the surface's extent.
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const double lu = s.GetEndU() - s.GetStartU();
        const double lv = s.GetEndV() - s.GetStartV();
        for (int i = 0; i < kProjectionCount; ++i) {
            const double at[2] = {s.GetStartU() + lu * (0.05 + 0.9 * unit(gen)),
                                  s.GetStartV() + lv * (0.05 + 0.9 * unit(gen))};
            Krx3DPoint p;
            Krx3DVector n;
            s.EvaluatePointNormalTo(at, p, n);
            const double h = o.extent * 0.05 * (2.0 * unit(gen) - 1.0);
            for (int c = 0; c < 3; ++c) {
                slot->targets.push_back(p.GetData()[c] + h * n.GetData()[c]);
            }
        }
    }
    return *slot;
}

enum Kind { kPoint, kD1Normal, kCurvature, kGridEvaluateGrid, kGridOnGridRaw, kProjection, kProjectionMinOnly };

const char* const kKindNames[] = {"point",
                                  "point+D1+normal",
                                  "curvature",
                                  "grid (EvaluateGrid)",
                                  "grid (OnGridRaw)",
                                  "projection",
                                  "projection (peer minima only)"};

struct Case {
    Kind kind;
    SurfaceId surface;
};

// Points a run handles per iteration.
double PointsPerIteration(Kind kind) {
    switch (kind) {
        case kGridEvaluateGrid:
        case kGridOnGridRaw:
            return static_cast<double>(kGridSide) * kGridSide;
        case kProjection:
        case kProjectionMinOnly:
            return kProjectionCount;
        default:
            return kParameterCount;
    }
}

double GoalOf(Kind kind) { return kind == kProjection || kind == kProjectionMinOnly ? 0.1 : 0.5; }

void UnitNormal(const double* su, const double* sv, double* n) {
    n[0] = su[1] * sv[2] - su[2] * sv[1];
    n[1] = su[2] * sv[0] - su[0] * sv[2];
    n[2] = su[0] * sv[1] - su[1] * sv[0];
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 1e-12) {
        n[0] /= len;
        n[1] /= len;
        n[2] /= len;
    }
}

// Disagreements between our projection and the peer's nearest extremum
// (distance differing by more than 1e-7 or either reporting failure), per
// surface, counted once outside the timed loops.
struct Agreement {
    int differ = 0;
    int oursFarther = 0;  // among them: both found a foot point, ours farther
    int total = 0;
};
std::map<int, Agreement> g_projectionAgreement;

struct PeerProjector {
    GeomAdaptor_Surface adaptor;
    Extrema_ExtPS extrema;

    PeerProjector(const Handle(Geom_BSplineSurface) & s, bool minOnly) : adaptor(s) {
        double u1, u2, v1, v2;
        s->Bounds(u1, u2, v1, v2);
        extrema.Initialize(adaptor, u1, u2, v1, v2, Precision::PConfusion(), Precision::PConfusion());
        if (minOnly) {
            extrema.SetFlag(Extrema_ExtFlag_MIN);
        }
    }

    // Nearest extremum; false when none.
    bool Project(const gp_Pnt& p, double& u, double& v, double& d2) {
        extrema.Perform(p);
        if (!extrema.IsDone() || extrema.NbExt() == 0) {
            return false;
        }
        int best = 1;
        for (int i = 2; i <= extrema.NbExt(); ++i) {
            if (extrema.SquareDistance(i) < extrema.SquareDistance(best)) {
                best = i;
            }
        }
        extrema.Point(best).Parameter(u, v);
        d2 = extrema.SquareDistance(best);
        return true;
    }
};

void CheckProjectionAgreement(SurfaceId id) {
    if (g_projectionAgreement.count(id) != 0) {
        return;
    }
    Fixture& f = GetFixture(id);
    KrxNormalProjOnSurf proj(f.ours.get());
    proj.SetSearchBounds(f.ours->GetStartU(), f.ours->GetEndU(), f.ours->GetStartV(), f.ours->GetEndV());
    proj.PrepareSamples(0);
    PeerProjector peer(f.peer, false);
    int differ = 0;
    int oursFarther = 0;
    for (int i = 0; i < kProjectionCount; ++i) {
        const double* t = &f.targets[3 * i];
        double uv[2];
        const bool ok = proj.ProjectPoint(Krx3DPoint(t[0], t[1], t[2]), uv);
        double S[3];
        f.ours->EvaluateRaw(uv, true, true, S);
        const double ours =
            std::sqrt((S[0] - t[0]) * (S[0] - t[0]) + (S[1] - t[1]) * (S[1] - t[1]) + (S[2] - t[2]) * (S[2] - t[2]));
        double pu = 0.0, pv = 0.0, d2 = 0.0;
        const bool peerOk = peer.Project(gp_Pnt(t[0], t[1], t[2]), pu, pv, d2);
        if (!ok || !peerOk || std::fabs(ours - std::sqrt(d2)) > 1e-7) {
            ++differ;
            if (ok && peerOk && ours > std::sqrt(d2)) {
                ++oursFarther;
            }
        }
    }
    g_projectionAgreement[id] = {differ, oursFarther, kProjectionCount};
}

void RunOurs(benchmark::State& state, const Case& c) {
    Fixture& f = GetFixture(c.surface);
    const KrxNurbsDiPar& s = *f.ours;
    double sink = 0.0;
    switch (c.kind) {
        case kPoint: {
            double S[3];
            for (auto _ : state) {
                for (int i = 0; i < kParameterCount; ++i) {
                    s.EvaluateRaw(&f.uv[2 * i], true, true, S);
                    sink += S[0];
                }
                benchmark::DoNotOptimize(sink);
            }
            break;
        }
        case kD1Normal: {
            double S[3], Su[3], Sv[3], n[3];
            for (auto _ : state) {
                for (int i = 0; i < kParameterCount; ++i) {
                    s.EvaluateRaw(&f.uv[2 * i], true, true, S, Su, Sv);
                    UnitNormal(Su, Sv, n);
                    sink += S[0] + n[0];
                }
                benchmark::DoNotOptimize(sink);
            }
            break;
        }
        case kCurvature: {
            Krx2DDirection d1, d2;
            double k1 = 0.0, k2 = 0.0;
            for (auto _ : state) {
                for (int i = 0; i < kParameterCount; ++i) {
                    s.PrincipalCurvatures(&f.uv[2 * i], d1, k1, d2, k2);
                    sink += k1 + k2;
                }
                benchmark::DoNotOptimize(sink);
            }
            break;
        }
        case kGridEvaluateGrid: {
            std::vector<double> out;
            for (auto _ : state) {
                s.EvaluateGrid(f.gridU, f.gridV, out);
                sink += out[out.size() / 2];
                benchmark::DoNotOptimize(sink);
            }
            break;
        }
        case kGridOnGridRaw: {
            Krx3AxesArray points;
            for (auto _ : state) {
                s.EvaluateOnGridRaw(f.gridU.data(), kGridSide, f.gridV.data(), kGridSide, points);
                benchmark::DoNotOptimize(points);
            }
            break;
        }
        case kProjection:
        case kProjectionMinOnly: {
            CheckProjectionAgreement(c.surface);
            KrxNormalProjOnSurf proj(f.ours.get());
            proj.SetSearchBounds(s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV());
            proj.PrepareSamples(0);
            double uv[2];
            for (auto _ : state) {
                for (int i = 0; i < kProjectionCount; ++i) {
                    const double* t = &f.targets[3 * i];
                    proj.ProjectPoint(Krx3DPoint(t[0], t[1], t[2]), uv);
                    sink += uv[0];
                }
                benchmark::DoNotOptimize(sink);
            }
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(PointsPerIteration(c.kind)));
}

void RunPeer(benchmark::State& state, const Case& c) {
    Fixture& f = GetFixture(c.surface);
    const Geom_BSplineSurface& s = *f.peer;
    double sink = 0.0;
    switch (c.kind) {
        case kPoint: {
            gp_Pnt p;
            for (auto _ : state) {
                for (int i = 0; i < kParameterCount; ++i) {
                    s.D0(f.uv[2 * i], f.uv[2 * i + 1], p);
                    sink += p.X();
                }
                benchmark::DoNotOptimize(sink);
            }
            break;
        }
        case kD1Normal: {
            gp_Pnt p;
            gp_Vec du, dv;
            double n[3];
            for (auto _ : state) {
                for (int i = 0; i < kParameterCount; ++i) {
                    s.D1(f.uv[2 * i], f.uv[2 * i + 1], p, du, dv);
                    const double su[3] = {du.X(), du.Y(), du.Z()};
                    const double sv[3] = {dv.X(), dv.Y(), dv.Z()};
                    UnitNormal(su, sv, n);
                    sink += p.X() + n[0];
                }
                benchmark::DoNotOptimize(sink);
            }
            break;
        }
        case kCurvature: {
            GeomLProp_SLProps props(f.peer, 2, 1e-9);
            for (auto _ : state) {
                for (int i = 0; i < kParameterCount; ++i) {
                    props.SetParameters(f.uv[2 * i], f.uv[2 * i + 1]);
                    if (props.IsCurvatureDefined()) {
                        sink += props.MaxCurvature() + props.MinCurvature();
                    }
                }
                benchmark::DoNotOptimize(sink);
            }
            break;
        }
        case kGridEvaluateGrid:
        case kGridOnGridRaw: {
            std::vector<double> out(3 * static_cast<std::size_t>(kGridSide) * kGridSide);
            gp_Pnt p;
            for (auto _ : state) {
                double* o = out.data();
                for (int i = 0; i < kGridSide; ++i) {
                    for (int j = 0; j < kGridSide; ++j) {
                        s.D0(f.gridU[i], f.gridV[j], p);
                        o[0] = p.X();
                        o[1] = p.Y();
                        o[2] = p.Z();
                        o += 3;
                    }
                }
                sink += out[out.size() / 2];
                benchmark::DoNotOptimize(sink);
            }
            break;
        }
        case kProjection:
        case kProjectionMinOnly: {
            PeerProjector peer(f.peer, c.kind == kProjectionMinOnly);
            double u = 0.0, v = 0.0, d2 = 0.0;
            for (auto _ : state) {
                for (int i = 0; i < kProjectionCount; ++i) {
                    const double* t = &f.targets[3 * i];
                    peer.Project(gp_Pnt(t[0], t[1], t[2]), u, v, d2);
                    sink += u;
                }
                benchmark::DoNotOptimize(sink);
            }
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(PointsPerIteration(c.kind)));
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (Kind kind : {kPoint, kD1Normal, kCurvature}) {
        for (int id = 0; id < kSurfaceCount; ++id) {
            cases.push_back({kind, static_cast<SurfaceId>(id)});
        }
    }
    for (Kind kind : {kGridEvaluateGrid, kGridOnGridRaw}) {
        for (SurfaceId id : {kBicubic10, kBicubic40, kQuintic10}) {
            cases.push_back({kind, id});
        }
    }
    for (Kind kind : {kProjection, kProjectionMinOnly}) {
        for (SurfaceId id : {kBicubic10, kBicubic40, kQuintic10}) {
            cases.push_back({kind, id});
        }
    }
    return cases;
}

std::string CaseName(const Case& c) {
    char name[96];
    std::snprintf(name, sizeof name, "/kind:%d/surface:%d", static_cast<int>(c.kind), static_cast<int>(c.surface));
    return name;
}

// The fastest of the repetitions: on a shared machine other load only ever
// adds time, so the minimum is the steadiest figure.
double MinimumOf(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Ours and the peer are registered case by case, one after the other, so
// that both see the same machine load.
void RegisterAll() {
    for (const Case& c : AllCases()) {
        benchmark::RegisterBenchmark(("BM_Ours" + CaseName(c)).c_str(), [c](benchmark::State& state) {
            RunOurs(state, c);
        })->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", MinimumOf);
        benchmark::RegisterBenchmark(("BM_Peer" + CaseName(c)).c_str(), [c](benchmark::State& state) {
            RunPeer(state, c);
        })->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", MinimumOf);
    }
}

// Console output as usual, plus the CPU time per iteration of every run
// (the minimum when repeated), kept for the ratio table.
class RatioReporter : public BenchTableReporter {
public:
    RatioReporter() : BenchTableReporter(Clock::Cpu, true) {}

    // With repetitions the table takes the minimum over them (the base keeps
    // the median).
    void ReportRuns(const std::vector<Run>& runs) override {
        BenchTableReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
                m_times[run.run_name.str()] = run.GetAdjustedCPUTime();
            }
        }
    }

    // Times per point in nanoseconds (CPU time: on a shared machine it is
    // steadier than wall time).
    void PrintTable() const override {
        std::printf("\n%-30s %-24s %12s %12s %8s %6s %5s\n", "case", "surface", "ours (ns)", "peer (ns)", "ratio",
                    "goal", "met");
        for (const Case& c : AllCases()) {
            const auto ours = m_times.find("BM_Ours" + CaseName(c));
            const auto peer = m_times.find("BM_Peer" + CaseName(c));
            if (ours == m_times.end() || peer == m_times.end() || peer->second <= 0.0) {
                continue;
            }
            const double scale = 1000.0 / PointsPerIteration(c.kind);
            const double ratio = ours->second / peer->second;
            std::printf("%-30s %-24s %12.1f %12.1f %8.3f %6.2f %5s\n", kKindNames[c.kind], kSurfaces[c.surface].name,
                        ours->second * scale, peer->second * scale, ratio, GoalOf(c.kind),
                        ratio <= GoalOf(c.kind) ? "yes" : "no");
        }
        for (const auto& [id, a] : g_projectionAgreement) {
            std::printf(
                "projection on %s: %d of %d foot points differ from the peer's nearest one (%d of them "
                "farther than the peer's)\n",
                kSurfaces[id].name, a.differ, a.total, a.oursFarther);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    RatioReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}

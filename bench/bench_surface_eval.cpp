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
//   nearest, reused ours KrxNormalProjOnSurf::ProjectPoint (one projector
//                   for all points), peer GeomAPI_ProjectPointOnSurf (Init
//                   once, Perform per point)
//   nearest, single ours KrxNurbsDiPar::ClosestPoint per point, peer a fresh
//                   GeomAPI_ProjectPointOnSurf per point
// on points near, off and beyond the boundary of the surface; before the
// runs both sides' answers are compared with a brute-force nearest distance
// (dense grid refined by a compass search, plain evaluation) and their misses
// counted (a miss: farther than the reference by more than
// max(1e-9 d, 1e-12)). BoundaryBoundaryDistance is timed against the peer's
// curve extrema on the iso-curves of the same sides, with the misses of both
// against a brute-force minimum over both boundaries.
// After the runs a table gives the time per point of ours and the peer and
// the ratio (ours / peer).
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/tests/PeerSurfaceSupport.h"
#include "testing/KrxCurveBruteForce.h"
#include "testing/KrxSurfaceBruteForce.h"

#include <Extrema_ExtPS.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Curve.hxx>
#include <Standard_Failure.hxx>

#include <Extrema_ExtPS.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Precision.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kParameterCount = 4096;
constexpr int kProjectionCount = 512;
constexpr int kGridSide = 1000;
constexpr int kNearestCount = 192;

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
    std::vector<double> nearestTargets;  // kNearestCount points near, off and beyond
};

void UnitNormalOf(const double* su, const double* sv, double* n) {
    n[0] = su[1] * sv[2] - su[2] * sv[1];
    n[1] = su[2] * sv[0] - su[0] * sv[2];
    n[2] = su[0] * sv[1] - su[1] * sv[0];
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int c = 0; c < 3; ++c) {
        n[c] = len > 1e-300 ? n[c] / len : 0.0;
    }
}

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
        // Nearest-point targets: a third near the surface, a third off it by
        // up to half the extent on either side, a third beyond a boundary.
        for (int i = 0; i < kNearestCount; ++i) {
            double at[2] = {s.GetStartU() + lu * unit(gen), s.GetStartV() + lv * unit(gen)};
            const int kind = i % 3;
            int side = 0;
            if (kind == 2) {
                side = static_cast<int>(4.0 * unit(gen)) % 4;
                if (side < 2) {
                    at[0] = side == 0 ? s.GetStartU() : s.GetEndU();
                } else {
                    at[1] = side == 2 ? s.GetStartV() : s.GetEndV();
                }
            }
            double S[3], Su[3], Sv[3];
            s.EvaluateRaw(at, true, true, S, Su, Sv);
            double n[3];
            UnitNormalOf(Su, Sv, n);
            const double sign = unit(gen) < 0.5 ? -1.0 : 1.0;
            double h = sign * o.extent * (kind == 0 ? 0.05 * unit(gen) : 0.5 * unit(gen));
            double out[3] = {0.0, 0.0, 0.0};
            if (kind == 2) {
                const double* T = side < 2 ? Su : Sv;
                const double lt = std::sqrt(T[0] * T[0] + T[1] * T[1] + T[2] * T[2]);
                const double away = (side == 0 || side == 2) ? -1.0 : 1.0;
                for (int c = 0; c < 3; ++c) {
                    out[c] = away * 0.3 * o.extent * unit(gen) * T[c] / lt;
                }
                h *= 0.4;
            }
            for (int c = 0; c < 3; ++c) {
                slot->nearestTargets.push_back(S[c] + h * n[c] + out[c]);
            }
        }
    }
    return *slot;
}

enum Kind {
    kPoint,
    kD1Normal,
    kCurvature,
    kGridEvaluateGrid,
    kGridOnGridRaw,
    kProjection,
    kProjectionMinOnly,
    kNearestReused,
    kNearestSingle
};

const char* const kKindNames[] = {"point",
                                  "point+D1+normal",
                                  "curvature",
                                  "grid (EvaluateGrid)",
                                  "grid (OnGridRaw)",
                                  "projection",
                                  "projection (peer minima only)",
                                  "nearest, reused",
                                  "nearest, single call"};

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
        case kNearestReused:
        case kNearestSingle:
            return kNearestCount;
        default:
            return kParameterCount;
    }
}

double GoalOf(Kind kind) {
    switch (kind) {
        case kProjection:
        case kProjectionMinOnly:
            return 0.1;
        case kNearestReused:
            return 0.05;
        case kNearestSingle:
            return 0.2;
        default:
            return 0.5;
    }
}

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

// Misses against the brute-force nearest distance, per surface, counted once
// outside the timed loops.
struct Misses {
    int reused = 0;   // our reused projector
    int single = 0;   // our ClosestPoint
    int peer = 0;     // the peer (no foot point counts as a miss)
    int total = 0;
};
std::map<int, Misses> g_nearestMisses;

double DistanceTo(const KrxNurbsDiPar& s, const double* t, const double* uv) {
    return KrxSurfaceBruteForce::PointDistance(s, t, uv);
}

void CountNearestMisses(SurfaceId id) {
    if (g_nearestMisses.count(id) != 0) {
        return;
    }
    Fixture& f = GetFixture(id);
    KrxNurbsDiPar& s = *f.ours;
    const double rect[4] = {s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV()};
    // Eight samples per span and direction at least.
    const int spans = std::max(s.GetKnotVectorU().GetNumberOfSpans(), s.GetKnotVectorV().GetNumberOfSpans());
    const int samples = std::max(60, 8 * spans);
    KrxNormalProjOnSurf proj(&s);
    GeomAPI_ProjectPointOnSurf peer;
    peer.Init(f.peer, rect[0], rect[1], rect[2], rect[3]);
    Misses m;
    for (int i = 0; i < kNearestCount; ++i) {
        const double* t = &f.nearestTargets[3 * i];
        const double reference = KrxSurfaceBruteForce::NearestDistance(s, t, rect, nullptr, samples);
        double uv[2] = {0.0, 0.0};
        proj.ProjectPoint(Krx3DPoint(t[0], t[1], t[2]), uv);
        if (KrxSurfaceBruteForce::IsMiss(DistanceTo(s, t, uv), reference)) {
            ++m.reused;
        }
        if (KrxSurfaceBruteForce::IsMiss(s.ClosestPoint(Krx3DPoint(t[0], t[1], t[2]), uv, false), reference)) {
            ++m.single;
        }
        peer.Perform(gp_Pnt(t[0], t[1], t[2]));
        if (peer.NbPoints() == 0 || KrxSurfaceBruteForce::IsMiss(peer.LowerDistance(), reference)) {
            ++m.peer;
        }
        ++m.total;
    }
    g_nearestMisses[id] = m;
}

// BoundaryBoundaryDistance against OpenCASCADE's GeomAPI_ExtremaCurveCurve on
// the same sides (the peer surface's iso-curves, taken in the timed call as a
// user would): random pairs of surfaces of orders 2 to 5, polynomial and
// rational, simple and multiple interior knots, the second moved beside the
// first. Time per boundary pair (best of five rounds) and the misses of both
// sides against a brute-force minimum over both sides (a grid on each side,
// every grid minimum refined by golden section, by surface evaluation).
struct BoundaryPairs {
    int misses = 0;
    int peerMisses = 0;
    int total = 0;
    double ours = 0.0;  // seconds per pair
    double peer = 0.0;
};

BoundaryPairs MeasureBoundaryBoundary() {
    struct Case {
        std::unique_ptr<KrxNurbsDiPar> a, b;
        Handle(Geom_BSplineSurface) peerA, peerB;
        int sideA = 0, sideB = 0;
        double reference = 0.0;
    };
    std::mt19937 rng(515);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Case> cases;
    for (int trial = 0; trial < 60; ++trial) {
        PeerSurfaces::RandomSurfaceOptions o;
        o.orderU = 2 + trial % 4;
        o.orderV = 2 + (trial / 4) % 4;
        o.innerKnotsU = trial % 3;
        o.innerKnotsV = (trial / 3) % 3;
        o.rational = trial % 2 == 1;
        o.simpleKnots = trial % 3 != 2;
        o.extent = 1.0;
        PeerSurfaces::SurfaceData da = PeerSurfaces::MakeRandomSurface(rng, o);
        PeerSurfaces::SurfaceData db = PeerSurfaces::MakeRandomSurface(rng, o);
        // The second one moved beside the first.
        const double shift[3] = {2.0 * unit(rng) - 1.0, 2.5 + unit(rng), 2.0 * unit(rng) - 1.0};
        for (std::size_t i = 0; i < db.poles.size(); ++i) {
            db.poles[i] += shift[i % 3];
        }
        Case c;
        c.a = std::make_unique<KrxNurbsDiPar>(PeerSurfaces::MakeOurs(da));
        c.b = std::make_unique<KrxNurbsDiPar>(PeerSurfaces::MakeOurs(db));
        c.peerA = PeerSurfaces::MakePeer(da, *c.a);
        c.peerB = PeerSurfaces::MakePeer(db, *c.b);
        c.sideA = trial % 4;
        c.sideB = (trial / 4) % 4;
        auto point = [](const KrxNurbsDiPar& s, int side, double x, double* P) {
            const double u = s.GetStartU() + x * (s.GetEndU() - s.GetStartU());
            const double v = s.GetStartV() + x * (s.GetEndV() - s.GetStartV());
            double uv[2];
            switch (side) {
                case 0: uv[0] = u; uv[1] = s.GetStartV(); break;
                case 1: uv[0] = s.GetStartU(); uv[1] = v; break;
                case 2: uv[0] = u; uv[1] = s.GetEndV(); break;
                default: uv[0] = s.GetEndU(); uv[1] = v; break;
            }
            double out[8] = {0};
            s.EvaluateRaw(uv, true, true, out);
            std::copy(out, out + 3, P);
        };
        auto distance = [&](double x, double y) {
            double P[3], Q[3];
            point(*c.a, c.sideA, x, P);
            point(*c.b, c.sideB, y, Q);
            return std::sqrt((P[0] - Q[0]) * (P[0] - Q[0]) + (P[1] - Q[1]) * (P[1] - Q[1]) +
                             (P[2] - Q[2]) * (P[2] - Q[2]));
        };
        c.reference = KrxCurveBruteForce::BruteMinimum(
            [&](double x) {
                return KrxCurveBruteForce::BruteMinimum([&](double y) { return distance(x, y); }, 0.0, 1.0, 120);
            },
            0.0, 1.0, 120);
        cases.push_back(std::move(c));
    }
    auto ours = [](const Case& c) {
        double uvA[2], uvB[2];
        const double d2 = BoundaryBoundaryDistance(c.sideA, c.a.get(), c.sideB, c.b.get(), uvA, uvB);
        return d2 >= 0.0 ? std::sqrt(d2) : HUGE_VAL;
    };
    auto peer = [](const Case& c) {
        auto side = [](const Handle(Geom_BSplineSurface)& s, int which) -> Handle(Geom_Curve) {
            double u0, u1, v0, v1;
            s->Bounds(u0, u1, v0, v1);
            switch (which) {
                case 0: return s->VIso(v0);
                case 1: return s->UIso(u0);
                case 2: return s->VIso(v1);
                default: return s->UIso(u1);
            }
        };
        try {
            GeomAPI_ExtremaCurveCurve extrema(side(c.peerA, c.sideA), side(c.peerB, c.sideB));
            return extrema.NbExtrema() > 0 ? extrema.LowerDistance() : HUGE_VAL;
        } catch (const Standard_Failure&) {
            return HUGE_VAL;
        }
    };
    BoundaryPairs result;
    for (const Case& c : cases) {
        ++result.total;
        result.misses += KrxSurfaceBruteForce::IsMiss(ours(c), c.reference);
        result.peerMisses += KrxSurfaceBruteForce::IsMiss(peer(c), c.reference);
    }
    auto seconds = [&](const std::function<double(const Case&)>& f) {
        double best = HUGE_VAL;
        double sink = 0.0;
        for (int round = 0; round < 5; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (const Case& c : cases) {
                sink += f(c);
            }
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            best = std::min(best, elapsed.count() / static_cast<double>(cases.size()));
        }
        benchmark::DoNotOptimize(sink);
        return best;
    };
    result.ours = seconds(ours);
    result.peer = seconds(peer);
    return result;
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
        case kNearestReused: {
            CountNearestMisses(c.surface);
            KrxNormalProjOnSurf proj(f.ours.get());
            double uv[2];
            for (auto _ : state) {
                for (int i = 0; i < kNearestCount; ++i) {
                    const double* t = &f.nearestTargets[3 * i];
                    proj.ProjectPoint(Krx3DPoint(t[0], t[1], t[2]), uv);
                    sink += uv[0];
                }
                benchmark::DoNotOptimize(sink);
            }
            break;
        }
        case kNearestSingle: {
            CountNearestMisses(c.surface);
            double uv[2];
            for (auto _ : state) {
                for (int i = 0; i < kNearestCount; ++i) {
                    const double* t = &f.nearestTargets[3 * i];
                    sink += f.ours->ClosestPoint(Krx3DPoint(t[0], t[1], t[2]), uv, false);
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
        case kNearestReused: {
            double u1, u2, v1, v2;
            f.peer->Bounds(u1, u2, v1, v2);
            GeomAPI_ProjectPointOnSurf peer;
            peer.Init(f.peer, u1, u2, v1, v2);
            for (auto _ : state) {
                for (int i = 0; i < kNearestCount; ++i) {
                    const double* t = &f.nearestTargets[3 * i];
                    peer.Perform(gp_Pnt(t[0], t[1], t[2]));
                    if (peer.NbPoints() > 0) {
                        sink += peer.LowerDistance();
                    }
                }
                benchmark::DoNotOptimize(sink);
            }
            break;
        }
        case kNearestSingle: {
            for (auto _ : state) {
                for (int i = 0; i < kNearestCount; ++i) {
                    const double* t = &f.nearestTargets[3 * i];
                    GeomAPI_ProjectPointOnSurf peer(gp_Pnt(t[0], t[1], t[2]), f.peer);
                    if (peer.NbPoints() > 0) {
                        sink += peer.LowerDistance();
                    }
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
    for (Kind kind : {kNearestReused, kNearestSingle}) {
        for (int id = 0; id < kSurfaceCount; ++id) {
            cases.push_back({kind, static_cast<SurfaceId>(id)});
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
        for (const auto& [id, m] : g_nearestMisses) {
            std::printf(
                "nearest point on %s: misses against brute force of %d points: ours reused %d, ours "
                "ClosestPoint %d, peer %d\n",
                kSurfaces[id].name, m.total, m.reused, m.single, m.peer);
        }
        const BoundaryPairs b = MeasureBoundaryBoundary();
        std::printf(
            "\nBoundaryBoundaryDistance against GeomAPI_ExtremaCurveCurve on the iso-curves, %d boundary pairs: "
            "time per pair ours %.2f us, peer %.2f us, ratio %.3f; misses against brute force ours %d, peer %d\n",
            b.total, b.ours * 1e6, b.peer * 1e6, b.ours / b.peer, b.misses, b.peerMisses);
    }
};

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    RatioReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}

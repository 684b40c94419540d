// Constant-radius fillet: our kernel's trace between two NURBS half planes
// at 90 degrees and between a NURBS plane and a quarter cylinder standing
// on it, and OpenCASCADE's BRepFilletAPI_MakeFillet on the same supports
// (B-spline faces sewn into a shell) as the peer. After the timings it
// prints both whole-fillet times and their ratio, and the accuracy of both,
// measured the same way against the closed form: the largest
// |distance to the section centre line - r| over 1,000 samples of the
// fillet surface.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fillets/tests/FilletPeer.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

constexpr double kRadius = 1.5;

KrxKnotVector Bezier(int order, double a, double b) {
    const double knots[2] = {a, b};
    const int mult[2] = {order, order};
    return KrxKnotVector(order, 2, knots, mult);
}

KrxNurbsDiPar* Plane(const double* o, const double* du, const double* dv, double s1, double t1) {
    std::vector<double> net;
    for (double s : {0.0, s1}) {
        for (double t : {0.0, t1}) {
            for (int k = 0; k < 3; ++k) {
                net.push_back(o[k] + s * du[k] + t * dv[k]);
            }
        }
    }
    return new KrxNurbsDiPar(net, Bezier(2, 0.0, s1), Bezier(2, 0.0, t1), 3, false);
}

KrxNurbsDiPar* QuarterCylinder(double r, double h) {
    const double w = std::sqrt(0.5);
    const double arc[3][3] = {{r, 0, 1}, {r, r, w}, {0, r, 1}};
    std::vector<double> net;
    for (const auto& p : arc) {
        for (double z : {0.0, h}) {
            net.insert(net.end(), {p[2] * p[0], p[2] * p[1], p[2] * z, p[2]});
        }
    }
    return new KrxNurbsDiPar(net, Bezier(3, 0.0, 1.0), Bezier(2, 0.0, h), 4, true);
}

int SideTowards(const KrxNurbsDiPar& s, double u, double v, const double* wanted) {
    const double uv[2] = {u, v};
    double p[3], n[3], su[3], sv[3], nu[3], nv[3];
    s.EvaluateNormalDerivativesSided(uv, true, true, p, n, su, sv, nu, nv, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr);
    return n[0] * wanted[0] + n[1] * wanted[1] + n[2] * wanted[2] > 0.0 ? 1 : -1;
}

struct Supports {
    HevKrRefPtr<KrxNurbsDiPar> a, b;
    HevKrRefPtr<KrxRadiusOrChordFillet> fillet;
};

// Half planes z = 0 (y >= 0) and y = 0 (z >= 0), 10 x 10: centre line
// (x, r, r).
Supports Wedge() {
    Supports s;
    const double o[3] = {0, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
    s.a = HevKrRefPtr<KrxNurbsDiPar>::Adopt(Plane(o, ex, ey, 10, 10));
    s.b = HevKrRefPtr<KrxNurbsDiPar>::Adopt(Plane(o, ex, ez, 10, 10));
    s.fillet = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
    s.fillet->SetFirstSurface(s.a.Get(), SideTowards(*s.a, 5, 5, ez));
    s.fillet->SetSecondSurface(s.b.Get(), SideTowards(*s.b, 5, 5, ey));
    s.fillet->SetRadius(kRadius);
    return s;
}

// Plane z = 0 and the quarter cylinder of radius 3 about z: centre circle
// of radius 3 + r at height r.
Supports Base() {
    Supports s;
    const double o[3] = {-10, -10, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
    s.a = HevKrRefPtr<KrxNurbsDiPar>::Adopt(Plane(o, ex, ey, 20, 20));
    s.b = HevKrRefPtr<KrxNurbsDiPar>::Adopt(QuarterCylinder(3.0, 6.0));
    const double out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    s.fillet = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
    s.fillet->SetFirstSurface(s.a.Get(), SideTowards(*s.a, 10, 10, ez));
    s.fillet->SetSecondSurface(s.b.Get(), SideTowards(*s.b, 0.5, 1.0, out));
    s.fillet->SetRadius(kRadius);
    return s;
}

void RunOurs(benchmark::State& state, Supports (*make)()) {
    Supports s = make();
    int points = 0;
    for (auto _ : state) {
        const bool ok = s.fillet->Compute();
        benchmark::DoNotOptimize(ok);
        points = ok ? s.fillet->GetSegmentInterpol(0)->GetCount() : 0;
    }
    state.counters["points"] = points;
    state.counters["per_point"] =
        benchmark::Counter(points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_OursPlanePlane90(benchmark::State& state) { RunOurs(state, Wedge); }
void BM_OursPlaneCylinder(benchmark::State& state) { RunOurs(state, Base); }

BENCHMARK(BM_OursPlanePlane90)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursPlaneCylinder)->Unit(benchmark::kMicrosecond);

// The peer's shells: the same supports, the plane around the cylinder
// trimmed to the cylinder's outside so that the two faces share its arc.
fillet_peer::Shell PeerWedge() { return fillet_peer::Wedge(10.0); }
fillet_peer::Shell PeerBase() { return fillet_peer::PlaneAndCylinder(3.0, 6.0, 10.0); }

// The peer's whole fillet on a built shell: set-up, trace, surfaces and the
// B-rep assembly of the result.
void RunPeer(benchmark::State& state, fillet_peer::Shell (*make)()) {
    const fillet_peer::Shell shell = make();
    if (!shell.error.empty()) {
        state.SkipWithError(shell.error.c_str());
        return;
    }
    for (auto _ : state) {
        const fillet_peer::Fillet f = fillet_peer::MakeFillet(shell, kRadius);
        benchmark::DoNotOptimize(f.faces.size());
    }
}

void BM_PeerPlanePlane90(benchmark::State& state) { RunPeer(state, PeerWedge); }
void BM_PeerPlaneCylinder(benchmark::State& state) { RunPeer(state, PeerBase); }

BENCHMARK(BM_PeerPlanePlane90)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerPlaneCylinder)->Unit(benchmark::kMicrosecond);

// Best mean time of one call, in microseconds, over 7 batches each of at
// least 0.1 s: both sides timed by the same clock in the same run.
template <class F>
double BestMicroseconds(F call) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    int n = 1;
    for (int batch = 0; batch < 7;) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < n; ++i) {
            call();
        }
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (us < 1e5) {
            n *= 2;
            continue;
        }
        best = std::min(best, us / n);
        ++batch;
    }
    return best;
}

void CompareTimes(const char* name, Supports (*ours)(), fillet_peer::Shell (*peer)()) {
    Supports s = ours();
    const fillet_peer::Shell shell = peer();
    if (!s.fillet->Compute() || !shell.error.empty() || !fillet_peer::MakeFillet(shell, kRadius).error.empty()) {
        std::printf("  %-30s a fillet failed\n", name);
        return;
    }
    const double tOurs = BestMicroseconds([&] { benchmark::DoNotOptimize(s.fillet->Compute()); });
    const double tPeer = BestMicroseconds([&] {
        const fillet_peer::Fillet f = fillet_peer::MakeFillet(shell, kRadius);
        benchmark::DoNotOptimize(f.faces.size());
    });
    std::printf("  %-30s ours %9.1f us   peer %9.1f us   ours/peer %.3f (goal <= 0.5)\n", name, tOurs, tPeer,
                tOurs / tPeer);
}

// Largest |distance from the centre line - r| over 1,000 samples of our
// section arcs between the first and last crossing.
double OurError(Supports (*make)(), bool cylinder) {
    Supports s = make();
    if (!s.fillet->Compute()) {
        return -1.0;
    }
    const int n = s.fillet->GetBoundaryCrossingCount();
    int code;
    double t0 = 0, t1 = 0;
    s.fillet->GetBoundaryCrossing(0, &code, &t0);
    s.fillet->GetBoundaryCrossing(n - 1, &code, &t1);
    double worst = 0.0;
    for (int i = 0; i < 50; ++i) {
        const double t = t0 + (t1 - t0) * i / 49.0;
        for (int k = 0; k < 20; ++k) {
            double p[3];
            s.fillet->ComputeSectionArc(-1.0 + 2.0 * k / 19.0, t, p, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
            double d;
            if (cylinder) {
                const double rho = std::hypot(p[0], p[1]);
                d = std::hypot(rho - (3.0 + kRadius), p[2] - kRadius);
            } else {
                d = std::hypot(p[1] - kRadius, p[2] - kRadius);
            }
            worst = std::max(worst, std::fabs(d - kRadius));
        }
    }
    return worst;
}

// The same measure on the peer's fillet faces: 50 x 20 samples over each
// face's parameter box.
double PeerError(fillet_peer::Shell (*make)(), bool cylinder, int* samples) {
    const fillet_peer::Fillet f = fillet_peer::MakeFillet(make(), kRadius);
    *samples = 0;
    if (!f.error.empty()) {
        std::printf("  peer failed: %s\n", f.error.c_str());
        return -1.0;
    }
    double worst = 0.0;
    fillet_peer::SampleFaces(f, 50, 20, [&](const gp_Pnt& p) {
        const double d = cylinder ? std::hypot(std::hypot(p.X(), p.Y()) - (3.0 + kRadius), p.Z() - kRadius)
                                  : std::hypot(p.Y() - kRadius, p.Z() - kRadius);
        worst = std::max(worst, std::fabs(d - kRadius));
        ++*samples;
    });
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nAccuracy, largest |distance to the centre line - r| over 1,000 samples (r = %g):\n", kRadius);
    std::printf("  ours, planes at 90 degrees:     %.3e (trace tolerance 1e-4)\n", OurError(Wedge, false));
    std::printf("  ours, plane and cylinder:       %.3e (trace tolerance 1e-4)\n", OurError(Base, true));
    int n = 0;
    double e = PeerError(PeerWedge, false, &n);
    std::printf("  peer, planes at 90 degrees:     %.3e (%d samples)\n", e, n);
    e = PeerError(PeerBase, true, &n);
    std::printf("  peer, plane and cylinder:       %.3e (%d samples)\n", e, n);
    std::printf("\nWhole fillet, best mean of one call over 7 batches of at least 0.1 s:\n");
    CompareTimes("planes at 90 degrees:", Wedge, PeerWedge);
    CompareTimes("plane and cylinder:", Base, PeerBase);
    return 0;
}

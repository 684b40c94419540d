// Constant-radius fillet: our kernel's trace between two NURBS half planes
// at 90 degrees and between a NURBS plane and a quarter cylinder standing
// on it. After the timings it prints the accuracy, measured against the
// closed form: the largest |distance to the section centre line - r| over
// 1,000 samples of the fillet surface.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nAccuracy, largest |distance to the centre line - r| over 1,000 samples (r = %g):\n", kRadius);
    std::printf("  ours, planes at 90 degrees:     %.3e (trace tolerance 1e-4)\n", OurError(Wedge, false));
    std::printf("  ours, plane and cylinder:       %.3e (trace tolerance 1e-4)\n", OurError(Base, true));
    return 0;
}

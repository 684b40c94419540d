// The fillet of one face pair as the fillet operator computes it (the kernel
// fillet set up, computed with its possible retry, and its solutions cut into
// segments on the faces: ComputeOneGeoFillet with CreateSegmentsOnFaces),
// against OpenCASCADE's BRepFilletAPI_MakeFillet::Build on the same common
// edge of the same supports sewn into a shell. Three pairs: two planes at 90
// degrees, a plane with a quarter cylinder standing on it, two bicubic
// patches meeting at 70 to 110 degrees along their common edge.
//
// Ours stops before the fitting and the trims, the peer builds its fillet
// faces and the trimmed shell: the goal is at most the peer's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include "framework/HevKrConfig.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fillets/tests/FilletPeer.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

constexpr double kRadius = 1.5;

struct Pair {
    const char* name;
    HevKrRefPtr<KrxNurbsDiPar> s1, s2;
    HevKrRefPtr<HevKrTopFace> f1, f2;
    int sign1 = 1, sign2 = 1;
    fillet_peer::Shell shell;
};

HevKrRefPtr<HevKrTopFace> FaceOf(const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, surface, 1);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body) {
        body->GetFaces(faces);
    }
    return faces.empty() ? HevKrRefPtr<HevKrTopFace>() : faces[0];
}

bool Keeps(const KrxNurbsDiPar& s, double u, double v, double x, double y, double z) {
    const double wanted[3] = {x, y, z};
    return fillet_test::KeepsSide(s, u, v, wanted);
}

Pair Wedge() {
    Pair p;
    p.name = "planes at 90 degrees";
    p.s1 = fillet_test::FirstHalfPlane(10.0, 10.0);
    p.s2 = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    p.sign1 = Keeps(*p.s1, 5, 5, 0, 0, 1) ? 1 : -1;
    p.sign2 = Keeps(*p.s2, 5, 5, 0, 1, 0) ? 1 : -1;
    p.shell = fillet_peer::Wedge(10.0);
    return p;
}

// Ours on the whole plane (the kernel fillet keeps to the cylinder's
// outside), the peer's plane trimmed around the cylinder so that the two
// faces share its bottom arc.
Pair PlaneAndCylinder() {
    Pair p;
    p.name = "plane and cylinder";
    const double o[3] = {-10, -10, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    p.s1 = fillet_test::MakePlane(o, du, dv, 0.0, 20.0, 0.0, 20.0);
    p.s2 = fillet_test::QuarterCylinder(3.0, 6.0);
    p.sign1 = Keeps(*p.s1, 10, 10, 0, 0, 1) ? 1 : -1;
    p.sign2 = Keeps(*p.s2, 0.5, 1.0, std::sqrt(0.5), std::sqrt(0.5), 0) ? 1 : -1;
    p.shell = fillet_peer::PlaneAndCylinder(3.0, 6.0, 10.0);
    return p;
}

// The control nets of the two bicubic patches: a bumped floor whose edge
// v = 0 is the x axis from 0 to 20, and a twisted wall rising from it at 70
// to 110 degrees.
void BicubicNets(std::vector<double>& floor, std::vector<double>& wall) {
    const double angles[4] = {70.0, 85.0, 100.0, 110.0};
    for (int i = 0; i < 4; ++i) {
        const double a = angles[i] * M_PI / 180.0;
        for (int j = 0; j < 4; ++j) {
            const double x = 20.0 * i / 3.0;
            const double w = 15.0 * j / 3.0;
            const double bump = j == 0 ? 0.0 : 0.6 * std::sin(1.3 * i + 0.7 * j);
            floor.insert(floor.end(), {x, w, bump});
            const double lean = j == 0 ? 0.0 : 0.4 * std::cos(0.9 * i + 1.1 * j);
            wall.insert(wall.end(), {x + lean, w * std::cos(a), w * std::sin(a)});
        }
    }
}

TopoDS_Face PeerBicubic(const std::vector<double>& net) {
    TColgp_Array2OfPnt poles(1, 4, 1, 4);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double* q = &net[3 * (4 * i + j)];
            poles(i + 1, j + 1) = gp_Pnt(q[0], q[1], q[2]);
        }
    }
    TColStd_Array1OfReal uk(1, 2), vk(1, 2);
    TColStd_Array1OfInteger um(1, 2), vm(1, 2);
    uk(1) = 0.0, uk(2) = 20.0, vk(1) = 0.0, vk(2) = 15.0;
    um.Init(4);
    vm.Init(4);
    return BRepBuilderAPI_MakeFace(new Geom_BSplineSurface(poles, uk, vk, um, vm, 3, 3), 1e-7);
}

Pair Bicubic() {
    Pair p;
    p.name = "bicubic patches 70-110 deg";
    std::vector<double> floor, wall;
    BicubicNets(floor, wall);
    using fillet_test::BezierKnots;
    p.s1 = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(floor, BezierKnots(4, 0.0, 20.0), BezierKnots(4, 0.0, 15.0), 3, false));
    p.s2 = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(wall, BezierKnots(4, 0.0, 20.0), BezierKnots(4, 0.0, 15.0), 3, false));
    p.sign1 = Keeps(*p.s1, 10, 7, 0, 0, 1) ? 1 : -1;
    p.sign2 = Keeps(*p.s2, 10, 7, 0, 1, 0) ? 1 : -1;
    p.shell = fillet_peer::Sew(PeerBicubic(floor), PeerBicubic(wall));
    return p;
}

using Maker = Pair (*)();
const Maker kPairs[] = {Wedge, PlaneAndCylinder, Bicubic};

struct Ours {
    HevKrRefPtr<HevKrTopFilletOperator> op = CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>());
    Pair pair;
    explicit Ours(Maker make) : pair(make()) {
        pair.f1 = FaceOf(pair.s1);
        pair.f2 = FaceOf(pair.s2);
        op->SetRadii(kRadius, kRadius, 1.5, 0);
    }
    // Number of solutions; the segments go to `segments`.
    int Run(HevKrTopFilletOperator::SegmentList& segments) {
        segments.clear();
        int i1 = 0, i2 = 0, count = 0, s1 = pair.sign1, s2 = pair.sign2;
        double total = 0.0, empty = 0.0;
        return op->ComputeOneGeoFillet(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, i1, i2, count, total, empty, s1,
                                       pair.s1.Get(), pair.f1, HevKrRefPtr<KrxNurbsPCurve>(), s2, pair.s2.Get(),
                                       pair.f2, HevKrRefPtr<KrxNurbsPCurve>(), segments);
    }
};

void BM_Ours(benchmark::State& state) {
    Ours ours(kPairs[state.range(0)]);
    HevKrTopFilletOperator::SegmentList segments;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ours.Run(segments));
    }
    state.SetLabel(ours.pair.name);
    state.counters["segments"] = static_cast<double>(segments.size());
}

void BM_Peer(benchmark::State& state) {
    const Pair pair = kPairs[state.range(0)]();
    state.SetLabel(pair.name);
    if (!pair.shell.error.empty()) {
        state.SkipWithError(pair.shell.error.c_str());
        return;
    }
    for (auto _ : state) {
        const fillet_peer::Fillet f = fillet_peer::MakeFillet(pair.shell, kRadius);
        benchmark::DoNotOptimize(f.faces.size());
    }
}

BENCHMARK(BM_Ours)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Best mean time of one call, in microseconds, over 5 batches each of at
// least 0.1 s: both sides timed by the same clock in the same run.
template <class F>
double BestMicroseconds(F call) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    int n = 1;
    for (int batch = 0; batch < 5;) {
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

// Largest departure of our sections from the radius along the segments:
// the centre's distance from each support by its global closest point.
double OurRadiusError(Ours& ours, const HevKrTopFilletOperator::SegmentList& segments) {
    double worst = 0.0;
    for (const auto& segment : segments) {
        int index = 0;
        HevKrRefPtr<KrxGeoFillet> f = HevKrRefPtr<KrxGeoFillet>::Adopt(segment->GetKernelFillet(&index));
        double a = 0.0, b = 0.0;
        segment->GetRange(&a, &b);
        for (int k = 0; k <= 100; ++k) {
            double c[3], d[3], uv[2];
            f->EvaluateCenter(a + (b - a) * k / 100.0, c, d);
            for (KrxNurbsDiPar* s : {ours.pair.s1.Get(), ours.pair.s2.Get()}) {
                worst = std::max(worst, std::fabs(s->ClosestPoint(Krx3DPoint(c[0], c[1], c[2]), uv, false) - kRadius));
            }
        }
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nOne face pair, radius %g: ComputeOneGeoFillet + CreateSegmentsOnFaces against\n"
                "BRepFilletAPI_MakeFillet::Build on the common edge (best of 5 batches, us)\n",
                kRadius);
    std::printf("  %-28s %10s %10s %9s %9s %14s\n", "pair", "ours", "peer", "ratio", "segments", "radius error");
    for (Maker make : kPairs) {
        Ours ours(make);
        HevKrTopFilletOperator::SegmentList segments;
        const int solutions = ours.Run(segments);
        const fillet_peer::Fillet check = fillet_peer::MakeFillet(ours.pair.shell, kRadius);
        if (solutions == 0 || !check.error.empty()) {
            std::printf("  %-28s failed: ours %d solutions, peer %s\n", ours.pair.name, solutions,
                        check.error.empty() ? "ok" : check.error.c_str());
            continue;
        }
        const double error = OurRadiusError(ours, segments);
        const double tOurs = BestMicroseconds([&] { benchmark::DoNotOptimize(ours.Run(segments)); });
        const double tPeer = BestMicroseconds([&] {
            const fillet_peer::Fillet f = fillet_peer::MakeFillet(ours.pair.shell, kRadius);
            benchmark::DoNotOptimize(f.faces.size());
        });
        std::printf("  %-28s %10.1f %10.1f %9.3f %9zu %14.2e%s\n", ours.pair.name, tOurs, tPeer, tOurs / tPeer,
                    segments.size(), error, tOurs > tPeer ? "  (above the goal of 1)" : "");
    }
    return 0;
}

// The fill feature's four-sided path (loop building from four curve bodies,
// the four-sided patch with the fill's settings, the result body) on the
// boundaries of the middle span of a bicubic carrier of 3 x 3 spans, against
// OpenCASCADE's plate filling on the same edges: position only (free
// curves, C0 constraints) and tangent to the carrier (curves on it, G1
// constraints on its face). Prints the time per fill and, beside it, each
// one's largest boundary deviation: 100 samples per side along the
// boundary curves, their distance to the result surface by OpenCASCADE's
// projection, for both results alike.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepOffsetAPI_MakeFilling.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/BenchTiming.h"
#include "features/other/RynFillOperator.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrFourSidedLoop.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// The carrier: 3 x 3 uniform bicubic spans over [0, 3]^2, curved both ways
// and twisted; the fill closes its middle span [1, 2]^2.
const KrxNurbsDiPar& Carrier() {
    static const KrxNurbsDiPar carrier = [] {
        const KrxKnotVector k = PCurveTestSupport::Knots(4, {0, 1, 2, 3}, {4, 1, 1, 4});
        std::vector<double> net;
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j) {
                const double x = 10.0 * i + 0.7 * j, y = 8.0 * j - 0.4 * i;
                net.insert(net.end(), {x, y, 0.008 * (x - 25) * (x - 25) - 0.00625 * (y - 20) * (y - 20) + 0.002 * x * y});
            }
        }
        return KrxNurbsDiPar(net, k, k, 3, false);
    }();
    return carrier;
}

const Handle(Geom_BSplineSurface)& CarrierTwin() {
    static const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(Carrier());
    return twin;
}

// The four sides of [1, 2]^2 in the carrier's parameters, head to tail.
const double kSides[4][4] = {{1, 1, 2, 1}, {2, 1, 2, 2}, {2, 2, 1, 2}, {1, 2, 1, 1}};

// The sides as OpenCASCADE curves (iso-curves of the carrier's twin).
const std::vector<Handle(Geom_BSplineCurve)>& SideTwins() {
    static const std::vector<Handle(Geom_BSplineCurve)> sides = [] {
        std::vector<Handle(Geom_BSplineCurve)> out;
        for (const auto& s : kSides) {
            const bool alongU = s[1] == s[3];
            Handle(Geom_BSplineCurve) c = Handle(Geom_BSplineCurve)::DownCast(
                alongU ? CarrierTwin()->VIso(s[1]) : CarrierTwin()->UIso(s[0]));
            const double a = alongU ? s[0] : s[1], b = alongU ? s[2] : s[3];
            c->Segment(std::min(a, b), std::max(a, b));
            if (a > b) c->Reverse();
            out.push_back(c);
        }
        return out;
    }();
    return sides;
}

// The sides as kernel curves: free curves (copies of the twins' poles and
// knots) or curves on the carrier.
std::vector<HevKrRefPtr<HevKrTopObject>> SideBodies(bool onCarrier) {
    std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    for (int k = 0; k < 4; ++k) {
        HevKrRefPtr<HevKrTopBody> body;
        if (onCarrier) {
            const double* s = kSides[k];
            auto curve = HevKrRefPtr<KrxNurbsPCurve>::Adopt(
                new KrxNurbsPCurve(PCurveTestSupport::Segment2D(s[0], s[1], s[2], s[3]), Carrier()));
            body = factory->CreateBodyFromPCurve(nullptr, curve, false);
        } else {
            const Handle(Geom_BSplineCurve)& c = SideTwins()[static_cast<std::size_t>(k)];
            std::vector<double> knots, values;
            std::vector<int> mults;
            for (int i = 1; i <= c->NbKnots(); ++i) {
                knots.push_back(c->Knot(i));
                mults.push_back(c->Multiplicity(i));
            }
            for (int i = 1; i <= c->NbPoles(); ++i) values.insert(values.end(), {c->Pole(i).X(), c->Pole(i).Y(), c->Pole(i).Z()});
            const KrxKnotVector vector(c->Degree() + 1, static_cast<int>(knots.size()), knots.data(), mults.data());
            body = factory->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(HevKrMakeRef<KrxNurbsMonoForm>(values, vector, 3, 1, false)),
                                                false);
        }
        bodies.emplace_back(body.Get());
    }
    return bodies;
}

// The fill's four-sided path; the surface of its result, or none.
Handle(Geom_Surface) RunFill(const std::vector<HevKrRefPtr<HevKrTopObject>>& bodies, int continuity,
                             HevKrConfig* config) {
    std::vector<HevKrRefPtr<KrxWire>> sides;
    std::vector<int> continuities(4, continuity);
    BuildFourSidedLoop(0.01, bodies, sides, continuities);
    if (sides.size() != 4) return Handle(Geom_Surface)();
    KrxWire* loop[4] = {sides[0].Get(), sides[1].Get(), sides[2].Get(), sides[3].Get()};
    const int c[4] = {continuities[0], continuities[1], continuities[2], continuities[3]};
    auto patch = HevKrMakeRef<KrxNurbsDiPar>();
    if (RynFillOperator::ComputeFourSidedPatch(loop, c, 0.01, config, *patch) <= 0) return Handle(Geom_Surface)();
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(bodies.front().Get())->CreateBodyFromSurfacePtr(config, patch.Get(), 1);
    if (!body) return Handle(Geom_Surface)();
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (faces.size() == 1) faces.front()->GetSurface(surface, true);
    return surface ? Handle(Geom_Surface)(OrvaneOcctTwins::SurfaceTwin(*surface)) : Handle(Geom_Surface)();
}

// Plate filling on the same sides: free edges (C0) or the carrier face's
// edges around the middle span (G1 to the face).
Handle(Geom_Surface) RunFilling(bool onCarrier) {
    BRepOffsetAPI_MakeFilling filling;
    if (onCarrier) {
        const TopoDS_Face face = BRepBuilderAPI_MakeFace(CarrierTwin(), 1.0, 2.0, 1.0, 2.0, 1e-7);
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            filling.Add(TopoDS::Edge(e.Current()), face, GeomAbs_G1);
        }
    } else {
        for (const Handle(Geom_BSplineCurve)& c : SideTwins()) filling.Add(BRepBuilderAPI_MakeEdge(c).Edge(), GeomAbs_C0);
    }
    filling.Build();
    if (!filling.IsDone()) return Handle(Geom_Surface)();
    for (TopExp_Explorer e(filling.Shape(), TopAbs_FACE); e.More(); e.Next()) {
        return BRepAdaptor_Surface(TopoDS::Face(e.Current())).Surface().Surface();
    }
    return Handle(Geom_Surface)();
}

// The largest distance of 100 samples per side of the boundary curves from
// the surface; -1 without a surface.
double BoundaryDeviation(const Handle(Geom_Surface)& surface) {
    if (surface.IsNull()) return -1.0;
    double largest = 0.0;
    for (const Handle(Geom_BSplineCurve)& c : SideTwins()) {
        for (int i = 0; i < 100; ++i) {
            const double t = c->FirstParameter() + (c->LastParameter() - c->FirstParameter()) * (i + 0.5) / 100.0;
            GeomAPI_ProjectPointOnSurf foot(c->Value(t), surface);
            largest = std::max(largest, foot.NbPoints() > 0 ? foot.LowerDistance() : 1e300);
        }
    }
    return largest;
}

HevKrConfig* Config() {
    static HevKrConfig* config = new HevKrConfig();
    return config;
}

void BM_FillFreeCurves(benchmark::State& state) {
    const auto bodies = SideBodies(false);
    for (auto _ : state) benchmark::DoNotOptimize(RunFill(bodies, 0, Config()).IsNull());
}
void BM_MakeFillingFreeEdges(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(RunFilling(false).IsNull());
}
void BM_FillTangentToCarrier(benchmark::State& state) {
    const auto bodies = SideBodies(true);
    for (auto _ : state) benchmark::DoNotOptimize(RunFill(bodies, 1, Config()).IsNull());
}
void BM_MakeFillingTangentToFace(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(RunFilling(true).IsNull());
}

BENCHMARK(BM_FillFreeCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFillingFreeEdges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTangentToCarrier)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFillingTangentToFace)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nFill of a bicubic patch's boundaries against plate filling on the same edges "
                "(tolerance 0.01; deviation: 100 samples per side, boundary to surface):\n");
    for (const bool onCarrier : {false, true}) {
        const auto bodies = SideBodies(onCarrier);
        const int continuity = onCarrier ? 1 : 0;
        const double tFill = BenchTiming::SecondsOverHalfASecond([&] { RunFill(bodies, continuity, Config()); });
        const double tPeer = BenchTiming::SecondsOverHalfASecond([&] { RunFilling(onCarrier); });
        std::printf("  %-22s fill %8.2f ms, deviation %.2e | plate filling %8.2f ms, deviation %.2e | ratio %.2f "
                    "(goal <= 1)\n",
                    onCarrier ? "tangent (G1)" : "position (free curves)", 1e3 * tFill,
                    BoundaryDeviation(RunFill(bodies, continuity, Config())), 1e3 * tPeer,
                    BoundaryDeviation(RunFilling(onCarrier)), tFill / tPeer);
    }
    return 0;
}

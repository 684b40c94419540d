// The connection check and curvature analysis operators, one update each in
// a stand-in document. The connection check on a floor with a quarter
// cylinder fillet and on a strip of 16 faces (goal: under 20 ms each); the
// curvature analysis on 100 faces (3 graphs x 10 points, both directions),
// all of them and after one input moves, against OpenCASCADE's curve
// properties evaluated at the same iso-curve samples (goal: at most 3x).
#include <benchmark/benchmark.h>

#include <GeomLProp_CLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>

#include <cmath>
#include <vector>

#include "features/other/RynConnectCheckerOperator.h"
#include "features/other/RynCurvatureOperator.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

// The loop trims along the rectangle from 0 to 1 in both parameters. BenchFillet and BenchPatch
// use knots running from 0 to 1, so their faces cover the whole surface.
OrvaneTestBreps::Face BenchFace(const OrvaneTestBreps::Surface& s) {
    return OrvaneTestBreps::Face{s, {OrvaneTestBreps::DomainLoop(0, 0, 1, 1)}};
}

// A rational quadratic arc in the xz plane, extruded 10 along y. The end weights are 1 and the
// corner weight is sqrt(0.5), which makes the arc an exact quarter circle about (0, r) in x and z.
// For r = 5 its middle, u = 0.5, lies at x = 3.536, z = 1.464. It leaves the plane z = 0
// tangentially along x = 0.
OrvaneTestBreps::Face BenchFillet(double r) {
    OrvaneTestBreps::Surface s;
    s.degreeU = 2;
    s.degreeV = 1;
    s.countU = 3;
    s.countV = 2;
    s.knotsU = {0, 0, 0, 1, 1, 1};
    s.knotsV = {0, 0, 1, 1};
    const double w = std::sqrt(0.5);
    // The v index runs fastest: each pair of poles shares one u position, at y = 0 and y = 10, and
    // the weights follow the same order.
    s.poles = {{0, 0, 0}, {0, 10, 0}, {r, 0, 0}, {r, 10, 0}, {r, 0, r}, {r, 10, r}};
    s.weights = {1, 1, w, w, 1, 1};
    return BenchFace(s);
}

// The raw pointer outlives `found`, so it relies on the operator's parameter list keeping the
// parameter alive.
HevKrFeatureInput* BenchInput(HevKrBuildOperator& op) {
    HevKrRefPtr<HevKrParBase> found;
    op.GetParameterList()->FindChild(HevKrWString(u"Input"), found);
    return dynamic_cast<HevKrFeatureInput*>(found.Get());
}

// Adds to the input instead of replacing it, so CurvatureScene can call it once per patch on a
// single operator.
void BenchReference(HevKrBuildOperator& op, CRhinoObject* object) {
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
    BenchInput(op)->AddBRepAccess(item.Get());
}

template <class Op>
HevKrRefPtr<Op> BenchOperator() {
    auto op = HevKrMakeRef<Op>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    // BenchInput looks parameters up through GetParameterList, so the list has to be attached
    // before any input is referenced.
    op->SetParameterList(list);
    return op;
}

void BM_ConnectCheckerOperator(benchmark::State& state) {
    auto doc = zh::App::NewDocument();
    OrvaneTestBreps::Description d;
    if (state.range(0) == 0) {
        d.faces = {BenchFace(OrvaneTestBreps::Bilinear({-10, 0, 0}, {10, 0, 0}, {0, 10, 0})), BenchFillet(5.0)};
    } else {
        d = OrvaneTestBreps::BulgingStrip(16);
    }
    d.name = "bench";
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    auto op = BenchOperator<RynConnectCheckerOperator>();
    BenchReference(*op, doc->AddBrepObject(*twins.brep));
    for (auto _ : state) {
        benchmark::DoNotOptimize(op->Execute(0));
    }
    // Shows whether the operator found anything, since a run without results would otherwise just
    // look fast.
    state.counters["results"] = static_cast<double>(op->GetResults().size());
    state.SetLabel(state.range(0) == 0 ? "fillet on floor" : "16 faces");
}
BENCHMARK(BM_ConnectCheckerOperator)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

constexpr int kBenchFaces = 100;

OrvaneTestBreps::Surface BenchPatch(int k) {
    // A bicubic bump, shifted along x per face.
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 4;
    s.knotsU = s.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Patches are 10 wide at a pitch of 12, so neighbours stay 2 apart. The term 0.1 * k
            // gives each patch a different shape. For k = 1, i = 3, j = 0 the pole is (22, 0, sin
            // 4).
            s.poles.push_back({12.0 * k + 10.0 * i / 3.0, 10.0 * j / 3.0, std::sin(1.3 * i + 0.7 * j + 0.1 * k)});
        }
    }
    return s;
}

struct CurvatureScene {
    // Declared first, so the document exists before the operator and is destroyed after it;
    // `objects` holds plain pointers obtained from this document.
    decltype(zh::App::NewDocument()) doc = zh::App::NewDocument();
    std::vector<CRhinoObject*> objects;
    HevKrRefPtr<RynCurvatureOperator> op = BenchOperator<RynCurvatureOperator>();
    CurvatureScene() {
        op->GetParameterList()->SetBool(u"DirectionV", true);
        for (int k = 0; k < kBenchFaces; ++k) {
            OrvaneTestBreps::Description d;
            d.name = "patch";
            d.faces = {BenchFace(BenchPatch(k))};
            OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
            objects.push_back(doc->AddBrepObject(*twins.brep));
            BenchReference(*op, objects.back());
        }
    }
};

void BM_CurvatureOperatorAllFaces(benchmark::State& state) {
    CurvatureScene scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.op->Execute(0));
    }
    state.counters["results"] = static_cast<double>(scene.op->GetResults().size());
}
BENCHMARK(BM_CurvatureOperatorAllFaces)->Unit(benchmark::kMillisecond);

void BM_CurvatureOperatorOneMoved(benchmark::State& state) {
    CurvatureScene scene;
    // One untimed full run, so that the loop measures updates to an operator that has already
    // executed on all the faces.
    scene.op->Execute(0);
    OrvaneTestBreps::Description d;
    d.name = "moved";
    // Index 103 puts the replacement at x = 1236 to 1246, clear of the last patch, which ends at
    // 1198.
    d.faces = {BenchFace(BenchPatch(kBenchFaces + 3))};
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    CRhinoObject* moved = scene.doc->AddBrepObject(*twins.brep);
    const HevKrRefPtr<HevKrFeatureInfo> from = HevKrFeatureInfo::FromObject(scene.objects[0]);
    const HevKrRefPtr<HevKrFeatureInfo> to = HevKrFeatureInfo::FromObject(moved);
    bool forth = true;
    for (auto _ : state) {
        // Swaps the first patch for the moved one, then back on the next iteration. Each call
        // therefore names as its source the object that the previous call put in place.
        scene.op->ApplyChanges(0, {forth ? HevKrModificationInfo(3, from, to) : HevKrModificationInfo(3, to, from)});
        forth = !forth;
    }
}
BENCHMARK(BM_CurvatureOperatorOneMoved)->Unit(benchmark::kMicrosecond);

// The peer: curvature of the same iso-curves at the same count of samples.
void BM_CurvatureCLPropsPeer(benchmark::State& state) {
    std::vector<Handle(Geom_BSplineSurface)> surfaces;
    for (int k = 0; k < kBenchFaces; ++k) surfaces.push_back(OrvaneTestBreps::ToOcctSurface(BenchPatch(k)));
    double sum = 0.0;
    for (auto _ : state) {
        for (const Handle(Geom_BSplineSurface)& s : surfaces) {
            for (int direction = 0; direction < 2; ++direction) {
                for (int g = 0; g < 3; ++g) {
                    const double t = g / 2.0;
                    // UIso holds u fixed and runs along v, VIso the reverse. Extracting the curve
                    // is part of the measured time.
                    const Handle(Geom_Curve) iso = direction == 0 ? s->UIso(t) : s->VIso(t);
                    // Both ends are included, giving 11 points per curve and 100 x 2 x 3 x 11 =
                    // 6600 curvatures per iteration.
                    for (int k = 0; k <= 10; ++k) {
                        // Curvature needs second derivatives, hence the order 2; 1e-9 is the
                        // length below which a derivative counts as zero.
                        GeomLProp_CLProps props(iso, k / 10.0, 2, 1e-9);
                        sum += props.Curvature();
                    }
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CurvatureCLPropsPeer)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();

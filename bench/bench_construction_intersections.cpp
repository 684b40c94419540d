// The intersection-curve feature's build (inputs read from the document,
// the host intersection, the Bezier conversion of each curve and, in the
// apply mode, the deviation measurement against both bodies) against
// OpenCASCADE's BRepAlgoAPI_Section of the twins of the same surfaces, made
// once beforehand: a cylinder of radius 20 cut by a plane tilted by 30
// degrees, and two crossing bicubic patches. The update mode (3) builds
// without the measurement.
#include <benchmark/benchmark.h>

#include "features/other/RynIntersectionOperator.h"
#include "features/other/tests/ConstructionShapes.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Face.hxx>

#include <cmath>
#include <vector>

namespace {

using namespace construction_shapes;

// Case 0: the cylinder and the tilted plane; case 1: two bicubic patches.
void Surfaces(int which, ON_NurbsSurface& a, ON_NurbsSurface& b) {
    if (which == 0) {
        const double angle = M_PI / 6.0;
        a = Cylinder(20.0, -60.0, 60.0);
        b = PlaneThroughOrigin(ON_3dVector(std::sin(angle), 0.0, std::cos(angle)), 100.0);
        return;
    }
    a = WavyBicubic();
    // The same waves turned a quarter about the vertical through the
    // middle and lifted a little: the two cross along winding curves.
    ON_NurbsSurface turned = WavyBicubic(1.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            ON_3dPoint p;
            turned.GetCV(i, j, p);
            turned.SetCV(i, j, ON_3dPoint(50.0 - (p.y - 40.0), 40.0 + (p.x - 50.0), p.z));
        }
    b = turned;
}

TopoDS_Face Twin(const CRhinoObject* object) {
    HevKrRefPtr<HevKrTopObject> top;
    HevKrFeatureInfo::FromObject(object)->MakeTopObject(top);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    dynamic_cast<HevKrTopBody*>(top.Get())->GetSurfaces(surfaces);
    return BRepBuilderAPI_MakeFace(OrvaneOcctTwins::SurfaceTwin(*surfaces.front()), 1e-7).Face();
}

void Intersection_Feature(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    ON_NurbsSurface a, b;
    Surfaces(which, a, b);
    CRhinoDoc* doc = zh::App::NewDocument();
    const CRhinoObject* first = AddSurface(*doc, a);
    const CRhinoObject* second = AddSurface(*doc, b);
    auto op = HevKrMakeRef<RynIntersectionOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    HevKrFindFeatureInput(list.Get(), u"Surface1")->SetFeatureInfos({HevKrFeatureInfo::FromObject(first)});
    HevKrFindFeatureInput(list.Get(), u"Surface2")->SetFeatureInfos({HevKrFeatureInfo::FromObject(second)});
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    for (auto _ : state) {
        if (op->Execute(mode) != 0) {
            state.SkipWithError("no intersection");
            return;
        }
        benchmark::DoNotOptimize(op->GetResult().Get());
    }
    state.counters["deviation"] = list->GetDouble(HevKrWString(u"Deviation"));
}
BENCHMARK(Intersection_Feature)
    ->ArgNames({"case", "mode"})
    ->Args({0, 0})
    ->Args({0, 3})
    ->Args({1, 0})
    ->Args({1, 3})
    ->Unit(benchmark::kMillisecond);

void Intersection_OcctSection(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    ON_NurbsSurface a, b;
    Surfaces(which, a, b);
    CRhinoDoc* doc = zh::App::NewDocument();
    const TopoDS_Face first = Twin(AddSurface(*doc, a));
    const TopoDS_Face second = Twin(AddSurface(*doc, b));
    int edges = 0;
    for (auto _ : state) {
        BRepAlgoAPI_Section section(first, second, Standard_False);
        section.Approximation(Standard_True);
        section.Build();
        if (!section.IsDone()) {
            state.SkipWithError("the peer failed");
            return;
        }
        edges = 0;
        for (TopExp_Explorer it(section.Shape(), TopAbs_EDGE); it.More(); it.Next()) ++edges;
        benchmark::DoNotOptimize(edges);
    }
    state.counters["edges"] = edges;
}
BENCHMARK(Intersection_OcctSection)->ArgNames({"case"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

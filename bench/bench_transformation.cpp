// The transformation feature's build over 10, 100 and 1,000 selected
// surfaces (the inputs read from the document, one plane-to-plane move and
// scale per object, the results collected into one body) against
// OpenCASCADE's BRepBuilderAPI_Transform applying the same map to the same
// surfaces, converted once beforehand. The goal is a build time linear in
// the number of objects: "per_object" prints the time of one object.
#include <benchmark/benchmark.h>

#include "features/other/RynTransformationOperator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopTransformationOperator.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrJournal.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A wavy bicubic patch of side 10 at grid place k.
ON_NurbsSurface Patch(int k) {
    ON_NurbsSurface s(3, false, 4, 4, 4, 4);
    // Four control points at order 4 leave no inner knots, so a patch is a single cubic span in
    // both directions.
    s.MakeClampedUniformKnotVector(0, 1.0);
    s.MakeClampedUniformKnotVector(1, 1.0);
    // Rows hold 40 patches at a spacing of 12, which leaves gaps of 2 between them: k = 41 starts
    // at (12, 12).
    const double x0 = 12.0 * (k % 40);
    const double y0 = 12.0 * (k / 40);
    // k shifts the phase of the heights, so neighbouring patches differ in shape, yet the same k
    // gives the same patch in all three benchmarks.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            s.SetCV(i, j, ON_3dPoint(x0 + 10.0 * i / 3.0, y0 + 10.0 * j / 3.0, std::sin(0.7 * i + 1.3 * j + k)));
    return s;
}

ON_Brep PatchBrep(int k) {
    ON_Brep brep;
    brep.NewFace(Patch(k));
    brep.SetTolerancesBoxesAndFlags();
    return brep;
}

// The nine numbers are the plane's normal, x axis and origin, in that order; the array reference
// makes the compiler refuse a shorter or longer array.
void SetPlane(HevKrParList* list, const char16_t* name, const double (&numbers)[9]) {
    HevKrParValueAccess access(list, HevKrWString(name));
    access.GetValue()->SetDoubles(9, numbers);
}

// The origin plane: z = 0 at (0, 0, 0); the target: tilted, at (50, -20, 30).
constexpr double kOrigin[9] = {0, 0, 1, 1, 0, 0, 0, 0, 0};
// The normal has unit length (0.36 + 0.64 = 1) and is square to the x axis (0, 1, 0). The two
// benchmarks below spell out this plane again, so a change here must be repeated there.
constexpr double kTarget[9] = {0.6, 0, 0.8, 0, 1, 0, 50, -20, 30};

// The library may call this several times for one size while it settles the iteration count; each
// call sets up its own document, operator and list before the timing starts.
void Transformation_Feature(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CRhinoDoc* doc = zh::App::NewDocument();
    HevKrFeatureInput::InfoList infos;
    for (int k = 0; k < count; ++k) infos.push_back(HevKrFeatureInfo::FromObject(doc->AddBrepObject(PatchBrep(k))));
    auto op = HevKrMakeRef<RynTransformationOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    HevKrFindFeatureInput(list.Get(), u"Input")->SetFeatureInfos(infos);
    list->SetBool(HevKrWString(u"UseTemporaryPlane"), true);
    list->SetBool(HevKrWString(u"Scale"), true);
    list->SetDouble(HevKrWString(u"ScaleFactor"), 1.5);
    SetPlane(list.Get(), u"TemporaryPlane", kOrigin);
    SetPlane(list.Get(), u"Direction", kTarget);
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    for (auto _ : state) {
        if (op->Execute(0) != 0) {
            state.SkipWithError("the transformation failed");
            break;
        }
        benchmark::DoNotOptimize(op->GetResult().Get());
    }
    // The rate is count times iterations over the time, and kInvert turns it round: 100 objects at
    // 5 ms an iteration give 50 microseconds each.
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

// The topology operator alone over the same bodies: the part of the build
// that moves and scales, without reading the inputs and joining the results.
void Transformation_TopOperator(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
    CRhinoDoc* doc = zh::App::NewDocument();
    for (int k = 0; k < count; ++k) {
        HevKrRefPtr<HevKrTopObject> body;
        HevKrFeatureInfo::FromObject(doc->AddBrepObject(PatchBrep(k)))->MakeTopObject(body);
        bodies.push_back(body);
    }
    const KrxMatPlane origin = RynTransformationOperator::ReadPlane(nullptr, u"");
    // Here the plane is given by origin, x axis and y axis. The y axis is the normal cross x:
    // (0.6, 0, 0.8) x (0, 1, 0) = (-0.8, 0, 0.6).
    KrxMatPlane target(Krx3DPoint(50, -20, 30), Krx3DVector(0, 1, 0), Krx3DVector(-0.8, 0, 0.6));
    const bool scale = true;
    const double factor = 1.5;
    for (auto _ : state) {
        for (const HevKrRefPtr<HevKrTopObject>& body : bodies) {
            HevKrTopTransformationOperator op(origin, target, scale, factor, body, HevKrRefPtr<HevKrJournal>());
            HevKrRefPtr<HevKrTopObject> result;
            if (!op.Execute()) {
                state.SkipWithError("a transformation failed");
                // A break would leave only the inner loop, and the outer one would carry on after
                // the error.
                return;
            }
            op.GetResult(result);
            benchmark::DoNotOptimize(result.Get());
        }
    }
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

void Transformation_OcctTransform(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<TopoDS_Shape> shapes(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        if (!zh::ToShape(PatchBrep(k), 1e-6, shapes[static_cast<std::size_t>(k)])) {
            state.SkipWithError("a patch did not convert");
            return;
        }
    }
    gp_Trsf move;
    // SetTransformation converts coordinates from its first system into its second, so the target
    // comes first: its own (0, 0, 0) becomes (50, -20, 30). Swapped arguments would give the
    // inverse move.
    move.SetTransformation(gp_Ax3(gp_Pnt(50, -20, 30), gp_Dir(0.6, 0, 0.8), gp_Dir(0, 1, 0)),
                           gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)));
    gp_Trsf scale;
    scale.SetScale(gp_Pnt(50, -20, 30), 1.5);
    // The right-hand factor acts first: (10, 0, 0) moves to (50, -10, 30), and scaling by 1.5
    // about the target's origin then gives (50, -5, 30).
    const gp_Trsf map = scale * move;
    for (auto _ : state) {
        for (const TopoDS_Shape& shape : shapes) {
            // The last argument asks for copied geometry, so the time includes making new
            // surfaces.
            BRepBuilderAPI_Transform transform(shape, map, true);
            benchmark::DoNotOptimize(transform.Shape());
        }
    }
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

}  // namespace

// The sizes grow tenfold, so a linear build takes ten times as long at each step while per_object
// stays level.
BENCHMARK(Transformation_Feature)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(Transformation_TopOperator)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(Transformation_OcctTransform)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

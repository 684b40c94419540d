// The surface trim feature's build by a curve (inputs read from the
// document, the trim topology operator, the kept side chosen, the result
// body) against OpenCASCADE's BRepAlgoAPI_Splitter splitting the same
// shape, converted once beforehand, by the same line: a 100 x 100 plate and
// a body of 16 joined faces (4 x 4 squares of 25), both cut at x = 40.
#include <benchmark/benchmark.h>

#include "features/other/RynTrimOperator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrJournal.h"

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Pnt.hxx>

#include <memory>

namespace {

// A planar bicubic square of side `size` at (x0, y0).
ON_NurbsSurface Square(double x0, double y0, double size) {
    // One span each way: order 4 with 4 control points, non-rational, over the parameter range 0
    // to 1.
    ON_NurbsSurface s(3, false, 4, 4, 4, 4);
    s.MakeClampedUniformKnotVector(0, 1.0);
    s.MakeClampedUniformKnotVector(1, 1.0);
    // Control points at even thirds make the cubic map linear, so parameters run evenly across the
    // square: for x0 = 25 and size = 25 the rows lie at x = 25, 33.33, 41.67 and 50.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s.SetCV(i, j, ON_3dPoint(x0 + size * i / 3.0, y0 + size * j / 3.0, 0.0));
    return s;
}

// The plate (one face) or 4 x 4 joined squares covering the same 100 x 100.
std::unique_ptr<ON_Brep> Body(int faces) {
    // Only 1 selects the plate; any other value gives the 16 squares.
    if (faces == 1) {
        auto brep = std::make_unique<ON_Brep>();
        brep->NewFace(Square(0.0, 0.0, 100.0));
        brep->SetTolerancesBoxesAndFlags();
        return brep;
    }
    // `squares` owns the pieces while `pointers` merely lends them to the join, so it has to live
    // until the join returns. The joined body is a separate one, owned by the caller.
    std::vector<std::unique_ptr<ON_Brep>> squares;
    ON_SimpleArray<ON_Brep*> pointers;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            squares.push_back(std::make_unique<ON_Brep>());
            squares.back()->NewFace(Square(25.0 * i, 25.0 * j, 25.0));
            squares.back()->SetTolerancesBoxesAndFlags();
            pointers.Append(squares.back().get());
        }
    return std::unique_ptr<ON_Brep>(RhinoJoinBreps(pointers, 0.001));
}

// Runs 5 past the plate at both ends so that the cut goes right across. x = 40 lies inside the
// second column of squares (25 to 50), away from the seams, so 4 of the 16 faces are cut.
const ON_LineCurve kLine(ON_3dPoint(40, -5, 0), ON_3dPoint(40, 105, 0));

void SurfaceTrim_Feature(benchmark::State& state) {
    const int faces = static_cast<int>(state.range(0));
    std::unique_ptr<ON_Brep> body = Body(faces);
    // The count also shows that the join gave one body with all the faces asked for.
    if (!body || body->m_F.Count() != faces) {
        state.SkipWithError("the body was not made");
        return;
    }
    CRhinoDoc* doc = zh::App::NewDocument();
    const CRhinoObject* surface = doc->AddBrepObject(*body);
    const CRhinoObject* line = doc->AddCurveObject(kLine);
    auto op = HevKrMakeRef<RynTrimOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    // The inputs are set on this same list after it is handed over; all of this setup stays
    // outside the timed loop.
    op->SetParameterList(list);
    HevKrFindFeatureInput(list.Get(), u"Surface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(surface)});
    HevKrFindFeatureInput(list.Get(), u"Reference")->SetFeatureInfos({HevKrFeatureInfo::FromObject(line)});
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    for (auto _ : state) {
        if (op->Execute(0) != 0) {
            state.SkipWithError("the trim failed");
            break;
        }
        benchmark::DoNotOptimize(op->GetResult().Get());
    }
}

void SurfaceTrim_Splitter(benchmark::State& state) {
    const int faces = static_cast<int>(state.range(0));
    std::unique_ptr<ON_Brep> body = Body(faces);
    TopoDS_Shape shape;
    if (!body || !zh::ToShape(*body, 1e-6, shape)) {
        state.SkipWithError("the body did not convert");
        return;
    }
    // Same end points as kLine; change both together or the two sides cut differently.
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(gp_Pnt(40, -5, 0), gp_Pnt(40, 105, 0));
    for (auto _ : state) {
        BRepAlgoAPI_Splitter splitter;
        TopTools_ListOfShape args, tools;
        args.Append(shape);
        tools.Append(edge);
        splitter.SetArguments(args);
        splitter.SetTools(tools);
        // Equal to the tolerance the squares are joined with in Body.
        splitter.SetFuzzyValue(0.001);
        splitter.SetRunParallel(false);
        // The shape and edge are reused by each pass, so the splitter must not modify them.
        splitter.SetNonDestructive(true);
        splitter.Build();
        if (!splitter.IsDone()) {
            state.SkipWithError("the splitter failed");
            break;
        }
        benchmark::DoNotOptimize(splitter.Shape());
    }
}

}  // namespace

// The argument is the face count passed to Body; with 4, say, Body would return 16 faces and the
// count check would skip the run.
BENCHMARK(SurfaceTrim_Feature)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceTrim_Splitter)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

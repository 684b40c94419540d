// The curve-projection feature's build (the operator reading its list and
// inputs from a stand-in document, handing over every setting, running the
// projection and writing its measures back) onto a body of 4 x 4 faces,
// against OpenCASCADE's BRepProj_Projection of the same curve along the same
// direction on the same body converted beforehand. After the timings it
// prints both times, their ratio and the largest distance of each result
// from the body (our closest point on the stand-in form, sampled densely).
// Goal: at most 1x the peer.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepProj_Projection.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BezierCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Dir.hxx>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchProjectionPeer.h"
#include "bench/BenchTiming.h"
#include "features/other/RynProjectionOperator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "operators/profile/tests/TracingTestSupport.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

using TracingTest::Height;

// The smooth surface z = Height(x, y) over [0, 20]^2 cut into 4 x 4
// biquadratic faces (exact: the height has degree 2 in x and in y).
OrvaneTestBreps::Twins FourByFour() { return TracingTest::Grid(4, "4x4 faces"); }

// An S through the faces, above the surface.
std::vector<ON_3dPoint> Control() {
    const double xy[4][2] = {{1, 2}, {24, -4}, {24, 24}, {1, 18}};
    std::vector<ON_3dPoint> out;
    for (const auto& p : xy) out.emplace_back(p[0], p[1], Height(p[0], p[1]) * 0.3 + 6.0);
    return out;
}

struct Scene {
    OrvaneTestBreps::Twins twins = FourByFour();
    TopoDS_Edge occtEdge;
    HevKrRefPtr<RynProjectionOperator> op;
    Scene() {
        zh::App::NewDocument();
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        const CRhinoObject* body = doc->AddBrepObject(*twins.brep);
        const std::vector<ON_3dPoint> c = Control();
        ON_NurbsCurve curve(3, false, 4, 4);
        for (int k = 0; k < 6; ++k) curve.SetKnot(k, k < 3 ? 0.0 : 1.0);
        for (int i = 0; i < 4; ++i) curve.SetCV(i, c[static_cast<std::size_t>(i)]);
        const CRhinoObject* input = doc->AddCurveObject(curve);

        op = HevKrMakeRef<RynProjectionOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        HevKrFindFeatureInput(list.Get(), u"InputCurve")->SetFeatureInfos({HevKrFeatureInfo::FromObject(input)});
        HevKrFindFeatureInput(list.Get(), u"Support")->SetFeatureInfos({HevKrFeatureInfo::FromObject(body)});
        list->SetBool(HevKrWString(u"Normal"), false);
        list->SetBool(HevKrWString(u"Nearest"), false);
        HevKrParValueAccess(list.Get(), HevKrWString(u"Direction")).SetAxis(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, -1));

        TColgp_Array1OfPnt poles(1, 4);
        for (int i = 0; i < 4; ++i) poles(i + 1) = gp_Pnt(c[i].x, c[i].y, c[i].z);
        occtEdge = BRepBuilderAPI_MakeEdge(Handle(Geom_BezierCurve)(new Geom_BezierCurve(poles))).Edge();
    }
};

Scene& Shared() {
    static Scene scene;
    return scene;
}

int OurBuild() { return Shared().op->Execute(0); }

std::vector<std::vector<gp_Pnt>> TheirProjection(int samples) {
    Scene& in = Shared();
    return BenchProjectionPeer::Project(in.occtEdge, in.twins.shape, gp_Dir(0, 0, -1), samples);
}

void BM_ProjectionFeatureBuild(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(OurBuild());
}
BENCHMARK(BM_ProjectionFeatureBuild)->Unit(benchmark::kMillisecond);

void BM_OcctBRepProjProjection(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TheirProjection(1).size());
}
BENCHMARK(BM_OcctBRepProjProjection)->Unit(benchmark::kMillisecond);

double FromBody(double x, double y, double z) { return BenchProjectionPeer::FromBrep(*Shared().twins.brep, x, y, z); }

void Summary() {
    constexpr int kRuns = 20;
    const double ours = BenchTiming::SecondsPerRun([] { OurBuild(); }, kRuns);
    const double theirs = BenchTiming::SecondsPerRun([] { TheirProjection(1); }, kRuns);
    const int answer = OurBuild();
    double worstOurs = 0.0;
    int edges = 0;
    if (auto* body = dynamic_cast<HevKrTopBody*>(Shared().op->GetResult().Get())) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> list;
        body->GetEdges(list);
        edges = static_cast<int>(list.size());
        for (const auto& edge : list) {
            double a = 0, b = 0;
            edge->GetDomain(a, b);
            for (int i = 0; i <= 400; ++i) {
                Krx3DPoint p;
                edge->Evaluate(a + (b - a) * i / 400, p);
                worstOurs = std::max(worstOurs, FromBody(p[0], p[1], p[2]));
            }
        }
    }
    const std::vector<std::vector<gp_Pnt>> occt = TheirProjection(800);
    double worstOcct = 0.0;
    for (const auto& line : occt)
        for (const gp_Pnt& p : line) worstOcct = std::max(worstOcct, FromBody(p.X(), p.Y(), p.Z()));
    std::printf("\ncurve projection onto a body of 4 x 4 faces along -z (%d runs each)\n", kRuns);
    std::printf("  ours, feature build (answer %d):      %10.3f ms, %d edges, largest distance %.3g\n", answer,
                ours * 1e3, edges, worstOurs);
    std::printf("  BRepProj_Projection:                  %10.3f ms, %zu edges, largest distance %.3g\n",
                theirs * 1e3, occt.size(), worstOcct);
    std::printf("  ratio ours / theirs (goal <= 1):      %10.3f\n", theirs > 0 ? ours / theirs : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Summary();
    benchmark::Shutdown();
    return 0;
}

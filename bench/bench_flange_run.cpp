// The flange operator's whole run (curve preparation, flange points, fitting,
// shaping and assembly) along an iso-curve of a bicubic panel with 1, 4 and
// 16 spans, against OpenCASCADE's BRepOffsetAPI_MakePipeShell sweeping the
// same line profile (length 10 along the panel's normal at the curve's start)
// along the same curve, with the panel as the sweep's support. The goals: at
// most twice the peer's time, and time linear in the spans.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrRefPtr<HevKrTopObject>;

// The same bicubic panel over [0, 60] x [-20, 20] for every span count: one
// Bezier patch with knots inserted along U.
HevKrRefPtr<KrxNurbsDiPar> BenchFlangePanel(int spans) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                         false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = 60.0 * i / 3.0, y = -20.0 + 40.0 * j / 3.0;
            s->SetControlPoint(i, j, Krx3DPoint(x, y, 0.004 * y * y + 2.0 * std::sin(0.9 * i) + 0.3 * i * j));
        }
    }
    for (int k = 1; k < spans; ++k) {
        s->InsertKnot(static_cast<double>(k) / spans, 1, 0);
    }
    return s;
}

Handle(Geom_BSplineSurface) BenchFlangeSurfaceTwin(const KrxNurbsDiPar& s) {
    const KrxKnotVector& ku = s.GetKnotVectorU();
    const KrxKnotVector& kv = s.GetKnotVectorV();
    const int nu = s.GetNumberOfControlPointsU(), nv = s.GetNumberOfControlPointsV();
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            Krx3DPoint p;
            s.GetControlPoint(i, j, p);
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
        }
    }
    TColStd_Array1OfReal knotsU(1, ku.GetNumberOfKnots()), knotsV(1, kv.GetNumberOfKnots());
    TColStd_Array1OfInteger multU(1, ku.GetNumberOfKnots()), multV(1, kv.GetNumberOfKnots());
    for (int i = 0; i < ku.GetNumberOfKnots(); ++i) {
        knotsU.SetValue(i + 1, ku.GetKnot(i));
        multU.SetValue(i + 1, ku.GetMultiplicity(i));
    }
    for (int i = 0; i < kv.GetNumberOfKnots(); ++i) {
        knotsV.SetValue(i + 1, kv.GetKnot(i));
        multV.SetValue(i + 1, kv.GetMultiplicity(i));
    }
    return new Geom_BSplineSurface(poles, knotsU, knotsV, multU, multV, ku.GetOrder() - 1, kv.GetOrder() - 1);
}

Handle(Geom_BSplineCurve) BenchFlangeCurveTwin(KrxNurbsMonoForm& c) {
    const KrxKnotVector& k = *c.GetKnotVector();
    const int n = c.GetNumberOfControlPoints();
    TColgp_Array1OfPnt poles(1, n);
    for (int i = 0; i < n; ++i) {
        Krx3DPoint p;
        c.GetControlPoint(0, i, p);
        poles.SetValue(i + 1, gp_Pnt(p[0], p[1], p[2]));
    }
    TColStd_Array1OfReal knots(1, k.GetNumberOfKnots());
    TColStd_Array1OfInteger mults(1, k.GetNumberOfKnots());
    for (int i = 0; i < k.GetNumberOfKnots(); ++i) {
        knots.SetValue(i + 1, k.GetKnot(i));
        mults.SetValue(i + 1, k.GetMultiplicity(i));
    }
    return new Geom_BSplineCurve(poles, knots, mults, k.GetOrder() - 1);
}

struct BenchFlangeCase {
    HevKrRefPtr<KrxNurbsDiPar> panel;
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    Holder support, flangeCurve;

    explicit BenchFlangeCase(int spans) {
        panel = BenchFlangePanel(spans);
        curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(panel->GetIsoCurve(0.5, true));
        support = Holder(UtilityTest::SurfaceBody(panel));
        flangeCurve = Holder(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>(curve.Get())}));
    }
};

void BM_FlangeRun(benchmark::State& state) {
    const int spans = static_cast<int>(state.range(0));
    HevKrTopFactory::ReleaseInstance();
    BenchFlangeCase c(spans);
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    int faces = 0;
    for (auto _ : state) {
        HevKrRefPtr<HevKrTopFlangeOperator> op;
        CreateTopFlangeOperator(op, config);
        op->SetInputs(c.flangeCurve, c.support, nullptr, nullptr);
        op->SetOvercrowning(0.0, 0.0, 0, 0);
        op->SetCircular(false, 0.0, 0);
        op->SetApproximation(4, 0, 0.01, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
        op->SetLaws({0.0, 1.0}, {10.0, 10.0}, {0.0, 0.0});
        op->SetFlangeParameters(2.0, 0.5, 2, false, Krx3DVector(0.0, 0.0, 1.0), Krx3DPoint(), true, 1, 0, 0, 0, 0, 0,
                                1, 0, false, 0.6, true);
        op->SetEdgeExtension(false, false, 0.0, 0.0);
        op->UpdateOneSidedFlag();
        op->SetSegmentationMode(0);
        op->SetUseFixSupportNormal(true);
        op->SetBothSides(0, 1, 1.0);
        op->SetNormalSmoothingFactor(0.0);
        Holder result;
        op->Run(result);
        if (!result) {
            state.SkipWithError("no flange");
            break;
        }
        faces = op->faceCount;
        benchmark::DoNotOptimize(result);
    }
    state.counters["faces"] = faces;
    state.counters["spans"] = spans;
    HevKrTopFactory::ReleaseInstance();
}

void BM_FlangePeerPipeShell(benchmark::State& state) {
    const int spans = static_cast<int>(state.range(0));
    BenchFlangeCase c(spans);
    const Handle(Geom_BSplineSurface) surface = BenchFlangeSurfaceTwin(*c.panel);
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(surface, 1e-7).Face();
    const TopoDS_Wire spine = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(BenchFlangeCurveTwin(*c.curve))).Wire();
    // The profile: the line of length 10 along the panel's normal at the
    // curve's start.
    const double uv[2] = {0.0, 0.5};
    Krx3DPoint p;
    Krx3DVector n;
    c.panel->EvaluatePointNormalTo(uv, p, n);
    const gp_Pnt a(p[0], p[1], p[2]);
    const gp_Pnt b(p[0] + 10.0 * n[0], p[1] + 10.0 * n[1], p[2] + 10.0 * n[2]);
    const TopoDS_Wire profile = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(a, b)).Wire();
    for (auto _ : state) {
        BRepOffsetAPI_MakePipeShell pipe(spine);
        pipe.SetMode(face);
        pipe.Add(profile);
        pipe.Build();
        if (!pipe.IsDone()) {
            state.SkipWithError("no sweep");
            break;
        }
        benchmark::DoNotOptimize(pipe.Shape());
    }
    state.counters["spans"] = spans;
}

}  // namespace

BENCHMARK(BM_FlangeRun)->Arg(1)->Arg(4)->Arg(16)->ArgNames({"spans"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlangePeerPipeShell)->Arg(1)->Arg(4)->Arg(16)->ArgNames({"spans"})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

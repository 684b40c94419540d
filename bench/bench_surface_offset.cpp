// The surface offset feature's build of a body of 16 joined curved faces by
// 5 (inputs read from the document, the fit of every face's exact offset
// within the tolerance and the measurement of the reached distances both
// ways) against OpenCASCADE's BRepOffsetAPI_MakeOffsetShape of the same
// shape, converted once beforehand, and against OpenCASCADE's exact offset
// surface of each face approximated by a B-spline at the same tolerance;
// a quarter torus patch (rational) against OpenCASCADE's offset followed
// by the approximation of its face; and the whole sphere, closed with poles.
#include <benchmark/benchmark.h>

#include "analysis/computations/HevKrFaceSampleDeviation.h"
#include "features/other/RynOffsetOperator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

#include "features/other/tests/ConstructionShapes.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrONConversions.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <GeomConvert_ApproxSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The height z = 0.004 (x - 50)^2 - 0.003 (y - 50)^2 + 0.001 x y over
// [0, 100]^2, as 4 x 4 bicubic squares of 25, joined. The Bezier points of
// each square are exact: quadratic terms by their end values and slopes, the
// product term bilinearly.
std::unique_ptr<ON_Brep> CurvedBody() {
    auto g = [](double x) { return 0.004 * (x - 50.0) * (x - 50.0); };
    auto dg = [](double x) { return 0.008 * (x - 50.0); };
    auto h = [](double y) { return -0.003 * (y - 50.0) * (y - 50.0); };
    auto dh = [](double y) { return -0.006 * (y - 50.0); };
    auto bezier = [](double f0, double d0, double f1, double d1, double size, double out[4]) {
        out[0] = f0;
        out[1] = f0 + d0 * size / 3.0;
        out[2] = f1 - d1 * size / 3.0;
        out[3] = f1;
    };
    const double size = 25.0;
    std::vector<std::unique_ptr<ON_Brep>> squares;
    ON_SimpleArray<ON_Brep*> pointers;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
            const double x0 = size * a, y0 = size * b;
            double G[4], H[4];
            bezier(g(x0), dg(x0), g(x0 + size), dg(x0 + size), size, G);
            bezier(h(y0), dh(y0), h(y0 + size), dh(y0 + size), size, H);
            ON_NurbsSurface s(3, false, 4, 4, 4, 4);
            s.MakeClampedUniformKnotVector(0, 1.0);
            s.MakeClampedUniformKnotVector(1, 1.0);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    const double x = x0 + size * i / 3.0, y = y0 + size * j / 3.0;
                    s.SetCV(i, j, ON_3dPoint(x, y, G[i] + H[j] + 0.001 * x * y));
                }
            squares.push_back(std::make_unique<ON_Brep>());
            squares.back()->NewFace(s);
            squares.back()->SetTolerancesBoxesAndFlags();
            pointers.Append(squares.back().get());
        }
    return std::unique_ptr<ON_Brep>(RhinoJoinBreps(pointers, 0.001));
}

// measure 1: with the analysis' face measurement installed as the plug-in
// does; measure 0: without it. The offset measures its reached distances
// with the shared dense measurement either way (the rows stay comparable
// with earlier runs, where measure 0 measured nothing).
// The feature built on the body again and again, its parameters filled by
// `fill` beyond the input; the reached distances as counters.
// The feature run on the body as filled; afterwards (untimed) the reported
// distance range, and what check reads from the result.
void TimeOffsetFeature(benchmark::State& state, const ON_Brep& body, const std::function<void(HevKrParList&)>& fill,
                       const std::function<void(benchmark::State&, const HevKrTopBody&)>& check = {}) {
    CRhinoDoc* doc = zh::App::NewDocument();
    const CRhinoObject* object = doc->AddBrepObject(body);
    auto op = HevKrMakeRef<RynOffsetOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    HevKrFindFeatureInput(list.Get(), u"Input")->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    fill(*list);
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    for (auto _ : state) {
        if (op->Execute(0) != 0) {
            state.SkipWithError("no offset");
            break;
        }
        benchmark::DoNotOptimize(op->GetResult().Get());
    }
    state.counters["min"] = list->GetDouble(HevKrWString(u"MinDistance"));
    state.counters["max"] = list->GetDouble(HevKrWString(u"MaxDistance"));
    if (check) {
        if (const auto* result = dynamic_cast<const HevKrTopBody*>(op->GetResult().Get())) check(state, *result);
    }
}

void SurfaceOffset_Feature(benchmark::State& state) {
    const bool measure = state.range(0) != 0;
    const HevKrFaceDeviationMaker previous =
        measure ? HevKrInstallFaceSampleDeviation() : InstallFaceDeviationMaker(HevKrFaceDeviationMaker());
    std::unique_ptr<ON_Brep> body = CurvedBody();
    if (!body || body->m_F.Count() != 16) {
        state.SkipWithError("the body was not made");
    } else {
        TimeOffsetFeature(state, *body, [](HevKrParList& list) { list.SetDouble(HevKrWString(u"Offset"), 5.0); });
    }
    InstallFaceDeviationMaker(previous);
}
BENCHMARK(SurfaceOffset_Feature)->ArgName("measure")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The host's offset alone, as the feature's topology operator asks for it
// (conversion to OpenCASCADE and back, checks of the result).
void SurfaceOffset_HostOffset(benchmark::State& state) {
    std::unique_ptr<ON_Brep> body = CurvedBody();
    for (auto _ : state) {
        ON_SimpleArray<ON_Brep*> out, blends, walls;
        if (!body || !RhinoOffsetBrep(*body, 5.0, 0.1, false, false, out, blends, walls) || out.Count() == 0) {
            state.SkipWithError("no host offset");
            return;
        }
        for (int i = 0; i < out.Count(); ++i) delete out[i];
    }
}
BENCHMARK(SurfaceOffset_HostOffset)->Unit(benchmark::kMillisecond);

void SurfaceOffset_OcctMakeOffsetShape(benchmark::State& state) {
    std::unique_ptr<ON_Brep> body = CurvedBody();
    TopoDS_Shape shape;
    if (!body || !zh::ToShape(*body, 0.001, shape)) {
        state.SkipWithError("the body was not converted");
        return;
    }
    int faces = 0;
    for (auto _ : state) {
        BRepOffsetAPI_MakeOffsetShape offset;
        offset.PerformByJoin(shape, 5.0, 1e-4, BRepOffset_Skin, Standard_False, Standard_False, GeomAbs_Intersection);
        if (!offset.IsDone()) {
            state.SkipWithError("the peer failed");
            return;
        }
        faces = 0;
        for (TopExp_Explorer it(offset.Shape(), TopAbs_FACE); it.More(); it.Next()) ++faces;
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = faces;
}
BENCHMARK(SurfaceOffset_OcctMakeOffsetShape)->Unit(benchmark::kMillisecond);

// Each face's exact offset surface (Geom_OffsetSurface) approximated by a
// B-spline within the feature's default tolerance 0.1, degrees up to 7 (the
// feature's maximum order 8).
void SurfaceOffset_OcctApproxOffsetSurface(benchmark::State& state) {
    std::unique_ptr<ON_Brep> body = CurvedBody();
    std::vector<Handle(Geom_Surface)> surfaces;
    for (int i = 0; body && i < body->m_F.Count(); ++i) {
        const ON_NurbsSurface* nurbs = ON_NurbsSurface::Cast(body->m_F[i].SurfaceOf());
        if (nurbs == nullptr) continue;
        HevKrRefPtr<KrxNurbsDiPar> kernel = HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(nurbs));
        if (kernel) surfaces.push_back(OrvaneOcctTwins::SurfaceTwin(*kernel));
    }
    if (surfaces.size() != 16) {
        state.SkipWithError("the faces were not converted");
        return;
    }
    int done = 0;
    for (auto _ : state) {
        done = 0;
        for (const Handle(Geom_Surface)& s : surfaces) {
            Handle(Geom_OffsetSurface) offset = new Geom_OffsetSurface(s, 5.0);
            GeomConvert_ApproxSurface approx(offset, 0.1, GeomAbs_C2, GeomAbs_C2, 7, 7, 32, 0);
            if (approx.HasResult()) ++done;
            benchmark::DoNotOptimize(approx.Surface().get());
        }
    }
    state.counters["faces"] = done;
}
BENCHMARK(SurfaceOffset_OcctApproxOffsetSurface)->Unit(benchmark::kMillisecond);

// The least and the largest of the signed distance over a dense grid (400 x
// 400 spans) of every face of the result, as the counters "denseMin" and
// "denseMax".
void DenseRange(benchmark::State& state, const HevKrTopBody& result,
                const std::function<double(const Krx3DPoint&)>& distance) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    result.GetSurfaces(surfaces);
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const auto& surface : surfaces) {
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        surface->GetDomain(u0, u1, v0, v1);
        constexpr int kGrid = 400;
        for (int i = 0; i <= kGrid; ++i)
            for (int j = 0; j <= kGrid; ++j) {
                const double uv[2] = {u0 + (u1 - u0) * i / kGrid, v0 + (v1 - v0) * j / kGrid};
                Krx3DPoint p;
                surface->EvaluatePointTo(uv, p);
                const double d = distance(p);
                low = std::min(low, d);
                high = std::max(high, d);
            }
    }
    state.counters["denseMin"] = low;
    state.counters["denseMax"] = high;
}

// A rational input: the quarter turn of the torus R 40 r 10 (exact), offset
// by 1 within 0.001 at most order 8, "Tolerance" on; against
// MakeOffsetShape of the same face (the simple offset: a single face has no
// neighbour to join) followed by the approximation of the offset face to the
// same tolerance (C2, degree 7), so that both sides hand out B-spline faces.
void SurfaceOffset_TorusFeature(benchmark::State& state) {
    const HevKrFaceDeviationMaker previous = HevKrInstallFaceSampleDeviation();
    const ON_NurbsSurface torus = construction_shapes::Torus(40.0, 10.0, 1);
    ON_Brep brep;
    brep.NewFace(torus);
    brep.SetTolerancesBoxesAndFlags();
    TimeOffsetFeature(state, brep, [](HevKrParList& list) {
        list.SetDouble(HevKrWString(u"Offset"), 1.0);
        list.SetBool(HevKrWString(u"Tolerance"), true);
        list.SetDouble(HevKrWString(u"MaxTolerance"), 0.001);
        list.SetInt(HevKrWString(u"MaxOrder"), 8);
    }, [](benchmark::State& state, const HevKrTopBody& result) {
        // The distance of the result from the torus measured apart: a
        // point's distance is its distance from the core circle less r.
        DenseRange(state, result, [](const Krx3DPoint& p) {
            return std::hypot(std::hypot(p.GetX(), p.GetY()) - 40.0, p.GetZ()) - 10.0;
        });
    });
    InstallFaceDeviationMaker(previous);
}
BENCHMARK(SurfaceOffset_TorusFeature)->Unit(benchmark::kMillisecond);

// A closed input with poles: the exact sphere R 10 (four quarters around,
// two spans from pole to pole, one face), offset by 5 within 0.01 at most
// order 8, "Tolerance" on; the distance from the centre of a dense grid of
// the result reported beside the time.
void SurfaceOffset_SphereFeature(benchmark::State& state) {
    const HevKrFaceDeviationMaker previous = HevKrInstallFaceSampleDeviation();
    const ON_NurbsSurface sphere = construction_shapes::Sphere(10.0);
    ON_Brep brep;
    brep.NewFace(sphere);
    brep.SetTolerancesBoxesAndFlags();
    TimeOffsetFeature(state, brep, [](HevKrParList& list) {
        list.SetDouble(HevKrWString(u"Offset"), 5.0);
        list.SetBool(HevKrWString(u"Tolerance"), true);
        list.SetDouble(HevKrWString(u"MaxTolerance"), 0.01);
        list.SetInt(HevKrWString(u"MaxOrder"), 8);
    }, [](benchmark::State& state, const HevKrTopBody& result) {
        DenseRange(state, result, [](const Krx3DPoint& p) {
            return std::hypot(std::hypot(p.GetX(), p.GetY()), p.GetZ()) - 10.0;
        });
    });
    InstallFaceDeviationMaker(previous);
}
BENCHMARK(SurfaceOffset_SphereFeature)->Unit(benchmark::kMillisecond);

void SurfaceOffset_TorusOcctOffsetAndApprox(benchmark::State& state) {
    const ON_NurbsSurface torus = construction_shapes::Torus(40.0, 10.0, 1);
    HevKrRefPtr<KrxNurbsDiPar> kernel = HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(&torus));
    if (!kernel) {
        state.SkipWithError("the torus was not converted");
        return;
    }
    const Handle(Geom_Surface) surface = OrvaneOcctTwins::SurfaceTwin(*kernel);
    const TopoDS_Shape face = BRepBuilderAPI_MakeFace(surface, 1e-7).Shape();
    int done = 0;
    for (auto _ : state) {
        BRepOffsetAPI_MakeOffsetShape offset;
        offset.PerformBySimple(face, 1.0);
        if (!offset.IsDone()) {
            state.SkipWithError("the peer failed");
            return;
        }
        // The offset face's surface is the exact offset surface of the
        // face's: approximated as such.
        done = 0;
        for (TopExp_Explorer it(offset.Shape(), TopAbs_FACE); it.More(); it.Next()) {
            Handle(Geom_OffsetSurface) exact = new Geom_OffsetSurface(surface, 1.0);
            GeomConvert_ApproxSurface approx(exact, 0.001, GeomAbs_C2, GeomAbs_C2, 7, 7, 32, 0);
            if (approx.HasResult()) ++done;
            benchmark::DoNotOptimize(approx.Surface().get());
        }
    }
    state.counters["faces"] = done;
}
BENCHMARK(SurfaceOffset_TorusOcctOffsetAndApprox)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

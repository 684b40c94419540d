// The reflection-line analysis, one update in a stand-in document: 5 light
// lines over one object of 1, 4 and 16 bicubic faces (goal: linear in the
// faces, one face under 20 ms). Beside it, the OpenCASCADE peer evaluates the
// surface normal and the mirrored ray's offset from each light line on the
// same 15 x 15 grid per face and line that the tracer samples first: the
// bare cost of the sampling, without placing and chaining the zeros.
#include <benchmark/benchmark.h>

#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>

#include <cmath>
#include <vector>

#include "features/other/RynReflectionsOperator.h"
#include "framework/HevKrParList.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

constexpr int kReflLines = 5;

// A bicubic bump of 40 x 40, shifted along x per face, rising up to 6.
OrvaneTestBreps::Surface ReflPatch(int k) {
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 4;
    s.knotsU = s.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            s.poles.push_back({42.0 * k + 40.0 * i / 3.0, 40.0 * j / 3.0, 6.0 * std::sin(1.3 * i + 0.7 * j + 0.1 * k)});
        }
    }
    return s;
}

OrvaneTestBreps::Description ReflScene(int faces) {
    OrvaneTestBreps::Description d;
    d.name = "reflections";
    for (int k = 0; k < faces; ++k) {
        d.faces.push_back(OrvaneTestBreps::Face{ReflPatch(k), {OrvaneTestBreps::DomainLoop(0, 0, 1, 1)}});
    }
    return d;
}

// Light lines along x over the faces, 8 apart across y, the eye above them.
struct ReflLight {
    double origin[3] = {0, 0, 200};
    double eye[3] = {0, 20, 150};
    double distance = 8.0;
};

void BM_ReflectionsOperator(benchmark::State& state) {
    const int faces = static_cast<int>(state.range(0));
    auto doc = zh::App::NewDocument();
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(ReflScene(faces));
    auto op = HevKrMakeRef<RynReflectionsOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    const ReflLight light;
    KrxMatPlane plane;
    plane.SetOrigin(Krx3DPoint(light.origin[0], light.origin[1], light.origin[2]));
    plane.SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    HevKrParValueAccess(list.Get(), HevKrWString(u"LightPlane")).SetPlane(plane);
    list->SetDouble(u"EyeX", light.eye[0]);
    list->SetDouble(u"EyeY", light.eye[1]);
    list->SetDouble(u"EyeZ", light.eye[2]);
    list->SetInt(u"Number", kReflLines);
    list->SetDouble(u"Distance", light.distance);
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(HevKrWString(u"Input"), found);
    auto* input = dynamic_cast<HevKrFeatureInput*>(found.Get());
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(doc->AddBrepObject(*twins.brep)).Get());
    input->AddBRepAccess(item.Get());
    for (auto _ : state) {
        benchmark::DoNotOptimize(op->Execute(0));
    }
    state.counters["faces"] = faces;
    state.counters["lines"] = static_cast<double>(op->GetTraceCurves().size());
}
BENCHMARK(BM_ReflectionsOperator)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// The peer: normals and mirrored-ray offsets on the tracer's first grid.
void BM_ReflectionsGridPeer(benchmark::State& state) {
    const int faces = static_cast<int>(state.range(0));
    std::vector<Handle(Geom_BSplineSurface)> surfaces;
    for (int k = 0; k < faces; ++k) surfaces.push_back(OrvaneTestBreps::ToOcctSurface(ReflPatch(k)));
    const ReflLight light;
    const gp_Pnt eye(light.eye[0], light.eye[1], light.eye[2]);
    double sum = 0.0;
    for (auto _ : state) {
        for (const Handle(Geom_BSplineSurface)& s : surfaces) {
            for (int line = 0; line < kReflLines; ++line) {
                const gp_Pnt q(light.origin[0], light.origin[1] + line * light.distance, light.origin[2]);
                for (int i = 0; i <= 14; ++i) {
                    for (int j = 0; j <= 14; ++j) {
                        GeomLProp_SLProps props(s, i / 14.0, j / 14.0, 1, 1e-9);
                        if (!props.IsNormalDefined()) continue;
                        const gp_Vec n(props.Normal().XYZ());
                        const gp_Vec toEye(props.Value(), eye);
                        const gp_Vec r = n * (2.0 * toEye.Dot(n)) - toEye;
                        sum += gp_Vec(1, 0, 0).Crossed(r.Normalized()).Dot(gp_Vec(props.Value(), q));
                    }
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReflectionsGridPeer)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

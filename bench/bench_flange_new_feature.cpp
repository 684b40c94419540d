// What the newer flange feature costs beyond the topology run it drives: the
// flange on the edge y = 0 of a plate x in [0, 100], y in [0, 60] (host
// objects), the plate as support, 20 wide, and on an edge of 50 spans (a wavy
// line in the plate's plane) with the same settings.
// - feature: RynFlangeNewOperator::Execute (inputs resolved from the host
//   objects, the record filled from the list, the run, the result values
//   written back);
// - bare: HevKrTopFlangeNewOperator::Run on a record filled once with the
//   same inputs and settings.
// The difference is the feature's overhead.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "features/surface/RynFlangeNewOperator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/flange/HevKrTopFlangeNewOperator.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

namespace {

HevKrFeatureInput* InputOf(RynFlangeNewOperator& op, const char16_t* name) {
    HevKrRefPtr<HevKrParBase> child;
    op.GetParameterList()->FindChild(HevKrWString(name), child);
    return dynamic_cast<HevKrFeatureInput*>(child.Get());
}

// The edge: the straight line, or a cubic curve of `spans` spans waving
// gently in the plate's plane around y = 0 (amplitude 0.5).
const CRhinoObject* AddEdge(CRhinoDoc& doc, int spans) {
    if (spans <= 1) {
        return doc.AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)));
    }
    const int count = spans + 3;
    ON_NurbsCurve curve(3, false, 4, count);
    for (int i = 0; i < count; ++i) {
        const double x = 100.0 * i / (count - 1);
        curve.SetCV(i, ON_3dPoint(x, 0.5 * std::sin(0.7 * i), 0.0));
    }
    for (int k = 0; k < curve.KnotCount(); ++k) {
        const int index = std::max(0, std::min(spans, k - 2));
        curve.SetKnot(k, static_cast<double>(index));
    }
    return doc.AddCurveObject(curve);
}

HevKrRefPtr<RynFlangeNewOperator> MakeFlange(int spans) {
    CRhinoDoc* doc = zh::App::NewDocument();
    ON_PlaneSurface plane(ON_Plane::World_xy);
    plane.SetExtents(0, ON_Interval(-10.0, 110.0), true);
    plane.SetExtents(1, ON_Interval(0.0, 60.0), true);
    ON_Brep brep;
    brep.NewFace(plane);
    const CRhinoObject* plate = doc->AddBrepObject(brep);
    const CRhinoObject* edge = AddEdge(*doc, spans);
    auto op = HevKrMakeRef<RynFlangeNewOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    InputOf(*op, u"FlangeCurve")->SetFeatureInfos({HevKrFeatureInfo::FromObject(edge)});
    InputOf(*op, u"SupportSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(plate)});
    HevKrBuildOperator::InputList inputs;
    for (const char16_t* name : {u"FlangeCurve", u"SupportSurface", u"TargetSurface"}) {
        inputs.emplace_back(InputOf(*op, name));
    }
    op->SetObjectList(inputs);
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(HevKrWString(u"FlangeToolParArray"), found);
    if (auto* tools = dynamic_cast<HevKrParArray*>(found.Get())) {
        for (int i = 0; i < tools->GetCount(); ++i) {
            HevKrRefPtr<HevKrParList> element;
            if (tools->GetElement(i, element)) {
                element->SetDouble(HevKrWString(u"FlangeToolLength"), 20.0);
            }
        }
    }
    return op;
}

void BM_FlangeNewFeatureBuild(benchmark::State& state) {
    HevKrRefPtr<RynFlangeNewOperator> op = MakeFlange(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (op->Execute(3) != 0) {
            state.SkipWithError("no flange");
            break;
        }
    }
}

void BM_FlangeNewBareRun(benchmark::State& state) {
    HevKrRefPtr<RynFlangeNewOperator> op = MakeFlange(static_cast<int>(state.range(0)));
    auto filled = HevKrMakeRef<HevKrTopFlangeNewParameter>();
    op->FillRecord(*filled);
    for (auto _ : state) {
        auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
        *record = *filled;
        auto flange = HevKrMakeRef<HevKrTopFlangeNewOperator>();
        if (flange->Run(*record) != 0) {
            state.SkipWithError("no flange");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_FlangeNewFeatureBuild)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlangeNewBareRun)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// One change of a tension factor in the blend dialog, on the blend between
// the two plates of the blend model (Plate1 flat, Plate2 rising at 30
// degrees, their near edges 20 apart as the two rails), without a build:
// - the change alone: "TensionFactorA1" set and posted as a widget posts it,
//   through the controller's dispatch (its reactions, the final refresh, the
//   tool colours);
// - the tool recompute alone: a change of "TensionMode" to the value it has,
//   which runs the dispatch with the tool recompute (the operator's analysis
//   of the two sides, the corner tools, the boundary planes);
// - both, one after the other, as a change that needs the tools placed anew.
// Goal: the change with the tool recompute under 5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIBlendCtrl.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

constexpr double kBlendBenchLength = 40.0;
constexpr double kBlendBenchWidth = 60.0;
constexpr double kBlendBenchGap = 20.0;

struct BlendCtrlBenchScene {
    BlendCtrlBenchScene() {
        doc = zh::App::NewDocument();
        const double tilt = 30.0 * 3.14159265358979323846 / 180.0;
        auto plate = [this](const ON_Plane& plane) {
            ON_PlaneSurface surface(plane);
            surface.SetExtents(0, ON_Interval(0, kBlendBenchLength), true);
            surface.SetExtents(1, ON_Interval(0, kBlendBenchWidth), true);
            ON_NurbsSurface nurbs;
            surface.GetNurbForm(nurbs);
            ON_Brep brep;
            brep.NewFace(nurbs);
            return doc->AddBrepObject(brep);
        };
        const CRhinoObject* plate1 =
            plate(ON_Plane(ON_3dPoint(-kBlendBenchLength, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
        const CRhinoObject* plate2 = plate(ON_Plane(ON_3dPoint(kBlendBenchGap, 0, 0),
                                                    ON_3dVector(std::cos(tilt), 0, std::sin(tilt)),
                                                    ON_3dVector(0, 1, 0)));
        const CRhinoObject* rail1 = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0),
                                                                     ON_3dPoint(0, kBlendBenchWidth, 0)));
        const CRhinoObject* rail2 = doc->AddCurveObject(
            ON_LineCurve(ON_3dPoint(kBlendBenchGap, 0, 0), ON_3dPoint(kBlendBenchGap, kBlendBenchWidth, 0)));
        op = HevKrMakeRef<RynBlendOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        const struct {
            const char16_t* name;
            const CRhinoObject* object;
        } inputs[] = {{u"Edge1Input", rail1}, {u"Edge2Input", rail2}, {u"Support1Input", plate1},
                      {u"Support2Input", plate2}};
        for (const auto& input : inputs) {
            HevKrRefPtr<HevKrParBase> child;
            list->FindChild(HevKrWString(input.name), child);
            if (auto* feature = dynamic_cast<HevKrFeatureInput*>(child.Get())) {
                feature->SetFeatureInfos({HevKrFeatureInfo::FromObject(input.object)});
            }
        }
        list->SetInt(HevKrWString(u"Edge1Continuity"), 2);
        list->SetInt(HevKrWString(u"Edge2Continuity"), 2);
        list->SetBool(HevKrWString(u"Invert2"), true);
        dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorBlend"), HevKrWString(u"Blend"), true);
        control = HevKrMakeRef<RynUIBlendCtrl>(list.Get(), true);
        control->SetMessageGroup(HevKrString("ZorBlendDlgWnd"));
        dialog->SetController(HevKrRefPtr<HevKrUIControl>(control.Get()));
        dialog->SetParameterGroup(control->GetParameterList());
        presenter = HevKrMakeRef<HevKrUiDlgBase>(dialog->GetElements());
        HevKrUiDlgHeadless::Install(*presenter);
        dialog->SetPresenter(presenter);
        dialog->FinishSetup();
        control->SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(op.Get()));
        group = control->GetParameterList();
        group->PostUIChange(nullptr, 0, 0, 1, false);
        factor = group->FindParameter(HevKrWString(u"TensionFactorA1"));
        mode = group->FindParameter(HevKrWString(u"TensionMode"));
    }
    ~BlendCtrlBenchScene() { dialog->Disconnect(); }

    void ChangeFactor() {
        value = value == 1.0 ? 1.5 : 1.0;
        group->SetDouble(HevKrWString(u"TensionFactorA1"), value);
        group->PostUIChange(factor.Get(), 0, 0, 0, false);
    }
    void Recompute() { group->PostUIChange(mode.Get(), 0, 0, 0, false); }

    CRhinoDoc* doc = nullptr;
    HevKrRefPtr<RynBlendOperator> op;
    HevKrRefPtr<HevKrUIDialogModel> dialog;
    HevKrRefPtr<RynUIBlendCtrl> control;
    HevKrRefPtr<HevKrUiDlgBase> presenter;
    HevKrRefPtr<HevKrParUI> group;
    HevKrRefPtr<HevKrParBase> factor;
    HevKrRefPtr<HevKrParBase> mode;
    double value = 1.0;
};

BlendCtrlBenchScene& BlendCtrlBench() {
    static BlendCtrlBenchScene scene;
    return scene;
}

void BM_BlendTensionFactorChange(benchmark::State& state) {
    BlendCtrlBenchScene& scene = BlendCtrlBench();
    for (auto _ : state) {
        scene.ChangeFactor();
    }
    state.counters["toolsPlaced"] = scene.control->AreToolsPlaced() ? 1 : 0;
}
BENCHMARK(BM_BlendTensionFactorChange)->Unit(benchmark::kMillisecond);

void BM_BlendToolRecompute(benchmark::State& state) {
    BlendCtrlBenchScene& scene = BlendCtrlBench();
    for (auto _ : state) {
        scene.Recompute();
    }
    state.counters["toolsPlaced"] = scene.control->AreToolsPlaced() ? 1 : 0;
}
BENCHMARK(BM_BlendToolRecompute)->Unit(benchmark::kMillisecond);

void BM_BlendTensionFactorChangeWithRecompute(benchmark::State& state) {
    BlendCtrlBenchScene& scene = BlendCtrlBench();
    for (auto _ : state) {
        scene.ChangeFactor();
        scene.Recompute();
    }
    state.counters["toolsPlaced"] = scene.control->AreToolsPlaced() ? 1 : 0;
}
BENCHMARK(BM_BlendTensionFactorChangeWithRecompute)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

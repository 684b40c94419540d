// Control-point modelling, one drag step: the dialog moves a control point
// of a datum's net and the operator applies the net to its slot (action 2,
// the face rebuilt on the new surface). Untrimmed bicubic patches of 4 x 4,
// 10 x 10 and 20 x 20 control points; the step runs at every mouse move.
//
// Goals: the 10 x 10 net under 10 ms; time growing linearly in the control
// points (see the counter "per_point").
#include <benchmark/benchmark.h>

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "topology/HevKrONConversions.h"

#include <cmath>
#include <vector>

namespace {

HevKrRefPtr<KrxNurbsDiPar> BenchApplyPatch(int n) {
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = 100.0 * i / (n - 1), y = 100.0 * j / (n - 1);
            values.insert(values.end(), {x, y, 5.0 * std::sin(0.05 * x) * std::cos(0.04 * y)});
        }
    }
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int s = 0; s <= n - 3; ++s) {
        knots.push_back(static_cast<double>(s) / (n - 3));
        multiplicities.push_back(s == 0 || s == n - 3 ? 4 : 1);
    }
    const KrxKnotVector k(4, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
    return HevKrMakeRef<KrxNurbsDiPar>(values, k, k, 3, false);
}

void BM_ModelingApplyNet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CRhinoDoc* doc = zh::App::NewDocument();
    HevKrRefPtr<KrxNurbsDiPar> patch = BenchApplyPatch(n);
    GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(patch.Get());
    ON_Brep brep;
    brep.NewFace(*host.object);
    CRhinoObject* object = doc->AddBrepObject(brep);

    auto op = HevKrMakeRef<RynModelingCmdOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(HevKrWString(u"SelectedDatums"), found);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
    dynamic_cast<HevKrFeatureInput*>(found.Get())->AddBRepAccess(item.Get());
    op->Refresh(false);
    list->FindChild(HevKrWString(u"ControlPtNurbsSurfaces"), found);
    HevKrRefPtr<HevKrParList> element;
    dynamic_cast<HevKrParArray*>(found.Get())->GetElement(0, element);
    HevKrRefPtr<KrxNurbsDiPar> net;
    HevKrParNurbsDiParAccess(element).GetSurface(net);

    int step = 0;
    for (auto _ : state) {
        // The dialog's drag: one point up or down, written into the net.
        state.PauseTiming();
        Krx3DPoint p;
        net->GetControlPoint(n / 2, n / 2, p);
        net->SetControlPoint(n / 2, n / 2, Krx3DPoint(p[0], p[1], p[2] + (step++ % 2 == 0 ? 0.5 : -0.5)));
        HevKrParNurbsDiParAccess(element).SetSurface(net, false);
        list->SetInt(HevKrWString(u"OperatorType"), 2);
        state.ResumeTiming();
        op->RunDatumAction(0);
        benchmark::DoNotOptimize(op->GetSlotSurface(0).Get());
    }
    state.counters["points"] = n * n;
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(n * n), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_ModelingApplyNet)->Arg(4)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

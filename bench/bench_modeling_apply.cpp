// Control-point modelling, one drag step: the dialog moves a control point
// of a datum's net and the operator applies the net to its slot (action 2,
// the face rebuilt on the new surface). Untrimmed bicubic patches of 4 x 4,
// 10 x 10 and 20 x 20 control points; the step runs at every mouse move.
//
// Goals: the 10 x 10 net under 10 ms; time growing linearly in the control
// points (see the counter "per_point").
#include <benchmark/benchmark.h>

#include "BenchModelingOperator.h"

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

void BM_ModelingApplyNet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CRhinoDoc* doc = zh::App::NewDocument();
    const BenchModelingSetup setup = BenchModelingOperator(*doc, n, 0.0, 0.0);
    const HevKrRefPtr<RynModelingCmdOperator>& op = setup.op;
    const HevKrRefPtr<HevKrParList>& list = setup.list;
    HevKrRefPtr<HevKrParBase> found;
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

// Control-point modelling, one drag step of the scaling tool (action 32):
// the dialog moves one control point of a datum's net, the operator reads
// the factor from that drag and scales every control point about the scale
// centre, rebuilds the face on the scaled net and shows the net again.
// Untrimmed bicubic patches of 10 x 10 to 300 x 300 control points; the
// step runs at every mouse move of the drag.
//
// Goals: the 100 x 100 net under 20 ms; time growing linearly in the
// control points (see the counter "per_point").
#include <benchmark/benchmark.h>

#include "BenchModelingOperator.h"

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "topology/HevKrONConversions.h"

#include <cmath>
#include <vector>

namespace {

void BM_ModelingScaleDragStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CRhinoDoc* doc = zh::App::NewDocument();
    const BenchModelingSetup setup = BenchModelingOperator(*doc, n, 10.0, 10.0);
    const HevKrRefPtr<RynModelingCmdOperator>& op = setup.op;
    const HevKrRefPtr<HevKrParList>& list = setup.list;
    HevKrRefPtr<HevKrParBase> found;
    list->SetBool(HevKrWString(u"Scale3D"), true);
    HevKrParValueAccess(list.Get(), HevKrWString(u"ScaleCenter")).SetPoint(Krx3DPoint(0.0, 0.0, 0.0));
    list->FindChild(HevKrWString(u"ControlPtNurbsSurfaces"), found);
    auto* nets = dynamic_cast<HevKrParArray*>(found.Get());
    HevKrRefPtr<HevKrParList> element;
    nets->GetElement(0, element);
    nets->ClearModified();

    int step = 0;
    for (auto _ : state) {
        // The dialog's drag of the corner point: outwards and back by one
        // per cent, written into the net.
        state.PauseTiming();
        HevKrRefPtr<KrxNurbsDiPar> net;
        HevKrParNurbsDiParAccess access(element);
        access.GetSurface(net);
        Krx3DPoint p;
        op->GetSlotSurface(0)->GetControlPoint(n - 1, 0, p);
        const double f = step++ % 2 == 0 ? 1.01 : 1.0 / 1.01;
        net->SetControlPoint(n - 1, 0, Krx3DPoint(p[0] * f, p[1] * f, p[2] * f));
        access.SetSurface(net, false);
        access.SetCurrentPosition(n - 1, 0);
        list->SetInt(HevKrWString(u"OperatorType"), 32);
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

BENCHMARK(BM_ModelingScaleDragStep)
    ->Arg(10)
    ->Arg(30)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

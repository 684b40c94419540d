// The blend-curve feature's build (end data read from the input wires, the
// kernel blend curve, the result body; plain and with both inputs trimmed
// and joined) against the bare kernel blend-curve computation on the same
// end data: the feature's overhead over the kernel.
#include <benchmark/benchmark.h>

#include "features/surface/RynBlendCrvOperator.h"
#include "kernel/blends/KrxBlendCrvOperator.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "topology/HevKrJournal.h"

namespace {

// Times repeated builds of one blend-curve feature and, separately, the kernel computation behind
// it. The helper puts two parallel lines into a new document, feeds them to an operator through
// its parameter list and returns it ready for Execute. The kernel benchmark shares no data with it
// but repeats the resulting end data as literals, so a change to the lines or end parameters here
// has to be made there too.
HevKrRefPtr<RynBlendCrvOperator> BenchBlendCrvOperator(bool trimmed) {
    CRhinoDoc* doc = zh::App::NewDocument();
    const CRhinoObject* a = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 80, 0), ON_3dPoint(40, 80, 0)));
    const CRhinoObject* b = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(60, 100, 0), ON_3dPoint(100, 100, 0)));
    auto op = HevKrMakeRef<RynBlendCrvOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    const char16_t* names[2] = {u"BlendCrvInput1", u"BlendCrvInput2"};
    const CRhinoObject* objects[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        HevKrRefPtr<HevKrParBase> child;
        list->FindChild(HevKrWString(names[i]), child);
        // The cast is unchecked, so both names must resolve to feature inputs in the list.
        static_cast<HevKrFeatureInput*>(child.Get())->SetFeatureInfos({HevKrFeatureInfo::FromObject(objects[i])});
    }
    // Parameter 1.0 on the first line gives (40, 80, 0) and 0.0 on the second gives (60, 100, 0),
    // the two points the kernel benchmark starts from.
    list->SetDouble(HevKrWString(u"ToolPosPar1"), 1.0);
    list->SetDouble(HevKrWString(u"ToolPosPar2"), 0.0);
    list->SetBool(HevKrWString(u"TensionInvert2"), true);
    list->SetInt(HevKrWString(u"BlendCrvEdgeCond1"), 2);
    list->SetBool(HevKrWString(u"TrimBlendCrv1"), trimmed);
    list->SetBool(HevKrWString(u"TrimBlendCrv2"), trimmed);
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    return op;
}

void BM_BlendCrvFeatureBuild(benchmark::State& state) {
    // Set up before the loop, so only Execute is timed, again and again on the same operator.
    HevKrRefPtr<RynBlendCrvOperator> op = BenchBlendCrvOperator(state.range(0) != 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(op->Execute(0));
    }
    state.SetLabel(state.range(0) != 0 ? "trimmed and joined" : "plain");
}
BENCHMARK(BM_BlendCrvFeatureBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BlendCrvKernelOnly(benchmark::State& state) {
    const Krx3DVector x(1, 0, 0);
    // Straight inputs have no curvature, hence zero second derivatives at both ends.
    const Krx3DVector zero(0, 0, 0);
    for (auto _ : state) {
        // Constructed inside the loop, so construction and setters count towards the kernel's
        // time.
        KrxBlendCrvOperator blend(Krx3DPoint(40, 80, 0), Krx3DPoint(60, 100, 0), 1);
        blend.SetStartTangent(x);
        blend.SetStartSecondDerivative(zero);
        // The second line runs along +x; the minus sign is the counterpart of TensionInvert2 in
        // the feature's setup.
        blend.SetEndTangent(-x);
        blend.SetEndSecondDerivative(zero);
        blend.SetMode(2);
        benchmark::DoNotOptimize(blend.Compute());
        HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
        benchmark::DoNotOptimize(curve.Get());
    }
}
BENCHMARK(BM_BlendCrvKernelOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

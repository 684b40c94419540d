// What a matching of the control-point modelling costs beyond the edge
// matching run it drives: a bicubic patch of 10 x 10 control points whose
// V-start side lies 0.5 above a reference patch's V-end edge and 5 degrees
// askew, both host objects of a stand-in document, matched with G1 and G2.
// - BM_ModelingMatching: action code 4 through the modelling operator (the
//   element's settings read, the edge determination, the bodies made, the
//   run and the slot replaced); the slots are read again from the document
//   before every step, outside the time taken (manual timing).
// - BM_BareMatching: HevKrMatchingOperator120 on the same bodies with the
//   matched and the reference edge given and the settings the modelling
//   operator hands over: set-up, run and result.
//   With the second argument 1 the operator also searches the boundaries
//   (FindMatchEdges), as a builder without picked edges does and as the
//   modelling operator does for every surface matching.
// Goal: the feature's overhead (modelling - bare) / bare at most 20 %.
#include <benchmark/benchmark.h>

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/surfaces/HevKrMatchingOperator.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopFactory.h"

#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr double kBenchModelingPi = 3.14159265358979323846;

KrxKnotVector BenchModelingKnots(int order, int controlPoints) {
    std::vector<double> knots;
    std::vector<int> mults;
    const int spans = controlPoints - order + 1;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mults.push_back(k == 0 || k == spans ? order : 1);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

HevKrRefPtr<KrxNurbsDiPar> BenchModelingReference() {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(BenchModelingKnots(4, 5), BenchModelingKnots(4, 4), 3, false);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) {
            const double x = -1.0 + 12.0 * i / 4.0, y = -8.0 + 8.0 * j / 3.0;
            s->SetControlPoint(i, j, Krx3DPoint(x, y, -0.012 * (1.0 + 0.05 * i) * y * y - 0.002 * (x - 5.0) * y));
        }
    return s;
}

HevKrRefPtr<KrxNurbsDiPar> BenchModelingPatch(int n) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(BenchModelingKnots(4, n), BenchModelingKnots(4, n), 3, false);
    const double turn = 5.0 * kBenchModelingPi / 180.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = 10.0 * i / (n - 1) - 5.0, y = 8.0 * j / (n - 1);
            const double z = 0.5 + 0.02 * y * y + 0.05 * std::sin(4.0 * i / (n - 1)) * y;
            s->SetControlPoint(i, j, Krx3DPoint(5.0 + x * std::cos(turn) - y * std::sin(turn),
                                                x * std::sin(turn) + y * std::cos(turn), z));
        }
    return s;
}

CRhinoObject* BenchModelingAdd(CRhinoDoc* doc, const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    ON_Brep brep;
    GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surface.Get());
    if (host.object == nullptr) return nullptr;
    brep.NewFace(*host.object);
    return doc->AddBrepObject(brep);
}

void BenchModelingSelect(HevKrParList* element, const char16_t* name, const CRhinoObject* object) {
    HevKrRefPtr<HevKrParBase> found;
    element->FindChild(HevKrWString(name), found);
    auto* input = dynamic_cast<HevKrFeatureInput*>(found.Get());
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
    input->AddBRepAccess(item.Get());
}

void BM_ModelingMatching(benchmark::State& state) {
    const int continuity = static_cast<int>(state.range(0));
    HevKrTopFactory::ReleaseInstance();
    CRhinoDoc* doc = zh::App::NewDocument();
    const HevKrRefPtr<KrxNurbsDiPar> patch = BenchModelingPatch(10);
    CRhinoObject* matched = BenchModelingAdd(doc, patch);
    CRhinoObject* reference = BenchModelingAdd(doc, BenchModelingReference());
    auto op = HevKrMakeRef<RynModelingCmdOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    op->CheckConfigVersion();
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(HevKrWString(u"MatchingParArray"), found);
    auto* matchings = dynamic_cast<HevKrParArray*>(found.Get());
    matchings->AddElement(-1, -1, false);
    HevKrRefPtr<HevKrParList> element;
    matchings->GetElement(0, element);
    BenchModelingSelect(element.Get(), u"MatchSurfaceOnInput", matched);
    BenchModelingSelect(element.Get(), u"MatchReferenceOnInput", reference);
    element->SetInt(HevKrWString(u"MatchContinuity"), continuity);
    list->SetInt(HevKrWString(u"CurrentMatching"), 0);
    for (auto _ : state) {
        op->Refresh(false);
        list->SetInt(HevKrWString(u"OperatorType"), 4);
        const auto start = std::chrono::steady_clock::now();
        op->RunDatumAction(1);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(op->GetSlotSurface(0).Get());
    }
    state.counters["matched"] = op->GetSlotSurface(0) && !op->GetSlotSurface(0)->IsEqual(*patch, 1e-9) ? 1.0 : 0.0;
    op.Reset();
    HevKrTopFactory::ReleaseInstance();
}

void BM_BareMatching(benchmark::State& state) {
    const int continuity = static_cast<int>(state.range(0));
    const bool search = state.range(1) != 0;
    HevKrTopFactory::ReleaseInstance();
    const HevKrRefPtr<KrxNurbsDiPar> patch = BenchModelingPatch(10);
    const HevKrRefPtr<KrxNurbsDiPar> reference = BenchModelingReference();
    HevKrRefPtr<HevKrTopObject> body(UtilityTest::SurfaceBody(patch));
    HevKrRefPtr<HevKrTopObject> referenceBody(UtilityTest::SurfaceBody(reference));
    HevKrRefPtr<HevKrTopObject> edge(UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(patch->GetBoundaryCurve(1))}));
    HevKrRefPtr<HevKrTopObject> referenceEdge(
        UtilityTest::WireBody({HevKrRefPtr<KrxCurve>::Adopt(reference->GetBoundaryCurve(2))}));
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    // The settings the modelling operator hands over, so that both run the
    // same solve.
    RynModelingCmdOperator::MatchingSettings settings;
    settings.continuity = continuity;
    settings.direction = Krx3DVector(0.0, 0.0, 1.0);
    settings.insideMode = 1;
    bool matched = false;
    for (auto _ : state) {
        HevKrRefPtr<HevKrMatchingOperator> op = CreateMatchingOperator(config.Get());
        if (search) {
            // A builder without a picked edge: the operator's boundary search.
            HevKrRefPtr<HevKrTopObject> found, foundReference;
            int side = -1, referenceSide = -1;
            op->FindMatchEdges(body.Get(), referenceBody.Get(), foundReference, found, false, reference.Get(), side,
                               referenceSide);
            op->SetInput(found.Get(), body.Get(), foundReference.Get(), referenceBody.Get());
        } else {
            op->SetInput(edge.Get(), body.Get(), referenceEdge.Get(), referenceBody.Get());
        }
        RynModelingCmdOperator::ApplyMatchingSettings(*op, settings);
        matched = op->Run();
        HevKrRefPtr<KrxNurbsDiPar> result = op->GetResult();
        benchmark::DoNotOptimize(result.Get());
    }
    state.counters["matched"] = matched ? 1.0 : 0.0;
    HevKrTopFactory::ReleaseInstance();
}

}  // namespace

BENCHMARK(BM_ModelingMatching)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMatching)->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

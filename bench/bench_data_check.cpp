// The data check with "Doubles" on over 10, 100 and 1,000 surface objects
// (a grid of unit squares, every tenth one doubled by an identical object),
// one run each. Goal: growth no worse than n^2 (every pair of faces may be
// compared), 1,000 surfaces under 10 s.
#include <benchmark/benchmark.h>

#include <memory>

#include "features/other/RynTopologyOperator.h"
#include "framework/HevKrParList.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

namespace {

std::unique_ptr<ON_NurbsSurface> Square(double x, double y) {
    auto s = std::make_unique<ON_NurbsSurface>(3, false, 2, 2, 2, 2);
    s->SetKnot(0, 0, 0.0);
    s->SetKnot(0, 1, 1.0);
    s->SetKnot(1, 0, 0.0);
    s->SetKnot(1, 1, 1.0);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) s->SetCV(i, j, ON_3dPoint(x + 10.0 * i, y + 10.0 * j, 0.0));
    return s;
}

void AddSquare(CRhinoDoc* doc, double x, double y) {
    ON_Brep brep;
    brep.NewFace(*Square(x, y));
    brep.SetTolerancesBoxesAndFlags();
    doc->AddBrepObject(brep);
}

void BM_DataCheckDoubles(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CRhinoDoc* doc = zh::App::NewDocument();
    int made = 0;
    for (int i = 0; made < n; ++i) {
        const double x = 20.0 * (i % 40);
        const double y = 20.0 * (i / 40);
        AddSquare(doc, x, y);
        ++made;
        if (i % 10 == 0 && made < n) {
            AddSquare(doc, x, y);
            ++made;
        }
    }
    auto op = HevKrMakeRef<RynTopologyOperator>();
    HevKrParList* list = op->GetParameterList();
    list->SetBool(u"InputAll", true);
    list->SetBool(u"Doubles", true);
    for (auto _ : state) {
        op->Execute(0);
    }
    state.counters["surfaces"] = n;
    state.counters["doubles"] = std::stoi(HevKrString(list->GetWString(u"InvalidDoubles")).GetData());
}
BENCHMARK(BM_DataCheckDoubles)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

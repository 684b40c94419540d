// The analysis manager's refresh for 100, 1,000 and 10,000 analyses: the
// operator's entries alone, and the whole refill as the dialog sees it (the
// operator's entries, the controller's four column lists and its
// modification toggle, and the table model's reload in an offscreen tree
// view), the analyses being real section analyses held by the analysis
// manager. Goal: linear growth, 1,000 rows under 20 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>

#include <vector>

#include "features/other/RynAnalysisManagerOperator.h"
#include "features/other/RynSectionOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUIAnalysisManagerCtrl.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/widgets/ParUiTableModel.h"

namespace {

QApplication& ManagerRefreshBenchApp()
{
    static int argc = 1;
    static char name[] = "bench_manager_refresh";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A new operator of the class holding a parameter list of its own.
template <class Operator>
HevKrRefPtr<Operator> OperatorWithList()
{
    auto op = HevKrMakeRef<Operator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    return op;
}

// The manager's controller over the operator's list, building with it.
HevKrRefPtr<RynUIAnalysisManagerCtrl> ControllerOf(RynAnalysisManagerOperator& op)
{
    auto control = HevKrMakeRef<RynUIAnalysisManagerCtrl>(op.GetParameterList());
    control->SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(&op));
    return control;
}

// The manager holds exactly count section analyses, named apart.
void FillAnalyses(int count)
{
    HevKrAnalysisManager& manager = HevKrAnalysisManager::Instance();
    manager.Clear();
    for (int i = 0; i < count; ++i) {
        const auto op = OperatorWithList<RynSectionOperator>();
        auto definition = HevKrMakeRef<HevKrAnalysisDefinition>();
        definition->Init(HevKrRefPtr<HevKrAnalysisOperator>(op.Get()), HevKrWString(u"Section"),
                         HevKrWString(u"HevKrSection"));
        manager.AddAnalysis(definition.Get());
    }
}

void BM_AnalysisManagerEntries(benchmark::State& state)
{
    FillAnalyses(static_cast<int>(state.range(0)));
    const auto op = OperatorWithList<RynAnalysisManagerOperator>();
    for (auto _ : state) {
        std::vector<RynAnalysisManagerEntry> entries = op->GetEntries();
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetComplexityN(state.range(0));
    HevKrAnalysisManager::Instance().Clear();
}

void BM_AnalysisManagerRefresh(benchmark::State& state)
{
    ManagerRefreshBenchApp();
    FillAnalyses(static_cast<int>(state.range(0)));
    const auto op = OperatorWithList<RynAnalysisManagerOperator>();
    {
        const auto control = ControllerOf(*op);
        HevKrParUI* group = control->GetParameterList().Get();
        const auto value = [group](const char16_t* name) {
            return dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(name)).Get());
        };
        QTreeView view;
        view.resize(400, 300);
        auto* model = new ParUiTableModel(&view);
        for (const char16_t* column : {u"ObjectNameList", u"ObjectTypeList", u"ObjectColorList", u"ObjectVisibleList"})
            model->addColumn(value(column));
        model->watchListModification(value(u"ListModification"));
        model->setSingleRowSelection(value(u"ExplicitObject"));
        model->attachToView(&view);
        control->RefreshLists();
        if (model->rowCount() != state.range(0)) state.SkipWithError("the table does not show every analysis");
        for (auto _ : state) {
            control->RefreshLists();
            QCoreApplication::processEvents();
        }
        state.counters["rows"] = model->rowCount();
        control->ReleaseParameterList();
    }
    state.SetComplexityN(state.range(0));
    HevKrAnalysisManager::Instance().Clear();
}

// "ShowHideAll" through the controller: every analysis hidden (or shown
// again) and the table refilled once.
void BM_AnalysisManagerShowHideAll(benchmark::State& state)
{
    FillAnalyses(static_cast<int>(state.range(0)));
    const auto op = OperatorWithList<RynAnalysisManagerOperator>();
    {
        const auto control = ControllerOf(*op);
        HevKrParUI* group = control->GetParameterList().Get();
        control->RefreshLists();
        const int id = group->FindParameter(HevKrWString(u"ShowHideAll"))->GetFirstId();
        for (auto _ : state) control->OnParameterChanged(true, id);
        control->ReleaseParameterList();
    }
    state.SetComplexityN(state.range(0));
    HevKrAnalysisManager::Instance().Clear();
}

}  // namespace

BENCHMARK(BM_AnalysisManagerShowHideAll)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_AnalysisManagerEntries)->Arg(100)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_AnalysisManagerRefresh)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();

// The analysis dialogs, offscreen: the section, dynamic section, curvature,
// connection check, deviation, split-line, inflection, reflection, data
// check, highlights and reduced highlights dialogs, each made by its Qt
// dialog factory over the group of its real controller (made on its
// operator's parameter list; the reflections on the stand-in operator of
// the controller tests, as this build has no reflection operator), and the
// distance dialog over a group holding "DistanceType" (its controller is
// not in this build); each bound (form, icons, item lists and every binding
// with its first push), its release and deletion left out of the time.
// Every name of the dialog's binding table must resolve in the group and
// the dialog must report none, or the figure says nothing. Goal: made and
// bound under 100 ms each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "features/other/RynConnectCheckerOperator.h"
#include "features/other/RynCurvatureOperator.h"
#include "features/other/RynDeviationOperator.h"
#include "features/other/RynHighlightsOperator.h"
#include "features/other/RynInflectionsOperator.h"
#include "features/other/RynSectionOperator.h"
#include "features/other/RynSplitlinesOperator.h"
#include "features/other/RynTopologyOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIControl.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "interaction/controllers/RynUIConnectCheckerCtrl.h"
#include "interaction/controllers/RynUICurvatureCtrl.h"
#include "interaction/controllers/RynUIDeviationCtrl.h"
#include "interaction/controllers/RynUIDynSectionCtrl.h"
#include "interaction/controllers/RynUIHighlightsCtrl.h"
#include "interaction/controllers/RynUIReflectionsCtrl.h"
#include "interaction/controllers/RynUISectionCtrl.h"
#include "interaction/controllers/RynUISplitlinesCtrl.h"
#include "interaction/controllers/RynUITopologyCtrl.h"
#include "interaction/controllers/tests/ReflectionsTestOperator.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisDialogTables.h"

namespace {

using CmdDlgBindings::DialogTable;

QApplication& AnalysisDialogsBenchApp()
{
    static int argc = 1;
    static char name[] = "bench_analysis_dialogs";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The operator's list and the controller made on it; the controller's group
// is what its dialog binds.
struct RealController {
    HevKrRefPtr<HevKrBuildOperator> op;
    HevKrRefPtr<HevKrParList> list;
    HevKrRefPtr<HevKrUIControl> control;
    HevKrRefPtr<HevKrParList> group;
};

template <class Operator, class Control, class... More>
RealController MakeController(More... more)
{
    RealController made;
    auto op = HevKrMakeRef<Operator>();
    op->CreateParameterList(made.list);
    op->SetParameterList(made.list);
    made.op = HevKrRefPtr<HevKrBuildOperator>(op.Get());
    auto control = HevKrMakeRef<Control>(made.list.Get(), more...);
    made.group = HevKrRefPtr<HevKrParList>(control->GetParameterList().Get());
    made.control = HevKrRefPtr<HevKrUIControl>(control.Get());
    return made;
}

// The distance tool's group as its controller is to give it.
RealController DistanceGroup()
{
    RealController made;
    auto group = HevKrMakeRef<HevKrParUI>(u"RynDistance", 11);
    for (const char16_t* input : {u"Input1", u"Input2"})
        group->AddParameter(HevKrRefPtr<HevKrParBase>(
            HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(input), HevKrParKindFeatureInput, true).Get()));
    // The choice and what the dialog frame binds.
    for (const auto& [name, kind] : std::vector<std::pair<const char16_t*, int>>{
             {u"DistanceType", HevKrParKindInt}, {u"CreateFeature", HevKrParKindInt}, {u"RemoveMorphing", HevKrParKindBool}})
        group->AddParameter(
            HevKrRefPtr<HevKrParBase>(HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind, true).Get()));
    made.group = HevKrRefPtr<HevKrParList>(group.Get());
    return made;
}

struct BenchCase {
    DialogTable table;
    std::function<RealController()> make;
    const char* registered;  // the name the factory is asked for
    bool reduced;
};

const std::vector<BenchCase>& Cases()
{
    static const std::vector<BenchCase> cases = {
        {CmdDlgBindings::SectionDialogTable(), [] { return MakeController<RynSectionOperator, RynUISectionCtrl>(); },
         "CmdDlgSection", false},
        {CmdDlgBindings::DynSectionDialogTable(),
         [] { return MakeController<RynSectionOperator, RynUIDynSectionCtrl>(); }, "CmdDlgDynSection", false},
        {CmdDlgBindings::CurvatureDialogTable(),
         [] { return MakeController<RynCurvatureOperator, RynUICurvatureCtrl>(); }, "CmdDlgCurvature", false},
        {CmdDlgBindings::ConnectCheckerDialogTable(),
         [] { return MakeController<RynConnectCheckerOperator, RynUIConnectCheckerCtrl>(false); },
         "CmdDlgConnectChecker", false},
        {CmdDlgBindings::DeviationDialogTable(),
         [] { return MakeController<RynDeviationOperator, RynUIDeviationCtrl>(); }, "CmdDlgDeviation", false},
        {CmdDlgBindings::SplitlinesDialogTable(),
         [] { return MakeController<RynSplitlinesOperator, RynUISplitlinesCtrl>(); }, "CmdDlgSplitlines", false},
        {CmdDlgBindings::InflectionsDialogTable(),
         [] { return MakeController<RynInflectionsOperator, RynUIInflectionsCtrl>(); }, "CmdDlgInflections", false},
        {CmdDlgBindings::ReflectionsDialogTable(),
         [] { return MakeController<reflections_test::ReflectionsTestOperator, RynUIReflectionsCtrl>(); },
         "CmdDlgReflections", false},
        {CmdDlgBindings::TopologyDialogTable(),
         [] { return MakeController<RynTopologyOperator, RynUITopologyCtrl>(); }, "CmdDlgTopology", false},
        {CmdDlgBindings::DistanceDialogTable(), DistanceGroup, "CmdDlgDistance", false},
        {CmdDlgBindings::HighlightsDialogTable(),
         [] { return MakeController<RynHighlightsOperator, RynUIHighlightsCtrl>(); }, "CmdDlgHighlights", false},
        // The reduced factory answers the highlights' name with the reduced dialog.
        {CmdDlgBindings::HighlightsLiteDialogTable(),
         [] { return MakeController<RynHighlightsOperator, RynUIHighlightsCtrl>(); }, "CmdDlgHighlights", true},
    };
    return cases;
}

// The controller's group, the dialog model the factory's description
// carries, and a count of the names the dialog could not bind.
struct AnalysisDialogBenchScene {
    explicit AnalysisDialogBenchScene(const BenchCase& c) : bench(c), controller(c.make())
    {
        AnalysisDialogsBenchApp();
        model = HevKrMakeRef<HevKrUIDialog>(controller.group);
        description.dialog = model.Get();
        description.buttons = 0xE7;
        ZorUiQt::setCmdDlgMissingParameterReporter([this](const QString& d, const QString& n, const QString& p) {
            std::fprintf(stderr, "%s: missing parameter %s: %s\n", qPrintable(d), qPrintable(n), qPrintable(p));
            ++missing;
        });
    }
    ~AnalysisDialogBenchScene() { ZorUiQt::setCmdDlgMissingParameterReporter({}); }

    HevKrUiDlgHandle Make()
    {
        return bench.reduced ? lite.CreateDialog(bench.registered, &description, nullptr, nullptr)
                             : full.CreateDialog(bench.registered, &description, nullptr, nullptr);
    }
    // A released dialog goes with the next turn of the event loop.
    static void Dispose(HevKrUiDlgHandle& handle)
    {
        handle.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const BenchCase& bench;
    RealController controller;
    HevKrRefPtr<HevKrUIDialog> model;
    HevKrUiDlgDescription description;
    UiDlgFactoryQt full;
    UiDlgFactoryLiteQt lite;
    int missing = 0;
};

void BM_MakeAndBindAnalysisDialog(benchmark::State& state)
{
    const BenchCase& bench = Cases()[std::size_t(state.range(0))];
    AnalysisDialogBenchScene scene(bench);
    state.SetLabel(bench.table.dialog);
    if (!scene.controller.group) {
        state.SkipWithError("no controller group");
        return;
    }
    const std::vector<std::string> problems = CmdDlgBindings::ProblemsInGroup(*scene.controller.group, bench.table);
    for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
    {
        // Icons, styles and fonts loaded once, as after the first dialog of
        // a session.
        HevKrUiDlgHandle warm = scene.Make();
        auto* widget = dynamic_cast<QWidget*>(warm.get());
        if (widget == nullptr || widget->objectName() != QString::fromLatin1(bench.table.dialog)) {
            state.SkipWithError("the dialog is not registered under its name");
            return;
        }
        AnalysisDialogBenchScene::Dispose(warm);
    }
    for (auto _ : state) {
        HevKrUiDlgHandle handle = scene.Make();
        benchmark::DoNotOptimize(handle.get());
        state.PauseTiming();
        AnalysisDialogBenchScene::Dispose(handle);
        state.ResumeTiming();
    }
    if (!problems.empty() || scene.missing != 0) state.SkipWithError("the group lacks names the dialog binds");
}
BENCHMARK(BM_MakeAndBindAnalysisDialog)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

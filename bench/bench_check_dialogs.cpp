// The reduced highlights dialog, the topology dialog and the distance
// dialog, offscreen: each made by its Qt dialog factory and bound (form,
// item lists and every binding with its first push), its release and
// deletion left out of the time. The reduced highlights dialog binds the
// group of a real highlights controller; the topology and distance dialogs
// bind groups holding their names with the kinds their controllers give
// them. Goal: made and bound under 100 ms each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <utility>
#include <vector>

#include "features/other/RynHighlightsOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "interaction/controllers/RynUIHighlightsCtrl.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgDistance.h"
#include "qtui/dialogs/CmdDlgHighlightsLite.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/CmdDlgTopology.h"

namespace {

QApplication& CheckDialogsBenchApp()
{
    static int argc = 1;
    static char name[] = "bench_check_dialogs";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

HevKrRefPtr<HevKrParUI> GroupOf(const char16_t* name, const std::vector<std::pair<const char16_t*, int>>& entries)
{
    auto group = HevKrMakeRef<HevKrParUI>(name, int(std::char_traits<char16_t>::length(name)));
    for (const auto& [entry, kind] : entries) {
        if (kind == HevKrParKindFeatureInput) {
            group->AddParameter(HevKrRefPtr<HevKrParBase>(
                HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(entry), HevKrParKindFeatureInput, true).Get()));
            continue;
        }
        group->AddParameter(
            HevKrRefPtr<HevKrParBase>(HevKrMakeRef<HevKrParUIValue>(HevKrWString(entry), kind, true).Get()));
    }
    // What the dialog frame binds.
    group->AddParameter(HevKrRefPtr<HevKrParBase>(
        HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"CreateFeature"), HevKrParKindInt, true).Get()));
    group->AddParameter(HevKrRefPtr<HevKrParBase>(
        HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"RemoveMorphing"), HevKrParKindBool, true).Get()));
    return group;
}

// A group, the dialog model the factory's description carries and the
// factory that makes the dialog of the name.
struct CheckDialogScene {
    CheckDialogScene(const char* dialogName, HevKrRefPtr<HevKrParList> group, bool reduced)
        : name(dialogName), reducedFactory(reduced)
    {
        CheckDialogsBenchApp();
        model = HevKrMakeRef<HevKrUIDialog>(std::move(group));
        description.dialog = model.Get();
        description.buttons = 0x07;
        // A name the group lacks would make the figure meaningless.
        ZorUiQt::setCmdDlgMissingParameterReporter([this](const QString& d, const QString& n, const QString&) {
            std::fprintf(stderr, "%s: missing parameter %s\n", qPrintable(d), qPrintable(n));
            ++missing;
        });
    }
    ~CheckDialogScene() { ZorUiQt::setCmdDlgMissingParameterReporter({}); }

    HevKrUiDlgHandle Make()
    {
        return reducedFactory ? lite.CreateDialog(name, &description, nullptr, nullptr)
                              : full.CreateDialog(name, &description, nullptr, nullptr);
    }
    static void Dispose(HevKrUiDlgHandle& handle)
    {
        handle.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const char* name;
    bool reducedFactory;
    HevKrRefPtr<HevKrUIDialog> model;
    HevKrUiDlgDescription description;
    UiDlgFactoryQt full;
    UiDlgFactoryLiteQt lite;
    int missing = 0;
};

template <class Dialog>
void RunScene(benchmark::State& state, CheckDialogScene& scene)
{
    {
        // Styles and fonts loaded once, as after the first dialog of a
        // session.
        HevKrUiDlgHandle warm = scene.Make();
        if (dynamic_cast<Dialog*>(warm.get()) == nullptr) {
            state.SkipWithError("the dialog is not registered under its name");
            return;
        }
        CheckDialogScene::Dispose(warm);
    }
    for (auto _ : state) {
        HevKrUiDlgHandle handle = scene.Make();
        benchmark::DoNotOptimize(handle.get());
        state.PauseTiming();
        CheckDialogScene::Dispose(handle);
        state.ResumeTiming();
    }
    if (scene.missing != 0) state.SkipWithError("the group lacks names the dialog binds");
}

void BM_MakeAndBindReducedHighlightsDialog(benchmark::State& state)
{
    CheckDialogsBenchApp();
    auto op = HevKrMakeRef<RynHighlightsOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    auto control = HevKrMakeRef<RynUIHighlightsCtrl>(list.Get());
    CheckDialogScene scene("CmdDlgHighlights", HevKrRefPtr<HevKrParList>(control->GetParameterList().Get()), true);
    RunScene<CmdDlgHighlightsLite>(state, scene);
}
BENCHMARK(BM_MakeAndBindReducedHighlightsDialog)->Unit(benchmark::kMillisecond);

void BM_MakeAndBindTopologyDialog(benchmark::State& state)
{
    const int S = HevKrParKindFeatureInput, B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble,
              W = HevKrParKindWString;
    HevKrRefPtr<HevKrParUI> group =
        GroupOf(u"RynTopology", {{u"Input", S},           {u"InputAll", B},       {u"Hidden", B},
                                 {u"Order", B},           {u"MaxOrder", I},       {u"InvalidOrder", W},
                                 {u"Segments", B},        {u"MaxSegments", I},    {u"InvalidSegments", W},
                                 {u"Edges", B},           {u"MinEdges", D},       {u"InvalidEdges", W},
                                 {u"Area", B},            {u"MinArea", D},        {u"InvalidArea", W},
                                 {u"Doubles", B},         {u"TypeDoubles", I},    {u"InvalidDoubles", W},
                                 {u"Curves", B},          {u"Surfaces", B}});
    CheckDialogScene scene("CmdDlgTopology", HevKrRefPtr<HevKrParList>(group.Get()), false);
    RunScene<CmdDlgTopology>(state, scene);
}
BENCHMARK(BM_MakeAndBindTopologyDialog)->Unit(benchmark::kMillisecond);

void BM_MakeAndBindDistanceDialog(benchmark::State& state)
{
    HevKrRefPtr<HevKrParUI> group = GroupOf(
        u"RynDistance",
        {{u"Input1", HevKrParKindFeatureInput}, {u"Input2", HevKrParKindFeatureInput}, {u"DistanceType", HevKrParKindInt}});
    CheckDialogScene scene("CmdDlgDistance", HevKrRefPtr<HevKrParList>(group.Get()), false);
    RunScene<CmdDlgDistance>(state, scene);
}
BENCHMARK(BM_MakeAndBindDistanceDialog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The curvature and connection check dialogs, offscreen: each made by the
// full Qt dialog factory over a group holding the names and kinds its
// controller links, and bound to it (form, icons, item lists and every
// binding with its first push); release and deletion left out of the time.
// Goal: made and bound under 100 ms each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgConnectChecker.h"
#include "qtui/dialogs/CmdDlgCurvature.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"

namespace {

QApplication& AnalysisDialogsBenchApp()
{
    static int argc = 1;
    static char name[] = "bench_analysis_check_dialogs";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

using Entries = std::vector<std::pair<const char16_t*, int>>;

// The group of the name with the selection input "Input" and the values,
// and the dialog model the factory's description carries.
struct AnalysisDialogBenchScene {
    AnalysisDialogBenchScene(const char* dialogName, const char16_t* groupName, const Entries& values)
        : dialog(dialogName),
          group(HevKrMakeRef<HevKrParUI>(groupName, int(std::char_traits<char16_t>::length(groupName))))
    {
        AnalysisDialogsBenchApp();
        auto input = HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(u"Input"), HevKrParKindFeatureInput, true);
        group->AddParameter(HevKrRefPtr<HevKrParBase>(input.Get()));
        for (const auto& [name, kind] : values) {
            auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind, true);
            group->AddParameter(HevKrRefPtr<HevKrParBase>(value.Get()));
        }
        model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group));
        description.dialog = model.Get();
        description.buttons = 0xE7;
        // A name the group lacks would make the figure meaningless.
        ZorUiQt::setCmdDlgMissingParameterReporter([this](const QString&, const QString& n, const QString&) {
            std::fprintf(stderr, "missing parameter %s\n", qPrintable(n));
            ++missing;
        });
    }
    ~AnalysisDialogBenchScene() { ZorUiQt::setCmdDlgMissingParameterReporter({}); }

    HevKrUiDlgHandle Make() { return factory.CreateDialog(dialog, &description, nullptr, nullptr); }
    // A released dialog goes with the next turn of the event loop.
    static void Dispose(HevKrUiDlgHandle& handle)
    {
        handle.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const char* dialog;
    HevKrRefPtr<HevKrParUI> group;
    HevKrRefPtr<HevKrUIDialog> model;
    HevKrUiDlgDescription description;
    UiDlgFactoryQt factory;
    int missing = 0;
};

template <class Dialog>
void MakeAndBind(benchmark::State& state, AnalysisDialogBenchScene& scene)
{
    {
        // Icons, styles and fonts loaded once, as after the first dialog of
        // a session.
        HevKrUiDlgHandle warm = scene.Make();
        if (dynamic_cast<Dialog*>(warm.get()) == nullptr) {
            state.SkipWithError("the dialog is not registered");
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
    if (scene.missing != 0) state.SkipWithError("the group lacks names the dialog binds");
}

void BM_MakeAndBindCurvatureDialog(benchmark::State& state)
{
    const int B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble, C = HevKrParKindInts;
    AnalysisDialogBenchScene scene("CmdDlgCurvature", u"RynCurvature",
                                   {{u"Type", I}, {u"NumberGraphs", I}, {u"NumberPoints", I}, {u"DirectionU", B},
                                    {u"DirectionV", B}, {u"Invert", B}, {u"AddOnMode", I}, {u"IndColor", B},
                                    {u"CurvatureColor", C}, {u"IndividualColor", C}, {u"SuggestScale", B},
                                    {u"ScalingFactor", D}, {u"RadiusScalingFactor", D},
                                    {u"CurvatureScalingFactor", D}, {u"DisplayMode", I}, {u"FeatureVisible", B}});
    MakeAndBind<CmdDlgCurvature>(state, scene);
}
BENCHMARK(BM_MakeAndBindCurvatureDialog)->Unit(benchmark::kMillisecond);

void BM_MakeAndBindConnectCheckerDialog(benchmark::State& state)
{
    const int B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble;
    AnalysisDialogBenchScene scene(
        "CmdDlgConnectChecker", u"RynConnectChecker",
        {{u"OneContinuity", B}, {u"Continuity", I}, {u"NumberPoints", I}, {u"DisplayOption", B}, {u"CombDisplay", B},
         {u"MaxGap", D}, {u"FeatureVisible", B}, {u"G0Tolerance", D}, {u"G1Tolerance", D}, {u"G2Tolerance", D},
         {u"G3Tolerance", D}, {u"ResultDeviation", D}, {u"ResultNormalDeviation", D},
         {u"ResultCurvatureDeviation", D}, {u"ResultG3Deviation", D}, {u"GetTolerances", B}});
    MakeAndBind<CmdDlgConnectChecker>(state, scene);
}
BENCHMARK(BM_MakeAndBindConnectCheckerDialog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The section and dynamic section dialogs, offscreen: each made by the full
// Qt dialog factory over a group "RynSection" holding every name it binds
// with the kind its binding needs, and bound to it (form, icons, combo items,
// the column resizer and every binding with its first push); release and
// deletion left out of the time. Goal: made and bound under 100 ms each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <cstdio>
#include <utility>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgDynSection.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/CmdDlgSection.h"

namespace {

QApplication& SectionDialogsBenchApp()
{
    static int argc = 1;
    static char name[] = "bench_section_dialogs";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The group both dialogs bind, with the values of the dialog frame, and the
// dialog model the factory's description carries.
struct SectionDialogsBenchScene {
    SectionDialogsBenchScene()
    {
        SectionDialogsBenchApp();
        const int B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble, S = HevKrParKindFeatureInput;
        const std::vector<std::pair<const char16_t*, int>> entries = {
            {u"Input", S},          {u"InputAll", B},       {u"Hidden", B},
            {u"SelectPosition", S}, {u"Position1", S},      {u"TrueSection", B},
            {u"XType", B},          {u"YType", B},          {u"ZType", B},
            {u"SectionType", I},    {u"Number", I},         {u"Distance", D},
            {u"Position", D},       {u"Invert", B},         {u"Clipping", B},
            {u"AddOnMode", I},      {u"ShowAddOn", B},      {u"IndColor", B},
            {u"SectionColor", HevKrParKindInts},            {u"SelectScanReference", S},
            {u"SuggestScale", B},   {u"ScalingFactor", D},  {u"DisplayMode", I},
            {u"CreateCurves", B},   {u"CreatePlane", B},    {u"SaveDefinition", B},
            {u"CreateFeature", I},  {u"RemoveMorphing", B},
        };
        const HevKrWString name(u"RynSection");
        group = HevKrMakeRef<HevKrParUI>(name.GetData(), name.GetLength());
        for (const auto& [entry, kind] : entries) {
            if (kind == S) {
                group->AddParameter(
                    HevKrRefPtr<HevKrParBase>(HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(entry), S, true).Get()));
                continue;
            }
            auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(entry), kind, true);
            if (kind == HevKrParKindInts) value->SetInts({255, 255, 0});
            group->AddParameter(HevKrRefPtr<HevKrParBase>(value.Get()));
        }
        model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Get()));
        description.dialog = model.Get();
        description.buttons = 0xE7;
        // A name the group lacks would make the figure meaningless.
        ZorUiQt::setCmdDlgMissingParameterReporter([this](const QString&, const QString& n, const QString&) {
            std::fprintf(stderr, "missing parameter %s\n", qPrintable(n));
            ++missing;
        });
    }
    ~SectionDialogsBenchScene() { ZorUiQt::setCmdDlgMissingParameterReporter({}); }

    HevKrUiDlgHandle Make(const char* dialog) { return factory.CreateDialog(dialog, &description, nullptr, nullptr); }
    // A released dialog goes with the next turn of the event loop.
    static void Dispose(HevKrUiDlgHandle& handle)
    {
        handle.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    HevKrRefPtr<HevKrParUI> group;
    HevKrRefPtr<HevKrUIDialog> model;
    HevKrUiDlgDescription description;
    UiDlgFactoryQt factory;
    int missing = 0;
};

template <class Dialog>
void MakeAndBind(benchmark::State& state, const char* name)
{
    SectionDialogsBenchScene scene;
    {
        // Icons, styles and fonts loaded once, as after the first dialog of
        // a session.
        HevKrUiDlgHandle warm = scene.Make(name);
        if (dynamic_cast<Dialog*>(warm.get()) == nullptr) {
            state.SkipWithError("the dialog is not registered");
            return;
        }
        SectionDialogsBenchScene::Dispose(warm);
    }
    for (auto _ : state) {
        HevKrUiDlgHandle handle = scene.Make(name);
        benchmark::DoNotOptimize(handle.get());
        state.PauseTiming();
        SectionDialogsBenchScene::Dispose(handle);
        state.ResumeTiming();
    }
    if (scene.missing != 0) state.SkipWithError("the group lacks names the dialog binds");
}

void BM_MakeAndBindSectionDialog(benchmark::State& state) { MakeAndBind<CmdDlgSection>(state, "CmdDlgSection"); }
BENCHMARK(BM_MakeAndBindSectionDialog)->Unit(benchmark::kMillisecond);

void BM_MakeAndBindDynSectionDialog(benchmark::State& state)
{
    MakeAndBind<CmdDlgDynSection>(state, "CmdDlgDynSection");
}
BENCHMARK(BM_MakeAndBindDynSectionDialog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

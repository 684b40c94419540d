// The split-line, inflection, reflection and deviation dialogs, offscreen:
// each made by the full Qt dialog factory over a group holding every name
// of its binding table, with the kind the table gives it, and bound to it
// (form, icon, combo items and every binding with its first push); the
// release and deletion are left out of the time. Goal: made and bound
// under 100 ms each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrGeoSelControl.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgDeviation.h"
#include "qtui/dialogs/CmdDlgInflections.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/CmdDlgReflections.h"
#include "qtui/dialogs/CmdDlgSplitlines.h"
#include "qtui/dialogs/tests/commands/CmdDlgAnalysisDialogTables.h"

namespace {

using namespace CmdDlgBindings;

QApplication& AnalysisDialogsBenchApp()
{
    static int argc = 1;
    static char name[] = "bench_analysis_dialogs";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

DialogTable TableOf(int index)
{
    switch (index) {
        case 0: return SplitlinesDialogTable();
        case 1: return InflectionsDialogTable();
        case 2: return ReflectionsDialogTable();
        default: return DeviationDialogTable();
    }
}

// The dialog's group filled from its table, the dialog model the factory's
// description carries, and a count of the names the dialog could not bind.
struct AnalysisDialogBenchScene {
    explicit AnalysisDialogBenchScene(const DialogTable& t) : table(t)
    {
        AnalysisDialogsBenchApp();
        const std::u16string groupName(table.group);
        group = HevKrMakeRef<HevKrParUI>(groupName.c_str(), int(groupName.size()));
        for (const Row& row : table.rows) Add(row);
        model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Get()));
        description.dialog = model.Get();
        description.buttons = 0xE7;
        // A name the group lacks would make the figure meaningless.
        ZorUiQt::setCmdDlgMissingParameterReporter([this](const QString&, const QString& n, const QString&) {
            std::fprintf(stderr, "missing parameter %s\n", qPrintable(n));
            ++missing;
        });
    }
    ~AnalysisDialogBenchScene() { ZorUiQt::setCmdDlgMissingParameterReporter({}); }

    void Add(const Row& row)
    {
        const HevKrWString name(row.name);
        if (row.need == Need::Selection) {
            group->AddParameter(HevKrRefPtr<HevKrParBase>(
                HevKrMakeRef<HevKrParUISelInfo>(name, HevKrParKindFeatureInput, true).Get()));
            return;
        }
        const int kind = row.need == Need::Bool        ? HevKrParKindBool
                         : row.need == Need::Int       ? HevKrParKindInt
                         : row.need == Need::Double    ? HevKrParKindDouble
                         : row.need == Need::IntVector ? HevKrParKindInts
                                                       : HevKrParKindFrame;
        auto value = HevKrMakeRef<HevKrParUIValue>(name, kind, true);
        group->AddParameter(HevKrRefPtr<HevKrParBase>(value.Get()));
        if (row.need != Need::Direction) return;
        // The geometric kind a direction frame keeps in its display hint,
        // the ways to give it and its pick input.
        value->SetDisplayHint(6);
        controls.push_back(HevKrMakeRef<HevKrGeoSelControl>(name + u"GeoCtl"));
        group->AddParameter(HevKrRefPtr<HevKrParBase>(controls.back()->GetParameterList()));
        group->AddParameter(HevKrRefPtr<HevKrParBase>(
            HevKrMakeRef<HevKrParUISelInfo>(name + u"_Sel", HevKrParKindFeatureInput, true).Get()));
    }

    HevKrUiDlgHandle Make() { return factory.CreateDialog(table.dialog, &description, nullptr, nullptr); }
    // A released dialog goes with the next turn of the event loop.
    static void Dispose(HevKrUiDlgHandle& handle)
    {
        handle.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The factory answered the class of the table's name.
    bool MadeItsClass(HevKrUiDlgInterface* made) const
    {
        auto* widget = dynamic_cast<QWidget*>(made);
        if (widget == nullptr) return false;
        const std::string name = table.dialog;
        if (name == "CmdDlgSplitlines") return dynamic_cast<CmdDlgSplitlines*>(widget) != nullptr;
        if (name == "CmdDlgInflections") return dynamic_cast<CmdDlgInflections*>(widget) != nullptr;
        if (name == "CmdDlgReflections") return dynamic_cast<CmdDlgReflections*>(widget) != nullptr;
        return dynamic_cast<CmdDlgDeviation*>(widget) != nullptr;
    }

    DialogTable table;
    HevKrRefPtr<HevKrParUI> group;
    std::vector<HevKrRefPtr<HevKrGeoSelControl>> controls;
    HevKrRefPtr<HevKrUIDialog> model;
    HevKrUiDlgDescription description;
    UiDlgFactoryQt factory;
    int missing = 0;
};

void BM_MakeAndBindAnalysisDialog(benchmark::State& state)
{
    AnalysisDialogBenchScene scene(TableOf(int(state.range(0))));
    state.SetLabel(scene.table.dialog);
    {
        // Icons, styles and fonts loaded once, as after the first dialog of
        // a session.
        HevKrUiDlgHandle warm = scene.Make();
        if (!scene.MadeItsClass(warm.get())) {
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
    if (scene.missing != 0) state.SkipWithError("the group lacks names the dialog binds");
}
BENCHMARK(BM_MakeAndBindAnalysisDialog)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

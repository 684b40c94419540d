// The control points dialog, offscreen: made by the full Qt dialog factory
// over the group "RynModelingCmd" of a real control-point modelling
// controller and bound to it (form, icons, item lists and every binding with
// its first push), its release and deletion left out of the time; and the
// same with the dialog shown and laid out once, as the presenter shows it.
// Goal: made and bound under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

#include "features/surface/RynModelingCmdOperator.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/document/rhinoSdk.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgControlPoints.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"

namespace {

QApplication& ControlPointsBenchApp()
{
    static int argc = 1;
    static char name[] = "bench_control_points_dialog";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A document, the modelling operator's list and the controller's group, with
// the dialog model the factory's description carries.
struct ControlPointsBenchScene {
    ControlPointsBenchScene()
    {
        ControlPointsBenchApp();
        doc = zh::App::NewDocument();
        op = HevKrMakeRef<RynModelingCmdOperator>();
        op->CreateParameterList(list);
        op->SetParameterList(list);
        control = HevKrMakeRef<RynUIModelingCmdCtrl>(list.Get(), RynUIModelingCmdCtrl::kModellingMode);
        model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(control->GetParameterList().Get()));
        description.dialog = model.Get();
        description.buttons = 0xE7;
        // A name the group lacks would make the figure meaningless.
        ZorUiQt::setCmdDlgMissingParameterReporter([this](const QString&, const QString& n, const QString&) {
            std::fprintf(stderr, "missing parameter %s\n", qPrintable(n));
            ++missing;
        });
    }
    ~ControlPointsBenchScene() { ZorUiQt::setCmdDlgMissingParameterReporter({}); }

    HevKrUiDlgHandle Make() { return factory.CreateDialog("CmdDlgControlPoints", &description, nullptr, nullptr); }
    // A released dialog goes with the next turn of the event loop.
    static void Dispose(HevKrUiDlgHandle& handle)
    {
        handle.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CRhinoDoc* doc = nullptr;
    HevKrRefPtr<RynModelingCmdOperator> op;
    HevKrRefPtr<HevKrParList> list;
    HevKrRefPtr<RynUIModelingCmdCtrl> control;
    HevKrRefPtr<HevKrUIDialog> model;
    HevKrUiDlgDescription description;
    UiDlgFactoryQt factory;
    int missing = 0;
};

void BM_MakeAndBindControlPointsDialog(benchmark::State& state)
{
    ControlPointsBenchScene scene;
    {
        // Icons, styles and fonts loaded once, as after the first dialog of
        // a session.
        HevKrUiDlgHandle warm = scene.Make();
        if (dynamic_cast<CmdDlgControlPoints*>(warm.get()) == nullptr) {
            state.SkipWithError("CmdDlgControlPoints is not registered");
            return;
        }
        ControlPointsBenchScene::Dispose(warm);
    }
    for (auto _ : state) {
        HevKrUiDlgHandle handle = scene.Make();
        benchmark::DoNotOptimize(handle.get());
        state.PauseTiming();
        ControlPointsBenchScene::Dispose(handle);
        state.ResumeTiming();
    }
    if (scene.missing != 0) state.SkipWithError("the group lacks names the dialog binds");
}
BENCHMARK(BM_MakeAndBindControlPointsDialog)->Unit(benchmark::kMillisecond);

void BM_MakeBindAndShowControlPointsDialog(benchmark::State& state)
{
    ControlPointsBenchScene scene;
    {
        HevKrUiDlgHandle warm = scene.Make();
        ControlPointsBenchScene::Dispose(warm);
    }
    for (auto _ : state) {
        HevKrUiDlgHandle handle = scene.Make();
        if (auto* widget = dynamic_cast<QWidget*>(handle.get())) {
            widget->show();
            QCoreApplication::processEvents();
        }
        state.PauseTiming();
        ControlPointsBenchScene::Dispose(handle);
        state.ResumeTiming();
    }
    if (scene.missing != 0) state.SkipWithError("the group lacks names the dialog binds");
}
BENCHMARK(BM_MakeBindAndShowControlPointsDialog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

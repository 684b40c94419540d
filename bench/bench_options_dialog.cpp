// Opening the options dialog, offscreen: the full Qt dialog factory makes
// "ZorOptions" over the group "RynOptions" and binds its "General" page
// (form, icons, combo items, every binding with its first push, the dialog
// frame with its Restore Defaults, Import and Export buttons); against a
// dialog of the same widget count built through the widget kit alone (the
// same kit classes in group boxes with form layouts, no binding, no frame),
// in the same run. Releases and deletions are left out of both times.
// Goal: the options dialog at most 2x the kit alone.
//
// The group is the options controller's names and kinds written out here.
// With the options command built, a third figure opens the whole options
// side: the operator and its list, the controller with its synchronisers,
// assembled and initialised on its dialog model as the dialog definition
// does, and the Qt dialog over the controller's group.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgOptions.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

#include "features/other/RynOptionsOperator.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/tools/HevKrUiDlgBase.h"
#include "model/features/HevKrBuildOperator.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIOptionsCtrl.h"

namespace {

// The deletions, then every event still posted. Without an event loop the
// queue is never emptied: a deleted widget's events stay in it as blanks,
// and every post and every deletion after that scans the blanks, so each
// case would get slower the more iterations (its own and the cases before
// it) have run.
void DrainPostedEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
}

QApplication& OptionsBenchApp()
{
    static int argc = 1;
    static char name[] = "bench_options_dialog";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The operator, the controller on its dialog model and the Qt dialog over
// its group; torn down outside the time.
struct OptionsSide {
    explicit OptionsSide(UiDlgFactoryQt* factory)
    {
        op = HevKrMakeRef<RynOptionsOperator>();
        op->CreateParameterList(list);
        op->SetParameterList(list);
        dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorOptions"), HevKrWString(u"Options"), false);
        control = HevKrMakeRef<RynUIOptionsCtrl>(list.Get());
        control->SetMessageGroup(HevKrString("ZorOptionsDlgWnd"));
        dialog->SetController(HevKrRefPtr<HevKrUIControl>(control.Get()));
        dialog->SetParameterGroup(control->GetParameterList());
        auto presenter = HevKrMakeRef<HevKrUiDlgBase>(dialog->GetElements());
        HevKrUiDlgHeadless::Install(*presenter);
        dialog->SetPresenter(presenter);
        dialog->FinishSetup();
        control->SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(op.Get()));
        HevKrRefPtr<HevKrParUI> group(control->GetParameterList().Get());
        group->PostUIChange(nullptr, 0, 0, 1, false);
        model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Get()));
        description.dialog = model.Get();
        description.buttons = 0x03;
        if (factory != nullptr) qt = factory->CreateDialog("ZorOptions", &description, nullptr, nullptr);
    }
    void Dispose()
    {
        qt.reset();
        DrainPostedEvents();
        dialog->Disconnect();
        control.Reset();
        dialog.Reset();
    }

    HevKrRefPtr<RynOptionsOperator> op;
    HevKrRefPtr<HevKrParList> list;
    HevKrRefPtr<HevKrUIDialogModel> dialog;
    HevKrRefPtr<RynUIOptionsCtrl> control;
    HevKrRefPtr<HevKrUIDialog> model;
    HevKrUiDlgDescription description;
    HevKrUiDlgHandle qt{nullptr, nullptr};
};

// How many widgets the options dialog holds (itself included).
int OptionsDialogWidgetCount()
{
    UiDlgFactoryQt factory;
    OptionsSide side(&factory);
    auto* dialog = dynamic_cast<QWidget*>(side.qt.get());
    const int count = dialog != nullptr ? int(dialog->findChildren<QWidget*>().size()) + 1 : 0;
    side.Dispose();
    return count;
}

// A dialog of the kit's kinds: a tab frame with a page of group boxes, each
// a form of a label or a check button beside a spin box, a combo box or a
// tool button. Each step adds a group box or a row.
class KitDialogBuilder {
public:
    KitDialogBuilder() : dialog(std::make_unique<QDialog>())
    {
        auto* layout = new QVBoxLayout(dialog.get());
        auto* tabs = new QTabWidget(dialog.get());
        layout->addWidget(tabs);
        page = new QWidget();
        pageLayout = new QVBoxLayout(page);
        tabs->addTab(page, QStringLiteral("General"));
    }
    void Step()
    {
        if (box == nullptr || row == 5) {
            box = new QGroupBox(QStringLiteral("Group"), page);
            form = new QFormLayout(box);
            pageLayout->addWidget(box);
            row = 0;
            return;
        }
        QWidget* left = row % 2 == 0 ? static_cast<QWidget*>(new ZorUiQt::ZorLabel(box))
                                     : static_cast<QWidget*>(new ZorUiQt::ZorCheckButton(box));
        QWidget* right = row % 3 == 0   ? static_cast<QWidget*>(new ZorUiQt::ZorComboBoxInt(box))
                         : row % 3 == 1 ? static_cast<QWidget*>(new ZorUiQt::ZorDoubleSpinBox(box))
                                        : static_cast<QWidget*>(new ZorUiQt::ZorToolButton(box));
        form->addRow(left, right);
        ++row;
    }
    int WidgetCount() const { return int(dialog->findChildren<QWidget*>().size()) + 1; }

    std::unique_ptr<QDialog> dialog;

private:
    QWidget* page = nullptr;
    QVBoxLayout* pageLayout = nullptr;
    QGroupBox* box = nullptr;
    QFormLayout* form = nullptr;
    int row = 0;
};

// How many steps make a kit dialog of count widgets: counted once, outside
// the time, so that the timed dialogs are built without counting.
int KitDialogSteps(int count)
{
    KitDialogBuilder builder;
    int steps = 0;
    while (builder.WidgetCount() < count) {
        builder.Step();
        ++steps;
    }
    return steps;
}

std::unique_ptr<QDialog> KitDialog(int steps)
{
    KitDialogBuilder builder;
    for (int i = 0; i < steps; ++i) builder.Step();
    builder.dialog->adjustSize();
    return std::move(builder.dialog);
}

void BM_OpenOptionsDialog(benchmark::State& state)
{
    // The group the operator and its controller give the dialog, made once:
    // only the Qt dialog over it is timed.
    UiDlgFactoryQt factory;
    OptionsSide side(nullptr);
    int missing = 0;
    ZorUiQt::setCmdDlgMissingParameterReporter([&missing](const QString&, const QString& n, const QString&) {
        std::fprintf(stderr, "missing parameter %s\n", qPrintable(n));
        ++missing;
    });
    const auto make = [&] { return factory.CreateDialog("ZorOptions", &side.description, nullptr, nullptr); };
    {
        // Icons, styles and fonts loaded once, as after the first dialog of
        // a session.
        HevKrUiDlgHandle warm = make();
        if (dynamic_cast<CmdDlgOptions*>(warm.get()) == nullptr) {
            ZorUiQt::setCmdDlgMissingParameterReporter({});
            state.SkipWithError("ZorOptions is not registered");
            return;
        }
        state.counters["widgets"] = double(dynamic_cast<QWidget*>(warm.get())->findChildren<QWidget*>().size() + 1);
        warm.reset();
        DrainPostedEvents();
    }
    for (auto _ : state) {
        HevKrUiDlgHandle handle = make();
        benchmark::DoNotOptimize(handle.get());
        state.PauseTiming();
        handle.reset();
        DrainPostedEvents();
        state.ResumeTiming();
    }
    side.Dispose();
    ZorUiQt::setCmdDlgMissingParameterReporter({});
    // A name the group lacks would make the figure meaningless.
    if (missing != 0) state.SkipWithError("the group lacks names the dialog binds");
}
BENCHMARK(BM_OpenOptionsDialog)->Unit(benchmark::kMillisecond);

void BM_SameWidgetCountThroughTheKitAlone(benchmark::State& state)
{
    const int steps = KitDialogSteps(OptionsDialogWidgetCount());
    {
        std::unique_ptr<QDialog> warm = KitDialog(steps);
        state.counters["widgets"] = double(warm->findChildren<QWidget*>().size() + 1);
        warm.reset();
        DrainPostedEvents();
    }
    for (auto _ : state) {
        std::unique_ptr<QDialog> dialog = KitDialog(steps);
        benchmark::DoNotOptimize(dialog.get());
        state.PauseTiming();
        dialog.reset();
        DrainPostedEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SameWidgetCountThroughTheKitAlone)->Unit(benchmark::kMillisecond);


void BM_OpenOptionsOperatorControllerAndDialog(benchmark::State& state)
{
    OptionsBenchApp();
    UiDlgFactoryQt factory;
    int missing = 0;
    ZorUiQt::setCmdDlgMissingParameterReporter([&missing](const QString&, const QString& n, const QString&) {
        std::fprintf(stderr, "missing parameter %s\n", qPrintable(n));
        ++missing;
    });
    {
        OptionsSide warm(&factory);
        if (dynamic_cast<CmdDlgOptions*>(warm.qt.get()) == nullptr) {
            state.SkipWithError("ZorOptions is not registered");
            return;
        }
        state.counters["synchronisers"] = double(warm.control->GetSynchronizerCount());
        state.counters["widgets"] = double(dynamic_cast<QWidget*>(warm.qt.get())->findChildren<QWidget*>().size() + 1);
        warm.Dispose();
    }
    for (auto _ : state) {
        auto side = std::make_unique<OptionsSide>(&factory);
        benchmark::DoNotOptimize(side->qt.get());
        state.PauseTiming();
        side->Dispose();
        side.reset();
        state.ResumeTiming();
    }
    ZorUiQt::setCmdDlgMissingParameterReporter({});
    if (missing != 0) state.SkipWithError("the controller's group lacks names the dialog binds");
}
BENCHMARK(BM_OpenOptionsOperatorControllerAndDialog)->Unit(benchmark::kMillisecond);

// The same without the Qt dialog: what the operator and the controller
// take of the figure above.
void BM_OpenOptionsOperatorAndController(benchmark::State& state)
{
    OptionsBenchApp();
    for (auto _ : state) {
        auto side = std::make_unique<OptionsSide>(nullptr);
        benchmark::DoNotOptimize(side->control.Get());
        state.PauseTiming();
        side->Dispose();
        side.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOptionsOperatorAndController)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

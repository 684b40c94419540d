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

QApplication& OptionsBenchApp()
{
    static int argc = 1;
    static char name[] = "bench_options_dialog";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct OptionsBenchScene {
    OptionsBenchScene()
    {
        OptionsBenchApp();
        const int B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble;
        const std::vector<std::pair<const char16_t*, int>> names = {
            {u"ToleranceG0", D},          {u"ToleranceG1", D},          {u"ToleranceG2", D},
            {u"ToleranceG3", D},          {u"MinimumWidth", D},         {u"FadingMinimum", D},
            {u"GumballSize", D},          {u"BezierMode", B},           {u"Disassemble", B},
            {u"MultipleSelection", B},    {u"AllApply", B},             {u"Fading", B},
            {u"RestoreDefaults", B},      {u"ImportAction", B},         {u"ExportAction", B},
            {u"WorkingMethod", I},        {u"AutomaticMode", I},        {u"AlertMode", I},
            {u"DynamicNavigationMin", D}, {u"DynamicNavigationMax", D}, {u"DynamicNavigationRange", D},
            {u"UpdateAutomatic", B},      {u"DynamicUpdate", B},        {u"UpdateAlert", B},
            {u"DynamicNavigation", B},    {u"ParametricOptionsCtrl", B},
        };
        group = HevKrMakeRef<HevKrParUI>(u"RynOptions", 10);
        for (const auto& [n, kind] : names) {
            auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(n), kind, true);
            if (kind == D) value->SetMinMax(0, 1000, 0.5);
            group->AddParameter(HevKrRefPtr<HevKrParBase>(value.Get()));
        }
        model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Get()));
        description.dialog = model.Get();
        description.buttons = 0x03;
        // A name the group lacks would make the figure meaningless.
        ZorUiQt::setCmdDlgMissingParameterReporter([this](const QString&, const QString& n, const QString&) {
            std::fprintf(stderr, "missing parameter %s\n", qPrintable(n));
            ++missing;
        });
    }
    ~OptionsBenchScene() { ZorUiQt::setCmdDlgMissingParameterReporter({}); }

    HevKrUiDlgHandle Make() { return factory.CreateDialog("ZorOptions", &description, nullptr, nullptr); }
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

// How many widgets the options dialog holds (itself included).
int OptionsDialogWidgetCount()
{
    OptionsBenchScene scene;
    HevKrUiDlgHandle handle = scene.Make();
    auto* dialog = dynamic_cast<QWidget*>(handle.get());
    const int count = dialog != nullptr ? int(dialog->findChildren<QWidget*>().size()) + 1 : 0;
    OptionsBenchScene::Dispose(handle);
    return count;
}

// A dialog of count widgets of the kit's kinds: a tab frame with a page of
// group boxes, each a form of a label or a check button beside a spin box,
// a combo box or a tool button.
std::unique_ptr<QDialog> KitDialog(int count)
{
    auto dialog = std::make_unique<QDialog>();
    auto* layout = new QVBoxLayout(dialog.get());
    auto* tabs = new QTabWidget(dialog.get());
    layout->addWidget(tabs);
    auto* page = new QWidget();
    auto* pageLayout = new QVBoxLayout(page);
    tabs->addTab(page, QStringLiteral("General"));
    int made = int(dialog->findChildren<QWidget*>().size()) + 1;
    QGroupBox* box = nullptr;
    QFormLayout* form = nullptr;
    int row = 0;
    while (made < count) {
        if (box == nullptr || row == 5) {
            box = new QGroupBox(QStringLiteral("Group"), page);
            form = new QFormLayout(box);
            pageLayout->addWidget(box);
            row = 0;
            made = int(dialog->findChildren<QWidget*>().size()) + 1;
            continue;
        }
        QWidget* left = row % 2 == 0 ? static_cast<QWidget*>(new ZorUiQt::ZorLabel(box))
                                     : static_cast<QWidget*>(new ZorUiQt::ZorCheckButton(box));
        QWidget* right = row % 3 == 0   ? static_cast<QWidget*>(new ZorUiQt::ZorComboBoxInt(box))
                         : row % 3 == 1 ? static_cast<QWidget*>(new ZorUiQt::ZorDoubleSpinBox(box))
                                        : static_cast<QWidget*>(new ZorUiQt::ZorToolButton(box));
        form->addRow(left, right);
        ++row;
        made = int(dialog->findChildren<QWidget*>().size()) + 1;
    }
    dialog->adjustSize();
    return dialog;
}

void BM_OpenOptionsDialog(benchmark::State& state)
{
    OptionsBenchScene scene;
    {
        // Icons, styles and fonts loaded once, as after the first dialog of
        // a session.
        HevKrUiDlgHandle warm = scene.Make();
        if (dynamic_cast<CmdDlgOptions*>(warm.get()) == nullptr) {
            state.SkipWithError("ZorOptions is not registered");
            return;
        }
        state.counters["widgets"] = double(dynamic_cast<QWidget*>(warm.get())->findChildren<QWidget*>().size() + 1);
        OptionsBenchScene::Dispose(warm);
    }
    for (auto _ : state) {
        HevKrUiDlgHandle handle = scene.Make();
        benchmark::DoNotOptimize(handle.get());
        state.PauseTiming();
        OptionsBenchScene::Dispose(handle);
        state.ResumeTiming();
    }
    if (scene.missing != 0) state.SkipWithError("the group lacks names the dialog binds");
}
BENCHMARK(BM_OpenOptionsDialog)->Unit(benchmark::kMillisecond);

void BM_SameWidgetCountThroughTheKitAlone(benchmark::State& state)
{
    const int count = OptionsDialogWidgetCount();
    {
        std::unique_ptr<QDialog> warm = KitDialog(count);
        state.counters["widgets"] = double(warm->findChildren<QWidget*>().size() + 1);
    }
    for (auto _ : state) {
        std::unique_ptr<QDialog> dialog = KitDialog(count);
        benchmark::DoNotOptimize(dialog.get());
        state.PauseTiming();
        dialog.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SameWidgetCountThroughTheKitAlone)->Unit(benchmark::kMillisecond);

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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
        warm.Dispose();
    }
    for (auto _ : state) {
        OptionsSide side(&factory);
        benchmark::DoNotOptimize(side.qt.get());
        state.PauseTiming();
        side.Dispose();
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
        OptionsSide side(nullptr);
        benchmark::DoNotOptimize(side.control.Get());
        state.PauseTiming();
        side.Dispose();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOptionsOperatorAndController)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The widget bindings of the dialogs, offscreen: building and binding a
// dialog of 200 widgets of every kind, and parameter changes pushed through
// a bound double spin box against QDoubleSpinBox::setValue called directly
// (the peer), at several counts to show the cost is linear.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorExtendContainer.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

// Creates the application on the first call and returns the same one afterwards. Qt aborts when a
// widget is constructed without a QApplication, so each benchmark here calls this before it makes
// one.
QApplication& App()
{
    // QApplication keeps references to argc and argv for its whole life, so these are static
    // rather than locals of the call.
    static int argc = 1;
    static char name[] = "bench_widget_bindings";
    static char* argv[] = {name, nullptr};
    // The platform plugin is chosen while QApplication is constructed, so the variable has to be
    // set before that. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Allocated and never deleted, so no QApplication destructor runs among the static destructors
    // at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Fills values with raw pointers in index order, the order BindOne counts in. Callers hold the
// returned group for as long as they use those pointers.
HevKrRefPtr<HevKrParUI> Group(int count, std::vector<HevKrParUIValue*>& values)
{
    // Entry k is the parameter kind that case k of the switch in BindOne binds: entry 9 (Ints)
    // goes with the colour button, entry 10 (Doubles) with the vector edit. Change the order or
    // the length here and there together, along with both % 12.
    static const int kinds[] = {HevKrParKindDouble, HevKrParKindInt, HevKrParKindBool, HevKrParKindInt,
                                HevKrParKindInt,    HevKrParKindBool, HevKrParKindBool, HevKrParKindDouble,
                                HevKrParKindInt,    HevKrParKindInts, HevKrParKindDoubles, HevKrParKindBool};
    const HevKrWString name(u"BenchDialog");
    auto group = HevKrMakeRef<HevKrParUI>(name.GetData(), name.GetLength());
    for (int i = 0; i < count; ++i) {
        const int kind = kinds[i % 12];
        // Gives each parameter its own name: i = 0 is PAa, i = 27 is PBb and i = 199 is PRh. The
        // last character stays a lower-case letter up to i = 675.
        const std::u16string n = u"P" + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'a' + i / 26);
        auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(n.c_str()), kind);
        if (kind == HevKrParKindInts) v->SetInts({10, 20, 30});
        if (kind == HevKrParKindDoubles) v->SetDoubles({1.0, 2.0, 3.0});
        // The limits 0 to 100 contain every value that BM_PushThroughBoundSpinBox sends, 0 to
        // 99.5.
        if (kind == HevKrParKindDouble) v->SetMinMax(0.0, 100.0, 0.5);
        group->AddParameter(v);
        values.push_back(v.Get());
    }
    group->Lock();
    return group;
}

// One widget of the kind for the parameter, bound, in the dialog.
void BindOne(QWidget& dialog, QVBoxLayout* layout, HevKrParUIValue* p, int i)
{
    using namespace ZorUiQt;
    switch (i % 12) {
    case 0: {
        auto* w = new ZorDoubleSpinBox;
        // The layout is installed on the dialog, so adding a widget makes it the dialog's child,
        // to be deleted with it. The same holds in every case below.
        layout->addWidget(w);
        bindDoubleSpinBox(new ParUiValueQtProxy(p, &dialog), w);
        break;
    }
    case 1: {
        auto* w = new ZorSpinBox;
        layout->addWidget(w);
        bindSpinBox(new ParUiValueQtProxy(p, &dialog), w);
        break;
    }
    case 2: {
        auto* w = new ZorCheckButton("Check");
        layout->addWidget(w);
        bindCheckButton(p, &dialog, w);
        break;
    }
    case 3: {
        auto* w = new ZorComboBoxInt;
        w->addValueItem(0, "zero");
        w->addValueItem(1, "one");
        layout->addWidget(w);
        bindComboBoxInt(p, &dialog, w);
        break;
    }
    case 4: {
        auto* w = new ZorSlider;
        layout->addWidget(w);
        bindSlider(new ParUiValueQtProxy(p, &dialog), w);
        break;
    }
    case 5: {
        auto* w = new QCheckBox("Plain");
        layout->addWidget(w);
        bindPlainCheckBox(p, &dialog, w);
        break;
    }
    case 6: {
        auto* w = new ZorToolButton;
        layout->addWidget(w);
        bindToolButtonToggle(p, &dialog, w);
        break;
    }
    case 7: {
        auto* w = new ZorLabel;
        layout->addWidget(w);
        bindLabelNumber(new ParUiValueQtProxy(p, &dialog), w);
        break;
    }
    case 8: {
        auto* w = new ZorContinuityButtons;
        layout->addWidget(w);
        bindContinuityButtons(new ParUiValueQtProxy(p, &dialog), w);
        break;
    }
    case 9: {
        auto* w = new ZorColorChooserButton;
        layout->addWidget(w);
        // Wired by hand: one connection carries edits from the button to the proxy, the other
        // carries values from the proxy to the button. qOverload picks the integer-list versions
        // of the overloaded members. updateWidget comes last, when both directions are connected.
        auto* proxy = new ParUiValueQtProxy(p, &dialog);
        QObject::connect(w, &ZorColorChooserButton::valueChanged, proxy,
                         qOverload<std::vector<int>>(&ParUiValueQtProxy::setValue));
        QObject::connect(proxy, qOverload<std::vector<int>>(&ParUiValueQtProxy::valueChanged), w,
                         &ZorColorChooserButton::setValue);
        proxy->connectWidgetState(w);
        proxy->setupParameterHelp(w);
        proxy->updateWidget();
        break;
    }
    case 10: {
        auto* w = new ZorVectorEdit;
        layout->addWidget(w);
        auto* proxy = new ParUiValueQtProxy(p, &dialog);
        QObject::connect(proxy, qOverload<std::vector<double>>(&ParUiValueQtProxy::valueChanged), w,
                         &ZorVectorEdit::setValue);
        QObject::connect(w, &ZorVectorEdit::valueChanged, proxy,
                         qOverload<std::vector<double>>(&ParUiValueQtProxy::setValue));
        proxy->connectWidgetState(w);
        proxy->updateWidget();
        break;
    }
    // Reached only for remainder 11, the last Bool entry of the table in Group.
    default: {
        auto* w = new ZorExtendContainer;
        layout->addWidget(w);
        auto* proxy = new ParUiValueQtProxy(p, &dialog);
        QObject::connect(w, &ZorExtendContainer::toggled, proxy, qOverload<bool>(&ParUiValueQtProxy::setValue));
        QObject::connect(proxy, qOverload<bool>(&ParUiValueQtProxy::valueChanged), w, &ZorExtendContainer::setChecked);
        proxy->connectWidgetState(w);
        proxy->setupParameterHelp(w);
        proxy->updateWidget();
        break;
    }
    }
}

// The parameters are made once, outside the timed loop, and bound again to new widgets in each
// iteration. With 200 widgets, cases 0 to 7 occur 17 times and cases 8 to 11 occur 16 times.
void BM_BuildAndBindDialog(benchmark::State& state)
{
    App();
    const int count = int(state.range(0));
    std::vector<HevKrParUIValue*> values;
    HevKrRefPtr<HevKrParUI> group = Group(count, values);
    for (auto _ : state) {
        // A local of the loop body, so the time measured includes destroying the dialog and its
        // children as well as building them. It is never shown, so no painting is measured.
        QWidget dialog;
        dialog.setObjectName("CmdDlgBench");
        auto* layout = new QVBoxLayout(&dialog);
        for (int i = 0; i < count; ++i) BindOne(dialog, layout, values[std::size_t(i)], i);
        benchmark::DoNotOptimize(dialog.children().size());
    }
}
BENCHMARK(BM_BuildAndBindDialog)->Arg(200)->Unit(benchmark::kMillisecond);

// Group(1) yields just the Double parameter of entry 0, which is what a double spin box needs.
void BM_PushThroughBoundSpinBox(benchmark::State& state)
{
    App();
    std::vector<HevKrParUIValue*> values;
    HevKrRefPtr<HevKrParUI> group = Group(1, values);
    // Declared after group and therefore destroyed before it, while the parameters still exist.
    QWidget dialog;
    auto* spin = new ZorUiQt::ZorDoubleSpinBox(&dialog);
    ZorUiQt::bindDoubleSpinBox(new ParUiValueQtProxy(values[0], &dialog), spin);
    const int changes = int(state.range(0));
    for (auto _ : state) {
        // Runs through 0, 0.5 and so on to 99.5, then starts again at 0 when i reaches 200.
        // Neighbouring values always differ, which matters because a Qt spin box emits
        // valueChanged only on a real change.
        for (int i = 0; i < changes; ++i) values[0]->SetDouble(double(i % 200) * 0.5);
    }
    // Counts single changes, so a linear cost shows as about the same items per second at 2500,
    // 5000 and 10000.
    state.SetItemsProcessed(state.iterations() * changes);
}
BENCHMARK(BM_PushThroughBoundSpinBox)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Uses the same value sequence and counts as BM_PushThroughBoundSpinBox, so the rows compare
// directly. The widget is Qt's own class, so the gap covers the binding and whatever
// ZorDoubleSpinBox adds.
void BM_PeerDirectSetValue(benchmark::State& state)
{
    App();
    QWidget dialog;
    auto* spin = new QDoubleSpinBox(&dialog);
    // The same limits as the bound parameter has; setValue would clamp anything outside them.
    spin->setRange(0.0, 100.0);
    const int changes = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < changes; ++i) spin->setValue(double(i % 200) * 0.5);
    }
    state.SetItemsProcessed(state.iterations() * changes);
}
BENCHMARK(BM_PeerDirectSetValue)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// The main generated here creates no QApplication, which is why the benchmarks call App()
// themselves, and any one of them can be run alone with a filter.
BENCHMARK_MAIN();

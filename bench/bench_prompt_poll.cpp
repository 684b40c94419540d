// The workbench's command line, offscreen: one poll of the prompt window
// taking N lines the host printed into its history, for N from 1,000 to
// 40,000 (the growth should be linear), against QPlainTextEdit's own
// appendPlainText of the same lines one by one (the peer).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <memory>

#include "platform/host/document/rhinoSdkApp.h"
#include "qtui/app/OrvaneRhinoCommandPromptWindow.h"

namespace {

QApplication& PromptBenchApp() {
    static int argc = 1;
    static char name[] = "bench_prompt_poll";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void BM_PromptPoll(benchmark::State& state) {
    PromptBenchApp();
    const int lines = static_cast<int>(state.range(0));
    QWidget main;
    main.resize(900, 700);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<OrvaneRhinoCommandPromptWindow>(&main);
        for (int i = 0; i < lines; ++i) RhinoApp().Print("line %d: the host printed this\n", i);
        state.ResumeTiming();
        window->poll();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(lines);
}
BENCHMARK(BM_PromptPoll)->RangeMultiplier(2)->Range(1000, 40000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_PlainAppendPeer(benchmark::State& state) {
    PromptBenchApp();
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QPlainTextEdit history;
        for (int i = 0; i < lines; ++i) history.appendPlainText(QStringLiteral("line %1: the host printed this").arg(i));
        benchmark::DoNotOptimize(history.blockCount());
    }
    state.SetComplexityN(lines);
}
BENCHMARK(BM_PlainAppendPeer)->RangeMultiplier(2)->Range(1000, 40000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The host tool-bar file for the plug-in's commands of the full mode (every
// command with its icon in the three strips), written offscreen into a
// temporary folder: the category records built, the strips painted and
// encoded, the file written and renamed. Goal: under 200 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "bench/BenchTiming.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "qtui/app/ZorCreateCmdCatList.h"
#include "host/plugin/ZorCreateUiCommands.h"
#include "host/plugin/ZorGenRhToolbar.h"
#include "host/plugin/ZorPlugIn.h"
#include "model/document/HevKrHostUtilities.h"

namespace {

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

// The commands of the full mode and their UI commands, as the load makes them.
void RegisterPlugInCommands() {
    static const bool once = [] {
        ::unsetenv("ORVANE_LIGHT");
        SetPlugInUuid(kZorPlugInGuid);
        RegisterCommands();
        ZorCreateUiCommandsZorPlugin::GetInstance();
        return true;
    }();
    (void)once;
}

bool WriteAllCommands() {
    const HevKrRefPtr<ZorCreateCmdCatList> list = HevKrRefPtr<ZorCreateCmdCatList>::Adopt(new ZorCreateCmdCatList());
    return writeRhinoToolbarFile(Folder().filePath("orvane.rui"), list->Categories());
}

void BM_ToolbarFileAllCommands(benchmark::State& state) {
    RegisterPlugInCommands();
    for (auto _ : state) {
        if (!WriteAllCommands()) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
}
BENCHMARK(BM_ToolbarFileAllCommands)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    RegisterPlugInCommands();
    const HevKrRefPtr<ZorCreateCmdCatList> list = HevKrRefPtr<ZorCreateCmdCatList>::Adopt(new ZorCreateCmdCatList());
    int commands = 0;
    for (const ZorCreateCmdCatList::Category& record : list->Categories()) {
        for (const ZorCreateCmdCatList::Item& item : record.items) {
            commands += (item.first.command ? 1 : 0) + (item.second.command ? 1 : 0);
        }
    }
    const double ms = 1000.0 * BenchTiming::SecondsOverHalfASecond(WriteAllCommands);
    std::printf("tool-bar file for %d commands: %.1f ms per file (%lld bytes; goal under 200 ms: %s)\n", commands, ms,
                static_cast<long long>(QFileInfo(Folder().filePath("orvane.rui")).size()), ms < 200.0 ? "met" : "missed");
    return 0;
}

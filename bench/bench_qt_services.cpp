// Qt services of the plug-in, offscreen: the command search over 5,000
// commands (building the list, then filtering at each keystroke) against a
// QSortFilterProxyModel over a QStringListModel of the same captions (the
// peer), a radial menu of three command rings painted into an image, and
// the scans of a help page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrUiCommand.h"
#include "qtui/app/HevKrRadialMenu.h"
#include "qtui/app/OrvaneHelpWindow.h"
#include "qtui/app/OrvaneUiCommandList.h"
#include "qtui/app/ZorRadialMenu.h"

namespace {

// QApplication keeps a reference to argc and uses argv for as long as it lives, hence the statics.
// The platform has to be chosen before the constructor runs; a value already set in the
// environment wins. The object is never deleted, so it is not torn down among the other statics at
// exit.
QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_qt_services";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

const char* const kWords[] = {"Zoom", "Fillet", "Blend", "Extend", "Trim", "Offset", "Match", "Analysis"};
constexpr int kCommands = 5000;

// Fills the global command list and the peer's captions in one go, so both sides search the same
// texts. The isEmpty() test keeps a second call from registering the commands again. For i = 13
// the caption is "Offset Fillet 13" and the path "bench/group13/cmd13"; word pairs repeat every 64
// commands, and the number keeps captions distinct.
QStringList& Captions() {
    static QStringList captions;
    if (captions.isEmpty()) {
        for (int i = 0; i < kCommands; ++i) {
            const std::string caption = std::string(kWords[i % 8]) + " " + kWords[(i / 8) % 8] + " " + std::to_string(i);
            const std::string path = "bench/group" + std::to_string(i % 50) + "/cmd" + std::to_string(i);
            HevKrUiCommandList::GetInstance().AddCommand(path, HevKrMakeRef<HevKrUiCommand>(caption, ""));
            captions << QString::fromStdString(caption);
        }
    }
    return captions;
}

// Typing narrows the list, deleting widens it, and the final empty text brings back every row, so
// each pass starts from the same state. No two neighbours are equal, not even across the wrap from
// "" to "z", so every setText() is a real change. In the peer, "zoom t" leaves the 78 "Zoom Trim"
// captions.
const QStringList kKeystrokes = {"z", "zo", "zoo", "zoom", "zoom ", "zoom t", "zoom", "zoo", "zo", "z", ""};

// The widget is made and destroyed inside the loop, so the time covers both. App() has to come
// first, since Qt allows no widget without a QApplication.
void BM_SearchBuild(benchmark::State& state) {
    App();
    Captions();
    for (auto _ : state) {
        OrvaneUiCommandListWidget dialog;
        benchmark::DoNotOptimize(dialog.proxyModel()->rowCount());
    }
}
BENCHMARK(BM_SearchBuild)->Unit(benchmark::kMillisecond);

void BM_SearchBuildPeer(benchmark::State& state) {
    App();
    const QStringList& captions = Captions();
    for (auto _ : state) {
        QStringListModel model(captions);
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        proxy.sort(0, Qt::AscendingOrder);
        // The proxy puts off building its row mapping until it is asked for rows; without this
        // call the filtering and sorting would hardly be timed.
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(BM_SearchBuildPeer)->Unit(benchmark::kMillisecond);

void BM_SearchFilter(benchmark::State& state) {
    App();
    Captions();
    // Made once outside the loop, so only the reaction to the typed text is timed. The text goes
    // in through the line edit, whereas the peer sets its filter directly on the proxy.
    OrvaneUiCommandListWidget dialog;
    for (auto _ : state) {
        for (const QString& typed : kKeystrokes) dialog.filterLine()->setText(typed);
        benchmark::DoNotOptimize(dialog.proxyModel()->rowCount());
    }
}
BENCHMARK(BM_SearchFilter)->Unit(benchmark::kMillisecond);

void BM_SearchFilterPeer(benchmark::State& state) {
    App();
    QStringListModel model(Captions());
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.sort(0, Qt::AscendingOrder);
    for (auto _ : state) {
        for (const QString& typed : kKeystrokes) proxy.setFilterFixedString(typed);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(BM_SearchFilterPeer)->Unit(benchmark::kMillisecond);

void BM_RadialPaintThreeRings(benchmark::State& state) {
    App();
    HevKrRadialMenu adapter;
    for (int ring = 0; ring < 3; ++ring) {
        std::vector<HevKrRefPtr<HevKrUiCommand>> commands;
        // The rings hold 8, 12 and 16 items, 36 in all.
        for (int i = 0; i < 8 + 4 * ring; ++i) {
            commands.emplace_back(HevKrMakeRef<HevKrUiCommand>("Item " + std::to_string(i), ":/icons/ui/search.svg"));
        }
        adapter.AddCommandRing(commands);
    }
    ZorRadialMenu* menu = adapter.menu();
    // The size is read after the rings have been added, so the image matches the menu as it is
    // painted.
    QImage image(menu->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Without clearing, each frame would be blended over the one before it.
        image.fill(Qt::transparent);
        menu->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RadialPaintThreeRings)->Unit(benchmark::kMillisecond);

// The anchor scan and the image-size stripping of a help page of about
// 256 KB to 1 MB: the time per byte should stay flat (linear scans).
QByteArray HelpPage(int bytes) {
    // The placeholder is replaced in a copy, so unit keeps it for the next round and the anchors
    // are named Anchor0, Anchor1 and so on. Only whole units are appended: the page may exceed the
    // requested size by less than one unit, and is empty for a size of 0.
    const QByteArray unit =
        "<h2><a name=\"Anchor%1\"></a>Anchor</h2><p class=\"parameter\">Set the <b>value</b> of this "
        "parameter; see <img src=\"pics/p.png\" width=\"300\" height=\"200\"> and "
        "<img src=\"lib/Ctrl.png\" width=\"16\" height=\"16\">.</p>\n";
    QByteArray page;
    for (int i = 0; page.size() < bytes; ++i) page += QByteArray(unit).replace("%1", QByteArray::number(i));
    return page;
}

void BM_HelpAnchorScan(benchmark::State& state) {
    App();
    const QByteArray page = HelpPage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(OrvaneHelpWindow::scanAnchors(page).size());
    }
    // Counts the page's real length, not the requested one, so the rate stays exact.
    state.SetBytesProcessed(state.iterations() * page.size());
}
// The sizes are 262,144 and 1,048,576 bytes: a linear scan takes about four times as long on the
// second, at the same bytes per second.
BENCHMARK(BM_HelpAnchorScan)->Arg(1 << 18)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_HelpStripImageSizes(benchmark::State& state) {
    App();
    const QByteArray page = HelpPage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(HelpBrowser::stripImageSizes(page).size());
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_HelpStripImageSizes)->Arg(1 << 18)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The stand-alone help viewer: its start as a process up to the Welcome
// page shown (offscreen, the shipped program driven by the tests' driver
// module), a search over the built collection, and the first anchor look-up
// of pages in generated collections of 10, 100 and 1,000 pages (the first
// look-up scans the page; later ones come from the window's cache).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEngine>
#include <QHelpSearchEngine>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <map>
#include <memory>

#include "qtui/app/OrvaneHelpWindow.h"

namespace {

QApplication& ViewerBenchApp() {
    static int argc = 1;
    static char name[] = "bench_help_viewer";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Seconds from the spawn of OrvaneHelp to the driver seeing the Welcome page
// shown, and to the process' end once the window is closed.
void BM_ViewerStartToWelcome(benchmark::State& state) {
    ViewerBenchApp();
    QTemporaryDir settings;
    double shownSum = 0;
    int runs = 0;
    for (auto _ : state) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LD_PRELOAD", ORVANE_HELP_DRIVER);
        env.insert("ORVANE_VIEWER_STEPS", "start;close");
        env.insert("XDG_CONFIG_HOME", settings.path());
        QProcess process;
        process.setProcessEnvironment(env);
        const auto t0 = std::chrono::steady_clock::now();
        process.start(ORVANE_HELP_PROGRAM, QStringList());
        process.waitForFinished(30000);
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            if (line.startsWith("drv shown-ns ")) {
                const long long shown = line.mid(13).toLongLong();
                const long long start = std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count();
                shownSum += (shown - start) * 1e-9;
                ++runs;
            }
        }
        if (process.exitCode() != 0) state.SkipWithError("the viewer did not end with 0");
    }
    state.counters["welcome_s"] = runs > 0 ? shownSum / runs : 0.0;
}
BENCHMARK(BM_ViewerStartToWelcome)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// One search over the built collection, from the query to the results.
void BM_ViewerSearch(benchmark::State& state, const char* word) {
    ViewerBenchApp();
    OrvaneHelpWindow window(QStringLiteral(ORVANE_HELP_COLLECTION));
    QHelpSearchEngine* search = window.engine()->searchEngine();
    int hits = 0;
    bool finished = false;
    QObject::connect(search, &QHelpSearchEngine::searchingFinished, [&](int n) {
        hits = n;
        finished = true;
    });
    // The pages are indexed in the background after the start: searched
    // until the index answers.
    for (int attempt = 0; attempt < 40 && hits == 0; ++attempt) {
        finished = false;
        search->search(QString::fromLatin1(word));
        if (!QTest::qWaitFor([&] { return finished; }, 5000) || hits == 0) QTest::qWait(250);
    }
    for (auto _ : state) {
        finished = false;
        search->search(QString::fromLatin1(word));
        if (!QTest::qWaitFor([&] { return finished; }, 5000)) state.SkipWithError("the search did not finish");
    }
    state.counters["hits"] = hits;
}
BENCHMARK_CAPTURE(BM_ViewerSearch, one_page_word, "automatically")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ViewerSearch, common_word, "surface")->Unit(benchmark::kMillisecond)->UseRealTime();

// A collection of n generated pages of 40 anchored paragraphs each.
QString GeneratedCollection(int pages) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    auto& dir = made[pages];
    if (dir) return dir->filePath("c.qhc");
    dir = std::make_unique<QTemporaryDir>();
    QString files;
    QString toc;
    for (int p = 0; p < pages; ++p) {
        QString html = QStringLiteral("<html><head><title>Page %1</title></head><body><h1>Page %1</h1>\n").arg(p);
        for (int a = 0; a < 40; ++a) {
            html += QStringLiteral("<a name=\"P%1A%2\"></a><h2>Field %2</h2><p>The field %2 of page %1 sets <b>one</b> "
                                   "value of the tool; its range and unit follow from the model.</p>\n")
                        .arg(p)
                        .arg(a);
        }
        html += QStringLiteral("</body></html>\n");
        QFile f(dir->filePath(QStringLiteral("Page%1.html").arg(p)));
        f.open(QIODevice::WriteOnly);
        f.write(html.toUtf8());
        files += QStringLiteral("<file>Page%1.html</file>").arg(p);
        toc += QStringLiteral("<section title=\"Page %1\" ref=\"Page%1.html\"/>").arg(p);
    }
    QFile qhp(dir->filePath("g.qhp"));
    qhp.open(QIODevice::WriteOnly);
    qhp.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><QtHelpProject version=\"1.0\">"
                             "<namespace>orvane</namespace><virtualFolder>doc</virtualFolder><filterSection>"
                             "<toc><section title=\"Pages\" ref=\"Page0.html\">%1</section></toc><keywords/>"
                             "<files>%2</files></filterSection></QtHelpProject>")
                  .arg(toc, files)
                  .toUtf8());
    qhp.close();
    QFile qhcp(dir->filePath("c.qhcp"));
    qhcp.open(QIODevice::WriteOnly);
    qhcp.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><QHelpCollectionProject version=\"1.0\"><docFiles>"
               "<register><file>g.qch</file></register></docFiles></QHelpCollectionProject>");
    qhcp.close();
    for (const QStringList& arguments : {QStringList{dir->filePath("g.qhp"), "-o", dir->filePath("g.qch")},
                                         QStringList{dir->filePath("c.qhcp"), "-o", dir->filePath("c.qhc")}}) {
        QProcess generator;
        generator.start(ORVANE_QHELPGENERATOR, arguments);
        generator.waitForFinished(120000);
    }
    return dir->filePath("c.qhc");
}

// The first anchor look-up of one page (the middle one) in a fresh window,
// against the page count of the collection.
void BM_ViewerFirstAnchorLookup(benchmark::State& state) {
    ViewerBenchApp();
    const int pages = static_cast<int>(state.range(0));
    const QString collection = GeneratedCollection(pages);
    const QString page = QStringLiteral("Page%1").arg(pages / 2);
    const QString anchor = QStringLiteral("P%1A39").arg(pages / 2);
    bool found = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<OrvaneHelpWindow>(collection);
        state.ResumeTiming();
        found = found && window->hasAnchor(page, anchor);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    if (!found) state.SkipWithError("anchor not found");
    state.SetComplexityN(pages);
}
BENCHMARK(BM_ViewerFirstAnchorLookup)->Arg(10)->Arg(100)->Arg(1000)->Iterations(20)
    ->Unit(benchmark::kMicrosecond)->Complexity();

// The first look-up of every page of the collection in one window: each page
// scanned once, against the page count.
void BM_ViewerFirstAnchorLookupAllPages(benchmark::State& state) {
    ViewerBenchApp();
    const int pages = static_cast<int>(state.range(0));
    const QString collection = GeneratedCollection(pages);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<OrvaneHelpWindow>(collection);
        state.ResumeTiming();
        int found = 0;
        for (int p = 0; p < pages; ++p) found += window->hasAnchor(QStringLiteral("Page%1").arg(p), QStringLiteral("P%1A0").arg(p));
        if (found != pages) state.SkipWithError("an anchor was not found");
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(pages);
}
BENCHMARK(BM_ViewerFirstAnchorLookupAllPages)->Arg(10)->Arg(100)->Arg(1000)->Iterations(3)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();

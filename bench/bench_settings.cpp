// Parameter settings files of 10, 1,000 and 10,000 values: writing and
// reading, against QSettings in INI form on the same keys (Qt Core in this
// benchmark only). Reading parses the whole file each time, as QSettings
// does for a new object on a file it has not seen.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrParSettingsImpl.h"
#include "model/document/HevKrMessageFile.h"

#ifdef ORVANE_BENCH_QSETTINGS
#include <QSettings>
#include <QString>
#endif

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("orvane_bench_settings_" + std::to_string(getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

fs::path FreshPath(const char* stem) {
    static long counter = 0;
    return Folder() / (std::string(stem) + std::to_string(++counter) + ".settings");
}

HevKrRefPtr<HevKrParList> MakeList(int count) {
    auto list = HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(u"Bench", 5));
    for (int i = 0; i < count; ++i) {
        const std::string name = "Value" + std::to_string(i);
        const std::u16string wide(name.begin(), name.end());
        auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(wide.c_str()), HevKrParKindDouble);
        v->SetDisplayHint(2);
        v->SetDouble(0.5 + i);
        list->AddParameter(v);
    }
    return list;
}

void BM_SettingsWrite(benchmark::State& state) {
    const HevKrRefPtr<HevKrParList> list = MakeList(static_cast<int>(state.range(0)));
    HevKrParSettingsImpl settings(list);
    settings.SetPath(FreshPath("write"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(settings.WriteAll());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A fresh read of each size through one path: before each timed read the
// path's cached table is emptied and the reader is shown the path without a
// file, so the timed read parses the whole file again (as it does for a file
// that could not be read before) and nothing piles up in the cache between
// runs or sizes.
void BM_SettingsRead(benchmark::State& state) {
    const HevKrRefPtr<HevKrParList> list = MakeList(static_cast<int>(state.range(0)));
    HevKrParSettingsImpl settings(list);
    const fs::path path = FreshPath("read");
    const fs::path aside = FreshPath("aside");
    settings.SetPath(path);
    settings.WriteAll();
    for (auto _ : state) {
        state.PauseTiming();
        FindNlsFile(path).clear();
        fs::rename(path, aside);
        settings.ReadAll();
        fs::rename(aside, path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(settings.ReadAll());
    }
    FindNlsFile(path).clear();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Reading a file parsed before: the lookups and the values' setters alone.
void BM_SettingsReadParsed(benchmark::State& state) {
    const HevKrRefPtr<HevKrParList> list = MakeList(static_cast<int>(state.range(0)));
    HevKrParSettingsImpl settings(list);
    settings.SetPath(FreshPath("parsed"));
    settings.WriteAll();
    settings.ReadAll();
    for (auto _ : state) {
        benchmark::DoNotOptimize(settings.ReadAll());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SettingsReadParsed)->Arg(10)->Arg(1000)->Arg(10000);

#ifdef ORVANE_BENCH_QSETTINGS
void BM_QSettingsWrite(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const QString path = QString::fromStdString(FreshPath("qwrite").string());
    for (auto _ : state) {
        QSettings s(path, QSettings::IniFormat);
        for (int i = 0; i < count; ++i) {
            s.setValue(QStringLiteral("Value%1").arg(i), 0.5 + i);
        }
        s.sync();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_QSettingsRead(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const QString path = QString::fromStdString(FreshPath("qread").string());
    {
        QSettings s(path, QSettings::IniFormat);
        for (int i = 0; i < count; ++i) {
            s.setValue(QStringLiteral("Value%1").arg(i), 0.5 + i);
        }
    }
    for (auto _ : state) {
        QSettings s(path, QSettings::IniFormat);
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            sum += s.value(QStringLiteral("Value%1").arg(i)).toDouble();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QSettingsWrite)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_QSettingsRead)->Arg(10)->Arg(1000)->Arg(10000);
#endif

BENCHMARK(BM_SettingsWrite)->Arg(10)->Arg(1000)->Arg(10000);
// The untimed file moves of every run dwarf a small read: a fixed number of
// runs keeps the whole benchmark short.
BENCHMARK(BM_SettingsRead)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();

// A supplier's EDF file imported as a user does it: zorhost (spawned, with
// the plug-in) plays a macro that imports the file through ZorImportEDF and
// its dialog, for files of 1,000, 10,000 and 20,000 bicubic surface records
// (the same record repeated across a tiling); the peer is the same program
// playing an empty macro. Per file: the wall time of the whole run, the
// import's share (the run less the empty run), the peak resident memory
// above the empty run per byte of the file, and the growth of the import's
// time from 1,000 to 10,000 records (linear: 10x) and from 10,000 to 20,000
// (linear: 2x). Goals: 20,000 records in under 10 s on one core (run it
// under taskset -c N) with at most 10 bytes of memory per byte of the file,
// time linear in the records. Measured here (one core, offscreen): 1,000,
// 10,000 and 20,000 records imported in 0.06, 0.51 and 1.03 s (growth 8.8x
// and 2.0x), 12.8, 9.3 and 9.0 bytes per file byte; before the names were
// counted whole runs on the same files took 0.5, 23.7 and 184 s (growth
// 47x and 7.8x). zorhost runs offscreen unless a display is
// there (xvfb-run -a).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchProcess.h"

namespace {

constexpr int kRecordCounts[] = {1000, 10000, 20000};

// One bicubic patch of two by two spans at (x, y), numbers written in full
// as exporters write them.
void WriteRecord(std::FILE* f, double x, double y)
{
    std::fprintf(f, "ENT CP\nNS=1\n4 \nNI=14\n4 4 2 2 3 3 5 5 4 1 4 4 1 4 \nNR=85\n0 2 0 2 0 1 2 0 1 2");
    for (int v = 0; v < 5; ++v)
        for (int u = 0; u < 5; ++u)
            std::fprintf(f, " %.12f %.12f %.12f", x + 0.25 * u, y + 0.25 * v, 0.1 * ((u * v) % 3) + 0.001 * x);
    std::fprintf(f, "\n");
}

bool WriteFile(const std::string& path, int records)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "HEA EDF Version XXXX.X.X.XXX\n");
    int side = 1;
    while (side * side < records) ++side;
    for (int i = 0; i < records; ++i) WriteRecord(f, 1.5 * (i % side), 1.5 * (i / side));
    return std::fclose(f) == 0;
}

long FileBytes(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

bool Run(const std::string& script, int runs, bench::ChildRun& best)
{
    const char* exe = std::getenv("ZORHOST_BENCH_EXE");
    for (int r = 0; r < runs; ++r) {
        bench::ChildRun run;
        if (!bench::RunChild({exe ? exe : ZORHOST_BENCH_EXE, "--exit-after-script", "--time-limit", "900", "--script",
                              script},
                             false, run))
            return false;
        if (r == 0 || run.wall < best.wall) best = run;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    int onlyRecords = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--runs=", 0) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
        if (a.rfind("--records=", 0) == 0) onlyRecords = std::atoi(argv[i] + 10);
    }
    char folder[] = "/tmp/bench_edf_import_XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string dir = folder;
    struct Cleanup {
        std::string dir;
        ~Cleanup()
        {
            for (const char* name : {"empty.zhm", "import.zhm", "export.zhm", "file.edf", "out.edf"})
                std::remove((dir + "/" + name).c_str());
            rmdir(dir.c_str());
        }
    } cleanup{dir};
    {
        std::ofstream(dir + "/empty.zhm") << "\n";
    }
    bench::ChildRun empty;
    if (!Run(dir + "/empty.zhm", runs, empty)) {
        std::fprintf(stderr, "zorhost did not run\n");
        return 1;
    }
    std::printf("empty macro: wall %.3f s, peak %.1f MB\n", empty.wall, empty.peak_bytes / 1e6);
    std::printf("%8s %9s | %9s %9s %9s | %8s | %9s %9s\n", "records", "file MB", "wall s", "import s", "growth",
                "B/byte", "export s", "growth");
    double previous = 0.0;
    double previousExport = 0.0;
    int previousRecords = 0;
    bool met = true;
    for (int records : kRecordCounts) {
        if (onlyRecords > 0 && records != onlyRecords) continue;
        const std::string file = dir + "/file.edf";
        if (!WriteFile(file, records)) return 1;
        {
            std::ofstream(dir + "/import.zhm") << "!ZorImportEDF\nset FileName=\"" << file << "\"\ndialog OK\n";
            std::ofstream(dir + "/export.zhm") << "!ZorImportEDF\nset FileName=\"" << file << "\"\ndialog OK\n"
                                               << "!ZorExportEDF\nset FileName=\"" << dir << "/out.edf\"\ndialog OK\n";
        }
        bench::ChildRun run;
        if (!Run(dir + "/import.zhm", runs, run)) {
            std::fprintf(stderr, "the import of %d records failed\n", records);
            return 1;
        }
        // The export of what was imported: the same run with the export
        // after the import, less the run without it.
        bench::ChildRun both;
        if (!Run(dir + "/export.zhm", runs, both) || FileBytes(dir + "/out.edf") <= 0) {
            std::fprintf(stderr, "the export of %d records failed\n", records);
            return 1;
        }
        const double exportTime = std::max(0.0, both.wall - run.wall);
        char exportGrowth[32] = "-";
        if (previousExport > 0.0)
            std::snprintf(exportGrowth, sizeof exportGrowth, "%.1fx/%.0fx", exportTime / previousExport,
                          static_cast<double>(records) / previousRecords);
        const double bytes = static_cast<double>(FileBytes(file));
        const double import = std::max(0.0, run.wall - empty.wall);
        const double perByte = (run.peak_bytes - empty.peak_bytes) / bytes;
        char growth[32] = "-";
        if (previous > 0.0)
            std::snprintf(growth, sizeof growth, "%.1fx/%.0fx", import / previous,
                          static_cast<double>(records) / previousRecords);
        std::printf("%8d %9.2f | %9.3f %9.3f %9s | %8.1f | %9.3f %9s\n", records, bytes / 1e6, run.wall, import, growth,
                    perByte, exportTime, exportGrowth);
        std::fflush(stdout);
        // The goals hold for the large file; a small one carries the fixed
        // cost of the command and its dialog (a few MB).
        if (records == 20000) met = met && run.wall < 10.0 && both.wall < 10.0 && perByte <= 10.0;
        previous = import;
        previousExport = exportTime;
        previousRecords = records;
    }
    std::printf("goals (20,000 records imported, and exported again, under 10 s, at most 10 bytes per byte of the\n"
                "file): %s\n",
                met ? "met" : "NOT met");
    return 0;
}

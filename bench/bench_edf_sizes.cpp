// The EDF import in proportion at every size, as a user meets it: zorhost
// (spawned, with the plug-in) plays a macro that imports a file with the
// host's _Import and then takes a screenshot, so that the document, the
// names and the first frame drawn after the import all count. Files of point
// records ("ENT CQ") from 1,000 to 250,000 records and of bicubic surface
// records ("ENT CP") from 1,000 to 50,000 (the largest the reader takes);
// the peer is the same program playing a macro that only
// takes the screenshot. Per file: the import's time (the run less the empty
// run), its peak resident memory above the empty run per byte of the file,
// the growth of both per tenfold of records (linear: 10x), and the largest
// step between neighbouring sizes: the time and memory one more record
// costs between them, against what a record costs on average at the larger
// size (linear: about 1). Goals: at most 10 bytes per byte of the file, and
// no step above 1.5.
//
// Options: --kind=points|surfaces (default both), --max=N (leave out the
// sizes above N records), --sweep (points every 10,000 records from 100,000
// to 250,000), --runs=N (the best of N runs, default 1). Run it under xvfb-run -a so that the
// view draws with OpenGL as on a desktop; without a display it draws
// offscreen.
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

constexpr int kSizes[] = {1000, 10000, 100000, 150000, 160000, 170000, 250000};
// A surface record is about 1.3 kB: 50,000 of them stay below the reader's
// bound on a file's size (kEdfMaxFileBytes), 250,000 would be refused.
constexpr int kSurfaceSizes[] = {1000, 5000, 10000, 20000, 25000, 40000, 50000};

void WritePoint(std::FILE* f, double x, double y, double z)
{
    std::fprintf(f, "ENT CQ\nNS=1\n256 \nNR=3\n%.6f %.6f %.6f \n", x, y, z);
}

// One bicubic patch of two by two spans at (x, y), numbers written in full
// as exporters write them.
void WritePatch(std::FILE* f, double x, double y)
{
    std::fprintf(f, "ENT CP\nNS=1\n4 \nNI=14\n4 4 2 2 3 3 5 5 4 1 4 4 1 4 \nNR=85\n0 2 0 2 0 1 2 0 1 2");
    for (int v = 0; v < 5; ++v)
        for (int u = 0; u < 5; ++u)
            std::fprintf(f, " %.12f %.12f %.12f", x + 0.25 * u, y + 0.25 * v, 0.1 * ((u * v) % 3) + 0.001 * x);
    std::fprintf(f, "\n");
}

bool WriteFile(const std::string& path, bool points, int records)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "HEA EDF Version XXXX.X.X.XXX\n");
    int side = 1;
    while (side * side < records) ++side;
    for (int i = 0; i < records; ++i) {
        const double x = 1.5 * (i % side), y = 1.5 * (i / side);
        if (points)
            WritePoint(f, x, y, 0.01 * (i % 7));
        else
            WritePatch(f, x, y);
    }
    return std::fclose(f) == 0;
}

long FileBytes(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

bool Run(const std::string& script, const std::string& shots, int runs, bench::ChildRun& best)
{
    const char* exe = std::getenv("ZORHOST_BENCH_EXE");
    for (int r = 0; r < runs; ++r) {
        bench::ChildRun run;
        if (!bench::RunChild({exe ? exe : ZORHOST_BENCH_EXE, "--exit-after-script", "--time-limit", "900",
                              "--screenshot-dir", shots, "--script", script},
                             false, run))
            return false;
        if (r == 0 || run.wall < best.wall) best = run;
    }
    return true;
}

struct Row {
    int records = 0;
    double bytes = 0;
    double seconds = 0;  // the import and its first frame
    double memory = 0;   // peak above the empty run
};

// Growth per tenfold and the largest step between neighbours; true when the
// goals hold.
bool Summarise(const char* kind, const std::vector<Row>& rows)
{
    if (rows.empty()) return true;
    bool met = true;
    for (const Row& r : rows) met = met && r.memory / r.bytes <= 10.0;
    std::printf("%s, growth per tenfold (linear: 10x):", kind);
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j)
            if (rows[j].records == 10 * rows[i].records && rows[i].seconds > 0 && rows[i].memory > 0)
                std::printf("  %d->%d: time %.1fx, memory %.1fx", rows[i].records, rows[j].records,
                            rows[j].seconds / rows[i].seconds, rows[j].memory / rows[i].memory);
    std::printf("\n");
    double worstTime = 0, worstMemory = 0;
    int timeAt = 0, memoryAt = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const Row& a = rows[i - 1];
        const Row& b = rows[i];
        const double added = b.records - a.records;
        if (added <= 0 || b.seconds <= 0 || b.memory <= 0) continue;
        // What one more record costs here against the average record at b.
        const double t = ((b.seconds - a.seconds) / added) / (b.seconds / b.records);
        const double m = ((b.memory - a.memory) / added) / (b.memory / b.records);
        if (t > worstTime) worstTime = t, timeAt = b.records;
        if (m > worstMemory) worstMemory = m, memoryAt = b.records;
    }
    std::printf("%s, largest step between neighbours (linear: about 1): time %.2f (up to %d), memory %.2f (up to %d)\n",
                kind, worstTime, timeAt, worstMemory, memoryAt);
    // Small files carry the fixed cost of the command; the steps count from
    // 10,000 records on, where the import outweighs it.
    if (rows.size() > 1 && rows.back().records >= 10000) met = met && worstMemory <= 1.5 && worstTime <= 1.5;
    return met;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 1;
    int maxRecords = 250000;
    bool sweep = false;
    bool doPoints = true, doSurfaces = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--runs=", 0) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
        if (a.rfind("--max=", 0) == 0) maxRecords = std::atoi(argv[i] + 6);
        if (a == "--sweep") sweep = true;
        if (a == "--kind=points") doSurfaces = false;
        if (a == "--kind=surfaces") doPoints = false;
    }
    char folder[] = "/tmp/bench_edf_sizes_XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string dir = folder;
    struct Cleanup {
        std::string dir;
        ~Cleanup()
        {
            for (const char* name : {"empty.zhm", "import.zhm", "file.edf", "x.png"})
                std::remove((dir + "/" + name).c_str());
            rmdir(dir.c_str());
        }
    } cleanup{dir};
    std::ofstream(dir + "/empty.zhm") << "screenshot x\n";
    bench::ChildRun empty;
    if (!Run(dir + "/empty.zhm", dir, runs, empty)) {
        std::fprintf(stderr, "zorhost did not run\n");
        return 1;
    }
    std::printf("empty macro: wall %.3f s, peak %.1f MB\n", empty.wall, empty.peak_bytes / 1e6);
    bool met = true;
    for (int pass = 0; pass < 2; ++pass) {
        const bool points = pass == 0;
        if ((points && !doPoints) || (!points && !doSurfaces)) continue;
        std::vector<int> sizes(std::begin(kSizes), std::end(kSizes));
        if (!points) sizes.assign(std::begin(kSurfaceSizes), std::end(kSurfaceSizes));
        if (points && sweep) {
            sizes = {1000, 10000};
            for (int n = 100000; n <= 250000; n += 10000) sizes.push_back(n);
        }
        const char* kind = points ? "points" : "surfaces";
        std::printf("\n%-8s %8s %9s | %9s %9s | %9s %8s\n", kind, "records", "file MB", "wall s", "import s", "peak MB",
                    "B/byte");
        std::vector<Row> rows;
        for (int records : sizes) {
            if (records > maxRecords) continue;
            const std::string file = dir + "/file.edf";
            if (!WriteFile(file, points, records)) return 1;
            std::ofstream(dir + "/import.zhm") << "_Import " << file << "\nscreenshot x\n";
            bench::ChildRun run;
            if (!Run(dir + "/import.zhm", dir, runs, run)) {
                std::fprintf(stderr, "the import of %d %s records failed\n", records, kind);
                return 1;
            }
            Row r;
            r.records = records;
            r.bytes = static_cast<double>(FileBytes(file));
            r.seconds = std::max(0.0, run.wall - empty.wall);
            r.memory = std::max(0.0, run.peak_bytes - empty.peak_bytes);
            std::printf("%-8s %8d %9.2f | %9.3f %9.3f | %9.1f %8.1f\n", "", records, r.bytes / 1e6, run.wall,
                        r.seconds, run.peak_bytes / 1e6, r.memory / r.bytes);
            std::fflush(stdout);
            rows.push_back(r);
        }
        met = Summarise(kind, rows) && met;
    }
    std::printf("\ngoals (at most 10 bytes of memory per byte of the file, no step above 1.5 from 10,000 records "
                "on): %s\n",
                met ? "met" : "NOT met");
    return 0;
}

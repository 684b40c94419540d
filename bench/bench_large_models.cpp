// Models of thousands of faces: 1,000 and 10,000 untrimmed bicubic faces (one
// brep each, 6 x 6 control points, tiled over a square with a gentle swell),
// written to a .zh3dm file by a writer of this benchmark.
//
// In this process: the file is opened and the perspective view switched to
// shaded, which builds every render mesh; the time of that switch, the
// triangles per face and the resident memory added (VmRSS) are reported,
// with one meshing thread and with the default count.
//
// Through zorhost (spawned with its plug-in, as a user starts it; with
// --no-plugin without; the peer being the same program on the empty
// model): the model opened to its first frame in wireframe, and opened, then
// switched to shaded by a script, to the screenshot of the shaded frame; the
// wall time of each and the peak resident memory (ru_maxrss, the VmHWM of
// the child) per byte of the file. zorhost uses the display it finds: run
// under xvfb-run -a for GL; without a display it renders offscreen.
// With --trimmed every face has a square hole, so that each goes through the
// point-on-face test when its isocurves are drawn.
// Goals: first shaded frame of 10,000 faces under 10 s on one core;
// resident memory at most 8 bytes per file byte in wireframe and 30 in
// shaded; time and memory linear in the face count (10,000 faces in at most
// 12 times the figure of 1,000); first wireframe frame of 1,000 trimmed
// faces under 2 s.
// Measured (one core, xvfb, Mesa's software renderer), before -> after:
// 10,000 faces with the plug-in: first wireframe frame 2.0 -> 1.75 s, peak
// 23.8 -> 16.4 bytes per file byte (goal 8: not met, see below); shaded run
// 5.9 s, 17.9 bytes per byte (goals met). Without the plug-in: 10,000 faces
// 5.8 s and 72.5 bytes per byte; 1,000 trimmed faces 7.7 -> 2.3 s (with the
// plug-in 0.53 s). What remains of the wireframe memory: each of the four
// views keeps its frame's batches (a float vertex pair per polyline
// segment), and the frame being recorded holds every call with its points in
// doubles. A later run with the plug-in (one core, other work on the
// machine): 1,000 and 10,000 faces, first wireframe frame 0.49 and 2.56 s
// (18.6 and 16.4 bytes per byte), shaded 1.12 and 7.15 s (24.4 and 18.0);
// 1,000 trimmed faces 0.79 s wireframe (20.3), 1.83 s shaded (23.5).
// With the GL views keeping each object block once on the GPU side for the
// four views, built and uploaded block by block (10,000 faces, one run,
// same machine, the older zorhost run through ZORHOST_BENCH_EXE): wireframe
// peak 16.4 -> 9.0 bytes per file byte (goal 8: not met; what is left at the
// peak is the first frame's recorded calls, their array alone about 76 MB,
// and the kept blocks, about 110 MB in the renderer), first wireframe frame
// 2.65 -> 2.30 s; shaded 18.9 -> 11.3 bytes per byte, 5.30 -> 4.10 s.
// With each recorded mesh call sharing its material instead of carrying a
// copy (a call 776 -> 472 bytes), the brep isocurves sampled once per object
// and the kept blocks drawing each shared edge once (10,000 faces, one run
// each, one core): wireframe peak 9.0 -> 7.1 bytes per file byte (goal 8:
// met), 2.69 -> 2.24 s; shaded 11.0 -> 8.3 bytes per byte, 7.63 -> 5.45 s.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchLargeModel.h"
#include "bench/BenchProcess.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/mesh/opennurbs_mesh.h"


namespace {

using bench::WriteModel;

constexpr int kFaceCounts[] = {1000, 10000};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The resident memory of this process in bytes (VmRSS).
double ResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return 1024.0 * std::atof(line.c_str() + 6);
    }
    return 0.0;
}

long FileBytes(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

struct InProcess {
    double shade_s = 0;
    double triangles_per_face = 0;
    double rss_added = 0;
};

// Opens the file and switches the perspective view to shaded (which builds the
// render meshes).
bool ShadeInProcess(const std::string& path, int threads, InProcess& out)
{
    zh::App::NewDocument();
    zh::SetRenderMeshThreadCount(threads);
    CRhinoDoc* doc = zh::App::OpenDocumentFile(std::u16string(path.begin(), path.end()));
    if (!doc) return false;
    const double rss0 = ResidentBytes();
    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views);
    CRhinoView* view = nullptr;
    for (int i = 0; i < views.Count(); ++i)
        if (views[i] && !views[i]->IsHidden()) view = views[i];
    if (!view) return false;
    const auto t0 = std::chrono::steady_clock::now();
    view->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Shaded());
    out.shade_s = Seconds(t0, std::chrono::steady_clock::now());
    out.rss_added = ResidentBytes() - rss0;
    long triangles = 0, faces = 0;
    CRhinoObjectIterator it(*doc, CRhinoObjectIterator::normal_or_locked_objects);
    for (CRhinoObject* o = it.First(); o; o = it.Next()) {
        ON_SimpleArray<const ON_Mesh*> meshes;
        o->GetMeshes(ON::render_mesh, meshes);
        for (int i = 0; i < meshes.Count(); ++i) {
            triangles += meshes[i]->FaceCount();
            ++faces;
        }
    }
    out.triangles_per_face = faces ? static_cast<double>(triangles) / faces : 0.0;
    zh::SetRenderMeshThreadCount(0);
    zh::App::NewDocument();
    return faces > 0;
}

struct Spawned {
    double wall = 0;
    double first_frame = 0;
    double peak_bytes = 0;
};

// Whether zorhost runs without its plug-in (--no-plugin given to the
// benchmark); by default it runs as a user starts it, with the plug-in.
bool g_noPlugin = false;

bool RunZorhost(const std::vector<std::string>& args, Spawned& out)
{
    // $ZORHOST_BENCH_EXE: another zorhost to time (an older build, for a before figure).
    const char* exe = std::getenv("ZORHOST_BENCH_EXE");
    std::vector<std::string> all = {exe ? exe : ZORHOST_BENCH_EXE, "--timing", "--time-limit", "600"};
    if (g_noPlugin) all.push_back("--no-plugin");
    all.insert(all.end(), args.begin(), args.end());
    bench::ChildRun run;
    const bool ok = bench::RunChild(all, false, run);
    out.wall = run.wall;
    out.peak_bytes = run.peak_bytes;
    const auto first = run.timing.find("first_frame");
    if (first != run.timing.end()) out.first_frame = first->second;
    return ok;
}

template <class F>
bool Best(int runs, F run, Spawned& best)
{
    for (int r = 0; r < runs; ++r) {
        Spawned s;
        if (!run(s)) return false;
        if (r == 0 || s.wall < best.wall) best = s;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    // --meshing-only: the in-process meshing alone (for a profiler), on the largest model.
    bool meshingOnly = false;
    // --faces=N: only the row of N faces.
    int onlyFaces = 0;
    // --trimmed: every face with a square hole (see AddSquareHole).
    bool trimmed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--runs=", 0) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
        if (a == "--meshing-only") meshingOnly = true;
        if (a == "--trimmed") trimmed = true;
        if (a.rfind("--faces=", 0) == 0) onlyFaces = std::atoi(argv[i] + 8);
        if (a == "--no-plugin") g_noPlugin = true;
        if (a.rfind("--write=", 0) == 0) {
            // --write=PATH: only the model of --faces (default 10,000) written there.
            const int faces = onlyFaces > 0 ? onlyFaces : kFaceCounts[1];
            return WriteModel(faces, a.substr(8), trimmed) ? 0 : 1;
        }
    }
    char folder[] = "/tmp/bench_large_models_XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string dir = folder;
    // Whatever the outcome, the folder goes (the models are large).
    struct Cleanup {
        std::string dir;
        ~Cleanup()
        {
            for (const char* name : {"shade.txt", "shot.png", "faces.zh3dm"}) std::remove((dir + "/" + name).c_str());
            for (int faces : kFaceCounts) std::remove((dir + "/faces" + std::to_string(faces) + ".zh3dm").c_str());
            rmdir(dir.c_str());
        }
    } cleanup{dir};
    const std::string script = dir + "/shade.txt";
    {
        std::ofstream s(script);
        s << "_SetDisplayMode _Viewport=_Active _Mode=_Shaded\n";
    }
    const std::string shot = dir + "/shot.png";
    if (meshingOnly) {
        const std::string model = dir + "/faces.zh3dm";
        InProcess one;
        const bool ok = WriteModel(kFaceCounts[1], model, trimmed) && ShadeInProcess(model, 1, one);
        std::printf("%d faces on one thread: %.3f s, %.0f triangles per face\n", kFaceCounts[1], one.shade_s,
                    one.triangles_per_face);
        return ok ? 0 : 1;
    }

    Spawned empty;
    if (!Best(runs, [&](Spawned& s) { return RunZorhost({"--screenshot", shot}, s); }, empty)) {
        std::fprintf(stderr, "zorhost did not run\n");
        return 1;
    }
    std::printf("empty model: first frame %.3f s, wall %.3f s, peak %.1f MB\n", empty.first_frame, empty.wall,
                empty.peak_bytes / 1e6);
    std::printf("%7s %9s | %9s %9s %8s | %9s %9s %8s | %8s %8s %8s\n", "faces", "file MB", "wire s", "wire/empty",
                "B/byte", "shaded s", "shade s", "B/byte", "1 thr s", "dflt s", "tri/face");
    for (int faces : kFaceCounts) {
        if (onlyFaces > 0 && faces != onlyFaces) continue;
        const std::string model = dir + "/faces" + std::to_string(faces) + ".zh3dm";
        if (!WriteModel(faces, model, trimmed)) return 1;
        const double bytes = static_cast<double>(FileBytes(model));
        Spawned wire, shaded;
        if (!Best(runs, [&](Spawned& s) { return RunZorhost({"--screenshot", shot, model}, s); }, wire) ||
            !Best(runs, [&](Spawned& s) { return RunZorhost({"--script", script, "--screenshot", shot, model}, s); },
                  shaded)) {
            std::fprintf(stderr, "zorhost failed on %s\n", model.c_str());
            return 1;
        }
        InProcess one, dflt;
        if (!ShadeInProcess(model, 1, one) || !ShadeInProcess(model, 0, dflt)) {
            std::fprintf(stderr, "meshing %s failed\n", model.c_str());
            return 1;
        }
        // Peak memory above the empty program, per byte of the file.
        const double wireB = (wire.peak_bytes - empty.peak_bytes) / bytes;
        const double shadedB = (shaded.peak_bytes - empty.peak_bytes) / bytes;
        // The shaded switch and its frame: from the first (wireframe) frame to the
        // end of the screenshot run.
        const double shadeSwitch = shaded.wall - shaded.first_frame;
        std::printf("%7d %9.2f | %9.3f %9.2fx %8.1f | %9.3f %9.3f %8.1f | %8.3f %8.3f %8.0f\n", faces, bytes / 1e6,
                    wire.first_frame, wire.first_frame / empty.first_frame, wireB, shaded.wall, shadeSwitch, shadedB,
                    one.shade_s, dflt.shade_s, dflt.triangles_per_face);
        std::fflush(stdout);
    }
    return 0;
}

// Redraws of a view while it turns: the model of 10,000 bicubic faces (see
// BenchLargeModel.h; --faces=N for another count, --trimmed with holes) is
// opened in zorhost's view panel (OpenGL, 1200 x 900, four views), the
// perspective view is framed on it and then orbited 3 degrees before each
// frame; each frame is timed from the camera move to its pixels read back
// (grabFramebuffer: recorded through the conduits, sorted, drawn, finished).
// Shaded and wireframe: the first frame apart (it builds the render meshes
// and the kept blocks), then the median and the largest of the next frames
// (--frames=N, default 20; --mode=shaded or wireframe for one of them), the
// median of a flat record (conduits and batches of every object, as a view
// without kept blocks makes it) and of the conduits' calls alone, and the
// block uploads while the view turns (none is the goal).
// GL needs an X display: run under xvfb-run -a with LIBGL_ALWAYS_SOFTWARE=1
// (Mesa's llvmpipe); without one nothing is measured (and it says so).
// Goal: under 100 ms a shaded frame on this renderer.
// Measured (llvmpipe, a machine shared with other builds, load 8-17), before
// -> after: shaded median 505 -> 145-200 ms, largest 668 -> 175-225 ms
// (goal not met: of a frame, the conduits' calls take 55-80 ms, the record's
// grouping 15-40 ms, the draw of 1.28 million edge segments 60-70 ms);
// wireframe median 1,260 -> 1,040 ms (its isocurves are evaluated again in
// each frame: 720-780 ms of calls).
// With the isocurves sampled once per object, each mesh call sharing its
// material, the calls of unchanged objects left out of a turning frame and
// the kept blocks drawing each shared edge once (two runs each, pinned to one
// core, 20 frames, 599 x 449, a machine at load 40-50): shaded median
// 205-224 -> 74-88 ms, largest 221-261 -> 86-95 ms (goal met); wireframe
// median 1,071-1,103 -> 208-217 ms, largest 1,121-1,261 -> 229-242 ms. Of a
// turning frame the record is 9 ms shaded and 5 ms wireframe ("turn rec");
// the rest is llvmpipe drawing the segments and triangles, and the read-back.
// With the wireframe drawing the silhouettes of curved faces as well (traced
// again from each new camera on grids sampled once per object; two runs
// each, pinned to one core, 599 x 449, alternating with the build before):
// shaded median 65.0-65.6 -> 62.9-64.7 ms (unchanged); wireframe median
// 160-167 -> 175-180 ms, its turning record 2.5-2.7 -> 6.3-9.9 ms.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>

#include "bench/BenchLargeModel.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "zorhost/views/GlReplay.h"
#include "zorhost/views/ViewNavigation.h"
#include "zorhost/views/ViewPanel.h"

namespace {

double Millis(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Turn {
    double first_ms = 0;
    double median_ms = 0;
    double max_ms = 0;
    double record_ms = 0;  // median of the record alone
    double calls_ms = 0;   // median of the conduits' calls alone (the record without its batches)
    double kept_ms = 0;    // median of the record of a turning frame (every block kept, unchanged objects left out)
    long uploads = 0;      // uploads of kept blocks in the turning frames
};

double Median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool TurnView(zorhost::ViewPanel& panel, const ON_UUID& mode, int frames, Turn& out)
{
    CRhinoView* view = panel.Controller(0).View();
    auto* widget = qobject_cast<zorhost::GlViewWidget*>(panel.ViewWidget(0));
    if (!view || !widget) return false;
    view->ActiveViewport().SetDisplayModeId(mode);
    panel.Controller(0).ZoomExtents();
    const auto t0 = std::chrono::steady_clock::now();
    if (widget->grabFramebuffer().isNull()) return false;
    out.first_ms = Millis(t0, std::chrono::steady_clock::now());
    const long uploads0 = zorhost::GlReplay::BlockUploads();
    std::vector<double> times, records;
    for (int f = 0; f < frames; ++f) {
        const auto a = std::chrono::steady_clock::now();
        ON_Viewport vp = view->ActiveViewport().VP();
        if (zorhost::OrbitView(vp, zorhost::DefaultTarget(vp), 6.0, 0.0)) view->ActiveViewport().SetVP(vp);
        widget->grabFramebuffer();
        times.push_back(Millis(a, std::chrono::steady_clock::now()));
    }
    out.uploads = zorhost::GlReplay::BlockUploads() - uploads0;
    for (int f = 0; f < std::min(frames, 5); ++f) {
        const auto a = std::chrono::steady_clock::now();
        panel.Controller(0).Record(0, 0, widget->width(), widget->height());
        records.push_back(Millis(a, std::chrono::steady_clock::now()));
    }
    std::vector<double> kept;
    const auto all = [](std::uint64_t) { return true; };
    for (int f = 0; f < std::min(frames, 5) + 1; ++f) {
        const auto a = std::chrono::steady_clock::now();
        panel.Controller(0).Record(0, 0, widget->width(), widget->height(), all);
        // The first learns the objects (the flat records before left none).
        if (f > 0) kept.push_back(Millis(a, std::chrono::steady_clock::now()));
    }
    out.kept_ms = Median(kept);
    std::vector<double> calls;
    for (int f = 0; f < std::min(frames, 5); ++f) {
        const auto a = std::chrono::steady_clock::now();
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        zh::DrawViewFrame(*view, pipeline);
        std::vector<zh::DrawCall> taken;
        zh::TakeDrawCalls(pipeline, taken);
        calls.push_back(Millis(a, std::chrono::steady_clock::now()));
    }
    out.calls_ms = Median(calls);
    out.median_ms = Median(times);
    out.max_ms = *std::max_element(times.begin(), times.end());
    out.record_ms = Median(records);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int faces = 10000;
    int frames = 20;
    bool trimmed = false;
    std::string only;  // --mode=shaded or --mode=wireframe: that mode alone (for a profiler)
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--faces=", 0) == 0) faces = std::max(1, std::atoi(argv[i] + 8));
        if (a.rfind("--frames=", 0) == 0) frames = std::max(1, std::atoi(argv[i] + 9));
        if (a == "--trimmed") trimmed = true;
        if (a.rfind("--mode=", 0) == 0) only = a.substr(7);
    }
    QApplication app(argc, argv);
    if (!zorhost::OpenGlAvailable()) {
        std::printf("no OpenGL 2.1 context here: run under xvfb-run -a; nothing measured\n");
        return 0;
    }
    char folder[] = "/tmp/bench_view_turn_XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string model = std::string(folder) + "/faces.zh3dm";
    const bool written = bench::WriteModel(faces, model, trimmed);
    CRhinoDoc* doc = written ? zh::App::OpenDocumentFile(std::u16string(model.begin(), model.end())) : nullptr;
    std::remove(model.c_str());
    rmdir(folder);
    if (!doc) {
        std::fprintf(stderr, "the model of %d faces cannot be written or opened\n", faces);
        return 1;
    }
    zorhost::ViewPanel panel(nullptr, zorhost::ViewRendering::opengl);
    panel.resize(1200, 900);
    panel.show();
    QApplication::processEvents();

    std::printf("%d %sfaces, perspective view %dx%d turned 3 degrees a frame, %d frames after the first\n", faces,
                trimmed ? "trimmed " : "", panel.ViewWidget(0)->width(), panel.ViewWidget(0)->height(), frames);
    std::printf("%-10s %10s %10s %10s %10s %10s %10s %8s  %s\n", "mode", "first ms", "median ms", "max ms",
                "record ms", "calls ms", "turn rec", "uploads", "goal");
    const struct {
        const char* name;
        ON_UUID id;
        bool goal;
    } modes[] = {{"shaded", zh::DisplayModes::Shaded(), true}, {"wireframe", zh::DisplayModes::Wireframe(), false}};
    for (const auto& m : modes) {
        if (!only.empty() && only != m.name) continue;
        Turn t;
        if (!TurnView(panel, m.id, frames, t)) {
            std::fprintf(stderr, "the perspective view does not draw with OpenGL\n");
            return 1;
        }
        const bool ok = !m.goal || t.max_ms < 100.0;
        std::printf("%-10s %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %8ld  %s\n", m.name, t.first_ms, t.median_ms,
                    t.max_ms, t.record_ms, t.calls_ms, t.kept_ms, t.uploads, m.goal ? (ok ? "under 100 ms: met" : "under 100 ms: NOT met") : "-");
        std::fflush(stdout);
    }
    zh::App::NewDocument();
    return 0;
}

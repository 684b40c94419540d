// The replay of recorded frames in zorhost's views: 1,000, 10,000 and
// 100,000 polylines of 33 points in a wireframe view (long ones across most
// of the view, and short ones spread over it), and a shaded mesh of
// 100,000 triangles, each replayed (batches built, drawn, finished) with
// OpenGL into an 800 x 600 framebuffer and, as the peer in the same run,
// with the raster replay (QPainter into an 800 x 600 image). GL needs an X
// display: run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for llvmpipe;
// without one only the raster rows are measured.
// Goals: ten times the calls in at most twelve times the time; 10,000
// polylines under 50 ms per frame with GL. A table after the runs gives the
// figures against the goals.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>

#include "bench/BenchTable.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "zorhost/views/FrameBatches.h"
#include "zorhost/views/GlReplay.h"
#include "zorhost/views/RasterReplay.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kPolylineCounts[] = {1000, 10000, 100000};
constexpr int kMeshColumns = 250, kMeshRows = 200;  // 100,000 triangles

struct Scene {
    std::vector<zh::DrawCall> calls;
    CDisplayPipelineAttributes attrs;
};

CRhinoView& TopView()
{
    static CRhinoDoc* doc = zh::App::NewDocument();
    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views);
    CRhinoView& view = *views[1];
    ON_Viewport vp = view.ActiveViewport().VP();
    vp.SetScreenPort(0, kWidth, kHeight, 0, 0, 1);
    vp.SetFrustum(-40.0, 40.0, -30.0, 30.0, 0.1, 1000.0);
    view.ActiveViewport().SetVP(vp);
    return view;
}

// Long polylines run across most of the view (480 pixels each: ten
// thousand of them cover the frame about ten times over); short ones are a
// tenth as long (48 pixels) and spread over the whole view.
const Scene& Polylines(int count, bool long_lines)
{
    static std::map<std::pair<int, bool>, Scene> scenes;
    auto it = scenes.find({count, long_lines});
    if (it != scenes.end()) return it->second;
    CRhinoView& view = TopView();
    CRhinoDisplayPipeline pipeline(view.ActiveViewport());
    const double step = long_lines ? 1.5 : 0.15;
    for (int i = 0; i < count; ++i) {
        ON_Polyline pl;
        const double y0 = -28.0 + 56.0 * ((i * 7919) % count) / count;
        const double x0 = long_lines ? -38.0 + 20.0 * ((i * 104729) % 97) / 97.0
                                     : -38.0 + 70.0 * ((i * 104729) % 1009) / 1009.0;
        const double wave = long_lines ? 0.8 : 0.3;
        for (int k = 0; k < 33; ++k) pl.Append(ON_3dPoint(x0 + k * step, y0 + wave * std::sin(0.4 * k + i), 0.0));
        pipeline.DrawPolyline(pl, ON_Color((i * 37) % 200, (i * 91) % 200, (i * 53) % 200), 1);
    }
    Scene s;
    s.calls = zh::DrawCalls(pipeline);
    CRhinoDisplayAttrsMgr::CopyStandardAttributes(zh::DisplayModes::Wireframe(), s.attrs);
    return scenes[{count, long_lines}] = std::move(s);
}

const Scene& Mesh()
{
    static Scene scene;
    if (!scene.calls.empty()) return scene;
    ON_Mesh mesh;
    int v = 0;
    for (int j = 0; j <= kMeshRows; ++j)
        for (int i = 0; i <= kMeshColumns; ++i) {
            const double x = -38.0 + 76.0 * i / kMeshColumns, y = -28.0 + 56.0 * j / kMeshRows;
            mesh.SetVertex(v++, ON_3dPoint(x, y, 3.0 * std::sin(0.2 * x) * std::cos(0.25 * y)));
        }
    int f = 0;
    for (int j = 0; j < kMeshRows; ++j)
        for (int i = 0; i < kMeshColumns; ++i) {
            const int a = j * (kMeshColumns + 1) + i;
            mesh.SetTriangle(f++, a, a + 1, a + kMeshColumns + 2);
            mesh.SetTriangle(f++, a, a + kMeshColumns + 2, a + kMeshColumns + 1);
        }
    CRhinoView& view = TopView();
    CRhinoDisplayPipeline pipeline(view.ActiveViewport());
    CRhinoDisplayAttrsMgr::CopyStandardAttributes(zh::DisplayModes::Shaded(), scene.attrs);
    pipeline.DrawShadedMesh(mesh, scene.attrs.m_pMaterial);
    scene.calls = zh::DrawCalls(pipeline);
    return scene;
}

// One GL context with an 800 x 600 framebuffer for every GL run.
struct Gl {
    QOpenGLContext context;
    QOffscreenSurface surface;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    zorhost::GlReplay replay;
    bool ok = false;
};

Gl* GlTarget()
{
    static Gl* gl = [] {
        auto* g = new Gl();
        QSurfaceFormat f;
        f.setVersion(2, 1);
        f.setProfile(QSurfaceFormat::CompatibilityProfile);
        f.setDepthBufferSize(24);
        g->context.setFormat(f);
        if (!g->context.create()) return g;
        g->surface.setFormat(g->context.format());
        g->surface.create();
        if (!g->context.makeCurrent(&g->surface)) return g;
        g->fbo = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight,
                                                            QOpenGLFramebufferObject::CombinedDepthStencil);
        g->ok = g->fbo->isValid() && g->fbo->bind() && g->replay.Initialize();
        return g;
    }();
    return gl;
}

void RunGl(benchmark::State& state, const Scene& scene)
{
    Gl* gl = GlTarget();
    if (!gl->ok) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    const ON_Viewport& vp = TopView().ActiveViewport().VP();
    // One frame before timing: steady state, as in a view drawn again and again.
    zorhost::FrameBatches frame;
    zorhost::BuildFrameBatches(scene.calls, scene.attrs, vp, {}, frame);
    gl->replay.Draw(frame, vp, kWidth, kHeight);
    gl->context.functions()->glFinish();
    for (auto _ : state) {
        zorhost::BuildFrameBatches(scene.calls, scene.attrs, vp, {}, frame);
        gl->replay.Draw(frame, vp, kWidth, kHeight);
        gl->context.functions()->glFinish();
    }
}

// The share both replays have in common: sorting the record into batches.
void RunBatches(benchmark::State& state, const Scene& scene)
{
    const ON_Viewport& vp = TopView().ActiveViewport().VP();
    zorhost::FrameBatches frame;
    zorhost::BuildFrameBatches(scene.calls, scene.attrs, vp, {}, frame);
    for (auto _ : state) {
        zorhost::BuildFrameBatches(scene.calls, scene.attrs, vp, {}, frame);
        benchmark::DoNotOptimize(frame.line_vertices.data());
    }
}

void RunRaster(benchmark::State& state, const Scene& scene)
{
    const ON_Viewport& vp = TopView().ActiveViewport().VP();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    zorhost::FrameBatches frame;
    zorhost::BuildFrameBatches(scene.calls, scene.attrs, vp, {}, frame);
    for (auto _ : state) {
        zorhost::BuildFrameBatches(scene.calls, scene.attrs, vp, {}, frame);
        QPainter painter(&image);
        zorhost::PaintFrameRaster(painter, frame, vp, kWidth, kHeight);
    }
}

class ReplayReporter : public BenchTableReporter {
public:
    ReplayReporter() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\nreplay of one 800 x 600 frame, ms (ratio: to the row with ten times fewer polylines)\n");
        std::printf("%-28s %12s %8s %12s %8s %12s %8s\n", "frame", "GL", "ratio", "raster", "ratio", "batches",
                    "ratio");
        for (const char* kind : {"", "Short"}) {
            const std::string k(kind);
            const double* prev_gl = nullptr;
            const double* prev_raster = nullptr;
            const double* prev_batches = nullptr;
            for (int n : kPolylineCounts) {
                const std::string suffix = "Polylines/" + std::to_string(n) + "/real_time";
                const double* gl = TimeOf("BM_Gl" + k + suffix);
                const double* raster = TimeOf("BM_Raster" + k + suffix);
                const double* batches = TimeOf("BM_Batch" + k + suffix);
                std::printf("%-28s", (std::to_string(n) + (k.empty() ? " long" : " short") + " polylines").c_str());
                Cell(gl, prev_gl);
                Cell(raster, prev_raster);
                Cell(batches, prev_batches);
                std::printf("\n");
                prev_gl = gl;
                prev_raster = raster;
                prev_batches = batches;
            }
        }
        std::printf("%-28s", "mesh of 100,000 triangles");
        Cell(TimeOf("BM_GlMesh/real_time"), nullptr);
        Cell(TimeOf("BM_RasterMesh/real_time"), nullptr);
        std::printf("\ngoals: ratio <= 12 for ten times the calls; 10,000 polylines with GL < 50 ms\n");
        for (const char* k : {"", "Short"}) {
            if (const double* t = TimeOf(std::string("BM_Gl") + k + "Polylines/10000/real_time")) {
                std::printf("10,000 %s polylines with GL: %.1f ms (%s)\n", *k ? "short" : "long", *t,
                            *t < 50.0 ? "met" : "missed");
            }
        }
    }

private:
    static void Cell(const double* t, const double* prev) {
        if (t) std::printf(" %12.2f", *t);
        else std::printf(" %12s", "-");
        if (t && prev && *prev > 0.0) std::printf(" %8.2f", *t / *prev);
        else std::printf(" %8s", "-");
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // Without an X display, Qt's offscreen platform: no GL, raster rows only.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication app(argc, argv);
    for (const char* kind : {"", "Short"}) {
        const bool long_lines = kind[0] == '\0';
        const std::string k(kind);
        for (int n : kPolylineCounts) {
            benchmark::RegisterBenchmark(("BM_Gl" + k + "Polylines/" + std::to_string(n)).c_str(),
                                         [n, long_lines](benchmark::State& s) { RunGl(s, Polylines(n, long_lines)); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("BM_Batch" + k + "Polylines/" + std::to_string(n)).c_str(),
                                         [n, long_lines](benchmark::State& s) { RunBatches(s, Polylines(n, long_lines)); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("BM_Raster" + k + "Polylines/" + std::to_string(n)).c_str(),
                                         [n, long_lines](benchmark::State& s) { RunRaster(s, Polylines(n, long_lines)); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::RegisterBenchmark("BM_GlMesh", [](benchmark::State& s) { RunGl(s, Mesh()); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_RasterMesh", [](benchmark::State& s) { RunRaster(s, Mesh()); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    ReplayReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}

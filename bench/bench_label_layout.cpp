// The layout of a view's texts against the view's redraw: a shaded Top view
// of 1024 x 768 over six bicubic patches, with 200 texts drawn by a conduit in the
// foreground (twenty tools of ten labels each at one point, as dialogs place
// them, and the tools spread over the view), redrawn as zorhost redraws a
// view without GL: the frame through the conduits, its batches, the raster
// replay into an image. Measured with the layout on and, in the same run,
// off; texts measured with the views' own font metric.
// Goal: the layout costs at most 10 % of the redraw. A table after the runs
// gives the figures against the goal (the fastest of the repetitions; run
// with --benchmark_repetitions=9).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "bench/BenchTable.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/display/zh_text_layout.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "zorhost/views/FrameBatches.h"
#include "zorhost/views/RasterReplay.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kTools = 20, kLabelsPerTool = 10;

const char16_t* const kWords[kLabelsPerTool] = {u"Edge 1", u"Support 1", u"1.00",  u"G2",    u"Tangent",
                                                u"Begin",  u"End",       u"X",     u"Min: 3.7344", u"Order 4 > 3"};

// The tools' labels in the foreground, as the handle drawables draw them.
class LabelConduit : public CRhinoDisplayConduit {
public:
    LabelConduit() : CRhinoDisplayConduit(CRhinoDisplayConduit::SC_DRAWFOREGROUND) {}
    bool ExecConduit(CRhinoDisplayPipeline& dp, unsigned int, bool&) override
    {
        for (int t = 0; t < kTools; ++t) {
            const ON_3dPoint at(-34.0 + 68.0 * ((t * 7) % kTools) / kTools, -24.0 + 48.0 * ((t * 11) % kTools) / kTools,
                                0.0);
            for (int k = 0; k < kLabelsPerTool; ++k) {
                dp.DrawString(ON_wString(kWords[k]), ON_Color(255, 255, 255), at, true, 12);
            }
        }
        return true;
    }
};

CRhinoView& Scene()
{
    static CRhinoView* view = nullptr;
    if (view) return *view;
    CRhinoDoc* doc = zh::App::NewDocument();
    // Six raised bicubic patches over the view, shaded.
    for (int p = 0; p < 6; ++p) {
        const double x0 = -36.0 + 24.0 * (p % 3), y0 = -26.0 + 27.0 * (p / 3);
        ON_NurbsSurface patch(3, false, 4, 4, 4, 4);
        patch.MakeClampedUniformKnotVector(0, 1.0);
        patch.MakeClampedUniformKnotVector(1, 1.0);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                const bool inner = i > 0 && i < 3 && j > 0 && j < 3;
                patch.SetCV(i, j, ON_3dPoint(x0 + 7.0 * i, y0 + 8.0 * j, inner ? 4.0 : 0.0));
            }
        }
        ON_Brep brep;
        brep.NewFace(patch);
        doc->AddBrepObject(brep);
    }
    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views);
    view = views[1];
    ON_Viewport vp = view->ActiveViewport().VP();
    vp.SetScreenPort(0, kWidth, kHeight, 0, 0, 1);
    vp.SetFrustum(-40.0, 40.0, -30.0, 30.0, 0.1, 1000.0);
    view->ActiveViewport().SetVP(vp);
    view->ActiveViewport().SetDisplayModeId(CRhinoDisplayAttrsMgr::ShadedModeId());
    static LabelConduit conduit;
    conduit.Enable();
    return *view;
}

void Redraw(benchmark::State& state, bool layout)
{
    CRhinoView& view = Scene();
    zh::SetTextLayoutEnabled(layout);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CDisplayPipelineAttributes attrs;
    if (const DisplayAttrsMgrListDesc* mode =
            CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(view.ActiveViewport().DisplayModeId())) {
        attrs = *mode->m_pAttrs;
    }
    zorhost::FrameBatches batches;
    std::vector<zh::DrawCall> calls;
    std::size_t texts = 0;
    for (auto _ : state) {
        CRhinoDisplayPipeline pipeline(view.ActiveViewport());
        zh::DrawViewFrame(view, pipeline);
        zh::TakeDrawCalls(pipeline, calls);
        zorhost::BuildFrameBatches(calls, attrs, view.ActiveViewport().VP(), {}, batches);
        QPainter painter(&image);
        zorhost::PaintFrameRaster(painter, batches, view.ActiveViewport().VP(), kWidth, kHeight);
        texts = batches.texts.size();
        benchmark::DoNotOptimize(image.constBits());
    }
    zh::SetTextLayoutEnabled(true);
    state.counters["texts"] = static_cast<double>(texts);
}

// The layout alone, on the frame drawn without it.
void BM_LayoutAlone(benchmark::State& state)
{
    CRhinoView& view = Scene();
    for (auto _ : state) {
        state.PauseTiming();
        zh::SetTextLayoutEnabled(false);
        CRhinoDisplayPipeline pipeline(view.ActiveViewport());
        zh::DrawViewFrame(view, pipeline);
        zh::SetTextLayoutEnabled(true);
        state.ResumeTiming();
        zh::LayOutFrameTexts(&view, pipeline);
    }
}

void BM_RedrawWithLayout(benchmark::State& state) { Redraw(state, true); }
void BM_RedrawWithoutLayout(benchmark::State& state) { Redraw(state, false); }

BENCHMARK(BM_LayoutAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawWithLayout)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedrawWithoutLayout)->Unit(benchmark::kMillisecond)->UseRealTime();

class LayoutReporter : public BenchTableReporter {
public:
    LayoutReporter() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override
    {
        // The fastest repetition of each: the machine's other work only
        // ever adds time.
        const double* on = FastestOf("BM_RedrawWithLayout/real_time");
        const double* off = FastestOf("BM_RedrawWithoutLayout/real_time");
        std::printf("\nredraw of a 1024 x 768 view with %d texts, ms\n", kTools * kLabelsPerTool);
        std::printf("%-24s %12s\n", "layout on", on ? std::to_string(*on).c_str() : "-");
        std::printf("%-24s %12s\n", "layout off", off ? std::to_string(*off).c_str() : "-");
        const double* alone = FastestOf("BM_LayoutAlone/real_time");
        std::printf("%-24s %12s\n", "the layout alone", alone ? std::to_string(*alone).c_str() : "-");
        if (alone && off && *off > 0.0) {
            const double share = *alone / *off * 100.0;
            std::printf("the layout: %.2f ms, %.1f %% of the redraw without it (goal at most 10 %%: %s)\n", *alone,
                        share, share <= 10.0 ? "met" : "missed");
        }
        if (on && off && *off > 0.0) {
            const double share = (*on - *off) / *off * 100.0;
            std::printf("redraw with the layout (leaders and moved texts painted) against without it: %+.1f %% "
                        "(goal at most 10 %%: %s)\n",
                        share, share <= 10.0 ? "met" : "missed");
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication app(argc, argv);
    zorhost::InstallViewTextMeasure();
    benchmark::Initialize(&argc, argv);
    LayoutReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    return 0;
}

// Hover picking over a control net: one mouse move over the net drawable
// finds the row segment, column segment or control point nearest on the
// screen (all measured in pixels of the active view, an oblique perspective
// view here) and gives its feedback; nets of 10 x 10, 31 x 32 and 100 x 100
// points, the cursor moving over the net so that points and segments of
// every row are hit. Goals: under 1 ms for 10 x 10, linear in the points.
// The table after the runs gives the time per pick and per point.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"
#include "interaction/tools/HevKrUI3DToolCont.h"

namespace {

struct NetScene {
    HevKrRefPtr<HevKrUI3DToolCont> container;
    HevKrRefPtr<HevKrUI3DMeshHandleRep> net;
    std::vector<Krx3DPoint> cursors;

    NetScene(int rows, int columns) {
        CRhinoView* view = nullptr;
        host_test::StartObliqueView(view);
        HevKrInstallUIHostServices();
        container = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
        net = HevKrMakeRef<HevKrUI3DMeshHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), false);
        // The net spans the same region of the view whatever its size.
        std::vector<Krx3DPoint> points;
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const double x = 10.0 * j / (columns - 1), y = 8.0 * i / (rows - 1);
                points.emplace_back(x, y, 0.5 * std::sin(0.5 * x) * std::cos(0.4 * y));
            }
        }
        net->SetNetSizeAndPoints(rows, columns, points);
        for (int k = 0; k < 64; ++k) {
            cursors.emplace_back(10.0 * (k % 8 + 0.37) / 8.0, 8.0 * (k / 8 + 0.61) / 8.0, 0.0);
        }
    }
    ~NetScene() {
        net->DetachParts();
        net.Reset();
        container.Reset();
        HevKrRemoveUIHostServices();
    }
};

void BM_NetHoverPick(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0)), columns = static_cast<int>(state.range(1));
    NetScene scene(rows, columns);
    size_t k = 0;
    int row = 0, column = 0;
    bool onPoint = false, alongRow = false;
    Krx3DPoint picked;
    double endFlag = 0.0;
    for (auto _ : state) {
        // A mouse move: the previous pick's feedback goes, the new one comes.
        scene.net->ClearPickHighlight(row, column, onPoint, alongRow);
        benchmark::DoNotOptimize(scene.net->PickNet(scene.cursors[k++ % scene.cursors.size()], row, column, onPoint,
                                                    alongRow, picked, endFlag));
    }
    state.counters["points"] = rows * columns;
}
BENCHMARK(BM_NetHoverPick)->Args({10, 10})->Args({31, 32})->Args({100, 100})->Unit(benchmark::kMicrosecond);

class NetPickTable : public BenchTableReporter {
public:
    NetPickTable() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        std::printf("\n%-20s %14s %14s\n", "net", "pick [us]", "per point [ns]");
        for (const auto& size : {std::pair<int, int>{10, 10}, {31, 32}, {100, 100}}) {
            const std::string name =
                "BM_NetHoverPick/" + std::to_string(size.first) + "/" + std::to_string(size.second);
            const double* t = TimeOf(name);
            std::printf("%-20s", (std::to_string(size.first) + " x " + std::to_string(size.second)).c_str());
            Cell(t);
            const double perPoint = t != nullptr ? *t * 1000.0 / (size.first * size.second) : 0.0;
            Cell(t != nullptr ? &perPoint : nullptr);
            std::printf("\n");
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    NetPickTable table;
    return RunBenchmarksWithTable(argc, argv, table);
}

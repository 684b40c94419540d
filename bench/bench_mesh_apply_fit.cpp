// The fit part of a control-net drag step with modelling type 1: the mesh
// tool turns the net of shown points (points of the surface at the Greville
// parameters) back into a surface and writes it into the surface list. Peer
// in the same run: OpenCASCADE interpolating the same grid of points
// (GeomAPI_PointsToBSplineSurface::Interpolate, cubic in both directions).
#include <benchmark/benchmark.h>

#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/HevKrParList.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "model/features/HevKrParFactory.h"
#include "testing/OrvaneMeshTools.h"

namespace {

// An n x n cubic net on uniform knots over [0, n - 3] in both directions.
struct Grid {
    int n;
    std::vector<double> knots;
    std::vector<int> multis;
    std::vector<double> controls;
    std::vector<Krx3DPoint> shown;
};

double Height(double x, double y) { return 3.0 * std::sin(0.21 * x) * std::cos(0.17 * y) + 0.01 * x * y; }

Grid MakeGrid(int n) {
    Grid g;
    g.n = n;
    const int spans = n - 3;
    for (int k = 0; k <= spans; ++k) {
        g.knots.push_back(k);
        g.multis.push_back(k == 0 || k == spans ? 4 : 1);
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = 10.0 * i;
            const double y = 10.0 * j;
            g.controls.insert(g.controls.end(), {x, y, Height(x, y)});
        }
    }
    return g;
}

HevKrRefPtr<HevKrParValue> Value(const HevKrRefPtr<HevKrParList>& list, const char16_t* key) {
    HevKrRefPtr<HevKrParValue> v;
    list->FindValue(HevKrWString(key), v);
    return v;
}

void StoreGrid(const HevKrRefPtr<HevKrParList>& list, const Grid& g) {
    Value(list, u"NurbsSrfOrder")->SetInts(std::vector<std::int32_t>{4, 4});
    Value(list, u"NurbsSrfNumberCtrlPoints")->SetInts(std::vector<std::int32_t>{g.n, g.n});
    Value(list, u"NurbsSrfUKnots")->SetDoubles(g.knots);
    Value(list, u"NurbsSrfVKnots")->SetDoubles(g.knots);
    const std::vector<std::int32_t> m(g.multis.begin(), g.multis.end());
    Value(list, u"NurbsSrfUMultis")->SetInts(m);
    Value(list, u"NurbsSrfVMultis")->SetInts(m);
    Value(list, u"NurbsSrfCtrlPoints")->SetDoubles(g.controls);
    Value(list, u"NurbsSrfModellingType")->SetInt(1);
}

// The tool under a dialog root bound to a group with the surface list.
struct Setup {
    HevKrRefPtr<HevKrParList> surface;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DMeshTool> tool;
    Grid grid;

    explicit Setup(int n) : grid(MakeGrid(n)) {
        HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsSurface"), surface);
        StoreGrid(surface, grid);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        group->AddParameter(surface);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        tool = OrvaneMeshTool("Mesh", true, false);
        root->AddChild(tool.Get());
        root->Connect(group.Get());
        tool->ReadSurface();
        // The shown net: the surface's points at the Greville parameters.
        const KrxNurbsDiPar& s = *tool->GetSurface();
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const double uv[2] = {s.GetKnotVectorU().GetGrevilleAbscissa(i),
                                      s.GetKnotVectorV().GetGrevilleAbscissa(j)};
                Krx3DPoint p;
                s.EvaluatePointTo(uv, p);
                grid.shown.push_back(p);
            }
        }
    }
    ~Setup() {
        tool->Disconnect();
        root->Disconnect();
    }
};

void BM_MeshToolApplyType1(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Setup setup(n);
    std::vector<Krx3DPoint> net = setup.grid.shown;
    bool ok = true;
    int step = 0;
    for (auto _ : state) {
        // A different drag position every step, as in a drag.
        net[static_cast<size_t>(n + 1)] = setup.grid.shown[static_cast<size_t>(n + 1)] +
                                          Krx3DVector(0.0, 0.0, 0.01 * (step++ % 50));
        ok = setup.tool->ApplyNetPoints(net, false) && ok;
    }
    if (!ok) {
        state.SkipWithError("the tool wrote nothing");
    }
    state.counters["points"] = n * n;
}

void BM_OcctPointsToBSplineSurface(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Setup setup(n);
    TColgp_Array2OfPnt grid(1, n, 1, n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const Krx3DPoint& p = setup.grid.shown[static_cast<size_t>(i * n + j)];
            grid.SetValue(i + 1, j + 1, gp_Pnt(p.GetX(), p.GetY(), p.GetZ()));
        }
    }
    int step = 0;
    for (auto _ : state) {
        const Krx3DPoint& p = setup.grid.shown[static_cast<size_t>(n + 1)];
        grid.SetValue(2, 2, gp_Pnt(p.GetX(), p.GetY(), p.GetZ() + 0.01 * (step++ % 50)));
        GeomAPI_PointsToBSplineSurface fit;
        fit.Interpolate(grid);
        benchmark::DoNotOptimize(fit.IsDone());
    }
    state.counters["points"] = n * n;
}

}  // namespace

BENCHMARK(BM_MeshToolApplyType1)->Arg(4)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OcctPointsToBSplineSurface)->Arg(4)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

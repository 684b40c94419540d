// One drag step of a control point of a 16-point curve that lies on a
// bicubic support surface, with every point of the polygon projected back
// onto the support, through the control-polygon tool bound to a
// "NurbsCurve" list:
//
// - BM_PolyProjectPoints: the tool's projection of a point onto the support
//   (a minimal distance to the support body, then a normal projection on
//   the surface started at the control point's parameters) for each of the
//   16 polygon points lifted off the surface;
// - BM_PolyDragStep: the whole step: one inner point moved and every point
//   lifted off the surface (the worst case), every point projected as
//   above, then the polygon written back into the curve (a
//   normal projection of every point onto the surface from its stored
//   parameters, the parameter-space curve stored);
// - BM_PeerProjectPoints: the peer, OpenCASCADE's GeomAPI_ProjectPointOnSurf,
//   projecting the same 16 lifted points onto the same surface.
//
// The table after the runs holds the goals: the projection at most twice
// the peer's time per point, a whole step under 5 ms.
#include <benchmark/benchmark.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTable.h"

#include "framework/HevKrParList.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/features/HevKrParFactory.h"
#include "topology/HevKrTopFactory.h"

namespace {

constexpr int kNet = 6;       // 6 x 6 bicubic net, three spans each way
constexpr int kPoints = 16;   // control points of the curve
constexpr double kLift = 0.4; // how far the points are lifted off the surface

double Height(double x, double y) { return 3.0 * std::sin(0.11 * x) * std::cos(0.09 * y) + 0.004 * x * y; }

std::vector<double> NetValues() {
    std::vector<double> net;
    for (int i = 0; i < kNet; ++i) {
        for (int j = 0; j < kNet; ++j) {
            const double x = 8.0 * i;
            const double y = 8.0 * j + 0.6 * i;
            net.insert(net.end(), {x, y, Height(x, y)});
        }
    }
    return net;
}

KrxKnotVector CubicKnots() {
    const double knots[] = {0.0, 1.0, 2.0, 3.0};
    const int multis[] = {4, 1, 1, 4};
    return KrxKnotVector(4, 4, knots, multis);
}

KrxNurbsDiPar Support() { return KrxNurbsDiPar(NetValues(), CubicKnots(), CubicKnots(), 3, false); }

Handle(Geom_BSplineSurface) PeerSupport() {
    const std::vector<double> net = NetValues();
    TColgp_Array2OfPnt poles(1, kNet, 1, kNet);
    for (int i = 0; i < kNet; ++i) {
        for (int j = 0; j < kNet; ++j) {
            const double* p = &net[3 * static_cast<size_t>(i * kNet + j)];
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
        }
    }
    TColStd_Array1OfReal k(1, 4);
    TColStd_Array1OfInteger m(1, 4);
    for (int i = 0; i < 4; ++i) {
        k.SetValue(i + 1, i);
        m.SetValue(i + 1, i == 0 || i == 3 ? 4 : 1);
    }
    return new Geom_BSplineSurface(poles, k, k, m, m, 3, 3);
}

// A cubic parameter-space curve of 16 control points across the domain.
KrxNurbsMonoForm UVCurve() {
    const int spans = kPoints - 3;
    std::vector<double> knots;
    std::vector<int> multis;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        multis.push_back(k == 0 || k == spans ? 4 : 1);
    }
    const KrxKnotVector kv(4, static_cast<int>(knots.size()), knots.data(), multis.data());
    std::vector<double> uv;
    for (int j = 0; j < kPoints; ++j) {
        const double s = static_cast<double>(j) / (kPoints - 1);
        uv.push_back(0.1 + 2.8 * s);
        uv.push_back(0.3 + 2.2 * s + 0.4 * std::sin(5.0 * s));
    }
    return KrxNurbsMonoForm(uv, kv, 2, 1, false);
}

// The tool over a dialog group with the curve on the support, the polygon
// loaded, and the polygon lifted off the surface along the normals.
struct PolyScene {
    PolyScene() : support(Support()) {
        HevKrTopFactory::Instance()->GetOrCreateImpl(true);
        HevKrTopFactory::Instance()->ResetBinding();
        HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsCurve"), list);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        group->AddParameter(list);
        HevKrParCurveAccess access(list);
        access.SetCurveOnSurface(KrxNurbsPCurve(UVCurve(), support), false);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        tool = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), true, false);
        root->AddChild(tool.Get());
        root->Connect(group.Get());
        bool planar = false;
        ok = tool->LoadPoints(polygon, false, planar) && static_cast<int>(polygon.size()) == kPoints &&
             tool->GetSupportBody();
        tool->SetPoints(polygon);
        const KrxNurbsMonoForm uv = UVCurve();
        for (int j = 0; j < kPoints && ok; ++j) {
            double p[2];
            uv.GetControlPointRaw(0, j, p);
            Krx3DPoint s;
            Krx3DVector n;
            support.EvaluatePointNormalTo(p, s, n);
            lifted.push_back(s + n * kLift);
        }
    }
    ~PolyScene() {
        tool->Disconnect();
        root->Disconnect();
    }
    KrxNurbsDiPar support;
    HevKrRefPtr<HevKrParList> list;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DPolyTool> tool;
    std::vector<Krx3DPoint> polygon;
    std::vector<Krx3DPoint> lifted;
    bool ok = false;
};

void BM_PolyProjectPoints(benchmark::State& state) {
    PolyScene scene;
    if (!scene.ok) {
        state.SkipWithError("the curve on the support did not load");
        return;
    }
    int moved = 0;
    for (auto _ : state) {
        for (int j = 0; j < kPoints; ++j) {
            Krx3DPoint p = scene.lifted[static_cast<size_t>(j)];
            moved += scene.tool->ProjectPointOnSupport(j, p, true) ? 1 : 0;
            benchmark::DoNotOptimize(p);
        }
    }
    if (moved != kPoints * static_cast<int>(state.iterations())) {
        state.SkipWithError("a point was not projected");
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_PolyDragStep(benchmark::State& state) {
    PolyScene scene;
    if (!scene.ok) {
        state.SkipWithError("the curve on the support did not load");
        return;
    }
    std::vector<Krx3DPoint> polygon;
    int k = 0;
    for (auto _ : state) {
        // The worst case: every point off the surface (the dragged one
        // moved on), every point goes back onto it.
        polygon = scene.lifted;
        polygon[7] = polygon[7] + Krx3DVector(0.05, (k++ % 2 == 0) ? 0.3 : -0.3, 0.0);
        for (int j = 0; j < kPoints; ++j) {
            scene.tool->ProjectPointOnSupport(j, polygon[static_cast<size_t>(j)], true);
        }
        scene.tool->WritePoints(polygon, false, false, false);
    }
    benchmark::DoNotOptimize(polygon.data());
}

void BM_PeerProjectPoints(benchmark::State& state) {
    PolyScene scene;
    const Handle(Geom_BSplineSurface) peer = PeerSupport();
    // The same surface: a check at one parameter pair.
    const double uv[2] = {1.3, 2.1};
    Krx3DPoint own;
    scene.support.EvaluatePointTo(uv, own);
    const gp_Pnt other = peer->Value(uv[0], uv[1]);
    if (own.DistanceTo(Krx3DPoint(other.X(), other.Y(), other.Z())) > 1e-9) {
        state.SkipWithError("the peer's surface differs");
        return;
    }
    GeomAPI_ProjectPointOnSurf projector;
    projector.Init(peer, 0.0, 3.0, 0.0, 3.0);
    for (auto _ : state) {
        for (const Krx3DPoint& p : scene.lifted) {
            projector.Perform(gp_Pnt(p.GetX(), p.GetY(), p.GetZ()));
            benchmark::DoNotOptimize(projector.LowerDistance());
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

class PolyProjectionTable : public BenchTableReporter {
public:
    PolyProjectionTable() : BenchTableReporter(Clock::Real, true) {}
    void PrintTable() const override {
        const double* own = TimeOf("BM_PolyProjectPoints");
        const double* peer = TimeOf("BM_PeerProjectPoints");
        const double* step = TimeOf("BM_PolyDragStep");
        std::printf("\n%-34s %14s %14s %10s\n", "per point (us)", "tool", "peer", "ratio");
        std::printf("%-34s", "projection onto the support");
        const double ownPoint = own != nullptr ? *own / kPoints : 0.0;
        const double peerPoint = peer != nullptr ? *peer / kPoints : 0.0;
        Cell(own != nullptr ? &ownPoint : nullptr);
        Cell(peer != nullptr ? &peerPoint : nullptr);
        const bool ratioOk = own != nullptr && peer != nullptr && peerPoint > 0.0 && ownPoint <= 2.0 * peerPoint;
        if (own != nullptr && peer != nullptr && peerPoint > 0.0) {
            std::printf(" %9.2fx\n", ownPoint / peerPoint);
        } else {
            std::printf(" %10s\n", "-");
        }
        std::printf("%-34s", "whole drag step (us)");
        Cell(step);
        std::printf("\n");
        const bool stepOk = step != nullptr && *step < 5000.0;
        std::printf("\n%-50s %s\n", "goal: projection at most 2x the peer per point", ratioOk ? "PASS" : "FAIL");
        std::printf("%-50s %s\n", "goal: whole step under 5,000 us", stepOk ? "PASS" : "FAIL");
    }
};

}  // namespace

BENCHMARK(BM_PolyProjectPoints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolyDragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerProjectPoints)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    PolyProjectionTable table;
    return RunBenchmarksWithTable(argc, argv, table);
}

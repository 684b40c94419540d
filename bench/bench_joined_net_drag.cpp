// One drag step of a control point on a joined net: 2, 4 and 8 patches of
// 10 x 10 control points in a row, each sharing its last row with the next
// patch's first, joined by the mesh array into one net. The step moves the
// picked point of the joined net with every point selected (law 2 along and
// across), then the joined tool's report goes through the array: the net is
// written back into every patch's tool, each tool turns its net into its
// surface (modelling type 1, interpolation at the Greville parameters) and
// writes it, and the last one commits.
//
// The table after the runs holds the goals: the time growing linearly in the
// patches, a step on 2 patches under 60 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTable.h"

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cptools/HevKrUI3DMeshArray.h"
#include "interaction/cptools/HevKrUI3DMeshManipData.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrParArray.h"
#include "testing/OrvaneMeshTools.h"
#include "testing/OrvaneStoredNet.h"

namespace {

constexpr int kPoints = 10;

double Height(double x, double y) { return 3.0 * std::sin(0.021 * x) * std::cos(0.17 * y) + 0.001 * x * y; }

// Patch p: rows (U) at x = 10 (9 p + i), columns (V) at y = 10 j; its first
// row is the last row of patch p - 1.
void StorePatch(const HevKrRefPtr<HevKrParList>& list, int p) {
    OrvaneStoreCubicGrid(list, kPoints, 10.0 * (kPoints - 1) * p, Height);
}

struct JoinedScene {
    explicit JoinedScene(int patches) {
        HevKrRefPtr<HevKrParList> surface;
        HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsSurface"), surface);
        surfaces = HevKrMakeRef<HevKrParArray>(HevKrWString(u"ControlPtNurbsSurfaces"),
                                               HevKrRefPtr<HevKrParBase>(surface.Get()), true, 0);
        for (int p = 0; p < patches; ++p) {
            surfaces->AddElement(-1, -1, false);
            HevKrRefPtr<HevKrParList> element;
            surfaces->GetElement(p, element);
            StorePatch(element, p);
        }
        group->AddParameter(surfaces);
        auto joinSwitch = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"CtrlPtMeshGlobal"), HevKrParKindBool);
        joinSwitch->SetBool(true);
        group->AddParameter(joinSwitch);
        root->SetParameter(group.Get());
        templateTool = OrvaneMeshTool("Mesh", true, false);
        array = OrvaneConnectedMeshArray(templateTool.Get(), root.Get(), group.Get());
        surfaces->Publish(HevKrParModifyEvent(false, -1), 0);
        array->Suppress(false);
        joined = array->GetJoinedTool(0);
    }
    ~JoinedScene() {
        array->Disconnect();
        root->Disconnect();
        templateTool->Disconnect();
    }

    HevKrRefPtr<HevKrParList> group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
    HevKrRefPtr<HevKrParArray> surfaces;
    HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    HevKrRefPtr<HevKrUI3DMeshTool> templateTool;
    HevKrRefPtr<HevKrUI3DMeshArray> array;
    HevKrUI3DMeshTool* joined = nullptr;
};

HevKrRefPtr<KrxNurbsDiPar> StoredSurface(const JoinedScene& scene, int p) {
    HevKrRefPtr<HevKrParList> element;
    scene.surfaces->GetElement(p, element);
    HevKrRefPtr<KrxNurbsDiPar> out;
    HevKrParNurbsDiParAccess(element).GetSurface(out);
    return out;
}

bool SharesRows(const JoinedScene& scene, int patches) {
    for (int p = 0; p + 1 < patches; ++p) {
        const HevKrRefPtr<KrxNurbsDiPar> a = StoredSurface(scene, p);
        const HevKrRefPtr<KrxNurbsDiPar> b = StoredSurface(scene, p + 1);
        if (!a || !b) {
            return false;
        }
        for (int k = 0; k <= 20; ++k) {
            const double v = a->GetStartV() + (a->GetEndV() - a->GetStartV()) * k / 20.0;
            const double uvA[2] = {a->GetEndU(), v};
            const double uvB[2] = {b->GetStartU(), v};
            Krx3DPoint pa, pb;
            a->EvaluatePointTo(uvA, pa);
            b->EvaluatePointTo(uvB, pb);
            if (!(pa.DistanceTo(pb) < 1e-9)) {
                return false;
            }
        }
    }
    return true;
}

// Some control point of patch p left its stored place.
bool Moved(const JoinedScene& scene, int p) {
    const HevKrRefPtr<KrxNurbsDiPar> s = StoredSurface(scene, p);
    if (!s) {
        return false;
    }
    for (int i = 0; i < kPoints; ++i) {
        for (int j = 0; j < kPoints; ++j) {
            Krx3DPoint q;
            s->GetControlPoint(i, j, q);
            const double x = 10.0 * ((kPoints - 1) * p + i), y = 10.0 * j;
            if (std::fabs(q.GetZ() - Height(x, y)) > 1e-6) {
                return true;
            }
        }
    }
    return false;
}

void BM_JoinedNetDragStep(benchmark::State& state) {
    const int patches = static_cast<int>(state.range(0));
    JoinedScene scene(patches);
    HevKrUI3DMeshTool* joined = scene.joined;
    const int rows = joined != nullptr ? joined->GetNetRowCount() : 0;
    const int columns = joined != nullptr ? joined->GetNetColumnCount() : 0;
    if (joined == nullptr || rows * columns != ((kPoints - 1) * patches + 1) * kPoints) {
        state.SkipWithError("the patches were not joined into one net");
        return;
    }
    HevKrUI3DMeshPosHandle* handle = joined->GetMeshHandle();
    HevKrUI3DMeshManipData& data = handle->GetManipData();
    data.SetLaw(true, 2);
    data.SetLaw(false, 2);
    data.SetSelection(std::vector<char>(static_cast<size_t>(rows * columns), 1));
    const int r = rows / 2, c = columns / 3;
    const Krx3DPoint start = handle->GetNetPoint(r, c);
    data.SetPick(true, true, r, c, start, 0.0);
    HevKrUIEditState edit;
    edit.state = 1;
    data.Move(start, true, false);
    joined->OnHandleEditState(handle, edit);
    edit.state = 2;
    int k = 0;
    for (auto _ : state) {
        const double dz = 0.05 * (1 + k++ % 20);
        data.Move(start + Krx3DVector(0.0, 0.0, dz), false, false);
        joined->OnHandleEditState(handle, edit);
    }
    edit.state = 3;
    data.Move(start + Krx3DVector(0.0, 0.0, 0.5), false, false);
    joined->OnHandleEditState(handle, edit);
    // A step that wrote nothing measured nothing: the dragged point's patch
    // holds the moved net, and neighbouring patches still share their row.
    if (!SharesRows(scene, patches) || !Moved(scene, r / (kPoints - 1))) {
        state.SkipWithError("the step did not write the patches as one net");
    }
    state.counters["patches"] = patches;
    state.counters["points"] = rows * columns;
}

constexpr int kPatches[] = {2, 4, 8};

class JoinedDragTable : public BenchTableReporter {
public:
    JoinedDragTable() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        std::printf("\n%-10s %14s %16s\n", "patches", "step [us]", "per patch [us]");
        for (int p : kPatches) {
            const double* t = TimeOf("BM_JoinedNetDragStep/" + std::to_string(p));
            std::printf("%-10d", p);
            Cell(t);
            if (t != nullptr) {
                std::printf(" %16.1f\n", *t / p);
            } else {
                std::printf(" %16s\n", "-");
            }
        }
        const double* t2 = TimeOf("BM_JoinedNetDragStep/2");
        const double* t8 = TimeOf("BM_JoinedNetDragStep/8");
        // Linear: the time per patch of 8 patches within 1.5 times that of 2.
        const bool linear = t2 != nullptr && t8 != nullptr && *t2 > 0.0 && (*t8 / 8.0) <= 1.5 * (*t2 / 2.0);
        const bool fast = t2 != nullptr && *t2 < 60000.0;
        std::printf("\n%-50s %s\n", "goal: time linear in the patches (8 vs 2)", linear ? "PASS" : "FAIL");
        std::printf("%-50s %s\n", "goal: step on 2 patches under 60,000 us", fast ? "PASS" : "FAIL");
    }
};

}  // namespace

BENCHMARK(BM_JoinedNetDragStep)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    JoinedDragTable table;
    return RunBenchmarksWithTable(argc, argv, table);
}

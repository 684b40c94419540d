// What the flange feature costs beyond the flange run it drives, on two
// inputs as host objects: the straight edge y = 0 of the plate x in
// [0, 100], y in [0, 60] at z = 0, and a cubic curve of 50 spans waving in
// y across that plate; the plate is the support, length 20, angle 0.
// - build: the feature's build (mode 1: inputs read from the host objects,
//   law and settings handed over, the run, statistics, the support
//   re-measurement, warnings) and the result saved into the document;
// - update: the feature manager's update of the feature (mode 3, the result
//   replaced in the document).
// The bare run (HevKrTopFlangeOperator::Run, the same operator on the same
// inputs) is timed inside each build; the table gives build, run and the
// overhead (build - run) / run. Goal: overhead at most 20 % of the run.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"
#include "features/surface/RynFlangeOperator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/tests/PlugInStreamFeatures.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "topology/HevKrJournal.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Seconds spent inside TimedTop::Run since the last reset. Both benchmarks zero it just before
// starting their own clock, so after a build or update it holds the run time of that iteration
// alone.
double g_runSeconds = 0.0;

// Passes each run on to the base unchanged and adds its wall time to g_runSeconds. It adds instead
// of assigning, so several runs within one build are summed.
class TimedTop : public HevKrTopFlangeOperator {
public:
    explicit TimedTop(const HevKrRefPtr<HevKrConfig>& config) : HevKrTopFlangeOperator(config) {}
    ObjectHolder& Run(ObjectHolder& result) override {
        const SteadyClock::time_point start = SteadyClock::now();
        ObjectHolder& out = HevKrTopFlangeOperator::Run(result);
        g_runSeconds += std::chrono::duration<double>(SteadyClock::now() - start).count();
        return out;
    }
};

// Puts a TimedTop where the feature keeps its flange operator, so the run is measured inside the
// real build without changing how the feature drives it.
class TimedFlange : public RynFlangeOperator {
public:
    bool CreateTopOperator() override {
        // The timed operator must be in m_flange before the base call, and the measurement depends
        // on the base keeping an operator that is already set. The null test lets repeated calls
        // go on with the same one.
        if (!m_flange) {
            HevKrRefPtr<HevKrConfig> config = GetConfig();
            if (!config) {
                config = HevKrMakeRef<HevKrConfig>(1, 1);
            }
            m_flange = HevKrRefPtr<HevKrTopFlangeOperator>::Adopt(new TimedTop(config));
        }
        return RynFlangeOperator::CreateTopOperator();
    }
};

// Indexed by the benchmark argument and also the second half of the g_figures keys, so the
// benchmarks and PrintTable must both build their keys from this array.
const char* const kCases[] = {"plate edge", "curve of 50 spans"};

// Finds an input by name in the operator's parameter list, which must be set first; null if there
// is no such child or it is of another type. The pointer is borrowed: the local reference ends on
// return, so the list has to keep the child alive.
HevKrFeatureInput* Input(const RynFlangeOperator& op, const char16_t* name) {
    HevKrRefPtr<HevKrParBase> child;
    op.GetParameterList()->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrFeatureInput>(child.Get()) ? static_cast<HevKrFeatureInput*>(child.Get()) : nullptr;
}

// The cubic curve of 50 spans from x = 5 to x = 95, waving by 5 about
// y = 30, in the plate's plane.
ON_NurbsCurve WavedCurve() {
    const int spans = 50;
    // A clamped cubic has three control points more than spans: 53 here.
    const int count = spans + 3;
    ON_NurbsCurve curve(3, false, 4, count);
    for (int i = 0; i < count; ++i) {
        const double x = 5.0 + 90.0 * i / (count - 1);
        curve.SetCV(i, ON_3dPoint(x, 30.0 + 5.0 * std::sin(0.3 * x), 0.0));
    }
    // Clamped knots, evenly spaced inside.
    const int knots = curve.KnotCount();
    // openNURBS leaves out the outermost knot at each end, so a clamped cubic end has three equal
    // knots, not four. With 53 control points there are 55 knots: k = 0 to 2 give 0, k = 3 gives
    // 1, k = 51 gives 49, and k = 52 to 54 give 50.
    for (int k = 0; k < knots; ++k) {
        const int inner = std::min(std::max(k - 2, 0), spans);
        curve.SetKnot(k, static_cast<double>(inner));
    }
    return curve;
}

// A fresh document with the plate, the case's flange curve and a flange on it.
HevKrRefPtr<TimedFlange> MakeModel(int which) {
    zh::App::NewDocument();
    PlugInStreamTest::ResetStoredManagers();
    ON_PlaneSurface surface(ON_Plane::World_xy);
    surface.SetExtents(0, ON_Interval(0, 100), true);
    surface.SetExtents(1, ON_Interval(0, 60), true);
    ON_NurbsSurface nurbs;
    surface.GetNurbForm(nurbs);
    ON_Brep brep;
    brep.NewFace(nurbs);
    const CRhinoObject* plate = RhinoApp().ActiveDoc()->AddBrepObject(brep);
    auto op = HevKrRefPtr<TimedFlange>::Adopt(new TimedFlange());
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    if (which == 0) {
        int edge = -1;
        for (int i = 0; i < brep.m_E.Count(); ++i) {
            // The four edge midpoints are (50, 0), (100, 30), (50, 60) and (0, 30), so only the
            // edge y = 0 passes. The index comes from the local brep and is used on the plate
            // object, which therefore has to number its edges alike.
            if (brep.m_E[i].PointAt(brep.m_E[i].Domain().Mid()).DistanceTo(ON_3dPoint(50, 0, 0)) < 1e-6) {
                edge = i;
            }
        }
        // Names one edge of the plate as the flange curve, so in this case the plate serves as
        // both curve and support.
        Input(*op, u"FlangeCurve")
            ->SetFeatureInfos({HevKrFeatureInfo::FromComponent(
                plate, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, edge))});
    } else {
        const CRhinoObject* curve = RhinoApp().ActiveDoc()->AddCurveObject(WavedCurve());
        Input(*op, u"FlangeCurve")->SetFeatureInfos({HevKrFeatureInfo::FromObject(curve)});
    }
    Input(*op, u"SupportSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(plate)});
    list->SetDouble(HevKrWString(u"Length1"), 20.0);
    list->SetDouble(HevKrWString(u"Length2"), 20.0);
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    // Installs the timed operator through the override before the first Execute.
    op->CreateTopOperator();
    return op;
}

// Sums over the iterations of one table row, in seconds; the deviation is that of the latest
// iteration, not a mean.
struct Figures {
    double total = 0.0;
    double run = 0.0;
    int builds = 0;
    double deviation = -1.0;
};
std::map<std::string, Figures> g_figures;

void BM_FlangeBuild(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    HevKrRefPtr<TimedFlange> op = MakeModel(which);
    Figures& figures = g_figures[std::string("build ") + kCases[which]];
    // Starts the row afresh, so a repeated call of the benchmark does not add to earlier sums.
    figures = Figures();
    for (auto _ : state) {
        g_runSeconds = 0.0;
        const SteadyClock::time_point start = SteadyClock::now();
        const int code = op->Execute(1);
        HevKrRefPtr<HevKrFeatureInfo> cell;
        // The result is saved only after a build that returned 0. The save lies before the clock
        // is read, so it counts as overhead.
        const bool saved = code == 0 && HevKrPartDocument::GetCurrent()->SaveResult(op->GetResult().Get(), cell, 0,
                                                                                     HevKrWString(u"Flange"));
        figures.total += std::chrono::duration<double>(SteadyClock::now() - start).count();
        figures.run += g_runSeconds;
        ++figures.builds;
        // Read after the clock has stopped, so the lookup does not count as feature time.
        figures.deviation = op->GetParameterList()->GetDouble(HevKrWString(u"ResultDeviation"));
        if (!saved) {
            state.SkipWithError("the flange was not built");
            // SkipWithError does not leave the loop by itself.
            break;
        }
    }
    PlugInStreamTest::ResetStoredManagers();
}

void BM_FlangeUpdate(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    HevKrRefPtr<TimedFlange> op = MakeModel(which);
    HevKrRefPtr<HevKrFeatureInfo> result;
    // An untimed first build supplies the saved result that the definition needs. If it fails, the
    // function returns before its g_figures entry is made, and the table has no such row.
    if (op->Execute(1) != 0 ||
        !HevKrPartDocument::GetCurrent()->SaveResult(op->GetResult().Get(), result, 0, HevKrWString(u"Flange"))) {
        state.SkipWithError("the flange was not built");
        return;
    }
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    // The definition gets the same operator instance, so updates run through its TimedTop and the
    // deviation can be read from op's list.
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(op), result, HevKrWString(u"Flange"),
                     HevKrWString(u"HevKrFlange"));
    HevKrFeatureManager::Instance().AddFeature(definition.Get());
    definition->SetStatus(0);
    definition->SetCreateFeatureMode(4);
    definition->WriteCreateFeatureMode();
    definition->StoreParameterSet();
    definition->UpdateResultAttributes();
    Figures& figures = g_figures[std::string("update ") + kCases[which]];
    figures = Figures();
    for (auto _ : state) {
        // Set before each update and expected to be 0 afterwards; an update that left the status
        // alone would still show 1 and be reported as failed.
        definition->SetStatus(1);
        // In the first iteration this also discards the run time of the initial build above.
        g_runSeconds = 0.0;
        const SteadyClock::time_point start = SteadyClock::now();
        HevKrFeatureManager::Instance().UpdateFeature(definition.Get());
        figures.total += std::chrono::duration<double>(SteadyClock::now() - start).count();
        figures.run += g_runSeconds;
        ++figures.builds;
        figures.deviation = op->GetParameterList()->GetDouble(HevKrWString(u"ResultDeviation"));
        if (definition->GetStatus() != 0) {
            state.SkipWithError("the update failed");
            break;
        }
    }
    PlugInStreamTest::ResetStoredManagers();
}

// The range 0 to 1 covers the indices of kCases; a new case needs a name there, a wider range here
// and a branch in MakeModel, which treats every value but 0 as the curve.
BENCHMARK(BM_FlangeBuild)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FlangeUpdate)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(10);

class Table : public BenchTableReporter {
public:
    Table() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\n%-26s %12s %12s %12s %10s %10s\n", "case (ms per build)", "feature", "run", "overhead", "goal",
                    "deviation");
        for (const char* kind : {"build ", "update "}) {
            for (const char* name : kCases) {
                // Uses find because operator[] would insert empty rows; cases not run, for example
                // filtered out on the command line, are skipped.
                const auto it = g_figures.find(std::string(kind) + name);
                if (it == g_figures.end() || it->second.builds == 0) {
                    continue;
                }
                const Figures& f = it->second;
                const double total = 1e3 * f.total / f.builds;
                const double run = 1e3 * f.run / f.builds;
                // With 55 ms per build and 50 ms per run this gives 100 * 5 / 50 = 10 %. A run
                // time of zero gives 0 instead of a division by zero.
                const double overhead = run > 0.0 ? 100.0 * (total - run) / run : 0.0;
                std::printf("%-26s %12.3f %12.3f %11.1f%% %10s %10.5f\n", it->first.c_str(), total, run, overhead,
                            overhead <= 20.0 ? "met" : "not met", f.deviation);
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    Table table;
    return RunBenchmarksWithTable(argc, argv, table);
}

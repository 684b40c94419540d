// The macro's fillet on post-on-floor.zh3dm (a post of radius 20 on a floor,
// radius 5) made through the command path - the command, its controller,
// the dialog model and the Qt dialog (offscreen), the previews, the
// transactions and the undo records - against HevKrTopFilletOperator310's
// run alone on the same supports with the same settings (those the command
// stored with its feature). Goal: the command path within 1.5 times the
// bare run.
//
// Then the highlight stripes on that fillet updated after a density change
// (50 -> 25 -> 50 ...), headless: the dialog's "set Density" through the
// controller's reaction and the highlight operator to the texture the view
// draws, with the idle call after it, and one frame of the view drawn into
// a recording pipeline. Goal: under 100 ms.
//
// The plug-in is linked in and loaded in process, as the end-to-end test
// does, with parametric features on (the creation mode 2): the command makes
// a feature. Each command path is followed by a bare run, so that the two
// see the same load of a shared machine. Best and median of the runs, in
// milliseconds, and of each run's ratio of the two. The command path is also
// broken down by macro item (the time from handing out one item to handing
// out the next), to show where its time goes. The machine's load moves the
// times; callgrind's instruction counts do not (valgrind --tool=callgrind
// --collect-atstart=no --toggle-collect='*FilletThroughCommand*', or
// '*TimedTopFillet::Run*' for the bare run, with one run).
#include <QApplication>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchCommandMacro.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "features/surface/RynFilletOperator.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorToolCommands.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "topology/HevKrJournal.h"

namespace {

using bench::BenchClock;
using bench::Figures;
using bench::Milliseconds;
using bench::Play;
using bench::Summarise;

// The topology operator whose run alone is timed.
class TimedTopFillet : public HevKrTopFilletOperator310 {
public:
    TimedTopFillet() : HevKrTopFilletOperator310(HevKrRefPtr<HevKrConfig>()) {}
    bool Run(int& trimStatus) override
    {
        const BenchClock::time_point t0 = BenchClock::now();
        const bool ok = HevKrTopFilletOperator310::Run(trimStatus);
        runMs += Milliseconds(t0, BenchClock::now());
        ++runs;
        return ok;
    }
    double runMs = 0.0;
    int runs = 0;
};

// The fillet feature's operator handing its settings to the timed operator.
class TimedFilletOperator : public RynFilletOperator220 {
public:
    TimedFilletOperator() : RynFilletOperator220(0) {}
    bool CreateTopOperator() override
    {
        if (!m_topOperator) {
            timed = HevKrRefPtr<TimedTopFillet>::Adopt(new TimedTopFillet());
            m_topOperator = HevKrRefPtr<HevKrTopFilletOperator>(timed.Get());
        }
        return false;
    }
    HevKrRefPtr<TimedTopFillet> timed;
};

const char* const kFilletMacro =
    "!ZorFillet\npick Floor face 0 at 40,0,0\nenter\npick Post face 0 at 20,0,30\nenter\nset Radius=5\ndialog OK\n";

// The command path of one run, apart so that a profiler can be told to count
// it alone.
__attribute__((noinline)) bool FilletThroughCommand() { return Play(kFilletMacro); }

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path work = bench::PrepareCommandRun("fillet");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    bench::BenchPlugIn plugIn;
    if (!bench::LoadWithParametricFeatures(plugIn, ORVANE_BENCH_RESOURCES)) return 1;
    CRhinoDoc* doc = bench::OpenWrittenModel(work, "post-on-floor.zh3dm", orvane_demo::WritePostOnFloorModel);
    if (doc == nullptr) return 1;

    // Each run: the command path, the whole fillet as the macro makes it, undone
    // (the undo not timed); then the bare run right after it, with the settings
    // the command stored and the same two faces, so that both see the same load
    // of a shared machine.
    const CRhinoObject* floor = zh::FindMacroObject("Floor");
    const CRhinoObject* post = zh::FindMacroObject("Post");
    if (floor == nullptr || post == nullptr) {
        std::fprintf(stderr, "the supports are missing\n");
        return 1;
    }
    std::vector<double> command, bare, feature, ratios;
    bench::MacroItemTimes itemTimes;
    HevKrRefPtr<HevKrParBase> stored;
    for (int i = 0; i < runs; ++i) {
        double ms = 0.0;
        const bool ok = bench::TimeMacroByItem(FilletThroughCommand, ms, itemTimes);
        const auto& definitions = HevKrFeatureManager::Instance().GetDefinitions();
        if (!ok || definitions.size() != 1) {
            std::fprintf(stderr, "the command path made no fillet feature (%zu definitions)\n", definitions.size());
            return 1;
        }
        command.push_back(ms);
        if (!stored) definitions.begin()->Get()->GetParameterList()->Clone(stored, 0);
        if (!Play("!_Undo\n")) return 1;

        HevKrRefPtr<TimedFilletOperator> op = HevKrRefPtr<TimedFilletOperator>::Adopt(new TimedFilletOperator());
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        list->CopyValueFrom(stored.Get(), true);
        op->SetParameterList(list);
        op->FindInput(u"Surface1")->SetFeatureInfos({HevKrFeatureInfo::FromObject(floor)});
        op->FindInput(u"Surface2")->SetFeatureInfos({HevKrFeatureInfo::FromObject(post)});
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        op->CreateTopOperator();
        const BenchClock::time_point b0 = BenchClock::now();
        const int answer = op->Execute(1);
        feature.push_back(Milliseconds(b0, BenchClock::now()));
        if (answer != 0 || op->timed->runs != 1) {
            std::fprintf(stderr, "the bare run failed (answer %d, %d runs)\n", answer, op->timed->runs);
            return 1;
        }
        bare.push_back(op->timed->runMs);
        ratios.push_back(ms / op->timed->runMs);
    }

    // The stripes on the fillet, the density changed back and forth.
    if (!Play(kFilletMacro) || !Play("!ZorHighlights\nidle\n")) return 1;
    std::vector<double> stripes;
    for (int i = 0; i < 2 * runs; ++i) {
        const std::string change = std::string("set Density=") + (i % 2 == 0 ? "25" : "50") + "\n";
        const BenchClock::time_point t0 = BenchClock::now();
        const bool ok = Play(change);
        CRhinoView* view = RhinoApp().ActiveView();
        if (!ok || view == nullptr) return 1;
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        zh::DrawViewFrame(*view, pipeline);
        stripes.push_back(Milliseconds(t0, BenchClock::now()));
    }
    Play("dialog OK\n");

    const Figures c = Summarise(command), b = Summarise(bare), f = Summarise(feature), s = Summarise(stripes);
    const Figures r = Summarise(ratios);
    std::printf("Fillet of radius 5 between the floor and the post of post-on-floor.zh3dm, %d runs (ms)\n", runs);
    std::printf("  %-58s best %8.1f  median %8.1f\n", "command path (macro: command, picks, set, OK)", c.best, c.median);
    std::printf("  %-58s best %8.1f  median %8.1f\n", "feature operator build alone (Execute)", f.best, f.median);
    std::printf("  %-58s best %8.1f  median %8.1f\n", "HevKrTopFilletOperator310 run alone", b.best, b.median);
    std::printf("  command path / bare run: %.2f (best), %.2f (median); goal at most 1.5\n", c.best / b.best,
                c.median / b.median);
    std::printf("  each run's command path / the bare run right after it: best %.2f, median %.2f\n", r.best,
                r.median);
    bench::PrintMacroItemTimes(itemTimes);
    std::printf("Stripes after a density change (set Density, idle, one frame drawn), %d changes (ms)\n", 2 * runs);
    std::printf("  best %.1f  median %.1f; goal under 100\n", s.best, s.median);
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    // The plug-in's state outlives main's objects in a real host too: leave
    // without running the static destructors over a loaded plug-in.
    std::_Exit(0);
}

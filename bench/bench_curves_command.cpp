// The intersection of the floor and the post of post-on-floor.zh3dm and the
// offset of that circle along the floor by 10, each made through the command
// path - the command, its controller, the dialog model and its window
// (offscreen), the previews, the transactions and the undo records - against
// the feature operator's build alone (Execute) on the same inputs with the
// settings the command stored. Goal: the command path within 1.5 times the
// bare build.
//
// The plug-in is linked in and loaded in process, as the end-to-end test
// does, with parametric features on (the creation mode 2): each command
// makes a feature. Each command path is followed by a bare build, so that
// the two see the same load of a shared machine. Best and median of the
// runs, in milliseconds, and of each run's ratio of the two; the command
// path broken down by macro item.
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchCommandMacro.h"
#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/RynIntersectionOperator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "topology/HevKrJournal.h"

namespace {

using bench::BenchClock;
using bench::Figures;
using bench::Milliseconds;
using bench::Play;
using bench::Summarise;

const char* const kIntersectionMacro = "!ZorIntersection\npick Floor\nenter\npick Post\ndialog OK\n";
const char* const kOffsetMacro =
    "!ZorCrvOffset\npick HevKrIntersection.1\nenter\nbox Support\npick Floor\nenter\nset OffsetValue1=10\n"
    "set OtherSide=1\ndialog OK\n";

__attribute__((noinline)) bool IntersectionThroughCommand() { return Play(kIntersectionMacro); }
__attribute__((noinline)) bool OffsetThroughCommand() { return Play(kOffsetMacro); }

// One command timed against its bare build over the runs.
struct Timed {
    std::vector<double> command, bare, ratios;
    bench::MacroItemTimes items;
};

// Runs the command path (which must leave `definitions` definitions), keeps
// the settings it stored, undoes it, then builds a fresh operator of the
// class on those settings and the inputs `bind` gives. False, with the
// reason on stderr, on a failure.
template <class Operator>
bool TimeOne(const std::function<bool()>& play, std::size_t definitions,
             const std::function<void(Operator&)>& bind, int runs, Timed& timed)
{
    for (int i = 0; i < runs; ++i) {
        double ms = 0.0;
        const bool ok = bench::TimeMacroByItem(play, ms, timed.items);
        const auto& made = HevKrFeatureManager::Instance().GetDefinitions();
        if (!ok || made.size() != definitions) {
            std::fprintf(stderr, "the command path made %zu definitions, not %zu\n", made.size(), definitions);
            return false;
        }
        HevKrRefPtr<HevKrParBase> stored;
        made.back()->GetParameterList()->Clone(stored, 0);
        if (!Play("!_Undo\n")) return false;

        auto op = HevKrMakeRef<Operator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        list->CopyValueFrom(stored.Get(), true);
        op->SetParameterList(list);
        bind(*op);
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        const BenchClock::time_point b0 = BenchClock::now();
        const int answer = op->Execute(1);
        const double bare = Milliseconds(b0, BenchClock::now());
        if (answer != 0) {
            std::fprintf(stderr, "the bare build failed (answer %d)\n", answer);
            return false;
        }
        timed.command.push_back(ms);
        timed.bare.push_back(bare);
        timed.ratios.push_back(ms / bare);
    }
    return true;
}

void Print(const char* what, const Timed& t)
{
    const Figures c = Summarise(t.command), b = Summarise(t.bare), r = Summarise(t.ratios);
    std::printf("%s, %zu runs (ms)\n", what, t.command.size());
    std::printf("  %-58s best %8.2f  median %8.2f\n", "command path (macro: command, picks, set, OK)", c.best,
                c.median);
    std::printf("  %-58s best %8.2f  median %8.2f\n", "feature operator build alone (Execute)", b.best, b.median);
    std::printf("  command path / bare build: %.2f (best), %.2f (median); goal at most 1.5\n", c.best / b.best,
                c.median / b.median);
    std::printf("  each run's command path / the bare build right after it: best %.2f, median %.2f\n", r.best,
                r.median);
    bench::PrintMacroItemTimes(t.items);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path work = bench::PrepareCommandRun("curves");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    bench::BenchPlugIn plugIn;
    if (!bench::LoadWithParametricFeatures(plugIn, ORVANE_BENCH_RESOURCES)) return 1;
    if (!bench::OpenWrittenModel(work, "post-on-floor.zh3dm", orvane_demo::WritePostOnFloorModel)) return 1;
    const CRhinoObject* floor = zh::FindMacroObject("Floor");
    const CRhinoObject* post = zh::FindMacroObject("Post");
    if (floor == nullptr || post == nullptr) {
        std::fprintf(stderr, "the floor or the post is missing\n");
        return 1;
    }

    Timed intersection;
    if (!TimeOne<RynIntersectionOperator>(
            IntersectionThroughCommand, 1,
            [&](RynIntersectionOperator& op) {
                HevKrFindFeatureInput(op.GetParameterList(), u"Surface1")->SetFeatureInfos({HevKrFeatureInfo::FromObject(floor)});
                HevKrFindFeatureInput(op.GetParameterList(), u"Surface2")->SetFeatureInfos({HevKrFeatureInfo::FromObject(post)});
            },
            runs, intersection)) {
        return 1;
    }
    // The circle kept for the offsets.
    if (!IntersectionThroughCommand()) return 1;
    const CRhinoObject* circle = zh::FindMacroObject("HevKrIntersection.1");
    if (circle == nullptr) {
        std::fprintf(stderr, "the intersection circle is missing\n");
        return 1;
    }
    Timed offset;
    if (!TimeOne<RynCrvOffsetOperator>(
            OffsetThroughCommand, 2,
            [&](RynCrvOffsetOperator& op) {
                HevKrFindFeatureInput(op.GetParameterList(), u"InputCurve")->SetFeatureInfos({HevKrFeatureInfo::FromObject(circle)});
                HevKrFindFeatureInput(op.GetParameterList(), u"Support")->SetFeatureInfos({HevKrFeatureInfo::FromObject(floor)});
            },
            runs, offset)) {
        return 1;
    }
    Print("Intersection of the floor and the post of post-on-floor.zh3dm", intersection);
    Print("Offset of the intersection circle along the floor by 10", offset);
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    // The plug-in's state outlives main's objects in a real host too: leave
    // without running the static destructors over a loaded plug-in.
    std::_Exit(0);
}

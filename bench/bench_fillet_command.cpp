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

using BenchClock = std::chrono::steady_clock;

double Milliseconds(BenchClock::time_point a, BenchClock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The plug-in as its library makes it at load.
class BenchPlugIn : public ZorPlugIn {
public:
    int OnLoadPlugIn() override
    {
        ZorInstallQtServices();
        ZorInstallToolCommands();
        return ZorPlugIn::OnLoadPlugIn();
    }
};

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

struct Figures {
    double best = 0.0;
    double median = 0.0;
};

Figures Summarise(std::vector<double> ms)
{
    Figures f;
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    f.best = ms.front();
    f.median = ms[ms.size() / 2];
    return f;
}

const char* const kFilletMacro =
    "!ZorFillet\npick Floor face 0 at 40,0,0\nenter\npick Post face 0 at 20,0,30\nenter\nset Radius=5\ndialog OK\n";

bool Play(const std::string& macro)
{
    const size_t before = zh::InputLog().size();
    const bool ok = zh::RunMacro(macro, "bench");
    if (!ok) {
        for (size_t i = before; i < zh::InputLog().size(); ++i) std::fprintf(stderr, "  %s\n", zh::InputLog()[i].c_str());
    }
    return ok;
}

// The command path of one run, apart so that a profiler can be told to count
// it alone.
__attribute__((noinline)) bool FilletThroughCommand() { return Play(kFilletMacro); }

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("orvane-bench-fillet-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work / "appdata");
    setenv("APPDATA", (work / "appdata").c_str(), 1);
    // Qt's own settings (the dialogs' geometry) and the host's files go to the
    // run's folder too, not to the user's: every run starts from the same state.
    std::filesystem::create_directories(work / "config");
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    unsetenv("ORVANE_LIGHT");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    BenchPlugIn plugIn;
    const zh::LoadedPlugIn& loaded = zh::LoadPlugIn(plugIn);
    if (!loaded.loaded) {
        std::fprintf(stderr, "the plug-in did not load: %s\n", loaded.error.c_str());
        return 1;
    }
    SetNlsFolder(std::filesystem::path(ORVANE_BENCH_RESOURCES) / "NlsFiles" / "english");
    if (HevKrGlobalOptions::Instance()) {
        if (HevKrRefPtr<HevKrParUIValue> mode =
                HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"))) {
            mode->SetInt(2);
        }
    }
    const std::string model = (work / "post-on-floor.zh3dm").string();
    std::string error;
    if (!orvane_demo::WritePostOnFloorModel(model, &error)) {
        std::fprintf(stderr, "the model cannot be written: %s\n", error.c_str());
        return 1;
    }
    CRhinoDoc* doc = zh::App::OpenDocumentFile(std::filesystem::path(model).u16string());
    if (doc == nullptr) {
        std::fprintf(stderr, "the model does not open\n");
        return 1;
    }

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
    std::vector<std::string> itemNames;
    std::vector<std::vector<double>> itemMs;
    HevKrRefPtr<HevKrParBase> stored;
    for (int i = 0; i < runs; ++i) {
        std::vector<BenchClock::time_point> handedOut;
        std::vector<std::string> names;
        zh::SetMacroItemListener([&](const zh::InputItem& item) {
            handedOut.push_back(BenchClock::now());
            names.push_back(zh::WriteMacroItem(item));
        });
        const BenchClock::time_point t0 = BenchClock::now();
        const bool ok = FilletThroughCommand();
        const BenchClock::time_point t1 = BenchClock::now();
        zh::SetMacroItemListener(nullptr);
        const double ms = Milliseconds(t0, t1);
        handedOut.push_back(t1);
        if (itemNames.empty()) {
            itemNames = names;
            itemMs.resize(names.size());
        }
        for (size_t k = 0; k + 1 < handedOut.size() && k < itemMs.size(); ++k) {
            itemMs[k].push_back(Milliseconds(handedOut[k], handedOut[k + 1]));
        }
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
    std::printf("  the command path by macro item (median):\n");
    for (size_t k = 0; k < itemNames.size(); ++k) {
        std::printf("    %-40s %8.1f\n", itemNames[k].c_str(), Summarise(itemMs[k]).median);
    }
    std::printf("Stripes after a density change (set Density, idle, one frame drawn), %d changes (ms)\n", 2 * runs);
    std::printf("  best %.1f  median %.1f; goal under 100\n", s.best, s.median);
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    // The plug-in's state outlives main's objects in a real host too: leave
    // without running the static destructors over a loaded plug-in.
    std::_Exit(0);
}

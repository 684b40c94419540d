// What the benchmarks that time a command's macro in process share: the run's
// own folders (set before Qt starts), the plug-in linked in and loaded as its
// library makes it at load, with parametric features on, the model written
// into the run's folder and opened, the macro played with its items timed
// one by one, and the best and median of the runs.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorToolCommands.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"

namespace bench {

using BenchClock = std::chrono::steady_clock;

inline double Milliseconds(BenchClock::time_point a, BenchClock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Figures {
    double best = 0.0;
    double median = 0.0;
};

inline Figures Summarise(std::vector<double> ms)
{
    Figures f;
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    f.best = ms.front();
    f.median = ms[ms.size() / 2];
    return f;
}

// The run's folder under the temporary folder, named by the benchmark and
// the process; the environment set before Qt starts: offscreen unless told
// otherwise, the settings (APPDATA), Qt's own settings (the dialogs'
// geometry) and the host's files (XDG_CONFIG_HOME) in that folder, not the
// user's, so that every run starts from the same state; no light carried in.
inline std::filesystem::path PrepareCommandRun(const std::string& name)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("orvane-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work / "appdata");
    setenv("APPDATA", (work / "appdata").c_str(), 1);
    std::filesystem::create_directories(work / "config");
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    unsetenv("ORVANE_LIGHT");
    return work;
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

// Loads the plug-in (false, with the reason on stderr, when it does not
// load), with the English messages of the resources and parametric features
// on (the creation mode 2): a command then makes a feature.
inline bool LoadWithParametricFeatures(BenchPlugIn& plugIn, const std::filesystem::path& resources)
{
    const zh::LoadedPlugIn& loaded = zh::LoadPlugIn(plugIn);
    if (!loaded.loaded) {
        std::fprintf(stderr, "the plug-in did not load: %s\n", loaded.error.c_str());
        return false;
    }
    SetNlsFolder(resources / "NlsFiles" / "english");
    if (HevKrGlobalOptions::Instance()) {
        if (HevKrRefPtr<HevKrParUIValue> mode =
                HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"))) {
            mode->SetInt(2);
        }
    }
    return true;
}

// The model the writer writes into the run's folder under the file name,
// opened; null, with the reason on stderr, when it cannot be written or
// does not open.
inline CRhinoDoc* OpenWrittenModel(const std::filesystem::path& work, const std::string& file,
                                   const std::function<bool(const std::string&, std::string*)>& write)
{
    const std::string model = (work / file).string();
    std::string error;
    if (!write(model, &error)) {
        std::fprintf(stderr, "the model cannot be written: %s\n", error.c_str());
        return nullptr;
    }
    CRhinoDoc* doc = zh::App::OpenDocumentFile(std::filesystem::path(model).u16string());
    if (doc == nullptr) std::fprintf(stderr, "the model does not open\n");
    return doc;
}

// Plays the macro; when it fails, the input log of that play on stderr.
inline bool Play(const std::string& macro)
{
    const size_t before = zh::InputLog().size();
    const bool ok = zh::RunMacro(macro, "bench");
    if (!ok) {
        for (size_t i = before; i < zh::InputLog().size(); ++i) std::fprintf(stderr, "  %s\n", zh::InputLog()[i].c_str());
    }
    return ok;
}

// The times of a macro's items over the runs: each the time from handing out
// that item to handing out the next (the last's, to the macro's end), the
// items named as the first run handed them out.
struct MacroItemTimes {
    std::vector<std::string> names;
    std::vector<std::vector<double>> ms;
};

// Plays a macro through the call, timed as a whole (ms) and by item (added
// to the times); answers the call's answer.
inline bool TimeMacroByItem(const std::function<bool()>& play, double& ms, MacroItemTimes& times)
{
    std::vector<BenchClock::time_point> handedOut;
    std::vector<std::string> names;
    zh::SetMacroItemListener([&](const zh::InputItem& item) {
        handedOut.push_back(BenchClock::now());
        names.push_back(zh::WriteMacroItem(item));
    });
    const BenchClock::time_point t0 = BenchClock::now();
    const bool ok = play();
    const BenchClock::time_point t1 = BenchClock::now();
    zh::SetMacroItemListener(nullptr);
    ms = Milliseconds(t0, t1);
    handedOut.push_back(t1);
    if (times.names.empty()) {
        times.names = names;
        times.ms.resize(names.size());
    }
    for (size_t k = 0; k + 1 < handedOut.size() && k < times.ms.size(); ++k) {
        times.ms[k].push_back(Milliseconds(handedOut[k], handedOut[k + 1]));
    }
    return ok;
}

// The command path's breakdown by macro item, the median of each.
inline void PrintMacroItemTimes(const MacroItemTimes& times)
{
    std::printf("  the command path by macro item (median):\n");
    for (size_t k = 0; k < times.names.size(); ++k) {
        std::printf("    %-40s %8.1f\n", times.names[k].c_str(), Summarise(times.ms[k]).median);
    }
}

}  // namespace bench

// Loading and unloading the plug-in object. Each load runs in a fresh child
// process: the plug-in object and its registrations are once per process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "analysis/display/HevKrDisplayRHNImpl.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/plugin/ZorBaseCommand.h"
#include "host/plugin/ZorOrvaneUiAutoStarter.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorStartupServices.h"
#include "host/plugin/ZorUiCommands.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/HevKrUiController.h"
#include "interaction/commands/HevKrViewController.h"
#include "interaction/commands/HevKrViewControllerImpl.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrDisplayManager.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/fillet/HevKrTopTriTangentFilletOperator.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/document/zh_plugin_data.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "PlugInTestSupport.h"

namespace {

// Read in binary so that line ends arrive as they were written and the checks can compare "\n"
// exactly. A file that cannot be opened gives an empty string, so a missing trace shows up as
// failed checks on its text and not as an exception.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The search goes on one character after the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa".
int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The state each load step was recorded with.
std::map<int, ZorLoadStepState> States(const ZorPlugIn& plugIn) {
    std::map<int, ZorLoadStepState> states;
    for (const ZorLoadStepRecord& record : plugIn.LoadSteps()) {
        // A step recorded more than once keeps its last state, and a step without a record gets no
        // entry. Callers that read with [] add a zero entry for such a step, so its presence has
        // to be tested with count() before.
        states[record.step] = record.state;
    }
    return states;
}

// The process environment for one load: a folder of its own for the settings, and the variables
// the children vary removed, so that nothing set in the calling shell decides a check. It must be
// made before the load and before a child sets its own variables, since the constructor would
// remove them again. Nothing is restored; each user runs in a child process that ends afterwards.
struct Environment {
    std::filesystem::path folder;
    explicit Environment(const std::string& stem) : folder(PlugInTest::FreshFolder(stem)) {
        ::setenv("APPDATA", (folder / "appdata").c_str(), 1);
        // The settings files that the load test looks for after unloading lie in this folder; both
        // levels are made in one call.
        std::filesystem::create_directories(folder / "appdata" / "ZorSettings");
        ::unsetenv("ZOR_SRC_DIR");
        ::unsetenv("ORVANE_LIGHT");
        ::unsetenv("START_ORVANE_UI");
        ::unsetenv("ZOR_LOAD_L18N");
    }
};

// A value the controller does not know reads as false too, so a false answer alone does not tell
// that the value exists.
bool Parametric() {
    const HevKrRefPtr<HevKrParValue> value = HevKrUiController::GetInstance().GetValue(HevKrWString(u"ParametricEnabled"));
    return value && value->GetBool();
}

// Counts the plug-in's commands as the host sees them. Commands of another class give a null cast
// and add 0; one of the plug-in's adds 1 only while it is in the command table.
std::size_t HostCommandCount() {
    std::size_t count = 0;
    for (CRhinoCommand* command : zh::CommandList()) {
        count += dynamic_cast<ZorBaseCommand*>(command) != nullptr && command->IsInCommandTable();
    }
    return count;
}

// Loads in full mode with the trace on and no startup service installed, checks the loaded state,
// then unloads and checks what is left on disk. The order matters: the conduits and controllers
// can only be examined before the unload, the written files only after it.
[[noreturn]] void FullLoadChild() {
    Environment env("zplug-full-load");
    // The slash at the end is part of the value: the trace name is appended as it is, so the file
    // becomes "trace/_ZOR_TraceFile_R6.txt" inside the folder made below.
    const std::string traceBase = (env.folder / "trace").string() + "/";
    std::filesystem::create_directories(traceBase);
    ::setenv("ZOR_SRC_DIR", traceBase.c_str(), 1);
    std::string report;
    // A failed check only adds a line to the report and the child goes on, so one run tells every
    // mismatch. Later code therefore cannot rely on an earlier check having held and has to test
    // its pointers again.
    const auto check = [&report](bool ok, const std::string& what) {
        if (!ok) {
            report += what + "\n";
        }
    };
    ZorPlugIn plugIn;
    check(plugIn.OnPlugInMenuCommand(100) == false, "menu command before the menu");
    check(zh::LoadPlugIn(plugIn).loadResult == 1, "load result");
    // The first number comes from the host's command list, the second from the plug-in's own. Both
    // are exact, so adding or dropping a full-mode command means changing them here; the reduced
    // mode has its own pair, 24 and 22.
    check(HostCommandCount() == 71 && ZorCommandList().size() == 63, "command counts");
    check(Parametric(), "ParametricEnabled");
    check(RequestedDialogFactory() == "UiDlgFactoryQt", "dialog factory asked for");
    check(HevKrFeatureManager::Instance().GetFeatureCreator() &&
              HevKrFeatureManager::Instance().GetFeatureCreator()->GetTypeCode(HevKrWString(u"HevKrXFillet")) == 3,
          "feature creator");
    // Every tri-tangent fillet shell made after the load computes.
    check(HevKrTopTriTangentFilletOperator(HevKrMakeRef<HevKrConfig>()).HasImplementation(),
          "tri-tangent fillet implementation");
    // The single-span converter's edge split is the older trim's from now on.
    {
        // Installing hands back the splitter that was there before. An empty one is put in to get
        // hold of the load's splitter, which is then put back; without that second call the rest
        // of the process would go on with the empty one.
        HevKrEdgeParameterSplitter installed = InstallEdgeParameterSplitter(HevKrEdgeParameterSplitter());
        check(static_cast<bool>(installed), "edge split of the single-span converter");
        InstallEdgeParameterSplitter(installed);
    }
    check(HevKrAnalysisManager::Instance().GetAnalysisCreator() &&
              HevKrAnalysisManager::Instance().GetAnalysisCreator()->GetTypeCode(HevKrWString(u"HevKrReflections")) == 7,
          "analysis creator");
    // Steps whose services nobody installed are declared.
    std::map<int, ZorLoadStepState> states = States(plugIn);
    // Runs before any states[step] below, because that access would itself create a missing entry
    // and the count would then be 1 for a step never recorded.
    for (int step = 1; step <= 27; ++step) {
        check(states.count(step) == 1, "step " + std::to_string(step) + " recorded");
    }
    // These ten steps, the fifteen of the next loop and the steps 14 and 24 checked on their own
    // make up all 27, so a new or moved step has to be entered in one of the groups.
    for (int step : {3, 4, 6, 7, 12, 18, 22, 25, 26, 27}) {
        check(states[step] == ZorLoadStepState::Declared, "step " + std::to_string(step) + " declared");
    }
    for (int step : {1, 2, 5, 8, 9, 10, 11, 13, 15, 16, 17, 19, 20, 21, 23}) {
        check(states[step] == ZorLoadStepState::Ran, "step " + std::to_string(step) + " ran");
    }
    check(states[14] == ZorLoadStepState::RanInPart, "step 14 in part");
    // The dock bar's command starts checkable and unchecked (the bar is hidden).
    const auto* dockbar =
        dynamic_cast<ZorCheckableUiCommand*>(HevKrUiCommandList::GetInstance().FindCommand("zorCmd/other/Dockbar").Get());
    check(dockbar != nullptr && dockbar->IsCheckable() && !dockbar->IsChecked(), "dock bar command");
    // Of step 24 only the light tool is there without the Qt services.
    check(states[24] == ZorLoadStepState::RanInPart, "step 24 in part");
    for (const ZorLoadStepRecord& record : plugIn.LoadSteps()) {
        if (record.step == 24) {
            // The text has a part for what was done and, where something is lacking, a part from
            // "not installed:" on. The light tool must open the first part, and the search that
            // starts at the marker makes sure it is not named in the second. Without the marker
            // there is no second part to search.
            const size_t missing = record.text.find("not installed:");
            check(record.text.rfind("done: light tool", 0) == 0, "step 24 made the light tool: " + record.text);
            check(missing == std::string::npos || record.text.find("light tool", missing) == std::string::npos,
                  "step 24 lists the light tool as not installed: " + record.text);
        }
    }
    check(HevKrViewController::GetExisting() != nullptr && HevKrViewController::GetExisting()->GetImpl() != nullptr &&
              HevKrViewController::GetExisting()->GetImpl()->GetLightTool() != nullptr,
          "the view controller's light tool");

    // The analysis display is there from the load on: display objects get
    // the system's conduit, documents' display managers their host side, and
    // the view controller (made by the option controller) its drawing
    // conduit.
    check(dynamic_cast<HevKrDisplayRHNImpl*>(HevKrDisplayRHN::Create().get()) != nullptr, "analysis display conduit");
    {
        // A manager made now, after the load, must get its host side by itself. The block ends its
        // life while the plug-in is still loaded.
        HevKrDisplayManager manager;
        check(manager.GetImpl() != nullptr, "display manager's host side");
    }
    HevKrViewController* viewController = HevKrViewController::GetExisting();
    check(viewController != nullptr && viewController->GetImpl() != nullptr &&
              dynamic_cast<HevKrDisplayRHNImpl*>(viewController->GetImpl()->GetDisplay()) != nullptr,
          "view controller's drawing conduit");

    const std::filesystem::path traceFile = traceBase + "_ZOR_TraceFile_R6.txt";
    // The view switches reach their file at unload, not at the end of the
    // process.
    HevKrViewController::GetInstance();
    const std::filesystem::path viewSettings = env.folder / "appdata" / "ZorSettings" / "ViewController.settings";
    // Removed so that the file found after the unload can only have been written from here on.
    // Removing a file that is not there is no error.
    std::filesystem::remove(viewSettings);
    // From here on the plug-in is unloaded: the checks below read the files it left and ask for
    // services that must be gone.
    zh::UnloadPlugIns();
    check(std::filesystem::exists(viewSettings), "view switches written at unload");
    // The counterpart of the conduit check above: the same call that gave a conduit while loaded
    // must give null now.
    check(!HevKrDisplayRHN::Create(), "no analysis display after unload");
    const std::string trace = ReadFile(traceFile);
    const std::string rule(43, '-');
    // A search from the end limited to position 0 asks whether the text begins with the banner, so
    // nothing may stand before it in the file.
    check(trace.rfind(rule + "\nStart of Debug/Trace Output\n" + rule + "\n", 0) == 0, "trace banner");
    for (int step = 1; step <= 27; ++step) {
        // The colon and the blank belong to the pattern: "Load step 1: " does not match the line
        // of step 12, while "Load step 1" would match those of steps 10 to 19 as well.
        check(CountOf(trace, "Load step " + std::to_string(step) + ": ") == 1, "trace line of step " + std::to_string(step));
    }
    check(trace.find("Load step 3: declared: Qt application: not installed\n") != std::string::npos,
          "declared step in the trace");
    // Unload wrote the global options.
    check(std::filesystem::exists(env.folder / "appdata" / "ZorSettings" / "GlobalOptions.settings"),
          "options written at unload");
    PlugInTest::FinishChild(report);
}

// Loads in reduced mode. The option, the workbench switch and the factory maker are set before the
// load, so that the checks show what the load made of them; the auto-start variable is set as
// well, to show that this mode passes over it.
[[noreturn]] void ReducedLoadChild() {
    Environment env("zplug-reduced-load");
    ::setenv("ORVANE_LIGHT", "yes", 1);
    ::setenv("START_ORVANE_UI", "1", 1);
    std::string report;
    const auto check = [&report](bool ok, const std::string& what) {
        if (!ok) {
            report += what + "\n";
        }
    };
    // The stored option says feature mode; the reduced mode overrides it.
    const HevKrRefPtr<HevKrParUIValue> mode = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
    check(static_cast<bool>(mode), "creation mode option exists");
    // A value other than the expected 0 goes in first, so the 0 read through the same object after
    // the load must have come from the load.
    mode->SetInt(2);
    bool workbenchStarted = false;
    ZorSetWorkbenchSwitch([&] { workbenchStarted = true; });
    SetDialogFactoryMaker([](bool reduced) {
        static int lite = 0;
        static int full = 0;
        // The pointer shares ownership with an empty one, so it owns nothing and will never delete
        // the address it holds. The two static integers only lend addresses that are not null and
        // stay valid after the call. There is no factory object behind them: the result may be
        // compared with null, but not used.
        return std::shared_ptr<HevKrUiDlgFactory>(std::shared_ptr<int>(), reinterpret_cast<HevKrUiDlgFactory*>(reduced ? &lite : &full));
    });
    ZorPlugIn plugIn;
    check(zh::LoadPlugIn(plugIn).loadResult == 1, "load result");
    check(HostCommandCount() == 24 && ZorCommandList().size() == 22, "command counts");
    check(!Parametric(), "ParametricEnabled false");
    check(mode->GetInt() == 0 && !mode->IsVisible(), "creation mode 0 and hidden");
    // The name asked for and the factory installed are checked apart: the first tells which kind
    // the load chose, the second that the maker's result was put in place.
    check(RequestedDialogFactory() == "UiDlgFactoryLiteQt", "reduced factory asked for");
    check(GetCommandDialogFactory() != nullptr, "reduced factory installed");
    // "START_ORVANE_UI" is ignored: no starter, no switch however long
    // the host idles.
    check(plugIn.AutoStarter() == nullptr, "no auto-starter in reduced mode");
    // Twice the six idle events after which the full mode switches, so a starter made by mistake
    // would have had its turn.
    for (int idle = 0; idle < 12; ++idle) {
        zh::App::RunIdle();
    }
    check(!workbenchStarted, "no workbench auto-start in reduced mode");
    for (const ZorLoadStepRecord& record : plugIn.LoadSteps()) {
        // The step's text must not name the auto-start at all here, neither as done nor as not
        // installed.
        if (record.step == 24) {
            check(record.text.find("workbench auto-start") == std::string::npos,
                  "step 24 names the auto-start in reduced mode: " + record.text);
        }
    }
    std::map<int, ZorLoadStepState> states = States(plugIn);
    check(states[1] == ZorLoadStepState::Skipped, "no trace without ZOR_SRC_DIR");
    // Skipped is not the same as Declared: in full mode the same two steps are declared when
    // nobody installed their services, here the mode leaves them out.
    check(states[26] == ZorLoadStepState::Skipped && states[27] == ZorLoadStepState::Skipped, "no dock bar");
    check(states[24] == ZorLoadStepState::Ran, "step 24 ran");
    check(!HevKrCommand::IsFeatureCreationOn(), "finished commands make no feature definitions");
    zh::UnloadPlugIns();
    PlugInTest::FinishChild(report);
}

// Full mode: with "START_ORVANE_UI" set the load makes the auto-starter,
// step 24 lists it among what it did, and the sixth idle event switches to
// the workbench, once; without the variable there is none and step 24 does
// not name it.
[[noreturn]] void AutoStartChild(bool variableSet) {
    Environment env("zplug-auto-start");
    // The value is empty on purpose: that the variable is set is enough to ask for the auto-start.
    if (variableSet) {
        ::setenv("START_ORVANE_UI", "", 1);
    }
    std::string report;
    const auto check = [&report](bool ok, const std::string& what) {
        if (!ok) {
            report += what + "\n";
        }
    };
    // Both counters are captured by reference in the switch below, so they have to outlive the
    // last idle event of this function.
    int switches = 0;
    int idleCalls = 0;
    ZorPlugIn plugIn;
    check(zh::LoadPlugIn(plugIn).loadResult == 1, "load result");
    // The load installs the workbench switch; a counting one takes its place.
    check(ZorHasWorkbenchSwitch(), "the load installs the workbench switch");
    ZorSetWorkbenchSwitch([&] {
        ++switches;
        // The loop sets the number before it runs the idle event, so a switch during the sixth
        // event sees 6. One that came before the loop would see 0 and be reported.
        check(idleCalls == 6, "switched at idle call " + std::to_string(idleCalls));
    });
    check((plugIn.AutoStarter() != nullptr) == variableSet, "auto-starter made");
    for (const ZorLoadStepRecord& record : plugIn.LoadSteps()) {
        if (record.step != 24) {
            continue;
        }
        const size_t missing = record.text.find("not installed:");
        const size_t named = record.text.find("workbench auto-start");
        if (variableSet) {
            // The first mention has to lie before "not installed:". As that alone would let a
            // second mention after the marker pass, the next check searches from the marker to the
            // end.
            check(record.text.rfind("done: ", 0) == 0 && named != std::string::npos &&
                      (missing == std::string::npos || named < missing),
                  "step 24 lists the auto-start as done: " + record.text);
            check(missing == std::string::npos ||
                      record.text.find("workbench auto-start", missing) == std::string::npos,
                  "step 24 lists the auto-start as not installed: " + record.text);
        } else {
            check(named == std::string::npos, "step 24 names the auto-start without the variable: " + record.text);
        }
    }
    // Counts with the outer variable and not one of its own, because the switch reads it. With the
    // variable set, the calls 1 to 5 expect 0 switches and 6 to 12 expect 1, which shows both the
    // moment and that it happens once; without it all twelve expect 0.
    for (idleCalls = 1; idleCalls <= 12; ++idleCalls) {
        zh::App::RunIdle();
        check(switches == (variableSet && idleCalls >= 6 ? 1 : 0),
              "switches after idle call " + std::to_string(idleCalls) + ": " + std::to_string(switches));
    }
    zh::UnloadPlugIns();
    PlugInTest::FinishChild(report);
}

// Installs recording services before the load and checks that their steps now run, and in which
// order. Steps 3, 18, 26 and 27 are only declared without services and step 14 runs in part; here
// all of them must have run.
[[noreturn]] void InstalledServicesChild() {
    Environment env("zplug-services");
    std::string calls;
    for (const char* name : {ZorService::QtApplication, ZorService::CommandStarter, ZorService::DockBar,
                             ZorService::MouseListenerOn, ZorService::ViewManipulatorOn, ZorService::RadialMenuFactory}) {
        // The name is captured by value since the loop variable changes with each round, the
        // string by reference so that all services write to the same one.
        SetStartupService(name, [&calls, name] {
            calls += std::string(name) + ";";
            return true;
        });
    }
    ZorPlugIn plugIn;
    std::string report;
    if (zh::LoadPlugIn(plugIn).loadResult != 1) {
        report += "load result\n";
    }
    std::map<int, ZorLoadStepState> states = States(plugIn);
    for (int step : {3, 9, 14, 18, 26, 27}) {
        if (states[step] != ZorLoadStepState::Ran) {
            report += "step " + std::to_string(step) + " not run\n";
        }
    }
    // In the order of the load steps.
    if (calls != "QtApplication;CommandStarter;MouseListenerOn;ViewManipulatorOn;RadialMenuFactory;DockBar;") {
        report += "service order " + calls + "\n";
    }
    PlugInTest::FinishChild(report);
}

// Loads and unloads with the trace variable set to the folder's path plus the suffix, then looks
// for the file under the exact name.
[[noreturn]] void TraceNameChild(const char* suffix) {
    Environment env("zplug-trace-name");
    // No separator is added: the value's last name prefixes the file name.
    std::filesystem::create_directories(env.folder / "logs");
    // With an empty suffix the file is "logs_ZOR_TraceFile_R6.txt" beside the folder; with "/" it
    // is "_ZOR_TraceFile_R6.txt" inside it, which is why the folder has to exist before the load.
    const std::string value = (env.folder / "logs").string() + suffix;
    ::setenv("ZOR_SRC_DIR", value.c_str(), 1);
    ZorPlugIn plugIn;
    std::string report;
    if (zh::LoadPlugIn(plugIn).loadResult != 1) {
        report += "load result\n";
    }
    zh::UnloadPlugIns();
    // Joined as strings; the path operator "/" would put in a separator and look for the wrong
    // file in the first case.
    const std::filesystem::path expected = value + "_ZOR_TraceFile_R6.txt";
    if (!std::filesystem::exists(expected)) {
        report += "no trace file at " + expected.string() + "\n";
    }
    PlugInTest::FinishChild(report);
}

// Points the trace at a folder whose parents do not exist. The load must still succeed, and the
// failure must be told twice: in the record of the first step and in the host's printed texts.
[[noreturn]] void UnwritableTraceChild() {
    Environment env("zplug-trace-unwritable");
    ::setenv("ZOR_SRC_DIR", (env.folder / "missing" / "deeper" / "x").c_str(), 1);
    // Emptied before the load, so that a text found below was printed by it.
    zh::App::ClearPrintedTexts();
    ZorPlugIn plugIn;
    std::string report;
    if (zh::LoadPlugIn(plugIn).loadResult != 1) {
        report += "load result\n";
    }
    // The emptiness test comes first because the first record is read by index.
    if (plugIn.LoadSteps().empty() || plugIn.LoadSteps()[0].text.find("cannot be written") == std::string::npos) {
        report += "step 1 does not tell\n";
    }
    bool told = false;
    for (const std::u16string& text : zh::App::PrintedTexts()) {
        told = told || text.find(u"trace file") != std::u16string::npos;
    }
    if (!told) {
        report += "nothing printed\n";
    }
    PlugInTest::FinishChild(report);
}

// Checks the choice of the message folder alone, without loading the plug-in. Only paths are
// compared, so the folders named here need not exist.
[[noreturn]] void MessageFolderChild(unsigned language, bool l18n, const char* expectedLanguage) {
    Environment env("zplug-nls");
    if (l18n) {
        ::setenv("ZOR_LOAD_L18N", "", 1);
    }
    // The settings are taken as a copy, so the changed language counts only once the copy has been
    // set back.
    CRhinoAppAppearanceSettings appearance = RhinoApp().AppSettings().AppearanceSettings();
    appearance.m_language_identifier = language;
    RhinoApp().AppSettings().SetAppearanceSettings(appearance);
    const std::u16string folder = ChooseNlsFolder(u"/opt/zor", u"/opt/zor/Resources");
    const std::filesystem::path expected = std::filesystem::path("/opt/zor/Resources/NlsFiles") / expectedLanguage;
    // The folder is checked in both places, as the value returned and as the one kept for later
    // calls; a difference in either one is reported.
    PlugInTest::FinishChild(GetNlsFolder() == expected && std::filesystem::path(ON_wString(folder).ToUtf8()) == expected
                                ? ""
                                : "message folder " + GetNlsFolder().string());
}

// The plug-in object, counting the host's calls of its document hooks.
class CountingPlugIn : public ZorPlugIn {
public:
    // Both hooks pass the call on to the plug-in's own code, so the block is really written and
    // read and the counting changes nothing in the file.
    bool WriteDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileWriteOptions& options) override {
        ++writes;
        return ZorPlugIn::WriteDocument(doc, archive, options);
    }
    bool ReadDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileReadOptions& options) override {
        ++reads;
        readOk = ZorPlugIn::ReadDocument(doc, archive, options);
        return readOk;
    }
    int writes = 0;
    int reads = 0;
    // The answer of the last read. It stays false when the host never asks for one, so a missing
    // read cannot pass for a good one.
    bool readOk = false;
};

// Saves an empty document to a file and opens it again through the host. Exactly one write and one
// read are expected, so a save or an open that calls a hook twice fails as well.
[[noreturn]] void DocumentDataChild() {
    Environment env("zplug-document");
    CountingPlugIn plugIn;
    std::string report;
    if (zh::LoadPlugIn(plugIn).loadResult != 1) {
        report += "load result\n";
    }
    zh::App::NewDocument();
    const std::u16string path = ON_wString((env.folder / "model.zh3dm").string().c_str()).Str();
    std::string error;
    if (!zh::App::SaveDocumentFile(path, &error)) {
        report += "save: " + error + "\n";
    }
    zh::DocumentFileReport fileReport;
    // The null test stands first; a document that opened must also have a report without refusal
    // and without messages.
    if (zh::App::OpenDocumentFile(path, &fileReport) == nullptr || fileReport.refused || !fileReport.messages.empty()) {
        report += "reopen reported problems\n";
    }
    // The host wrote the plug-in's block even for an empty model, and handed
    // it back to the plug-in, which read it whole.
    if (plugIn.writes != 1 || plugIn.reads != 1 || !plugIn.readOk) {
        report += "hooks: " + std::to_string(plugIn.writes) + " writes, " + std::to_string(plugIn.reads) +
                  " reads, read " + (plugIn.readOk ? "ok" : "failed") + "\n";
    }
    zh::UnloadPlugIns();
    PlugInTest::FinishChild(report);
}

// Loads and unloads where the settings cannot be kept, either because no variable names a folder
// or because a file stands in its place. The load must succeed in both cases and the unload must
// say why nothing was saved.
[[noreturn]] void SettingsFolderChild(bool unset) {
    Environment env("zplug-appdata");
    if (unset) {
        ::unsetenv("APPDATA");
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("HOME");
    } else {
        // A file where the folder should be: nothing can be written below it.
        std::ofstream(env.folder / "blocked") << "x";
        ::setenv("APPDATA", (env.folder / "blocked").c_str(), 1);
    }
    ZorPlugIn plugIn;
    std::string report;
    if (zh::LoadPlugIn(plugIn).loadResult != 1) {
        report += "load result\n";
    }
    // Emptied between load and unload, so only what the unload prints can satisfy the check below.
    zh::App::ClearPrintedTexts();
    zh::UnloadPlugIns();
    // The unload must not clear its way by replacing the file with a folder. In the unset case no
    // such file was made.
    if (!unset && !std::filesystem::is_regular_file(env.folder / "blocked")) {
        report += "the blocking file was replaced\n";
    }
    // The options that cannot be kept are told about.
    bool told = false;
    for (const std::u16string& text : zh::App::PrintedTexts()) {
        // Each case has a message of its own, so the text for a missing folder does not pass for a
        // folder that cannot be written.
        told = told || text.find(unset ? u"no settings folder" : u"the options cannot be saved") != std::u16string::npos;
    }
    if (!told) {
        report += "nothing printed\n";
    }
    PlugInTest::FinishChild(report);
}

}  // namespace

// Each EXPECT_EXIT is one child process with one load. A child that crashes or ends with another
// code fails the test just as a reported mismatch does.
TEST(PlugInLoad, SettingsFolderUnsetOrUnwritableLeavesLoadAndUnloadWhole) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(SettingsFolderChild(true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(SettingsFolderChild(false), ::testing::ExitedWithCode(0), "");
}

TEST(PlugInLoad, DocumentDataRoundTripsThroughThePlugIn) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(DocumentDataChild(), ::testing::ExitedWithCode(0), "");
}

TEST(PlugInLoad, FullModeRunsEveryStepAndTracesIt) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(FullLoadChild(), ::testing::ExitedWithCode(0), "");
}

TEST(PlugInLoad, ReducedModeInstallsTheReducedServices) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(ReducedLoadChild(), ::testing::ExitedWithCode(0), "");
}

TEST(PlugInLoad, InstalledServicesRunInTheirSteps) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(InstalledServicesChild(), ::testing::ExitedWithCode(0), "");
}

TEST(PlugInLoad, TraceFileIsTheValueFollowedByTheFixedName) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(TraceNameChild(""), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(TraceNameChild("/"), ::testing::ExitedWithCode(0), "");
}

TEST(PlugInLoad, UnwritableTraceFolderIsToldAndTheLoadGoesOn) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(UnwritableTraceChild(), ::testing::ExitedWithCode(0), "");
}

// The language and the switch both have to fit: 1031 gives "german" only with the switch, and 1036
// stays with "english" even though the switch is set.
TEST(PlugInLoad, MessageFolderFollowsLanguageAndSwitch) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(MessageFolderChild(1031, true, "german"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(MessageFolderChild(1031, false, "english"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(MessageFolderChild(1033, true, "english"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(MessageFolderChild(1036, true, "english"), ::testing::ExitedWithCode(0), "");
}

TEST(PlugInObject, FixedAnswers) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(
        [] {
            ZorPlugIn plugIn;
            // The order of this chain is part of the test: the provider must be absent before the
            // load and present after it, with the load itself in between. The first answer that is
            // wrong ends the chain, so the later ones, the load included, are then not tried.
            const bool right = ZorThePlugIn() == &plugIn && std::u16string(plugIn.PlugInName()) == u"Orvane" &&
                               std::u16string(plugIn.PlugInVersion()) == u"1.3.4.1" &&
                               PlugInTest::UuidText(plugIn.PlugInID()) == kZorPlugInGuid &&
                               plugIn.PlugInLoadTime() == CRhinoPlugIn::load_plugin_at_startup &&
                               plugIn.AddToPlugInHelpMenu() && !plugIn.OnPlugInMenuCommand(100) &&
                               plugIn.CallWriteDocument(*zh::App::NewDocument(), CRhinoFileWriteOptions()) &&
                               // The document's provider only once the host loaded it.
                               zh::FindDocumentDataProvider(plugIn.PlugInID()) == nullptr &&
                               zh::LoadPlugIn(plugIn).loaded &&
                               zh::FindDocumentDataProvider(plugIn.PlugInID()) != nullptr;
            PlugInTest::FinishChild(right ? "" : "fixed answers");
        }(),
        ::testing::ExitedWithCode(0), "");
}

// The second child is the counterpart of the first: the same load and the same twelve idle events
// without the variable, which must bring no switch at all.
TEST(PlugInLoad, TheWorkbenchStartsByItselfOnTheSixthIdleEventOnlyWithTheVariableInFullMode) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(AutoStartChild(true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(AutoStartChild(false), ::testing::ExitedWithCode(0), "");
}

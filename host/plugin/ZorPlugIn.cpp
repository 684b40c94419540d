#include "host/plugin/ZorPlugIn.h"

#include "analysis/computations/HevKrFaceSampleDeviation.h"
#include "host/plugin/ZorRhContextMenuExtension.h"

#include <cstdlib>
#include <filesystem>

#include "framework/HevKrGlobalOptions.h"
#include "analysis/display/HevKrAnalysisDisplay.h"
#include "framework/HevKrParUIValue.h"
#include "host/plugin/RynCreators.h"
#include "host/plugin/ZorChangeWorkbench.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorCreateUiCommands.h"
#include "host/plugin/ZorMacroActions.h"
#include "host/plugin/ZorOrvaneUiAutoStarter.h"
#include "host/plugin/ZorPlugInTrace.h"
#include "host/plugin/ZorStartupServices.h"
#include "host/plugin/ZorToolLauncher.h"
#include "host/services/HevKrParSettingsImpl.h"
#include "interaction/tools/HevKrRadialMenuStarter.h"
#include "host/services/HevKrSpecialMaterialImpl.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrGlobalOptionController.h"
#include "interaction/commands/HevKrViewController.h"
#include "features/edf/operators/RynEdfFileType.h"
#include "interaction/commands/HevKrUiController.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrArchiveReader.h"
#include "model/document/HevKrArchiveWriter.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrHostUtilities.h"
#include "model/document/HevKrMaterialManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrParSettings.h"
#include "operators/profile/HevKrTopTriTangentFilletOperatorImpl.h"
#include "operators/profile/HevKrTrimTopOperatorDeprecated.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "platform/host/ui/zh_file_formats.h"

namespace {

ZorPlugIn*& ThePlugIn() {
    static ZorPlugIn* plugIn = nullptr;
    return plugIn;
}

const char* StateWord(ZorLoadStepState state) {
    switch (state) {
        case ZorLoadStepState::Ran:
            return "ran";
        case ZorLoadStepState::RanInPart:
            return "ran in part";
        case ZorLoadStepState::Declared:
            return "declared";
        case ZorLoadStepState::Skipped:
            return "skipped";
    }
    return "";
}

std::u16string JoinPath(const std::u16string& folder, const char16_t* name) {
    if (folder.empty()) {
        return name;
    }
    const char16_t last = folder.back();
    return folder + ((last == u'/' || last == u'\\') ? u"" : u"/") + name;
}

bool EnvironmentSet(const char* name) { return std::getenv(name) != nullptr; }

// The root list of the global options, whose settings file load reads and
// unload writes.
HevKrParList* GlobalOptionsList() {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    return options ? options->GetRootList().Get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- base

ZorPlugInBase::ZorPlugInBase() = default;
ZorPlugInBase::~ZorPlugInBase() = default;

void ZorPlugInBase::RecordStep(int step, ZorLoadStepState state, const std::string& text) {
    m_steps.push_back(ZorLoadStepRecord{step, state, text});
    ZorTraceLine("Load step " + std::to_string(step) + ": " + StateWord(state) + ": " + text);
}

int ZorPlugInBase::OnLoadPlugIn() {
    m_steps.clear();
    // A service step: ran when its service is installed, declared otherwise.
    const auto service = [this](int step, const char* name, const char* what) {
        if (!HasStartupService(name)) {
            RecordStep(step, ZorLoadStepState::Declared, std::string(what) + ": not installed");
            return false;
        }
        const bool done = RunStartupService(name);
        RecordStep(step, ZorLoadStepState::Ran, std::string(what) + (done ? "" : ": answered failure"));
        return done;
    };

    // 1. The trace file.
    bool writable = false;
    if (ZorOpenTraceFromEnvironment(writable)) {
        if (writable) {
            RecordStep(1, ZorLoadStepState::Ran, "trace file opened");
        } else {
            RecordStep(1, ZorLoadStepState::Ran, "trace file cannot be written; tracing off");
            RhinoApp().Print(u"Orvane: the trace file in ZOR_SRC_DIR cannot be written; tracing is off\n");
        }
    } else {
        RecordStep(1, ZorLoadStepState::Skipped, "ZOR_SRC_DIR not set");
    }

    // 2. The plug-in folder.
    const std::u16string plugInFolder = GetPlugInFolder().Str();
    ZorSetFrameworkPlugInFolder(plugInFolder);
    RecordStep(2, ZorLoadStepState::Ran, "plug-in folder " + ON_wString(plugInFolder).ToUtf8());

    // 3 and 4. The Qt application and the user-interaction service.
    service(3, ZorService::QtApplication, "Qt application");
    service(4, ZorService::UserInteraction, "user-interaction service");

    // 5. The module state: one module on this platform, nothing to switch.
    RecordStep(5, ZorLoadStepState::Ran, "module state (nothing to switch)");

    // 6 and 7.
    service(6, ZorService::MessageWindow, "message window");
    service(7, ZorService::TranslatorAndNotifier, "translator and notifier");

    // 8. The resources and message-text folders.
    const std::u16string resourcesFolder = JoinPath(plugInFolder, u"Resources");
    const std::u16string nlsFolder = ChooseNlsFolder(plugInFolder, resourcesFolder);
    RecordStep(8, ZorLoadStepState::Ran, "message folder " + ON_wString(nlsFolder).ToUtf8());

    // 9. The command starter: the tools start through it, and its events
    // reach the host commands' UI wrappers.
    ZorInstallToolLauncher();
    if (HasStartupService(ZorService::CommandStarter)) {
        RunStartupService(ZorService::CommandStarter);
    }
    RecordStep(9, ZorLoadStepState::Ran, "command starter: tool launcher and its events");

    // 10. The folders of the document services.
    SetPlugInFolder(HevKrWString(plugInFolder.c_str()));
    SetResourceFolder(HevKrWString(resourcesFolder.c_str()));
    RecordStep(10, ZorLoadStepState::Ran, "document folders");

    // 11. The document event watcher. The analysis display goes in first:
    // the document data it announces makes display managers and conduits,
    // and the view controller its drawing conduit, through its creators.
    HevKrInstallAnalysisDisplay();
    HevKrDocumentEventWatcher::Instance().Start();
    RecordStep(11, ZorLoadStepState::Ran, "analysis display; document event watcher on");

    // 12. Tool windows.
    service(12, ZorService::ToolWindows, "edit-value window and window factories");

    // 13. The feature and analysis creators.
    HevKrFeatureManager::Instance().SetFeatureCreator(HevKrRefPtr<HevKrFeatureCreator>::Adopt(new RynFeatureCreator()));
    HevKrAnalysisManager::Instance().SetAnalysisCreator(
        HevKrRefPtr<HevKrAnalysisCreator>::Adopt(new RynAnalysisCreator()));
    RecordStep(13, ZorLoadStepState::Ran, "feature and analysis creators");

    // 14. Host input and materials.
    const bool mouse = RunStartupService(ZorService::MouseListenerOn);
    const bool manipulator = RunStartupService(ZorService::ViewManipulatorOn);
    HevKrMaterialManager::Instance();
    // The shading analyses show their materials through these services.
    HevKrInstallShadingHost();
    RecordStep(14, mouse && manipulator ? ZorLoadStepState::Ran : ZorLoadStepState::RanInPart,
               std::string("material manager; shading display") + (mouse ? "; mouse listener on" : "; mouse listener not installed") +
                   (manipulator ? "; view manipulator on" : "; view manipulator not installed"));

    // 15. The global options from their settings file.
    HevKrInstallParSettings();
    // Every tri-tangent fillet shell made from now on computes.
    HevKrInstallTriTangentFilletImplementation();
    // The surface offset measures the distances its faces reach.
    HevKrInstallFaceSampleDeviation();
    // The single-span converter cuts faces at their knots by the analysis's
    // face split (its default) and, from now on, edges by the older trim's
    // edge split.
    HevKrInstallOlderTrimEdgeSplitter();
    const bool read = HevKrParSettings::ReadOnce(GlobalOptionsList());
    RecordStep(15, ZorLoadStepState::Ran, read ? "global options read" : "global options: no settings file read");

    // 16. The host commands.
    RegisterCommands();
    RecordStep(16, ZorLoadStepState::Ran, ZorIsLightMode() ? "commands registered (reduced)" : "commands registered");

    // 17 to 19.
    ZorCreateUiCommandsZorPlugin::GetInstance();
    // A macro's "action" items execute the table's commands from now on.
    ZorInstallMacroActionHandler();
    // The function keys run their commands from the options in the host's
    // window too (the workbench has its own handler for all keys).
    m_functionKeys = HevKrShortcutHandler::MakeForHostFunctionKeys();
    RecordStep(17, ZorLoadStepState::Ran, "UI command table");
    initRadialMenuStarter();
    // 19. The option controller (it builds the radial menus through the
    // factory of step 18), then the plug-in menu in the host's menu bar.
    m_optionController.reset();
    m_optionController = std::make_unique<HevKrGlobalOptionController>();
    if (m_menu) {
        RemovePlugInMenuFromRhino(m_menu->MenuHandle());
    }
    m_menu = HevKrRefPtr<ZorRhMenu>::Adopt(new ZorRhMenu());
    const bool inserted = InsertPlugInMenuToRhinoMenu(m_menu->MenuHandle(), 0);
    RecordStep(19, ZorLoadStepState::Ran,
               inserted ? "option controller; plug-in menu inserted"
                        : "option controller; plug-in menu built; the host has no menu bar");

    // EDF joins the file types of the host's Import and Export.
    zh::FileFormat edf;
    edf.extension = ".edf";
    edf.read = [](CRhinoDoc&, const std::string& path, std::string& error) { return RynImportEdfFile(path, error); };
    edf.writeSelected = [](CRhinoDoc&, const std::string& path, std::string& error) {
        return RynExportSelectionAsEdf(path, error);
    };
    zh::RegisterFileFormat(edf);

    // 20. The host's default load.
    const int result = CRhinoUtilityPlugIn::OnLoadPlugIn();
    RecordStep(20, ZorLoadStepState::Ran, "host default load answered " + std::to_string(result));
    return result;
}

void ZorPlugInBase::OnUnloadPlugIn() {
    // A workbench still up gives the host's window back while both still
    // exist; left to the end of the process it would reach a window gone.
    if (RhinoToggle::Instance().IsRunning()) {
        ZorToggleWorkbench();
    }
    ZorRemoveMacroActionHandler();
    zh::UnregisterFileFormat(".edf");
    m_functionKeys.Reset();
    if (m_menu) {
        RemovePlugInMenuFromRhino(m_menu->MenuHandle());
        m_menu = nullptr;
    }
    ZorRemoveToolLauncher();
    // The view switches are written with the options, while the settings
    // service is still there; the end of the process writes them no more.
    if (HevKrViewController* view = HevKrViewController::GetExisting()) {
        view->SaveSettings();
    }
    m_optionController.reset();
    // The radial menus' widgets go while the user interface still runs.
    HevKrRadialMenuStarter::Instance().Clear();
    if (!HevKrParSettings::WriteOnce(GlobalOptionsList())) {
        // The options live on for this session only: say so rather than lose
        // them without a word.
        const std::filesystem::path folder = HevKrParSettingsImpl::DefaultFolder();
        const std::string text = folder.empty()
            ? "Orvane: no settings folder (APPDATA, XDG_CONFIG_HOME and HOME unset); the options are not saved\n"
            : "Orvane: the options cannot be saved in " + folder.string() + "\n";
        RhinoApp().Print("%s", text.c_str());
    }
    ZorCloseTrace();
    HevKrDocumentEventWatcher::Instance().Stop();
    // Made from now on, display objects have no conduit (the creators live
    // in this library); those made before keep theirs.
    HevKrUninstallAnalysisDisplay();
    RunStartupService(ZorService::MouseListenerOff);
    RunStartupService(ZorService::ViewManipulatorOff);
    // Ends the shaded analysis mode and removes its private texture folder.
    HevKrUninstallShadingHost();
    CRhinoUtilityPlugIn::OnUnloadPlugIn();
}

CRhinoPlugIn::plugin_load_time ZorPlugInBase::PlugInLoadTime() { return load_plugin_at_startup; }

bool ZorPlugInBase::AddToPlugInHelpMenu() const { return true; }

bool ZorPlugInBase::OnDisplayPlugInHelp(HWND hWnd) const {
    RunStartupService(ZorService::ShowHelp);
    return CRhinoUtilityPlugIn::OnDisplayPlugInHelp(hWnd);
}

bool ZorPlugInBase::OnPlugInMenuCommand(WPARAM wParam) {
    return m_menu && m_menu->MenuCommand(static_cast<UINT>(wParam & 0xFFFF));
}

bool ZorPlugInBase::CallWriteDocument(const CRhinoDoc&, const CRhinoFileWriteOptions&) { return true; }

bool ZorPlugInBase::WriteDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileWriteOptions& options) {
    HevKrArchiveWriter context(&doc, archive, &options);
    HevKrDocumentWriter writer(context);
    return writer.Write();
}

bool ZorPlugInBase::ReadDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileReadOptions& options) {
    HevKrArchiveReader context(&doc, archive, &options);
    HevKrDocumentReader reader(context);
    return reader.Read();
}

// ---------------------------------------------------------------- derived

ZorPlugIn::ZorPlugIn()
    : m_version(kZorPlugInVersionWide), m_contextMenu(std::make_unique<ZorRhContextMenuExtension>(*this)) {
    ThePlugIn() = this;
    SetPlugInUuid(kZorPlugInGuid);
    // The plug-in object carries the document data from now on (the host
    // registers it as the provider after a successful load).
    HevKrDocumentHooks::Unregister();
}

ZorPlugIn::~ZorPlugIn() {
    if (ThePlugIn() == this) {
        ThePlugIn() = nullptr;
    }
}

ON_UUID ZorPlugIn::PlugInID() const { return GetPlugInUuid(); }
const char16_t* ZorPlugIn::PlugInName() const { return kZorPlugInName; }
const char16_t* ZorPlugIn::PlugInVersion() const { return m_version.c_str(); }
CRhinoPlugIn::plugin_load_time ZorPlugIn::PlugInLoadTime() { return load_plugin_at_startup; }

void ZorPlugIn::RegisterCommands() { ::RegisterCommands(); }

void ZorPlugIn::initRadialMenuStarter() {
    if (HasStartupService(ZorService::RadialMenuFactory)) {
        RunStartupService(ZorService::RadialMenuFactory);
        RecordStep(18, ZorLoadStepState::Ran, "radial-menu factory");
    } else {
        RecordStep(18, ZorLoadStepState::Declared, "radial-menu factory: not installed");
    }
}

int ZorPlugIn::OnLoadPlugIn() {
    const int result = ZorPlugInBase::OnLoadPlugIn();
    if (result < 1) {
        return result;
    }
    const auto service = [this](int step, const char* name, const char* what) {
        if (!HasStartupService(name)) {
            RecordStep(step, ZorLoadStepState::Declared, std::string(what) + ": not installed");
            return;
        }
        const bool done = RunStartupService(name);
        RecordStep(step, ZorLoadStepState::Ran, std::string(what) + (done ? "" : ": answered failure"));
    };

    // 21. The mode.
    const bool reduced = ZorIsLightMode();
    RecordStep(21, ZorLoadStepState::Ran, reduced ? "reduced mode (ORVANE_LIGHT set)" : "full mode");

    // 22. The GUI icon provider.
    service(22, ZorService::GuiIconProvider, "GUI icon provider");

    // 23. Parametric features on in full mode only.
    if (const HevKrRefPtr<HevKrParValue> parametric =
            HevKrUiController::GetInstance().GetValue(HevKrWString(u"ParametricEnabled"))) {
        parametric->SetBool(!reduced);
    }
    RecordStep(23, ZorLoadStepState::Ran, reduced ? "ParametricEnabled false" : "ParametricEnabled true");

    // 24. The services of the mode.
    std::string done;
    std::string missing;
    const auto note = [](std::string& list, const char* what) {
        list += list.empty() ? "" : ", ";
        list += what;
    };
    if (reduced) {
        const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
        if (const HevKrRefPtr<HevKrParUIValue> mode =
                options ? options->GetOption(HevKrWString(u"HevKrFeatureCreationMode")) : nullptr) {
            mode->SetVisible(false);
            mode->SetInt(0);
            note(done, "feature creation mode hidden and 0");
        } else {
            note(missing, "feature creation mode option");
        }
        note(InstallModeDialogFactory(true) ? done : missing, "dialog factory UiDlgFactoryLiteQt");
        HevKrCommand::SetFeatureCreation(false);
        note(done, "feature definitions off");
    } else {
        if (EnvironmentSet("START_ORVANE_UI")) {
            m_autoStarter = std::make_unique<ZorOrvaneUiAutoStarter>();
            note(done, "workbench auto-start");
        }
        note(InstallModeDialogFactory(false) ? done : missing, "dialog factory UiDlgFactoryQt");
        note(RunStartupService(ZorService::FullModeViewServices) ? done : missing,
             "view compass, symmetry visualisation and current lights");
        // Right after the current lights: the view's light gizmo.
        HevKrViewController::GetInstance().CreateLightTool();
        note(done, "light tool");
    }
    RecordStep(24, missing.empty() ? ZorLoadStepState::Ran
                   : done.empty()  ? ZorLoadStepState::Declared
                                   : ZorLoadStepState::RanInPart,
               (done.empty() ? std::string() : "done: " + done) + (done.empty() || missing.empty() ? "" : "; ") +
                   (missing.empty() ? std::string() : "not installed: " + missing));

    // 25. The host settings backup.
    service(25, ZorService::SettingsBackup, "settings backup");

    // 26 and 27. The dock bar in full mode.
    if (reduced) {
        RecordStep(26, ZorLoadStepState::Skipped, "no dock bar in reduced mode");
        RecordStep(27, ZorLoadStepState::Skipped, "no dock bar in reduced mode");
    } else if (HasStartupService(ZorService::DockBar)) {
        const bool made = RunStartupService(ZorService::DockBar);
        RecordStep(26, ZorLoadStepState::Ran, made ? "dock bar" : "dock bar: answered failure");
        RecordStep(27, ZorLoadStepState::Ran, "dock bar command");
    } else {
        RecordStep(26, ZorLoadStepState::Declared, "dock bar: not installed");
        RecordStep(27, ZorLoadStepState::Declared, "dock bar command: not installed");
    }
    return 1;
}

ZorPlugIn* ZorThePlugIn() { return ThePlugIn(); }

std::u16string ChooseNlsFolder(const std::u16string&, const std::u16string& resourcesFolder) {
    const CRhinoAppAppearanceSettings appearance = RhinoApp().AppSettings().AppearanceSettings();
    const bool german = appearance.m_language_identifier == 1031 && EnvironmentSet("ZOR_LOAD_L18N");
    const std::u16string folder = JoinPath(JoinPath(resourcesFolder, u"NlsFiles"), german ? u"german" : u"english");
    SetNlsFolder(HevKrWString(folder.c_str()));
    return folder;
}

// The plug-in object: the one object through which the host enters the
// system. Loading installs the process-wide services in a fixed order of 27
// steps (steps 1 to 20 in ZorPlugInBase, 21 to 27 in ZorPlugIn), registers
// the host commands and sets up the mode chosen by "ORVANE_LIGHT" (set:
// reduced mode). Unloading writes the global options back, closes the trace
// file and switches the document watcher off.
//
// Services that other parts of the system provide are reached through named
// services (ZorStartupServices.h); a step whose service is not installed yet
// is recorded as declared. Every step leaves a record, and with a trace file
// open ("ZOR_SRC_DIR") a trace line saying whether it ran.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/plugin/ZorHostPlugInClasses.h"
#include "host/plugin/ZorRhMenu.h"
#include "interaction/tools/HevKrShortcutHandler.h"

class HevKrGlobalOptionController;
class ZorOrvaneUiAutoStarter;
class ZorRhContextMenuExtension;

// The plug-in's GUID (also the export RhinoPlugInId) and version.
inline constexpr const char* kZorPlugInGuid = "6AA0FEA1-2DD9-4708-B549-90EEDE3146AC";
inline constexpr const char16_t* kZorPlugInGuidWide = u"6AA0FEA1-2DD9-4708-B549-90EEDE3146AC";
inline constexpr const char16_t* kZorPlugInName = u"Orvane";
inline constexpr const char16_t* kZorPlugInVersionWide = u"1.3.4.1";
inline constexpr const char* kZorPlugInVersion = "1.3.4.1";

// What a load step did: ran (wholly), ran in part (some of its services are
// not installed yet), declared (none of its services is installed yet) or
// skipped (its condition does not hold: variable unset, other mode).
enum class ZorLoadStepState { Ran, RanInPart, Declared, Skipped };

struct ZorLoadStepRecord {
    int step;
    ZorLoadStepState state;
    std::string text;
};

class ZorPlugInBase : public CRhinoUtilityPlugIn {
public:
    ZorPlugInBase();
    ~ZorPlugInBase() override;

    int OnLoadPlugIn() override;
    void OnUnloadPlugIn() override;
    plugin_load_time PlugInLoadTime() override;
    bool AddToPlugInHelpMenu() const override;
    bool OnDisplayPlugInHelp(HWND hWnd) const override;
    bool OnPlugInMenuCommand(WPARAM wParam) override;
    bool CallWriteDocument(const CRhinoDoc& doc, const CRhinoFileWriteOptions& options) override;
    bool WriteDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileWriteOptions& options) override;
    bool ReadDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileReadOptions& options) override;
    virtual void RegisterCommands() = 0;
    virtual void initRadialMenuStarter() = 0;

    // The records of the steps run by the last load, in order.
    const std::vector<ZorLoadStepRecord>& LoadSteps() const { return m_steps; }
    // The plug-in's menu in the host's menu bar; null before the load.
    ZorRhMenu* Menu() const { return m_menu.Get(); }

protected:
    // Records the step and writes its trace line.
    void RecordStep(int step, ZorLoadStepState state, const std::string& text);

private:
    std::vector<ZorLoadStepRecord> m_steps;
    // Applies the global options that steer other services (automatic
    // update, update alert, the radial menus) and follows their changes.
    std::unique_ptr<HevKrGlobalOptionController> m_optionController;
    HevKrRefPtr<ZorRhMenu> m_menu;
    // The function keys bound in the options, in the host's own window.
    HevKrRefPtr<HevKrShortcutHandler> m_functionKeys;
};

class ZorPlugIn : public ZorPlugInBase {
public:
    // Becomes the process's plug-in object and parses the GUID into the
    // plug-in UUID. The host makes it the document's data provider once its
    // load succeeded.
    ZorPlugIn();
    ~ZorPlugIn() override;

    ON_UUID PlugInID() const override;
    const char16_t* PlugInName() const override;
    const char16_t* PlugInVersion() const override;
    int OnLoadPlugIn() override;
    plugin_load_time PlugInLoadTime() override;
    void RegisterCommands() override;
    void initRadialMenuStarter() override;

    // The workbench's auto-starter made at load (full mode with
    // "START_ORVANE_UI" set); null otherwise.
    ZorOrvaneUiAutoStarter* AutoStarter() const { return m_autoStarter.get(); }

private:
    std::u16string m_version;
    // Lives until the plug-in object goes, idle once it has switched.
    std::unique_ptr<ZorOrvaneUiAutoStarter> m_autoStarter;
    // The viewport context-menu items, registered with the host while the
    // plug-in object lives.
    std::unique_ptr<ZorRhContextMenuExtension> m_contextMenu;
};

// The plug-in object while one exists; null otherwise.
ZorPlugIn* ZorThePlugIn();

// The message-text folder for the plug-in's resources folder: "NlsFiles"
// then "german" when the host language is 1031 and "ZOR_LOAD_L18N" is set,
// else "english". Stores it and answers it.
std::u16string ChooseNlsFolder(const std::u16string& plugInFolder, const std::u16string& resourcesFolder);

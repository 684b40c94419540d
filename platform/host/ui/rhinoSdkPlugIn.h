// Stands in for the host SDK: the plug-in classes CRhinoPlugIn and
// CRhinoUtilityPlugIn, the plug-in exports, and (namespace zh) the registry
// of plug-in objects and the host's loader.
//
// A plug-in is a shared library (a module linking libzorhostsdk.so) holding
// one global plug-in object; constructing it registers it with
// zh::PlugInRegistry. The host opens the library (dlopen, RTLD_NOW |
// RTLD_LOCAL), reads the exports below (extern "C", found by dlsym), checks
// the SDK numbers against its own and finds the object whose PlugInID is the
// id the library exports; then it calls OnLoadPlugIn. A result below 1, or an
// exception, is a failed load: the host runs without the plug-in. A loaded
// plug-in is the document's data provider for its id (zh_plugin_data.h):
// CallWriteDocument, WriteDocument and ReadDocument are called on save and
// open. At exit the host calls OnUnloadPlugIn and never closes the library.
//
// Host values (this stand-in's choice): the SDK version 2348836105 and the
// service release 2383182089 that the plug-in exports must match.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/archive/opennurbs_archive.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/base/opennurbs_uuid.h"
#include "platform/host/document/rhinoSdkFileOptions.h"
#include "platform/host/geometry/opennurbs_object.h"
#include "platform/win/win_types.h"

class CRhinoDoc;

// The SDK numbers of this host's headers.
#define RHINO_SDK_VERSION 2348836105u
#define RHINO_SDK_SERVICE_RELEASE 2383182089u

class CRhinoPlugIn : public ON_Object {
public:
    enum plugin_load_time {
        load_plugin_disabled = 0,
        load_plugin_at_startup = 1,
        load_plugin_when_needed = 2,
    };

    // Registers the object with zh::PlugInRegistry.
    CRhinoPlugIn();
    CRhinoPlugIn(const CRhinoPlugIn&) = delete;
    CRhinoPlugIn& operator=(const CRhinoPlugIn&) = delete;
    // Leaves the registry and, when it is one, the document's providers.
    ~CRhinoPlugIn() override;

    // The host's plug-in virtuals, in the host's order.
    virtual ON_UUID PlugInID() const = 0;
    virtual const char16_t* PlugInName() const = 0;
    virtual const char16_t* PlugInVersion() const = 0;
    // 1 (or more) loaded; below 1 failed. The default answers 1.
    virtual int OnLoadPlugIn();
    virtual void OnUnloadPlugIn();
    virtual plugin_load_time PlugInLoadTime();
    virtual bool AddToPlugInHelpMenu() const;
    // The default shows nothing and answers false.
    virtual bool OnDisplayPlugInHelp(HWND hWnd) const;
    // A command of a menu the plug-in inserted (InsertPlugInMenuToRhinoMenu),
    // its id in the low 16 bits; true when handled. The default handles
    // nothing.
    virtual bool OnPlugInMenuCommand(WPARAM wParam);
    // Document data: whether to write into this document, then write and
    // read. The defaults write nothing and read nothing.
    virtual bool CallWriteDocument(const CRhinoDoc& doc, const CRhinoFileWriteOptions& options);
    virtual bool WriteDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileWriteOptions& options);
    virtual bool ReadDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileReadOptions& options);

    // The folder of the shared library that holds the plug-in's class, found
    // by the address of its code (dladdr). False when the class is not in a
    // library other than the host's.
    bool GetPlugInFolder(ON_wString& folder) const;
    // The same, empty when not found.
    ON_wString GetPlugInFolder() const;
    // Adds the popups of the plug-in's menu to the host's menu bar, before
    // the bar's plug-in menu at position pos (past the end: after the
    // last). The menu stays the plug-in's; the bar shows it while it lives,
    // and its commands come back through OnPlugInMenuCommand. False for a
    // handle that names no menu, or one already in the bar.
    bool InsertPlugInMenuToRhinoMenu(HMENU hMenu, int pos = 0);
    // Takes the plug-in's menu out of the host's menu bar.
    bool RemovePlugInMenuFromRhino(HMENU hMenu);

private:
    class DataProvider;
    std::unique_ptr<DataProvider> m_provider;
    friend struct PlugInHostAccess;
};

class CRhinoUtilityPlugIn : public CRhinoPlugIn {
public:
    CRhinoUtilityPlugIn() = default;
};

// The plug-in exports, defined by each plug-in library (never by the host).
#if defined(__GNUC__)
#define RHINO_PLUG_IN_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define RHINO_PLUG_IN_EXPORT extern "C"
#endif
RHINO_PLUG_IN_EXPORT const char16_t* RhinoPlugInId();
RHINO_PLUG_IN_EXPORT const char16_t* RhinoPlugInName();
RHINO_PLUG_IN_EXPORT const char* RhinoPlugInVersion();
RHINO_PLUG_IN_EXPORT unsigned int RhinoPlugInSdkVersion();
RHINO_PLUG_IN_EXPORT unsigned int RhinoPlugInSdkServiceRelease();
RHINO_PLUG_IN_EXPORT unsigned int RhinoPlugInMfcVersion();
RHINO_PLUG_IN_EXPORT unsigned int RhinoPlugInMscVersion();
RHINO_PLUG_IN_EXPORT int RhinoPlugInUsesMfc();
RHINO_PLUG_IN_EXPORT const char16_t* RhinoPlugInDeveloperOrganization();
RHINO_PLUG_IN_EXPORT const char16_t* RhinoPlugInDeveloperAddress();
RHINO_PLUG_IN_EXPORT const char16_t* RhinoPlugInDeveloperCountry();
RHINO_PLUG_IN_EXPORT const char16_t* RhinoPlugInDeveloperPhone();
RHINO_PLUG_IN_EXPORT const char16_t* RhinoPlugInDeveloperFax();
RHINO_PLUG_IN_EXPORT const char16_t* RhinoPlugInDeveloperEmail();
RHINO_PLUG_IN_EXPORT const char16_t* RhinoPlugInDeveloperWebsite();
RHINO_PLUG_IN_EXPORT const char16_t* RhinoPlugInUpdateURL();

namespace zh {

// The plug-in objects alive, in construction order.
class PlugInRegistry {
public:
    static const std::vector<CRhinoPlugIn*>& PlugIns();
    // The plug-in object whose PlugInID is the id; the first when several
    // claim it; null when none.
    static CRhinoPlugIn* Find(const ON_UUID& id);
};

// What the host read from a plug-in library.
struct PlugInExports {
    std::u16string id;  // as exported
    std::u16string name;
    std::string version;
    unsigned int sdkVersion = 0;
    unsigned int sdkServiceRelease = 0;
    unsigned int mfcVersion = 0;
    unsigned int mscVersion = 0;
    bool usesMfc = false;
    std::u16string organization, address, country, phone, fax, email, website, updateUrl;
};

// One plug-in library the host tried to load.
struct LoadedPlugIn {
    std::string path;
    PlugInExports exports;
    CRhinoPlugIn* plugin = nullptr;  // null when the library was refused
    bool loaded = false;             // OnLoadPlugIn answered 1 or more
    int loadResult = 0;
    std::string error;  // why it was refused or failed; empty when loaded
    double dlopenSeconds = 0;
    double onLoadSeconds = 0;
};

// Loads the plug-in library at the path (UTF-8). Refused, with the reason in
// the result's error and nothing of it active: a missing file, a file that is
// no shared library for this host (dlopen fails), a required export missing
// (Id, Name, Version, SdkVersion, SdkServiceRelease), other SDK numbers than
// the host's, an id that is no UUID, that no constructed plug-in object
// claims, or that a plug-in already loaded has. Then OnLoadPlugIn runs;
// below 1 or an exception fails the load (reported in error); the commands
// the library made are then withdrawn from the command table. A loaded
// plug-in becomes the document's data provider for its id. The library is
// never closed. The answer is kept in LoadedPlugIns().
const LoadedPlugIn& LoadPlugInLibrary(const std::string& path);
// Loads a plug-in object that is already constructed in this process (a
// plug-in linked into the program, as tests do): the checks that need no
// library (an id, no loaded plug-in with the same id), then OnLoadPlugIn and
// the document provider, exactly as for a library. The answer is kept in
// LoadedPlugIns() with the path "(in process)".
const LoadedPlugIn& LoadPlugIn(CRhinoPlugIn& plugin);
// Every library tried, in order.
const std::vector<LoadedPlugIn>& LoadedPlugIns();
// Calls OnUnloadPlugIn of every loaded plug-in, the last loaded first (an
// exception is caught and reported on the command line), and takes it out
// of the document's providers. Each plug-in is unloaded once.
void UnloadPlugIns();

// A menu in the host's menu bar, inserted by a plug-in.
struct PlugInMenu {
    CRhinoPlugIn* plugin = nullptr;
    HMENU menu = nullptr;
};
// The plug-in menus of the host's menu bar in bar order; menus destroyed by
// their plug-in are left out. A plug-in whose load fails, or that unloads,
// leaves the bar.
std::vector<PlugInMenu> PlugInMenuBar();
// Hands a command id chosen in a plug-in menu of the bar to its plug-in
// (OnPlugInMenuCommand, WM_COMMAND's wParam holding the id in its low 16
// bits); false when the menu is not in the bar, the plug-in is not loaded, or
// it did not handle the id (an exception counts as not handled).
bool DispatchPlugInMenuCommand(HMENU menu, UINT id);

}  // namespace zh

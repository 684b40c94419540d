// Stands in for the host SDK: the plug-in classes, their registry and the
// host's loader (see the header).
#include "platform/host/ui/rhinoSdkPlugIn.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <exception>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_plugin_data.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/win/win_menu.h"

namespace {

// Holds the constructed plug-in objects, whether or not they were loaded: the constructor adds an
// object and the destructor removes it. Loaded() is the separate list of load attempts.
std::vector<CRhinoPlugIn*>& Registry()
{
    // Never destroyed: plug-in objects leave it from their destructors,
    // which may run at exit after this library's statics.
    static auto* plugins = new std::vector<CRhinoPlugIn*>;
    return *plugins;
}

// Holds one entry per load attempt, failed ones included, with the reason in error. Nothing here
// erases an entry, so an index stays valid, but an addition may move the vector's storage and
// leave earlier references and pointers into it dangling.
std::vector<zh::LoadedPlugIn>& Loaded()
{
    static auto* loaded = new std::vector<zh::LoadedPlugIn>;
    return *loaded;
}

// The menus in bar order. InsertPlugInMenuToRhinoMenu keeps each menu handle in here at most once,
// so a handle identifies one plug-in.
std::vector<zh::PlugInMenu>& Bar()
{
    static auto* bar = new std::vector<zh::PlugInMenu>;
    return *bar;
}

// Call this after the bar has been changed, so that a presenter reading it back sees the new
// state. Without a presenter the call does nothing.
void NotifyMenuBar()
{
    if (zh::MenuPresenter* p = zh::CurrentMenuPresenter()) p->MenuBarChanged();
}

// A plug-in that failed to load or was unloaded has no menu in the bar.
void RemoveMenusOf(const CRhinoPlugIn* plugin)
{
    auto& bar = Bar();
    const size_t before = bar.size();
    bar.erase(std::remove_if(bar.begin(), bar.end(), [plugin](const zh::PlugInMenu& m) { return m.plugin == plugin; }),
              bar.end());
    // A plug-in that never inserted a menu leaves the size unchanged, and the presenter is not
    // disturbed.
    if (bar.size() != before) NotifyMenuBar();
}

// Stays false while OnLoadPlugIn is still running, because the load functions work on a copy and
// store it in the list at the end. Entries of destroyed plug-ins have a null pointer and loaded
// false, so they do not match.
bool IsLoaded(const CRhinoPlugIn* plugin)
{
    for (const zh::LoadedPlugIn& l : Loaded()) {
        if (l.plugin == plugin && l.loaded) return true;
    }
    return false;
}

}  // namespace

// The plug-in as the document's data provider for its id.
class CRhinoPlugIn::DataProvider : public zh::DocumentDataProvider {
public:
    explicit DataProvider(CRhinoPlugIn& plugin) : m_plugin(plugin) {}
    ON_UUID PlugInID() const override { return m_plugin.PlugInID(); }
    // An exception here counts as a plain no, without a message, unlike in the write and read
    // calls below.
    bool CallWriteDocument(const CRhinoDoc& doc, const CRhinoFileWriteOptions& options) override
    {
        try {
            return m_plugin.CallWriteDocument(doc, options);
        } catch (...) {
            return false;
        }
    }
    bool WriteDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileWriteOptions& options) override
    {
        // A plug-in's exception must not stop the host's save: what it wrote
        // stays, marked as failed.
        try {
            return m_plugin.WriteDocument(doc, archive, options);
        } catch (...) {
            RhinoApp().Print("%s: writing its document data failed\n",
                             zh::Utf16ToUtf8(m_plugin.PlugInName()).c_str());
            return false;
        }
    }
    bool ReadDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileReadOptions& options) override
    {
        try {
            return m_plugin.ReadDocument(doc, archive, options);
        } catch (...) {
            RhinoApp().Print("%s: reading its document data failed\n",
                             zh::Utf16ToUtf8(m_plugin.PlugInName()).c_str());
            return false;
        }
    }

private:
    // A plain reference is enough because the plug-in owns this provider through m_provider, so
    // the provider cannot outlive it.
    CRhinoPlugIn& m_plugin;
};

// The loader's way into the private provider.
struct PlugInHostAccess {
    static bool Provide(CRhinoPlugIn& plugin)
    {
        // The provider is created at the first registration and then kept, so the address given to
        // the registry stays the same for the plug-in's lifetime.
        if (!plugin.m_provider) plugin.m_provider = std::make_unique<CRhinoPlugIn::DataProvider>(plugin);
        return zh::RegisterDocumentDataProvider(*plugin.m_provider);
    }
    // Ends the registration but keeps the provider object; the destructor may unregister it a
    // second time.
    static void StopProviding(CRhinoPlugIn& plugin)
    {
        if (plugin.m_provider) zh::UnregisterDocumentDataProvider(*plugin.m_provider);
    }
};

// Only the pointer is stored. While this base constructor runs, virtual calls do not reach the
// derived class, so the id cannot be asked for yet; Load and Find ask for it later.
CRhinoPlugIn::CRhinoPlugIn() { Registry().push_back(this); }

CRhinoPlugIn::~CRhinoPlugIn()
{
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    // Must happen here in the destructor's body: m_provider is destroyed after the body ends, and
    // the document side would be left with a dangling reference.
    if (m_provider) zh::UnregisterDocumentDataProvider(*m_provider);
    auto& bar = Bar();
    const size_t before = bar.size();
    bar.erase(std::remove_if(bar.begin(), bar.end(), [this](const zh::PlugInMenu& m) { return m.plugin == this; }),
              bar.end());
    // The load entry stays as a record and only loses its pointer. Erasing it would shift the
    // indexes that a load in progress uses to store its result.
    for (zh::LoadedPlugIn& l : Loaded()) {
        if (l.plugin == this) {
            l.plugin = nullptr;
            l.loaded = false;
        }
    }
    // The notification comes last, when registry, menus and load entries have all dropped this
    // object, so a presenter that reads them back does not meet it. That is why the menus are
    // removed by hand above and not through RemoveMenusOf, which notifies at once.
    if (bar.size() != before) NotifyMenuBar();
}

// RunOnLoad takes an answer below 1 as a failed load, so a plug-in that needs no start-up work can
// keep this default.
int CRhinoPlugIn::OnLoadPlugIn() { return 1; }
void CRhinoPlugIn::OnUnloadPlugIn() {}
CRhinoPlugIn::plugin_load_time CRhinoPlugIn::PlugInLoadTime() { return load_plugin_when_needed; }
bool CRhinoPlugIn::AddToPlugInHelpMenu() const { return false; }
bool CRhinoPlugIn::OnDisplayPlugInHelp(HWND) const { return false; }
bool CRhinoPlugIn::OnPlugInMenuCommand(WPARAM) { return false; }
// The three document defaults fit together: the plug-in does not ask to write, and the write and
// read steps succeed without touching the archive.
bool CRhinoPlugIn::CallWriteDocument(const CRhinoDoc&, const CRhinoFileWriteOptions&) { return false; }
bool CRhinoPlugIn::WriteDocument(CRhinoDoc&, ON_BinaryArchive&, const CRhinoFileWriteOptions&) { return true; }
bool CRhinoPlugIn::ReadDocument(CRhinoDoc&, ON_BinaryArchive&, const CRhinoFileReadOptions&) { return true; }

ON_wString CRhinoPlugIn::GetPlugInFolder() const
{
    ON_wString folder;
    GetPlugInFolder(folder);
    return folder;
}

bool CRhinoPlugIn::GetPlugInFolder(ON_wString& folder) const
{
    // The most derived class's virtual table lies in the library that
    // defines the class: the plug-in's.
    const void* vtable = *reinterpret_cast<const void* const*>(this);
    // dladdr maps an address to the library that contains it: dli_fname is its path and dli_fbase
    // its load address.
    Dl_info plugin{};
    if (!dladdr(vtable, &plugin) || !plugin.dli_fname) return false;
    Dl_info host{};
    const void* hostCode = reinterpret_cast<const void*>(&zh::PlugInRegistry::PlugIns);
    // An equal load address means the class is defined in the host's own library, as with an
    // in-process plug-in. There is no plug-in folder then, and folder is left unchanged.
    if (dladdr(hostCode, &host) && host.dli_fbase == plugin.dli_fbase) return false;
    std::string path = plugin.dli_fname;
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved) {
        path = resolved;
        free(resolved);
    }
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return false;
    // Cuts off the file name: "/opt/p/a.so" has its last slash at 6 and becomes "/opt/p". For
    // "/a.so" the slash is at 0, and one character is kept so that the root stays "/" and not an
    // empty path.
    path.resize(slash == 0 ? 1 : slash);
    folder = ON_wString(zh::Utf8ToUtf16(path).c_str());
    return true;
}

bool CRhinoPlugIn::InsertPlugInMenuToRhinoMenu(HMENU hMenu, int pos)
{
    // Refuses a handle that is no menu, and one already in the bar, even if another plug-in
    // inserted it. Dispatch relies on this, since it stops at the first entry with the handle.
    if (!IsMenu(hMenu)) return false;
    auto& bar = Bar();
    for (const zh::PlugInMenu& m : bar) {
        if (m.menu == hMenu) return false;
    }
    // A negative pos appends, and one past the end is clamped: with two menus in the bar, -1 and 5
    // both give 2, while 0 puts the menu first.
    const size_t at = pos < 0 ? bar.size() : std::min(static_cast<size_t>(pos), bar.size());
    bar.insert(bar.begin() + static_cast<std::ptrdiff_t>(at), zh::PlugInMenu{this, hMenu});
    NotifyMenuBar();
    return true;
}

bool CRhinoPlugIn::RemovePlugInMenuFromRhino(HMENU hMenu)
{
    auto& bar = Bar();
    // The owner must match too, so a plug-in cannot take another's menu out of the bar.
    auto it = std::find_if(bar.begin(), bar.end(),
                           [&](const zh::PlugInMenu& m) { return m.menu == hMenu && m.plugin == this; });
    if (it == bar.end()) return false;
    bar.erase(it);
    NotifyMenuBar();
    return true;
}

namespace zh {

const std::vector<CRhinoPlugIn*>& PlugInRegistry::PlugIns() { return Registry(); }

// Searches constructed objects, not loaded ones, so a plug-in whose load failed can still be
// found. If two share an id, the one constructed first is answered. An object whose PlugInID
// throws is passed over.
CRhinoPlugIn* PlugInRegistry::Find(const ON_UUID& id)
{
    if (ON_UuidIsNil(id)) return nullptr;
    for (CRhinoPlugIn* p : Registry()) {
        try {
            if (p->PlugInID() == id) return p;
        } catch (...) {
        }
    }
    return nullptr;
}

namespace {

template <typename F>
F Symbol(void* handle, const char* name)
{
    // dlsym knows no types, so F must match the export's real signature exactly. The result is
    // null for a missing name; callers test it or have checked the name beforehand.
    return reinterpret_cast<F>(dlsym(handle, name));
}

// A missing export and one that answers null both give an empty string. The text is copied, so the
// entry does not depend on the library's memory.
std::u16string WideOrEmpty(void* handle, const char* name)
{
    auto f = Symbol<const char16_t* (*)()>(handle, name);
    const char16_t* s = f ? f() : nullptr;
    return s ? std::u16string(s) : std::u16string();
}

double SecondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Used for refusals before OnLoadPlugIn is called; the entry then names no plug-in. Failures
// inside RunOnLoad set error themselves and leave the pointer in place.
std::string Refuse(LoadedPlugIn& l, const std::string& why)
{
    l.error = why;
    l.plugin = nullptr;
    l.loaded = false;
    return why;
}

// No loaded plug-in has the id; otherwise refused.
bool IdIsFree(LoadedPlugIn& l, const ON_UUID& id, const std::string& idText)
{
    for (const LoadedPlugIn& other : Loaded()) {
        // Entries that failed or were unloaded do not block their id. The plugin test comes before
        // PlugInID because a destroyed plug-in leaves a null pointer in its entry.
        if (&other != &l && other.plugin && other.loaded && other.plugin->PlugInID() == id) {
            Refuse(l, "plug-in \"" + l.path + "\" has the id " + idText + " of the plug-in loaded from \"" +
                          other.path + "\"");
            return false;
        }
    }
    return true;
}

void RunOnLoad(LoadedPlugIn& l, CRhinoPlugIn& plugin);

void Load(LoadedPlugIn& l)
{
    struct stat st{};
    // Checked before dlopen so that a wrong path gets a clear message. stat follows symbolic
    // links, so a link to a regular file passes the next check as well.
    if (l.path.empty() || stat(l.path.c_str(), &st) != 0) {
        Refuse(l, "plug-in \"" + l.path + "\" not found");
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        Refuse(l, "plug-in \"" + l.path + "\" is not a file");
        return;
    }
    // A name without a slash would make dlopen search the library path
    // instead of opening the file named.
    std::string file = l.path;
    if (char* resolved = realpath(l.path.c_str(), nullptr)) {
        file = resolved;
        free(resolved);
    }
    // Objects already constructed are not the new library's.
    const std::vector<CRhinoPlugIn*> before = Registry();
    const auto t0 = std::chrono::steady_clock::now();
    // Clears any earlier error, so the text read after a failed dlopen belongs to this call.
    dlerror();
    // The library's static constructors run inside this call and add its plug-in object to the
    // registry. RTLD_NOW makes unresolved symbols fail here and not at some later call; RTLD_LOCAL
    // keeps the identically named exports of several plug-ins apart.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    l.dlopenSeconds = SecondsSince(t0);
    if (!handle) {
        const char* e = dlerror();
        Refuse(l, "plug-in \"" + l.path + "\" cannot be loaded: " + (e ? e : "not a shared library"));
        return;
    }
    // The library stays open even when refused: objects it constructed may
    // still be referenced, and closing it would run their destructors late.
    static const char* const required[] = {"RhinoPlugInId", "RhinoPlugInName", "RhinoPlugInVersion",
                                           "RhinoPlugInSdkVersion", "RhinoPlugInSdkServiceRelease"};
    // This check has to precede the reads below, which call the version exports without testing
    // for null.
    for (const char* name : required) {
        if (!dlsym(handle, name)) {
            Refuse(l, "plug-in \"" + l.path + "\" lacks the export " + name);
            return;
        }
    }
    PlugInExports& e = l.exports;
    e.id = WideOrEmpty(handle, "RhinoPlugInId");
    e.name = WideOrEmpty(handle, "RhinoPlugInName");
    const char* version = Symbol<const char* (*)()>(handle, "RhinoPlugInVersion")();
    e.version = version ? version : "";
    e.sdkVersion = Symbol<unsigned int (*)()>(handle, "RhinoPlugInSdkVersion")();
    e.sdkServiceRelease = Symbol<unsigned int (*)()>(handle, "RhinoPlugInSdkServiceRelease")();
    // The Mfc and Msc exports are optional: when one is absent, the field keeps its default.
    if (auto f = Symbol<unsigned int (*)()>(handle, "RhinoPlugInMfcVersion")) e.mfcVersion = f();
    if (auto f = Symbol<unsigned int (*)()>(handle, "RhinoPlugInMscVersion")) e.mscVersion = f();
    if (auto f = Symbol<int (*)()>(handle, "RhinoPlugInUsesMfc")) e.usesMfc = f() != 0;
    e.organization = WideOrEmpty(handle, "RhinoPlugInDeveloperOrganization");
    e.address = WideOrEmpty(handle, "RhinoPlugInDeveloperAddress");
    e.country = WideOrEmpty(handle, "RhinoPlugInDeveloperCountry");
    e.phone = WideOrEmpty(handle, "RhinoPlugInDeveloperPhone");
    e.fax = WideOrEmpty(handle, "RhinoPlugInDeveloperFax");
    e.email = WideOrEmpty(handle, "RhinoPlugInDeveloperEmail");
    e.website = WideOrEmpty(handle, "RhinoPlugInDeveloperWebsite");
    e.updateUrl = WideOrEmpty(handle, "RhinoPlugInUpdateURL");

    // Both numbers must be equal; a newer one is refused just like an older one. The test stands
    // before the first virtual call on the new plug-in object, whose class layout is only known to
    // fit for the same SDK. The exports are already stored, so a refused entry still tells its
    // name and versions.
    if (e.sdkVersion != RHINO_SDK_VERSION || e.sdkServiceRelease != RHINO_SDK_SERVICE_RELEASE) {
        Refuse(l, "plug-in \"" + l.path + "\" was built for another SDK (" + std::to_string(e.sdkVersion) + ", " +
                      std::to_string(e.sdkServiceRelease) + "; this host has " + std::to_string(RHINO_SDK_VERSION) +
                      ", " + std::to_string(RHINO_SDK_SERVICE_RELEASE) + ")");
        return;
    }
    const std::string idText = Utf16ToUtf8(e.id);
    const ON_UUID id = ON_UuidFromString(idText.c_str());
    if (ON_UuidIsNil(id)) {
        Refuse(l, "plug-in \"" + l.path + "\" exports no valid id (\"" + idText + "\")");
        return;
    }
    if (!IdIsFree(l, id, idText)) return;
    CRhinoPlugIn* plugin = nullptr;
    // Looks for an object that was not there before dlopen and whose id equals the exported one.
    // dlopen on a library that is already open runs no constructors again, so its object counts as
    // old and is not matched.
    for (CRhinoPlugIn* p : Registry()) {
        if (std::find(before.begin(), before.end(), p) != before.end()) continue;
        try {
            if (p->PlugInID() == id) {
                plugin = p;
                break;
            }
        } catch (...) {
        }
    }
    if (!plugin) {
        Refuse(l, "plug-in \"" + l.path + "\" holds no plug-in object with its id " + idText);
        return;
    }
    RunOnLoad(l, *plugin);
}

}  // namespace

// Loads an object that lives in the process already, so there are no exports to check; the id
// comes from the object itself. The reference answered is good until the next load adds an entry.
const LoadedPlugIn& LoadPlugIn(CRhinoPlugIn& plugin)
{
    auto& loaded = Loaded();
    loaded.push_back(LoadedPlugIn{});
    LoadedPlugIn l;
    l.path = "(in process)";
    const size_t index = loaded.size() - 1;
    ON_UUID id = ON_nil_uuid;
    try {
        id = plugin.PlugInID();
    } catch (...) {
    }
    // Room for the 36 characters of an id's text and the closing zero.
    char text[37] = {};
    ON_UuidToString(id, text);
    if (ON_UuidIsNil(id)) {
        Refuse(l, "the plug-in object has no valid id");
    } else if (IdIsFree(l, id, text)) {
        l.exports.id = Utf8ToUtf16(text);
        RunOnLoad(l, plugin);
    }
    loaded[index] = l;
    if (!l.error.empty()) RhinoApp().Print("%s\n", l.error.c_str());
    return loaded[index];
}

namespace {

// The last step of both ways to load. l is the caller's working copy, and the caller stores it in
// the list and prints its error. On each failure the menus that OnLoadPlugIn may have inserted are
// taken out again.
void RunOnLoad(LoadedPlugIn& l, CRhinoPlugIn& pluginRef)
{
    CRhinoPlugIn* plugin = &pluginRef;
    l.plugin = plugin;
    const auto t1 = std::chrono::steady_clock::now();
    try {
        l.loadResult = plugin->OnLoadPlugIn();
    } catch (const std::exception& ex) {
        RemoveMenusOf(plugin);
        l.onLoadSeconds = SecondsSince(t1);
        l.error = "plug-in \"" + l.path + "\" failed to load: " + ex.what();
        return;
    } catch (...) {
        RemoveMenusOf(plugin);
        l.onLoadSeconds = SecondsSince(t1);
        l.error = "plug-in \"" + l.path + "\" failed to load: an exception";
        return;
    }
    l.onLoadSeconds = SecondsSince(t1);
    if (l.loadResult < 1) {
        RemoveMenusOf(plugin);
        l.error = "plug-in \"" + l.path + "\" failed to load (OnLoadPlugIn answered " +
                  std::to_string(l.loadResult) + ")";
        return;
    }
    // Set only after OnLoadPlugIn has succeeded; the document provider is registered after that,
    // so a failed plug-in never takes part in saving.
    l.loaded = true;
    // A refused registration does not undo the load: the message is printed, error stays empty and
    // the plug-in remains loaded without its document data.
    if (!PlugInHostAccess::Provide(*plugin)) {
        RhinoApp().Print("plug-in \"%s\": another provider holds its document data id\n", l.path.c_str());
    }
}

}  // namespace

const LoadedPlugIn& LoadPlugInLibrary(const std::string& path)
{
    // A copy taken before the library opens, since its constructors may add commands. If the load
    // fails, the commands not in this copy are withdrawn: with 10 before and 13 after, the three
    // new ones.
    const std::vector<CRhinoCommand*> commandsBefore = CommandList();
    auto& loaded = Loaded();
    loaded.push_back(LoadedPlugIn{});
    loaded.back().path = path;
    // Loading may construct objects that load plug-ins again: work on a
    // copy and store it afterwards.
    LoadedPlugIn l = loaded.back();
    const size_t index = loaded.size() - 1;
    Load(l);
    // The library stays open; the commands it made must not run without it.
    if (!l.loaded) {
        for (CRhinoCommand* c : CommandList()) {
            if (std::find(commandsBefore.begin(), commandsBefore.end(), c) == commandsBefore.end()) {
                WithdrawCommand(c);
            }
        }
    }
    loaded[index] = l;
    if (!l.error.empty()) RhinoApp().Print("%s\n", l.error.c_str());
    return loaded[index];
}

const std::vector<LoadedPlugIn>& LoadedPlugIns() { return Loaded(); }

void UnloadPlugIns()
{
    auto& loaded = Loaded();
    // Goes backwards, so plug-ins loaded later are unloaded first. The test of i comes before the
    // decrement, which ends the loop at 0 without wrapping the unsigned index.
    for (size_t i = loaded.size(); i-- > 0;) {
        LoadedPlugIn& l = loaded[i];
        if (!l.loaded || !l.plugin) continue;
        // Cleared before the plug-in is called: menu commands no longer reach it while it unloads,
        // and a second UnloadPlugIns skips it. The library and the plug-in object stay in memory.
        l.loaded = false;
        CRhinoPlugIn* plugin = l.plugin;
        PlugInHostAccess::StopProviding(*plugin);
        try {
            plugin->OnUnloadPlugIn();
        } catch (...) {
            RhinoApp().Print("plug-in \"%s\" failed to unload\n", l.path.c_str());
        }
        RemoveMenusOf(plugin);
    }
}

std::vector<PlugInMenu> PlugInMenuBar()
{
    std::vector<PlugInMenu> out;
    for (const PlugInMenu& m : Bar()) {
        // A menu may have been destroyed after it was inserted. Such entries are left out of the
        // answer but stay in the bar's own list.
        if (IsMenu(m.menu)) out.push_back(m);
    }
    return out;
}

bool DispatchPlugInMenuCommand(HMENU menu, UINT id)
{
    for (const PlugInMenu& m : Bar()) {
        if (m.menu != menu) continue;
        // Refuses commands for a plug-in that is still loading, failed to load or was unloaded.
        if (!IsLoaded(m.plugin)) return false;
        try {
            // Returns straight from the call and does not touch m afterwards, so the handler may
            // insert or remove menus although the loop was walking the bar.
            return m.plugin->OnPlugInMenuCommand(MAKEWPARAM(id, 0));
        } catch (...) {
            return false;
        }
    }
    return false;
}

}  // namespace zh

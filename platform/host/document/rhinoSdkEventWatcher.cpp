// Stands in for the host SDK: the watcher lists and the default callbacks.
#include "platform/host/document/rhinoSdkEventWatcher.h"

#include <algorithm>
#include <vector>

#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/zh_document_internal.h"

namespace {

// Never destroyed: watchers that are statics themselves unregister at exit.
std::vector<CRhinoEventWatcher*>& Watchers()
{
    static auto* list = new std::vector<CRhinoEventWatcher*>;
    return *list;
}

// Kept apart from Watchers(), so NotifyWatchers never reaches the Ex kind. It outlives static
// watchers for the same reason, as ~CRhinoEventWatcherEx also erases from it.
std::vector<CRhinoEventWatcherEx*>& WatchersEx()
{
    static auto* list = new std::vector<CRhinoEventWatcherEx*>;
    return *list;
}

template <class T>
void Append(std::vector<T*>& list, T* w)
{
    // A pointer is held at most once; a duplicate would be called twice in each round.
    if (std::find(list.begin(), list.end(), w) == list.end()) list.push_back(w);
}

template <class T>
void Erase(std::vector<T*>& list, T* w)
{
    // The remaining watchers keep their order: erasing b from a, b, c leaves a, c. An absent
    // pointer erases an empty range, so unregistering twice, or before destruction, does nothing.
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

template <class T>
bool Holds(const std::vector<T*>& list, const T* w)
{
    // Compares addresses without dereferencing w, so it can be asked about a watcher that has
    // already been destroyed.
    return std::find(list.begin(), list.end(), w) != list.end();
}

}  // namespace

namespace zh {

namespace {
// A count rather than a flag, so that scopes can nest: with two alive the depth is 2, and ending
// the inner one leaves 1, still hushed.
int& HushDepth()
{
    static int depth = 0;
    return depth;
}
}  // namespace

HushedWatchers::HushedWatchers() { ++HushDepth(); }
HushedWatchers::~HushedWatchers() { --HushDepth(); }

void NotifyWatchers(const std::function<void(CRhinoEventWatcher&)>& f)
{
    // Events raised while hushed are dropped, not queued. The depth is read once per round, so a
    // scope opened inside a callback silences nested rounds but not the rest of this one.
    if (HushDepth() > 0) return;
    // Iterates over a copy because a callback may register or unregister watchers, which would
    // invalidate iterators into the live list. A watcher added meanwhile waits for the next round.
    const std::vector<CRhinoEventWatcher*> round = Watchers();
    for (CRhinoEventWatcher* w : round) {
        // The order of the tests matters: w may have been destroyed by an earlier callback, so
        // IsEnabled() may be called only once the live list is known to hold it.
        if (!Holds(Watchers(), w) || !w->IsEnabled()) continue;
        try {
            f(*w);
        } catch (...) {
            // A failing watcher must not leave the document half-told.
        }
    }
}

// Does not consult HushDepth(), so idle watchers are told even while a HushedWatchers is alive.
void NotifyIdleWatchers(const std::function<void(CRhinoIsIdle&)>& f)
{
    const std::vector<CRhinoEventWatcherEx*> round = WatchersEx();
    for (CRhinoEventWatcherEx* w : round) {
        if (!Holds(WatchersEx(), w) || !w->IsEnabled()) continue;
        // The list mixes all Ex watchers; those that are not CRhinoIsIdle yield null and are
        // skipped.
        auto* idle = dynamic_cast<CRhinoIsIdle*>(w);
        if (!idle) continue;
        try {
            f(*idle);
        } catch (...) {
        }
    }
}

void NotifyDisplayModeWatchers(const CRhinoDisplayModeChanged::CParameters& params)
{
    const std::vector<CRhinoEventWatcherEx*> round = WatchersEx();
    for (CRhinoEventWatcherEx* w : round) {
        if (!Holds(WatchersEx(), w) || !w->IsEnabled()) continue;
        // A cross-cast: CRhinoDisplayModeChanged does not derive from CRhinoEventWatcherEx, so
        // this succeeds only for an object whose class inherits both.
        auto* watcher = dynamic_cast<CRhinoDisplayModeChanged*>(w);
        if (!watcher) continue;
        try {
            watcher->Notify(params);
        } catch (...) {
        }
    }
}

}  // namespace zh

CRhinoEventWatcher::CRhinoEventWatcher() = default;

CRhinoEventWatcher::~CRhinoEventWatcher()
{
    Erase(Watchers(), this);
}

void CRhinoEventWatcher::Register()
{
    Append(Watchers(), this);
}

void CRhinoEventWatcher::UnRegister()
{
    Erase(Watchers(), this);
}

bool CRhinoEventWatcher::IsRegistered() const
{
    return Holds(Watchers(), this);
}

// The default callbacks are empty, so a watcher overrides only the events it needs.
void CRhinoEventWatcher::OnCloseDocument(CRhinoDoc&) {}
void CRhinoEventWatcher::OnNewDocument(CRhinoDoc&) {}
void CRhinoEventWatcher::OnEndOpenDocument(CRhinoDoc&, const char16_t*, bool, bool) {}
void CRhinoEventWatcher::OnBeginSaveDocument(CRhinoDoc&, const char16_t*, bool) {}
void CRhinoEventWatcher::OnEndSaveDocument(CRhinoDoc&, const char16_t*, bool) {}
void CRhinoEventWatcher::OnSetActiveView(CRhinoView*) {}
void CRhinoEventWatcher::OnBeginCommand(const CRhinoCommand&, const CRhinoCommandContext&) {}
void CRhinoEventWatcher::OnEndCommand(const CRhinoCommand&, const CRhinoCommandContext&, CRhinoCommand::result) {}
void CRhinoEventWatcher::OnAddObject(CRhinoDoc&, CRhinoObject&) {}
void CRhinoEventWatcher::OnDeleteObject(CRhinoDoc&, CRhinoObject&) {}
void CRhinoEventWatcher::OnReplaceObject(CRhinoDoc&, CRhinoObject&, CRhinoObject&) {}
void CRhinoEventWatcher::OnUnDeleteObject(CRhinoDoc&, CRhinoObject&) {}
void CRhinoEventWatcher::OnPurgeObject(CRhinoDoc&, CRhinoObject&) {}
void CRhinoEventWatcher::OnSelectObject(CRhinoDoc&, const CRhinoObject&) {}
void CRhinoEventWatcher::OnModifyObjectAttributes(CRhinoDoc&, CRhinoObject&, const CRhinoObjectAttributes&) {}
void CRhinoEventWatcher::OnUpdateObjectMesh(CRhinoDoc&, CRhinoObject&, ON::mesh_type) {}
void CRhinoEventWatcher::LayerTableEvent(layer_event, const CRhinoLayerTable&, int, const ON_Layer*) {}
void CRhinoEventWatcher::MaterialTableEvent(material_event, const CRhinoMaterialTable&, int, const ON_Material*) {}
void CRhinoEventWatcher::UndoEvent(undo_event, unsigned int) {}
void CRhinoEventWatcher::OnAppSettingsChanged() {}

void zh::NotifyAppSettingsChanged()
{
    // Goes through the common round, so a settings change is also dropped while hushed.
    zh::NotifyWatchers([](CRhinoEventWatcher& w) { w.OnAppSettingsChanged(); });
}

CRhinoEventWatcherEx::CRhinoEventWatcherEx(const ON_UUID& plugin_id) : m_plugin_id(plugin_id) {}

CRhinoEventWatcherEx::~CRhinoEventWatcherEx()
{
    Erase(WatchersEx(), this);
}

void CRhinoEventWatcherEx::Register()
{
    Append(WatchersEx(), this);
}

void CRhinoEventWatcherEx::UnRegister()
{
    Erase(WatchersEx(), this);
}

bool CRhinoEventWatcherEx::IsRegistered() const
{
    return Holds(WatchersEx(), this);
}

CRhinoDoc* CRhinoCommandContext::Document() const
{
    // Serial 0 means no document and skips the lookup; otherwise the document is looked up anew on
    // each call.
    return m_rhino_doc_sn ? CRhinoDoc::FromRuntimeSerialNumber(m_rhino_doc_sn) : nullptr;
}

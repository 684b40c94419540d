// Stand-in host: dock bars and their manager (see the header).
#include "platform/host/ui/rhinoSdkDockBar.h"

#include "platform/host/ui/zh_window.h"

// Keeps only the size. LOWORD and HIWORD unpack two 16-bit halves, so a packed size of 640 by 480
// is read back as those two numbers. Every message returns 0, which leaves an override free to act
// first and then pass any message on to here.
LRESULT CRhinoUiDockBar::WindowProc(UINT message, WPARAM /*wParam*/, LPARAM lParam) {
    if (message == WM_SIZE) {
        m_client_width = LOWORD(lParam);
        m_client_height = HIWORD(lParam);
    }
    return 0;
}

CRhinoUiDockBarManager::~CRhinoUiDockBarManager() { DestroyAll(); }

// Linear search by the id each bar reports. Ids are unique in the list because CreateRhinoDockBar
// turns a second bar with a listed id away, so the first match is the only one.
CRhinoUiDockBarManager::Entry* CRhinoUiDockBarManager::find(const ON_UUID& id) const {
    for (const auto& entry : m_bars) {
        if (entry->bar->DockBarID() == id) {
            return entry.get();
        }
    }
    return nullptr;
}

CRhinoUiDockBar* CRhinoUiDockBarManager::CreateRhinoDockBar(const CRuntimeClass* pRuntimeClass,
                                                            const ON_UUID& plug_in_id, bool bCreateVisible,
                                                            UINT initialDockBarId, DWORD allowedDockSides,
                                                            const POINT* pFloatPoint, DWORD dwStyle) {
    if (pRuntimeClass == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CWnd> object(pRuntimeClass->CreateObject());
    auto* bar = dynamic_cast<CRhinoUiDockBar*>(object.get());
    // A class that makes some other CWnd and a bar with a listed id both end here; the unique_ptr
    // still owns the object and deletes it on return.
    if (bar == nullptr || find(bar->DockBarID()) != nullptr) {
        return nullptr;
    }
    object.release();
    auto entry = std::make_unique<Entry>();
    entry->bar.reset(bar);
    // Of the float point only its presence is kept, as the floating flag; its coordinates are not
    // stored.
    entry->placement = Placement{plug_in_id, initialDockBarId, allowedDockSides, pFloatPoint != nullptr, dwStyle};
    bar->m_hWnd = zh::NewWindowHandle();
    if (m_presenter != nullptr) {
        m_presenter->DockBarCreated(*bar);
    }
    // The handle and the presenter's widget come before WM_CREATE and the controls, because the
    // controls may need a window to sit in. The bar joins m_bars only once they are built, so
    // until then find() does not see it.
    bar->WindowProc(WM_CREATE, 0, 0);
    if (!bar->CreateDockBarControls()) {
        // Undoes the steps in the same order as DestroyDockBar; the bar itself is deleted when
        // entry goes out of scope.
        bar->WindowProc(WM_DESTROY, 0, 0);
        if (m_presenter != nullptr) {
            m_presenter->DockBarDestroyed(*bar);
        }
        zh::UnregisterWindow(bar->m_hWnd);
        return nullptr;
    }
    m_bars.push_back(std::move(entry));
    if (bCreateVisible) {
        setVisible(*m_bars.back(), true, true);
    }
    return bar;
}

void CRhinoUiDockBarManager::setVisible(Entry& entry, bool visible, bool tellPresenter) {
    if (entry.bar->m_visible == visible) {
        return;
    }
    // The flag changes before the presenter is told, so a presenter that answers by calling
    // ReportVisibility with the same state stops at the check above instead of looping.
    entry.bar->m_visible = visible;
    if (tellPresenter && m_presenter != nullptr) {
        m_presenter->DockBarShown(*entry.bar, visible);
    }
    entry.bar->OnShowDockBar(visible ? 0 : 1);
}

bool CRhinoUiDockBarManager::ShowDockBar(const ON_UUID& dock_bar_id, bool bShow, bool /*bDelay*/) {
    Entry* entry = find(dock_bar_id);
    if (entry == nullptr) {
        return false;
    }
    setVisible(*entry, bShow, true);
    return true;
}

bool CRhinoUiDockBarManager::IsDockBarVisible(const ON_UUID& dock_bar_id) const {
    const Entry* entry = find(dock_bar_id);
    return entry != nullptr && entry->bar->IsVisible();
}

CRhinoUiDockBar* CRhinoUiDockBarManager::FindDockBar(const ON_UUID& dock_bar_id) const {
    const Entry* entry = find(dock_bar_id);
    return entry != nullptr ? entry->bar.get() : nullptr;
}

// The pointer leads into the bar's heap-allocated Entry, so adding other bars does not move it; it
// ends with the bar.
const CRhinoUiDockBarManager::Placement* CRhinoUiDockBarManager::PlacementOf(const ON_UUID& dock_bar_id) const {
    const Entry* entry = find(dock_bar_id);
    return entry != nullptr ? &entry->placement : nullptr;
}

bool CRhinoUiDockBarManager::DestroyDockBar(const ON_UUID& dock_bar_id) {
    for (auto it = m_bars.begin(); it != m_bars.end(); ++it) {
        if ((*it)->bar->DockBarID() == dock_bar_id) {
            // Taken out of the list before any handler runs, so a nested call for the same id
            // finds nothing and the bar is not destroyed twice. The handle stays registered until
            // WM_DESTROY and the presenter are done with it.
            std::unique_ptr<Entry> entry = std::move(*it);
            m_bars.erase(it);
            entry->bar->WindowProc(WM_DESTROY, 0, 0);
            if (m_presenter != nullptr) {
                m_presenter->DockBarDestroyed(*entry->bar);
            }
            zh::UnregisterWindow(entry->bar->m_hWnd);
            return true;
        }
    }
    return false;
}

void CRhinoUiDockBarManager::DestroyAll() {
    // Goes from the newest bar to the oldest and looks at the list afresh each time, so a handler
    // that destroys further bars does no harm to the loop.
    while (!m_bars.empty()) {
        DestroyDockBar(m_bars.back()->bar->DockBarID());
    }
}

void CRhinoUiDockBarManager::ReportVisibility(const ON_UUID& dock_bar_id, bool visible) {
    if (Entry* entry = find(dock_bar_id)) {
        // The presenter is not told, since the change came from its side; the bar still gets
        // OnShowDockBar.
        setVisible(*entry, visible, false);
    }
}

void CRhinoUiDockBarManager::ReportClientSize(const ON_UUID& dock_bar_id, int width, int height) {
    if (Entry* entry = find(dock_bar_id)) {
        // WM_SIZE carries 16 bits for each side. Without the clamp a width of 70000 would arrive
        // as 4464 (70000 - 65536); with it the bar sees 65535, and a negative width becomes 0.
        const int w = width < 0 ? 0 : (width > 0xFFFF ? 0xFFFF : width);
        const int h = height < 0 ? 0 : (height > 0xFFFF ? 0xFFFF : height);
        entry->bar->WindowProc(WM_SIZE, 0, MAKELPARAM(w, h));
        entry->bar->WindowProc(WM_PAINT, 0, 0);
    }
}

CRhinoUiDockBarManager& RhinoUiDockBarManager() {
    // Never destroyed: bars hold Qt widgets that must not outlive the Qt
    // application; the host destroys them at the end of its run.
    static CRhinoUiDockBarManager* manager = new CRhinoUiDockBarManager;
    return *manager;
}

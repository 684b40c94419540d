// Stands in for the host's dock bars: CRhinoUiDockBar, a panel window the
// host docks beside its views, and the dock-bar manager that creates a bar
// from its runtime class, shows and hides it by its id and forwards the
// window messages of the bar (create, size, paint, destroy). Headless the
// manager is a model; the host program (zorhost) shows each bar through a
// presenter and reports the user's visibility changes and the bar's client
// size (in device pixels) back to the manager.
#pragma once

#include <memory>
#include <vector>

#include "platform/host/base/opennurbs_uuid.h"
#include "platform/mfc/afxruntimeclass.h"
#include "platform/mfc/afxwin.h"
#include "platform/win/win_types.h"

class CRhinoUiDockBar : public CWnd {
public:
    CRhinoUiDockBar() = default;
    ~CRhinoUiDockBar() override = default;

    // The bar's own id, the same in every run.
    virtual ON_UUID DockBarID() const = 0;
    // The caption for a language (1033 English).
    virtual LPCWSTR DockBarName(int language_id) const = 0;
    // Builds the content once the bar's window exists; true on success.
    virtual bool CreateDockBarControls() { return true; }
    // Told when the bar became visible (0) or hidden (1).
    virtual void OnShowDockBar(int show_code) { (void)show_code; }

    bool IsVisible() const { return m_visible; }
    // The client area in device pixels, as the last WM_SIZE gave it.
    int ClientWidth() const { return m_client_width; }
    int ClientHeight() const { return m_client_height; }

    // The bar's window procedure; an override handles what it needs and
    // ends with this one, the host's own handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    friend class CRhinoUiDockBarManager;
    bool m_visible = false;
    int m_client_width = 0;
    int m_client_height = 0;
};

namespace zh {

// How the host program shows the bars. Told after a bar's window handle
// exists and before its controls are built, so it can put a widget behind
// the handle.
class DockBarPresenter {
public:
    virtual ~DockBarPresenter() = default;
    virtual void DockBarCreated(CRhinoUiDockBar& bar) = 0;
    virtual void DockBarShown(CRhinoUiDockBar& bar, bool visible) = 0;
    virtual void DockBarDestroyed(CRhinoUiDockBar& bar) = 0;
};

}  // namespace zh

class CRhinoUiDockBarManager {
public:
    CRhinoUiDockBarManager() = default;
    CRhinoUiDockBarManager(const CRhinoUiDockBarManager&) = delete;
    CRhinoUiDockBarManager& operator=(const CRhinoUiDockBarManager&) = delete;
    ~CRhinoUiDockBarManager();

    // Creates a bar of the runtime class for the plug-in: its window gets a
    // handle, WM_CREATE, then its controls; shown when visible is set. Null
    // when the class makes no dock bar, when a bar with the same id exists,
    // or when the controls cannot be built. The manager owns the bar.
    CRhinoUiDockBar* CreateRhinoDockBar(const CRuntimeClass* pRuntimeClass, const ON_UUID& plug_in_id,
                                        bool bCreateVisible, UINT initialDockBarId, DWORD allowedDockSides,
                                        const POINT* pFloatPoint, DWORD dwStyle);
    // Shows or hides the bar of that id; false when there is none.
    bool ShowDockBar(const ON_UUID& dock_bar_id, bool bShow, bool bDelay);
    bool IsDockBarVisible(const ON_UUID& dock_bar_id) const;
    CRhinoUiDockBar* FindDockBar(const ON_UUID& dock_bar_id) const;
    // Sends WM_DESTROY and deletes the bar; false when there is none.
    bool DestroyDockBar(const ON_UUID& dock_bar_id);
    void DestroyAll();

    // What the manager was asked at creation, for checks.
    struct Placement {
        ON_UUID plug_in_id;
        UINT initial_dock_bar_id;
        DWORD allowed_sides;
        bool floating;
        DWORD style;
    };
    const Placement* PlacementOf(const ON_UUID& dock_bar_id) const;
    int DockBarCount() const { return static_cast<int>(m_bars.size()); }

    // Host program side.
    void SetPresenter(zh::DockBarPresenter* presenter) { m_presenter = presenter; }
    // The user showed or hid the bar in the host program.
    void ReportVisibility(const ON_UUID& dock_bar_id, bool visible);
    // The bar's client area changed (device pixels): WM_SIZE, then WM_PAINT.
    void ReportClientSize(const ON_UUID& dock_bar_id, int width, int height);

private:
    struct Entry {
        std::unique_ptr<CRhinoUiDockBar> bar;
        Placement placement;
    };
    Entry* find(const ON_UUID& id) const;
    void setVisible(Entry& entry, bool visible, bool tellPresenter);

    std::vector<std::unique_ptr<Entry>> m_bars;
    zh::DockBarPresenter* m_presenter = nullptr;
};

// The host's one dock-bar manager.
CRhinoUiDockBarManager& RhinoUiDockBarManager();

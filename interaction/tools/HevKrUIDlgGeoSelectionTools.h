// What a dialog needs to pick a direction or a frame in the views: a plane
// tool "PlaneTool", a light tool "LightTool" without host light and the
// direction context "DirectionContextFrame" in a context menu of its own,
// all bound to the same dialog setting. The bundle keeps the tools in step
// with the choices of the direction context: the plane tool hides while the
// grid is chosen, and the light tool shows its handles while light
// manipulation is on.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"

class HevKrEvent;
class HevKrUIList;
class HevKrUIContextMenu;
class HevKrUIDlgDirectionContext;
class HevKrUI3DPlaneTool;
class HevKrUI3DLightTool;

class HevKrUIDlgGeoSelectionTools : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUIDlgGeoSelectionTools, HevKrEventSubscriber)
    // menuOption: the direction context's entries (the control-point
    // modelling dialog passes 1, all others 0). The flag is not used.
    HevKrUIDlgGeoSelectionTools(HevKrUIList* dialog, const HevKrWString& settingName, int menuOption, bool flag);
    ~HevKrUIDlgGeoSelectionTools() override;

    // Events of the direction context only; others change nothing.
    void OnDirectionContextChanged(HevKrEvent& event, HevKrEventSender& sender, int code);

    HevKrUI3DPlaneTool* GetPlaneTool() const { return m_planeTool.Get(); }
    HevKrUI3DLightTool* GetLightTool() const { return m_lightTool.Get(); }
    HevKrUIDlgDirectionContext* GetDirectionContext() const { return m_directionContext.Get(); }
    HevKrUIContextMenu* GetContextMenu() const { return m_contextMenu.Get(); }
    bool IsLightManipulationShown() const { return m_lightManipulationShown; }

private:
    HevKrRefPtr<HevKrUI3DPlaneTool> m_planeTool;
    HevKrRefPtr<HevKrUI3DLightTool> m_lightTool;
    HevKrRefPtr<HevKrUIDlgDirectionContext> m_directionContext;
    bool m_lightManipulationShown = false;
    HevKrRefPtr<HevKrUIContextMenu> m_contextMenu;
};

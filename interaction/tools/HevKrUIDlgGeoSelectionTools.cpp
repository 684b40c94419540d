/*
 * Builds a context menu, a direction frame inside it and two 3D tools over one dialog, then lets
 * the events of the direction frame drive the tools. Three event types end in one handler, which
 * reads the frame's current state instead of the event. The last light state applied is kept in a
 * member, so the light tool is touched only when that state changes.
 */
#include "interaction/tools/HevKrUIDlgGeoSelectionTools.h"

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "interaction/tools/HevKrUI3DLightTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "interaction/tools/HevKrUIDlgDirectionContext.h"

HevKrUIDlgGeoSelectionTools::HevKrUIDlgGeoSelectionTools(HevKrUIList* dialog, const HevKrWString& settingName,
                                                         int menuOption, bool) {
    m_contextMenu = HevKrMakeRef<HevKrUIContextMenu>(dialog, HevKrString("HevKrUIDlgGeoSelectionToolsContextMenu"));
    m_directionContext = HevKrMakeRef<HevKrUIDlgDirectionContext>(
        m_contextMenu.Get(), HevKrString("DirectionContextFrame"), menuOption, settingName);
    m_contextMenu->AddFrame(m_directionContext.Get());
    HevKrUIDlgDirectionContext* context = m_directionContext.Get();
    Subscribe(context, HevKrUI3DPlaneModifyEvent(), &HevKrUIDlgGeoSelectionTools::OnDirectionContextChanged, 0);
    Subscribe(context, HevKrUI3DPlaneCustomEvent(), &HevKrUIDlgGeoSelectionTools::OnDirectionContextChanged, 0);
    Subscribe(context, HevKrParModifyEvent(), &HevKrUIDlgGeoSelectionTools::OnDirectionContextChanged, 0);
    if (!m_planeTool) {
        m_planeTool = HevKrMakeRef<HevKrUI3DPlaneTool>(dialog, HevKrString("PlaneTool"), settingName, 15.0, false,
                                                       true, false, false, menuOption, 0);
        m_lightTool = HevKrMakeRef<HevKrUI3DLightTool>(dialog, HevKrString("LightTool"), settingName, 100.0,
                                                       static_cast<std::uint32_t>(-1));
        // Starts the tool from the member's value, so the first comparison in the handler matches
        // what is shown.
        m_lightTool->SetHandlesShown(m_lightManipulationShown);
        m_lightTool->SetHandleColor(0, 255, 0);
        m_planeTool->AttachDirectionContext(context);
    }
    // Comes last, so an event raised by the binding would find the subscriptions and both tools in
    // place.
    m_directionContext->BindGroup();
}

HevKrUIDlgGeoSelectionTools::~HevKrUIDlgGeoSelectionTools() {
    // Goes first, so that no context event reaches the handler while the references below are
    // dropped.
    UnsubscribeAll();
    m_planeTool.Reset();
    m_lightTool.Reset();
    m_directionContext.Reset();
    m_contextMenu.Reset();
}

void HevKrUIDlgGeoSelectionTools::OnDirectionContextChanged(HevKrEvent&, HevKrEventSender& sender, int) {
    auto* context = dynamic_cast<HevKrUIDlgDirectionContext*>(sender.Get());
    if (context == nullptr || !m_planeTool) {
        return;
    }
    // The grid case returns before the light check. If light manipulation is switched on
    // meanwhile, m_lightManipulationShown still holds false, and the first event after the grid is
    // off applies the change.
    if (context->IsGridOn()) {
        m_planeTool->Show(false);
        return;
    }
    m_planeTool->Show(true);
    const bool light = context->IsLightManipActive();
    if (m_lightTool && light != m_lightManipulationShown) {
        m_lightManipulationShown = light;
        m_lightTool->SetHandlesShown(light);
    }
}

/*
 * Connects the interaction layer to its host-side classes by handing it makers and callbacks, and
 * takes them back on removal. The facades call the makers when they need a host object, while the
 * message hook and the event handler's callbacks route mouse input, selection state and double
 * clicks. Installing also acts at once: it creates the host dialog, enables the view manipulator
 * and installs the selection agent. A callback added to one of the two functions needs its
 * counterpart in the other.
 */
#include "host/services/HevKrUIHostServices.h"

#include "host/services/HevKrCurrentViewImpl.h"
#include "host/services/HevKrEventHandlerRHN.h"
#include "host/services/HevKrSelectionAgentRHN.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrPickRequest.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUI3DToolContImpl.h"
#include "host/services/HevKrUI3DViewCompassImpl.h"
#include "host/services/HevKrUI3DViewManipulatorRHN.h"
#include "host/services/HevKrUpdateValueControlImpl.h"
#include "interaction/commands/HevKrViewControllerImpl.h"
#include "interaction/handles/HevKrUI3DHandle.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "interaction/tools/HevKrUI3DToolCont.h"
#include "interaction/tools/HevKrUIDlgUnit.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "interaction/tools/HevKrViewManip.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "platform/host/ui/zh_input.h"

void HevKrInstallUIHostServices() {
    HevKrUI3DToolCont::SetMaker([](bool viewFixed) -> HevKrRefPtr<HevKrUI3DToolContHost> {
        return HevKrMakeRef<HevKrUI3DToolContImpl>(viewFixed);
    });
    HevKrUI3DHandleRep::SetMaker([](HevKrUI3DToolContHost* toolContainer, HevKrUI3DHandleRepHost* parent,
                                    bool ownContainer, const HevKrUI3DHandleAttrImpl& attributes, bool screenSized,
                                    bool viewFixed) -> HevKrRefPtr<HevKrUI3DHandleRepHost> {
        // A parent representation takes precedence over the tool container. The casts give null
        // for a null pointer as well as for a host object of another class, so such a parent falls
        // through to the container.
        if (auto* parentImpl = dynamic_cast<HevKrUI3DHandleRepImpl*>(parent)) {
            return HevKrMakeRef<HevKrUI3DHandleRepImpl>(parentImpl, ownContainer, attributes, screenSized, viewFixed);
        }
        if (auto* container = dynamic_cast<HevKrUI3DToolContImpl*>(toolContainer)) {
            return HevKrMakeRef<HevKrUI3DHandleRepImpl>(container, ownContainer, attributes, screenSized, viewFixed);
        }
        // With neither a usable parent nor a usable container the result is an empty reference.
        return {};
    });
    // Every handle made from here on gets its host side: drawables that
    // listen to the mouse through the message filter.
    HevKrUI3DHandle::SetHostMaker(&HevKrUI3DHandleHostImpl::Make);
    // The unit object lives only for the one call; it holds nothing but the unit kind.
    HevKrUIDlgUnit::SetFormatter([](int unitKind, double value, HevKrWString& text) {
        HevKrUIDlgUnitImpl(unitKind).FormatValue(value, text);
    });
    HevKrViewManip::SetMaker(
        []() -> HevKrRefPtr<HevKrViewManipHost> { return HevKrMakeRef<HevKrViewManipImpl>(); });
    // The four functions are matched by position: get the shared view, release it, read the
    // hovered count, reset it. Swapping the second and the fourth would still compile, since both
    // take and return nothing.
    HevKrCurrentView::SetServices(
        {[]() -> std::shared_ptr<HevKrCurrentViewHost> { return HevKrCurrentViewImpl::GetShared(true); },
         [] { HevKrCurrentViewImpl::ReleaseShared(); }, [] { return HevKrUI3DHandleImpl::GetHoveredCount(); },
         [] { HevKrUI3DHandleImpl::ResetHoveredCount(); }});
    HevKrCurrentCompass::SetMaker([]() -> HevKrRefPtr<HevKrBaseUnknown> { return HevKrCurrentCompassImpl::Acquire(); });
    HevKrCurrentAxis::SetMaker([]() -> HevKrRefPtr<HevKrBaseUnknown> { return HevKrCurrentAxisImpl::Acquire(); });
    // Every view message passes the message filter (keys, radial menu, view
    // manipulator, 3D tools, double-click editing).
    zh::SetPreTranslateHook(HevKrFilterViewMessage);
    HevKrEventHandlerRHN::GetInstance().CreateHostDialog();
    HevKrUI3DViewManipulatorRHN::GetInstance().SetEnabled(true);
    // The view controller switches the view compass, when there is one.
    HevKrViewControllerImpl::SetViewNavigator([](bool active) {
        // Looked up at each call instead of being captured, because the compass may be made or
        // destroyed after this point.
        if (HevKrUI3DViewCompassImpl* compass = HevKrUI3DViewCompassImpl::GetInstance()) {
            compass->SetActive(active);
        }
    });
    HevKrInstallSelectionAgent();
    // The 3D tools hear no mouse while a selection runs.
    HevKrEventHandlerRHN::SetSelectionQuery([] { return HevKrIsSelecting(); });
    // The tools' mouse-input count switches the host's mouse listener.
    HevKrUI3DTool::SetMouseInputSwitch(
        [](bool on) { HevKrMouseEventListenerRHN::GetInstance().SetEnabled(on); });
    // A double click edits the analysis whose curve lies under it, else the
    // feature (or object) the user points at.
    HevKrEventHandlerRHN::SetDoubleClickEditors(
        {[](int x, int y) {
             // The local reference keeps the analysis alive while the manager works on the bare
             // pointer.
             const HevKrRefPtr<HevKrAnalysisDefinition> analysis = PickAnalysisAt(x, y);
             return analysis && HevKrAnalysisManager::Instance().EditAnalysis(analysis.Get());
         },
         [](int x, int y) {
             ON_3dPoint point;
             Krx3DLine line;
             // The pick also fills the point and the line. They are read only when something was
             // picked, because the test of the reference comes first in the expression below.
             const HevKrRefPtr<HevKrFeatureInfo> picked = PickFeatureInfoAt(x, y, point, line);
             return picked && HevKrFeatureManager::Instance().EditPickedObject(
                                  picked, Krx3DPoint(point.x, point.y, point.z), line);
         }});
    HevKrUI3DGeoFactory::SetMaker([](HevKrBaseUnknown* value, HevKrBaseUnknown* handle) -> HevKrRefPtr<HevKrBaseUnknown> {
        // The facade passes the value first, the implementation takes the handle first. Both have
        // the same pointer type here, so the compiler would not notice a wrong order.
        return HevKrMakeRef<HevKrUI3DGeoFactoryImpl>(handle, value);
    });
}

// Empty braces replace each stored function with an empty one. Host objects that were already
// handed out are not touched here.
void HevKrRemoveUIHostServices() {
    HevKrUI3DToolCont::SetMaker({});
    HevKrUI3DHandleRep::SetMaker({});
    HevKrUI3DHandle::SetHostMaker({});
    HevKrUIDlgUnit::SetFormatter({});
    HevKrViewManip::SetMaker({});
    HevKrCurrentView::SetServices({});
    HevKrCurrentCompass::SetMaker({});
    HevKrCurrentAxis::SetMaker({});
    HevKrUI3DGeoFactory::SetMaker({});
    HevKrUI3DTool::SetMouseInputSwitch({});
    // The hook goes before the manipulator is disabled and the selection agent removed, so view
    // messages no longer enter through it while those are taken down.
    zh::SetPreTranslateHook({});
    HevKrViewControllerImpl::SetViewNavigator({});
    // A disabled manipulator handles nothing.
    HevKrUI3DViewManipulatorRHN::GetInstance().SetEnabled(false);
    // Cleared before the selection agent is removed, the reverse of the order in which they were
    // installed.
    HevKrEventHandlerRHN::SetSelectionQuery({});
    HevKrEventHandlerRHN::SetDoubleClickEditors({});
    HevKrRemoveSelectionAgent();
}

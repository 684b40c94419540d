/*
 * Connects a dragged 3D handle to the host's view, picking and mouse input. Drawables report
 * hover, drag and edit calls to the handle, which stores the points, updates its filters and
 * publishes an event; a thin host object subscribes to those events and publishes them again to
 * its own listeners. Placement calls run the other way, from the host object through the handle to
 * its drawables. Picking finds a topology object under a point, and the geometry filter then snaps
 * onto it. A drag has to begin before picking by cursor or point can find anything, because the
 * start of the drag sets the serial limit.
 */
#include "host/services/HevKrUI3DHandleImpl.h"

#include <cstdio>

#include "framework/HevKrEventsCmd.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/HevKrPickRequest.h"
#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUI3DToolContImpl.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "interaction/tools/HevKrUIContextMenuImpl.h"
#include "model/document/HevKrFeatureInfo.h"
#include "platform/host/document/rhinoSdk.h"
#include "topology/HevKrTopBody.h"

namespace {

// One counter shared by all handles. SetHovered moves it by one when a handle's own flag changes,
// so it tells how many handles are hovered, not how many hover calls arrived.
int& HoveredCount() {
    static int count = 0;
    return count;
}

// Builds the name of an alternate drawable made after construction: "Grip" with "2" gives "Grip2".
// Alternates made in the constructor carry the handle's name unchanged.
HevKrString Suffixed(const HevKrString& name, const char* suffix) {
    std::string text(name.GetData(), static_cast<size_t>(name.GetLength()));
    text += suffix;
    return HevKrString(text.c_str());
}

// The topology object of the host object (with its picked component).
HevKrRefPtr<HevKrTopObject> TopObjectOf(const CRhinoObject* object, const ON_COMPONENT_INDEX& component) {
    if (object == nullptr) {
        return {};
    }
    // An invalid component type means that the object was picked as a whole; otherwise the face,
    // edge or other part named by the index is looked up. If no feature info comes back, the
    // result is an empty reference.
    HevKrRefPtr<HevKrFeatureInfo> info = component.m_type == ON_COMPONENT_INDEX::invalid_type
                                             ? HevKrFeatureInfo::FromObject(object)
                                             : HevKrFeatureInfo::FromComponent(object, component);
    return info ? info->GetTopObject() : HevKrRefPtr<HevKrTopObject>();
}

}  // namespace

// A kind of 0 for an alternate means that it is not made; it can be added later through
// CreateFirstAlternate or CreateSecondAlternate. The container and the representation may be null,
// and the other methods test for that.
HevKrUI3DHandleImpl::HevKrUI3DHandleImpl(HevKrUI3DToolContImpl* toolContainer, const HevKrString& name,
                                         HevKrUI3DHandleRepImpl* representation, int primaryKind,
                                         int firstAlternateKind, int secondAlternateKind)
    : m_name(name) {
    // The drawables receive this object's pointer while the representation and both filters are
    // still empty, so nothing they call back during their construction may count on those members.
    m_primary = MakeDrawable(name, primaryKind);
    if (firstAlternateKind != 0) {
        m_firstAlternate = MakeDrawable(name, firstAlternateKind);
    }
    if (secondAlternateKind != 0) {
        m_secondAlternate = MakeDrawable(name, secondAlternateKind);
    }
    m_toolContainer = HevKrRefPtr<HevKrUI3DToolContImpl>(toolContainer);
    m_representation = HevKrRefPtr<HevKrUI3DHandleRepImpl>(representation);
    if (representation != nullptr) {
        representation->MarkAsHandle();
    }
    m_geoFilter = HevKrMakeRef<HevKrUI3DGeoFilterImpl>();
    m_dirFilter = HevKrMakeRef<HevKrUI3DGeoDirFilterImpl>();
    m_alive = true;
    // Only the primary drawable listens at first.
    for (auto* alternate : {m_firstAlternate.Get(), m_secondAlternate.Get()}) {
        if (alternate != nullptr) {
            alternate->StopListening();
        }
    }
}

HevKrUI3DHandleImpl::~HevKrUI3DHandleImpl() {
    // Takes this handle out of the shared hover count; a handle destroyed while hovered would
    // otherwise stay counted.
    SetHovered(false);
    DropDrawables();
    m_representation.Reset();
    m_geoFilter.Reset();
    m_dirFilter.Reset();
    m_toolContainer.Reset();
    m_contextMenu.Reset();
    m_restrictingBody.Reset();
    m_pickedObject.Reset();
    m_alive = false;
}

// The drawable is given a plain pointer to this handle. DropDrawables therefore has to run before
// the handle goes away, which both the destructor and Detach see to.
HevKrRefPtr<HevKrUI3DHandleRHN> HevKrUI3DHandleImpl::MakeDrawable(const HevKrString& name, int kind) {
    return HevKrMakeRef<HevKrUI3DHandleRHN>(name, kind, this);
}

// Each cell is emptied after its drawable has been shut down, so a second call, such as the
// destructor's after Detach, finds nothing left to do.
void HevKrUI3DHandleImpl::DropDrawables() {
    for (HevKrRefPtr<HevKrUI3DHandleRHN>* cell : {&m_primary, &m_firstAlternate, &m_secondAlternate}) {
        if (*cell) {
            (*cell)->DetachImplementation();
            (*cell)->StopListening();
            (*cell)->Shutdown();
            cell->Reset();
        }
    }
}

void HevKrUI3DHandleImpl::SetHovered(bool hovered) {
    // Repeated calls with the same value must not reach the counter. Two hover starts followed by
    // one end give +1 and -1, which brings the count back to where it was.
    if (hovered == m_hovered) {
        return;
    }
    m_hovered = hovered;
    HoveredCount() += hovered ? 1 : -1;
}

int HevKrUI3DHandleImpl::GetHoveredCount() { return HoveredCount(); }

void HevKrUI3DHandleImpl::ResetHoveredCount() { HoveredCount() = 0; }

// ---- drawables and mouse --------------------------------------------------

void HevKrUI3DHandleImpl::BeginHover(const Krx3DPoint& point, const Krx3DPoint& second) {
    m_hoverPoint = point;
    // Hover and drag write the same field: hovering stores its second point here and dragging its
    // anchor, so the value belongs to whichever notification came last.
    m_dragAnchor = second;
    SetHovered(true);
    // A subscriber may drop its last reference to the handle while the event is being published;
    // this reference keeps the object valid until the method returns. The other publishing methods
    // do the same.
    const HevKrRefPtr<HevKrUI3DHandleImpl> keep(this);
    Publish(HevKrUIPreactivateEvent(), 0);
}

void HevKrUI3DHandleImpl::EndHover(const Krx3DPoint& point, const Krx3DPoint& second) {
    m_hoverPoint = point;
    m_dragAnchor = second;
    // The flag and the shared count are updated before the event goes out, so subscribers already
    // see the handle as no longer hovered.
    SetHovered(false);
    const HevKrRefPtr<HevKrUI3DHandleImpl> keep(this);
    Publish(HevKrUIEndPreactivateEvent(), 0);
}

void HevKrUI3DHandleImpl::BeginDrag(const Krx3DPoint& anchor, const Krx3DPoint& current) {
    m_dragAnchor = anchor;
    m_dragPoint = current;
    // Objects made from here on (previews of the running command) are never
    // picked.
    m_serialLimit = CRhinoObject::NextRuntimeObjectSerialNumber();
    // The limit has to be set before the intersections are computed, because it decides which
    // objects take part in them. With a next serial number of 120, objects up to 119 count and a
    // preview made as 120 does not.
    if (m_geoFilter) {
        m_geoFilter->SetSerialLimit(m_serialLimit);
        m_geoFilter->RecomputeIntersections();
    }
    const HevKrRefPtr<HevKrUI3DHandleImpl> keep(this);
    // The change event carries the phase of the drag: 1 for its start, 2 for each step and 3 for
    // its end.
    HevKrUIDlgChangeValueEvent event(1);
    Publish(event, 0);
}

void HevKrUI3DHandleImpl::DragStep(const Krx3DPoint& anchor, const Krx3DPoint& current) {
    m_dragAnchor = anchor;
    m_dragPoint = current;
    // The direction filter gets the new line before the event is published, so a subscriber that
    // reads the filter works with this step's line and not the previous one.
    if (m_dirFilter) {
        m_dirFilter->SetDragLine(Krx3DLine(anchor, current));
    }
    const HevKrRefPtr<HevKrUI3DHandleImpl> keep(this);
    HevKrUIDlgChangeValueEvent event(2);
    Publish(event, 0);
}

void HevKrUI3DHandleImpl::EndDrag() {
    // The handle may release this object from its handler; the reference
    // held here and the pending release keep it until the end.
    const HevKrRefPtr<HevKrUI3DHandleImpl> keep(this);
    SetHovered(false);
    // While this flag is set, ReleaseFromHandle takes an extra reference and leaves its release to
    // this method.
    m_inEndOfDrag = true;
    HevKrUIDlgChangeValueEvent event(3);
    Publish(event, 0);
    m_inEndOfDrag = false;
    m_snapActive = false;
    // The picked object is dropped only after the event, so subscribers handling the end of the
    // drag can still use it.
    m_pickedObject.Reset();
    // Gives back the one reference taken by ReleaseFromHandle. The flag is cleared first, and the
    // local reference is still held, so this release cannot destroy the object while the method is
    // running.
    if (m_releasePending) {
        m_releasePending = false;
        HevKrBaseUnknown::Release();
    }
}

void HevKrUI3DHandleImpl::NotifyEdit() {
    const HevKrRefPtr<HevKrUI3DHandleImpl> keep(this);
    Publish(HevKrUIEditEvent(), 0);
}

// Maps a point of the model to where the representation shows it, which can differ when the
// representation is screen sized or fixed to the view. Without a representation or a display the
// point comes back unchanged.
Krx3DPoint HevKrUI3DHandleImpl::ToDisplayPoint(const Krx3DPoint& point) const {
    if (!m_representation || m_representation->GetDisplay() == nullptr) {
        return point;
    }
    return m_representation->GetDisplay()->ScreenPosition(point, m_representation->IsScreenSized(),
                                                          m_representation->IsViewFixed(),
                                                          m_representation->GetOrigin());
}

// Without a representation nothing can be hit: the answer is false, and point and distance keep
// the values the caller gave them.
bool HevKrUI3DHandleImpl::HitTest(const Krx3DLine& pickLine, double tolerance, Krx3DPoint& point,
                                  double& distance) const {
    return m_representation && m_representation->Pick(pickLine, tolerance, point, distance);
}

int HevKrUI3DHandleImpl::ShowContextMenu(int screenX, int screenY) {
    if (!m_contextMenu) {
        return 0;
    }
    // Showing the menu can run commands that replace or clear the handle's menu; the local
    // reference keeps this one alive until Show returns.
    const HevKrRefPtr<HevKrUIContextMenuImpl> menu = m_contextMenu;
    return menu->Show(screenX, screenY, true);
}

bool HevKrUI3DHandleImpl::Pick(const Krx3DLine& cursorLine, double tolerance, Krx3DPoint& hitPoint, double& score) {
    return HitTest(cursorLine, tolerance, hitPoint, score);
}

void HevKrUI3DHandleImpl::Preactivate(const Krx3DPoint& hitPoint, const Krx3DPoint& linePoint) {
    BeginHover(hitPoint, linePoint);
}

void HevKrUI3DHandleImpl::EndPreactivate(const Krx3DPoint& hitPoint, const Krx3DPoint& linePoint) {
    EndHover(hitPoint, linePoint);
}

void HevKrUI3DHandleImpl::BeginEdit(const Krx3DPoint& a, const Krx3DPoint& b) { BeginDrag(a, b); }

void HevKrUI3DHandleImpl::Drag(const Krx3DPoint& a, const Krx3DPoint& b) { DragStep(a, b); }

void HevKrUI3DHandleImpl::EndEdit(const Krx3DPoint&, const Krx3DPoint&) { EndDrag(); }

void HevKrUI3DHandleImpl::Edit() { NotifyEdit(); }

void HevKrUI3DHandleImpl::ContextMenu(int x, int y) { ShowContextMenu(x, y); }

// ---- placement ------------------------------------------------------------

HevKrUI3DHandleRHN* HevKrUI3DHandleImpl::ActiveDrawable() const {
    if (m_firstAlternateActive && m_firstAlternate) {
        return m_firstAlternate.Get();
    }
    if (m_secondAlternateActive && m_secondAlternate) {
        return m_secondAlternate.Get();
    }
    return m_primary.Get();
}

// Leaves axis as it was when no drawable exists, for instance after Detach, so callers should pass
// in a meaningful starting value.
void HevKrUI3DHandleImpl::GetFrame(Krx3DAxis& axis) const {
    if (HevKrUI3DHandleRHN* drawable = ActiveDrawable()) {
        axis = drawable->GetAxis();
    }
}

// Applies one setter to the primary and both alternates, including those not listening, so that an
// alternate switched on later already has the current placement. The value travels as an untyped
// pointer: the type each function casts to must be exactly the type whose address the caller
// passes. Without a primary nothing is done.
void HevKrUI3DHandleImpl::ForEachDrawable(void (*apply)(HevKrUI3DHandleRHN&, const void*), const void* value) {
    if (!m_primary) {
        return;
    }
    for (auto* drawable : {m_primary.Get(), m_firstAlternate.Get(), m_secondAlternate.Get()}) {
        if (drawable != nullptr) {
            apply(*drawable, value);
        }
    }
}

void HevKrUI3DHandleImpl::SetAxis(const Krx3DAxis& axis) {
    ForEachDrawable([](HevKrUI3DHandleRHN& d, const void* v) { d.SetAxis(*static_cast<const Krx3DAxis*>(v)); },
                    &axis);
}

void HevKrUI3DHandleImpl::SetLine(const Krx3DLine& line) {
    ForEachDrawable([](HevKrUI3DHandleRHN& d, const void* v) { d.SetLine(*static_cast<const Krx3DLine*>(v)); },
                    &line);
}

void HevKrUI3DHandleImpl::SetPosition(const Krx3DPoint& point) {
    ForEachDrawable(
        [](HevKrUI3DHandleRHN& d, const void* v) { d.SetPosition(*static_cast<const Krx3DPoint*>(v)); }, &point);
}

void HevKrUI3DHandleImpl::SetDirection(const Krx3DDirection& direction) {
    ForEachDrawable(
        [](HevKrUI3DHandleRHN& d, const void* v) { d.SetDirection(*static_cast<const Krx3DDirection*>(v)); },
        &direction);
}

void HevKrUI3DHandleImpl::SetPlane(const KrxMatPlane& plane) {
    ForEachDrawable([](HevKrUI3DHandleRHN& d, const void* v) { d.SetPlane(*static_cast<const KrxMatPlane*>(v)); },
                    &plane);
}

// Exchanges the listening drawable between the primary and one alternate. Switching an alternate
// on silences whichever drawable was active; switching it off returns to the primary. Asking for
// the current state, or for an alternate that does not exist, changes nothing.
void HevKrUI3DHandleImpl::SwitchAlternate(bool first, bool active) {
    HevKrRefPtr<HevKrUI3DHandleRHN>& mine = first ? m_firstAlternate : m_secondAlternate;
    HevKrRefPtr<HevKrUI3DHandleRHN>& other = first ? m_secondAlternate : m_firstAlternate;
    bool& mineActive = first ? m_firstAlternateActive : m_secondAlternateActive;
    bool& otherActive = first ? m_secondAlternateActive : m_firstAlternateActive;
    if (active == mineActive || !mine || !m_primary) {
        return;
    }
    // Stays set until the new drawable listens. Detach returns at once while it is set, so a
    // teardown request raised by the exchange cannot remove the drawables in use here.
    m_switching = true;
    for (auto* drawable : {m_primary.Get(), m_firstAlternate.Get(), m_secondAlternate.Get()}) {
        if (drawable != nullptr) {
            drawable->SetSwitching(true);
        }
    }
    mineActive = active;
    HevKrUI3DHandleRHN* attach = nullptr;
    if (!active) {
        mine->StopListening();
        attach = m_primary.Get();
    } else if (otherActive) {
        if (other) {
            other->StopListening();
            // Only one alternate may be active. If the second is on and the first is requested,
            // the second stops and loses its flag here, while the primary, already silent, needs
            // no call.
            otherActive = false;
        } else {
            m_primary->StopListening();
        }
        attach = mine.Get();
    } else {
        m_primary->StopListening();
        attach = mine.Get();
    }
    // The old drawable has stopped by now, so the two never listen together during an exchange.
    attach->StartListening();
    for (auto* drawable : {m_primary.Get(), m_firstAlternate.Get(), m_secondAlternate.Get()}) {
        if (drawable != nullptr) {
            drawable->SetSwitching(false);
        }
    }
    m_switching = false;
}

void HevKrUI3DHandleImpl::SetFirstAlternateActive(bool active) { SwitchAlternate(true, active); }

void HevKrUI3DHandleImpl::SetSecondAlternateActive(bool active) { SwitchAlternate(false, active); }

// Adds the alternate once: an existing one is kept even if another kind is asked for, and a kind
// of 0 or a missing primary makes none. Making it does not activate it; that is left to
// SetFirstAlternateActive.
void HevKrUI3DHandleImpl::CreateFirstAlternate(int kind) {
    if (m_firstAlternate || !m_primary || kind == 0) {
        return;
    }
    m_firstAlternate = MakeDrawable(Suffixed(m_primary->GetName(), "2"), kind);
    m_firstAlternate->SetSubscribed(false);
    m_firstAlternateActive ? m_firstAlternate->StartListening() : m_firstAlternate->StopListening();
}

void HevKrUI3DHandleImpl::CreateSecondAlternate(int kind) {
    if (m_secondAlternate || !m_primary || kind == 0) {
        return;
    }
    m_secondAlternate = MakeDrawable(Suffixed(m_primary->GetName(), "3"), kind);
    m_secondAlternateActive ? m_secondAlternate->StartListening() : m_secondAlternate->StopListening();
}

// Acts on the active drawable alone, so hiding and showing a handle does not wake the drawables
// that a switch has silenced.
void HevKrUI3DHandleImpl::SetListening(bool listening) {
    if (HevKrUI3DHandleRHN* drawable = ActiveDrawable()) {
        listening ? drawable->StartListening() : drawable->StopListening();
    }
}

// Values outside -1 to 2 are ignored and the earlier mode stays: after 1, a call with 3 still
// leaves 1. PickObjectAt treats only mode 1 specially, by adding a second pass.
void HevKrUI3DHandleImpl::SetPickMode(int mode) {
    if (mode >= -1 && mode <= 2) {
        m_pickMode = mode;
    }
}

void HevKrUI3DHandleImpl::SetPickTolerance(double tolerance) {
    ForEachDrawable([](HevKrUI3DHandleRHN& d, const void* v) { d.SetTolerance(*static_cast<const double*>(v)); },
                    &tolerance);
}

void HevKrUI3DHandleImpl::SetDragProjection(bool on) {
    ForEachDrawable([](HevKrUI3DHandleRHN& d, const void* v) { d.SetDragProjection(*static_cast<const bool*>(v)); },
                    &on);
}

void HevKrUI3DHandleImpl::ResetHover() { SetHovered(false); }

void HevKrUI3DHandleImpl::EndAllHover() { HevKrUI3DHandleRHN::EndHover(); }

void HevKrUI3DHandleImpl::SetContextMenu(HevKrUIContextMenuImpl* menu) {
    m_contextMenu = HevKrRefPtr<HevKrUIContextMenuImpl>(menu);
}

void HevKrUI3DHandleImpl::CloseContextMenu() {
    if (m_contextMenu) {
        m_contextMenu->ClosePresenter();
    }
}

// ---- snapping -------------------------------------------------------------

int HevKrUI3DHandleImpl::GetGeometryFilterState() const { return m_geoFilter ? m_geoFilter->GetState() : -1; }

void HevKrUI3DHandleImpl::ClearGeometryFilter() {
    if (m_geoFilter) {
        m_geoFilter->Clear();
        m_geoFilter->SetState(-1);
    }
}

// The handle keeps its own copy of the mask because SnapPoint overwrites the filter's mask for one
// run and restores it from this copy.
void HevKrUI3DHandleImpl::SetSpecialPointMask(int mask) {
    if (mask == m_specialPointMask) {
        return;
    }
    m_specialPointMask = mask;
    if (m_geoFilter) {
        m_geoFilter->SetSpecialPointMask(mask);
    }
}

void HevKrUI3DHandleImpl::SetSpecialPointSnapping(bool on) {
    if (m_geoFilter) {
        m_geoFilter->SetSpecialPointSnapping(on);
        m_geoFilter->SetSpecialPointMask(m_specialPointMask);
    }
}

// The restriction holds only for a list of exactly one object that is a body. An empty list, two
// objects or a single object of another type removes it, and PickObject goes back to picking in
// the view.
void HevKrUI3DHandleImpl::SetRestrictingBody(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects) {
    auto* body = objects.size() == 1 ? dynamic_cast<HevKrTopBody*>(objects.front().Get()) : nullptr;
    m_restrictingBody = HevKrRefPtr<HevKrTopBody>(body);
}

// On success stores the topology object in m_pickedObject; on failure leaves that member alone, so
// callers reset it first. True means that a host object was hit, yet the stored reference can
// still be empty if no topology object could be made for it. Callers therefore test the member and
// not the return value.
bool HevKrUI3DHandleImpl::PickObjectAt(int mode, const Krx3DPoint* point) {
    HevKrPickRequest request;
    if (point != nullptr) {
        CRhinoView* view = RhinoApp().ActiveView();
        if (view == nullptr) {
            return false;
        }
        ON_Xform w2s;
        if (!view->ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s)) {
            return false;
        }
        const ON_3dPoint s = w2s * ON_3dPoint(point->GetX(), point->GetY(), point->GetZ());
        // Adding 0.5 before the cast rounds positive coordinates to the nearest pixel: 103.6
        // becomes 104 and 103.4 becomes 103. The cast alone would cut both to 103.
        POINT p{static_cast<LONG>(s.x + 0.5), static_cast<LONG>(s.y + 0.5)};
        // The viewport transform gives positions relative to the view's window, while the request
        // takes screen coordinates.
        view->ClientToScreen(&p);
        request.SetScreenPoint(p.x, p.y);
    }
    // A limit of 0 (no drag yet) lets nothing qualify.
    if (m_serialLimit == 0) {
        return false;
    }
    ON_3dPoint hit;
    // The leading colons select the free function; without them the name would resolve to this
    // class's own PickObject, which takes no arguments.
    const CRhinoObject* object = ::PickObject(request, hit, m_serialLimit);
    if (object != nullptr && object->RuntimeSerialNumber() < m_serialLimit) {
        m_pickedObject = TopObjectOf(object, request.GetComponentIndex());
        return true;
    }
    // Mode 1 tries again at the same screen point with a request of another kind. This pass is
    // given 0 as its limit, so the serial comparison after it is what keeps out objects made since
    // the drag began.
    if (mode == 1) {
        HevKrPickRequest edges;
        edges.SetKind(8);
        edges.SetScreenPoint(request.GetScreenX(), request.GetScreenY());
        object = ::PickObject(edges, hit, 0);
        if (object != nullptr && object->RuntimeSerialNumber() < m_serialLimit) {
            m_pickedObject = TopObjectOf(object, edges.GetComponentIndex());
            return true;
        }
    }
    return false;
}

// Picks at the given point and runs the geometry filter on the result with special points switched
// on, whatever the handle's own settings are. The answer tells whether an object was found, not
// whether the filter snapped to it; the snap is read through the getters.
bool HevKrUI3DHandleImpl::SnapPoint(const Krx3DPoint& point, bool curveMode) {
    m_pickedObject.Reset();
    const bool snapWas = m_snapActive;
    m_snapActive = true;
    PickObjectAt(curveMode ? 1 : -1, &point);
    if (m_geoFilter) {
        m_geoFilter->SetSnapObject(m_pickedObject.Get());
        if (m_pickedObject) {
            auto* body = dynamic_cast<HevKrTopBody*>(m_pickedObject.Get());
            // The filter's state follows the body's dimension kind, and HasCurveSnap later
            // compares it with 1. A picked object that is not a body gets -1.
            m_geoFilter->SetState(body != nullptr ? body->GetDimensionKind() : -1);
        }
        m_objectFound = static_cast<bool>(m_pickedObject);
        m_geoFilter->SetSpecialPointMask(1);
        // The filter's switch is read and saved because the handle stores no copy of it, unlike
        // the mask, which is restored from m_specialPointMask.
        const bool specialWas = m_geoFilter->GetSpecialPointSnapping();
        m_geoFilter->SetSpecialPointSnapping(true);
        m_geoFilter->Snap(false, &point);
        m_geoFilter->SetSpecialPointMask(m_specialPointMask);
        m_geoFilter->SetSpecialPointSnapping(specialWas);
    } else {
        m_objectFound = static_cast<bool>(m_pickedObject);
    }
    // Puts back the earlier value instead of false, so a snap made while another is active does
    // not end the outer one.
    m_snapActive = snapWas;
    return m_objectFound;
}

// A restricting body is taken as the target without any picking, and m_pickedObject then keeps its
// old content. Otherwise the pick uses the request's own screen position and the current pick
// mode.
bool HevKrUI3DHandleImpl::PickObject() {
    HevKrTopObject* target = nullptr;
    if (m_restrictingBody) {
        target = m_restrictingBody.Get();
    } else {
        m_pickedObject.Reset();
        PickObjectAt(m_pickMode, nullptr);
        target = m_pickedObject.Get();
    }
    m_objectFound = target != nullptr;
    if (m_geoFilter) {
        m_geoFilter->SetSnapObject(target);
        // The state is set only for a body; for another target, or none, this method does not set
        // it.
        if (auto* body = dynamic_cast<HevKrTopBody*>(target)) {
            m_geoFilter->SetState(body->GetDimensionKind());
        }
    }
    return m_objectFound;
}

bool HevKrUI3DHandleImpl::HasCurveSnap() const { return m_geoFilter && m_geoFilter->GetState() == 1; }

bool HevKrUI3DHandleImpl::GetCurveSnapPoint(Krx3DPoint& point) const {
    if (!HasCurveSnap()) {
        return false;
    }
    m_geoFilter->GetResultFrame().GetOrigin(point);
    return true;
}

// Clears out first, so a false answer never leaves an older object in it. Even with a curve snap
// the answer is false if the filter has no result curve to make an object from.
bool HevKrUI3DHandleImpl::GetSnappedObject(HevKrRefPtr<HevKrTopObject>& out) const {
    out.Reset();
    if (!HasCurveSnap()) {
        return false;
    }
    m_geoFilter->GetResultObject(out);
    return static_cast<bool>(out);
}

bool HevKrUI3DHandleImpl::GetSpecialSnapKind(int& kind) const {
    kind = 0;
    return m_geoFilter && m_geoFilter->GetSpecialSnap(kind);
}

bool HevKrUI3DHandleImpl::GetSpecialSnapPoint(Krx3DPoint& point, int& kind) const {
    kind = 0;
    if (!m_geoFilter || !m_geoFilter->GetSpecialSnap(kind)) {
        // The filter was handed kind directly, so it is set to 0 again to guarantee that value
        // with every false answer.
        kind = 0;
        return false;
    }
    m_geoFilter->GetSnappedPoint(point);
    return true;
}

int HevKrUI3DHandleImpl::GetModifierState() { return HevKrUI3DHandleRHN::GetModifierState(); }

void HevKrUI3DHandleImpl::EnableMouseListening(bool on) { HevKrMouseEventListenerRHN::GetInstance().SetEnabled(on); }

// Detaches the handle and, if called from a subscriber during EndDrag, takes one reference that
// EndDrag gives back. The pending flag keeps repeated calls from adding more references than that
// single release would balance.
void HevKrUI3DHandleImpl::ReleaseFromHandle() {
    Detach();
    if (m_inEndOfDrag && !m_releasePending) {
        m_releasePending = true;
        AddRef();
    }
}

// Cuts the ties to the representation, the container and the drawables but keeps both filter
// objects. Calling it again is harmless, and later placement calls find no primary drawable and do
// nothing.
void HevKrUI3DHandleImpl::Detach() {
    if (m_switching) {
        return;
    }
    if (m_representation) {
        m_representation->DetachFromParent();
        m_representation.Reset();
    }
    m_toolContainer.Reset();
    DropDrawables();
    if (m_geoFilter) {
        m_geoFilter->Clear();
    }
}

bool HevKrUI3DHandleImpl::IsFeatureSelected(const HevKrFeatureInfo*) const { return false; }

bool HevKrUI3DHandleImpl::IsFeatureHighlighted(const HevKrFeatureInfo*) const { return false; }

bool HevKrUI3DHandleImpl::IsSelecting() const { return false; }

void HevKrUI3DHandleImpl::PrintPosition(const Krx3DPoint& point) {
    char text[160];
    // The call cuts the text to 159 characters and a terminator, so very large coordinates shorten
    // the line instead of overrunning the buffer.
    std::snprintf(text, sizeof text, "PrintPos: x = %f, y = %f, z = %f\n", point.GetX(), point.GetY(), point.GetZ());
    RhinoApp().Print("%s", text);
}

// ---- the handle's host side -----------------------------------------------

HevKrUI3DHandleHostImpl::HevKrUI3DHandleHostImpl(HevKrUI3DHandleImpl* impl) : m_impl(impl) {
    if (!m_impl) {
        return;
    }
    // One handler serves all four event types, since it passes each event on without looking at
    // it.
    Subscribe(m_impl.Get(), HevKrUIDlgChangeValueEvent(), &HevKrUI3DHandleHostImpl::Forward, 0);
    Subscribe(m_impl.Get(), HevKrUIPreactivateEvent(), &HevKrUI3DHandleHostImpl::Forward, 0);
    Subscribe(m_impl.Get(), HevKrUIEndPreactivateEvent(), &HevKrUI3DHandleHostImpl::Forward, 0);
    Subscribe(m_impl.Get(), HevKrUIEditEvent(), &HevKrUI3DHandleHostImpl::Forward, 0);
}

HevKrUI3DHandleHostImpl::~HevKrUI3DHandleHostImpl() { Detach(); }

// A container of another type gives an empty result. A representation of another type becomes null
// and the handle is still made, but HitTest then never reports a hit.
HevKrRefPtr<HevKrUI3DHandleHost> HevKrUI3DHandleHostImpl::Make(HevKrUI3DToolContHost* container,
                                                               const HevKrString& name, HevKrUI3DHandleRepHost* rep,
                                                               int first, int second, int third) {
    auto* toolContainer = dynamic_cast<HevKrUI3DToolContImpl*>(container);
    if (toolContainer == nullptr) {
        return {};
    }
    const auto impl = HevKrMakeRef<HevKrUI3DHandleImpl>(toolContainer, name, dynamic_cast<HevKrUI3DHandleRepImpl*>(rep),
                                                        first, second, third);
    return HevKrMakeRef<HevKrUI3DHandleHostImpl>(impl.Get());
}

// Publishes the event with this object as the sender, so listeners need to know only the host
// object. The local reference covers a listener that lets go of it during the call.
void HevKrUI3DHandleHostImpl::Forward(HevKrEvent& event, HevKrEventSender&, int) {
    const HevKrRefPtr<HevKrUI3DHandleHostImpl> keep(this);
    Publish(event, 0);
}

void HevKrUI3DHandleHostImpl::GetAxis(Krx3DAxis& frame) const {
    if (m_impl) {
        m_impl->GetFrame(frame);
    }
}

void HevKrUI3DHandleHostImpl::SetAxis(const Krx3DAxis& frame) {
    if (m_impl) {
        m_impl->SetAxis(frame);
    }
}

void HevKrUI3DHandleHostImpl::SetDragPlane(const KrxMatPlane& plane) {
    if (m_impl) {
        m_impl->SetPlane(plane);
    }
}

void HevKrUI3DHandleHostImpl::SetDragDirection(const Krx3DVector& direction) {
    // A vector of zero length has no direction, so it is skipped and the previous drag direction
    // stays.
    if (m_impl && direction.Length() > 0.0) {
        m_impl->SetDirection(Krx3DDirection(direction));
    }
}

void HevKrUI3DHandleHostImpl::SetDragLine(const Krx3DLine& line) {
    if (!m_impl) {
        return;
    }
    // Along the line's direction; rotation drawables turn about the line.
    Krx3DPoint a, b;
    // The direction is the difference of two points on the line: (1, 2, 0) and (1, 5, 0) give (0,
    // 3, 0). If both points coincide, the line is still set but the direction is left as it was.
    line.PointAt(0.0, a);
    line.PointAt(1.0, b);
    m_impl->SetLine(line);
    if ((b - a).Length() > 0.0) {
        m_impl->SetDirection(Krx3DDirection(b - a));
    }
}

void HevKrUI3DHandleHostImpl::SetConstraintEnabled(bool on) {
    if (m_impl) {
        m_impl->SetDragProjection(on);
    }
}

void HevKrUI3DHandleHostImpl::SetSpecialVertexSnapping(bool on) {
    if (m_impl) {
        m_impl->SetSpecialPointSnapping(on);
    }
}

// A null menu removes the handle's current one.
void HevKrUI3DHandleHostImpl::SetContextMenu(HevKrUIContextMenu* menu) {
    if (m_impl) {
        m_impl->SetContextMenu(menu != nullptr ? menu->GetImplementation() : nullptr);
    }
}

void HevKrUI3DHandleHostImpl::SetDragPoint(const Krx3DPoint& point) {
    if (m_impl) {
        m_impl->SetPosition(point);
    }
}

void HevKrUI3DHandleHostImpl::SetDragStartPoint(const Krx3DPoint& point) {
    if (m_impl) {
        m_impl->SetDragAnchor(point);
    }
}

void HevKrUI3DHandleHostImpl::CreateDirectionDrawable(int hostKind) {
    if (m_impl) {
        m_impl->CreateFirstAlternate(hostKind);
    }
}

void HevKrUI3DHandleHostImpl::CreateRotationDrawable(int hostKind) {
    if (m_impl) {
        m_impl->CreateSecondAlternate(hostKind);
    }
}

void HevKrUI3DHandleHostImpl::ShowDirectionDrawable(bool on) {
    if (m_impl) {
        m_impl->SetFirstAlternateActive(on);
    }
}

void HevKrUI3DHandleHostImpl::ShowRotationDrawable(bool on) {
    if (m_impl) {
        m_impl->SetSecondAlternateActive(on);
    }
}

void HevKrUI3DHandleHostImpl::Show(bool visible) {
    if (m_impl) {
        m_impl->SetListening(visible);
    }
}

void HevKrUI3DHandleHostImpl::ForgetHover() {
    if (m_impl) {
        m_impl->ResetHover();
    }
}

// Serves both explicit calls and the destructor; the second call finds no handle and returns.
// Unsubscribing comes first, so events raised while the handle is taken apart are not forwarded,
// and the local reference keeps the handle alive until its own Detach is done.
void HevKrUI3DHandleHostImpl::Detach() {
    if (!m_impl) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DHandleImpl> impl = m_impl;
    Unsubscribe(impl.Get());
    impl->Detach();
    m_impl.Reset();
}

// Unlike GetAxis, which leaves its argument alone, the point getters write a default point once
// the handle is detached.
void HevKrUI3DHandleHostImpl::GetHoverPoint(Krx3DPoint& point) const {
    point = m_impl ? m_impl->GetHoverPoint() : Krx3DPoint();
}

void HevKrUI3DHandleHostImpl::GetPointerPoint(Krx3DPoint& point) const {
    point = m_impl ? m_impl->GetDragPoint() : Krx3DPoint();
}

void HevKrUI3DHandleHostImpl::GetDragStartPoint(Krx3DPoint& point) const {
    point = m_impl ? m_impl->GetDragAnchor() : Krx3DPoint();
}

void HevKrUI3DHandleHostImpl::PickObject() {
    if (m_impl) {
        m_impl->PickObject();
    }
}

void HevKrUI3DHandleHostImpl::SetPickMode(int mode) {
    if (m_impl) {
        m_impl->SetPickMode(mode);
    }
}

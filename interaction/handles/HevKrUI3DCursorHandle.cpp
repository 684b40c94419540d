/*
 * Builds a 3D cursor of arrows, rotation arcs, markers and labels in one container and turns drags
 * on its parts into drag steps of an owning handle. Each pickable part is a sub-handle whose
 * events arrive in the handlers at the end; a drag gives a frame, a direction and a kind, which go
 * to the owner before its own change handler runs. Drawables use the container's local
 * coordinates, while drag directions are turned to world ones by LocalToWorld. One cursor at a
 * time is current, through a pointer shared by all cursors. The owner is a plain pointer, cleared
 * by Detach, so handlers test it and hold counted references while they call out.
 */
#include "interaction/handles/HevKrUI3DCursorHandle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/HevKrTrace.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DHandle.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DLightRotateHandle.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "interaction/tools/HevKrUI3DToolCont.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/Krx2D.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const int kGrey[3] = {125, 125, 125};

// The pointer owns nothing: the destructor must clear it when it still names the dying cursor.
HevKrUI3DCursorHandle*& CurrentCursor() {
    static HevKrUI3DCursorHandle* current = nullptr;
    return current;
}

int& LiveCursors() {
    static int count = 0;
    return count;
}

// Opposite arrows sit side by side, so index ^ 1 gives the partner: 0 and 1, 2 and 3, 4 and 5.
// HighlightSubHandle relies on this order in the sub-handle table below as well.
const Krx3DDirection kInitialDirections[HevKrUI3DCursorHandle::kArrowCount] = {
    Krx3DDirection(-1, 0, 0), Krx3DDirection(1, 0, 0),  Krx3DDirection(0, 1, 0),
    Krx3DDirection(0, -1, 0), Krx3DDirection(0, 0, -1), Krx3DDirection(0, 0, 1)};

// The sub-handle of each arrow (arrows -X, +X, +Y, -Y, -Z, +Z).
const int kArrowSubHandle[HevKrUI3DCursorHandle::kArrowCount] = {
    HevKrUI3DCursorHandle::kLeft, HevKrUI3DCursorHandle::kRight,  HevKrUI3DCursorHandle::kUp,
    HevKrUI3DCursorHandle::kDown, HevKrUI3DCursorHandle::kZMinus, HevKrUI3DCursorHandle::kZPlus};

// The arrow of a drag kind (1 left, 2 right, 3 down, 4 up, 5 Z minus, 6 Z
// plus); -1 for any other kind.
int ArrowOfKind(int kind) {
    // Slot 0 is a filler, so a kind can index the table directly. Kind 3 is down and 4 is up,
    // while the arrows are stored up before down.
    static const int arrows[7] = {-1,
                                  HevKrUI3DCursorHandle::kArrowLeft,
                                  HevKrUI3DCursorHandle::kArrowRight,
                                  HevKrUI3DCursorHandle::kArrowDown,
                                  HevKrUI3DCursorHandle::kArrowUp,
                                  HevKrUI3DCursorHandle::kArrowBack,
                                  HevKrUI3DCursorHandle::kArrowFront};
    return kind >= 1 && kind <= 6 ? arrows[kind] : -1;
}

// Relies on the six arrow parts being consecutive values from kLeft to kZPlus.
bool IsArrowPart(int part) { return part >= HevKrUI3DCursorHandle::kLeft && part <= HevKrUI3DCursorHandle::kZPlus; }

// The sub-handles that follow the cursor's frame (all but the marker).
const int kMoving[] = {HevKrUI3DCursorHandle::kCentre,     HevKrUI3DCursorHandle::kLeft,
                       HevKrUI3DCursorHandle::kRight,      HevKrUI3DCursorHandle::kUp,
                       HevKrUI3DCursorHandle::kDown,       HevKrUI3DCursorHandle::kZMinus,
                       HevKrUI3DCursorHandle::kZPlus,      HevKrUI3DCursorHandle::kRotatePlus,
                       HevKrUI3DCursorHandle::kRotateMinus, HevKrUI3DCursorHandle::kContext};

// A zero, infinite or NaN length gives the zero vector instead of a division, and callers can test
// the result's length. (3,0,4) becomes (0.6,0,0.8).
Krx3DVector Unit(const Krx3DVector& v) {
    const double l = v.Length();
    return l > 0.0 && std::isfinite(l) ? v * (1.0 / l) : Krx3DVector(0, 0, 0);
}

// These helpers accept null because the labels are created later than the cursor, or not at all.
void SetRepColour(HevKrUI3DHandleRep* rep, const int* c) {
    if (rep != nullptr) {
        rep->SetColor(c[0], c[1], c[2]);
    }
}

void ShowRep(HevKrUI3DHandleRep* rep, bool on) {
    if (rep != nullptr) {
        rep->Show(on);
    }
}

void SelectRep(HevKrUI3DHandleRep* rep, bool on) {
    if (rep != nullptr) {
        rep->SetSelected(on, 0);
    }
}

}  // namespace

// Changing a drawable switches the host's display of the container back on;
// a hidden cursor switches it off again when the change is done, so that a
// hidden cursor takes no part in the view's frames.
class HevKrUI3DCursorHandle::KeepHidden {
public:
    explicit KeepHidden(HevKrUI3DCursorHandle& cursor) : m_cursor(cursor) {}
    // Runs at each return of a method that holds one, and reads m_shown at that moment rather than
    // at the start. Nested holders just repeat the switch-off. The cursor must outlive the holder,
    // since it keeps a plain reference.
    ~KeepHidden() {
        if (!m_cursor.m_shown && m_cursor.m_container) {
            m_cursor.m_container->SetDisplayOption(false);
        }
    }

private:
    HevKrUI3DCursorHandle& m_cursor;
};

HevKrUI3DCursorHandle* HevKrUI3DCursorHandle::GetCurrent() { return CurrentCursor(); }
int HevKrUI3DCursorHandle::GetLiveCount() { return LiveCursors(); }

// The strings repeat those given to MakeSubHandle; a part renamed in one place alone would no
// longer be recognised here.
bool HevKrUI3DCursorHandle::IsCursorPartName(const HevKrString& name) {
    static const char* const names[] = {"HevKrUI3DCursorRotatePHandle", "HevKrUI3DCursorRotateMHandle",
                                        "HevKrUI3DCursorLeftHandle",    "HevKrUI3DCursorRightHandle",
                                        "HevKrUI3DCursorUpHandle",      "HevKrUI3DCursorDownHandle",
                                        "HevKrUI3DCursorZMHandle",      "HevKrUI3DCursorZPHandle",
                                        "HevKrUI3DCursorCenterHandle",  "HevKrUI3DCursorMarkerHandle",
                                        "HevKrUI3DCursorContextTransformationHandle"};
    for (const char* n : names) {
        if (name == HevKrString(n)) {
            return true;
        }
    }
    return false;
}

// Each stage uses the one before: the container, then the drawables in it, then the sub-handles
// that pick those drawables. The pick distance is a fifth of the size, so a size of 8 gives 1.6,
// which is compared with screen distances.
HevKrUI3DCursorHandle::HevKrUI3DCursorHandle(HevKrUI3DHandle* owner, double size, double centreScale,
                                             bool crosshairs)
    : m_owner(owner), m_size(size), m_pickDistance(0.2 * size), m_centreScale(centreScale),
      m_crosshairs(crosshairs) {
    ++LiveCursors();
    m_container = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
    for (int i = 0; i < kArrowCount; ++i) {
        m_directions[i] = kInitialDirections[i];
    }
    m_cursorFrame = Krx3DAxis(m_centre);
    Krx3DAxis frame = m_cursorFrame;
    m_container->SetFrame(frame);

    const HevKrUI3DHandleAttrImpl attributes = Attributes(1);
    m_centreMarker = HevKrMakeRef<HevKrUI3DMoveAbsHandleRep>(m_container.Get(), attributes, 0, true);
    m_centreMarker->MoveTo(m_centre, m_centreScale * m_size, 0);
    m_centreMarker->ResetAndRedraw(0, true);
    m_originMarker = HevKrMakeRef<HevKrUI3DMoveAbsHandleRep>(m_container.Get(), attributes, 0, false);
    Krx3DPoint local;
    m_container->ToLocal(m_markerPoint, local);
    m_originMarker->MoveTo(local, 0.0, 0);
    m_originMarker->ResetAndRedraw(0, true);
    for (int i = 0; i < kArrowCount; ++i) {
        m_arrows[i] = HevKrMakeRef<HevKrUI3DArrowHandleRep>(m_container.Get(), attributes, false, true);
        // Stored without drawing; the direction that follows draws the arrow once with both
        // values.
        m_arrows[i]->SetOrigin(m_centre, false);
        m_arrows[i]->SetDirection(m_directions[i], true);
    }
    // Forced because the initialiser has already stored the same flag, and an unforced call would
    // return before giving the arrows their length and colour.
    SetCrosshairs(crosshairs, true);
    const HevKrUI3DHandleAttrImpl wide = Attributes(2);
    m_rotatePlusArc = HevKrMakeRef<HevKrUI3DRotateLightHandleRep>(m_container.Get(), wide, 100.0,
                                                                  HevKrUI3DRotateLightHandleRep::kCursorArcUp);
    m_rotateMinusArc = HevKrMakeRef<HevKrUI3DRotateLightHandleRep>(m_container.Get(), wide, 100.0,
                                                                   HevKrUI3DRotateLightHandleRep::kCursorArcDown);

    m_subHandles[kRotatePlus] = MakeSubHandle("HevKrUI3DCursorRotatePHandle", m_rotatePlusArc.Get(), 3, 3, 0);
    m_subHandles[kRotateMinus] = MakeSubHandle("HevKrUI3DCursorRotateMHandle", m_rotateMinusArc.Get(), 3, 3, 0);
    m_subHandles[kLeft] = MakeSubHandle("HevKrUI3DCursorLeftHandle", m_arrows[kArrowLeft].Get(), 1, 1, 0);
    m_subHandles[kRight] = MakeSubHandle("HevKrUI3DCursorRightHandle", m_arrows[kArrowRight].Get(), 1, 1, 0);
    m_subHandles[kUp] = MakeSubHandle("HevKrUI3DCursorUpHandle", m_arrows[kArrowUp].Get(), 1, 1, 0);
    m_subHandles[kDown] = MakeSubHandle("HevKrUI3DCursorDownHandle", m_arrows[kArrowDown].Get(), 1, 1, 0);
    m_subHandles[kZMinus] = MakeSubHandle("HevKrUI3DCursorZMHandle", m_arrows[kArrowBack].Get(), 1, 1, 0);
    m_subHandles[kZPlus] = MakeSubHandle("HevKrUI3DCursorZPHandle", m_arrows[kArrowFront].Get(), 1, 1, 0);
    m_subHandles[kCentre] = MakeSubHandle("HevKrUI3DCursorCenterHandle", m_centreMarker.Get(), 2, 1, 0);
    // The marker's sub-handle is made after this loop and gets no subscriptions, so the marker
    // sends this class no events. The context label is subscribed when it is created.
    for (int s = kRotatePlus; s <= kCentre; ++s) {
        SubscribeSubHandle(m_subHandles[s].Get(), false);
    }
    m_subHandles[kMarker] = MakeSubHandle("HevKrUI3DCursorMarkerHandle", m_originMarker.Get(), 0, 0, 0);

    // Must come before the assignment, because it finds the other cursor through the shared
    // pointer.
    HideOtherCurrent();
    CurrentCursor() = this;
    ApplyStyle();
}

HevKrUI3DCursorHandle::~HevKrUI3DCursorHandle() {
    // Detach has already done this for a detached cursor, so unsubscribing is not repeated.
    if (!m_detached) {
        for (auto& sub : m_subHandles) {
            if (sub) {
                Unsubscribe(sub.Get());
                sub->Detach();
            }
        }
    }
    // Released in the reverse of their dependence: sub-handles, then drawables, and the container
    // they were made in last.
    for (auto& sub : m_subHandles) {
        sub.Reset();
    }
    m_menu.Reset();
    for (auto& label : m_labels) {
        label.Reset();
    }
    for (auto& arrow : m_arrows) {
        arrow.Reset();
    }
    for (auto& arrow : m_directionArrows) {
        arrow.Reset();
    }
    m_snapMarker.Reset();
    m_centreCircle.Reset();
    m_centreMarker.Reset();
    m_originMarker.Reset();
    m_rotatePlusArc.Reset();
    m_rotateMinusArc.Reset();
    m_container.Reset();
    // Another cursor may have become current since, and its entry must stay.
    if (CurrentCursor() == this) {
        CurrentCursor() = nullptr;
    }
    --LiveCursors();
    m_owner = nullptr;
}

void HevKrUI3DCursorHandle::Clone(HevKrUI3DHandle* owner, HevKrRefPtr<HevKrUI3DCursorHandle>& out) const {
    // The copy takes none of this cursor's state: size 8, centre scale 0.6 and no crosshairs are
    // fixed here. Constructing it also makes it the current cursor and hides the one that was.
    out = HevKrMakeRef<HevKrUI3DCursorHandle>(owner, 8.0, 0.6, false);
}

// Cuts the ties to the owner while the parts still exist; the destructor releases them later. With
// the owner null, the drag and edit handlers return without doing anything.
void HevKrUI3DCursorHandle::Detach() {
    for (auto& sub : m_subHandles) {
        if (sub) {
            Unsubscribe(sub.Get());
            sub->Detach();
        }
    }
    m_detached = true;
    m_owner = nullptr;
}

// A null drawable is allowed and is passed on as a null implementation.
HevKrRefPtr<HevKrUI3DHandleHost> HevKrUI3DCursorHandle::MakeSubHandle(const char* name, HevKrUI3DHandleRep* rep,
                                                                      int first, int second, int third) {
    return HevKrUI3DHandle::MakeHost(m_container->GetImpl(), HevKrString(name),
                                     rep != nullptr ? rep->GetImpl() : nullptr, first, second, third);
}

// The context label has its own drag handler and no edit subscription; hover and leave go to the
// same handlers for both sorts of part.
void HevKrUI3DCursorHandle::SubscribeSubHandle(HevKrUI3DHandleHost* sub, bool context) {
    if (sub == nullptr) {
        return;
    }
    if (context) {
        Subscribe(sub, HevKrUIDlgChangeValueEvent(), &HevKrUI3DCursorHandle::OnContextLabelDrag, 0);
    } else {
        Subscribe(sub, HevKrUIDlgChangeValueEvent(), &HevKrUI3DCursorHandle::OnSubHandleDrag, 0);
    }
    Subscribe(sub, HevKrUIPreactivateEvent(), &HevKrUI3DCursorHandle::OnSubHandleHover, 0);
    Subscribe(sub, HevKrUIEndPreactivateEvent(), &HevKrUI3DCursorHandle::OnSubHandleLeave, 0);
    if (!context) {
        Subscribe(sub, HevKrUIEditEvent(), &HevKrUI3DCursorHandle::OnSubHandleEdit, 0);
    }
}

HevKrUI3DHandleAttrImpl HevKrUI3DCursorHandle::Attributes(int lineWidth) const {
    HevKrUI3DHandleAttrImpl attributes;
    attributes.SetColor(m_colour[0], m_colour[1], m_colour[2]);
    attributes.SetLineWidth(lineWidth);
    return attributes;
}

// Null for an index out of range, and also for the context label's slot before CreateLabels has
// made it.
HevKrUI3DHandleHost* HevKrUI3DCursorHandle::GetSubHandle(int which) const {
    return which >= 0 && which < kSubHandleCount ? m_subHandles[which].Get() : nullptr;
}

HevKrUI3DArrowHandleRep* HevKrUI3DCursorHandle::GetArrow(int which) const {
    return which >= 0 && which < kArrowCount ? m_arrows[which].Get() : nullptr;
}

// Takes a drag kind from 1 to 6, not an arrow index. Null until ShowDirectionArrow has built the
// arrows.
HevKrUI3DArrowHandleRep* HevKrUI3DCursorHandle::GetDirectionArrow(int kind) const {
    const int arrow = ArrowOfKind(kind);
    return arrow >= 0 ? m_directionArrows[arrow].Get() : nullptr;
}

HevKrUI3DHandleRep* HevKrUI3DCursorHandle::GetLabel(int index) const {
    return index >= 0 && index < 4 ? m_labels[index].Get() : nullptr;
}

int HevKrUI3DCursorHandle::WhichSubHandle(const HevKrUI3DHandleHost* sub) const {
    if (sub == nullptr) {
        return -1;
    }
    for (int s = 0; s < kSubHandleCount; ++s) {
        if (m_subHandles[s].Get() == sub) {
            return s;
        }
    }
    return -1;
}

int HevKrUI3DCursorHandle::DragKindOf(HevKrUI3DHandleHost* sub) const {
    // Indexed by sub-handle. The rotation parts share kinds 6 and 5 with the Z arrows, the centre
    // is 0, and the marker and the context label have none.
    static const int kinds[kSubHandleCount] = {6, 5, 1, 2, 4, 3, 5, 6, 0, -1, -1};
    const int s = WhichSubHandle(sub);
    return s >= 0 ? kinds[s] : -1;
}

void HevKrUI3DCursorHandle::CentreOrigin(Krx3DPoint& origin) const {
    // The centre part's own axis comes first; the stored frame is the fallback when that part does
    // not exist.
    if (m_subHandles[kCentre]) {
        Krx3DAxis frame;
        m_subHandles[kCentre]->GetAxis(frame);
        frame.GetOrigin(origin);
    } else {
        m_cursorFrame.GetOrigin(origin);
    }
}

// Both points are projected to the current view first, so the result depends on zoom and view
// direction, not just on the points.
double HevKrUI3DCursorHandle::ScreenDistance(const Krx3DPoint& a, const Krx3DPoint& b) const {
    HevKrCurrentView view;
    Krx2DPoint sa, sb;
    view.WorldToScreen(a, sa);
    view.WorldToScreen(b, sb);
    return std::hypot(sa[0] - sb[0], sa[1] - sb[1]);
}

double HevKrUI3DCursorHandle::ViewportSpan() const {
    HevKrCurrentView view;
    double width = 0.0, height = 0.0;
    view.GetViewportSize(width, height);
    // Longer than the viewport's diagonal, so an arrow of this length starting anywhere in the
    // view runs past its edge: 800 by 600 gives 2800 against a diagonal of 1000.
    return 2.0 * (width + height);
}

// Uses the axes but not the origin, so it is right for directions and not for points. With the
// frame's X along world Y, (1,0,0) becomes (0,1,0).
Krx3DVector HevKrUI3DCursorHandle::LocalToWorld(const Krx3DVector& local) const {
    Krx3DVector x, y, z;
    m_cursorFrame.GetAxes(x, y, z);
    return x * local[0] + y * local[1] + z * local[2];
}

// ---- look and visibility ----

// A hidden cursor's parts stop listening to the mouse too, so that the host
// does not ask them at every move.
void HevKrUI3DCursorHandle::SetContainerShown(bool shown) {
    m_container->SetDisplayOption(shown);
    for (int s = 0; s < kSubHandleCount; ++s) {
        if (m_subHandles[s]) {
            // Arrow parts also need the move arrows switched on; otherwise an arrow that is not
            // drawn could still be picked.
            m_subHandles[s]->Show(shown && (m_moveArrowsVisible || !IsArrowPart(s)));
        }
    }
    if (!shown) {
        // A hidden cursor is held by nothing and under no pointer.
        m_heldByModifier = false;
        m_hoveredPart = -1;
    }
}

void HevKrUI3DCursorHandle::HideForOther() {
    // The owner's call may drop its reference to this cursor; this one keeps the object alive
    // until the fields below are written.
    const HevKrRefPtr<HevKrUI3DCursorHandle> keep(this);
    if (m_owner != nullptr) {
        m_owner->UpdateHighlight();
    }
    // The current pointer is left alone here, unlike in Show; the caller decides which cursor
    // becomes current.
    SetContainerShown(false);
    m_shown = false;
}

void HevKrUI3DCursorHandle::HideOtherCurrent() {
    HevKrUI3DCursorHandle* current = CurrentCursor();
    if (current != nullptr && current != this) {
        current->HideForOther();
    }
}

void HevKrUI3DCursorHandle::Show(bool shown) {
    const HevKrRefPtr<HevKrUI3DCursorHandle> keep(this);
    if (shown) {
        HevKrUI3DCursorHandle* current = CurrentCursor();
        if (current != nullptr && current != this) {
            // The recursion ends after one level, since a call with false does not enter this
            // branch. That call makes the other cursor current, which the last line here then
            // corrects.
            current->Show(false);
        }
    } else if (m_owner != nullptr) {
        m_owner->UpdateHighlight();
    }
    SetContainerShown(shown);
    m_shown = shown;
    // Set on hiding too: a hidden cursor can be the current one.
    CurrentCursor() = this;
}

void HevKrUI3DCursorHandle::MakeCurrent() {
    HideOtherCurrent();
    CurrentCursor() = this;
}

void HevKrUI3DCursorHandle::HideCurrent() {
    if (HevKrUI3DCursorHandle* current = CurrentCursor()) {
        // The cursor stays current after it is hidden, so GetCurrent still returns it.
        current->HideForOther();
    }
}

void HevKrUI3DCursorHandle::ShowOriginMarkerIf(bool condition) {
    // The marker gives way to arrows with set directions and to the rotation display, whatever the
    // caller asks for.
    ShowRep(m_originMarker.Get(), condition && m_markerOn && !m_directionSet && !m_rotationShown);
}

void HevKrUI3DCursorHandle::SetArrowsColour(int red, int green, int blue) {
    for (auto& arrow : m_arrows) {
        arrow->SetColor(red, green, blue);
    }
}

void HevKrUI3DCursorHandle::SetEnabledLook(bool enabled, bool greyWhenDisabled) {
    const KeepHidden keepHidden(*this);
    m_enabledLook = enabled;
    if (m_snapMarker) {
        m_snapMarker->SetEnabledState(enabled, greyWhenDisabled);
    }
    if (m_centreCircle) {
        m_centreCircle->SetEnabledState(enabled, greyWhenDisabled);
    }
    // The centre marker is never drawn from here on; its sub-handle still
    // takes hovers and drags.
    m_centreMarker->SetEnabledState(enabled && m_centreSelectable, greyWhenDisabled);
    m_centreMarker->Show(false);
    ShowOriginMarkerIf(enabled);
    // The origin marker is drawn as disabled even on an enabled cursor.
    m_originMarker->SetEnabledState(false, greyWhenDisabled);
    for (auto& arrow : m_arrows) {
        arrow->SetEnabledState(enabled, greyWhenDisabled);
    }
    m_rotatePlusArc->SetEnabledState(enabled, greyWhenDisabled);
    m_rotateMinusArc->SetEnabledState(enabled, greyWhenDisabled);
    for (auto& label : m_labels) {
        if (label) {
            label->SetEnabledState(enabled, greyWhenDisabled);
        }
    }
    for (auto& arrow : m_arrows) {
        // A disabled cursor's arrows keep just a trace of a head; 0.3 is the normal ratio.
        arrow->SetHeadRatio(enabled ? 0.3 : 0.01, true);
    }
    // Colours are written back only on enabling; on disabling, greyWhenDisabled goes to the
    // drawables, which handle their own look.
    if (enabled) {
        const int* c = m_crosshairs ? kGrey : m_colour;
        SetRepColour(m_centreMarker.Get(), c);
        SetRepColour(m_originMarker.Get(), c);
        SetArrowsColour(c[0], c[1], c[2]);
        SetRepColour(m_rotatePlusArc.Get(), c);
        SetRepColour(m_rotateMinusArc.Get(), c);
        for (auto& label : m_labels) {
            SetRepColour(label.Get(), c);
        }
    }
}

void HevKrUI3DCursorHandle::SetCrosshairs(bool on, bool force) {
    const KeepHidden keepHidden(*this);
    // The constructor passes force to get past this test, since the flag is already stored by
    // then.
    if (on == m_crosshairs && !force) {
        return;
    }
    m_crosshairs = on;
    const double length = on ? ViewportSpan() : m_size;
    const int* c = on ? kGrey : m_colour;
    for (int i = 0; i < kArrowCount; ++i) {
        m_arrows[i]->SetColor(c[0], c[1], c[2]);
        // This and the next two setters store without drawing, and Rebuild then draws once. The
        // explicit call is needed because SetHeadShown returns early when its flag has not
        // changed.
        m_arrows[i]->SetLength(length, false);
        const bool zArrow = i == kArrowBack || i == kArrowFront;
        // Outside crosshairs the size follows the arrow: a length of 8 gives 5.6. The Z arrows
        // have the flag set in both looks.
        m_arrows[i]->SetTailMarker(on ? 5.0 : 0.7 * length, zArrow ? true : on, false);
        m_arrows[i]->SetHeadShown(!on, false);
        m_arrows[i]->Rebuild(true);
    }
    // Crosshairs hide the labels, the context label included.
    for (auto& label : m_labels) {
        ShowRep(label.Get(), !on);
    }
}

void HevKrUI3DCursorHandle::SetStyle(bool styleFlag, bool ctrlHeld) {
    if (styleFlag == m_styleFlag && ctrlHeld == m_ctrlHeld) {
        return;
    }
    m_styleFlag = styleFlag;
    m_ctrlHeld = ctrlHeld;
    ApplyStyle();
}

void HevKrUI3DCursorHandle::ApplyStyle() {
    const KeepHidden keepHidden(*this);
    const bool c = m_ctrlHeld;
    m_centreMarker->MoveTo(m_centre, m_centreScale * m_size, 0);
    if (m_labels[3]) {
        m_labels[3]->SetTextLineAt(0, m_centre, Krx3DVector(1, -0.1, 0), m_labelKeys[3], false, false, nullptr,
                                   1.0);
    }
    double d = 0.0;
    bool flag = false;
    // The control key wins over crosshairs: it gives a tail across the view, crosshairs a fixed 5,
    // and the plain look 0.7 of the size.
    if (c) {
        d = ViewportSpan();
    } else if (m_crosshairs) {
        d = 5.0;
        flag = true;
    } else {
        d = 0.7 * m_size;
    }
    for (int i = 0; i < kArrowCount; ++i) {
        const bool zArrow = i == kArrowBack || i == kArrowFront;
        m_arrows[i]->SetTailMarker(d, zArrow ? false : flag, true);
    }
    m_centreMarker->SetEnabledState(m_enabledLook && !c, false);
    ShowOriginMarkerIf(!c);
    // Remembered so that a later SetEnabledLook does not make the centre selectable again while
    // the key is held.
    m_centreSelectable = !c;
    m_container->Redraw();
}

void HevKrUI3DCursorHandle::SetCenterActive(bool active) {
    const KeepHidden keepHidden(*this);
    m_centreMarker->SetEnabledState(m_enabledLook && active, false);
    ShowOriginMarkerIf(active);
    // SetEnabledLook, HighlightSubHandle and ClearHighlight read this flag, so the choice outlasts
    // this call.
    m_centreSelectable = active;
}

void HevKrUI3DCursorHandle::ShowSnapMarker(bool on, int snapKind) {
    const KeepHidden keepHidden(*this);
    if (m_snapMarker) {
        m_snapMarker->SetEnabledState(true, true);
    }
    if (on) {
        // Snap kinds 1, 2 and 4 have colours of their own; any other kind keeps the cursor's
        // colour.
        int c[3] = {m_colour[0], m_colour[1], m_colour[2]};
        if (snapKind == 1) {
            c[0] = 60, c[1] = 255, c[2] = 60;
        } else if (snapKind == 2) {
            c[0] = 60, c[1] = 60, c[2] = 255;
        } else if (snapKind == 4) {
            c[0] = 255, c[1] = 60, c[2] = 60;
        }
        if (!m_snapMarker) {
            HevKrUI3DHandleAttrImpl attributes = Attributes(1);
            attributes.SetColor(c[0], c[1], c[2]);
            m_snapMarker = HevKrMakeRef<HevKrUI3DHandleRep>(m_container.Get(), false, attributes, 1, 0);
        } else {
            m_snapMarker->SetColor(c[0], c[1], c[2]);
        }
        // The marker is reused, so its old circle must go first or each call would add another
        // one.
        m_snapMarker->ClearDrawables();
        // A full circle round the centre in the cursor's XY plane; its radius is 2.4 for a size of
        // 8.
        m_snapMarker->AddPlaneArc(m_centre, Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), 0.3 * m_size, 0.0,
                                  2.0 * kPi);
        m_snapMarker->Show(true);
    } else if (m_snapMarker) {
        m_snapMarker->Show(false);
    }
    m_container->Redraw();
}

void HevKrUI3DCursorHandle::ShowCenterCircle(bool on) {
    const KeepHidden keepHidden(*this);
    // Made at the first request to show it. Its geometry is local to the container, so it follows
    // the cursor's frame and is never rebuilt.
    if (!m_centreCircle) {
        if (!on) {
            return;
        }
        m_centreCircle = HevKrMakeRef<HevKrUI3DHandleRep>(m_container.Get(), false, Attributes(1), 1, 0);
        m_centreCircle->AddPlaneArc(m_centre, Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), 0.3 * m_size, 0.0,
                                    2.0 * kPi);
    }
    m_centreCircle->Show(on);
    m_container->Redraw();
}

void HevKrUI3DCursorHandle::HighlightSubHandle(HevKrUI3DHandleHost* sub) {
    const KeepHidden keepHidden(*this);
    // A disabled cursor keeps whatever highlight it had.
    if (!m_enabledLook) {
        return;
    }
    int mode = -1;
    if (m_owner != nullptr) {
        mode = m_owner->GetMoveMode(false);
    }
    // In these two modes just the arrow under the pointer lights up; otherwise its opposite lights
    // up with it.
    const bool together = mode == HevKrUI3DHandle::kMesh || mode == HevKrUI3DHandle::kTangentLines;
    const int s = WhichSubHandle(sub);
    const bool centre = s == kCentre;
    SelectRep(m_centreMarker.Get(), centre && m_centreSelectable);
    SelectRep(m_originMarker.Get(), false);
    for (int i = 0; i < kArrowCount; ++i) {
        const int own = kArrowSubHandle[i];
        const int partner = kArrowSubHandle[i ^ 1];
        // With kLeft hovered, arrow 0 matches as itself and arrow 1 through its partner. The
        // centre lights all six, and a part that is unknown or null lights none.
        SelectRep(m_arrows[i].Get(), centre || s == own || (s == partner && !together));
    }
    SelectRep(m_rotatePlusArc.Get(), centre || s == kRotatePlus);
    SelectRep(m_rotateMinusArc.Get(), centre || s == kRotateMinus);
    SelectRep(m_labels[0].Get(), centre || s == kLeft || s == kRight);
    SelectRep(m_labels[1].Get(), centre || s == kUp || s == kDown);
    SelectRep(m_labels[2].Get(), centre || s == kZMinus || s == kZPlus);
    SelectRep(m_labels[3].Get(), s == kContext);
    m_container->Redraw();
}

void HevKrUI3DCursorHandle::HighlightArrow(int arrow) {
    // Indexed by drag kind, so down comes before up. Kind 0 and kinds above 6 are turned away
    // before the table is read.
    static const int subs[7] = {-1, kLeft, kRight, kDown, kUp, kZMinus, kZPlus};
    if (!m_shown || arrow < 1 || arrow > 6) {
        return;
    }
    HighlightSubHandle(m_subHandles[subs[arrow]].Get());
}

void HevKrUI3DCursorHandle::ClearHighlight() {
    const KeepHidden keepHidden(*this);
    // The centre stays selected as long as it is selectable; the other parts here are cleared.
    SelectRep(m_centreMarker.Get(), m_centreSelectable);
    SelectRep(m_originMarker.Get(), false);
    for (auto& arrow : m_arrows) {
        SelectRep(arrow.Get(), false);
    }
    SelectRep(m_rotatePlusArc.Get(), false);
    SelectRep(m_rotateMinusArc.Get(), false);
    // Stops before the context label, whose highlight is cleared when the pointer leaves it.
    for (int i = 0; i < 3; ++i) {
        SelectRep(m_labels[i].Get(), false);
    }
}

// ---- switches of the owner's hover and drag ----

void HevKrUI3DCursorHandle::SetShown(bool shown, bool modifierHeld) {
    const HevKrRefPtr<HevKrUI3DCursorHandle> keep(this);
    // With the modifier held, the cursor follows shown at once and remembers that the key keeps
    // it. A later call with both flags false hides it only if that memory is set and no part is
    // hovered; a cursor shown without the key stays.
    if (modifierHeld) {
        Show(shown);
        m_heldByModifier = shown;
        return;
    }
    // Read before it is cleared, because the decision below needs the old value.
    const bool wasHeld = m_heldByModifier;
    m_heldByModifier = false;
    if (shown) {
        Show(true);
    } else if (wasHeld && m_shown && m_hoveredPart < 0) {
        // The modifier is let go: what only it kept goes, but a cursor never
        // vanishes from under the pointer.
        Show(false);
    }
}

void HevKrUI3DCursorHandle::ApplyMoveArrows() {
    const KeepHidden keepHidden(*this);
    for (int i = 0; i < kArrowCount; ++i) {
        const bool zArrow = i == kArrowBack || i == kArrowFront;
        // The line display shows the two Z arrows, the plane display the other four.
        const bool ofDisplay = m_lineDisplay ? zArrow : !zArrow;
        m_arrows[i]->Show(m_moveArrowsVisible && !m_rotationShown && ofDisplay);
    }
    for (int s = kLeft; s <= kZPlus; ++s) {
        // Picking follows visibility for the six arrow parts, and a hidden cursor's parts stay
        // off.
        if (m_subHandles[s]) {
            m_subHandles[s]->Show(m_shown && m_moveArrowsVisible);
        }
    }
    m_container->Redraw();
}

void HevKrUI3DCursorHandle::SetMoveArrowsVisible(bool visible) {
    if (visible == m_moveArrowsVisible) {
        return;
    }
    m_moveArrowsVisible = visible;
    ApplyMoveArrows();
}

void HevKrUI3DCursorHandle::ShowDirectionArrow(int kind) {
    const KeepHidden keepHidden(*this);
    const int index = ArrowOfKind(kind);
    // Kind 0, a kind out of range or a ban on arrows counts as a request to hide them.
    if (index < 0 || !m_arrowsAllowed) {
        HideDirectionArrows();
        return;
    }
    // The six are created together at the first use, so testing the first one stands for the whole
    // set.
    if (!m_directionArrows[0]) {
        const HevKrUI3DHandleAttrImpl attributes = Attributes(2);
        for (int i = 0; i < kArrowCount; ++i) {
            m_directionArrows[i] = HevKrMakeRef<HevKrUI3DArrowHandleRep>(m_container.Get(), attributes, false, true);
            m_directionArrows[i]->SetLength(m_size, false);
            m_directionArrows[i]->SetOrigin(m_centre, false);
            m_directionArrows[i]->SetDirection(m_directions[i], true);
            m_directionArrows[i]->Show(false);
        }
    }
    for (int i = 0; i < kArrowCount; ++i) {
        // Exactly one of the six stays visible.
        m_directionArrows[i]->Show(i == index);
    }
    m_directionArrowKind = kind;
    m_container->Redraw();
}

void HevKrUI3DCursorHandle::HideDirectionArrows() {
    const KeepHidden keepHidden(*this);
    // Cleared even when the arrows were never built, so the stored kind always matches what is
    // drawn.
    m_directionArrowKind = 0;
    if (!m_directionArrows[0]) {
        return;
    }
    for (auto& arrow : m_directionArrows) {
        arrow->Show(false);
    }
    m_container->Redraw();
}

void HevKrUI3DCursorHandle::SetArrowsAllowed(bool allowed) {
    // Allowing the arrows again does not bring one back; the next ShowDirectionArrow does.
    m_arrowsAllowed = allowed;
    if (!allowed) {
        HideDirectionArrows();
    }
}

void HevKrUI3DCursorHandle::UpdateDirectionArrows() {
    if (!m_directionArrows[0]) {
        return;
    }
    for (int i = 0; i < kArrowCount; ++i) {
        // These arrows share m_directions with the main ones and must be redrawn whenever those
        // change.
        m_directionArrows[i]->SetDirection(m_directions[i], true);
    }
}

// ---- labels and menu ----

void HevKrUI3DCursorHandle::CreateLabels(const HevKrString& group, const HevKrString& contextKey,
                                         const HevKrString& xKey, const HevKrString& yKey, const HevKrString& zKey,
                                         bool withAxis, bool withContext) {
    const KeepHidden keepHidden(*this);
    const double g = 2.0 * m_size;
    // (1,-0.1,0) has length sqrt(1.01), so h is the Y part of a vector of length g along it: a
    // size of 8 gives g = 16 and h of about -1.59.
    const double h = g * -0.1 / std::sqrt(1.01);
    if (withAxis) {
        HevKrUI3DHandleAttrImpl attributes = Attributes(1);
        attributes.SetTextSize(h);
        const HevKrString* keys[3] = {&xKey, &yKey, &zKey};
        const Krx3DVector axes[3] = {Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)};
        for (int i = 0; i < 3; ++i) {
            // A label that exists is left in place, so a second call adds no duplicates.
            if (!m_labels[i]) {
                m_labels[i] = HevKrMakeRef<HevKrUI3DHandleRep>(m_container.Get(), false, attributes, 1, 0);
                m_labels[i]->SetMessageGroup(group);
                m_labels[i]->AddTextLine(m_centre + axes[i] * (1.5 * m_size), Krx3DVector(0, 0, 0), *keys[i], false,
                                         false, nullptr, 1.0);
            }
        }
        // True only with all three labels, which is why SetLabelKeys and SetZLabelKey use them
        // without a null test.
        m_axisLabelsPresent = m_labels[0] && m_labels[1] && m_labels[2];
    }
    if (withContext && !m_labels[3]) {
        HevKrUI3DHandleAttrImpl attributes = Attributes(1);
        attributes.SetTextSize(g);
        m_labels[3] = HevKrMakeRef<HevKrUI3DHandleRep>(m_container.Get(), false, attributes, 1, 0);
        m_labels[3]->SetMessageGroup(group);
        m_labels[3]->AddTextLine(m_centre, Krx3DVector(1, -0.1, 0), contextKey, false, false, nullptr, 1.0);
        m_subHandles[kContext] = MakeSubHandle("HevKrUI3DCursorContextTransformationHandle", m_labels[3].Get(), 0, 0, 0);
        SubscribeSubHandle(m_subHandles[kContext].Get(), true);
        if (m_subHandles[kContext]) {
            // A label created while the cursor is hidden must not start taking the mouse.
            m_subHandles[kContext]->Show(m_shown);
        }
        m_contextLabelPresent = true;
    }
    m_labelKeys[0] = xKey;
    m_labelKeys[1] = yKey;
    m_labelKeys[2] = zKey;
    m_labelKeys[3] = contextKey;
}

void HevKrUI3DCursorHandle::SetLabelKeys(const HevKrString& contextKey, const HevKrString& xKey,
                                         const HevKrString& yKey) {
    const KeepHidden keepHidden(*this);
    const Krx3DVector x(1, 0, 0), y(0, 1, 0);
    // Labels are rewritten only when a key changes; one changed key rewrites both. For a size of 8
    // they move to (9.6,3.2,0) and (3.2,9.6,0) from the centre.
    if (m_axisLabelsPresent && (!(xKey == m_labelKeys[0]) || !(yKey == m_labelKeys[1]))) {
        m_labels[0]->SetTextLineAt(0, m_centre + x * (1.2 * m_size) + y * (0.4 * m_size), Krx3DVector(0, 0, 0), xKey,
                                   false, false, nullptr, 1.0);
        m_labels[1]->SetTextLineAt(0, m_centre + y * (1.2 * m_size) + x * (0.4 * m_size), Krx3DVector(0, 0, 0), yKey,
                                   false, false, nullptr, 1.0);
        m_labelKeys[0] = xKey;
        m_labelKeys[1] = yKey;
    }
    if (m_contextLabelPresent && !(contextKey == m_labelKeys[3])) {
        m_labels[3]->SetTextLineAt(0, m_centre, Krx3DVector(1, -0.1, 0), contextKey, false, false, nullptr, 1.0);
        m_labelKeys[3] = contextKey;
    }
}

void HevKrUI3DCursorHandle::SetZLabelKey(const HevKrString& zKey) {
    const KeepHidden keepHidden(*this);
    if (m_axisLabelsPresent && !(zKey == m_labelKeys[2])) {
        // For a size of 8 the label sits at (3.2,0,9.6) from the centre.
        m_labels[2]->SetTextLineAt(0, m_centre + Krx3DVector(0, 0, 1.2 * m_size) + Krx3DVector(0.4 * m_size, 0, 0),
                                   Krx3DVector(0, 0, 0), zKey, false, false, nullptr, 1.0);
        m_labelKeys[2] = zKey;
    }
}

void HevKrUI3DCursorHandle::SetMenuEntries(std::vector<HevKrString>& texts, std::vector<int>& ids,
                                           const HevKrWString& parameterName) {
    // The first three texts are the message table, the menu's text and the radio group; the
    // choices start at index 3. Without the context label or those three texts no menu is built.
    if (m_contextLabelPresent && texts.size() >= 3) {
        HevKrUIList* parent = m_owner != nullptr ? m_owner->GetTool() : nullptr;
        m_menu = HevKrMakeRef<HevKrUIContextMenu>(parent, texts[1]);
        m_menu->SetMessageTable(texts[0]);
        m_menu->AddRadioGroup(texts[2], parameterName);
        const size_t count = texts.size();
        // Stops after as many ids as there are choice texts, so six texts allow three ids.
        for (size_t i = 0; i < ids.size() && i + 3 < count; ++i) {
            const int id = ids[i];
            // The sign is tested first, because a negative id cast to size_t would become huge.
            // With six texts, ids 0 to 2 pass and 3 is left out.
            if (id < 0 || static_cast<size_t>(id) + 3 >= count) {
                // An id without a text would show an empty entry that still
                // switches the mode: it is left out, and said so in the trace.
                char line[96];
                std::snprintf(line, sizeof line, "3D cursor menu: move mode %d has no text, left out", id);
                TraceText(HevKrString(line), true);
                continue;
            }
            // The text is picked by id, not by position in the list: ids 2 and 0 take texts 5 and
            // 3.
            m_menu->AddRadioKeyChoice(texts[static_cast<size_t>(id) + 3], id);
        }
        if (m_subHandles[kContext]) {
            m_subHandles[kContext]->SetContextMenu(m_menu.Get());
        }
    }
    // Both lists are emptied whether or not a menu was built, so the caller must not expect to
    // reuse them.
    texts.clear();
    ids.clear();
}

void HevKrUI3DCursorHandle::SetContextMenu(HevKrUIContextMenu* menu) {
    // The context label is among these parts, so this menu also reaches the part that
    // SetMenuEntries gave its own menu.
    for (int s : kMoving) {
        if (m_subHandles[s]) {
            m_subHandles[s]->SetContextMenu(menu);
        }
    }
}

// ---- frames ----

void HevKrUI3DCursorHandle::SetFrame(const Krx3DAxis& frame, bool keepOrigin) {
    const KeepHidden keepHidden(*this);
    Krx3DAxis f = frame;
    // Here the frame supplies just the directions and the cursor stays where it is; MoveTo does
    // the opposite.
    if (keepOrigin) {
        Krx3DPoint origin;
        CentreOrigin(origin);
        f.SetOrigin(origin);
    }
    MoveSubHandles(nullptr, f);
    // The arcs are held in container coordinates, so they must be computed again once the
    // container has its new frame.
    if (m_rotationShown) {
        UpdateRotationArcs();
        m_container->Redraw();
    }
    UpdateOriginMarker();
}

void HevKrUI3DCursorHandle::MoveTo(const Krx3DAxis& axis) {
    const KeepHidden keepHidden(*this);
    Krx3DAxis frame = m_cursorFrame;
    if (m_subHandles[kCentre]) {
        m_subHandles[kCentre]->GetAxis(frame);
    }
    Krx3DPoint origin;
    axis.GetOrigin(origin);
    // Only the origin comes from the axis passed in; the directions stay those of the centre part.
    frame.SetOrigin(origin);
    MoveSubHandles(nullptr, frame);
    UpdateOriginMarker();
}

void HevKrUI3DCursorHandle::MoveSubHandles(HevKrUI3DHandleHost* except, const Krx3DAxis& frame) {
    const KeepHidden keepHidden(*this);
    for (int s : kMoving) {
        HevKrUI3DHandleHost* sub = m_subHandles[s].Get();
        // The excepted part is the one being dragged: it is the source of this frame and needs no
        // write-back.
        if (sub != nullptr && sub != except) {
            sub->SetAxis(frame);
        }
    }
    Krx3DAxis f = frame;
    m_container->SetFrame(f);
    m_cursorFrame = frame;
}

void HevKrUI3DCursorHandle::ResetFrame() {
    const KeepHidden keepHidden(*this);
    // Resets the arrows' directions within the cursor's frame; the frame itself is not changed.
    for (int i = 0; i < kArrowCount; ++i) {
        m_directions[i] = kInitialDirections[i];
    }
    UpdateArrowDirections();
}

void HevKrUI3DCursorHandle::UpdateArrowDirections() {
    const KeepHidden keepHidden(*this);
    for (int i = 0; i < kArrowCount; ++i) {
        m_arrows[i]->SetDirection(m_directions[i], true);
    }
    // The direction arrows take the same directions, so both sets are updated in one go.
    UpdateDirectionArrows();
    m_container->Redraw();
}

void HevKrUI3DCursorHandle::UpdateOriginMarker() {
    const KeepHidden keepHidden(*this);
    Krx3DPoint local;
    // The marker stands for a fixed world point. Its local position changes with each move of the
    // container, so this must run after the container's frame is set.
    m_container->ToLocal(m_markerPoint, local);
    m_originMarker->MoveTo(local, 0.0, 0);
    ShowRep(m_originMarker.Get(), m_markerOn);
}

// ---- constraint displays ----

void HevKrUI3DCursorHandle::ShowPlane(const KrxMatPlane& plane) {
    const KeepHidden keepHidden(*this);
    // Stored first, because SetConstraintDisplay hands this plane to the centre part as its drag
    // plane.
    m_cursorPlane = plane;
    SetConstraintDisplay(false, 0, false);
    UpdateArrowDirections();
}

void HevKrUI3DCursorHandle::ShowDirection(const Krx3DVector& vector) {
    const KeepHidden keepHidden(*this);
    m_alignVector = vector;
    SetConstraintDisplay(true, 2, false);
    UpdateArrowDirections();
}

void HevKrUI3DCursorHandle::ShowPlaneDirections(const Krx3DVector& minusX, const Krx3DVector& plusX,
                                                const Krx3DVector& minusY, const Krx3DVector& plusY) {
    const KeepHidden keepHidden(*this);
    // The directions are taken in the cursor's frame; they are turned to world ones where a part
    // or a plane needs them.
    m_directions[kArrowLeft] = Krx3DDirection(minusX);
    m_directions[kArrowRight] = Krx3DDirection(plusX);
    m_directions[kArrowDown] = Krx3DDirection(minusY);
    m_directions[kArrowUp] = Krx3DDirection(plusY);
    SetConstraintDisplay(false, 0, true);
    UpdatePlaneFromArrows();
    UpdateArrowDirections();
}

void HevKrUI3DCursorHandle::ShowLineDirections(const Krx3DVector& minusZ, const Krx3DVector& plusZ) {
    const KeepHidden keepHidden(*this);
    m_directions[kArrowBack] = Krx3DDirection(minusZ);
    m_directions[kArrowFront] = Krx3DDirection(plusZ);
    SetConstraintDisplay(true, 2, true);
    // The difference of two opposite unit directions has length 2, so users of this vector
    // normalise it with Unit.
    m_alignVector = LocalToWorld(m_directions[kArrowFront] - m_directions[kArrowBack]);
    UpdateArrowDirections();
}

void HevKrUI3DCursorHandle::UpdatePlaneFromArrows() {
    Krx3DPoint origin;
    CentreOrigin(origin);
    // Each plane axis comes from both arrows of a pair: (1,0,0) minus (-1,0,0) gives (2,0,0).
    m_cursorPlane = KrxMatPlane(origin, LocalToWorld(m_directions[kArrowRight] - m_directions[kArrowLeft]),
                                LocalToWorld(m_directions[kArrowUp] - m_directions[kArrowDown]));
}

void HevKrUI3DCursorHandle::SetConstraintDisplay(bool line, int axis, bool set) {
    const KeepHidden keepHidden(*this);
    // Compared before the three fields are overwritten, since afterwards nothing would differ.
    const bool changed = line != m_lineDisplay || axis != m_lineAxis || set != m_directionSet;
    m_lineDisplay = line;
    m_lineAxis = axis;
    m_directionSet = set;
    ShowRep(m_originMarker.Get(), m_markerOn && !set && !m_rotationShown);
    if (changed && m_owner != nullptr) {
        // After a change of constraint the owner must respond to drags again.
        m_owner->ignoreDrag = false;
    }
    m_rotationShown = false;
    // All six are shown first, and the branch below then hides those that do not belong to the
    // display.
    for (auto& arrow : m_arrows) {
        arrow->Show(m_moveArrowsVisible);
    }
    m_rotatePlusArc->Show(false);
    m_rotateMinusArc->Show(false);
    if (m_axisLabelsPresent) {
        m_labels[0]->Show(!line && !m_crosshairs);
        m_labels[1]->Show(!line && !m_crosshairs);
        m_labels[2]->Show(line && !m_crosshairs);
    }
    HevKrUI3DHandleHost* centre = m_subHandles[kCentre].Get();
    if (!line) {
        m_arrows[kArrowBack]->Show(false);
        m_arrows[kArrowFront]->Show(false);
        m_lineAlongZ = false;
        m_lineWithSet = false;
        m_freeDisplay = true;
        const int subs[4] = {kLeft, kRight, kUp, kDown};
        const int arrows[4] = {kArrowLeft, kArrowRight, kArrowUp, kArrowDown};
        for (int i = 0; i < 4; ++i) {
            if (HevKrUI3DHandleHost* sub = m_subHandles[subs[i]].Get()) {
                Krx3DVector d;
                // Without set directions the left and right parts both drag along the frame's X,
                // and up and down along its Y; i < 2 depends on the order of the two lists above.
                if (set) {
                    d = LocalToWorld(m_directions[arrows[i]]);
                } else {
                    d = LocalToWorld(i < 2 ? Krx3DVector(1, 0, 0) : Krx3DVector(0, 1, 0));
                }
                sub->SetDragDirection(d);
            }
        }
        if (centre != nullptr) {
            centre->ShowDirectionDrawable(false);
            centre->SetDragPlane(m_cursorPlane);
        }
    } else {
        m_lineAlongZ = true;
        // Covers the four in-plane arrows, which must stay consecutive from kArrowLeft to
        // kArrowDown.
        for (int i = kArrowLeft; i <= kArrowDown; ++i) {
            m_arrows[i]->Show(false);
        }
        // Without set directions both Z parts drag along the frame's Z; with them, each follows
        // its own arrow.
        if (!set) {
            m_alignVector = LocalToWorld(Krx3DVector(0, 0, 1));
            for (int s : {kZMinus, kZPlus}) {
                if (m_subHandles[s]) {
                    m_subHandles[s]->SetDragDirection(m_alignVector);
                }
            }
        } else {
            if (m_subHandles[kZMinus]) {
                m_subHandles[kZMinus]->SetDragDirection(LocalToWorld(m_directions[kArrowBack]));
            }
            if (m_subHandles[kZPlus]) {
                m_subHandles[kZPlus]->SetDragDirection(LocalToWorld(m_directions[kArrowFront]));
            }
        }
        m_lineWithSet = set;
        m_freeDisplay = false;
        if (centre != nullptr) {
            centre->ShowDirectionDrawable(true);
            // The vector can have any length, so it is brought to length 1 before the centre part
            // gets it.
            centre->SetDragDirection(Unit(m_alignVector));
        }
    }
}

void HevKrUI3DCursorHandle::ShowRotationAbout(const Krx3DLine& line) {
    const KeepHidden keepHidden(*this);
    // Stored before ShowRotation and UpdateRotationArcs, which both read the line from this field.
    m_rotationLine = line;
    for (int s : {kRotatePlus, kRotateMinus}) {
        if (m_subHandles[s]) {
            m_subHandles[s]->SetDragLine(line);
        }
    }
    ShowRotation();
    UpdateRotationArcs();
}

void HevKrUI3DCursorHandle::ShowRotation() {
    const KeepHidden keepHidden(*this);
    for (int s : {kRotatePlus, kRotateMinus}) {
        if (m_subHandles[s]) {
            m_subHandles[s]->SetDragLine(m_rotationLine);
        }
    }
    // Stays set until SetConstraintDisplay clears it; until then SetFrame keeps the arcs up to
    // date and ApplyMoveArrows keeps the arrows hidden.
    m_rotationShown = true;
    m_centreMarker->Show(false);
    m_originMarker->Show(false);
    for (auto& arrow : m_arrows) {
        arrow->Show(false);
    }
    m_rotatePlusArc->Show(true);
    m_rotateMinusArc->Show(true);
    // The context label is not touched, so its menu remains within reach during a rotation.
    for (int i = 0; i < 3; ++i) {
        ShowRep(m_labels[i].Get(), false);
    }
}

void HevKrUI3DCursorHandle::UpdateRotationArcs() {
    const KeepHidden keepHidden(*this);
    Krx3DPoint point;
    if (m_subHandles[kRotatePlus]) {
        Krx3DAxis frame;
        m_subHandles[kRotatePlus]->GetAxis(frame);
        frame.GetOrigin(point);
    } else {
        CentreOrigin(point);
    }
    Krx3DPoint a, b, la, lb, p;
    // Two points on the line are converted instead of a direction, because the drawables need the
    // line in container coordinates.
    m_rotationLine.PointAt(0.0, a);
    m_rotationLine.PointAt(1.0, b);
    m_container->ToLocal(a, la);
    m_container->ToLocal(b, lb);
    m_container->ToLocal(point, p);
    const Krx3DVector d = Unit(lb - la);
    // Zeroed first, so that an early return leaves zeros rather than the values of an earlier
    // line.
    m_arcAngle = 0.0;
    m_arcRadius = 0.0;
    // Written as a negated test so that NaN is caught along with the zero vector that Unit gives
    // for a degenerate line.
    if (!(d.Length() > 0.0)) {
        return;
    }
    // The foot is the point of the line nearest the cursor. With the line along Z through the
    // origin and p = (3,4,10), it is (0,0,10), the radial vector is (3,4,0) and r is 5.
    const Krx3DPoint foot = la + d * (p - la).Dot(d);
    const Krx3DVector radial = p - foot;
    const double r = radial.Length();
    // A cursor on the line has no radial direction, so the arcs keep their last shape.
    if (!(r > 0.001) || !std::isfinite(r)) {
        return;
    }
    // Gives the arc a length of 20 at any larger radius: r = 40 gives 0.5 radians. Below a radius
    // of about 12.7 the quarter circle is the limit.
    const double angle = std::min(kPi / 2.0, 20.0 / r);
    const Krx3DLine local(la, lb);
    m_rotatePlusArc->SetLine(local);
    m_rotateMinusArc->SetLine(local);
    // The two arcs meet at the cursor's point, one running to the positive angle and the other to
    // the negative.
    m_rotatePlusArc->ReplaceArc(0, foot, d, Unit(radial), r, 0.0, angle);
    m_rotateMinusArc->ReplaceArc(0, foot, d, Unit(radial), r, -angle, 0.0);
    m_arcAngle = angle;
    m_arcRadius = r;
}

// ---- queries ----

bool HevKrUI3DCursorHandle::IsAwayFromCenter(const Krx3DPoint& point) const {
    // A disabled cursor has no centre to pick, so any point counts as away from it.
    if (!m_enabledLook) {
        return true;
    }
    Krx3DPoint centre;
    CentreOrigin(centre);
    return ScreenDistance(point, centre) > m_pickDistance;
}

Krx3DVector HevKrUI3DCursorHandle::RotationTangent(const Krx3DAxis& frame) const {
    Krx3DPoint p, a, b;
    frame.GetOrigin(p);
    m_rotationLine.PointAt(0.0, a);
    m_rotationLine.PointAt(1.0, b);
    // Works in world coordinates, unlike UpdateRotationArcs, because the owner receives the result
    // as a direction.
    const Krx3DVector d = Unit(b - a);
    const Krx3DPoint foot = a + d * (p - a).Dot(d);
    const Krx3DVector radial = Unit(p - foot);
    // With the line along Z and the cursor on the X side this is (0,1,0). A cursor on the line
    // gives the zero vector.
    return Unit(d.Cross(radial));
}

// ---- the sub-handles' events ----

void HevKrUI3DCursorHandle::OnSubHandleHover(HevKrUIPreactivateEvent&, HevKrEventSender& sender, int) {
    const HevKrRefPtr<HevKrUI3DCursorHandle> keep(this);
    auto* sub = dynamic_cast<HevKrUI3DHandleHost*>(sender.Get());
    // A sticky cursor does not change its visibility on hover or leave; highlight and style still
    // follow the pointer.
    if (!m_sticky) {
        HevKrUI3DCursorHandle* current = CurrentCursor();
        if (current != nullptr && current != this) {
            current->Show(false);
        }
        SetContainerShown(true);
        m_shown = true;
        CurrentCursor() = this;
    }
    const int s = WhichSubHandle(sub);
    if (s >= 0) {
        // SetShown reads this to avoid hiding a cursor that is under the pointer.
        m_hoveredPart = s;
        HideOtherCurrent();
        if (s == kCentre) {
            ShowCenterCircle(false);
        }
        HighlightSubHandle(sub);
    }
    // The key is read at hover time, and the style is applied again only if its state has changed.
    const bool ctrl = (HevKrUI3DHandle::GetGlobalModifiers() & 1) != 0;
    if (ctrl != m_ctrlHeld) {
        m_ctrlHeld = ctrl;
        ApplyStyle();
    }
    if (m_owner != nullptr) {
        // The owner is held while it refreshes its hover, since that call could let go of it.
        const HevKrRefPtr<HevKrUI3DHandle> owner(m_owner);
        owner->CaptureModifiers();
        owner->RefreshHover(false);
    }
}

void HevKrUI3DCursorHandle::OnSubHandleLeave(HevKrUIEndPreactivateEvent&, HevKrEventSender& sender, int) {
    const HevKrRefPtr<HevKrUI3DCursorHandle> keep(this);
    auto* sub = dynamic_cast<HevKrUI3DHandleHost*>(sender.Get());
    const int s = WhichSubHandle(sub);
    if (!m_ctrlHeld) {
        // Highlighting the centre lights the whole cursor, which is its look when no single part
        // is hovered.
        HighlightSubHandle(m_subHandles[kCentre].Get());
    }
    if (s == kContext) {
        // Needed on its own because the step above is skipped while the control key is held.
        SelectRep(m_labels[3].Get(), false);
    }
    // The next part's hover can arrive before this leave, and its entry must then survive.
    if (s == m_hoveredPart) {
        m_hoveredPart = -1;
    }
    bool away = true;
    if (s >= 0 && m_enabledLook) {
        Krx3DPoint hover, centre;
        // sub is not null here, because WhichSubHandle gives -1 for null.
        sub->GetHoverPoint(hover);
        CentreOrigin(centre);
        away = ScreenDistance(hover, centre) > m_pickDistance;
    }
    // Four things keep the cursor on screen: stickiness, a pointer still near the centre, the
    // control key and a modifier that holds it.
    if (!m_sticky && away && !m_ctrlHeld && !m_heldByModifier) {
        if (m_owner != nullptr) {
            m_owner->UpdateHighlight();
        }
        SetContainerShown(false);
        m_shown = false;
        CurrentCursor() = this;
    }
}

void HevKrUI3DCursorHandle::OnSubHandleDrag(HevKrUIDlgChangeValueEvent& event, HevKrEventSender& sender, int code) {
    auto* sub = dynamic_cast<HevKrUI3DHandleHost*>(sender.Get());
    const int s = WhichSubHandle(sub);
    // Comes before any reference is taken: events from an unknown part or after Detach are dropped
    // here.
    if (m_owner == nullptr || s < 0) {
        return;
    }
    // The owner's tool may let go of the owner (and so of this cursor)
    // inside the owner's drag step: both stay alive until the step is over.
    const HevKrRefPtr<HevKrUI3DCursorHandle> keep(this);
    const HevKrRefPtr<HevKrUI3DHandle> owner(m_owner);
    const HevKrRefPtr<HevKrUI3DHandleHost> keepSub(sub);
    const int state = event.kind;
    const int m = HevKrUI3DHandle::GetGlobalModifiers();
    Krx3DAxis frame;
    sub->GetAxis(frame);
    // The dragged part already has this frame, so it is excepted while the other parts and the
    // container catch up.
    MoveSubHandles(sub, frame);
    UpdateOriginMarker();
    // The centre keeps this direction and kind 0; the other parts replace both below.
    Krx3DVector v = Unit(m_alignVector);
    int k = 0;
    switch (s) {
    case kCentre:
        if (state == 3) {
            ShowCenterCircle(false);
        }
        break;
    case kRotatePlus:
    case kRotateMinus:
        UpdateRotationArcs();
        // The tangent points along a positive turn, so the minus arc reverses it.
        v = RotationTangent(frame);
        if (s == kRotateMinus) {
            v = v * -1.0;
        }
        k = s == kRotatePlus ? 6 : 5;
        m_container->Redraw();
        break;
    default: {
        // Indexed by part; the first two entries are fillers for the rotation parts, which have
        // their own case.
        static const Krx3DVector local[kSubHandleCount] = {
            {0, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
        static const int kinds[kSubHandleCount] = {0, 0, 1, 2, 4, 3, 5, 6};
        if (s >= kLeft && s <= kZPlus) {
            v = LocalToWorld(local[s]);
            k = kinds[s];
        }
        break;
    }
    }
    // Direction, driving flag and axis must be in place before OnChangeValue, in which the owner
    // works out its step.
    owner->SetAlignDirection(v, k);
    owner->SetCursorDriving(true);
    owner->SetAxis(frame);
    owner->SetNoNormalSwitch(k != 0);
    // Only a step of state 1 sets the start point, and bit 2 of the modifiers prevents it.
    if (state == 1 && (m & 2) == 0) {
        if (HevKrUI3DHandleHost* host = owner->GetHost()) {
            Krx3DPoint origin;
            frame.GetOrigin(origin);
            host->SetDragStartPoint(origin);
        }
    }
    owner->ignoreDrag = false;
    owner->OnChangeValue(event, sender, code);
    // Closes the bracket opened above; a return added between the two calls would leave the owner
    // marked as driven by the cursor.
    owner->SetCursorDriving(false);
    if (m_owner == nullptr) {
        // The owner was let go during its step: nothing more to tell it.
        return;
    }
    if (state == 3) {
        owner->RefreshHover(false);
    }
    // Kind 0 ends the arrow's hold on the owner, while the direction itself stays.
    owner->SetAlignDirection(v, 0);
}

void HevKrUI3DCursorHandle::OnSubHandleEdit(HevKrUIEditEvent& event, HevKrEventSender& sender, int code) {
    if (m_owner != nullptr) {
        // Both objects are held because the owner's edit handler may release them.
        const HevKrRefPtr<HevKrUI3DCursorHandle> keep(this);
        const HevKrRefPtr<HevKrUI3DHandle> owner(m_owner);
        owner->OnEdit(event, sender, code);
    }
}

void HevKrUI3DCursorHandle::OnContextLabelDrag(HevKrUIDlgChangeValueEvent& event, HevKrEventSender&, int) {
    // Just the step of kind 1 is published, so one drag on the label triggers its action once and
    // not at each move.
    if (event.kind == 1 && m_owner != nullptr) {
        const HevKrRefPtr<HevKrUI3DCursorHandle> keep(this);
        const HevKrRefPtr<HevKrUI3DHandle> owner(m_owner);
        owner->ForwardPublish(event, 0);
    }
}

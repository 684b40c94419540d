/*
 * Extends the position handle with an arrow that keeps a direction and a circle marker that shows
 * where a snap succeeded. SetGeometry stores the point and unit direction, then UpdatePositionRep
 * passes them to the arrow and sets the handle's axis from the position. TrySnap and TrySnapObject
 * share Snap, which places and shows the marker on success and hides it on failure.
 */
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"

#include "interaction/tools/HevKrUI3DTool.h"
#include "interaction/tools/HevKrUIFacades.h"

HevKrUI3DExtrapolationHandle::HevKrUI3DExtrapolationHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                                           HevKrUI3DExtrapolHandleRep* rep,
                                                           const HevKrWString& parameterName)
    : HevKrUI3DPositionHandle(parent, name, rep, parameterName, true, true, true) {
    geoFilterOn = false;
    // A flat marker: only its circle shows.
    m_snapMarker = HevKrMakeRef<HevKrUI3DCursorHandleRep>(8.0, true);
    // The option hides the whole container, so the circle switched on next stays unseen until Snap
    // sets the option to 1.
    m_snapMarker->SetDisplayOption(0);
    m_snapMarker->ShowCircle(true);
}

HevKrUI3DExtrapolationHandle::~HevKrUI3DExtrapolationHandle() = default;

// Null when the handle has no drawable or one of another type, so callers test it. The result is
// not counted and the local reference ends here; use it at once and do not store it.
HevKrUI3DExtrapolHandleRep* HevKrUI3DExtrapolationHandle::Arrow() const {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    return dynamic_cast<HevKrUI3DExtrapolHandleRep*>(rep.Get());
}

void HevKrUI3DExtrapolationHandle::SetGeometry(const Krx3DPoint& point, const Krx3DVector& direction,
                                               bool drawableOnly) {
    const Krx3DVector unit = direction.GetNormalized();
    // Moves the picture alone: the stored position and direction stay, so the next
    // UpdatePositionRep puts the arrow back to them.
    if (drawableOnly) {
        if (HevKrUI3DExtrapolHandleRep* arrow = Arrow()) {
            arrow->SetPosition(point);
            arrow->SetDirection(unit);
        }
        return;
    }
    // Both points are set before the update, which reads drawablePosition for the arrow and
    // position for the axis.
    position = point;
    drawablePosition = point;
    m_edgeDirection = unit;
    UpdatePositionRep();
}

bool HevKrUI3DExtrapolationHandle::Snap(const Krx3DPoint& point, Krx3DPoint& snapped,
                                        HevKrRefPtr<HevKrBaseUnknown>& object) {
    snapped = point;
    const bool ok = SnapPoint(point, snapped, false, object);
    if (ok) {
        KrxMatPlane view;
        HevKrCurrentView current;
        current.GetViewPlane(view);
        // Facing the view, the circle is round on the screen.
        m_snapMarker->SetFrame(view, false, 0, false);
        // The frame call above passes moveOrigin as false and takes only the view's orientation;
        // the origin comes from the snapped point.
        m_snapMarker->SetPosition(snapped);
        m_snapMarker->SetDisplayOption(1);
    } else {
        // SnapPoint may have written to the output before failing, so the caller gets its own
        // point back.
        snapped = point;
        m_snapMarker->SetDisplayOption(0);
    }
    RequestRedraw();
    return ok;
}

bool HevKrUI3DExtrapolationHandle::TrySnap(const Krx3DPoint& point, Krx3DPoint& snapped) {
    HevKrRefPtr<HevKrBaseUnknown> dropped;
    return Snap(point, snapped, dropped);
}

bool HevKrUI3DExtrapolationHandle::TrySnapObject(const Krx3DPoint& point, Krx3DPoint& snapped,
                                                 HevKrRefPtr<HevKrBaseUnknown>& object) {
    return Snap(point, snapped, object);
}

void HevKrUI3DExtrapolationHandle::MoveSnapMarker(bool on, const Krx3DPoint& point) {
    if (on) {
        // Moves the marker without changing whether it is shown.
        m_snapMarker->SetPosition(point);
    } else {
        m_snapMarker->SetDisplayOption(0);
    }
}

void HevKrUI3DExtrapolationHandle::HideSnapMarker() { m_snapMarker->SetDisplayOption(0); }

void HevKrUI3DExtrapolationHandle::Show(bool visible) {
    HevKrUI3DPositionHandle::Show(visible);
    // The arrow follows even while the handle is hidden or suppressed.
    if (HevKrUI3DExtrapolHandleRep* arrow = Arrow()) {
        arrow->Show(visible);
    }
}

void HevKrUI3DExtrapolationHandle::Preactivate(const Krx3DPoint& point, bool hover, bool noDrawableHighlight,
                                               bool moveCursor) {
    HevKrUI3DPositionHandle::Preactivate(point, hover, noDrawableHighlight, moveCursor);
    if (hover) {
        if (HevKrUI3DTool* parent = GetTool()) {
            parent->PlaceAuxHandles(false);
        }
    }
}

void HevKrUI3DExtrapolationHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    // Hidden before the base handles the state, so the marker is already gone when that code runs.
    if (edit.state == 3) {
        HideSnapMarker();
    }
    HevKrUI3DPositionHandle::NotifyEditState(edit);
}

void HevKrUI3DExtrapolationHandle::UpdatePositionRep() {
    if (HevKrUI3DExtrapolHandleRep* arrow = Arrow()) {
        arrow->SetPosition(drawablePosition);
        arrow->SetDirection(m_edgeDirection);
    }
    Krx3DAxis frame;
    GetAxis(frame);
    frame = Krx3DAxis(position);
    SetAxis(frame);
}

// The flag is ignored; a redraw is all that is requested.
void HevKrUI3DExtrapolationHandle::UpdateRepState(bool) { RequestRedraw(); }

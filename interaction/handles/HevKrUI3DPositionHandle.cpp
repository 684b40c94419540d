/*
 * Keeps a point dragged in the view and the position value bound to it in step, both ways. A
 * changed value arrives in UpdateFromValue, which takes over its point and redraws the frame. An
 * edit arrives in NotifyEditState, which reads the point back from the handle's frame, lets
 * StorePosition decide on snapping and on the value's tie to an object, then writes and commits
 * drawablePosition. The two paths share position (where the handle is), drawablePosition (what
 * gets stored) and the flags that NotifyEditState sets just before it calls StorePosition.
 */
#include "interaction/handles/HevKrUI3DPositionHandle.h"

#include <cmath>

#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/parameters/HevKrParUITopoAttr.h"

namespace {

// Values tied to an object of the model by their geometry type.
bool RefersToObject(int valueKind) { return (valueKind >= 1 && valueKind <= 3) || valueKind == 8; }

double Distance(const Krx3DPoint& a, const Krx3DPoint& b) { return (a - b).Length(); }

}  // namespace

HevKrUI3DPositionHandle::HevKrUI3DPositionHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                                 HevKrUI3DHandleRep* rep, const HevKrWString& parameterName,
                                                 bool fixed, bool moveFrameEnabled, bool visibilityFromParameter)
    : HevKrUI3DHandle(parent, name, 12, rep, parameterName, 2, fixed, moveFrameEnabled, visibilityFromParameter,
                      true),
      tool(parent) {
    clickToTool = true;
    // The base showed the value before this class existed.
    InitFromParameter();
}

HevKrUI3DPositionHandle::~HevKrUI3DPositionHandle() = default;

// The kinds differ further in UpdateFromValue: 14 also brings a plane that becomes the handle's
// own frame, and 12 and 14 are stored again even when their point has not moved.
bool HevKrUI3DPositionHandle::IsPositionKind(int kind) { return kind == 7 || kind == 10 || kind == 12 || kind == 14; }

// The parameter is looked up by name on each call. The returned pointer holds no reference of its
// own, since found lets go on return; callers that pass the value on wrap it in a HevKrRefPtr
// first.
HevKrParValue* HevKrUI3DPositionHandle::FindValue() {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    return dynamic_cast<HevKrParValue*>(found.Get());
}

bool HevKrUI3DPositionHandle::HoldsOnlyFinite(const HevKrParValue* value) {
    if (value != nullptr) {
        for (double d : value->GetDoubles()) {
            if (!std::isfinite(d)) {
                return false;
            }
        }
    }
    return true;
}

void HevKrUI3DPositionHandle::ResetRepTransform() {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (rep) {
        rep->ResetTransform(0);
    }
    RequestRedraw();
}

// Once the tool is released, UpdateVisible does nothing, because it tests tool before use.
void HevKrUI3DPositionHandle::Disconnect() {
    tool.Reset();
    HevKrUI3DHandle::Disconnect();
}

// Moves the handle only; the bound value is neither written nor committed.
void HevKrUI3DPositionHandle::SetPosition(const Krx3DPoint& point) {
    position = point;
    drawablePosition = point;
    UpdatePositionRep();
}

// The frame is built afresh on each call, so its axes come from ownFrame or the defaults and never
// from what a drag left in the handle.
void HevKrUI3DPositionHandle::UpdatePositionRep() {
    Krx3DAxis frame;
    if (hasOwnFrame) {
        frame = ownFrame;
    }
    frame.SetOrigin(position);
    SetAxis(frame);
}

// Whether the value is unbound depends on its geometry type and two flags. With followPointer off
// (Ctrl held), any bound value is unbound. With it on, types 1 to 3 are unbound in either state of
// mustLieOnObject, while type 8 is unbound only when mustLieOnObject is set. For example, type 2
// dragged without Ctrl loses its object, but type 8 dragged the same way keeps it.
void HevKrUI3DPositionHandle::StorePosition() {
    HevKrParValue* value = FindValue();
    drawablePosition = position;
    snappedToObject = false;
    if (value != nullptr && RefersToObject(value->GetGeometryType())) {
        const bool point = value->GetGeometryType() == 8;
        if (!followPointer) {
            if (!value->IsUnbound()) {
                value->SetUnbound(true);
            }
        } else if (!mustLieOnObject) {
            // Lines, curves and surfaces let go of their object; a point
            // object would take the new position, and no other object is
            // left for a point reference (nothing happens then).
            if (!point) {
                value->SetUnbound(true);
            }
        } else {
            // The object test of this system finds no object under the
            // position: the value no longer follows one.
            value->SetUnbound(true);
        }
    } else if (value != nullptr && !followPointer && !value->IsUnbound()) {
        value->SetUnbound(true);
    }
    // Snapping changes drawablePosition alone. position stays at the dragged point, so the handle
    // keeps following the pointer while the value gets the snapped point.
    if (snapNow && geoFilterOn && !snappedToObject) {
        Krx3DPoint snapped;
        if (GetSnappedPoint(snapped)) {
            drawablePosition = snapped;
            snappedToObject = true;
        }
    }
    UpdateCursor();
    UpdateRepState(mustLieOnObject);
}

void HevKrUI3DPositionHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    if (value == nullptr || !IsPositionKind(value->GetKind())) {
        UpdatePositionRep();
        return;
    }
    HevKrRefPtr<HevKrParValue> held(value);
    HevKrParValueAccess access(held);
    access.Refresh();
    Krx3DPoint point;
    access.GetPoint(point);
    if (value->GetKind() == 14) {
        ownFrame = Krx3DAxis(access.GetPlane());
        hasOwnFrame = true;
    }
    // During a snapped drag the value holds the snapped point, not position. Taking it over here
    // would pull the handle away from the pointer.
    if (snappedToObject && dragging) {
        return;
    }
    // A shift of up to 0.001 counts as no move. With position (10, 0, 0) and a value at (10, 0,
    // 0.0004), position takes the new point, but kind 7 returns without storing or redrawing,
    // while kind 12 goes on to StorePosition.
    const double d = Distance(point, position);
    position = point;
    if (d > 0.001) {
        UpdatePositionRep();
        // A value that follows its object keeps the position on it; the
        // host side of this system finds no object for an unbound one.
        mustLieOnObject = !value->IsUnbound();
    } else if (value->GetKind() != 12 && value->GetKind() != 14) {
        return;
    }
    StorePosition();
    // Needed for kinds 12 and 14 that skipped the redraw above: a plane may have turned while its
    // point stayed.
    UpdatePositionRep();
}

void HevKrUI3DPositionHandle::UpdateToolAttr(HevKrParUIValue* value) {
    TakeToolAttr(value, true);
}

void HevKrUI3DPositionHandle::UpdateTopoAttr(HevKrParUIValue* value) {
    TakeTopoAttr(value);
}

void HevKrUI3DPositionHandle::UpdateVisible(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    if (ui != nullptr && tool) {
        tool->Show(ui->IsVisible());
    }
}

// The base runs for its effects and its result is dropped; the answer is false in every case. The
// types tested here are wider than in RefersToObject, as 4 and 6 count too.
bool HevKrUI3DPositionHandle::PickObject() {
    HevKrUI3DHandle::PickObject();
    HevKrParValue* value = FindValue();
    if (value == nullptr) {
        return false;
    }
    const int kind = value->GetGeometryType();
    const bool refers = (kind >= 1 && kind <= 4) || kind == 6 || kind == 8;
    if (refers && followPointer && pickAllowed) {
        // Nothing lies under the pointer for the host side of this system.
        value->SetUnbound(true);
    }
    return false;
}

void HevKrUI3DPositionHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    HevKrParValue* value = FindValue();
    Krx3DAxis frame;
    GetAxis(frame);
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    // The distance moved since the last known position has to be taken before position is
    // overwritten.
    const double d = Distance(origin, position);
    position = origin;
    const bool ctrl = (edit.modifiers & 1) != 0;
    HevKrUI3DEditState record = edit;
    if (value == nullptr) {
        if (snapSwitch) {
            snapNow = !ctrl;
            StorePosition();
            record.onObject = snappedToObject;
            snapNow = false;
        } else {
            drawablePosition = position;
        }
        mustLieOnObject = false;
        UpdatePositionRep();
    } else if (edit.valueWritten) {
        CommitParChange(value, record, false);
        drawablePosition = origin;
        if (d > 0.001) {
            mustLieOnObject = false;
        }
        UpdatePositionRep();
    } else if (IsPositionKind(value->GetKind())) {
        // Only state 2 counts as dragging, so a later edit record with another state lets
        // UpdateFromValue accept values again.
        dragging = edit.state == 2;
        followPointer = !ctrl;
        mustLieOnObject = false;
        snapNow = snapSwitch && !ctrl;
        StorePosition();
        record.onObject = snappedToObject;
        // Snapping applies to this one store and is off again before the value is written.
        // followPointer is restored only after the commit, so an update that the commit sets off
        // still sees the Ctrl choice.
        snapNow = false;
        HevKrRefPtr<HevKrParValue> held(value);
        HevKrParValueAccess access(held);
        access.SetPoint(drawablePosition);
        UpdatePositionRep();
        CommitParChange(value, record, false);
        followPointer = true;
    }
    // The base gets the caller's edit; the onObject result goes only into the committed record.
    HevKrUI3DHandle::NotifyEditState(edit);
}

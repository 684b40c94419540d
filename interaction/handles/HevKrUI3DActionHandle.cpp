/*
 * Runs the handles that trigger something when picked instead of standing for a position. A toggle
 * has two entry points, NotifyEditState and OnClick, and m_toggleOnClick decides which of them
 * acts; both end in Toggle, which looks the parameter up, flips its bool and commits it. The frame
 * handles act in ProjectDrag, which rewrites the frame passed in and takes the drag step over. The
 * placement methods fetch the drawable through GetRep at each call and act on it only when the
 * cast finds the kind they can move.
 */
#include "interaction/handles/HevKrUI3DActionHandle.h"

#include "framework/HevKrParValue.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DLineHandleReps.h"
#include "interaction/handles/HevKrUI3DMatchHandleReps.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "model/parameters/HevKrParUIToolAttr.h"

HevKrUI3DActionHandle::HevKrUI3DActionHandle(HevKrUI3DTool* parent, const HevKrString& name, int typeCode,
                                             HevKrUI3DHandleRep* rep, const HevKrWString& parameterName, bool fixed,
                                             bool visibilityFromParameter)
    : HevKrUI3DHandle(parent, name, typeCode, rep, parameterName, 0, fixed, false, visibilityFromParameter, false),
      m_typeCode(typeCode) {
    // A pick is never filtered away or damped.
    staticFilterOn = false;
    attenuationFilterOn = false;
}

HevKrUI3DActionHandle::~HevKrUI3DActionHandle() = default;

void HevKrUI3DActionHandle::SetToggleOnClick() {
    m_toggleOnClick = true;
    clickToSelf = true;
}

// The two casts are independent, and a null or differently typed drawable fails both, so then just
// the handle's axis moves.
void HevKrUI3DActionHandle::PlaceAt(const Krx3DPoint& point, const Krx3DVector& direction, double length,
                                    double headRatio) {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (auto* text = dynamic_cast<HevKrUI3DTextHandleRep*>(rep.Get())) {
        text->SetPosition(point);
        // A length of 0 or less leaves the text's direction as it was.
        if (length > 0.0) {
            text->SetTextDirection(direction, 0);
        }
    }
    if (auto* arrow = dynamic_cast<HevKrUI3DArrowHandleRep*>(rep.Get())) {
        arrow->SetOrigin(point, true);
        arrow->SetDirection(direction, true);
        arrow->SetLength(length, true);
        arrow->SetHeadRatio(headRatio, true);
    }
    Krx3DAxis axis;
    // The axis is read, given a new origin and written back, so the handle's three directions
    // survive the move.
    GetAxis(axis);
    axis.SetOrigin(point);
    SetAxis(axis);
    RequestRedraw();
}

void HevKrUI3DActionHandle::SetArrowHeadRatio(double ratio) {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (auto* arrow = dynamic_cast<HevKrUI3DArrowHandleRep*>(rep.Get())) {
        arrow->SetHeadRatio(ratio, true);
    }
}

void HevKrUI3DActionHandle::SetArrowLength(double length) {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (auto* arrow = dynamic_cast<HevKrUI3DArrowHandleRep*>(rep.Get())) {
        arrow->SetLength(length, true);
    }
}

void HevKrUI3DActionHandle::SetPlane(const KrxMatPlane& plane, bool flag) {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (rep) {
        // The flag is the square's active look.
        rep->SetHighlight(flag ? 1 : 0, 0);
        rep->RemoveItem(0);
        rep->AddWorkPlane(plane);
    }
    // The third axis is X cross Y, which keeps the handle's frame right-handed: (1,0,0) and
    // (0,1,0) give (0,0,1).
    Krx3DPoint origin;
    Krx3DVector x, y;
    plane.GetOrigin(origin);
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    SetAxis(Krx3DAxis(origin, x, y, x.Cross(y)));
    RequestRedraw();
}

// Moves just the drawable; unlike PlaceAt and SetPlane, the handle's own axis stays where it is.
void HevKrUI3DActionHandle::SetLine(const Krx3DPoint& start, const Krx3DPoint& end) {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (auto* line = dynamic_cast<HevKrUI3DMoveLineHandleRep*>(rep.Get())) {
        line->SetLine(start, end);
    }
}

void HevKrUI3DActionHandle::SetTableAndLabel(const HevKrString& table, const HevKrString& label) {
    SetRepNameAndLabel(table, label);
}

void HevKrUI3DActionHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    // A selection marker shows the bound bool.
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (auto* marker = dynamic_cast<HevKrUI3DSelectHandleRep*>(rep.Get())) {
        // A null value leaves the marker showing its last state.
        if (value != nullptr) {
            marker->SetSelected(value->GetBool());
        }
    }
}

void HevKrUI3DActionHandle::UpdateToolAttr(HevKrParUIValue* value) {
    if (value == nullptr) {
        return;
    }
    if (HevKrParUIToolAttr* attributes = value->GetToolAttr<HevKrParUIToolAttr>()) {
        SetToolAttr(attributes);
    }
}

// The parameter is looked up by name at each toggle, so no pointer to it is kept between clicks.
// Without a match nothing is flipped or committed.
void HevKrUI3DActionHandle::Toggle(const HevKrUI3DEditState& record) {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    if (!found) {
        return;
    }
    if (auto* value = dynamic_cast<HevKrParValue*>(found.Get())) {
        value->SetBool(!value->GetBool());
    }
    CommitParChange(found.Get(), record, false);
}

void HevKrUI3DActionHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    if (m_typeCode == kToggle && edit.state == 1 && !m_toggleOnClick) {
        // The event is const and still goes to the base unchanged below, so the commit gets a copy
        // whose state is 0.
        HevKrUI3DEditState record = edit;
        record.state = 0;
        Toggle(record);
    }
    HevKrUI3DHandle::NotifyEditState(edit);
}

void HevKrUI3DActionHandle::OnClick() {
    // This test is the counterpart of the one in NotifyEditState: a toggle reacts to one of the
    // two events, so one press cannot flip the bool twice.
    if (m_typeCode != kToggle || !m_toggleOnClick) {
        return;
    }
    HevKrUI3DEditState record;
    record.state = 1;
    Toggle(record);
}

// The frame handles turn the drag's frame at its start and take the drag
// over: the tool then sees a step without a drag.
bool HevKrUI3DActionHandle::ProjectDrag(Krx3DAxis& frame) {
    // For other type codes the frame is left untouched and false tells the caller that the drag
    // was not taken over.
    if (m_typeCode != kFrameX && m_typeCode != kFrameY && m_typeCode != kFrameZ && m_typeCode != kFrameView) {
        return false;
    }
    // The base wrote this step's modifier bits just before.
    const int m = GetGlobalModifiers() & 3;
    // m runs from 0 to 3, so the last else in the X, Y and Z cases means that both bits are set.
    const Krx3DVector wx(1, 0, 0), wy(0, 1, 0), wz(0, 0, 1);
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    // The assignments below read x, y, z or the world and view axes, never nx, ny, nz, so the
    // order inside a comma chain does not matter.
    Krx3DVector nx = x, ny = y, nz = z;
    bool store = true;
    switch (m_typeCode) {
    case kFrameX:
        if (m == 0) {
            // The world axes are rotated cyclically so that world X becomes the frame's Z; a
            // cyclic order stays right-handed.
            nx = wy, ny = wz, nz = wx;
        } else if (m == 1) {
            // A quarter turn about the frame's own X: Y becomes -Z and Z becomes Y.
            nx = x, ny = -z, nz = y;
        } else if (m == 2) {
            // Negating two axes is a half turn about the third, here Y.
            nx = -x, ny = y, nz = -z;
        } else {
            nx = y, ny = z, nz = x;
        }
        break;
    case kFrameY:
        if (m == 0) {
            nx = wz, ny = wx, nz = wy;
        } else if (m == 1) {
            nx = z, ny = y, nz = -x;
        } else if (m == 2) {
            nx = -x, ny = -y, nz = z;
        } else {
            nx = z, ny = x, nz = y;
        }
        break;
    case kFrameZ:
        if (m == 0) {
            nx = wx, ny = wy, nz = wz;
        } else if (m == 1) {
            nx = -y, ny = x, nz = z;
        } else if (m == 2) {
            nx = x, ny = -y, nz = -z;
        } else {
            // Both bits leave the frame as it is, yet the method still returns true, so the drag
            // is taken over all the same.
            store = false;
        }
        break;
    default: {
        HevKrCurrentView current;
        Krx3DAxis view;
        current.GetViewAxis(view);
        Krx3DVector vx, vy, vz;
        view.GetAxes(vx, vy, vz);
        if (m == 1) {
            // The view turns so that its plane lies in the frame's XY plane.
            view.SetAxes(x, y, z);
            current.SetViewAxis(view);
            store = false;
        } else if (m == 2) {
            nx = vz, ny = vx, nz = vy;
        } else {
            // Reached with no bit set and also with both.
            nx = vx, ny = vy, nz = vz;
        }
        break;
    }
    }
    if (store) {
        frame.SetAxes(nx, ny, nz);
        SetAxis(frame);
    }
    return true;
}

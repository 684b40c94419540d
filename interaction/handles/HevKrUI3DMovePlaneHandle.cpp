/*
 * Translates between a full frame and a parameter value whose kind decides which part of the frame
 * it holds. FrameFromValue reads by kind and NotifyEditState writes by kind, so both switches must
 * agree on the order of the numbers. ownFrame carries the axes while the base class looks after
 * the position, which is put back into the frame as its origin. A frame read from a value goes
 * through DragViaTool to the tool. A tie made by SetReference lasts until TouchParameter or
 * Disconnect drops it.
 */
#include "interaction/handles/HevKrUI3DMovePlaneHandle.h"

#include <cmath>

#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParValueAccess.h"

namespace {

// Gives the zero vector for a zero, infinite or NaN length, so callers can test the result's
// length against 0 instead of checking their input. (0, 3, 4) has length 5 and becomes (0, 0.6,
// 0.8).
Krx3DVector UnitOf(const Krx3DVector& v) {
    const double length = v.Length();
    return length > 0.0 && std::isfinite(length) ? v * (1.0 / length) : Krx3DVector(0, 0, 0);
}

}  // namespace

HevKrUI3DMovePlaneHandle::HevKrUI3DMovePlaneHandle(HevKrUI3DTool* tool, const HevKrString& name,
                                                   HevKrUI3DHandleRep* rep, const HevKrWString& parameterName,
                                                   bool frameOnly)
    : HevKrUI3DPositionHandle(tool, name, rep, parameterName, false, true, true), m_frameOnly(frameOnly) {
    geoFilterOn = true;
    attenuationFilterOn = false;
    clickToTool = true;
    markToolBusy = true;
}

HevKrUI3DMovePlaneHandle::~HevKrUI3DMovePlaneHandle() = default;

void HevKrUI3DMovePlaneHandle::Disconnect() {
    m_reference.Reset();
    HevKrUI3DPositionHandle::Disconnect();
}

int HevKrUI3DMovePlaneHandle::GetValueKind() {
    HevKrParValue* value = FindValue();
    return value != nullptr ? value->GetKind() : 0;
}

int HevKrUI3DMovePlaneHandle::GetReferenceKind() {
    HevKrParValue* value = FindValue();
    return value != nullptr ? value->GetGeometryType() : 0;
}

bool HevKrUI3DMovePlaneHandle::GetReferenceInfo(HevKrRefPtr<HevKrFeatureInfo>& object) {
    if (!m_reference) {
        return false;
    }
    object = m_reference;
    return true;
}

bool HevKrUI3DMovePlaneHandle::GetReferenceName(HevKrWString& name, bool& fixedGeometry) {
    (void)fixedGeometry;
    if (!m_reference) {
        return false;
    }
    name = m_reference->GetDisplayName().text;
    return true;
}

bool HevKrUI3DMovePlaneHandle::SetReference(HevKrFeatureInfo* object, bool write) {
    const HevKrRefPtr<HevKrFeatureInfo> held(object);
    if (object == nullptr || GetReferenceKind() == 0) {
        return false;
    }
    // The frame onto the object: a plane gives its whole frame, a line its
    // start and its direction as Z, a point the origin.
    Krx3DAxis frame;
    // Starts from the present frame, because a point replaces only the origin and a line needs the
    // old axes to derive the new ones.
    GetAxis(frame);
    KrxMatPlane plane;
    Krx3DLine line;
    Krx3DPoint point;
    if (object->GetPlane(plane)) {
        Krx3DPoint o;
        Krx3DVector x, y;
        plane.GetOrigin(o);
        plane.GetAxes(x, y);
        x = UnitOf(x);
        y = UnitOf(y);
        const Krx3DVector z = UnitOf(x.Cross(y));
        // Parallel or zero axes span no plane, and their cross product has no direction to use as
        // Z.
        if (z.Length() == 0.0) {
            return false;
        }
        // Y is rebuilt from Z and X, so skewed axes come out perpendicular: X (1, 0, 0) with Y
        // (0.6, 0.8, 0) gives Z (0, 0, 1) and Y (0, 1, 0).
        frame = Krx3DAxis(o, x, z.Cross(x), z);
    } else if (object->GetLine(line)) {
        Krx3DVector d;
        line.GetPoint(point);
        line.GetDirection(d);
        if (UnitOf(d).Length() == 0.0) {
            return false;
        }
        frame.SetOrigin(point);
        RederiveAxes(frame, d);
    } else if (object->GetPoint(point)) {
        frame.SetOrigin(point);
    } else {
        return false;
    }
    Krx3DPoint o;
    frame.GetOrigin(o);
    // A sum is finite only if each term is, so one test covers all three coordinates.
    if (!std::isfinite(o.GetX() + o.GetY() + o.GetZ())) {
        return false;
    }
    // No member is assigned before this point, so the false returns above leave the handle's frame
    // and tie as they were.
    m_reference = held;
    ownFrame = frame;
    hasOwnFrame = true;
    SetAxis(frame);
    if (write) {
        NotifyEditState(HevKrUI3DEditState());
    }
    return true;
}

// Takes the new X perpendicular to the old Y and the new Z, then Y from Z and X, which keeps Y
// close to where it was. From the standard axes with Z becoming (1, 0, 0), X is (0, 0, -1) and Y
// stays (0, 1, 0). The result is right-handed; a Z without a direction leaves the frame alone.
void HevKrUI3DMovePlaneHandle::RederiveAxes(Krx3DAxis& frame, const Krx3DVector& zIn) {
    const Krx3DVector z = UnitOf(zIn);
    if (z.Length() == 0.0) {
        return;
    }
    Krx3DVector x0, y0, z0;
    frame.GetAxes(x0, y0, z0);
    Krx3DVector x, y;
    if (y0.Cross(z).Length() >= 0.001) {
        x = UnitOf(y0.Cross(z));
        y = UnitOf(z.Cross(x));
    } else {
        // Z runs almost along the old Y, so the cross product above is too short to give a
        // reliable X. The old X is the guide instead: with Z becoming (0, 1, 0), Y is (0, 0, -1)
        // and X stays (1, 0, 0).
        y = UnitOf(z.Cross(x0));
        x = UnitOf(y.Cross(z));
    }
    frame.SetAxes(x, y, z);
}

// The frame comes in holding the present axes and origin, and each kind overwrites just the part
// it stores. On false the frame is unchanged. The value must not be null; UpdateFromValue tests
// that before calling.
bool HevKrUI3DMovePlaneHandle::FrameFromValue(HevKrParValue* value, Krx3DAxis& frame, bool& zeroDirection) {
    zeroDirection = false;
    HevKrRefPtr<HevKrParValue> held(value);
    HevKrParValueAccess access(held);
    access.Refresh();
    const std::vector<double> d = value->GetDoubles();
    switch (value->GetKind()) {
    case HevKrParKindPoint: {
        Krx3DPoint p;
        access.GetPoint(p);
        frame.SetOrigin(p);
        return true;
    }
    case HevKrParKindDirection:
        // Too few numbers leave the axes as they are, yet the kind still counts as handled.
        if (d.size() >= 3) {
            RederiveAxes(frame, Krx3DVector(d[0], d[1], d[2]));
        }
        return true;
    case HevKrParKindAxis: {
        if (d.size() < 6) {
            return false;
        }
        frame.SetOrigin(Krx3DPoint(d[0], d[1], d[2]));
        Krx3DVector z(d[3], d[4], d[5]);
        // A stored direction of zero is reported to the caller while the frame still gets a usable
        // Z. The numbers 1, 2, 3, 0, 0, 0 give origin (1, 2, 3), Z derived from (0, 0, 1) and the
        // flag set.
        zeroDirection = z.Length() == 0.0;
        RederiveAxes(frame, zeroDirection ? Krx3DVector(0, 0, 1) : z);
        return true;
    }
    case HevKrParKindOrientation: {
        if (d.size() < 6) {
            return false;
        }
        // Z is stored before X, and Y follows from both: 0, 0, 1, 1, 0, 0 gives Y (0, 1, 0).
        const Krx3DVector z = UnitOf(Krx3DVector(d[0], d[1], d[2]));
        const Krx3DVector x = UnitOf(Krx3DVector(d[3], d[4], d[5]));
        frame.SetAxes(x, UnitOf(z.Cross(x)), z);
        return true;
    }
    case HevKrParKindFrame: {
        const KrxMatPlane plane = access.GetPlane();
        Krx3DPoint o;
        Krx3DVector x, y;
        plane.GetOrigin(o);
        plane.GetXAxis(x);
        plane.GetYAxis(y);
        frame.SetOrigin(o);
        frame.SetAxes(x, y, UnitOf(x.Cross(y)));
        return true;
    }
    default:
        return false;
    }
}

void HevKrUI3DMovePlaneHandle::UpdateFromValue(HevKrParValue* value) {
    Krx3DAxis frame;
    // The parts that the value does not hold are kept from the present frame.
    GetAxis(frame);
    bool zeroDirection = false;
    const bool rebuilt = value != nullptr && FrameFromValue(value, frame, zeroDirection);
    auto* planeTool = dynamic_cast<HevKrUI3DPlaneTool*>(GetTool());
    // Only a point with a direction can say that its direction is unset, so other kinds leave the
    // plane tool's mode alone.
    if (rebuilt && value->GetKind() == HevKrParKindAxis && planeTool != nullptr) {
        planeTool->SetCustomPlaneMode(zeroDirection);
    }
    // Stored before the base call, since UpdatePositionRep reads ownFrame and would otherwise put
    // back the old axes.
    ownFrame = frame;
    hasOwnFrame = true;
    HevKrUI3DPositionHandle::UpdateFromValue(value);
    // The origin is the position as the base call left it; the axes remain those read from the
    // value.
    frame.SetOrigin(position);
    ownFrame = frame;
    int state = 0;
    DragViaTool(frame, state, 0);
    if (auto* ui = dynamic_cast<HevKrParUIValue*>(value)) {
        if (auto* planeTool = dynamic_cast<HevKrUI3DPlaneTool*>(GetTool())) {
            planeTool->SetHandleValue(ui->GetStepSize());
        }
    }
}

void HevKrUI3DMovePlaneHandle::UpdateVisible(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    if (ui == nullptr) {
        return;
    }
    if (auto* planeTool = dynamic_cast<HevKrUI3DPlaneTool*>(GetTool())) {
        // With a plane tool the visibility switches just its handles; any other tool is shown or
        // hidden as a whole.
        planeTool->SetHandlesOn(ui->IsVisible());
    } else if (HevKrUI3DTool* tool = GetTool()) {
        tool->Show(ui->IsVisible());
    }
}

void HevKrUI3DMovePlaneHandle::UpdateTopoAttr(HevKrParUIValue* value) {
    if (value == nullptr) {
        return;
    }
    if (HevKrParUITopoAttr* attributes = HevKrParUITopoAttr::Of(*value)) {
        SetTopoAttr(attributes, false);
    }
}

void HevKrUI3DMovePlaneHandle::UpdateEnable(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    if (ui == nullptr) {
        return;
    }
    if (auto* planeTool = dynamic_cast<HevKrUI3DPlaneTool*>(GetTool())) {
        planeTool->HighlightHandles(ui->IsEnabled());
    } else {
        HevKrUI3DPositionHandle::UpdateEnable(parameter);
    }
}

void HevKrUI3DMovePlaneHandle::Preactivate(const Krx3DPoint& point, bool hover, bool noDrawableHighlight,
                                           bool moveCursor) {
    KrxMatPlane viewPlane;
    HevKrCurrentView view;
    view.GetViewPlane(viewPlane);
    // A view without extent gives no plane: the drag plane stays.
    Krx3DPoint o;
    Krx3DVector n;
    viewPlane.GetOrigin(o);
    viewPlane.GetNormal(n);
    const double check = o.GetX() + o.GetY() + o.GetZ() + n.GetX() + n.GetY() + n.GetZ();
    if (std::isfinite(check) && n.Length() > 0.0) {
        SetDragPlane(viewPlane);
    }
    HevKrUI3DPositionHandle::Preactivate(point, hover, noDrawableHighlight, moveCursor);
}

// The frame leaves its object: the value no longer follows it.
void HevKrUI3DMovePlaneHandle::TouchParameter() {
    m_reference.Reset();
    if (HevKrParValue* value = FindValue()) {
        if (value->GetKind() != 0) {
            value->SetUnbound(true);
        }
    }
}

void HevKrUI3DMovePlaneHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    Krx3DAxis frame;
    GetAxis(frame);
    HevKrParValue* value = FindValue();
    // Becomes true for the two kinds that hold no origin, direction and orientation. The other
    // cases end in the position handle's NotifyEditState.
    bool written = false;
    if (value != nullptr) {
        const HevKrRefPtr<HevKrParValue> keep(value);
        HevKrRefPtr<HevKrParValue> held(value);
        HevKrParValueAccess access(held);
        Krx3DPoint o;
        Krx3DVector x, y, z;
        frame.GetOrigin(o);
        frame.GetAxes(x, y, z);
        switch (value->GetKind()) {
        case HevKrParKindPoint:
            access.SetPoint(o);
            break;
        case HevKrParKindDirection:
            value->SetDoubles({z.GetX(), z.GetY(), z.GetZ()});
            written = true;
            break;
        case HevKrParKindAxis: {
            auto* planeTool = dynamic_cast<HevKrUI3DPlaneTool*>(GetTool());
            // In custom plane mode the direction is written as zeros, which FrameFromValue reads
            // back as the unset direction: origin (1, 2, 3) is stored as 1, 2, 3, 0, 0, 0.
            const bool unset = planeTool != nullptr && planeTool->IsCustomPlaneMode();
            value->SetDoubles({o.GetX(), o.GetY(), o.GetZ(), unset ? 0.0 : z.GetX(), unset ? 0.0 : z.GetY(),
                               unset ? 0.0 : z.GetZ()});
            break;
        }
        case HevKrParKindOrientation:
            value->SetDoubles({z.GetX(), z.GetY(), z.GetZ(), x.GetX(), x.GetY(), x.GetZ()});
            written = true;
            break;
        case HevKrParKindFrame:
            access.SetPlane(KrxMatPlane(o, x, y));
            break;
        default:
            break;
        }
    }
    // Keeps the edited axes for the next UpdatePositionRep, which changes only the origin of
    // ownFrame.
    ownFrame = frame;
    hasOwnFrame = true;
    if (written) {
        // Not a position: the value is committed here, the position handle
        // only follows the origin.
        HevKrUI3DEditState record = edit;
        CommitParChange(value, record, false);
        // Called on HevKrUI3DHandle directly, so the position handle's version does not run for a
        // value without a position.
        HevKrUI3DHandle::NotifyEditState(edit);
        return;
    }
    HevKrUI3DPositionHandle::NotifyEditState(edit);
}

void HevKrUI3DMovePlaneHandle::UpdatePositionRep() {
    if (m_frameOnly) {
        return;
    }
    // Until a first frame has been stored there are no axes to keep, and the base class places the
    // handle.
    if (hasOwnFrame) {
        ownFrame.SetOrigin(position);
        SetAxis(ownFrame);
    } else {
        HevKrUI3DPositionHandle::UpdatePositionRep();
    }
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (rep) {
        rep->SetPosition(drawablePosition);
    }
}

void HevKrUI3DMovePlaneHandle::StorePosition() {
    HevKrUI3DPositionHandle::StorePosition();
    if (HevKrUI3DTool* tool = GetTool()) {
        // A copy goes to the tool, so whatever HandleDrag does to it does not reach ownFrame.
        Krx3DAxis frame = ownFrame;
        int state = 0;
        tool->HandleDrag(this, frame, state, 0);
    }
}

void HevKrUI3DMovePlaneHandle::UpdateRepState(bool onObject) {
    (void)onObject;
    ResetRepTransform();
}

void HevKrUI3DMovePlaneHandle::FlipNormal() {
    Krx3DAxis frame;
    GetAxis(frame);
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    // Two axes are reversed, not Z alone, so that the frame stays right-handed: X (1, 0, 0) and Y
    // (0, -1, 0) still give Z (0, 0, -1). Flipping twice restores the frame.
    frame.SetAxes(x, y * -1.0, z * -1.0);
    int state = 0;
    // NotifyEditState reads the frame back through GetAxis, so the turned frame has to be applied
    // before it is written.
    DragViaTool(frame, state, 0);
    HevKrUI3DEditState empty;
    NotifyEditState(empty);
}

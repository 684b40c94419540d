/*
 * Keeps the support parameter, the handle's frame and the tension tool in step. A value from the
 * dialog enters through UpdateFromValue, which keeps direction and tension before the base class
 * stores the point. A drag enters through NotifyEditState, which reads the frame, stores the
 * point, writes the value and commits. Both routes reach the tool through OnSupportMoved, normally
 * from StorePosition, and a flag records whether that happened during an update. Once
 * disconnected, the handle has no tool and skips those calls.
 */
#include "interaction/handles/HevKrUI3DTensionSupportHandle.h"

#include <cmath>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DLengthHandle.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "kernel/primitives/KrxFiniteGeometry.h"
#include "model/features/HevKrParValueAccess.h"

namespace {

// A usable direction: finite and not of length zero.
bool TensionDirectionUsable(const Krx3DVector& v) { return KrxIsFinite(v) && v.Length() > 0.0; }

}  // namespace

HevKrUI3DTensionSupportHandle::HevKrUI3DTensionSupportHandle(HevKrUI3DTensionTool* parent, const HevKrString& name,
                                                             HevKrUI3DHandleRep* rep,
                                                             const HevKrWString& parameterName)
    : HevKrUI3DPositionHandle(parent, name, rep, parameterName, true, true, true), m_tensionTool(parent) {}

HevKrUI3DTensionSupportHandle::~HevKrUI3DTensionSupportHandle() = default;

// The tool is let go first, so whatever the base class does while disconnecting can no longer
// reach it.
void HevKrUI3DTensionSupportHandle::Disconnect() {
    m_tensionTool.Reset();
    HevKrUI3DPositionHandle::Disconnect();
}

void HevKrUI3DTensionSupportHandle::UpdateFromValue(HevKrParValue* value) {
    if (!HoldsOnlyFinite(value)) {
        return;
    }
    if (value != nullptr && IsPositionKind(value->GetKind())) {
        HevKrRefPtr<HevKrParValue> held(value);
        HevKrParValueAccess access(held);
        access.Refresh();
        Krx3DPoint point;
        Krx3DVector direction = m_direction;
        if (value->GetKind() == HevKrParKindPointDirValue) {
            Krx3DDirection unit;
            double tension = m_tensionValue;
            access.GetPointDirectionValue(point, unit, tension);
            m_tensionValue = tension;
            // The stored numbers, not the unit direction made of them: a
            // zero direction must stay recognisable.
            const std::vector<double> numbers = value->GetDoubles();
            // Entries 3 to 5 hold the direction: 0, 0, 2 there become (0, 0, 1) after the scaling
            // below.
            direction = numbers.size() >= 6 ? Krx3DVector(numbers[3], numbers[4], numbers[5]) : Krx3DVector();
        } else {
            access.GetPointAndDirection(point, direction);
        }
        // A zero direction leaves the one the support had.
        if (TensionDirectionUsable(direction)) {
            m_direction = direction * (1.0 / direction.Length());
        }
    }
    // Cleared just before the base update, because a store made inside it calls StorePosition,
    // which sets the flag. Direction and tension must already be up to date here, since that store
    // passes them to the tool.
    m_told = false;
    HevKrUI3DPositionHandle::UpdateFromValue(value);
    // A value whose point stayed is not stored again, but its direction may
    // have turned: the frame and the tool follow it all the same.
    const HevKrRefPtr<HevKrUI3DTensionTool> owner = m_tensionTool;
    if (!m_told && owner && value != nullptr && IsPositionKind(value->GetKind())) {
        UpdatePositionRep();
        owner->OnSupportMoved(drawablePosition, m_direction, m_tensionValue);
    }
}

void HevKrUI3DTensionSupportHandle::UpdateVisible(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    const HevKrRefPtr<HevKrUI3DTensionTool> owner = m_tensionTool;
    if (ui != nullptr && owner) {
        owner->Show(ui->IsVisible());
    }
}

// One edit step, in a fixed order: read the frame, store the point, write the value, redraw,
// commit. The value receives the same drawablePosition, direction and tension that StorePosition
// gave the tool, so dialog and tool agree. If no value is found, only the base class is notified.
void HevKrUI3DTensionSupportHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    HevKrParValue* value = FindValue();
    if (value == nullptr) {
        HevKrUI3DHandle::NotifyEditState(edit);
        return;
    }
    const HevKrRefPtr<HevKrParValue> keep(value);
    dragging = edit.state == 2;
    Krx3DAxis frame;
    GetAxis(frame);
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    Krx3DVector z;
    frame.GetZAxis(z);
    if (KrxIsFinite(origin)) {
        position = origin;
    }
    // The direction keeps its sense: a frame turned past a right angle
    // gives -Z.
    if (TensionDirectionUsable(z)) {
        z = z * (1.0 / z.Length());
        // With a kept direction of (0, 0, 1), a frame Z of (0.6, 0, -0.8) has a dot product of
        // -0.8 and is stored as (-0.6, 0, 0.8).
        m_direction = z.Dot(m_direction) < 0.0 ? -z : z;
    }
    const int m = edit.modifiers;
    followPointer = m == 0;
    if (m == 0) {
        const int reference = value->GetGeometryType();
        if (reference >= 1 && reference <= 3) {
            UpdateObjectSnapped();
        }
    }
    // Snapping needs both the switch and an edit without modifiers. The flag is on only around
    // this store and is cleared below, so that a later store does not inherit it.
    snapNow = snapSwitch && m == 0;
    StorePosition();
    // The commit gets a copy that also says whether the point snapped to an object; the base class
    // is later notified with the edit as it came in.
    HevKrUI3DEditState record = edit;
    record.onObject = snappedToObject;
    snapNow = false;
    HevKrRefPtr<HevKrParValue> held(value);
    HevKrParValueAccess access(held);
    // The kind decides how much is written: the tension goes only into a point-direction value,
    // the direction also into an axis, and other kinds take just the point.
    switch (value->GetKind()) {
    case HevKrParKindPointDirValue:
        access.SetPointDirectionValue(drawablePosition, Krx3DDirection(m_direction), m_tensionValue);
        break;
    case HevKrParKindAxis:
        access.SetAxis(drawablePosition, m_direction);
        break;
    default:
        access.SetPoint(drawablePosition);
        break;
    }
    UpdatePositionRep();
    CommitParChange(value, record, false);
    followPointer = true;
    HevKrUI3DHandle::NotifyEditState(edit);
}

void HevKrUI3DTensionSupportHandle::UpdatePositionRep() {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (auto* marker = dynamic_cast<HevKrUI3DMoveAbsHandleRep*>(rep.Get())) {
        marker->MoveTo(drawablePosition, 0.0, 0);
    }
    Krx3DAxis frame;
    GetAxis(frame);
    frame.SetOrigin(position);
    Krx3DVector x0, y0, z0;
    frame.GetAxes(x0, y0, z0);
    const Krx3DVector& z = m_direction;
    // X is built from the old Y so that the frame turns as little as needed around the new Z. For
    // old Y (0, 1, 0) and direction (0, 0, 1) this gives X (1, 0, 0), and Y comes out unchanged.
    Krx3DVector x = y0.Cross(z);
    if (x.Length() < 1e-12) {
        // The old Y lies along the direction: X from the old X instead.
        x = z.Cross(x0).Cross(z);
    }
    if (x.Length() > 0.0) {
        x = x * (1.0 / x.Length());
        const Krx3DVector y = z.Cross(x);
        frame.SetAxes(x, y * (1.0 / y.Length()), z);
    }
    SetAxis(frame);
}

// The tool is told after the base store, so it sees the point as stored. The local reference keeps
// the tool alive during the call.
void HevKrUI3DTensionSupportHandle::StorePosition() {
    HevKrUI3DPositionHandle::StorePosition();
    const HevKrRefPtr<HevKrUI3DTensionTool> owner = m_tensionTool;
    if (owner) {
        m_told = true;
        owner->OnSupportMoved(drawablePosition, m_direction, m_tensionValue);
    }
}

// The argument is ignored: being on an object makes no difference to this marker, whose transform
// is reset either way.
void HevKrUI3DTensionSupportHandle::UpdateRepState(bool onObject) {
    (void)onObject;
    ResetRepTransform();
}

/*
 * Turns dialog parameter values into places and labels in the 3D view, and for the length handle
 * turns a drag back into a value. The length handle keeps a base point, a unit direction and a
 * signed length, and a change to them ends in Place, which moves the segment and the frame
 * together. The support handle reads point, direction and length from its value and passes them to
 * the tension tool. The value handle shows a number at a point it is given.
 */
#include "interaction/handles/HevKrUI3DTensionHandles.h"

#include <cmath>

#include "framework/HevKrParValue.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "model/features/HevKrParValueAccess.h"

// ---------------------------------------------------------------------------
// Length handle

HevKrUI3DLengthHandle::HevKrUI3DLengthHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                             HevKrUI3DLengthHandleRep* rep, const HevKrWString& parameterName)
    : HevKrUI3DHandle(parent, name, 13, rep, parameterName, 0, false, false, true, false) {}

HevKrUI3DLengthHandle::~HevKrUI3DLengthHandle() = default;

// Moves the drawn segment and the handle's frame to the current end point. A rep of another type
// is left as it is, but the frame, the drag direction and the redraw follow in every case, so the
// next drag starts from the end point.
void HevKrUI3DLengthHandle::Place() {
    Krx3DPoint end;
    GetLengthPoint(end);
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (auto* line = dynamic_cast<HevKrUI3DLengthHandleRep*>(rep.Get())) {
        line->SetSegment(m_base, end);
    }
    Krx3DAxis axis;
    GetAxis(axis);
    axis.SetOrigin(end);
    SetAxis(axis);
    SetDragDirection(m_direction);
    RequestRedraw();
}

// Input that cannot be used leaves the former state: a zero or non-finite direction keeps the old
// direction, a non-finite length the old length. The direction is scaled to length one, so (0, 0,
// 4) is stored as (0, 0, 1); DragTo relies on that, because its dot product is a length only
// against a unit vector.
void HevKrUI3DLengthHandle::SetBase(const Krx3DPoint& point, const Krx3DVector& direction, double length) {
    m_base = point;
    const double n = direction.Length();
    if (n > 0.0 && std::isfinite(n)) {
        m_direction = direction * (1.0 / n);
    }
    if (std::isfinite(length)) {
        m_length = length;
    }
    Place();
}

void HevKrUI3DLengthHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    if (value != nullptr && std::isfinite(value->GetDouble())) {
        m_length = value->GetDouble();
        Place();
    }
}

// Projects the dragged origin onto the direction and drops the sideways part. With base (0, 0, 0)
// and direction (0, 0, 1), an origin of (3, 0, 5) gives length 5, and (3, 0, -5) gives -5. The
// parameter is not touched here; NotifyEditState writes the length.
bool HevKrUI3DLengthHandle::DragTo(const Krx3DAxis& frame) {
    Krx3DPoint p;
    frame.GetOrigin(p);
    const double length = (p - m_base).Dot(m_direction);
    if (!std::isfinite(length)) {
        return false;
    }
    m_length = length;
    Place();
    return true;
}

// Writes the length that DragTo or an update left in m_length. It is set before the commit so that
// the commit finds the new number. If the parameter is missing or not a value, only the base class
// is notified.
void HevKrUI3DLengthHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    if (auto* value = dynamic_cast<HevKrParValue*>(found.Get())) {
        value->SetDouble(m_length);
        CommitParChange(value, edit, false);
    }
    HevKrUI3DHandle::NotifyEditState(edit);
}

// ---------------------------------------------------------------------------
// Tension support handle

HevKrUI3DTensionSupportHandle::HevKrUI3DTensionSupportHandle(HevKrUI3DTensionTool* parent, const HevKrString& name,
                                                             HevKrUI3DHandleRep* rep,
                                                             const HevKrWString& parameterName)
    : HevKrUI3DPositionHandle(parent, name, rep, parameterName, false, false, true), m_tensionTool(parent) {}

HevKrUI3DTensionSupportHandle::~HevKrUI3DTensionSupportHandle() = default;

void HevKrUI3DTensionSupportHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DPositionHandle::UpdateFromValue(value);
    if (value == nullptr || m_tensionTool == nullptr || !IsPositionKind(value->GetKind())) {
        return;
    }
    HevKrRefPtr<HevKrParValue> held(value);
    HevKrParValueAccess access(held);
    access.Refresh();
    Krx3DPoint point;
    Krx3DVector direction;
    access.GetPointAndDirection(point, direction);
    // A point with direction and scalar carries the length; otherwise the
    // length handle keeps the one its own value gave.
    double length = m_tensionTool->GetLengthHandle() != nullptr ? m_tensionTool->GetLengthHandle()->GetLength()
                                                                : m_tensionTool->GetLength();
    // Only this kind replaces the length. The unit direction read with it is discarded; the tool
    // gets the direction read above.
    if (value->GetKind() == 12) {
        Krx3DDirection unit;
        access.GetPointDirectionValue(point, unit, length);
    }
    m_tensionTool->SetSupport(point, direction, length);
}

// ---------------------------------------------------------------------------
// Value handle

HevKrUI3DValueHandle::HevKrUI3DValueHandle(HevKrUI3DTool* parent, const HevKrString& name, HevKrUI3DHandleRep* rep,
                                           const HevKrWString& parameterName, int unitKind)
    : HevKrUI3DHandle(parent, name, 22, rep, parameterName, 0, true, false, false, false), m_unitKind(unitKind) {}

HevKrUI3DValueHandle::~HevKrUI3DValueHandle() = default;

void HevKrUI3DValueHandle::PlaceAt(const Krx3DPoint& point) {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (rep) {
        rep->SetPosition(point);
    }
    Krx3DAxis axis;
    GetAxis(axis);
    axis.SetOrigin(point);
    SetAxis(axis);
    RequestRedraw();
}

// The label text is kept in m_text even when there is no rep to show it. Unit kind 0 takes the
// distance label, any other kind the bare number with two decimals, so 2.5 reads 2.50.
void HevKrUI3DValueHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    if (value == nullptr) {
        return;
    }
    const HevKrWString shown = m_unitKind == 0 ? HevKrUI3DDistanceLabel(value->GetDouble()) : HevKrWString();
    if (m_unitKind == 0) {
        m_text = HevKrString(shown);
    } else {
        m_text = HevKrString(value->GetDouble(), "%.2lf");
    }
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (rep) {
        rep->SetLabel(m_text);
    }
}

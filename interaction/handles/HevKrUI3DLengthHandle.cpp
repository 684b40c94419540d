#include "interaction/handles/HevKrUI3DLengthHandle.h"

#include <cmath>

#include "framework/HevKrParValue.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"

HevKrUI3DLengthHandle::HevKrUI3DLengthHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                             HevKrUI3DLengthHandleRep* rep, const HevKrWString& parameterName)
    : HevKrUI3DHandle(parent, name, 13, rep, parameterName, 0, false, false, true, false) {}

HevKrUI3DLengthHandle::~HevKrUI3DLengthHandle() = default;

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

void HevKrUI3DLengthHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    if (auto* value = dynamic_cast<HevKrParValue*>(found.Get())) {
        value->SetDouble(m_length);
        CommitParChange(value, edit, false);
    }
    HevKrUI3DHandle::NotifyEditState(edit);
}

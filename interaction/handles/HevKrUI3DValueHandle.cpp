#include "interaction/handles/HevKrUI3DValueHandle.h"

#include "framework/HevKrParValue.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"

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

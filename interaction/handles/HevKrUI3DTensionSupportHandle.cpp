#include "interaction/handles/HevKrUI3DTensionSupportHandle.h"

#include "framework/HevKrParValue.h"
#include "interaction/handles/HevKrUI3DLengthHandle.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "model/features/HevKrParValueAccess.h"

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
    if (value->GetKind() == 12) {
        Krx3DDirection unit;
        access.GetPointDirectionValue(point, unit, length);
    }
    m_tensionTool->SetSupport(point, direction, length);
}

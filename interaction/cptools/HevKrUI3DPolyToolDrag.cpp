// Drag handling of the control-polygon tool: point, label and arrow drags,
// extrapolation of the curve ends and the reaction to a finished edit.
// For now every drag goes through the base tool and the arrows change
// nothing; the tool's own drag handling replaces this file.
#include "interaction/cptools/HevKrUI3DPolyTool.h"

#include "kernel/curves/KrxCurve.h"

bool HevKrUI3DPolyTool::HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) {
    return HevKrUI3DTool::HandleDrag(handle, frame, state, modifiers);
}

void HevKrUI3DPolyTool::OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit) {
    HevKrUI3DTool::OnHandleEditState(handle, edit);
}

bool HevKrUI3DPolyTool::ExtrapolateToPoint(int& state, const Krx3DPoint&, int, bool, bool) {
    if (state == 3) {
        m_lastProjectionValid = false;
    }
    return false;
}

void HevKrUI3DPolyTool::ExtendCurve(HevKrRefPtr<KrxCurve>&, double, double, double, double) {}

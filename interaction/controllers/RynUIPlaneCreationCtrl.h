// The dialog controller of the plane creation (group "RynPlaneCreationCmd"):
// up to five picked positions define the plane of "Direction". The first
// gives the origin and, on a curve or a surface, the tangent or the normal
// there as normal; the second turns the normal towards itself; the third
// tilts the plane through it; every further position refits a mean plane
// through all positions collected since the first. With "ViewNormal" the
// operator builds in the active view's plane instead.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"

class RynUIPlaneCreationCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIPlaneCreationCtrl, HevKrUIControl)

    explicit RynUIPlaneCreationCtrl(HevKrParList* operatorList);
    ~RynUIPlaneCreationCtrl() override;

    void OnInitEvent() override;
    void OnParameterChanged(bool changed, int idOrCode) override;

    KrxMatPlane GetDirectionPlane() const;
    void SetDirectionPlane(const KrxMatPlane& plane);
    const std::vector<Krx3DPoint>& GetPositions() const { return m_positions; }

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    void OnFirstPosition(HevKrParUISelInfo* input);
    void OnMeanPosition(HevKrParUISelInfo* input, HevKrParUISelInfo* other);
    void SetDirectionShown(bool shown);

    HevKrRefPtr<HevKrParUISelInfo> m_inputs[5];
    std::vector<Krx3DPoint> m_positions;
};

// The dialog controller of the iso curve (group "RynIsoCurve"): the u or v
// parameter line of the selected surfaces through "Position". The
// controller keeps that plane on the surface, its origin where the curve
// passes and its axes along the surface's parameter directions (swapped by
// "Direction", which the dialog's "SwitchUV" mirrors). A picked point or
// vertex moves the position there; moving the position by hand drops it.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class RynUIIsoCurveCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIIsoCurveCtrl, HevKrUIControl)

    explicit RynUIIsoCurveCtrl(HevKrParList* operatorList);
    ~RynUIIsoCurveCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    // fromPicks: the position is first taken from the picks (the picked
    // point or vertex, else the surface's pick point, else its
    // representative point); then it is put on the surface and oriented.
    void UpdatePositionTool(bool fromPicks);
    // The empty point box shows the position the curve passes through.
    void UpdatePointText();

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    bool HoldsSurface() const;
    bool HoldsPoint() const;

    HevKrRefPtr<HevKrParUISelInfo> m_surface;
    HevKrRefPtr<HevKrParUISelInfo> m_point;
};

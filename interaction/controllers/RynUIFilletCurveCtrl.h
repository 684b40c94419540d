// The dialog controller of the fillet curve (group "RynFilletCurve"): the
// rounded corner between two curves. It places the axes "Offset1" and
// "Offset2" on the curves, each perpendicular to its curve and pointing
// towards the other curve, which gives the operator the side of each curve
// the fillet lies on; "Invert1" and "Invert2" turn them round. A point
// picked near one curve fixes the fillet's end there.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class RynFilletCurveOperator;

class RynUIFilletCurveCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIFilletCurveCtrl, HevKrUIControl)

    explicit RynUIFilletCurveCtrl(HevKrParList* operatorList);
    ~RynUIFilletCurveCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    // The selection is complete and the operator accepts the two curves
    // (its check posts why it does not).
    bool InputsUsable();
    // directionsFromTools: the reference directions are the axes' own
    // (else from each pick towards the other); place: the axes are set.
    void UpdateOffsetTools(bool directionsFromTools, bool place);

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    static bool Holds(const HevKrParUISelInfo* input);
    void ReverseAxis(HevKrParUIValue* axis);

    HevKrRefPtr<HevKrParUISelInfo> m_curve1;
    HevKrRefPtr<HevKrParUISelInfo> m_curve2;
    HevKrRefPtr<HevKrParUISelInfo> m_point;
    HevKrRefPtr<HevKrParUIValue> m_offset1;
    HevKrRefPtr<HevKrParUIValue> m_offset2;
    HevKrRefPtr<HevKrParUIValue> m_invert1;
    HevKrRefPtr<HevKrParUIValue> m_invert2;
};

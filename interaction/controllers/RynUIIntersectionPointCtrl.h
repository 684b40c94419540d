// The dialog controller of the intersection point (group
// "RynIntersectionPoint"): one curve or edge and one reference (curve, edge
// or surface), with an optional minimum-distance search whose type is only
// offered while the search is on.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class RynUIIntersectionPointCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIIntersectionPointCtrl, HevKrUIControl)

    explicit RynUIIntersectionPointCtrl(HevKrParList* operatorList);
    ~RynUIIntersectionPointCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    // "MinDistanceType" enabled exactly while "MinDistance" is on.
    void UpdateMinDistanceType();

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    HevKrRefPtr<HevKrParUISelInfo> m_curve;
    HevKrRefPtr<HevKrParUISelInfo> m_reference;
};

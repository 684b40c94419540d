// The dialog controller of the intersection curves of two surfaces, or of a
// surface and a construction plane (group "RynIntersection"). It sets up the
// two inputs and the order's range, offers Preview and OK once both inputs
// are valid and ends the pick once the second input is there.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class HevKrParUISelInfo;

class RynUIIntersectionCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIIntersectionCtrl, HevKrUIControl)

    explicit RynUIIntersectionCtrl(HevKrParList* operatorList);
    ~RynUIIntersectionCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    // The operator's values it links, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // Every name it reaches on its group, with the kind it uses it as.
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    HevKrRefPtr<HevKrParUISelInfo> m_surface1;
    HevKrRefPtr<HevKrParUISelInfo> m_surface2;
    HevKrRefPtr<HevKrParBase> m_order;
};

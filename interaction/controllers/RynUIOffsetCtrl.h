// The dialog controller of the surface offset (group "RynOffset"): the
// selected surfaces, assembled into one object, are offset by "Offset". It
// places the offset tool on the selection, enables the approximation values
// with "Tolerance", and keeps "ModifyInput" (the offsets written over the
// selected objects) and the free-form creation mode together: the input can
// only be rewritten when no parametric feature is made.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class RynUIOffsetCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIOffsetCtrl, HevKrUIControl)

    explicit RynUIOffsetCtrl(HevKrParList* operatorList);
    ~RynUIOffsetCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    // "OffsetTool" at the representative point and normal of the selection,
    // shown, and preview and OK offered, exactly when there is one.
    void UpdateOffsetTool();
    // "MaxTolerance" and "MaxOrder" follow "Tolerance".
    void UpdateToleranceEnabling();

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();
};

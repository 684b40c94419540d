// The dialog controller of the conversion (group "RynConvert"): one surface
// or curve fitted again with other orders. It decides which of the order
// and approximation values the chosen conversion type uses, and, when the
// conversion is to rewrite the selected object itself (the free-form
// creation mode over a plain object), marks the dialog as changed.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class RynUIConvertCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIConvertCtrl, HevKrUIControl)

    explicit RynUIConvertCtrl(HevKrParList* operatorList);
    ~RynUIConvertCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;

    // "OrderU" and "OrderV" for the type 0, "Tolerance" and "MaxOrder" for
    // the type 1, none of them for another type; "SmoothingFactor" with
    // "Smoothing" on.
    void UpdateEnabling();

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();
};

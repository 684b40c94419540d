// The dialog controller of the untrim (group "RynUntrim"): it only manages
// its selection of trimmed surfaces.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"

class RynUIUntrimCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIUntrimCtrl, HevKrUIControl)

    explicit RynUIUntrimCtrl(HevKrParList* operatorList);
    ~RynUIUntrimCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    static const std::vector<const char16_t*>& GetLinkedNames();
};

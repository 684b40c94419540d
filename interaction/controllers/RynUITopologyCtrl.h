// The dialog controller of the data check: it binds the check's switches,
// limits and result counts to the dialog (group "RynTopology"), keeps the
// limits in range, enables each limit only while its test is on, and runs
// the check again after every change unless one of the two expensive tests
// (areas, doubled objects) is on; then the user applies.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"

class HevKrParUISelInfo;

class RynUITopologyCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUITopologyCtrl, HevKrUIControl)

    explicit RynUITopologyCtrl(HevKrParList* operatorList);
    ~RynUITopologyCtrl() override;

    // -1 initialises, a changed parameter reacts; every call ends with the
    // enabled states refreshed.
    void OnParameterChanged(bool changed, int idOrCode) override;

    // The operator values the group takes over, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // Each limit and the switch of its test ("Hidden" follows "InputAll").
    struct EnabledBy {
        const char16_t* value;
        const char16_t* switchName;
    };
    static const std::vector<EnabledBy>& GetEnabledBy();

private:
    bool GetBool(const char16_t* name) const;
    bool InputHoldsObjects() const;
    void RefreshEnabled();

    HevKrRefPtr<HevKrParUISelInfo> m_input;
};

// The dialog controller of the connection check: how neighbouring surfaces
// and curves join at the levels G0 (position), G1 (tangent), G2 (curvature)
// and G3 (curvature change), each against its own tolerance. It gathers the
// check's parameters into the group "RynConnectChecker", starts a new check
// from the four global tolerances, offers "GetTolerances" to copy them again
// while they differ, and re-runs the check after every change.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"

class HevKrParUISelInfo;

class RynUIConnectCheckerCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIConnectCheckerCtrl, HevKrUIControl)

    // An edited check keeps its own tolerances; a new one takes the global
    // ones.
    RynUIConnectCheckerCtrl(HevKrParList* operatorList, bool editMode);
    ~RynUIConnectCheckerCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;

    // The four global tolerances into "G0Tolerance" to "G3Tolerance"; a
    // level whose option is missing keeps its tolerance.
    void ApplyGlobalTolerances();
    // "GetTolerances" is disabled only while all four options exist and all
    // four tolerances equal them exactly.
    void UpdateGetTolerancesEnabled();

    // The operator values the group takes over, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // The tolerance of each level and the global option it starts from.
    struct ToleranceOption {
        const char16_t* tolerance;
        const char16_t* option;
    };
    static const std::vector<ToleranceOption>& GetToleranceOptions();
    // The names the reactions reach on the group beyond the linked ones.
    static const std::vector<const char16_t*>& GetLookedUpNames();

private:
    HevKrParUIValue* FindValue(const char16_t* name) const;
    bool InputHoldsObjects() const;

    HevKrRefPtr<HevKrParUISelInfo> m_input;
    HevKrRefPtr<HevKrParUIValue> m_oneContinuity;
    HevKrRefPtr<HevKrParUIValue> m_continuity;
    HevKrRefPtr<HevKrParUIValue> m_numberPoints;
    HevKrRefPtr<HevKrParUIValue> m_displayOption;
    HevKrRefPtr<HevKrParUIValue> m_combDisplay;
    HevKrRefPtr<HevKrParUIValue> m_maxGap;
};

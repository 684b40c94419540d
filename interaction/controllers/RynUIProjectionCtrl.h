// The dialog controller of the curve projection onto supports (group
// "RynProfile": the projection shares its parameter settings file with the
// profile dialog). It chooses between the normal and the directional
// projection from the direction value, keeps the direction tool at the
// curve, and restricts the options when a support is an STL reference, on
// which a normal projection is not possible (the user is warned).
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class HevKrGeoSelControl;
class HevKrParUISelInfo;
class HevKrParUIValue;

class RynUIProjectionCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIProjectionCtrl, HevKrUIControl)

    explicit RynUIProjectionCtrl(HevKrParList* operatorList);
    ~RynUIProjectionCtrl() override;

    void OnInitEvent() override;
    // Only clears the group's UI-change mark.
    void OnActionEvent() override;
    void OnResetEvent() override {}
    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    // The operator's values it links, in link order ("Approximation1_2" is
    // linked child by child).
    static const std::vector<const char16_t*>& GetLinkedNames();
    // Every name it reaches on its group, with the kind it uses it as.
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

    // The feature-reference text that marks an STL support item.
    static constexpr const char16_t* kStlReference = u"HevKrXSTLRef";

private:
    void SnapDirectionToCurve();
    // Whether "Support" holds at least one STL item.
    bool CollectStlSupports() const;
    void ApplyStlRule();
    void WarnIfNormalOnStl();
    HevKrParUIValue* Value(const char16_t* name) const;
    void SetEnabled(const char16_t* name, bool enabled);
    void ShowDirection();

    HevKrRefPtr<HevKrParUISelInfo> m_curve;
    HevKrRefPtr<HevKrParUISelInfo> m_support;
    HevKrRefPtr<HevKrGeoSelControl> m_directionControl;
};

// The dialog controller of the curvature analysis: curvature or radius
// combs along curves, edges and U and V lines of surfaces. It sets up the
// group "RynCurvature" from the operator's values and keeps the one scale
// the dialog shows in step with the two the comb modes keep ("AddOnMode" 0
// curvature combs, large factors; 1 radius combs, small factors), so that
// switching the mode brings back each mode's own scale and step. A new
// analysis type asks the operator for a scale suggestion; at least one
// direction stays on; display values only redraw the shown result.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynUICombCtrlSupport.h"

class HevKrParUISelInfo;
class RynCurvatureOperator;

class RynUICurvatureCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUICurvatureCtrl, HevKrUIControl)

    explicit RynUICurvatureCtrl(HevKrParList* operatorList);
    ~RynUICurvatureCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;

    // The operator values the group takes over, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // Every value the controller reaches by name, with the kind it uses.
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

    // The shown scale and its step from the stored scale of the comb mode
    // (mode 0: the curvature scale, step 1000; mode 1: the radius scale,
    // step 0.01); another mode leaves both.
    void ApplyCombModeScale();

private:
    void OnDisplayChange(const HevKrWString& changed);
    RynCurvatureOperator* CurvatureOperator() const;

    HevKrRefPtr<HevKrParUISelInfo> m_input;
    HevKrRefPtr<HevKrParUIValue> m_type;
    HevKrRefPtr<HevKrParUIValue> m_numberGraphs;
    HevKrRefPtr<HevKrParUIValue> m_numberPoints;
    HevKrRefPtr<HevKrParUIValue> m_invert;
    HevKrRefPtr<HevKrParUIValue> m_indColor;
    HevKrRefPtr<HevKrParUIValue> m_radiusScalingFactor;
    HevKrRefPtr<HevKrParUIValue> m_curvatureScalingFactor;
    HevKrRefPtr<HevKrParUIValue> m_scalingFactor;
    HevKrRefPtr<HevKrParUIValue> m_addOnMode;
    HevKrRefPtr<HevKrParUIValue> m_displayMode;
};

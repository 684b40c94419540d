// The dialog controller of the blend-curve command. It gathers the blend
// curve operator's values into the group "RynBlendCrv", keeps the tension
// tools, the second-order tension tools and the overcrowning plane on the
// control polygon of the current blend, couples the factors of the two ends
// through Ctrl (the same value) and Shift (the same change), and takes the
// ends and tension directions from where the curves were picked.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "kernel/primitives/Krx3DPoint.h"

class RynBlendCrvOperator;

class RynUIBlendCrvCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIBlendCrvCtrl, HevKrUIControl)

    explicit RynUIBlendCrvCtrl(HevKrParList* operatorList);
    ~RynUIBlendCrvCtrl() override;

    void OnInitEvent() override;
    void OnActionEvent() override {}
    void OnOKEvent() override;
    void OnResetEvent() override {}
    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    // "TensionFactor1", "TensionCrvFac1", "TensionFactor2" and
    // "TensionCrvFac2" into the snapshot the Shift coupling shifts from.
    void RememberTensionValues();
    // The tension and second-order tension tools on the control polygon of
    // the current blend; nothing without one.
    void UpdateTensionTools();
    // The overcrowning plane between the two tension tools, its normal kept.
    void PlaceOvercrowningTool();
    void UpdateToolVisibility();

    // The operator values the group takes over, in link order, and every
    // name the reactions look up in the group.
    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<const char16_t*>& GetLookedUpNames();

    bool AreToolsOutdated() const { return m_toolsOutdated; }
    // The snapshot: factor 1, curvature factor 1, factor 2, curvature
    // factor 2.
    const double* GetTensionSnapshot() const { return m_tensionSnapshot; }

private:
    RynBlendCrvOperator* BlendCrvOperator() const;
    bool IsOperatorReady() const;
    void BuildGroup(HevKrParList* operatorList);
    void SetUpSelectionInputs();
    void SetRangesAndAttributes();
    void ReactToInputCurves();
    void CoupleOtherEnd(const HevKrWString& changed);
    // The position of the point along the input's wire as a fraction of its
    // length; the nearest point and the tangent there. False without a wire.
    bool RelativePosition(const char16_t* input, const Krx3DPoint& point, double& position, Krx3DPoint* nearest,
                          Krx3DVector* tangent) const;

    bool m_toolsOutdated = false;
    double m_tensionSnapshot[4] = {0.0, 0.0, 0.0, 0.0};
};

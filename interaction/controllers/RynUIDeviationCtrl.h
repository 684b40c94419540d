// The dialog controller of the deviation analysis: how far one object
// ("Input") lies from one or more reference objects ("Reference"), drawn as
// teeth along lines in U and V with the smallest and largest distance
// labelled. It sets up the group "RynDeviation" from the operator's values,
// keeps the two inputs in order (of a surface and a curve the curve is
// always the input), keeps the number of graphs with the number of points
// and at least one direction on, and asks for the dialog's implicit apply
// after each change that needs a new computation; display values only
// redraw the shown result.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynUICombCtrlSupport.h"

class HevKrParUISelInfo;
class RynDeviationOperator;

class RynUIDeviationCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIDeviationCtrl, HevKrUIControl)

    explicit RynUIDeviationCtrl(HevKrParList* operatorList);
    ~RynUIDeviationCtrl() override;

    // The input holds exactly one object and the reference at least one. A
    // surface input with a curve reference changes places with it first
    // (through "SwapInput"), so the answer is that of the swapped inputs.
    bool ValidateSelection() override;
    void OnParameterChanged(bool changed, int idOrCode) override;

    // The operator values the group takes over, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // Every value the controller reaches by name, with the kind it uses.
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    void OnDisplayChange(const HevKrWString& changed);
    RynDeviationOperator* DeviationOperator() const;
    static int ObjectKind(const HevKrParUISelInfo* input);

    HevKrRefPtr<HevKrParUISelInfo> m_input;
    HevKrRefPtr<HevKrParUISelInfo> m_reference;
    HevKrRefPtr<HevKrParUIValue> m_numberGraphs;
    HevKrRefPtr<HevKrParUIValue> m_numberPoints;
    HevKrRefPtr<HevKrParUIValue> m_showMin;
    HevKrRefPtr<HevKrParUIValue> m_showMax;
    HevKrRefPtr<HevKrParUIValue> m_normalDirection;
    HevKrRefPtr<HevKrParUIValue> m_indColor;
    HevKrRefPtr<HevKrParUIValue> m_scalingFactor;
    HevKrRefPtr<HevKrParUIValue> m_displayMode;
};

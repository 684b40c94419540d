// The dialog controller of the curve trim (group "RynTrimCrv"): the curve to
// trim and its reference, each with the position it was picked at, and the
// mutual exclusion of trimming the reference against splitting or cutting
// at the closest points. OK and Preview wait for both inputs.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class RynUITrimCrvCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUITrimCrvCtrl, HevKrUIControl)

    explicit RynUITrimCrvCtrl(HevKrParList* operatorList);
    ~RynUITrimCrvCtrl() override;

    void OnInitEvent() override;
    void OnParameterChanged(bool changed, int idOrCode) override;

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    void FindInputs();
    void OnTrimReferenceChanged();
    void OnSplitOrMinimumDistanceChanged();
    bool HasRequiredInputs() const;
    void SetOkAndPreview(bool valid);

    HevKrRefPtr<HevKrParUISelInfo> m_input;
    HevKrRefPtr<HevKrParUISelInfo> m_reference;
    HevKrRefPtr<HevKrParUIValue> m_pickInput;
    HevKrRefPtr<HevKrParUIValue> m_pickReference;
};

// The dialog controller of the fill, a surface closing a boundary of two to
// four curves (group "RynFill"). Besides the common continuity every side,
// one per referenced curve, has its own continuity, a handle position at
// the middle of its curve, an action value that steps its continuity and a
// removal value. The controller keeps these per-side values index-aligned
// with the curves: side N always describes the N-th curve of "Curves".
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class RynUIFillCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIFillCtrl, HevKrUIControl)

    RynUIFillCtrl(HevKrParList* operatorList, bool editFlag);
    ~RynUIFillCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    // The operator's values it links, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // Every name it reaches on its group, with the kind it uses it as.
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

    // Brings the side positions, their visibility and the common
    // continuity in line with "Curves"; nothing unless all four side
    // positions exist.
    void UpdateSideTools();

private:
    HevKrParUIValue* Value(const char16_t* name) const;
    int CurveCount() const;
    void SetSideContinuities(int value);
    void StepSide(int side);
    void RemoveSide(int side);
    void SetPreviewAndOk(bool valid);
};

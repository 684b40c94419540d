// The dialog controller of the boundary curves (group "RynBoundaryCmd"):
// exactly one surface-like object or edge, and a reference point on a
// surface, taken from the pick and shown as a temporary point. The
// propagation and the two tolerances are kept in the command's settings
// file between runs.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class RynUIBoundaryCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIBoundaryCtrl, HevKrUIControl)

    explicit RynUIBoundaryCtrl(HevKrParList* operatorList);
    ~RynUIBoundaryCtrl() override;

    // "BoundarySelection" is a feature input holding exactly one item.
    bool ValidateSelection() override;
    void OnParameterChanged(bool changed, int idOrCode) override;

    // fromPick: the pick point becomes "ReferencePoint"; otherwise the
    // stored point is shown. Only on a surface-like object.
    void ShowReferencePoint(bool fromPick);

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();
};

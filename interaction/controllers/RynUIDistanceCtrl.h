// The dialog controller of the distance measurement (group "RynDistance").
// It measures by itself: once both inputs hold an object it shows the two
// points, the line between them and the distance as temporary elements,
// and empties both inputs for the next measurement. Nothing of the dialog
// is remembered between runs.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class Krx3DPoint;

class RynUIDistanceCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIDistanceCtrl, HevKrUIControl)

    explicit RynUIDistanceCtrl(HevKrParList* operatorList);
    ~RynUIDistanceCtrl() override;

    // Both inputs exist and each holds at least one item.
    bool ValidateSelection() override;
    void OnParameterChanged(bool changed, int idOrCode) override;

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    // The packed colour of the global option "GlobalColorDistances".
    static int DistanceColor();
    void Measure(int color);

    HevKrRefPtr<HevKrParUISelInfo> m_input1;
    HevKrRefPtr<HevKrParUISelInfo> m_input2;
};

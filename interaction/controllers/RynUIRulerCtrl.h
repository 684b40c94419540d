// The dialog controller of the 3D ruler (group "RynRuler"). The ruler has no
// window of its own: the controller puts the ruler at the middle of the
// visible model when it starts, and moves it to a picked point when the user
// asks for a new origin ("SelectRulerOrigin" acts as a button). The ruler's
// position lives in "RulerToolParameter"; "SelectedPosition" is empty
// between picks.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"

class HevKrParUISelInfo;
class HevKrParUIValue;

class RynUIRulerCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIRulerCtrl, HevKrUIControl)

    explicit RynUIRulerCtrl(HevKrParList* operatorList);
    ~RynUIRulerCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;

    // The operator's values it links, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();

private:
    void PlaceAtModelCentre();
    void TakePickedPosition();
    void ShowRuler();

    HevKrRefPtr<HevKrParUISelInfo> m_position;
    HevKrRefPtr<HevKrParBase> m_type;
    HevKrRefPtr<HevKrParBase> m_selectOrigin;
    HevKrRefPtr<HevKrParBase> m_ruler;
};

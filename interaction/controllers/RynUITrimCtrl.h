// The dialog controller of the surface trim (group "RynTrim"). The user
// picks the surfaces to trim and, optionally, a reference: a curve, an
// edge, a surface or a construction plane. Which side remains follows the
// pick positions: the side switches "OtherSide" and "OtherSideReference"
// come from a sign test of each pick point against the other object.
// Without a reference the trimming line is the iso-curve through
// "Position": the controller keeps that plane on the surface, oriented
// along the surface's parameter directions, shows the iso-curve as a blue
// preview and creates it as a curve on request ("CreateCurve").
//
// The controller reaches its operator through the trim services; without
// them the values still react, and no preview is drawn.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class HevKrTopBody;
class HevKrTopObject;
class RynTrimOperatorServices;

class RynUITrimCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUITrimCtrl, HevKrUIControl)

    explicit RynUITrimCtrl(HevKrParList* operatorList);
    ~RynUITrimCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

    // The pick point of the input's first item against the other body:
    // beyond a surface along its oriented normal at the foot point, or, for
    // a curve, on the side of (picked surface's normal x curve tangent) at
    // the foot point. False whenever something is missing.
    static bool IsPickOnOtherSide(const HevKrFeatureInput* input, const HevKrTopObject* other);

private:
    RynTrimOperatorServices* Services() const;
    HevKrRefPtr<HevKrTopObject> TopOf(const HevKrParUISelInfo* input) const;
    static bool Holds(const HevKrParUISelInfo* input);
    void UpdateSides();
    void UpdatePositionPlane(bool fromPick);
    void ShowIsoCurvePreview();
    void UpdateEnabledStates();

    HevKrRefPtr<HevKrParUISelInfo> m_surface;
    HevKrRefPtr<HevKrParUISelInfo> m_reference;
    HevKrRefPtr<HevKrParUIValue> m_position;
};

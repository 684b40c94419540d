// The dialog controller of the morphing (group "RynMorphing"). The user
// picks the geometry to morph and either a pair of surfaces (the surface
// as it is, "AnaGeometry", and as it is to become, "RefGeometry") or a pair
// of guides. With both guides, point tools show matching positions on the
// geometry and on the reference guide: the controller places the geometry
// points near the corners of the geometry's box and the guide points at
// the nearest positions on the reference guide, and makes each point tool
// snap to its own bodies. The switches "XType", "YType" and "ZType" are the
// dialog's face of "MorphingDirection"; "ModifyInput" and "KeepRadii"
// exclude each other, and only a free-form result modifies its inputs.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopObject.h"

class RynUIMorphingCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIMorphingCtrl, HevKrUIControl)

    explicit RynUIMorphingCtrl(HevKrParList* operatorList);
    ~RynUIMorphingCtrl() override;

    // The geometry and one complete pair: both surfaces or both guides.
    bool ValidateSelection() override;
    void OnParameterChanged(bool changed, int idOrCode) override;

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

    // The foot point of p on the first body, replaced by that of a later
    // body only when strictly nearer (an empty entry ends the list); p
    // itself without bodies.
    static Krx3DPoint ClosestPointOnObjects(const Krx3DPoint& p, const std::vector<HevKrRefPtr<HevKrTopObject>>& bodies);

private:
    static bool Holds(const HevKrParUISelInfo* input);
    void UpdatePointTools(bool resetGeometry, bool resetGuide);
    void UpdateStates();

    HevKrRefPtr<HevKrParUISelInfo> m_geometry;
    HevKrRefPtr<HevKrParUISelInfo> m_anaGeometry;
    HevKrRefPtr<HevKrParUISelInfo> m_refGeometry;
    HevKrRefPtr<HevKrParUISelInfo> m_anaGuide;
    HevKrRefPtr<HevKrParUISelInfo> m_refGuide;
    HevKrRefPtr<HevKrParUIValue> m_geoPoints[2];
    HevKrRefPtr<HevKrParUIValue> m_guidePoints[2];
};

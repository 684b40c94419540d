// The dialog controller of the highlight-line tool: one dialog for seven
// shaded analyses chosen by "ShadingType" (0 highlight stripes, 1 split
// lines, 2 flat spots, 3 curvature colours, 4 rendering, 5 depth colours,
// 6 radius colours). It gathers the highlights operator's parameters into
// the group "RynHighlights", keeps paired and ordered values consistent,
// switches the dialog between the analyses and keeps the analysed objects
// ("Surface") in step with the picked ones ("Input"). The group applies
// every accepted change at once.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "interaction/commands/HevKrUIControl.h"

class HevKrParUISelInfo;
class KrxMatPlane;

class RynUIHighlightsCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIHighlightsCtrl, HevKrUIControl)

    explicit RynUIHighlightsCtrl(HevKrParList* operatorList);
    ~RynUIHighlightsCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;

    // "FeatureVisible" changed: the shading display follows it.
    void OnFeatureVisibleChanged(HevKrEvent& event, HevKrEventSender& sender, int code);
    // The shading display changed its visibility: "FeatureVisible" follows.
    void OnShadingVisibleChanged(HevKrEvent& event, HevKrEventSender& sender, int code);

    // The operator values the group takes over, in link order ("Direction"
    // and "Direction2" included; they become frames).
    static const std::vector<const char16_t*>& GetLinkedNames();
    // The names the reactions reach by name on the group.
    static const std::vector<const char16_t*>& GetLookedUpNames();
    double GetLastAcceptedTolerance() const { return m_lastTolerance; }

private:
    void FindMembers();
    void UpdateStates();
    void UpdateAnalysedObjects();
    bool IsOwnResult(const HevKrFeatureInfo* object) const;
    void ApplyAxisType();
    void SyncAxisTypes();
    void DirectionFromReference();
    static void CenterPlaneOnBox(const class Krx3DBox& box, KrxMatPlane& plane);
    void OrderDistances(int changed);
    void ShowTunnel();
    void ClearTunnel();
    void ApplyShadingRefresh();
    void ApplyShadingType();
    void ApplyByName(HevKrParBase* parameter);
    void RemoveOwnResults();

    bool GetBool(const char16_t* name) const;
    void SetBool(const char16_t* name, bool value);
    int GetInt(const char16_t* name) const;
    double GetDouble(const char16_t* name) const;
    void SetDouble(const char16_t* name, double value);
    void SetEnabled(const char16_t* name, bool enabled);
    void SetVisible(const char16_t* name, bool visible);
    bool InputHoldsObjects(const HevKrParUISelInfo* input) const;
    bool DirectionVisibleFor(int shadingType) const;

    HevKrRefPtr<HevKrParUISelInfo> m_surface;
    HevKrRefPtr<HevKrParUISelInfo> m_input;
    HevKrRefPtr<HevKrParUISelInfo> m_refSurface;
    HevKrRefPtr<HevKrParUISelInfo> m_materialPicker;
    HevKrRefPtr<HevKrParUISelInfo> m_splitReference;
    HevKrRefPtr<HevKrParUIValue> m_featureVisible;
    double m_lastTolerance = 0.01;
};

// The dialog controller of the circle and arc creation (group
// "RynArcCreation"). It computes no geometry: after each relevant change it
// asks the circle operator to move the axis to the centre, to turn it and to
// recompute centre and radius, then marks an undo step so that the circle is
// rebuilt. A new first point, a third point and an edited circle value clear
// the second and third points, so that the next picks start a new
// definition. Three points that fix no circle (equal or on one line) are
// refused with "PointsFixNoCircle": the definition is dropped with its
// first point, and OK and Preview stay off until the next one.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class HevKrGeoSelControl;
class HevKrParUISelInfo;
class HevKrParUIValue;

class RynUIArcCreationCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIArcCreationCtrl, HevKrUIControl)

    explicit RynUIArcCreationCtrl(HevKrParList* operatorList);
    ~RynUIArcCreationCtrl() override;

    void OnInitEvent() override;
    void OnParameterChanged(bool changed, int idOrCode) override;
    virtual void UpdateEnabling();
    // A first point, and no refused definition.
    bool ValidateSelection() override { return Holds(m_point1) && !m_refused; }

    void ClearPoint2And3();
    HevKrGeoSelControl* GetNormalChoices() const { return m_normalChoices.Get(); }
    // The last three points fixed no circle.
    bool IsDefinitionRefused() const { return m_refused; }

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    void SetUpInputs();
    bool Holds(const HevKrRefPtr<HevKrParUISelInfo>& input) const;

    HevKrRefPtr<HevKrParUISelInfo> m_point1;
    HevKrRefPtr<HevKrParUISelInfo> m_point2;
    HevKrRefPtr<HevKrParUISelInfo> m_point3;
    HevKrRefPtr<HevKrParUISelInfo> m_support;
    HevKrRefPtr<HevKrParUIValue> m_normal;
    HevKrRefPtr<HevKrParUIValue> m_radius;
    HevKrRefPtr<HevKrParUIValue> m_projNormal;
    HevKrRefPtr<HevKrParUIValue> m_segments;
    HevKrRefPtr<HevKrGeoSelControl> m_normalChoices;
    bool m_refused = false;
    bool m_clearing = false;
};

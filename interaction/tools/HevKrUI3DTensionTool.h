// The tool that sets a tension or length along a support line: a support
// point (the support handle), a line from it along a direction whose end is
// dragged (the length handle), the value as text (the value handle) and an
// "INV" text that inverts the direction (the invert handle).
#pragma once

#include "interaction/tools/HevKrUI3DTool.h"

class HevKrUI3DActionHandle;
class HevKrUI3DLengthHandle;
class HevKrUI3DTensionSupportHandle;
class HevKrUI3DValueHandle;

class HevKrUI3DTensionTool : public HevKrUI3DTool {
    HEVKR_DECLARE_CLASS(HevKrUI3DTensionTool, HevKrUI3DTool)
    HevKrUI3DTensionTool(const HevKrString& name, const HevKrWString& lengthParameter,
                         const HevKrWString& supportParameter, const HevKrWString& invertParameter, int labelKind,
                         bool supportShown, bool frameSnapping, bool millimetreUnit, bool invertShown,
                         bool valueShown);
    ~HevKrUI3DTensionTool() override;

    void Show(bool visible) override;
    void Connect(HevKrParBase* group) override;
    void Disconnect() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override;
    using HevKrUI3DTool::HandleDrag;
    void ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) override;
    void OnSupportInt(const HevKrWString& name, int value, int index) override;
    void SetSpecialVertexSnapping(bool on) override;

    // Places the support line and the handles on it.
    void SetSupport(const Krx3DPoint& point, const Krx3DVector& direction, double length);
    // Called by the support handle after every stored position. The length
    // stays the one of the length setting: the scalar that a support value
    // may carry is the support's own and is only kept.
    void OnSupportMoved(const Krx3DPoint& point, const Krx3DVector& direction, double tension);
    double GetSupportTension() const { return m_supportTension; }

    double GetLength() const { return m_length; }
    const Krx3DPoint& GetSupportPoint() const { return m_supportPoint; }
    const Krx3DVector& GetSupportDirection() const { return m_supportDirection; }
    bool IsSupportShown() const { return m_supportShown; }
    HevKrUI3DLengthHandle* GetLengthHandle() const { return m_lengthHandle.Get(); }
    HevKrUI3DTensionSupportHandle* GetSupportHandle() const { return m_support.Get(); }
    HevKrUI3DActionHandle* GetInvertHandle() const { return m_invert.Get(); }
    HevKrUI3DValueHandle* GetValueHandle() const { return m_value.Get(); }

private:
    // Invert handle a third of the way to the length point, value handle at it.
    void PlaceAux(const Krx3DPoint& lengthPoint);
    void ShowHandles();

    HevKrRefPtr<HevKrUI3DLengthHandle> m_lengthHandle;
    HevKrRefPtr<HevKrUI3DTensionSupportHandle> m_support;
    HevKrRefPtr<HevKrUI3DActionHandle> m_invert;
    HevKrRefPtr<HevKrUI3DValueHandle> m_value;
    HevKrWString m_lengthParameter;
    HevKrWString m_supportParameter;
    HevKrWString m_invertParameter;
    double m_invertFraction = 0.33;
    int m_labelKind;
    bool m_supportShown;
    Krx3DPoint m_supportPoint;
    Krx3DVector m_supportDirection{1, 0, 0};
    double m_length = 1.0;
    double m_supportTension = 1.0;
    bool m_frameSnapping;
    bool m_frameSnappingFollowsAttributes;
    bool m_millimetreUnit;
    bool m_invertShown;
    bool m_valueShown;
};

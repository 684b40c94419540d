// The handles of the tension tool: the length handle at the end of a line
// from a support point along a direction (its drag writes the length), the
// support handle at the support point (its value places the line), and the
// value handle, a text showing the length.
#pragma once

#include "interaction/handles/HevKrUI3DPositionHandle.h"

class HevKrUI3DLengthHandleRep;
class HevKrUI3DTensionTool;

class HevKrUI3DLengthHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DLengthHandle, HevKrUI3DHandle)
    HevKrUI3DLengthHandle(HevKrUI3DTool* parent, const HevKrString& name, HevKrUI3DLengthHandleRep* rep,
                          const HevKrWString& parameterName);
    ~HevKrUI3DLengthHandle() override;

    // The line from the point along the direction (made unit) with the
    // length; the handle stands at its end and drags along it.
    void SetBase(const Krx3DPoint& point, const Krx3DVector& direction, double length);
    void GetLengthPoint(Krx3DPoint& point) const { point = m_base + m_direction * m_length; }
    double GetLength() const { return m_length; }

    void UpdateFromValue(HevKrParValue* value) override;
    // The length becomes the frame's distance along the line.
    bool DragTo(const Krx3DAxis& frame) override;
    // Writes the length at every step and commits it.
    void NotifyEditState(const HevKrUI3DEditState& edit) override;

    bool passToolAttributes = true;

private:
    void Place();

    Krx3DPoint m_base;
    Krx3DVector m_direction{1, 0, 0};
    double m_length = 1.0;
};

class HevKrUI3DTensionSupportHandle : public HevKrUI3DPositionHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DTensionSupportHandle, HevKrUI3DPositionHandle)
    HevKrUI3DTensionSupportHandle(HevKrUI3DTensionTool* parent, const HevKrString& name, HevKrUI3DHandleRep* rep,
                                  const HevKrWString& parameterName);
    ~HevKrUI3DTensionSupportHandle() override;

    // The point and direction of the value go to the tool's support.
    void UpdateFromValue(HevKrParValue* value) override;
    void SetSuppressed(bool on) { Suppress(on); }

private:
    HevKrUI3DTensionTool* m_tensionTool;  // the parent, not held
};

class HevKrUI3DValueHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DValueHandle, HevKrUI3DHandle)
    // Unit kind 0: millimetres; 1: no unit.
    HevKrUI3DValueHandle(HevKrUI3DTool* parent, const HevKrString& name, HevKrUI3DHandleRep* rep,
                         const HevKrWString& parameterName, int unitKind);
    ~HevKrUI3DValueHandle() override;

    void PlaceAt(const Krx3DPoint& point);
    // The label shows the value.
    void UpdateFromValue(HevKrParValue* value) override;
    const HevKrString& GetShownText() const { return m_text; }

    bool passToolAttributes = true;

private:
    int m_unitKind;
    HevKrString m_text{"1.0"};
};

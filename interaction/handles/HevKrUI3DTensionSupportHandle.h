// The support handle of the tension tool, at the support point: its value
// (a point, a direction and, for a point-direction-value, the tension) places
// the tool's line. Dragging it moves the support point, the direction follows
// the Z axis of the dragged frame with its sense kept, and the tool is told
// after every stored position so that it can re-place its other handles.
// The whole tool follows the visibility of the support parameter.
#pragma once

#include "interaction/handles/HevKrUI3DPositionHandle.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrUI3DTensionTool;

class HevKrUI3DTensionSupportHandle : public HevKrUI3DPositionHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DTensionSupportHandle, HevKrUI3DPositionHandle)
    // Fixed, frame moves enabled, visibility from the parameter; the parent
    // is held until Disconnect.
    HevKrUI3DTensionSupportHandle(HevKrUI3DTensionTool* parent, const HevKrString& name, HevKrUI3DHandleRep* rep,
                                  const HevKrWString& parameterName);
    ~HevKrUI3DTensionSupportHandle() override;

    // Lets go of the tension tool: later changes reach nobody.
    void Disconnect() override;
    // Keeps the value's direction and tension, then moves the handle to its
    // point. A value with a number that is not finite changes nothing.
    void UpdateFromValue(HevKrParValue* value) override;
    // The whole tension tool is shown or hidden by the parameter.
    void UpdateVisible(HevKrParBase* parameter) override;
    // The drag step: position and direction from the dragged frame, written
    // into the value and committed.
    void NotifyEditState(const HevKrUI3DEditState& edit) override;
    // The marker at the support point, the frame at the position with its Z
    // axis along the direction.
    void UpdatePositionRep() override;
    // The position handle's store, then the tension tool is told.
    void StorePosition() override;
    void UpdateRepState(bool onObject) override;

    void SetSuppressed(bool on) { Suppress(on); }
    const Krx3DVector& GetDirection() const { return m_direction; }
    double GetTensionValue() const { return m_tensionValue; }
    HevKrUI3DTensionTool* GetTensionTool() const { return m_tensionTool.Get(); }

private:
    Krx3DVector m_direction{0, 0, 1};
    double m_tensionValue = 1.0;
    // Set when a store told the tool during the update being processed.
    bool m_told = false;
    HevKrRefPtr<HevKrUI3DTensionTool> m_tensionTool;
};

// The support handle of the tension tool, at the support point: its value
// places the tool's line.
#pragma once

#include "interaction/handles/HevKrUI3DPositionHandle.h"

class HevKrUI3DTensionTool;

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

// The value handle: a text showing a parameter's value with its unit.
#pragma once

#include "interaction/handles/HevKrUI3DHandle.h"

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

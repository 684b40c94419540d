// The value handle: a text showing a parameter's value with its unit. It
// never moves with a drag; activating it opens the edit-value window on its
// parameter so that the value can be typed.
#pragma once

#include "interaction/handles/HevKrUI3DHandle.h"

class HevKrUI3DValueHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DValueHandle, HevKrUI3DHandle)
    // Unit selector 0 and 2: millimetres (" mm"); 3: an angle in radians
    // shown in degrees (" deg"); 1 and any other: no unit.
    HevKrUI3DValueHandle(HevKrUI3DTool* parent, const HevKrString& name, HevKrUI3DHandleRep* rep,
                         const HevKrWString& parameterName, int unitSelector, bool visibilityFromParameter = false);
    ~HevKrUI3DValueHandle() override;

    // The unit kind of the dialog-value formatter for a selector: 1
    // millimetres, 2 degrees from radians, 3 a plain number.
    static int UnitKindOf(int unitSelector);
    // One space, then the value with two decimals and the selector's unit.
    static HevKrString LabelOf(int unitSelector, double value);

    // The text drawable and the handle's frame go to the point.
    void PlaceAt(const Krx3DPoint& point);
    // The label shows the value.
    void UpdateFromValue(HevKrParValue* value) override;
    void UpdateToolAttr(HevKrParUIValue* value) override;
    // Opens the edit-value window on the parameter, when it is a UI value.
    void OnEdit(HevKrUIEditEvent& event, HevKrEventSender& sender, int code) override;
    // The handle stays where its tool placed it.
    bool DragTo(const Krx3DAxis& frame) override;

    const HevKrString& GetShownText() const { return m_text; }
    double GetValue() const { return m_value; }
    int GetUnitSelector() const { return m_unitSelector; }

    bool passToolAttributes = true;

private:
    double m_value = 0.0;
    int m_unitSelector;
    HevKrString m_text{"1.0"};
};

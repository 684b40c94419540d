// A handle that does not stand for a position: picking it triggers
// something. Toggle handles (type code 21) flip a bool parameter and commit
// it; the plane tool's frame handles (17, 18, 19, 47: "X", "Y", "Z", "V")
// re-orient the frame the drag carries, or the active view, by the modifier
// keys held, and end the drag there. The placement operations put the
// handle's drawable (arrow, text, line) where its tool needs it.
#pragma once

#include "interaction/handles/HevKrUI3DHandle.h"

class HevKrUI3DActionHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DActionHandle, HevKrUI3DHandle)
    enum TypeCode { kToggle = 21, kFrameX = 17, kFrameY = 18, kFrameZ = 19, kFrameView = 47 };

    HevKrUI3DActionHandle(HevKrUI3DTool* parent, const HevKrString& name, int typeCode, HevKrUI3DHandleRep* rep,
                          const HevKrWString& parameterName, bool fixed, bool visibilityFromParameter);
    ~HevKrUI3DActionHandle() override;

    // The bool flips on the edit event instead of at the start of a drag.
    void SetToggleOnClick();
    bool IsToggleOnClick() const { return m_toggleOnClick; }

    // Places a text drawable (its direction only for a length above 0), an
    // arrow drawable (point, direction, length, head ratio); then the
    // handle's axis takes the point as origin.
    void PlaceAt(const Krx3DPoint& point, const Krx3DVector& direction, double length, double headRatio);
    // The tools' name for the same placement.
    void PlaceWithArrow(const Krx3DPoint& point, const Krx3DVector& direction, double length, double headRatio) {
        PlaceAt(point, direction, length, headRatio);
    }
    void SetArrowHeadRatio(double ratio);
    void SetArrowLength(double length);
    // Replaces the drawable's first item by a work plane of the plane, active
    // when the flag is set; the axis follows the plane.
    void SetPlane(const KrxMatPlane& plane, bool flag);
    void SetLine(const Krx3DPoint& start, const Krx3DPoint& end);

    // The drawable's texts (message table and label).
    void SetTableAndLabel(const HevKrString& table, const HevKrString& label);

    void UpdateFromValue(HevKrParValue* value) override;
    void UpdateToolAttr(HevKrParUIValue* value) override;
    bool ProjectDrag(Krx3DAxis& frame) override;
    void NotifyEditState(const HevKrUI3DEditState& edit) override;
    void OnClick() override;

    int GetTypeCode() const { return m_typeCode; }

private:
    // Flips the bound bool and commits with the record.
    void Toggle(const HevKrUI3DEditState& record);

    int m_typeCode;
    bool m_toggleOnClick = false;
};

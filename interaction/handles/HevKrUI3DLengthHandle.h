// The length handle: it stands at the end of a line from a base point along
// a direction and its drag writes the length.
#pragma once

#include "interaction/handles/HevKrUI3DHandle.h"

class HevKrUI3DLengthHandleRep;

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

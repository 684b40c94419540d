// A marker at a snapped point: three axis lines of the marker's size and,
// once asked for, a circle of 0.3 times the size in the view plane, drawn in
// (60, 255, 60).
#pragma once

#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrUI3DCursorHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DCursorHandleRep, HevKrUI3DHandleRep)
    HevKrUI3DCursorHandleRep(HevKrUI3DToolCont* toolContainer, double size, bool flag);
    void Show(bool visible) override;
    // Moves the marker's origin.
    void SetPosition(const Krx3DPoint& point) override;
    // Axes from the plane's X and Y and their cross product; origin kept.
    void AlignToPlane(const KrxMatPlane& plane);
    void AddCircle(bool inViewPlane);

    bool IsMarkerShown() const { return m_markerShown; }
    const Krx3DAxis& GetFrame() const { return m_frame; }

private:
    void Place();

    double m_size;
    Krx3DAxis m_frame;
    bool m_markerShown = true;
    bool m_hasCircle = false;
};

// A small axis cross a handle draws at its position: three lines along the
// local X, Y and Z axes, each from -size to size about the position, and on
// demand a circle of 0.3 times the size about the local Z axis, all in
// (60, 255, 60) and kept at their size on the screen. It owns its drawing
// container, whose frame is the cross's frame; a flat cross draws its circle
// only. Hovered, only the Z line (the normal) shows; otherwise X and Y.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/tools/HevKrUI3DToolCont.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrUI3DCursorHandleRep : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUI3DCursorHandleRep, HevKrEventSubscriber)
    HevKrUI3DCursorHandleRep(double size, bool flat);
    ~HevKrUI3DCursorHandleRep() override;

    // Moves the frame's origin; the orientation stays.
    void SetPosition(const Krx3DPoint& point, int state = 0);
    // Axes from the plane's X and Y and their cross product, the origin too
    // when moveOrigin is set; then the lines show by the flat and hover rule.
    void SetFrame(const KrxMatPlane& plane, bool hover, int state, bool moveOrigin);
    // Made on first use; false before it exists only redraws.
    void ShowCircle(bool on);
    // Shows (non-zero) or hides everything the cross draws.
    void SetDisplayOption(int option);

    int GetDisplayOption() const { return m_displayOption ? 1 : 0; }
    bool IsFlat() const { return m_flat; }
    double GetSize() const { return m_size; }
    const Krx3DAxis& GetFrame() const { return m_frame; }
    HevKrUI3DToolCont* GetContainer() const { return m_container.Get(); }
    // 0 X, 1 Y, 2 Z; 3 the circle (null until first shown).
    HevKrUI3DHandleRep* GetDrawable(int index) const;

private:
    void PlaceContainer();

    HevKrRefPtr<HevKrUI3DToolCont> m_container;
    HevKrRefPtr<HevKrUI3DHandleRep> m_lines[3];
    HevKrRefPtr<HevKrUI3DHandleRep> m_circle;
    Krx3DAxis m_frame;
    double m_size;
    int m_color[3] = {60, 255, 60};
    bool m_displayOption = false;
    bool m_flat;
};

/*
 * Builds the three lines once, in the container's own coordinates, and from then on moves them by
 * giving the container a new frame instead of editing them. SetPosition and SetFrame change
 * m_frame and push it through PlaceContainer, so after rejected input the cross stays where it
 * last was. SetFrame also picks which lines show, while ShowCircle adds the circle to the same
 * container, so it follows the same frame.
 */
#include "interaction/handles/HevKrUI3DCursorHandleRep.h"

#include <cmath>

#include "kernel/primitives/KrxFiniteGeometry.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

HevKrUI3DCursorHandleRep::HevKrUI3DCursorHandleRep(double size, bool flat) : m_size(size), m_flat(flat) {
    m_container = HevKrMakeRef<HevKrUI3DToolCont>(0, false);
    HevKrUI3DHandleAttrImpl attributes;
    attributes.SetColor(m_color[0], m_color[1], m_color[2]);
    attributes.ResetState();
    attributes.SetLineWidth(1);
    const double s = size;
    // Centred on the local origin: size 8 gives an X line from (-8, 0, 0) to (8, 0, 0).
    const Krx3DPoint ends[3][2] = {{Krx3DPoint(-s, 0, 0), Krx3DPoint(s, 0, 0)},
                                   {Krx3DPoint(0, -s, 0), Krx3DPoint(0, s, 0)},
                                   {Krx3DPoint(0, 0, -s), Krx3DPoint(0, 0, s)}};
    for (int i = 0; i < 3; ++i) {
        m_lines[i] = HevKrMakeRef<HevKrUI3DHandleRep>(m_container.Get(), false, attributes, 1, 0);
        m_lines[i]->AddLine(ends[i][0], ends[i][1]);
    }
}

HevKrUI3DCursorHandleRep::~HevKrUI3DCursorHandleRep() {
    // The drawables were made with the container's plain pointer, so they are let go before the
    // container is.
    m_circle.Reset();
    for (auto& line : m_lines) {
        line.Reset();
    }
    m_container.Reset();
}

HevKrUI3DHandleRep* HevKrUI3DCursorHandleRep::GetDrawable(int index) const {
    if (index >= 0 && index < 3) {
        return m_lines[index].Get();
    }
    return index == 3 ? m_circle.Get() : nullptr;
}

void HevKrUI3DCursorHandleRep::PlaceContainer() {
    Krx3DAxis frame = m_frame;
    m_container->SetFrame(frame);
    m_container->Redraw();
}

void HevKrUI3DCursorHandleRep::SetPosition(const Krx3DPoint& point, int) {
    // A point that is not finite would carry NaN into every drawable.
    if (!KrxIsFinite(point)) {
        return;
    }
    m_frame.SetOrigin(point);
    PlaceContainer();
}

void HevKrUI3DCursorHandleRep::SetFrame(const KrxMatPlane& plane, bool hover, int, bool moveOrigin) {
    Krx3DPoint origin;
    Krx3DVector x, y;
    plane.GetOrigin(origin);
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    // Parallel or zero axes give a zero cross product, and very large finite ones can overflow it,
    // so the test below checks both its length and that it is finite.
    const Krx3DVector z = x.Cross(y);
    // A degenerate or NaN plane keeps the last frame.
    if (KrxIsFinite(x) && KrxIsFinite(y) && z.Length() > 0.0 && KrxIsFinite(z)) {
        if (moveOrigin && KrxIsFinite(origin)) {
            m_frame.SetOrigin(origin);
        }
        m_frame.SetAxes(x, y, z);
        PlaceContainer();
    }
    // Runs even when the plane was rejected, so a change of hover still takes effect on the old
    // frame. With m_flat false, hover true gives {false, false, true}; with m_flat true all three
    // are false.
    const bool shown[3] = {!m_flat && !hover, !m_flat && !hover, !m_flat && hover};
    for (int i = 0; i < 3; ++i) {
        m_lines[i]->SetHighlight(1, 1);
        m_lines[i]->Show(shown[i]);
        m_lines[i]->SetHighlight(0, 0);
    }
}

void HevKrUI3DCursorHandleRep::ShowCircle(bool on) {
    if (m_circle) {
        m_circle->SetHighlight(1, 1);
    }
    if (on) {
        const Krx3DPoint centre(0, 0, 0);
        const Krx3DVector axis(0, 0, 1), start(1, 0, 0);
        // Size 8 gives a radius of 2.4, well inside the lines.
        const double radius = 0.3 * m_size;
        if (m_circle) {
            m_circle->ReplaceArc(0, centre, axis, start, radius, 0.0, kTwoPi);
        } else {
            HevKrUI3DHandleAttrImpl attributes;
            attributes.SetColor(m_color[0], m_color[1], m_color[2]);
            attributes.ResetState();
            attributes.SetLineWidth(1);
            m_circle = HevKrMakeRef<HevKrUI3DHandleRep>(m_container.Get(), false, attributes, 1, 0);
            m_circle->AddPlaneArc(centre, axis, start, radius, 0.0, kTwoPi);
        }
        m_circle->Show(true);
    } else if (m_circle) {
        m_circle->Show(false);
    }
    m_container->Redraw();
}

void HevKrUI3DCursorHandleRep::SetDisplayOption(int option) {
    m_displayOption = option != 0;
    m_container->SetDisplayOption(m_displayOption);
}

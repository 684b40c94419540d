/*
 * Keeps the drawn items of a matching pair, and a separate selection marker, in step with the
 * values stored for them. The pair's setters store what they are given and let PlaceLabel and
 * PlaceLink redraw the items that depend on it. Item numbers follow from the order of the Add
 * calls in the constructor, so that order must not change on its own. Geometry that is not finite
 * is dropped whole, which leaves the last good drawing.
 */
#include "interaction/handles/HevKrUI3DMatchHandleReps.h"

#include <cmath>

#include "kernel/primitives/KrxFiniteGeometry.h"
#include "analysis/shading/HevKrShadingFacades.h"

// ---------------------------------------------------------------------------
// The pair

HevKrUI3DMatchHandleRep::HevKrUI3DMatchHandleRep(HevKrUI3DToolCont* toolContainer,
                                                 const HevKrUI3DHandleAttrImpl& attributes)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, 0, 0) {
    attributes.GetColor(m_color[0], m_color[1], m_color[2]);
    // Added points keep their pixel size; each is put back at once as a
    // model-sized marker at its index.
    AddPoint(Krx3DPoint(0, 0, 0));
    SetPointAt(0, Krx3DPoint(0, 0, 0));
    AddPoint(Krx3DPoint(0, 0, 1));
    SetPointAt(1, Krx3DPoint(0, 0, 1));
    SetNextColor(m_color[0], m_color[1], m_color[2]);
    AddTextLine(Krx3DPoint(0, 0, 0), m_d, m_label, true, true, nullptr, 1.0);
    ClearNextColor();
    AddLine(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 1));
    // Same end as the link just added, so a SetPosition before the first SetMatch still draws the
    // link to (0, 0, 1).
    m_q = Krx3DPoint(0, 0, 1);
}

void HevKrUI3DMatchHandleRep::PlaceLabel() {
    // outline: the text dot (where contours are allowed); second: the
    // leader is not drawn.
    SetNextColor(m_color[0], m_color[1], m_color[2]);
    SetTextLineAt(2, m_p, m_d, m_label, true, true, nullptr, 1.0);
    ClearNextColor();
}

void HevKrUI3DMatchHandleRep::PlaceLink() { SetLineAt(3, m_p, m_q); }

void HevKrUI3DMatchHandleRep::SetMatch(const Krx3DPoint& p, const Krx3DVector& d, const Krx3DPoint& q) {
    // Tested before anything changes: one bad coordinate must not leave markers, label and link
    // showing different pairs.
    if (!KrxIsFinite(p) || !KrxIsFinite(d) || !KrxIsFinite(q)) {
        return;
    }
    SetPointAt(0, p);
    SetPointAt(1, q);
    m_q = q;
    m_p = p;
    m_d = d;
    PlaceLabel();
    PlaceLink();
}

void HevKrUI3DMatchHandleRep::SetPosition(const Krx3DPoint& p) {
    if (!KrxIsFinite(p)) {
        return;
    }
    m_p = p;
    // Marker, label and link all hang on P, so all three are redone; Q stays.
    SetPointAt(0, p);
    PlaceLabel();
    PlaceLink();
}

void HevKrUI3DMatchHandleRep::SetDirection(const Krx3DVector& d) {
    if (!KrxIsFinite(d)) {
        return;
    }
    m_d = d;
    PlaceLabel();
}

void HevKrUI3DMatchHandleRep::SetLabel(const HevKrString& text) {
    m_label = text;
    PlaceLabel();
}

void HevKrUI3DMatchHandleRep::SetColor(int red, int green, int blue) {
    m_color[0] = red;
    m_color[1] = green;
    m_color[2] = blue;
    HevKrUI3DHandleRep::SetColor(red, green, blue);
    // The label carries its own colour, so it has to be placed again once m_color is new.
    PlaceLabel();
}

// ---------------------------------------------------------------------------
// The selection marker

HevKrUI3DSelectHandleRep::HevKrUI3DSelectHandleRep(HevKrUI3DToolCont* toolContainer,
                                                   const HevKrUI3DHandleAttrImpl& attributes, bool withLeader)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, 0, 0), m_withLeader(withLeader) {
    // Starts without a leader whatever m_withLeader says; SetMarker passes the flag when it
    // replaces item 0.
    SetPointLeaderAt(-1, Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1), 5.0, false);
    ResetTransform(0);
    attributes.GetColor(m_color[0], m_color[1], m_color[2]);
}

void HevKrUI3DSelectHandleRep::SetMarker(const Krx3DPoint& point, const Krx3DVector& direction, double length) {
    if (!KrxIsFinite(point) || !KrxIsFinite(direction) || !std::isfinite(length)) {
        return;
    }
    SetPointLeaderAt(0, point, direction, length, m_withLeader);
}

void HevKrUI3DSelectHandleRep::SetSelected(bool on) {
    if (on) {
        HevKrCurrentColorMap map;
        unsigned red = 0, green = 0, blue = 0;
        map.GetColor(4, red, green, blue);
        SetColor(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue));
    } else {
        // m_color is set only in the constructor, so switching off restores the attributes' colour
        // even after other SetColor calls.
        SetColor(m_color[0], m_color[1], m_color[2]);
    }
}

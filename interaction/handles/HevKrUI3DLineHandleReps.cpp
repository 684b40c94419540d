/*
 * Draws the segments, arcs, markers and texts of move and rotate handles as numbered items. The
 * constructors add the basic items, later calls replace them in place, and read-outs are appended
 * behind them and removed again when hidden. Items are found by number, so adding, replacing and
 * removing must agree on one order. Lines that accompany a handle take their look from style
 * settings made just before the item and cleared afterwards, so that they do not pass to the next
 * one.
 */
#include "interaction/handles/HevKrUI3DLineHandleReps.h"

#include <cmath>
#include <vector>

#include "interaction/handles/HevKrUI3DArrowHandleRep.h"

namespace {

// A zero vector comes back unchanged instead of being divided by 0; AngleBetween then reports 0
// for it.
Krx3DVector UnitOf(const Krx3DVector& v) {
    const double length = v.Length();
    return length > 0.0 ? v * (1.0 / length) : v;
}

// The angle between two vectors, 0 to pi; 0 when either is zero.
double AngleBetween(const Krx3DVector& a, const Krx3DVector& b) {
    const double la = a.Length(), lb = b.Length();
    if (la == 0.0 || lb == 0.0) {
        return 0.0;
    }
    // atan2 of the cross and dot products stays accurate near 0 and pi.
    return std::atan2(a.Cross(b).Length(), a.Dot(b));
}

// The read-outs' look: grey, width 1, the pattern given.
struct ReadoutStyle {
    // The settings last as long as the object, so it must be a named local that outlives the item
    // calls; an unnamed temporary would clear them at once.
    ReadoutStyle(HevKrUI3DHandleRep& rep, int pattern) : m_rep(rep) {
        m_rep.SetNextColor(195, 195, 195);
        m_rep.SetNextLinePattern(pattern);
        m_rep.SetNextLineWidth(1);
        m_rep.PushPixelSized(false);
    }
    ~ReadoutStyle() {
        m_rep.PopPixelSized();
        m_rep.ClearNextLineWidth();
        m_rep.ClearNextColor();
        m_rep.ClearNextLinePattern();
    }
    // A copy would run the destructor twice and pop the pixel-size state once more than it was
    // pushed.
    ReadoutStyle(const ReadoutStyle&) = delete;
    ReadoutStyle& operator=(const ReadoutStyle&) = delete;

private:
    HevKrUI3DHandleRep& m_rep;
};

}  // namespace

// ---------------------------------------------------------------------------

HevKrUI3DMoveLineHandleRep::HevKrUI3DMoveLineHandleRep(HevKrUI3DToolCont* toolContainer,
                                                       const HevKrUI3DHandleAttrImpl& attributes)
    : HevKrUI3DMoveLineHandleRep(toolContainer, attributes, false, false) {}

// The two flags reach the base in the opposite order, and the plane handles below take them the
// other way round. Both are bool, so the compiler does not notice a swap.
HevKrUI3DMoveLineHandleRep::HevKrUI3DMoveLineHandleRep(HevKrUI3DToolCont* toolContainer,
                                                       const HevKrUI3DHandleAttrImpl& attributes,
                                                       bool screenAnchored, bool pixelSized)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, pixelSized ? 1 : 0, screenAnchored ? 1 : 0) {
    // Item 0 has to exist from the start, because SetLine replaces it by number.
    AddLine(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 1));
}

void HevKrUI3DMoveLineHandleRep::SetLine(const Krx3DPoint& start, const Krx3DPoint& end) {
    m_start = start;
    m_end = end;
    SetLineAt(0, start, end);
    if (m_extensionShown) {
        // Passing the present visibility keeps a hidden handle's extension collapsed while its
        // line moves.
        UpdateExtension(IsShown());
    }
}

void HevKrUI3DMoveLineHandleRep::Show(bool visible) {
    HevKrUI3DHandleRep::Show(visible);
    if (m_extensionShown) {
        UpdateExtension(visible);
    }
}

// Hidden, the extension shrinks to nearly a point and keeps its index.
void HevKrUI3DMoveLineHandleRep::UpdateExtension(bool visible) {
    // The factor scales the segment to both sides of its start: from (0, 0, 0) to (0, 0, 2) the
    // extension runs from (0, 0, -200) to (0, 0, 200).
    const double k = visible ? 100.0 : 0.00001;
    const Krx3DVector v = m_end - m_start;
    SetNextLineWidth(1);
    SetNextColor(195, 195, 195);
    SetNextLinePattern(3);
    SetLineAt(1, m_start - v * k, m_start + v * k);
    ClearNextLineWidth();
    ClearNextColor();
    ClearNextLinePattern();
}

// The extension is addressed as item 1 while AddLine appends, so it has to be switched on before
// the measure. The line added here has a provisional place; the next SetLine or Show puts it on
// the segment.
void HevKrUI3DMoveLineHandleRep::SetExtensionShown(bool shown) {
    if (shown == m_extensionShown) {
        return;
    }
    m_extensionShown = shown;
    if (shown) {
        SetNextLineWidth(1);
        SetNextColor(195, 195, 195);
        SetNextLinePattern(3);
        AddLine(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 1));
        ClearNextLineWidth();
        ClearNextColor();
        ClearNextLinePattern();
    } else {
        // Items of a shown measure move down by one, matching the offset e that ShowMeasure works
        // out from the flag.
        RemoveItem(1);
    }
}

void HevKrUI3DMoveLineHandleRep::ShowMeasure(const Krx3DPoint& p, const Krx3DPoint& q, bool shown) {
    // The measure begins behind the segment and the extension: marker, text and line are items 2,
    // 3 and 4 with the extension, 1, 2 and 3 without.
    const int e = m_extensionShown ? 1 : 0;
    const HevKrWString label = HevKrUI3DDistanceLabel((p - q).Length());
    const Krx3DPoint middle = p + (q - p) * 0.5;
    // A change of state adds or removes the three items, and a repeated show replaces them. Hiding
    // what is already hidden does nothing.
    if (shown != m_measureShown) {
        ResetTransform(0);
        m_measureShown = shown;
        if (shown) {
            const ReadoutStyle style(*this, 6);
            AddPoint(p);
            AddPointText(middle, label, HevKrWString());
            AddLine(p, q);
        } else {
            for (int i = 0; i < 3; ++i) {
                // The number stays the same because the items behind a removed one move up into
                // its place.
                RemoveItem(e + 1);
            }
        }
    } else if (shown) {
        const ReadoutStyle style(*this, 6);
        SetPointAt(e + 1, p);
        ReplacePointText(e + 2, middle, label, HevKrWString());
        SetLineAt(e + 3, p, q);
    }
}

// ---------------------------------------------------------------------------

HevKrUI3DRotateLineHandleRep::HevKrUI3DRotateLineHandleRep(HevKrUI3DToolCont* toolContainer,
                                                           const HevKrUI3DHandleAttrImpl& attributes,
                                                           bool screenAnchored, bool pixelSized)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, pixelSized ? 1 : 0, screenAnchored ? 1 : 0) {
    // The member defaults give the first arc: radius 1 about the origin, from 0 to 1 rad in the XY
    // plane.
    AddPlaneArc(m_centre, m_normal, m_startDirection, m_radius, m_startAngle, m_endAngle);
}

// Item 0 is replaced in place: the read-out after it keeps its items.
void HevKrUI3DRotateLineHandleRep::SetArc(const Krx3DPoint& centre, const Krx3DVector& normal,
                                          const Krx3DVector& startDirection, double radius, double startAngle,
                                          double endAngle) {
    // The radius also sizes the angle read-out, but one already shown keeps its size until the
    // next ShowAngle.
    m_radius = radius;
    m_centre = centre;
    m_normal = normal;
    m_startDirection = startDirection;
    m_startAngle = startAngle;
    m_endAngle = endAngle;
    ReplaceArc(0, centre, normal, startDirection, radius, startAngle, endAngle);
}

// Needs unit legs. With r = 10, u1 = (1, 0, 0) and u2 = (0, 1, 0), the arc has radius 7 and sweeps
// a quarter turn, and the label stands at c + (3, 3, 0). Using u1 x u2 as the normal makes the
// sweep run from u1 to u2.
void HevKrUI3DRotateLineHandleRep::AddAngleItems(const Krx3DPoint& c, const Krx3DVector& u1, const Krx3DVector& u2) {
    const double r = m_radius;
    const double angle = AngleBetween(u1, u2);
    Krx3DVector normal = u1.Cross(u2);
    // Opposite legs also arrive here, with an angle of pi and the label at the centre. Z serves as
    // helper unless u1 lies within about 26 degrees of its line; X then takes over, so the product
    // keeps a clear length.
    if (normal.Length() == 0.0) {
        // Parallel legs: any normal of u1 draws the arc of zero sweep.
        normal = std::fabs(u1.Dot(Krx3DVector(0, 0, 1))) < 0.9 ? u1.Cross(Krx3DVector(0, 0, 1))
                                                                 : u1.Cross(Krx3DVector(1, 0, 0));
    }
    m_shownAngle = angle;
    m_labelPoint = c + (u1 + u2) * (0.3 * r);
    const ReadoutStyle style(*this, 1);
    AddLine(c, c + u1 * r);
    AddLine(c, c + u2 * r);
    AddPlaneArc(c, normal, u1, 0.7 * r, 0.0, angle);
    AddPointText(m_labelPoint, HevKrUI3DAngleLabel(angle), HevKrWString());
}

void HevKrUI3DRotateLineHandleRep::ShowAngle(const Krx3DPoint& centre, const Krx3DVector& t1, const Krx3DVector& t2,
                                             bool shown) {
    // There are no read-out items to take off yet, and removing item 1 would be wrong.
    if (!shown && !m_angleShown) {
        return;
    }
    const bool was = m_angleShown;
    m_angleShown = shown;
    m_readoutCentre = centre;
    // Normalizing makes both legs as long as the arc's radius, whatever the length of the
    // tangents.
    m_readoutU1 = UnitOf(t1);
    m_readoutU2 = UnitOf(t2);
    if (!shown) {
        for (int i = 0; i < 4; ++i) {
            RemoveItem(1);
        }
        return;
    }
    // The old four items are removed before the new ones are appended, so the read-out stays at
    // items 1 to 4 and does not pile up.
    if (was) {
        for (int i = 0; i < 4; ++i) {
            RemoveItem(1);
        }
    }
    AddAngleItems(centre, m_readoutU1, m_readoutU2);
}

// ---------------------------------------------------------------------------

HevKrUI3DMovePlaneHandleRep::HevKrUI3DMovePlaneHandleRep(HevKrUI3DToolCont* toolContainer,
                                                         const HevKrUI3DHandleAttrImpl& attributes, bool pixelSized,
                                                         bool screenAnchored, bool withDirection)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, pixelSized ? 1 : 0, screenAnchored ? 1 : 0),
      m_withDirection(withDirection) {
    // This marker is item 0, the one SetPosition moves.
    AddPoint(Krx3DPoint(0, 0, 0));
    ResetTransform(0);
}

void HevKrUI3DMovePlaneHandleRep::SetPosition(const Krx3DPoint& point) {
    m_position = point;
    SetPointAt(0, point);
}

// ---------------------------------------------------------------------------

HevKrUI3DMoveXYZPlaneHandleRep::HevKrUI3DMoveXYZPlaneHandleRep(HevKrUI3DToolCont* toolContainer,
                                                               const HevKrUI3DHandleAttrImpl& attributes,
                                                               bool pixelSized, bool screenAnchored)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, pixelSized ? 1 : 0, screenAnchored ? 1 : 0) {
    // Adding the lines in Strip's order makes each item number equal its strip index, which
    // Rebuild depends on.
    for (int i = 0; i < 5; ++i) {
        Krx3DPoint a, b;
        Strip(i, a, b);
        AddLine(a, b);
    }
}

// Indices 0 to 2 are the long lines along A, 3 and 4 the short sides along B. With size 10, A = X
// and B = Y, the long lines lie at y = 0, 2 and 4, and the sides at x = 0 and x = 10 reach from y
// = 0 to 4.
void HevKrUI3DMoveXYZPlaneHandleRep::Strip(int index, Krx3DPoint& a, Krx3DPoint& b) const {
    const Krx3DPoint& o = m_origin;
    const double s = m_size;
    if (index < 3) {
        a = o + m_axisB * (0.2 * index * s);
        b = a + m_axisA * s;
    } else if (index == 3) {
        a = o;
        b = o + m_axisB * (0.4 * s);
    } else {
        a = o + m_axisA * s;
        b = a + m_axisB * (0.4 * s);
    }
}

void HevKrUI3DMoveXYZPlaneHandleRep::Rebuild() {
    for (int i = 0; i < 5; ++i) {
        Krx3DPoint a, b;
        Strip(i, a, b);
        SetLineAt(i, a, b);
    }
}

// Splits the move from p to q into a part along A and a part along B. This expects A and B to be
// perpendicular units and q - p to lie in their plane; otherwise the end of the second line misses
// q. When p equals q, both parts are 0 and the points fall together.
void HevKrUI3DMoveXYZPlaneHandleRep::ShowMeasure(const Krx3DPoint& p, const Krx3DPoint& q, bool shown) {
    const Krx3DVector d = q - p;
    const double e = d.Length();
    const Krx3DVector u = UnitOf(d);
    const double angle = AngleBetween(u, m_axisA);
    const double c = std::cos(angle);
    double b = std::sin(angle);
    // The angle runs from 0 to pi, so its sine has no sign; the side is taken from B. For d = (3,
    // -4, 0) with A = X and B = Y, e is 5, c is 0.6 and b becomes -0.8, so the foot is p + (3, 0,
    // 0) and the end p + (3, -4, 0).
    if (m_axisB.Dot(u) < 0.0) {
        b = -b;
    }
    const Krx3DPoint foot = p + m_axisA * (e * c);
    const Krx3DPoint end = foot + m_axisB * (e * b);
    if (shown != m_measureShown) {
        ResetTransform(0);
        m_measureShown = shown;
        if (shown) {
            // The first display shows the whole distance on both texts.
            m_labelA = HevKrUI3DDistanceLabel(e);
            m_labelB = m_labelA;
            const ReadoutStyle style(*this, 6);
            AddPoint(p);
            AddPointText(p + (foot - p) * 0.5, m_labelA, HevKrWString());
            AddLine(p, foot);
            AddPointText(foot + (end - foot) * 0.5, m_labelB, HevKrWString());
            AddLine(foot, end);
        } else {
            for (int i = 0; i < 5; ++i) {
                // Five removals at the same number clear items 5 to 9 and leave the strip alone.
                RemoveItem(5);
            }
        }
    } else if (shown) {
        // These lengths are signed: the move above is labelled from 3 and -4, so a part against
        // its axis is passed on as negative.
        m_labelA = HevKrUI3DDistanceLabel(e * c);
        m_labelB = HevKrUI3DDistanceLabel(e * b);
        const ReadoutStyle style(*this, 6);
        SetPointAt(5, p);
        ReplacePointText(6, p + (foot - p) * 0.5, m_labelA, HevKrWString());
        SetLineAt(7, p, foot);
        ReplacePointText(8, foot + (end - foot) * 0.5, m_labelB, HevKrWString());
        SetLineAt(9, foot, end);
    }
}

// ---------------------------------------------------------------------------

HevKrUI3DRotateSphereHandleRep::HevKrUI3DRotateSphereHandleRep(HevKrUI3DToolCont* toolContainer,
                                                               const HevKrUI3DHandleAttrImpl& attributes,
                                                               bool screenAnchored)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, 1, screenAnchored ? 1 : 0) {
    // SetPosition replaces this marker by number, so it has to be added here.
    AddPoint(Krx3DPoint(0, 0, 0));
    ResetTransform(0);
}

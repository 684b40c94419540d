/*
 * Draws the arrow, the measured segment and the point marker by editing numbered items in a
 * drawable's list. Each constructor adds its items in a fixed order, and later calls address them
 * by index, so that order must not change. The arrow's setters store a value and pass their redraw
 * flag to Rebuild, which draws item 0 from whatever is stored by then. In the segment, the
 * optional extension line sits in front of the read-out and shifts its indices by one. The two
 * label functions at the top turn distances and angles into text.
 */
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"

#include <cmath>
#include <cstdio>

#include "interaction/tools/HevKrUIDlgUnit.h"

namespace {

HevKrWString FormatWithUnit(int unitKind, double value, const char* suffix) {
    HevKrWString text;
    if (HevKrUIDlgUnit::FormatValue(unitKind, value, text)) {
        return text;
    }
    // Without the host's formatter the same format it uses.
    char buffer[64];
    // Kind 2 values come in radians and are shown in degrees: 1.5708 gives "90.00 deg". Other
    // kinds keep their number.
    const double shown = unitKind == 2 ? value * 57.29577951308232 : value;
    std::snprintf(buffer, sizeof buffer, "%.2f%s", shown, suffix);
    return HevKrWString(buffer);
}

}  // namespace

HevKrWString HevKrUI3DDistanceLabel(double distance) {
    // With the fallback format, 12.5 becomes " 12.50 mm", leading space included; an angle label
    // has no such space.
    HevKrWString text(u" ");
    text += FormatWithUnit(1, distance, " mm");
    return text;
}

HevKrWString HevKrUI3DAngleLabel(double angle) { return FormatWithUnit(2, angle, " deg"); }

// ---------------------------------------------------------------------------

HevKrUI3DArrowHandleRep::HevKrUI3DArrowHandleRep(HevKrUI3DToolCont* toolContainer,
                                                 const HevKrUI3DHandleAttrImpl& attributes, bool screenAnchored,
                                                 bool pixelSized)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, pixelSized ? 1 : 0, screenAnchored ? 1 : 0) {
    // Creates item 0, which Rebuild later replaces by index. The literals match the initial
    // m_length and m_headRatio, so the first drawing agrees with the stored values.
    AddArrow(m_origin, m_direction, 9.0, 0.3);
}

// A caller can store several values with redraw false and draw once at the end; the counter moves
// only for real rebuilds.
void HevKrUI3DArrowHandleRep::Rebuild(bool redraw) {
    if (!redraw) {
        return;
    }
    ++m_rebuilds;
    SetArrowAt(0, m_origin, m_direction, m_length, GetDrawnHeadRatio());
}

void HevKrUI3DArrowHandleRep::SetHeadRatio(double ratio, bool redraw) {
    // An unchanged ratio returns before Rebuild, so this call does not draw values stored earlier
    // with redraw false. SetDirection, SetLength and SetOrigin have no such shortcut.
    if (ratio == m_headRatio) {
        return;
    }
    m_headRatio = ratio;
    Rebuild(redraw);
}

void HevKrUI3DArrowHandleRep::SetHeadShown(bool shown, bool redraw) {
    if (shown == m_headShown) {
        return;
    }
    // The stored ratio is kept while the head is off; GetDrawnHeadRatio passes 0 meanwhile, and
    // switching the head on brings the old ratio back.
    m_headShown = shown;
    Rebuild(redraw);
}

void HevKrUI3DArrowHandleRep::SetStyle(int style, bool redraw) {
    if (style == m_style) {
        return;
    }
    m_style = style;
    Rebuild(redraw);
}

void HevKrUI3DArrowHandleRep::SetDirection(const Krx3DVector& direction, bool redraw) {
    m_direction = direction;
    Rebuild(redraw);
}

void HevKrUI3DArrowHandleRep::SetLength(double length, bool redraw) {
    m_length = length;
    Rebuild(redraw);
}

void HevKrUI3DArrowHandleRep::SetOrigin(const Krx3DPoint& point, bool redraw) {
    m_origin = point;
    Rebuild(redraw);
}

void HevKrUI3DArrowHandleRep::SetTailMarker(double size, bool flag, bool redraw) {
    m_tailMarkerSize = size;
    m_tailMarkerFlag = flag;
    Rebuild(redraw);
}

// ---------------------------------------------------------------------------

HevKrString HevKrUI3DLengthHandleRep::LabelOf(int labelIndex) {
    // The number is padded to two places: 7 gives " 7" and 12 gives "12". The buffer holds the
    // longest positive int.
    if (labelIndex > 0) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%2d", labelIndex);
        return HevKrString(buffer);
    }
    if (labelIndex == -1) {
        return HevKrString("     B");
    }
    if (labelIndex == -2) {
        return HevKrString("     E");
    }
    return HevKrString();
}

HevKrUI3DLengthHandleRep::HevKrUI3DLengthHandleRep(HevKrUI3DToolCont* toolContainer,
                                                   const HevKrUI3DHandleAttrImpl& attributes, int labelIndex,
                                                   bool pixelSized)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, pixelSized ? 1 : 0, 0), m_label(LabelOf(labelIndex)) {
    AddLine(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 1));
    AddPoint(Krx3DPoint(0, 0, 1));
    AddPointText(Krx3DPoint(0, 0, 0), HevKrWString(m_label), HevKrWString());
}

void HevKrUI3DLengthHandleRep::SetSegment(const Krx3DPoint& start, const Krx3DPoint& end) {
    m_start = start;
    m_end = end;
    SetLineAt(0, start, end);
    SetPointAt(1, end);
    ReplacePointText(2, start, HevKrWString(m_label), HevKrWString());
    // Item 3 is the extension only while it is shown, so it must not be touched otherwise.
    if (m_extensionShown) {
        UpdateExtension(m_visible);
    }
}

void HevKrUI3DLengthHandleRep::Show(bool visible) {
    // Remembered so that SetSegment on a hidden segment keeps the extension shrunk instead of
    // stretching it again.
    m_visible = visible;
    HevKrUI3DHandleRep::Show(visible);
    if (m_extensionShown) {
        UpdateExtension(visible);
    }
}

// Hidden, the extension shrinks to a point instead of leaving the list, so
// the read-out keeps its indices.
void HevKrUI3DLengthHandleRep::UpdateExtension(bool visible) {
    // For a segment of length 2 the line runs 20000 from the start when visible and 0.00002 when
    // hidden. A segment of length 0 gives no extension in either state.
    const double k = visible ? 10000.0 : 0.00001;
    const Krx3DVector v = m_end - m_start;
    SetLineAt(3, m_start, m_start + v * k);
}

void HevKrUI3DLengthHandleRep::SetExtensionShown(bool shown) {
    // A repeated call must not add a second line or remove an item that is not the extension.
    if (shown == m_extensionShown) {
        return;
    }
    m_extensionShown = shown;
    if (shown) {
        SetNextColor(195, 195, 195);
        SetNextLinePattern(1);
        SetNextLineWidth(1);
        // A unit line holds the place; SetSegment and Show give it its real course.
        AddLine(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 1));
        ClearNextLineWidth();
        ClearNextColor();
        ClearNextLinePattern();
    } else {
        RemoveItem(3);
    }
}

void HevKrUI3DLengthHandleRep::SetMeasureReference(const Krx3DPoint& point) {
    m_measureReference = point;
    // The text runs across the axis that the reference lies on: (5,0,0) gives Y, (0,0,5) gives X,
    // and (0,5,0) or a point off the axes gives Z. The comparisons are exact, and the origin falls
    // into the first branch.
    if (point.GetY() == 0.0 && point.GetZ() == 0.0) {
        m_measureTextDirection = Krx3DVector(0, 1, 0);
    } else if (point.GetX() == 0.0 && point.GetY() == 0.0) {
        m_measureTextDirection = Krx3DVector(1, 0, 0);
    } else {
        m_measureTextDirection = Krx3DVector(0, 0, 1);
    }
}

void HevKrUI3DLengthHandleRep::ShowMeasure(const Krx3DPoint& p, const Krx3DPoint& q, bool shown) {
    const HevKrWString text = HevKrUI3DDistanceLabel((p - q).Length());
    const Krx3DPoint middle = p + (q - p) * 0.5;
    // The read-out's text is item 3, or item 4 behind an extension; its line follows directly.
    const int first = m_extensionShown ? 4 : 3;
    if (shown != m_measureShown) {
        m_measureShown = shown;
        if (shown) {
            SetNextColor(195, 195, 195);
            SetNextLinePattern(1);
            SetNextLineWidth(1);
            AddPointText(middle, HevKrWString(), text);
            // The text was just added as item first; replacing it at once gives it the direction
            // that the adding call does not take.
            ReplacePointTextLine(first, middle, m_measureTextDirection, HevKrWString(), false, text);
            AddLine(m_measureReference, q);
            ClearNextLineWidth();
            ClearNextColor();
            ClearNextLinePattern();
        } else {
            // Removing the text moves the line down into the same index, so the second call
            // removes the line.
            RemoveItem(first);
            RemoveItem(first);
        }
    } else if (shown) {
        SetNextColor(140, 140, 140);
        SetNextLinePattern(1);
        SetNextLineWidth(1);
        ReplacePointTextLine(first, middle, m_measureTextDirection, HevKrWString(), false, text);
        SetLineAt(first + 1, m_measureReference, q);
        ClearNextLineWidth();
        ClearNextColor();
        ClearNextLinePattern();
    }
}

// ---------------------------------------------------------------------------

HevKrUI3DMoveAbsHandleRep::HevKrUI3DMoveAbsHandleRep(HevKrUI3DToolCont* toolContainer,
                                                     const HevKrUI3DHandleAttrImpl& attributes, int flag,
                                                     bool pixelSized)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, pixelSized ? 1 : 0, 0) {
    AddPoint(Krx3DPoint(0, 0, 0));
    ResetTransform(flag);
}

void HevKrUI3DMoveAbsHandleRep::MoveTo(const Krx3DPoint& point, double, int) { SetPointAt(0, point); }

void HevKrUI3DMoveAbsHandleRep::ResetAndRedraw(int value, bool) { ResetTransform(value); }

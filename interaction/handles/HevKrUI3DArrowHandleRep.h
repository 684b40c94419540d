// Three drawables the tools and handles use again and again: an arrow from a
// point along a direction, a measured segment with its end marker, label,
// extension line and distance read-out, and a single point marker.
#pragma once

#include "framework/HevKrString.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"

// One arrow, item 0. Each setter ends with a redraw flag: set, item 0 is
// rebuilt; clear, the value is only stored.
class HevKrUI3DArrowHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DArrowHandleRep, HevKrUI3DHandleRep)
    HevKrUI3DArrowHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes,
                            bool screenAnchored, bool pixelSized);

    // Nothing when the ratio is the stored one (NaN on either side counts as
    // a change).
    void SetHeadRatio(double ratio, bool redraw);
    void SetHeadShown(bool shown, bool redraw);
    void SetStyle(int style, bool redraw);
    void SetDirection(const Krx3DVector& direction, bool redraw);
    void SetLength(double length, bool redraw);
    void SetOrigin(const Krx3DPoint& point, bool redraw);
    void SetTailMarker(double size, bool flag, bool redraw);
    void Rebuild(bool redraw);

    // The head ratio the arrow is drawn with: 0 while the head is off.
    double GetDrawnHeadRatio() const { return m_headShown ? m_headRatio : 0.0; }
    double GetHeadRatio() const { return m_headRatio; }
    bool IsHeadShown() const { return m_headShown; }
    double GetLength() const { return m_length; }
    const Krx3DPoint& GetOrigin() const { return m_origin; }
    const Krx3DVector& GetArrowDirection() const { return m_direction; }
    int GetStyle() const { return m_style; }
    // How often item 0 was rebuilt.
    int GetRebuildCount() const { return m_rebuilds; }

private:
    double m_headRatio = 0.3;
    bool m_headShown = true;
    double m_length = 9.0;
    double m_tailMarkerSize = 0.0;
    bool m_tailMarkerFlag = false;
    Krx3DPoint m_origin;
    Krx3DVector m_direction{1, 0, 0};
    int m_style = -1;
    int m_rebuilds = 0;
};

// A measured segment: item 0 the line, 1 the end marker, 2 the label at the
// start; then 3 the extension line while it is shown; then the read-out
// (text, line).
class HevKrUI3DLengthHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DLengthHandleRep, HevKrUI3DHandleRep)
    // Pixel-sized, it keeps its size on the screen like the gumball's other
    // drawables.
    HevKrUI3DLengthHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes,
                             int labelIndex, bool pixelSized = false);

    // The label of an index: "%2d" above 0, "     B" for -1, "     E" for
    // -2, empty otherwise.
    static HevKrString LabelOf(int labelIndex);

    void SetSegment(const Krx3DPoint& start, const Krx3DPoint& end);
    void Show(bool visible) override;
    void SetExtensionShown(bool shown);
    void SetMeasureReference(const Krx3DPoint& point);
    void ShowMeasure(const Krx3DPoint& p, const Krx3DPoint& q, bool shown);

    const HevKrString& GetLabel() const { return m_label; }
    bool IsMeasureShown() const { return m_measureShown; }
    bool IsExtensionShown() const { return m_extensionShown; }
    const Krx3DVector& GetMeasureTextDirection() const { return m_measureTextDirection; }
    const Krx3DPoint& GetStart() const { return m_start; }
    const Krx3DPoint& GetEnd() const { return m_end; }

private:
    void UpdateExtension(bool visible);

    HevKrString m_label;
    bool m_measureShown = false;
    bool m_extensionShown = false;
    bool m_visible = true;
    Krx3DPoint m_start;
    Krx3DPoint m_end;
    Krx3DPoint m_measureReference;
    Krx3DVector m_measureTextDirection{1, 0, 0};
};

// A single point marker, item 0.
class HevKrUI3DMoveAbsHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DMoveAbsHandleRep, HevKrUI3DHandleRep)
    HevKrUI3DMoveAbsHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes, int flag,
                              bool pixelSized);
    // Size and kind change nothing in the marker.
    void MoveTo(const Krx3DPoint& point, double size, int kind);
    void SetPosition(const Krx3DPoint& point) override { MoveTo(point, 0.0, 0); }
    void ResetAndRedraw(int value, bool flag);
};

// A distance as a read-out shows it: one space, then the number with its
// unit (" mm") when a formatter is installed, else "%.2lf".
HevKrWString HevKrUI3DDistanceLabel(double distance);
// An angle in radians as degrees with its unit.
HevKrWString HevKrUI3DAngleLabel(double angle);

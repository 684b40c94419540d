// The drawables of move and rotate handles: a segment to move along (with an
// extension line and a distance read-out), an arc to turn about (with an
// angle read-out), the point markers of plane moves and free rotation, and
// the flat strip of a move in the plane of two axes (with the read-out of
// the move's two components). Read-outs are grey (195) and model-sized.
#pragma once

#include "interaction/handles/HevKrUI3DHandleRep.h"

class HevKrUI3DMoveLineHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DMoveLineHandleRep, HevKrUI3DHandleRep)
    HevKrUI3DMoveLineHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes);
    HevKrUI3DMoveLineHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes,
                               bool screenAnchored, bool pixelSized);

    void SetLine(const Krx3DPoint& start, const Krx3DPoint& end);
    void Show(bool visible) override;
    void SetExtensionShown(bool shown);
    // Item 1 (with the extension) or 0 onwards: marker at p, text at the
    // middle, line p-q; shown twice, the second call re-places them.
    void ShowMeasure(const Krx3DPoint& p, const Krx3DPoint& q, bool shown);

    bool IsMeasureShown() const { return m_measureShown; }
    bool IsExtensionShown() const { return m_extensionShown; }
    const Krx3DPoint& GetStart() const { return m_start; }
    const Krx3DPoint& GetEnd() const { return m_end; }

private:
    void UpdateExtension(bool visible);

    bool m_measureShown = false;
    bool m_extensionShown = false;
    Krx3DPoint m_start;
    Krx3DPoint m_end{0, 0, 1};
};

class HevKrUI3DRotateLineHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DRotateLineHandleRep, HevKrUI3DHandleRep)
    HevKrUI3DRotateLineHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes,
                                 bool screenAnchored, bool pixelSized);

    // The arc in the plane through the centre whose X axis is the start
    // direction and whose Y axis is normal x start, between the angles.
    void SetArc(const Krx3DPoint& centre, const Krx3DVector& normal, const Krx3DVector& startDirection,
                double radius, double startAngle, double endAngle);
    // Legs c-c+r*u1 and c-c+r*u2, an arc of 0.7 r over the angle between
    // them, and the angle in degrees at c + 0.3 r (u1 + u2).
    void ShowAngle(const Krx3DPoint& centre, const Krx3DVector& t1, const Krx3DVector& t2, bool shown);

    bool IsAngleShown() const { return m_angleShown; }
    double GetRadius() const { return m_radius; }
    const Krx3DVector& GetNormal() const { return m_normal; }
    const Krx3DVector& GetStartDirection() const { return m_startDirection; }
    double GetStartAngle() const { return m_startAngle; }
    double GetEndAngle() const { return m_endAngle; }
    // The read-out as last built (valid while shown).
    double GetShownAngle() const { return m_shownAngle; }
    const Krx3DPoint& GetLabelPoint() const { return m_labelPoint; }

private:
    // Items 1 to 4 of the read-out, appended.
    void AddAngleItems(const Krx3DPoint& centre, const Krx3DVector& u1, const Krx3DVector& u2);

    bool m_angleShown = false;
    double m_radius = 1.0;
    double m_shownAngle = 0.0;
    Krx3DPoint m_labelPoint;
    // The arc's own values, to rebuild it when the read-out changes.
    Krx3DPoint m_centre;
    Krx3DVector m_normal{0, 0, 1};
    Krx3DVector m_startDirection{1, 0, 0};
    double m_startAngle = 0.0;
    double m_endAngle = 1.0;
    Krx3DPoint m_readoutCentre;
    Krx3DVector m_readoutU1{1, 0, 0};
    Krx3DVector m_readoutU2{1, 0, 0};
};

class HevKrUI3DMovePlaneHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DMovePlaneHandleRep, HevKrUI3DHandleRep)
    HevKrUI3DMovePlaneHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes,
                                bool pixelSized, bool screenAnchored, bool withDirection);
    void SetPosition(const Krx3DPoint& point) override;
    // Stored only: the direction has no visible form.
    void SetDirection(const Krx3DVector& direction) override { m_direction = direction; }
    const Krx3DPoint& GetPosition() const { return m_position; }
    const Krx3DVector& GetDirection() const { return m_direction; }

private:
    bool m_withDirection;
    Krx3DPoint m_position;
    Krx3DVector m_direction{0, 0, 1};
};

class HevKrUI3DMoveXYZPlaneHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DMoveXYZPlaneHandleRep, HevKrUI3DHandleRep)
    HevKrUI3DMoveXYZPlaneHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes,
                                   bool pixelSized, bool screenAnchored);
    // Stored only; Rebuild draws them.
    void SetPosition(const Krx3DPoint& point) override { m_origin = point; }
    void SetAxisA(const Krx3DVector& direction) { m_axisA = direction; }
    void SetAxisB(const Krx3DVector& direction) { m_axisB = direction; }
    void SetSize(double size) { m_size = size; }
    // Items 0 to 4: an s by 0.4 s rectangle along A with a middle line.
    void Rebuild();
    // Items 5 to 9: marker at p, the foot along A and the rest along B with
    // their lengths; the first display shows the whole distance on both.
    void ShowMeasure(const Krx3DPoint& p, const Krx3DPoint& q, bool shown);

    bool IsMeasureShown() const { return m_measureShown; }
    // The two labels as last built.
    const HevKrWString& GetLabelA() const { return m_labelA; }
    const HevKrWString& GetLabelB() const { return m_labelB; }

private:
    void Strip(int index, Krx3DPoint& a, Krx3DPoint& b) const;

    Krx3DPoint m_origin;
    Krx3DVector m_axisA{1, 0, 0};
    Krx3DVector m_axisB{0, 1, 0};
    double m_size = 1.0;
    bool m_measureShown = false;
    HevKrWString m_labelA;
    HevKrWString m_labelB;
};

class HevKrUI3DRotateSphereHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DRotateSphereHandleRep, HevKrUI3DHandleRep)
    HevKrUI3DRotateSphereHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes,
                                   bool screenAnchored);
    void SetPosition(const Krx3DPoint& point) override { SetPointAt(0, point); }
};

// The drawables of 3D tools: small marks that keep their size on the screen
// (points, texts, leaders, arrows, arcs, lights, work-plane squares, rulers)
// or follow model geometry (lines, polylines). Each drawing recomputes the
// screen-dependent geometry from the viewport and keeps the world positions
// it drew, which picking reads. The display conduit owns, orders, draws and
// picks them; drawing is chosen by the kind code, not by a virtual call.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/base/opennurbs_color.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/display/zh_text_layout.h"

class CRhinoDisplayPipeline;
class ON_Viewport;

// Kind codes; 0 is never drawn and no drawable has 11.
enum HevKrUI3DDrawableKind {
    kUI3DKindNone = 0,
    kUI3DKindPoint = 1,
    kUI3DKindRuler = 2,
    kUI3DKindTextLine = 3,
    kUI3DKindPointLine = 4,
    kUI3DKindText = 5,
    kUI3DKindLine = 6,
    kUI3DKindArc = 7,
    kUI3DKindArrow = 8,
    kUI3DKindPolyline = 9,
    kUI3DKindCurve = 10,
    kUI3DKindLight = 12,
    kUI3DKindWorkPlane = 13,
    kUI3DKindContainer = 14,
    kUI3DKindCompass = 15
};

// The distance a drawable answers when the pick line cannot reach it.
constexpr double kUI3DNoPick = 999999.0;

class HevKrUI3DBaseObjectRHN {
public:
    explicit HevKrUI3DBaseObjectRHN(int kind = kUI3DKindNone) : m_kind(kind) {}
    virtual ~HevKrUI3DBaseObjectRHN() = default;
    HevKrUI3DBaseObjectRHN(const HevKrUI3DBaseObjectRHN&) = delete;
    HevKrUI3DBaseObjectRHN& operator=(const HevKrUI3DBaseObjectRHN&) = delete;

    virtual int GetKind() const { return m_kind; }
    // The world distance between the pick line and the drawable, and the
    // drawable's point nearest to it (left alone by the base).
    virtual double PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest);

    // The source is the representation's block, shared by all its drawables
    // (held, so that a drawable outliving it stays sound); the copy takes its
    // values with the selected flag cleared.
    void SetAttributes(HevKrUI3DHandleAttrImpl* source);
    // Own colour, width and pattern that win over the source's.
    void OverrideAttributes(const HevKrUI3DHandleAttrImpl& attributes);
    // Back to the source's colour, width and pattern, as a new drawable.
    void ClearOverride() { m_override = false; }
    bool IsVisible() const;
    // On the source, so every drawable sharing it follows; nothing without one.
    void SetVisible(bool visible);
    void SetAxis(const Krx3DAxis& axis);
    // The transform SetAxis makes of an axis, made once by its owner.
    void SetTransform(const ON_Xform& xform) { m_xform = xform; }
    Krx3DAxis GetAxis() const;
    const ON_Xform& GetTransform() const { return m_xform; }

    HevKrUI3DHandleAttrImpl* GetAttributes() const { return m_source.Get(); }
    const HevKrUI3DHandleAttrImpl& GetOwnCopy() const { return m_copy; }
    bool HasOverride() const { return m_override; }
    // The copy when overridden, else null.
    const HevKrUI3DHandleAttrImpl* GetCustomAttributes() const { return m_override ? &m_copy : nullptr; }

    // The colour, width and pattern the drawable draws with: the source's
    // colour when it is selected or nothing overrides it, else the copy's.
    ON_Color DrawColor() const;
    int DrawWidth() const;
    unsigned int DrawPattern() const;

protected:
    int m_kind;
    bool m_override = false;
    HevKrRefPtr<HevKrUI3DHandleAttrImpl> m_source;
    HevKrUI3DHandleAttrImpl m_copy;
    ON_Xform m_xform = ON_Xform::IdentityTransformation;
};

class HevKrUI3DPointRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DPointRHN(const Krx3DPoint& position, const Krx3DPoint& offset, bool pixelScaled, bool screenAnchored,
                      bool filled);
    double PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) override;
    void Draw(CRhinoDisplayPipeline& pipeline);
    void SetPosition(const Krx3DPoint& position) { this->position = position; }

    Krx3DPoint position;
    Krx3DPoint offset;
    bool pixelScaled;
    bool screenAnchored;
    bool filled;
    Krx3DPoint lastDrawn;
};

class HevKrUI3DFixedRulerRHN : public HevKrUI3DBaseObjectRHN {
public:
    // Direction mode, selector 0, 401 ticks.
    HevKrUI3DFixedRulerRHN(const Krx3DPoint& origin, const Krx3DVector& direction);
    // Screen mode along camera X (selector 1) or Y, 201 ticks.
    HevKrUI3DFixedRulerRHN(const Krx3DPoint& origin, int selector);
    void SetDirection(const Krx3DPoint& origin, const Krx3DVector& direction);
    void SetScreenAxis(const Krx3DPoint& origin, int selector);
    // The ruler's line as last drawn: the user grabs the ruler's measuring
    // handle there. Nothing before the first frame.
    double PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) override;
    void Draw(CRhinoDisplayPipeline& pipeline);
    // The tick spacing for the two-pixel size c = 7 u.
    static double SpacingFor(double c);
    // The label format for the label step 10 s.
    static const char* LabelFormat(double labelStep);

    Krx3DPoint origin;
    Krx3DVector direction;
    int selector = 0;
    double lengthFactor = 1000.0;
    double tickFactor = 0.001;
    double tenthFactor = 2.0;
    double fifthFactor = 1.5;
    double alignTolerance = 0.8726646259971648;
    int tickCount = 401;
    bool screenMode = false;
    bool drawn = false;
    Krx3DPoint lastStart, lastEnd;
};

// The screen room a view's frame letters share, gathered by the conduit from
// what its tools drew in the frame: a letter keeps clear of the handles
// (arrowheads, markers), of the frames' axes and arcs, and of the letters
// placed before it; it stays within the view and nearer its own axis tip
// than any other letter's.
struct HevKrUI3DLetterRoom {
    zh::ScreenRect view;
    std::vector<zh::ScreenRect> blocked;
    struct Segment {
        double x0, y0, x1, y1;
    };
    std::vector<Segment> segments;
    // A letter's axis tip and the base its axis starts from.
    struct Tip {
        double x, y, bx, by;
    };
    std::vector<Tip> tips;
    // Whether the box is free: within the view, off every blocked box and
    // segment, nearer the tip at (tx, ty) than any other tip.
    bool Free(const zh::ScreenRect& box, double tx, double ty) const;
    // Blocks a text's box with the room the view's text layout keeps
    // between texts, so that a letter placed here is not moved by it.
    void AddText(const zh::ScreenRect& box);
};

class HevKrUI3DFixedPointTxtLineRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DFixedPointTxtLineRHN(const Krx3DPoint& position, const Krx3DVector& direction, const Krx3DPoint& offset,
                                  bool screenAnchored, bool pixelScaled, bool cameraRelative, const HevKrWString& text,
                                  float height, float leaderLength, bool dotMode, bool noLeader);
    double PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) override;
    void Draw(CRhinoDisplayPipeline& pipeline);
    // The anchor A and text point T in the viewport.
    // hidden (when given) tells whether a text set to stand past its point
    // has no room to name it (see PlaceBeyond).
    void Compute(const ON_Viewport& vp, Krx3DPoint& anchor, Krx3DPoint& textPoint, bool* hidden = nullptr) const;
    // The point the text names before it is set past it (a letter's axis
    // tip), and the base it is set past from.
    void PointAndBase(const ON_Viewport& vp, Krx3DPoint& point, Krx3DPoint& base) const;
    // The text's middle that puts the whole text a few pixels past the point
    // on the screen, on the side away from the base (a frame's letter past
    // its axis tip). An axis shorter on the screen than the text is long
    // along it (seen end on, or nearly) names nothing: hidden is set and the
    // text is neither drawn nor picked.
    Krx3DPoint PlaceBeyond(const ON_Viewport& vp, const Krx3DPoint& point, const Krx3DPoint& base,
                           bool& hidden) const;
    // A text set past its own base names no axis (a frame's letter of a
    // handle that has none): its middle beside the base on the screen, in
    // the direction farthest from the axes that start there and free of the
    // rest of the frame; hidden when no such place is free.
    // The first place free of the frame out along (dx, dy) from the screen
    // point (px, py), `from` to `from + slide` pixels out, taken in the
    // letter room; false where there is none.
    bool SlideToFreePlace(const ON_Viewport& vp, double px, double py, double pz, double dx, double dy, double from,
                          double slide, const zh::ScreenRect& box, Krx3DPoint& placed) const;
    Krx3DPoint PlaceBeside(const ON_Viewport& vp, double px, double py, double pz, const zh::ScreenRect& box,
                           bool& hidden) const;

    Krx3DPoint position;
    Krx3DVector direction;
    Krx3DPoint offset;
    bool screenAnchored;
    bool pixelScaled;
    bool cameraRelative;
    HevKrWString text;
    float height;
    float leaderLength;
    bool dotMode;
    bool noLeader;
    Krx3DPoint lastAnchor;
    Krx3DPoint lastText;
    // Set: the text stands past its point as seen from this base point
    // (placed and transformed as the point is).
    bool beyond = false;
    Krx3DPoint beyondBase;
    // The last drawing left the text out (its axis too short on the screen,
    // or no free room past its tip).
    bool lastHidden = false;
    // Set by the conduit for one drawing: the room a text past its point
    // shares with the rest of the frame; the placement slides the text out
    // along the axis to the first free place and adds it to the room.
    HevKrUI3DLetterRoom* room = nullptr;
};

class HevKrUI3DFixedPointLineRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DFixedPointLineRHN(const Krx3DPoint& position, const Krx3DVector& direction, const Krx3DPoint& offset,
                               bool screenAnchored, bool pixelScaled, bool filled, float leaderLength,
                               bool withLeader);
    double PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) override;
    void Draw(CRhinoDisplayPipeline& pipeline);

    Krx3DPoint position;
    Krx3DVector direction;
    Krx3DPoint offset;
    bool screenAnchored;
    bool pixelScaled;
    bool filled;
    float leaderLength;
    bool withLeader;
    Krx3DPoint lastAnchor;
    Krx3DPoint lastEnd;
};

class HevKrUI3DFixedPointTxtRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DFixedPointTxtRHN(const Krx3DPoint& position, const Krx3DPoint& offset, bool screenAnchored,
                              bool pixelScaled, const HevKrWString& text, float height);
    double PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) override;
    void Draw(CRhinoDisplayPipeline& pipeline);

    Krx3DPoint position;
    Krx3DPoint offset;
    bool screenAnchored;
    bool pixelScaled;
    HevKrWString text;
    float height;
    Krx3DPoint lastText;
};

class HevKrUI3DFixedLineRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DFixedLineRHN(const Krx3DPoint& start, const Krx3DPoint& end, const Krx3DPoint& offset, bool pixelScaled,
                          bool screenAnchored, bool inference);
    double PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) override;
    void Draw(CRhinoDisplayPipeline& pipeline);

    Krx3DPoint start;
    Krx3DPoint end;
    Krx3DPoint offset;
    bool pixelScaled;
    bool screenAnchored;
    bool inference;
    Krx3DPoint lastStart;
    Krx3DPoint lastEnd;
};

class HevKrUI3DFixedArcRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DFixedArcRHN(const Krx3DPoint& centre, const Krx3DVector& axis, const Krx3DVector& startDirection,
                         float radius, float startAngle, float endAngle, const Krx3DPoint& offset,
                         bool screenAnchored, bool pixelScaled);
    // An arc that faces the viewer.
    HevKrUI3DFixedArcRHN(const Krx3DPoint& centre, float radius, float startAngle, float endAngle,
                         bool screenAnchored, bool pixelScaled, const Krx3DPoint& offset);
    double PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) override;
    void Draw(CRhinoDisplayPipeline& pipeline);
    // The arc's points in the viewport (placed and transformed).
    std::vector<Krx3DPoint> Compute(const ON_Viewport& vp) const;

    Krx3DPoint centre;
    Krx3DVector axis;
    Krx3DVector startDirection;
    float radius;
    float startAngle;
    float endAngle;
    Krx3DPoint offset;
    bool screenAnchored;
    bool pixelScaled;
    bool viewFacing = false;
    std::vector<Krx3DPoint> lastPolyline;
};

class HevKrUI3DFixedArrowRHN : public HevKrUI3DBaseObjectRHN {
public:
    // The shaft and head are kept 1.5 times the given lengths.
    HevKrUI3DFixedArrowRHN(const Krx3DPoint& start, const Krx3DVector& direction, double length, double headLength,
                           const Krx3DPoint& offset, bool screenAnchored, bool pixelScaled);
    double PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) override;
    void Draw(CRhinoDisplayPipeline& pipeline);
    // The shaft polyline (S, T, C1, C2, T) and head triangle (C1, C2, T).
    void Compute(const ON_Viewport& vp);

    Krx3DPoint start;
    Krx3DVector direction;
    float shaftLength;
    float headLength;
    Krx3DPoint offset;
    bool screenAnchored;
    bool pixelScaled;
    bool filledHead = true;
    std::vector<Krx3DPoint> lastShaft;
    std::vector<Krx3DPoint> lastHead;
};

class HevKrUI3DON_PolylineRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DON_PolylineRHN(std::vector<Krx3DPoint> points, const HevKrUI3DRgb& color, int width);
    void Draw(CRhinoDisplayPipeline& pipeline);

    std::vector<Krx3DPoint> points;
    HevKrUI3DRgb color;
    int width;
};

class HevKrUI3DFixedLightRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DFixedLightRHN(const Krx3DPoint& position, const Krx3DPoint& offset, const Krx3DVector& direction,
                           double length, double headLength, bool screenAnchored);
    // Never within a tolerance.
    double PickDistance(const Krx3DLine&, Krx3DPoint&) override { return 1e30; }
    void Draw(CRhinoDisplayPipeline& pipeline);

    Krx3DPoint position;
    Krx3DPoint offset;
    Krx3DVector direction;
    double length;
    double headLength;
    double bodyRadiusFactor = 0.2;
    double headRadiusFactor = 0.2;
    bool screenAnchored;
    Krx3DPoint lastStart;
    Krx3DPoint lastBodyEnd;
    Krx3DPoint lastTip;
};

class HevKrUI3DFixedWorkPlaneRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DFixedWorkPlaneRHN(const KrxMatPlane& plane, bool active);
    double PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) override;
    void Draw(CRhinoDisplayPipeline& pipeline);

    KrxMatPlane plane;
    bool active;
    std::vector<Krx3DPoint> lastSquare;
    Krx3DPoint lastCentre;
};

// Draws the drawable by its kind; kinds without a routine draw nothing.
void HevKrUI3DDrawObject(CRhinoDisplayPipeline& pipeline, HevKrUI3DBaseObjectRHN& drawable);

// Shared helpers on a viewport.
namespace HevKrUI3DScreen {
// The world length two pixels cover at the viewport's target point.
double TwoPixelSize(const ON_Viewport& vp);
Krx3DPoint TargetPoint(const ON_Viewport& vp);
// The middle of the frustum window at the target depth.
Krx3DPoint FrustumCentre(const ON_Viewport& vp);
Krx3DPoint PlacePoint(const Krx3DPoint& position, const ON_Viewport& vp, bool pixelScaled, bool screenAnchored,
                      const Krx3DPoint& offset);
// Screen x, y (and depth when asked) of the point, with the extra transform
// applied first when given.
bool WorldToScreen(const ON_Viewport& vp, const Krx3DPoint& point, const ON_Xform* extra, double& x, double& y,
                   double* depth = nullptr);
Krx3DPoint ScreenToWorld(const ON_Viewport& vp, double x, double y, double depth);
// The cursor in client coordinates of the active view; false without one.
bool CursorClientPosition(double& x, double& y);
ON_Xform ScreenScaleTransform(const ON_Viewport& vp);
void FrustumPixelScales(const ON_Viewport& vp, double& sx, double& sy, double& sz);
void CameraAxes(const ON_Viewport& vp, Krx3DVector& x, Krx3DVector& y, Krx3DVector& z);
// Pixels per world unit at q; 2.0 when the viewport cannot say.
double PixelsPerUnitAt(const ON_Viewport& vp, const Krx3DPoint& q);
// The same for many points of one viewport, its camera read once.
class PixelScale {
public:
    // Null: 2.0 everywhere.
    explicit PixelScale(const ON_Viewport* vp);
    double At(const Krx3DPoint& q) const;

private:
    bool m_valid = false;
    bool m_parallel = false;
    double m_pixelsPerWidth = 0.0;
    double m_near = 1.0;
    Krx3DPoint m_location;
    Krx3DVector m_z;
};
// The rectangle, in screen pixels, a middle-justified string of the height
// (or a dot) anchored at the screen point is drawn in: where the viewport's
// last frame laid it out, else where the display's metric puts it there.
// False when that frame left it out.
bool MeasureString(const ON_Viewport& vp, const HevKrWString& text, double height, bool dot, double x, double y,
                   double& left, double& right, double& top, double& bottom);
// The world line through the screen point, from the far to the near plane.
bool PickLineAt(const ON_Viewport& vp, double x, double y, Krx3DLine& line);
}  // namespace HevKrUI3DScreen

// Distance from a point to the infinite pick line.
double HevKrUI3DPointDistance(const Krx3DLine& pickLine, const Krx3DPoint& point);
// Distance from the segment A-B to the pick line, with the segment's point
// nearest to it.
double HevKrUI3DSegmentDistance(const Krx3DLine& pickLine, const Krx3DPoint& a, const Krx3DPoint& b,
                                Krx3DPoint& closest);
void HevKrUI3DDrawMarker(CRhinoDisplayPipeline& pipeline, const Krx3DPoint& point, const ON_Color& color,
                         bool filled);
void HevKrUI3DDrawCone(CRhinoDisplayPipeline& pipeline, const Krx3DPoint& base, const Krx3DVector& axis, double size,
                       const ON_Color& color);

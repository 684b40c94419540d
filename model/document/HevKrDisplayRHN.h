// The system's display conduit as the document services see it: a host
// display conduit drawing a list of owned drawables, constructed empty and
// disabled, and the drawables the services hand it: the drawable base and
// the work plane (which the construction-plane manager draws and picks).
//
// Which half is which: the interface below (HevKrDisplayRHN, the drawable
// base HevKrDisplayRHN_BaseObject and the work-plane drawable with its hit
// test) is ours, the caller's side. The analysis display provides the
// system's conduit itself (turning displayable objects of every kind into
// drawables, the analysis graphs and the surface-direction labels) and
// registers its creator here (the analysis display manager's
// implementation owns a conduit of its own, see HevKrDisplayManager.h).
// Until then a simple
// conduit over the host's pipeline (HevKrDisplayServices.h) draws the
// drawables of this file, and without a registered creator the services
// draw nothing.
#pragma once

#include <memory>

#include "platform/host/base/opennurbs_base.h"
#include "platform/host/base/opennurbs_bounding_box.h"
#include "platform/host/base/opennurbs_color.h"
#include "platform/host/base/opennurbs_plane.h"

class CRhinoDisplayPipeline;

// A drawable (display primitive): what a conduit draws, with its display
// attributes. Kinds: 0 the base, 1 point, 2 text, 3 polyline, 5 analysis
// graph, 6 work plane; a conduit draws kinds 1, 2, 3, 5 and 6 and skips the
// others. Depth mode 0 draws in the conduit's overlay pass without clipping
// planes; any other value in the clipped scene pass, 1 also drawing the
// hidden parts of lines dotted.
class HevKrDisplayRHN_BaseObject {
public:
    HevKrDisplayRHN_BaseObject();
    // Clears the kind to 0.
    virtual ~HevKrDisplayRHN_BaseObject();
    virtual int GetKind() const { return m_kind; }

    // The id the conduit gave it; -1 before it was added. Negative values
    // are ignored.
    int GetDisplayId() const { return m_displayId; }
    void SetDisplayId(int id) {
        if (id >= 0) {
            m_displayId = id;
        }
    }
    void SetColor(const ON_Color& color) { m_color = color; }
    void SetColor(int red, int green, int blue) { m_color = ON_Color(red, green, blue); }
    const ON_Color& GetColor() const { return m_color; }
    void SetHighlightColor(const ON_Color& color) { m_highlightColor = color; }
    const ON_Color& GetHighlightColor() const { return m_highlightColor; }
    void SetVisible(bool visible) { m_visible = visible ? 1 : 0; }
    bool IsVisible() const { return m_visible != 0; }
    void SetHighlighted(bool highlighted) { m_highlighted = highlighted ? 1 : 0; }
    bool IsHighlighted() const { return m_highlighted != 0; }
    // Widths below 1 are ignored.
    void SetLineWidth(int width) {
        if (width > 0) {
            m_lineWidth = width;
        }
    }
    int GetLineWidth() const { return m_lineWidth; }
    void SetHighlightWidth(int width) {
        if (width > 0) {
            m_highlightWidth = width;
        }
    }
    int GetHighlightWidth() const { return m_highlightWidth; }
    void SetDepthMode(int mode) { m_depthMode = mode; }
    int GetDepthMode() const { return m_depthMode; }
    // The highlight colour and width when highlighted, else the colour and
    // width.
    const ON_Color& GetDrawColor() const { return IsHighlighted() ? m_highlightColor : m_color; }
    int GetDrawWidth() const { return IsHighlighted() ? m_highlightWidth : m_lineWidth; }

    virtual ON_BoundingBox GetBoundingBox() const { return m_box; }
    virtual void Draw(CRhinoDisplayPipeline& pipeline) const = 0;

protected:
    void SetKind(int kind) { m_kind = kind; }
    void SetBoundingBox(const ON_BoundingBox& box) { m_box = box; }
    ON_BoundingBox& BoundingBox() { return m_box; }

private:
    int m_displayId = -1;
    int m_kind = 0;
    ON_Color m_color{0, 0, 255};
    ON_Color m_highlightColor;
    unsigned char m_visible = 1;
    unsigned char m_highlighted = 0;
    int m_lineWidth = 1;
    int m_highlightWidth = 1;
    int m_depthMode = 0;
    ON_BoundingBox m_box;
};

// A work plane: a square around the plane's origin in the plane, with a
// half side of size two-pixel lengths of the view it is drawn in (so 40
// pixels at the default size 20), the origin as a point and, when
// highlighted, the x axis in red and the y axis in green with cone arrows.
class HevKrDisplayRHN_WorkPlane : public HevKrDisplayRHN_BaseObject {
public:
    static constexpr double kDefaultSize = 20.0;

    explicit HevKrDisplayRHN_WorkPlane(const ON_Plane& plane);
    // With another size in two-pixel lengths (NaN, zero or negative give
    // the default).
    HevKrDisplayRHN_WorkPlane(const ON_Plane& plane, double size);

    const ON_Plane& GetPlane() const { return m_plane; }
    double GetSize() const { return m_size; }
    void SetSize(double size);
    // The square's corners in order around it for a two-pixel length.
    void GetCorners(double twoPixelLength, ON_3dPoint corners[4]) const;

    // The pick test in the active view: true when the pick ray (from point
    // along direction, t >= 0) passes within size two-pixel lengths (40
    // pixels) of the square's outline or of its origin. t receives the ray
    // parameter of the ray's point closest to the outline or origin, which
    // callers compare to choose among several planes. False (t unchanged)
    // without an active view, for a zero direction or values that are not
    // finite.
    bool HitTest(const ON_3dPoint& point, const ON_3dVector& direction, double& t) const;
    // The same with a given two-pixel length; also answers the distance.
    bool HitTest(const ON_3dPoint& point, const ON_3dVector& direction, double twoPixelLength, double& t,
                 double& distance) const;

    // The origin.
    void Draw(CRhinoDisplayPipeline& pipeline) const override;

private:
    ON_Plane m_plane;
    double m_size = kDefaultSize;
};

class HevKrDisplayRHN {
public:
    virtual ~HevKrDisplayRHN() = default;

    // Destroys every drawable, empties the bounding box, disables the conduit.
    virtual void Clear() = 0;
    virtual void SetDrawingMode(int mode) = 0;
    virtual bool IsEnabled() const = 0;

    // Takes the drawable: its id is the number of drawables held before the
    // addition (ids can repeat after a removal); the bounding box grows by
    // the drawable's, the conduit is enabled. -1 (nothing kept) for null.
    virtual int Add(std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) = 0;
    // Whether a drawable with the id is listed.
    virtual bool Contains(int id) const = 0;
    // Puts the drawable in the place of the first one with the id, keeping
    // the id; false (the new one dropped) when none has it or for null.
    virtual bool Replace(int id, std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) = 0;
    // Deletes the first drawable with the id; the others keep their order.
    virtual bool Remove(int id) = 0;
    virtual int GetCount() const = 0;
    // The drawable at a position of the list; null outside it.
    virtual const HevKrDisplayRHN_BaseObject* GetAt(int position) const = 0;

    // The display switches of the view controller, stored for drawing. A
    // conduit that draws no document objects of its own ignores them.
    virtual void SetGrid(bool) {}
    virtual void SetFeatures(bool) {}
    virtual void SetSurfaces(bool) {}
    virtual void SetSurfacesCVs(bool /*surfaceCVs*/, bool /*faceCVs*/) {}
    virtual void SetCurves(bool) {}
    virtual void SetCurvesEnds(bool) {}
    virtual void SetCurvesCVs(bool) {}
    virtual void SetMeshes(bool) {}
    virtual void SetMeshesEdges(bool) {}
    virtual void SetMeshesVertices(bool) {}
    virtual void SetMeshesShading(bool) {}
    virtual void SetIndividualColors(bool) {}
    virtual void SetIndividualMaterials(bool) {}
    virtual void SetShowSpans(bool) {}
    virtual void SetShowUV(bool) {}
    // 0, 1 or 2; other values are ignored.
    virtual void SetUVTypes(int) {}
    virtual void SetSelectedCVs(bool) {}
    virtual void SetCurvatures(bool) {}
    virtual void SetConnectChecker(bool) {}
    virtual void SetConnectCheckerCont(int) {}
    virtual void SetHidden(bool) {}
    virtual void SetShowReferences(bool) {}
    // 1 ghosted, 2 not ghosted.
    virtual void SetGhostMode(int) {}
    virtual void SetUpdateAlert(bool /*show*/, int /*mode*/) {}
    // Sizes the active viewport's construction grid to the active document.
    virtual void FitGridToModel() {}

    using Creator = std::unique_ptr<HevKrDisplayRHN> (*)();
    // The creator used by Create; null removes it.
    static void SetCreator(Creator creator);
    // A new conduit from the registered creator; null without creator.
    static std::unique_ptr<HevKrDisplayRHN> Create();
    // The creator of the feature display, the one conduit the view
    // controller owns and writes its switches into; null removes it.
    static void SetFeatureDisplayCreator(Creator creator);
    // A new feature display; null without creator.
    static std::unique_ptr<HevKrDisplayRHN> CreateFeatureDisplay();
};

// The system's display conduit as the document services see it: a host
// display conduit drawing a list of owned drawables, constructed empty and
// disabled, and the drawables the services hand it.
//
// Which half is which: the interface below (HevKrDisplayRHN, the drawable
// base HevKrDisplayRHN_BaseObject and the work-plane drawable with its hit
// test) is ours, the caller's side. The analysis display provides the
// system's conduit itself (turning displayable objects of every kind into
// drawables, the analysis graphs and the surface-direction labels) and
// registers its creator here; it then also makes the analysis display
// manager's conduit through HevKrDisplayRHN::Create. Until then a simple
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

// A drawable: what a conduit draws, with its display attributes.
class HevKrDisplayRHN_BaseObject {
public:
    virtual ~HevKrDisplayRHN_BaseObject() = default;

    void SetColor(const ON_Color& color) { m_color = color; }
    void SetColor(int red, int green, int blue) { m_color = ON_Color(red, green, blue); }
    const ON_Color& GetColor() const { return m_color; }
    // Widths of 0 or less are ignored.
    void SetLineWidth(int width) {
        if (width > 0) {
            m_lineWidth = width;
        }
    }
    int GetLineWidth() const { return m_lineWidth; }
    void SetHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool IsHighlighted() const { return m_highlighted; }
    // 1 draws without depth testing, 0 with.
    void SetDepthMode(int mode) { m_depthMode = mode; }
    int GetDepthMode() const { return m_depthMode; }

    // The id the conduit gave it; -1 before it was added.
    int GetDisplayId() const { return m_displayId; }
    void SetDisplayId(int id) { m_displayId = id; }

    virtual ON_BoundingBox GetBoundingBox() const = 0;
    virtual void Draw(CRhinoDisplayPipeline& pipeline) const = 0;

private:
    ON_Color m_color{0, 0, 0};
    int m_lineWidth = 1;
    bool m_highlighted = false;
    int m_depthMode = 0;
    int m_displayId = -1;
};

// A work plane drawn as a square around the plane's origin, in the plane.
class HevKrDisplayRHN_WorkPlane : public HevKrDisplayRHN_BaseObject {
public:
    // Half-size of the square in screen pixels at the plane's origin.
    static constexpr double kHalfSizePixels = 20.0;

    // A copy of the plane. The square's half-size is kHalfSizePixels turned
    // into world units by the active view's scale at the plane's origin;
    // without an active view (or one that cannot see the origin) it is
    // kHalfSizePixels world units.
    explicit HevKrDisplayRHN_WorkPlane(const ON_Plane& plane);
    // The same with a given half-size in world units (made positive; NaN or
    // zero gives kHalfSizePixels).
    HevKrDisplayRHN_WorkPlane(const ON_Plane& plane, double halfSize);

    const ON_Plane& GetPlane() const { return m_plane; }
    double GetHalfSize() const { return m_halfSize; }
    // The square's corners in order around it.
    void GetCorners(ON_3dPoint corners[4]) const;

    // True when the ray from point along direction (t >= 0) meets the drawn
    // square, edges included; t receives the ray parameter of the hit. False
    // (t unchanged) for a ray parallel to the plane, a zero direction or
    // values that are not finite.
    bool HitTest(const ON_3dPoint& point, const ON_3dVector& direction, double& t) const;

    // A box at the plane's origin.
    ON_BoundingBox GetBoundingBox() const override;
    // The square's outline, twice as wide when highlighted.
    void Draw(CRhinoDisplayPipeline& pipeline) const override;

private:
    ON_Plane m_plane;
    double m_halfSize;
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

    using Creator = std::unique_ptr<HevKrDisplayRHN> (*)();
    // The creator used by Create; null removes it.
    static void SetCreator(Creator creator);
    // A new conduit from the registered creator; null without creator.
    static std::unique_ptr<HevKrDisplayRHN> Create();
};

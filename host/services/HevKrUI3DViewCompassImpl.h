// The view compass: an axis tripod in the top right corner of the active
// view (an arrow along each positive world axis, a dashed line along each
// negative one), a small marker body with the profile of a car, and an icon
// that switches between parallel and central projection. Hovering
// highlights the part under the cursor; a click turns the view to the
// standard direction of that part or toggles the projection; a double click
// on an axis selects the matching construction plane.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "host/services/HevKrUI3DDrawablesRHN.h"
#include "platform/host/base/opennurbs_color.h"
#include "platform/host/base/opennurbs_point.h"
#include "platform/host/display/rhinoSdkDib.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/geometry/opennurbs_viewport.h"

class CRhinoView;
class HevKrMouseEventRHN;
class HevKrKeyboardEvent;
class ON_Mesh;

// Renders an SVG resource into pixels of the given size: rows from the top,
// 4 (red, green, blue, alpha) or 3 bytes per pixel. False when it could not.
using HevKrGuiIconService = std::function<bool(const std::string& resource, int width, int height,
                                               std::vector<std::uint8_t>& pixels, int& bytesPerPixel)>;
void HevKrSetGuiIconService(HevKrGuiIconService service);

// The compass's mesh helpers. A polygon is its points in order; its normal
// (third point minus first, crossed with second point minus first) points
// into the body, so a polygon faces the viewer when that normal has a
// positive product with the camera direction. With r(t, radius) =
// radius (u cos t + v sin t) over 32 segments of the circle:
// an arrow from P along a: a shaft of radius 0.05 s up to 0.5 s, a cone of
// base radius 0.1 s from 0.5 s to its tip at 0.85 s and the cone's base;
// three polygons per segment.
std::vector<std::vector<ON_3dPoint>> BuildArrowMesh(const ON_3dPoint& base, const ON_3dVector& axis,
                                                    const ON_3dVector& sideU, const ON_3dVector& sideV, double size);
// n dashes (n below 1 counts as 1) of radius 0.05 s filling every other
// piece of 0.5 s / n from P along a, each with its two end caps; per
// segment and dash three polygons.
std::vector<std::vector<ON_3dPoint>> BuildDashedShaftMesh(const ON_3dPoint& base, const ON_3dVector& axis,
                                                          const ON_3dVector& sideU, const ON_3dVector& sideV,
                                                          int dashes, double size);
// The rotation of a standard view 0 to 7 (world to the view's frame: rows
// x', y', z' with z' the unit direction that faces the viewer); null for any
// other code.
const ON_Xform* StandardViewRotation(int code);

class HevKrUI3DFixedViewCompassRHN : public HevKrUI3DBaseObjectRHN {
public:
    enum { kTypeCode = 15 };
    struct Polygon {
        std::vector<ON_3dPoint> points;
        ON_Color colour;
        ON_Color highlight;
        ON_3dVector normal{0, 0, 0};
        std::shared_ptr<ON_Mesh> mesh;
    };
    struct Axis {
        std::u16string label;
        std::u16string squareLabel;  // "[X]"
        std::u16string roundLabel;   // "(X)"
        ON_3dVector direction;
        ON_3dPoint anchor;
        std::vector<Polygon> polygons;
    };
    // A 32-bit bitmap, rows from the top: red, green, blue, alpha.
    struct Icon {
        int size = 0;
        std::vector<std::uint8_t> rgba;
        CRhinoDib bitmap;  // the same pixels as the host draws them
        bool IsEmpty() const { return rgba.empty(); }
    };
    struct Group {
        ON_Color colour;
        std::vector<const Polygon*> polygons;
    };

    explicit HevKrUI3DFixedViewCompassRHN(double size);
    ~HevKrUI3DFixedViewCompassRHN() override;

    double GetScale() const { return m_scale; }
    int GetHighlightedPart() const { return m_highlighted; }
    void SetHighlightedPart(int part) { m_highlighted = part; }
    const std::map<int, Axis>& GetAxes() const { return m_axes; }
    const std::vector<Polygon>& GetMarker() const { return m_marker; }
    // Parallel (0, 1) and central (2, 3) projection icons, 26 and 30 px.
    const Icon& GetIcon(bool parallel, bool large) const { return m_icons[(parallel ? 0 : 2) + (large ? 1 : 0)]; }

    // The compass centre in client pixels: (port width - 100, 100).
    static void GetCentre(const ON_Viewport& vp, double& x, double& y);
    // One compass unit covers two pixels; the origin goes under the centre
    // (the marker: 55 pixels left of it and above) at normalised depth 0.9.
    static ON_Xform TripodTransform(const ON_Viewport& vp);
    static ON_Xform MarkerTransform(const ON_Viewport& vp);
    // The viewport as the compass sees it: a perspective one made parallel.
    static ON_Viewport ParallelCopy(const ON_Viewport& vp);

    // Client position relative to the centre inside the icon's box (30 px
    // while large, else 26 px), centred 55 left of and 55 below the centre.
    static bool IconHit(double dx, double dy, bool large);
    bool MarkerHit(const ON_Line& line, const ON_Xform& xform) const;
    // The largest line parameter of a hit on the axis; false without one.
    bool AxisHit(const Axis& axis, const ON_Line& line, const ON_Xform& xform, double& parameter) const;
    // The label whose anchor lies within 8 pixels in x and y of the client
    // position; the nearest to the viewer among several. -1 for none.
    int LabelHit(const ON_Viewport& vp, double x, double y) const;
    // The world box of the cube's and the car's corners.
    ON_BoundingBox GetBoundingBox(const ON_Viewport& vp) const;
    // The polygons facing the camera, by colour (see the draw pass): the
    // axes' and the marker body's.
    std::vector<Group> GroupVisible(const ON_Viewport& vp) const;
    // The axes (the labelled parts) facing the unit camera direction, in the
    // highlight colour while highlighted.
    std::vector<Group> GroupAxes(const ON_3dVector& direction) const;
    // The marker body facing the unit camera direction, shaded by how
    // steeply each polygon faces it.
    std::vector<Group> GroupBody(const ON_3dVector& direction) const;

private:
    void BuildAxis(int part, const ON_3dVector& d, const ON_3dVector& u, const ON_3dVector& v, const char16_t* name,
                   const ON_Color& colour);
    void BuildMarker();
    void LoadIcons();

    double m_scale;
    int m_highlighted = -1;
    Icon m_icons[4];
    std::map<int, Axis> m_axes;
    std::vector<Polygon> m_marker;
    std::vector<ON_3dPoint> m_tripodCorners;
    std::vector<ON_3dPoint> m_markerCorners;
};

// Draws the compass in the active view, on top of everything: its axes and
// labels, the projection icon and the marker body, which previews the
// standard view under the cursor. Channels: the scene box (2), the box the
// clipping planes hold (8) and the foreground (2048).
class HevKrUI3DDisplayViewCompassRHN : public CRhinoDisplayConduit {
public:
    HevKrUI3DDisplayViewCompassRHN();
    explicit HevKrUI3DDisplayViewCompassRHN(std::shared_ptr<HevKrUI3DFixedViewCompassRHN> compass);
    // Shares the compass; the previous one is released.
    void SetCompass(std::shared_ptr<HevKrUI3DFixedViewCompassRHN> compass);
    void Enable(bool on);
    bool IsOn() const { return m_on; }
    // With a compass: its hover code (-1 nothing, 0 to 7 a standard view,
    // 8 the projection icon).
    void SetHoverCode(int code);
    int GetHighlightedPart() const { return m_compass ? m_compass->GetHighlightedPart() : -1; }
    // The 136-pixel square around (port width - 100, 100) in client pixels;
    // empty without a compass.
    ON_BoundingBox GetScreenBox(const ON_Viewport& vp) const;
    bool InScreenBox(const ON_Viewport& vp, double x, double y) const;
    // A deferred redraw of the active document.
    static void RequestRedraw();
    bool ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, bool& terminate) override;
    int GetDrawCount() const { return m_drawCount; }

private:
    void DrawCompass(CRhinoDisplayPipeline& pipeline);
    void DrawLabels(CRhinoDisplayPipeline& pipeline, const ON_Viewport& vp, const ON_Xform& placement,
                    const ON_3dVector& direction);

    std::shared_ptr<HevKrUI3DFixedViewCompassRHN> m_compass;
    bool m_on = true;
    int m_drawCount = 0;
};

class HevKrUI3DViewCompassImpl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUI3DViewCompassImpl, HevKrEventSubscriber)
    // Makes the process-wide compass, deleting a previous one.
    static HevKrUI3DViewCompassImpl* CreateInstance(double size);
    static HevKrUI3DViewCompassImpl* GetInstance();
    static void DestroyInstance();

    explicit HevKrUI3DViewCompassImpl(double size);
    ~HevKrUI3DViewCompassImpl() override;

    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    int HitTest(const HevKrMouseEventRHN& event) const;
    void OnMouseEvent(HevKrMouseEventRHN& event, HevKrEventSender& sender, int code);
    void OnKeyboardEvent(HevKrKeyboardEvent& event, HevKrEventSender& sender, int code);

    static int OppositeViewPart(int part);
    // Parts 0 to 7; false (nothing changed) for any other.
    static bool SetViewDirection(CRhinoView* view, int part);
    static void ToggleProjection(CRhinoView* view);

    int GetHoveredPart() const { return m_hovered; }
    int GetLastClickedPart() const { return m_lastClicked; }
    HevKrUI3DDisplayViewCompassRHN& GetConduit() { return *m_conduit; }
    const HevKrUI3DFixedViewCompassRHN& GetDrawable() const { return *m_compass; }

private:
    std::shared_ptr<HevKrUI3DFixedViewCompassRHN> m_compass;
    std::unique_ptr<HevKrUI3DDisplayViewCompassRHN> m_conduit;
    double m_size;
    bool m_active = false;
    int m_lastClicked = -1;
    int m_hovered = -1;
};

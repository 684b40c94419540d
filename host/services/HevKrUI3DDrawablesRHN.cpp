/*
 * Draws the parts of 3D handles, such as points, rulers, texts, lines, arcs, arrows, lights and
 * work planes, and measures how far a pick line passes from them. A draw enters through
 * HevKrUI3DDrawObject, which casts by kind; the drawable then turns its stored position into a
 * world place for the viewport at hand and keeps the result in its last... members. PickDistance
 * works largely from those kept places, so a pick answers for what the latest Draw put on the
 * screen. Texts are picked by the cursor standing on their box, not by the pick line. Colour,
 * width and pattern come from a shared attribute source or from the drawable's own copy.
 */
#include "host/services/HevKrUI3DDrawablesRHN.h"

#include "host/services/HevKrUI3DManipulatorRHN.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/HevKrNumberText.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/display/zh_text_layout.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/geometry/opennurbs_viewport.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "platform/win/win_api.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "topology/HevKrONConversions.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

ON_3dPoint On(const Krx3DPoint& p) { return ON_3dPoint(p.GetX(), p.GetY(), p.GetZ()); }
Krx3DPoint Kx(const ON_3dPoint& p) { return Krx3DPoint(p.x, p.y, p.z); }
Krx3DVector KxV(const ON_3dVector& v) { return Krx3DVector(v.x, v.y, v.z); }
Krx3DVector Vec(const Krx3DPoint& p) { return Krx3DVector(p.GetX(), p.GetY(), p.GetZ()); }
Krx3DPoint Scaled(const Krx3DPoint& p, double k) { return Krx3DPoint(p.GetX() * k, p.GetY() * k, p.GetZ() * k); }
Krx3DPoint Xf(const ON_Xform& x, const Krx3DPoint& p) { return Kx(x * On(p)); }
// A zero vector comes back as it is, not as NaN. Callers that cross two parallel vectors rely on
// this: their result collapses to zero length instead of spoiling the coordinates.
Krx3DVector Unit(const Krx3DVector& v) {
    const double l = v.Length();
    return l > 0.0 ? v * (1.0 / l) : v;
}

ON_Polyline ToPolyline(const std::vector<Krx3DPoint>& points) {
    ON_Polyline line;
    for (const Krx3DPoint& p : points) {
        line.Append(On(p));
    }
    return line;
}

ON_Color ToColor(const HevKrUI3DRgb& rgb) { return ON_Color(rgb.red, rgb.green, rgb.blue); }

// For the picks, which get no pipeline and so no viewport of their own: they measure against the
// active view, null when there is none. The pointer leads into the view, so use it at once and do
// not keep it.
const ON_Viewport* ActiveViewport() {
    CRhinoView* view = RhinoApp().ActiveView();
    return view != nullptr ? &view->ActiveViewport().VP() : nullptr;
}

std::u16string Wide(const HevKrWString& text) { return std::u16string(text.GetData(), text.GetLength()); }

}  // namespace

// ---------------------------------------------------------------- helpers

namespace HevKrUI3DScreen {

// The camera frame has x to the right, y up and z from the scene towards the viewer, so a depth in
// front of the camera runs along -z. The world axes are the starting values.
void CameraAxes(const ON_Viewport& vp, Krx3DVector& x, Krx3DVector& y, Krx3DVector& z) {
    ON_3dPoint location;
    ON_3dVector cx(1, 0, 0), cy(0, 1, 0), cz(0, 0, 1);
    vp.GetCameraFrame(location, cx, cy, cz);
    x = KxV(cx);
    y = KxV(cy);
    z = KxV(cz);
}

// The point halfway between the near and far planes on the camera's line of sight: with near 1 and
// far 101 it lies 51 units ahead. TwoPixelSize measures there, so it sets the depth at which pixel
// sizes are exact. A zero or NaN direction gives the camera's own place.
Krx3DPoint TargetPoint(const ON_Viewport& vp) {
    ON_3dVector dir = vp.CameraDirection();
    const double len = dir.Length();
    if (!(len > 0.0)) {
        return Kx(vp.CameraLocation());
    }
    dir = dir * (1.0 / len);
    return Kx(vp.CameraLocation() + dir * (0.5 * (vp.FrustumNear() + vp.FrustumFar())));
}

// Differs from TargetPoint when the frustum is off centre: this is the middle of what the view
// shows, not of the line of sight. Things anchored to the screen are placed from it.
Krx3DPoint FrustumCentre(const ON_Viewport& vp) {
    double l = 0, r = 0, b = 0, t = 0, n = 1, f = 1;
    if (!vp.GetFrustum(&l, &r, &b, &t, &n, &f)) {
        return TargetPoint(vp);
    }
    const double depth = 0.5 * (n + f);
    // In perspective the frustum's sides are given on the near plane and widen with depth. With l
    // = -1, r = 3, near 1 and far 9 the depth is 5 and k is 5, so the centre moves 0.5 * 2 * 5 = 5
    // units along x. A parallel view needs no widening.
    const double k = vp.IsPerspectiveProjection() && n > 0.0 ? depth / n : 1.0;
    Krx3DVector x, y, z;
    CameraAxes(vp, x, y, z);
    return Kx(vp.CameraLocation()) + x * (0.5 * (l + r) * k) + y * (0.5 * (b + t) * k) - z * depth;
}

// Pixels that one world unit covers at q. A failed or non-finite answer becomes 2.0, so callers
// can divide by it.
double PixelsPerUnitAt(const ON_Viewport& vp, const Krx3DPoint& q) {
    double s = 2.0;
    if (!vp.GetWorldToScreenScale(On(q), &s) || !std::isfinite(s)) {
        s = 2.0;
    }
    return s;
}

// Reads the viewport once so that At can answer for many points without asking it again. It is a
// snapshot: after a camera or window change a new one is needed. With a null or invalid viewport
// m_valid is not set to true.
PixelScale::PixelScale(const ON_Viewport* vp) {
    double l = 0, r = 0, b = 0, t = 0, n = 1, f = 1;
    int pl = 0, pr = 0, pb = 0, pt = 0;
    if (vp == nullptr || !vp->IsValid() || !vp->GetFrustum(&l, &r, &b, &t, &n, &f) ||
        !vp->GetScreenPort(&pl, &pr, &pb, &pt)) {
        return;
    }
    m_valid = true;
    m_parallel = vp->IsParallelProjection();
    // Pixels per unit on the near plane: a port 1000 pixels wide over a frustum 2 units wide gives
    // 500. The absolute value covers a port whose left and right are swapped.
    m_pixelsPerWidth = std::fabs(double(pr) - pl) / (r - l);
    m_near = n;
    m_location = Kx(vp->CameraLocation());
    m_z = KxV(vp->CameraZ());
}

// Comparing a coordinate with itself fails for NaN, so a point with one gets the fallback 2.0, as
// does an object built without a usable viewport.
double PixelScale::At(const Krx3DPoint& q) const {
    if (!m_valid || !(q.GetX() == q.GetX() && q.GetY() == q.GetY() && q.GetZ() == q.GetZ())) {
        return 2.0;
    }
    if (m_parallel) {
        return m_pixelsPerWidth;
    }
    // Camera z points back at the viewer, hence the minus. The scale falls with depth: 500 pixels
    // per unit on a near plane at 1 become 50 at depth 10. A point level with the camera or behind
    // it has no scale and gets 2.0.
    const double depth = -((q - m_location).Dot(m_z));
    if (!(depth > 0.0)) {
        return 2.0;
    }
    const double s = m_pixelsPerWidth * m_near / depth;
    return std::isfinite(s) ? s : 2.0;
}

// The world length that covers two pixels at the target point: at 10 pixels per unit it is 0.2.
// Nearly every size here is a multiple of it. In a perspective view things closer than the target
// point look larger than their nominal pixels, and farther ones smaller. With no usable scale the
// answer is 0, which shrinks pixel sizes to nothing.
double TwoPixelSize(const ON_Viewport& vp) {
    double s = 0.0;
    if (!vp.GetWorldToScreenScale(On(TargetPoint(vp)), &s) || !std::isfinite(s)) {
        s = 0.0;
    }
    return s > 1e-15 ? 2.0 / s : s;
}

// Turns a stored position into a world point. With pixelScaled one unit of it counts four pixels:
// at 10 pixels per unit k is 0.4, so (5, 0, 0) becomes (2, 0, 0), 20 pixels from the origin. The
// offset counts just for screen-anchored things, where its x and y run along the camera axes while
// the position itself still runs along the world axes. The drawable's own transform is not applied
// here.
Krx3DPoint PlacePoint(const Krx3DPoint& position, const ON_Viewport& vp, bool pixelScaled, bool screenAnchored,
                      const Krx3DPoint& offset) {
    const double k = pixelScaled ? 2.0 * TwoPixelSize(vp) : 1.0;
    if (!screenAnchored) {
        return Scaled(position, k);
    }
    Krx3DVector x, y, z;
    CameraAxes(vp, x, y, z);
    return FrustumCentre(vp) + x * (offset.GetX() * k) + y * (offset.GetY() * k) + Vec(Scaled(position, k));
}

// Answers false, with x, y and depth untouched, when the viewport has no such transform. The depth
// is the screen z that ScreenToWorld needs to bring a moved screen point back to the same depth.
bool WorldToScreen(const ON_Viewport& vp, const Krx3DPoint& point, const ON_Xform* extra, double& x, double& y,
                   double* depth) {
    ON_Xform w2s;
    if (!vp.GetXform(ON::world_cs, ON::screen_cs, w2s)) {
        return false;
    }
    // Multiplied on the right, so extra acts on the point first and the view's transform after it.
    if (extra != nullptr) {
        w2s = w2s * *extra;
    }
    const ON_3dPoint s = w2s * On(point);
    x = s.x;
    y = s.y;
    if (depth != nullptr) {
        *depth = s.z;
    }
    return true;
}

// The way back from WorldToScreen. Without a transform the screen numbers themselves come back as
// the point, and nothing tells the caller.
Krx3DPoint ScreenToWorld(const ON_Viewport& vp, double x, double y, double depth) {
    ON_Xform s2w;
    if (!vp.GetXform(ON::screen_cs, ON::world_cs, s2w)) {
        return Krx3DPoint(x, y, depth);
    }
    return Kx(s2w * ON_3dPoint(x, y, depth));
}

// The mouse in the active view's client pixels, the same space the text boxes are measured in. On
// false x and y are unchanged.
bool CursorClientPosition(double& x, double& y) {
    CRhinoView* view = RhinoApp().ActiveView();
    POINT p{0, 0};
    if (view == nullptr || !GetCursorPos(&p)) {
        return false;
    }
    view->ScreenToClient(&p);
    x = p.x;
    y = p.y;
    return true;
}

// sx and sy become the world size of two pixels across and up on the near plane: 800 pixels over 8
// units are 100 per unit, so 0.02. An empty frustum side gives 0 instead of a division by zero.
void FrustumPixelScales(const ON_Viewport& vp, double& sx, double& sy, double& sz) {
    double l = -1, r = 1, b = -1, t = 1, n = 1, f = 2;
    int pl = 0, pr = 1, pb = 1, pt = 0;
    vp.GetFrustum(&l, &r, &b, &t, &n, &f);
    vp.GetScreenPort(&pl, &pr, &pb, &pt);
    sx = (r - l) != 0.0 ? (pr - pl) / (r - l) : 0.0;
    sy = (t - b) != 0.0 ? (pb - pt) / (t - b) : 0.0;
    if (sx > 1e-15) {
        sx = 2.0 / sx;
    }
    if (sy > 1e-15) {
        sy = 2.0 / sy;
    }
    sz = (f - n) != 0.0 ? 2.0 / (f - n) : 0.0;
}

// A scaling about the world origin that stretches by sx and sy along the camera's x and y and by
// the larger of the two along the view. The matrix has no translation, so geometry must be built
// around the origin and moved afterwards.
ON_Xform ScreenScaleTransform(const ON_Viewport& vp) {
    double sx = 1, sy = 1, sz = 1;
    FrustumPixelScales(vp, sx, sy, sz);
    const double s[3] = {sx, sy, std::max(sx, sy)};
    Krx3DVector a[3];
    CameraAxes(vp, a[0], a[1], a[2]);
    // Sum of s_i a_i a_i^T: the scaling along the camera axes.
    ON_Xform xf = ON_Xform::IdentityTransformation;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double v = 0.0;
            for (int i = 0; i < 3; ++i) {
                // The axes are orthonormal, so a vector along a[0] meets the first term alone and
                // comes out sx times as long, whatever way the camera is turned.
                v += s[i] * a[i].GetData()[r] * a[i].GetData()[c];
            }
            xf.m_xform[r][c] = v;
        }
    }
    return xf;
}

// The screen box of a text drawn at x, y. The place the view's layout gave the text comes first,
// since the layout may have moved it; the box is measured afresh when the layout answers a
// negative number. On false the four sides are not written.
bool MeasureString(const ON_Viewport& vp, const HevKrWString& text, double height, bool dot, double x, double y,
                   double& left, double& right, double& top, double& bottom) {
    const ON_wString string(Wide(text).c_str());
    zh::ScreenRect rect;
    const int laid = zh::LaidOutTextRect(vp, string, x, y, rect);
    // Zero from the layout means there is no box to hit, so the text cannot be picked.
    if (laid == 0) {
        return false;
    }
    if (laid < 0) {
        // The pixel height the pipeline's text call takes (a dot carries
        // none: the viewports' dot font).
        const int pixels = dot ? zh::kNormalTextPixels : zh::DrawnTextPixels(height);
        rect = zh::TextRectAt(zh::MeasureText(string, ON_wString(u"Arial"), pixels), x, y, true, dot);
    }
    left = rect.left;
    right = rect.right;
    top = rect.top;
    bottom = rect.bottom;
    return true;
}

// The world line under a screen point, across the depth of the frustum. The line is written on
// success alone.
bool PickLineAt(const ON_Viewport& vp, double x, double y, Krx3DLine& line) {
    ON_Line world;
    if (!vp.GetFrustumLine(x, y, world)) {
        return false;
    }
    const Krx3DPoint a = Kx(world.from);
    const Krx3DPoint b = Kx(world.to);
    // A NaN end or two equal ends would give a line without direction, on which the distance
    // functions could not work.
    if (!(a.GetX() == a.GetX() && b.GetX() == b.GetX()) || (b - a).Length() == 0.0) {
        return false;
    }
    line = Krx3DLine(a, b);
    return true;
}

}  // namespace HevKrUI3DScreen

using namespace HevKrUI3DScreen;

double HevKrUI3DPointDistance(const Krx3DLine& pickLine, const Krx3DPoint& point) { return pickLine.DistanceTo(point); }

// Distance between the pick line and the piece from a to b; closest is the point on the segment,
// not on the pick line. The nearest place on the endless line through a and b has parameter t,
// with 0 at a and 1 at b, and is clamped to the ends: t = 1.4 gives b and the distance to b.
double HevKrUI3DSegmentDistance(const Krx3DLine& pickLine, const Krx3DPoint& a, const Krx3DPoint& b,
                                Krx3DPoint& closest) {
    // Two equal ends define no line, so this case must be answered before the segment is built.
    if ((b - a).Length() == 0.0) {
        closest = a;
        return pickLine.DistanceTo(a);
    }
    const Krx3DLine segment(a, b);
    double tPick = 0.0, t = 0.0;
    int status = 0;
    const double d = segment.DistanceToLine(pickLine, tPick, t, status);
    if (status != 1) {
        t = 0.0;  // parallel: the start stands for the segment
    }
    if (t < 0.0 || status != 1) {
        closest = a;
        return pickLine.DistanceTo(a);
    }
    if (t > 1.0) {
        closest = b;
        return pickLine.DistanceTo(b);
    }
    segment.PointAt(t, closest);
    return d;
}

// A round marker of fixed screen size: its radius is 1.9 times two pixels, so 3.8 pixels. Fifteen
// steps of the angle make one full turn, and the polygon lies in the camera's plane, so it looks
// round from any side.
void HevKrUI3DDrawMarker(CRhinoDisplayPipeline& pipeline, const Krx3DPoint& point, const ON_Color& color,
                         bool filled) {
    const double u = TwoPixelSize(pipeline.VP());
    Krx3DVector x, y, z;
    CameraAxes(pipeline.VP(), x, y, z);
    ON_3dPoint gon[15];
    for (int i = 0; i < 15; ++i) {
        const double a = i * 0.41887902047863906;
        gon[i] = On(point + x * (1.9 * u * std::cos(a)) + y * (1.9 * u * std::sin(a)));
    }
    if (filled) {
        pipeline.DrawPoint(On(point), 3, 51, color);
    }
    pipeline.DrawPolygon(gon, 15, color, filled);
}

// A shaded cone standing on base with its tip along axis. Size counts in two-pixel units: 15 gives
// a cone 30 pixels high with a radius of 6. Nothing is drawn where the pipeline cannot shade or
// the axis is zero.
void HevKrUI3DDrawCone(CRhinoDisplayPipeline& pipeline, const Krx3DPoint& base, const Krx3DVector& axis, double size,
                       const ON_Color& color) {
    if (!pipeline.SupportsShading() || axis.Length() == 0.0) {
        return;
    }
    const double u = TwoPixelSize(pipeline.VP());
    const Krx3DVector n = Unit(axis);
    Krx3DVector e1 = n.Cross(Krx3DVector(1, 0, 0));
    // An axis along world x gives no cross product with it, so y takes over. Without this e1 would
    // be zero and the cone would collapse to a line.
    if (e1.Length() < 1e-6) {
        e1 = n.Cross(Krx3DVector(0, 1, 0));
    }
    e1 = Unit(e1);
    const Krx3DVector e2 = n.Cross(e1);
    const double height = size * u;
    const double radius = 0.2 * size * u;
    ON_Mesh mesh;
    mesh.SetVertex(0, On(base + n * height));
    for (int i = 0; i < 10; ++i) {
        const double a = 2.0 * kPi * i / 10;
        mesh.SetVertex(i + 1, On(base + e1 * (radius * std::cos(a)) + e2 * (radius * std::sin(a))));
    }
    for (int i = 0; i < 10; ++i) {
        // Vertex 0 is the tip and 1 to 10 the rim; the remainder closes the ring, so the last
        // triangle is 0, 10, 1.
        mesh.SetTriangle(i, 0, 1 + i, 1 + (i + 1) % 10);
    }
    CDisplayPipelineMaterial material;
    material.m_FrontMaterial.m_diffuse = color;
    material.m_FrontMaterial.m_specular = ON_Color(255, 255, 255);
    material.m_FrontMaterial.m_shine = 52;
    material.m_FrontMaterial.m_transparency = 0;
    // The bottom is left open, so the inside can be seen from below and needs the same look as the
    // outside.
    material.m_BackMaterial = material.m_FrontMaterial;
    pipeline.DrawShadedMesh(mesh, &material);
}

// ---------------------------------------------------------------- base

double HevKrUI3DBaseObjectRHN::PickDistance(const Krx3DLine&, Krx3DPoint&) { return kUI3DNoPick; }

// The source stays linked and is read again at each draw, so a change to it shows in every
// drawable that shares it. The copy serves once there is no source: passing null keeps the values
// copied before. It is kept unselected, so that a selection lasting in the source does not stick
// to it.
void HevKrUI3DBaseObjectRHN::SetAttributes(HevKrUI3DHandleAttrImpl* source) {
    m_source = source;
    if (source != nullptr) {
        m_copy.Assign(*source);
    }
    m_copy.SetSelected(false);
}

// From here on the copy decides the look, though the source stays linked: it still rules
// visibility, and its selection still shows in the colour. SetAttributes does not end the
// override.
void HevKrUI3DBaseObjectRHN::OverrideAttributes(const HevKrUI3DHandleAttrImpl& attributes) {
    m_override = true;
    m_copy.Assign(attributes);
    m_copy.SetSelected(false);
}

bool HevKrUI3DBaseObjectRHN::IsVisible() const { return !m_source || m_source->IsVisible(); }

// Visibility lives in the source, so this shows or hides whatever else shares it. Without a source
// the call does nothing and the drawable counts as visible.
void HevKrUI3DBaseObjectRHN::SetVisible(bool visible) {
    if (m_source) {
        m_source->SetVisible(visible);
    }
}

void HevKrUI3DBaseObjectRHN::SetAxis(const Krx3DAxis& axis) { m_xform = AxisToONXform(axis); }

Krx3DAxis HevKrUI3DBaseObjectRHN::GetAxis() const { return ONXformToAxis(m_xform); }

// A selected source beats an override, so an overridden drawable still shows its selection.
// Otherwise the override's copy comes first, then the source, then the copy of a drawable without
// source.
ON_Color HevKrUI3DBaseObjectRHN::DrawColor() const {
    if (m_source && (m_source->IsSelected() || !m_override)) {
        return ToColor(m_source->GetDisplayColor());
    }
    return ToColor(m_copy.GetDisplayColor());
}

// Unlike the colour, width and pattern do not look at the selection: an overridden drawable keeps
// its own line style while selected.
int HevKrUI3DBaseObjectRHN::DrawWidth() const {
    return m_source && !m_override ? m_source->GetLineWidth() : m_copy.GetLineWidth();
}

unsigned int HevKrUI3DBaseObjectRHN::DrawPattern() const {
    return static_cast<unsigned int>(m_source && !m_override ? m_source->GetLinePattern() : m_copy.GetLinePattern());
}

// ---------------------------------------------------------------- points

HevKrUI3DPointRHN::HevKrUI3DPointRHN(const Krx3DPoint& position, const Krx3DPoint& offset, bool pixelScaled,
                                     bool screenAnchored, bool filled)
    : HevKrUI3DBaseObjectRHN(kUI3DKindPoint), position(position), offset(offset), pixelScaled(pixelScaled),
      screenAnchored(screenAnchored), filled(filled), lastDrawn(position) {}

// The place is worked out anew for the view being drawn and kept for PickDistance. With several
// views lastDrawn belongs to the one drawn last.
void HevKrUI3DPointRHN::Draw(CRhinoDisplayPipeline& pipeline) {
    lastDrawn = Xf(m_xform, PlacePoint(position, pipeline.VP(), pixelScaled, screenAnchored, offset));
    HevKrUI3DDrawMarker(pipeline, lastDrawn, DrawColor(), filled);
}

double HevKrUI3DPointRHN::PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) {
    closest = pixelScaled || screenAnchored ? lastDrawn : position;
    return HevKrUI3DPointDistance(pickLine, closest);
}

// ---------------------------------------------------------------- rulers

HevKrUI3DFixedRulerRHN::HevKrUI3DFixedRulerRHN(const Krx3DPoint& origin, const Krx3DVector& direction)
    : HevKrUI3DBaseObjectRHN(kUI3DKindRuler), origin(origin), direction(direction) {}

// The ruler that follows the screen: its direction is zero because Draw takes a camera axis by the
// selector. The 201 ticks count the origin and 200 steps to each side.
HevKrUI3DFixedRulerRHN::HevKrUI3DFixedRulerRHN(const Krx3DPoint& origin, int selector)
    : HevKrUI3DBaseObjectRHN(kUI3DKindRuler), origin(origin), direction(0, 0, 0), selector(selector), tickCount(201),
      screenMode(true) {}

// Turns the ruler to a model direction. The direction should have length 1, since ticks are set at
// multiples of it while the labels show the bare distance. The tick count stays as it was.
void HevKrUI3DFixedRulerRHN::SetDirection(const Krx3DPoint& o, const Krx3DVector& d) {
    origin = o;
    direction = d;
    selector = 0;
    screenMode = false;
}

void HevKrUI3DFixedRulerRHN::SetScreenAxis(const Krx3DPoint& o, int s) {
    origin = o;
    selector = s;
    screenMode = true;
}

// Picks a power of ten for the tick spacing so that ticks stay apart on the screen at any zoom in
// its range. For c = 5 the band from 3.3 to 33 fits, so the spacing is 10. Within the bands the
// spacing lies between about 0.3 and 3 times c, which at 14 pixels for c is some 4 to 42 pixels. A
// c below 0.000033 or from 330000 up gets 100000.
double HevKrUI3DFixedRulerRHN::SpacingFor(double c) {
    double low = 33000.0, spacing = 100000.0;
    for (int i = 0; i < 10; ++i) {
        if (c >= low && c < low * 10.0) {
            return spacing;
        }
        low /= 10.0;
        spacing /= 10.0;
    }
    return 100000.0;
}

// The decimals follow the step w between two labels, so that neighbours do not round to the same
// text: a step of 100 needs none, one of 0.5 needs one.
const char* HevKrUI3DFixedRulerRHN::LabelFormat(double w) {
    if (w >= 1.0) {
        return "%2.lf";
    }
    if (w >= 0.1) {
        return "%2.1lf";
    }
    if (w >= 0.01) {
        return "%2.2lf";
    }
    if (w >= 0.001) {
        return "%2.3lf";
    }
    if (w >= 0.0001) {
        return "%2.4lf";
    }
    return "%2.5lf";
}

double HevKrUI3DFixedRulerRHN::PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) {
    if (!drawn) {
        return kUI3DNoPick;
    }
    return HevKrUI3DSegmentDistance(pickLine, lastStart, lastEnd, closest);
}

// Everything is sized from c, the world length of 14 pixels, so the ruler keeps its look while
// zooming and just the spacing jumps by tens.
void HevKrUI3DFixedRulerRHN::Draw(CRhinoDisplayPipeline& pipeline) {
    drawn = false;  // a ruler the view does not show cannot be grabbed
    const ON_Viewport& vp = pipeline.VP();
    const double c = 7.0 * TwoPixelSize(vp);
    Krx3DVector cx, cy, cz;
    CameraAxes(vp, cx, cy, cz);
    Krx3DVector a, t;
    if (screenMode) {
        a = selector == 1 ? cx : cy;
        t = selector == 1 ? cy : cx;
    } else {
        // A model ruler shows when its direction runs along the camera's x or y, either way round:
        // a direction opposite to camera x has the angle pi, and kPi - ax is 0. The ticks then
        // take the other camera axis. Seen askew, the ruler is left out, and as drawn is already
        // false it cannot be picked.
        const double ax = direction.AngleTo(cx);
        const double ay = direction.AngleTo(cy);
        const bool alongX = ax < alignTolerance || kPi - ax < alignTolerance;
        const bool alongY = ay < alignTolerance || kPi - ay < alignTolerance;
        if (alongY) {
            a = direction;
            t = cx;
        } else if (alongX) {
            a = direction;
            t = cy;
        } else {
            return;
        }
    }
    const double s = SpacingFor(c);
    const ON_Color color = m_source ? ToColor(m_source->GetDisplayColor()) : ON_Color();
    // 14000 pixels to either side of the origin, far enough to run past the view's edges while the
    // origin is in or near the view. These ends are also what PickDistance measures to.
    lastStart = origin + a * (1000.0 * c);
    lastEnd = origin - a * (1000.0 * c);
    drawn = true;
    pipeline.DrawLine(On(lastStart), On(lastEnd), color, 1);
    for (int side = 0; side < 2; ++side) {
        const double sign = side == 0 ? 1.0 : -1.0;
        for (int i = 0; i < tickCount; ++i) {
            // The test for 10 must come before the one for 5, as every tenth tick is also a fifth.
            // Tick 0 is drawn by both sides at the same place.
            const double w = i % 10 == 0 ? tenthFactor : (i % 5 == 0 ? fifthFactor : 1.0);
            const Krx3DPoint p = origin + a * (sign * i * s);
            pipeline.DrawLine(On(p), On(p + t * (lengthFactor * tickFactor * c * w)), color, 1);
        }
    }
    if (pipeline.DisplayAttrs() != nullptr) {
        pipeline.DisplayAttrs()->m_ObjectColor = color;
    }
    const char* format = LabelFormat(10.0 * s);
    // A tenth part above the end of a tenth tick, so that the label stands clear of it.
    const double lift = lengthFactor * tickFactor * tenthFactor * 1.1 * c;
    for (int side = 0; side < 2; ++side) {
        const double sign = side == 0 ? 1.0 : -1.0;
        // One label for every tenth tick: 201 ticks give 20 labels a side, at 0 to 190 spacings.
        // With a spacing of 10, j = 3 stands at 300 and reads "300 mm". Both sides show the
        // distance from the origin without a sign.
        for (int j = 0; j < tickCount / 10; ++j) {
            const double v = 10.0 * j * s;
            const std::string label = HevKrFormatC(format, v) + " mm";
            pipeline.DrawString(ON_wString(label.c_str()), color, On(origin + a * (sign * v) + t * lift), false, 12,
                                u"Arial");
        }
    }
}

// ---------------------------------------------------------------- texts with a leader

HevKrUI3DFixedPointTxtLineRHN::HevKrUI3DFixedPointTxtLineRHN(const Krx3DPoint& position,
                                                             const Krx3DVector& direction, const Krx3DPoint& offset,
                                                             bool screenAnchored, bool pixelScaled,
                                                             bool cameraRelative, const HevKrWString& text,
                                                             float height, float leaderLength, bool dotMode,
                                                             bool noLeader)
    : HevKrUI3DBaseObjectRHN(kUI3DKindTextLine), position(position), direction(direction), offset(offset),
      screenAnchored(screenAnchored), pixelScaled(pixelScaled), cameraRelative(cameraRelative), text(text),
      height(height), leaderLength(leaderLength), dotMode(dotMode), noLeader(noLeader), lastAnchor(position),
      lastText(position) {}

// The text's place before any search for room, and the base its axis starts from. The leader's
// length counts in two-pixel units, so 20 puts the text 40 pixels from the anchor at the target's
// depth if the direction has length 1.
void HevKrUI3DFixedPointTxtLineRHN::PointAndBase(const ON_Viewport& vp, Krx3DPoint& point, Krx3DPoint& base) const {
    const double u = TwoPixelSize(vp);
    const Krx3DPoint anchor = Xf(m_xform, PlacePoint(position, vp, pixelScaled, screenAnchored, offset));
    Krx3DVector cx, cy, cz;
    CameraAxes(vp, cx, cy, cz);
    const Krx3DVector* d = &direction;
    Krx3DVector relative;
    const double* dd = direction.GetData();
    // The direction's three numbers are then amounts along camera x, y and z, so (0, 1, 0) sets
    // the text straight up on the screen however the view is turned.
    if (cameraRelative) {
        relative = cx * dd[0] + cy * dd[1] + cz * dd[2];
        d = &relative;
    }
    if (screenAnchored && !cameraRelative) {
        const double k = pixelScaled ? u : 1.0;
        const Krx3DPoint b = TargetPoint(vp) + cx * (offset.GetX() * u) + cy * (offset.GetY() * u);
        point = b + Vec(Scaled(position, k)) + *d * (u * leaderLength);
    } else {
        point = anchor + *d * (u * leaderLength);
    }
    base = Xf(m_xform, PlacePoint(beyondBase, vp, pixelScaled, screenAnchored, offset));
}

// Though const, this has an effect when beyond is set and there is a room: the place found is
// entered there as taken. A second call with the same room would meet the text's own box, so Draw
// calls it once and keeps the results.
void HevKrUI3DFixedPointTxtLineRHN::Compute(const ON_Viewport& vp, Krx3DPoint& anchor, Krx3DPoint& textPoint,
                                            bool* hidden) const {
    if (hidden != nullptr) {
        *hidden = false;
    }
    anchor = Xf(m_xform, PlacePoint(position, vp, pixelScaled, screenAnchored, offset));
    Krx3DPoint base;
    PointAndBase(vp, textPoint, base);
    if (beyond) {
        bool none = false;
        textPoint = PlaceBeyond(vp, textPoint, base, none);
        if (hidden != nullptr) {
            *hidden = none;
        }
    }
}

// Moves an axis' letter past the axis' tip, so that it covers neither the axis nor the rest of the
// frame. The work is done in pixels and the result brought back at the tip's own depth pz. If the
// view cannot project, the point is answered unmoved and not hidden.
Krx3DPoint HevKrUI3DFixedPointTxtLineRHN::PlaceBeyond(const ON_Viewport& vp, const Krx3DPoint& point,
                                                      const Krx3DPoint& base, bool& hidden) const {
    hidden = false;
    double px = 0, py = 0, pz = 0, bx = 0, by = 0;
    if (!WorldToScreen(vp, point, nullptr, px, py, &pz) || !WorldToScreen(vp, base, nullptr, bx, by)) {
        return point;
    }
    double dx = px - bx, dy = py - by;
    const double length = std::hypot(dx, dy);
    // Measured at the height it is drawn at, so that the place found is the
    // place it takes.
    const int pixels = dotMode ? zh::kNormalTextPixels : zh::DrawnTextPixels(height);
    const zh::ScreenRect box = zh::TextRectAt(
        zh::MeasureText(ON_wString(Wide(text).c_str()), ON_wString(u"Arial"), pixels), 0.0, 0.0, true, dotMode);
    if ((point - base).Length() == 0.0) {
        // Set past its own base it names no axis: it stands beside the base,
        // where the frame's axes leave it most room.
        return PlaceBeside(vp, px, py, pz, box, hidden);
    }
    if (!(length > 0.0)) {
        // Seen end on the axis has no direction on the screen to name.
        hidden = true;
        return point;
    }
    dx /= length, dy /= length;
    // From the text's middle to its edge along the direction.
    const double inf = std::numeric_limits<double>::infinity();
    // How far the box reaches from its middle along the direction before leaving through a side or
    // through top or bottom, whichever comes first. A 20 by 10 box has reach 10 on a level axis,
    // so an axis under 20 pixels long loses its letter. The infinity takes out the side a level or
    // upright direction does not meet.
    const double reach = std::min(std::abs(dx) > 1e-9 ? 0.5 * box.Width() / std::abs(dx) : inf,
                                  std::abs(dy) > 1e-9 ? 0.5 * box.Height() / std::abs(dy) : inf);
    if (length < 2.0 * reach) {
        // The axis is drawn shorter than its letter: a letter there would
        // stand for an axis the eye cannot find.
        hidden = true;
        return point;
    }
    // From the text's middle back to its corner nearest the point along the
    // direction: set this far out (and a few pixels more), the whole text
    // lies past the point, none of it beside the axis' end.
    const double behind = 0.5 * box.Width() * std::abs(dx) + 0.5 * box.Height() * std::abs(dy);
    // Added to behind, which is 10 for that box on a level axis: the text's middle lands 13 pixels
    // past the tip and its near edge 3 pixels past. Without a room this place is taken unchecked.
    constexpr double kClearPixels = 3.0;
    if (room == nullptr) {
        return ScreenToWorld(vp, px + dx * (behind + kClearPixels), py + dy * (behind + kClearPixels), pz);
    }
    if (px < room->view.left || px > room->view.right || py < room->view.top || py > room->view.bottom) {
        // The tip lies outside the view: a letter at the view's edge would
        // name an axis end nobody sees.
        hidden = true;
        return point;
    }
    // Out along the axis pixel by pixel, as far as two letter heights, to
    // the first place free of the rest of the frame.
    Krx3DPoint placed;
    if (SlideToFreePlace(vp, px, py, pz, dx, dy, behind + kClearPixels, 2.0 * std::max(box.Height(), 8.0), box,
                         placed)) {
        return placed;
    }
    // No free place names this axis unmistakably.
    hidden = true;
    return point;
}

// Needs a room: callers test for null first. On success the place is reserved straight away, so
// letters placed later keep off it, and letters placed earlier have the first choice. On failure
// placed is not written.
bool HevKrUI3DFixedPointTxtLineRHN::SlideToFreePlace(const ON_Viewport& vp, double px, double py, double pz,
                                                      double dx, double dy, double from, double slide,
                                                      const zh::ScreenRect& box, Krx3DPoint& placed) const {
    // Out along the direction pixel by pixel, from `from` for `slide`
    // pixels more, to the first place free of the rest of the frame.
    for (double t = from; t <= from + slide; t += 1.0) {
        const double cx = px + dx * t, cy = py + dy * t;
        const zh::ScreenRect at{box.left + cx, box.top + cy, box.right + cx, box.bottom + cy};
        if (room->Free(at, px, py)) {
            room->AddText(at);
            placed = ScreenToWorld(vp, cx, cy, pz);
            return true;
        }
    }
    return false;
}

// Finds a place around a base for a text that has no axis of its own. It tries 16 directions,
// widest clear of the axes first, and slides outward in each. The text is hidden when none of them
// has room.
Krx3DPoint HevKrUI3DFixedPointTxtLineRHN::PlaceBeside(const ON_Viewport& vp, double px, double py, double pz,
                                                      const zh::ScreenRect& box, bool& hidden) const {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kClearPixels = 3.0;
    constexpr int kDirections = 16;
    // The screen directions of the axes that start here: a direction far
    // from all of them reads as no axis' letter.
    std::vector<double> axes;
    if (room != nullptr) {
        for (const HevKrUI3DLetterRoom::Tip& t : room->tips) {
            // An axis counts when its base falls within half a pixel of this one and its tip does
            // not: one seen end on has no direction on the screen to avoid.
            if (std::hypot(t.bx - px, t.by - py) <= 0.5 && std::hypot(t.x - px, t.y - py) > 0.5) {
                axes.push_back(std::atan2(t.y - t.by, t.x - t.bx));
            }
        }
    }
    struct Candidate {
        double angle, clearance;
    };
    std::vector<Candidate> candidates;
    for (int k = 0; k < kDirections; ++k) {
        // From down-left round, so that with nothing to keep clear of the
        // text stands below the base, off to the left.
        const double angle = 0.75 * kPi - k * 2.0 * kPi / kDirections;
        // The angle to the nearest axis; the remainder wraps differences, so 350 degrees counts as
        // 10. With axes to the right and straight up, the first candidate, down-left, is 135
        // degrees from both and wins.
        double clearance = kPi;
        for (const double a : axes) {
            const double d = std::abs(std::remainder(angle - a, 2.0 * kPi));
            clearance = std::min(clearance, d);
        }
        candidates.push_back({angle, clearance});
    }
    // The stable sort keeps equal candidates in the order tried, which makes down-left the choice
    // with no axes at all. The small margin treats rounding differences as ties, so the text does
    // not jump between equal directions.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.clearance > b.clearance + 1e-9; });
    for (const Candidate& c : candidates) {
        const double dx = std::cos(c.angle), dy = std::sin(c.angle);
        const double behind = 0.5 * box.Width() * std::abs(dx) + 0.5 * box.Height() * std::abs(dy);
        if (room == nullptr) {
            return ScreenToWorld(vp, px + dx * (behind + kClearPixels), py + dy * (behind + kClearPixels), pz);
        }
        // Only where it is seen to belong to this base: no nearer than its
        // own height to another axis.
        if (c.clearance < kPi / 8.0 - 1e-9) {
            // The candidates are sorted by clearance, so the ones that follow are no better and
            // the search can end here.
            break;
        }
        Krx3DPoint placed;
        if (SlideToFreePlace(vp, px, py, pz, dx, dy, behind + kClearPixels, std::max(box.Height(), 8.0), box,
                             placed)) {
            return placed;
        }
    }
    hidden = true;
    return ScreenToWorld(vp, px, py, pz);
}

namespace {

// Whether the segment crosses the inside of the box (Liang-Barsky clipping).
bool SegmentMeetsBox(const HevKrUI3DLetterRoom::Segment& s, const zh::ScreenRect& box) {
    // t0 and t1 hold the stretch of the segment still inside, as fractions of its length, and the
    // four sides cut it down in turn. A segment from (0, 5) to (20, 5) enters a box spanning 5 to
    // 15 and 0 to 10 at t0 = 0.25, leaves at t1 = 0.75 and so meets it.
    double t0 = 0.0, t1 = 1.0;
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.x0 - box.left, box.right - s.x0, s.y0 - box.top, box.bottom - s.y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            // Parallel to this side there is no crossing to compute: the segment lies outside or
            // on the edge, which rules it out, or this side does not limit it.
            if (q[i] <= 0.0) {
                return false;
            }
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
        // An empty stretch means a miss; equal ends mean that just a corner or edge is touched,
        // which does not count as crossing.
        if (t0 >= t1) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The box is widened as it is stored, while Free tests new boxes at their bare size, so the gap
// between two texts is counted once.
void HevKrUI3DLetterRoom::AddText(const zh::ScreenRect& box) {
    const zh::LabelLayoutLimits limits;
    blocked.push_back({box.left - limits.side_gap, box.top - limits.gap, box.right + limits.side_gap,
                       box.bottom + limits.gap});
}

// A letter's place must lie wholly in the view, off the taken boxes and the frame's lines, and
// nearer its own tip (tx, ty) than another. Adding boxes can only make places unfree, so the order
// in which letters are placed matters.
bool HevKrUI3DLetterRoom::Free(const zh::ScreenRect& box, double tx, double ty) const {
    if (box.left < view.left || box.right > view.right || box.top < view.top || box.bottom > view.bottom) {
        return false;
    }
    for (const zh::ScreenRect& b : blocked) {
        // Strict comparisons: boxes that merely touch do not overlap.
        if (box.left < b.right && b.left < box.right && box.top < b.bottom && b.top < box.bottom) {
            return false;
        }
    }
    for (const Segment& s : segments) {
        if (SegmentMeetsBox(s, box)) {
            return false;
        }
    }
    // The letter's middle nearer its own tip than any other.
    const double mx = 0.5 * (box.left + box.right), my = 0.5 * (box.top + box.bottom);
    const double own = std::hypot(mx - tx, my - ty);
    for (const Tip& t : tips) {
        // Tips within half a pixel of (tx, ty) are the letter's own and are skipped. Against
        // another tip an equal distance is refused too: with its own tip 13 pixels away and
        // another 12 or 13, a reader could take the letter for the other axis.
        if (std::hypot(t.x - tx, t.y - ty) > 0.5 && !(own < std::hypot(mx - t.x, my - t.y))) {
            return false;
        }
    }
    return true;
}

// The places and the hidden flag are kept for PickDistance before anything is drawn, so a text
// left out in this frame cannot be picked either.
void HevKrUI3DFixedPointTxtLineRHN::Draw(CRhinoDisplayPipeline& pipeline) {
    Compute(pipeline.VP(), lastAnchor, lastText, &lastHidden);
    if (lastHidden) {
        return;
    }
    const ON_Color color = DrawColor();
    if (pipeline.DisplayAttrs() != nullptr) {
        pipeline.DisplayAttrs()->m_ObjectColor = color;
    }
    // A leader shorter than 0.01 world units is skipped; its ends practically coincide.
    if (!noLeader && (lastText - lastAnchor).Length() > 0.01) {
        pipeline.DrawLine(On(lastAnchor), On(lastText), color, 1);
    }
    const ON_wString string(Wide(text).c_str());
    if (dotMode) {
        // A black box, or a white one behind a text too dark to read on it.
        const ON_Color box = zh::ContrastRatio(ON_Color(0, 0, 0), color) >= 4.5 ? ON_Color(0, 0, 0)
                                                                              : zh::LegibleBacking(color);
        pipeline.DrawDot(On(lastText), string, box, color);
    } else {
        pipeline.DrawString(string, color, On(lastText), true, zh::DrawnTextPixels(height), u"Arial");
    }
    // Must directly follow the text's own draw call, as the mark goes to the text drawn last.
    if (beyond && room != nullptr) {
        // Set clear of the rest of the frame just now: the view's text
        // layout keeps it where it stands.
        zh::MarkLastTextPlaced(pipeline);
    }
}

// The cursor inside the text's drawn box counts as distance 0. Failing that, a text with a leader
// can be taken at its anchor, though not along the leader. 99999.99 stands for no hit, and closest
// is then left alone, so callers must look at the distance first.
double HevKrUI3DFixedPointTxtLineRHN::PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) {
    if (lastHidden) {
        return 99999.99;
    }
    const ON_Viewport* vp = ActiveViewport();
    double cx = 0, cy = 0, sx = 0, sy = 0;
    if (vp != nullptr && CursorClientPosition(cx, cy) && WorldToScreen(*vp, lastText, nullptr, sx, sy)) {
        // A dot takes the mouse on its box, where it shows, and no further.
        double l, r, t, b;
        if (MeasureString(*vp, text, height, dotMode, sx, sy, l, r, t, b) && l < cx && cx < r && t < cy &&
            cy < b) {
            closest = lastText;
            return 0.0;
        }
    }
    if (noLeader) {
        return 99999.99;
    }
    const double d = HevKrUI3DPointDistance(pickLine, lastAnchor);
    if (d < 99999.99) {
        closest = lastAnchor;
        return d;
    }
    return 99999.99;
}

// ---------------------------------------------------------------- points with a leader

HevKrUI3DFixedPointLineRHN::HevKrUI3DFixedPointLineRHN(const Krx3DPoint& position, const Krx3DVector& direction,
                                                       const Krx3DPoint& offset, bool screenAnchored, bool pixelScaled,
                                                       bool filled, float leaderLength, bool withLeader)
    : HevKrUI3DBaseObjectRHN(kUI3DKindPointLine), position(position), direction(direction), offset(offset),
      screenAnchored(screenAnchored), pixelScaled(pixelScaled), filled(filled), leaderLength(leaderLength),
      withLeader(withLeader), lastAnchor(position), lastEnd(position) {}

// The marker sits at the far end of the leader, not at the stored position. The leader's length
// counts in two-pixel units: 10 puts the marker 20 pixels away at the target's depth.
void HevKrUI3DFixedPointLineRHN::Draw(CRhinoDisplayPipeline& pipeline) {
    const ON_Viewport& vp = pipeline.VP();
    const double u = TwoPixelSize(vp);
    lastAnchor = Xf(m_xform, PlacePoint(position, vp, pixelScaled, screenAnchored, offset));
    if (screenAnchored) {
        Krx3DVector cx, cy, cz;
        CameraAxes(vp, cx, cy, cz);
        const double k = pixelScaled ? u : 1.0;
        const Krx3DPoint base = TargetPoint(vp) + cx * (offset.GetX() * u) + cy * (offset.GetY() * u);
        lastEnd = base + Vec(Scaled(position, k)) + direction * (u * leaderLength);
    } else {
        lastEnd = lastAnchor + direction * (u * leaderLength);
    }
    const ON_Color color = DrawColor();
    if (withLeader && (lastEnd - lastAnchor).Length() > 0.01) {
        pipeline.DrawLine(On(lastAnchor), On(lastEnd), color, 1);
    }
    HevKrUI3DDrawMarker(pipeline, lastEnd, color, filled);
}

// The marker at the end is what the user grabs; neither the leader nor the anchor answers. Before
// the first Draw lastEnd is the stored position.
double HevKrUI3DFixedPointLineRHN::PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) {
    closest = lastEnd;
    return HevKrUI3DPointDistance(pickLine, lastEnd);
}

// ---------------------------------------------------------------- texts

HevKrUI3DFixedPointTxtRHN::HevKrUI3DFixedPointTxtRHN(const Krx3DPoint& position, const Krx3DPoint& offset,
                                                     bool screenAnchored, bool pixelScaled, const HevKrWString& text,
                                                     float height)
    : HevKrUI3DBaseObjectRHN(kUI3DKindText), position(position), offset(offset), screenAnchored(screenAnchored),
      pixelScaled(pixelScaled), text(text), height(height), lastText(position) {}

void HevKrUI3DFixedPointTxtRHN::Draw(CRhinoDisplayPipeline& pipeline) {
    lastText = Xf(m_xform, PlacePoint(position, pipeline.VP(), pixelScaled, screenAnchored, offset));
    pipeline.DrawString(ON_wString(Wide(text).c_str()), DrawColor(), On(lastText), true, zh::DrawnTextPixels(height),
                        u"Arial");
}

// The pick line is not used: a text has a size in pixels, not in the model, so the cursor is held
// against its box. On or outside the box's edge the answer is 99999.99 and closest is not written.
double HevKrUI3DFixedPointTxtRHN::PickDistance(const Krx3DLine&, Krx3DPoint& closest) {
    const ON_Viewport* vp = ActiveViewport();
    double cx = 0, cy = 0, sx = 0, sy = 0;
    if (vp != nullptr && CursorClientPosition(cx, cy) && WorldToScreen(*vp, lastText, nullptr, sx, sy)) {
        double l, r, t, b;
        if (MeasureString(*vp, text, height, false, sx, sy, l, r, t, b) && l < cx && cx < r && t < cy && cy < b) {
            closest = lastText;
            return 0.0;
        }
    }
    return 99999.99;
}

// ---------------------------------------------------------------- lines

HevKrUI3DFixedLineRHN::HevKrUI3DFixedLineRHN(const Krx3DPoint& start, const Krx3DPoint& end, const Krx3DPoint& offset,
                                             bool pixelScaled, bool screenAnchored, bool inference)
    : HevKrUI3DBaseObjectRHN(kUI3DKindLine), start(start), end(end), offset(offset), pixelScaled(pixelScaled),
      screenAnchored(screenAnchored), inference(inference), lastStart(start), lastEnd(end) {}

// Both ends are placed on their own with the same offset, so a pixel-scaled line keeps its length
// on the screen. An inference line takes its colour from the attributes but not their width or
// pattern.
void HevKrUI3DFixedLineRHN::Draw(CRhinoDisplayPipeline& pipeline) {
    const ON_Viewport& vp = pipeline.VP();
    lastStart = Xf(m_xform, PlacePoint(start, vp, pixelScaled, screenAnchored, offset));
    lastEnd = Xf(m_xform, PlacePoint(end, vp, pixelScaled, screenAnchored, offset));
    if (inference) {
        // The host's inference-line style (argument 2): dashed, width 1.
        pipeline.DrawLine(On(lastStart), On(lastEnd), DrawColor(), 1, 0xf0f0f0f0u);
    } else {
        pipeline.DrawLine(On(lastStart), On(lastEnd), DrawColor(), DrawWidth(), DrawPattern());
    }
}

// Measured to the ends as last drawn, before that to those given at construction.
double HevKrUI3DFixedLineRHN::PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) {
    return HevKrUI3DSegmentDistance(pickLine, lastStart, lastEnd, closest);
}

// ---------------------------------------------------------------- arcs

HevKrUI3DFixedArcRHN::HevKrUI3DFixedArcRHN(const Krx3DPoint& centre, const Krx3DVector& axis,
                                           const Krx3DVector& startDirection, float radius, float startAngle,
                                           float endAngle, const Krx3DPoint& offset, bool screenAnchored,
                                           bool pixelScaled)
    : HevKrUI3DBaseObjectRHN(kUI3DKindArc), centre(centre), axis(axis), startDirection(startDirection),
      radius(radius), startAngle(startAngle), endAngle(endAngle), offset(offset), screenAnchored(screenAnchored),
      pixelScaled(pixelScaled) {}

// The arc that turns to the viewer: the axis and start direction set here are placeholders, since
// Compute replaces them by the camera's while viewFacing is set.
HevKrUI3DFixedArcRHN::HevKrUI3DFixedArcRHN(const Krx3DPoint& centre, float radius, float startAngle, float endAngle,
                                           bool screenAnchored, bool pixelScaled, const Krx3DPoint& offset)
    : HevKrUI3DBaseObjectRHN(kUI3DKindArc), centre(centre), axis(0, 0, 1), startDirection(1, 0, 0), radius(radius),
      startAngle(startAngle), endAngle(endAngle), offset(offset), screenAnchored(screenAnchored),
      pixelScaled(pixelScaled), viewFacing(true) {}

// The arc as points in the world, with the drawable's transform applied. Angles are in radians and
// run from the start direction around the axis by the right-hand rule.
std::vector<Krx3DPoint> HevKrUI3DFixedArcRHN::Compute(const ON_Viewport& vp) const {
    const double u = TwoPixelSize(vp);
    Krx3DPoint o = centre;
    // A centre in model units stays where it was given. So does that of a view-facing arc not
    // anchored to the screen, whose radius can still follow the pixel size: it marks a fixed spot
    // at a steady size.
    if (pixelScaled && !(viewFacing && !screenAnchored)) {
        o = PlacePoint(centre, vp, pixelScaled, screenAnchored, offset);
    }
    Krx3DVector x = axis, y = startDirection;
    // The plane's normal becomes the camera's z and its start direction camera y x z, which is
    // camera x. Angle 0 therefore lies to the right on the screen and angles grow anticlockwise.
    if (viewFacing) {
        Krx3DVector cx, cy, cz;
        CameraAxes(vp, cx, cy, cz);
        x = cz;
        y = cy.Cross(cz);
    }
    // One unit of a pixel-scaled radius is four pixels, so a radius of 10 gives 40 at the target's
    // depth.
    const double r = pixelScaled ? radius * 2.0 * u : radius;
    // The plane's x axis is Y, its y axis X x Y.
    const Krx3DVector px = Unit(y);
    const Krx3DVector py = Unit(x.Cross(y));
    const double sweep = static_cast<double>(endAngle) - startAngle;
    // Twenty steps per radian: a quarter turn of 1.5708 gives 31 steps and 32 points. A sweep
    // below 0.05 or a negative one gives n <= 0 and a single point, which also keeps the division
    // by n below from meeting zero.
    const int n = static_cast<int>(sweep * 20.0);
    std::vector<Krx3DPoint> points;
    if (n <= 0) {
        points.push_back(Xf(m_xform, o + px * (r * std::cos(startAngle)) + py * (r * std::sin(startAngle))));
        return points;
    }
    points.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const double a = startAngle + i * sweep / n;
        points.push_back(Xf(m_xform, o + px * (r * std::cos(a)) + py * (r * std::sin(a))));
    }
    return points;
}

void HevKrUI3DFixedArcRHN::Draw(CRhinoDisplayPipeline& pipeline) {
    lastPolyline = Compute(pipeline.VP());
    pipeline.DrawPolyline(ToPolyline(lastPolyline), DrawColor(), DrawWidth(), DrawPattern());
}

// Measured to the points of the polyline, not to the chords between them; with about 1/20 radian
// between points the gaps are small against the radius. An arc not yet drawn, or one of a single
// point, cannot be picked.
double HevKrUI3DFixedArcRHN::PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) {
    if (lastPolyline.size() < 2) {
        return kUI3DNoPick;
    }
    double best = std::numeric_limits<double>::infinity();
    for (const Krx3DPoint& p : lastPolyline) {
        const double d = HevKrUI3DPointDistance(pickLine, p);
        if (d < best) {
            best = d;
            closest = p;
        }
    }
    return best;
}

// ---------------------------------------------------------------- arrows

HevKrUI3DFixedArrowRHN::HevKrUI3DFixedArrowRHN(const Krx3DPoint& start, const Krx3DVector& direction, double length,
                                               double headLength, const Krx3DPoint& offset, bool screenAnchored,
                                               bool pixelScaled)
    : HevKrUI3DBaseObjectRHN(kUI3DKindArrow), start(start), direction(direction),
      shaftLength(static_cast<float>(1.5 * length)), headLength(static_cast<float>(1.5 * headLength)), offset(offset),
      screenAnchored(screenAnchored), pixelScaled(pixelScaled) {}

// Shaft and head have a screen size even when pixelScaled is off; that flag scales just the start
// point. The constructor already multiplied both lengths by 1.5, so a length of 10 is stored as 15
// and drawn 15 * 2 * 2 = 60 pixels long. The direction should have length 1.
void HevKrUI3DFixedArrowRHN::Compute(const ON_Viewport& vp) {
    const double u = TwoPixelSize(vp);
    const double k = pixelScaled ? 2.0 * u : 1.0;
    Krx3DVector cx, cy, cz;
    CameraAxes(vp, cx, cy, cz);
    Krx3DPoint s = Scaled(start, k);
    if (screenAnchored) {
        s = FrustumCentre(vp) + cx * (offset.GetX() * 2.0 * u) + cy * (offset.GetY() * 2.0 * u) + Vec(s);
    }
    // Across the arrow and square to the line of sight, so the flat head turns its face to the
    // viewer. An arrow pointing straight at the viewer has no such side: it becomes zero and the
    // head shrinks to a line.
    const Krx3DVector side = Unit(direction.Cross(cz));
    const Krx3DPoint tip = s + direction * (shaftLength * 2.0 * u);
    const Krx3DPoint neck = s + direction * ((shaftLength - headLength) * 2.0 * u);
    const Krx3DPoint c1 = neck + side * (headLength * 2.0 * u * 0.3);
    const Krx3DPoint c2 = neck - side * (headLength * 2.0 * u * 0.3);
    // One stroke draws shaft and head outline: start, tip, both corners, tip again. PickDistance
    // takes the first two points as the shaft, so their order must stay.
    lastShaft = {Xf(m_xform, s), Xf(m_xform, tip), Xf(m_xform, c1), Xf(m_xform, c2), Xf(m_xform, tip)};
    lastHead = {Xf(m_xform, c1), Xf(m_xform, c2), Xf(m_xform, tip)};
}

void HevKrUI3DFixedArrowRHN::Draw(CRhinoDisplayPipeline& pipeline) {
    Compute(pipeline.VP());
    const ON_Color color = DrawColor();
    pipeline.DrawPolyline(ToPolyline(lastShaft), color, 1);
    ON_3dPoint head[3] = {On(lastHead[0]), On(lastHead[1]), On(lastHead[2])};
    pipeline.DrawPolygon(head, 3, color, true);
}

double HevKrUI3DFixedArrowRHN::PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) {
    // An arrow that was never drawn has no points yet, so they are computed here for the active
    // view.
    if (lastShaft.size() < 2) {
        const ON_Viewport* vp = ActiveViewport();
        if (vp == nullptr) {
            return kUI3DNoPick;
        }
        Compute(*vp);
    }
    double best = HevKrUI3DSegmentDistance(pickLine, lastShaft[0], lastShaft[1], closest);
    // The five points include the head's corners, so the arrow can also be caught there, away from
    // its shaft.
    for (const Krx3DPoint& p : lastShaft) {
        const double d = HevKrUI3DPointDistance(pickLine, p);
        if (d < best) {
            best = d;
            closest = p;
        }
    }
    // Inside the head triangle: edge coordinates (w, a) of the point where
    // the pick line meets the head's plane.
    const Krx3DPoint& c1 = lastHead[0];
    const Krx3DVector e1 = lastHead[1] - c1;
    const Krx3DVector e2 = lastHead[2] - c1;
    const Krx3DVector n = e1.Cross(e2);
    Krx3DPoint lineStart;
    pickLine.PointAt(0.0, lineStart);
    Krx3DPoint lineEnd;
    pickLine.PointAt(1.0, lineEnd);
    const Krx3DVector dir = lineEnd - lineStart;
    const double denom = n.Dot(dir);
    // A head shrunk to a line has no plane, and a pick line parallel to the plane does not meet it
    // in one point; both skip the test of the inside, and the distances found so far stand.
    if (n.Length() > 0.0 && std::fabs(denom) > 1e-300) {
        const double t = n.Dot(c1 - lineStart) / denom;
        const Krx3DVector m = (lineStart + dir * t) - c1;
        const double g11 = e1.Dot(e1), g12 = e1.Dot(e2), g22 = e2.Dot(e2);
        const double det = g11 * g22 - g12 * g12;
        // Writes m, the meeting point seen from c1, as w * e1 + a * e2, which also works for edges
        // that are not at right angles. With e1 = (2, 0), e2 = (0, 4) and m = (0.5, 1): det = 64,
        // w = 16 / 64 = 0.25 and a = 16 / 64 = 0.25. Both are at least 0 and their sum is at most
        // 1, so the point is inside and the distance is 0.
        if (det > 0.0) {
            const double b1 = m.Dot(e1), b2 = m.Dot(e2);
            const double w = (b1 * g22 - b2 * g12) / det;
            const double a = (b2 * g11 - b1 * g12) / det;
            if (w >= 0.0 && a >= 0.0 && w + a <= 1.0) {
                best = 0.0;
                closest = c1 + e1 * w;
            }
        }
    }
    for (const Krx3DPoint& p : lastHead) {
        const double d = HevKrUI3DPointDistance(pickLine, p);
        if (d < best) {
            best = d;
            closest = p;
        }
    }
    return best;
}

// ---------------------------------------------------------------- polylines

HevKrUI3DON_PolylineRHN::HevKrUI3DON_PolylineRHN(std::vector<Krx3DPoint> points, const HevKrUI3DRgb& color, int width)
    : HevKrUI3DBaseObjectRHN(kUI3DKindPolyline), points(std::move(points)), color(color), width(width) {
    // The colour goes into the drawable's own copy, which DrawColor reads while there is no
    // source.
    m_copy.SetColor(color.red, color.green, color.blue);
}

// The width given at construction counts when there is no source or when the attributes are
// overridden; the pattern then comes from the copy. With a source and no override both follow the
// source.
void HevKrUI3DON_PolylineRHN::Draw(CRhinoDisplayPipeline& pipeline) {
    const bool fromSource = m_source && !m_override;
    const int w = fromSource ? m_source->GetLineWidth() : width;
    const unsigned int pattern =
        static_cast<unsigned int>(fromSource ? m_source->GetLinePattern() : m_copy.GetLinePattern());
    pipeline.DrawPolyline(ToPolyline(points), DrawColor(), w, pattern);
}

// ---------------------------------------------------------------- lights

HevKrUI3DFixedLightRHN::HevKrUI3DFixedLightRHN(const Krx3DPoint& position, const Krx3DPoint& offset,
                                               const Krx3DVector& direction, double length, double headLength,
                                               bool screenAnchored)
    : HevKrUI3DBaseObjectRHN(kUI3DKindLight), position(position), offset(offset), direction(direction),
      length(length), headLength(headLength), screenAnchored(screenAnchored), lastStart(position),
      lastBodyEnd(position), lastTip(position) {}

namespace {

// The host's cylinder drawing: both end circles and four side lines.
void DrawCylinder(CRhinoDisplayPipeline& pipeline, const Krx3DPoint& base, const Krx3DVector& height, double radius,
                  const ON_Color& color) {
    // Without a height there is no axis to build the circles around. This happens for a light
    // whose head takes its whole length: its body is then left out.
    if (height.Length() == 0.0) {
        return;
    }
    const Krx3DVector n = Unit(height);
    Krx3DVector e1 = n.Cross(Krx3DVector(1, 0, 0));
    if (e1.Length() < 1e-6) {
        e1 = n.Cross(Krx3DVector(0, 1, 0));
    }
    e1 = Unit(e1);
    const Krx3DVector e2 = n.Cross(e1);
    for (int end = 0; end < 2; ++end) {
        ON_Polyline circle;
        const Krx3DPoint c = end == 0 ? base : base + height;
        // Step 24 repeats the point of step 0, which closes the circle, as a polyline does not
        // close itself.
        for (int i = 0; i <= 24; ++i) {
            const double a = 2.0 * kPi * i / 24;
            circle.Append(On(c + e1 * (radius * std::cos(a)) + e2 * (radius * std::sin(a))));
        }
        pipeline.DrawPolyline(circle, color, 3);
    }
    for (int i = 0; i < 4; ++i) {
        const double a = kPi * i / 2;
        const Krx3DPoint p = base + e1 * (radius * std::cos(a)) + e2 * (radius * std::sin(a));
        pipeline.DrawLine(On(p), On(p + height), color, 3);
    }
}

}  // namespace

// A thick body and a head behind it, drawn as two cylinders end to end. Positions and lengths are
// in pixel units whether or not the light is anchored to the screen: length 30 with a head of 10
// gives 20 * 4 = 80 pixels of body and 40 of head.
void HevKrUI3DFixedLightRHN::Draw(CRhinoDisplayPipeline& pipeline) {
    const ON_Viewport& vp = pipeline.VP();
    const double u = TwoPixelSize(vp);
    lastStart = PlacePoint(position, vp, true, screenAnchored, offset);
    const Krx3DVector e = direction * ((length - headLength) * 2.0 * u);
    lastBodyEnd = lastStart + e;
    const Krx3DVector g = direction * (headLength * 2.0 * u);
    lastTip = lastBodyEnd + g;
    const ON_Color color = DrawColor();
    DrawCylinder(pipeline, lastStart, e, bodyRadiusFactor * (length - headLength) * 2.0 * u, color);
    DrawCylinder(pipeline, lastBodyEnd, g, headRadiusFactor * headLength * 2.0 * u, color);
}

// ---------------------------------------------------------------- work planes

HevKrUI3DFixedWorkPlaneRHN::HevKrUI3DFixedWorkPlaneRHN(const KrxMatPlane& plane, bool active)
    : HevKrUI3DBaseObjectRHN(kUI3DKindWorkPlane), plane(plane), active(active) {}

// A square of constant screen size around the plane's origin: d is 40 pixels, so it is 80 wide and
// says nothing about the plane's extent. The square and centre are kept for the pick.
void HevKrUI3DFixedWorkPlaneRHN::Draw(CRhinoDisplayPipeline& pipeline) {
    const double d = 20.0 * TwoPixelSize(pipeline.VP());
    Krx3DPoint o;
    plane.GetOrigin(o);
    Krx3DVector px, py;
    plane.GetXAxis(px);
    plane.GetYAxis(py);
    const Krx3DVector x = Unit(px);
    const Krx3DVector y = Unit(py);
    const ON_Color input = HevKrDisplayManagerAttributes::GetInstance().GetColor(16);
    lastSquare.clear();
    // The first corner comes again at the end: it closes the square and gives PickDistance its
    // fourth side.
    const double corners[5][2] = {{-d, -d}, {d, -d}, {d, d}, {-d, d}, {-d, -d}};
    for (const auto& c : corners) {
        lastSquare.push_back(Xf(m_xform, o + x * c[0] + y * c[1]));
    }
    ON_Color squareColor(200, 200, 200);
    // Selection goes before the active state, so a selected active plane has an orange square,
    // while its centre marker keeps the active colour.
    if (m_source && m_source->IsSelected()) {
        squareColor = ON_Color(255, 165, 0);
    } else if (active) {
        squareColor = input;
    }
    pipeline.DrawPolyline(ToPolyline(lastSquare), squareColor, 1);
    lastCentre = Xf(m_xform, o);
    HevKrUI3DDrawMarker(pipeline, lastCentre, active ? input : ON_Color(255, 255, 255), true);
    // The active plane alone shows its axes, red for x and green for y: lines of 1.1 * 40 = 44
    // pixels, just past the square's edge, with cones on their ends.
    if (active) {
        pipeline.DrawLine(On(o), On(o + x * (1.1 * d)), ON_Color(255, 0, 0), 1);
        HevKrUI3DDrawCone(pipeline, o + x * (1.1 * d), x, 15.0, ON_Color(255, 0, 0));
        pipeline.DrawLine(On(o), On(o + y * (1.1 * d)), ON_Color(0, 255, 0), 1);
        HevKrUI3DDrawCone(pipeline, o + y * (1.1 * d), y, 15.0, ON_Color(0, 255, 0));
    }
}

// The centre is measured first and a side must be strictly nearer to replace it, so a tie goes to
// the centre. The inside of the square does not count as a hit. A plane not drawn yet answers a
// huge distance.
double HevKrUI3DFixedWorkPlaneRHN::PickDistance(const Krx3DLine& pickLine, Krx3DPoint& closest) {
    if (lastSquare.size() < 2) {
        return 1e59;
    }
    double best = HevKrUI3DPointDistance(pickLine, lastCentre);
    closest = lastCentre;
    for (size_t i = 0; i + 1 < lastSquare.size(); ++i) {
        Krx3DPoint q;
        const double dist = HevKrUI3DSegmentDistance(pickLine, lastSquare[i], lastSquare[i + 1], q);
        if (dist < best) {
            best = dist;
            closest = q;
        }
    }
    return best;
}

// ---------------------------------------------------------------- dispatch

void HevKrUI3DDrawObject(CRhinoDisplayPipeline& pipeline, HevKrUI3DBaseObjectRHN& d) {
    // The casts are unchecked: they hold because the constructors hand the matching kind to the
    // base class. A new drawable needs its own kind and a case here; without the case it falls to
    // the default and stays invisible with no error.
    switch (d.GetKind()) {
    case kUI3DKindPoint:
        static_cast<HevKrUI3DPointRHN&>(d).Draw(pipeline);
        break;
    case kUI3DKindRuler:
        static_cast<HevKrUI3DFixedRulerRHN&>(d).Draw(pipeline);
        break;
    case kUI3DKindTextLine:
        static_cast<HevKrUI3DFixedPointTxtLineRHN&>(d).Draw(pipeline);
        break;
    case kUI3DKindPointLine:
        static_cast<HevKrUI3DFixedPointLineRHN&>(d).Draw(pipeline);
        break;
    case kUI3DKindText:
        static_cast<HevKrUI3DFixedPointTxtRHN&>(d).Draw(pipeline);
        break;
    case kUI3DKindLine:
        static_cast<HevKrUI3DFixedLineRHN&>(d).Draw(pipeline);
        break;
    case kUI3DKindArc:
        static_cast<HevKrUI3DFixedArcRHN&>(d).Draw(pipeline);
        break;
    case kUI3DKindArrow:
        static_cast<HevKrUI3DFixedArrowRHN&>(d).Draw(pipeline);
        break;
    case kUI3DKindPolyline:
        static_cast<HevKrUI3DON_PolylineRHN&>(d).Draw(pipeline);
        break;
    case kUI3DKindLight:
        static_cast<HevKrUI3DFixedLightRHN&>(d).Draw(pipeline);
        break;
    case kUI3DKindWorkPlane:
        static_cast<HevKrUI3DFixedWorkPlaneRHN&>(d).Draw(pipeline);
        break;
    case kUI3DKindCurve:
        static_cast<HevKrUI3DON_CurveRHN&>(d).Draw(pipeline);
        break;
    default:
        break;  // the compass draws itself; 0 is never drawn
    }
}

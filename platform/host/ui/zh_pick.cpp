// Stand-in host: picking under a click (see the header).
#include "platform/host/ui/zh_pick.h"

#include <algorithm>
#include <cmath>

#include "platform/host/base/opennurbs_uuid.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_intersect.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"

namespace zh {

namespace {

constexpr double kCurvePixels = 3.0;
constexpr int kCurveSamples = 400;

struct Candidate {
    bool found = false;
    double depth = 0.0;  // line parameter: larger is nearer the eye
    ViewPick pick;
};

struct Context {
    ON_Line line;
    ON_Xform toScreen;
    double x = 0.0;
    double y = 0.0;
};

bool PixelDistance(const Context& c, const ON_3dPoint& p, double& pixels)
{
    const ON_3dPoint s = c.toScreen * p;
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) return false;
    pixels = std::hypot(s.x - c.x, s.y - c.y);
    return true;
}

double DepthOf(const Context& c, const ON_3dPoint& p)
{
    double t = 0.0;
    c.line.ClosestPointTo(p, &t);
    return t;
}

// The curve sample nearest to the click in pixels, when within the limit.
bool CurveNear(const Context& c, const ON_Curve& curve, ON_3dPoint& point, double& depth)
{
    const ON_Interval d = curve.Domain();
    double best = kCurvePixels;
    bool found = false;
    for (int i = 0; i <= kCurveSamples; ++i) {
        const ON_3dPoint p = curve.PointAt(d.ParameterAt(static_cast<double>(i) / kCurveSamples));
        double pixels = 0.0;
        if (PixelDistance(c, p, pixels) && pixels <= best) {
            best = pixels;
            point = p;
            found = true;
        }
    }
    if (found) depth = DepthOf(c, point);
    return found;
}

void Offer(Candidate& best, const Candidate& c)
{
    if (c.found && (!best.found || c.depth > best.depth)) best = c;
}

}  // namespace

bool PickInView(const CRhinoView& view, int x, int y, ViewPick& pick)
{
    pick = ViewPick();
    const CRhinoDoc* doc = view.GetDocument();
    const ON_Viewport& vp = view.ActiveViewport().VP();
    Context c;
    c.x = x;
    c.y = y;
    if (!doc || !vp.GetFrustumLine(x, y, c.line) || !c.line.IsValid() ||
        !vp.GetXform(ON::world_cs, ON::screen_cs, c.toScreen)) {
        return false;
    }
    // Faces by their hits; edges, curves and points near the click. An edge
    // goes before the face it bounds: its depth is compared with the face's
    // less a slack of the curve radius in world units there.
    Candidate faces;
    Candidate curves;
    for (const CRhinoObject* object : doc->ObjectTable()) {
        if (!object || object->IsDeleted() || !object->IsVisible() || !object->IsSelectable(true)) continue;
        const ON_Geometry* g = object->Geometry();
        if (const ON_Brep* brep = ON_Brep::Cast(g)) {
            for (int fi = 0; fi < brep->m_F.Count(); ++fi) {
                const ON_BrepFace& face = brep->m_F[fi];
                const ON_Surface* surface = face.SurfaceOf();
                if (!surface) continue;
                ON_SimpleArray<ON_X_EVENT> events;
                c.line.IntersectSurface(surface, events);
                for (int i = 0; i < events.Count(); ++i) {
                    const ON_X_EVENT& e = events[i];
                    if (!e.IsPointEvent() || !RhinoIsPointOnFace(face, 0.01, true, e.m_b[0], e.m_b[1])) continue;
                    Candidate k;
                    k.found = true;
                    k.depth = e.m_a[0];
                    k.pick.object = object;
                    k.pick.component = ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, fi);
                    k.pick.point = e.m_A[0];
                    Offer(faces, k);
                }
            }
            for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
                Candidate k;
                k.found = CurveNear(c, brep->m_E[ei], k.pick.point, k.depth);
                k.pick.object = object;
                k.pick.component = ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, ei);
                Offer(curves, k);
            }
        } else if (const ON_Curve* curve = ON_Curve::Cast(g)) {
            Candidate k;
            k.found = CurveNear(c, *curve, k.pick.point, k.depth);
            k.pick.object = object;
            Offer(curves, k);
        } else if (const ON_Point* point = ON_Point::Cast(g)) {
            double pixels = 0.0;
            if (PixelDistance(c, point->point, pixels) && pixels <= kCurvePixels) {
                Candidate k;
                k.found = true;
                k.depth = DepthOf(c, point->point);
                k.pick.object = object;
                k.pick.point = point->point;
                Offer(curves, k);
            }
        }
    }
    if (curves.found) {
        double scale = 0.0;
        double slack = 0.0;
        if (faces.found && vp.GetWorldToScreenScale(faces.pick.point, &scale) && scale > 0.0) {
            slack = kCurvePixels / scale / std::max(c.line.Length(), 1e-300);
        }
        if (!faces.found || curves.depth >= faces.depth - slack) {
            pick = curves.pick;
            return true;
        }
    }
    if (faces.found) {
        pick = faces.pick;
        return true;
    }
    return false;
}

bool PickItemAt(const CRhinoView& view, int x, int y, InputItem& item)
{
    ViewPick pick;
    if (!PickInView(view, x, y, pick)) return false;
    item = InputItem();
    item.kind = InputKind::Pick;
    item.source = "click";
    char id[40] = {0};
    ON_UuidToString(pick.object->ModelObjectId(), id);
    item.object = id;
    switch (pick.component.m_type) {
    case ON_COMPONENT_INDEX::brep_face: item.component = PickComponent::Face; break;
    case ON_COMPONENT_INDEX::brep_edge: item.component = PickComponent::Edge; break;
    default: item.component = PickComponent::None; break;
    }
    item.componentIndex = item.component == PickComponent::None ? -1 : pick.component.m_index;
    item.hasAt = true;
    item.at[0] = pick.point.x;
    item.at[1] = pick.point.y;
    item.at[2] = pick.point.z;
    return true;
}

}  // namespace zh

// What the construction runs do with the pipe swept along "SpineStraight"
// (the line y = -60, z = 0, x in [0, 100]): measure its distance from the
// spine on OpenCASCADE's images of its faces, zoom the view in on it and find
// a pixel on its flank for the double click that edits it. For the runs that
// link the border peer.
#pragma once

#include <BRepAdaptor_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_viewport.h"

namespace orvane_e2e {

// The least and largest distance from the spine of the pipe's points
// between the spine's ends (a margin in from each), sampled 21 x 21 on each
// face; no samples when the body does not convert.
struct E2ePipeRadii {
    double least = 1e300, most = -1e300;
    int samples = 0;
    std::string why;
};

inline E2ePipeRadii E2eMeasurePipe(const ON_Brep& body, double margin)
{
    E2ePipeRadii m;
    TopoDS_Shape shape;
    zh::ShapeIndexMaps maps;
    if (!zh::ToShape(body, 1e-7, shape, &maps, &m.why)) return m;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
        const BRepAdaptor_Surface s(TopoDS::Face(e.Current()));
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 20; ++j) {
                const gp_Pnt p = s.Value(s.FirstUParameter() + (s.LastUParameter() - s.FirstUParameter()) * i / 20.0,
                                         s.FirstVParameter() + (s.LastVParameter() - s.FirstVParameter()) * j / 20.0);
                if (p.X() < margin || p.X() > 100.0 - margin) continue;
                const double r = std::hypot(p.Y() + 60.0, p.Z());
                m.least = std::min(m.least, r);
                m.most = std::max(m.most, r);
                ++m.samples;
            }
        }
    }
    return m;
}

// The view zoomed in on the box as a person does before clicking on
// something small: its direction kept, the camera `distance` from the box's
// middle, the near plane of a perspective brought in to 1 (its angle kept).
inline bool E2eZoomInOn(CRhinoView& view, const ON_BoundingBox& box, double distance)
{
    ON_Viewport vp = view.ActiveViewport().VP();
    ON_3dVector direction = vp.CameraDirection();
    if (!box.IsValid() || !direction.Unitize() || !vp.SetCameraLocation(box.Center() - distance * direction))
        return false;
    double l, r, b, t, n, f;
    if (vp.IsPerspectiveProjection() && vp.GetFrustum(&l, &r, &b, &t, &n, &f) && n > 0.0)
        vp.SetFrustum(l / n, r / n, b / n, t / n, 1.0, std::max(f, 10.0 * distance));
    return view.ActiveViewport().SetVP(vp, true);
}

// A pixel of the view on the brep where its faces are seen at about 60
// degrees, among those `toPixel` maps into the view. On a pipe that is its
// flank: the line of sight through its most facing point runs through the
// spine inside, and a double click there reaches the hidden spine instead.
inline bool E2eObliquePixel(const ON_Viewport& vp, const ON_Brep& brep,
                            const std::function<bool(const ON_3dPoint&, int&, int&)>& toPixel, int& x, int& y)
{
    double best = 0.15;
    bool found = false;
    for (int f = 0; f < brep.m_F.Count(); ++f) {
        const ON_Surface* s = brep.m_S[brep.m_F[f].m_si];
        if (!s) continue;
        const ON_Interval u = s->Domain(0), v = s->Domain(1);
        for (int i = 1; i < 20; ++i) {
            for (int j = 0; j < 40; ++j) {
                ON_3dPoint p;
                ON_3dVector n;
                if (!s->EvNormal(u.ParameterAt(i / 20.0), v.ParameterAt(j / 40.0), p, n)) continue;
                ON_3dVector sight = vp.IsPerspectiveProjection() ? ON_3dVector(vp.CameraLocation() - p)
                                                                 : ON_3dVector(-vp.CameraDirection());
                if (!sight.Unitize() || n * sight <= 0.0) continue;
                const double off = std::fabs(n * sight - 0.5);
                int px = 0, py = 0;
                if (off >= best || !toPixel(p, px, py)) continue;
                best = off;
                x = px, y = py;
                found = true;
            }
        }
    }
    return found;
}

}  // namespace orvane_e2e

// The pixel of a view where a brep's faces face the camera best, for a run
// that clicks on a face as a person would.
#pragma once

#include <cmath>
#include <functional>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_viewport.h"

namespace orvane_e2e {

// Samples each face the filter keeps on a 9 x 9 grid inside its trims and
// takes the sample whose normal lies closest to the line of sight (its
// cosine above 0.2) among those `toPixel` maps into the view; x and y are
// set only when one is found.
inline bool E2eFacingPixel(const ON_Viewport& vp, const ON_Brep& brep,
                           const std::function<bool(const ON_Surface&)>& keep,
                           const std::function<bool(const ON_3dPoint&, int&, int&)>& toPixel, int& x, int& y)
{
    double best = 0.2;
    bool found = false;
    for (int f = 0; f < brep.m_F.Count(); ++f) {
        const ON_BrepFace& face = brep.m_F[f];
        const ON_Surface* s = brep.m_S[face.m_si];
        if (!s || !keep(*s)) continue;
        const ON_Interval u = s->Domain(0), v = s->Domain(1);
        for (int i = 1; i < 10; ++i) {
            for (int j = 1; j < 10; ++j) {
                const double a = u.ParameterAt(i / 10.0), b = v.ParameterAt(j / 10.0);
                if (!RhinoIsPointOnFace(face, 1e-9, true, a, b)) continue;
                ON_3dPoint p;
                ON_3dVector n;
                if (!s->EvNormal(a, b, p, n)) continue;
                ON_3dVector sight = vp.IsPerspectiveProjection() ? ON_3dVector(vp.CameraLocation() - p)
                                                                 : ON_3dVector(-vp.CameraDirection());
                if (!sight.Unitize()) continue;
                const double facing = std::fabs(n * sight);
                int px = 0, py = 0;
                if (facing <= best || !toPixel(p, px, py)) continue;
                best = facing;
                x = px, y = py;
                found = true;
            }
        }
    }
    return found;
}

}  // namespace orvane_e2e

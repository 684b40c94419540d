// Curves measured against the circle they must be, apart from the code that
// made them: dense samples of an object's curve (or of every edge of a wire
// body) and the farthest any lies from the circle, radially and in height.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/geometry/opennurbs_curve.h"

namespace orvane_e2e {

// Centre (cx, cy, z), radius r, in a plane z = const.
struct E2eCircle {
    double cx = 0.0, cy = 0.0, z = 0.0, r = 0.0;
};

// count samples of each curve of the object over its own domain.
inline std::vector<ON_3dPoint> E2eCurveSamples(const CRhinoObject* o, int count = 400)
{
    std::vector<ON_3dPoint> out;
    if (!o || !o->Geometry() || count < 2) return out;
    std::vector<const ON_Curve*> curves;
    if (const ON_Curve* c = ON_Curve::Cast(o->Geometry())) curves.push_back(c);
    if (const ON_Brep* b = ON_Brep::Cast(o->Geometry())) {
        for (int e = 0; e < b->m_E.Count(); ++e) {
            if (const ON_Curve* c = b->m_E[e].EdgeCurveOf()) curves.push_back(c);
        }
    }
    for (const ON_Curve* c : curves) {
        const ON_Interval d = c->Domain();
        for (int i = 0; i < count; ++i) out.push_back(c->PointAt(d.ParameterAt(i / double(count - 1))));
    }
    return out;
}

// The farthest any sample lies from the circle; a huge figure without
// samples. The figures line says where, for the report.
inline double E2eFarthestFromCircle(const std::vector<ON_3dPoint>& samples, const E2eCircle& circle,
                                    std::string* figures = nullptr)
{
    if (samples.empty()) return 1e300;
    double worst = 0.0, low = 1e300, high = -1e300;
    for (const ON_3dPoint& p : samples) {
        const double radius = std::hypot(p.x - circle.cx, p.y - circle.cy);
        low = std::min(low, radius);
        high = std::max(high, radius);
        worst = std::max(worst, std::hypot(radius - circle.r, p.z - circle.z));
    }
    if (figures != nullptr) {
        char line[200];
        std::snprintf(line, sizeof line, "radius %g: farthest %.3g (radii %.6g to %.6g, %zu samples)", circle.r, worst,
                      low, high, samples.size());
        *figures = line;
    }
    return worst;
}

}  // namespace orvane_e2e

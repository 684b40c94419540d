// Curves measured against the circle they must be, apart from the code that
// made them: dense samples of an object's curve (or of every edge of a wire
// body) and the farthest any lies from the circle, radially and in height;
// and that farthest figure refined between the samples.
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

// The curves of the object: its curve, or every edge of a body.
inline std::vector<const ON_Curve*> E2eCurvesOf(const CRhinoObject* o)
{
    std::vector<const ON_Curve*> curves;
    if (!o || !o->Geometry()) return curves;
    if (const ON_Curve* c = ON_Curve::Cast(o->Geometry())) curves.push_back(c);
    if (const ON_Brep* b = ON_Brep::Cast(o->Geometry())) {
        for (int e = 0; e < b->m_E.Count(); ++e) {
            if (const ON_Curve* c = b->m_E[e].EdgeCurveOf()) curves.push_back(c);
        }
    }
    return curves;
}

// count samples of each curve of the object over its own domain.
inline std::vector<ON_3dPoint> E2eCurveSamples(const CRhinoObject* o, int count = 400)
{
    std::vector<ON_3dPoint> out;
    if (!o || !o->Geometry() || count < 2) return out;
    for (const ON_Curve* c : E2eCurvesOf(o)) {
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

// How far a point lies from the circle (radially and in height).
inline double E2eOffCircle(const ON_3dPoint& p, const E2eCircle& circle)
{
    return std::hypot(std::hypot(p.x - circle.cx, p.y - circle.cy) - circle.r, p.z - circle.z);
}

// The farthest any point of the curves lies from the circle, where it is
// farthest: the largest of count samples over each curve's domain (those of
// E2eCurveSamples), refined by golden section between its neighbours; the
// point, if asked for, goes out. A huge figure without curves.
inline double E2eFarthestRefined(const std::vector<const ON_Curve*>& curves, const E2eCircle& circle, int count = 400,
                                 ON_3dPoint* where = nullptr)
{
    if (curves.empty() || count < 2) return 1e300;
    const int last = count - 1;
    double worst = 0.0;
    for (const ON_Curve* c : curves) {
        const ON_Interval d = c->Domain();
        auto off = [&](double s) { return E2eOffCircle(c->PointAt(d.ParameterAt(s)), circle); };
        int at = 0;
        double high = -1.0;
        for (int i = 0; i <= last; ++i) {
            const double value = off(i / double(last));
            if (value > high) {
                high = value;
                at = i;
            }
        }
        double lo = double(std::max(at - 1, 0)) / last, hi = double(std::min(at + 1, last)) / last;
        const double g = (std::sqrt(5.0) - 1.0) / 2.0;
        double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        double f1 = off(x1), f2 = off(x2);
        for (int k = 0; k < 60; ++k) {
            if (f1 > f2) {
                hi = x2, x2 = x1, f2 = f1, x1 = hi - g * (hi - lo), f1 = off(x1);
            } else {
                lo = x1, x1 = x2, f1 = f2, x2 = lo + g * (hi - lo), f2 = off(x2);
            }
        }
        double s = double(at) / last;
        if (f1 > high) high = f1, s = x1;
        if (f2 > high) high = f2, s = x2;
        if (high > worst) {
            worst = high;
            if (where != nullptr) *where = c->PointAt(d.ParameterAt(s));
        }
    }
    return worst;
}

}  // namespace orvane_e2e

// Independent checks for the face queries' tests: distances found by dense sampling and
// plain evaluation, nothing shared with the code under test.
#pragma once

#include "platform/host/brep/opennurbs_brep.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace faceq_test {

// 3-D distance from P to the image of one trim on the face's surface: dense samples,
// then a golden-section refinement around the best one.
inline double TrimImageDistance(const ON_Surface& srf, const ON_Curve& trim, const ON_3dPoint& P, int samples = 400)
{
    const ON_Interval d = trim.Domain();
    auto f = [&](double t) {
        const ON_3dPoint q = trim.PointAt(t);
        return srf.PointAt(q.x, q.y).DistanceTo(P);
    };
    int bestI = 0;
    double best = HUGE_VAL;
    for (int i = 0; i <= samples; ++i) {
        const double v = f(d.ParameterAt(static_cast<double>(i) / samples));
        if (v < best) {
            best = v;
            bestI = i;
        }
    }
    double a = d.ParameterAt(std::max(0, bestI - 1) / static_cast<double>(samples));
    double b = d.ParameterAt(std::min(samples, bestI + 1) / static_cast<double>(samples));
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int it = 0; it < 100; ++it) {
        const double x1 = b - g * (b - a), x2 = a + g * (b - a);
        if (f(x1) < f(x2)) {
            b = x2;
        } else {
            a = x1;
        }
    }
    return std::min(best, f(0.5 * (a + b)));
}

// 3-D distance from the surface point at (u, v) to the face's boundary trims (seam and
// singular trims left out).
inline double BoundaryDistance(const ON_BrepFace& face, double u, double v)
{
    const ON_Brep& brep = *face.Brep();
    const ON_Surface& srf = *face.SurfaceOf();
    const ON_3dPoint P = srf.PointAt(u, v);
    double best = HUGE_VAL;
    for (int fli = 0; fli < face.m_li.Count(); ++fli) {
        const ON_BrepLoop& loop = brep.m_L[face.m_li[fli]];
        for (int lti = 0; lti < loop.m_ti.Count(); ++lti) {
            const ON_BrepTrim& trim = brep.m_T[loop.m_ti[lti]];
            if (trim.m_type == ON_BrepTrim::seam || trim.m_type == ON_BrepTrim::singular) continue;
            best = std::min(best, TrimImageDistance(srf, trim, P));
        }
    }
    return best;
}

// 2-D distance from (u, v) to the face's trims by dense sampling.
inline double TrimDistance2d(const ON_BrepFace& face, double u, double v, int samples = 2000)
{
    const ON_Brep& brep = *face.Brep();
    double best = HUGE_VAL;
    for (int fli = 0; fli < face.m_li.Count(); ++fli) {
        const ON_BrepLoop& loop = brep.m_L[face.m_li[fli]];
        for (int lti = 0; lti < loop.m_ti.Count(); ++lti) {
            const ON_BrepTrim& trim = brep.m_T[loop.m_ti[lti]];
            const ON_Interval d = trim.Domain();
            for (int i = 0; i <= samples; ++i) {
                const ON_3dPoint q = trim.PointAt(d.ParameterAt(static_cast<double>(i) / samples));
                best = std::min(best, std::hypot(q.x - u, q.y - v));
            }
        }
    }
    return best;
}

}  // namespace faceq_test

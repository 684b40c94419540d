// The flange of flange.zh3dm against its closed form, measured the same way
// by the headless run and by zorhost's: on the plate's straight edge y = 0,
// z = 0 with the plate (z = 0, normal +z) as support, at angle 0 (measured
// from the support's normal) and length L the flange is the strip of the
// plane y = 0 standing upright on the plate, L wide: every point lies in
// y = 0, at a distance from the edge between 0 and L, both reached, and the
// strip's normal is perpendicular to the plate's.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace orvane_e2e {

// The new flange's "ApproxTolerance" and "NormalTolerance" (the headless run
// checks the stored values are these).
constexpr double kFlsFit = 0.001;
constexpr double kFlsNormal = 0.0017453292519943296;

struct FlsFigures {
    int points = 0;
    double offPlane = -1.0;              // largest |y|
    double nearest = 1e300, farthest = -1.0;  // distances from the edge
    double normal = -1.0;                // largest |cos| between the strip's and the plate's normal
    double xMin = 1e300, xMax = -1e300;
};

// At least 200 samples over the faces' domains (a 20 x 10 grid spread over
// the faces).
// The edge lies at height `edgeZ` (0 on the model as written).
inline FlsFigures MeasureFlangeStrip(const ON_Brep& body, double edgeZ = 0.0)
{
    FlsFigures m;
    const int faces = std::max(1, body.m_F.Count());
    const int nu = std::max(2, 20 / faces + 1), nv = 10;
    for (int f = 0; f < body.m_F.Count(); ++f) {
        const ON_BrepFace& face = body.m_F[f];
        const ON_Surface* s = face.m_si >= 0 && face.m_si < body.m_S.Count() ? body.m_S[face.m_si] : nullptr;
        if (!s) continue;
        const ON_Interval u = s->Domain(0), v = s->Domain(1);
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                const double a = u.ParameterAt(i / double(nu - 1)), b = v.ParameterAt(j / double(nv - 1));
                const ON_3dPoint p = s->PointAt(a, b);
                ++m.points;
                m.offPlane = std::max(m.offPlane, std::fabs(p.y));
                const double distance = std::hypot(p.y, p.z - edgeZ);
                m.nearest = std::min(m.nearest, distance);
                m.farthest = std::max(m.farthest, distance);
                m.xMin = std::min(m.xMin, p.x);
                m.xMax = std::max(m.xMax, p.x);
                const ON_3dVector n = s->NormalAt(a, b);
                m.normal = std::max(m.normal, std::fabs(n.z));
            }
        }
    }
    return m;
}

inline std::vector<std::string> FlsFaults(const FlsFigures& m, double length, const std::string& when)
{
    using F = orvane_demo::FlangeLayout;
    std::vector<std::string> out;
    auto number = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4g", v);
        return std::string(text);
    };
    if (m.points < 200) out.push_back(when + ": only " + std::to_string(m.points) + " samples on the flange");
    if (!(m.offPlane <= kFlsFit)) out.push_back(when + ": the flange lies " + number(m.offPlane) + " off the plane y = 0");
    if (!(m.nearest <= kFlsFit)) out.push_back(when + ": the flange starts " + number(m.nearest) + " from the edge");
    if (!(std::fabs(m.farthest - length) <= kFlsFit))
        out.push_back(when + ": the flange reaches " + number(m.farthest) + " from the edge, not " + number(length));
    if (!(m.xMin >= -kFlsFit && m.xMax <= F::kPlateX + kFlsFit && m.xMin <= kFlsFit &&
          m.xMax >= F::kPlateX - kFlsFit))
        out.push_back(when + ": the flange runs over x in [" + number(m.xMin) + ", " + number(m.xMax) +
                      "], not along the whole edge");
    if (!(m.normal <= std::sin(kFlsNormal)))
        out.push_back(when + ": the flange's normal is not perpendicular to the plate's: cosine " + number(m.normal));
    return out;
}

inline std::string FlsFigureLine(const FlsFigures& m, const std::string& when)
{
    char text[240];
    std::snprintf(text, sizeof text,
                  "flange %s: %d samples, off y = 0 by %.3g, distances from the edge %.6g to %.6g, normal cosine %.3g\n",
                  when.c_str(), m.points, m.offPlane, m.nearest, m.farthest, m.normal);
    return text;
}

}  // namespace orvane_e2e

// The blend curve of flange.zh3dm against its two lines, measured the same
// way by the headless run and by zorhost's: "CurveA" runs along +x at
// y = 80 and ends at (40, 80, 0), "CurveB" runs along +x at y = 100 from
// (60, 100, 0). With curvature continuity at both ends the blend starts at
// CurveA's end and ends at CurveB's start, its tangent there along +x and
// its curvature there 0 (the lines' own), read from the curve's first and
// second derivatives.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/geometry/opennurbs_curve.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace orvane_e2e {

constexpr double kBceEnd = 1e-9;      // the ends on the lines' ends
constexpr double kBceTangent = 1e-9;  // the tangent's angle to the lines, radians
constexpr double kBceCurvature = 1e-9;

struct BceFigures {
    bool curve = false;
    double startGap = -1.0, endGap = -1.0;
    double startAngle = -1.0, endAngle = -1.0;
    double startCurvature = -1.0, endCurvature = -1.0;
};

inline BceFigures MeasureBlendCurve(const ON_Curve& c)
{
    using F = orvane_demo::FlangeLayout;
    BceFigures m;
    m.curve = true;
    const ON_3dPoint a(F::kCurveAEndX, F::kCurveAY, 0.0), b(F::kCurveBStartX, F::kCurveBY, 0.0);
    const ON_Interval d = c.Domain();
    for (int end = 0; end < 2; ++end) {
        ON_3dPoint p;
        ON_3dVector d1, d2;
        if (!c.Ev2Der(end == 0 ? d.Min() : d.Max(), p, d1, d2, end == 0 ? 1 : -1)) return BceFigures();
        const double speed = d1.Length();
        const double angle = speed > 0.0 ? std::atan2(ON_CrossProduct(d1, ON_3dVector(1, 0, 0)).Length(), d1.x) : 1e300;
        const double curvature = speed > 0.0 ? ON_CrossProduct(d1, d2).Length() / (speed * speed * speed) : 1e300;
        (end == 0 ? m.startGap : m.endGap) = p.DistanceTo(end == 0 ? a : b);
        (end == 0 ? m.startAngle : m.endAngle) = angle;
        (end == 0 ? m.startCurvature : m.endCurvature) = curvature;
    }
    return m;
}

inline std::vector<std::string> BceFaults(const BceFigures& m, const std::string& when)
{
    std::vector<std::string> out;
    auto number = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3g", v);
        return std::string(text);
    };
    if (!m.curve) {
        out.push_back(when + ": the blend curve does not evaluate");
        return out;
    }
    if (!(m.startGap <= kBceEnd)) out.push_back(when + ": the blend starts " + number(m.startGap) + " from CurveA's end");
    if (!(m.endGap <= kBceEnd)) out.push_back(when + ": the blend ends " + number(m.endGap) + " from CurveB's start");
    if (!(std::max(m.startAngle, m.endAngle) <= kBceTangent))
        out.push_back(when + ": the blend's end tangents turn " + number(m.startAngle) + " and " + number(m.endAngle) +
                      " rad from the lines");
    if (!(std::max(m.startCurvature, m.endCurvature) <= kBceCurvature))
        out.push_back(when + ": the blend's end curvatures are " + number(m.startCurvature) + " and " +
                      number(m.endCurvature) + ", not the lines' 0");
    return out;
}

inline std::string BceFigureLine(const BceFigures& m, const std::string& when)
{
    char text[240];
    std::snprintf(text, sizeof text,
                  "blend curve %s: end gaps %.3g, %.3g; tangent angles %.3g, %.3g rad; end curvatures %.3g, %.3g\n",
                  when.c_str(), m.startGap, m.endGap, m.startAngle, m.endAngle, m.startCurvature, m.endCurvature);
    return text;
}

}  // namespace orvane_e2e

// The adapter of adapter.zh3dm against the closed forms of its neighbours,
// measured the same way by the headless run and by zorhost's. The floor is
// z = 0 (normal +z), the wall y = 0 (normal +y), the round of radius r the
// quarter cylinder about the axis y = z = r (its normal along (0, y - r,
// z - r)); the round of radius 5 is kept for x up to the first cut, the one
// of radius 8 from the second cut on. The adapter's body holds the kept parts
// of the rounds and the fill between the cuts: every face of the body but
// the fill lies on one of the closed forms, and every point of the fill's
// boundary lies on a neighbour, the fill's normal there along the
// neighbour's (either way round).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "testing/demo/OrvaneAdapterModel.h"

namespace orvane_e2e {

// The adapter's stored "ApproxTolerance" and "NewNormalTolerance" (the
// headless run checks the stored values are these).
constexpr double kAdrFit = 0.01;
constexpr double kAdrNormal = 0.00872664626;

struct AdrNeighbour {
    double gap = 1e300;
    ON_3dVector normal;
    int which = -1;  // 0 floor, 1 wall, 2 round 5, 3 round 8
};

// The nearest of the four neighbours to p (the rounds only over the x range
// they are kept on, with the slack given).
inline AdrNeighbour AdrNearest(const ON_3dPoint& p, double slack)
{
    using A = orvane_demo::AdapterLayout;
    AdrNeighbour best;
    auto take = [&](double gap, const ON_3dVector& n, int which) {
        if (gap < best.gap) {
            best.gap = gap;
            best.normal = n;
            best.which = which;
        }
    };
    take(std::fabs(p.z), ON_3dVector(0, 0, 1), 0);
    take(std::fabs(p.y), ON_3dVector(0, 1, 0), 1);
    const double radii[2] = {A::kRadius1, A::kRadius2};
    for (int k = 0; k < 2; ++k) {
        const double r = radii[k];
        if (k == 0 && p.x > A::kCut1 + slack) continue;
        if (k == 1 && p.x < A::kCut2 - slack) continue;
        if (p.y > r + slack || p.z > r + slack) continue;
        ON_3dVector q(0, p.y - r, p.z - r);
        const double length = q.Length();
        if (length < 1e-12) continue;
        take(std::fabs(length - r), q / length, 2 + k);
    }
    return best;
}

struct AdrFigures {
    int faces = 0;
    int fills = 0;       // faces on none of the closed forms
    int points = 0;      // boundary samples of the fill
    double gap = -1.0;   // largest distance of a boundary sample from its neighbour
    double angle = -1.0; // largest angle between the fill's normal and the neighbour's there
    int touched[4] = {0, 0, 0, 0};  // boundary samples per neighbour
};

// Whether the face's surface lies on one of the closed forms at 5 x 5
// samples of its domain (within 1e-6).
inline bool AdrOnNeighbour(const ON_Surface& s)
{
    const ON_Interval u = s.Domain(0), v = s.Domain(1);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const ON_3dPoint p = s.PointAt(u.ParameterAt(0.1 + 0.2 * i), v.ParameterAt(0.1 + 0.2 * j));
            const AdrNeighbour n = AdrNearest(p, 1e300);
            if (n.gap > 1e-6) return false;
        }
    }
    return true;
}

inline AdrFigures MeasureAdapterFill(const ON_Brep& body)
{
    AdrFigures m;
    m.faces = body.m_F.Count();
    for (int f = 0; f < body.m_F.Count(); ++f) {
        const ON_BrepFace& face = body.m_F[f];
        const ON_Surface* s = face.m_si >= 0 && face.m_si < body.m_S.Count() ? body.m_S[face.m_si] : nullptr;
        if (!s || AdrOnNeighbour(*s)) continue;
        ++m.fills;
        m.gap = std::max(m.gap, 0.0);
        m.angle = std::max(m.angle, 0.0);
        for (int l = 0; l < face.m_li.Count(); ++l) {
            const ON_BrepLoop* loop = body.Loop(face.m_li[l]);
            if (!loop) continue;
            for (int t = 0; t < loop->m_ti.Count(); ++t) {
                const ON_BrepTrim* trim = body.Trim(loop->m_ti[t]);
                const ON_BrepEdge* edge = trim ? trim->Edge() : nullptr;
                const ON_Curve* c = edge ? edge->EdgeCurveOf() : nullptr;
                if (!c) continue;
                const ON_Interval d = c->Domain();
                for (int k = 0; k <= 49; ++k) {
                    const ON_3dPoint p = c->PointAt(d.ParameterAt(k / 49.0));
                    double u = 0.0, v = 0.0;
                    if (!s->GetClosestPoint(p, &u, &v)) continue;
                    const AdrNeighbour n = AdrNearest(p, 0.5);
                    if (n.which < 0) continue;
                    ++m.points;
                    ++m.touched[n.which];
                    m.gap = std::max(m.gap, n.gap);
                    const ON_3dVector normal = s->NormalAt(u, v);
                    const double dot = std::min(1.0, std::fabs(normal * n.normal));
                    m.angle = std::max(m.angle, std::acos(dot));
                }
            }
        }
    }
    return m;
}

// Each figure outside its bound is one fault: one fill, 100 boundary
// samples or more touching all four neighbours, within the fit and the
// normal tolerance.
inline std::vector<std::string> AdrFaults(const AdrFigures& m, const std::string& when)
{
    std::vector<std::string> out;
    auto number = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4g", v);
        return std::string(text);
    };
    if (m.fills != 1) out.push_back(when + ": " + std::to_string(m.fills) + " faces off the neighbours, not one fill");
    if (m.points < 100) out.push_back(when + ": only " + std::to_string(m.points) + " samples on the fill's boundary");
    static const char* names[4] = {"the floor", "the wall", "the round of radius 5", "the round of radius 8"};
    for (int k = 0; k < 4; ++k) {
        if (m.touched[k] == 0) out.push_back(when + ": the fill does not meet " + names[k]);
    }
    if (m.gap > kAdrFit) out.push_back(when + ": the fill lies " + number(m.gap) + " off its neighbours");
    if (m.angle > kAdrNormal)
        out.push_back(when + ": the fill's normal turns " + number(m.angle) + " rad from its neighbours'");
    return out;
}

inline std::string AdrFigureLine(const AdrFigures& m, const std::string& when)
{
    char text[200];
    std::snprintf(text, sizeof text, "adapter %s: %d faces, %d boundary samples, gap %.3g, normal angle %.3g rad\n",
                  when.c_str(), m.faces, m.points, m.gap, m.angle);
    return text;
}

}  // namespace orvane_e2e

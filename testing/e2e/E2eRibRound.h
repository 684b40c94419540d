// The full round on the rib of rib.zh3dm against the balls that touch all
// three of its planes, measured the same way by the headless run and by
// zorhost's: with the unit normals n_i pointing into the rib and the
// offsets d_i (n_i . x = d_i on plane i), the ball of radius r touching all
// three has its centre at c(r) = N^-1 (d + r (1, 1, 1)), N the matrix of
// the normals, solved here by Cramer's rule. Every point of the fillet's
// faces lies on the envelope of those balls (min over r of |p - c(r)| - r
// is 0, found by a dense search and golden-section refinement), its highest
// points lie on the top with the top's normal, and each wall's trimmed
// edges run along its contact line c(r) - r n_i.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace orvane_e2e {

// The fillet is fitted to "ApproxTolerance" 0.01; its points and contacts
// are held to that, its normals to "NewNormalTolerance" (0.5 degree).
constexpr double kRibFit = 0.01;
constexpr double kRibNormal = 0.5 * M_PI / 180.0;

inline std::string RibNum(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

// The three planes of the rib, normals into the rib: n . x = d.
struct RibPlane {
    ON_3dVector n;
    double d;
};

inline std::vector<RibPlane> RibPlanes()
{
    using R = orvane_demo::RibLayout;
    ON_3dVector b(-R::kLength, -(R::kWidthAtStart - R::kWidthAtEnd), 0.0);  // across (-8, 80, 0)
    b.Unitize();
    return {{ON_3dVector(1, 0, 0), 0.0},
            {b, b * ON_3dVector(R::kWidthAtStart, 0, 0)},
            {ON_3dVector(0, 0, -1), -R::kHeight}};
}

// The centre of the ball of radius r touching the three planes on their
// normals' sides: N c = d + r (1, 1, 1) by Cramer's rule.
inline ON_3dPoint BallCentre(const std::vector<RibPlane>& planes, double r)
{
    const ON_3dVector& a = planes[0].n;
    const ON_3dVector& b = planes[1].n;
    const ON_3dVector& c = planes[2].n;
    const double rhs[3] = {planes[0].d + r, planes[1].d + r, planes[2].d + r};
    const double det = a * ON_CrossProduct(b, c);
    const ON_3dVector x = (rhs[0] * ON_CrossProduct(b, c) + rhs[1] * ON_CrossProduct(c, a) +
                           rhs[2] * ON_CrossProduct(a, b)) / det;
    return ON_3dPoint(x.x, x.y, x.z);
}

// min over r in [lo, hi] of f(r): a dense search, then golden-section
// refinement around the best sample.
inline double MinimumOver(const std::function<double(double)>& f, double lo, double hi)
{
    const int n = 400;
    double best = 1e300, at = lo;
    for (int i = 0; i <= n; ++i) {
        const double r = lo + (hi - lo) * i / n;
        const double v = f(r);
        if (v < best) best = v, at = r;
    }
    double a = std::max(lo, at - (hi - lo) / n), b = std::min(hi, at + (hi - lo) / n);
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = f(x1), f2 = f(x2);
    for (int k = 0; k < 80; ++k) {
        if (f1 < f2) {
            b = x2, x2 = x1, f2 = f1, x1 = b - g * (b - a), f1 = f(x1);
        } else {
            a = x1, x1 = x2, f1 = f2, x2 = a + g * (b - a), f2 = f(x2);
        }
    }
    return std::min(best, std::min(f1, f2));
}

// The radii of balls inside the rib: from well below the narrow end's half
// width to well above the wide end's.
constexpr double kRibRadiusLow = 0.5;
constexpr double kRibRadiusHigh = 20.0;

// Whether the face is one of the planes (all samples on it).
inline bool OnPlane(const ON_Surface& s, const RibPlane& plane)
{
    const ON_Interval u = s.Domain(0), v = s.Domain(1);
    for (int i = 0; i <= 6; ++i) {
        for (int j = 0; j <= 6; ++j) {
            const ON_3dPoint p = s.PointAt(u.ParameterAt(i / 6.0), v.ParameterAt(j / 6.0));
            if (std::fabs(plane.n * ON_3dVector(p) - plane.d) > 1e-6) return false;
        }
    }
    return true;
}

// What the full round's faces show against the balls.
struct RoundFigures {
    int points = 0;           // samples on the fillet's faces
    double envelope = 0.0;    // largest |min over r of |p - c(r)| - r|
    double topGap = 1e300;    // how far the highest sample is below the top
    double topNormal = 0.0;   // the angle of the normal there to the top's
    double wallContact[2] = {0.0, 0.0};  // largest distance of a wall's trim edge from its contact line
    int wallEdges[2] = {0, 0};           // trimmed edges found on each wall
    int planarFaces[3] = {0, 0, 0};      // faces of the result on each plane
};

inline RoundFigures MeasureRound(const CRhinoObject& object)
{
    RoundFigures out;
    const std::vector<RibPlane> planes = RibPlanes();
    const ON_Brep* brep = ON_Brep::Cast(object.Geometry());
    if (!brep) return out;
    const double top = orvane_demo::RibLayout::kHeight;
    double highest = -1e300;
    ON_3dVector highestNormal(0, 0, 0);
    for (int f = 0; f < brep->m_F.Count(); ++f) {
        const ON_BrepFace& face = brep->m_F[f];
        const ON_Surface* s = brep->m_S[face.m_si];
        if (!s) continue;
        int plane = -1;
        for (int k = 0; k < 3; ++k) {
            if (OnPlane(*s, planes[k])) plane = k;
        }
        if (plane >= 0) {
            ++out.planarFaces[plane];
            if (plane == 2) continue;
            // A wall's edges off its original boundary (the model's ends
            // y = 0, y = L, its foot z = 0 and its top z = H) are where the
            // fillet trimmed it: they run along the wall's contact line.
            for (int li = 0; li < face.LoopCount(); ++li) {
                const ON_BrepLoop* loop = face.Loop(li);
                for (int ti = 0; loop && ti < loop->TrimCount(); ++ti) {
                    const ON_BrepTrim* trim = loop->Trim(ti);
                    const ON_BrepEdge* edge = trim ? trim->Edge() : nullptr;
                    if (!edge) continue;
                    const ON_Interval t = edge->Domain();
                    const ON_3dPoint mid = edge->PointAt(t.Mid());
                    const double length = orvane_demo::RibLayout::kLength;
                    if (std::fabs(mid.y) < 1e-6 || std::fabs(mid.y - length) < 1e-6 || std::fabs(mid.z) < 1e-6 ||
                        std::fabs(mid.z - top) < 1e-6) {
                        continue;
                    }
                    ++out.wallEdges[plane];
                    for (int k = 0; k <= 20; ++k) {
                        const ON_3dPoint q = edge->PointAt(t.ParameterAt(k / 20.0));
                        const double miss = MinimumOver(
                            [&](double r) { return q.DistanceTo(BallCentre(planes, r) - r * planes[plane].n); },
                            kRibRadiusLow, kRibRadiusHigh);
                        out.wallContact[plane] = std::max(out.wallContact[plane], miss);
                    }
                }
            }
            continue;
        }
        const ON_Interval u = s->Domain(0), v = s->Domain(1);
        for (int i = 0; i < 20; ++i) {
            for (int j = 0; j < 20; ++j) {
                const double a = u.ParameterAt((i + 0.5) / 20.0), b = v.ParameterAt((j + 0.5) / 20.0);
                if (!RhinoIsPointOnFace(face, 1e-9, true, a, b)) continue;
                ON_3dPoint p;
                ON_3dVector n;
                if (!s->EvNormal(a, b, p, n)) continue;
                ++out.points;
                const double e = MinimumOver([&](double r) { return p.DistanceTo(BallCentre(planes, r)) - r; },
                                             kRibRadiusLow, kRibRadiusHigh);
                out.envelope = std::max(out.envelope, std::fabs(e));
                if (p.z > highest) highest = p.z, highestNormal = n;
            }
        }
        // The edges of the fillet's faces reach higher than any inner
        // sample: the middle of the round touches the top along its crest.
        for (int k = 0; k <= 40; ++k) {
            for (const double a : {u.ParameterAt(k / 40.0)}) {
                for (int j = 0; j <= 200; ++j) {
                    const double b = v.ParameterAt(j / 200.0);
                    if (!RhinoIsPointOnFace(face, 1e-9, true, a, b)) continue;
                    ON_3dPoint p;
                    ON_3dVector n;
                    if (s->EvNormal(a, b, p, n) && p.z > highest) highest = p.z, highestNormal = n;
                }
            }
        }
    }
    out.topGap = top - highest;
    if (highestNormal.Unitize()) out.topNormal = std::acos(std::min(1.0, std::fabs(highestNormal.z)));
    return out;
}

// The faults of the figures, one line each, under the label.
inline std::vector<std::string> RoundFaults(const RoundFigures& m, const std::string& when)
{
    std::vector<std::string> out;
    auto check = [&out](bool ok, const std::string& what) {
        if (!ok) out.push_back(what);
    };
    check(m.points >= 100, when + ": only " + std::to_string(m.points) + " samples on the fillet");
    check(m.envelope <= kRibFit, when + ": a fillet point lies " + RibNum(m.envelope) + " off the envelope of the balls");
    check(std::fabs(m.topGap) <= kRibFit, when + ": the highest point lies " + RibNum(m.topGap) + " below the top");
    check(m.topNormal <= kRibNormal,
          when + ": the normal at the top turns by " + RibNum(m.topNormal * 180.0 / M_PI) + " degrees");
    for (int w = 0; w < 2; ++w) {
        const std::string wall = w == 0 ? "WallA" : "WallB";
        check(m.planarFaces[w] >= 1, when + ": no face of " + wall + " in the result");
        check(m.wallEdges[w] >= 1, when + ": " + wall + " is not trimmed");
        check(m.wallContact[w] <= kRibFit,
              when + ": " + wall + "'s trim edge lies " + RibNum(m.wallContact[w]) + " off its contact line");
    }
    check(m.planarFaces[2] == 0, when + ": the top is part of the result");
    return out;
}

// One line of what was measured.
inline std::string RoundFigureLine(const RoundFigures& m, const std::string& when)
{
    return when + ": " + std::to_string(m.points) + " samples, envelope " + RibNum(m.envelope) + ", top " +
           RibNum(m.topGap) + " at " + RibNum(m.topNormal * 180.0 / M_PI) + " deg, contact lines " +
           RibNum(m.wallContact[0]) + " / " + RibNum(m.wallContact[1]) + "\n";
}

}  // namespace orvane_e2e

// The comparison of two bodies' surfaces the blend runs make: the same
// number of surfaces, and in each the same orders and control point counts,
// the knots and the control points (coordinates and weights) within the
// tolerance. Geometry alone, so that both the headless run and zorhost's
// (which holds the host's document in its own process) read it.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

namespace orvane_e2e {

// The first difference, empty when none.
inline std::string E2eSurfaceDifference(const ON_Brep& a, const ON_Brep& b, double tolerance)
{
    if (a.m_S.Count() != b.m_S.Count()) {
        return std::to_string(a.m_S.Count()) + " surfaces against " + std::to_string(b.m_S.Count());
    }
    for (int s = 0; s < a.m_S.Count(); ++s) {
        ON_NurbsSurface x, y;
        const std::string at = "surface " + std::to_string(s) + ": ";
        if (!a.m_S[s] || !b.m_S[s] || !a.m_S[s]->GetNurbForm(x) || !b.m_S[s]->GetNurbForm(y)) return at + "no NURBS form";
        for (int dir = 0; dir < 2; ++dir) {
            if (x.Order(dir) != y.Order(dir) || x.CVCount(dir) != y.CVCount(dir)) {
                return at + "orders " + std::to_string(x.Order(dir)) + "/" + std::to_string(y.Order(dir)) + ", " +
                       std::to_string(x.CVCount(dir)) + "/" + std::to_string(y.CVCount(dir)) + " control points";
            }
            for (int k = 0; k < x.KnotCount(dir); ++k) {
                if (std::fabs(x.Knot(dir, k) - y.Knot(dir, k)) > tolerance) {
                    return at + "knot " + std::to_string(k) + " differs by " +
                           std::to_string(std::fabs(x.Knot(dir, k) - y.Knot(dir, k)));
                }
            }
        }
        double worst = 0.0;
        for (int i = 0; i < x.CVCount(0); ++i) {
            for (int j = 0; j < x.CVCount(1); ++j) {
                ON_4dPoint p, q;
                x.GetCV(i, j, p);
                y.GetCV(i, j, q);
                worst = std::max({worst, std::fabs(p.x - q.x), std::fabs(p.y - q.y), std::fabs(p.z - q.z),
                                  std::fabs(p.w - q.w)});
            }
        }
        if (worst > tolerance) return at + "a control point differs by " + std::to_string(worst);
    }
    return std::string();
}

// The first difference of the faces' surfaces and orientations (which way
// each face's normal points), empty when none.
inline std::string E2eFaceOrientationDifference(const ON_Brep& a, const ON_Brep& b)
{
    if (a.m_F.Count() != b.m_F.Count()) {
        return std::to_string(a.m_F.Count()) + " faces against " + std::to_string(b.m_F.Count());
    }
    for (int f = 0; f < a.m_F.Count(); ++f) {
        if (a.m_F[f].m_si != b.m_F[f].m_si || a.m_F[f].m_bRev != b.m_F[f].m_bRev) {
            auto side = [](const ON_BrepFace& face) {
                return "surface " + std::to_string(face.m_si) + (face.m_bRev ? " reversed" : "");
            };
            return "face " + std::to_string(f) + " lies on " + side(a.m_F[f]) + " against " + side(b.m_F[f]);
        }
    }
    return std::string();
}

}  // namespace orvane_e2e

// The fillet between the floor z = 0 and the post (radius R about the z
// axis) of post-on-floor.zh3dm against the rolling ball: a ball of radius r
// touching both from outside has its centre on the circle of radius R + r at
// height r, so every fillet point lies at distance r from that circle; the
// fillet meets the floor on the circle of radius R + r and the post at
// height r.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/e2e/E2eRun.h"

namespace orvane_e2e {

inline constexpr double kE2ePostRadius = 20.0;
// The fillet is fitted to 0.01; the contacts and the ball distance are held
// to that.
inline constexpr double kE2eFitTolerance = 0.01;

inline double E2eRadial(const ON_3dPoint& p) { return std::hypot(p.x, p.y); }

// Whether the surface lies on the floor or on the post: a 7 x 7 sample of
// its domain.
inline bool E2eOnSupport(const ON_Surface& s)
{
    const ON_Interval u = s.Domain(0), v = s.Domain(1);
    bool floor = true, post = true;
    for (int i = 0; i <= 6; ++i) {
        for (int j = 0; j <= 6; ++j) {
            const ON_3dPoint p = s.PointAt(u.ParameterAt(i / 6.0), v.ParameterAt(j / 6.0));
            floor = floor && std::fabs(p.z) < 1e-6;
            post = post && std::fabs(E2eRadial(p) - kE2ePostRadius) < 1e-6;
        }
    }
    return floor || post;
}

// The fillet's faces in the object: those on neither support.
inline std::vector<const ON_BrepFace*> E2eFilletFaces(const CRhinoObject& object)
{
    std::vector<const ON_BrepFace*> out;
    const ON_Brep* brep = ON_Brep::Cast(object.Geometry());
    if (!brep) return out;
    for (int f = 0; f < brep->m_F.Count(); ++f) {
        const ON_Surface* s = brep->m_S[brep->m_F[f].m_si];
        if (s && !E2eOnSupport(*s)) out.push_back(&brep->m_F[f]);
    }
    return out;
}

// The fillet of radius r against the rolling ball: 400 points spread over
// its faces (inside their trims) at distance r from the centre circle; the
// face edges lying on the floor at radius R + r, those on the post at
// height r.
inline void E2eCheckAgainstTheBall(const CRhinoObject& fillet, double r, E2eReport& report)
{
    const std::string label = "radius " + std::to_string(r) + ": ";
    const std::vector<const ON_BrepFace*> faces = E2eFilletFaces(fillet);
    report.Check(!faces.empty(), label + "no fillet face off the supports");
    if (faces.empty()) return;
    const ON_Brep& brep = *ON_Brep::Cast(fillet.Geometry());
    // Points of the faces on a grid of their domains, those inside the trims.
    std::vector<ON_3dPoint> points;
    for (int across = 24; points.size() < 400 && across <= 384; across *= 2) {
        points.clear();
        for (const ON_BrepFace* face : faces) {
            const ON_Surface* s = brep.m_S[face->m_si];
            const ON_Interval u = s->Domain(0), v = s->Domain(1);
            for (int i = 0; i <= across; ++i) {
                for (int j = 0; j <= across; ++j) {
                    const double a = u.ParameterAt(i / double(across)), b = v.ParameterAt(j / double(across));
                    if (RhinoIsPointOnFace(*face, 1e-9, true, a, b)) points.push_back(s->PointAt(a, b));
                }
            }
        }
    }
    double worst = 0.0;
    for (const ON_3dPoint& p : points) {
        worst = std::max(worst, std::fabs(std::hypot(E2eRadial(p) - (kE2ePostRadius + r), p.z - r) - r));
    }
    report.Check(points.size() >= 400, label + "only " + std::to_string(points.size()) + " points inside the trims");
    report.Check(worst <= kE2eFitTolerance, label + "a point lies " + std::to_string(worst) + " off the ball");
    // The contact lines: the faces' edges, 41 points each.
    bool floorContact = false, postContact = false;
    double worstFloor = 0.0, worstPost = 0.0;
    for (const ON_BrepFace* face : faces) {
        for (int l = 0; l < face->LoopCount(); ++l) {
            const ON_BrepLoop& loop = brep.m_L[face->m_li[l]];
            for (int t = 0; t < loop.TrimCount(); ++t) {
                const ON_BrepTrim& trim = brep.m_T[loop.m_ti[t]];
                if (trim.m_ei < 0) continue;
                const ON_BrepEdge& edge = brep.m_E[trim.m_ei];
                const ON_Interval d = edge.Domain();
                std::vector<ON_3dPoint> along;
                for (int k = 0; k <= 40; ++k) along.push_back(edge.PointAt(d.ParameterAt(k / 40.0)));
                const bool onFloor = std::all_of(along.begin(), along.end(),
                                                 [](const ON_3dPoint& p) { return std::fabs(p.z) < kE2eFitTolerance; });
                const bool onPost = std::all_of(along.begin(), along.end(), [](const ON_3dPoint& p) {
                    return std::fabs(E2eRadial(p) - kE2ePostRadius) < kE2eFitTolerance;
                });
                for (const ON_3dPoint& p : along) {
                    if (onFloor) worstFloor = std::max(worstFloor, std::fabs(E2eRadial(p) - (kE2ePostRadius + r)));
                    if (onPost) worstPost = std::max(worstPost, std::fabs(p.z - r));
                }
                floorContact = floorContact || onFloor;
                postContact = postContact || onPost;
            }
        }
    }
    report.Check(floorContact, label + "no fillet edge on the floor");
    report.Check(postContact, label + "no fillet edge on the post");
    report.Check(worstFloor <= kE2eFitTolerance,
                 label + "the floor contact is " + std::to_string(worstFloor) + " off radius R + r");
    report.Check(worstPost <= kE2eFitTolerance,
                 label + "the post contact is " + std::to_string(worstPost) + " off height r");
}

}  // namespace orvane_e2e

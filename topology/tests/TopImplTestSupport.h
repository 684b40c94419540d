// Host geometry for the implementation-object tests: lines and NURBS curves,
// a full cylinder whose one face closes on a seam edge, a periodic surface,
// damaged breps, and independent measures made with plain evaluation
// (dense polylines of host curves, dense grids of host surfaces).
#pragma once

#include "topology/HevKrONObjectHolder.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polycurve.h"

#include "testing/breps/OrvaneTestBreps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace TopImplTest {

inline GeometryRef<ON_Object> LineRef(const ON_3dPoint& a, const ON_3dPoint& b) {
    return GeometryRef<ON_Object>(GeometryRef<ON_LineCurve>::Owning(new ON_LineCurve(a, b)));
}

inline GeometryRef<ON_Curve> LineCurveRef(const ON_3dPoint& a, const ON_3dPoint& b) {
    return GeometryRef<ON_Curve>(GeometryRef<ON_LineCurve>::Owning(new ON_LineCurve(a, b)));
}

// A non-rational 3-D NURBS curve of the given order through the control
// points, with host knots (count = order + points - 2).
inline ON_NurbsCurve* NurbsCurve(int order, const std::vector<ON_3dPoint>& points, const std::vector<double>& knots) {
    auto* curve = new ON_NurbsCurve(3, false, order, static_cast<int>(points.size()));
    for (std::size_t i = 0; i < knots.size(); ++i) {
        curve->SetKnot(static_cast<int>(i), knots[i]);
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        curve->SetCV(static_cast<int>(i), points[i]);
    }
    return curve;
}

// A bent cubic over [0, 2] with one interior knot at 1 of the given multiplicity (1 to 3).
inline ON_NurbsCurve* CubicWithInteriorKnot(int multiplicity) {
    std::vector<double> knots = {0, 0, 0};
    for (int i = 0; i < multiplicity; ++i) {
        knots.push_back(1.0);
    }
    knots.insert(knots.end(), {2, 2, 2});
    const int count = static_cast<int>(knots.size()) - 4 + 2;
    std::vector<ON_3dPoint> points;
    for (int i = 0; i < count; ++i) {
        const double x = i;
        points.emplace_back(x, std::sin(0.9 * x) + 0.2 * x, 0.3 * x * x - 0.1 * x);
    }
    return NurbsCurve(4, points, knots);
}

// Dense samples of a host curve over its domain (plain evaluation).
inline std::vector<ON_3dPoint> Samples(const ON_Curve& curve, int n = 2000) {
    std::vector<ON_3dPoint> out;
    const ON_Interval d = curve.Domain();
    for (int i = 0; i <= n; ++i) {
        out.push_back(curve.PointAt(d.ParameterAt(static_cast<double>(i) / n)));
    }
    return out;
}

inline double SegmentDistance(const ON_3dPoint& p, const ON_3dPoint& a, const ON_3dPoint& b) {
    const ON_3dVector ab = b - a;
    const double len2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
    double s = 0.0;
    if (len2 > 0.0) {
        const ON_3dVector ap = p - a;
        s = std::clamp((ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / len2, 0.0, 1.0);
    }
    return p.DistanceTo(a + ab * s);
}

// Distance from p to the polyline through the samples.
inline double PolylineDistance(const ON_3dPoint& p, const std::vector<ON_3dPoint>& samples) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        best = std::min(best, SegmentDistance(p, samples[i], samples[i + 1]));
    }
    if (samples.size() == 1) {
        best = p.DistanceTo(samples.front());
    }
    return best;
}

// The smallest distance from p to the samples themselves: never below the
// true distance to the sampled curve.
inline double SampleDistance(const ON_3dPoint& p, const std::vector<ON_3dPoint>& samples) {
    double best = std::numeric_limits<double>::infinity();
    for (const ON_3dPoint& q : samples) {
        best = std::min(best, p.DistanceTo(q));
    }
    return best;
}

// The smallest distance from p to a dense grid of samples of the surface.
inline double GridDistance(const ON_3dPoint& p, const ON_Surface& surface, int n = 200) {
    double best = std::numeric_limits<double>::infinity();
    const ON_Interval du = surface.Domain(0);
    const ON_Interval dv = surface.Domain(1);
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const ON_3dPoint q = surface.PointAt(du.ParameterAt(static_cast<double>(i) / n),
                                                 dv.ParameterAt(static_cast<double>(j) / n));
            best = std::min(best, p.DistanceTo(q));
        }
    }
    return best;
}

// A full cylinder of radius 1 and height 2 about the z axis on one face:
// u in [0, 4] around (rational quadratic), v in [0, 2] up. Its outer loop is
// bottom circle, seam (u = 4), top circle, seam (u = 0): the seam edge has
// both of its trims on the one face.
inline std::unique_ptr<ON_Brep> SeamCylinder() {
    const OrvaneTestBreps::Surface s = OrvaneTestBreps::CylinderSurface(1.0, 2.0);
    auto brep = std::make_unique<ON_Brep>();
    const int si = brep->AddSurface(OrvaneTestBreps::ToOnSurface(s));
    const ON_Surface& srf = *brep->m_S[si];
    ON_BrepVertex& v0 = brep->NewVertex(ON_3dPoint(1, 0, 0), 0.0);
    ON_BrepVertex& v1 = brep->NewVertex(ON_3dPoint(1, 0, 2), 0.0);
    const int bottom = brep->AddEdgeCurve(srf.IsoCurve(0, 0.0));
    const int top = brep->AddEdgeCurve(srf.IsoCurve(0, 2.0));
    const int seam = brep->AddEdgeCurve(srf.IsoCurve(1, 0.0));
    ON_BrepEdge& eBottom = brep->NewEdge(brep->m_V[v0.m_vertex_index], brep->m_V[v0.m_vertex_index], bottom);
    ON_BrepEdge& eTop = brep->NewEdge(brep->m_V[v1.m_vertex_index], brep->m_V[v1.m_vertex_index], top);
    ON_BrepEdge& eSeam = brep->NewEdge(brep->m_V[v0.m_vertex_index], brep->m_V[v1.m_vertex_index], seam);
    const int ei[3] = {eBottom.m_edge_index, eTop.m_edge_index, eSeam.m_edge_index};
    ON_BrepFace& face = brep->NewFace(si);
    ON_BrepLoop& loop = brep->NewLoop(ON_BrepLoop::outer, face);
    using OrvaneTestBreps::Line2d;
    using OrvaneTestBreps::ToOnCurve;
    brep->NewTrim(brep->m_E[ei[0]], false, loop, brep->AddTrimCurve(ToOnCurve(Line2d(0, 0, 4, 0))));
    brep->NewTrim(brep->m_E[ei[2]], false, loop, brep->AddTrimCurve(ToOnCurve(Line2d(4, 0, 4, 2))));
    brep->NewTrim(brep->m_E[ei[1]], true, loop, brep->AddTrimCurve(ToOnCurve(Line2d(4, 2, 0, 2))));
    brep->NewTrim(brep->m_E[ei[2]], true, loop, brep->AddTrimCurve(ToOnCurve(Line2d(0, 2, 0, 0))));
    brep->SetTolerancesBoxesAndFlags();
    return brep;
}

// A surface periodic in u (quadratic, uniform knots, the first two control
// columns repeated at the end): a wavy ring about the z axis, v in [0, 1] up.
inline ON_NurbsSurface* PeriodicRing() {
    auto* s = new ON_NurbsSurface(3, false, 3, 2, 7, 2);
    for (int i = 0; i < 8; ++i) {
        s->SetKnot(0, i, static_cast<double>(i));
    }
    s->SetKnot(1, 0, 0.0);
    s->SetKnot(1, 1, 1.0);
    ON_3dPoint ring[5];
    for (int i = 0; i < 5; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / 5.0;
        const double r = 2.0 + 0.3 * (i % 2);
        ring[i] = ON_3dPoint(r * std::cos(a), r * std::sin(a), 0.0);
    }
    for (int i = 0; i < 7; ++i) {
        const ON_3dPoint p = ring[i % 5];
        s->SetCV(i, 0, p);
        s->SetCV(i, 1, ON_3dPoint(p.x, p.y, 1.5));
    }
    return s;
}

}  // namespace TopImplTest

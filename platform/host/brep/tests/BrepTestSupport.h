// Surfaces, curves and small breps for the ON_Brep stand-in's tests.
#pragma once

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace brep_test {

// A non-rational NURBS surface with clamped knots 0, 1, 2, ... scaled onto [0, 1] per
// direction, control point (i, j) from cv(i, j).
inline ON_NurbsSurface* MakeSurface(int order0, int order1, int n0, int n1,
                                    const std::function<ON_3dPoint(int, int)>& cv)
{
    auto* s = new ON_NurbsSurface(3, false, order0, order1, n0, n1);
    s->MakeClampedUniformKnotVector(0, 1.0);
    s->MakeClampedUniformKnotVector(1, 1.0);
    s->SetDomain(0, 0.0, 1.0);
    s->SetDomain(1, 0.0, 1.0);
    for (int i = 0; i < n0; ++i)
        for (int j = 0; j < n1; ++j) s->SetCV(i, j, cv(i, j));
    return s;
}

// A wavy bicubic patch over about [0, 3] x [0, 2].
inline ON_NurbsSurface* WavyPatch()
{
    return MakeSurface(4, 4, 5, 6, [](int i, int j) {
        return ON_3dPoint(0.75 * i + 0.05 * j, 0.4 * j, 0.3 * std::sin(1.3 * i + 0.7 * j) + 0.05 * i * j);
    });
}

// A quadratic patch whose row j = n1 - 1 collapses to one point (its v = v_max side).
inline ON_NurbsSurface* ConeLikePatch()
{
    return MakeSurface(3, 3, 4, 3, [](int i, int j) {
        if (j == 2) return ON_3dPoint(1.0, 1.0, 2.0);
        return ON_3dPoint(i * 0.7, j * 0.9 - 0.1 * i, 0.2 * i * (j + 1));
    });
}

// A rational quadratic surface of revolution about the z axis: u runs once round the
// full circle (closed in u), v along the profile given by its control points (x, z) with
// their weights (order = profile point count for a single span).
inline ON_NurbsSurface* Revolution(const std::vector<ON_3dPoint>& profile /* x, z, weight */)
{
    const double w = std::sqrt(0.5);
    const double cx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, cy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    const int n1 = static_cast<int>(profile.size());
    auto* s = new ON_NurbsSurface(3, true, 3, n1, 9, n1);
    const double ku[10] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
    for (int i = 0; i < 10; ++i) s->SetKnot(0, i, ku[i]);
    for (int i = 0; i < s->KnotCount(1); ++i) s->SetKnot(1, i, i < n1 - 1 ? 0.0 : 1.0);
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < n1; ++j) {
            const double wt = (i % 2 ? w : 1.0) * profile[static_cast<size_t>(j)].z;
            const double x = profile[static_cast<size_t>(j)].x, z = profile[static_cast<size_t>(j)].y;
            s->SetCV(i, j, ON_4dPoint(wt * x * cx[i], wt * x * cy[i], wt * z, wt));
        }
    return s;
}

// Cylinder of radius r and height h.
inline ON_NurbsSurface* Cylinder(double r, double h) { return Revolution({{r, 0, 1}, {r, h, 1}}); }

// Cone of base radius r and height h: its v = v_max side collapses to the apex.
inline ON_NurbsSurface* Cone(double r, double h) { return Revolution({{r, 0, 1}, {0, h, 1}}); }

// Torus with radii R > r: closed in both directions (v round the tube).
inline ON_NurbsSurface* Torus(double R, double r)
{
    const double w = std::sqrt(0.5);
    const double cx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, cy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    std::vector<ON_3dPoint> profile;
    for (int j = 0; j < 9; ++j) profile.push_back(ON_3dPoint(R + r * cx[j], r * cy[j], j % 2 ? w : 1.0));
    auto* s = new ON_NurbsSurface(3, true, 3, 3, 9, 9);
    const double k[10] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
    for (int i = 0; i < 10; ++i) {
        s->SetKnot(0, i, k[i]);
        s->SetKnot(1, i, k[i]);
    }
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            const double wt = (i % 2 ? w : 1.0) * profile[static_cast<size_t>(j)].z;
            const double x = profile[static_cast<size_t>(j)].x, z = profile[static_cast<size_t>(j)].y;
            s->SetCV(i, j, ON_4dPoint(wt * x * cx[i], wt * x * cy[i], wt * z, wt));
        }
    return s;
}

// A plane surface with (u, v) = world (x, y) over [x0, x1] x [y0, y1].
inline ON_PlaneSurface* WorldPlane(double x0, double x1, double y0, double y1)
{
    auto* p = new ON_PlaneSurface(ON_Plane::World_xy);
    p->SetExtents(0, ON_Interval(x0, x1), true);
    p->SetExtents(1, ON_Interval(y0, y1), true);
    return p;
}

inline ON_Curve* Line(double x0, double y0, double x1, double y1)
{
    return new ON_LineCurve(ON_3dPoint(x0, y0, 0.0), ON_3dPoint(x1, y1, 0.0));
}

// The closed chain of lines through the points (in the given order).
inline ON_SimpleArray<ON_Curve*> Polygon(const std::vector<ON_2dPoint>& p)
{
    ON_SimpleArray<ON_Curve*> out;
    for (size_t i = 0; i < p.size(); ++i) {
        const ON_2dPoint& a = p[i];
        const ON_2dPoint& b = p[(i + 1) % p.size()];
        out.Append(Line(a.x, a.y, b.x, b.y));
    }
    return out;
}

inline void DeleteCurves(ON_SimpleArray<ON_Curve*>& a)
{
    for (int i = 0; i < a.Count(); ++i) delete a[i];
    a.Empty();
}

// A circle in the world xy plane, counter-clockwise when seen from +z.
inline ON_Curve* Circle(double cx, double cy, double r)
{
    return new ON_ArcCurve(ON_Circle(ON_3dPoint(cx, cy, 0.0), r));
}

// A planar square [-a, a]^2 with a circular hole of radius r at the origin.
inline std::unique_ptr<ON_Brep> SquareWithHole(double a, double r)
{
    auto brep = std::make_unique<ON_Brep>();
    const int si = brep->AddSurface(WorldPlane(-a, a, -a, a));
    ON_BrepFace& face = brep->NewFace(si);
    ON_SimpleArray<ON_Curve*> outer = Polygon({{-a, -a}, {a, -a}, {a, a}, {-a, a}});
    ON_SimpleArray<ON_Curve*> inner;
    inner.Append(Circle(0.0, 0.0, r));
    const bool ok = brep->NewPlanarFaceLoop(face.m_face_index, ON_BrepLoop::outer, outer) &&
                    brep->NewPlanarFaceLoop(face.m_face_index, ON_BrepLoop::inner, inner);
    DeleteCurves(outer);
    DeleteCurves(inner);
    if (!ok) return nullptr;
    return brep;
}

// Distance from P to a curve by plain evaluation: the nearest of n samples, then a
// golden-section search around it.
inline double DistanceToCurve(const ON_Curve& c, const ON_3dPoint& P, int n = 4000)
{
    const ON_Interval d = c.Domain();
    int best = 0;
    double bd = HUGE_VAL;
    for (int i = 0; i <= n; ++i) {
        const double dist = c.PointAt(d.ParameterAt(double(i) / n)).DistanceTo(P);
        if (dist < bd) {
            bd = dist;
            best = i;
        }
    }
    double a = d.ParameterAt(std::max(0, best - 1) / double(n));
    double b = d.ParameterAt(std::min(n, best + 1) / double(n));
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int it = 0; it < 80; ++it) {
        const double x1 = b - g * (b - a), x2 = a + g * (b - a);
        if (c.PointAt(x1).DistanceTo(P) < c.PointAt(x2).DistanceTo(P)) b = x2;
        else a = x1;
    }
    return std::min(bd, c.PointAt(0.5 * (a + b)).DistanceTo(P));
}

// Checks that every link of the brep points back, from the raw indices alone; returns
// the first broken link as text (empty when all hold).
inline std::string BrokenLink(const ON_Brep& b)
{
    auto has = [](const ON_SimpleArray<int>& a, int x) {
        for (int k = 0; k < a.Count(); ++k)
            if (a[k] == x) return true;
        return false;
    };
    for (int fi = 0; fi < b.m_F.Count(); ++fi)
        for (int k = 0; k < b.m_F[fi].m_li.Count(); ++k)
            if (b.m_L[b.m_F[fi].m_li[k]].m_fi != fi) return "face->loop";
    for (int li = 0; li < b.m_L.Count(); ++li) {
        if (!has(b.m_F[b.m_L[li].m_fi].m_li, li)) return "loop->face";
        for (int k = 0; k < b.m_L[li].m_ti.Count(); ++k)
            if (b.m_T[b.m_L[li].m_ti[k]].m_li != li) return "loop->trim";
    }
    for (int ti = 0; ti < b.m_T.Count(); ++ti) {
        const ON_BrepTrim& t = b.m_T[ti];
        if (!has(b.m_L[t.m_li].m_ti, ti)) return "trim->loop";
        if (t.m_ei >= 0 && !has(b.m_E[t.m_ei].m_ti, ti)) return "trim->edge";
    }
    for (int ei = 0; ei < b.m_E.Count(); ++ei) {
        const ON_BrepEdge& e = b.m_E[ei];
        for (int k = 0; k < e.m_ti.Count(); ++k)
            if (b.m_T[e.m_ti[k]].m_ei != ei) return "edge->trim";
        for (int end = 0; end < 2; ++end)
            if (!has(b.m_V[e.m_vi[end]].m_ei, ei)) return "edge->vertex";
    }
    for (int vi = 0; vi < b.m_V.Count(); ++vi)
        for (int k = 0; k < b.m_V[vi].m_ei.Count(); ++k) {
            const ON_BrepEdge& e = b.m_E[b.m_V[vi].m_ei[k]];
            if (e.m_vi[0] != vi && e.m_vi[1] != vi) return "vertex->edge";
        }
    return std::string();
}

}  // namespace brep_test

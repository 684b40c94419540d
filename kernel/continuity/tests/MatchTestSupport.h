// Surfaces and independent measures shared by the boundary matching tests:
// a reference sheet, a patch lying off its edge and askew, and the edge
// measures taken with the open peer's local properties.
#pragma once

#include "PatchNetSupport.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace MatchTest {

constexpr double kPi = 3.14159265358979323846;

// The sheet z = f(x) + g(y): f(x) = 0.004 (x - 5)^2, g(y) = 0.02 y^2 +
// 0.002 y^3, both exact in cubic Bezier form.
inline double F(double x) { return 0.004 * (x - 5.0) * (x - 5.0); }
inline double dF(double x) { return 0.008 * (x - 5.0); }
inline double G(double y) { return 0.02 * y * y + 0.002 * y * y * y; }
inline double dG(double y) { return 0.04 * y + 0.006 * y * y; }

// Cubic Bezier coefficients of a cubic polynomial on [a, b] from its end
// values and derivatives (exact for polynomials of degree three or less).
inline std::vector<double> Hermite(const std::function<double(double)>& f, const std::function<double(double)>& df,
                                   double a, double b) {
    const double h = b - a;
    return {f(a), f(a) + h / 3.0 * df(a), f(b) - h / 3.0 * df(b), f(b)};
}

// A point map applied to the sheet's control points.
using PointMap = std::function<Krx3DPoint(const Krx3DPoint&)>;

// The sheet over [x0, x1] x [y0, y1] as a bicubic Bezier patch (U along x,
// V along y), each control point passed through the map.
inline KrxNurbsDiPar Sheet(double x0, double x1, double y0, double y1, const PointMap& map) {
    const std::vector<double> fx = Hermite(F, dF, x0, x1);
    const std::vector<double> gy = Hermite(G, dG, y0, y1);
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const Krx3DPoint p(x0 + (x1 - x0) * i / 3.0, y0 + (y1 - y0) * j / 3.0, fx[i] + gy[j]);
            const Krx3DPoint q = map(p);
            net.insert(net.end(), {q[0], q[1], q[2]});
        }
    }
    return KrxNurbsDiPar(net, KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false);
}

inline Krx3DPoint Identity(const Krx3DPoint& p) { return p; }

// The reference: the sheet over [0, 10] x [-6, 0]; its V end lies along y = 0.
inline KrxNurbsDiPar Reference() { return Sheet(0.0, 10.0, -6.0, 0.0, Identity); }

// The sheet's continuation over [0, 10] x [0, 6], turned by 5 degrees about
// the x axis and lifted by 0.5: its V start lies 0.5 off the reference's
// edge and 5 degrees askew. The U direction gets an inner knot (the rows
// are re-interpolated on it), so that the fit along the side has work to do.
inline KrxNurbsDiPar SkewedPatch() {
    const double a = 5.0 * kPi / 180.0;
    KrxNurbsDiPar patch = Sheet(0.0, 10.0, 0.0, 6.0, [a](const Krx3DPoint& p) {
        return Krx3DPoint(p[0], p[1] * std::cos(a) - p[2] * std::sin(a), p[1] * std::sin(a) + p[2] * std::cos(a) + 0.5);
    });
    patch.InsertKnot(0.5, 1, 0);
    return patch;
}

// Independent measures along one side of the matched surface against the
// reference's edge at the V end, at 41 samples: the largest distance from the
// reference edge, the largest angle between the normals, and the largest
// relative difference of the normal curvatures along the matched surface's
// cross direction.
struct EdgeMeasure {
    double distance = 0.0;
    double angle = 0.0;
    double curvature = 0.0;
};

// Normal curvature of a peer surface at (u, v) along a space direction
// (taken in its tangent plane), and the unit normal.
inline double PeerNormalCurvature(const Handle(Geom_BSplineSurface)& s, double u, double v, const gp_Vec& d,
                                  gp_Vec& normal) {
    GeomLProp_SLProps p(s, u, v, 2, 1e-12);
    const gp_Vec su = p.D1U(), sv = p.D1V();
    normal = su.Crossed(sv);
    normal.Normalize();
    // d ~ a su + b sv by the normal equations.
    const double E = su.Dot(su), Fm = su.Dot(sv), Gm = sv.Dot(sv);
    const double det = E * Gm - Fm * Fm;
    const double a = (Gm * d.Dot(su) - Fm * d.Dot(sv)) / det;
    const double b = (E * d.Dot(sv) - Fm * d.Dot(su)) / det;
    const gp_Vec t = su * a + sv * b;
    const gp_Vec second = p.D2U() * (a * a) + p.DUV() * (2.0 * a * b) + p.D2V() * (b * b);
    return normal.Dot(second) / t.SquareMagnitude();
}

// side 1 or 2 of the matched surface: the row at StartV or EndV.
inline EdgeMeasure MeasureAgainstReference(const KrxNurbsDiPar& matched, int side, const KrxNurbsDiPar& reference) {
    EdgeMeasure m;
    Handle(Geom_BSplineSurface) a = OrvaneOcctTwins::SurfaceTwin(matched);
    Handle(Geom_BSplineSurface) r = OrvaneOcctTwins::SurfaceTwin(reference);
    Handle(Geom_Curve) edge = r->VIso(reference.GetEndV());
    const double v = side == 1 ? matched.GetStartV() : matched.GetEndV();
    for (int k = 0; k <= 40; ++k) {
        const double u = matched.GetStartU() + (matched.GetEndU() - matched.GetStartU()) * k / 40.0;
        GeomLProp_SLProps pa(a, u, v, 2, 1e-12);
        const gp_Pnt point = pa.Value();
        // The nearest point of the edge: an orthogonal foot, or an end of the
        // edge when it is nearer (the foot may not exist at the ends).
        const double e0 = reference.GetStartU(), e1 = reference.GetEndU();
        double uRef = point.Distance(edge->Value(e0)) < point.Distance(edge->Value(e1)) ? e0 : e1;
        double nearest = point.Distance(edge->Value(uRef));
        GeomAPI_ProjectPointOnCurve foot(point, edge, e0, e1);
        if (foot.NbPoints() > 0 && foot.LowerDistance() < nearest) {
            nearest = foot.LowerDistance();
            uRef = foot.LowerDistanceParameter();
        }
        m.distance = std::max(m.distance, nearest);
        gp_Vec na, nr;
        const gp_Vec across = pa.D1V();
        const double ka = PeerNormalCurvature(a, u, v, across, na);
        const double kr = PeerNormalCurvature(r, uRef, reference.GetEndV(), across, nr);
        const double c = std::min(1.0, std::fabs(na.Dot(nr)));
        m.angle = std::max(m.angle, std::acos(c));
        const double signedKr = na.Dot(nr) < 0.0 ? -kr : kr;
        const double scale = std::max({std::fabs(ka), std::fabs(signedKr), 1e-12});
        m.curvature = std::max(m.curvature, std::fabs(ka - signedKr) / scale);
    }
    return m;
}

inline Krx3DPoint NetPoint(const KrxNurbsDiPar& s, int i, int j) {
    Krx3DPoint p;
    s.GetControlPoint(i, j, p);
    return p;
}

// The largest distance between the control points of V row j (all U) of
// two surfaces of the same net size.
inline double RowDifference(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b, int j) {
    double d = 0.0;
    for (int i = 0; i < a.GetNumberOfControlPointsU(); ++i) {
        d = std::max(d, NetPoint(a, i, j).DistanceTo(NetPoint(b, i, j)));
    }
    return d;
}

// A holder that takes one reference of its own: handed to an operator that
// takes references over while the test keeps its object.
inline KrxNurbsDiPar* Shared(KrxNurbsDiPar* s) {
    s->AddRef();
    return s;
}

}  // namespace MatchTest

// Independent checks of a planar row of control points, for tests: the
// least-squares plane by OpenCASCADE's Jacobi eigen solver, the feet of
// points on it, the signed turning angles of a polyline about the plane's
// normal, and the angles a modelling law spreads over the inner points.
#pragma once

#include <gp_Dir.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <gp_XYZ.hxx>
#include <math_Jacobi.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <cmath>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"

namespace orvane_test {

// Through the points' centroid, normal along the eigenvector of the smallest
// eigenvalue of their scatter matrix.
inline gp_Pln LanePlane(const std::vector<Krx3DPoint>& points)
{
    gp_XYZ c(0.0, 0.0, 0.0);
    for (const Krx3DPoint& p : points) c += gp_XYZ(p.GetX(), p.GetY(), p.GetZ());
    c /= static_cast<double>(points.size());
    math_Matrix scatter(1, 3, 1, 3, 0.0);
    for (const Krx3DPoint& p : points) {
        const gp_XYZ d = gp_XYZ(p.GetX(), p.GetY(), p.GetZ()) - c;
        for (int i = 1; i <= 3; ++i) {
            for (int j = 1; j <= 3; ++j) scatter(i, j) += d.Coord(i) * d.Coord(j);
        }
    }
    math_Jacobi jacobi(scatter);
    int least = 1;
    for (int i = 2; i <= 3; ++i) {
        if (jacobi.Value(i) < jacobi.Value(least)) least = i;
    }
    math_Vector n(1, 3);
    jacobi.Vector(least, n);
    return gp_Pln(gp_Pnt(c), gp_Dir(n(1), n(2), n(3)));
}

inline gp_Pnt LaneFoot(const gp_Pln& plane, const Krx3DPoint& p)
{
    const gp_Pnt q(p.GetX(), p.GetY(), p.GetZ());
    const gp_Vec n(plane.Axis().Direction());
    return q.Translated(n * -gp_Vec(plane.Location(), q).Dot(n));
}

// The signed turning angle at every inner point, about the normal.
inline std::vector<double> LaneTurningAngles(const std::vector<gp_Pnt>& p, const gp_Dir& normal)
{
    std::vector<double> out;
    for (size_t k = 1; k + 1 < p.size(); ++k) {
        const gp_Vec a(p[k - 1], p[k]);
        const gp_Vec b(p[k], p[k + 1]);
        out.push_back(std::atan2(a.Crossed(b).Dot(gp_Vec(normal)), a.Dot(b)));
    }
    return out;
}

// The angles a law gives the inner points, from the angles before: laws 0
// and 1 (or mean) the mean angle everywhere, laws 2 to 5 a blend from the
// first angle to the last by t, sqrt(t), t^2 or (1 - cos(pi t)) / 2.
inline std::vector<double> LaneLawAngles(const std::vector<double>& before, int law, bool mean = false)
{
    double sum = 0.0;
    for (double a : before) sum += a;
    std::vector<double> out;
    for (size_t k = 0; k < before.size(); ++k) {
        const double t = before.size() > 1 ? static_cast<double>(k) / static_cast<double>(before.size() - 1) : 0.0;
        const double f = law == 2 ? t : law == 3 ? std::sqrt(t) : law == 4 ? t * t : (1.0 - std::cos(M_PI * t)) / 2.0;
        out.push_back(mean || law <= 1 ? sum / static_cast<double>(before.size())
                                       : before.front() + (before.back() - before.front()) * f);
    }
    return out;
}

}  // namespace orvane_test

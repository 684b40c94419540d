// Stands in for the host SDK: shared pieces of the stand-in's global closest-point
// searches (branch and bound over Bezier pieces, refined by safeguarded Newton steps).
#pragma once

#include "platform/host/base/opennurbs_point.h"

#include <functional>

namespace zh {

// Lower bound of the distance from p to the convex hull of count points (3 doubles each):
// the larger of the distance to their box and the slab bound along the direction from
// their mean to p. diag receives the box diagonal.
double HullLowerBound(const double* pts, int count, const ON_3dPoint& p, double* diag);

// Converts count homogeneous (cvdim = dim + rat) points to Euclidean 3-D points
// (dim <= 3, missing coordinates 0). False for a weight that is not positive.
bool ToEuclidean3(int dim, bool rat, const double* cvs, int count, double* out);

// Evaluator of a curve in 3-D: point and derivatives 0..2 (9 doubles), from the given
// side at a knot (< 0 left, else right).
using CurveEval3 = std::function<bool(double t, int side, double* v)>;

// Minimum of |C(t) - p| over [a, b] for a small piece: samples, then safeguarded Newton
// in every bracket of the derivative. Updates best/best_t when it finds a smaller distance.
void CurveLocalMin(const CurveEval3& eval, double a, double b, const ON_3dPoint& p, double& best, double& best_t);

// Evaluator of a surface in 3-D: S, Su, Sv, Suu, Suv, Svv (18 doubles), from the given
// quadrant at a knot line (1: +u +v, 2: -u +v, 3: -u -v, 4: +u -v).
using SurfaceEval3 = std::function<bool(double u, double v, int side, double* s)>;

// Minimum of |S(u, v) - p| over the rectangle by box-constrained Newton from (u, v) inside it.
void SurfaceLocalMin(const SurfaceEval3& eval, double u0, double u1, double v0, double v1, double u, double v,
                     const ON_3dPoint& p, double& best, double& best_u, double& best_v);

// One Bezier patch of a surface for the global closest-point search: its parameter
// rectangle and, per edge (u0, u1, v0, v1), whether the distance may reach its minimum
// there with a gradient that is not zero (the surface's border, or a knot line across
// which the surface is only C0).
struct BezierPatchDomain {
    double u0, u1, v0, v1;
    bool hard[4];
};

// Global minimum of |S(u, v) - p| over Bezier patches of orders ou x ov: nets holds, patch
// after patch, ou * ov homogeneous points (x, y, z, w) with the u index outer. Branch and
// bound: a patch is dropped when its convex hull is no nearer than the best distance, or
// when a gradient component keeps one sign over it (its minimum then lies on an edge,
// searched as a curve when that edge is hard); a patch over which the squared distance
// is provably convex has one minimum, found by a bounded Newton search. Subdivision stops
// at patches of diagonal leaf, and after some ten thousands of patches counted in work
// (shared by the calls of one query). Updates best, bu, bv when it finds a smaller
// distance. False for a weight that is not positive or an order outside [2, 64].
bool BezierPatchesClosestPoint(int ou, int ov, const double* nets, const BezierPatchDomain* patches, int count,
                               const ON_3dPoint& p, double leaf, double& best, double& bu, double& bv, long& work);

// Global minimum of |C(t) - p| over one Bezier piece of a curve on [t0, t1], given by
// order homogeneous points (x, y, z, w), by the same branch and bound in one parameter.
// The caller must have considered the piece's two end points (the search drops pieces
// whose minimum can only lie at an end). Updates best and best_t when it finds a smaller
// distance. False for a weight that is not positive or an order outside [2, 64].
bool BezierCurveClosestPoint(const double* net, int order, double t0, double t1, const ON_3dPoint& p, double leaf,
                             double& best, double& best_t);

// Adaptive Gauss-Legendre integral of f over [a, b] to the fractional tolerance.
bool IntegrateAdaptive(const std::function<bool(double, double*)>& f, double a, double b, double tol,
                       double* result);

}  // namespace zh

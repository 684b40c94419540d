// Stands in for the host SDK: the B-spline arithmetic behind the stand-in's
// NURBS classes (span search, de Boor evaluation with derivatives, blossoms,
// knot insertion and Bezier pieces), on raw arrays in the host's knot layout:
// cv_count + order - 2 knots, the domain [knot[order-2], knot[cv_count-1]].
// Evaluation allocates nothing for orders up to 16 and control points of up to 8
// coordinates.
#pragma once

#include <vector>

namespace zh {

constexpr int kMaxStackOrder = 16;
constexpr int kMaxStackCvDim = 8;

// Index i of the knot span [knot[i], knot[i+1]] (non-empty, order-2 <= i <= cv_count-2)
// used at t: side < 0 takes the span ending at t when t is a knot, else the span starting
// there. Parameters outside the domain take the first or last span. -1 when no span is
// non-empty.
int FindSpan(int order, int cv_count, const double* knot, double t, int side);

// Derivatives 0..der of one polynomial piece in homogeneous coordinates:
// cvs (order rows of cvdim values, row stride cv_stride) with the piece's 2*(order-1)
// local knots; out receives (der+1) rows of cvdim values. False when a local knot
// difference is not positive or a value is not finite.
bool EvaluatePiece(int order, int cvdim, const double* local_knots, const double* cvs, int cv_stride,
                   double t, int der, double* out);
// The same with the caller's scratch of 2 * order * cvdim doubles. Each coordinate is
// worked on by itself, so the pieces of several polygons over the same knots, laid side
// by side as one wide control point, come out as they would one at a time, while the
// knot ratios are worked out once for all of them.
bool EvaluatePieceWith(int order, int cvdim, const double* local_knots, const double* cvs, int cv_stride,
                       double t, int der, double* out, double* work);

// Derivatives 0..der of a B-spline (homogeneous values, cvdim = dim + rational) at t.
// With weight_index >= 0 the control points acting at t must have a positive value there.
bool EvaluateBSpline(int order, int cv_count, int cvdim, const double* knot, const double* cv,
                     int cv_stride, double t, int der, int side, double* out, int weight_index = -1);

// Turns homogeneous curve derivatives (der+1 rows of dim+1) into Euclidean ones
// (der+1 rows of dim) by the Leibniz rule. False for a zero or non-finite weight.
bool RationalCurveDerivatives(int dim, int der, const double* hom, double* out, int out_stride);

// Blossom of one piece at the arguments x[0..order-2].
bool BlossomPiece(int order, int cvdim, const double* local_knots, const double* cvs, int cv_stride,
                  const double* x, double* out);

// Bezier control points (order rows of cvdim) of the span [knot[span], knot[span+1]].
bool SpanToBezier(int order, int cvdim, const double* knot, const double* cv, int cv_stride, int span,
                  double* bezier);

// Bezier control points (order rows of cvdim) of one piece given by its local knots
// (a[order-2] < a[order-1] bound the piece).
bool PieceToBezier(int order, int cvdim, const double* local_knots, const double* cvs, int cv_stride,
                   double* bezier);

// Splits a Bezier (order rows of cvdim) at the normalised parameter s into left and right.
void SplitBezier(int order, int cvdim, const double* b, double s, double* left, double* right);

// Inserts knot value t once into a family of curves sharing the knots: cv holds cv_count
// blocks of block doubles. Updates knots, cv and cv_count. False when t is outside the
// domain or the data cannot take it.
bool InsertKnotOnce(int order, int& cv_count, std::vector<double>& knot, int block, std::vector<double>& cv,
                    double t);

// Knot checks: size n + k - 2, finite and non-decreasing, no knot of multiplicity
// above order - 1, and a domain of positive length.
bool KnotsAreValid(int order, int cv_count, const double* knot);

// Control point arrays shared by the curve and the surface: count points of dim
// coordinates, stride doubles apart, with the weight after them when rat (homogeneous).

// One point's Euclidean coordinates (the first three at most, missing ones 0); false
// for a zero weight (xyz untouched).
bool ControlPointXYZ(int dim, bool rat, const double* c, double* xyz);

// One point's homogeneous coordinates (x, y, z, w) as stored (missing ones 0, w = 1 when
// not rational).
void ControlPointXYZW(int dim, bool rat, const double* c, double* xyzw);

// The points with weight 1 added: count rows of dim + 1.
std::vector<double> WithUnitWeights(int dim, int count, const double* cv, int stride);

// The points without their weights (count rows of dim) when every weight equals the
// first, which is finite and not zero; false otherwise (out untouched).
bool WithoutCommonWeight(int dim, int count, const double* cv, int stride, std::vector<double>& out);

// Applies the 4x4 matrix to each point in place, homogeneously; a non-rational point whose
// image gets a weight other than 1 is divided by it. False at a zero weight (the points
// before it are already transformed).
bool TransformControlPoints(const double (&xf)[4][4], int dim, bool rat, int count, double* cv, int stride);

// The box of the Euclidean points, grown from the given one when grow, else replacing it.
void ControlPointBox(int dim, bool rat, int count, const double* cv, int stride, double* boxmin, double* boxmax,
                     bool grow);

// Adds a point of dim coordinates to the box; when first, the box becomes that point
// and first is cleared.
void AddToBox(int dim, const double* p, bool& first, double* boxmin, double* boxmax);

// Maps knots linearly from [d0, d1] onto [t0, t1], knots equal to the ends exactly.
void MapKnots(std::vector<double>& knot, double d0, double d1, double t0, double t1);

}  // namespace zh

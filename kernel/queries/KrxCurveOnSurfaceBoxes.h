// Boxes in space of a curve on a surface, made in the surface's parameter
// plane: the curve's 2-D spans lie in the boxes of their Bezier points, and
// the surface over such a parameter box lies in the box of its Bezier
// patches restricted to it (blossoms of the span patches, dehomogenised;
// positive weights keep every point a convex combination of them). A curve
// running along a parameter line (a parallel of a surface of revolution)
// gets boxes as thin as the line, where the boxes of the surface's whole
// spans would span the whole band between its knot lines.
#pragma once
#include "kernel/queries/KrxSurfaceNearest.h"

#include <array>
#include <vector>
class KrxNurbsDiPar;
class KrxNurbsPCurve;

// lo[0..2], hi[0..2].
using KrxSpaceBox = std::array<double, 6>;

// The box holding the surface over [u0, u1] x [v0, v1]. False when the
// rectangle leaves the domain (beyond a hair of its width), the surface has
// no usable Bezier patches or a weight is not positive: no bound then.
bool SurfaceBoxOverRectangle(KrxNurbsDiPar& surface, double u0, double u1, double v0, double v1, KrxSpaceBox& box);

// One box per span of the curve's 2-D curve, holding the curve over that span.
// False, boxes empty, when no bound can be given.
bool CurveOnSurfaceBoxes(const KrxNurbsPCurve& curve, std::vector<KrxSpaceBox>& boxes);

// The Bezier points over [alpha, beta] (in the piece's own [0, 1]) of the
// polynomial whose `order` (at most 32) homogeneous points (4 values each)
// start at `in` and follow each other `stride` values apart: point i is its
// blossom at alpha (order - 1 - i times) and beta (i times).
void RestrictBezierPoints(const double* in, int stride, int order, double alpha, double beta, double* out);

// The Bezier net of one of the surface's span patches over [u0, u1] x [v0, v1]
// of the surface's parameters, which must lie within the patch: kU x kV
// homogeneous points (4 values each, V fastest), kU and kV the span tree's
// orders (at most 32 each). `rows` is room for as many points. The patch must
// be bounded; each point is a blossom of the patch's own points, so positive
// weights keep the surface there within the net's convex hull.
void RestrictPatchNet(const KrxSurfaceSpanTree& tree, const KrxSurfaceSpanTree::Patch& patch, double u0, double u1,
                      double v0, double v1, double* rows, double* net);

// The distance between two boxes (0 when they meet).
double SpaceBoxDistance(const KrxSpaceBox& a, const KrxSpaceBox& b);

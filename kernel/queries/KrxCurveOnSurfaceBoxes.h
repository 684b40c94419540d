// Boxes in space of a curve on a surface, made in the surface's parameter
// plane: the curve's 2-D spans lie in the boxes of their Bezier points, and
// the surface over such a parameter box lies in the box of its Bezier
// patches restricted to it (blossoms of the span patches, dehomogenised;
// positive weights keep every point a convex combination of them). A curve
// running along a parameter line (a parallel of a surface of revolution)
// gets boxes as thin as the line, where the boxes of the surface's whole
// spans would span the whole band between its knot lines.
#pragma once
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

// The distance between two boxes (0 when they meet).
double SpaceBoxDistance(const KrxSpaceBox& a, const KrxSpaceBox& b);

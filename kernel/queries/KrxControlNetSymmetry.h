// Mirror symmetry of point grids, surface control nets and curve control
// polygons.
//
// A point grid is a row-major list of r rows of c points (point (i, j) at
// i c + j); a curve polygon is one column (c = 1). Two candidate mirror
// planes are considered: the bisector of the first row's end points (the
// grid mirrored across its columns) and the bisector of the first column's
// end points (mirrored across its rows). The one whose natural mirror pairs
// fit better is the grid's plane; the grid is symmetric when every point off
// that plane has its own partner within 1e-6 of its mirror image. Distances
// are absolute (model units).
#pragma once

#include <vector>

#include "kernel/primitives/Krx3DPoint.h"

class KrxMatPlane;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;

// Writes the better of the two candidate planes into plane: the plane across
// the columns when its summed squared mirror error is strictly smaller than
// that across the rows, else the plane across the rows. A candidate whose
// two end points coincide has no normal: it mirrors through that point (its
// plane is then the one KrxMatPlane makes of a zero normal, through the
// point with the world axes). With acrossColumns given, it tells which one was taken (true:
// the plane across the columns). Nothing is written for an empty grid or a
// point count that does not match r c.
void ChooseSymmetryPlane(const std::vector<Krx3DPoint>& points, int rows, int columns, KrxMatPlane& plane,
                         bool* acrossColumns = nullptr);

// True when the grid is mirror-symmetric about the plane ChooseSymmetryPlane
// writes into plane. Points within 1e-6 of the plane are their own partners;
// every other point claims, from its earlier member on in row-major order,
// the first unclaimed later point within 1e-6 of its mirror image. False for
// an empty or mismatched grid or a point that is not finite.
bool IsPointGridSymmetric(const std::vector<Krx3DPoint>& points, KrxMatPlane& plane, int rows, int columns);

// The grid test over the surface's control points (rows the U index, columns
// the V index, Cartesian positions). With planar given: true when the net
// has more than 3 points and points 2 to n - 2 lie within 0.001 of the plane
// through points 0, 1 and n - 1 (when those three lie on one line, the
// plane through 0, n - 1 and the point farthest from their line). A null
// surface gives false and a false flag; a net whose points all lie in one
// place gives false (it has no mirror plane of its own).
bool IsSurfaceNetSymmetric(const KrxNurbsDiPar* surface, KrxMatPlane& plane, bool* planar = nullptr);

// The grid test over the curve's control polygon (one column). With planar
// given and more than 3 points: a polygon whose inner points all lie within
// 0.001 of the line through its end points is straight and gives false with
// a false flag; otherwise the flag is computed as for a surface. Without a
// planar flag no straightness test is made. A null curve gives false and a
// false flag, a polygon of one point false.
bool IsCurvePolygonSymmetric(const KrxNurbsMonoForm* curve, KrxMatPlane& plane, bool* planar = nullptr);

// Exact conversions between the kernel's NURBS data and the host's
// (openNURBS) objects: knot arrays and knot vectors, NURBS curves and
// surfaces, curves on surfaces, planes and frames, and host arrays of breps
// and curves into shared references. Nothing here approximates.
//
// Conventions.
// - Knots. The host stores a curve of order k with n control points as a
//   flat array of n + k - 2 knots, a clamped end repeated k - 1 times; the
//   kernel stores distinct knots with multiplicities, a clamped end with
//   multiplicity k. On import, equal knots (within 1e-8) are grouped (a group
//   never exceeds k - 1 knots), and the kernel knot vector keeps neighbouring
//   distinct knots at least 0.001 apart (its minimal spacing): closer ones
//   are pushed apart.
// - Control points are copied coordinate for coordinate; rational ones are
//   homogeneous (w x, w y, w z, w) on both sides and never divided.
// - Only form 0 of a kernel curve family is read, and single-form families
//   are created.
// - Ownership: host results are new objects owned by the caller unless
//   returned in a GeometryRef; kernel results carry one reference for the
//   caller. Inputs are never modified or taken over, except where stated.
// - Bad input (null, NaN or infinite values, non-positive weights, knot
//   arrays that decrease or whose size disagrees with the counts) gives no
//   result (null, an empty reference, or false), never a partial object.
// - The curve and surface conversions copy clamped knots only: a host array
//   whose end knots repeat fewer than order - 1 times (an open or periodic
//   curve) and a kernel vector whose end multiplicity is below the order (a
//   periodic one) give no result, since the other side would read another
//   curve from the same numbers. The approximating conversions clamp host
//   curves on a copy first (exact).
#pragma once

#include "topology/HevKrONObjectHolder.h"

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_plane.h"
#include "platform/host/base/opennurbs_xform.h"

#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/KrxMatPlane.h"

#include <vector>

class ON_Brep;
class ON_Curve;
class ON_CurveOnSurface;
class ON_NurbsCurve;
class ON_NurbsSurface;
class ON_Surface;

class KrxCurve;
class KrxKnotVector;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;

// ---- knot vectors

// The kernel knot vector of a host knot array (one reference), or null when
// the count is 0 or less, the order below 2, the array missing, a knot not
// finite or the array decreasing. `unused` is not read. The minimal spacing
// is 1e-8 with fineSpacing, else 0.001 (what every caller passes).
KrxKnotVector* ONKnotsToKnotVector(int order, int knotCount, const double* knots, int unused, bool fineSpacing);
// The host knot array (cleared first) and order of a kernel knot vector:
// every distinct knot as many times as its multiplicity, the first and last
// one time less when their multiplicity equals the order. Without a knot
// vector: order 2 and the knots 0, 1.
void KnotVectorToONKnots(const KrxKnotVector* knots, int& order, ON_SimpleArray<double>& out);

// ---- curves

// A new single-form kernel curve (one reference), or null. With dropThird a
// non-rational curve of CV size 3 or more loses its last coordinate (a
// planar curve stored with z = 0 becomes 2-D).
KrxNurbsMonoForm* ONNurbsCurveToMonoForm(const ON_NurbsCurve* curve, bool dropThird);
// A new ON_NurbsCurve of a kernel curve family (form 0), owned by the
// caller, or null for other kinds and bad input.
ON_NurbsCurve* KernelCurveToONNurbsCurve(const KrxCurve* curve);
// A new host curve owned by the caller: an ON_NurbsCurve for a curve family,
// a circle (its polynomial form) or a line (order 2 on [0, 1]); an
// ON_CurveOnSurface for a curve on a surface; null otherwise.
ON_Curve* KernelCurveToONCurve(const KrxCurve* curve);
// A new ON_CurveOnSurface of a 2-D kernel curve on a duplicate of the
// surface, owned by the caller, or null.
ON_CurveOnSurface* PCurveToONCurveOnSurface(const KrxCurve* curve, const ON_Surface* surface);

// ---- surfaces

// A new kernel surface (one reference), or null.
KrxNurbsDiPar* ONNurbsSurfaceToDiPar(const ON_NurbsSurface* surface);
// A reference owning a new ON_NurbsSurface; empty for no input or bad input.
GeometryRef<ON_NurbsSurface> DiParToONNurbsSurface(const KrxNurbsDiPar* surface);

// ---- planes and frames

// Origin and axes of the host plane set on the kernel plane; the result of
// KrxMatPlane::SetAxes (false for parallel axes, plane unchanged).
bool ONPlaneToMatPlane(const ON_Plane& plane, KrxMatPlane& out);
// Writes the kernel plane into the host plane (origin, X axis, Y axis).
void MatPlaneToONPlane(const KrxMatPlane& plane, ON_Plane& out);
// The frame transformation whose columns are the X, Y, Z axes and the origin.
ON_Xform AxisToONXform(const Krx3DAxis& axis);
// The frame read from the columns of the matrix (X, Y, Z, origin), set with
// Krx3DAxis::SetOrigin and Krx3DAxis::SetAxes (axes that are coplanar keep
// the default ones); a matrix with values that are not finite gives the
// default frame.
Krx3DAxis ONXformToAxis(const ON_Xform& xform);

// ---- host arrays

// Each element in a fresh owning holder (the references take the objects
// over; null elements give empty references).
std::vector<GeometryRef<ON_Brep>> BrepArrayToVector(const ON_SimpleArray<ON_Brep*>& breps);
std::vector<GeometryRef<ON_Curve>> CurveArrayToVector(const ON_SimpleArray<ON_Curve*>& curves);
// The raw pointers in order; the references keep ownership.
ON_SimpleArray<const ON_Curve*> RefVectorToCurveArray(const std::vector<GeometryRef<ON_Curve>>& refs);
ON_SimpleArray<ON_Brep*> RefVectorToBrepArray(const std::vector<GeometryRef<ON_Brep>>& refs);

// ---- small factories

// A new ON_NurbsSurface (knots unset) in an owning reference; empty for
// sizes the surface cannot take.
GeometryRef<ON_NurbsSurface> NewONNurbsSurfaceRef(int dimension, bool rational, int orderU, int orderV,
                                                  int countU, int countV);
// A new kernel curve family (one reference) that takes the knot vector over,
// with all control values 0.
KrxNurbsMonoForm* NewMonoFormOnKnots(KrxKnotVector&& knots, int storageDimension, int forms, bool rational);
// A new ON_CurveOnSurface that owns the three given objects.
ON_CurveOnSurface* MakeONCurveOnSurface(ON_Curve* curve2d, ON_Curve* curve3d, ON_Surface* surface);

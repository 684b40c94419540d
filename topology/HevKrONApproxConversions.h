// Conversions of any host (openNURBS) curve or surface into kernel geometry:
// exact copies of NURBS data where the host object is NURBS of a kind the
// kernel takes, least-squares fits where it is not (arcs, lines, poly curves,
// polylines, brep trims, curves on surfaces, periodic NURBS).
//
// Result codes of the curve and surface conversions:
//    1  the result is an exact copy of NURBS data;
//    0  the result approximates (the host's NURBS form of a non-NURBS object,
//       a rational form made non-rational, a fitted curve, NURBS data whose
//       knots the kernel had to push apart because they lay closer than its
//       spacing 0.001), or the conversion failed and the output is empty;
//   -1  no NURBS form could be made and the result comes from a trim's edge
//       curve (or the surface conversion failed);
//   -2  (kApproxFitOutsideTolerance) the result is a fitted curve that does
//       not hold the tolerance everywhere (a source no smooth curve follows
//       that closely, such as a polyline or a kinked poly curve): kept, as
//       the best fit there is, but not within the tolerance asked for.
// A failed conversion always leaves the output empty: callers test the
// output, not only the code. A caller that needs the tolerance held tests
// the code too: 0 from a fit means the source lies within the tolerance of
// the result, also between the fit's samples.
//
// Every fit here uses one set-up: an order-6 Bezier knot vector over the
// sampled parameter range (minimal spacing 0.001), one form, fitting mode 1,
// the fit to a tolerance with the angle 0.00872664626 rad and the ratio 0.1.
//
// Inputs are never modified: rational and periodic inputs are changed on
// copies. Kernel results carry one reference for the caller (list entries
// one reference held by the list).
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <functional>
#include <vector>

class ON_Curve;
class ON_CurveOnSurface;
class ON_Interval;
class ON_NurbsCurve;
class ON_NurbsSurface;
class ON_Surface;

class Krx3DPoint;
class Krx3DVector;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxNurbsPCurve;

// Geometric tolerance of the conversions: end and middle points of a NURBS
// form against its source, surface restriction, trim iso-lines.
constexpr double kApproxGeometricTolerance = 0.001;
// Result code of a fitted curve kept although it strays beyond its
// tolerance (see the codes above).
constexpr int kApproxFitOutsideTolerance = -2;
// Smallest knot span of an acceptable NURBS form.
constexpr double kApproxMinimalKnotSpan = 0.001;
// Control values of every fit: angle tolerance (a truncated half degree,
// kept as it is) and ratio.
constexpr double kApproxFitAngle = 0.00872664626;
constexpr double kApproxFitRatio = 0.1;

// Any host curve to a kernel curve (out is emptied first). An ON_NurbsCurve
// is copied whole (code 1; the interval is not applied to it). Other curves
// go through their NURBS form over the interval (or their domain) when that
// form reproduces the curve's ends and middle within 0.001 and is at least
// tangent-continuous; a 2-D brep trim along an iso-line of a NURBS surface
// gives the surface's iso-curve (code 1); a trim may give its edge curve;
// everything else is fitted to the tolerance (code 0). With keepRational
// off a rational result is made non-rational on a copy when the host allows
// it. 3-D results of the exact paths are cut to the input's end points (a
// trim's evaluated on its surface) and run like the input. dropThird turns
// a non-rational planar curve stored with z = 0 into a 2-D kernel curve.
// An unclamped (for example periodic) NURBS curve is clamped at its domain
// ends on a copy first (the same curve): the kernel reads only clamped host
// knots. A fit is tried up to three times and is within its tolerance when
// the source lies within the tolerance of it at and between the samples
// (code 0). When no try is, the last fit whose control points the kernel
// accepts is kept with code -2 (kApproxFitOutsideTolerance); when the kernel
// rejects all three, the output stays empty (code 0). The two integers are
// not read.
// No curve, a curve the host calls invalid, one collapsed to a point, an
// interval or tolerance that is not a finite increasing range or a positive
// number: 0 and no result.
int ONCurveToKernelCurve(const ON_Curve* curve, HevKrRefPtr<KrxNurbsMonoForm>& out, bool keepRational,
                         const ON_Interval* interval, int unused1, double tolerance, int unused2, bool dropThird);

// The NURBS form of a host curve: an ON_NurbsCurve is returned itself, its
// domain first set to the interval when one is given (a reparametrisation:
// pass only curves you own); another 3-D curve gives a new ON_NurbsCurve
// (owned by the caller) over the interval or its domain; a 2-D curve of
// another kind, or a failure, gives null.
ON_NurbsCurve* ONSubCurveToNurbs(const ON_Curve* curve, const ON_Interval* interval, double tolerance);

// Whether the NURBS form may stand for the curve: start, end and middle
// points within 0.001 of the curve's (a 2-D trim's evaluated on its
// surface), no knot span below 0.001, and tangent continuity at every
// interior knot (order 2: continuity). False without a form.
bool IsNurbsFormAcceptable(const ON_Curve* curve, const ON_NurbsCurve* form);

// Point (and, when tangent is given, tangent) at the middle of the domain.
// 3-D curves: their point and unit tangent. A 2-D brep trim with a surface:
// the surface point at the trim's (u, v) and Su du + Sv dv with (du, dv) the
// trim's unit tangent (not normalised). Other 2-D curves: (x, y, 0), tangent
// untouched. Nothing is written for a null curve.
void ONCurveMidPointAndTangent(const ON_Curve* curve, Krx3DPoint& point, Krx3DVector* tangent);

// The same at the start and the end of the domain. With treatAs3D every
// curve takes the 3-D branch (its own points and unit tangents).
void ONCurveEndsToPointsAndTangents(const ON_Curve* curve, Krx3DPoint& start, Krx3DPoint& end,
                                    Krx3DVector* startTangent, Krx3DVector* endTangent, bool treatAs3D);

// A poly curve segment by segment (each with ONCurveToKernelCurve, no
// interval, third coordinate kept; segments without a result skipped), any
// other curve as one. The list is emptied first; the code is the smallest of
// the converted pieces (-2 when a piece is a fit outside its tolerance), 1
// when nothing was converted. An empty list means
// failure. The integer is not read.
int ONCurveToKernelCurves(const ON_Curve* curve, std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& out,
                          bool keepRational, int unused, double tolerance);

// A NURBS curve as non-periodic kernel curves (list emptied first). A
// non-periodic curve is copied (1). A periodic one is clamped at its domain
// ends and cut at the middle parameter on a copy: two curves meeting there
// (1). When that fails it is fitted (tolerance 0.001): two halves with
// splitInHalves, else one curve (0). No curve: 0 and no result.
int ONNurbsCurveToNonPeriodicForms(const ON_NurbsCurve* curve, std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& out,
                                   bool splitInHalves);

// A NURBS surface as non-periodic kernel surfaces (list emptied first),
// handled like the curves in its periodic direction (V when it is periodic
// in V, else U: a surface periodic both ways is cut in V only). Fitted
// surfaces keep the input's orientation of U and V. 0 for no surface or a
// surface that is not an ON_NurbsSurface.
int ONNurbsSurfaceToNonPeriodicDiPars(const ON_Surface* surface, std::vector<HevKrRefPtr<KrxNurbsDiPar>>& out,
                                      bool splitInHalves);

// Any host surface to a kernel surface (out is emptied first): an
// ON_NurbsSurface is copied (1), another surface goes through its NURBS
// form (tolerance 0.001, restricted to the intervals when restrict is set)
// (0; -1 and no result when it has none). With keepRational off a rational
// surface is made non-rational on a duplicate when the host allows it (1
// becomes 0). With restrict set a NURBS surface is cut at the interval ends
// that lie inside its domain by more than 0.001. A restriction that cannot
// be applied (less than 0.001 of the domain left in a direction, or a cut
// the kernel cannot make) is refused: 0 and no result. No surface: 0.
int ONSurfaceToDiPar(const ON_Surface* surface, HevKrRefPtr<KrxNurbsDiPar>& out, const ON_Interval* intervalU,
                     const ON_Interval* intervalV, bool keepRational, bool restrict);

// A kernel curve on a surface from a 2-D host curve and its surface: the
// curve converted with ONCurveToKernelCurve (tolerance 0.001, over the
// interval) must be 2-D (in practice: a 2-D ON_NurbsCurve), the surface is
// converted with ONSurfaceToDiPar without restriction. The U and V
// intervals are not applied. A new curve (one reference) or null.
KrxNurbsPCurve* ONCurvesToPCurve(const ON_Curve* curve2d, const ON_Surface* surface, const ON_Interval* interval,
                                 bool keepRationalSurface, const ON_Interval* intervalU,
                                 const ON_Interval* intervalV, bool keepRationalCurve);

// A kernel curve on a surface from a host curve on a surface. The holder is
// the kernel surface to use; when empty it is filled with the conversion of
// the curve-on-surface's surface, so one holder may serve many curves of one
// surface. The parameter curve (a stored z dropped) must come out 2-D. The
// U and V intervals are not applied. A new curve (one reference) or null.
KrxNurbsPCurve* ONCurveOnSurfaceToPCurve(const ON_CurveOnSurface* curve, HevKrRefPtr<KrxNurbsDiPar>& surface,
                                         const ON_Interval* interval, bool keepRationalSurface,
                                         const ON_Interval* intervalU, const ON_Interval* intervalV,
                                         bool keepRationalCurve);

// Parameters beyond the ends of the curve's domain [h, l] at which the curve,
// extrapolated (KrxMonoFormExtrapolation with the two mode integers, its
// junction-knot switch set to `enable`), has grown by `length` (within 0.01)
// at the start (parameter below h) and at the end (above l). An end that is
// not asked for, not reached or not found within the search bounds (its
// halvings and the work of its length integrals) is not found. A length too
// large for its integrals to resolve 0.01 (about 4.5e12 and more) answers
// false at once. True only when both parameters were found (asking for one
// end answers false); the found ones are written.
bool ExtensionParametersByLength(const ON_Curve* curve, double length, bool atStart, bool atEnd,
                                 double& startParameter, double& endParameter, int endDerivatives,
                                 int evaluationMode, int enable);

// Pieces of the fitting fallback, open to the tests: the fit of a curve's
// samples with up to three tries, and the search bound of the extension.
namespace hevkr_approx {

// Halvings of one end's search for an extension parameter, restarts
// included, before the end counts as not found. The search restarts from
// the curve's end after every overshoot, so it needs about q (q + 1) / 2
// halvings for a ratio of 2^q between the offset and the accuracy: 1000
// covers every ratio up to 2^44.
constexpr int kExtensionSearchHalvings = 1000;

// The search of one end: lengthFrom(t) is the length from the curve's end
// `from` to t, `bound` the far end of the extension. t walks from `from`
// towards the bound by halving; when the length exceeds `wanted`, t becomes
// the new bound and the walk restarts from `from`. Found when the length is
// within 0.01 of `wanted`; false when the bound's length falls short, a
// length is not finite, or the halvings run out.
bool BisectExtensionParameter(const std::function<double(double)>& lengthFrom, double from, double bound,
                              double wanted, double& found);

// The fitting fallback of ONCurveToKernelCurve on one host curve: samples
// over the interval (or the curve's domain), 20 on the first try and 60 on
// the second and third (those with chord-length parameters), smoothing
// (0.1, 0, 4), the fit to the tolerance, 3-D points (z = 0 for a 2-D curve).
// A fit whose control points the kernel accepts and that holds the
// tolerance at and between the samples is the result (withinTolerance
// true). When no try holds it, the last fit with accepted control points is
// the result (withinTolerance false); when the kernel rejects all three,
// the result is empty. tries receives the number of fits run.
HevKrRefPtr<KrxNurbsMonoForm> FitCurveWithRetries(const ON_Curve& curve, const ON_Interval* interval,
                                                  double tolerance, int* tries, bool* withinTolerance = nullptr);

// The fitting fallbacks for periodic input, used when the exact cut fails.
// Curves: pieces [a, m] and [m, b] of the domain [a, b] with splitInHalves,
// else [a, b], each fitted to 2 x control points + 1 samples in the curve's
// dimension (tolerance 0.001, no smoothing, no acceptance check).
// Surfaces: the same pieces of the periodic direction (V when periodic in V,
// else U), each fitted from 2 x (control points along it) + 1 iso-curves
// along the other direction; the results keep the input's U and V. The list
// is emptied first; pieces that give no fit are left out.
void FitPeriodicCurve(const ON_NurbsCurve& curve, bool splitInHalves,
                      std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& out);
void FitPeriodicSurface(const ON_NurbsSurface& surface, bool splitInHalves,
                        std::vector<HevKrRefPtr<KrxNurbsDiPar>>& out);

}  // namespace hevkr_approx

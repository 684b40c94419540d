// Distance queries between kernel objects with the parameters of the closest
// points. Every query returns -1 when a required input is null (the outputs
// are then not written).
//
// Point to curve and point to surface run the normal projections and return
// the Euclidean distance. The two-curve queries (curves, a segment and a
// curve, boundaries, wires) search the global minimum over both parameter
// ranges (KrxCurvePairNearest) and return the SQUARED distance; they return
// -1 also when that search finds nothing (curves that are not finite, a work
// bound exhausted), and never a NaN.
#pragma once
#include <functional>

#include "kernel/primitives/Krx3DPoint.h"

#include <vector>

class Krx3DLine;
class KrxCurve;
class KrxNormalProjOnCrv;
class KrxNurbsDiPar;
class KrxWire;

// Distance from the point to the curve; t receives the foot parameter. With
// useStart the projection starts from the t given (a local search), else it is
// the global nearest point of the searched range. A margin above 0.001 widens
// the search by it beyond both ends (the curve is then extrapolated; the
// domain is searched globally and the part beyond it locally from the nearer
// end, and t may lie outside the domain); a margin below 0.001 clamps t into
// the domain; exactly 0.001 does neither. The distance is measured at the t
// the projection leaves; when a local projection fails (the nearest point
// lies beyond a search bound) a search bound nearer to the point replaces it.
// -1, t unchanged, when no foot is found (a point that is not finite, an
// empty curve).
double PointCurveDistance(KrxCurve* curve, const Krx3DPoint& point, double& t, bool useStart, double margin);
// The same through a projector of the curve made by the caller without a
// search margin, so that many points measured against one curve sample it
// once (the projector keeps its samples between calls).
double PointCurveDistance(KrxNormalProjOnCrv& projector, KrxCurve* curve, const Krx3DPoint& point, double& t,
                          bool useStart);

// Distance from the point to the surface; uv (two doubles) receives the foot
// parameters. Without useStart the foot is the nearest point of the whole
// domain, boundary included; with useStart the projection runs locally from
// the uv given, and a foot outside the domain is replaced by the nearest point
// of the four boundaries. -1, uv unchanged, when there is no answer (a point,
// start or control point that is not finite, a surface without usable spans).
double PointSurfaceDistance(KrxNurbsDiPar* surface, const Krx3DPoint& point, double* uv, bool useStart);

// Squared distance from the point to one boundary of the surface (side 0:
// v = start V, 1: u = start U, 2: v = end V, 3: u = end U); uv receives the
// parameters of the boundary point, the global nearest point of that side
// (the side's iso-curve projected onto without a start). factor is kept for
// callers and no longer needed. -1 also for a side outside 0..3 and when no
// nearest point is found (a point that is not finite, an empty surface).
double PointBoundaryDistance(int side, KrxNurbsDiPar* surface, const Krx3DPoint& point, double* uv, int factor);

// Minimal distance between two curves; t1 and t2 receive the parameters of
// the closest points. The searched ranges are the curves' domains, each
// widened by startExtension domain lengths before its start and
// endExtension after its end when those are above 0 (the curves are
// evaluated there as they extrapolate).
// With endCheck, the four end pairs of the ranges are tried first in the order
// (end, start), (end, end), (start, start), (start, end): the first whose plain
// distance lies below endTolerance is returned as that plain distance.
// Otherwise the global minimum over the two ranges is searched and returned
// as the squared distance (one of them when the minima form a continuum, the
// same one every time). A parameter beyond its range while the other lies
// inside would, with endCheck, be replaced by the projection of the exceeded
// range end onto the other curve; the search stays within the ranges, so this
// does not arise. factor and factor2 (the sample factors of a sampled start)
// are kept for callers and no longer needed. -1, outputs unwritten, when the
// search finds nothing (a curve or extension that is not finite, a work bound
// exhausted); then with endCheck the last end distance is returned instead,
// as a failed solve does, unless it is not finite.
double CurveCurveDistance(KrxCurve* curve1, KrxCurve* curve2, double& t1, double& t2, bool endCheck,
                          double endTolerance, int factor, double startExtension, double endExtension, int factor2);

// CurveCurveDistance of the segment (as a curve on [0, 1], so t1 is the
// fraction along the segment) and the curve, without extensions: the global
// minimum, a segment of zero length counting as its point.
double LineCurveDistance(const Krx3DLine& line, KrxCurve* curve, double& t1, double& t2, bool endCheck,
                         double endTolerance);

// Squared minimal distance between boundary side1 of surface1 and boundary
// side2 of surface2 (sides as for PointBoundaryDistance); uv1 and uv2 (two
// doubles each) receive the parameters of the two boundary points. The sides
// are searched globally as the exact iso-curves of the surfaces. -1 also for
// a side outside 0..3 and when the search finds nothing.
double BoundaryBoundaryDistance(int side1, KrxNurbsDiPar* surface1, int side2, KrxNurbsDiPar* surface2, double* uv1,
                                double* uv2);

// Contacts between two wires, parallel lists of equal length sorted by
// increasing measure: the curve index and parameter on wire 1, the curve
// index and parameter on wire 2, the measure of the pair (as returned by
// CurveCurveDistance), and, when asked for, both parameters normalised on
// their curves.
struct KrxWireContacts {
    std::vector<int> curves1;
    std::vector<double> parameters1;
    std::vector<int> curves2;
    std::vector<double> parameters2;
    std::vector<double> measures;
    std::vector<double> normalised1;  // filled only when normalised parameters are asked for
    std::vector<double> normalised2;
};

// Every curve of wire 1 against every curve of wire 2 (CurveCurveDistance with
// the end check at the tolerance, sample factor 2 and on a second attempt 5,
// the extensions given). A pair is a contact when its measure lies below the
// tolerance, when its closest points are the outer ends of both wires, or
// when on each side the connecting vector is normal to the curve within
// angleTolerance (radians) or the point sits at a curve end facing the other
// curve. Contacts whose points on wire 1 lie within the tolerance of each
// other are merged, keeping the smaller measure. The contacts replace what
// the lists held. Returns the smallest measure over all curve pairs; -1 for
// a null wire (lists untouched) or an empty first wire.
double WireWireDistance(KrxWire* wire1, KrxWire* wire2, KrxWireContacts& contacts, double tolerance,
                        bool normalisedParameters, double startExtension, double endExtension,
                        double angleTolerance);
// The same over the curve pairs (i of wire 1, j of wire 2) for which
// searchPair answers true; the others are passed over as if they gave no
// contact (for a caller that knows them to lie apart).
double WireWireDistance(KrxWire* wire1, KrxWire* wire2, KrxWireContacts& contacts, double tolerance,
                        bool normalisedParameters, double startExtension, double endExtension,
                        double angleTolerance, const std::function<bool(int, int)>& searchPair);

// Distance from the point to the surface along the direction (either way
// along the line): the surface is reached by the directional projection
// (KrxDirProjOnSurf, bounded to the domain unless `unbounded`), from the given
// (u, v) with useStart, otherwise from its samples. uv receives the foot's
// parameters. -1, uv unchanged, for a null surface and when the line through
// the point along the direction does not meet the surface (no converged
// projection): a failed projection never passes for a distance.
double PointSurfaceDirectionalDistance(KrxNurbsDiPar* surface, const Krx3DPoint& point,
                                       const Krx3DVector& direction, double* uv, bool useStart, bool unbounded);

class KrxGeoFillet;

// Squared distance from the point to the surface of the fillet's current
// segment (swept by its circular sections); st receives the section
// parameter s in [-1, 1] (first rail to second) and the segment parameter t
// of the nearest point. The search is global: every span between two traced
// rows whose lower bound can beat the best distance found so far is solved
// on its own parameter rectangle, boundary included. factor >= 1 refines the
// starts of those solves. -1, st unwritten, for a null fillet, no current
// segment of two or more rows, a point that is not finite, or when no
// section could be evaluated.
double PointFilletDistance(KrxGeoFillet* fillet, const Krx3DPoint& point, double* st, int factor);

// Plain (not squared) minimal distance between one rail of the fillet's
// current segment (side non-zero: the first rail, 0 the second) over the
// segment parameters range[0]..range[1] and the curve over its domain; t1
// receives the segment parameter, t2 the curve parameter. The rail is
// searched globally as the exact piecewise polynomial the traced rows
// define (KrxCurvePairNearest); should that search give up, a sampled start
// and a local solve answer instead. -1, outputs unwritten, for a null
// input, no current segment of two or more rows, or a failed solve.
double CurveFilletDistance(int side, KrxGeoFillet* fillet, const double* range, KrxCurve* curve, double& t1,
                           double& t2, int factor);

// The second half of the flange run, on explicit data: one fitted surface per
// segment, the corners between them, the shaping of the strip (extension,
// circular section, second side, continuity to the support, crowning,
// transitions) and the assembly of the faces. The run hands its segment data
// in a HevKrTopFlangeFitData and reads the surfaces and bodies back; the
// steps are separate so that each can be driven on its own.
#pragma once

#include <functional>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "operators/base/HevKrMeasuredDeviation.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "operators/flange/HevKrTopFlangeSegment.h"

class HevKrTopBody;
class HevKrTopFace;
class KrxNurbsMonoForm;
class KrxCurve;
class KrxNurbsDiPar;

// What one segment's fitting gave.
struct HevKrFlangeSegmentFit {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    // 1 or 2.
    int attempts = 0;
    // Whether the accepted (or last) result was measured against the rows.
    bool measured = false;
    // The accepted result failed the control-polygon check.
    bool polygonFailed = false;
    double fittingDeviation = -1.0;
    // Largest distance of the raw points (base and flange point of every
    // row) from the surface.
    double supportPointDeviation = -1.0;
    // Tangent mode: the fitting's deviation from the prescribed section
    // directions.
    double angleDeviation = -1.0;
    // The first attempt gave no surface, or one that failed the polygon
    // check without being measured: the second was a smoothed one.
    bool smoothedRetry = false;
};

// The data phases 5 to 8 work on. The run fills the inputs; the steps fill
// the rest.
struct HevKrTopFlangeFitData {
    // One per segment, in order.
    std::vector<HevKrRefPtr<HevKrTopFlangeSegment>> segments;
    // Per segment: where merged curve pieces used to meet (curve parameters).
    std::vector<std::vector<double>> jointPositions;
    // Tangent angle of the flange curve at the joint after segment i.
    std::vector<double> jointAngles;
    // The flange curve as the crowning reads it (may be empty).
    HevKrRefPtr<HevKrTopObject> preparedCurve;
    // Assembly tolerance factor times the approximation tolerance.
    double assemblyTolerance = 0.02;

    // One per segment that gave a surface.
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    // Segment index of each surface.
    std::vector<int> surfaceSegments;
    // Copies taken before the circular and crowning steps.
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> referenceSurfaces;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> secondSideSurfaces;
    std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
    // Per segment, the outcome of its fitting.
    std::vector<HevKrFlangeSegmentFit> fits;
    // Per segment, the parameters of its rows on its curve (may be empty).
    std::vector<std::vector<double>> rawParameters;
    // Per segment whose surface is the exact strip between its curve and
    // the rail (HevKrFlangeRuledSegment): a copy of the strip as built and
    // its largest gap from the rail; empty when any segment was fitted.
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> ruledStrips;
    std::vector<double> ruledGaps;
};

// Whether the law asks for the flange along the support's normal at one
// length all along (angle 0, no target, no tangent mode, no smoothing of
// the direction): its flange is then the ruled strip between the flange
// curve c(t) and c(t) + L n(t).
bool HevKrFlangeRuledApplies(const HevKrTopFlangeOperator& op);

// That strip for one segment, where its curve is an iso-curve of its
// support face (checked exactly, span by span) and its rows lie on the
// strip: the curve itself as the base row on [0, 1], the rail interpolated
// at the Greville abscissae of the curve's knots (halving spans until it
// keeps within a tenth of the approximation tolerance); the fit's
// deviations are the rail's largest gap, measured at known parameters.
// False (the fitting decides) where any of this does not hold.
bool HevKrFlangeRuledSegment(const HevKrTopFlangeOperator& op, const HevKrTopFlangeSegment& segment,
                             const std::vector<double>& rawParameters, HevKrFlangeSegmentFit& fit);

// Whether the strip of HevKrFlangeRuledSegment will be the flange of a
// curve from its sections: the parameters on the curve, the support
// parameters (two a section) and the rows (base and flange point, six
// values a section), all on the support face.
bool HevKrFlangeRuledSections(const HevKrTopFlangeOperator& op, const KrxNurbsMonoForm& curve, int order,
                              HevKrTopFace* face, const std::vector<double>& parameters,
                              const std::vector<double>& supportParameters, const std::vector<double>& rows);

// Same knots, orders and control points (to rounding).
bool HevKrFlangeSameSurface(const KrxNurbsDiPar& x, const KrxNurbsDiPar& y);

// The result's largest departure from the law's flange known from the
// exact strips: where the result's surfaces are the strips as built (none
// changed by corners, shaping or assembly) and their base rows run along
// the law's curve from its start to its end, one after the other, the
// departure is the largest of the rails' gaps. False (measure the result)
// otherwise.
bool HevKrFlangeRuledFigure(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& strips, const std::vector<double>& gaps,
                            const HevKrTopBody& result, const std::vector<HevKrRefPtr<KrxCurve>>& lawCurves,
                            HevKrMeasuredDeviation& out);

// Fits one segment's rows into a ruled surface (at most two attempts).
// False when no surface was accepted; the outcome tells what happened.
bool HevKrFlangeFitSegment(const HevKrTopFlangeOperator& op, HevKrTopFlangeSegment& segment,
                           const std::vector<double>& jointPositions, HevKrFlangeSegmentFit& fit);

// Whether a fitting result is measured against the rows: always on the
// second attempt, from 500 rows on with a segmentation mode other than 0,
// and otherwise only when it passed the control-polygon check (a result
// that is not measured is fitted once more, smoothed).
bool HevKrFlangeFitMeasuresResult(int rowCount, int segmentationMode, bool secondAttempt, bool polygonsPass);

// Whether a transition made with raised orders stays: when it meets the
// normal tolerance, or brings the angle to 0.8 of the old one or better; a
// negative (unmeasured) new angle never stays.
bool HevKrFlangeKeepsTransition(double oldAngle, double newAngle, double normalTolerance);

// Largest angle between the fitted surface's cross direction at each row and
// the row's section direction, compared with the wanted angle of the row
// (the segment's spare list, one value per row, radians): the largest
// |measured - wanted|. -1 when the list does not hold one value per row or
// the surface is missing.
double HevKrFlangeAngleDeviation(const HevKrTopFlangeSegment& segment, const KrxNurbsDiPar* surface);

// One crossing of two neighbouring groups' free edges: the piece and its
// parameter on both wires, and the relative parameter within the piece on
// the first group's wire.
struct HevKrFlangeCrossing {
    int piece1 = 0;
    double relative1 = 0.0;
    double parameter1 = 0.0;
    int piece2 = 0;
    double parameter2 = 0.0;
};

// The crossing cut first on a closed curve of two groups (the closing
// corner, at the start of the first group's free edge), or -1. A single
// crossing only when nearerStart says it lies nearer to that wire's start
// than to its end; of several, the first along the first wire (piece plus
// relative parameter), where with three or more an other crossing within
// 0.001 of it on a larger first piece or a smaller second piece wins.
int HevKrFlangeStartCrossing(const std::vector<HevKrFlangeCrossing>& crossings,
                             const std::function<bool(const HevKrFlangeCrossing&)>& nearerStart);
// The crossing cut at the end of the first group's free edge: the only one,
// or the last along the first wire, where an other crossing within 0.001 of
// it on a smaller first piece or a larger second piece wins. -1 for none.
int HevKrFlangeEndCrossing(const std::vector<HevKrFlangeCrossing>& crossings);

// Phase 5 over all segments into data.surfaces, with the operator's results.
void HevKrFlangeFitAll(HevKrTopFlangeOperator& op, HevKrTopFlangeFitData& data);
// Phase 6: the corners between consecutive surfaces.
void HevKrFlangeCorners(HevKrTopFlangeOperator& op, HevKrTopFlangeFitData& data);
// Phase 7: extension, circular section, second side, support continuity,
// crowning and transitions.
void HevKrFlangeShape(HevKrTopFlangeOperator& op, HevKrTopFlangeFitData& data);
// Phase 8: faces (split at C0 knots, or every knot with create Bezier) and
// their assembly; the result is empty without faces.
void HevKrFlangeAssemble(HevKrTopFlangeOperator& op, HevKrTopFlangeFitData& data,
                         HevKrRefPtr<HevKrTopObject>& result);

// The pieces a surface is split into for the faces: at every inner U knot of
// multiplicity order - 1 (C0), or at every inner knot when bezier is set.
std::vector<HevKrRefPtr<KrxNurbsDiPar>> HevKrFlangeSplitForFaces(const KrxNurbsDiPar& surface, bool bezier);

// Phase 7 step 1: the first surface extended before its start and the last
// after its end by percentages of the total flange length (the arc length
// of the middle iso-curves across).
void HevKrFlangeExtendEnds(std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, bool extendStart, double startPercent,
                           bool extendEnd, double endPercent);

// Phase 7 step 4: the other side's point of a column from the base-row point
// p0 and the free-row point p1.
Krx3DPoint HevKrFlangeOtherSidePoint(const Krx3DPoint& p0, const Krx3DPoint& p1, int lengthMode, double factor);

// The flange run after the raw data: one ruled surface fitted per segment
// (at most two attempts), the corners between neighbouring surfaces, the
// shaping of the strip and the assembly of its faces into one body.
#include "operators/flange/HevKrTopFlangeFitInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "framework/HevKrTimer.h"
#include "kernel/continuity/KrxNDiParsC0ToG1.h"
#include "kernel/continuity/KrxRuledStripJoint.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxMonoFormExtrapolation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxNurbsDiParExtrapolate.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrMeasuredDeviation.h"
#include "operators/flange/HevKrTopFlangeLawDistance.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/flange/HevKrRadiusOverCrowning.h"
#include "operators/flange/HevKrTopFlangeRunState.h"
#include "operators/surfaces/HevKrMatchingOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

namespace {

// Rows of at least this many make the first result always measured (with a
// segmentation mode other than 0).
constexpr int kFlangeFitLongRowCount = 500;
// Free edges whose ends lie closer than this are left as they are.
constexpr double kFlangeFitEndsMeet = 1.0e-6;
// Free-edge breaks.
constexpr double kFlangeFitBreakDistance = 0.001;

// The curve cut at a parameter strictly inside its domain, keeping the part
// up to it (keepAfter false) or after it; at an end nothing is cut.
void FlangeFitKeepSide(KrxNurbsMonoForm& curve, double t, bool keepAfter) {
    // The margin of 1e-9 keeps a split from producing a sliver or an empty part. On a domain of 0
    // to 1 a cut at 0 or at 1 leaves the whole curve, whichever side is asked for, so a crossing
    // that falls on a joint between two pieces passes through here without a change.
    if (t <= curve.GetStartParameter() + 1e-9 || t >= curve.GetEndParameter() - 1e-9) {
        return;
    }
    KrxNurbsMonoForm* rest = nullptr;
    // The split leaves the wanted part in the curve and hands the other one out through rest,
    // which belongs to this function and has to be deleted here. If rest stays null, the delete
    // does nothing.
    curve.SplitRaw(t, keepAfter, &rest);
    delete rest;
}

// The rows lie flat, six doubles each: the base point at offset 0 and the flange point at offset
// 3. Row 2 with which 1 therefore starts at 2 * 6 + 1 * 3 = 15. There is no range check, so
// callers keep the row below rows.size() / 6.
Krx3DPoint FlangeFitRowPoint(const std::vector<double>& rows, int row, int which) {
    const std::size_t k = static_cast<std::size_t>(row) * 6 + static_cast<std::size_t>(which) * 3;
    return Krx3DPoint(rows[k], rows[k + 1], rows[k + 2]);
}

// Distance of a point to the surface: its foot followed from the row's
// parameters (a raw point lies beside the parameters it was fitted at), the
// surface's own search from there where that finds none.
double FlangeFitDistanceToSurface(KrxNurbsDiPar& surface, const HevKrParameterDistanceReference& near,
                                  const Krx3DPoint& point, double u, double v) {
    // The same array goes through all the stages, so the last one evaluates at whatever parameters
    // the searches left in it and not necessarily at the u and v passed in.
    double uv[2] = {u, v};
    if (near) {
        const double d = near(point, uv, nullptr);
        if (std::isfinite(d) && d >= 0.0) return d;
    }
    const double d = surface.ClosestPoint(point, uv, true);
    if (std::isfinite(d) && d >= 0.0) {
        return d;
    }
    // With no usable foot from either search, the distance to the surface point at uv is taken. A
    // point on the surface cannot be nearer than the true foot, so this value may come out too
    // large but does not hide a deviation.
    Krx3DPoint foot;
    surface.EvaluatePointTo(uv, foot);
    return foot.DistanceTo(point);
}

// Largest distance of the raw points (base and flange point of each row)
// from the surface, each started at its row's fitting parameter.
double FlangeFitRowDeviation(KrxNurbsDiPar& surface, const HevKrTopFlangeSegment& segment) {
    const std::vector<double>& rows = segment.GetRows();
    const std::vector<double>& parameters = segment.GetFittingParameters();
    const int n = static_cast<int>(rows.size() / 6);
    const HevKrParameterDistanceReference near = HevKrDistanceToSurfaceNear(&surface);
    double largest = 0.0;
    for (int i = 0; i < n; ++i) {
        // The parameter list may be shorter than the rows; a row without its own parameter starts
        // its search at the U start. The base point is searched from the V start and the flange
        // point from the V end, which is how the rows lie across the strip.
        const double u = i < static_cast<int>(parameters.size()) ? parameters[static_cast<std::size_t>(i)]
                                                                 : surface.GetStartU();
        largest = std::max(largest, FlangeFitDistanceToSurface(surface, near, FlangeFitRowPoint(rows, i, 0), u,
                                                               surface.GetStartV()));
        largest = std::max(largest, FlangeFitDistanceToSurface(surface, near, FlangeFitRowPoint(rows, i, 1), u,
                                                               surface.GetEndV()));
    }
    return largest;
}

// Largest distance from the surface of the flange's points between the
// rows (base and flange point in turn), each started at the fitting
// parameter of the row nearest to it.
double FlangeFitBetweenRowsDeviation(KrxNurbsDiPar& surface, const HevKrTopFlangeSegment& segment,
                                     const std::vector<Krx3DPoint>& points) {
    const std::vector<double>& rows = segment.GetRows();
    const std::vector<double>& parameters = segment.GetFittingParameters();
    // A row counts here only if it has a parameter as well, because that parameter is the starting
    // value of the search. With no such row the result is 0, which leaves the maxima in
    // HevKrFlangeFitAll as they are.
    const int n = std::min(static_cast<int>(rows.size() / 6), static_cast<int>(parameters.size()));
    double largest = 0.0;
    if (n == 0) {
        return largest;
    }
    const HevKrParameterDistanceReference near = HevKrDistanceToSurfaceNear(&surface);
    // The points come in pairs, base point at k and flange point at k + 1, and an odd last point
    // is left out. The nearest row is found by the flange point alone and its parameter serves
    // both. The row search runs anew for each pair, so the cost grows with rows times pairs.
    for (std::size_t k = 0; k + 1 < points.size(); k += 2) {
        int nearest = 0;
        double closest = 1e300;
        for (int i = 0; i < n; ++i) {
            const double d = points[k + 1].DistanceTo(FlangeFitRowPoint(rows, i, 1));
            if (d < closest) {
                closest = d;
                nearest = i;
            }
        }
        const double u = parameters[static_cast<std::size_t>(nearest)];
        largest = std::max(largest, FlangeFitDistanceToSurface(surface, near, points[k], u, surface.GetStartV()));
        largest = std::max(largest, FlangeFitDistanceToSurface(surface, near, points[k + 1], u, surface.GetEndV()));
    }
    return largest;
}

// The U knot vector of a segment's fit: its own, less the first inner knot
// within 0.001 of each joint position of its piece.
KrxKnotVector FlangeFitKnotsU(const KrxKnotVector& knots, const std::vector<double>& jointPositions) {
    // The knots are thinned in a copy, so the segment keeps its own vector for later use.
    KrxKnotVector out(knots);
    for (double joint : jointPositions) {
        // The loop leaves out the first and the last knot, so the domain of the fit cannot shrink.
        // With knots 0, 0.3, 0.7, 1 and a joint at 0.3004 the knot 0.3 goes, as it lies 0.0004
        // away; a joint at 0.0005 removes nothing. Removing a knot shifts the indices behind it,
        // hence the break after the first hit.
        for (int i = 1; i + 1 < out.GetNumberOfKnots(); ++i) {
            if (std::fabs(out.GetKnot(i) - joint) < 0.001) {
                out.RemoveKnot(i);
                break;
            }
        }
    }
    return out;
}

// One attempt of the fitting of a segment.
struct FlangeFitAttemptResult {
    // A null surface is the sign of a failed attempt; HevKrFlangeFitSegment tests it before it
    // reads the two figures below, whose -1 means that nothing was measured.
    HevKrRefPtr<KrxNurbsDiPar> surface;
    double deviation = -1.0;
    double angle = -1.0;
};

// Sets up one fitting over all rows of the segment and runs it once. The flag second switches the
// knot choice to the marked rows of the segment, and raisedSmoothing lifts the smoothing;
// HevKrFlangeFitSegment decides both from the outcome of the first attempt. The settings have to
// be made before FitSurface, which does the solving. Each failure returns a result without a
// surface.
FlangeFitAttemptResult FlangeFitAttempt(const HevKrTopFlangeOperator& op, HevKrTopFlangeSegment& segment,
                                        const KrxKnotVector& knotsU, bool second, bool raisedSmoothing) {
    FlangeFitAttemptResult out;
    const std::vector<double>& rows = segment.GetRows();
    const std::vector<double>& parameters = segment.GetFittingParameters();
    const int n = static_cast<int>(rows.size() / 6);
    // A strip needs two rows at least, and every row needs its parameter, since the first n
    // parameters are copied below without a further check.
    if (n < 2 || static_cast<int>(parameters.size()) < n) {
        return out;
    }
    std::vector<double> baseStart, baseEnd, edgeStart, edgeEnd;
    segment.GetFittingInput(baseStart, baseEnd, edgeStart, edgeEnd, false);
    std::vector<double> knotValues;
    std::vector<int> knotCounts, flags1, flags2;
    segment.GetKnotInsertions(knotValues, knotCounts, flags1, flags2);

    const KrxKnotVector knotsV(2, 0.0, 1.0, 0.001);
    HevKrRefPtr<KrxDiParFitting120> fitting;
    // The list may hold more parameters than there are rows; the fitting is given exactly n of
    // both.
    const std::vector<double> usedParameters(parameters.begin(), parameters.begin() + n);
    CreateDiParFitting(fitting, knotsU, knotsV, 3, 2, n, usedParameters, rows, &op.configuration);
    if (!fitting) {
        return out;
    }
    // The raised attempt lifts the factor to at least 0.001 but does not lower a larger one: 0
    // becomes 0.001, while 0.05 stays 0.05. The smoothing limit further down is set in that
    // attempt only.
    double smoothing = op.smoothingFactor;
    if (raisedSmoothing) {
        smoothing = std::max(smoothing, 0.001);
    }
    fitting->SetSmoothing(smoothing, 0, 4);
    if (raisedSmoothing) {
        fitting->SetSmoothingLimit(1, 50.0);
    }
    if (op.endConditions) {
        // The conditions are handed over as bare pointers to vectors of three values, so both ends
        // must be filled before the pair is set. A segment that knows just one end is fitted
        // without that condition.
        if (baseStart.size() >= 3 && baseEnd.size() >= 3) {
            fitting->SetEndCondition1(baseStart.data(), baseEnd.data());
        }
        if (edgeStart.size() >= 3 && edgeEnd.size() >= 3) {
            fitting->SetEndCondition3(edgeStart.data(), edgeEnd.data());
        }
    }
    // Under a linear law the flange may kink at the law positions: knots at
    // the marked rows take the full multiplicity.
    if (op.lawType == 2 && !flags1.empty()) {
        fitting->SetCandidateMultiplicityRule(0);
    }
    const bool tangentMode = op.tangentMode != 0;
    if (op.normalSmoothingFactor > 0.0) {
        // The free row is fitted as a group of its own on the same
        // parameters, smoothed by the normal smoothing factor in one solve:
        // the flange's direction is evened out while the base row keeps to
        // the curve.
        fitting->SetSecondParameters(usedParameters, 0);
        fitting->SetSecondGroupSmoothing(op.normalSmoothingFactor, 2);
    } else if (op.tangentMode == 1 || op.parametrisation == 1) {
        fitting->SetReportMode(1);
    }
    std::vector<double> sectionDirections;
    if (tangentMode) {
        segment.GetSectionDirectionArray(sectionDirections);
        // One direction of three values is needed per row. A shorter array would be read past its
        // end, so the fit then runs without the directions instead.
        if (static_cast<int>(sectionDirections.size()) >= 3 * n) {
            fitting->SetEndTangents(1, n, sectionDirections.data());
        }
    }
    fitting->SetParametrisationMode(op.segmentation == 4 || op.createBezier != 0);
    if (op.segmentation >= 1 && op.segmentation <= 3 && !op.segmentationFlag) {
        fitting->SetParameterCorrectionMode(2);
    }
    // The first attempt outside segmentation 4 uses correction mode 2 together with the decay. The
    // second attempt gets mode 2 only through the test above, that is for segmentation 1 to 3
    // without the segmentation flag, and has no decay.
    if (op.segmentation != 4 && !second) {
        fitting->SetParameterCorrectionMode(2);
        fitting->SetSmoothingDecay(1, 0.1);
    }

    double tolerance = op.approximationTolerance;
    // The four pointers stay null where the fitting is to choose its knots by tolerance alone, as
    // under segmentation 4 or in a first attempt with parametrisation 0. A first attempt with
    // another parametrisation passes the segment's insertion values; a second one passes the
    // marked rows, and the insertion values too when segmentation is 1. The vectors they point to
    // are locals that outlive the call.
    const std::vector<int>* candidates = nullptr;
    const std::vector<int>* reductions = nullptr;
    const std::vector<double>* insertValues = nullptr;
    const std::vector<int>* insertCounts = nullptr;
    if (op.segmentation != 4) {
        if (!second) {
            if (op.parametrisation != 0) {
                tolerance = 0.0;
                insertValues = &knotValues;
                insertCounts = &knotCounts;
            }
        } else {
            candidates = &flags1;
            reductions = &flags2;
            if (op.segmentation == 1) {
                insertValues = &knotValues;
                insertCounts = &knotCounts;
            }
        }
    }
    // A tolerance of 0 would insert knots without end: the knot insertion
    // values alone decide then, on the tolerance floor of the fitting.
    // A fit in row groups may fail with its solution partly written: no
    // surface then.
    if (!fitting->FitSurface(tolerance > 0.0 ? tolerance : op.approximationTolerance, candidates, reductions,
                             insertValues, insertCounts, nullptr, nullptr, tangentMode ? 1 : 0, 0, op.normalTolerance,
                             0.1, 0.0, 1)) {
        return out;
    }
    fitting->GetResultSurface(out.surface, &out.deviation, tangentMode ? &out.angle : nullptr);
    // Without the tangent mode no angle is requested from the fitting. The 0 replaces the -1 so
    // that the figure reads as no deviation and the comparison with the normal tolerance passes.
    if (!tangentMode) {
        out.angle = 0.0;
    }
    return out;
}

// Control-polygon check of a fitted surface along U with the order limit;
// the number of flaws goes out.
bool FlangeFitPolygonsPass(const KrxNurbsDiPar& surface, int& flaws) {
    // The limit is the U order plus 3, held between 8 and 16. Order 4 gives 7 and is lifted to 8,
    // order 8 gives 11, and order 15 gives 18 and is cut to 16.
    const int limit = std::min(std::max(surface.GetOrderU() + 3, 8), 16);
    flaws = 0;
    return surface.CheckControlPolygons(0, &flaws, true, false, nullptr, nullptr, limit);
}

}  // namespace

// ---------------------------------------------------------------- phase 5

bool HevKrFlangeFitMeasuresResult(int rowCount, int segmentationMode, bool secondAttempt, bool polygonsPass) {
    // A first attempt with failed polygons is measured only for long rows: 500 rows under mode 1
    // are measured, 499 rows are not, and neither are 500 rows under mode 0. The answer false
    // sends HevKrFlangeFitSegment into its smoothed retry. For the second attempt the answer is
    // true whatever the other arguments are, which is what ends that loop.
    return (rowCount >= kFlangeFitLongRowCount && segmentationMode != 0) || secondAttempt || polygonsPass;
}

// A new angle is kept when it is within the tolerance or at most 80 percent of the old one. With
// an old angle of 1.0 and a tolerance of 0.1, 0.75 is kept, 0.85 is refused and 0.05 is kept. The
// negated comparison also refuses a negative angle and a NaN.
bool HevKrFlangeKeepsTransition(double oldAngle, double newAngle, double normalTolerance) {
    if (!(newAngle >= 0.0)) {
        return false;
    }
    return !(newAngle > normalTolerance && newAngle > 0.8 * oldAngle);
}

// Fits the segment once, and a second time if the first result is not good enough. A first result
// that was not measured is followed by a smoothed attempt, one that was measured but lies outside
// the tolerances by an unsmoothed attempt. Returns false with an empty fit surface if the segment
// has no knot vector or the measured attempt gave no surface.
bool HevKrFlangeFitSegment(const HevKrTopFlangeOperator& op, HevKrTopFlangeSegment& segment,
                           const std::vector<double>& jointPositions, HevKrFlangeSegmentFit& fit) {
    // The record is reset first, so that nothing from the ruled strip tried before in
    // HevKrFlangeFitAll can remain in it.
    fit = HevKrFlangeSegmentFit();
    const HevKrRefPtr<KrxKnotVector>& segmentKnots = segment.GetKnotVector();
    if (!segmentKnots) {
        return false;
    }
    const KrxKnotVector knotsU = FlangeFitKnotsU(*segmentKnots, jointPositions);
    const int rowCount = static_cast<int>(segment.GetRows().size() / 6);

    bool second = false;
    bool raised = false;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        fit.attempts = attempt;
        FlangeFitAttemptResult result = FlangeFitAttempt(op, segment, knotsU, second, raised);
        bool polygonsPass = false;
        if (result.surface) {
            int flaws = 0;
            polygonsPass = FlangeFitPolygonsPass(*result.surface, flaws);
            if (!polygonsPass) {
                // A surface whose flaws the curve itself has counts as passed.
                const HevKrRefPtr<KrxNurbsMonoForm>& curve = segment.GetCurve();
                int curveFlaws = 0;
                // The excuse holds only if the curve fails its own check with at least as many
                // flaws as the surface. Two flaws in both pass; three in the surface against two
                // in the curve do not.
                if (curve && !curve->CheckControlPolygon(&curveFlaws) && curveFlaws >= flaws) {
                    polygonsPass = true;
                }
            }
        }
        const bool measure = HevKrFlangeFitMeasuresResult(rowCount, op.segmentationMode, second, polygonsPass);
        // Only the first attempt can come here, because second makes the measuring test true. An
        // attempt that produced no surface also lands here when the rows are short or the
        // segmentation mode is 0, and so gets its smoothed retry; with long rows it is given up
        // below instead.
        if (!measure) {
            // Not measured: once more, smoothed.
            fit.smoothedRetry = true;
            second = true;
            raised = true;
            continue;
        }
        fit.measured = true;
        if (!result.surface) {
            // Given up.
            fit.surface = nullptr;
            return false;
        }
        const double pointDeviation = FlangeFitRowDeviation(*result.surface, segment);
        // The second attempt is accepted whatever its deviation, so a true return does not mean
        // that the tolerances are met. The measured figures and polygonFailed carry that to the
        // caller.
        const bool accepted = second || (pointDeviation <= op.approximationTolerance &&
                                         result.angle <= op.normalTolerance);
        if (accepted) {
            fit.surface = result.surface;
            fit.fittingDeviation = result.deviation;
            fit.supportPointDeviation = pointDeviation;
            fit.angleDeviation = result.angle;
            fit.polygonFailed = !polygonsPass;
            return true;
        }
        second = true;
        raised = false;
    }
    // The second attempt returns inside the loop in each case: without a surface it gives up, with
    // one it is accepted.
    return false;
}

double HevKrFlangeAngleDeviation(const HevKrTopFlangeSegment& segment, const KrxNurbsDiPar* surface) {
    HevKrTopFlangeSegment& data = const_cast<HevKrTopFlangeSegment&>(segment);
    const std::vector<double>& wanted = data.GetSpareList();
    const std::vector<Krx3DVector>& sections = segment.GetSectionDirections();
    const std::vector<double>& parameters = segment.GetFittingParameters();
    const std::size_t n = segment.GetRows().size() / 6;
    if (surface == nullptr || n == 0 || wanted.size() != n || sections.size() < n || parameters.size() < n) {
        return -1.0;
    }
    double largest = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // The parameter is clamped because a row may lie slightly outside the domain of the fitted
        // surface, where its normal should not be evaluated.
        const double u = std::min(std::max(parameters[i], surface->GetStartU()), surface->GetEndU());
        const double uv[2] = {u, surface->GetStartV()};
        Krx3DVector normal;
        surface->EvaluateNormal(uv, normal);
        // A vector without length has no angle to compare; such a row leaves the maximum
        // untouched.
        if (normal.Length() < 1e-12 || sections[i].Length() < 1e-12) {
            continue;
        }
        const double measured = normal.AngleTo(sections[i]);
        largest = std::max(largest, std::fabs(measured - wanted[i]));
    }
    return largest;
}

// Builds one surface per segment, first as an exact ruled strip where the law permits it and
// otherwise by HevKrFlangeFitSegment, and collects the figures in op. A segment without a surface
// leaves no gap in data.surfaces, so surfaceSegments records the origin: if the second of three
// segments fails, it holds 0 and 2. The deviations and counts in op build on what they held at
// entry.
void HevKrFlangeFitAll(HevKrTopFlangeOperator& op, HevKrTopFlangeFitData& data) {
    data.surfaces.clear();
    data.surfaceSegments.clear();
    data.fits.assign(data.segments.size(), HevKrFlangeSegmentFit());
    bool angleMeasured = false;
    double angleLargest = 0.0;
    data.ruledStrips.clear();
    data.ruledGaps.clear();
    const bool ruledLaw = HevKrFlangeRuledApplies(op);
    // Stays true only if each segment gives an exact strip. MeasureEdges takes the strips as
    // standing for the whole flange, so a partly filled list must not survive.
    bool ruledAll = ruledLaw;
    for (std::size_t s = 0; s < data.segments.size(); ++s) {
        HevKrTopFlangeSegment* segment = data.segments[s].Get();
        if (segment == nullptr) {
            continue;
        }
        if (op.timer) {
            HevKrFprintfC(stdout, "    Befor Fitting of Segment: %d  Npts: %d   : %10.5f \n", static_cast<int>(s) + 1,
                        static_cast<int>(segment->GetRows().size() / 6), op.timer->GetElapsedSeconds());
        }
        // The named empty list lets both sides of the conditional below be lasting objects, so the
        // reference binds to one of them without a copy.
        static const std::vector<double> kNoJoints;
        const std::vector<double>& joints = s < data.jointPositions.size() ? data.jointPositions[s] : kNoJoints;
        // The reference stays valid through the loop body because data.fits got its full size
        // before the loop and is not resized in it.
        HevKrFlangeSegmentFit& fit = data.fits[s];
        const bool ruled = ruledLaw && s < data.rawParameters.size() &&
                           HevKrFlangeRuledSegment(op, *segment, data.rawParameters[s], fit);
        if (ruled) {
            // A copy is kept, since the corner and shaping steps write into the control points of
            // the surfaces themselves. The strip here remains as it was built, together with its
            // measured gap.
            data.ruledStrips.push_back(HevKrMakeRef<KrxNurbsDiPar>(*fit.surface));
            data.ruledGaps.push_back(fit.fittingDeviation);
        } else {
            ruledAll = false;
            if (!HevKrFlangeFitSegment(op, *segment, joints, fit) || !fit.surface) {
                continue;
            }
        }
        // The rows are met by construction; the flange between them is
        // where the fit may stray most (an exact strip's gap is measured
        // all along already).
        if (!ruled && s < op.sectionMidPoints.size()) {
            // The distance between the rows is merged into both figures of the fit, so op and the
            // later steps see the worse of the two and not just the value at the rows. Exact
            // strips skip this.
            const double between = FlangeFitBetweenRowsDeviation(*fit.surface, *segment, op.sectionMidPoints[s]);
            fit.fittingDeviation = std::max(fit.fittingDeviation, between);
            fit.supportPointDeviation = std::max(fit.supportPointDeviation, between);
        }
        op.fittingDeviation = std::max(op.fittingDeviation, fit.fittingDeviation);
        op.supportPointDeviation = std::max(op.supportPointDeviation, fit.supportPointDeviation);
        if (op.tangentMode != 0) {
            op.angleDeviation = std::max(op.angleDeviation, fit.angleDeviation);
        }
        if (fit.polygonFailed) {
            ++op.polygonsNotOk;
        }
        ++op.faceCount;
        op.controlPointCount +=
            fit.surface->GetNumberOfControlPointsU() * fit.surface->GetNumberOfControlPointsV();
        // Counts the U spans, one fewer than the knots: five knots give four spans.
        op.segmentCount += fit.surface->GetKnotVectorU().GetNumberOfKnots() - 1;
        // The flange angle deviation is measured only where the wanted
        // angles are known row by row; otherwise it stays "not measured".
        const double angle = HevKrFlangeAngleDeviation(*segment, fit.surface.Get());
        // A -1 from the measurement must not enter the maximum as if it were an angle. One
        // measured segment is enough for a figure; if none is measured, the operator gets -1.
        if (angle >= 0.0) {
            angleMeasured = true;
            angleLargest = std::max(angleLargest, angle);
        }
        data.surfaces.push_back(fit.surface);
        data.surfaceSegments.push_back(static_cast<int>(s));
    }
    op.flangeAngleDeviation = angleMeasured ? angleLargest : -1.0;
    // The strips are kept only if there is one for each segment. The count is compared as well
    // because a null segment is skipped by the loop without clearing ruledAll.
    if (!ruledAll || data.ruledStrips.size() != data.segments.size()) {
        data.ruledStrips.clear();
        data.ruledGaps.clear();
    }

    op.junctionDeviation1 = 0.0;
    op.junctionDeviation2 = 0.0;
    for (std::size_t s = 0; s + 1 < data.segments.size(); ++s) {
        if (!data.segments[s] || !data.segments[s + 1]) {
            continue;
        }
        Krx3DVector a1, a2, b1, b2;
        if (data.segments[s]->GetEndCondition(a1, a2) && data.segments[s + 1]->GetEndCondition(b1, b2)) {
            op.junctionDeviation1 = std::max(op.junctionDeviation1, a1.LineAngleTo(b1));
            op.junctionDeviation2 = std::max(op.junctionDeviation2, a2.LineAngleTo(b2));
        }
    }
}

// ---------------------------------------------------------------- phase 6

namespace {
// Declared here because the helpers below need it before its definition near the corner code. Both
// unnamed namespaces are one and the same within this source, so the later definition matches this
// declaration.
Krx3DPoint FlangeFitCurvePoint(const KrxNurbsMonoForm& curve, double t);

Krx3DPoint FlangeFitWirePoint(const KrxWire& wire, int piece, double t) {
    HevKrRefPtr<KrxCurve> c;
    wire.GetCurve(c, piece);
    const auto* n = dynamic_cast<const KrxNurbsMonoForm*>(c.Get());
    // A piece that is not a KrxNurbsMonoForm yields a default point. It is used just to compare
    // distances to the two ends of the wire.
    return n != nullptr ? FlangeFitCurvePoint(*n, t) : Krx3DPoint();
}

Krx3DPoint FlangeFitWireEnd(const KrxWire& wire, bool end) {
    return end ? wire.GetEndPointAndTangent() : wire.GetStartPointAndTangent();
}

// Joins the piece index and the relative place in the piece into one number that grows along the
// free edge: piece 2 at 0.25 gives 2.25. Positions at the joint of two pieces come out nearly
// equal, for example 1.9995 and 2.0, which the two picks below have to resolve.
double FlangeFitAlong(const HevKrFlangeCrossing& x) { return x.piece1 + x.relative1; }
}  // namespace

// Picks the crossing for the corner at the start of the first edge, the smallest place along it. A
// single crossing could belong to either corner, so the callback decides; -1 then leaves it to the
// end cut. From three crossings on, near ties are resolved at piece joints.
int HevKrFlangeStartCrossing(const std::vector<HevKrFlangeCrossing>& crossings,
                             const std::function<bool(const HevKrFlangeCrossing&)>& nearerStart) {
    if (crossings.empty()) {
        return -1;
    }
    if (crossings.size() == 1) {
        return nearerStart(crossings.front()) ? 0 : -1;
    }
    std::size_t pick = 0;
    for (std::size_t k = 1; k < crossings.size(); ++k) {
        if (FlangeFitAlong(crossings[k]) < FlangeFitAlong(crossings[pick])) {
            pick = k;
        }
    }
    if (crossings.size() >= 3) {
        const HevKrFlangeCrossing& best = crossings[pick];
        for (std::size_t k = 0; k < crossings.size(); ++k) {
            const HevKrFlangeCrossing& x = crossings[k];
            // Among places within 0.001 the later piece of the first edge, or the earlier one of
            // the second, wins. For this corner the first edge keeps the part after the cut: with
            // 1.9995 in piece 1 and 2.0 in piece 2, choosing piece 2 avoids keeping a sliver at
            // the end of piece 1.
            if (k != pick && std::fabs(FlangeFitAlong(x) - FlangeFitAlong(best)) <= 0.001 &&
                (x.piece1 > best.piece1 || x.piece2 < best.piece2)) {
                return static_cast<int>(k);
            }
        }
    }
    return static_cast<int>(pick);
}

// The counterpart for the corner at the end of the first edge: the largest place along it wins,
// and a single crossing is taken without a question. It returns -1 for an empty list.
int HevKrFlangeEndCrossing(const std::vector<HevKrFlangeCrossing>& crossings) {
    if (crossings.empty()) {
        return -1;
    }
    std::size_t pick = 0;
    for (std::size_t k = 1; k < crossings.size(); ++k) {
        if (FlangeFitAlong(crossings[k]) > FlangeFitAlong(crossings[pick])) {
            pick = k;
        }
    }
    const HevKrFlangeCrossing& best = crossings[pick];
    for (std::size_t k = 0; k < crossings.size(); ++k) {
        const HevKrFlangeCrossing& x = crossings[k];
        // The preference is the reverse of the one in HevKrFlangeStartCrossing, because here the
        // first edge keeps the part before the cut and the second the part after it. The earlier
        // piece of the first and the later piece of the second leave no sliver.
        if (k != pick && std::fabs(FlangeFitAlong(x) - FlangeFitAlong(best)) <= 0.001 &&
            (x.piece1 < best.piece1 || x.piece2 > best.piece2)) {
            return static_cast<int>(k);
        }
    }
    return static_cast<int>(pick);
}

// Works in two rounds on the free edges of the fitted surfaces. The first joins the ends of
// neighbouring edges at each junction and writes them back as last rows. The second looks for the
// gaps that remain, groups the edges between them into wires and cuts neighbouring wires at their
// crossings. The base rows are not moved. A closed curve has as many junctions as surfaces, an
// open one has one fewer.
void HevKrFlangeCorners(HevKrTopFlangeOperator& op, HevKrTopFlangeFitData& data) {
    const int count = static_cast<int>(data.surfaces.size());
    if (count == 0) {
        return;
    }
    const bool closed = op.closedState > 0;
    const int junctions = closed ? count : count - 1;
    if (junctions <= 0) {
        if (closed && count == 1 && !op.angles.empty()) {
            op.closedState = std::fabs(op.angles.front() - op.angles.back()) <= 1e-8 ? 2 : 3;
        }
        return;
    }
    // The iso curve is a new object that the caller owns, so it is adopted. Changes to it reach
    // the surface only through writeBack.
    auto freeEdge = [&](int i) {
        const KrxNurbsDiPar& s = *data.surfaces[static_cast<std::size_t>(i)];
        return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(s.GetIsoCurve(s.GetEndV(), false));
    };
    auto baseEdge = [&](int i) {
        const KrxNurbsDiPar& s = *data.surfaces[static_cast<std::size_t>(i)];
        return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(s.GetIsoCurve(s.GetStartV(), false));
    };
    auto writeBack = [&](int i, const HevKrRefPtr<KrxNurbsMonoForm>& curve) {
        if (!curve) {
            return;
        }
        KrxNurbsDiPar& s = *data.surfaces[static_cast<std::size_t>(i)];
        HevKrRefPtr<KrxNurbsMonoForm> refit = HevKrMakeRef<KrxNurbsMonoForm>(*curve);
        double deviation = 0.0;
        // The last row takes one curve point per U control point of the surface, so the curve has
        // to be on the surface's U knots. Trimming or extending an edge changes its knots and
        // makes the refit necessary; it is done on a copy, and its deviation is not used here.
        if (!refit->GetKnotVector()->IsEqual(s.GetKnotVectorU())) {
            refit->RefitOnKnotVector(s.GetKnotVectorU(), deviation, 0);
        }
        op.CopyCurveToLastRow(s, *refit);
    };

    double lengthDifference = 0.0;
    // Two edges are carried along the junctions. The second edge of one junction, already changed
    // at its start, becomes the first edge of the next and is changed at its end there, before it
    // is written back. With three surfaces on an open curve, edge 0 is written after the first
    // junction, edge 1 after the second and edge 2 behind the loop.
    HevKrRefPtr<KrxNurbsMonoForm> first = freeEdge(0);
    for (int j = 0; j < junctions; ++j) {
        const int a = j;
        const int b = (j + 1) % count;
        HevKrRefPtr<KrxNurbsMonoForm> second = freeEdge(b);
        if (closed && j == junctions - 1) {
            const double firstAngle = op.angles.empty() ? 0.0 : op.angles.front();
            const double lastAngle = op.angles.empty() ? 0.0 : op.angles.back();
            // The closing junction refines the closed state: 2 where the angle law ends at the
            // value it started with, 3 where it does not. ConnectSegmentEnds may still turn a 2
            // into a 3, and HevKrFlangeShape smooths the closing transition for state 2 only.
            op.closedState = std::fabs(firstAngle - lastAngle) <= 1e-8 ? 2 : 3;
            const double firstLength = op.lengths.empty() ? 0.0 : op.lengths.front();
            const double lastLength = op.lengths.empty() ? 0.0 : op.lengths.back();
            lengthDifference = std::fabs(firstLength - lastLength);
            // The first surface's free edge as the closing junction's second
            // curve: what the first junction connected.
            second = freeEdge(0);
        }
        // Junctions count surfaces, while the end data belong to segments. The two indices differ
        // as soon as a segment gave no surface.
        const int segA = data.surfaceSegments[static_cast<std::size_t>(a)];
        const int segB = data.surfaceSegments[static_cast<std::size_t>(b)];
        const HevKrTopFlangeSegment* sa = data.segments[static_cast<std::size_t>(segA)].Get();
        const HevKrTopFlangeSegment* sb = data.segments[static_cast<std::size_t>(segB)].Get();
        double sectionLength = 0.0;
        double startValue = 0.0;
        if (sa != nullptr) {
            sa->GetEndValues(startValue, sectionLength);
        }
        Krx3DVector lastDirection, firstDirection, unused;
        const bool withDirections = op.tangentMode != 0 && sa != nullptr && sb != nullptr &&
                                    sa->GetEndSectionDirections(unused, lastDirection) &&
                                    sb->GetEndSectionDirections(firstDirection, unused);
        std::unique_ptr<Krx3DLine> guide;
        Krx3DVector t1, d1, t2, d2;
        if (op.tangentMode != 0 && sa != nullptr && sb != nullptr && sa->GetEndCondition(t1, d1) &&
            sb->GetStartCondition(t2, d2)) {
            Krx3DPoint origin;
            data.surfaces[static_cast<std::size_t>(b)]->GetControlPoint(0, 0, origin);
            // Opposed directions are subtracted instead of added. For (0, 0, 1) and (0, 0, -1) the
            // plain mean would be the zero vector and the guide would have no direction; the
            // difference gives (0, 0, 1).
            const Krx3DVector along = d1.Dot(d2) < 0.0 ? (d1 - d2) * 0.5 : (d1 + d2) * 0.5;
            guide = std::make_unique<Krx3DLine>(origin, origin + along);
        }
        HevKrRefPtr<KrxNurbsMonoForm> baseA = baseEdge(a);
        HevKrRefPtr<KrxNurbsMonoForm> baseB = baseEdge(b);
        if (first && second) {
            op.ConnectSegmentEnds(op.closedState, lengthDifference, first, second, true, guide.get(), baseA.Get(),
                                  baseB.Get(), sectionLength, withDirections ? &lastDirection : nullptr,
                                  withDirections ? &firstDirection : nullptr);
        }
        writeBack(a, first);
        first = second;
    }
    // The last second curve belongs to the first surface of a closed curve,
    // to the last of an open one.
    writeBack(closed ? 0 : count - 1, first);

    // Free-edge breaks: where a surface's free row does not start at the end
    // of the previous one's.
    auto freeCorner = [&](int i, bool last) {
        const KrxNurbsDiPar& s = *data.surfaces[static_cast<std::size_t>(i)];
        Krx3DPoint p;
        s.GetControlPoint(last ? s.GetNumberOfControlPointsU() - 1 : 0, s.GetNumberOfControlPointsV() - 1, p);
        return p;
    };
    // An entry i stands for a break between the surfaces i - 1 and i. The closing junction of a
    // closed curve is held apart, since it has no such index.
    std::vector<int> breaks;
    double largest = 0.0;
    for (int i = 1; i < count; ++i) {
        const double d = freeCorner(i, false).DistanceTo(freeCorner(i - 1, true));
        largest = std::max(largest, d);
        if (d > kFlangeFitBreakDistance) {
            breaks.push_back(i);
        }
    }
    bool closingBreak = false;
    if (closed) {
        const double d = freeCorner(0, false).DistanceTo(freeCorner(count - 1, true));
        largest = std::max(largest, d);
        closingBreak = d > kFlangeFitBreakDistance;
    }
    if (largest <= kFlangeFitBreakDistance) {
        return;
    }
    // With a gap at the closing junction alone there would be a single wire and no neighbour to
    // cross it with. An artificial break in the middle makes two: for four surfaces the breaks are
    // 2 and 4, and the groups 0 to 1 and 2 to 3.
    if (breaks.empty() && closed && closingBreak && count > 1) {
        breaks.push_back(count / 2);
    }
    if (breaks.empty() || breaks.back() < count) {
        breaks.push_back(count);
    }
    std::vector<int> groupStarts;
    std::vector<HevKrRefPtr<KrxWire>> wires;
    int start = 0;
    for (int b : breaks) {
        if (b <= start) {
            continue;
        }
        std::vector<HevKrRefPtr<KrxCurve>> curves;
        for (int i = start; i < b; ++i) {
            // The temporary from freeEdge lives to the end of the statement, so the new reference
            // is made while the curve is still held.
            curves.push_back(HevKrRefPtr<KrxCurve>(freeEdge(i).Get()));
        }
        groupStarts.push_back(start);
        wires.push_back(HevKrMakeRef<KrxWire>(curves));
        start = b;
    }
    // Crossings of neighbouring groups' free edges are cut.
    const int groups = static_cast<int>(wires.size());
    // Three or more groups on a closed curve also pair the last with the first. Two groups give a
    // single pair even when closed, because that one pass handles both corners; running it twice
    // would cut them again.
    const int pairs = (closed && groups > 2) ? groups : groups - 1;
    for (int g = 0; g < pairs; ++g) {
        const int h = (g + 1) % groups;
        KrxWireContacts contacts;
        const double d0 = WireWireDistance(wires[static_cast<std::size_t>(g)].Get(),
                                           wires[static_cast<std::size_t>(h)].Get(), contacts,
                                           kFlangeFitBreakDistance, true, 0.0, 0.0, 0.00872664626);
        if (d0 < 0.0) {
            continue;
        }
        // Far contacts are dropped from the end; on a closed curve of two
        // groups the first two are the two corners and always stay.
        const bool twoOnClosed = closed && groups == 2;
        // The limit is ten times the smallest distance but at least 10: a distance of 0.5 gives
        // 10, one of 3 gives 30. Dropping from the end relies on the contacts being sorted by
        // measure. Only the measures are shortened; their remaining count limits how far the
        // parallel lists are read.
        const double farLimit = std::max(10.0 * d0, 10.0);
        while (!contacts.measures.empty() && contacts.measures.back() > farLimit &&
               !(twoOnClosed && contacts.measures.size() <= 2)) {
            contacts.measures.pop_back();
        }
        std::vector<HevKrFlangeCrossing> crossings;
        const std::size_t kept = contacts.measures.size();
        // The contact lists are read side by side by index. If one of them is shorter than the
        // measures, the pair is left uncut.
        if (contacts.curves1.size() < kept || contacts.normalised1.size() < kept || contacts.curves2.size() < kept ||
            contacts.parameters1.size() < kept || contacts.parameters2.size() < kept) {
            continue;
        }
        for (std::size_t k = 0; k < kept; ++k) {
            crossings.push_back({contacts.curves1[k], contacts.normalised1[k], contacts.parameters1[k],
                                 contacts.curves2[k], contacts.parameters2[k]});
        }
        // The wire named first in the call keeps its part up to the crossing, the other its part
        // after it. At the closing corner the second group runs into the first, so the roles are
        // swapped.
        auto cut = [&](const HevKrFlangeCrossing& x, bool secondFirst) {
            const auto gi = static_cast<std::size_t>(g), hi = static_cast<std::size_t>(h);
            if (secondFirst) {
                op.TrimCrossingBoundaries(wires[hi], x.piece2, groupStarts[hi], x.parameter2, wires[gi], x.piece1,
                                          groupStarts[gi], x.parameter1, data.surfaces);
            } else {
                op.TrimCrossingBoundaries(wires[gi], x.piece1, groupStarts[gi], x.parameter1, wires[hi], x.piece2,
                                          groupStarts[hi], x.parameter2, data.surfaces);
            }
        };
        if (twoOnClosed && !crossings.empty()) {
            // The corner at the start of the first group's free edge is the
            // closing one: cut with the second group's edge leading.
            const KrxWire& firstWire = *wires[static_cast<std::size_t>(g)];
            const int pick = HevKrFlangeStartCrossing(crossings, [&](const HevKrFlangeCrossing& x) {
                const Krx3DPoint p = FlangeFitWirePoint(firstWire, x.piece1, x.parameter1);
                return p.DistanceTo(FlangeFitWireEnd(firstWire, false)) < p.DistanceTo(FlangeFitWireEnd(firstWire, true));
            });
            if (pick >= 0) {
                cut(crossings[static_cast<std::size_t>(pick)], true);
                // The crossing just used is taken out, so that the end pick below is left with the
                // other corner.
                crossings.erase(crossings.begin() + pick);
            }
        }
        if (!crossings.empty()) {
            cut(crossings[static_cast<std::size_t>(HevKrFlangeEndCrossing(crossings))], false);
        }
    }
}

// Cuts two free edges at their crossing and brings the surfaces in line. The first wire keeps its
// pieces up to firstPiece, the second those from secondPiece on, and the ends are then joined by
// ConnectWireEnds. The offsets turn a piece index into a surface index: piece 1 of a group
// starting at surface 2 is surface 3. Invalid pieces leave everything as it was.
void HevKrTopFlangeOperator::TrimCrossingBoundaries(const HevKrRefPtr<KrxWire>& firstWire, int firstPiece,
                                                    int firstOffset, double firstParameter,
                                                    const HevKrRefPtr<KrxWire>& secondWire, int secondPiece,
                                                    int secondOffset, double secondParameter,
                                                    SurfaceList& surfaces) {
    if (!firstWire || !secondWire || firstPiece < 0 || secondPiece < 0 ||
        firstPiece >= firstWire->GetCurveCount() || secondPiece >= secondWire->GetCurveCount()) {
        return;
    }
    HevKrRefPtr<KrxCurve> c1, c2;
    firstWire->GetCurve(c1, firstPiece);
    secondWire->GetCurve(c2, secondPiece);
    auto* n1 = dynamic_cast<KrxNurbsMonoForm*>(c1.Get());
    auto* n2 = dynamic_cast<KrxNurbsMonoForm*>(c2.Get());
    if (n1 == nullptr || n2 == nullptr) {
        return;
    }
    // The cuts are made on copies, so the curves first held by the wires stay whole. The wires
    // then share the cut curves with cut1 and cut2.
    auto cut1 = HevKrMakeRef<KrxNurbsMonoForm>(*n1);
    auto cut2 = HevKrMakeRef<KrxNurbsMonoForm>(*n2);
    FlangeFitKeepSide(*cut1, firstParameter, false);
    FlangeFitKeepSide(*cut2, secondParameter, true);
    firstWire->SetCurve(HevKrRefPtr<KrxCurve>(cut1.Get()), firstPiece);
    secondWire->SetCurve(HevKrRefPtr<KrxCurve>(cut2.Get()), secondPiece);
    const Krx3DPoint endPoint = FlangeFitCurvePoint(*cut1, cut1->GetEndParameter());
    const Krx3DPoint startPoint = FlangeFitCurvePoint(*cut2, cut2->GetStartParameter());
    int firstBegin = 0, firstEnd = firstPiece;
    int secondBegin = secondPiece, secondEnd = secondWire->GetCurveCount() - 1;
    ConnectWireEnds(2, closedState, firstBegin, firstEnd, *firstWire, endPoint, secondBegin, secondEnd, *secondWire,
                    startPoint);
    auto surfaceAt = [&](int index) -> KrxNurbsDiPar* {
        return index >= 0 && index < static_cast<int>(surfaces.size()) ? surfaces[static_cast<std::size_t>(index)].Get()
                                                                        : nullptr;
    };
    auto pieceOf = [](KrxWire& wire, int k) {
        HevKrRefPtr<KrxCurve> c;
        wire.GetCurve(c, k);
        auto* n = dynamic_cast<KrxNurbsMonoForm*>(c.Get());
        return n != nullptr ? HevKrMakeRef<KrxNurbsMonoForm>(*n) : HevKrRefPtr<KrxNurbsMonoForm>();
    };
    auto refitInto = [&](KrxWire& wire, int k, int offset) {
        KrxNurbsDiPar* s = surfaceAt(offset + k);
        HevKrRefPtr<KrxNurbsMonoForm> piece = pieceOf(wire, k);
        if (s == nullptr || !piece) {
            return;
        }
        double deviation = 0.0;
        // The cut edge is spread over the full U range of its surface again. The number of control
        // points stays as it was, so only the free row shortens while the base row keeps its
        // place.
        piece->RefitOnKnotVector(s->GetKnotVectorU(), deviation, 0);
        CopyCurveToLastRow(*s, *piece);
    };
    // The range is clamped to the pieces that survive the cut. Pieces beyond it get their free row
    // from the collapse further down.
    for (int k = std::max(0, firstBegin); k <= std::min(firstEnd, firstPiece); ++k) {
        refitInto(*firstWire, k, firstOffset);
    }
    for (int k = std::max(secondBegin, secondPiece); k <= std::min(secondEnd, secondWire->GetCurveCount() - 1); ++k) {
        refitInto(*secondWire, k, secondOffset);
    }
    // The pieces beyond the crossing collapse onto the cut ends.
    auto collapseInto = [&](KrxWire& wire, int k, int offset, const Krx3DPoint& point) {
        KrxNurbsDiPar* s = surfaceAt(offset + k);
        HevKrRefPtr<KrxNurbsMonoForm> piece = pieceOf(wire, k);
        if (s == nullptr || !piece) {
            return;
        }
        // With each control point on the same place the free row becomes a single point. The
        // surface stays in the list, so indices remain valid, but it no longer reaches past the
        // crossing.
        for (int i = 0; i < piece->GetNumberOfControlPoints(); ++i) {
            piece->SetControlPoint(0, i, point);
        }
        CopyCurveToLastRow(*s, *piece);
    };
    // The cut pieces are read again from the wires rather than taken from endPoint and startPoint,
    // so that a change of the ends by ConnectWireEnds is followed.
    HevKrRefPtr<KrxNurbsMonoForm> firstCut = pieceOf(*firstWire, firstPiece);
    HevKrRefPtr<KrxNurbsMonoForm> secondCut = pieceOf(*secondWire, secondPiece);
    if (firstCut) {
        const Krx3DPoint newEnd = FlangeFitCurvePoint(*firstCut, firstCut->GetEndParameter());
        for (int k = firstPiece + 1; k < firstWire->GetCurveCount(); ++k) {
            collapseInto(*firstWire, k, firstOffset, newEnd);
        }
    }
    if (secondCut) {
        const Krx3DPoint newStart = FlangeFitCurvePoint(*secondCut, secondCut->GetStartParameter());
        for (int k = 0; k < secondPiece; ++k) {
            collapseInto(*secondWire, k, secondOffset, newStart);
        }
    }
}

// ---------------------------------------------------------------- phase 7

Krx3DPoint HevKrFlangeOtherSidePoint(const Krx3DPoint& p0, const Krx3DPoint& p1, int lengthMode, double factor) {
    // Mode 0 takes the factor as a share of the flange length, the other modes as a length. With
    // p0 at 0 and p1 at 10 on a line, the factor 0.5 gives -5 in mode 0 and -0.5 otherwise. Below
    // a length of 0.001 the division would blow up the direction, so the share is used there too.
    const Krx3DVector d = p1 - p0;
    if (lengthMode == 0) {
        return p0 - d * factor;
    }
    const double length = d.Length();
    if (length > 0.001) {
        return p0 - d * (factor / length);
    }
    return p0 - d * factor;
}

void HevKrFlangeExtendEnds(std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, bool extendStart, double startPercent,
                           bool extendEnd, double endPercent) {
    if ((!extendStart && !extendEnd) || surfaces.empty()) {
        return;
    }
    // The percentages refer to the whole flange, measured along the middle line of each surface.
    // With lengths 100 and 300 and 10 percent at the start, the first surface grows by 40.
    double total = 0.0;
    std::vector<double> middleLengths;
    for (const auto& s : surfaces) {
        double length = 0.0;
        if (s) {
            HevKrRefPtr<KrxNurbsMonoForm> iso =
                HevKrRefPtr<KrxNurbsMonoForm>::Adopt(s->GetIsoCurve(0.5 * (s->GetStartV() + s->GetEndV()), false));
            if (iso) {
                length = iso->GetFormLength(0);
            }
        }
        middleLengths.push_back(length);
        total += length;
    }
    auto extend = [&](std::size_t index, double before, double after) {
        HevKrRefPtr<KrxNurbsDiPar>& s = surfaces[index];
        const double length = middleLengths[index];
        if (!s || length <= 0.0) {
            return;
        }
        const double span = s->GetEndU() - s->GetStartU();
        // Turns a length into U as if U ran evenly along the middle line: a span of 1 over a
        // length of 100 makes an extension of 40 equal to 0.4. This is an approximation where the
        // parameter speed varies.
        const double toParameter = span / length;
        // The extrapolation works on a copy, and the list entry is replaced only if there is a
        // result.
        KrxNurbsDiPar copy(*s);
        KrxNurbsDiParExtrapolation extrapolation(&copy, s->GetStartU() - before * toParameter,
                                                 s->GetEndU() + after * toParameter, s->GetStartV(), s->GetEndV(),
                                                 false, 1);
        extrapolation.Compute();
        HevKrRefPtr<KrxNurbsDiPar> result;
        extrapolation.GetResult(result);
        if (result) {
            s = result;
        }
    };
    const double before = extendStart ? startPercent / 100.0 * total : 0.0;
    const double after = extendEnd ? endPercent / 100.0 * total : 0.0;
    // A lone surface is extended at both ends in one call. Two calls would combine the U span
    // already widened by the first with the middle length measured before it, and the second
    // extension would come out too long.
    if (surfaces.size() == 1) {
        extend(0, before, after);
        return;
    }
    if (before > 0.0) {
        extend(0, before, 0.0);
    }
    if (after > 0.0) {
        extend(surfaces.size() - 1, 0.0, after);
    }
}

namespace {

// The straight continuation of a circular surface of six rows across: from
// its old row 5 on along the direction from row 4 to row 5, by the length.
HevKrRefPtr<KrxNurbsDiPar> FlangeFitStraightContinuation(const KrxNurbsDiPar& surface, double length) {
    // Expects six control rows across, which the caller checks. Row 0 is set to the end of the arc
    // and row 5 to the point at the given length beyond it, in the direction of the last leg; the
    // V order is then lowered by 4. The points are read from the surface passed in, not from the
    // copy being changed.
    auto copy = HevKrMakeRef<KrxNurbsDiPar>(surface);
    const int nu = copy->GetNumberOfControlPointsU();
    for (int i = 0; i < nu; ++i) {
        Krx3DPoint p4, p5;
        surface.GetControlPoint(i, 4, p4);
        surface.GetControlPoint(i, 5, p5);
        Krx3DVector d = p5 - p4;
        const double dl = d.Length();
        if (dl > 1e-12) {
            d = d * (1.0 / dl);
        }
        copy->SetControlPoint(i, 0, p5);
        copy->SetControlPoint(i, 5, p5 + d * length);
    }
    copy->ElevateOrderV(-4);
    return copy;
}

// Compares by magnitude but returns the value with its sign, so lengths of -30 and 20 give -30. An
// empty law gives 0.
double FlangeFitLargestLawLength(const std::vector<double>& lengths) {
    double best = 0.0;
    for (double l : lengths) {
        if (std::fabs(l) > std::fabs(best)) {
            best = l;
        }
    }
    return best;
}

// Distance, normal angle and the angles at the two ends of the common edge
// (U end of a, U start of b).
void FlangeFitMeasurePair(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b, double& position, double& angle,
                          double& endAngle1, double& endAngle2) {
    double curvature = 0.0;
    position = 0.0;
    angle = 0.0;
    // The end angles start at 1.0 so that, if the measurement leaves them alone, a tolerance below
    // 1 does not take the ends for smooth when HevKrFlangeShape decides on aligning the joint.
    endAngle1 = 1.0;
    endAngle2 = 1.0;
    a.MeasurePairDeviations(b, position, angle, curvature, endAngle1, endAngle2);
}

// The surface made to meet the support along its base row with the
// operator's continuity (V order raised first for curvature continuity);
// empty when the matching does not succeed.
HevKrRefPtr<KrxNurbsDiPar> FlangeFitMatchToSupport(const HevKrTopFlangeOperator& op, const KrxNurbsDiPar& surface) {
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(op.support.Get());
    if (!factory) {
        return nullptr;
    }
    auto work = HevKrMakeRef<KrxNurbsDiPar>(surface);
    // A strip of order 2 has no rows to spare between base and free edge. Continuity 2 raises it
    // by 1 to order 3, continuity 3 by 2 to order 4. The raise is done on the copy, so a failed
    // matching leaves the strip at its old order.
    if (work->GetOrderV() == 2 && op.continuity >= 2) {
        work->ElevateOrderV(op.continuity - 1);
    }
    HevKrRefPtr<HevKrTopBody> surfaceBody = factory->CreateBodyFromSurface(op.configuration.Get(), work, 1);
    HevKrRefPtr<KrxCurve> base = HevKrRefPtr<KrxCurve>::Adopt(work->GetIsoCurve(work->GetStartV(), false));
    HevKrRefPtr<HevKrTopBody> baseBody =
        base ? factory->CreateBodyFromCurve(op.configuration.Get(), base, false) : nullptr;
    if (!surfaceBody || !baseBody) {
        return nullptr;
    }
    HevKrRefPtr<HevKrMatchingOperator> matching = CreateMatchingOperator(op.configuration.Get());
    if (!matching) {
        return nullptr;
    }
    matching->SetInput(baseBody.Get(), surfaceBody.Get(), nullptr, op.support.Get());
    matching->Continuity = op.continuity;
    matching->MatchMaxContinuity = false;
    matching->ParamFlag = 0;
    matching->SetInside(true, matching->InsideMode, matching->InsideExtrapolate, matching->InsideRefine, nullptr);
    matching->PlaneMatchingActivated = false;
    matching->PlaneMatchAngle = 0.0;
    // The angle law has already set the flange's tangent plane at the base
    // curve (and the over-crowning's angle correction counts on it): the
    // matching must not turn it, or a flange at 60 degrees with the default
    // continuity 1 would be laid into the support's tangent plane.
    matching->KeepTangent = 1;
    if (!matching->Run()) {
        return nullptr;
    }
    return matching->GetResult();
}

// The second-side surface (V order raised to 3 when it is 2) matched with
// curvature continuity at its V end to its surface's V start; empty when
// the matching does not succeed.
HevKrRefPtr<KrxNurbsDiPar> FlangeFitMatchSecondSide(const HevKrTopFlangeOperator& op, const KrxNurbsDiPar& second,
                                                    const KrxNurbsDiPar& surface) {
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(op.support.Get());
    if (!factory) {
        return nullptr;
    }
    auto work = HevKrMakeRef<KrxNurbsDiPar>(second);
    if (work->GetOrderV() == 2) {
        work->ElevateOrderV(1);
    }
    // The surface goes in as a copy and serves as the reference; only the second side is to move.
    // The edges paired are the V end of the second side and the V start of the surface, the line
    // where both sides meet.
    auto reference = HevKrMakeRef<KrxNurbsDiPar>(surface);
    HevKrRefPtr<KrxCurve> edge = HevKrRefPtr<KrxCurve>::Adopt(work->GetIsoCurve(work->GetEndV(), false));
    HevKrRefPtr<KrxCurve> referenceEdge =
        HevKrRefPtr<KrxCurve>::Adopt(reference->GetIsoCurve(reference->GetStartV(), false));
    if (!edge || !referenceEdge) {
        return nullptr;
    }
    HevKrConfig* config = op.configuration.Get();
    HevKrRefPtr<HevKrTopBody> edgeBody = factory->CreateBodyFromCurve(config, edge, false);
    HevKrRefPtr<HevKrTopBody> surfaceBody = factory->CreateBodyFromSurface(config, work, 1);
    HevKrRefPtr<HevKrTopBody> referenceEdgeBody = factory->CreateBodyFromCurve(config, referenceEdge, false);
    HevKrRefPtr<HevKrTopBody> referenceBody = factory->CreateBodyFromSurface(config, reference, 1);
    HevKrRefPtr<HevKrMatchingOperator> matching = CreateMatchingOperator(config);
    if (!matching || !edgeBody || !surfaceBody || !referenceEdgeBody || !referenceBody) {
        return nullptr;
    }
    matching->SetInput(edgeBody.Get(), surfaceBody.Get(), referenceEdgeBody.Get(), referenceBody.Get());
    matching->Continuity = 2;
    if (!matching->Run()) {
        return nullptr;
    }
    return matching->GetResult();
}

}  // namespace

// Applies the shaping steps in a fixed order. The reference copies are taken after the extension,
// so they have the full length, and before circular section, second side or matching alter the
// strips; ApplyOvercrowning gets both. Transitions come after crowning, since crowning changes the
// tangents measured there. The second side stays in its own list until the end.
void HevKrFlangeShape(HevKrTopFlangeOperator& op, HevKrTopFlangeFitData& data) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces = data.surfaces;
    data.secondSideSurfaces.clear();
    if (surfaces.empty()) {
        return;
    }
    // 1. End extension.
    HevKrFlangeExtendEnds(surfaces, op.extendStart, op.startExtension, op.extendEnd, op.endExtension);
    // 2. Reference copies.
    data.referenceSurfaces.clear();
    for (const auto& s : surfaces) {
        // A missing surface keeps its place as a null entry, so that references and surfaces still
        // match by index.
        data.referenceSurfaces.push_back(s ? HevKrMakeRef<KrxNurbsDiPar>(*s) : nullptr);
    }
    // 3. Circular section.
    if (op.circular) {
        ApplyOvercrowning(op.configuration, 1, kOvercrowningRadius, op.circularRadius, op.circularRadius,
                          op.closedState, data.jointAngles, data.referenceSurfaces, surfaces,
                          data.secondSideSurfaces, op.approximationTolerance, op.normalTolerance, 0, 0, 0.0,
                          data.preparedCurve, op.normalSignFactor);
        // Mode 1 leaves the arc by itself. Mode 0 replaces the arcs by their straight
        // continuations, and the other modes keep the arcs and put the continuations in the second
        // list, which step 8 appends. That filled list also makes step 4 skip the second side.
        if (op.circularMode != 1) {
            const double length = FlangeFitLargestLawLength(op.lengths);
            std::vector<HevKrRefPtr<KrxNurbsDiPar>> continuations;
            for (const auto& s : surfaces) {
                if (s && s->GetNumberOfControlPointsV() == 6) {
                    continuations.push_back(FlangeFitStraightContinuation(*s, length));
                }
            }
            if (op.circularMode == 0) {
                surfaces = continuations;
            } else {
                data.secondSideSurfaces = continuations;
            }
        }
    }
    // 4. Both sides.
    if (op.bothSidesMode > 0 && data.secondSideSurfaces.empty()) {
        // Widening moves the base row of the strip itself to the other side, so one surface covers
        // both. Otherwise a separate surface runs from the other side to the base row. With the
        // base at 0, the free edge at 10 and the other side at -10, the first way gives one strip
        // from -10 to 10, the second an extra one from -10 to 0.
        const bool widen = op.continuity == 1 &&
                           (op.overcrowningLength1 != 0.0 || op.overcrowningLength2 != 0.0 || op.bothSidesMode == 1);
        for (const auto& s : surfaces) {
            if (!s) {
                continue;
            }
            const int nu = s->GetNumberOfControlPointsU();
            const int last = s->GetNumberOfControlPointsV() - 1;
            // When widening, copy and s are the same object. That works because both points of a
            // column are read before its row 0 is overwritten.
            HevKrRefPtr<KrxNurbsDiPar> copy = widen ? s : HevKrMakeRef<KrxNurbsDiPar>(*s);
            for (int i = 0; i < nu; ++i) {
                Krx3DPoint p0, p1;
                s->GetControlPoint(i, 0, p0);
                s->GetControlPoint(i, last, p1);
                const Krx3DPoint other =
                    HevKrFlangeOtherSidePoint(p0, p1, op.bothSidesLengthMode, op.bothSidesLengthFactor);
                if (!widen) {
                    copy->SetControlPoint(i, last, p0);
                }
                copy->SetControlPoint(i, 0, other);
            }
            if (!widen) {
                data.secondSideSurfaces.push_back(copy);
            }
        }
    }
    // 5. Continuity to the support.
    if (op.support && op.continuity > 0) {
        for (auto& s : surfaces) {
            if (!s) {
                continue;
            }
            HevKrRefPtr<KrxNurbsDiPar> matched = FlangeFitMatchToSupport(op, *s);
            // A failed matching is not an error here: the strip simply keeps its shape.
            if (matched) {
                s = matched;
            }
        }
    }

    // 6. Overcrowning.
    const bool crown = (op.overcrowningLength1 != 0.0 || op.overcrowningLength2 != 0.0) &&
                       !(op.circular && op.circularMode != 0);
    if (crown) {
        ApplyOvercrowning(op.configuration, 1, op.overcrowningType, op.overcrowningLength1, op.overcrowningLength2,
                          op.closedState, data.jointAngles, data.referenceSurfaces, surfaces,
                          data.secondSideSurfaces, op.approximationTolerance, op.normalTolerance, op.bothSidesMode,
                          op.bothSidesLengthMode, op.bothSidesLengthFactor, data.preparedCurve, 1.0);
        // The second side made to meet its surface with curvature continuity.
        if (data.secondSideSurfaces.size() == surfaces.size()) {
            for (std::size_t i = 0; i < surfaces.size(); ++i) {
                if (surfaces[i] && data.secondSideSurfaces[i]) {
                    HevKrRefPtr<KrxNurbsDiPar> matched =
                        FlangeFitMatchSecondSide(op, *data.secondSideSurfaces[i], *surfaces[i]);
                    if (matched) {
                        data.secondSideSurfaces[i] = matched;
                    }
                }
            }
        }
    }
    // 7. Transitions.
    HevKrRefPtr<KrxNDiParsC0ToG1> g1;
    CreateNDiParsC0ToG1(g1, op.configuration, op.normalTolerance, op.transitionAngleTolerance, 3);
    op.normalDeviation = 0.0;
    op.internalDeviation = 0.0;
    const int count = static_cast<int>(surfaces.size());
    // The last and the first surface are smoothed against each other only in state 2. In state 3
    // the flange does not return to its starting shape, and the step there has to stay.
    const bool closing = op.closedState == 2 && count > 1;
    const int junctions = closing ? count : count - 1;
    for (int j = 0; j < junctions; ++j) {
        HevKrRefPtr<KrxNurbsDiPar>& a = surfaces[static_cast<std::size_t>(j)];
        HevKrRefPtr<KrxNurbsDiPar>& b = surfaces[static_cast<std::size_t>((j + 1) % count)];
        if (!a || !b) {
            continue;
        }
        double position = 0.0, angle = 0.0, end1 = 1.0, end2 = 1.0;
        FlangeFitMeasurePair(*a, *b, position, angle, end1, end2);
        // This case is a joint that is smooth at both of its ends but not between them, such as
        // 0.02 and 0.03 at the ends and 0.3 inside for a tolerance of 0.1. After the alignment the
        // pair is measured again, because the figures and the decision below must refer to the
        // changed surfaces.
        if (op.normalTolerance > end1 && op.normalTolerance > end2 && op.normalTolerance < angle &&
            AlignRuledStripJoint(a.Get(), b.Get(), op.normalTolerance, 3)) {
            FlangeFitMeasurePair(*a, *b, position, angle, end1, end2);
        }
        op.internalDeviation = std::max(op.internalDeviation, position);
        const std::size_t sj = static_cast<std::size_t>(j);
        const double jointAngle = sj < data.jointAngles.size() ? data.jointAngles[sj] : 0.0;
        // The value -1 stands for an unknown angle between the segments; the test below asks for
        // at least 0, so it cannot pass as a small one.
        double segmentAngle = -1.0;
        if (sj < data.surfaceSegments.size()) {
            const int segA = data.surfaceSegments[sj];
            const int segB = data.surfaceSegments[(sj + 1) % data.surfaceSegments.size()];
            const std::size_t segments = data.segments.size();
            if (static_cast<std::size_t>(segA) < segments && static_cast<std::size_t>(segB) < segments &&
                data.segments[static_cast<std::size_t>(segA)] && data.segments[static_cast<std::size_t>(segB)]) {
                segmentAngle = data.segments[static_cast<std::size_t>(segA)]->AngleToNext(
                    data.segments[static_cast<std::size_t>(segB)].Get());
            }
        }
        // A joint is smoothed only if the kink does not come from the flange curve: the joint
        // angle or the angle between the two segments must be below the tolerance. With a
        // tolerance of 0.1, a joint angle of 0.5 and a segment angle of 0.4, the kink remains. A
        // joint without a recorded angle counts as 0.
        if (g1 && angle > op.normalTolerance && op.adaptConnection != 0 &&
            (op.normalTolerance > jointAngle || (segmentAngle >= 0.0 && segmentAngle < op.normalTolerance))) {
            // The pair is worked on in copies, and both are taken over together or not at all. A
            // refused result would otherwise leave the strips altered. Order 2 is raised to 3 for
            // a row between the two edges that can move while the edges stay.
            HevKrRefPtr<KrxNurbsDiPar> copyA = HevKrMakeRef<KrxNurbsDiPar>(*a);
            HevKrRefPtr<KrxNurbsDiPar> copyB = HevKrMakeRef<KrxNurbsDiPar>(*b);
            if (copyA->GetOrderV() == 2) {
                copyA->ElevateOrderV(1);
            }
            if (copyB->GetOrderV() == 2) {
                copyB->ElevateOrderV(1);
            }
            int flag = 1;
            const double improved = g1->MakePairG1(flag, *copyA, *copyB, 0, nullptr);
            if (HevKrFlangeKeepsTransition(angle, improved, op.normalTolerance)) {
                a = copyA;
                b = copyB;
                angle = improved;
            }
        }
        op.normalDeviation = std::max(op.normalDeviation, angle);
    }
    // 8. The second side joins the surfaces.
    for (const auto& s : data.secondSideSurfaces) {
        if (s) {
            surfaces.push_back(s);
        }
    }
}

// ---------------------------------------------------------------- phase 8

std::vector<HevKrRefPtr<KrxNurbsDiPar>> HevKrFlangeSplitForFaces(const KrxNurbsDiPar& surface, bool bezier) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> pieces;
    auto rest = HevKrMakeRef<KrxNurbsDiPar>(surface);
    // The knots come from the uncut surface, so the index i stays right while rest gets shorter
    // with each split.
    const KrxKnotVector knots(surface.GetKnotVectorU());
    const int order = knots.GetOrder();
    // Runs from the last inner knot to the first, so rest remains the part in front, and the
    // pieces are reversed at the end. With order 4 and multiplicities 4, 1, 3, 1, 4 just the
    // middle knot splits, giving two faces, as a multiplicity of order - 1 permits a kink. With
    // bezier set all three inner knots split, giving four.
    for (int i = knots.GetNumberOfKnots() - 2; i >= 1; --i) {
        if (!bezier && knots.GetMultiplicity(i) < order - 1) {
            continue;
        }
        KrxNurbsDiPar* after = nullptr;
        if (rest->Split(knots.GetKnot(i), false, 0, &after) && after != nullptr) {
            pieces.push_back(HevKrRefPtr<KrxNurbsDiPar>::Adopt(after));
        }
    }
    pieces.push_back(rest);
    std::reverse(pieces.begin(), pieces.end());
    return pieces;
}

// Turns the surfaces into face bodies and joins them, with the support as the first item when
// wanted. The factory is that of the support, so without one there is no result. data.bodies keeps
// the single faces as they were before joining.
void HevKrFlangeAssemble(HevKrTopFlangeOperator& op, HevKrTopFlangeFitData& data,
                         HevKrRefPtr<HevKrTopObject>& result) {
    result = nullptr;
    data.bodies.clear();
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(op.support.Get());
    if (!factory) {
        return;
    }
    auto* supportBody = dynamic_cast<HevKrTopBody*>(op.support.Get());
    for (const auto& surface : data.surfaces) {
        if (!surface) {
            continue;
        }
        for (const auto& piece : HevKrFlangeSplitForFaces(*surface, op.createBezier != 0)) {
            int orientation = 1;
            // The face is turned if its normal at the middle of the base edge points against the
            // support normal at the foot of that point. A negative distance means that no foot was
            // found, and the orientation then stays 1.
            if (op.tangentMode != 0 && supportBody != nullptr) {
                const double uv[2] = {0.5 * (piece->GetStartU() + piece->GetEndU()), piece->GetStartV()};
                Krx3DPoint point;
                Krx3DVector normal;
                piece->EvaluatePointNormalTo(uv, point, normal);
                Krx3DPoint foot;
                Krx3DVector supportNormal;
                if (supportBody->ClosestPoint(point, &foot, &supportNormal, 0.0) >= 0.0 &&
                    normal.Dot(supportNormal) < 0.0) {
                    orientation = -1;
                }
            }
            HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(op.configuration.Get(), piece,
                                                                            orientation);
            if (body) {
                data.bodies.push_back(HevKrRefPtr<HevKrTopObject>(body));
            }
        }
    }
    if (data.bodies.empty()) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopObject>> list;
    if (op.assembleWithSupport != 0 && op.support) {
        list.push_back(op.support);
    }
    list.insert(list.end(), data.bodies.begin(), data.bodies.end());
    // One body needs no joining and is the result itself, which happens when a single face is made
    // and the support is not part of the assembly.
    if (list.size() == 1) {
        result = list.front();
        return;
    }
    HevKrTopAssembleOperator assemble(list, op.journal.Get());
    assemble.SetTolerances(data.assemblyTolerance, 0.001);
    assemble.Execute();
    int pieces = 0;
    HevKrRefPtr<HevKrTopObject> assembled;
    assemble.GetResultInfo(assembled, pieces);
    result = assembled ? assembled : list.front();
}

// ---------------------------------------------------------------- corners

namespace {

// Closest points of the lines p1 + s d1 and p2 + t d2; false for parallel
// lines (the parameters are then 0).
bool FlangeFitLineClosest(const Krx3DPoint& p1, const Krx3DVector& d1, const Krx3DPoint& p2, const Krx3DVector& d2,
                          double& s, double& t) {
    // Solves for the parameters at which the connecting vector is perpendicular to both lines.
    // From (0, 0, 0) along (1, 0, 0) and from (3, 2, 0) along (0, 1, 0): d is -3, e is -2 and den
    // is 1, so s is 3 and t is -2, both meaning (3, 0, 0). The parameters count in lengths of the
    // direction vectors, which need not be unit vectors.
    const Krx3DVector w = p1 - p2;
    const double a = d1.Dot(d1), b = d1.Dot(d2), c = d2.Dot(d2), d = d1.Dot(w), e = d2.Dot(w);
    const double den = a * c - b * b;
    s = 0.0;
    t = 0.0;
    // The determinant is compared with a * c, so the test depends on the angle between the lines
    // and not on the length of the legs. A leg of zero length counts as parallel as well.
    if (den <= 1e-14 * a * c || a <= 0.0 || c <= 0.0) {
        return false;
    }
    s = (b * e - c * d) / den;
    t = (a * e - b * d) / den;
    return true;
}

Krx3DPoint FlangeFitCurvePoint(const KrxNurbsMonoForm& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p);
    return Krx3DPoint(p);
}

// The last (first) control-polygon leg of a curve, pointing forward.
Krx3DVector FlangeFitEndLeg(const KrxNurbsMonoForm& curve, bool atEnd) {
    const int n = curve.GetNumberOfControlPoints();
    Krx3DPoint a, b;
    if (atEnd) {
        curve.GetControlPoint(0, n - 2, a);
        curve.GetControlPoint(0, n - 1, b);
    } else {
        curve.GetControlPoint(0, 0, a);
        curve.GetControlPoint(0, 1, b);
    }
    return b - a;
}

}  // namespace

// Joins the end of the first free edge to the start of the second. Without a guide it decides from
// the end legs whether the edges overlap or leave a gap, then trims or extends them, and finally
// lets ConnectCurveEnds place the ends. The edges, the closed state and the length difference are
// changed in the caller; an edge may be replaced by a new curve.
void HevKrTopFlangeOperator::ConnectSegmentEnds(int& closedStateInOut, double& lengthDifference,
                                                HevKrRefPtr<KrxNurbsMonoForm>& firstEdge,
                                                HevKrRefPtr<KrxNurbsMonoForm>& secondEdge, bool keepOverlap,
                                                const Krx3DLine* guideLine, const KrxNurbsMonoForm* firstBase,
                                                const KrxNurbsMonoForm* secondBase, double sectionLength,
                                                const Krx3DVector* firstSectionDirection,
                                                const Krx3DVector* secondSectionDirection) {
    // FlangeFitEndLeg reads two control points at an end, hence the minimum of two.
    if (!firstEdge || !secondEdge || firstEdge->GetNumberOfControlPoints() < 2 ||
        secondEdge->GetNumberOfControlPoints() < 2) {
        return;
    }
    Krx3DPoint endPoint = FlangeFitCurvePoint(*firstEdge, firstEdge->GetEndParameter());
    Krx3DPoint startPoint = FlangeFitCurvePoint(*secondEdge, secondEdge->GetStartParameter());
    if (endPoint.DistanceTo(startPoint) <= kFlangeFitEndsMeet) {
        return;
    }
    int cornerMode = 1;
    Krx3DPoint closest1 = endPoint, closest2 = startPoint;
    if (guideLine != nullptr) {
        // Both ends go to the points of their leg lines nearest to the guide.
        cornerMode = 4;
        const Krx3DVector leg1 = FlangeFitEndLeg(*firstEdge, true);
        const Krx3DVector leg2 = FlangeFitEndLeg(*secondEdge, false);
        Krx3DPoint g;
        Krx3DVector gd;
        guideLine->GetPoint(g);
        guideLine->GetDirection(gd);
        double s = 0.0, t = 0.0;
        if (FlangeFitLineClosest(endPoint, leg1, g, gd, s, t)) {
            closest1 = endPoint + leg1 * s;
        }
        if (FlangeFitLineClosest(startPoint, leg2, g, gd, s, t)) {
            closest2 = startPoint + leg2 * s;
        }
    } else {
        // A further pass follows only after an overlap was trimmed, because the trimmed edges have
        // new end legs and may now show a gap. The other outcomes leave the loop.
        for (int pass = 0; pass < 3; ++pass) {
            const Krx3DVector leg1 = FlangeFitEndLeg(*firstEdge, true);
            const Krx3DVector leg2 = FlangeFitEndLeg(*secondEdge, false);
            // The corner mode is 2 for a real corner, where the legs differ by at least
            // normalProblemTolerance, and 1 for a nearly straight passage.
            cornerMode = leg1.LineAngleTo(leg2) >= normalProblemTolerance ? 2 : 1;
            double s = 0.0, t = 0.0;
            const bool crossing = FlangeFitLineClosest(endPoint, leg1, startPoint, leg2, s, t);
            closest1 = crossing ? endPoint + leg1 * s : endPoint;
            closest2 = crossing ? startPoint + leg2 * t : startPoint;
            const double lineDistance = closest1.DistanceTo(closest2);
            // Decided once, on the untouched ends, and only for state 2. A straight passage with a
            // length difference above 0.1 becomes state 3. Otherwise the leg lines may miss each
            // other by less than the difference minus 0.1, at least 0.001: with a difference of
            // 0.3 the limit is 0.2, and a distance of 0.25 gives state 3.
            if (pass == 0 && closedStateInOut == 2) {
                if (cornerMode == 1 && lengthDifference > 0.1) {
                    closedStateInOut = 3;
                } else {
                    lengthDifference = std::max(lengthDifference - 0.1, 0.001);
                    if (lineDistance >= lengthDifference) {
                        closedStateInOut = 3;
                    }
                }
            }
            // Both parameters count forward along their edge. If the first edge ends at (10, 0)
            // going along x and the second starts at (8, -2) going along y, the lines meet at (8,
            // 0), so s is negative and t positive: both edges run past the crossing. The opposite
            // signs mean that both stop short of it. Mixed cases are neither trimmed nor extended.
            const bool overlap = crossing && s < 0.0 && t > 0.0;
            const bool gap = crossing && s > 0.0 && t < 0.0;
            if (overlap) {
                // A real corner that overlaps is left as it is. HevKrFlangeCorners passes true
                // here and then cuts such edges itself where the wires cross, together with the
                // surfaces behind them.
                if (keepOverlap && cornerMode == 2) {
                    return;
                }
                double t1 = 0.0, t2 = 0.0;
                const double d = CurveCurveDistance(firstEdge.Get(), secondEdge.Get(), t1, t2, false, 0.001, 2, 0.0,
                                                    0.0, 2);
                if (d < 0.0) {
                    // With no closest points on the curves there is nowhere to cut; the edges stay
                    // whole and the points on the leg lines are used.
                    break;
                }
                FlangeFitKeepSide(*firstEdge, t1, false);
                FlangeFitKeepSide(*secondEdge, t2, true);
                endPoint = FlangeFitCurvePoint(*firstEdge, firstEdge->GetEndParameter());
                startPoint = FlangeFitCurvePoint(*secondEdge, secondEdge->GetStartParameter());
                if (endPoint.DistanceTo(startPoint) <= 0.001) {
                    cornerMode = 1;
                    closest1 = endPoint;
                    closest2 = startPoint;
                    break;
                }
                continue;
            }
            if (gap) {
                // Each curve is extended to its line's closest point.
                auto extendTo = [](HevKrRefPtr<KrxNurbsMonoForm>& curve, bool atEnd, double distance) {
                    const double span = curve->GetEndParameter() - curve->GetStartParameter();
                    const double length = curve->GetFormLength(0);
                    if (length <= 0.0 || distance <= 0.0) {
                        return;
                    }
                    // The distance is turned into a parameter step by the mean speed of the curve:
                    // a span of 1, a length of 50 and a distance of 5 give 0.1. The new end is
                    // therefore near the wanted point but need not hit it, which is why the ends
                    // are evaluated again afterwards.
                    const double dt = span * distance / length;
                    KrxMonoFormExtrapolation extrapolation(
                        curve.Get(), atEnd ? curve->GetStartParameter() : curve->GetStartParameter() - dt,
                        atEnd ? curve->GetEndParameter() + dt : curve->GetEndParameter(), 0, 1);
                    extrapolation.Compute();
                    HevKrRefPtr<KrxNurbsMonoForm> extended;
                    extrapolation.GetResult(extended);
                    if (extended) {
                        curve = extended;
                    }
                };
                extendTo(firstEdge, true, endPoint.DistanceTo(closest1));
                extendTo(secondEdge, false, startPoint.DistanceTo(closest2));
                endPoint = FlangeFitCurvePoint(*firstEdge, firstEdge->GetEndParameter());
                startPoint = FlangeFitCurvePoint(*secondEdge, secondEdge->GetStartParameter());
                if (endPoint.DistanceTo(startPoint) <= 0.001) {
                    cornerMode = 1;
                    closest1 = endPoint;
                    closest2 = startPoint;
                }
            }
            break;
        }
        // In mode 2 the ends go to the points on the leg lines, in mode 1 they stay at the ends
        // the curves have now.
        if (cornerMode > 1) {
            endPoint = closest1;
            startPoint = closest2;
        }
    }
    ConnectCurveEnds(cornerMode, closedStateInOut, *firstEdge, endPoint, *secondEdge, startPoint, firstBase,
                     secondBase, sectionLength, firstSectionDirection, secondSectionDirection);
}

// ---------------------------------------------------------------- the run's phases 5 to 8

namespace {

// The run's state as the steps read it, and back.
HevKrTopFlangeFitData FlangeFitDataFromState(const HevKrTopFlangeRunState& state) {
    // The lists are copied but the surfaces in them are shared through their references. A step
    // that edits control points in place therefore changes the surfaces of the state at once,
    // while a replaced entry reaches it only through FlangeFitDataToState. The fit records are not
    // carried, so they end with the fitting step.
    HevKrTopFlangeFitData data;
    data.segments = state.segments;
    data.jointPositions = state.jointPositions;
    data.jointAngles = state.jointAngles;
    data.preparedCurve = state.preparedCurve;
    data.assemblyTolerance = state.assemblyTolerance;
    data.surfaces = state.surfaces;
    data.surfaceSegments = state.surfaceSegments;
    data.referenceSurfaces = state.referenceSurfaces;
    data.secondSideSurfaces = state.secondSurfaces;
    data.bodies = state.bodies;
    data.rawParameters = state.rawParameters;
    data.ruledStrips = state.ruledStrips;
    data.ruledGaps = state.ruledGaps;
    return data;
}

// Only what the steps produce goes back. Segments, joints, prepared curve, raw parameters and
// assembly tolerance are inputs and stay as the state holds them.
void FlangeFitDataToState(const HevKrTopFlangeFitData& data, HevKrTopFlangeRunState& state) {
    state.surfaces = data.surfaces;
    state.surfaceSegments = data.surfaceSegments;
    state.referenceSurfaces = data.referenceSurfaces;
    state.secondSurfaces = data.secondSideSurfaces;
    state.bodies = data.bodies;
    state.ruledStrips = data.ruledStrips;
    state.ruledGaps = data.ruledGaps;
}

}  // namespace

// Returns true even if some or all segments gave no surface; the surfaces in the state tell how
// far the fitting got.
bool HevKrTopFlangeOperator::RunFitting(HevKrTopFlangeRunState& state) {
    HevKrTopFlangeFitData data = FlangeFitDataFromState(state);
    HevKrFlangeFitAll(*this, data);
    FlangeFitDataToState(data, state);
    return true;
}

void HevKrTopFlangeOperator::RunCorners(HevKrTopFlangeRunState& state) {
    HevKrTopFlangeFitData data = FlangeFitDataFromState(state);
    HevKrFlangeCorners(*this, data);
    FlangeFitDataToState(data, state);
}

void HevKrTopFlangeOperator::RunShaping(HevKrTopFlangeRunState& state) {
    HevKrTopFlangeFitData data = FlangeFitDataFromState(state);
    HevKrFlangeShape(*this, data);
    FlangeFitDataToState(data, state);
}

// Measures after the state has been written back. The measurement may take the result away again,
// so a caller has to test it afterwards.
void HevKrTopFlangeOperator::RunAssembly(HevKrTopFlangeRunState& state, ObjectHolder& result) {
    HevKrTopFlangeFitData data = FlangeFitDataFromState(state);
    HevKrFlangeAssemble(*this, data, result);
    FlangeFitDataToState(data, state);
    if (measureEdges) MeasureEdges(state, result);
}

// Measures the finished body against the law and updates the reported figures. Under one constant
// angle and length on a support the whole flange is compared, and a result too far off is
// withdrawn. In the other cases it compares the base edges with the curve and the free edges with
// the constant length. Laws or shapes outside both cases return early and keep the figures of the
// fit.
void HevKrTopFlangeOperator::MeasureEdges(const HevKrTopFlangeRunState& state, ObjectHolder& result) {
    // The fit is checked at its own sections; the smoothing and the shaping
    // after it move the edges between them. Where the law is one length all
    // along, the base edge lies on the flange curve and every point of the
    // free edge at that length from it: measured densely, the largest
    // departure of either is what the figures report at the least.
    // Extensions, crowning, circular sections, both sides and a target shape
    // the edges otherwise.
    const auto* body = dynamic_cast<const HevKrTopBody*>(result.Get());
    if (body == nullptr || lengths.empty() || circular || bothSidesMode != 0 || target || extendStart || extendEnd ||
        overcrowningLength1 != 0.0)
        return;
    const double length = std::fabs(lengths.front());
    // The sign of a length is ignored, but one differing magnitude ends the measurement, as there
    // is then no single distance to compare with.
    for (double l : lengths)
        if (std::fabs(std::fabs(l) - length) > 1e-12) return;
    const auto* curve = dynamic_cast<const HevKrTopBody*>(state.preparedCurve ? state.preparedCurve.Get() : flangeCurve.Get());
    if (curve == nullptr) return;
    // One angle too, on a support, the tangent the curve's own: the flange
    // the law asks for is known all over, and the result is measured
    // against it as a whole (the smoothing moves the free edge sideways,
    // which its distance from the curve hardly shows).
    const auto* supportBody = dynamic_cast<const HevKrTopBody*>(support.Get());
    // A flange matched to the support in curvature bends off the straight
    // strip on purpose: its law is another.
    bool oneAngle = !angles.empty() && supportBody != nullptr && tangentMode <= 0 && specialRotation == 0 &&
                    continuity <= 1;
    // Written as a negated comparison so that a NaN among the angles also rules out the
    // single-angle case.
    for (double a : angles)
        if (!(std::fabs(a - angles.front()) <= 1e-12)) oneAngle = false;
    if (oneAngle) {
        HevKrFlangeLaw law;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        curve->GetEdgesWithSenses(edges, 0);
        for (const auto& edge : edges) {
            HevKrRefPtr<KrxCurve> piece;
            if (edge) edge->GetKernelCurve(piece, true);
            if (piece) law.curves.push_back(piece);
        }
        law.support = HevKrRefPtr<HevKrTopBody>(const_cast<HevKrTopBody*>(supportBody));
        // The base points' parameters on the support, as the flange points
        // found them: the measurement's feet start there.
        for (const auto& segment : state.segments) {
            if (!segment) continue;
            bool useSupport = false, useTarget = false;
            std::vector<double> supportParameters, targetParameters;
            int direction = -1;
            ObjectHolder face, body, targetFace;
            segment->GetSupportData(useSupport, supportParameters, direction, face, body, useTarget, targetParameters,
                                    targetFace);
            Krx3DPoint base;
            // The support parameters lie in pairs of u and v, so base point i uses the entries 2 *
            // i and 2 * i + 1. Five values give two feet and the odd one is left out. The loop
            // also ends at the first base point the segment does not have.
            for (int i = 0; 2 * i + 1 < static_cast<int>(supportParameters.size()) && segment->GetBasePoint(i, base); ++i)
                law.knownFeet.push_back({base, {supportParameters[2 * i], supportParameters[2 * i + 1]}});
        }
        law.angle = angles.front();
        // With a one-sided law the given length is the projection of the flange, so the slanted
        // length is longer: a length of 10 at 60 degrees gives 10 / 0.5 = 20.
        law.length = oneSidedAngleLaw ? length / std::fabs(std::cos(law.angle)) : length;
        // Where the result is the exact strips as built, their rails' gaps
        // are its departure from the law's flange, measured already.
        HevKrMeasuredDeviation m;
        if (!HevKrFlangeRuledFigure(state.ruledStrips, state.ruledGaps, *body, law.curves, m))
            m = HevKrMeasureFlangeAgainstLaw(*body, law);
        if (m.valid) {
            // These figures replace those of the fit, they are not merged with them, because this
            // measurement covers the finished flange as a whole. The edge measurement at the end
            // of the method takes the larger value instead.
            fittingDeviation = m.deviation;
            supportPointDeviation = m.deviation;
            // The fit meets the approximation tolerance at its sections and
            // is assembled within the assembly tolerance between them: a
            // figure between the two is reported (the feature warns of it);
            // beyond the assembly tolerance the flange is no result: nothing
            // is handed out, and the designer is told how far it went.
            const double refuseAbove = std::max(approximationTolerance, state.assemblyTolerance);
            if (m.deviation > refuseAbove) {
                PostErrorMessageWithArguments(
                    "FlangeOutsideTolerance", "ZorFlangeDlgWnd",
                    {HevKrWString(HevKrString(m.deviation, "%.4g")), HevKrWString(HevKrString(refuseAbove, "%.4g"))},
                    HevKrMessageError);
                result = nullptr;
                runStatus = 3;
            }
            return;
        }
    }
    // Reached when the law has no single angle on a support, or when the comparison with the law
    // gave no valid figure.
    const HevKrDistanceReference fromCurve = HevKrDistanceToBodyCurves(*curve);
    const HevKrDeviationLaw atLength = [length](double) { return length; };
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    double largest = 0.0;
    for (const auto& surface : surfaces) {
        if (!surface) continue;
        // Side 1 is measured with an empty law, that is against the curve itself, and side 2
        // against the constant length.
        for (int side : {1, 2}) {
            HevKrRefPtr<KrxCurve> edge = HevKrRefPtr<KrxCurve>::Adopt(surface->GetBoundaryCurve(side));
            // A missing edge or an invalid measurement ends the method before the figures are
            // touched, so a maximum over part of the edges is not reported.
            if (!edge) return;
            const HevKrMeasuredDeviation m = HevKrMeasureCurveDeviation(*edge, fromCurve, side == 1 ? HevKrDeviationLaw() : atLength);
            if (!m.valid) return;
            largest = std::max(largest, m.deviation);
        }
    }
    // The larger value is kept, so this measurement can raise the figures of the fit but not lower
    // them.
    fittingDeviation = std::max(fittingDeviation, largest);
    supportPointDeviation = std::max(supportPointDeviation, largest);
}

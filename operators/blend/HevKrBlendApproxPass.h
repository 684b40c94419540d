// The working state of one pass of the blend approximation run and the steps
// that work on it: the section arrays that the cross sections fill and the
// fitting reads, the marked points the run shows afterwards, the pass loop
// rules, the fitting of one segment with its attempt schedule and the steps
// that finish the result surfaces.
//
// Internal to the blend folder: the approximator's run drives these; tests
// drive them directly on hand-made sections and surfaces.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrBlendApprox310;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;

// A point the run marks for the temporary display, with its value (radius,
// deviation or angle).
struct HevKrBlendMark {
    Krx3DPoint point;
    double value = 0.0;
};

// The four lists of marked points of a pass.
struct HevKrBlendMarks {
    std::vector<HevKrBlendMark> lowRadius;
    std::vector<HevKrBlendMark> fitDeviation;
    std::vector<HevKrBlendMark> normalAngle;
    std::vector<HevKrBlendMark> g1;
    void Clear() {
        lowRadius.clear();
        fitDeviation.clear();
        normalAngle.clear();
        g1.clear();
    }
};

// The cross sections of all segments of a pass, in segment order.
struct HevKrBlendSectionArrays {
    // Control points of every section: formsCount x dimension doubles each.
    std::vector<double> points;
    int formsCount = 0;
    int dimension = 3;
    // One parameter along the blend per section, and a second one (the
    // side-2 parameter) with the parametrisation modes 4 and up.
    std::vector<double> parameters;
    std::vector<double> parameters2;
    // Six doubles per section: the support normal of side 1, then of side 2.
    std::vector<double> normals;
    // Index of the first section of each segment, one entry more than there
    // are segments.
    std::vector<int> offsets;
    // Cross knot vectors reported by profile sections.
    std::vector<KrxKnotVector> knotVectors;
    // Per segment four tangents and four normal curvatures: start side 1,
    // start side 2, end side 1, end side 2.
    std::vector<Krx3DVector> cornerTangents;
    std::vector<double> cornerCurvatures;
    // Per segment the parameters at which the knot lines of support 1 and 2
    // cross it, with their continuities.
    std::vector<std::vector<double>> knots1;
    std::vector<std::vector<int>> continuities1;
    std::vector<std::vector<double>> knots2;
    std::vector<std::vector<int>> continuities2;

    int SectionCount() const { return static_cast<int>(parameters.size()); }
    int SegmentCount() const { return offsets.empty() ? 0 : static_cast<int>(offsets.size()) - 1; }
    // Point of control point `form` of section `section`.
    Krx3DPoint SectionPoint(int section, int form) const;
    void Clear();
};

// What the fitting of one segment needs besides the section arrays.
struct HevKrBlendFitSegmentInput {
    int first = 0;  // first section index
    int end = 0;    // one past the last section
    int boundaryOrder = 4;          // the segment's boundary order (order mode above 0)
    bool boundaryCurveFlag1 = true; // the segment's boundary curves pass their check
    bool boundaryCurveFlag2 = true;
    bool withinTolerance1 = false;
    bool withinTolerance2 = false;
    bool breakBefore = false; // not the first segment and the junction before is negative
    bool breakAfter = false;  // not the last segment and the junction after is negative
    std::vector<int> internalBoundaries;
    // The segment's supports (null where a side has none): the curvature
    // across the rails is held to theirs between the sections.
    HevKrRefPtr<KrxNurbsDiPar> support1;
    HevKrRefPtr<KrxNurbsDiPar> support2;
};

// The fitting settings of the approximator.
struct HevKrBlendFitSettings {
    int approxOrder = 4;
    int orderMode = 0;
    int parameterCorrection = 1;
    int segmentationMode = 0;
    int bezierFlag = 0;
    bool segmentationToleranceSwitch = true;
    double approxTolerance = 0.01;
    double newNormalTolerance = 0.008722;
    double smoothingFactor = 0.001;
    int parametrisation = 0;
    int edge1Continuity = 1;
    int edge2Continuity = 1;
    HevKrRefPtr<HevKrConfig> config;
};

// One attempt of the fitting schedule as it was made.
struct HevKrBlendFitAttempt {
    int attempt = 0;
    int order = 0;        // order along the blend
    int tangentMode = 0;  // 0 none, 1 start, 2 end, 3 both corner tangents
    double smoothingWeight = 0.0;
    int first = 0;        // section range of the attempt
    int end = 0;
    bool surface = false; // the fitting gave a surface
    bool accepted = false;
};

// The outcome of fitting one segment.
struct HevKrBlendFitOutcome {
    HevKrRefPtr<KrxNurbsDiPar> surface; // the accepted, smoothed surface (or empty)
    double deviation = -1.0;
    double normalAngle = -1.0;
    Krx3DPoint worstPoint;
    bool failed = false;     // counts as a failed segment
    bool exhausted = false;  // the last attempt failed the control-net check
    std::vector<HevKrBlendFitAttempt> attempts;
};

// Fits one surface through the sections [input.first, input.end) of the
// arrays with the attempt schedule; corrected parameters are written back
// into the arrays when parameter correction is on. Never throws.
HevKrBlendFitOutcome HevKrBlendFitSegment(HevKrBlendSectionArrays& arrays, int segmentIndex,
                                          const HevKrBlendFitSegmentInput& input,
                                          const HevKrBlendFitSettings& settings);

// ---- cross radius check of the sections

// Largest curvature of every section (sampled span by span on the cross knot
// vector), marking sections that bend more sharply than the minimum radius
// allows. maxCurvature and its point are raised (a negative value counts as
// none).
void HevKrBlendCheckSectionRadius(const HevKrBlendSectionArrays& arrays, double minimumCrossRadius,
                                  HevKrBlendMarks& marks, double& maxCurvature, Krx3DPoint& maxPoint);

// Side-1 and side-2 polyline lengths through the first and last control
// points of four sections of the range; the larger.
double HevKrBlendMeasureSegmentLength(const HevKrBlendSectionArrays& arrays, int firstSection, int count);

// ---- the pass loop

// The steps of one pass; the loop calls them in order and decides from
// their findings how many passes run.
class HevKrBlendPassSteps {
public:
    virtual ~HevKrBlendPassSteps() = default;
    // Pass start: marks emptied and junction codes restored (from the second
    // pass on), the segment list emptied.
    virtual void BeginPass(int pass) = 0;
    // Result surfaces emptied, measures reset, segments built; the number of
    // segments.
    virtual int BuildSegments(int pass) = 0;
    // The section steps with the pass's radius allowance.
    virtual void ComputeSections(int pass, double radiusAllowance) = 0;
    // The cross radius check; raises maxCurvature.
    virtual void CheckRadius(double& maxCurvature) = 0;
    // Fitting and finishing; finishing may raise maxCurvature.
    virtual void Fit(int pass) = 0;
    virtual void Finish(int pass, double& maxCurvature) = 0;
    // A timing trace of the run (index 1 to 10); nothing by default.
    virtual void Trace(int index) { (void)index; }
};

// The loop's settings.
struct HevKrBlendPassRules {
    double minimumCrossRadius = 1.2;
    int edge1Continuity = 1;
    int edge2Continuity = 1;
    int clcMode = 0;
};

// What the loop did.
struct HevKrBlendPassLog {
    int passesStarted = 0;  // passes that built segments
    int passesFitted = 0;   // passes that reached the fitting
    bool noSegment = false; // the run ended because no segment was built
    double maxCurvature = -1.0;
};

// The pass loop: at most ten passes, each rebuilding the segments; stops
// when the sections are flat enough, when the worst curvature grew in two
// passes in a row, or when the rules allow a single pass only.
HevKrBlendPassLog HevKrBlendRunPasses(HevKrBlendPassSteps& steps, const HevKrBlendPassRules& rules);

// ---- result finishing

// Largest point gap and normal angle across the junction of `first` (at its
// U end) and `second` (at its U start), sampled at 15 points.
void HevKrBlendMeasureJunction(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second, double& gap,
                               double& angle);

// Raises the curve's order by count and answers the largest distance of 20
// points of the old curve from the raised one (0 without a curve).
double HevKrBlendMeasureDegreeRaiseDeviation(KrxNurbsMonoForm* curve, int count);

// Reverses the curve when it runs against the surface's end row (row 0 at
// the start, the last row at the end); only when their control-point counts
// agree.
void HevKrBlendOrientLateralBoundaryCurve(KrxNurbsMonoForm& curve, const KrxNurbsDiPar& surface, bool atStart);

// Moves the inner rows of the surface towards the curve (or the neighbour's
// first row) at the free V indices, fading from the end row inwards; only
// when the orders agree. The end row itself is left as it is.
void HevKrBlendMorphEndRowsToCurve(const KrxNurbsMonoForm& curve, KrxNurbsDiPar& surface,
                                   const std::vector<int>& freeRows, bool atStart);
void HevKrBlendMorphEndRowsToSurface(const KrxNurbsDiPar& neighbour, KrxNurbsDiPar& surface,
                                     const std::vector<int>& freeRows, bool atStart);

// Splits every result surface at its inner U kinks (every inner U knot with
// the Bezier flag) and its inner V kinks; the pieces follow their surface in
// the list and the per-segment index list gets an entry per cut. With
// profile sections a straight piece cut off at the first of two inner V
// kinks is lowered to V order 2.
void HevKrBlendSplitAtKinks(std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, std::vector<int>& segmentIndices,
                            int bezierFlag, int clcMode);

// The curvature across the result surfaces: the iso-curves across at both U
// ends, and at the foot of the worst known point when it lies on the
// surface. Marks low-radius points, raises maxCurvature.
void HevKrBlendMeasureResultCurvature(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                                      double minimumCrossRadius, double nearDistance, HevKrBlendMarks& marks,
                                      double& maxCurvature, Krx3DPoint& maxPoint);

// The largest curvature of the curves across the surfaces (iso-curves at
// stations + 1 evenly spread U values of each surface, ends included),
// raising maxCurvature with its point.
void HevKrBlendMeasureCrossCurvature(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, int stations,
                                     double& maxCurvature, Krx3DPoint& maxPoint);

// What the measure of a result takes: each side's rail curves and support
// surfaces as given, whether the side's normals count, the U range of each
// surface that lies over the rails (none: the whole domain), whether the
// chain of surfaces closes on itself, and the samples inside every knot span.
struct HevKrBlendMeasureInput {
    const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>* rails[2] = {nullptr, nullptr};
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>>* supports[2] = {nullptr, nullptr};
    bool withAngle[2] = {false, false};
    std::vector<std::pair<double, double>> ranges;
    bool closed = false;
    int samplesPerSpan = 8;
};

// Per side: the largest distance between the boundary and the rails, both
// ways (boundary points from the rails, rail points from the boundary, so a
// rail end the blend falls short of or runs past counts), and the largest
// acute angle between the result's normal along the boundary and the normal
// of the nearest support; across the joins of consecutive surfaces, the
// largest angle between their normals. Each sampled densely (every knot and
// between) with the largest values refined by golden section; -1 for what
// was not measured. A surface's side-1 boundary is the V end nearer to the
// side-1 rails.
struct HevKrBlendResultFigures {
    double deviation[2] = {-1.0, -1.0};
    double angle[2] = {-1.0, -1.0};
    double internalAngle = -1.0;
};
HevKrBlendResultFigures HevKrBlendMeasureResult(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                                                const HevKrBlendMeasureInput& input);

// How the result meets the rails: the largest distance of the side-1
// boundary (V start) and side-2 boundary (V end) of the surfaces from the
// nearest rail curve of that side, and, for the sides asked, the largest
// angle between the result's normal there and the normal of the nearest
// support; stations + 1 points per boundary. The other way round as well:
// stations + 1 points of every rail curve against their nearest point on
// the surfaces (where that lies inside a surface's U domain), the angle
// there against the support's normal at the rail point. -1 for what was not
// measured.
void HevKrBlendMeasureRails(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                            const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>* rails[2],
                            const std::vector<HevKrRefPtr<KrxNurbsDiPar>>* supports[2], const bool withAngle[2],
                            int stations, double& deviation, double& angle);

// ---- the steps of a pass on the approximator

// The working state of one pass.
struct HevKrBlendPassState {
    HevKrBlendSectionArrays arrays;
    HevKrBlendMarks marks;
    // The CLC mode of the pass (mode 5 goes on as 2 after its tension
    // factors are set).
    int clcMode = 0;
    double radiusAllowance = 0.0;
    // Segments that left no surface in the fitting of the pass.
    int failedSegments = 0;
    // Per segment group: the largest end curvature of each side with its
    // section polygon, and the two tensions.
    std::vector<double> groupCurvatures1;
    std::vector<double> groupCurvatures2;
    std::vector<std::vector<double>> groupPolygons1;
    std::vector<std::vector<double>> groupPolygons2;
    std::vector<double> groupTensions1;
    std::vector<double> groupTensions2;
    // Every fitting attempt of the pass, segment by segment.
    std::vector<std::vector<HevKrBlendFitAttempt>> attempts;
    // Timing trace (index 1 to 10), when timing is on.
    std::function<void(int)> trace;
};

// The section steps: boundary conditions of the end segments, end-curvature
// survey, group tensions, sections of every segment, merging of short
// segments.
void HevKrBlendComputeSections(HevKrBlendApprox310& approx, HevKrBlendPassState& pass);
// One surface per segment through its sections, appended to the result
// surfaces; counts the segments that leave none.
void HevKrBlendFitSurfaces(HevKrBlendApprox310& approx, HevKrBlendPassState& pass);
// Overcrowning, boundary order, tangent continuity across the junctions,
// normal angles, adaptation at the start and end, splitting, curvature.
void HevKrBlendFinishSurfaces(HevKrBlendApprox310& approx, HevKrBlendPassState& pass, double& maxCurvature);

// Merges every segment that is too short to be fitted alone (shorter than
// the segment tolerance, or of exactly two sections) into the neighbour that
// shares its supports, keeping the arrays and the approximator's segment,
// junction and index lists aligned. A segment between two breaks stays.
void HevKrBlendMergeShortSegments(HevKrBlendApprox310& approx, HevKrBlendSectionArrays& arrays);

// The tensions of the segment groups for the pass's target radius
// (minimum cross radius + allowance) from their end curvatures and section
// polygons; every tension is at least 1 where a solve fails.
void HevKrBlendGroupTensions(double minimumCrossRadius, double allowance, int continuity1, int continuity2,
                             const std::vector<double>& curvatures1, const std::vector<double>& curvatures2,
                             const std::vector<std::vector<double>>& polygons1,
                             const std::vector<std::vector<double>>& polygons2, std::vector<double>& tensions1,
                             std::vector<double>& tensions2);

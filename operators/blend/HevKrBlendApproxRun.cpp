// The approximation run of the blend: the pass loop, the cross radius check
// of the sections and the run's messages and timing traces.
#include "operators/blend/HevKrBlendApproxPass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrTimer.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendSegment.h"

// ---------------------------------------------------------- section arrays

Krx3DPoint HevKrBlendSectionArrays::SectionPoint(int section, int form) const {
    const std::size_t at =
        (static_cast<std::size_t>(section) * static_cast<std::size_t>(formsCount) + static_cast<std::size_t>(form)) *
        static_cast<std::size_t>(dimension);
    if (dimension < 3 || section < 0 || form < 0 || at + 2 >= points.size()) {
        return Krx3DPoint();
    }
    return Krx3DPoint(points[at], points[at + 1], points[at + 2]);
}

void HevKrBlendSectionArrays::Clear() {
    points.clear();
    formsCount = 0;
    dimension = 3;
    parameters.clear();
    parameters2.clear();
    normals.clear();
    offsets.clear();
    knotVectors.clear();
    cornerTangents.clear();
    cornerCurvatures.clear();
    knots1.clear();
    continuities1.clear();
    knots2.clear();
    continuities2.clear();
}

// ------------------------------------------------------ cross radius check

void HevKrBlendCheckSectionRadius(const HevKrBlendSectionArrays& arrays, double minimumCrossRadius,
                                  HevKrBlendMarks& marks, double& maxCurvature, Krx3DPoint& maxPoint) {
    const int forms = arrays.formsCount;
    if (forms <= 0 || arrays.dimension != 3) {
        return;
    }
    KrxKnotVector knots(forms, 0.0, 1.0, 0.001);
    for (const KrxKnotVector& reported : arrays.knotVectors) {
        if (reported.GetNumberOfControlPoints() == forms) {
            knots = reported;
            break;
        }
    }
    const std::size_t perSection = static_cast<std::size_t>(forms) * 3;
    const std::size_t sections = arrays.points.size() / perSection;
    const bool limited = minimumCrossRadius > 0.001;
    for (std::size_t s = 0; s < sections; ++s) {
        const double* values = arrays.points.data() + s * perSection;
        KrxNurbsMonoForm section(values, knots, 3, 1, false);
        Krx3DPoint point;
        const double kappa = section.FindMaxCurvaturePoint(point, 0, nullptr, true);
        if (!std::isfinite(kappa)) {
            continue;
        }
        if (limited && kappa > 1.0 / minimumCrossRadius) {
            marks.lowRadius.push_back({point, 1.0 / kappa});
        }
        if (maxCurvature < 0.0 || maxCurvature < kappa) {
            maxCurvature = kappa;
            maxPoint = point;
        }
    }
}

// ------------------------------------------------------------- pass loop

HevKrBlendPassLog HevKrBlendRunPasses(HevKrBlendPassSteps& steps, const HevKrBlendPassRules& rules) {
    HevKrBlendPassLog log;
    const double minimum = rules.minimumCrossRadius;
    const bool bothAtMostTangent = rules.edge1Continuity <= 1 && rules.edge2Continuity <= 1;
    // A NaN or tiny minimum radius counts as none.
    const bool hasLimit = minimum > 0.001 && bothAtMostTangent;
    const double limit = hasLimit ? 1.0 / minimum : -1.0;
    const bool hasTarget = minimum > 0.001;
    const double target = hasTarget ? 1.0 / (minimum + 0.02) : -1.0;
    double maxCurvature = -1.0;
    double previousMaximum = -1.0;
    double allowance = 0.0;
    int worsening = 0;
    int pass = 0;
    while (pass < 10) {
        const double kappa = maxCurvature;
        if (!(kappa < 0.0 || kappa > target)) {
            break;
        }
        steps.BeginPass(pass);
        if (previousMaximum > 0.0 && kappa > previousMaximum) {
            ++worsening;
            if (worsening == 2) {
                break;
            }
        } else {
            worsening = 0;
        }
        previousMaximum = kappa;
        maxCurvature = -1.0;
        ++log.passesStarted;
        const int segments = steps.BuildSegments(pass);
        steps.Trace(1);
        if (segments <= 0) {
            log.noSegment = true;
            log.maxCurvature = maxCurvature;
            return log;
        }
        if (pass > 0 && previousMaximum > 0.0) {
            allowance += minimum - 1.0 / previousMaximum + 0.02;
        }
        steps.ComputeSections(pass, allowance);
        steps.CheckRadius(maxCurvature);
        bool stop = false;
        if (rules.clcMode > 0) {
            stop = true;
        } else if (hasLimit && maxCurvature > limit) {
            if (pass == 0) {
                pass = 1;
                continue;
            }
            stop = true;
        }
        steps.Trace(6);
        ++log.passesFitted;
        steps.Fit(pass);
        steps.Trace(7);
        steps.Finish(pass, maxCurvature);
        const bool repeat = bothAtMostTangent && !(rules.edge1Continuity == 0 && rules.edge2Continuity == 0) &&
                            hasTarget && !stop;
        if (!repeat) {
            break;
        }
        ++pass;
    }
    log.maxCurvature = maxCurvature;
    return log;
}

// ------------------------------------------------ the approximator's run

namespace {

const char* const kRunMessageGroup = "ZorBlendDlgWnd";
// The sample level of the discretisation for a run that refines its
// sections.
constexpr int kRunDensestSampleLevel = 3;

// The steps of a pass on the approximator.
class RunApproximatorSteps : public HevKrBlendPassSteps {
public:
    RunApproximatorSteps(HevKrBlendApprox310& approx, int runMode, HevKrTimer* timer)
        : m_approx(approx), m_runMode(runMode), m_timer(timer), m_codes(approx.junctionCodes) {
        if (m_timer != nullptr) {
            m_pass.trace = [this](int index) { Trace(index); };
        }
    }

    void BeginPass(int pass) override {
        if (pass > 0 || m_begun) {
            m_pass.marks.Clear();
            m_approx.junctionCodes = m_codes;
        }
        m_begun = true;
        m_approx.segments.clear();
    }
    int BuildSegments(int) override {
        m_approx.resultDeviation = -1.0;
        m_approx.resultAngleDeviation = -1.0;
        m_approx.maxCrossCurvature = -1.0;
        m_approx.resultSurfaces.clear();
        ++m_approx.runCounter;
        return m_approx.BuildSegments(m_approx.noSimplification ? 0 : 1);
    }
    void ComputeSections(int, double allowance) override {
        m_pass.radiusAllowance = allowance;
        HevKrBlendComputeSections(m_approx, m_pass);
    }
    void CheckRadius(double& maxCurvature) override {
        HevKrBlendCheckSectionRadius(m_pass.arrays, m_approx.minimumCrossRadius, m_pass.marks, maxCurvature,
                                     m_approx.maxCrossCurvaturePoint);
        m_approx.maxCrossCurvature = maxCurvature;
    }
    void Fit(int) override {
        HevKrBlendFitSurfaces(m_approx, m_pass);
        if (m_pass.failedSegments > 0) {
            if (m_approx.resultSurfaces.empty()) {
                PostErrorMessage("NoResultDueToOrientation", kRunMessageGroup,
                                 m_runMode == 2 || m_runMode == 3 ? 3 : 2);
            } else {
                PostErrorMessage("ReducedResultDueToOrientation", kRunMessageGroup, 2);
            }
        }
    }
    void Finish(int, double& maxCurvature) override {
        HevKrBlendFinishSurfaces(m_approx, m_pass, maxCurvature);
    }
    void Trace(int index) override {
        if (m_timer == nullptr) {
            return;
        }
        double since = 0.0;
        const double total = m_timer->GetElapsedSeconds(&since);
        const char* label = index == 7 ? "Fitter120" : (index == 8 ? "Improver " : "Approx120");
        HevKrFprintfC(stdout, "   %s   %2d : %10.5f,  %10.5f\n", label, index, total, since);
    }

    HevKrBlendPassState& Pass() { return m_pass; }

private:
    HevKrBlendApprox310& m_approx;
    int m_runMode;
    HevKrTimer* m_timer;
    std::vector<int> m_codes;
    HevKrBlendPassState m_pass;
    bool m_begun = false;
};

// Walks every rail at 61 samples with the sample's foot on the support its
// index names (rail i on support indices[i]), followed from the sample
// before where that is near: visit(point, support, foot, distance) for each
// sample whose foot was found. Rails without a support are passed over.
template <class Visit>
void ForEachRailFoot(const HevKrBlendApprox::CurveList& rails, const HevKrBlendApprox::SurfaceList& supports,
                     const std::vector<int>& indices, Visit visit) {
    constexpr int kSamples = 60;
    std::vector<double> P;
    for (std::size_t i = 0; i < rails.size() && i < indices.size(); ++i) {
        const int s = indices[i];
        if (!rails[i] || s < 0 || static_cast<std::size_t>(s) >= supports.size() || !supports[static_cast<std::size_t>(s)]) {
            continue;
        }
        KrxNurbsDiPar* support = supports[static_cast<std::size_t>(s)].Get();
        const double t0 = rails[i]->GetStartParameter();
        const double t1 = rails[i]->GetEndParameter();
        double uv[2] = {0.0, 0.0};
        bool started = false;
        for (int k = 0; k <= kSamples; ++k) {
            rails[i]->EvaluateForms(t0 + (t1 - t0) * k / kSamples, P);
            if (P.size() < 3) {
                break;
            }
            const Krx3DPoint point(P[0], P[1], P[2]);
            double d = started ? PointSurfaceDistance(support, point, uv, true) : -1.0;
            if (!(d >= 0.0) || d > 0.01) {
                d = PointSurfaceDistance(support, point, uv, false);
            }
            started = d >= 0.0;
            if (started) {
                visit(point, *support, uv, d);
            }
        }
    }
}

// The largest distance of the rail curves from their supports (rail i on
// the support its index names). The rails reach the approximation as
// approximations of the edges on the supports; the blend is fitted to and
// measured against these curves, so what they stray from the edges (off the
// support, where a polynomial curve follows a rational one) comes on top of
// every deviation measured against them. Zero without supports.
double RunRailsOffSupports(const HevKrBlendApprox::CurveList& rails, const HevKrBlendApprox::SurfaceList& supports,
                           const std::vector<int>& indices) {
    double largest = 0.0;
    ForEachRailFoot(rails, supports, indices, [&](const Krx3DPoint&, KrxNurbsDiPar&, const double*, double d) {
        if (std::isfinite(d)) {
            largest = std::max(largest, d);
        }
    });
    return largest;
}

// The largest distance of the result from the rails taken onto their
// supports: each rail sample's foot on its support stands for the edge
// there (the rail curve strays from the edge off the support). Slower than
// the measure against the rail curves; asked for only where that measure
// and the rails' distance from their supports together leave the tolerance.
double RunResultOffSupportedRails(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                                  const HevKrBlendApprox::CurveList& rails,
                                  const HevKrBlendApprox::SurfaceList& supports, const std::vector<int>& indices) {
    double largest = 0.0;
    std::vector<double> surfaceFeet(2 * surfaces.size(), 0.0);
    std::vector<bool> surfaceStarted(surfaces.size(), false);
    ForEachRailFoot(rails, supports, indices, [&](const Krx3DPoint&, KrxNurbsDiPar& support, const double* uv, double) {
        Krx3DPoint edgePoint;
        support.EvaluatePointTo(uv, edgePoint);
        double nearest = -1.0;
        for (std::size_t r = 0; r < surfaces.size(); ++r) {
            if (!surfaces[r]) {
                continue;
            }
            double* foot = surfaceFeet.data() + 2 * r;
            double e = surfaceStarted[r] ? PointSurfaceDistance(surfaces[r].Get(), edgePoint, foot, true) : -1.0;
            // A foot followed from the last sample may stick where the
            // surface ends: searched afresh unless it is near.
            if (!(e >= 0.0) || e > 0.01) {
                double fresh[2] = {foot[0], foot[1]};
                const double f = PointSurfaceDistance(surfaces[r].Get(), edgePoint, fresh, false);
                if (f >= 0.0 && (!(e >= 0.0) || f < e)) {
                    e = f;
                    foot[0] = fresh[0];
                    foot[1] = fresh[1];
                }
            }
            surfaceStarted[r] = surfaceStarted[r] || e >= 0.0;
            if (e >= 0.0 && (nearest < 0.0 || e < nearest)) {
                nearest = e;
            }
        }
        if (nearest >= 0.0 && std::isfinite(nearest)) {
            largest = std::max(largest, nearest);
        }
    });
    return largest;
}

}  // namespace

bool HevKrBlendApprox310::RunMeasureResult() {
    // What is reported is the bending of the result itself: the sections
    // steered the passes, but the fitted, smoothed and matched surfaces are
    // what the designer gets.
    if (!resultSurfaces.empty()) {
        double resultCurvature = -1.0;
        Krx3DPoint resultPoint;
        HevKrBlendMeasureCrossCurvature(resultSurfaces, 40, resultCurvature, resultPoint);
        if (resultCurvature >= 0.0) {
            maxCrossCurvature = resultCurvature;
            maxCrossCurvaturePoint = resultPoint;
        }
    }
    // The result against the rails and supports, densely: the fit measured
    // its deviation and angle at the sections only.
    if (!resultSurfaces.empty()) {
        const CurveList* rails[2] = {&side1Curves, &side2Curves};
        const SurfaceList* supports[2] = {&side1Supports, &side2Supports};
        const bool withAngle[2] = {edge1Continuity > 0, edge2Continuity > 0};
        double railDeviation = -1.0;
        double railAngle = -1.0;
        // Some 200 stations along the blend, at least 50 on every surface
        // and rail curve: a wiggle of the normal between two sections is
        // narrow.
        const int stations = std::max(50, 200 / static_cast<int>(resultSurfaces.size()));
        HevKrBlendMeasureRails(resultSurfaces, rails, supports, withAngle, stations, railDeviation, railAngle);
        // The deviation reported is the one from the rails: the fit's own
        // also counts the inner rows of the sections, which no rail holds.
        if (railDeviation >= 0.0) {
            resultDeviation = railDeviation;
        }
        if (railAngle >= 0.0) {
            resultAngleDeviation = std::max(resultAngleDeviation, railAngle);
        }
    }
    const bool deviationWithin = !(resultDeviation > approxTolerance);
    const bool angleWithin = !(resultAngleDeviation > newNormalTolerance) || (edge1Continuity <= 0 && edge2Continuity <= 0);
    return deviationWithin && angleWithin;
}

bool HevKrBlendApprox310::Approximate(int runMode) {
    std::unique_ptr<HevKrTimer> timer;
    if (timeMeasurement) {
        timer = std::make_unique<HevKrTimer>();
    }
    HevKrBlendPassRules rules;
    rules.minimumCrossRadius = minimumCrossRadius;
    rules.edge1Continuity = edge1Continuity;
    rules.edge2Continuity = edge2Continuity;
    rules.clcMode = clcMode;
    // The fit meets the tolerances at the sections only; between them the
    // boundary rows may leave the rails or turn away from the supports'
    // normals where the rails bend more than the sections follow. The
    // finished result is measured densely, and when it leaves the
    // tolerances the passes run once more on denser sections (that result
    // stands).
    const int startLevel = sampleLevel;
    const double startShare = fitToleranceShare;
    const std::vector<int> startCodes = junctionCodes;
    std::unique_ptr<RunApproximatorSteps> steps;
    const double railsOff =
        std::max(RunRailsOffSupports(side1Curves, side1Supports, side1SupportIndices),
                 RunRailsOffSupports(side2Curves, side2Supports, side2SupportIndices));
    for (;;) {
        // Every run starts from the same state; the counters describe the
        // run whose result stands.
        junctionCodes = startCodes;
        maxCrossCurvature = -1.0;
        exhaustedAttempts = 0;
        runCounter = 0;
        steps = std::make_unique<RunApproximatorSteps>(*this, runMode, timer.get());
        const HevKrBlendPassLog log = HevKrBlendRunPasses(*steps, rules);
        if (log.noSegment) {
            sampleLevel = startLevel;
            fitToleranceShare = startShare;
            return false;
        }
        maxCrossCurvature = log.maxCurvature;
        // Within the tolerance of the rails as given: the rail curves stray
        // from the edges by up to railsOff, and where that and the
        // deviation from the curves together leave the tolerance, the result
        // is measured against the rails taken onto their supports.
        bool withinRails = RunMeasureResult();
        if (withinRails && resultDeviation + railsOff > approxTolerance) {
            const double offEdges = std::max(
                RunResultOffSupportedRails(resultSurfaces, side1Curves, side1Supports, side1SupportIndices),
                RunResultOffSupportedRails(resultSurfaces, side2Curves, side2Supports, side2SupportIndices));
            withinRails = !(offEdges > approxTolerance);
        }
        if (withinRails || sampleLevel >= kRunDensestSampleLevel || resultSurfaces.empty()) {
            break;
        }
        // One more run, on the densest sections, fitted to a quarter of the
        // tolerance: a fit held to the whole tolerance at the sections may
        // use all of it there and stray beyond it between them.
        sampleLevel = kRunDensestSampleLevel;
        fitToleranceShare = startShare * 0.25;
    }
    sampleLevel = startLevel;
    fitToleranceShare = startShare;
    // Alignment of the chords with the supports' normals.
    if (blendMode1 == 0 || blendMode2 == 0) {
        bool violation1 = false;
        bool violation2 = false;
        for (const HevKrRefPtr<HevKrBlendSegment>& segment : segments) {
            violation1 = violation1 || (blendMode1 == 0 && segment->m_ApproachState1 == 2);
            violation2 = violation2 || (blendMode2 == 0 && segment->m_ApproachState2 == 2);
        }
        const bool side1 = violation1 && edge1Continuity > 0;
        const bool side2 = violation2 && edge2Continuity > 0;
        if (side1) {
            PostErrorMessage(side2 ? "Alignment12violated" : "Alignment1violated", kRunMessageGroup, 2);
        } else if (side2) {
            PostErrorMessage("Alignment2violated", kRunMessageGroup, 2);
        }
    }
    // The marked points of the last pass.
    const HevKrBlendMarks& marks = steps->Pass().marks;
    if (!marks.lowRadius.empty() && edge1Continuity <= 1 && edge2Continuity <= 1 && clcMode == 0) {
        for (const HevKrBlendMark& m : marks.lowRadius) {
            m.point.ShowTmp(1);
        }
    }
    for (const HevKrBlendMark& m : marks.fitDeviation) {
        m.point.ShowTmpNumber(m.value, 1, 1, 4, nullptr, 5.0);
    }
    for (const HevKrBlendMark& m : marks.normalAngle) {
        m.point.ShowTmpNumber(m.value, 1, 2, 4, nullptr, 5.0);
    }
    for (const HevKrBlendMark& m : marks.g1) {
        m.point.ShowTmpNumber(m.value, 1, 2, 4, nullptr, 5.0);
    }
    steps->Trace(10);
    return !resultSurfaces.empty();
}

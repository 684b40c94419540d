// The approximation run of the blend: the pass loop, the cross radius check
// of the sections and the run's messages and timing traces.
#include "operators/blend/HevKrBlendApproxPass.h"

#include <cmath>

#include "kernel/curves/KrxNurbsMonoForm.h"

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

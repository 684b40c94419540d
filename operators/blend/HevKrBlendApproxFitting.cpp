// The surface fitting of a pass of the blend approximation: one surface per
// segment through its cross sections, in up to six attempts whose options
// change by a fixed schedule; every candidate's control net is judged, the
// accepted surface is smoothed along the blend and judged again.
#include "operators/blend/HevKrBlendApproxPass.h"

#include <algorithm>
#include <cmath>

#include "kernel/continuity/KrxC0ToGn.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/queries/KrxNurbsDiParChecker.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendSegment.h"

namespace {

// Distance of a point from the line through a and b (from a when they
// coincide).
double FittingLineDistance(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector axis = b - a;
    const Krx3DVector w = p - a;
    const double length = axis.Length();
    if (!(length > 1e-12)) {
        return w.Length();
    }
    return w.Cross(axis).Length() / length;
}

// Whether the inner sections' first and last control points lie within the
// tolerance of the lines through those of the first and the last section.
bool FittingSectionsAreLinear(const HevKrBlendSectionArrays& a, int first, int end, double tolerance) {
    const int last = end - 1;
    const int forms = a.formsCount;
    const Krx3DPoint a0 = a.SectionPoint(first, 0);
    const Krx3DPoint b0 = a.SectionPoint(last, 0);
    const Krx3DPoint a1 = a.SectionPoint(first, forms - 1);
    const Krx3DPoint b1 = a.SectionPoint(last, forms - 1);
    for (int s = first + 1; s < last; ++s) {
        if (FittingLineDistance(a.SectionPoint(s, 0), a0, b0) > tolerance ||
            FittingLineDistance(a.SectionPoint(s, forms - 1), a1, b1) > tolerance) {
            return false;
        }
    }
    return true;
}

}  // namespace

HevKrBlendFitOutcome HevKrBlendFitSegment(HevKrBlendSectionArrays& arrays, int segmentIndex,
                                          const HevKrBlendFitSegmentInput& input,
                                          const HevKrBlendFitSettings& settings) {
    HevKrBlendFitOutcome outcome;
    const int forms = arrays.formsCount;
    const int e1 = settings.edge1Continuity;
    const int e2 = settings.edge2Continuity;
    const double tolerance = settings.approxTolerance;
    int o = settings.approxOrder;
    if (o == 0 || settings.orderMode > 0) {
        o = input.boundaryOrder;
    }
    int first = std::max(0, input.first);
    int end = std::min(input.end, arrays.SectionCount());
    if (end - first <= 0) {
        return outcome;  // no section: nothing to fit, not a failure of the fit
    }
    // An order below 1 or a cross order below 2 cannot make a surface.
    if (o < 1 || forms < 2 || arrays.dimension != 3 ||
        arrays.points.size() < static_cast<std::size_t>(end) * forms * 3) {
        outcome.failed = true;
        return outcome;
    }
    bool correction = settings.parameterCorrection != 0;
    bool iterate = false;
    int budget = 3;
    const bool flag1 = input.boundaryCurveFlag1;
    const bool flag2 = input.boundaryCurveFlag2;
    int a = settings.orderMode == -1 ? 2 - o : 0;
    if (a > 5) {
        outcome.failed = true;
        return outcome;
    }
    const std::size_t k4 = static_cast<std::size_t>(segmentIndex) * 4;
    const bool corners = segmentIndex >= 0 && arrays.cornerTangents.size() >= k4 + 4 &&
                         arrays.cornerCurvatures.size() >= k4 + 4;
    const std::size_t ks = static_cast<std::size_t>(segmentIndex);
    const bool hasLists = segmentIndex >= 0 && ks < arrays.knots1.size() && ks < arrays.continuities1.size() &&
                          ks < arrays.knots2.size() && ks < arrays.continuities2.size();
    KrxNurbsDiParChecker checker;
    checker.SetFactor(20.0);
    HevKrRefPtr<KrxDiParFitting120> fitting;
    HevKrRefPtr<KrxNurbsDiPar> candidate;
    double deviation = -1.0;
    double angle = -1.0;
    Krx3DPoint worst;
    bool accepted = false;
    int lastFirst = first;
    int lastEnd = end;
    while (a <= 5) {
        const int tangentMode = a < 4 ? budget : 0;
        const int n = end - first;
        if (n <= 0) {
            break;
        }
        const double u0 = arrays.parameters[static_cast<std::size_t>(first)];
        const double u1 = arrays.parameters[static_cast<std::size_t>(end - 1)];
        int order;
        if (o + a == 2 && a > 0) {
            if (!FittingSectionsAreLinear(arrays, first, end, tolerance)) {
                order = a + o + 1;
                ++a;
            } else {
                order = 2;
            }
        } else {
            order = a < 0 ? o + a : o;
        }
        order = std::max(order, 2);
        const KrxKnotVector knotsU(order, u0, u1, 0.001);
        KrxKnotVector knotsV(forms, 0.0, 1.0, 0.001);
        if (segmentIndex >= 0 && ks < arrays.knotVectors.size()) {
            knotsV = arrays.knotVectors[ks];
        }
        CreateDiParFittingFromArrays(fitting, knotsU, knotsV, 3, forms, n,
                                     arrays.parameters.data() + first,
                                     arrays.points.data() + static_cast<std::size_t>(first) * forms * 3,
                                     &settings.config);
        HevKrBlendFitAttempt record;
        record.attempt = a;
        record.order = order;
        record.tangentMode = 0;
        record.first = first;
        record.end = end;
        lastFirst = first;
        lastEnd = end;
        if (tangentMode >= 1 && corners) {
            const double* s1 = arrays.cornerTangents[k4 + 0].GetData();
            const double* s2 = arrays.cornerTangents[k4 + 1].GetData();
            const double* t1 = arrays.cornerTangents[k4 + 2].GetData();
            const double* t2 = arrays.cornerTangents[k4 + 3].GetData();
            const bool withStart = tangentMode == 3 || tangentMode == 1;
            const bool withEnd = tangentMode == 3 || tangentMode == 2;
            if (withStart || withEnd) {
                fitting->SetEndCondition1(withStart ? s1 : nullptr, withEnd ? t1 : nullptr);
                fitting->SetEndCondition3(withStart ? s2 : nullptr, withEnd ? t2 : nullptr);
                record.tangentMode = tangentMode > 3 ? 3 : tangentMode;
            }
            const bool normalsCover = arrays.normals.size() >= static_cast<std::size_t>(end) * 6;
            if (order > 5 && normalsCover) {
                const double* firstNormals = arrays.normals.data() + static_cast<std::size_t>(first) * 6;
                const double* lastNormals = arrays.normals.data() + static_cast<std::size_t>(end - 1) * 6;
                if (e1 > 0) {
                    fitting->SetEndCondition2(firstNormals, arrays.cornerCurvatures[k4 + 0], lastNormals,
                                              arrays.cornerCurvatures[k4 + 2]);
                }
                if (e2 > 0) {
                    fitting->SetEndCondition4(firstNormals + 3, arrays.cornerCurvatures[k4 + 1], lastNormals + 3,
                                              arrays.cornerCurvatures[k4 + 3]);
                }
            }
        }
        int normalCode = 0;
        if (arrays.normals.size() >= static_cast<std::size_t>(end) * 6 && (e1 >= 1 || e2 >= 1) &&
            input.withinTolerance1 && input.withinTolerance2) {
            fitting->SetEndTangents(2, n, arrays.normals.data() + static_cast<std::size_t>(first) * 6);
            normalCode = (e1 != 0 && e2 != 0) ? 3 : (e1 != 0 ? 1 : 2);
        }
        const double weight = std::max(0.001, settings.smoothingFactor) * (u1 - u0) * 0.01;
        record.smoothingWeight = weight;
        fitting->SetSmoothing(weight, 0, 4);
        if (iterate) {
            fitting->SetSmoothingLimit(1, 50.0);
        }
        if (settings.parametrisation > 3 && arrays.parameters2.size() >= static_cast<std::size_t>(end)) {
            fitting->SetSecondParameters(arrays.parameters2.data() + first, e1);
        }
        if (settings.segmentationMode > 0 && a == 0) {
            correction = false;
        }
        fitting->SetSkipCheck(correction ? 1 : 0);
        fitting->SetParametrisationMode(settings.segmentationMode == 4 ? false : settings.bezierFlag == 1);
        const int mode = settings.segmentationMode;
        const bool switchClear = !settings.segmentationToleranceSwitch || mode == 4;
        if ((mode >= 1 && mode <= 4 && switchClear) || a < 0 || order == 2) {
            fitting->SetParameterCorrectionMode(2);
            if (a < 0) {
                fitting->SetSmoothingDecay(0, 0.9);
            }
        }
        fitting->SetBoundaryCurveFlags(flag1, flag2);
        const std::vector<double>* knots1 = hasLists ? &arrays.knots1[ks] : nullptr;
        const std::vector<int>* conts1 = hasLists ? &arrays.continuities1[ks] : nullptr;
        const std::vector<double>* knots2 = hasLists ? &arrays.knots2[ks] : nullptr;
        const std::vector<int>* conts2 = hasLists ? &arrays.continuities2[ks] : nullptr;
        const std::vector<int>* boundaries = &input.internalBoundaries;
        double solveTolerance = tolerance;
        if (mode == 1) {
            knots2 = nullptr;
            conts2 = nullptr;
            solveTolerance = settings.segmentationToleranceSwitch ? tolerance : 0.0;
        } else if (mode == 2) {
            knots1 = nullptr;
            conts1 = nullptr;
            solveTolerance = settings.segmentationToleranceSwitch ? tolerance : 0.0;
        } else if (mode == 4) {
            boundaries = nullptr;
            knots1 = knots2 = nullptr;
            conts1 = conts2 = nullptr;
        }
        fitting->FitSurface(solveTolerance, boundaries, nullptr, knots1, conts1, knots2, conts2, normalCode, 0,
                            settings.newNormalTolerance, 0.1, 0.0, 1);
        candidate.Reset();
        deviation = -1.0;
        angle = -1.0;
        fitting->GetResultSurface(candidate, &deviation, &angle, &worst);
        record.surface = static_cast<bool>(candidate);
        int faults = 0;
        bool take = false;
        if (candidate) {
            bool judged = true;
            if (a < 0) {
                judged = deviation <= tolerance && angle <= settings.newNormalTolerance &&
                         candidate->GetKnotVectorU().GetNumberOfKnots() < 3;
            }
            if (!judged) {
                outcome.attempts.push_back(record);
                ++a;
                continue;
            }
            checker.SetSurface(candidate.Get());
            take = checker.CheckControlNet(&faults);
        }
        if (take) {
            record.accepted = true;
            outcome.attempts.push_back(record);
            accepted = true;
            break;
        }
        outcome.attempts.push_back(record);
        if (a == 5) {
            outcome.exhausted = true;
            break;
        }
        if (a < 0) {
            ++a;
            continue;
        }
        if (candidate && faults > 0 && !(flag1 && flag2)) {
            outcome.attempts.back().accepted = true;
            accepted = true;
            break;
        }
        int next = a + 1;
        if (a == 0) {
            int leaveOut = 0;
            int keep = 0;
            std::vector<int> fallBack;
            const bool inOrder = fitting->ComputeInitialParameters(leaveOut, keep, fallBack);
            if (!inOrder && input.breakBefore) {
                first += std::max(0, leaveOut);
                budget -= 1;
                next = 1;
            } else if (!inOrder && input.breakAfter) {
                end = std::min(end, first + keep);
                budget -= 2;
                next = 1;
            } else {
                correction = mode == 1 || mode == 2;
                next = 2;
            }
        } else if (a == 1 || a == 3) {
            correction = mode == 1 || mode == 2;
        } else if (a == 2 || a == 4) {
            correction = settings.parameterCorrection != 0;
            iterate = true;
        }
        if (!(a < 3 || budget > 0)) {
            outcome.exhausted = true;
            break;
        }
        a = next;
    }
    // Corrected parameters go back to the sections the last attempt fitted.
    if (correction && fitting) {
        const int n = lastEnd - lastFirst;
        if (n > 0 && fitting->GetNumberOfSamples() == n) {
            std::vector<double> corrected(static_cast<std::size_t>(n));
            fitting->GetParameters(corrected.data());
            bool finite = true;
            for (const double t : corrected) {
                finite = finite && std::isfinite(t);
            }
            if (finite) {
                std::copy(corrected.begin(), corrected.end(), arrays.parameters.begin() + lastFirst);
                if (settings.parametrisation > 3 && arrays.parameters2.size() >= static_cast<std::size_t>(lastEnd)) {
                    fitting->GetSecondParameters(arrays.parameters2.data() + lastFirst);
                }
            }
        }
    }
    if (!candidate || !accepted) {
        // A segment that leaves no surface is reported as failed, whether
        // the fit gave nothing or the schedule ran out.
        outcome.failed = true;
        return outcome;
    }
    KrxC0ToGn smoother(false);
    smoother.ignoreInnerKnotsV = true;
    smoother.Compute(candidate.Get(), 100.0, 0.0, 1000.0, forms >= 5 ? 1000.0 : 0.0, nullptr, nullptr, nullptr,
                     nullptr);
    checker.SetSurface(candidate.Get());
    if (!checker.CheckIsoCurves(nullptr)) {
        outcome.failed = true;
        return outcome;
    }
    outcome.surface = candidate;
    outcome.deviation = deviation;
    outcome.normalAngle = angle;
    outcome.worstPoint = worst;
    return outcome;
}

void HevKrBlendFitSurfaces(HevKrBlendApprox310& approx, HevKrBlendPassState& pass) {
    HevKrBlendSectionArrays& a = pass.arrays;
    pass.failedSegments = 0;
    pass.attempts.clear();
    HevKrBlendFitSettings settings;
    settings.approxOrder = approx.approxOrder;
    settings.orderMode = approx.orderDefMode;
    settings.parameterCorrection = approx.parameterCorrection;
    settings.segmentationMode = approx.segmentationMode;
    settings.bezierFlag = approx.bezierFlag;
    settings.segmentationToleranceSwitch = approx.segmentationToleranceSwitch;
    const double share = approx.fitToleranceShare;
    settings.approxTolerance = approx.approxTolerance * (share > 0.0 && share < 1.0 ? share : 1.0);
    settings.newNormalTolerance = approx.newNormalTolerance;
    settings.smoothingFactor = approx.smoothingFactor;
    settings.parametrisation = approx.parametrisation;
    settings.edge1Continuity = approx.edge1Continuity;
    settings.edge2Continuity = approx.edge2Continuity;
    settings.config = approx.config;
    const std::size_t count = std::min(approx.segments.size(), a.offsets.empty() ? 0 : a.offsets.size() - 1);
    for (std::size_t k = 0; k < count; ++k) {
        HevKrBlendSegment& segment = *approx.segments[k];
        HevKrBlendFitSegmentInput input;
        input.first = a.offsets[k];
        input.end = a.offsets[k + 1];
        if (approx.approxOrder == 0 || approx.orderDefMode > 0) {
            input.boundaryOrder = segment.GetBoundaryOrder(approx.orderDefMode);
        }
        input.boundaryCurveFlag1 = true;
        input.boundaryCurveFlag2 = true;
        segment.CheckBoundaryCurves(input.boundaryCurveFlag1, input.boundaryCurveFlag2);
        input.withinTolerance1 = segment.m_WithinTolerance1;
        input.withinTolerance2 = segment.m_WithinTolerance2;
        input.breakBefore = k > 0 && k - 1 < approx.junctionCodes.size() && approx.junctionCodes[k - 1] < 0;
        input.breakAfter = k + 1 < count && k < approx.junctionCodes.size() && approx.junctionCodes[k] < 0;
        segment.GetInternalBoundaries(input.internalBoundaries);
        HevKrBlendFitOutcome outcome = HevKrBlendFitSegment(a, static_cast<int>(k), input, settings);
        pass.attempts.push_back(outcome.attempts);
        if (outcome.exhausted) {
            ++approx.exhaustedAttempts;
        }
        if (input.end - input.first <= 0) {
            // A segment without sections leaves a gap in the blend.
            ++pass.failedSegments;
            continue;
        }
        if (outcome.failed || !outcome.surface) {
            ++pass.failedSegments;
            continue;
        }
        approx.resultDeviation = std::max(approx.resultDeviation, outcome.deviation);
        approx.resultAngleDeviation = std::max(approx.resultAngleDeviation, outcome.normalAngle);
        if (outcome.deviation > approx.approxTolerance) {
            pass.marks.fitDeviation.push_back({outcome.worstPoint, outcome.deviation});
        }
        approx.resultSurfaces.push_back(outcome.surface);
    }
}

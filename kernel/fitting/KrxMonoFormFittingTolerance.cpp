// Curve-family fitting to a tolerance: the boundary rows, the per-sample
// deviation of every pass, the pass loop with knot insertion, parameter and
// data correction and smoothing control, and the ordering test of samples.
//
// Pass codes: 0 position; 1, 2, 3 tangent planes at the start, end, both
// boundaries; 4, 5, 6 boundary curvature at the start, end, both. The family
// is read as the rows of a control net: form 0 is the start boundary, form 1
// the row next to it, form 2 the row after; likewise from the last form.
#include "kernel/fitting/KrxMonoFormFitting.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// Knots (and a sample and its span end) equal within this.
constexpr double kKnotEqual = 1e-8;
// Closeness of a knot to a span end; the closed-form test; the smallest
// relative improvement of passes without insertion; the smallest smoothing
// weight that the decay still lowers.
constexpr double kClose = 0.001;
// Spans shorter than this get no knot where it would sit next to an end.
constexpr double kShortSpan = 0.003;
// Candidate margin as a fraction of the span.
constexpr double kCandidateMargin = 0.1;
// Passes without knot insertion before the fit stops improving parameters.
constexpr int kMaxPassesWithoutInsertion = 100;
// Factor of a raised smoothing weight; the weights of the parameter-
// correction rule; the smallest raised weight of the smoothing-limit rule.
constexpr double kRaiseFactor = 2.0;
// The control-point rule sets the weight to 50 at the first failure and doubles it at later ones,
// giving 50, 100, 200, 400 and 800. The ceiling is tested before a raise, so 400 still becomes
// 800, and a failure at 800 ends the rule and brings back the weight the fit was entered with.
constexpr double kCorrectionWeightCeiling = 500.0;
constexpr double kCorrectionFirstWeight = 50.0;
constexpr double kLimitRuleFloor = 0.5;
// Span deviations (in tolerances) that steer the knot placement.
constexpr double kSnapToKnot = 3.0;
// Both are multiples of the current tolerance. With a tolerance of 0.01, a span deviating by more
// than 0.1 counts as high and one by more than 0.5 as very high, which raises the multiplicity of
// the knot placed there.
constexpr double kHighDeviation = 10.0;
constexpr double kVeryHighDeviation = 50.0;
// Below this the actual boundary normal is taken as undefined.
constexpr double kNormalNull = 1e-6;
// Guard against a pass loop that never settles: far more passes than any
// fit needs (every regular exit comes much earlier).
constexpr int kPassGuard = 2000;

// Foot of the normal from the point on the curve, started at t; a positive
// margin bounds the search to the domain widened by it. False, t unchanged,
// when the projection finds no foot.
bool FootParameter(KrxNurbsMonoForm* curve, const Krx3DPoint& point, double& t, double margin = 0.0) {
    if (curve == nullptr) {
        return false;
    }
    KrxNormalProjOnCrv projector(curve);
    if (margin > 0.0) {
        projector.SetSearchMargin(margin);
    }
    // The projector works on a copy, so a failed or non-finite projection cannot leave a
    // half-changed parameter in the caller's variable.
    double foot = t;
    if (!projector.ProjectPointFrom(point, foot) || !std::isfinite(foot)) {
        return false;
    }
    t = foot;
    return true;
}

// The same with a projector kept for the curve (its sampling reused).
void FootParameterOn(KrxNormalProjOnCrv& projector, const Krx3DPoint& point, double& t) {
    // A failed projection is silent here: t keeps its start value. PointDeviation relies on that,
    // since its start value is the sample's own parameter and stays a usable foot.
    double foot = t;
    if (projector.ProjectPointFrom(point, foot) && std::isfinite(foot)) {
        t = foot;
    }
}

// Point and first derivative (three coordinates) of a single-form curve.
void PointAndTangent(const KrxNurbsMonoForm& curve, double t, Krx3DPoint& point, Krx3DVector* tangent) {
    double p[3] = {0.0, 0.0, 0.0};
    double d[3] = {0.0, 0.0, 0.0};
    // The derivative is requested just when a tangent is wanted. The arrays hold three values, so
    // the curve passed in must be three-dimensional; PointDeviation returns before reaching this
    // for other dimensions.
    curve.EvaluateFormRaw(t, true, 0, p, tangent != nullptr ? d : nullptr);
    point.Set(p[0], p[1], p[2]);
    if (tangent != nullptr) {
        tangent->Set(d[0], d[1], d[2]);
    }
}

// Turns a multiplicity rule into a knot multiplicity of at least 1. For order 6 rule 0 gives 5,
// rule 1 gives 4, rule 2 gives 2 or, with a high deviation, 3, and other rules give 1. For order 4
// rule 2 would give 0 and is lifted to 1. The insertion step later caps the value by the
// multiplicity the continuity rule allows.
int CandidateMultiplicity(int rule, int order, bool highDeviation) {
    int m;
    switch (rule) {
        case 0:
            m = order - 1;
            break;
        case 1:
            m = order - 2;
            break;
        case 2:
            m = order - 4 + (highDeviation ? 1 : 0);
            break;
        default:
            m = 1;
            break;
    }
    return std::max(m, 1);
}

}  // namespace

// ------------------------------------------------------------ boundary rows

void KrxMonoFormFitting::ReleaseBoundaryCurves() {
    // The projectors were constructed on these curves, so they are released first. Slots are set
    // to null because PointDeviation reads a null curve as a side or row that is not available,
    // and a null projector as one still to be built.
    for (KrxNormalProjOnCrv*& projector : m_boundaryProjectors) {
        if (projector != nullptr) {
            projector->Release();
            projector = nullptr;
        }
    }
    for (KrxNurbsMonoForm*& curve : m_boundaryCurves) {
        if (curve != nullptr) {
            curve->Release();
            curve = nullptr;
        }
    }
}

// Extracts the rows of the family that a pass measures against. Slots 0, 1 and 2 take forms 0, 1
// and 2; slots 3, 4 and 5 take the last form and the two before it. It has to run again for each
// new family and pass code, because PointDeviation measures against whatever the slots hold. Pass
// 4 with curvatureSides 1 and start continuity, for example, fills slots 0, 1 and 2.
void KrxMonoFormFitting::SetBoundaryCurves(int continuitySides, int pass, int tangentPass, int curvatureSides,
                                           const KrxNurbsMonoForm& family) {
    // Without continuity sides the slots are left as they are; PointDeviation tests
    // m_continuitySides itself and then does not look at them.
    if (continuitySides == 0) {
        return;
    }
    ReleaseBoundaryCurves();
    const bool startSide = continuitySides == 1 || continuitySides == 3;
    const bool endSide = continuitySides == 2 || continuitySides == 3;
    const int last = family.GetNumberOfForms() - 1;
    auto extract = [&](int slot, int form) {
        // A family with few forms has no second or third row. The slot then stays null and the
        // measure that needs it yields 0 instead of reading a form that does not exist.
        if (form >= 0 && form <= last) {
            m_boundaryCurves[slot] = family.ExtractForm(form);
        }
    };
    if (startSide) {
        extract(0, 0);
    }
    if (endSide) {
        extract(3, last);
    }
    if (pass > 0) {
        if (startSide && (tangentPass == 1 || tangentPass == 3 || curvatureSides == 1 || curvatureSides == 3)) {
            extract(1, 1);
        }
        if (endSide && (tangentPass == 2 || tangentPass == 3 || curvatureSides == 2 || curvatureSides == 3)) {
            extract(4, last - 1);
        }
    }
    if (pass > 3) {
        if (startSide && (curvatureSides == 1 || curvatureSides == 3)) {
            extract(2, 2);
        }
        if (endSide && (curvatureSides == 2 || curvatureSides == 3)) {
            extract(5, last - 2);
        }
    }
}

Krx3DPoint KrxMonoFormFitting::SamplePoint(int sample, int form) const {
    // Coordinates are stored sample by sample, within a sample form by form. With 3 forms of
    // dimension 3, form 1 of sample 2 starts at (2 * 3 + 1) * 3 = 21. An index past the stored
    // data gives a default point rather than a read out of range.
    const std::size_t index = (static_cast<std::size_t>(sample) * m_formCount + form) * m_dimension;
    if (m_dimension <= 0 || index + m_dimension > m_coordinates.size()) {
        return Krx3DPoint();
    }
    const double* v = m_coordinates.data() + index;
    if (m_dimension == 4) {
        // Homogeneous data is divided by its weight; the floor of 1e-8 prevents a division by zero
        // and also replaces negative weights.
        const double w = std::max(v[3], 1e-8);
        return Krx3DPoint(v[0] / w, v[1] / w, v[2] / w);
    }
    return Krx3DPoint(v[0], m_dimension > 1 ? v[1] : 0.0, m_dimension > 2 ? v[2] : 0.0);
}

// ---------------------------------------------------------- sample deviation

double KrxMonoFormFitting::PointDeviation(const KrxNurbsMonoForm& family, int sample, int& formIndex, int pass) {
    // Measures one sample for the given pass code and, depending on the correction modes, also
    // changes the object: it may move m_parameters[sample], record foot parameters or overwrite
    // second-row coordinates. Callers that must not alter the fit go through MeasureOnly. A result
    // of -1 means that nothing was measured, and the callers leave such samples out of their
    // maxima and sums.
    const int samples = UsableSampleCount();
    if (sample < 0 || sample >= samples) {
        return -1.0;
    }
    const std::size_t i = static_cast<std::size_t>(sample);
    double r = -1.0;
    if (pass == 0) {
        const std::size_t m = static_cast<std::size_t>(m_formCount) * m_dimension;
        const double* values = m_coordinates.data() + i * m;
        std::vector<double> cartesian;
        if (family.IsRational() && m_dimension == 4) {
            // Homogeneous samples: the family is measured in space, so the
            // samples are compared as points (weight divided out, weight 1).
            cartesian.assign(values, values + m);
            for (std::size_t f = 0; f < static_cast<std::size_t>(m_formCount); ++f) {
                double* v = cartesian.data() + f * 4;
                const double w = std::max(v[3], 1e-8);
                v[0] /= w;
                v[1] /= w;
                v[2] /= w;
                v[3] = 1.0;
            }
            values = cartesian.data();
        }
        // The sample is compared with the family at the sample's own parameter, over the forms at
        // once; formIndex receives the form reported for it and keeps that value in pass 0 even if
        // the boundary measure below lowers the result.
        r = family.MaxFormDeviationRaw(m_parameters[i], values, formIndex, m_deviationForms);
    }

    KrxNurbsMonoForm* const startCurve = m_boundaryCurves[0];
    KrxNurbsMonoForm* const endCurve = m_boundaryCurves[3];
    if (m_continuitySides == 0 || (startCurve == nullptr && endCurve == nullptr)) {
        return r;
    }
    if (pass > 0 && m_boundaryCurves[1] == nullptr && m_boundaryCurves[4] == nullptr) {
        return r;
    }
    if (pass > 3 && m_boundaryCurves[2] == nullptr && m_boundaryCurves[5] == nullptr) {
        return r;
    }
    // The boundary measures are taken in space.
    if (family.GetDimension() != 3) {
        return r;
    }

    const double own = m_parameters[i];
    const int forms = m_formCount;
    const int last = forms - 1;

    // One side: foot parameter, its deviation, and the data correction.
    // side 1 start (rows 0, 1, 2), side 2 end (rows last, last - 1, last - 2).
    auto measureSide = [&](int side, double& foot) -> double {
        const int slot = side == 1 ? 0 : 3;
        KrxNurbsMonoForm* boundary = m_boundaryCurves[slot];
        KrxNurbsMonoForm* second = m_boundaryCurves[slot + 1];
        KrxNurbsMonoForm* third = m_boundaryCurves[slot + 2];
        const int dataForm = side == 1 ? 0 : last;
        const int secondForm = side == 1 ? 1 : last - 1;
        // The foot starts as the sample's own parameter, so a side without a boundary curve
        // reports deviation 0 and a foot that leaves the parameter unchanged.
        foot = own;
        if (boundary == nullptr) {
            return 0.0;
        }
        const Krx3DPoint data = SamplePoint(sample, dataForm);
        KrxNormalProjOnCrv*& projector = m_boundaryProjectors[side == 1 ? 0 : 1];
        // One projector per side is built on first use and then serves the remaining samples.
        // ReleaseBoundaryCurves drops it together with its curve, so it never outlives a change of
        // family.
        if (projector == nullptr) {
            projector = new KrxNormalProjOnCrv(boundary);
        }
        FootParameterOn(*projector, data, foot);
        const bool tangentPass = side == 1 ? (pass == 1 || pass == 3) : (pass == 2 || pass == 3);
        const bool curvaturePass = side == 1 ? (pass == 4 || pass == 6) : (pass == 5 || pass == 6);
        Krx3DPoint footPoint;
        if (!tangentPass && !curvaturePass) {
            PointAndTangent(*boundary, foot, footPoint, nullptr);
            // In pass 0 the distance from the data point to its foot is the measure. In a tangent
            // or curvature pass meant for the other side this side contributes 0, so it cannot win
            // the maximum.
            return pass == 0 ? data.DistanceTo(footPoint) : 0.0;
        }
        if (second == nullptr) {
            return 0.0;
        }
        Krx3DVector tangent;
        PointAndTangent(*boundary, foot, footPoint, &tangent);
        Krx3DPoint secondPoint;
        PointAndTangent(*second, foot, secondPoint, nullptr);
        // The boundary tangent and the direction to the next control row span the surface's
        // tangent plane at the boundary; their cross product is its normal. It vanishes when the
        // two rows meet or run along the tangent, which is why its length is tested before an
        // angle is taken.
        const Krx3DVector normal = tangent.Cross(secondPoint - footPoint);
        double deviation = 0.0;
        if (tangentPass) {
            Krx3DVector target;
            if (GetEndTangent(side, sample, target) == 1) {
                if (normal.Length() > kNormalNull && target.Length() > 0.0) {
                    // A plane has two opposite normals, so the angle is folded to at most a right
                    // angle: 170 degrees between target and normal counts as a deviation of 10
                    // degrees.
                    const double angle = target.AngleTo(normal);
                    deviation = std::min(angle, M_PI - angle);
                }
                if (m_tangentDataCorrection == 1 && m_dimension == 3 && secondForm >= 0 && secondForm < forms &&
                    target.Length() > 0.0) {
                    // Move the second-row data onto the target tangent plane
                    // through the boundary data point.
                    const KrxMatPlane plane(data, target);
                    Krx3DPoint moved;
                    plane.ProjectPoint(secondPoint, moved);
                    // This overwrites the input data of the second row, so the next Solve fits the
                    // moved points. The stride of 3 is valid because the condition above requires
                    // dimension 3.
                    double* v = m_coordinates.data() + (i * forms + static_cast<std::size_t>(secondForm)) * 3;
                    v[0] = moved[0];
                    v[1] = moved[1];
                    v[2] = moved[2];
                }
            }
        } else if (third != nullptr) {
            double target = 0.0;
            if (GetEndScalar(side, sample, target) == 1) {
                Krx3DPoint thirdPoint;
                PointAndTangent(*third, foot, thirdPoint, nullptr);
                // The curvature is taken from three successive control rows at the same foot
                // parameter. At the end side the step from the boundary to the second row runs
                // against the form order, which turns the normal over, so the sign is changed back
                // before the comparison with the target.
                double actual = ControlPolygonEndCurvature(footPoint, secondPoint, thirdPoint, normal, forms);
                if (side == 2) {
                    actual = -actual;
                }
                deviation = CurvatureDifference(target, actual);
            }
        }
        return deviation;
    };

    double c = own;
    double g = own;
    const double f = measureSide(1, c);
    double h;
    if (forms == 1 && startCurve != nullptr && endCurve != nullptr) {
        // One form is its own start and end boundary: the same foot.
        g = c;
        h = f;
    } else {
        h = measureSide(2, g);
    }
    // Tangent and curvature passes take the worse side, and formIndex names the boundary form it
    // belongs to. The position pass instead takes the smaller of the family deviation and the
    // worse side: 0.5 at the own parameter with foot distances 0.01 and 0.02 gives 0.02, so a
    // sample that is merely shifted along the boundaries is not charged for the shift.
    if (pass > 0) {
        r = std::max(f, h);
        formIndex = f >= h ? 0 : forms - 1;
    } else {
        r = std::min(r, std::max(f, h));
    }

    // Parameter correction of interior samples.
    if (m_parameterCorrectionMode > 0 && sample > 0 && sample < samples - 1) {
        // With mode 1 and no side chosen yet the feet are just collected for both sides, together
        // with the largest deviation of each. FitToTolerance compares them after the whole pass
        // and then adopts the run of one side in a single step.
        if (m_parameterCorrectionMode == 1 && m_correctionSide == 0) {
            if (m_startFootParameters.size() < static_cast<std::size_t>(samples)) {
                m_startFootParameters.resize(static_cast<std::size_t>(samples), 0.0);
            }
            if (m_endFootParameters.size() < static_cast<std::size_t>(samples)) {
                m_endFootParameters.resize(static_cast<std::size_t>(samples), 0.0);
            }
            m_startFootParameters[i] = c;
            m_endFootParameters[i] = g;
            m_largestStartDeviation = std::max(m_largestStartDeviation, f);
            m_largestEndDeviation = std::max(m_largestEndDeviation, h);
        } else {
            double value;
            // Mode 1 follows the chosen side, mode 2 the start boundary, and higher modes take the
            // mean of both feet. Feet of 0.40 and 0.44 give 0.42 in the last case.
            if ((m_parameterCorrectionMode == 1 && m_correctionSide == 1) || m_parameterCorrectionMode == 2) {
                value = c;
            } else if (m_parameterCorrectionMode == 1 && m_correctionSide == 2) {
                value = g;
            } else {
                value = 0.5 * (c + g);
            }
            // The move is accepted strictly between the neighbours, which keeps the parameters
            // sorted; Solve refuses unsorted ones outside interpolation. Samples are visited in
            // ascending order, so the left neighbour may already have been moved in this pass
            // while the right one still has its old value.
            if (value > m_parameters[i - 1] && value < m_parameters[i + 1]) {
                m_parameters[i] = value;
            }
        }
    }
    return r;
}

double KrxMonoFormFitting::MeasureOnly(const KrxNurbsMonoForm& family, int pass, int& worstSample,
                                       int& worstForm) {
    // PointDeviation writes to m_parameters and m_coordinates while the correction modes are on.
    // Both are switched off for this sweep and put back afterwards, so measuring a finished family
    // cannot change the data it was fitted to.
    const int correction = m_parameterCorrectionMode;
    const int dataCorrection = m_tangentDataCorrection;
    m_parameterCorrectionMode = 0;
    m_tangentDataCorrection = 0;
    double worst = 0.0;
    worstSample = -1;
    worstForm = -1;
    const int samples = UsableSampleCount();
    for (int i = 0; i < samples; ++i) {
        int form = -1;
        const double d = PointDeviation(family, i, form, pass);
        // The comparison is strict and starts from 0: the first of several equal samples is
        // reported, and samples without a measure, or exactly on the family, leave both indices at
        // -1.
        if (d > worst) {
            worst = d;
            worstSample = i;
            worstForm = form;
        }
    }
    m_parameterCorrectionMode = correction;
    m_tangentDataCorrection = dataCorrection;
    return worst;
}

void KrxMonoFormFitting::AdoptFamily(const KrxNurbsMonoForm& family) {
    // Knots and control coordinates are replaced together, because m_solution can be read properly
    // only with the knot vector it was solved for.
    m_knots.CopyFrom(family.GetKnotVectorConst());
    family.GetAllCoordinates(m_solution);
}

// --------------------------------------------------------- fit to tolerance

bool KrxMonoFormFitting::FitToTolerance(double tolerance, const std::vector<int>* candidateSamples,
                                        const std::vector<int>* sampleReductions,
                                        const std::vector<double>* candidateParameters,
                                        const std::vector<int>* parameterReductions, int tangentPass,
                                        int curvatureSides, double angleTolerance, double curvatureTolerance,
                                        int spanLimit, bool knotInsertion) {
    // Tolerance tests are written as !(w > tol), which is true for a NaN tolerance; without this
    // test the first result would be accepted as fitting.
    if (std::isnan(tolerance)) {
        return false;
    }
    const int order = m_knots.GetOrder();
    const int samples = UsableSampleCount();

    // 1. Set-up.
    int maxMultiplicity;
    // The multiplicity limit fixes the smoothness that inserted knots must leave, since a knot of
    // multiplicity k in order p leaves p - 1 - k continuous derivatives. For order 6 rule 0 allows
    // 4 (one derivative), rule 2 allows 2 (three) and the default 3 (two).
    switch (m_continuityRule) {
        case 0:
            maxMultiplicity = order - 2;
            break;
        case 2:
            maxMultiplicity = order > 4 ? order - 4 : order - 3;
            break;
        default:
            maxMultiplicity = order - 3;
            break;
    }
    // Low orders would otherwise allow no knot at all.
    maxMultiplicity = std::max(maxMultiplicity, 1);

    // The lists are copied because a candidate is erased once it has been used. A candidate and
    // its reduction share an index, so both entries have to be erased together.
    std::vector<int> candSamples = candidateSamples != nullptr ? *candidateSamples : std::vector<int>();
    std::vector<int> candSampleReductions = sampleReductions != nullptr ? *sampleReductions : std::vector<int>();
    std::vector<double> candParameters = candidateParameters != nullptr ? *candidateParameters : std::vector<double>();
    std::vector<int> candParameterReductions =
        parameterReductions != nullptr ? *parameterReductions : std::vector<int>();
    // Knots inserted at candidate samples, followed by parameter correction.
    std::vector<std::pair<int, double>> placedCandidates;

    // With continuity on both sides the side to follow is open (0) until a pass has recorded the
    // feet of both; with one side it is fixed from the start.
    if (m_parameterCorrectionMode == 1 && m_continuitySides > 0) {
        if (m_continuitySides == 3) {
            m_correctionSide = 0;
            m_startFootParameters.assign(static_cast<std::size_t>(samples), 0.0);
            m_endFootParameters.assign(static_cast<std::size_t>(samples), 0.0);
        } else {
            m_correctionSide = m_continuitySides;
        }
        m_largestStartDeviation = 0.0;
        m_largestEndDeviation = 0.0;
    }
    // Schedule 2 inserts knots from the first pass. Any other positive value has to wait until the
    // position pass stalls and the fit moves on to the tangent pass; with schedule 0 insertion
    // stays off.
    bool insertionAllowed = m_knotInsertionSchedule == 2;
    int pass = 0;
    double tol = tolerance;
    HevKrRefPtr<KrxNurbsMonoForm> current;
    HevKrRefPtr<KrxNurbsMonoForm> first;
    // Negative values mean that no pass has been recorded yet. A pass code change sets both back
    // to -1, since a distance and an angle cannot be compared.
    double best = -1.0;          // Y
    double previousTotal = -1.0;  // X
    KrxKnotVector bestKnots(m_knots);
    std::vector<double> bestParameters(m_parameters);
    int stagnation = 0;
    int passesWithoutInsertion = 0;
    const double entryWeight = m_smoothingWeight;
    bool correctionRuleActive = m_parameterCorrectionMode > 0;
    bool correctionRaised = false;
    bool limitRuleExhausted = false;
    bool skipCheckOnce = false;
    bool lastLimitCheckFailed = false;
    bool measured = false;
    bool firstPass = true;
    double w = 0.0;
    // These pointers record which family the reported deviation was measured on. After the loop a
    // pointer other than the current family shows that a later solve replaced it, and the
    // deviation is measured again.
    const KrxNurbsMonoForm* positionMeasuredOn = nullptr;
    const KrxNurbsMonoForm* tangentMeasuredOn = nullptr;
    bool curvatureMeasured = false;

    // An exception from Solve counts as a failed solve. The current family is replaced after full
    // success alone, so after a failure it is still the last good one and the finish can hand it
    // out.
    auto solveAndTake = [&]() -> bool {
        bool ok = false;
        try {
            ok = Solve();
        } catch (...) {
            return false;
        }
        if (!ok) {
            return false;
        }
        HevKrRefPtr<KrxNurbsMonoForm> result;
        GetResult(result);
        if (!result) {
            return false;
        }
        current = result;
        if (!m_formFlags.empty()) {
            current->SetFormFlags(m_formFlags);
        }
        return true;
    };
    auto restoreBest = [&]() {
        // Knots and parameters return to those of the best pass and the family is solved again
        // from them. The solve uses the smoothing weight and the sample data as they stand now, so
        // it yields a new family, which the finish measures afresh.
        m_knots.CopyFrom(bestKnots);
        if (bestParameters.size() == m_parameters.size()) {
            m_parameters = bestParameters;
        }
        solveAndTake();
    };
    // Moves to the next pass code; false when the fit is finished.
    auto nextPass = [&]() -> bool {
        // The order is position, then the tangent pass, then curvature. With tangentPass 3 and
        // curvatureSides 3 the codes run 0, 3, 4, 5; with no tangent pass and curvatureSides 2
        // they run 0, 5. The two curvature sides are handled one after the other, so code 6 is not
        // produced here.
        int next = -1;
        if (pass == 0 && tangentPass > 0) {
            next = tangentPass;
            first = current;
        } else if (pass <= 3) {
            if (curvatureSides == 1 || curvatureSides == 3) {
                next = 4;
            } else if (curvatureSides == 2) {
                next = 5;
            }
        } else if (pass == 4 && (curvatureSides == 2 || curvatureSides == 3)) {
            next = 5;
        }
        if (next < 0) {
            return false;
        }
        pass = next;
        tol = pass <= 3 ? angleTolerance : curvatureTolerance;
        // With switch 1 the smoothing-limit rule belongs to the position pass alone; other
        // positive values keep it alive in the later passes.
        if (m_smoothingLimitSwitch == 1) {
            limitRuleExhausted = true;
        }
        // Deviations of another kind are not comparable with the best
        // position pass: the bookkeeping starts again.
        best = -1.0;
        previousTotal = -1.0;
        stagnation = 0;
        passesWithoutInsertion = 0;
        return true;
    };
    auto raiseLimited = [&](bool floor) -> bool {
        // Doubles the weight but stops once at the limit itself if the step would jump over it.
        // With a limit of 10 and the floor in use, 0.1 goes to 0.5, 1, 2, 4, 8 and 10; the next
        // step would be 20, so the rule is marked exhausted. The weight is left unchanged when
        // false is returned.
        const double weight = m_smoothingWeight;
        double raised;
        if (weight < m_smoothingLimit - 1.0 && kRaiseFactor * weight > m_smoothingLimit) {
            raised = m_smoothingLimit;
        } else if (floor && weight < kLimitRuleFloor) {
            raised = kLimitRuleFloor;
        } else {
            raised = kRaiseFactor * weight;
        }
        if (raised > m_smoothingLimit) {
            limitRuleExhausted = true;
            return false;
        }
        m_smoothingWeight = raised;
        return true;
    };

    bool needSolve = true;
    // Each turn solves, checks the control points, measures and then changes one thing (weight,
    // parameters, knots or pass code) before the next turn. The counter bounds the loop even if
    // two rules keep undoing each other's effect.
    int guard = 0;
    while (++guard <= kPassGuard) {
        if (needSolve) {
            // 2.1 Solve and take the result.
            if (!solveAndTake()) {
                break;
            }
            if (!first) {
                first = current;
            }
            // 2.2 Closed-form count on the first result.
            if (firstPass) {
                firstPass = false;
                // Counts at how many curve ends, 0 to 2, the first and last form share a control
                // point, meaning that the family closes across its forms there. The stagnation
                // test uses the count in later passes.
                if (m_formCount > 1) {
                    const int n = current->GetNumberOfControlPoints();
                    Krx3DPoint a;
                    Krx3DPoint b;
                    m_closedFormCount = 0;
                    current->GetControlPoint(0, 0, a);
                    current->GetControlPoint(m_formCount - 1, 0, b);
                    if (a.DistanceTo(b) < kClose) {
                        ++m_closedFormCount;
                    }
                    current->GetControlPoint(0, n - 1, a);
                    current->GetControlPoint(m_formCount - 1, n - 1, b);
                    if (a.DistanceTo(b) < kClose) {
                        ++m_closedFormCount;
                    }
                }
            }
            // 2.3 Smoothing on a failed control-point check.
            if (m_parameterCorrectionMode > 0 && correctionRuleActive) {
                bool failed;
                // The full check treats any failure as a reason to raise the weight and solve
                // again. The other branch looks at the number of problems: a positive number puts
                // the entry weight back and ends the rule, and the present family is still
                // measured.
                if (m_fullControlPointCheck != 0) {
                    failed = !current->CheckControlPoints(false, nullptr);
                } else {
                    int problems = 0;
                    current->CheckControlPoints(false, &problems);
                    failed = false;
                    if (problems > 0) {
                        m_smoothingWeight = entryWeight;
                        correctionRuleActive = false;
                    }
                }
                if (failed) {
                    // Raising helps only if the fit still has to continue: before the first
                    // measurement, or with the last measured deviation above tolerance, the system
                    // is solved again, otherwise the loop ends. Once the weight has reached the
                    // ceiling, the entry weight is restored and one more solve runs with the rule
                    // off.
                    if (m_smoothingWeight < kCorrectionWeightCeiling) {
                        m_smoothingWeight = correctionRaised ? kRaiseFactor * m_smoothingWeight : kCorrectionFirstWeight;
                        correctionRaised = true;
                        if (!measured || w > tol) {
                            continue;
                        }
                        break;
                    }
                    m_smoothingWeight = entryWeight;
                    correctionRuleActive = false;
                    continue;
                }
            } else if (m_smoothingLimitSwitch > 0 && !limitRuleExhausted) {
                // After a raise the next result goes unchecked straight to the measurement, so a
                // family is measured between two raises. The stored result of the last check
                // survives this turn and is used when the deviation is within tolerance.
                if (skipCheckOnce) {
                    skipCheckOnce = false;
                } else {
                    lastLimitCheckFailed = !current->CheckControlPoints(false, nullptr);
                    if (lastLimitCheckFailed && raiseLimited(true)) {
                        skipCheckOnce = true;
                        continue;
                    }
                }
            }
        }
        // From here on a plain continue leads to a new solve. Moving to the next pass code clears
        // the flag afterwards, because the same family is then measured under another code.
        needSolve = true;

        // 2.4 Measure every sample.
        SetBoundaryCurves(m_continuitySides, pass, tangentPass, curvatureSides, *current);
        const int spans = std::max(m_knots.GetNumberOfKnots() - 1, 1);
        // Per span the largest deviation, the sum, the parameter-weighted sum and the number of
        // samples are gathered. The maximum ranks the spans for insertion, the two sums give the
        // place of a new knot, and the count tells how much data a span has.
        std::vector<double> spanMax(static_cast<std::size_t>(spans), 0.0);
        std::vector<double> spanSum(static_cast<std::size_t>(spans), 0.0);
        std::vector<double> spanWeighted(static_cast<std::size_t>(spans), 0.0);
        std::vector<int> spanCount(static_cast<std::size_t>(spans), 0);
        std::vector<int> sampleSpan(static_cast<std::size_t>(samples), 0);
        w = 0.0;
        int worstSample = -1;
        int worstForm = -1;
        double total = 0.0;
        int span = 0;
        for (int i = 0; i < samples; ++i) {
            const double t = m_parameters[static_cast<std::size_t>(i)];
            // A sample on a knot, within 1e-8, belongs to the span that ends there, the same side
            // that Solve uses. The walk goes forward only, so it depends on ascending parameters.
            // The value t is read before PointDeviation, which may move the stored parameter; the
            // span sums use the value the family was fitted with.
            while (span < spans - 1 && t > m_knots.GetKnot(span + 1) + kKnotEqual) {
                ++span;
            }
            sampleSpan[static_cast<std::size_t>(i)] = span;
            int form = -1;
            const double d = PointDeviation(*current, i, form, pass);
            if (d > w) {
                w = d;
                worstSample = i;
                worstForm = form;
            }
            const std::size_t s = static_cast<std::size_t>(span);
            ++spanCount[s];
            // Samples without a measure return a negative value. They still count as data of the
            // span but must not lower its sums.
            if (d > 0.0) {
                spanMax[s] = std::max(spanMax[s], d);
                spanSum[s] += d;
                spanWeighted[s] += d * t;
                total += d;
            }
        }
        const Krx3DPoint worstPoint =
            worstSample >= 0 ? SamplePoint(worstSample, worstForm >= 0 ? worstForm : 0) : Krx3DPoint();
        if (pass == 0) {
            m_positionDeviation = w;
            m_worstPositionPoint = worstPoint;
            positionMeasuredOn = current.Get();
        } else if (pass <= 3) {
            m_tangentDeviation = w;
            m_worstTangentPoint = worstPoint;
            tangentMeasuredOn = current.Get();
        } else {
            m_curvatureDeviation = w;
            m_worstCurvaturePoint = worstPoint;
            curvatureMeasured = true;
        }
        measured = true;

        // 2.5 Correction side decision.
        bool newSide = false;
        if (m_parameterCorrectionMode == 1 && m_correctionSide == 0 && m_continuitySides > 0 && samples > 2) {
            // The side with the larger recorded deviation decides. Its feet replace the interior
            // parameters only if they do not decrease; otherwise the side stays open and the next
            // measured pass may decide. Feet of 0.2, 0.5 and 0.4 are rejected because 0.4 lies
            // before 0.5.
            const int side = m_largestStartDeviation >= m_largestEndDeviation ? 1 : 2;
            const std::vector<double>& feet = side == 1 ? m_startFootParameters : m_endFootParameters;
            bool increasing = feet.size() >= static_cast<std::size_t>(samples);
            for (int i = 2; increasing && i <= samples - 2; ++i) {
                increasing = feet[static_cast<std::size_t>(i)] >= feet[static_cast<std::size_t>(i - 1)];
            }
            // The interior run must also stay between the end samples, or
            // the parameters would no longer be sorted.
            if (increasing && (feet[1] < m_parameters[0] ||
                               feet[static_cast<std::size_t>(samples - 2)] > m_parameters[static_cast<std::size_t>(samples - 1)])) {
                increasing = false;
            }
            if (increasing) {
                m_correctionSide = side;
                // The whole interior run is taken over at once; the first and last parameter stay,
                // so the covered range does not change. The family was solved with the old
                // parameters, which is why newSide later forces a solve before any knot is
                // inserted.
                for (int i = 1; i <= samples - 2; ++i) {
                    m_parameters[static_cast<std::size_t>(i)] = feet[static_cast<std::size_t>(i)];
                }
                newSide = true;
            }
        }

        // 2.6 Within tolerance (or no insertion at all): next pass code.
        if (!(w > tol) || (m_knotInsertionMode == 2 && !newSide)) {
            // The deviation is good, but the last control-point check failed. One more raise of
            // the weight is tried while the limit rule permits; the deviation is then measured
            // anew. Clearing the flag keeps this from repeating without a fresh failed check.
            if (lastLimitCheckFailed && m_knotInsertionMode != 2 && m_smoothingLimitSwitch > 0 &&
                !limitRuleExhausted) {
                lastLimitCheckFailed = false;
                if (raiseLimited(false)) {
                    continue;
                }
            }
            if (!nextPass()) {
                break;
            }
            needSolve = false;
            continue;
        }

        // 2.7 Above tolerance.
        if (spans >= samples) {
            // With as many spans as samples, one more knot would leave at least one span without a
            // sample of its own.
            break;
        }
        if (m_parameterCorrectionMode == 1) {
            for (std::pair<int, double>& placed : placedCandidates) {
                // A knot placed at a candidate sample has to follow when that sample's parameter
                // is corrected. The old value finds the knot, and the stored value is updated so
                // that the next pass finds it again. The first and last knot are never moved, as
                // they bound the domain.
                const int k = m_knots.FindKnotNear(placed.second, kKnotEqual);
                if (k > 0 && k < m_knots.GetNumberOfKnots() - 1) {
                    m_knots.SetKnot(k, m_parameters[static_cast<std::size_t>(placed.first)], 0, false);
                    placed.second = m_knots.GetKnot(k);
                }
            }
        }
        if (newSide) {
            continue;
        }

        // 2.8 Passes without knot insertion.
        bool decay = false;
        if (!insertionAllowed && best >= 0.0) {
            // While insertion is off, a pass must improve the worst deviation by at least 0.1
            // percent. From 2.0 to 1.9 is 5 percent and goes on; from 2.0 to 1.999 is 0.05 percent
            // and ends this phase. A solve with nothing changed gives 0 and ends it too.
            const double improvement = best > 0.0 ? (best - w) / best : 0.0;
            if (!(improvement >= kClose && passesWithoutInsertion <= kMaxPassesWithoutInsertion)) {
                if (w > best) {
                    restoreBest();
                    break;
                }
                // The position pass has stalled without getting worse. The fit goes on to the
                // tangent pass with second-row data correction switched on and, for a positive
                // schedule, with insertion allowed. The family is kept, so it is measured again
                // without a solve.
                if (pass == 0 && tangentPass > 0) {
                    m_tangentDataCorrection = 1;
                    if (m_knotInsertionSchedule > 0) {
                        insertionAllowed = true;
                    }
                    nextPass();
                    needSolve = false;
                    continue;
                }
                break;
            }
            if (w > best && best > 0.0) {
                decay = true;
            }
        }

        // 2.9 Stagnation.
        bool stagnated = false;
        // Stagnation is judged by the sum of the deviations, not by the worst one. Totals of 10,
        // 11 and 12 count 1 and then 2. In a later pass a family with closed ends gets 2 at once
        // when the total more than doubles, say from 10 to 25. A falling total resets the count.
        if (previousTotal >= 0.0 && total >= previousTotal) {
            stagnated = true;
            stagnation += (pass > 0 && total > 2.0 * previousTotal && m_closedFormCount > 0) ? 2 : 1;
        } else if (previousTotal >= 0.0) {
            stagnation = 0;
        }
        previousTotal = total;
        // Two bad passes end the refinement at once in tangent and curvature passes. In the
        // position pass they do so only when there are at most two samples per span, since with
        // more data than that new knots can still gain something.
        if (stagnation > 1 && (pass > 0 || samples <= 2 * spans)) {
            decay = true;
        }
        if (decay) {
            // In the position pass the weight is lowered first and the system solved again with
            // the same knots, as strong smoothing may be what holds the curves off the data. When
            // that is not possible the loop ends, going back to the best state if the present one
            // is worse.
            if (m_smoothingDecay != 0 && m_smoothingLimitSwitch == 0 && pass == 0 && m_smoothingWeight > kClose) {
                m_smoothingWeight *= m_smoothingDecayFactor;
                continue;
            }
            if (w > best && best >= 0.0) {
                restoreBest();
            }
            break;
        }

        // 2.10 Keep the best, then insert knots.
        if (!stagnated) {
            // The state is kept whenever the total did not stagnate, so best is the worst
            // deviation of the last pass with a falling total (or of the first one) and need not
            // be the smallest seen. Knots and parameters are saved together because restoreBest
            // needs a matching pair. This must happen before the insertion below changes the
            // knots.
            bestKnots.CopyFrom(m_knots);
            bestParameters = m_parameters;
            best = w;
        }
        if (!insertionAllowed) {
            ++passesWithoutInsertion;
            continue;
        }
        if (spanLimit > 0 && spans >= spanLimit) {
            break;
        }

        // 3. Knot insertion in the worst spans.
        const int perPassLimit = knotInsertion ? spans : 0;
        // Spans are taken from the largest deviation down, so the loop can stop at the first one
        // within tolerance; equal spans keep their order along the parameter. If insertion is
        // switched off by the caller the limit is 0, nothing is collected, and the step after the
        // loop lowers the smoothing or ends the fit.
        std::vector<int> spanOrder(static_cast<std::size_t>(spans));
        std::iota(spanOrder.begin(), spanOrder.end(), 0);
        std::stable_sort(spanOrder.begin(), spanOrder.end(), [&](int a, int b) {
            return spanMax[static_cast<std::size_t>(a)] > spanMax[static_cast<std::size_t>(b)];
        });
        std::vector<char> used(static_cast<std::size_t>(spans), 0);
        std::vector<std::pair<double, int>> collected;
        bool candidateUsedEarlier = false;
        for (const int s : spanOrder) {
            const std::size_t su = static_cast<std::size_t>(s);
            const double deviation = spanMax[su];
            if (!(deviation > tol) || static_cast<int>(collected.size()) >= perPassLimit) {
                break;
            }
            if (used[su] != 0) {
                continue;
            }
            used[su] = 1;
            const double a = m_knots.GetKnot(s);
            const double b = m_knots.GetKnot(s + 1);
            const double length = b - a;
            // The knot is aimed at the deviation-weighted mean parameter: deviations of 1 at 0.2
            // and 3 at 0.6 give (0.2 + 1.8) / 4 = 0.5. The midpoint is the fallback for an empty
            // sum, which would otherwise divide by zero.
            double t = spanSum[su] > 0.0 ? spanWeighted[su] / spanSum[su] : 0.5 * (a + b);
            if (m_knotInsertionMode == 1 && spanCount[su] < order) {
                // Snap to the nearer of the two samples around t.
                double below = a;
                double above = b;
                bool haveBelow = false;
                bool haveAbove = false;
                for (int i = 0; i < samples; ++i) {
                    const double p = m_parameters[static_cast<std::size_t>(i)];
                    if (p < t && (!haveBelow || p > below)) {
                        below = p;
                        haveBelow = true;
                    }
                    if (p >= t && (!haveAbove || p < above)) {
                        above = p;
                        haveAbove = true;
                    }
                }
                // On equal distances the upper sample wins. If samples lie on one side of t alone,
                // the nearest of these is taken.
                if (haveBelow && haveAbove) {
                    t = (t - below < above - t) ? below : above;
                } else if (haveAbove) {
                    t = above;
                } else if (haveBelow) {
                    t = below;
                }
            }
            auto raisable = [&](int knot) {
                // The end knots are excluded because they bound the domain, and a knot at the
                // multiplicity limit could not take another insertion without losing the
                // smoothness the rule asks for.
                return knot > 0 && knot < m_knots.GetNumberOfKnots() - 1 &&
                       m_knots.GetMultiplicity(knot) < maxMultiplicity;
            };
            bool snapped = false;
            if (t - a < kClose || b - t < kClose) {
                // A new knot closer than 0.001 to an existing one would create a tiny span. The
                // existing knot is raised instead if it may be. If not, a span shorter than 0.003
                // is passed over, because its midpoint would again lie close to both ends, and a
                // longer one is split in the middle.
                const int knot = t - a < kClose ? s : s + 1;
                if (raisable(knot)) {
                    t = m_knots.GetKnot(knot);
                    snapped = true;
                } else if (length < kShortSpan) {
                    continue;
                } else {
                    t = 0.5 * (a + b);
                }
            }
            int multiplicity = m_knotInsertionMode == 1 ? order - 3 : 1;

            // Candidates inside the span.
            const double margin = m_candidateKnotMode == 1 ? kClose : kCandidateMargin * length;
            // The candidate nearest to t wins, whichever list it comes from. Candidates near the
            // span ends are left out: a span from 0 to 1 accepts only those between 0.1 and 0.9,
            // or with candidate mode 1 those between 0.001 and 0.999.
            int chosenSample = -1;
            int chosenSampleEntry = -1;
            double chosenDistance = std::numeric_limits<double>::infinity();
            for (std::size_t k = 0; k < candSamples.size(); ++k) {
                const int index = candSamples[k];
                if (index < 0 || index >= samples) {
                    continue;
                }
                const double p = m_parameters[static_cast<std::size_t>(index)];
                if (p > a + margin && p < b - margin && std::fabs(p - t) < chosenDistance) {
                    chosenDistance = std::fabs(p - t);
                    chosenSample = index;
                    chosenSampleEntry = static_cast<int>(k);
                }
            }
            int chosenParameterEntry = -1;
            for (std::size_t k = 0; k < candParameters.size(); ++k) {
                const double p = candParameters[k];
                if (!(p > a + margin && p < b - margin)) {
                    continue;
                }
                // A candidate parameter replaces a chosen sample only if it is strictly nearer, so
                // a tie goes to the sample. If one is chosen, the sample is dropped afterwards and
                // at most one candidate stays selected.
                if (chosenSample < 0 && chosenParameterEntry < 0) {
                    chosenParameterEntry = static_cast<int>(k);
                    chosenDistance = std::fabs(p - t);
                } else if (std::fabs(p - t) < chosenDistance) {
                    chosenParameterEntry = static_cast<int>(k);
                    chosenDistance = std::fabs(p - t);
                }
            }
            if (chosenParameterEntry >= 0) {
                chosenSample = -1;
            }
            const bool haveCandidate = chosenSample >= 0 || chosenParameterEntry >= 0;
            // With a positive candidate mode, knots go to candidates only; a bad span without one
            // gets nothing in this pass.
            if (m_candidateKnotMode > 0 && !haveCandidate) {
                continue;
            }
            if (!haveCandidate && deviation < kSnapToKnot * tol && m_knotInsertionMode == 0) {
                // For a mild deviation, below three tolerances, raising an end knot of the span is
                // preferred to creating a new one. If neither end can be raised, the span is
                // skipped when something has been collected already; otherwise t is kept, so that
                // the pass still inserts a knot.
                const bool startOk = raisable(s);
                const bool endOk = raisable(s + 1);
                if (startOk && endOk) {
                    if (t - a < 0.5 * length) {
                        t = a;
                    } else {
                        t = b;
                    }
                    snapped = true;
                } else if (startOk) {
                    t = a;
                    snapped = true;
                } else if (endOk) {
                    t = b;
                    snapped = true;
                } else if (!collected.empty()) {
                    continue;
                }
            }
            if (m_knotInsertionMode == 0) {
                // The multiplicity grows with the deviation. For order 6, above 50 tolerances it
                // is 3, above 10 it is 2, otherwise 1; for order 4 it is 1 in each case. A chosen
                // candidate replaces this value with its own.
                if (deviation > kVeryHighDeviation * tol) {
                    multiplicity = std::max(multiplicity, order - 3);
                } else if (deviation > kHighDeviation * tol) {
                    multiplicity = std::max(multiplicity, order - 4);
                }
            }
            const bool high = deviation > kHighDeviation * tol;
            if (chosenSample >= 0) {
                t = m_parameters[static_cast<std::size_t>(chosenSample)];
                const std::size_t e = static_cast<std::size_t>(chosenSampleEntry);
                if (e < candSampleReductions.size()) {
                    // A reduction states how much multiplicity to give up: order 6 with a
                    // reduction of 2 gives 6 - 2 - 1 = 3. The list may be shorter than the
                    // candidates; entries beyond it fall back on the multiplicity rule.
                    multiplicity = std::max(order - candSampleReductions[e] - 1, 1);
                    candSampleReductions.erase(candSampleReductions.begin() + static_cast<long>(e));
                } else {
                    multiplicity = CandidateMultiplicity(m_candidateMultiplicityRule, order, high);
                }
                candSamples.erase(candSamples.begin() + static_cast<long>(e));
                // The sample index is stored with the knot value so that later passes can move the
                // knot along with the sample's corrected parameter.
                placedCandidates.emplace_back(chosenSample, t);
                candidateUsedEarlier = true;
            } else if (chosenParameterEntry >= 0) {
                const std::size_t e = static_cast<std::size_t>(chosenParameterEntry);
                t = candParameters[e];
                if (e < candParameterReductions.size()) {
                    multiplicity = std::max(order - candParameterReductions[e] - 1, 1);
                    candParameterReductions.erase(candParameterReductions.begin() + static_cast<long>(e));
                } else {
                    multiplicity = CandidateMultiplicity(2, order, high);
                }
                candParameters.erase(candParameters.begin() + static_cast<long>(e));
                candidateUsedEarlier = true;
            } else if (candidateUsedEarlier && !snapped) {
                // Once a candidate has been used in this pass, a freely placed knot in a further
                // span switches parameter correction off for the rest of the fit.
                m_parameterCorrectionMode = 0;
            }

            // Collect; values within the knot spacing are one knot.
            bool merged = false;
            // Two spans may ask for the same place, for instance when both snap to the knot
            // between them. Their multiplicities are added, 1 + 1 = 2, and the cap is applied at
            // insertion.
            for (std::pair<double, int>& entry : collected) {
                if (std::fabs(entry.first - t) < kClose) {
                    entry.second += multiplicity;
                    merged = true;
                    break;
                }
            }
            if (!merged) {
                collected.emplace_back(t, multiplicity);
            }
            // A neighbour with fewer samples than the order gets no knot of its own in this pass.
            // The knot just collected also changes the curves there, so the next measurement shows
            // whether that span still needs one.
            for (const int neighbour : {s - 1, s + 1}) {
                if (neighbour >= 0 && neighbour < spans && spanCount[static_cast<std::size_t>(neighbour)] < order) {
                    used[static_cast<std::size_t>(neighbour)] = 1;
                }
            }
        }
        const int controlBefore = m_knots.GetNumberOfControlPoints();
        for (const std::pair<double, int>& entry : collected) {
            const int near = m_knots.FindKnotNear(entry.first, kClose);
            const int existing = near >= 0 ? m_knots.GetMultiplicity(near) : 0;
            // Multiplicity already present counts towards the limit. With a limit of 3, one
            // existing knot and 4 requested, 2 are inserted; a full knot gives 0 and is left
            // alone.
            const int count = std::min(entry.second, maxMultiplicity - existing);
            if (count > 0) {
                m_knots.InsertKnot(entry.first, count, 0.0);
            }
        }
        const int controlAfter = m_knots.GetNumberOfControlPoints();
        // Nothing could be inserted, so a new solve would repeat the last result. The one change
        // left is a lower smoothing weight; without that option the fit ends here.
        if (controlAfter == controlBefore) {
            if (m_smoothingDecay != 0 && m_smoothingLimitSwitch == 0 && m_smoothingWeight > kClose) {
                m_smoothingWeight *= m_smoothingDecayFactor;
                continue;
            }
            break;
        }
        // More control points than samples can be determined only with the help of smoothing rows,
        // so with a negligible weight the loop ends before such a solve. The knots inserted just
        // now are discarded when the finish adopts the knot vector of the last solved family.
        if (controlAfter > samples && m_smoothingWeight < kClose) {
            break;
        }
    }

    // 4. Finish.
    if (!current) {
        current = first;
    }
    if (!current) {
        return false;
    }
    // The object holds the family it hands out (the loop may have changed
    // the knot vector after the last solve).
    AdoptFamily(*current);
    SetBoundaryCurves(m_continuitySides, pass, tangentPass, curvatureSides, *current);
    // The last family may never have been measured for position, for example after the best state
    // was restored or when later passes solved again. The boundary curves are set for code 0
    // first, as the measure reads them.
    if (positionMeasuredOn != current.Get()) {
        SetBoundaryCurves(m_continuitySides, 0, tangentPass, curvatureSides, *current);
        int sample = -1;
        int form = -1;
        m_positionDeviation = MeasureOnly(*current, 0, sample, form);
        m_worstPositionPoint = sample >= 0 ? SamplePoint(sample, form >= 0 ? form : 0) : Krx3DPoint();
    }
    if (tangentPass > 0 && tangentMeasuredOn != current.Get()) {
        SetBoundaryCurves(m_continuitySides, tangentPass, tangentPass, curvatureSides, *current);
        int sample = -1;
        int form = -1;
        m_tangentDeviation = MeasureOnly(*current, tangentPass, sample, form);
        m_worstTangentPoint = sample >= 0 ? SamplePoint(sample, form >= 0 ? form : 0) : Krx3DPoint();
    }
    if (m_boundaryValuesPerSample == 2 && !curvatureMeasured) {
        // Curvature is reported even if no curvature pass ran. Both sides are switched on for the
        // moment and the curves set for code 6, which fills the slots of both sides as far as the
        // forms exist. Start and end are then measured separately, so the worst point comes from
        // the worse side.
        const int sides = m_continuitySides;
        m_continuitySides = 3;
        SetBoundaryCurves(3, 6, 3, 3, *current);
        int startSample = -1;
        int startForm = -1;
        int endSample = -1;
        int endForm = -1;
        const double atStart = MeasureOnly(*current, 4, startSample, startForm);
        const double atEnd = MeasureOnly(*current, 5, endSample, endForm);
        m_continuitySides = sides;
        const bool startWorse = atStart >= atEnd;
        m_curvatureDeviation = startWorse ? atStart : atEnd;
        const int sample = startWorse ? startSample : endSample;
        const int form = startWorse ? startForm : endForm;
        m_worstCurvaturePoint = sample >= 0 ? SamplePoint(sample, form >= 0 ? form : 0) : Krx3DPoint();
    }
    // The measurements above replaced the boundary curves. They are set again for the final pass
    // code and the real continuity sides.
    SetBoundaryCurves(m_continuitySides, pass, tangentPass, curvatureSides, *current);
    return true;
}

// ------------------------------------------------------------ ordering test

bool KrxMonoFormFitting::CheckPointOrder(int& firstIndex, int& lastIndex, std::vector<int>& outOfOrder) {
    // Fits a smooth curve through the samples of the first and of the last form, projects the
    // samples back onto it and tests whether their feet advance. The indices stay at -1 on each
    // early exit, which lets a caller tell an undecided test from a found run.
    firstIndex = -1;
    lastIndex = -1;
    outOfOrder.clear();
    if (m_dimension != 3 && m_dimension != 4) {
        return true;
    }
    const int samples = UsableSampleCount();
    if (samples < 2) {
        return false;
    }
    std::vector<int> formsToTest = {0};
    if (m_formCount > 1) {
        formsToTest.push_back(m_formCount - 1);
    }
    std::vector<std::vector<double>> feet;
    for (const int form : formsToTest) {
        // The form's points with cumulative chord lengths as parameters.
        std::vector<double> coordinates(static_cast<std::size_t>(samples) * 3);
        std::vector<double> chord(static_cast<std::size_t>(samples), 0.0);
        std::vector<Krx3DPoint> points(static_cast<std::size_t>(samples));
        for (int i = 0; i < samples; ++i) {
            const std::size_t iu = static_cast<std::size_t>(i);
            points[iu] = SamplePoint(i, form);
            std::copy(points[iu].GetData(), points[iu].GetData() + 3, coordinates.begin() + static_cast<long>(iu * 3));
            // The parameters are summed distances: steps of 3 and 4 between three points give 0, 3
            // and 7. Repeated points get equal values, which Solve accepts; if the points are
            // practically all the same, the total is too small to fit over and the test fails.
            if (i > 0) {
                chord[iu] = chord[iu - 1] + points[iu].DistanceTo(points[iu - 1]);
            }
        }
        const double length = chord.back();
        if (!(length > kClose) || !std::isfinite(length)) {
            return false;
        }
        // One span of order 6 over the chord length, smoothed just enough
        // for a clean control polygon.
        const KrxKnotVector knots(6, 0.0, length, kClose);
        KrxMonoFormFitting fitting(knots, 3, 1, samples, chord, coordinates, 1);
        HevKrRefPtr<KrxNurbsMonoForm> curve;
        // The weights run 5, 10, 20 and so on up to 640. The first curve with a clean control
        // polygon is used; if none passes, the last one solved serves. The fit works on its own
        // object, so the samples and parameters of this one stay as they are.
        for (double weight = 5.0; weight < 1000.0; weight *= 2.0) {
            fitting.SetSmoothing(weight, 0, 4);
            if (!fitting.Solve()) {
                continue;
            }
            fitting.GetResult(curve);
            if (curve && curve->CheckControlPoints(false, nullptr)) {
                break;
            }
        }
        if (!curve) {
            return false;
        }
        std::vector<double> foot(static_cast<std::size_t>(samples));
        for (int i = 0; i < samples; ++i) {
            double t = chord[static_cast<std::size_t>(i)];
            // Each projection starts at the sample's chord length. The margin of a tenth of the
            // length lets feet fall beyond the curve ends, so samples lying outside them keep
            // distinct positions instead of piling up at the end.
            if (!FootParameter(curve.Get(), points[static_cast<std::size_t>(i)], t, 0.1 * length)) {
                return false;
            }
            foot[static_cast<std::size_t>(i)] = t;
        }
        feet.push_back(foot);
    }

    int first = 0;
    int last = samples - 1;
    for (const std::vector<double>& foot : feet) {
        int minIndex = 0;
        double minimum = foot[0];
        int maxIndex = samples - 1;
        double maximum = foot[0];
        for (int i = 1; i < samples; ++i) {
            const double t = foot[static_cast<std::size_t>(i)];
            if (t < minimum) {
                minimum = t;
                minIndex = i;
            }
            if (t > maximum) {
                maximum = t;
                maxIndex = i;
            }
        }
        // The run has to hold for both tested forms, so it begins at the later of the two minima
        // and ends at the earlier of the two maxima. Feet of 0.4, 0.1, 0.6 and 0.9 begin at sample
        // 1, which leaves sample 0 outside the run.
        first = std::max(first, minIndex);
        last = std::min(last, maxIndex);
    }
    std::vector<double> running(feet.size(), -std::numeric_limits<double>::infinity());
    if (first >= 0 && first < samples) {
        for (std::size_t k = 0; k < feet.size(); ++k) {
            running[k] = feet[k][static_cast<std::size_t>(first)];
        }
    }
    // Each foot is compared with the furthest one so far, not with its direct neighbour. Feet of
    // 0, 2, 1, 1.5 and 3 report samples 2 and 3, as both lie behind 2. Falling behind in one form
    // is enough, and a sample is listed once even if it does so in both.
    for (int i = first + 1; i <= last; ++i) {
        bool behind = false;
        for (std::size_t k = 0; k < feet.size(); ++k) {
            const double t = feet[k][static_cast<std::size_t>(i)];
            if (t < running[k]) {
                behind = true;
            }
            running[k] = std::max(running[k], t);
        }
        if (behind) {
            outOfOrder.push_back(i);
        }
    }
    firstIndex = first;
    lastIndex = last;
    return first == 0 && last == samples - 1 && outOfOrder.empty();
}

// ------------------------------------------------- short-run ordering check

bool KrxMonoFormFitting::ComputeInitialParameters(int& leaveOutAtStart, int& keepFromStart,
                                                  std::vector<int>& outOfOrder) {
    // Runs the ordering test for sets of three or four samples; other sizes return true with
    // nothing to cut. A return of false means that the outputs hold a run to keep or samples to
    // reorder.
    const int samples = UsableSampleCount();
    leaveOutAtStart = 0;
    keepFromStart = samples;
    outOfOrder.clear();
    if (samples != 3 && samples != 4) {
        return true;
    }
    int first = -1;
    int last = -1;
    std::vector<int> fallBack;
    if (CheckPointOrder(first, last, fallBack)) {
        return true;
    }
    if (first < 0 || last < first) {
        // The ordering test could not place the samples: nothing to cut.
        return true;
    }
    // The run goes from leaveOutAtStart up to, but not including, keepFromStart, both counted from
    // the first sample. With four samples and a run from 1 to 3 they become 1 and 4. The
    // out-of-order list uses the same original sample indices, not positions within the run.
    leaveOutAtStart = first;
    keepFromStart = last + 1;
    outOfOrder = fallBack;
    return false;
}

// The newer flange operator: the record in, a flange body and its deviations out.
#include "operators/flange/HevKrTopFlangeNewOperator.h"

#include <algorithm>
#include <cmath>

#include "operators/base/HevKrTopDeviationOperator.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrString.h"
#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

// Runs one flange computation from a parameter record and accepts the body only if its measured
// deviation stays within the record's approximation tolerance. Run first checks the curve and the
// law angles, then has ConfigureFlangeOperator copy the record into a newly created flange
// operator. After the computation it chooses one of three deviation measures by the circular and
// both-sides settings, with EdgeSampleDistance as the sampled one. The record is the only state
// carried through: its result is overwritten before the deviation is known and cleared again on
// refusal. Callers see 0 for a valid result and 3 for everything else.
HevKrTopFlangeNewParameter::HevKrTopFlangeNewParameter() = default;
HevKrTopFlangeNewParameter::~HevKrTopFlangeNewParameter() = default;

HevKrTopFlangeNewOperator::HevKrTopFlangeNewOperator() = default;
HevKrTopFlangeNewOperator::~HevKrTopFlangeNewOperator() = default;

namespace {

// Five degrees: the normal problem tolerance the newer feature fixes.
constexpr double kFlangeNewNormalProblemTolerance = 0.0872664626;
// Samples per edge of the flange curve when the deviation is taken on it.
constexpr int kFlangeNewEdgeSamples = 45;

// Both early exits and the normal end of Run use this test, so a result already in the record can
// still give 0 when no computation took place.
bool FlangeNewHasValidResult(const HevKrTopFlangeNewParameter& parameter) {
    return parameter.result && parameter.result->IsValid();
}

constexpr double kFlangeNewPi = 3.14159265358979323846;

// A tool's angle turns the flange about the curve's tangent: the open range
// (-pi, pi) names every direction once. An angle outside it (a value typed
// in degrees into the radians entry) is refused with the range, not turned
// round without a word. False, with the message posted, for such a law.
bool FlangeNewAnglesInRange(const std::vector<double>& angles) {
    for (double a : angles) {
        // The bound itself is refused, since pi and -pi name the same direction. With 90 typed as
        // if in degrees, 90 >= 3.14159 holds and the message shows 90 * 57.2958, that is 5156.62
        // degrees.
        if (std::isfinite(a) && std::fabs(a) >= kFlangeNewPi) {
            const double degrees = 180.0 / kFlangeNewPi;
            PostErrorMessageWithArguments(
                "FlangeAngleOutOfRange", "ZorFlangeDlgWnd",
                {HevKrWString(HevKrString(a * degrees, "%.6g")), HevKrWString(HevKrString(-180.0, "%.6g")),
                 HevKrWString(HevKrString(180.0, "%.6g"))},
                HevKrMessageError);
            // The first angle out of range ends the check, so at most one message is posted per
            // run.
            return false;
        }
    }
    return true;
}

}  // namespace

double HevKrTopFlangeNewOperator::RoundSupportPointDeviation(double value) {
    // Five decimals, rounded up: a figure rounded down would read below the
    // distance it stands for.
    if (!(value > 0.0)) return value;
    // A distance below the rounding's slack is no distance: 0, never the
    // -0 that ceil gives just below zero (a stored -0 reads back as 0 and
    // the file would not be written again byte for byte).
    const double rounded = std::ceil(value * 100000.0 - 1e-9) / 100000.0;
    return rounded > 0.0 ? rounded : 0.0;
}

double HevKrTopFlangeNewOperator::EdgeSampleDistance(const HevKrRefPtr<HevKrTopObject>& flangeCurve,
                                                     const HevKrRefPtr<HevKrTopObject>& result) {
    auto* curveBody = dynamic_cast<HevKrTopBody*>(flangeCurve.Get());
    auto* resultBody = dynamic_cast<HevKrTopBody*>(result.Get());
    // A dynamic_cast of a null pointer yields null, so empty handles take this exit as well as
    // objects that are not bodies.
    if (curveBody == nullptr || resultBody == nullptr) {
        return 0.0;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    curveBody->GetEdgesWithSenses(edges, 0, nullptr);
    double largest = 0.0;
    for (const auto& edge : edges) {
        if (!edge) {
            continue;
        }
        double t0 = 0.0, t1 = 0.0;
        edge->GetDomain(t0, t1);
        for (int i = 0; i < kFlangeNewEdgeSamples; ++i) {
            // Dividing by 44, not 45, puts the first sample on t0 and the last on t1. Over a
            // domain from 0 to 22 the samples lie 0.5 apart.
            const double t = t0 + (t1 - t0) * static_cast<double>(i) / (kFlangeNewEdgeSamples - 1);
            Krx3DPoint point;
            edge->Evaluate(t, point);
            const double d = resultBody->ClosestPoint(point, nullptr, nullptr, 0.0);
            // A negative or NaN return does not count as a distance. If no sample yields one, the
            // function returns 0, the same value as for a perfect fit.
            if (d >= 0.0) {
                largest = std::max(largest, d);
            }
        }
    }
    return largest;
}

void HevKrTopFlangeNewOperator::ConfigureFlangeOperator(const HevKrTopFlangeNewParameter& parameter,
                                                        const Krx3DPoint& origin, HevKrTopFlangeOperator& flange) {
    // With type 1 the record holds the lengths as percentages and the flange operator gets
    // fractions: 50 is passed as 0.5. Other types pass the lengths unchanged.
    const bool fraction = parameter.overcrowningType == 1;
    if (parameter.overcrowning) {
        flange.SetOvercrowning(fraction ? parameter.overcrowningLength1 / 100.0 : parameter.overcrowningLength1,
                                fraction ? parameter.overcrowningLength2 / 100.0 : parameter.overcrowningLength2,
                                parameter.overcrowningAdaptAngle, parameter.overcrowningType);
    } else {
        // Switching overcrowning off is expressed through zero lengths; the angle setting and the
        // type are still handed over.
        flange.SetOvercrowning(0.0, 0.0, parameter.overcrowningAdaptAngle, parameter.overcrowningType);
    }
    flange.SetCircular(parameter.circular, parameter.circularRadius, parameter.circularMode);

    flange.timeMeasurement = false;
    // The order and parametrisation modes are capped at 1 here, and the two overflow fields set
    // below carry what the cap removes. Mode 0 becomes 0 with overflow 0, mode 1 becomes 1 with 0,
    // and mode 2 becomes 1 with 1. Change the cap and the flags together.
    flange.SetApproximation(parameter.approximationOrder, std::min(parameter.orderMode, 1),
                             parameter.approximationTolerance, parameter.smoothingFactor,
                             std::min(parameter.parametrisationMode, 1), parameter.segmentTolerance,
                             parameter.normalTolerance, kFlangeNewNormalProblemTolerance, 1, 0,
                             parameter.createBezier, true);
    flange.orderDefinitionOverflow = parameter.orderMode > 1 ? 1 : 0;
    flange.parametrisationOverflow = parameter.parametrisationMode > 1 ? 1 : 0;
    flange.SetLaws(parameter.lawPositions, parameter.lawLengths, parameter.lawAngles);
    // The literals are the settings fixed for this feature; only the direction, normal type and
    // shaft measure come from the record. The arguments are positional and mix bool, int and
    // double, which convert into each other, so the compiler may accept two swapped values.
    flange.SetFlangeParameters(2.0, 0.5, 4, false, parameter.direction, origin, parameter.normalType, 1, 3, 0,
                                0, 0, -1, 1, 0, parameter.shaftMeasure, 0.6, true);
    flange.SetEdgeExtension(parameter.edge1Extend, parameter.edge2Extend, parameter.edge1ExtendValue,
                             parameter.edge2ExtendValue);
    flange.UpdateOneSidedFlag();
    flange.SetSegmentationMode(0);
    flange.displayFlangePoints = 0;
    flange.SetUseFixSupportNormal(true);
    // The shift by one keeps 0 free for a one-sided flange: connection mode 0 is passed as 1 and
    // mode 1 as 2, but only when both sides are requested.
    flange.SetBothSides(parameter.bothSides ? parameter.bothConnectionMode + 1 : 0, parameter.bothLengthMode,
                         parameter.bothLengthFactor);
    flange.SetNormalSmoothingFactor(0.0);
}

int HevKrTopFlangeNewOperator::Run(HevKrTopFlangeNewParameter& parameter) {
    const HevKrRefPtr<HevKrTopObject> flangeCurve = parameter.flangeCurve;
    const HevKrRefPtr<HevKrTopObject> support = parameter.supportSurface;
    const HevKrRefPtr<HevKrTopObject> target = parameter.targetSurface;
    // Without a curve nothing is computed and the record stays untouched, so the result it already
    // holds decides the return value.
    if (!flangeCurve) {
        return FlangeNewHasValidResult(parameter) ? 0 : 3;
    }
    if (!FlangeNewAnglesInRange(parameter.lawAngles)) {
        return 3;
    }
    try {
        HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
        HevKrRefPtr<HevKrTopFlangeOperator> flange;
        CreateTopFlangeOperator(flange, config);
        if (!flange) {
            return FlangeNewHasValidResult(parameter) ? 0 : 3;
        }
        flange->SetInputs(flangeCurve, support, target, nullptr);
        Krx3DPoint origin;
        // If the curve object is not a body, the origin keeps its default-constructed value. The
        // normal is taken only because the call delivers one.
        if (auto* curveBody = dynamic_cast<HevKrTopBody*>(flangeCurve.Get())) {
            Krx3DVector unusedNormal;
            curveBody->GetMidPoint(origin, unusedNormal);
        }
        ConfigureFlangeOperator(parameter, origin, *flange);

        HevKrRefPtr<HevKrTopObject> result;
        // Saved before the run because the tolerance refusal below puts these two figures back.
        const double keptDeviation = parameter.resultDeviation;
        const double keptNormalDeviation = parameter.resultNormalDeviation;
        flange->Run(result);
        // This replaces any earlier result even when the new one is empty. In that case the
        // deviations keep their old values and the final check returns 3.
        parameter.result = result;
        if (result) {
            double fitting = 0.0, internal = 0.0, angle = 0.0, normal = 0.0, base = 0.0, baseTangent = 0.0;
            double targetDeviation = 0.0, junction = 0.0, flangeAngle = 0.0, supportPoint = 0.0;
            int segments = 0, faces = 0, controlPoints = 0, polygons = 0;
            flange->GetResultValues(fitting, internal, angle, normal, segments, faces, controlPoints, base,
                                    baseTangent, targetDeviation, polygons, junction, flangeAngle, supportPoint);
            // The internal deviation is the lower limit of the reported figure in each branch
            // below.
            const double a = internal;
            double s = RoundSupportPointDeviation(supportPoint);
            const bool circularTwo = parameter.circular && parameter.circularMode == 2;
            // Circular mode 0 is tested first, so it wins over the both-sides setting and uses the
            // internal deviation alone.
            if (parameter.circular && parameter.circularMode == 0) {
                parameter.resultDeviation = std::max(a, 0.0);
            } else if (parameter.bothSides && parameter.bothConnectionMode == 0) {
                parameter.resultDeviation = std::max(a, EdgeSampleDistance(flangeCurve, result));
            } else {
                // Both-sided and circular mode 2 flanges start out needing the sampled distance,
                // and a surface found to start at the flange curve lifts that need. Other flanges
                // never fall back: if no surface can be measured, the support point deviation in s
                // stands alone.
                bool fallback = parameter.bothSides || circularTwo;
                auto* resultBody = dynamic_cast<HevKrTopBody*>(result.Get());
                auto* curveBody = dynamic_cast<HevKrTopBody*>(flangeCurve.Get());
                HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(flangeCurve.Get());
                if (resultBody != nullptr && curveBody != nullptr && factory) {
                    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
                    resultBody->GetSurfaces(surfaces);
                    HevKrTopDeviationOperator deviation;
                    for (const auto& surface : surfaces) {
                        if (!surface) {
                            continue;
                        }
                        // The iso curve at the surface's start V is the side compared with the
                        // flange curve. This local base hides the double of the same name filled
                        // by GetResultValues.
                        HevKrRefPtr<KrxCurve> base =
                            HevKrRefPtr<KrxCurve>::Adopt(surface->GetIsoCurve(surface->GetStartV(), false));
                        if (!base) {
                            continue;
                        }
                        HevKrRefPtr<HevKrTopBody> baseBody = factory->CreateBodyFromCurve(config.Get(), base, false);
                        double smallest = 0.0, largest = 0.0;
                        if (!deviation.ComputeCurveDistances(baseBody, HevKrRefPtr<HevKrTopBody>(curveBody),
                                                             smallest, largest)) {
                            continue;
                        }
                        if (parameter.bothSides || circularTwo) {
                            // Only a surface that starts at the flange curve counts.
                            if (smallest < parameter.approximationTolerance) {
                                // With a tolerance of 0.01, a surface whose smallest distance is
                                // 0.002 counts and its largest distance enters s, while one no
                                // nearer than 5 is passed over and leaves fallback as it was.
                                s = std::max(s, largest);
                                fallback = false;
                            }
                        } else {
                            s = std::max(s, largest);
                        }
                    }
                }
                if (fallback) {
                    parameter.resultDeviation = std::max(a, EdgeSampleDistance(flangeCurve, result));
                } else {
                    parameter.resultDeviation = std::max(a, s);
                }
            }
            parameter.resultNormalDeviation = normal;
            // The figure is the result measured against what was asked: a
            // flange farther from it than the approximation tolerance is no
            // result, and the designer is told how far it went.
            if (!(parameter.resultDeviation <= parameter.approximationTolerance)) {
                // The negated comparison also refuses a NaN deviation, while one equal to the
                // tolerance is accepted. The message must be posted before the old figure is
                // restored, because it reads the new one from the record.
                PostErrorMessageWithArguments("FlangeOutsideTolerance", "ZorFlangeDlgWnd",
                                              {HevKrWString(HevKrString(parameter.resultDeviation, "%.4g")),
                                               HevKrWString(HevKrString(parameter.approximationTolerance, "%.4g"))},
                                              HevKrMessageError);
                // The refused body is dropped and the earlier figures return, but the earlier
                // result does not, since it was already overwritten.
                parameter.result = nullptr;
                parameter.resultDeviation = keptDeviation;
                parameter.resultNormalDeviation = keptNormalDeviation;
                return 3;
            }
        }
    } catch (const HevKrException&) {
        parameter.result = nullptr;
        return 3;
    }
    // A result that exists but is not valid stays in the record although 3 is returned.
    return FlangeNewHasValidResult(parameter) ? 0 : 3;
}

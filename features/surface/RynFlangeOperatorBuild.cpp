// The build of the flange feature: the inputs and the parameter list become
// the settings of the flange topology operator (or of the extension
// operator), the run's result goes to the result cell, its statistics back
// into the list, the support-point deviation is measured again, and the
// flange's warnings are posted.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "operators/base/HevKrTopDeviationOperator.h"
#include "features/surface/RynFlangeOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrTimer.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParValueAccess.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/flange/HevKrTopFlangeNewOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

// Half a degree: a base normal deviation above it is a failed transition.
constexpr double kBaseNormalLimit = 0.00872664626;

// The pointer is tested before IsValid is called, so an empty cell counts as no valid result.
bool HasValidResult(const HevKrRefPtr<HevKrTopObject>& result) { return result && result->IsValid(); }

}  // namespace

// The support deviation s decides first. Within the tolerance, or with the point-on-support switch
// on, the internal deviation i alone can raise a warning. Beyond it, the larger of the two names
// the cause: with a = 0.01 and s = 0.03, i = 0.02 gives "DeviationToSupportBiggerThanTolerance",
// while i = 0.05 gives "InternalTransitionFailed". At i equal to s, both above a, the internal
// message wins.
const char* RynFlangeOperator::SelectTransitionWarning(double s, double a, double i, bool usePointOnSupport) {
    if (s <= a || usePointOnSupport) {
        return i > a ? "InternalTransitionFailed" : nullptr;
    }
    return (i <= a || i < s) ? "DeviationToSupportBiggerThanTolerance" : "InternalTransitionFailed";
}

// Settles the cases that need no measurement first, then compares the start row of the result's
// faces with the flange curve, and falls back to edge sampling when no face could serve as the
// reference. The value returned goes into the list and into the choice of the transition warning,
// so a change here alters both.
double RynFlangeOperator::RemeasureSupportDeviation(const HevKrRefPtr<HevKrTopObject>& curve,
                                                    const HevKrRefPtr<HevKrTopObject>& result, double rounded,
                                                    int bothCode) {
    const HevKrParList* list = GetParameterList();
    const bool circular = list->GetBool(HevKrWString(u"Circular"));
    const int circularMode = list->GetInt(HevKrWString(u"CircularMode"));
    // This test precedes the others: a circular flange in mode 0 reports 0 even when the
    // point-on-support switch or both sides are set.
    if (circular && circularMode == 0) {
        return 0.0;
    }
    const bool usePointOnSupport = list->GetBool(HevKrWString(u"UsePointOnSupport"));
    if (usePointOnSupport) {
        return rounded;
    }
    const bool bothSides = list->GetInt(HevKrWString(u"BothSides")) > 0;
    const double a = list->GetDouble(HevKrWString(u"ApproxTolerance"));
    // For a flange, Execute passes the connection mode plus one, so code 1 means connection mode 0
    // with both sides on. The face measurement below is then skipped entirely.
    if (bothSides && bothCode == 1) {
        return HevKrTopFlangeNewOperator::EdgeSampleDistance(curve, result);
    }
    const bool circularTwo = circular && circularMode == 2;
    double deviation = rounded;
    // While sample is true, no face has yet been found that touches the flange curve. Two-sided
    // and circular mode 2 results start that way; in the other cases each measured face counts at
    // once.
    bool sample = bothSides || circularTwo;
    auto* resultBody = dynamic_cast<HevKrTopBody*>(result.Get());
    auto* curveBody = dynamic_cast<HevKrTopBody*>(curve.Get());
    // The factory comes from the curve object and builds the temporary bodies below. If it is
    // missing, or either object is not a body, the loop is skipped and the rounded value stands
    // unless sampling is due.
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(curve.Get());
    if (resultBody != nullptr && curveBody != nullptr && factory) {
        HevKrRefPtr<HevKrConfig> config = GetConfig();
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        resultBody->GetSurfaces(surfaces);
        HevKrTopDeviationOperator measure;
        for (const auto& surface : surfaces) {
            if (!surface) {
                continue;
            }
            // The face's start row is where it leaves the flange curve.
            HevKrRefPtr<KrxCurve> base = HevKrRefPtr<KrxCurve>::Adopt(surface->GetIsoCurve(surface->GetStartV(), false));
            if (!base) {
                continue;
            }
            HevKrRefPtr<HevKrTopBody> baseBody = factory->CreateBodyFromCurve(config.Get(), base, false);
            double smallest = 0.0;
            double largest = 0.0;
            // A face whose base body or distances cannot be obtained adds nothing; it neither
            // raises the deviation nor clears sample.
            if (!baseBody ||
                !measure.ComputeCurveDistances(baseBody, HevKrRefPtr<HevKrTopBody>(curveBody), smallest, largest)) {
                continue;
            }
            if (!sample) {
                // The largest distance is taken over the faces, starting from the rounded run
                // value, so measuring can raise that value but not lower it.
                deviation = std::max(deviation, largest);
            } else if (smallest < a) {
                // A face counts here once its start row comes closer to the curve than the
                // approximation tolerance. With a = 0.01 and rounded = 0.001, a face with
                // distances 0.5 to 0.6 is passed over, and a following one with 0.002 to 0.004
                // raises the deviation to 0.004. Clearing sample lets later faces count through
                // the branch above and cancels the fallback.
                deviation = std::max(deviation, largest);
                sample = false;
            }
        }
    }
    if (sample) {
        // No face touched the curve, so the sampled edge distance replaces the rounded value
        // instead of being combined with it.
        deviation = HevKrTopFlangeNewOperator::EdgeSampleDistance(curve, result);
    }
    return deviation;
}

// Several of the values tested are read back from the parameter list, so Execute must write the
// run's statistics before calling this. The tests are independent and one build can post several
// warnings; the transition choice contributes at most one.
void RynFlangeOperator::PostResultWarnings(int mode, double s, double i) {
    const HevKrParList* list = GetParameterList();
    const double a = list->GetDouble(HevKrWString(u"ApproxTolerance"));
    const double n = list->GetDouble(HevKrWString(u"NormalTolerance"));
    // This test stands before the mode check because the feature update must still report it.
    if (list->GetInt(HevKrWString(u"ResultPolygonsNotOk")) > 0) {
        PostErrorMessage("NotAllControlPolygonsOK", kMessageTable, 2);
    }
    if (mode == 3) {
        return;
    }
    if (m_flange && m_flange->targetDeviation > a) {
        PostErrorMessage("TargetSurfaceNotMet", kMessageTable, 2);
    }
    if (const char* key = SelectTransitionWarning(s, a, i, list->GetBool(HevKrWString(u"UsePointOnSupport")))) {
        PostErrorMessage(key, kMessageTable, 2);
    }
    // A large normal deviation is reported only while the base tangent deviation is below the same
    // tolerance. With n = 0.1, a normal deviation of 0.3 warns at a base tangent deviation of 0.05
    // but not at 0.2.
    if (list->GetDouble(HevKrWString(u"ResultNormalDeviation")) > n &&
        list->GetDouble(HevKrWString(u"BaseTangentDeviation")) < n) {
        PostErrorMessage("NormalTransitionFailed", kMessageTable, 2);
    }
    if (list->GetDouble(HevKrWString(u"BaseNormalDeviation")) > kBaseNormalLimit) {
        PostErrorMessage("BaseSurfaceTransitionFailed", kMessageTable, 2);
    }
}

// Works in three stages: inputs and law are checked while the result cell is still untouched, then
// one of the two topology operators runs, then its result and statistics are stored. Failures in
// the first stage return 3 and keep the earlier result; from the run onwards the cell is handed
// whatever the run produced. The final answer is judged by the cell, not by the local result.
int RynFlangeOperator::Execute(int mode) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return 3;
    }
    auto getInt = [&](const char16_t* name) { return list->GetInt(HevKrWString(name)); };
    auto getBool = [&](const char16_t* name) { return list->GetBool(HevKrWString(name)); };
    auto getDouble = [&](const char16_t* name) { return list->GetDouble(HevKrWString(name)); };

    // 1. The inputs; the result cell keeps what it holds.
    HevKrRefPtr<HevKrTopObject> curve = InputObject(u"FlangeCurve");
    HevKrRefPtr<HevKrTopObject> support = GetSupportObject(InputObject(u"SupportSurface"));
    HevKrRefPtr<HevKrTopObject> target = InputObject(u"TargetSurface");

    // 2. Without a flange curve, a journal or the topology operators nothing
    // is built, and that is a failure even when the cell still holds the
    // result of an earlier build: the feature's input is gone. The earlier
    // result stays in the cell.
    if (!curve || !GetJournal() || (!m_flange && !CreateTopOperator())) {
        return 3;
    }

    std::unique_ptr<HevKrTimer> timer;
    // The timer starts before the law is built, so the printed time covers the preparation as well
    // as the run. An early return destroys it without printing.
    if (getBool(u"TimeMeasurement")) {
        timer = std::make_unique<HevKrTimer>();
    }
    std::vector<double> stations;
    std::vector<double> lengths;
    std::vector<double> angles;
    try {
        Krx3DVector targetDirection;
        // This comes before the law is built and the frame is read, because a point or line target
        // rewrites the lengths, the angles and the "Direction" frame in the list. Run later, the
        // law would still hold the old values.
        ApplyPointOrLineTarget(list, targetDirection);
        // The inputs must reach the operator before BuildToolLaw, which projects bound tool
        // positions through it onto the flange curve.
        m_flange->SetInputs(curve, support, target, GetJournal());
        // BuildToolLaw posts "ToolSortingViolated" itself for a bad range, so no second message is
        // added here.
        if (!BuildToolLaw(stations, lengths, angles)) {
            return 3;
        }
    } catch (const HevKrException&) {
        // Geometry the target or the projections cannot measure: nothing is
        // built and the earlier result stays.
        PostErrorMessage("NoResult", kMessageTable, 3);
        return 3;
    }
    // Lengths and angles that are no numbers would make a strip of no
    // numbers: nothing is built and the earlier result stays.
    for (std::size_t k = 0; k < stations.size(); ++k) {
        // BuildToolLaw fills the three vectors in step, so one index serves them all. The check
        // stands before SetLaws and SetExtension, which would otherwise receive infinities or NaN.
        if (!std::isfinite(stations[k]) || !std::isfinite(lengths[k]) || !std::isfinite(angles[k])) {
            PostErrorMessage("NoResult", kMessageTable, 3);
            return 3;
        }
    }

    // 7. Tolerances and switches.
    const int parametrisationAsked = getInt(u"Parametrisierung");
    const int orderModeAsked = getInt(u"OrderDefMode");
    // Requests above 1 are capped here, and the flange branch passes the excess on separately: an
    // asked value of 2 becomes 1 with parametrisationOverflow set to 1. The order mode follows the
    // same scheme.
    const int parametrisation = std::min(parametrisationAsked, 1);
    const int orderMode = std::min(orderModeAsked, 1);
    const double assembleFactor = getDouble(u"AssembleToleranceFactor");
    const double normalProblemTolerance = getDouble(u"NormalProblemTolerance");
    const double positionTolerance = getDouble(u"PositionTolerance");
    const int parameterCorrection = getBool(u"ParamterCorrection") ? 1 : 0;
    const int order = getInt(u"ApproxOrder");
    const double approxTolerance = getDouble(u"ApproxTolerance");
    const double normalTolerance = getDouble(u"NormalTolerance");
    const double segmentTolerance = getDouble(u"SegmentTolerance");
    const double smoothing = getDouble(u"SmoothingFactor");
    const bool bothSides = getInt(u"BothSides") > 0;
    const int bothConnectionMode = getInt(u"BothConnectionMode");

    // 8. Overcrowning.
    double h1 = 0.0;
    double h2 = 0.0;
    OvercrowningLengths(getBool(u"OvercrowningChecked"), getBool(u"OvercrowningLengthEqual"),
                        getInt(u"OvercrowningType"), getDouble(u"OvercrowningLength"),
                        getDouble(u"OvercrowningLength2"), h1, h2);
    // The switch overrides the stored mode: when it is on, 1 is passed whatever
    // "OvercrowningAdaptAngle" holds.
    const int adaptAngle = getBool(u"AdaptAngleToOverCrown") ? 1 : getInt(u"OvercrowningAdaptAngle");
    m_flange->SetOvercrowning(h1, h2, adaptAngle, getInt(u"OvercrowningType"));
    // 9. Circular flange.
    m_flange->SetCircular(getBool(u"Circular"), getDouble(u"CircularRadius"), getInt(u"CircularMode"));
    // 10. Normal smoothing and the direction frame.
    const double normalSmoothing = getBool(u"AngularCorrection") ? getDouble(u"AddNormalSmoothingFactor") : 0.0;
    const int displayPoints = getInt(u"DisplayFlangePoints");
    // The frame is read here, after the target handling, so a direction turned towards a point or
    // line target is the one used.
    HevKrParValueAccess frame(list, HevKrWString(u"Direction"));
    const KrxMatPlane plane = frame.GetPlane();
    Krx3DVector direction;
    Krx3DPoint directionPoint;
    plane.GetNormal(direction);
    plane.GetOrigin(directionPoint);

    // 11. The variant.
    const int v = getInt(u"FlangeIntValue");
    int continuity = getInt(u"Continuity");
    bool odd = false;
    const bool extension = v >= 6;
    // Variants 1 to 5 encode continuity and an odd flag, overriding the "Continuity" entry.
    // Integer division gives 1 for v = 1, 2 for 2 and 3, and 3 for 4 and 5; the flag is set for 1,
    // 3 and 5. A value of 0 or less leaves the entry as read. ConfigureTopOperator repeats this
    // mapping, so both places must change together.
    if (v >= 1 && v <= 5) {
        continuity = std::min(v / 2 + 1, 3);
        odd = v % 2 == 1;
    }
    // 12. Segmentation.
    int segmentation = 0;
    bool createBezier = false;
    bool segmentationFlag = false;
    GetSegmentationSettings(segmentation, createBezier, segmentationFlag);

    HevKrRefPtr<HevKrConfig> config = GetConfig();
    // Both branches use the configuration, so a default one is made when the feature has none.
    if (!config) {
        config = HevKrMakeRef<HevKrConfig>(1, 1);
    }
    // The extension branch leaves this at the raw connection mode; the flange branch replaces it
    // with its own coding before the run.
    int bothCode = bothConnectionMode;
    HevKrRefPtr<HevKrTopObject> result;
    try {
        if (!extension) {
            // 13. The flange.
            int lawType = 4;
            bool lawFlag = false;
            GetLawType(lawType, lawFlag);
            m_flange->SetConfiguration(config);
            m_flange->timeMeasurement = getBool(u"TimeMeasurement");
            m_flange->SetApproximation(order, orderMode, approxTolerance, smoothing, parametrisation,
                                       segmentTolerance, normalTolerance, normalProblemTolerance,
                                       parameterCorrection, segmentation, createBezier ? 1 : 0, segmentationFlag);
            m_flange->orderDefinitionOverflow = orderModeAsked > 1 ? 1 : 0;
            m_flange->parametrisationOverflow = parametrisationAsked > 1 ? 1 : 0;
            // BuildToolLaw only fills the vectors, so the law reaches the operator here. It has at
            // least two stations, the start and the end.
            m_flange->SetLaws(stations, lengths, angles);
            m_flange->SetFlangeParameters(
                assembleFactor, positionTolerance, lawType, lawFlag, direction, directionPoint,
                getBool(u"FlangeNormalType"), getInt(u"LevelOfDiscretization"), getInt(u"FlangeNormalMode"),
                getBool(u"UsePointOnSupport") ? 1 : 0, getInt(u"AdaptConnection"), getBool(u"SpecialRotation") ? 1 : 0,
                odd ? 1 : 0, getBool(u"FlangeBoolValue") ? 1 : 0, continuity, getBool(u"SchachtMass"),
                getDouble(u"FlangeDoubleValue"), getBool(u"FlangeBoolValue2"));
            m_flange->SetEdgeExtension(getBool(u"Edge1Extend"), getBool(u"Edge2Extend"),
                                       getDouble(u"Edge1ExtendValue"), getDouble(u"Edge2ExtendValue"));
            m_flange->UpdateOneSidedFlag();
            m_flange->SetSegmentationMode(0);
            m_flange->displayFlangePoints = displayPoints;
            m_flange->SetUseFixSupportNormal(getBool(u"UseFixSupportNormal"));
            // The value 0 is kept for one-sided flanges, so the connection modes are shifted up by
            // one: mode 0 becomes 1 and mode 1 becomes 2. RemeasureSupportDeviation relies on this
            // coding.
            bothCode = bothSides ? bothConnectionMode + 1 : 0;
            m_flange->SetBothSides(bothCode, getInt(u"BothLengthMode"), getDouble(u"BothLengthFactor"));
            m_flange->SetNormalSmoothingFactor(normalSmoothing);
            m_flange->Run(result);
        } else {
            // 14. The edge extension, as long as the law's first length.
            m_extend->SetConfig(config.Get());
            m_extend->SetInputs(curve.Get(), support.Get());
            // Variant 6 passes 0, and 7 or anything above passes 1. Taking the front element needs
            // no check, since a successful BuildToolLaw puts "Length1" there; the other stations
            // have no effect on the extension.
            m_extend->SetExtension(v == 6 ? 0 : 1, lengths.front(), 0);
            m_extend->SetJournal(GetJournal().Get());
            m_extend->SetParameters(order, orderMode, approxTolerance, smoothing, parametrisation, segmentTolerance,
                                    normalTolerance, normalTolerance, parameterCorrection);
            m_extend->SetTolerances(assembleFactor, positionTolerance, 0.01, 0.1);
            m_extend->SetTraceLevels(0, 0);
            m_extend->SetKeepSupport(0);
            int status = 0;
            m_extend->Run(status);
            m_extend->GetResult(result);
        }
    } catch (const HevKrException&) {
        // Whatever the run had put into the result before throwing is dropped, so the code below
        // takes the path of a build without a result.
        result.Reset();
    }
    // The result is handed over even when empty. The early exits above return before this line,
    // which is how they preserve the earlier result.
    SetResult(result);

    // 15. The result values and warnings.
    if (!result) {
        // A result the run refused has its reason posted already.
        if (extension || m_flange->runStatus != 3) PostErrorMessage("NoResult", kMessageTable, 3);
    } else {
        double fitting = 0.0, internal = 0.0, angle = 0.0, normal = 0.0, baseNormal = 0.0, baseTangent = 0.0;
        double targetDeviation = 0.0, junction = 0.0, flangeAngle = 0.0, supportPoint = 0.0;
        int segments = 0, faces = 0, controlPoints = 0, polygons = 0;
        m_flange->GetResultValues(fitting, internal, angle, normal, segments, faces, controlPoints, baseNormal,
                                  baseTangent, targetDeviation, polygons, junction, flangeAngle, supportPoint);
        double s = HevKrTopFlangeNewOperator::RoundSupportPointDeviation(supportPoint);
        // Outside the feature update the rounded run value is only the starting point and the
        // measured one takes its place. From here on s is used for the stored deviations and for
        // the warnings alike.
        if (mode != 3) {
            s = RemeasureSupportDeviation(curve, result, s, bothCode);
        }
        // The overall deviation is the worse of the internal and the support deviation: 0.002 and
        // 0.005 give 0.005 before rounding.
        list->SetDouble(HevKrWString(u"ResultDeviation"),
                        HevKrTopFlangeNewOperator::RoundSupportPointDeviation(std::max(internal, s)));
        list->SetDouble(HevKrWString(u"ResultAngleDeviation"), angle);
        list->SetDouble(HevKrWString(u"ResultNormalDeviation"), normal);
        list->SetDouble(HevKrWString(u"ResultInternalDeviation"), internal);
        list->SetDouble(HevKrWString(u"ResultFlangeAngleDeviation"), flangeAngle);
        list->SetDouble(HevKrWString(u"ResultFlangeSupportPointDeviation"), s);
        list->SetInt(HevKrWString(u"ResultSegments"), segments);
        list->SetInt(HevKrWString(u"ResultFaces"), faces);
        list->SetInt(HevKrWString(u"ResultControlPoints"), controlPoints);
        list->SetDouble(HevKrWString(u"BaseNormalDeviation"), baseNormal);
        list->SetDouble(HevKrWString(u"BaseTangentDeviation"), baseTangent);
        list->SetInt(HevKrWString(u"ResultPolygonsNotOk"), polygons);
        // The call stays below the writes, since the polygon, normal and base deviation tests read
        // the list.
        PostResultWarnings(mode, s, internal);
        // This stands after the last result value is written, so that it covers those writes too.
        list->ClearChanged();
    }
    if (timer) {
        std::printf(" After Run     : %10.5f \n", timer->GetElapsedSeconds());
        timer.reset();
    }
    // 17.
    if (HasValidResult(GetResult())) {
        UpdateApproxOrder();
        return 0;
    }
    return 3;
}

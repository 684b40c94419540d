// The profile operator: its class, the parameter template, the preparation
// of the topology operator and the build. The services for the dialog are in
// RynProfileOperatorServices.cpp.
#include "features/other/RynProfileOperator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrParValue.h"
#include "kernel/curves/KrxArcApproximation.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxMonoFormExtrapolation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxLengthOp.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

namespace {

// Passed with each message key this file posts.
const char* const kProfileMessages = "ZorProfileDlgWnd";
// Points closer than this are one point (edge ends against body ends).
constexpr double kProfileTouch = 0.001;

HevKrWString ProfileText(const char16_t* text) { return HevKrWString(text); }

// Looks in the given list only. A missing list, a missing child and a child of another class all
// give null, so callers need a single test. The pointer is not counted: it is good only as long as
// the list holds the parameter.
HevKrFeatureInput* ProfileInputOf(const HevKrParList* list, const char16_t* name) {
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(ProfileText(name), child);
    return child && HevKrIsA<HevKrFeatureInput>(child.Get()) ? static_cast<HevKrFeatureInput*>(child.Get())
                                                              : nullptr;
}

// Null for an empty reference as well as for an object that is no body.
HevKrTopBody* ProfileBodyOf(const HevKrRefPtr<HevKrTopObject>& object) {
    return dynamic_cast<HevKrTopBody*>(object.Get());
}

bool ProfileValid(const HevKrRefPtr<HevKrTopObject>& object) { return object && object->IsValid(); }

// A missing or invalid parameter gives a default-constructed plane, so the caller needs no test of
// its own.
KrxMatPlane ProfilePlaneOf(const HevKrParList* list, const char16_t* name) {
    HevKrParValueAccess access(list, ProfileText(name));
    return access.IsValid() ? access.GetPlane() : KrxMatPlane();
}

// The oriented edge wire of a curve body, parametrised by arc length; null
// without one or for a wire of no length.
HevKrRefPtr<KrxWire> ProfileWireOf(const HevKrTopObject* object) {
    HevKrRefPtr<KrxWire> wire;
    const auto* body = dynamic_cast<const HevKrTopBody*>(object);
    if (body == nullptr) {
        return wire;
    }
    body->GetOrientedEdgeWire(wire);
    // The order matters: the parametrisation is only built for a wire that exists and has curves.
    // Each failure ends in an empty reference, which is all that callers have to check.
    if (!wire || wire->GetCurveCount() == 0 || !wire->BuildFullParametrisation(false, true)) {
        wire.Reset();
    }
    return wire;
}

// The point and unit tangent of a wire at its start (atEnd false) or end.
bool ProfileWireEnd(KrxWire& wire, bool atEnd, Krx3DPoint& point, Krx3DVector& tangent) {
    // The wire's parameter runs from 0 to GetEndParameter.
    const double w = atEnd ? wire.GetEndParameter() : 0.0;
    double p[3] = {0.0, 0.0, 0.0};
    double d[3] = {0.0, 0.0, 0.0};
    if (!wire.Evaluate(w, p, d)) {
        return false;
    }
    point = Krx3DPoint(p);
    tangent = Krx3DVector(d);
    tangent.Normalize();
    // An end whose point is not made of numbers counts as a failure, and PrepareTopOperator then
    // generates no arc profile there.
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

Krx3DPoint ProfileCurvePoint(const KrxNurbsMonoForm& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    curve.EvaluateFormsRaw(t, true, p);
    return Krx3DPoint(p);
}

// One order-6 Bezier arc from its start, a point along its start tangent and
// its end, as a curve body.
HevKrRefPtr<HevKrTopObject> ProfileArcBody(HevKrConfig* config, const Krx3DPoint& start, const Krx3DPoint& along,
                                           const Krx3DPoint& end) {
    // A copy, because the computed arc uses it as its second control point, next to b2, b3 and b4,
    // and the caller's point must not change.
    Krx3DPoint a = along;
    Krx3DPoint b2, b3, b4;
    KrxOrder6Circle circle;
    circle.ComputeControlPoints(start, a, b2, b3, b4, end);
    // Six control points are what one order-6 span needs. They are written out below as x, y, z in
    // turn, which makes 18 values.
    const Krx3DPoint points[6] = {start, a, b2, b3, b4, end};
    std::vector<double> values;
    for (const Krx3DPoint& q : points) {
        values.push_back(q.GetX());
        values.push_back(q.GetY());
        values.push_back(q.GetZ());
    }
    const KrxKnotVector knots(6, 0.0, 1.0, 0.001);
    HevKrRefPtr<KrxCurve> curve(HevKrMakeRef<KrxNurbsMonoForm>(values, knots, 3, 1, false));
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    return factory ? HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromCurve(config, curve, false))
                   : HevKrRefPtr<HevKrTopObject>();
}

// Empty when the assembly fails. MakeArcProfile passes that on as no profile, while
// ExtrapolateWireEnds keeps the body it had.
HevKrRefPtr<HevKrTopObject> ProfileJoin(const std::vector<HevKrRefPtr<HevKrTopObject>>& pieces,
                                        HevKrJournal* journal) {
    HevKrTopAssembleOperator assemble(pieces, journal);
    assemble.SetMode(true);
    HevKrRefPtr<HevKrTopObject> joined;
    if (assemble.Execute()) {
        assemble.GetResult(joined);
    }
    return joined;
}

}  // namespace

// ---- message keys ----

const char* ProfileErrorKey(int code) {
    static const char* const keys[] = {"ProfileOperationFailed",
                                       "ProfileOperationFailedDueToAssemble",
                                       "ProfileOperationFailedDueToSupport",
                                       "ProfileOperationFailedDueInconsistentInput",
                                       "ProfileOperationFailedDueToPositioning",
                                       "ProfileOperationFailedDueDegenSurf",
                                       "ProfileOperationFailedDueToProfileMismatch",
                                       "ProfileContinuityNeedMoreControlPoints",
                                       "ProfileSnappingFailureOnStart",
                                       "ProfileSnappingFailureOnIntermediate",
                                       "ProfileBlendWithoutTwoProfiles",
                                       "ProfileGuideLeavesItsSupport"};
    // Codes start at 1 and the table at 0: code 8 gives keys[7],
    // "ProfileContinuityNeedMoreControlPoints". Codes outside 1 to 12, such as 0 or 13, give null.
    // A new key needs a higher upper limit here too.
    return code >= 1 && code <= 12 ? keys[code - 1] : nullptr;
}

const char* ProfileWarningKey(int code) {
    static const char* const keys[] = {"ProfileOverlapsWarning",      "ProfilePlaneFarFromProfile",
                                       "HevKrProfileExtrapolWarning", "HevKrProfileTrimWarning",
                                       "ProfileIncompleteWarning",    "ProfileWeakDirParallelSpine"};
    // Code 2 gives keys[1], "ProfilePlaneFarFromProfile"; anything outside 1 to 6 gives null.
    return code >= 1 && code <= 6 ? keys[code - 1] : nullptr;
}

// Posts one message at most and returns its key. An error code hides the warning code: with error
// 4 and warning 2 only the error is reported. An error code without a key posts nothing, returns
// null and still does not fall through to the warning.
const char* PostProfileCodeMessage(int errorCode, int warningCode, const std::vector<HevKrWString>& arguments) {
    if (errorCode != 0) {
        const char* key = ProfileErrorKey(errorCode);
        if (key != nullptr) {
            // The order warning is the one error code that is only a warning.
            PostErrorMessage(key, kProfileMessages, arguments, errorCode == 8 ? 2 : 3);
        }
        return key;
    }
    const char* key = ProfileWarningKey(warningCode);
    if (key != nullptr) {
        // Warnings go out without the arguments, which are only used for errors.
        PostErrorMessage(key, kProfileMessages, 2);
    }
    return key;
}

// ---- class ----

RynProfileOperator::RynProfileOperator() : m_topOperator(new HevKrRefPtr<HevKrProfileTopOperator>()) {
    // The list is thrown away; the call is made so that the template is registered. The topology
    // operator does not exist yet at this point, as m_topOperator is an empty holder until
    // PrepareTopOperator or Execute fills it.
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

// The holder is owned by this class. The topology operator inside is let go first, then the holder
// itself is deleted.
RynProfileOperator::~RynProfileOperator() {
    m_topOperator->Reset();
    delete m_topOperator;
}

HevKrWString RynProfileOperator::GetFeatureType() const { return ProfileText(u"HevKrXProfile"); }

// Only leaves a mark, and returns false whatever the argument.
bool RynProfileOperator::OnConfigUpgrade(int /*first*/) {
    m_changedMark = true;
    return false;
}

// The names are keys: PrepareTopOperator and Execute look the values up by the same text, odd
// spellings such as "ParamterCorrection" and "SpineSmoothStragegy" included. A name changed here
// must change in each lookup too. The short helpers below fix the options that are the same for
// every parameter of a kind, so that a line shows only what differs.
void RynProfileOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    // Options in the adders' order: unit, flag, mark, reset (inputs: display
    // switch, filter, mark, last option).
    auto input = [&](const char16_t* name, bool mark) { f.AddFeatureInput(list, name, 1, false, false, mark, true); };
    auto boolean = [&](const char16_t* name, int role, bool value, bool flag = true, bool mark = false) {
        f.AddBoolParameter(list, name, role, value, 0, flag, mark, true);
    };
    auto integer = [&](const char16_t* name, int role, int value, bool mark = false) {
        f.AddIntParameter(list, name, role, value, 0, true, mark, true);
    };
    auto number = [&](const char16_t* name, int role, double value, int unit = 0, bool flag = true,
                      bool mark = false) { f.AddDoubleParameter(list, name, role, value, unit, flag, mark, true); };
    auto plane = [&](const char16_t* name) {
        f.AddFrameParameter(list, name, 1, Krx3DDirection(0.0, 0.0, 1.0), Krx3DDirection(1.0, 0.0, 0.0),
                            Krx3DPoint(0.0, 0.0, 0.0));
    };
    auto axis = [&](const char16_t* name) {
        f.AddAxisParameter(list, name, 0, Krx3DPoint(0.0, 0.0, 0.0), Krx3DDirection(0.0, 0.0, 1.0));
    };
    input(u"ProfileInput", false);
    input(u"ProfileSupport", true);
    input(u"ProfileInputEnd", false);
    input(u"ProfileEndSupport", true);
    input(u"SpineInput", false);
    input(u"SpineSupportInput", false);
    input(u"GuideInput", false);
    input(u"GuideSupportInput", false);
    input(u"Guide2Input", false);
    input(u"Guide2SupportInput", false);
    boolean(u"UseSpineAsFirstGuide", 0, false);
    boolean(u"ImplicitSpineAsGuide", 0, false);
    // The template takes W before U and V, whereas SetPlanes in PrepareTopOperator takes U, V, W.
    // Go by the name, not by the position, when adding to either.
    integer(u"PlaneWType", 1, 2);
    integer(u"PlaneUType", 1, 4);
    integer(u"PlaneVType", 1, 1);
    integer(u"PlaneWStrongness", 1, 1);
    integer(u"PlaneUStrongness", 1, 2);
    integer(u"PlaneVStrongness", 1, 0);
    integer(u"MovingFrameType", 0, 0);
    boolean(u"ProfilePositioning", 1, false);
    plane(u"PlaneProfile");
    integer(u"ProfileOriginType", 1, 0);
    input(u"ProfileOriginVertex", false);
    plane(u"PlaneProfileEnd");
    integer(u"ProfileOriginTypeEnd", 1, 0);
    input(u"ProfileOriginVertexEnd", false);
    number(u"ProfileRotation", 1, 0.0, 5);
    number(u"ProfileRotationEnd", 1, 0.0, 5);
    boolean(u"ProfileRadiusEnd", 1, false, true, true);
    // The two radii serve the generated arc profiles: ProfileRadiusB at the start when no profile
    // is picked, ProfileRadiusE at the end when "ProfileRadiusEnd" is set.
    number(u"ProfileRadiusB", 1, 5.0, 4, true, true);
    number(u"ProfileRadiusE", 1, 5.0, 4, true, true);
    // In radians, as MakeArcProfile passes it to cos and sin. The default is 2 * pi, a full
    // circle.
    number(u"PipeAngle", 1, 6.283185307179586, 5, true, true);
    boolean(u"STypeLaws", 1, false, true, true);
    axis(u"ProfileStrongDirStart");
    axis(u"ProfileStrongDirEnd");
    axis(u"ProfileWeakDirStart");
    axis(u"ProfileWeakDirEnd");
    boolean(u"ProfileInversion", 1, false);
    boolean(u"ProfileInversionEnd", 1, false);
    integer(u"ProfileGuideContinuity", 1, 0);
    integer(u"ProfileGuide2Continuity", 1, 0);
    integer(u"ProfileStartContinuity", 1, -1, true);
    integer(u"ProfileEndContinuity", 1, -1, true);
    boolean(u"ProfileStartEdgeMatching", 1, false, true, true);
    boolean(u"ProfileEndEdgeMatching", 1, false, true, true);
    boolean(u"ProfileGuideScaling", 1, true);
    integer(u"ProfileScalingType", 1, 1);
    boolean(u"TrimProfile", 1, false);
    boolean(u"ExtrapolateProfile", 1, false, false, true);
    boolean(u"ExtrapolateSpine", 1, false, false, true);
    // Both extrapolation values are percentages of the length of the whole wire, not lengths: 10
    // on a wire of length 200 asks for about 20 more at each free end.
    number(u"ProfileExtrapolation", 1, 10.0, 0, false, true);
    number(u"SpineExtrapolation", 1, 10.0, 0, false, true);
    number(u"EdgeFittingTolerance", 1, 0.005);
    number(u"GlobalTolerance", 1, 0.01);
    // In radians: 0.1 * pi / 180 = 0.0017453, a tenth of a degree.
    number(u"InitialAngleTolerance", 1, 0.0017453292520000002);
    f.AddApproximation(list, 1, true);
    boolean(u"ApproxDerivatives", 1, false);
    boolean(u"RunToTolerance", 1, false, false, true);
    f.AddSmoothingParameter(list, 1);
    integer(u"SpineInnerContinuity", 1, 3);
    boolean(u"SpineSmoothing", 1, false);
    boolean(u"SpineRefitC2", 1, false);
    integer(u"SpineSmoothStragegy", 1, 0);
    integer(u"OrderProfile", 1, 6);
    integer(u"OrderSpine", 1, 6);
    integer(u"OrderTypeProfile", 1, 1);
    integer(u"OrderTypeSpine", 1, 1);
    boolean(u"SpecialArcApprox", 1, true);
    boolean(u"AllowRational", 1, false);
    boolean(u"ParamterCorrection", 1, true);
    boolean(u"SegmentTangentCorrect", 1, true);
    boolean(u"SegmentBoundaryNormalAdjust", 1, true);
    number(u"CouplingToleranceFactor", 1, 1.2);
    integer(u"CouplingMode", 1, 1);
    boolean(u"ManualCoupling", 1, false);
    // The elements of both arrays are lists of their own. PrepareTopOperator reads
    // "CouplingSupport1", "CouplingSupport2", "ChordalParameter1" and "ChordalParameter2" from a
    // coupling, and "FlangeToolChordalParameter", "ProfileToolPosition" and "FlangeToolAngle" from
    // a tool.
    f.AddCouplingArray(list, ProfileText(u"CouplingParArray"), 1);
    f.AddFlangeToolArray(list, ProfileText(u"ProfileToolParArray"), 1);
    // Execute writes the two deviations, "ResultSegments", "SnapSuccess", "SnapRotate",
    // "SnapTranslate" and the two "TrimmedGuide" values after a build with a valid result. The
    // defaults here stand until then.
    number(u"SpineDeviation", 2, 0.0);
    number(u"SpineNormalDeviation", 2, 0.0);
    integer(u"ResultSegments", 2, 0);
    boolean(u"SnapSuccess", 2, false);
    boolean(u"SnapRotate", 2, false);
    boolean(u"SnapTranslate", 2, false);
    boolean(u"SnapMerge", 2, true);
    boolean(u"SnapScalingPossible", 2, false);
    boolean(u"TrimPossible", 0, true);
    boolean(u"ForceBezier", 1, false, false, true);
    boolean(u"TrimmedGuide1", 2, false);
    boolean(u"TrimmedGuide2", 2, false);
    integer(u"CommandMode", 2, 0);
    integer(u"ProfileGuideGlobContinuity", 2, 0);
    boolean(u"TestOutput", 0, false);
}

void RynProfileOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynProfileOperator::HasRequiredInputs() {
    const HevKrFeatureInput* spine = ProfileInputOf(GetParameterList(), u"SpineInput");
    return spine != nullptr && spine->GetBRepAccessCount() > 0;
}

// Fetches a picked input by name from the operator's own list. Empty for a missing input or one
// without references. The object can still be invalid after the one attempt to restore it, so
// callers that need sound topology test it with ProfileValid.
HevKrRefPtr<HevKrTopObject> RynProfileOperator::InputObject(const char16_t* name) {
    HevKrRefPtr<HevKrTopObject> object;
    HevKrFeatureInput* input = ProfileInputOf(GetParameterList(), name);
    if (input == nullptr || input->GetBRepAccessCount() == 0) {
        return object;
    }
    // Several picked curves (a profile or a spine in pieces) are one body.
    input->SetAssembleMultiple(true);
    object = input->GetTopObject(0);
    // Only an object that exists but is invalid is restored and read again; an empty answer is
    // returned as it is.
    if (object && !object->IsValid()) {
        input->RestoreBReps();
        object = input->GetTopObject(0);
    }
    if (object) {
        // The input's topology is put under the operator's configuration, the same one that is
        // used for the bodies built here.
        object->SetConfig(GetConfig().Get());
    }
    return object;
}

// Comes from the topology operator and not from the input, so it is empty until that operator
// exists. Side 0 is the start profile; any other value gives the end profile.
HevKrRefPtr<HevKrTopObject> RynProfileOperator::ProfileBody(int side) const {
    HevKrProfileTopOperator* top = GetTopOperator();
    if (top == nullptr) {
        return HevKrRefPtr<HevKrTopObject>();
    }
    return side == 0 ? top->profile : top->profileEnd;
}

void RynProfileOperator::Publish() {
    if (HevKrParList* list = GetParameterList()) {
        list->PublishModify();
    }
}

// Builds an arc around center, across the tangent, that begins on the side of up and opens by
// "PipeAngle". An opening above pi is made of two arcs joined into one body. Every failure gives
// an empty reference.
HevKrRefPtr<HevKrTopObject> RynProfileOperator::MakeArcProfile(const Krx3DPoint& center, const Krx3DVector& tangent,
                                                               const Krx3DVector& up, double radius) {
    const HevKrParList* list = GetParameterList();
    const double angle = list != nullptr ? list->GetDouble(ProfileText(u"PipeAngle")) : 2.0 * M_PI;
    // An arc needs a radius and an opening: anything else (zero, negative,
    // not a number) gives no profile instead of a curve collapsed onto the
    // spine.
    if (!(radius > 0.0) || !std::isfinite(radius) || !(angle > 0.0) || !std::isfinite(angle)) {
        return HevKrRefPtr<HevKrTopObject>();
    }
    // The first arc takes up to half a turn and the second the rest. For 3 * pi / 2 that is a1 =
    // pi and a2 = pi / 2; for pi or less a2 is 0 and one arc is enough.
    const double a1 = std::min(angle, M_PI);
    const double a2 = angle - a1;
    // The arc stands across the tangent: the up vector is taken without its
    // part along the tangent. A fallback axis (a straight spine) need not be
    // square to the spine, and a circle tilted against the spine would sweep
    // an elliptic pipe.
    Krx3DVector t = tangent;
    t.Normalize();
    // With t = (1,0,0) and up = (0.6,0.8,0) the part along t is 0.6, which leaves (0,0.8,0).
    // Normalized, u is (0,1,0), and w = t x u is (0,0,1).
    Krx3DVector u = up - t * up.Dot(t);
    u.Normalize();
    Krx3DVector w = t.Cross(u);
    w.Normalize();
    // A normalized vector has length 1. An up vector parallel to the tangent leaves nothing to
    // normalize and ends here. Written as a negated comparison, the test catches NaN as well.
    if (!(u.Length() > 0.5) || !(w.Length() > 0.5)) {
        return HevKrRefPtr<HevKrTopObject>();
    }
    HevKrConfig* config = GetConfig().Get();
    std::vector<HevKrRefPtr<HevKrTopObject>> arcs;
    try {
        const Krx3DPoint p0 = center + u * radius;
        const Krx3DPoint p1 = center + (u * std::cos(a1) + w * std::sin(a1)) * radius;
        // On the circle the direction of travel at p0 is +w, so p0 + w is a point on the start
        // tangent.
        arcs.push_back(ProfileArcBody(config, p0, p0 + w, p1));
        if (a2 > 0.0) {
            // This arc exists only when the first one was a full half turn, so p1 lies at center -
            // u * radius and the travel there is along -w. For a2 = pi / 2 the end is center - w *
            // radius; for a2 = pi it is p0 again and the circle closes.
            const Krx3DPoint p2 = center + (u * (-std::cos(a2)) - w * std::sin(a2)) * radius;
            arcs.push_back(ProfileArcBody(config, p1, p1 - w, p2));
        }
    } catch (const HevKrException&) {
        return HevKrRefPtr<HevKrTopObject>();
    }
    // One missing arc gives up the whole profile, as half a circle would otherwise be swept as if
    // it were the full one.
    for (const HevKrRefPtr<HevKrTopObject>& arc : arcs) {
        if (!arc) {
            return HevKrRefPtr<HevKrTopObject>();
        }
    }
    if (arcs.size() == 1) {
        return arcs.front();
    }
    return ProfileJoin(arcs, GetJournal().Get());
}

// Lengthens the free ends of a curve body and puts the result in place of body. Inner edges are
// carried over, edges at a free end are extended, and the pieces are joined again. If no result
// comes of it, body and alias stay as they were. alias is a second reference that may stand for
// the same curve and then has to follow.
void RynProfileOperator::ExtrapolateWireEnds(HevKrRefPtr<HevKrTopObject>& body, HevKrRefPtr<HevKrTopObject>& alias,
                                             double percent) {
    HevKrTopBody* source = ProfileBodyOf(body);
    // A percentage that is not a finite positive number extends nothing.
    if (source == nullptr || !(percent > 0.0) || !std::isfinite(percent)) {
        return;
    }
    Krx3DPoint start, end;
    source->GetEndPoints(start, end);
    const HevKrRefPtr<KrxWire> wire = ProfileWireOf(source);
    // Without a usable wire the total is 0; the ratio below then becomes 1 and the percentage
    // refers to each curve by itself.
    const double total = wire ? wire->GetEndParameter() : 0.0;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    source->GetEdgesWithSenses(edges, 0);
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(body.Get());
    if (!factory || edges.empty()) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) {
            continue;
        }
        HevKrRefPtr<HevKrCurve> curve;
        edge->GetCurve(curve);
        HevKrRefPtr<KrxNurbsMonoForm> kernel;
        if (!curve || !curve->GetKernelCurve(kernel, true, 0, 0, kProfileTouch) || !kernel) {
            // An edge that gives no kernel curve is taken over as it is. Leaving it out would tear
            // a gap into the wire.
            pieces.push_back(HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromCell(edge.Get(), 1)));
            continue;
        }
        const double a = kernel->GetStartParameter();
        const double b = kernel->GetEndParameter();
        const Krx3DPoint first = ProfileCurvePoint(*kernel, a);
        const Krx3DPoint last = ProfileCurvePoint(*kernel, b);
        // An edge may run against the wire, so either of its ends can lie on the start or the end
        // of the body.
        const bool touchesStart = first.DistanceTo(start) < kProfileTouch || last.DistanceTo(start) < kProfileTouch;
        const bool touchesEnd = first.DistanceTo(end) < kProfileTouch || last.DistanceTo(end) < kProfileTouch;
        if (!touchesStart && !touchesEnd) {
            pieces.push_back(HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromCurve(
                GetConfig().Get(), HevKrRefPtr<KrxCurve>(kernel.Get()), false)));
            continue;
        }
        KrxCurveLength length(kernel.Get(), 0, kProfileTouch);
        const double l = length.GetTotalLength();
        const double ratio = total > 0.0 && l > 0.0 ? total / l : 1.0;
        // The ratio turns a share of the whole wire into a share of this curve. With a total of
        // 100, a curve of length 25 over 0 to 1 and 10 percent, the ratio is 4 and e = 1 * 4 * 10
        // / 100 = 0.4. That is about 10 in length if the parameter runs evenly along the curve.
        const double e = (b - a) * ratio * percent / 100.0;
        double na = a;
        double nb = b;
        // A closed wire has its start and end in one point: both ends of a
        // curve touching it are free ends.
        if (first.DistanceTo(start) < kProfileTouch || first.DistanceTo(end) < kProfileTouch) {
            na = a - e;
        }
        if (last.DistanceTo(end) < kProfileTouch || last.DistanceTo(start) < kProfileTouch) {
            nb = b + e;
        }
        // A side that is no free end keeps its old limit: na equals a or nb equals b, and nothing
        // is asked for there.
        KrxMonoFormExtrapolation extension(kernel.Get(), na, nb, 1, 1);
        extension.SetJunctionKnots(0);
        extension.Compute();
        HevKrRefPtr<KrxNurbsMonoForm> extended;
        extension.GetResult(extended);
        // If the extension fails, the unextended curve goes in, so the wire stays complete and is
        // only shorter than asked.
        if (!extended) {
            extended = kernel;
        }
        pieces.push_back(HevKrRefPtr<HevKrTopObject>(
            factory->CreateBodyFromCurve(GetConfig().Get(), HevKrRefPtr<KrxCurve>(extended.Get()), false)));
    }
    HevKrRefPtr<HevKrTopObject> result;
    // A single piece is already the whole body and needs no assembly.
    if (pieces.size() == 1) {
        result = pieces.front();
    } else {
        result = ProfileJoin(pieces, GetJournal().Get());
    }
    if (!result) {
        return;
    }
    // Has to be decided before body is replaced, since the comparison needs the old one. Two
    // references count as the same when they point to one object or to bodies that share their
    // implementation.
    const bool sameAlias =
        alias && (alias.Get() == body.Get() || (ProfileBodyOf(alias) != nullptr &&
                                                ProfileBodyOf(alias)->HasSameImpl(ProfileBodyOf(body))));
    body = result;
    if (sameAlias) {
        alias = result;
    }
}

HevKrRefPtr<HevKrTopObject> RynProfileOperator::GetSpineBody() {
    HevKrRefPtr<HevKrTopObject> spine = InputObject(u"GuideInput");
    const HevKrParList* list = GetParameterList();
    if (!spine || list == nullptr || !list->GetBool(ProfileText(u"AllowRational"))) {
        return spine;
    }
    HevKrRefPtr<KrxWire> wire = ProfileWireOf(spine.Get());
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(spine.Get());
    if (!wire || !factory) {
        return spine;
    }
    wire->Reverse();
    HevKrRefPtr<HevKrTopObject> reversed(factory->CreateBodyFromWire(GetConfig().Get(), wire, false, 0.1, 0.01));
    return reversed ? reversed : spine;
}

// Carries the parameter list over into the topology operator: fetches the inputs, generates what
// was not picked, extends the ends and then sets the options. The answer is true only with both a
// spine and a profile, but the options are set in either case. With setInputs false the bodies are
// worked out yet not handed over. updateCouplings brings the coupling points up to date first.
bool RynProfileOperator::PrepareTopOperator(bool setInputs, bool updateCouplings) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return false;
    }
    // 1.
    if (!*m_topOperator) {
        // Created only when there is none, so repeated calls work on one operator. Execute empties
        // the holder beforehand to get a fresh one.
        CreateProfileTopOperator(*m_topOperator, GetConfig().Get());
    }
    HevKrProfileTopOperator* top = m_topOperator->Get();
    if (top == nullptr) {
        return false;
    }
    auto flag = [list](const char16_t* name) { return list->GetBool(ProfileText(name)); };
    auto integer = [list](const char16_t* name) { return list->GetInt(ProfileText(name)); };
    auto number = [list](const char16_t* name) { return list->GetDouble(ProfileText(name)); };

    // 2. The inputs.
    HevKrRefPtr<HevKrTopObject> spine = InputObject(u"GuideInput");
    HevKrRefPtr<HevKrTopObject> spineSupport = InputObject(u"SpineSupportInput");
    HevKrRefPtr<HevKrTopObject> profile = InputObject(u"ProfileInput");
    HevKrRefPtr<HevKrTopObject> profileSupport = InputObject(u"ProfileSupport");
    HevKrRefPtr<HevKrTopObject> profileEnd = InputObject(u"ProfileInputEnd");
    HevKrRefPtr<HevKrTopObject> profileEndSupport = InputObject(u"ProfileEndSupport");
    // Spine and guide start as the same body. Step 5 relies on this when it passes the guide as
    // the alias of the spine.
    HevKrRefPtr<HevKrTopObject> guide = spine;
    HevKrRefPtr<HevKrTopObject> guideSupport = InputObject(u"GuideSupportInput");
    HevKrRefPtr<HevKrTopObject> guide2 = InputObject(u"Guide2Input");
    HevKrRefPtr<HevKrTopObject> guide2Support = InputObject(u"Guide2SupportInput");
    // The guide's support also serves the spine when the spine has no valid one of its own. Step 4
    // then has no plane to make.
    if (!ProfileValid(spineSupport) && ProfileValid(guideSupport) && guideSupport.Get() != spineSupport.Get()) {
        spineSupport = guideSupport;
    }

    // 3. Generated arc profiles.
    if (ProfileValid(spine) && (!profile || flag(u"ProfileRadiusEnd"))) {
        HevKrRefPtr<KrxWire> wire = ProfileWireOf(spine.Get());
        Krx3DPoint s0, s1;
        Krx3DVector t0, t1;
        if (wire && ProfileWireEnd(*wire, false, s0, t0) && ProfileWireEnd(*wire, true, s1, t1)) {
            Krx3DVector up;
            // The cross product stands across both end tangents: (1,0,0) and (0,1,0) give (0,0,1).
            // Parallel tangents have no such product, so the X axis is taken, or the Y axis when
            // the spine itself runs along X. One up vector is used for both arcs, which keeps
            // their starting points on matching sides.
            if (!t0.IsParallelTo(t1)) {
                up = t0.Cross(t1);
            } else if (!t0.IsParallelTo(Krx3DVector(1.0, 0.0, 0.0))) {
                up = Krx3DVector(1.0, 0.0, 0.0);
            } else {
                up = Krx3DVector(0.0, 1.0, 0.0);
            }
            if (!profile) {
                profile = MakeArcProfile(s0, t0, up, number(u"ProfileRadiusB"));
            }
            if (flag(u"ProfileRadiusEnd")) {
                profileEnd = MakeArcProfile(s1, t1, up, number(u"ProfileRadiusE"));
            }
        }
    }

    // 4. A spine without support gets the plane through its points.
    if (spine && !spineSupport) {
        HevKrRefPtr<HevKrTopObject> planar;
        if (const auto* body = ProfileBodyOf(spine)) {
            HevKrRefPtr<KrxWire> wire;
            body->GetOrientedEdgeWire(wire);
            if (wire && wire->GetCurveCount() > 0 && wire->BuildFullParametrisation(false, true)) {
                const double length = wire->GetEndParameter();
                if (length > 0.0) {
                    std::vector<Krx3DPoint> points;
                    // Twenty points evenly spaced by arc length, both ends included: i = 0 gives 0
                    // and i = 19 gives the full length. On a spine of length 38 they are 2 apart.
                    for (int i = 0; i < 20; ++i) {
                        double p[3] = {0.0, 0.0, 0.0};
                        wire->Evaluate(i / 19.0 * length, p);
                        points.emplace_back(p);
                    }
                    KrxMatPlane plane;
                    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(spine.Get());
                    // Points on one line fix no plane: the spine then stays
                    // without support.
                    if (factory && PlaneFromPointList(points, plane)) {
                        planar = HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromPlane(plane));
                    }
                }
            }
        }
        if (planar) {
            spineSupport = planar;
            // The guide follows the same curve, so it shares the plane, but a support that is
            // already there is kept.
            if (!guideSupport && guide) {
                guideSupport = planar;
            }
        }
    }

    // 5. and 6. Extensions.
    if (flag(u"ExtrapolateSpine") && spine) {
        // Comes after steps 3 and 4 on purpose: the arcs stand at the ends of the picked spine,
        // and the plane is taken through its own points, not through the extension.
        ExtrapolateWireEnds(spine, guide, number(u"SpineExtrapolation"));
    }
    if (flag(u"ExtrapolateProfile")) {
        HevKrRefPtr<HevKrTopObject> none;
        // The profile has no second reference to keep in step, so an empty alias is passed. Start
        // and end profile use the same percentage.
        ExtrapolateWireEnds(profile, none, number(u"ProfileExtrapolation"));
        if (profileEnd) {
            ExtrapolateWireEnds(profileEnd, none, number(u"ProfileExtrapolation"));
        }
        top->profileExtrapolated = true;
    }

    // 7.
    const bool trimProfile = flag(u"TrimProfile");
    const bool ready = spine && profile;

    // 8.
    if (setInputs) {
        top->SetInputs(spine.Get(), spineSupport.Get(), profile.Get(), profileEnd.Get(), GetJournal().Get());
        top->SetGuides(guide.Get(), guideSupport.Get(), guide2.Get(), guide2Support.Get(), trimProfile);
        top->SetProfileSupports(profileSupport.Get(), profileEndSupport.Get());
    }

    // 9. The frame.
    top->SetPlanes(integer(u"PlaneUType"), integer(u"PlaneVType"), integer(u"PlaneWType"),
                   integer(u"PlaneUStrongness"), integer(u"PlaneVStrongness"), integer(u"PlaneWStrongness"),
                   flag(u"ProfilePositioning"), ProfilePlaneOf(list, u"PlaneProfile"),
                   ProfilePlaneOf(list, u"PlaneProfileEnd"), number(u"ProfileRotation"),
                   number(u"ProfileRotationEnd"), integer(u"ProfileOriginType"), integer(u"ProfileOriginTypeEnd"));

    // 10. Profile tools.
    if (HevKrParArray* tools = [list]() -> HevKrParArray* {
            HevKrRefPtr<HevKrParBase> child;
            list->FindChild(ProfileText(u"ProfileToolParArray"), child);
            return child && HevKrIsA<HevKrParArray>(child.Get()) ? static_cast<HevKrParArray*>(child.Get())
                                                                  : nullptr;
        }()) {
        const int n = tools->GetCount();
        if (n > 0) {
            // The law runs from parameter 0 with the start rotation to 1 with the end rotation,
            // and the tools go in between in array order. One tool at 0.3 with angle 0.5 between
            // rotations 0 and 1 gives {0, 0.3, 1} and {0, 0.5, 1}.
            std::vector<double> parameters{0.0};
            std::vector<double> angles{number(u"ProfileRotation")};
            const HevKrRefPtr<HevKrTopObject> spineBody = GetSpineBody();
            for (int i = 0; i < n; ++i) {
                HevKrRefPtr<HevKrParList> element;
                if (!tools->GetElement(i, element) || !element) {
                    // Skipped before anything is added, so that parameters and angles keep the
                    // same length.
                    continue;
                }
                double p = element->GetDouble(ProfileText(u"FlangeToolChordalParameter"));
                HevKrRefPtr<HevKrParValue> position;
                element->FindChildValue(ProfileText(u"ProfileToolPosition"), position);
                // A tool whose position is bound has its parameter worked out from the point on
                // the spine, so it follows a changed spine. The stored value stands when the
                // position is unbound or there is no spine body.
                if (spineBody && position && !position->IsUnbound()) {
                    HevKrParValueAccess access(position);
                    Krx3DPoint origin;
                    access.GetPoint(origin);
                    RelativeChainParameter(spineBody, origin, p);
                }
                parameters.push_back(p);
                angles.push_back(element->GetDouble(ProfileText(u"FlangeToolAngle")));
            }
            parameters.push_back(1.0);
            angles.push_back(number(u"ProfileRotationEnd"));
            top->SetRotationLaw(parameters, angles);
        }
    }

    // 11. to 14.
    top->SetSpineSmoothing(flag(u"SpineSmoothing"), flag(u"SpineRefitC2"), number(u"SmoothTolerance"),
                           flag(u"SmoothRemoveKnots"), flag(u"SmoothDecreaseOrder"), integer(u"SpineInnerContinuity"),
                           integer(u"SpineSmoothStragegy"));
    top->SetOrders(integer(u"OrderProfile"), integer(u"OrderSpine"), integer(u"OrderTypeProfile"),
                   integer(u"OrderTypeSpine"), flag(u"SpecialArcApprox"), false);
    top->SetTolerances(number(u"ApproxTolerance"), number(u"SegmentTolerance"), number(u"NormalTolerance"),
                       number(u"InitialAngleTolerance"), number(u"SmoothingFactor"), flag(u"ApproxDerivatives"),
                       flag(u"RunToTolerance"), flag(u"ForceBezier"));
    top->SetParameterCorrection(flag(u"ParamterCorrection"));
    top->allowRational = flag(u"AllowRational");
    const int guideContinuity = integer(u"ProfileGuideContinuity");
    const int guide2Continuity = integer(u"ProfileGuide2Continuity");
    top->SetGuideContinuities(guideContinuity, guide2Continuity);
    top->SetEndConditions(integer(u"ProfileStartContinuity"), integer(u"ProfileEndContinuity"),
                          flag(u"ProfileStartEdgeMatching"), flag(u"ProfileEndEdgeMatching"));
    top->SetGuideContinuities(guideContinuity, guide2Continuity);
    top->SetGuideScaling(flag(u"ProfileGuideScaling"), integer(u"ProfileScalingType"));
    top->segmentTangentCorrect = flag(u"SegmentTangentCorrect");
    top->segmentBoundaryNormalAdjust = flag(u"SegmentBoundaryNormalAdjust");
    top->sTypeLaws = flag(u"STypeLaws");

    // 15. Couplings.
    HevKrParArray* couplings = [list]() -> HevKrParArray* {
        HevKrRefPtr<HevKrParBase> child;
        list->FindChild(ProfileText(u"CouplingParArray"), child);
        return child && HevKrIsA<HevKrParArray>(child.Get()) ? static_cast<HevKrParArray*>(child.Get()) : nullptr;
    }();
    std::vector<KrxCouplingData> data;
    if (couplings != nullptr) {
        for (int i = 0; i < couplings->GetCount(); ++i) {
            Krx3DPoint points[2];
            double parameters[2] = {0.0, 0.0};
            bool complete = true;
            for (int side = 0; side < 2; ++side) {
                // Fetched anew for each side, because UpdateCoupling for the first side can change
                // the element.
                HevKrRefPtr<HevKrParList> element;
                if (!couplings->GetElement(i, element) || !element) {
                    complete = false;
                    break;
                }
                const char16_t* pointName = side == 0 ? u"CouplingSupport1" : u"CouplingSupport2";
                HevKrRefPtr<HevKrParValue> value;
                element->FindChildValue(ProfileText(pointName), value);
                if (updateCouplings && value && !value->IsUnbound()) {
                    // Calls itself to give the topology operator its inputs, as the curves must be
                    // extracted before the coupling point can be updated on them. The false stops
                    // the recursion after one level. top stays the same object, since an operator
                    // is only created when there is none.
                    PrepareTopOperator(true, false);
                    top->ExtractCurves(true, false);
                    UpdateCoupling(i, side, true);
                    // Element and value are read again here, so that the point used below is the
                    // updated one and not the one from before.
                    if (!couplings->GetElement(i, element) || !element) {
                        complete = false;
                        break;
                    }
                    element->FindChildValue(ProfileText(pointName), value);
                }
                if (value) {
                    HevKrParValueAccess access(value);
                    access.GetPoint(points[side]);
                }
                parameters[side] = element->GetDouble(ProfileText(side == 0 ? u"ChordalParameter1" : u"ChordalParameter2"));
            }
            // An element that cannot be read ends the loop. With three couplings and the second
            // unreadable, only the first is passed on.
            if (!complete) {
                break;
            }
            KrxCouplingData coupling(points[0], points[1]);
            coupling.SetParameters(parameters[0], parameters[1]);
            data.push_back(coupling);
        }
    }
    // Passed on even when empty, so the operator is told that there are no couplings.
    top->SetCouplings(data);

    // 16.
    top->SetTestOutput(flag(u"TestOutput"));
    return ready;
}

// Builds the profile surface and returns 0 for a result, 2 for a result with a warning and 3 for
// none. Bodies and options come in through PrepareTopOperator, the topology operator does the
// geometry, and its findings go back into the parameter list.
int RynProfileOperator::Execute(int /*mode*/) {
    HevKrParList* list = GetParameterList();
    // 1. Every build starts from a fresh topology operator.
    m_topOperator->Reset();
    CreateProfileTopOperator(*m_topOperator, GetConfig().Get());
    // A counted reference of its own keeps the operator alive until the codes and deviations have
    // been read at the end.
    HevKrRefPtr<HevKrProfileTopOperator> top = *m_topOperator;
    // Cleared before anything can fail, so a failed build does not show the result of the previous
    // one.
    SetResult(HevKrRefPtr<HevKrTopObject>());
    // 2. and 3.
    if (top && list != nullptr && PrepareTopOperator(true, true)) {
        try {
            HevKrRefPtr<HevKrTopObject> result;
            top->Run(result);
            // The operator can ask for one more pass. The request is not looked at again after it,
            // so there are two runs at most.
            if (top->rerunRequested) {
                top->Run(result);
            }
            SetResult(result);
        } catch (const HevKrException&) {
            // Nothing of an interrupted run is kept. The exception ends here, and the empty result
            // leads to the return of 3 below.
            SetResult(HevKrRefPtr<HevKrTopObject>());
            PostErrorMessage("InternalProfileError", kProfileMessages, 3);
        }
    } else {
        PostErrorMessage("ProfileOperationFailedDueInconsistentInput", kProfileMessages, 3);
    }
    // 4.
    if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) {
        display->NotifyModified();
    }
    // The codes read below belong to the operator. The message for this case has already been
    // posted above.
    if (!top) {
        return 3;
    }
    // 5.
    std::vector<HevKrWString> arguments;
    if (top->errorCode == 12) {
        // The spine point where the guide's contact left its support.
        for (int k = 0; k < 3; ++k) arguments.emplace_back(top->contactLostPoint[k], "%.4g");
    }
    // Comes before the result is tested, so that a build without result still reports its cause.
    PostProfileCodeMessage(top->errorCode, top->warningCode, arguments);
    // 6.
    const HevKrRefPtr<HevKrTopObject>& result = GetResult();
    // Returns before the values below are written, so after a failure the list keeps those of the
    // last build that gave a result.
    if (!result || !result->IsValid() || list == nullptr) {
        return 3;
    }
    // Two spine deviations are measured but one is shown, the worse: 0.002 and 0.005 give 0.005.
    list->SetDouble(ProfileText(u"SpineDeviation"), std::max(top->GetSpineDeviation1(), top->GetSpineDeviation2()));
    list->SetDouble(ProfileText(u"SpineNormalDeviation"), top->GetSpineNormalDeviation());
    list->SetInt(ProfileText(u"ResultSegments"), top->resultSegments);
    list->SetBool(ProfileText(u"SnapSuccess"), top->snapSuccess);
    list->SetBool(ProfileText(u"SnapRotate"), top->snapRotate);
    list->SetBool(ProfileText(u"SnapTranslate"), top->snapTranslate);
    list->SetBool(ProfileText(u"TrimmedGuide1"), top->IsGuide1Trimmed());
    list->SetBool(ProfileText(u"TrimmedGuide2"), top->IsGuide2Trimmed());
    // Depends on the warning code alone. A valid result with error code 8, which is posted as a
    // warning, still gives 0 when no warning code is set.
    return top->warningCode != 0 ? 2 : 0;
}

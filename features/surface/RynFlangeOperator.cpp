// The flange operator's construction, parameter template and inputs.
#include "features/surface/RynFlangeOperator.h"

#include <cmath>

#include "framework/HevKrParValue.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "topology/HevKrTopBody.h"

namespace {

// Ends of a curve support closer than this give no direction.
constexpr double kSupportEndGap = 0.001;

// Gives null for an empty reference as well as for a topology object that is not a body, so
// callers need one test for both.
HevKrTopBody* FlangeInputBody(const HevKrRefPtr<HevKrTopObject>& object) { return dynamic_cast<HevKrTopBody*>(object.Get()); }

// The normal of a frame entry turned to the direction, its origin and X
// axis kept where possible; false when the entry is missing or the
// direction is none.
bool TurnFrameNormal(const HevKrParList* list, const char16_t* name, const Krx3DVector& direction) {
    HevKrParValueAccess access(list, HevKrWString(name));
    if (!access.IsValid()) {
        return false;
    }
    KrxMatPlane plane = access.GetPlane();
    if (!plane.SetNormal(direction)) {
        // A frame that held no numbers yet has no axes to keep.
        Krx3DPoint origin;
        plane.GetOrigin(origin);
        plane = KrxMatPlane(origin, direction);
        Krx3DVector normal;
        plane.GetNormal(normal);
        // The negated comparison makes a length that is not a number fail as well as zero. The
        // stored frame is then left untouched, since SetPlane comes after this test.
        if (!(normal.Length() > 0.0)) {
            return false;
        }
    }
    access.SetPlane(plane);
    return true;
}

}  // namespace

RynFlangeOperator::RynFlangeOperator() {
    // The flange keeps its fitted form: the base never turns it into Bezier
    // patches when the result is asked for.
    SetNoBezierResult(true);
}

RynFlangeOperator::~RynFlangeOperator() = default;

HevKrWString RynFlangeOperator::GetFeatureType() const { return HevKrWString(u"HevKrFlange"); }

bool RynFlangeOperator::HasRequiredInputs() { return GetInputCount(HevKrWString(u"FlangeCurve")) > 0; }

// Creates the two topology operators on first need and keeps them in members, so later calls reuse
// them. The result is false while either is missing, and the next call then tries only the missing
// one again.
bool RynFlangeOperator::CreateTopOperator() {
    HevKrRefPtr<HevKrConfig> config = GetConfig();
    if (!config) {
        config = HevKrMakeRef<HevKrConfig>(1, 1);
    }
    if (!m_flange) {
        CreateTopFlangeOperator(m_flange, config);
    }
    if (!m_extend) {
        CreateTopExtendOperator(m_extend, config.Get());
    }
    return m_flange && m_extend;
}

// Accepts every upgrade without touching the parameter list.
bool RynFlangeOperator::OnConfigUpgrade(int) { return true; }

// Handed to the factory as a plain function by CreateParameterList, so it works on its arguments
// alone and has no feature instance to ask. The entry names are lookup keys for the methods below
// and must stay exactly as written.
void RynFlangeOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    // Values: (role, value, magnitude, enabled, marked, default is the reset
    // value).
    auto input = [&](const char16_t* name) { f.AddFeatureInput(list, name, 1, true, false, false, true); };
    auto integer = [&](const char16_t* name, int role, int value, bool enabled = true, bool marked = false) {
        f.AddIntParameter(list, name, role, value, 0, enabled, marked, true);
    };
    auto boolean = [&](const char16_t* name, int role, bool value, bool enabled = true, bool marked = false) {
        f.AddBoolParameter(list, name, role, value, 0, enabled, marked, true);
    };
    auto dbl = [&](const char16_t* name, int role, double value, int magnitude = 0, bool enabled = true,
                   bool marked = false) { f.AddDoubleParameter(list, name, role, value, magnitude, enabled, marked, true); };
    constexpr int kLength = 4;
    constexpr int kAngle = 5;
    constexpr int kFactor = 3;

    input(u"FlangeCurve");
    input(u"SupportSurface");
    input(u"TargetSurface");
    integer(u"Propagation", 1, 0);
    // Starting values only: ApplyPointOrLineTarget overwrites the two lengths and sets both angles
    // to 0 when the target is a point or a line.
    dbl(u"Length1", 1, 50.0, kLength);
    dbl(u"Length2", 1, 50.0, kLength);
    dbl(u"Angle1", 1, 0.0, kAngle);
    dbl(u"Angle2", 1, 0.0, kAngle);
    dbl(u"FirstProjectableParameter", 0, 0.0);
    dbl(u"LastProjectableParameter", 0, 1.0);
    dbl(u"StartParameter", 1, 0.0);
    dbl(u"EndParameter", 1, 1.0);
    f.AddBoundFrame8Parameter(list, u"FlangeDirection", 1);
    // GetSupportObject and ApplyPointOrLineTarget turn the normal of this frame; they leave the
    // FlangeDirection entry above alone.
    f.AddBoundFrame6Parameter(list, u"Direction", 1);
    integer(u"BothSides", 1, 0);
    integer(u"BothConnectionMode", 1, 0);
    integer(u"BothLengthMode", 1, 1);
    integer(u"TargetMode", 1, 0);
    integer(u"TrimTarget", 1, 0);
    dbl(u"BothLengthFactor", 1, 1.0);
    boolean(u"FlangeNormalType", 1, false);
    integer(u"FlangeNormalMode", 1, 3);
    integer(u"OrderDefMode", 1, 0);
    integer(u"LawType", 1, 4);
    boolean(u"UsePointOnSupport", 1, false);
    boolean(u"SpecialRotation", 1, false);
    integer(u"AdaptConnection", 1, 0);
    integer(u"Continuity", 1, 0);
    boolean(u"SchachtMass", 1, false);
    dbl(u"AddNormalSmoothingFactor", 1, 10.0);
    boolean(u"AdaptSegmentation", 2, false);
    boolean(u"UseFixSupportNormal", 1, true);
    boolean(u"Circular", 1, false, false, true);
    dbl(u"CircularRadius", 1, 10.0, kLength, true, true);
    integer(u"CircularMode", 1, 0, false, true);
    boolean(u"OvercrowningChecked", 1, false, true, true);
    boolean(u"OvercrowningLengthEqual", 1, true, true, true);
    dbl(u"OvercrowningLength", 1, 1.0, kFactor, true, true);
    dbl(u"OvercrowningLength2", 1, 1.0, kFactor, true, true);
    integer(u"OvercrowningType", 1, 1, true, true);
    integer(u"OvercrowningAdaptAngle", 1, 0, true, true);
    boolean(u"AdaptAngleToOverCrown", 1, false, true, true);
    boolean(u"FlangeBoolValue2", 1, true);
    boolean(u"VariableLength", 1, false);
    boolean(u"VariableAngle", 1, false);
    boolean(u"FlangeBoolValue", 1, true);
    integer(u"FlangeIntValue", 1, 0);
    dbl(u"FlangeDoubleValue", 1, 0.6);
    integer(u"MaximumTransitionQuality", 1, 2);
    f.AddBoundFrame3Parameter(list, u"FlangePos1Tool", 1);
    f.AddBoundFrame3Parameter(list, u"FlangePos2Tool", 1);
    f.AddBoundAxisParameter(list, u"FlangeBeginPosition", 2);
    f.AddBoundAxisParameter(list, u"FlangeEndPosition", 2);
    dbl(u"NormalProblemTolerance", 1, 0.0872664626);
    dbl(u"AssembleToleranceFactor", 1, 2.0);
    dbl(u"PositionTolerance", 1, 0.5);
    integer(u"LevelOfDiscretization", 1, 2);
    integer(u"ResultSegments", 2, 0);
    dbl(u"ResultDeviation", 2, 0.0, kLength);
    dbl(u"ResultNormalDeviation", 2, 0.0, kAngle);
    dbl(u"ResultInternalDeviation", 2, 0.0);
    integer(u"ResultPolygonsNotOk", 0, 0);
    dbl(u"ResultFlangeAngleDeviation", 2, 0.0);
    dbl(u"ResultFlangeSupportPointDeviation", 2, 0.0);
    boolean(u"AngularCorrection", 1, false);
    boolean(u"Edge1Extend", 1, false, false, true);
    boolean(u"Edge2Extend", 1, false, false, true);
    dbl(u"Edge1ExtendValue", 1, 10.0, kFactor, false, true);
    dbl(u"Edge2ExtendValue", 1, 10.0, kFactor, false, true);
    // FindToolArray looks for this name and accepts only an array, so both have to stay as they
    // are.
    f.AddFlangeToolArray(list, u"FlangeToolParArray", 1);
    boolean(u"TimeMeasurement", 0, false);
    boolean(u"ParamterCorrection", 1, true);
    integer(u"ResultFaces", 2, 0);
    dbl(u"ResultAngleDeviation", 2, 0.0);
    integer(u"ResultControlPoints", 2, 0);
    dbl(u"BaseNormalDeviation", 2, 0.0);
    integer(u"DisplayFlangePoints", 2, 0);
    dbl(u"BaseTangentDeviation", 2, 0.0);
    integer(u"Segmentation", 1, 0, true, true);
    boolean(u"Bezier", 1, false, true, true);
    f.AddApproximation(list, 1, true);
}

void RynFlangeOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    out.Reset();
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

// Null stands for no list, no such entry or an entry of another type. The type test has to come
// before the static_cast, which checks nothing itself. The caller does not own the array and may
// use it only while the list keeps it.
HevKrParArray* RynFlangeOperator::FindToolArray() const {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(u"FlangeToolParArray"), child);
    return child && HevKrIsA<HevKrParArray>(child.Get()) ? static_cast<HevKrParArray*>(child.Get()) : nullptr;
}

// Resolves the first reference of a named input to a topology object; further references are
// ignored. Whatever comes back is either empty or was valid when fetched, so callers test only for
// empty.
HevKrRefPtr<HevKrTopObject> RynFlangeOperator::InputObject(const char16_t* name) {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return HevKrRefPtr<HevKrTopObject>();
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(name), child);
    if (!child || !HevKrIsA<HevKrFeatureInput>(child.Get())) {
        return HevKrRefPtr<HevKrTopObject>();
    }
    auto* input = static_cast<HevKrFeatureInput*>(child.Get());
    if (input->GetBRepAccessCount() == 0) {
        return HevKrRefPtr<HevKrTopObject>();
    }
    HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(0);
    // A missing or invalid object gets one restore and one second look. If it is still invalid it
    // is dropped below, which is why that test has to follow this one.
    if (!object || !object->IsValid()) {
        input->RestoreBReps();
        object = input->GetTopObject(0);
    }
    if (object && !object->IsValid()) {
        object.Reset();
    }
    if (object) {
        object->SetConfig(GetConfig().Get());
    }
    return object;
}

// Sorts the support by its dimension: a point gives an empty reference, a curve gives an empty
// reference after turning the Direction frame, and anything else comes back as passed. Because of
// that side effect, call it before the Direction frame is read for a build.
HevKrRefPtr<HevKrTopObject> RynFlangeOperator::GetSupportObject(const HevKrRefPtr<HevKrTopObject>& support) {
    HevKrTopBody* body = FlangeInputBody(support);
    if (body == nullptr) {
        return support;
    }
    const int kind = body->GetDimensionKind();
    if (kind == 0) {
        // A point spans no surface the flange could stand on; it is no
        // support.
        return HevKrRefPtr<HevKrTopObject>();
    }
    if (kind != 1) {
        return support;
    }
    Krx3DPoint start;
    Krx3DPoint end;
    body->GetEndPoints(start, end);
    const Krx3DVector chord = end - start;
    // A closed or nearly closed curve has no usable chord, and the frame then stays as it is. Ends
    // at (0, 0, 0) and (0, 0, 20) turn the normal to +Z; ends 0.0005 apart change nothing.
    if (std::isfinite(chord.Length()) && start.DistanceTo(end) > kSupportEndGap) {
        TurnFrameNormal(GetParameterList(), u"Direction", chord);
    }
    return HevKrRefPtr<HevKrTopObject>();
}

// Derives the flange direction and length from a target that is a point or a line. Each false
// return comes before the first write, so the frame, lengths, angles and the caller's direction
// are then unchanged.
bool RynFlangeOperator::ApplyPointOrLineTarget(HevKrParList* list, Krx3DVector& direction) {
    if (list == nullptr) {
        return false;
    }
    // Both references must live to the end of the method, because the body pointers taken from
    // them below own nothing.
    HevKrRefPtr<HevKrTopObject> curveObject = InputObject(u"FlangeCurve");
    HevKrRefPtr<HevKrTopObject> targetObject = InputObject(u"TargetSurface");
    HevKrTopBody* curve = FlangeInputBody(curveObject);
    HevKrTopBody* target = FlangeInputBody(targetObject);
    if (curve == nullptr || target == nullptr) {
        return false;
    }
    const int kind = target->GetDimensionKind();
    if (kind != 0 && kind != 1) {
        return false;
    }
    double length = 0.0;
    Krx3DVector towards;
    if (kind == 1) {
        Krx3DPoint p1;
        Krx3DPoint p2;
        target->GetEndPoints(p1, p2);
        const double d1 = curve->ClosestPoint(p1, nullptr, nullptr, 0.0);
        const double d2 = curve->ClosestPoint(p2, nullptr, nullptr, 0.0);
        // Points from the end nearer to the flange curve to the farther one, so the direction
        // leads away from the curve. With p1 at distance 2 and p2 at 12 it is p2 - p1; equal
        // distances take p1 - p2.
        towards = d1 < d2 ? Krx3DVector(p2 - p1) : Krx3DVector(p1 - p2);
        // The straight distance between the ends, even if the target curve is bent.
        length = p1.DistanceTo(p2);
    } else {
        Krx3DPoint point;
        Krx3DVector unused;
        target->GetMidPoint(point, unused);
        Krx3DPoint foot;
        length = curve->ClosestPoint(point, &foot, nullptr, 0.0);
        // The foot is the closest point on the flange curve: a target at (0, 0, 8) with its foot
        // at (0, 0, 3) gives length 5 and the vector (0, 0, 5).
        towards = point - foot;
    }
    // A target point lying on the curve, or a line whose ends coincide, has no direction and stops
    // here, as do numbers that are not finite.
    if (!std::isfinite(length) || !(towards.Length() > 0.0)) {
        return false;
    }
    towards.Normalize();
    TurnFrameNormal(list, u"Direction", towards);
    list->SetDouble(HevKrWString(u"Length1"), length);
    list->SetDouble(HevKrWString(u"Length2"), length);
    list->SetDouble(HevKrWString(u"Angle1"), 0.0);
    list->SetDouble(HevKrWString(u"Angle2"), 0.0);
    direction = towards;
    return true;
}

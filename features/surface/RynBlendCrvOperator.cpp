/*
 * Turns two picked inputs, each a curve or a point, into one blend curve body. The parameter list
 * is the shared state: AddTemplateParameters registers names, and the other methods look values up
 * by the same strings. A build runs from Execute into BuildResult, where ComputeBlendCurve
 * evaluates both ends and drives the kernel operator; the curve is then wrapped in a body, joined
 * with trimmed inputs and projected if asked. Failures travel up as false or code 3, which Execute
 * turns into a message. SnapToolPositions stands apart from the build and only adjusts two points
 * owned by its caller.
 */
#include "features/surface/RynBlendCrvOperator.h"

#include "framework/HevKrErrorMessage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParValue.h"
#include "kernel/blends/KrxBlendCrvOperator.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrProjectionTopOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

// Looks the child up by name and checks its class before the static cast, so a parameter of
// another kind gives null just as a missing list or child does. Callers have to test for null.
HevKrFeatureInput* BlendCrvInput(const HevKrParList* list, const char16_t* name) {
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrFeatureInput>(child.Get()) ? static_cast<HevKrFeatureInput*>(child.Get())
                                                              : nullptr;
}

// The end data of one input at the fraction of its length: point and the
// first three derivatives by arc length. A point input gives its point and
// no derivatives. False when there is neither a wire nor a point.
struct BlendCrvEnd {
    Krx3DPoint point;
    Krx3DVector d1;
    Krx3DVector d2;
    Krx3DVector d3;
    bool isPoint = false;
};

// An empty reference is accepted: the dynamic cast then yields null and the function returns
// false. ComputeBlendCurve relies on this, as it passes on what InputObject returns without
// testing it.
bool BlendCrvEvaluateEnd(const HevKrRefPtr<HevKrTopObject>& object, double fraction, BlendCrvEnd& end) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
    if (body == nullptr) {
        return false;
    }
    // Points are handled before any wire is requested. The isPoint flag set here later forces the
    // continuity level of that end to 0, because there is no derivative to match.
    if (body->GetDimensionKind() == 0) {
        Krx3DVector unused;
        body->GetMidPoint(end.point, unused);
        end.isPoint = true;
        return true;
    }
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    // The order matters: the parametrisation has to be built before the end parameter is read and
    // the wire evaluated below. A wire without curves is turned away first.
    if (!wire || wire->GetCurveCount() == 0 || !wire->BuildFullParametrisation(false, true)) {
        return false;
    }
    // Scales the fraction to the wire's own parameter: with an end parameter of 40, a fraction of
    // 0.25 evaluates at 10, and 0 evaluates at parameter 0.
    const double w = wire->GetEndParameter() * fraction;
    double p[3] = {0.0, 0.0, 0.0};
    double a[3] = {0.0, 0.0, 0.0};
    double b[3] = {0.0, 0.0, 0.0};
    double c[3] = {0.0, 0.0, 0.0};
    wire->Evaluate(w, p, a, b, c);
    end.point = Krx3DPoint(p);
    end.d1 = Krx3DVector(a);
    end.d2 = Krx3DVector(b);
    end.d3 = Krx3DVector(c);
    return true;
}

}  // namespace

// The list itself is dropped when the constructor ends; only the creation call matters. Virtual
// calls made from here resolve to this class, so an override in a derived class would not be
// reached.
RynBlendCrvOperator::RynBlendCrvOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynBlendCrvOperator::~RynBlendCrvOperator() {
    m_plainBlend.Reset();
    m_trimmedSecond.Reset();
    m_trimmedFirst.Reset();
}

HevKrWString RynBlendCrvOperator::GetFeatureType() const { return HevKrWString(u"HevKrXBlendCrv"); }

// The strings are the keys by which the rest of the operator reads its values, so a renamed
// parameter must be renamed at each lookup too. The lambdas fix the arguments that parameters of
// one kind share.
void RynBlendCrvOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    auto input = [&](const char16_t* name) { f.AddFeatureInput(list, name, 1, false, false, false, true); };
    auto integer = [&](const char16_t* name, int role, int value) {
        f.AddIntParameter(list, name, role, value, 0, true, false, true);
    };
    auto boolean = [&](const char16_t* name, int role, bool value, bool withDefault) {
        f.AddBoolParameter(list, name, role, value, 0, true, false, withDefault);
    };
    auto dbl = [&](const char16_t* name, double value, int magnitude, bool marked, bool withDefault) {
        f.AddDoubleParameter(list, name, 1, value, magnitude, true, marked, withDefault);
    };
    input(u"BlendCrvInput1");
    input(u"BlendCrvInput2");
    input(u"Support1Input");
    // Level 1 at both ends means that a new blend matches tangents but sets no second or third
    // derivatives.
    integer(u"BlendCrvEdgeCond1", 1, 1);
    integer(u"BlendCrvEdgeCond2", 1, 1);
    integer(u"TensionMode", 1, 2);
    boolean(u"TensionInvert1", 1, false, false);
    boolean(u"TensionInvert2", 1, false, false);
    dbl(u"TensionFactor1", 1.0, 3, true, true);
    dbl(u"TensionFactor2", 1.0, 3, true, true);
    // A factor of 1.0 is the neutral value: ComputeBlendCurve subtracts 1 before handing it to the
    // kernel, so the default arrives there as 0.
    dbl(u"TensionCrvFac1", 1.0, 0, true, true);
    dbl(u"TensionCrvFac2", 1.0, 0, true, true);
    // With both fractions at 0 a new blend runs between the start points of its two inputs.
    dbl(u"ToolPosPar1", 0.0, 0, false, false);
    dbl(u"ToolPosPar2", 0.0, 0, false, false);
    boolean(u"IndividualContinuities", 0, false, true);
    boolean(u"TrimBlendCrv1", 1, false, true);
    boolean(u"TrimBlendCrv2", 1, false, true);
    f.AddOvercrowningParameters(list, 1);
    f.AddBoundFrame8Parameter(list, u"OvercrowningDirection", 1, true);
    for (const char16_t* name : {u"TensionSupport1", u"TensionSupport2", u"TenG2Support1", u"TenG2Support2"}) {
        f.AddBoundPointDirectionValueParameter(list, name, 2);
    }
}

// The template is filled through a callback, which is why AddTemplateParameters is static and
// works only on the factory and list it receives.
void RynBlendCrvOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

// Only the first referenced object is used, even if the input holds several. The result is also
// empty when the object stays invalid after the restore, so a counted reference does not guarantee
// an object.
HevKrRefPtr<HevKrTopObject> RynBlendCrvOperator::InputObject(const char16_t* name) const {
    HevKrRefPtr<HevKrTopObject> object;
    HevKrFeatureInput* input = BlendCrvInput(GetParameterList(), name);
    if (input == nullptr || input->GetBRepAccessCount() == 0) {
        return object;
    }
    object = input->GetTopObject(0);
    if (object && !object->IsValid()) {
        input->RestoreBReps();
        // Fetched again after the restore, since the reference taken earlier is the one that
        // reported itself invalid.
        object = input->GetTopObject(0);
    }
    if (object && !object->IsValid()) {
        object.Reset();
    }
    return object;
}

// Counts references without resolving them; an input can pass here and still give an empty object
// in InputObject.
bool RynBlendCrvOperator::HasRequiredInputs() {
    return GetInputCount(HevKrWString(u"BlendCrvInput1")) > 0 && GetInputCount(HevKrWString(u"BlendCrvInput2")) > 0;
}

void RynBlendCrvOperator::GetTopOperatorResult(HevKrRefPtr<HevKrTopObject>& out) { out = m_plainBlend; }

// Positions in the list are not tied to inputs: if only the second input has a reference, its
// entry stands at index 0.
void RynBlendCrvOperator::GetInputObjects(InfoList& out) const {
    out.clear();
    const HevKrParList* list = GetParameterList();
    for (const char16_t* name : {u"BlendCrvInput1", u"BlendCrvInput2"}) {
        if (const HevKrFeatureInput* input = BlendCrvInput(list, name)) {
            const InfoList infos = input->GetFeatureInfos(false, false);
            if (!infos.empty()) {
                out.push_back(infos.front());
            }
        }
    }
}

void RynBlendCrvOperator::GetSupportInfos(InfoList& out) { GetInputObjects(out); }

// Callers must test the return value and not just the curve, because the coordinate check at the
// end can fail after out has been filled.
bool RynBlendCrvOperator::ComputeBlendCurve(HevKrRefPtr<KrxNurbsMonoForm>& out) {
    out.Reset();
    const HevKrParList* list = GetParameterList();
    if (list == nullptr || !HasRequiredInputs()) {
        return false;
    }
    const HevKrRefPtr<HevKrTopObject> first = InputObject(u"BlendCrvInput1");
    const HevKrRefPtr<HevKrTopObject> second = InputObject(u"BlendCrvInput2");
    auto number = [list](const char16_t* name) { return list->GetDouble(HevKrWString(name)); };
    auto flag = [list](const char16_t* name) { return list->GetBool(HevKrWString(name)); };
    auto level = [list](const char16_t* name) { return list->GetInt(HevKrWString(name)); };

    BlendCrvEnd ends[2];
    if (!BlendCrvEvaluateEnd(first, number(u"ToolPosPar1"), ends[0]) ||
        !BlendCrvEvaluateEnd(second, number(u"ToolPosPar2"), ends[1])) {
        return false;
    }
    // Ends that coincide (the same end of one curve picked twice, curves
    // that already meet there) leave no chord to blend over; the kernel
    // would hand out a curve collapsed onto the point.
    if (ends[0].point.DistanceTo(ends[1].point) < 0.001) {
        return false;
    }
    // A reversed input turns its tangent and third derivative; the second
    // derivative, and so the curvature, stays.
    const char16_t* inverts[2] = {u"TensionInvert1", u"TensionInvert2"};
    for (int i = 0; i < 2; ++i) {
        if (flag(inverts[i])) {
            ends[i].d1 = -ends[i].d1;
            ends[i].d3 = -ends[i].d3;
        }
    }
    const int c1 = ends[0].isPoint ? 0 : level(u"BlendCrvEdgeCond1");
    const int own2 = ends[1].isPoint ? 0 : level(u"BlendCrvEdgeCond2");
    // Without the individual flag the second end takes over the first end's level and its own
    // setting is ignored. For two curves with conditions 2 and 3, c2 is 2 without the flag and 3
    // with it.
    const int c2 = flag(u"IndividualContinuities") ? own2 : c1;

    KrxBlendCrvOperator blend(ends[0].point, ends[1].point, GetConfig() ? GetConfig()->GetFirst() : 1);
    const bool crowned = flag(u"OvercrowningChecked");
    {
        // The inner block keeps the access object alive just long enough for the call that reads
        // its plane.
        HevKrParValueAccess direction(list, HevKrWString(u"OvercrowningDirection"));
        blend.SetOvercrowning(crowned, number(u"OvercrowningLength"), level(u"OvercrowningType"),
                              direction.GetPlane());
    }
    const double t1 = number(u"TensionFactor1");
    const double t2 = number(u"TensionFactor2");
    // The kernel gets curvature factors as offsets from 1, so a factor of 1.25 becomes 0.25. They
    // stay 0 unless overcrowning is on or, further down, the end's level is above 1.
    double k1 = crowned ? number(u"TensionCrvFac1") - 1.0 : 0.0;
    double k2 = crowned ? number(u"TensionCrvFac2") - 1.0 : 0.0;
    // A tension of 0 collapses the end's tangent leg onto the end point and
    // loses the continuity the end asks for; such a tension, like one that
    // is not a number, is no blend.
    if (!(t1 > 0.0) || !(t2 > 0.0) || !std::isfinite(t1) || !std::isfinite(t2)) {
        return false;
    }
    // Levels are cumulative: level 2 sets the tangent and the second derivative, level 3 adds the
    // third, and level 0 fixes the position alone.
    if (c1 > 0) {
        blend.SetStartTangent(ends[0].d1);
    }
    if (c1 > 1) {
        blend.SetStartSecondDerivative(ends[0].d2);
        k1 = number(u"TensionCrvFac1") - 1.0;
    }
    if (c1 > 2) {
        blend.SetStartThirdDerivative(ends[0].d3);
    }
    if (c2 > 0) {
        blend.SetEndTangent(ends[1].d1);
    }
    if (c2 > 1) {
        blend.SetEndSecondDerivative(ends[1].d2);
        k2 = number(u"TensionCrvFac2") - 1.0;
    }
    if (c2 > 2) {
        blend.SetEndThirdDerivative(ends[1].d3);
    }
    blend.SetTensions(t1, t2);
    blend.SetCurvatureTensions(k1, k2);
    blend.SetThirdOrderShifts(0.0, 0.0);
    blend.SetMode(level(u"TensionMode"));
    if (!blend.Compute()) {
        return false;
    }
    out = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
    if (!out) {
        return false;
    }
    std::vector<double> coordinates;
    out->GetAllCoordinates(coordinates);
    for (double value : coordinates) {
        // The negated test also rejects NaN coordinates, which a plain "greater than" would let
        // through. A magnitude of exactly 1e8 still passes.
        if (!(std::fabs(value) <= 1e8)) {
            return false;
        }
    }
    return true;
}

// Returns the build's code unchanged; mode has no influence on the build and only decides whether
// the posted message is published immediately, which happens for every value but 3.
int RynBlendCrvOperator::Execute(int mode) {
    const int code = BuildResult();
    if (code != 0) {
        // A blend that cannot be made says so; a running command shows it at
        // once, an update leaves it to the feature core.
        PostErrorMessage("NoResult", "ZorBlendCrvDlgWnd", 3);
        if (mode != 3) {
            HevKrErrorMsgHandler::Instance()->PublishMessages(3, false);
        }
    }
    return code;
}

int RynBlendCrvOperator::BuildResult() {
    // Cleared before anything can fail, so the early exits below do not leave the result of a
    // previous build in the cell.
    GetResult().Reset();
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return 3;
    }
    // Fresh blends of plain objects modify their references in place only
    // while features are not created.
    int creationMode = -1;
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    const bool freeform = !IsEditingExisting() && options &&
                          options->GetInt(u"HevKrFeatureCreationMode", creationMode) && creationMode == 0;
    list->SetBool(HevKrWString(u"ModifyReferences"), freeform);

    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (!HasRequiredInputs() || !ComputeBlendCurve(curve)) {
        return 3;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    HevKrRefPtr<HevKrTopObject> result;
    if (factory) {
        result = HevKrRefPtr<HevKrTopObject>(
            factory->CreateBodyFromCurve(GetConfig().Get(), HevKrRefPtr<KrxCurve>(curve.Get()), false).Get());
    }
    if (!result) {
        return 3;
    }
    // Stored before trimming and projection, because GetTopOperatorResult and GetPlainBlend hand
    // out the untouched blend, whatever the final result becomes.
    m_plainBlend = result;

    const bool trim1 = list->GetBool(HevKrWString(u"TrimBlendCrv1"));
    const bool trim2 = list->GetBool(HevKrWString(u"TrimBlendCrv2"));
    if (trim1 || trim2) {
        result = TrimAndAssemble(m_plainBlend, trim1, trim2);
    }

    if (GetInputCount(HevKrWString(u"Support1Input")) > 0) {
        HevKrRefPtr<HevKrTopObject> support = InputObject(u"Support1Input");
        HevKrRefPtr<HevKrTopObject> projected;
        HevKrRefPtr<HevKrProjectionTopOperator> projection;
        CreateProjectionTopOperator(projection, GetConfig().Get());
        if (projection && support) {
            projection->SetInput(result.Get(), support.Get(), GetJournal().Get());
            projection->SetProjectionMode(true, true, Krx3DDirection(), false, 0, 6, true);
            projection->SetTolerances(0.001, 0.001, 0.5, 0.00872664626, 0.00017453292519943296, 0.0, true, true,
                                      false);
            projection->SetDisplayTangentDeviation(false, false);
            projection->SetSampleDensity(1);
            projection->Run(projected);
        }
        // Replaces the result even when the projection produced nothing. A support that cannot be
        // resolved therefore ends the build with 3 and does not fall back to the unprojected
        // blend.
        result = projected;
    }
    SetResult(result);
    // Success is judged by what the cell holds after storing, not by the local result.
    const HevKrRefPtr<HevKrTopObject>& stored = GetResult();
    return stored && stored->IsValid() ? 0 : 3;
}

// Both points serve as input and output: their incoming positions choose the end to snap to. They
// are written only after every check that can return false.
bool RynBlendCrvOperator::SnapToolPositions(Krx3DPoint& first, Krx3DPoint& second) {
    if (!HasRequiredInputs()) {
        return false;
    }
    const HevKrRefPtr<HevKrTopObject> object1 = InputObject(u"BlendCrvInput1");
    const HevKrRefPtr<HevKrTopObject> object2 = InputObject(u"BlendCrvInput2");
    const auto* body1 = dynamic_cast<const HevKrTopBody*>(object1.Get());
    const auto* body2 = dynamic_cast<const HevKrTopBody*>(object2.Get());
    if (body1 == nullptr || body2 == nullptr) {
        return false;
    }
    Krx3DPoint a0;
    Krx3DPoint a1;
    Krx3DPoint b0;
    Krx3DPoint b1;
    body1->GetEndPoints(a0, a1);
    body2->GetEndPoints(b0, b1);
    // Starts with the closest of the four end pairings. This is cheap and already settles the case
    // of inputs that nearly touch at their ends.
    double gap = std::min(std::min(a0.DistanceTo(b0), a0.DistanceTo(b1)), std::min(a1.DistanceTo(b0), a1.DistanceTo(b1)));
    bool closed1 = false;
    bool closed2 = false;
    // The wire distance is needed only when the ends are apart, to find curves that cross or touch
    // in between. Inputs sharing one implementation are left out, since a curve's distance to
    // itself is zero and would refuse every blend between its own two ends.
    if (gap > 1.0 && !body1->HasSameImpl(body2)) {
        HevKrRefPtr<KrxWire> wire1;
        HevKrRefPtr<KrxWire> wire2;
        body1->GetOrientedEdgeWire(wire1);
        body2->GetOrientedEdgeWire(wire2);
        // Closed by position: the ends meet whatever the tangents do.
        closed1 = wire1 && (wire1->IsClosed() || wire1->UpdateClosed(0.001, 1000.0));
        closed2 = wire2 && (wire2->IsClosed() || wire2->UpdateClosed(0.001, 1000.0));
        if (wire1 && wire2) {
            KrxWireContacts contacts;
            WireWireDistance(wire1.Get(), wire2.Get(), contacts, 0.001, false, 0.0, 0.0, 0.00872664626);
            if (!contacts.measures.empty()) {
                // The contact distance can only lower the gap: ends 25 apart on wires that cross
                // give 0, and the test below then refuses to snap.
                gap = std::min(gap, contacts.measures.front());
            }
        }
    }
    if (gap < 1.0) {
        return false;
    }
    // A closed curve has no separate ends to choose from, so its tool point stays where it is.
    if (!closed1) {
        // With distances of 3 to a0 and 7 to a1 the point moves to a0; on a tie the strict
        // comparison picks a1.
        first = first.DistanceTo(a0) < first.DistanceTo(a1) ? a0 : a1;
    }
    if (!closed2) {
        second = second.DistanceTo(b0) < second.DistanceTo(b1) ? b0 : b1;
    }
    return true;
}

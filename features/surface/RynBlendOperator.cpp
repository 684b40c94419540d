/*
 * Defines the parameters of the blend surface, reads its inputs and decides whether they are
 * enough to build from. The parameter names registered for the template are the keys by which the
 * other methods find their inputs and values. The input check classifies the two edge inputs by
 * dimension and counts the supports; when both edges are missing it tries to intersect the two
 * supports and use the resulting curve as the chain. The topology blend operator is made on demand
 * and kept in a member, from which its result is fetched.
 */
#include "features/surface/RynBlendOperator.h"
#include "model/parameters/HevKrFeatureInput.h"

#include "framework/HevKrParValue.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "operators/profile/HevKrTopIntersectBodyAtBodyImpl.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

RynBlendOperator::RynBlendOperator() {
    // Blend results keep their fitted form: no automatic Bezier conversion.
    SetNoBezierResult(true);
    HevKrRefPtr<HevKrParList> unused;
    // During construction this call and the GetFeatureType call inside it resolve to this class's
    // versions, even when a derived class is being built. The reference in the local list ends
    // with the constructor; other methods go through GetParameterList.
    CreateParameterList(unused);
}

RynBlendOperator::~RynBlendOperator() = default;

HevKrWString RynBlendOperator::GetFeatureType() const { return HevKrWString(u"HevKrXBlend"); }

// Names are matched as text, so a changed spelling here also has to be changed wherever the
// parameter is looked up, as InputObject does with "Edge1Input". The lambdas fix the arguments
// that stay the same, which leaves name, role, default and flags at each call.
void RynBlendOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    // Feature inputs: (display switch, integer attribute, status-3 mark,
    // flag byte); values: (value attribute flag, status-3 mark, default is
    // the reset value).
    auto input = [&](const char16_t* name, bool shown) { f.AddFeatureInput(list, name, 1, shown, false, false, true); };
    auto integer = [&](const char16_t* name, int role, int value, bool free, bool mark) {
        f.AddIntParameter(list, name, role, value, 0, free, mark, true);
    };
    auto boolean = [&](const char16_t* name, int role, bool value, bool free, bool mark, bool reset = true) {
        f.AddBoolParameter(list, name, role, value, 0, free, mark, reset);
    };
    auto dbl = [&](const char16_t* name, int role, double value, int magnitude, bool free, bool mark) {
        f.AddDoubleParameter(list, name, role, value, magnitude, free, mark, true);
    };
    // Registers the whole group for side 1 before the one for side 2, with equal defaults on both
    // sides, so a parameter added here exists for both.
    for (int side = 1; side <= 2; ++side) {
        const bool one = side == 1;
        input(one ? u"Edge1Input" : u"Edge2Input", false);
        // The supports are the inputs registered with the display switch on; edges and boundaries
        // pass false. The supports are also what ApplyTrim hides and shows.
        input(one ? u"Support1Input" : u"Support2Input", true);
        integer(one ? u"Edge1Continuity" : u"Edge2Continuity", 1, 1, true, false);
        // Starts at -1, outside the continuities 0 to 3, until MeasureBlendContinuity writes the
        // value reached.
        integer(one ? u"CurrentEdge1Continuity" : u"CurrentEdge2Continuity", 2, -1, true, true);
        boolean(one ? u"Edge1Orientation" : u"Edge2Orientation", 1, true, true, false);
        integer(one ? u"Edge1Boundary" : u"Edge2Boundary", 1, 1, true, false);
        integer(one ? u"Edge1Boundary2" : u"Edge2Boundary2", 1, 1, true, false);
        // The one boolean that passes false for the last flag, so its default is not marked as the
        // reset value.
        boolean(one ? u"Invert1" : u"Invert2", 1, false, true, false, false);
        integer(one ? u"Propagation1" : u"Propagation2", 1, 0, true, false);
    }
    integer(u"G2Alignment", 1, 0, true, false);
    boolean(u"HarmonizeTangentLenghts", 1, false, true, true);
    boolean(u"EdgeInvert", 1, false, true, true);
    boolean(u"Boundary1Useful", 1, false, true, false);
    boolean(u"Boundary2Useful", 1, false, true, false);
    input(u"Boundary1", false);
    input(u"Boundary2", false);
    integer(u"Boundary1Planar", 2, 0, true, true);
    integer(u"Boundary2Planar", 2, 0, true, true);
    f.AddFrameParameter(list, u"Boundary1Plane", 2, true);
    f.AddFrameParameter(list, u"Boundary2Plane", 2, true);
    integer(u"AddOrderForBoundary", 1, 0, true, true);
    integer(u"BlendMode1", 1, 1, true, false);
    integer(u"BlendMode2", 1, 1, true, false);
    integer(u"Boundary1OffsetMode", 1, 0, true, true);
    dbl(u"Boundary1OffsetValue", 1, 0.0, 0, true, true);
    integer(u"Boundary2OffsetMode", 1, 0, true, true);
    dbl(u"Boundary2OffsetValue", 1, 0.0, 0, true, true);
    boolean(u"BoundaryOffsetWithTolerance", 1, false, true, true);
    integer(u"TensionMode", 1, 0, true, false);
    // Mode and combo are separate parameters with different roles that start with the same value,
    // 2; changing one default alone would make a new list start with the two apart.
    integer(u"CouplingMode", 1, 2, true, false);
    integer(u"CouplingCombo", 0, 2, true, false);
    boolean(u"ChordalAdjustement", 1, false, true, false);
    boolean(u"Simplification", 1, false, true, false);
    boolean(u"ManualCoupling", 1, false, true, false);
    boolean(u"ShowCurvatureTools", 1, false, false, true);
    boolean(u"IndividualContinuities", 0, false, true, false);
    integer(u"ResultTrimDone", 2, -1, true, false);
    f.AddOvercrowningParameters(list, 1);
    integer(u"ClosingMode", 1, -1, true, false);
    dbl(u"ClosingParameter1", 1, 1.0, 0, true, false);
    dbl(u"ClosingParameter2", 1, 1.0, 0, true, false);
    boolean(u"UseCrossCurveForInternalBoundary", 1, false, true, false);
    boolean(u"UseCrossCurveForInternalBoundary2", 1, false, true, false);
    integer(u"CLCMode", 1, 0, true, true);
    boolean(u"CLCOn", 0, false, true, false);
    integer(u"CLCType", 0, 1, true, false);
    boolean(u"TrimBase", 1, false, true, false);
    boolean(u"TrimBase2", 1, false, true, false);
    integer(u"OrderDefMode", 1, 0, true, false);
    dbl(u"StartParameter1", 1, 0.0, 0, true, false);
    dbl(u"EndParameter1", 1, 1.0, 0, true, false);
    dbl(u"StartParameter2", 1, 0.0, 0, true, false);
    dbl(u"EndParameter2", 1, 1.0, 0, true, false);
    boolean(u"Edge1Extend", 1, false, false, true);
    boolean(u"Edge2Extend", 1, false, false, true);
    dbl(u"Edge1ExtendValue", 1, 10.0, 3, false, true);
    dbl(u"Edge2ExtendValue", 1, 10.0, 3, false, true);
    boolean(u"GlobalTrim", 0, false, true, false);
    integer(u"TrimMode", 0, 2, true, false);
    // The suffixes A1, A2, E1 and E2 name the four corners in the order used by the corner records
    // of RynBlendAnalysis. The loops below give the four corners of a group the same default, role
    // and flags.
    for (const char16_t* name : {u"TensionFactorA1", u"TensionFactorA2", u"TensionFactorE1", u"TensionFactorE2"}) {
        dbl(name, 1, 1.0, 3, false, true);
    }
    for (const char16_t* name : {u"TensionScaleA1", u"TensionScaleA2", u"TensionScaleE1", u"TensionScaleE2"}) {
        dbl(name, 0, 0.0, 0, true, false);
    }
    for (const char16_t* name :
         {u"CurvatureFactorA1", u"CurvatureFactorA2", u"CurvatureFactorE1", u"CurvatureFactorE2"}) {
        dbl(name, 2, 1.0, 3, false, true);
    }
    for (const char16_t* name : {u"AngleA1", u"AngleA2", u"AngleE1", u"AngleE2"}) {
        dbl(name, 1, 0.0, 5, false, true);
    }
    for (const char16_t* name : {u"TensionBackUpA1", u"TensionBackUpA2", u"TensionBackUpE1", u"TensionBackUpE2"}) {
        dbl(name, 2, 1.0, 0, true, true);
    }
    for (const char16_t* name : {u"RadiusFactorA1", u"RadiusFactorA2", u"RadiusFactorE1", u"RadiusFactorE2"}) {
        dbl(name, 2, 5.0, 0, true, true);
    }
    dbl(u"MinimumCrossRadius", 1, 0.0, 4, true, false);
    dbl(u"NormalProblemTolerance", 1, 0.0872664626, 0, true, false);
    dbl(u"InitialAngleTolerance", 1, 0.001745329252, 0, true, false);
    dbl(u"CurvatureToleranceForSegmentation", 1, 0.6, 0, true, false);
    dbl(u"CouplingToleranceFactor", 1, 1.2, 0, true, false);
    integer(u"ResultSegments", 2, 0, true, false);
    integer(u"ResultFaces", 2, 0, true, false);
    integer(u"ResultControlPoints", 2, 0, true, false);
    boolean(u"BlendBoolValue", 1, true, true, false);
    integer(u"BlendIntValue", 1, 0, true, false);
    dbl(u"BlendDoubleValue", 1, 0.0, 0, true, false);
    integer(u"GlobalResultOrientation", 2, 0, true, true);
    dbl(u"ResultDeviation", 2, 0.0, 4, true, false);
    dbl(u"ResultAngleDeviation", 2, 0.0, 0, true, false);
    dbl(u"ResultInternalNormalDeviation", 2, 0.0, 0, true, true);
    dbl(u"ResultNormalDeviation", 2, 0.0, 5, true, false);
    dbl(u"Base1NormalDeviation", 2, 0.0, 0, true, false);
    dbl(u"Base2NormalDeviation", 2, 0.0, 0, true, false);
    dbl(u"BoundaryDeviation", 2, 0.0, 0, true, false);
    dbl(u"BoundaryDeviation2", 2, 0.0, 0, true, false);
    dbl(u"ResultMinimumRadius", 2, 0.0, 4, true, false);
    boolean(u"ParamterCorrection", 1, true, true, false);
    boolean(u"OptParForBound", 1, false, true, false);
    boolean(u"TimeMeasurement", 0, false, true, false);
    f.AddCouplingArray(list, u"CouplingParArray", 1);
    boolean(u"InsertCenterTool", 0, false, true, false);
    integer(u"Segmentation", 1, 0, true, true);
    boolean(u"Bezier", 1, false, true, true);
    boolean(u"Offset1Point", 1, false, false, true);
    boolean(u"Offset2Point", 1, false, false, true);
    integer(u"Offset1", 1, 0, false, true);
    integer(u"Offset2", 1, 0, false, true);
    for (const char16_t* name : {u"Offset1Value", u"Offset2Value", u"Offset1EValue", u"Offset2EValue"}) {
        dbl(name, 1, 1.0, 0, false, true);
    }
    integer(u"LawType1", 1, 1, false, true);
    integer(u"LawType2", 1, 1, false, true);
    f.AddApproximation(list, 1, false);
    f.AddPointParameter(list, u"ClosingSupport1", 0, 0.0, 0.0, 0.0);
    f.AddPointParameter(list, u"ClosingSupport2", 0, 0.0, 0.0, 0.0);
    for (const char16_t* name : {u"TensionSupportA1", u"TensionSupportA2", u"TensionSupportE1", u"TensionSupportE2"}) {
        f.AddBoundFrame3Parameter(list, name, 1, true);
    }
    for (const char16_t* name :
         {u"CurvatureSupportA1", u"CurvatureSupportA2", u"CurvatureSupportE1", u"CurvatureSupportE2"}) {
        f.AddPointDirectionValueParameter(list, name, 0);
    }
    f.AddStringParameter(list, u"TensionTextA", 0, "Tension B:", false, true);
    f.AddStringParameter(list, u"TensionTextE", 0, "Tension E:", false, true);
    f.AddStringParameter(list, u"Boundary1Edge1Text", 0, "Edge 1", false, true);
    f.AddStringParameter(list, u"Boundary2Edge1Text", 0, "Edge 1", false, true);
    f.AddPointParameter(list, u"Support1Point", 1, 0.0, 0.0, 0.0);
    f.AddPointParameter(list, u"Support2Point", 1, 0.0, 0.0, 0.0);
}

// AddTemplateParameters is handed over as a callback under the feature type, so the factory
// decides when it runs; it should depend on nothing but its arguments.
void RynBlendOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

// An operator already in the holder is kept, including one placed there through
// SetTopBlendOperator. The return value tells whether the holder is filled afterwards, so a failed
// creation shows as false.
bool RynBlendOperator::CreateTopOperator() {
    if (!m_topOperator) {
        CreateTopBlendOperator(GetConfig(), m_topOperator);
    }
    return static_cast<bool>(m_topOperator);
}

// Without an operator `out` is not touched, so a caller that wants an empty answer must pass in an
// empty reference.
void RynBlendOperator::GetTopOperatorResult(HevKrRefPtr<HevKrTopObject>& out) {
    if (m_topOperator) {
        m_topOperator->GetResult(out);
    }
}

// Returns the first object of the named input, or an empty reference when the input is missing,
// has no accesses or stays invalid after one restore. Callers therefore need to test for null but
// not for validity.
HevKrRefPtr<HevKrTopObject> RynBlendOperator::InputObject(const char16_t* name) {
    HevKrRefPtr<HevKrTopObject> object;
    HevKrFeatureInput* input = HevKrFindFeatureInput(GetParameterList(), name);
    if (input == nullptr || input->GetBRepAccessCount() == 0) {
        return object;
    }
    object = input->GetTopObject(0);
    if (!object || !object->IsValid()) {
        // An object that is missing or no longer valid gets one attempt at restoring, and must be
        // fetched again afterwards because the earlier reference may still be the invalid one.
        input->RestoreBReps();
        object = input->GetTopObject(0);
    }
    if (object && !object->IsValid()) {
        object.Reset();
    }
    return object;
}

// Counts the accesses without fetching or restoring anything, so a count above 0 does not promise
// that InputObject returns an object.
int RynBlendOperator::InputCount(const char16_t* name) const {
    const HevKrFeatureInput* input = HevKrFindFeatureInput(GetParameterList(), name);
    return input != nullptr ? input->GetBRepAccessCount() : 0;
}

namespace {
// Gives -1 for an empty reference as well as for an object that is not a body, so -1 means
// "nothing usable" to CheckBlendInputs.
int BlendInputKindOf(const HevKrRefPtr<HevKrTopObject>& object) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    return body != nullptr ? body->GetDimensionKind() : -1;
}
}  // namespace

// Intersects the two supports, wraps the pieces as bodies, joins them and accepts the result only
// as one single wire. `chain` is written just on success; each failure leaves it as the caller
// passed it.
bool RynBlendOperator::DeriveChainFromSupports(HevKrRefPtr<HevKrTopObject>& chain) {
    auto* support1 = dynamic_cast<HevKrTopBody*>(InputObject(u"Support1Input").Get());
    HevKrRefPtr<HevKrTopObject> hold1(support1);
    auto* support2 = dynamic_cast<HevKrTopBody*>(InputObject(u"Support2Input").Get());
    HevKrRefPtr<HevKrTopObject> hold2(support2);
    if (support1 == nullptr || support2 == nullptr || support1->GetImplCell() == nullptr ||
        support2->GetImplCell() == nullptr) {
        return false;
    }
    const HevKrParList* list = GetParameterList();
    double tolerance = list != nullptr ? list->GetDouble(HevKrWString(u"ApproxTolerance")) : 0.01;
    // Written as a negated comparison so that a NaN is replaced too, along with zero and negative
    // values: 0.0 becomes 0.01, while 0.005 stays.
    if (!(tolerance > 0.0)) {
        tolerance = 0.01;
    }
    HevKrTopIntersectBodyAtBodyImpl intersection(support1->GetImplCell()->Get(), support2->GetImplCell()->Get(),
                                                 tolerance, nullptr);
    if (!intersection.Run()) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
    intersection.GetResults(pieces);
    std::vector<HevKrRefPtr<HevKrTopObject>> curves;
    // Empty pieces are dropped before counting, so the tests below see only real curves.
    for (const HevKrRefPtr<HevKrTopBodyImpl>& piece : pieces) {
        if (piece) {
            curves.push_back(HevKrRefPtr<HevKrTopObject>(HevKrMakeRef<HevKrTopBody>(piece.Get())));
        }
    }
    if (curves.empty()) {
        return false;
    }
    HevKrRefPtr<HevKrTopObject> joined;
    // A single curve needs no joining and is used directly, which also avoids the journal and the
    // assembly.
    if (curves.size() == 1) {
        joined = curves.front();
    } else {
        // The journal is local to this join and is declared before the assembly, so it outlives
        // the operator that uses its pointer.
        auto journal = HevKrMakeRef<HevKrJournal>();
        HevKrTopAssembleOperator assemble(curves, journal.Get());
        if (assemble.Execute()) {
            assemble.GetResult(joined);
        }
    }
    // A failed join leaves `joined` empty and the cast null, so it is refused here together with
    // results that are not curves. Two intersection curves that do not connect give more than one
    // wire and are refused as well.
    auto* body = dynamic_cast<HevKrTopBody*>(joined.Get());
    if (body == nullptr || body->GetDimensionKind() != 1 || body->GetNumberOfWires() != 1) {
        return false;
    }
    chain = joined;
    return true;
}

// The ready flags are stricter than the return value. With a curve but no support on side 1, and a
// point with one support on side 2, both flags are false and the answer is still true.
bool RynBlendOperator::CheckBlendInputs(bool& side1Ready, bool& side2Ready, bool& derived) {
    const int kind1 = BlendInputKindOf(InputObject(u"Edge1Input"));
    const int kind2 = BlendInputKindOf(InputObject(u"Edge2Input"));
    const int supports1 = InputCount(u"Support1Input");
    const int supports2 = InputCount(u"Support2Input");
    side1Ready = kind1 == 1 && supports1 > 0;
    side2Ready = kind2 == 1 && supports2 > 0;
    derived = false;
    // Tried only when neither edge input gives a body; one given edge is enough to rule it out. On
    // success both ready flags stay false, so callers must look at `derived`. On failure the code
    // below answers false, as kind -1 is not usable.
    if (kind1 == -1 && kind2 == -1) {
        HevKrRefPtr<HevKrTopObject> chain;
        if (DeriveChainFromSupports(chain)) {
            derived = true;
            return true;
        }
    }
    // A curve (kind 1) is usable without a support, but a point (kind 0) needs one, because its
    // chain is an iso-curve built on the support through that point.
    const bool usable1 = kind1 == 1 || (kind1 == 0 && supports1 > 0);
    const bool usable2 = kind2 == 1 || (kind2 == 0 && supports2 > 0);
    return usable1 && usable2;
}

// The three flags are dropped, but the call is more than a lookup: it may restore inputs, and with
// both edges empty it runs the whole support intersection.
bool RynBlendOperator::HasRequiredInputs() {
    bool side1 = false;
    bool side2 = false;
    bool derived = false;
    return CheckBlendInputs(side1, side2, derived);
}

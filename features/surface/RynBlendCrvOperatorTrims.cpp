// The blend curve's inputs cut back to the blend's ends and joined with it
// into one curve body, the trimmed inputs offered as replacements of the
// input objects, and the inputs' display following the trim switches.
#include "features/surface/RynBlendCrvOperator.h"

#include <vector>

#include "model/parameters/HevKrFeatureInput.h"
#include "kernel/curves/KrxWire.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/profile/HevKrTopTrimWireAtPoint.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

// The result is empty when there is no factory, no wire or a wire without curves, so callers must
// test it before use.
HevKrRefPtr<HevKrTopObject> BlendCrvBodyOfWire(const HevKrRefPtr<KrxWire>& wire) {
    HevKrRefPtr<HevKrTopObject> body;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    if (factory && wire && wire->GetCurveCount() > 0) {
        body = HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromWire(nullptr, wire, false, 0.02, 0.001).Get());
    }
    return body;
}

// An empty object, an object that is not a HevKrTopBody and a wire without curves all end as the
// same empty reference, so one null test at the caller covers them.
HevKrRefPtr<KrxWire> BlendCrvWireOf(const HevKrRefPtr<HevKrTopObject>& object) {
    HevKrRefPtr<KrxWire> wire;
    if (const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get())) {
        body->GetOrientedEdgeWire(wire);
    }
    if (wire && wire->GetCurveCount() == 0) {
        wire.Reset();
    }
    return wire;
}

// Whether showing or hiding the input's objects as asked would change the
// display of any of them: to hide, one of its references is visible; to
// show, one of the objects it hid (or lists to show again) is hidden.
bool BlendCrvVisibilityPending(const HevKrFeatureInput* input, bool hide) {
    // A missing input counts as nothing to change, which lets PrepareTrim pass its lookup results
    // on without testing them.
    if (input == nullptr) {
        return false;
    }
    if (hide) {
        for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, false)) {
            if (info && info->IsVisible()) {
                return true;
            }
        }
        return false;
    }
    HevKrBuildOperator::InfoList highlight;
    HevKrBuildOperator::InfoList unhighlight;
    input->GetHighlightInfos(highlight, unhighlight);
    // Both lists are searched, since a hidden object in either one means that showing the input
    // again would alter the display.
    for (const HevKrBuildOperator::InfoList* list : {&highlight, &unhighlight}) {
        for (const HevKrRefPtr<HevKrFeatureInfo>& info : *list) {
            if (info && !info->IsVisible()) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Cuts the input at a fraction of its end parameter: with an end parameter of 80 and a fraction of
// 0.25 the cut lies at 20, and keepEnd selects the part after it, otherwise the part before it. An
// input without a usable wire, or whose kept part has no curves, comes back uncut. The answer can
// be empty when neither way of building the trimmed body succeeds, so callers test it.
HevKrRefPtr<HevKrTopObject> RynBlendCrvOperator::TrimInputCurve(const HevKrRefPtr<HevKrTopObject>& input,
                                                                 double fraction, bool keepEnd) {
    HevKrRefPtr<HevKrTopObject> answer = input;
    HevKrRefPtr<KrxWire> wire = BlendCrvWireOf(input);
    if (!wire || !wire->BuildFullParametrisation(false, true)) {
        return answer;
    }
    double p[3] = {0.0, 0.0, 0.0};
    wire->Evaluate(wire->GetEndParameter() * fraction, p);
    const Krx3DPoint cut(p);
    // The outer end of the kept part is read before SplitAt, because the split leaves in wire just
    // the part before the cut.
    const Krx3DPoint far = keepEnd ? wire->GetEndPointAndTangent(nullptr) : wire->GetStartPointAndTangent(nullptr);
    HevKrRefPtr<KrxWire> after;
    wire->SplitAt(cut, after, true);
    const HevKrRefPtr<KrxWire> piece = keepEnd ? after : wire;
    if (!piece || piece->GetCurveCount() == 0) {
        return answer;
    }
    answer = BlendCrvBodyOfWire(piece);
    // The fallback starts again from the input object, as the wire has been split by now, and gets
    // the cut and the outer end of the kept part as its two points.
    if (!answer) {
        HevKrTopTrimWireAtPoint trim(input.Get(), cut, true, GetJournal().Get());
        trim.SetSecondPoint(far);
        if (trim.Execute()) {
            trim.GetResult(answer);
        }
    }
    return answer;
}

// Each input must have exactly one reference; with none or several the answer is false and
// TrimAndAssemble treats the inputs as two separate curves.
bool RynBlendCrvOperator::InputsOnSameObject() const {
    const HevKrParList* list = GetParameterList();
    const HevKrFeatureInput* input1 = HevKrFindFeatureInput(list, u"BlendCrvInput1");
    const HevKrFeatureInput* input2 = HevKrFindFeatureInput(list, u"BlendCrvInput2");
    if (input1 == nullptr || input2 == nullptr) {
        return false;
    }
    const InfoList infos1 = input1->GetFeatureInfos(false, false);
    const InfoList infos2 = input2->GetFeatureInfos(false, false);
    return infos1.size() == 1 && infos2.size() == 1 && infos1.front() && infos2.front() &&
           infos1.front()->IsSameObject(infos2.front().Get());
}

// Collects the trimmed first input, the blend and the trimmed second input in that order and joins
// them. If the join gives nothing, the untouched blend is the answer, so a failed trim does not
// lose the blend.
HevKrRefPtr<HevKrTopObject> RynBlendCrvOperator::TrimAndAssemble(const HevKrRefPtr<HevKrTopObject>& blend,
                                                                  bool trim1, bool trim2) {
    HevKrRefPtr<HevKrTopObject> answer = blend;
    TopObjectList pieces;
    const HevKrRefPtr<HevKrTopObject> first = InputObject(u"BlendCrvInput1");
    const HevKrRefPtr<HevKrTopObject> second = InputObject(u"BlendCrvInput2");
    bool same = false;
    if (first && second) {
        const auto* body1 = dynamic_cast<const HevKrTopBody*>(first.Get());
        const auto* body2 = dynamic_cast<const HevKrTopBody*>(second.Get());
        if (body1 != nullptr && body2 != nullptr) {
            Krx3DPoint m1;
            Krx3DPoint m2;
            Krx3DVector v;
            body1->GetMidPoint(m1, v);
            body2->GetMidPoint(m2, v);
            // Both tests are needed: one object can carry several curves, and two different curves
            // can share a midpoint. The midpoints are compared first, so the references are looked
            // up just for curves that already coincide.
            same = m1.DistanceTo(m2) < 0.001 && InputsOnSameObject();
        }
    }
    const HevKrParList* list = GetParameterList();
    const double f = list->GetDouble(HevKrWString(u"ToolPosPar1"));
    const double g = list->GetDouble(HevKrWString(u"ToolPosPar2"));
    const bool invert1 = list->GetBool(HevKrWString(u"TensionInvert1"));
    const bool invert2 = list->GetBool(HevKrWString(u"TensionInvert2"));

    // When both switches are on and the inputs are one curve, this block and the matching one
    // below are skipped, because two separate cuts would each keep a part reaching past the other
    // blend end. With one switch on, the same curve is trimmed here in the ordinary way.
    if (trim1 && !(same && trim2) && first) {
        HevKrRefPtr<HevKrTopObject> piece = TrimInputCurve(first, f, invert1);
        if (piece) {
            pieces.push_back(piece);
            // Kept in the member as well as in the list, because GetSupportInputs later hands it
            // out as the replacement of the first input.
            m_trimmedFirst = piece;
        }
    }
    pieces.push_back(blend);
    if (trim2 && !(same && trim1) && second) {
        HevKrRefPtr<HevKrTopObject> piece = TrimInputCurve(second, g, invert2);
        if (piece) {
            pieces.push_back(piece);
            m_trimmedSecond = piece;
        }
    }
    if (trim1 && trim2 && same) {
        // One curve trimmed at both blend ends: the piece between them that
        // the blend does not run back into stays, chosen by a point in its
        // middle.
        HevKrRefPtr<KrxWire> wire = BlendCrvWireOf(first);
        const auto* blendBody = dynamic_cast<const HevKrTopBody*>(blend.Get());
        if (wire && blendBody != nullptr && wire->BuildFullParametrisation(false, true)) {
            const double length = wire->GetEndParameter();
            const double a = length * f;
            const double b = length * g;
            double pa[3] = {0.0, 0.0, 0.0};
            double ta[3] = {0.0, 0.0, 0.0};
            double pb[3] = {0.0, 0.0, 0.0};
            wire->Evaluate(a, pa, ta);
            wire->Evaluate(b, pb);
            Krx3DPoint start;
            Krx3DPoint end;
            Krx3DVector tangent;
            blendBody->GetEndPoints(start, end, &tangent);
            // The sign tells whether the curve at the first blend end runs the same way as the
            // blend starts (positive) or against it; the part the blend runs along is the one to
            // drop.
            const double v = Krx3DVector(ta).Dot(tangent);
            double m = 0.0;
            // With length 100, f 0.25 and g 0.75, a is 25 and b is 75: a negative v gives m = 50,
            // between the cuts, and a positive v gives 12.5, before the first cut. With f and g
            // exchanged, a positive v gives 50 and a negative one 87.5, beyond the first cut.
            if (v > 0.0) {
                m = b < a ? 0.5 * (a + b) : 0.5 * a;
            } else {
                m = b > a ? 0.5 * (a + b) : 0.5 * (a + length);
            }
            double pm[3] = {0.0, 0.0, 0.0};
            wire->Evaluate(m, pm);
            const Krx3DPoint middle(pm);
            // The two cut points alone do not say which part to keep; the middle point settles it.
            wire->Trim(Krx3DPoint(pa), Krx3DPoint(pb), &middle, 0.001);
            HevKrRefPtr<HevKrTopObject> piece = BlendCrvBodyOfWire(wire);
            if (piece) {
                pieces.push_back(piece);
            }
        }
    }
    HevKrTopAssembleOperator assemble(pieces, GetJournal().Get());
    assemble.SetTolerances(0.1, 0.001);
    if (assemble.Execute()) {
        HevKrRefPtr<HevKrTopObject> joined;
        int count = 0;
        assemble.GetResultInfo(joined, count);
        if (joined) {
            answer = joined;
        }
    }
    return answer;
}

// One object is added per side even when that side was not trimmed, in which case the entry may be
// empty. The references are appended to what the lists already hold.
void RynBlendCrvOperator::GetSupportInputs(InfoList& references1, TopObjectList& objects1, InfoList& references2,
                                           TopObjectList& objects2) {
    const HevKrParList* list = GetParameterList();
    if (const HevKrFeatureInput* input = HevKrFindFeatureInput(list, u"BlendCrvInput1")) {
        const InfoList infos = input->GetFeatureInfos(false, false);
        references1.insert(references1.end(), infos.begin(), infos.end());
    }
    objects1.push_back(m_trimmedFirst);
    if (const HevKrFeatureInput* input = HevKrFindFeatureInput(list, u"BlendCrvInput2")) {
        const InfoList infos = input->GetFeatureInfos(false, false);
        references2.insert(references2.end(), infos.begin(), infos.end());
    }
    objects2.push_back(m_trimmedSecond);
}

// Asks the same question ApplyTrim would act on, without changing anything: would hiding a trimmed
// input, or showing an untrimmed one, alter the display?
bool RynBlendCrvOperator::PrepareTrim() {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return false;
    }
    // With "ModifyReferences" set both states are false, so the check becomes whether an input
    // still has to be shown again.
    const bool modify = list->GetBool(HevKrWString(u"ModifyReferences"));
    const bool state1 = !modify && list->GetBool(HevKrWString(u"TrimBlendCrv1"));
    const bool state2 = !modify && list->GetBool(HevKrWString(u"TrimBlendCrv2"));
    return BlendCrvVisibilityPending(HevKrFindFeatureInput(list, u"BlendCrvInput1"), state1) ||
           BlendCrvVisibilityPending(HevKrFindFeatureInput(list, u"BlendCrvInput2"), state2);
}

// Option 0 or a set "ModifyReferences" shows both inputs again whatever the trim switches say;
// otherwise each input follows its own switch.
void RynBlendCrvOperator::ApplyTrim(int option) {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    const bool apply = option != 0 && !list->GetBool(HevKrWString(u"ModifyReferences"));
    const struct {
        const char16_t* name;
        bool state;
    } inputs[] = {{u"BlendCrvInput1", apply && list->GetBool(HevKrWString(u"TrimBlendCrv1"))},
                  {u"BlendCrvInput2", apply && list->GetBool(HevKrWString(u"TrimBlendCrv2"))}};
    // Both states were read into the table before the loop, so changing the display of the first
    // input cannot influence the state used for the second. The highlight state is set first, then
    // ApplyInputVisibility is called for the same input.
    for (const auto& entry : inputs) {
        if (HevKrFeatureInput* input = HevKrFindFeatureInput(list, entry.name)) {
            input->SetHighlighted(entry.state, false);
            ApplyInputVisibility(input);
        }
    }
}

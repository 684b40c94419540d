/*
 * Drives the blend curve dialog: it links the operator's parameters into a group, reacts to edits
 * and places the tension and overcrowning tools on the computed curve. Picked curves are projected
 * to get relative positions and directions, from which the inversion switches and tension mode
 * follow. An edit first adjusts dependent values and then marks an undo step; the tools move
 * later, on a notification without a new value, with m_toolsOutdated carrying the request between
 * the two. When tools are placed, the tension tools come first, since the overcrowning plane is
 * built from their points. The tension snapshot lets a change at one end be passed on to the other
 * as a difference.
 */
#include "interaction/controllers/RynUIBlendCrvCtrl.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "features/surface/RynBlendCrvOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "kernel/blends/KrxBlendCrvOperator.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "platform/win/win_api.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"

namespace {

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// The high bit of GetKeyState tells that the key is held; the low bit is the toggle state and must
// be masked out.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The smallest tension factor a handle length is divided by, and the
// smallest second-order factor that is divided by at all.
constexpr double kSmallestFactor = 0.01;

// One list serves two purposes in BuildGroup: it selects the parameters linked with the extra
// flags and those hidden at the start.
const char16_t* const kTensionSupports[] = {u"TensionSupport1", u"TensionSupport2", u"TenG2Support1",
                                            u"TenG2Support2"};

// OvercrowningDirection is not in this list because BuildGroup links it separately, after
// InitOvercrowning.
const char16_t* const kBlendCrvLinkedNames[] = {
    u"BlendCrvInput1",  u"BlendCrvInput2",  u"Support1Input",   u"BlendCrvEdgeCond1",
    u"BlendCrvEdgeCond2", u"IndividualContinuities", u"TensionInvert1", u"TensionInvert2",
    u"TensionFactor1",  u"TensionFactor2",  u"TensionSupport1", u"TensionSupport2",
    u"TenG2Support1",   u"TenG2Support2",   u"ToolPosPar1",     u"ToolPosPar2",
    u"TensionCrvFac1",  u"TensionCrvFac2",  u"TrimBlendCrv1",   u"TrimBlendCrv2",
    u"TensionMode",
};

// What the reactions and the tools read or write by name, beyond the linked
// values: the overcrowning values, the direction plane, the dialog's own
// values and "ModifyReferences" of the common values.
const char16_t* const kBlendCrvLookedUpNames[] = {
    u"BlendCrvInput1",  u"BlendCrvInput2",  u"Support1Input",    u"BlendCrvEdgeCond1",
    u"BlendCrvEdgeCond2", u"IndividualContinuities", u"TensionInvert1", u"TensionInvert2",
    u"TensionFactor1",  u"TensionFactor2",  u"TensionSupport1",  u"TensionSupport2",
    u"TenG2Support1",   u"TenG2Support2",   u"ToolPosPar1",      u"ToolPosPar2",
    u"TensionCrvFac1",  u"TensionCrvFac2",  u"TrimBlendCrv1",    u"TrimBlendCrv2",
    u"TensionMode",     u"OvercrowningChecked", u"OvercrowningType", u"OvercrowningDirection",
    u"ModifyReferences", u"TabPage",        u"BlendCrvAlignPosition1", u"BlendCrvAlignPosition2",
};

// A null parameter matches no name, so the chains of tests below need no check of their own.
bool Is(const HevKrParBase* parameter, const char16_t* name) {
    return parameter != nullptr && parameter->GetName() == HevKrWString(name);
}

}  // namespace

const std::vector<const char16_t*>& RynUIBlendCrvCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kBlendCrvLinkedNames), std::end(kBlendCrvLinkedNames));
    return names;
}

const std::vector<const char16_t*>& RynUIBlendCrvCtrl::GetLookedUpNames() {
    static const std::vector<const char16_t*> names(std::begin(kBlendCrvLookedUpNames),
                                                    std::end(kBlendCrvLookedUpNames));
    return names;
}

RynUIBlendCrvCtrl::RynUIBlendCrvCtrl(HevKrParList* operatorList) { BuildGroup(operatorList); }

RynUIBlendCrvCtrl::~RynUIBlendCrvCtrl() = default;

// Null when there is no operator or when it is of another class; callers must test it.
RynBlendCrvOperator* RynUIBlendCrvCtrl::BlendCrvOperator() const {
    return dynamic_cast<RynBlendCrvOperator*>(GetBuildOperator());
}

// False without an operator as well as with missing inputs. It guards undo steps, tool updates and
// the OK button alike.
bool RynUIBlendCrvCtrl::IsOperatorReady() const {
    HevKrBuildOperator* op = GetBuildOperator();
    return op != nullptr && op->HasRequiredInputs();
}

// ---------------------------------------------------------------- set-up

void RynUIBlendCrvCtrl::BuildGroup(HevKrParList* operatorList) {
    // The group comes first, since linking, the name searches and the settings below all work on
    // it.
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynBlendCrv", 11, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kBlendCrvLinkedNames) {
        // The tension tools snap to the curves they sit on.
        const bool tool = std::any_of(std::begin(kTensionSupports), std::end(kTensionSupports),
                                      [name](const char16_t* support) { return W(name) == W(support); });
        LinkParameter(operatorList, W(name), nullptr, tool, tool);
    }
    InitOvercrowning(operatorList);
    // Follows InitOvercrowning and stays outside the loop, so this value is linked after the other
    // overcrowning set-up.
    LinkParameter(operatorList, W(u"OvercrowningDirection"));
    auto page = HevKrMakeRef<HevKrParUIValue>(W(u"TabPage"), 1, true);
    page->SetInt(0);
    AddDialogParameter(HevKrRefPtr<HevKrParBase>(page.Get()));
    // The tools stay hidden until they are placed on a blend.
    for (const char16_t* name : kTensionSupports) {
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(name)).Get())) {
            value->SetVisible(false);
        }
    }
    for (const char16_t* name : {u"BlendCrvAlignPosition1", u"BlendCrvAlignPosition2"}) {
        auto align = HevKrMakeRef<HevKrParUIValue>(W(name), 0, true);
        align->SetBool(false);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(align.Get()));
    }
    // The dialog's own values, TabPage and the two align switches, have been added with their
    // defaults by now. The selection inputs and ranges are set up afterwards.
    InitDialogParameters(operatorList);
    // The dialog keeps its values in its settings file; no value follows a
    // global option and nothing is applied implicitly.
    group->storeSettings = true;
    group->optionSettings = false;
    group->autoApply = false;
    SetUpSelectionInputs();
    SetRangesAndAttributes();
}

// Gives the three selection inputs their prompts and type filters. An input that is absent from
// the group is passed over and the others are still set up.
void RynUIBlendCrvCtrl::SetUpSelectionInputs() {
    struct Selection {
        const char16_t* name;
        const char16_t* prompt;
        int types[2];  // -1: none
        bool required;
    };
    // Both curves are required and accept two object types each. The support is optional and
    // accepts one, so its second slot holds -1, which the loop below skips.
    static const Selection kSelections[] = {
        {u"BlendCrvInput1", u"SingleCurve1Selection", {3, 4}, true},
        {u"BlendCrvInput2", u"SingleCurve2Selection", {3, 4}, true},
        {u"Support1Input", u"Support1Selection", {6, -1}, false},
    };
    HevKrParUI* group = Group();
    for (const Selection& s : kSelections) {
        auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(W(s.name)).Get());
        if (input == nullptr) {
            continue;
        }
        input->SetPrompt(W(s.prompt));
        input->SetSelectionMode(1, 1, false, 0, false, false);
        for (int type : s.types) {
            if (type >= 0) {
                input->AddAllowedType(type);
            }
        }
        input->SetSelectionFlag(s.required);
        if (auto* feature = dynamic_cast<HevKrFeatureInput*>(input)) {
            // Highlighting starts switched off for each input; OnOKEvent later decides it for the
            // two curves from the trim switches.
            feature->SetHighlighted(false);
        }
        input->SetSelectionRequest(GetSelectionRequest());
        // Registration follows once the input knows its filter, its flag and the request it
        // belongs to.
        input->RegisterWithRequest();
    }
}

// Sets limits and steps on the numeric values. The lambda yields null for a missing name or
// another type, and such values are skipped.
void RynUIBlendCrvCtrl::SetRangesAndAttributes() {
    HevKrParUI* group = Group();
    auto value = [group](const char16_t* name) {
        return dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(name)).Get());
    };
    for (const char16_t* name : {u"TensionFactor1", u"TensionFactor2"}) {
        if (HevKrParUIValue* v = value(name)) {
            // The same floor that UpdateTensionTools applies before dividing, so a factor at its
            // minimum gives the same handle length on both sides of that limit.
            v->SetMinimum(kSmallestFactor);
            v->SetStepSize(0.01);
        }
    }
    for (const char16_t* name : {u"TensionCrvFac1", u"TensionCrvFac2"}) {
        if (HevKrParUIValue* v = value(name)) {
            // Unlike the tension factors these may be zero or negative, which is why
            // UpdateTensionTools tests their absolute value before dividing.
            v->SetMinimum(-100.0);
            v->SetMaximum(100.0);
            v->SetStepSize(0.01);
            // An attribute object that already exists is kept. It is fetched again after creation,
            // so the colour is skipped if there is still none.
            if (v->GetToolAttr<HevKrParUIToolAttr>() == nullptr) {
                v->CreateToolAttr();
            }
            if (HevKrParUIToolAttr* attributes = v->GetToolAttr<HevKrParUIToolAttr>()) {
                attributes->SetColor(0, 255, 255, false);
            }
        }
    }
    for (const char16_t* name : {u"ToolPosPar1", u"ToolPosPar2"}) {
        if (HevKrParUIValue* v = value(name)) {
            // The position is a fraction of the curve's end parameter, so these limits let it run
            // far beyond either end.
            v->SetMinimum(-10000.0);
            v->SetMaximum(10000.0);
        }
    }
    for (const char16_t* name : {u"TrimBlendCrv1", u"TrimBlendCrv2", u"BlendCrvEdgeCond1", u"BlendCrvEdgeCond2"}) {
        if (HevKrParUIValue* v = value(name)) {
            v->SetDisplayHint(2);
        }
    }
}

// ---------------------------------------------------------------- events

void RynUIBlendCrvCtrl::OnInitEvent() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    ApplyBezierAndDomainOptions();
    UpdateTensionTools();
    PlaceOvercrowningTool();
    UpdateToolVisibility();
    // The switch is derived from the stored conditions: 1 and 2 turn it on, 2 and 2 turn it off.
    // Left off with unequal conditions, the first edit at one end would overwrite the other end.
    group->SetBool(W(u"IndividualContinuities"),
                   group->GetInt(W(u"BlendCrvEdgeCond1")) != group->GetInt(W(u"BlendCrvEdgeCond2")));
    const bool ready = IsOperatorReady();
    group->SetPreviewEnabled(ready, false);
    group->SetOkEnabled(ready, false);
    OvercrowningOrderFromSwitches();
    // Gives the first edit made with Shift an old value to measure its difference from.
    RememberTensionValues();
}

// Highlights each input curve whose trim switch is on. ModifyReferences overrides both switches,
// so neither curve is highlighted while it is set.
void RynUIBlendCrvCtrl::OnOKEvent() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const bool modify = group->GetBool(W(u"ModifyReferences"));
    const bool trim1 = group->GetBool(W(u"TrimBlendCrv1")) && !modify;
    const bool trim2 = group->GetBool(W(u"TrimBlendCrv2")) && !modify;
    if (auto* input = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(u"BlendCrvInput1")).Get())) {
        input->SetHighlighted(trim1);
    }
    if (auto* input = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(u"BlendCrvInput2")).Get())) {
        input->SetHighlighted(trim2);
    }
}

// The order is factor 1, curvature factor 1, factor 2, curvature factor 2. CoupleOtherEnd
// addresses the slots by number, so its table must keep to the same order.
void RynUIBlendCrvCtrl::RememberTensionValues() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    m_tensionSnapshot[0] = group->GetDouble(W(u"TensionFactor1"));
    m_tensionSnapshot[1] = group->GetDouble(W(u"TensionCrvFac1"));
    m_tensionSnapshot[2] = group->GetDouble(W(u"TensionFactor2"));
    m_tensionSnapshot[3] = group->GetDouble(W(u"TensionCrvFac2"));
}

// Handles two kinds of notification. One with a new value updates dependent values and marks an
// undo step; one without only refreshes outdated tools and returns. Negative ids are ignored,
// while zero is still looked up.
void RynUIBlendCrvCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (idOrCode < 0 || group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> found;
    group->FindById(idOrCode, found, -1);
    HevKrParBase* p = found.Get();
    HandleCommonParameter(changed, p);
    if (!changed) {
        // A notification without a new value (the other notices of a
        // selection input): the tools follow the rebuilt blend.
        if (m_toolsOutdated && IsOperatorReady()) {
            UpdateTensionTools();
            PlaceOvercrowningTool();
            UpdateToolVisibility();
            m_toolsOutdated = false;
        }
        return;
    }
    m_toolsOutdated = false;
    if (p != nullptr) {
        // Tools are not moved during the edit itself; this asks for it on the next notification
        // without a new value.
        m_toolsOutdated = true;
        if (Is(p, u"BlendCrvInput1") || Is(p, u"BlendCrvInput2")) {
            // With one curve picked the operator still lacks an input, so nothing is derived and
            // the selection stays open for the second.
            if (IsOperatorReady()) {
                ReactToInputCurves();
                if (HevKrParUISelReq* request = GetSelectionRequest()) {
                    request->EndSelection();
                }
            }
        } else if (Is(p, u"Support1Input")) {
            auto* input = dynamic_cast<HevKrFeatureInput*>(p);
            // An emptied support leaves the selection running; a filled one ends it.
            if (input != nullptr && input->GetBRepAccessCount() > 0) {
                if (HevKrParUISelReq* request = GetSelectionRequest()) {
                    request->EndSelection();
                }
            }
        } else if (Is(p, u"TensionSupport1") || Is(p, u"TensionSupport2")) {
            const bool first = Is(p, u"TensionSupport1");
            HevKrParValueAccess tool(group, p->GetName());
            Krx3DPoint point;
            tool.GetPoint(point);
            double position = 0.0;
            // A moved tool is projected onto the curve of its own end, and the result becomes that
            // end's position. Foot point and tangent are not needed here. Without a usable input
            // the old position is kept.
            if (RelativePosition(first ? u"BlendCrvInput1" : u"BlendCrvInput2", point, position, nullptr, nullptr)) {
                group->SetDouble(W(first ? u"ToolPosPar1" : u"ToolPosPar2"), position);
            }
        } else if (Is(p, u"TensionFactor1") || Is(p, u"TensionCrvFac1") || Is(p, u"TensionFactor2") ||
                   Is(p, u"TensionCrvFac2")) {
            // Coupling needs the values from before the edit, so the snapshot may be renewed only
            // after it. Renewed first, it would make the difference used with Shift zero.
            CoupleOtherEnd(p->GetName());
            RememberTensionValues();
        } else if (Is(p, u"IndividualContinuities")) {
            // Done when the switch goes on as well as off, so individual editing also starts from
            // equal conditions, those of the first end.
            group->SetInt(W(u"BlendCrvEdgeCond2"), group->GetInt(W(u"BlendCrvEdgeCond1")));
        } else if (Is(p, u"BlendCrvEdgeCond1") || Is(p, u"BlendCrvEdgeCond2")) {
            const bool first = Is(p, u"BlendCrvEdgeCond1");
            // With the switch off, the edited end is copied to the other: setting the second to 2
            // makes the first 2 as well.
            if (!group->GetBool(W(u"IndividualContinuities"))) {
                group->SetInt(W(first ? u"BlendCrvEdgeCond2" : u"BlendCrvEdgeCond1"),
                              group->GetInt(W(first ? u"BlendCrvEdgeCond1" : u"BlendCrvEdgeCond2")));
            }
            SwitchOffOvercrowning();
        } else if (Is(p, u"OvercrowningChecked")) {
            if (group->GetBool(W(u"OvercrowningChecked"))) {
                // Overcrowning starts from edge condition 0 at both ends and small equal factors,
                // so both ends begin alike.
                group->SetInt(W(u"BlendCrvEdgeCond1"), 0);
                group->SetInt(W(u"BlendCrvEdgeCond2"), 0);
                group->SetDouble(W(u"TensionFactor1"), 0.1);
                group->SetDouble(W(u"TensionFactor2"), 0.1);
                group->SetDouble(W(u"TensionCrvFac1"), 0.2);
                group->SetDouble(W(u"TensionCrvFac2"), 0.2);
            } else {
                // Switching off puts the four factors to 1.0, not back to what they were before,
                // and this branch leaves the edge conditions as they are.
                for (const char16_t* name : {u"TensionFactor1", u"TensionFactor2", u"TensionCrvFac1", u"TensionCrvFac2"}) {
                    group->SetDouble(W(name), 1.0);
                }
            }
        }
        // Comes after the branches and so sees the values they have just written. It is called for
        // each parameter found, not just the overcrowning ones.
        OnOvercrowningChanged(p);
    }
    // Outside the test for a found parameter, so a change whose id is unknown to the group marks a
    // step too.
    if (IsOperatorReady()) {
        MarkUndoStep();
    }
}

// Passes an edit to the same factor at the other end while a key is held. Ctrl copies the value,
// Shift adds the difference, and Ctrl wins if both are down. Without either key the ends stay
// independent.
void RynUIBlendCrvCtrl::CoupleOtherEnd(const HevKrWString& changed) {
    HevKrParUI* group = Group();
    const bool ctrl = KeyDown(0x11);
    const bool shift = KeyDown(0x10);
    if (!ctrl && !shift) {
        return;
    }
    struct Pair {
        const char16_t* changed;
        const char16_t* partner;
        int snapshot;
    };
    // Each row names the edited value, its counterpart and the snapshot slot that holds the edited
    // value's old state.
    static const Pair kPairs[] = {{u"TensionFactor1", u"TensionFactor2", 0},
                                  {u"TensionCrvFac1", u"TensionCrvFac2", 1},
                                  {u"TensionFactor2", u"TensionFactor1", 2},
                                  {u"TensionCrvFac2", u"TensionCrvFac1", 3}};
    for (const Pair& pair : kPairs) {
        if (changed != W(pair.changed)) {
            continue;
        }
        const double value = group->GetDouble(W(pair.changed));
        if (ctrl) {
            group->SetDouble(W(pair.partner), value);
        } else {
            // If factor 1 goes from 1.0 to 1.3 while factor 2 is 0.8, Shift makes factor 2 1.1,
            // keeping the gap between the ends. Ctrl would have made it 1.3.
            const double old = m_tensionSnapshot[pair.snapshot];
            group->SetDouble(W(pair.partner), group->GetDouble(W(pair.partner)) + (value - old));
        }
        return;
    }
}

// Projects a point onto the input's curve and returns the closest parameter divided by the end
// parameter: 2.5 on a curve ending at 10 gives 0.25. False means that no body is selected, and
// position is then untouched. True does not promise a projection: if no wire can be built,
// position is 0 and nearest and tangent keep their contents. Both may be null.
bool RynUIBlendCrvCtrl::RelativePosition(const char16_t* input, const Krx3DPoint& point, double& position,
                                         Krx3DPoint* nearest, Krx3DVector* tangent) const {
    HevKrParUI* group = Group();
    auto* selection = group != nullptr ? dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(input)).Get())
                                       : nullptr;
    if (selection == nullptr || selection->GetBRepAccessCount() == 0) {
        return false;
    }
    const HevKrRefPtr<HevKrTopObject> object = selection->GetTopObject(0);
    const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
    if (body == nullptr) {
        return false;
    }
    position = 0.0;
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    if (!wire || !wire->BuildFullParametrisation(false, true)) {
        return true;
    }
    wire->BuildProjectors(1e-8, false);
    // Copied out before nearest is written, because ReactToInputCurves passes the same object as
    // point and as nearest.
    const double coordinates[3] = {point[0], point[1], point[2]};
    double w = 0.0;
    wire->ClosestParameter(coordinates, w);
    const double end = wire->GetEndParameter();
    // A curve whose end parameter is zero gives position 0 instead of a division by zero.
    position = end > 0.0 ? w / end : 0.0;
    if (nearest != nullptr || tangent != nullptr) {
        double foot[3] = {point[0], point[1], point[2]};
        double derivative[3] = {0.0, 0.0, 0.0};
        if (wire->Evaluate(w, foot, derivative)) {
            if (nearest != nullptr) {
                *nearest = Krx3DPoint(foot[0], foot[1], foot[2]);
            }
            if (tangent != nullptr) {
                *tangent = Krx3DVector(derivative[0], derivative[1], derivative[2]);
            }
        }
    }
    return true;
}

// Derives tool positions, inversion switches and tension mode from the two picked curves. The
// caller has checked that the operator is ready; the group is used here without a test.
void RynUIBlendCrvCtrl::ReactToInputCurves() {
    HevKrParUI* group = Group();
    auto* input1 = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(u"BlendCrvInput1")).Get());
    auto* input2 = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(u"BlendCrvInput2")).Get());
    if (input1 == nullptr || input2 == nullptr) {
        return;
    }
    Krx3DPoint p1;
    Krx3DPoint p2;
    input1->GetPickPoint(p1, 0);
    input2->GetPickPoint(p2, 0);
    if (RynBlendCrvOperator* op = BlendCrvOperator()) {
        op->SnapToolPositions(p1, p2);
    }
    double m = 0.0;
    double o = 0.0;
    Krx3DVector t1;
    Krx3DVector t2;
    // The pick points go in and are replaced by their foot points, so the chord below joins points
    // on the curves, not the raw picks.
    const bool wire1 = RelativePosition(u"BlendCrvInput1", p1, m, &p1, &t1);
    const bool wire2 = RelativePosition(u"BlendCrvInput2", p2, o, &p2, &t2);
    if (wire1) {
        group->SetDouble(W(u"ToolPosPar1"), m);
    }
    if (wire2) {
        group->SetDouble(W(u"ToolPosPar2"), o);
    }
    // Directions need both ends. A single position found has already been stored by now.
    if (!wire1 || !wire2) {
        return;
    }
    const Krx3DVector v = p2 - p1;
    const double along1 = t1.Dot(v);
    const double along2 = t2.Dot(v);
    // Inside a curve the chord decides which way the blend leaves it; at an
    // end the blend leaves it away from the curve.
    const bool invert1 = m > 0.001 && m < 0.999 ? along1 < 0.0 : m < 0.001;
    // The sign is opposite to the first end because the chord runs towards this one. A tangent of
    // (1,0,0) against the chord (10,0,0) gives 10 and is inverted, so it points back to the first
    // curve.
    const bool invert2 = o > 0.001 && o < 0.999 ? along2 > 0.0 : o < 0.001;
    group->SetBool(W(u"TensionInvert1"), invert1);
    group->SetBool(W(u"TensionInvert2"), invert2);
    if (invert1) {
        t1 = -t1;
    }
    if (invert2) {
        t2 = -t2;
    }
    // Receives the tangents as already turned, so the suggestion agrees with the inversion
    // switches written above.
    group->SetInt(W(u"TensionMode"), SuggestTensionMode(p1, t1, p2, t2));
}

// ---------------------------------------------------------------- tools

void RynUIBlendCrvCtrl::UpdateTensionTools() {
    HevKrParUI* group = Group();
    RynBlendCrvOperator* op = BlendCrvOperator();
    if (group == nullptr || op == nullptr) {
        return;
    }
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (!op->ComputeBlendCurve(curve) || !curve) {
        return;
    }
    const int n = curve->GetNumberOfControlPoints();
    if (n < 2) {
        return;
    }
    Krx3DPoint c0;
    Krx3DPoint c1;
    Krx3DPoint cn2;
    Krx3DPoint cn1;
    curve->GetControlPoint(0, 0, c0);
    curve->GetControlPoint(0, 1, c1);
    curve->GetControlPoint(0, n - 2, cn2);
    curve->GetControlPoint(0, n - 1, cn1);
    const bool overcrowning = group->GetBool(W(u"OvercrowningChecked"));
    if (overcrowning) {
        // The inner points on the chord, as the overcrowned blend starts
        // from a straight polygon.
        const Krx3DVector chord = cn1 - c0;
        const double length2 = chord.SquaredLength();
        auto onChord = [&](const Krx3DPoint& q) {
            // For c0 at (0,0,0), a chord of (10,0,0) and q at (3,4,0) the factor is 30 / 100,
            // which gives (3,0,0). Coinciding end points have no chord, so c0 is returned.
            return length2 > 0.0 ? c0 + chord * ((q - c0).Dot(chord) / length2) : c0;
        };
        c1 = onChord(c1);
        cn2 = onChord(cn2);
    }
    const int cond1 = group->GetInt(W(u"BlendCrvEdgeCond1"));
    const int cond2 = group->GetInt(W(u"BlendCrvEdgeCond2"));
    const double factor1 = group->GetDouble(W(u"TensionFactor1"));
    const double factor2 = group->GetDouble(W(u"TensionFactor2"));
    const Krx3DVector d1 = c1 - c0;
    const Krx3DVector d2 = cn2 - cn1;
    const double l1 = d1.Length();
    const double l2 = d2.Length();
    // Dividing by the factor undoes its scaling, so the handle shows the length at factor 1: a
    // control leg of 2 at factor 0.5 gives 4. Factors below 0.01 count as 0.01, and condition 0
    // gives length zero.
    const double h1 = cond1 != 0 ? l1 / std::max(factor1, kSmallestFactor) : 0.0;
    const double h2 = cond2 != 0 ? l2 / std::max(factor2, kSmallestFactor) : 0.0;
    // Coinciding control points have no direction, so the default one is used and a division by
    // zero is avoided.
    const Krx3DDirection t1 = l1 > 0.0 ? Krx3DDirection(d1 * (1.0 / l1)) : Krx3DDirection();
    const Krx3DDirection t2 = l2 > 0.0 ? Krx3DDirection(d2 * (1.0 / l2)) : Krx3DDirection();
    HevKrParValueAccess(group, W(u"TensionSupport1")).SetPointDirectionValue(c0, t1, h1);
    HevKrParValueAccess(group, W(u"TensionSupport2")).SetPointDirectionValue(cn1, t2, h2);
    // The second-order tools need a third point from each end. With four control points the two
    // ends share the inner ones, but the indices stay in range.
    if (n <= 3) {
        return;
    }
    Krx3DPoint c2;
    Krx3DPoint cn3;
    curve->GetControlPoint(0, 2, c2);
    curve->GetControlPoint(0, n - 3, cn3);
    HevKrParValueAccess second1(group, W(u"TenG2Support1"));
    if (second1.IsValid() && (cond1 > 1 || overcrowning)) {
        // The first-order length stands in when the curvature factor is too close to zero to
        // divide by.
        double g1 = h1;
        const double crv = group->GetDouble(W(u"TensionCrvFac1"));
        if (std::fabs(crv) > kSmallestFactor) {
            // Measures the leg from c1 to c2 along the end direction: 3 units at factor 1.5 give
            // 2, at -1.5 they give -2, so the handle can point backwards.
            g1 = t1.Dot(c2 - c1) / crv;
        }
        second1.SetPointDirectionValue(c1, t1, g1);
    }
    HevKrParValueAccess second2(group, W(u"TenG2Support2"));
    if (second2.IsValid() && (cond2 > 1 || overcrowning)) {
        double g2 = h2;
        const double crv = group->GetDouble(W(u"TensionCrvFac2"));
        if (std::fabs(crv) > kSmallestFactor) {
            // Mirrors the first end, with t2 pointing from the last control point into the curve,
            // so the same signs apply.
            g2 = t2.Dot(cn3 - cn2) / crv;
        }
        second2.SetPointDirectionValue(cn2, t2, g2);
    }
}

// Centres the direction plane between the two tension tools and lays its x axis along the line
// joining them. It reads the points that UpdateTensionTools stores and therefore has to follow it.
void RynUIBlendCrvCtrl::PlaceOvercrowningTool() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrParValueAccess tool1(group, W(u"TensionSupport1"));
    HevKrParValueAccess tool2(group, W(u"TensionSupport2"));
    HevKrParValueAccess plane(group, W(u"OvercrowningDirection"));
    if (!tool1.IsValid() || !tool2.IsValid() || !plane.IsValid()) {
        return;
    }
    Krx3DPoint p1;
    Krx3DPoint p2;
    tool1.GetPoint(p1);
    tool2.GetPoint(p2);
    Krx3DDirection d;
    plane.GetDirection(d);
    const Krx3DVector x = p2 - p1;
    // For d = (0,0,1) and x = (10,0,0) this is (0,10,0). The product of x and y then points along
    // the part of d at right angles to the chord, so the plane keeps the chosen side as the ends
    // move.
    const Krx3DVector y = Krx3DVector(d[0], d[1], d[2]).Cross(x);
    plane.SetPlane(KrxMatPlane((p1 + p2) * 0.5, x, y));
}

// Shows the tools that apply to the current settings. It changes visibility alone, so placing and
// showing can be done independently.
void RynUIBlendCrvCtrl::UpdateToolVisibility() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const bool overcrowning = group->GetBool(W(u"OvercrowningChecked"));
    const int type = group->GetInt(W(u"OvercrowningType"));
    // Overcrowning of type 2 hides the tension tools altogether; the other types keep them.
    const bool tensions = IsOperatorReady() && (!overcrowning || type != 2);
    auto show = [group](const char16_t* name, bool visible) {
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(name)).Get())) {
            value->SetVisible(visible);
        }
    };
    show(u"TensionSupport1", tensions);
    show(u"TensionSupport2", tensions);
    // The same condition under which UpdateTensionTools places these tools. Both must change
    // together, or a handle would appear at an outdated place.
    show(u"TenG2Support1", tensions && (group->GetInt(W(u"BlendCrvEdgeCond1")) > 1 || overcrowning));
    show(u"TenG2Support2", tensions && (group->GetInt(W(u"BlendCrvEdgeCond2")) > 1 || overcrowning));
    // Depends on the switch alone, not on the operator being ready, so the direction can show
    // while a curve is still missing.
    show(u"OvercrowningDirection", overcrowning);
}

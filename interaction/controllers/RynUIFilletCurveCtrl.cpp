/*
 * Runs the dialog of the rounded corner between two curves: it links the operator's values into a
 * group, sets up two curve inputs and an optional point input, and turns the picks into two offset
 * axes. A change arrives in OnParameterChanged, which finds the value behind the id and, for a new
 * pick, lets the operator check the inputs before the axes are placed, shown and published. The
 * members hold references to the group's values, so the handlers need no search by name, but each
 * may be null when the group lacks the value. Every handled change ends with a second check of the
 * inputs, which decides whether it becomes an undo step.
 */
#include "interaction/controllers/RynUIFilletCurveCtrl.h"


#include <iterator>

#include "features/other/RynFilletCurveOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynSelectionInput.h"
#include "interaction/controllers/RynChangedParameter.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "topology/HevKrTopBody.h"

namespace {

HevKrWString FkW(const char16_t* text) { return HevKrWString(text); }

const char16_t* const kFkLinked[] = {u"Curve1",     u"Curve2", u"Point",   u"TrimCrv1", u"TrimCrv2",
                                     u"Continuity", u"Radius", u"Offset1", u"Offset2"};

// Gives null when the group has no such value and also when the value is of another class, so each
// result is tested before use.
HevKrParUIValue* FkValue(HevKrParUI* group, const char16_t* name) {
    return dynamic_cast<HevKrParUIValue*>(group->FindParameter(FkW(name)).Get());
}

// A zero vector comes back as it is instead of being divided by zero, so two coinciding points
// give a zero direction and not NaN. Example: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
Krx3DVector FkUnit(const Krx3DVector& v) {
    const double length = v.Length();
    return length > 0.0 ? v / length : v;
}

}  // namespace

const std::vector<const char16_t*>& RynUIFilletCurveCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kFkLinked), std::end(kFkLinked));
    return names;
}

// Differs from the linked names in both directions: the two trim values are linked but not looked
// up here, while "Invert1" and "Invert2" are looked up but made by the dialog itself.
const std::vector<RynLookedUpName>& RynUIFilletCurveCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"Curve1", HevKrParKindFeatureInput}, {u"Curve2", HevKrParKindFeatureInput},
        {u"Point", HevKrParKindFeatureInput},  {u"Continuity", HevKrParKindInt},
        {u"Radius", HevKrParKindDouble},       {u"Offset1", HevKrParKindAxis},
        {u"Offset2", HevKrParKindAxis},        {u"Invert1", HevKrParKindBool},
        {u"Invert2", HevKrParKindBool},
    };
    return names;
}

// The steps build on each other: the group must exist before values are linked into it, and the
// values must be linked before the searches by name can find them. A value that is not found
// leaves its member null, which the later methods check for.
RynUIFilletCurveCtrl::RynUIFilletCurveCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynFilletCurve", 14, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kFkLinked) {
        LinkParameter(operatorList, FkW(name));
    }
    // Both curves share this set-up. The selection flag is true, so unlike the point each curve is
    // required before the selection counts as complete.
    auto setUpCurve = [this](HevKrParUISelInfo* input, const char16_t* prompt) {
        if (input == nullptr) return;
        input->SetPrompt(FkW(prompt));
        input->SetSelectionMode(1, 1, true, 0, false, false);
        input->SetAllowedType(HevKrSelectCurve);
        input->AddAllowedType(HevKrSelectEdge);
        input->SetSelectionFlag(true);
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    };
    m_curve1 = HevKrRefPtr<HevKrParUISelInfo>(RynSelectionInput(group, u"Curve1"));
    m_curve2 = HevKrRefPtr<HevKrParUISelInfo>(RynSelectionInput(group, u"Curve2"));
    m_point = HevKrRefPtr<HevKrParUISelInfo>(RynSelectionInput(group, u"Point"));
    setUpCurve(m_curve1.Get(), u"SelectionPromptCurve1");
    setUpCurve(m_curve2.Get(), u"SelectionPromptCurve2");
    if (m_point) {
        m_point->SetPrompt(FkW(u"SelectionPromptPoint"));
        m_point->SetSelectionMode(1, 1, false, 0, false, false);
        m_point->SetAllowedType(HevKrSelectPoint);
        m_point->AddAllowedType(HevKrSelectCurveEnd);
        // An optional point: the selection is complete without it.
        m_point->SetSelectionFlag(false);
        m_point->SetSelectionRequest(GetSelectionRequest());
        m_point->RegisterWithRequest();
    }
    if (HevKrParUIValue* continuity = FkValue(group, u"Continuity")) continuity->SetDisplayHint(2);
    if (HevKrParUIValue* radius = FkValue(group, u"Radius")) {
        radius->SetDisplayHint(2);
        radius->SetStepSize(1.0);
        // The range starts at 0.1, which leaves out zero and negative radii.
        radius->SetMinimum(0.1);
    }
    m_offset1 = HevKrRefPtr<HevKrParUIValue>(FkValue(group, u"Offset1"));
    m_offset2 = HevKrRefPtr<HevKrParUIValue>(FkValue(group, u"Offset2"));
    // The axes stay hidden until UpdateOffsetTools has two picked curves to put them on.
    for (HevKrParUIValue* offset : {m_offset1.Get(), m_offset2.Get()}) {
        if (offset != nullptr) offset->SetVisible(false);
    }
    // The switches only turn the axes round; they carry no meaning of
    // their own and are not stored.
    for (HevKrRefPtr<HevKrParUIValue>* cell : {&m_invert1, &m_invert2}) {
        // Comparing the cell's address picks the name, so each member ends up with the switch of
        // its own number.
        auto invert = HevKrMakeRef<HevKrParUIValue>(FkW(cell == &m_invert1 ? u"Invert1" : u"Invert2"),
                                                    HevKrParKindBool, true);
        invert->SetBool(false);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(invert.Get()));
        *cell = invert;
    }
    InitDialogParameters(operatorList);
    group->storeSettings = true;
}

RynUIFilletCurveCtrl::~RynUIFilletCurveCtrl() {
    m_curve1.Reset();
    m_curve2.Reset();
    m_point.Reset();
    m_offset1.Reset();
    m_offset2.Reset();
    m_invert1.Reset();
    m_invert2.Reset();
}

// Null counts as empty, so callers can pass a member without checking it first.
bool RynUIFilletCurveCtrl::Holds(const HevKrParUISelInfo* input) {
    return input != nullptr && input->GetBRepAccessCount() > 0;
}

// The operator is asked only after the selection itself is valid, so an incomplete selection gives
// false without running the operator's check. A build operator of another class gives false too.
bool RynUIFilletCurveCtrl::InputsUsable() {
    if (!ValidateSelection()) return false;
    auto* fillet = dynamic_cast<RynFilletCurveOperator*>(GetBuildOperator());
    return fillet != nullptr && fillet->CheckInputs();
}

// Does nothing until both curves are picked and both axis values exist. With place false the axes
// keep their position, but the switches, the visibility and the publishing are still brought up to
// date.
void RynUIFilletCurveCtrl::UpdateOffsetTools(bool directionsFromTools, bool place) {
    if (!Holds(m_curve1.Get()) || !Holds(m_curve2.Get()) || !m_offset1 || !m_offset2) return;
    const HevKrRefPtr<HevKrTopObject> object1 = m_curve1->GetTopObject(0);
    const HevKrRefPtr<HevKrTopObject> object2 = m_curve2->GetTopObject(0);
    HevKrRefPtr<HevKrTopBody> body1(dynamic_cast<HevKrTopBody*>(object1.Get()));
    HevKrRefPtr<HevKrTopBody> body2(dynamic_cast<HevKrTopBody*>(object2.Get()));
    if (!body1 || !body2) return;

    Krx3DPoint p[2];
    m_curve1->GetPickPoint(p[0], 0);
    m_curve2->GetPickPoint(p[1], 0);
    // Both switches are enabled first because an earlier call may have disabled one, and the point
    // that caused it may since have moved to the other curve or been removed.
    if (m_invert1) m_invert1->SetEnabled(true);
    if (m_invert2) m_invert2->SetEnabled(true);
    if (auto* fillet = dynamic_cast<RynFilletCurveOperator*>(GetBuildOperator())) {
        double parameter = 0.0;
        Krx3DPoint foot;
        const int nearer = fillet->FindNearestCurve(body1, body2, parameter, foot);
        // A point near one curve fixes the fillet's end there: the other
        // curve's side can no longer be chosen by hand.
        if (nearer == 1) {
            p[0] = foot;
            if (m_invert2) m_invert2->SetEnabled(false);
        } else if (nearer == 2) {
            p[1] = foot;
            if (m_invert1) m_invert1->SetEnabled(false);
        }
    }
    m_offset1->SetVisible(true);
    m_offset2->SetVisible(true);
    if (place) {
        HevKrParUIValue* axes[2] = {m_offset1.Get(), m_offset2.Get()};
        Krx3DVector d[2];
        // The axes' own directions keep the sides chosen earlier, including a reversal by a
        // switch; directions taken from the picks would lose it.
        if (directionsFromTools) {
            for (int i = 0; i < 2; ++i) {
                HevKrRefPtr<HevKrParValue> value(axes[i]);
                HevKrParValueAccess access(value);
                Krx3DPoint point;
                access.GetPointAndDirection(point, d[i]);
            }
        } else {
            // Each direction runs from its own curve's reference point to the other's. Points (0,
            // 0, 0) and (10, 0, 0) give (1, 0, 0) and (-1, 0, 0).
            d[0] = FkUnit(p[1] - p[0]);
            d[1] = FkUnit(p[0] - p[1]);
        }
        const HevKrTopBody* bodies[2] = {body1.Get(), body2.Get()};
        for (int i = 0; i < 2; ++i) {
            Krx3DPoint q;
            Krx3DVector t;
            bodies[i]->GetMidPoint(q, t);
            // Two cross products remove the part of the direction that runs along the curve. With
            // tangent (1, 0, 0) and direction (0.6, 0.8, 0), n is (0, 0, 1) and a is (0, -1, 0);
            // its product with the direction is -0.8, so the sign test turns it to (0, 1, 0),
            // perpendicular to the curve and on the wanted side.
            const Krx3DVector n = FkUnit(t.Cross(d[i]));
            Krx3DVector a = FkUnit(t.Cross(n));
            if (a.Dot(d[i]) < 0) a = -a;
            HevKrRefPtr<HevKrParValue> value(axes[i]);
            HevKrParValueAccess access(value);
            access.SetAxis(q, a);
        }
    }
    m_offset1->PublishModify();
    m_offset2->PublishModify();
}

// The origin stays and only the direction is negated, so a second call restores the axis. The
// switch's value is not read: each change of it turns the axis once, whichever way it went.
void RynUIFilletCurveCtrl::ReverseAxis(HevKrParUIValue* axis) {
    if (axis == nullptr) return;
    HevKrRefPtr<HevKrParValue> value(axis);
    HevKrParValueAccess access(value);
    Krx3DPoint point;
    Krx3DVector direction;
    access.GetPointAndDirection(point, direction);
    access.SetAxis(point, -direction);
}

void RynUIFilletCurveCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    // The extra reference keeps the group alive until the handler returns, even if a reaction
    // releases it elsewhere.
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        const bool valid = ValidateSelection();
        // On set-up the directions come from the axes themselves, so reopening does not reset the
        // chosen sides.
        if (valid) UpdateOffsetTools(true, true);
        group->SetPreviewEnabled(valid, false);
        group->SetOkEnabled(valid, false);
        return;
    }
    if (idOrCode == -2) {
        group->needsApply = false;
        return;
    }
    if (idOrCode <= 0) return;
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) return;
    HandleCommonParameter(changed, parameter.Get());
    const HevKrWString& name = parameter->GetName();
    const bool isPoint = name == FkW(u"Point");
    if (name == FkW(u"Curve1") || name == FkW(u"Curve2") || isPoint) {
        if (InputsUsable()) {
            // A changed curve places the axes afresh. A changed point does so only while one is
            // picked; once it is emptied the axes stay put and just the switches are enabled
            // again.
            UpdateOffsetTools(false, !isPoint || Holds(m_point.Get()));
            // The second curve or a picked point completes the input and ends the selection. The
            // first curve leaves it running so that the second can be picked.
            if ((name == FkW(u"Curve2") || (isPoint && Holds(m_point.Get()))) && GetSelectionRequest() != nullptr) {
                GetSelectionRequest()->EndSelection();
            }
        }
    } else if (name == FkW(u"Invert1")) {
        ReverseAxis(m_offset1.Get());
    } else if (name == FkW(u"Invert2")) {
        ReverseAxis(m_offset2.Get());
    } else if (name == FkW(u"Radius")) {
        // A radius set by hand and a picked point exclude each other, so the change empties the
        // point input.
        if (Holds(m_point.Get())) m_point->RemoveAllBRepAccesses();
    }
    // Checked again because the branches above may have altered the inputs, for example by
    // removing the point. Incomplete or refused inputs leave no undo step.
    if (InputsUsable()) MarkUndoStep();
}

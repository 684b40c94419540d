/*
 * Links the curve offset operator's values into one dialog group and keeps that group consistent
 * while the user selects geometry, types offsets or drags the position tools. OnParameterChanged
 * finds the changed value by its id, passes it to the branch for its name and finishes with
 * UpdateStates, which works out enabling and visibility afresh from the selected inputs. The
 * handlers reach the group's values by name and leave the curve geometry to the operator, which
 * they fetch again for each use. m_coupled is carried between changes: it describes the offsets as
 * they were before the change being handled.
 */
#include "interaction/controllers/RynUICrvOffsetCtrl.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "features/other/RynCrvOffsetOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrGeoSelControl.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "platform/win/win_api.h"

namespace {

// The constructor links the values in this order. "Deviation" and "SurfaceDeviation" are linked
// but do not appear in GetLookedUpNames, because no handler here reads or sets them.
const char16_t* const kCoLinked[] = {
    u"InputCurve",     u"Support",         u"ReferencePoint1", u"ReferencePoint2", u"OffsetValue1",
    u"OffsetValue2",   u"OffsetPos1Tool",  u"OffsetPos2Tool",  u"StartParameter",  u"EndParameter",
    u"ToggleSide",     u"OtherSide",       u"Approximate",     u"InputDirection",  u"ParallelMode",
    u"ParallelCornerType", u"Deviation",   u"SurfaceDeviation", u"UseTolerance",   u"ApproxOrder",
    u"ApproxTolerance", u"MinimumWidth",   u"LawType",         u"Extrapolation",   u"SurfaceNormal"};

// Offsets closer than this count as equal: 5 and 5.0004 are coupled, 5 and 5.002 are not.
constexpr double kCoEqual = 0.001;

HevKrWString CoW(const char16_t* text) { return HevKrWString(text); }

// 0x11 is the Ctrl key in the Windows key codes, and the high bit of the GetKeyState result is set
// while the key is down.
bool CoCtrlDown() { return (GetKeyState(0x11) & 0x8000) != 0; }

}  // namespace

const std::vector<const char16_t*>& RynUICrvOffsetCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kCoLinked), std::end(kCoLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUICrvOffsetCtrl::GetLookedUpNames() {
    // The kind has to agree with the way the handlers use the name, for instance Double for a
    // value read through Number and Bool for one read through Flag.
    static const std::vector<RynLookedUpName> names = {
        {u"InputCurve", HevKrParKindFeatureInput},   {u"Support", HevKrParKindFeatureInput},
        {u"ReferencePoint1", HevKrParKindFeatureInput}, {u"ReferencePoint2", HevKrParKindFeatureInput},
        {u"InputDirection", HevKrParKindAxis},       {u"OffsetValue1", HevKrParKindDouble},
        {u"OffsetValue2", HevKrParKindDouble},       {u"OffsetPos1Tool", HevKrParKindPointDirValue},
        {u"OffsetPos2Tool", HevKrParKindPointDirValue}, {u"StartParameter", HevKrParKindDouble},
        {u"EndParameter", HevKrParKindDouble},       {u"ToggleSide", HevKrParKindBool},
        {u"OtherSide", HevKrParKindBool},            {u"Approximate", HevKrParKindBool},
        {u"ParallelMode", HevKrParKindInt},          {u"ParallelCornerType", HevKrParKindInt},
        {u"UseTolerance", HevKrParKindBool},         {u"ApproxTolerance", HevKrParKindDouble},
        {u"ApproxOrder", HevKrParKindInt},           {u"MinimumWidth", HevKrParKindDouble},
        {u"LawType", HevKrParKindInt},               {u"Extrapolation", HevKrParKindBool},
        {u"SurfaceNormal", HevKrParKindBool}};
    return names;
}

// The order matters: the values are linked and the direction box's own parameters added before
// InitDialogParameters runs, and ranges, tools and prompts are set afterwards on what the group
// then holds.
RynUICrvOffsetCtrl::RynUICrvOffsetCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynCrvOffset", 12, 26, true);
    for (const char16_t* name : kCoLinked) {
        const bool tool = CoW(name) == CoW(u"OffsetPos1Tool") || CoW(name) == CoW(u"OffsetPos2Tool");
        // Only the two position tools are linked with both trailing switches on.
        LinkParameter(operatorList, CoW(name), nullptr, tool, tool);
        // The dialog's direction box and the plane tool pick the direction.
        if (CoW(name) == CoW(u"InputDirection")) AddMissingDirectionPick(Group(), CoW(name));
    }
    m_directionControl = HevKrMakeRef<HevKrGeoSelControl>(CoW(u"InputDirectionGeoCtl"));
    if (HevKrParUI* choices = m_directionControl->GetParameterList()) {
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(choices));
    }
    InitDialogParameters(operatorList);
    HevKrParUI* group = Group();
    group->storeSettings = true;
    group->recordUndo = true;
    // A name for which the group holds no UI value is skipped, so a missing parameter leaves the
    // rest of the setup intact.
    auto range = [this](const char16_t* name, double minimum, double maximum, double step) {
        if (HevKrParUIValue* value = Value(name)) {
            value->SetMinMax(minimum, maximum, step);
            value->SetDisplayHint(2);
        }
    };
    // Offsets may be negative, which puts that end of the curve on the opposite side;
    // OnGeometryChanged drops the signs when a support is selected.
    range(u"OffsetValue1", -10000, 10000, 1);
    range(u"OffsetValue2", -10000, 10000, 1);
    range(u"ApproxTolerance", 0.001, 100, 0.1);
    range(u"ApproxOrder", 3, 16, 1);
    range(u"MinimumWidth", 0.1, 10, 0.1);
    for (const char16_t* name : {u"OffsetValue1", u"OffsetValue2"}) {
        if (HevKrParUIValue* value = Value(name)) value->CreateToolAttr();
    }
    if (HevKrParUIValue* direction = Value(u"InputDirection")) {
        direction->CreateTopoAttr();
        direction->SetVisible(false);
    }
    // The tools start hidden because they have no position until a curve is selected;
    // PlaceOffsetTools shows them once it has placed them.
    SetVisible(u"OffsetPos1Tool", false);
    SetVisible(u"OffsetPos2Tool", false);

    // Prepares an input that takes part in the dialog's selection sequence. A negative secondType
    // means that one type alone is accepted: the curve input takes types 4 and 3, the support only
    // type 6.
    auto setUp = [&](const char16_t* name, const char16_t* prompt, int firstType, int secondType, bool flag) {
        auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(CoW(name)).Get());
        if (input == nullptr) return;
        input->SetPrompt(CoW(prompt));
        input->SetSelectionMode(1, 0, false, 0, true, false);
        input->SetAllowedType(firstType);
        if (secondType >= 0) input->AddAllowedType(secondType);
        input->SetSelectionFlag(flag);
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    };
    setUp(u"InputCurve", u"SelectionPromptCurve", 4, 3, true);
    setUp(u"Support", u"SelectionPromptSupport", 6, -1, false);
    // The reference points are asked for explicitly, never in turn.
    for (const char16_t* name : {u"ReferencePoint1", u"ReferencePoint2"}) {
        // These inputs get the request but are not registered with it, unlike those in setUp.
        // OnGeometryChanged starts the pick of the second point through Request.
        if (auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(CoW(name)).Get())) {
            input->SetSelectionRequest(GetSelectionRequest());
        }
    }
}

// The destructor has to be defined here, because the header only forward-declares
// HevKrGeoSelControl and releasing the reference needs the complete type.
RynUICrvOffsetCtrl::~RynUICrvOffsetCtrl() { m_directionControl.Reset(); }

// Gives null when there is no build operator or it is of another type, so callers have to test the
// result.
RynCrvOffsetOperator* RynUICrvOffsetCtrl::Operator() const {
    return dynamic_cast<RynCrvOffsetOperator*>(GetBuildOperator());
}

// Gives null without a group, for an unknown name, and for a parameter that is not a UI value,
// such as a selection input.
HevKrParUIValue* RynUICrvOffsetCtrl::Value(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrParUIValue*>(group->FindParameter(CoW(name)).Get()) : nullptr;
}

// Reads as 0 without a group, just as Flag reads as false, so a caller that must tell a real 0
// from a missing group has to test Group() itself.
double RynUICrvOffsetCtrl::Number(const char16_t* name) const {
    return Group() != nullptr ? Group()->GetDouble(CoW(name)) : 0.0;
}

bool RynUICrvOffsetCtrl::Flag(const char16_t* name) const {
    return Group() != nullptr && Group()->GetBool(CoW(name));
}

void RynUICrvOffsetCtrl::SetNumber(const char16_t* name, double value) {
    if (Group() != nullptr) Group()->SetDouble(CoW(name), value);
}

void RynUICrvOffsetCtrl::SetEnabled(const char16_t* name, bool enabled) { SetValueEnabled(CoW(name), enabled); }

void RynUICrvOffsetCtrl::SetVisible(const char16_t* name, bool visible) {
    if (HevKrParUIValue* value = Value(name)) value->SetVisible(visible);
}

void RynUICrvOffsetCtrl::Request(const char16_t* name) {
    if (Group() == nullptr) return;
    if (auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(CoW(name)).Get())) {
        input->RequestSelection(false);
    }
}

// Uses the first object selected as the curve. With no curve selected it returns early, and the
// tools keep the snap object they had.
void RynUICrvOffsetCtrl::SnapToolsToCurve() {
    HevKrParUI* group = Group();
    auto* curve = group != nullptr ? dynamic_cast<HevKrFeatureInput*>(group->FindParameter(CoW(u"InputCurve")).Get())
                                   : nullptr;
    HevKrRefPtr<HevKrTopObject> object =
        curve != nullptr && curve->GetBRepAccessCount() > 0 ? curve->GetTopObject(0) : HevKrRefPtr<HevKrTopObject>();
    if (!object) return;
    for (const char16_t* name : {u"InputDirection", u"OffsetPos1Tool", u"OffsetPos2Tool"}) {
        HevKrParUIValue* value = Value(name);
        auto* topology = value != nullptr ? value->GetTopoAttr() : nullptr;
        // The constructor creates this attribute for "InputDirection" only, so the position tools
        // may have none and are then passed over.
        if (topology == nullptr) continue;
        topology->SetSnapObject(object);
        if (CoW(name) == CoW(u"InputDirection")) topology->SetFilterSwitch1(true);
    }
}

// Coupling is derived from the values and not stored as a choice: offsets of 5 and 5 couple, 5 and
// 8 do not, and typing 5 over the 8 couples them again.
void RynUICrvOffsetCtrl::UpdateOffsetCoupling() {
    m_coupled = std::fabs(Number(u"OffsetValue1") - Number(u"OffsetValue2")) < kCoEqual;
    int red = 255, green = 255, blue = 255;
    bool colour = false;
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        if (HevKrRefPtr<HevKrParUIValue> option = options->GetOption(CoW(u"UI3DToolColor"))) {
            if (option->GetCount() >= 3) {
                red = option->GetIntAt(0);
                green = option->GetIntAt(1);
                blue = option->GetIntAt(2);
                colour = true;
            }
        }
    }
    // m_coupled is already up to date here; without a colour option of at least three components
    // the offset tools just keep their present colour.
    if (!colour) return;
    for (const char16_t* name : {u"OffsetValue1", u"OffsetValue2"}) {
        HevKrParUIValue* value = Value(name);
        if (auto* attributes = value != nullptr ? value->GetToolAttr() : nullptr) {
            attributes->SetColor(red, green, blue, false);
        }
    }
}

// Moves both tools to the end points the operator reports, facing along its end directions, or
// against them with "ToggleSide" on. Nothing moves when there is no curve or the operator cannot
// give the frames.
void RynUICrvOffsetCtrl::PlaceOffsetTools() {
    RynCrvOffsetOperator* op = Operator();
    if (op == nullptr || !HasInputSelection(CoW(u"InputCurve"))) return;
    // The counted reference keeps the operator alive for as long as this function works with it.
    HevKrRefPtr<HevKrBuildOperator> hold(op);
    Krx3DPoint start, end;
    Krx3DVector startDirection, endDirection;
    if (!op->GetEndFrames(start, startDirection, end, endDirection)) return;
    const bool toggle = Flag(u"ToggleSide");
    auto place = [&](const char16_t* name, const Krx3DPoint& point, const Krx3DVector& direction) {
        HevKrParValueAccess(Group(), CoW(name))
            .SetPointDirectionValue(point, Krx3DDirection(toggle ? -direction : direction), 1.0);
        // Shows the tool whatever the reference points are, so UpdateStates has to run after this
        // function to hide it again when both points are selected.
        SetVisible(name, true);
    };
    place(u"OffsetPos1Tool", start, startDirection);
    place(u"OffsetPos2Tool", end, endDirection);
}

// Asks the operator for the curve parameter at the tool's point and keeps the start strictly below
// the end. With an interval of 0.2 to 0.8, dragging the start tool to 0.5 sets "StartParameter" to
// 0.5, while dragging it to 0.8 or beyond is refused and changes nothing.
bool RynUICrvOffsetCtrl::TakeParameterFromTool(int toolIndex) {
    RynCrvOffsetOperator* op = Operator();
    if (op == nullptr || (toolIndex != 0 && toolIndex != 1)) return false;
    HevKrRefPtr<HevKrBuildOperator> hold(op);
    Krx3DPoint point;
    HevKrParValueAccess(Group(), CoW(toolIndex == 0 ? u"OffsetPos1Tool" : u"OffsetPos2Tool")).GetPoint(point);
    double t = 0.0;
    if (!op->GetCurvePosition(point, t)) return false;
    if (toolIndex == 0) {
        if (t >= Number(u"EndParameter")) return false;
        SetNumber(u"StartParameter", t);
        return true;
    }
    if (t <= Number(u"StartParameter")) return false;
    SetNumber(u"EndParameter", t);
    return true;
}

// Brings the fields in line with the selected inputs. It depends only on the group's current
// content, so it can be called at any time, and it must come last in a handler because the steps
// before it change what it reads.
void RynUICrvOffsetCtrl::UpdateStates() {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    const bool c = HasInputSelection(CoW(u"InputCurve"));
    const bool s = HasInputSelection(CoW(u"Support"));
    const bool r1 = HasInputSelection(CoW(u"ReferencePoint1"));
    const bool r2 = HasInputSelection(CoW(u"ReferencePoint2"));
    const bool n = Flag(u"SurfaceNormal");
    // One reference point is enough to lock both offsets, since the operator then derives them
    // from the points and a typed value would be overwritten.
    SetEnabled(u"OffsetValue1", !r1 && !r2);
    SetEnabled(u"OffsetValue2", !r1 && !r2);
    SetVisible(u"OffsetPos1Tool", c && !(r1 && r2));
    SetVisible(u"OffsetPos2Tool", c && !(r1 && r2));
    // The direction matters only for a curve offset in a plane, so its tool goes away as soon as a
    // support or a reference point is selected.
    SetVisible(u"InputDirection", c && !s && !r1 && !r2);
    // A pick input is no value: the group's value switch does not reach it.
    if (auto* pick = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(CoW(u"InputDirection_Sel")).Get())) {
        pick->SetEnabled(!s);
    }
    SetEnabled(u"ReferencePoint1", !(n && s));
    SetEnabled(u"ReferencePoint2", !n);
    // An input disabled just above must not keep a selection the user can no longer reach. The
    // second point is therefore cleared whenever "SurfaceNormal" is on, the first only when there
    // is a support as well.
    if (n) {
        auto clear = [group](const char16_t* name) {
            if (auto* input = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(CoW(name)).Get())) {
                if (input->GetBRepAccessCount() > 0) input->RemoveAllBRepAccesses();
            }
        };
        clear(u"ReferencePoint2");
        if (s) clear(u"ReferencePoint1");
    }
    const bool parallel = c && s && !n;
    SetEnabled(u"ParallelMode", parallel);
    SetEnabled(u"ParallelCornerType", parallel);
    SetEnabled(u"Approximate", parallel);
    SetEnabled(u"ApproxTolerance", c && Flag(u"UseTolerance"));
    SetEnabled(u"ApproxOrder", c);
    SetEnabled(u"LawType", c);
    const bool extrapolation = s && !n && !Flag(u"Approximate");
    SetEnabled(u"Extrapolation", extrapolation);
    // Switched off as well as disabled; otherwise an earlier "true" would stay in the group after
    // approximation is turned on or the support removed.
    if (!extrapolation) group->SetBool(CoW(u"Extrapolation"), false);
    // The curve alone decides whether preview and OK are available; support and reference points
    // are optional.
    group->SetPreviewEnabled(c, false);
    group->SetOkEnabled(c, false);
}

void RynUICrvOffsetCtrl::OnInitEvent() {
    if (Group() == nullptr) return;
    HevKrRefPtr<HevKrParUI> hold(Group());
    // Without a curve the dialog starts with equal offsets, which UpdateOffsetCoupling then finds
    // coupled. With a curve already selected, two different offsets are left as they are.
    if (!HasInputSelection(CoW(u"InputCurve"))) SetNumber(u"OffsetValue2", Number(u"OffsetValue1"));
    SnapToolsToCurve();
    UpdateOffsetCoupling();
    PlaceOffsetTools();
    UpdateStates();
}

// Handles a changed selection input or "SurfaceNormal": first the offsets are renewed, then the
// step for the changed input runs, which may ask for the next selection, and last the coupling and
// the tools follow the new values.
void RynUICrvOffsetCtrl::OnGeometryChanged(const HevKrWString& name) {
    double offset1 = Number(u"OffsetValue1");
    double offset2 = Number(u"OffsetValue2");
    const bool s = HasInputSelection(CoW(u"Support"));
    // A newly selected support starts from positive offsets and the untoggled side: -5 and 3
    // become 5 and 3.
    if (name == CoW(u"Support") && s) {
        offset1 = std::fabs(offset1);
        offset2 = std::fabs(offset2);
        Group()->SetBool(CoW(u"ToggleSide"), false);
    }
    if (RynCrvOffsetOperator* op = Operator()) {
        HevKrRefPtr<HevKrBuildOperator> hold(op);
        op->UpdateFromReferencePoints(offset1, offset2, true);
    }
    // Written back even without an operator, since the signs may have been dropped above.
    SetNumber(u"OffsetValue1", offset1);
    SetNumber(u"OffsetValue2", offset2);
    const bool c = HasInputSelection(CoW(u"InputCurve"));
    if (name == CoW(u"InputCurve")) {
        if (RynCrvOffsetOperator* op = Operator()) {
            HevKrRefPtr<HevKrBuildOperator> hold(op);
            Krx3DPoint point;
            Krx3DVector normal;
            bool found = false;
            if (c) {
                // The normal starts as zero, so a length of zero afterwards means no plane was
                // found; "InputDirection" then keeps its former axis.
                point = Krx3DPoint(0, 0, 0);
                normal = Krx3DVector(0, 0, 0);
                op->ComputeCurvePlaneNormal(point, normal);
                found = normal.Length() > 0.0;
            }
            if (found) HevKrParValueAccess(Group(), CoW(u"InputDirection")).SetAxis(point, normal);
        }
        SnapToolsToCurve();
    } else if (name == CoW(u"Support")) {
        if (s) {
            // With both curve and support selected nothing more is needed and selecting ends; with
            // the support alone the curve is asked for next.
            if (c) {
                if (GetSelectionRequest() != nullptr) GetSelectionRequest()->EndSelection();
            } else {
                Request(u"InputCurve");
            }
        }
    } else if (name == CoW(u"ReferencePoint1")) {
        // The first point leads on to the second, but with "SurfaceNormal" on the second point is
        // disabled, so the curve is asked for instead.
        if (!Flag(u"SurfaceNormal") && Group()->FindParameter(CoW(u"ReferencePoint2"))) {
            Request(u"ReferencePoint2");
        } else {
            Request(u"InputCurve");
        }
    } else if (name == CoW(u"ReferencePoint2")) {
        Request(u"InputCurve");
    } else if (name == CoW(u"SurfaceNormal")) {
        if (Flag(u"SurfaceNormal") && !s && Group()->FindParameter(CoW(u"Support"))) Request(u"Support");
    }
    UpdateOffsetCoupling();
    PlaceOffsetTools();
    if (c) MarkUndoStep();
}

void RynUICrvOffsetCtrl::OnOffsetValueChanged(const HevKrWString& name) {
    // Ctrl reverses the coupling for this change. With both offsets at 5, typing 8 in the first
    // makes both 8; with Ctrl held the second stays 5, and the final UpdateOffsetCoupling then
    // finds them uncoupled. The other way round, Ctrl couples different offsets only in change
    // mode 1.
    if (CoCtrlDown()) {
        if (m_coupled) {
            m_coupled = false;
        } else if (GetChangeMode() == 1) {
            m_coupled = true;
        }
    }
    // Along a support in parallel mode 1 the two offsets have to stay equal, so the other one
    // follows even when Ctrl has just uncoupled them.
    const bool parallel = HasInputSelection(CoW(u"Support")) && Group()->GetInt(CoW(u"ParallelMode")) == 1;
    if (parallel || m_coupled) {
        const bool first = name == CoW(u"OffsetValue1");
        SetNumber(first ? u"OffsetValue2" : u"OffsetValue1", Number(first ? u"OffsetValue1" : u"OffsetValue2"));
    }
    UpdateOffsetCoupling();
    MarkUndoStep();
}

void RynUICrvOffsetCtrl::OnOffsetToolMoved(int toolIndex) {
    if (HasInputSelection(CoW(u"InputCurve"))) {
        TakeParameterFromTool(toolIndex);
        // Placing the tools again after a refused drag puts the moved tool back at the unchanged
        // end of the interval.
        PlaceOffsetTools();
    }
    MarkUndoStep();
}

void RynUICrvOffsetCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrRefPtr<HevKrParUI> group(Group());
    if (!group) return;
    // Zero and negative codes name no parameter, so only the states are renewed.
    if (idOrCode <= 0) {
        UpdateStates();
        return;
    }
    HevKrRefPtr<HevKrParBase> parameter;
    group->FindById(idOrCode, parameter, -1);
    if (!parameter) {
        UpdateStates();
        return;
    }
    // Runs also for a notification without a change, which then goes no further than the states.
    HandleCommonParameter(changed, parameter.Get());
    if (!changed) {
        UpdateStates();
        return;
    }
    const HevKrWString name = parameter->GetName();
    const bool c = HasInputSelection(CoW(u"InputCurve"));
    if (name == CoW(u"InputCurve") || name == CoW(u"Support") || name == CoW(u"ReferencePoint1") ||
        name == CoW(u"ReferencePoint2") || name == CoW(u"SurfaceNormal")) {
        OnGeometryChanged(name);
    } else if (name == CoW(u"OffsetValue1") || name == CoW(u"OffsetValue2")) {
        OnOffsetValueChanged(name);
    } else if (name == CoW(u"InputDirection")) {
        PlaceOffsetTools();
        MarkUndoStep();
    } else if (name == CoW(u"OtherSide")) {
        // Works as a push button: a change of "OtherSide" in either direction flips "ToggleSide",
        // which holds the actual side.
        group->SetBool(CoW(u"ToggleSide"), !Flag(u"ToggleSide"));
        PlaceOffsetTools();
        MarkUndoStep();
    } else if (name == CoW(u"OffsetPos1Tool") || name == CoW(u"OffsetPos2Tool")) {
        OnOffsetToolMoved(name == CoW(u"OffsetPos1Tool") ? 0 : 1);
    } else if (name == CoW(u"ParallelMode")) {
        const double a = Number(u"OffsetValue1"), b = Number(u"OffsetValue2");
        // Entering parallel mode 1 along a support makes the offsets equal by taking the larger
        // signed value: 3 and 5 become 5 and 5, -5 and 3 become 3 and 3.
        if (HasInputSelection(CoW(u"Support")) && group->GetInt(name) == 1 && std::fabs(a - b) > kCoEqual) {
            SetNumber(u"OffsetValue1", std::max(a, b));
            SetNumber(u"OffsetValue2", std::max(a, b));
        }
        MarkUndoStep();
    } else if (name == CoW(u"LawType") || name == CoW(u"Approximate") || name == CoW(u"UseTolerance") ||
               name == CoW(u"ApproxTolerance") || name == CoW(u"ApproxOrder") || name == CoW(u"MinimumWidth") ||
               name == CoW(u"Extrapolation") || name == CoW(u"ParallelCornerType")) {
        if (c) MarkUndoStep();
    }
    UpdateStates();
}

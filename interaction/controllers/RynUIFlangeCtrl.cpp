/*
 * Runs the dialog of a flange along a curve: it gathers the operator's values and the dialog's own
 * in one group and keeps them consistent while the user picks, types or drags. Set-up goes to
 * Initialise; a changed value goes to ChangePass, which calls the reactions in a fixed order and
 * finishes with the enabled states. Geometric questions go to the flange operator, and its answers
 * are written back into the group as tool frames. Lengths and angles each form a law of begin
 * value, tool values and end value, and snapshots of both laws let one edit shift a whole law. The
 * tool array exists in the dialog and in the operator, and removals have to leave both with the
 * same elements.
 */
#include "interaction/controllers/RynUIFlangeCtrl.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "features/surface/RynFlangeOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrGeoSelControl.h"
#include "interaction/commands/HevKrParameterVariantControl.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/primitives/KrxToolData.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/win/win_api.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"

namespace {

// Stands for "leave this setting alone" in the helpers below. NaN is unequal even to itself, so it
// has to be tested with std::isnan and not with ==.
constexpr double kLeave = std::numeric_limits<double>::quiet_NaN();
// Angles are held in radians; this is pi / 180, and the next constant is a tenth of it.
constexpr double kDegree = 0.017453292519943295;
constexpr double kTenthDegree = 0.001745329252;
constexpr double kPi = 3.141592653589793;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// The top bit of the state says that the key is down; the low bit is the toggle state and is
// masked out. GetKeyState follows the thread's message queue, so it tells the state at the event
// being handled, not at this very instant.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }
bool ShiftDown() { return KeyDown(0x10); }
bool CtrlDown() { return KeyDown(0x11); }

// A null parameter matches no name. The set-up pass relies on this: it runs through the reactions
// with null, and the tests by name simply fail.
bool Is(const HevKrParBase* parameter, const char16_t* name) {
    return parameter != nullptr && parameter->GetName() == HevKrWString(name);
}

// The operator values the dialog edits, in link order. "Approximation1_2"
// is a sub-list whose children land in the group under their own names.
const char16_t* const kLinkedNames[] = {
    u"FlangeCurve", u"SupportSurface", u"TargetSurface", u"Propagation", u"Length1", u"Length2", u"Angle1",
    u"Angle2", u"StartParameter", u"EndParameter", u"FirstProjectableParameter", u"LastProjectableParameter",
    u"Direction", u"FlangeNormalType", u"OrderDefMode", u"Approximation1_2", u"ResultSegments", u"ResultDeviation",
    u"ResultNormalDeviation", u"LawType", u"UsePointOnSupport", u"SpecialRotation", u"FlangeIntValue",
    u"AdaptConnection", u"Continuity", u"SchachtMass", u"BothSides", u"BothConnectionMode", u"BothLengthMode",
    u"BothLengthFactor", u"VariableLength", u"VariableAngle", u"AddNormalSmoothingFactor", u"UseFixSupportNormal",
    u"OvercrowningAdaptAngle", u"AdaptAngleToOverCrown", u"Edge1Extend", u"Edge2Extend", u"Edge1ExtendValue",
    u"Edge2ExtendValue", u"Segmentation", u"Bezier", u"AssembleToleranceFactor", u"PositionTolerance",
    u"ResultFaces", u"ResultAngleDeviation", u"ResultFlangeAngleDeviation", u"ResultFlangeSupportPointDeviation",
    u"ResultControlPoints", u"BaseNormalDeviation", u"BaseTangentDeviation", u"ParamterCorrection",
    u"NormalProblemTolerance", u"FlangePos1Tool", u"FlangePos2Tool", u"FlangeBeginPosition", u"FlangeEndPosition",
    u"LevelOfDiscretization", u"FlangeNormalMode", u"ResultPolygonsNotOk", u"FlangeBoolValue", u"FlangeBoolValue2",
    u"AdaptSegmentation", u"DisplayFlangePoints", u"FlangeDoubleValue", u"AngularCorrection", u"TimeMeasurement",
    u"Circular", u"CircularRadius", u"CircularMode",
};

// Every name the reactions and the dialog's tools read or write in the
// group, beyond the linked values: the approximation children, the
// overcrowning block, the dialog's own values and the tool array.
const char16_t* const kLookedUpNames[] = {
    u"ApproxOrder", u"ApproxTolerance", u"NormalTolerance", u"SegmentTolerance", u"SmoothingFactor",
    u"Parametrisierung", u"OvercrowningChecked", u"OvercrowningLengthEqual", u"OvercrowningLength",
    u"OvercrowningLength2", u"OvercrowningType", u"OvercrowningInvert", u"OvercrowningOrder", u"AdaptNormals",
    u"FlangeToolInsertStart", u"FlangeToolInsertEnd", u"FlangeToolDeleteAll", u"OrderToolSupport", u"TabPage",
    u"GlobalPointTolPar", u"GlobalNormalTolPar", u"GlobalWidthTolPar", u"GetTolerances", u"FlangeToolParArray",
    u"UndoRedoToggle",
};

// The element values of a tool the reactions use.
const char16_t* const kToolValueNames[] = {
    u"FlangeToolPosition", u"FlangeToolLength", u"FlangeToolAngle", u"FlangeToolInsertBefore",
    u"FlangeToolInsertAfter", u"FlangeToolDelete",
};

// The result stays empty for a null array, so callers can pass on what ToolArray returned.
HevKrRefPtr<HevKrParList> ElementOf(HevKrParArray* array, int index) {
    HevKrRefPtr<HevKrParList> element;
    if (array != nullptr) {
        array->GetElement(index, element);
    }
    return element;
}

// A curve is an object of dimension kind below 2 (points and curves).
bool IsCurveLike(const HevKrRefPtr<HevKrTopObject>& object) {
    // An empty reference gives false, the same answer as a surface. Callers for whom no target
    // differs from a surface target test the reference as well.
    const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
    return body != nullptr && body->GetDimensionKind() < 2;
}

// The point of the curve object at a fraction of its length parameter.
bool PointOnCurve(const HevKrRefPtr<HevKrTopObject>& curve, double fraction, Krx3DPoint& point) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(curve.Get());
    // A NaN or infinite fraction is refused before any wire is built.
    if (body == nullptr || !std::isfinite(fraction)) {
        return false;
    }
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    if (!wire || !wire->BuildFullParametrisation(false, true)) {
        return false;
    }
    double xyz[3] = {0.0, 0.0, 0.0};
    // The fraction is scaled to the wire's own parameter range: 0.4 on a wire that ends at 250 is
    // evaluated at 100. The parametrisation is built first, and the caller's point is written only
    // on success.
    if (!wire->Evaluate(fraction * wire->GetEndParameter(), xyz)) {
        return false;
    }
    point = Krx3DPoint(xyz[0], xyz[1], xyz[2]);
    return true;
}

}  // namespace

const std::vector<const char16_t*>& RynUIFlangeCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kLinkedNames), std::end(kLinkedNames));
    return names;
}

const std::vector<const char16_t*>& RynUIFlangeCtrl::GetLookedUpNames() {
    // Built once, on the first call. The linked names come first, then the names the dialog adds,
    // without checking for duplicates.
    static const std::vector<const char16_t*> names = [] {
        std::vector<const char16_t*> all;
        for (const char16_t* name : kLinkedNames) {
            // The sub-list itself is not in the group, its children are.
            if (W(name) != W(u"Approximation1_2")) {
                all.push_back(name);
            }
        }
        all.insert(all.end(), std::begin(kLookedUpNames), std::end(kLookedUpNames));
        return all;
    }();
    return names;
}

RynUIFlangeCtrl::RynUIFlangeCtrl(HevKrParList* operatorList, bool editFlag) : m_editFlag(editFlag) {
    // The edit flag is already set here, and it has to be: the set-up of the tolerances reads it
    // to decide whether they follow the global options.
    BuildGroup(operatorList);
}

RynUIFlangeCtrl::~RynUIFlangeCtrl() {
    m_variantControl.Reset();
    m_directionControl.Reset();
}

// Null when there is no build operator or when it is of another class; the reactions then skip
// their geometric part.
RynFlangeOperator* RynUIFlangeCtrl::FlangeOperator() const {
    return dynamic_cast<RynFlangeOperator*>(GetBuildOperator());
}

// Searched by name on each call, so no pointer to the array is kept between events. Null means
// that there is no group or no array in it.
HevKrParArray* RynUIFlangeCtrl::ToolArray() const {
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrParArray*>(group->FindParameter(W(u"FlangeToolParArray")).Get())
                            : nullptr;
}

// Returns the first picked object. An empty reference is the dialog's sign for "nothing picked",
// and the count is checked first so that object 0 is not requested from an empty input.
HevKrRefPtr<HevKrTopObject> RynUIFlangeCtrl::TopOf(const char16_t* input) const {
    HevKrParUI* group = Group();
    auto* selection =
        group != nullptr ? dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(input)).Get()) : nullptr;
    return selection != nullptr && selection->GetBRepAccessCount() > 0 ? selection->GetTopObject(0)
                                                                       : HevKrRefPtr<HevKrTopObject>();
}

// A name that is not in the group, or a value of another class, is skipped without a message. A
// mistyped name therefore shows only as a control that does not react; SetVisible behaves the same
// way.
void RynUIFlangeCtrl::SetEnabled(const char16_t* name, bool enabled) {
    if (HevKrParUI* group = Group()) {
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(name)).Get())) {
            value->SetEnabled(enabled);
        }
    }
}

void RynUIFlangeCtrl::SetVisible(const char16_t* name, bool visible) {
    if (HevKrParUI* group = Group()) {
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(name)).Get())) {
            value->SetVisible(visible);
        }
    }
}

// A 3D tool reports 1 while it drags and 3 when the drag ends; 2 is a step
// the dialog sends between. Only the end of a drag, or a change without
// one, is an undo step.
bool RynUIFlangeCtrl::IsDragging() const { return GetChangeMode() == 1 || GetChangeMode() == 2; }

// ---------------------------------------------------------------- set-up

// The dialog's copy of the operator's tool array: its prototype holds
// dialog values with the operator's ids, the positions with topology
// attributes (they slide along the flange curve), lengths and angles with
// the range of either sign.
void RynUIFlangeCtrl::LinkToolArray(HevKrParArray* source) {
    LinkArrayOfDialogValues(
        source,
        [](const HevKrParBase& child, bool& toolAttr, bool& topoAttr) {
            toolAttr = topoAttr = Is(&child, u"FlangeToolPosition");
        },
        [](const HevKrParBase& child, HevKrParUIValue& value) {
            if (Is(&child, u"FlangeToolLength")) {
                value.SetMinMax(-10000.0, 10000.0, 1.0);
            } else if (Is(&child, u"FlangeToolAngle")) {
                // Limits of 10000 radians lie far beyond a full turn, so tool angles are in effect
                // unlimited, while "Angle1" and "Angle2" are held between -pi and pi.
                value.SetMinMax(-10000.0, 10000.0, kDegree);
            }
        });
}

// Order matters: the group comes first, then every value is added, and only then are visibility,
// selection inputs and ranges set, because those steps find the values by name and pass over any
// that are not there yet.
void RynUIFlangeCtrl::BuildGroup(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynFlange", 9, 26, true);
    HevKrParUI* group = Group();
    // Creates a value of the dialog's own, adds it to the group and returns it for further set-up.
    // Kinds 0, 1 and 3 take the number as bool, int and double, with NaN leaving a double unset;
    // another kind, such as 10, ignores the number.
    auto add = [this](const char16_t* name, int kind, double value) {
        auto made = HevKrMakeRef<HevKrParUIValue>(W(name), kind, true);
        switch (kind) {
            case 0: made->SetBool(value != 0.0); break;
            case 1: made->SetInt(static_cast<int>(value)); break;
            case 3:
                if (!std::isnan(value)) {
                    made->SetDouble(value);
                }
                break;
            default: break;
        }
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(made.Get()));
        return made;
    };
    // The operator's values; the direction frame and the two end frames are
    // dragged by tools and follow the flange curve.
    for (const char16_t* name : kLinkedNames) {
        // The direction frame and the two end frames get both attributes, the begin and end
        // positions only the first.
        const bool both = W(name) == W(u"Direction") || W(name) == W(u"FlangePos1Tool") ||
                          W(name) == W(u"FlangePos2Tool");
        const bool tool = both || W(name) == W(u"FlangeBeginPosition") || W(name) == W(u"FlangeEndPosition");
        LinkParameter(operatorList, W(name), nullptr, tool, both);
    }
    InitOvercrowning(operatorList);
    add(u"AdaptNormals", 0, 0.0);
    HevKrRefPtr<HevKrParBase> sourceArray;
    if (operatorList != nullptr) {
        operatorList->FindChild(W(u"FlangeToolParArray"), sourceArray);
    }
    LinkToolArray(dynamic_cast<HevKrParArray*>(sourceArray.Get()));
    // The three buttons are actions: only their change matters.
    add(u"FlangeToolInsertStart", 0, 1.0);
    add(u"FlangeToolInsertEnd", 0, 1.0);
    add(u"FlangeToolDeleteAll", 0, 1.0);
    add(u"OrderToolSupport", 10, kLeave)->SetVisible(false);
    add(u"TabPage", 1, 0.0);
    // The global tolerances the "GetTolerances" button copies.
    const struct {
        const char16_t* name;
        const char16_t* option;
    } globals[] = {{u"GlobalPointTolPar", u"PointTolerance"},
                   {u"GlobalNormalTolPar", u"NewNormalTolerance"},
                   {u"GlobalWidthTolPar", u"Width"}};
    // These three follow the global options in every case, unlike the flange's own tolerances,
    // which are linked only for a new flange. That keeps the global values at hand while an edited
    // flange holds different ones.
    for (const auto& global : globals) {
        HevKrRefPtr<HevKrParUIValue> value = add(global.name, 3, kLeave);
        value->SetOptionLinkFlag(true);
        value->SetOptionLinkName(W(global.option));
    }
    add(u"GetTolerances", 0, 0.0);
    m_directionControl = HevKrMakeRef<HevKrGeoSelControl>(W(u"DirectionGeoCtl"));
    if (HevKrParUI* choices = m_directionControl->GetParameterList()) {
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(choices));
    }
    m_variantControl = HevKrMakeRef<HevKrParameterVariantControl>(this, GroupCell(), "RynFlange");
    if (HevKrParUI* variants = m_variantControl->GetParameterList()) {
        // The control was created on this group and its list may be the group itself; the test
        // keeps the group from being added as its own child.
        if (variants != group) {
            AddDialogParameter(HevKrRefPtr<HevKrParBase>(variants));
        }
    }
    InitDialogParameters(operatorList);
    group->storeSettings = true;
    group->optionSettings = true;
    // These tools need a flange curve to stand on, so they start hidden and later passes show the
    // ones that apply.
    for (const char16_t* name : {u"FlangePos1Tool", u"FlangePos2Tool", u"Direction", u"FlangeBeginPosition",
                                 u"FlangeEndPosition"}) {
        SetVisible(name, false);
    }
    if (auto* direction = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(u"Direction")).Get())) {
        direction->SetDisplayHint(2);
    }
    SetUpSelectionInputs();
    // Every change becomes an undo step of its own.
    group->autoApply = false;
    SetRangesAndBindings();
}

void RynUIFlangeCtrl::SetUpSelectionInputs() {
    HevKrParUI* group = Group();
    // Stays false when there is no options object, so single selection is the fallback.
    bool multiple = false;
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        options->GetBool(u"MultipleSelection", multiple);
    }
    const struct {
        const char16_t* name;
        const char16_t* prompt;
        int types[4];  // -1: none
        bool required;
    } selections[] = {
        {u"FlangeCurve", u"FlangeCurveSelection", {3, 4, -1, -1}, true},
        {u"SupportSurface", u"SupportSurfaceSelection", {6, 3, -1, -1}, false},
        {u"TargetSurface", u"TargetSurfaceSelection", {6, 3, 4, 1}, false},
    };
    for (const auto& s : selections) {
        auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(W(s.name)).Get());
        // An input that is not in the group is passed over, and the others are still set up.
        if (input == nullptr) {
            continue;
        }
        input->SetPrompt(W(s.prompt));
        input->SetSelectionMode(1, 0, false, 0, multiple, false);
        for (int type : s.types) {
            // Unused places in a row are filled with -1 and skipped: the curve and support rows
            // allow two types, the target row four.
            if (type >= 0) {
                input->AddAllowedType(type);
            }
        }
        // Just the flange curve is required; a flange without support or target is a complete
        // selection.
        input->SetSelectionFlag(s.required);
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    }
}

void RynUIFlangeCtrl::SetRangesAndBindings() {
    HevKrParUI* group = Group();
    auto value = [group](const char16_t* name) {
        return dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(name)).Get());
    };
    // Each limit given as NaN is left as it was. "SegmentTolerance", for example, gets just a
    // step, and "ApproxOrder" gets the range 3 to 16 without one.
    auto limits = [&value](const char16_t* name, double minimum, double maximum, double step) {
        if (HevKrParUIValue* v = value(name)) {
            if (!std::isnan(minimum)) {
                v->SetMinimum(minimum);
            }
            if (!std::isnan(maximum)) {
                v->SetMaximum(maximum);
            }
            if (!std::isnan(step)) {
                v->SetStepSize(step);
            }
        }
    };
    auto storage = [&value](const char16_t* name, int flags) {
        if (HevKrParUIValue* v = value(name)) {
            v->SetDisplayHint(flags);
        }
    };
    // A new flange starts from the global tolerances, an edited one keeps
    // its own.
    auto bind = [&value, this](const char16_t* name, const char16_t* option) {
        if (m_editFlag) {
            return;
        }
        if (HevKrParUIValue* v = value(name)) {
            v->SetOptionLinkFlag(true);
            v->SetOptionLinkName(W(option));
        }
    };
    for (const char16_t* name : {u"Length1", u"Length2"}) {
        limits(name, -9999.0, 99999.0, 1.0);
        storage(name, 6);
    }
    for (const char16_t* name : {u"Angle1", u"Angle2"}) {
        // Half a turn to either side, in steps of one degree.
        limits(name, -kPi, kPi, kDegree);
        storage(name, 6);
    }
    storage(u"CircularMode", 2);
    limits(u"CircularRadius", 0.0, 10000.0, 1.0);
    storage(u"CircularRadius", 2);
    limits(u"ApproxTolerance", 0.0001, kLeave, 0.001);
    bind(u"ApproxTolerance", u"PointTolerance");
    // From a tenth of a degree to two degrees. The step equals the minimum, so stepping up from
    // the lower limit passes through whole tenths.
    limits(u"NormalTolerance", kTenthDegree, 0.03490658504, kTenthDegree);
    bind(u"NormalTolerance", u"NewNormalTolerance");
    limits(u"SegmentTolerance", kLeave, kLeave, 1.0);
    bind(u"SegmentTolerance", u"Width");
    limits(u"AddNormalSmoothingFactor", 0.0, 100.0, 1.0);
    // Only the link to the option is set here; no range is given for this value.
    bind(u"Segmentation", u"SegmentationMode");
    limits(u"ApproxOrder", 3.0, 16.0, kLeave);
    limits(u"SmoothingFactor", 0.0, 1000.0, 1.0);
    limits(u"NormalProblemTolerance", 0.0, kLeave, 0.01745329252);
    storage(u"Direction", 2);
    SetVisible(u"Direction", false);
}

// ---------------------------------------------------------------- state rules

void RynUIFlangeCtrl::UpdateEnabledStates() {
    // Derives the states afresh from the group's values and the picked target and changes no value
    // itself, so it can run after any change and as often as needed. ChangePass calls it near its
    // end, where it overrides states that earlier reactions set for the same controls.
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const bool circular = group->GetBool(W(u"Circular"));
    SetEnabled(u"CircularRadius", circular);
    SetEnabled(u"CircularMode", circular);
    const bool bothSides = group->GetInt(W(u"BothSides")) > 0;
    for (const char16_t* name : {u"BothConnectionMode", u"BothLengthMode", u"BothLengthFactor"}) {
        SetEnabled(name, bothSides);
    }
    SetEnabled(u"AddNormalSmoothingFactor", group->GetBool(W(u"AngularCorrection")));
    // In mode 0 the user sets the order, by value or with the order tool. With mode 1 or 2 both
    // controls are locked.
    const bool ownOrder = group->GetInt(W(u"OrderDefMode")) < 1;
    SetEnabled(u"ApproxOrder", ownOrder);
    SetEnabled(u"OrderToolSupport", ownOrder);
    const HevKrRefPtr<HevKrTopObject> target = TopOf(u"TargetSurface");
    // A curve or point target fixes the angles, any target the lengths.
    const bool angles = !target || !IsCurveLike(target);
    for (const char16_t* name : {u"Angle1", u"Angle2", u"FlangeToolInsertStart", u"FlangeToolInsertEnd"}) {
        SetEnabled(name, angles);
    }
    const bool lengths = !target;
    SetEnabled(u"Length1", lengths);
    SetEnabled(u"Length2", lengths);
    if (HevKrParArray* array = ToolArray()) {
        // The prototype gets the state as well as the existing elements, so a tool made from it
        // later starts with a matching length control.
        HevKrRefPtr<HevKrParBase> prototype;
        array->GetPrototype(prototype);
        if (auto* list = dynamic_cast<HevKrParList*>(prototype.Get())) {
            HevKrRefPtr<HevKrParBase> length;
            list->FindChild(W(u"FlangeToolLength"), length);
            if (auto* v = dynamic_cast<HevKrParUIValue*>(length.Get())) {
                v->SetEnabled(lengths);
            }
        }
        for (int i = 0; i < array->GetCount(); ++i) {
            if (HevKrRefPtr<HevKrParList> element = ElementOf(array, i)) {
                HevKrRefPtr<HevKrParBase> length;
                element->FindChild(W(u"FlangeToolLength"), length);
                if (auto* v = dynamic_cast<HevKrParUIValue*>(length.Get())) {
                    v->SetEnabled(lengths);
                }
            }
        }
    }
    // A law type has a meaning only where something varies along the curve; with constant length
    // and constant angle there is nothing for it to shape.
    SetEnabled(u"LawType", group->GetBool(W(u"VariableLength")) || group->GetBool(W(u"VariableAngle")));
    SetEnabled(u"Edge1ExtendValue", group->GetBool(W(u"Edge1Extend")));
    SetEnabled(u"Edge2ExtendValue", group->GetBool(W(u"Edge2Extend")));
}

void RynUIFlangeCtrl::UpdateSchachtMass() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // Without an operator the law cannot be judged and the switch stays available.
    bool possible = true;
    if (RynFlangeOperator* op = FlangeOperator()) {
        // The measure along the cosine needs an angle law that stays on one
        // side of the right angle; the law is judged by the topology
        // operator.
        op->CreateTopOperator();
        possible = op->IsAngleLawOneSided();
        if (!possible) {
            // The switch is cleared as well as locked, so it cannot stay on while the user is
            // unable to turn it off. Once the law is one-sided again the control is enabled, but
            // the user has to switch it on anew.
            group->SetBool(W(u"SchachtMass"), false);
        }
    }
    SetEnabled(u"SchachtMass", possible);
}

void RynUIFlangeCtrl::PlaceOrderTool() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrTopObject> curve = TopOf(u"FlangeCurve");
    Krx3DPoint point;
    // For the full range from 0 to 1 this gives 0.4, a little before the middle of the curve.
    const double at = 0.4 * (group->GetDouble(W(u"StartParameter")) + group->GetDouble(W(u"EndParameter")));
    if (curve && PointOnCurve(curve, at, point)) {
        HevKrParValueAccess(group, W(u"OrderToolSupport")).SetPoint(point);
        SetVisible(u"OrderToolSupport", true);
    } else {
        // Also reached when a curve is picked but its wire cannot be built or evaluated; a tool
        // left visible would stand at an outdated place.
        SetVisible(u"OrderToolSupport", false);
    }
}

void RynUIFlangeCtrl::PrepareToolArray() {
    HevKrParArray* array = ToolArray();
    // Without a flange curve the tools have nothing to slide along, and the array is left as it
    // is.
    if (array == nullptr || !TopOf(u"FlangeCurve")) {
        return;
    }
    // Set again here because this method also runs after each insertion through the operator, so
    // that new elements get the range and a visible position too.
    array->SetValueRange(W(u"FlangeToolAngle"), -10000.0, 10000.0, kDegree);
    for (int i = 0; i < array->GetCount(); ++i) {
        if (HevKrRefPtr<HevKrParList> element = ElementOf(array, i)) {
            HevKrRefPtr<HevKrParBase> position;
            element->FindChild(W(u"FlangeToolPosition"), position);
            if (auto* v = dynamic_cast<HevKrParUIValue*>(position.Get())) {
                v->SetVisible(true);
            }
        }
    }
}

void RynUIFlangeCtrl::UpdateSelectionFocus(int page) {
    HevKrParUISelReq* request = GetSelectionRequest();
    HevKrParUI* group = Group();
    if (request == nullptr || group == nullptr) {
        return;
    }
    // Any page other than 0 ends the picking, so a click in the view is not taken as an input
    // while the user works on other settings.
    if (page != 0) {
        request->EndSelection();
        return;
    }
    auto* curve = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(u"FlangeCurve")).Get());
    if (curve == nullptr) {
        request->EndSelection();
        return;
    }
    // A missing optional input does not hold the selection open.
    for (const char16_t* name : {u"FlangeCurve", u"SupportSurface", u"TargetSurface"}) {
        auto* input = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(name)).Get());
        // The first input that is in the group but still empty keeps the selection running. It
        // ends once every input present holds a pick, so with only a curve picked the user can go
        // on to support and target.
        if (input != nullptr && input->GetBRepAccessCount() == 0) {
            return;
        }
    }
    request->EndSelection();
}

// The mode is a bit mask: 1 retakes the lengths, 2 the angles, 3 both. Each list holds the begin
// value, the tools in array order and the end value. "Length1" 10, tools 12 and 15 and "Length2"
// 20 give {10, 12, 15, 20}, so tool i is found at entry i + 1.
void RynUIFlangeCtrl::RememberLengthsAndAngles(int mode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrParArray* array = ToolArray();
    auto fill = [group, array](std::vector<double>& list, const char16_t* first, const char16_t* tool,
                               const char16_t* last) {
        list.clear();
        list.push_back(group->GetDouble(W(first)));
        if (array != nullptr) {
            for (int i = 0; i < array->GetCount(); ++i) {
                HevKrRefPtr<HevKrParList> element = ElementOf(array, i);
                // An element that cannot be read still takes a place in the list; leaving it out
                // would shift the entries of all tools after it.
                list.push_back(element ? element->GetDouble(W(tool)) : 0.0);
            }
        }
        list.push_back(group->GetDouble(W(last)));
    };
    if ((mode & 1) != 0) {
        fill(m_lengths, u"Length1", u"FlangeToolLength", u"Length2");
    }
    if ((mode & 2) != 0) {
        fill(m_angles, u"Angle1", u"FlangeToolAngle", u"Angle2");
    }
}

// Sets both switches from the values: a law is variable when its ends differ by more than 0.001 or
// when there is at least one tool. Lengths 10 and 10.0005 count as constant, 10 and 10.01 as
// variable. A plain edit of an end value does not come here, because ReactToLaws reads the switch
// to decide whether the other end follows.
void RynUIFlangeCtrl::UpdateVariableFlags() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrParArray* array = ToolArray();
    const bool tools = array != nullptr && array->GetCount() > 0;
    group->SetBool(W(u"VariableLength"),
                   std::fabs(group->GetDouble(W(u"Length1")) - group->GetDouble(W(u"Length2"))) > 0.001 || tools);
    group->SetBool(W(u"VariableAngle"),
                   std::fabs(group->GetDouble(W(u"Angle1")) - group->GetDouble(W(u"Angle2"))) > 0.001 || tools);
}

// Writes one value into the tools, or adds it to what they hold. With tools at 12 and 15 and the
// value 3, adding gives 15 and 18, setting gives 3 and 3. An index of -1 skips no tool; otherwise
// the skipped one is the tool the user edited, which already has its new value.
void RynUIFlangeCtrl::SetToolValues(const char16_t* name, double value, int skipped, bool add) {
    HevKrParArray* array = ToolArray();
    if (array == nullptr) {
        return;
    }
    for (int i = 0; i < array->GetCount(); ++i) {
        if (i == skipped) {
            continue;
        }
        if (HevKrRefPtr<HevKrParList> element = ElementOf(array, i)) {
            element->SetDouble(W(name), add ? element->GetDouble(W(name)) + value : value);
        }
    }
}

void RynUIFlangeCtrl::RefreshToolColours(bool lengths, bool angles) {
    if (lengths) {
        RefreshToolAttributes(W(u"FlangeToolParArray"), W(u"FlangeToolLength"), W(u"Length1"), W(u"Length2"));
    }
    if (angles) {
        RefreshToolAttributes(W(u"FlangeToolParArray"), W(u"FlangeToolAngle"), W(u"Angle1"), W(u"Angle2"));
    }
}

// ---------------------------------------------------------------- events

void RynUIFlangeCtrl::OnParameterChanged(bool changed, int idOrCode) {
    // Code -1 sets the dialog up, -2 marks the values as applied and derives the variable switches
    // again; other codes up to 0 are ignored. A positive code is the id of the value concerned.
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    if (idOrCode == -1) {
        Initialise();
        return;
    }
    if (idOrCode == -2) {
        group->needsApply = false;
        UpdateVariableFlags();
        return;
    }
    if (idOrCode <= 0) {
        return;
    }
    HevKrRefPtr<HevKrParBase> found;
    // An id that is not found leaves the reference empty. The pass then runs with null: no
    // reaction that tests for a name applies, but the general rules and the enabled states are
    // still refreshed.
    group->FindById(idOrCode, found, -1);
    ChangePass(changed, found.Get(), false);
}

// Opens in one of two ways. With a curve already picked, the stored values are kept and a full
// pass places the tools at the end; without one, the tools are hidden and the laws start out
// constant. The pass comes last because it builds on the switches and snapshots prepared here.
void RynUIFlangeCtrl::Initialise() {
    HevKrParUI* group = Group();
    const HevKrRefPtr<HevKrTopObject> curve = TopOf(u"FlangeCurve");
    // Read before any reaction can clear it, so that picking a support can bring the choice back.
    m_rememberedPointOnSupport = group->GetBool(W(u"UsePointOnSupport"));
    if (curve) {
        // The dialog opens on a selection (an edited flange).
        group->SetPreviewEnabled(true, true);
        group->SetOkEnabled(true, true);
        UpdateFlangeSegmentation(false, false);
    } else {
        for (const char16_t* name : {u"FlangePos1Tool", u"FlangePos2Tool", u"FlangeBeginPosition",
                                     u"FlangeEndPosition"}) {
            SetVisible(name, false);
        }
        // The end values copy the begin values, so a new flange starts with constant length and
        // constant angle.
        group->SetDouble(W(u"Length2"), group->GetDouble(W(u"Length1")));
        group->SetDouble(W(u"Angle2"), group->GetDouble(W(u"Angle1")));
        group->SetBool(W(u"UseFixSupportNormal"), false);
        UpdateFlangeSegmentation(true, false);
    }
    group->SetInt(W(u"TabPage"), 0);
    UpdateSelectionFocus(0);
    // Taken after the end values were settled; an earlier snapshot would give the first shift edit
    // a wrong reference.
    RememberLengthsAndAngles(3);
    // "AdaptNormals" is a switch for the number "AdaptConnection", and "AdaptSegmentation" below
    // is the opposite of "FlangeBoolValue". Each pair is brought into step here and then kept so
    // by ChangePass.
    group->SetBool(W(u"AdaptNormals"), group->GetInt(W(u"AdaptConnection")) > 0);
    group->SetBool(W(u"AdaptSegmentation"), !group->GetBool(W(u"FlangeBoolValue")));
    // Continuity excludes both sides and overcrowning.
    if (group->GetInt(W(u"Continuity")) > 0) {
        group->SetInt(W(u"BothSides"), 0);
        SwitchOffOvercrowning();
    }
    RefreshToolColours(true, true);
    UpdateToleranceButton(W(u"NormalTolerance"));
    OvercrowningOrderFromSwitches();
    UpdateEnabledStates();
    UpdateVariableFlags();
    if (curve) {
        // Null with the initialising flag runs the reaction to the inputs although no input
        // changed, which is what places the tools for an edited flange.
        ChangePass(true, nullptr, true);
    }
}

// Handles one event. For a change the order is: inputs, laws, moved range ends, tool buttons, tool
// placing, tool elements, undo marking, and then the modes. Later steps rely on earlier ones, for
// instance on support and target being already emptied where they exclude each other. Overcrowning
// and the enabled states are updated for every event, changed or not.
void RynUIFlangeCtrl::ChangePass(bool changed, HevKrParBase* p, bool initialising) {
    HevKrParUI* group = Group();
    // A positive count asks for another Apply, even on a pass whose value reports no change.
    if (group->GetInt(W(u"ResultPolygonsNotOk")) > 0) {
        group->needsApply = true;
    }
    if (changed) {
        if (Is(p, u"TabPage")) {
            UpdateSelectionFocus(group->GetInt(W(u"TabPage")));
        } else if (Is(p, u"TargetSurface")) {
            UpdateSelectionFocus(0);
        }
        if (p == nullptr) {
            group->needsApply = false;
        }
        HandleCommonParameter(changed, p);
        // Turning to another page alters nothing about the flange, so it does not ask for an
        // Apply.
        if (p != nullptr && !Is(p, u"TabPage")) {
            group->needsApply = true;
        }
        HevKrRefPtr<HevKrTopObject> support = TopOf(u"SupportSurface");
        // "Continuity" needs a support surface. Without one it is locked and held at 0, whichever
        // value the pass is about.
        if (!support) {
            SetEnabled(u"Continuity", false);
            group->SetInt(W(u"Continuity"), 0);
        }
        HevKrRefPtr<HevKrTopObject> curve = TopOf(u"FlangeCurve");
        HevKrRefPtr<HevKrTopObject> target = TopOf(u"TargetSurface");
        if (initialising || Is(p, u"FlangeCurve") || Is(p, u"SupportSurface") || Is(p, u"TargetSurface") ||
            Is(p, u"Propagation")) {
            // The three references are passed so that they can be changed: the reaction may read
            // the curve again or drop a target or support, and the steps below have to see that.
            ReactToInputs(p, initialising, support, curve, target);
        }
        ReactToLaws(p);
        bool endsMoved = false;
        if ((Is(p, u"FlangePos1Tool") || Is(p, u"FlangePos2Tool")) && FlangeOperator() != nullptr) {
            const bool start = Is(p, u"FlangePos1Tool");
            KrxMatPlane plane = HevKrParValueAccess(group, p->GetName()).GetPlane();
            Krx3DPoint origin;
            plane.GetOrigin(origin);
            // The origin of the dragged plane tells the operator where this end of the range
            // should go. PlaceTools runs afterwards, so the frame is set again from the operator's
            // answer and not left where the drag put it.
            FlangeOperator()->MoveRangeEnd(start, origin);
            endsMoved = true;
        }
        const bool button = ReactToToolButtons(p);
        // Normal types: the special rotation and the frame normal exclude
        // each other.
        if (Is(p, u"SpecialRotation") && group->GetBool(W(u"SpecialRotation"))) {
            group->SetBool(W(u"FlangeNormalType"), false);
        } else if (Is(p, u"FlangeNormalType") && group->GetBool(W(u"FlangeNormalType"))) {
            group->SetBool(W(u"SpecialRotation"), false);
        }
        if (endsMoved || Is(p, u"Direction") || Is(p, u"UsePointOnSupport") || Is(p, u"FlangeNormalType") ||
            Is(p, u"SpecialRotation") || Is(p, u"FlangeNormalMode") || Is(p, u"FlangeIntValue")) {
            // The inputs are the same as before, so the operator is not asked to prepare the tools
            // anew; the frames are just updated.
            PlaceTools(false, false, curve, support, target);
        }
        const bool element = ReactToToolElements(p);
        if (GetChangeMode() == 3) {
            MarkUndoStep();
            if (HevKrParUISelReq* request = GetSelectionRequest()) {
                request->EndSelection();
            }
        } else if (curve && Is(p, u"SupportSurface")) {
            // A support surface marks its undo step here and is excluded from the general marking
            // below, which avoids a double step. Picked before the curve, it marks none in this
            // method.
            MarkUndoStep();
            if (HevKrParUISelReq* request = GetSelectionRequest()) {
                request->EndSelection();
            }
        }
        if (Is(p, u"AdaptNormals")) {
            group->SetInt(W(u"AdaptConnection"), group->GetBool(W(u"AdaptNormals")) ? 1 : 0);
        }
        // Read again because the reactions above may have emptied either input.
        support = TopOf(u"SupportSurface");
        target = TopOf(u"TargetSurface");
        const bool hasSupport = static_cast<bool>(support);
        // The two normal types apply without a support, the two values after them only with one.
        SetEnabled(u"FlangeNormalType", !hasSupport);
        SetEnabled(u"SpecialRotation", !hasSupport);
        SetEnabled(u"UsePointOnSupport", hasSupport);
        SetEnabled(u"FlangeIntValue", hasSupport);
        // The direction frame is shown when the user really has a direction to choose. A point or
        // curve target fixes it, and a support hides it unless "SpecialRotation" is on. A curve
        // alone, or a curve with a surface target, shows it.
        const bool direction = TopOf(u"FlangeCurve") && !(target && IsCurveLike(target)) &&
                               (!hasSupport || group->GetBool(W(u"SpecialRotation")));
        SetVisible(u"Direction", direction);
        SetSelectionActive(dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(u"Direction")).Get()), direction);
        ReactToModes(p);
        if (Is(p, u"AdaptSegmentation")) {
            // Only the partner of the changed value is written, so the two stay opposite and the
            // user's own input is not overwritten.
            group->SetBool(W(u"FlangeBoolValue"), !group->GetBool(W(u"AdaptSegmentation")));
        } else if (Is(p, u"FlangeBoolValue")) {
            group->SetBool(W(u"AdaptSegmentation"), !group->GetBool(W(u"FlangeBoolValue")));
        }
        if (p != nullptr) {
            const bool lengths = Is(p, u"Length1") || Is(p, u"Length2") || Is(p, u"FlangeToolLength");
            const bool angles = Is(p, u"Angle1") || Is(p, u"Angle2") || Is(p, u"FlangeToolAngle");
            if (lengths || angles || button || element) {
                // The buttons and the tool elements can add or remove tools, which affects both
                // laws, so both colourings are refreshed for them.
                RefreshToolColours(lengths || button || element, angles || button || element);
            }
            // One drag is one undo step: its end marks it above.
            if (!IsDragging() && GetChangeMode() != 3 && !Is(p, u"SupportSurface")) {
                // Reached for changes without a drag. The events during a drag are left out, or
                // one movement would fill the undo list.
                MarkUndoStep();
            }
        }
    } else {
        ReactToUnchanged(p);
    }
    // Tail of every pass: overcrowning and the enabled states.
    OnOvercrowningChanged(p);
    const int order = group->GetInt(W(u"OvercrowningOrder"));
    // Orders 0 and 1 switch overcrowning on by themselves and 99 switches it off; any other order
    // leaves the decision to the checkbox. Order 2 with the box ticked counts as on, 99 with it
    // ticked as off.
    const bool overcrowning = order == 0 || order == 1 || (order != 99 && group->GetBool(W(u"OvercrowningChecked")));
    if (!overcrowning) {
        group->SetInt(W(u"OvercrowningAdaptAngle"), 0);
    }
    SetEnabled(u"OvercrowningAdaptAngle", overcrowning);
    UpdateEnabledStates();
    // The change marks are dropped once all reactions have run, so the next event starts without
    // leftovers of this one.
    group->ClearChanged();
}

void RynUIFlangeCtrl::ReactToInputs(HevKrParBase* p, bool initialising, HevKrRefPtr<HevKrTopObject>& support,
                                    HevKrRefPtr<HevKrTopObject>& curve, HevKrRefPtr<HevKrTopObject>& target) {
    HevKrParUI* group = Group();
    if (Is(p, u"FlangeCurve") || Is(p, u"Propagation")) {
        // The old range belonged to another curve or another extent of it, so it goes back to the
        // full curve.
        group->SetDouble(W(u"StartParameter"), 0.0);
        group->SetDouble(W(u"EndParameter"), 1.0);
        curve = TopOf(u"FlangeCurve");
        // Preview and OK become available as soon as the selection is complete, and that state is
        // marked as an undo step.
        if (ValidateSelection()) {
            group->SetPreviewEnabled(true, false);
            group->SetOkEnabled(true, false);
            MarkUndoStep();
        }
    }
    if (Is(p, u"SupportSurface") && !initialising) {
        if (support) {
            // The choice read on opening returns together with the support, because removing the
            // support clears it in the other branch.
            group->SetBool(W(u"UsePointOnSupport"), m_rememberedPointOnSupport);
            group->SetBool(W(u"FlangeNormalType"), false);
            group->SetBool(W(u"SpecialRotation"), false);
            SetEnabled(u"Continuity", true);
            // A curve target and a support surface exclude each other.
            if (target && IsCurveLike(target)) {
                if (auto* input = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(u"TargetSurface")).Get())) {
                    input->RemoveAllBRepAccesses();
                }
                // The local reference is emptied along with the input; otherwise PlaceTools below
                // would still fit the flange to the removed target.
                target.Reset();
            }
        } else {
            group->SetBool(W(u"UsePointOnSupport"), false);
            group->SetInt(W(u"FlangeIntValue"), 0);
            SetEnabled(u"Continuity", false);
            group->SetInt(W(u"Continuity"), 0);
        }
    }
    // The counterpart of the rule above: whichever of support and curve-like target was picked
    // last stays, and the other is removed.
    if (Is(p, u"TargetSurface") && target && IsCurveLike(target)) {
        if (auto* input = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(u"SupportSurface")).Get())) {
            input->RemoveAllBRepAccesses();
        }
        support.Reset();
    }
    if (curve && FlangeOperator() != nullptr) {
        PlaceTools(initialising, true, curve, support, target);
    }
}

// With `prepare` (new inputs) the operator prepares the tools: the
// projectable range, the range ends inside it, the begin, end and direction
// frames and a suggested approximation; otherwise (a changed direction or
// normal setting, moved ends) only the begin and end frames follow the law.
// The begin and end tools become axes and planes at their frames, the
// direction frame moves to the curve, the order tool stands on the curve and
// the tool positions are made to slide along it.
void RynUIFlangeCtrl::PlaceTools(bool initialising, bool prepare, const HevKrRefPtr<HevKrTopObject>& curve,
                                 const HevKrRefPtr<HevKrTopObject>& support,
                                 const HevKrRefPtr<HevKrTopObject>& target) {
    HevKrParUI* group = Group();
    RynFlangeOperator* op = FlangeOperator();
    if (op == nullptr) {
        return;
    }
    op->CreateTopOperator();
    std::vector<KrxToolData> frames;
    // Starting values for the case that the operator suggests nothing else. They reach the group
    // only on a pass that prepares the tools.
    int order = 4;
    bool singleSpan = false;
    bool parametrisation = false;
    if (prepare) {
        op->PrepareTools(curve, support, target, order, frames, singleSpan, parametrisation);
    }
    // A point or line target fixes the direction: it replaces the first
    // direction of the frames.
    bool fitted = false;
    Krx3DVector fittedDirection;
    if (target && IsCurveLike(target)) {
        // Without a fitted direction the frames keep their own. With one, all tools are removed:
        // such a target fixes lengths and angles, so no tool may hold a value of its own.
        if (op->ApplyPointOrLineTarget(op->GetParameterList(), fittedDirection)) {
            RemoveTools(-1);
            fitted = true;
        }
    }
    if (!prepare) {
        // Runs after the target was applied and the tools possibly removed, so the frames follow
        // the law as it is now.
        op->UpdateToolPositions(&frames);
    }
    const char16_t* const axes[2] = {u"FlangeBeginPosition", u"FlangeEndPosition"};
    const char16_t* const planes[2] = {u"FlangePos1Tool", u"FlangePos2Tool"};
    // Frame 0 is the begin, 1 the end and 2 the direction. The operator may deliver fewer, so each
    // is checked before use.
    for (int i = 0; i < 3; ++i) {
        const bool exists = static_cast<int>(frames.size()) > i;
        if (exists) {
            Krx3DPoint point;
            Krx3DDirection first;
            Krx3DDirection second;
            double size = 0.0;
            frames[static_cast<size_t>(i)].Get(point, first, second, size);
            Krx3DVector d1(first[0], first[1], first[2]);
            if (fitted) {
                d1 = fittedDirection;
            }
            if (i == 2) {
                // On set-up the stored direction plane is left alone. Later its origin moves to
                // the new frame while its orientation stays, so a direction the user chose
                // survives a change of inputs.
                if (!initialising) {
                    HevKrParValueAccess direction(group, W(u"Direction"));
                    KrxMatPlane plane = direction.GetPlane();
                    plane.SetOrigin(point);
                    direction.SetPlane(plane);
                }
                continue;
            }
            const Krx3DVector d2(second[0], second[1], second[2]);
            HevKrParValueAccess(group, W(axes[i])).SetAxis(point, d1);
            // The plane's second axis is perpendicular to both directions: d1 (1, 0, 0) and d2 (0,
            // 1, 0) give (0, 0, -1). The two need not be at right angles, so the product is scaled
            // to length 1, and the scaling is skipped for parallel directions, where the length is
            // 0.
            Krx3DVector y = d2.Cross(d1);
            const double length = y.Length();
            if (length > 0.0) {
                y = y * (1.0 / length);
            }
            HevKrParValueAccess(group, W(planes[i])).SetPlane(KrxMatPlane(point, d1, y));
        }
        if (i < 2) {
            // An end without a frame hides its axis. The visibility of the end planes is not
            // touched here.
            SetVisible(axes[i], exists);
        }
    }
    PlaceOrderTool();
    // The order follows the inputs until a result exists.
    if (m_orderSuggestionDone || initialising || op->GetResult()) {
        // Once set, the flag stops further suggestions on later passes, so an order chosen by the
        // user is not overwritten when an input changes.
        m_orderSuggestionDone = true;
    } else if (prepare) {
        // The same mode goes into both values, matching the coupling ReactToModes applies when the
        // user changes "Parametrisierung".
        const int mode = parametrisation ? 1 : 2;
        group->SetInt(W(u"Parametrisierung"), mode);
        group->SetInt(W(u"OrderDefMode"), mode);
        group->SetInt(W(u"ApproxOrder"), order);
    }
    PrepareToolArray();
    if (HevKrParArray* array = ToolArray()) {
        // Marks left by the placing are dropped, because ReactToToolElements takes a marked
        // element for the one the user edited.
        array->ClearChanged();
    }
}

// Handles an edit of a begin or end value and the switching off of a variable law. The table pairs
// each end with its opposite, its tool value and its switch. Shift moves the whole law, Ctrl makes
// the law variable so that one end changes alone, and without a key the rest follows while the law
// is constant.
void RynUIFlangeCtrl::ReactToLaws(HevKrParBase* p) {
    HevKrParUI* group = Group();
    const struct {
        const char16_t* changed;
        const char16_t* other;
        const char16_t* tool;
        const char16_t* variable;
        bool first;
        bool lengths;
    } ends[] = {
        {u"Length1", u"Length2", u"FlangeToolLength", u"VariableLength", true, true},
        {u"Length2", u"Length1", u"FlangeToolLength", u"VariableLength", false, true},
        {u"Angle1", u"Angle2", u"FlangeToolAngle", u"VariableAngle", true, false},
        {u"Angle2", u"Angle1", u"FlangeToolAngle", u"VariableAngle", false, false},
    };
    for (const auto& end : ends) {
        if (!Is(p, end.changed)) {
            continue;
        }
        const double v = group->GetDouble(W(end.changed));
        const std::vector<double>& list = end.lengths ? m_lengths : m_angles;
        if (ShiftDown()) {
            // The whole law moves by the change from the snapshot.
            const double reference = list.empty() ? v : (end.first ? list.front() : list.back());
            // With a snapshot of {10, 12, 20}, setting "Length1" to 13 gives 3, so the tool moves
            // to 15 and "Length2" to 23. An empty snapshot gives 0 and moves nothing.
            const double delta = v - reference;
            group->SetDouble(W(end.other), group->GetDouble(W(end.other)) + delta);
            SetToolValues(end.tool, delta, -1, true);
        } else {
            if (CtrlDown()) {
                group->SetBool(W(end.variable), true);
            }
            // Tested after the Ctrl branch, which may just have set the switch. A constant law
            // carries the new value to the other end and to all tools; a variable one leaves them.
            if (!group->GetBool(W(end.variable))) {
                group->SetDouble(W(end.other), v);
                SetToolValues(end.tool, v, -1, false);
            }
        }
        if (!end.lengths) {
            // A new angle can take the law across the right angle, so "SchachtMass" has to be
            // judged again.
            UpdateSchachtMass();
        }
        // The snapshot is retaken after every edit, with or without a key; otherwise the next
        // shift edit would count this change a second time.
        RememberLengthsAndAngles(end.lengths ? 1 : 2);
        return;
    }
    // Switching the variable law off levels it to the begin value. The old end and tool values are
    // overwritten, so switching it on again does not bring them back.
    if (Is(p, u"VariableLength") && !group->GetBool(W(u"VariableLength"))) {
        const double v = group->GetDouble(W(u"Length1"));
        group->SetDouble(W(u"Length2"), v);
        SetToolValues(u"FlangeToolLength", v, -1, false);
        RememberLengthsAndAngles(1);
    } else if (Is(p, u"VariableAngle") && !group->GetBool(W(u"VariableAngle"))) {
        const double v = group->GetDouble(W(u"Angle1"));
        group->SetDouble(W(u"Angle2"), v);
        SetToolValues(u"FlangeToolAngle", v, -1, false);
        UpdateSchachtMass();
        RememberLengthsAndAngles(2);
    }
}

// The dialog's copy passes a removal on to the operator's array, the
// operator's array does not pass one back: the copy removes first, and the
// operator removes what did not reach it, so both keep the same elements.
void RynUIFlangeCtrl::RemoveTools(int index) {
    RynFlangeOperator* op = FlangeOperator();
    HevKrParArray* array = ToolArray();
    HevKrParArray* own = op != nullptr ? op->FindToolArray() : nullptr;
    // Counted before the dialog's copy removes anything, because that removal may reach the
    // operator's array as well.
    const int before = own != nullptr ? own->GetCount() : 0;
    if (array != nullptr) {
        if (index == -1) {
            array->RemoveElements(true, false);
        } else if (index >= 0 && index < array->GetCount()) {
            array->RemoveElementAt(index, true, false);
        }
    }
    if (op == nullptr || own == nullptr) {
        return;
    }
    // The number of elements the operator should have left: with 3 before, index 1 gives 2, index
    // -1 gives 0 and an index out of range gives 3. If the count already matches, the removal was
    // passed on, and asking the operator too would delete a second tool.
    const int expected = index == -1 ? 0 : (index >= 0 && index < before ? before - 1 : before);
    if (own->GetCount() != expected) {
        op->RemoveTools(index);
    }
}

// True tells ChangePass that a button was handled, so that it refreshes the colours of both laws.
// This holds without an operator too, although nothing is inserted or removed then.
bool RynUIFlangeCtrl::ReactToToolButtons(HevKrParBase* p) {
    RynFlangeOperator* op = FlangeOperator();
    if (!Is(p, u"FlangeToolDeleteAll") && !Is(p, u"FlangeToolInsertStart") && !Is(p, u"FlangeToolInsertEnd")) {
        return false;
    }
    if (op != nullptr) {
        if (Is(p, u"FlangeToolDeleteAll")) {
            RemoveTools(-1);
        } else {
            HevKrParArray* array = ToolArray();
            const int count = array != nullptr ? array->GetCount() : 0;
            // Index 0 puts the new tool before all others, the current count puts it behind the
            // last.
            op->InsertTool(Is(p, u"FlangeToolInsertStart") ? 0 : count);
        }
    }
    // A first tool makes both laws variable, and deleting all tools can make them constant again.
    UpdateVariableFlags();
    if (!Is(p, u"FlangeToolDeleteAll")) {
        PrepareToolArray();
    }
    return true;
}

bool RynUIFlangeCtrl::ReactToToolElements(HevKrParBase* p) {
    int action = 0;
    // The position in the name table plus one is the action in the switch below, so the table's
    // order and the case numbers have to change together.
    for (int i = 0; i < 6; ++i) {
        if (Is(p, kToolValueNames[i])) {
            action = i + 1;
        }
    }
    if (action == 0) {
        return false;
    }
    HevKrParUI* group = Group();
    RynFlangeOperator* op = FlangeOperator();
    HevKrParArray* array = ToolArray();
    // The acting element: the one holding the changed value, else the
    // first that reports a change.
    int index = -1;
    for (int i = 0; array != nullptr && i < array->GetCount() && index < 0; ++i) {
        HevKrRefPtr<HevKrParList> element = ElementOf(array, i);
        HevKrRefPtr<HevKrParBase> child;
        if (element) {
            element->FindChild(p->GetName(), child);
        }
        // Compared by address and not by name, because every element has a child of the same name.
        if (child.Get() == p) {
            index = i;
        }
    }
    for (int i = 0; array != nullptr && i < array->GetCount() && index < 0; ++i) {
        HevKrRefPtr<HevKrParList> element = ElementOf(array, i);
        if (element && element->IsChanged()) {
            index = i;
        }
    }
    // Otherwise the element the tool or the dialog row made current.
    if (index < 0) {
        index = p->GetElementIndex();
    }
    if (index < 0 && array != nullptr) {
        index = array->GetCurrentIndex();
    }
    // Guards the cases below: if no search found a valid element, nothing is moved, inserted or
    // removed.
    const bool found = array != nullptr && index >= 0 && index < array->GetCount();
    switch (action) {
        case 1:
            if (found && op != nullptr) {
                // The operator turns the dragged position into the tool's parameter on the curve.
                op->UpdateToolParameter(index);
            }
            break;
        case 2:
        case 3: {
            const bool lengths = action == 2;
            const char16_t* tool = lengths ? u"FlangeToolLength" : u"FlangeToolAngle";
            const char16_t* first = lengths ? u"Length1" : u"Angle1";
            const char16_t* last = lengths ? u"Length2" : u"Angle2";
            // Without a key the edit stays with this one tool. Shift moves the whole law by the
            // same amount, Ctrl gives the whole law this tool's value, unlike Ctrl on an end
            // value, which frees that end.
            if (found && (ShiftDown() || CtrlDown())) {
                const double v = ElementOf(array, index)->GetDouble(W(tool));
                double end = v;
                if (ShiftDown()) {
                    const std::vector<double>& list = lengths ? m_lengths : m_angles;
                    const size_t entry = static_cast<size_t>(index) + 1;
                    // Entry 0 is the begin value, hence the offset of one. With a snapshot of {10,
                    // 12, 15, 20} and tool 1 moved from 15 to 18, the change is 3: the begin goes
                    // to 13, tool 0 to 15, the end to 23, and tool 1 is skipped because it has its
                    // value already. A snapshot that is too short gives a change of 0.
                    const double reference = entry < list.size() ? list[entry] : v;
                    const double delta = v - reference;
                    group->SetDouble(W(first), group->GetDouble(W(first)) + delta);
                    end = group->GetDouble(W(last)) + delta;
                    SetToolValues(tool, delta, index, true);
                } else {
                    group->SetDouble(W(first), v);
                    SetToolValues(tool, v, index, false);
                }
                group->SetDouble(W(last), end);
            }
            if (!lengths) {
                UpdateSchachtMass();
            }
            RememberLengthsAndAngles(lengths ? 1 : 2);
            break;
        }
        case 4:
        case 5:
            if (found && op != nullptr) {
                // For the tool at index 2, inserting before uses index 2 and inserting after uses
                // 3.
                op->InsertTool(action == 4 ? index : index + 1);
                PrepareToolArray();
            }
            break;
        case 6:
            if (found && op != nullptr) {
                RemoveTools(index);
            }
            break;
        default: break;
    }
    if (array != nullptr) {
        // Without this, the search for a changed element could find this tool again on the next
        // event and edit the wrong one.
        array->ClearChanged();
    }
    return true;
}

// Applies the rules between settings that exclude each other. The setting just changed wins, and
// the others are reset to fit it.
void RynUIFlangeCtrl::ReactToModes(HevKrParBase* p) {
    HevKrParUI* group = Group();
    if (Is(p, u"Segmentation")) {
        UpdateFlangeSegmentation(false, true);
    } else if (Is(p, u"Parametrisierung")) {
        const int mode = group->GetInt(W(u"Parametrisierung"));
        // Modes 1 and 2 are carried over; any other value leaves "OrderDefMode" as it was.
        if (mode == 1 || mode == 2) {
            group->SetInt(W(u"OrderDefMode"), mode);
        }
        SetEnabled(u"ApproxOrder", group->GetInt(W(u"OrderDefMode")) == 0);
    } else if (Is(p, u"BothSides")) {
        if (group->GetInt(W(u"BothSides")) > 0) {
            group->SetInt(W(u"Continuity"), 0);
            if (group->GetBool(W(u"Circular"))) {
                // Mode 0 is the one circular mode that goes with both sides, as the branch for
                // "Circular" below shows from the other direction.
                group->SetInt(W(u"CircularMode"), 0);
            }
        }
    } else if (Is(p, u"Continuity")) {
        if (group->GetInt(W(u"Continuity")) > 0) {
            group->SetInt(W(u"BothSides"), 0);
            SwitchOffOvercrowning();
            group->SetBool(W(u"Circular"), false);
            // Continuity fixes the angle at minus 90 degrees for the begin, the end and every
            // tool, so the law is constant afterwards.
            group->SetDouble(W(u"Angle1"), -kPi / 2.0);
            group->SetDouble(W(u"Angle2"), -kPi / 2.0);
            SetToolValues(u"FlangeToolAngle", -kPi / 2.0, -1, false);
        }
    } else if (Is(p, u"Circular") || Is(p, u"CircularMode")) {
        if (Is(p, u"Circular")) {
            // Switching "Circular" off excludes nothing, so the other settings stay as they are.
            if (!group->GetBool(W(u"Circular"))) {
                return;
            }
            group->SetInt(W(u"Continuity"), 0);
        }
        const int mode = group->GetInt(W(u"CircularMode"));
        // Any mode but 0 rules out both sides, and mode 1 rules out overcrowning as well.
        if (mode != 0) {
            group->SetInt(W(u"BothSides"), 0);
        }
        if (mode == 1) {
            SwitchOffOvercrowning();
        }
    } else if (Is(p, u"OvercrowningOrder")) {
        const int order = group->GetInt(W(u"OvercrowningOrder"));
        if (order == 0 || order == 1) {
            group->SetInt(W(u"Continuity"), 0);
        }
    } else if (Is(p, u"ApproxTolerance") || Is(p, u"NormalTolerance") || Is(p, u"SegmentTolerance")) {
        UpdateToleranceButton(W(u"NormalTolerance"));
    } else if (Is(p, u"GetTolerances")) {
        ApplyGlobalTolerances(W(u"NormalTolerance"));
    }
}

// Handles an event whose value reports no change. It brings visibility and dependent switches in
// line with the current picks, but marks no undo step and does not ask the operator for new
// frames.
void RynUIFlangeCtrl::ReactToUnchanged(HevKrParBase* p) {
    HevKrParUI* group = Group();
    if (Is(p, u"FlangeCurve")) {
        const bool curve = static_cast<bool>(TopOf(u"FlangeCurve"));
        for (const char16_t* name : {u"FlangePos1Tool", u"FlangePos2Tool", u"FlangeBeginPosition",
                                     u"FlangeEndPosition", u"OrderToolSupport"}) {
            SetVisible(name, curve);
        }
    } else if (Is(p, u"SupportSurface") || Is(p, u"TargetSurface")) {
        const HevKrRefPtr<HevKrTopObject> support = TopOf(u"SupportSurface");
        const HevKrRefPtr<HevKrTopObject> target = TopOf(u"TargetSurface");
        if (support) {
            group->SetBool(W(u"FlangeNormalType"), false);
            group->SetBool(W(u"SpecialRotation"), false);
        } else {
            group->SetBool(W(u"UsePointOnSupport"), false);
            group->SetInt(W(u"FlangeIntValue"), 0);
        }
        SetEnabled(u"SpecialRotation", !support);
        SetEnabled(u"FlangeNormalType", !support);
        // A support hides the direction without a look at "SpecialRotation", because that switch
        // was cleared just above whenever there is a support.
        const bool direction = !support && !(target && IsCurveLike(target));
        SetVisible(u"Direction", direction);
        SetSelectionActive(dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(u"Direction")).Get()), direction);
    } else if (Is(p, u"UndoRedoToggle")) {
        // After undo or redo the values may differ without a change event for each of them, so
        // what is derived from them is computed again: the tool colours, the order tool's place
        // and the tolerance button.
        RefreshToolColours(true, true);
        PlaceOrderTool();
        UpdateToleranceButton(W(u"NormalTolerance"));
    }
}

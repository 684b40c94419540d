/*
 * Builds and runs the dialog group "RynProfile", in which profiles, guides, a spine and supports
 * feed a RynProfileOperator. The constructor fills the group with linked operator values and
 * dialog-only values; later methods reach them by name through Value and Input, so a name the
 * group lacks turns most calls into quiet no-ops. A changed guide flows into the spine, then the
 * operator prepares its curves, the moving-frame type is derived, and the reference planes are
 * computed and turned by the rotation angles. m_commandModeActive decides whether a mode row or
 * the picked inputs control the enables. The two reference planes and m_rotationDifference tie the
 * rotation angles to the planes shown in the view.
 */
#include "interaction/controllers/RynUIProfileCtrl.h"

#include <cmath>
#include <iterator>

#include "features/other/RynProfileOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrGeoSelControl.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "platform/win/win_api.h"
#include "topology/HevKrTopBody.h"

namespace {

HevKrWString PrW(const char16_t* text) { return HevKrWString(text); }

// Angles in this controller are in radians; this is one degree, pi / 180, used as the step size of
// angle values and of the frame tools.
constexpr double kPrDegree = 0.017453292519943295;
constexpr double kPrPi = 3.141592653589793;

// Operator values linked into the group, in link order; the parameter arrays
// are linked at their places by the constructor.
const char16_t* const kPrLinkedFirst[] = {
    u"ProfileInput", u"ProfileSupport", u"ProfileInputEnd", u"ProfileEndSupport", u"SpineInput",
    u"SpineSupportInput", u"PlaneUType", u"PlaneVType", u"PlaneWType", u"PlaneUStrongness", u"PlaneVStrongness",
    u"PlaneWStrongness", u"MovingFrameType", u"PlaneProfile", u"PlaneProfileEnd", u"GuideInput",
    u"GuideSupportInput", u"Guide2Input", u"Guide2SupportInput", u"ProfileGuideContinuity",
    u"ProfileGuide2Continuity", u"ProfileStartContinuity", u"ProfileEndContinuity", u"ProfileStartEdgeMatching",
    u"ProfileEndEdgeMatching", u"ProfileScalingType", u"ProfileGuideScaling", u"UseSpineAsFirstGuide",
    u"ImplicitSpineAsGuide", u"TrimProfile", u"ForceBezier", u"ExtrapolateProfile", u"ProfileExtrapolation",
    u"ExtrapolateSpine", u"SpineExtrapolation", u"SmoothingParameter", u"SpineInnerContinuity",
    u"SpineSmoothing", u"SpineRefitC2", u"SpineSmoothStragegy", u"EdgeFittingTolerance", u"GlobalTolerance",
    u"OrderProfile", u"OrderSpine", u"OrderTypeProfile", u"OrderTypeSpine", u"SpecialArcApprox",
    u"AllowRational", u"Approximation1_2", u"ParamterCorrection", u"ApproxDerivatives", u"RunToTolerance",
    u"SpineDeviation", u"SpineNormalDeviation", u"ResultSegments", u"SnapSuccess", u"SnapRotate",
    u"SnapTranslate", u"SnapMerge", u"SnapScalingPossible", u"TrimPossible", u"ProfileRotation",
    u"ProfileRotationEnd", u"ProfileRadiusEnd", u"ProfileRadiusB", u"ProfileRadiusE", u"PipeAngle",
    u"ProfileInversion", u"ProfileInversionEnd", u"ProfilePositioning", u"ProfileOriginType",
    u"ProfileOriginTypeEnd", u"TrimmedGuide1", u"TrimmedGuide2", u"ProfileStrongDirStart",
    u"ProfileStrongDirEnd", u"ProfileWeakDirStart", u"ProfileWeakDirEnd", u"SegmentTangentCorrect",
    u"SegmentBoundaryNormalAdjust", u"CommandMode", u"ProfileGuideGlobContinuity", u"STypeLaws",
};
// A separate list because BuildGroup links these between the profile tool array and the coupling
// array; moving a name to another list changes its place in the group.
const char16_t* const kPrLinkedCoupling[] = {u"CouplingToleranceFactor", u"CouplingMode", u"ManualCoupling"};
const char16_t* const kPrLinkedLast[] = {u"TestOutput"};

// One value that exists in the dialog only and is not linked from the operator. The value is
// written as a double for bool, int and double kinds alike, and BuildGroup converts it according
// to the kind.
struct PrDialogValue {
    const char16_t* name;
    int kind;
    double value;
    bool visible;
    bool enabled;
    int settings;
};
// Marks "no start value" or "no bound". It is compared exactly, so the tables must use this
// constant itself and not merely a very small number.
constexpr double kPrNone = -1.0e300;
// Kept apart from kPrDialogValues because these two go into the group before the profile tool
// array, the rest after the last linked name.
const PrDialogValue kPrToolSwitches[] = {
    {u"InsertTool", HevKrParKindBool, 0, true, true, 0},
    {u"DeleteAllTools", HevKrParKindBool, 0, true, true, 0},
};
// A nonzero last column is passed on as the display hint, a zero leaves the hint alone. Frame and
// axis entries carry kPrNone because a single number cannot describe them.
const PrDialogValue kPrDialogValues[] = {
    {u"CopySpineToFirstGuide", HevKrParKindBool, 0, true, true, 0},
    {u"PlaneSpine", HevKrParKindFrame, kPrNone, false, true, 0},
    {u"PlaneSpineEnd", HevKrParKindFrame, kPrNone, false, true, 0},
    {u"PlaneZAxisSwitch", HevKrParKindBool, 1, true, true, 0},
    {u"Dynamics", HevKrParKindBool, 0, true, true, 0},
    {u"SpineBeginPosition", HevKrParKindAxis, kPrNone, false, true, 0},
    {u"SpineEndPosition", HevKrParKindAxis, kPrNone, false, true, 0},
    {u"InsertCenterTool", HevKrParKindBool, 0, true, true, 0},
    {u"LinearLaws", HevKrParKindBool, 0, true, true, 0},
    {u"ProfPlaneInvert", HevKrParKindBool, 0, true, false, 0},
    {u"ProfPlaneRotate180", HevKrParKindBool, 0, true, false, 0},
    {u"TabPage", HevKrParKindInt, 0, true, true, 0},
    {u"Guide2Tab", HevKrParKindBool, 0, true, true, 2},
    {u"ExtensionTab", HevKrParKindBool, 0, true, true, 2},
    {u"PipeTab", HevKrParKindBool, 0, true, true, 2},
    {u"GlobalPointTolPar", HevKrParKindDouble, kPrNone, true, true, 0},
    {u"GlobalWidthTolPar", HevKrParKindDouble, kPrNone, true, true, 0},
    {u"GetTolerances", HevKrParKindBool, 0, true, true, 0},
    {u"OrderProfileSupport", HevKrParKindAxis, kPrNone, false, true, 0},
    {u"OrderSpineSupport", HevKrParKindAxis, kPrNone, false, true, 0},
};

// The rows of the command modes, "CommandMode" 0 to 4: seven flags (spine
// replaces the first guide, second profile, first curve, its support, second
// guide, its support, trim) and seven ints (scaling type, U type, U
// strength, V type, V strength, W type, W strength).
struct PrModeRow {
    bool flags[7];
    int ints[7];
};
// Mode 2 read across: the spine replaces the first guide, both curves with their supports and the
// second profile are open, trim is off; scaling type 4, U type 4 with strength 2, V type 0 with
// strength 0, W type 2 with strength 1. The column order must match the copying in the
// RynUIProfileModeTable constructor.
constexpr PrModeRow kPrModeRows[RynUIProfileModeTable::kRowCount] = {
    {{1, 0, 0, 0, 0, 0, 1}, {1, 4, 2, 0, 0, 4, 1}},
    {{1, 0, 1, 1, 0, 0, 0}, {0, 4, 2, 0, 0, 4, 1}},
    {{1, 1, 1, 1, 1, 1, 0}, {4, 4, 2, 0, 0, 2, 1}},
    {{1, 0, 1, 1, 0, 1, 1}, {1, 4, 2, 0, 0, 2, 1}},
    {{0, 0, 0, 1, 0, 1, 1}, {0, 4, 2, 0, 0, 4, 1}},
};

// The plane types and strengths of each moving-frame type 0 to 4; any other
// type is "Both" (row 5).
struct PrFrameRow {
    int uType;
    int wType;
    int uStrength;
    int wStrength;
};
// The columns are U type, W type, U strength, W strength, so the two types come first. Each row
// maps back to its own index through MovingFrameTypeOf: row 3 has W type 4 with W strength 2,
// which gives 3 again. Keep both directions in step when a row changes, or DeriveMovingFrameType
// will rewrite the values it has just read.
constexpr PrFrameRow kPrFrameRows[6] = {
    {0, 2, 2, 1}, {4, 2, 2, 1}, {4, 2, 1, 2}, {0, 4, 1, 2}, {0, 4, 2, 1}, {4, 4, 2, 1},
};

}  // namespace

// ---- the mode table ----

RynUIProfileModeTable::RynUIProfileModeTable() : m_rows(kRowCount) {
    // Row 0 keeps the defaults of HevKrProfileModeInfo. Mode 0 is the free mode, in which
    // ApplyCommandMode writes no values from a row.
    for (int i = 1; i < kRowCount; ++i) {
        const PrModeRow& r = kPrModeRows[i];
        HevKrProfileModeInfo& row = m_rows[static_cast<size_t>(i)];
        row.spineReplacesFirstGuide = r.flags[0];
        row.secondProfile = r.flags[1];
        row.firstCurve = r.flags[2];
        row.firstCurveSupport = r.flags[3];
        row.secondGuide = r.flags[4];
        row.secondGuideSupport = r.flags[5];
        row.trim = r.flags[6];
        row.scalingType = r.ints[0];
        row.uType = r.ints[1];
        row.uStrength = r.ints[2];
        row.vType = r.ints[3];
        row.vStrength = r.ints[4];
        row.wType = r.ints[5];
        row.wStrength = r.ints[6];
    }
}

RynUIProfileModeTable::~RynUIProfileModeTable() = default;

// Returns false for an index outside the table and leaves out untouched, so a caller that ignores
// the result goes on with whatever it passed in.
bool RynUIProfileModeTable::GetRow(int index, HevKrProfileModeInfo& out) const {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) {
        return false;
    }
    out = m_rows[static_cast<size_t>(index)];
    return true;
}

// ---- names ----

const std::vector<const char16_t*>& RynUIProfileCtrl::GetLinkedNames() {
    // Built on the first call and kept for the life of the program, so the returned reference and
    // the literal pointers in it stay valid. The three parts are joined in link order, without the
    // arrays that BuildGroup places between them.
    static const std::vector<const char16_t*> names = [] {
        std::vector<const char16_t*> out(std::begin(kPrLinkedFirst), std::end(kPrLinkedFirst));
        out.insert(out.end(), std::begin(kPrLinkedCoupling), std::end(kPrLinkedCoupling));
        out.insert(out.end(), std::begin(kPrLinkedLast), std::end(kPrLinkedLast));
        return out;
    }();
    return names;
}

const std::vector<const char16_t*>& RynUIProfileCtrl::GetDialogNames() {
    // Same order as BuildGroup adds them: the two tool switches first, then the other dialog
    // values.
    static const std::vector<const char16_t*> names = [] {
        std::vector<const char16_t*> out;
        for (const PrDialogValue& v : kPrToolSwitches) {
            out.push_back(v.name);
        }
        for (const PrDialogValue& v : kPrDialogValues) {
            out.push_back(v.name);
        }
        return out;
    }();
    return names;
}

const std::vector<RynLookedUpName>& RynUIProfileCtrl::GetLookedUpNames() {
    // Pairs each name with the kind expected under it. The kind matters because the getters return
    // false or 0 for a parameter of another kind instead of reporting the mismatch.
    static const std::vector<RynLookedUpName> names = [] {
        const int in = HevKrParKindFeatureInput;
        const int b = HevKrParKindBool;
        const int i = HevKrParKindInt;
        const int d = HevKrParKindDouble;
        const int f = HevKrParKindFrame;
        const int a = HevKrParKindAxis;
        return std::vector<RynLookedUpName>{
            {u"ProfileInput", in}, {u"ProfileSupport", in}, {u"ProfileInputEnd", in}, {u"ProfileEndSupport", in},
            {u"SpineInput", in}, {u"SpineSupportInput", in}, {u"GuideInput", in}, {u"GuideSupportInput", in},
            {u"Guide2Input", in}, {u"Guide2SupportInput", in},
            {u"PlaneUType", i}, {u"PlaneVType", i}, {u"PlaneWType", i}, {u"PlaneUStrongness", i},
            {u"PlaneVStrongness", i}, {u"PlaneWStrongness", i}, {u"MovingFrameType", i}, {u"PlaneProfile", f},
            {u"PlaneProfileEnd", f}, {u"ProfileGuideContinuity", i}, {u"ProfileGuide2Continuity", i},
            {u"ProfileScalingType", i}, {u"ProfileGuideScaling", b}, {u"UseSpineAsFirstGuide", b},
            {u"ImplicitSpineAsGuide", b}, {u"TrimProfile", b}, {u"ExtrapolateProfile", b},
            {u"ProfileExtrapolation", d}, {u"ExtrapolateSpine", b}, {u"SpineExtrapolation", d},
            {u"SmoothTolerance", d}, {u"SmoothRemoveKnots", b}, {u"SpineSmoothing", b}, {u"SpineRefitC2", b},
            {u"EdgeFittingTolerance", d}, {u"GlobalTolerance", d}, {u"ApproxTolerance", d},
            {u"SegmentTolerance", d}, {u"OrderProfile", i}, {u"OrderSpine", i}, {u"OrderTypeProfile", i},
            {u"OrderTypeSpine", i}, {u"ProfileRotation", d}, {u"ProfileRotationEnd", d}, {u"ProfileRadiusEnd", b},
            {u"ProfileRadiusB", d}, {u"ProfileRadiusE", d}, {u"PipeAngle", d}, {u"ProfilePositioning", b},
            {u"ProfileOriginType", i}, {u"ProfileOriginTypeEnd", i}, {u"ProfileStrongDirStart", a},
            {u"ProfileStrongDirEnd", a}, {u"ProfileWeakDirStart", a}, {u"ProfileWeakDirEnd", a},
            {u"CommandMode", i}, {u"ProfileGuideGlobContinuity", i}, {u"STypeLaws", b}, {u"ManualCoupling", b},
            {u"ProfileToolParArray", HevKrParKindArray}, {u"CouplingParArray", HevKrParKindArray},
            {u"InsertTool", b}, {u"DeleteAllTools", b}, {u"CopySpineToFirstGuide", b}, {u"PlaneSpine", f},
            {u"PlaneSpineEnd", f}, {u"Dynamics", b}, {u"SpineBeginPosition", a}, {u"SpineEndPosition", a},
            {u"InsertCenterTool", b}, {u"LinearLaws", b}, {u"ProfPlaneInvert", b}, {u"ProfPlaneRotate180", b},
            {u"TabPage", i}, {u"GetTolerances", b}, {u"OrderProfileSupport", a}, {u"OrderSpineSupport", a},
            {u"TransactionSuccess", i},
        };
    }();
    return names;
}

// Maps every value outside 0 to kRowCount - 1 to 0, so that a mode can be used as a row index: 3
// stays 3, while -1 and 7 both become 0.
int RynUIProfileCtrl::NormalisedCommandMode(int mode) {
    return mode >= 0 && mode < RynUIProfileModeTable::kRowCount ? mode : 0;
}

// Type 4 on U, on W or on both selects the group of results, and the strength then picks between
// the two variants. U type 4 with strength 2 and W type 2 gives 1; U type 0 and W type 4 with
// strength 1 gives 4. When neither is 4 the strengths are not looked at and the result is 0.
int RynUIProfileCtrl::MovingFrameTypeOf(int uType, int uStrength, int wType, int wStrength) {
    if (uType == 4 && wType == 4) {
        return 5;
    }
    if (uType == 4) {
        return uStrength == 2 ? 1 : 2;
    }
    if (wType == 4) {
        return wStrength == 1 ? 4 : 3;
    }
    return 0;
}

void RynUIProfileCtrl::FrameOfMovingFrameType(int type, int& uType, int& uStrength, int& wType, int& wStrength) {
    // Clamps before indexing: 5, -1 and 9 all read the last row, which keeps the access inside the
    // six rows.
    const PrFrameRow& row = kPrFrameRows[type >= 0 && type < 5 ? type : 5];
    uType = row.uType;
    wType = row.wType;
    uStrength = row.uStrength;
    wStrength = row.wStrength;
}

// The angle that turns the reference's X axis onto the plane's X axis, signed by the plane's own
// normal. With reference X (1,0,0), plane X (0,1,0) and normal (0,0,1) the cosine is 0 and the
// cross product points along the normal, giving +pi/2; plane X (0,-1,0) gives -pi/2.
double RynUIProfileCtrl::SignedPlaneAngle(const KrxMatPlane& plane, const KrxMatPlane& reference) {
    Krx3DVector x;
    Krx3DVector n;
    Krx3DVector xr;
    plane.GetXAxis(x);
    plane.GetNormal(n);
    reference.GetXAxis(xr);
    const double lx = x.Length();
    const double lr = xr.Length();
    // A zero axis has no direction and would divide by zero below; it counts as not rotated.
    if (lx == 0.0 || lr == 0.0) {
        return 0.0;
    }
    double c = x.Dot(xr) / (lx * lr);
    // Rounding can push the cosine of nearly parallel axes slightly past 1 or -1, where acos
    // returns NaN. The clamp keeps the angle at 0 or pi instead.
    c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
    const double alpha = std::acos(c);
    // acos yields only 0 to pi, so the side has to come from the cross product. For opposite axes
    // the cross product is zero and the result is +pi.
    return xr.Cross(x).Dot(n) < 0.0 ? -alpha : alpha;
}

// ---- construction ----

RynUIProfileCtrl::RynUIProfileCtrl(HevKrParList* operatorList) : m_modeTable(new RynUIProfileModeTable()) {
    // The mode table already exists here because the initialiser list creates it before the body
    // runs.
    BuildGroup(operatorList);
}

RynUIProfileCtrl::~RynUIProfileCtrl() {
    // The table is a plain owned pointer created in the constructor, so it is released by hand.
    delete m_modeTable;
    m_directionControl.Reset();
}

void RynUIProfileCtrl::BuildGroup(HevKrParList* operatorList) {
    // The group has to exist before anything is linked, since the links, the added values and the
    // lookups by name all work on it.
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynProfile", 10, 26, true);
    HevKrParUI* group = Group();
    auto link = [this, operatorList](const char16_t* name) { LinkParameter(operatorList, PrW(name)); };
    // Gives null without an operator list, when the name is not found or when the object found is
    // not an array. The callers below then leave the whole array out and go on with the rest of
    // the group.
    auto arrayOf = [operatorList](const char16_t* name) -> HevKrParArray* {
        if (operatorList == nullptr) {
            return nullptr;
        }
        HevKrRefPtr<HevKrParBase> found;
        operatorList->FindArray(PrW(name), found);
        return dynamic_cast<HevKrParArray*>(found.Get());
    };
    // Creates one dialog-only value from its table row, adds it to the group and hands it back so
    // that the caller can refine it further.
    auto add = [this](const PrDialogValue& entry) {
        // Only frame values, the draggable planes, get the tool flag and the one-degree step.
        const bool tool = entry.kind == HevKrParKindFrame;
        auto value = HevKrMakeRef<HevKrParUIValue>(PrW(entry.name), entry.kind, true, tool);
        // Without this test an entry with no start value would be set to -1.0e300.
        if (entry.value != kPrNone) {
            switch (entry.kind) {
                case HevKrParKindBool: value->SetBool(entry.value != 0.0); break;
                case HevKrParKindInt: value->SetInt(static_cast<int>(entry.value)); break;
                case HevKrParKindDouble: value->SetDouble(entry.value); break;
                default: break;
            }
        }
        if (tool) {
            value->SetStepSize(kPrDegree);
        }
        value->SetVisible(entry.visible);
        value->SetEnabled(entry.enabled);
        if (entry.settings != 0) {
            value->SetDisplayHint(entry.settings);
        }
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(value.Get()));
        return value;
    };
    // Items up to "STypeLaws", the two tool switches, the profile tools.
    for (const char16_t* name : kPrLinkedFirst) {
        link(name);
    }
    for (const PrDialogValue& entry : kPrToolSwitches) {
        add(entry);
    }
    if (HevKrParArray* tools = arrayOf(u"ProfileToolParArray")) {
        // The first callback picks which children get the topology attribute, the second sets
        // limits on the dialog values made for them. Only "ProfileToolPosition" is marked here.
        LinkArrayOfDialogValues(
            tools,
            [](const HevKrParBase& child, bool& /*toolAttr*/, bool& topoAttr) {
                topoAttr = child.GetName() == PrW(u"ProfileToolPosition");
            },
            [](const HevKrParBase& child, HevKrParUIValue& value) {
                if (child.GetName() == PrW(u"FlangeToolLength")) {
                    value.SetMinMax(-10000.0, 10000.0, 1.0);
                } else if (child.GetName() == PrW(u"FlangeToolAngle")) {
                    // The angle shares the limits of the length but steps by one degree in
                    // radians, where the length steps by 1.
                    value.SetMinMax(-10000.0, 10000.0, kPrDegree);
                }
            });
    }
    for (const char16_t* name : kPrLinkedCoupling) {
        link(name);
    }
    if (HevKrParArray* couplings = arrayOf(u"CouplingParArray")) {
        // Both supports of a coupling are marked as topology inputs; no limits are needed, so
        // there is no second callback.
        LinkArrayOfDialogValues(couplings, [](const HevKrParBase& child, bool& /*toolAttr*/, bool& topoAttr) {
            topoAttr = child.GetName() == PrW(u"CouplingSupport1") || child.GetName() == PrW(u"CouplingSupport2");
        });
    }
    for (const char16_t* name : kPrLinkedLast) {
        link(name);
    }
    for (const PrDialogValue& entry : kPrDialogValues) {
        HevKrRefPtr<HevKrParUIValue> value = add(entry);
        const bool point = PrW(entry.name) == PrW(u"GlobalPointTolPar");
        if (point || PrW(entry.name) == PrW(u"GlobalWidthTolPar")) {
            // Ties the two global tolerance fields to the options "PointTolerance" and "Width",
            // the same options used for "ApproxTolerance" and "SegmentTolerance" in the range
            // table below.
            value->SetOptionLinkFlag(true);
            value->SetOptionLinkName(PrW(point ? u"PointTolerance" : u"Width"));
        }
    }
    m_directionControl = HevKrMakeRef<HevKrGeoSelControl>(PrW(u"DirectionGeoCtl"));
    if (HevKrParUI* choices = m_directionControl->GetParameterList()) {
        // Guards against adding the group to itself in case the selection control returns this
        // very group as its list.
        if (choices != group) {
            AddDialogParameter(HevKrRefPtr<HevKrParBase>(choices));
        }
    }
    // Runs once the linked and the added values are all in the group. The hints, enables and
    // ranges below come after it and so have the last word over anything it sets.
    InitDialogParameters(operatorList);
    group->storeSettings = true;
    group->optionSettings = true;
    for (const char16_t* name : {u"CommandMode", u"ProfileGuideGlobContinuity", u"ProfileGuideScaling"}) {
        if (HevKrParUIValue* value = Value(name)) {
            value->SetDisplayHint(2);
        }
    }
    Enable(u"ProfileOriginType", false);
    Enable(u"ProfileOriginTypeEnd", false);
    // Both profile planes start hidden; UpdateSpineDependents shows them once there is a spine,
    // the matching profile is picked and "ProfilePositioning" is on.
    Show(u"PlaneProfile", false);
    Show(u"PlaneProfileEnd", false);
    // Brings the two dependent tolerances in line with "ApproxTolerance" before the dialog is
    // first used.
    SyncTolerances();
    // Ranges; a missing bound stays as the operator set it.
    const struct {
        const char16_t* name;
        double minimum;
        double maximum;
        double step;
        const char16_t* option;
        int settings;
    } ranges[] = {
        {u"SmoothTolerance", 0.1, 10.0, 0.1, nullptr, 0},
        {u"ApproxTolerance", 0.001, 10.0, 0.001, u"PointTolerance", 0},
        {u"SegmentTolerance", kPrNone, kPrNone, 1.0, u"Width", 0},
        {u"ProfileRotation", -kPrPi, kPrPi, kPrDegree, nullptr, 0},
        {u"ProfileRotationEnd", -kPrPi, kPrPi, kPrDegree, nullptr, 0},
        {u"PipeAngle", kPrDegree, 2.0 * kPrPi, kPrDegree, nullptr, 0},
        {u"OrderProfile", 4, 16, kPrNone, nullptr, 0},
        {u"OrderSpine", 4, 16, kPrNone, nullptr, 0},
        {u"ProfileExtrapolation", 0, 100, 1, nullptr, 2},
        {u"SpineExtrapolation", 0, 100, 1, nullptr, 2},
    };
    // Each column is applied only when it holds something. "SegmentTolerance" gets just a step of
    // 1 and its option, while "PipeAngle" runs from one degree to a full turn in steps of one
    // degree. A name that the group lacks is skipped, so a table row alone does not create a
    // value.
    for (const auto& r : ranges) {
        HevKrParUIValue* value = Value(r.name);
        if (value == nullptr) {
            continue;
        }
        if (r.minimum != kPrNone) {
            value->SetMinimum(r.minimum);
        }
        if (r.maximum != kPrNone) {
            value->SetMaximum(r.maximum);
        }
        if (r.step != kPrNone) {
            value->SetStepSize(r.step);
        }
        if (r.option != nullptr) {
            value->SetOptionLinkFlag(true);
            value->SetOptionLinkName(PrW(r.option));
        }
        if (r.settings != 0) {
            value->SetDisplayHint(r.settings);
        }
    }
    SetBool(u"SmoothRemoveKnots", true);
    RegisterInputs();
    // MarkUndoStepNow publishes its undo steps only while this flag is off.
    group->autoApply = false;
}

// Prepares the pick inputs with prompt, accepted object types and the shared selection request. An
// input missing from the group is left out without stopping the others.
void RynUIProfileCtrl::RegisterInputs() {
    const struct {
        const char16_t* name;
        const char16_t* prompt;
        bool option1;
        int types[2];
    } inputs[] = {
        {u"ProfileInput", u"ProfileSelection", true, {3, 4}},
        {u"GuideInput", u"Guide1Selection", false, {3, 4}},
        {u"ProfileInputEnd", u"ProfileEndSelection", true, {3, 4}},
        {u"Guide2Input", u"Guide2Selection", true, {3, 4}},
        {u"GuideSupportInput", u"Guide1SupportSelection", false, {5, 6}},
        {u"Guide2SupportInput", u"Guide2SupportSelection", false, {6, -1}},
    };
    for (const auto& s : inputs) {
        HevKrParUISelInfo* input = Input(s.name);
        if (input == nullptr) {
            continue;
        }
        input->SetPrompt(PrW(s.prompt));
        input->SetSelectionMode(1, 0, s.option1, 0, true, false);
        for (int type : s.types) {
            // -1 fills the second slot of an input that accepts one type only, as for
            // "Guide2SupportInput".
            if (type >= 0) {
                input->AddAllowedType(type);
            }
        }
        input->SetSelectionFlag(false);
        // The input is given its request first and registers with it afterwards; the registration
        // relies on that request.
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    }
    // The spine and its support are filled from the first guide and its
    // support, so they accept what those accept; they take no picks.
    const struct {
        const char16_t* name;
        int types[2];
    } filled[] = {{u"SpineInput", {3, 4}}, {u"SpineSupportInput", {5, 6}}};
    // Keep these types equal to those of "GuideInput" and "GuideSupportInput" above.
    // PrTakeReferences copies only between inputs with equal types, so a type added on one side
    // alone would silently stop the spine from following the guide.
    for (const auto& f : filled) {
        if (HevKrParUISelInfo* input = Input(f.name)) {
            for (int type : f.types) {
                input->AddAllowedType(type);
            }
        }
    }
}

// ---- small helpers ----

RynProfileOperator* RynUIProfileCtrl::ProfileOperator() const {
    // Null when there is no build operator or it is of another class; the callers test for that
    // and do nothing.
    return dynamic_cast<RynProfileOperator*>(GetBuildOperator());
}

// The high bit of GetKeyState means "down", the low bit only tells the toggle state. The state
// belongs to the last input message the thread has taken from its queue, so it fits the event
// being handled.
bool RynUIProfileCtrl::IsCtrlKeyDown() const { return (GetKeyState(0x11) & 0x8000) != 0; }
bool RynUIProfileCtrl::IsShiftKeyDown() const { return (GetKeyState(0x10) & 0x8000) != 0; }

// Looks the name up on every call and keeps no pointer. The result is null without a group, for an
// unknown name and for a parameter that is not a dialog value, such as a selection input.
HevKrParUIValue* RynUIProfileCtrl::Value(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrParUIValue*>(group->FindParameter(PrW(name)).Get()) : nullptr;
}

// The counterpart of Value for selection inputs; a name that Value finds as a plain dialog value
// normally gives null here.
HevKrParUISelInfo* RynUIProfileCtrl::Input(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(PrW(name)).Get()) : nullptr;
}

// Counts real references only. A support that is merely implied, or stands for an implicit plane,
// has none and is not held.
bool RynUIProfileCtrl::Holds(const char16_t* input) const {
    HevKrParUISelInfo* s = Input(input);
    return s != nullptr && s->GetBRepAccessCount() > 0;
}

// Returns the first referenced object, or an empty reference when nothing is picked; further picks
// are not looked at.
HevKrRefPtr<HevKrTopObject> RynUIProfileCtrl::TopOf(const char16_t* input) const {
    HevKrParUISelInfo* s = Input(input);
    return s != nullptr && s->GetBRepAccessCount() > 0 ? s->GetTopObject(0) : HevKrRefPtr<HevKrTopObject>();
}

// A missing value and one of another kind both read as false, just as GetInt and GetDouble give 0.
// Callers that must tell "absent" from "zero" test Value themselves, as SyncTolerances does.
bool RynUIProfileCtrl::GetBool(const char16_t* name) const {
    HevKrParUIValue* v = Value(name);
    return v != nullptr && v->GetKind() == HevKrParKindBool && v->GetBool();
}

int RynUIProfileCtrl::GetInt(const char16_t* name) const {
    HevKrParUIValue* v = Value(name);
    return v != nullptr && v->GetKind() == HevKrParKindInt ? v->GetInt() : 0;
}

double RynUIProfileCtrl::GetDouble(const char16_t* name) const {
    HevKrParUIValue* v = Value(name);
    return v != nullptr && v->GetKind() == HevKrParKindDouble ? v->GetDouble() : 0.0;
}

// The value is looked up only to check that it exists and has the right kind; the write itself
// goes through the group. SetInt and SetDouble follow the same pattern.
void RynUIProfileCtrl::SetBool(const char16_t* name, bool value) {
    HevKrParUIValue* v = Value(name);
    if (v != nullptr && v->GetKind() == HevKrParKindBool) {
        Group()->SetBool(PrW(name), value);
    }
}

void RynUIProfileCtrl::SetInt(const char16_t* name, int value) {
    HevKrParUIValue* v = Value(name);
    if (v != nullptr && v->GetKind() == HevKrParKindInt) {
        Group()->SetInt(PrW(name), value);
    }
}

void RynUIProfileCtrl::SetDouble(const char16_t* name, double value) {
    HevKrParUIValue* v = Value(name);
    if (v != nullptr && v->GetKind() == HevKrParKindDouble) {
        Group()->SetDouble(PrW(name), value);
    }
}

// Tries the name as a selection input first and as a dialog value second, so one call serves both
// sorts. An unknown name changes nothing.
void RynUIProfileCtrl::Enable(const char16_t* name, bool enabled) {
    if (HevKrParUISelInfo* input = Input(name)) {
        input->SetEnabled(enabled);
    } else if (HevKrParUIValue* v = Value(name)) {
        v->SetEnabled(enabled);
    }
}

void RynUIProfileCtrl::Show(const char16_t* name, bool visible) {
    if (HevKrParUISelInfo* input = Input(name)) {
        input->SetVisible(visible);
    } else if (HevKrParUIValue* v = Value(name)) {
        v->SetVisible(visible);
    }
}

void RynUIProfileCtrl::EmptyInput(const char16_t* name) {
    HevKrParUISelInfo* input = Input(name);
    // An input that is already empty is left alone, which avoids a needless change on it.
    if (input != nullptr && input->GetBRepAccessCount() > 0) {
        input->RemoveAllBRepAccesses();
    }
}

// The two flags select the operator's work: true/false prepares the profiles, false/true the
// guides, and false/false stands for the spine rather than for nothing.
void RynUIProfileCtrl::RefreshCurves(bool profiles, bool guides) {
    if (RynProfileOperator* op = ProfileOperator()) {
        // A counted reference for the length of the call, so that the operator survives even if
        // its other owner lets go of it meanwhile. The same pattern is used wherever this
        // controller calls into the operator.
        HevKrRefPtr<HevKrBuildOperator> hold(op);
        if (!profiles && !guides) {
            op->PrepareSpine();
        } else {
            op->PrepareCurves(profiles, guides);
        }
    }
}

void RynUIProfileCtrl::UpdateSnapState(bool publish) {
    if (RynProfileOperator* op = ProfileOperator()) {
        HevKrRefPtr<HevKrBuildOperator> hold(op);
        op->UpdateSnapResults(publish);
    }
}

void RynUIProfileCtrl::ClearArrayChanges(const char16_t* array) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> found;
    group->FindArray(PrW(array), found);
    if (found) {
        // Resets the changed mark of the array; the values in it stay as they are.
        found->ClearChanged();
    }
}

// Gives the draggable plane the step of its rotation value, so that dragging and typing move in
// equal increments. Both must exist, otherwise nothing is changed.
void RynUIProfileCtrl::TakeStep(const char16_t* plane, const char16_t* rotation) {
    HevKrParUIValue* p = Value(plane);
    HevKrParUIValue* r = Value(rotation);
    if (p != nullptr && r != nullptr) {
        p->SetStepSize(r->GetStepSize());
    }
}

void RynUIProfileCtrl::MarkUndoStepNow(const char* key) {
    HevKrParUI* group = Group();
    // Nothing is published while the group applies its changes automatically.
    if (group != nullptr && !group->autoApply) {
        PublishUndoStep(key);
    }
}

void RynUIProfileCtrl::UndoAtDragEnd() {
    // Intermediate drag events pass through without an undo step, so a whole drag becomes one
    // step. The change mode goes back to 0 before the step is marked.
    if (IsDragEnd()) {
        SetChangeMode(0);
        MarkUndoStep();
    }
}

void RynUIProfileCtrl::UndoWhenComplete() {
    // ValidateSelection is more than a test: it also updates the radius fields and the preview and
    // OK buttons, even when no undo step follows.
    if (ValidateSelection()) {
        MarkUndoStep();
    }
}

// ---- slot overrides ----

bool RynUIProfileCtrl::ValidateSelection() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return false;
    }
    HevKrParUISelInfo* guide = Input(u"GuideInput");
    // A picked first guide is the one condition for preview and OK. Profiles are optional here,
    // because the radius fields can take the place of a missing one.
    const int n = guide != nullptr ? guide->GetBRepAccessCount() : 0;
    Enable(u"ProfileRadiusB", !Holds(u"ProfileInput"));
    if (Holds(u"ProfileInputEnd")) {
        // This comes before the enable below, which reads the flag again: a picked end profile
        // first switches the end radius off, and then its field is disabled as well.
        SetBool(u"ProfileRadiusEnd", false);
    }
    Enable(u"ProfileRadiusE", GetBool(u"ProfileRadiusEnd") && !Holds(u"ProfileInputEnd"));
    group->SetPreviewEnabled(n > 0, false);
    group->SetOkEnabled(n > 0, false);
    return n > 0;
}

void RynUIProfileCtrl::OnActionEvent() {
    if (HevKrParUI* group = Group()) {
        group->needsApply = false;
    }
}

// ---- command modes ----

void RynUIProfileCtrl::ApplyCommandMode(bool changed) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // A stored or typed mode outside the table is the free mode.
    int m = GetInt(u"CommandMode");
    if (NormalisedCommandMode(m) != m) {
        m = NormalisedCommandMode(m);
        SetInt(u"CommandMode", m);
    }
    int g = GetInt(u"ProfileGuideGlobContinuity");
    // The global continuity is the master value and overwrites both guide continuities, in the
    // free mode too.
    SetInt(u"ProfileGuideContinuity", g);
    SetInt(u"ProfileGuide2Continuity", g);
    // Set before any of the calls below, because the guide methods read it: in a command mode they
    // leave enables and continuities to the row.
    m_commandModeActive = m > 0;
    HevKrProfileModeInfo row;
    m_modeTable->GetRow(m, row);
    if (m <= 0) {
        for (const char16_t* name : {u"ProfileInputEnd", u"GuideInput", u"GuideSupportInput", u"SpineSupportInput",
                                     u"Guide2Input", u"Guide2SupportInput"}) {
            Enable(name, true);
        }
        // With false nothing is emptied, so the picks survive the return to the free mode; only
        // the operator's profile, spine and guide curves are prepared again.
        ApplyModeRow(row, false);
        for (const char16_t* name : {u"UseSpineAsFirstGuide", u"TrimProfile", u"PlaneUType", u"PlaneVType",
                                     u"PlaneWType", u"PlaneUStrongness", u"PlaneVStrongness", u"PlaneWStrongness",
                                     u"ProfileGuideContinuity", u"ProfileGuide2Continuity"}) {
            Enable(name, true);
        }
        // The initialisation comes back to the free mode itself: it is not
        // entered again from within.
        if (!m_inInit) {
            OnInitEvent();
        }
    } else {
        // Modes 3 and 4 do not run with continuity 0. Picking mode 3 with 0 raises the global
        // value and both guide values to 1. g is changed along with them, since the enable of
        // "GuideSupportInput" below depends on it.
        if ((m == 3 || m == 4) && g <= 0) {
            g = 1;
            SetInt(u"ProfileGuideGlobContinuity", 1);
            SetInt(u"ProfileGuideContinuity", 1);
            SetInt(u"ProfileGuide2Continuity", 1);
            UpdateSnapState(true);
        }
        // Must be stored before ApplyModeRow, which reads it to decide whether the first guide and
        // its support may be emptied.
        m_spineReplacesFirstGuide = row.spineReplacesFirstGuide;
        Enable(u"ProfileInputEnd", row.secondProfile);
        // The row's first-curve flags apply to the spine inputs in this case and to the guide
        // inputs otherwise. In mode 1 both flags are on, so the spine and its support are open and
        // the guide pair is closed.
        if (row.spineReplacesFirstGuide) {
            Enable(u"SpineInput", row.firstCurve);
            Enable(u"SpineSupportInput", row.firstCurveSupport);
            Enable(u"GuideInput", false);
            Enable(u"GuideSupportInput", false);
        } else {
            Enable(u"GuideInput", row.firstCurve);
            Enable(u"GuideSupportInput", row.firstCurveSupport && g > 0);
        }
        Enable(u"Guide2Input", row.secondGuide);
        Enable(u"Guide2SupportInput", row.secondGuideSupport);
        // Inputs the mode does not use are emptied and the curves prepared before the row's values
        // are written below.
        ApplyModeRow(row, true);
        SetBool(u"UseSpineAsFirstGuide", row.spineReplacesFirstGuide);
        SetBool(u"TrimProfile", row.trim);
        SetInt(u"ProfileScalingType", row.scalingType);
        // The switch follows from the type: scaling type 0 in mode 1 turns it off, type 4 in mode
        // 2 turns it on.
        SetBool(u"ProfileGuideScaling", row.scalingType > 0);
        SetInt(u"PlaneUType", row.uType);
        SetInt(u"PlaneVType", row.vType);
        SetInt(u"PlaneWType", row.wType);
        SetInt(u"PlaneUStrongness", row.uStrength);
        SetInt(u"PlaneVStrongness", row.vStrength);
        SetInt(u"PlaneWStrongness", row.wStrength);
        Enable(u"UseSpineAsFirstGuide", false);
        Enable(u"TrimProfile", false);
        SetBool(u"TrimProfile", false);
        // The row now dictates these values, so they are closed to the user until the free mode
        // opens them again.
        for (const char16_t* name : {u"ProfileGuideContinuity", u"ProfileGuide2Continuity", u"PlaneUType",
                                     u"PlaneVType", u"PlaneWType", u"PlaneUStrongness", u"PlaneVStrongness",
                                     u"PlaneWStrongness"}) {
            Enable(name, false);
        }
        UpdateSnapState(changed);
    }
    const bool e = ValidateSelection();
    group->SetPreviewEnabled(e, false);
    group->SetOkEnabled(e, false);
}

void RynUIProfileCtrl::ApplyModeRow(const HevKrProfileModeInfo& row, bool clear) {
    if (clear) {
        if (!row.secondProfile) {
            EmptyInput(u"ProfileInputEnd");
        }
        // While the spine replaces the first guide, the guide is only closed and keeps its picks;
        // ValidateSelection still counts them.
        if (!row.firstCurve && !m_spineReplacesFirstGuide) {
            EmptyInput(u"GuideInput");
        }
        if (!row.firstCurveSupport && !m_spineReplacesFirstGuide) {
            EmptyInput(u"GuideSupportInput");
        }
        if (!row.secondGuide) {
            EmptyInput(u"Guide2Input");
            // The support goes only when the row wants neither the second guide nor its support.
            // Mode 3 has no second guide but does use the support, so there "Guide2Input" is
            // emptied and "Guide2SupportInput" keeps its picks.
            if (!row.secondGuideSupport) {
                EmptyInput(u"Guide2SupportInput");
            }
        }
    }
    // Profiles, then spine, then guides. This runs even when nothing was emptied.
    RefreshCurves(true, false);
    RefreshCurves(false, false);
    RefreshCurves(false, true);
}

// ---- guides, spine and supports ----

bool RynUIProfileCtrl::UpdateImplicitSupport(const char16_t* curve, const char16_t* support, bool plane) {
    const HevKrRefPtr<HevKrTopObject> t = TopOf(curve);
    HevKrParUISelInfo* s = Input(support);
    // A support the user has picked wins over an implied one. Without a curve there is nothing to
    // imply a support from.
    if (!t || s == nullptr || s->GetBRepAccessCount() > 0) {
        return false;
    }
    if (plane) {
        // A plane needs no check by the operator and is accepted at once.
        s->SetImplicitPlane(true);
        return true;
    }
    RynProfileOperator* op = ProfileOperator();
    const bool implied = op != nullptr && op->AllowsSupportFor(t.Get());
    // The flag is written in both cases, so an older implied support disappears when the new curve
    // does not allow one. Without an operator nothing is implied.
    s->SetImplicit(implied);
    return implied;
}

// Takes back what UpdateImplicitSupport set, for the same choice of plane or support. A support
// with picks is left untouched.
void RynUIProfileCtrl::ClearImplicitIfEmpty(const char16_t* support, bool plane) {
    HevKrParUISelInfo* s = Input(support);
    if (s != nullptr && s->GetBRepAccessCount() == 0) {
        if (plane) {
            s->SetImplicitPlane(false);
        } else {
            s->SetImplicit(false);
        }
    }
}

void RynUIProfileCtrl::UpdateSecondGuideAvailability() {
    // In a command mode the row alone decides about the second guide.
    if (m_commandModeActive) {
        return;
    }
    // The second guide makes sense only beside a first one; either the first guide or its support
    // is enough to open it.
    const bool a = Holds(u"GuideInput") || Holds(u"GuideSupportInput");
    Enable(u"Guide2Input", a);
    Enable(u"Guide2SupportInput", a);
    if (a) {
        return;
    }
    EmptyInput(u"Guide2Input");
    EmptyInput(u"Guide2SupportInput");
    if (HevKrParUISelInfo* support = Input(u"Guide2SupportInput")) {
        // Emptying removes the picks but not the implied state, so that is cleared separately.
        support->SetImplicit(false);
    }
    HevKrParUISelReq* request = GetSelectionRequest();
    HevKrParUISelInfo* current = request != nullptr ? request->GetCurrentInput() : nullptr;
    if (current != nullptr) {
        for (const char16_t* name : {u"Guide2Input", u"Guide2SupportInput"}) {
            HevKrParUISelInfo* input = Input(name);
            // If the user is just picking into an input that has been closed, the selection has to
            // end, or further picks would land there. The input is recognised by its pointer or by
            // the same first id, and the loop stops after ending the selection once.
            if (input != nullptr && (current == input || current->GetFirstId() == input->GetFirstId())) {
                request->EndSelection();
                break;
            }
        }
    }
}

namespace {
// The target takes the source's references when both accept the same object
// types.
void PrTakeReferences(HevKrParUISelInfo* target, const HevKrParUISelInfo* source) {
    // With unequal types the target keeps its old references and the caller gets no sign of it.
    // "GuideInput" and "SpineInput" both accept 3 and 4, so copying works in either direction.
    if (target == nullptr || source == nullptr || target->GetAllowedTypes() != source->GetAllowedTypes()) {
        return;
    }
    target->CopyItemsFrom(source);
}
}  // namespace

// Makes the spine follow the first guide. References and support are copied first, since the
// visibility, the markers and the profile planes updated afterwards depend on whether the spine
// now holds something. The profile tools are deleted at the end.
void RynUIProfileCtrl::CopyFirstGuideToSpine(bool changed) {
    PrTakeReferences(Input(u"SpineInput"), Input(u"GuideInput"));
    CopyGuideSupportToSpine(changed);
    if (HevKrParUISelInfo* spine = Input(u"SpineInput")) {
        spine->SetVisible(spine->GetBRepAccessCount() > 0);
    }
    UpdateSpineDependents(u"SpineInput");
    DeleteAllProfileTools(changed);
}

void RynUIProfileCtrl::CopyGuideSupportToSpine(bool changed) {
    HevKrParUISelInfo* spineSupport = Input(u"SpineSupportInput");
    HevKrParUISelInfo* guideSupport = Input(u"GuideSupportInput");
    PrTakeReferences(spineSupport, guideSupport);
    if (spineSupport != nullptr && guideSupport != nullptr) {
        // The implicit plane is a flag beside the references, so it is carried over separately. It
        // is copied even when it is off, which also clears an older one.
        spineSupport->SetImplicitPlane(guideSupport->IsImplicitPlane());
    }
    // The operator prepares the spine first, so that the planes computed below start from the new
    // one.
    RefreshCurves(false, false);
    if (changed) {
        if (!m_commandModeActive) {
            const bool supported =
                spineSupport != nullptr && (spineSupport->IsImplicitPlane() || spineSupport->GetBRepAccessCount() > 0);
            // A support switches the W type to 4. When the support is gone, only a 4 falls back to
            // 2, so any other type the user chose stays. With U type 0 and W strength 1, adding a
            // support takes the moving-frame type from 0 to 4, and removing it leads back to 0.
            if (supported) {
                SetInt(u"PlaneWType", 4);
            } else if (GetInt(u"PlaneWType") == 4) {
                SetInt(u"PlaneWType", 2);
            }
        }
        DeriveMovingFrameType(true);
    } else {
        // No moving frame is derived without a change; the planes are computed without being
        // published.
        UpdateProfilePlanes(false, true, true);
    }
}

// The reverse of CopyFirstGuideToSpine. The guide curves are prepared before UpdateGuideContinuity
// asks the operator whether the first guide is available.
void RynUIProfileCtrl::TakeSpineIntoFirstGuide() {
    PrTakeReferences(Input(u"GuideInput"), Input(u"SpineInput"));
    HevKrParUISelInfo* guideSupport = Input(u"GuideSupportInput");
    HevKrParUISelInfo* spineSupport = Input(u"SpineSupportInput");
    PrTakeReferences(guideSupport, spineSupport);
    if (guideSupport != nullptr && spineSupport != nullptr) {
        guideSupport->SetImplicitPlane(spineSupport->IsImplicitPlane());
    }
    RefreshCurves(false, true);
    UpdateGuideContinuity();
    UpdateSecondGuideAvailability();
}

void RynUIProfileCtrl::ConvertImplicitSpineGuide() {
    // Converts only when the option is on, the second guide is free, a first guide exists and its
    // continuity is 0. In any other case the picks stay where they are.
    if (!GetBool(u"ImplicitSpineAsGuide") || Holds(u"Guide2Input") || !Holds(u"GuideInput") ||
        GetInt(u"ProfileGuideContinuity") != 0) {
        return;
    }
    // The first guide moves to the second place before TakeSpineIntoFirstGuide overwrites it; in
    // the opposite order the user's guide would be lost. CopyItemsFrom is called directly, without
    // the type comparison of PrTakeReferences.
    if (HevKrParUISelInfo* guide2 = Input(u"Guide2Input")) {
        guide2->CopyItemsFrom(Input(u"GuideInput"));
    }
    if (HevKrParUISelInfo* support2 = Input(u"Guide2SupportInput")) {
        support2->CopyItemsFrom(Input(u"GuideSupportInput"));
    }
    TakeSpineIntoFirstGuide();
    SetBool(u"UseSpineAsFirstGuide", true);
}

void RynUIProfileCtrl::UpdateGuideContinuity() {
    RynProfileOperator* op = ProfileOperator();
    bool s = op != nullptr && op->IsGuideAvailable(true);
    HevKrParUISelInfo* support = Input(u"GuideSupportInput");
    // Continuity refers to a support surface, so an available guide alone is not enough: the
    // support must have picks or stand for an implicit plane.
    if (s && (support == nullptr || (support->GetBRepAccessCount() == 0 && !support->IsImplicitPlane()))) {
        s = false;
    }
    Enable(u"ProfileGuideContinuity", true);
    // Only the free mode resets the value. In a command mode it follows the global continuity set
    // by ApplyCommandMode.
    if (!m_commandModeActive && !s) {
        SetInt(u"ProfileGuideContinuity", 0);
    }
}

void RynUIProfileCtrl::UpdateSecondGuideContinuity() {
    RynProfileOperator* op = ProfileOperator();
    bool s = op != nullptr && op->IsGuideAvailable(false);
    HevKrParUISelInfo* support = Input(u"Guide2SupportInput");
    // Works like UpdateGuideContinuity, except that here an implied support counts in place of an
    // implicit plane.
    if (s && (support == nullptr || (support->GetBRepAccessCount() == 0 && !support->IsImplicit()))) {
        s = false;
    }
    Enable(u"ProfileGuide2Continuity", true);
    if (!m_commandModeActive && !s) {
        SetInt(u"ProfileGuide2Continuity", 0);
    }
}

void RynUIProfileCtrl::RefreshSnapState(bool publish) {
    UpdateSnapState(publish);
    UpdateSecondGuideAvailability();
}

// ---- moving frame, planes and rotations ----

void RynUIProfileCtrl::DeriveMovingFrameType(bool changed) {
    // Reduces the two types and strengths to one moving-frame type and then writes the row of that
    // type back. Combinations the table does not know are normalised this way: U type 3 with W
    // type 2 gives type 0, and U becomes 0.
    SetInt(u"MovingFrameType", MovingFrameTypeOf(GetInt(u"PlaneUType"), GetInt(u"PlaneUStrongness"),
                                                 GetInt(u"PlaneWType"), GetInt(u"PlaneWStrongness")));
    ApplyMovingFrameType();
    UpdateProfilePlanes(changed, true, true);
    UpdateSpinePlanes();
}

void RynUIProfileCtrl::ApplyMovingFrameType() {
    // V is the same for every moving-frame type, so it has no column in kPrFrameRows.
    SetInt(u"PlaneVType", 1);
    SetInt(u"PlaneVStrongness", 0);
    int u = 0;
    int us = 0;
    int w = 0;
    int ws = 0;
    FrameOfMovingFrameType(GetInt(u"MovingFrameType"), u, us, w, ws);
    SetInt(u"PlaneUType", u);
    SetInt(u"PlaneWType", w);
    SetInt(u"PlaneUStrongness", us);
    SetInt(u"PlaneWStrongness", ws);
}

void RynUIProfileCtrl::UpdateProfilePlanes(bool publish, bool start, bool end) {
    if (RynProfileOperator* op = ProfileOperator()) {
        HevKrRefPtr<HevKrBuildOperator> hold(op);
        // The operator works on m_startReference and m_endReference, the planes before any
        // rotation. Without an operator they keep their last state, and the rotations are still
        // applied to them below.
        op->ComputeProfilePlanes(start, end, m_startReference, m_endReference, publish);
    }
    UpdateSpinePlanes();
}

namespace {
// Turns the two axes within their own plane, X towards Y: at a quarter turn the new X is the old Y
// and the new Y is the old X reversed. The result begins as a copy of the reference, and only its
// axes are set.
KrxMatPlane PrRotated(const KrxMatPlane& reference, double angle) {
    Krx3DVector x0;
    Krx3DVector y0;
    reference.GetAxes(x0, y0);
    const Krx3DVector x = x0 * std::cos(angle) + y0 * std::sin(angle);
    const Krx3DVector y = y0 * std::cos(angle) - x0 * std::sin(angle);
    KrxMatPlane out = reference;
    out.SetAxes(x, y);
    return out;
}

// Returns false and leaves the plane as it was when the value is missing or is not a frame.
bool PrReadPlane(HevKrParUI* group, const char16_t* name, KrxMatPlane& plane) {
    HevKrRefPtr<HevKrParValue> value;
    group->FindChildValue(HevKrWString(name), value);
    if (!value || value->GetKind() != HevKrParKindFrame) {
        return false;
    }
    HevKrParValueAccess access(value);
    plane = access.GetPlane();
    return true;
}

void PrWritePlane(HevKrParUI* group, const char16_t* name, const KrxMatPlane& plane) {
    HevKrRefPtr<HevKrParValue> value;
    group->FindChildValue(HevKrWString(name), value);
    if (value && value->GetKind() == HevKrParKindFrame) {
        HevKrParValueAccess access(value);
        access.SetPlane(plane);
    }
}

// Like PrWritePlane, does nothing when the value is missing or of another kind.
void PrWriteAxis(HevKrParUI* group, const char16_t* name, const Krx3DPoint& point, const Krx3DVector& axis) {
    HevKrRefPtr<HevKrParValue> value;
    group->FindChildValue(HevKrWString(name), value);
    if (value && value->GetKind() == HevKrParKindAxis) {
        HevKrParValueAccess access(value);
        access.SetAxis(point, axis);
    }
}
}  // namespace

void RynUIProfileCtrl::UpdateSpinePlanes() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const double a = GetDouble(u"ProfileRotation");
    // The shown plane is rebuilt from the unrotated reference each time, so repeated updates do
    // not add up their angles or rounding errors.
    PrWritePlane(group, u"PlaneSpine", PrRotated(m_startReference, a));
    Enable(u"PlaneSpine", true);
    double b = a;
    if (m_endRotationInUse) {
        b = GetDouble(u"ProfileRotationEnd");
        Enable(u"PlaneSpineEnd", true);
    } else {
        // Until the end rotation is in use, the end follows the start. With a start angle of 0.5
        // the end value becomes 0.5 and the difference 0; with an end rotation of 0.8 in use the
        // difference is 0.3.
        SetDouble(u"ProfileRotationEnd", a);
        Enable(u"PlaneSpineEnd", false);
    }
    PrWritePlane(group, u"PlaneSpineEnd", PrRotated(m_endReference, b));
    m_rotationDifference = b - a;
    RefreshPlaneValues();
}

// The way back from the dragged planes to the angles; start tells which of the two planes was
// moved. Ctrl switches the coupling of both ends, Shift keeps their difference.
void RynUIProfileCtrl::RotationsFromSpinePlanes(bool start) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const bool ctrl = IsCtrlKeyDown();
    // Acts on the moment Ctrl goes down only. Holding it through many drag events flips the
    // coupling once, and releasing it just updates the remembered state.
    if (ctrl != m_lastCtrlState) {
        m_lastCtrlState = ctrl;
        if (ctrl) {
            m_rotationsCoupled = !m_rotationsCoupled;
        }
    }
    KrxMatPlane plane;
    double c = 0.0;
    double d = 0.0;
    if (PrReadPlane(group, u"PlaneSpine", plane)) {
        // The angle is measured against the unrotated reference, which matches how
        // UpdateSpinePlanes builds the plane. A plane that cannot be read leaves its angle at 0.
        c = SignedPlaneAngle(plane, m_startReference);
    }
    if (PrReadPlane(group, u"PlaneSpineEnd", plane)) {
        d = SignedPlaneAngle(plane, m_endReference);
    }
    // When coupled, the plane being moved gives its angle to the other one.
    if (m_rotationsCoupled || !m_endRotationInUse) {
        if (start) {
            d = c;
        } else {
            c = d;
        }
    }
    const bool shift = IsShiftKeyDown();
    // Comes after the coupling and overrides it. With a stored difference of 0.3, dragging the
    // start to 0.5 sets the end to 0.8, and dragging the end to 0.5 sets the start to 0.2.
    if (shift) {
        if (start) {
            d = m_rotationDifference + c;
        } else {
            c = d - m_rotationDifference;
        }
    }
    SetDouble(u"ProfileRotation", c);
    SetDouble(u"ProfileRotationEnd", d);
    // The other angle may have changed here, so both planes are rebuilt, which also renews the
    // difference. With independent rotations each plane already fits its angle and only the
    // difference is stored for a later Shift drag.
    if (m_rotationsCoupled || shift || !m_endRotationInUse) {
        UpdateSpinePlanes();
    } else {
        m_rotationDifference = d - c;
    }
}

void RynUIProfileCtrl::EnableEndRotation() {
    // From here on UpdateSpinePlanes reads the end angle instead of overwriting it with the start
    // angle.
    m_endRotationInUse = true;
    Enable(u"ProfileRotationEnd", true);
}

void RynUIProfileCtrl::UpdateRotationEnables() {
    Enable(u"ProfileRotation", true);
    Enable(u"ProfileRotationEnd", m_endRotationInUse);
    UpdateSpineDependents(u"SpineInput");
}

void RynUIProfileCtrl::PlaceSpineMarkers() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // Without an operator both markers are placed at the origin. The axis is always +Z, whatever
    // the direction of the spine.
    Krx3DPoint p1(0, 0, 0);
    Krx3DPoint p2(0, 0, 0);
    if (RynProfileOperator* op = ProfileOperator()) {
        HevKrRefPtr<HevKrBuildOperator> hold(op);
        op->GetSpineEndPoints(p1, p2);
    }
    PrWriteAxis(group, u"SpineBeginPosition", p1, Krx3DVector(0, 0, 1));
    PrWriteAxis(group, u"SpineEndPosition", p2, Krx3DVector(0, 0, 1));
}

// Shows or hides what only makes sense with a spine. The caller names the input to test, so any
// input can play that role.
void RynUIProfileCtrl::UpdateSpineDependents(const char16_t* spine) {
    const bool s = Holds(spine);
    for (const char16_t* name : {u"PlaneSpine", u"PlaneSpineEnd", u"SpineBeginPosition", u"SpineEndPosition",
                                 u"ProfileStrongDirStart", u"ProfileWeakDirStart", u"ProfileStrongDirEnd",
                                 u"ProfileWeakDirEnd"}) {
        Show(name, s);
    }
    if (!s) {
        if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
            // The temporary data belongs to a spine that is gone; it is cleared, and the change is
            // announced afterwards.
            container->Clear(true, false);
            container->NotifyModified();
        }
    } else {
        PlaceSpineMarkers();
    }
    const bool positioning = GetBool(u"ProfilePositioning");
    // Each profile plane needs three things at once: its own profile, the spine and the
    // positioning switch.
    Show(u"PlaneProfile", Holds(u"ProfileInput") && s && positioning);
    Show(u"PlaneProfileEnd", Holds(u"ProfileInputEnd") && positioning && s);
}

void RynUIProfileCtrl::PlaceOrderMarkers() {
    HevKrParUI* group = Group();
    // Both markers must be present, otherwise neither is touched.
    if (group == nullptr || Value(u"OrderProfileSupport") == nullptr || Value(u"OrderSpineSupport") == nullptr) {
        return;
    }
    auto place = [group](const char16_t* name, const HevKrRefPtr<HevKrTopObject>& object) {
        // An empty reference and an object that is not a body both end up as null here. The marker
        // then keeps its old position but is hidden.
        auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
        if (body != nullptr) {
            Krx3DPoint point;
            Krx3DVector vector;
            body->GetMidPoint(point, vector);
            HevKrRefPtr<HevKrParValue> value;
            group->FindChildValue(HevKrWString(name), value);
            if (value) {
                HevKrParValueAccess access(value);
                access.SetPoint(point);
            }
        }
        if (auto* v = dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(name)).Get())) {
            v->SetVisible(body != nullptr);
        }
    };
    place(u"OrderProfileSupport", TopOf(u"ProfileInput"));
    HevKrRefPtr<HevKrTopObject> g = TopOf(u"GuideInput");
    // The first guide decides the position of the spine order marker; the spine is used only when
    // no guide is picked.
    if (!g) {
        g = TopOf(u"SpineInput");
    }
    place(u"OrderSpineSupport", g);
}

void RynUIProfileCtrl::UpdateOrderEnables(bool mark) {
    // An order can be edited only while its order type is 0. A missing type also reads as 0 and so
    // leaves the order open.
    Enable(u"OrderProfile", GetInt(u"OrderTypeProfile") == 0);
    Enable(u"OrderSpine", GetInt(u"OrderTypeSpine") == 0);
    if (mark) {
        MarkUndoStep();
    }
}

void RynUIProfileCtrl::UpdateDependentEnables() {
    // Each of these fields opens and closes with its own switch; the stored values are kept while
    // a field is closed.
    Enable(u"ProfileScalingType", GetBool(u"ProfileGuideScaling"));
    Enable(u"ProfileExtrapolation", GetBool(u"ExtrapolateProfile"));
    Enable(u"SpineExtrapolation", GetBool(u"ExtrapolateSpine"));
}

void RynUIProfileCtrl::SyncTolerances() {
    // A missing value would read as 0.0 and set both dependent tolerances to zero, so the method
    // stops before that.
    if (Value(u"ApproxTolerance") == nullptr) {
        return;
    }
    const double t = GetDouble(u"ApproxTolerance");
    SetDouble(u"GlobalTolerance", t);
    SetDouble(u"EdgeFittingTolerance", t);
}

void RynUIProfileCtrl::RefreshPlaneValues() {
    RynProfileOperator* op = ProfileOperator();
    // The operator may exist before it has a top operator, hence both tests. The reference is held
    // on the build operator while the call goes to its top operator.
    if (op != nullptr && op->GetTopOperator() != nullptr) {
        HevKrRefPtr<HevKrBuildOperator> hold(op);
        op->GetTopOperator()->UpdatePlaneOrigins(false);
    }
}

void RynUIProfileCtrl::RefreshOriginTypes(bool publish) {
    if (RynProfileOperator* op = ProfileOperator()) {
        HevKrRefPtr<HevKrBuildOperator> hold(op);
        op->UpdateOriginTypes(publish);
    }
}

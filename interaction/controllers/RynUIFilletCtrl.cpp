/*
 * Runs the fillet dialog: it builds a group of linked operator values and dialog values, then
 * keeps them consistent after every reported change. BuildGroup works in a fixed order, because
 * its helpers look values up by name and silently skip those not yet in the group.
 * OnParameterChanged passes a change through radii, tool array, tool positions, third surface,
 * spine, continuity, enabled states and trimming, and later steps read what earlier ones wrote.
 * Some state lives outside the group: the radius snapshot against which a Shift edit is measured,
 * the previous continuities, and flags kept from the last tool computation.
 */
#include "interaction/controllers/RynUIFilletCtrl.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrParameterVariantControl.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/win/win_api.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"

namespace {

// NaN marks "no value given" and leaves 0 and negative numbers usable as real limits. It is
// unequal even to itself, so it has to be tested with std::isnan.
constexpr double kLeave = std::numeric_limits<double>::quiet_NaN();
// 0.1 degree in radians: 0.1 * pi / 180.
constexpr double kTenthDegree = 0.001745329252;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// The high bit of GetKeyState is the held state; the mask drops the toggle bit. 0x10 and 0x11
// below are the virtual key codes of Shift and Ctrl.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }
bool ShiftDown() { return KeyDown(0x10); }
bool CtrlDown() { return KeyDown(0x11); }

// Every operator value the dialog edits, in link order; "Approximation" is a
// sub-list whose children land in the group under their own names.
const char16_t* const kLinkedNames[] = {
    u"Surface1", u"Surface2", u"Surface3", u"HoldCurve1", u"HoldCurve2", u"SpineCurve", u"BegBoundary",
    u"EndBoundary", u"Adapter", u"PointOnSupport", u"Radius", u"Radius2", u"ChordalRadius", u"FormMode",
    u"FormFactor", u"Continuity", u"Continuity2", u"OrientSurface1", u"OrientSurface2", u"OrientSurface3",
    u"BoundaryMode", u"BoundaryMode2", u"ChordalMode", u"CreateTraceCurves", u"CreateFilletCurve1",
    u"CreateFilletCurve2", u"ArcMode", u"ArcOrientationMode", u"OrthogonalMode", u"OrthogonalMatchingMode",
    u"TrimOption", u"TrimOption2", u"DisassembleResult", u"GeometricTrim", u"GeometricTrim2", u"Extrapolation",
    u"Extrapolation2", u"BoundaryCheckMode", u"BoundaryCheckMode2", u"VariableFillet", u"OrderDefMode",
    u"ChordalAdjustement", u"MinimumCrossRadius", u"Approximation", u"ResultSegments", u"ResultDeviation",
    u"ResultNormalDeviation", u"ResultCurvatureDeviation", u"ResultInternalNormalDeviation",
    u"ResultMinimumRadius", u"ResultMaximumChord", u"ResultTrimDone", u"RadiusRatio", u"FilletRadiusLawType",
    u"RipCollinearity", u"RipCollMode", u"RadiusText", u"StartParameter", u"EndParameter", u"FilletDoubleValue",
    u"DiscretizationLevel", u"FilletInvPosDir1", u"FilletInvPosDir2", u"FilletInvPosDir3",
    u"FirstPickPositionSet", u"FilletFirstPickPosition", u"Segmentation", u"Bezier", u"FilletDoubleValue2",
    u"FilletBoolValue", u"ChordalType", u"InitialResult", u"NewProfiler", u"NewAlgorithm", u"AutomaticFill",
    u"AssembleToleranceFactor", u"PositionTolerance", u"FilletCmdType", u"EdgeFilletRunAll", u"ResultFaces",
    u"ResultAngleDeviation", u"ResultControlPoints", u"Base1NormalDeviation", u"Base2NormalDeviation",
    u"ParamterCorrection", u"NormalProblemTolerance", u"SharpEdgeTolerance", u"InitialAngleTolerance",
    u"TimeMeasurement", u"Support1CreationMode", u"Support2CreationMode", u"DisplayNormals", u"DisplayConflicts",
    u"NumberOfInflectionsG", u"NumberOfInflectionsH", u"NumberOfMinimumRadiusViolations", u"RipMode",
    u"DomainIndicator", u"InternalBoundaryConditions", u"NumberOfDomainsInResult", u"CurvatureFittingMode",
    u"GlobalFitting", u"ApproxOrderBackUp", u"SmoothingFacBackup", u"CommandStatus",
};

// One row of the tables in BuildGroup, turned into a group parameter by the create helper there.
struct DialogValue {
    const char16_t* name;
    // Kinds 0, 1 and 3 take the start value as bool, int and double. For other kinds create
    // ignores the number.
    int kind;
    double value;  // bools and ints too; NaN: left at the kind's start value
    bool hidden;
    int storage;   // 0: left at 1
};

}  // namespace

// Filled once from the table the constructor links, so the two lists cannot differ; the reference
// stays valid afterwards.
const std::vector<const char16_t*>& RynUIFilletCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kLinkedNames), std::end(kLinkedNames));
    return names;
}

// BuildGroup reads both members, to pick selection limits and option ties, so they must be set
// before it runs.
RynUIFilletCtrl::RynUIFilletCtrl(HevKrParList* operatorList, int filletType, bool editFlag)
    : m_editFlag(editFlag), m_filletType(filletType) {
    BuildGroup(operatorList);
}

// The variant control was made with a pointer to this controller. Releasing it in the body lets it
// go while the other members still exist.
RynUIFilletCtrl::~RynUIFilletCtrl() { m_variantControl.Reset(); }

// Null when there is no build operator or it is of another type. Callers must test for this, as
// the dialog rules run without an operator too.
RynFilletOperator* RynUIFilletCtrl::FilletOperator() const {
    return dynamic_cast<RynFilletOperator*>(GetBuildOperator());
}

// A null parameter matches no name. The rule methods depend on this, since the opening pass calls
// them with a null parameter.
bool RynUIFilletCtrl::Is(const HevKrParBase* parameter, const char16_t* name) const {
    return parameter != nullptr && parameter->GetName() == HevKrWString(name);
}

// Names that are not in the group, or are not dialog values, are skipped without notice, so
// callers need not check for optional values.
void RynUIFilletCtrl::SetEnabled(const char16_t* name, bool enabled) {
    if (HevKrParUI* group = Group()) {
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(name)).Get())) {
            value->SetEnabled(enabled);
        }
    }
}

void RynUIFilletCtrl::SetVisible(const char16_t* name, bool visible) {
    if (HevKrParUI* group = Group()) {
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(name)).Get())) {
            value->SetVisible(visible);
        }
    }
}

// Looks at the first item alone. An item whose object can no longer be found counts as no
// selection.
bool RynUIFilletCtrl::HasTopObject(const char16_t* input) const {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return false;
    }
    auto* selection = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(input)).Get());
    return selection != nullptr && selection->GetBRepAccessCount() > 0 && selection->GetTopObject(0);
}

// The dialog's copy of the operator's tool array. Its prototype holds dialog
// values (copies of the operator's), so that every position carries
// topology attributes and every length the range of either sign; the
// elements are made from that prototype and take the operator's values.
void RynUIFilletCtrl::LinkToolArray(HevKrParArray* source) {
    LinkArrayOfDialogValues(
        source,
        [](const HevKrParBase& child, bool& /*toolAttr*/, bool& topoAttr) {
            // Runs per child and writes the flag for each, so children other than the position are
            // explicitly switched to no topology attributes.
            topoAttr = child.GetName() == W(u"FilletToolPosition");
        },
        [](const HevKrParBase& child, HevKrParUIValue& value) {
            if (child.GetName() == W(u"FlangeToolLength")) {
                value.SetMinMax(-10000.0, 10000.0, 1.0);
            }
        });
}

void RynUIFilletCtrl::BuildGroup(HevKrParList* operatorList) {
    // 1. The group.
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynFillet", 9, 26, true);
    HevKrParUI* group = Group();
    // The lookup takes place when a helper is called, not when it is defined. A helper used before
    // its value is in the group does nothing, which is why the numbered steps must keep their
    // order.
    auto uiValue = [group](const char16_t* name) {
        return dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(name)).Get());
    };
    auto storage = [&uiValue](const char16_t* name, int flags) {
        if (HevKrParUIValue* value = uiValue(name)) {
            value->SetDisplayHint(flags);
        }
    };
    auto bindOption = [&uiValue](const char16_t* name, const char16_t* option) {
        if (HevKrParUIValue* value = uiValue(name)) {
            value->SetOptionLinkFlag(true);
            value->SetOptionLinkName(W(option));
        }
    };
    // A NaN argument leaves that limit as it was, so one call can set just a step or just a
    // minimum.
    auto limits = [&uiValue](const char16_t* name, double minimum, double maximum, double step) {
        if (HevKrParUIValue* value = uiValue(name)) {
            if (!std::isnan(minimum)) {
                value->SetMinimum(minimum);
            }
            if (!std::isnan(maximum)) {
                value->SetMaximum(maximum);
            }
            if (!std::isnan(step)) {
                value->SetStepSize(step);
            }
        }
    };
    auto create = [group](const DialogValue& entry) {
        auto value = HevKrMakeRef<HevKrParUIValue>(W(entry.name), entry.kind, true);
        // A value left at NaN must not reach the conversions below, since casting NaN to int is
        // undefined.
        if (!std::isnan(entry.value)) {
            switch (entry.kind) {
                case 0: value->SetBool(entry.value != 0.0); break;
                case 1: value->SetInt(static_cast<int>(entry.value)); break;
                case 3: value->SetDouble(entry.value); break;
                default: break;
            }
        }
        if (entry.hidden) {
            value->SetVisible(false);
        }
        if (entry.storage != 0) {
            value->SetDisplayHint(entry.storage);
        }
        group->AddParameter(value);
        return value;
    };

    // 2. The operator's values.
    for (const char16_t* name : kLinkedNames) {
        LinkParameter(operatorList, W(name));
    }
    // 3. Overcrowning.
    InitOvercrowning(operatorList);
    // None of the tables here holds these names, so the hints are set after InitOvercrowning.
    for (const char16_t* name : {u"OvercrowningLength", u"OvercrowningLength2", u"OvercrowningType"}) {
        storage(name, 2);
    }
    // 4. Kept in the dialog's settings file.
    for (const char16_t* name : {u"ChordalType", u"OrderDefMode", u"ApproxOrder", u"Parametrisierung"}) {
        storage(name, 2);
    }
    // 5. Dialog values before the tool array.
    static const DialogValue kBeforeArray[] = {
        {u"SmartApproximation", 0, 1, false, 2},  {u"IndividualContinuity", 0, 0, false, 0},
        {u"GlobalTrim", 0, 1, false, 0},          {u"TrimMode", 1, 2, false, 0},
        {u"Repair", 0, 0, false, 0},              {u"RepairMode", 1, 2, false, 0},
        {u"FilletBeginPosition", 10, kLeave, true, 0}, {u"FilletEndPosition", 10, kLeave, true, 0},
        {u"FilletInversionTool1", 0, 0, false, 0}, {u"FilletInversionTool2", 0, 0, false, 0},
        {u"FilletInversionTool3", 0, 0, false, 0}, {u"FilletPosDirTool", 12, kLeave, true, 0},
        {u"FilletPosDirTool2", 12, kLeave, true, 0},
    };
    for (const DialogValue& entry : kBeforeArray) {
        HevKrRefPtr<HevKrParUIValue> value = create(entry);
        // The start value in the table is 2 as well. ApplyTrimRepairAndTolerances reads mode 2 as
        // trimming both supports.
        if (entry.kind == 1 && Is(value.Get(), u"TrimMode")) {
            value->SetDefaultInt(2);
        }
    }
    for (const char16_t* name : {u"FilletInvPosDir1", u"FilletInvPosDir2", u"FilletInvPosDir3"}) {
        // The arrows have no position before supports are chosen. ComputeToolPositions shows those
        // it gets a record for, and ApplyThirdSurface shows the third.
        if (HevKrParUIValue* value = uiValue(name)) {
            value->SetVisible(false);
        }
    }
    static const DialogValue kModes[] = {
        {u"ModeSupport", 10, kLeave, true, 0}, {u"ModeSupport2", 10, kLeave, true, 0},
        {u"ModeAction", 0, 0, false, 0},       {u"ModeAction2", 0, 0, false, 0},
    };
    for (const DialogValue& entry : kModes) {
        create(entry);
    }
    // 6. The tool array: positions with topology attributes, lengths of
    // either sign.
    HevKrRefPtr<HevKrParBase> sourceArray;
    // Without an operator list the handle stays empty, the cast gives null, and LinkToolArray is
    // called with a null source.
    if (operatorList != nullptr) {
        operatorList->FindChild(W(u"FilletToolParArray"), sourceArray);
    }
    LinkToolArray(dynamic_cast<HevKrParArray*>(sourceArray.Get()));
    // 7. Dialog values after the tool array.
    static const DialogValue kAfterArray[] = {
        {u"FlangeToolInsertStart", 0, 1, false, 0}, {u"FlangeToolInsertEnd", 0, 1, false, 0},
        {u"FlangeToolDeleteAll", 0, 1, false, 0},   {u"TabPage", 1, 0, false, 0},
        {u"GlobalPointTolPar", 3, kLeave, false, 0}, {u"GlobalNormalTolPar", 3, kLeave, false, 0},
        {u"GlobalWidthTolPar", 3, kLeave, false, 0}, {u"GetTolerances", 0, 0, false, 0},
        {u"OrderToolSupport", 10, kLeave, true, 0},
    };
    for (const DialogValue& entry : kAfterArray) {
        create(entry);
    }
    // These three follow global options for new and edited fillets alike, unlike the fillet's own
    // tolerances below, which are tied for a new fillet only.
    bindOption(u"GlobalPointTolPar", u"PointTolerance");
    bindOption(u"GlobalNormalTolPar", u"NewNormalTolerance");
    bindOption(u"GlobalWidthTolPar", u"Width");
    // 8. Approximation ranges; a new fillet starts from the global
    // tolerances, an edited one keeps its own.
    limits(u"ApproxTolerance", 0.0001, kLeave, 0.001);
    // Angles are in radians: the range runs from 0.01 to 2 degrees in steps of 0.1 degree.
    limits(u"NewNormalTolerance", 0.0001745329252, 0.03490658504, kTenthDegree);
    limits(u"ApproxCurvatureTolerance", 0.01, 10.0, 1.0);
    limits(u"SegmentTolerance", kLeave, kLeave, 1.0);
    limits(u"ApproxOrder", 3.0, 16.0, kLeave);
    limits(u"SmoothingFactor", 0.0, 1000.0, 1.0);
    limits(u"FormFactor", 0.5, 1.5, 0.01);
    for (const char16_t* name : {u"FormMode", u"FormFactor", u"RipMode", u"BoundaryMode", u"BoundaryMode2"}) {
        storage(name, 2);
    }
    if (!m_editFlag) {
        bindOption(u"ApproxTolerance", u"PointTolerance");
        bindOption(u"NewNormalTolerance", u"NewNormalTolerance");
        bindOption(u"ApproxCurvatureTolerance", u"CurvatureContTolerance");
        bindOption(u"SegmentTolerance", u"Width");
        bindOption(u"Segmentation", u"SegmentationMode");
    }
    // 9. Dialog values after the ranges.
    static const DialogValue kAfterRanges[] = {
        {u"CreateEdgeCurve1", 0, 0, false, 0},
        {u"CreateEdgeCurve2", 0, 0, false, 0},
        {u"OrderBezierMode", 1, 3, false, 2},
    };
    for (const DialogValue& entry : kAfterRanges) {
        create(entry);
    }
    // 10. The named variants of the dialog.
    m_variantControl = HevKrMakeRef<HevKrParameterVariantControl>(this, GroupCell(), "RynFillet");
    if (HevKrParUI* variants = m_variantControl->GetParameterList()) {
        // The variant control was given this group and may return it as its own list. Adding it
        // then would make the group a child of itself.
        if (variants != group) {
            group->AddParameter(HevKrRefPtr<HevKrParBase>(variants));
        }
    }
    // 11. The common values; settings file and global options on.
    InitDialogParameters(operatorList);
    group->storeSettings = true;
    group->optionSettings = true;
    // 12. The radius tools stay hidden until the operator placed them.
    SetVisible(u"FilletPosDirTool", false);
    SetVisible(u"FilletPosDirTool2", false);
    // 13. The selection inputs.
    bool multipleSelection = false;
    // Without an options object the flag keeps its start value false, which leaves the double pick
    // of Surface1 available.
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        options->GetBool(u"MultipleSelection", multipleSelection);
    }
    struct Selection {
        const char16_t* name;
        const char16_t* prompt;
        int minimum;
        int maximum;
        bool flagA;
        bool followsMultiple;
        int firstType;
        int secondType;
        bool required;
    };
    // Built anew for each dialog because the maximum of Surface1 depends on the fillet type. A
    // maximum of 0 sets no upper limit, and a second type of -1 means there is none.
    const Selection selections[] = {
        {u"Surface1", u"Surface1Selection", 1, m_filletType == 1 ? 1 : 0, true, true, 6, -1, true},
        {u"Surface2", u"Surface2Selection", 1, 0, true, true, 6, -1, true},
        {u"HoldCurve1", u"HoldCurve1Selection", 1, 1, false, false, 4, 3, false},
        {u"HoldCurve2", u"HoldCurve2Selection", 1, 1, false, false, 4, 3, false},
        {u"SpineCurve", u"SpineCurveSelection", 1, 1, false, false, 4, 3, false},
        {u"BegBoundary", u"BegBoundarySelection", 1, 1, false, false, 4, 3, false},
        {u"EndBoundary", u"EndBoundarySelection", 1, 1, false, false, 4, 3, false},
        {u"Adapter", u"SelectAdapter", 1, 0, false, true, 6, -1, false},
        // The surface the full round touches besides the two supports: one
        // face, taken in place of the hold curves.
        {u"Surface3", u"Surface3Selection", 1, 1, true, false, 6, -1, false},
    };
    for (const Selection& s : selections) {
        // The edge fillet has one set of surfaces.
        const HevKrParBase* found = group->FindParameter(W(s.name)).Get();
        // For type 1 these two inputs stay in the group but get no prompt, no allowed types and no
        // registration, so they do not ask for a selection.
        if (m_filletType == 1 && (Is(found, u"Surface2") || Is(found, u"Surface3"))) {
            continue;
        }
        auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(W(s.name)).Get());
        if (input == nullptr) {
            continue;
        }
        input->SetPrompt(W(s.prompt));
        // With the multiple selection option off, type 0 lets Surface1 take two faces in one go.
        // SplitDoublePick tests this flag and moves the second face to Surface2.
        const bool multiPick = Is(input, u"Surface1") && m_filletType == 0 && !multipleSelection;
        input->SetSelectionMode(s.minimum, s.maximum, s.flagA, 0, s.followsMultiple && multipleSelection, multiPick);
        input->AddAllowedType(s.firstType);
        if (s.secondType >= 0) {
            input->AddAllowedType(s.secondType);
        }
        input->SetSelectionFlag(s.required);
        // The supports start without highlighting. Initialise sets it again from the trim options.
        if (Is(input, u"Surface1") || Is(input, u"Surface2") || Is(input, u"Surface3")) {
            input->SetHighlighted(false);
        }
        if (Is(input, u"Surface2")) {
            input->SetHighlightColorIndex(17);
        }
        // The request has to be set before registering, as RegisterWithRequest has no argument for
        // it.
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    }
    // 14. No implicit apply.
    group->autoApply = false;
    // 15. Ranges set last.
    limits(u"Radius", 0.1, kLeave, 1.0);
    // Both radii start at 0.1, which keeps zero and negative input out of the dialog; there is no
    // upper limit.
    limits(u"Radius2", 0.1, kLeave, 1.0);
    storage(u"Radius", 6);
    storage(u"Radius2", 6);
    limits(u"FilletDoubleValue", kLeave, kLeave, 0.1);
    // The upper limit lies just below pi, so the angle covers nearly a half turn in steps of 0.1
    // degree.
    limits(u"SharpEdgeTolerance", 0.0, 3.14, kTenthDegree);
    bindOption(u"SharpEdgeTolerance", u"SharpEdgeTolerance");
    // The step 0.01745329252 is one degree in radians.
    limits(u"NormalProblemTolerance", 0.0001, kLeave, 0.01745329252);
    limits(u"InitialAngleTolerance", 0.0, kLeave, kTenthDegree);
    limits(u"RadiusRatio", 0.5, 5.0, 0.1);
    limits(u"DomainIndicator", 0.0, kLeave, kLeave);
    limits(u"MinimumCrossRadius", kLeave, kLeave, 0.1);
    storage(u"MinimumCrossRadius", 2);
    for (const char16_t* name : {u"Continuity", u"Continuity2", u"ChordalMode"}) {
        storage(name, 6);
    }
    for (const char16_t* name : {u"RipCollMode", u"TrimOption", u"TrimOption2", u"GeometricTrim", u"GeometricTrim2",
                                 u"BoundaryCheckMode", u"BoundaryCheckMode2", u"Extrapolation", u"Extrapolation2",
                                 u"ChordalAdjustement"}) {
        storage(name, 2);
    }
    // 16. The two captions of the radius row.
    GetNlsText("ZorFilletDlgWnd", "RadiusText.Radius", m_radiusText);
    // Both captions are loaded once and kept. The radius row later switches between them, in
    // RefreshRadiusText and in the rules for variable fillets.
    GetNlsText("ZorFilletDlgWnd", "RadiusText.Length", m_lengthText);
}

// ---------------------------------------------------------------- tools

namespace {

// The first pick point of the input's first item; false without one.
bool FirstPick(HevKrParList* group, const char16_t* name, Krx3DPoint& point) {
    auto* input = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(name)).Get());
    // The count is tested before the pick point is asked for, so index 0 is known to exist.
    return input != nullptr && input->GetBRepAccessCount() > 0 && input->GetPickPoint(point, 0);
}

HevKrRefPtr<HevKrTopObject> TopOf(HevKrParList* group, const char16_t* name) {
    auto* input = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(name)).Get());
    return input != nullptr && input->GetBRepAccessCount() > 0 ? input->GetTopObject(0) : HevKrRefPtr<HevKrTopObject>();
}

// The tool values hold a point and a direction as their first six numbers,
// whatever kind the operator gave them.
bool ReadAxis(HevKrParList* group, const char16_t* name, Krx3DPoint& point, Krx3DVector& direction) {
    // On failure the two outputs stay untouched, so a caller that ignores the result goes on with
    // the values it passed in.
    HevKrRefPtr<HevKrParValue> value;
    group->FindChildValue(W(name), value);
    if (!value) {
        return false;
    }
    const std::vector<double>& numbers = value->GetDoubles();
    if (numbers.size() < 6) {
        return false;
    }
    point = Krx3DPoint(numbers[0], numbers[1], numbers[2]);
    direction = Krx3DVector(numbers[3], numbers[4], numbers[5]);
    return true;
}

void WriteAxis(HevKrParList* group, const char16_t* name, const Krx3DPoint& point, const Krx3DVector& direction) {
    HevKrRefPtr<HevKrParValue> value;
    group->FindChildValue(W(name), value);
    if (!value) {
        return;
    }
    // Works on a copy of the present numbers and replaces the first six, so that further numbers
    // of the value survive. A shorter list is padded first to give the copy below enough room.
    std::vector<double> numbers = value->GetDoubles();
    if (numbers.size() < 6) {
        numbers.resize(6, 0.0);
    }
    const double written[6] = {point.GetX(), point.GetY(), point.GetZ(), direction.GetX(), direction.GetY(),
                               direction.GetZ()};
    std::copy(written, written + 6, numbers.begin());
    value->SetDoubles(numbers);
}

}  // namespace

void RynUIFilletCtrl::ApplyInversion(HevKrParBase* changed) {
    HevKrParUI* group = Group();
    const char16_t* tools[3] = {u"FilletInversionTool1", u"FilletInversionTool2", u"FilletInversionTool3"};
    const char16_t* orients[3] = {u"OrientSurface1", u"OrientSurface2", u"OrientSurface3"};
    const char16_t* arrows[3] = {u"FilletInvPosDir1", u"FilletInvPosDir2", u"FilletInvPosDir3"};
    for (int side = 0; side < 3; ++side) {
        // Two ways lead here. The tool is a click and has to toggle the orientation itself; a
        // change of the orientation has already set the new flag, so just the arrow remains to be
        // turned.
        const bool tool = Is(changed, tools[side]);
        if (!tool && !Is(changed, orients[side])) {
            continue;
        }
        if (tool) {
            group->SetBool(W(orients[side]), !group->GetBool(W(orients[side])));
        }
        Krx3DPoint point;
        Krx3DVector direction;
        // The arrow keeps its point and reverses its direction. Without a readable arrow the flag
        // change above still stands.
        if (ReadAxis(group, arrows[side], point, direction)) {
            WriteAxis(group, arrows[side], point, -direction);
        }
    }
}

void RynUIFilletCtrl::ApplyThirdSurface() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrTopObject> third = TopOf(group, u"Surface3");
    if (auto* body = dynamic_cast<HevKrTopBody*>(third.Get())) {
        Krx3DPoint point;
        Krx3DVector normal;
        Krx3DPoint pick;
        bool found = false;
        // The pick gives the spot on the face where the user clicked. A negative result of
        // ClosestPoint counts as not found, and then, as without a pick, the middle of the face is
        // used.
        if (FirstPick(group, u"Surface3", pick)) {
            found = body->ClosestPoint(pick, &point, &normal, 0.0) >= 0.0;
        }
        if (!found) {
            body->GetMidPoint(point, normal);
        }
        // The ball lies on the side of the supports: the arrow is turned
        // towards the side tool of the first support (or the middle of both
        // side tools), and "OrientSurface3" says the face's normal points
        // the other way.
        Krx3DPoint reference = point;
        // The reference starts at the point itself. Without a support the product below is
        // therefore 0, and the normal stays as it is.
        Krx3DPoint first;
        Krx3DPoint second;
        Krx3DVector unused;
        if (HasTopObject(u"Surface1") && ReadAxis(group, u"FilletInvPosDir1", first, unused)) {
            reference = first;
            if (HasTopObject(u"Surface2") && ReadAxis(group, u"FilletInvPosDir2", second, unused)) {
                // With both supports the target is halfway between their arrows, so neither side
                // is preferred.
                reference = first + (second - first) * 0.5;
            }
        }
        // With the point at the origin, the normal (0, 0, 1) and the reference (0, 0, -5), the
        // product is -5: the arrow becomes (0, 0, -1) and "OrientSurface3" is set.
        const bool flip = normal.Dot(reference - point) < 0.0;
        if (flip) {
            normal = -normal;
        }
        group->SetBool(W(u"OrientSurface3"), flip);
        WriteAxis(group, u"FilletInvPosDir3", point, normal);
        SetVisible(u"FilletInvPosDir3", true);
    }
    // A third surface and hold curves exclude each other.
    for (const char16_t* name : {u"HoldCurve1", u"HoldCurve2"}) {
        if (auto* hold = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(name)).Get())) {
            if (hold->GetBRepAccessCount() > 0) {
                hold->RemoveAllBRepAccesses();
            }
        }
    }
}

// Has the operator propose default tools for the present selection and spreads the records over
// the group's axis values. In the opening pass the changed parameter is null, and the flag takes
// over its part in the conditions.
void RynUIFilletCtrl::ComputeToolPositions(HevKrParBase* changed, bool initialised) {
    HevKrParUI* group = Group();
    RynFilletOperator* op = FilletOperator();
    if (group == nullptr) {
        return;
    }
    const double r1 = group->GetDouble(W(u"Radius"));
    const double r2 = group->GetDouble(W(u"Radius2"));
    const bool variable = group->GetBool(W(u"VariableFillet"));
    const bool inputChanged = Is(changed, u"Surface1") || Is(changed, u"Surface2") || Is(changed, u"HoldCurve1") ||
                              Is(changed, u"HoldCurve2") || Is(changed, u"SpineCurve");
    // Comes before any pick or object is read, so that after a double pick the second face is
    // already found under Surface2.
    if (Is(changed, u"Surface1")) {
        SplitDoublePick();
    }
    Krx3DPoint pick1;
    const bool hasPick1 = FirstPick(group, u"Surface1", pick1);
    if (hasPick1) {
        HevKrRefPtr<HevKrParValue> first;
        group->FindChildValue(W(u"FilletFirstPickPosition"), first);
        if (first) {
            HevKrParValueAccess access(first);
            access.SetPoint(pick1);
        }
        // Marks the stored position as filled, since a point alone cannot show whether it was ever
        // set.
        group->SetBool(W(u"FirstPickPositionSet"), true);
    }
    Krx3DPoint pick2;
    const bool hasPick2 = FirstPick(group, u"Surface2", pick2);
    const HevKrRefPtr<HevKrTopObject> support1 = TopOf(group, u"Surface1");
    const HevKrRefPtr<HevKrTopObject> support2 = TopOf(group, u"Surface2");
    const HevKrRefPtr<HevKrTopObject> hold1 = TopOf(group, u"HoldCurve1");
    const HevKrRefPtr<HevKrTopObject> hold2 = TopOf(group, u"HoldCurve2");
    const HevKrRefPtr<HevKrTopObject> spine = TopOf(group, u"SpineCurve");
    // 0 leaves the orientation of a side open. -1 stands for an orientation flag that is set and 1
    // for one that is not.
    int side1 = 0;
    int side2 = 0;
    if (initialised || Is(changed, u"OrientSurface1") || Is(changed, u"FilletInversionTool1") ||
        Is(changed, u"OrientSurface2") || Is(changed, u"FilletInversionTool2") || Is(changed, u"HoldCurve1") ||
        Is(changed, u"SpineCurve") || Is(changed, u"Radius") || Is(changed, u"TransactionSuccess")) {
        side1 = group->GetBool(W(u"OrientSurface1")) ? -1 : 1;
        side2 = group->GetBool(W(u"OrientSurface2")) ? -1 : 1;
        // A new first hold curve leaves the second side open again; in the opening pass the stored
        // orientation is kept.
        if (Is(changed, u"HoldCurve1") && !initialised) {
            side2 = 0;
        }
    }
    bool radiusReset = false;
    // A constant fillet has one radius, so the end follows the start. The flag passes the reset on
    // to CreateDefaults, because r2 still holds the number read earlier.
    if (!variable && (Is(changed, u"SpineCurve") || initialised)) {
        group->SetDouble(W(u"Radius2"), r1);
        radiusReset = true;
    }
    std::vector<RynFilletToolData> records;
    // One support is enough to place tools, which lets them appear before the selection is
    // complete. Without an operator the present positions stay.
    if ((support1 || support2) && op != nullptr) {
        HevKrRefPtr<HevKrTopObject> result;
        m_noSeparateEnd = false;
        op->CreateDefaults(result, support1, support2, hold1, hold2, spine, radiusReset, variable, inputChanged, side1,
                           side2, r1, r2, m_noSeparateEnd, records, m_singleSpan, initialised,
                           hasPick1 ? &pick1 : nullptr, hasPick2 ? &pick2 : nullptr);
        // Six records are the full set. ApplyEnabledStates reads this flag to show the two radius
        // tools again.
        if (records.size() == 6) {
            m_positionsKnown = true;
        }
        // Record order: side 1, side 2, begin, end, support 1, support 2.
        const char16_t* values[6] = {u"FilletInvPosDir1", u"FilletInvPosDir2", u"FilletBeginPosition",
                                     u"FilletEndPosition", u"ModeSupport", u"ModeSupport2"};
        // Values without a record are hidden, so no tool stays at an old place. With four records
        // the arrows and the begin and end positions are written, and both support tools
        // disappear.
        for (std::size_t i = 0; i < 6; ++i) {
            if (i < records.size()) {
                WriteAxis(group, values[i], records[i].point, records[i].direction);
                // Index 3 is the end position. It is still written but kept hidden when the fillet
                // has no end apart from its begin.
                SetVisible(values[i], !(i == 3 && m_noSeparateEnd));
            } else {
                SetVisible(values[i], false);
            }
        }
        // The begin and end records serve a second time, for the radius tools, with the direction
        // reversed.
        for (std::size_t i = 2; i < 4 && i < records.size(); ++i) {
            HevKrRefPtr<HevKrParValue> tool;
            group->FindChildValue(W(i == 2 ? u"FilletPosDirTool" : u"FilletPosDirTool2"), tool);
            if (tool) {
                HevKrParValueAccess access(tool);
                access.SetPointDirectionValue(records[i].point, Krx3DDirection(-records[i].direction), 1.0);
            }
            SetVisible(i == 2 ? u"FilletPosDirTool" : u"FilletPosDirTool2", true);
        }
        if (records.size() >= 6) {
            Krx3DVector u = records[5].point - records[4].point;
            // The guard avoids dividing by zero when both points coincide; the directions written
            // in the loop then remain.
            if (u.Length() > 0.0) {
                // The support tools point away from each other along their connecting line. For
                // the points (0, 0, 0) and (4, 0, 0) the first gets (-1, 0, 0) and the second (1,
                // 0, 0).
                u = u * (1.0 / u.Length());
                WriteAxis(group, u"ModeSupport", records[4].point, -u);
                WriteAxis(group, u"ModeSupport2", records[5].point, u);
            }
        }
        // Only a decided side is written back; with 0 the user's orientation flag is left alone.
        if (side1 == -1 || side1 == 1) {
            group->SetBool(W(u"OrientSurface1"), side1 == -1);
        }
        if (side2 == -1 || side2 == 1) {
            group->SetBool(W(u"OrientSurface2"), side2 == -1);
        }
    }
    // The approximation order of a fillet that has not been built yet.
    const bool hasResult = op != nullptr && op->GetResult();
    // The automatic choice ends with the opening pass or the first result. From then on
    // m_resultSeen is set and the order values in the group are left as they are.
    if (!m_resultSeen && !initialised && !hasResult) {
        if (inputChanged && group->GetBool(W(u"SmartApproximation"))) {
            group->SetInt(W(u"ApproxOrder"), 6);
            // A single span takes back the mode that ApplyToolArray stored in "OrderBezierMode".
            // Otherwise -1 is set, for which the order field stays editable.
            if (m_singleSpan) {
                group->SetInt(W(u"Parametrisierung"), 4);
                group->SetInt(W(u"OrderDefMode"), group->GetInt(W(u"OrderBezierMode")));
            } else {
                group->SetInt(W(u"OrderDefMode"), -1);
            }
        }
    } else {
        m_resultSeen = true;
    }
    // The order tool between the two support tools.
    auto* s1 = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(u"ModeSupport")).Get());
    auto* s2 = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(u"ModeSupport2")).Get());
    // The order tool needs both support tools as reference and is placed halfway: between (0, 0,
    // 0) and (4, 0, 0) it lands at (2, 0, 0). It disappears as soon as one of them is hidden.
    if (s1 != nullptr && s2 != nullptr && s1->IsVisible() && s2->IsVisible()) {
        Krx3DPoint a;
        Krx3DPoint b;
        Krx3DVector unused;
        ReadAxis(group, u"ModeSupport", a, unused);
        ReadAxis(group, u"ModeSupport2", b, unused);
        WriteAxis(group, u"OrderToolSupport", a + (b - a) * 0.5, unused);
        SetVisible(u"OrderToolSupport", true);
    } else {
        SetVisible(u"OrderToolSupport", false);
    }
    SetEnabled(u"CreateEdgeCurve1", hasResult);
    SetEnabled(u"CreateEdgeCurve2", hasResult);
    // Tools are moved again after a successful run as well, but with false; the opening pass and a
    // new spine pass true.
    if (op != nullptr && (initialised || Is(changed, u"SpineCurve") || Is(changed, u"TransactionSuccess"))) {
        op->RepositionTools(initialised || Is(changed, u"SpineCurve"));
    }
    // The second support completes the selection, so it ends here. An undo step is marked only if
    // the selection is valid.
    if (Is(changed, u"Surface2")) {
        if (ValidateSelection()) {
            MarkUndoStep();
        }
        if (GetSelectionRequest() != nullptr) {
            GetSelectionRequest()->EndSelection();
        }
    }
}

void RynUIFilletCtrl::ApplySpine(bool initialised, HevKrParBase* changed) {
    if (!initialised && !Is(changed, u"SpineCurve")) {
        return;
    }
    RynFilletOperator* op = FilletOperator();
    HevKrRefPtr<HevKrTopObject> spine = TopOf(Group(), u"SpineCurve");
    // An empty input does not yet mean there is no spine, as the operator may have one of its own.
    if (!spine && op != nullptr) {
        spine = op->GetSpineObject();
    }
    // The tools are dropped when neither source gives a spine. Index -1 stands for all of them, as
    // it does for "FlangeToolDeleteAll".
    if (!spine && op != nullptr && op->FindToolArray() != nullptr && op->FindToolArray()->GetCount() > 0) {
        op->RemoveTool(-1);
    }
}

// The caller makes sure that the parameter is not null. Each branch that touches the tools sets a
// flag, so that attributes and the radius snapshot are renewed once at the end.
void RynUIFilletCtrl::ApplyToolArray(HevKrParBase* p) {
    HevKrParUI* group = Group();
    RynFilletOperator* op = FilletOperator();
    auto* array = dynamic_cast<HevKrParArray*>(group->FindParameter(W(u"FilletToolParArray")).Get());
    const int count = array != nullptr ? array->GetCount() : 0;
    bool touched = false;
    if (Is(p, u"FlangeToolInsertStart") || Is(p, u"FlangeToolInsertEnd")) {
        if (op != nullptr) {
            // Index 0 puts the new tool before the first one, and the count puts it behind the
            // last.
            op->InsertTool(Is(p, u"FlangeToolInsertStart") ? 0 : count);
        }
        // A tool brings a length of its own, which a constant fillet has no use for, so the fillet
        // becomes variable.
        group->SetBool(W(u"VariableFillet"), true);
        touched = true;
    } else if (Is(p, u"FlangeToolDeleteAll")) {
        if (op != nullptr) {
            op->RemoveTool(-1);
        }
        touched = true;
    } else if (Is(p, u"OrderDefMode")) {
        const int mode = group->GetInt(W(u"OrderDefMode"));
        // The choice between -1 and 3 is remembered for a single span, because
        // ComputeToolPositions may set the mode itself and takes it from there.
        if (m_singleSpan && (mode == -1 || mode == 3)) {
            group->SetInt(W(u"OrderBezierMode"), mode);
        }
        MarkUndoStep();
    } else if (Is(p, u"FilletToolPosition") || Is(p, u"FlangeToolLength") || Is(p, u"FlangeToolInsertBefore") ||
               Is(p, u"FlangeToolInsertAfter") || Is(p, u"FlangeToolDelete")) {
        const int index = p->GetElementIndex();
        touched = true;
        if (Is(p, u"FilletToolPosition")) {
            if (op != nullptr) {
                op->MoveTool(index);
            }
        } else if (Is(p, u"FlangeToolInsertBefore") || Is(p, u"FlangeToolInsertAfter")) {
            if (op != nullptr && index >= 0) {
                // Inserting after element 2 means inserting at index 3; inserting before it uses 2
                // and pushes that element back.
                op->InsertTool(Is(p, u"FlangeToolInsertBefore") ? index : index + 1);
            }
            group->SetBool(W(u"VariableFillet"), true);
        } else if (Is(p, u"FlangeToolDelete")) {
            if (op != nullptr && index >= 0) {
                op->RemoveTool(index);
            }
        } else if (auto* length = dynamic_cast<HevKrParValue*>(p)) {
            // A length: never below the smallest radius; with Shift the
            // whole law moves with it.
            if (length->GetDouble() < m_minimumRadius) {
                length->SetDouble(m_minimumRadius);
            }
            if (ShiftDown() && index >= 0) {
                // Slot 0 of the radius snapshot is "Radius", so array element 0 is slot 1, hence
                // the + 1. The snapshot must still hold the lengths from before this edit.
                ShiftRadiiTogether(index + 1);
            }
        }
    }
    if (touched) {
        // Runs after the shift above, so the new snapshot holds the final lengths and becomes the
        // base for the next Shift edit.
        RefreshToolAttributes(W(u"FilletToolParArray"), W(u"FlangeToolLength"), W(u"Radius"), W(u"Radius2"));
        SnapshotRadii();
    }
}

void RynUIFilletCtrl::UpdateDomainIndicator(bool present) {
    HevKrParUI* group = Group();
    int n = group->GetInt(W(u"NumberOfDomainsInResult"));
    // A present pair of supports without a reported count is treated as one domain.
    if (n <= 0 && present) {
        n = 1;
    }
    auto* indicator = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(u"DomainIndicator")).Get());
    if (indicator != nullptr) {
        // There is a choice only among several domains. With 3 domains an indicator of 5 is
        // brought down to 3; with one domain it is set to 1 and locked.
        if (n > 1) {
            indicator->SetEnabled(present);
            indicator->SetMaximum(n);
            if (indicator->GetInt() > n) {
                indicator->SetInt(n);
            }
        } else {
            indicator->SetEnabled(false);
            indicator->SetInt(1);
        }
    }
    SetEnabled(u"InternalBoundaryConditions", n > 1);
}

// ---------------------------------------------------------------- reactions

void RynUIFilletCtrl::RefreshRadiusText() {
    HevKrParUI* group = Group();
    if (group == nullptr || !group->FindParameter(W(u"RadiusText"))) {
        return;
    }
    const int type = group->GetInt(W(u"ChordalType"));
    // The number is a length only in chordal mode with type 0 or 3. In all other cases the caption
    // names a radius.
    const bool length = group->GetBool(W(u"ChordalMode")) && (type == 0 || type == 3);
    const HevKrWString& text = length ? m_lengthText : m_radiusText;
    group->SetWString(W(u"RadiusText"), text);
}

void RynUIFilletCtrl::ApplyRipRule() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    const double segment = group->GetDouble(W(u"SegmentTolerance"));
    const bool rip = group->GetBool(W(u"RipMode"));
    // The segment tolerance is the upper bound: with a tolerance of 2 a value of 5 becomes 2 and a
    // value of 1 stays. With "RipMode" on, the value is set to 2 in either case and locked.
    if (group->GetDouble(W(u"FilletDoubleValue")) > segment || rip) {
        group->SetDouble(W(u"FilletDoubleValue"), segment);
    }
    if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(u"FilletDoubleValue")).Get())) {
        // The maximum is lowered after the value has been brought under it, so the value does not
        // lie outside its own range in between.
        value->SetMaximum(segment);
    }
    SetEnabled(u"FilletDoubleValue", !rip);
    SetEnabled(u"RipCollMode", rip);
}

void RynUIFilletCtrl::FollowTrimOptions() {
    HevKrParUI* group = Group();
    // The two options form a number from 0 to 3. The first alone gives 1 and mode 0, the second
    // alone 2 and mode 1, both 3 and mode 2. With neither, trimming is off and the mode rests at
    // 2.
    const int t = (group->GetBool(W(u"TrimOption")) ? 1 : 0) + 2 * (group->GetBool(W(u"TrimOption2")) ? 1 : 0);
    group->SetBool(W(u"GlobalTrim"), t > 0);
    group->SetInt(W(u"TrimMode"), t > 0 ? t - 1 : 2);
}

void RynUIFilletCtrl::FollowRepairOptions() {
    HevKrParUI* group = Group();
    // Same coding as in FollowTrimOptions, with creation mode 2 as the set bit. If just the second
    // support has it, the sum is 2 and the repair mode becomes 1.
    const int r = (group->GetInt(W(u"Support1CreationMode")) == 2 ? 1 : 0) +
                  (group->GetInt(W(u"Support2CreationMode")) == 2 ? 2 : 0);
    group->SetBool(W(u"Repair"), r > 0);
    group->SetInt(W(u"RepairMode"), r > 0 ? r - 1 : 2);
}

void RynUIFilletCtrl::ApplyFormRule() {
    HevKrParUI* group = Group();
    // The form mode needs continuity 2 or more on both sides, so lowering one of them switches it
    // off and locks the factor.
    if (group->GetInt(W(u"Continuity")) < 2 || group->GetInt(W(u"Continuity2")) < 2) {
        group->SetBool(W(u"FormMode"), false);
    }
    SetEnabled(u"FormFactor", group->GetBool(W(u"FormMode")));
}

void RynUIFilletCtrl::SnapshotRadii() {
    HevKrParUI* group = Group();
    // The list is laid out as "Radius", then the tool lengths in array order, then "Radius2"; two
    // tools give four entries. ShiftRadiiTogether depends on this order.
    m_radiusList.clear();
    if (group == nullptr) {
        return;
    }
    m_radiusList.push_back(group->GetDouble(W(u"Radius")));
    if (auto* array = dynamic_cast<HevKrParArray*>(group->FindParameter(W(u"FilletToolParArray")).Get())) {
        for (int i = 0; i < array->GetCount(); ++i) {
            HevKrRefPtr<HevKrParList> element;
            if (array->GetElement(i, element)) {
                m_radiusList.push_back(element->GetDouble(W(u"FlangeToolLength")));
            }
        }
    }
    m_radiusList.push_back(group->GetDouble(W(u"Radius2")));
}

void RynUIFilletCtrl::ShiftRadiiTogether(int changedIndex) {
    HevKrParUI* group = Group();
    // A list with fewer than two entries offers no earlier radii to compare with, so a base is
    // taken and this edit moves nothing else.
    if (group == nullptr || m_radiusList.size() < 2) {
        SnapshotRadii();
        return;
    }
    auto* array = dynamic_cast<HevKrParArray*>(group->FindParameter(W(u"FilletToolParArray")).Get());
    const int tools = array != nullptr ? array->GetCount() : 0;
    const int last = static_cast<int>(m_radiusList.size()) - 1;
    // The index comes from the live array and may not fit the older snapshot; such an edit is left
    // as a change of one radius.
    if (changedIndex < 0 || changedIndex > last) {
        return;
    }
    // Maps a slot to its live value in the same way as the snapshot: the first and last slots are
    // the two radii, the others are shifted by one against the array.
    auto current = [&](int index) -> double {
        if (index == 0) {
            return group->GetDouble(W(u"Radius"));
        }
        if (index == last) {
            return group->GetDouble(W(u"Radius2"));
        }
        HevKrRefPtr<HevKrParList> element;
        return array != nullptr && array->GetElement(index - 1, element) ? element->GetDouble(W(u"FlangeToolLength"))
                                                                          : 0.0;
    };
    // The group already holds the edited value and the snapshot the old one. With 5, 8, 5 and
    // "Radius" set to 7 the difference is 2, and the other two become 10 and 7.
    const double d = current(changedIndex) - m_radiusList[static_cast<std::size_t>(changedIndex)];
    for (int index = 0; index <= last; ++index) {
        if (index == changedIndex) {
            continue;
        }
        // Counts from the snapshot, not from the live value, and stops at the smallest radius.
        // After a large step down the differences between the radii can therefore shrink.
        const double moved = std::max(m_minimumRadius, m_radiusList[static_cast<std::size_t>(index)] + d);
        if (index == 0) {
            group->SetDouble(W(u"Radius"), moved);
        } else if (index == last) {
            group->SetDouble(W(u"Radius2"), moved);
        } else if (index - 1 < tools) {
            HevKrRefPtr<HevKrParList> element;
            if (array->GetElement(index - 1, element)) {
                element->SetDouble(W(u"FlangeToolLength"), moved);
            }
        }
    }
    SnapshotRadii();
}

// Acts when Surface1 of a type 0 fillet holds exactly two faces from a multiple pick. In every
// other case both inputs stay as they are.
void RynUIFilletCtrl::SplitDoublePick() {
    HevKrParUI* group = Group();
    if (group == nullptr || m_filletType != 0) {
        return;
    }
    auto* first = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(W(u"Surface1")).Get());
    auto* second = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(W(u"Surface2")).Get());
    if (first == nullptr || second == nullptr || first->GetBRepAccessCount() != 2 || !first->IsMultiplePick()) {
        return;
    }
    // Takes a reference of its own, so the face survives between leaving the first input and
    // joining the second.
    HevKrRefPtr<HevKrBRepAccess> moved(first->GetBRepAccess(1));
    if (!moved) {
        return;
    }
    // Emptying the second input first leaves it with exactly the one face moved over.
    second->RemoveAllBRepAccesses();
    first->RemoveBRepAccess(moved.Get());
    second->AddBRepAccess(moved.Get());
    group->SetOkEnabled(true, false);
    group->SetPreviewEnabled(true, false);
}

// Prepares the group in the opening pass and tells two cases apart: a first support already
// present, whose values are kept, and a new fillet without any support, which gets start values.
void RynUIFilletCtrl::Initialise() {
    HevKrParUI* group = Group();
    const bool top1 = HasTopObject(u"Surface1");
    const bool top2 = HasTopObject(u"Surface2");
    const int c1 = group->GetInt(W(u"Continuity"));
    const int c2 = group->GetInt(W(u"Continuity2"));
    // Overcrowning and a continuity above 0 exclude each other. Here the continuity wins; checking
    // overcrowning later sets both continuities to 0.
    if (c1 > 0 || c2 > 0) {
        SwitchOffOvercrowning();
    }
    if (top1) {
        // Recording the present continuities keeps ApplyContinuityRules, which runs later in the
        // same pass, from taking them for a change and replacing the stored ratio and smoothing.
        m_previousContinuity[0] = c1;
        m_previousContinuity[1] = c2;
        group->SetPreviewEnabled(true, true);
        group->SetOkEnabled(true, true);
    } else if (!top2) {
        // A new fillet.
        group->SetBool(W(u"NewAlgorithm"), true);
        const double segment = group->GetDouble(W(u"SegmentTolerance"));
        if (group->GetDouble(W(u"FilletDoubleValue")) > segment) {
            group->SetDouble(W(u"FilletDoubleValue"), segment);
        }
        // A radius of practically zero cannot give a fillet, so 5 is used. The end radius is
        // copied afterwards so that both start equal.
        if (group->GetDouble(W(u"Radius")) <= 0.001) {
            group->SetDouble(W(u"Radius"), 5.0);
        }
        group->SetDouble(W(u"Radius2"), group->GetDouble(W(u"Radius")));
        if (c1 == 2 || c2 == 2) {
            group->SetDouble(W(u"SmoothingFactor"), 0.1);
        }
        for (const char16_t* name : {u"FilletBeginPosition", u"FilletEndPosition", u"FilletPosDirTool",
                                     u"FilletPosDirTool2", u"FilletInvPosDir1", u"FilletInvPosDir2",
                                     u"FilletInvPosDir3", u"ModeSupport", u"ModeSupport2", u"OrderToolSupport"}) {
            SetVisible(name, false);
        }
    }
    UpdateSegmentation(false, false, true);
    SetEnabled(u"CreateEdgeCurve1", top1 && top2);
    SetEnabled(u"CreateEdgeCurve2", top1 && top2);
    const bool trim1 = group->GetBool(W(u"TrimOption"));
    const bool trim2 = group->GetBool(W(u"TrimOption2"));
    auto display = [group](const char16_t* name, bool on) {
        if (auto* input = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(name)).Get())) {
            input->SetHighlighted(on);
        }
    };
    // A surface is highlighted when it is to be trimmed. The third one takes part only if both
    // supports are trimmed.
    display(u"Surface1", trim1);
    display(u"Surface2", trim2);
    display(u"Surface3", trim1 && trim2);
    // The flag is turned into chordal type 0 and cleared, so the next opening pass does not
    // override a type chosen since.
    if (group->GetBool(W(u"FilletBoolValue"))) {
        group->SetInt(W(u"ChordalType"), 0);
        group->SetBool(W(u"FilletBoolValue"), false);
    }
    RefreshRadiusText();
    SetEnabled(u"ChordalType", group->GetBool(W(u"ChordalMode")));
    group->SetInt(W(u"TabPage"), 0);
    // The first base for Shift edits, taken after the start radii above have been settled.
    SnapshotRadii();
    m_resultSeen = true;
    RefreshToolAttributes(W(u"FilletToolParArray"), W(u"FlangeToolLength"), W(u"Radius"), W(u"Radius2"));
    UpdateToleranceButton(W(u"NewNormalTolerance"));
    // -1 marks a backup that was never filled. If curvature fitting is already on, the present
    // numbers are not the ones from before it, so 6 and a smoothing of 0.1 or 0.5 are stored as
    // the values to return to.
    if (group->GetInt(W(u"ApproxOrderBackUp")) == -1) {
        int order = group->GetInt(W(u"ApproxOrder"));
        double smoothing = group->GetDouble(W(u"SmoothingFactor"));
        if (group->GetInt(W(u"CurvatureFittingMode")) >= 1) {
            order = 6;
            smoothing = (c1 == 2 || c2 == 2) ? 0.1 : 0.5;
        }
        group->SetInt(W(u"ApproxOrderBackUp"), order);
        group->SetDouble(W(u"SmoothingFacBackup"), smoothing);
    }
    SetEnabled(u"FormFactor", group->GetBool(W(u"FormMode")));
    OvercrowningOrderFromSwitches();
    group->SetInt(W(u"CommandStatus"), 0);
}

// Fitting borrows the order and the smoothing: switching it on saves both and tightens them,
// switching it off brings them back.
void RynUIFilletCtrl::ApplyFitting() {
    HevKrParUI* group = Group();
    if (group->GetInt(W(u"CurvatureFittingMode")) < 1) {
        group->SetDouble(W(u"SmoothingFactor"), group->GetDouble(W(u"SmoothingFacBackup")));
        group->SetInt(W(u"ApproxOrder"), group->GetInt(W(u"ApproxOrderBackUp")));
        group->SetInt(W(u"DiscretizationLevel"), 2);
        return;
    }
    // The backups must be written before the limits below change the values. Order 6 and smoothing
    // 0.5 are saved and become 8 and 0.1; switching off restores 6 and 0.5.
    group->SetDouble(W(u"SmoothingFacBackup"), group->GetDouble(W(u"SmoothingFactor")));
    group->SetInt(W(u"ApproxOrderBackUp"), group->GetInt(W(u"ApproxOrder")));
    group->SetInt(W(u"DiscretizationLevel"), 5);
    if (group->GetDouble(W(u"SmoothingFactor")) > 0.1) {
        group->SetDouble(W(u"SmoothingFactor"), 0.1);
    }
    if (group->GetInt(W(u"ApproxOrder")) < 8) {
        group->SetInt(W(u"ApproxOrder"), 8);
    }
}

void RynUIFilletCtrl::ApplyContinuityRules(HevKrParBase* changed) {
    HevKrParUI* group = Group();
    const bool individual = group->GetBool(W(u"IndividualContinuity"));
    auto step = [&](const char16_t* own, const char16_t* other) {
        MarkUndoStep();
        // A plain click on the tool marks the undo step but changes no continuity; that takes
        // Shift or Ctrl.
        if (!ShiftDown() && !CtrlDown()) {
            return;
        }
        // Shift raises and Ctrl lowers by one, and Shift wins when both are held. The result stays
        // within 0 to 3, so 3 with Shift remains 3.
        int c = group->GetInt(W(own)) + (ShiftDown() ? 1 : -1);
        c = std::clamp(c, 0, 3);
        group->SetInt(W(own), c);
        if (!individual) {
            group->SetInt(W(other), c);
        }
    };
    if (Is(changed, u"ModeAction")) {
        step(u"Continuity", u"Continuity2");
    } else if (Is(changed, u"ModeAction2")) {
        step(u"Continuity2", u"Continuity");
    }
    if (Is(changed, u"ChordalMode") || Is(changed, u"ChordalType")) {
        RefreshRadiusText();
    }
    if (Is(changed, u"Continuity")) {
        // Unless the sides are set individually, the changed side passes its value to the other
        // one. The branch for "Continuity2" does the same the other way round.
        if (!individual) {
            group->SetInt(W(u"Continuity2"), group->GetInt(W(u"Continuity")));
        }
        if (group->GetInt(W(u"Continuity")) > 0) {
            SwitchOffOvercrowning();
        }
        ApplyFormRule();
    }
    if (Is(changed, u"Continuity2")) {
        if (!individual) {
            group->SetInt(W(u"Continuity"), group->GetInt(W(u"Continuity2")));
        }
        if (group->GetInt(W(u"Continuity2")) > 0) {
            SwitchOffOvercrowning();
        }
        ApplyFormRule();
    }
    const int c1 = group->GetInt(W(u"Continuity"));
    const int c2 = group->GetInt(W(u"Continuity2"));
    // Compares with the values that ApplyTrimRepairAndTolerances stored at the end of the previous
    // pass. The ratio is replaced only on a real change, so a ratio typed in by the user survives
    // other edits.
    if (c1 != m_previousContinuity[0] || c2 != m_previousContinuity[1]) {
        // The stronger side decides: going from 1 and 1 to 1 and 3 gives 3 and a ratio of 1.85.
        const int m = std::max(c1, c2);
        if (m == 2) {
            group->SetDouble(W(u"RadiusRatio"), 1.5);
        } else if (m == 3) {
            group->SetDouble(W(u"RadiusRatio"), 1.85);
        }
        if (m >= 2 && group->GetDouble(W(u"SmoothingFactor")) > 0.1) {
            group->SetDouble(W(u"SmoothingFactor"), 0.1);
        }
    }
    // When the sides are coupled again, the first one wins and the second takes its value.
    if (Is(changed, u"IndividualContinuity") && !individual) {
        group->SetInt(W(u"Continuity2"), group->GetInt(W(u"Continuity")));
    }
}

void RynUIFilletCtrl::ApplyEnabledStates(bool changed, bool initialised) {
    HevKrParUI* group = Group();
    const int c1 = group->GetInt(W(u"Continuity"));
    const int c2 = group->GetInt(W(u"Continuity2"));
    // The ratio can be edited once one side is above 1, while "ArcMode" needs both sides at
    // exactly 1.
    SetEnabled(u"RadiusRatio", std::max(c1, c2) > 1);
    SetEnabled(u"ArcMode", c1 == 1 && c2 == 1);
    for (const char16_t* name : {u"Radius", u"Radius2", u"ChordalMode"}) {
        SetEnabled(name, true);
    }
    if (m_positionsKnown) {
        SetVisible(u"FilletPosDirTool", true);
        SetVisible(u"FilletPosDirTool2", true);
    }
    const bool variable = group->GetBool(W(u"VariableFillet"));
    SetEnabled(u"FilletRadiusLawType", variable);
    auto* array = dynamic_cast<HevKrParArray*>(group->FindParameter(W(u"FilletToolParArray")).Get());
    const bool tools = array != nullptr && array->GetCount() > 0;
    const bool chordal = group->GetBool(W(u"ChordalMode"));
    // The type can be chosen for a constant fillet without tools. Variable chordal fillets are
    // held at type 0 with the length caption below.
    SetEnabled(u"ChordalType", chordal && !variable && !tools);
    if (chordal && (variable || tools)) {
        group->SetInt(W(u"ChordalType"), 0);
        group->SetWString(W(u"RadiusText"), m_lengthText);
    }
    if (changed || initialised) {
        const bool global = group->GetBool(W(u"GlobalTrim"));
        SetEnabled(u"TrimMode", global);
        SetEnabled(u"Repair", global);
    }
}

// Keeps the summarised values for trimming and repair in step with the options of each support, in
// whichever direction the change came. The parts outside the tests for a change also run after
// undo and redo.
void RynUIFilletCtrl::ApplyTrimRepairAndTolerances(bool changed, HevKrParBase* parameter) {
    HevKrParUI* group = Group();
    if (changed) {
        if (Is(parameter, u"NewNormalTolerance")) {
            const double normal = group->GetDouble(W(u"NewNormalTolerance"));
            // The initial angle must not exceed the normal tolerance. If that is 0.05 degrees, an
            // angle of 0.1 degrees comes down to 0.05.
            if (group->GetDouble(W(u"InitialAngleTolerance")) > normal) {
                group->SetDouble(W(u"InitialAngleTolerance"), normal);
            }
            // The threshold lies a trace below 0.1 degree, so a tolerance of exactly that size
            // still passes despite rounding. From there upwards the initial angle is fixed at 0.1
            // degree.
            if (normal >= 0.001745329251) {
                group->SetDouble(W(u"InitialAngleTolerance"), kTenthDegree);
            }
        }
        if (Is(parameter, u"GlobalTrim") || Is(parameter, u"TrimMode")) {
            if (group->GetBool(W(u"GlobalTrim"))) {
                const int mode = group->GetInt(W(u"TrimMode"));
                // Mode 0 trims the first support, 1 the second and 2 both. This is the inverse of
                // FollowTrimOptions.
                group->SetBool(W(u"TrimOption"), mode == 0 || mode == 2);
                group->SetBool(W(u"TrimOption2"), mode == 1 || mode == 2);
            } else {
                group->SetBool(W(u"TrimOption"), false);
                group->SetBool(W(u"TrimOption2"), false);
                // Repair is offered only together with trimming, so switching trimming off clears
                // it and returns both creation modes to 1.
                group->SetBool(W(u"Repair"), false);
                group->SetInt(W(u"Support1CreationMode"), 1);
                group->SetInt(W(u"Support2CreationMode"), 1);
            }
        } else if (Is(parameter, u"TrimOption") || Is(parameter, u"TrimOption2") ||
                   Is(parameter, u"EdgeFilletRunAll")) {
            // "EdgeFilletRunAll" depends on the first trim option: clearing the option clears it,
            // and setting it sets the option.
            if (Is(parameter, u"TrimOption") && !group->GetBool(W(u"TrimOption"))) {
                group->SetBool(W(u"EdgeFilletRunAll"), false);
            } else if (Is(parameter, u"EdgeFilletRunAll") && group->GetBool(W(u"EdgeFilletRunAll"))) {
                group->SetBool(W(u"TrimOption"), true);
            }
            FollowTrimOptions();
            // Trimmed supports and separate fillet curves exclude each other, so the later choice
            // wins; the next branch handles the opposite direction.
            if (group->GetBool(W(u"TrimOption")) || group->GetBool(W(u"TrimOption2"))) {
                group->SetBool(W(u"CreateFilletCurve1"), false);
                group->SetBool(W(u"CreateFilletCurve2"), false);
            }
        } else if (Is(parameter, u"CreateFilletCurve1") || Is(parameter, u"CreateFilletCurve2")) {
            // At most one of the two curve options stays on: whichever was touched, the other one
            // is cleared.
            group->SetBool(W(Is(parameter, u"CreateFilletCurve1") ? u"CreateFilletCurve2" : u"CreateFilletCurve1"),
                           false);
            if (group->GetBool(W(u"CreateFilletCurve1")) || group->GetBool(W(u"CreateFilletCurve2"))) {
                group->SetBool(W(u"TrimOption"), false);
                group->SetBool(W(u"TrimOption2"), false);
            }
        }
    }
    SetEnabled(u"RepairMode", group->GetBool(W(u"Repair")));
    if (changed && (Is(parameter, u"Repair") || Is(parameter, u"RepairMode"))) {
        if (group->GetBool(W(u"Repair"))) {
            const int mode = group->GetInt(W(u"RepairMode"));
            // The inverse of FollowRepairOptions: mode 1 gives creation mode 1 for the first
            // support and 2 for the second, mode 2 gives 2 for both.
            group->SetInt(W(u"Support1CreationMode"), (mode == 0 || mode == 2) ? 2 : 1);
            group->SetInt(W(u"Support2CreationMode"), (mode == 1 || mode == 2) ? 2 : 1);
        } else {
            group->SetInt(W(u"Support1CreationMode"), 1);
            group->SetInt(W(u"Support2CreationMode"), 1);
        }
    }
    // Stored after ApplyContinuityRules has made its comparison. Doing it earlier would hide every
    // change from that method.
    m_previousContinuity[0] = group->GetInt(W(u"Continuity"));
    m_previousContinuity[1] = group->GetInt(W(u"Continuity2"));
    // An undo or redo is reported without the change flag, so the states derived from the restored
    // values are worked out again here.
    if (!changed && Is(parameter, u"UndoRedoToggle")) {
        UpdateSegmentation(false, false, true);
        RefreshToolAttributes(W(u"FilletToolParArray"), W(u"FlangeToolLength"), W(u"Radius"), W(u"Radius2"));
        UpdateToleranceButton(W(u"NewNormalTolerance"));
    }
    if (changed) {
        if (Is(parameter, u"Segmentation")) {
            UpdateSegmentation(false, true, true);
        } else if (Is(parameter, u"Parametrisierung")) {
            UpdateOrderMode(true, true);
        }
    }
    const int orderMode = group->GetInt(W(u"OrderDefMode"));
    // Modes 1 to 3 settle the order themselves, which locks both the order field and its tool. Any
    // other mode, such as -1, leaves the order to the user.
    const bool ownOrder = orderMode != 1 && orderMode != 2 && orderMode != 3;
    SetEnabled(u"ApproxOrder", ownOrder);
    SetEnabled(u"OrderToolSupport", ownOrder);
    if (changed) {
        if (Is(parameter, u"ApproxTolerance") || Is(parameter, u"NewNormalTolerance") ||
            Is(parameter, u"SegmentTolerance")) {
            UpdateToleranceButton(W(u"NewNormalTolerance"));
            if (Is(parameter, u"SegmentTolerance")) {
                ApplyRipRule();
            }
        } else if (Is(parameter, u"GetTolerances")) {
            ApplyGlobalTolerances(W(u"NewNormalTolerance"));
            // The rip value is bounded by the segment tolerance, so the rule is applied again
            // after the tolerances have been taken over.
            ApplyRipRule();
        }
    }
}

// An id from 0 on names a changed value, -1 is the opening pass and -2 clears the mark for a
// pending apply. The steps run in a fixed order; a null parameter matches no name, so the rules
// that need one stay idle.
void RynUIFilletCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // Keeps the group alive to the end of the call, as the steps below all work on its raw
    // pointer.
    HevKrRefPtr<HevKrParUI> hold(group);
    const bool initialised = idOrCode == -1;
    if (idOrCode == -2) {
        group->needsApply = false;
    }
    if (initialised) {
        Initialise();
    }
    HevKrRefPtr<HevKrParBase> parameter;
    if (idOrCode >= 0) {
        group->FindById(idOrCode, parameter, -1);
        // An id that is not found leaves the parameter null and clears the pending apply; the
        // general rules below still run.
        if (!parameter) {
            group->needsApply = false;
        } else if (Is(parameter.Get(), u"TabPage")) {
            const int page = group->GetInt(W(u"TabPage"));
            // Pages 0 and 1 leave a running selection open; turning to any other page ends it.
            if (page != 0 && page != 1 && GetSelectionRequest() != nullptr) {
                GetSelectionRequest()->EndSelection();
            }
        }
    }
    HevKrParBase* p = parameter.Get();
    // Variable chordal rule.
    if (group->GetBool(W(u"VariableFillet"))) {
        if (group->GetBool(W(u"ChordalMode"))) {
            group->SetInt(W(u"ChordalType"), 0);
            group->SetWString(W(u"RadiusText"), m_lengthText);
        } else {
            group->SetWString(W(u"RadiusText"), m_radiusText);
        }
    }
    bool radiusChanged = false;
    if (idOrCode >= 0 || initialised) {
        // Result state.
        if (changed && Is(p, u"CommandStatus") && group->GetInt(W(u"CommandStatus")) > 0) {
            if (RynFilletOperator* op = FilletOperator()) {
                op->ReleasePreparedSupports();
            }
        }
        if (Is(p, u"TransactionSuccess") || Is(p, u"ResultTrimDone")) {
            const int success = group->GetInt(W(u"TransactionSuccess"));
            const int trims = (group->GetBool(W(u"TrimOption")) ? 1 : 0) + 2 * (group->GetBool(W(u"TrimOption2")) ? 1 : 0);
            // Nothing is pending once the status is neither 3 nor 4 and the trims done equal those
            // wanted. If both supports are to be trimmed the wanted number is 3, and a result of 1
            // keeps the apply pending.
            group->needsApply = !(success != 3 && success != 4 && group->GetInt(W(u"ResultTrimDone")) == trims);
        }
        if (initialised) {
            // The dialog's summarised trim and repair values are no operator values, so they are
            // derived from the operator's options when the dialog opens.
            FollowTrimOptions();
            FollowRepairOptions();
            // Whether the sides are set individually is not linked from the operator either.
            // Differing continuities show it, and without this the coupling rule would make them
            // equal.
            group->SetBool(W(u"IndividualContinuity"),
                           group->GetInt(W(u"Continuity2")) != group->GetInt(W(u"Continuity")));
            ApplyRipRule();
        }
        HandleCommonParameter(changed, p);
        if (changed && !Is(p, u"TabPage")) {
            group->needsApply = true;
        }
        if (changed) {
            // Comes before the tool positions are computed, since those read the orientation flags
            // that are toggled here.
            ApplyInversion(p);
        }
        // Radii (constant and variable fillets).
        if (changed && (Is(p, u"Radius") || Is(p, u"Radius2"))) {
            radiusChanged = true;
            const bool first = Is(p, u"Radius");
            if (ShiftDown()) {
                // The slots are the first and the last of the radius list. The list still holds
                // the old radii, because the new snapshot is taken at the end of this method.
                ShiftRadiiTogether(first ? 0 : static_cast<int>(m_radiusList.size()) - 1);
            } else {
                // Ctrl makes the fillet variable first, so the test below no longer carries the
                // new radius over to the other end.
                if (CtrlDown()) {
                    group->SetBool(W(u"VariableFillet"), true);
                }
                // A constant fillet, or one without a separate end, has the same radius
                // throughout, so the edited end is copied to the other end and to every tool. A
                // variable one changes at this end alone.
                if (!group->GetBool(W(u"VariableFillet")) || m_noSeparateEnd) {
                    const double r = group->GetDouble(W(first ? u"Radius" : u"Radius2"));
                    group->SetDouble(W(first ? u"Radius2" : u"Radius"), r);
                    if (auto* array = dynamic_cast<HevKrParArray*>(group->FindParameter(W(u"FilletToolParArray")).Get())) {
                        for (int i = 0; i < array->GetCount(); ++i) {
                            HevKrRefPtr<HevKrParList> element;
                            if (array->GetElement(i, element)) {
                                element->SetDouble(W(u"FlangeToolLength"), r);
                            }
                        }
                    }
                }
            }
        } else if (changed) {
            if (Is(p, u"VariableFillet")) {
                if (!group->GetBool(W(u"VariableFillet"))) {
                    // Going back to a constant fillet removes the tools and spreads the start
                    // radius; the end radius set before is given up.
                    if (RynFilletOperator* op = FilletOperator()) {
                        op->RemoveTool(-1);
                    }
                    const double r = group->GetDouble(W(u"Radius"));
                    group->SetDouble(W(u"Radius2"), r);
                    if (auto* array = dynamic_cast<HevKrParArray*>(group->FindParameter(W(u"FilletToolParArray")).Get())) {
                        for (int i = 0; i < array->GetCount(); ++i) {
                            HevKrRefPtr<HevKrParList> element;
                            if (array->GetElement(i, element)) {
                                element->SetDouble(W(u"FlangeToolLength"), r);
                            }
                        }
                    }
                }
                MarkUndoStep();
            } else if (Is(p, u"FilletRadiusLawType")) {
                if (ValidateSelection()) {
                    MarkUndoStep();
                }
            } else if (Is(p, u"FormFactor")) {
                MarkUndoStep();
            } else if (Is(p, u"FormMode")) {
                if (group->GetBool(W(u"FormMode"))) {
                    // Lifts both continuities to at least 2, the minimum ApplyFormRule demands;
                    // otherwise it would switch the form mode off at the next change of a
                    // continuity. A side at 3 stays at 3.
                    group->SetInt(W(u"Continuity"), std::max(2, group->GetInt(W(u"Continuity"))));
                    group->SetInt(W(u"Continuity2"), std::max(2, group->GetInt(W(u"Continuity2"))));
                }
                SetEnabled(u"FormFactor", group->GetBool(W(u"FormMode")));
                MarkUndoStep();
            } else if (Is(p, u"CurvatureFittingMode")) {
                ApplyFitting();
            }
        }
    }
    // The tool array.
    if (changed && p != nullptr) {
        // Runs before the tool positions are computed, so those already see the new number of
        // tools and a fillet that may have become variable.
        ApplyToolArray(p);
    }
    // Tool positions.
    if (initialised || Is(p, u"TransactionSuccess") ||
        (changed && (Is(p, u"Surface1") || Is(p, u"Surface2") || Is(p, u"HoldCurve1") || Is(p, u"HoldCurve2") ||
                     Is(p, u"SpineCurve") || Is(p, u"SharpEdgeTolerance") || Is(p, u"OrientSurface1") ||
                     Is(p, u"FilletInversionTool1") || Is(p, u"OrientSurface2") || Is(p, u"FilletInversionTool2") ||
                     Is(p, u"Radius")))) {
        // Needed when supports, curves, orientation or the first radius change, and after a
        // finished run, which is handled even without the change flag.
        ComputeToolPositions(p, initialised);
    }
    // The counterpart of ApplyThirdSurface: once a hold curve is present, the third surface and
    // its arrow have to go. Clearing a hold curve leaves the third surface in place.
    if ((Is(p, u"HoldCurve1") || Is(p, u"HoldCurve2")) && (HasTopObject(u"HoldCurve1") || HasTopObject(u"HoldCurve2"))) {
        if (auto* third = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(W(u"Surface3")).Get())) {
            third->RemoveAllBRepAccesses();
        }
        SetVisible(u"FilletInvPosDir3", false);
    }
    if (changed && Is(p, u"Surface3")) {
        ApplyThirdSurface();
    }
    ApplySpine(initialised, p);
    if (initialised) {
        // In the opening pass the supports tell whether there can be a domain at all. Later a
        // reported number of domains is itself the sign of a result.
        UpdateDomainIndicator(HasTopObject(u"Surface1") && HasTopObject(u"Surface2"));
    } else if (Is(p, u"NumberOfDomainsInResult")) {
        UpdateDomainIndicator(true);
    }
    if (changed && Is(p, u"DomainIndicator") && group->GetInt(W(u"DomainIndicator")) > 0) {
        if (RynFilletOperator* op = FilletOperator()) {
            op->ComputeDomain(group->GetInt(W(u"DomainIndicator")));
        }
    }
    if (Is(p, u"RipMode")) {
        const double segment = group->GetDouble(W(u"SegmentTolerance"));
        // Leaving the rip mode sets the value to 0.1, or to the segment tolerance if that is
        // smaller: a tolerance of 0.05 gives 0.05. ApplyRipRule then sets the maximum and the
        // locks to match.
        group->SetDouble(W(u"FilletDoubleValue"), group->GetBool(W(u"RipMode")) ? segment : std::min(0.1, segment));
        group->SetBool(W(u"RipCollinearity"), true);
        ApplyRipRule();
    }
    // Must come before the enabled states, which depend on the continuities after coupling.
    ApplyContinuityRules(p);
    if (changed || initialised || Is(p, u"TransactionSuccess") || Is(p, u"UndoRedoToggle")) {
        ApplyEnabledStates(changed, initialised);
    }
    ApplyTrimRepairAndTolerances(changed, p);
    // Closing.
    SetEnabled(u"NormalProblemTolerance", !group->GetBool(W(u"NewAlgorithm")));
    // Overcrowning needs continuity 0 on both sides. This is the opposite direction of the rule
    // that switches overcrowning off when a continuity rises.
    if (changed && Is(p, u"OvercrowningChecked")) {
        group->SetInt(W(u"Continuity"), 0);
        group->SetInt(W(u"Continuity2"), 0);
    }
    if (changed && (Is(p, u"Surface1") || Is(p, u"Surface2"))) {
        // Type 1 works with one set of surfaces, so Surface1 is enough there; other types show the
        // radius tools when both supports are present.
        const bool show = HasTopObject(u"Surface1") && (HasTopObject(u"Surface2") || m_filletType == 1);
        SetVisible(u"FilletPosDirTool", show);
        SetVisible(u"FilletPosDirTool2", show);
    }
    OnOvercrowningChanged(p);
    SetEnabled(u"OrthogonalMode", group->GetInt(W(u"ArcOrientationMode")) != 0);
    // The chordal radius is a number of its own for type 3 and stays locked for every other type.
    SetEnabled(u"ChordalRadius", group->GetBool(W(u"ChordalMode")) && group->GetInt(W(u"ChordalType")) == 3);
    // Taken last, because a Shift edit in this call has to be measured against the old radii. From
    // here on the new ones are the base.
    if (radiusChanged || (changed && Is(p, u"FlangeToolLength"))) {
        SnapshotRadii();
    }
}

/*
 * Runs the dialog of a reflection analysis: it links the operator's values, adds a dialog-only
 * CreateCurves switch and fills in the light plane and eye point for the preset plane types. Code
 * -1 refreshes the display and either updates the states or asks for an input; other notifications
 * are handled by parameter name and end in UpdateStates. Whether Input holds objects governs the
 * visibility of LightPlane and the use of CreateCurves. Plane types 0 to 2 come from a fixed
 * table, while type 3 follows the input and leaves the plane free to move.
 */
#include "interaction/controllers/RynUIReflectionsCtrl.h"

#include <iterator>
#include <limits>

#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynUILineAnalysisRules.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrAnalysisOperator.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"

namespace {

HevKrWString RfW(const char16_t* text) { return HevKrWString(text); }

// Given to SetRange as the upper bound of Distance, where there is no number to state. NaN is
// unequal even to itself, so it can be recognised only by an isnan-style test, not with ==.
constexpr double kRfLeave = std::numeric_limits<double>::quiet_NaN();

// In link order.
const char16_t* const kRfLinked[] = {
    u"Input",     u"LightPlane", u"PlaneType",    u"EyeX",            u"EyeY",
    u"EyeZ",      u"Number",     u"Distance",     u"Tolerance",       u"IndColor",
    u"DisplayColor", u"IndividualColor", u"RunCreateCurves", u"FeatureVisible",
};
// CreateCurves belongs to the dialog alone; RunCreateCurves is its counterpart among the linked
// operator values.
const char16_t* const kRfDialogNames[] = {u"CreateCurves"};
const RynLookedUpName kRfLookedUp[] = {
    {u"Input", HevKrParKindFeatureInput}, {u"LightPlane", HevKrParKindFrame},  {u"PlaneType", HevKrParKindInt},
    {u"EyeX", HevKrParKindDouble},        {u"EyeY", HevKrParKindDouble},       {u"EyeZ", HevKrParKindDouble},
    {u"IndColor", HevKrParKindBool},      {u"DisplayColor", HevKrParKindInts}, {u"IndividualColor", HevKrParKindInts},
    {u"RunCreateCurves", HevKrParKindBool}, {u"CreateCurves", HevKrParKindBool},
};

// Accepts a null parameter, which matches no name.
bool RfIs(const HevKrParBase* parameter, const char16_t* name) {
    return parameter != nullptr && parameter->GetName() == RfW(name);
}

// Each preset: the direction d the plane faces away from, its first axis a,
// the origin and the eye point. The plane's X axis is a, its Y axis
// unit(a x d), so its normal is -d.
struct RfPreset {
    double d[3];
    double a[3];
    double origin[3];
    double eye[3];
};
// Indexed directly by PlaneType, so the order of the rows is fixed. A further row also needs the
// range check in GetPreset widened, and type 3 already has another meaning.
constexpr RfPreset kRfPresets[3] = {
    {{1, 0, 0}, {0, 0, 1}, {-2000, 0, 0}, {500, -1200, 0}},
    {{0, 1, 0}, {0, 0, 1}, {0, -2000, 0}, {-1200, 0, 500}},
    {{0, 0, 1}, {1, 0, 0}, {0, 0, 2000}, {0, -1200, 500}},
};

}  // namespace

const std::vector<const char16_t*>& RynUIReflectionsCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kRfLinked), std::end(kRfLinked));
    return names;
}

const std::vector<const char16_t*>& RynUIReflectionsCtrl::GetDialogNames() {
    static const std::vector<const char16_t*> names(std::begin(kRfDialogNames), std::end(kRfDialogNames));
    return names;
}

const std::vector<RynLookedUpName>& RynUIReflectionsCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names(std::begin(kRfLookedUp), std::end(kRfLookedUp));
    return names;
}

// Returns false for a type outside 0 to 2 and then leaves plane and eye untouched, so callers must
// check the result or initialise both.
bool RynUIReflectionsCtrl::GetPreset(int planeType, KrxMatPlane& plane, double eye[3]) {
    if (planeType < 0 || planeType > 2) {
        return false;
    }
    const RfPreset& p = kRfPresets[planeType];
    const Krx3DVector a(p.a[0], p.a[1], p.a[2]);
    const Krx3DVector d(p.d[0], p.d[1], p.d[2]);
    // For type 2, a = (1, 0, 0) and d = (0, 0, 1) give y = (0, -1, 0), and the normal a x y is (0,
    // 0, -1), that is -d.
    Krx3DVector y = a.Cross(d);
    // Each row needs a and d that are not parallel, otherwise the length is zero and this divides
    // by it. In the present rows they are perpendicular unit vectors, so the length is 1.
    y = y * (1.0 / y.Length());
    plane.SetOrigin(Krx3DPoint(p.origin[0], p.origin[1], p.origin[2]));
    plane.SetAxes(a, y);
    for (int i = 0; i < 3; ++i) {
        eye[i] = p.eye[i];
    }
    return true;
}

RynUIReflectionsCtrl::RynUIReflectionsCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynReflections", 14, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kRfLinked) {
        // LightPlane is the one parameter linked with both extra flags set.
        const bool plane = RfW(name) == RfW(u"LightPlane");
        LinkParameter(operatorList, RfW(name), nullptr, plane, plane);
    }
    auto createCurves = HevKrMakeRef<HevKrParUIValue>(RfW(u"CreateCurves"), 0, true);
    createCurves->SetBool(false);
    // Starts off and locked, because there is nothing to create curves from until Input holds
    // objects; UpdateStates unlocks it.
    createCurves->SetEnabled(false);
    AddDialogParameter(HevKrRefPtr<HevKrParBase>(createCurves.Get()));
    InitDialogParameters(operatorList);
    // Hidden for the same reason, and shown by UpdateStates under the same condition.
    RynLineAnalysis::SetVisible(group, u"LightPlane", false);
    for (const char16_t* eye : {u"EyeX", u"EyeY", u"EyeZ"}) {
        RynLineAnalysis::SetRange(group, eye, -1.0e6, 1.0e6, 1.0, 0);
    }
    RynLineAnalysis::SetRange(group, u"Number", 1.0, 10.0, 1.0, 2);
    RynLineAnalysis::SetRange(group, u"Distance", 1.0, kRfLeave, 100.0, 2);
    RynLineAnalysis::SetRange(group, u"Tolerance", 0.001, 1.0, 0.01, 2);
    const int types[] = {6};
    RynLineAnalysis::SetUpAnalysedInput(group, u"Input", types, 1, GetSelectionRequest());
    group->storeSettings = true;
}

RynUIReflectionsCtrl::~RynUIReflectionsCtrl() = default;

// Gives null when there is no build operator, when it is of another class, or when it is an
// analysis of another feature type. The class alone does not identify the reflections, hence the
// comparison of the type text.
HevKrAnalysisOperator* RynUIReflectionsCtrl::AnalysisOperator() const {
    auto* op = dynamic_cast<HevKrAnalysisOperator*>(GetBuildOperator());
    return op != nullptr && op->GetFeatureType() == RfW(u"HevKrReflections") ? op : nullptr;
}

// Depends only on the current content of Input, so it can be called repeatedly and after any
// change.
void RynUIReflectionsCtrl::UpdateStates() {
    HevKrParUI* group = Group();
    const bool h = RynLineAnalysis::InputHoldsObjects(group, u"Input");
    RynLineAnalysis::SetVisible(group, u"LightPlane", h);
    RynLineAnalysis::SetEnabled(group, u"CreateCurves", h);
}

// Writes the preset for types 0 to 2. For any other type plane and eye keep their values and only
// the tool's locks are released. Without a PlaneType value nothing happens, not even an undo step.
void RynUIReflectionsCtrl::ApplyPlaneType() {
    HevKrParUI* group = Group();
    if (!RynLineAnalysis::HasValue(group, u"PlaneType", HevKrParKindInt)) {
        return;
    }
    const int type = group->GetInt(RfW(u"PlaneType"));
    KrxMatPlane preset;
    double eye[3] = {0, 0, 0};
    const bool fixed = GetPreset(type, preset, eye);
    if (fixed) {
        HevKrRefPtr<HevKrParValue> value;
        if (RynLineAnalysis::HasValue(group, u"LightPlane", HevKrParKindFrame)) {
            group->FindChildValue(RfW(u"LightPlane"), value);
        }
        if (value) {
            HevKrParValueAccess access(value);
            // Starts from the current plane and replaces its origin and axes. Type 0 gives origin
            // (-2000, 0, 0), X axis (0, 0, 1) and Y axis (0, 1, 0).
            KrxMatPlane plane = access.GetPlane();
            Krx3DPoint origin;
            Krx3DVector x;
            Krx3DVector y;
            preset.GetOrigin(origin);
            preset.GetXAxis(x);
            preset.GetYAxis(y);
            plane.SetOrigin(origin);
            plane.SetAxes(x, y);
            access.SetPlane(plane);
        }
        const char16_t* names[3] = {u"EyeX", u"EyeY", u"EyeZ"};
        for (int i = 0; i < 3; ++i) {
            // Each coordinate is checked separately, so a missing one does not keep the others
            // from being set.
            if (RynLineAnalysis::HasValue(group, names[i], HevKrParKindDouble)) {
                group->SetDouble(RfW(names[i]), eye[i]);
            }
        }
    }
    // A preset plane keeps its place: the tool offers neither its two moves
    // in the plane nor a new orientation.
    auto* plane = dynamic_cast<HevKrParUIValue*>(group->FindParameter(RfW(u"LightPlane")).Get());
    if (plane != nullptr && plane->GetKind() == HevKrParKindFrame) {
        if (HevKrParUIToolAttr* attributes = HevKrParUIToolAttr::Of(*plane)) {
            // The same flag locks and unlocks: going from type 1 to type 3 passes false and frees
            // the tool again. The changes are published once, after the three flags are set.
            attributes->SetXFixed(fixed);
            attributes->SetYFixed(fixed);
            attributes->SetOrientationFixed(fixed);
            plane->PublishAttributeChanges();
        }
    }
    MarkUndoStep();
}

void RynUIReflectionsCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrRefPtr<HevKrParUI> group(Group());
    if (!group) {
        return;
    }
    // This code names no parameter, so it is handled before the lookup and returns on its own.
    if (idOrCode == -1) {
        HevKrAnalysisOperator* op = AnalysisOperator();
        if (op != nullptr && RynLineAnalysis::HasColourValues(group.Get())) {
            // Keeps the operator alive for the duration of the display update.
            HevKrRefPtr<HevKrBuildOperator> held(op);
            // The reflection display brings "DisplayColor" to the global
            // colour while "IndColor" is off.
            op->UpdateDisplay();
        }
        // Preview and OK are enabled here whether or not Input holds objects.
        group->SetPreviewEnabled(true, false);
        group->SetOkEnabled(true, false);
        if (RynLineAnalysis::InputHoldsObjects(group.Get(), u"Input")) {
            UpdateStates();
        } else if (auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(RfW(u"Input")).Get())) {
            // With an empty Input the user is asked to select; LightPlane and CreateCurves stay as
            // they were.
            input->RequestSelection(false);
        }
        return;
    }
    HevKrRefPtr<HevKrParBase> parameter;
    // Other negative codes leave the parameter empty and end at the next test. Zero is accepted as
    // an id here.
    if (idOrCode >= 0) {
        group->FindById(idOrCode, parameter, -1);
    }
    if (!changed || !parameter) {
        return;
    }
    HevKrParBase* p = parameter.Get();
    HandleCommonParameter(changed, p);
    // Read once after the change, so the branches below see the new content of Input.
    const bool h = RynLineAnalysis::InputHoldsObjects(group.Get(), u"Input");
    if (RfIs(p, u"Input")) {
        MarkUndoStep();
        if (h) {
            // Only type 3 moves the plane to the new input; a preset plane stays where the table
            // put it.
            if (RynLineAnalysis::HasValue(group.Get(), u"PlaneType", HevKrParKindInt) &&
                group->GetInt(RfW(u"PlaneType")) == 3) {
                RynLineAnalysis::MovePlaneToInput(group.Get(), u"Input", u"LightPlane");
            }
            if (GetSelectionRequest() != nullptr) {
                GetSelectionRequest()->EndSelection();
            }
        }
    } else if (RfIs(p, u"CreateCurves")) {
        if (RynLineAnalysis::HasValue(group.Get(), u"RunCreateCurves", HevKrParKindBool)) {
            // The new value of CreateCurves is not read: any change of it requests the curves. The
            // request is set before the undo step is marked.
            group->SetBool(RfW(u"RunCreateCurves"), true);
        }
        MarkUndoStep();
    } else if (RfIs(p, u"PlaneType")) {
        // Marks its own undo step, so none is added here.
        ApplyPlaneType();
    } else if (RfIs(p, u"IndColor") || RfIs(p, u"DisplayColor")) {
        RynLineAnalysis::SyncAnalysisColor(group.Get(), p, AnalysisOperator());
    } else if (h) {
        // Reached by the remaining parameters, such as EyeX or Number. Without an input they
        // record no undo step.
        MarkUndoStep();
    }
    // Runs after each branch above, so the states also follow when Input has been emptied.
    UpdateStates();
}

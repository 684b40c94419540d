/*
 * Runs the dialog of a shading analysis: it links the operator's values into one group, adds a few
 * switches of its own, and keeps dependent values consistent while the user edits them. The
 * constructor builds the group, finds the inputs and sets ranges; after that, control enters
 * through OnParameterChanged, which refreshes the states for the current "ShadingType" and hands
 * the edited value to ApplyByName. Picked objects sit in "Input" and are copied to "Surface", the
 * set that is analysed. The "Direction" frame is shared by the axis switches, the split-line
 * reference and the tunnel preview. A pair of event handlers keeps "FeatureVisible" in step with
 * the global shading display.
 */
#include "interaction/controllers/RynUIHighlightsCtrl.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "analysis/shading/HevKrFeatureShadingInfo.h"
#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrEventsGeneral.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/features/HevKrSubFeatIterator.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "topology/HevKrTopBody.h"

namespace {

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// Marks a table cell as "do not touch". NaN compares unequal even to itself, so the loop that
// reads the table has to test it with isnan and not with ==.
constexpr double kLeave = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

// The constructor links in exactly this order, and GetLinkedNames hands out the same array, so the
// published list and the real linking cannot drift apart. A name added here is linked without
// further code, but it still needs a branch in ApplyByName if other values depend on it.
const char16_t* const kLinkedNames[] = {
    // stripes and their int twins
    u"Density", u"Width", u"Sharpness", u"MaterialMix", u"RainbowDensity", u"IntDensity", u"IntWidth",
    u"IntSharpness", u"IntMaterialMix", u"IntRainbowDensity",
    // texture switches
    u"Grid", u"NewTexture", u"Subdivide", u"PlusRed", u"RainbowColors", u"TunnelMode", u"TunnelRadius",
    u"AngleDistribution",
    // tessellation
    u"ReTessellate", u"TessellateSAG", u"PreciseType",
    // split lines
    u"SplitlinesReference", u"SplitlinesAngle", u"SplitComputeBestDir", u"SplitlineMinValue",
    u"ShadingType", u"SplitlineAdjNormal",
    // flat spots
    u"FlatCurvatureRadius", u"FlatControlRadius", u"FlatGridRatio", u"FlatMinCurvature", u"FlatTopoCheck",
    u"FlatNumPoints", u"FlatCheckDisplay", u"ProgressTask",
    // curvature colours
    u"CurvRadius1", u"CurvRGB1", u"CurvRadius2Active", u"CurvRadius2", u"CurvRGB2", u"CurvRadius3Active",
    u"CurvRadius3", u"CurvRGB3", u"CurvRadius4Active", u"CurvRadius4", u"CurvRGB4", u"CurvRGBOK", u"CurvMinValue",
    u"CurvMaxValue", u"HeadImpact", u"HeadImpactDiameter", u"HeadImpacted", u"UpdateNeeded", u"CurvInvertNormals",
    u"CurvMinPos",
    // radius colours
    u"RadiusMinColor", u"RadiusMaxColor", u"RadiusUseIntColor", u"RadiusIntColor", u"RadiusIncrement",
    u"RadiusUseNumber", u"RadiusNumber", u"RadiusLimit", u"RadiusDisplayData", u"RadiusMinValue",
    u"RadiusMaxValue",
    // depth colours
    u"Distance1", u"DistRGB1", u"Distance2", u"DistRGB2", u"Distance3", u"DistRGB3", u"Distance4", u"DistRGB4",
    u"Distance5", u"DistRGB5", u"DistRGBOut", u"DistMaxValue", u"DistComputeBestDir",
    // rendering material and lights
    u"Ambient", u"Diffuse", u"Specular", u"Roughness", u"Transparent", u"Reflection", u"Refraction",
    u"ReflImageType", u"NumberNeonLights", u"DistReflection", u"UseStandardColor", u"DiffuseColor", u"DiffuseH",
    u"DiffuseL", u"DiffuseS", u"LightActive1", u"LightAmbient1", u"LightDiffuse1", u"LightSpecular1",
    u"LightActive2", u"LightAmbient2", u"LightDiffuse2", u"LightSpecular2",
    // reflection image
    u"FileBox", u"ImageNameList", u"ImagePathList", u"ImageExtensionList", u"ImagePathName",
    // frames
    u"Direction", u"Direction2",
    u"DirectionView", u"DirectionView2", u"Dir1ViewDependent", u"VisibleOnly",
    // inputs
    u"Surface", u"Input", u"InputAll", u"RefSurface", u"MaterialPicker",
};

// Reached by name by the reactions beyond the linked list: the task switch
// of "ProgressTask" and the created dialog values.
const char16_t* const kLookedUpNames[] = {
    u"InterruptableTask", u"MaterialPickerToggle", u"FeatureVisible", u"XType", u"YType", u"ZType",
};

// One row of the constructor's set-up table. Any numeric cell may be kLeave, which keeps what the
// value already has, so a row can set a default alone, limits alone, or both.
struct Range {
    const char16_t* name;
    double value;  // NaN: left
    double minimum;
    double maximum;
    double step;
    // When true the value gets display hint 2, the same hint given to the names in the list after
    // the table.
    bool stored;
};

}  // namespace

// The vector is built on the first call and then shared, so callers may keep the reference for the
// life of the program.
const std::vector<const char16_t*>& RynUIHighlightsCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kLinkedNames), std::end(kLinkedNames));
    return names;
}

const std::vector<const char16_t*>& RynUIHighlightsCtrl::GetLookedUpNames() {
    static const std::vector<const char16_t*> names(std::begin(kLookedUpNames), std::end(kLookedUpNames));
    return names;
}

// The order of the steps matters. The group must exist before anything is linked or added, and
// FindMembers must come after the linking because it looks inputs up by name. The ranges come
// last, as they write to values that have to be in the group by then.
RynUIHighlightsCtrl::RynUIHighlightsCtrl(HevKrParList* operatorList) {
    // 2. The group.
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynHighlights", 13, 26, true);
    HevKrParUI* group = Group();
    // 3. The operator's values; the two frames as frames.
    for (const char16_t* name : kLinkedNames) {
        const HevKrWString w(name);
        if (w == W(u"Direction") || w == W(u"Direction2")) {
            // The two frames go through LinkParameterAs with an explicit kind, unlike the other
            // names, because later code reads and writes them as planes through
            // HevKrParValueAccess.
            LinkParameterAs(operatorList, w, 14, false, false);
        } else {
            LinkParameter(operatorList, w, nullptr, w == W(u"CurvMinPos"), false);
        }
    }
    // 4. The dialog's own values.
    auto addBool = [group](const char16_t* name) {
        // Each dialog switch starts off. The value is returned so that the caller can keep it, as
        // is done for "FeatureVisible", whose changes are subscribed to directly.
        auto value = HevKrMakeRef<HevKrParUIValue>(W(name), 0, true);
        value->SetBool(false);
        group->AddParameter(value);
        return value;
    };
    addBool(u"MaterialPickerToggle");
    m_featureVisible = addBool(u"FeatureVisible");
    // The two subscriptions point at each other: the switch drives the global shading, and the
    // shading's event drives the switch. OnShadingVisibleChanged writes only a differing value,
    // which is what stops them from triggering each other endlessly.
    Subscribe(m_featureVisible.Get(), HevKrEventParUIValue::ValueChanged(), &RynUIHighlightsCtrl::OnFeatureVisibleChanged,
              0);
    Subscribe(&HevKrGlobalShadingInfo::GetInstance(), HevKrEventsGeneral::VisibleChanged(),
              &RynUIHighlightsCtrl::OnShadingVisibleChanged, 0);
    addBool(u"XType");
    addBool(u"YType");
    addBool(u"ZType");
    // 5.
    InitDialogParameters(operatorList);
    // 6. Every accepted change is applied at once.
    group->autoApply = true;
    group->SetOkEnabled(true, false);
    group->storeSettings = true;
    // 7.
    FindMembers();
    // FindMembers has to run before the input set-up below, since m_input and m_splitReference are
    // empty until then and both blocks would be skipped without notice.
    for (const char16_t* name : {u"VisibleOnly", u"InputAll"}) {
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(name)).Get())) {
            value->SetDisplayHint(2);
        }
    }
    // 8. The picked objects and the split-line reference.
    if (m_input) {
        m_input->SetPrompt(W(u"MaterialElementSelection"));
        // The count-report flag and the multiple-pick setting are read from the input and passed
        // straight back, so this call changes just the other selection settings.
        m_input->SetSelectionMode(1, 0, m_input->GetCountReportFlag(), 0, false, m_input->IsMultiplePick());
        m_input->SetAllowedType(6);
        m_input->SetItemMarkingOff(true);
        // Known to the request but not one of its inputs: the request
        // accepts every selection the input asks for without making it its
        // current one, so switching "InputAll" off starts the pick without
        // the pick moving on to the split-line reference. Without a request
        // no selection of the input would ever start.
        m_input->SetSelectionRequest(GetSelectionRequest());
    }
    if (m_splitReference) {
        m_splitReference->SetPrompt(W(u"SelectSplitlinesReference"));
        // Unlike the picked objects, the reference passes false where they pass their
        // multiple-pick setting, because DirectionFromReference evaluates just the object at index
        // 0.
        m_splitReference->SetSelectionMode(1, 1, m_splitReference->GetCountReportFlag(), 0, false, false);
        m_splitReference->SetAllowedType(3);
        m_splitReference->SetSelectionFlag(false);
        m_splitReference->SetSelectionRequest(GetSelectionRequest());
        // The reference is registered, in contrast to the picked objects above, so it is one of
        // the request's own inputs.
        m_splitReference->RegisterWithRequest();
    }
    // 9. Ranges, defaults and storage flags.
    const double radiusLimit = GetDouble(u"RadiusLimit");
    // The maximum of "RadiusIncrement" is the value "RadiusLimit" has at this moment. Later edits
    // of the limit are followed in the "RadiusLimit" branch of ApplyByName, so the two places
    // belong together. The step of "SplitlinesAngle" is pi/180, one degree in radians, within a
    // range of -pi to pi.
    const Range ranges[] = {
        {u"TessellateSAG", kLeave, 0.0001, 1.0, 0.001, true},
        {u"Density", 50, 1, 100, 1, true},
        {u"Width", 50, 1, 100, 1, true},
        {u"Sharpness", 80, 1, 100, 1, true},
        {u"MaterialMix", 0, 0, 100, 1, true},
        {u"RainbowDensity", 10, 1, 30, 1, true},
        {u"TunnelRadius", 2000, 100, 10000, 100, true},
        {u"IntDensity", kLeave, 1, 100, kLeave, false},
        {u"IntWidth", kLeave, 1, 100, kLeave, false},
        {u"IntSharpness", kLeave, 1, 100, kLeave, false},
        {u"IntMaterialMix", kLeave, 0, 100, kLeave, false},
        {u"IntRainbowDensity", kLeave, 1, 30, kLeave, false},
        {u"NewTexture", 1, kLeave, kLeave, kLeave, true},
        {u"SplitlinesAngle", kLeave, -kPi, kPi, 0.017453292519943295, true},
        {u"FlatCurvatureRadius", kLeave, 1, 1000000, 1, true},
        {u"FlatControlRadius", kLeave, 0.1, 100, 0.1, true},
        {u"FlatGridRatio", kLeave, 0.1, 100, 0.1, true},
        {u"CurvRadius1", kLeave, 0.1, 1e10, 1, true},
        {u"CurvRadius2", kLeave, 0.1, 1e10, 1, true},
        {u"CurvRadius3Active", 0, kLeave, kLeave, kLeave, false},
        {u"HeadImpactDiameter", kLeave, 1, 1000, 1, true},
        {u"RadiusIncrement", kLeave, 1, radiusLimit, kLeave, true},
        {u"RadiusNumber", kLeave, 2, kLeave, kLeave, true},
        {u"RadiusLimit", kLeave, 100, kLeave, kLeave, true},
        {u"Distance1", kLeave, 1, 100000, 1, true},
        {u"Distance2", kLeave, 1, 100000, 1, true},
        {u"Distance3", kLeave, 1, 100000, 1, true},
        {u"Distance4", kLeave, 1, 100000, 1, true},
        {u"Distance5", kLeave, 1, 100000, 1, true},
        {u"Ambient", 10, 0, 100, 1, true},
        {u"Diffuse", 50, 0, 100, 1, true},
        {u"Specular", 0, 0, 100, 1, false},
        {u"Roughness", 20, 0, 100, 1, true},
        {u"Transparent", 0, 0, 100, 1, true},
        {u"Reflection", 0, 0, 100, 1, true},
        {u"Refraction", 1.51, 1, 2.4, 0.01, true},
        {u"DiffuseH", 20, 0, 360, 1, true},
        {u"DiffuseL", 90, 0, 100, 1, true},
        {u"DiffuseS", 20, 0, 100, 1, true},
        {u"LightAmbient1", 25, 0, 100, 1, true},
        {u"LightDiffuse1", 50, 0, 100, 1, true},
        {u"LightSpecular1", 50, 0, 100, 1, true},
        {u"NumberNeonLights", 10, 0, 20, 1, true},
    };
    for (const Range& r : ranges) {
        // A row whose name is missing from the group, or is not a plain dialog value, is passed
        // over, so the table may name more than the group holds.
        auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(r.name)).Get());
        if (value == nullptr) {
            continue;
        }
        if (!std::isnan(r.value)) {
            // The default is kept as a double in the table and converted to the value's own kind
            // here. For example 1 for "NewTexture" becomes true if the value is a switch, while
            // 1.51 for "Refraction" is kept exactly only if the value is a double, since the int
            // case cuts off the fraction.
            switch (value->GetKind()) {
                case 0: value->SetBool(r.value != 0.0); break;
                case 1: value->SetInt(static_cast<int>(r.value)); break;
                default: value->SetDouble(r.value); break;
            }
        }
        if (!std::isnan(r.minimum)) {
            value->SetMinimum(r.minimum);
        }
        if (!std::isnan(r.maximum)) {
            value->SetMaximum(r.maximum);
        }
        if (!std::isnan(r.step)) {
            value->SetStepSize(r.step);
        }
        if (r.stored) {
            value->SetDisplayHint(2);
        }
    }
    for (const char16_t* name :
         {u"Subdivide", u"RainbowColors", u"TunnelMode", u"Dir1ViewDependent", u"Grid", u"AngleDistribution",
          u"ShadingType", u"SplitlineAdjNormal", u"CurvRadius2Active", u"CurvRadius3", u"CurvRGB1", u"CurvRGB2",
          u"CurvRGB3", u"CurvRGB4", u"CurvRGBOK", u"RadiusMinColor", u"RadiusMaxColor", u"RadiusIntColor",
          u"RadiusUseIntColor", u"RadiusUseNumber", u"DistRGB1", u"DistRGB2", u"DistRGB3", u"DistRGB4", u"DistRGB5",
          u"DistRGBOut", u"DistReflection", u"UseStandardColor", u"DiffuseColor", u"ImageNameList", u"ImagePathList",
          u"ImagePathName", u"Direction", u"VisibleOnly", u"InputAll"}) {
        // These values need the display hint but no default or range, so they are listed by name
        // alone and not as table rows full of kLeave.
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(name)).Get())) {
            value->SetDisplayHint(2);
        }
    }
    // Starts locked. The unchanged path of OnParameterChanged enables it again once its own value
    // is true.
    SetEnabled(u"HeadImpacted", false);
    // 10. The frame of a new dialog looks into the active view.
    KrxMatPlane plane;
    {
        HevKrCurrentView view;
        view.GetViewPlane(plane);
    }
    Krx3DVector x;
    Krx3DVector n;
    plane.GetXAxis(x);
    plane.GetNormal(n);
    // The frame is spanned by the view's X axis and the reversed view normal, so its second axis
    // points into the screen. A view with X axis (1,0,0) and normal (0,0,1) gives the axes (1,0,0)
    // and (0,0,-1). The view's origin is kept.
    plane.SetAxes(x, -n);
    HevKrRefPtr<HevKrParValue> direction;
    group->FindChildValue(W(u"Direction"), direction);
    if (direction) {
        HevKrParValueAccess access(direction);
        access.SetPlane(plane);
    }
}

RynUIHighlightsCtrl::~RynUIHighlightsCtrl() = default;

// Caches the inputs that the reactions use most. A name that is missing or is not a selection
// input gives an empty reference, which is why the users of these members test them first. The
// marker "CurvMinPos" is coloured red here if it has tool attributes.
void RynUIHighlightsCtrl::FindMembers() {
    HevKrParUI* group = Group();
    auto input = [group](const char16_t* name) {
        return HevKrRefPtr<HevKrParUISelInfo>(dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(W(name)).Get()));
    };
    m_surface = input(u"Surface");
    m_input = input(u"Input");
    m_refSurface = input(u"RefSurface");
    m_materialPicker = input(u"MaterialPicker");
    m_splitReference = input(u"SplitlinesReference");
    if (auto* position = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(u"CurvMinPos")).Get())) {
        if (auto* attributes = position->GetToolAttr<HevKrParUIToolAttr>()) {
            attributes->SetColor(255, 0, 0, false);
        }
    }
}

// ---------------------------------------------------------------- helpers

bool RynUIHighlightsCtrl::GetBool(const char16_t* name) const { return Group()->GetBool(W(name)); }
// Writes only a real difference and ignores a name the group does not hold. Reactions can
// therefore set a switch to the state it should have without checking first, and a switch already
// in that state is left alone.
void RynUIHighlightsCtrl::SetBool(const char16_t* name, bool value) {
    if (Group()->FindParameter(W(name)) && Group()->GetBool(W(name)) != value) {
        Group()->SetBool(W(name), value);
    }
}
int RynUIHighlightsCtrl::GetInt(const char16_t* name) const { return Group()->GetInt(W(name)); }
double RynUIHighlightsCtrl::GetDouble(const char16_t* name) const { return Group()->GetDouble(W(name)); }
// Ignores missing names like SetBool, but writes even when the number is unchanged.
void RynUIHighlightsCtrl::SetDouble(const char16_t* name, double value) {
    if (Group()->FindParameter(W(name))) {
        Group()->SetDouble(W(name), value);
    }
}
// A name can belong to a plain value or to a selection input. Both are tried, and a name that is
// neither has no effect.
void RynUIHighlightsCtrl::SetEnabled(const char16_t* name, bool enabled) {
    if (auto* value = dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(W(name)).Get())) {
        value->SetEnabled(enabled);
    } else if (auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(W(name)).Get())) {
        input->SetEnabled(enabled);
    }
}
// Works on plain values only. The name of a selection input is silently ignored here, in contrast
// to SetEnabled.
void RynUIHighlightsCtrl::SetVisible(const char16_t* name, bool visible) {
    if (auto* value = dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(W(name)).Get())) {
        value->SetVisible(visible);
    }
}
// A null input counts as empty, so callers can pass an unresolved member directly.
bool RynUIHighlightsCtrl::InputHoldsObjects(const HevKrParUISelInfo* input) const {
    return input != nullptr && input->GetBRepAccessCount() > 0;
}
// Tells whether the user may set the direction by hand. Types 3 and 4 do not show the frame, and
// in type 1 a picked reference dictates the direction, so the frame is hidden until that reference
// is removed. Type 2 would give true, but both callers branch off before asking.
bool RynUIHighlightsCtrl::DirectionVisibleFor(int st) const {
    return !(st == 3 || st == 4 || (st == 1 && InputHoldsObjects(m_splitReference.Get())));
}

// ---------------------------------------------------------------- reactions

void RynUIHighlightsCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // Holds a reference so the group stays alive until the method ends, whatever the reactions
    // below set off.
    HevKrRefPtr<HevKrParUI> hold(group);
    HevKrRefPtr<HevKrParBase> parameter;
    if (idOrCode >= 0) {
        group->FindById(idOrCode, parameter, -1);
    }
    HevKrParBase* p = parameter.Get();
    const auto is = [p](const char16_t* name) { return p != nullptr && p->GetName() == W(name); };
    if (p == nullptr) {
        if (idOrCode == -1) {
            // Records the starting tolerance, so that a refused small value has something to fall
            // back to before the user has accepted any other.
            m_lastTolerance = GetDouble(u"TessellateSAG");
            for (const char16_t* pair : {u"Density", u"Width", u"Sharpness", u"MaterialMix", u"RainbowDensity"}) {
                const std::u16string twin = u"Int" + std::u16string(pair);
                if (group->FindParameter(W(twin.c_str()))) {
                    // The int twins are derived from the doubles at set-up, and the fraction is
                    // cut off, so 50.7 gives 50.
                    group->SetInt(W(twin.c_str()), static_cast<int>(GetDouble(pair)));
                }
            }
            // Takes over already analysed objects as the picked ones when nothing is picked yet.
            // Without this the first update from "Input" would replace the analysed set with an
            // empty one.
            if (m_input && m_surface && !InputHoldsObjects(m_input.Get()) && InputHoldsObjects(m_surface.Get())) {
                m_input->SetFeatureInfos(m_surface->GetFeatureInfos(false, false));
            }
            if (GetBool(u"VisibleOnly")) {
                UpdateAnalysedObjects();
            }
            // Type 1 opens by asking for the split-line reference. In the other types, a running
            // selection is ended if all objects are analysed, because there is nothing left to
            // pick.
            if (GetInt(u"ShadingType") == 1) {
                if (m_splitReference) {
                    m_splitReference->RequestSelection(false);
                }
            } else if (GetBool(u"InputAll") && GetSelectionRequest() != nullptr) {
                GetSelectionRequest()->EndSelection();
            }
            // States come before the axis switches, which are derived from the frame and not
            // stored by the operator.
            UpdateStates();
            SyncAxisTypes();
        } else if (idOrCode == -3 && GetBool(u"HeadImpact")) {
            // Code -3 with head impact on leaves that mode and flags an update. This path does not
            // set skipNextApply, unlike the remaining codes below.
            SetBool(u"HeadImpact", false);
            SetBool(u"UpdateNeeded", true);
        } else {
            // Covers the other codes, code -3 without head impact, and an id that no value in the
            // group answers to.
            group->skipNextApply = true;
        }
    } else if (!changed) {
        UpdateStates();
        if (is(u"CurvRadius1") || is(u"CurvRadius2")) {
            // The radii are ordered again even on the unchanged path, so that "CurvRadius1" does
            // not exceed "CurvRadius2" and "CurvRadius3" follows.
            ApplyByName(p);
        } else if (is(u"HeadImpacted")) {
            SetEnabled(u"HeadImpacted", GetBool(u"HeadImpacted"));
        } else if (is(u"TransactionSuccess") && GetBool(u"TunnelMode")) {
            // The preview circle is drawn again from the current frame and radius.
            ShowTunnel();
        }
    } else {
        // A new type needs the full switch-over with its defaults. Any other edit only refreshes
        // what the current type shows. ApplyByName has no branch for "ShadingType", so the call
        // after this does nothing in the first case.
        if (is(u"ShadingType")) {
            ApplyShadingType();
        } else {
            ApplyShadingRefresh();
        }
        ApplyByName(p);
    }
    // Runs last on every path, so the tolerance ends up locked in type 2 whatever the reactions
    // before it did.
    SetEnabled(u"TessellateSAG", GetInt(u"ShadingType") != 2);
}

// The light refresh after an ordinary edit: it adjusts visibility and enabling, but unlike
// ApplyShadingType it ends no selection and resets neither the tolerance nor "ReTessellate".
void RynUIHighlightsCtrl::ApplyShadingRefresh() {
    HevKrParUI* group = Group();
    const int st = GetInt(u"ShadingType");
    if (st == 2) {
        SetBool(u"InterruptableTask", true);
        // In type 2 the edit itself should not start the computation although autoApply is on. The
        // preview is offered instead, and only when there are picked objects to work on.
        group->skipNextApply = true;
        SetEnabled(u"FlatTopoCheck", GetBool(u"FlatCheckDisplay"));
        group->SetPreviewEnabled(InputHoldsObjects(m_input.Get()), false);
        SetVisible(u"Direction2", false);
        SetEnabled(u"Dir1ViewDependent", false);
        return;
    }
    SetBool(u"InterruptableTask", false);
    group->SetPreviewEnabled(true, false);
    const bool v = DirectionVisibleFor(st);
    SetVisible(u"Direction", v);
    SetEnabled(u"Direction", v);
    SetVisible(u"Direction2", st == 4);
    SetEnabled(u"Dir1ViewDependent", st == 0 || st == 1 || st == 4);
}

// Switches the dialog to a newly chosen type. The order matters: the running selection is ended
// first, because type 1 may start a new one for its reference further down, and ending it
// afterwards would cancel that pick.
void RynUIHighlightsCtrl::ApplyShadingType() {
    HevKrParUI* group = Group();
    const int st = GetInt(u"ShadingType");
    if (GetSelectionRequest() != nullptr) {
        GetSelectionRequest()->EndSelection();
    }
    // Head impact does not survive a change of type. The "HeadImpact" branch of ApplyByName turns
    // autoApply off while the mode is on, so leaving the mode here has to turn it on again, or
    // later edits would no longer be applied at once.
    if (GetBool(u"HeadImpact")) {
        SetBool(u"HeadImpact", false);
        group->autoApply = true;
        UpdateStates();
    }
    if (st == 2) {
        SetVisible(u"Direction", false);
        SetVisible(u"Direction2", false);
        SetBool(u"InterruptableTask", true);
        // Type 2 forces re-tessellation on and locks the switch. Leaving the type unlocks it below
        // but does not switch it off again.
        SetBool(u"ReTessellate", true);
        SetEnabled(u"ReTessellate", false);
        SetEnabled(u"LightActive2", false);
        group->SetPreviewEnabled(InputHoldsObjects(m_input.Get()), false);
        SetBool(u"Dir1ViewDependent", false);
        return;
    }
    bool v = true;
    // With a reference already picked, its direction is taken over and the frame is hidden.
    // Without one, the pick is started and the frame stays visible, so the user can set the
    // direction either way.
    if (st == 1 && InputHoldsObjects(m_splitReference.Get())) {
        DirectionFromReference();
        v = false;
    } else if (st == 1) {
        if (m_splitReference) {
            m_splitReference->RequestSelection(false);
        }
    } else if (st == 3 || st == 4) {
        v = false;
    }
    SetVisible(u"Direction", v);
    SetEnabled(u"Direction", v);
    SetVisible(u"Direction2", st == 4);
    SetBool(u"InterruptableTask", false);
    SetEnabled(u"ReTessellate", true);
    SetEnabled(u"LightActive2", true);
    // Type 6 uses a fixed 0.01. The other types return to the last accepted tolerance, so passing
    // through type 6 does not lose it: with 0.05 accepted, 6 shows 0.01 and the next type shows
    // 0.05 again.
    SetDouble(u"TessellateSAG", st == 6 ? 0.01 : m_lastTolerance);
    if (st != 0) {
        SetBool(u"Dir1ViewDependent", false);
    }
}

// A chain of reactions in which the first matching name wins. Values that exclude or follow one
// another are brought into line here, and a name without a branch changes nothing.
void RynUIHighlightsCtrl::ApplyByName(HevKrParBase* p) {
    HevKrParUI* group = Group();
    const auto is = [p](const char16_t* name) { return p != nullptr && p->GetName() == W(name); };
    const int st = GetInt(u"ShadingType");
    const auto subdivideRule = [this] {
        // The rainbow density is meant to go with "Subdivide" or "RainbowColors". If neither is
        // on, editing the density switches "Subdivide" on.
        if (!GetBool(u"Subdivide") && !GetBool(u"RainbowColors")) {
            SetBool(u"Subdivide", true);
        }
    };
    for (const char16_t* pair : {u"Density", u"Width", u"Sharpness", u"MaterialMix"}) {
        // A double and its int twin show the same quantity, so editing one writes the other: 42.9
        // in "Density" gives 42 in "IntDensity", and 42 in the twin gives 42.0. "RainbowDensity"
        // is handled separately because it also runs the rule above.
        const std::u16string twin = u"Int" + std::u16string(pair);
        if (is(pair)) {
            group->SetInt(W(twin.c_str()), static_cast<int>(GetDouble(pair)));
            return;
        }
        if (is(twin.c_str())) {
            group->SetDouble(W(pair), static_cast<double>(GetInt(twin.c_str())));
            return;
        }
    }
    if (is(u"RainbowDensity")) {
        group->SetInt(W(u"IntRainbowDensity"), static_cast<int>(GetDouble(u"RainbowDensity")));
        subdivideRule();
    } else if (is(u"IntRainbowDensity")) {
        group->SetDouble(W(u"RainbowDensity"), static_cast<double>(GetInt(u"IntRainbowDensity")));
        subdivideRule();
    } else if (is(u"Subdivide") || is(u"PlusRed") || is(u"RainbowColors")) {
        // The stripe switches and the pair "Grid" and "NewTexture" exclude each other, so
        // switching a stripe mode on clears that pair. The branch for "Grid" and "NewTexture" does
        // the reverse and drops the tunnel as well.
        if (GetBool(u"Subdivide") || GetBool(u"PlusRed") || GetBool(u"RainbowColors")) {
            SetBool(u"Grid", false);
            SetBool(u"NewTexture", false);
        }
        // "PlusRed" excludes the other two, while "Subdivide" and "RainbowColors" may be on
        // together. Only switching on has this effect: turning "PlusRed" off brings neither of the
        // others back.
        if ((is(u"Subdivide") || is(u"RainbowColors")) && GetBool(p->GetName().GetData())) {
            SetBool(u"PlusRed", false);
        } else if (is(u"PlusRed") && GetBool(u"PlusRed")) {
            SetBool(u"Subdivide", false);
            SetBool(u"RainbowColors", false);
        }
    } else if (is(u"Grid") || is(u"NewTexture")) {
        if (GetBool(u"Grid") || GetBool(u"NewTexture")) {
            SetBool(u"Subdivide", false);
            SetBool(u"PlusRed", false);
            SetBool(u"RainbowColors", false);
            SetBool(u"TunnelMode", false);
        }
        ClearTunnel();
        UpdateStates();
    } else if (is(u"TessellateSAG")) {
        const double x = GetDouble(u"TessellateSAG");
        // The question is asked only below 0.001, so 0.001 itself is accepted directly and 0.0005
        // is not. Any answer other than 3 restores the last accepted tolerance. An accepted value
        // becomes the new fallback.
        if (x < 0.001 && AskQuestion("ToleranceQuestion", 0, 0, false) != 3) {
            group->SetDouble(W(u"TessellateSAG"), m_lastTolerance);
        } else {
            m_lastTolerance = x;
        }
    } else if (is(u"LightActive2")) {
        // Switching the second light on sets the tolerance to 0.001. Type 2 is left out because
        // its tolerance is locked.
        if (st != 2 && GetBool(u"LightActive2")) {
            SetDouble(u"TessellateSAG", 0.001);
        }
    } else if (is(u"TunnelMode")) {
        if (GetBool(u"TunnelMode")) {
            SetBool(u"Grid", false);
            // The tunnel is centred on the picked objects. Without an input, or with an empty box,
            // the origin stays at (0,0,0).
            Krx3DPoint origin(0, 0, 0);
            if (m_input) {
                Krx3DBox box;
                m_input->GetBoundingBox(box);
                if (!box.IsEmpty()) {
                    box.GetCenter(origin);
                }
            }
            HevKrRefPtr<HevKrParValue> direction;
            group->FindChildValue(W(u"Direction"), direction);
            if (direction) {
                HevKrParValueAccess access(direction);
                // Refresh comes before the setters and WriteBack after them, so the three changes
                // reach the frame together. The first direction is also the normal of the circle
                // in ShowTunnel, so a new tunnel runs along X.
                access.Refresh();
                access.SetOrigin(origin);
                access.SetFirstDirection(Krx3DDirection(1, 0, 0));
                access.SetSecondDirection(Krx3DDirection(0, 1, 0));
                access.WriteBack();
            }
        } else {
            ClearTunnel();
        }
        UpdateStates();
    } else if (is(u"Input")) {
        // Picking single objects ends "all objects". The analysis's own results have to be removed
        // before UpdateAnalysedObjects, since that copies "Input" to "Surface" and would carry
        // them along.
        SetBool(u"InputAll", false);
        RemoveOwnResults();
        UpdateAnalysedObjects();
    } else if (is(u"InputAll")) {
        // "InputAll" swaps the source of the analysed set. Switching it off empties "Surface" and
        // starts a pick; switching it on empties "Input", ends the pick and fills "Surface" from
        // the part document.
        if (!GetBool(u"InputAll")) {
            if (m_input) {
                m_input->RequestSelection(false);
            }
            if (m_surface) {
                m_surface->RemoveAllBRepAccesses();
            }
        } else {
            if (m_input) {
                m_input->RemoveAllBRepAccesses();
            }
            if (GetSelectionRequest() != nullptr) {
                GetSelectionRequest()->EndSelection();
            }
            if (m_surface) {
                std::vector<HevKrRefPtr<HevKrFeatureInfo>> all;
                HevKrPartIterator walk(HevKrPartDocument::GetCurrent());
                HevKrFeatureInfo info;
                for (bool more = walk.GetFirst(info); more; more = walk.GetNext(info)) {
                    if (info.GetObjectType() == 2) {
                        // The walk fills the same info object at every step, so each hit is copied
                        // into an object of its own. Storing references to the one object would
                        // make all entries show the last hit.
                        all.push_back(HevKrMakeRef<HevKrFeatureInfo>(info));
                    }
                }
                m_surface->SetFeatureInfos(all);
            }
        }
        if (m_surface) {
            m_surface->RestoreBReps();
        }
    } else if (is(u"VisibleOnly")) {
        UpdateAnalysedObjects();
    } else if (is(u"SplitlinesReference")) {
        DirectionFromReference();
        MarkUndoStep();
    } else if (is(u"CurvRadius1") || is(u"CurvRadius2")) {
        // Keeps radius 1 at or below radius 2 by moving the one the user did not edit, then sets
        // radius 3 to twice radius 2. With 10 and 50, raising radius 1 to 80 gives 80, 80 and 160;
        // lowering radius 2 to 5 instead gives 5, 5 and 10.
        const double r1 = GetDouble(u"CurvRadius1");
        const double r2 = GetDouble(u"CurvRadius2");
        if (is(u"CurvRadius1")) {
            SetDouble(u"CurvRadius2", std::max(r1, r2));
        } else {
            SetDouble(u"CurvRadius1", std::min(r1, r2));
        }
        SetDouble(u"CurvRadius3", 2.0 * GetDouble(u"CurvRadius2"));
    } else if (is(u"Distance1") || is(u"Distance2") || is(u"Distance3") || is(u"Distance4") || is(u"Distance5")) {
        // "Distance" has eight letters, so index 8 is the digit: "Distance3" gives 3.
        OrderDistances(p->GetName().GetData()[8] - u'0');
    } else if (is(u"LightDiffuse1")) {
        SetDouble(u"LightSpecular1", GetDouble(u"LightDiffuse1"));
    } else if (is(u"XType") || is(u"YType") || is(u"ZType")) {
        // Reacts only to switching on. The other two must be cleared before ApplyAxisType, because
        // that tests X, then Y, then Z, and an old X would win over a newly chosen Z.
        if (GetBool(p->GetName().GetData())) {
            for (const char16_t* other : {u"XType", u"YType", u"ZType"}) {
                if (!is(other)) {
                    SetBool(other, false);
                }
            }
            ApplyAxisType();
        }
    } else if (is(u"Direction") || is(u"Direction2")) {
        const bool first = is(u"Direction");
        // Setting the frame by hand in type 1 replaces picking a reference, so a pick still
        // waiting for one is ended.
        if (first && st == 1 && GetSelectionRequest() != nullptr) {
            GetSelectionRequest()->EndSelection();
        }
        // The frame's two directions in the active view's coordinates.
        HevKrRefPtr<HevKrParValue> frame;
        HevKrRefPtr<HevKrParValue> view;
        group->FindChildValue(W(first ? u"Direction" : u"Direction2"), frame);
        group->FindChildValue(W(first ? u"DirectionView" : u"DirectionView2"), view);
        if (frame && view) {
            HevKrParValueAccess from(frame);
            Krx3DDirection d1;
            Krx3DDirection d2;
            from.GetDirection(d1);
            from.GetSecondDirection(d2);
            Krx3DVector v1;
            Krx3DVector v2;
            {
                HevKrCurrentView current;
                current.WorldVectorToView(v1, d1);
                current.WorldVectorToView(v2, d2);
            }
            HevKrParValueAccess to(view);
            to.Refresh();
            to.SetFirstDirection(Krx3DDirection(v1));
            to.SetSecondDirection(Krx3DDirection(v2));
            to.WriteBack();
        }
        // The axis switches describe "Direction" alone, so a change of the second frame leaves
        // them as they are.
        if (first) {
            SyncAxisTypes();
        }
    } else if (is(u"MaterialPicker")) {
        // Reading the picked object's material values needs the special
        // material's value query, which the shading layer does not offer
        // yet; the picking goes on with the input.
        if (m_input) {
            m_input->RequestSelection(false);
        }
    } else if (is(u"SplitComputeBestDir")) {
        SetBool(u"SplitComputeBestDir", !GetBool(u"SplitComputeBestDir"));
        if (GetSelectionRequest() != nullptr) {
            GetSelectionRequest()->EndSelection();
        }
        if (m_splitReference) {
            m_splitReference->RemoveAllBRepAccesses();
        }
        // With the reference removed, the direction is no longer dictated by it, so the frame is
        // shown again.
        SetVisible(u"Direction", true);
    } else if (is(u"DistComputeBestDir")) {
        SetBool(u"DistComputeBestDir", !GetBool(u"DistComputeBestDir"));
    } else if (is(u"MaterialPickerToggle")) {
        if (m_materialPicker) {
            m_materialPicker->RequestSelection(false);
        }
        // The toggle only starts a pick and changes nothing that would need a new computation.
        group->skipNextApply = true;
    } else if (is(u"HeadImpact")) {
        // While head impact is on, edits are collected and not applied one by one. Switching it
        // off restores the immediate apply.
        group->autoApply = !GetBool(u"HeadImpact");
        UpdateStates();
    } else if (is(u"CurvInvertNormals")) {
        HevKrRefPtr<HevKrParValue> position;
        group->FindChildValue(W(u"CurvMinPos"), position);
        if (position) {
            HevKrParValueAccess access(position);
            // Turns the marker around in place: the point is kept and the vector negated, so
            // (0,0,1) becomes (0,0,-1).
            Krx3DPoint point;
            Krx3DVector vector;
            access.Refresh();
            access.GetPointAndDirection(point, vector);
            access.SetAxis(point, -vector);
        }
        group->autoApply = true;
    } else if (is(u"RadiusUseNumber")) {
        // Increment and number are two ways of giving the same division, so exactly one of them
        // can be edited.
        const bool number = GetBool(u"RadiusUseNumber");
        SetEnabled(u"RadiusIncrement", !number);
        SetEnabled(u"RadiusNumber", number);
    } else if (is(u"RadiusLimit")) {
        const double limit = GetDouble(u"RadiusLimit");
        // The increment is lowered before its maximum, so it does not exceed the new limit in
        // between. With an increment of 800, a new limit of 500 first sets 500 and then caps the
        // range there.
        if (GetDouble(u"RadiusIncrement") > limit) {
            SetDouble(u"RadiusIncrement", limit);
        }
        if (auto* increment = dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(u"RadiusIncrement")).Get())) {
            increment->SetMaximum(limit);
        }
    } else if (is(u"FileBox") || is(u"ImageNameList") || is(u"ImagePathList")) {
        HevKrRefPtr<HevKrParValue> names;
        HevKrRefPtr<HevKrParValue> paths;
        group->FindChildValue(W(u"ImageNameList"), names);
        group->FindChildValue(W(u"ImagePathList"), paths);
        if (names && paths) {
            const std::vector<HevKrWString> n = names->GetWStrings();
            const std::vector<HevKrWString> d = paths->GetWStrings();
            // Both lists must hold an entry, and only the first of each is used. Folder "img" and
            // name "a.jpg" give "img\a.jpg". If either list is empty, the previous image and image
            // type stay.
            if (!n.empty() && !d.empty()) {
                group->SetWString(W(u"ImagePathName"), d.front() + HevKrWString(u"\\") + n.front());
                group->SetInt(W(u"ReflImageType"), 4);
            }
        }
    }
}

// Takes the analysis's own results out of the picked objects, tells the user, and then puts both
// frames at the picked geometry. The analysis would otherwise get its own output as input.
void RynUIHighlightsCtrl::RemoveOwnResults() {
    if (!m_input) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> objects = m_input->GetFeatureInfos(false, false);
    HevKrWString name;
    bool removed = false;
    // Goes backwards, so that erasing an entry does not shift those still to be checked. The name
    // in the message is therefore that of the last own result in the list, even if several are
    // removed.
    for (std::size_t i = objects.size(); i-- > 0;) {
        if (!IsOwnResult(objects[i].Get())) {
            continue;
        }
        if (!removed) {
            const HevKrFeatureInfoName display = objects[i]->GetDisplayName();
            name = display.text;
            if (display.hasComponentNumber) {
                const std::string number = std::to_string(display.componentNumber);
                // A component number is added after a slash, so "Part" with component 2 reads
                // "Part/2". Copying the characters one by one into UTF-16 is enough here, as the
                // number consists of digits and at most a sign.
                name = name + HevKrWString(u"/") + HevKrWString(std::u16string(number.begin(), number.end()).c_str());
            }
        }
        removed = true;
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (removed) {
        m_input->SetFeatureInfos(objects);
        PostErrorMessage("SelectedFeatureContainsShadedAnalysis", "ZorHighlightsDlgWnd", {name}, 3);
    }
    // In tunnel mode the frame marks the tunnel's centre, so it must not jump to each new pick.
    if (!GetBool(u"TunnelMode")) {
        Krx3DPoint origin;
        bool placed = false;
        // The pick point is used only if nothing was removed, as the first object may no longer be
        // the one the user clicked. In the other cases the frames go to the centre of the bounding
        // box.
        if (!removed && m_input->GetBRepAccessCount() > 0) {
            placed = m_input->GetPickPoint(origin, 0);
        }
        for (const char16_t* frame : {u"Direction", u"Direction2"}) {
            HevKrRefPtr<HevKrParValue> value;
            Group()->FindChildValue(W(frame), value);
            if (!value) {
                continue;
            }
            HevKrParValueAccess access(value);
            // The plane is read, given a new origin and written back, so the user's directions
            // survive the move.
            KrxMatPlane plane = access.GetPlane();
            if (placed) {
                plane.SetOrigin(origin);
            } else {
                Krx3DBox box;
                m_input->GetBoundingBoxOfKind(-1, box, false, false);
                CenterPlaneOnBox(box, plane);
            }
            access.SetPlane(plane);
        }
    }
}

// Brings enabling and visibility in line with the current values. It needs no knowledge of what
// changed and can be called from any path. It also corrects some values, such as
// "Dir1ViewDependent", which is on only in type 0.
void RynUIHighlightsCtrl::UpdateStates() {
    HevKrParUI* group = Group();
    SetEnabled(u"TunnelRadius", GetBool(u"TunnelMode"));
    const int st = GetInt(u"ShadingType");
    if (st != 0) {
        SetBool(u"Dir1ViewDependent", false);
    }
    if (st == 2) {
        group->SetPreviewEnabled(InputHoldsObjects(m_input.Get()), false);
        SetBool(u"InterruptableTask", true);
        SetVisible(u"Direction", false);
        SetVisible(u"Direction2", false);
        SetBool(u"ReTessellate", true);
        SetEnabled(u"ReTessellate", false);
        SetEnabled(u"LightActive2", false);
    } else {
        group->SetPreviewEnabled(true, false);
        SetBool(u"InterruptableTask", false);
        const bool v = DirectionVisibleFor(st);
        SetVisible(u"Direction", v);
        SetVisible(u"Direction2", st == 4);
        SetEnabled(u"Direction", v);
        SetEnabled(u"ReTessellate", true);
        SetEnabled(u"LightActive2", true);
        if (st == 3) {
            SetEnabled(u"CurvRadius2", GetBool(u"CurvRadius2Active"));
            SetEnabled(u"CurvRGB2", GetBool(u"CurvRadius2Active"));
            SetEnabled(u"CurvRadius3", GetBool(u"CurvRadius3Active"));
            SetEnabled(u"CurvRGB3", GetBool(u"CurvRadius3Active"));
        }
    }
    SetEnabled(u"FlatTopoCheck", GetBool(u"FlatCheckDisplay"));
    // The head impact controls follow their switch, and the position marker is shown only while
    // the mode is on.
    const bool h = GetBool(u"HeadImpact");
    SetEnabled(u"CurvRadius2", !h);
    SetEnabled(u"CurvInvertNormals", h);
    SetEnabled(u"HeadImpactDiameter", h);
    SetVisible(u"CurvMinPos", h);
}

// Derives "Surface" from "Input". With "VisibleOnly", the old content is removed first and only
// the visible objects are copied; otherwise the whole picked set replaces it. Does nothing if
// either input was not found.
void RynUIHighlightsCtrl::UpdateAnalysedObjects() {
    if (!m_input || !m_surface) {
        return;
    }
    if (GetBool(u"VisibleOnly")) {
        m_surface->RemoveAllBRepAccesses();
        HevKrGlobalShadingInfo::CopyVisibleInput(HevKrRefPtr<HevKrFeatureInput>(m_input.Get()),
                                                 HevKrRefPtr<HevKrFeatureInput>(m_surface.Get()));
    } else {
        m_surface->SetFeatureInfos(m_input->GetFeatureInfos(false, false));
    }
}

// True if the object, or one of its sub-features, was written by the feature this dialog edits.
// Without an object, an operator or a feature there is nothing to compare, and the answer is
// false.
bool RynUIHighlightsCtrl::IsOwnResult(const HevKrFeatureInfo* object) const {
    HevKrBuildOperator* op = GetBuildOperator();
    if (object == nullptr || op == nullptr || !op->GetFeature()) {
        return false;
    }
    const HevKrFeature& feature = *op->GetFeature();
    // What the analysis's feature wrote: its result reference and every
    // object its last update collected.
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> results = feature.GetResultInfoList();
    HevKrRefPtr<HevKrFeatureInfo> result;
    feature.GetFeatureInfo(result);
    if (result) {
        results.push_back(result);
    }
    const auto isResult = [&results](const HevKrFeatureInfo& candidate) {
        for (const HevKrRefPtr<HevKrFeatureInfo>& own : results) {
            // Entries that are empty or have no object behind them are passed over before the
            // comparison.
            if (own && own->GetObject() != nullptr && candidate.IsSameObject(own.Get())) {
                return true;
            }
        }
        return false;
    };
    // The host's sub-feature walk yields nothing, so an object that is the
    // result itself is compared too; otherwise a picked result would never
    // be found.
    if (isResult(*object)) {
        return true;
    }
    HevKrSubFeatIterator walk(*object);
    HevKrFeatureInfo sub;
    while (walk.Next(sub)) {
        if (isResult(sub)) {
            return true;
        }
    }
    return false;
}

// Turns the frame so that its normal is the chosen axis, keeping the origin. The axis pairs run
// cyclically, so that first cross second gives the axis: for X they are (0,1,0) and (0,0,1), whose
// product is (1,0,0). With no switch on, neither the frame nor the undo steps change.
void RynUIHighlightsCtrl::ApplyAxisType() {
    HevKrRefPtr<HevKrParValue> value;
    Group()->FindChildValue(W(u"Direction"), value);
    if (!value) {
        return;
    }
    HevKrParValueAccess access(value);
    KrxMatPlane plane = access.GetPlane();
    if (GetBool(u"XType")) {
        plane.SetAxes(Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    } else if (GetBool(u"YType")) {
        plane.SetAxes(Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0));
    } else if (GetBool(u"ZType")) {
        plane.SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    } else {
        return;
    }
    access.SetPlane(plane);
    MarkUndoStep();
}

// The reverse of ApplyAxisType: reads the switches off the frame's normal. The three axes are
// perpendicular, so at most one switch is on, and a slanted normal such as (1,1,0) leaves all
// three off.
void RynUIHighlightsCtrl::SyncAxisTypes() {
    HevKrRefPtr<HevKrParValue> value;
    Group()->FindChildValue(W(u"Direction"), value);
    if (!value) {
        return;
    }
    HevKrParValueAccess access(value);
    Krx3DVector n;
    access.GetPlane().GetNormal(n);
    SetBool(u"XType", n.IsParallelTo(Krx3DVector(1, 0, 0)));
    SetBool(u"YType", n.IsParallelTo(Krx3DVector(0, 1, 0)));
    SetBool(u"ZType", n.IsParallelTo(Krx3DVector(0, 0, 1)));
}

// Points the frame along the picked reference, from its first end point towards the second. It
// uses the straight line between the ends, so a curved reference counts by its chord. Ends from
// (0,0,0) to (0,0,50) give that origin and the normal (0,0,50).
void RynUIHighlightsCtrl::DirectionFromReference() {
    if (!m_splitReference || m_splitReference->GetBRepAccessCount() == 0) {
        return;
    }
    const HevKrRefPtr<HevKrTopObject> top = m_splitReference->GetTopObject(0);
    auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
    if (body == nullptr || body->GetDimensionKind() != 1) {
        return;
    }
    Krx3DPoint p1;
    Krx3DPoint p2;
    body->GetEndPoints(p1, p2);
    const Krx3DVector d = p2 - p1;
    // Ends that nearly coincide, as on a closed curve, give no usable direction, so the frame
    // stays as it was.
    if (d.Length() <= 0.001) {
        return;
    }
    HevKrRefPtr<HevKrParValue> value;
    Group()->FindChildValue(W(u"Direction"), value);
    if (!value) {
        return;
    }
    HevKrParValueAccess access(value);
    KrxMatPlane plane = access.GetPlane();
    plane.SetOrigin(p1);
    plane.SetNormal(d);
    access.SetPlane(plane);
}

// Moves only the origin, to the box's middle: corners (0,0,0) and (10,20,30) give (5,10,15). An
// empty box has no middle, and the plane is left unchanged.
void RynUIHighlightsCtrl::CenterPlaneOnBox(const Krx3DBox& box, KrxMatPlane& plane) {
    if (box.IsEmpty()) {
        return;
    }
    Krx3DPoint low;
    Krx3DPoint high;
    box.GetMin(low);
    box.GetMax(high);
    plane.SetOrigin(low + (high - low) * 0.5);
}

// Keeps the five distances in rising order around the edited one, which itself is not altered.
// Larger numbers are raised where needed and smaller ones lowered. From 10, 20, 30, 40, 50,
// setting the second to 35 gives 10, 35, 35, 40, 50; setting the fourth to 15 gives 10, 15, 15,
// 15, 50.
void RynUIHighlightsCtrl::OrderDistances(int changed) {
    if (changed < 1 || changed > 5) {
        return;
    }
    // The empty entry at index 0 lets the digit of the name serve as the index.
    const char16_t* names[6] = {nullptr, u"Distance1", u"Distance2", u"Distance3", u"Distance4", u"Distance5"};
    // Each step compares with the neighbour just written, so a raised value carries on upwards;
    // the loop after it does the same downwards.
    for (int i = changed + 1; i <= 5; ++i) {
        SetDouble(names[i], std::max(GetDouble(names[i - 1]), GetDouble(names[i])));
    }
    for (int i = changed - 1; i >= 1; --i) {
        SetDouble(names[i], std::min(GetDouble(names[i]), GetDouble(names[i + 1])));
    }
}

// Draws the tunnel as a circle around the origin of "Direction", with the frame's first direction
// as its normal. The container is emptied first, so repeated calls replace the circle and do not
// pile up copies.
void RynUIHighlightsCtrl::ShowTunnel() {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    if (container == nullptr) {
        return;
    }
    container->Clear(true, false);
    HevKrRefPtr<HevKrParValue> value;
    Group()->FindChildValue(W(u"Direction"), value);
    if (!value) {
        return;
    }
    HevKrParValueAccess access(value);
    access.Refresh();
    Krx3DPoint o;
    Krx3DDirection d;
    access.GetPoint(o);
    access.GetDirection(d);
    const double r = GetDouble(u"TunnelRadius");
    const double centre[3] = {o.GetX(), o.GetY(), o.GetZ()};
    const double normal[3] = {d.GetX(), d.GetY(), d.GetZ()};
    KrxCircle circle(centre, r, normal, true);
    const double t0 = circle.GetStartParameter();
    const double t1 = circle.GetEndParameter();
    auto line = HevKrMakeRef<HevKrTmpDataPolyLine>(0, 0, 1.0);
    // Both ends are included, so 65 points make 64 equal steps in the parameter. On a full circle
    // the last point falls on the first and closes the line.
    for (int i = 0; i <= 64; ++i) {
        double point[3] = {0, 0, 0};
        circle.Evaluate(t0 + i * (t1 - t0) / 64.0, point);
        line->AddPoint(Krx3DPoint(point[0], point[1], point[2]));
    }
    line->color = 13;
    container->AddElement(line);
    container->NotifyModified();
}

void RynUIHighlightsCtrl::ClearTunnel() {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    if (container == nullptr) {
        return;
    }
    container->Clear(true, false);
    // Announces a change only if the container still holds elements or counts as modified, so
    // clearing an already empty preview does not have to cause a redraw.
    if (container->GetElementCount() > 0 || container->IsModified()) {
        container->NotifyModified();
    }
}

// The user's side of the pair: passes the dialog switch on to the global shading and to the
// materials of the current entry, if there is one, and then publishes the event so that other
// listeners follow.
void RynUIHighlightsCtrl::OnFeatureVisibleChanged(HevKrEvent&, HevKrEventSender&, int) {
    HevKrGlobalShadingInfo& shading = HevKrGlobalShadingInfo::GetInstance();
    const bool visible = m_featureVisible && m_featureVisible->GetBool();
    shading.SetVisible(visible, false);
    HevKrRefPtr<HevKrFeatureShadingInfo> entry;
    shading.GetCurrentEntry(entry);
    if (entry) {
        entry->ShowMaterials(visible);
    }
    shading.Publish(HevKrEventsGeneral::VisibleChanged(), 0);
}

void RynUIHighlightsCtrl::OnShadingVisibleChanged(HevKrEvent&, HevKrEventSender&, int) {
    if (!m_featureVisible) {
        return;
    }
    HevKrGlobalShadingInfo& shading = HevKrGlobalShadingInfo::GetInstance();
    HevKrRefPtr<HevKrFeatureShadingInfo> entry;
    shading.GetCurrentEntry(entry);
    // The switch shows on only if shading is visible and a current entry exists, so without an
    // entry it falls back to off.
    const bool visible = shading.IsVisible() && static_cast<bool>(entry);
    // The comparison ends the round trip: after OnFeatureVisibleChanged has published, the switch
    // normally has the right state already and is not written again.
    if (m_featureVisible->GetBool() != visible) {
        m_featureVisible->SetBool(visible);
    }
}

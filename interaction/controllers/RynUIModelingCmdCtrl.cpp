#include "interaction/controllers/RynUIModelingCmdCtrl.h"

#include <cmath>
#include <iterator>

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrGeoSelControl.h"
#include "interaction/commands/HevKrParameterVariantControl.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

constexpr double kPi = 3.14159265358979323846;
constexpr double kOneDegree = kPi / 180.0;

// Where a dialog value is remembered: the settings file, the variants, both.
constexpr int kInSettings = 2;
constexpr int kInVariants = 4;
constexpr int kInBoth = 6;

constexpr int kBoolKind = HevKrParKindBool;
constexpr int kIntKind = HevKrParKindInt;
constexpr int kDoubleKind = HevKrParKindDouble;
constexpr int kTextKind = HevKrParKindWString;
constexpr int kAxisKind = HevKrParKindAxis;

// The operator values, in the order the group takes them over; the flags
// ask for tool and topology attributes.
struct Linked {
    const char16_t* name;
    bool tool;
    bool topo;
};

const Linked kFirstLinks[] = {
    {u"SelectedDatums", false, false},  {u"CheckConnexity", false, false},
    {u"RunProjection", false, false},   {u"SupportSurface", false, false},
    {u"SupportDistanceAnalysis", false, false}, {u"ProjectionType", false, false},
    {u"SymmetryPlane", false, false},   {u"SelectedRegion", false, false},
    {u"SelectSplitCenter", false, false}, {u"DisplayDeviation", false, false},
    {u"Direction", false, false},
};

const Linked kStateLinks[] = {
    {u"CommandType", false, false},
    {u"OperatorType", false, false},
    {u"SaveModelling", false, false},
    {u"MatchResultDeviation", false, false},
    {u"MatchResultNormalDeviation", false, false},
    {u"MatchResultCurvatureDeviation", false, false},
    {u"MatchResultG3Deviation", false, false},
    {u"ForceFullTreeUpdate", false, false},
    {u"ManualFullTreeUpdate", false, false},
    {u"MatchingToolsVisible", false, false},
    {u"PreviousTab", false, false},
    {u"RestartTab", false, false},
    {u"ManualFullTreeUpdateCheck", false, false},
    {u"ManualFullTreeUpdateCheckForConstrModeling", false, false},
    {u"ManualFullTreeUpdateCombo", false, false},
    {u"UpdateLevel", false, false},
    {u"AddConnectedMatchings", false, false},
    {u"ImplicitMatchings", false, false},
    {u"MatchPartlyToolPos1", true, true},
    {u"MatchPartlyToolPos2", true, true},
    {u"DynamicMatching", false, false},
    {u"DynamicMatchingMode", false, false},
    {u"DynamicMatchingFactor1", false, false},
    {u"DynamicMatchingFactor2", false, false},
    {u"DynamicMatchingSupport1", true, false},
    {u"DynamicMatchingSupport2", true, false},
    {u"TransformationPlane", true, false},
    {u"ProjectOnCompass", false, false},
};

const Linked kModellingLinks[] = {
    {u"SelectedPointData", false, false}, {u"SelectedPoints", false, false},
    {u"NurbsBezierModelling", false, false}, {u"NurbsPointModelling", false, false},
    {u"NurbsIsoCrvUModelling", false, false}, {u"NurbsIsoCrvVModelling", false, false},
    {u"NurbsAngleLawModelling", false, false}, {u"Create4PtPatch", false, false},
    {u"CreateNPtPatch", false, false},    {u"CreateSectionsPatch", false, false},
    {u"SplitToggle", false, false},       {u"CtrlPtCreateCommand", false, false},
    {u"CtrlPtCreateLength", false, false}, {u"CtrlPtCreateAngle", false, false},
    {u"CtrlPtCreateContinuity", false, false}, {u"CtrlPtCreateRadius", false, false},
    {u"CtrlPtCreateMaxOrder", false, false}, {u"CtrlPtCreateDirection", false, false},
    {u"RunMorphing", false, false},       {u"GlobalModelling", false, false},
    {u"Scale3D", false, false},           {u"ScaleCenter", true, false},
};

const Linked kSymmetryLinks[] = {
    {u"MeshSymmetry", false, false},
    {u"MeshSymmetryPlaneXYZ", false, false},
    {u"MeshSymmetryExplicit", false, false},
};

const Linked kMeshLinks[] = {
    {u"CtrlPtMeshGlobal", false, false},
    {u"CtrlPtMeshFixAreaEnabled", false, false},
};

const Linked kMatchLinks[] = {
    {u"MatchSurfaceSelInfo", false, false}, {u"MatchReferenceSelInfo", false, false},
    {u"MatchNameList", false, false},       {u"CurrentMatching", false, false},
    {u"ExplicitMatching", false, false},    {u"MatchCreationToggle", false, false},
    {u"MatchRepeatToggle", false, false},   {u"MatchDeleteToggle", false, false},
    {u"MatchAssociative", false, false},    {u"MatchBiDirectional", false, false},
    {u"MatchCombDisplay", false, false},    {u"MatchControlPoints", false, false},
    {u"GetMatchings", false, false},
};

// The arrays copied from the operator, their members with tool attributes
// and those with topology attributes.
const char16_t* const kArrayNames[] = {u"ControlPtNurbsSurfaces", u"ControlPtNurbsCurves", u"SplitToolArray",
                                       u"SmoothToolArray", u"MatchingParArray"};

// A dialog value made by the controller: kind, value (NaN: none set),
// default when it differs (NaN: the value), range, storage.
struct Created {
    const char16_t* name;
    int kind;
    double value;
    double minimum;
    double maximum;
    double step;
    int storage;
};

constexpr double kNone = NAN;

// The control-net tools' settings.
const Created kToolValues[] = {
    {u"SrfCreationText", kTextKind, kNone, kNone, kNone, kNone, 0},
    {u"FixAreaMode", kIntKind, 1, kNone, kNone, kNone, 0},
    {u"MeshModeAlongDlg", kIntKind, 1, kNone, kNone, kNone, kInSettings},
    {u"MeshModeAlong", kIntKind, 1, kNone, kNone, kNone, kInSettings},
    {u"MeshModeAcross", kIntKind, 0, kNone, kNone, kNone, kInSettings},
    {u"MeshEdgeCondition", kIntKind, 0, kNone, 2, kNone, 0},
    {u"MeshAlignMode", kIntKind, 0, kNone, kNone, kNone, kInSettings},
    {u"ReferenceAttributes", kBoolKind, 0, kNone, kNone, kNone, 0},
    {u"MeshAlignOptionBlend", kBoolKind, 0, kNone, kNone, kNone, 0},
    {u"MeshAlignOptionIntersect", kBoolKind, 0, kNone, kNone, kNone, 0},
    {u"MeshCoorModeDlg", kIntKind, 1, kNone, kNone, kNone, kInSettings},
    {u"MeshCoorMode", kIntKind, 1, kNone, kNone, kNone, kInSettings},
    {u"MeshCoorModelMode", kIntKind, 0, kNone, kNone, kNone, kInSettings},
    {u"MeshVisible", kBoolKind, kNone, kNone, kNone, kNone, 0},
    {u"MeshOrderVisible", kBoolKind, 1, kNone, kNone, kNone, kInSettings},
    {u"ExtrapolVisible", kBoolKind, 1, kNone, kNone, kNone, kInSettings},
    {u"ExtrapolMode", kIntKind, 1, kNone, kNone, kNone, kInSettings},
    {u"ExtrapolFaceMode", kBoolKind, 0, kNone, kNone, kNone, kInSettings},
    {u"PreHighlight", kBoolKind, 1, kNone, kNone, kNone, kInSettings},
    {u"LocSecurityCheck", kBoolKind, kNone, kNone, kNone, kNone, 0},
    {u"Mirror", kBoolKind, 0, kNone, kNone, kNone, 0},
    {u"FixAreaVisible", kBoolKind, 0, kNone, kNone, kNone, kInSettings},
    {u"MeshAttenuation", kBoolKind, 0, kNone, kNone, kNone, kInSettings},
    {u"MeshAttenuationVal", kDoubleKind, 0.1, 0.01, 10.0, 0.01, kInSettings},
    {u"MeshDiscrete", kBoolKind, 0, kNone, kNone, kNone, 0},
    {u"MeshStatic", kBoolKind, 0, kNone, kNone, kNone, 0},
    {u"MeshTranslationMode", kIntKind, 0, kNone, kNone, kNone, kInSettings},
    {u"MeshStaticVal", kDoubleKind, 1.0, -100.0, 100.0, 1.0, kInSettings},
    {u"StaticInvert", kBoolKind, 0, kNone, kNone, kNone, 0},
    {u"MeshStaticDirXYZN", kIntKind, 3, kNone, kNone, kNone, kInSettings},
    {u"MeshMarkerSymbol", kIntKind, 8, kNone, kNone, kNone, kInSettings},
    {u"ImplicitFixOnPlane", kBoolKind, 0, kNone, kNone, kNone, kInSettings},
    {u"MeshRotateMode", kIntKind, 2, kNone, kNone, kNone, kInSettings},
    {u"CtrlPtCreateCommandRadio", kIntKind, 0, kNone, kNone, kNone, 0},
    {u"CtrlPtSplitVisible", kBoolKind, 0, kNone, kNone, kNone, kInSettings},
    {u"EdgeModeling", kBoolKind, 0, kNone, kNone, kNone, 0},
    {u"OvercrowningLength", kDoubleKind, 0.01, kNone, kNone, kNone, kInSettings},
    {u"OvercrowningValue", kDoubleKind, 1.0, -1000.0, 1000.0, 1.0, kInSettings},
    {u"OvercrowningType", kIntKind, 0, kNone, kNone, kNone, kInSettings},
};

// The defaults a new match set takes.
const Created kMatchDefaultsBefore[] = {
    {u"MatchContinuitySet", kIntKind, 2, kNone, kNone, kNone, kInBoth},
    {u"MatchRepeatSelection", kBoolKind, 0, kNone, kNone, kNone, kInSettings},
};
const Created kMatchDefaultsAfter[] = {
    {u"MatchEdgesSet", kBoolKind, 0, kNone, kNone, kNone, kInBoth},
    {u"MatchExactOptionSet", kBoolKind, 0, kNone, kNone, kNone, kInVariants},
    {u"MatchExactAlignmentSet", kBoolKind, 0, kNone, kNone, kNone, kInBoth},
    {u"MatchExactLengthSet", kIntKind, 1, kNone, kNone, kNone, kInBoth},
    {u"MatchBlendOptionSet", kBoolKind, 0, kNone, kNone, kNone, kInVariants},
    {u"MatchBlendOptionFixSet", kIntKind, 1, kNone, kNone, kNone, kInBoth},
    {u"MatchInsideSet", kBoolKind, 0, kNone, kNone, kNone, kInBoth},
};

const char16_t* const kMatchMemberNames[] = {
    u"MatchExternalName", u"MatchSurfaceOnInput", u"MatchReferenceOnInput", u"MatchDefinitionState",
    u"MatchContinuity",   u"MatchExact",          u"MatchExactAlignment",   u"MatchExactLength",
    u"MatchBlendOption",  u"MatchBlendOptionFix", u"MatchPlaneMatching",    u"MatchInside",
    u"MatchPartly",       u"MatchEdges",          u"MatchEdgeMode1",        u"MatchEdgeMode2",
};

// Every operator name the controller reads or writes by name beyond the
// linked values: the members of a match set and the other names the match
// sets and the enabled states reach.
const char16_t* const kLookedUpOperatorNames[] = {
    u"MatchExternalName", u"MatchSurfaceOnInput", u"MatchReferenceOnInput", u"MatchDefinitionState",
    u"MatchContinuity",   u"MatchExact",          u"MatchExactAlignment",   u"MatchExactLength",
    u"MatchBlendOption",  u"MatchBlendOptionFix", u"MatchPlaneMatching",    u"MatchInside",
    u"MatchPartly",       u"MatchEdges",          u"MatchEdgeMode1",        u"MatchEdgeMode2",
    u"MatchingToolSel",   u"MatchPlaneMatchingAngle", u"MatchInsideExtrapol", u"MatchInsideTrim",
    u"MatchSurfaceEdge",  u"MatchReferenceEdge",  u"MatchingSupport",       u"MatchTolerancesOK",
    u"ControlPtNurbsSurfaces", u"ControlPtNurbsCurves", u"SplitToolArray", u"SmoothToolArray",
    u"MatchingParArray",  u"NurbsSrfCtrlPoints",  u"SplitPosition",         u"SplitActionPos",
    u"TrimActionPos",     u"SmoothToolPos",
};

void SetKindValue(HevKrParUIValue& value, int kind, double number, bool asDefault) {
    switch (kind) {
        case kBoolKind:
            asDefault ? value.SetDefaultBool(number != 0.0) : value.SetBool(number != 0.0);
            break;
        case kIntKind:
            asDefault ? value.SetDefaultInt(static_cast<int>(number)) : value.SetInt(static_cast<int>(number));
            break;
        case kDoubleKind:
            asDefault ? value.SetDefaultDouble(number) : value.SetDouble(number);
            break;
        default:
            break;
    }
}

}  // namespace

const std::vector<const char16_t*>& RynUIModelingCmdCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names = [] {
        std::vector<const char16_t*> all;
        for (const Linked& l : kFirstLinks) all.push_back(l.name);
        for (const Linked& l : kStateLinks) all.push_back(l.name);
        for (const Linked& l : kModellingLinks) all.push_back(l.name);
        for (const Linked& l : kSymmetryLinks) all.push_back(l.name);
        for (const Linked& l : kMeshLinks) all.push_back(l.name);
        for (const Linked& l : kMatchLinks) all.push_back(l.name);
        return all;
    }();
    return names;
}

const std::vector<const char16_t*>& RynUIModelingCmdCtrl::GetLookedUpOperatorNames() {
    static const std::vector<const char16_t*> names(std::begin(kLookedUpOperatorNames),
                                                    std::end(kLookedUpOperatorNames));
    return names;
}

RynUIModelingCmdCtrl::RynUIModelingCmdCtrl(HevKrParList* operatorList, int modeCode)
    : m_operatorCell(std::make_unique<HevKrRefPtr<RynModelingCmdOperator>>()), m_modeCode(modeCode) {
    BuildGroup(operatorList);
}

RynModelingCmdOperator* RynUIModelingCmdCtrl::GetModelingOperator() const { return m_operatorCell->Get(); }

HevKrParUIValue* RynUIModelingCmdCtrl::FindValue(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrParUIValue*>(group->FindParameter(W(name)).Get()) : nullptr;
}

HevKrParUISelInfo* RynUIModelingCmdCtrl::FindInput(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(W(name)).Get()) : nullptr;
}

namespace {

// A dialog array over the operator's array whose prototype and elements are
// UI values, so that ranges set on the prototype travel with every element
// added later; the named members get tool or topology attributes.
HevKrRefPtr<HevKrParArray> MakeDialogArray(HevKrParArray* source, std::initializer_list<const char16_t*> tools,
                                           std::initializer_list<const char16_t*> topos) {
    auto* prototype = source != nullptr ? dynamic_cast<HevKrParList*>(source->GetPrototypeParameter()) : nullptr;
    if (prototype == nullptr) {
        return {};
    }
    auto named = [](std::initializer_list<const char16_t*> names, const HevKrWString& name) {
        for (const char16_t* n : names) {
            if (name == HevKrWString(n)) {
                return true;
            }
        }
        return false;
    };
    const HevKrWString& listName = prototype->GetName();
    auto list = HevKrMakeRef<HevKrParList>(listName.GetData(), listName.GetLength(), HevKrParKindList,
                                           prototype->GetPersistMode());
    list->SetFirstId(prototype->GetFirstId());
    for (int i = 0; i < prototype->GetChildCount(); ++i) {
        HevKrParBase* child = prototype->GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        HevKrRefPtr<HevKrParBase> made;
        if (auto* value = dynamic_cast<HevKrParValue*>(child)) {
            auto ui = HevKrMakeRef<HevKrParUIValue>(child->GetName(), child->GetKind(), true,
                                                    named(tools, child->GetName()), named(topos, child->GetName()));
            ui->AssignFrom(value);
            made = ui;
        } else {
            child->CreateClone(made, true);
        }
        if (made) {
            made->SetFirstId(child->GetFirstId());
            list->AddParameter(made);
        }
    }
    auto array = HevKrMakeRef<HevKrParArray>(source->GetName(), HevKrRefPtr<HevKrParBase>(list.Get()), true);
    array->SetFirstId(source->GetFirstId());
    for (int i = 0; i < source->GetCount(); ++i) {
        array->AddElement(-1, -1, true);
    }
    array->AssignFrom(source);
    return array;
}

HevKrParArray* OperatorArray(HevKrParList* operatorList, const char16_t* name) {
    if (operatorList == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> found;
    operatorList->FindChild(HevKrWString(name), found);
    return dynamic_cast<HevKrParArray*>(found.Get());
}

}  // namespace

void RynUIModelingCmdCtrl::BuildGroup(HevKrParList* operatorList) {
    // 1. Every reference starts empty; the start plane is the default plane.
    m_transformationStartPlane = KrxMatPlane();
    // 2. The group.
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynModelingCmd", 14, HevKrParKindList, true);
    HevKrParUI* group = Group();
    auto link = [this, operatorList](const Linked& l) { LinkParameter(operatorList, W(l.name), nullptr, l.tool, l.topo); };
    auto setStorage = [this](const char16_t* name, int storage) {
        if (HevKrParUIValue* value = FindValue(name)) {
            value->SetDisplayHint(storage);
        }
    };
    auto setRange = [this](const char16_t* name, double minimum, double maximum, double step) {
        if (HevKrParUIValue* value = FindValue(name)) {
            if (!std::isnan(minimum)) value->SetMinimum(minimum);
            if (!std::isnan(maximum)) value->SetMaximum(maximum);
            if (!std::isnan(step)) value->SetStepSize(step);
        }
    };
    auto linkArray = [this, operatorList](const char16_t* name, std::initializer_list<const char16_t*> tools,
                                          std::initializer_list<const char16_t*> topos) {
        HevKrRefPtr<HevKrParArray> array = MakeDialogArray(OperatorArray(operatorList, name), tools, topos);
        if (array && !AddDialogParameter(HevKrRefPtr<HevKrParBase>(array.Get()))) {
            array.Reset();
        }
        return array;
    };

    // 3. The datums, the projection and the direction.
    for (const Linked& l : kFirstLinks) link(l);
    // 4. The direction's choices.
    m_directionControl = HevKrMakeRef<HevKrGeoSelControl>(W(u"DirectionGeoCtl"));
    if (HevKrParUI* choices = m_directionControl->GetParameterList()) {
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(choices));
    }
    if (HevKrParUIValue* direction = FindValue(u"Direction")) {
        direction->SetVisible(false);
    }
    // 5. The command state, the matching results and the matching tools.
    for (const Linked& l : kStateLinks) link(l);
    // 6. The tab shown first; a reset goes back to the first tab.
    {
        auto page = HevKrMakeRef<HevKrParUIValue>(W(u"ModelingCmdTabPage"), kIntKind, true);
        page->SetDefaultInt(0);
        page->SetInt(2);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(page.Get()));
    }
    // 7. The control nets; the net tools bind to the surfaces' points.
    linkArray(u"ControlPtNurbsSurfaces", {u"NurbsSrfCtrlPoints"}, {});
    linkArray(u"ControlPtNurbsCurves", {}, {});
    // 8. Modelling and creation values.
    for (const Linked& l : kModellingLinks) link(l);
    m_scaleCentre = FindValue(u"ScaleCenter");
    // 9. The split and smoothing tools (rebuilt from the nets later).
    linkArray(u"SplitToolArray", {u"SplitPosition", u"SplitActionPos", u"TrimActionPos"}, {u"SplitPosition"});
    linkArray(u"SmoothToolArray", {u"SmoothToolPos"}, {});
    // 10. Display switches.
    {
        auto smooth = HevKrMakeRef<HevKrParUIValue>(W(u"DisplaySmoothTools"), kIntKind, true);
        smooth->SetDefaultInt(0);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(smooth.Get()));
        auto curves = HevKrMakeRef<HevKrParUIValue>(W(u"CurveSelection"), kBoolKind, true);
        curves->SetDefaultBool(false);
        curves->SetDisplayHint(kInSettings);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(curves.Get()));
    }
    // 11. Mesh symmetry and the region switch.
    for (const Linked& l : kSymmetryLinks) link(l);
    {
        auto region = HevKrMakeRef<HevKrParUIValue>(W(u"SelectRegion"), kBoolKind, true);
        region->SetDefaultBool(false);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(region.Get()));
    }
    // 12. Creation values: remembered, with ranges (angles in radians).
    setStorage(u"CtrlPtCreateCommand", kInSettings);
    setStorage(u"CtrlPtCreateLength", kInSettings);
    setRange(u"CtrlPtCreateLength", -1.0e10, 1.0e10, 1.0);
    setStorage(u"CtrlPtCreateAngle", kInSettings);
    setRange(u"CtrlPtCreateAngle", -kPi, kPi, kOneDegree);
    setStorage(u"CtrlPtCreateRadius", kInSettings);
    setRange(u"CtrlPtCreateRadius", 0.1, 1000.0, 1.0);
    setStorage(u"CtrlPtCreateContinuity", kInSettings);
    setStorage(u"CtrlPtCreateMaxOrder", kInSettings);
    setRange(u"CtrlPtCreateMaxOrder", 3.0, 16.0, 1.0);
    setStorage(u"DisplayDeviation", kInSettings);
    // 13. The mesh switches.
    for (const Linked& l : kMeshLinks) link(l);
    // 14. The control-net tools' settings.
    CreateToolValues();
    // 15. The match sets; every set added later carries the angle's range.
    m_matchArray = linkArray(u"MatchingParArray", {}, {});
    if (m_matchArray) {
        m_matchArray->SetValueRange(W(u"MatchPlaneMatchingAngle"), -kPi, kPi, kOneDegree);
        m_matchArray->MakeCurrentElement(0);
    }
    // 16. The matching values.
    for (const Linked& l : kMatchLinks) link(l);
    // 17. The members of a match set.
    m_matchMemberNames.clear();
    for (const char16_t* name : kMatchMemberNames) {
        m_matchMemberNames.push_back(W(name));
    }
    // 18. A selection input that only holds objects while two are swapped.
    AddDialogParameter(HevKrMakeRef<HevKrParUISelInfo>(W(u"SwapDummy"), HevKrParKindFeatureInput, true));
    // 19. The defaults of a new match set and the dynamic matching.
    CreateMatchDefaults(operatorList);
    // 20. Storage of linked values.
    setStorage(u"Direction", kInBoth);
    for (const char16_t* name :
         {u"MatchAssociative", u"MatchBiDirectional", u"MatchCombDisplay", u"MatchControlPoints", u"GetMatchings"}) {
        setStorage(name, kInSettings);
    }
    // 21. The named variants, under one name in both modes.
    m_variantControl = HevKrMakeRef<HevKrParameterVariantControl>(this, GroupCell(), "RynMatching");
    if (HevKrParUI* variants = m_variantControl->GetParameterList()) {
        if (variants != group) {
            AddDialogParameter(HevKrRefPtr<HevKrParBase>(variants));
        }
    }
    // 22. Bound to the operator; the settings file restores and keeps the
    // values stored there.
    InitDialogParameters(operatorList);
    group->storeSettings = true;
    // 23. The selection inputs.
    SetUpSelectionInputs();
    // 24. The matching values the match sets work with.
    StoreMatchValues();
}

void RynUIModelingCmdCtrl::CreateToolValues() {
    bool securityCheck = false;
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        options->GetBool(u"GlobSecurityCheck", securityCheck);
    }
    for (const Created& entry : kToolValues) {
        auto value = HevKrMakeRef<HevKrParUIValue>(W(entry.name), entry.kind, true);
        if (!std::isnan(entry.value)) {
            SetKindValue(*value, entry.kind, entry.value, true);
        }
        if (W(entry.name) == W(u"LocSecurityCheck")) {
            value->SetDefaultBool(securityCheck);
        } else if (W(entry.name) == W(u"MeshVisible")) {
            // Off, with no default of its own.
            value->SetBool(false);
        }
        if (!std::isnan(entry.minimum)) value->SetMinimum(entry.minimum);
        if (!std::isnan(entry.maximum)) value->SetMaximum(entry.maximum);
        if (!std::isnan(entry.step)) value->SetStepSize(entry.step);
        if (entry.storage != 0) {
            value->SetDisplayHint(entry.storage);
        }
        if (W(entry.name) == W(u"MeshStaticVal")) {
            // A length: the value follows the document's units.
            value->SetMagnitude(4);
        }
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(value.Get()));
    }
}

void RynUIModelingCmdCtrl::CreateMatchDefaults(HevKrParList* operatorList) {
    (void)operatorList;
    auto create = [this](const Created& entry) {
        auto value = HevKrMakeRef<HevKrParUIValue>(W(entry.name), entry.kind, true);
        SetKindValue(*value, entry.kind, entry.value, true);
        value->SetDisplayHint(entry.storage);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(value.Get()));
    };
    for (const Created& entry : kMatchDefaultsBefore) create(entry);
    if (HevKrParUIValue* mode = FindValue(u"DynamicMatchingMode")) {
        mode->SetDisplayHint(kInSettings);
    }
    for (const char16_t* name : {u"DynamicMatchingFactor1", u"DynamicMatchingFactor2"}) {
        if (HevKrParUIValue* factor = FindValue(name)) {
            factor->SetMinimum(0.0);
            factor->SetMaximum(1.0);
            factor->SetStepSize(0.01);
        }
    }
    for (int i = 0; i < 2; ++i) {
        auto support = HevKrMakeRef<HevKrParUIValue>(W(i == 0 ? u"MatchEdgeSupport1" : u"MatchEdgeSupport2"),
                                                     kAxisKind, true, true, false);
        (i == 0 ? m_matchEdgeSupport1 : m_matchEdgeSupport2) = support;
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(support.Get()));
        support->SetVisible(false);
    }
    for (const Created& entry : kMatchDefaultsAfter) create(entry);
}

void RynUIModelingCmdCtrl::SetUpSelectionInputs() {
    struct Selection {
        const char16_t* name;
        const char16_t* prompt;
        int minimum;
        int maximum;
        int mode;          // 0 objects, 2 points or planes, 5 a rectangle
        int types[4];      // -1: none
        bool meshBefore;   // the mesh kinds on before the types are added
        bool meshAfter;    // switched on after the types (no mesh kinds)
        bool required;
        bool multiPick;
        bool suspendShortcuts;
    };
    const bool matching = IsMatchingMode();
    const Selection selections[] = {
        {u"SelectedDatums", u"SurfaceSelection", 1, 0, 0, {6, 3, -1, -1}, false, false, false, false, false},
        {u"SymmetryPlane", u"SelectSymmetryPlane", 1, 1, 2, {12, -1, -1, -1}, true, false, false, false, true},
        {u"SelectedRegion", u"SelectRegion", 2, 2, 5, {-1, -1, -1, -1}, true, false, false, false, true},
        {u"SelectSplitCenter", u"SelectSplitCenter", 1, 1, 0, {0, -1, -1, -1}, false, true, false, false, true},
        {u"SelectedPoints", u"SelectPointsForSurfaceCreation", 4, 4, 0, {0, -1, -1, -1}, true, false, false, false,
         true},
        {u"MatchSurfaceSelInfo", u"SelectMatchSurface", 1, 2, 0, {5, 3, -1, -1}, false, false, true, true, true},
        {u"MatchReferenceSelInfo", u"SelectMatchReference", 1, 1, matching ? 2 : 0,
         {matching ? 12 : 5, matching ? 5 : 3, matching ? 3 : 4, matching ? 4 : -1}, false, false, true, false, true},
    };
    for (const Selection& s : selections) {
        HevKrParUISelInfo* input = FindInput(s.name);
        if (input == nullptr) {
            continue;
        }
        input->SetPrompt(W(s.prompt));
        if (W(s.name) == W(u"SelectedPoints")) {
            input->SetPromptTable("ZorModelingCmdDlgWnd");
        }
        // A rectangle is picked as its two corners.
        input->SetSelectionMode(s.minimum, s.maximum, false, s.mode == 5 ? 0 : s.mode, false, s.multiPick);
        input->SetRectangleSelection(s.mode == 5);
        if (s.meshBefore) {
            input->SetExtendedTypes(true);
        }
        for (int type : s.types) {
            if (type >= 0) {
                input->AddAllowedType(type);
            }
        }
        if (s.meshAfter) {
            input->SetExtendedTypes(true);
        }
        input->SetSelectionFlag(s.required);
        input->SetShortcutFlag(s.suspendShortcuts);
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
        if (W(s.name) == W(u"SelectedDatums")) {
            m_datumInput = input;
        } else if (W(s.name) == W(u"SelectedPoints")) {
            m_pointInput = input;
        } else if (W(s.name) == W(u"SelectedRegion")) {
            m_regionInput = input;
        } else if (W(s.name) == W(u"SelectSplitCenter")) {
            m_splitCentreInput = input;
        } else if (W(s.name) == W(u"MatchSurfaceSelInfo")) {
            m_matchSurfaceInput = input;
        } else if (W(s.name) == W(u"MatchReferenceSelInfo")) {
            m_matchReferenceInput = input;
        }
    }
}

void RynUIModelingCmdCtrl::StoreMatchValues() {
    m_matchNameList = FindValue(u"MatchNameList");
    m_explicitMatching = FindValue(u"ExplicitMatching");
    m_matchCreationToggle = FindValue(u"MatchCreationToggle");
    m_matchRepeatToggle = FindValue(u"MatchRepeatToggle");
    m_matchDeleteToggle = FindValue(u"MatchDeleteToggle");
    m_matchPartlyToolPos1 = FindValue(u"MatchPartlyToolPos1");
    m_matchPartlyToolPos2 = FindValue(u"MatchPartlyToolPos2");
    m_dynamicMatchingSupport1 = FindValue(u"DynamicMatchingSupport1");
    m_dynamicMatchingSupport2 = FindValue(u"DynamicMatchingSupport2");
    if (m_dynamicMatchingSupport1) m_dynamicMatchingSupport1->SetVisible(false);
    if (m_dynamicMatchingSupport2) m_dynamicMatchingSupport2->SetVisible(false);
}

void RynUIModelingCmdCtrl::UpdateEnabledStates() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    auto flag = [this](const char16_t* name) {
        const HevKrParUIValue* value = FindValue(name);
        return value != nullptr && value->GetBool();
    };
    const HevKrParUIValue* translation = FindValue(u"MeshTranslationMode");
    const bool translating = translation != nullptr && translation->GetInt() != 0;
    const struct {
        const char16_t* name;
        bool enabled;
    } rules[] = {
        {u"MeshStaticVal", translating},
        {u"StaticInvert", translating},
        {u"MeshAttenuationVal", flag(u"MeshAttenuation")},
        {u"ExtrapolMode", flag(u"ExtrapolVisible")},
        {u"MatchExactLength", flag(u"MatchExact")},
        {u"MatchBlendOptionFix", flag(u"MatchBlendOption")},
        {u"MatchPlaneMatchingAngle", flag(u"MatchPlaneMatching")},
        {u"MatchEdgeMode1", flag(u"MatchEdges")},
        {u"MatchEdgeMode2", flag(u"MatchEdges")},
        {u"MatchInsideExtrapol", flag(u"MatchInside")},
        {u"MatchInsideTrim", flag(u"MatchInside")},
    };
    for (const auto& rule : rules) {
        if (HevKrParUIValue* value = FindValue(rule.name)) {
            value->SetEnabled(rule.enabled, true);
        }
    }
}

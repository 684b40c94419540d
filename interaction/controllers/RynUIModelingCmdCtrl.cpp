/*
 * Builds the parameter group behind a modelling dialog and keeps the handles that later work on it
 * needs. The constructor runs BuildGroup, which makes the group, links the operator values named
 * in constant tables, adds values of the dialog's own, copies the operator's arrays into UI form
 * and finally binds the group to the operator. The same tables feed GetLinkedNames, so the
 * published names follow the linking. Steps find what earlier steps added by name, and a name that
 * is not in the group is passed over silently, so their order matters. UpdateEnabledStates reads
 * switches from that group and enables the values that depend on them.
 */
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

HevKrWString McText(const char16_t* text) { return HevKrWString(text); }

constexpr double kMcPi = 3.14159265358979323846;
// One degree in radians, about 0.01745; it is the step size of the angle values, whose ranges run
// from -kMcPi to kMcPi.
constexpr double kMcOneDegree = kMcPi / 180.0;

// Where a dialog value is remembered: the settings file, the variants, both.
constexpr int kMcInSettings = 2;
constexpr int kMcInVariants = 4;
// The storage numbers combine as bits, 2 + 4 = 6. A table entry with 0 asks for no storage, and
// CreateToolValues then leaves the display hint untouched.
constexpr int kMcInBoth = 6;

// Short names for the parameter kinds, so that the tables below stay readable. kMcText is a kind,
// while McText is the function that makes a string.
constexpr int kMcBool = HevKrParKindBool;
constexpr int kMcInt = HevKrParKindInt;
constexpr int kMcDouble = HevKrParKindDouble;
constexpr int kMcText = HevKrParKindWString;
constexpr int kMcAxis = HevKrParKindAxis;

// The operator values, in the order the group takes them over; the flags
// ask for tool and topology attributes.
struct McLinked {
    const char16_t* name;
    // Both flags go to LinkParameter unchanged. A value may have one without the other:
    // "DynamicMatchingSupport1" is a tool without topology, "MatchPartlyToolPos1" is both.
    bool tool;
    bool topo;
};

// The links are split over six tables because BuildGroup adds other parameters between them.
// Moving a name to another table changes its place in the group and the step from which FindValue
// can reach it.
const McLinked kMcFirstLinks[] = {
    {u"SelectedDatums", false, false},  {u"CheckConnexity", false, false},
    {u"RunProjection", false, false},   {u"SupportSurface", false, false},
    {u"SupportDistanceAnalysis", false, false}, {u"ProjectionType", false, false},
    {u"SymmetryPlane", false, false},   {u"SelectedRegion", false, false},
    {u"SelectSplitCenter", false, false}, {u"DisplayDeviation", false, false},
    {u"Direction", false, false},
};

// BuildGroup links these before CreateMatchDefaults runs, which sets the storage of
// "DynamicMatchingMode" and the ranges of the two factors, and before StoreMatchValues fetches the
// tool positions and supports.
const McLinked kMcStateLinks[] = {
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

// Linked after the control-net arrays and before the creation values get their storage and ranges.
// The "CtrlPtCreate..." names have to be in the group by then, or those settings are skipped
// without a message.
const McLinked kMcModellingLinks[] = {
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

const McLinked kMcSymmetryLinks[] = {
    {u"MeshSymmetry", false, false},
    {u"MeshSymmetryPlaneXYZ", false, false},
    {u"MeshSymmetryExplicit", false, false},
};

const McLinked kMcMeshLinks[] = {
    {u"CtrlPtMeshGlobal", false, false},
    {u"CtrlPtMeshFixAreaEnabled", false, false},
};

// The last values linked. StoreMatchValues fetches the name list and the toggles from here, and
// SetUpSelectionInputs expects the two "SelInfo" entries to be selection inputs.
const McLinked kMcMatchLinks[] = {
    {u"MatchSurfaceSelInfo", false, false}, {u"MatchReferenceSelInfo", false, false},
    {u"MatchNameList", false, false},       {u"CurrentMatching", false, false},
    {u"ExplicitMatching", false, false},    {u"MatchCreationToggle", false, false},
    {u"MatchRepeatToggle", false, false},   {u"MatchDeleteToggle", false, false},
    {u"MatchAssociative", false, false},    {u"MatchBiDirectional", false, false},
    {u"MatchCombDisplay", false, false},    {u"MatchControlPoints", false, false},
    {u"GetMatchings", false, false},
};

// A dialog value made by the controller: kind, value (NaN: none set),
// default when it differs (NaN: the value), range, storage.
struct McCreated {
    const char16_t* name;
    int kind;
    // Written as the value's default. It is a double for every kind: a bool is true when it is not
    // 0, an int is cut to its whole part, and a text takes nothing from it.
    double value;
    // Each of the three range fields stands alone, and NaN leaves that one unset.
    // "MeshEdgeCondition", for instance, has a maximum of 2 but neither a minimum nor a step.
    double minimum;
    double maximum;
    double step;
    int storage;
};

// Marks a table field as not given. NaN compares unequal even to itself, so test for it with
// std::isnan and never with ==.
constexpr double kMcNone = NAN;

// The control-net tools' settings.
const McCreated kMcToolValues[] = {
    {u"SrfCreationText", kMcText, kMcNone, kMcNone, kMcNone, kMcNone, 0},
    {u"FixAreaMode", kMcInt, 1, kMcNone, kMcNone, kMcNone, 0},
    {u"MeshModeAlongDlg", kMcInt, 1, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"MeshModeAlong", kMcInt, 1, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"MeshModeAcross", kMcInt, 0, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"MeshEdgeCondition", kMcInt, 0, kMcNone, 2, kMcNone, 0},
    {u"MeshAlignMode", kMcInt, 0, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"ReferenceAttributes", kMcBool, 0, kMcNone, kMcNone, kMcNone, 0},
    {u"MeshAlignOptionBlend", kMcBool, 0, kMcNone, kMcNone, kMcNone, 0},
    {u"MeshAlignOptionIntersect", kMcBool, 0, kMcNone, kMcNone, kMcNone, 0},
    {u"MeshCoorModeDlg", kMcInt, 1, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"MeshCoorMode", kMcInt, 1, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"MeshCoorModelMode", kMcInt, 0, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"MeshVisible", kMcBool, kMcNone, kMcNone, kMcNone, kMcNone, 0},
    {u"MeshOrderVisible", kMcBool, 1, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"ExtrapolVisible", kMcBool, 1, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"ExtrapolMode", kMcInt, 1, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"ExtrapolFaceMode", kMcBool, 0, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"PreHighlight", kMcBool, 1, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"LocSecurityCheck", kMcBool, kMcNone, kMcNone, kMcNone, kMcNone, 0},
    {u"Mirror", kMcBool, 0, kMcNone, kMcNone, kMcNone, 0},
    {u"FixAreaVisible", kMcBool, 0, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"MeshAttenuation", kMcBool, 0, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"MeshAttenuationVal", kMcDouble, 0.1, 0.01, 10.0, 0.01, kMcInSettings},
    {u"MeshDiscrete", kMcBool, 0, kMcNone, kMcNone, kMcNone, 0},
    {u"MeshStatic", kMcBool, 0, kMcNone, kMcNone, kMcNone, 0},
    {u"MeshTranslationMode", kMcInt, 0, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"MeshStaticVal", kMcDouble, 1.0, -100.0, 100.0, 1.0, kMcInSettings},
    {u"StaticInvert", kMcBool, 0, kMcNone, kMcNone, kMcNone, 0},
    {u"MeshStaticDirXYZN", kMcInt, 3, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"MeshMarkerSymbol", kMcInt, 8, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"ImplicitFixOnPlane", kMcBool, 0, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"MeshRotateMode", kMcInt, 2, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"CtrlPtCreateCommandRadio", kMcInt, 0, kMcNone, kMcNone, kMcNone, 0},
    {u"CtrlPtSplitVisible", kMcBool, 0, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"EdgeModeling", kMcBool, 0, kMcNone, kMcNone, kMcNone, 0},
    {u"OvercrowningLength", kMcDouble, 0.01, kMcNone, kMcNone, kMcNone, kMcInSettings},
    {u"OvercrowningValue", kMcDouble, 1.0, -1000.0, 1000.0, 1.0, kMcInSettings},
    {u"OvercrowningType", kMcInt, 0, kMcNone, kMcNone, kMcNone, kMcInSettings},
};

// The defaults a new match set takes.
const McCreated kMcMatchDefaultsBefore[] = {
    {u"MatchContinuitySet", kMcInt, 2, kMcNone, kMcNone, kMcNone, kMcInBoth},
    {u"MatchRepeatSelection", kMcBool, 0, kMcNone, kMcNone, kMcNone, kMcInSettings},
};
// Kept apart from the table before it because CreateMatchDefaults adds the two edge supports
// between them; merging the tables would change the order of the group.
const McCreated kMcMatchDefaultsAfter[] = {
    {u"MatchEdgesSet", kMcBool, 0, kMcNone, kMcNone, kMcNone, kMcInBoth},
    {u"MatchExactOptionSet", kMcBool, 0, kMcNone, kMcNone, kMcNone, kMcInVariants},
    {u"MatchExactAlignmentSet", kMcBool, 0, kMcNone, kMcNone, kMcNone, kMcInBoth},
    {u"MatchExactLengthSet", kMcInt, 1, kMcNone, kMcNone, kMcNone, kMcInBoth},
    {u"MatchBlendOptionSet", kMcBool, 0, kMcNone, kMcNone, kMcNone, kMcInVariants},
    {u"MatchBlendOptionFixSet", kMcInt, 1, kMcNone, kMcNone, kMcNone, kMcInBoth},
    {u"MatchInsideSet", kMcBool, 0, kMcNone, kMcNone, kMcNone, kMcInBoth},
};

// BuildGroup copies these names into m_matchMemberNames. The same 16 names open
// kMcLookedUpOperatorNames, so a member added here belongs there as well.
const char16_t* const kMcMatchMemberNames[] = {
    u"MatchExternalName", u"MatchSurfaceOnInput", u"MatchReferenceOnInput", u"MatchDefinitionState",
    u"MatchContinuity",   u"MatchExact",          u"MatchExactAlignment",   u"MatchExactLength",
    u"MatchBlendOption",  u"MatchBlendOptionFix", u"MatchPlaneMatching",    u"MatchInside",
    u"MatchPartly",       u"MatchEdges",          u"MatchEdgeMode1",        u"MatchEdgeMode2",
};

// Every operator name the controller reads or writes by name beyond the
// linked values: the members of a match set and the other names the match
// sets and the enabled states reach.
const char16_t* const kMcLookedUpOperatorNames[] = {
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

// Turns a table's number into a typed write, either to the default or to the current value. The
// number must not be NaN for an int, as that conversion is undefined; callers either test first or
// use tables in which each entry has a value.
void McSetKindValue(HevKrParUIValue& value, int kind, double number, bool asDefault) {
    switch (kind) {
        case kMcBool:
            asDefault ? value.SetDefaultBool(number != 0.0) : value.SetBool(number != 0.0);
            break;
        case kMcInt:
            asDefault ? value.SetDefaultInt(static_cast<int>(number)) : value.SetInt(static_cast<int>(number));
            break;
        case kMcDouble:
            asDefault ? value.SetDefaultDouble(number) : value.SetDouble(number);
            break;
        // Kinds that a number cannot express, such as text, are left as they were constructed.
        default:
            break;
    }
}

}  // namespace

// Joins the six link tables in the order in which BuildGroup links them; a change to one order has
// to be made in the other. The first table has 11 names, so index 11 is "CommandType", the first
// of the second table.
const std::vector<const char16_t*>& RynUIModelingCmdCtrl::GetLinkedNames() {
    // Built once, on the first call, and shared by later calls. The entries point to string
    // literals, so they stay valid for the whole run.
    static const std::vector<const char16_t*> names = [] {
        std::vector<const char16_t*> all;
        for (const McLinked& l : kMcFirstLinks) all.push_back(l.name);
        for (const McLinked& l : kMcStateLinks) all.push_back(l.name);
        for (const McLinked& l : kMcModellingLinks) all.push_back(l.name);
        for (const McLinked& l : kMcSymmetryLinks) all.push_back(l.name);
        for (const McLinked& l : kMcMeshLinks) all.push_back(l.name);
        for (const McLinked& l : kMcMatchLinks) all.push_back(l.name);
        return all;
    }();
    return names;
}

const std::vector<const char16_t*>& RynUIModelingCmdCtrl::GetLookedUpOperatorNames() {
    // A one-time copy of the pointers in the table; the strings themselves are not copied.
    static const std::vector<const char16_t*> names(std::begin(kMcLookedUpOperatorNames),
                                                    std::end(kMcLookedUpOperatorNames));
    return names;
}

// The operator cell is created empty and the mode code is stored before the body runs, so both are
// in place when BuildGroup asks for the mode. As BuildGroup runs inside the constructor, a virtual
// call made from it does not reach an override in a derived class.
RynUIModelingCmdCtrl::RynUIModelingCmdCtrl(HevKrParList* operatorList, int modeCode)
    : m_operatorCell(std::make_unique<HevKrRefPtr<RynModelingCmdOperator>>()), m_modeCode(modeCode) {
    BuildGroup(operatorList);
}

// Hands out a plain pointer while the reference stays in the cell. The cell starts empty, so
// callers have to expect null.
RynModelingCmdOperator* RynUIModelingCmdCtrl::GetModelingOperator() const { return m_operatorCell->Get(); }

// Gives null in three cases that the caller cannot tell apart: there is no group yet, the name is
// not in it, or the parameter found is not a UI value. Callers here test the result and skip the
// work.
HevKrParUIValue* RynUIModelingCmdCtrl::FindValue(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrParUIValue*>(group->FindParameter(McText(name)).Get()) : nullptr;
}

// The counterpart of FindValue for selection inputs. A name that belongs to an ordinary value
// gives null here, just like an unknown name.
HevKrParUISelInfo* RynUIModelingCmdCtrl::FindInput(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(McText(name)).Get()) : nullptr;
}

namespace {

// A dialog array over the operator's array whose prototype and elements are
// UI values, so that ranges set on the prototype travel with every element
// added later; the named members get tool or topology attributes.
HevKrRefPtr<HevKrParArray> McMakeDialogArray(HevKrParArray* source, std::initializer_list<const char16_t*> tools,
                                           std::initializer_list<const char16_t*> topos) {
    // A missing source array and a prototype that is not a list end alike, with an empty result.
    // linkArray then adds nothing to the group.
    auto* prototype = source != nullptr ? dynamic_cast<HevKrParList*>(source->GetPrototypeParameter()) : nullptr;
    if (prototype == nullptr) {
        return {};
    }
    // Compares text, not addresses, with each listed name. An empty list matches nothing, so an
    // array passed with {} gets plain values.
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
    // The ids of the list, of its members and of the array are all taken over from the operator's
    // side, so the copy keeps the numbering of its source.
    list->SetFirstId(prototype->GetFirstId());
    for (int i = 0; i < prototype->GetChildCount(); ++i) {
        HevKrParBase* child = prototype->GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        HevKrRefPtr<HevKrParBase> made;
        // Plain values are rebuilt as UI values, with attributes chosen by name. In the split tool
        // array "SplitPosition" stands in both name lists and becomes tool and topology, while
        // "SplitActionPos" is a tool only.
        if (auto* value = dynamic_cast<HevKrParValue*>(child)) {
            auto ui = HevKrMakeRef<HevKrParUIValue>(child->GetName(), child->GetKind(), true,
                                                    named(tools, child->GetName()), named(topos, child->GetName()));
            // The constructor call above carries over only name and kind, so the rest has to come
            // from the operator's value.
            ui->AssignFrom(value);
            made = ui;
        } else {
            // Members that are not plain values, such as nested lists, have no UI form here and
            // are cloned as they are.
            child->CreateClone(made, true);
        }
        // Guards against a clone that was not produced; such a member is left out of the dialog's
        // prototype.
        if (made) {
            made->SetFirstId(child->GetFirstId());
            list->AddParameter(made);
        }
    }
    auto array = HevKrMakeRef<HevKrParArray>(source->GetName(), HevKrRefPtr<HevKrParBase>(list.Get()), true);
    array->SetFirstId(source->GetFirstId());
    // The new array is first brought to the source's element count and filled afterwards. With
    // three match sets in the operator, three elements are added from the UI prototype before
    // AssignFrom copies the contents over.
    for (int i = 0; i < source->GetCount(); ++i) {
        array->AddElement(-1, -1, true);
    }
    array->AssignFrom(source);
    return array;
}

// Null when there is no operator list, no child of that name, or a child that is not an array. The
// local reference ends with this function, so the returned pointer relies on the operator's list
// to keep the array alive.
HevKrParArray* McOperatorArray(HevKrParList* operatorList, const char16_t* name) {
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
    // Taken only now because the line above has just created the group. The helpers below reach it
    // through FindValue, so none of them has any effect before this point.
    HevKrParUI* group = Group();
    auto link = [this, operatorList](const McLinked& l) { LinkParameter(operatorList, McText(l.name), nullptr, l.tool, l.topo); };
    // Does nothing when the name is not in the group, so a call placed before the step that links
    // the value would be lost without an error.
    auto setStorage = [this](const char16_t* name, int storage) {
        if (HevKrParUIValue* value = FindValue(name)) {
            value->SetDisplayHint(storage);
        }
    };
    // NaN leaves a bound as it is, as in the tables. Like setStorage it skips an unknown name, so
    // it has to come after the link.
    auto setRange = [this](const char16_t* name, double minimum, double maximum, double step) {
        if (HevKrParUIValue* value = FindValue(name)) {
            if (!std::isnan(minimum)) value->SetMinimum(minimum);
            if (!std::isnan(maximum)) value->SetMaximum(maximum);
            if (!std::isnan(step)) value->SetStepSize(step);
        }
    };
    // Returns the array only if it was both built and accepted by the group. Otherwise the result
    // is empty, which a caller that goes on working with it must test.
    auto linkArray = [this, operatorList](const char16_t* name, std::initializer_list<const char16_t*> tools,
                                          std::initializer_list<const char16_t*> topos) {
        HevKrRefPtr<HevKrParArray> array = McMakeDialogArray(McOperatorArray(operatorList, name), tools, topos);
        if (array && !AddDialogParameter(HevKrRefPtr<HevKrParBase>(array.Get()))) {
            array.Reset();
        }
        return array;
    };

    // 3. The datums, the projection and the direction.
    for (const McLinked& l : kMcFirstLinks) link(l);
    // 4. The direction's choices.
    m_directionControl = HevKrMakeRef<HevKrGeoSelControl>(McText(u"DirectionGeoCtl"));
    // The choices control brings a parameter list of its own, which becomes part of this group;
    // without one there is nothing to add.
    if (HevKrParUI* choices = m_directionControl->GetParameterList()) {
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(choices));
    }
    // The linked value stays in the group but is not shown. It still takes part in storage, which
    // step 20 sets for it.
    if (HevKrParUIValue* direction = FindValue(u"Direction")) {
        direction->SetVisible(false);
    }
    // 5. The command state, the matching results and the matching tools.
    for (const McLinked& l : kMcStateLinks) link(l);
    // 6. The tab shown first; a reset goes back to the first tab.
    {
        auto page = HevKrMakeRef<HevKrParUIValue>(McText(u"ModelingCmdTabPage"), kMcInt, true);
        page->SetDefaultInt(0);
        page->SetInt(2);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(page.Get()));
    }
    // 7. The control nets; the net tools bind to the surfaces' points.
    linkArray(u"ControlPtNurbsSurfaces", {u"NurbsSrfCtrlPoints"}, {});
    linkArray(u"ControlPtNurbsCurves", {}, {});
    // 8. Modelling and creation values.
    for (const McLinked& l : kMcModellingLinks) link(l);
    // Can be fetched only after the modelling links above, since "ScaleCenter" is one of them.
    m_scaleCentre = FindValue(u"ScaleCenter");
    // 9. The split and smoothing tools (rebuilt from the nets later).
    linkArray(u"SplitToolArray", {u"SplitPosition", u"SplitActionPos", u"TrimActionPos"}, {u"SplitPosition"});
    linkArray(u"SmoothToolArray", {u"SmoothToolPos"}, {});
    // 10. Display switches.
    {
        auto smooth = HevKrMakeRef<HevKrParUIValue>(McText(u"DisplaySmoothTools"), kMcInt, true);
        smooth->SetDefaultInt(0);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(smooth.Get()));
        auto curves = HevKrMakeRef<HevKrParUIValue>(McText(u"CurveSelection"), kMcBool, true);
        curves->SetDefaultBool(false);
        curves->SetDisplayHint(kMcInSettings);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(curves.Get()));
    }
    // 11. Mesh symmetry and the region switch.
    for (const McLinked& l : kMcSymmetryLinks) link(l);
    {
        auto region = HevKrMakeRef<HevKrParUIValue>(McText(u"SelectRegion"), kMcBool, true);
        region->SetDefaultBool(false);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(region.Get()));
    }
    // 12. Creation values: remembered, with ranges (angles in radians).
    setStorage(u"CtrlPtCreateCommand", kMcInSettings);
    setStorage(u"CtrlPtCreateLength", kMcInSettings);
    setRange(u"CtrlPtCreateLength", -1.0e10, 1.0e10, 1.0);
    setStorage(u"CtrlPtCreateAngle", kMcInSettings);
    // A step is one degree, so the range from -180 to 180 degrees is 360 steps wide.
    setRange(u"CtrlPtCreateAngle", -kMcPi, kMcPi, kMcOneDegree);
    setStorage(u"CtrlPtCreateRadius", kMcInSettings);
    setRange(u"CtrlPtCreateRadius", 0.1, 1000.0, 1.0);
    setStorage(u"CtrlPtCreateContinuity", kMcInSettings);
    setStorage(u"CtrlPtCreateMaxOrder", kMcInSettings);
    setRange(u"CtrlPtCreateMaxOrder", 3.0, 16.0, 1.0);
    // This value came with the first links in step 3; only its storage is set here.
    setStorage(u"DisplayDeviation", kMcInSettings);
    // 13. The mesh switches.
    for (const McLinked& l : kMcMeshLinks) link(l);
    // 14. The control-net tools' settings.
    CreateToolValues();
    // 15. The match sets; every set added later carries the angle's range.
    // A set's matching tool is its "MatchingSupport".
    m_matchArray = linkArray(u"MatchingParArray", {u"MatchingSupport"}, {});
    // Empty when the operator has no such array or the group refused it. The dialog is then built
    // without match sets, and later steps still run.
    if (m_matchArray) {
        m_matchArray->SetValueRange(McText(u"MatchPlaneMatchingAngle"), -kMcPi, kMcPi, kMcOneDegree);
        m_matchArray->MakeCurrentElement(0);
    }
    // 16. The matching values.
    for (const McLinked& l : kMcMatchLinks) link(l);
    // 17. The members of a match set.
    m_matchMemberNames.clear();
    for (const char16_t* name : kMcMatchMemberNames) {
        m_matchMemberNames.push_back(McText(name));
    }
    // 18. A selection input that only holds objects while two are swapped.
    AddDialogParameter(HevKrMakeRef<HevKrParUISelInfo>(McText(u"SwapDummy"), HevKrParKindFeatureInput, true));
    // 19. The defaults of a new match set and the dynamic matching.
    CreateMatchDefaults(operatorList);
    // 20. Storage of linked values.
    setStorage(u"Direction", kMcInBoth);
    // These five are among the match links of step 16, so this loop cannot move above it.
    for (const char16_t* name :
         {u"MatchAssociative", u"MatchBiDirectional", u"MatchCombDisplay", u"MatchControlPoints", u"GetMatchings"}) {
        setStorage(name, kMcInSettings);
    }
    // 21. The named variants, under one name in both modes.
    m_variantControl = HevKrMakeRef<HevKrParameterVariantControl>(this, GroupCell(), "RynMatching");
    // The control was given the group cell and may return the group itself. The comparison below
    // keeps the group from being added to itself as its own child.
    if (HevKrParUI* variants = m_variantControl->GetParameterList()) {
        if (variants != group) {
            AddDialogParameter(HevKrRefPtr<HevKrParBase>(variants));
        }
    }
    // 22. Bound to the operator; the settings file restores and keeps the
    // values stored there.
    InitDialogParameters(operatorList);
    // Set after the last parameter was added and bound. The two steps that follow only configure
    // or fetch what is already in the group, and add nothing to it.
    group->storeSettings = true;
    // 23. The selection inputs.
    SetUpSelectionInputs();
    // 24. The matching values the match sets work with.
    StoreMatchValues();
}

// Turns each table entry into a UI value and adds it to the group in table order.
// "MeshAttenuationVal" shows the full path: default 0.1, range 0.01 to 10 in steps of 0.01, kept
// in the settings file.
void RynUIModelingCmdCtrl::CreateToolValues() {
    // Stays false when there are no global options, so the dialog can be built without them.
    bool securityCheck = false;
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        options->GetBool(u"GlobSecurityCheck", securityCheck);
    }
    for (const McCreated& entry : kMcToolValues) {
        auto value = HevKrMakeRef<HevKrParUIValue>(McText(entry.name), entry.kind, true);
        // Entries without a value keep what the constructor gave them, unless one of the named
        // cases below fills it in.
        if (!std::isnan(entry.value)) {
            McSetKindValue(*value, entry.kind, entry.value, true);
        }
        // The global option is read when the dialog is built and serves as the default; a later
        // change of the option does not reach this value from here. Names are compared as strings
        // because == on the raw pointers would compare addresses.
        if (McText(entry.name) == McText(u"LocSecurityCheck")) {
            value->SetDefaultBool(securityCheck);
        } else if (McText(entry.name) == McText(u"MeshVisible")) {
            // Off, with no default of its own.
            value->SetBool(false);
        }
        if (!std::isnan(entry.minimum)) value->SetMinimum(entry.minimum);
        if (!std::isnan(entry.maximum)) value->SetMaximum(entry.maximum);
        if (!std::isnan(entry.step)) value->SetStepSize(entry.step);
        if (entry.storage != 0) {
            value->SetDisplayHint(entry.storage);
        }
        if (McText(entry.name) == McText(u"MeshStaticVal")) {
            // A length: the value follows the document's units.
            value->SetMagnitude(4);
        }
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(value.Get()));
    }
}

// Adds the defaults for new match sets with the two edge supports in between, and finishes the
// dynamic matching values on the way. Those were linked in step 5 and are only adjusted here, not
// created.
void RynUIModelingCmdCtrl::CreateMatchDefaults(HevKrParList* operatorList) {
    (void)operatorList;
    // Simpler than the loop in CreateToolValues: it does not test for NaN and ignores the entry's
    // range. Each entry of the two tables it serves therefore needs a value, and a range written
    // there would have no effect.
    auto create = [this](const McCreated& entry) {
        auto value = HevKrMakeRef<HevKrParUIValue>(McText(entry.name), entry.kind, true);
        McSetKindValue(*value, entry.kind, entry.value, true);
        value->SetDisplayHint(entry.storage);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(value.Get()));
    };
    for (const McCreated& entry : kMcMatchDefaultsBefore) create(entry);
    if (HevKrParUIValue* mode = FindValue(u"DynamicMatchingMode")) {
        mode->SetDisplayHint(kMcInSettings);
    }
    for (const char16_t* name : {u"DynamicMatchingFactor1", u"DynamicMatchingFactor2"}) {
        if (HevKrParUIValue* factor = FindValue(name)) {
            // A factor is a share between 0 and 1, adjustable in hundredths.
            factor->SetMinimum(0.0);
            factor->SetMaximum(1.0);
            factor->SetStepSize(0.01);
        }
    }
    for (int i = 0; i < 2; ++i) {
        // The two supports are axis values with the tool attribute and without topology. Besides
        // being added to the group, each is kept in a member, so it can be reached without a
        // lookup by name; both start hidden.
        auto support = HevKrMakeRef<HevKrParUIValue>(McText(i == 0 ? u"MatchEdgeSupport1" : u"MatchEdgeSupport2"),
                                                     kMcAxis, true, true, false);
        (i == 0 ? m_matchEdgeSupport1 : m_matchEdgeSupport2) = support;
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(support.Get()));
        support->SetVisible(false);
    }
    for (const McCreated& entry : kMcMatchDefaultsAfter) create(entry);
}

// Configures each input from one table row and registers it with the selection request. It needs
// the inputs already linked, and an input that the operator does not supply is skipped, which
// leaves its member unset here.
void RynUIModelingCmdCtrl::SetUpSelectionInputs() {
    struct Selection {
        const char16_t* name;
        const char16_t* prompt;
        // The least and the most objects the pick takes: four points exactly for "SelectedPoints",
        // one or two surfaces for "MatchSurfaceSelInfo".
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
    // Affects only the row of "MatchReferenceSelInfo". In matching mode it uses mode 2 with types
    // 12, 5, 3 and 4; otherwise it uses mode 0 with 5, 3 and 4, and the last slot stays -1. The
    // other six rows are the same in both modes.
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
        // A missing input is no error; the remaining rows are still set up.
        if (input == nullptr) {
            continue;
        }
        input->SetPrompt(McText(s.prompt));
        if (McText(s.name) == McText(u"SelectedPoints")) {
            input->SetPromptTable("ZorModelingCmdDlgWnd");
        }
        // A rectangle is picked as its two corners.
        input->SetSelectionMode(s.minimum, s.maximum, false, s.mode == 5 ? 0 : s.mode, false, s.multiPick);
        // Mode 5 exists only in this table. "SelectedRegion" is passed on as mode 0 with exactly
        // two picks, and this switch is what marks those picks as a rectangle.
        input->SetRectangleSelection(s.mode == 5);
        // The same call stands before and after the type loop, and a row chooses its place. Keep
        // both places: merging them would change the order of the calls for some inputs.
        if (s.meshBefore) {
            input->SetExtendedTypes(true);
        }
        for (int type : s.types) {
            // Type 0 is a real entry, used by "SelectSplitCenter" and "SelectedPoints", so the
            // test must be >= 0 and not > 0. "SelectedRegion" has four times -1 and adds no type
            // at all.
            if (type >= 0) {
                input->AddAllowedType(type);
            }
        }
        if (s.meshAfter) {
            input->SetExtendedTypes(true);
        }
        input->SetSelectionFlag(s.required);
        input->SetShortcutFlag(s.suspendShortcuts);
        // The request is set first and the registration follows, when prompt, mode, types and
        // flags are complete.
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
        // Keeps the inputs that are used later in members. "SymmetryPlane" has no branch here: it
        // is set up like the others but has to be fetched by name.
        if (McText(s.name) == McText(u"SelectedDatums")) {
            m_datumInput = input;
        } else if (McText(s.name) == McText(u"SelectedPoints")) {
            m_pointInput = input;
        } else if (McText(s.name) == McText(u"SelectedRegion")) {
            m_regionInput = input;
        } else if (McText(s.name) == McText(u"SelectSplitCenter")) {
            m_splitCentreInput = input;
        } else if (McText(s.name) == McText(u"MatchSurfaceSelInfo")) {
            m_matchSurfaceInput = input;
        } else if (McText(s.name) == McText(u"MatchReferenceSelInfo")) {
            m_matchReferenceInput = input;
        }
    }
}

// Runs last in BuildGroup, when every linked value is in the group. A name that is not found
// leaves its member null, so users of these members have to test them.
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
    // The dynamic matching supports start hidden, as the edge supports do. The partial matching
    // positions fetched above keep their visibility.
    if (m_dynamicMatchingSupport1) m_dynamicMatchingSupport1->SetVisible(false);
    if (m_dynamicMatchingSupport2) m_dynamicMatchingSupport2->SetVisible(false);
}

// Works out each state anew from the present switch values and remembers nothing between calls, so
// it can be repeated after any change of a switch.
void RynUIModelingCmdCtrl::UpdateEnabledStates() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // A switch that is missing counts as off, so the values depending on it are disabled rather
    // than left alone.
    auto flag = [this](const char16_t* name) {
        const HevKrParUIValue* value = FindValue(name);
        return value != nullptr && value->GetBool();
    };
    // An int and not a bool: 0 means no translation, and any other mode enables the two static
    // values. With the default of 0, "MeshStaticVal" and "StaticInvert" are disabled.
    const HevKrParUIValue* translation = FindValue(u"MeshTranslationMode");
    const bool translating = translation != nullptr && translation->GetInt() != 0;
    // The switches are all read while this table is filled, before the first value is enabled or
    // disabled. One switch may govern several values: "MatchEdges" decides for both edge modes.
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
        // Values that the group does not have are skipped, so one table serves whichever of them
        // are present.
        if (HevKrParUIValue* value = FindValue(rule.name)) {
            value->SetEnabled(rule.enabled, true);
        }
    }
}

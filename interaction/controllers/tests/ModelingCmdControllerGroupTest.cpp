// The control-point modelling controller's group "RynModelingCmd" as it is
// built, in the modelling (7) and the matching (8) mode: every value the
// dialog makes against a listing written out here by hand (kind, value,
// default, range, storage), the operator values it takes over (checked
// against the operator's own list, so a misspelt name fails instead of
// silently switching a rule off), the selection inputs and their settings,
// the tools' attributes and the enabled-state rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrGeoSelControl.h"
#include "interaction/commands/HevKrParameterVariantControl.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Narrows each UTF-16 unit with a plain cast, so it suits ASCII names only; a unit above 127 would
// not come through as readable text. The tests use it to compare names with narrow literals and to
// label failure messages.
std::string ModelingGroupNarrow(const HevKrWString& text) {
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) {
        out.push_back(static_cast<char>(text.GetData()[i]));
    }
    return out;
}

// Serves both ways: the angle row of the linked table gives its range in radians as -pi to pi by
// pi / 180, and the match set test divides by it to get degrees back.
constexpr double kModelingGroupPi = 3.14159265358979323846;

// The int parameter is the controller's mode, so each test body runs once per mode. The fixture
// prepares the operator and its list but builds no controller; each test calls Make itself, which
// lets it change the operator's list or a global option before the constructor reads them.
class ModelingCmdControllerGroupTest : public StandInDocumentTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        // The base class goes first so that its setup is complete before the operator is made.
        StandInDocumentTest::SetUp();
        // A fatal assertion inside a helper returns from that helper only. The wrapper makes SetUp
        // stop as well, and gtest then skips the test body instead of running it on an empty
        // m_list.
        ASSERT_NO_FATAL_FAILURE(controller_test::MakeModelingOperator(m_op, m_list));
    }
    // Each call builds a new controller on the same operator list and drops the reference to the
    // previous one, so pointers taken from an earlier controller must not be used afterwards.
    void Make(int mode) { m_control = HevKrMakeRef<RynUIModelingCmdCtrl>(m_list.Get(), mode); }
    // Returns a bare pointer that holds no reference, so it is meant for use while m_control is
    // alive. Make has to be called first, because m_control is empty until then.
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParBase* Find(const char16_t* name) const { return Group()->FindParameter(HevKrWString(name)).Get(); }
    // A dynamic_cast of null gives null, so an absent name and a parameter of another class look
    // the same to the caller: both arrive as nullptr.
    HevKrParUIValue* Value(const char16_t* name) const { return dynamic_cast<HevKrParUIValue*>(Find(name)); }
    HevKrParUISelInfo* Input(const char16_t* name) const { return dynamic_cast<HevKrParUISelInfo*>(Find(name)); }
    // A name of the operator's list, directly, deep, or as a member of one
    // of its arrays.
    bool InOperator(const char16_t* name) const {
        const HevKrWString key(name);
        // First the list's own search. The loop below adds what it did not reach, the members of
        // the arrays.
        if (m_list->FindParameter(key)) {
            return true;
        }
        for (int i = 0; i < m_list->GetChildCount(); ++i) {
            auto* array = dynamic_cast<HevKrParArray*>(m_list->GetChildAt(i));
            // Members are looked up in the array's prototype rather than in its elements, so the
            // answer does not depend on how many elements there are; the match array, for one,
            // starts empty. A child that is not an array gives a null prototype and is passed
            // over.
            auto* prototype = array != nullptr ? dynamic_cast<HevKrParList*>(array->GetPrototypeParameter()) : nullptr;
            if (prototype != nullptr && prototype->FindParameter(key)) {
                return true;
            }
        }
        return false;
    }

    // Members are destroyed in reverse order of declaration: the controller reference goes first,
    // then the list it was built on, then the operator.
    HevKrRefPtr<RynModelingCmdOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<RynUIModelingCmdCtrl> m_control;
};

// The values the controller makes, from the dialog's tables: kind (0 bool,
// 1 int, 3 double, 4 text, 10 axis), value (NaN: none), whether the value
// is the default too (else there is no default or another one), storage,
// range (NaN: the value's own 0 to 1e6 by 1).
struct ModelingGroupRow {
    const char16_t* name;
    int kind;
    double value;
    bool valueIsDefault;
    // Compared with GetDisplayHint of the value, in spite of the field's name.
    int storage;
    double minimum;
    double maximum;
    double step;
};

// NaN marks a cell as not given, because ordinary numbers such as 0 or -1 are real entries in
// these tables. NaN compares unequal even to itself, so a cell has to be tested with std::isnan
// and never with ==.
constexpr double kNo = NAN;

const ModelingGroupRow kModelingGroupRows[] = {
    {u"ModelingCmdTabPage", 1, 2, false, 1, kNo, kNo, kNo},
    {u"DisplaySmoothTools", 1, 0, true, 1, kNo, kNo, kNo},
    {u"CurveSelection", 0, 0, true, 2, kNo, kNo, kNo},
    {u"SelectRegion", 0, 0, true, 1, kNo, kNo, kNo},
    {u"SrfCreationText", 4, kNo, false, 1, kNo, kNo, kNo},
    {u"FixAreaMode", 1, 1, true, 1, kNo, kNo, kNo},
    {u"MeshModeAlongDlg", 1, 1, true, 2, kNo, kNo, kNo},
    {u"MeshModeAlong", 1, 1, true, 2, kNo, kNo, kNo},
    {u"MeshModeAcross", 1, 0, true, 2, kNo, kNo, kNo},
    {u"MeshEdgeCondition", 1, 0, true, 1, 0, 2, 1},
    {u"MeshAlignMode", 1, 0, true, 2, kNo, kNo, kNo},
    {u"ReferenceAttributes", 0, 0, true, 1, kNo, kNo, kNo},
    {u"MeshAlignOptionBlend", 0, 0, true, 1, kNo, kNo, kNo},
    {u"MeshAlignOptionIntersect", 0, 0, true, 1, kNo, kNo, kNo},
    {u"MeshCoorModeDlg", 1, 1, true, 2, kNo, kNo, kNo},
    {u"MeshCoorMode", 1, 1, true, 2, kNo, kNo, kNo},
    {u"MeshCoorModelMode", 1, 0, true, 2, kNo, kNo, kNo},
    {u"MeshVisible", 0, 0, false, 1, kNo, kNo, kNo},
    {u"MeshOrderVisible", 0, 1, true, 2, kNo, kNo, kNo},
    {u"ExtrapolVisible", 0, 1, true, 2, kNo, kNo, kNo},
    {u"ExtrapolMode", 1, 1, true, 2, kNo, kNo, kNo},
    {u"ExtrapolFaceMode", 0, 0, true, 2, kNo, kNo, kNo},
    {u"PreHighlight", 0, 1, true, 2, kNo, kNo, kNo},
    {u"Mirror", 0, 0, true, 1, kNo, kNo, kNo},
    {u"FixAreaVisible", 0, 0, true, 2, kNo, kNo, kNo},
    {u"MeshAttenuation", 0, 0, true, 2, kNo, kNo, kNo},
    {u"MeshAttenuationVal", 3, 0.1, true, 2, 0.01, 10, 0.01},
    {u"MeshDiscrete", 0, 0, true, 1, kNo, kNo, kNo},
    {u"MeshStatic", 0, 0, true, 1, kNo, kNo, kNo},
    {u"MeshTranslationMode", 1, 0, true, 2, kNo, kNo, kNo},
    {u"MeshStaticVal", 3, 1, true, 2, -100, 100, 1},
    {u"StaticInvert", 0, 0, true, 1, kNo, kNo, kNo},
    {u"MeshStaticDirXYZN", 1, 3, true, 2, kNo, kNo, kNo},
    {u"MeshMarkerSymbol", 1, 8, true, 2, kNo, kNo, kNo},
    {u"ImplicitFixOnPlane", 0, 0, true, 2, kNo, kNo, kNo},
    {u"MeshRotateMode", 1, 2, true, 2, kNo, kNo, kNo},
    {u"CtrlPtCreateCommandRadio", 1, 0, true, 1, kNo, kNo, kNo},
    {u"CtrlPtSplitVisible", 0, 0, true, 2, kNo, kNo, kNo},
    {u"EdgeModeling", 0, 0, true, 1, kNo, kNo, kNo},
    {u"OvercrowningLength", 3, 0.01, true, 2, kNo, kNo, kNo},
    {u"OvercrowningValue", 3, 1, true, 2, -1000, 1000, 1},
    {u"OvercrowningType", 1, 0, true, 2, kNo, kNo, kNo},
    {u"MatchContinuitySet", 1, 2, true, 6, kNo, kNo, kNo},
    {u"MatchRepeatSelection", 0, 0, true, 2, kNo, kNo, kNo},
    {u"MatchEdgesSet", 0, 0, true, 6, kNo, kNo, kNo},
    {u"MatchExactOptionSet", 0, 0, true, 4, kNo, kNo, kNo},
    {u"MatchExactAlignmentSet", 0, 0, true, 6, kNo, kNo, kNo},
    {u"MatchExactLengthSet", 1, 1, true, 6, kNo, kNo, kNo},
    {u"MatchBlendOptionSet", 0, 0, true, 4, kNo, kNo, kNo},
    {u"MatchBlendOptionFixSet", 1, 1, true, 6, kNo, kNo, kNo},
    {u"MatchInsideSet", 0, 0, true, 6, kNo, kNo, kNo},
    {u"MatchEdgeSupport1", 10, kNo, false, 1, kNo, kNo, kNo},
    {u"MatchEdgeSupport2", 10, kNo, false, 1, kNo, kNo, kNo},
};

// Operator values with the storage and range the dialog gives them.
const ModelingGroupRow kModelingLinkedRows[] = {
    {u"CtrlPtCreateCommand", 1, kNo, false, 2, kNo, kNo, kNo},
    {u"CtrlPtCreateLength", 3, kNo, false, 2, -1.0e10, 1.0e10, 1},
    {u"CtrlPtCreateAngle", 3, kNo, false, 2, -kModelingGroupPi, kModelingGroupPi, kModelingGroupPi / 180},
    {u"CtrlPtCreateRadius", 3, kNo, false, 2, 0.1, 1000, 1},
    {u"CtrlPtCreateContinuity", 1, kNo, false, 2, kNo, kNo, kNo},
    {u"CtrlPtCreateMaxOrder", 1, kNo, false, 2, 3, 16, 1},
    {u"DisplayDeviation", 0, kNo, false, 2, kNo, kNo, kNo},
    {u"Direction", 10, kNo, false, 6, kNo, kNo, kNo},
    {u"MatchAssociative", 0, kNo, false, 2, kNo, kNo, kNo},
    {u"MatchBiDirectional", 0, kNo, false, 2, kNo, kNo, kNo},
    {u"MatchCombDisplay", 0, kNo, false, 2, kNo, kNo, kNo},
    {u"MatchControlPoints", 0, kNo, false, 2, kNo, kNo, kNo},
    {u"GetMatchings", 0, kNo, false, 2, kNo, kNo, kNo},
    {u"DynamicMatchingMode", 1, kNo, false, 2, kNo, kNo, kNo},
    {u"DynamicMatchingFactor1", 3, kNo, false, 1, 0, 1, 0.01},
    {u"DynamicMatchingFactor2", 3, kNo, false, 1, 0, 1, 0.01},
};

// Returns void because the ASSERT macros need that. A failing ASSERT leaves this function only, so
// the caller's loop goes on and one run reports the faulty rows together, each labelled with its
// name.
void ModelingGroupCheckRow(const HevKrParUIValue* value, const ModelingGroupRow& row) {
    const std::string name = ModelingGroupNarrow(HevKrWString(row.name));
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(value->GetKind(), row.kind) << name;
    EXPECT_EQ(value->GetDisplayHint(), row.storage) << name;
    // The linked rows all have kNo here: those values are the operator's, so the listing fixes
    // their kind, storage and range but not their content.
    if (!std::isnan(row.value)) {
        // The table keeps each value as a double, so it is turned back into the type of its kind
        // before comparing: 0 becomes false for a bool, 8 becomes the int 8 for MeshMarkerSymbol.
        // Kinds 4 and 10 have no number to compare, and their rows carry kNo.
        switch (row.kind) {
            case 0: EXPECT_EQ(value->GetBool(), row.value != 0.0) << name; break;
            case 1: EXPECT_EQ(value->GetInt(), static_cast<int>(row.value)) << name; break;
            // Compares within a few units in the last place, so values such as 0.1 or 0.01 need
            // not match bit for bit.
            case 3: EXPECT_DOUBLE_EQ(value->GetDouble(), row.value) << name; break;
            default: break;
        }
        const HevKrRefPtr<HevKrParValue>& stored = value->GetDefault();
        if (row.valueIsDefault) {
            // Fatal, because the next line hands the stored default to Differs.
            ASSERT_TRUE(stored) << name;
            EXPECT_FALSE(value->Differs(stored.Get())) << name;
        } else {
            // Accepts two cases, no default at all or one unlike the current value.
            // ModelingCmdTabPage is of this sort: it starts at 2, and a reset takes it to 0.
            EXPECT_TRUE(!stored || value->Differs(stored.Get())) << name;
        }
    }
    // An absent cell stands for the range a value has when none was set, so a range given to a
    // value by mistake fails too. MeshEdgeCondition lists 0, 2 and 1 and must match those;
    // DisplaySmoothTools lists nothing and must show 0, 1e6 and 1.
    EXPECT_DOUBLE_EQ(value->GetMinimum(), std::isnan(row.minimum) ? 0.0 : row.minimum) << name;
    EXPECT_DOUBLE_EQ(value->GetMaximum(), std::isnan(row.maximum) ? 1.0e6 : row.maximum) << name;
    EXPECT_DOUBLE_EQ(value->GetStepSize(), std::isnan(row.step) ? 1.0 : row.step) << name;
}

TEST_P(ModelingCmdControllerGroupTest, CreatedValuesFollowTheListing) {
    Make(GetParam());
    // Has to be fatal, since the lines below go through the group pointer.
    ASSERT_NE(Group(), nullptr);
    EXPECT_EQ(ModelingGroupNarrow(Group()->GetName()), "RynModelingCmd");
    EXPECT_EQ(Group()->GetKind(), 26);
    EXPECT_TRUE(Group()->storeSettings);
    for (const ModelingGroupRow& row : kModelingGroupRows) {
        ModelingGroupCheckRow(Value(row.name), row);
    }
    for (const ModelingGroupRow& row : kModelingLinkedRows) {
        ModelingGroupCheckRow(Value(row.name), row);
    }
    // "MeshStaticVal" is a length.
    EXPECT_EQ(Value(u"MeshStaticVal")->GetMagnitude(), 4);
    // The first tab shows the control points; a reset goes to the first.
    HevKrParUIValue* page = Value(u"ModelingCmdTabPage");
    // Must come after the table check: the reset changes the page from 2 to 0, and the first row
    // would then no longer match.
    page->ResetToDefault(false);
    EXPECT_EQ(page->GetInt(), 0);
    // A selection input only used while two inputs swap their objects.
    auto* dummy = Input(u"SwapDummy");
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->GetKind(), 25);
    EXPECT_EQ(dummy->GetBRepAccessCount(), 0);
    // The owned controls' groups are in the dialog's.
    ASSERT_NE(m_control->GetDirectionControl(), nullptr);
    EXPECT_EQ(ModelingGroupNarrow(m_control->GetDirectionControl()->GetParameterList()->GetName()), "DirectionGeoCtl");
    // Finding the direction control's group by name from the dialog's group shows that it was
    // added there, and not merely created by its own control.
    EXPECT_NE(Find(u"DirectionGeoCtl"), nullptr);
    ASSERT_NE(m_control->GetVariantControl(), nullptr);
    // Only the last part of the folder path is compared, so the test does not depend on where the
    // folder lies on a given machine.
    EXPECT_EQ(m_control->GetVariantControl()->GetFolder().filename().string(), "ZorMatchingVariants");
    EXPECT_EQ(m_control->GetModeCode(), GetParam());
}

TEST_P(ModelingCmdControllerGroupTest, ToolsAreHiddenAndCarryTheirAttributes) {
    Make(GetParam());
    // Hidden until a matching or a direction needs them.
    for (const char16_t* name : {u"Direction", u"MatchEdgeSupport1", u"MatchEdgeSupport2", u"DynamicMatchingSupport1",
                                 u"DynamicMatchingSupport2"}) {
        ASSERT_NE(Value(name), nullptr) << ModelingGroupNarrow(HevKrWString(name));
        // Visibility is read straight after construction, before any matching or direction has
        // been started.
        EXPECT_FALSE(Value(name)->IsVisible()) << ModelingGroupNarrow(HevKrWString(name));
    }
    // Tool attributes: a 3D tool binds to them; topology: the tool slides on
    // an object.
    const struct {
        const char16_t* name;
        bool topology;
    } tools[] = {{u"MatchPartlyToolPos1", true}, {u"MatchPartlyToolPos2", true}, {u"DynamicMatchingSupport1", false},
                 {u"DynamicMatchingSupport2", false}, {u"TransformationPlane", false}, {u"ScaleCenter", false},
                 {u"MatchEdgeSupport1", false}, {u"MatchEdgeSupport2", false}};
    for (const auto& tool : tools) {
        const std::string name = ModelingGroupNarrow(HevKrWString(tool.name));
        HevKrParUIValue* value = Value(tool.name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_NE(value->GetToolAttrInterface(), nullptr) << name;
        // Comparing two bools checks both directions: a topology attribute that is absent where
        // expected fails, and so does one that is present where the table says false.
        EXPECT_EQ(value->GetTopoAttrInterface() != nullptr, tool.topology) << name;
    }
    // Compares pointers, so the controller must keep the very object that is in the group and not
    // an equal copy.
    EXPECT_EQ(m_control->GetScaleCentre(), Value(u"ScaleCenter"));
    // Without tools: an operator value that no 3D tool shows.
    EXPECT_EQ(Value(u"CtrlPtCreateLength")->GetToolAttrInterface(), nullptr);
    // The net tools bind to the surfaces' points, in the prototype and so in
    // every element added later.
    const struct {
        const char16_t* array;
        const char16_t* member;
        bool tool;
        bool topology;
    } members[] = {{u"ControlPtNurbsSurfaces", u"NurbsSrfCtrlPoints", true, false},
                   {u"ControlPtNurbsSurfaces", u"NurbsSrfUKnots", false, false},
                   {u"SplitToolArray", u"SplitPosition", true, true},
                   {u"SplitToolArray", u"SplitActionPos", true, false},
                   {u"SplitToolArray", u"TrimActionPos", true, false},
                   {u"SmoothToolArray", u"SmoothToolPos", true, false},
                   {u"MatchingParArray", u"MatchingSupport", true, false},
                   {u"MatchingParArray", u"MatchContinuity", false, false}};
    for (const auto& m : members) {
        const std::string name = ModelingGroupNarrow(HevKrWString(m.member));
        // A null result means either that the name is absent from the group or that it is no
        // array; both end the test here.
        auto* array = dynamic_cast<HevKrParArray*>(Find(m.array));
        ASSERT_NE(array, nullptr) << name;
        auto* prototype = dynamic_cast<HevKrParList*>(array->GetPrototypeParameter());
        ASSERT_NE(prototype, nullptr) << name;
        HevKrRefPtr<HevKrParUIValue> value;
        prototype->FindUIValue(HevKrWString(m.member), value);
        ASSERT_TRUE(value) << name;
        EXPECT_EQ(value->GetToolAttrInterface() != nullptr, m.tool) << name;
        EXPECT_EQ(value->GetTopoAttrInterface() != nullptr, m.topology) << name;
        // Adds an element on each pass, so the array grows as its rows go by: SplitToolArray has
        // three rows and gets three elements. The new one is therefore read at GetCount() - 1 and
        // not at a fixed index.
        array->AddElement(-1, -1, true);
        HevKrRefPtr<HevKrParList> element;
        ASSERT_TRUE(array->GetElement(array->GetCount() - 1, element)) << name;
        element->FindUIValue(HevKrWString(m.member), value);
        ASSERT_TRUE(value) << name;
        // The same expectation as for the prototype, now on the new element, which shows that the
        // attribute is carried over when an element is made.
        EXPECT_EQ(value->GetToolAttrInterface() != nullptr, m.tool) << name;
    }
    EXPECT_NE(Find(u"ControlPtNurbsCurves"), nullptr);
}

// Every name the controller takes over or looks up belongs to the operator:
// a misspelt name would link nothing and switch its rule off unseen.
TEST_P(ModelingCmdControllerGroupTest, EveryNameLookedUpExistsInTheOperatorList) {
    Make(GetParam());
    for (const char16_t* name : RynUIModelingCmdCtrl::GetLinkedNames()) {
        const std::string text = ModelingGroupNarrow(HevKrWString(name));
        HevKrRefPtr<HevKrParBase> own;
        // FindChild is used here instead of InOperator because a linked name has to be a direct
        // value of the list; a name found only inside an array would not count.
        m_list->FindChild(HevKrWString(name), own);
        EXPECT_TRUE(own) << text << " is not a direct value of the operator";
        EXPECT_NE(Find(name), nullptr) << text << " did not reach the group";
    }
    // These names may lie deeper, so the wider search through array prototypes is enough for them.
    for (const char16_t* name : RynUIModelingCmdCtrl::GetLookedUpOperatorNames()) {
        EXPECT_TRUE(InOperator(name)) << ModelingGroupNarrow(HevKrWString(name));
    }
    for (const HevKrWString& name : m_control->GetMatchMemberNames()) {
        // InOperator takes a null-terminated pointer, so the characters are copied by length into
        // a u16string, which supplies the terminator. The temporary lives until the end of the
        // full expression, long enough for the call.
        EXPECT_TRUE(InOperator(std::u16string(name.GetData(), name.GetLength()).c_str()))
            << ModelingGroupNarrow(name);
    }
    // Fixes the number of names, because the loop above would also pass on an empty or shortened
    // list. Adding a match member means raising this count.
    EXPECT_EQ(m_control->GetMatchMemberNames().size(), 16u);
    // The check itself tells a misspelling.
    EXPECT_FALSE(InOperator(u"MatchContinuty"));
    EXPECT_FALSE(InOperator(u"NurbsSrfCtrlPoint"));
}

// The selection inputs, in the table's order of registration.
TEST_P(ModelingCmdControllerGroupTest, SelectionInputsAreSetUpAsTheTableSays) {
    Make(GetParam());
    // Only the last row depends on the mode. When matching, the reference input has selection kind
    // 2 and takes type 12; otherwise it has kind 0 and refuses type 12.
    const bool matching = GetParam() == RynUIModelingCmdCtrl::kMatchingMode;
    const struct {
        const char16_t* name;
        const char* prompt;
        int minimum;
        int maximum;
        int kind;
        bool rectangle;
        // Has to be complete, as its size is compared with the input's own list.
        std::vector<int> allowed;
        // Needs to hold only the types worth naming as refused; an empty list checks nothing.
        std::vector<int> refused;
        bool extended;
        bool required;
        bool multiPick;
        bool shortcuts;
    } rows[] = {
        {u"SelectedDatums", "SurfaceSelection", 1, 0, 0, false, {5, 13, 6, 2, 3}, {1, 4, 12}, false, false, false,
         false},
        {u"SymmetryPlane", "SelectSymmetryPlane", 1, 1, 2, false, {12}, {5, 3}, true, false, false, true},
        {u"SelectedRegion", "SelectRegion", 2, 2, 0, true, {}, {0, 5}, true, false, false, true},
        {u"SelectSplitCenter", "SelectSplitCenter", 1, 1, 0, false, {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 0}, {9, 10, 11},
         true, false, false, true},
        {u"SelectedPoints", "SelectPointsForSurfaceCreation", 4, 4, 0, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0}, {}, true,
         false, false, true},
        {u"MatchSurfaceSelInfo", "SelectMatchSurface", 1, 2, 0, false, {5, 2, 3}, {4, 6, 12}, false, true, true, true},
        {u"MatchReferenceSelInfo", "SelectMatchReference", 1, 1, matching ? 2 : 0, false,
         matching ? std::vector<int>{12, 5, 2, 3, 4} : std::vector<int>{5, 2, 3, 4},
         matching ? std::vector<int>{6, 1} : std::vector<int>{12, 6, 1}, false, true, false, true},
    };
    for (const auto& row : rows) {
        const std::string name = ModelingGroupNarrow(HevKrWString(row.name));
        HevKrParUISelInfo* input = Input(row.name);
        ASSERT_NE(input, nullptr) << name;
        EXPECT_EQ(ModelingGroupNarrow(input->GetPrompt()), row.prompt) << name;
        EXPECT_EQ(input->GetMinimumCount(), row.minimum) << name;
        EXPECT_EQ(input->GetMaximumCount(), row.maximum) << name;
        EXPECT_EQ(input->GetSelectionKind(), row.kind) << name;
        EXPECT_EQ(input->IsRectangleSelection(), row.rectangle) << name;
        EXPECT_EQ(input->HasExtendedTypes(), row.extended) << name;
        EXPECT_EQ(input->GetSelectionFlag(), row.required) << name;
        EXPECT_EQ(input->IsMultiplePick(), row.multiPick) << name;
        EXPECT_EQ(input->GetShortcutFlag(), row.shortcuts) << name;
        // Equal size together with the membership loop below makes the two sets equal, provided a
        // row lists no type twice. SelectSplitCenter lists 11 types, so a twelfth allowed one
        // would fail here even if no refused entry named it. For SelectedRegion the size must be
        // 0.
        EXPECT_EQ(input->GetAllowedTypes().size(), row.allowed.size()) << name;
        for (int type : row.allowed) {
            EXPECT_TRUE(input->IsAllowedType(type)) << name << " type " << type;
        }
        for (int type : row.refused) {
            EXPECT_FALSE(input->IsAllowedType(type)) << name << " type " << type;
        }
        // The inputs share the controller's one selection request, compared by pointer.
        EXPECT_EQ(input->GetSelectionRequest(), m_control->GetSelectionRequest()) << name;
    }
    EXPECT_EQ(Input(u"SelectedPoints")->GetPromptTable(), "ZorModelingCmdDlgWnd");
    EXPECT_EQ(Input(u"SelectedDatums")->GetPromptTable(), "");
    // The inputs the controller keeps.
    EXPECT_EQ(m_control->GetDatumInput(), Input(u"SelectedDatums"));
    EXPECT_EQ(m_control->GetPointInput(), Input(u"SelectedPoints"));
    EXPECT_EQ(m_control->GetRegionInput(), Input(u"SelectedRegion"));
    EXPECT_EQ(m_control->GetSplitCentreInput(), Input(u"SelectSplitCenter"));
    EXPECT_EQ(m_control->GetMatchSurfaceInput(), Input(u"MatchSurfaceSelInfo"));
    EXPECT_EQ(m_control->GetMatchReferenceInput(), Input(u"MatchReferenceSelInfo"));
}

TEST_P(ModelingCmdControllerGroupTest, StartStateOfTheController) {
    Make(GetParam());
    // The controller was built from the parameter list and the mode alone, so it has no operator
    // yet.
    EXPECT_EQ(m_control->GetModelingOperator(), nullptr);
    EXPECT_FALSE(m_control->IsTransformationByShift());
    EXPECT_FALSE(m_control->IsRepeatArmed());
    EXPECT_EQ(m_control->GetCurrentMatchSet(), 0);
    EXPECT_EQ(m_control->GetMatchNameCounter(), 0);
    EXPECT_EQ(m_control->GetPendingFreeform(), nullptr);
    EXPECT_TRUE(m_control->GetJoinFeatures().empty());
    EXPECT_TRUE(m_control->GetTransformationStartPlane() == KrxMatPlane());
    // The match array starts as the operator's (empty) with a current view
    // of the prototype, so the group reaches a set's names already.
    ASSERT_NE(m_control->GetMatchArray(), nullptr);
    EXPECT_EQ(m_control->GetMatchArray()->GetCount(), 0);
    EXPECT_NE(Find(u"MatchContinuity"), nullptr);
    EXPECT_NE(Find(u"MatchEdgeMode1"), nullptr);
}

// The enabled states follow their switches; the match rules reach the
// current set through the group.
TEST_P(ModelingCmdControllerGroupTest, EnabledStatesFollowTheirSwitches) {
    Make(GetParam());
    HevKrParUI* group = Group();
    // No switch has been touched yet. MeshTranslationMode starts at 0, as in the listing, so both
    // values that depend on it must be disabled.
    m_control->UpdateEnabledStates();
    EXPECT_FALSE(Value(u"MeshStaticVal")->IsEnabled());
    EXPECT_FALSE(Value(u"StaticInvert")->IsEnabled());
    // Any mode other than 0 enables the two values; -1 is included so that a rule written as
    // greater than zero would fail.
    for (int mode : {1, 2, -1}) {
        group->SetInt(HevKrWString(u"MeshTranslationMode"), mode);
        m_control->UpdateEnabledStates();
        EXPECT_TRUE(Value(u"MeshStaticVal")->IsEnabled()) << mode;
        EXPECT_TRUE(Value(u"StaticInvert")->IsEnabled()) << mode;
    }
    // Going back to 0 shows that the rule also disables again and does not only enable.
    group->SetInt(HevKrWString(u"MeshTranslationMode"), 0);
    m_control->UpdateEnabledStates();
    EXPECT_FALSE(Value(u"MeshStaticVal")->IsEnabled());
    EXPECT_FALSE(Value(u"StaticInvert")->IsEnabled());

    // Most switches below belong to a match set, so a set has to exist before they are written
    // through the group. The argument -1 is the same one the angle test uses to get a set at the
    // end of the array.
    m_control->NewMatchSet(-1);
    const struct {
        const char16_t* value;
        // One switch may govern several values: MatchEdges drives both edge modes and MatchInside
        // drives both inside values, so nine rules hang on seven switches.
        const char16_t* switchName;
    } rules[] = {{u"MeshAttenuationVal", u"MeshAttenuation"}, {u"ExtrapolMode", u"ExtrapolVisible"},
                 {u"MatchExactLength", u"MatchExact"},        {u"MatchBlendOptionFix", u"MatchBlendOption"},
                 {u"MatchPlaneMatchingAngle", u"MatchPlaneMatching"}, {u"MatchEdgeMode1", u"MatchEdges"},
                 {u"MatchEdgeMode2", u"MatchEdges"},          {u"MatchInsideExtrapol", u"MatchInside"},
                 {u"MatchInsideTrim", u"MatchInside"}};
    // The sequence covers both changes, from on to off and from off to on again, so a state that
    // sticks after the first change is caught.
    for (bool on : {true, false, true}) {
        for (const auto& rule : rules) {
            group->SetBool(HevKrWString(rule.switchName), on);
        }
        // All switches are written first and the states are updated once for the whole round; the
        // checks follow only after that update.
        m_control->UpdateEnabledStates();
        for (const auto& rule : rules) {
            ASSERT_NE(Value(rule.value), nullptr) << ModelingGroupNarrow(HevKrWString(rule.value));
            EXPECT_EQ(Value(rule.value)->IsEnabled(), on) << ModelingGroupNarrow(HevKrWString(rule.value));
        }
    }
}

TEST_P(ModelingCmdControllerGroupTest, LocalSecurityCheckIsTheGlobalOptionAtConstruction) {
    const HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"GlobSecurityCheck"));
    ASSERT_TRUE(option);
    // The option belongs to a global object that outlives this test, so its value is kept here and
    // put back at the end. Otherwise the last pass would leave it changed for tests that run
    // later.
    const bool before = option->GetBool();
    for (bool on : {true, false}) {
        option->SetBool(on);
        // The controller must be made after the option is set, because the constructor is where
        // the option is read.
        Make(GetParam());
        EXPECT_EQ(Value(u"LocSecurityCheck")->GetBool(), on);
        // Read once: a later change of the option does not reach it.
        option->SetBool(!on);
        EXPECT_EQ(Value(u"LocSecurityCheck")->GetBool(), on);
        // Releases this pass's controller before the next pass sets the option again.
        m_control.Reset();
    }
    option->SetBool(before);
}

// The angle of a plane matching has a range in degrees for every set added
// after construction; the sets the operator had keep theirs.
TEST_P(ModelingCmdControllerGroupTest, NewMatchSetsCarryTheAngleRange) {
    // One set in the operator before the dialog opens.
    HevKrRefPtr<HevKrParBase> found;
    // Looks in the operator's own list, since no controller and so no group exists at this point.
    m_list->FindChild(HevKrWString(u"MatchingParArray"), found);
    auto* source = dynamic_cast<HevKrParArray*>(found.Get());
    ASSERT_NE(source, nullptr);
    // Must happen before Make, so that the controller meets a set it did not create itself.
    source->AddElement(-1, -1, false);
    Make(GetParam());
    HevKrParArray* array = m_control->GetMatchArray();
    ASSERT_NE(array, nullptr);
    // The counts are fatal checks because the elements are then fetched by index: 0 is the set
    // from the operator, 1 the one added by NewMatchSet.
    ASSERT_EQ(array->GetCount(), 1);
    m_control->NewMatchSet(-1);
    ASSERT_EQ(array->GetCount(), 2);
    HevKrRefPtr<HevKrParList> old;
    HevKrRefPtr<HevKrParList> added;
    ASSERT_TRUE(array->GetElement(0, old));
    ASSERT_TRUE(array->GetElement(1, added));
    HevKrRefPtr<HevKrParUIValue> oldAngle;
    HevKrRefPtr<HevKrParUIValue> newAngle;
    old->FindUIValue(HevKrWString(u"MatchPlaneMatchingAngle"), oldAngle);
    added->FindUIValue(HevKrWString(u"MatchPlaneMatchingAngle"), newAngle);
    ASSERT_TRUE(oldAngle);
    ASSERT_TRUE(newAngle);
    // The range is stored in radians and turned into degrees for the comparison: a minimum of -pi
    // gives -pi * 180 / pi = -180, and a step of pi / 180 gives 1.
    EXPECT_DOUBLE_EQ(newAngle->GetMinimum() * 180.0 / kModelingGroupPi, -180.0);
    EXPECT_DOUBLE_EQ(newAngle->GetMaximum() * 180.0 / kModelingGroupPi, 180.0);
    EXPECT_DOUBLE_EQ(newAngle->GetStepSize() * 180.0 / kModelingGroupPi, 1.0);
    // The earlier set still shows the range of a value that was given none, 0 to 1e6, which proves
    // that the controller did not go back over existing sets.
    EXPECT_DOUBLE_EQ(oldAngle->GetMinimum(), 0.0);
    EXPECT_DOUBLE_EQ(oldAngle->GetMaximum(), 1.0e6);
}

// Runs the eight tests above once in each mode, sixteen runs in all. Without an instantiation the
// TEST_P bodies would not run, and a further mode would have to be added to this list to be
// covered.
INSTANTIATE_TEST_SUITE_P(BothModes, ModelingCmdControllerGroupTest,
                         ::testing::Values(RynUIModelingCmdCtrl::kModellingMode, RynUIModelingCmdCtrl::kMatchingMode));

}  // namespace

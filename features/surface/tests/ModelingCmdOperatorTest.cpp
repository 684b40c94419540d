// The control-point modelling operator's frame: its parameter list, the
// tolerances it takes from the global options and the consumption of the
// action code.
#include "features/surface/RynModelingCmdOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// Each test gets its own operator with a newly made list attached, so values changed by one test
// do not reach the next through the list. The global options and the message handler are shared by
// the whole process and have to be put back by hand.
class ModelingCmdOperatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        op = HevKrMakeRef<RynModelingCmdOperator>();
        HevKrRefPtr<HevKrParList> list;
        // The list comes back through the reference argument and is not attached by this call;
        // without SetParameterList below, List() would not return it. A failed assertion here
        // makes GoogleTest skip the test body.
        op->CreateParameterList(list);
        ASSERT_TRUE(list);
        op->SetParameterList(list);
    }
    // A tool without face slots may post its message (the symmetry tool
    // does); in mode 1 it stays queued.
    void TearDown() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }
    HevKrParList* List() { return op->GetParameterList(); }
    // Looks up a direct entry of the operator's list by name; entries inside array elements are
    // not reached this way. The local reference is released on return, so the raw pointer is good
    // only as long as the operator's list holds the entry.
    HevKrParBase* Child(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(W(name), found);
        return found.Get();
    }
    HevKrRefPtr<RynModelingCmdOperator> op;
};

TEST_F(ModelingCmdOperatorTest, ListHoldsTheDialogEntriesInOrder) {
    EXPECT_EQ(op->GetFeatureType(), W(u"HevKrXModelingCmd"));
    EXPECT_TRUE(HevKrIsA<HevKrDatumOperator>(op.Get()));
    EXPECT_EQ(op->Execute(0), 0);
    // Nothing has been selected at this point, so an empty selection must not count as a missing
    // input.
    EXPECT_TRUE(op->HasRequiredInputs());
    // Every entry of the dialog, in this order, after the standard entries.
    const char16_t* names[] = {
        u"SelectedDatums", u"CheckConnexity", u"RunProjection", u"SupportSurface", u"SupportDistanceAnalysis",
        u"ProjectionType", u"SymmetryPlane", u"SelectedRegion", u"SelectSplitCenter", u"DisplayDeviation",
        u"CommandType", u"OperatorType", u"ForceFullTreeUpdate", u"ManualFullTreeUpdate", u"CreationMode",
        u"SaveModelling", u"PreviousTab", u"RestartTab", u"MatchResultDeviation", u"MatchResultNormalDeviation",
        u"MatchResultCurvatureDeviation", u"MatchResultG3Deviation", u"MatchingToolsVisible",
        u"ManualFullTreeUpdateCheck", u"ManualFullTreeUpdateCheckForConstrModeling", u"ManualFullTreeUpdateCombo",
        u"UpdateLevel", u"AddConnectedMatchings", u"ImplicitMatchings", u"MatchPartlyToolPos1",
        u"MatchPartlyToolPos2", u"Direction", u"TransformationEnabled", u"TransformationPlane", u"ProjectOnCompass",
        u"RunMorphing", u"GlobalModelling", u"ControlPtNurbsSurfaces", u"ControlPtNurbsCurves",
        u"ControlPtReferenceFaces", u"ControlPtReferenceCurves", u"CtrlPtMeshGlobal", u"CtrlPtMeshFixAreaEnabled",
        u"MeshSymmetry", u"MeshSymmetryPlaneXYZ", u"MeshSymmetryExplicit", u"NurbsBezierModelling",
        u"NurbsBezierModellingParam", u"NurbsPointModelling", u"NurbsIsoCrvUModelling", u"NurbsIsoCrvVModelling",
        u"NurbsAngleLawModelling", u"Create4PtPatch", u"CreateNPtPatch", u"CreateSectionsPatch", u"SplitToggle",
        u"CtrlPtCreateCommand", u"CtrlPtCreateLength", u"CtrlPtCreateAngle", u"CtrlPtCreateContinuity",
        u"CtrlPtCreateRadius", u"CtrlPtCreateMaxOrder", u"CtrlPtCreateDirection", u"SurfaceCreationToolArrayUMin",
        u"SurfaceCreationToolArrayUMax", u"SurfaceCreationToolArrayVMin", u"SurfaceCreationToolArrayVMax",
        u"SplitToolArray", u"SmoothToolArray", u"ScaleCenter", u"Scale3D", u"SelectedPoints", u"SelectedPointData",
        u"SelectedTool", u"SelectedEdge", u"SelectedSplitTool", u"MatchSurfaceSelInfo", u"MatchReferenceSelInfo",
        u"MatchingParArray", u"MatchNameList", u"ExplicitMatching", u"CurrentMatching", u"MatchCreationToggle",
        u"MatchRepeatToggle", u"MatchDeleteToggle", u"MatchAssociative", u"MatchBiDirectional", u"MatchCombDisplay",
        u"MatchControlPoints", u"GetMatchings", u"DynamicMatching", u"DynamicMatchingMode",
        u"DynamicMatchingFactor1", u"DynamicMatchingFactor2", u"DynamicMatchingSupport1",
        u"DynamicMatchingSupport2"};
    // The loop below uses the literal 96, so this check ties it to the table: a name added or
    // removed has to change both.
    ASSERT_EQ(sizeof(names) / sizeof(names[0]), 96u);
    int position = -1;
    int found = 0;
    // One pass looks for the names as a subsequence. Entries that are not the next expected name
    // are skipped, which lets the standard entries pass. A name out of order stalls the search:
    // with CommandType (index 10) listed before DisplayDeviation (index 9), it is passed over
    // while 9 is awaited, found stops at 10 and the message below names CommandType.
    for (int i = 0; i < List()->GetChildCount(); ++i) {
        const HevKrWString name = List()->GetChildAt(i)->GetName();
        // The bound is tested first because names[found] would read past the table once all 96
        // names are matched.
        if (found < 96 && name == W(names[found])) {
            EXPECT_GT(i, position);
            position = i;
            ++found;
        }
    }
    EXPECT_EQ(found, 96) << "first missing: " << (found < 96 ? HevKrString(W(names[found])).GetData() : "");
}

TEST_F(ModelingCmdOperatorTest, EntriesHaveTheirRolesAndInitialValues) {
    // Role 0: working values; 2: stored; 4: stored and taken back from local
    // undo snapshots.
    const struct {
        const char16_t* name;
        int role;
    } roles[] = {{u"SelectedDatums", 4}, {u"SupportSurface", 2},  {u"CommandType", 2},      {u"OperatorType", 0},
                 {u"RestartTab", 2},     {u"MatchingParArray", 4}, {u"CurrentMatching", 4}, {u"SmoothToolArray", 0},
                 {u"MeshSymmetryExplicit", 2}, {u"DynamicMatchingFactor1", 4}, {u"MatchAssociative", 0}};
    for (const auto& r : roles) {
        // Fatal on purpose: the next line dereferences the entry. The temporary string behind
        // GetData lives until the end of the statement, long enough to be streamed.
        ASSERT_NE(Child(r.name), nullptr) << HevKrString(W(r.name)).GetData();
        EXPECT_EQ(Child(r.name)->GetPersistMode(), r.role) << HevKrString(W(r.name)).GetData();
    }
    EXPECT_TRUE(HevKrIsA<HevKrFeatureInput>(Child(u"SelectedDatums")));
    // The same value the operator writes back after running an action, so a new list starts with
    // no action pending.
    EXPECT_EQ(List()->GetInt(W(u"OperatorType")), 2);
    EXPECT_EQ(List()->GetInt(W(u"CommandType")), 6);
    EXPECT_EQ(List()->GetInt(W(u"ManualFullTreeUpdate")), 1);
    EXPECT_EQ(List()->GetInt(W(u"MeshSymmetryPlaneXYZ")), 1);
    EXPECT_EQ(List()->GetInt(W(u"CtrlPtCreateMaxOrder")), 6);
    EXPECT_EQ(List()->GetInt(W(u"CurrentMatching")), -1);
    EXPECT_TRUE(List()->GetBool(W(u"ManualFullTreeUpdateCheck")));
    EXPECT_FALSE(List()->GetBool(W(u"NurbsBezierModelling")));
    EXPECT_DOUBLE_EQ(List()->GetDouble(W(u"CtrlPtCreateLength")), 10.0);
    // Ten degrees.
    EXPECT_NEAR(List()->GetDouble(W(u"CtrlPtCreateAngle")), 10.0 * std::acos(-1.0) / 180.0, 1e-15);
    // Deviations carry their magnitudes: length, angle, curvature, angle.
    const struct {
        const char16_t* name;
        int magnitude;
    } magnitudes[] = {{u"MatchResultDeviation", 4},
                      {u"MatchResultNormalDeviation", 5},
                      {u"MatchResultCurvatureDeviation", 6},
                      {u"MatchResultG3Deviation", 5}};
    for (const auto& m : magnitudes) {
        auto* value = dynamic_cast<HevKrParValue*>(Child(m.name));
        // The cast gives null both for a missing entry and for one of another type, so this covers
        // both before the value is read.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetMagnitude(), m.magnitude);
        EXPECT_EQ(value->GetDouble(), 0.0);
    }
    // The patch states keep no default copy; ordinary values do.
    EXPECT_FALSE(dynamic_cast<HevKrParValue*>(Child(u"Create4PtPatch"))->GetDefault());
    EXPECT_TRUE(dynamic_cast<HevKrParValue*>(Child(u"SplitToggle"))->GetDefault());
    // The net and tool arrays start empty; a smoothing tool has a position.
    for (const char16_t* name : {u"ControlPtNurbsSurfaces", u"ControlPtNurbsCurves", u"SmoothToolArray",
                                 u"MatchingParArray", u"SplitToolArray"}) {
        auto* array = dynamic_cast<HevKrParArray*>(Child(name));
        ASSERT_NE(array, nullptr) << HevKrString(W(name)).GetData();
        EXPECT_EQ(array->GetCount(), 0);
    }
    // The entries of a tool can only be inspected on an existing element, so one is added to the
    // empty array and read back at index 0.
    auto* tools = dynamic_cast<HevKrParArray*>(Child(u"SmoothToolArray"));
    tools->AddElement(-1, -1, false);
    HevKrRefPtr<HevKrParList> tool;
    ASSERT_TRUE(tools->GetElement(0, tool));
    HevKrRefPtr<HevKrParBase> position;
    tool->FindChild(W(u"SmoothToolPos"), position);
    EXPECT_TRUE(position);

    // Copies are independent of each other and of the template.
    HevKrRefPtr<HevKrParList> other;
    op->CreateParameterList(other);
    ASSERT_TRUE(other);
    // Writing 9 into the second list must leave the attached list at 6. The third list, made
    // afterwards by another operator, must also start at 6, which shows that the write did not
    // reach the template either.
    other->SetInt(W(u"CommandType"), 9);
    EXPECT_EQ(List()->GetInt(W(u"CommandType")), 6);
    HevKrRefPtr<HevKrParList> third;
    // The temporary operator is gone after this statement; the list lives on through the reference
    // in third.
    RynModelingCmdOperator().CreateParameterList(third);
    EXPECT_EQ(third->GetInt(W(u"CommandType")), 6);
}

// The operator reports the two angular tolerances, normal and G3, in degrees although the options
// store radians. Point and curvature tolerances are passed on unscaled.
TEST_F(ModelingCmdOperatorTest, TolerancesComeFromTheGlobalOptionsInDegrees) {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    ASSERT_TRUE(options);
    double point = 0.0, normal = 0.0, curvature = 0.0, g3 = 0.0;
    // A missing option must stop the test: the variables start at 0, and a tolerance of 0 would
    // otherwise compare as equal.
    ASSERT_TRUE(options->GetDouble(u"PointTolerance", point));
    ASSERT_TRUE(options->GetDouble(u"NewNormalTolerance", normal));
    ASSERT_TRUE(options->GetDouble(u"CurvatureContTolerance", curvature));
    ASSERT_TRUE(options->GetDouble(u"G3ContTolerance", g3));
    const double degrees = 180.0 / std::acos(-1.0);
    EXPECT_DOUBLE_EQ(op->GetPointTolerance(), point);
    EXPECT_NEAR(op->GetNormalTolerance(), normal * degrees, 1e-12);
    EXPECT_DOUBLE_EQ(op->GetCurvatureTolerance(), curvature);
    EXPECT_NEAR(op->GetG3Tolerance(), g3 * degrees, 1e-12);

    // A changed option is read again with the next list.
    HevKrRefPtr<HevKrParUIValue> option = options->GetOption(W(u"NewNormalTolerance"));
    ASSERT_TRUE(option);
    // Half a degree, about 0.0087 in radians as the option stores it, which the operator must
    // report as 0.5.
    option->SetDouble(0.5 * std::acos(-1.0) / 180.0);
    HevKrRefPtr<HevKrParList> list;
    // Making the list is what reads the options again; it need not be attached for the tolerances
    // to change.
    op->CreateParameterList(list);
    EXPECT_NEAR(op->GetNormalTolerance(), 0.5, 1e-12);
    // The options outlive this test, so the old value is restored for the others. Only a non-fatal
    // check stands between the change and this line, so a failed comparison does not skip it.
    option->SetDouble(normal);
}

TEST_F(ModelingCmdOperatorTest, EveryActionCodeIsConsumed) {
    // Codes with a tool and codes without one alike: afterwards the code is
    // 2, the answer 0, and the datums and matchings are untouched.
    for (int code : {2, 3, 4, 17, 22, 25, 31, 38, 0, 1, 7, -1, 1000}) {
        for (int mode : {0, 1, 2}) {
            // Set again for each mode, because every run resets the code to 2; set once per code,
            // modes 1 and 2 would only ever run code 2.
            List()->SetInt(W(u"OperatorType"), code);
            EXPECT_EQ(op->RunDatumAction(mode), 0) << code;
            EXPECT_EQ(List()->GetInt(W(u"OperatorType")), 2) << code;
            // All 39 runs, 13 codes in 3 modes, use the same list, so a matching or datum added by
            // any one of them would show in this and the following count.
            EXPECT_EQ(dynamic_cast<HevKrParArray*>(Child(u"MatchingParArray"))->GetCount(), 0);
            EXPECT_EQ(dynamic_cast<HevKrFeatureInput*>(Child(u"SelectedDatums"))->GetBRepAccessCount(), 0);
        }
    }
}

}  // namespace

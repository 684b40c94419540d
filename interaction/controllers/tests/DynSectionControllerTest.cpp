// The dynamic-section controller over a new section operator: every name it
// reaches present with its kind, the group's settings, and the Part's
// cases: a new dynamic section on all objects with its plane at their
// centre, the axis switches following the plane's normal (not while it is
// dragged), an axis switched on turning the plane, the clipping that goes
// away with the dialog, the scan the distance display needs, and a saved
// free-plane section in the analysis manager.
#include <gtest/gtest.h>

#include <string>

#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "interaction/controllers/RynUIDynSectionCtrl.h"
#include "interaction/controllers/tests/SectionTestSupport.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrSelectionRequest.h"

using namespace section_test;

namespace {

class DynSectionControllerTest : public SectionFixture<RynUIDynSectionCtrl> {
protected:
    void SetUp() override {
        SectionFixture<RynUIDynSectionCtrl>::SetUp();
        HevKrAnalysisManager::Instance().Clear();
    }
    void TearDown() override {
        SectionFixture<RynUIDynSectionCtrl>::TearDown();
        HevKrAnalysisManager::Instance().Clear();
    }
    // A change of the frame as the direction tool sends it, in a drag state.
    void DragDirection(const KrxMatPlane& plane, int dragState) {
        SetFrame(plane);
        HevKrRefPtr<HevKrParBase> direction = Group()->FindParameter(SecW(u"Direction"));
        ASSERT_TRUE(direction);
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(direction.Get(), dragState, 0, 0, false);
    }
};

}  // namespace

TEST_F(DynSectionControllerTest, EveryNameItReachesExistsWithTheKindItIsUsedAs) {
    ASSERT_NO_FATAL_FAILURE(Make());
    HevKrRefPtr<HevKrParList> fresh;
    m_op->CreateParameterList(fresh);
    for (const char16_t* name : RynUIDynSectionCtrl::GetLinkedNames()) {
        EXPECT_TRUE(fresh->FindParameter(SecW(name))) << "the operator has no value named " << SecN(name);
        EXPECT_TRUE(Group()->FindParameter(SecW(name))) << "the group has no value named " << SecN(name);
    }
    ExpectLookedUpNamesIn(*Group(), RynUIDynSectionCtrl::GetLookedUpNames());
}

TEST_F(DynSectionControllerTest, TheGroupIsTheOneFreePlaneWithTheStoredSettings) {
    ASSERT_NO_FATAL_FAILURE(Make());
    EXPECT_EQ(Group()->GetName(), SecW(u"RynSection"));
    EXPECT_TRUE(Group()->storeSettings);
    EXPECT_FALSE(Group()->autoApply);
    EXPECT_EQ(I(u"SectionType"), 3);
    EXPECT_EQ(m_list->GetInt(SecW(u"SectionType")), 3) << "the operator cuts with the free plane";
    for (const char16_t* name : {u"Direction", u"AddOnMode", u"ShowAddOn", u"RadiusScalingFactor",
                                 u"CurvatureScalingFactor", u"ScanScaling", u"DisplayMode"}) {
        EXPECT_EQ(Value(name)->GetDisplayHint(), 2) << SecN(name);
    }
    EXPECT_DOUBLE_EQ(Value(u"ScanScaling")->GetMinimum(), 1);
    EXPECT_DOUBLE_EQ(Value(u"ScanScaling")->GetMaximum(), 100);
    EXPECT_DOUBLE_EQ(Value(u"ScalingFactor")->GetMinimum(), 0.000001);
    EXPECT_DOUBLE_EQ(Value(u"ScalingFactor")->GetMaximum(), 1e10);
    EXPECT_NE(Value(u"ScalingFactor")->GetDisplayHint(), 2);
    HevKrParUISelInfo* scan = Input(u"SelectScanReference");
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->GetPrompt(), SecW(u"SelectReferenceScan"));
    EXPECT_EQ(scan->GetMinimumCount(), 1);
    EXPECT_EQ(scan->GetMaximumCount(), 1);
    EXPECT_TRUE(scan->IsAllowedType(11));
    EXPECT_FALSE(scan->IsAllowedType(6));
    EXPECT_TRUE(scan->IsItemMarkingOff());
    EXPECT_FALSE(scan->GetSelectionFlag());
    EXPECT_TRUE(scan->GetShortcutFlag());
    EXPECT_GE(m_control->GetSelectionRequest()->IndexOfInput(scan), 0);
}

TEST_F(DynSectionControllerTest, ANewDynamicSectionCutsAllObjectsThroughTheirCentre) {
    AddTwoFaces();
    ASSERT_NO_FATAL_FAILURE(Make());
    EXPECT_TRUE(B(u"InputAll"));
    EXPECT_TRUE(m_op->IsAllObjectsOfKind());
    ExpectPoint(Origin(), BoxCentre());
    EXPECT_TRUE(Value(u"Direction")->IsVisible());
    EXPECT_TRUE(m_control->ValidateSelection());
    // The default plane looks along Z: the switch says so.
    EXPECT_TRUE(B(u"ZType"));
    EXPECT_FALSE(B(u"XType") || B(u"YType"));
}

TEST_F(DynSectionControllerTest, TheAxisSwitchesFollowThePlaneButNotWhileItIsDragged) {
    AddTwoFaces();
    ASSERT_NO_FATAL_FAILURE(Make());
    const KrxMatPlane alongY(BoxCentre(), Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0));
    const KrxMatPlane tilted(BoxCentre(), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 1));
    const struct {
        const char* what;
        const KrxMatPlane& plane;
        int dragState;
        bool x, y, z;
    } steps[] = {
        {"dragged along Y", alongY, 2, false, false, true},
        {"the drag ends", alongY, 3, false, true, false},
        {"turned off every axis", tilted, 0, false, false, false},
        {"dragged back along Y", alongY, 2, false, false, false},
        {"set along Y", alongY, 1, false, true, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        DragDirection(s.plane, s.dragState);
        EXPECT_EQ(B(u"XType"), s.x);
        EXPECT_EQ(B(u"YType"), s.y);
        EXPECT_EQ(B(u"ZType"), s.z);
    }
}

// An axis switched on turns the plane perpendicular to that world axis
// through its current origin; the clipping follows.
TEST_F(DynSectionControllerTest, AnAxisSwitchedOnTurnsThePlaneAndTheClippingFollows) {
    AddTwoFaces();
    ASSERT_NO_FATAL_FAILURE(Make());
    SetBool(u"Clipping", true);
    ASSERT_GT(ClipRecords(*Doc()), 0);
    const struct {
        const char16_t* axis;
        Krx3DVector normal;
    } cases[] = {{u"XType", Krx3DVector(1, 0, 0)}, {u"YType", Krx3DVector(0, 1, 0)}, {u"ZType", Krx3DVector(0, 0, 1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(SecN(c.axis));
        SetBool(c.axis, true);
        for (const char16_t* other : {u"XType", u"YType", u"ZType"}) {
            EXPECT_EQ(B(other), SecW(other) == SecW(c.axis)) << SecN(other);
        }
        EXPECT_TRUE(Normal().IsParallelTo(c.normal));
        EXPECT_GT(Normal().Dot(c.normal), 0.0);
        ExpectPoint(Origin(), BoxCentre());
        Krx3DVector clipNormal;
        HevKrClipPlaneFeature::Instance().GetPlane().GetNormal(clipNormal);
        EXPECT_TRUE(clipNormal.IsParallelTo(c.normal));
        EXPECT_GT(ClipRecords(*Doc()), 0);
    }
    // An axis switched off leaves the plane as it is.
    const Krx3DVector before = Normal();
    SetBool(u"ZType", false);
    EXPECT_TRUE(Normal().IsParallelTo(before));
}

TEST_F(DynSectionControllerTest, ClosingTheDialogRemovesTheClippingPlane) {
    AddTwoFaces();
    ASSERT_NO_FATAL_FAILURE(Make());
    SetBool(u"Clipping", true);
    ASSERT_GT(ClipRecords(*Doc()), 0);
    m_dialog->Disconnect();
    m_dialog.Reset();
    m_control.Reset();
    EXPECT_EQ(ClipRecords(*Doc()), 0);
}

// The distance display needs its scan mesh: without one the dialog is not
// complete and the scan's selection starts at initialisation.
TEST_F(DynSectionControllerTest, TheDistanceDisplayWaitsForItsScanMesh) {
    m_prepare = [](HevKrParList& list) {
        list.SetInt(SecW(u"AddOnMode"), 2);
        list.SetDouble(SecW(u"ScanScaling"), 4);
    };
    ASSERT_NO_FATAL_FAILURE(Make());
    EXPECT_FALSE(m_control->ValidateSelection());
    HevKrParUISelInfo* scan = Input(u"SelectScanReference");
    EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), scan);
    EXPECT_DOUBLE_EQ(D(u"ScalingFactor"), 4);
    EXPECT_DOUBLE_EQ(Value(u"ScalingFactor")->GetStepSize(), 1);
    const CRhinoObject* mesh = AddMesh();
    PickAndChange(u"SelectScanReference", mesh, Krx3DPoint(0.5, 0.5, 0));
    EXPECT_TRUE(m_control->ValidateSelection());
    EXPECT_TRUE(B(u"ShowAddOn"));
    EXPECT_TRUE(Value(u"AddOnMode")->IsEnabled());
    // The scale edits the distance display's factor.
    SetDouble(u"ScalingFactor", 9);
    EXPECT_DOUBLE_EQ(D(u"ScanScaling"), 9);
    SetInt(u"AddOnMode", 1);
    EXPECT_DOUBLE_EQ(D(u"ScalingFactor"), D(u"RadiusScalingFactor"));
    EXPECT_DOUBLE_EQ(Value(u"ScalingFactor")->GetStepSize(), 0.01);
    EXPECT_TRUE(m_control->ValidateSelection());
}

// SaveDefinition stores the current plane as a free-plane section of its
// own, computed once; the dynamic section itself stays as it is.
TEST_F(DynSectionControllerTest, SaveDefinitionAddsAFreePlaneSectionToTheManager) {
    AddTwoFaces();
    ASSERT_NO_FATAL_FAILURE(Make());
    SetBool(u"XType", true);
    m_control->applies = 0;
    HevKrAnalysisManager& manager = HevKrAnalysisManager::Instance();
    HevKrWString base;
    GetNlsText("HevKrFeatureNLS", "HevKrSection", base);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        SetBool(u"SaveDefinition", round == 1);
        ASSERT_EQ(manager.GetAnalysisCount(), round);
        HevKrAnalysisDefinition* stored = manager.GetAnalyses().back().Get();
        EXPECT_EQ(ToUtf8StdString(stored->GetName()),
                  "Plane" + ToUtf8StdString(base) + "." + std::to_string(round));
        EXPECT_EQ(stored->GetTypeName(), SecW(u"HevKrSection"));
        ASSERT_NE(stored->GetOperator().Get(), m_op.Get());
        HevKrParList* list = stored->GetParameterList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetInt(SecW(u"SectionType")), 3);
        EXPECT_FALSE(list->GetBool(SecW(u"XType")));
        // Its plane is the dynamic section's: x = 20, cutting both faces.
        const KrxMatPlane plane = HevKrParValueAccess(list, SecW(u"Direction")).GetPlane();
        Krx3DVector n;
        plane.GetNormal(n);
        EXPECT_TRUE(n.IsParallelTo(Krx3DVector(1, 0, 0)));
        EXPECT_NEAR(plane.SignedDistanceTo(BoxCentre()), 0.0, 1e-9);
        HevKrAnalysisDefinition::ResultList results;
        stored->GetResults(results, false);
        EXPECT_EQ(results.size(), 2u) << "computed once on both faces";
    }
    EXPECT_EQ(m_control->applies, 0);
    EXPECT_TRUE(B(u"XType"));
    EXPECT_EQ(I(u"SectionType"), 3);
}

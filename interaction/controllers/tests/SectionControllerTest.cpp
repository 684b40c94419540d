// The section controller over the section operator's own list: every name
// it reaches present with its kind, the group it sets up, and the Part's
// reactions as tables: the free plane entered when every axis is off (first
// placed at the centre of the analysed objects), the axis restored when it
// is left, picked positions, construction planes and curves placing the
// plane, clipping only in the free mode, display changes that compute
// nothing again, the scaling factor of each add-on display, and values out
// of the ranges refused at the dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "interaction/controllers/RynUISectionCtrl.h"
#include "interaction/controllers/tests/SectionTestSupport.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParUITopoAttr.h"

using namespace section_test;

namespace {

class SectionControllerTest : public SectionFixture<RynUISectionCtrl> {};

}  // namespace

TEST_F(SectionControllerTest, EveryNameItReachesExistsWithTheKindItIsUsedAs) {
    ASSERT_NO_FATAL_FAILURE(Make());
    HevKrRefPtr<HevKrParList> fresh;
    m_op->CreateParameterList(fresh);
    ASSERT_TRUE(fresh);
    for (const char16_t* name : RynUISectionCtrl::GetLinkedNames()) {
        EXPECT_TRUE(fresh->FindParameter(SecW(name))) << "the operator has no value named " << SecN(name);
        EXPECT_TRUE(Group()->FindParameter(SecW(name))) << "the group has no value named " << SecN(name);
    }
    ExpectLookedUpNamesIn(*Group(), RynUISectionCtrl::GetLookedUpNames());
    for (const char16_t* name : RynUISectionCtrl::GetDialogValueNames()) {
        ASSERT_NE(Value(name), nullptr) << SecN(name);
        EXPECT_EQ(Value(name)->GetKind(), HevKrParKindBool) << SecN(name);
    }
}

TEST_F(SectionControllerTest, TheGroupAfterSetUpHasTheRangesStorageAndPicksOfTheTable) {
    ASSERT_NO_FATAL_FAILURE(Make());
    EXPECT_EQ(Group()->GetName(), SecW(u"RynSection"));
    EXPECT_TRUE(Group()->storeSettings);
    EXPECT_FALSE(Group()->autoApply);
    struct Range {
        const char16_t* name;
        double minimum, maximum, step;
        int storage;
    };
    const Range ranges[] = {
        {u"XDistance", 1, 1000, 10, 2}, {u"YDistance", 1, 1000, 10, 2},       {u"ZDistance", 1, 1000, 10, 2},
        {u"Distance", 1, 1000, 10, 2},  {u"Position", -100000, 100000, 1, 2}, {u"Number", 1, 100, 1, 2},
        {u"ScalingFactor", 0.000001, 1e10, 1000, 1}, {u"ScanScaling", 1, 100, 1, 2},
    };
    for (const Range& r : ranges) {
        HevKrParUIValue* value = Value(r.name);
        ASSERT_NE(value, nullptr) << SecN(r.name);
        EXPECT_DOUBLE_EQ(value->GetMinimum(), r.minimum) << SecN(r.name);
        EXPECT_DOUBLE_EQ(value->GetMaximum(), r.maximum) << SecN(r.name);
        // The scaling factor's step follows the add-on display (curvature
        // at first, whose step is the table's).
        EXPECT_DOUBLE_EQ(value->GetStepSize(), r.step) << SecN(r.name);
        EXPECT_EQ(value->GetDisplayHint(), r.storage) << SecN(r.name);
    }
    for (const char16_t* name : {u"XType", u"YType", u"ZType", u"SectionType", u"AddOnMode", u"ShowAddOn",
                                 u"RadiusScalingFactor", u"CurvatureScalingFactor", u"Direction", u"DisplayMode"}) {
        ASSERT_NE(Value(name), nullptr) << SecN(name);
        EXPECT_EQ(Value(name)->GetDisplayHint(), 2) << SecN(name);
    }
    struct Pick {
        const char16_t* name;
        const char16_t* prompt;
        int minimum, maximum;
        int kind;
        std::vector<int> accepted;
        bool meshes;  // the mesh option: "any object" takes meshes too
        bool markingOff;
    };
    const Pick picks[] = {
        {u"Input", u"SelectInput", 1, 0, 0, {6, 11}, false, true},
        {u"SelectScanReference", u"SelectReferenceScan", 1, 1, 0, {11}, false, true},
        {u"SelectPosition", u"SelectPosition", 1, 1, 0, {0, 1, 6, 12}, true, false},
        {u"Position1", u"SelectPosition1", 1, 0, 2, {0, 1, 6, 12}, false, true},
        {u"Position2", u"SelectPosition2", 1, 1, 0, {0, 1, 6, 12}, true, false},
        {u"Position3", u"SelectPosition3", 1, 1, 0, {0, 1, 6, 12}, true, false},
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(SecN(p.name));
        HevKrParUISelInfo* input = Input(p.name);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->GetPrompt(), SecW(p.prompt));
        EXPECT_EQ(input->GetMinimumCount(), p.minimum);
        EXPECT_EQ(input->GetMaximumCount(), p.maximum);
        EXPECT_EQ(input->GetSelectionKind(), p.kind);
        for (int type : p.accepted) {
            EXPECT_TRUE(input->IsAllowedType(type)) << type;
        }
        if (p.accepted.front() == 0) {
            EXPECT_EQ(input->IsAllowedType(11), p.meshes);
        }
        EXPECT_EQ(input->IsItemMarkingOff(), p.markingOff);
        EXPECT_FALSE(input->GetSelectionFlag()) << "no pick is needed to complete the dialog";
        EXPECT_TRUE(input->GetShortcutFlag());
        ASSERT_NE(m_control->GetSelectionRequest(), nullptr);
        EXPECT_GE(m_control->GetSelectionRequest()->IndexOfInput(input), 0);
    }
}

// Every axis switched off turns the layout into the free plane; the first
// time it is placed at the centre of the analysed objects. Leaving the free
// mode brings the axis back that was on when it was entered.
TEST_F(SectionControllerTest, EveryAxisOffGivesTheFreePlaneAtTheCentreOfTheObjects) {
    AddTwoFaces();
    ASSERT_NO_FATAL_FAILURE(Make());
    ASSERT_TRUE(B(u"InputAll"));
    SetBool(u"YType", true);
    EXPECT_FALSE(B(u"XType"));
    EXPECT_FALSE(B(u"ZType"));
    EXPECT_FALSE(m_control->IsPlanePlaced());
    SetBool(u"YType", false);
    EXPECT_EQ(I(u"SectionType"), 3);
    EXPECT_FALSE(B(u"XType") || B(u"YType") || B(u"ZType"));
    EXPECT_TRUE(m_control->IsPlanePlaced());
    EXPECT_EQ(m_control->GetLastAxisLetter(), 'Y');
    ExpectPoint(Origin(), BoxCentre());
    EXPECT_TRUE(Value(u"Direction")->IsVisible());
    EXPECT_GT(m_control->applies, 0);

    // Moved away, the plane is not put back at the centre when the free mode
    // is entered again.
    KrxMatPlane moved = Frame();
    moved.SetOrigin(Krx3DPoint(1, 2, 3));
    SetFrame(moved);
    struct Step {
        const char* what;
        std::function<void()> change;
        int sectionType;
        const char16_t* axisOn;  // null: none
        bool directionShown;
    };
    const Step steps[] = {
        {"back to the numbered layout", [&] { SetInt(u"SectionType", 0); }, 0, u"YType", false},
        {"the distance layout with Z", [&] { SetBool(u"ZType", true); SetInt(u"SectionType", 1); }, 1, u"ZType",
         false},
        {"Z off again", [&] { SetBool(u"ZType", false); }, 3, nullptr, true},
        {"the free mode asked for", [&] { SetInt(u"SectionType", 0); SetInt(u"SectionType", 3); }, 3, nullptr, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(I(u"SectionType"), step.sectionType);
        for (const char16_t* axis : {u"XType", u"YType", u"ZType"}) {
            EXPECT_EQ(B(axis), step.axisOn != nullptr && SecW(axis) == SecW(step.axisOn)) << SecN(axis);
        }
        EXPECT_EQ(Value(u"Direction")->IsVisible(), step.directionShown);
        ExpectPoint(Origin(), Krx3DPoint(1, 2, 3));
    }
    EXPECT_EQ(m_control->GetLastAxisLetter(), 'Z');
}

// Without objects there is no centre: the plane waits to be placed until
// objects are picked.
TEST_F(SectionControllerTest, TheFreePlaneIsPlacedWhenTheFirstObjectsArePicked) {
    ASSERT_NO_FATAL_FAILURE(Make());
    SetBool(u"XType", false);
    EXPECT_EQ(I(u"SectionType"), 3);
    EXPECT_FALSE(m_control->IsPlanePlaced());
    AddTwoFaces();
    Pick(Input(u"Input"), m_roof, Krx3DPoint(20, 10, 10));
    Change(u"Input");
    EXPECT_FALSE(B(u"InputAll"));
    EXPECT_FALSE(m_op->IsAllObjectsOfKind());
    EXPECT_TRUE(m_control->IsPlanePlaced());
    // The roof alone: [10, 30] x [0, 20] at z = 10.
    ExpectPoint(Origin(), Krx3DPoint(20, 10, 10));
}

TEST_F(SectionControllerTest, LeavingTheFreeModeSwitchesClippingOff) {
    AddTwoFaces();
    ASSERT_NO_FATAL_FAILURE(Make());
    SetBool(u"XType", false);
    SetBool(u"Clipping", true);
    EXPECT_GT(ClipRecords(*Doc()), 0) << "the views are clipped by the free plane";
    SetInt(u"SectionType", 2);
    EXPECT_FALSE(B(u"Clipping"));
    EXPECT_TRUE(B(u"XType"));
    EXPECT_EQ(ClipRecords(*Doc()), 0);
}

// Clipping can only be on in the free mode without a true section:
// switching it on otherwise changes the mode first.
TEST_F(SectionControllerTest, ClippingOnChangesToTheFreeModeFirst) {
    AddTwoFaces();
    const struct {
        const char* what;
        int sectionType;
        bool trueSection;
    } cases[] = {{"numbered", 0, false}, {"distance", 1, false}, {"position", 2, false}, {"true section", 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Make());
        Group()->SetInt(SecW(u"SectionType"), c.sectionType);
        Group()->SetBool(SecW(u"TrueSection"), c.trueSection);
        SetBool(u"Clipping", true);
        EXPECT_EQ(I(u"SectionType"), 3);
        EXPECT_FALSE(B(u"TrueSection"));
        EXPECT_TRUE(B(u"Clipping"));
        EXPECT_GT(ClipRecords(*Doc()), 0);
        // The clipping follows the plane.
        KrxMatPlane tilted(Krx3DPoint(5, 5, 5), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 1));
        SetFrame(tilted);
        Change(u"Direction");
        Krx3DPoint clipOrigin;
        HevKrClipPlaneFeature::Instance().GetPlane().GetOrigin(clipOrigin);
        ExpectPoint(clipOrigin, Krx3DPoint(5, 5, 5));
        m_dialog->Disconnect();
        HevKrClipPlaneFeature::Instance().Disable();
    }
}

// A picked position with an axis on sets "Position" to that coordinate and
// switches to one plane at it; with the free plane the frame's origin gives
// the position.
TEST_F(SectionControllerTest, APickedPositionGivesThePositionAlongTheAxisThatIsOn) {
    const struct {
        const char16_t* axis;
        double position;
    } cases[] = {{u"XType", 5}, {u"YType", -6}, {u"ZType", 7.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(SecN(c.axis));
        ASSERT_NO_FATAL_FAILURE(Make());
        SetBool(c.axis, true);
        PickAndChange(u"SelectPosition", nullptr, Krx3DPoint(5, -6, 7.5));
        EXPECT_EQ(I(u"SectionType"), 2);
        EXPECT_DOUBLE_EQ(D(u"Position"), c.position);
        EXPECT_TRUE(B(c.axis));
        // Typing a position drops the pick.
        SetDouble(u"Position", 12);
        EXPECT_EQ(Input(u"SelectPosition")->GetBRepAccessCount(), 0);
        m_dialog->Disconnect();
    }
    // From the free plane: switching an axis on places one plane through
    // the frame's origin.
    AddTwoFaces();
    ASSERT_NO_FATAL_FAILURE(Make());
    SetBool(u"XType", false);
    ASSERT_EQ(I(u"SectionType"), 3);
    SetBool(u"ZType", true);
    EXPECT_EQ(I(u"SectionType"), 2);
    EXPECT_DOUBLE_EQ(D(u"Position"), BoxCentre()[2]);
    EXPECT_TRUE(B(u"ZType"));
    EXPECT_FALSE(B(u"XType") || B(u"YType"));
}

TEST_F(SectionControllerTest, AConstructionPlaneInPosition1BecomesTheSectionPlane) {
    ASSERT_NO_FATAL_FAILURE(Make());
    const KrxMatPlane cplane(Krx3DPoint(3, 4, 5), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    const int index = HevKrCPlanesManagerImpl::Instance().AddPlane(cplane);
    ASSERT_GE(index, 0);
    Group()->SetBool(SecW(u"TrueSection"), true);
    PickAndChange(u"Position1", nullptr, Krx3DPoint(3, 4, 5), index);
    EXPECT_EQ(I(u"SectionType"), 3);
    EXPECT_FALSE(B(u"TrueSection"));
    ExpectPoint(Origin(), Krx3DPoint(3, 4, 5));
    EXPECT_TRUE(Normal().IsParallelTo(Krx3DVector(1, 0, 0)));
    EXPECT_GT(Normal()[0], 0.0);
    EXPECT_FALSE(Value(u"Direction")->IsVisible()) << "the construction plane is not moved by the tool";
    EXPECT_GT(m_control->applies, 0);
}

// A picked curve orients the free plane across it, a picked face along its
// normal; the tool snaps to the picked object; Position2 turns the normal
// towards its pick and Position3 turns the axes.
TEST_F(SectionControllerTest, PickedCurvesFacesAndPointsOrientTheFreePlane) {
    const CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 10, 0));
    const CRhinoObject* face = AddFace(0, 40, 2);
    const struct {
        const char* what;
        const CRhinoObject* object;
        Krx3DPoint at;
        Krx3DVector normal;
    } cases[] = {{"a curve", line, Krx3DPoint(4, 4, 0), Krx3DVector(1, 1, 0)},
                 {"a face", face, Krx3DPoint(10, 5, 2), Krx3DVector(0, 0, 1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Make());
        PickAndChange(u"Position1", c.object, c.at);
        EXPECT_EQ(I(u"SectionType"), 3);
        ExpectPoint(Origin(), c.at);
        EXPECT_TRUE(Normal().IsParallelTo(c.normal));
        HevKrParUITopoAttr* topology = Value(u"Direction")->GetTopoAttr();
        ASSERT_NE(topology, nullptr) << "the frame carries topology attributes for its tool";
        HevKrParUITopoAttr::ObjectList snaps;
        topology->GetSnapObjects(snaps);
        ASSERT_EQ(snaps.size(), 1u);
        EXPECT_EQ(snaps.front().Get(), Input(u"Position1")->GetTopObject(0).Get());
        m_dialog->Disconnect();
    }
    ASSERT_NO_FATAL_FAILURE(Make());
    PickAndChange(u"Position1", face, Krx3DPoint(10, 5, 2));
    PickAndChange(u"Position2", nullptr, Krx3DPoint(10, 8, 6));
    Krx3DVector towards(0, 3, 4);
    EXPECT_TRUE(Normal().IsParallelTo(towards));
    EXPECT_GT(Normal().Dot(towards), 0.0);
    const Krx3DVector before = Normal();
    PickAndChange(u"Position3", nullptr, Krx3DPoint(11, 5, 2));
    Krx3DVector x;
    Frame().GetXAxis(x);
    EXPECT_TRUE(x.IsParallelTo(before)) << "the old normal becomes the X axis";
    EXPECT_GT(x.Dot(before), 0.0);
    // A new first point drops the second and third.
    PickAndChange(u"Position1", face, Krx3DPoint(1, 1, 2));
    EXPECT_EQ(Input(u"Position2")->GetBRepAccessCount(), 0);
    EXPECT_EQ(Input(u"Position3")->GetBRepAccessCount(), 0);
}

TEST_F(SectionControllerTest, ATrueSectionNeedsACurveInPosition1) {
    const CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    const CRhinoObject* face = AddFace(0, 40, 0);
    const struct {
        const char* what;
        const CRhinoObject* object;
        bool kept;
    } cases[] = {{"a face", face, false}, {"nothing", nullptr, false}, {"a curve", line, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Make());
        if (c.object != nullptr) {
            Pick(Input(u"Position1"), c.object, Krx3DPoint(5, 0, 0));
        }
        SetBool(u"Clipping", true);
        SetBool(u"TrueSection", true);
        EXPECT_EQ(I(u"SectionType"), 3);
        EXPECT_FALSE(B(u"Clipping"));
        EXPECT_EQ(ClipRecords(*Doc()), 0);
        EXPECT_EQ(Input(u"Position1")->GetBRepAccessCount(), c.kept ? 1 : 0);
        EXPECT_FALSE(Value(u"Direction")->IsVisible());
        m_dialog->Disconnect();
    }
}

TEST_F(SectionControllerTest, ChangingDistanceCopiesItIntoTheThreeAxisDistances) {
    ASSERT_NO_FATAL_FAILURE(Make());
    SetDouble(u"Distance", 37.5);
    for (const char16_t* axis : {u"XDistance", u"YDistance", u"ZDistance"}) {
        EXPECT_DOUBLE_EQ(D(axis), 37.5) << SecN(axis);
        EXPECT_DOUBLE_EQ(m_list->GetDouble(SecW(axis)), 37.5) << SecN(axis) << " in the operator";
    }
}

// Colour, scale, Invert and DisplayMode refresh what is shown: no apply is
// asked for and the results stay the same objects.
TEST_F(SectionControllerTest, DisplayChangesDoNotComputeTheSectionsAgain) {
    AddTwoFaces();
    ASSERT_NO_FATAL_FAILURE(Make());
    ASSERT_EQ(m_op->ComputeResults(0), 0);
    const auto results = m_op->GetResults();
    ASSERT_FALSE(results.empty());
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"ScalingFactor", [&] { SetDouble(u"ScalingFactor", 250); }},
        {"Invert", [&] { SetBool(u"Invert", true); }},
        {"DisplayMode", [&] { SetInt(u"DisplayMode", 1); }},
        {"IndColor", [&] { SetBool(u"IndColor", true); }},
        {"SectionColor", [&] {
             Group()->SetIntAt(SecW(u"SectionColor"), 0, 12);
             Change(u"SectionColor");
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        m_control->applies = 0;
        c.change();
        EXPECT_EQ(m_control->applies, 0);
        ASSERT_EQ(m_op->GetResults().size(), results.size());
        for (std::size_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(m_op->GetResults()[i].Get(), results[i].Get());
        }
    }
    // The curvature comb's factor took the scale; the colours followed.
    EXPECT_DOUBLE_EQ(D(u"CurvatureScalingFactor"), 250);
    EXPECT_TRUE(B(u"IndColor"));
    EXPECT_EQ(Group()->GetIntAt(SecW(u"IndividualColor"), 0), 12);
}

TEST_F(SectionControllerTest, IndColorOnTakesTheIndividualColour) {
    ASSERT_NO_FATAL_FAILURE(Make());
    for (int i = 0; i < 3; ++i) {
        Group()->SetIntAt(SecW(u"IndividualColor"), i, 10 + i);
    }
    SetBool(u"IndColor", true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Group()->GetIntAt(SecW(u"SectionColor"), i), 10 + i);
    }
}

// "ScalingFactor" edits the stored factor of the add-on display chosen.
TEST_F(SectionControllerTest, TheScalingFactorFollowsTheAddOnMode) {
    ASSERT_NO_FATAL_FAILURE(Make());
    Group()->SetDouble(SecW(u"CurvatureScalingFactor"), 500);
    Group()->SetDouble(SecW(u"RadiusScalingFactor"), 0.25);
    Group()->SetDouble(SecW(u"ScanScaling"), 7);
    const struct {
        int mode;
        double factor;
        double step;
    } cases[] = {{1, 0.25, 0.01}, {2, 7, 1}, {0, 500, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SetInt(u"AddOnMode", c.mode);
        EXPECT_DOUBLE_EQ(D(u"ScalingFactor"), c.factor);
        EXPECT_DOUBLE_EQ(Value(u"ScalingFactor")->GetStepSize(), c.step);
    }
    // AddOnMode is offered only with the add-on display on.
    SetBool(u"ShowAddOn", false);
    EXPECT_FALSE(Value(u"AddOnMode")->IsEnabled());
    SetBool(u"ShowAddOn", true);
    EXPECT_TRUE(Value(u"AddOnMode")->IsEnabled());
    // A scan mesh picked switches to the distance display.
    const CRhinoObject* mesh = AddMesh();
    PickAndChange(u"SelectScanReference", mesh, Krx3DPoint(0.5, 0.5, 0));
    EXPECT_TRUE(B(u"ShowAddOn"));
    EXPECT_EQ(I(u"AddOnMode"), 2);
    EXPECT_DOUBLE_EQ(D(u"ScalingFactor"), 7);
    // Back to the curvature comb drops the scan.
    SetInt(u"AddOnMode", 0);
    EXPECT_EQ(Input(u"SelectScanReference")->GetBRepAccessCount(), 0);
}

TEST_F(SectionControllerTest, CreatePlaneMakesAConstructionPlaneOnlyFromASinglePlane) {
    AddTwoFaces();
    ASSERT_NO_FATAL_FAILURE(Make());
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    planes.Reload();
    const int before = planes.GetPlaneCount();
    Group()->SetInt(SecW(u"Number"), 3);
    SetBool(u"CreatePlane", true);
    planes.Reload();
    EXPECT_EQ(planes.GetPlaneCount(), before) << "three planes make no construction plane";
    Group()->SetInt(SecW(u"SectionType"), 2);
    Group()->SetDouble(SecW(u"Position"), 12);
    SetBool(u"CreatePlane", false);
    planes.Reload();
    ASSERT_EQ(planes.GetPlaneCount(), before + 1);
    KrxMatPlane made;
    ASSERT_TRUE(planes.GetPlane(planes.GetPlaneCount() - 1, made));
    Krx3DVector n;
    made.GetNormal(n);
    EXPECT_TRUE(n.IsParallelTo(Krx3DVector(1, 0, 0)));
    EXPECT_NEAR(made.SignedDistanceTo(Krx3DPoint(12, 0, 0)), 0.0, 1e-9);
}

TEST_F(SectionControllerTest, CreateCurvesAsksTheOperatorForDocumentCurves) {
    ASSERT_NO_FATAL_FAILURE(Make());
    SetBool(u"CreateCurves", true);
    EXPECT_TRUE(B(u"RunCreateCurves"));
    EXPECT_GT(m_control->applies, 0);
}

// Opened on all objects (or on a selection taken over) the sections are
// computed at once, without waiting for a first change; opened waiting for
// a pick they are not.
TEST_F(SectionControllerTest, OpenedWithSomethingToCutItAsksForTheSectionsAtOnce) {
    AddTwoFaces();
    const struct {
        const char* what;
        bool inputAll;
        bool pickFloor;
        int applies;
    } cases[] = {
        {"all objects", true, false, 1},
        {"the floor taken over", false, true, 1},
        {"waiting for a pick", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_prepare = [&](HevKrParList& list) {
            list.SetBool(SecW(u"InputAll"), c.inputAll);
            if (!c.pickFloor) return;
            HevKrRefPtr<HevKrParBase> input = list.FindParameter(SecW(u"Input"));
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetFeatureInfo(HevKrFeatureInfo::FromObject(m_floor).Get());
            static_cast<HevKrFeatureInput*>(input.Get())->AddBRepAccess(item.Get());
        };
        ASSERT_NO_FATAL_FAILURE(Make());
        EXPECT_EQ(m_initApplies, c.applies);
        m_dialog->Disconnect();
        m_control.Reset();
        m_dialog.Reset();
    }
}

TEST_F(SectionControllerTest, TheSelectionIsCompleteWithAllObjectsOrPickedOnes) {
    AddTwoFaces();
    ASSERT_NO_FATAL_FAILURE(Make());
    EXPECT_TRUE(m_control->ValidateSelection());
    SetBool(u"InputAll", false);
    EXPECT_FALSE(m_op->IsAllObjectsOfKind());
    EXPECT_TRUE(Value(u"Hidden")->IsEnabled());
    EXPECT_FALSE(m_control->ValidateSelection());
    PickAndChange(u"Input", m_floor, Krx3DPoint(1, 1, 0));
    EXPECT_TRUE(m_control->ValidateSelection());
    Group()->SetBool(SecW(u"Hidden"), true);
    SetBool(u"InputAll", true);
    EXPECT_EQ(Input(u"Input")->GetBRepAccessCount(), 0);
    EXPECT_FALSE(B(u"Hidden"));
    EXPECT_FALSE(Value(u"Hidden")->IsEnabled());
    EXPECT_TRUE(m_op->IsAllObjectsOfKind());
}

// Values outside the controller's ranges given by `set` are refused (and
// logged) by the dialog; the value stays.
TEST_F(SectionControllerTest, ValuesOutsideTheRangesAreRefusedAtTheDialog) {
    ASSERT_NO_FATAL_FAILURE(Make());
    const struct {
        const char* name;
        const char* value;
        bool accepted;
    } cases[] = {
        {"Number", "0", false},       {"Number", "1000000000", false}, {"Number", "12", true},
        {"Distance", "0", false},     {"Distance", "1001", false},     {"XDistance", "-5", false},
        {"Position", "100001", false}, {"Position", "-250.5", true},   {"ScanScaling", "101", false},
        {"ScalingFactor", "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        const std::u16string name(c.name, c.name + std::char_traits<char>::length(c.name));
        HevKrParUIValue* value = Value(name.c_str());
        ASSERT_NE(value, nullptr);
        const double before = value->GetKind() == HevKrParKindInt ? value->GetInt() : value->GetDouble();
        EXPECT_EQ(SetThroughWindow(c.name, c.value), c.accepted);
        const double after = value->GetKind() == HevKrParKindInt ? value->GetInt() : value->GetDouble();
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(after, std::stod(c.value));
        } else {
            EXPECT_DOUBLE_EQ(after, before);
            EXPECT_GE(after, value->GetMinimum());
            EXPECT_LE(after, value->GetMaximum());
        }
    }
}

// A section reopened with a first point on a face: its free plane goes
// through the foot of the frame's origin on the face, along the face's
// normal, and the tool snaps to the face.
TEST_F(SectionControllerTest, AStoredFirstPointPlacesThePlaneOnItsObjectAtInitialisation) {
    const CRhinoObject* face = AddFace(0, 40, 2);
    m_prepare = [face](HevKrParList& list) {
        list.SetInt(SecW(u"SectionType"), 3);
        list.SetBool(SecW(u"XType"), false);
        HevKrParValueAccess frame(&list, SecW(u"Direction"));
        frame.SetPlane(KrxMatPlane(Krx3DPoint(10, 5, 7), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1)));
        HevKrRefPtr<HevKrParBase> found;
        list.FindChild(SecW(u"Position1"), found);
        auto* input = dynamic_cast<HevKrFeatureInput*>(found.Get());
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(face).Get());
        item->SetPickPoint(Krx3DPoint(12, 6, 2), false, false, -1);
        input->AddBRepAccess(item.Get());
    };
    ASSERT_NO_FATAL_FAILURE(Make());
    EXPECT_TRUE(m_control->IsPlanePlaced());
    ExpectPoint(Origin(), Krx3DPoint(10, 5, 2));
    EXPECT_TRUE(Normal().IsParallelTo(Krx3DVector(0, 0, 1)));
    EXPECT_EQ(I(u"SectionType"), 3);
    EXPECT_FALSE(B(u"XType") || B(u"YType") || B(u"ZType"));
    EXPECT_TRUE(Value(u"Direction")->IsVisible());
    HevKrParUITopoAttr* topology = Value(u"Direction")->GetTopoAttr();
    ASSERT_NE(topology, nullptr);
    HevKrParUITopoAttr::ObjectList snaps;
    topology->GetSnapObjects(snaps);
    EXPECT_EQ(snaps.size(), 1u) << "the tool snaps to the face";
    // Emptied, the first point leaves nothing to snap to.
    Input(u"Position1")->RemoveAllBRepAccesses();
    Change(u"Position1");
    topology->GetSnapObjects(snaps);
    EXPECT_TRUE(snaps.empty());
}

// A list that misses the section's entries (or none at all) gives a group
// without them; initialisation and every reaction leave it alone.
TEST_F(SectionControllerTest, AListWithoutItsEntriesChangesNothingAndDoesNotFail) {
    for (bool withList : {false, true}) {
        SCOPED_TRACE(withList ? "a list of one entry" : "no list");
        HevKrRefPtr<HevKrParList> thin;
        if (withList) {
            thin = HevKrMakeRef<HevKrParList>(SecW(u"HevKrSection"));
            thin->AddParameter(HevKrMakeRef<HevKrParValue>(SecW(u"SectionType"), HevKrParKindDouble));
        }
        auto dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorSection"), SecW(u"Section"), false);
        auto control = HevKrMakeRef<RynUISectionCtrl>(thin.Get());
        controller_dialog_test::Assemble(*dialog, *control, nullptr);
        HevKrParUI* group = control->GetParameterList().Get();
        ASSERT_NE(group, nullptr);
        controller_dialog_test::PostSetUp(group);
        EXPECT_FALSE(group->FindParameter(SecW(u"Direction")));
        EXPECT_FALSE(control->ValidateSelection());
        for (const char16_t* name : RynUISectionCtrl::GetDialogValueNames()) {
            HevKrRefPtr<HevKrParBase> value = group->FindParameter(SecW(name));
            ASSERT_TRUE(value) << SecN(name);
            group->SetBool(SecW(name), true);
            controller_dialog_test::PostChange(group, value.Get());
        }
        if (HevKrRefPtr<HevKrParBase> type = group->FindParameter(SecW(u"SectionType"))) {
            controller_dialog_test::PostChange(group, type.Get());
            EXPECT_EQ(type->GetKind(), HevKrParKindDouble) << "the entry of another kind stays as it is";
        }
        if (thin) {
            EXPECT_EQ(thin->GetChildCount(), 1);
        }
        dialog->Disconnect();
    }
}

// Picks that give no direction leave the frame as it is: a second point on
// the origin, a third point along the normal.
TEST_F(SectionControllerTest, DegeneratePicksLeaveTheFrameAsItIs) {
    const CRhinoObject* face = AddFace(0, 40, 2);
    ASSERT_NO_FATAL_FAILURE(Make());
    PickAndChange(u"Position1", face, Krx3DPoint(10, 5, 2));
    const KrxMatPlane before = Frame();
    PickAndChange(u"Position2", nullptr, Krx3DPoint(10, 5, 2));
    EXPECT_TRUE(Frame() == before);
    PickAndChange(u"Position3", nullptr, Krx3DPoint(10, 5, 9));
    EXPECT_TRUE(Frame() == before);
    Krx3DVector n;
    Frame().GetNormal(n);
    EXPECT_TRUE(n.IsParallelTo(Krx3DVector(0, 0, 1)));
}

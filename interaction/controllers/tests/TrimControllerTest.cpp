// The surface trim controller over a stand-in operator whose parameter list
// is made here from the surface trim operator's parameter table, in a
// headless dialog: the group and its two inputs, the "Position" plane kept
// on the picked surface along its parameter directions (measured against
// the patch's own corner vectors), the blue iso-curve preview while no
// reference is chosen, the side switches from the pick points against a
// curve (the sign of surface normal x curve tangent at the foot) and a
// surface reference, the exclusions and enable rules, and when an undo step
// is marked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/other/RynTrimOperatorServices.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUITrimCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "interaction/controllers/tests/TrimTestOperator.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

// Values and parameters are looked up by wide names, so the UTF-16 literals used in the tests are
// turned into the model's string type here.
HevKrWString TrT(const char16_t* text) { return HevKrWString(text); }
// Narrows each UTF-16 unit to one char, which is right only for ASCII names; it serves the failure
// messages.
std::string TrN(const char16_t* text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }

using trim_test::TrimTestOperator;

// Counts the undo marks and then forwards to the real controller, so marking still has its normal
// effect. The count starts at zero for each new controller; tests compare it with a value taken
// after their set-up instead of with an absolute number.
class CountingTrimCtrl : public RynUITrimCtrl {
public:
    using RynUITrimCtrl::RynUITrimCtrl;
    void MarkUndoStep(const char* key) override {
        ++steps;
        RynUITrimCtrl::MarkUndoStep(key);
    }
    int steps = 0;
};

// Scales to length one; the vector must not have zero length, since the length is divided by.
Krx3DVector Unit(const Krx3DVector& v) { return v * (1.0 / v.Length()); }

// Holds one operator, its parameter list, a dialog and a controller. Nothing is built until a test
// calls Make, and the tests that loop over cases call it again in each pass to start from fresh
// switches and empty inputs.
class TrimControllerTest : public StandInDocumentTest {
protected:
    // The dialog is disconnected first, while the controller, the group and the document still
    // exist. The preview container is then emptied because BluePreviews counts everything in it,
    // so leftovers would be counted by the next test. The document goes last. The dialog is null
    // if a test never got through Make.
    void TearDown() override {
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
            container->Clear(true, false);
        }
        StandInDocumentTest::TearDown();
    }
    // The order matters: the operator creates the list, gets the same list back as its own, and
    // the controller is built over it, so all three work on one set of values. The post-set-up
    // runs last, on the group of the assembled dialog. A failed assertion in here leaves only this
    // method, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Make() {
        m_op = HevKrMakeRef<TrimTestOperator>();
        m_op->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
        m_op->SetParameterList(m_list);
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorTrim"), TrT(u"Trim"), false);
        m_control = HevKrMakeRef<CountingTrimCtrl>(m_list.Get());
        m_control->SetMessageGroup(HevKrString("ZorTrimDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        controller_dialog_test::PostSetUp(Group());
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Gives null both for an unknown name and for a parameter of another type, such as one of the
    // two inputs, which Input returns instead.
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(TrT(name)).Get());
    }
    HevKrParUISelInfo* Input(const char16_t* name) const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(TrT(name)).Get());
    }
    bool B(const char16_t* name) const { return Group()->GetBool(TrT(name)); }
    // Announces a change without altering a value, so the value must be written beforehand. The
    // mode tells the phase of a tool drag: the undo test sends 0 and 2 for changes that mark
    // nothing and 3 for the end. The local reference keeps the group alive until the post returns.
    void Change(const char16_t* name, int mode = 0) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(TrT(name));
        ASSERT_TRUE(parameter) << TrN(name);
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(parameter.Get(), mode, 0, 0, false);
    }
    // Writes first and posts second, so the controller reads the new value when it handles the
    // change. Tests that only want to preset a switch call the group's SetBool directly and post
    // nothing.
    void SetBool(const char16_t* name, bool value) {
        Group()->SetBool(TrT(name), value);
        Change(name);
    }
    // A bilinear patch through the four corners (u along 00 -> 10, v along
    // 00 -> 01) added to the document.
    const CRhinoObject* AddPatch(const ON_3dPoint& p00, const ON_3dPoint& p10, const ON_3dPoint& p01,
                                 const ON_3dPoint& p11) {
        // Order 2 with two control points in both directions gives degree 1, so the surface
        // interpolates its corners linearly. With the default knot spacing both parameters run
        // from 0 to 1: u 0.3 and v 0.6 on corners 100 apart is the point 30, 60.
        ON_NurbsSurface surface(3, false, 2, 2, 2, 2);
        surface.MakeClampedUniformKnotVector(0);
        surface.MakeClampedUniformKnotVector(1);
        surface.SetCV(0, 0, p00);
        surface.SetCV(1, 0, p10);
        surface.SetCV(0, 1, p01);
        surface.SetCV(1, 1, p11);
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }
    // The object picked into the input at the point, then the change sent.
    void Pick(const char16_t* input, const CRhinoObject* object, const Krx3DPoint& at) {
        // Stops here if adding the object to the document failed, before a null object reaches the
        // input.
        ASSERT_NE(object, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        Input(input)->AddBRepAccess(item.Get());
        // The point belongs to the item just added, which is the last one, hence count minus one.
        // It has to be in place before the change is posted, because the controller works out the
        // position and the sides from it.
        Input(input)->SetItemPickPoint(at, Input(input)->GetBRepAccessCount() - 1);
        Change(input);
    }
    KrxMatPlane Position() const { return HevKrParValueAccess(Group(), TrT(u"Position")).GetPlane(); }
    // Adds one for each element of exactly this blue; null elements are skipped and a missing
    // container gives zero. It looks at the whole container, so a preview that was not removed
    // before a redraw shows up as a higher count.
    int BluePreviews() const {
        HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
        int n = 0;
        for (int i = 0; container != nullptr && i < container->GetElementCount(); ++i) {
            HevKrRefPtr<HevKrTmpDataElement> element;
            container->GetElement(i, element);
            n += element && element->color == MakeTmpDataColor(0, 0, 255);
        }
        return n;
    }

    HevKrRefPtr<TrimTestOperator> m_op;
    // Shared with the operator and the controller, so a test can read here whether a switch
    // changed in the group has reached the operator's side.
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<CountingTrimCtrl> m_control;
};

TEST_F(TrimControllerTest, TheGroupLinksTheOperatorsValuesAndSetsUpBothInputs) {
    ASSERT_NO_FATAL_FAILURE(Make());
    EXPECT_EQ(Group()->GetName(), TrT(u"RynTrim"));
    EXPECT_TRUE(Group()->storeSettings);
    EXPECT_EQ(m_control->GetKindCode(), 4);
    // The operator's list is checked before the group, so a name the operator lacks is reported
    // differently from one the controller failed to link. Equal kinds show that the link did not
    // change the value's type.
    for (const char16_t* name : RynUITrimCtrl::GetLinkedNames()) {
        HevKrRefPtr<HevKrParBase> source = m_list->FindParameter(TrT(name));
        ASSERT_TRUE(source) << "the operator has no value named " << TrN(name);
        HevKrRefPtr<HevKrParBase> linked = Group()->FindParameter(TrT(name));
        ASSERT_TRUE(linked) << TrN(name);
        EXPECT_EQ(linked->GetKind(), source->GetKind()) << TrN(name);
    }
    ExpectLookedUpNamesIn(*Group(), RynUITrimCtrl::GetLookedUpNames());
    EXPECT_EQ(Value(u"Reapproximation")->GetDisplayHint(), 2);
    EXPECT_NE(Value(u"Position")->GetToolAttr<HevKrParUIToolAttr>(), nullptr);
    EXPECT_NE(Value(u"Position")->GetTopoAttr<HevKrParUITopoAttr>(), nullptr);
    HevKrParUISelInfo* surface = Input(u"Surface");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetPrompt(), TrT(u"SelectSurface"));
    EXPECT_EQ(surface->GetMinimumCount(), 1);
    EXPECT_EQ(surface->GetMaximumCount(), 0);
    EXPECT_EQ(surface->GetSelectionKind(), 0);
    EXPECT_TRUE(surface->IsHighlighted());
    EXPECT_TRUE(surface->GetSelectionFlag());
    for (int type : {5, 6, 13}) {
        EXPECT_TRUE(surface->IsAllowedType(type)) << type;
    }
    HevKrParUISelInfo* reference = Input(u"Reference");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetPrompt(), TrT(u"SelectReference"));
    EXPECT_EQ(reference->GetEmptyText(), "Isocurve");
    EXPECT_EQ(reference->GetSelectionKind(), 2);
    EXPECT_FALSE(reference->GetSelectionFlag());
    EXPECT_EQ(reference->GetHighlightColorIndex(), 17);
    for (int type : {2, 3, 4, 5, 6, 12, 13}) {
        EXPECT_TRUE(reference->IsAllowedType(type)) << type;
    }
    // OK stays off while no surface is picked; the next test sees it turn on after a pick.
    EXPECT_FALSE(Group()->okEnabledWanted);
}

// The plane's origin is the foot of the pick point on the patch and its
// axes follow the patch's parameter directions, here its corner vectors.
TEST_F(TrimControllerTest, APickedSurfaceCarriesThePositionAlongItsParameterDirectionsAndShowsTheIsoCurve) {
    ASSERT_NO_FATAL_FAILURE(Make());
    const ON_3dPoint p00(0, 0, 0), p10(100, 0, 10), p01(0, 100, 0), p11(100, 100, 10);
    const Krx3DVector su(100, 0, 10), sv(0, 100, 0);
    // The cross product is (-1000, 0, 10000), so the normal leans slightly towards -x. The pick is
    // set 5 units off the patch along it; an origin taken straight from the pick would miss the
    // foot by 5 and fail the 1e-6 check.
    const Krx3DVector normal = Unit(su.Cross(sv));
    const Krx3DPoint onPatch(30, 60, 3);  // u 0.3, v 0.6
    const Krx3DPoint picked(onPatch.GetX() + 5 * normal.GetX(), onPatch.GetY() + 5 * normal.GetY(),
                            onPatch.GetZ() + 5 * normal.GetZ());
    ASSERT_NO_FATAL_FAILURE(Pick(u"Surface", AddPatch(p00, p10, p01, p11), picked));
    EXPECT_TRUE(Group()->okEnabledWanted);
    // Unswitched, x follows v and y follows minus u; switched, x follows u and y follows v. Since
    // v cross -u equals u cross v, the plane's normal is the same in both cases and the switch is
    // a quarter turn about it.
    const struct {
        bool switched;
        Krx3DVector x, y;
    } cases[] = {{false, Unit(sv), Unit(-su)}, {true, Unit(su), Unit(sv)}};
    // Taken once before the cases, so that every later update must replace the curve: a redraw
    // that kept the old one would raise the count.
    const int drawn = BluePreviews();
    EXPECT_GT(drawn, 0) << "the iso-curve is drawn in blue";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switched ? "switched" : "not switched");
        // The first case sets nothing and relies on the switch being off after Make, so the
        // unswitched case has to come first.
        if (c.switched) {
            SetBool(u"SwitchDirectionCheck", true);
        }
        const KrxMatPlane plane = Position();
        Krx3DPoint origin;
        Krx3DVector x, y;
        plane.GetOrigin(origin);
        plane.GetXAxis(x);
        plane.GetYAxis(y);
        EXPECT_LT(origin.DistanceTo(onPatch), 1e-6);
        EXPECT_LT((Unit(x) - c.x).Length(), 1e-9);
        EXPECT_LT((Unit(y) - c.y).Length(), 1e-9);
        EXPECT_TRUE(Value(u"Position")->IsVisible());
        EXPECT_EQ(BluePreviews(), drawn) << "one blue iso-curve, drawn again for each update";
    }
    // The pick and the switch both need an iso-curve from the operator. A lower bound is used so
    // that additional updates do not fail the test.
    EXPECT_GE(m_op->isoCurves, 2);
}

TEST_F(TrimControllerTest, AReferenceHidesThePositionAndThePreviewAndEmptyingItBringsThemBack) {
    ASSERT_NO_FATAL_FAILURE(Make());
    const Krx3DPoint pick(50, 70, 0);
    ASSERT_NO_FATAL_FAILURE(Pick(u"Surface", AddPatch({0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}), pick));
    const int drawn = BluePreviews();
    ASSERT_GT(drawn, 0);
    // The line runs past the plate on both sides, from x -10 to 110 at y 40, so it crosses the
    // whole surface.
    ASSERT_NO_FATAL_FAILURE(Pick(u"Reference", AddLine({-10, 40, 0}, {110, 40, 0}), Krx3DPoint(20, 40, 0)));
    EXPECT_FALSE(Value(u"Position")->IsVisible());
    EXPECT_EQ(BluePreviews(), 0);
    // The position was dragged away meanwhile; emptying the reference puts
    // it back on the surface's pick point.
    HevKrParValueAccess(Group(), TrT(u"Position")).SetOrigin(Krx3DPoint(5, 5, 0));
    // The moved origin was written without posting a change, and the input is emptied before its
    // change is sent, so the update posted next is the one that has to restore the position.
    Input(u"Reference")->RemoveAllBRepAccesses();
    Change(u"Reference");
    EXPECT_TRUE(Value(u"Position")->IsVisible());
    EXPECT_EQ(BluePreviews(), drawn);
    Krx3DPoint origin;
    Position().GetOrigin(origin);
    // The dragged origin at 5, 5 is about 79 units from the pick at 50, 70, so a position left
    // where it was cannot pass.
    EXPECT_LT(origin.DistanceTo(pick), 1e-6);
}

// The expected side is computed here from the geometry: the plate's normal
// is the cross product of its corner vectors, the curve's tangent its
// direction from start to end.
TEST_F(TrimControllerTest, ACurveReferenceDecidesTheSideByNormalCrossTangentAtTheFoot) {
    // The plate's normal is +z and the forward tangent +x, so their cross product points to +y. A
    // pick at y 70 is 30 beyond the foot at y 40 and gives true, y 10 gives false; reversing the
    // curve swaps both results.
    const struct {
        double pickY;
        bool reversed;
    } cases[] = {{70, false}, {10, false}, {70, true}, {10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pick at y " << c.pickY << (c.reversed ? ", curve reversed" : ""));
        // Make replaces the dialog and TearDown reaches only the last one, so the previous pass's
        // dialog is disconnected here. The document is not reset between passes; each pass picks
        // the patch it has just added.
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        ASSERT_NO_FATAL_FAILURE(Make());
        const Krx3DVector normal = Krx3DVector(100, 0, 0).Cross(Krx3DVector(0, 100, 0));
        const ON_3dPoint a(-10, 40, 0), b(110, 40, 0);
        const Krx3DVector tangent = c.reversed ? Krx3DVector(a.x - b.x, 0, 0) : Krx3DVector(b.x - a.x, 0, 0);
        const Krx3DPoint pick(50, c.pickY, 0);
        const Krx3DPoint foot(50, 40, 0);
        const bool expected = normal.Cross(tangent).Dot(pick - foot) > 0;
        ASSERT_NO_FATAL_FAILURE(Pick(u"Surface", AddPatch({0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}), pick));
        // Preset to the wrong answer without posting, so a controller that leaves the switch alone
        // fails in every case.
        Group()->SetBool(TrT(u"OtherSide"), !expected);
        ASSERT_NO_FATAL_FAILURE(Pick(u"Reference", c.reversed ? AddLine(b, a) : AddLine(a, b), Krx3DPoint(20, 40, 0)));
        EXPECT_EQ(B(u"OtherSide"), expected);
        EXPECT_EQ(m_list->GetBool(TrT(u"OtherSide")), expected) << "written through to the operator";
    }
}

TEST_F(TrimControllerTest, ASurfaceReferenceDecidesBothSidesAlongTheOtherSurfacesNormal) {
    // The four cases cover each combination of the two switches, so neither can pass by staying
    // constant or by copying the other.
    const struct {
        double pickX;
        double referencePickZ;
    } cases[] = {{70, 20}, {10, 20}, {70, -20}, {10, -20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pick at x " << c.pickX << ", reference at z " << c.referencePickZ);
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        ASSERT_NO_FATAL_FAILURE(Make());
        // The wall x = 40: u along +y, v along +z, so its normal is +x.
        const Krx3DVector wallNormal = Krx3DVector(0, 200, 0).Cross(Krx3DVector(0, 0, 200));
        const Krx3DVector plateNormal = Krx3DVector(100, 0, 0).Cross(Krx3DVector(0, 100, 0));
        const Krx3DPoint pick(c.pickX, 50, 0);
        const Krx3DPoint referencePick(40, 50, c.referencePickZ);
        ASSERT_NO_FATAL_FAILURE(Pick(u"Surface", AddPatch({0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}), pick));
        // The wall reaches past the plate in y and to both sides of it in z, so they cross along x
        // 40, z 0. The point 40, 50, 0 lies on both surfaces and serves as origin for both side
        // checks.
        const CRhinoObject* wall = AddPatch({40, -50, -100}, {40, 150, -100}, {40, -50, 100}, {40, 150, 100});
        ASSERT_NO_FATAL_FAILURE(Pick(u"Reference", wall, referencePick));
        // The surface's pick is measured along the wall's normal: x 70 gives +30 and true, x 10
        // gives -30 and false. The reference's pick is measured along the plate's normal, where z
        // 20 gives true and z -20 false.
        EXPECT_EQ(B(u"OtherSide"), wallNormal.Dot(pick - Krx3DPoint(40, 50, 0)) > 0);
        EXPECT_EQ(B(u"OtherSideReference"), plateNormal.Dot(referencePick - Krx3DPoint(40, 50, 0)) > 0);
    }
}

TEST_F(TrimControllerTest, SplitAndTrimReferenceExcludeEachOtherAndDriveTheEnabledStates) {
    ASSERT_NO_FATAL_FAILURE(Make());
    // No surface is picked in this test, so the enable rules hold on the switches alone. The steps
    // build on each other and must keep their order.
    EXPECT_TRUE(Value(u"OtherSide")->IsEnabled());
    EXPECT_FALSE(Value(u"OtherSideReference")->IsEnabled());
    EXPECT_FALSE(Value(u"ProjectionType")->IsEnabled());
    SetBool(u"TrimReference", true);
    EXPECT_TRUE(Value(u"OtherSideReference")->IsEnabled());
    // Turning on Split clears TrimReference and disables both side switches; turning TrimReference
    // back on clears Split and enables OtherSide again. The switch set last wins.
    SetBool(u"Split", true);
    EXPECT_FALSE(B(u"TrimReference"));
    EXPECT_FALSE(Value(u"OtherSide")->IsEnabled());
    EXPECT_FALSE(Value(u"OtherSideReference")->IsEnabled());
    SetBool(u"TrimReference", true);
    EXPECT_FALSE(B(u"Split"));
    EXPECT_TRUE(Value(u"OtherSide")->IsEnabled());
    SetBool(u"ProjectCurve", true);
    EXPECT_TRUE(Value(u"ProjectionType")->IsEnabled());
}

TEST_F(TrimControllerTest, ThePositionToolMarksAnUndoStepOnlyAtTheEndOfItsDragAndCreateCurveMarksNone) {
    ASSERT_NO_FATAL_FAILURE(Make());
    ASSERT_NO_FATAL_FAILURE(
        Pick(u"Surface", AddPatch({0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}), Krx3DPoint(50, 50, 0)));
    // The surface pick may have marked a step itself, so the later checks count from here.
    const int steps = m_control->steps;
    for (int mode : {0, 2}) {
        Change(u"Position", mode);
        EXPECT_EQ(m_control->steps, steps) << "mode " << mode;
    }
    Change(u"Position", 3);
    EXPECT_EQ(m_control->steps, steps + 1);
    // The mode falls back to 0 once handled; if 3 remained, a later change could be taken for
    // another end of a drag.
    EXPECT_EQ(m_control->GetChangeMode(), 0) << "the drag's end is taken once";
    SetBool(u"CreateCurve", true);
    // The curve is created once, and the step count stays at the one from the drag.
    EXPECT_EQ(m_op->created, 1);
    EXPECT_EQ(m_control->steps, steps + 1);
    // Any other change with a picked surface marks one.
    SetBool(u"Extrapolation", true);
    EXPECT_EQ(m_control->steps, steps + 2);
}

// A change with a picked surface marks an undo step, whose apply clears
// the mark; an operator that may change its inputs sets it again.
TEST_F(TrimControllerTest, AnOperatorThatMayChangeItsInputsHasEveryChangeRebuiltOnOk) {
    ASSERT_NO_FATAL_FAILURE(Make());
    ASSERT_NO_FATAL_FAILURE(
        Pick(u"Surface", AddPatch({0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}), Krx3DPoint(50, 50, 0)));
    // The flag doubles as the value written to Reapproximation. In the first pass the apply leaves
    // the mark cleared, in the second the operator's permission to modify its inputs sets it
    // again. The mark is reset before each change, so the second result owes nothing to the first.
    for (bool canModify : {false, true}) {
        m_op->canModify = canModify;
        Group()->needsApply = false;
        SetBool(u"Reapproximation", canModify);
        EXPECT_EQ(Group()->needsApply, canModify);
    }
}

}  // namespace

namespace {

// A construction plane as reference: the sides are decided against a large
// plane body in it, its normal the positive side.
TEST_F(TrimControllerTest, AConstructionPlaneReferenceDecidesTheSideByThePlanesNormal) {
    ON_3dmConstructionPlane wall(ON_Plane(ON_3dPoint(40, 0, 0), ON_3dVector(1, 0, 0)));
    // Returns the index among the named planes, negative on failure.
    const int named = Doc()->Properties().AddNamedConstructionPlane(wall);
    ASSERT_GE(named, 0);
    std::vector<bool> visibility;
    int firstNamed = 0;
    // The manager lists other planes ahead of the named ones and reports where the named ones
    // start, so the index it understands is that start plus the named index. The picked item below
    // must carry the same sum.
    HevKrCPlanesManagerImpl::Instance().ListPlanes(visibility, firstNamed);
    KrxMatPlane plane;
    ASSERT_TRUE(HevKrCPlanesManagerImpl::Instance().GetPlane(firstNamed + named, plane));
    Krx3DVector normal;
    // The normal is read back from the manager instead of assumed to be +x, so the expected side
    // follows the plane the controller is given.
    plane.GetNormal(normal);
    for (const double pickX : {70.0, 10.0}) {
        SCOPED_TRACE(testing::Message() << "pick at x " << pickX);
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        ASSERT_NO_FATAL_FAILURE(Make());
        const Krx3DPoint pick(pickX, 50, 0);
        ASSERT_NO_FATAL_FAILURE(Pick(u"Surface", AddPatch({0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}), pick));
        // A picked construction plane: the item holds its index and the pick.
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        // A construction plane is no document object, so Pick cannot be used: the item is built by
        // hand and the change is posted separately, after the side switch is preset to the wrong
        // answer.
        item->SetPickPoint(Krx3DPoint(40, 50, 20), false, false, firstNamed + named);
        Input(u"Reference")->AddBRepAccess(item.Get());
        Group()->SetBool(TrT(u"OtherSide"), !(normal.Dot(pick - Krx3DPoint(40, 50, 0)) > 0));
        Change(u"Reference");
        EXPECT_EQ(B(u"OtherSide"), normal.Dot(pick - Krx3DPoint(40, 50, 0)) > 0);
        // The reference's pick lies above the plate, along its normal.
        EXPECT_TRUE(B(u"OtherSideReference"));
        EXPECT_FALSE(Value(u"Position")->IsVisible()) << "a reference replaces the iso-curve";
    }
}

// The surface picked as its own reference: every pick lies on the
// reference, so neither side switch is set; nothing fails.
TEST_F(TrimControllerTest, TheSurfaceAsItsOwnReferenceSetsNoSideSwitch) {
    ASSERT_NO_FATAL_FAILURE(Make());
    const CRhinoObject* plate = AddPatch({0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0});
    // Both switches start on, so the test sees them being cleared and not merely left off.
    Group()->SetBool(TrT(u"OtherSide"), true);
    Group()->SetBool(TrT(u"OtherSideReference"), true);
    ASSERT_NO_FATAL_FAILURE(Pick(u"Surface", plate, Krx3DPoint(30, 30, 0)));
    // Both picks have z 0 and lie in the plate, so their distance along its normal is zero. The
    // sides need a value strictly above zero, which makes both switches false.
    ASSERT_NO_FATAL_FAILURE(Pick(u"Reference", plate, Krx3DPoint(60, 60, 0)));
    EXPECT_FALSE(B(u"OtherSide"));
    EXPECT_FALSE(B(u"OtherSideReference"));
}

}  // namespace

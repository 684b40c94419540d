// The ruler's controller on its dialog: the start at the centre of the box
// around the visible surface objects (worked out here from the placed
// rectangles), the origin button and the pick that moves the ruler.
#include <gtest/gtest.h>

#include <memory>

#include "features/other/RynRulerOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/RynUIRulerCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

namespace {

HevKrWString RcW(const char16_t* text) { return HevKrWString(text); }

class RulerControllerTest : public StandInDocumentTest {
protected:
    // The dialog is disconnected while the controller and operator still exist, and these
    // references are dropped before the base class takes down its part. The null check covers a
    // test that ended before Start made the dialog.
    void TearDown() override {
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        m_dialog.Reset();
        m_control.Reset();
        m_op.Reset();
        StandInDocumentTest::TearDown();
    }
    // The ruler's operator (or none) under its controller on a dialog.
    void Start(bool withOperator) {
        m_op = HevKrMakeRef<RynRulerOperator>();
        m_op->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
        m_op->SetParameterList(m_list);
        m_control = HevKrMakeRef<RynUIRulerCtrl>(m_list.Get());
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("HevKrEditRulerTool"), RcW(u"Ruler"), false);
        controller_dialog_test::Assemble(*m_dialog, *m_control, withOperator ? m_op.Get() : nullptr);
        controller_dialog_test::PostSetUp(Group());
    }
    // An axis-parallel rectangle x0..x1, y0..y1 at z = height.
    CRhinoObject* AddRectangle(double x0, double x1, double y0, double y1, double height, bool visible = true) {
        auto* plane = new ON_PlaneSurface(ON_Plane(ON_3dPoint(0, 0, height), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
        plane->SetExtents(0, ON_Interval(x0, x1), true);
        plane->SetExtents(1, ON_Interval(y0, y1), true);
        ON_Surface* surface = plane;
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
        ON_3dmObjectAttributes attributes;
        attributes.SetVisible(visible);
        return Doc()->AddBrepObject(*brep, &attributes);
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParUISelInfo* Position() const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(RcW(u"SelectedPosition")).Get());
    }
    Krx3DPoint Ruler() const {
        Krx3DPoint p;
        HevKrParValueAccess(Group(), RcW(u"RulerToolParameter")).GetPoint(p);
        return p;
    }
    // Posts the change but sets no value: the caller writes the new value or pick first.
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(RcW(name));
        ASSERT_TRUE(parameter);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    // Appends a pick and gives the point to the last item, so a second call adds to the first.
    // Nothing reacts until Change is called for "SelectedPosition".
    void AddPick(const CRhinoObject* object, const Krx3DPoint& at) {
        ASSERT_NE(object, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        Position()->AddBRepAccess(item.Get());
        Position()->SetItemPickPoint(at, Position()->GetBRepAccessCount() - 1);
    }
    void ExpectRulerAt(double x, double y, double z) const {
        const Krx3DPoint p = Ruler();
        EXPECT_NEAR(p[0], x, 1e-9);
        EXPECT_NEAR(p[1], y, 1e-9);
        EXPECT_NEAR(p[2], z, 1e-9);
    }

    HevKrRefPtr<RynRulerOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<RynUIRulerCtrl> m_control;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
};

TEST_F(RulerControllerTest, TheGroupLinksTheRulerValuesAndPicksOnePositionOnAnyObject) {
    ASSERT_NO_FATAL_FAILURE(Start(true));
    EXPECT_EQ(Group()->GetName(), RcW(u"RynRuler"));
    EXPECT_TRUE(Group()->storeSettings);
    EXPECT_EQ(m_control->GetKindCode(), 0);
    // The names come from the controller's own list, so a name added there is checked here too.
    for (const char16_t* name : RynUIRulerCtrl::GetLinkedNames()) {
        EXPECT_TRUE(Group()->FindParameter(RcW(name)));
    }
    HevKrParUISelInfo* position = Position();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->GetPrompt(), RcW(u"SelectRulerPosition"));
    EXPECT_EQ(position->GetMinimumCount(), 1);
    EXPECT_EQ(position->GetMaximumCount(), 1);
    for (int type : {1, 5, 8, 9, 11, 12, 13, 0}) {
        EXPECT_TRUE(position->IsAllowedType(type)) << type;
    }
    EXPECT_FALSE(Group()->GetBool(RcW(u"SelectRulerOrigin")));
    auto* type = dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(RcW(u"Ruler3DType")).Get());
    ASSERT_NE(type, nullptr);
    // Only this bit is tested; other bits of the hint may be set.
    EXPECT_EQ(type->GetDisplayHint() & 2, 2) << "the type goes to the settings file";
}

TEST_F(RulerControllerTest, StartingPutsTheRulerAtTheCentreOfTheVisibleSurfaces) {
    // Rectangles [2, 6] x [-1, 3] at z = 4 and [-4, 0] x [1, 9] at z = -2;
    // the box is [-4, 6] x [-1, 9] x [-2, 4]. A hidden surface and a curve
    // far away do not count.
    AddRectangle(2, 6, -1, 3, 4);
    AddRectangle(-4, 0, 1, 9, -2);
    AddRectangle(100, 110, 100, 110, 100, false);
    AddLine(ON_3dPoint(-500, -500, -500), ON_3dPoint(-400, -300, -200));
    ASSERT_NO_FATAL_FAILURE(Start(true));
    // x = (-4 + 6) / 2 = 1, y = (-1 + 9) / 2 = 4, z = (-2 + 4) / 2 = 1. Averaging the two
    // rectangles' own centres would give y = (1 + 5) / 2 = 3, so y tells the box's centre from
    // that average.
    ExpectRulerAt(1, 4, 1);
}

TEST_F(RulerControllerTest, WithoutTheRulerOperatorTheStartLeavesTheRulerWhereItWas) {
    AddRectangle(10, 20, 10, 20, 10);
    ASSERT_NO_FATAL_FAILURE(Start(false));
    // Had the start placed it, the ruler would be at (15, 15, 10).
    ExpectRulerAt(0, 0, 0);
}

TEST_F(RulerControllerTest, TheOriginButtonStartsThePickThatMovesTheRulerAndEndsTheSelection) {
    CRhinoObject* surface = AddRectangle(0, 10, 0, 10, 0);
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ExpectRulerAt(5, 5, 0);
    HevKrParUISelReq* request = m_control->GetSelectionRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
    Group()->SetBool(RcW(u"SelectRulerOrigin"), true);
    ASSERT_NO_FATAL_FAILURE(Change(u"SelectRulerOrigin"));
    EXPECT_FALSE(Group()->GetBool(RcW(u"SelectRulerOrigin"))) << "the value acts as a button";
    EXPECT_EQ(request->GetCurrentInput(), Position());
    ASSERT_NO_FATAL_FAILURE(AddPick(surface, Krx3DPoint(2.5, 7.5, 0)));
    ASSERT_NO_FATAL_FAILURE(Change(u"SelectedPosition"));
    // The pick lies away from the starting centre (5, 5, 0), so this point can only come from the
    // pick.
    ExpectRulerAt(2.5, 7.5, 0);
    // A leftover item would make the next pick a pick of two, which does not move the ruler.
    EXPECT_EQ(Position()->GetBRepAccessCount(), 0) << "the next pick starts empty";
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
}

TEST_F(RulerControllerTest, APickOfTwoItemsDoesNotMoveTheRulerButEndsTheSelection) {
    CRhinoObject* a = AddRectangle(0, 10, 0, 10, 0);
    CRhinoObject* b = AddRectangle(20, 30, 0, 10, 0);
    ASSERT_NO_FATAL_FAILURE(Start(true));
    // The common box is [0, 30] x [0, 10] at z = 0.
    ExpectRulerAt(15, 5, 0);
    HevKrParUISelReq* request = m_control->GetSelectionRequest();
    // Makes the position the current input directly, without the origin button. The assertion
    // after it ensures that the null input at the end shows a selection that ended, not one that
    // never began.
    request->RequestCurrent(Position());
    ASSERT_EQ(request->GetCurrentInput(), Position());
    ASSERT_NO_FATAL_FAILURE(AddPick(a, Krx3DPoint(1, 1, 0)));
    ASSERT_NO_FATAL_FAILURE(AddPick(b, Krx3DPoint(21, 1, 0)));
    ASSERT_NO_FATAL_FAILURE(Change(u"SelectedPosition"));
    // Neither (1, 1, 0) nor (21, 1, 0) is taken.
    ExpectRulerAt(15, 5, 0);
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
}

}  // namespace

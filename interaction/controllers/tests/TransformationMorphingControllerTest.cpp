// The transformation and morphing controllers over the real operators'
// parameter lists, in headless dialogs: their selection inputs against a
// listing written from what the dialogs must ask for, every name they look
// up held against the groups, and the reactions: the direction plane, the
// distance and the scale factor derived from the picks, the work planes
// shown for the command and hidden again at OK, the temporary plane, the
// creation-mode couplings, and the morphing's selection validity, direction
// switches and point tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynMorphingOperator.h"
#include "features/other/RynTransformationOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/RynUIMorphingCtrl.h"
#include "interaction/controllers/RynUITransformationCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "platform/host/brep/opennurbs_brep.h"

namespace {

HevKrWString TmW(const char16_t* text) { return HevKrWString(text); }

template <class Control>
using TmCounting = controller_test::StepCounting<Control>;

// A view whose plane is tilted, so that a stored view plane is told apart
// from the default plane.
class TmTiltedView : public HevKrCurrentViewHost {
public:
    void ScreenToWorld(const Krx2DPoint&, Krx3DPoint& world) const override { world = Krx3DPoint(); }
    void WorldToScreen(const Krx3DPoint&, Krx2DPoint&) const override {}
    bool GetCameraLocation(Krx3DPoint&) const override { return false; }
    void GetCursorPosition(int& x, int& y) const override { x = y = 0; }
    void GetViewPlane(KrxMatPlane& plane) const override { plane = Plane(); }
    void GetScreenSize(double& w, double& h) override { w = h = 100; }
    void AlignViewToPlane(const KrxMatPlane&) override {}
    void ZoomToBox(const Krx3DBox&) override {}
    static KrxMatPlane Plane() {
        return KrxMatPlane(Krx3DPoint(1, 2, 3), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    }
};

Krx3DVector NormalOf(const KrxMatPlane& plane) {
    Krx3DVector n;
    plane.GetNormal(n);
    return n;
}

Krx3DPoint OriginOf(const KrxMatPlane& plane) {
    Krx3DPoint o;
    plane.GetOrigin(o);
    return o;
}

// What a selection input is to ask for, written from the dialogs' tables.
struct TmSelectionListing {
    const char16_t* name;
    const char16_t* prompt;
    int minimum, maximum;
    bool countReport;
    int kind;
    bool assemble, multiplePick;
    std::set<int> types;
    bool selectionFlag;
    int highlight;
};

void ExpectSelectionInputs(HevKrParUI& group, const std::vector<TmSelectionListing>& listing) {
    for (const TmSelectionListing& l : listing) {
        const std::string name = QString::fromUtf16(l.name).toStdString();
        auto* input = dynamic_cast<HevKrParUISelInfo*>(group.FindParameter(TmW(l.name)).Get());
        ASSERT_NE(input, nullptr) << name;
        EXPECT_EQ(input->GetPrompt(), TmW(l.prompt)) << name;
        EXPECT_EQ(input->GetMinimumCount(), l.minimum) << name;
        EXPECT_EQ(input->GetMaximumCount(), l.maximum) << name;
        EXPECT_EQ(input->GetCountReportFlag(), l.countReport) << name;
        EXPECT_EQ(input->GetSelectionKind(), l.kind) << name;
        EXPECT_EQ(input->IsAssembleMultiple(), l.assemble) << name;
        EXPECT_EQ(input->IsMultiplePick(), l.multiplePick) << name;
        const std::set<int> types(input->GetAllowedTypes().begin(), input->GetAllowedTypes().end());
        EXPECT_EQ(types, l.types) << name;
        EXPECT_EQ(input->GetSelectionFlag(), l.selectionFlag) << name;
        EXPECT_EQ(input->GetHighlightColorIndex(), l.highlight) << name;
        EXPECT_NE(input->GetSelectionRequest(), nullptr) << name << " is registered";
        EXPECT_EQ(input->IsPointSelection(), l.kind == 3) << name << ": positions are a point run";
    }
}

class TmControllerTest : public StandInDocumentTest {
protected:
    void TearDown() override {
        if (m_listener) m_listener->UnsubscribeAll();
        if (m_dialog) m_dialog->Disconnect();
        HevKrCurrentView::SetServices({});
        StandInDocumentTest::TearDown();
    }
    void MakeTransformation() {
        m_transformationOp = HevKrMakeRef<RynTransformationOperator>();
        m_transformationOp->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
        m_transformationOp->SetParameterList(m_list);
        m_transformation = HevKrMakeRef<TmCounting<RynUITransformationCtrl>>(m_list.Get());
        Assemble(HevKrRefPtr<HevKrUIControl>(m_transformation.Get()), m_transformationOp.Get(), "ZorTransformation");
    }
    void MakeMorphing() {
        m_morphingOp = HevKrMakeRef<RynMorphingOperator>();
        m_morphingOp->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
        m_morphingOp->SetParameterList(m_list);
        m_morphing = HevKrMakeRef<TmCounting<RynUIMorphingCtrl>>(m_list.Get());
        Assemble(HevKrRefPtr<HevKrUIControl>(m_morphing.Get()), m_morphingOp.Get(), "ZorMorphing");
    }
    void Assemble(const HevKrRefPtr<HevKrUIControl>& control, HevKrBuildOperator* op, const char* name) {
        m_control = control;
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString(name), TmW(u"Tool"), false);
        controller_dialog_test::Assemble(*m_dialog, *m_control, op);
        m_listener = HevKrMakeRef<DialogTest::CommandListener>();
        m_listener->Listen(m_dialog.Get());
        controller_dialog_test::PostSetUp(Group());
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParUISelInfo* Input(const char16_t* name) const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(TmW(name)).Get());
    }
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(TmW(name)).Get());
    }
    bool B(const char16_t* name) const { return Group()->GetBool(TmW(name)); }
    double D(const char16_t* name) const { return Group()->GetDouble(TmW(name)); }
    int I(const char16_t* name) const { return Group()->GetInt(TmW(name)); }
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(TmW(name));
        ASSERT_TRUE(parameter);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    void SetBool(const char16_t* name, bool value) {
        Group()->SetBool(TmW(name), value);
        Change(name);
    }
    void SetInt(const char16_t* name, int value) {
        Group()->SetInt(TmW(name), value);
        Change(name);
    }
    void PickObject(const char16_t* input, const CRhinoObject* object) {
        ASSERT_NE(object, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        Input(input)->AddBRepAccess(item.Get());
        Change(input);
    }
    // Positions as the position pick adds them (no object); a work plane's
    // index makes the item that plane.
    void PickPositions(const char16_t* input, const std::vector<Krx3DPoint>& points, int planeIndex = -1) {
        Input(input)->RemoveAllBRepAccesses();
        for (const Krx3DPoint& p : points) {
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetPickPoint(p, false, false, planeIndex);
            Input(input)->AddBRepAccess(item.Get());
        }
        Change(input);
    }
    KrxMatPlane Plane(const char16_t* name) const { return HevKrParValueAccess(Group(), TmW(name)).GetPlane(); }
    Krx3DPoint Point(const char16_t* name) const {
        Krx3DPoint p;
        HevKrParValueAccess(Group(), TmW(name)).GetPoint(p);
        return p;
    }
    // A plane face of the document, 10 by 10 about the plane's origin.
    const CRhinoObject* AddPlaneFace(const ON_Plane& plane) {
        ON_PlaneSurface surface(plane);
        surface.SetExtents(0, ON_Interval(-5, 5), true);
        surface.SetExtents(1, ON_Interval(-5, 5), true);
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }
    HevKrParUISelInfo* Current() const { return m_control->GetSelectionRequest()->GetCurrentInput(); }

    HevKrRefPtr<RynTransformationOperator> m_transformationOp;
    HevKrRefPtr<RynMorphingOperator> m_morphingOp;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<HevKrUIControl> m_control;
    HevKrRefPtr<TmCounting<RynUITransformationCtrl>> m_transformation;
    HevKrRefPtr<TmCounting<RynUIMorphingCtrl>> m_morphing;
    HevKrRefPtr<DialogTest::CommandListener> m_listener;
};

// Type 0 with picks on objects: every object kind, control points,
// analysis curves and meshes among them, and work planes.
const std::set<int> kTmAnyPosition = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

TEST_F(TmControllerTest, TheTransformationAsksForObjectsThenOriginThenTargetPositions) {
    ASSERT_NO_FATAL_FAILURE(MakeTransformation());
    EXPECT_EQ(Group()->GetName(), TmW(u"RynTransformation"));
    EXPECT_EQ(m_control->GetKindCode(), 4);
    ExpectSelectionInputs(*Group(),
                          {
                              {u"Input", u"SelectInput", 1, 0, false, 0, true, false, {6, 5, 13, 3, 2, 11, 1}, true, 16},
                              {u"Origin", u"SelectOrigin", 1, 3, false, 3, false, false, kTmAnyPosition, false, 16},
                              {u"Target", u"SelectTarget", 1, 3, false, 3, false, false, kTmAnyPosition, false, 17},
                          });
    // The direction choices are dialog values.
    EXPECT_TRUE(Group()->FindParameter(TmW(u"DirectionGeoCtl")));
    EXPECT_DOUBLE_EQ(Value(u"ScaleFactor")->GetMinimum(), 0.01);
    EXPECT_DOUBLE_EQ(Value(u"ScaleFactor")->GetMaximum(), 100.0);
    EXPECT_DOUBLE_EQ(Value(u"Distance")->GetMinimum(), -Value(u"Distance")->GetMaximum());
    for (const char16_t* name : {u"ScaleFactor", u"Direction", u"Distance", u"ModifyInput"}) {
        EXPECT_EQ(Value(name)->GetDisplayHint(), 2) << QString::fromUtf16(name).toStdString();
    }
}

// The direction plane can be picked too: beside it stands its pick input of
// planes and lines, which the dialog's direction box shows with the ways to
// give the direction; it is no input the transformation waits for.
TEST_F(TmControllerTest, TheDirectionHasItsPickInputOfPlanesAndLines) {
    ASSERT_NO_FATAL_FAILURE(MakeTransformation());
    auto* pick = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(TmW(u"Direction_Sel")).Get());
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->GetSelectionKind(), 1) << "planes and lines";
    EXPECT_EQ(pick->GetPrompt(), TmW(u"PlaneLineSelection"));
    EXPECT_EQ(pick->GetSelectionRequest(), Input(u"Input")->GetSelectionRequest());
    EXPECT_FALSE(m_list->FindParameter(TmW(u"Direction_Sel"))) << "the operator's list stays as it is";
}

TEST_F(TmControllerTest, EveryNameTheControllersReachIsInTheirGroupsAndTheOperatorsLists) {
    ASSERT_NO_FATAL_FAILURE(MakeTransformation());
    ExpectLookedUpNamesIn(*Group(), RynUITransformationCtrl::GetLookedUpNames());
    for (const char16_t* name : RynUITransformationCtrl::GetLinkedNames()) {
        EXPECT_TRUE(m_list->FindParameter(TmW(name))) << QString::fromUtf16(name).toStdString();
    }
    m_dialog->Disconnect();
    m_listener->UnsubscribeAll();
    m_list.Reset();
    ASSERT_NO_FATAL_FAILURE(MakeMorphing());
    ExpectLookedUpNamesIn(*Group(), RynUIMorphingCtrl::GetLookedUpNames());
    for (const char16_t* name : RynUIMorphingCtrl::GetLinkedNames()) {
        EXPECT_TRUE(m_list->FindParameter(TmW(name))) << QString::fromUtf16(name).toStdString();
    }
}

// Objects before any origin: the direction plane goes to the centre of
// their box; with an origin picked, objects end the selection instead. OK
// and Preview wait for the objects.
TEST_F(TmControllerTest, ObjectsMoveTheDirectionToTheirBoxCentreUntilAnOriginIsPicked) {
    ASSERT_NO_FATAL_FAILURE(MakeTransformation());
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
    ASSERT_NO_FATAL_FAILURE(PickObject(u"Input", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 4, 2))));
    EXPECT_LT(OriginOf(Plane(u"Direction")).DistanceTo(Krx3DPoint(5, 2, 1)), 1e-9);
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Group()->previewEnabledWanted);

    ASSERT_NO_FATAL_FAILURE(PickPositions(u"Origin", {Krx3DPoint(20, 0, 0)}));
    m_control->GetSelectionRequest()->RequestCurrent(Input(u"Input"));
    ASSERT_EQ(Current(), Input(u"Input"));
    ASSERT_NO_FATAL_FAILURE(PickObject(u"Input", AddLine(ON_3dPoint(100, 0, 0), ON_3dPoint(110, 0, 0))));
    EXPECT_EQ(Current(), nullptr) << "with an origin, a pick of objects ends the selection";
    EXPECT_LT(OriginOf(Plane(u"Direction")).DistanceTo(Krx3DPoint(20, 0, 0)), 1e-9) << "the origin's place stays";
}

// An origin pick: "Distance" 0, no temporary plane, the target cleared and
// asked for. One origin, one target: the distance between them, the normal
// from the one to the other, and the target pick ends the selection.
TEST_F(TmControllerTest, OneOriginAndOneTargetGiveTheirDistanceAndTheDirectionBetweenThem) {
    ASSERT_NO_FATAL_FAILURE(MakeTransformation());
    ASSERT_NO_FATAL_FAILURE(PickObject(u"Input", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0))));
    ASSERT_NO_FATAL_FAILURE(PickPositions(u"Target", {Krx3DPoint(9, 9, 9)}));
    Group()->SetDouble(TmW(u"Distance"), 55.0);
    Group()->SetBool(TmW(u"UseTemporaryPlane"), true);
    const Krx3DPoint o(1, 2, 3);
    ASSERT_NO_FATAL_FAILURE(PickPositions(u"Origin", {o}));
    EXPECT_DOUBLE_EQ(D(u"Distance"), 0.0);
    EXPECT_FALSE(B(u"UseTemporaryPlane"));
    EXPECT_EQ(Input(u"Target")->GetBRepAccessCount(), 0) << "the target is cleared";
    EXPECT_EQ(Current(), Input(u"Target")) << "and asked for";
    EXPECT_LT(OriginOf(Plane(u"Direction")).DistanceTo(o), 1e-12);

    const Krx3DPoint t(4, 6, 15);
    ASSERT_NO_FATAL_FAILURE(PickPositions(u"Target", {t}));
    EXPECT_NEAR(D(u"Distance"), 13.0, 1e-12);
    const Krx3DVector n = NormalOf(Plane(u"Direction"));
    const Krx3DVector v = t - o;
    EXPECT_NEAR(n.Dot(v) / (n.Length() * v.Length()), 1.0, 1e-12) << "the normal points from origin to target";
    EXPECT_EQ(Current(), nullptr) << "the target pick ends the selection";
    EXPECT_NEAR(m_list->GetDouble(TmW(u"Distance")), 13.0, 1e-12) << "written through to the operator";
}

// Two and two positions: the scale factor is the target span over the
// origin span, and both view planes are the current view's. Coinciding
// origin positions leave the factor as it was; a target on the origin
// leaves the normal.
TEST_F(TmControllerTest, TwoAndTwoPositionsGiveTheRatioOfTheirSpansAndStoreTheViewPlanes) {
    HevKrCurrentView::SetServices(
        {[] { return std::shared_ptr<HevKrCurrentViewHost>(new TmTiltedView()); }, [] {}, nullptr, nullptr});
    ASSERT_NO_FATAL_FAILURE(MakeTransformation());
    ASSERT_NO_FATAL_FAILURE(PickObject(u"Input", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0))));
    const struct {
        const char* what;
        Krx3DPoint o0, o1, t0, t1;
        double factor;  // expected; before: 1.5
    } cases[] = {
        {"spans 4 and 10", {0, 0, 0}, {4, 0, 0}, {10, 0, 0}, {10, 10, 0}, 2.5},
        {"spans 5 and 2", {1, 1, 1}, {4, 5, 1}, {0, 0, 7}, {0, 2, 7}, 0.4},
        {"coinciding origins", {3, 3, 3}, {3, 3, 3}, {0, 0, 0}, {5, 0, 0}, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Group()->SetDouble(TmW(u"ScaleFactor"), 1.5);
        ASSERT_NO_FATAL_FAILURE(PickPositions(u"Origin", {c.o0, c.o1}));
        ASSERT_NO_FATAL_FAILURE(PickPositions(u"Target", {c.t0, c.t1}));
        EXPECT_NEAR(D(u"ScaleFactor"), c.factor, 1e-12);
        for (const char16_t* name : {u"OriginViewPlane", u"TargetViewPlane"}) {
            EXPECT_TRUE(NormalOf(Plane(name)).IsParallelTo(NormalOf(TmTiltedView::Plane())))
                << QString::fromUtf16(name).toStdString();
        }
    }
    // A target on the origin: distance 0, the normal as it was.
    ASSERT_NO_FATAL_FAILURE(PickPositions(u"Origin", {Krx3DPoint(2, 2, 2)}));
    const Krx3DVector before = NormalOf(Plane(u"Direction"));
    ASSERT_NO_FATAL_FAILURE(PickPositions(u"Target", {Krx3DPoint(2, 2, 2)}));
    EXPECT_DOUBLE_EQ(D(u"Distance"), 0.0);
    EXPECT_LT((NormalOf(Plane(u"Direction")) - before).Length(), 1e-12);
}

// Planes on both sides (three positions each): the direction tool has
// nothing to set, so "Direction" hides and "Distance" is disabled; with one
// position each both are offered.
TEST_F(TmControllerTest, PlanesOnBothSidesHideTheDirectionAndDisableTheDistance) {
    ASSERT_NO_FATAL_FAILURE(MakeTransformation());
    ASSERT_NO_FATAL_FAILURE(PickObject(u"Input", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0))));
    const struct {
        std::vector<Krx3DPoint> origin, target;
        bool planes;
    } cases[] = {
        {{{0, 0, 0}}, {{5, 0, 0}}, false},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 5}, {1, 0, 5}, {0, 0, 6}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planes);
        ASSERT_NO_FATAL_FAILURE(PickPositions(u"Origin", c.origin));
        ASSERT_NO_FATAL_FAILURE(PickPositions(u"Target", c.target));
        EXPECT_EQ(Value(u"Direction")->IsVisible(), !c.planes);
        EXPECT_EQ(Value(u"Distance")->IsEnabled(), !c.planes);
        EXPECT_TRUE(Value(u"UseTemporaryPlane")->IsEnabled());
    }
}

// A change of "Direction" by the tool with one origin point ends the
// selection and marks an undo step; with Ctrl or Shift held it does
// neither.
TEST_F(TmControllerTest, HoldingCtrlOrShiftWhileTheToolTurnsTheDirectionKeepsTheSelection) {
    ASSERT_NO_FATAL_FAILURE(MakeTransformation());
    ASSERT_NO_FATAL_FAILURE(PickObject(u"Input", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0))));
    ASSERT_NO_FATAL_FAILURE(PickPositions(u"Origin", {Krx3DPoint(1, 0, 0)}));
    const struct {
        bool shift, ctrl, ends;
    } cases[] = {{false, true, false}, {true, false, false}, {false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shift) + std::to_string(c.ctrl));
        controller_test::HeldKeys keys(c.shift, c.ctrl);
        m_control->GetSelectionRequest()->RequestCurrent(Input(u"Target"));
        ASSERT_EQ(Current(), Input(u"Target"));
        const int steps = m_transformation->steps;
        HevKrParValueAccess direction(Group(), TmW(u"Direction"));
        KrxMatPlane plane = direction.GetPlane();
        plane.SetNormal(Krx3DVector(0, 1, 1));
        direction.SetPlane(plane);
        ASSERT_NO_FATAL_FAILURE(Change(u"Direction"));
        EXPECT_EQ(Current() == nullptr, c.ends);
        EXPECT_EQ(m_transformation->steps - steps, c.ends ? 1 : 0);
    }
}

// The temporary plane: both pick inputs cleared, "Direction" copied into
// it, and drawn as the only marker while no origin is picked.
TEST_F(TmControllerTest, TheTemporaryPlaneClearsThePicksAndTakesTheDirection) {
    ASSERT_NO_FATAL_FAILURE(MakeTransformation());
    ASSERT_NO_FATAL_FAILURE(PickObject(u"Input", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0))));
    ASSERT_NO_FATAL_FAILURE(PickPositions(u"Origin", {Krx3DPoint(1, 0, 0)}));
    ASSERT_NO_FATAL_FAILURE(PickPositions(u"Target", {Krx3DPoint(1, 5, 0)}));
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    const int marks = container->GetElementCount();
    EXPECT_GT(marks, 0) << "the numbered positions";
    const KrxMatPlane direction = Plane(u"Direction");
    ASSERT_NO_FATAL_FAILURE(SetBool(u"UseTemporaryPlane", true));
    EXPECT_EQ(Input(u"Origin")->GetBRepAccessCount(), 0);
    EXPECT_EQ(Input(u"Target")->GetBRepAccessCount(), 0);
    const KrxMatPlane temporary = Plane(u"TemporaryPlane");
    EXPECT_LT(OriginOf(temporary).DistanceTo(OriginOf(direction)), 1e-12);
    EXPECT_TRUE(NormalOf(temporary).IsParallelTo(NormalOf(direction)));
    int shown = 0;
    for (int i = 0; i < container->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> element;
        container->GetElement(i, element);
        if (element) ++shown;
    }
    EXPECT_GT(shown, 0) << "the temporary plane is drawn";
}

// "ModifyInput" asks for free-form results; another creation mode switches
// it off, and so does the start in one.
TEST_F(TmControllerTest, ModifyInputGoesWithTheFreeformCreationModeOnly) {
    ASSERT_NO_FATAL_FAILURE(MakeTransformation());
    SetInt(u"CreateFeature", 3);
    ASSERT_NO_FATAL_FAILURE(SetBool(u"ModifyInput", true));
    EXPECT_EQ(I(u"CreateFeature"), 2);
    for (int mode : {3, 4}) {
        ASSERT_NO_FATAL_FAILURE(SetBool(u"ModifyInput", true));
        ASSERT_NO_FATAL_FAILURE(SetInt(u"CreateFeature", mode));
        EXPECT_FALSE(B(u"ModifyInput")) << mode;
    }
    const struct {
        int mode;
        bool kept;
    } starts[] = {{2, true}, {3, false}, {4, false}};
    for (const auto& s : starts) {
        Group()->SetInt(TmW(u"CreateFeature"), s.mode);
        Group()->SetBool(TmW(u"ModifyInput"), true);
        m_control->OnInitEvent();
        EXPECT_EQ(B(u"ModifyInput"), s.kept) << s.mode;
    }
}

// "Scale" marks an undo step only while the selection is complete (the
// objects picked, OK enabled).
TEST_F(TmControllerTest, ScaleMarksAnUndoStepOnlyWhileOkIsEnabled) {
    ASSERT_NO_FATAL_FAILURE(MakeTransformation());
    EXPECT_FALSE(Value(u"ScaleFactor")->IsEnabled());
    ASSERT_NO_FATAL_FAILURE(SetBool(u"Scale", true));
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_EQ(m_transformation->steps, 0);
    EXPECT_TRUE(Value(u"ScaleFactor")->IsEnabled());
    ASSERT_NO_FATAL_FAILURE(PickObject(u"Input", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0))));
    ASSERT_TRUE(Group()->okEnabledWanted);
    ASSERT_NO_FATAL_FAILURE(SetBool(u"Scale", false));
    EXPECT_EQ(m_transformation->steps, 1);
    EXPECT_FALSE(Value(u"ScaleFactor")->IsEnabled());
}

// A work plane picked as the origin is shown while the dialog runs; OK
// hides it again when it had been hidden, and leaves one that was shown.
TEST_F(TmControllerTest, AHiddenWorkPlanePickedAsOriginIsHiddenAgainAfterOk) {
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    const int index = planes.AddPlane(KrxMatPlane(Krx3DPoint(0, 0, 7), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)));
    ASSERT_GE(index, 0);
    std::vector<bool> visibility;
    int views = 0;
    planes.ListPlanes(visibility, views);
    for (const bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore);
        planes.SetVisible(index, shownBefore);
        ASSERT_NO_FATAL_FAILURE(MakeTransformation());
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetPickPoint(Krx3DPoint(0, 0, 7), false, false, index);
        Input(u"Origin")->AddBRepAccess(item.Get());
        m_control->OnInitEvent();
        EXPECT_EQ(m_transformation->GetOriginPlaneIndex(), index);
        EXPECT_EQ(m_transformation->WasOriginPlaneHidden(), !shownBefore);
        EXPECT_TRUE(planes.GetVisibilities()[index]) << "shown while the dialog runs";
        m_control->OnActionEvent();
        EXPECT_TRUE(planes.GetVisibilities()[index]) << "Apply leaves it";
        m_control->OnOKEvent();
        EXPECT_EQ(planes.GetVisibilities()[index], shownBefore);
        m_listener->UnsubscribeAll();
        m_dialog->Disconnect();
        m_list.Reset();
    }
    planes.Remove(index);
}

// ---- morphing

TEST_F(TmControllerTest, TheMorphingAsksForTheGeometryThenTheSurfacesOrTheGuides) {
    ASSERT_NO_FATAL_FAILURE(MakeMorphing());
    EXPECT_EQ(Group()->GetName(), TmW(u"RynMorphing"));
    EXPECT_EQ(m_control->GetKindCode(), 0);
    ExpectSelectionInputs(
        *Group(), {
                      {u"Geometry", u"GeometrySelection", 1, 0, false, 0, false, false, {6, 5, 13, 3, 2}, true, 16},
                      {u"AnaGeometry", u"AnaGeometrySelection", 1, 1, false, 0, false, false, {5}, true, 17},
                      {u"RefGeometry", u"RefGeometrySelection", 1, 1, false, 0, false, false, {5}, true, 18},
                      {u"AnaGeoGuide", u"AnaGeoGuideSelection", 1, 0, false, 0, true, false, {6, 5, 13}, true, 17},
                      {u"RefGeoGuide", u"RefGeoGuideSelection", 1, 0, false, 0, true, false, {6, 5, 13}, true, 18},
                  });
    for (const char16_t* name : {u"KeepRadii", u"ModifyInput", u"ModifyType"}) {
        EXPECT_EQ(Value(name)->GetDisplayHint(), 2) << QString::fromUtf16(name).toStdString();
    }
    for (const char16_t* name : {u"GeoPoint1", u"GeoPoint2", u"GuidePoint1", u"GuidePoint2"}) {
        EXPECT_NE(Value(name)->GetToolAttr(), nullptr);
        EXPECT_NE(Value(name)->GetTopoAttr(), nullptr);
    }
}

// OK and Preview: the geometry and one whole pair, surfaces or guides.
TEST_F(TmControllerTest, TheMorphingIsReadyWithTheGeometryAndOneWholePair) {
    const struct {
        bool geometry, ana, ref, anaGuide, refGuide, ready;
    } cases[] = {
        {false, true, true, true, true, false}, {true, false, false, false, false, false},
        {true, true, false, false, true, false}, {true, true, true, false, false, true},
        {true, false, false, true, true, true},  {true, false, true, true, false, false},
    };
    const CRhinoObject* curve = AddLine(ON_3dPoint(0, 0, 1), ON_3dPoint(1, 0, 1));
    const CRhinoObject* surface = AddPlaneSurface(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1)));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.geometry) + std::to_string(c.ana) + std::to_string(c.ref) +
                     std::to_string(c.anaGuide) + std::to_string(c.refGuide));
        ASSERT_NO_FATAL_FAILURE(MakeMorphing());
        const bool picks[5] = {c.geometry, c.ana, c.ref, c.anaGuide, c.refGuide};
        const char16_t* names[5] = {u"Geometry", u"AnaGeometry", u"RefGeometry", u"AnaGeoGuide", u"RefGeoGuide"};
        for (int i = 0; i < 5; ++i) {
            if (picks[i]) {
                ASSERT_NO_FATAL_FAILURE(PickObject(names[i], i == 0 ? curve : surface));
            }
        }
        EXPECT_EQ(m_control->ValidateSelection(), c.ready);
        EXPECT_EQ(Group()->okEnabledWanted, c.ready);
        EXPECT_EQ(Group()->previewEnabledWanted, c.ready);
        m_listener->UnsubscribeAll();
        m_dialog->Disconnect();
        m_list.Reset();
    }
}

TEST_F(TmControllerTest, TheDirectionSwitchesAreOneChoiceOfMorphingDirection) {
    ASSERT_NO_FATAL_FAILURE(MakeMorphing());
    const char16_t* switches[3] = {u"XType", u"YType", u"ZType"};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) Group()->SetBool(TmW(switches[j]), j != i);
        ASSERT_NO_FATAL_FAILURE(SetBool(switches[i], true));
        EXPECT_EQ(I(u"MorphingDirection"), i + 1);
        for (int j = 0; j < 3; ++j) EXPECT_EQ(B(switches[j]), j == i) << i << " " << j;
        ASSERT_NO_FATAL_FAILURE(SetBool(switches[i], false));
        EXPECT_EQ(I(u"MorphingDirection"), 0);
    }
    // The start shows the stored direction.
    Group()->SetInt(TmW(u"MorphingDirection"), 2);
    m_control->OnInitEvent();
    EXPECT_FALSE(B(u"XType"));
    EXPECT_TRUE(B(u"YType"));
    EXPECT_FALSE(B(u"ZType"));
}

// "ModifyInput" and "KeepRadii" exclude each other; "ModifyInput" asks for
// free-form results, and another mode switches it off; "ModifyType" goes
// with it. Apply and Preview mark a rebuild exactly when the inputs are to
// take the result.
TEST_F(TmControllerTest, ModifyInputExcludesKeepRadiiAndGoesWithTheFreeformMode) {
    ASSERT_NO_FATAL_FAILURE(MakeMorphing());
    SetInt(u"CreateFeature", 3);
    ASSERT_NO_FATAL_FAILURE(SetBool(u"KeepRadii", true));
    ASSERT_NO_FATAL_FAILURE(SetBool(u"ModifyInput", true));
    EXPECT_EQ(I(u"CreateFeature"), 2);
    EXPECT_FALSE(B(u"KeepRadii"));
    EXPECT_TRUE(Value(u"ModifyType")->IsEnabled());
    for (const bool modify : {true, false}) {
        Group()->SetBool(TmW(u"ModifyInput"), modify);
        Group()->needsApply = !modify;
        m_control->OnActionEvent();
        EXPECT_EQ(Group()->needsApply, modify);
    }
    ASSERT_NO_FATAL_FAILURE(SetBool(u"ModifyInput", true));
    ASSERT_NO_FATAL_FAILURE(SetBool(u"KeepRadii", true));
    EXPECT_FALSE(B(u"ModifyInput"));
    EXPECT_FALSE(Value(u"ModifyType")->IsEnabled());
    for (int mode : {3, 4}) {
        ASSERT_NO_FATAL_FAILURE(SetBool(u"ModifyInput", true));
        ASSERT_NO_FATAL_FAILURE(SetInt(u"CreateFeature", mode));
        EXPECT_FALSE(B(u"ModifyInput")) << mode;
    }
}

// The geometry first starts the source surface's selection; the target
// surface or the target guide ends the selection.
TEST_F(TmControllerTest, TheGeometryAsksForTheSourceSurfaceAndATargetEndsTheSelection) {
    const CRhinoObject* curve = AddLine(ON_3dPoint(0, 0, 1), ON_3dPoint(1, 0, 1));
    const CRhinoObject* surface = AddPlaneSurface(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1)));
    for (const char16_t* target : {u"RefGeometry", u"RefGeoGuide"}) {
        SCOPED_TRACE(QString::fromUtf16(target).toStdString());
        ASSERT_NO_FATAL_FAILURE(MakeMorphing());
        ASSERT_NO_FATAL_FAILURE(PickObject(u"Geometry", curve));
        EXPECT_EQ(Current(), Input(u"AnaGeometry"));
        m_control->GetSelectionRequest()->RequestCurrent(Input(target));
        ASSERT_EQ(Current(), Input(target));
        ASSERT_NO_FATAL_FAILURE(PickObject(target, surface));
        EXPECT_EQ(Current(), nullptr);
        m_listener->UnsubscribeAll();
        m_dialog->Disconnect();
        m_list.Reset();
    }
}

// With both guides the geometry points lie on the geometry near its box's
// corners and the guide points are their nearest positions on the
// reference guide; "Translate" shows one pair, "Transform" both, neither
// none. Without a reference guide the hidden guide points follow the
// geometry points.
TEST_F(TmControllerTest, ThePointToolsMatchTheGeometryAndTheReferenceGuide) {
    ASSERT_NO_FATAL_FAILURE(MakeMorphing());
    // The geometry: a segment whose box corners are its ends.
    const Krx3DPoint a(0.2, -0.4, 1.0);
    const Krx3DPoint b(1.5, 0.6, 3.0);
    ASSERT_NO_FATAL_FAILURE(
        PickObject(u"Geometry", AddLine(ON_3dPoint(a[0], a[1], a[2]), ON_3dPoint(b[0], b[1], b[2]))));
    EXPECT_LT(Point(u"GeoPoint1").DistanceTo(a), 1e-6);
    EXPECT_LT(Point(u"GeoPoint2").DistanceTo(b), 1e-6);
    EXPECT_LT(Point(u"GuidePoint1").DistanceTo(a), 1e-6) << "no reference guide: the guide points follow";
    EXPECT_LT(Point(u"GuidePoint2").DistanceTo(b), 1e-6);
    // The guides: planes z = 0 and z = -5, 10 by 10 about the z axis; the
    // nearest point of the second to (x, y, z) over it is (x, y, -5).
    ASSERT_NO_FATAL_FAILURE(
        PickObject(u"AnaGeoGuide", AddPlaneFace(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1)))));
    ASSERT_NO_FATAL_FAILURE(
        PickObject(u"RefGeoGuide", AddPlaneFace(ON_Plane(ON_3dPoint(0, 0, -5), ON_3dVector(0, 0, 1)))));
    EXPECT_LT(Point(u"GuidePoint1").DistanceTo(Krx3DPoint(a[0], a[1], -5)), 1e-6);
    EXPECT_LT(Point(u"GuidePoint2").DistanceTo(Krx3DPoint(b[0], b[1], -5)), 1e-6);
    const struct {
        bool translate, transform, first, second;
    } cases[] = {{false, false, false, false}, {true, false, true, false}, {false, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.translate) + std::to_string(c.transform));
        Group()->SetBool(TmW(u"Translate"), c.translate);
        Group()->SetBool(TmW(u"Transform"), c.transform);
        ASSERT_NO_FATAL_FAILURE(Change(c.transform ? u"Transform" : u"Translate"));
        EXPECT_EQ(Value(u"GeoPoint1")->IsVisible(), c.first);
        EXPECT_EQ(Value(u"GuidePoint1")->IsVisible(), c.first);
        EXPECT_EQ(Value(u"GeoPoint2")->IsVisible(), c.second);
        EXPECT_EQ(Value(u"GuidePoint2")->IsVisible(), c.second);
    }
    // Each tool snaps to its own bodies.
    HevKrParUITopoAttr::ObjectList geometry;
    HevKrParUITopoAttr::ObjectList guide;
    Value(u"GeoPoint1")->GetTopoAttr<HevKrParUITopoAttr>()->GetSnapObjects(geometry);
    Value(u"GuidePoint2")->GetTopoAttr<HevKrParUITopoAttr>()->GetSnapObjects(guide);
    ASSERT_EQ(geometry.size(), 1u);
    ASSERT_EQ(guide.size(), 1u);
    EXPECT_NE(geometry.front().Get(), guide.front().Get());
}

}  // namespace

// The split and smoothing tool arrays of the control-point modelling
// controller over an operator that has read one curved datum: the split
// tool put onto the surface by normal projection with its plane in the
// tangent plane, the direction forced at a parameter bound, the tools
// shown by the split mode; the smoothing tools at the middle of their
// surface, and a single one processed at once; and the reactions to the
// split and smoothing values as the dialog posts them (the split mode, the
// direction at a bound, the direction switch, the action buttons and the
// operator's action they choose, the smoothing labels).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopObject.h"

namespace {

HevKrWString ModToolsW(const char16_t* text) { return HevKrWString(text); }

// A curved 4 x 4 patch over [0, 3] x [0, 3], parameters [0, 1] x [0, 1].
HevKrRefPtr<KrxNurbsDiPar> ModToolsPatch() {
    std::vector<double> values;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            values.push_back(i);
            values.push_back(j);
            values.push_back(0.3 * std::sin(1.1 * i + 0.7 * j));
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001),
                                       3, false);
}

class ModelingCmdToolsTest : public StandInDocumentTest {
protected:
    using Recording = controller_test::CountingModelingCtrl;

    void SetUp() override {
        StandInDocumentTest::SetUp();
        m_surface = ModToolsPatch();
        m_op = HevKrMakeRef<RynModelingCmdOperator>();
        m_op->CreateParameterList(m_list);
        m_op->SetParameterList(m_list);
        ON_Brep brep;
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(m_surface.Get());
        ASSERT_NE(host.object, nullptr);
        brep.NewFace(*host.object);
        CRhinoObject* datum = Doc()->AddBrepObject(brep);
        ASSERT_NE(datum, nullptr);
        HevKrRefPtr<HevKrParBase> found;
        m_list->FindChild(ModToolsW(u"SelectedDatums"), found);
        auto* input = dynamic_cast<HevKrFeatureInput*>(found.Get());
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(datum).Get());
        input->AddBRepAccess(item.Get());
        m_op->ReadDatumInputs();
        m_op->BuildDatumTopology(true);
        m_op->RebuildControlPointArrays();
        ASSERT_EQ(m_op->GetSurfaceElementSlots().size(), 1u);

        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorModeling"), HevKrWString(u"ModelingCmd"), false);
        m_control = HevKrMakeRef<Recording>(m_list.Get(), 7);
        m_control->SetMessageGroup(HevKrString("ZorModelingCmdDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        controller_dialog_test::PostSetUp(Group());
        ASSERT_EQ(m_control->GetModelingOperator(), m_op.Get());
        // The dialog's copy of the net array holds the one net.
        HevKrParArray* nets = Array(u"ControlPtNurbsSurfaces");
        ASSERT_NE(nets, nullptr);
        if (nets->GetCount() == 0) {
            nets->AddElement(-1, -1, true);
        }
        HevKrRefPtr<HevKrParList> element;
        ASSERT_TRUE(nets->GetElement(0, element));
        HevKrParNurbsDiParAccess(element).SetSurface(m_surface, false);
        m_control->steps = 0;
    }
    void TearDown() override {
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
            container->Clear(false, false);
        }
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParArray* Array(const char16_t* name) const {
        return dynamic_cast<HevKrParArray*>(Group()->FindParameter(ModToolsW(name)).Get());
    }
    HevKrParUIValue* Member(const char16_t* array, int element, const char16_t* name) const {
        HevKrRefPtr<HevKrParBase> found;
        Array(array)->FindParameter(ModToolsW(name), found, element);
        return dynamic_cast<HevKrParUIValue*>(found.Get());
    }
    static KrxMatPlane PlaneOf(HevKrParUIValue* value) {
        HevKrRefPtr<HevKrParValue> held(value);
        HevKrParValueAccess access(held);
        return access.GetPlane();
    }
    static void SetPlane(HevKrParUIValue* value, const KrxMatPlane& plane) {
        HevKrRefPtr<HevKrParValue> held(value);
        HevKrParValueAccess access(held);
        access.SetPlane(plane);
    }
    Krx3DPoint At(double u, double v) const {
        const double uv[2] = {u, v};
        double s[3];
        m_surface->EvaluateRaw(uv, false, false, s);
        return Krx3DPoint(s[0], s[1], s[2]);
    }
    // The smallest distance of the point from a dense grid on the surface.
    double GridDistance(const Krx3DPoint& p) const {
        double best = 1e300;
        for (int a = 0; a <= 300; ++a) {
            for (int b = 0; b <= 300; ++b) {
                best = std::min(best, (At(a / 300.0, b / 300.0) - p).Length());
            }
        }
        return best;
    }

    HevKrRefPtr<KrxNurbsDiPar> m_surface;
    HevKrRefPtr<RynModelingCmdOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<Recording> m_control;
};

}  // namespace

TEST_F(ModelingCmdToolsTest, TheSplitToolIsProjectedOntoItsSurfaceAndShownByTheSplitMode) {
    m_control->RebuildSplitTools();
    ASSERT_EQ(Array(u"SplitToolArray")->GetCount(), 1);
    HevKrParUIValue* position = Member(u"SplitToolArray", 0, u"SplitPosition");
    HevKrParUIValue* action = Member(u"SplitToolArray", 0, u"SplitActionPos");
    HevKrParUIValue* trim = Member(u"SplitToolArray", 0, u"TrimActionPos");
    ASSERT_NE(position, nullptr);
    ASSERT_NE(action, nullptr);
    ASSERT_NE(trim, nullptr);
    const Krx3DPoint above(1.3, 1.6, 2.0);
    KrxMatPlane start;
    start.SetOrigin(above);
    SetPlane(position, start);
    Group()->SetInt(ModToolsW(u"SplitToggle"), 1);
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    ASSERT_NE(container, nullptr);
    m_control->UpdateSplitTools(false, false);

    const KrxMatPlane placed = PlaneOf(position);
    Krx3DPoint origin;
    Krx3DVector x;
    Krx3DVector y;
    placed.GetOrigin(origin);
    placed.GetAxes(x, y);
    // On the surface, and the foot of a normal projection: the offset to
    // the point is perpendicular to the tangent plane the axes span.
    EXPECT_LT(GridDistance(origin), 0.01);
    const Krx3DVector offset = above - origin;
    EXPECT_NEAR(offset.Dot(x) / x.Length(), 0.0, 1e-6);
    EXPECT_NEAR(offset.Dot(y) / y.Length(), 0.0, 1e-6);
    EXPECT_GT(offset.Length(), 1.0);
    // The action tool follows; in mode 1 only the split action is shown.
    Krx3DPoint actionOrigin;
    PlaneOf(action).GetOrigin(actionOrigin);
    EXPECT_LT((actionOrigin - origin).Length(), 1e-9);
    EXPECT_TRUE(position->IsVisible());
    EXPECT_TRUE(action->IsVisible());
    EXPECT_FALSE(trim->IsVisible());
    EXPECT_GT(container->GetElementCount(), 0) << "the split line's preview";

    // Beyond the start of u the foot lies on the bound: the split runs
    // along u.
    HevKrRefPtr<HevKrParBase> direction;
    Array(u"SplitToolArray")->FindParameter(ModToolsW(u"SplitUVDirection"), direction, 0);
    ASSERT_TRUE(direction);
    Group()->SetInt(ModToolsW(u"SplitToggle"), 2);
    KrxMatPlane outside;
    outside.SetOrigin(Krx3DPoint(-2.0, 1.5, 0.0));
    SetPlane(position, outside);
    m_control->UpdateSplitTools(false, false);
    EXPECT_EQ(static_cast<HevKrParValue*>(direction.Get())->GetInt(), 1);
    EXPECT_TRUE(position->IsVisible());
    EXPECT_FALSE(action->IsVisible());
    EXPECT_TRUE(trim->IsVisible());

    // The reset switches the split off and hides every tool.
    m_control->UpdateSplitTools(false, true);
    EXPECT_EQ(Group()->GetInt(ModToolsW(u"SplitToggle")), 0);
    EXPECT_FALSE(position->IsVisible());
    EXPECT_FALSE(action->IsVisible());
    EXPECT_FALSE(trim->IsVisible());
}

TEST_F(ModelingCmdToolsTest, SmoothingToolsSitAtTheMiddleAndASingleOneIsProcessedAtOnce) {
    Group()->SetInt(ModToolsW(u"DisplaySmoothTools"), 0);
    m_control->RebuildSmoothingTools();
    EXPECT_EQ(Array(u"SmoothToolArray")->GetCount(), 0);
    EXPECT_EQ(m_control->steps, 0);

    Group()->SetInt(ModToolsW(u"DisplaySmoothTools"), 2);
    Group()->SetInt(ModToolsW(u"OperatorType"), 0);
    m_control->RebuildSmoothingTools();
    ASSERT_EQ(Array(u"SmoothToolArray")->GetCount(), 1);
    HevKrParUIValue* position = Member(u"SmoothToolArray", 0, u"SmoothToolPos");
    ASSERT_NE(position, nullptr);
    Krx3DPoint point;
    Krx3DVector vector;
    {
        HevKrRefPtr<HevKrParValue> held(position);
        HevKrParValueAccess access(held);
        access.GetPointAndDirection(point, vector);
    }
    EXPECT_LT((point - At(0.5, 0.5)).Length(), 1e-9);
    EXPECT_TRUE(position->IsVisible());
    HevKrParUIValue* name = Member(u"SmoothToolArray", 0, u"SmoothSingleName");
    if (name != nullptr) {
        EXPECT_EQ(name->GetWString(), ModToolsW(u"UntrimTool"));
    }
    // One net: nothing to choose, processed at once.
    EXPECT_EQ(Group()->GetInt(ModToolsW(u"DisplaySmoothTools")), 0);
    EXPECT_EQ(Group()->GetInt(ModToolsW(u"OperatorType")), 3);
    EXPECT_EQ(m_control->steps, 1);
}

TEST_F(ModelingCmdToolsTest, TheChangedElementIsFoundOnceAndMorphingStops) {
    HevKrParArray* nets = Array(u"ControlPtNurbsSurfaces");
    nets->ClearChanged();
    EXPECT_EQ(RynUIModelingCmdCtrl::FindElementIndex(nullptr, ModToolsW(u"NurbsSrfCtrlPoints")), -1);
    EXPECT_EQ(RynUIModelingCmdCtrl::FindElementIndex(nets, ModToolsW(u"NurbsSrfCtrlPoints")), -1);
    HevKrRefPtr<HevKrParList> element;
    ASSERT_TRUE(nets->GetElement(0, element));
    HevKrRefPtr<KrxNurbsDiPar> moved = HevKrMakeRef<KrxNurbsDiPar>(*m_surface);
    moved->SetControlPoint(1, 1, Krx3DPoint(1.0, 1.0, 3.0));
    HevKrParNurbsDiParAccess(element).SetSurface(moved, false);
    EXPECT_EQ(RynUIModelingCmdCtrl::FindElementIndex(nets, ModToolsW(u"NurbsSrfCtrlPoints")), 0);
    EXPECT_EQ(RynUIModelingCmdCtrl::FindElementIndex(nets, ModToolsW(u"NurbsSrfCtrlPoints")), -1)
        << "the marks were cleared";

    HevKrRefPtr<HevKrParBase> net;
    nets->FindParameter(ModToolsW(u"NurbsSrfCtrlPoints"), net, 0);
    auto* shown = dynamic_cast<HevKrParUIValue*>(net.Get());
    ASSERT_NE(shown, nullptr);
    shown->SetVisible(false);
    Group()->SetBool(ModToolsW(u"RunMorphing"), false);
    m_control->StopMorphing(false);
    EXPECT_FALSE(shown->IsVisible()) << "nothing runs, nothing happens";
    Group()->SetBool(ModToolsW(u"RunMorphing"), true);
    m_control->StopMorphing(false);
    EXPECT_FALSE(Group()->GetBool(ModToolsW(u"RunMorphing")));
    EXPECT_TRUE(shown->IsVisible());
}

// Switching to Bezier modelling has the operator build its nets again, now
// as 4 x 4 substitutes of the datum.
TEST_F(ModelingCmdToolsTest, BezierModellingRebuildsTheOperatorsNets) {
    HevKrRefPtr<HevKrParBase> found;
    m_list->FindChild(ModToolsW(u"ControlPtNurbsSurfaces"), found);
    auto* nets = dynamic_cast<HevKrParArray*>(found.Get());
    ASSERT_NE(nets, nullptr);
    auto orders = [nets] {
        HevKrRefPtr<HevKrParList> element;
        int u = -1;
        int v = -1;
        if (nets->GetElement(0, element)) {
            HevKrParNurbsDiParAccess(element).GetSimulatedOrders(u, v);
        }
        return std::make_pair(u, v);
    };
    EXPECT_EQ(orders(), std::make_pair(0, 0));
    m_list->SetBool(ModToolsW(u"NurbsBezierModelling"), true);
    Group()->SetBool(ModToolsW(u"NurbsBezierModelling"), true);
    HevKrRefPtr<HevKrParUI> hold(Group());
    hold->PostUIChange(Group()->FindParameter(ModToolsW(u"NurbsBezierModelling")).Get(), 0, 0, 0, false);
    EXPECT_EQ(nets->GetCount(), 1);
    EXPECT_EQ(orders(), std::make_pair(4, 4));
}

// ---- the reactions to the split and smoothing values, posted as the
// dialog posts them

namespace {

void ModToolsPost(HevKrParUI* group, HevKrParBase* parameter) {
    HevKrRefPtr<HevKrParUI> hold(group);
    hold->PostUIChange(parameter, 0, 0, 0, false);
}

}  // namespace

TEST_F(ModelingCmdToolsTest, TheSplitModeBuildsTheToolsAtTheMiddleAndOffRemovesThem) {
    Group()->SetInt(ModToolsW(u"SplitToggle"), 1);
    ModToolsPost(Group(), Group()->FindParameter(ModToolsW(u"SplitToggle")).Get());
    ASSERT_EQ(Array(u"SplitToolArray")->GetCount(), 1);
    HevKrParUIValue* position = Member(u"SplitToolArray", 0, u"SplitPosition");
    ASSERT_NE(position, nullptr);
    Krx3DPoint origin;
    PlaneOf(position).GetOrigin(origin);
    EXPECT_LT((origin - At(0.5, 0.5)).Length(), 1e-6) << "placed at the surface's middle";
    EXPECT_TRUE(position->IsVisible());
    EXPECT_EQ(m_control->steps, 0);

    Group()->SetInt(ModToolsW(u"SplitToggle"), 0);
    ModToolsPost(Group(), Group()->FindParameter(ModToolsW(u"SplitToggle")).Get());
    EXPECT_EQ(Array(u"SplitToolArray")->GetCount(), 0);
}

// Where the split point lands decides the direction: within 0.0009 of the
// u start it runs along u (1) whatever the user chose, at a corner too;
// inside the surface the choice stays.
TEST_F(ModelingCmdToolsTest, TheSplitDirectionFollowsAParameterBound) {
    struct Case {
        double u, v;
        int chosen, expected;
    };
    const Case cases[] = {{0.0009 * 0.9, 0.5, 0, 1}, {0.4, 0.6, 0, 0}, {0.4, 0.6, 1, 1}, {0.0003, 0.0004, 0, 1},
                          {0.9995, 0.0004, 0, 1}};
    Group()->SetInt(ModToolsW(u"SplitToggle"), 1);
    ModToolsPost(Group(), Group()->FindParameter(ModToolsW(u"SplitToggle")).Get());
    ASSERT_EQ(Array(u"SplitToolArray")->GetCount(), 1);
    HevKrParUIValue* position = Member(u"SplitToolArray", 0, u"SplitPosition");
    HevKrParUIValue* direction = Member(u"SplitToolArray", 0, u"SplitUVDirection");
    ASSERT_NE(position, nullptr);
    ASSERT_NE(direction, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        direction->SetInt(c.chosen);
        // Just off the surface along z, which is near its normal there.
        KrxMatPlane plane;
        plane.SetOrigin(At(c.u, c.v) + Krx3DVector(0.0, 0.0, 1e-4));
        SetPlane(position, plane);
        ModToolsPost(Group(), position);
        EXPECT_EQ(direction->GetInt(), c.expected);
        EXPECT_EQ(Group()->GetInt(ModToolsW(u"SplitToggle")), 1) << "a move keeps the mode";
    }
}

TEST_F(ModelingCmdToolsTest, SwitchingTheSplitDirectionTwiceReturns) {
    Group()->SetInt(ModToolsW(u"SplitToggle"), 1);
    ModToolsPost(Group(), Group()->FindParameter(ModToolsW(u"SplitToggle")).Get());
    HevKrParUIValue* direction = Member(u"SplitToolArray", 0, u"SplitUVDirection");
    HevKrParUIValue* button = Member(u"SplitToolArray", 0, u"SplitSwitchUV");
    ASSERT_NE(direction, nullptr);
    ASSERT_NE(button, nullptr);
    const int first = direction->GetInt();
    button->SetBool(!button->GetBool());
    ModToolsPost(Group(), button);
    EXPECT_EQ(direction->GetInt(), 1 - first);
    button->SetBool(!button->GetBool());
    ModToolsPost(Group(), button);
    EXPECT_EQ(direction->GetInt(), first);
}

// The action buttons choose the operator's action, switch the split mode
// off and ask for one undo step each.
TEST_F(ModelingCmdToolsTest, TheActionButtonsChooseTheOperatorsAction) {
    struct Case {
        int mode;
        const char16_t* button;
        int code;
    };
    const Case cases[] = {{2, u"SplitAction", 26},
                          {1, u"SplitAction", 25},
                          {1, u"SplitAssemble", 25},
                          {2, u"SplitCreateCurve", 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Group()->SetInt(ModToolsW(u"OperatorType"), 2);
        Group()->SetInt(ModToolsW(u"SplitToggle"), c.mode);
        ModToolsPost(Group(), Group()->FindParameter(ModToolsW(u"SplitToggle")).Get());
        HevKrParUIValue* button = Member(u"SplitToolArray", 0, c.button);
        ASSERT_NE(button, nullptr);
        m_control->steps = 0;
        button->SetBool(!button->GetBool());
        ModToolsPost(Group(), button);
        EXPECT_EQ(Group()->GetInt(ModToolsW(u"OperatorType")), c.code);
        EXPECT_EQ(Group()->GetInt(ModToolsW(u"SplitToggle")), 0);
        EXPECT_FALSE(Member(u"SplitToolArray", 0, u"SplitPosition")->IsVisible());
        EXPECT_EQ(m_control->steps, 1);
    }
}

// With more than one net the smoothing tools wait for their buttons, each
// labelled with the chosen action; a button asks for action 3.
TEST_F(ModelingCmdToolsTest, TheSmoothingModeLabelsEveryToolAndAButtonRunsIt) {
    // A second datum beside the first, in the operator and in the dialog.
    ON_Brep brep;
    HevKrRefPtr<KrxNurbsDiPar> second = HevKrMakeRef<KrxNurbsDiPar>(*m_surface);
    second->Transform(Krx3x3Matrix(), Krx3DVector(10.0, 0.0, 0.0));
    GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(second.Get());
    ASSERT_NE(host.object, nullptr);
    brep.NewFace(*host.object);
    CRhinoObject* datum = Doc()->AddBrepObject(brep);
    HevKrRefPtr<HevKrParBase> found;
    m_list->FindChild(ModToolsW(u"SelectedDatums"), found);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(datum).Get());
    static_cast<HevKrFeatureInput*>(found.Get())->AddBRepAccess(item.Get());
    m_op->SetControlPointMatching(false);
    ASSERT_EQ(m_op->GetSurfaceElementSlots().size(), 2u);
    HevKrParArray* nets = Array(u"ControlPtNurbsSurfaces");
    while (nets->GetCount() < 2) {
        nets->AddElement(-1, -1, true);
    }

    for (int display : {2, 3, 1}) {
        SCOPED_TRACE(display);
        Group()->SetInt(ModToolsW(u"OperatorType"), 2);
        Group()->SetInt(ModToolsW(u"DisplaySmoothTools"), display);
        m_control->steps = 0;
        ModToolsPost(Group(), Group()->FindParameter(ModToolsW(u"DisplaySmoothTools")).Get());
        ASSERT_EQ(Array(u"SmoothToolArray")->GetCount(), 2);
        const char16_t* expected = display == 1 ? u"SmoothTool" : display == 2 ? u"UntrimTool" : u"ConvertTool";
        for (int t = 0; t < 2; ++t) {
            HevKrParUIValue* name = Member(u"SmoothToolArray", t, u"SmoothSingleName");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->GetWString(), ModToolsW(expected));
        }
        EXPECT_EQ(Group()->GetInt(ModToolsW(u"OperatorType")), 2) << "nothing runs before a button";
        EXPECT_EQ(m_control->steps, 0);
        HevKrParUIValue* button = Member(u"SmoothToolArray", 1, u"SmoothSingleAction");
        ASSERT_NE(button, nullptr);
        button->SetBool(!button->GetBool());
        ModToolsPost(Group(), button);
        EXPECT_EQ(Group()->GetInt(ModToolsW(u"OperatorType")), 3);
        EXPECT_EQ(m_control->steps, 1);
        if (display == 2) {
            // The operator runs the second tool only: its slot gets a new
            // body, the first keeps its own.
            const HevKrRefPtr<HevKrTopObject> first = m_op->GetSlotBody(0);
            const HevKrRefPtr<HevKrTopObject> second = m_op->GetSlotBody(1);
            static_cast<HevKrDatumOperator&>(*m_op).CheckBuildMode(2);
            EXPECT_EQ(m_op->GetSlotBody(0).Get(), first.Get());
            EXPECT_NE(m_op->GetSlotBody(1).Get(), second.Get());
        }
    }
}

// A new selection of one surface with the smoothing mode on processes it at
// once.
TEST_F(ModelingCmdToolsTest, ASelectionOfOneSurfaceIsSmoothedAtOnce) {
    Group()->SetInt(ModToolsW(u"DisplaySmoothTools"), 1);
    Group()->SetInt(ModToolsW(u"OperatorType"), 2);
    m_control->OnDatumsSelected();
    EXPECT_EQ(Group()->GetInt(ModToolsW(u"OperatorType")), 3);
    EXPECT_EQ(Group()->GetInt(ModToolsW(u"DisplaySmoothTools")), 0);
    EXPECT_EQ(m_control->steps, 1);
    ASSERT_EQ(Array(u"SmoothToolArray")->GetCount(), 1);
    HevKrParUIValue* name = Member(u"SmoothToolArray", 0, u"SmoothSingleName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetWString(), ModToolsW(u"SmoothTool"));
}

// The split button pressed in the dialog reaches the operator: its run of
// the action cuts the datum's surface at the tool's foot point and consumes
// the tool.
TEST_F(ModelingCmdToolsTest, ThePressedSplitButtonIsTheOneTheOperatorRuns) {
    Group()->SetInt(ModToolsW(u"SplitToggle"), 1);
    ModToolsPost(Group(), Group()->FindParameter(ModToolsW(u"SplitToggle")).Get());
    HevKrParUIValue* position = Member(u"SplitToolArray", 0, u"SplitPosition");
    ASSERT_NE(position, nullptr);
    KrxMatPlane plane;
    plane.SetOrigin(At(0.3, 0.6) + Krx3DVector(0.0, 0.0, 1e-4));
    SetPlane(position, plane);
    Member(u"SplitToolArray", 0, u"SplitUVDirection")->SetInt(0);
    ModToolsPost(Group(), position);
    HevKrParUIValue* button = Member(u"SplitToolArray", 0, u"SplitAction");
    button->SetBool(!button->GetBool());
    ModToolsPost(Group(), button);
    EXPECT_EQ(m_list->GetInt(ModToolsW(u"OperatorType")), 25);
    static_cast<HevKrDatumOperator&>(*m_op).CheckBuildMode(2);
    ASSERT_TRUE(m_op->GetSlotSurface(0));
    EXPECT_NEAR(m_op->GetSlotSurface(0)->GetEndU(), 0.3, 1e-4);
    HevKrRefPtr<HevKrParBase> found;
    m_list->FindChild(ModToolsW(u"SplitToolArray"), found);
    EXPECT_EQ(static_cast<HevKrParArray*>(found.Get())->GetCount(), 0);
}

// The split centre: the button empties the centre input and asks for a
// pick; a picked point moves the split tool there, onto the surface.
TEST_F(ModelingCmdToolsTest, APickedSplitCentreMovesTheSplitTool) {
    Group()->SetInt(ModToolsW(u"SplitToggle"), 1);
    ModToolsPost(Group(), Group()->FindParameter(ModToolsW(u"SplitToggle")).Get());
    HevKrParUISelInfo* centre = m_control->GetSplitCentreInput();
    ASSERT_NE(centre, nullptr);
    auto stale = HevKrMakeRef<HevKrBRepAccess>();
    centre->AddBRepAccess(stale.Get());
    HevKrParUIValue* button = Member(u"SplitToolArray", 0, u"SplitGetCenter");
    ASSERT_NE(button, nullptr);
    button->SetBool(!button->GetBool());
    ModToolsPost(Group(), button);
    EXPECT_EQ(centre->GetBRepAccessCount(), 0);

    // Without a pick nothing moves.
    HevKrParUIValue* position = Member(u"SplitToolArray", 0, u"SplitPosition");
    Krx3DPoint before;
    PlaneOf(position).GetOrigin(before);
    ModToolsPost(Group(), centre);
    Krx3DPoint unchanged;
    PlaneOf(position).GetOrigin(unchanged);
    EXPECT_LT((unchanged - before).Length(), 1e-12);

    auto item = HevKrMakeRef<HevKrBRepAccess>();
    const Krx3DPoint picked = At(0.7, 0.2) + Krx3DVector(0.0, 0.0, 1e-3);
    item->SetPickPoint(picked, false, false, 0);
    centre->AddBRepAccess(item.Get());
    ModToolsPost(Group(), centre);
    Krx3DPoint origin;
    PlaneOf(position).GetOrigin(origin);
    EXPECT_LT((origin - At(0.7, 0.2)).Length(), 2e-3) << "at the pick, put onto the surface";
    EXPECT_LT(GridDistance(origin), 0.01);
}

// The control-point modelling controller over its operator on a stand-in
// document and a fixed view looking down -Z: picking the control point
// nearest to the view line, the centre of the marked points, the window
// selection, the check of the picked datums, and the reactions to the
// dialog's and the tools' changes, each checked against what the dialog
// should show and what the operator is asked to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DLine.h"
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
#include "model/document/HevKrMessageFile.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

HevKrWString ModCtlW(const char16_t* text) { return HevKrWString(text); }

// A view looking down -Z whose cursor stands over the model point (2, 1).
class ModCtlTopView : public HevKrCurrentViewHost {
public:
    // The screen point is ignored: whatever cursor position is asked about, the answer is (2, 1,
    // 50). With a view line along Z the height 50 plays no part in which control point is nearest,
    // so a test can predict the result from x and y.
    void ScreenToWorld(const Krx2DPoint&, Krx3DPoint& world) const override { world = Krx3DPoint(2.0, 1.0, 50.0); }
    void WorldToScreen(const Krx3DPoint&, Krx2DPoint&) const override {}
    bool GetCameraLocation(Krx3DPoint&) const override { return false; }
    void GetCursorPosition(int& x, int& y) const override { x = y = 10; }
    // The two axes are X and Y, so the view plane is the model's XY plane and a window picked in
    // the view can be read straight from model x and y.
    void GetViewPlane(KrxMatPlane& plane) const override {
        plane.SetOrigin(Krx3DPoint(0, 0, 0));
        plane.SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    }
    void GetScreenSize(double& w, double& h) override { w = h = 100; }
    void AlignViewToPlane(const KrxMatPlane&) override {}
    void ZoomToBox(const Krx3DBox&) override {}
};

// The controller with a record of the undo steps it marks.
class ModCtlRecordingCtrl : public RynUIModelingCmdCtrl {
public:
    using RynUIModelingCmdCtrl::RynUIModelingCmdCtrl;
    // A null key is recorded as an empty string, because building a std::string from a null
    // pointer is undefined. The base class still gets the call with the untouched key, so
    // recording does not change what the controller does.
    void MarkUndoStep(const char* key) override {
        steps.push_back(key != nullptr ? key : "");
        RynUIModelingCmdCtrl::MarkUndoStep(key);
    }
    // Keys in the order they were marked. Make() empties the list after the set-up, and tests
    // empty it again before a change whose steps they count.
    std::vector<std::string> steps;
};

// An nu x nv net over [x0, x0 + 3] x [y0, y0 + 3] with a bump in z.
HevKrRefPtr<KrxNurbsDiPar> ModCtlNet(int nu, int nv, double x0, double y0) {
    // Coordinates are laid out with U as the outer and V as the inner loop, so point (i, j) has
    // the index i * nv + j. The mark lists use the same numbering: in a 4 x 4 net, point (2, 1) is
    // flag 9.
    std::vector<double> values;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            // The division needs at least two points in each direction. Four points over the
            // length 3 stand 1.0 apart, five stand 0.75 apart, which is what the expected indices
            // in the tests rest on.
            const double x = x0 + 3.0 * i / (nu - 1);
            const double y = y0 + 3.0 * j / (nv - 1);
            values.push_back(x);
            values.push_back(y);
            // The heights differ from point to point, so a test comparing a found point in three
            // dimensions also notices a wrong z. Point (1, 2) of the 4 x 4 net at the origin, for
            // example, has z = 0.2 * sin(5), about -0.192.
            values.push_back(0.2 * std::sin(x + 2.0 * y));
        }
    }
    // The first knot argument follows the point count up to 4 and stays at 4 beyond it, so nets of
    // four and five points both pass 4 here.
    return HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(nu < 4 ? nu : 4, 0.0, 1.0, 0.001),
                                       KrxKnotVector(nv < 4 ? nv : 4, 0.0, 1.0, 0.001), 3, false);
}

// Fixture that sets up an operator with its parameter list and a current view for each test, but
// no controller: a test calls Make() itself, so that it can first write values into m_list or
// choose another mode. Group() and the helpers built on it dereference m_control and must not be
// used before Make().
class ModelingCmdControllerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        // Held keys and collected messages live outside the fixture, so both are cleared before
        // and after each test; otherwise a key or message from one test could change the outcome
        // of the next.
        zh::ResetInputState();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrCurrentView::SetServices(
            {[] { return std::shared_ptr<HevKrCurrentViewHost>(new ModCtlTopView()); }, [] {}, nullptr, nullptr});
        // The operator fills m_list with its parameters and is then given that same list. This has
        // to come before Make(), which hands the list to the controller.
        m_op = HevKrMakeRef<RynModelingCmdOperator>();
        m_op->CreateParameterList(m_list);
        m_op->SetParameterList(m_list);
    }
    void TearDown() override {
        zh::ResetInputState();
        // The dialog is missing when a test never called Make() or has already dropped it. It is
        // disconnected while the view services are still in place, since they are taken away right
        // after.
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        HevKrCurrentView::SetServices({});
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    // Builds the dialog and controller for one command mode. The tests use 7, for which the
    // controller reports the kind code 3, and 8, the matching mode, for which it reports 0. It can
    // be called again in one test once the previous dialog has been disconnected.
    void Make(int mode = 7) {
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorModeling"), HevKrWString(u"ModelingCmd"), false);
        m_control = HevKrMakeRef<ModCtlRecordingCtrl>(m_list.Get(), mode);
        // Refusal messages are posted under this group, and the test of refused datums compares
        // against the same string.
        m_control->SetMessageGroup(HevKrString("ZorModelingCmdDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        controller_dialog_test::PostSetUp(Group());
        // A failed ASSERT returns from Make() only. The test body goes on, so this failure should
        // be looked at first when later checks fail too.
        ASSERT_TRUE(m_control->IsInitialised());
        // Drops whatever steps were marked during set-up, so the list holds just those caused by
        // the test.
        m_control->steps.clear();
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Gives a plain pointer without ownership, which stays good as long as the group keeps the
    // parameter. A name the group does not know gives null, and the test of all names depends on
    // that.
    HevKrParBase* Find(const char16_t* name) const { return Group()->FindParameter(ModCtlW(name)).Get(); }
    // Null both for an unknown name and for a parameter of another type, because dynamic_cast
    // returns null in either case.
    HevKrParUIValue* Value(const char16_t* name) const { return dynamic_cast<HevKrParUIValue*>(Find(name)); }
    HevKrParArray* Surfaces() const { return dynamic_cast<HevKrParArray*>(Find(u"ControlPtNurbsSurfaces")); }
    int Int(const char16_t* name) const { return Group()->GetInt(ModCtlW(name)); }
    bool Bool(const char16_t* name) const { return Group()->GetBool(ModCtlW(name)); }
    double Double(const char16_t* name) const { return Group()->GetDouble(ModCtlW(name)); }
    // Triggers the controller's reaction to a change of the parameter. The drag state is 0 for a
    // plain change; the drag tests send 1 for the start, 2 for a continuing drag and 3 for the
    // release.
    void Post(HevKrParBase* parameter, int dragState = 0) {
        ASSERT_NE(parameter, nullptr);
        // Holds a reference to the group for the length of the call, so that a reaction letting go
        // of the group cannot destroy it while it is still posting.
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(parameter, dragState, 0, 0, false);
    }
    // The value is written before the reaction runs, because the reaction reads it from the group.
    // Tests call Group()->SetInt alone to prepare a starting state and use these Change helpers
    // for the change being tested.
    void ChangeInt(const char16_t* name, int value, int dragState = 0) {
        Group()->SetInt(ModCtlW(name), value);
        Post(Find(name), dragState);
    }
    void ChangeBool(const char16_t* name, bool value) {
        Group()->SetBool(ModCtlW(name), value);
        Post(Find(name));
    }
    void ChangeDouble(const char16_t* name, double value) {
        Group()->SetDouble(ModCtlW(name), value);
        Post(Find(name));
    }
    // A net element of the group's surface array holding the surface.
    HevKrRefPtr<HevKrParList> AddNet(const HevKrRefPtr<KrxNurbsDiPar>& surface) {
        HevKrParArray* array = Surfaces();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_NE(array, nullptr);
        array->AddElement(-1, -1, true);
        HevKrRefPtr<HevKrParList> element;
        // The new element is taken from the end of the array, so nets keep the order in which they
        // were added and NetValue(0) belongs to the first.
        EXPECT_TRUE(array->GetElement(array->GetCount() - 1, element));
        HevKrParNurbsDiParAccess access(element);
        EXPECT_TRUE(access.SetSurface(surface, false)) << access.GetLastError();
        return element;
    }
    // Reads the marks padded with false, or cut, to the given count. A list stored shorter than
    // the net therefore looks the same as one with cleared flags; a test about the stored length
    // must read the access directly.
    static std::vector<bool> Marks(const HevKrRefPtr<HevKrParList>& element, int count) {
        std::vector<bool> flags;
        HevKrParNurbsDiParAccess access(element);
        access.GetFixSelection(flags);
        flags.resize(static_cast<std::size_t>(count), false);
        return flags;
    }
    static void SetMarks(const HevKrRefPtr<HevKrParList>& element, const std::vector<bool>& flags) {
        HevKrParNurbsDiParAccess access(element);
        access.SetFixSelection(flags);
    }
    // Adds one pick to an input, with the pick point kept apart from the object: several picks may
    // share one object and differ only in where they were made. With post false nothing reacts
    // yet, which lets a test gather several picks and post them once.
    void Pick(const char16_t* name, const CRhinoObject* object, const Krx3DPoint& at, bool post = true) {
        auto* input = dynamic_cast<HevKrFeatureInput*>(Find(name));
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        input->AddBRepAccess(item.Get());
        // The pick point belongs to the access just added, which is the last one, hence the index
        // count - 1.
        input->SetItemPickPoint(at, input->GetBRepAccessCount() - 1);
        if (post) {
            Post(input);
        }
    }
    // The control-point value inside a net element, which is the parameter a drag of the net
    // posts. Null if there is no such element; if the child is not found, the empty reference
    // gives null through the cast as well.
    HevKrParUIValue* NetValue(int element) const {
        HevKrRefPtr<HevKrParList> list;
        if (!Surfaces()->GetElement(element, list)) {
            return nullptr;
        }
        HevKrRefPtr<HevKrParBase> found;
        list->FindChild(ModCtlW(u"NurbsSrfCtrlPoints"), found);
        return dynamic_cast<HevKrParUIValue*>(found.Get());
    }

    HevKrRefPtr<RynModelingCmdOperator> m_op;
    // Filled by the operator in SetUp. Values written here before Make() are what the controller
    // finds when it initialises.
    HevKrRefPtr<HevKrParList> m_list;
    // Empty until Make(), and again after a test has reset it; TearDown checks for this.
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<ModCtlRecordingCtrl> m_control;
};

double ModCtlDistance(const Krx3DPoint& a, const Krx3DPoint& b) { return (a - b).Length(); }

}  // namespace

TEST_F(ModelingCmdControllerTest, WithoutNetsNoControlPointIsNearAndTheOutPointStays) {
    Make();
    Krx3DPoint out(7.0, 8.0, 9.0);
    // 1.0e30 is the result for nothing found. It is a fixed number and not an infinity, so it can
    // be compared exactly. The output point keeps its value, and a caller has to look at the
    // distance before using it.
    EXPECT_EQ(m_control->FindNearestControlPoint(Krx3DPoint(1, 1, 1), out, true), 1.0e30);
    EXPECT_EQ(ModCtlDistance(out, Krx3DPoint(7.0, 8.0, 9.0)), 0.0);
    Krx3DPoint centre(1.0, 2.0, 3.0);
    EXPECT_FALSE(m_control->ComputeMarkedCentre(true, centre));
    EXPECT_EQ(ModCtlDistance(centre, Krx3DPoint(1.0, 2.0, 3.0)), 0.0);
}

// The nearest control point to the vertical line through a point, against
// a brute-force search over both nets; marking sets exactly its flag.
TEST_F(ModelingCmdControllerTest, TheNearestControlPointIsFoundAlongTheViewLineAndMarked) {
    Make();
    // The nets cover [0, 3] x [0, 3] and [5, 8] x [0.5, 3.5] and do not overlap, so each probe has
    // a clear winner. Both have 20 points but different strides, 5 and 4, so mixing up U and V
    // would put the mark on a wrong index.
    const HevKrRefPtr<KrxNurbsDiPar> first = ModCtlNet(4, 5, 0.0, 0.0);
    const HevKrRefPtr<KrxNurbsDiPar> second = ModCtlNet(5, 4, 5.0, 0.5);
    const HevKrRefPtr<HevKrParList> elements[2] = {AddNet(first), AddNet(second)};
    const KrxNurbsDiPar* nets[2] = {first.Get(), second.Get()};
    // The first probe is nearest to (1, 2.25) of the first net, index 1 * 5 + 3 = 8, at about
    // 0.18. The second is nearest to (6.5, 1.5) of the second net, index 2 * 4 + 1 = 9, at about
    // 0.22. The third lies outside both nets and must still find the corner (8, 3.5), index 19, at
    // about 20.4: the search has no distance limit.
    for (const Krx3DPoint& probe : {Krx3DPoint(0.9, 2.1, 40.0), Krx3DPoint(6.3, 1.4, -3.0), Krx3DPoint(20, 20, 0)}) {
        double best = std::numeric_limits<double>::infinity();
        int bestNet = -1;
        int bestIndex = -1;
        Krx3DPoint bestPoint;
        for (int n = 0; n < 2; ++n) {
            const int nv = nets[n]->GetNumberOfControlPointsV();
            for (int i = 0; i < nets[n]->GetNumberOfControlPointsU(); ++i) {
                for (int j = 0; j < nv; ++j) {
                    Krx3DPoint p;
                    nets[n]->GetControlPoint(i, j, p);
                    // The view line runs along Z, so the distance to it is the one in x and y; the
                    // probes' heights 40, -3 and 0 must not matter.
                    const double d = std::hypot(p[0] - probe[0], p[1] - probe[1]);
                    if (d < best) {
                        best = d;
                        bestNet = n;
                        bestIndex = i * nv + j;
                        bestPoint = p;
                    }
                }
            }
        }
        // Marking a point keeps the marks already there, so those of the previous probe have to be
        // cleared for the check of exactly one flag to hold.
        SetMarks(elements[0], std::vector<bool>(20, false));
        SetMarks(elements[1], std::vector<bool>(20, false));
        Krx3DPoint out;
        EXPECT_NEAR(m_control->FindNearestControlPoint(probe, out, true), best, 1e-12);
        // The returned point is the control point itself with its own height, not the foot of the
        // distance on the view line.
        EXPECT_LT(ModCtlDistance(out, bestPoint), 1e-12);
        for (int n = 0; n < 2; ++n) {
            const std::vector<bool> flags = Marks(elements[n], 20);
            for (int k = 0; k < 20; ++k) {
                EXPECT_EQ(flags[k], n == bestNet && k == bestIndex) << "net " << n << " point " << k;
            }
        }
    }
}

TEST_F(ModelingCmdControllerTest, OnlySurfacesMarkingTwoPointsMakeTheMarkedCentre) {
    Make();
    const HevKrRefPtr<KrxNurbsDiPar> a = ModCtlNet(4, 4, 0.0, 0.0);
    const HevKrRefPtr<KrxNurbsDiPar> b = ModCtlNet(4, 4, 10.0, 0.0);
    const HevKrRefPtr<HevKrParList> ea = AddNet(a);
    const HevKrRefPtr<HevKrParList> eb = AddNet(b);
    std::vector<bool> flags(16, false);
    // One mark in the second net stays in place for the whole test. It is not enough for a centre
    // by itself, and it must not pull the centre once the first net has two marks.
    flags[5] = true;
    SetMarks(eb, flags);
    Krx3DPoint centre(1.0, 1.0, 1.0);
    EXPECT_FALSE(m_control->ComputeMarkedCentre(true, centre)) << "one marked point is no centre";
    flags.assign(16, false);
    // With four points along V, index 1 is point (0, 1) and index 14 is point (3, 2).
    flags[1] = true;
    flags[14] = true;
    SetMarks(ea, flags);
    ASSERT_TRUE(m_control->ComputeMarkedCentre(true, centre));
    Krx3DPoint p1;
    Krx3DPoint p14;
    a->GetControlPoint(0, 1, p1);
    a->GetControlPoint(3, 2, p14);
    // The centre lies at x = 1.5, y = 1.5. If the single mark of the second net, at x = 11, were
    // counted, x would come out at about 4.67.
    const Krx3DPoint mean((p1[0] + p14[0]) / 2, (p1[1] + p14[1]) / 2, (p1[2] + p14[2]) / 2);
    EXPECT_LT(ModCtlDistance(centre, mean), 1e-12);
    // Not all: the first marked point.
    ASSERT_TRUE(m_control->ComputeMarkedCentre(false, centre));
    EXPECT_LT(ModCtlDistance(centre, p1), 1e-12);
}

// Windows in the view plane over a 4 x 4 net at x, y = 0, 1, 2, 3.
TEST_F(ModelingCmdControllerTest, AWindowMarksThePointsInsideOrTheRowsItCrosses) {
    Make();
    const HevKrRefPtr<KrxNurbsDiPar> net = ModCtlNet(4, 4, 0.0, 0.0);
    const HevKrRefPtr<HevKrParList> element = AddNet(net);
    const KrxMatPlane view;
    // Compares all 16 flags, so a point marked too many fails just like one that is missing.
    auto expectMarks = [&](const std::vector<int>& marked, const char* what) {
        const std::vector<bool> flags = Marks(element, 16);
        for (int k = 0; k < 16; ++k) {
            const bool want = std::find(marked.begin(), marked.end(), k) != marked.end();
            EXPECT_EQ(flags[k], want) << what << ": point " << k;
        }
    };
    // A side through the points of x = 1 counts them as inside; without
    // add the earlier mark goes.
    std::vector<bool> flags(16, false);
    // Point 15 at (3, 3) lies outside the first window; its mark is there to show that a selection
    // without add clears it.
    flags[15] = true;
    SetMarks(element, flags);
    // The corners have the depths 5 and -5, which the selection must ignore. The window spans x
    // from 1 to 1.5 and y from -0.5 to 1.5, so it holds (1, 0) and (1, 1), the indices 4 and 5.
    m_control->SelectControlPointsInRectangle(Krx3DPoint(1.0, -0.5, 5), Krx3DPoint(1.5, 1.5, -5), view, false);
    expectMarks({4, 5}, "bound on a point");
    // With add the marks stay.
    m_control->SelectControlPointsInRectangle(Krx3DPoint(2.5, 2.5, 0), Krx3DPoint(3.5, 3.5, 0), view, true);
    expectMarks({4, 5, 15}, "added");
    // No point inside and no segment crossed: nothing marked, the earlier
    // marks cleared.
    m_control->SelectControlPointsInRectangle(Krx3DPoint(1.2, 1.2, 0), Krx3DPoint(1.8, 1.8, 0), view, false);
    expectMarks({}, "a window strictly inside one cell");
    // A window between y = 0.8 and 1.1 holds no point; its sides x = 1.2 and
    // 1.8 cross the segment (1, 1)-(2, 1), so the whole column j = 1 is
    // marked.
    m_control->SelectControlPointsInRectangle(Krx3DPoint(1.2, 0.8, 0), Krx3DPoint(1.8, 1.1, 0), view, false);
    expectMarks({1, 5, 9, 13}, "crossing one column");
}

// A picked datum that is an object of several faces is refused once,
// however many of them were picked.
TEST_F(ModelingCmdControllerTest, RefusedDatumsPostFeatureSelectedOnceAndLeaveTheInput) {
    Make();
    auto messages = HevKrMakeRef<controller_test::ShownMessages>();
    // The listener has to be subscribed before the check runs, since it records messages as they
    // are shown.
    messages->Subscribe(HevKrErrorMsgHandler::Instance().Get(), HevKrErrorMessageEvent(), &controller_test::ShownMessages::On, 0);
    CRhinoObject* plane = AddPlaneSurface(TiltedPlane());
    CRhinoObject* box1 = AddBox();
    CRhinoObject* box2 = AddBox();
    HevKrParUISelInfo* datums = m_control->GetDatumInput();
    ASSERT_NE(datums, nullptr);
    // The picks are gathered without posting, so the refusal can come only from the direct call
    // below. The two boxes have several faces each; the plane has one.
    for (const CRhinoObject* object : {plane, box1, box2}) {
        Pick(u"SelectedDatums", object, Krx3DPoint(0, 0, 0), false);
    }
    m_control->ShowJoinPieces(datums, true);
    int count = 0;
    for (const auto& m : messages->All()) {
        // Messages are filtered by their id, so any other message shown on the way does not affect
        // the count.
        if (std::string(m->GetId()) == "FeatureSelected") {
            ++count;
            EXPECT_EQ(m->GetKind(), HevKrMessageError);
            EXPECT_EQ(std::string(m->GetGroup()), "ZorModelingCmdDlgWnd");
        }
    }
    messages->UnsubscribeAll();
    EXPECT_EQ(count, 1);
    // The check removes the refused picks from the input itself: both boxes go and the plane
    // stays.
    ASSERT_EQ(datums->GetBRepAccessCount(), 1);
    EXPECT_EQ(datums->GetBRepAccess(0)->GetFeatureInfo()->GetObject(), plane);
    // Nothing to refuse: no message.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    m_control->ShowJoinPieces(datums, true);
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
}

// A drag of a net asks for the net's application (2) as one step; in the
// scaling mode the continuing drag asks for the scaling (32), in three
// dimensions only with Ctrl and Shift held, and the release ends the
// scaling too (32, the mode as the drag had it, whichever keys are still
// held): applying the bare drag there would undo the scaling.
TEST_F(ModelingCmdControllerTest, ANetDragAsksForItsActionAsOneStep) {
    // Each row gives the dialog's along mode, the drag state and the held keys, then the expected
    // action. In mode 1 the keys make no difference. In mode 6 the start (1) still asks for action
    // 2 and the later states ask for 32. The last row releases without keys and keeps Scale3D
    // true: the release does not read the keys again.
    const struct {
        int along;
        int dragState;
        bool shift;
        bool ctrl;
        int type;
        bool scale3D;  // expected, starting from true
    } cases[] = {
        {1, 2, false, false, 2, true}, {1, 3, true, true, 2, true},  {6, 2, true, true, 32, true},
        {6, 2, true, false, 32, false}, {6, 2, false, false, 32, false}, {6, 1, true, true, 2, true},
        {6, 3, true, true, 32, true}, {6, 3, false, false, 32, true},
    };
    Make();
    AddNet(ModCtlNet(4, 4, 0.0, 0.0));
    HevKrParUIValue* net = NetValue(0);
    ASSERT_NE(net, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE("along " + std::to_string(c.along) + " state " + std::to_string(c.dragState) +
                     (c.shift ? " shift" : "") + (c.ctrl ? " ctrl" : ""));
        Group()->SetInt(ModCtlW(u"MeshModeAlongDlg"), c.along);
        // Scale3D starts true in each case, so a false can only have been written by the reaction.
        // Likewise the action starts at 0, a value no row expects.
        Group()->SetBool(ModCtlW(u"Scale3D"), true);
        Group()->SetInt(ModCtlW(u"OperatorType"), 0);
        m_control->steps.clear();
        {
            // The keys count as held only inside this block, which covers the reaction but not the
            // checks after it.
            controller_test::HeldKeys keys(c.shift, c.ctrl);
            Post(net, c.dragState);
        }
        EXPECT_EQ(Int(u"OperatorType"), c.type);
        EXPECT_EQ(Bool(u"Scale3D"), c.scale3D);
        EXPECT_EQ(m_control->steps.size(), 1u);
    }
}

TEST_F(ModelingCmdControllerTest, TheScalingModeSwitchesTheLawsOffAndShowsTheScaleCentre) {
    Make();
    CRhinoObject* box = AddBox();
    Pick(u"SelectedDatums", box, Krx3DPoint(0, 0, 0), false);
    const ON_BoundingBox bounds = box->Geometry()->BoundingBox();
    const Krx3DPoint middle(bounds.Center().x, bounds.Center().y, bounds.Center().z);
    HevKrParUIValue* centre = Value(u"ScaleCenter");
    ASSERT_NE(centre, nullptr);
    // Written without posting, so that the across law is really on when the scaling mode is chosen
    // and its drop to 0 can be seen.
    Group()->SetInt(ModCtlW(u"MeshModeAcross"), 2);
    // The dialog's mode and the law in use are two values. Choosing 2 in the dialog gives law 2,
    // but 6 is the scaling mode and gives law 0 for both directions.
    ChangeInt(u"MeshModeAlongDlg", 6);
    EXPECT_EQ(Int(u"MeshModeAlong"), 0);
    EXPECT_EQ(Int(u"MeshModeAcross"), 0);
    EXPECT_TRUE(centre->IsVisible());
    // At the middle of the datum's box.
    Krx3DPoint at;
    {
        HevKrParValueAccess access(Group(), ModCtlW(u"ScaleCenter"));
        access.GetPoint(at);
    }
    EXPECT_LT(ModCtlDistance(at, middle), 1e-6);
    ChangeInt(u"MeshModeAlongDlg", 2);
    EXPECT_EQ(Int(u"MeshModeAlong"), 2);
    EXPECT_FALSE(centre->IsVisible());
    // An across law needs an along law.
    ChangeInt(u"MeshModeAlongDlg", 6);
    // The along law is 0 here because of the scaling mode. Choosing an across law therefore brings
    // in law 1 in both the dialog and MeshModeAlong, which also leaves the scaling mode.
    ChangeInt(u"MeshModeAcross", 1);
    EXPECT_EQ(Int(u"MeshModeAlongDlg"), 1);
    EXPECT_EQ(Int(u"MeshModeAlong"), 1);
}

TEST_F(ModelingCmdControllerTest, MoreThanTenDatumsAreConfirmed) {
    // The question's text is searched for an English word below, so the English messages are
    // selected for this test and the former folder is put back at the end.
    const std::filesystem::path before = GetNlsFolder();
    SetNlsFolder(std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "Resources" / "NlsFiles" /
                 "english");
    // Answer 4 drops the picks and answer 3 keeps them. In the first row the answer would drop
    // them, yet all 10 remain because nothing is asked: the limit is passed at 11, not at 10.
    const struct {
        int count;
        int answer;
        bool asked;
        int kept;
    } cases[] = {{10, 4, false, 10}, {11, 4, true, 0}, {11, 3, true, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " answered " + std::to_string(c.answer));
        Make();
        HevKrParUISelInfo* datums = m_control->GetDatumInput();
        // Each round passes the same m_list to a new controller, so datums left from the round
        // before must not be added to this count.
        datums->RemoveAllBRepAccesses();
        for (int i = 0; i < c.count; ++i) {
            // The planes are separate objects 10 apart, so the picks are distinct and none can be
            // taken for a repeat of another.
            ON_Plane plane(ON_3dPoint(10.0 * i, 0, 0), ON_3dVector(0, 0, 1));
            Pick(u"SelectedDatums", AddPlaneSurface(plane), Krx3DPoint(10.0 * i, 0, 0), false);
        }
        std::vector<std::u16string> asked;
        {
            // Within this block the scripted user answers the question and its text is collected
            // in asked.
            DialogTest::ScopedUser user(c.answer, &asked);
            Post(datums);
        }
        // ASSERT, because the text checks read asked[0], which does not exist when nothing was
        // asked.
        ASSERT_EQ(asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_NE(asked[0].find(u"11"), std::u16string::npos) << std::string(asked[0].begin(), asked[0].end());
            EXPECT_NE(asked[0].find(u"Continue"), std::u16string::npos);
        }
        EXPECT_EQ(datums->GetBRepAccessCount(), c.kept);
        // The old dialog is disconnected before the next round replaces it. Resetting the pointer
        // also lets TearDown skip a dialog that has already been disconnected after the last
        // round.
        m_dialog->Disconnect();
        m_dialog.Reset();
    }
    SetNlsFolder(before);
}

// Points picked for a new patch: repeats within 0.001 dropped, the corners
// completed in mode 3, the action chosen by the mode.
TEST_F(ModelingCmdControllerTest, PickedPointsMakeThePatchCorners) {
    const Krx3DPoint p0(0, 0, 0);
    const Krx3DPoint p1(4, 1, 0);
    const Krx3DPoint p2(5, 3, 1);
    // With three picks in mode 3 the fourth corner closes a parallelogram: p0 + p2 - p1 = (0 + 5 -
    // 4, 0 + 3 - 1, 0 + 1 - 0) = (1, 2, 1). With two picks the second corner is (5, 0, 0) and the
    // fourth is p0 + p2 minus it, (0, 3, 1). A pick 0.0005 from p0 is a repeat and drops out
    // before corners are counted. Type -1 means that no action was chosen.
    const struct {
        int mode;
        std::vector<Krx3DPoint> picks;
        std::vector<Krx3DPoint> corners;
        int type;
    } cases[] = {
        {3, {p0, p1, p2}, {p0, p1, p2, Krx3DPoint(1, 2, 1)}, 17},
        // Two opposite corners: the quadrilateral with sides along X.
        {3, {p0, p2}, {p0, Krx3DPoint(5, 0, 0), p2, Krx3DPoint(0, 3, 1)}, 17},
        {3, {p0, Krx3DPoint(0.0005, 0, 0), p1, p2}, {p0, p1, p2, Krx3DPoint(1, 2, 1)}, 17},
        {5, {p0, p1, p2}, {p0, p1, p2}, 29},
        {16, {p0, p1}, {p0, p1}, 20},
        // One distinct point makes no patch.
        {3, {p0, Krx3DPoint(0, 0.0005, 0)}, {}, -1},
    };
    Make();
    // One point object serves for all picks; the corners come from the pick points, not from the
    // object's position.
    CRhinoObject* carrier = AddPoint(0, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", " + std::to_string(c.picks.size()) + " picks");
        Group()->SetInt(ModCtlW(u"OperatorType"), -1);
        // The cases share one controller, so corners stored by the previous case are emptied.
        // Otherwise the last case, which expects none, would see old data.
        Value(u"SelectedPointData")->SetDoubles({});
        Group()->SetInt(ModCtlW(u"Create4PtPatch"), c.mode);
        m_control->steps.clear();
        for (const Krx3DPoint& p : c.picks) {
            Pick(u"SelectedPoints", carrier, p, false);
        }
        Post(m_control->GetPointInput());
        EXPECT_EQ(Int(u"OperatorType"), c.type);
        const std::vector<double>& data = Value(u"SelectedPointData")->GetDoubles();
        // The corners are stored as a flat list of x, y, z. ASSERT, because the loop below indexes
        // by the expected number of corners.
        ASSERT_EQ(data.size(), 3 * c.corners.size());
        for (std::size_t k = 0; k < c.corners.size(); ++k) {
            EXPECT_LT(ModCtlDistance(Krx3DPoint(data[3 * k], data[3 * k + 1], data[3 * k + 2]), c.corners[k]), 1e-12)
                << "corner " << k;
        }
        EXPECT_EQ(m_control->steps.size(), c.corners.empty() ? 0u : 1u);
        // The patch mode goes back to 0 and the picks are used up even when they made no patch, so
        // a new attempt starts from nothing.
        EXPECT_EQ(Int(u"Create4PtPatch"), 0);
        EXPECT_EQ(m_control->GetPointInput()->GetBRepAccessCount(), 0);
    }
}

TEST_F(ModelingCmdControllerTest, OvercrowningOfTypeOneIsGivenInHundredths) {
    Make();
    // The type is set without a reaction, so the length below comes from the change of the value
    // alone: 250 / 100 = 2.5. The later change of the type has to work the length out again from
    // the same value, giving 250.
    Group()->SetInt(ModCtlW(u"OvercrowningType"), 1);
    ChangeDouble(u"OvercrowningValue", 250.0);
    EXPECT_DOUBLE_EQ(Double(u"OvercrowningLength"), 2.5);
    ChangeInt(u"OvercrowningType", 0);
    EXPECT_DOUBLE_EQ(Double(u"OvercrowningLength"), 250.0);
}

TEST_F(ModelingCmdControllerTest, TheKeysChooseCoordinateModesAndMarkTheNearestPoint) {
    Make();
    const HevKrRefPtr<HevKrParList> element = AddNet(ModCtlNet(4, 4, 0.0, 0.0));
    // The two flags are Shift and Ctrl, in that order. The letters are accepted in either case:
    // this key is lower case and the next one upper case.
    EXPECT_TRUE(m_control->OnKeyPressed('z', true, false));
    EXPECT_EQ(Int(u"MeshCoorModeDlg"), 16);
    EXPECT_EQ(Int(u"MeshCoorMode"), 1);
    EXPECT_EQ(Int(u"MeshStaticDirXYZN"), 2);
    EXPECT_TRUE(m_control->OnKeyPressed('C', true, false));
    EXPECT_EQ(Int(u"MeshCoorMode"), 1);
    EXPECT_EQ(Int(u"MeshCoorModelMode"), 0);
    // A key without a meaning returns false, leaving it to others, and does not touch the mode 1
    // that the key before it set.
    EXPECT_FALSE(m_control->OnKeyPressed('q', true, false));
    EXPECT_EQ(Int(u"MeshCoorModeDlg"), 1);
    // Ctrl keys are not the controller's.
    EXPECT_FALSE(m_control->OnKeyPressed('Y', false, true));
    EXPECT_FALSE(m_control->OnKeyPressed('Y', true, true));
    // Neither Ctrl combination of Y may have marked a point, although a bare Y does so below.
    EXPECT_EQ(Marks(element, 16), std::vector<bool>(16, false));
    // Y marks the point under the cursor (the view's model point (2, 1)).
    EXPECT_FALSE(m_control->OnKeyPressed('x', false, false));
    EXPECT_TRUE(m_control->OnKeyPressed('y', false, false));
    std::vector<bool> expected(16, false);
    // The view reports (2, 1) for the cursor. The net's points stand 1 apart, so this is exactly
    // point (2, 1), index 2 * 4 + 1 = 9.
    expected[2 * 4 + 1] = true;
    EXPECT_EQ(Marks(element, 16), expected);
}

// A drag of the transformation plane started with Shift snaps it onto the
// nearest control point when it ends with Shift held, and transforms
// nothing; without Shift every step asks for the transformation.
TEST_F(ModelingCmdControllerTest, TheTransformationPlaneDragWithShiftSnapsInsteadOfTransforming) {
    Make();
    AddNet(ModCtlNet(4, 4, 0.0, 0.0));
    HevKrParUIValue* tool = Value(u"TransformationPlane");
    ASSERT_NE(tool, nullptr);
    auto origin = [&] {
        HevKrParValueAccess access(Group(), ModCtlW(u"TransformationPlane"));
        Krx3DPoint o;
        access.GetPlane().GetOrigin(o);
        return o;
    };
    // Moves the plane's origin without triggering a reaction, as the tool itself would have done
    // by the time it reports a drag step. The orientation is kept.
    auto moveTo = [&](const Krx3DPoint& p) {
        HevKrParValueAccess access(Group(), ModCtlW(u"TransformationPlane"));
        KrxMatPlane plane = access.GetPlane();
        plane.SetOrigin(p);
        access.SetPlane(plane);
    };
    Group()->SetInt(ModCtlW(u"OperatorType"), 0);
    {
        controller_test::HeldKeys shift(true, false);
        moveTo(Krx3DPoint(1.1, 2.2, 5.0));
        Post(tool, 1);
        moveTo(Krx3DPoint(1.2, 1.9, 5.0));
        Post(tool, 2);
        // The drag ends at (0.9, 2.1), for which (1, 2) is the nearest control point. The snap
        // takes over that point's height too, so z goes from 5.0 to 0.2 * sin(5).
        moveTo(Krx3DPoint(0.9, 2.1, 5.0));
        Post(tool, 3);
    }
    EXPECT_TRUE(m_control->steps.empty());
    EXPECT_EQ(Int(u"OperatorType"), 0);
    const Krx3DPoint o = origin();
    EXPECT_NEAR(o[0], 1.0, 1e-12);
    EXPECT_NEAR(o[1], 2.0, 1e-12);
    EXPECT_NEAR(o[2], 0.2 * std::sin(1.0 + 4.0), 1e-12);
    // Without Shift: a start step and a transformation per further step.
    moveTo(Krx3DPoint(0, 0, 0));
    // State 1 marks the start and asks for no transformation; states 2 and 3 each run one. That
    // gives the three steps expected below.
    Post(tool, 1);
    moveTo(Krx3DPoint(1, 0, 0));
    Post(tool, 2);
    moveTo(Krx3DPoint(2, 0, 0));
    Post(tool, 3);
    EXPECT_EQ(m_control->steps, (std::vector<std::string>{"StartTransformation", "RunTransformation", "RunTransformation"}));
    EXPECT_EQ(Int(u"OperatorType"), 31);
    // The start plane stands at the last position (2, 0, 0) and not at (0, 0, 0), where the drag
    // began: it moves along with the steps, so the next one is measured from where the last one
    // ended.
    EXPECT_LT(ModCtlDistance([&] {
                  Krx3DPoint s;
                  m_control->GetTransformationStartPlane().GetOrigin(s);
                  return s;
              }(),
                             Krx3DPoint(2, 0, 0)),
              1e-12);
    // With Ctrl held the plane tool is left alone.
    m_control->steps.clear();
    {
        controller_test::HeldKeys ctrl(false, true);
        Post(tool, 2);
    }
    EXPECT_TRUE(m_control->steps.empty());
}

TEST_F(ModelingCmdControllerTest, TheInitEventLeavesTheScalingModeAndClearsTheDirection) {
    {
        // The axis is written into the list before the controller exists, because the set-up in
        // Make() already runs the reaction tested here.
        HevKrParValueAccess access(m_list.Get(), ModCtlW(u"Direction"));
        access.SetAxis(Krx3DPoint(1, 2, 3), Krx3DVector(0, 0, 4));
    }
    Make();
    Krx3DPoint point;
    // Starts with a non-zero length, so the zero checked below must have been read from the
    // parameter. The axis keeps its point (1, 2, 3) and loses only its direction.
    Krx3DVector vector(9, 9, 9);
    {
        HevKrParValueAccess access(Group(), ModCtlW(u"Direction"));
        access.GetPointAndDirection(point, vector);
    }
    EXPECT_LT(ModCtlDistance(point, Krx3DPoint(1, 2, 3)), 1e-12);
    EXPECT_EQ(vector.Length(), 0.0);
    // Scaling mode 6 goes back to mode 1 with law 1, while any pair such as 5 and 3 that is not in
    // the scaling mode must come through unchanged, even if the two differ.
    const struct {
        int alongDlg;
        int along;
        int expectedDlg;
        int expectedAlong;
    } cases[] = {{6, 0, 1, 1}, {5, 3, 5, 3}};
    for (const auto& c : cases) {
        Group()->SetInt(ModCtlW(u"MeshModeAlongDlg"), c.alongDlg);
        Group()->SetInt(ModCtlW(u"MeshModeAlong"), c.along);
        m_control->OnInitEvent();
        EXPECT_EQ(Int(u"MeshModeAlongDlg"), c.expectedDlg);
        EXPECT_EQ(Int(u"MeshModeAlong"), c.expectedAlong);
    }
    // The axis modes of the dialog use the coordinate mode 1.
    for (int dlg : {13, 14, 16, 17}) {
        Group()->SetInt(ModCtlW(u"MeshCoorModeDlg"), dlg);
        Group()->SetInt(ModCtlW(u"MeshCoorMode"), 7);
        m_control->OnInitEvent();
        EXPECT_EQ(Int(u"MeshCoorMode"), dlg == 14 || dlg == 16 ? 1 : 7) << dlg;
    }
    EXPECT_EQ(m_control->GetKindCode(), 3);
}

// Every name the reactions and the tool arrays look up, written out by
// hand: a misspelt name fails here instead of silently switching a rule
// off.
TEST_F(ModelingCmdControllerTest, EveryNameTheReactionsUseIsInTheGroup) {
    Make();
    for (const char16_t* name :
         {u"MeshModeAlongDlg", u"MeshModeAlong", u"MeshModeAcross", u"MeshCoorModeDlg", u"MeshCoorMode",
          u"MeshCoorModelMode", u"MeshStaticDirXYZN", u"MeshStatic", u"MeshDiscrete", u"MeshTranslationMode",
          u"MeshStaticVal", u"StaticInvert", u"Direction", u"CurrentMatching", u"OperatorType", u"SmoothToolArray",
          u"SplitToolArray", u"MatchControlPoints", u"MatchRepeatToggle", u"MatchRepeatSelection",
          u"ModelingCmdTabPage", u"Create4PtPatch", u"SplitToggle", u"DisplaySmoothTools", u"Scale3D",
          u"RunMorphing", u"GlobalModelling", u"OvercrowningValue", u"OvercrowningType", u"OvercrowningLength",
          u"CtrlPtMeshFixAreaEnabled", u"FixAreaMode", u"FixAreaVisible", u"LocSecurityCheck", u"Mirror",
          u"MeshSymmetryPlaneXYZ", u"MeshSymmetry", u"SymmetryPlane", u"MeshSymmetryExplicit", u"SelectRegion",
          u"SelectedRegion", u"DisplayDeviation", u"GetMatchings", u"SelectedPointData", u"SelectedPoints",
          u"TransformationPlane", u"ScaleCenter", u"ProjectOnCompass", u"ControlPtNurbsSurfaces",
          u"ControlPtNurbsCurves", u"CtrlPtMeshGlobal", u"NurbsBezierModelling", u"SelectedDatums",
          u"MatchSurfaceSelInfo", u"MatchReferenceSelInfo"}) {
        // EXPECT lets the loop go on, so one run reports all missing names together.
        EXPECT_NE(Find(name), nullptr) << ToUtf8StdString(HevKrWString(name));
    }
    // The members of the arrays' elements.
    const struct {
        const char16_t* array;
        std::vector<const char16_t*> members;
    } arrays[] = {
        {u"ControlPtNurbsSurfaces", {u"NurbsSrfCtrlPoints"}},
        {u"ControlPtNurbsCurves", {u"NurbsCrvCtrlPoints"}},
        {u"SmoothToolArray", {u"SmoothingTool", u"SmoothToolPos", u"SmoothSingleName"}},
        {u"SplitToolArray", {u"SplitTool", u"SplitPosition", u"SplitActionPos", u"TrimActionPos"}},
    };
    for (const auto& a : arrays) {
        auto* array = dynamic_cast<HevKrParArray*>(Find(a.array));
        ASSERT_NE(array, nullptr);
        // The members are looked up inside an element, so the array needs at least one; the
        // element with index 0 is the one searched.
        array->AddElement(-1, -1, true);
        for (const char16_t* member : a.members) {
            HevKrRefPtr<HevKrParBase> found;
            array->FindParameter(ModCtlW(member), found, 0);
            EXPECT_TRUE(found) << ToUtf8StdString(HevKrWString(member));
        }
        // The trial element is taken out again before the next array is tried.
        array->RemoveElements(false, false);
    }
}

// The rules that only set dialog values, each from a known start.
TEST_F(ModelingCmdControllerTest, ValueRulesSetTheDependentValues) {
    Make();
    // Coordinate modes: the dialog's choice, the tools' mode, the model
    // mode and the static direction.
    const struct {
        // Dialog modes 14, 15 and 16 share mode 1 and are told apart by the model mode 1, 2, 3 and
        // the static direction 0, 1, 2. Modes 5 and 9 leave the direction alone but end the static
        // translation.
        int dialog;
        int mode;
        int modelMode;
        int staticDirection;  // -1: untouched
        bool resetsTranslation;
    } modes[] = {{14, 1, 1, 0, false}, {15, 1, 2, 1, false}, {16, 1, 3, 2, false},
                 {3, 3, 0, 3, false},  {5, 5, 0, -1, true},  {9, 9, 0, -1, true}};
    for (const auto& m : modes) {
        SCOPED_TRACE("coordinate mode " + std::to_string(m.dialog));
        // The starting values are chosen so that each rule shows: 7 is a direction no rule sets,
        // and the translation starts as static (2) so that a reset to 0 can be told from no
        // change.
        Group()->SetInt(ModCtlW(u"MeshStaticDirXYZN"), 7);
        Group()->SetInt(ModCtlW(u"MeshTranslationMode"), 2);
        Group()->SetBool(ModCtlW(u"MeshStatic"), true);
        ChangeInt(u"MeshCoorModeDlg", m.dialog);
        EXPECT_EQ(Int(u"MeshCoorMode"), m.mode);
        EXPECT_EQ(Int(u"MeshCoorModelMode"), m.modelMode);
        EXPECT_EQ(Int(u"MeshStaticDirXYZN"), m.staticDirection < 0 ? 7 : m.staticDirection);
        EXPECT_EQ(Int(u"MeshTranslationMode"), m.resetsTranslation ? 0 : 2);
        EXPECT_EQ(Bool(u"MeshStatic"), !m.resetsTranslation);
    }
    // Translation modes: static follows the coordinate mode's axis, any
    // other coordinate mode turns into 3.
    const struct {
        // Static translation (2) takes direction 0 in mode 14 and 2 in mode 16. In mode 5, which
        // has no axis, it takes direction 3 and moves the dialog to mode 3. Translation 1 and 0
        // leave the direction 7 and mode 5 as they were.
        int translation;
        int coordinate;
        int staticDirection;
        int coordinateAfter;
    } translations[] = {{2, 14, 0, 14}, {2, 16, 2, 16}, {2, 5, 3, 3}, {2, 3, 3, 3}, {1, 5, 7, 5}, {0, 5, 7, 5}};
    for (const auto& t : translations) {
        SCOPED_TRACE("translation " + std::to_string(t.translation) + " in " + std::to_string(t.coordinate));
        // Written without posting, so the rule of the coordinate mode does not run first and the
        // results come from the translation change.
        Group()->SetInt(ModCtlW(u"MeshCoorModeDlg"), t.coordinate);
        Group()->SetInt(ModCtlW(u"MeshStaticDirXYZN"), 7);
        ChangeInt(u"MeshTranslationMode", t.translation);
        EXPECT_EQ(Int(u"MeshStaticDirXYZN"), t.staticDirection);
        EXPECT_EQ(Int(u"MeshCoorModeDlg"), t.coordinateAfter);
        // Static and discrete exclude each other, and both are off for translation 0.
        EXPECT_EQ(Bool(u"MeshStatic"), t.translation == 2);
        EXPECT_EQ(Bool(u"MeshDiscrete"), t.translation == 1);
        // No translation disables its two values.
        EXPECT_EQ(Value(u"MeshStaticVal")->IsEnabled(), t.translation != 0);
        EXPECT_EQ(Value(u"StaticInvert")->IsEnabled(), t.translation != 0);
    }
    // The loop above ended with translation 0, so both values are disabled at this point; the
    // inversion still works on the stored number.
    Group()->SetDouble(ModCtlW(u"MeshStaticVal"), 4.5);
    ChangeBool(u"StaticInvert", true);
    EXPECT_DOUBLE_EQ(Double(u"MeshStaticVal"), -4.5);
    // The fixed area.
    Group()->SetInt(ModCtlW(u"FixAreaMode"), 3);
    ChangeBool(u"CtrlPtMeshFixAreaEnabled", true);
    EXPECT_EQ(Int(u"FixAreaMode"), 1);
    EXPECT_TRUE(Bool(u"FixAreaVisible"));
    ChangeInt(u"FixAreaMode", 2);
    EXPECT_FALSE(Bool(u"FixAreaVisible"));
    ChangeInt(u"FixAreaMode", 1);
    EXPECT_TRUE(Bool(u"FixAreaVisible"));
    ChangeBool(u"CtrlPtMeshFixAreaEnabled", false);
    EXPECT_FALSE(Bool(u"FixAreaVisible"));
    // Choosing mode 1 shows the area only while the fixed area is enabled; here it has been
    // switched off, so the area stays hidden.
    ChangeInt(u"FixAreaMode", 1);
    EXPECT_FALSE(Bool(u"FixAreaVisible"));
}

// The switches that choose an action, and the ones that must not.
TEST_F(ModelingCmdControllerTest, ActionSwitchesChooseTheOperatorsActionAsOneStep) {
    Make();
    // Switching morphing or the deviation display off must not start an action, so those rows
    // expect neither a new type nor a step. Mirror needs something to mirror: it acts only in the
    // row with a picked datum.
    const struct {
        const char16_t* name;
        bool value;
        bool withDatum;
        int type;  // -1: unchanged
        std::size_t steps;
    } cases[] = {
        {u"RunMorphing", true, false, 22, 1},      {u"RunMorphing", false, false, -1, 0},
        {u"DisplayDeviation", true, false, 2, 1},  {u"DisplayDeviation", false, false, -1, 0},
        {u"Mirror", true, false, -1, 0},           {u"Mirror", true, true, 38, 1},
    };
    CRhinoObject* box = AddBox();
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8StdString(HevKrWString(c.name)) + (c.value ? " on" : " off"));
        // The cases share one controller, so a datum is removed again; Mirror without a datum
        // would otherwise depend on the order of the rows.
        m_control->GetDatumInput()->RemoveAllBRepAccesses();
        if (c.withDatum) {
            Pick(u"SelectedDatums", box, Krx3DPoint(0, 0, 0), false);
        }
        Group()->SetInt(ModCtlW(u"OperatorType"), -1);
        m_control->steps.clear();
        ChangeBool(c.name, c.value);
        EXPECT_EQ(Int(u"OperatorType"), c.type);
        EXPECT_EQ(m_control->steps.size(), c.steps);
    }
    EXPECT_FALSE(Bool(u"RunMorphing"));
    // The compass projection is a transformation step.
    m_control->steps.clear();
    ChangeInt(u"ProjectOnCompass", 1);
    EXPECT_EQ(Int(u"OperatorType"), 31);
    EXPECT_EQ(m_control->steps, std::vector<std::string>{"RunTransformation"});
}

// The region's two picks select the control points of the window they
// span in the view plane, and the transformation plane comes to their
// centre.
TEST_F(ModelingCmdControllerTest, ARegionPickSelectsTheWindowAndPlacesThePlaneTool) {
    Make();
    const HevKrRefPtr<KrxNurbsDiPar> net = ModCtlNet(4, 4, 0.0, 0.0);
    const HevKrRefPtr<HevKrParList> element = AddNet(net);
    CRhinoObject* carrier = AddPoint(0, 0, 0);
    // The first corner is not posted, so the reaction triggered by the second pick finds both
    // corners of the window.
    Pick(u"SelectedRegion", carrier, Krx3DPoint(0.5, 0.5, 0), false);
    Pick(u"SelectedRegion", carrier, Krx3DPoint(2.5, 1.5, 0), true);
    std::vector<bool> expected(16, false);
    Krx3DPoint sum(0, 0, 0);
    // The window spans x from 0.5 to 2.5 and y from 0.5 to 1.5 and holds the points (1, 1) and (2,
    // 1), flags 5 and 9. Adding half of each point gives their mean, at x = 1.5, y = 1.
    for (int i : {1, 2}) {
        expected[i * 4 + 1] = true;
        Krx3DPoint p;
        net->GetControlPoint(i, 1, p);
        sum = Krx3DPoint(sum[0] + p[0] / 2, sum[1] + p[1] / 2, sum[2] + p[2] / 2);
    }
    EXPECT_EQ(Marks(element, 16), expected);
    HevKrParUIValue* plane = Value(u"TransformationPlane");
    ASSERT_NE(plane, nullptr);
    EXPECT_TRUE(plane->IsVisible());
    HevKrParValueAccess access(Group(), ModCtlW(u"TransformationPlane"));
    Krx3DPoint origin;
    access.GetPlane().GetOrigin(origin);
    EXPECT_LT(ModCtlDistance(origin, sum), 1e-9);
}

// Marks stored shorter than the net count as cleared; marking the nearest
// point writes a list of the net's length.
TEST_F(ModelingCmdControllerTest, AShortMarkListIsCompletedWhenAPointIsMarked) {
    Make();
    const HevKrRefPtr<HevKrParList> element = AddNet(ModCtlNet(4, 4, 0.0, 0.0));
    // Three flags for a net of 16 points; the first is set, so the test also sees whether a mark
    // survives when the list is lengthened.
    SetMarks(element, {true, false, false});
    Krx3DPoint out;
    EXPECT_NEAR(m_control->FindNearestControlPoint(Krx3DPoint(3.1, 3.05, 9), out, true), std::hypot(0.1, 0.05),
                1e-12);
    std::vector<bool> flags;
    // Read directly, because Marks() would pad the list to 16 and hide a list that was stored too
    // short.
    HevKrParNurbsDiParAccess(element).GetFixSelection(flags);
    ASSERT_EQ(flags.size(), 16u);
    std::vector<bool> expected(16, false);
    expected[0] = true;
    expected[15] = true;
    EXPECT_EQ(flags, expected);
    // A point that is not a number finds nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Krx3DPoint kept(1, 2, 3);
    EXPECT_EQ(m_control->FindNearestControlPoint(Krx3DPoint(nan, 0, 0), kept, true), 1.0e30);
    EXPECT_EQ(ModCtlDistance(kept, Krx3DPoint(1, 2, 3)), 0.0);
}

// Matching mode: the init event asks for the matching action, Apply
// resets the current matching and arms a repeat when the set repeats, the
// reset event drops the datums unless their nets are matched.
TEST_F(ModelingCmdControllerTest, MatchingModeStartsWithTheMatchingActionAndApplyArmsARepeat) {
    Make(8);
    EXPECT_EQ(m_control->GetKindCode(), 0);
    EXPECT_EQ(Int(u"CurrentMatching"), -1);
    EXPECT_EQ(Int(u"OperatorType"), 4);
    // Repeating comes first, so the second round also shows that a repeat armed earlier is
    // disarmed. The toggle is set to true in both rounds, so its false afterwards comes from
    // Apply.
    for (bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "repeating" : "not repeating");
        Group()->SetInt(ModCtlW(u"CurrentMatching"), 2);
        Group()->SetInt(ModCtlW(u"OperatorType"), 0);
        Group()->SetBool(ModCtlW(u"MatchRepeatToggle"), true);
        Group()->SetBool(ModCtlW(u"MatchRepeatSelection"), repeat);
        m_control->steps.clear();
        m_control->OnActionEvent();
        EXPECT_FALSE(Bool(u"MatchRepeatToggle"));
        EXPECT_EQ(Int(u"CurrentMatching"), -1);
        EXPECT_EQ(Int(u"OperatorType"), 4);
        EXPECT_EQ(m_control->IsRepeatArmed(), repeat);
        // Only a matching that is to be repeated marks an undo step of its own here.
        EXPECT_EQ(m_control->steps.size(), repeat ? 1u : 0u);
    }
    CRhinoObject* box = AddBox();
    // The input is refilled in each round, so the count afterwards shows what this reset did: with
    // matched nets the datum stays, without them it goes.
    for (bool matchNets : {true, false}) {
        m_control->GetDatumInput()->RemoveAllBRepAccesses();
        Pick(u"SelectedDatums", box, Krx3DPoint(0, 0, 0), false);
        Group()->SetBool(ModCtlW(u"MatchControlPoints"), matchNets);
        m_control->OnResetEvent();
        EXPECT_EQ(m_control->GetDatumInput()->GetBRepAccessCount(), matchNets ? 1 : 0);
    }
}

TEST_F(ModelingCmdControllerTest, TheMatchingPageWaitsForBothMatchInputs) {
    Make();
    EXPECT_EQ(m_control->GetKindCode(), 3);
    // The reset event of control-point modelling keeps the datums.
    CRhinoObject* box = AddBox();
    Pick(u"SelectedDatums", box, Krx3DPoint(0, 0, 0), false);
    m_control->OnResetEvent();
    EXPECT_EQ(m_control->GetDatumInput()->GetBRepAccessCount(), 1);
    // A pending patch mode is set to show that turning to another page ends it.
    Group()->SetInt(ModCtlW(u"Create4PtPatch"), 3);
    // Page 4 is the matching page. Neither match input has a pick, so OK and preview are switched
    // off; going to page 2 switches them on again.
    ChangeInt(u"ModelingCmdTabPage", 4);
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
    EXPECT_EQ(Int(u"Create4PtPatch"), 0);
    ChangeInt(u"ModelingCmdTabPage", 2);
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Group()->previewEnabledWanted);
}

TEST_F(ModelingCmdControllerTest, PickingDatumsEndsSymmetryAndMorphingAndEnablesTheActions) {
    Make();
    // These values and the disabled buttons are set without a reaction, so that everything checked
    // below was changed by the datum pick.
    Group()->SetBool(ModCtlW(u"MeshSymmetry"), true);
    Group()->SetBool(ModCtlW(u"RunMorphing"), true);
    Group()->SetInt(ModCtlW(u"SplitToggle"), 2);
    Group()->SetOkEnabled(false, false);
    Group()->SetPreviewEnabled(false, false);
    CRhinoObject* box = AddBox();
    // The box stays in the input although it has several faces: this reaction does not apply the
    // check for single faces that ShowJoinPieces makes.
    Pick(u"SelectedDatums", box, Krx3DPoint(0, 0, 0));
    EXPECT_FALSE(Bool(u"MeshSymmetry"));
    EXPECT_FALSE(Bool(u"RunMorphing"));
    EXPECT_EQ(Int(u"SplitToggle"), 0);
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_TRUE(Group()->previewEnabledWanted);
    EXPECT_EQ(m_control->GetDatumInput()->GetBRepAccessCount(), 1);
    // A new axis-plane choice drops a picked symmetry plane.
    auto* symmetry = dynamic_cast<HevKrFeatureInput*>(Find(u"SymmetryPlane"));
    ASSERT_NE(symmetry, nullptr);
    // Not posted, so the pick stays in the input until the change of the axis plane, which is the
    // reaction tested.
    Pick(u"SymmetryPlane", AddPlaneSurface(TiltedPlane()), Krx3DPoint(1, 2, 3), false);
    ASSERT_EQ(symmetry->GetBRepAccessCount(), 1);
    ChangeInt(u"MeshSymmetryPlaneXYZ", 2);
    EXPECT_EQ(symmetry->GetBRepAccessCount(), 0);
}

TEST_F(ModelingCmdControllerTest, TheLocalSecurityCheckSetsTheGlobalOption) {
    Make();
    // The options are one shared instance that outlives this test, so whatever is changed here
    // would be seen by later ones.
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    ASSERT_TRUE(options);
    HevKrRefPtr<HevKrParUIValue> option = options->GetOption(ModCtlW(u"GlobSecurityCheck"));
    ASSERT_TRUE(option) << "the option the cancelled command reads";
    const bool before = option->GetBool();
    // Starting with the opposite value makes the first round a real change, and ending with the
    // original one leaves the shared option as it was found.
    for (bool on : {!before, before}) {
        ChangeBool(u"LocSecurityCheck", on);
        EXPECT_EQ(option->GetBool(), on);
    }
}

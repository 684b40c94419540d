// Drags of a handle by scripted mouse items through the host views' hook, in
// an oblique perspective view: for every move mode the edit states 1, 2, 2,
// 2, 3, the constraint the mode chooses, and a final frame where the last
// cursor line meets that constraint, computed here with OpenCASCADE's lines
// and planes; the value written is that frame. Then the edge cases of the
// drag step.
#include <gtest/gtest.h>

#include <Extrema_ExtElC.hxx>
#include <Extrema_POnCurv.hxx>
#include <IntAna_IntConicQuad.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostCursorLineTestSupport.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "model/features/HevKrParValueAccess.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

// Keeps what reaches the tool during a drag: edit states go to toolStates, drag steps to log. A
// PointHandle can write to the same log, so one list shows whether the handle or the tool was
// called first.
class RecordingTool : public HevKrUI3DTool {
    HEVKR_DECLARE_CLASS(RecordingTool, HevKrUI3DTool)
    RecordingTool() : HevKrUI3DTool(HevKrString("Tool"), 0, 0) {}
    using HevKrUI3DTool::HandleDrag;
    // The state comes in by reference, so it is logged before the base class gets a chance to
    // change it. The base call stays because it does the real drag step.
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override {
        log.push_back("drag" + std::to_string(state));
        return HevKrUI3DTool::HandleDrag(handle, frame, state, modifiers);
    }
    // Records without calling the base class.
    void OnHandleEditState(HevKrUI3DHandle*, const HevKrUIEditState& edit) override {
        toolStates.push_back(edit.state);
    }
    std::vector<int> toolStates;
    std::vector<std::string> log;
};

// Writes the frame's origin into its point parameter at every step.
class PointHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(PointHandle, HevKrUI3DHandle)
    PointHandle(HevKrUI3DTool* tool, const HevKrWString& parameter, bool fixed = false)
        : HevKrUI3DHandle(tool, HevKrString("Point"), 12, nullptr, parameter, 2, fixed, true, false, false) {}
    // Records the state first, then copies the handle's current frame into the parameter, then
    // lets the base class carry on. The tests compare the recorded list exactly, so one call must
    // add one entry.
    void NotifyEditState(const HevKrUI3DEditState& edit) override {
        states.push_back(edit.state);
        if (log != nullptr) {
            log->push_back("notify" + std::to_string(edit.state));
        }
        HevKrRefPtr<HevKrParBase> found;
        FindParameter(GetElementParameterName(), found, -1);
        // The cast gives null both when nothing was found and when the parameter is of another
        // type, and the write is then skipped. Handles made with an empty name go through here
        // too.
        if (auto* value = dynamic_cast<HevKrParValue*>(found.Get())) {
            Krx3DAxis frame;
            GetAxis(frame);
            Krx3DPoint o;
            frame.GetOrigin(o);
            HevKrRefPtr<HevKrParValue> held(value);
            HevKrParValueAccess access(held);
            access.SetPoint(o);
            CommitParChange(value, edit, false);
        }
        // Stays last: no member is used after it, which matters if the call ends in the tool
        // releasing this handle, as DroppingTool does at state 3.
        HevKrUI3DHandle::NotifyEditState(edit);
    }
    void Preactivate(const Krx3DPoint& p, bool hover, bool noHighlight, bool moveCursor) override {
        hovers.push_back(hover);
        HevKrUI3DHandle::Preactivate(p, hover, noHighlight, moveCursor);
    }
    // Leaves the frame as it is and only answers the flag. With true, the drag start is expected
    // as state 0 instead of 1.
    bool ProjectDrag(Krx3DAxis&) override { return projectsDrag; }
    std::vector<int> states;
    std::vector<bool> hovers;
    // Borrowed, normally the log of the tool; null turns logging off. The list must outlive the
    // handle's last notification.
    std::vector<std::string>* log = nullptr;
    bool projectsDrag = false;
};

gp_Pnt Gp(const Krx3DPoint& p) { return gp_Pnt(p.GetX(), p.GetY(), p.GetZ()); }
// gp_Dir normalises its input, so the length is lost: (0, 0, 2) becomes (0, 0, 1). A zero vector
// makes OpenCASCADE raise an exception.
gp_Dir Gp(const Krx3DVector& v) { return gp_Dir(v.GetX(), v.GetY(), v.GetZ()); }

// Gives each test a fresh view, test host objects for the handles, and a tool bound to a list with
// one point parameter at the origin.
class HandleDrag : public ::testing::Test {
protected:
    void SetUp() override {
        // Fatal on failure, because the next line already dereferences the view.
        ASSERT_TRUE(host_test::StartObliqueView(view));
        const ON_3dVector look = view->ActiveViewport().VP().CameraDirection();
        // Taken once, so the expected values hold only while the camera stays as it is. The length
        // is not assumed to be 1; users divide by it.
        cameraDirection = Krx3DVector(look.x, look.y, look.z);
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        HevKrUI3DHandle::SetHostMaker([](HevKrUI3DToolContHost*, const HevKrString&, HevKrUI3DHandleRepHost*, int,
                                         int, int) { return HevKrRefPtr<HevKrUI3DHandleHost>::Adopt(new TestHandleHost()); });
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        // The name must match the one the tests give to PointHandle, since the handle looks its
        // parameter up by name.
        position = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Position"), HevKrParKindPoint);
        position->SetDoubles({0.0, 0.0, 0.0});
        group->AddParameter(position);
        tool = HevKrMakeRef<RecordingTool>();
        tool->Bind(group.Get());
    }
    void TearDown() override {
        tool->Disconnect();
        tool.Reset();
        StopTestHandles();
    }
    // The newest live host, or null when there is none. Ask right after making a handle, because
    // the next handle puts its own host at the back.
    TestHandleHost* LastHost() const {
        return TestHandleHost::Live().empty() ? nullptr : TestHandleHost::Live().back();
    }
    // Client pixel of a world point.
    void Pixel(const Krx3DPoint& p, int& x, int& y) const {
        host_test::PixelOf(*view, p, x, y);
    }
    gp_Lin FrustumLine(int x, int y) const {
        return host_test::CursorLineOf(*view, x, y);
    }
    static std::string Item(const char* action, int x, int y, const char* mods = "") {
        return host_test::LeftMouseItem(action, x, y, mods);
    }
    // Hover over the origin, press, three moves, release, then leave.
    std::vector<std::pair<int, int>> Drag(const char* downMods = "") {
        int x0, y0;
        Pixel(Krx3DPoint(), x0, y0);
        // The first point is the press and the last is both the final move and the release, so the
        // cursor lines through these two decide the final frame.
        std::vector<std::pair<int, int>> pts = {{x0, y0}, {x0 + 17, y0 - 5}, {x0 + 31, y0 - 22}, {x0 + 44, y0 - 9}};
        // The modifiers go on the press alone; the moves and the release carry none. A test with
        // shift and ctrl therefore checks what the start of the drag decided.
        std::string macro = Item("move", x0, y0) + Item("down", x0, y0, downMods);
        for (size_t i = 1; i < pts.size(); ++i) {
            macro += Item("move", pts[i].first, pts[i].second);
        }
        macro += Item("up", pts.back().first, pts.back().second);
        // Moves well away from the release pixel, so that the hover ends and the handle records a
        // last hover of false.
        macro += Item("move", x0 + 300, y0 + 200);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(zh::RunMacro(macro, "drag"));
        return pts;
    }

    CRhinoView* view = nullptr;
    Krx3DVector cameraDirection;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> position;
    HevKrRefPtr<RecordingTool> tool;
};

// One run of the mode test: the mode set on the tool, an optional setting on the handle, and the
// mode and constraint kind that should result.
struct ModeRow {
    int toolMode;
    const char* what;  // extra handle setting
    int expectedMode;
    int expectedKind;  // 0 plane, 1 direction, 2 line
};

// The coordinate plane's normal most parallel to the view direction.
Krx3DVector ViewFacingNormal(const Krx3DVector& v) {
    // Signs are dropped, as a plane faces the view from either side. For (0.2, -0.9, 0.4) the
    // largest size is 0.9 at index 1, giving (0, 1, 0). The strict comparison below keeps the
    // earlier axis on a tie.
    const double a[3] = {std::fabs(v.GetX()), std::fabs(v.GetY()), std::fabs(v.GetZ())};
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        if (a[i] > a[best]) {
            best = i;
        }
    }
    return Krx3DVector(best == 0, best == 1, best == 2);
}

TEST_F(HandleDrag, EveryMoveModeChoosesItsConstraintAndEndsOnIt) {
    // The extra settings do not act alike: a special plane turns mode 1 into 6 but leaves mode 5,
    // crossed tangents turn 5 into 12, and lock3 keeps mode 1 while its plane becomes a direction.
    const std::vector<ModeRow> rows = {
        {0, "", 0, 0},   {1, "", 1, 0},   {2, "", 2, 1},          {3, "", 3, 1},        {4, "", 4, 0},
        {5, "", 5, 0},   {6, "", 6, 0},   {7, "", 7, 1},          {8, "", 8, 2},        {9, "", 9, 0},
        {10, "", 10, 0}, {11, "", 11, 0}, {12, "", 12, 0},        {13, "", 13, 0},      {1, "special", 6, 0},
        {5, "special", 5, 0}, {5, "cross", 12, 0}, {1, "lock3", 1, 1}, {1, "free", 1, 0},
    };
    const Krx3DVector special(1, 1, 1);
    for (const ModeRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.toolMode) + " " + row.what);
        tool->SetMoveMode(row.toolMode);
        // The previous row's drag left its end point here, and this row's drag is measured from
        // the origin again.
        position->SetDoubles({0.0, 0.0, 0.0});
        const auto handle = HevKrMakeRef<PointHandle>(tool.Get(), HevKrWString(u"Position"));
        TestHandleHost* host = LastHost();
        ASSERT_NE(host, nullptr);
        const std::string what = row.what;
        if (what == "special" || what == "cross") {
            handle->SetSpecialPlane(KrxMatPlane(Krx3DPoint(), special), false);
        }
        if (what == "cross") {
            handle->SetCrossTangents(true);
        }
        if (what == "lock3") {
            // Constraint 3 is the third axis: further down the label must read Z and the direction
            // must be (0, 0, 1).
            handle->UpdateConstraint(3);
        }
        if (what == "free") {
            handle->SetFreePlane(true);
        }
        EXPECT_EQ(handle->GetMoveMode(false), row.expectedMode);
        const auto pts = Drag();
        // States: hover on, the five steps, then off again on leaving.
        EXPECT_EQ(handle->states, (std::vector<int>{1, 2, 2, 2, 3}));
        // Fatal, because front and back on an empty vector are undefined.
        ASSERT_FALSE(handle->hovers.empty());
        EXPECT_TRUE(handle->hovers.front());
        EXPECT_FALSE(handle->hovers.back());
        EXPECT_EQ(tool->toolStates.size(), 5u);
        // The tool is shared by the rows; without this the second row would count 10 states
        // instead of 5.
        tool->toolStates.clear();

        // The constraint of the mode.
        bool isPlane = false, isLine = false;
        KrxMatPlane plane;
        Krx3DVector direction;
        Krx3DLine line;
        handle->GetConstraintState(isPlane, isLine, plane, direction, line);
        // The default for modes without a case below. Mode 8 gives a line, whose direction is not
        // compared.
        Krx3DVector expected(0, 0, 1);
        switch (row.expectedMode) {
        case 0:
            expected = cameraDirection;
            break;
        case 1:
        case 11:
            expected = what == "free" || what == "lock3" ? Krx3DVector(0, 0, 1) : ViewFacingNormal(cameraDirection);
            break;
        case 6:
            expected = what == "special" ? special : Krx3DVector(0, 0, 1);
            break;
        default:
            break;
        }
        // At unit length the dot product below, divided by the length of the other vector, is the
        // cosine of the angle. (1, 1, 1) becomes about (0.577, 0.577, 0.577).
        expected = expected * (1.0 / expected.Length());
        // Neither flag set means a direction. The host side uses the same numbers, so the two can
        // be compared directly.
        const int kind = isPlane ? 0 : (isLine ? 2 : 1);
        EXPECT_EQ(kind, row.expectedKind);
        EXPECT_EQ(host->GetConstraintKind(), kind);
        const Krx3DVector got = kind == 0 ? host->GetNormal() : host->GetDirection();
        if (kind != 2) {
            // The absolute value accepts the opposite sign: (0, 0, -2) against (0, 0, 1) gives 2 /
            // 2 = 1.
            EXPECT_NEAR(std::fabs(got.Dot(expected)) / got.Length(), 1.0, 1e-9);
        }
        if (what == "lock3") {
            EXPECT_EQ(handle->GetAxisLabel(), HevKrString("Z"));
        }
        if (what == "free") {
            EXPECT_EQ(handle->GetAxisLabel(), HevKrString());
        }

        // The final frame against OpenCASCADE: origin + (P(last) - P(first)).
        const gp_Lin first = FrustumLine(pts.front().first, pts.front().second);
        const gp_Lin last = FrustumLine(pts.back().first, pts.back().second);
        gp_Pnt p0, p1;
        if (kind == 0) {
            const gp_Pln pln(gp_Pnt(0, 0, 0), Gp(got));
            IntAna_IntConicQuad a(first, pln, 1e-12), b(last, pln, 1e-12);
            // A cursor line parallel to the plane has no single point, and reading Point(1) would
            // then fail. OpenCASCADE counts from 1.
            ASSERT_TRUE(a.IsDone() && b.IsDone() && a.NbPoints() == 1 && b.NbPoints() == 1);
            p0 = a.Point(1);
            p1 = b.Point(1);
        } else {
            const gp_Lin constraint(gp_Pnt(0, 0, 0), Gp(kind == 1 ? got : Krx3DVector(0, 0, 1)));
            // Finds where the constraint and the cursor line, which in general do not meet, come
            // closest to each other.
            Extrema_ExtElC a(constraint, first, 1e-12), b(constraint, last, 1e-12);
            ASSERT_TRUE(a.IsDone() && b.IsDone() && a.NbExt() == 1 && b.NbExt() == 1);
            Extrema_POnCurv c0, c1;
            // The constraint was passed first, so c0 lies on it and c1 on the cursor line. Both
            // are overwritten by the second call, so p0 is read before that.
            a.Points(1, c0, c1);
            p0 = c0.Value();
            b.Points(1, c0, c1);
            p1 = c0.Value();
        }
        Krx3DAxis frame;
        handle->GetAxis(frame);
        Krx3DPoint o;
        frame.GetOrigin(o);
        // Only the difference counts, since the press is at a whole pixel and its line can miss
        // the origin slightly. With p0 = (1, 0, 0) and p1 = (4, 2, 0) the handle should be at (3,
        // 2, 0).
        const gp_Pnt want(p1.X() - p0.X(), p1.Y() - p0.Y(), p1.Z() - p0.Z());
        EXPECT_LT(Gp(o).Distance(want), 1e-9);
        EXPECT_GT(Gp(o).Distance(gp_Pnt(0, 0, 0)), 0.01);  // it did move
        // The parameter holds the frame.
        const std::vector<double> written = position->GetDoubles();
        ASSERT_GE(written.size(), 3u);
        // Tighter than the check against OpenCASCADE, as this compares a stored copy and not two
        // separate calculations.
        EXPECT_LT(Gp(o).Distance(gp_Pnt(written[0], written[1], written[2])), 1e-12);
        handle->Disconnect();
    }
}

TEST_F(HandleDrag, ShiftCtrlAtTheStartDragsAlongThePlanesNormalUntilTheNextStart) {
    // The switch to the normal must be allowed explicitly; the second tool below leaves this
    // setting at its default and is expected to refuse.
    tool->SetNormalSwitchForbidden(false);
    tool->SetAttenuationByKey(false);
    tool->SetMoveMode(0);
    const auto handle = HevKrMakeRef<PointHandle>(tool.Get(), HevKrWString(u"Position"));
    Drag(" +shift +ctrl");
    bool isPlane = true, isLine = false;
    KrxMatPlane plane;
    Krx3DVector direction;
    Krx3DLine line;
    handle->GetConstraintState(isPlane, isLine, plane, direction, line);
    // The release restored the plane; during the drag the frame stayed on
    // the normal through the start.
    EXPECT_TRUE(isPlane);
    EXPECT_FALSE(handle->IsNormalSwitched());
    Krx3DAxis frame;
    handle->GetAxis(frame);
    Krx3DPoint o;
    frame.GetOrigin(o);
    // In mode 0 the plane faces the camera, so its normal is the view direction.
    const Krx3DVector n = cameraDirection * (1.0 / cameraDirection.Length());
    const Krx3DVector off = o - Krx3DPoint();
    EXPECT_GT(off.Length(), 0.01);
    // A cosine of 1 in size means the offset runs along the normal, towards or away from the
    // camera.
    EXPECT_NEAR(std::fabs(off.Dot(n)) / off.Length(), 1.0, 1e-9);
    // Forbidden by the tool: the same start keeps the plane.
    const auto tool2 = HevKrMakeRef<RecordingTool>();
    tool2->SetMoveMode(0);
    const auto other = HevKrMakeRef<PointHandle>(tool2.Get(), HevKrWString());
    // Detached before the second drag, which starts at the same pixel, so that this handle does
    // not take part.
    handle->Disconnect();
    Drag(" +shift +ctrl");
    Krx3DAxis f2;
    other->GetAxis(f2);
    Krx3DPoint o2;
    f2.GetOrigin(o2);
    // No component along the normal means the handle stayed in the plane through the origin.
    EXPECT_NEAR((o2 - Krx3DPoint()).Dot(n), 0.0, 1e-9);
    other->Disconnect();
}

TEST_F(HandleDrag, OrderOfNotificationProjectedStartAndFixedHandles) {
    tool->SetMoveMode(0);
    std::vector<std::string> log;
    // No parameter name: the edit state comes before the tool's drag step.
    const auto bare = HevKrMakeRef<PointHandle>(tool.Get(), HevKrWString());
    // Handle and tool now share one list, so its order is the order of the calls.
    bare->log = &tool->log;
    Drag();
    ASSERT_GE(tool->log.size(), 2u);
    EXPECT_EQ(tool->log[0], "notify1");
    EXPECT_EQ(tool->log[1], "drag1");
    bare->Disconnect();
    tool->log.clear();
    // With a parameter name: after it.
    const auto named = HevKrMakeRef<PointHandle>(tool.Get(), HevKrWString(u"Position"));
    named->log = &tool->log;
    named->projectsDrag = true;
    tool->toolStates.clear();
    Drag();
    ASSERT_GE(tool->log.size(), 2u);
    EXPECT_EQ(tool->log[0], "drag0");
    EXPECT_EQ(tool->log[1], "notify0");
    // A handle that projects its own drag passes state 0 at the start only.
    EXPECT_EQ(named->states, (std::vector<int>{0, 2, 2, 2, 3}));
    named->Disconnect();
    // A fixed handle never moves itself: DragTo answers false and never
    // gives its host side a frame, while its steps still reach the tool.
    const auto fixed = HevKrMakeRef<PointHandle>(tool.Get(), HevKrWString(u"Position"), true);
    TestHandleHost* host = LastHost();
    EXPECT_FALSE(fixed->DragTo(Krx3DAxis(Krx3DPoint(1, 2, 3))));
    Krx3DAxis frame;
    fixed->GetAxis(frame);
    Krx3DPoint o;
    frame.GetOrigin(o);
    EXPECT_EQ(o, Krx3DPoint());
    tool->toolStates.clear();
    Drag();
    // Counts from the handle's creation, so it covers both the refused DragTo and the whole mouse
    // drag.
    EXPECT_EQ(host->setAxisCalls, 0);
    EXPECT_EQ(fixed->states, (std::vector<int>{1, 2, 2, 2, 3}));
    fixed->Disconnect();
}

TEST_F(HandleDrag, HandleReleasedFromInsideItsOwnDragEndIsSafe) {
    // The tool drops the handle while the release is processed.
    class DroppingTool : public RecordingTool {
    public:
        // Replaces the recording version, so toolStates stays empty here. The reference is dropped
        // last, because h may be destroyed by it and must not be used afterwards.
        void OnHandleEditState(HevKrUI3DHandle* h, const HevKrUIEditState& edit) override {
            if (edit.state == 3 && h != nullptr) {
                h->Disconnect();
                RemoveChild(h);
                held.Reset();
            }
        }
        HevKrRefPtr<HevKrUI3DHandle> held;
    };
    const auto dropping = HevKrMakeRef<DroppingTool>();
    dropping->SetMoveMode(0);
    // The tool's member holds the test's only reference to the handle. A local copy would keep the
    // handle alive through the release and defeat the test.
    dropping->held = HevKrMakeRef<PointHandle>(dropping.Get(), HevKrWString());
    Drag();
    EXPECT_FALSE(dropping->held);
    EXPECT_EQ(dropping->GetChildCount(), 0);
}

}  // namespace

// The plane tool with the UI host services: its handles are aimed at and
// dragged by scripted mouse items through the views' message filter, in a
// view whose camera the test sets; what the drags write into the frame
// parameter is checked against geometry computed here with OpenCASCADE.
#include <gtest/gtest.h>

#include <Extrema_ExtElC.hxx>
#include <Extrema_POnCurv.hxx>
#include <IntAna_IntConicQuad.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "host/services/tests/HostCursorLineTestSupport.h"
#include "host/services/HevKrUI3DHandleImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostViewTestSupport.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DLineHandleReps.h"
#include "interaction/handles/HevKrUI3DMovePlaneHandle.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUIContextMenuImpl.h"
#include "interaction/tools/HevKrUIDlgDirectionContext.h"
#include "interaction/tools/HevKrUIDlgEditWindows.h"
#include "interaction/tools/HevKrUIPlaneToolContext.h"
#include "interaction/tools/tests/DirectionSettingsTestSupport.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

using PT = HevKrUI3DPlaneTool;

std::string PlaneDragItem(const char* action, int x, int y, const char* mods = "") {
    return std::string("mouse ") + action + " left " + std::to_string(x) + " " + std::to_string(y) + mods + "\n";
}

// The edit-plane window, recording whether it is shown.
class PlaneDragFakeWindow : public HevKrEditPlaneWindowInterface {
public:
    explicit PlaneDragFakeWindow(HevKrEditPresenterInterface*) { ++Made(); }
    static int& Made() {
        static int made = 0;
        return made;
    }
    void SetParameters(HevKrParList*) override {}
    void Show(bool show) override { visible = show; }
    bool IsVisible() override { return visible; }
    bool visible = false;
};

class PlaneToolDrag : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        ON_SimpleArray<CRhinoView*> views;
        RhinoApp().ActiveDoc()->GetViewList(views);
        view = views[0];
        RhinoApp().ActiveDoc()->SetActiveView(view);
        HevKrInstallUIHostServices();
        HevKrMouseEventListenerRHN::GetInstance().Enable();
        SetEditPlaneWindowFactory(new HevKrSimpleFabricForwardArg<HevKrEditPlaneWindowInterface, PlaneDragFakeWindow,
                                                                  HevKrEditPresenterInterface*>());
    }
    void TearDown() override {
        if (tool) {
            tool->Disconnect();
            tool.Reset();
        }
        if (root) {
            root->Disconnect();
        }
        SetEditPlaneWindowFactory(nullptr);
        HevKrMouseEventListenerRHN::GetInstance().Disable();
        HevKrRemoveUIHostServices();
        HevKrUI3DHandle::SetGlobalModifiers(0);
        zh::ResetInputState();
    }
    // The dialog: the frame parameter (with the reference kind), a scale
    // point, the compass-edit state; then the tool bound to it.
    void MakeTool(bool positionOnly = false, int menuFlags = 1, int referenceKind = 0) {
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        plane = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Plane"), HevKrParKindFrame, true, false, false,
                                              referenceKind);
        plane->SetDoubles({0, 0, 1, 1, 0, 0, 0, 0, 0});  // normal, X axis, origin
        group->AddParameter(plane);
        scale = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Scale"), HevKrParKindPoint);
        scale->SetDoubles({300.0, 300.0, 300.0});
        group->AddParameter(scale);
        compassEdit = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"CompassEdit"), HevKrParKindBool);
        compassEdit->SetBool(false);
        group->AddParameter(compassEdit);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        root->SetParameter(group.Get());
        tool = HevKrMakeRef<PT>(root.Get(), HevKrString("PlaneTool"), HevKrWString(u"Plane"), 15.0, false, true,
                                false, positionOnly, menuFlags, 0);
        tool->InitFromParameter();
    }
    // A camera at the distance looking along the direction (parallel or
    // perspective), with the half height of the view's frustum.
    void SetCamera(const ON_3dVector& look, const ON_3dVector& up, bool parallel, double halfHeight) {
        ON_Viewport vp = view->ActiveViewport().VP();
        ON_3dVector dir = look;
        dir.Unitize();
        vp.SetProjection(parallel ? ON::parallel_view : ON::perspective_view);
        ASSERT_TRUE(vp.SetCameraLocation(ON_3dPoint(0, 0, 0) - dir * 40.0));
        ASSERT_TRUE(vp.SetCameraDirection(dir));
        ASSERT_TRUE(vp.SetCameraUp(up));
        double aspect = 1.0;
        vp.GetScreenPortAspect(aspect);
        ASSERT_TRUE(vp.SetFrustum(-halfHeight * aspect, halfHeight * aspect, -halfHeight, halfHeight,
                                  parallel ? 1.0 : 5.0, 100.0));
        ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
        if (tool) {
            tool->UpdateViewFlags();
        }
    }
    void Pixel(const Krx3DPoint& p, int& x, int& y) const {
        host_test::PixelOf(*view, p, x, y);
    }
    gp_Lin FrustumLine(int x, int y) const {
        return host_test::CursorLineOf(*view, x, y);
    }
    static bool Hovered(HevKrUI3DHandle* handle) {
        auto* host = dynamic_cast<HevKrUI3DHandleHostImpl*>(handle->GetHost());
        return host != nullptr && host->GetImpl()->IsHovered();
    }
    // Moves the cursor from the pixel along the screen direction until the
    // handle is the hovered one; false when it never is within the range.
    // One frame of the view: the drawables place themselves for picking.
    void DrawFrame() {
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        zh::DrawViewFrame(*view, pipeline);
    }
    bool Aim(HevKrUI3DHandle* handle, int x0, int y0, double dx, double dy, int& x, int& y) {
        DrawFrame();
        const double len = std::hypot(dx, dy);
        for (int step = 0; step < 400; ++step) {
            x = x0 + static_cast<int>(std::lround(dx / len * step));
            y = y0 + static_cast<int>(std::lround(dy / len * step));
            zh::RunMacro(PlaneDragItem("move", x, y), "aim");
            if (Hovered(handle)) {
                return true;
            }
        }
        return false;
    }
    // Out from the pixel in every direction in turn (sixteen about it) to
    // the first pixel where the handle is hovered: a label beside a point
    // stands on whichever side the frame leaves it room.
    bool AimAround(HevKrUI3DHandle* handle, int x0, int y0, int& x, int& y) {
        for (int k = 0; k < 16; ++k) {
            const double a = k * 3.14159265358979323846 / 8.0;
            if (Aim(handle, x0, y0, std::cos(a), std::sin(a), x, y)) {
                return true;
            }
        }
        return false;
    }
    // Press at the pixel, moves through the points, release at the last.
    void Drag(int x, int y, const std::vector<std::pair<int, int>>& moves, const char* mods = "") {
        std::string macro = PlaneDragItem("down", x, y, mods);
        for (const auto& m : moves) {
            macro += PlaneDragItem("move", m.first, m.second, mods);
        }
        macro += PlaneDragItem("up", moves.back().first, moves.back().second, mods);
        EXPECT_TRUE(zh::RunMacro(macro, "drag"));
    }
    Krx3DAxis WrittenFrame() {
        HevKrRefPtr<HevKrParValue> value(plane.Get());
        HevKrParValueAccess access(value);
        access.Refresh();
        return Krx3DAxis(access.GetPlane());
    }
    static Krx3DPoint Origin(const Krx3DAxis& f) {
        Krx3DPoint o;
        f.GetOrigin(o);
        return o;
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> plane;
    HevKrRefPtr<HevKrParUIValue> scale;
    HevKrRefPtr<HevKrParUIValue> compassEdit;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<PT> tool;
};

TEST_F(PlaneToolDrag, TheDefaultGumballSizeGivesArrowsAndArcsOfItsScreenUnits) {
    MakeTool();
    EXPECT_DOUBLE_EQ(tool->GetSize(), 25.0);  // the option wins over the 15 passed
    Krx3DPoint a, b;
    ASSERT_TRUE(tool->GetMoveLine(PT::kMoveX, a, b));
    EXPECT_NEAR((b - a).Length(), 20.0, 1e-12);
    ASSERT_TRUE(tool->GetMoveLine(PT::kMoveZ, a, b));
    EXPECT_NEAR((b - a).Length(), 36.0, 1e-12);
    Krx3DVector axis, start;
    double radius = 0.0;
    ASSERT_TRUE(tool->GetRotateArc(PT::kRotateZ, axis, start, radius));
    EXPECT_DOUBLE_EQ(radius, 20.0);
}

TEST_F(PlaneToolDrag, LookingDownZADragUpMovesTheOriginATenthPerPixelAtAnyZoom) {
    MakeTool();
    for (double halfHeight : {10.0, 3.0}) {
        SetCamera(ON_3dVector(0, 0, -1), ON_3dVector(0, 1, 0), true, halfHeight);
        HevKrUI3DHandle* normalView = tool->GetHandle(PT::kMoveZNormalView);
        EXPECT_TRUE(normalView->IsHandleVisible());
        EXPECT_FALSE(tool->GetHandle(PT::kPlaneYZ)->IsHandleVisible());
        EXPECT_FALSE(tool->GetHandle(PT::kPlaneXZ)->IsHandleVisible());
        EXPECT_TRUE(tool->GetHandle(PT::kPlaneXY)->IsHandleVisible());

        const Krx3DPoint before = Origin(tool->GetFrame());
        int ox = 0, oy = 0;
        Pixel(before, ox, oy);
        // The normal-view arrow points to (-1, -1) in the frame: down-left on
        // the screen of this camera.
        int x = 0, y = 0;
        ASSERT_TRUE(Aim(normalView, ox, oy, -1.0, 1.0, x, y)) << halfHeight;
        Drag(x, y, {{x, y - 4}, {x, y - 7}, {x, y - 10}});
        const Krx3DPoint after = Origin(tool->GetFrame());
        EXPECT_NEAR(after.GetZ() - before.GetZ(), 1.0, 1e-9) << halfHeight;
        EXPECT_NEAR(after.GetX(), before.GetX(), 1e-9);
        EXPECT_NEAR(after.GetY(), before.GetY(), 1e-9);
        EXPECT_LT((Origin(WrittenFrame()) - after).Length(), 1e-9);
        zh::RunMacro(PlaneDragItem("move", x + 300, y + 200), "away");
    }
}

TEST_F(PlaneToolDrag, ADragOnTheZArcTurnsTheFrameByTheAngleBetweenThePickedPoints) {
    MakeTool();
    SetCamera(ON_3dVector(-1.0, 1.7, -1.2), ON_3dVector(0, 0, 1), false, 2.0);
    HevKrUI3DHandle* arc = tool->GetHandle(PT::kRotateZ);
    // Aim at the middle of the arc (45 degrees between X and Y).
    Krx3DPoint mid;
    {
        int ox = 0, oy = 0, mx = 0, my = 0;
        Pixel(Krx3DPoint(), ox, oy);
        Pixel(Krx3DPoint(1, 1, 0), mx, my);
        int x = 0, y = 0;
        ASSERT_TRUE(Aim(arc, ox, oy, mx - ox, my - oy, x, y));
        // The point the pick found on the arc, where the turn starts.
        auto* host = dynamic_cast<HevKrUI3DHandleHostImpl*>(arc->GetHost());
        ASSERT_NE(host, nullptr);
        Krx3DPoint picked;
        host->GetHoverPoint(picked);
        // Across the arc on the screen.
        const double len = std::hypot(mx - ox, my - oy);
        const double px = -(my - oy) / len, py = (mx - ox) / len;
        std::vector<std::pair<int, int>> moves;
        for (int k : {8, 16, 24}) {
            moves.emplace_back(x + static_cast<int>(std::lround(px * k)), y + static_cast<int>(std::lround(py * k)));
        }
        // Pressed and moved: the arc's drawable shows the angle turned so far.
        std::string macro = PlaneDragItem("down", x, y);
        for (const auto& m : moves) {
            macro += PlaneDragItem("move", m.first, m.second);
        }
        ASSERT_TRUE(zh::RunMacro(macro, "turn"));
        HevKrRefPtr<HevKrUI3DHandleRep> rep;
        arc->GetRep(rep);
        auto* arcRep = dynamic_cast<HevKrUI3DRotateLineHandleRep*>(rep.Get());
        ASSERT_NE(arcRep, nullptr);
        EXPECT_TRUE(arcRep->IsAngleShown());
        const double shownWhileDragging = arcRep->GetShownAngle();
        ASSERT_TRUE(zh::RunMacro(PlaneDragItem("up", moves.back().first, moves.back().second), "release"));
        EXPECT_FALSE(arcRep->IsAngleShown());
        // Where the last cursor line meets the plane of the turn.
        const gp_Pln pln(gp_Pnt(0, 0, picked.GetZ()), gp_Dir(0, 0, 1));
        IntAna_IntConicQuad meet(FrustumLine(moves.back().first, moves.back().second), pln, 1e-12);
        ASSERT_TRUE(meet.IsDone() && meet.NbPoints() == 1);
        const gp_Vec u1(picked.GetX(), picked.GetY(), 0.0);
        const gp_Vec u2(meet.Point(1).X(), meet.Point(1).Y(), 0.0);
        const double angle = u1.AngleWithRef(u2, gp_Vec(0, 0, 1));
        ASSERT_GT(std::fabs(angle), 0.01);
        Krx3DVector xAxis, yAxis, zAxis;
        tool->GetFrame().GetAxes(xAxis, yAxis, zAxis);
        EXPECT_NEAR(std::atan2(xAxis.GetY(), xAxis.GetX()), angle, 1e-9);
        EXPECT_NEAR(shownWhileDragging, std::fabs(angle), 1e-9);
        EXPECT_LT((zAxis - Krx3DVector(0, 0, 1)).Length(), 1e-12);
        EXPECT_LT(Origin(tool->GetFrame()).DistanceTo(Krx3DPoint()), 1e-12);
        Krx3DVector wx, wy, wz;
        WrittenFrame().GetAxes(wx, wy, wz);
        EXPECT_LT((wx - xAxis).Length(), 1e-9);
    }
}


// The handles shown, by index.
std::vector<int> PlaneDragShown(const PT& tool) {
    std::vector<int> shown;
    for (int i = 0; i < PT::kHandleCount; ++i) {
        if (tool.GetHandle(i) != nullptr && tool.GetHandle(i)->IsHandleVisible()) {
            shown.push_back(i);
        }
    }
    return shown;
}

const ON_3dVector kPlaneDragOblique(-1.0, 1.7, -1.2);

TEST_F(PlaneToolDrag, ScalingReversesTheArrowsAndAScaleDragWritesThreeFactorsAndLeavesTheFrame) {
    MakeTool();
    tool->BindScaling3D(HevKrWString(u"Scale"));
    const Krx3DVector axes[3] = {Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)};
    for (int i : {PT::kMoveX, PT::kMoveY, PT::kMoveZ}) {
        Krx3DPoint a, b;
        ASSERT_TRUE(tool->GetMoveLine(i, a, b));
        EXPECT_LT((b - a).Dot(axes[i - PT::kMoveX]), 0.0) << i;
    }
    SetCamera(kPlaneDragOblique, ON_3dVector(0, 0, 1), false, 2.0);
    HevKrUI3DHandle* sx = tool->GetHandle(PT::kScaleX);
    ASSERT_NE(sx, nullptr);
    int ox = 0, oy = 0, ex = 0, ey = 0, x = 0, y = 0;
    Pixel(Krx3DPoint(), ox, oy);
    Pixel(Krx3DPoint(1, 0, 0), ex, ey);
    ASSERT_TRUE(Aim(sx, ox, oy, ex - ox, ey - oy, x, y));
    const int x1 = x + (ex - ox) / 4, y1 = y + (ey - oy) / 4;
    Drag(x, y, {{x + (ex - ox) / 8, y + (ey - oy) / 8}, {x1, y1}});
    // The way the host drags along X: from the press's cursor line start,
    // along X, to the point nearest the last cursor line.
    // The host's cursor line runs from the near end of the frustum line.
    ON_Line pressLine;
    ASSERT_TRUE(view->ActiveViewport().VP().GetFrustumLine(x, y, pressLine));
    const gp_Pnt nearEnd(pressLine.to.x, pressLine.to.y, pressLine.to.z);
    const gp_Lin through(nearEnd, gp_Dir(1, 0, 0));
    Extrema_ExtElC ext(through, FrustumLine(x1, y1), 1e-12);
    ASSERT_TRUE(ext.IsDone() && ext.NbExt() >= 1);
    Extrema_POnCurv onThrough, onLast;
    ext.Points(1, onThrough, onLast);
    const double moved = onThrough.Value().X() - nearEnd.X();
    ASSERT_GT(std::fabs(moved), 0.01);
    const std::vector<double> factors = scale->GetDoubles();
    ASSERT_EQ(factors.size(), 3u);
    EXPECT_NEAR(factors[0], 300.0 + moved, 1e-9);
    EXPECT_EQ(factors[1], 300.0);
    EXPECT_EQ(factors[2], 300.0);
    double fx = 0, fy = 0, fz = 0;
    tool->GetScaleFactors(fx, fy, fz);
    EXPECT_EQ(fx, factors[0]);
    // The frame stays where it was.
    EXPECT_EQ(Origin(tool->GetFrame()).DistanceTo(Krx3DPoint()), 0.0);
    EXPECT_EQ(Origin(WrittenFrame()).DistanceTo(Krx3DPoint()), 0.0);
}

TEST_F(PlaneToolDrag, WithoutTheZAxisOnlyTheInPlaneHandlesStayAndTheMenuFrameGoes) {
    MakeTool();
    SetCamera(kPlaneDragOblique, ON_3dVector(0, 0, 1), false, 2.0);
    ASSERT_NE(tool->GetContextFrame(), nullptr);
    tool->SetZAxisSwitch(false);
    EXPECT_EQ(PlaneDragShown(*tool),
              (std::vector<int>{PT::kPosition, PT::kMoveX, PT::kMoveY, PT::kRotateZ, PT::kSetX, PT::kSetY}));
    EXPECT_EQ(tool->GetContextFrame(), nullptr);
    EXPECT_EQ(tool->GetContextMenu(), nullptr);
}

TEST_F(PlaneToolDrag, APositionOnlyToolShowsThePositionAndTheZMoves) {
    MakeTool(true);
    EXPECT_EQ(tool->GetContextMenu(), nullptr);
    SetCamera(kPlaneDragOblique, ON_3dVector(0, 0, 1), false, 2.0);
    EXPECT_EQ(PlaneDragShown(*tool), (std::vector<int>{PT::kPosition, PT::kMoveZ}));
    SetCamera(ON_3dVector(0, 0, -1), ON_3dVector(0, 1, 0), true, 10.0);
    EXPECT_EQ(PlaneDragShown(*tool), (std::vector<int>{PT::kPosition, PT::kMoveZ, PT::kMoveZNormalView}));
}

// Picks the menu entry of the tool's frame by name.
bool PlaneDragPick(PT& tool, const char* name) {
    HevKrUIPlaneToolContext* frame = tool.GetContextFrame();
    for (const auto& e : frame->GetEntries()) {
        if (std::string(e->name.GetData(), static_cast<size_t>(e->name.GetLength())) == name) {
            return tool.GetContextMenu()->GetImplementation()->ChooseItem(e->firstId);
        }
    }
    return false;
}

class PlaneDragModifyCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(PlaneDragModifyCounter, HevKrEventSubscriber)
    void OnModify(HevKrUI3DPlaneModifyEvent&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

TEST_F(PlaneToolDrag, SetZKeepsTheOriginTakesTheWorldAxesAndNormalHidesUntilAnotherCommand) {
    MakeTool();
    SetCamera(kPlaneDragOblique, ON_3dVector(0, 0, 1), false, 2.0);
    // A frame with Z along world X at (3, -2, 5).
    plane->SetDoubles({1, 0, 0, 0, 1, 0, 3, -2, 5});
    tool->InitFromParameter();
    Krx3DVector z0;
    tool->GetFrame().GetZAxis(z0);
    ASSERT_LT((z0 - Krx3DVector(1, 0, 0)).Length(), 1e-12);

    PlaneDragModifyCounter counter;
    counter.Subscribe(tool->GetContextFrame(), HevKrUI3DPlaneModifyEvent(), &PlaneDragModifyCounter::OnModify, 0);
    ASSERT_TRUE(PlaneDragPick(*tool, "SetZ"));
    EXPECT_EQ(counter.count, 1);
    for (const Krx3DAxis& f : {tool->GetFrame(), WrittenFrame()}) {
        EXPECT_LT(Origin(f).DistanceTo(Krx3DPoint(3, -2, 5)), 1e-12);
        Krx3DVector x, y, z;
        f.GetAxes(x, y, z);
        EXPECT_LT((x - Krx3DVector(1, 0, 0)).Length() + (y - Krx3DVector(0, 1, 0)).Length() +
                      (z - Krx3DVector(0, 0, 1)).Length(),
                  1e-12);
    }

    ASSERT_TRUE(PlaneDragPick(*tool, "Normal"));
    EXPECT_TRUE(tool->IsCustomPlaneMode());
    EXPECT_TRUE(PlaneDragShown(*tool).empty());
    // An axis-system choice keeps them hidden, another orientation shows them.
    HevKrUIPlaneToolContext* frame = tool->GetContextFrame();
    frame->UpdateDepFromUI(frame->GetCommandValue(HevKrUIPlaneToolContext::kSetAX), 0, 0, false, -1);
    EXPECT_TRUE(PlaneDragShown(*tool).empty());
    ASSERT_TRUE(PlaneDragPick(*tool, "SetY"));
    EXPECT_FALSE(tool->IsCustomPlaneMode());
    EXPECT_FALSE(PlaneDragShown(*tool).empty());
}

TEST_F(PlaneToolDrag, FreezingLocksMovesForObjectFramesAndOnlyTiltsForDirections) {
    struct Row {
        int kind;
        bool moveX, rotateX, rotateZ;
    };
    for (const Row& row : {Row{8, false, false, false}, Row{5, true, false, true}, Row{0, true, true, true}}) {
        MakeTool(false, 1, row.kind);
        HevKrUIPlaneToolContext* frame = tool->GetContextFrame();
        HevKrParUIValue* freeze = frame->GetCommandValue(HevKrUIPlaneToolContext::kPlaneFreeze);
        freeze->SetBool(true);
        frame->UpdateDepFromUI(freeze, 0, 0, false, -1);
        EXPECT_TRUE(tool->IsRestricted()) << row.kind;
        EXPECT_EQ(tool->GetHandle(PT::kMoveX)->GetEnabledState(), row.moveX) << row.kind;
        EXPECT_EQ(tool->GetHandle(PT::kRotateX)->GetEnabledState(), row.rotateX) << row.kind;
        EXPECT_EQ(tool->GetHandle(PT::kRotateZ)->GetEnabledState(), row.rotateZ) << row.kind;
        EXPECT_FALSE(tool->GetPositionHandle()->IsPickAllowed());
        tool->Disconnect();
        root->Disconnect();
    }
}

TEST_F(PlaneToolDrag, ClicksOnTheVLabelOrTheOriginOpenTheWindowOrWithAKeyTheCompassEdit) {
    MakeTool();
    SetCamera(kPlaneDragOblique, ON_3dVector(0, 0, 1), false, 2.0);
    int ox = 0, oy = 0, x = 0, y = 0;
    Pixel(Krx3DPoint(), ox, oy);
    // The "V" label stands beside the origin: its handle has no axis.
    HevKrUI3DHandle* setC = tool->GetHandle(PT::kSetC);
    ASSERT_TRUE(AimAround(setC, ox, oy, x, y));
    const int made = PlaneDragFakeWindow::Made();
    EXPECT_TRUE(zh::RunMacro(PlaneDragItem("dbl", x, y), "click"));
    EXPECT_EQ(PlaneDragFakeWindow::Made(), made + 1);
    ASSERT_NE(tool->GetEditWindow(), nullptr);
    auto* window = dynamic_cast<PlaneDragFakeWindow*>(tool->GetEditWindow()->GetWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->visible);
    // A nudge in the window moves the gumball and writes the frame.
    HevKrParUI* list = tool->GetEditWindow()->GetParameterList();
    HevKrRefPtr<HevKrParValue> button = list->GetValue(HevKrWString(u"XPosIncr"));
    button->SetBool(true);
    button->UpdateDependencies(button->GetFirstId(), true);
    EXPECT_LT(Origin(tool->GetFrame()).DistanceTo(Krx3DPoint(10, 0, 0)), 1e-12);
    EXPECT_LT(Origin(WrittenFrame()).DistanceTo(Krx3DPoint(10, 0, 0)), 1e-12);
    // Cancel puts the frame back and closes the window.
    tool->GetEditWindow()->Cancel();
    EXPECT_LT(Origin(tool->GetFrame()).DistanceTo(Krx3DPoint()), 1e-12);
    EXPECT_FALSE(window->visible);

    // The origin marker, with Ctrl and with Shift: the compass edit.
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    ASSERT_TRUE(options);
    HevKrRefPtr<HevKrParUIValue> type = options->GetOption(HevKrWString(u"CompassEditType"));
    ASSERT_TRUE(type);
    // The origin marker is a plain point of the base container, which the
    // conduit of this host does not pick: its click is sent by its host side
    // as the double click would, with the modifier bits of the mouse item.
    HevKrUI3DHandle* position = tool->GetHandle(PT::kPosition);
    auto* host = dynamic_cast<HevKrUI3DHandleHostImpl*>(position->GetHost());
    ASSERT_NE(host, nullptr);
    auto click = [&](int bits) {
        HevKrUI3DHandle::SetGlobalModifiers(bits);
        host->GetImpl()->NotifyEdit();
        HevKrUI3DHandle::SetGlobalModifiers(0);
    };
    click(1);
    EXPECT_EQ(type->GetInt(), 1);
    EXPECT_TRUE(compassEdit->GetBool());
    compassEdit->SetBool(false);
    click(2);
    EXPECT_EQ(type->GetInt(), 2);
    EXPECT_TRUE(compassEdit->GetBool());
    EXPECT_EQ(PlaneDragFakeWindow::Made(), made + 1);  // no new window
    // With Ctrl on the "V" label through the mouse as well.
    type->SetInt(0);
    Pixel(Origin(tool->GetFrame()), ox, oy);
    ASSERT_TRUE(AimAround(setC, ox, oy, x, y));
    EXPECT_TRUE(zh::RunMacro(PlaneDragItem("dbl", x, y, " +ctrl"), "click"));
    EXPECT_EQ(type->GetInt(), 1);
    // A plain click on the origin opens the window again.
    click(0);
    EXPECT_EQ(PlaneDragFakeWindow::Made(), made + 2);
    type->SetInt(0);
}


TEST_F(PlaneToolDrag, AClonePassesTheScalingOnlyWhenTheSourceHasIt) {
    MakeTool();
    for (bool scaled : {false, true}) {
        if (scaled) {
            tool->BindScaling3D(HevKrWString(u"Scale"));
        }
        HevKrRefPtr<HevKrUIBase> out;
        tool->Clone(out);
        auto* clone = dynamic_cast<PT*>(out.Get());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetHandle(PT::kScaleX) != nullptr, scaled);
        EXPECT_EQ(clone->GetArrowDirection(), scaled ? -1 : 1);
        EXPECT_DOUBLE_EQ(clone->GetSize(), tool->GetSize());
        clone->Disconnect();
    }
}


TEST_F(PlaneToolDrag, LockingTurnsAndAllMovesClosesTheEditWindowAndGreysTheHandles) {
    MakeTool();
    SetCamera(kPlaneDragOblique, ON_3dVector(0, 0, 1), false, 2.0);
    tool->OnHandleClick(tool->GetHandle(PT::kSetC));
    ASSERT_NE(tool->GetEditWindow(), nullptr);
    auto* window = dynamic_cast<PlaneDragFakeWindow*>(tool->GetEditWindow()->GetWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->visible);
    auto attributes = HevKrMakeRef<HevKrParUIToolAttr>();
    attributes->SetOrientationFixed(true);
    attributes->SetPositionFixed(true);
    tool->ApplyToolAttr(attributes.Get(), nullptr);
    EXPECT_FALSE(window->visible);
    for (int i : {PT::kMoveX, PT::kMoveY, PT::kMoveZ, PT::kRotateX, PT::kRotateZ, PT::kPlaneXY, PT::kPosition}) {
        EXPECT_FALSE(tool->GetHandle(i)->GetEnabledState()) << i;
    }
    // Only the turns locked: the moves come back.
    attributes->SetPositionFixed(false);
    tool->ApplyToolAttr(attributes.Get(), nullptr);
    EXPECT_TRUE(tool->GetHandle(PT::kMoveX)->GetEnabledState());
    EXPECT_FALSE(tool->GetHandle(PT::kRotateZ)->GetEnabledState());
}

TEST_F(PlaneToolDrag, AnAttachedDirectionContextSetsTheFrameAndItsNormalChoiceHidesTheHandles) {
    MakeTool();
    SetCamera(kPlaneDragOblique, ON_3dVector(0, 0, 1), false, 2.0);
    // The dialog's "GeoCtl" group and the menu that holds the context.
    auto geo = HevKrMakeRef<HevKrParList>(HevKrWString(u"PlaneGeoCtl"));
    AddDirectionContextSettings(geo.Get());
    group->AddList(geo);
    auto menu = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString("DialogMenu"));
    menu->SetParent(root.Get());
    auto context = HevKrMakeRef<HevKrUIDlgDirectionContext>(menu.Get(), HevKrString("DirectionContextFrame"),
                                                             HevKrUIDlgDirectionContext::kNormalEntry,
                                                             HevKrWString(u"Plane"));
    menu->AddFrame(context.Get());
    tool->AttachDirectionContext(context.Get());
    auto pick = [&](const char* name) {
        for (const auto& e : context->GetEntries()) {
            if (std::string(e->name.GetData(), static_cast<size_t>(e->name.GetLength())) == name) {
                return menu->GetImplementation()->ChooseItem(e->firstId);
            }
        }
        return false;
    };
    ASSERT_TRUE(pick("SetX"));
    Krx3DVector x, y, z;
    tool->GetFrame().GetAxes(x, y, z);
    EXPECT_LT((z - Krx3DVector(1, 0, 0)).Length(), 1e-12);
    WrittenFrame().GetAxes(x, y, z);
    EXPECT_LT((z - Krx3DVector(1, 0, 0)).Length(), 1e-12);
    ASSERT_TRUE(pick("Normal"));
    EXPECT_TRUE(tool->IsCustomPlaneMode());
    EXPECT_TRUE(PlaneDragShown(*tool).empty());
    ASSERT_TRUE(pick("SetZ"));
    EXPECT_FALSE(tool->IsCustomPlaneMode());
    EXPECT_FALSE(PlaneDragShown(*tool).empty());
    context->Disconnect();
    menu->Disconnect();
}

// The frame handles are action handles: a click on "X" without keys turns
// the frame so that X is world Y, Y world Z and Z world X, and the dialog's
// frame takes it.
TEST_F(PlaneToolDrag, AClickOnTheXLabelTurnsTheFrameOntoTheWorldAxes) {
    MakeTool();
    SetCamera(kPlaneDragOblique, ON_3dVector(0, 0, 1), false, 2.0);
    HevKrUI3DHandle* setX = tool->GetHandle(PT::kSetX);
    ASSERT_NE(dynamic_cast<HevKrUI3DActionHandle*>(setX), nullptr);
    int ox = 0, oy = 0, ex = 0, ey = 0, x = 0, y = 0;
    Pixel(Krx3DPoint(), ox, oy);
    Pixel(Krx3DPoint(1, 0, 0), ex, ey);
    ASSERT_TRUE(Aim(setX, ox, oy, ex - ox, ey - oy, x, y));
    Drag(x, y, {{x, y}});
    Krx3DVector fx, fy, fz;
    tool->GetFrame().GetAxes(fx, fy, fz);
    EXPECT_LT((fx - Krx3DVector(0, 1, 0)).Length(), 1e-12);
    EXPECT_LT((fy - Krx3DVector(0, 0, 1)).Length(), 1e-12);
    EXPECT_LT((fz - Krx3DVector(1, 0, 0)).Length(), 1e-12);
    EXPECT_LT(Origin(tool->GetFrame()).DistanceTo(Krx3DPoint()), 1e-12);
    Krx3DVector wx, wy, wz;
    WrittenFrame().GetAxes(wx, wy, wz);
    EXPECT_LT((wx - fx).Length(), 1e-12);
    EXPECT_LT((wz - fz).Length(), 1e-12);
}

// "AGeoDim" reaches the position handle's snap state, for the states the
// handle has (-1 to 2) only.
TEST_F(PlaneToolDrag, TheGeometryDimensionReachesThePositionHandlesSnapState) {
    MakeTool();
    auto geoDim = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"GeoDim"), HevKrParKindInt);
    geoDim->SetInt(-1);
    group->AddParameter(geoDim);
    tool->BindGeoDim(HevKrWString(u"GeoDim"));
    HevKrUI3DHandleHost* host = tool->GetHandle(PT::kPosition)->GetHost();
    ASSERT_NE(host, nullptr);
    geoDim->SetInt(1);
    root->RouteParModify(geoDim.Get());
    EXPECT_EQ(tool->GetGeoDim(), 1);
    EXPECT_EQ(host->GetRequestedSnapState(), 1);
    geoDim->SetInt(5);
    root->RouteParModify(geoDim.Get());
    EXPECT_EQ(tool->GetGeoDim(), 5);
    EXPECT_EQ(host->GetRequestedSnapState(), 1);
}

// An object picked into the frame's "_Sel" selection: the gumball snaps onto
// it (a line: its start, Z along it; a point: the origin there), the
// dialog's frame takes it and the selection keeps the object.
TEST_F(PlaneToolDrag, APickIntoTheSelectionSnapsTheFrameOntoTheObject) {
    MakeTool(false, 1, 3);
    auto selection = HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(u"Plane_Sel"), HevKrParKindFeatureInput, true);
    group->AddParameter(selection);
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    const ON_3dPoint a(1, 2, 3), b(1, 5, 7);
    const CRhinoObject* lineObject = doc->AddCurveObject(ON_LineCurve(a, b));
    const CRhinoObject* pointObject = doc->AddPointObject(ON_3dPoint(-4, 0.5, 2));
    ASSERT_NE(lineObject, nullptr);
    ASSERT_NE(pointObject, nullptr);
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> picked;
    auto pick = [&](const CRhinoObject* object) {
        selection->RemoveAllBRepAccesses();
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        picked.push_back(HevKrFeatureInfo::FromObject(object));
        item->SetFeatureInfo(picked.back().Get());
        selection->AddBRepAccess(item.Get());
        root->RouteParModify(selection.Get());
    };
    // Not the dialog's active selection: nothing moves.
    pick(lineObject);
    EXPECT_LT(Origin(tool->GetFrame()).DistanceTo(Krx3DPoint()), 1e-12);

    selection->SetActive(true);
    pick(lineObject);
    const Krx3DVector along = Krx3DVector(b.x - a.x, b.y - a.y, b.z - a.z) * 0.2;  // length 5
    Krx3DVector x, y, z;
    tool->GetFrame().GetAxes(x, y, z);
    EXPECT_LT(Origin(tool->GetFrame()).DistanceTo(Krx3DPoint(a.x, a.y, a.z)), 1e-12);
    EXPECT_LT((z - along).Length(), 1e-12);
    EXPECT_NEAR(x.Dot(z), 0.0, 1e-12);
    EXPECT_NEAR(y.Dot(z), 0.0, 1e-12);
    EXPECT_LT(Origin(WrittenFrame()).DistanceTo(Krx3DPoint(a.x, a.y, a.z)), 1e-12);
    Krx3DVector wx, wy, wz;
    WrittenFrame().GetAxes(wx, wy, wz);
    EXPECT_LT((wz - along).Length(), 1e-12);
    ASSERT_EQ(selection->GetBRepAccessCount(), 1);
    EXPECT_TRUE(selection->GetBRepAccess(0)->GetFeatureInfo()->IsSameObject(
        HevKrFeatureInfo::FromObject(lineObject).Get()));

    pick(pointObject);
    EXPECT_LT(Origin(tool->GetFrame()).DistanceTo(Krx3DPoint(-4, 0.5, 2)), 1e-12);
    tool->GetFrame().GetAxes(x, y, z);
    EXPECT_LT((z - along).Length(), 1e-12);  // a point keeps the axes
    EXPECT_LT(Origin(WrittenFrame()).DistanceTo(Krx3DPoint(-4, 0.5, 2)), 1e-12);
}

// The compass edit, tool side: a modifier click starts it with the frame in
// "CompassEditPoints"; when the edit publishes its end on the global
// options, the frame takes the three points it left there. Points that span
// no frame are ignored.
TEST_F(PlaneToolDrag, TheCompassEditsEndMovesTheFrameToItsPoints) {
    MakeTool();
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    ASSERT_TRUE(options);
    HevKrRefPtr<HevKrParValue> points;
    options->GetRootList()->FindChildValue(HevKrWString(u"CompassEditPoints"), points);
    ASSERT_TRUE(points);
    HevKrUI3DHandle::SetGlobalModifiers(1);
    tool->OnHandleClick(tool->GetHandle(PT::kSetC));
    HevKrUI3DHandle::SetGlobalModifiers(0);
    EXPECT_TRUE(compassEdit->GetBool());
    std::vector<Krx3DPoint> started;
    {
        HevKrRefPtr<HevKrParValue> held = points;  // the access takes the reference
        HevKrParValueAccess access(held);
        access.Refresh();
        ASSERT_EQ(access.GetPoints(started), 3);
    }
    EXPECT_LT(started[0].DistanceTo(Krx3DPoint()), 1e-12);
    EXPECT_LT(started[1].DistanceTo(Krx3DPoint(1, 0, 0)), 1e-12);
    EXPECT_LT(started[2].DistanceTo(Krx3DPoint(0, 1, 0)), 1e-12);
    // The edit ends: a new origin and axes X = world Z, Y = world X.
    {
        HevKrRefPtr<HevKrParValue> held = points;  // the access takes the reference
        HevKrParValueAccess access(held);
        access.SetPoints({Krx3DPoint(2, 3, 4), Krx3DPoint(0, 0, 1), Krx3DPoint(1, 0, 0)});
    }
    HevKrUI3DPlaneEditEvent done;
    options->Publish(done, 0);
    Krx3DVector x, y, z;
    tool->GetFrame().GetAxes(x, y, z);
    EXPECT_LT(Origin(tool->GetFrame()).DistanceTo(Krx3DPoint(2, 3, 4)), 1e-12);
    EXPECT_LT((x - Krx3DVector(0, 0, 1)).Length(), 1e-12);
    EXPECT_LT((z - Krx3DVector(0, 1, 0)).Length(), 1e-12);
    EXPECT_LT(Origin(WrittenFrame()).DistanceTo(Krx3DPoint(2, 3, 4)), 1e-12);
    // Parallel axes span no frame: the frame stays.
    {
        HevKrRefPtr<HevKrParValue> held = points;  // the access takes the reference
        HevKrParValueAccess access(held);
        access.SetPoints({Krx3DPoint(9, 9, 9), Krx3DPoint(1, 0, 0), Krx3DPoint(2, 0, 0)});
    }
    options->Publish(done, 0);
    EXPECT_LT(Origin(tool->GetFrame()).DistanceTo(Krx3DPoint(2, 3, 4)), 1e-12);
}

}  // namespace

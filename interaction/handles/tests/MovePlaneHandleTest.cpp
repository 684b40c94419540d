// The plane tool's position handle at the edges of its frame rules: a new Z
// along the old Y, an axis without direction, two directions read and written
// back, a flip done twice, and the view plane as the drag plane of a hover.
// Expected frames come from OpenCASCADE's vector algebra.
#include <gtest/gtest.h>

#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/handles/HevKrUI3DMovePlaneHandle.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "model/features/HevKrParValueAccess.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

gp_Vec ToGp(const Krx3DVector& v) { return gp_Vec(v.GetX(), v.GetY(), v.GetZ()); }

double Off(const Krx3DVector& a, const gp_Vec& b) { return (ToGp(a) - b).Magnitude(); }

class MovePlaneHandle : public ::testing::Test {
protected:
    void SetUp() override {
        view = StartTopViewWithTestHandles();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        if (tool) {
            tool->Disconnect();
            tool.Reset();
        }
        if (root) {
            root->Disconnect();
        }
        StopTestHandles();
    }
    // The plane tool on a frame parameter of the kind, holding the numbers.
    void MakeTool(int kind, const std::vector<double>& numbers) {
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        frame = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Plane"), kind, true, false, false, 0);
        frame->SetDoubles(numbers);
        group->AddParameter(frame);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        root->SetParameter(group.Get());
        tool = HevKrMakeRef<HevKrUI3DPlaneTool>(root.Get(), HevKrString("PlaneTool"), HevKrWString(u"Plane"), 15.0,
                                                false, true, false, false, 1, 0);
        tool->InitFromParameter();
        handle = tool->GetPositionHandle();
        ASSERT_NE(handle, nullptr);
    }
    TestHandleHost* Host() const { return static_cast<TestHandleHost*>(handle->GetHost()); }
    void Edit() {
        HevKrUI3DEditState edit;
        edit.state = 2;
        handle->NotifyEditState(edit);
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> frame;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DPlaneTool> tool;
    HevKrUI3DMovePlaneHandle* handle = nullptr;
};

TEST_F(MovePlaneHandle, ADirectionAlongTheOldYTakesTheOtherBranch) {
    MakeTool(HevKrParKindDirection, {0, 1, 0});
    // The old frame: X = (1, 0, 0), Y = (0, 0, 1), Z = (0, -1, 0).
    const Krx3DVector x0(1, 0, 0), y0(0, 0, 1), z0(0, -1, 0);
    Host()->SetAxis(Krx3DAxis(Krx3DPoint(), x0, y0, z0));
    frame->SetDoubles({0, 0, 1});
    handle->UpdateFromValue(frame.Get());
    Krx3DAxis f;
    handle->GetOwnFrame(f);
    Krx3DVector x, y, z;
    f.GetAxes(x, y, z);
    // Y0 x Z vanishes: Y = unit(Z x X0), X = unit(Y x Z).
    const gp_Vec zg(0, 0, 1);
    const gp_Vec yg = zg.Crossed(ToGp(x0)).Normalized();
    const gp_Vec xg = yg.Crossed(zg).Normalized();
    EXPECT_LT(Off(z, zg), 1e-15);
    EXPECT_LT(Off(y, yg), 1e-15);
    EXPECT_LT(Off(x, xg), 1e-15);
    for (double c : {x.GetX(), x.GetY(), x.GetZ(), y.GetX(), y.GetY(), y.GetZ()}) {
        EXPECT_TRUE(std::isfinite(c));
    }
}

TEST_F(MovePlaneHandle, AnAxisWithoutDirectionKeepsWritingTheZeroDirection) {
    MakeTool(HevKrParKindAxis, {1, 2, 3, 0, 0, 0});
    Krx3DAxis f;
    handle->GetOwnFrame(f);
    Krx3DVector z;
    f.GetZAxis(z);
    EXPECT_LT(Off(z, gp_Vec(0, 0, 1)), 1e-15);
    EXPECT_TRUE(tool->IsCustomPlaneMode());
    // Drags move the point; the direction stays unset.
    for (const Krx3DPoint& p : {Krx3DPoint(4, 5, 6), Krx3DPoint(-1, 0, 2)}) {
        Host()->SetAxis(Krx3DAxis(p));
        Edit();
        EXPECT_EQ(frame->GetDoubles(), (std::vector<double>{p.GetX(), p.GetY(), p.GetZ(), 0, 0, 0}));
    }
    // A real direction switches the flag off and is written from then on.
    frame->SetDoubles({0, 0, 0, 0, 1, 0});
    handle->UpdateFromValue(frame.Get());
    EXPECT_FALSE(tool->IsCustomPlaneMode());
    Edit();
    const std::vector<double> v = frame->GetDoubles();
    ASSERT_EQ(v.size(), 6u);
    Krx3DAxis host;
    Host()->GetAxis(host);
    host.GetZAxis(z);
    EXPECT_LT((Krx3DVector(v[3], v[4], v[5]) - z).Length(), 1e-15);
    EXPECT_GT(z.Length(), 0.99);
}

TEST_F(MovePlaneHandle, TwoPerpendicularDirectionsSurviveAReadAndAWriteBack) {
    // A first direction off every axis and a second one perpendicular to it.
    const gp_Dir first(1, 2, 3);
    const gp_Dir second = first.Crossed(gp_Dir(0.3, -1, 0.2));
    MakeTool(HevKrParKindOrientation,
             {first.X(), first.Y(), first.Z(), second.X(), second.Y(), second.Z()});
    handle->UpdateFromValue(frame.Get());
    handle->NotifyEditState(HevKrUI3DEditState());
    const std::vector<double> v = frame->GetDoubles();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_LT((gp_Vec(v[0], v[1], v[2]) - gp_Vec(first)).Magnitude(), 1e-14);
    EXPECT_LT((gp_Vec(v[3], v[4], v[5]) - gp_Vec(second)).Magnitude(), 1e-14);
}

TEST_F(MovePlaneHandle, FlippingTwiceReturnsTheFrame) {
    // A frame turned about an oblique axis, placed off the origin.
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, -2, 0.5)), 0.9);
    gp_Ax3 start(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
    start.Transform(turn);
    const gp_Dir n = start.Direction(), xd = start.XDirection();
    MakeTool(HevKrParKindFrame, {n.X(), n.Y(), n.Z(), xd.X(), xd.Y(), xd.Z(), 2, -1, 4});
    auto written = [this]() {
        HevKrRefPtr<HevKrParValue> value(frame.Get());
        HevKrParValueAccess access(value);
        access.Refresh();
        return Krx3DAxis(access.GetPlane());
    };
    auto axes = [](const Krx3DAxis& f, Krx3DVector& x, Krx3DVector& y, Krx3DVector& z) { f.GetAxes(x, y, z); };
    Krx3DVector x, y, z;
    handle->FlipNormal();
    axes(written(), x, y, z);
    // Half a turn about X: X stays, Y and Z turn round.
    EXPECT_LT(Off(x, gp_Vec(xd)), 1e-12);
    EXPECT_LT(Off(z, -gp_Vec(n)), 1e-12);
    handle->FlipNormal();
    const Krx3DAxis back = written();
    axes(back, x, y, z);
    EXPECT_LT(Off(x, gp_Vec(xd)), 1e-12);
    EXPECT_LT(Off(y, gp_Vec(start.YDirection())), 1e-12);
    EXPECT_LT(Off(z, gp_Vec(n)), 1e-12);
    Krx3DPoint o;
    back.GetOrigin(o);
    EXPECT_LT((o - Krx3DPoint(2, -1, 4)).Length(), 1e-12);
}

TEST_F(MovePlaneHandle, HoveringMakesTheViewPlaneTheDragPlane) {
    MakeTool(HevKrParKindFrame, {0, 0, 1, 1, 0, 0, 0, 0, 0});
    // An oblique camera: its view plane is none of the world's planes.
    ON_Viewport vp = view->ActiveViewport().VP();
    ON_3dVector dir(-1.0, 1.7, -1.2);
    dir.Unitize();
    ASSERT_TRUE(vp.SetCameraLocation(ON_3dPoint(0, 0, 0) - dir * 40.0));
    ASSERT_TRUE(vp.SetCameraDirection(dir));
    ASSERT_TRUE(vp.SetCameraUp(ON_3dVector(0, 0, 1)));
    ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
    const gp_Vec look(dir.x, dir.y, dir.z);
    // The hover and its end: both leave the drag plane facing the camera.
    for (bool hover : {true, false}) {
        Host()->SetDragDirection(Krx3DVector(1, 0, 0));
        handle->Preactivate(Krx3DPoint(), hover, false, true);
        ASSERT_EQ(Host()->GetConstraintKind(), TestHandleHost::kPlane) << hover;
        const gp_Vec normal = ToGp(Host()->GetNormal());
        ASSERT_GT(normal.Magnitude(), 0.0);
        EXPECT_LT(normal.Normalized().Crossed(look).Magnitude(), 1e-9) << hover;
    }
}

TEST_F(MovePlaneHandle, ADisabledFrameParameterMakesAllThePlaneToolsHandlesInactive) {
    MakeTool(HevKrParKindFrame, {0, 0, 1, 1, 0, 0, 0, 0, 0});
    frame->SetEnabled(false);
    handle->UpdateEnable(frame.Get());
    for (int i : {HevKrUI3DPlaneTool::kPosition, HevKrUI3DPlaneTool::kMoveX, HevKrUI3DPlaneTool::kRotateZ,
                  HevKrUI3DPlaneTool::kPlaneXY}) {
        ASSERT_NE(tool->GetHandle(i), nullptr);
        EXPECT_FALSE(tool->GetHandle(i)->GetEnabledState()) << i;
    }
    frame->SetEnabled(true);
    handle->UpdateEnable(frame.Get());
    EXPECT_TRUE(tool->GetHandle(HevKrUI3DPlaneTool::kMoveX)->GetEnabledState());
}

}  // namespace

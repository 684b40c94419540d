// The tension tool's support handle: a drag writes the dragged point and the
// frame's Z axis with its sense kept, snaps only without modifier keys, and
// the whole tool follows the support parameter's visibility; once the tool is
// released nothing reaches it.
#include <gtest/gtest.h>

#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/handles/HevKrUI3DTensionHandles.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"

namespace {

struct TensionDialog {
    explicit TensionDialog(int supportKind) {
        HevKrUI3DHandle::SetHostMaker([](HevKrUI3DToolContHost*, const HevKrString&, HevKrUI3DHandleRepHost*, int,
                                         int, int) { return HevKrRefPtr<HevKrUI3DHandleHost>::Adopt(new TestHandleHost()); });
        length = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Radius"), HevKrParKindDouble);
        length->SetDouble(2.0);
        group->AddParameter(length);
        support = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Support"), supportKind);
        if (supportKind == HevKrParKindPointDirValue) {
            support->SetDoubles({0, 0, 0, 0, 0, 1, 3.0});
        } else {
            support->SetDoubles({0, 0, 0, 0, 0, 1});
        }
        group->AddParameter(support);
        tool = HevKrMakeRef<HevKrUI3DTensionTool>(HevKrString("RadiusTool"), HevKrWString(u"Radius"),
                                                  HevKrWString(u"Support"), HevKrWString(), 1, true, false, true,
                                                  true, true);
        tool->SetParent(root.Get());
        tool->Connect(group.Get());
        tool->InitFromParameter();
        tool->Show(true);
        handle = tool->GetSupportHandle();
    }
    ~TensionDialog() {
        if (tool) {
            tool->Disconnect();
        }
        root->Disconnect();
        HevKrUI3DHandle::SetHostMaker(nullptr);
    }
    TestHandleHost* Host() const { return static_cast<TestHandleHost*>(handle->GetHost()); }

    HevKrRefPtr<HevKrParList> group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
    HevKrRefPtr<HevKrParUIValue> length, support;
    HevKrRefPtr<HevKrUI3DTensionTool> tool;
    HevKrRefPtr<HevKrUI3DTensionSupportHandle> handle;
    const HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
};

Krx3DVector Vec(const gp_Dir& d) { return Krx3DVector(d.X(), d.Y(), d.Z()); }

// The world frame turned by angle about the axis through the origin, moved to
// origin: OpenCASCADE's rotation as the independent frame.
Krx3DAxis TurnedFrame(const gp_Dir& axis, double angle, const gp_Pnt& origin) {
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), axis), angle);
    gp_Ax3 frame(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
    frame.Transform(turn);
    return Krx3DAxis(Krx3DPoint(origin.X(), origin.Y(), origin.Z()), Vec(frame.XDirection()),
                     Vec(frame.YDirection()), Vec(frame.Direction()));
}

TEST(TensionSupportHandle, ADragWritesThePointAndTheFramesZWithTheStoredSense) {
    struct Row {
        int kind;
        double angle;  // about world Y; past a right angle the Z axis points against (0, 0, 1)
        double sense;  // the stored direction is sense times the frame's Z
    };
    for (const Row& row : {Row{HevKrParKindPointDirValue, 2.5, -1.0}, Row{HevKrParKindPointDirValue, 0.7, 1.0},
                           Row{HevKrParKindAxis, 2.5, -1.0}, Row{HevKrParKindAxis, 0.4, 1.0}}) {
        TensionDialog d(row.kind);
        const gp_Pnt p(1.5, -2.0, 0.5);
        const Krx3DAxis frame = TurnedFrame(gp_Dir(0, 1, 0), row.angle, p);
        d.Host()->SetAxis(frame);
        HevKrUI3DEditState edit;
        edit.state = 2;
        d.handle->NotifyEditState(edit);
        Krx3DVector z;
        frame.GetZAxis(z);
        const Krx3DVector expected = z * row.sense;
        const std::vector<double> v = d.support->GetDoubles();
        ASSERT_GE(v.size(), 6u) << row.kind;
        EXPECT_NEAR((Krx3DPoint(v[0], v[1], v[2]) - Krx3DPoint(p.X(), p.Y(), p.Z())).Length(), 0.0, 1e-12);
        EXPECT_NEAR((Krx3DVector(v[3], v[4], v[5]) - expected).Length(), 0.0, 1e-12) << row.kind << " " << row.angle;
        EXPECT_GT(Krx3DVector(v[3], v[4], v[5]).Dot(Krx3DVector(0, 0, 1)), 0.0);
        if (row.kind == HevKrParKindPointDirValue) {
            ASSERT_EQ(v.size(), 7u);
            EXPECT_EQ(v[6], 3.0);  // the tension itself is not dragged
        }
        // The handle's frame stands on the direction, right-handed.
        Krx3DAxis after;
        d.handle->GetAxis(after);
        Krx3DVector x, y, zz;
        after.GetAxes(x, y, zz);
        EXPECT_NEAR((zz - expected).Length(), 0.0, 1e-12);
        EXPECT_NEAR(x.Cross(y).Dot(zz), 1.0, 1e-12);
        // The tool's line follows: the length point lies along the direction.
        Krx3DPoint end;
        d.tool->GetLengthHandle()->GetLengthPoint(end);
        const Krx3DVector along = end - d.tool->GetSupportPoint();
        EXPECT_NEAR(along.Cross(expected).Length(), 0.0, 1e-9);
        EXPECT_GT(along.Dot(expected), 0.0);
    }
}

TEST(TensionSupportHandle, OnlyADragWithoutModifierKeysSnaps) {
    for (int modifiers : {0, 1, 2, 3}) {
        TensionDialog d(HevKrParKindPointDirValue);
        d.handle->geoFilterOn = true;
        d.Host()->snapOn = true;
        d.Host()->snapPoint = Krx3DPoint(7, 7, 7);
        d.Host()->SetAxis(Krx3DAxis(Krx3DPoint(1, 2, 3)));
        HevKrUI3DEditState edit;
        edit.state = 2;
        edit.modifiers = modifiers;
        d.handle->NotifyEditState(edit);
        const std::vector<double> v = d.support->GetDoubles();
        const Krx3DPoint written(v[0], v[1], v[2]);
        const Krx3DPoint expected = modifiers == 0 ? Krx3DPoint(7, 7, 7) : Krx3DPoint(1, 2, 3);
        EXPECT_EQ((written - expected).Length(), 0.0) << modifiers;
        EXPECT_EQ(d.handle->IsOnObject(), modifiers == 0);
    }
}

TEST(TensionSupportHandle, HidingTheSupportParameterHidesTheWholeTool) {
    TensionDialog d(HevKrParKindPointDirValue);
    ASSERT_TRUE(d.tool->GetLengthHandle()->IsHandleVisible());
    d.support->SetVisible(false);
    d.handle->UpdateVisible(d.support.Get());
    EXPECT_FALSE(d.tool->IsVisible());
    EXPECT_FALSE(d.tool->GetLengthHandle()->IsHandleVisible());
    EXPECT_FALSE(d.handle->IsHandleVisible());
    d.support->SetVisible(true);
    d.handle->UpdateVisible(d.support.Get());
    EXPECT_TRUE(d.tool->IsVisible());
    EXPECT_TRUE(d.tool->GetLengthHandle()->IsHandleVisible());
}

TEST(TensionSupportHandle, AValueOnlyTurningTheDirectionTurnsTheLineAndKeepsTheLengthSetting) {
    // The point stays at the origin: the value is not stored again, but the
    // line turns all the same. The length is the one of the length setting
    // (2), never the support value's own scalar (3).
    for (int kind : {HevKrParKindAxis, HevKrParKindPointDirValue}) {
        TensionDialog d(kind);
        if (kind == HevKrParKindAxis) {
            d.support->SetDoubles({0, 0, 0, 1, 0, 0});
        } else {
            d.support->SetDoubles({0, 0, 0, 1, 0, 0, 3.0});
        }
        d.handle->UpdateFromValue(d.support.Get());
        EXPECT_NEAR((d.tool->GetSupportDirection() - Krx3DVector(1, 0, 0)).Length(), 0.0, 1e-15) << kind;
        Krx3DPoint end;
        d.tool->GetLengthHandle()->GetLengthPoint(end);
        EXPECT_NEAR((end - Krx3DPoint(2, 0, 0)).Length(), 0.0, 1e-12) << kind;
    }
}

TEST(TensionSupportHandle, ZeroAndNonFiniteInputLeavesEverythingFinite) {
    TensionDialog d(HevKrParKindPointDirValue);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    d.support->SetDoubles({1, 1, 1, 0, 1, 0, 3.0});
    d.handle->UpdateFromValue(d.support.Get());
    // A zero direction keeps the one the support had.
    d.support->SetDoubles({2, 2, 2, 0, 0, 0, 3.0});
    d.handle->UpdateFromValue(d.support.Get());
    EXPECT_NEAR((d.handle->GetDirection() - Krx3DVector(0, 1, 0)).Length(), 0.0, 1e-15);
    // A value with a number that is not finite changes nothing.
    d.support->SetDoubles({nan, 2, 2, 0, 0, 1, 3.0});
    d.handle->UpdateFromValue(d.support.Get());
    EXPECT_EQ((d.handle->GetPosition() - Krx3DPoint(2, 2, 2)).Length(), 0.0);
    EXPECT_EQ((d.handle->GetDirection() - Krx3DVector(0, 1, 0)).Length(), 0.0);
    // A frame with a non-finite origin and a zero Z: the drag writes the
    // last finite position and direction.
    d.Host()->SetAxis(Krx3DAxis(Krx3DPoint(nan, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0),
                                Krx3DVector(0, 0, 0)));
    HevKrUI3DEditState edit;
    edit.state = 2;
    d.handle->NotifyEditState(edit);
    for (double x : d.support->GetDoubles()) {
        EXPECT_TRUE(std::isfinite(x));
    }
    Krx3DAxis frame;
    d.handle->GetAxis(frame);
    Krx3DPoint o;
    frame.GetOrigin(o);
    EXPECT_TRUE(std::isfinite(o.GetX() + o.GetY() + o.GetZ()));
    EXPECT_TRUE(std::isfinite(d.tool->GetSupportPoint().GetX()));
}

// The handle outlives its tool here (a subscription or a caller may still
// hold it): after the tool was disconnected and released, changes of the
// support parameter reach nothing. Run under AddressSanitizer.
TEST(TensionSupportHandle, ChangesAfterTheToolWasReleasedDoNothing) {
    HevKrRefPtr<HevKrUI3DTensionSupportHandle> survivor;
    HevKrRefPtr<HevKrParUIValue> support;
    {
        TensionDialog d(HevKrParKindPointDirValue);
        survivor = d.handle;
        support = d.support;
        d.tool->Disconnect();
        d.tool.Reset();
        d.handle.Reset();
    }
    EXPECT_EQ(survivor->GetTensionTool(), nullptr);
    support->SetVisible(false);
    survivor->UpdateVisible(support.Get());
    support->SetDoubles({5, 5, 5, 1, 0, 0, 2.0});
    survivor->UpdateFromValue(support.Get());
    survivor->StorePosition();
    HevKrUI3DEditState edit;
    edit.state = 2;
    survivor->NotifyEditState(edit);
    SUCCEED();
}

}  // namespace

// The length handle on its own in a plain tool: drag steps come from its host
// side with the frame the host moved, and what the handle writes and where it
// stands are checked against the line computed with OpenCASCADE.
#include <gtest/gtest.h>

#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Lin.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DLengthHandle.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace length_handle_test {

gp_Pnt Gp(const Krx3DPoint& p) { return gp_Pnt(p.GetX(), p.GetY(), p.GetZ()); }
Krx3DPoint Kr(const gp_Pnt& p) { return Krx3DPoint(p.X(), p.Y(), p.Z()); }

class LengthHandle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(StartTopViewWithTestHandles(), nullptr);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Tension"), HevKrParKindDouble);
        value->SetMaximum(1000.0);
        value->SetDouble(1.0);
        group->AddParameter(value);
        root->SetParameter(group.Get());
        tool = HevKrMakeRef<HevKrUI3DTool>(HevKrString("Tool"), 6, 0);
        tool->SetParent(root.Get());
    }
    void TearDown() override {
        if (handle) {
            handle->Disconnect();
        }
        tool->Disconnect();
        root->Disconnect();
        StopTestHandles();
    }
    void Make(const HevKrWString& parameter) {
        HevKrRefPtr<HevKrUI3DToolCont> container;
        tool->GetContainer(container);
        rep = HevKrMakeRef<HevKrUI3DLengthHandleRep>(container.Get(), HevKrUI3DHandleAttrImpl(), 1);
        handle = HevKrMakeRef<HevKrUI3DLengthHandle>(tool.Get(), HevKrString("LengthHandle"), rep.Get(), parameter,
                                                     false, false);
        tool->Connect(group.Get());
        tool->InitFromParameter();
    }
    // One drag step as the host side sends it, with the handle's frame at p.
    void Step(int state, const Krx3DPoint& p) {
        auto* host = dynamic_cast<TestHandleHost*>(handle->GetHost());
        ASSERT_NE(host, nullptr);
        Krx3DAxis frame;
        host->GetAxis(frame);
        frame.SetOrigin(p);
        host->SetAxis(frame);
        host->Publish(HevKrUIDlgChangeValueEvent(state), 0);
    }
    // A whole drag from the handle's end to each point in turn.
    void Drag(const std::vector<Krx3DPoint>& points) {
        Krx3DPoint start;
        handle->GetLengthPoint(start);
        Step(1, start);
        for (size_t i = 0; i < points.size(); ++i) {
            Step(i + 1 == points.size() ? 3 : 2, points[i]);
        }
    }
    // The parameter's changes reach the handle as the dialog's set-up sends
    // them.
    void Refresh() { tool->InitFromParameter(); }
    Krx3DPoint FrameOrigin() const {
        Krx3DAxis frame;
        handle->GetAxis(frame);
        Krx3DPoint o;
        frame.GetOrigin(o);
        return o;
    }

    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> value;
    const HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    HevKrRefPtr<HevKrUI3DTool> tool;
    HevKrRefPtr<HevKrUI3DLengthHandleRep> rep;
    HevKrRefPtr<HevKrUI3DLengthHandle> handle;
};

// A line off the axes: origin and direction of no special kind.
const gp_Pnt kOrigin(1.5, -2.0, 0.75);
const gp_Dir kDirection(0.36, -0.48, 0.8);


TEST_F(LengthHandle, ADragAlongTheLineWritesItsDistanceOverTheScale) {
    Make(HevKrWString(u"Tension"));
    handle->SetLine(Kr(kOrigin), Krx3DVector(0.36, -0.48, 0.8) * 3.0, 2.0);
    const gp_Lin line(kOrigin, kDirection);
    Drag({Kr(line.Location().Translated(gp_Vec(kDirection) * 4.0)),
          Kr(line.Location().Translated(gp_Vec(kDirection) * 10.0))});
    EXPECT_NEAR(value->GetDouble(), 5.0, 1e-12);
    EXPECT_NEAR(handle->GetLength(), 5.0, 1e-12);
    // The parameter's value is drawn: the end 10 units out on the line.
    Krx3DPoint end;
    handle->GetEndPoint(end);
    EXPECT_NEAR(line.Distance(Gp(end)), 0.0, 1e-12);
    EXPECT_NEAR(Gp(end).Distance(kOrigin), 10.0, 1e-12);
    EXPECT_NEAR(Gp(FrameOrigin()).Distance(Gp(end)), 0.0, 1e-12);
    EXPECT_NEAR(Gp(rep->GetEnd()).Distance(Gp(end)), 0.0, 1e-12);
    EXPECT_NEAR(Gp(rep->GetStart()).Distance(kOrigin), 0.0, 1e-12);
}

TEST_F(LengthHandle, TheAngleCorrectionDividesTheShownLengthAndNeverByLessThanATenth) {
    Make(HevKrWString());
    handle->SetLine(Kr(kOrigin), Krx3DVector(0.36, -0.48, 0.8), 1.0);
    EXPECT_TRUE(handle->SetUseAngleFactor(true));
    EXPECT_FALSE(handle->SetUseAngleFactor(true));
    const gp_Lin line(kOrigin, kDirection);
    struct Case {
        double degrees, dragged, draggedValue, shown, shownDistance;
    };
    // cos 60 = 0.5; cos 90 is practically 0, raised to 0.1 for the end only.
    for (const Case& c : {Case{60.0, 10.0, 5.0, 5.0, 10.0}, Case{90.0, 10.0, 0.0, 5.0, 50.0}}) {
        handle->SetAngle(c.degrees * M_PI / 180.0);
        Drag({Kr(line.Location().Translated(gp_Vec(kDirection) * c.dragged))});
        EXPECT_NEAR(handle->GetLength(), c.draggedValue, 1e-12) << c.degrees;
        handle->ShowValue(c.shown, false);
        Krx3DPoint end;
        handle->GetLengthPoint(end);
        EXPECT_NEAR(line.Distance(Gp(end)), 0.0, 1e-12) << c.degrees;
        EXPECT_NEAR(Gp(end).Distance(kOrigin), c.shownDistance, 1e-9) << c.degrees;
        EXPECT_NEAR(Gp(FrameOrigin()).Distance(Gp(end)), 0.0, 1e-12) << c.degrees;
    }
    // The end point of the parameter's value knows no correction, and
    // without a value parameter the point is left as it was.
    Krx3DPoint untouched(7, 7, 7);
    handle->GetEndPoint(untouched);
    EXPECT_EQ(untouched, Krx3DPoint(7, 7, 7));
}

TEST_F(LengthHandle, StepsCountFromTheValueTheDragStartedWith) {
    Make(HevKrWString(u"Tension"));
    value->SetStepSize(0.5);
    value->SetDouble(1.2);
    Refresh();
    handle->SetLine(Kr(kOrigin), Krx3DVector(0.36, -0.48, 0.8), 1.0);
    // The tool's step filter switches the handle's own stepping on.
    HevKrUI3DFilter* stepFilter = tool->GetFilter(HevKrUI3DFilter::kStep);
    ASSERT_NE(stepFilter, nullptr);
    ASSERT_TRUE(stepFilter->IsEnabled());
    const gp_Lin line(kOrigin, kDirection);
    auto at = [&](double d) { return Kr(line.Location().Translated(gp_Vec(kDirection) * d)); };
    Step(1, at(1.2));
    Step(2, at(1.9));
    ASSERT_TRUE(handle->IsStepOn());
    EXPECT_NEAR(value->GetDouble(), 1.7, 1e-12);
    Step(2, at(1.4));
    EXPECT_NEAR(value->GetDouble(), 1.2, 1e-12);
    Step(3, at(1.2005));
    EXPECT_NEAR(value->GetDouble(), 1.2005, 1e-12);
}

TEST_F(LengthHandle, ACrossedDragGivesZeroANegativeValueOrTheMinimum) {
    Make(HevKrWString(u"Tension"));
    handle->SetLine(Kr(kOrigin), Krx3DVector(0.36, -0.48, 0.8), 1.0);
    const gp_Lin line(kOrigin, kDirection);
    const Krx3DPoint behind = Kr(line.Location().Translated(gp_Vec(kDirection) * -3.0));
    struct Case {
        double minimum, written;
    };
    for (const Case& c : {Case{0.0, 0.0}, Case{-10.0, -3.0}, Case{0.1, 0.1}}) {
        value->SetMinimum(c.minimum);
        value->SetDouble(2.0);
        Refresh();
        EXPECT_EQ(handle->IsNegativeAllowed(), c.minimum < 0.0) << c.minimum;
        Drag({behind});
        EXPECT_NEAR(value->GetDouble(), c.written, 1e-12) << c.minimum;
        // The drawn end is the written value's, on the line.
        Krx3DPoint end;
        handle->GetLengthPoint(end);
        EXPECT_NEAR(line.Distance(Gp(end)), 0.0, 1e-12);
        EXPECT_NEAR((Gp(end).XYZ() - kOrigin.XYZ()).Dot(gp_Vec(kDirection).XYZ()), c.written, 1e-12);
    }
}

TEST_F(LengthHandle, InAContainersFrameTheLineIsLocalAndTheHandleStandsInTheWorld) {
    Make(HevKrWString());
    // The container's frame: turned about an oblique axis and moved.
    const gp_Ax3 local(gp_Pnt(3, 1, -2), gp_Dir(0.2, -0.3, 0.93));
    const gp_Dir x = local.XDirection(), y = local.YDirection(), z = local.Direction();
    Krx3DAxis frame(Kr(local.Location()), Krx3DVector(x.X(), x.Y(), x.Z()), Krx3DVector(y.X(), y.Y(), y.Z()),
                    Krx3DVector(z.X(), z.Y(), z.Z()));
    HevKrRefPtr<HevKrUI3DToolCont> container = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
    ASSERT_NE(container->GetImpl(), nullptr);
    container->SetFrame(frame);
    handle->SetContainer(container.Get());
    handle->SetLine(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0), 1.0);
    handle->ShowValue(4.0, false);
    gp_Trsf toWorld;
    toWorld.SetTransformation(local);
    toWorld.Invert();
    const gp_Pnt expected = gp_Pnt(0, 4, 0).Transformed(toWorld);
    EXPECT_NEAR(Gp(FrameOrigin()).Distance(expected), 0.0, 1e-9);
    Krx3DPoint end;
    handle->GetLengthPoint(end);
    EXPECT_NEAR(Gp(end).Distance(expected), 0.0, 1e-9);
    // A drag in the world reads the point back in the container's frame.
    const gp_Pnt dragged = gp_Pnt(0, 6.5, 0).Transformed(toWorld);
    Drag({Kr(dragged)});
    EXPECT_NEAR(handle->GetLength(), 6.5, 1e-9);
}

TEST_F(LengthHandle, NonFiniteInputChangesNothing) {
    Make(HevKrWString(u"Tension"));
    handle->SetLine(Kr(kOrigin), Krx3DVector(0.36, -0.48, 0.8), 2.0);
    value->SetDouble(3.0);
    Refresh();
    const Krx3DPoint before = FrameOrigin();
    const double nan = std::nan("");
    handle->SetLine(Krx3DPoint(nan, 0, 0), Krx3DVector(0, 0, 0), 0.0);
    handle->SetAngle(nan);
    handle->ShowValue(nan, false);
    EXPECT_NEAR(Gp(FrameOrigin()).Distance(Gp(before)), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(handle->GetScale(), 2.0);
    EXPECT_DOUBLE_EQ(value->GetDouble(), 3.0);
    Krx3DPoint end;
    handle->GetLengthPoint(end);
    EXPECT_TRUE(std::isfinite(end.GetX()) && std::isfinite(end.GetY()) && std::isfinite(end.GetZ()));
}

}  // namespace length_handle_test

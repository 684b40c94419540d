// The flange gauge tool in a dialog's element tree, with handles whose host
// side is the test host: drag steps arrive as the host sends them (a turned
// frame for the rotate handles, scripted mouse items in the top view for the
// length handle), and the gauge's frames, the written settings and the
// drawables are checked against OpenCASCADE's frames and lines.
#include <gtest/gtest.h>

#include <Extrema_ExtElC.hxx>
#include <Extrema_POnCurv.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "host/services/HevKrUIHostServices.h"
#include "host/services/tests/HostCursorLineTestSupport.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DCouplingSupportHandle.h"
#include "interaction/handles/HevKrUI3DLengthHandle.h"
#include "interaction/handles/HevKrUI3DLineHandleReps.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "interaction/handles/HevKrUI3DValueHandle.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DFlangeTool.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace flange_tool_test {

using FT = HevKrUI3DFlangeTool;

// These four helpers copy coordinates between the tool's types and OpenCASCADE's, so expected
// values can be computed by a second library. A gp_Dir has unit length, so Kv yields unit vectors.
gp_Pnt Gp(const Krx3DPoint& p) { return gp_Pnt(p.GetX(), p.GetY(), p.GetZ()); }
gp_Vec Gv(const Krx3DVector& v) { return gp_Vec(v.GetX(), v.GetY(), v.GetZ()); }
Krx3DVector Kv(const gp_Dir& d) { return Krx3DVector(d.X(), d.Y(), d.Z()); }
Krx3DPoint Kp(const gp_Pnt& p) { return Krx3DPoint(p.X(), p.Y(), p.Z()); }

// The axes are passed on in the order X, Y, Z after the origin; gp_Ax3 calls its Z axis Direction.
// Y is copied instead of recomputed, so the handedness of the source frame is kept.
Krx3DAxis FrameOf(const gp_Ax3& a) {
    return Krx3DAxis(Kp(a.Location()), Kv(a.XDirection()), Kv(a.YDirection()), Kv(a.Direction()));
}

Krx3DAxis AxisOf(const HevKrUI3DHandle* handle) {
    Krx3DAxis frame;
    handle->GetAxis(frame);
    return frame;
}

Krx3DPoint OriginOf(const Krx3DAxis& frame) {
    Krx3DPoint p;
    frame.GetOrigin(p);
    return p;
}

// The distance of the frames' origins and the largest difference of their
// axes.
double FrameGap(const Krx3DAxis& a, const gp_Ax3& b) {
    Krx3DVector x, y, z;
    a.GetAxes(x, y, z);
    // Origin distance and axis differences go into one maximum, so a single tolerance bounds them
    // all. A frame at the right place but turned by 30 degrees about Z gives 2 sin(15°), about
    // 0.518, and a reversed axis gives 2.
    double gap = Gp(OriginOf(a)).Distance(b.Location());
    gap = std::max(gap, (Gv(x) - gp_Vec(b.XDirection())).Magnitude());
    gap = std::max(gap, (Gv(y) - gp_Vec(b.YDirection())).Magnitude());
    gap = std::max(gap, (Gv(z) - gp_Vec(b.Direction())).Magnitude());
    return gap;
}

// A null data pointer becomes an empty text, because building a std::string from a null pointer is
// undefined behaviour.
std::string Text(const HevKrString& s) { return s.GetData() != nullptr ? std::string(s.GetData()) : std::string(); }

// Holds one dialog's settings and the tool under test. SetUp creates the settings but no tool: a
// test first sets the values it needs, then calls Make, and later changes settings and calls
// Refresh. The setting members refer to the same objects the group holds, so a test can also read
// from them what the tool wrote.
class FlangeTool : public ::testing::Test {
protected:
    void SetUp() override {
        view = StartTopViewWithTestHandles();
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown,
        // which therefore has to cope with a tool that was never made.
        ASSERT_NE(view, nullptr);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        position = Add(u"FlangePos1Tool", HevKrParKindPoint);
        // The expected coordinates in most tests start from this point: with the default length 4
        // along X the line ends at (6, 1, 0), and with length -6 at (-4, 1, 0).
        position->SetDoubles({2.0, 1.0, 0.0});
        angle = Add(u"Angle1", HevKrParKindDouble);
        // The minimum lies below zero because a counter-clockwise turn of the arc writes a
        // negative angle, -pi/6 in the rotation test.
        angle->SetMinimum(-10.0);
        angle->SetStepSize(0.0);
        length = Add(u"Length1", HevKrParKindDouble);
        length->SetMinimum(-100.0);
        // With a step of zero the tests can expect unrounded results; the length drag is compared
        // to within 1e-9.
        length->SetStepSize(0.0);
        length->SetDouble(4.0);
        scale = Add(u"TensionScaleA1", HevKrParKindDouble);
        scale->SetDouble(1.0);
        cosine = Add(u"SchachtMass", HevKrParKindBool);
        cosine->SetBool(false);
        option = Add(u"Edge1Boundary", HevKrParKindInt);
        staticDirection = Add(u"StaticDirection", HevKrParKindInt);
        root->SetParameter(group.Get());
    }
    void TearDown() override {
        // The tool is empty here if SetUp stopped early or if the test released it itself, as the
        // negative length test does at the end of each pass. The tool is disconnected before the
        // root it was built under, and the test handles stop last.
        if (tool) {
            tool->Disconnect();
        }
        root->Disconnect();
        StopTestHandles();
    }
    // The group and the caller share the new setting. The tool finds it by name, so the name given
    // here has to match the one passed to the tool's constructor or to its Bind and AddOption
    // calls.
    HevKrRefPtr<HevKrParUIValue> Add(const char16_t* name, int kind) {
        auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind);
        group->AddParameter(v);
        return v;
    }
    // The flange dialog's first tool (frame handles shown, the gauge free
    // unless asked, millimetre length label).
    void Make(bool fixedGauge = false, bool withScaleAndCosine = false) {
        // The 15.0 is the gauge size s that the tests meet again in the label position (15, 15, 0)
        // and in the inner arc's radius.
        tool = HevKrMakeRef<FT>(root.Get(), HevKrString("Length1Tool"), HevKrWString(u"FlangePos1Tool"),
                                HevKrWString(u"Angle1"), HevKrWString(u"Length1"), 15.0, true, true, fixedGauge, true,
                                true, 2, 0);
        // Binding comes before Refresh, so the first round of values already carries the scale and
        // the cosine switch. Without it, both settings exist in the group but the tool does not
        // follow them.
        if (withScaleAndCosine) {
            tool->BindScale(HevKrWString(u"TensionScaleA1"));
            tool->BindCosAngle(HevKrWString(u"SchachtMass"));
        }
        Refresh();
    }
    // The dialog sends the settings' values to the tree.
    void Refresh() {
        // Connecting comes first, then the values are delivered. Tests call this again on a tool
        // that is already connected, so repeating the pair has to be harmless.
        tool->Connect(group.Get());
        tool->InitFromParameter();
    }
    // One drag step from a handle's host side with the frame it moved to.
    static void Step(HevKrUI3DHandle* handle, int state, const Krx3DAxis& frame) {
        auto* host = dynamic_cast<TestHandleHost*>(handle->GetHost());
        // This assertion leaves Step alone, not the calling test, so after a failure here the test
        // goes on with its remaining steps.
        ASSERT_NE(host, nullptr);
        // The event is built from the state alone and carries no frame, so the host must hold the
        // new frame before the event is published.
        host->SetAxis(frame);
        host->Publish(HevKrUIDlgChangeValueEvent(state), 0);
    }
    // The position frame F as the tool's gauge uses it: the world axes at
    // the position.
    gp_Ax3 PositionAx3() const { return gp_Ax3(Gp(OriginOf(tool->GetPositionFrame())), gp::DZ(), gp::DX()); }
    // The result is in whole pixels, so the point is not hit exactly. Tests that need precise
    // numbers go back from the pixel through CursorLine instead of using the point itself.
    void ScreenOf(const Krx3DPoint& p, int& x, int& y) const {
        host_test::PixelOf(*view, p, x, y);
    }
    gp_Lin CursorLine(int x, int y) const {
        return host_test::CursorLineOf(*view, x, y);
    }
    // Yields the text of one mouse action; tests join several of them into a single macro string.
    static std::string Item(const char* action, int x, int y) {
        return host_test::LeftMouseItem(action, x, y);
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> position, angle, length, scale, cosine, option, staticDirection;
    // Created together with the fixture, not in SetUp, so TearDown can disconnect it even when the
    // view could not be started.
    const HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    HevKrRefPtr<FT> tool;
};


TEST_F(FlangeTool, TheTypedPositionPlacesTheGaugeTheLengthLineAndTheLabels) {
    Make();
    const gp_Pnt p(2.0, 1.0, 0.0);
    // The stored position reached the tool as a drag step without a drag.
    EXPECT_LT(Gp(OriginOf(tool->GetPositionFrame())).Distance(p), 1e-12);
    EXPECT_LT(Gp(tool->GetLastOrigin()).Distance(p), 1e-12);
    // gp_Ax3 takes the main direction Z first and X second; Y follows as Z cross X, here the
    // world's +Y.
    const gp_Ax3 f(p, gp::DZ(), gp::DX());
    // At angle 0 the gauge frame equals the position frame, so all five handles are expected to
    // share it exactly.
    for (HevKrUI3DHandle* h : {tool->GetInnerMoveXHandle(), tool->GetInnerMoveYHandle(), tool->GetOuterMoveYHandle(),
                               tool->GetOuterRotateHandle(), tool->GetInnerRotateHandle()}) {
        EXPECT_LT(FrameGap(AxisOf(h), f), 1e-12) << Text(h->GetName());
        EXPECT_TRUE(h->IsHandleVisible()) << Text(h->GetName());
    }
    // The length line from the position along X, 4 long.
    Krx3DPoint end;
    tool->GetLengthHandle()->GetLengthPoint(end);
    EXPECT_LT(Gp(end).Distance(gp_Pnt(6.0, 1.0, 0.0)), 1e-12);
    EXPECT_LT(Gp(OriginOf(AxisOf(tool->GetLengthHandle()))).Distance(gp_Pnt(6.0, 1.0, 0.0)), 1e-12);
    // Labels in the gauge's frame: the length at L k + 8, the angle at (s, s).
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    tool->GetLengthValueHandle()->GetRep(rep);
    // The label position is local to the gauge: 4 * 1 + 8 = 12 from the gauge's origin. In world
    // coordinates the same point has x = 14.
    EXPECT_EQ(static_cast<HevKrUI3DTextHandleRep*>(rep.Get())->GetPosition(), Krx3DPoint(12.0, 0, 0));
    // The leading blank belongs to the expected text.
    EXPECT_EQ(Text(tool->GetLengthValueHandle()->GetShownText()), " 4.00 mm");
    tool->GetAngleValueHandle()->GetRep(rep);
    EXPECT_EQ(static_cast<HevKrUI3DTextHandleRep*>(rep.Get())->GetPosition(), Krx3DPoint(15.0, 15.0, 0));
    EXPECT_EQ(Text(tool->GetAngleValueHandle()->GetShownText()), " 0.00 deg");
    // A typed position later: the position handle stores it and the gauge
    // and the length line follow.
    position->SetDoubles({-3.0, 5.0, 1.5});
    // All three coordinates change, the height included, so a follower that kept its old z would
    // show. The line then ends at -3 + 4 = 1 in x, with y = 5 and z = 1.5.
    Refresh();
    const gp_Pnt q(-3.0, 5.0, 1.5);
    EXPECT_LT(Gp(tool->GetLastOrigin()).Distance(q), 1e-12);
    EXPECT_LT(FrameGap(AxisOf(tool->GetInnerMoveYHandle()), gp_Ax3(q, gp::DZ(), gp::DX())), 1e-12);
    tool->GetLengthHandle()->GetLengthPoint(end);
    EXPECT_LT(Gp(end).Distance(gp_Pnt(1.0, 5.0, 1.5)), 1e-12);
    // Every handle shows on an attached tool; a hidden tool shows none.
    EXPECT_TRUE(tool->GetPositionHandle()->IsHandleVisible());
    EXPECT_TRUE(tool->GetLengthHandle()->IsHandleVisible());
    tool->Show(false);
    // The casts give the braced list a single element type, without which the range-for cannot
    // deduce it.
    for (HevKrUI3DHandle* h : {static_cast<HevKrUI3DHandle*>(tool->GetPositionHandle()), tool->GetInnerMoveXHandle(),
                               static_cast<HevKrUI3DHandle*>(tool->GetLengthHandle()),
                               static_cast<HevKrUI3DHandle*>(tool->GetLengthValueHandle())}) {
        EXPECT_FALSE(h->IsHandleVisible()) << Text(h->GetName());
    }
}

// Sends three drag steps through the arc's host side and follows the result through the written
// setting, the tool's angle, the gauge handles, the length line and finally the label.
TEST_F(FlangeTool, TurningTheOuterArcCounterClockwiseWritesMinusTheAngleAndTurnsTheGauge) {
    Make();
    HevKrUI3DHandle* arc = tool->GetOuterRotateHandle();
    const gp_Ax3 f = PositionAx3();
    const gp_Ax1 axis(f.Location(), f.Direction());
    // Each call turns the starting frame f, not the previous result, so a step carries the total
    // turn since the drag began. The steps at 0, 15 and 30 degrees must therefore end at 30
    // degrees; adding them up would give 45.
    auto turnedBy = [&](double a) {
        gp_Trsf t;
        t.SetRotation(axis, a);
        return f.Transformed(t);
    };
    Step(arc, 1, FrameOf(turnedBy(0.0)));
    Step(arc, 2, FrameOf(turnedBy(M_PI / 12.0)));
    Step(arc, 3, FrameOf(turnedBy(M_PI / 6.0)));
    EXPECT_NEAR(angle->GetDouble(), -0.5236, 1e-4);
    EXPECT_NEAR(angle->GetDouble(), -M_PI / 6.0, 1e-12);
    EXPECT_NEAR(tool->GetAngle(), -M_PI / 6.0, 1e-12);
    // G is F turned by -theta about its Z: the arc's own turn of +30 degrees.
    const gp_Ax3 g = turnedBy(M_PI / 6.0);
    // TurnedFrame turns against the sign of its angle: given -pi/6, it must return the frame
    // turned by +pi/6. The static function is checked by itself first, then the handles placed
    // with the same turn.
    EXPECT_LT(FrameGap(FT::TurnedFrame(FrameOf(f), tool->GetAngle()), g), 1e-12);
    EXPECT_LT(FrameGap(AxisOf(tool->GetInnerMoveXHandle()), g), 1e-12);
    EXPECT_LT(FrameGap(AxisOf(tool->GetOuterMoveYHandle()), g), 1e-12);
    // The length line runs along G's X; the correction factor is |cos theta|.
    EXPECT_LT((Gv(tool->GetLengthHandle()->GetLineDirection()) - gp_Vec(g.XDirection())).Magnitude(), 1e-12);
    // The factor is about 0.866 here. It is kept up to date even though the cosine switch is not
    // bound in this test.
    EXPECT_NEAR(tool->GetLengthHandle()->GetAngleFactor(), std::cos(M_PI / 6.0), 1e-12);
    // The dialog sends the written angle back: the label reads it.
    Refresh();
    EXPECT_EQ(Text(tool->GetAngleValueHandle()->GetShownText()), " -30.00 deg");
    EXPECT_LT(FrameGap(AxisOf(arc), g), 1e-12);
    EXPECT_LT(FrameGap(AxisOf(tool->GetInnerRotateHandle()), g), 1e-12);
}

// Runs the same sign change, from 4 to -6, on a free gauge and on a fixed one. The free gauge
// mirrors into the quadrant of negative X and Y, while the fixed one stays in the positive
// quadrant; the length line itself runs backwards in both cases.
TEST_F(FlangeTool, ANegativeLengthFlipsAFreeGaugeAndLeavesAFixedOne) {
    const double s = 15.0;
    for (bool fixedGauge : {false, true}) {
        // The previous pass left -6 in the setting. Resetting it lets the second tool also start
        // with a positive length and see the sign change while attached.
        length->SetDouble(4.0);
        Make(fixedGauge);
        length->SetDouble(-6.0);
        Refresh();
        EXPECT_TRUE(tool->GetLengthHandle()->IsNegativeAllowed());
        const Krx3DPoint innerX = tool->GetInnerXRep()->GetEnd(), innerY = tool->GetInnerYRep()->GetEnd();
        HevKrRefPtr<HevKrUI3DHandleRep> rep;
        tool->GetAngleValueHandle()->GetRep(rep);
        const Krx3DPoint label = static_cast<HevKrUI3DTextHandleRep*>(rep.Get())->GetPosition();
        if (!fixedGauge) {
            EXPECT_EQ(innerX, Krx3DPoint(-s, 0, 0));
            EXPECT_EQ(innerY, Krx3DPoint(0, -s, 0));
            // The outer line follows the length and ends at -6, whereas the inner lines keep the
            // gauge size and end at -15. The arc radii below differ in the same way: 6, the length
            // without its sign, and 15.
            EXPECT_EQ(tool->GetOuterYRep()->GetEnd(), Krx3DPoint(0, -6.0, 0));
            for (HevKrUI3DRotateLineHandleRep* arc : {tool->GetOuterArcRep(), tool->GetInnerArcRep()}) {
                // From -180 to -90 degrees the arc spans the quadrant between -X and -Y, so it
                // joins the ends of the flipped inner lines.
                EXPECT_DOUBLE_EQ(arc->GetStartAngle(), -M_PI);
                EXPECT_DOUBLE_EQ(arc->GetEndAngle(), -M_PI / 2.0);
            }
            EXPECT_DOUBLE_EQ(tool->GetOuterArcRep()->GetRadius(), 6.0);
            EXPECT_DOUBLE_EQ(tool->GetInnerArcRep()->GetRadius(), s);
            EXPECT_EQ(label, Krx3DPoint(-s, -s, 0));
        } else {
            EXPECT_EQ(innerX, Krx3DPoint(s, 0, 0));
            EXPECT_EQ(innerY, Krx3DPoint(0, s, 0));
            EXPECT_EQ(tool->GetOuterYRep()->GetEnd(), Krx3DPoint(s, 0, 0));
            for (HevKrUI3DRotateLineHandleRep* arc : {tool->GetOuterArcRep(), tool->GetInnerArcRep()}) {
                EXPECT_DOUBLE_EQ(arc->GetStartAngle(), 0.0);
                EXPECT_DOUBLE_EQ(arc->GetEndAngle(), M_PI / 2.0);
                EXPECT_DOUBLE_EQ(arc->GetRadius(), s);
            }
            // The label of the fixed gauge moves in to 0.9 * 15 = 13.5 on both axes. With a
            // positive length the free gauge had it at the full 15.
            EXPECT_EQ(label, Krx3DPoint(0.9 * s, 0.9 * s, 0));
        }
        // The length line reaches back over the position.
        Krx3DPoint end;
        tool->GetLengthHandle()->GetLengthPoint(end);
        // The end lies at 2 + (-6) = -4 in x, on the far side of the position.
        EXPECT_LT(Gp(end).Distance(gp_Pnt(-4.0, 1.0, 0.0)), 1e-12);
        // The tool is detached from the settings, taken out of the root's children and released,
        // so that the next pass can add a tool of the same name and TearDown finds none left to
        // disconnect.
        tool->Disconnect();
        root->RemoveChild(tool.Get());
        tool.Reset();
    }
}

TEST_F(FlangeTool, TheCosineModeNeverDividesByLessThanATenthAndTheLabelStaysAtLkPlus8) {
    length->SetDouble(4.0);
    scale->SetDouble(2.5);
    // The cosine of this angle is about 0.001. Dividing the scaled length 10 by it would put the
    // end some 10000 away; with the factor held at 0.1 it stands at 100.
    angle->SetDouble(M_PI / 2.0 - 1e-3);
    Make(false, true);
    EXPECT_DOUBLE_EQ(tool->GetScale(), 2.5);
    EXPECT_FALSE(cosine->GetBool());
    EXPECT_FALSE(tool->GetLengthHandle()->IsUsingAngleFactor());
    const double lk = 4.0 * 2.5;
    // Reads the end point afresh on each call, so the same lambda serves before and after the
    // switch and the angle change.
    auto lengthPoint = [&] {
        Krx3DPoint end;
        tool->GetLengthHandle()->GetLengthPoint(end);
        return Gp(end);
    };
    auto labelPoint = [&] {
        HevKrRefPtr<HevKrUI3DHandleRep> rep;
        tool->GetLengthValueHandle()->GetRep(rep);
        return static_cast<HevKrUI3DTextHandleRep*>(rep.Get())->GetPosition();
    };
    const gp_Pnt o = Gp(tool->GetLastOrigin());
    // Rebuilds the turned gauge frame independently of the tool. The rotation is negative because
    // the gauge turns against the sign of the angle setting.
    const gp_Ax3 g = PositionAx3().Transformed([&] {
        gp_Trsf t;
        t.SetRotation(gp_Ax1(PositionAx3().Location(), gp::DZ()), -(M_PI / 2.0 - 1e-3));
        return t;
    }());
    const gp_Lin line(o, g.XDirection());
    // The switch is bound but off, so the distance is the plain scaled length, 4 * 2.5 = 10,
    // although the angle is almost 90 degrees.
    EXPECT_NEAR(lengthPoint().Distance(o), lk, 1e-9);
    EXPECT_EQ(labelPoint(), Krx3DPoint(lk + 8.0, 0, 0));
    cosine->SetBool(true);
    Refresh();
    EXPECT_TRUE(tool->GetLengthHandle()->IsUsingAngleFactor());
    EXPECT_NEAR(lengthPoint().Distance(o), lk / 0.1, 1e-9);
    EXPECT_NEAR(line.Distance(lengthPoint()), 0.0, 1e-9);
    // The label still stands at 10 + 8 = 18 while the line's end has moved out to 100: its
    // position is taken from the scaled length before the division.
    EXPECT_EQ(labelPoint(), Krx3DPoint(lk + 8.0, 0, 0));
    // At 60 degrees the factor is the cosine itself.
    angle->SetDouble(M_PI / 3.0);
    Refresh();
    // The cosine 0.5 is above the lower bound of 0.1, so it is used unchanged and the end stands
    // at 10 / 0.5 = 20.
    EXPECT_NEAR(lengthPoint().Distance(o), lk / 0.5, 1e-9);
}

TEST_F(FlangeTool, TheReducedDisplayHidesTheFrameHandlesAndTheAngleLabelOnly) {
    Make();
    HevKrParUIToolAttr attributes;
    attributes.SetColor(10, 20, 30, true);
    // The order of this list gives the expected vectors their meaning: five frame handles, the
    // angle label, then the position handle, the length handle and the length label. A handle
    // added here needs a matching entry in each expectation.
    auto shown = [&] {
        std::vector<bool> v;
        for (HevKrUI3DHandle* h :
             {tool->GetInnerMoveXHandle(), tool->GetInnerMoveYHandle(), tool->GetOuterMoveYHandle(),
              tool->GetOuterRotateHandle(), tool->GetInnerRotateHandle(),
              static_cast<HevKrUI3DHandle*>(tool->GetAngleValueHandle()),
              static_cast<HevKrUI3DHandle*>(tool->GetPositionHandle()),
              static_cast<HevKrUI3DHandle*>(tool->GetLengthHandle()),
              static_cast<HevKrUI3DHandle*>(tool->GetLengthValueHandle())}) {
            v.push_back(h->IsHandleVisible());
        }
        return v;
    };
    const std::vector<bool> all(9, true);
    EXPECT_EQ(shown(), all);
    attributes.SetOrientationFixed(true);
    // The attributes arrive through the angle setting here and through the length setting below.
    // The switch acts on the whole tool whichever of the two delivers it.
    tool->ApplyToolAttr(&attributes, tool->GetAngleSupport());
    EXPECT_FALSE(tool->AreFrameHandlesShown());
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false, false, false, true, true, true}));
    // The same switch again changes nothing; off shows them again.
    tool->ApplyToolAttr(&attributes, tool->GetLengthSupport());
    EXPECT_FALSE(tool->AreFrameHandlesShown());
    attributes.SetOrientationFixed(false);
    tool->ApplyToolAttr(&attributes, tool->GetLengthSupport());
    EXPECT_EQ(shown(), all);
}

TEST_F(FlangeTool, TheOptionLabelShowsTheEntryOfItsSettingAndNothingElseMovesIt) {
    option->SetInt(0);
    Make();
    tool->BindStaticDirection(HevKrWString(u"StaticDirection"));
    tool->AddOption(HevKrString("ZorBlendDlgWnd"), HevKrWString(u"Edge1Boundary"));
    HevKrUI3DActionHandle* action = tool->GetOptionAction();
    ASSERT_NE(action, nullptr);
    HevKrUI3DSupportHandle* support = tool->GetOptionSupport();
    ASSERT_NE(support, nullptr);
    // A second call builds nothing.
    tool->AddOption(HevKrString("Other"), HevKrWString(u"StaticDirection"));
    EXPECT_EQ(tool->GetOptionAction(), action);
    EXPECT_EQ(tool->GetOptionSupport(), support);
    EXPECT_EQ(Text(tool->GetOptionTable()), "ZorBlendDlgWnd");
    // With -1 the tool numbers the entries itself, starting from 0, so the three texts stand for
    // the values 0, 1 and 2.
    for (const char* text : {"TensionTool.Point", "TensionTool.Tangent", "TensionTool.Curvature"}) {
        tool->AddOptionEntry(HevKrString(text), -1);
    }
    EXPECT_EQ(tool->GetOptionValues(), (std::vector<int>{0, 1, 2}));
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    action->GetRep(rep);
    auto* text = dynamic_cast<HevKrUI3DTextHandleRep*>(rep.Get());
    ASSERT_NE(text, nullptr);
    option->SetInt(2);
    Refresh();
    // Value 2 selects the third entry. This is the main text, which is the entry's key as it was
    // added.
    EXPECT_EQ(Text(text->GetMainText()), "TensionTool.Curvature");
    // Another integer setting, and a value of no entry, leave the label.
    staticDirection->SetInt(1);
    Refresh();
    EXPECT_EQ(Text(text->GetMainText()), "TensionTool.Curvature");
    // No entry has the value 7. The label then keeps its last text and neither goes blank nor
    // falls back to the first entry.
    option->SetInt(7);
    Refresh();
    EXPECT_EQ(Text(text->GetMainText()), "TensionTool.Curvature");
    // The label stands two thirds along the length line.
    Krx3DPoint end;
    tool->GetLengthHandle()->GetLengthPoint(end);
    const gp_Pnt o = Gp(tool->GetLastOrigin());
    // The factor is 0.67, not an exact 2/3, and the tolerance of 1e-12 tells them apart: on the
    // line of length 4 the label stands at 2.68 from the position, so x = 4.68.
    const gp_Pnt expected = o.Translated(gp_Vec(o, Gp(end)) * 0.67);
    EXPECT_LT(Gp(OriginOf(AxisOf(action))).Distance(expected), 1e-12);
}

// The option texts are keys of the message table AddOption names: the label
// shows that table's text, though the text drawable has no name of its own.
TEST_F(FlangeTool, TheOptionLabelShowsTheTextOfItsKeyInTheOptionTable) {
    // The message folder is a setting shared by the whole process, so the old one is kept to be
    // put back at the end.
    const std::filesystem::path before = GetNlsFolder();
    // The process id in the name keeps test processes running side by side from sharing the
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("orvane-option-table-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the tool looks for the table.
    std::ofstream(folder / "OptionTableOfATest.ZorNls")
        << "Options\n\nTensionTool.Point = \"Point\"\nTensionTool.Tangent = \"Tangent\"\n";
    SetNlsFolder(folder);
    option->SetInt(0);
    Make();
    tool->AddOption(HevKrString("OptionTableOfATest"), HevKrWString(u"Edge1Boundary"));
    tool->AddOptionEntry(HevKrString("TensionTool.Point"), -1);
    tool->AddOptionEntry(HevKrString("TensionTool.Tangent"), -1);
    // This key is left out of the table on purpose, to exercise the case without a translation.
    tool->AddOptionEntry(HevKrString("TensionTool.Curvature"), -1);
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    tool->GetOptionAction()->GetRep(rep);
    auto* text = dynamic_cast<HevKrUI3DTextHandleRep*>(rep.Get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Text(text->GetMessageGroup()), "OptionTableOfATest");
    // The setting starts at 0, so the cases begin with 1: when 0 follows, "Point" has to come from
    // a real change and not from the initial state.
    const struct {
        int value;
        const char* shown;
    } cases[] = {{1, "Tangent"}, {0, "Point"}, {2, "TensionTool.Curvature"}};
    for (const auto& c : cases) {
        option->SetInt(c.value);
        Refresh();
        EXPECT_EQ(ToUtf8StdString(text->GetShownText()), c.shown) << "a key the table lacks shows as it stands";
    }
    SetNlsFolder(before);
    std::filesystem::remove_all(folder);
}

// Clones a tool with a scale, a cosine switch and an option, then checks that the clone has equal
// names and entries but support and handle objects of its own. A tool without these bindings is
// cloned as the counterpart.
TEST_F(FlangeTool, AClonedToolHasTheBindingsAndEntriesOfItsSource) {
    scale->SetDouble(3.0);
    Make(false, true);
    tool->AddOption(HevKrString("ZorBlendDlgWnd"), HevKrWString(u"Edge1Boundary"));
    tool->AddOptionEntry(HevKrString("TensionTool.Point"), -1);
    // An explicit value is kept as given, so the two entries stand for 0 and 5; copying them by
    // their index would give 0 and 1.
    tool->AddOptionEntry(HevKrString("TensionTool.Tangent"), 5);
    HevKrRefPtr<HevKrUIBase> out;
    tool->Clone(out);
    // This is a plain pointer into the object that out holds; out has to live as long as clone is
    // used.
    auto* clone = dynamic_cast<FT*>(out.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetScaleName(), HevKrWString(u"TensionScaleA1"));
    EXPECT_EQ(clone->GetCosineName(), HevKrWString(u"SchachtMass"));
    ASSERT_NE(clone->GetScaleSupport(), nullptr);
    ASSERT_NE(clone->GetCosineSupport(), nullptr);
    EXPECT_NE(clone->GetScaleSupport(), tool->GetScaleSupport());
    ASSERT_NE(clone->GetOptionAction(), nullptr);
    EXPECT_EQ(clone->GetOptionName(), HevKrWString(u"Edge1Boundary"));
    EXPECT_EQ(Text(clone->GetOptionTable()), "ZorBlendDlgWnd");
    EXPECT_EQ(clone->GetOptionValues(), (std::vector<int>{0, 5}));
    ASSERT_EQ(clone->GetOptionTexts().size(), 2u);
    EXPECT_EQ(Text(clone->GetOptionTexts()[1]), "TensionTool.Tangent");
    EXPECT_EQ(clone->GetSize(), tool->GetSize());
    // The clone's own bindings take the settings.
    clone->Connect(group.Get());
    clone->InitFromParameter();
    // The clone reads the scale 3 from the group through its own binding, not through that of its
    // source.
    EXPECT_DOUBLE_EQ(clone->GetScale(), 3.0);
    EXPECT_NE(clone->GetLengthHandle(), tool->GetLengthHandle());
    // A tool never bound keeps its clone unbound.
    HevKrRefPtr<HevKrUIBase> plainOut;
    // Built with no parent, unlike the fixture's tool, and without any Bind or AddOption call.
    auto plain = HevKrMakeRef<FT>(nullptr, HevKrString("FlangeTool"), HevKrWString(u"FlangePos1Tool"),
                                  HevKrWString(u"Angle1"), HevKrWString(u"Length1"), 15.0, true, true, false, true,
                                  true, 2, 0);
    plain->Clone(plainOut);
    auto* plainClone = dynamic_cast<FT*>(plainOut.Get());
    ASSERT_NE(plainClone, nullptr);
    EXPECT_EQ(plainClone->GetScaleSupport(), nullptr);
    EXPECT_EQ(plainClone->GetCosineSupport(), nullptr);
    EXPECT_EQ(plainClone->GetOptionAction(), nullptr);
    // Without a parent nothing shows until it is attached.
    EXPECT_FALSE(plain->GetPositionHandle()->IsHandleVisible());
    clone->Disconnect();
    root->RemoveChild(clone);
    plainClone->Disconnect();
    plain->Disconnect();
}

// Plays a mouse drag in the top view and computes the expected length independently, from the
// cursor lines of the pixel where the button went down and of the one where it was released.
TEST_F(FlangeTool, DraggingTheLengthEndInTheTopViewWritesItsDistanceAlongTheTurnedLine) {
    angle->SetDouble(0.3);
    scale->SetDouble(2.0);
    length->SetDouble(4.0);
    Make(false, true);
    Krx3DPoint end;
    tool->GetLengthHandle()->GetLengthPoint(end);
    const gp_Pnt o(2.0, 1.0, 0.0);
    // The setting 0.3 turns the gauge by -0.3. With scale 2 the line is 4 * 2 = 8 long, and the
    // cosine switch is off, so nothing is divided.
    const gp_Dir gx(std::cos(-0.3), std::sin(-0.3), 0.0);
    EXPECT_LT(Gp(end).Distance(o.Translated(gp_Vec(gx) * 8.0)), 1e-12);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ScreenOf(end, x0, y0);
    ScreenOf(end + Krx3DVector(gx.X(), gx.Y(), 0.0) * 3.0, x1, y1);
    // Makes sure that the drag covers enough pixels; otherwise rounding and the sideways offsets
    // of 2 and 3 pixels below would outweigh the movement along the line.
    ASSERT_GT(std::hypot(x1 - x0, y1 - y0), 6.0);
    // The middle and last positions lie slightly off the line, so the host has to project them
    // onto it. The final move comes after the button is up and must not change the length.
    ASSERT_TRUE(zh::RunMacro(Item("move", x0, y0) + Item("down", x0, y0) + Item("move", x0 + (x1 - x0) / 2, y0 + 2) +
                                 Item("move", x1, y1 - 3) + Item("up", x1, y1 - 3) + Item("move", x0 + 300, y0 + 300),
                             "flange"));
    // The host moved the end by the difference of the cursor lines' nearest
    // points on the turned line; the length is the distance over the scale.
    const gp_Lin line(o, gx);
    // Finds the point on the gauge line nearest to the pixel's cursor line and returns its signed
    // distance from the position. Two lines that are not parallel have exactly one such pair of
    // points, hence the check for a single extremum.
    auto along = [&](int x, int y) {
        Extrema_ExtElC nearest(line, CursorLine(x, y), 1e-12);
        EXPECT_TRUE(nearest.IsDone() && nearest.NbExt() == 1);
        Extrema_POnCurv a, b;
        nearest.Points(1, a, b);
        return (a.Value().XYZ() - o.XYZ()).Dot(gp_Vec(gx).XYZ());
    };
    // The drag is relative: taking the difference of two pixel projections cancels the rounding
    // error of the pixel where the end was grabbed. The aim is 8 + 3 = 11, which would be written
    // as a length near 5.5.
    const double d = 8.0 + along(x1, y1 - 3) - along(x0, y0);
    ASSERT_GT(d, 8.5);
    EXPECT_NEAR(length->GetDouble(), d / 2.0, 1e-9);
    EXPECT_NEAR(tool->GetLength(), d / 2.0, 1e-9);
    // The length label follows at once, in the gauge's frame.
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    tool->GetLengthValueHandle()->GetRep(rep);
    const Krx3DPoint label = static_cast<HevKrUI3DTextHandleRep*>(rep.Get())->GetPosition();
    EXPECT_NEAR(label.GetX(), d + 8.0, 1e-9);
}

TEST_F(FlangeTool, HighlightingReachesTheHandlesTheSettingConcerns) {
    Make();
    // Reads the active flag from the drawable's own attributes, so the test sees what is drawn and
    // not a flag kept by the tool.
    auto active = [](HevKrUI3DHandle* h) {
        HevKrRefPtr<HevKrUI3DHandleRep> rep;
        h->GetRep(rep);
        EXPECT_TRUE(rep && rep->GetImpl() != nullptr);
        return rep->GetImpl()->GetAttributes().IsActive();
    };
    HevKrUI3DHandle* lengthHandle = tool->GetLengthHandle();
    HevKrUI3DHandle* lengthValue = tool->GetLengthValueHandle();
    HevKrUI3DHandle* angleValue = tool->GetAngleValueHandle();
    HevKrUI3DHandle* outer = tool->GetOuterRotateHandle();
    HevKrUI3DHandle* moveX = tool->GetInnerMoveXHandle();
    // Built with the move lines inactive (the labels' look follows their
    // settings' enabled state as soon as the values arrive).
    EXPECT_FALSE(active(moveX));
    EXPECT_TRUE(active(outer));
    tool->HighlightHandles(true);
    for (HevKrUI3DHandle* h : {lengthHandle, lengthValue, angleValue, outer, tool->GetInnerRotateHandle(),
                               static_cast<HevKrUI3DHandle*>(tool->GetPositionHandle())}) {
        EXPECT_TRUE(active(h)) << Text(h->GetName());
    }
    EXPECT_FALSE(active(moveX));  // the move lines are left as they are
    // A setting's highlight: the length setting concerns the length line
    // and its label, the angle setting the arcs and the angle label.
    tool->OnSupportHighlight(false, tool->GetLengthSupport());
    EXPECT_FALSE(active(lengthHandle));
    EXPECT_FALSE(active(lengthValue));
    EXPECT_TRUE(active(outer));
    tool->OnSupportHighlight(false, tool->GetAngleSupport());
    EXPECT_FALSE(active(outer));
    EXPECT_FALSE(active(angleValue));
    // While the tool is not highlighted a setting cannot highlight them.
    tool->HighlightHandles(false);
    // The request is to switch on, yet the length handle has to stay inactive: the tool's own
    // highlight state takes precedence over that of a setting.
    tool->OnSupportHighlight(true, tool->GetLengthSupport());
    EXPECT_FALSE(active(lengthHandle));
    EXPECT_FALSE(active(tool->GetPositionHandle()));
}

// Feeds NaN through both ways in, a drag step and a setting's value, and checks that neither the
// tool nor the angle setting changes. A second tool then covers a group that offers little more
// than a plain length.
TEST_F(FlangeTool, BadInputLeavesTheToolAsItWas) {
    Make();
    const Krx3DAxis before = tool->GetPositionFrame();
    const double nan = std::nan("");
    // A frame without a point, a NaN angle or length from a setting.
    Krx3DAxis broken(Krx3DPoint(nan, 0, 0));
    int state = 2;
    // The step is reported as handled even though its frame is ignored, so the return value does
    // not tell a caller whether anything moved.
    EXPECT_TRUE(tool->HandleDrag(tool->GetOuterRotateHandle(), broken, state, 0));
    tool->OnSupportDouble(HevKrWString(u"Angle1"), nan, -1);
    tool->OnSupportDouble(HevKrWString(u"Length1"), nan, -1);
    // NaN is equal to nothing, itself included, so these comparisons would fail if a NaN had been
    // stored.
    EXPECT_DOUBLE_EQ(tool->GetAngle(), 0.0);
    EXPECT_DOUBLE_EQ(tool->GetLength(), 4.0);
    EXPECT_DOUBLE_EQ(angle->GetDouble(), 0.0);
    EXPECT_LT(FrameGap(tool->GetPositionFrame(), gp_Ax3(Gp(OriginOf(before)), gp::DZ(), gp::DX())), 1e-12);
    Krx3DPoint end;
    tool->GetLengthHandle()->GetLengthPoint(end);
    EXPECT_TRUE(std::isfinite(end.GetX()) && std::isfinite(end.GetY()) && std::isfinite(end.GetZ()));
    // An option value before any option, and a length setting that is not a
    // UI value: negative lengths are not allowed then.
    tool->OnSupportInt(HevKrWString(u"Edge1Boundary"), 3, -1);
    auto plainGroup = HevKrMakeRef<HevKrParList>(HevKrWString(u"Plain"));
    // A plain value in place of the UI value the fixture uses. The group also has no position or
    // angle setting, and the tool must still connect and take the length.
    auto plainLength = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Length1"), HevKrParKindDouble);
    plainLength->SetDouble(-3.0);
    plainGroup->AddParameter(plainLength);
    const auto plainRoot = HevKrMakeRef<HevKrUIList>(HevKrString("PlainDialog"));
    plainRoot->SetParameter(plainGroup.Get());
    auto other = HevKrMakeRef<FT>(plainRoot.Get(), HevKrString("Length1Tool"), HevKrWString(u"FlangePos1Tool"),
                                  HevKrWString(u"Angle1"), HevKrWString(u"Length1"), 15.0, true, true, false, true,
                                  true, 2, 0);
    other->Connect(plainGroup.Get());
    other->InitFromParameter();
    // The negative length is taken over as it is; the flag checked next does not clamp the value.
    EXPECT_DOUBLE_EQ(other->GetLength(), -3.0);
    EXPECT_FALSE(other->GetLengthHandle()->IsNegativeAllowed());
    // TearDown knows just the fixture's tool and root, so this second pair is disconnected here,
    // again the tool before its root.
    other->Disconnect();
    plainRoot->Disconnect();
}

}  // namespace flange_tool_test

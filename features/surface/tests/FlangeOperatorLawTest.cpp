// The flange's tool law and tool services: stations from start, end and
// tools, the law type handed over, tool insertion with the law evaluated by
// the topology operator, tools outside the range, bound position tools, and
// the one-sided angle test.
#include <cmath>
#include <vector>

#include "features/surface/tests/FlangeFeatureFixture.h"
#include "framework/HevKrParValue.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"

#include <gtest/gtest.h>

namespace {

using namespace flange_feature;

double Degrees(double d) { return d * kPi / 180.0; }

class FlangeLawTest : public FlangeFeatureTest {
protected:
    // Appends a tool at the parameter with the length and angle.
    static void AddTool(RynFlangeOperator& op, double parameter, double length = 5.0, double angle = 0.0) {
        HevKrParArray* array = op.FindToolArray();
        ASSERT_NE(array, nullptr);
        array->AddElement(-1, -1, false);
        HevKrRefPtr<HevKrParList> tool;
        ASSERT_TRUE(array->GetElement(array->GetCount() - 1, tool));
        tool->SetDouble(HevKrWString(u"FlangeToolChordalParameter"), parameter);
        tool->SetDouble(HevKrWString(u"FlangeToolLength"), length);
        tool->SetDouble(HevKrWString(u"FlangeToolAngle"), angle);
    }
    static double ToolParameter(RynFlangeOperator& op, int index) {
        HevKrRefPtr<HevKrParList> tool;
        op.FindToolArray()->GetElement(index, tool);
        return tool ? tool->GetDouble(HevKrWString(u"FlangeToolChordalParameter")) : -1.0;
    }
};

TEST_F(FlangeLawTest, StationsSkipToolsTooCloseOrOutsideAndTheRangeDeletesTheOutside) {
    struct Case {
        const char* name;
        std::vector<double> tools;
        std::vector<double> stations;
        int remainingAfterRangeCleanup;
    };
    const std::vector<Case> cases = {
        {"two tools 0.0005 apart", {0.3, 0.3005}, {0.0, 0.3, 1.0}, 2},
        {"a tool closer to the end than 0.001", {0.9995}, {0.0, 1.0}, 0},
        {"a tool at the start", {0.0}, {0.0, 1.0}, 0},
        {"tools in order", {0.25, 0.5, 0.75}, {0.0, 0.25, 0.5, 0.75, 1.0}, 3},
        {"tools out of order", {0.6, 0.3, 0.8}, {0.0, 0.6, 0.8, 1.0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto op = NewFlange();
        OnPlateEdge(*op);
        for (double t : c.tools) AddTool(*op, t);
        std::vector<double> stations, lengths, angles;
        ASSERT_TRUE(op->BuildToolLaw(stations, lengths, angles));
        EXPECT_EQ(stations, c.stations);
        EXPECT_EQ(lengths.size(), stations.size());
        EXPECT_EQ(angles.size(), stations.size());
        // Left out of the law, still in the array.
        EXPECT_EQ(op->FindToolArray()->GetCount(), static_cast<int>(c.tools.size()));
        op->RemoveToolsOutsideRange();
        EXPECT_EQ(op->FindToolArray()->GetCount(), c.remainingAfterRangeCleanup);
    }
}

TEST_F(FlangeLawTest, ARangeInTheWrongOrderIsRefusedWithToolSortingViolated) {
    const double nan = std::nan("");
    struct Case {
        double start, end;
    };
    for (const Case& c : {Case{0.5, 0.5}, Case{0.6, 0.2}, Case{0.5, 0.5005}, Case{nan, 1.0}, Case{0.0, nan}}) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.end);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        auto op = NewFlange();
        OnPlateEdge(*op);
        op->GetParameterList()->SetDouble(HevKrWString(u"StartParameter"), c.start);
        op->GetParameterList()->SetDouble(HevKrWString(u"EndParameter"), c.end);
        std::vector<double> stations{7.0}, lengths{7.0}, angles{7.0};
        EXPECT_FALSE(op->BuildToolLaw(stations, lengths, angles));
        EXPECT_TRUE(stations.empty() && lengths.empty() && angles.empty());
        EXPECT_EQ(Posted(), " ToolSortingViolated");
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
    }
}

TEST_F(FlangeLawTest, ABoundEndToolBeforeTheStartStopsTheBuild) {
    auto op = NewFlange();
    OnPlateEdge(*op);
    HevKrParList* list = op->GetParameterList();
    list->SetDouble(HevKrWString(u"StartParameter"), 0.25);
    // The end tool at a fifth of the edge from its start.
    const double x = m_edgeStartX == 0.0 ? 20.0 : 80.0;
    HevKrParValueAccess end(list, HevKrWString(u"FlangePos2Tool"));
    ASSERT_TRUE(end.IsValid());
    end.SetPlane(KrxMatPlane(Krx3DPoint(x, 0, 0), Krx3DVector(0, 0, 1)));
    // Tied to a model object (any datum stands for it here).
    end.GetValue()->BindDatum(HevKrRefPtr<HevKrBaseUnknown>(HevKrMakeRef<HevKrJournal>()), false);
    ASSERT_FALSE(end.GetValue()->IsUnbound());
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_EQ(Posted(), " ToolSortingViolated");
    EXPECT_FALSE(op->GetResult());
    // Unbound again, the end parameter 1.0 holds and the flange is built.
    end.GetValue()->SetUnbound(true);
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    EXPECT_EQ(op->Execute(0), 0) << Posted();
}

TEST_F(FlangeLawTest, TheLawTypeHandedOverFollowsTheTable) {
    struct Case {
        int lawType;
        int tools;
        int handedOver;
        bool flag;
    };
    const std::vector<Case> cases = {{1, 0, 3, true},  {1, 2, 3, true},  {2, 1, 3, false}, {0, 0, 0, false},
                                     {0, 2, 4, false}, {3, 1, 3, false}, {3, 0, 4, false}, {3, 2, 4, false},
                                     {4, 2, 4, false}, {7, 0, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "LawType " << c.lawType << " tools " << c.tools);
        auto op = NewFlange();
        op->GetParameterList()->SetInt(HevKrWString(u"LawType"), c.lawType);
        for (int i = 0; i < c.tools; ++i) AddTool(*op, 0.2 + 0.3 * i);
        int type = -1;
        bool flag = !c.flag;
        op->GetLawType(type, flag);
        EXPECT_EQ(type, c.handedOver);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST_F(FlangeLawTest, InsertingATool) {
    auto op = NewFlange();
    OnPlateEdge(*op);
    HevKrParList* list = op->GetParameterList();
    list->SetDouble(HevKrWString(u"Length1"), 10.0);
    list->SetDouble(HevKrWString(u"Length2"), 10.0);
    AddTool(*op, 0.4, 12.0, Degrees(10.0));
    AddTool(*op, 0.401, 14.0, Degrees(20.0));
    AddTool(*op, 0.5, 16.0, Degrees(30.0));
    // No room between 0.4 and 0.401.
    EXPECT_EQ(op->InsertTool(1), 3);
    EXPECT_DOUBLE_EQ(ToolParameter(*op, 1), 0.401);
    // Between 0.401 and 0.5 the tool lands halfway, and the length and angle
    // it takes are the law's there: the cubic blend of two stations is
    // halfway between their values at the middle.
    EXPECT_EQ(op->InsertTool(2), 4);
    const double m = 0.5 * (0.401 + 0.5);
    EXPECT_DOUBLE_EQ(ToolParameter(*op, 2), m);
    HevKrRefPtr<HevKrParList> tool;
    ASSERT_TRUE(op->FindToolArray()->GetElement(2, tool));
    EXPECT_NEAR(tool->GetDouble(HevKrWString(u"FlangeToolLength")), 15.0, 1e-6);
    EXPECT_NEAR(tool->GetDouble(HevKrWString(u"FlangeToolAngle")), Degrees(25.0), 1e-6);
    // The tool's frame stands on the edge, between its neighbours.
    HevKrParValueAccess position(tool.Get(), HevKrWString(u"FlangeToolPosition"));
    Krx3DPoint origin;
    position.GetOrigin(origin);
    EXPECT_NEAR(origin[1], 0.0, 1e-6);
    EXPECT_NEAR(origin[2], 0.0, 1e-6);
    const double along = std::fabs(origin[0] - m_edgeStartX);
    EXPECT_GT(along, 0.401 * kPlateLength);
    EXPECT_LT(along, 0.5 * kPlateLength);
    // Appending, removing one and all.
    EXPECT_EQ(op->InsertTool(4), 5);
    EXPECT_NEAR(ToolParameter(*op, 4), 0.75, 1e-12);
    EXPECT_EQ(op->RemoveTools(0), 4);
    EXPECT_DOUBLE_EQ(ToolParameter(*op, 0), 0.401);
    EXPECT_EQ(op->RemoveTools(-1), 0);
    EXPECT_EQ(op->RemoveTools(-1), 0);
}

TEST_F(FlangeLawTest, AnAngleLawIsOneSidedUnlessItCrossesNinetyDegrees) {
    struct Case {
        std::vector<double> degrees;
        bool oneSided;
    };
    const std::vector<Case> cases = {
        {{80.0, 95.0}, false}, {{80.0, 90.0, 89.9}, true}, {{95.0, 91.0}, true}, {{-80.0, -95.0}, false}, {{30.0, 60.0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees.front() << " ... " << c.degrees.back());
        auto op = NewFlange();
        OnPlateEdge(*op);
        HevKrParList* list = op->GetParameterList();
        list->SetDouble(HevKrWString(u"Angle1"), Degrees(c.degrees.front()));
        list->SetDouble(HevKrWString(u"Angle2"), Degrees(c.degrees.back()));
        for (std::size_t i = 1; i + 1 < c.degrees.size(); ++i) AddTool(*op, 0.5, 5.0, Degrees(c.degrees[i]));
        EXPECT_EQ(op->IsAngleLawOneSided(), c.oneSided);
    }
    // Without a topology operator there is no law to cross 90 degrees.
    auto bare = NewFlange();
    EXPECT_TRUE(bare->IsAngleLawOneSided());
}

TEST_F(FlangeLawTest, DraggingTheRangeEndsStaysInsideTheProjectableRange) {
    auto op = NewFlange();
    OnPlateEdge(*op);
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    HevKrParList* list = op->GetParameterList();
    AddTool(*op, 0.1);
    AddTool(*op, 0.6);
    list->SetDouble(HevKrWString(u"FirstProjectableParameter"), 0.05);
    auto at = [&](double t) { return Krx3DPoint(std::fabs(m_edgeStartX - t * kPlateLength), 0, 0); };
    // The start dragged to 0.3 deletes the tool at 0.1.
    op->MoveRangeEnd(true, at(0.3));
    EXPECT_NEAR(list->GetDouble(HevKrWString(u"StartParameter")), 0.3, 1e-6);
    EXPECT_EQ(op->FindToolArray()->GetCount(), 1);
    // Dragged before the projectable range it stops at its beginning.
    op->MoveRangeEnd(true, at(0.0));
    EXPECT_NEAR(list->GetDouble(HevKrWString(u"StartParameter")), 0.05, 1e-9);
    // The end dragged across the start changes nothing.
    op->MoveRangeEnd(false, at(0.02));
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"EndParameter")), 1.0);
}

TEST_F(FlangeLawTest, AMovedToolTakesItsNewParameterOnlyBetweenItsNeighbours) {
    auto op = NewFlange();
    OnPlateEdge(*op);
    AddTool(*op, 0.3, 7.0, 0.1);
    AddTool(*op, 0.6, 9.0, 0.2);
    auto at = [&](double t, double off) { return Krx3DPoint(std::fabs(m_edgeStartX - t * kPlateLength), off, 5.0); };
    auto moveTo = [&](int index, const Krx3DPoint& p) {
        HevKrRefPtr<HevKrParList> tool;
        op->FindToolArray()->GetElement(index, tool);
        HevKrParValueAccess position(tool.Get(), HevKrWString(u"FlangeToolPosition"));
        position.SetPlane(KrxMatPlane(p, Krx3DVector(0, 0, 1)));
    };
    auto origin = [&](int index) {
        HevKrRefPtr<HevKrParList> tool;
        op->FindToolArray()->GetElement(index, tool);
        HevKrParValueAccess position(tool.Get(), HevKrWString(u"FlangeToolPosition"));
        Krx3DPoint o;
        position.GetOrigin(o);
        return o;
    };
    // Dragged off the edge to above 0.45: the foot on the edge is taken.
    moveTo(0, at(0.45, -3.0));
    EXPECT_TRUE(op->UpdateToolParameter(0));
    EXPECT_NEAR(ToolParameter(*op, 0), 0.45, 1e-6);
    // Its frame is back on the edge; length and angle stay.
    Krx3DPoint o = origin(0);
    EXPECT_NEAR(o[1], 0.0, 1e-6);
    EXPECT_NEAR(o[2], 0.0, 1e-6);
    HevKrRefPtr<HevKrParList> tool;
    op->FindToolArray()->GetElement(0, tool);
    EXPECT_EQ(tool->GetDouble(HevKrWString(u"FlangeToolLength")), 7.0);
    EXPECT_EQ(tool->GetDouble(HevKrWString(u"FlangeToolAngle")), 0.1);
    // Dragged past its neighbour at 0.6: refused, the parameter kept, the
    // frame snapped back onto the edge.
    moveTo(0, at(0.8, 0.0));
    EXPECT_FALSE(op->UpdateToolParameter(0));
    EXPECT_NEAR(ToolParameter(*op, 0), 0.45, 1e-6);
    o = origin(0);
    EXPECT_NEAR(o[1], 0.0, 1e-6);
    EXPECT_NEAR(o[2], 0.0, 1e-6);
    EXPECT_LT(std::fabs(o[0] - m_edgeStartX), 0.6 * kPlateLength);
    // An index that is no tool.
    EXPECT_FALSE(op->UpdateToolParameter(2));
    EXPECT_FALSE(op->UpdateToolParameter(-1));
}

TEST_F(FlangeLawTest, RecomputedToolFramesStandOnTheEdgeAfterTheStartAndEndFrames) {
    auto op = NewFlange();
    OnPlateEdge(*op);
    AddTool(*op, 0.25);
    AddTool(*op, 0.25005);  // left out of the law
    AddTool(*op, 0.75);
    std::vector<KrxToolData> frames;
    op->UpdateToolPositions(&frames);
    ASSERT_EQ(frames.size(), 2u);
    Krx3DPoint start, end;
    Krx3DDirection d;
    double value = 0.0;
    frames[0].Get(start, d, value);
    frames[1].Get(end, d, value);
    EXPECT_EQ(value, 1.0);
    EXPECT_NEAR(start.DistanceTo(Krx3DPoint(m_edgeStartX, 0, 0)), 0.0, 1e-6);
    EXPECT_NEAR(end.DistanceTo(Krx3DPoint(kPlateLength - m_edgeStartX, 0, 0)), 0.0, 1e-6);
    // Every tool's frame on the edge; the frames follow the law's stations
    // in order, so the third tool stands at the end station.
    double previous = -1.0;
    for (int i = 0; i < 3; ++i) {
        HevKrRefPtr<HevKrParList> tool;
        op->FindToolArray()->GetElement(i, tool);
        HevKrParValueAccess position(tool.Get(), HevKrWString(u"FlangeToolPosition"));
        Krx3DPoint o;
        position.GetOrigin(o);
        EXPECT_NEAR(o[1], 0.0, 1e-6) << i;
        EXPECT_NEAR(o[2], 0.0, 1e-6) << i;
        const double along = std::fabs(o[0] - m_edgeStartX);
        EXPECT_GT(along, previous) << i;
        previous = along;
    }
    EXPECT_NEAR(previous, kPlateLength, 1e-6);
}

}  // namespace

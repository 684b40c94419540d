// The poly tool's labels and arrows: the order options after a knot
// insertion, the fix ranges of a five-point polygon, the fix counts taken
// from the stored curve, and the constraint planes of the end arrows.
#include <gp_Vec.hxx>

#include <cmath>
#include <string>

#include "PolyToolTestSupport.h"
#include "PolyToolEntryTestSupport.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"

namespace poly_tool_test {
namespace label_cases {

// Drives a poly tool with stored curves, point lists and fix counts, then reads back what its
// option labels, label containers and end arrows show. Most tests put a curve or points in place
// first and then call the matching update themselves (UpdateOrderHandle, SyncFixFromCurve,
// OnPointCountChanged, PlaceAuxHandles), so that order matters. Expected positions are worked out
// apart from the tool, from the stored curve, from leg arithmetic or from an OCCT curve. Label
// texts are gathered by selecting each option in turn.
std::vector<std::string> Texts(HevKrUI3DOptionHandle* h) {
    std::vector<std::string> out;
    // Only the selected option's text can be read, so the loop moves the selection. Without
    // putting this index back, later checks of the current option would see the last one.
    const int keep = h->GetCurrentIndex();
    for (int i = 0; i < h->GetOptionCount(); ++i) {
        h->SetCurrentOption(i);
        out.emplace_back(h->GetCurrentText()->GetData());
    }
    h->SetCurrentOption(keep);
    return out;
}

// A handle with no current text gives an empty string, so a comparison fails instead of reading
// through null.
std::string Current(HevKrUI3DOptionHandle* h) {
    const HevKrString* t = h->GetCurrentText();
    return t != nullptr ? std::string(t->GetData()) : std::string();
}

// The length must not be zero, as it is divided by.
Krx3DVector Unit(const Krx3DVector& v) { return v * (1.0 / v.Length()); }

// The host services give the label containers their frames.
class PolyToolLabels : public PolyToolFixture {
protected:
    void SetUp() override {
        // Installed before the fixture builds anything and removed only after it has torn down, so
        // the services outlast all the fixture makes.
        HevKrInstallUIHostServices();
        PolyToolFixture::SetUp();
    }
    void TearDown() override {
        PolyToolFixture::TearDown();
        HevKrRemoveUIHostServices();
    }
};

TEST_F(PolyToolLabels, OrderOptionsStartAtFourOnceTheCurveHasInnerKnots) {
    MakeTool();
    // Order 4 with four points is a single span, so there are no inner knots yet.
    const KrxNurbsMonoForm cubic = MakeCurve(4, {Krx3DPoint(0, 0, 0), Krx3DPoint(2, 3, 1), Krx3DPoint(5, 2, -1),
                                                 Krx3DPoint(7, 0, 0)});
    StoreCurve(cubic);
    tool->UpdateOrderHandle();
    HevKrUI3DOptionHandle* order = tool->GetOrderHandle();
    EXPECT_EQ(tool->GetMinOrder(), 2);
    // Orders 2 to 16 make 15 options, and the index is order - 2: order 4 sits at index 2.
    EXPECT_EQ(order->GetOptionCount(), 15);
    EXPECT_EQ(order->GetCurrentIndex(), 2);
    EXPECT_EQ(Current(order), " 4");

    tool->InsertKnotAt(1);
    // Three stored knots are the two ends and one inner knot.
    ASSERT_EQ(Value(curveList, u"NurbsCrvKnots")->CountDoubles(), 3);
    tool->UpdateOrderHandle();
    EXPECT_EQ(tool->GetMinOrder(), 4);
    const std::vector<std::string> texts = Texts(order);
    // Orders 4 to 16 leave 13 options. The index now counts from the minimum order, so order 4
    // moves from index 2 to index 0.
    ASSERT_EQ(texts.size(), 13u);
    EXPECT_EQ(texts.front(), " 4");
    EXPECT_EQ(texts.back(), "16");
    EXPECT_EQ(order->GetCurrentIndex(), 0);
    EXPECT_EQ(Current(order), " 4");

    // Back to one span: orders from 2 again, the label at order - 2.
    StoreCurve(MakeCurve(5, {Krx3DPoint(0, 0, 0), Krx3DPoint(2, 3, 1), Krx3DPoint(4, 3, 0), Krx3DPoint(5, 2, -1),
                             Krx3DPoint(7, 0, 0)}));
    tool->UpdateOrderHandle();
    EXPECT_EQ(tool->GetMinOrder(), 2);
    EXPECT_EQ(order->GetOptionCount(), 15);
    EXPECT_EQ(Current(order), " 5");
    // The label sits at 40 % of the domain.
    Krx3DPoint at;
    Krx3DPoint origin;
    // The container's local origin, taken to world space, is where the label sits.
    tool->GetOrderContainer()->ToWorld(Krx3DPoint(), origin);
    const KrxNurbsMonoForm stored = StoredMonoForm();
    double p[3];
    stored.Evaluate(0.4, p);
    EXPECT_LT(origin.DistanceTo(Krx3DPoint(p[0], p[1], p[2])), 1e-9);
}

TEST_F(PolyToolLabels, FixRangesOfAFivePointPolygon) {
    MakeTool();
    std::vector<Krx3DPoint> five;
    for (int i = 0; i < 5; ++i) {
        five.push_back(Krx3DPoint(3.0 * i, std::sin(0.7 * i), 0.0));
    }
    StoreCurve(MakeCurve(4, five));
    tool->SetPoints(five);
    ASSERT_EQ(tool->GetPointCount(), 5);

    // Both ends together may fix at most points - 1 = 4. The end count 3 is kept and the start
    // count 4 is cut to 4 - 3 = 1.
    tool->SetFixCounts(4, 3);
    EXPECT_EQ(tool->GetFixCount(0), 1);
    EXPECT_EQ(tool->GetFixCount(1), 3);
    EXPECT_EQ(Texts(tool->GetFixMinHandle()), (std::vector<std::string>{"Fix 0", "Fix 1"}));
    // Each label offers what the other end leaves: 4 - 1 = 3 at this end, so the options are 0 to
    // 3, while the start label above stops at 4 - 3 = 1.
    EXPECT_EQ(tool->GetFixMaxHandle()->GetOptionCount(), 4);
    EXPECT_EQ(tool->GetFixMaxHandle()->GetCurrentIndex(), 3);
    // Reads the curve list directly, which shows that SetFixCounts also stores the limited counts
    // there.
    HevKrParCurveAccess access(curveList);
    EXPECT_EQ(access.GetFixEnd(0), 1);
    EXPECT_EQ(access.GetFixEnd(1), 3);

    // A stored start count of 4 is clamped to 1 as well.
    tool->ClearFixCountsChanged();
    access.SetFixEnd(0, 4);
    access.SetFixEnd(1, 3);
    tool->SyncFixFromCurve();
    EXPECT_TRUE(tool->AreFixCountsChanged());
    EXPECT_EQ(tool->GetFixCount(0), 1);
    EXPECT_EQ(tool->GetFixCount(1), 3);
    EXPECT_LE(tool->GetFixCount(0) + tool->GetFixCount(1), 4);

    // Unchanged counts change nothing.
    tool->ClearFixCountsChanged();
    // Stores the start count the tool already has, so the sync finds no difference and must leave
    // the changed flag clear.
    access.SetFixEnd(0, 1);
    tool->SyncFixFromCurve();
    EXPECT_FALSE(tool->AreFixCountsChanged());
}

TEST_F(PolyToolLabels, FixLabelsSitOnTheFirstAndLastLegs) {
    MakeTool();
    const std::vector<Krx3DPoint> points = {Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0), Krx3DPoint(10, 10, 0),
                                            Krx3DPoint(20, 10, 5)};
    tool->SetPoints(points);
    tool->OnPointCountChanged();
    EXPECT_TRUE(tool->AreFixCountsChanged());
    Krx3DPoint start, end;
    tool->GetFixMinContainer()->ToWorld(Krx3DPoint(), start);
    tool->GetFixMaxContainer()->ToWorld(Krx3DPoint(), end);
    // A tenth of the way in from each end: (1, 0, 0) on the first leg and (19, 10, 4.5) on the
    // last.
    EXPECT_LT(start.DistanceTo(points[0] + (points[1] - points[0]) * 0.1), 1e-9);
    EXPECT_LT(end.DistanceTo(points[3] + (points[2] - points[3]) * 0.1), 1e-9);
    // Four points: at most three fixed at one end.
    EXPECT_EQ(tool->GetFixMinHandle()->GetOptionCount(), 4);
    EXPECT_EQ(tool->GetFixMaxHandle()->GetOptionCount(), 4);
}

TEST_F(PolyToolLabels, EndArrowPlanes) {
    struct Case {
        const char* what;
        Krx3DVector viewX, viewY;
        Krx3DVector derivative;
        bool viewYFirst;  // the plane's X axis is the view's Y direction
    };
    // The first two cases differ only in the derivative's Y part, 0.0005 against 0.0011, and must
    // fall on either side of the switch. In the tilted case the tangent is exactly across the
    // view's Y: 0.6 * 0.8 - 0.8 * 0.6 = 0.
    const std::vector<Case> cases = {
        {"tangent across the view's Y", Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(3, 0.0005, 0), true},
        {"just beyond the limit", Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(3, 0.0011, 0), false},
        {"oblique tangent", Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(3, 1, 2), false},
        {"tilted view, tangent in its plane", Krx3DVector(1, 0, 0), Krx3DVector(0, 0.6, 0.8),
         Krx3DVector(0, 0.8, -0.6), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KrxMatPlane view(Krx3DPoint(), c.viewX, c.viewY);
        KrxMatPlane plane;
        const Krx3DPoint at(1, 2, 3);
        HevKrUI3DPolyTool::ComputeEndArrowPlane(at, c.derivative, view, plane);
        Krx3DPoint origin;
        plane.GetOrigin(origin);
        EXPECT_LT(origin.DistanceTo(at), 1e-12);
        Krx3DVector x, y, n;
        plane.GetXAxis(x);
        plane.GetYAxis(y);
        plane.GetNormal(n);
        const Krx3DVector d = Unit(c.derivative);
        // The plane holds the tangent (and the view's Y part across it).
        EXPECT_NEAR(n.Dot(d), 0.0, 1e-12);
        // The view's Y with its part along the tangent removed. A view Y parallel to the tangent
        // would leave nothing to scale, so no case uses one.
        const Krx3DVector across = Unit(c.viewY - d * c.viewY.Dot(d));
        EXPECT_NEAR(n.Dot(across), 0.0, 1e-9);
        if (c.viewYFirst) {
            // Looser than the check on Y: in the first case the tangent leans 0.0005 / 3 towards
            // the view's Y, so an X axis square to it gives about 1 - 1.4e-8 here.
            EXPECT_NEAR(x.Dot(Unit(c.viewY)), 1.0, 1e-6);
            EXPECT_NEAR(y.Dot(d), 1.0, 1e-9);
        } else {
            EXPECT_NEAR(x.Dot(d), 1.0, 1e-9);
        }
    }
}

TEST_F(PolyToolLabels, ArrowsPointOutwardsAtTheCurveEnds) {
    MakeTool();
    const KrxNurbsMonoForm c = MakeCurve(4, {Krx3DPoint(0, 0, 0), Krx3DPoint(2, 3, 1), Krx3DPoint(5, 2, -1),
                                             Krx3DPoint(7, 0, 0)});
    StoreCurve(c);
    tool->PlaceAuxHandles(false);
    const Handle(Geom_BSplineCurve) peer = Occt(c);
    for (int end : {0, 1}) {
        gp_Pnt P;
        gp_Vec D;
        peer->D1(end == 0 ? 0.0 : 1.0, P, D);
        HevKrUI3DExtrapolationHandle* arrow = tool->GetExtrapolHandle(end);
        EXPECT_LT(arrow->GetPosition().DistanceTo(Krx3DPoint(P.X(), P.Y(), P.Z())), 1e-9);
        // The derivative follows the rising parameter, so it is turned round at the start. Here it
        // is (6, 9, 3) at the start, giving an arrow along (-2, -3, -1), and (6, -6, 3) at the
        // end, giving (2, -2, 1).
        const Krx3DVector outward = Unit(Krx3DVector(D.X(), D.Y(), D.Z())) * (end == 0 ? -1.0 : 1.0);
        EXPECT_NEAR(arrow->GetEdgeDirection().Dot(outward), 1.0, 1e-9);
    }
    // Without a curve the arrows stay.
    TearDown();
    // Starts afresh within the test, and leaves a set-up fixture for the framework's own TearDown.
    SetUp();
    MakeTool(true, false, false);
    tool->PlaceAuxHandles(false);
    EXPECT_EQ(tool->GetExtrapolHandle(1)->GetPosition().DistanceTo(Krx3DPoint()), 0.0);
}

TEST_F(PolyToolLabels, ForceEntryFollowsPlanarModeSurfaceJoinAndBinding) {
    MakeTool();
    tool->UpdateForceEntry();
    EXPECT_TRUE(PolyEntryEnabled(*tool, u"PolyForce2D"));
    tool->SetPlanarMode(2);
    tool->UpdateForceEntry();
    EXPECT_FALSE(PolyEntryEnabled(*tool, u"PolyForce2D"));
    // Leaves mode 2, which disabled the entry above, before join mode is tried.
    tool->SetPlanarMode(1);
    tool->SetJoinMode(true);
    tool->UpdateForceEntry();
    EXPECT_FALSE(PolyEntryEnabled(*tool, u"PolyForce2D"));
}

}  // namespace label_cases
}  // namespace poly_tool_test

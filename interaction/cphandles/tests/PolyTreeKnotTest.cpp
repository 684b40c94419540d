// The knots that join control polygons end to end: the join search and its
// tolerance, the index mapping of the joined polygon for every pair of ends,
// writes through the joint (once, or twice when a support surface moves the
// point), the end matching and the fixed end counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"
#include "interaction/cphandles/HevKrUI3DPolyTreeKnot.h"
#include "interaction/cptools/tests/PolyToolTestSupport.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "topology/HevKrTopFactory.h"

namespace {

using poly_tool_test::MakeCurve;
using poly_tool_test::MakeSupport;

std::vector<Krx3DPoint> Reversed(std::vector<Krx3DPoint> p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// A polygon of n points starting at start, bent so that no three points
// are collinear.
std::vector<Krx3DPoint> Bent(const Krx3DPoint& start, int n, double dx, double lift) {
    std::vector<Krx3DPoint> p;
    for (int k = 0; k < n; ++k) {
        p.push_back(start + Krx3DVector(dx * k, 0.7 * k * k + lift, 0.3 * k));
    }
    return p;
}

class PolyTreeKnot : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto& t : tools) {
            t->Disconnect();
        }
    }
    // An unbound tool (the kind the array makes for a joined polygon) that
    // simply holds the points.
    HevKrRefPtr<HevKrUI3DPolyTool> Tool(const std::vector<Krx3DPoint>& points) {
        auto tool = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), false, false);
        tool->SetPoints(points);
        tools.push_back(tool);
        return tool;
    }
    HevKrRefPtr<HevKrUI3DPolyTreeKnot> Leaf(const std::vector<Krx3DPoint>& points) {
        return HevKrMakeRef<HevKrUI3DPolyTreeKnot>(Tool(points).Get());
    }
    static std::vector<Krx3DPoint> Points(const HevKrUI3DPolyTreeKnot& knot) {
        std::vector<Krx3DPoint> out;
        for (int k = 0; k < knot.GetPointCount(); ++k) {
            Krx3DPoint p;
            Krx3DVector a, b;
            EXPECT_TRUE(knot.GetPolyPoint(k, p, a, b)) << k;
            out.push_back(p);
        }
        return out;
    }
    static std::vector<Krx3DPoint> ToolPoints(const HevKrUI3DPolyTool& tool) {
        std::vector<Krx3DPoint> out;
        for (int k = 0; k < tool.GetPointCount(); ++k) {
            Krx3DPoint p;
            tool.GetPoint(k, p);
            out.push_back(p);
        }
        return out;
    }
    static void ExpectSame(const std::vector<Krx3DPoint>& got, const std::vector<Krx3DPoint>& want, double tol = 0.0) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_LE(got[k].DistanceTo(want[k]), tol) << "point " << k;
        }
    }
    HevKrRefPtr<HevKrUI3DPolyTreeKnot> Join(HevKrUI3DPolyTreeKnot* a, HevKrUI3DPolyTreeKnot* b) {
        bool fe = false, se = false, rev = false;
        EXPECT_TRUE(a->FindJoin(b, fe, se, rev));
        return HevKrMakeRef<HevKrUI3DPolyTreeKnot>(a, b, fe, se, rev);
    }

    std::vector<HevKrRefPtr<HevKrUI3DPolyTool>> tools;
};

// For each pair of meeting ends, the flags of the join and the joined
// polygon, built here by laying the curves one after the other.
TEST_F(PolyTreeKnot, EveryPairOfEndsJoinsIntoOnePolygonInTheOrderTheEndsMeet) {
    struct Case {
        int endA, endB;
        bool firstEnd, secondEnd, reversed;
    };
    const Case cases[] = {{1, 1, true, true, true},
                          {0, 0, false, false, true},
                          {1, 0, true, false, false},
                          {0, 1, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ends " << c.endA << ", " << c.endB);
        const std::vector<Krx3DPoint> a = Bent(Krx3DPoint(0, 0, 0), 4, 10.0, 0.0);
        const Krx3DPoint meet = c.endA == 1 ? a.back() : a.front();
        // B's meeting end lies 0.05 from A's; the joint is A's point.
        std::vector<Krx3DPoint> b = Bent(meet + Krx3DVector(0.03, 0.04, 0.0), 5, 8.0, 0.0);
        for (Krx3DPoint& p : b) {
            p = Krx3DPoint(p.GetX(), -p.GetY() + 2 * meet.GetY(), p.GetZ());
        }
        if (c.endB == 1) {
            b = Reversed(b);
        }
        auto leafA = Leaf(a);
        auto leafB = Leaf(b);
        bool fe = false, se = false, rev = false;
        ASSERT_TRUE(leafA->FindJoin(leafB.Get(), fe, se, rev));
        EXPECT_EQ(fe, c.firstEnd);
        EXPECT_EQ(se, c.secondEnd);
        EXPECT_EQ(rev, c.reversed);
        auto knot = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(leafA.Get(), leafB.Get(), fe, se, rev);
        EXPECT_TRUE(knot->IsA(HevKrUI3DPolyTreeKnot::StaticTypeDescriptor()));
        EXPECT_TRUE(knot->IsA(HevKrBaseUnknown::StaticTypeDescriptor()));
        EXPECT_EQ(std::string(knot->GetTypeDescriptor()->name), "HevKrUI3DPolyTreeKnot");
        EXPECT_TRUE(leafA->IsLeaf());
        EXPECT_FALSE(knot->IsLeaf());
        EXPECT_TRUE(knot->IsRoot());
        EXPECT_FALSE(leafA->IsRoot());
        EXPECT_FALSE(leafB->IsRoot());
        ASSERT_EQ(knot->GetPointCount(), 8);

        // B walked away from its meeting end (or towards it when B comes
        // first).
        std::vector<Krx3DPoint> want;
        if (c.firstEnd) {
            const std::vector<Krx3DPoint> bFromJoint = c.endB == 1 ? Reversed(b) : b;
            want = a;
            want.insert(want.end(), bFromJoint.begin() + 1, bFromJoint.end());
        } else {
            want = c.endB == 1 ? b : Reversed(b);
            want.back() = a.front();  // the joint answers with A's point
            want.insert(want.end(), a.begin() + 1, a.end());
        }
        ExpectSame(Points(*knot), want);
        Krx3DPoint p(1, 2, 3);
        Krx3DVector d1, d2;
        EXPECT_FALSE(knot->GetPolyPoint(8, p, d1, d2));
        EXPECT_FALSE(knot->GetPolyPoint(-1, p, d1, d2));
        EXPECT_EQ(p.DistanceTo(Krx3DPoint(1, 2, 3)), 0.0);
    }
}

TEST_F(PolyTreeKnot, EndToEndTheSecondCurveRunsBackwardsFromIndexThree) {
    const std::vector<Krx3DPoint> a = Bent(Krx3DPoint(0, 0, 0), 4, 10.0, 0.0);
    std::vector<Krx3DPoint> b = Reversed(Bent(a.back(), 5, 9.0, 0.0));
    b.back() = a.back();
    auto leafA = Leaf(a);
    auto leafB = Leaf(b);
    auto knot = Join(leafA.Get(), leafB.Get());
    EXPECT_EQ(knot->GetFirstFrom(), 0);
    EXPECT_EQ(knot->GetFirstTo(), 3);
    EXPECT_EQ(knot->GetSecondFrom(), 3);
    EXPECT_EQ(knot->GetSecondTo(), 7);
    const std::vector<Krx3DPoint> joined = Points(*knot);
    for (int k = 3; k <= 7; ++k) {
        EXPECT_EQ(joined[static_cast<size_t>(k)].DistanceTo(b[static_cast<size_t>(7 - k)]), 0.0) << k;
    }

    // Start to start: B occupies 0 .. 4 backwards, A 4 .. 7.
    std::vector<Krx3DPoint> c = Bent(a.front(), 5, -9.0, 0.0);
    auto leafA2 = Leaf(a);
    auto leafC = Leaf(c);
    auto knot2 = Join(leafA2.Get(), leafC.Get());
    EXPECT_FALSE(knot2->IsFirstEndJoined());
    EXPECT_FALSE(knot2->IsSecondEndJoined());
    EXPECT_TRUE(knot2->IsSecondReversed());
    EXPECT_EQ(knot2->GetSecondFrom(), 0);
    EXPECT_EQ(knot2->GetSecondTo(), 4);
    EXPECT_EQ(knot2->GetFirstFrom(), 4);
    EXPECT_EQ(knot2->GetFirstTo(), 7);
    const std::vector<Krx3DPoint> joined2 = Points(*knot2);
    for (int k = 0; k <= 4; ++k) {
        EXPECT_EQ(joined2[static_cast<size_t>(k)].DistanceTo(c[static_cast<size_t>(4 - k)]), 0.0) << k;
    }
    for (int k = 4; k <= 7; ++k) {
        EXPECT_EQ(joined2[static_cast<size_t>(k)].DistanceTo(a[static_cast<size_t>(k - 4)]), 0.0) << k;
    }
}

TEST_F(PolyTreeKnot, EndsJoinWithinTheToleranceAndNeverWithThemselves) {
    std::vector<Krx3DPoint> a = Bent(Krx3DPoint(0, 0, 0), 4, 10.0, 0.0);
    // An end whose offsets below are exact in floating point.
    a.back() = Krx3DPoint(30, 6, 0);
    struct Case {
        double gap;
        bool joins;
    };
    for (const Case c : {Case{0.05, true}, Case{0.1, true}, Case{0.2, false}, Case{0.1000001, false}}) {
        SCOPED_TRACE(c.gap);
        // Every other pair of ends lies far apart.
        const std::vector<Krx3DPoint> b = Bent(a.back() + Krx3DVector(0, 0, c.gap), 4, 10.0, 0.0);
        auto leafA = Leaf(a);
        auto leafB = Leaf(b);
        bool fe = false, se = true, rev = true;
        EXPECT_EQ(leafA->FindJoin(leafB.Get(), fe, se, rev), c.joins);
        if (c.joins) {
            EXPECT_TRUE(fe);
            EXPECT_FALSE(se);
            EXPECT_FALSE(rev);
        }
    }
    // A polygon meets itself at both ends; it must not join itself, and an
    // inner knot over one knot twice holds nothing.
    auto leaf = Leaf(a);
    bool fe = false, se = false, rev = false;
    EXPECT_FALSE(leaf->FindJoin(leaf.Get(), fe, se, rev));
    auto self = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(leaf.Get(), leaf.Get(), true, false, false);
    EXPECT_EQ(self->GetPointCount(), 0);
    EXPECT_EQ(self->GetFirstChild(), nullptr);
    EXPECT_TRUE(leaf->IsRoot());
    self->PropagateEndFixCounts();
    self->WriteBackToLeaves();
    // A single point does not join, and no tool gives an empty leaf.
    auto single = Leaf({a.back()});
    EXPECT_FALSE(single->FindJoin(leaf.Get(), fe, se, rev));
    auto empty = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(nullptr);
    EXPECT_EQ(empty->GetPointCount(), 0);
    EXPECT_FALSE(leaf->FindJoin(empty.Get(), fe, se, rev));
    // An inner knot over an empty knot holds nothing either.
    auto overEmpty = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(leaf.Get(), empty.Get(), true, false, false);
    EXPECT_EQ(overEmpty->GetPointCount(), 0);
    Krx3DPoint none(4, 5, 6);
    EXPECT_FALSE(overEmpty->SetPolyPoint(-1, none, true));
    EXPECT_EQ(none.DistanceTo(Krx3DPoint(4, 5, 6)), 0.0);
    EXPECT_FALSE(leaf->FindJoin(nullptr, fe, se, rev));
}

TEST_F(PolyTreeKnot, FixedEndCountsComeFromTheFreeEndsAndGoBackToThem) {
    const std::vector<Krx3DPoint> a = Bent(Krx3DPoint(0, 0, 0), 6, 10.0, 0.0);
    const std::vector<Krx3DPoint> endToEnd = Reversed(Bent(a.back(), 6, 9.0, 0.0));
    const std::vector<Krx3DPoint> startToStart = Bent(a.front(), 6, -9.0, 0.0);
    struct Case {
        const std::vector<Krx3DPoint>* b;
        int start, end;  // joined counts from A (1, 2) and B (3, 1)
    };
    for (const Case c : {Case{&endToEnd, 1, 3}, Case{&startToStart, 1, 2}}) {
        SCOPED_TRACE(c.b == &endToEnd ? "end to end" : "start to start");
        auto toolA = Tool(a);
        auto toolB = Tool(*c.b);
        toolA->SetFixCounts(1, 2);
        toolB->SetFixCounts(3, 1);
        auto leafA = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(toolA.Get());
        auto leafB = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(toolB.Get());
        EXPECT_EQ(leafA->GetEndFixCount(0), 1);
        EXPECT_EQ(leafA->GetEndFixCount(1), 2);
        auto knot = Join(leafA.Get(), leafB.Get());
        EXPECT_EQ(knot->GetEndFixCount(0), c.start);
        EXPECT_EQ(knot->GetEndFixCount(1), c.end);

        // New joined counts reach the leaves' free ends; the joined ends
        // keep theirs.
        knot->SetEndFixCount(0, 2);
        knot->SetEndFixCount(1, 4);
        knot->SetEndFixCount(2, 5);
        knot->PropagateEndFixCounts();
        if (c.b == &endToEnd) {
            EXPECT_EQ(toolA->GetFixCount(0), 2);
            EXPECT_EQ(toolA->GetFixCount(1), 2);
            EXPECT_EQ(toolB->GetFixCount(0), 4);
            EXPECT_EQ(toolB->GetFixCount(1), 1);
        } else {
            EXPECT_EQ(toolA->GetFixCount(0), 1);
            EXPECT_EQ(toolA->GetFixCount(1), 4);
            EXPECT_EQ(toolB->GetFixCount(0), 3);
            EXPECT_EQ(toolB->GetFixCount(1), 2);
        }
    }
}

TEST_F(PolyTreeKnot, SetEndPointMovesTheEndAndPutsItsNeighbourOnTheLine) {
    const std::vector<Krx3DPoint> a = Bent(Krx3DPoint(0, 0, 0), 4, 10.0, 0.0);
    const Krx3DPoint target(40, 8, 3);
    const Krx3DPoint neighbourTarget(25, 12, -4);
    for (const bool average : {false, true}) {
        SCOPED_TRACE(average);
        auto tool = Tool(a);
        auto leaf = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(tool.Get());
        leaf->SetEndPoint(1, 1, average, target, neighbourTarget);
        const std::vector<Krx3DPoint> got = ToolPoints(*tool);
        const Krx3DPoint end = average ? (a[3] + target) / 2.0 : target;
        EXPECT_LT(got[3].DistanceTo(end), 1e-12);
        // The neighbour's line: through the new end, towards the target's
        // direction from the old neighbour (average) or towards the target.
        const Krx3DVector dir = average ? neighbourTarget - a[2] : neighbourTarget - end;
        const Krx3DVector moved = got[2] - end;
        EXPECT_LT(moved.Cross(dir).Length(), 1e-9 * dir.Length() * std::max(1.0, moved.Length()));
        // The foot of the perpendicular: the move is across the line.
        EXPECT_LT(std::fabs((got[2] - a[2]).Dot(dir)), 1e-9 * dir.Length());
        EXPECT_EQ(got[0].DistanceTo(a[0]), 0.0);
        EXPECT_EQ(got[1].DistanceTo(a[1]), 0.0);
    }
    // Neighbour mode 0 moves only the end; end 0 works on point 0.
    auto tool = Tool(a);
    auto leaf = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(tool.Get());
    leaf->SetEndPoint(0, 0, false, target, neighbourTarget);
    std::vector<Krx3DPoint> want = a;
    want[0] = target;
    ExpectSame(ToolPoints(*tool), want);
    // Bad input changes nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    leaf->SetEndPoint(1, 1, true, Krx3DPoint(nan, 0, 0), neighbourTarget);
    leaf->SetEndPoint(1, 1, true, target, Krx3DPoint(0, nan, 0));
    leaf->SetEndPoint(1, 2, true, target, neighbourTarget);
    ExpectSame(ToolPoints(*tool), want);
    auto single = Leaf({target});
    single->SetEndPoint(1, 0, false, neighbourTarget, neighbourTarget);
    ExpectSame(Points(*single), {target});
}

TEST_F(PolyTreeKnot, ClosestEndLowersTheBestDistanceAcrossCandidates) {
    const std::vector<Krx3DPoint> a = Bent(Krx3DPoint(0, 0, 0), 4, 10.0, 0.0);
    auto leafA = Leaf(a);
    // Candidate 1 has its end 3 away from A's end, candidate 2 its start 5
    // away: the second does not replace the first.
    auto near = Leaf(Reversed(Bent(a.back() + Krx3DVector(0, 3, 0), 4, 10.0, 0.0)));
    auto far = Leaf(Bent(a.back() + Krx3DVector(0, 0, 5), 4, 10.0, 0.0));
    double best = 1e30;
    int end = -1;
    EXPECT_TRUE(leafA->FindClosestEnd(near.Get(), best, 1, end));
    EXPECT_EQ(end, 1);
    EXPECT_NEAR(best, 3.0, 1e-12);
    EXPECT_FALSE(leafA->FindClosestEnd(far.Get(), best, 1, end));
    EXPECT_EQ(end, 1);
    EXPECT_NEAR(best, 3.0, 1e-12);
    // The other way round the far one is chosen first, then replaced.
    best = 1e30;
    EXPECT_TRUE(leafA->FindClosestEnd(far.Get(), best, 1, end));
    EXPECT_EQ(end, 0);
    EXPECT_TRUE(leafA->FindClosestEnd(near.Get(), best, 1, end));
    EXPECT_EQ(end, 1);
    // Fewer than 2 points, or an end that is neither, give nothing.
    auto single = Leaf({a.back()});
    EXPECT_FALSE(single->FindClosestEnd(near.Get(), best, 0, end));
    best = 1e30;
    EXPECT_FALSE(leafA->FindClosestEnd(near.Get(), best, 2, end));
    EXPECT_EQ(best, 1e30);
}

TEST_F(PolyTreeKnot, TheJoinedToolShowsThePolygonAndItsEditsReachBothLeaves) {
    const std::vector<Krx3DPoint> a = Bent(Krx3DPoint(0, 0, 0), 4, 10.0, 0.0);
    const std::vector<Krx3DPoint> b = Reversed(Bent(a.back(), 5, 9.0, 0.0));
    auto toolA = Tool(a);
    auto toolB = Tool(b);
    auto leafA = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(toolA.Get());
    auto leafB = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(toolB.Get());
    toolB->SetFixCounts(2, 1);
    auto knot = Join(leafA.Get(), leafB.Get());
    auto joined = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), false, true);
    tools.push_back(joined);
    knot->AttachJoinedTool(joined.Get());
    EXPECT_EQ(knot->GetTool(), joined.Get());
    ExpectSame(ToolPoints(*joined), Points(*knot));
    // The knot holds the counts its leaves had when it was built.
    EXPECT_EQ(joined->GetFixCount(0), 0);
    EXPECT_EQ(joined->GetFixCount(1), 0);

    // Every point of the joined tool moves; the joint lands in both leaves.
    std::vector<Krx3DPoint> edited = ToolPoints(*joined);
    for (size_t k = 0; k < edited.size(); ++k) {
        edited[k] = edited[k] + Krx3DVector(0.5 * k, -1.0, 2.0);
    }
    joined->SetPoints(edited);
    knot->WriteBackToLeaves();
    const std::vector<Krx3DPoint> gotA = ToolPoints(*toolA);
    const std::vector<Krx3DPoint> gotB = ToolPoints(*toolB);
    for (int k = 0; k < 8; ++k) {
        const Krx3DPoint& want = edited[static_cast<size_t>(k)];
        if (k <= 3) {
            EXPECT_LT(gotA[static_cast<size_t>(k)].DistanceTo(want), 1e-12) << k;
        }
        if (k >= 3) {
            EXPECT_LT(gotB[static_cast<size_t>(7 - k)].DistanceTo(want), 1e-12) << k;
        }
    }
    // A leaf moved under the joined tool shows there after a refresh.
    toolB->SetPoints({gotB[0] + Krx3DVector(0, 0, 7), gotB[1], gotB[2], gotB[3], gotB[4]});
    knot->RefreshJoinedPolygon();
    Krx3DPoint last;
    joined->GetPoint(7, last);
    EXPECT_LT(last.DistanceTo(gotB[0] + Krx3DVector(0, 0, 7)), 1e-12);

    // The leaves' two directions, normalised, in the joined order.
    std::vector<Krx3DVector> firstB, secondB;
    for (int k = 0; k < 5; ++k) {
        firstB.emplace_back(0, 0, 2.0 + k);
        secondB.emplace_back(3.0 * k + 1, 0, 0);
    }
    toolB->GetPolyHandle()->GetPolyRep()->SetPointDirections(firstB, secondB);
    std::vector<Krx3DVector> first, second;
    knot->GetDirections(first, second);
    ASSERT_EQ(first.size(), 8u);
    ASSERT_EQ(second.size(), 8u);
    for (int k = 4; k < 8; ++k) {
        EXPECT_LT((first[static_cast<size_t>(k)] - Krx3DVector(0, 0, 1)).Length(), 1e-12) << k;
        EXPECT_LT((second[static_cast<size_t>(k)] - Krx3DVector(1, 0, 0)).Length(), 1e-12) << k;
    }
}

// Curve A in space ends on the support; curve B lies on it and starts there.
class PolyTreeKnotOnSurface : public PolyTreeKnot {
protected:
    void SetUp() override {
        HevKrTopFactory::Instance()->GetOrCreateImpl(true);
        HevKrTopFactory::Instance()->ResetBinding();
        support = MakeSupport();
        HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsCurve"), curveList);
        ASSERT_TRUE(curveList);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        group->AddParameter(curveList);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        onSurface = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), true, false);
        root->AddChild(onSurface.Get());
        root->Connect(group.Get());
        const std::vector<Krx3DPoint> uv = {Krx3DPoint(0.2, 0.3, 0), Krx3DPoint(0.4, 0.5, 0),
                                            Krx3DPoint(0.6, 0.4, 0), Krx3DPoint(0.85, 0.6, 0)};
        HevKrParCurveAccess access(curveList);
        const KrxNurbsPCurve curve(MakeCurve(3, uv, 2), support);
        ASSERT_TRUE(access.SetCurveOnSurface(curve, false)) << access.GetLastError();
        onSurface->GetPolyHandle()->RefreshFromTool(true);
        ASSERT_TRUE(onSurface->IsOnSurface());
        ASSERT_EQ(onSurface->GetPointCount(), 4);
        onSurface->GetPoint(0, start);
        inSpace = Bent(start - Krx3DVector(30, 0, 0), 4, 10.0, 0.0);
        inSpace.back() = start;
    }
    void TearDown() override {
        onSurface->Disconnect();
        root->Disconnect();
        PolyTreeKnot::TearDown();
    }
    // The point of the support nearest to p, by the kernel's global search.
    Krx3DPoint OnSupport(const Krx3DPoint& p) {
        KrxNurbsDiPar copy(support);
        KrxNormalProjOnSurf global(&copy);
        double uv[2] = {0, 0};
        global.ProjectPoint(p, uv);
        Krx3DPoint q;
        support.EvaluatePointTo(uv, q);
        return q;
    }

    KrxNurbsDiPar support;
    HevKrRefPtr<HevKrParList> curveList;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DPolyTool> onSurface;
    Krx3DPoint start;
    std::vector<Krx3DPoint> inSpace;
};

TEST_F(PolyTreeKnotOnSurface, AJointPointMovedByTheSupportIsWrittenTwice) {
    auto plain = Tool(inSpace);
    auto leafA = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(plain.Get());
    auto leafB = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(onSurface.Get());
    EXPECT_TRUE(leafB->IsOnSurface());
    EXPECT_TRUE(leafB->GetSupportSurface());
    auto knot = Join(leafA.Get(), leafB.Get());
    EXPECT_TRUE(knot->IsOnSurface());
    ASSERT_EQ(knot->GetPointCount(), 7);

    // Off the surface: the support moves the point, and the first leaf is
    // set again with the moved point, so both leaves keep one joint.
    const Krx3DPoint off = start + Krx3DVector(0.3, -0.2, 1.5);
    Krx3DPoint p = off;
    EXPECT_TRUE(knot->SetPolyPoint(3, p, true));
    const Krx3DPoint foot = OnSupport(off);
    EXPECT_LT(p.DistanceTo(foot), 1e-6);
    Krx3DPoint inA, inB;
    plain->GetPoint(3, inA);
    onSurface->GetPoint(0, inB);
    EXPECT_LT(inA.DistanceTo(p), 1e-12);
    EXPECT_LT(inB.DistanceTo(p), 1e-12);

    // On the surface already: nothing moves it, the first leaf is set once
    // and both hold the point as given.
    const double uvOn[2] = {0.25, 0.35};
    Krx3DPoint on;
    support.EvaluatePointTo(uvOn, on);
    const Krx3DPoint given = on;
    EXPECT_FALSE(knot->SetPolyPoint(3, on, true));
    plain->GetPoint(3, inA);
    onSurface->GetPoint(0, inB);
    EXPECT_EQ(inA.DistanceTo(given), 0.0);
    EXPECT_EQ(inB.DistanceTo(given), 0.0);

    // A point only the first (plain) leaf holds is never moved.
    Krx3DPoint free = inSpace[1] + Krx3DVector(0, 0, 4);
    EXPECT_FALSE(knot->SetPolyPoint(1, free, false));
    plain->GetPoint(1, inA);
    EXPECT_EQ(inA.DistanceTo(inSpace[1] + Krx3DVector(0, 0, 4)), 0.0);
    Krx3DPoint outside = free;
    EXPECT_FALSE(knot->SetPolyPoint(7, outside, false));

    // The supports: the on-surface leaf's support body, once.
    std::vector<HevKrRefPtr<HevKrTopObject>> supports;
    knot->CollectSupports(supports);
    ASSERT_EQ(supports.size(), 1u);
    EXPECT_EQ(supports[0].Get(), onSurface->GetSupportBody().Get());
    leafA->CollectSupports(supports);
    EXPECT_TRUE(supports.empty());
}

TEST_F(PolyTreeKnotOnSurface, SupportsOfDifferentSurfacesAreAllKept) {
    // A second curve on its own copy of the surface, joined after the first.
    HevKrRefPtr<HevKrParList> secondList;
    HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsCurve"), secondList);
    auto secondGroup = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
    secondGroup->AddParameter(secondList);
    auto secondRoot = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    auto second = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), true, false);
    secondRoot->AddChild(second.Get());
    secondRoot->Connect(secondGroup.Get());
    const std::vector<Krx3DPoint> uv = {Krx3DPoint(0.2, 0.3, 0), Krx3DPoint(0.1, 0.1, 0), Krx3DPoint(0.05, 0.6, 0)};
    HevKrParCurveAccess access(secondList);
    ASSERT_TRUE(access.SetCurveOnSurface(KrxNurbsPCurve(MakeCurve(3, uv, 2), support), false));
    second->GetPolyHandle()->RefreshFromTool(true);
    ASSERT_TRUE(second->IsOnSurface());
    ASSERT_NE(second->GetSupportBody().Get(), onSurface->GetSupportBody().Get());

    auto leafA = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(onSurface.Get());
    auto leafB = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(second.Get());
    auto knot = Join(leafA.Get(), leafB.Get());
    EXPECT_FALSE(knot->IsFirstEndJoined());
    std::vector<HevKrRefPtr<HevKrTopObject>> supports;
    knot->CollectSupports(supports);
    ASSERT_EQ(supports.size(), 2u);
    EXPECT_EQ(supports[0].Get(), onSurface->GetSupportBody().Get());
    EXPECT_EQ(supports[1].Get(), second->GetSupportBody().Get());
    // The same leaf twice in a tree of three keeps its support once.
    auto leafA2 = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(onSurface.Get());
    auto top = HevKrMakeRef<HevKrUI3DPolyTreeKnot>(knot.Get(), leafA2.Get(), true, false, false);
    top->CollectSupports(supports);
    EXPECT_EQ(supports.size(), 2u);
    second->Disconnect();
    secondRoot->Disconnect();
}

}  // namespace

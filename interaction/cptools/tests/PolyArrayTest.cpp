// The array of control-polygon tools over the dialog's array of edited
// curves: one curve-bound copy of the template per element, each reading
// and writing its own element's curve; join mode while joining is switched
// on, and out of it again; the match registrations; elements added. Joined
// polygons: curves meeting end to end edited as one polygon by a joined
// tool; the end matches of the item tools.
#include <string>
#include <vector>

#include "PolyDragTestSupport.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"
#include "interaction/cptools/HevKrUI3DPolyArray.h"
#include "model/parameters/HevKrParArray.h"

using namespace poly_drag_test;

namespace {

std::string ItemName(const HevKrString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

// The match registrations of the listener on the publisher: their codes.
std::vector<int> PolyMatchCodes(HevKrEventSubscriber& publisher, HevKrEventSubscriber* listener) {
    std::vector<int> codes;
    for (const HevKrSubscriberEntryRef& entry : publisher.GetListenerEntries()) {
        if (entry->GetListener() != listener) {
            continue;
        }
        for (const HevKrEventRecord& record : entry->GetRecords()) {
            if (record.descriptor.Matches(HevKrPolyRequestMatchEvent::StaticTypeDescriptor())) {
                codes.push_back(record.code);
            }
        }
    }
    return codes;
}

// An element's curve left alone: the same knots, control points and
// settings, bit for bit, and so the same points (evaluation may round
// differently in the last bits from one call to the next, so the points
// are compared within the rounding).
void ExpectUnchanged(const KrxNurbsMonoForm& now, const KrxNurbsMonoForm& before) {
    EXPECT_TRUE(now == before);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_LT(At(now, k / 10.0).DistanceTo(At(before, k / 10.0)), 1e-12) << k;
    }
}

class PolyArray : public ::testing::Test {
protected:
    void Build(int elements) {
        HevKrRefPtr<HevKrParList> curve;
        HevKrParFactory::Instance().CreateFromTemplate(HevKrWString(u"NurbsCurve"), curve);
        ASSERT_TRUE(curve);
        curves = HevKrMakeRef<HevKrParArray>(HevKrWString(u"ControlPtNurbsCurves"),
                                             HevKrRefPtr<HevKrParBase>(curve.Get()), true, 0);
        for (int i = 0; i < elements; ++i) {
            curves->AddElement(-1, -1, false);
        }
        group->AddParameter(curves);
        joinSwitch = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"CtrlPtMeshGlobal"), HevKrParKindBool);
        group->AddParameter(joinSwitch);
        root->SetParameter(group.Get());
        templateTool = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), true, false);
        array = HevKrMakeRef<HevKrUI3DPolyArray>(templateTool.Get(), root.Get(), HevKrWString(u"ControlPtNurbsCurves"),
                                                 HevKrWString(u"CtrlPtMeshGlobal"));
        array->Connect(group.Get());
    }
    void TearDown() override {
        if (array) {
            array->Disconnect();
        }
        root->Disconnect();
        if (templateTool) {
            templateTool->Disconnect();
        }
    }
    HevKrRefPtr<HevKrParList> Element(int i) const {
        HevKrRefPtr<HevKrParList> element;
        curves->GetElement(i, element);
        return element;
    }
    void StoreIn(int i, const KrxNurbsMonoForm& curve) {
        HevKrParCurveAccess access(Element(i));
        KrxNurbsMonoForm copy(curve);
        ASSERT_TRUE(access.SetNurbsCurve(copy, false, false)) << access.GetLastError();
    }
    HevKrRefPtr<KrxNurbsMonoForm> StoredIn(int i) const {
        HevKrParCurveAccess access(Element(i));
        HevKrRefPtr<KrxCurve> curve;
        access.GetCurve(curve);
        return HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(curve.Get()));
    }
    // The array parameter announces its new values as the dialog does.
    void Announce() { curves->Publish(HevKrParModifyEvent(false, -1), 0); }
    void SetJoin(bool on) {
        joinSwitch->SetBool(on);
        root->RouteParModify(joinSwitch.Get());
    }
    static std::vector<Krx3DPoint> Shifted(double dx) {
        std::vector<Krx3DPoint> points = SixPoints();
        for (Krx3DPoint& p : points) {
            p = p + Krx3DVector(dx, 0, 0);
        }
        return points;
    }

    HevKrRefPtr<HevKrParList> group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
    HevKrRefPtr<HevKrParArray> curves;
    HevKrRefPtr<HevKrParUIValue> joinSwitch;
    HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    HevKrRefPtr<HevKrUI3DPolyTool> templateTool;
    HevKrRefPtr<HevKrUI3DPolyArray> array;
};

TEST_F(PolyArray, EveryCurveGetsItsOwnBoundCopyOfTheTemplate) {
    Build(3);
    for (int i = 0; i < 3; ++i) {
        StoreIn(i, *MakeCurve(4, Shifted(100.0 * i)));
    }
    templateTool->SetCursorContextMode(2);
    templateTool->BindSymmetrySwitch(HevKrWString(u"MeshSymmetry"));
    EXPECT_TRUE(array->IsA(HevKrUI3DPolyArray::StaticTypeDescriptor()));
    Announce();

    ASSERT_EQ(array->GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        HevKrUI3DPolyTool* tool = array->GetItemTool(i);
        ASSERT_NE(tool, nullptr);
        EXPECT_NE(tool, templateTool.Get());
        EXPECT_EQ(ItemName(tool->GetName()), "Polygon0000" + std::to_string(i));
        EXPECT_EQ(tool->GetParent(), root.Get());
        EXPECT_TRUE(tool->IsCurveBound());
        EXPECT_FALSE(tool->IsJoinedPolygon());
        EXPECT_EQ(tool->GetCursorContextMode(), 2);
        EXPECT_TRUE(tool->GetAttributeParameterName(HevKrUI3DPolyTool::kSymmetrySwitch) ==
                    HevKrWString(u"MeshSymmetry"));
        for (int k = 0; k < i; ++k) {
            EXPECT_NE(tool, array->GetItemTool(k));
        }
        // Each tool edits its own element's curve.
        HevKrRefPtr<KrxCurve> read;
        ASSERT_TRUE(tool->ReadCurve(read));
        EXPECT_LT(At(*read, 0.0).DistanceTo(Shifted(100.0 * i).front()), 1e-12);
    }
    EXPECT_EQ(array->GetItemTool(3), nullptr);
    EXPECT_FALSE(array->IsJoined());

    // An extension by the middle tool writes the middle element only.
    const auto before0 = StoredIn(0);
    const auto before2 = StoredIn(2);
    HevKrUI3DPolyTool* middle = array->GetItemTool(1);
    const Krx3DPoint target = Shifted(100.0).back() + Krx3DVector(8.0, 0, 0);
    bool changed = false;
    for (int s : {1, 2, 3}) {
        int state = s;
        changed = middle->ExtrapolateToPoint(state, target, 1, true, false) || changed;
    }
    EXPECT_TRUE(changed);
    EXPECT_GT(At(*StoredIn(1), 1.0)[0], Shifted(100.0).back()[0] + 1.0);
    ExpectUnchanged(*StoredIn(0), *before0);
    ExpectUnchanged(*StoredIn(2), *before2);
    // The template stays out of the tree.
    EXPECT_EQ(templateTool->GetParent(), nullptr);
}

TEST_F(PolyArray, JoinModeFollowsTheJoinSwitchAndMatchRequestsAreHeardWhileItIsOff) {
    Build(2);
    StoreIn(0, *MakeCurve(4, SixPoints()));
    StoreIn(1, *MakeCurve(4, Shifted(200.0)));
    Announce();
    ASSERT_EQ(array->GetItemCount(), 2);
    // Joining starts switched on: the tools are in join mode, planar
    // modelling off.
    EXPECT_TRUE(array->IsJoinEnabled());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(array->GetItemTool(i)->IsJoinMode());
        EXPECT_EQ(array->GetItemTool(i)->GetPlanarMode(), 0);
        EXPECT_TRUE(PolyMatchCodes(*array->GetItemTool(i), array.Get()).empty());
    }

    SetJoin(false);
    EXPECT_FALSE(array->IsJoinEnabled());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        HevKrUI3DPolyTool* tool = array->GetItemTool(i);
        EXPECT_FALSE(tool->IsJoinMode());
        EXPECT_TRUE(tool->IsDisplayEnabled());
        EXPECT_EQ(PolyMatchCodes(*tool, array.Get()), std::vector<int>{i});
    }
    // A request of an end below 0 changes no curve.
    const auto before = StoredIn(1);
    array->GetItemTool(1)->Publish(HevKrPolyRequestMatchEvent(-1, 1, true), 0);
    ExpectUnchanged(*StoredIn(1), *before);
    EXPECT_EQ(array->GetKnotCount(), 0);
    // Another modification renews the registrations, one each.
    Announce();
    EXPECT_EQ(PolyMatchCodes(*array->GetItemTool(0), array.Get()), std::vector<int>{0});

    SetJoin(true);
    EXPECT_TRUE(array->GetItemTool(0)->IsJoinMode());
    EXPECT_FALSE(array->IsRebuildPending());
}

TEST_F(PolyArray, AnAddedCurveGetsATool) {
    Build(1);
    StoreIn(0, *MakeCurve(4, SixPoints()));
    Announce();
    ASSERT_EQ(array->GetItemCount(), 1);
    curves->AddElement(-1, -1, false);
    StoreIn(1, *MakeCurve(3, Shifted(80.0)));
    Announce();
    ASSERT_EQ(array->GetItemCount(), 2);
    HevKrRefPtr<KrxCurve> read;
    ASSERT_TRUE(array->GetItemTool(1)->ReadCurve(read));
    EXPECT_LT(At(*read, 1.0).DistanceTo(Shifted(80.0).back()), 1e-12);
    EXPECT_TRUE(array->GetItemTool(1)->IsJoinMode());
    // Bad input: no parameter, another class.
    array->OnParModify(nullptr, false);
    array->OnArrayModify(nullptr, HevKrParModifyEvent(true, -1));
    EXPECT_EQ(array->GetItemCount(), 2);
}

}  // namespace

namespace {

// Points of a polygon moved by dx along x.
std::vector<Krx3DPoint> Moved(std::vector<Krx3DPoint> points, const Krx3DVector& by) {
    for (Krx3DPoint& p : points) {
        p = p + by;
    }
    return points;
}

// A 4-point curve A and a 5-point curve B, whose end lies gap away from A's
// end (the two meet end to end).
std::vector<Krx3DPoint> FourPoints() {
    return {Krx3DPoint(0, 0, 0), Krx3DPoint(10, 5, 1), Krx3DPoint(20, -2, 2), Krx3DPoint(30, 4, 0)};
}
std::vector<Krx3DPoint> FivePointsEndingAt(const Krx3DPoint& end) {
    std::vector<Krx3DPoint> p = {Krx3DPoint(70, 20, 3), Krx3DPoint(60, 12, 2), Krx3DPoint(50, 15, 1),
                                 Krx3DPoint(40, 6, 0), end};
    return p;
}

class PolyArrayJoin : public PolyArray {
protected:
    // Curves A and B end to end with the given gap at the joint.
    void BuildPair(double gap) {
        Build(2);
        StoreIn(0, *MakeCurve(4, FourPoints()));
        StoreIn(1, *MakeCurve(4, FivePointsEndingAt(FourPoints().back() + Krx3DVector(0, gap, 0))));
        Announce();
        array->Suppress(false);
    }
    static std::vector<Krx3DPoint> PointsOf(HevKrUI3DPolyTool* tool) {
        std::vector<Krx3DPoint> points(static_cast<size_t>(tool->GetPointCount()));
        for (size_t i = 0; i < points.size(); ++i) {
            tool->GetPoint(static_cast<int>(i), points[i]);
        }
        return points;
    }
};

TEST_F(PolyArrayJoin, CurvesMeetingEndToEndJoinIntoOnePolygonWithItsOwnTool) {
    BuildPair(0.05);
    ASSERT_EQ(array->GetKnotCount(), 3);
    EXPECT_TRUE(array->IsJoined());
    HevKrUI3DPolyTreeKnot* joined = array->GetKnot(2);
    EXPECT_TRUE(joined->IsRoot() && !joined->IsLeaf());
    EXPECT_FALSE(array->GetKnot(0)->IsRoot());
    HevKrUI3DPolyTool* tool = array->GetJoinedTool(0);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(joined->GetTool(), tool);
    EXPECT_FALSE(tool->IsCurveBound());
    EXPECT_TRUE(tool->IsJoinedPolygon());
    // 4 + 5 - 1 points: A's four, then B's from its end backwards.
    const std::vector<Krx3DPoint> points = PointsOf(tool);
    ASSERT_EQ(points.size(), 8u);
    const std::vector<Krx3DPoint> a = FourPoints();
    const std::vector<Krx3DPoint> b = FivePointsEndingAt(a.back() + Krx3DVector(0, 0.05, 0));
    for (int k = 0; k < 4; ++k) {
        EXPECT_LT(points[static_cast<size_t>(k)].DistanceTo(a[static_cast<size_t>(k)]), 1e-9) << k;
    }
    for (int k = 4; k < 8; ++k) {
        EXPECT_LT(points[static_cast<size_t>(k)].DistanceTo(b[static_cast<size_t>(7 - k)]), 1e-9) << k;
    }
    // Only the joined tool shows; the item tools are hidden and in join
    // mode.
    EXPECT_TRUE(tool->IsShownNow());
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(array->GetItemTool(i)->IsDisplayEnabled()) << i;
        EXPECT_TRUE(array->GetItemTool(i)->IsJoinMode()) << i;
    }
    // Hiding the array hides the joined tool with it.
    array->Suppress(true);
    EXPECT_FALSE(tool->IsDisplayEnabled());
    array->Suppress(false);
    EXPECT_TRUE(tool->IsDisplayEnabled());

    // The join switch off: the joined tool goes, the item tools show and
    // leave join mode.
    const HevKrRefPtr<HevKrUI3DPolyTool> keep(tool);
    SetJoin(false);
    EXPECT_FALSE(array->IsJoined());
    EXPECT_EQ(array->GetKnotCount(), 0);
    // The array no longer listens to it.
    for (const HevKrSubscriberEntryRef& entry : keep->GetListenerEntries()) {
        EXPECT_NE(entry->GetListener(), array.Get());
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(array->GetItemTool(i)->IsDisplayEnabled()) << i;
        EXPECT_FALSE(array->GetItemTool(i)->IsJoinMode()) << i;
    }
}

TEST_F(PolyArrayJoin, EndsTooFarApartStaySeparate) {
    BuildPair(0.2);
    ASSERT_EQ(array->GetKnotCount(), 2);
    EXPECT_FALSE(array->IsJoined());
    EXPECT_EQ(array->GetJoinedTool(0), nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(array->GetKnot(i)->IsRoot());
        EXPECT_TRUE(array->GetItemTool(i)->IsShownNow()) << i;
    }
}

TEST_F(PolyArrayJoin, AnEditOfTheJoinedPolygonMovesTheJointOfBothCurves) {
    BuildPair(0.0);
    HevKrUI3DPolyTool* tool = array->GetJoinedTool(0);
    ASSERT_NE(tool, nullptr);
    std::vector<Krx3DPoint> points = PointsOf(tool);
    ASSERT_EQ(points.size(), 8u);
    const Krx3DVector by(1.5, -2.0, 3.0);
    points[3] = points[3] + by;
    points[1] = points[1] + by;
    tool->SetPoints(points);
    for (int state : {1, 2, 3}) {
        HevKrUIEditState edit;
        edit.state = state;
        tool->OnHandleEditState(tool->GetPolyHandle(), edit);
    }
    // Each curve now runs through the moved points: A ends and B ends at
    // the moved joint; A's second point moved with it.
    const Krx3DPoint joint = FourPoints().back() + by;
    EXPECT_LT(At(*StoredIn(0), 1.0).DistanceTo(joint), 1e-9);
    EXPECT_LT(At(*StoredIn(1), 1.0).DistanceTo(joint), 1e-9);
    EXPECT_LT(At(*StoredIn(0), 0.0).DistanceTo(FourPoints().front()), 1e-9);
    Krx3DPoint second;
    StoredIn(0)->GetControlPoint(0, 1, second);
    EXPECT_LT(second.DistanceTo(FourPoints()[1] + by), 1e-9);
    EXPECT_LT(At(*StoredIn(1), 0.0).DistanceTo(FivePointsEndingAt(joint).front()), 1e-9);
}

class PolyArrayMatch : public PolyArrayJoin {
protected:
    // Joining off: two curves whose nearest ends lie 50 apart (A's end and
    // B's start), and a third far away.
    void BuildApart() {
        Build(3);
        StoreIn(0, *MakeCurve(4, FourPoints()));
        StoreIn(1, *MakeCurve(4, Moved(FourPoints(), Krx3DVector(80, 4, 0))));
        StoreIn(2, *MakeCurve(4, Moved(FourPoints(), Krx3DVector(0, 300, 0))));
        SetJoin(false);
        Announce();
    }
};

TEST_F(PolyArrayMatch, TheRequestedEndMovesOntoTheNearestEndHoweverFar) {
    BuildApart();
    const Krx3DPoint aEnd = FourPoints().back();
    const Krx3DPoint bStart = FourPoints().front() + Krx3DVector(80, 4, 0);
    ASSERT_NEAR(aEnd.DistanceTo(bStart), 50.0, 1e-12);
    // "MatchPt" at A's end: only A's end moves, onto B's start (A's tool
    // writes its curve once the request returns).
    const auto bBefore = StoredIn(1);
    array->GetItemTool(0)->Publish(HevKrPolyRequestMatchEvent(1, 0, false), 0);
    const std::vector<Krx3DPoint> a = PointsOf(array->GetItemTool(0));
    ASSERT_EQ(a.size(), 4u);
    EXPECT_LT(a[3].DistanceTo(bStart), 1e-9);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a[static_cast<size_t>(k)].DistanceTo(FourPoints()[static_cast<size_t>(k)]), 0.0) << k;
    }
    EXPECT_LT(PointsOf(array->GetItemTool(1))[0].DistanceTo(bStart), 1e-12);
    ExpectUnchanged(*StoredIn(1), *bBefore);
    EXPECT_EQ(array->GetKnotCount(), 0);
    // The registrations are made again by the next modification.
    Announce();
    EXPECT_EQ(PolyMatchCodes(*array->GetItemTool(1), array.Get()), std::vector<int>{1});
}

TEST_F(PolyArrayMatch, BothEndsMeetHalfway) {
    BuildApart();
    const Krx3DPoint aEnd = FourPoints().back();
    const Krx3DPoint bStart = FourPoints().front() + Krx3DVector(80, 4, 0);
    const Krx3DPoint middle = aEnd + (bStart - aEnd) * 0.5;
    array->GetItemTool(0)->Publish(HevKrPolyRequestMatchEvent(1, 0, true), 0);
    EXPECT_LT(PointsOf(array->GetItemTool(0))[3].DistanceTo(middle), 1e-9);
    // The neighbour's curve is written by the array.
    EXPECT_LT(At(*StoredIn(1), 0.0).DistanceTo(middle), 1e-9);
    EXPECT_LT(At(*StoredIn(1), 1.0).DistanceTo(FourPoints().back() + Krx3DVector(80, 4, 0)), 1e-9);
    // The third curve is left alone.
    EXPECT_LT(At(*StoredIn(2), 0.0).DistanceTo(FourPoints().front() + Krx3DVector(0, 300, 0)), 1e-9);
}

// A request registered while joining was off that arrives once polygons are
// joined: nothing is matched and the forest with its joined tool stays.
TEST_F(PolyArrayMatch, ARequestWhileJoinedLeavesTheForestAlone) {
    BuildPair(0.0);
    SetJoin(false);
    SetJoin(true);
    ASSERT_TRUE(array->IsJoined());
    ASSERT_EQ(array->GetKnotCount(), 3);
    HevKrUI3DPolyTool* joined = array->GetJoinedTool(0);
    ASSERT_NE(joined, nullptr);
    // The item tools still carry the registrations from the unjoined time.
    ASSERT_EQ(PolyMatchCodes(*array->GetItemTool(0), array.Get()), std::vector<int>{0});
    const auto before = StoredIn(0);
    array->GetItemTool(0)->Publish(HevKrPolyRequestMatchEvent(0, 1, true), 0);
    EXPECT_EQ(array->GetKnotCount(), 3);
    EXPECT_EQ(array->GetJoinedTool(0), joined);
    EXPECT_TRUE(array->IsJoined());
    EXPECT_TRUE(joined->IsShownNow());
    // The array still hears it.
    bool heard = false;
    for (const HevKrSubscriberEntryRef& entry : joined->GetListenerEntries()) {
        heard = heard || entry->GetListener() == array.Get();
    }
    EXPECT_TRUE(heard);
    ExpectUnchanged(*StoredIn(0), *before);
    // The joined tool still writes both curves.
    std::vector<Krx3DPoint> points = PointsOf(joined);
    points[3] = points[3] + Krx3DVector(0, 0, 2.0);
    joined->SetPoints(points);
    HevKrUIEditState edit;
    edit.state = 3;
    joined->OnHandleEditState(joined->GetPolyHandle(), edit);
    EXPECT_LT(At(*StoredIn(1), 1.0).DistanceTo(FourPoints().back() + Krx3DVector(0, 0, 2.0)), 1e-9);
}

}  // namespace

namespace {

// A closed curve meets itself end to end, yet is never joined to itself:
// it keeps its own tool.
TEST_F(PolyArrayJoin, AClosedCurveIsNotJoinedToItself) {
    Build(1);
    std::vector<Krx3DPoint> closed = FourPoints();
    closed.push_back(closed.front());
    StoreIn(0, *MakeCurve(4, closed));
    Announce();
    array->Suppress(false);
    ASSERT_EQ(array->GetKnotCount(), 1);
    EXPECT_FALSE(array->IsJoined());
    EXPECT_TRUE(array->GetKnot(0)->IsRoot());
    EXPECT_TRUE(array->GetItemTool(0)->IsShownNow());
}

}  // namespace

namespace {

// The joined tool asks for the directions of its points: each point's come
// from the curve that holds it, the second curve's in the joined order.
TEST_F(PolyArrayJoin, TheJoinedPolygonsDirectionsComeFromItsCurves) {
    BuildPair(0.0);
    HevKrUI3DPolyTool* joined = array->GetJoinedTool(0);
    ASSERT_NE(joined, nullptr);
    const std::vector<Krx3DPoint> points = PointsOf(joined);
    std::vector<Krx3DVector> directions, normals;
    joined->GetNormals(static_cast<int>(points.size()), points, directions, normals);
    ASSERT_EQ(directions.size(), 8u);
    ASSERT_EQ(normals.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        // Points 0 to 3 are A's, 4 to 7 B's 3 to 0.
        HevKrUI3DPolyTool* leaf = array->GetItemTool(k < 4 ? 0 : 1);
        const int local = k < 4 ? k : 7 - k;
        const HevKrUI3DPolyHandleRep* rep = leaf->GetPolyHandle()->GetPolyRep();
        ASSERT_NE(rep, nullptr);
        Krx3DVector first = rep->GetPointDirection(local);
        Krx3DVector second = rep->GetSecondPointDirection(local);
        first.Normalize();
        second.Normalize();
        EXPECT_LT((directions[static_cast<size_t>(k)] - first).Length(), 1e-12) << k;
        EXPECT_LT((normals[static_cast<size_t>(k)] - second).Length(), 1e-12) << k;
    }
}

}  // namespace

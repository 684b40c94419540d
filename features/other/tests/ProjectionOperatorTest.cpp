// The curve-projection feature onto the upper half of a cylinder of radius
// 20 about the x axis: along -z a line across the axis becomes the arc of
// the cylinder straight below it; normally a slanted line becomes the curve
// of the feet of its points. The result and the measures written back are
// checked against what is measured apart: the kernel's closest point on the
// support, the exact feet of the input's points (the cylinder's closed form)
// and the angles at the joints of the result's edges.
#include "features/other/RynProjectionOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"

#include "framework/HevKrException.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "operators/base/HevKrProjectionTopOperator.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "topology/HevKrJournal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace projection_test {

using namespace construction_curves;

// An operator whose run throws the geometry exception, after a number of
// good runs.
class ThrowingProjection : public RynProjectionOperator {
public:
    int goodRuns = 0;

protected:
    void RunProjection(HevKrProjectionTopOperator& projection, HevKrRefPtr<HevKrTopObject>& out) override {
        if (goodRuns-- > 0) {
            RynProjectionOperator::RunProjection(projection, out);
            return;
        }
        throw HevKrException();
    }
};

class ProjectionTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        Use(HevKrMakeRef<RynProjectionOperator>());
        ON_Brep brep;
        brep.NewFace(HalfCylinder(20.0, 100.0));
        cylinder = Doc()->AddBrepObject(brep);
    }
    void TearDown() override { op.Reset(); }

    void Use(const HevKrRefPtr<RynProjectionOperator>& fresh) {
        op = fresh;
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
    }
    HevKrFeatureInput* Input(const char16_t* name) { return HevKrFindFeatureInput(op->GetParameterList(), name); }
    void SetInput(const char16_t* name, const CRhinoObject* object) {
        Input(name)->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    }
    HevKrParList& List() { return *op->GetParameterList(); }
    void AlongDirection(double x, double y, double z) {
        List().SetBool(W(u"Normal"), false);
        List().SetBool(W(u"Nearest"), false);
        HevKrParValueAccess(&List(), W(u"Direction")).SetAxis(Krx3DPoint(0, 0, 0), Krx3DVector(x, y, z));
    }
    HevKrRefPtr<HevKrTopBody> SupportBody() {
        HevKrRefPtr<HevKrTopObject> top = HevKrFeatureInfo::FromObject(cylinder)->GetTopObject();
        return HevKrRefPtr<HevKrTopBody>(AsBody(top));
    }
    // The largest distance of the result's samples from the support, by the
    // kernel's closest point on the body.
    double MeasuredSurfaceDeviation(int samples) {
        HevKrRefPtr<HevKrTopBody> support = SupportBody();
        double largest = 0.0;
        for (const Krx3DPoint& p : Samples(op->GetResult(), samples)) {
            Krx3DPoint foot;
            largest = std::max(largest, ClosestPointOnBody(p, support, &foot, nullptr));
        }
        return largest;
    }

    HevKrRefPtr<RynProjectionOperator> op;
    CRhinoObject* cylinder = nullptr;
};

TEST_F(ProjectionTest, ALineProjectedAlongZLiesOnTheCylinderStraightBelowIt) {
    SetInput(u"InputCurve", AddLine(ON_3dPoint(50, -15, 50), ON_3dPoint(50, 15, 50)));
    SetInput(u"Support", cylinder);
    AlongDirection(0, 0, -1);
    ASSERT_TRUE(op->HasRequiredInputs());
    ASSERT_EQ(op->Execute(0), 0);
    const std::vector<Krx3DPoint> samples = Samples(op->GetResult(), 60);
    ASSERT_FALSE(samples.empty());
    double low = 1e9, high = -1e9;
    for (const Krx3DPoint& p : samples) {
        EXPECT_NEAR(std::hypot(p[1], p[2]), 20.0, 0.01);
        EXPECT_NEAR(p[0], 50.0, 0.01);
        EXPECT_GT(p[2], 0.0);
        low = std::min(low, p[1]);
        high = std::max(high, p[1]);
    }
    EXPECT_NEAR(low, -15.0, 0.01);
    EXPECT_NEAR(high, 15.0, 0.01);
    // Along a direction too the figure is the result's measured distance
    // from the cylinder, within the approximation tolerance.
    const double measured = MeasuredSurfaceDeviation(200);
    EXPECT_LT(measured, List().GetDouble(W(u"ApproxTolerance")));
    EXPECT_GE(List().GetDouble(W(u"SurfaceDeviation")), measured - 1e-9);
    EXPECT_LT(List().GetDouble(W(u"SurfaceDeviation")), List().GetDouble(W(u"ApproxTolerance")));
    EXPECT_TRUE(PostedKeys().empty());
}

TEST_F(ProjectionTest, TheNormalProjectionsMeasuresAreTheDistancesMeasuredApart) {
    // Two segments of one slanted line above the cylinder, joined smoothly.
    const ON_3dPoint a(10, -10, 30), b(50, 0, 30), c(90, 10, 30);
    ON_PolyCurve poly;
    poly.Append(new ON_LineCurve(a, b));
    poly.Append(new ON_LineCurve(b, c));
    SetInput(u"InputCurve", Doc()->AddCurveObject(poly));
    SetInput(u"Support", cylinder);
    ASSERT_EQ(op->Execute(0), 0);

    // The exact projection: the foot of the line's point at s, (x, y, 30),
    // on the cylinder is (x, 20 y / r, 20 * 30 / r), r = hypot(y, 30). Each
    // result sample's distance from that curve is minimised over s.
    const auto exact = [](double s) {
        const double x = 10.0 + 80.0 * s, y = -10.0 + 20.0 * s, r = std::hypot(y, 30.0);
        return Krx3DPoint(x, 20.0 * y / r, 600.0 / r);
    };
    double fit = 0.0;
    for (const Krx3DPoint& p : Samples(op->GetResult(), 200)) {
        double lo = std::max(0.0, (p[0] - 10.0) / 80.0 - 0.01), hi = std::min(1.0, (p[0] - 10.0) / 80.0 + 0.01);
        for (int k = 0; k < 100; ++k) {
            const double a = lo + (hi - lo) / 3.0, b = hi - (hi - lo) / 3.0;
            if ((p - exact(a)).Length() < (p - exact(b)).Length()) hi = b; else lo = a;
        }
        fit = std::max(fit, (p - exact(0.5 * (lo + hi))).Length());
    }
    // The result follows the exact projection and the cylinder within the
    // approximation tolerance, and the run's own measures lie within it.
    // (The run measures its fit against the points it traced, and the
    // distance from the support only for pieces it merged or extended, so
    // these two measures bound the distances measured apart only through
    // the tolerance.)
    const double tolerance = List().GetDouble(W(u"ApproxTolerance"));
    EXPECT_LT(fit, tolerance);
    EXPECT_LT(MeasuredSurfaceDeviation(200), tolerance);
    EXPECT_GT(List().GetDouble(W(u"Deviation")), 0.0);
    EXPECT_LT(List().GetDouble(W(u"Deviation")), tolerance);
    EXPECT_GE(List().GetDouble(W(u"SurfaceDeviation")), 0.0);
    EXPECT_LT(List().GetDouble(W(u"SurfaceDeviation")), tolerance);

    // The tangent deviation: the largest angle between the tangents at the
    // joints of consecutive result edges.
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    AsBody(op->GetResult())->GetEdges(edges);
    double angle = 0.0;
    for (std::size_t i = 1; i < edges.size(); ++i) {
        Krx3DPoint s0, e0, s1, e1;
        Krx3DVector ts0, te0, ts1, te1;
        edges[i - 1]->GetEndPoints(s0, e0, &ts0, &te0);
        edges[i]->GetEndPoints(s1, e1, &ts1, &te1);
        angle = std::max(angle, te0.AngleTo(ts1));
    }
    ASSERT_GE(edges.size(), 2u);
    EXPECT_GT(angle, 0.0);
    EXPECT_NEAR(List().GetDouble(W(u"TangentDeviation")), angle, 1e-9);
    EXPECT_GE(List().GetInt(W(u"ResultSegments")), 1);
}

TEST_F(ProjectionTest, AThrowingRunPostsBothMessagesInOrderAndKeepsTheMeasures) {
    Use(HevKrMakeRef<ThrowingProjection>());
    static_cast<ThrowingProjection*>(op.Get())->goodRuns = 1;
    SetInput(u"InputCurve", AddLine(ON_3dPoint(10, -10, 30), ON_3dPoint(90, 10, 30)));
    SetInput(u"Support", cylinder);
    ASSERT_EQ(op->Execute(0), 0);
    const double deviation = List().GetDouble(W(u"Deviation"));
    const double surface = List().GetDouble(W(u"SurfaceDeviation"));
    const int segments = List().GetInt(W(u"ResultSegments"));
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    EXPECT_EQ(PostedKeys(), (std::vector<std::string>{"InternalProjectionError", "ProjectionImpossible"}));
    EXPECT_EQ(List().GetDouble(W(u"Deviation")), deviation);
    EXPECT_EQ(List().GetDouble(W(u"SurfaceDeviation")), surface);
    EXPECT_EQ(List().GetInt(W(u"ResultSegments")), segments);
}

TEST_F(ProjectionTest, NoProjectionPostsProjectionImpossibleAndLeavesNoResult) {
    SetInput(u"Support", cylinder);
    const struct Row {
        const char* label;
        CRhinoObject* curve;
        bool alongZ;
    } rows[] = {
        {"a line beside the cylinder along z", AddLine(ON_3dPoint(50, 40, 50), ON_3dPoint(50, 60, 50)), true},
        {"a point instead of a curve", AddPoint(50, 0, 30), false},
        {"a degenerate line", AddLine(ON_3dPoint(50, 0, 30), ON_3dPoint(50, 0, 30)), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        List().SetBool(W(u"Normal"), !row.alongZ);
        List().SetBool(W(u"Nearest"), !row.alongZ);
        HevKrParValueAccess(&List(), W(u"Direction")).SetAxis(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, -1));
        if (row.curve == nullptr) continue;  // the document refused it
        SetInput(u"InputCurve", row.curve);
        const int objects = static_cast<int>(Doc()->ObjectTable().size());
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        EXPECT_EQ(PostedKeys(), std::vector<std::string>{"ProjectionImpossible"});
        EXPECT_EQ(static_cast<int>(Doc()->ObjectTable().size()), objects);
    }
    // A deleted support.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    SetInput(u"InputCurve", AddLine(ON_3dPoint(10, -10, 30), ON_3dPoint(90, 10, 30)));
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(cylinder)));
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    EXPECT_EQ(PostedKeys(), std::vector<std::string>{"ProjectionImpossible"});
}

TEST_F(ProjectionTest, WithoutAJournalNothingRunsAndNothingIsPosted) {
    SetInput(u"InputCurve", AddLine(ON_3dPoint(10, -10, 30), ON_3dPoint(90, 10, 30)));
    SetInput(u"Support", cylinder);
    op->SetJournal(HevKrRefPtr<HevKrJournal>());
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    EXPECT_TRUE(PostedKeys().empty());
    EXPECT_FALSE(op->ConfigureTopOperator(nullptr));
}

TEST_F(ProjectionTest, EverySettingReachesTheProjection) {
    SetInput(u"InputCurve", AddLine(ON_3dPoint(10, -10, 30), ON_3dPoint(90, 10, 30)));
    SetInput(u"Support", cylinder);
    List().SetDouble(W(u"ApproxTolerance"), 0.02);
    List().SetDouble(W(u"SurfaceDeviationTolerance"), 0.003);
    List().SetDouble(W(u"SegmentTolerance"), 0.4);
    List().SetInt(W(u"Order"), 8);
    List().SetInt(W(u"MinPointsPerSegment"), 77);
    List().SetBool(W(u"UseExtrapolation"), true);
    List().SetDouble(W(u"RelExtrapolLimit"), 0.4);
    HevKrRefPtr<HevKrProjectionTopOperator> projection;
    CreateProjectionTopOperator(projection, op->GetConfig().Get());
    ASSERT_TRUE(op->ConfigureTopOperator(projection.Get()));
    EXPECT_EQ(projection->GetApproximationTolerance(), 0.02);
    EXPECT_EQ(projection->GetSurfaceDeviationTolerance(), 0.003);
    EXPECT_EQ(projection->GetSegmentTolerance(), 0.4);
    EXPECT_EQ(projection->GetOrder(), 8);
    EXPECT_EQ(projection->GetMinPointsPerSegment(), 77);
    EXPECT_TRUE(projection->GetUseExtrapolation());
    EXPECT_EQ(projection->GetRelativeExtrapolationLimit(), 0.4);
    EXPECT_TRUE(projection->IsNormal());
    EXPECT_TRUE(projection->IsNormalOrNearest());
    EXPECT_FALSE(projection->UsesDirection());
    EXPECT_TRUE(projection->GetSupport() != nullptr);
    // Both switches off: along "Direction".
    AlongDirection(0, 0, -1);
    ASSERT_TRUE(op->ConfigureTopOperator(projection.Get()));
    EXPECT_TRUE(projection->UsesDirection());
    EXPECT_FALSE(projection->IsNormalOrNearest());
    EXPECT_NEAR(projection->GetDirection()[2], -1.0, 1e-12);
}

TEST(ProjectionTemplate, TheListHoldsTheParametersAndTheSharedSubLists) {
    auto op = HevKrMakeRef<RynProjectionOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    EXPECT_EQ(op->GetFeatureType(), W(u"HevKrXProjection"));
    EXPECT_TRUE(list->GetBool(W(u"Normal")));
    EXPECT_TRUE(list->GetBool(W(u"Nearest")));
    EXPECT_EQ(list->GetInt(W(u"Order")), 6);
    EXPECT_EQ(list->GetInt(W(u"OrderType")), 1);
    EXPECT_EQ(list->GetInt(W(u"MinPointsPerSegment")), 120);
    EXPECT_EQ(list->GetDouble(W(u"ExcludeDistFactor")), 8.0);
    // Read through the sub-list.
    EXPECT_EQ(list->GetDouble(W(u"ApproxTolerance")), 0.01);
    EXPECT_EQ(list->GetDouble(W(u"SegmentTolerance")), 0.1);
    for (const char16_t* name : {u"Approximation1_2", u"SmoothingParameter"}) {
        HevKrRefPtr<HevKrParBase> found;
        list->FindChild(W(name), found);
        ASSERT_TRUE(found) << ToUtf8StdString(W(name));
        EXPECT_EQ(found->GetKind(), 26);
    }
    EXPECT_FALSE(op->HasRequiredInputs());
}

}  // namespace projection_test

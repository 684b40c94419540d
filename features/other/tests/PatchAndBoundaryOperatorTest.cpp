// The four-point patch and the boundary curve on inputs whose results have
// closed forms: the patch's corners from the picks (its surface evaluated by
// OpenCASCADE on the twin), the boundary's length measured on the twins of
// its curves.
#include "features/other/RynBoundaryOperator.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "features/other/RynSurfaceCreationOperator.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineSurface.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace patch_boundary_test {

class PatchTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        op = HevKrMakeRef<RynSurfaceCreationOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
    }
    HevKrFeatureInput* Input(const char16_t* name) { return HevKrFindFeatureInput(op->GetParameterList(), name); }
    // One point object per pick, each item carrying its pick point.
    void Pick(const char16_t* name, const std::vector<Krx3DPoint>& points) {
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        for (const Krx3DPoint& p : points) {
            infos.push_back(HevKrFeatureInfo::FromObject(AddPoint(p[0], p[1], p[2] + 1000.0 * infos.size())));
        }
        Input(name)->SetFeatureInfos(infos);
        for (std::size_t i = 0; i < points.size(); ++i) Input(name)->SetItemPickPoint(points[i], static_cast<int>(i));
    }
    Handle(Geom_BSplineSurface) Patch() {
        const HevKrRefPtr<KrxNurbsDiPar> surface = operator_test_support::SingleFaceSurface(op->GetResult().Get());
        return surface ? OrvaneOcctTwins::SurfaceTwin(*surface) : Handle(Geom_BSplineSurface)();
    }
    // The corners in the order (u0, v0), (u1, v0), (u1, v1), (u0, v1).
    static std::vector<gp_Pnt> Corners(const Handle(Geom_BSplineSurface)& s) {
        double u0, u1, v0, v1;
        s->Bounds(u0, u1, v0, v1);
        return {s->Value(u0, v0), s->Value(u1, v0), s->Value(u1, v1), s->Value(u0, v1)};
    }
    HevKrRefPtr<RynSurfaceCreationOperator> op;
};

TEST_F(PatchTest, CornersFromTwoThreeAndFourPicks) {
    struct Row {
        const char* what;
        std::vector<Krx3DPoint> picks;
        std::vector<Krx3DPoint> corners;
    } rows[] = {
        {"two: a diagonal", {{0, 0, 0}, {10, 5, 2}}, {{0, 0, 0}, {10, 0, 0}, {10, 5, 2}, {0, 5, 2}}},
        {"three: the parallelogram", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}},
        {"three, skew", {{1, 2, 3}, {11, 4, 3}, {14, 12, 7}}, {{1, 2, 3}, {11, 4, 3}, {14, 12, 7}, {4, 10, 7}}},
        {"four", {{0, 0, 0}, {10, 0, 1}, {12, 9, 0}, {-1, 8, 2}}, {{0, 0, 0}, {10, 0, 1}, {12, 9, 0}, {-1, 8, 2}}},
        {"a point twice counts once", {{0, 0, 0}, {0, 0, 0.0005}, {10, 5, 2}}, {{0, 0, 0}, {10, 0, 0}, {10, 5, 2}, {0, 5, 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Pick(u"SelectedPoints1", row.picks);
        const std::vector<Krx3DPoint> collected = op->CollectCornerPoints();
        ASSERT_EQ(collected.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_LT(collected[i].DistanceTo(row.corners[i]), 1e-12) << i;
        ASSERT_EQ(op->Execute(0), 0);
        Handle(Geom_BSplineSurface) s = Patch();
        ASSERT_FALSE(s.IsNull());
        const std::vector<gp_Pnt> got = Corners(s);
        // The corners run around the patch in pick order.
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_LT(got[i].Distance(gp_Pnt(row.corners[i][0], row.corners[i][1], row.corners[i][2])), 1e-9) << i;
        }
        // Bilinear in shape: the centre is the mean of the corners.
        double u0, u1, v0, v1;
        s->Bounds(u0, u1, v0, v1);
        gp_XYZ mean(0, 0, 0);
        for (const Krx3DPoint& c : row.corners) mean += gp_XYZ(c[0], c[1], c[2]) * 0.25;
        EXPECT_LT(s->Value(0.5 * (u0 + u1), 0.5 * (v0 + v1)).Distance(gp_Pnt(mean)), 1e-9);
        // The picks are consumed.
        EXPECT_EQ(Input(u"SelectedPoints1")->GetBRepAccessCount(), 0);
    }
}

TEST_F(PatchTest, TheSecondInputIsUsedWhenTheFirstIsEmptyAndTheOrdersAreRaised) {
    op->GetParameterList()->SetInt(HevKrWString(u"OrderU"), 2);
    op->GetParameterList()->SetInt(HevKrWString(u"OrderV"), 5);
    Pick(u"SelectedPoints2", {{0, 0, 0}, {10, 5, 2}});
    ASSERT_EQ(op->Execute(0), 0);
    Handle(Geom_BSplineSurface) s = Patch();
    ASSERT_FALSE(s.IsNull());
    EXPECT_EQ(s->UDegree(), 1);
    EXPECT_EQ(s->VDegree(), 4);
    EXPECT_LT(Corners(s)[2].Distance(gp_Pnt(10, 5, 2)), 1e-9);
    EXPECT_EQ(Input(u"SelectedPoints2")->GetBRepAccessCount(), 0);
}

// Too few or too many corners, or orders the kernel cannot hold, leave no
// patch; that is a failure (3), not a success without a result.
TEST_F(PatchTest, NoPatchIsAFailure) {
    struct Row {
        const char* what;
        std::vector<Krx3DPoint> picks;
        int orderU;
    } rows[] = {
        {"one pick", {{1, 1, 1}}, 4},
        {"two picks on one point", {{1, 1, 1}, {1, 1, 1.0001}}, 4},
        {"five picks", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}}, 4},
        {"no picks", {}, 4},
        {"order 0", {{0, 0, 0}, {10, 5, 2}}, 0},
        {"order -3", {{0, 0, 0}, {10, 5, 2}}, -3},
        {"order 1e9", {{0, 0, 0}, {10, 5, 2}}, 1000000000},
        {"a NaN pick", {{0, 0, 0}, {std::numeric_limits<double>::quiet_NaN(), 5, 2}}, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        op->GetParameterList()->SetInt(HevKrWString(u"OrderU"), row.orderU);
        Pick(u"SelectedPoints1", row.picks);
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
    }
}

TEST(PatchTemplate, ParametersAsListedAndNotRecreated) {
    auto op = HevKrMakeRef<RynSurfaceCreationOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    EXPECT_EQ(op->GetFeatureType(), HevKrWString(u"HevKrX4PtPatch"));
    for (const char16_t* name : {u"OrderU", u"OrderV"}) {
        HevKrRefPtr<HevKrParValue> value;
        list->FindChildValue(HevKrWString(name), value);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->GetPersistMode(), 1);
        EXPECT_EQ(list->GetInt(HevKrWString(name)), 4);
    }
    for (const char16_t* name : {u"SelectedPoints1", u"SelectedPoints2"}) {
        HevKrFeatureInput* input = HevKrFindFeatureInput(list.Get(), name);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->GetPersistMode(), 0);
    }
    op->SetParameterList(list);
    EXPECT_TRUE(op->HasRequiredInputs());
}

// ---- boundary curve

class BoundaryTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        op = HevKrMakeRef<RynBoundaryOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
    }
    HevKrParList& List() { return *op->GetParameterList(); }
    HevKrFeatureInput* Selection() { return HevKrFindFeatureInput(op->GetParameterList(), u"BoundarySelection"); }
    const CRhinoObject* Square(double a, double b = -1.0) {
        OrvaneTestBreps::Description d;
        d.name = "square";
        OrvaneTestBreps::Face face;
        face.surface = OrvaneTestBreps::Bilinear({0, 0, 0}, {a, 0, 0}, {0, b > 0.0 ? b : a, 0});
        face.loops.push_back(OrvaneTestBreps::DomainLoop(0, 0, 1, 1));
        d.faces.push_back(face);
        twins = OrvaneTestBreps::Build(d);
        return Doc()->AddBrepObject(*twins.brep);
    }
    void SetReference(double x, double y, double z) {
        HevKrParValueAccess access(op->GetParameterList(), HevKrWString(u"ReferencePoint"));
        ASSERT_TRUE(access.IsValid());
        access.GetValue()->SetDoubles({x, y, z});
    }
    // Total length of the result's curves (OpenCASCADE on their twins),
    // and the gap between the chain's ends.
    double Length(double* endGap = nullptr) {
        const auto* body = dynamic_cast<const HevKrTopBody*>(op->GetResult().Get());
        if (body == nullptr) return -1.0;
        HevKrRefPtr<KrxWire> wire;
        body->GetOrientedEdgeWire(wire);
        if (!wire) return -1.0;
        double total = 0.0;
        for (int i = 0; i < wire->GetCurveCount(); ++i) {
            HevKrRefPtr<KrxCurve> curve;
            wire->GetCurve(curve, i);
            const KrxNurbsMonoForm mono(*curve);
            GeomAdaptor_Curve adaptor(OrvaneOcctTwins::CurveTwin(mono));
            total += GCPnts_AbscissaPoint::Length(adaptor, 1e-9);
        }
        if (endGap != nullptr) *endGap = wire->GetStartPointAndTangent().DistanceTo(wire->GetEndPointAndTangent());
        return total;
    }
    HevKrRefPtr<RynBoundaryOperator> op;
    OrvaneTestBreps::Twins twins;
};

TEST_F(BoundaryTest, ASquareFaceGivesAClosedCurveOfFourTimesItsSide) {
    for (const double a : {1.0, 25.0}) {
        for (const int propagation : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "side " << a << ", propagation " << propagation);
            Selection()->SetFeatureInfos({HevKrFeatureInfo::FromObject(Square(a))});
            List().SetInt(HevKrWString(u"Propagation"), propagation);
            SetReference(0.5 * a, 0.0, 0.0);
            ASSERT_EQ(op->Execute(0), 0);
            double gap = -1.0;
            EXPECT_NEAR(Length(&gap), 4.0 * a, 1e-9 * a);
            EXPECT_LT(gap, 1e-9);
        }
    }
}

TEST_F(BoundaryTest, TheNearestBoundaryEdgeAloneAndOnePickedEdge) {
    // A 10 x 6 rectangle. Propagation 3: the boundary edge nearest the
    // reference point, which follows the point.
    const CRhinoObject* square = Square(10.0, 6.0);
    Selection()->SetFeatureInfos({HevKrFeatureInfo::FromObject(square)});
    List().SetInt(HevKrWString(u"Propagation"), 3);
    SetReference(10.0, 4.0, 0.0);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_NEAR(Length(), 6.0, 1e-9);
    SetReference(4.0, 6.5, 0.0);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_NEAR(Length(), 10.0, 1e-9);
    SetReference(10.0, 4.0, 0.0);
    // Propagation 2 follows tangent neighbours only: the square's corners
    // (90 degrees) stop it at the picked side.
    List().SetInt(HevKrWString(u"Propagation"), 2);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_NEAR(Length(), 6.0, 1e-9);
    // With an angle tolerance beyond the corners' kink it goes round.
    List().SetDouble(HevKrWString(u"AngleTolerance"), 1.6);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_NEAR(Length(), 32.0, 1e-9);
    // One picked edge without propagation.
    Selection()->SetFeatureInfos(
        {HevKrFeatureInfo::FromComponent(square, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 0))});
    List().SetInt(HevKrWString(u"Propagation"), 0);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_NEAR(Length(), 10.0, 1e-9);
}

TEST_F(BoundaryTest, BadSettingsAndNoSelectionMakeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        bool select;
        int propagation;
        double gap;
        double angle;
    } rows[] = {
        {"no selection", false, 1, 0.01, 0.01},   {"propagation 7", true, 7, 0.01, 0.01},
        {"propagation -1", true, -1, 0.01, 0.01}, {"negative gap", true, 1, -0.01, 0.01},
        {"NaN gap", true, 1, nan, 0.01},          {"NaN angle", true, 1, 0.01, nan},
    };
    const CRhinoObject* square = Square(10.0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Selection()->SetFeatureInfos({});
        if (row.select) Selection()->SetFeatureInfos({HevKrFeatureInfo::FromObject(square)});
        List().SetInt(HevKrWString(u"Propagation"), row.propagation);
        List().SetDouble(HevKrWString(u"GapTolerance"), row.gap);
        List().SetDouble(HevKrWString(u"AngleTolerance"), row.angle);
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
    }
    // A point has no boundary.
    Selection()->SetFeatureInfos({HevKrFeatureInfo::FromObject(AddPoint(1, 2, 3))});
    List().SetInt(HevKrWString(u"Propagation"), 0);
    List().SetDouble(HevKrWString(u"GapTolerance"), 0.01);
    List().SetDouble(HevKrWString(u"AngleTolerance"), 0.01);
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
}

TEST(BoundaryTemplate, ParametersAsListed) {
    auto op = HevKrMakeRef<RynBoundaryOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    EXPECT_EQ(op->GetFeatureType(), HevKrWString(u"HevKrXBoundary"));
    EXPECT_EQ(list->GetInt(HevKrWString(u"Propagation")), 3);
    EXPECT_EQ(list->GetDouble(HevKrWString(u"GapTolerance")), 0.01);
    EXPECT_EQ(list->GetDouble(HevKrWString(u"AngleTolerance")), 0.017453292519943295);
    ASSERT_NE(HevKrFindFeatureInput(list.Get(), u"BoundarySelection"), nullptr);
    op->SetParameterList(list);
    EXPECT_FALSE(op->HasRequiredInputs());
}

}  // namespace patch_boundary_test

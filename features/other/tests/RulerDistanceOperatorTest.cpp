// The ruler's model centre against boxes worked out from the placed shapes,
// and the distance tool's nearest point against a brute-force search over
// the second selection's surface.
#include "features/other/RynRulerOperator.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "topology/HevKrONConversions.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace ruler_distance_operator_test {

using operator_test_support::OperatorTest;

// Fixture for the ruler's operator. Its helpers place one-face breps in the document and compare
// what GetModelCenter returns at that moment, so a test can change the document between two
// ExpectCentre calls.
class RulerOperatorTest : public OperatorTest<RynRulerOperator> {
protected:
    // An axis-parallel rectangle in the plane z = height, spanning x0..x1
    // and y0..y1, as a one-face brep.
    CRhinoObject* AddRectangle(double x0, double x1, double y0, double y1, double height, bool visible = true) {
        ON_PlaneSurface* plane = new ON_PlaneSurface(ON_Plane(ON_3dPoint(0, 0, height), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
        // Passing true sets the parameter domain to the same interval as the extents, so u and v
        // equal x and y on the rectangle.
        plane->SetExtents(0, ON_Interval(x0, x1), true);
        plane->SetExtents(1, ON_Interval(y0, y1), true);
        ON_Surface* surface = plane;
        // Create takes the pointer over and the brep deletes the surface along with itself;
        // deleting plane here too would free it twice.
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
        const ON_3dmObjectAttributes attributes = Attributes(visible);
        return Doc()->AddBrepObject(*brep, &attributes);
    }
    void ExpectCentre(double x, double y, double z) {
        const Krx3DPoint c = op->GetModelCenter();
        EXPECT_NEAR(c[0], x, 1e-9);
        EXPECT_NEAR(c[1], y, 1e-9);
        EXPECT_NEAR(c[2], z, 1e-9);
    }
};

TEST_F(RulerOperatorTest, TemplateAndFeatureType) {
    operator_test_support::ExpectTemplateRows(*op->GetParameterList(), {
                                                                            {u"SelectRulerOrigin", 0, 1},
                                                                            {u"SelectedPosition", 25, 1},
                                                                            {u"RulerToolParameter", 7, 1},
                                                                            {u"Ruler3DType", 0, 1},
                                                                            {u"FeatureVisible", 0, 0},
                                                                        });
    EXPECT_EQ(op->GetFeatureType(), HevKrWString(u"ZorRuler"));
}

TEST_F(RulerOperatorTest, EmptyOrCurvesOnlyDocumentGivesTheOrigin) {
    ExpectCentre(0, 0, 0);
    // Both lie far off the origin: if they counted, their box [-50, 20] x [5, 30] x [5, 40] would
    // give (-15, 17.5, 22.5).
    AddLine(ON_3dPoint(10, 10, 10), ON_3dPoint(20, 30, 40));
    AddPoint(-50, 5, 5);
    ExpectCentre(0, 0, 0);
}

TEST_F(RulerOperatorTest, CentreOfTheBoxAroundVisibleSurfacesMeshesIncluded) {
    // Rectangles [1, 5] x [2, 4] at z = 3 and [-3, 0] x [0, 10] at z = -1,
    // and the unit-square mesh at z = 0: the box is [-3, 5] x [0, 10] x
    // [-1, 3].
    AddRectangle(1, 5, 2, 4, 3);
    AddRectangle(-3, 0, 0, 10, -1);
    AddMesh();
    // Neither curves nor hidden surfaces count.
    AddLine(ON_3dPoint(100, 100, 100), ON_3dPoint(200, 300, 400));
    // Counted, this rectangle would stretch the box to [-3, 60] x [0, 60] x [-1, 50] and move the
    // centre to (28.5, 30, 24.5).
    AddRectangle(50, 60, 50, 60, 50, false);
    ExpectCentre(1, 5, 1);
}

TEST_F(RulerOperatorTest, HidingASurfaceMovesTheCentreBack) {
    AddRectangle(0, 2, 0, 2, 0);
    CRhinoObject* far = AddRectangle(10, 12, 0, 2, 0);
    // The box is [0, 12] x [0, 2] here. Hiding the far rectangle must bring x back from 6 to 1,
    // which a centre kept from this first call would miss.
    ExpectCentre(6, 1, 0);
    // This is a copy of the attributes; the object stays visible until ModifyObjectAttributes is
    // given it.
    ON_3dmObjectAttributes hidden = far->Attributes();
    hidden.SetVisible(false);
    ASSERT_TRUE(Doc()->ModifyObjectAttributes(CRhinoObjRef(far), hidden));
    ExpectCentre(1, 1, 0);
}

class DistanceOperatorTest : public OperatorTest<RynDistanceOperator> {
protected:
    // A rough random surface as the second selection.
    HevKrRefPtr<KrxNurbsDiPar> SetRoughSecondInput(unsigned seed) {
        std::mt19937 rng(seed);
        KrxSurfaceBruteForce::RandomSurfaceSpec spec;
        spec.spansU = 3;
        spec.spansV = 2;
        auto surface = HevKrMakeRef<KrxNurbsDiPar>(KrxSurfaceBruteForce::RandomSurface(rng, spec));
        // The shape exists twice from here on: the operator sees the host brep, while the returned
        // kernel surface is what the brute-force search runs on. The two results are comparable
        // only because the conversion keeps the geometry.
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surface.Get());
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns one.
        EXPECT_NE(host.object, nullptr);
        ON_Brep brep;
        brep.NewFace(*host.object);
        CRhinoObject* object = Doc()->AddBrepObject(brep);
        EXPECT_NE(object, nullptr);
        SetInput(u"Input2", object);
        return surface;
    }
    // Fills rect with the parameter limits in the order u min, u max, v min, v max, the order in
    // which the tests below build their parameter points.
    static double Rect(const KrxNurbsDiPar& s, double* rect) {
        s.GetDomain(rect[0], rect[1], rect[2], rect[3]);
        return 0.0;
    }
};

TEST_F(DistanceOperatorTest, TemplateAndFeatureType) {
    operator_test_support::ExpectTemplateRows(*op->GetParameterList(), {
                                                                            {u"Input1", 25, 1},
                                                                            {u"Input2", 25, 1},
                                                                            {u"DistanceType", 1, 1},
                                                                        });
    EXPECT_EQ(op->GetFeatureType(), HevKrWString(u"ZorDistance"));
}

TEST_F(DistanceOperatorTest, NearestPointAgreesWithABruteForceSearch) {
    for (unsigned seed : {3u, 17u, 42u}) {
        SCOPED_TRACE(seed);
        Fresh();
        const HevKrRefPtr<KrxNurbsDiPar> surface = SetRoughSecondInput(seed);
        double rect[4];
        Rect(*surface, rect);
        std::mt19937 rng(seed + 100);
        std::uniform_real_distribution<double> coordinate(-1.0, 3.0);
        for (int k = 0; k < 8; ++k) {
            const Krx3DPoint p(coordinate(rng), coordinate(rng), coordinate(rng) - 1.0);
            // The operator leaves q alone when it finds no point, so a far-off start value makes
            // that case visible. The check against 1e8 then ends the test before any distance is
            // compared.
            Krx3DPoint q(1e9, 1e9, 1e9);
            op->ClosestPointOnSecondInput(p, q);
            ASSERT_LT(q[0], 1e8) << "no point for query " << k;
            const double expected = KrxSurfaceBruteForce::NearestDistance(*surface, p.GetData(), rect);
            // Distances are compared instead of points, since two feet can be equally near. The
            // bound grows with the distance: at 2 it is 1.2e-5.
            EXPECT_NEAR(p.DistanceTo(q), expected, 1e-5 + 1e-6 * expected) << "query " << k;
            // The answer lies on the surface.
            EXPECT_LT(KrxSurfaceBruteForce::NearestDistance(*surface, q.GetData(), rect), 1e-5) << "query " << k;
        }
    }
}

TEST_F(DistanceOperatorTest, APointOnTheSelectionReturnsItself) {
    const HevKrRefPtr<KrxNurbsDiPar> surface = SetRoughSecondInput(5);
    double rect[4];
    Rect(*surface, rect);
    for (double s : {0.2, 0.5, 0.9}) {
        // The two parameters run against each other, so s = 0.2 gives 20 % of the u range and 80 %
        // of the v range. All three points lie inside the domain, off its edges.
        const double uv[2] = {rect[0] + s * (rect[1] - rect[0]), rect[2] + (1.0 - s) * (rect[3] - rect[2])};
        std::vector<double> xyz;
        surface->EvaluatePoint(uv, xyz);
        const Krx3DPoint on(xyz[0], xyz[1], xyz[2]);
        Krx3DPoint q;
        op->ClosestPointOnSecondInput(on, q);
        EXPECT_LT(on.DistanceTo(q), 1e-7) << s;
    }
}

// With two objects in the second selection the nearer one's foot wins.
TEST_F(DistanceOperatorTest, OfSeveralSelectedObjectsTheNearestFootWins) {
    const auto plane = [this](double z) {
        ON_PlaneSurface* surface = new ON_PlaneSurface(ON_Plane(ON_3dPoint(0, 0, z), ON_3dVector(1, 0, 0),
                                                                ON_3dVector(0, 1, 0)));
        surface->SetExtents(0, ON_Interval(-5, 5), true);
        surface->SetExtents(1, ON_Interval(-5, 5), true);
        ON_Surface* s = surface;
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(s));
        return Doc()->AddBrepObject(*brep);
    };
    CRhinoObject* low = plane(0.0);
    CRhinoObject* high = plane(10.0);
    Input(u"Input2")->SetFeatureInfos({HevKrFeatureInfo::FromObject(low), HevKrFeatureInfo::FromObject(high)});
    // At z = 2 the feet are 2 and 8 away and the first object wins; at z = 8 it is the second.
    // Taking simply the first or the last object would fail one of them.
    for (double z : {2.0, 8.0}) {
        Krx3DPoint q;
        op->ClosestPointOnSecondInput(Krx3DPoint(1, 2, z), q);
        EXPECT_NEAR(q[0], 1.0, 1e-9) << z;
        EXPECT_NEAR(q[1], 2.0, 1e-9) << z;
        EXPECT_NEAR(q[2], z < 5.0 ? 0.0 : 10.0, 1e-9) << z;
    }
}

TEST_F(DistanceOperatorTest, WithoutSecondSelectionThePointStays) {
    // Recognisable start values: with no second selection the output must not be written at all,
    // hence the exact comparisons.
    Krx3DPoint q(7, 8, 9);
    op->ClosestPointOnSecondInput(Krx3DPoint(0, 0, 0), q);
    EXPECT_EQ(q[0], 7);
    EXPECT_EQ(q[1], 8);
    EXPECT_EQ(q[2], 9);
}

}  // namespace ruler_distance_operator_test

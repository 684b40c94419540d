// The intersection-curve feature on host objects: a cylinder cut by a
// tilted plane gives its ellipse, a sphere cut by a construction plane its
// circle, both checked against the closed forms and against OpenCASCADE's
// section of the twins of the same surfaces; the tolerance follows
// "Order"; missing, deleted and refused inputs leave nothing built.
#include "features/other/RynIntersectionOperator.h"
#include "features/other/tests/ConstructionShapes.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "model/document/tests/StandInDocument.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace intersection_curve_test {

using namespace construction_shapes;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

using construction_curves::Posted;

// n samples on every edge of a body, both ends included.
std::vector<Krx3DPoint> Samples(const HevKrRefPtr<HevKrTopObject>& object, int n = 60) {
    return construction_curves::Samples(object, n);
}

// The OpenCASCADE face of the twin of the object's (single) surface.
TopoDS_Face TwinFace(const CRhinoObject* object) {
    HevKrRefPtr<HevKrTopObject> top;
    EXPECT_TRUE(HevKrFeatureInfo::FromObject(object)->MakeTopObject(top));
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    dynamic_cast<HevKrTopBody*>(top.Get())->GetSurfaces(surfaces);
    EXPECT_EQ(surfaces.size(), 1u);
    return BRepBuilderAPI_MakeFace(OrvaneOcctTwins::SurfaceTwin(*surfaces.front()), 1e-7).Face();
}

double DistanceToShape(const Krx3DPoint& p, const TopoDS_Shape& shape) {
    BRepExtrema_DistShapeShape extrema(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])), shape);
    return extrema.IsDone() ? extrema.Value() : 1e300;
}

class IntersectionTest : public operator_test_support::OperatorTest<RynIntersectionOperator> {
protected:

    HevKrParList* List() { return op->GetParameterList(); }

    // The largest distance of the result's samples from the OpenCASCADE
    // section of the twins, and of the section's samples from the result.
    double PeerDistance(const CRhinoObject* a, const CRhinoObject* b) {
        BRepAlgoAPI_Section section(TwinFace(a), TwinFace(b));
        section.Build();
        EXPECT_TRUE(section.IsDone());
        const TopoDS_Shape peer = section.Shape();
        double worst = 0.0;
        for (const Krx3DPoint& p : Samples(op->GetResult(), 30)) worst = std::max(worst, DistanceToShape(p, peer));
        auto* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
        int peerSamples = 0;
        for (TopExp_Explorer it(peer, TopAbs_EDGE); it.More(); it.Next()) {
            BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
            for (int k = 0; k <= 20; ++k) {
                const gp_Pnt q = curve.Value(curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * k / 20.0);
                worst = std::max(worst, body->ClosestPoint(Krx3DPoint(q.X(), q.Y(), q.Z()), nullptr, nullptr, 0.0));
                ++peerSamples;
            }
        }
        EXPECT_GT(peerSamples, 0);
        return worst;
    }
};

TEST_F(IntersectionTest, TheTemplateHoldsTheInputsTheOrderAndTheDeviation) {
    EXPECT_EQ(op->GetFeatureType(), W(u"HevKrIntersection"));
    EXPECT_NE(Input(u"Surface1"), nullptr);
    EXPECT_NE(Input(u"Surface2"), nullptr);
    EXPECT_EQ(List()->GetInt(W(u"Order")), 6);
    EXPECT_EQ(List()->GetDouble(W(u"Deviation")), 0.0);
    EXPECT_FALSE(op->HasRequiredInputs());
    SetInput(u"Surface1", AddSurface(*Doc(), Sphere(40)));
    EXPECT_FALSE(op->HasRequiredInputs());
    SetInput(u"Surface2", AddSurface(*Doc(), Sphere(30)));
    EXPECT_TRUE(op->HasRequiredInputs());
}

// A plane whose normal makes 30 degrees with the cylinder's axis cuts the
// ellipse with semi-axes R and R / cos 30 degrees.
TEST_F(IntersectionTest, ATiltedPlaneCutsTheEllipseOfTheCylinder) {
    const double R = 20.0, angle = M_PI / 6.0;
    const ON_3dVector normal(std::sin(angle), 0.0, std::cos(angle));
    const CRhinoObject* cylinder = AddSurface(*Doc(), Cylinder(R, -60.0, 60.0));
    const CRhinoObject* plane = AddSurface(*Doc(), PlaneThroughOrigin(normal, 100.0));
    SetInput(u"Surface1", cylinder);
    SetInput(u"Surface2", plane);
    for (int order : {6, 7}) {
        SCOPED_TRACE(order);
        List()->SetInt(W(u"Order"), order);
        ASSERT_EQ(op->Execute(0), 0);
        const double tolerance = order > 6 ? 0.001 : 0.01;
        EXPECT_EQ(RynIntersectionOperator::ToleranceOfOrder(order), tolerance);
        const std::vector<Krx3DPoint> points = Samples(op->GetResult());
        ASSERT_GT(points.size(), 50u);
        double shortest = 1e300, longest = 0.0;
        for (const Krx3DPoint& p : points) {
            // On the cylinder and in the plane.
            EXPECT_NEAR(std::hypot(p[0], p[1]), R, tolerance);
            EXPECT_NEAR(normal.x * p[0] + normal.z * p[2], 0.0, tolerance);
            const double d = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            shortest = std::min(shortest, d);
            longest = std::max(longest, d);
        }
        EXPECT_NEAR(shortest, R, tolerance);
        EXPECT_NEAR(longest, R / std::cos(angle), tolerance);
        // The measured deviation is within the tolerance, and so is
        // OpenCASCADE's section of the twins.
        const double deviation = List()->GetDouble(W(u"Deviation"));
        EXPECT_GE(deviation, 0.0);
        EXPECT_LE(deviation, tolerance);
        EXPECT_LE(PeerDistance(cylinder, plane), tolerance);
        EXPECT_FALSE(Posted("SurfacesNotIntersecting"));
    }
}

// A sphere of radius 40 and the construction plane z = 30 meet in the
// circle of radius sqrt(700); the plane is a large patch in that plane.
TEST_F(IntersectionTest, AConstructionPlaneCutsTheCircleOfTheSphere) {
    const CRhinoObject* sphere = AddSurface(*Doc(), Sphere(40.0));
    SetInput(u"Surface1", sphere);
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    const int index = planes.AddPlane(KrxMatPlane(Krx3DPoint(0, 0, 30), Krx3DVector(0, 0, 1)));
    ASSERT_GE(index, 0);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetPickPoint(Krx3DPoint(0, 0, 30), false, false, index);
    ASSERT_TRUE(Input(u"Surface2")->AddBRepAccess(item.Get()));
    ASSERT_EQ(op->Execute(0), 0);
    const std::vector<Krx3DPoint> points = Samples(op->GetResult());
    ASSERT_GT(points.size(), 50u);
    double lowestAngle = 1e9, highestAngle = -1e9;
    for (const Krx3DPoint& p : points) {
        EXPECT_NEAR(std::hypot(p[0], p[1]), std::sqrt(700.0), 0.01);
        EXPECT_NEAR(p[2], 30.0, 0.01);
        lowestAngle = std::min(lowestAngle, std::atan2(p[1], p[0]));
        highestAngle = std::max(highestAngle, std::atan2(p[1], p[0]));
    }
    // The whole circle.
    EXPECT_LT(lowestAngle, -3.0);
    EXPECT_GT(highestAngle, 3.0);
    EXPECT_LE(List()->GetDouble(W(u"Deviation")), 0.01);
    planes.Remove(index);
}

// Two crossing bicubic patches: the curves lie on both (a brute-force
// closest point on each surface) and along OpenCASCADE's section of the
// twins, within the tolerance of the order.
TEST_F(IntersectionTest, TwoBicubicPatchesMeetAlongTheSectionOfTheirTwins) {
    const CRhinoObject* a = AddSurface(*Doc(), WavyBicubic());
    const CRhinoObject* b = AddSurface(*Doc(), TurnedWavyBicubic());
    SetInput(u"Surface1", a);
    SetInput(u"Surface2", b);
    List()->SetInt(W(u"Order"), 7);
    ASSERT_EQ(op->Execute(0), 0);
    const double tolerance = 0.001;
    EXPECT_LE(List()->GetDouble(W(u"Deviation")), tolerance);
    EXPECT_LE(PeerDistance(a, b), tolerance);
    for (const CRhinoObject* object : {a, b}) {
        HevKrRefPtr<HevKrTopObject> top;
        ASSERT_TRUE(HevKrFeatureInfo::FromObject(object)->MakeTopObject(top));
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        dynamic_cast<HevKrTopBody*>(top.Get())->GetSurfaces(surfaces);
        const KrxNurbsDiPar& s = *surfaces.front();
        double rect[4];
        s.GetDomain(rect[0], rect[1], rect[2], rect[3]);
        const std::vector<Krx3DPoint> points = Samples(op->GetResult(), 12);
        ASSERT_GT(points.size(), 12u);
        for (const Krx3DPoint& p : points) {
            const double P[3] = {p[0], p[1], p[2]};
            EXPECT_LE(KrxSurfaceBruteForce::NearestDistance(s, P, rect, nullptr, 40), tolerance);
        }
    }
}

TEST_F(IntersectionTest, TwoCurvesAreJoinedIntoOneResultAndAnUpdateSkipsTheMeasurement) {
    // The plane x = 10 cuts the cylinder in two lines y = +-sqrt(300).
    SetInput(u"Surface1", AddSurface(*Doc(), Cylinder(20.0, 0.0, 50.0)));
    SetInput(u"Surface2", AddSurface(*Doc(), Parallelogram(ON_3dPoint(10, -40, -10), ON_3dVector(0, 80, 0),
                                                              ON_3dVector(0, 0, 70))));
    List()->SetDouble(W(u"Deviation"), 5.0);
    ASSERT_EQ(op->Execute(0), 0);
    auto* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    EXPECT_GE(edges.size(), 2u);
    bool plus = false, minus = false;
    for (const Krx3DPoint& p : Samples(op->GetResult())) {
        EXPECT_NEAR(p[0], 10.0, 0.01);
        EXPECT_NEAR(std::fabs(p[1]), std::sqrt(300.0), 0.01);
        plus = plus || p[1] > 0.0;
        minus = minus || p[1] < 0.0;
    }
    EXPECT_TRUE(plus && minus);
    EXPECT_LT(List()->GetDouble(W(u"Deviation")), 0.01);
    // The update of a stored feature builds the same and measures nothing.
    List()->SetDouble(W(u"Deviation"), 5.0);
    ASSERT_EQ(op->Execute(3), 0);
    EXPECT_EQ(List()->GetDouble(W(u"Deviation")), 0.0);
}

// Every failure leaves no result and the document as it was; only bodies
// that were there but do not meet post the message.
TEST_F(IntersectionTest, FailuresLeaveNothingBuilt) {
    const CRhinoObject* sphere = AddSurface(*Doc(), Sphere(40.0));
    const CRhinoObject* far = AddSurface(*Doc(), Parallelogram(ON_3dPoint(-50, -50, 100), ON_3dVector(100, 0, 0),
                                                               ON_3dVector(0, 100, 0)));
    const CRhinoObject* doomed = AddSurface(*Doc(), PlaneThroughOrigin(ON_3dVector(0, 0, 1), 100.0));
    HevKrRefPtr<HevKrFeatureInfo> doomedRef = HevKrFeatureInfo::FromObject(doomed);
    doomedRef->DeleteObject();
    struct Case {
        const char* name;
        const CRhinoObject* first;
        const CRhinoObject* second;
        int order;
        bool message;
    };
    const Case cases[] = {
        {"no first body", nullptr, sphere, 6, false},
        {"no second body", sphere, nullptr, 6, false},
        {"a deleted plane", sphere, doomed, 6, false},
        {"order 0", sphere, sphere, 0, false},
        {"order -3", sphere, sphere, -3, false},
        {"order 1e9", sphere, sphere, 1000000000, false},
        {"apart", sphere, far, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good build first: the failure must take its result away.
        SetInput(u"Surface1", sphere);
        SetInput(u"Surface2", AddSurface(*Doc(), PlaneThroughOrigin(ON_3dVector(0, 0, 1), 100.0)));
        List()->SetInt(W(u"Order"), 6);
        ASSERT_EQ(op->Execute(0), 0);
        ASSERT_TRUE(op->GetResult());
        Input(u"Surface1")->RemoveAllBRepAccesses();
        Input(u"Surface2")->RemoveAllBRepAccesses();
        if (c.first == doomed || c.second == doomed) {
            Input(u"Surface2")->SetFeatureInfos({doomedRef});
        }
        if (c.first != nullptr) SetInput(u"Surface1", c.first);
        if (c.second != nullptr && c.second != doomed) SetInput(u"Surface2", c.second);
        List()->SetInt(W(u"Order"), c.order);
        List()->SetDouble(W(u"Deviation"), 7.0);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const std::size_t objects = Doc()->ObjectTable().size();
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        EXPECT_EQ(Posted("SurfacesNotIntersecting"), c.message);
        EXPECT_EQ(Doc()->ObjectTable().size(), objects);
        // A refused or missing input leaves the measured value alone.
        if (!c.message) {
            EXPECT_EQ(List()->GetDouble(W(u"Deviation")), 7.0);
        }
    }
}

}  // namespace intersection_curve_test

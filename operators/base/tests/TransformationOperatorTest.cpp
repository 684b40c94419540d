// Moving and scaling bodies from one plane onto another: every kind of
// object against the closed form of the plane-to-plane map followed by the
// scaling about the target origin, the copy semantics, and the refusals
// (objects of other kinds, scale factors that would collapse the copy).
#include "operators/base/HevKrTopTransformationOperator.h"

#include "operators/base/tests/OperatorTestSupport.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/mesh/opennurbs_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using OperatorTest::BodyOver;

using OperatorTest::PlaneMapClosedForm;

Krx3DPoint K(const ON_3dPoint& p) { return Krx3DPoint(p.x, p.y, p.z); }

// The two axes are already unit length (0.36 + 0.64 = 1) and perpendicular, so no Normalize is
// needed here.
KrxMatPlane Source() {
    return KrxMatPlane(Krx3DPoint(1, -2, 3), Krx3DVector(0.6, 0.8, 0), Krx3DVector(0, 0, 1));
}
// The axes are perpendicular before normalising, since (1,1,1)·(1,-1,0) = 0. They are oblique to
// the world axes, so a map that mixes up or drops a coordinate shows in the compared points.
KrxMatPlane Target() {
    Krx3DVector x(1, 1, 1);
    x.Normalize();
    Krx3DVector y(1, -1, 0);
    y.Normalize();
    return KrxMatPlane(Krx3DPoint(10, 20, -5), x, y);
}

// A rational biquadratic patch: dimension 3, order 3 and three control points in both directions.
ON_NurbsSurface Wavy() {
    ON_NurbsSurface s(3, true, 3, 3, 3, 3);
    // openNURBS stores order + count - 2 knots, here 3 + 3 - 2 = 4, without the extra end knots of
    // other conventions. The values 0, 0, 1, 1 give one clamped span.
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 4; ++k) s.SetKnot(dir, k, k < 2 ? 0.0 : 1.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // One weight other than 1 makes the surface truly rational, so a transformation that
            // mishandles weights moves the middle control point wrongly.
            const double w = (i == 1 && j == 1) ? 0.8 : 1.0;
            // A 4D control point is homogeneous, so the coordinates are multiplied by the weight
            // first. For i = j = 1 this stores (3.2, 2.4, 0.8 sin 3, 0.8), which stands for the
            // point (4, 3, sin 3).
            s.SetCV(i, j, ON_4dPoint(w * (4.0 * i), w * (3.0 * j), w * std::sin(i + 2.0 * j), w));
        }
    return s;
}

// Non-rational, order 4 with five control points, hence two spans rather than a single Bezier
// piece.
ON_NurbsCurve Cubic() {
    ON_NurbsCurve c(3, false, 4, 5);
    c.MakeClampedUniformKnotVector();
    for (int i = 0; i < 5; ++i) c.SetCV(i, ON_3dPoint(2.0 * i, std::cos(i), 0.5 * i * i));
    return c;
}

// The control points (or vertices, or the point) of the body's object.
std::vector<Krx3DPoint> PointsOf(const HevKrTopObject* body) {
    std::vector<Krx3DPoint> out;
    const HevKrTopBodyImpl* impl = OperatorTest::ImplOf(body);
    if (impl == nullptr) return out;
    const GeometryRef<ON_Object> o = impl->GetONObject();
    if (const ON_Brep* b = ON_Brep::Cast(o.Get())) {
        for (int f = 0; f < b->m_F.Count(); ++f) {
            ON_NurbsSurface s;
            // This reads the whole underlying surface and ignores the trims. Points come out by
            // face, then i, then j, so equal indices in two lists belong to the same control
            // point.
            b->Face(f)->GetNurbForm(s);
            for (int i = 0; i < s.CVCount(0); ++i)
                for (int j = 0; j < s.CVCount(1); ++j) {
                    ON_3dPoint p;
                    // Reading into a 3D point divides by the weight, so the list holds Euclidean
                    // points that can be compared with mapped ones.
                    s.GetCV(i, j, p);
                    out.push_back(K(p));
                }
        }
    } else if (const ON_NurbsCurve* c = ON_NurbsCurve::Cast(o.Get())) {
        for (int i = 0; i < c->CVCount(); ++i) {
            ON_3dPoint p;
            c->GetCV(i, p);
            out.push_back(K(p));
        }
    } else if (const ON_Mesh* m = ON_Mesh::Cast(o.Get())) {
        for (int i = 0; i < m->m_V.Count(); ++i) out.push_back(K(ON_3dPoint(m->m_V[i])));
    } else if (const ON_Point* p = ON_Point::Cast(o.Get())) {
        out.push_back(K(p->point));
    }
    // An object of a kind not handled above yields an empty list, just as a body without an
    // implementation does.
    return out;
}

// Builds new objects on each call, so callers never share geometry. The brep body comes first, and
// the refusal test relies on front() being a valid input.
std::vector<HevKrRefPtr<HevKrTopObject>> EveryKind() {
    auto* brep = new ON_Brep();
    brep->NewFace(Wavy());
    brep->SetTolerancesBoxesAndFlags();
    // The first two arguments are initial capacities for faces and vertices, not counts; the mesh
    // ends up with one quad. The vertex coordinates are exact in single precision, so storing them
    // loses nothing.
    auto* mesh = new ON_Mesh(2, 4, false, false);
    mesh->SetVertex(0, ON_3dPoint(1, 1, 0));
    mesh->SetVertex(1, ON_3dPoint(3, 1, 0.5));
    mesh->SetVertex(2, ON_3dPoint(3, 4, 1));
    mesh->SetVertex(3, ON_3dPoint(1, 4, 0));
    mesh->SetQuad(0, 0, 1, 2, 3);
    return {HevKrRefPtr<HevKrTopObject>(BodyOver(brep)), HevKrRefPtr<HevKrTopObject>(BodyOver(new ON_NurbsCurve(Cubic()))),
            HevKrRefPtr<HevKrTopObject>(BodyOver(mesh)), HevKrRefPtr<HevKrTopObject>(BodyOver(new ON_Point(7, -3, 2)))};
}

// A NURBS object follows an affine map when its control points do, so comparing control points one
// by one checks the entire shape without sampling it.
TEST(TransformationOperator, PlaneToPlaneAndScaleAboutTheTargetOriginMatchTheClosedForm) {
    struct Case {
        bool scale;
        double factor;
        // The scale handed to the closed form: the factor when scaling is on, otherwise 1, as in
        // {false, 7.0, 1.0}.
        double expected;
    };
    // Scaling off ignores the factor; 1e9 and a negative factor are maps too.
    const Case cases[] = {{false, 1.0, 1.0}, {true, 2.0, 2.0}, {false, 7.0, 1.0}, {true, -0.5, -0.5}, {true, 1e9, 1e9}};
    for (const Case& c : cases) {
        for (const HevKrRefPtr<HevKrTopObject>& input : EveryKind()) {
            // Taken before the operator exists, so the last loop can detect any change made to the
            // input.
            const std::vector<Krx3DPoint> before = PointsOf(input.Get());
            HevKrTopTransformationOperator op(Source(), Target(), c.scale, c.factor, input, HevKrRefPtr<HevKrJournal>());
            ASSERT_TRUE(op.HasImplementation());
            ASSERT_TRUE(op.Execute()) << c.factor;
            HevKrRefPtr<HevKrTopObject> result;
            op.GetResult(result);
            ASSERT_TRUE(result);
            EXPECT_NE(result.Get(), input.Get());
            const std::vector<Krx3DPoint> after = PointsOf(result.Get());
            // Must stop the test on a mismatch, because the loop below indexes both lists with the
            // same k.
            ASSERT_EQ(after.size(), before.size());
            // Mesh vertices are single precision.
            const bool mesh = ON_Mesh::Cast(OperatorTest::ImplOf(input.Get())->GetONObject().Get()) != nullptr;
            for (std::size_t k = 0; k < after.size(); ++k) {
                const Krx3DPoint want = PlaneMapClosedForm(Source(), Target(), c.expected, before[k]);
                // The tolerance grows with the scale, as rounding errors do, but never shrinks
                // below that of scale 1. For NURBS it is 1e-10 at factor -0.5 and 0.1 at 1e9; for
                // meshes it is 1e-3 and 1e6.
                const double scale = std::max(1.0, std::fabs(c.expected)) * (mesh ? 1e-5 : 1e-12) * 100.0;
                EXPECT_LT(after[k].DistanceTo(want), scale) << c.factor << " " << k;
            }
            // The input keeps its geometry.
            const std::vector<Krx3DPoint> again = PointsOf(input.Get());
            // Exact zero is fair here: the same stored numbers are read twice with no mapping in
            // between.
            for (std::size_t k = 0; k < again.size(); ++k) EXPECT_EQ(again[k].DistanceTo(before[k]), 0.0);
        }
    }
}

TEST(TransformationOperator, EqualPlanesWithoutScalingGiveACopy) {
    auto* brep = new ON_Brep();
    brep->NewFace(Wavy());
    const HevKrRefPtr<HevKrTopObject> input(BodyOver(brep));
    // The factor 3 must have no effect while scaling is off; if it were applied, the points would
    // move away from the target origin.
    HevKrTopTransformationOperator op(Target(), Target(), false, 3.0, input, HevKrRefPtr<HevKrJournal>());
    ASSERT_TRUE(op.Execute());
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    ASSERT_TRUE(result);
    const ON_Brep* copy = OperatorTest::BrepOf(result.Get());
    ASSERT_NE(copy, nullptr);
    // Compares the breps, not the bodies around them, so a new body sharing the old geometry would
    // fail.
    EXPECT_NE(copy, OperatorTest::BrepOf(input.Get()));
    const std::vector<Krx3DPoint> a = PointsOf(input.Get());
    const std::vector<Krx3DPoint> b = PointsOf(result.Get());
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_LT(a[k].DistanceTo(b[k]), 1e-12);
    // Matching control points say nothing about trims, edges and their links, so the copied brep
    // is validated as well.
    EXPECT_TRUE(copy->IsValid());
}

// A curve of another form than NURBS (here a line) is moved as its NURBS
// form: its ends go where the plane map takes them.
TEST(TransformationOperator, ALineCurveIsMovedLikeItsNurbsForm) {
    const ON_3dPoint a(0, 0, 0);
    const ON_3dPoint b(1, 2, 3);
    HevKrTopTransformationOperator line(Source(), Target(), true, 2.0,
                                        HevKrRefPtr<HevKrTopObject>(OperatorTest::LineBody(a, b)),
                                        HevKrRefPtr<HevKrJournal>());
    ASSERT_TRUE(line.Execute());
    HevKrRefPtr<HevKrTopObject> result;
    line.GetResult(result);
    ASSERT_TRUE(result);
    const std::vector<Krx3DPoint> points = PointsOf(result.Get());
    // PointsOf reads curves only as ON_NurbsCurve, so getting two points also shows that the
    // result is held in NURBS form.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_LT(points[0].DistanceTo(PlaneMapClosedForm(Source(), Target(), 2.0, Krx3DPoint(a.x, a.y, a.z))), 1e-9);
    EXPECT_LT(points[1].DistanceTo(PlaneMapClosedForm(Source(), Target(), 2.0, Krx3DPoint(b.x, b.y, b.z))), 1e-9);
}

TEST(TransformationOperator, RefusalsLeaveTheResultSlotAsItWas) {
    const HevKrRefPtr<HevKrTopObject> sentinel(BodyOver(new ON_Point(1, 2, 3)));
    // The slot starts with a known body, so GetResult is caught whether it writes a wrong result
    // or merely clears the slot.
    auto check = [&](HevKrTopTransformationOperator& op, const char* what) {
        EXPECT_FALSE(op.Execute()) << what;
        HevKrRefPtr<HevKrTopObject> slot = sentinel;
        op.GetResult(slot);
        EXPECT_EQ(slot.Get(), sentinel.Get()) << what;
    };
    // No body: no implementation.
    HevKrTopTransformationOperator none(Source(), Target(), false, 1.0, HevKrRefPtr<HevKrTopObject>(),
                                       HevKrRefPtr<HevKrJournal>());
    EXPECT_FALSE(none.HasImplementation());
    check(none, "no body");
    // Factors that would collapse the copy or make it not a number.
    for (double factor : {0.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        HevKrTopTransformationOperator op(Source(), Target(), true, factor, EveryKind().front(),
                                          HevKrRefPtr<HevKrJournal>());
        check(op, "factor");
    }
    // A target that is no plane.
    HevKrTopTransformationOperator bad(Source(), KrxMatPlane(Krx3DPoint(std::nan(""), 0, 0), Krx3DVector(1, 0, 0),
                                                             Krx3DVector(0, 1, 0)),
                                       false, 1.0, EveryKind().front(), HevKrRefPtr<HevKrJournal>());
    check(bad, "target");
    // GetResult before Execute.
    HevKrTopTransformationOperator fresh(Source(), Target(), false, 1.0, EveryKind().front(),
                                         HevKrRefPtr<HevKrJournal>());
    HevKrRefPtr<HevKrTopObject> slot = sentinel;
    fresh.GetResult(slot);
    EXPECT_EQ(slot.Get(), sentinel.Get());
}

}  // namespace

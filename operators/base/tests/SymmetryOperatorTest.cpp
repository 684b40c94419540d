// Mirroring at a plane: control points against the closed form, alignment
// of a face whose edge lies near the plane (the edge on the plane, tangent
// continuity with the mirror image measured by OpenCASCADE on B-spline twins
// of both faces), the tolerances that refuse it, curves and poly-curves, and
// the refusals of inputs without anything to mirror.
#include "operators/base/HevKrTopSymmetryOperator.h"

#include "operators/base/tests/OperatorTestSupport.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "topology/HevKrONObjectBridges.h"

#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Vec.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using OperatorTest::BodyOver;
using OperatorTest::BrepOf;

constexpr double kPi = 3.14159265358979323846;

// A clamped bicubic 4 x 4 net on [0, 1]^2 with the given control points.
ON_NurbsSurface Bicubic(const std::function<ON_3dPoint(int, int)>& cv) {
    ON_NurbsSurface s(3, false, 4, 4, 4, 4);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 6; ++k) s.SetKnot(dir, k, k < 3 ? 0.0 : 1.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s.SetCV(i, j, cv(i, j));
    return s;
}

// Its column u = 0 lies about 0.5 in front of x = 0; the next column leaves
// leaves the plane's foot of the first at `angle` degrees from the plane
// normal (towards +y).
ON_NurbsSurface NearPlane(double angle, double side = 1.0) {
    const double t = std::tan(angle * kPi / 180.0);
    return Bicubic([=](int i, int j) {
        const double y = 3.0 * j;
        const double z = 0.4 * std::cos(1.3 * j);
        const double x0 = 0.5 + 0.04 * std::sin(2.0 * j);
        if (i == 0) return ON_3dPoint(side * x0, y, z);
        if (i == 1) return ON_3dPoint(side * (x0 + 2.0), y + (x0 + 2.0) * t, z);
        return ON_3dPoint(side * (x0 + 2.0 + 3.0 * (i - 1)), y + 0.3 * i, z + 0.5 * std::sin(i + j));
    });
}

HevKrRefPtr<HevKrTopObject> FaceBody(const ON_NurbsSurface& s) {
    auto* brep = new ON_Brep();
    brep->NewFace(s);
    brep->SetTolerancesBoxesAndFlags();
    return HevKrRefPtr<HevKrTopObject>(BodyOver(brep));
}

// The plane x = 0 (normal +x).
KrxMatPlane PlaneX0() { return KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)); }

ON_NurbsSurface FaceSurface(const ON_Brep& brep, int fi) {
    ON_NurbsSurface s;
    EXPECT_TRUE(brep.Face(fi) != nullptr && brep.Face(fi)->GetNurbForm(s, 0.0));
    return s;
}

// The surface's OpenCASCADE twin, made from the flat knots and the points.
Handle(Geom_BSplineSurface) Twin(const ON_NurbsSurface& s) {
    TColgp_Array2OfPnt poles(1, s.CVCount(0), 1, s.CVCount(1));
    for (int i = 0; i < s.CVCount(0); ++i)
        for (int j = 0; j < s.CVCount(1); ++j) {
            ON_3dPoint p;
            s.GetCV(i, j, p);
            poles.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
        }
    // Bicubic single span: knots 0 and 1, multiplicity 4.
    TColStd_Array1OfReal knots(1, 2);
    TColStd_Array1OfInteger mults(1, 2);
    knots.SetValue(1, 0.0);
    knots.SetValue(2, 1.0);
    mults.SetValue(1, 4);
    mults.SetValue(2, 4);
    return new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
}

gp_Dir NormalAt(const Handle(Geom_BSplineSurface)& s, double u, double v) {
    GeomLProp_SLProps props(s, u, v, 1, 1e-12);
    EXPECT_TRUE(props.IsNormalDefined());
    return props.Normal();
}

HevKrTopSymmetryParameter Record(const HevKrRefPtr<HevKrTopObject>& input, bool align, double absTol = 10.0) {
    HevKrTopSymmetryParameter p;
    p.m_input = input;
    p.m_plane = PlaneX0();
    p.m_align = align;
    p.m_absoluteTolerance = absTol;
    return p;
}

TEST(SymmetryOperator, MirroringAtXZeroNegatesXOfEveryControlPoint) {
    // Two faces, one of them rational: every weighted point is mirrored and
    // keeps its weight; one mirrored face per face.
    ON_NurbsSurface a = NearPlane(17.0);
    ON_NurbsSurface b(3, true, 3, 2, 3, 2);
    for (int k = 0; k < 4; ++k) b.SetKnot(0, k, k < 2 ? 0.0 : 1.0);
    for (int k = 0; k < 2; ++k) b.SetKnot(1, k, static_cast<double>(k));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            const double w = i == 1 ? 0.7071067811865476 : 1.0;
            b.SetCV(i, j, ON_4dPoint(w * (3.0 + i), w * (1.0 - i * i), w * 2.0 * j, w));
        }
    auto* brep = new ON_Brep();
    brep->NewFace(a);
    brep->NewFace(b);
    brep->SetTolerancesBoxesAndFlags();
    const HevKrRefPtr<HevKrTopObject> input(BodyOver(brep));

    HevKrTopSymmetryParameter p = Record(input, false);
    HevKrTopSymmetryOperator op;
    EXPECT_EQ(op.Run(p), 0);
    EXPECT_EQ(p.m_status, 0);
    EXPECT_FALSE(p.m_alignSuccess);
    const ON_Brep* result = BrepOf(p.m_result.Get());
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->m_F.Count(), 2);
    EXPECT_TRUE(result->IsValid());
    const ON_NurbsSurface* inputs[] = {&a, &b};
    for (int f = 0; f < 2; ++f) {
        const ON_NurbsSurface m = FaceSurface(*result, f);
        ASSERT_EQ(m.CVCount(0), inputs[f]->CVCount(0));
        ASSERT_EQ(m.CVCount(1), inputs[f]->CVCount(1));
        EXPECT_EQ(m.IsRational(), inputs[f]->IsRational());
        for (int i = 0; i < m.CVCount(0); ++i)
            for (int j = 0; j < m.CVCount(1); ++j) {
                ON_4dPoint got;
                ON_4dPoint was;
                m.GetCV(i, j, got);
                inputs[f]->GetCV(i, j, was);
                EXPECT_NEAR(got.x, -was.x, 1e-12);
                EXPECT_NEAR(got.y, was.y, 1e-12);
                EXPECT_NEAR(got.z, was.z, 1e-12);
                EXPECT_NEAR(got.w, was.w, 1e-12);
            }
    }
    // The mirrored face's oriented normal is the mirror image of the input
    // face's: the mirror keeps the material side.
    {
        const Handle(Geom_BSplineSurface) before = Twin(a);
        const Handle(Geom_BSplineSurface) after = Twin(FaceSurface(*result, 0));
        const double senseBefore = brep->Face(0)->m_bRev ? -1.0 : 1.0;
        const double senseAfter = result->Face(0)->m_bRev ? -1.0 : 1.0;
        for (double u : {0.1, 0.5, 0.9}) {
            const gp_Vec n0 = gp_Vec(NormalAt(before, u, 0.4)) * senseBefore;
            const gp_Vec n1 = gp_Vec(NormalAt(after, u, 0.4)) * senseAfter;
            EXPECT_LT((n1 - gp_Vec(-n0.X(), n0.Y(), n0.Z())).Magnitude(), 1e-12) << u;
        }
    }
    // The input is not changed.
    ON_3dPoint first;
    FaceSurface(*BrepOf(input.Get()), 0).GetCV(0, 0, first);
    EXPECT_GT(first.x, 0.0);
}

TEST(SymmetryOperator, AlignedFaceMeetsItsMirrorImageOnThePlaneWithTangentContinuity) {
    // From either side of the plane (the back side reverses the normal).
    for (double side : {1.0, -1.0}) {
        const ON_NurbsSurface input = NearPlane(1.5, side);
        HevKrTopSymmetryParameter p = Record(FaceBody(input), true);
        HevKrTopSymmetryOperator op;
        EXPECT_EQ(op.Run(p), 0) << side;
        EXPECT_TRUE(p.m_alignSuccess);
        const ON_Brep* result = BrepOf(p.m_result.Get());
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->m_F.Count(), 2);
        const ON_NurbsSurface aligned = FaceSurface(*result, 0);
        const ON_NurbsSurface mirrored = FaceSurface(*result, 1);
        // The edge that lay 0.5 from the plane now lies on it: on the surface
        // and on the rebuilt brep edges.
        for (int k = 0; k <= 50; ++k) {
            const ON_3dPoint q = aligned.PointAt(0.0, k / 50.0);
            EXPECT_LT(std::fabs(q.x), 1e-9) << k;
        }
        int onPlane = 0;
        for (int e = 0; e < result->m_E.Count(); ++e) {
            const ON_BrepEdge* edge = result->Edge(e);
            const ON_Interval d = edge->Domain();
            double largest = 0.0;
            for (int k = 0; k <= 40; ++k) largest = std::max(largest, std::fabs(edge->PointAt(d.ParameterAt(k / 40.0)).x));
            if (largest < 1e-9) ++onPlane;
        }
        EXPECT_EQ(onPlane, 2) << "the seam edge of each face";
        // Normals across the seam (unoriented: the mirror reverses the sense)
        // agree within 1e-6 degrees, measured on the OpenCASCADE twins.
        const Handle(Geom_BSplineSurface) ta = Twin(aligned);
        const Handle(Geom_BSplineSurface) tm = Twin(mirrored);
        double worst = 0.0;
        for (int k = 0; k <= 40; ++k) {
            const double v = k / 40.0;
            const gp_Pnt pa = ta->Value(0.0, v);
            const gp_Pnt pm = tm->Value(0.0, v);
            EXPECT_LT(pa.Distance(pm), 1e-9);
            const gp_Dir na = NormalAt(ta, 0.0, v);
            const gp_Dir nm = NormalAt(tm, 0.0, v);
            const double angle = std::atan2(gp_Vec(na).Crossed(gp_Vec(nm)).Magnitude(), std::fabs(na.Dot(nm)));
            worst = std::max(worst, angle * 180.0 / kPi);
        }
        EXPECT_LT(worst, 1e-6) << side;
        // Away from the boundary the aligned face is its input.
        EXPECT_LT(aligned.PointAt(1.0, 0.5).DistanceTo(input.PointAt(1.0, 0.5)), 1e-12);
    }
}

TEST(SymmetryOperator, ToleranceTable) {
    // The angle tolerance is in degrees (stored 5.0): a neighbouring row 10
    // degrees off the normal is aligned without the perpendicular correction.
    struct Case {
        double angle;
        double absTol;
        double angTol;
        int status;
        int faces;
        bool aligned;
    };
    const Case cases[] = {
        {1.5, 10.0, 5.0, 0, 2, true},   // both tolerances met
        {10.0, 10.0, 5.0, 2, 2, true},  // aligned, neighbours left as they were
        {10.0, 10.0, 12.0, 0, 2, true}, // a wider angle tolerance
        {1.5, 0.1, 5.0, 1, 1, false},   // 0.5 to move: not aligned, mirror only
        {1.5, 0.5, 5.0, 1, 1, false},   // the tolerance itself is not enough
    };
    for (const Case& c : cases) {
        const ON_NurbsSurface input = NearPlane(c.angle);
        HevKrTopSymmetryParameter p = Record(FaceBody(input), true, c.absTol);
        p.m_angleTolerance = c.angTol;
        HevKrTopSymmetryOperator op;
        EXPECT_EQ(op.Run(p), c.status) << c.angle << " " << c.absTol;
        EXPECT_EQ(p.m_alignSuccess, c.aligned);
        const ON_Brep* result = BrepOf(p.m_result.Get());
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->m_F.Count(), c.faces);
        const ON_NurbsSurface first = FaceSurface(*result, 0);
        ON_3dPoint boundary;
        ON_3dPoint next;
        first.GetCV(0, 2, boundary);
        first.GetCV(1, 2, next);
        ON_3dPoint inputNext;
        input.GetCV(1, 2, inputNext);
        if (c.aligned) {
            EXPECT_LT(std::fabs(boundary.x), 1e-12);
            const ON_3dVector across = next - boundary;
            if (c.status == 0) {
                EXPECT_LT(std::fabs(across.y) + std::fabs(across.z), 1e-12);
                EXPECT_NEAR(across.Length(), (inputNext - boundary).Length(), 1e-12);
            } else {
                EXPECT_LT(next.DistanceTo(inputNext), 1e-12);
            }
        } else {
            EXPECT_LT(boundary.x, -0.4);  // the mirror image of the input
        }
    }
}

TEST(SymmetryOperator, AlongTheDerivativeOntoAnOffsetPlane) {
    // Plane x = 0.3 through (0.3, 7, -2); the boundary points travel along
    // the cross-boundary derivative and end on the plane.
    const ON_NurbsSurface input = NearPlane(8.0);
    HevKrTopSymmetryParameter p = Record(FaceBody(input), true);
    p.m_plane = KrxMatPlane(Krx3DPoint(0.3, 7, -2), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    p.m_projectionMode = 1;
    p.m_angleTolerance = 20.0;
    HevKrTopSymmetryOperator op;
    EXPECT_EQ(op.Run(p), 0);
    const ON_Brep* result = BrepOf(p.m_result.Get());
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->m_F.Count(), 2);
    const ON_NurbsSurface aligned = FaceSurface(*result, 0);
    for (int j = 0; j < 4; ++j) {
        ON_3dPoint q;
        aligned.GetCV(0, j, q);
        EXPECT_NEAR(q.x, 0.3, 1e-12) << j;
        ON_3dPoint was;
        input.GetCV(0, j, was);
        EXPECT_GT(std::fabs(q.y - was.y), 1e-6) << "moved along the derivative, not straight across";
    }
}

TEST(SymmetryOperator, PolyCurveOfThreeSegmentsGivesThreeMirroredSegmentsJoined) {
    std::vector<ON_3dPoint> corners = {{1, 0, 0}, {2, 1, 0.5}, {4, 1, 1}, {5, 3, 0}};
    auto* poly = new ON_PolyCurve(3);
    for (int s = 0; s < 3; ++s) {
        auto* c = new ON_NurbsCurve(3, false, 3, 3);
        c->MakeClampedUniformKnotVector();
        const ON_3dPoint mid = (corners[s] + corners[s + 1]) * 0.5 + ON_3dVector(0, 0, 0.7);
        c->SetCV(0, corners[s]);
        c->SetCV(1, mid);
        c->SetCV(2, corners[s + 1]);
        if (s > 0) c->SetDomain(poly->Domain()[1], poly->Domain()[1] + 1.0);
        poly->Append(c);
    }
    const HevKrRefPtr<HevKrTopObject> input(BodyOver(poly));
    HevKrTopSymmetryParameter p = Record(input, true);
    HevKrTopSymmetryOperator op;
    EXPECT_EQ(op.Run(p), 0);
    EXPECT_FALSE(p.m_alignSuccess);
    ASSERT_TRUE(p.m_result);
    const auto* body = dynamic_cast<const HevKrTopBody*>(p.m_result.Get());
    ASSERT_NE(body, nullptr);
    std::vector<GeometryRef<ON_Object>> objects = body->GetBodyImpl()->GetONObjects();
    std::vector<const ON_Curve*> pieces;
    for (const auto& o : objects) {
        if (const ON_PolyCurve* pc = ON_PolyCurve::Cast(o.Get())) {
            for (int i = 0; i < pc->Count(); ++i) pieces.push_back(pc->SegmentCurve(i));
        } else if (const ON_Curve* c = ON_Curve::Cast(o.Get())) {
            pieces.push_back(c);
        }
    }
    // One joined curve: its ends are the mirrored ends of the input.
    const ON_Curve* joined = nullptr;
    for (const auto& o : objects)
        if (const ON_Curve* c = ON_Curve::Cast(o.Get())) joined = c;
    ASSERT_NE(joined, nullptr);
    const ON_3dPoint s0 = joined->PointAtStart();
    const ON_3dPoint s1 = joined->PointAtEnd();
    const ON_3dPoint m0(-corners.front().x, corners.front().y, corners.front().z);
    const ON_3dPoint m1(-corners.back().x, corners.back().y, corners.back().z);
    EXPECT_LT(std::min(s0.DistanceTo(m0) + s1.DistanceTo(m1), s0.DistanceTo(m1) + s1.DistanceTo(m0)), 1e-9);
    // Every point of the input, mirrored, lies on the result.
    const ON_Interval d = poly->Domain();
    for (int k = 0; k <= 60; ++k) {
        const ON_3dPoint q = poly->PointAt(d.ParameterAt(k / 60.0));
        const ON_3dPoint m(-q.x, q.y, q.z);
        double t = 0.0;
        ASSERT_TRUE(joined->GetClosestPoint(m, &t));
        EXPECT_LT(joined->PointAt(t).DistanceTo(m), 1e-9) << k;
    }
    // Three mirrored segments: each a segment's mirror image.
    int segments = 0;
    for (const auto& o : objects)
        if (const ON_PolyCurve* pc = ON_PolyCurve::Cast(o.Get())) segments = pc->Count();
    if (segments == 0) segments = static_cast<int>(objects.size());
    EXPECT_EQ(segments, 3);
}

TEST(SymmetryOperator, NothingToMirror) {
    HevKrTopSymmetryOperator op;
    HevKrTopSymmetryParameter none = Record(HevKrRefPtr<HevKrTopObject>(), false);
    EXPECT_EQ(op.Run(none), HevKrTopSymmetryParameter::kNothingToMirror);
    EXPECT_FALSE(none.m_result);

    auto* mesh = new ON_Mesh(1, 3, false, false);
    mesh->SetVertex(0, ON_3dPoint(1, 0, 0));
    mesh->SetVertex(1, ON_3dPoint(2, 0, 0));
    mesh->SetVertex(2, ON_3dPoint(1, 1, 0));
    mesh->SetTriangle(0, 0, 1, 2);
    HevKrTopSymmetryParameter meshRecord = Record(HevKrRefPtr<HevKrTopObject>(BodyOver(mesh)), false);
    EXPECT_EQ(op.Run(meshRecord), HevKrTopSymmetryParameter::kNothingToMirror);
    EXPECT_FALSE(meshRecord.m_result);

    // A plane that is no plane mirrors nothing.
    HevKrTopSymmetryParameter flat = Record(FaceBody(NearPlane(1.0)), true);
    flat.m_plane = KrxMatPlane(Krx3DPoint(std::nan(""), 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    EXPECT_GE(op.Run(flat), HevKrTopSymmetryParameter::kNothingToMirror);
    EXPECT_FALSE(flat.m_result);
    EXPECT_FALSE(flat.m_alignSuccess);

    // A brep without faces gives no result.
    HevKrTopSymmetryParameter empty = Record(HevKrRefPtr<HevKrTopObject>(BodyOver(new ON_Brep())), false);
    EXPECT_EQ(op.Run(empty), HevKrTopSymmetryParameter::kNoResult);
    EXPECT_FALSE(empty.m_result);
}

}  // namespace

// Brep trims converted to kernel curves: a trim along an iso-line of a NURBS
// surface gives the surface's iso-curve cut and oriented like the trim; a
// trim on another surface gives its NURBS edge curve relimited; points and
// tangents of trims are evaluated on their surfaces.
#include "topology/HevKrONApproxConversions.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

ON_3dPoint ONApproxConversionTrimKernelPoint(const KrxNurbsMonoForm& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p);
    return ON_3dPoint(p[0], p[1], p[2]);
}

// Bicubic surface on [0, 1] x [0, 2] with an interior knot in U.
ON_NurbsSurface* BentSurface() {
    auto* s = new ON_NurbsSurface(3, false, 4, 4, 5, 4);
    const double ku[] = {0, 0, 0, 0.4, 1, 1, 1};
    const double kv[] = {0, 0, 0, 2, 2, 2};
    for (int i = 0; i < 7; ++i) s->SetKnot(0, i, ku[i]);
    for (int i = 0; i < 6; ++i) s->SetKnot(1, i, kv[i]);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) s->SetCV(i, j, ON_3dPoint(i, 1.5 * j, 0.4 * std::cos(1.3 * i + 0.7 * j)));
    return s;
}

ON_LineCurve* Line2d(double u0, double v0, double u1, double v1) {
    auto* line = new ON_LineCurve(ON_3dPoint(u0, v0, 0), ON_3dPoint(u1, v1, 0));
    line->ChangeDimension(2);
    return line;
}

// A brep with one face on the surface and one loop holding the given 2-D
// trim curves (trims without edges).
std::unique_ptr<ON_Brep> FaceWithTrims(ON_Surface* surface, const std::vector<ON_Curve*>& curves) {
    std::unique_ptr<ON_Brep> brep(ON_Brep::New());
    const int si = brep->AddSurface(surface);
    ON_BrepFace& face = brep->NewFace(si);
    ON_BrepLoop& loop = brep->NewLoop(ON_BrepLoop::outer, face);
    for (ON_Curve* c : curves) brep->NewTrim(false, loop, brep->AddTrimCurve(c));
    return brep;
}

// Largest distance of dense samples of the result from the host curve.
double DistanceFrom(const KrxNurbsMonoForm& result, const ON_Curve& reference) {
    double s = 0.0, e = 0.0;
    result.GetDomain(s, e);
    double worst = 0.0;
    for (int i = 0; i <= 100; ++i) {
        const ON_3dPoint p = ONApproxConversionTrimKernelPoint(result, s + (e - s) * i / 100.0);
        double t = 0.0;
        if (!reference.GetClosestPoint(p, &t)) return INFINITY;
        worst = std::max(worst, p.DistanceTo(reference.PointAt(t)));
    }
    return worst;
}

}  // namespace

TEST(ONApproxConversionTrim, TrimAlongAnIsoLineGivesTheIsoCurveCutAndOrientedLikeTheTrim) {
    struct Case {
        std::string name;
        double u0, v0, u1, v1;
        // Direction of the iso-curve: 1 along v (u constant), 0 along u.
        int isoDir;
        double c;
    };
    const std::vector<Case> cases = {
        {"u = 0.7 upwards, inside", 0.7, 0.3, 0.7, 1.6, 1, 0.7},
        {"u = 0.7 downwards", 0.7, 1.6, 0.7, 0.3, 1, 0.7},
        // Within 0.001 of an iso-line: the iso-line at the middle of the box.
        {"nearly u = 0.25", 0.2502, 0.2, 0.2498, 1.9, 1, 0.25},
        {"v = 1.2 backwards", 0.9, 1.2, 0.1, 1.2, 0, 1.2},
        {"the side v = 0, whole", 0.0, 0.0, 1.0, 0.0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ON_NurbsSurface* surface = BentSurface();
        std::unique_ptr<ON_Brep> brep = FaceWithTrims(surface, {Line2d(c.u0, c.v0, c.u1, c.v1)});
        const ON_BrepTrim* trim = brep->Trim(0);
        ASSERT_NE(trim, nullptr);
        HevKrRefPtr<KrxNurbsMonoForm> out;
        EXPECT_EQ(ONCurveToKernelCurve(trim, out, true, nullptr, 0, 0.001, 0, false), 1);
        ASSERT_TRUE(out);
        double s = 0.0, e = 0.0;
        out->GetDomain(s, e);
        EXPECT_LT(ONApproxConversionTrimKernelPoint(*out, s).DistanceTo(surface->PointAt(c.u0, c.v0)), 1e-3);
        EXPECT_LT(ONApproxConversionTrimKernelPoint(*out, e).DistanceTo(surface->PointAt(c.u1, c.v1)), 1e-3);
        std::unique_ptr<ON_Curve> iso(surface->IsoCurve(c.isoDir, c.c));
        ASSERT_TRUE(iso);
        EXPECT_LT(DistanceFrom(*out, *iso), 1e-9);
    }
}

TEST(ONApproxConversionTrim, TrimEndsAndTangentsAreEvaluatedOnTheSurface) {
    ON_NurbsSurface* surface = BentSurface();
    std::unique_ptr<ON_Brep> brep = FaceWithTrims(surface, {Line2d(0.1, 0.2, 0.8, 1.7)});
    const ON_BrepTrim* trim = brep->Trim(0);
    ASSERT_NE(trim, nullptr);
    Krx3DPoint s, e, m;
    Krx3DVector ts, te, tm;
    ONCurveEndsToPointsAndTangents(trim, s, e, &ts, &te, false);
    ONCurveMidPointAndTangent(trim, m, &tm);
    const ON_Interval d = trim->Domain();
    const struct {
        const Krx3DPoint& point;
        const Krx3DVector& tangent;
        double t;
    } checks[] = {{s, ts, d[0]}, {e, te, d[1]}, {m, tm, d.Mid()}};
    for (const auto& check : checks) {
        const ON_3dPoint uv = trim->PointAt(check.t);
        const ON_3dPoint p = surface->PointAt(uv.x, uv.y);
        EXPECT_LT(ON_3dPoint(check.point[0], check.point[1], check.point[2]).DistanceTo(p), 1e-12);
        // The tangent is the derivative of S(u(t), v(t)) with the trim's
        // unit tangent: a central difference along the unit-speed 2-D line.
        const ON_3dVector dir = trim->TangentAt(check.t);
        const double h = 1e-6;
        const ON_3dPoint a = surface->PointAt(uv.x - h * dir.x, uv.y - h * dir.y);
        const ON_3dPoint b = surface->PointAt(uv.x + h * dir.x, uv.y + h * dir.y);
        const ON_3dVector fd((b.x - a.x) / (2 * h), (b.y - a.y) / (2 * h), (b.z - a.z) / (2 * h));
        EXPECT_NEAR(check.tangent[0], fd.x, 1e-6);
        EXPECT_NEAR(check.tangent[1], fd.y, 1e-6);
        EXPECT_NEAR(check.tangent[2], fd.z, 1e-6);
    }
    // With the 3-D flag the trim is a plain curve: (u, v, 0) and a unit tangent.
    ONCurveEndsToPointsAndTangents(trim, s, e, &ts, &te, true);
    EXPECT_NEAR(s[0], 0.1, 1e-12);
    EXPECT_NEAR(s[1], 0.2, 1e-12);
    EXPECT_NEAR(ts.Length(), 1.0, 1e-12);
}

TEST(ONApproxConversionTrim, TrimOnAPlaneGivesItsEdgeCurveRelimited) {
    // Plane z = 1 with (u, v) = (x, y); the edge curve is a NURBS line
    // longer than the trim and running the other way.
    auto* plane = new ON_PlaneSurface(ON_Plane(ON_3dPoint(0, 0, 1), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
    plane->SetExtents(0, ON_Interval(0, 4), true);
    plane->SetExtents(1, ON_Interval(0, 4), true);
    std::unique_ptr<ON_Brep> brep(ON_Brep::New());
    const int si = brep->AddSurface(plane);
    ON_BrepFace& face = brep->NewFace(si);
    ON_BrepLoop& loop = brep->NewLoop(ON_BrepLoop::outer, face);
    ON_NurbsCurve* edgeCurve = ON_NurbsCurve::New(3, false, 2, 2);
    const double k[] = {0.0, 1.0};
    edgeCurve->SetKnot(0, k[0]);
    edgeCurve->SetKnot(1, k[1]);
    edgeCurve->SetCV(0, ON_3dPoint(4, 3.5, 1));
    edgeCurve->SetCV(1, ON_3dPoint(0, 1.5, 1));
    const int c3 = brep->AddEdgeCurve(edgeCurve);
    ON_BrepVertex& v0 = brep->NewVertex(ON_3dPoint(4, 3.5, 1));
    ON_BrepVertex& v1 = brep->NewVertex(ON_3dPoint(0, 1.5, 1));
    ON_BrepEdge& edge = brep->NewEdge(v0, v1, c3);
    // The trim from (1, 2) to (3, 3): a diagonal, not an iso-line.
    brep->NewTrim(edge, true, loop, brep->AddTrimCurve(Line2d(1, 2, 3, 3)));
    const ON_BrepTrim* trim = brep->Trim(0);
    ASSERT_NE(trim, nullptr);

    HevKrRefPtr<KrxNurbsMonoForm> out;
    // No NURBS form of the 2-D trim: the code stays -1.
    EXPECT_EQ(ONCurveToKernelCurve(trim, out, true, nullptr, 0, 0.001, 0, false), -1);
    ASSERT_TRUE(out);
    double s = 0.0, e = 0.0;
    out->GetDomain(s, e);
    EXPECT_LT(ONApproxConversionTrimKernelPoint(*out, s).DistanceTo(ON_3dPoint(1, 2, 1)), 1e-9);
    EXPECT_LT(ONApproxConversionTrimKernelPoint(*out, e).DistanceTo(ON_3dPoint(3, 3, 1)), 1e-9);
}

TEST(ONApproxConversionTrim, TrimWithoutEdgeOnAPlaneIsFitted) {
    // A diagonal trim on a plane with no edge: no iso-line, no edge curve,
    // so the trim itself is sampled, in its parameter plane with z = 0.
    auto* plane = new ON_PlaneSurface(ON_Plane(ON_3dPoint(0, 0, 1), ON_3dVector(0, 0, 1)));
    std::unique_ptr<ON_Brep> brep = FaceWithTrims(plane, {Line2d(0.1, 0.2, 0.8, 0.9)});
    HevKrRefPtr<KrxNurbsMonoForm> out;
    EXPECT_EQ(ONCurveToKernelCurve(brep->Trim(0), out, true, nullptr, 0, 0.001, 0, false), 0);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetDimension(), 3);
    double s = 0.0, e = 0.0;
    out->GetDomain(s, e);
    EXPECT_LT(ONApproxConversionTrimKernelPoint(*out, s).DistanceTo(ON_3dPoint(0.1, 0.2, 0)), 1e-3);
    EXPECT_LT(ONApproxConversionTrimKernelPoint(*out, e).DistanceTo(ON_3dPoint(0.8, 0.9, 0)), 1e-3);
}

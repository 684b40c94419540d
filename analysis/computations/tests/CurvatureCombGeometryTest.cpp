// Curvature combs of bodies: the teeth on a torus patch against OpenCASCADE's
// curvature of the same iso-curves and against the closed forms, the extremes
// against a search over every tooth, mirrored copies, and bad faces.
#include <gtest/gtest.h>

#include <GeomLProp_CLProps.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Curve.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analysis/computations/Curvature_Comb.h"
#include "analysis/computations/HevKrCurvatureCombGeometry.h"
#include "analysis/computations/tests/HostSurfacesFromOcct.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneOcctTwins.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

// Named, so that nothing here meets the helpers of the files glued beside it.
namespace comb_geometry_test {

constexpr double kTorusR = 60.0;
constexpr double kTorusr = 15.0;
// The patch: u around the axis, v around the tube, v across the outer and the inner side.
constexpr double kU0 = 0.2, kU1 = 1.4, kV0 = -0.5, kV1 = 2.6;

Handle(Geom_BSplineSurface) TorusPatch()
{
    Handle(Geom_Surface) torus = new Geom_ToroidalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), kTorusR, kTorusr);
    return HostSurfacesFromOcct::BSplineOf(torus, kU0, kU1, kV0, kV1);
}

ON_Polyline PointsOf(const HevKrRefPtr<HevKrTopObject>& body)
{
    const GeometryRef<ON_Object> object = GetONObjectOf(body.Get());
    const auto* curve = ON_PolylineCurve::Cast(object.object);
    return curve != nullptr ? curve->m_pline : ON_Polyline();
}

// Finite and set (a failed evaluation gives the unset point, which is finite).
bool Finite(const ON_3dPoint& p) { return p.IsValid(); }

// The comb of an iso-curve by OpenCASCADE at t: the point and the tip, the
// tooth the surface's normal curvature along the iso-curve (its curvature
// vector on the unit normal), drawn along the normal away from the centre of
// curvature; in radius mode the radius (none at or below 1e-4).
struct PeerTooth {
    gp_Pnt point;
    gp_Pnt tip;
    double length = 0.0;
};
PeerTooth PeerCombAt(const Handle(Geom_Surface)& surface, bool constantU, double c, double t, bool radius)
{
    const double u = constantU ? c : t, v = constantU ? t : c;
    GeomLProp_SLProps props(surface, u, v, 2, 1e-12);
    const gp_Vec n(props.Normal());
    const gp_Vec d1 = constantU ? props.D1V() : props.D1U();
    const gp_Vec d2 = constantU ? props.D2V() : props.D2U();
    const double kn = n.Dot(d2) / d1.SquareMagnitude();
    PeerTooth tooth;
    tooth.point = props.Value();
    const double magnitude = std::fabs(kn);
    tooth.length = radius ? (magnitude > 1e-4 ? 1.0 / magnitude : 0.0) : magnitude;
    const gp_Vec away = n * (kn > 0.0 ? -1.0 : 1.0);
    tooth.tip = tooth.point.Translated(away * tooth.length);
    return tooth;
}

ON_3dPoint On(const gp_Pnt& p) { return ON_3dPoint(p.X(), p.Y(), p.Z()); }

// The comb of the iso-curve at c against the peer: the teeth at the samples,
// and between them the envelope, drawn over the base polyline: each of its
// points the base's chord there plus the peer's tooth at that point, and
// every segment within 1 % of the largest tooth of the peer's tooth at its
// middle.
void ExpectIsoComb(const Handle(Geom_Surface)& surface, bool constantU, double c, double t0, double t1, int samples,
                   bool radius, const ON_Polyline& base, const ON_Polyline& tips, double tolerance)
{
    ASSERT_EQ(base.Count(), samples);
    const int stride = CombToothStride(base.Count(), tips.Count());
    ASSERT_EQ(tips.Count(), (samples - 1) * stride + 1);
    const int points = tips.Count();
    const auto chordAt = [&](double i) {
        const int k = std::min(static_cast<int>(i) / stride, samples - 2);
        const double w = (i - k * stride) / stride;
        return (1.0 - w) * base[k] + w * base[k + 1];
    };
    const auto toothOf = [&](const PeerTooth& p) { return On(p.tip) - On(p.point); };
    double largest = 0.0;
    for (int i = 0; i < 2 * points - 1; ++i) {
        largest = std::max(largest, PeerCombAt(surface, constantU, c, t0 + (t1 - t0) * i / (2.0 * (points - 1)),
                                               radius).length);
    }
    for (int i = 0; i < points; ++i) {
        const double t = t0 + (t1 - t0) * i / (points - 1);
        const PeerTooth peer = PeerCombAt(surface, constantU, c, t, radius);
        if (i % stride == 0) {
            EXPECT_LT(base[i / stride].DistanceTo(On(peer.point)), tolerance) << i;
        }
        EXPECT_LT((tips[i] - chordAt(i) - toothOf(peer)).Length(), tolerance * (1.0 + peer.length)) << i;
        if (i + 1 < points) {
            const PeerTooth middle = PeerCombAt(surface, constantU, c, t + 0.5 * (t1 - t0) / (points - 1), radius);
            const ON_3dVector drawn = 0.5 * (tips[i] + tips[i + 1]) - chordAt(i + 0.5);
            EXPECT_LT((drawn - toothOf(middle)).Length(), 0.0101 * largest + tolerance) << i;
        }
    }
}

// The combs of a body of one face over [0, 1] x [0, 1] in both directions,
// each iso-curve checked against the peer's surface; gives how many of them
// carry envelope points between the teeth.
int ExpectIsoCombsOverTheDomain(const HevKrRefPtr<HevKrTopBody>& body, const Handle(Geom_Surface)& twin, int isoCount,
                                int samples)
{
    int densified = 0;
    for (int direction : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "direction " << direction);
        HevKrTopObjectList l1, l2;
        CombExtremes extremes;
        EXPECT_TRUE(
            ComputeCurvatureCombs({body}, 3, 0, isoCount, samples, direction, false, KrxMatPlane(), l1, l2, extremes));
        EXPECT_EQ(l1.size(), static_cast<size_t>(isoCount));
        EXPECT_EQ(l2.size(), l1.size());
        for (std::size_t k = 0; k < l1.size() && k < l2.size(); ++k) {
            const ON_Polyline base = PointsOf(l1[k]), tips = PointsOf(l2[k]);
            ExpectIsoComb(twin, direction == 0, k / (isoCount - 1.0), 0.0, 1.0, samples, false, base, tips, 1e-9);
            densified += tips.Count() > base.Count() ? 1 : 0;
        }
    }
    return densified;
}

struct CombFixture : ::testing::Test {
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

using CurvatureCombGeometry = CombFixture;

// Along the tube circles (constant u) and the parallels (constant v): each tooth
// is the torus's normal curvature along its iso-curve, as OpenCASCADE's second
// derivatives of the same B-spline give it (in radius mode its radius), along
// the surface normal to the convex side; on the top of the tube, where the
// parallels bend within the tangent plane, it is 0. The closed forms: 1/r
// around the tube, cos(phi) / (R + r cos(phi)) along the parallel at the tube
// angle phi.
TEST_F(CurvatureCombGeometry, TorusTeethAreTheNormalCurvatureAlongTheIsoCurves)
{
    const Handle(Geom_BSplineSurface) twin = TorusPatch();
    HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(HostSurfacesFromOcct::HostBrep(*twin));
    ASSERT_TRUE(body);
    // OpenCASCADE's B-spline form keeps its own parameter ranges (v moved by 2 pi).
    double u0, u1, v0, v1;
    twin->Bounds(u0, u1, v0, v1);
    const int isoCount = 4, samples = 20;
    bool sawTop = false;
    for (int direction : {0, 1}) {
        for (int radius : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "direction " << direction << " radius " << radius);
            HevKrTopObjectList l1, l2;
            CombExtremes extremes;
            ASSERT_TRUE(ComputeCurvatureCombs({body}, 3, radius, isoCount, samples, direction, false, KrxMatPlane(),
                                              l1, l2, extremes));
            ASSERT_EQ(l1.size(), static_cast<size_t>(isoCount));
            ASSERT_EQ(l2.size(), l1.size());
            for (int k = 0; k < isoCount; ++k) {
                // Iso-curves at constant u run along v, and the other way round.
                const double c = direction == 0 ? u0 + k * (u1 - u0) / (isoCount - 1)
                                                : v0 + k * (v1 - v0) / (isoCount - 1);
                const double t0 = direction == 0 ? v0 : u0, t1 = direction == 0 ? v1 : u1;
                const ON_Polyline base = PointsOf(l1[k]), tips = PointsOf(l2[k]);
                ExpectIsoComb(twin, direction == 0, c, t0, t1, samples, radius == 1, base, tips, 1e-9);
                if (radius == 1) continue;
                for (int j = 0; j < samples; ++j) {
                    const double t = t0 + j * (t1 - t0) / (samples - 1);
                    const gp_Pnt p = direction == 0 ? twin->Value(c, t) : twin->Value(t, c);
                    const double phi = std::atan2(p.Z(), std::hypot(p.X(), p.Y()) - kTorusR);
                    const double closed = direction == 0 ? 1.0 / kTorusr
                                                         : std::fabs(std::cos(phi)) / (kTorusR + kTorusr * std::cos(phi));
                    const ON_3dPoint tip = tips[j * CombToothStride(base.Count(), tips.Count())];
                    EXPECT_NEAR(tip.DistanceTo(base[j]), closed, 1e-9) << j;
                    sawTop = sawTop || (direction == 1 && closed < 1e-3);
                }
            }
        }
    }
    EXPECT_TRUE(sawTop) << "a parallel near the top of the tube";
}

// A polynomial bicubic with uneven interior knots in both directions: its teeth
// and envelopes follow OpenCASCADE's normal curvature along the same
// iso-curves, also across the knots, in both directions.
TEST_F(CurvatureCombGeometry, PolynomialPatchTeethFollowTheIsoCurvesAndTheSurfaceNormal)
{
    TColgp_Array2OfPnt poles(1, 5, 1, 6);
    for (int i = 1; i <= 5; ++i) {
        for (int j = 1; j <= 6; ++j) {
            poles(i, j) = gp_Pnt(4.0 * i + 0.5 * j * j, 3.0 * j, 2.0 * std::sin(1.1 * i + 0.6 * j) + 0.3 * i * j);
        }
    }
    TColStd_Array1OfReal uKnots(1, 3), vKnots(1, 4);
    TColStd_Array1OfInteger uMults(1, 3), vMults(1, 4);
    uKnots(1) = 0.0, uKnots(2) = 0.4, uKnots(3) = 1.0;
    uMults(1) = 4, uMults(2) = 1, uMults(3) = 4;
    vKnots(1) = 0.0, vKnots(2) = 0.3, vKnots(3) = 0.7, vKnots(4) = 1.0;
    vMults(1) = 4, vMults(2) = 1, vMults(3) = 1, vMults(4) = 4;
    const Handle(Geom_BSplineSurface) twin = new Geom_BSplineSurface(poles, uKnots, vKnots, uMults, vMults, 3, 3);
    HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(HostSurfacesFromOcct::HostBrep(*twin));
    ASSERT_TRUE(body);
    ExpectIsoCombsOverTheDomain(body, twin, 5, 13);
}

// The hood at the analysis's default 10 samples per iso-curve: between the
// teeth the envelope follows the normal curvature to 1 % of the largest tooth.
TEST_F(CurvatureCombGeometry, TheHoodsEnvelopesAtTenSamplesFollowItsCurvature)
{
    const HevKrRefPtr<KrxNurbsDiPar> hood = OrvaneCurvedPatches::Hood();
    const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*hood);
    HevKrRefPtr<HevKrTopBody> body = OrvaneCurvedPatches::Body({hood});
    ASSERT_TRUE(body);
    EXPECT_GT(ExpectIsoCombsOverTheDomain(body, twin, 10, 10), 0);
}

// The extremes are the shortest and the longest tooth over all pairs, with the
// first base point where each occurs; mirrored pairs follow the others in both
// lists as mirror images and leave the extremes as they were.
TEST_F(CurvatureCombGeometry, ExtremesAreTheShortestAndLongestToothAndMirroredPairsFollow)
{
    const Handle(Geom_BSplineSurface) twin = TorusPatch();
    HevKrRefPtr<HevKrTopBody> torus = MakeBodyFromBrep(HostSurfacesFromOcct::HostBrep(*twin));
    // A curve input adds one comb of samples + 1 points.
    ON_3dPointArray arc;
    for (int i = 0; i <= 8; ++i) arc.Append(ON_3dPoint(i, 0.1 * i * i, 0.0));
    HevKrRefPtr<HevKrTopBody> curve = MakeBodyFromObject(GeometryRef<ON_Object>::Owning(new ON_PolylineCurve(arc)));
    ASSERT_TRUE(torus && curve);
    for (int radius : {0, 1}) {
        SCOPED_TRACE(radius);
        HevKrTopObjectList l1, l2;
        CombExtremes plain;
        ComputeCurvatureCombs({torus, curve}, 3, radius, 3, 15, 1, false, KrxMatPlane(), l1, l2, plain);
        ASSERT_EQ(l1.size(), 4u);
        EXPECT_EQ(PointsOf(l1[3]).Count(), 16);
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        ON_3dPoint loAt, hiAt;
        for (size_t i = 0; i < l1.size(); ++i) {
            const ON_Polyline b = PointsOf(l1[i]), t = PointsOf(l2[i]);
            const int stride = CombToothStride(b.Count(), t.Count());
            for (int j = 0; j < b.Count(); ++j) {
                const double d = b[j].DistanceTo(t[j * stride]);
                if (d < lo) lo = d, loAt = b[j];
                if (d > hi) hi = d, hiAt = b[j];
            }
        }
        EXPECT_EQ(plain.minimum, lo);
        EXPECT_EQ(plain.maximum, hi);
        EXPECT_EQ(ON_3dPoint(plain.minX, plain.minY, plain.minZ), loAt);
        EXPECT_EQ(ON_3dPoint(plain.maxX, plain.maxY, plain.maxZ), hiAt);
        // In radius mode the extremes are radii: the parallels' radii lie between R - r and R + r.
        if (radius == 1) {
            EXPECT_GT(plain.maximum, kTorusR - kTorusr);
            EXPECT_LT(plain.minimum, kTorusR + kTorusr);
        }

        // Mirrored at the plane x = 100.
        const KrxMatPlane mirror(Krx3DPoint(100, 0, 0), Krx3DVector(1, 0, 0));
        HevKrTopObjectList m1, m2;
        CombExtremes mirrored;
        ComputeCurvatureCombs({torus, curve}, 3, radius, 3, 15, 1, true, mirror, m1, m2, mirrored);
        ASSERT_EQ(m1.size(), 2 * l1.size());
        ASSERT_EQ(m2.size(), m1.size());
        for (size_t i = 0; i < l1.size(); ++i) {
            for (const auto& lists : {std::make_pair(&l1, &m1), std::make_pair(&l2, &m2)}) {
                const ON_Polyline original = PointsOf((*lists.first)[i]);
                const ON_Polyline same = PointsOf((*lists.second)[i]);
                const ON_Polyline image = PointsOf((*lists.second)[i + l1.size()]);
                ASSERT_EQ(same.Count(), original.Count());
                ASSERT_EQ(image.Count(), original.Count());
                for (int j = 0; j < original.Count(); ++j) {
                    EXPECT_EQ(same[j], original[j]);
                    EXPECT_NEAR(image[j].x, 200.0 - original[j].x, 1e-9);
                    EXPECT_NEAR(image[j].y, original[j].y, 1e-12);
                    EXPECT_NEAR(image[j].z, original[j].z, 1e-12);
                }
            }
        }
        EXPECT_EQ(mirrored.minimum, plain.minimum);
        EXPECT_EQ(mirrored.maximum, plain.maximum);
        EXPECT_EQ(mirrored.minX, plain.minX);
        EXPECT_EQ(mirrored.maxX, plain.maxX);
    }
}

// A brep of two faces gives the combs of both; a mesh body and an empty entry
// give none, and with no comb at all the extremes stay as they were.
TEST_F(CurvatureCombGeometry, EveryFaceIsCombedAndOtherKindsAreSkipped)
{
    const Handle(Geom_BSplineSurface) twin = TorusPatch();
    GeometryRef<ON_Brep> brep = HostSurfacesFromOcct::HostBrep(*twin);
    ASSERT_NE(brep->NewFace(*brep->Face(0)->SurfaceOf()), nullptr);
    HevKrRefPtr<HevKrTopBody> two = MakeBodyFromBrep(brep);
    ON_Mesh mesh;
    mesh.SetVertex(0, ON_3dPoint(0, 0, 0));
    mesh.SetVertex(1, ON_3dPoint(1, 0, 0));
    mesh.SetVertex(2, ON_3dPoint(0, 1, 0));
    mesh.SetTriangle(0, 0, 1, 2);
    HevKrRefPtr<HevKrTopBody> meshBody = MakeBodyFromMesh(GeometryRef<ON_Mesh>::Owning(new ON_Mesh(mesh)));
    HevKrTopObjectList l1, l2;
    CombExtremes extremes;
    EXPECT_TRUE(ComputeCurvatureCombs({two, meshBody, nullptr}, 3, 0, 2, 10, 0, false, KrxMatPlane(), l1, l2,
                                      extremes));
    EXPECT_EQ(l1.size(), 4u);
    EXPECT_EQ(l2.size(), 4u);

    HevKrTopObjectList n1, n2;
    CombExtremes untouched;
    untouched.minimum = 7.0;
    untouched.maxX = -3.0;
    EXPECT_TRUE(ComputeCurvatureCombs({meshBody, nullptr}, 3, 0, 2, 10, 0, true,
                                      KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0)), n1, n2, untouched));
    EXPECT_TRUE(n1.empty());
    EXPECT_TRUE(n2.empty());
    EXPECT_EQ(untouched.minimum, 7.0);
    EXPECT_EQ(untouched.maxX, -3.0);
}

// Faces and curves with a broken control point, a face with a pole: whatever comes
// out is finite and set, and the pairs stay aligned point by point.
TEST_F(CurvatureCombGeometry, BrokenFacesAndPolesGiveOnlyFinitePairedTeeth)
{
    const Handle(Geom_BSplineSurface) twin = TorusPatch();
    GeometryRef<ON_Brep> broken = HostSurfacesFromOcct::HostBrep(*twin);
    auto* nurbs = ON_NurbsSurface::Cast(broken->m_S[0]);
    ASSERT_NE(nurbs, nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    nurbs->SetCV(1, 1, ON_4dPoint(nan, 0.0, nan, 1.0));
    // A sphere patch up to its north pole: the normal vanishes there.
    Handle(Geom_Surface) sphere = new Geom_SphericalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 40.0);
    GeometryRef<ON_Brep> pole =
        HostSurfacesFromOcct::HostBrep(*HostSurfacesFromOcct::BSplineOf(sphere, 0.0, 1.5, 0.3, M_PI / 2));
    // A cubic curve with a broken control point: its points near that pole are not finite.
    auto* cubic = new ON_NurbsCurve(3, false, 4, 6);
    for (int i = 0; i < 6; ++i) cubic->SetCV(i, ON_3dPoint(i, i == 2 ? nan : 0.3 * i * i, 0.0));
    for (int i = 0; i < cubic->KnotCount(); ++i) cubic->SetKnot(i, i < 3 ? 0.0 : (i > 5 ? 3.0 : i - 2.0));
    HevKrRefPtr<HevKrTopBody> curve = MakeBodyFromObject(GeometryRef<ON_Object>::Owning(cubic));
    ASSERT_TRUE(curve);
    for (const HevKrRefPtr<HevKrTopBody>& body : {MakeBodyFromBrep(broken), MakeBodyFromBrep(pole), curve}) {
        for (int direction : {0, 1}) {
            for (int radius : {0, 1}) {
                HevKrTopObjectList l1, l2;
                CombExtremes extremes;
                EXPECT_TRUE(ComputeCurvatureCombs({body}, 3, radius, 3, 12, direction, true,
                                                  KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0)), l1, l2,
                                                  extremes));
                ASSERT_EQ(l1.size(), l2.size());
                for (size_t i = 0; i < l1.size(); ++i) {
                    const ON_Polyline b = PointsOf(l1[i]), t = PointsOf(l2[i]);
                    const int stride = CombToothStride(b.Count(), t.Count());
                    ASSERT_EQ(t.Count(), (b.Count() - 1) * stride + 1);
                    for (int j = 0; j < b.Count(); ++j) EXPECT_TRUE(Finite(b[j]));
                    for (int j = 0; j < t.Count(); ++j) EXPECT_TRUE(Finite(t[j]));
                }
                if (!l1.empty()) {
                    EXPECT_TRUE(std::isfinite(extremes.minimum) && std::isfinite(extremes.maximum));
                }
            }
        }
    }
}

}  // namespace comb_geometry_test

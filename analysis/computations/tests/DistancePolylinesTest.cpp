// Distance polylines between a test and a reference object: feet against
// OpenCASCADE's shape distance and line intersections of the same geometry
// and against a search over every triangle of a mesh, feet along normals and
// across reference curves, the cover of a test curve, the extremes and bad
// input.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Lin.hxx>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "analysis/computations/DistancePolylineBuilder.h"
#include "analysis/computations/HevKrDistancePolylines.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

// Named, so that nothing here meets the helpers of the files glued beside it.
namespace distance_polylines_test {

namespace tb = OrvaneTestBreps;

// A bicubic patch over [x0, x0 + 10] x [0, 10] at height z0 whose inner control
// points rise by h (u along x, v along y).
tb::Surface Bump(double x0, double z0, double h)
{
    tb::Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 4;
    s.knotsU = s.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const bool inner = (i == 1 || i == 2) && (j == 1 || j == 2);
            s.poles.push_back({x0 + 10.0 * i / 3.0, 10.0 * j / 3.0, z0 + (inner ? h : 0.0)});
        }
    }
    return s;
}

// Untrimmed faces on the surfaces, built as a stand-in brep and as its OpenCASCADE twin.
tb::Twins Faces(const std::vector<tb::Surface>& surfaces)
{
    tb::Description d;
    d.name = "faces";
    for (const tb::Surface& s : surfaces) {
        tb::Face f;
        f.surface = s;
        f.loops.push_back(tb::DomainLoop(0.0, 0.0, 1.0, 1.0));
        d.faces.push_back(f);
    }
    return tb::Build(d);
}

// A clamped cubic through OpenCASCADE, with its stand-in copy.
struct CurveTwins {
    Handle(Geom_BSplineCurve) peer;
    std::unique_ptr<ON_NurbsCurve> host;
    TopoDS_Edge edge;
};

CurveTwins Cubic(const std::vector<gp_Pnt>& points)
{
    const int n = static_cast<int>(points.size());
    TColgp_Array1OfPnt poles(1, n);
    for (int i = 0; i < n; ++i) poles(i + 1) = points[static_cast<size_t>(i)];
    const int inner = n - 4;
    TColStd_Array1OfReal knots(1, inner + 2);
    TColStd_Array1OfInteger mults(1, inner + 2);
    for (int i = 1; i <= inner + 2; ++i) {
        knots(i) = i - 1.0;
        mults(i) = i == 1 || i == inner + 2 ? 4 : 1;
    }
    CurveTwins c;
    c.peer = new Geom_BSplineCurve(poles, knots, mults, 3);
    c.host.reset(tb::ToOnCurve(*c.peer));
    c.edge = BRepBuilderAPI_MakeEdge(c.peer).Edge();
    return c;
}

double PeerDistance(const TopoDS_Shape& shape, const ON_3dPoint& p)
{
    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(gp_Pnt(p.x, p.y, p.z)).Vertex(), shape);
    return d.IsDone() ? d.Value() : -1.0;
}

// The hit of the whole line through p along n on the shape nearest to p (false without hit).
bool PeerNearestHit(const TopoDS_Shape& shape, const ON_3dPoint& p, const ON_3dVector& n, ON_3dPoint& hit)
{
    IntCurvesFace_ShapeIntersector x;
    x.Load(shape, 1e-9);
    x.Perform(gp_Lin(gp_Pnt(p.x, p.y, p.z), gp_Dir(n.x, n.y, n.z)), -1e6, 1e6);
    double best = HUGE_VAL;
    for (int i = 1; x.IsDone() && i <= x.NbPnt(); ++i) {
        if (std::fabs(x.WParameter(i)) < best) {
            best = std::fabs(x.WParameter(i));
            const gp_Pnt q = x.Pnt(i);
            hit = ON_3dPoint(q.X(), q.Y(), q.Z());
        }
    }
    return best < HUGE_VAL;
}

// A latitude-longitude sphere mesh.
ON_Mesh SphereMesh(const ON_3dPoint& centre, double radius, int rings, int sectors)
{
    ON_Mesh mesh;
    int k = 0;
    for (int i = 0; i <= rings; ++i) {
        const double phi = -ON_PI / 2 + ON_PI * i / rings;
        for (int j = 0; j < sectors; ++j) {
            const double theta = 2.0 * ON_PI * j / sectors;
            mesh.SetVertex(k++, centre + radius * ON_3dVector(std::cos(phi) * std::cos(theta),
                                                               std::cos(phi) * std::sin(theta), std::sin(phi)));
        }
    }
    int f = 0;
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < sectors; ++j) {
            const int a = i * sectors + j, b = i * sectors + (j + 1) % sectors;
            mesh.SetTriangle(f++, a, b, a + sectors);
            mesh.SetTriangle(f++, b, b + sectors, a + sectors);
        }
    }
    return mesh;
}

ON_3dPoint ClosestOnTriangle(const ON_3dPoint& p, const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c)
{
    // The nearest of the plane's foot (when inside) and the three edges.
    const ON_3dVector n = ON_CrossProduct(b - a, c - a);
    ON_3dPoint best = a;
    double bestDistance = HUGE_VAL;
    auto keep = [&](const ON_3dPoint& q) {
        if (p.DistanceTo(q) < bestDistance) bestDistance = p.DistanceTo(q), best = q;
    };
    if (n.Length() > 0.0) {
        const ON_3dPoint q = p - ((p - a) * n / (n * n)) * n;
        const bool inside = ON_CrossProduct(b - a, q - a) * n >= 0 && ON_CrossProduct(c - b, q - b) * n >= 0 &&
                            ON_CrossProduct(a - c, q - c) * n >= 0;
        if (inside) keep(q);
    }
    keep(ON_Line(a, b).ClosestPointTo(p));
    keep(ON_Line(b, c).ClosestPointTo(p));
    keep(ON_Line(c, a).ClosestPointTo(p));
    return best;
}

double MeshDistance(const ON_Mesh& mesh, const ON_3dPoint& p)
{
    double best = HUGE_VAL;
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        const ON_MeshFace& face = mesh.m_F[f];
        const ON_3dPoint q = ClosestOnTriangle(p, mesh.Vertex(face.vi[0]), mesh.Vertex(face.vi[1]),
                                               mesh.Vertex(face.vi[2]));
        best = std::min(best, p.DistanceTo(q));
    }
    return best;
}

// The hit of the whole line through p along n on the mesh's triangles nearest to p.
bool MeshNearestHit(const ON_Mesh& mesh, const ON_3dPoint& p, const ON_3dVector& n, ON_3dPoint& hit)
{
    double best = HUGE_VAL;
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        const ON_MeshFace& face = mesh.m_F[f];
        const ON_3dPoint a = mesh.Vertex(face.vi[0]), b = mesh.Vertex(face.vi[1]), c = mesh.Vertex(face.vi[2]);
        // Cramer's rule for a + s (b - a) + t (c - a) = p + w n.
        const ON_3dVector e1 = b - a, e2 = c - a, q = ON_CrossProduct(n, e2);
        const double det = e1 * q;
        if (std::fabs(det) < 1e-14) continue;
        const ON_3dVector r = p - a;
        const double s = (r * q) / det;
        const ON_3dVector m = ON_CrossProduct(r, e1);
        const double t = (n * m) / det;
        const double w = -(e2 * m) / det;
        if (s < -1e-12 || t < -1e-12 || s + t > 1.0 + 1e-12) continue;
        if (std::fabs(w) < best) best = std::fabs(w), hit = p - w * n;
    }
    return best < HUGE_VAL;
}

struct Pairs {
    SharedPolylineList samples, feet;
    bool result = false;
};

Pairs Build(const ON_Object* test, const ON_Object* reference, int isoCount, int pointCount, int direction,
            bool projection)
{
    Pairs p;
    p.result = BuildDistancePolylines(test, reference, isoCount, pointCount, direction, projection, p.samples, p.feet);
    EXPECT_EQ(p.samples.size(), p.feet.size());
    for (size_t i = 0; i < p.samples.size(); ++i) {
        EXPECT_EQ(p.samples[i]->PointCount(), p.feet[i]->PointCount());
    }
    return p;
}

size_t PointTotal(const Pairs& p)
{
    size_t n = 0;
    for (const auto& s : p.samples) n += static_cast<size_t>(s->PointCount());
    return n;
}

// A test curve over the bump at z 3 to 6, running out over the side at x = 10 and back.
CurveTwins TestCurve()
{
    return Cubic({gp_Pnt(1, 1, 4), gp_Pnt(3, 4, 6), gp_Pnt(8, 2, 3.5), gp_Pnt(12, 6, 5), gp_Pnt(9, 9, 4),
                  gp_Pnt(4, 8, 5), gp_Pnt(2, 9, 3)});
}

struct DistancePolylines : ::testing::Test {
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

// Projection mode off: every foot is a nearest point of the reference (curve,
// surface, brep of several faces, mesh), at the distance OpenCASCADE's shape
// distance or a search over every triangle gives.
TEST_F(DistancePolylines, WithoutProjectionEveryFootIsANearestPoint)
{
    const CurveTwins test = TestCurve();
    const CurveTwins refCurve = Cubic({gp_Pnt(0, 0, 0), gp_Pnt(4, 3, 1), gp_Pnt(7, 0, -1), gp_Pnt(11, 5, 0),
                                       gp_Pnt(8, 10, 1), gp_Pnt(3, 7, 0)});
    tb::Twins surface = Faces({Bump(0, 0, 3)});
    std::unique_ptr<ON_NurbsSurface> bare(tb::ToOnSurface(Bump(0, 0, 3)));
    tb::Twins two = Faces({Bump(0, 0, 3), Bump(10, 0, -2)});
    const ON_Mesh mesh = SphereMesh(ON_3dPoint(6, 5, -4), 6.0, 24, 48);
    struct Case {
        const char* name;
        const ON_Object* reference;
        std::function<double(const ON_3dPoint&)> distance;
        size_t least;
    };
    const std::vector<Case> cases = {
        {"curve", refCurve.host.get(), [&](const ON_3dPoint& p) { return PeerDistance(refCurve.edge, p); }, 20},
        {"surface", bare.get(), [&](const ON_3dPoint& p) { return PeerDistance(surface.shape, p); }, 20},
        {"brep", two.brep.get(), [&](const ON_3dPoint& p) { return PeerDistance(two.shape, p); }, 10},
        {"mesh", &mesh, [&](const ON_3dPoint& p) { return MeshDistance(mesh, p); }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pairs p = Build(test.host.get(), c.reference, 1, 20, 0, false);
        EXPECT_TRUE(p.result);
        EXPECT_GE(PointTotal(p), c.least);
        for (size_t i = 0; i < p.samples.size(); ++i) {
            for (int j = 0; j < p.samples[i]->PointCount(); ++j) {
                const ON_3dPoint s = p.samples[i]->Point(j), f = p.feet[i]->Point(j);
                // The sample lies on the test curve, the foot on the reference, as near as any point of it.
                EXPECT_LT(PeerDistance(test.edge, s), 1e-7);
                EXPECT_NEAR(s.DistanceTo(f), c.distance(s), 1e-6) << i << " " << j;
                EXPECT_LT(c.distance(f), 1e-6);
            }
        }
    }
}

// Projection mode on: against a surface each foot lies along the surface normal
// at the foot; against a curve the segment runs across the reference curve, and a
// replaced sample is the test curve's point in the plane across the reference.
TEST_F(DistancePolylines, WithProjectionFeetLieAlongTheNormalOrAcrossTheCurve)
{
    const CurveTwins test = TestCurve();
    std::unique_ptr<ON_NurbsSurface> bump(tb::ToOnSurface(Bump(0, 0, 3)));
    const Pairs onSurface = Build(test.host.get(), bump.get(), 1, 20, 0, true);
    ASSERT_TRUE(onSurface.result);
    EXPECT_GE(PointTotal(onSurface), 20u);
    const double cos5 = std::cos(5.0 * ON_PI / 180.0);
    for (size_t i = 0; i < onSurface.samples.size(); ++i) {
        for (int j = 0; j < onSurface.samples[i]->PointCount(); ++j) {
            const ON_3dPoint s = onSurface.samples[i]->Point(j), f = onSurface.feet[i]->Point(j);
            double u, v;
            ASSERT_TRUE(bump->GetClosestPoint(f, &u, &v));
            EXPECT_LT(bump->PointAt(u, v).DistanceTo(f), 1e-7);
            ON_3dVector way = s - f;
            if (way.Length() <= 0.01) continue;
            way.Unitize();
            EXPECT_GE(std::fabs(way * bump->NormalAt(u, v)), cos5);
        }
    }

    // Shorter than the test curve: samples whose closest point is an end of it are off the perpendicular.
    const CurveTwins across = Cubic({gp_Pnt(3, 5, 4), gp_Pnt(4, 5, 4.5), gp_Pnt(5.5, 4, 5), gp_Pnt(6.5, 6, 4),
                                     gp_Pnt(8, 5, 4)});
    const Pairs onCurve = Build(test.host.get(), across.host.get(), 1, 20, 0, true);
    ASSERT_TRUE(onCurve.result);
    ASSERT_EQ(onCurve.samples.size(), 1u);
    EXPECT_GE(onCurve.samples[0]->PointCount(), 10);
    int replaced = 0;
    for (int j = 0; j < onCurve.samples[0]->PointCount(); ++j) {
        const ON_3dPoint s = onCurve.samples[0]->Point(j), f = onCurve.feet[0]->Point(j);
        GeomAPI_ProjectPointOnCurve foot(gp_Pnt(f.x, f.y, f.z), across.peer);
        ASSERT_GT(foot.NbPoints(), 0);
        EXPECT_LT(foot.LowerDistance(), 1e-7);
        gp_Pnt point;
        gp_Vec tangent;
        across.peer->D1(foot.LowerDistanceParameter(), point, tangent);
        const ON_3dVector t = ON_3dVector(tangent.X(), tangent.Y(), tangent.Z()) / tangent.Magnitude();
        EXPECT_LT(std::fabs((f - s) * t), 0.01) << j;
        EXPECT_LT(PeerDistance(test.edge, s), 1e-6);
        // A sample that is not where the test curve is sampled evenly was replaced.
        const ON_Interval d = test.host->Domain();
        const ON_3dPoint even = test.host->PointAt(d[0] + j * (d[1] - d[0]) / 19.0);
        if (s.DistanceTo(even) > 1e-9) ++replaced;
    }
    EXPECT_GT(replaced, 0);
}

// Brep against brep or mesh: every foot is the hit nearest to its sample of the
// line through it along the face normal, as OpenCASCADE's line intersection of
// the twin or a test of every triangle finds it; one pair per iso-curve.
TEST_F(DistancePolylines, FaceSamplesAreMeasuredAlongTheirNormalToTheNearestHit)
{
    tb::Twins test = Faces({Bump(0, 2, 1.5)});
    tb::Twins reference = Faces({Bump(-2, 0, 3), Bump(8, 0, -2)});
    const ON_Mesh mesh = SphereMesh(ON_3dPoint(5, 5, -3), 7.0, 24, 48);
    const ON_BrepFace& face = *test.brep->Face(0);
    for (int direction : {0, 1}) {
        for (int target : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "direction " << direction << " mesh " << target);
            const ON_Object* ref = target == 0 ? static_cast<const ON_Object*>(reference.brep.get()) : &mesh;
            const Pairs p = Build(test.brep.get(), ref, 3, 12, direction, true);
            EXPECT_TRUE(p.result);
            ASSERT_EQ(p.samples.size(), 3u);
            EXPECT_GE(PointTotal(p), 24u);
            for (size_t i = 0; i < p.samples.size(); ++i) {
                for (int j = 0; j < p.samples[i]->PointCount(); ++j) {
                    const ON_3dPoint s = p.samples[i]->Point(j), f = p.feet[i]->Point(j);
                    double u, v;
                    ASSERT_TRUE(face.GetClosestPoint(s, &u, &v));
                    ASSERT_LT(face.PointAt(u, v).DistanceTo(s), 1e-9);
                    // On its iso-curve: constant u for direction 0, constant v for 1.
                    const double c = i * 0.5;
                    EXPECT_NEAR(direction == 0 ? u : v, c, 1e-7);
                    const ON_3dVector n = face.NormalAt(u, v);
                    ON_3dPoint hit;
                    ASSERT_TRUE(target == 0 ? PeerNearestHit(reference.shape, s, n, hit)
                                            : MeshNearestHit(mesh, s, n, hit));
                    EXPECT_LT(f.DistanceTo(hit), 1e-6) << i << " " << j;
                }
            }
        }
    }
}

// Two parallel planes 3 apart give 3 everywhere, through the bodies, with the
// extremes and their points; against the upper plane's mesh too.
TEST_F(DistancePolylines, ParallelPlanesThreeApartGiveThreeEverywhere)
{
    tb::Twins lower = Faces({tb::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 8, 0})});
    tb::Twins upper = Faces({tb::Bilinear({-5, -5, 3}, {20, 0, 0}, {0, 18, 0})});
    ON_Mesh mesh;
    mesh.SetVertex(0, ON_3dPoint(-5, -5, 3));
    mesh.SetVertex(1, ON_3dPoint(15, -5, 3));
    mesh.SetVertex(2, ON_3dPoint(15, 13, 3));
    mesh.SetVertex(3, ON_3dPoint(-5, 13, 3));
    mesh.SetTriangle(0, 0, 1, 2);
    mesh.SetTriangle(1, 0, 2, 3);
    HevKrRefPtr<HevKrTopBody> test = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(new ON_Brep(*lower.brep)));
    HevKrRefPtr<HevKrTopBody> brep = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(new ON_Brep(*upper.brep)));
    HevKrRefPtr<HevKrTopBody> meshBody = MakeBodyFromMesh(GeometryRef<ON_Mesh>::Owning(new ON_Mesh(mesh)));
    for (const HevKrRefPtr<HevKrTopBody>& reference : {brep, meshBody}) {
        for (int direction : {0, 1}) {
            HevKrTopObjectList l1, l2;
            Krx3DPoint minPoint(-1, -1, -1), maxPoint(-1, -1, -1);
            double minimum = 999999.99, maximum = -1.0;
            EXPECT_TRUE(ComputeDistancePolylines(test.Get(), reference.Get(), 4, 9, direction, true, l1, l2,
                                                 minPoint, minimum, maxPoint, maximum));
            ASSERT_EQ(l1.size(), 4u);
            ASSERT_EQ(l2.size(), 4u);
            for (size_t i = 0; i < l1.size(); ++i) {
                const auto* s = ON_PolylineCurve::Cast(GetONObjectOf(l1[i].Get()).object);
                const auto* f = ON_PolylineCurve::Cast(GetONObjectOf(l2[i].Get()).object);
                ASSERT_TRUE(s && f);
                ASSERT_EQ(s->PointCount(), 9);
                ASSERT_EQ(f->PointCount(), 9);
                for (int j = 0; j < 9; ++j) {
                    EXPECT_NEAR(s->Point(j).DistanceTo(f->Point(j)), 3.0, 1e-9);
                    EXPECT_NEAR(f->Point(j).z, 3.0, 1e-9);
                }
            }
            EXPECT_NEAR(minimum, 3.0, 1e-9);
            EXPECT_NEAR(maximum, 3.0, 1e-9);
            EXPECT_NEAR(minPoint[2], 0.0, 1e-12);
            EXPECT_NEAR(maxPoint[2], 0.0, 1e-12);
        }
    }
}

// A test curve covered in two separate parts (it runs off the plane's far side
// and back) gives two pairs of at most 20 / 2 + 1 points; one beside the surface
// gives nothing and false; a brep of that one face gives what the surface gives.
TEST_F(DistancePolylines, CoverOfTheTestCurveDecidesItsPairs)
{
    std::unique_ptr<ON_NurbsSurface> plane(tb::ToOnSurface(tb::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0})));
    // x = 10 t, y = 5 + 30 t (1 - t): beyond y = 10 for t in (0.211, 0.789).
    auto* over = new ON_NurbsCurve(3, false, 3, 3);
    over->SetCV(0, ON_3dPoint(0, 5, 1));
    over->SetCV(1, ON_3dPoint(5, 20, 1));
    over->SetCV(2, ON_3dPoint(10, 5, 1));
    for (int i = 0; i < 4; ++i) over->SetKnot(i, i < 2 ? 0.0 : 1.0);
    std::unique_ptr<ON_NurbsCurve> keep(over);
    ON_Surface* copy = tb::ToOnSurface(tb::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}));
    std::unique_ptr<ON_Brep> oneFace(ON_Brep::Create(copy));
    for (bool projection : {true, false}) {
        SCOPED_TRACE(projection);
        const Pairs p = Build(over, plane.get(), 1, 20, 0, projection);
        EXPECT_TRUE(p.result);
        ASSERT_EQ(p.samples.size(), 2u);
        // A point over the plane's side still has its foot there (on the side) while the
        // way to it lies within 5 degrees of the normal: 1 above, tan 5 degrees beyond y = 10.
        const double reach = 10.0 + std::tan(5.0 * ON_PI / 180.0);
        // y = reach at t (1 - t) = (reach - 5) / 30.
        const double border = 0.5 * (1.0 - std::sqrt(1.0 - 4.0 * (reach - 5.0) / 30.0));
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_LE(p.samples[i]->PointCount(), 11);
            EXPECT_GE(p.samples[i]->PointCount(), 10);
            for (int j = 0; j < p.feet[i]->PointCount(); ++j) {
                const ON_3dPoint s = p.samples[i]->Point(j), f = p.feet[i]->Point(j);
                // The nearest point of the rectangle, in either mode.
                EXPECT_LT(f.DistanceTo(ON_3dPoint(s.x, std::min(s.y, 10.0), 0.0)), 1e-9);
                EXPECT_LE(s.y, reach + 1e-3);
            }
        }
        // The parts end where the curve leaves that reach, to within the tolerance.
        double t0 = 0.0, t1 = 0.0;
        ASSERT_TRUE(over->GetClosestPoint(p.samples[0]->Point(p.samples[0]->PointCount() - 1), &t0));
        ASSERT_TRUE(over->GetClosestPoint(p.samples[1]->Point(0), &t1));
        EXPECT_NEAR(t0, border, 0.003);
        EXPECT_NEAR(t1, 1.0 - border, 0.003);

        const Pairs asBrep = Build(over, oneFace.get(), 1, 20, 0, projection);
        ASSERT_EQ(asBrep.samples.size(), p.samples.size());
        for (size_t i = 0; i < p.samples.size(); ++i) {
            ASSERT_EQ(asBrep.samples[i]->PointCount(), p.samples[i]->PointCount());
            for (int j = 0; j < p.samples[i]->PointCount(); ++j) {
                EXPECT_LT(asBrep.samples[i]->Point(j).DistanceTo(p.samples[i]->Point(j)), 1e-12);
                EXPECT_LT(asBrep.feet[i]->Point(j).DistanceTo(p.feet[i]->Point(j)), 1e-12);
            }
        }
    }
    ON_NurbsCurve beside(*over);
    ON_Xform shift = ON_Xform::TranslationTransformation(ON_3dVector(0, 30, 0));
    ASSERT_TRUE(beside.Transform(shift));
    const Pairs none = Build(&beside, plane.get(), 1, 20, 0, true);
    EXPECT_FALSE(none.result);
    EXPECT_TRUE(none.samples.empty());
}

// A test brep against a reference curve measures the curve against the brep: the
// sample polylines lie on the curve, the feet on the brep.
TEST_F(DistancePolylines, BrepAgainstACurveSamplesTheCurve)
{
    const CurveTwins curve = TestCurve();
    tb::Twins brep = Faces({Bump(0, 0, 3), Bump(10, 0, -2)});
    const Pairs p = Build(brep.brep.get(), curve.host.get(), 1, 20, 0, true);
    EXPECT_TRUE(p.result);
    ASSERT_FALSE(p.samples.empty());
    for (size_t i = 0; i < p.samples.size(); ++i) {
        for (int j = 0; j < p.samples[i]->PointCount(); ++j) {
            EXPECT_LT(PeerDistance(curve.edge, p.samples[i]->Point(j)), 1e-7);
            EXPECT_LT(PeerDistance(brep.shape, p.feet[i]->Point(j)), 1e-6);
        }
    }
}

// A brep trim as the test curve is measured through its points on the face: the
// trims of the box's top face against a plane 2 above give samples on the top's
// edges, each 2 from its foot.
TEST_F(DistancePolylines, ABrepTrimIsMeasuredThroughItsPointsOnTheFace)
{
    const tb::Twins box = tb::Make(tb::Kind::Box);
    const ON_BrepFace* top = box.brep->Face(1);
    ASSERT_NE(top, nullptr);
    const ON_BrepLoop* loop = top->OuterLoop();
    ASSERT_NE(loop, nullptr);
    std::unique_ptr<ON_NurbsSurface> plane(tb::ToOnSurface(tb::Bilinear({-1, -1, 3}, {4, 0, 0}, {0, 4, 0})));
    ASSERT_GT(loop->TrimCount(), 0);
    for (int i = 0; i < loop->TrimCount(); ++i) {
        const ON_BrepTrim* trim = loop->Trim(i);
        ASSERT_NE(trim, nullptr);
        for (bool projection : {true, false}) {
            const Pairs p = Build(trim, plane.get(), 1, 12, 0, projection);
            EXPECT_TRUE(p.result);
            ASSERT_EQ(p.samples.size(), 1u);
            EXPECT_EQ(p.samples[0]->PointCount(), 12);
            for (int j = 0; j < p.samples[0]->PointCount(); ++j) {
                const ON_3dPoint s = p.samples[0]->Point(j);
                EXPECT_NEAR(s.z, 1.0, 1e-12);
                EXPECT_LT(PeerDistance(box.faces[1], s), 1e-9);
                EXPECT_NEAR(s.DistanceTo(p.feet[0]->Point(j)), 2.0, 1e-9);
            }
        }
    }
}

// The extremes run over both calls of a caller that starts them once; a call that
// finds no pair, or no host geometry, leaves them and their points as they were.
TEST_F(DistancePolylines, ExtremesRunOverBothCallsAndStayWhenNothingIsFound)
{
    tb::Twins test = Faces({Bump(0, 2, 1.5)});
    tb::Twins reference = Faces({Bump(-2, 0, 3), Bump(8, 0, -2)});
    HevKrRefPtr<HevKrTopBody> a = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(new ON_Brep(*test.brep)));
    HevKrRefPtr<HevKrTopBody> b = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(new ON_Brep(*reference.brep)));
    Krx3DPoint minPoint, maxPoint;
    double minimum = 999999.99, maximum = -1.0;
    HevKrTopObjectList l1, l2;
    for (int direction : {0, 1}) {
        EXPECT_TRUE(ComputeDistancePolylines(a.Get(), b.Get(), 3, 10, direction, true, l1, l2, minPoint, minimum,
                                             maxPoint, maximum));
    }
    ASSERT_EQ(l1.size(), 6u);
    double lo = HUGE_VAL, hi = -1.0;
    ON_3dPoint loAt, hiAt;
    for (size_t i = 0; i < l1.size(); ++i) {
        const auto* s = ON_PolylineCurve::Cast(GetONObjectOf(l1[i].Get()).object);
        const auto* f = ON_PolylineCurve::Cast(GetONObjectOf(l2[i].Get()).object);
        ASSERT_TRUE(s && f);
        for (int j = 0; j < s->PointCount(); ++j) {
            const double d = s->Point(j).DistanceTo(f->Point(j));
            if (d < lo) lo = d, loAt = s->Point(j);
            if (d > hi) hi = d, hiAt = s->Point(j);
        }
    }
    EXPECT_EQ(minimum, lo);
    EXPECT_EQ(maximum, hi);
    EXPECT_EQ(ON_3dPoint(minPoint[0], minPoint[1], minPoint[2]), loAt);
    EXPECT_EQ(ON_3dPoint(maxPoint[0], maxPoint[1], maxPoint[2]), hiAt);

    // No pair: a curve beside a small plane; no geometry: an empty body.
    const Krx3DPoint keptMin = minPoint, keptMax = maxPoint;
    auto* far = new ON_PolylineCurve();
    far->m_pline.Append(ON_3dPoint(100, 100, 0));
    far->m_pline.Append(ON_3dPoint(110, 100, 0));
    HevKrRefPtr<HevKrTopBody> farBody = MakeBodyFromObject(GeometryRef<ON_Object>::Owning(far));
    HevKrTopObjectList n1, n2;
    EXPECT_TRUE(ComputeDistancePolylines(farBody.Get(), a.Get(), 1, 20, 0, true, n1, n2, minPoint, minimum, maxPoint,
                                         maximum));
    EXPECT_TRUE(ComputeDistancePolylines(nullptr, a.Get(), 1, 20, 0, true, n1, n2, minPoint, minimum, maxPoint,
                                         maximum));
    EXPECT_TRUE(n1.empty());
    EXPECT_EQ(minimum, lo);
    EXPECT_EQ(maximum, hi);
    EXPECT_EQ(minPoint[0], keptMin[0]);
    EXPECT_EQ(maxPoint[0], keptMax[0]);
}

// Missing objects, kinds that cannot be measured, a mesh without faces, a face
// with a broken control point and a face with a pole: false or defined pairs,
// never a point that is not finite.
TEST_F(DistancePolylines, BadInputGivesFalseOrFinitePairs)
{
    const CurveTwins curve = TestCurve();
    std::unique_ptr<ON_NurbsSurface> bump(tb::ToOnSurface(Bump(0, 0, 3)));
    tb::Twins brep = Faces({Bump(0, 0, 3)});
    DistancePolylineBuilder builder;
    EXPECT_FALSE(builder.Run());
    builder.SetTestObject(curve.host.get());
    EXPECT_FALSE(builder.Run());
    // A brep against a bare surface, a surface as the test object.
    EXPECT_FALSE(Build(brep.brep.get(), bump.get(), 1, 20, 0, true).result);
    EXPECT_FALSE(Build(bump.get(), curve.host.get(), 1, 20, 0, true).result);

    // One point per curve: a sample at the start only, so a curve pair (which needs two) is not
    // stored and an iso-curve pair holds one point.
    EXPECT_FALSE(Build(curve.host.get(), bump.get(), 1, 1, 0, true).result);
    const Pairs single = Build(brep.brep.get(), brep.brep.get(), 2, 1, 0, true);
    ASSERT_EQ(single.samples.size(), 2u);
    for (const auto& s : single.samples) {
        ASSERT_EQ(s->PointCount(), 1);
        EXPECT_TRUE(s->Point(0).IsValid());
    }

    ON_Mesh empty;
    empty.SetVertex(0, ON_3dPoint(0, 0, 0));
    EXPECT_FALSE(Build(curve.host.get(), &empty, 1, 20, 0, true).result);
    const Pairs facesOnEmpty = Build(brep.brep.get(), &empty, 2, 20, 0, true);
    for (const auto& s : facesOnEmpty.samples) EXPECT_EQ(s->PointCount(), 0);

    // A broken control point (put in after the brep is made, which refuses it) and
    // a collapsed side (a pole of the patch).
    tb::Surface pole = Bump(0, 4, 3);
    for (int j = 0; j < 4; ++j) pole.poles[static_cast<size_t>(j)] = {0.0, 5.0, 4.0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (bool broken : {true, false}) {
        SCOPED_TRACE(broken);
        const tb::Surface s = broken ? Bump(0, 4, 3) : pole;
        ON_Surface* host = tb::ToOnSurface(s);
        std::unique_ptr<ON_Brep> bad(ON_Brep::Create(host));
        ASSERT_TRUE(bad);
        std::unique_ptr<ON_NurbsSurface> bare(tb::ToOnSurface(s));
        if (broken) {
            ON_NurbsSurface* inBrep = ON_NurbsSurface::Cast(bad->m_S[0]);
            ASSERT_NE(inBrep, nullptr);
            inBrep->SetCV(1, 2, ON_3dPoint(nan, 3.0, nan));
            bare->SetCV(1, 2, ON_3dPoint(nan, 3.0, nan));
        }
        for (int direction : {0, 1}) {
            for (const Pairs& p : {Build(bad.get(), brep.brep.get(), 3, 12, direction, true),
                                   Build(brep.brep.get(), bad.get(), 3, 12, direction, true),
                                   Build(curve.host.get(), bare.get(), 1, 12, direction, true),
                                   Build(curve.host.get(), bad.get(), 1, 12, direction, false)}) {
                for (size_t i = 0; i < p.samples.size(); ++i) {
                    for (int j = 0; j < p.samples[i]->PointCount(); ++j) {
                        EXPECT_TRUE(p.samples[i]->Point(j).IsValid());
                        EXPECT_TRUE(p.feet[i]->Point(j).IsValid());
                    }
                }
            }
        }
    }
}

}  // namespace distance_polylines_test

// The mesh operator set and the deviation operator's mesh path: the foot
// points, found flags and distances are the mesh distance operator's, equal
// to a brute force over every triangle, for every point, in order, and reach
// the results unchanged.
#include <gtest/gtest.h>

#include "DeviationTestSupport.h"
#include "operators/base/HevKrSTLOperatorSet.h"
#include "operators/base/HevKrTopDeviationOperator.h"
#include "operators/base/HevKrSectionGeometry.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "kernel/queries/KrxSTLModelOperatorDist.h"
#include "testing/KrxMeshBruteForce.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopWireImpl.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

HevKrRefPtr<KrxSTLModel> Tessellate(KrxNurbsDiPar& s, int n) {
    const double u0 = s.GetKnotVectorU().GetFirstKnot(), u1 = s.GetKnotVectorU().GetLastKnot();
    const double v0 = s.GetKnotVectorV().GetFirstKnot(), v1 = s.GetKnotVectorV().GetLastKnot();
    return HevKrRefPtr<KrxSTLModel>::Adopt(MeshBruteForce::GridMesh(n, n, [&](double a, double b) {
        const double uv[2] = {u0 + (u1 - u0) * a, v0 + (v1 - v0) * b};
        Krx3DPoint p;
        s.EvaluatePointTo(uv, p);
        return p;
    }));
}

std::vector<HevKrRefPtr<KrxSTLModel>> ThreeMeshes() {
    auto plane = DeviationTest::Kernel(DeviationTest::Plane(-1, 11, -1, 11, -3));
    auto cylinder = DeviationTest::Kernel(DeviationTest::Cylinder(8.0));
    auto bicubic = DeviationTest::Kernel(DeviationTest::Bicubic(0.5, 2.5, 0.7));
    return {Tessellate(*plane, 4), Tessellate(*cylinder, 12), Tessellate(*bicubic, 16)};
}

TEST(HevKrSTLOperatorSet, ProjectionBeforeAndWithoutMeshes) {
    HevKrSTLOperatorSet set;
    std::vector<unsigned char> found{1}, accepted;
    std::vector<Krx3DPoint> feet;
    const std::vector<Krx3DPoint> points{Krx3DPoint(1, 2, 3), Krx3DPoint(4, 5, 6), Krx3DPoint(7, 8, 9)};
    EXPECT_FALSE(set.ProjectSTLList(found, accepted, feet, points));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], 1);  // an existing entry keeps its value
    EXPECT_EQ(found[2], 0);
    EXPECT_EQ(feet[1], Krx3DPoint());
    set.SetModels({});
    set.SetModels({});
    EXPECT_EQ(set.GetOperatorCount(), 1);
    found.assign(3, 0);
    EXPECT_TRUE(set.ProjectSTLList(found, accepted, feet, points));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(found[i], 0);
        EXPECT_EQ(feet[i], Krx3DPoint());
    }
}

TEST(HevKrSTLOperatorSet, FeetOfEveryPointFromTheDistanceSearch) {
    const std::vector<HevKrRefPtr<KrxSTLModel>> meshes = ThreeMeshes();
    HevKrSTLOperatorSet set;
    set.SetModels(meshes);
    for (const auto& m : meshes) {
        EXPECT_NE(m->GetVertexTree(), nullptr);  // prepared for distances
    }
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < 57; ++i) {
        points.emplace_back(-2 + 0.25 * i, 9.0 * std::sin(0.3 * i), 0.5 + std::cos(0.7 * i));
    }
    std::vector<unsigned char> found, accepted;
    std::vector<Krx3DPoint> feet;
    ASSERT_TRUE(set.ProjectSTLList(found, accepted, feet, points));
    ASSERT_EQ(feet.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        double best = 1e300;
        Krx3DPoint bestFoot;
        for (const auto& m : meshes) {
            Krx3DPoint f;
            const double d = MeshBruteForce::Nearest(*m, points[i], f);
            if (d < best) {
                best = d;
                bestFoot = f;
            }
        }
        // The meshes hold single-precision coordinates of size 10.
        EXPECT_EQ(found[i], 1) << i;
        EXPECT_NEAR((feet[i] - points[i]).Length(), best, 1e-5) << i;
        EXPECT_NEAR((feet[i] - bestFoot).Length(), 0.0, 1e-3) << i;
        // The flag byte is the inside flag: the foot is the plane foot
        // inside a triangle (decided where the foot is clear of the edges).
        for (const auto& m : meshes) {
            Krx3DPoint f;
            bool interior = false;
            double margin = 0.0, second = 0.0;
            const double d = MeshBruteForce::NearestClassified(*m, points[i], f, interior, margin, second);
            if (std::fabs(d - best) < 1e-9 && margin > 1e-3 && second - d > 1e-4) {
                EXPECT_EQ(accepted[i] != 0, interior) << i;
            }
        }
    }
}

// A wire body of one cubic curve across the meshes.
HevKrRefPtr<HevKrTopBody> CurveBody() {
    ON_NurbsCurve* curve = new ON_NurbsCurve(3, false, 4, 4);
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    for (int k = 0; k < 6; ++k) {
        curve->SetKnot(k, knots[k]);
    }
    curve->SetCV(0, ON_3dPoint(0, 1, 0.5));
    curve->SetCV(1, ON_3dPoint(3, 6, 1.5));
    curve->SetCV(2, ON_3dPoint(7, 2, -0.5));
    curve->SetCV(3, ON_3dPoint(10, 8, 1.0));
    std::vector<GeometryRef<ON_Curve>> curves;
    curves.push_back(GeometryRef<ON_Curve>::Owning(curve));
    std::vector<HevKrRefPtr<HevKrTopWireImpl>> wires{
        HevKrMakeRef<HevKrTopWireImpl>(std::move(curves), std::vector<int>{1}, 0.001)};
    auto impl = HevKrMakeRef<HevKrTopBodyImpl>(wires);
    return HevKrMakeRef<HevKrTopBody>(impl.Get());
}

TEST(HevKrTopDeviationOperator, MeshPathReportsTheSearchUnchanged) {
    const std::vector<HevKrRefPtr<KrxSTLModel>> meshes = ThreeMeshes();
    const HevKrRefPtr<HevKrTopBody> wire = CurveBody();
    HevKrTopDeviationOperator op;
    op.SetMeshMode(true);
    ASSERT_TRUE(op.Run(false, 25, 0.001, 0.1, {HevKrRefPtr<HevKrTopObject>(wire)}, {}, {}, {}, meshes, false));
    EXPECT_EQ(op.GetImpl(), nullptr);  // the run empties the implementation cell
    ASSERT_EQ(op.GetResults().size(), 1u);
    const HevKrDistanceResult& r = *op.GetResults()[0];
    ASSERT_EQ(r.GetSampleCount(), 25);
    double sum = 0.0;
    double largest = 0.0;
    for (int k = 0; k < 25; ++k) {
        Krx3DPoint p, f;
        double d = 0.0;
        ASSERT_TRUE(r.GetSample(k, p, f, d, 0));
        double best = 1e300;
        Krx3DPoint bestFoot;
        for (const auto& m : meshes) {
            Krx3DPoint foot;
            const double e = MeshBruteForce::Nearest(*m, p, foot);
            if (e < best) {
                best = e;
                bestFoot = foot;
            }
        }
        EXPECT_NEAR(d, best, 1e-5) << k;
        EXPECT_NEAR((f - bestFoot).Length(), 0.0, 1e-3) << k;
        EXPECT_NEAR(r.GetDataPointers(0).values->at(k), d, 1e-12);
        sum += best;
        largest = std::max(largest, best);
    }
    // The sample points run along the curve: the ends are its end points.
    Krx3DPoint p, f;
    double d = 0.0;
    r.GetSample(24, p, f, d, 0);
    EXPECT_NEAR((p - Krx3DPoint(10, 8, 1)).Length(), 0.0, 1e-9);
    double mean = 0.0;
    ASSERT_TRUE(op.GetMeanDistance(mean));
    EXPECT_NEAR(mean, sum / 25.0, 1e-5);
    double max = 0.0;
    ASSERT_TRUE(op.GetMaxDistance(max));
    EXPECT_NEAR(max, largest, 1e-5);
}

// A generation that gives up beyond a radius, answering -1 as a search
// without foot does.
class NearOnly : public KrxSTLModelOperatorDistVerBase {
public:
    void Prepare(KrxSTLModel* model) override { m_model = model; }
    double Distance(Krx3DPoint& foot, bool& inside, const Krx3DPoint& point) override {
        inside = true;
        const double d = MeshBruteForce::Nearest(*m_model, point, foot);
        return d <= 0.6 ? d : -1.0;
    }

private:
    KrxSTLModel* m_model = nullptr;
};

TEST(HevKrTopDeviationOperator, MeanCountsFoundSamplesOnly) {
    auto plane = DeviationTest::Kernel(DeviationTest::Plane(-1, 11, -1, 11, 0));
    const std::vector<HevKrRefPtr<KrxSTLModel>> meshes{Tessellate(*plane, 2)};
    const HevKrRefPtr<HevKrTopBody> wire = CurveBody();
    HevKrTopDeviationOperator op;
    op.SetMeshMode(true);
    // The set keeps its operators over a run with the same meshes: give
    // the first one the generation that gives up.
    op.GetMeshSet()->SetModels(meshes);
    *op.GetMeshSet()->GetDistanceSet()->GetOperator(0) =
        KrxSTLModelOperatorDist(HevKrRefPtr<KrxSTLModelOperatorDistVerBase>::Adopt(new NearOnly()));
    const bool any = op.Run(false, 40, 0.001, 0.1, {HevKrRefPtr<HevKrTopObject>(wire)}, {}, {}, {}, meshes, false);
    ASSERT_TRUE(any);
    const HevKrDistanceResult& r = *op.GetResults()[0];
    // Independent mean: the heights |z| of the samples that lie within 0.6.
    double sum = 0.0;
    int count = 0;
    int missing = 0;
    for (int k = 0; k < r.GetSampleCount(); ++k) {
        Krx3DPoint p, f;
        double d = 0.0;
        r.GetSample(k, p, f, d, 0);
        const bool found = r.GetDataPointers(0).found->at(k) != 0;
        EXPECT_EQ(found, std::fabs(p[2]) <= 0.6) << k;
        if (found) {
            EXPECT_NEAR(d, std::fabs(p[2]), 1e-12);
            sum += std::fabs(p[2]);
            ++count;
        } else {
            ++missing;
            EXPECT_EQ(f, Krx3DPoint());
        }
    }
    ASSERT_GT(count, 0);
    ASSERT_GT(missing, 0);  // the curve rises above the radius in places
    double mean = 0.0;
    ASSERT_TRUE(op.GetMeanDistance(mean));
    EXPECT_NEAR(mean, sum / count, 1e-12);
}

TEST(HevKrTopDeviationOperator, MeshPathWithoutMeshesSamplesWires) {
    // Mesh mode without meshes: the ordinary wire sampling, whose point
    // query finds nothing.
    const HevKrRefPtr<HevKrTopBody> wire = CurveBody();
    HevKrTopDeviationOperator op;
    op.SetMeshMode(true);
    EXPECT_FALSE(op.Run(false, 5, 0.001, 0.1, {HevKrRefPtr<HevKrTopObject>(wire)}, {}, {}, {}, {}, false));
    ASSERT_EQ(op.GetResults().size(), 1u);
    EXPECT_EQ(op.GetResults()[0]->GetSampleCount(), 5);
}

}  // namespace

namespace {

// The octant of the sphere of radius r about the origin as a rational
// biquadratic patch: u runs from the equator to the pole, v from the x axis
// to the y axis; poles (i, j) at i * 3 + j.
DeviationTest::Spec SphereOctant(double r) {
    DeviationTest::Spec s;
    s.orderU = s.orderV = 3;
    s.knotsU = s.knotsV = {0.0, 1.0};
    s.multsU = s.multsV = {3, 3};
    s.countU = s.countV = 3;
    const double w = std::sqrt(0.5);
    const double profile[3][3] = {{r, 0, 1}, {r, r, w}, {0, r, 1}};  // (x, z, weight)
    const double turn[3][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}};     // (x, y, weight)
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            s.poles.push_back({profile[i][0] * turn[j][0], profile[i][0] * turn[j][1], profile[i][1]});
            s.weights.push_back(profile[i][2] * turn[j][2]);
        }
    }
    return s;
}

// The triangulated sphere as a host mesh.
ON_Mesh HostMesh(const KrxSTLModel& m) {
    ON_Mesh mesh;
    for (const KrxSTLVertex& v : m.GetVertices()) {
        mesh.SetVertex(mesh.VertexCount(), ON_3fPoint(v.position[0], v.position[1], v.position[2]));
    }
    for (const KrxSTLFace& f : m.GetFaces()) {
        mesh.SetTriangle(mesh.FaceCount(), f.vertices[0], f.vertices[1], f.vertices[2]);
    }
    return mesh;
}

TEST(HevKrTopDeviationOperator, SphereFaceAgainstTriangulatedSphere) {
    // Meridians of a sphere face of radius 40 (rational quarter circles from
    // the equator to the pole) measured against a triangulated sphere of
    // radius 40.5: every sample's distance and foot are the brute-force
    // nearest point over every triangle.
    const double pi = 3.14159265358979323846;
    std::vector<HevKrRefPtr<HevKrTopWireImpl>> wires;
    for (const double degrees : {10.0, 35.0, 80.0}) {
        const double c = 40.0 * std::cos(degrees * pi / 180.0), s = 40.0 * std::sin(degrees * pi / 180.0);
        const double w = std::sqrt(0.5);
        ON_NurbsCurve* arc = new ON_NurbsCurve(3, true, 3, 3);
        for (int k = 0; k < 4; ++k) {
            arc->SetKnot(k, k < 2 ? 0.0 : 1.0);
        }
        arc->SetCV(0, ON_4dPoint(c, s, 0, 1));
        arc->SetCV(1, ON_4dPoint(w * c, w * s, w * 40.0, w));
        arc->SetCV(2, ON_4dPoint(0, 0, 40, 1));
        std::vector<GeometryRef<ON_Curve>> curves;
        curves.push_back(GeometryRef<ON_Curve>::Owning(arc));
        wires.push_back(HevKrMakeRef<HevKrTopWireImpl>(std::move(curves), std::vector<int>{1}, 0.001));
    }
    auto impl = HevKrMakeRef<HevKrTopBodyImpl>(wires);
    auto body = HevKrMakeRef<HevKrTopBody>(impl.Get());
    const std::vector<HevKrRefPtr<KrxSTLModel>> meshes{
        HevKrRefPtr<KrxSTLModel>::Adopt(MeshBruteForce::Sphere(40.5, 90, 45))};
    HevKrTopDeviationOperator op;
    op.SetMeshMode(true);
    ASSERT_TRUE(op.Run(false, 30, 0.001, 0.1, {HevKrRefPtr<HevKrTopObject>(body)}, {}, {}, {}, meshes, false));
    ASSERT_EQ(op.GetResults().size(), 3u);
    const double sag = 40.5 * (1.0 - std::cos(pi / 45.0));
    for (const auto& r : op.GetResults()) {
        ASSERT_EQ(r->GetSampleCount(), 30);
        for (int k = 0; k < r->GetSampleCount(); ++k) {
            Krx3DPoint p, f;
            double d = 0.0;
            ASSERT_TRUE(r->GetSample(k, p, f, d, 0));
            ASSERT_NEAR((p - Krx3DPoint()).Length(), 40.0, 1e-9);  // on the sphere face
            Krx3DPoint bf;
            bool interior = false;
            double margin = 0.0, second = 0.0;
            const double truth = MeshBruteForce::NearestClassified(*meshes[0], p, bf, interior, margin, second);
            EXPECT_NEAR(d, truth, 2e-5) << k;
            EXPECT_NEAR((f - p).Length(), d, 2e-5);
            if (second - truth > 1e-3) {
                // A unique nearest point (not at the pole, where the fan of
                // triangles is nearly equidistant): the same foot.
                EXPECT_NEAR((f - bf).Length(), 0.0, 1e-3);
            }
            // The triangles lie inside the sphere of 40.5, within its chord sag.
            EXPECT_LT(d, 0.5 + 1e-5);
            EXPECT_GT(d, 0.5 - sag - 1e-5);
        }
    }
}

TEST(SectionMeshDistance, HitsOfTheNormalsAreTheBruteForceLineHits) {
    // The section of the sphere face of radius 40 by the plane x = y through
    // its centre: the normals lie in the plane, and every kept hit on the
    // triangulated sphere of radius 40.5 is the brute-force nearest hit of
    // the normal line.
    HevKrRefPtr<KrxSTLModel> model = HevKrRefPtr<KrxSTLModel>::Adopt(MeshBruteForce::Sphere(40.5, 60, 30));
    const ON_Mesh mesh = HostMesh(*model);
    const DeviationTest::Spec spec = SphereOctant(40.0);
    auto* srf = new ON_NurbsSurface(3, true, 3, 3, 3, 3);
    for (int dir = 0; dir < 2; ++dir) {
        for (int k = 0; k < 4; ++k) {
            srf->SetKnot(dir, k, k < 2 ? 0.0 : 1.0);
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const auto& P = spec.poles[i * 3 + j];
            const double w = spec.weights[i * 3 + j];
            srf->SetCV(i, j, ON_4dPoint(w * P[0], w * P[1], w * P[2], w));
        }
    }
    ON_3dPointArray uv, xyz;
    for (int k = 0; k <= 16; ++k) {
        uv.Append(ON_3dPoint(k / 16.0 * 0.95, 0.5, 0));
        xyz.Append(srf->PointAt(k / 16.0 * 0.95, 0.5));
    }
    ON_CurveOnSurface piece(new ON_PolylineCurve(uv), new ON_PolylineCurve(xyz), srf);
    ASSERT_NEAR(xyz[5].DistanceTo(ON_3dPoint(0, 0, 0)), 40.0, 1e-9);
    const ON_Plane plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, -1, 0));
    GeometryRef<ON_PolylineCurve> a, b;
    ASSERT_TRUE(SectionMeshDistance(&piece, plane, mesh, a, b));
    ON_SimpleArray<ON_3dPoint> hits, points;
    ASSERT_GE(a->IsPolyline(&hits), 2);
    b->IsPolyline(&points);
    ASSERT_EQ(hits.Count(), 17);
    for (int k = 0; k < hits.Count(); ++k) {
        const ON_3dPoint& P = points[k];
        const ON_3dVector N = P - ON_3dPoint(0, 0, 0);
        Krx3DPoint bf;
        const double loose = MeshBruteForce::LineHit(*model, Krx3DPoint(P.x, P.y, P.z),
                                                     Krx3DVector(N.x, N.y, N.z) * (1.0 / N.Length()), bf, 1e-5);
        const double strict = MeshBruteForce::LineHit(*model, Krx3DPoint(P.x, P.y, P.z),
                                                      Krx3DVector(N.x, N.y, N.z) * (1.0 / N.Length()), bf, -1e-5);
        const double d = hits[k].DistanceTo(P);
        EXPECT_GE(d, loose - 1e-4) << k;
        if (strict >= 0.0) {
            EXPECT_LE(d, strict + 1e-4) << k;
        }
        // The hit lies on the sphere's radius through P, within the chord sag.
        EXPECT_NEAR(ON_3dVector(hits[k] - P).Length() - ON_3dVector(hits[k] - P) * (N / N.Length()), 0.0, 1e-4);
        EXPECT_LT(d, 0.5 + 1e-6);
    }
}

}  // namespace

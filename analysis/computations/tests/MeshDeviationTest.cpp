// The mesh operator set and the deviation operator's mesh path: the foot
// points, found flags and distances are the mesh distance operator's, equal
// to a brute force over every triangle, for every point, in order, and reach
// the results unchanged.
#include <gtest/gtest.h>

#include "DeviationTestSupport.h"
#include "analysis/computations/HevKrSTLOperatorSet.h"
#include "analysis/computations/HevKrTopDeviationOperator.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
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

// Projection of points along a direction onto triangle meshes: the second
// generation against a brute-force line/triangle search over every face in
// double precision, the cases of lines in a face's plane, through an edge,
// from a point on a face and with a zero direction; the first generation's
// answers where it hits; the operators and their sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "kernel/queries/KrxSTLModel.h"
#include "kernel/queries/KrxSTLModelOperatorProj.h"
#include "testing/KrxMeshBruteForce.h"

namespace {

using ProjMesh = HevKrRefPtr<KrxSTLModel>;

ProjMesh ProjAdopt(KrxSTLModel* m) { return ProjMesh::Adopt(m); }

// Directions of the queries: the axes, oblique ones and one of each sign.
Krx3DVector ProjQueryDirection(int i) {
    const double a = 0.37 * i, b = 0.91 * i;
    return Krx3DVector(std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b));
}

TEST(KrxSTLModelOperatorProjVer2, NearestHitEqualsBruteForce) {
    const struct {
        const char* name;
        std::function<KrxSTLModel*()> make;
        int queries;
    } cases[] = {
        {"sphere", [] { return MeshBruteForce::Sphere(40.0, 60, 30); }, 800},
        {"two sheets", [] { return MeshBruteForce::TwoSheets(30); }, 500},
        {"noisy field", [] { return MeshBruteForce::NoisyHeightField(40); }, 500},
        {"sheet with holes", [] { return MeshBruteForce::SheetWithHoles(36); }, 500},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ProjMesh m = ProjAdopt(k.make());
        ASSERT_TRUE(m->BuildProjectionSearch());
        const double diag = m->GetBox().GetDiagonalLength();
        KrxSTLModelOperatorProjVer2 gen;
        gen.Prepare(m.Get());
        int hits = 0, behind = 0;
        const std::vector<Krx3DPoint> points = MeshBruteForce::QueryPoints(*m, k.queries, 11);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Krx3DVector d = ProjQueryDirection(static_cast<int>(i));
            const Krx3DPoint& q = points[i];
            // The brute force in double along the single-precision line,
            // with the triangles widened and narrowed by 1e-5 of their
            // barycentric range: a hit that grazes a boundary may go either
            // way in single precision, one clear of the boundaries may not.
            const Krx3DFDirection fd(Krx3DFVector(static_cast<float>(d[0]), static_cast<float>(d[1]),
                                                  static_cast<float>(d[2])));
            const Krx3DPoint fq(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]));
            const Krx3DVector dd(fd[0], fd[1], fd[2]);
            Krx3DPoint bfHit;
            const double loose = MeshBruteForce::LineHit(*m, fq, dd, bfHit, 1e-5);
            const double strict = MeshBruteForce::LineHit(*m, fq, dd, bfHit, -1e-5);
            Krx3DPoint hit(1, 2, 3);
            double dist = -7.0;
            const bool ok = gen.ProjectAlong(hit, dist, q, d);
            const double tol = 1e-5 * diag;
            if (loose < 0.0) {
                EXPECT_FALSE(ok) << i;
                EXPECT_EQ(hit, Krx3DPoint(1, 2, 3));
                continue;
            }
            // A hit clear of every boundary is always found.
            EXPECT_TRUE(ok || strict < 0.0) << i;
            if (!ok) {
                continue;
            }
            ++hits;
            // Never nearer than the widened search, never farther than the
            // narrowed one; on the line and on the mesh.
            EXPECT_GE(dist, loose - tol) << i;
            if (strict >= 0.0) {
                EXPECT_LE(dist, strict + tol) << i;
            }
            behind += (hit - q).Dot(d) < 0.0 ? 1 : 0;
            EXPECT_NEAR((hit - q).Length(), dist, tol);
            EXPECT_NEAR(((hit - q).Cross(d)).Length() / d.Length(), 0.0, tol);
        }
        EXPECT_GT(hits, k.queries / 10);
        EXPECT_GT(behind, 0);  // hits behind the point are found too
    }
}

TEST(KrxSTLModelOperatorProjVer2, CasesOfTheLine) {
    // Two triangles of the unit square in z = 0 and one in z = 2 above.
    ProjMesh m = ProjAdopt(MeshBruteForce::FromTriangles(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}},
        {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}}));
    ASSERT_TRUE(m->BuildProjectionSearch());
    KrxSTLModelOperatorProjVer2 gen;
    Krx3DPoint hit(9, 9, 9);
    double dist = -1.0;
    // Not prepared: false, nothing written.
    EXPECT_FALSE(gen.ProjectAlong(hit, dist, Krx3DPoint(0.2, 0.1, 1), Krx3DVector(0, 0, 1)));
    EXPECT_EQ(hit, Krx3DPoint(9, 9, 9));
    gen.Prepare(m.Get());
    const struct {
        const char* name;
        Krx3DPoint q;
        Krx3DVector d;
        bool ok;
        Krx3DPoint hit;
    } cases[] = {
        // Between the two sheets, nearer the upper: the hit behind the point.
        {"crossings on both sides", {0.2, 0.1, 1.2}, {0, 0, -1}, true, {0.2, 0.1, 2}},
        {"below both", {0.2, 0.1, -3}, {0, 0, 1}, true, {0.2, 0.1, 0}},
        // In the plane of the lower faces: those are never hit.
        {"line in a face's plane", {0.3, 0.2, 0}, {1, 0, 0}, false, {}},
        {"point on a face", {0.6, 0.3, 0}, {0, 0.6, 0.8}, true, {0.6, 0.3, 0}},
        // Through the shared diagonal of the square.
        {"line through an edge", {0.5, 0.5, -1}, {0, 0, 1}, true, {0.5, 0.5, 0}},
        // A zero direction is taken as (1, 0, 0): the plane faces are missed.
        {"zero direction", {-2, 0.2, 1}, {0, 0, 0}, false, {}},
        {"misses every box", {5, 5, 5}, {0, 0, 1}, false, {}},
    };
    for (const auto& k : cases) {
        hit = Krx3DPoint(9, 9, 9);
        dist = -1.0;
        EXPECT_EQ(gen.ProjectAlong(hit, dist, k.q, k.d), k.ok) << k.name;
        if (k.ok) {
            EXPECT_NEAR((hit - k.hit).Length(), 0.0, 1e-6) << k.name;
            EXPECT_NEAR(dist, (k.hit - k.q).Length(), 1e-6) << k.name;
        } else {
            EXPECT_EQ(hit, Krx3DPoint(9, 9, 9)) << k.name;
        }
    }
    // A zero direction that runs along (1, 0, 0) into a face.
    ProjMesh wall = ProjAdopt(MeshBruteForce::FromTriangles({{2, -1, -1}, {2, 1, -1}, {2, 0, 1}}, {{0, 1, 2}}));
    ASSERT_TRUE(wall->BuildProjectionSearch());
    gen.Prepare(wall.Get());
    EXPECT_TRUE(gen.ProjectAlong(hit, dist, Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 0)));
    EXPECT_NEAR((hit - Krx3DPoint(2, 0, 0)).Length(), 0.0, 1e-6);
    // Nearest mode is not served by this generation.
    int face = 5;
    EXPECT_FALSE(gen.ProjectTracked(hit, dist, Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), true, -1, false,
                                    Krx3DPoint(), Krx3DPoint(), face));
    EXPECT_TRUE(gen.ProjectTracked(hit, dist, Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), false, -1, false,
                                   Krx3DPoint(), Krx3DPoint(), face));
    EXPECT_EQ(face, 5);  // never written
}

TEST(KrxSTLModelOperatorProjVer1, HitsLieOnTheMeshAndTheLine) {
    ProjMesh m = ProjAdopt(MeshBruteForce::NoisyHeightField(30));
    m->PrepareForDistance();
    KrxSTLModelOperatorProjVer1 gen;
    gen.Prepare(m.Get());
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        const Krx3DPoint q(0.5 + 9.0 * ((i * 37) % 101) / 101.0, 0.5 + 9.0 * ((i * 59) % 103) / 103.0, 3.0);
        const Krx3DVector d(0.05 * std::sin(i), 0.05 * std::cos(i), -1.0);
        Krx3DPoint hit, bf;
        double dist = 0.0;
        const double truth = MeshBruteForce::LineHit(*m, q, d * (1.0 / d.Length()), bf);
        if (gen.ProjectAlong(hit, dist, q, d)) {
            ++hits;
            // A real hit of the line: never nearer than the nearest one.
            EXPECT_NEAR(((hit - q).Cross(d)).Length() / d.Length(), 0.0, 1e-4);
            EXPECT_GE(dist, truth - 1e-4);
            Krx3DPoint foot;
            EXPECT_NEAR(MeshBruteForce::Nearest(*m, hit, foot), 0.0, 1e-4);
        }
    }
    EXPECT_GT(hits, 250);
    // Tracking in nearest mode without a start face: the nearest point.
    Krx3DPoint hit, foot;
    double dist = 0.0;
    int face = -1;
    ASSERT_TRUE(gen.ProjectTracked(hit, dist, Krx3DPoint(4.1, 5.2, 2.0), Krx3DVector(0, 0, -1), true, -1, false,
                                   Krx3DPoint(), Krx3DPoint(), face));
    EXPECT_NEAR((hit - Krx3DPoint(4.1, 5.2, 2.0)).Length(), dist, 1e-5);
    // Tracking along the direction from the previous face finds the same hit.
    const Krx3DPoint q(4.0, 4.0, 3.0);
    ASSERT_TRUE(gen.ProjectTracked(hit, dist, q, Krx3DVector(0, 0, -1), false, -1, false, q, q, face));
    const int first = face;
    Krx3DPoint again;
    double d2 = 0.0;
    ASSERT_TRUE(gen.ProjectTracked(again, d2, Krx3DPoint(4.01, 4.0, 3.0), Krx3DVector(0, 0, -1), false, first, false,
                                   q, hit, face));
    EXPECT_NEAR(MeshBruteForce::Nearest(*m, again, foot), 0.0, 1e-4);
    EXPECT_NEAR(again[0], 4.01, 1e-5);
}

TEST(KrxSTLModelOperatorProjVer1, StaleMarksAfterTheCounterRestarts) {
    ProjMesh m = ProjAdopt(MeshBruteForce::NoisyHeightField(20));
    ProjMesh tiny = ProjAdopt(MeshBruteForce::FromTriangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
    m->PrepareForDistance();
    tiny->PrepareForDistance();
    KrxSTLModelOperatorProjVer1 gen, other;
    gen.Prepare(m.Get());
    other.Prepare(tiny.Get());
    Krx3DPoint hit;
    double dist = 0.0;
    int face = -1;
    // Each nearest-mode projection without a start face runs one walk.
    auto nearest = [&](KrxSTLModelOperatorProjVer1& g, const Krx3DPoint& q) {
        Krx3DPoint r;
        g.ProjectTracked(r, dist, q, Krx3DVector(0, 0, 1), true, -1, false, Krx3DPoint(), Krx3DPoint(), face);
        return r;
    };
    auto runTo = [&](int value) {
        while (KrxSTLModelOperatorProjVer1::GetQueryCounter().value != value) {
            nearest(other, Krx3DPoint(0.2, 0.2, 0.1));
        }
    };
    const std::vector<Krx3DPoint> queries = MeshBruteForce::QueryPoints(*m, 200, 5);
    runTo(654321);
    std::vector<Krx3DPoint> first;
    for (const Krx3DPoint& q : queries) {
        first.push_back(nearest(gen, q));
    }
    runTo(654321);
    gen.Prepare(m.Get());
    for (std::size_t i = 0; i < queries.size(); ++i) {
        EXPECT_EQ(nearest(gen, queries[i]), first[i]) << i;
    }
    (void)hit;
}

// ---------------------------------------------------------------- operators

TEST(KrxSTLModelOperatorProj, ForwardsToItsGenerationBitForBit) {
    ProjMesh m = ProjAdopt(MeshBruteForce::Sphere(40.0, 40, 20));
    ASSERT_TRUE(m->BuildProjectionSearch());
    KrxSTLModelOperatorProj op;
    KrxSTLModelOperatorProjVer2 gen;
    op.Prepare(m.Get());
    gen.Prepare(m.Get());
    for (const Krx3DPoint& q : MeshBruteForce::QueryPoints(*m, 300, 2)) {
        const Krx3DVector d = ProjQueryDirection(static_cast<int>(q[0] * 100));
        Krx3DPoint a(1, 1, 1), b(1, 1, 1);
        double da = -1, db = -1;
        int fa = -3, fb = -3;
        EXPECT_EQ(op.ProjectAlong(a, da, q, d), gen.ProjectAlong(b, db, q, d));
        EXPECT_EQ(std::memcmp(&da, &db, sizeof da), 0);
        EXPECT_EQ(a, b);
        EXPECT_EQ(op.ProjectTracked(a, da, q, d, false, 3, true, q, q, fa),
                  gen.ProjectTracked(b, db, q, d, false, 3, true, q, q, fb));
        EXPECT_EQ(a, b);
        EXPECT_EQ(fa, fb);
    }
    // Moving hands the generation over.
    const KrxSTLModelOperatorProjVerBase* version = op.GetVersion();
    KrxSTLModelOperatorProj moved(std::move(op));
    EXPECT_EQ(moved.GetVersion(), version);
    EXPECT_NE(op.GetVersion(), version);
    Krx3DPoint r;
    double d = 0;
    EXPECT_TRUE(moved.ProjectAlong(r, d, Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1)));
    EXPECT_NEAR(d, 40.0, 1e-3);
    KrxSTLModelOperatorProj assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.GetVersion(), version);
}

TEST(KrxSTLModelOperatorsProj, OneOperatorPerMeshKeepingTheirSettings) {
    ProjMesh a = ProjAdopt(MeshBruteForce::Sphere(10.0, 20, 10));
    ProjMesh b = ProjAdopt(MeshBruteForce::TwoSheets(8));
    ASSERT_TRUE(a->BuildProjectionSearch());
    ASSERT_TRUE(b->BuildProjectionSearch());
    KrxSTLModelOperatorsProj set;
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.GetAt(0), nullptr);
    set.Prepare({a.Get(), nullptr, b.Get()});
    ASSERT_EQ(set.GetCount(), 3);
    Krx3DPoint r;
    double d = 0;
    // The operator of the null mesh was never prepared: its projections fail.
    EXPECT_FALSE(set.GetAt(1)->ProjectAlong(r, d, Krx3DPoint(5, 5, -1), Krx3DVector(0, 0, 1)));
    EXPECT_TRUE(set.GetAt(0)->ProjectAlong(r, d, Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1)));
    EXPECT_TRUE(set.GetAt(2)->ProjectAlong(r, d, Krx3DPoint(5, 5, -1), Krx3DVector(0, 0, 1)));
    EXPECT_NEAR(d, 1.0, 1e-6);
    // Limits given before Prepare are kept by the second generation.
    set.GetAt(0)->SetSearchLimits(5, 7.5);
    set.GetAt(1)->SetSearchLimits(1, 0.5);
    const KrxSTLModelOperatorProjVerBase* first = set.GetAt(0)->GetVersion();
    const KrxSTLModelOperatorProjVerBase* second = set.GetAt(1)->GetVersion();
    set.Prepare({a.Get(), b.Get()});
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetAt(2), nullptr);
    EXPECT_EQ(set.GetAt(0)->GetVersion(), first);
    EXPECT_EQ(set.GetAt(1)->GetVersion(), second);
    EXPECT_EQ(first->neighbourDepth, 5);
    EXPECT_EQ(first->referenceFactor, 7.5);
    EXPECT_EQ(second->neighbourDepth, 1);
    EXPECT_EQ(second->referenceFactor, 0.5);
    EXPECT_TRUE(set.GetAt(1)->ProjectAlong(r, d, Krx3DPoint(5, 5, -1), Krx3DVector(0, 0, 1)));
    EXPECT_EQ(set.GetAt(-1), nullptr);
}

TEST(KrxSTLModelOperatorProj, BadMeshesGiveDefinedAnswers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ProjMesh m = ProjAdopt(MeshBruteForce::FromTriangles(
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}, {5, 1, 4}}));
    KrxSTLVertex bad;
    bad.position = Krx3DFPoint(nan, 0, 0);
    m->AddVertex(bad);
    m->AddFace(KrxSTLFace{{6, 1, 4}, Krx3DFVector(), {}, {}});
    m->BuildTopology();
    ASSERT_TRUE(m->BuildProjectionSearch());
    m->PrepareForDistance();
    KrxSTLModelOperatorProj op;
    op.Prepare(m.Get());
    KrxSTLModelOperatorProjVer1 older;
    older.Prepare(m.Get());
    Krx3DPoint r;
    double d = 0;
    int face = -1;
    ASSERT_TRUE(op.ProjectAlong(r, d, Krx3DPoint(0.2, 0.2, 1), Krx3DVector(0, 0, -1)));
    EXPECT_NEAR(d, 1.0, 1e-6);
    EXPECT_NEAR((r - Krx3DPoint(0.2, 0.2, 0)).Length(), 0.0, 1e-6);
    for (const Krx3DPoint& q : {Krx3DPoint(0.2, 0.2, 1), Krx3DPoint(3, 3, 3), Krx3DPoint(-1, 0, 0)}) {
        for (const Krx3DVector& dir : {Krx3DVector(0, 0, -1), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 0)}) {
            if (op.ProjectAlong(r, d, q, dir)) {
                EXPECT_TRUE(std::isfinite(d) && std::isfinite(r[0]) && std::isfinite(r[1]) && std::isfinite(r[2]));
            }
            if (older.ProjectTracked(r, d, q, dir, true, 2, false, q, q, face)) {
                EXPECT_TRUE(std::isfinite(d) && std::isfinite(r[0]));
            }
        }
    }
    // A mesh without faces: nothing to hit.
    ProjMesh empty = ProjAdopt(new KrxSTLModel(0, 0));
    empty->BuildProjectionSearch();
    KrxSTLModelOperatorProj none;
    none.Prepare(empty.Get());
    EXPECT_FALSE(none.ProjectAlong(r, d, Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1)));
}

}  // namespace

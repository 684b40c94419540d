// The curve projection onto a triangle mesh: a mesh set on the operator (as
// the fill does) and a support body holding a host mesh (as the projection
// feature hands it) both trace every edge onto the mesh and join the
// pieces; checked against the mesh by brute force and the hole's rim.
#include "operators/profile/HevKrProjectionTopOperator210.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "operators/base/HevKrSTLOperatorSet.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/KrxMeshBruteForce.h"
#include "testing/KrxScanCylinder.h"
#include "topology/HevKrTopEdge.h"

namespace {

ScanCylinder::Shape OntoMeshShape() {
    ScanCylinder::Shape s;
    s.heightCells = 60;
    s.holeA0 = 50;
    s.holeA1 = 70;
    s.holeY0 = 25;
    s.holeY1 = 35;
    return s;
}

// The C-shaped guide of the tracer's tests, 30 above the cylinder, through
// the hole.
HevKrRefPtr<HevKrTopBody> OntoMeshGuide() {
    return UtilityTest::WireBody({UtilityTest::Bezier(
        {Krx3DPoint(-30, -45, 80), Krx3DPoint(15, -15, 80), Krx3DPoint(15, 15, 80), Krx3DPoint(-30, 45, 80)})});
}

HevKrRefPtr<HevKrTopBody> OntoMeshBody(const ON_Mesh& mesh) {
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateBodyImplFromHolder(factory->GetImpl(), impl, GeometryRef<ON_Mesh>::Owning(new ON_Mesh(mesh)));
    return impl ? factory->WrapBody(impl.Get()) : nullptr;
}

// Two pieces, on the mesh within the tolerance and the chord error, the
// first ending and the second starting on the hole's rim seen from above.
void OntoMeshCheck(const HevKrRefPtr<HevKrTopObject>& result, const KrxSTLModel& mesh,
                   const ScanCylinder::Shape& shape, const HevKrProjectionTopOperator& op) {
    ASSERT_TRUE(result);
    auto* body = dynamic_cast<HevKrTopBody*>(result.Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    ASSERT_EQ(edges.size(), 2u);
    const double bound = op.GetApproximationTolerance() + ScanCylinder::ChordError(shape) + 1e-5;
    const ScanCylinder::Box rim = ScanCylinder::HoleBox(shape);
    int rimEnds = 0;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        double a = 0, b = 1;
        edge->GetDomain(a, b);
        for (int i = 0; i <= 20; ++i) {
            Krx3DPoint p;
            edge->Evaluate(a + (b - a) * i / 20, p);
            Krx3DPoint foot;
            EXPECT_LE(MeshBruteForce::Nearest(mesh, p, foot), bound);
        }
        Krx3DPoint s, e;
        edge->GetEndPoints(s, e);
        for (const Krx3DPoint& q : {s, e})
            if (ScanCylinder::DistanceToRim(rim, q[0], q[1]) <= 0.001) ++rimEnds;
    }
    EXPECT_EQ(rimEnds, 2);
    EXPECT_GT(op.resultSegments, 1);
    EXPECT_GT(op.deviation, 0.0);
    EXPECT_LE(op.deviation, op.GetApproximationTolerance() + 1e-9);
}

}  // namespace

// The fill's way: a mesh set, no support, the projection along the
// direction asked for without the direction shell.
TEST(ProjectionOntoMesh, SetMeshTracesEveryEdgeAndJoinsThePieces) {
    const ScanCylinder::Shape shape = OntoMeshShape();
    std::unique_ptr<ON_Mesh> host = ScanCylinder::Make(shape);
    HevKrRefPtr<KrxSTLModel> mesh = MakeSTLModelFromMesh(*host);
    HevKrRefPtr<HevKrProjectionTopOperator> op;
    CreateProjectionTopOperator(op, nullptr);
    HevKrRefPtr<HevKrTopBody> guide = OntoMeshGuide();
    op->SetInput(guide.Get(), nullptr, nullptr);
    op->SetMesh(mesh.Get());
    op->SetProjectionMode(false, true, Krx3DDirection(0, 0, -1), false, 1, 6, true);
    // The mesh outlives every other owner for the run.
    const KrxSTLModel* kept = mesh.Get();
    mesh.Reset();
    EXPECT_EQ(op->GetMesh(), kept);
    HevKrRefPtr<HevKrTopObject> result;
    EXPECT_TRUE(op->Run(result));
    OntoMeshCheck(result, *kept, shape, *op);

    // The mesh answers no normal projection: nothing, and every measure 0.
    op->SetProjectionMode(true, true, Krx3DDirection(0, 0, -1), false, 1, 6, true);
    EXPECT_FALSE(op->Run(result));
    EXPECT_FALSE(result);
    EXPECT_EQ(op->resultSegments, 0);
    EXPECT_EQ(op->deviation, 0.0);
    op->SetMesh(nullptr);
    EXPECT_EQ(op->GetMesh(), nullptr);
}

// The projection feature's way: the support body holds the host mesh and
// the projection follows the direction.
TEST(ProjectionOntoMesh, MeshSupportGoesTheMeshWay) {
    const ScanCylinder::Shape shape = OntoMeshShape();
    std::unique_ptr<ON_Mesh> host = ScanCylinder::Make(shape);
    HevKrRefPtr<KrxSTLModel> mesh = MakeSTLModelFromMesh(*host);
    HevKrRefPtr<HevKrTopBody> support = OntoMeshBody(*host);
    ASSERT_TRUE(support);
    ASSERT_TRUE(support->IsMesh());
    HevKrRefPtr<HevKrProjectionTopOperator> op;
    CreateProjectionTopOperator(op, nullptr);
    HevKrRefPtr<HevKrTopBody> guide = OntoMeshGuide();
    op->SetInput(guide.Get(), support.Get(), nullptr);
    op->SetProjectionMode(false, false, Krx3DDirection(0, 0, -1), false, 1, 6, false);
    ASSERT_TRUE(op->UsesDirection());
    HevKrRefPtr<HevKrTopObject> result;
    EXPECT_TRUE(op->Run(result));
    OntoMeshCheck(result, *mesh, shape, *op);

    // An empty mesh gives nothing.
    ON_Mesh empty;
    HevKrRefPtr<HevKrTopBody> nothing = OntoMeshBody(empty);
    if (nothing) {
        op->SetInput(guide.Get(), nothing.Get(), nullptr);
        EXPECT_FALSE(op->Run(result));
        EXPECT_FALSE(result);
    }
}

// Hold curves on their supports: pieces on the support faces (own edges or
// traced), their faces and orientations, and the fillet curves handed back.
#include "operators/fillet/HevKrTopFilletOperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/KrxNurbsPCurve.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;

// Assembles several bodies into one, so that a test gets a support with more than one face. The
// operator takes plain objects, hence the copy into a list of the base type; the caller checks
// that a body came back.
HevKrRefPtr<HevKrTopBody> Join(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies) {
    std::vector<HevKrRefPtr<HevKrTopObject>> objects(bodies.begin(), bodies.end());
    HevKrTopAssembleOperator join(objects, nullptr);
    // The tolerances have to be in place before Execute, which does the joining.
    join.SetTolerances(0.01, 0.001);
    join.Execute();
    HevKrRefPtr<HevKrTopObject> result;
    int count = 0;
    join.GetResultInfo(result, count);
    return HevKrRefPtr<HevKrTopBody>(result);
}

class FilletHoldCurves : public ::testing::Test {
protected:
    // Starts each test with a renewed factory instance. The op member is initialised when the
    // fixture is constructed, so it already exists when this runs.
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
    }
    // Drops the instance so that the next test does not inherit it. gtest calls this before the
    // fixture's members are destroyed, so op is still alive here.
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    HevKrRefPtr<HevKrTopFilletOperator> op = CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>());
};

// Samples of every piece lie on the plane z = 0 of the floor, inside x in
// [x0, x1].
void ExpectPiecesOnFloor(const std::vector<HevKrRefPtr<KrxNurbsPCurve>>& pieces, double x0, double x1) {
    // An empty list would pass without a single check, so the callers assert the number of pieces
    // first.
    for (const auto& piece : pieces) {
        // A fatal failure here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(piece);
        double a = 0.0, b = 0.0;
        piece->GetDomain(a, b);
        // Eleven samples, both ends of the domain included, so a piece running past the allowed x
        // range at its end is caught.
        for (int i = 0; i <= 10; ++i) {
            double p[3] = {0.0, 0.0, 0.0};
            piece->Evaluate(a + (b - a) * i / 10.0, p);
            EXPECT_NEAR(p[2], 0.0, 1e-6);
            EXPECT_GE(p[0], x0 - 1e-6);
            EXPECT_LE(p[0], x1 + 1e-6);
        }
    }
}

TEST_F(FilletHoldCurves, ACurveAboveTheSupportIsTracedOntoIt) {
    Holder floor(UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0})));
    // The support has to be set before SetSupports, which brings in the hold curve and lays it
    // onto the support already there.
    op->support1 = floor;
    Holder curve(UtilityTest::PolylineBody({{2, 2, 1}, {8, 7, 1}}));
    op->SetSupports(curve, Holder());
    // The lists run in parallel: entry i of the pieces, faces, edges, surfaces, signs and senses
    // belongs to the same piece. One straight line over one face gives one entry in each.
    ASSERT_EQ(op->holdCurve1PCurves.size(), 1u);
    ASSERT_EQ(op->support1Faces.size(), 1u);
    ASSERT_EQ(op->holdCurve1Edges.size(), 1u);
    ASSERT_EQ(op->support1FaceSurfaces.size(), 1u);
    EXPECT_EQ(op->support1FaceSigns, std::vector<int>{1});
    EXPECT_EQ(op->support1FaceSenses, std::vector<int>{1});
    EXPECT_TRUE(op->support1Faces[0]);
    ExpectPiecesOnFloor(op->holdCurve1PCurves, 0.0, 10.0);

    // The same curve again leaves the data alone.
    const KrxNurbsPCurve* before = op->holdCurve1PCurves[0].Get();
    op->SetSupports(curve, Holder());
    // The address is compared because a curve of the same shape would not show whether the piece
    // was kept or traced again.
    EXPECT_EQ(op->holdCurve1PCurves[0].Get(), before);
}

TEST_F(FilletHoldCurves, ACurveAcrossTwoFacesGivesOnePiecePerFace) {
    // The two squares meet along x = 10, so the joined floor covers x from 0 to 20 with two faces.
    Holder floor(Join({UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0})),
                       UtilityTest::SurfaceBody(UtilityTest::Bilinear({10, 0, 0}, {20, 0, 0}, {10, 10, 0}, {20, 10, 0}))}));
    ASSERT_TRUE(floor);
    op->support2 = floor;
    // The line runs from x = 4 to x = 16 and crosses the seam at x = 10, which splits it into one
    // piece from 4 to 10 and one from 10 to 16.
    Holder curve(UtilityTest::PolylineBody({{4, 5, 2}, {16, 5, 2}}));
    op->SetSupports(Holder(), curve);
    ASSERT_EQ(op->holdCurve2PCurves.size(), 2u);
    ASSERT_EQ(op->support2Faces.size(), 2u);
    ASSERT_EQ(op->holdCurve2Edges.size(), 2u);
    // Both pieces come from the same edge of the hold curve, so that edge is listed twice to keep
    // the lists parallel, while the faces differ.
    EXPECT_EQ(op->holdCurve2Edges[0].Get(), op->holdCurve2Edges[1].Get());
    EXPECT_NE(op->support2Faces[0].Get(), op->support2Faces[1].Get());
    // The limits are the curve's own extent, tighter than the floor's 0 to 20, so a piece that ran
    // on to the floor's border would fail.
    ExpectPiecesOnFloor(op->holdCurve2PCurves, 4.0, 16.0);
}

TEST_F(FilletHoldCurves, MissingCurveOrSupportLeavesEmptyLists) {
    // Leftover entries are planted so that the test shows the lists being cleared, not merely
    // never filled.
    op->support1FaceSigns = {1, 1};
    op->SetSupports(Holder(UtilityTest::PolylineBody({{0, 0, 1}, {1, 0, 1}})), Holder());  // no support
    EXPECT_TRUE(op->holdCurve1PCurves.empty());
    EXPECT_TRUE(op->support1FaceSigns.empty());
    EXPECT_TRUE(op->support1Faces.empty());
}

TEST_F(FilletHoldCurves, FilletCurvesAreHandedOutInSupportOrderAndReorientedOnRequest) {
    Holder wire1(UtilityTest::PolylineBody({{0, 0, 0}, {10, 0, 0}}));
    Holder wire2(UtilityTest::PolylineBody({{0, 5, 5}, {10, 5, 5}}));
    // The wires are set directly, so handing them out can be tested without computing a fillet.
    op->support1TrimWire = wire1;
    op->support2TrimWire = wire2;
    Holder out1, out2;
    op->GetSupports(out1, out2, false);
    EXPECT_EQ(out1.Get(), wire1.Get());
    EXPECT_EQ(out2.Get(), wire2.Get());

    // Only the second hold curve: the second fillet curve comes first.
    op->holdCurve2 = Holder(UtilityTest::PolylineBody({{0, 0, 9}, {1, 0, 9}}));
    op->GetSupports(out1, out2, false);
    EXPECT_EQ(out1.Get(), wire2.Get());
    EXPECT_EQ(out2.Get(), wire1.Get());
    // Without this reset the swapped order would carry over, and out1 below would be the second
    // wire.
    op->holdCurve2.Reset();

    // A keep direction against the input's normal reverses the handed-out
    // curve; the stored wire is not changed.
    op->support1Input = Holder(UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0})));
    op->support1KeepPoint = Krx3DPoint(5, 5, 0);
    Krx3DVector normal;
    // The normal is asked of the body itself, so the test does not depend on which way the
    // bilinear surface happens to face.
    dynamic_cast<HevKrTopBody*>(op->support1Input.Get())->ClosestPoint(op->support1KeepPoint, nullptr, &normal, 0.0);
    op->support1KeepDirection = -normal;
    op->GetSupports(out1, out2, true);
    auto* reversed = dynamic_cast<HevKrTopBody*>(out1.Get());
    ASSERT_NE(reversed, nullptr);
    // A different object must come back, since turning the stored wire in place would change the
    // operator's own result. Wire 1 runs from x = 0 to x = 10, so the copy has to start at 10 and
    // end at 0.
    EXPECT_NE(out1.Get(), wire1.Get());
    Krx3DPoint start, end;
    reversed->GetEndPoints(start, end);
    EXPECT_NEAR(start.DistanceTo(Krx3DPoint(10, 0, 0)), 0.0, 1e-6);
    EXPECT_NEAR(end.DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-6);
    EXPECT_EQ(out2.Get(), wire2.Get());  // no input for support 2
    dynamic_cast<HevKrTopBody*>(wire1.Get())->GetEndPoints(start, end);
    EXPECT_NEAR(start.DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-6);

    // With the keep direction along the normal nothing needs turning, and even with reorientation
    // requested the stored wire itself is handed out.
    op->support1KeepDirection = normal;
    op->GetSupports(out1, out2, true);
    EXPECT_EQ(out1.Get(), wire1.Get());
}

}  // namespace

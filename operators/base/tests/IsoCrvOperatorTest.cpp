#include "operators/base/HevKrTopIsoCrvOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"

#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Objects = std::vector<HevKrRefPtr<HevKrTopObject>>;

// A planar quad face: u from c00 to c10, v from c00 to c01.
HevKrRefPtr<HevKrTopObject> Quad(const Krx3DPoint& c00, const Krx3DPoint& c10, const Krx3DPoint& c01) {
    const Krx3DPoint c11(c10[0] + c01[0] - c00[0], c10[1] + c01[1] - c00[1], c10[2] + c01[2] - c00[2]);
    return HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(UtilityTest::Bilinear(c00, c10, c01, c11)).Get());
}

bool EndPoints(const HevKrRefPtr<HevKrTopObject>& result, Krx3DPoint& start, Krx3DPoint& end) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(result.Get());
    if (body == nullptr) {
        return false;
    }
    body->GetEndPoints(start, end);
    return true;
}

// Both end points, in either order.
void ExpectEnds(const HevKrRefPtr<HevKrTopObject>& result, const Krx3DPoint& a, const Krx3DPoint& b) {
    Krx3DPoint s;
    Krx3DPoint e;
    ASSERT_TRUE(EndPoints(result, s, e));
    const bool same = s.DistanceTo(a) < 1e-6 && e.DistanceTo(b) < 1e-6;
    const bool swapped = s.DistanceTo(b) < 1e-6 && e.DistanceTo(a) < 1e-6;
    EXPECT_TRUE(same || swapped) << s[0] << " " << s[1] << " " << s[2] << " / " << e[0] << " " << e[1] << " " << e[2];
}

TEST(IsoCrvOperator, NoFaceNearThePositionGivesNoResult) {
    const Objects faces{Quad(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0))};
    HevKrTopIsoCrvOperator op(nullptr, 0.01, faces, Krx3DPoint(0.5, 0.5, 0.5), Krx3DVector(1, 0, 0), 0);
    EXPECT_FALSE(op.Execute());
    HevKrRefPtr<HevKrTopObject> result(faces[0].Get());
    op.GetResult(result);
    EXPECT_FALSE(result);
}

TEST(IsoCrvOperator, EmptyInputsAndNullHandlesFailQuietly) {
    for (const Objects& objects : {Objects{}, Objects{nullptr, nullptr}}) {
        HevKrTopIsoCrvOperator op(nullptr, 0.01, objects, Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), 0);
        EXPECT_EQ(op.GetCandidateCount(), 0);
        EXPECT_FALSE(op.Execute());
        HevKrRefPtr<HevKrTopObject> result;
        op.GetResult(result);
        EXPECT_FALSE(result);
    }
    EXPECT_EQ(HevKrTopIsoCrvOperator::ChooseIsoDirection(nullptr, 0, 0, Krx3DVector(1, 0, 0), true), 1);
}

TEST(IsoCrvOperator, SingleFaceGivesThePieceAcrossItsBox) {
    const Objects faces{Quad(Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0), Krx3DPoint(0, 1, 0))};
    HevKrTopIsoCrvOperator op(nullptr, 0.01, faces, Krx3DPoint(0.5, 0.25, 0.001), Krx3DVector(0.9, 0.1, 0), 0);
    ASSERT_TRUE(op.Execute());
    EXPECT_EQ(op.GetPieceCount(), 1);
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    ExpectEnds(result, Krx3DPoint(0, 0.25, 0), Krx3DPoint(2, 0.25, 0));
}

TEST(IsoCrvOperator, DirectionChoiceTable) {
    HevKrRefPtr<HevKrTopObject> body = Quad(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0));
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    dynamic_cast<HevKrTopBody*>(body.Get())->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    HevKrTopFace* face = faces[0].Get();
    const double r = std::sqrt(0.5);
    struct Case {
        double u, v;
        Krx3DVector d;
        bool continuing;
        int want;
    };
    const std::vector<Case> cases = {
        {0.5, 0.5, Krx3DVector(1, 0, 0), false, 0},    // along u
        {0.5, 0.5, Krx3DVector(0, 1, 0), false, 1},    // along v
        {0.5, 0.5, Krx3DVector(r, r, 0), false, 1},    // 45 degrees: v
        {0.5, 0.5, Krx3DVector(-r, r, 0), false, 1},   // 45 degrees, other side
        {0.0, 0.5, Krx3DVector(0, 1, 0), true, 0},     // entered across a u boundary
        {1.0, 0.5, Krx3DVector(0, 1, 0), true, 0},
        {0.5, 1.0, Krx3DVector(1, 0, 0), true, 1},     // entered across a v boundary
        {0.0, 0.5, Krx3DVector(0, 1, 0), false, 1},    // not continuing: direction decides
        {0.0, 0.0, Krx3DVector(1, 0, 0), true, 0},     // a corner: direction decides
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HevKrTopIsoCrvOperator::ChooseIsoDirection(face, c.u, c.v, c.d, c.continuing), c.want)
            << c.u << " " << c.v;
    }
}

TEST(IsoCrvOperator, TwoFacesEnteredAcrossAUBoundaryContinueAlongU) {
    // The second face's u runs along y: entered across its u boundary the
    // curve runs along its u (at constant v), whatever the tangent says.
    const Objects faces{Quad(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0)),
                        Quad(Krx3DPoint(1, 0, 0), Krx3DPoint(1, 1, 0), Krx3DPoint(2, 0, 0))};
    // The position lies on the first face's edge y = 0, so the curve ends
    // on the second face's corner: found through that corner as well.
    HevKrTopIsoCrvOperator op(nullptr, 0.01, faces, Krx3DPoint(0.5, 0.0, 0.0), Krx3DVector(1, 0, 0), 0);
    ASSERT_TRUE(op.Execute());
    EXPECT_EQ(op.GetPieceCount(), 2);
    EXPECT_EQ(op.GetCandidateCount(), 0);
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    ExpectEnds(result, Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0));

    // Entered across the middle of the second face's u boundary.
    const Objects row{Quad(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0)),
                      Quad(Krx3DPoint(1, 0, 0), Krx3DPoint(2, 0, 0), Krx3DPoint(1, 1, 0))};
    HevKrTopIsoCrvOperator across(nullptr, 0.01, row, Krx3DPoint(0.5, 0.3, 0.0), Krx3DVector(1, 0.2, 0), 0);
    ASSERT_TRUE(across.Execute());
    EXPECT_EQ(across.GetPieceCount(), 2);
    across.GetResult(result);
    ExpectEnds(result, Krx3DPoint(0, 0.3, 0), Krx3DPoint(2, 0.3, 0));
}

TEST(IsoCrvOperator, AClosedRingCollectsEachPieceOnce) {
    // Four sides of a square tube, the iso-curve at height 0.5 runs around.
    const Objects faces{Quad(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 0, 1)),
                        Quad(Krx3DPoint(1, 0, 0), Krx3DPoint(1, 1, 0), Krx3DPoint(1, 0, 1)),
                        Quad(Krx3DPoint(1, 1, 0), Krx3DPoint(0, 1, 0), Krx3DPoint(1, 1, 1)),
                        Quad(Krx3DPoint(0, 1, 0), Krx3DPoint(0, 0, 0), Krx3DPoint(0, 1, 1))};
    HevKrTopIsoCrvOperator op(nullptr, 0.01, faces, Krx3DPoint(0.5, 0, 0.5), Krx3DVector(1, 0, 0), 0);
    ASSERT_TRUE(op.Execute());
    EXPECT_EQ(op.GetPieceCount(), 4);
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    Krx3DPoint s;
    Krx3DPoint e;
    ASSERT_TRUE(EndPoints(result, s, e));
    EXPECT_NEAR(s[2], 0.5, 1e-9);
    EXPECT_NEAR(e[2], 0.5, 1e-9);
}

TEST(IsoCrvOperator, TheSameIsoCurveOnACoincidentFaceIsNotCollectedAgain) {
    const Objects faces{Quad(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0)),
                        Quad(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0))};
    HevKrTopIsoCrvOperator op(nullptr, 0.01, faces, Krx3DPoint(0.5, 0.5, 0), Krx3DVector(1, 0, 0), 0);
    ASSERT_TRUE(op.Execute());
    EXPECT_EQ(op.GetPieceCount(), 1);
    EXPECT_EQ(op.GetCandidateCount(), 0);
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    ExpectEnds(result, Krx3DPoint(0, 0.5, 0), Krx3DPoint(1, 0.5, 0));
}

TEST(IsoCrvOperator, ModeOneFollowsOnlyTheFarEndOfANeighbour) {
    // Three faces in a row: from the middle both ends are followed; on each
    // neighbour the piece starts at the entry point, so only its far end is
    // followed (and finds nothing).
    const Objects faces{Quad(Krx3DPoint(-1, 0, 0), Krx3DPoint(0, 0, 0), Krx3DPoint(-1, 1, 0)),
                        Quad(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0)),
                        Quad(Krx3DPoint(1, 0, 0), Krx3DPoint(2, 0, 0), Krx3DPoint(1, 1, 0))};
    HevKrTopIsoCrvOperator op(nullptr, 0.01, faces, Krx3DPoint(0.5, 0.5, 0), Krx3DVector(1, 0, 0), 1);
    ASSERT_TRUE(op.Execute());
    EXPECT_EQ(op.GetPieceCount(), 3);
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    ExpectEnds(result, Krx3DPoint(-1, 0.5, 0), Krx3DPoint(2, 0.5, 0));
}

}  // namespace

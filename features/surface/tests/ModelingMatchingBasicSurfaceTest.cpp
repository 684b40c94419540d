// A matching onto a trimmed reference face with "MatchToBasicSurface": the
// matching goes to the edge of the face's full surface, beyond its trim,
// and the reference face itself is not changed.
#include "features/surface/tests/ModelingMatchingTestSupport.h"

#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTopTrimOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

using namespace ModelingMatchingTest;

// The floor: x in [0, 10], y in [-6, 6], gently curved.
HevKrRefPtr<KrxNurbsDiPar> BasicFloor() {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(Knots(4, 4), Knots(4, 4), 3, false);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double x = 10.0 * i / 3.0, y = -6.0 + 12.0 * j / 3.0;
            s->SetControlPoint(i, j, Krx3DPoint(x, y, 0.01 * x - 0.005 * y * y));
        }
    return s;
}

// A patch beyond the floor's V-end edge y = 6: its V-start side 0.4 above
// that edge, rising away from it.
HevKrRefPtr<KrxNurbsDiPar> BasicPatch() {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(Knots(4, 5), Knots(4, 5), 3, false);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const double x = 1.0 + 8.0 * i / 4.0, y = 6.0 + 6.0 * j / 4.0;
            s->SetControlPoint(i, j, Krx3DPoint(x, y, 0.01 * x - 0.18 + 0.4 + 0.1 * (y - 6.0)));
        }
    return s;
}

class ModelingMatchingBasicSurfaceTest : public Fixture {
protected:
    // The floor cut along y = 0.5, the half y < 0.5 kept, as a host object.
    CRhinoObject* AddTrimmedFloor() {
        HevKrRefPtr<HevKrTopObject> body(UtilityTest::SurfaceBody(floor));
        HevKrRefPtr<HevKrTopObject> cutter(
            UtilityTest::WireBody({UtilityTest::Segment(Krx3DPoint(-1, 0.5, 2), Krx3DPoint(11, 0.5, 2))}));
        HevKrTopTrimParameter record;
        record.m_body = body;
        record.m_trimmingObject = cutter;
        record.m_side = 0;
        record.m_projectionType = 3;
        record.m_reapproximation = 0;
        HevKrTopTrimOperator trim;
        if (trim.Execute(record) != HevKrTopTrimOperator::kSucceeded || !record.m_firstResult ||
            !record.m_secondResult) {
            return nullptr;
        }
        for (const HevKrRefPtr<HevKrTopObject>& piece : {record.m_firstResult, record.m_secondResult}) {
            Krx3DPoint mid;
            Krx3DVector unused;
            dynamic_cast<HevKrTopBody*>(piece.Get())->GetMidPoint(mid, unused);
            if (mid[1] < 0.5) {
                const ON_Brep* brep = OperatorTest::BrepOf(piece.Get());
                return brep != nullptr ? Doc()->AddBrepObject(*brep) : nullptr;
            }
        }
        return nullptr;
    }

    HevKrRefPtr<KrxNurbsDiPar> floor = BasicFloor();
    HevKrRefPtr<KrxNurbsDiPar> patch = BasicPatch();
};

TEST_F(ModelingMatchingBasicSurfaceTest, TheMatchingGoesToTheFullSurfaceAndLeavesTheTrimmedFaceAlone) {
    CRhinoObject* trimmed = AddTrimmedFloor();
    ASSERT_NE(trimmed, nullptr);
    CRhinoObject* matched = AddSurface(patch);
    ASSERT_NE(matched, nullptr);
    HevKrRefPtr<HevKrParList> element = AddMatching(matched, trimmed, 1);
    element->SetBool(HevKrWString(u"MatchToBasicSurface"), true);
    List()->SetInt(HevKrWString(u"ExplicitMatching"), 0);
    op->Refresh(false);
    ASSERT_EQ(op->GetFaceSlotCount(), 2);
    const HevKrTopObject* referenceBody = op->GetSlotBody(1).Get();
    auto* body = dynamic_cast<HevKrTopBody*>(op->GetSlotBody(1).Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_FALSE(faces[0]->IsUntrimmed(true, 0.001));
    // The evaluation already measures against the full surface's edge.
    EXPECT_EQ(op->GetMatchedSides()[0], 1);
    EXPECT_EQ(op->GetReferenceSides()[0], 2);
    EXPECT_NEAR(List()->GetDouble(HevKrWString(u"MatchResultDeviation")), Measure(patch, 1, floor, 2).distance, 1e-6);

    RunMatchingAction(0);
    const Maxima after = Measure(op->GetSlotSurface(0), 1, floor, 2);
    ASSERT_EQ(after.samples, 41);
    EXPECT_LT(after.distance, op->GetPointTolerance());
    EXPECT_LT(after.angle * 180.0 / kPi, op->GetNormalTolerance());
    EXPECT_EQ(op->GetSlotBody(1).Get(), referenceBody);
    EXPECT_TRUE(op->GetSlotSurface(1)->IsEqual(*floor, 1e-12));
    EXPECT_FALSE(faces[0]->IsUntrimmed(true, 0.001));
}

// Without the flag the trimmed face's own edges are the reference: the
// patch does not reach the full surface's edge beyond the trim.
TEST_F(ModelingMatchingBasicSurfaceTest, WithoutTheFlagTheTrimmedFaceIsTheReference) {
    CRhinoObject* trimmed = AddTrimmedFloor();
    ASSERT_NE(trimmed, nullptr);
    CRhinoObject* matched = AddSurface(patch);
    HevKrRefPtr<HevKrParList> element = AddMatching(matched, trimmed, 1);
    op->Refresh(false);
    const HevKrTopObject* referenceBody = op->GetSlotBody(1).Get();
    RunMatchingAction(0);
    EXPECT_GT(Measure(op->GetSlotSurface(0), 1, floor, 2).distance, 0.1);
    EXPECT_EQ(op->GetSlotBody(1).Get(), referenceBody);
}

}  // namespace

// The associative pass after a modelling step: with "MatchAssociative" on,
// a drag of the reference's net runs the matching again so the matched
// boundary follows the moved reference; with it off the matched patch stays
// where the first matching left it.
#include "features/surface/tests/ModelingMatchingTestSupport.h"

#include "model/features/HevKrNurbsParameters.h"

namespace ModelingMatchingTest {
namespace {

class ModelingMatchingAssociativeTest : public Fixture, public ::testing::WithParamInterface<bool> {
protected:
    HevKrRefPtr<HevKrParList> NetElement(int index) {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(HevKrWString(u"ControlPtNurbsSurfaces"), found);
        auto* nets = dynamic_cast<HevKrParArray*>(found.Get());
        HevKrRefPtr<HevKrParList> element;
        if (nets != nullptr) nets->GetElement(index, element);
        return element;
    }
    // The dialog's drag of the whole net: every point of the element lifted
    // by dz, then action code 2.
    void LiftNet(int element, double dz) {
        HevKrParNurbsDiParAccess access(NetElement(element));
        HevKrRefPtr<KrxNurbsDiPar> net;
        ASSERT_TRUE(access.GetSurface(net));
        for (int i = 0; i < net->GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < net->GetNumberOfControlPointsV(); ++j) {
                Krx3DPoint p;
                net->GetControlPoint(i, j, p);
                net->SetControlPoint(i, j, Krx3DPoint(p[0], p[1], p[2] + dz));
            }
        }
        access.SetSurface(net, false);
        List()->SetInt(HevKrWString(u"OperatorType"), 2);
        static_cast<HevKrDatumOperator&>(*op).CheckBuildMode(2);
    }
};

TEST_P(ModelingMatchingAssociativeTest, ADragOfTheReferenceRunsTheMatchingAgainOnlyWhenAssociative) {
    const bool associative = GetParam();
    {
        const HevKrRefPtr<KrxNurbsDiPar> patch = Patch();
        const HevKrRefPtr<KrxNurbsDiPar> reference = Reference();
        CRhinoObject* matchedObject = AddSurface(patch);
        CRhinoObject* referenceObject = AddSurface(reference);
        ASSERT_NE(matchedObject, nullptr);
        ASSERT_NE(referenceObject, nullptr);
        // Both are datums being modelled: each has a net.
        Select(List(), u"SelectedDatums", matchedObject);
        Select(List(), u"SelectedDatums", referenceObject);
        ASSERT_TRUE(AddMatching(matchedObject, referenceObject, 0));
        op->Refresh(false);
        ASSERT_EQ(op->GetSurfaceElementSlots(), (std::vector<int>{0, 1}));
        RunMatchingAction(0);
        ASSERT_LT(Measure(op->GetSlotSurface(0), 1, op->GetSlotSurface(1), 2).distance, op->GetPointTolerance());

        List()->SetBool(HevKrWString(u"MatchAssociative"), associative);
        LiftNet(1, 2.0);
        const HevKrRefPtr<KrxNurbsDiPar> moved = op->GetSlotSurface(1);
        const Maxima after = Measure(op->GetSlotSurface(0), 1, moved, 2);
        ASSERT_EQ(after.samples, 41);
        if (associative) {
            EXPECT_LT(after.distance, op->GetPointTolerance()) << "the matched boundary follows the reference";
        } else {
            EXPECT_NEAR(after.distance, 2.0, 1e-6) << "the matched boundary stays where it was";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, ModelingMatchingAssociativeTest, ::testing::Bool());

}  // namespace
}  // namespace ModelingMatchingTest

// The 20-sample measure of a matched edge between two surfaces, against
// closed forms on planes: two planes meeting along an edge at 30 degrees,
// two parallel planes half a unit apart; and what it draws: the sampled
// boundary in green or red, and with the comb display one comb per
// continuity level at every sample.
#include "features/surface/tests/ModelingMatchingTestSupport.h"

#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "operators/base/tests/UtilityTestSupport.h"

namespace {

using namespace ModelingMatchingTest;

class ModelingMatchingEdgeMeasureTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        container = HevKrTmpDataContainer::GetInstance();
        container->Clear(false, false);
    }
    void TearDown() override {
        container->Clear(false, false);
        Fixture::TearDown();
    }
    // The lines drawn since the last clear, by colour.
    int Lines(int color = -1) const {
        int count = 0;
        for (int i = 0; i < container->GetElementCount(); ++i) {
            HevKrRefPtr<HevKrTmpDataElement> e;
            container->GetElement(i, e);
            if (dynamic_cast<HevKrTmpDataLine*>(e.Get()) != nullptr && (color < 0 || e->color == color)) ++count;
        }
        return count;
    }

    // S: x in [0, 10], y in [0, 5] at height h; its V-start side y = 0.
    static HevKrRefPtr<KrxNurbsDiPar> Plate(double h) {
        return UtilityTest::Bilinear(Krx3DPoint(0, 0, h), Krx3DPoint(10, 0, h), Krx3DPoint(0, 5, h),
                                     Krx3DPoint(10, 5, h));
    }
    // R: from y = 0 (its V-end side) down away at the angle, 5 wide.
    static HevKrRefPtr<KrxNurbsDiPar> Slope(double degrees) {
        const double c = 5.0 * std::cos(degrees * kPi / 180.0), s = 5.0 * std::sin(degrees * kPi / 180.0);
        return UtilityTest::Bilinear(Krx3DPoint(0, -c, -s), Krx3DPoint(10, -c, -s), Krx3DPoint(0, 0, 0),
                                     Krx3DPoint(10, 0, 0));
    }

    HevKrTmpDataContainer* container = nullptr;
};

TEST_F(ModelingMatchingEdgeMeasureTest, PlanesMeetingAtThirtyDegrees) {
    double d = -1, n = -1, k = -1, g = -1;
    op->MeasureMatchEdge(Plate(0.0).Get(), Slope(30.0).Get(), 1, 2, 1, d, n, k, g);
    EXPECT_NEAR(d, 0.0, 1e-9);
    EXPECT_NEAR(n, 30.0 * kPi / 180.0, 1e-9);
    EXPECT_NEAR(k, 0.0, 1e-12);
    EXPECT_NEAR(g, 0.0, 1e-12);
    // 19 segments of the boundary, red: the normals are out of tolerance.
    EXPECT_EQ(Lines(), 19);
    EXPECT_EQ(Lines(MakeTmpDataColor(255, 0, 0)), 19);
    container->Clear(false, false);
    // As a G0 matching the same edge is within tolerance: green.
    op->MeasureMatchEdge(Plate(0.0).Get(), Slope(30.0).Get(), 1, 2, 0, d, n, k, g);
    EXPECT_EQ(Lines(MakeTmpDataColor(0, 255, 0)), 19);
}

TEST_F(ModelingMatchingEdgeMeasureTest, ParallelPlanesHalfAUnitApart) {
    double d = -1, n = -1, k = -1, g = -1;
    op->MeasureMatchEdge(Plate(0.5).Get(), Slope(0.0).Get(), 1, 2, 2, d, n, k, g);
    EXPECT_NEAR(d, 0.5, 1e-9);
    EXPECT_NEAR(n, 0.0, 1e-9);
    EXPECT_NEAR(k, 0.0, 1e-12);
    EXPECT_EQ(Lines(MakeTmpDataColor(255, 0, 0)), 19);
}

TEST_F(ModelingMatchingEdgeMeasureTest, TheCombsFollowTheContinuity) {
    List()->SetBool(HevKrWString(u"MatchCombDisplay"), true);
    const int expected[4] = {19 + 20, 19 + 40, 19 + 60, 19 + 80};
    for (int c = 0; c < 4; ++c) {
        container->Clear(false, false);
        double d, n, k, g;
        op->MeasureMatchEdge(Plate(0.0).Get(), Slope(30.0).Get(), 1, 2, c, d, n, k, g);
        EXPECT_EQ(Lines(), expected[c]) << c;
        // The distance teeth are green, from the first level on the normal
        // teeth yellow (30 degrees out of tolerance).
        EXPECT_EQ(Lines(MakeTmpDataColor(255, 255, 0)), c > 0 ? 20 : 0) << c;
    }
}

TEST_F(ModelingMatchingEdgeMeasureTest, MissingSurfacesOrSidesMeasureNothing) {
    double d = -1, n = -1, k = -1, g = -1;
    op->MeasureMatchEdge(nullptr, Slope(30.0).Get(), 1, 2, 1, d, n, k, g);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(n, 0.0);
    op->MeasureMatchEdge(Plate(0.0).Get(), Slope(30.0).Get(), -1, 2, 1, d, n, k, g);
    EXPECT_EQ(d, 0.0);
    op->MeasureMatchEdge(Plate(0.0).Get(), Slope(30.0).Get(), 1, -1, 1, d, n, k, g);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(Lines(), 0);
}

}  // namespace

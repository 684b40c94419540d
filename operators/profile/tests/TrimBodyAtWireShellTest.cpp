// The body-by-curve cut behind its operator shell: pieces listed or joined,
// the side, the pre-projection fallback and missing inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kernel/curves/KrxWire.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "operators/profile/tests/TrimPlateFixture.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "topology/HevKrTopFace.h"

namespace {

class TrimBodyAtWireShell : public TrimPlateTest {
protected:
    // Across the plate along y = 1, on it.
    static HevKrRefPtr<HevKrTopBody> Line() { return UtilityTest::PolylineBody({{-1, 1, 0}, {5, 1, 0}}); }
};

double Area(const HevKrTopBody* body) {
    if (body == nullptr) return -1.0;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    double a = 0.0;
    for (const auto& f : faces) a += f->GetArea();
    return a;
}

TEST_F(TrimBodyAtWireShell, BothSidesAreListedAndJoinedIntoOne) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrTopTrimBodyAtWire op(Plate(), Line(), nullptr, config.Get(), false, false, true);
    op.SetSidePoint(Krx3DPoint(2, 1, 0), Krx3DVector(0, 0, 1), 0);
    op.SetSide(0);
    ASSERT_TRUE(op.Execute());
    std::vector<HevKrRefPtr<HevKrTopBody>> pieces(3);
    op.GetResults(pieces);
    ASSERT_EQ(pieces.size(), 2u);
    std::vector<double> areas{Area(pieces[0].Get()), Area(pieces[1].Get())};
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 4.0, 1e-3);
    EXPECT_NEAR(areas[1], 8.0, 1e-3);
    HevKrRefPtr<HevKrTopObject> joined;
    op.GetResult(joined);
    HevKrRefPtr<HevKrTopBody> joinedBody;
    joinedBody = joined;
    ASSERT_TRUE(joinedBody);
    EXPECT_EQ(joinedBody->GetNumberOfFaces(), 2);
    EXPECT_NEAR(Area(joinedBody.Get()), 12.0, 1e-3);
    HevKrRefPtr<HevKrTopBody> trimmed;
    op.GetTrimmedBody(trimmed);
    ASSERT_TRUE(trimmed);
    EXPECT_NEAR(Area(trimmed.Get()), Area(pieces[0].Get()), 1e-9);

    // One side: one piece, handed out as it is.
    HevKrTopTrimBodyAtWire one(Plate(), Line(), nullptr, config.Get(), false, false, true);
    one.SetSidePoint(Krx3DPoint(2, 1, 0), Krx3DVector(0, 0, 1), 0);
    one.SetSide(1);
    ASSERT_TRUE(one.Execute());
    HevKrRefPtr<HevKrTopObject> single;
    one.GetResult(single);
    HevKrRefPtr<HevKrTopBody> singleBody;
    singleBody = single;
    ASSERT_TRUE(singleBody);
    const double a = Area(singleBody.Get());
    EXPECT_TRUE(std::fabs(a - 4.0) < 1e-3 || std::fabs(a - 8.0) < 1e-3) << a;
}

// A curve above the plate, projected before the cut: when the projection
// operator gives a curve with as many wires it cuts (lying on the plate),
// otherwise the given curve cuts, projected by the cut itself. Either way
// the plate is cut along y = 1.
TEST_F(TrimBodyAtWireShell, APreProjectedCurveOrTheGivenOneCuts) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrRefPtr<HevKrTopBody> above = UtilityTest::PolylineBody({{-1, 1, 2}, {5, 1, 2}});
    HevKrTopTrimBodyAtWire op(Plate(), above, nullptr, config.Get(), true, true, true);
    const HevKrRefPtr<HevKrTopBody>& cutting = op.GetCuttingCurve();
    ASSERT_TRUE(cutting);
    if (cutting.Get() == above.Get()) {
        EXPECT_TRUE(op.CutProjectsCurve());
    } else {
        EXPECT_FALSE(op.CutProjectsCurve());
        EXPECT_LT(cutting->ClosestPoint(Krx3DPoint(2, 1, 0), nullptr, nullptr, 0.0), 0.01);
    }
    op.SetSidePoint(Krx3DPoint(2, 1, 2), Krx3DVector(0, 0, 1), 0);
    op.SetSide(0);
    ASSERT_TRUE(op.Execute());
    std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
    op.GetResults(pieces);
    ASSERT_EQ(pieces.size(), 2u);
    std::vector<double> areas{Area(pieces[0].Get()), Area(pieces[1].Get())};
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 4.0, 1e-2);
    EXPECT_NEAR(areas[1], 8.0, 1e-2);
}

// The pre-projection lies on the plate under the curve and runs like the
// curve, whichever way the curve is given.
TEST_F(TrimBodyAtWireShell, ThePreProjectionRunsLikeTheCurve) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward);
        const Krx3DPoint a(-1, 1, 2), b(5, 1, 2);
        HevKrRefPtr<HevKrTopBody> curve = forward ? UtilityTest::PolylineBody({a, b}) : UtilityTest::PolylineBody({b, a});
        HevKrRefPtr<HevKrTopBody> projected;
        PreProjectTrimCurve(projected, curve, Plate(), nullptr, config.Get());
        ASSERT_TRUE(projected);
        EXPECT_EQ(projected->GetNumberOfWires(), 1);
        HevKrRefPtr<KrxWire> wire;
        projected->GetOrientedEdgeWire(wire);
        ASSERT_TRUE(wire);
        Krx3DPoint start, end;
        Krx3DVector t;
        wire->GetStartPointAndTangent(start, &t);
        wire->GetEndPointAndTangent(end, &t);
        for (const Krx3DPoint& p : {start, end}) {
            EXPECT_NEAR(p[1], 1.0, 1e-3);
            EXPECT_NEAR(p[2], 0.0, 1e-3);
        }
        // The plate spans x in [0, 4]: the projection starts at the end the
        // curve starts from.
        EXPECT_NEAR(start[0], forward ? 0.0 : 4.0, 1e-3);
        EXPECT_NEAR(end[0], forward ? 4.0 : 0.0, 1e-3);
        EXPECT_EQ(HevKrTopTrimBodyAtWire(Plate(), curve, nullptr, config.Get(), true, true, true)
                      .CutProjectsCurve(),
                  false);
    }
}

// Without the body or the curve there is no cut: the setters change nothing,
// Execute answers false and the outputs stay empty.
TEST_F(TrimBodyAtWireShell, MissingInputsGiveNoCut) {
    for (bool noBody : {true, false}) {
        SCOPED_TRACE(noBody);
        HevKrTopTrimBodyAtWire op(noBody ? HevKrRefPtr<HevKrTopBody>() : Plate(),
                                  noBody ? Line() : HevKrRefPtr<HevKrTopBody>(), nullptr, nullptr, true, true, true);
        op.SetSidePoint(Krx3DPoint(2, 1, 0), Krx3DVector(0, 0, 1), 7);
        op.SetSide(0);
        op.SetTolerances(0.1, 0.1);
        op.SetIgnoreSidePoint(true);
        op.SetCutWidth(5.0);
        EXPECT_EQ(op.GetSideIndex(), 0);
        EXPECT_FALSE(op.Execute());
        HevKrRefPtr<HevKrTopObject> result = Plate();
        op.GetResult(result);
        EXPECT_FALSE(result);
        std::vector<HevKrRefPtr<HevKrTopBody>> pieces(1);
        op.GetResults(pieces);
        EXPECT_TRUE(pieces.empty());
        HevKrRefPtr<HevKrTopBody> trimmed;
        op.GetTrimmedBody(trimmed);
        EXPECT_FALSE(trimmed);
    }
}

}  // namespace

// Face pairs along a chain that meet only at a junction are passed over before
// their search: the run with the passing over gives what the run searching
// every pair gives (the same faces, the same fillet face areas), the joined
// result has the peer's faces and free boundary, and the fillet lies where the
// rolling ball puts it. The bound itself: strips that touch at one place are
// passed over, strips that share a run of centres are not.
#include <gtest/gtest.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/HevKrFilletCellBoxes.h"
#include "operators/fillet/tests/FilletTwinRuns.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"

namespace {

namespace tb = OrvaneTestBreps;

class FilletChainPairCulling : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrTopFilletOperator::diagonalCulling = true;
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

tb::Face WholeFace(const tb::Surface& s) {
    tb::Face f;
    f.surface = s;
    f.loops.push_back(tb::DomainLoop(0.0, 0.0, 1.0, 1.0));
    return f;
}

// A floor and a wall at 90 degrees along x whose edge is cut at `cuts` on the
// floor and at `wallCuts` on the wall (the faces of both supports need not end
// at the same places), both 60 across.
tb::FilletPair StaggeredFold(const std::vector<double>& cuts, const std::vector<double>& wallCuts) {
    tb::FilletPair p;
    p.name = "staggered fold";
    p.first.name = "floor";
    p.second.name = "wall";
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        p.first.faces.push_back(WholeFace(tb::Bilinear({cuts[k], 0, 0}, {cuts[k + 1] - cuts[k], 0, 0}, {0, 60, 0})));
    }
    for (std::size_t k = 0; k + 1 < wallCuts.size(); ++k) {
        p.second.faces.push_back(
            WholeFace(tb::Bilinear({wallCuts[k], 0, 0}, {0, 0, 60}, {wallCuts[k + 1] - wallCuts[k], 0, 0})));
    }
    p.firstToward = {0, 0, 1};
    p.secondToward = {0, 1, 0};
    // The sewn edge is cut wherever either support's faces end.
    std::vector<double> all = cuts;
    all.insert(all.end(), wallCuts.begin(), wallCuts.end());
    std::sort(all.begin(), all.end());
    p.chainEdges = static_cast<int>(std::unique(all.begin(), all.end()) - all.begin()) - 1;
    p.centreDistance = [](const std::array<double, 3>& q, double r) { return std::hypot(q[1] - r, q[2] - r); };
    return p;
}

struct CullingOutcome {
    int faces = 0;
    double freeBoundary = 0.0;
    std::vector<double> areas;  // of the fillet's faces, ascending
    TopoDS_Shape fillet;
};

CullingOutcome RunOn(const tb::FilletTwins& twins, double r, bool culling) {
    HevKrTopFilletOperator::diagonalCulling = culling;
    HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, r, false);
    int trimmed = 0;
    CullingOutcome out;
    EXPECT_TRUE(op->Run(trimmed));
    HevKrTopFilletOperator::ObjectHolder assembled;
    op->GetAssembledResult(assembled);
    const ON_Brep* joined = assembled ? OperatorTest::BrepOf(assembled.Get()) : nullptr;
    const ON_Brep* fillet = op->resultCopy ? OperatorTest::BrepOf(op->resultCopy.Get()) : nullptr;
    if (joined == nullptr || fillet == nullptr) {
        ADD_FAILURE() << "no result";
        return out;
    }
    TopoDS_Shape joinedShape;
    EXPECT_TRUE(zh::ToShape(*joined, 1e-6, joinedShape));
    const fillet_twins::JoinedCount count = fillet_twins::CountOf(joinedShape);
    out.faces = count.faces;
    out.freeBoundary = count.freeBoundary;
    EXPECT_TRUE(zh::ToShape(*fillet, 1e-6, out.fillet));
    for (const TopoDS_Face& f : fillet_twins::FacesOf(out.fillet)) {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(f, props);
        out.areas.push_back(props.Mass());
    }
    std::sort(out.areas.begin(), out.areas.end());
    return out;
}

// Folds in strips at several angles, strips of both supports ending at other
// places, a closed ring of faces, and a box corner, where three faces meet at
// the chain's junction.
TEST_F(FilletChainPairCulling, PassingOverJunctionPairsChangesNoResult) {
    struct Case {
        tb::FilletPair pair;
        double r;
        bool closedForm;
    };
    const Case cases[] = {
        {tb::Fold(90.0, 16), 6.0, true},
        {tb::Fold(60.0, 7), 4.0, true},
        {tb::Fold(120.0, 5), 9.0, true},
        {StaggeredFold({0, 20, 50, 80}, {0, 35, 50, 80}), 5.0, true},
        {StaggeredFold({0, 13, 31, 47, 70}, {0, 13, 31, 47, 70}), 3.0, true},
        {tb::PostInHoledFloor(16, 12.0), 4.0, true},
        {tb::BoxCorner(), 4.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pair.name << ", r " << c.r);
        const tb::FilletTwins twins = tb::BuildPair(c.pair);
        const CullingOutcome all = RunOn(twins, c.r, false);
        const CullingOutcome passed = RunOn(twins, c.r, true);
        EXPECT_EQ(passed.faces, all.faces);
        EXPECT_NEAR(passed.freeBoundary, all.freeBoundary, 1e-6 * all.freeBoundary);
        ASSERT_EQ(passed.areas.size(), all.areas.size());
        for (std::size_t k = 0; k < all.areas.size(); ++k) EXPECT_NEAR(passed.areas[k], all.areas[k], 1e-6 * all.areas[k]);

        const fillet_twins::PeerFillet peer = fillet_twins::PeerFilletOf(twins, c.r, true);
        ASSERT_TRUE(peer.done) << peer.error;
        const fillet_twins::JoinedCount theirs = fillet_twins::CountOf(peer.shape);
        EXPECT_EQ(passed.faces, theirs.faces);
        EXPECT_NEAR(passed.freeBoundary, theirs.freeBoundary, 0.01 * theirs.freeBoundary);
        if (c.closedForm) {
            const double error =
                fillet_twins::RadiusError(fillet_twins::FacesOf(passed.fillet), c.pair, twins, c.r, 20);
            EXPECT_LE(error, 0.01 + 0.003 * c.r);
        }
    }
}

// The run keeps its fitted surfaces (their rails meet the supports).
class RailRun : public HevKrTopFilletOperator310 {
public:
    RailRun() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}
    void TrimSupportsAlongContacts(RunLists& lists) override {
        fitted = lists.surfaces;
        HevKrTopFilletOperator310::TrimSupportsAlongContacts(lists);
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> fitted;
};

// Along a fold in many strips the rail's foot passes from strip to strip: the
// angle the run reports between the fillet and its supports is the largest
// along the rails, against the planes' normals in closed form.
TEST_F(FilletChainPairCulling, TheReportedRailAngleIsTheLargestAlongAChain) {
    for (const double angle : {90.0, 60.0}) {
        SCOPED_TRACE(angle);
        const tb::FilletPair pair = tb::Fold(angle, 16);
        const tb::FilletTwins twins = tb::BuildPair(pair);
        HevKrRefPtr<RailRun> op = HevKrMakeRef<RailRun>();
        op->SetRadii(6.0, 6.0, 1.5, 0);
        op->support1 = HevKrRefPtr<HevKrTopObject>(UtilityTest::BrepBody(*twins.first.brep));
        op->support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::BrepBody(*twins.second.brep));
        op->support1Orientation = twins.sign1;
        op->support2Orientation = twins.sign2;
        op->firstAttempt = true;
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
        op->SetTrimOptions(1, 1, 0);
        int trimmed = 0;
        ASSERT_TRUE(op->Run(trimmed));
        ASSERT_FALSE(op->fitted.empty());
        const double a = angle * M_PI / 180.0;
        const Krx3DVector floorNormal(0, 0, 1), wallNormal(0, std::sin(a), -std::cos(a));
        double largest = 0.0;
        for (const auto& s : op->fitted) {
            double u0, u1, v0, v1;
            s->GetDomain(u0, u1, v0, v1);
            for (double v : {v0, v1}) {
                for (int i = 0; i <= 20000; ++i) {
                    const double uv[2] = {u0 + (u1 - u0) * i / 20000.0, v};
                    std::vector<double> S, Su, Sv;
                    s->EvaluateFirst(uv, S, Su, Sv);
                    const Krx3DPoint p(S[0], S[1], S[2]);
                    const Krx3DVector n = Krx3DVector(Su[0], Su[1], Su[2]).Cross(Krx3DVector(Sv[0], Sv[1], Sv[2]));
                    const double offFloor = std::fabs(p[2]);
                    const double offWall = std::fabs(p[1] * wallNormal[1] + p[2] * wallNormal[2]);
                    largest = std::max(largest, n.LineAngleTo(offFloor <= offWall ? floorNormal : wallNormal));
                }
            }
        }
        EXPECT_GE(op->resultAngleDeviation, largest - 2e-5);
        EXPECT_LE(op->resultAngleDeviation, largest + 2e-5);
    }
}

TEST(FilletCentreRunBound, OnlyStripsTouchingAtOnePlaceArePassedOver) {
    using fillet_test::MakePlane;
    const double r = 5.0;
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    // Floor strips over x in [a, b], y in [0, 50]; wall strips over x in [a, b], z in [0, 50].
    auto floor = [&](double a, double b) { return MakePlane(o, x, y, a, b, 0.0, 50.0); };
    auto wall = [&](double a, double b) { return MakePlane(o, x, z, a, b, 0.0, 50.0); };
    struct Case {
        double a0, a1, b0, b1;
        bool passed;
    };
    const Case cases[] = {
        {0, 10, 10, 20, true},     // neighbours across a junction
        {10, 20, 0, 10, true},     // the same the other way
        {0, 10, 9.99, 20, false},  // a run of 0.01 shared
        {0, 10, 0, 10, false},     // the pair of the same place
        {0, 10, 5, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a0 << " " << c.a1 << " / " << c.b0 << " " << c.b1);
        HevKrRefPtr<KrxNurbsDiPar> s1 = floor(c.a0, c.a1), s2 = wall(c.b0, c.b1);
        const HevKrFilletCentreBoxes b1 = HevKrFilletBallCentres(*s1, r, 0.02), b2 = HevKrFilletBallCentres(*s2, r, 0.02);
        EXPECT_EQ(HevKrFilletCentreRunsAtMost(*s1, b1, *s2, b2, r, 1e-7), c.passed);
    }
    // Strips of one plane: their normals are parallel, the centres of a ball
    // on both need not move along one axis, and nothing is passed over.
    HevKrRefPtr<KrxNurbsDiPar> s1 = floor(0, 10), s2 = floor(10, 20);
    EXPECT_FALSE(HevKrFilletCentreRunsAtMost(*s1, HevKrFilletBallCentres(*s1, r, 0.02), *s2,
                                             HevKrFilletBallCentres(*s2, r, 0.02), r, 1e-7));
}

}  // namespace

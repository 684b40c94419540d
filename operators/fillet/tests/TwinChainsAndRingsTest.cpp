// Fillets along chains of many edges: open chains on folds of several angles cut
// into 1, 4 and 16 strips, closed rings round a post (a cylinder) in 1, 4 and 16
// faces, and the bicubic pair; against OpenCASCADE's fillet of the same faces sewn
// into one shell: the joined result has the peer's faces and, within 1 %, its free
// boundary and its area, and is valid.
#include <gtest/gtest.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/tests/FilletTwinRuns.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"

namespace twin_chains_and_rings_test {

class TwinChainsAndRings : public UtilityTest::FreshFactoryTest {};

double AreaOf(const TopoDS_Shape& shape) {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(shape, properties, 1e-7);
    return properties.Mass();
}

TEST_F(TwinChainsAndRings, ChainsAndRingsOfManyEdgesGiveThePeersResult) {
    namespace tb = OrvaneTestBreps;
    struct Case {
        tb::FilletPair pair;
        double r;
        bool heldEnds;
    };
    std::vector<Case> cases;
    for (double angle : {60.0, 90.0, 120.0}) {
        for (int strips : {1, 4, 16}) cases.push_back({tb::Fold(angle, strips), angle == 90.0 ? 6.0 : 4.0, false});
    }
    for (int faces : {1, 4, 16}) cases.push_back({tb::PostInHoledFloor(faces, 12.0), 4.0, false});
    cases.push_back({tb::BicubicOnSEdge(), 3.0, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pair.name << ", r " << c.r);
        const tb::FilletTwins twins = tb::BuildPair(c.pair);
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, c.r, c.heldEnds);
        int trimmed = 0;
        ASSERT_TRUE(op->Run(trimmed));
        EXPECT_EQ(trimmed, 3);
        const fillet_twins::PeerFillet peer = fillet_twins::PeerFilletOf(twins, c.r, true);
        ASSERT_TRUE(peer.done) << peer.error;
        HevKrTopFilletOperator::ObjectHolder assembled;
        op->GetAssembledResult(assembled);
        const ON_Brep* joined = assembled ? OperatorTest::BrepOf(assembled.Get()) : nullptr;
        ASSERT_NE(joined, nullptr);
        TopoDS_Shape joinedShape;
        ASSERT_TRUE(zh::ToShape(*joined, 1e-6, joinedShape));
        EXPECT_TRUE(BRepCheck_Analyzer(joinedShape).IsValid());
        const fillet_twins::JoinedCount ours = fillet_twins::CountOf(joinedShape);
        const fillet_twins::JoinedCount theirs = fillet_twins::CountOf(peer.shape);
        EXPECT_EQ(ours.faces, theirs.faces);
        EXPECT_NEAR(ours.freeBoundary, theirs.freeBoundary, 0.01 * theirs.freeBoundary);
        const double area = AreaOf(joinedShape), peerArea = AreaOf(peer.shape);
        EXPECT_NEAR(area, peerArea, 0.01 * peerArea);
    }
}

}  // namespace twin_chains_and_rings_test

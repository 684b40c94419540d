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
#include "operators/fillet/tests/FilletTwinChecks.h"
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
        const fillet_twins::CheckedRun run = fillet_twins::ExpectThePeersResult(twins, c.r, c.heldEnds);
        if (run.joined.IsNull()) continue;
        const double area = AreaOf(run.joined), peerArea = AreaOf(run.peer);
        EXPECT_NEAR(area, peerArea, 0.01 * peerArea);
    }
}

}  // namespace twin_chains_and_rings_test

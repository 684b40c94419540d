// The fillet run on supports built twice (the same B-spline faces as stand-in
// supports and as one sewn OpenCASCADE shell) against OpenCASCADE's fillet of the
// shell's chain: the joined result has the peer's faces and, within 1 %, its free
// boundary, is valid, and its fillet faces lie where the rolling ball puts them
// (the closed form on the post and the sphere, else the ball on the face's normal
// against both supports).
#include <gtest/gtest.h>

#include <BRepCheck_Analyzer.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/tests/FilletTwinChecks.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"

namespace {

class FilletTwinSupports : public UtilityTest::FreshFactoryTest {};

// Curved supports whose contact curves the support trims cut along: bicubic
// patches at radii across the range where the trims reach the patches' ends, a
// sphere cap and a post of other sizes than the benches', the bench's cap at a radius
// whose contact circle meets the trimmed hole in two halves, a leaning fold in strips.
TEST_F(FilletTwinSupports, TheJoinedResultHasThePeersFacesAndFreeBoundary) {
    namespace tb = OrvaneTestBreps;
    struct Case {
        tb::FilletPair pair;
        double r;
        bool heldEnds;
    };
    const Case cases[] = {
        {tb::BicubicOnSEdge(), 2.0, true},
        {tb::BicubicOnSEdge(), 5.0, true},
        {tb::BicubicOnSEdge(), 7.0, true},
        {tb::SphereCapOnFloor(1, 25.0, 5.0), 6.0, false},
        {tb::SphereCapOnFloor(1, 20.0, 10.0), 10.0, false},
        {tb::PostInHoledFloor(1, 15.0, 40.0, 80.0), 3.0, false},
        {tb::Fold(75.0, 3), 4.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pair.name << ", r " << c.r);
        const tb::FilletTwins twins = tb::BuildPair(c.pair);
        const fillet_twins::CheckedRun run = fillet_twins::ExpectThePeersResult(twins, c.r, c.heldEnds);
        if (run.fillet.IsNull()) continue;
        const double error = fillet_twins::RadiusError(fillet_twins::FacesOf(run.fillet), c.pair, twins, c.r, 20);
        EXPECT_LE(error, 0.01 + 0.003 * c.r);
    }
}

}  // namespace

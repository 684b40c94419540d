// The fillet between a floor and a surface of revolution standing in its hole,
// the support's band ending at a parallel anywhere from near the pole down to
// just above the fillet's contact (where the boundary ring lies concentric
// beside the cut): against OpenCASCADE's fillet of the same faces sewn into one
// shell, the joined result has the peer's faces and, within 1 %, its free
// boundary, and is valid; the fillet lies where the rolling ball puts it.
#include <gtest/gtest.h>

#include <BRepCheck_Analyzer.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/tests/FilletTwinChecks.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"

namespace fillet_sphere_zone_test {

class FilletSphereZone : public UtilityTest::FreshFactoryTest {};

constexpr double kPi = 3.14159265358979323846;

// The radius whose contact with the sphere (radius R, centre depth below the
// floor) lies at the latitude (degrees): the ball of radius r touching the floor
// has its centre at height r and R + r from the sphere's centre.
double RadiusAtLatitude(double R, double depth, double latitude) {
    const double s = std::sin(latitude * kPi / 180.0);
    return (R * s - depth) / (1.0 - s);
}

TEST_F(FilletSphereZone, BandsEndingAnywhereAboveTheContactGiveThePeersResult) {
    namespace tb = OrvaneTestBreps;
    struct Case {
        tb::FilletPair pair;
        double r;
    };
    std::vector<Case> cases;
    // The sphere of radius 20 at depths 2 and 10, its band ending near the pole,
    // midway and just above the contact; radii from small to near the largest
    // that rolls under the band's top.
    for (double depth : {2.0, 10.0}) {
        for (double top : {80.0, 55.0, 42.0, 36.0}) {
            const tb::FilletPair pair = tb::SphereCapOnFloor(1, 20.0, depth, 100.0, top);
            cases.push_back({pair, 2.0});
            // The contact a degree below the top (high bands: a radius the
            // floor still holds).
            cases.push_back({pair, std::min(20.0, RadiusAtLatitude(20.0, depth, top - 1.0))});
        }
    }
    cases.push_back({tb::SphereCapOnFloor(1, 25.0, 15.0, 100.0, 50.0), 4.0});
    // A post whose top lies just above the contact (at the height of the radius).
    cases.push_back({tb::PostInHoledFloor(1, 12.0, 5.0, 60.0), 4.0});
    cases.push_back({tb::PostInHoledFloor(4, 12.0, 5.0, 60.0), 4.5});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pair.name << " (" << c.pair.second.name << "), r " << c.r);
        const tb::FilletTwins twins = tb::BuildPair(c.pair);
        const fillet_twins::CheckedRun run = fillet_twins::ExpectThePeersResult(twins, c.r, false);
        if (run.fillet.IsNull()) continue;
        const double error = fillet_twins::RadiusError(fillet_twins::FacesOf(run.fillet), c.pair, twins, c.r, 20);
        EXPECT_LE(error, 0.01 + 0.003 * c.r);
    }
}

}  // namespace fillet_sphere_zone_test

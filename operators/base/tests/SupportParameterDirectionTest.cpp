// The parameter direction of a support face that a run of foot points
// follows, on the face [0, 10] x [0, 10] of the plane z = 0 (its parameter
// box [0, 1] x [0, 1]).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "operators/base/HevKrSupportPreparation.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

HevKrRefPtr<HevKrTopFace> SupportDirectionFace() {
    HevKrRefPtr<HevKrTopBody> body =
        UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}));
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    return faces.empty() ? HevKrRefPtr<HevKrTopFace>() : faces[0];
}

TEST(SupportParameterDirection, RunsAgainstTheFacesParameterBox) {
    const HevKrRefPtr<HevKrTopFace> face = SupportDirectionFace();
    ASSERT_TRUE(face);
    using Run = std::vector<std::pair<double, double>>;
    struct Case {
        Run points;
        int direction;
        bool iso;
        int side;
    };
    const std::vector<Case> cases = {
        {{{0.0, 0.1}, {0.0, 0.5}, {0.0, 0.9}}, 0, true, 0},                 // constant u on the start side
        {{{0.5, 0.1}, {0.5, 0.5}, {0.5, 0.9}}, 0, true, -1},                // constant u inside
        {{{0.1, 1.0}, {0.5, 1.0}, {0.9, 1.0}}, 1, true, 1},                 // constant v on the end side
        {{{0.1, 0.2}, {0.5, 0.3}, {0.9, 0.35}}, 1, false, -1},              // mostly along u
        {{{0.2, 0.1}, {0.25, 0.5}, {0.3, 0.9}}, 0, false, -1},              // mostly along v
        {{{0.1, 0.5}, {0.5, 0.5}, {0.6, 0.5}, {0.2, 0.5}}, -2, false, -1},  // it turns back
        {{{0.5, 0.5}}, -1, false, -1},                                      // one point
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        bool iso = !cases[k].iso;
        int side = 7;
        EXPECT_EQ(DetectSupportParameterDirection(cases[k].points, face, &iso, &side), cases[k].direction) << k;
        EXPECT_EQ(iso, cases[k].iso) << k;
        EXPECT_EQ(side, cases[k].side) << k;
    }
    EXPECT_EQ(DetectSupportParameterDirection({{0.1, 0.5}, {0.9, 0.5}}, HevKrRefPtr<HevKrTopFace>()), -1);
}

}  // namespace

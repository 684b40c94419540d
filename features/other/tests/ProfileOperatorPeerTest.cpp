// A circle swept along a 3-span spine by the profile feature against
// OpenCASCADE's pipe shell on the same curves: the largest distance between
// the two surfaces over 50 x 10 samples stays within the approximation
// tolerance (the figure is printed either way).
#include "features/other/tests/ProfilePeerScene.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(ProfileOperatorPeer, CircleAlongAThreeSpanSpineMatchesThePipeShell) {
    profile_peer::Scene scene(3);
    ASSERT_EQ(scene.op->Execute(0), 0);
    TopoDS_Shape peer;
    ASSERT_TRUE(scene.BuildPeer(peer));
    const double worst = scene.LargestDistance(scene.op->GetResult(), peer, 50, 10);
    std::printf("largest distance from the pipe shell: %.6g (tolerance %.6g)\n", worst, scene.Tolerance());
    ASSERT_GE(worst, 0.0);
    EXPECT_LE(worst, scene.Tolerance());
}

}  // namespace

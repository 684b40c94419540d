// Position-only fills of free boundaries over a table of bows, span counts,
// waves and corner layouts: the patch is made, its border meets the four
// boundaries within the position tolerance (measured both ways by brute
// force on OpenCASCADE twins, apart from the fill's own figures).
#include <gtest/gtest.h>

#include "operators/segments/tests/HFillFreeBoundaries.h"

using namespace HFillTest;

namespace {

struct Member {
    const char* name;
    double bow;
    int spans;
    double wave;
    std::vector<double> corners;
};

const std::vector<double> kSkewed{0, 0, 0, 90, -8, 5, 120, 70, -6, 10, 85, 12};
const std::vector<double> kLong{0, 0, 0, 200, 0, -10, 205, 40, 3, -4, 42, 8};
const std::vector<double> kSquare{0, 0, 0, 60, 0, 0, 60, 60, 0, 0, 60, 0};

TEST(HFillFreeBoundary, BorderMeetsBoundariesOverTable) {
    const Member table[] = {
        {"flat square, straight", 0.0, 1, 0.0, kSquare},
        {"skewed, slight bow", 0.05, 1, 0.0, kSkewed},
        {"skewed, deep bow", 0.22, 1, 0.0, kSkewed},
        {"long, bowed", 0.15, 1, 0.0, kLong},
        {"skewed, 3 spans waved", 0.1, 3, 1.5, kSkewed},
        {"long, 8 spans waved", 0.08, 8, 2.0, kLong},
        {"square, 12 spans waved", 0.12, 12, 0.8, kSquare},
    };
    const double tolerance = 0.001;
    for (const Member& m : table) {
        SCOPED_TRACE(m.name);
        const HFillFree::Boundary boundary = HFillFree::MakeBoundary(m.bow, m.spans, m.wave, m.corners);
        auto fill = MakeFill(boundary.bodies, {0, 0, 0, 0});
        fill->SetTolerances(tolerance, NewNormalTolerance(), 0.1, 0.1);
        ASSERT_EQ(fill->Run(), 0);
        const HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
        ASSERT_TRUE(patch);
        const double miss = HFillFree::BorderMiss(boundary.twins, HFillFree::Twin(patch));
        EXPECT_LE(miss, tolerance);
    }
}

}  // namespace

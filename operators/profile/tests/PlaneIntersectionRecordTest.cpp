// The record of where a group of edges crosses a bounding plane: built from
// its values it answers them; built by default it is a meeting at the
// origin with a zero tangent.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "operators/profile/HevKrPlaneIntersection.h"

namespace plane_intersection_record_test {

TEST(PlaneIntersectionRecord, AnswersTheValuesItWasBuiltFrom) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        bool found, inside;
        int edge;
        double parameter;
        Krx3DPoint point;
        Krx3DVector tangent;
    } cases[] = {
        {true, false, 3, 0.25, Krx3DPoint(1, -2, 3.5), Krx3DVector(0, 0.6, 0.8)},
        {false, true, 0, -7.0, Krx3DPoint(), Krx3DVector()},
        {false, false, -1, 1e300, Krx3DPoint(-1e-9, 0, 4), Krx3DVector(1, 0, 0)},
        {true, true, 12, nan, Krx3DPoint(nan, 0, 0), Krx3DVector(0, 0, -1)},
    };
    for (const auto& c : cases) {
        const HevKrPlaneIntersection record(c.found, c.inside, c.edge, c.parameter, c.point, c.tangent);
        EXPECT_EQ(record.IsFound(), c.found);
        EXPECT_EQ(record.IsInside(), c.inside);
        EXPECT_EQ(record.GetEdgeIndex(), c.edge);
        if (std::isnan(c.parameter)) {
            EXPECT_TRUE(std::isnan(record.GetParameter()));
        } else {
            EXPECT_EQ(record.GetParameter(), c.parameter);
        }
        for (int k = 0; k < 3; ++k) {
            if (std::isnan(c.point[k])) {
                EXPECT_TRUE(std::isnan(record.GetPoint()[k]));
            } else {
                EXPECT_EQ(record.GetPoint()[k], c.point[k]);
            }
            EXPECT_EQ(record.GetTangent()[k], c.tangent[k]);
        }
        // A copy is the same record.
        const HevKrPlaneIntersection copy = record;
        EXPECT_EQ(copy.GetEdgeIndex(), c.edge);
        EXPECT_EQ(copy.IsFound(), c.found);
    }
}

TEST(PlaneIntersectionRecord, ByDefaultAMeetingAtTheOriginWithAZeroTangent) {
    const HevKrPlaneIntersection record;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(record.GetPoint()[k], 0.0);
        EXPECT_EQ(record.GetTangent()[k], 0.0);
    }
}

}  // namespace plane_intersection_record_test

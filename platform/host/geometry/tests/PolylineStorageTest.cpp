// Polylines made and dropped by the thousand reuse the storage of the ones
// dropped before (their objects and their point and parameter arrays): each
// new one still holds exactly its own points and the parameters 0, 1, ...,
// owns storage no other polyline shares, and behaves as any polyline, on
// the thread that dropped the old ones or on another.
#include "platform/host/geometry/opennurbs_polylinecurve.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

ON_3dPointArray PointsOf(int count, double seed) {
    ON_3dPointArray points;
    for (int i = 0; i < count; ++i) {
        points.Append(ON_3dPoint(seed + i, 2.0 * seed - i, 0.5 * i * i));
    }
    return points;
}

void ExpectHolds(const ON_PolylineCurve& curve, const ON_3dPointArray& points) {
    ASSERT_EQ(curve.PointCount(), points.Count());
    ASSERT_EQ(curve.m_t.Count(), points.Count());
    for (int i = 0; i < points.Count(); ++i) {
        EXPECT_EQ(curve.Point(i), points[i]) << i;
        EXPECT_EQ(curve.m_t[i], static_cast<double>(i)) << i;
    }
    if (points.Count() >= 2) {
        EXPECT_TRUE(curve.IsValid());
        EXPECT_EQ(curve.Domain().Min(), 0.0);
        EXPECT_EQ(curve.Domain().Max(), static_cast<double>(points.Count() - 1));
    }
}

// Generations of polylines of 0 to 12 points, each generation dropped
// before the next is made.
void MakeAndDropGenerations(double base) {
    for (int generation = 0; generation < 4; ++generation) {
        std::vector<std::unique_ptr<ON_PolylineCurve>> curves;
        std::vector<ON_3dPointArray> made;
        for (int k = 0; k < 3000; ++k) {
            made.push_back(PointsOf(k % 13, base + 10.0 * generation + 0.001 * k));
            curves.push_back(std::make_unique<ON_PolylineCurve>(made.back()));
        }
        for (int k = 0; k < 3000; ++k) {
            ExpectHolds(*curves[static_cast<std::size_t>(k)], made[static_cast<std::size_t>(k)]);
        }
        // Each owns its storage: changing one leaves its neighbours alone.
        curves[7]->m_pline[0] = ON_3dPoint(-1.0, -1.0, -1.0);
        curves[7]->Reverse();
        ExpectHolds(*curves[6], made[6]);
        ExpectHolds(*curves[8], made[8]);
        ExpectHolds(*curves[20], made[20]);
    }
}

}  // namespace

TEST(PolylineStorage, PolylinesMadeAfterOthersWereDroppedHoldTheirOwnPoints) {
    MakeAndDropGenerations(0.0);
    // A copy and a transformed copy of a polyline made from reused storage.
    const ON_3dPointArray points = PointsOf(2, 3.5);
    const ON_PolylineCurve curve(points);
    ON_PolylineCurve copy(curve);
    ExpectHolds(copy, points);
    ON_Xform shift = ON_Xform::IdentityTransformation;
    shift.m_xform[0][3] = 1.0;
    ASSERT_TRUE(copy.Transform(shift));
    ExpectHolds(curve, points);
    EXPECT_EQ(copy.Point(1).x, points[1].x + 1.0);
}

TEST(PolylineStorage, PolylinesDroppedOnAnotherThreadLeaveTheirsThereAndStillHoldTheirPoints) {
    std::vector<std::unique_ptr<ON_PolylineCurve>> made;
    for (int k = 0; k < 500; ++k) {
        made.push_back(std::make_unique<ON_PolylineCurve>(PointsOf(2, k)));
    }
    std::thread other([&made] {
        made.clear();
        MakeAndDropGenerations(100.0);
    });
    other.join();
    MakeAndDropGenerations(200.0);
}

namespace {

// A polyline held by an object of thread storage made before the thread's
// spares (so destroyed after them): dropped then, it frees its own arrays.
struct LateHolder {
    std::unique_ptr<ON_PolylineCurve> curve;
    ~LateHolder() {
        if (curve) {
            // Still whole when it goes.
            curve_points_at_exit = curve->PointCount();
        }
        curve.reset();
        // A polyline made and dropped after the spares are gone.
        ON_PolylineCurve late(PointsOf(3, 7.0));
        late_points_at_exit = late.PointCount();
    }
    static inline int curve_points_at_exit = -1;
    static inline int late_points_at_exit = -1;
};

}  // namespace

TEST(PolylineStorage, PolylinesDroppedAfterTheThreadsSparesAreGoneFreeTheirOwnArrays) {
    std::thread worker([] {
        static thread_local LateHolder holder;
        holder.curve.reset();
        // The spares are made now, after the holder: they go first.
        MakeAndDropGenerations(3.0);
        holder.curve = std::make_unique<ON_PolylineCurve>(PointsOf(5, 1.0));
        ExpectHolds(*holder.curve, PointsOf(5, 1.0));
    });
    worker.join();
    EXPECT_EQ(LateHolder::curve_points_at_exit, 5);
    EXPECT_EQ(LateHolder::late_points_at_exit, 3);
}

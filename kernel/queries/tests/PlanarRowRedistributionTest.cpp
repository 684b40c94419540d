// Redistributing the turning angles of a row kept in its plane, checked with
// the peer's own plane fit: every point ends in one plane, the ends stay at
// their feet on the old row's plane, the angles are the law's spread of the
// old angles, the segment lengths keep their ratios; refused rows keep their
// points bit for bit.
#include <gtest/gtest.h>

#include <math_Jacobi.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "kernel/queries/KrxPlanarRowRedistribution.h"
#include "testing/OrvanePlanarLane.h"

namespace {

// Builds rows of points that curve in a tilted plane, hands a copy to KrxPlanarRowRedistribution,
// which edits it in place and returns whether it accepted the row, and compares the copy with the
// untouched original. Accepted rows are measured with the orvane_test helpers: plane fit, feet,
// turning angles and the angles the law asks for. Refused rows are compared bit by bit. Gp turns a
// point into the gp_Pnt that the plane and distance calls take.
gp_Pnt Gp(const Krx3DPoint& p) { return gp_Pnt(p.GetX(), p.GetY(), p.GetZ()); }

// A row curving in the tilted plane through (1, 2, 3) spanned by a and b,
// optionally with one point lifted off it as a drag would.
std::vector<Krx3DPoint> Row(int n, double bend, int lifted) {
    // a and b are neither unit nor perpendicular (their dot product is 0.28), so s and h are not
    // distances along axes, but any combination of the two still lies in one plane.
    const Krx3DVector a(1.0, 0.2, 0.3);
    const Krx3DVector b(-0.1, 0.4, 1.0);
    std::vector<Krx3DPoint> row;
    for (int k = 0; k < n; ++k) {
        // The quadratic term makes the steps grow: s runs 0, 2.3, 5.2, 8.7, which gives the length
        // ratio check unequal segments to work on.
        const double s = 2.0 * k + 0.3 * k * k;
        const double h = bend * std::sin(0.9 * k) + 0.2 * k;
        Krx3DPoint p = Krx3DPoint(1.0, 2.0, 3.0) + a * s + b * h;
        if (k == lifted) {
            // The cross product is normal to the row's plane and about 1.12 long, so the point
            // rises by about 0.78. With lifted = -1 no k matches and the row stays planar.
            p = p + a.Cross(b) * 0.7;
        }
        row.push_back(p);
    }
    return row;
}

struct Case {
    const char* name;
    int n;
    double bend;
    int lifted;
    int moved;
    // True for a point pick, false for a line pick. It changes the expected angles only while
    // final is false.
    bool picked;
    bool final;
};

const Case kCases[] = {
    {"planar 6", 6, 2.0, -1, 2, true, true},
    {"planar 4", 4, 1.5, -1, 1, true, true},
    {"dragged inner point of 7", 7, 3.0, 3, 3, true, true},
    {"dragged end of 8", 8, 1.0, 0, 0, true, true},
    {"line pick while dragging", 6, 2.5, 2, 2, false, false},
    {"point pick while dragging", 9, 2.0, 4, 4, true, false},
};

TEST(KrxPlanarRowRedistribution, KeepsThePlaneTheEndsAndGivesTheLawsAngles) {
    for (const Case& c : kCases) {
        for (int law = 0; law <= 5; ++law) {
            SCOPED_TRACE(std::string(c.name) + " law " + std::to_string(law));
            const std::vector<Krx3DPoint> before = Row(c.n, c.bend, c.lifted);
            std::vector<Krx3DPoint> after = before;
            ASSERT_TRUE(KrxPlanarRowRedistribution(after, c.moved, c.picked, law, c.final));
            ASSERT_EQ(after.size(), before.size());

            // A lifted point takes part in this fit, so the old plane of a dragged row is not the
            // plane of a and b.
            const gp_Pln oldPlane = orvane_test::LanePlane(before);
            const gp_Pln newPlane = orvane_test::LanePlane(after);
            for (const Krx3DPoint& p : after) {
                EXPECT_LE(newPlane.Distance(Gp(p)), 1e-9);
                // The check above would also pass for a row flattened into some other plane; this
                // one ties the result to the old plane.
                EXPECT_LE(oldPlane.Distance(Gp(p)), 1e-9);
            }
            std::vector<gp_Pnt> oldFeet;
            for (const Krx3DPoint& p : before) {
                // A lifted row lies off its own fitted plane, so the ends, angles and lengths are
                // compared with the feet of the old points, not with the points themselves.
                oldFeet.push_back(orvane_test::LaneFoot(oldPlane, p));
            }
            std::vector<gp_Pnt> newPoints;
            for (const Krx3DPoint& p : after) {
                newPoints.push_back(Gp(p));
            }
            EXPECT_LE(newPoints.front().Distance(oldFeet.front()), 1e-9);
            EXPECT_LE(newPoints.back().Distance(oldFeet.back()), 1e-9);

            // A plane fit leaves the sign of the normal open. Both sets of angles are taken about
            // a normal, so the new one is first brought to the old one's side.
            gp_Dir normal = newPlane.Axis().Direction();
            if (normal.Dot(oldPlane.Axis().Direction()) < 0.0) {
                normal.Reverse();
            }
            // The last argument is true for a single entry of kCases, the point pick while
            // dragging; the other five pass false.
            const std::vector<double> want =
                orvane_test::LaneLawAngles(orvane_test::LaneTurningAngles(oldFeet, oldPlane.Axis().Direction()), law, !c.final && c.picked);
            const std::vector<double> got = orvane_test::LaneTurningAngles(newPoints, normal);
            ASSERT_EQ(got.size(), want.size());
            for (size_t k = 0; k < got.size(); ++k) {
                EXPECT_NEAR(got[k], want[k], 1e-9) << k;
            }
            // The lengths keep their ratios to the first segment.
            const double first = oldFeet[0].Distance(oldFeet[1]);
            const double firstNew = newPoints[0].Distance(newPoints[1]);
            // Starts at the second segment because the first one is the unit of both ratios. A
            // common scale factor is allowed, since the whole row may stretch between its fixed
            // ends.
            for (size_t k = 1; k + 1 < oldFeet.size(); ++k) {
                EXPECT_NEAR(newPoints[k].Distance(newPoints[k + 1]) / firstNew,
                            oldFeet[k].Distance(oldFeet[k + 1]) / first, 1e-9)
                    << k;
            }
        }
    }
}

bool SameBits(const std::vector<Krx3DPoint>& a, const std::vector<Krx3DPoint>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t k = 0; k < a.size(); ++k) {
        for (int c = 0; c < 3; ++c) {
            const double x = c == 0 ? a[k].GetX() : c == 1 ? a[k].GetY() : a[k].GetZ();
            const double y = c == 0 ? b[k].GetX() : c == 1 ? b[k].GetY() : b[k].GetZ();
            if (std::memcmp(&x, &y, sizeof x) != 0) {
                return false;
            }
        }
    }
    return true;
}

TEST(KrxPlanarRowRedistribution, RefusalsLeaveThePointsBitIdentical) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Refused {
        const char* name;
        std::vector<Krx3DPoint> row;
        int moved;
        bool picked;
        int law;
        bool final;
    };
    // Points 2 and 3 coincide, so the segment between them has no direction to measure a turning
    // angle from.
    std::vector<Krx3DPoint> repeated = Row(6, 2.0, 2);
    repeated[3] = repeated[2];
    std::vector<Krx3DPoint> closed = Row(6, 2.0, -1);
    closed.back() = closed.front();
    std::vector<Krx3DPoint> withNan = Row(6, 2.0, 2);
    withNan[4] = Krx3DPoint(nan, 0.0, 1.0);
    std::vector<Krx3DPoint> withInf = Row(6, 2.0, 2);
    withInf[0] = Krx3DPoint(0.0, inf, 1.0);
    // Each row breaks one condition. Three points are refused where the "planar 4" row above is
    // accepted, and laws -1 and 6 lie just outside the accepted 0 to 5.
    const Refused cases[] = {
        {"three points", Row(3, 2.0, 1), 1, true, 2, true},
        {"no points", {}, 0, false, 0, true},
        {"first point moved while dragging", Row(6, 2.0, 0), 0, true, 2, false},
        {"last point moved while dragging", Row(6, 2.0, 5), 5, true, 0, false},
        {"moved index outside while dragging", Row(6, 2.0, 2), 6, true, 3, false},
        {"negative moved index while dragging", Row(6, 2.0, 2), -1, true, 3, false},
        {"law below 0", Row(6, 2.0, 2), 2, true, -1, true},
        {"law above 5", Row(6, 2.0, 2), 2, true, 6, true},
        {"two points at one place", repeated, 2, true, 2, true},
        {"ends at one place", closed, 2, true, 0, true},
        {"NaN", withNan, 2, true, 2, true},
        {"infinity", withInf, 2, true, 2, true},
    };
    for (const Refused& r : cases) {
        SCOPED_TRACE(r.name);
        std::vector<Krx3DPoint> points = r.row;
        EXPECT_FALSE(KrxPlanarRowRedistribution(points, r.moved, r.picked, r.law, r.final));
        EXPECT_TRUE(SameBits(points, r.row));
    }
    // An end point moved is accepted in the final step and for a line pick.
    std::vector<Krx3DPoint> end = Row(6, 2.0, 0);
    // Same row, index and law as the refused "first point moved while dragging"; only final
    // differs here, and only picked in the second call. The row is built anew in between because
    // an accepted call changes it.
    EXPECT_TRUE(KrxPlanarRowRedistribution(end, 0, true, 2, true));
    end = Row(6, 2.0, 0);
    EXPECT_TRUE(KrxPlanarRowRedistribution(end, 0, false, 2, false));
}

}  // namespace

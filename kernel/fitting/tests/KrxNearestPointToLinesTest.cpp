// The least-squares point of straight lines: checked by the defining
// properties (zero gradient of the summed squared distances, distances
// to the lines), not by the formulas.
#include "kernel/fitting/KrxNearestPointToLines.h"

#include "kernel/linalg/Krx2AxesArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// A line through the point p along d. The direction need not be a unit vector for SquaredDistance,
// but it must not be zero.
struct Line {
    double p[3];
    double d[3];
};

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Scales v to unit length in place. A zero vector would give a division by zero, so callers pass
// vectors with a length.
void Normalize(double* v) {
    const double l = std::sqrt(Dot(v, v));
    for (int i = 0; i < 3; ++i) {
        v[i] /= l;
    }
}

// Squared distance of x to the line.
double SquaredDistance(const double* x, const Line& l) {
    const double w[3] = {x[0] - l.p[0], x[1] - l.p[1], x[2] - l.p[2]};
    const double len = std::sqrt(Dot(l.d, l.d));
    const double t = Dot(w, l.d) / len;
    // Pythagoras: the squared length of w less the squared part along the line. For w = (3, 4, 0)
    // and d = (2, 0, 0), len is 2, t is 6 / 2 = 3 and the result is 25 - 9 = 16.
    return Dot(w, w) - t * t;
}

double SumOfSquares(const double* x, const std::vector<Line>& lines) {
    double s = 0.0;
    for (const Line& l : lines) {
        s += SquaredDistance(x, l);
    }
    return s;
}

// Packs the lines into the two arrays the function under test takes: one row per line and three
// columns, with row i of both arrays belonging to line i.
void ToArrays(const std::vector<Line>& lines, Krx2AxesArray& points, Krx2AxesArray& directions) {
    std::vector<double> p, d;
    for (const Line& l : lines) {
        p.insert(p.end(), l.p, l.p + 3);
        d.insert(d.end(), l.d, l.d + 3);
    }
    points = Krx2AxesArray(p.data(), static_cast<int>(lines.size()), 3);
    directions = Krx2AxesArray(d.data(), static_cast<int>(lines.size()), 3);
}

// Base points and directions are drawn from the cube [-3, 3]^3, and the directions are then made
// unit vectors. The caller owns the generator and seeds it with a constant, so a failing case
// comes back on the next run.
std::vector<Line> RandomLines(std::mt19937& gen, int n) {
    std::uniform_real_distribution<double> u(-3.0, 3.0);
    std::vector<Line> lines(static_cast<size_t>(n));
    for (Line& l : lines) {
        for (int i = 0; i < 3; ++i) {
            l.p[i] = u(gen);
            l.d[i] = u(gen);
        }
        Normalize(l.d);
    }
    return lines;
}

}  // namespace

TEST(KrxNearestPointToLines, LinesThroughOnePointGiveThatPoint) {
    std::mt19937 gen(17u);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    // Models of any size alike.
    const double scales[3] = {1e-3, 1.0, 1e3};
    for (int trial = 0; trial < 30; ++trial) {
        const double scale = scales[trial % 3];
        const double q[3] = {scale * u(gen), scale * u(gen), scale * u(gen)};
        // Three to six lines. At least three are needed because the three-line function below
        // reads lines[0] to lines[2].
        std::vector<Line> lines = RandomLines(gen, 3 + trial % 4);
        for (Line& l : lines) {
            const double t = scale * u(gen);
            for (int i = 0; i < 3; ++i) {
                // Moving the base point away from q by t along the line keeps q on the line, so
                // all lines meet in q although no base point gives it away.
                l.p[i] = q[i] + t * l.d[i];
            }
        }
        Krx2AxesArray points, directions;
        ToArrays(lines, points, directions);
        double x[3];
        ASSERT_TRUE(Vec3NearestPointToLines(points, directions, x));
        for (int i = 0; i < 3; ++i) {
            // The error bound grows and shrinks with the model, as rounding errors in the
            // coordinates do. A fixed bound would be too loose at 1e-3 or too strict at 1e3.
            EXPECT_NEAR(x[i], q[i], 1e-12 * scale);
        }
        double y[3];
        // Any three of the lines also meet in q, so the version for three lines must find the same
        // point.
        ASSERT_TRUE(Vec3NearestPointTo3Lines(lines[0].p, lines[0].d, lines[1].p, lines[1].d, lines[2].p,
                                             lines[2].d, y));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(y[i], q[i], 1e-12 * scale);
        }
    }
}

TEST(KrxNearestPointToLines, SkewLinesGiveTheLeastSquaresPoint) {
    std::mt19937 gen(5u);
    for (int n : {2, 3, 5, 9}) {
        const std::vector<Line> lines = RandomLines(gen, n);
        Krx2AxesArray points, directions;
        ToArrays(lines, points, directions);
        double x[3];
        ASSERT_TRUE(Vec3NearestPointToLines(points, directions, x));
        // Zero gradient: the sum of squares grows in every direction.
        const double f = SumOfSquares(x, lines);
        for (int k = 0; k < 3; ++k) {
            // The sum is a quadratic function of the point. At its minimum a step h adds a term in
            // h * h, around 1e-8 here, which is far above the rounding of f. If a noticeable slope
            // were left, one of the two signs would make the sum smaller and fail the check.
            for (double h : {-1e-4, 1e-4}) {
                double y[3] = {x[0], x[1], x[2]};
                y[k] += h;
                EXPECT_GT(SumOfSquares(y, lines), f);
            }
        }
        // The centroid fallback would be worse.
        double c[3] = {0, 0, 0};
        for (const Line& l : lines) {
            for (int i = 0; i < 3; ++i) {
                c[i] += l.p[i] / n;
            }
        }
        // Equality is allowed, because the centroid can itself be a least-squares point.
        EXPECT_LE(f, SumOfSquares(c, lines));
    }
}

TEST(KrxNearestPointToLines, ParallelLinesAndASingleLine) {
    // A unit vector, since 0.36 + 0.64 = 1.
    const double d[3] = {0.0, 0.6, 0.8};
    // Base points spread along and across the common direction.
    const std::vector<Line> lines = {{{1, 0, 0}, {d[0], d[1], d[2]}},
                                     {{-1, 2, 1}, {d[0], d[1], d[2]}},
                                     {{0.5, -3, 4}, {d[0], d[1], d[2]}},
                                     {{2, 1, -1}, {d[0], d[1], d[2]}}};
    Krx2AxesArray points, directions;
    ToArrays(lines, points, directions);
    double x[3];
    // Parallel lines have no single best point, as sliding along d changes no distance. The call
    // must still succeed, and the test compares sums of squares instead of coordinates.
    ASSERT_TRUE(Vec3NearestPointToLines(points, directions, x));
    // The least-squares sum: that of the centroid of the base points (its
    // projection across the direction is the mean of the projections).
    double c[3] = {0, 0, 0};
    for (const Line& l : lines) {
        for (int i = 0; i < 3; ++i) {
            c[i] += l.p[i] / 4.0;
        }
    }
    EXPECT_NEAR(SumOfSquares(x, lines), SumOfSquares(c, lines), 1e-12);

    const std::vector<Line> one = {lines[2]};
    ToArrays(one, points, directions);
    ASSERT_TRUE(Vec3NearestPointToLines(points, directions, x));
    // Every point of a single line is a solution, so only the distance is checked. The bound is on
    // the square and stands for a distance of 1e-12.
    EXPECT_NEAR(SquaredDistance(x, one[0]), 0.0, 1e-24);
}

TEST(KrxNearestPointToLines, CommonPerpendicularMidpoint) {
    {
        // The x axis and a line parallel to the y axis at height 2. Their common perpendicular is
        // the z axis from 0 to 2, with its midpoint at (0, 0, 1).
        const double p1[3] = {0, 0, 0}, d1[3] = {1, 0, 0}, p2[3] = {0, 0, 2}, d2[3] = {0, 1, 0};
        double x[3];
        ASSERT_TRUE(Vec3CommonPerpendicularMidpoint(p1, d1, p2, d2, x));
        EXPECT_NEAR(x[0], 0.0, 1e-15);
        EXPECT_NEAR(x[1], 0.0, 1e-15);
        EXPECT_NEAR(x[2], 1.0, 1e-15);
    }
    std::mt19937 gen(9u);
    for (int trial = 0; trial < 20; ++trial) {
        const std::vector<Line> l = RandomLines(gen, 2);
        double x[3];
        ASSERT_TRUE(Vec3CommonPerpendicularMidpoint(l[0].p, l[0].d, l[1].p, l[1].d, x));
        // Half the distance between the lines from each of them.
        double n[3] = {l[0].d[1] * l[1].d[2] - l[0].d[2] * l[1].d[1], l[0].d[2] * l[1].d[0] - l[0].d[0] * l[1].d[2],
                       l[0].d[0] * l[1].d[1] - l[0].d[1] * l[1].d[0]};
        // n is the cross product of the two directions. It has to be a unit vector for the product
        // with w, which joins the base points, to be the gap between the lines.
        Normalize(n);
        const double w[3] = {l[0].p[0] - l[1].p[0], l[0].p[1] - l[1].p[1], l[0].p[2] - l[1].p[2]};
        const double half = 0.5 * std::fabs(Dot(w, n));
        EXPECT_NEAR(std::sqrt(SquaredDistance(x, l[0])), half, 1e-9);
        EXPECT_NEAR(std::sqrt(SquaredDistance(x, l[1])), half, 1e-9);
    }
    {
        // Parallel (and anti-parallel) lines: false, the midpoint of the base points.
        const double p1[3] = {1, 2, 3}, d1[3] = {0, 0, 1}, p2[3] = {3, 0, -1}, d2[3] = {0, 0, -1};
        double x[3];
        // False does not mean an untouched output here: x receives the midpoint ((1 + 3) / 2, (2 +
        // 0) / 2, (3 - 1) / 2) = (2, 1, 1). Refused input, tested further down, leaves x as it
        // was.
        EXPECT_FALSE(Vec3CommonPerpendicularMidpoint(p1, d1, p2, d2, x));
        EXPECT_EQ(x[0], 2.0);
        EXPECT_EQ(x[1], 1.0);
        EXPECT_EQ(x[2], 1.0);
    }
}

TEST(KrxNearestPointToLines, DirectionsOfAnyLengthActAsUnitVectors) {
    // The same two lines as in the axis case above, with direction lengths 4 and 0.01. If the
    // lengths entered the result as weights, the point would move away from the middle.
    const double p1[3] = {0, 0, 0}, d1[3] = {4, 0, 0}, p2[3] = {0, 0, 2}, d2[3] = {0, 0.01, 0};
    double x[3];
    ASSERT_TRUE(Vec3CommonPerpendicularMidpoint(p1, d1, p2, d2, x));
    EXPECT_NEAR(x[2], 1.0, 1e-15);
    EXPECT_NEAR(x[0], 0.0, 1e-15);
    // All three lines pass through the origin: p3 + 0.1 * d3 is zero, and the other two are the x
    // and y axes. Their direction lengths differ widely and two point backwards.
    const double p3[3] = {5, 5, 5}, d3[3] = {-50, -50, -50};
    const double q1[3] = {5, 0, 0}, e1[3] = {-7, 0, 0}, q2[3] = {0, 5, 0}, e2[3] = {0, 3, 0};
    ASSERT_TRUE(Vec3NearestPointTo3Lines(q1, e1, q2, e2, p3, d3, x));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(x[i], 0.0, 1e-12);
    }
}

TEST(KrxNearestPointToLines, BadInputIsRefusedAndLeavesTheOutput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double p[3] = {0, 0, 0}, d[3] = {1, 0, 0}, e[3] = {0, 1, 0}, q[3] = {0, 0, 1};
    const double zero[3] = {0, 0, 0}, bad[3] = {nan, 0, 0};
    // Every call below must fail and leave these markers alone.
    double x[3] = {7, 7, 7};
    EXPECT_FALSE(Vec3CommonPerpendicularMidpoint(p, zero, q, e, x));
    EXPECT_FALSE(Vec3CommonPerpendicularMidpoint(bad, d, q, e, x));
    EXPECT_FALSE(Vec3NearestPointTo3Lines(p, d, q, e, p, bad, x));
    EXPECT_FALSE(Vec3NearestPointTo3Lines(p, d, q, zero, p, e, x));
    EXPECT_EQ(x[0], 7.0);
    Krx2AxesArray points, directions;
    EXPECT_FALSE(Vec3NearestPointToLines(points, directions, x));  // no lines
    // Six numbers that serve as two rows of three here and as three rows of two further down.
    const double two[6] = {0, 0, 0, 1, 1, 1};
    points = Krx2AxesArray(two, 2, 3);
    directions = Krx2AxesArray(d, 1, 3);
    EXPECT_FALSE(Vec3NearestPointToLines(points, directions, x));  // counts differ
    // The counts agree now, so the NaN in the second direction is the one reason to refuse.
    const double dirs[6] = {1, 0, 0, 0, nan, 1};
    directions = Krx2AxesArray(dirs, 2, 3);
    EXPECT_FALSE(Vec3NearestPointToLines(points, directions, x));
    // Points and directions have equal row counts and finite values, which leaves the column count
    // as the reason to refuse.
    points = Krx2AxesArray(two, 3, 2);
    directions = Krx2AxesArray(two, 3, 2);
    EXPECT_FALSE(Vec3NearestPointToLines(points, directions, x));  // not three columns
    EXPECT_EQ(x[0], 7.0);
    EXPECT_EQ(x[1], 7.0);
    EXPECT_EQ(x[2], 7.0);
}

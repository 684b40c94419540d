// The patch checker: its net checks against a folded row and a smooth twin,
// and its iso-curve polygon checks against lengths measured on the net.
#include "kernel/queries/KrxNurbsDiParChecker.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct CheckerPt {
    double x, y, z;
};

double CheckerDistance(const CheckerPt& a, const CheckerPt& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

double CheckerPolygonLength(const std::vector<CheckerPt>& row) {
    double sum = 0.0;
    for (std::size_t k = 1; k < row.size(); ++k) {
        sum += CheckerDistance(row[k - 1], row[k]);
    }
    return sum;
}

// Clamped uniform knot vector of the given order for n control points on
// [a, b].
KrxKnotVector CheckerKnots(int order, int n, double a, double b) {
    const int spans = n - order + 1;
    std::vector<double> knots;
    std::vector<int> mult;
    for (int s = 0; s <= spans; ++s) {
        knots.push_back(a + (b - a) * s / spans);
        mult.push_back(s == 0 || s == spans ? order : 1);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mult.data());
}

// Net from rows: net[i] is the row of U index i running over V.
KrxNurbsDiPar CheckerPatch(const std::vector<std::vector<CheckerPt>>& net, int orderU, int orderV,
                           double u0 = 0.0, double u1 = 1.0, double v0 = 0.0, double v1 = 1.0) {
    std::vector<double> values;
    for (const auto& row : net) {
        for (const CheckerPt& p : row) {
            values.insert(values.end(), {p.x, p.y, p.z});
        }
    }
    const int nU = static_cast<int>(net.size());
    const int nV = static_cast<int>(net.front().size());
    return KrxNurbsDiPar(values, CheckerKnots(orderU, nU, u0, u1), CheckerKnots(orderV, nV, v0, v1), 3, false);
}

// Two equal rows along V, the second shifted by 5 in y: every iso-curve at
// a fixed U has the row's control polygon.
std::vector<std::vector<CheckerPt>> CheckerTwoRows(const std::vector<CheckerPt>& row) {
    std::vector<CheckerPt> shifted = row;
    for (CheckerPt& p : shifted) {
        p.y += 5.0;
    }
    return {row, shifted};
}

// Zig-zag along x from 0 to 8 over nine points with the given amplitude in z.
std::vector<CheckerPt> CheckerZigZag(double amplitude) {
    std::vector<CheckerPt> row;
    for (int k = 0; k <= 8; ++k) {
        row.push_back({1.0 * k, 0.0, (k % 2 == 0 || k == 8) ? 0.0 : amplitude});
    }
    return row;
}

}  // namespace

TEST(KrxNurbsDiParChecker, PlanarBilinearPatchPassesBothPolygonChecks) {
    // A skewed planar quadrilateral on an off-centre domain: every iso-curve
    // is a straight segment whose polygon length equals its chord.
    const KrxNurbsDiPar patch = CheckerPatch({{{0, 0, 0}, {1, 7, 0}}, {{9, 1, 0}, {12, 6, 0}}}, 2, 2, 2.0, 5.0, -1.0, 3.0);
    KrxNurbsDiParChecker checker(const_cast<KrxNurbsDiPar*>(&patch));
    EXPECT_TRUE(checker.CheckPolygonsU());
    EXPECT_TRUE(checker.CheckPolygonsV());
    // The ratio is exactly 1: a factor just above passes, one below fails.
    checker.SetFactor(1.0 + 1e-9);
    EXPECT_TRUE(checker.CheckPolygonsU());
    EXPECT_TRUE(checker.CheckPolygonsV());
    checker.SetFactor(0.99);
    EXPECT_FALSE(checker.CheckPolygonsU());
    EXPECT_FALSE(checker.CheckPolygonsV());
}

TEST(KrxNurbsDiParChecker, ZigZagIsoCurveFailsAboveTwentyTimesItsChord) {
    // Amplitudes chosen so that the polygon / chord ratio, measured here on
    // the net, lies on either side of the default factor 20.
    struct Case {
        double amplitude;
    };
    const Case cases[] = {{5.0}, {19.0}, {20.5}, {30.0}};
    for (const Case& c : cases) {
        const std::vector<CheckerPt> row = CheckerZigZag(c.amplitude);
        const double ratio = CheckerPolygonLength(row) / CheckerDistance(row.front(), row.back());
        const KrxNurbsDiPar patch = CheckerPatch(CheckerTwoRows(row), 2, 4);
        KrxNurbsDiParChecker checker;
        checker.SetSurface(const_cast<KrxNurbsDiPar*>(&patch));
        // The curves across (running along V) zig-zag; those along U are
        // straight.
        EXPECT_EQ(checker.CheckPolygonsU(), ratio <= 20.0) << "amplitude " << c.amplitude << " ratio " << ratio;
        EXPECT_EQ(checker.CheckIsoCurves(), ratio <= 20.0) << "amplitude " << c.amplitude;
        EXPECT_TRUE(checker.CheckPolygonsV()) << "amplitude " << c.amplitude;
        // A factor just above the ratio always passes, just below always fails.
        checker.SetFactor(ratio * 1.01);
        EXPECT_TRUE(checker.CheckPolygonsU()) << "amplitude " << c.amplitude;
        checker.SetFactor(ratio * 0.99);
        EXPECT_FALSE(checker.CheckPolygonsU()) << "amplitude " << c.amplitude;
    }
}

TEST(KrxNurbsDiParChecker, ExplicitReferenceLengthReplacesTheChord) {
    const std::vector<CheckerPt> row = CheckerZigZag(30.0);
    const double polygon = CheckerPolygonLength(row);
    const double chord = CheckerDistance(row.front(), row.back());
    ASSERT_GT(polygon, 20.0 * chord);
    const KrxNurbsDiPar patch = CheckerPatch(CheckerTwoRows(row), 2, 4);
    const KrxNurbsDiParChecker checker(const_cast<KrxNurbsDiPar*>(&patch));
    EXPECT_FALSE(checker.CheckPolygonsU());
    // The polygon measured against a reference just large enough passes.
    const double enough = polygon / 20.0 * 1.01;
    const double short_ = polygon / 20.0 * 0.99;
    EXPECT_TRUE(checker.CheckPolygonsU(&enough));
    EXPECT_FALSE(checker.CheckPolygonsU(&short_));
    // On a straight patch a tiny reference makes a sound polygon fail.
    const KrxNurbsDiPar plane = CheckerPatch({{{0, 0, 0}, {0, 10, 0}}, {{10, 0, 0}, {10, 10, 0}}}, 2, 2);
    const KrxNurbsDiParChecker planeChecker(const_cast<KrxNurbsDiPar*>(&plane));
    const double tiny = 10.0 / 30.0;
    EXPECT_TRUE(planeChecker.CheckPolygonsU());
    EXPECT_FALSE(planeChecker.CheckPolygonsU(&tiny));
    EXPECT_FALSE(planeChecker.CheckPolygonsV(&tiny));
}

TEST(KrxNurbsDiParChecker, WithoutSurfaceEveryCheckAnswersTrue) {
    const KrxNurbsDiParChecker checker;
    EXPECT_EQ(checker.GetSurface(), nullptr);
    EXPECT_DOUBLE_EQ(checker.GetFactor(), 20.0);
    int count = -7;
    EXPECT_TRUE(checker.CheckNet(&count));
    EXPECT_TRUE(checker.CheckControlNet());
    EXPECT_TRUE(checker.CheckNetOther(nullptr));
    const double reference = 1.0;
    EXPECT_TRUE(checker.CheckPolygonsU());
    EXPECT_TRUE(checker.CheckPolygonsV(&reference));
}

TEST(KrxNurbsDiParChecker, FoldedRowFailsTheNetCheckWhileItsSmoothTwinPasses) {
    // Four U rows of six points over V; the twin's first row runs steadily
    // forward, the folded one doubles back over two legs in its middle.
    auto net = [](bool folded) {
        std::vector<std::vector<CheckerPt>> rows;
        for (int i = 0; i < 4; ++i) {
            std::vector<CheckerPt> row;
            for (int j = 0; j < 6; ++j) {
                double y = 2.0 * j;
                if (folded && i == 0 && (j == 3 || j == 4)) {
                    y = j == 3 ? -2.0 : -1.0;  // back behind the start, then on
                }
                row.push_back({3.0 * i, y, 0.2 * i * j});
            }
            rows.push_back(row);
        }
        return rows;
    };
    const KrxNurbsDiPar smooth = CheckerPatch(net(false), 4, 4);
    const KrxNurbsDiPar folded = CheckerPatch(net(true), 4, 4);
    // Independent count of backward legs on the folded row (negative dot
    // product of consecutive control-point differences).
    const std::vector<CheckerPt> row = net(true)[0];
    int backward = 0;
    for (std::size_t k = 2; k < row.size(); ++k) {
        const double dot = (row[k].x - row[k - 1].x) * (row[k - 1].x - row[k - 2].x) +
                           (row[k].y - row[k - 1].y) * (row[k - 1].y - row[k - 2].y) +
                           (row[k].z - row[k - 1].z) * (row[k - 1].z - row[k - 2].z);
        backward += dot < 0.0 ? 1 : 0;
    }
    ASSERT_GT(backward, 0);

    KrxNurbsDiParChecker checker(const_cast<KrxNurbsDiPar*>(&smooth));
    int count = -1;
    EXPECT_TRUE(checker.CheckNet(&count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(checker.CheckControlNet());
    EXPECT_TRUE(checker.CheckNetOther());

    checker.SetSurface(const_cast<KrxNurbsDiPar*>(&folded));
    count = -1;
    EXPECT_FALSE(checker.CheckNet(&count));
    EXPECT_EQ(count, backward);
    EXPECT_FALSE(checker.CheckControlNet());
    // The polygons of the other direction at the first and last V index
    // do not run through the fold.
    EXPECT_TRUE(checker.CheckNetOther());
}

TEST(KrxNurbsDiParChecker, NetWithANonNumberFailsBothNetChecks) {
    std::vector<std::vector<CheckerPt>> rows = {{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}},
                                                {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}},
                                                {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}}};
    rows[1][1].z = std::numeric_limits<double>::quiet_NaN();
    const KrxNurbsDiPar patch = CheckerPatch(rows, 3, 3);
    const KrxNurbsDiParChecker checker(const_cast<KrxNurbsDiPar*>(&patch));
    EXPECT_FALSE(checker.CheckNet());
    EXPECT_FALSE(checker.CheckNetOther());
}

// Collocation solves with interpolated ends, prescribed end tangent
// directions and end curvatures, on clamped cubic B-spline bands. The
// results are checked by the conditions themselves and by optimality: the
// residual is orthogonal to every direction in which the constrained control
// points may still move.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/tests/BandedTestSupport.h"

namespace {

// Sample points of a smooth space curve, K = 3 * curves columns.
BandedTest::Values Samples(int m, int curves) {
    // Rows are samples and the curves lie side by side in each row, three columns per curve. With
    // curves = 2, sample 1 of curve 1 starts at index 1 * 6 + 3 = 9.
    BandedTest::Values p(static_cast<size_t>(m) * 3 * curves);
    for (int i = 0; i < m; ++i) {
        // u runs from 0 to 1 with both ends included, so m must be at least 2; a single sample
        // would divide zero by zero.
        const double u = static_cast<double>(i) / (m - 1);
        for (int c = 0; c < curves; ++c) {
            double* q = &p[static_cast<size_t>(i * 3 * curves + 3 * c)];
            // The curve index c enters all three coordinates, so the curves have different data
            // and a solve that mixed up their columns would miss the expected values.
            q[0] = std::cos(2.0 * u + c) + 0.3 * c;
            q[1] = std::sin(3.0 * u) * (1.0 + 0.2 * c);
            q[2] = u * u - 0.5 * c * u;
        }
    }
    return p;
}

// Gradient of sum over rows 1 .. m-2 of |A X - P|^2 along the perturbation V
// of the control points (n x k); zero at the constrained optimum.
double Gradient(const BandedTest::Values& a, int m, int n, int k, const BandedTest::Values& p, const BandedTest::Values& x, const BandedTest::Values& v) {
    const BandedTest::Values ax = BandedTest::Apply(a, m, n, x, k);
    const BandedTest::Values av = BandedTest::Apply(a, m, n, v, k);
    double g = 0.0;
    // The first and last samples are interpolated, not fitted, so their rows are no part of the
    // minimised sum and are skipped here.
    for (int i = 1; i < m - 1; ++i) {
        for (int q = 0; q < k; ++q) {
            // Residual times the change it would undergo along v. The factor 2 of the true
            // derivative is left out, which does not matter for a comparison with zero.
            g += (ax[static_cast<size_t>(i * k + q)] - p[static_cast<size_t>(i * k + q)]) * av[static_cast<size_t>(i * k + q)];
        }
    }
    return g;
}

// Perturbation that moves a single control point: width entries of the given row, from column on,
// take dir and the rest stay zero. With k = 9, row 1 and column 3 the entries are 12, 13 and 14.
// The length of dir is free, since Gradient is linear in v.
BandedTest::Values Unit(int n, int k, int row, const double* dir, int column, int width) {
    BandedTest::Values v(static_cast<size_t>(n * k), 0.0);
    for (int j = 0; j < width; ++j) {
        v[static_cast<size_t>(row * k + column + j)] = dir[j];
    }
    return v;
}

// The cross product has length |u| |d| sin(angle), so it vanishes for parallel vectors. Opposite
// vectors pass too, which lets callers take the end difference in either sense. The bound is
// absolute and therefore scales with the lengths of both arguments.
void ExpectParallel(const double* u, const double* d) {
    const double cx = u[1] * d[2] - u[2] * d[1];
    const double cy = u[2] * d[0] - u[0] * d[2];
    const double cz = u[0] * d[1] - u[1] * d[0];
    EXPECT_NEAR(0.0, std::sqrt(cx * cx + cy * cy + cz * cz), 1e-12);
}

}  // namespace

// With all four directions null, the interpolated ends are the sole conditions left, and that is
// what one border row at each end expresses.
TEST(BandedEndConditions, NoDirectionIsTheBorderedSolve) {
    const int m = 30;
    const int n = 10;
    KrxBandedMatrix a;
    BandedTest::Collocation(a, m, n, 4);
    // Copied before a is solved, so both solves start from the same collocation entries.
    KrxBandedMatrix b(a);
    BandedTest::Values p1 = Samples(m, 2);
    BandedTest::Values p2 = p1;
    ASSERT_TRUE(a.SolveWithEndTangents(p1.data(), nullptr, nullptr, nullptr, nullptr, 2));
    b.SetBorders(1, 1);
    ASSERT_TRUE(b.SolveInPlaceMultiple(p2.data(), 6));
    // The n control points come back in the leading rows of the m-row buffer: the first 60 of 180
    // values are compared, and the rest are not part of the solution.
    EXPECT_LT(BandedTest::MaxDiff(p1.data(), p2.data(), n * 6), 1e-14);
}

// On a clamped spline the end tangent runs along the difference of the last two control points at
// that end. A prescribed direction therefore confines the second control point to a line through
// the first, and its distance along that line remains an unknown of the fit.
TEST(BandedEndConditions, TangentDirectionsHoldAndTheFitIsOptimal) {
    const int m = 40;
    const int n = 12;
    const int curves = 3;
    const int k = 3 * curves;
    const double startDir[3] = {1.0, 0.0, 0.0};
    const double endDir[3] = {0.0, 0.6, 0.8};
    const double lastStart[3] = {0.0, 0.0, 1.0};
    struct Case {
        const char* name;
        const double* fs;
        const double* fe;
        const double* ls;
        const double* le;
    };
    // A null direction leaves that end free. The middle of the three curves has no direction in
    // any case, so it also shows that the constraints do not leak into unconstrained columns.
    const Case cases[] = {
        {"first curve start only", startDir, nullptr, nullptr, nullptr},
        {"first curve end only", nullptr, endDir, nullptr, nullptr},
        {"both curves", startDir, endDir, lastStart, endDir},
    };
    for (const Case& c : cases) {
        KrxBandedMatrix a;
        BandedTest::Collocation(a, m, n, 4);
        // Taken before the solve, so that the optimality check uses the collocation entries
        // whatever the solve leaves in the band.
        const BandedTest::Values dense = BandedTest::Dense(a);
        const BandedTest::Values data = Samples(m, curves);
        BandedTest::Values x = data;
        ASSERT_TRUE(a.SolveWithEndTangents(x.data(), c.fs, c.fe, c.ls, c.le, curves)) << c.name;
        // Drops the rows beyond the control points, from 40 * 9 = 360 values to 12 * 9 = 108, the
        // n x k shape that Gradient reads.
        x.resize(static_cast<size_t>(n * k));
        for (int q = 0; q < k; ++q) {
            // The end control points must equal the end samples, and the comparison is exact. At
            // the far end, sample row 39 corresponds to control row 11.
            EXPECT_EQ(data[static_cast<size_t>(q)], x[static_cast<size_t>(q)]);
            EXPECT_EQ(data[static_cast<size_t>((m - 1) * k + q)], x[static_cast<size_t>((n - 1) * k + q)]);
        }
        // Per curve: its end tangent directions and the free motions.
        for (int curve = 0; curve < curves; ++curve) {
            const int col = 3 * curve;
            // fs and fe belong to the first curve, ls and le to the last; a curve in between gets
            // null at both ends.
            const double* ds = curve == 0 ? c.fs : (curve == curves - 1 ? c.ls : nullptr);
            const double* de = curve == 0 ? c.fe : (curve == curves - 1 ? c.le : nullptr);
            double t0[3];
            double t1[3];
            for (int j = 0; j < 3; ++j) {
                t0[j] = x[static_cast<size_t>(k + col + j)] - x[static_cast<size_t>(col + j)];
                t1[j] = x[static_cast<size_t>((n - 2) * k + col + j)] - x[static_cast<size_t>((n - 1) * k + col + j)];
            }
            if (ds != nullptr) {
                ExpectParallel(t0, ds);
            }
            if (de != nullptr) {
                ExpectParallel(t1, de);
            }
            std::vector<BandedTest::Values> motions;
            const double e[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            // A constrained second control point may slide along ds and nowhere else, so there is
            // one motion to test; an unconstrained one may move along all three axes. The gradient
            // is not expected to vanish across ds, because the constraint holds the point there.
            if (ds != nullptr) {
                motions.push_back(Unit(n, k, 1, ds, col, 3));
            } else {
                for (const auto& ej : e) {
                    motions.push_back(Unit(n, k, 1, ej, col, 3));
                }
            }
            if (de != nullptr) {
                motions.push_back(Unit(n, k, n - 2, de, col, 3));
            } else {
                for (const auto& ej : e) {
                    motions.push_back(Unit(n, k, n - 2, ej, col, 3));
                }
            }
            // The remaining control points are free. For n = 12 these are rows 2 to 9, giving 24
            // motions, so a curve with both directions set is tested with 26 in total and one
            // without any with 30.
            for (int row = 2; row < n - 2; ++row) {
                for (const auto& ej : e) {
                    motions.push_back(Unit(n, k, row, ej, col, 3));
                }
            }
            for (const BandedTest::Values& v : motions) {
                EXPECT_NEAR(0.0, Gradient(dense, m, n, k, data, x, v), 1e-10) << c.name << " curve " << curve;
            }
        }
    }
}

TEST(BandedEndConditions, TooFewRowsForTheTangentsFail) {
    // n - 2 samples: the reduced system is square, no residual rows remain
    // for the tangent lengths.
    const int n = 8;
    KrxBandedMatrix a;
    // Of the 6 rows, 4 remain without the interpolated ends; of the 8 control points, 4 remain
    // without the ends and their neighbours.
    BandedTest::Collocation(a, n - 2, n, 4);
    // The buffer has n rows although the band has n - 2, because it must also have room for the n
    // control points of a solution.
    BandedTest::Values x = Samples(n, 1);
    const double d[3] = {1.0, 0.0, 0.0};
    EXPECT_FALSE(a.SolveWithEndTangents(x.data(), d, nullptr, nullptr, nullptr, 1));
}

// This entry point takes one direction per end for the whole row of k values instead of one set
// per curve, so k = 2 works as well. The checks follow the same pattern as for space curves: ends,
// directions, then the free motions.
TEST(BandedEndConditions, EndDirectionsInTwoDimensions) {
    const int m = 25;
    const int n = 9;
    const int k = 2;
    const double sd[2] = {0.6, 0.8};
    const double ed[2] = {1.0, 0.0};
    struct Case {
        const double* s;
        const double* e;
    };
    for (const Case& c : {Case{sd, ed}, Case{sd, nullptr}, Case{nullptr, ed}}) {
        KrxBandedMatrix a;
        BandedTest::Collocation(a, m, n, 4);
        const BandedTest::Values dense = BandedTest::Dense(a);
        BandedTest::Values data(static_cast<size_t>(m * k));
        for (int i = 0; i < m; ++i) {
            const double u = static_cast<double>(i) / (m - 1);
            data[static_cast<size_t>(i * k)] = std::cos(2.5 * u);
            data[static_cast<size_t>(i * k + 1)] = std::sin(2.5 * u) + 0.2 * u;
        }
        BandedTest::Values x = data;
        a.SolveWithEndDirections(x.data(), c.s, c.e, k, false, false);
        x.resize(static_cast<size_t>(n * k));
        for (int q = 0; q < k; ++q) {
            EXPECT_NEAR(data[static_cast<size_t>(q)], x[static_cast<size_t>(q)], 1e-14);
            EXPECT_NEAR(data[static_cast<size_t>((m - 1) * k + q)], x[static_cast<size_t>((n - 1) * k + q)], 1e-14);
        }
        std::vector<BandedTest::Values> motions;
        const double e0[2] = {1, 0};
        const double e1[2] = {0, 1};
        if (c.s != nullptr) {
            const double t0x = x[2] - x[0];
            const double t0y = x[3] - x[1];
            // Planar cross product of tangent and direction. With k = 2 the second control point
            // starts at index 2, so x[2] - x[0] and x[3] - x[1] are the tangent's components.
            EXPECT_NEAR(0.0, t0x * c.s[1] - t0y * c.s[0], 1e-12);
            motions.push_back(Unit(n, k, 1, c.s, 0, 2));
        } else {
            motions.push_back(Unit(n, k, 1, e0, 0, 2));
            motions.push_back(Unit(n, k, 1, e1, 0, 2));
        }
        if (c.e != nullptr) {
            const double t1x = x[static_cast<size_t>((n - 2) * k)] - x[static_cast<size_t>((n - 1) * k)];
            const double t1y = x[static_cast<size_t>((n - 2) * k + 1)] - x[static_cast<size_t>((n - 1) * k + 1)];
            EXPECT_NEAR(0.0, t1x * c.e[1] - t1y * c.e[0], 1e-12);
            motions.push_back(Unit(n, k, n - 2, c.e, 0, 2));
        } else {
            motions.push_back(Unit(n, k, n - 2, e0, 0, 2));
            motions.push_back(Unit(n, k, n - 2, e1, 0, 2));
        }
        for (int row = 2; row < n - 2; ++row) {
            motions.push_back(Unit(n, k, row, e0, 0, 2));
            motions.push_back(Unit(n, k, row, e1, 0, 2));
        }
        for (const BandedTest::Values& v : motions) {
            EXPECT_NEAR(0.0, Gradient(dense, m, n, k, data, x, v), 1e-10);
        }
    }
}

TEST(BandedEndConditions, InPlaneStartTangentIsPerpendicular) {
    const int m = 30;
    const int n = 10;
    KrxBandedMatrix a;
    BandedTest::Collocation(a, m, n, 4);
    const BandedTest::Values data = Samples(m, 1);
    BandedTest::Values x = data;
    const double normal[3] = {0.0, 1.0, 1.0};
    // With the first flag set, the start vector is a normal that the tangent must be perpendicular
    // to, not a direction it must follow. The tangent keeps two degrees of freedom, and the normal
    // here is not of unit length.
    a.SolveWithEndDirections(x.data(), normal, nullptr, 3, true, false);
    double t0[3];
    for (int j = 0; j < 3; ++j) {
        t0[j] = x[static_cast<size_t>(3 + j)] - x[static_cast<size_t>(j)];
    }
    EXPECT_NEAR(0.0, t0[0] * normal[0] + t0[1] * normal[1] + t0[2] * normal[2], 1e-12);
    // The x axis lies in the plane, since the normal has no x component, so this coordinate is
    // free to be non-zero. Without the check a collapsed tangent would satisfy the dot product as
    // well.
    EXPECT_GT(std::fabs(t0[0]), 1e-6);  // a real tangent, not a zero one
}

// ------------------------------------------------------- end curvatures

namespace {

// Signed curvature at the start (end) of a clamped uniform cubic towards g:
// rho h / L^2 with rho = 1/3, L the tangent length and h the normal offset.
double EndCurvature(const double* x, int k, int col, int n, bool atEnd, const double* t, const double* g) {
    // At the end the same formula is used with the control points counted backwards from the last
    // one.
    const int i0 = atEnd ? n - 1 : 0;
    const int i1 = atEnd ? n - 2 : 1;
    const int i2 = atEnd ? n - 3 : 2;
    double l = 0.0;
    double h = 0.0;
    for (int j = 0; j < 3; ++j) {
        // This is the tangent length only if t has unit length and is parallel to the end
        // difference. Its sign drops out below, where it is squared.
        l += t[j] * (x[i1 * k + col + j] - x[i0 * k + col + j]);
        h += g[j] * (x[i2 * k + col + j] - x[i0 * k + col + j]);
    }
    // With knot spacing d and g perpendicular to t, the second derivative along g is 3 h / d^2 and
    // the squared speed is 9 L^2 / d^2, so d cancels and h / (3 L^2) remains. For example L = 0.5
    // and h = 0.6 give 0.6 / 0.75 = 0.8.
    return h / (3.0 * l * l);
}

}  // namespace

TEST(BandedEndCurvatures, CurvatureAndTangentConditionsHold) {
    const int m = 40;
    const int n = 12;
    const int curves = 2;
    const int k = 6;
    double t0[3] = {2.0, 0.0, 0.0};  // normalised by the solve
    double g0[3] = {0.0, 1.0, 0.0};
    double t3[3] = {0.0, -1.0, 0.0};
    double g3[3] = {1.0, 0.0, 0.0};
    // Slot 0 is the start of the first curve, slot 2 the start of the last and slot 3 the end of
    // the last; normals and kappas use the same order. A null slot sets no condition.
    double* tangents[4] = {t0, nullptr, nullptr, t3};
    double* normals[4] = {g0, nullptr, nullptr, g3};
    const double kappas[4] = {0.8, 0.0, 0.0, -0.5};
    KrxBandedMatrix a;
    BandedTest::Collocation(a, m, n, 4);
    KrxBandedMatrix direct(a);
    const BandedTest::Values data = Samples(m, curves);
    BandedTest::Values x = data;
    ASSERT_TRUE(a.SolveWithEndCurvatures(x.data(), tangents, normals, kappas, 1.0 / 3.0, 1.0 / 3.0, curves));
    EXPECT_EQ(1, a.GetState());
    EXPECT_DOUBLE_EQ(1.0, t0[0]);  // normalised in place
    // End points interpolated, tangents along the given directions.
    for (int q = 0; q < k; ++q) {
        EXPECT_NEAR(data[static_cast<size_t>(q)], x[static_cast<size_t>(q)], 1e-12);
        EXPECT_NEAR(data[static_cast<size_t>((m - 1) * k + q)], x[static_cast<size_t>((n - 1) * k + q)], 1e-12);
    }
    double d0[3];
    double d3[3];
    for (int j = 0; j < 3; ++j) {
        d0[j] = x[static_cast<size_t>(k + j)] - x[static_cast<size_t>(j)];
        d3[j] = x[static_cast<size_t>((n - 2) * k + 3 + j)] - x[static_cast<size_t>((n - 1) * k + 3 + j)];
    }
    ExpectParallel(d0, t0);
    ExpectParallel(d3, t3);
    // This relies on t0 having been normalised by the solve: with the original length 2 the
    // measured L would double and the curvature come out four times too small.
    EXPECT_NEAR(0.8, EndCurvature(x.data(), k, 0, n, false, t0, g0), 1e-9);
    EXPECT_NEAR(-0.5, EndCurvature(x.data(), k, 3, n, true, t3, g3), 1e-9);
    // The same normal curvature from the curve itself, by differences.
    const BandedTest::Values knots = BandedTest::ClampedKnots(n, 4);
    const double eps = 1e-4;
    double c0[3], c1[3], c2[3];
    BandedTest::CurvePoint(knots, n, 4, x.data(), k, 0.0, c0);
    BandedTest::CurvePoint(knots, n, 4, x.data(), k, eps, c1);
    BandedTest::CurvePoint(knots, n, 4, x.data(), k, 2 * eps, c2);
    double first[3], second[3];
    for (int j = 0; j < 3; ++j) {
        // The curve starts at parameter 0, so the differences are one-sided. The second difference
        // has an error proportional to eps, which is why the final tolerance is 1e-2 and not the
        // 1e-9 used for the control points.
        first[j] = (-3 * c0[j] + 4 * c1[j] - c2[j]) / (2 * eps);
        second[j] = (c0[j] - 2 * c1[j] + c2[j]) / (eps * eps);
    }
    const double speed2 = first[0] * first[0] + first[1] * first[1] + first[2] * first[2];
    // Acceleration along the tangent changes the speed but not the curvature; projecting on g,
    // which is perpendicular to the tangent, removes it.
    const double normalCurvature = (second[0] * g0[0] + second[1] * g0[1] + second[2] * g0[2]) / speed2;
    EXPECT_NEAR(0.8, normalCurvature, 1e-2);
}

TEST(BandedEndCurvatures, ZeroCurvatureDropsTheNormalComponent) {
    const int m = 30;
    const int n = 10;
    double t[3] = {1.0, 0.0, 0.0};
    double g[3] = {0.0, 1.0, 0.0};
    double* tangents[4] = {t, nullptr, nullptr, nullptr};
    double* normals[4] = {g, nullptr, nullptr, nullptr};
    const double kappas[4] = {0.0, 0.0, 0.0, 0.0};
    KrxBandedMatrix a;
    BandedTest::Collocation(a, m, n, 4);
    BandedTest::Values x = Samples(m, 1);
    ASSERT_TRUE(a.SolveWithEndCurvatures(x.data(), tangents, normals, kappas, 1.0 / 3.0, 1.0 / 3.0, 1));
    // With k = 3, indices 1, 4 and 7 are the y values of the first three control points. Zero
    // curvature demands h = 0 whatever the tangent length; the second point has no y offset
    // because its tangent runs along x.
    EXPECT_NEAR(x[1], x[7], 1e-12);  // third control point: no offset along y
    EXPECT_NEAR(x[1], x[4], 1e-12);
}

TEST(BandedEndCurvatures, WithoutNormalsItIsTheTangentSolve) {
    const int m = 30;
    const int n = 10;
    double t[3] = {1.0, 1.0, 0.0};
    double t2[3] = {1.0, 1.0, 0.0};
    double* tangents[4] = {t, nullptr, nullptr, nullptr};
    double* normals[4] = {nullptr, nullptr, nullptr, nullptr};
    const double kappas[4] = {0.0, 0.0, 0.0, 0.0};
    KrxBandedMatrix a;
    BandedTest::Collocation(a, m, n, 4);
    KrxBandedMatrix b(a);
    BandedTest::Values x1 = Samples(m, 2);
    BandedTest::Values x2 = x1;
    ASSERT_TRUE(a.SolveWithEndCurvatures(x1.data(), tangents, normals, kappas, 1.0 / 3.0, 1.0 / 3.0, 2));
    const double s = 1.0 / std::sqrt(2.0);
    // The curvature solve normalises t in place, so the plain tangent solve is given the unit
    // vector directly and both work with the same direction.
    t2[0] = t2[1] = s;
    ASSERT_TRUE(b.SolveWithEndTangents(x2.data(), t2, nullptr, nullptr, nullptr, 2));
    EXPECT_LT(BandedTest::MaxDiff(x1.data(), x2.data(), n * 6), 1e-12);
}

TEST(BandedEndCurvatures, OnlyTheLastCurveIsIterated) {
    const int m = 30;
    const int n = 10;
    double t[3] = {0.0, 0.0, 1.0};
    double g[3] = {1.0, 0.0, 0.0};
    double* tangents[4] = {nullptr, nullptr, t, nullptr};
    double* normals[4] = {nullptr, nullptr, g, nullptr};
    const double kappas[4] = {0.0, 0.0, -0.4, 0.0};
    KrxBandedMatrix a;
    BandedTest::Collocation(a, m, n, 4);
    KrxBandedMatrix b(a);
    BandedTest::Values x = Samples(m, 3);
    BandedTest::Values direct = x;
    ASSERT_TRUE(a.SolveWithEndCurvatures(x.data(), tangents, normals, kappas, 1.0 / 3.0, 1.0 / 3.0, 3));
    b.SetBorders(1, 1);
    ASSERT_TRUE(b.SolveInPlaceMultiple(direct.data(), 9));
    for (int i = 0; i < n; ++i) {
        // Columns 0 to 5 belong to the first two curves, which have no conditions beyond their
        // interpolated ends and must match the bordered solve. The last curve, in columns 6 to 8,
        // is checked separately.
        for (int q = 0; q < 6; ++q) {
            EXPECT_NEAR(direct[static_cast<size_t>(i * 9 + q)], x[static_cast<size_t>(i * 9 + q)], 1e-13);
        }
    }
    // A negative target means that the curve bends away from g; the sign must survive the solve.
    EXPECT_NEAR(-0.4, EndCurvature(x.data(), 9, 6, n, false, t, g), 1e-9);
}

TEST(BandedEndCurvatures, AdjustEndCurvatureMeetsTheTarget) {
    struct Case {
        double length, offset, kappa;
    };
    // The starting values all miss their target: the first gives 0.5 * 0.2 / 1 = 0.1 instead of
    // 0.5. The others cover a negative length and curvatures of the wrong sign, such as 0.5 * -0.1
    // / 0.25 = -0.2 against 0.3.
    for (const Case& c : {Case{1.0, 0.2, 0.5}, Case{-0.7, 0.1, 1.2}, Case{1.0, 0.3, -0.4}, Case{0.5, -0.1, 0.3}}) {
        double l = c.length;
        double h = c.offset;
        // Length and offset are changed in place. False means that they had to be adjusted; the
        // repeated call below returns true because the pair already meets the target.
        EXPECT_FALSE(KrxBandedMatrix::AdjustEndCurvature(l, h, c.kappa, 0.5));
        EXPECT_NEAR(c.kappa, 0.5 * h / (l * l), 1e-12);
        // The adjustment may change the length but must not flip its sign, which would reverse the
        // tangent.
        EXPECT_EQ(c.length > 0, l > 0);
        EXPECT_TRUE(KrxBandedMatrix::AdjustEndCurvature(l, h, c.kappa, 0.5));
    }
    double l = 1.0;
    double h = 0.3;
    // For zero curvature no finite length can make up for an offset, so h itself must become
    // exactly zero.
    EXPECT_FALSE(KrxBandedMatrix::AdjustEndCurvature(l, h, 0.0, 0.5));
    EXPECT_EQ(0.0, h);
}

TEST(BandedEndCurvatures, ARefusedDirectSolveIsReported) {
    // Fewer samples than control points: the band cannot be factorised.
    const int n = 10;
    double t[3] = {1.0, 0.0, 0.0};
    double g[3] = {0.0, 1.0, 0.0};
    double* tangents[4] = {t, nullptr, nullptr, nullptr};
    double* normals[4] = {g, nullptr, nullptr, nullptr};
    const double kappas[4] = {0.3, 0.0, 0.0, 0.0};
    KrxBandedMatrix a;
    BandedTest::Collocation(a, n - 3, n, 4);
    BandedTest::Values x = Samples(n, 1);
    // The failure must reach the caller as false even though a valid tangent, normal and curvature
    // were supplied.
    EXPECT_FALSE(a.SolveWithEndCurvatures(x.data(), tangents, normals, kappas, 1.0 / 3.0, 1.0 / 3.0, 1));
}

// Levenberg-Marquardt step of the dense matrix: the damped step solves the
// damped normal equations, its length derivative matches a finite
// difference, and the search lands within the relative accuracy of the
// trust radius.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/tests/DenseTestSupport.h"

namespace {

// Residual of (A^T A + lambda I) x = A^T b.
double DampedNormalResidual(const DenseTest::Values& a, int m, int n, const DenseTest::Values& b, const double* x,
                            double lambda) {
    // The return value is the largest absolute component of A^T (A x - b) + lambda x, which is
    // zero exactly when x solves the damped equations. Working through the residual avoids forming
    // A^T A.
    DenseTest::Values r = DenseTest::Apply(a, m, n, x);
    for (int i = 0; i < m; ++i) {
        r[i] -= b[i];
    }
    DenseTest::Values g = DenseTest::ApplyTransposed(a, m, n, r.data());
    double worst = 0.0;
    for (int j = 0; j < n; ++j) {
        worst = std::max(worst, std::fabs(g[j] + lambda * x[j]));
    }
    return worst;
}

struct Shape {
    int rows;
    int columns;
};

}  // namespace

TEST(DenseLMStep, FactorAndSolveGivesTheGaussNewtonStepAndTransformedRhs) {
    const int m = 9, n = 4;
    const DenseTest::Values a = DenseTest::RandomValues(m * n, 1);
    const DenseTest::Values b0 = DenseTest::RandomValues(m, 2);
    KrxFullMatrix f(m, n, a.data());
    // FactorAndSolve overwrites its right-hand side with Q^T b, so it gets a copy. b0 stays intact
    // for the residual check and for the separate ApplyQTransposed run.
    DenseTest::Values b = b0;
    DenseTest::Values x(n);
    ASSERT_EQ(f.FactorAndSolve(b.data(), x.data()), 1);
    // Later tests set this same state value 4 by hand before they eliminate on a triangular factor
    // they filled themselves.
    EXPECT_EQ(f.GetState(), 4);
    EXPECT_EQ(f.GetStepNorm(), 0.0);
    // With lambda = 0 the residual reduces to the plain normal equations, so x must be the
    // undamped least-squares step.
    EXPECT_LT(DampedNormalResidual(a, m, n, b0, x.data(), 0.0), 1e-12);
    DenseTest::Values qtb = b0;
    f.ApplyQTransposed(qtb.data(), 1);
    // Comparison stops at n = 4, the components of Q^T b that the triangular solve uses.
    for (int j = 0; j < n; ++j) {
        EXPECT_NEAR(b[j], qtb[j], 1e-14);
    }
    // The object now holds the factor instead of A, so a second factorisation is refused with 0.
    EXPECT_EQ(f.FactorAndSolve(b.data(), x.data()), 0);  // not plain any more
}

TEST(DenseLMStep, DampedStepSolvesDampedNormalEquationsTallAndWide) {
    const Shape shapes[] = {{8, 5}, {5, 5}, {3, 7}, {12, 3}};
    unsigned seed = 10;
    for (const Shape& s : shapes) {
        const DenseTest::Values a = DenseTest::RandomValues(s.rows * s.columns, seed++);
        const DenseTest::Values b0 = DenseTest::RandomValues(s.rows, seed++);
        KrxFullMatrix f(s.rows, s.columns, a.data());
        // The buffer has room for the longer dimension: for the 3 x 7 shape it holds three entries
        // of b0 followed by four zeros, since the step has seven components.
        DenseTest::Values b(static_cast<size_t>(std::max(s.rows, s.columns)), 0.0);
        std::copy(b0.begin(), b0.end(), b.begin());
        // Passing null for x asks for the factor and the transformed right-hand side without a
        // step. Both are then reused for the three dampings below.
        ASSERT_EQ(f.FactorAndSolve(b.data(), nullptr), 1);
        const int k = std::min(s.rows, s.columns);
        for (double lambda : {0.01, 0.3, 2.0}) {
            DenseTest::Values x(static_cast<size_t>(std::max(s.rows, s.columns)), 0.0);
            // ComputeDampedStep reads the transformed right-hand side from x and writes the step
            // over it, so x is refilled for each lambda. For 3 x 7 only k = 3 leading entries
            // carry data.
            std::copy(b.begin(), b.begin() + k, x.begin());
            double out[2];
            // The damping argument is the square root of lambda: for lambda = 0.01 the call
            // receives 0.1, while the residual check uses 0.01 itself.
            ASSERT_EQ(f.ComputeDampedStep(x.data(), std::sqrt(lambda), out), 1);
            EXPECT_LT(DampedNormalResidual(a, s.rows, s.columns, b0, x.data(), lambda), 1e-11)
                << s.rows << "x" << s.columns << " lambda " << lambda;
            EXPECT_NEAR(out[0], DenseTest::Norm(x.data(), s.columns), 1e-12);
            // d|x|/d lambda against a central difference.
            const double h = 1e-6 * lambda;
            double len[2];
            // Side 0 evaluates at lambda - h and side 1 at lambda + h. Because h is a millionth of
            // lambda, the lower point stays positive and its square root is defined.
            for (int side = 0; side < 2; ++side) {
                DenseTest::Values y(x.size(), 0.0);
                std::copy(b.begin(), b.begin() + k, y.begin());
                double o[2];
                f.ComputeDampedStep(y.data(), std::sqrt(lambda + (side ? h : -h)), o);
                len[side] = o[0];
            }
            const double fd = (len[1] - len[0]) / (2 * h);
            // The subtraction of two nearly equal lengths cancels digits, hence a tolerance far
            // looser than for the length itself. The perturbation is in lambda, so out[1] is the
            // derivative by lambda, not by its square root.
            EXPECT_NEAR(out[1], fd, 1e-5 * (1 + std::fabs(fd)));
        }
        DenseTest::Values x(static_cast<size_t>(std::max(s.rows, s.columns)), 0.0);
        // Zero damping is refused with 0 rather than treated as the undamped solve.
        EXPECT_EQ(f.ComputeDampedStep(x.data(), 0.0, nullptr), 0);
    }
}

TEST(DenseLMStep, SearchLandsWithinTheRelativeAccuracy) {
    const Shape shapes[] = {{10, 4}, {6, 6}, {30, 12}};
    unsigned seed = 40;
    for (const Shape& s : shapes) {
        const DenseTest::Values a = DenseTest::RandomValues(s.rows * s.columns, seed++);
        const DenseTest::Values b0 = DenseTest::RandomValues(s.rows, seed++);
        KrxFullMatrix f(s.rows, s.columns, a.data());
        DenseTest::Values qtb = b0;
        DenseTest::Values gn(static_cast<size_t>(s.columns));
        ASSERT_EQ(f.FactorAndSolve(qtb.data(), gn.data()), 1);
        // This is the length of the undamped step. The fractions below keep the radius shorter
        // than it, so that step does not fit and a positive lambda has to be found.
        const double full = DenseTest::Norm(gn.data(), s.columns);
        double previousLambda = 0.0;
        for (double fraction : {0.5, 0.1, 0.01}) {
            const double delta = fraction * full;
            DenseTest::Values x(static_cast<size_t>(s.columns));
            // Neither a length nor a damping can be negative, so an output left unwritten would
            // fail the checks that follow.
            double stepNorm = -1.0, lambda = -1.0;
            ASSERT_EQ(f.ComputeLevenbergMarquardtStep(qtb.data(), x.data(), &stepNorm, delta,
                                                      &lambda, 0.1),
                      1);
            // The tolerance repeats the 0.1 passed to the search: a radius of 2 would accept
            // lengths from 1.8 to 2.2.
            EXPECT_NEAR(stepNorm, delta, 0.1 * delta);
            EXPECT_NEAR(DenseTest::Norm(x.data(), s.columns), stepNorm, 1e-12 * (1 + delta));
            EXPECT_GT(lambda, previousLambda);  // smaller radius, larger damping
            // The length may miss the radius by a tenth, but the step must still solve the
            // equations accurately for the lambda that is reported. That lambda goes in as it is,
            // without squaring.
            EXPECT_LT(DampedNormalResidual(a, s.rows, s.columns, b0, x.data(), lambda), 1e-10);
            previousLambda = lambda;
        }
    }
}

TEST(DenseLMStep, FittingStartStepReportsItsParameter) {
    const DenseTest::Values a = DenseTest::RandomValues(8 * 3, 70);
    const DenseTest::Values b0 = DenseTest::RandomValues(8, 71);
    DenseTest::Values x(3);
    KrxFullMatrix g(8, 3, a.data());
    DenseTest::Values q2 = b0;
    ASSERT_EQ(g.FactorAndSolve(q2.data(), nullptr), 1);
    // The start value is 0.5 |R^T qtb| / delta; its step length is what we aim at.
    double g2 = 0.0;
    // Component i of R^T qtb runs down column i of the upper triangle, so i = 2 adds the products
    // from rows 0, 1 and 2. Entries below the diagonal are not part of R and are left out. The sum
    // of squares equals |A^T b|^2, because A^T b = R^T Q^T b.
    for (int i = 0; i < 3; ++i) {
        double s = 0.0;
        for (int j = 0; j <= i; ++j) {
            s += g.Get(j, i) * q2[j];
        }
        g2 += s * s;
    }
    // Solve delta = |x(0.5 sqrt(g2) / delta)| by fixed-point iteration.
    double delta = 0.1;
    // At the fixed point, the start value computed from delta gives a step of length delta, so the
    // search can accept its first trial. Near zero the step is about |g| / lambda = 2 delta, which
    // drives the iteration away from zero.
    for (int it = 0; it < 200; ++it) {
        DenseTest::Values y(3);
        std::copy(q2.begin(), q2.begin() + 3, y.begin());
        double out[2];
        g.ComputeDampedStep(y.data(), std::sqrt(0.5 * std::sqrt(g2) / delta), out);
        // Moves delta halfway to the step length just found: delta 0.1 with a length of 0.3
        // becomes 0.2.
        delta = 0.5 * (delta + out[0]);
    }
    double norm = -1.0, lambdaOut = -1.0;
    ASSERT_EQ(g.ComputeLevenbergMarquardtStep(q2.data(), x.data(), &norm, delta, &lambdaOut, 0.1),
              1);
    EXPECT_NEAR(norm, delta, 0.1 * delta);
    // Agreement to a few units in the last place shows that the search kept its start value; an
    // update of lambda would change it.
    EXPECT_DOUBLE_EQ(lambdaOut, 0.5 * std::sqrt(g2) / delta);
    EXPECT_DOUBLE_EQ(lambdaOut, g.GetLevenbergMarquardtParameter());
}

TEST(DenseLMStep, ZeroRightHandSideAndInvalidRadiusFail) {
    const DenseTest::Values a = DenseTest::RandomValues(5 * 2, 80);
    KrxFullMatrix f(5, 2, a.data());
    double qtb[5] = {0, 0, 0, 0, 0};
    ASSERT_EQ(f.FactorAndSolve(qtb, nullptr), 1);
    double x[2], norm = 0, lambda = 0;
    // With b = 0 the damped step is zero for any lambda, so no parameter can produce a length near
    // 1. The factorisation succeeds and the search reports the failure.
    EXPECT_EQ(f.ComputeLevenbergMarquardtStep(qtb, x, &norm, 1.0, &lambda, 0.1), 0);
    EXPECT_EQ(f.ComputeLevenbergMarquardtStep(qtb, x, &norm, 0.0, &lambda, 0.1), 0);
}

TEST(DenseLMStep, EliminationWithZeroDampingOnZeroFactorChangesNothing) {
    KrxFullMatrix f(3, 3);
    f.SetZero();
    // The matrix was filled by hand, so the state and norm that a factorisation would leave behind
    // are set explicitly.
    f.SetState(4);
    f.ComputeNorm();
    double rhs[3] = {1, 2, 3};
    // Here the rotations would start from the pair (0, 0), where dividing by the length gives NaN.
    // The exact comparisons below require the factor and right-hand side to stay untouched.
    EXPECT_EQ(f.EliminateDiagonalUpper(rhs, 0.0, 1), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rhs[i], i + 1.0);
        for (int j = i; j < 3; ++j) {
            EXPECT_EQ(f.Get(i, j), 0.0);
        }
    }
    // This matrix holds no factor, so both elimination directions must refuse it.
    KrxFullMatrix plain(2, 2);
    EXPECT_EQ(plain.EliminateDiagonalUpper(rhs, 1.0, 1), 0);
    EXPECT_EQ(plain.EliminateDiagonalLower(rhs, 1.0, 1), 0);
}

TEST(DenseLMStep, EliminationVariantsAgree) {
    const int n = 4;
    const DenseTest::Values a = DenseTest::RandomValues(7 * n, 90);
    KrxFullMatrix f(7, n, a.data());
    f.FactorQR(false);
    KrxFullMatrix r1(n, n), r2(n, n), r3(n, n);
    // Three equal copies of the 4 x 4 upper triangle are needed because the elimination changes
    // the factor in place. SetZero clears the part below the diagonal, which the copy loop does
    // not write.
    for (KrxFullMatrix* r : {&r1, &r2, &r3}) {
        r->SetZero();
        for (int i = 0; i < n; ++i) {
            for (int j = i; j < n; ++j) {
                r->Set(i, j, f.Get(i, j));
            }
        }
        r->SetState(4);
        r->ComputeNorm();
    }
    double x1[n] = {1, 2, 3, 4}, x2[n] = {1, 2, 3, 4}, x3[n] = {1, 2, 3, 4};
    ASSERT_EQ(r1.EliminateDiagonalUpper(x1, 0.7, 1), 1);
    double extraRhs[1] = {0};
    // With zero extra rows this variant has to reduce to the plain diagonal elimination. extraRhs
    // has one element because a C++ array cannot have length zero.
    ASSERT_EQ(r2.EliminateDiagonalAndRows(x2, 0.7, 0, extraRhs, nullptr), 1);
    double dampingRhs[n] = {0, 0, 0, 0};
    ASSERT_EQ(r3.EliminateDiagonalWithBlock(x3, 0.7, dampingRhs, nullptr, 0, nullptr), 1);
    for (int i = 0; i < n; ++i) {
        // A triangular factor is determined only up to the signs of its rows, so agreement entry
        // by entry also means that the three variants share one sign convention.
        EXPECT_NEAR(x1[i], x2[i], 1e-14);
        EXPECT_NEAR(x1[i], x3[i], 1e-14);
        for (int j = i; j < n; ++j) {
            EXPECT_NEAR(r1.Get(i, j), r2.Get(i, j), 1e-14);
            EXPECT_NEAR(r1.Get(i, j), r3.Get(i, j), 1e-14);
        }
    }
    // R_s^T R_s = R^T R + s^2 I.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double lhs = 0.0, rhs = 0.0;
            // Both factors are upper triangular, so products with k beyond the smaller index are
            // zero and can be skipped.
            for (int k = 0; k <= std::min(i, j); ++k) {
                lhs += r1.Get(k, i) * r1.Get(k, j);
                rhs += f.Get(k, i) * f.Get(k, j);
            }
            // The damping 0.7 enters squared, so 0.49 is added on the diagonal and nothing
            // elsewhere.
            EXPECT_NEAR(lhs, rhs + (i == j ? 0.49 : 0.0), 1e-13);
        }
    }
}

TEST(DenseLMStep, GivensRotationZeroesTheSecondComponent) {
    double c = 0, s = 0;
    // The second component is negligible beside the first, and the result must be the exact
    // identity rotation.
    KrxFullMatrix::ComputeGivensRotation(2.0, 1e-31, &c, &s);
    EXPECT_EQ(c, 1.0);
    EXPECT_EQ(s, 0.0);
    // The pairs put the larger magnitude second, then first, and finally combine it with a
    // negative first component.
    for (auto pr : {std::pair<double, double>{3, 4}, std::pair<double, double>{4, 3},
                    std::pair<double, double>{-1, 5}}) {
        KrxFullMatrix::ComputeGivensRotation(pr.first, pr.second, &c, &s);
        // This fixes the sign convention: for (3, 4), c = 0.6 goes with s = -0.8, since -0.8 * 3 +
        // 0.6 * 4 = 0.
        EXPECT_NEAR(s * pr.first + c * pr.second, 0.0, 1e-15);
        EXPECT_NEAR(c * c + s * s, 1.0, 1e-15);
    }
}

TEST(DenseLMStep, DampedStepRecordMatchesTheDampedStep) {
    const DenseTest::Values a = DenseTest::RandomValues(9 * 4, 95);
    const DenseTest::Values b0 = DenseTest::RandomValues(9, 96);
    KrxFullMatrix f(9, 4, a.data());
    DenseTest::Values qtb = b0;
    ASSERT_EQ(f.FactorAndSolve(qtb.data(), nullptr), 1);
    // The first entry is the input lambda, and the other two receive the length and its
    // derivative. Its 0.25 corresponds to the 0.5 passed to ComputeDampedStep.
    double record[3] = {0.25, 0, 0};
    DenseTest::Values x(4);
    ASSERT_EQ(f.ComputeDampedStepRecord(qtb.data(), x.data(), record), 1);
    // y is taken from qtb after the record call, so the comparison also relies on that call
    // leaving qtb unchanged.
    DenseTest::Values y(qtb.begin(), qtb.begin() + 4);
    double out[2];
    ASSERT_EQ(f.ComputeDampedStep(y.data(), 0.5, out), 1);
    for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(x[j], y[j], 1e-14);
    }
    EXPECT_NEAR(record[1], out[0], 1e-14);
    EXPECT_NEAR(record[2], out[1], 1e-12);
}

TEST(DenseLMStep, GivensDampingSolvesTheDampedRowFormProblem) {
    const int m = 4, n = 6;
    const double s = 0.6;
    const DenseTest::Values a = DenseTest::RandomValues(m * n, 120);
    KrxFullMatrix f(m, n, a.data());
    f.FactorLQ(false);
    // Only the lower triangle of the leading m columns is L; entries above the diagonal stay zero
    // in this copy.
    DenseTest::Values l(static_cast<size_t>(m * m), 0.0);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j <= i; ++j) {
            l[i * m + j] = f.Get(i, j);
        }
    }
    // M = L^T L + s^2 I, for the references.
    DenseTest::Values mm(static_cast<size_t>(m * m), 0.0);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) {
            double v = i == j ? s * s : 0.0;
            for (int k = 0; k < m; ++k) {
                // The products run down columns i and j of L, which gives L^T L and not L L^T.
                v += l[k * m + i] * l[k * m + j];
            }
            mm[i * m + j] = v;
        }
    }
    // Incremental: two rows first, then all four.
    KrxFullMatrix g(f);
    const DenseTest::Values b0 = DenseTest::RandomValues(m, 121);
    DenseTest::Values early = b0;
    // Only the leading two rows are damped first. Growing back to four rows relies on rows 2 and 3
    // still holding their part of L; the comparison with h would expose a loss.
    g.Resize(2, n, false);
    int done = 0;
    ASSERT_TRUE(g.EliminateDiagonalGivens(early.data(), s, done));
    EXPECT_EQ(done, 2);
    g.Resize(4, n, false);
    // The second call starts again from b0, not from early. To match the single pass on h, it must
    // also apply the rotations kept from the first two rows.
    DenseTest::Values b = b0;
    ASSERT_TRUE(g.EliminateDiagonalGivens(b.data(), s, done));
    EXPECT_EQ(done, 4);
    KrxFullMatrix h(f);
    DenseTest::Values c = b0;
    int none = 0;
    ASSERT_TRUE(h.EliminateDiagonalGivens(c.data(), s, none));
    for (int i = 0; i < m; ++i) {
        EXPECT_NEAR(b[i], c[i], 1e-14);
        for (int j = 0; j <= i; ++j) {
            EXPECT_NEAR(g.Get(i, j), h.Get(i, j), 1e-14);
        }
    }
    // L_s y = rotated rhs gives (L^T L + s^2 I) y = L^T b.
    ASSERT_TRUE(g.SolveLower(b.data(), 0.0));
    const DenseTest::Values ltb = DenseTest::ApplyTransposed(l, m, m, b0.data());
    const DenseTest::Values my = DenseTest::Apply(mm, m, m, b.data());
    for (int i = 0; i < m; ++i) {
        EXPECT_NEAR(my[i], ltb[i], 1e-12);
    }
    // The kept rotations give u = L (L^T L + s^2 I)^-1 x.
    const DenseTest::Values x0 = DenseTest::RandomValues(m, 122);
    DenseTest::Values u = x0;
    ASSERT_TRUE(g.ResolveWithRotations(u.data()));
    // The reference takes the direct route: solve with the explicitly formed M, then multiply by
    // L.
    KrxFullMatrix ms(m, m, mm.data());
    DenseTest::Values z = x0;
    ASSERT_EQ(ms.SolveInPlace(z.data()), 1);
    const DenseTest::Values ref = DenseTest::Apply(l, m, m, z.data());
    for (int i = 0; i < m; ++i) {
        EXPECT_NEAR(u[i], ref[i], 1e-12);
    }
    KrxFullMatrix plain(2, 2);
    int d = 0;
    EXPECT_FALSE(plain.EliminateDiagonalGivens(u.data(), s, d));
    EXPECT_FALSE(plain.ResolveWithRotations(u.data()));
}

TEST(DenseLMStep, AugmentedRowFactorSolvesAndReplaysTheDampedProblem) {
    const int m = 4, n = 7;
    const double s = 0.45;
    const DenseTest::Values a = DenseTest::RandomValues(m * n, 130);
    KrxFullMatrix f(m, n, a.data());
    f.FactorLQ(false);
    DenseTest::Values l(static_cast<size_t>(m * m), 0.0);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j <= i; ++j) {
            l[i * m + j] = f.Get(i, j);
        }
    }
    DenseTest::Values mm(static_cast<size_t>(m * m), 0.0);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) {
            double v = i == j ? s * s : 0.0;
            for (int k = 0; k < m; ++k) {
                v += l[k * m + i] * l[k * m + j];
            }
            mm[i * m + j] = v;
        }
    }
    // Tests (L^T L + s^2 I) y = L^T b0 and serves both the first solve and the replayed one.
    auto check = [&](const DenseTest::Values& b0, const DenseTest::Values& y) {
        const DenseTest::Values ltb = DenseTest::ApplyTransposed(l, m, m, b0.data());
        const DenseTest::Values my = DenseTest::Apply(mm, m, m, y.data());
        for (int i = 0; i < m; ++i) {
            EXPECT_NEAR(my[i], ltb[i], 1e-12);
        }
    };
    const DenseTest::Values b0 = DenseTest::RandomValues(m, 131);
    DenseTest::Values y = b0;
    // A positive s adds the damping and solves, so y comes back as the finished solution.
    ASSERT_TRUE(f.AugmentWithDiagonal(s, y.data()));
    check(b0, y);
    // A further right-hand side through the kept reflections.
    const DenseTest::Values c0 = DenseTest::RandomValues(m, 132);
    DenseTest::Values z = c0;
    // A negative s replays the kept reflections on a new right-hand side without damping the
    // factor again. It does not solve, so SolveLower has to follow, and the call with positive s
    // must come first.
    ASSERT_TRUE(f.AugmentWithDiagonal(-s, z.data()));
    ASSERT_TRUE(f.SolveLower(z.data(), 0.0));
    check(c0, z);
    KrxFullMatrix plain(2, 3);
    EXPECT_FALSE(plain.AugmentWithDiagonal(s, nullptr));
    // The state value alone is not enough: a matrix with more rows than columns is refused even
    // when marked as factored.
    KrxFullMatrix tall(3, 2);
    tall.SetState(4);
    EXPECT_FALSE(tall.AugmentWithDiagonal(s, nullptr));
}

// Levenberg-Marquardt step of the dense matrix: the Jacobian is factorised
// once, and every damping value tried costs one elimination of s*I against
// the triangular factor. Also the elimination variants of the block kind and
// the Givens-rotation helper.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/linalg/KrxFullMatrix.h"

namespace {
// Times m_norm, this bounds the sum of squares g that a column must exceed to be reflected. The
// eliminations below skip a column on g <= threshold, so an all-zero matrix with s = 0 (g = 0,
// threshold = 0) is skipped too and tau never divides by zero.
constexpr double kEliminationRatio = 1e-31;

double Norm(const double* x, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += x[i] * x[i];
    }
    return std::sqrt(s);
}

// Applies the reflection of damping column c (v0 on row c, the fill of the
// earlier damping rows in rowC[0 .. c-1], s on damping row c) to one
// right-hand-side value r of R's row and to the right-hand sides e of the
// damping rows (at e[l * stride]); damping row c's value is written.
void ReflectDampingRhs(const double* rowC, int c, double v0, double tau, double s, double& r,
                       double* e, int stride) {
    // The reflection vector is v0 for R's row, rowC[0 .. c-1] for the earlier damping rows and s
    // for damping row c. The last one adds nothing to the dot product, because that row's
    // right-hand side still stands for zero; the old content of e[c * stride] is not read.
    double w = v0 * r;
    for (int l = 0; l < c; ++l) {
        w += rowC[l] * e[l * stride];
    }
    w *= tau;
    r -= w * v0;
    for (int l = 0; l < c; ++l) {
        e[l * stride] -= w * rowC[l];
    }
    // The sign is that of a damping row -s e_c, which gives the same R_s^T R_s; the fill-in in
    // ReflectDampingColumn uses the same sign, so both stay consistent. With f = 3, s = 4 and r =
    // 10: v0 = 8, tau = 1/40, w = 2, r becomes -6 and this value 8, and 36 + 64 is still 100.
    e[c * stride] = w * s;
}
}  // namespace

// One Householder step of the damping elimination in the column form: the
// reflection that folds damping row c (s e_c, the fill of the earlier damping
// rows kept transposed in the strict lower triangle, and column c of the
// optional extra rows) into row c of R, applied to the later columns. False,
// with the fill of the column cleared, when the column's sum of squares is
// at most the threshold; otherwise v0 and tau describe the reflection for
// the caller's right-hand sides.
bool KrxFullMatrix::ReflectDampingColumn(int c, double s, double threshold, double* extraRows,
                                         int extraCount, double& v0, double& tau) {
    const int n = m_columns;
    double* a = m_values;
    double* rowC = a + c * n;
    const double f = rowC[c];
    double g = f * f + s * s;
    for (int l = 0; l < c; ++l) {
        // Entry l of row c left of the diagonal is the fill of damping row l in column c. The
        // transposed storage makes this column of fill-in contiguous in memory.
        g += rowC[l] * rowC[l];
    }
    for (int q = 0; q < extraCount; ++q) {
        const double d = extraRows[q * n + c];
        g += d * d;
    }
    if (g <= threshold) {
        // Nothing to eliminate: the damping row c carries no fill-in.
        for (int k = c + 1; k < n; ++k) {
            // Columns k > c read this place as the fill of damping row c. It must be cleared even
            // though nothing is reflected, since the lower triangle may still hold the Householder
            // vectors of FactorQR or the content of an earlier use.
            a[k * n + c] = 0.0;
        }
        return false;
    }
    const double root = std::sqrt(g);
    // The new diagonal takes the sign opposite to f, so that f - beta adds two magnitudes and
    // loses no digits.
    const double beta = f < 0.0 ? root : -root;
    rowC[c] = beta;
    v0 = f - beta;
    // Equals 2 / (v^T v), because v^T v = 2 (g - beta f). The divisor is at least g, which is
    // above the threshold here. For f = 3 and s = 4: g = 25, beta = -5, and tau = 1 / (25 + 15) =
    // 1/40.
    tau = 1.0 / (g - beta * f);
    int k = c + 1;
    if (extraCount == 0) {
        // The later columns do not read one another's values: four of them
        // share each pass over the fill, each sum still added in the order
        // of l (the same values as one column at a time, sooner).
        for (; k + 3 < n; k += 4) {
            double* r0 = a + k * n;
            double* r1 = r0 + n;
            double* r2 = r1 + n;
            double* r3 = r2 + n;
            double w0 = v0 * rowC[k], w1 = v0 * rowC[k + 1], w2 = v0 * rowC[k + 2], w3 = v0 * rowC[k + 3];
            for (int l = 0; l < c; ++l) {
                const double x = rowC[l];
                w0 += x * r0[l];
                w1 += x * r1[l];
                w2 += x * r2[l];
                w3 += x * r3[l];
            }
            w0 *= tau;
            w1 *= tau;
            w2 *= tau;
            w3 *= tau;
            rowC[k] -= w0 * v0;
            rowC[k + 1] -= w1 * v0;
            rowC[k + 2] -= w2 * v0;
            rowC[k + 3] -= w3 * v0;
            for (int l = 0; l < c; ++l) {
                const double x = rowC[l];
                r0[l] -= w0 * x;
                r1[l] -= w1 * x;
                r2[l] -= w2 * x;
                r3[l] -= w3 * x;
            }
            // Damping row c had a zero in these columns until now, so its fill is assigned and not
            // updated. The loops before it touch l < c only, so the old content never enters a
            // sum.
            r0[c] = w0 * s;
            r1[c] = w1 * s;
            r2[c] = w2 * s;
            r3[c] = w3 * s;
        }
    }
    for (; k < n; ++k) {
        double* rowK = a + k * n;
        double w = v0 * rowC[k];
        for (int l = 0; l < c; ++l) {
            w += rowC[l] * rowK[l];
        }
        for (int q = 0; q < extraCount; ++q) {
            // Column c of the extra rows is part of the reflection vector and stays unchanged
            // here. The caller still needs it for its right-hand sides and clears it afterwards.
            w += extraRows[q * n + c] * extraRows[q * n + k];
        }
        w *= tau;
        rowC[k] -= w * v0;
        for (int l = 0; l < c; ++l) {
            rowK[l] -= w * rowC[l];
        }
        for (int q = 0; q < extraCount; ++q) {
            extraRows[q * n + k] -= w * extraRows[q * n + c];
        }
        rowK[c] = w * s;
    }
    return true;
}

// Expects a matrix not yet factorised (state 1). In the column form b leaves with Q^T b in its
// first m_columns entries, the input the damped steps expect; in the row form b keeps its values.
// The result is that of SolveQR: 1 for full rank, else rank minus the smaller dimension, so a 5 x
// 3 matrix of rank 2 gives -1.
int KrxFullMatrix::FactorAndSolve(double* b, double* x) {
    if (m_state != 1) {
        return 0;
    }
    double* buffer = EnsureWork1(std::max(m_rows, m_columns));
    std::memcpy(buffer, b, sizeof(double) * m_rows);
    const int result = SolveQR(buffer, nullptr, true, b);
    if (x != nullptr) {
        std::memcpy(x, buffer, sizeof(double) * m_columns);
    }
    // Two zeros in m_step tell ComputeLevenbergMarquardtStep that no damping value has been tried
    // on this factor, so that it estimates a first one.
    m_lambda = 0.0;
    m_step[0] = m_step[1] = 0.0;
    // SolveQR may have left state 5, meaning that m_attached holds the second factor of a
    // rank-deficient system. The damped steps reuse m_attached for their own triangle, so that
    // state must not survive; with state 4 a later SolveQR of deficient rank returns 0 instead of
    // reading the wrong factor.
    m_state = 4;
    return result;
}

// [R; s I] is reduced to [R_s; 0] by reflections from the left, column by
// column. The fill-in of the damping rows, D[l][k] for l < k, is kept
// transposed at (k, l) in the strictly lower triangle; the right-hand sides
// of the damping rows live in the first work buffer.
int KrxFullMatrix::EliminateDiagonalUpper(double* rhs, double s, int count) {
    if (m_state < 4) {
        return 0;
    }
    // The elimination works in place: R becomes R_s and the fill-in overwrites the Householder
    // vectors below the diagonal. A caller that still needs Q or the undamped R has to work on a
    // copy, as SolveDampedTriangle does. The right-hand sides are interleaved, value t of row c at
    // rhs[c * count + t].
    const int n = m_columns;
    double* e = EnsureWork1(std::max(count * n, 1));
    std::fill(e, e + count * n, 0.0);
    const double threshold = kEliminationRatio * m_norm;
    for (int c = 0; c < n; ++c) {
        double v0 = 0.0;
        double tau = 0.0;
        if (!ReflectDampingColumn(c, s, threshold, nullptr, 0, v0, tau)) {
            continue;
        }
        const double* rowC = m_values + c * n;
        for (int t = 0; t < count; ++t) {
            ReflectDampingRhs(rowC, c, v0, tau, s, rhs[c * count + t], e + t, count);
        }
    }
    return 1;
}

// The row-form twin: [L; s I] with L lower triangular is reduced from the
// last column to the first, so the result stays lower triangular
// (L_s^T L_s = L^T L + s^2 I). The fill-in D[l][k] for l > k is kept at (k, l)
// in the strictly upper triangle.
int KrxFullMatrix::EliminateDiagonalLower(double* rhs, double s, int count) {
    if (m_state < 4) {
        return 0;
    }
    const int m = m_rows;
    const int n = m_columns;
    double* a = m_values;
    double* e = EnsureWork1(std::max(count * m, 1));
    std::fill(e, e + count * m, 0.0);
    const double threshold = kEliminationRatio * m_norm;
    // Row c of L ends at column c, so its reflection changes columns 0 ... c only. Going downwards
    // keeps every column already finished at zero in the damping rows; going upwards would fill
    // the upper part of L again.
    for (int c = m - 1; c >= 0; --c) {
        double* rowC = a + c * n;
        const double f = rowC[c];
        double g = f * f + s * s;
        for (int l = c + 1; l < m; ++l) {
            const double d = a[c * n + l];
            g += d * d;
        }
        if (g <= threshold) {
            for (int k = 0; k < c; ++k) {
                // As in the column form, the rows k < c read this place as fill-in, and it may
                // still hold a row reflector of FactorLQ.
                a[k * n + c] = 0.0;
            }
            continue;
        }
        const double root = std::sqrt(g);
        const double beta = f < 0.0 ? root : -root;
        rowC[c] = beta;
        const double v0 = f - beta;
        const double tau = 1.0 / (g - beta * f);
        for (int k = c - 1; k >= 0; --k) {
            double* rowK = a + k * n;
            double w = v0 * rowC[k];
            for (int l = c + 1; l < m; ++l) {
                w += rowC[l] * rowK[l];
            }
            w *= tau;
            rowC[k] -= w * v0;
            for (int l = c + 1; l < m; ++l) {
                rowK[l] -= w * rowC[l];
            }
            rowK[c] = w * s;
        }
        for (int t = 0; t < count; ++t) {
            double& r = rhs[c * count + t];
            double w = v0 * r;
            for (int l = c + 1; l < m; ++l) {
                w += rowC[l] * e[l * count + t];
            }
            w *= tau;
            r -= w * v0;
            for (int l = c + 1; l < m; ++l) {
                e[l * count + t] -= w * rowC[l];
            }
            e[c * count + t] = w * s;
        }
    }
    return 1;
}

// x enters as the first n entries of Q^T b and leaves as the damped solution in pivoted column
// order. The work is done on a copy of R in the attached matrix, so one factorisation serves any
// number of damping values; the returned matrix holds R_s until the attached matrix is prepared
// again.
KrxFullMatrix& KrxFullMatrix::SolveDampedTriangle(double* x, double s) {
    const int n = m_columns;
    KrxFullMatrix& t = PrepareAttached(n, n);
    // The copy's elimination takes its threshold from its own norm, so the norm goes along with
    // the values.
    t.m_norm = m_norm;
    for (int i = 0; i < n; ++i) {
        for (int j = i; j < n; ++j) {
            t.m_values[i * n + j] = m_values[i * n + j];
        }
    }
    t.m_state = 4;
    t.EliminateDiagonalUpper(x, s, 1);
    for (int i = n - 1; i >= 0; --i) {
        const double* row = t.m_values + i * n;
        double v = x[i];
        for (int k = i + 1; k < n; ++k) {
            v -= row[k] * x[k];
        }
        // There is no test for a small pivot: a reflected column has the diagonal magnitude
        // sqrt(g), which is at least |s|. This relies on a positive s that is not negligible.
        x[i] = v / row[i];
    }
    return t;
}

// Forward substitution with R^T, reading column i above the diagonal; the fill-in kept below the
// diagonal is not touched. Applied to a damped solution, it gives the vector whose squared length
// yields the slope of the step length.
void KrxFullMatrix::SolveTriangleTransposed(const double* x, double* w) const {
    const int n = m_columns;
    for (int i = 0; i < n; ++i) {
        double v = x[i];
        for (int k = 0; k < i; ++k) {
            v -= m_values[k * n + i] * w[k];
        }
        w[i] = v / m_values[i * n + i];
    }
}

// On return out[0] is the step length |x| and out[1] its derivative with respect to lambda = s *
// s, namely -|w|^2 / |x| with R_s^T w = x. For the 1 x 1 factor 3, right-hand side 10 and s = 4: x
// = 30/25 = 1.2, w has magnitude 0.24, and out[1] = -0.0576/1.2 = -0.048, the slope of 30/(9 +
// lambda) at 16.
int KrxFullMatrix::ComputeDampedStep(double* x, double s, double* out) {
    if (m_state < 4 || !(s > 0.0)) {
        return 0;
    }
    const int m = m_rows;
    const int n = m_columns;
    if (m >= n) {
        KrxFullMatrix& t = SolveDampedTriangle(x, s);
        if (out != nullptr) {
            double* w = t.EnsureWork1(n);
            t.SolveTriangleTransposed(x, w);
            const double xn = Norm(x, n);
            const double wn = Norm(w, n);
            out[0] = xn;
            out[1] = -wn * wn / xn;
        }
        // The permutation comes last, because both triangular solves work in pivoted order. The
        // lengths do not depend on the order.
        if (m_pivoted) {
            PermuteVector(x, m_perm, n, false);
        }
        return 1;
    }
    // The row form pivots rows, so here the right-hand side is permuted before the solve and the
    // solution needs no permutation after it. x holds b itself on entry and must have room for n
    // values.
    if (m_pivoted) {
        PermuteVector(x, m_perm, m, true);
    }
    KrxFullMatrix& t = PrepareAttached(m, m);
    t.m_norm = m_norm;
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j <= i; ++j) {
            t.m_values[i * m + j] = m_values[i * n + j];
        }
    }
    t.m_state = 4;
    t.EliminateDiagonalLower(x, s, 1);
    for (int i = 0; i < m; ++i) {
        const double* row = t.m_values + i * m;
        double v = x[i];
        for (int k = 0; k < i; ++k) {
            v -= row[k] * x[k];
        }
        x[i] = v / row[i];
    }
    if (out != nullptr) {
        double* w = t.EnsureWork1(m);
        for (int i = m - 1; i >= 0; --i) {
            double v = x[i];
            for (int k = i + 1; k < m; ++k) {
                v -= t.m_values[k * m + i] * w[k];
            }
            w[i] = v / t.m_values[i * m + i];
        }
        const double xn = Norm(x, m);
        const double wn = Norm(w, m);
        out[0] = xn;
        out[1] = -wn * wn / xn;
    }
    for (int c = m; c < n; ++c) {
        x[c] = 0.0;
    }
    // The reflectors come from this matrix and not from the m x m copy, whose upper triangle now
    // holds fill-in. They preserve length, so the norm taken from the first m components above is
    // that of the full step.
    for (int j = std::min(m_rank, m) - 1; j >= 0; --j) {
        ApplyRowReflectorReverse(j, x, 1, j + 1, n);
    }
    return 1;
}

// Searches for the lambda whose damped step has length delta within relativeAccuracy * delta. On
// success it returns 1 with the step in x. On 0 the outputs stepNorm and lambdaOut are not
// written, and x may hold the last trial. The last lambda and its length and slope stay in the
// object, so a call with another delta starts from them without a new solve.
int KrxFullMatrix::ComputeLevenbergMarquardtStep(const double* qtb, double* x, double* stepNorm,
                                                 double delta, double* lambdaOut,
                                                 double relativeAccuracy) {
    if (m_state < 4 || !(delta > 0.0) || !std::isfinite(delta)) {
        // A zero or invalid trust radius has no step length to aim at.
        return 0;
    }
    const int k = std::min(m_rows, m_columns);
    const double tol = relativeAccuracy * delta;
    auto tryLambda = [&](double lambda) {
        // ComputeDampedStep overwrites its right-hand side, so each trial starts from a fresh
        // copy. A positive return value means the step is too long and lambda must grow.
        std::memcpy(x, qtb, sizeof(double) * k);
        ComputeDampedStep(x, std::sqrt(lambda), m_step);
        return m_step[0] - delta;
    };
    double f;
    if (m_step[0] == 0.0 && m_step[1] == 0.0) {
        double g2 = 0.0;
        const int n = m_columns;
        const int r = std::min(m_rank, k);
        if (m_rows >= m_columns) {
            for (int i = 0; i < r; ++i) {
                double s = 0.0;
                for (int j = 0; j <= i; ++j) {
                    // Squared length of the gradient R^T (Q^T b). It is summed in pivoted order,
                    // which does not change the length.
                    s += m_values[j * n + i] * qtb[j];
                }
                g2 += s * s;
            }
        } else {
            // Row form: the gradient is L^T P b.
            double* pb = EnsureWork1(std::max(m_rows, m_columns));
            std::memcpy(pb, qtb, sizeof(double) * m_rows);
            if (m_pivoted) {
                PermuteVector(pb, m_perm, m_rows, true);
            }
            for (int i = 0; i < r; ++i) {
                double s = 0.0;
                for (int j = i; j < m_rows; ++j) {
                    s += m_values[j * n + i] * pb[j];
                }
                g2 += s * s;
            }
        }
        // The step is never longer than |gradient| / lambda, so the wanted lambda is at most
        // |gradient| / delta; the search starts at half of that. With factor 3, right-hand side 10
        // and delta = 1.2 this is 0.5 * 30 / 1.2 = 12.5, giving a step of 30/21.5, about 1.395,
        // which is still too long.
        m_lambda = 0.5 * std::sqrt(g2) / delta;
        f = tryLambda(m_lambda);
    } else {
        f = m_step[0] - delta;
    }
    // With values carried over from an earlier call nothing has been solved yet, and x is not
    // written on this path.
    if (-tol < f && f < tol) {
        *stepNorm = m_step[0];
        // The caller keeps the parameter of the step it takes, so it is
        // reported here as well.
        *lambdaOut = m_lambda;
        return 1;
    }
    double lo = 0.0, flo = 0.0, dlo = 0.0;
    double hi = 0.0, fhi = 0.0, dhi = 0.0;
    auto accept = [&]() {
        *lambdaOut = m_lambda;
        *stepNorm = m_step[0];
        return 1;
    };
    bool bracketed = false;
    // Moves by factors of ten until the length crosses delta. lo is the side where the step is too
    // long, hi the side where it is too short. In the example above, 12.5 leads to 125 with a step
    // of 30/134, about 0.224, so the bracket is 12.5 ... 125.
    if (f >= tol) {
        for (int it = 0; it < 10; ++it) {
            lo = m_lambda;
            flo = f;
            dlo = m_step[1];
            m_lambda *= 10.0;
            f = tryLambda(m_lambda);
            if (-tol < f && f < tol) {
                return accept();
            }
            if (f <= -tol) {
                hi = m_lambda;
                fhi = f;
                dhi = m_step[1];
                bracketed = true;
                break;
            }
        }
    } else {
        for (int it = 0; it < 10; ++it) {
            hi = m_lambda;
            fhi = f;
            dhi = m_step[1];
            m_lambda /= 10.0;
            f = tryLambda(m_lambda);
            if (-tol < f && f < tol) {
                return accept();
            }
            if (f >= tol) {
                lo = m_lambda;
                flo = f;
                dlo = m_step[1];
                bracketed = true;
                break;
            }
        }
    }
    // Ten factors of ten were not enough. This is also the outcome when delta exceeds the undamped
    // step length, which no positive lambda can reach.
    if (!bracketed) {
        return 0;
    }
    for (int round = 0; round < 10; ++round) {
        double u = (hi - lo) * 0.5;
        // Interpolates from values and slopes at both ends, u starting as half the interval; when
        // v is zero the midpoint is used. For lo = 10, hi = 20, flo = 2, fhi = -1, dlo = -0.4 and
        // dhi = -0.2: v = 4 + 8 = 12, u = 5 * (0.4 * 5 / 12 + 1), about 5.83, so lambda is about
        // 15.83, nearer the end with the smaller error.
        const double v = (flo - u * dlo) * fhi * fhi - (u * dhi + fhi) * flo * flo;
        if (v != 0.0) {
            u = u * ((fhi * fhi * dlo - flo * flo * dhi) * u / v + 1.0);
        }
        m_lambda = lo + u;
        f = tryLambda(m_lambda);
        if (-tol < f && f < tol) {
            return accept();
        }
        // The trial replaces the end on its own side, so the length at lo stays above delta and
        // the length at hi below it.
        if (f <= -tol) {
            hi = m_lambda;
            fhi = f;
            dhi = m_step[1];
        } else if (f >= tol) {
            lo = m_lambda;
            flo = f;
            dlo = m_step[1];
        }
    }
    return 0;
}

// Column form only, for a caller that keeps its own search state: record[0] is the lambda to use
// and must be positive, record[1] receives the step length and record[2] its derivative. m_lambda
// and m_step are left alone.
int KrxFullMatrix::ComputeDampedStepRecord(const double* qtb, double* x, double* record) {
    const int n = m_columns;
    std::memcpy(x, qtb, sizeof(double) * n);
    const double s = std::sqrt(record[0]);
    KrxFullMatrix& t = SolveDampedTriangle(x, s);
    double* w = EnsureWork1(n);
    t.SolveTriangleTransposed(x, w);
    if (m_pivoted) {
        PermuteVector(x, m_perm, n, false);
    }
    const double xn = Norm(x, n);
    const double wn = Norm(w, n);
    record[1] = xn;
    record[2] = -wn * wn / xn;
    return 1;
}

// Folds the damping rows and count further rows of n values into R in one pass. Each reflection
// covers row c of R, the fill-in, column c of the extra rows and s; extraRhs holds one value per
// extra row and is transformed along with rhs.
int KrxFullMatrix::EliminateDiagonalAndRows(double* rhs, double s, int count, double* extraRhs,
                                            double* extraRows) {
    if (m_state < 4) {
        return 0;
    }
    const int n = m_columns;
    double* e = EnsureWork1(std::max(n, 1));
    std::fill(e, e + n, 0.0);
    EnsureWork2(n);
    const double threshold = kEliminationRatio * m_norm;
    for (int c = 0; c < n; ++c) {
        double v0 = 0.0;
        double tau = 0.0;
        if (!ReflectDampingColumn(c, s, threshold, extraRows, count, v0, tau)) {
            continue;
        }
        const double* rowC = m_values + c * n;
        double w = v0 * rhs[c];
        for (int l = 0; l < c; ++l) {
            w += rowC[l] * e[l];
        }
        for (int q = 0; q < count; ++q) {
            w += extraRows[q * n + c] * extraRhs[q];
        }
        w *= tau;
        rhs[c] -= w * v0;
        for (int l = 0; l < c; ++l) {
            e[l] -= w * rowC[l];
        }
        for (int q = 0; q < count; ++q) {
            extraRhs[q] -= w * extraRows[q * n + c];
        }
        e[c] = w * s;
        for (int q = 0; q < count; ++q) {
            // These entries were needed as the reflection vector up to the line that updates
            // extraRhs, so they are cleared only now. They are eliminated by this reflection.
            extraRows[q * n + c] = 0.0;
        }
    }
    return 1;
}

// Like EliminateDiagonalUpper, but the damping rows' right-hand sides go to the caller's arrays:
// dampingRhs with n values and dampingBlock with n x blockColumns, by rows. Row c of both is
// assigned when column c is reflected; a skipped column leaves it as passed in, so the caller
// should supply zeros.
int KrxFullMatrix::EliminateDiagonalWithBlock(double* rhs, double s, double* dampingRhs,
                                              double* block, int blockColumns,
                                              double* dampingBlock) {
    if (m_state < 4) {
        return 0;
    }
    const int n = m_columns;
    const int bc = blockColumns;
    EnsureWork2(std::max(bc, 1));
    const double threshold = kEliminationRatio * m_norm;
    for (int c = 0; c < n; ++c) {
        double v0 = 0.0;
        double tau = 0.0;
        if (!ReflectDampingColumn(c, s, threshold, nullptr, 0, v0, tau)) {
            continue;
        }
        const double* rowC = m_values + c * n;
        ReflectDampingRhs(rowC, c, v0, tau, s, rhs[c], dampingRhs, 1);
        for (int t = 0; t < bc; ++t) {
            ReflectDampingRhs(rowC, c, v0, tau, s, block[c * bc + t], dampingBlock + t, bc);
        }
    }
    return 1;
}

// The pair is meant for a' = c a - s b and b' = s a + c b, with b' = 0. For a = 3 and b = 4: t =
// -0.75, s = 0.8, c = -0.6, hence a' = -5 and b' = 2.4 - 2.4 = 0. Dividing by the larger magnitude
// keeps |t| at most 1, so its square cannot overflow.
void KrxFullMatrix::ComputeGivensRotation(double a, double b, double* c, double* s) {
    if (std::fabs(b) < 1e-30) {
        *c = 1.0;
        *s = 0.0;
    } else if (std::fabs(b) > std::fabs(a)) {
        const double t = -a / b;
        *s = 1.0 / std::sqrt(1.0 + t * t);
        *c = *s * t;
    } else {
        const double t = -b / a;
        *c = 1.0 / std::sqrt(1.0 + t * t);
        *s = *c * t;
    }
}

// Rotation pairs of row i start at i (i + 1): first the pair of the row with
// its own damping row, then those against rows i-1 ... 0.
bool KrxFullMatrix::EliminateDiagonalGivens(double* rhs, double s, int& done) {
    if (m_state < 4) {
        return false;
    }
    // The rows are used in their stored order from here on, so the later triangular solves must
    // not permute.
    m_pivoted = false;
    const int m = m_rows;
    const int n = m_columns;
    const int needed = m * (m + 1);
    if (m_work1Capacity < needed) {
        const int grown = m + m / 2 + 10;
        const int size = grown * (grown + 1);
        double* fresh = new double[size];
        // The first done rows occupy done * (done + 1) values, and these have to survive the
        // growth because they are replayed below. Row 0 uses places 0-1, row 1 places 2-5 and row
        // 2 places 6-11. For the same reason m_work1 must not be overwritten between two calls
        // that continue each other.
        const int kept = std::max(done, 0) * (std::max(done, 0) + 1);
        if (m_work1 != nullptr && kept > 0) {
            std::memcpy(fresh, m_work1, sizeof(double) * std::min(kept, m_work1Capacity));
        }
        delete[] m_work1;
        m_work1 = fresh;
        m_work1Capacity = size;
    }
    double* fill = EnsureWork2(m + m / 2 + 10);
    double* pairs = m_work1;
    // Old rows: replay their rotations on the right-hand side.
    for (int i = 0; i < done && i < m; ++i) {
        const double* p = pairs + i * (i + 1);
        // d is the right-hand side of damping row i. It starts at zero, so the first rotation
        // leaves just this product. The matrix rows need no replay, since they were rotated when
        // the pairs were made.
        double d = p[1] * rhs[i];
        rhs[i] *= p[0];
        for (int k = i - 1, q = 1; k >= 0; --k, ++q) {
            const double c = p[2 * q];
            const double sn = p[2 * q + 1];
            const double x = rhs[k];
            rhs[k] = x * c - sn * d;
            d = x * sn + c * d;
        }
    }
    for (int i = std::max(done, 0); i < m; ++i) {
        double* p = pairs + i * (i + 1);
        double* rowI = m_values + i * n;
        double c, sn;
        ComputeGivensRotation(rowI[i], s, &c, &sn);
        p[0] = c;
        p[1] = sn;
        rowI[i] = c * rowI[i] - sn * s;
        // The damping row had only s, in column i; mixing it with row i spreads that row's earlier
        // columns into it. The loop below removes this fill from column i-1 down to 0, each time
        // against the row whose diagonal lies in that column.
        for (int j = 0; j < i; ++j) {
            fill[j] = sn * rowI[j];
            rowI[j] *= c;
        }
        double d = sn * rhs[i];
        rhs[i] *= c;
        for (int k = i - 1, q = 1; k >= 0; --k, ++q) {
            double* rowK = m_values + k * n;
            ComputeGivensRotation(rowK[k], fill[k], &c, &sn);
            p[2 * q] = c;
            p[2 * q + 1] = sn;
            for (int j = 0; j <= k; ++j) {
                const double a = rowK[j];
                const double f = fill[j];
                rowK[j] = c * a - sn * f;
                fill[j] = sn * a + c * f;
            }
            const double x = rhs[k];
            rhs[k] = c * x - sn * d;
            d = sn * x + c * d;
        }
    }
    // Rows appended later are then the only ones to be eliminated by the next call, which must use
    // the same s for the stored pairs to fit.
    done = m;
    return true;
}

bool KrxFullMatrix::ResolveWithOptionalRotations(double* x, bool applyRotations) {
    m_pivoted = false;
    const bool ok = SolveLowerTransposed(x, 0.0);
    if (!applyRotations) {
        return ok;
    }
    const double* pairs = m_work1;
    for (int i = m_rows - 1; i >= 0; --i) {
        const double* p = pairs + i * (i + 1);
        // The rotations are undone in reverse: last row first, and within a row from k = 0 up to
        // the row's own pair at q = 0. d carries the negated damping component, which is why the
        // formulas look like the forward ones although they apply the transposed rotation. It
        // starts at zero because the reduced damping row is zero.
        double d = 0.0;
        for (int k = 0; k <= i; ++k) {
            const int q = i - k;
            const double c = p[2 * q];
            const double s = p[2 * q + 1];
            const double v = x[k];
            x[k] = v * c - s * d;
            d = v * s + c * d;
        }
    }
    return ok;
}

// Needs the pairs of a preceding EliminateDiagonalGivens for all m_rows rows in m_work1.
bool KrxFullMatrix::ResolveWithRotations(double* x) {
    if (m_state < 4) {
        return false;
    }
    return ResolveWithOptionalRotations(x, true);
}

// The sign of s selects the mode. Above -1e-6 the damping is eliminated and its reflections are
// recorded: tau in m_scale, v0 in m_work2, the fill-in in the attached matrix. At or below -1e-6
// these records are replayed on another right-hand side, with -s equal to the s of the recording
// call.
bool KrxFullMatrix::AugmentWithDiagonal(double s, double* rhs) {
    const int m = m_rows;
    const int n = m_columns;
    if (m_state < 4 || m > n) {
        return false;
    }
    if (s <= -1e-6) {
        if (rhs == nullptr || m_attached == nullptr || m_attached->m_rows != m) {
            return true;
        }
        const double damping = -s;
        const KrxFullMatrix& t = *m_attached;
        double* e = EnsureWork1(std::max(m, 1));
        std::fill(e, e + m, 0.0);
        for (int c = m - 1; c >= 0; --c) {
            const double tau = m_scale[c];
            // A zero tau marks a column that was skipped while recording; its right-hand side
            // stays as it is.
            if (tau == 0.0) {
                continue;
            }
            const double v0 = m_work2[c];
            double w = v0 * rhs[c];
            for (int l = c + 1; l < m; ++l) {
                w += t.m_values[l * m + c] * e[l];
            }
            w *= tau;
            rhs[c] -= w * v0;
            for (int l = c + 1; l < m; ++l) {
                e[l] -= w * t.m_values[l * m + c];
            }
            e[c] = w * damping;
        }
        return true;
    }
    GrowScale(m);
    GrowWork2(m);
    double* e = nullptr;
    if (rhs != nullptr) {
        e = GrowWork1(m);
        std::fill(e, e + m, 0.0);
    }
    KrxFullMatrix& t = PrepareAttached(m, m);
    // A skipped column does not clear its row of the fill-in, so the zeros have to be there from
    // the start.
    t.SetZero();
    double* fill = t.m_values;  // damping row l, column k at l * m + k
    double* a = m_values;
    const double threshold = kEliminationRatio * m_norm;
    for (int c = m - 1; c >= 0; --c) {
        double* rowC = a + c * n;
        const double f = rowC[c];
        double g = f * f + s * s;
        for (int l = c + 1; l < m; ++l) {
            g += fill[l * m + c] * fill[l * m + c];
        }
        if (!(g > threshold)) {
            m_scale[c] = 0.0;
            m_work2[c] = 0.0;
            continue;
        }
        const double root = std::sqrt(g);
        const double beta = f < 0.0 ? root : -root;
        rowC[c] = beta;
        const double v0 = f - beta;
        const double tau = 1.0 / (g - beta * f);
        m_work2[c] = v0;
        // m_scale held the factors of the row reflectors until now. From here on it describes the
        // damping reflections, so the row reflectors can no longer be applied with it.
        m_scale[c] = tau;
        for (int k = c - 1; k >= 0; --k) {
            double w = v0 * rowC[k];
            for (int l = c + 1; l < m; ++l) {
                w += fill[l * m + c] * fill[l * m + k];
            }
            w *= tau;
            rowC[k] -= w * v0;
            for (int l = c + 1; l < m; ++l) {
                fill[l * m + k] -= w * fill[l * m + c];
            }
            fill[c * m + k] = w * s;
        }
        if (rhs != nullptr) {
            double w = v0 * rhs[c];
            for (int l = c + 1; l < m; ++l) {
                w += fill[l * m + c] * e[l];
            }
            w *= tau;
            rhs[c] -= w * v0;
            for (int l = c + 1; l < m; ++l) {
                e[l] -= w * fill[l * m + c];
            }
            e[c] = w * s;
        }
    }
    if (rhs != nullptr) {
        // The recording call goes on to solve with the reduced triangle, whereas the replay above
        // stops at the transformed right-hand side.
        SolveLower(rhs, 0.0);
    }
    return true;
}

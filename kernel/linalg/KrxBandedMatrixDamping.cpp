// Banded matrix: Levenberg-Marquardt step, damping, exact rows and the
// solves coupled to dense blocks of further unknowns.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxPlaneRotation.h"

namespace {

// Accumulates rows, in the order of their first columns, into a fresh
// banded triangular factor with a dense tail of w columns. Each row carries
// K further values (right-hand sides, coupling entries) that follow the
// rotations. Rows that reduce to zero are handed back as residual rows.
struct RowAccumulator {
    int n = 0;
    int b = 0;
    int w = 0;
    int a = 0;  // first dense column (n - w), or the end of the band
    int K = 0;
    double* band = nullptr;  // n x b
    double* wrap = nullptr;  // n x w
    double* rest = nullptr;  // n x K
    // An unset flag means that the next row arriving at this pivot is copied in as it stands,
    // without a rotation.
    std::vector<char> present;

    // x holds the band values of columns s .. s+b-1, xw the dense tail and
    // xr the K further values. Returns the row of R it became, or -1.
    int Absorb(int s, double* x, double* xw, double* xr) {
        // A row of R at pivot k spans k .. k+b-1. The incoming row ends at s+b-1 and meets only
        // pivots k >= s, so a rotation never creates a value outside the band. Columns from a on
        // belong to the dense tail and are left to the second loop.
        const int bandEnd = std::min(s + b, a);
        for (int k = s; k < bandEnd; ++k) {
            if (!present[k]) {
                double* rk = band + static_cast<long>(k) * b;
                // The values move left so that the pivot comes first. With b = 4, a row that
                // started at s = 2 and is placed at k = 4 stores x[2], x[3], 0, 0.
                for (int j = 0; j < b; ++j) {
                    const int col = k + j;
                    rk[j] = col < bandEnd ? x[col - s] : 0.0;
                }
                if (w > 0) {
                    std::memcpy(wrap + static_cast<long>(k) * w, xw, sizeof(double) * w);
                }
                std::memcpy(rest + static_cast<long>(k) * K, xr, sizeof(double) * K);
                present[k] = 1;
                return k;
            }
            const double xk = x[k - s];
            if (xk == 0.0) {
                continue;
            }
            KrxPlaneRotation::IntoFactorRow(band + static_cast<long>(k) * b, x + (k - s), bandEnd - k,
                                            wrap + static_cast<long>(k) * w, xw, w,
                                            rest + static_cast<long>(k) * K, xr, K);
        }
        // What is left of the row now lies in the dense columns, where row k has its pivot at wk[k
        // - a]. A row starting inside the tail begins at its own column, as its earlier entries
        // are zero. Without a tail (w = 0) the loop does not run.
        for (int k = std::max(s, a); k < a + w; ++k) {
            double* wk = wrap + static_cast<long>(k) * w;
            if (!present[k]) {
                std::fill(band + static_cast<long>(k) * b, band + static_cast<long>(k + 1) * b, 0.0);
                std::memcpy(wk, xw, sizeof(double) * w);
                std::memcpy(rest + static_cast<long>(k) * K, xr, sizeof(double) * K);
                present[k] = 1;
                return k;
            }
            const double xk = xw[k - a];
            if (xk == 0.0) {
                continue;
            }
            double c;
            double sn;
            KrxPlaneRotation::Make(wk[k - a], xk, c, sn);
            KrxPlaneRotation::Apply(wk + (k - a), xw + (k - a), w - (k - a), c, sn);
            // Set to an exact zero, so that no rounding remainder of the eliminated entry stays in
            // the row.
            xw[k - a] = 0.0;
            KrxPlaneRotation::Apply(rest + static_cast<long>(k) * K, xr, K, c, sn);
        }
        // All matrix entries are eliminated; xr now holds the residual part of the further values,
        // which the caller may still need.
        return -1;
    }
};

}  // namespace

// Eliminates the damping rows s e_j (j = L .. a-1 and the dense columns)
// into R. With cc coupling values per row of R in `coupling`, the damping
// rows that remain carry right-hand sides and coupling values out.
static bool EliminateDamping(int n, int b, int w, int L, int a, double* bandValues, double* wrapValues,
                             double* qtb, double s, double* coupling, int cc, double* dampedRhs,
                             double* dampedCoupling, std::vector<double>& scratch) {
    // The right-hand side takes position 0 of the further values, and coupling value q takes
    // position 1 + q.
    const int K = 1 + cc;
    const int last = w > 0 ? n : a;
    RowAccumulator acc;
    acc.n = n;
    acc.b = b;
    acc.w = w;
    acc.a = w > 0 ? n - w : a;
    acc.K = K;
    const size_t bandSize = static_cast<size_t>(n) * b;
    const size_t wrapSize = static_cast<size_t>(n) * w;
    const size_t restSize = static_cast<size_t>(n) * K;
    // One zeroed buffer holds the new band, tail and further values, followed by the work row x,
    // xw, xr. The pointers below stay valid only while scratch is not resized.
    scratch.assign(bandSize + wrapSize + restSize + b + w + K, 0.0);
    acc.band = scratch.data();
    acc.wrap = acc.band + bandSize;
    acc.rest = acc.wrap + wrapSize;
    double* x = acc.rest + restSize;
    double* xw = x + b;
    double* xr = xw + w;
    acc.present.assign(static_cast<size_t>(n) + 1, 0);
    for (int k = 0; k < L; ++k) {
        acc.present[k] = 1;
    }
    int residual = 0;
    // Step k hands in at most two rows, and row k of the new factor is filled by the end of it. At
    // most one row per column is therefore left over, and n rows of dampedRhs and dampedCoupling
    // are enough.
    auto takeResidual = [&](int placed) {
        if (placed >= 0 || dampedRhs == nullptr) {
            return;
        }
        dampedRhs[residual] = xr[0];
        for (int q = 0; q < cc; ++q) {
            dampedCoupling[static_cast<long>(residual) * cc + q] = xr[1 + q];
        }
        ++residual;
    };
    // Row k of R and the damping row of column k are absorbed in turn, so the first columns never
    // decrease, as the accumulator requires. Absorbing all of R first would fill the pivots before
    // the damping rows arrive and break that order.
    for (int k = L; k < last; ++k) {
        // Row k of R.
        const bool bandRow = k < acc.a;
        for (int j = 0; j < b; ++j) {
            // Positions at or past the end of the band part enter as zero. With n = 10, w = 3 and
            // b = 4, row 5 keeps columns 5 and 6 from the band, while columns 7 .. 9 come from the
            // tail.
            x[j] = bandRow && k + j < acc.a ? bandValues[static_cast<long>(k) * b + j] : 0.0;
        }
        for (int q = 0; q < w; ++q) {
            xw[q] = wrapValues[static_cast<long>(k) * w + q];
        }
        xr[0] = qtb[k];
        for (int q = 0; q < cc; ++q) {
            xr[1 + q] = coupling[static_cast<long>(k) * cc + q];
        }
        takeResidual(acc.Absorb(k, x, xw, xr));
        // Without damping each row of R finds its own pivot free and is copied back unchanged.
        if (s == 0.0) {
            continue;
        }
        // Damping row of column k.
        std::fill(x, x + b, 0.0);
        std::fill(xw, xw + w, 0.0);
        std::fill(xr, xr + K, 0.0);
        if (bandRow) {
            x[0] = s;
        } else {
            xw[k - acc.a] = s;
        }
        takeResidual(acc.Absorb(k, x, xw, xr));
    }
    // The rows after the last residual are cleared, so the caller can treat both arrays as n full
    // rows whatever the number of residuals was.
    if (dampedRhs != nullptr) {
        for (int r = residual; r < n; ++r) {
            dampedRhs[r] = 0.0;
            for (int q = 0; q < cc; ++q) {
                dampedCoupling[static_cast<long>(r) * cc + q] = 0.0;
            }
        }
    }
    // The new factor replaces the old one only now, because the loop above reads the old rows
    // until its last step. Rows outside L .. last-1 keep their values.
    for (int k = L; k < last; ++k) {
        if (!acc.present[k]) {
            continue;
        }
        if (k < acc.a) {
            std::memcpy(bandValues + static_cast<long>(k) * b, acc.band + static_cast<long>(k) * b,
                        sizeof(double) * b);
        }
        if (w > 0) {
            std::memcpy(wrapValues + static_cast<long>(k) * w, acc.wrap + static_cast<long>(k) * w,
                        sizeof(double) * w);
        }
        qtb[k] = acc.rest[static_cast<long>(k) * K];
        for (int q = 0; q < cc; ++q) {
            coupling[static_cast<long>(k) * cc + q] = acc.rest[static_cast<long>(k) * K + 1 + q];
        }
    }
    return true;
}

bool KrxBandedMatrix::AddDamping(double* qtb, double s) {
    if (m_state < 4) {
        return false;
    }
    const int n = m_columns;
    const int L = m_bordersActive ? m_leading : 0;
    const int P = m_bordersActive ? m_trailing : m_wrapped;
    // Border unknowns are fixed by their own rows and get no damping. With n = 12, one leading and
    // one trailing border, L = 1 and a = 11, so columns 1 .. 10 are damped. The null outputs
    // discard the residual parts.
    return EliminateDamping(n, m_bandWidth, m_wrapped, L, n - P, m_values, m_wrapValues, qtb, s,
                            nullptr, 0, nullptr, nullptr, m_scratch);
}

bool KrxBandedMatrix::AddDampingCoupled(double* qtb, double s, double* dampedRhs, double* coupling,
                                        int couplingCount, double* dampedCoupling) {
    if (m_state < 4) {
        return false;
    }
    const int n = m_columns;
    const int L = m_bordersActive ? m_leading : 0;
    const int P = m_bordersActive ? m_trailing : m_wrapped;
    return EliminateDamping(n, m_bandWidth, m_wrapped, L, n - P, m_values, m_wrapValues, qtb, s,
                            coupling, std::max(couplingCount, 0), dampedRhs, dampedCoupling,
                            m_scratch);
}

// --------------------------------------------------- Levenberg-Marquardt

int KrxBandedMatrix::FactorAndSolve(double* b, double* x) {
    bool ok = Factorize(b, 1, 0, 1, nullptr, 0, true, nullptr, 0);
    if (x != nullptr) {
        // After a successful factorisation the first rows of b hold the reduced right-hand side.
        // If a plain matrix is refused its state stays 1, and x is not written.
        if (m_state == 4) {
            std::memcpy(x, b, sizeof(double) * m_columns);
        }
        ok = ok && SolveFactoredMultiple(x, 1, 0, 1);
    }
    // A zero length together with a zero derivative tells ComputeLevenbergMarquardtStep to choose
    // a starting parameter for the new factor.
    m_lmLambda = m_lmStepNorm = m_lmStepDerivative = 0.0;
    return ok ? 1 : 0;
}

void KrxBandedMatrix::ForwardSubstituteInternal(double* q, int first, int end) const {
    const int n = m_columns;
    const int b = m_bandWidth;
    const int w = m_wrapped;
    const int T = m_bordersActive ? m_trailing : 0;
    // Solves R^T q = q column by column: once q[i] is known, its multiples are subtracted from the
    // later components. For R = [2 1; 0 4] and q = (2, 5), q[0] = 2 / 2 = 1, then q[1] = (5 - 1) /
    // 4 = 1. Pivots of the last w rows lie in the dense tail instead of the band.
    for (int i = first; i < end; ++i) {
        const bool band = i < n - T - w;
        const double p = band ? m_values[static_cast<long>(i) * b]
                              : m_wrapValues[static_cast<long>(i) * w + i - (n - w)];
        // A zero pivot makes the component 0 and skips its updates, so the division is never by
        // zero.
        if (p == 0.0) {
            q[i] = 0.0;
            continue;
        }
        const double qi = q[i] / p;
        q[i] = qi;
        if (band) {
            const int bandEnd = std::min(i + b, n - T - w);
            for (int c = i + 1; c < bandEnd; ++c) {
                q[c] -= qi * m_values[static_cast<long>(i) * b + c - i];
            }
            for (int c = n - w; c < n; ++c) {
                q[c] -= qi * m_wrapValues[static_cast<long>(i) * w + c - (n - w)];
            }
        } else {
            for (int c = i + 1; c < n; ++c) {
                q[c] -= qi * m_wrapValues[static_cast<long>(i) * w + c - (n - w)];
            }
        }
    }
}

double KrxBandedMatrix::SolveDamped(const double* b, double* x) {
    // The damping goes into a copy, because the undamped factor is needed again for the next trial
    // parameter.
    KrxBandedMatrix& aux = Auxiliary();
    aux.CopyFactorization(*this);
    const int n = m_columns;
    std::memcpy(x, b, sizeof(double) * n);
    // Damping rows s e_j add s * s to the diagonal of R^T R, so s is the square root of the
    // parameter. A negative parameter counts as 0.
    aux.AddDamping(x, std::sqrt(std::max(m_lmLambda, 0.0)));
    aux.SolveFactoredMultiple(x, 1, 0, 1);
    double* q = GrowWork(std::max(n, 1));
    std::memcpy(q, x, sizeof(double) * n);
    // The damped factor works in the internal column order.
    const int r = m_wrapped > 0 ? m_rightOverhang : 0;
    // Turns the solution from column order into internal order, the reverse of RestoreCyclicOrder:
    // with r = 2, [a b c d e] becomes [c d e a b]. The head is kept in a vector of its own because
    // q already occupies the work array.
    if (r > 0) {
        std::vector<double> head(q, q + r);
        std::memmove(q, q + r, sizeof(double) * (n - r));
        std::memcpy(q + n - r, head.data(), sizeof(double) * r);
    }
    m_zeroPivotReference = 10.0;
    const int L = m_bordersActive ? m_leading : 0;
    const int T = m_bordersActive ? m_trailing : 0;
    aux.ForwardSubstituteInternal(q, L, n - T);
    double sx = 0.0;
    double sq = 0.0;
    for (int i = L; i < n - T; ++i) {
        sx += x[i] * x[i];
        sq += q[i] * q[i];
    }
    m_lmStepNorm = std::sqrt(sx);
    // With the damped factor S and S^T q = x, the length of x changes with the parameter at the
    // rate -|q|^2 / |x|. For R = 2, b = 8 and parameter 12, S = 4, x = 16 / 16 = 1 and q = 0.25,
    // which gives -0.0625, the slope of 16 / (4 + lambda) at 12. A zero step gets slope 0 to avoid
    // the division.
    m_lmStepDerivative = m_lmStepNorm > 0.0 ? -sq / m_lmStepNorm : 0.0;
    return m_lmStepNorm;
}

int KrxBandedMatrix::ComputeLevenbergMarquardtStep(const double* qtb, double* x, double* stepNorm,
                                                   double delta, double* lmParameter,
                                                   double relativeAccuracy) {
    if (m_state != 4) {
        return 0;
    }
    const int n = m_columns;
    const double tau = delta * relativeAccuracy;
    // Both are zero after FactorAndSolve; otherwise the search starts from the parameter at which
    // the previous call ended.
    if (m_lmStepNorm == 0.0 && m_lmStepDerivative == 0.0) {
        // g = R^T (Q^T b) gives the scale of the first parameter.
        const int b = m_bandWidth;
        const int w = m_wrapped;
        const int L = m_bordersActive ? m_leading : 0;
        const int T = m_bordersActive ? m_trailing : 0;
        std::vector<double> g(static_cast<size_t>(n), 0.0);
        for (int i = L; i < n - T; ++i) {
            if (i < n - T - w) {
                const int end = std::min(i + b, n - T - w);
                for (int c = i; c < end; ++c) {
                    g[c] += m_values[static_cast<long>(i) * b + c - i] * qtb[i];
                }
            }
            // Dense columns start at the diagonal for rows inside the tail, since R is upper
            // triangular there too.
            for (int c = std::max(n - w, i); c < n; ++c) {
                g[c] += m_wrapValues[static_cast<long>(i) * w + c - (n - w)] * qtb[i];
            }
        }
        double gg = 0.0;
        for (int j = 0; j < n; ++j) {
            gg += g[j] * g[j];
        }
        // The damped step is never longer than |g| / lambda, so |g| / delta would already be large
        // enough; the search starts at half of it. With R = 2, b = 8 and delta = 1, g = 16 and the
        // start is 8. A zero delta is not allowed.
        m_lmLambda = 0.5 * std::sqrt(gg) / delta;
    }
    // The step for the current parameter is recomputed so that x always
    // holds the step that the reported length belongs to.
    SolveDamped(qtb, x);
    double phi = m_lmStepNorm - delta;
    if (std::fabs(phi) < tau) {
        *stepNorm = m_lmStepNorm;
        return 1;
    }
    double lo = 0.0, e = 0.0, mo = 0.0;  // long end: lambda, phi > 0, derivative
    double lh = 0.0, l = 0.0, gh = 0.0;  // short end: lambda, phi < 0, derivative
    bool bracketed = false;
    // The step shortens as the parameter grows, so a step that is too long calls for a larger
    // parameter and one that is too short for a smaller one. In the example, 8 gives length 16 /
    // 12 and phi = 0.333, then 80 gives 16 / 84 and phi = -0.81, and the root 12 is bracketed.
    if (phi >= tau) {
        for (int it = 0; it < 10 && !bracketed; ++it) {
            lo = m_lmLambda;
            mo = m_lmStepDerivative;
            e = phi;
            m_lmLambda *= 10.0;
            SolveDamped(qtb, x);
            phi = m_lmStepNorm - delta;
            if (std::fabs(phi) < tau) {
                *lmParameter = m_lmLambda;
                *stepNorm = m_lmStepNorm;
                return 1;
            }
            if (phi <= -tau) {
                lh = m_lmLambda;
                gh = m_lmStepDerivative;
                l = phi;
                bracketed = true;
            }
        }
    } else {
        for (int it = 0; it < 10 && !bracketed; ++it) {
            lh = m_lmLambda;
            gh = m_lmStepDerivative;
            l = phi;
            m_lmLambda /= 10.0;
            SolveDamped(qtb, x);
            phi = m_lmStepNorm - delta;
            if (std::fabs(phi) < tau) {
                *lmParameter = m_lmLambda;
                *stepNorm = m_lmStepNorm;
                return 1;
            }
            if (phi >= tau) {
                lo = m_lmLambda;
                mo = m_lmStepDerivative;
                e = phi;
                bracketed = true;
            }
        }
    }
    // Ten factors of ten did not reach the other side of delta; x keeps the last step tried.
    if (!bracketed) {
        *stepNorm = m_lmStepNorm;
        return 0;
    }
    for (int round = 0; round < 10; ++round) {
        // Values and slopes at both ends fit 1 / phi as A / (lambda - root) + B + C lambda, and
        // the correction below gives that root exactly. With lo = 8 and lh = 80, t = 36 and the
        // bracket evaluates to 1 - 0.889, so t becomes 4 and lambda 12, where 16 / (4 + 12) - 1 =
        // 0. When u is 0 the midpoint is used.
        double t = (lh - lo) * 0.5;
        const double u = (e - t * mo) * l * l - (t * gh + l) * e * e;
        if (u != 0.0) {
            t = t * (1.0 + t * (l * l * mo - e * e * gh) / u);
        }
        m_lmLambda = lo + t;
        SolveDamped(qtb, x);
        phi = m_lmStepNorm - delta;
        if (phi < tau && phi > -tau) {
            *lmParameter = m_lmLambda;
            *stepNorm = m_lmStepNorm;
            return 1;
        }
        // The new point replaces the end with the same sign of phi, so one end always stays too
        // long and the other too short.
        if (phi >= tau) {
            lo = m_lmLambda;
            e = phi;
            mo = m_lmStepDerivative;
        } else {
            lh = m_lmLambda;
            l = phi;
            gh = m_lmStepDerivative;
        }
    }
    *stepNorm = m_lmStepNorm;
    return 0;
}

// ------------------------------------------------------------ exact rows

bool KrxBandedMatrix::SolveWithExactRows(double* x, const std::vector<int>& rows, int count) {
    if (m_state != 1) {
        return false;
    }
    if (count < 1) {
        return true;
    }
    const int m = m_rows;
    const int n = m_columns;
    const int k = static_cast<int>(rows.size());
    // With no listed rows, or at least as many as there are unknowns, the plain least-squares
    // solve is used.
    if (k == 0 || k >= n) {
        return SolveInPlaceMultiple(x, count);
    }
    KrxFullMatrix& e = LeadingBlock();
    e.Resize(m, k, false);
    e.ResetState();
    e.SetZero();
    for (int j = 0; j < k; ++j) {
        // Column j is the unit vector of listed row j. Reduced along with the matrix it becomes
        // Q^T e_row, which expresses that row's residual through the reduced right-hand side.
        e.Set(rows[j], j, 1.0);
    }
    // The residual rows of both x and e are needed afterwards, so the trailing unknowns are not
    // moved.
    if (!Factorize(x, count, 0, 1, nullptr, 0, false, e.GetData(), k)) {
        return false;
    }
    // y_j = E2^T c2 for every right-hand side, from the residual rows.
    std::vector<double> y(static_cast<size_t>(k) * count, 0.0);
    const double* ev = e.GetData();
    for (int i = n; i < m; ++i) {
        for (int j = 0; j < k; ++j) {
            const double eij = ev[static_cast<long>(i) * k + j];
            if (eij == 0.0) {
                continue;
            }
            for (int q = 0; q < count; ++q) {
                y[static_cast<size_t>(j) * count + q] += eij * x[static_cast<long>(i) * count + q];
            }
        }
    }
    // Let E1 be the first n rows of e and E2 the rest. If R x = c1 + z, the residuals of the
    // listed rows are E2^T c2 - E1^T z, so they vanish when E1^T z = y. E2 has been used up in y,
    // so only E1 is kept and transposed into a k x n system.
    e.Resize(n, k, true);
    e.TransposeInPlace();
    bool ok = true;
    // Sized for both uses: k values of y go in and n values of z come out.
    std::vector<double> z(static_cast<size_t>(std::max(n, k)));
    for (int q = 0; q < count; ++q) {
        for (int j = 0; j < k; ++j) {
            z[j] = y[static_cast<size_t>(j) * count + q];
        }
        // The smallest correction z of Q^T b for which the listed residuals
        // vanish; a failed solve adds nothing.
        if (e.SolveInPlace(z.data()) == 0) {
            ok = false;
            continue;
        }
        for (int i = 0; i < n; ++i) {
            x[static_cast<long>(i) * count + q] += z[i];
        }
    }
    const bool solved = SolveFactoredMultiple(x, count, 0, 1);
    return ok && solved;
}

// --------------------------------------------- solves with dense unknowns

// Least squares of the gathered residual rows for the dense unknowns y:
// rows x d values in `block`, right-hand sides (count columns) in `rhs`,
// which must hold max(rows, d) rows; y is left in its first d rows.
static bool SolveDenseUnknowns(KrxFullMatrix& dense, double* rhs, int count, double tolerance) {
    // The tolerance only chooses the method here; its value is not passed on. On the QR path each
    // right-hand side is gathered from the interleaved rows into a column, which must have room
    // for the rows going in and the d unknowns coming out.
    if (tolerance != 0.0) {
        const int rows = dense.GetRowCount();
        const int d = dense.GetColumnCount();
        std::vector<double> column(static_cast<size_t>(std::max(rows, d)));
        for (int q = 0; q < count; ++q) {
            for (int i = 0; i < rows; ++i) {
                column[i] = rhs[static_cast<long>(i) * count + q];
            }
            if (dense.SolveQR(column.data(), nullptr, true, nullptr) == 0) {
                return false;
            }
            for (int j = 0; j < d; ++j) {
                rhs[static_cast<long>(j) * count + q] = column[j];
            }
        }
        return true;
    }
    return dense.SolveColumns(rhs, count) == 1;
}

bool KrxBandedMatrix::SolveBordered(double* x, int count, KrxFullMatrix& d, double tolerance) {
    const int m = m_rows;
    const int n = m_columns;
    const int dd = d.GetColumnCount();
    // D is reduced together with the right-hand sides. The rows from n on then contain no u, so y
    // is found from them alone, and the first n rows give R u = c1 - D1 y.
    if (!Factorize(x, count, 0, 1, d.GetData(), dd, true, nullptr, 0)) {
        return false;
    }
    const int residual = m - n;
    m_embedded.ResetState();
    m_embedded.SetData(residual, dd, d.GetData() + static_cast<long>(n) * dd);
    // With fewer residual rows than dense unknowns the buffer still needs dd rows, because y is
    // returned in it.
    const int rows = std::max(residual, dd);
    std::vector<double> y(static_cast<size_t>(rows) * count, 0.0);
    std::memcpy(y.data(), x + static_cast<long>(n) * count, sizeof(double) * residual * count);
    if (!SolveDenseUnknowns(m_embedded, y.data(), count, tolerance)) {
        return false;
    }
    // With m = 10, n = 6 and dd = 2, rows 6 .. 9 give four equations for y, which is then stored
    // in rows 6 and 7. x must therefore have room for n + dd rows even when m is smaller.
    std::memcpy(x + static_cast<long>(n) * count, y.data(), sizeof(double) * dd * count);
    // D is cut to its first n rows only after its residual rows have served the dense solve.
    d.Resize(n, dd, true);
    d.MultiplySubtractColumns(x + static_cast<long>(n) * count, x, count);
    return SolveFactoredMultiple(x, count, 0, 1);
}

bool KrxBandedMatrix::SolveTwoCoupled(double* x1, int count, KrxFullMatrix& d1, KrxBandedMatrix& b2,
                                      double* x2, KrxFullMatrix& d2, double tolerance) {
    const int m1 = m_rows;
    const int n1 = m_columns;
    const int m2 = b2.m_rows;
    const int n2 = b2.m_columns;
    const int dd = d1.GetColumnCount();
    if (!Factorize(x1, count, 0, 1, d1.GetData(), dd, true, nullptr, 0)) {
        return false;
    }
    // The two systems share only the dense unknowns, so each is reduced on its own. If this one is
    // refused, the first matrix is already factorised and x1 and d1 are already reduced.
    if (!b2.Factorize(x2, count, 0, 1, d2.GetData(), dd, true, nullptr, 0)) {
        return false;
    }
    const int r1 = m1 - n1;
    const int r2 = m2 - n2;
    m_embedded.ResetState();
    // The residual rows of both systems are stacked, r1 first and then r2, because both constrain
    // the same y. The right-hand sides below must follow the same order.
    m_embedded.Resize(r1 + r2, dd, false);
    double* ev = m_embedded.GetData();
    if (r1 > 0) {
        std::memcpy(ev, d1.GetData() + static_cast<long>(n1) * dd, sizeof(double) * r1 * dd);
    }
    if (r2 > 0) {
        std::memcpy(ev + static_cast<long>(r1) * dd, d2.GetData() + static_cast<long>(n2) * dd,
                    sizeof(double) * r2 * dd);
    }
    const int rows = std::max(r1 + r2, dd);
    // y is still read after the back substitution of the first system, so nothing called in
    // between may reuse this second work array.
    double* y = GrowWork2(std::max(static_cast<long>(rows) * count, 1L));
    std::fill(y, y + static_cast<long>(rows) * count, 0.0);
    std::memcpy(y, x1 + static_cast<long>(n1) * count, sizeof(double) * r1 * count);
    std::memcpy(y + static_cast<long>(r1) * count, x2 + static_cast<long>(n2) * count,
                sizeof(double) * r2 * count);
    if (!SolveDenseUnknowns(m_embedded, y, count, tolerance)) {
        return false;
    }
    d1.Resize(n1, dd, true);
    d1.MultiplySubtractColumns(y, x1, count);
    if (!SolveFactoredMultiple(x1, count, 0, 1)) {
        return false;
    }
    d2.Resize(n2, dd, true);
    d2.MultiplySubtractColumns(y, x2, count);
    if (!b2.SolveFactoredMultiple(x2, count, 0, 1)) {
        return false;
    }
    // Written last, once both back substitutions have succeeded. Only x1 receives y, behind its
    // own unknowns, so it needs room for n1 + dd rows; x2 returns just the n2 unknowns of the
    // second system.
    std::memcpy(x1 + static_cast<long>(n1) * count, y, sizeof(double) * dd * count);
    return true;
}

/*
 * Supplies what all matrix kinds share: products that return a fresh vector, and a damped
 * least-squares solve that uses a matrix only through its sizes and its products with A and A^T. A
 * matrix creates its workspace on the first iterative solve and passes itself in; the workspace
 * copies b into u, then alternates between u and v while x is built up along w. Solve and
 * Bidiagonalise both overwrite u, so two runs on one workspace must not overlap.
 */
#include "kernel/linalg/KrxMatrix.h"
#include "kernel/linalg/KrxVectorNorm.h"

#include <algorithm>
#include <cmath>

KrxMatrix::~KrxMatrix() = default;

int KrxMatrix::SolveIterative(const double* b, double* x, double damping, int iterationLimit,
                              double tolerance, double conditionLimit) {
    if (!m_iterative) {
        KrxCreateIterativeSolveWorkspace(m_iterative);
    }
    return m_iterative->Solve(*this, b, x, damping, iterationLimit, tolerance, conditionLimit);
}

KrxNDVector KrxMatrix::operator*(const KrxNDVector& x) const {
    KrxNDVector y(GetRowCount(), 0.0);
    // A matrix without rows gives a vector without storage, so the product is skipped rather than
    // handed a null array.
    if (y.GetSize() > 0) {
        Multiply(x.GetData(), y.GetData());
    }
    return y;
}

KrxNDVector operator*(const KrxNDVector& x, const KrxMatrix& a) {
    KrxNDVector y(a.GetColumnCount(), 0.0);
    if (y.GetSize() > 0) {
        a.MultiplyTransposed(x.GetData(), y.GetData());
    }
    return y;
}

void KrxCreateIterativeSolveWorkspace(std::unique_ptr<KrxIterativeSolveWorkspace>& out) {
    out.reset(new KrxIterativeSolveWorkspace());
}

KrxIterativeSolveWorkspace::~KrxIterativeSolveWorkspace() {
    delete[] m_u;
    delete[] m_v;
    delete[] m_w;
}

void KrxIterativeSolveWorkspace::EnsureCapacity(int m, int n) {
    // Each buffer grows on its own and never shrinks: after 5 rows by 3 columns, a request for 4
    // by 6 keeps u at 5 entries and reallocates v and w at 6.
    if (m_uCapacity < m) {
        delete[] m_u;
        m_u = new double[m];
        m_uCapacity = m;
    }
    if (m_vCapacity < n) {
        delete[] m_v;
        m_v = new double[n];
        m_vCapacity = n;
    }
    if (m_wCapacity < n) {
        delete[] m_w;
        m_w = new double[n];
        m_wCapacity = n;
    }
    m_rows = m;
    m_columns = n;
}

namespace {

// Divides by the norm just computed; a zero vector (exhausted Krylov space)
// is left as it is instead of becoming NaN.
void Normalise(double* v, int n, double norm) {
    if (norm > 0.0) {
        for (int i = 0; i < n; ++i) {
            v[i] /= norm;
        }
    }
}

}  // namespace

int KrxIterativeSolveWorkspace::Solve(KrxMatrix& a, const double* b, double* x, double damp,
                                      int limit, double tol, double conditionLimit) {
    const int m = a.GetRowCount();
    const int n = a.GetColumnCount();
    EnsureCapacity(m, n);
    // A negative limit means one step per column. A limit of 0 leaves x at zero and answers 4,
    // unless one of the tests before the loop answers first.
    if (limit < 0) {
        limit = n;
    }
    double* u = m_u;
    double* v = m_v;
    double* w = m_w;
    double beta2 = 0.0;
    for (int i = 0; i < m; ++i) {
        u[i] = b[i];
        beta2 += u[i] * u[i];
    }
    // x is cleared ahead of the first return, so it is defined under every stop code.
    for (int j = 0; j < n; ++j) {
        x[j] = 0.0;
    }
    if (beta2 < tol * 1e-12) {
        return 1;
    }
    double beta = std::sqrt(beta2);
    Normalise(u, m, beta);
    const double bnorm = beta;

    a.MultiplyTransposed(u, v);
    double alpha = KrxNorm2(v, n);
    if (n >= 1) {
        Normalise(v, n, alpha);
    }
    if (alpha == 0.0) {
        // A^T b = 0: x = 0 is already the least-squares solution.
        return 2;
    }
    for (int j = 0; j < n; ++j) {
        w[j] = v[j];
    }

    double phibar = beta;
    double rhobar = alpha;
    double anorm2 = 0.0;
    double res2 = 0.0;
    double xxnorm = 0.0;
    double cs2 = -1.0;
    double sn2 = 0.0;
    double gammaPrev = 0.0;
    double rhsPrev = 0.0;
    if (limit <= 0) {
        return 4;
    }
    for (int itn = 0;; ++itn) {
        const double alphaPrev = alpha;
        // u becomes A v - alpha u, and below v becomes A^T u - beta v. Scaling by the negative
        // factor first lets the adding products finish each step without another array.
        for (int i = 0; i < m; ++i) {
            u[i] *= -alpha;
        }
        a.MultiplyAdd(v, u);
        beta = KrxNorm2(u, m);
        Normalise(u, m, beta);
        anorm2 += beta * beta + alphaPrev * alphaPrev + damp * damp;

        for (int j = 0; j < n; ++j) {
            v[j] *= -beta;
        }
        a.MultiplyTransposedAdd(u, v);
        alpha = KrxNorm2(v, n);
        Normalise(v, n, alpha);

        // Folds the damping into rhobar by a rotation: with rhobar 3, damp 4 and phibar 10, rhobar
        // becomes 5 and phibar 6.
        if (damp != 0.0) {
            const double rhobar1 = std::sqrt(rhobar * rhobar + damp * damp);
            res2 += (damp / rhobar1) * (damp / rhobar1);
            phibar = phibar * rhobar / rhobar1;
            rhobar = rhobar1;
        }

        // This rotation eliminates beta. For A = [2], b = [6] and no damping, u has just become
        // zero, so beta is 0, rho 2, cs 1 and phi 6; x becomes 6 / 2 = 3 and phibar 0.
        const double rho = std::sqrt(rhobar * rhobar + beta * beta);
        const double cs = rhobar / rho;
        const double sn = beta / rho;
        const double theta = sn * alpha;
        rhobar = -cs * alpha;
        const double phi = cs * phibar;
        phibar = sn * phibar;

        const double t1 = phi / rho;
        const double t2 = theta / rho;
        for (int j = 0; j < n; ++j) {
            x[j] += t1 * w[j];
            w[j] = v[j] - t2 * w[j];
        }

        // Estimates the norm of x from the recurrence scalars alone, without a pass over x. It
        // needs rhs and gamma of the preceding step, hence the separate first step.
        double gambar;
        double rhs;
        if (itn == 0) {
            xxnorm = 0.0;
            gambar = rho;
            rhs = phi;
        } else {
            const double z = rhsPrev / gammaPrev;
            xxnorm += z * z;
            rhs = phi - sn2 * rho * z;
            gambar = -cs2 * rho;
        }
        const double zbar = rhs / gambar;
        const double gamma = std::sqrt(gambar * gambar + theta * theta);
        cs2 = gambar / gamma;
        sn2 = theta / gamma;
        const double xnorm = std::sqrt(xxnorm + zbar * zbar);
        rhsPrev = rhs;
        gammaPrev = gamma;

        const double anorm = std::sqrt(anorm2);
        const double rnorm = damp == 0.0 ? std::fabs(phibar) : std::sqrt(phibar * phibar + res2);

        // Convergence is tested ahead of the limit, so a solve that converges on its last
        // permitted step still answers 1 or 2.
        if (tol * (anorm * xnorm + bnorm) > rnorm) {
            return 1;
        }
        // Without damping the residual norm cancels out of this measure, which avoids a division
        // by a phibar that may be zero.
        const double r = damp == 0.0 ? cs / anorm : (phi * beta) / (rho * rnorm * anorm);
        if (tol > std::fabs(r * alpha)) {
            return 2;
        }
        if (itn > 0 && anorm * xnorm / bnorm > conditionLimit) {
            return 3;
        }
        if (itn + 1 >= limit) {
            return 4;
        }
    }
}

int KrxIterativeSolveWorkspace::Bidiagonalise(KrxMatrix& a, const double* b, int k, double tol) {
    const int m = a.GetRowCount();
    const int n = a.GetColumnCount();
    EnsureCapacity(m, n);
    k = std::max(k, 0);
    m_rightVectors.Resize(k + 1, n, false);
    // Cleared before the test on b, so an answer of 1 leaves both lists empty; otherwise each ends
    // with k + 1 entries.
    m_alphas.clear();
    m_betas.clear();
    double* u = m_u;
    double sum = 0.0;
    for (int i = 0; i < m; ++i) {
        u[i] = b[i];
        sum += u[i] * u[i];
    }
    if (sum < tol * 1e-12) {
        return 1;
    }
    double beta = std::sqrt(sum);
    m_betas.push_back(beta);
    Normalise(u, m, beta);
    double* row0 = m_rightVectors.GetRowPointer(0);
    a.MultiplyTransposed(u, row0);
    double alpha = KrxNorm2(row0, n);
    m_alphas.push_back(alpha);
    Normalise(row0, n, alpha);
    for (int i = 1; i <= k; ++i) {
        double* previous = m_rightVectors.GetRowPointer(i - 1);
        double* row = m_rightVectors.GetRowPointer(i);
        // The recurrence needs the previous right vector twice, for the product with A and, scaled
        // by -beta, as the start of the new one. Working on a copy keeps row i - 1 as recorded.
        std::copy(previous, previous + n, row);
        for (int r = 0; r < m; ++r) {
            u[r] *= -alpha;
        }
        a.MultiplyAdd(row, u);
        beta = KrxNorm2(u, m);
        m_betas.push_back(beta);
        Normalise(u, m, beta);
        for (int c = 0; c < n; ++c) {
            row[c] *= -beta;
        }
        a.MultiplyTransposedAdd(u, row);
        alpha = n < 1 ? 0.0 : KrxNorm2(row, n);
        m_alphas.push_back(alpha);
        Normalise(row, n, alpha);
    }
    return 0;
}

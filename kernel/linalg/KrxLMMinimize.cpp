/*
 * Minimises the norm of a vector function by a trust-region Levenberg-Marquardt loop in
 * column-scaled variables. Minimize evaluates the residuals, lets PrepareJacobian shape the matrix
 * that the function fills, factors that matrix divided by the column scale d, and tries up to ten
 * steps, taking each back to the unscaled variables with SubtractQuotient. The ratio of actual to
 * predicted decrease moves the radius delta, while MaxElementwise lets d grow but not shrink. The
 * Jacobian belongs to the minimiser and lives on between iterations and calls; the residuals
 * stored on leaving are what the getters read.
 */
#include "kernel/linalg/KrxLMMinimize.h"

#include <algorithm>
#include <cmath>

#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"

namespace {

constexpr int kInnerTries = 10;
constexpr double kAcceptRatio = 1e-4;

// The count is passed separately because b keeps one entry even when min(m, n) is 0, so its size
// is not the number of meaningful values.
double NormOf(const KrxNDVector& v, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += v[i] * v[i];
    }
    return std::sqrt(s);
}

// x may borrow the caller's array: values are copied, never the storage.
void CopyInto(const KrxNDVector& from, KrxNDVector& to, int n) {
    for (int i = 0; i < n; ++i) {
        to[i] = from[i];
    }
}

}  // namespace

KrxLMMinimize::KrxLMMinimize(KrxFunctionNM* function) : KrxMinimizeNM(function) {}

KrxLMMinimize::~KrxLMMinimize() { delete m_jacobian; }

void KrxLMMinimize::SetScale(double s) {
    m_scale = s;
    m_trustFactor = 0.05 * s;
    m_thirdSetting = 0.1 * s;
    m_tolerance = 1e-10 * s;
}

void KrxLMMinimize::GetResiduals(KrxNDVector& out) const { out = m_residuals; }

double KrxLMMinimize::GetResidualSumAbs() const { return m_residuals.SumAbs(); }

double KrxLMMinimize::GetResidualSquaredNorm() const { return m_residuals.SquaredNorm(); }

void KrxLMMinimize::SubtractQuotient(const KrxNDVector& p, KrxNDVector& x, const KrxNDVector& d) {
    const int n = p.GetSize();
    for (int i = 0; i < n; ++i) {
        x[i] -= p[i] / d[i];
    }
}

void KrxLMMinimize::MaxElementwise(KrxNDVector& a, const KrxNDVector& b) {
    const int n = a.GetSize();
    for (int i = 0; i < n; ++i) {
        a[i] = std::max(a[i], b[i]);
    }
}

void KrxLMMinimize::MaxScalar(KrxNDVector& a, double x) {
    const int n = a.GetSize();
    for (int i = 0; i < n; ++i) {
        a[i] = std::max(a[i], x);
    }
}

bool KrxLMMinimize::PrepareJacobian(int m, int n) {
    if (m_jacobian != nullptr) {
        if (m_fullJacobian) {
            m_jacobian->ResetState();
            m_jacobian->Resize(m, n, false);
            return true;
        }
        // A band keeps its storage and the band width it was created with;
        // the function writes the row starts and values again. A matrix of
        // a kind that cannot be re-dimensioned here is made afresh.
        if (auto* band = dynamic_cast<KrxBandedMatrix*>(m_jacobian)) {
            band->ResizeBand(m, n, m_bandWidth, false);
            return true;
        }
        delete m_jacobian;
        m_jacobian = nullptr;
    }
    m_jacobian = m_function->CreateJacobianMatrix();
    if (m_jacobian == nullptr) {
        return false;
    }
    // Kind and band width are recorded when the matrix is created, and later calls choose their
    // way of re-dimensioning by them. A matrix that is not full is used here with the shape the
    // function gave it.
    m_fullJacobian = m_jacobian->GetKind() == 1;
    if (const auto* band = dynamic_cast<const KrxBandedMatrix*>(m_jacobian)) {
        m_bandWidth = band->GetBandWidth();
    }
    if (m_fullJacobian) {
        m_jacobian->ResetState();
        m_jacobian->Resize(m, n, false);
    }
    return true;
}

int KrxLMMinimize::Minimize(KrxNDVector& x) {
    if (m_function == nullptr) {
        return 0;
    }
    KrxFunctionNM& fn = *m_function;
    const int m = fn.GetResidualCount();
    const int n = fn.GetUnknownCount();
    if (!PrepareJacobian(m, n)) {
        return 0;
    }
    const bool wide = m < n;
    const int k = std::min(m, n);

    KrxNDVector g(n, 0.0), xNew(n, 0.0), p(n, 0.0), d(n, 0.0);
    KrxNDVector b(std::max(k, 1), 0.0);
    KrxNDVector f(m, 0.0), fNew(m, 0.0), e(std::max(m, n), 0.0);

    fn.Evaluate(x.GetData(), f);
    if (fn.IsInterrupted()) {
        m_residuals = f;
        return 6;
    }
    const double fnorm = f.Norm();
    if (fnorm < m_tolerance) {
        m_residuals = f;
        return 1;
    }

    fn.ComputeJacobian(x.GetData(), *m_jacobian);
    if (n > 0) {
        m_jacobian->MultiplyTransposed(f.GetData(), g.GetData());
    }
    m_jacobian->GetColumnNorms(d);
    d.Resize(n, 0.0);
    // The norm of the column norms is the Frobenius norm of J. The gradient J^T f cannot be longer
    // than fnorm * c, so the stationarity test below is relative to both.
    const double c = d.Norm();

    if (m_checkJacobian) {
        KrxFullMatrix numeric(m, n);
        numeric.SetZero();
        fn.ComputeJacobianCentral(x.GetData(), numeric, 1e-7 * c);
        KrxFullMatrix difference(m, n);
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < n; ++j) {
                difference.Set(i, j, m_jacobian->Get(i, j) - numeric.Get(i, j));
            }
        }
        m_jacobian->Print("Jacobian", 0, -1, 0, -1);
        numeric.Print("Nummeric", 0, -1, 0, -1);
        difference.Print("Differnce", 0, -1, 0, -1);
        m_checkJacobian = false;
    }

    // A Jacobian without any non-zero column makes the start stationary: the
    // gradient is exactly zero and no column scaling exists to step with.
    if (n <= 0 || c == 0.0 || g.Norm() < m_tolerance * fnorm * c) {
        m_residuals = f;
        return 1;
    }

    double v = fnorm * fnorm;
    // The floor keeps a zero column from causing a division by zero in DivideColumns and
    // SubtractQuotient. Column norms 3, 4 and 0 give c = 5 and a third scale of 5e-6.
    MaxScalar(d, 1e-6 * c);
    double delta = m_trustFactor * c;
    int iteration = 0;
    int stagnation = 0;
    if (m_maximumIterations < 1) {
        m_residuals = f;
        return 0;
    }

    for (;;) {
        m_jacobian->DivideColumns(d);
        // The solve gets a copy as its work space, because f is still needed when IsDone ends the
        // run.
        for (int i = 0; i < m; ++i) {
            e[i] = f[i];
        }
        m_jacobian->FactorAndSolve(e.GetData(), p.GetData());
        double pnorm = NormOf(p, n);
        double par = 0.0;

        bool interrupted = false;
        double u = 0.0, w = 0.0, bigF = 0.0, rho = 0.0;
        for (int t = 0; t < kInnerTries; ++t) {
            bool evaluate = t == 0;
            // A step up to 10 % too long is accepted as it is. After a refused try the smaller
            // delta may still admit the same step; then nothing is evaluated again and the same
            // bigF shrinks delta further, until the step has to be shortened.
            if (pnorm > 1.1 * delta) {
                double stepNorm = pnorm;
                double lambda = par;
                const int found = m_jacobian->ComputeLevenbergMarquardtStep(
                    e.GetData(), p.GetData(), &stepNorm, delta, &lambda, 0.1);
                par = lambda;
                // A search that does not converge leaves the last step tried
                // in p; its length is measured here rather than trusted.
                pnorm = found != 0 ? stepNorm : NormOf(p, n);
                evaluate = true;
            }
            if (evaluate) {
                u = pnorm * pnorm;
                m_jacobian->Multiply(wide ? e.GetData() : p.GetData(), b.GetData());
                w = NormOf(b, k);
                w *= w;
                for (int i = 0; i < n; ++i) {
                    xNew[i] = x[i];
                }
                SubtractQuotient(p, xNew, d);
                fn.Evaluate(xNew.GetData(), fNew);
                if (fn.IsInterrupted()) {
                    interrupted = true;
                    break;
                }
                bigF = fNew.SquaredNorm();
            }
            if (!(bigF <= 100.0 * v)) {
                // Also a trial point whose residuals are not finite.
                rho = 0.0;
                delta *= 0.1;
            } else if (bigF > v) {
                rho = 0.0;
                // Minimum of the parabola through the old value, the slope and the new value along
                // the step, used as radius factor with 0.1 as lower limit. With par = 0, w / v =
                // 0.5 and bigF / v = 2 it is 0.5 / (1 + 1) = 0.25.
                double model = (u / v) * par + w / v;
                model = model / (2.0 * model - (1.0 - bigF / v));
                delta *= std::max(0.1, model);
            } else {
                // Both reductions are fractions of v. With par = 0, w / v = 0.5 and bigF / v = 0.6
                // the ratio is 0.4 / 0.5 = 0.8, and the radius becomes twice the step length.
                const double predicted = 2.0 * par * (u / v) + w / v;
                rho = predicted > 0.0 ? (1.0 - bigF / v) / predicted : 0.0;
                if (rho < 0.25) {
                    delta *= 0.5;
                } else if (par == 0.0 || rho > 0.75) {
                    delta = 2.0 * pnorm;
                }
            }
            if (rho > kAcceptRatio) {
                break;
            }
        }

        // Asked before the trial point is taken over, so x and the stored residuals both still
        // belong to the start of this iteration.
        if (fn.IsDone()) {
            m_residuals = f;
            return 0;
        }
        if (interrupted) {
            CopyInto(xNew, x, n);
            m_residuals = fNew;
            return 6;
        }
        // After ten tries a point that did not raise the residuals is taken even though its ratio
        // stayed at or below kAcceptRatio.
        if (bigF <= v) {
            CopyInto(xNew, x, n);
        } else {
            // Every try made the residuals larger: the iterate stays where it
            // was and the smaller trust radius carries over. The residuals are
            // evaluated there again so that the Jacobian is asked for at the
            // point of the latest evaluation.
            fn.Evaluate(x.GetData(), fNew);
            if (fn.IsInterrupted()) {
                m_residuals = fNew;
                return 6;
            }
            bigF = fNew.SquaredNorm();
        }

        if (std::sqrt(bigF) < m_tolerance) {
            m_residuals = fNew;
            return 1;
        }
        double dx = 0.0;
        for (int i = 0; i < n; ++i) {
            dx += (d[i] * x[i]) * (d[i] * x[i]);
        }
        if (std::sqrt(dx) * m_tolerance > delta) {
            m_residuals = fNew;
            return 2;
        }
        m_jacobian->Multiply(wide ? e.GetData() : p.GetData(), b.GetData());
        const double bb = NormOf(b, k);
        const double r = bigF > 0.0 ? bb * bb / bigF : 0.0;
        if (r < m_tolerance) {
            if (par == 0.0) {
                m_residuals = fNew;
                return 3;
            }
            if (r + 2.0 * par * u / bigF < m_tolerance) {
                m_residuals = fNew;
                return 4;
            }
        }
        // Slow iterations collect points: 1 for a relative decrease below 1e-4, 2 below 1e-5, 3
        // below 1e-6. More than 10 points end the run, so four iterations in a row at 3 points
        // suffice, or eleven at 1. One better iteration clears the score.
        if (iteration > 3) {
            const double decrease = v - bigF;
            if (decrease < 1e-4 * v) {
                stagnation += decrease < 1e-5 * v ? 2 : 1;
                if (decrease < 1e-6 * v) {
                    stagnation += 1;
                }
                if (stagnation > 10) {
                    m_residuals = fNew;
                    return 5;
                }
            } else {
                stagnation = 0;
            }
        }

        f = fNew;
        v = bigF;
        if (!PrepareJacobian(m, n)) {
            m_residuals = f;
            return 0;
        }
        fn.ComputeJacobian(x.GetData(), *m_jacobian);
        KrxNDVector q(n, 0.0);
        m_jacobian->GetColumnNorms(q);
        q.Resize(n, 0.0);
        // Keeping the largest column norm seen so far stops a column that fades for a while from
        // suddenly allowing long steps in its variable.
        MaxElementwise(d, q);

        ++iteration;
        if (iteration >= m_maximumIterations) {
            m_residuals = f;
            return 0;
        }
    }
}

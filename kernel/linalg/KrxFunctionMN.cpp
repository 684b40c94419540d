// Trust-region Levenberg-Marquardt iteration of the non-linear least-squares
// function base, after the scaled trust-region method of Moré (1978).
#include "kernel/linalg/KrxFunctionMN.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Minimises the sum of squares of m residuals over n unknowns, with a step length bounded by a
// trust radius. The kind selects which matrix member holds the Jacobian, and the rest of the code
// reaches it through one active pointer. Solve evaluates residuals and Jacobian, factors the
// Jacobian in place, tries steps until one is good enough, and rebuilds the Jacobian at the new
// point. Work arrays are allocated on first use and kept until destruction.
KrxFunctionMN::KrxFunctionMN(int m, int n, int kind, int bandWidth)
    : m_m(std::max(m, 0)), m_n(std::max(n, 0)), m_bandWidth(bandWidth), m_kind(kind) {
    if (kind == 1) {
        m_active = &m_full;
        m_full.Resize(m_m, m_n, false);
    } else if (kind == 2) {
        m_active = &m_banded;
    } else if (kind == 4) {
        m_active = &m_combined;
    }
    m_noMatrix = kind == 0;
    m_tolerance = m_noMatrix ? 100.0 * 1e-5 : 100.0 * 1e-10;
}

KrxFunctionMN::~KrxFunctionMN() {
    // Deleting a null pointer does nothing, so arrays that were not needed require no test.
    delete[] m_fMinus;
    delete[] m_fPlus;
    delete[] m_xPerturbed;
    delete[] m_gradient;
    delete[] m_trial;
    delete[] m_step;
    delete[] m_columnScale;
    delete[] m_product;
    delete[] m_residuals;
    delete[] m_trialResiduals;
    delete[] m_rhs;
}

void KrxFunctionMN::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    ComputeNumericJacobian(x, j, 1e-6);
}

void KrxFunctionMN::ComputeJacobian(const double* /*x*/, KrxCombinedMatrix& /*j*/) {}

void KrxFunctionMN::ComputeJacobian(const double* /*x*/, KrxBandedMatrix& /*j*/) {}

// A zero t derives the tolerance from the scale: s = 100 gives 1e-8 with a matrix and 1e-3
// without, the same as the constructor, and a trust factor of 5.
void KrxFunctionMN::SetTolerances(double s, double t) {
    m_scale = s;
    m_trustFactor = 0.05 * s;
    if (t != 0.0) {
        m_tolerance = t;
    } else {
        m_tolerance = m_noMatrix ? 1e-5 * s : 1e-10 * s;
    }
}

void KrxFunctionMN::ComputeNumericJacobian(const double* x, KrxMatrix& j, double h) {
    if (m_fMinus == nullptr) {
        m_fMinus = new double[std::max(m_m, 1)];
        m_fPlus = new double[std::max(m_m, 1)];
        m_xPerturbed = new double[std::max(m_n, 1)];
    }
    std::memcpy(m_xPerturbed, x, sizeof(double) * m_n);
    // Central differences, at two evaluations for each unknown. For x * x at 3 with h = 0.5 the
    // values are 10.5625 and 7.5625, and their difference over h is 6. Each coordinate is restored
    // before the next one moves, and x itself is not touched.
    for (int i = 0; i < m_n; ++i) {
        m_xPerturbed[i] = x[i] - h / 2.0;
        Evaluate(m_xPerturbed, m_fMinus);
        m_xPerturbed[i] = x[i] + h / 2.0;
        Evaluate(m_xPerturbed, m_fPlus);
        m_xPerturbed[i] = x[i];
        for (int r = 0; r < m_m; ++r) {
            j.Set(r, i, (m_fPlus[r] - m_fMinus[r]) / h);
        }
    }
}

void KrxFunctionMN::EvaluateJacobian(const double* x) {
    // The previous iteration left the matrix factorised, so state and shape are set up again
    // before the entries are filled. A band width that is not positive means the full width n.
    if (m_kind == 1) {
        m_full.ResetState();
        m_full.Resize(m_m, m_n, false);
        ComputeJacobian(x, m_full);
    } else if (m_kind == 2) {
        m_banded.ResizeBand(m_m, m_n, m_bandWidth > 0 ? m_bandWidth : m_n, false);
        ComputeJacobian(x, m_banded);
    } else if (m_kind == 4) {
        m_combined.ResetState();
        ComputeJacobian(x, m_combined);
    }
}

double KrxFunctionMN::Norm(const double* a, int k) { return std::sqrt(SquaredNorm(a, k)); }

double KrxFunctionMN::SquaredNorm(const double* a, int k) {
    double s = 0.0;
    for (int i = 0; i < k; ++i) {
        s += a[i] * a[i];
    }
    return s;
}

void KrxFunctionMN::MultiplyArrays(double* a, const double* b, int k) {
    for (int i = 0; i < k; ++i) {
        a[i] = b[i] * a[i];
    }
}

void KrxFunctionMN::MaxArrays(double* a, const double* b, int k) {
    for (int i = 0; i < k; ++i) {
        a[i] = std::max(a[i], b[i]);
    }
}

void KrxFunctionMN::FloorArray(double* a, double v, int k) {
    for (int i = 0; i < k; ++i) {
        a[i] = std::max(a[i], v);
    }
}

void KrxFunctionMN::SubtractStep(double* x, const double* p, const double* d, int k) {
    for (int i = 0; i < k; ++i) {
        // With a column scale the step was solved in scaled unknowns, and dividing by d brings it
        // back to the units of x.
        x[i] = d != nullptr ? x[i] - p[i] / d[i] : x[i] - p[i];
    }
}

void KrxFunctionMN::CopyArray(double* to, const double* from, int k) {
    std::memcpy(to, from, sizeof(double) * k);
}

void KrxFunctionMN::UpdateTrustRadius(double ftsq, double fsq, double t1, double t2,
                                      double* ratio, double* factor) {
    if (ftsq > 100.0 * fsq) {
        *ratio = 0.0;
        *factor = 0.1;
    } else if (ftsq > fsq) {
        *ratio = 0.0;
        *factor = std::max(0.1, (t2 + t1) / (2.0 * (t2 + t1) - (1.0 - ftsq / fsq)));
    } else {
        *ratio = (1.0 - ftsq / fsq) / (2.0 * t2 + t1);
        *factor = 0.5;
    }
}

void KrxFunctionMN::AllocateSolverArrays() {
    const int n = std::max(m_n, 1);
    // The step, product and right-hand side arrays may hold either m or n entries, so they take
    // the larger size.
    const int big = std::max(std::max(m_m, m_n), 1);
    m_gradient = new double[n];
    m_trial = new double[n];
    m_step = new double[big];
    m_columnScale = new double[n];
    m_product = new double[big];
    m_residuals = new double[std::max(m_m, 1)];
    m_trialResiduals = new double[std::max(m_m, 1)];
    m_rhs = new double[big];
    m_allocated = true;
}

double KrxFunctionMN::ProductSquaredNorm(const double* p) {
    // The factorised matrix applied to the step: the squared length of J p.
    if (m_n <= m_m) {
        // For n <= m the factor has n rows and the orthogonal part does not change lengths, so n
        // entries suffice. This holds only between the factorisation and the next Jacobian
        // evaluation.
        m_active->Multiply(p, m_product);
        return SquaredNorm(m_product, m_n);
    }
    m_active->Multiply(m_rhs, m_product);
    return SquaredNorm(m_product, m_m);
}

// Improves x in place. Returns 1 for a small residual, 2 for a negligible gradient or predicted
// gain, 3 for a trust radius tiny beside x, 4 for a negligible gain of a restricted step, 5 for
// stagnation and 6 for an interruption. A 0 covers the other ends, such as no matrix, a wrong
// shape or the iteration limit.
int KrxFunctionMN::Solve(double* x) {
    const int m = m_m;
    const int n = m_n;
    if (m_active == nullptr) {
        return 0;
    }
    if (!m_allocated) {
        AllocateSolverArrays();
    }
    double* f = m_residuals;
    double* ft = m_trialResiduals;
    double* d = m_columnScale;
    double* p = m_step;
    double* xt = m_trial;

    Evaluate(x, f);
    if (IsInterrupted()) {
        return 6;
    }
    double fnorm = Norm(f, m);
    m_residualNorm = fnorm;
    if (fnorm < m_tolerance) {
        return 1;
    }
    EvaluateJacobian(x);
    if (m_active->GetColumnCount() != n) {
        // The subclass did not build a Jacobian of the right shape.
        return 0;
    }
    m_active->GetColumnNorms(d);
    const double jnorm = Norm(d, n);
    // Has to run before scaling and factorisation change the Jacobian. The flag clears itself, so
    // one request prints one comparison.
    if (jacobianCheck) {
        KrxFullMatrix numeric(m, n);
        ComputeNumericJacobian(x, numeric, (jnorm + 1e-6) * 1e-6);
        m_active->Print("Jacobian", 0, -1, 0, -1);
        numeric.Print("Nummeric", 0, -1, 0, -1);
        double s = 0.0;
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < n; ++j) {
                const double a = m_active->Get(i, j);
                const double b = numeric.Get(i, j);
                s += a * a + b * b;
            }
        }
        s = std::sqrt(0.5 * s);
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < n; ++j) {
                numeric.Set(i, j, (m_active->Get(i, j) - numeric.Get(i, j)) * 1000000.0 / (s + 1e-9));
            }
        }
        numeric.Print("1000000*Differnce/MatrixNorm", 0, -1, 0, -1);
        jacobianCheck = false;
    }
    m_active->MultiplyTransposed(f, m_gradient);
    // A Jacobian without any non-zero entry gives no direction: the gradient
    // is negligible (this also keeps the column scale away from zero).
    if (jnorm == 0.0 || m_tolerance * jnorm * fnorm > Norm(m_gradient, n)) {
        return 2;
    }
    // The floor keeps columns that are zero or nearly so from causing a division by zero when the
    // Jacobian and the step are divided by d.
    if (columnScaling) {
        FloorArray(d, jnorm * 1e-6, n);
    }
    double delta = m_trustFactor * jnorm;
    const double deltaMin = std::max(m_tolerance, delta * 1e-12);
    if (iterationLimit <= 0) {
        return 0;
    }
    double fsq = fnorm * fnorm;
    int k = 0;
    int stagnation = 0;
    for (;;) {
        if (columnScaling) {
            m_active->DivideColumns(d);
        }
        CopyArray(m_rhs, f, m);
        m_active->FactorAndSolve(m_rhs, p);
        double pnorm = Norm(p, n);
        double par = 0.0;
        // Raised just above the minimum, so that the inner loop does not stop merely because of a
        // radius left over from the previous iteration.
        if (delta < deltaMin) {
            delta = deltaMin * 1.000001;
        }
        double ratio = 0.0;
        double ftnorm = 0.0;
        double ftsq = 0.0;
        double jpsq = 0.0;
        bool interrupted = false;
        for (int inner = 0;; ++inner) {
            bool doTrial = inner == 0;
            // The full step is accepted up to 10 percent beyond the radius, with par still 0. A
            // longer one is replaced by a damped step, which also updates pnorm and par.
            if (pnorm > 1.1 * delta) {
                m_active->ComputeLevenbergMarquardtStep(m_rhs, p, &pnorm, delta, &par, 0.1);
                doTrial = true;
            }
            // Otherwise, after the first trial, the same step cannot do
            // better: the previous trial's values only shrink the radius.
            if (doTrial) {
                jpsq = ProductSquaredNorm(p);
                CopyArray(xt, x, n);
                SubtractStep(xt, p, columnScaling ? d : nullptr, n);
                KeepInDomain(xt);
                Evaluate(xt, ft);
                ftnorm = Norm(ft, m);
                m_residualNorm = ftnorm;
                ftsq = ftnorm * ftnorm;
                if (IsInterrupted()) {
                    interrupted = true;
                    break;
                }
            }
            if (ftsq > 100.0 * fsq) {
                ratio = 0.0;
                delta *= 0.1;
            } else {
                const double t1 = jpsq / fsq;
                const double t2 = par * pnorm * pnorm / fsq;
                if (ftsq > fsq) {
                    ratio = 0.0;
                    // The shrink factor comes from a parabola through the old and new sums of
                    // squares, limited below by 0.1. With t1 = 0.5, t2 = 0 and a doubled sum it is
                    // 0.5 / (1 + 1) = 0.25.
                    delta *= std::max(0.1, (t2 + t1) / (2.0 * (t2 + t1) - (1.0 - ftsq / fsq)));
                } else {
                    // Actual reduction divided by the one the linear model predicts. A fall from
                    // 100 to 40 with t1 = 0.6 and par = 0 gives 0.6 / 0.6 = 1, and the radius
                    // becomes twice the step length.
                    ratio = (1.0 - ftsq / fsq) / (2.0 * t2 + t1);
                    if (ratio < 0.25) {
                        delta *= 0.5;
                    } else if (par == 0.0 || ratio > 0.75) {
                        delta = 2.0 * pnorm;
                    }
                }
            }
            if (ratio > 1e-4 || delta < deltaMin || inner + 1 >= 10) {
                break;
            }
        }
        // This return leaves x at the previous point, while an interruption reported below has
        // already copied the trial point into x.
        if (IsDone()) {
            return 0;
        }
        CopyArray(x, xt, n);
        if (interrupted) {
            return 6;
        }
        if (ftnorm < m_tolerance) {
            return 1;
        }
        double scaledNorm = 0.0;
        for (int i = 0; i < n; ++i) {
            const double v = columnScaling ? d[i] * x[i] : x[i];
            scaledNorm += v * v;
        }
        if (m_tolerance * std::sqrt(scaledNorm) > delta) {
            return 3;
        }
        // Must come before the Jacobian is evaluated again, because it needs the factorised
        // matrix.
        jpsq = ProductSquaredNorm(p);
        const double r1 = jpsq / ftsq;
        if (r1 < m_tolerance) {
            if (par == 0.0) {
                return 2;
            }
            if (2.0 * par * pnorm * pnorm / ftsq + r1 < m_tolerance) {
                return 4;
            }
        }
        if (k > 3) {
            const double red = fsq - ftsq;
            // Slow progress adds 1 to 3 points by how small the relative gain is, and a gain of at
            // least 1e-4 clears them. Gains of 5e-7 add 3 each, so the fourth in a row reaches 12
            // and stops the iteration.
            if (red < 1e-4 * fsq) {
                stagnation += 1;
                if (red < 1e-5 * fsq) {
                    stagnation += 1;
                    if (red < 1e-6 * fsq) {
                        stagnation += 1;
                    }
                }
                if (stagnation > 10) {
                    return 5;
                }
            } else {
                stagnation = 0;
            }
        }
        CopyArray(f, ft, m);
        EvaluateJacobian(x);
        if (m_active->GetColumnCount() != n) {
            return 0;
        }
        // The gradient array is only scratch space here. Taking the maximum means the column scale
        // never decreases from one iteration to the next.
        m_active->GetColumnNorms(m_gradient);
        if (columnScaling) {
            MaxArrays(d, m_gradient, n);
        }
        ++k;
        if (k >= iterationLimit) {
            return 0;
        }
        fsq = ftsq;
    }
}

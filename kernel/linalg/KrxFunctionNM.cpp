#include "kernel/linalg/KrxFunctionNM.h"

#include <vector>

namespace {
// An absolute step: the unknowns of the callers are of moderate size, and a
// step independent of x keeps the Jacobian of repeated calls comparable.
constexpr double kForwardStep = 1e-7;
}  // namespace

void KrxFunctionNM::ComputeJacobian(const double* x, KrxMatrix& jacobian) {
    const int m = m_residualCount;
    const int n = m_unknownCount;
    KrxNDVector f0(m, 0.0);
    KrxNDVector f1(m, 0.0);
    Evaluate(x, f0);
    if (n <= 0) {
        return;
    }
    std::vector<double> work(x, x + n);
    for (int i = 0; i < n; ++i) {
        work[i] = x[i] + kForwardStep;
        Evaluate(work.data(), f1);
        for (int j = 0; j < m; ++j) {
            jacobian.Set(j, i, (f1[j] - f0[j]) / kForwardStep);
        }
        work[i] = x[i];
    }
}

void KrxFunctionNM::ComputeJacobianCentral(const double* x, KrxMatrix& jacobian, double h) {
    const int m = m_residualCount;
    const int n = m_unknownCount;
    if (n <= 0) {
        return;
    }
    KrxNDVector fMinus(m, 0.0);
    KrxNDVector fPlus(m, 0.0);
    std::vector<double> w(x, x + n);
    for (int i = 0; i < n; ++i) {
        w[i] = x[i] - 0.5 * h;
        Evaluate(w.data(), fMinus);
        w[i] = x[i] + 0.5 * h;
        Evaluate(w.data(), fPlus);
        w[i] = x[i];
        for (int j = 0; j < m; ++j) {
            jacobian.Set(j, i, (fPlus[j] - fMinus[j]) / h);
        }
    }
}

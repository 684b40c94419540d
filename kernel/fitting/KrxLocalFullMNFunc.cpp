/*
 * Routes the solver's residual and Jacobian requests to whichever of the two arc constructions was
 * passed in, going by a kind number that is fixed at construction.
 */
#include "kernel/fitting/KrxLocalFullMNFunc.h"

#include "kernel/curves/KrxArcApproximation.h"

// A null owner gives kind 0; both overrides then return and leave their output arguments
// untouched.
KrxLocalFullMNFunc::KrxLocalFullMNFunc(KrxOrder6Circle* owner)
    : KrxFunctionMN(2, 2, 1, -1), m_first(owner), m_ownerKind(owner != nullptr ? 1 : 0) {}

KrxLocalFullMNFunc::KrxLocalFullMNFunc(KrxOrder8Circle* owner)
    : KrxFunctionMN(2, 2, 1, -1), m_second(owner), m_ownerKind(owner != nullptr ? 2 : 0) {}

void KrxLocalFullMNFunc::Evaluate(const double* x, double* f) {
    if (m_ownerKind == 1) {
        m_first->EvaluateResiduals(x, f);
    } else if (m_ownerKind == 2) {
        m_second->EvaluateResiduals(x, f);
    }
}

void KrxLocalFullMNFunc::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    if (m_ownerKind == 1) {
        m_first->EvaluateJacobian(x, j);
    } else if (m_ownerKind == 2) {
        m_second->EvaluateJacobian(x, j);
    }
}

// Two equations in two unknowns that another object computes in closed
// form, handed to the Levenberg-Marquardt solve of KrxFunctionMN: the
// residuals and the analytic 2 x 2 Jacobian are forwarded to the owner. The
// owners are the two order-6 / order-8 circular-arc constructions; each
// creates one function on first need, solves its two unknowns in place and
// deletes the function in its own destructor. Only the owner of the kind the
// function was built for is ever called.
#pragma once

#include "kernel/linalg/KrxFunctionMN.h"

class KrxOrder6Circle;
class KrxOrder8Circle;

class KrxLocalFullMNFunc : public KrxFunctionMN {
public:
    // Kind 1: the order-6 arc construction; kind 2: the order-8 one. The
    // owner is borrowed.
    explicit KrxLocalFullMNFunc(KrxOrder6Circle* owner);
    explicit KrxLocalFullMNFunc(KrxOrder8Circle* owner);

    // The owner's two residuals at x (nothing for a function without owner).
    void Evaluate(const double* x, double* f) override;
    // The owner's Jacobian entries (0,0), (0,1), (1,0), (1,1) at x.
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    using KrxFunctionMN::ComputeJacobian;

    int GetOwnerKind() const { return m_ownerKind; }
    KrxOrder6Circle* GetFirstOwner() const { return m_first; }
    KrxOrder8Circle* GetSecondOwner() const { return m_second; }

private:
    KrxOrder6Circle* m_first = nullptr;
    KrxOrder8Circle* m_second = nullptr;
    int m_ownerKind = 0;
};

/*
 * Supplies residuals and Jacobian for a three-unknown solve that pairs a fixed point with a point
 * on a held curve. The curve and one of the fixed-point setters must be set first. Evaluate and
 * ComputeJacobian both go through EvaluateCurve, so they see the same oriented and projected
 * normal. ComputeJacobian advances the counter that Evaluate and IsDone read.
 */
#include "kernel/fillets/KrxHold2CurvesEdgeFunc.h"

#include <algorithm>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxFilletSnapperFunc.h"
#include "kernel/linalg/KrxFullMatrix.h"

KrxHold2CurvesEdgeFunc::KrxHold2CurvesEdgeFunc() : KrxFunctionMN(3, 3, 1, 0) {}

void KrxHold2CurvesEdgeFunc::SetHoldCurve(KrxNurbsPCurve* curve, bool reversed) {
    m_curve = curve;
    m_reversed = reversed;
}

void KrxHold2CurvesEdgeFunc::SetFixedPointWithPlane(const double* P0, const double* N0, const double* T0) {
    std::copy(P0, P0 + 3, m_P0);
    std::copy(N0, N0 + 3, m_N0);
    std::copy(T0, T0 + 3, m_T0);
    m_projection = true;
    // One object can serve many solves; a count left from the previous point would end the next
    // one early.
    iterationCounter = 0;
}

void KrxHold2CurvesEdgeFunc::SetFixedPoint(const double* P0, const double* N0) {
    std::copy(P0, P0 + 3, m_P0);
    std::copy(N0, N0 + 3, m_N0);
    m_projection = false;
    iterationCounter = 0;
}

void KrxHold2CurvesEdgeFunc::EvaluateCurve(double t, double* P, double* N, double* Pt, double* Nt) const {
    if (m_curve == nullptr) {
        throw HevKrException();
    }
    double d1[3] = {0, 0, 0}, dN[3] = {0, 0, 0};
    m_curve->EvaluateWithSurfaceFrame(t, true, P, N, d1, dN);
    if (m_reversed) {
        for (int i = 0; i < 3; ++i) {
            N[i] = -N[i];
            // The derivative flips with the normal, otherwise the t column of the Jacobian would
            // contradict the residual.
            dN[i] = -dN[i];
        }
    }
    if (m_projection) {
        ProjectOntoSpinePlaneSingle(m_T0, N, dN, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    if (Pt != nullptr) {
        std::copy(d1, d1 + 3, Pt);
    }
    if (Nt != nullptr) {
        std::copy(dN, dN + 3, Nt);
    }
}

void KrxHold2CurvesEdgeFunc::Evaluate(const double* x, double* f) {
    double P[3], N[3];
    EvaluateCurve(x[0], P, N, nullptr, nullptr);
    double sq = 0.0;
    for (int i = 0; i < 3; ++i) {
        // With P0 = (0,0,0), N0 = (0,0,1), P = (1,0,1), N = (-1,0,0) and a = b = 1, both sides
        // give the centre (0,0,1) and f is zero.
        f[i] = m_P0[i] + x[1] * m_N0[i] - P[i] - x[2] * N[i];
        sq += f[i] * f[i];
        m_midPoint[i] = 0.5 * (P[i] + m_P0[i]);
    }
    // Held at 0 before the 11th Jacobian, so the residual limit in IsDone cannot stop a solve that
    // is still approaching.
    m_squaredResidual = iterationCounter >= 11 ? sq : 0.0;
    std::copy(x, x + 3, m_last);
}

void KrxHold2CurvesEdgeFunc::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    double P[3], N[3], Pt[3], Nt[3];
    EvaluateCurve(x[0], P, N, Pt, Nt);
    for (int i = 0; i < 3; ++i) {
        j.Set(i, 0, -Pt[i] - x[2] * Nt[i]);
        j.Set(i, 1, m_N0[i]);
        j.Set(i, 2, -N[i]);
    }
    ++iterationCounter;
}

bool KrxHold2CurvesEdgeFunc::IsDone() {
    return iterationCounter > 12 || m_squaredResidual > 1.0 ||
           (iterationCounter > 5 && (m_last[1] < 1e-6 || m_last[2] < 1e-6));
}

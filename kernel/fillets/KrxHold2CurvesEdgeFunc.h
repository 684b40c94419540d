// End section of a fillet between two held curves where it starts at a
// given point of one of them: the point P0 with its direction N0 is fixed,
// the other held curve is free. Unknowns (t, a, b): the ball's centre seen
// from the fixed point, P0 + a N0, equals the one seen from the curve,
// P(t) + b N(t) (three residuals). With the plane projection the curve's
// normal is projected into the plane normal to T0 (the spine's direction).
#pragma once

#include "kernel/linalg/KrxFunctionMN.h"

class KrxNurbsPCurve;

class KrxHold2CurvesEdgeFunc : public KrxFunctionMN {
public:
    KrxHold2CurvesEdgeFunc();

    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    using KrxFunctionMN::ComputeJacobian;
    // More than 12 Jacobians; a large residual once 11 have been formed; a
    // distance below 1e-6 after the fifth (the ball degenerates).
    bool IsDone() override;

    // reversed: the curve's surface normal is used negated. Not owned.
    void SetHoldCurve(KrxNurbsPCurve* curve, bool reversed);
    // The fixed point and direction; the curve's normals are projected into
    // the plane normal to T0. The counter is zeroed.
    void SetFixedPointWithPlane(const double* P0, const double* N0, const double* T0);
    // The fixed point and direction without projection; counter zeroed.
    void SetFixedPoint(const double* P0, const double* N0);

    // Mid point of the curve point and the fixed point at the last
    // evaluation.
    const double* GetContactMidPoint() const { return m_midPoint; }
    double GetSquaredResidual() const { return m_squaredResidual; }
    int iterationCounter = 0;

private:
    // Point, oriented (and projected) normal and their derivatives at t.
    void EvaluateCurve(double t, double* P, double* N, double* Pt, double* Nt) const;

    KrxNurbsPCurve* m_curve = nullptr;
    bool m_reversed = false;
    double m_squaredResidual = 0.0;
    double m_midPoint[3] = {0, 0, 0};
    double m_P0[3] = {0, 0, 0};
    double m_N0[3] = {0, 0, 1};
    double m_T0[3] = {0, 0, 0};
    double m_last[3] = {0, 0, 0};
    bool m_projection = false;
};

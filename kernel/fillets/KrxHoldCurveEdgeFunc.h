// End section of a hold-curve fillet: a held curve on one side, a free
// surface on the other, and one more condition that makes the system square
// (three residuals F = d + r n, d = P1 - P2, n = N1 - N2, r the
// least-squares radius -(d . n) / |n|^2; two unknowns):
//   modes 1, 2: the surface is the first side with u (1) or v (2) fixed on
//     one of its edges; unknowns (surface's free parameter, held t);
//   modes 3, 4: the held curve is the first side, the surface the second
//     with u (3) or v (4) fixed; unknowns (held t, surface's free parameter);
//   modes 5, 6: the held side is a given point with its normal (first side
//     in mode 5, second in 6); unknowns the surface's (u, v).
#pragma once

#include "kernel/linalg/KrxFunctionMN.h"

class KrxNurbsDiPar;
class KrxNurbsPCurve;

class KrxHoldCurveEdgeFunc : public KrxFunctionMN {
public:
    KrxHoldCurveEdgeFunc();

    // Raises HevKrException where the two normals coincide.
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    using KrxFunctionMN::ComputeJacobian;
    // Too many iterations, a large residual late, or a point wandering out of
    // its domain by more than a shrinking margin.
    bool IsDone() override;

    // Each stores its object with the side's reverse flag (= not keepSide)
    // and clears the two objects it excludes, so one surface and one held
    // curve remain on opposite sides.
    void SetFirstSurface(KrxNurbsDiPar* surface, bool keepSide);
    void SetFirstHoldCurve(KrxNurbsPCurve* curve, bool keepSide);
    void SetSecondSurface(KrxNurbsDiPar* surface, bool keepSide);
    void SetSecondHoldCurve(KrxNurbsPCurve* curve, bool keepSide);
    void SetFirstDomain(double u0, double u1, double v0, double v1);
    void SetSecondDomain(double u0, double u1, double v0, double v1);
    void SetTangentPlaneProjection(bool on) { m_projection = on; }
    // The surface (first side) edge: alongU fixes u at value (mode 1), else v
    // (mode 2); the free parameter runs over [low, high].
    void SetSurfaceEdgeFirst(bool alongU, double value, double low, double high);
    // The surface (second side) edge: mode 3 (u fixed) or 4.
    void SetSurfaceEdgeSecond(bool alongU, double value, double low, double high);
    // The held side is the given point (mode 5: first side, 6: second); the
    // tangent (may be null) orients the projection. Counter zeroed.
    void SetFixedFirstPoint(const double* point, const double* normal, const double* tangent);
    void SetFixedSecondPoint(const double* point, const double* normal, const double* tangent);

    const double* GetContactMidPoint() const { return m_midPoint; }
    double GetResidualNorm() const { return m_residualNorm; }
    int GetMode() const { return m_mode; }
    int iterationCounter = 0;

private:
    struct Sides;
    // Both sides at x with the derivatives by the two unknowns.
    void EvaluateSides(const double* x, bool derivatives, Sides& s);

    KrxNurbsDiPar* m_firstSurface = nullptr;
    KrxNurbsDiPar* m_secondSurface = nullptr;
    KrxNurbsPCurve* m_firstCurve = nullptr;
    KrxNurbsPCurve* m_secondCurve = nullptr;
    double m_residualNorm = 0.0;
    double m_midPoint[3] = {0, 0, 0};
    double m_normalCross[3] = {0, 0, 0};
    double m_fixedU = 0.0;
    double m_fixedV = 0.0;
    double m_edgeLow = 0.0;
    double m_edgeHigh = 0.0;
    double m_edgeParameter = 0.0;
    bool m_reverseFirst = false;
    bool m_reverseSecond = false;
    bool m_projection = false;
    int m_mode = 5;
    double m_firstDomain[4] = {0, 0, 0, 0};
    double m_secondDomain[4] = {0, 0, 0, 0};
    const double* m_checkedDomain = m_secondDomain;
    double m_checked[2] = {0, 0};
    double m_fixedPoint[3] = {0, 0, 0};
    double m_fixedNormal[3] = {0, 0, 1};
    double m_fixedTangent[3] = {0, 0, 0};
    bool m_hasFixedTangent = false;
};

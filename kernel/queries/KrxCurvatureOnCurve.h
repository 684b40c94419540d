// Curvature vector K = C' x C'' / |C'|^3 of a polynomial NURBS curve at one
// parameter, its derivative along the arc K' = dK/ds, and the derivatives of
// these quantities by each control point acting at that parameter: the
// rows of curvature-fairing least-squares systems and the linearisation of
// point-to-curve distances in the control points.
//
// Two forms: SetParameter prepares the plain form at t (K, K' and their
// Jacobians); SetFootPoint prepares the foot-point form for a point p whose
// foot on the curve is at t (the distance vector d = p - C(t) and its
// Jacobian, with the foot parameter moving with the control points).
//
// The curve's control points are taken as plain (non-rational) points: the
// Jacobians are those of C = sum N_i P_i (first form of a curve family).
// In the plain form the foot parameter does not move (g = 0).
#pragma once

#include "framework/HevKrBaseUnknown.h"

class KrxCurve;
class KrxKnotVector;

class KrxCurvatureOnCurve : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxCurvatureOnCurve, HevKrBaseUnknown)
public:
    KrxCurvatureOnCurve() = default;
    // Takes the curve's knot vector and sizes the basis arrays by its order.
    explicit KrxCurvatureOnCurve(KrxCurve* curve);
    KrxCurvatureOnCurve(const KrxCurvatureOnCurve&) = delete;
    KrxCurvatureOnCurve& operator=(const KrxCurvatureOnCurve&) = delete;
    ~KrxCurvatureOnCurve() override;

    // Rebinds to another curve (the arrays grow when the order grows).
    void Init(KrxCurve* curve);

    // Plain form at t; side is the knot vector's side flag at a knot (set:
    // the limit from the left).
    void SetParameter(double t, bool side);
    // Foot-point form for the point p (three doubles) whose foot parameter is
    // t; the parameter gradient is scaled by (1 - relax).
    void SetFootPoint(double t, const double* p, double relax, bool side);

    // K at t from the first two derivatives alone (the basis arrays are not
    // touched).
    void CurvatureVectorAt(double t, double* out) const;

    void GetCurvatureVector(double* out) const;
    // K' = dK/ds (plain form).
    void GetCurvatureVectorDerivative(double* out) const;
    // d = p - C(t) (foot-point form).
    void GetDistanceVector(double* out) const;
    // C(t) (foot-point form).
    void GetPoint(double* out) const;

    // Jacobians by control point i, each a 3 x 3 matrix of nine doubles,
    // row-major (out[3 r + c] = d out_r / d P_i,c). False, nothing written,
    // when i is not one of the control points acting at t.
    bool CurvatureVectorJacobian(int i, double* out);
    bool CurvatureDerivativeJacobian(int i, double* out);
    bool DistanceVectorJacobian(int i, double* out);
    // (dd/dP_i) v into out (three doubles).
    bool DistanceVectorJacobianTimes(int i, const double* v, double* out);

    int GetOrder() const { return m_order; }
    int GetFirstIndex() const { return m_firstIndex; }
    int GetEndIndex() const { return m_endIndex; }
    double GetParameter() const { return m_parameter; }

private:
    // Span, derivatives, speeds and the scaled basis arrays at t.
    void Prepare(double t, bool side, double* d1, double* d2, double* d3);
    // g = dt/dP_i (scaled by 1 - relax), computed when i is not the cached one.
    const double* ParameterGradient(int i);
    void EnsureCapacity(int order);

    KrxCurve* m_curve = nullptr;
    KrxKnotVector* m_knotVector = nullptr;
    double m_point[3] = {0.0, 0.0, 0.0};
    double m_parameter = 0.0;
    double* m_basis = nullptr;
    double* m_basis1 = nullptr;
    double* m_basis2 = nullptr;
    double* m_basis3 = nullptr;
    double m_tangentAcceleration = 0.0;
    double m_invSpeed = 0.0;
    double m_invSpeed2 = 0.0;
    double m_invSpeed3 = 0.0;
    int m_order = 0;
    int m_firstIndex = 0;
    int m_endIndex = 0;
    int m_cachedIndex = -1;
    int m_capacity = 0;
    bool m_side = true;
    double m_velocity[3] = {0.0, 0.0, 0.0};
    double m_tangent[3] = {0.0, 0.0, 0.0};
    double m_normalAcceleration[3] = {0.0, 0.0, 0.0};
    double m_acceleration[3] = {0.0, 0.0, 0.0};
    double m_jerk[3] = {0.0, 0.0, 0.0};
    double m_gradientVelocity[3] = {0.0, 0.0, 0.0};
    double m_gradientDistance[3] = {0.0, 0.0, 0.0};
    double m_curvatureByT[3] = {0.0, 0.0, 0.0};
    double m_gradient[3] = {0.0, 0.0, 0.0};
    double m_distance[3] = {0.0, 0.0, 0.0};
    double m_curvature[3] = {0.0, 0.0, 0.0};
    double m_curvatureDerivative[3] = {0.0, 0.0, 0.0};
};

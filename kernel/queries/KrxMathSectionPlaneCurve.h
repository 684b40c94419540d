// The one-variable function whose root is the parameter at which a kernel
// curve meets a plane: the residual is the unsigned distance of the curve
// point from the plane. It is solved by the Levenberg-Marquardt iteration of
// the function base (central-difference Jacobian), started from the best of a
// few samples over the curve's domain (FindStartValue).
//
// Callers: create it over a plane and a curve, take FindStartValue(t, 1),
// solve from t, then evaluate the curve at the result. Because the residual
// is unsigned, a curve that does not reach the plane ends at a local minimum
// of the distance, not at zero: callers compare the final distance with their
// tolerance.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/KrxFunctionMN.h"
#include "kernel/primitives/KrxMatPlane.h"

class KrxCurve;

class KrxMathSectionPlaneCurve : public KrxFunctionMN {
public:
    // Copies the plane and holds a reference to the curve (null allowed); the
    // start search range is the curve's domain.
    KrxMathSectionPlaneCurve(const KrxMatPlane& plane, KrxCurve* curve);
    ~KrxMathSectionPlaneCurve() override;

    // residual[0] = unsigned distance of the curve point at x[0] from the
    // plane (the parameter is not clamped). Without a curve the residual is
    // not a number.
    void Evaluate(const double* x, double* residual) override;
    using KrxFunctionMN::ComputeJacobian;

    virtual void SetDomain(double start, double end);
    // The residual at x.
    virtual double Value(double x);
    // Samples 10 x max(multiplier, 1) parameters evenly over the range, also
    // trying the midpoint between two samples whose signed distances have
    // opposite signs; t receives the parameter of the smallest absolute
    // distance (the earliest on ties), which is returned. Without a curve, or
    // when no sample gives a number, t is the range start and the result 1e59.
    virtual double FindStartValue(double& t, int multiplier);

    const KrxMatPlane& GetPlane() const { return m_plane; }
    double GetDomainStart() const { return m_start; }
    double GetDomainEnd() const { return m_end; }

private:
    double SignedDistanceAt(double t) const;

    KrxMatPlane m_plane;
    double m_start = 0.0;
    double m_end = 0.0;
    HevKrRefPtr<KrxCurve> m_curve;
};

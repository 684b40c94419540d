// Approximate geodesic between two parameter points of a surface: an
// order-10 Bezier curve in the (u, v) plane whose geodesic curvature is
// driven to zero at eleven stations by moving its eight inner control points
// sideways (perpendicular to the straight segment between the end points),
// then refitted as a curve on the surface.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/KrxFunctionMN.h"

class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxGeodesicPCurve;

// Eleven residuals (the geodesic curvature at t = 0, 0.1, ..., 1) of the
// eight sideways offsets.
class KrxGeodesicPCurveFunc : public KrxFunctionMN {
public:
    explicit KrxGeodesicPCurveFunc(KrxGeodesicPCurve* owner);
    void Evaluate(const double* x, double* f) override;
    // The exact partial derivatives of the residuals by the offsets.
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    using KrxFunctionMN::ComputeJacobian;

private:
    KrxGeodesicPCurve* m_owner;
};

class KrxGeodesicPCurve : public HevKrBaseUnknown {
public:
    KrxGeodesicPCurve(KrxNurbsDiPar* surface, const double* start, const double* end);
    ~KrxGeodesicPCurve() override;

    // False for coincident end parameters, a missing surface or a refit that
    // does not reach its tolerance; the 2-D curve goes to the output.
    bool Compute(KrxNurbsMonoForm& result);
    // Geodesic curvature at the stations for the offsets x (8 values).
    void Residuals(const double* x, double* f) const;
    // d residual i / d x_k into j (11 x 8, row-major).
    void Jacobian(const double* x, double* j) const;
    // The 2-D control points for the offsets x (10 pairs).
    void ControlPoints(const double* x, double* uv) const;

private:
    KrxNurbsDiPar* m_surface;
    double m_side[2] = {0.0, 0.0};
    double m_base[20] = {0.0};
    KrxKnotVector m_knots;
};

/*
 * Looks for a curve on a surface between two parameter points whose geodesic curvature is as small
 * as possible, working on the control points of a curve in the parameter plane. Ten control points
 * start evenly spaced on the straight line between the ends, and the eight inner ones may each
 * slide sideways by one unknown. A least-squares solve drives the curvature at eleven samples
 * towards zero, calling back through a small function object into the owner's residuals and
 * Jacobian. Compute scales the sideways direction to unit length before the solve, then samples
 * the solved curve and refits it, falling back on the solved control points themselves.
 */
#include "kernel/queries/KrxGeodesicPCurve.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxPCurveFitting.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Eleven residuals, one per sample, in eight unknowns, one per inner control point. The owner is
// held as a plain pointer and must outlive this object; Compute keeps the function on its own
// stack.
KrxGeodesicPCurveFunc::KrxGeodesicPCurveFunc(KrxGeodesicPCurve* owner)
    : KrxFunctionMN(11, 8, 1, 0), m_owner(owner) {}

void KrxGeodesicPCurveFunc::Evaluate(const double* x, double* f) {
    m_owner->Residuals(x, f);
}

void KrxGeodesicPCurveFunc::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    // 88 is 11 rows of 8, stored row by row.
    double a[88];
    m_owner->Jacobian(x, a);
    for (int r = 0; r < 11; ++r) {
        for (int c = 0; c < 8; ++c) {
            j.Set(r, c, a[8 * r + c]);
        }
    }
}

KrxGeodesicPCurve::KrxGeodesicPCurve(KrxNurbsDiPar* surface, const double* start, const double* end)
    : m_surface(surface), m_knots(10, 0.0, 1.0, 0.001) {
    for (int i = 0; i < 10; ++i) {
        const double f = i / 9.0;
        m_base[2 * i] = (1.0 - f) * start[0] + f * end[0];
        m_base[2 * i + 1] = (1.0 - f) * start[1] + f * end[1];
    }
    // The direction is the chord turned by a right angle in the parameter plane and still has the
    // chord's length. From (0, 0) to (3, 4) it is (-4, 3), which Compute scales to (-0.8, 0.6).
    m_side[0] = start[1] - end[1];
    m_side[1] = end[0] - start[0];
}

KrxGeodesicPCurve::~KrxGeodesicPCurve() = default;

void KrxGeodesicPCurve::ControlPoints(const double* x, double* uv) const {
    for (int i = 0; i < 20; ++i) {
        uv[i] = m_base[i];
    }
    // Points 0 and 9 are left alone, so the curve keeps its given ends whatever x holds.
    for (int k = 1; k <= 8; ++k) {
        uv[2 * k] += x[k - 1] * m_side[0];
        uv[2 * k + 1] += x[k - 1] * m_side[1];
    }
}

void KrxGeodesicPCurve::Residuals(const double* x, double* f) const {
    double uv[20];
    ControlPoints(x, uv);
    KrxNurbsPCurve curve(uv, m_knots, *m_surface);
    for (int i = 0; i <= 10; ++i) {
        double p[3], n[3], d1[3], dn[3], d2[3];
        curve.EvaluateWithSurfaceFrame(0.1 * i, true, p, n, d1, dn, d2);
        double c[3];
        Vec3Cross(d1, d2, c);
        // The floor on the speed keeps the division finite where the curve nearly stops. The
        // Jacobian has to use the same floor, or it would no longer match these residuals.
        const double speed = std::max(Vec3Length(d1), 1e-4);
        f[i] = Vec3Dot(n, c) / (speed * speed * speed);
    }
}

void KrxGeodesicPCurve::Jacobian(const double* x, double* j) const {
    using V = Krx3DVector;
    double uv[20];
    ControlPoints(x, uv);
    auto vec = [](const double* a) { return V(a[0], a[1], a[2]); };
    for (int i = 0; i <= 10; ++i) {
        const double t = 0.1 * i;
        double b0[10], b1[10], b2[10];
        m_knots.EvaluateBasisRaw(t, true, b0, b1, b2);
        double q1[2] = {0, 0}, q2[2] = {0, 0}, q[2] = {0, 0};
        for (int k = 0; k < 10; ++k) {
            for (int c = 0; c < 2; ++c) {
                q[c] += b0[k] * uv[2 * k + c];
                q1[c] += b1[k] * uv[2 * k + c];
                q2[c] += b2[k] * uv[2 * k + c];
            }
        }
        double S[3], su[3], sv[3], suu[3], suv[3], svv[3], suuu[3], suuv[3], suvv[3], svvv[3];
        // Third derivatives are needed because moving a control point shifts the surface point,
        // which changes the second derivatives that enter C2.
        m_surface->EvaluateRaw(q, true, true, S, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv);
        const V Su = vec(su), Sv = vec(sv), Suu = vec(suu), Suv = vec(suv), Svv = vec(svv);
        const V Suuu = vec(suuu), Suuv = vec(suuv), Suvv = vec(suvv), Svvv = vec(svvv);
        const double up = q1[0], vp = q1[1], upp = q2[0], vpp = q2[1];
        const V C1 = Su * up + Sv * vp;
        const V C2 = Suu * (up * up) + Suv * (2 * up * vp) + Svv * (vp * vp) + Su * upp + Sv * vpp;
        const V cross = Su.Cross(Sv);
        const double cl = cross.Length();
        // Where the surface partials are parallel or zero there is no normal, so N stays zero and
        // dN below is left at zero, rather than dividing by zero.
        const V N = cl > 0.0 ? cross * (1.0 / cl) : cross;
        const double speed = C1.Length();
        const double s = std::max(speed, 1e-4);
        const double s3 = s * s * s;
        const V K = C1.Cross(C2);
        const double r = N.Dot(K) / s3;
        for (int k = 1; k <= 8; ++k) {
            // Unknown k - 1 moves control point k along m_side, so the parameter point and its two
            // derivatives shift by m_side times that point's basis values.
            const double du = m_side[0] * b0[k], dv = m_side[1] * b0[k];
            const double dup = m_side[0] * b1[k], dvp = m_side[1] * b1[k];
            const double dupp = m_side[0] * b2[k], dvpp = m_side[1] * b2[k];
            const V dSu = Suu * du + Suv * dv, dSv = Suv * du + Svv * dv;
            const V dSuu = Suuu * du + Suuv * dv, dSuv = Suuv * du + Suvv * dv, dSvv = Suvv * du + Svvv * dv;
            const V dC1 = dSu * up + dSv * vp + Su * dup + Sv * dvp;
            const V dC2 = dSuu * (up * up) + dSuv * (2 * up * vp) + dSvv * (vp * vp) + Suu * (2 * up * dup) +
                          Suv * (2 * (dup * vp + up * dvp)) + Svv * (2 * vp * dvp) + dSu * upp + dSv * vpp +
                          Su * dupp + Sv * dvpp;
            V dN(0, 0, 0);
            if (cl > 0.0) {
                const V dCross = dSu.Cross(Sv) + Su.Cross(dSv);
                // The derivative of a unit vector has no part along the vector itself, so that
                // part is removed before dividing by the length.
                dN = (dCross - N * N.Dot(dCross)) * (1.0 / cl);
            }
            double d = (dN.Dot(K) + N.Dot(dC1.Cross(C2) + C1.Cross(dC2))) / s3;
            // Below the floor the divisor is constant, so the term from differentiating 1 /
            // speed^3 applies only above it.
            if (speed > 1e-4) {
                d -= 3.0 * r * C1.Dot(dC1) / (speed * speed);
            }
            j[8 * i + (k - 1)] = d;
        }
    }
}

bool KrxGeodesicPCurve::Compute(KrxNurbsMonoForm& result) {
    const double len = std::hypot(m_side[0], m_side[1]);
    // The negated comparison turns away a NaN length as well as coinciding ends, before the
    // division below.
    if (m_surface == nullptr || !(len >= 1e-10)) {
        return false;
    }
    m_side[0] /= len;
    m_side[1] /= len;
    KrxGeodesicPCurveFunc f(this);
    // All offsets start at zero, so the solve begins from the straight line in the parameter
    // plane.
    double x[8] = {0.0};
    const int code = f.Solve(x);
    double uv[20];
    ControlPoints(x, uv);
    KrxNurbsPCurve curve(uv, m_knots, *m_surface);
    std::vector<double> points, tangents, params;
    for (int i = 0; i <= 10; ++i) {
        double p[3], d1[3];
        curve.EvaluateSided(0.1 * i, true, p, d1);
        points.insert(points.end(), p, p + 3);
        tangents.insert(tangents.end(), d1, d1 + 3);
        params.push_back(0.1 * i);
    }
    KrxPCurveFitting fit(m_surface);
    if (fit.SetPointsAndTangents(points.data(), tangents.data(), params.data(), 11) &&
        fit.Fit(m_knots, result, 1e-4) == 2) {
        return true;
    }
    // The solved curve is itself a curve on the surface between the two
    // points: when the solve converged and its control points lie in the
    // domain, it is the answer, though its refit from the samples missed
    // its bound.
    if (code < 1 || code > 4) return false;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    m_surface->GetDomain(u0, u1, v0, v1);
    const double du = 0.001 * (u1 - u0), dv = 0.001 * (v1 - v0);
    for (int k = 0; k < 10; ++k) {
        const double u = uv[2 * k], v = uv[2 * k + 1];
        // Each control point may overshoot by a thousandth of the domain's size: for u from 0 to
        // 10, values from -0.01 to 10.01 pass. A NaN coordinate fails the negated test.
        if (!(u >= u0 - du && u <= u1 + du && v >= v0 - dv && v <= v1 + dv)) return false;
    }
    result = KrxNurbsMonoForm(std::vector<double>(uv, uv + 20), m_knots, 2, 1, false);
    return true;
}

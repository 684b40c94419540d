#include "kernel/queries/KrxGeodesicPCurve.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxPCurveFitting.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <vector>

KrxGeodesicPCurveFunc::KrxGeodesicPCurveFunc(KrxGeodesicPCurve* owner)
    : KrxFunctionMN(11, 8, 1, 0), m_owner(owner) {}

void KrxGeodesicPCurveFunc::Evaluate(const double* x, double* f) {
    m_owner->Residuals(x, f);
}

void KrxGeodesicPCurveFunc::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    ComputeNumericJacobian(x, j, 1e-6);
}

KrxGeodesicPCurve::KrxGeodesicPCurve(KrxNurbsDiPar* surface, const double* start, const double* end)
    : m_surface(surface), m_knots(10, 0.0, 1.0, 0.001) {
    for (int i = 0; i < 10; ++i) {
        const double f = i / 9.0;
        m_base[2 * i] = (1.0 - f) * start[0] + f * end[0];
        m_base[2 * i + 1] = (1.0 - f) * start[1] + f * end[1];
    }
    m_side[0] = start[1] - end[1];
    m_side[1] = end[0] - start[0];
}

KrxGeodesicPCurve::~KrxGeodesicPCurve() = default;

void KrxGeodesicPCurve::ControlPoints(const double* x, double* uv) const {
    for (int i = 0; i < 20; ++i) {
        uv[i] = m_base[i];
    }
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
        const double speed = std::max(Vec3Length(d1), 1e-4);
        f[i] = Vec3Dot(n, c) / (speed * speed * speed);
    }
}

bool KrxGeodesicPCurve::Compute(KrxNurbsMonoForm& result) {
    const double len = std::hypot(m_side[0], m_side[1]);
    if (m_surface == nullptr || !(len >= 1e-10)) {
        return false;
    }
    m_side[0] /= len;
    m_side[1] /= len;
    KrxGeodesicPCurveFunc f(this);
    double x[8] = {0.0};
    f.Solve(x);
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
    if (!fit.SetPointsAndTangents(points.data(), tangents.data(), params.data(), 11)) {
        return false;
    }
    return fit.Fit(m_knots, result, 1e-4) == 2;
}

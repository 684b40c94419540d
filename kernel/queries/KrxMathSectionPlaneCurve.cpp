/*
 * Measures how far a curve point lies from a plane and picks a good starting parameter for a root
 * search on that distance. SignedDistanceAt does the geometry; Evaluate drops the sign for the
 * solver, while FindStartValue uses the sign to notice crossings between samples.
 */
#include "kernel/queries/KrxMathSectionPlaneCurve.h"

#include "kernel/curves/KrxCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

KrxMathSectionPlaneCurve::KrxMathSectionPlaneCurve(const KrxMatPlane& plane, KrxCurve* curve)
    : KrxFunctionMN(1, 1, 1, -1), m_plane(plane), m_curve(curve) {
    if (m_curve) {
        m_curve->GetDomain(m_start, m_end);
    }
}

KrxMathSectionPlaneCurve::~KrxMathSectionPlaneCurve() = default;

double KrxMathSectionPlaneCurve::SignedDistanceAt(double t) const {
    if (!m_curve) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Only the first three coordinates count (z = 0 for a planar curve).
    std::vector<double> p(static_cast<std::size_t>(std::max(KrxCurveEvaluationWidth(*m_curve), 3)), 0.0);
    m_curve->Evaluate(t, p.data());
    // For a curve of lower dimension the third slot may have been written with something other
    // than a z coordinate, so it is reset.
    if (m_curve->GetDimension() < 3) {
        p[2] = 0.0;
    }
    return m_plane.SignedDistanceTo(Krx3DPoint(p[0], p[1], p[2]));
}

void KrxMathSectionPlaneCurve::Evaluate(const double* x, double* residual) {
    residual[0] = std::fabs(SignedDistanceAt(x[0]));
}

void KrxMathSectionPlaneCurve::SetDomain(double start, double end) {
    m_start = start;
    m_end = end;
}

double KrxMathSectionPlaneCurve::Value(double x) {
    double r = 0.0;
    Evaluate(&x, &r);
    return r;
}

double KrxMathSectionPlaneCurve::FindStartValue(double& t, int multiplier) {
    const int n = 10 * std::max(multiplier, 1);
    double best = 1e59;
    t = m_start;
    double previous = 0.0;
    double previousT = m_start;
    for (int i = 0; i < n; ++i) {
        // n is at least 10, so the divisor is never 0 and both ends of the range are sampled.
        const double f = static_cast<double>(i) / static_cast<double>(n - 1);
        const double ti = (1.0 - f) * m_start + f * m_end;
        const double d = SignedDistanceAt(ti);
        if (std::fabs(d) < best) {
            best = std::fabs(d);
            t = ti;
        }
        // Distances 0.3 at t = 4 and -0.4 at t = 5 have a negative product, so 4.5 is tried and
        // kept if its distance is below 0.3.
        if (i > 0 && d * previous < 0.0) {
            const double tm = 0.5 * (previousT + ti);
            const double dm = std::fabs(SignedDistanceAt(tm));
            if (dm < best) {
                best = dm;
                t = tm;
            }
        }
        previous = d;
        previousT = ti;
    }
    return best;
}

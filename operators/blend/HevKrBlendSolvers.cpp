#include "operators/blend/HevKrBlendSolvers.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxLMMinimize.h"
#include "kernel/linalg/KrxNDVector.h"

#include <algorithm>
#include <cmath>

namespace {

// The stored polygon of `count` points taken from the given one: its first
// points (fromEnd false) or its last points; missing coordinates are 0.
std::vector<double> BlendSolverPolygon(const std::vector<double>& polygon, int count, bool fromEnd) {
    std::vector<double> out(static_cast<std::size_t>(count) * 3, 0.0);
    const int available = static_cast<int>(polygon.size() / 3);
    const int offset = fromEnd && available > count ? available - count : 0;
    for (int i = 0; i < count && i + offset < available; ++i) {
        for (int c = 0; c < 3; ++c) {
            out[static_cast<std::size_t>(i) * 3 + c] = polygon[static_cast<std::size_t>(i + offset) * 3 + c];
        }
    }
    return out;
}

// One 3-D polynomial Bezier form on [0, 1] through the stored polygon.
HevKrRefPtr<KrxNurbsMonoForm> BlendSolverCurve(const std::vector<double>& polygon) {
    const int count = static_cast<int>(polygon.size() / 3);
    KrxKnotVector knots(count, 0.0, 1.0, 0.001);
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(polygon, knots, 3, 1, false));
}

// End point + t (neighbour - end point): the tension move along a leg.
void BlendSolverLegPoint(const std::vector<double>& polygon, int end, int neighbour, double t, double* out) {
    for (int c = 0; c < 3; ++c) {
        const double e = polygon[static_cast<std::size_t>(end) * 3 + c];
        const double n = polygon[static_cast<std::size_t>(neighbour) * 3 + c];
        out[c] = e + t * (n - e);
    }
}

// Start move by a (control point 1) and end move by b (control point n - 2)
// on the curve, both from the stored polygon.
void BlendSolverMoveBoth(const std::vector<double>& polygon, KrxNurbsMonoForm& curve, double a, double b) {
    const int n = static_cast<int>(polygon.size() / 3);
    double p[3];
    BlendSolverLegPoint(polygon, 0, 1, a, p);
    curve.SetControlPointRaw(0, 1, p);
    BlendSolverLegPoint(polygon, n - 1, n - 2, b, p);
    curve.SetControlPointRaw(0, n - 2, p);
}

// |direction . N| with N the principal normal of the curve at t; 1 without
// a direction.
double BlendSolverWeight(const KrxNurbsMonoForm& curve, double t, const Krx3DDirection* direction) {
    if (direction == nullptr) {
        return 1.0;
    }
    Krx3DVector normal(0.0, 0.0, 0.0);
    curve.GetFormPrincipalNormal(t, 0, normal);
    return std::fabs(direction->Dot(normal));
}

}  // namespace

// ---- HevKrBlendSolverMaxTensionFromCurvature

HevKrBlendSolverMaxTensionFromCurvature::HevKrBlendSolverMaxTensionFromCurvature(const std::vector<double>& polygon,
                                                                                 bool atStart, int count)
    : KrxFunctionNM(1, 1), m_atStart(atStart), m_count(std::max(count, 3)) {
    m_polygon = BlendSolverPolygon(polygon, m_count, !atStart);
    m_curve = BlendSolverCurve(m_polygon);
}

HevKrBlendSolverMaxTensionFromCurvature::~HevKrBlendSolverMaxTensionFromCurvature() = default;

KrxMatrix* HevKrBlendSolverMaxTensionFromCurvature::CreateJacobianMatrix() { return new KrxFullMatrix(1, 1); }

void HevKrBlendSolverMaxTensionFromCurvature::Evaluate(const double* x, KrxNDVector& f) {
    double p[3];
    if (m_atStart) {
        BlendSolverLegPoint(m_polygon, 0, 1, x[0], p);
        m_curve->SetControlPointRaw(0, 1, p);
    } else {
        BlendSolverLegPoint(m_polygon, m_count - 1, m_count - 2, x[0], p);
        m_curve->SetControlPointRaw(0, m_count - 2, p);
    }
    double dk = 0.0;
    m_curve->CurvatureAt(m_atStart ? 0.0 : 1.0, 0, &dk);
    f[0] = dk;
}

// ---- HevKrBlendSolverParameterOfMaxCurvature

HevKrBlendSolverParameterOfMaxCurvature::HevKrBlendSolverParameterOfMaxCurvature(const std::vector<double>& polygon)
    : KrxFunctionNM(1, 1), m_polygon(BlendSolverPolygon(polygon, 4, false)) {
    m_curve = BlendSolverCurve(m_polygon);
}

HevKrBlendSolverParameterOfMaxCurvature::~HevKrBlendSolverParameterOfMaxCurvature() = default;

KrxMatrix* HevKrBlendSolverParameterOfMaxCurvature::CreateJacobianMatrix() { return new KrxFullMatrix(1, 1); }

void HevKrBlendSolverParameterOfMaxCurvature::Evaluate(const double* x, KrxNDVector& f) {
    double dk = 0.0;
    m_curve->CurvatureAt(x[0], 0, &dk);
    f[0] = dk;
}

// ---- HevKrBlendSolverSameCurvature

HevKrBlendSolverSameCurvature::HevKrBlendSolverSameCurvature(const std::vector<double>& polygon,
                                                             double targetCurvature)
    : KrxFunctionNM(2, 2), m_polygon(BlendSolverPolygon(polygon, 4, false)), m_target(targetCurvature) {
    m_curve = BlendSolverCurve(m_polygon);
}

HevKrBlendSolverSameCurvature::~HevKrBlendSolverSameCurvature() = default;

KrxMatrix* HevKrBlendSolverSameCurvature::CreateJacobianMatrix() { return new KrxFullMatrix(2, 2); }

void HevKrBlendSolverSameCurvature::Evaluate(const double* x, KrxNDVector& f) {
    BlendSolverMoveBoth(m_polygon, *m_curve, x[0], x[1]);
    f[0] = m_curve->CurvatureAt(0.0, 0) - m_target;
    f[1] = m_curve->CurvatureAt(1.0, 0) - m_target;
}

void HevKrBlendSolverSameCurvature::GetInnerControlPoints(const double* x, std::vector<double>& first,
                                                          std::vector<double>& second) const {
    first.assign(3, 0.0);
    second.assign(3, 0.0);
    BlendSolverLegPoint(m_polygon, 0, 1, x[0], first.data());
    BlendSolverLegPoint(m_polygon, 3, 2, x[1], second.data());
}

// ---- HevKrMaxCurvatureSolver

HevKrMaxCurvatureSolver::HevKrMaxCurvatureSolver(const std::vector<double>& polygon1,
                                                 const std::vector<double>& polygon2, double targetCurvature,
                                                 const Krx3DDirection* direction1, const Krx3DDirection* direction2)
    : KrxFunctionNM(2, 2),
      m_polygon1(BlendSolverPolygon(polygon1, 4, false)),
      m_polygon2(BlendSolverPolygon(polygon2, 4, false)),
      m_direction1(direction1),
      m_direction2(direction2),
      m_target(targetCurvature) {
    m_curve1 = BlendSolverCurve(m_polygon1);
    m_curve2 = BlendSolverCurve(m_polygon2);
}

HevKrMaxCurvatureSolver::~HevKrMaxCurvatureSolver() = default;

KrxMatrix* HevKrMaxCurvatureSolver::CreateJacobianMatrix() { return new KrxFullMatrix(2, 2); }

void HevKrMaxCurvatureSolver::Evaluate(const double* x, KrxNDVector& f) {
    BlendSolverMoveBoth(m_polygon1, *m_curve1, x[0], x[1]);
    BlendSolverMoveBoth(m_polygon2, *m_curve2, x[0], x[1]);
    const double w1 = BlendSolverWeight(*m_curve1, 0.0, m_direction1);
    const double w2 = BlendSolverWeight(*m_curve2, 1.0, m_direction2);
    f[0] = w1 * m_curve1->CurvatureAt(0.0, 0) - m_target;
    f[1] = w2 * m_curve2->CurvatureAt(1.0, 0) - m_target;
}

// ---- the tension step's use of the solvers

double HevKrBlendSingleEndTension(const std::vector<double>& polygon, bool atStart) {
    const int count = polygon.size() >= 12 ? 4 : 3;
    HevKrBlendSolverMaxTensionFromCurvature function(polygon, atStart, count);
    KrxLMMinimize minimiser(&function);
    KrxNDVector x(1);
    x[0] = 1.0;
    minimiser.Minimize(x);
    const double t = x[0];
    return std::isfinite(t) && t > 0.0 ? t : 1.0;
}

void HevKrBlendJointTensions(const std::vector<double>& polygon1, const std::vector<double>& polygon2,
                             double targetCurvature, double curvature1, double curvature2, double& tension1,
                             double& tension2) {
    auto start = [targetCurvature](double k) {
        const double s = std::sqrt(k / targetCurvature);
        return std::isfinite(s) ? s : 1.0;
    };
    HevKrMaxCurvatureSolver function(polygon1, polygon2, targetCurvature, nullptr, nullptr);
    KrxLMMinimize minimiser(&function);
    KrxNDVector x(2);
    x[0] = start(curvature1);
    x[1] = start(curvature2);
    minimiser.Minimize(x);
    auto accept = [](double t) { return std::isfinite(t) && t > 1.0 ? t : 1.0; };
    tension1 = accept(x[0]);
    tension2 = accept(x[1]);
}

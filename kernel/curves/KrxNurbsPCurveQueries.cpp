// Curve on surface: normal curvature and the second fundamental form along
// the curve, the iso-parametric and validity tests, the dominant parameter
// direction, 2-D control points and the surface domain changes.
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxCurveSpanBounds.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// An absolute tolerance in the units of the surface parameters, not scaled by the domain: on [0,
// 1] it is a thousandth of the width, on [0, 100] a hundred-thousandth.
constexpr double kParameterTolerance = 0.001;

}  // namespace

// The direction is written as a Su + b Sv by least squares, so only its tangential part counts.
// The second derivative along (a, b) is projected on the unit normal and divided by the squared
// length l. On the cylinder (cos u, sin u, v) at u = 0, the direction (0, 2, 0) gives a = 2, l = 4
// and curvature -1, the same as (0, 1, 0).
bool KrxNurbsPCurve::NormalCurvatureInDirection(double t, const Krx3DVector& direction, double& curvature,
                                                double* derivative) const {
    double uv[2];
    EvaluateParameterCurve(t, true, uv);
    double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3], Suuu[3], Suuv[3], Suvv[3], Svvv[3];
    const bool third = derivative != nullptr;
    // Third derivatives are requested only when the caller wants the derivative; o below depends
    // on them, so the early return for !third has to stay ahead of it.
    m_surface->EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv, third ? Suuu : nullptr,
                           third ? Suuv : nullptr, third ? Suvv : nullptr, third ? Svvv : nullptr);
    double N[3];
    Vec3Cross(Su, Sv, N);
    // Parallel or vanishing Su and Sv leave no normal. The test comes before the normalisation and
    // before any output is written.
    if (Vec3Length(N) < 1e-12) {
        return false;
    }
    Vec3Normalize(N);
    double ab[2];
    if (!Vec3SolveLeastSquares2(direction.GetData(), Su, Sv, ab)) {
        return false;
    }
    const double a = ab[0];
    const double b = ab[1];
    double w[3];
    double h[3];
    for (int k = 0; k < 3; ++k) {
        w[k] = a * Su[k] + b * Sv[k];
        h[k] = a * a * Suu[k] + 2.0 * a * b * Suv[k] + b * b * Svv[k];
    }
    const double l = Vec3Dot(w, w);
    // A direction along the normal has no tangential part, so a = b = 0; it is refused before the
    // division by l.
    if (l == 0.0) {
        return false;
    }
    if (l < 1e-15) {
        throw HevKrException();
    }
    for (double& x : h) {
        x /= l;
    }
    const double k = Vec3Dot(h, N);
    if (!third) {
        curvature = k;
        return true;
    }
    double o[3];
    for (int i = 0; i < 3; ++i) {
        o[i] = a * a * a * Suuu[i] + 3.0 * a * a * b * Suuv[i] + 3.0 * a * b * b * Suvv[i] + b * b * b * Svvv[i];
    }
    // h is already divided by l; w is now divided by s and o by s cubed, so that the length of the
    // direction passed in cancels from the derivative too.
    const double s = std::sqrt(l);
    for (int i = 0; i < 3; ++i) {
        w[i] /= s;
        o[i] /= s * l;
    }
    curvature = k;
    *derivative = Vec3Dot(o, N) - 3.0 * k * Vec3Dot(w, h);
    return true;
}

// Expresses the vector in surface coordinates U, V and differentiates these and the coefficients
// L, M, R by the product rule. The result is not divided by the vector's length: on the cylinder
// (cos u, sin u, v) at u = 0, x = (0, 2, 0) has L = -1, U = 2, V = 0 and the value -4.
bool KrxNurbsPCurve::EvaluateSecondFormAlongCurve(double t, const Krx3DVector& vector,
                                                  const Krx3DVector& vectorDerivative, double& value,
                                                  double& derivative) const {
    double uv[2];
    double duv[2];
    EvaluateParameterCurve(t, true, uv, duv);
    double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3], Suuu[3], Suuv[3], Suvv[3], Svvv[3];
    m_surface->EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv);
    const double E = Vec3Dot(Su, Su);
    const double F = Vec3Dot(Su, Sv);
    const double G = Vec3Dot(Sv, Sv);
    const double m = E * G - F * F;
    // m equals the squared length of Su x Sv and divides the terms below. On this return value and
    // derivative are left as they were.
    if (std::fabs(m) < 1e-15) {
        return false;
    }
    const double u1 = duv[0];
    const double v1 = duv[1];
    double A[3], B[3], P[3], Q[3], J[3], K[3];
    for (int i = 0; i < 3; ++i) {
        // A and B are the dual basis of the tangent plane: A . Su = 1 and A . Sv = 0, the reverse
        // for B. They give the right U and V even where Su and Sv are not orthogonal. P and Q are
        // the derivatives of Su and Sv by t.
        A[i] = (G * Su[i] - F * Sv[i]) / m;
        B[i] = (E * Sv[i] - F * Su[i]) / m;
        P[i] = u1 * Suu[i] + v1 * Suv[i];
        Q[i] = u1 * Suv[i] + v1 * Svv[i];
    }
    for (int i = 0; i < 3; ++i) {
        J[i] = (G * P[i] - F * Q[i]) / m;
        K[i] = (E * Q[i] - F * P[i]) / m;
    }
    const double JA = Vec3Dot(J, A);
    const double JBKA = Vec3Dot(J, B) + Vec3Dot(K, A);
    const double KB = Vec3Dot(K, B);
    double dA[3], dB[3];
    for (int i = 0; i < 3; ++i) {
        // J and K treat the metric as constant; the subtracted terms bring in the change of E, F
        // and G along the curve.
        dA[i] = J[i] - 2.0 * JA * Su[i] - JBKA * Sv[i];
        dB[i] = K[i] - JBKA * Su[i] - 2.0 * KB * Sv[i];
    }
    const double* x = vector.GetData();
    const double* dx = vectorDerivative.GetData();
    const double U = Vec3Dot(A, x);
    const double V = Vec3Dot(B, x);
    const double dU = Vec3Dot(dA, x) + Vec3Dot(A, dx);
    const double dV = Vec3Dot(dB, x) + Vec3Dot(B, dx);
    double N[3];
    Vec3UnitCross(Su, Sv, N);
    const double L = Vec3Dot(N, Suu);
    const double M = Vec3Dot(N, Suv);
    const double R = Vec3Dot(N, Svv);
    double dN[3], a1[3], a2[3], a3[3];
    for (int i = 0; i < 3; ++i) {
        // Weingarten equations: a unit normal changes only within the tangent plane, so dN follows
        // from L, M, R and the dual basis. It is needed by dL, dM and dR below.
        dN[i] = -u1 * (L * A[i] + M * B[i]) - v1 * (M * A[i] + R * B[i]);
        a1[i] = u1 * Suuu[i] + v1 * Suuv[i];
        a2[i] = u1 * Suuv[i] + v1 * Suvv[i];
        a3[i] = u1 * Suvv[i] + v1 * Svvv[i];
    }
    const double dL = Vec3Dot(N, a1) + Vec3Dot(dN, Suu);
    const double dM = Vec3Dot(N, a2) + Vec3Dot(dN, Suv);
    const double dR = Vec3Dot(N, a3) + Vec3Dot(dN, Svv);
    value = L * U * U + 2.0 * M * U * V + R * V * V;
    derivative = dL * U * U + 2.0 * L * U * dU + 2.0 * dM * U * V + 2.0 * M * (dU * V + U * dV) + dR * V * V +
                 2.0 * R * V * dV;
    return true;
}

// Both ends are sampled: a surface with 4 x 6 control points gives n = 11 and steps of a tenth of
// the range. The curve must have a surface, as it is used without a test.
double FindMaxNormalCurvaturePoint(const KrxNurbsPCurve& curve, Krx3DPoint& point) {
    const KrxNurbsDiPar* surface = curve.GetSurfacePtr();
    const int n = 2 * std::max(surface->GetNumberOfControlPointsU(), surface->GetNumberOfControlPointsV()) - 1;
    const double start = curve.GetStartParameter();
    const double end = curve.GetEndParameter();
    double best = -1.0;
    for (int i = 0; i < n; ++i) {
        const double t = n > 1 ? static_cast<double>(i) / (n - 1) * (end - start) + start : start;
        double p[3];
        double d1[3];
        curve.EvaluateSided(t, true, p, d1);
        Krx3DVector direction(1.0, 0.0, 0.0);
        // Where the curve stands still there is no tangent to normalise, so the x axis stands in
        // as the direction.
        if (Vec3Length(d1) > 0.0) {
            direction = Krx3DVector(d1[0], d1[1], d1[2]) / Vec3Length(d1);
        }
        double k = 0.0;
        // A degenerate sample counts as curvature 0, which still beats the initial -1, so it can
        // supply the point when nothing better follows.
        if (!curve.NormalCurvatureInDirection(t, direction, k, nullptr)) {
            k = 0.0;
        }
        if (std::fabs(k) > best) {
            best = std::fabs(k);
            point = Krx3DPoint(p);
        }
    }
    return best;
}

// Uses |c' x c''| / |c'|^3, which does not depend on the parametrisation: c' = (2, 0, 0) and c'' =
// (0, 4, 0) give 8 / 8 = 1. Of equal maxima the first one met is kept.
double MaxCurvatureAlongPCurve(const KrxNurbsPCurve& curve, Krx3DPoint& point) {
    const KrxNurbsMonoForm* parameters = curve.GetParameterCurvePtr();
    if (parameters == nullptr || curve.GetSurfacePtr() == nullptr) {
        return -1.0;
    }
    const int n = 10 * std::max(parameters->GetOrder(), parameters->GetNumberOfControlPoints()) - 1;
    const double start = curve.GetStartParameter();
    const double end = curve.GetEndParameter();
    double best = -1.0;
    for (int i = 0; i < n; ++i) {
        const double t = n > 1 ? static_cast<double>(i) / (n - 1) * (end - start) + start : start;
        double p[3], d1[3], d2[3];
        // The side flag is set for every sample but the last, which is the end of the range.
        curve.EvaluateSided(t, i + 1 < n, p, d1, d2);
        const double speed = Vec3Length(d1);
        // Written as a negated comparison so that a speed that is not a number is skipped as well
        // as a tiny one.
        if (!(speed > 1e-12)) {
            continue;
        }
        double c[3];
        Vec3Cross(d1, d2, c);
        const double k = Vec3Length(c) / (speed * speed * speed);
        if (std::isfinite(k) && k > best) {
            best = k;
            point = Krx3DPoint(p);
        }
    }
    return best;
}

// Example on the domain [0, 1] x [0, 1]: a line from (0, 0.3) to (1, 0.3) returns 1 with iso 0.3,
// the reversed line -1. A line from (0, 0.3) to (0.5, 0.3) returns 0, though iso has been set,
// because it does not span the domain.
int KrxNurbsPCurve::IsIsoParametric(double& iso) const {
    const KrxKnotVector knots(m_parameterCurve->GetKnotVectorConst());
    const int count = knots.GetNumberOfKnots();
    if (count > 2 || count < 1) {
        return 0;
    }
    double a[2];
    double b[2];
    EvaluateParameterCurve(knots.GetFirstKnot(), true, a);
    EvaluateParameterCurve(knots.GetLastKnot(), true, b);
    const int order = knots.GetOrder();
    // c: the constant coordinate, r: the running one.
    for (int c = 1; c >= 0; --c) {
        const int r = 1 - c;
        if (std::fabs(a[c] - b[c]) >= kParameterTolerance) {
            continue;
        }
        // Equal ends prove a line constant, but a curve of higher order may bulge between them, so
        // it is also tested at its Grevillle abscissae. A single span has as many of these as its
        // order.
        if (order != 2) {
            for (int i = 0; i < order; ++i) {
                double p[2];
                EvaluateParameterCurve(knots.GetGrevilleAbscissa(i), true, p);
                if (std::fabs(a[c] - p[c]) > kParameterTolerance) {
                    return 0;
                }
            }
        }
        iso = 0.5 * (a[c] + b[c]);
        const double start = r == 0 ? m_surface->GetStartU() : m_surface->GetStartV();
        const double end = r == 0 ? m_surface->GetEndU() : m_surface->GetEndV();
        const int code = c == 1 ? 1 : 2;
        if (std::fabs(a[r] - start) < kParameterTolerance && std::fabs(b[r] - end) < kParameterTolerance) {
            return code;
        }
        if (std::fabs(b[r] - start) < kParameterTolerance && std::fabs(a[r] - end) < kParameterTolerance) {
            return -code;
        }
        return 0;
    }
    return 0;
}

// A 2-D curve of dimension 2 passes its own control point check first; the shape check then needs
// a surface and is left out without one. Dimensions above 2 rely on the control point check alone.
bool KrxNurbsPCurve::IsValid(bool skipShapeCheck) const {
    if (m_parameterCurve == nullptr) {
        return false;
    }
    const int d = m_parameterCurve->GetDimension();
    if (d > 2) {
        return m_parameterCurve->CheckControlPoints(skipShapeCheck, nullptr);
    }
    if (d < 2) {
        return false;
    }
    const bool ok = m_parameterCurve->CheckControlPoints(true, nullptr);
    if (!ok || skipShapeCheck || m_surface == nullptr) {
        return ok;
    }
    const int n = m_parameterCurve->GetNumberOfControlPoints();
    std::vector<double> stored(static_cast<std::size_t>(std::max(2, m_parameterCurve->GetStorageDimension())));
    std::vector<Krx3DVector> images;
    std::vector<double> S;
    for (int i = 0; i < n; ++i) {
        m_parameterCurve->GetControlPointRaw(0, i, stored.data());
        m_surface->EvaluatePoint(stored.data(), S);
        S.resize(3, 0.0);
        images.emplace_back(S[0], S[1], S[2]);
        // Two successive legs may not turn by more than a right angle. Images (0, 0, 0), (1, 0,
        // 0), (0.5, 0.1, 0) give a dot product of -0.5 and fail; a right angle or a leg of zero
        // length gives 0 and passes.
        if (i >= 2 && (images[i] - images[i - 1]).Dot(images[i - 1] - images[i - 2]) < 0.0) {
            return false;
        }
    }
    return ok;
}

// Gives the dehomogenised point: (2, 4, 2) becomes (1, 2). With no 2-D curve, a zero weight or
// another number of values, out keeps its content, so callers should initialise it.
void KrxNurbsPCurve::GetParameterControlPoint(int form, int index, Krx2DPoint& out) const {
    if (m_parameterCurve == nullptr) {
        return;
    }
    std::vector<double> values;
    m_parameterCurve->GetControlPoint(form, index, values);
    if (values.size() == 2) {
        out = Krx2DPoint(values[0], values[1]);
    } else if (values.size() == 3 && values[2] != 0.0) {
        out = Krx2DPoint(values[0] / values[2], values[1] / values[2]);
    }
}

// Takes values in stored form, so for a rational curve (u w, v w, w), not the divided point that
// GetParameterControlPoint returns.
void KrxNurbsPCurve::SetParameterControlPoint(int form, int index, const double* values) {
    DropSpanBounds();
    if (m_parameterCurve != nullptr && m_parameterCurve->GetDimension() == 2) {
        m_parameterCurve->SetControlPointRaw(form, index, values);
    }
}

// Works from ten samples including both ends, so an excursion between samples goes unseen. Without
// a surface the unit square serves as the domain.
int KrxNurbsPCurve::GetDominantDirection(bool* nearStart) const {
    double uS = 0.0, uE = 1.0, vS = 0.0, vE = 1.0;
    GetSurfaceDomain(uS, uE, vS, vE);
    const double start = GetStartParameter();
    const double end = GetEndParameter();
    double minU = 0.0, maxU = 0.0, minV = 0.0, maxV = 0.0;
    for (int i = 0; i < 10; ++i) {
        double uv[2];
        EvaluateParameterCurve(i / 9.0 * (end - start) + start, true, uv);
        if (i == 0) {
            minU = maxU = uv[0];
            minV = maxV = uv[1];
        } else {
            minU = std::min(minU, uv[0]);
            maxU = std::max(maxU, uv[0]);
            minV = std::min(minV, uv[1]);
            maxV = std::max(maxV, uv[1]);
        }
    }
    int direction = 0;
    if (maxU - minU < kParameterTolerance) {
        direction = 0;
    } else if (maxV - minV < kParameterTolerance) {
        direction = 1;
    } else {
        // Ranges are compared as fractions of the domain. On the unit square, u in [0.1, 0.3] and
        // v in [0, 1] give 0.2 against 1, hence 0 for u; nearStart is then true, since the gap to
        // the end is 0.7 and to the start 0.1. A tie goes to v.
        direction = (maxV - minV) / (vE - vS) <= (maxU - minU) / (uE - uS) ? 1 : 0;
    }
    if (nearStart != nullptr) {
        *nearStart = direction == 1 ? std::fabs(maxV - vE) > std::fabs(minV - vS)
                                    : std::fabs(maxU - uE) > std::fabs(minU - uS);
    }
    return direction;
}

bool KrxNurbsPCurve::GetSurfaceDomain(double& uStart, double& uEnd, double& vStart, double& vEnd) const {
    if (m_surface == nullptr) {
        return false;
    }
    uStart = m_surface->GetStartU();
    uEnd = m_surface->GetEndU();
    vStart = m_surface->GetStartV();
    vEnd = m_surface->GetEndV();
    return true;
}

// Only this curve's control points follow the surface. Another curve that shares the surface but
// has its own 2-D curve keeps its old (u, v) values.
void KrxNurbsPCurve::SetSurfaceDomain(double a, double b, double c, double d) {
    DropSpanBounds();
    double uS, uE, vS, vE;
    if (!GetSurfaceDomain(uS, uE, vS, vE)) {
        return;
    }
    if (std::fabs(uE - uS) <= kParameterTolerance || std::fabs(vE - vS) <= kParameterTolerance) {
        return;
    }
    // The old bounds must have been read before this call, because the map below is built from
    // them.
    m_surface->SetDomain(a, b, c, d);
    const int n = m_parameterCurve->GetNumberOfControlPoints();
    std::vector<double> stored(static_cast<std::size_t>(std::max(2, m_parameterCurve->GetStorageDimension())));
    for (int i = 0; i < n; ++i) {
        m_parameterCurve->GetControlPointRaw(0, i, stored.data());
        // A rational 2-D curve stores (u w, v w, w): the shift is scaled by
        // the weight so that the dehomogenised point moves by the same map.
        const double w = m_parameterCurve->IsRational() ? stored[2] : 1.0;
        // Example: mapping [1, 3] onto [0, 10], u = 2 with weight 2 is stored as 4 and becomes 5
        // (4 - 2) + 0 = 10, which divided by the weight is 5, again the middle. The weight itself
        // stays unchanged.
        stored[0] = (b - a) / (uE - uS) * (stored[0] - uS * w) + a * w;
        stored[1] = (d - c) / (vE - vS) * (stored[1] - vS * w) + c * w;
        m_parameterCurve->SetControlPointRaw(0, i, stored.data());
    }
}

void KrxNurbsPCurve::NormalizeSurfaceDomain() { SetSurfaceDomain(0.0, 1.0, 0.0, 1.0); }

bool KrxNurbsPCurve::ReparametriseSurfaceByIsoLengths(const Krx3DPoint& point) {
    double uS, uE, vS, vE;
    if (!GetSurfaceDomain(uS, uE, vS, vE)) {
        return false;
    }
    // SetSurfaceDomain has the same guard but returns silently; testing here lets the caller learn
    // that nothing was changed.
    if (std::fabs(uE - uS) <= kParameterTolerance || std::fabs(vE - vS) <= kParameterTolerance) {
        return false;
    }
    double uv[2] = {0.5 * (uS + uE), 0.5 * (vS + vE)};
    m_surface->ClosestPoint(point, uv, false);
    double lengthU = 1.0;
    double lengthV = 1.0;
    // The line of constant v runs along u and so measures the u range; the next block does the
    // reverse. Each iso-curve is released after use, and a missing one leaves the length at 1.
    if (KrxNurbsMonoForm* along = m_surface->GetIsoCurve(uv[1], false)) {
        lengthU = along->Length(uS, uE, 0);
        along->Release();
    }
    if (KrxNurbsMonoForm* along = m_surface->GetIsoCurve(uv[0], true)) {
        lengthV = along->Length(vS, vE, 0);
        along->Release();
    }
    SetSurfaceDomain(0.0, lengthU, 0.0, lengthV);
    return true;
}

// ---- span bounds

std::shared_ptr<const KrxCurveSpanBounds> KrxNurbsPCurve::GetSpanBounds() const {
    if (m_parameterCurve == nullptr || m_surface == nullptr) {
        return nullptr;
    }
    // The 2-D curve's current bounds are fetched on every call and compared with the cached ones,
    // since another holder can edit a shared part without reaching this object's DropSpanBounds.
    std::shared_ptr<const KrxCurveSpanBounds> parameterBounds = m_parameterCurve->GetSpanBounds();
    if (m_spanBounds == nullptr || !m_spanBounds->MatchesCurveOnSurface(*this, parameterBounds.get())) {
        m_spanBounds = KrxCurveSpanBounds::BuildForCurveOnSurface(*this);
    }
    return m_spanBounds;
}

// Gives up only this object's reference: a search still holding the pointer from GetSpanBounds
// keeps its bounds alive.
void KrxNurbsPCurve::DropSpanBounds() const { m_spanBounds.reset(); }

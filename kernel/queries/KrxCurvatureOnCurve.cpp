/*
 * Computes the curvature vector of a curve at one parameter, and the Jacobians of that vector, of
 * its arc derivative and of a distance vector by single control points. Init binds the curve;
 * SetParameter or SetFootPoint then runs Prepare, which fills the shared state: arc-scaled
 * derivatives, scaled basis values and the range of acting control points. The getters and
 * Jacobians answer from that state, so they describe the last set call. CurvatureVectorAt
 * evaluates the curve anew and takes only the curve and the side flag from the state.
 */
#include "kernel/queries/KrxCurvatureOnCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

namespace {

// Squared speed at or below which the curve counts as stationary. The substitute 1e10 is 1 /
// 1e-10, so the inverse stops growing there without a jump.
constexpr double kStationarySpeed2 = 1e-10;

inline double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The products go through locals, so out may be the same array as a or b.
inline void Cross(const double* a, const double* b, double* out) {
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

inline void Copy3(const double* a, double* out) {
    out[0] = a[0];
    out[1] = a[1];
    out[2] = a[2];
}

inline void Zero3(double* out) { out[0] = out[1] = out[2] = 0.0; }

// Point and three derivatives of the curve's first three coordinates.
void EvaluateCurve(const KrxCurve& curve, double t, bool side, double* p, double* d1, double* d2, double* d3) {
    const int dimension = std::max(curve.GetDimension(), 1);
    const int width = std::max(KrxCurveEvaluationWidth(curve), dimension);
    double buffer[4][16];
    double* out[4] = {buffer[0], buffer[1], buffer[2], buffer[3]};
    std::vector<double> heap;
    // Points of up to 16 doubles use the stack buffer; a width of 20 takes 80 doubles from the
    // heap. Both are zeroed first, so a value the evaluator leaves unwritten reads as 0.
    if (width > 16) {
        heap.assign(static_cast<std::size_t>(4) * width, 0.0);
        for (int k = 0; k < 4; ++k) {
            out[k] = heap.data() + static_cast<std::size_t>(k) * width;
        }
    } else {
        std::fill(&buffer[0][0], &buffer[0][0] + 64, 0.0);
    }
    // The side flag reaches the mono form only; Evaluate has no argument for it.
    if (const auto* family = dynamic_cast<const KrxNurbsMonoForm*>(&curve)) {
        family->EvaluateFormRaw(t, side, 0, out[0], out[1], out[2], out[3]);
    } else {
        curve.Evaluate(t, out[0], out[1], out[2], out[3]);
    }
    double* targets[4] = {p, d1, d2, d3};
    const int used = std::min(dimension, 3);
    for (int k = 0; k < 4; ++k) {
        if (targets[k] == nullptr) {
            continue;
        }
        // Missing coordinates become 0, so a 2-D curve lies in z = 0 and its curvature vector has
        // only a z component.
        for (int c = 0; c < 3; ++c) {
            targets[k][c] = c < used ? out[k][c] : 0.0;
        }
    }
}

}  // namespace

KrxCurvatureOnCurve::KrxCurvatureOnCurve(KrxCurve* curve) { Init(curve); }

KrxCurvatureOnCurve::~KrxCurvatureOnCurve() { delete[] m_basis; }

// Grows only and drops the old values, which Prepare fills again. m_basis owns the block and the
// other three point into it: for order 4 they start at 4, 8 and 12 of 16 doubles.
void KrxCurvatureOnCurve::EnsureCapacity(int order) {
    if (order <= m_capacity) {
        return;
    }
    delete[] m_basis;
    m_capacity = order;
    // One block for the four arrays.
    m_basis = new double[static_cast<std::size_t>(4) * order]();
    m_basis1 = m_basis + order;
    m_basis2 = m_basis1 + order;
    m_basis3 = m_basis2 + order;
}

// The curve is kept but not released by this class, so it must stay alive while bound. The order
// is read here alone and sizes the basis arrays: call Init again if it changes. Until the next set
// call the acting range is empty and the Jacobians return false.
void KrxCurvatureOnCurve::Init(KrxCurve* curve) {
    m_curve = curve;
    m_knotVector = curve != nullptr ? curve->GetKnotVector() : nullptr;
    m_order = m_knotVector != nullptr ? m_knotVector->GetOrder() : 0;
    EnsureCapacity(m_order);
    m_firstIndex = 0;
    m_endIndex = 0;
    m_cachedIndex = -1;
}

void KrxCurvatureOnCurve::Prepare(double t, bool side, double* d1, double* d2, double* d3) {
    m_parameter = t;
    m_side = side;
    // The cached gradient belongs to the earlier parameter and must not be reused.
    m_cachedIndex = -1;
    if (m_curve == nullptr) {
        m_firstIndex = m_endIndex = 0;
        Zero3(d1);
        Zero3(d2);
        Zero3(d3);
        Zero3(m_point);
    } else {
        EvaluateCurve(*m_curve, t, side, m_point, d1, d2, d3);
    }
    const double s2 = Dot(d1, d1);
    // For |C'|^2 = 4 the three factors are 0.25, 0.5 and 0.125. They turn C', C'' and C''' into T,
    // A and J, so that T x A is already K.
    m_invSpeed2 = s2 > kStationarySpeed2 ? 1.0 / s2 : 1e10;
    m_invSpeed = std::sqrt(m_invSpeed2);
    m_invSpeed3 = m_invSpeed * m_invSpeed2;
    for (int c = 0; c < 3; ++c) {
        m_tangent[c] = d1[c] * m_invSpeed;
        m_acceleration[c] = d2[c] * m_invSpeed2;
        m_jerk[c] = d3[c] * m_invSpeed3;
    }
    if (m_knotVector != nullptr && m_order > 0) {
        m_firstIndex = m_knotVector->FindSpan(t, side);
        m_endIndex = m_firstIndex + m_order;
        m_knotVector->EvaluateBasisRaw(t, side, m_basis, m_basis1, m_basis2, m_basis3);
        // The basis derivatives take the same powers of 1 / |C'| as the curve derivatives, so the
        // Jacobians can combine both without more scaling. m_basis stays unscaled.
        for (int k = 0; k < m_order; ++k) {
            m_basis1[k] *= m_invSpeed;
            m_basis2[k] *= m_invSpeed2;
            m_basis3[k] *= m_invSpeed3;
        }
    } else {
        m_firstIndex = m_endIndex = 0;
    }
    m_tangentAcceleration = Dot(m_tangent, m_acceleration);
    Cross(m_tangent, m_acceleration, m_curvature);
}

void KrxCurvatureOnCurve::SetParameter(double t, bool side) {
    double d1[3], d2[3], d3[3];
    Prepare(t, side, d1, d2, d3);
    // In this form the distance vector holds the curve point itself, so GetDistanceVector returns
    // C(t).
    Copy3(m_point, m_distance);
    Copy3(d1, m_velocity);
    // The foot parameter is fixed in this form: no gradient parts survive a
    // foot-point evaluation made before.
    Zero3(m_gradientVelocity);
    Zero3(m_gradientDistance);
    Zero3(m_curvatureByT);
    Zero3(m_gradient);
    Zero3(m_normalAcceleration);
    double tj[3];
    // Quotient rule on K, divided once more by |C'| to pass from t to arc length: K' = T x J - 3
    // (T . A) K.
    Cross(m_tangent, m_jerk, tj);
    for (int c = 0; c < 3; ++c) {
        m_curvatureDerivative[c] = tj[c] - 3.0 * m_tangentAcceleration * m_curvature[c];
    }
}

void KrxCurvatureOnCurve::SetFootPoint(double t, const double* p, double relax, bool side) {
    double d1[3], d2[3], d3[3];
    Prepare(t, side, d1, d2, d3);
    Copy3(d1, m_velocity);
    for (int c = 0; c < 3; ++c) {
        m_distance[c] = p[c] - m_point[c];
    }
    // F(t) = d . C' = 0 at the foot; F' = d . C'' - |C'|^2.
    const double derivative = Dot(m_distance, d2) - Dot(d1, d1);
    // f is 1 / F', held negative: for d = 0 and |C'| = 2, F' is -4 and f is -0.25. An F' near zero
    // or positive gives -1e10. relax = 1 makes f zero, which fixes the foot.
    double f = derivative < -1e-10 ? 1.0 / derivative : -1e10;
    f *= 1.0 - relax;
    const double speed = std::sqrt(Dot(d1, d1));
    const double along = Dot(d2, m_tangent);
    // Keeping F at 0 while P_i moves gives dt/dP_i = f (N_i C' - N_i' d). The parts that do not
    // depend on i are stored here; speed cancels the 1 / |C'| already in m_basis1.
    for (int c = 0; c < 3; ++c) {
        m_gradientVelocity[c] = d1[c] * f;
        m_gradientDistance[c] = -speed * f * m_distance[c];
        m_normalAcceleration[c] = (d2[c] - along * m_tangent[c]) * m_invSpeed;
    }
    double cj[3];
    Cross(d1, m_jerk, cj);
    const double va = Dot(d1, m_acceleration);
    // This is dK/dt, by parameter and not by arc length, because it gets multiplied by g =
    // dt/dP_i.
    for (int c = 0; c < 3; ++c) {
        m_curvatureByT[c] = cj[c] - 3.0 * va * m_curvature[c];
    }
    // K' is not formed here, so its getter returns zero, and CurvatureDerivativeJacobian needs a
    // SetParameter call before it.
    Zero3(m_curvatureDerivative);
}

void KrxCurvatureOnCurve::CurvatureVectorAt(double t, double* out) const {
    if (m_curve == nullptr) {
        Zero3(out);
        return;
    }
    double p[3], d1[3], d2[3], d3[3];
    // The side flag is that of the last set call, whatever t is passed.
    EvaluateCurve(*m_curve, t, m_side, p, d1, d2, d3);
    const double s2 = Dot(d1, d1);
    const double inv2 = s2 > kStationarySpeed2 ? 1.0 / s2 : 1e10;
    const double inv3 = inv2 * std::sqrt(inv2);
    Cross(d1, d2, out);
    for (int c = 0; c < 3; ++c) {
        out[c] *= inv3;
    }
}

void KrxCurvatureOnCurve::GetCurvatureVector(double* out) const { Copy3(m_curvature, out); }

void KrxCurvatureOnCurve::GetCurvatureVectorDerivative(double* out) const { Copy3(m_curvatureDerivative, out); }

void KrxCurvatureOnCurve::GetDistanceVector(double* out) const { Copy3(m_distance, out); }

void KrxCurvatureOnCurve::GetPoint(double* out) const { Copy3(m_point, out); }

// The caller must have checked i against the acting range, as it indexes the basis arrays
// directly. The result points to m_gradient, which a call for another i overwrites.
const double* KrxCurvatureOnCurve::ParameterGradient(int i) {
    if (i != m_cachedIndex) {
        const int k = i - m_firstIndex;
        for (int c = 0; c < 3; ++c) {
            m_gradient[c] = m_basis[k] * m_gradientVelocity[c] + m_basis1[k] * m_gradientDistance[c];
        }
        m_cachedIndex = i;
    }
    return m_gradient;
}

bool KrxCurvatureOnCurve::CurvatureVectorJacobian(int i, double* out) {
    // With m_firstIndex 2 and order 4, points 2 to 5 act; 6 is refused.
    if (i < m_firstIndex || i >= m_endIndex) {
        return false;
    }
    const int k = i - m_firstIndex;
    const double n1 = m_basis1[k];
    const double n2 = m_basis2[k];
    const double* g = ParameterGradient(i);
    // Column c is the image of the unit vector e_c:
    // (dK/dt)(g.e) - 3 n1 K (T.e) + n1 (e x A) + n2 (T x e).
    for (int c = 0; c < 3; ++c) {
        double e[3] = {0.0, 0.0, 0.0};
        e[c] = 1.0;
        double ea[3], te[3];
        Cross(e, m_acceleration, ea);
        Cross(m_tangent, e, te);
        for (int r = 0; r < 3; ++r) {
            out[3 * r + c] = m_curvatureByT[r] * g[c] - 3.0 * n1 * m_curvature[r] * m_tangent[c] + n1 * ea[r] +
                             n2 * te[r];
        }
    }
    return true;
}

bool KrxCurvatureOnCurve::CurvatureDerivativeJacobian(int i, double* out) {
    if (i < m_firstIndex || i >= m_endIndex) {
        return false;
    }
    const int k = i - m_firstIndex;
    const double n1 = m_basis1[k];
    const double n2 = m_basis2[k];
    const double n3 = m_basis3[k];
    const double a = m_tangentAcceleration;
    for (int c = 0; c < 3; ++c) {
        double e[3] = {0.0, 0.0, 0.0};
        e[c] = 1.0;
        double ea[3], te[3], ej[3];
        Cross(e, m_acceleration, ea);
        Cross(m_tangent, e, te);
        Cross(e, m_jerk, ej);
        const double tDotE = m_tangent[c];
        const double aDotE = m_acceleration[c];
        for (int r = 0; r < 3; ++r) {
            // mk is the change of K with the parameter fixed. T x J carries 1 / |C'|^4; writing it
            // as K' + 3 a K leaves the factor 4 on K' and merges the rest into the K term.
            const double mk = -3.0 * n1 * m_curvature[r] * tDotE + n1 * ea[r] + n2 * te[r];
            out[3 * r + c] = -3.0 * a * mk +
                             (-3.0 * (n1 * a + n2) * m_curvature[r] - 4.0 * n1 * m_curvatureDerivative[r]) * tDotE -
                             3.0 * n1 * m_curvature[r] * aDotE + n1 * ej[r] + n3 * te[r];
        }
    }
    return true;
}

bool KrxCurvatureOnCurve::DistanceVectorJacobian(int i, double* out) {
    if (i < m_firstIndex || i >= m_endIndex) {
        return false;
    }
    const double n0 = m_basis[i - m_firstIndex];
    const double* g = ParameterGradient(i);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Moving P_i shifts C(t) by N_i directly and by C' dt through the moving foot; both
            // count negative in d = p - C. After SetParameter g is zero and only -N_i on the
            // diagonal remains.
            out[3 * r + c] = (r == c ? -n0 : 0.0) - m_velocity[r] * g[c];
        }
    }
    return true;
}

bool KrxCurvatureOnCurve::DistanceVectorJacobianTimes(int i, const double* v, double* out) {
    if (i < m_firstIndex || i >= m_endIndex) {
        return false;
    }
    const double n0 = m_basis[i - m_firstIndex];
    const double* g = ParameterGradient(i);
    // Applies the Jacobian without forming the matrix: for n0 = 0.5, g = 0 and v = (2, 0, 0), out
    // is (-1, 0, 0).
    const double gv = Dot(g, v);
    for (int r = 0; r < 3; ++r) {
        out[r] = -m_velocity[r] * gv - n0 * v[r];
    }
    return true;
}

/*
 * Computes the normal curvature of a curve on a surface at one uv point, its arc derivative with
 * the surface normal held fixed, and how these react when one control point moves.
 * SetPointAndDirection follows a straight line in uv, while SetPointAndPlane derives the direction
 * from a plane normal. Both get basis values, surface derivatives and the normal from
 * EvaluateCommon, then record in m_form which of them succeeded. Each sensitivity method serves
 * one form and returns false for the other or after a failed call.
 */
#include "kernel/queries/KrxCurvatureOnPlanarCurve.h"

#include <cmath>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Writes out while still reading the inputs, so out must be a separate array.
void Cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Symmetric 3 x 3 stored as xx, xy, yy, xz, yz, zz, applied to v.
void ApplySymmetric(const double* P, const double* v, double* out) {
    // out[0] is stored before v[0] is read again, so out must not be v.
    out[0] = P[0] * v[0] + P[1] * v[1] + P[3] * v[2];
    out[1] = P[1] * v[0] + P[2] * v[1] + P[4] * v[2];
    out[2] = P[3] * v[0] + P[4] * v[1] + P[5] * v[2];
}

} // namespace

KrxCurvatureOnPlanarCurve::KrxCurvatureOnPlanarCurve(KrxNurbsDiPar* surface) : m_surface(surface) {
    if (surface != nullptr) {
        // The orders are read once and size the basis arrays, so a surface whose order changes
        // needs a new object. Without a positive order each array still gets one entry.
        m_orderU = surface->GetKnotVectorU().GetOrder();
        m_orderV = surface->GetKnotVectorV().GetOrder();
    }
    for (int k = 0; k < 4; ++k) {
        m_basisU[k].assign(static_cast<std::size_t>(m_orderU > 0 ? m_orderU : 1), 0.0);
        m_basisV[k].assign(static_cast<std::size_t>(m_orderV > 0 ? m_orderV : 1), 0.0);
    }
}

KrxCurvatureOnPlanarCurve::~KrxCurvatureOnPlanarCurve() = default;

bool KrxCurvatureOnPlanarCurve::EvaluateCommon(const double* uv, bool planeForm) {
    // Cleared before the tests, so a failed call also disables the sensitivity methods.
    m_form = 0;
    if (m_surface == nullptr || m_orderU <= 0 || m_orderV <= 0 || m_surface->GetDimension() != 3) {
        return false;
    }
    m_uv[0] = uv[0];
    m_uv[1] = uv[1];
    const KrxKnotVector& ku = m_surface->GetKnotVectorU();
    const KrxKnotVector& kv = m_surface->GetKnotVectorV();
    m_spanU = ku.FindSpan(uv[0], m_sideU);
    m_spanV = kv.FindSpan(uv[1], m_sideV);
    ku.EvaluateBasisRaw(uv[0], m_sideU, m_basisU[0].data(), m_basisU[1].data(), m_basisU[2].data(),
                        m_basisU[3].data());
    kv.EvaluateBasisRaw(uv[1], m_sideV, m_basisV[0].data(), m_basisV[1].data(), m_basisV[2].data(),
                        m_basisV[3].data());
    m_surface->EvaluateRaw(m_uv, m_sideU, m_sideV, m_S, m_Su, m_Sv, m_Suu, m_Suv, m_Svv, m_Suuu, m_Suuv, m_Suvv,
                           m_Svvv);
    double N0[3];
    Cross(m_Su, m_Sv, N0);
    const double length = std::sqrt(Dot(N0, N0));
    // A collapsed frame gets a clamped scale instead of a division by 0: the
    // direction form tests the squared length against 1e-14 (scale 1e7),
    // the plane-section form the length against 1e-8 (scale 1e8).
    const bool collapsed = planeForm ? length <= 1e-8 : Dot(N0, N0) <= 1e-14;
    const double scale = collapsed ? (planeForm ? 1e8 : 1e7) : 1.0 / length;
    // With a clamped scale N may be shorter than 1, and it is zero when Su x Sv is zero.
    for (int c = 0; c < 3; ++c) {
        m_N[c] = N0[c] * scale;
    }
    // P = (I - N N^T) / |Su x Sv| maps a change of Su x Sv to the change of the unit normal. For
    // Su = (2, 0, 0) and Sv = (0, 3, 0), N is (0, 0, 1), the xx and yy entries are 1/6 and the
    // others 0.
    m_P[0] = (1.0 - m_N[0] * m_N[0]) * scale;
    m_P[1] = -m_N[0] * m_N[1] * scale;
    m_P[2] = (1.0 - m_N[1] * m_N[1]) * scale;
    m_P[3] = -m_N[0] * m_N[2] * scale;
    m_P[4] = -m_N[1] * m_N[2] * scale;
    m_P[5] = (1.0 - m_N[2] * m_N[2]) * scale;
    return true;
}

double KrxCurvatureOnPlanarCurve::SetPointAndDirection(const double* uv, bool sideU, bool sideV, double du,
                                                       double dv) {
    m_sideU = sideU;
    m_sideV = sideV;
    m_direction[0] = du;
    m_direction[1] = dv;
    // Zeroed first, so a failure leaves no values of an earlier point. The 0.0 returned then can
    // also be a true result.
    m_kappa = m_kappaDerivative = m_tc2 = m_tc3 = 0.0;
    if (!EvaluateCommon(uv, false)) {
        return 0.0;
    }
    double C1[3], C2[3], C3[3];
    for (int c = 0; c < 3; ++c) {
        // Derivatives by s of S(u + s du, v + s dv): for du = 1 and dv = 2, C2 is Suu + 4 Suv + 4
        // Svv. A zero component drops its terms, and the direction (0, 0) takes the first branch
        // and gives zero vectors.
        if (dv == 0.0) {
            C1[c] = du * m_Su[c];
            C2[c] = du * du * m_Suu[c];
            C3[c] = du * du * du * m_Suuu[c];
        } else if (du == 0.0) {
            C1[c] = dv * m_Sv[c];
            C2[c] = dv * dv * m_Svv[c];
            C3[c] = dv * dv * dv * m_Svvv[c];
        } else {
            C1[c] = du * m_Su[c] + dv * m_Sv[c];
            C2[c] = du * du * m_Suu[c] + 2.0 * du * dv * m_Suv[c] + dv * dv * m_Svv[c];
            C3[c] = du * du * du * m_Suuu[c] + 3.0 * du * du * dv * m_Suuv[c] + 3.0 * du * dv * dv * m_Suvv[c] +
                    dv * dv * dv * m_Svvv[c];
        }
    }
    const double speed2 = Dot(C1, C1);
    // The inverse squared speed is capped at 1e10, so a vanishing C1 gives finite values.
    const double q = speed2 <= 1e-10 ? 1e10 : 1.0 / speed2;
    const double sq = std::sqrt(q);
    m_speed[0] = sq;
    m_speed[1] = q;
    m_speed[2] = q * sq;
    for (int c = 0; c < 3; ++c) {
        m_T[c] = C1[c] * sq;
        m_C2[c] = C2[c] * q;
        m_C3[c] = C3[c] * q * sq;
    }
    m_tc2 = Dot(m_T, m_C2);
    m_tc3 = Dot(m_T, m_C3);
    m_kappa = Dot(m_N, m_C2);
    // This is the normal part of the third arc derivative; the -3 term takes out the effect of
    // uneven speed. N counts as constant, so its turning along the curve adds no term.
    m_kappaDerivative = Dot(m_N, m_C3) - 3.0 * m_kappa * m_tc2;
    m_form = 1;
    return m_kappaDerivative;
}

// No side flags are passed: at a knot the ones already stored apply, such as those of the last
// SetPointAndDirection call.
double KrxCurvatureOnPlanarCurve::SetPointAndPlane(const double* uv, const double* W) {
    for (int c = 0; c < 3; ++c) {
        m_planeNormal[c] = W[c];
    }
    m_kappa = m_kappaDerivative = m_tc2 = m_tc3 = 0.0;
    if (!EvaluateCommon(uv, true)) {
        return 0.0;
    }
    // a Su + b Sv is perpendicular to W and so lies in the plane. With W = (0, 1, 0), Su = (2, 0,
    // 0) and Sv = (0, 3, 0), a is 3, b is 0, C1 is (6, 0, 0) and al becomes 0.5. Above the clamp
    // the length of W cancels out of al and be.
    const double a = Dot(W, m_Sv);
    const double b = -Dot(W, m_Su);
    double C1[3];
    for (int c = 0; c < 3; ++c) {
        C1[c] = a * m_Su[c] + b * m_Sv[c];
    }
    const double speed2 = Dot(C1, C1);
    const double q = speed2 <= 1e-8 ? 1e8 : 1.0 / speed2;
    const double sq = std::sqrt(q);
    m_speed[0] = sq;
    m_speed[1] = q;
    m_speed[2] = q * sq;
    const double al = a * sq;
    const double be = b * sq;
    m_alpha = al;
    m_beta = be;
    for (int c = 0; c < 3; ++c) {
        m_T[c] = C1[c] * sq;
        // al and be already contain 1 / |C1|, so C2 and C3 need no further scaling.
        m_C2[c] = al * al * m_Suu[c] + 2.0 * al * be * m_Suv[c] + be * be * m_Svv[c];
        m_C3[c] = al * al * al * m_Suuu[c] + 3.0 * al * al * be * m_Suuv[c] + 3.0 * al * be * be * m_Suvv[c] +
                  be * be * be * m_Svvv[c];
    }
    // K and M tell how fast the speed grows with al and be.
    const double K = Dot(m_T, m_Su);
    const double M = Dot(m_T, m_Sv);
    double Au[3], Av[3], Bu[3], Bv[3], Qu[3], Qv[3];
    for (int c = 0; c < 3; ++c) {
        // Au and Av are the derivatives of C2 by al and be, Bu and Bv those of C3, Qu and Qv those
        // of T. Each subtracts the part that only changes the speed, since the direction is
        // normalised again.
        Au[c] = 2.0 * ((al * m_Suu[c] + be * m_Suv[c]) - K * m_C2[c]);
        Av[c] = 2.0 * ((al * m_Suv[c] + be * m_Svv[c]) - M * m_C2[c]);
        Bu[c] = 3.0 * ((al * al * m_Suuu[c] + 2.0 * al * be * m_Suuv[c] + be * be * m_Suvv[c]) - K * m_C3[c]);
        Bv[c] = 3.0 * ((al * al * m_Suuv[c] + 2.0 * al * be * m_Suvv[c] + be * be * m_Svvv[c]) - M * m_C3[c]);
        Qu[c] = m_Su[c] - K * m_T[c];
        Qv[c] = m_Sv[c] - M * m_T[c];
    }
    m_tc2 = Dot(m_T, m_C2);
    m_tc3 = Dot(m_T, m_C3);
    m_kappa = Dot(m_N, m_C2);
    m_kappaDerivative = Dot(m_N, m_C3) - 3.0 * m_kappa * m_tc2;
    const double kappaU = Dot(m_N, Au);
    const double kappaV = Dot(m_N, Av);
    // Product rule on the curvature derivative: m_Du and m_Dv tell how it changes when al or be
    // changes with the surface fixed.
    m_Du = Dot(m_N, Bu) - 3.0 * ((Dot(m_T, Au) + Dot(Qu, m_C2)) * m_kappa + kappaU * m_tc2);
    m_Dv = Dot(m_N, Bv) - 3.0 * (kappaV * m_tc2 + (Dot(m_T, Av) + Dot(Qv, m_C2)) * m_kappa);
    const double r = sq;
    // Above the speed clamp this is -|C1|, as a K + b M = T . C1; the example with a = 3 and K = 2
    // gives -6. The floor is relative to the two terms. If both are 0, delta and all coefficients
    // become 0.
    double denominator = -b * M - a * K;
    const double floor = 1e-12 * (std::fabs(b * M) + std::fabs(a * K));
    if (std::fabs(denominator) < floor || denominator == 0.0) {
        denominator = denominator > 0.0 ? floor : -floor;
    }
    const double delta = denominator != 0.0 ? 1.0 / denominator : 0.0;
    // The first four give the change of al with a control point, the last four that of be. In each
    // group the first pair multiplies W and the second T, with the v-derivative factor before the
    // u-derivative one.
    m_coefficients[0] = -r * delta * b * M;
    m_coefficients[1] = -r * delta * a * M;
    m_coefficients[2] = r * delta * a * b;
    m_coefficients[3] = r * delta * a * a;
    m_coefficients[4] = r * delta * b * K;
    m_coefficients[5] = r * delta * a * K;
    m_coefficients[6] = r * delta * b * b;
    m_coefficients[7] = r * delta * a * b;
    m_form = 2;
    return m_kappaDerivative;
}

void KrxCurvatureOnPlanarCurve::GetNormal(double* out) const {
    for (int c = 0; c < 3; ++c) {
        out[c] = m_N[c];
    }
}

void KrxCurvatureOnPlanarCurve::GetTangent(double* out) const {
    for (int c = 0; c < 3; ++c) {
        out[c] = m_T[c];
    }
}

bool KrxCurvatureOnPlanarCurve::BasisAt(int i, int j, double* B) const {
    const int li = i - m_spanU;
    const int lj = j - m_spanV;
    // Indices are made local to the span: with m_spanU = 3, i = 5 reads entry 2. Rational surfaces
    // are refused because B holds plain basis products without weights.
    if (li < 0 || li >= m_orderU || lj < 0 || lj >= m_orderV || m_surface == nullptr || m_surface->IsRational()) {
        return false;
    }
    // B[4 a + b]: a-th derivative in u times b-th derivative in v.
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) {
            B[4 * a + b] = m_basisU[a][static_cast<std::size_t>(li)] * m_basisV[b][static_cast<std::size_t>(lj)];
        }
    }
    return true;
}

void KrxCurvatureOnPlanarCurve::NormalDerivatives(double f, double g, double* dNdx, double* dNdy,
                                                  double* dNdz) const {
    double w[3];
    // Moving the control point by e changes Su by f e and Sv by g e, so Su x Sv changes by e x (f
    // Sv - g Su). P then turns that into the change of N.
    for (int c = 0; c < 3; ++c) {
        w[c] = f * m_Sv[c] - g * m_Su[c];
    }
    double* outs[3] = {dNdx, dNdy, dNdz};
    for (int k = 0; k < 3; ++k) {
        double e[3] = {0.0, 0.0, 0.0};
        e[k] = 1.0;
        double v[3];
        Cross(e, w, v);
        ApplySymmetric(m_P, v, outs[k]);
    }
}

bool KrxCurvatureOnPlanarCurve::GetDirectionSensitivities(int i, int j, double* dNdx, double* dNdy, double* dNdz,
                                                          double* dKappa, double* dKappaDerivative) const {
    // Only a direction along u or along v passes, because m, o and t below each use one pure
    // derivative. Otherwise the outputs stay untouched.
    if (m_form != 1 || (m_direction[0] != 0.0 && m_direction[1] != 0.0)) {
        return false;
    }
    double B[16];
    if (!BasisAt(i, j, B)) {
        return false;
    }
    const double f = B[4];
    const double g = B[1];
    double m, o, t;
    if (m_direction[1] == 0.0) {
        const double d = m_direction[0];
        // m, o and t are the shares of the control point in the scaled C1, C2 and C3, hence the
        // matching powers of d and of the inverse speed.
        m = d * B[4] * m_speed[0];
        o = d * d * B[8] * m_speed[1];
        t = d * d * d * B[12] * m_speed[2];
    } else {
        const double d = m_direction[1];
        m = d * B[1] * m_speed[0];
        o = d * d * B[2] * m_speed[1];
        t = d * d * d * B[3] * m_speed[2];
    }
    double dN[3][3];
    NormalDerivatives(f, g, dN[0], dN[1], dN[2]);
    double* outs[3] = {dNdx, dNdy, dNdz};
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) {
            outs[k][c] = dN[k][c];
        }
        // Three effects add up: C2 moves, the squared speed in its divisor changes (factor 2), and
        // the normal tilts.
        const double dk = o * m_N[k] - 2.0 * m_kappa * m * m_T[k] + Dot(dN[k], m_C2);
        dKappa[k] = dk;
        // The cubed speed in the divisor gives the factor 3. The terms in kappa times m_tc2 times
        // m cancel, which leaves m_kappaDerivative in the second term.
        dKappaDerivative[k] = t * m_N[k] - 3.0 * m_kappaDerivative * m * m_T[k] -
                              3.0 * (m_tc2 * dk + m_kappa * (m * m_C2[k] + o * m_T[k])) + Dot(dN[k], m_C3);
    }
    return true;
}

bool KrxCurvatureOnPlanarCurve::GetPlaneSectionSensitivity(int i, int j, double* dKappaDerivative) const {
    if (m_form != 2) {
        return false;
    }
    double B[16];
    if (!BasisAt(i, j, B)) {
        return false;
    }
    const double f = B[4];
    const double g = B[1];
    const double al = m_alpha;
    const double be = m_beta;
    // l, H and t play the roles of m, o and t in the direction form, with the mixed derivatives
    // added: B[5] is uv, B[9] uuv and B[6] uvv.
    const double l = al * f + be * g;
    const double H = al * al * B[8] + 2.0 * al * be * B[5] + be * be * B[2];
    const double t = al * al * al * B[12] + 3.0 * al * al * be * B[9] + 3.0 * al * be * be * B[6] +
                     be * be * be * B[3];
    double dN[3][3];
    NormalDerivatives(f, g, dN[0], dN[1], dN[2]);
    const double* c = m_coefficients;
    const double* W = m_planeNormal;
    for (int k = 0; k < 3; ++k) {
        const double dk = H * m_N[k] - 2.0 * m_kappa * l * m_T[k] + Dot(dN[k], m_C2);
        // The first terms hold al and be fixed, as in the direction form. The last two add the
        // turning of the section: the plane normal stays, but moving Su and Sv changes al and be.
        dKappaDerivative[k] = t * m_N[k] - 3.0 * m_kappaDerivative * l * m_T[k] -
                              3.0 * (m_tc2 * dk + m_kappa * (l * m_C2[k] + H * m_T[k])) + Dot(dN[k], m_C3) +
                              m_Du * ((g * c[0] + f * c[1]) * W[k] + (g * c[2] + f * c[3]) * m_T[k]) +
                              m_Dv * ((g * c[4] + f * c[5]) * W[k] + (g * c[6] + f * c[7]) * m_T[k]);
    }
    return true;
}

// Normal data of the kernel surface for the evaluators of curves on it: point,
// unit normal, curvature tensor and partial derivatives in one call, and in
// the extended form the partial derivatives of the shape operator.
//
// Shape operator: with the first fundamental form I = [[E, F], [F, G]] and
// the second II = [[L, M], [M, N]], H = I^-1 II = [[h11, h12], [h21, h22]]
// gives nu = -(h11 Su + h21 Sv) and nv = -(h12 Su + h22 Sv). Differentiating
// I H = II gives H_u = I^-1 (II_u - I_u H) and likewise for v, where
// L_u = n.Suuu + nu.Suu, M_u = n.Suuv + nu.Suv, N_u = n.Suvv + nu.Svv,
// L_v = n.Suuv + nv.Suu, M_v = n.Suvv + nv.Suv, N_v = n.Svvv + nv.Svv, and
// E_u = 2 Su.Suu, F_u = Su.Suv + Sv.Suu, G_u = 2 Sv.Suv (v alike).
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>

#include "kernel/primitives/KrxVec3.h"

namespace {

// Below this length of Su x Sv the point is degenerate (collapsed edge or
// pole); the same bound as the normal evaluation itself uses.
constexpr double kDegenerateNormalLength = 1.0000000000000002e-12;

// The eight shape-operator derivatives from the partial derivatives up to
// third order: d/du (h11, h12, h21, h22), then d/dv. False at a degenerate
// point (|Su x Sv| below the bound, or a vanishing metric determinant), out
// untouched then.
bool ShapeOperatorDerivatives(const double* su, const double* sv, const double* suu, const double* suv,
                              const double* svv, const double* suuu, const double* suuv, const double* suvv,
                              const double* svvv, double* out) {
    double n[3];
    Vec3Cross(su, sv, n);
    const double length = Vec3Length(n);
    if (!(length >= kDegenerateNormalLength)) {
        return false;
    }
    Vec3ScaleInPlace(n, 1.0 / length);
    const double E = Vec3Dot(su, su);
    const double F = Vec3Dot(su, sv);
    const double G = Vec3Dot(sv, sv);
    const double det = E * G - F * F;
    if (!(std::fabs(det) >= 1e-23)) {
        return false;
    }
    const double L = Vec3Dot(n, suu);
    const double M = Vec3Dot(n, suv);
    const double N = Vec3Dot(n, svv);
    // H = I^-1 II, row-major.
    const double H[2][2] = {{(G * L - F * M) / det, (G * M - F * N) / det},
                            {(E * M - F * L) / det, (E * N - F * M) / det}};
    double nu[3];
    double nv[3];
    for (int i = 0; i < 3; ++i) {
        nu[i] = -(H[0][0] * su[i] + H[1][0] * sv[i]);
        nv[i] = -(H[0][1] * su[i] + H[1][1] * sv[i]);
    }

    // Per direction: derivative of I and of II.
    const double dI[2][3] = {
        {2.0 * Vec3Dot(su, suu), Vec3Dot(su, suv) + Vec3Dot(sv, suu), 2.0 * Vec3Dot(sv, suv)},
        {2.0 * Vec3Dot(su, suv), Vec3Dot(su, svv) + Vec3Dot(sv, suv), 2.0 * Vec3Dot(sv, svv)}};
    const double dII[2][3] = {
        {Vec3Dot(n, suuu) + Vec3Dot(nu, suu), Vec3Dot(n, suuv) + Vec3Dot(nu, suv),
         Vec3Dot(n, suvv) + Vec3Dot(nu, svv)},
        {Vec3Dot(n, suuv) + Vec3Dot(nv, suu), Vec3Dot(n, suvv) + Vec3Dot(nv, suv),
         Vec3Dot(n, svvv) + Vec3Dot(nv, svv)}};
    for (int d = 0; d < 2; ++d) {
        const double Ed = dI[d][0];
        const double Fd = dI[d][1];
        const double Gd = dI[d][2];
        // R = II_d - I_d H.
        const double R[2][2] = {{dII[d][0] - (Ed * H[0][0] + Fd * H[1][0]), dII[d][1] - (Ed * H[0][1] + Fd * H[1][1])},
                                {dII[d][1] - (Fd * H[0][0] + Gd * H[1][0]), dII[d][2] - (Fd * H[0][1] + Gd * H[1][1])}};
        // H_d = I^-1 R with I^-1 = [[G, -F], [-F, E]] / det.
        double* o = out + 4 * d;
        o[0] = (G * R[0][0] - F * R[1][0]) / det;
        o[1] = (G * R[0][1] - F * R[1][1]) / det;
        o[2] = (E * R[1][0] - F * R[0][0]) / det;
        o[3] = (E * R[1][1] - F * R[0][1]) / det;
    }
    return true;
}

}  // namespace

bool KrxNurbsDiPar::EvaluateNormalData(const double* uv, bool sideU, bool sideV, double* S, double* N,
                                       double* block6, double* Su, double* Sv, double* Suu, double* Suv,
                                       double* Svv) const {
    // The second partial derivatives come with the curvature tensor: ask for
    // it (into a temporary) whenever one of them is wanted.
    double tensor[6];
    const bool wantSecond = Suu != nullptr || Suv != nullptr || Svv != nullptr;
    double* K = block6 != nullptr ? block6 : (wantSecond ? tensor : nullptr);
    return EvaluateNormalDerivatives(false, uv, sideU, sideV, S, N, Su, Sv, nullptr, nullptr, K, Suu, Suv, Svv,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool KrxNurbsDiPar::EvaluateNormalDataExtended(const double* uv, bool sideU, bool sideV, double* S, double* N,
                                               double* block6, double* block8, double* Su, double* Sv,
                                               double* Suu, double* Suv, double* Svv) const {
    if (block8 == nullptr) {
        return EvaluateNormalData(uv, sideU, sideV, S, N, block6, Su, Sv, Suu, Suv, Svv);
    }
    // Asking for both tensors makes the normal evaluation go to third order
    // in one pass, which the shape-operator derivatives need as well.
    double tensor[6];
    double tensorDerivative[10];
    double normal[3];
    double su[3];
    double sv[3];
    double suu[3];
    double suv[3];
    double svv[3];
    double third[4][3];
    if (!EvaluateNormalDerivatives(false, uv, sideU, sideV, S, N != nullptr ? N : normal, su, sv, nullptr,
                                   nullptr, block6 != nullptr ? block6 : tensor, suu, suv, svv, nullptr, nullptr,
                                   nullptr, tensorDerivative, third[0], third[1], third[2], third[3])) {
        return false;
    }
    // Point, normal and tensor are written by now; the partial derivatives
    // join them whatever becomes of block8.
    if (Su != nullptr) {
        Vec3Copy(su, Su);
    }
    if (Sv != nullptr) {
        Vec3Copy(sv, Sv);
    }
    if (Suu != nullptr) {
        Vec3Copy(suu, Suu);
    }
    if (Suv != nullptr) {
        Vec3Copy(suv, Suv);
    }
    if (Svv != nullptr) {
        Vec3Copy(svv, Svv);
    }
    // At a collapsed edge or pole the parameter basis degenerates and the
    // shape operator's coefficients in it grow without bound (a coefficient
    // along the vanishing tangent behaves like one over the distance): the
    // derivatives have no limit to approach, so block8 is refused there.
    return ShapeOperatorDerivatives(su, sv, suu, suv, svv, third[0], third[1], third[2], third[3], block8);
}

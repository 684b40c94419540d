// Differential geometry of the kernel surface: unit normals and their
// derivatives, the curvature tensor and its covariant derivative, normal and
// principal curvatures, section curvature data and the largest curvature
// along an iso-line.
//
// Notation: E, F, G and L, M, N are the two fundamental forms, det = EG - F^2,
// a_u = (G Su - F Sv)/det and a_v = (E Sv - F Su)/det the dual tangent
// vectors, h11 = (GL - FM)/det, h12 = (GM - FN)/det, h21 = (EM - FL)/det,
// h22 = (EN - FM)/det the shape-operator coefficients (nu = -h11 Su - h21 Sv,
// nv = -h12 Su - h22 Sv).
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/curves/KrxLargestOnPieces.h"
#include "kernel/surfaces/KrxCurvatureLimit.h"

#include <algorithm>
#include <cmath>

#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxSurfaceDifferentials.h"

namespace {

// Below this length of Su x Sv a point counts as degenerate (a collapsed
// edge or a pole): one unit in the last place above 1e-12.
constexpr double kDegenerateNormalLength = 1.0000000000000002e-12;

// Indices (row, column) of the six stored values of a symmetric matrix.
constexpr int kSym2[6][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}};
// Indices of the ten stored values of a totally symmetric three-index tensor.
constexpr int kSym3[10][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0},
                              {2, 1, 0}, {2, 1, 1}, {2, 2, 0}, {2, 2, 1}, {2, 2, 2}};

// Output pointers are optional throughout these evaluators. A null destination is skipped here, so
// callers can copy a local result out without testing each pointer themselves.
void CopyIf(const double* from, double* to, int count) {
    if (to != nullptr) {
        for (int i = 0; i < count; ++i) {
            to[i] = from[i];
        }
    }
}

// 2 a - b, value by value.
void ExtrapolateLinearly(const double* a, const double* b, double* out, int count) {
    // With a taken at distance s and b at 2s from the wanted point, 2a - b is exact for anything
    // that varies linearly: 5.1 at s and 5.2 at 2s give 5.0 at distance 0. The order of the
    // arguments matters, the nearer sample comes first.
    for (int i = 0; i < count; ++i) {
        out[i] = 2.0 * a[i] - b[i];
    }
}

// K = P K P with P = I - n n^T, on the six stored values.
void ProjectTensorOntoTangentPlane(double* K, const double* n) {
    // The product needs all nine entries, so the six stored ones are mirrored first. K is read
    // completely here, which is what allows the last loop to overwrite it in place.
    double full[3][3];
    for (int s = 0; s < 6; ++s) {
        full[kSym2[s][0]][kSym2[s][1]] = K[s];
        full[kSym2[s][1]][kSym2[s][0]] = K[s];
    }
    // P removes the part along n only if n has unit length, so the caller normalizes the normal
    // before calling.
    double P[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            P[i][j] = (i == j ? 1.0 : 0.0) - n[i] * n[j];
        }
    }
    double PK[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            PK[i][j] = P[i][0] * full[0][j] + P[i][1] * full[1][j] + P[i][2] * full[2][j];
        }
    }
    // P K P is symmetric whenever K is, so computing the six stored entries loses nothing.
    for (int s = 0; s < 6; ++s) {
        const int i = kSym2[s][0];
        const int j = kSym2[s][1];
        K[s] = PK[i][0] * P[0][j] + PK[i][1] * P[1][j] + PK[i][2] * P[2][j];
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Unit normal and its derivatives

bool KrxNurbsDiPar::EvaluateNormalDerivatives(bool inner, const double* uv, bool sideU, bool sideV, double* S,
                                              double* n, double* Su, double* Sv, double* nu, double* nv, double* K,
                                              double* Suu, double* Suv, double* Svv, double* nuu, double* nuv,
                                              double* nvv, double* T, double* Suuu, double* Suuv, double* Suvv,
                                              double* Svvv) const {
    // The normal and everything built on it live in space: a surface of
    // another dimension has none (and would overrun the 3-value buffers).
    if (GetDimension() != 3) {
        return false;
    }
    // The first normal derivatives are a pair: if either pointer is null, neither is computed or
    // written. The second ones likewise need all three of their pointers, and the first pair as
    // well.
    const bool wantNuNv = nu != nullptr && nv != nullptr;
    const bool wantSecond = wantNuNv && nuu != nullptr && nuv != nullptr && nvv != nullptr;
    const bool wantT = K != nullptr && T != nullptr;
    // Highest order of surface derivative that the requested results need: 3 for nuu, nuv, nvv or
    // T, 2 for nu, nv or K, 1 for the normal alone. Suu, Suv and Svv are copied out only from
    // depth 2 on and the third derivatives only at depth 3, so passing those pointers does not
    // raise the depth by itself.
    const int depth = (wantSecond || wantT) ? 3 : ((wantNuNv || K != nullptr) ? 2 : 1);

    double point[3];
    double su[3];
    double sv[3];
    double suu[3];
    double suv[3];
    double svv[3];
    double suuu[3];
    double suuv[3];
    double suvv[3];
    double svvv[3];
    // The evaluator is given somewhere to put the point even when the caller does not want it.
    double* pointOut = S != nullptr ? S : point;
    if (depth == 1) {
        EvaluateRaw(uv, sideU, sideV, pointOut, su, sv);
    } else if (depth == 2) {
        EvaluateRaw(uv, sideU, sideV, pointOut, su, sv, suu, suv, svv);
    } else {
        EvaluateRaw(uv, sideU, sideV, pointOut, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv);
    }
    // The surface derivatives are handed out before the normal is examined, so they are those of
    // uv itself and are filled even if the function later returns false.
    CopyIf(su, Su, 3);
    CopyIf(sv, Sv, 3);
    if (depth >= 2) {
        CopyIf(suu, Suu, 3);
        CopyIf(suv, Suv, 3);
        CopyIf(svv, Svv, 3);
    }
    if (depth == 3) {
        CopyIf(suuu, Suuu, 3);
        CopyIf(suuv, Suuv, 3);
        CopyIf(suvv, Suvv, 3);
        CopyIf(svvv, Svvv, 3);
    }

    double unit[3];
    Vec3Cross(su, sv, unit);
    // This length is the area of the parallelogram spanned by Su and Sv. It vanishes when one
    // tangent vanishes and also when the two are parallel.
    const double length = Vec3Length(unit);
    if (length < kDegenerateNormalLength) {
        // Collapsed edge or pole: extrapolate from two points on the way to
        // the middle of the domain, which lie off the degenerate boundary.
        if (inner) {
            // The samples taken below call this same function with inner set. Failing here instead
            // of extrapolating again keeps the recursion one level deep.
            return false;
        }
        const double middle[2] = {0.5 * (GetStartU() + GetEndU()), 0.5 * (GetStartV() + GetEndV())};
        const double lu = Vec3Length(su);
        const double lv = Vec3Length(sv);
        const double longest = lu > lv ? lu : lv;
        if (!(longest > 0.0)) {
            // Both tangents vanish: no direction of approach is known.
            return false;
        }
        // The step is a fraction of the way to the middle, scaled down by the longer tangent so
        // that the distance moved in space depends less on the speed of the parametrization: a
        // tangent of length 10 gives the fraction 1e-7. If uv is the middle itself, towards is
        // zero, every sample falls on the same degenerate point and the function returns false.
        const double step = 1e-6 / longest;
        const double towards[2] = {middle[0] - uv[0], middle[1] - uv[1]};

        struct Quantities {
            double n[3];
            double nu[3];
            double nv[3];
            double K[6];
            double nuu[3];
            double nuv[3];
            double nvv[3];
            double T[10];
        };
        // Samples the same set of quantities the caller asked for, with the same side flags, at
        // the fraction s of the way to the middle. Unrequested ones are passed as null, which also
        // keeps the sample at the lowest derivative order that serves.
        auto evaluateAt = [&](double s, Quantities& q) {
            const double at[2] = {uv[0] + s * towards[0], uv[1] + s * towards[1]};
            double p[3];
            double tu[3];
            double tv[3];
            double tuu[3];
            double tuv[3];
            double tvv[3];
            return EvaluateNormalDerivatives(true, at, sideU, sideV, p, q.n, tu, tv, wantNuNv ? q.nu : nullptr,
                                             wantNuNv ? q.nv : nullptr, K != nullptr ? q.K : nullptr, tuu, tuv,
                                             tvv, wantSecond ? q.nuu : nullptr, wantSecond ? q.nuv : nullptr,
                                             wantSecond ? q.nvv : nullptr, wantT ? q.T : nullptr, nullptr,
                                             nullptr, nullptr, nullptr);
        };
        Quantities q1{};
        Quantities q2{};
        double s = step;
        bool found = false;
        // Close to a pole the first sample may still count as degenerate, so the fraction grows
        // tenfold at a time: step, 10 step, 100 step, after which the search gives up.
        for (int attempt = 0; attempt < 3 && !found; ++attempt) {
            found = evaluateAt(s, q1);
            if (!found) {
                s *= 10.0;
            }
        }
        // The second sample must lie exactly twice as far as the one that succeeded, since the
        // combination 2a - b relies on that ratio. It is therefore taken from the final s and not
        // from step.
        if (!found || !evaluateAt(2.0 * s, q2)) {
            return false;
        }

        double normal[3];
        ExtrapolateLinearly(q1.n, q2.n, normal, 3);
        // The normal is perpendicular to the tangent that does not vanish.
        Vec3RejectInPlace(normal, lu > lv ? su : sv);
        // Combining two unit vectors linearly, and then removing a component, does not in general
        // leave a unit vector. The projections below need one.
        Vec3Normalize(normal);
        if (n != nullptr) {
            Vec3Copy(normal, n);
        }
        if (wantNuNv) {
            ExtrapolateLinearly(q1.nu, q2.nu, nu, 3);
            ExtrapolateLinearly(q1.nv, q2.nv, nv, 3);
            // Differentiating n.n = 1 gives n.nu = n.nv = 0. Extrapolation keeps this only
            // approximately, because the normal turns between the samples, so the part along the
            // final normal is taken out.
            Vec3RemoveUnitComponentInPlace(nu, normal);
            Vec3RemoveUnitComponentInPlace(nv, normal);
        }
        if (K != nullptr) {
            ExtrapolateLinearly(q1.K, q2.K, K, 6);
            // The curvature tensor acts in the tangent plane and gives zero along the normal. The
            // projection restores that after the extrapolation.
            ProjectTensorOntoTangentPlane(K, normal);
        }
        // No projection is applied to these: differentiating n.nu = 0 gives n.nuu = -|nu|^2, so
        // second derivatives of the normal have a genuine normal component.
        if (wantSecond) {
            ExtrapolateLinearly(q1.nuu, q2.nuu, nuu, 3);
            ExtrapolateLinearly(q1.nuv, q2.nuv, nuv, 3);
            ExtrapolateLinearly(q1.nvv, q2.nvv, nvv, 3);
        }
        if (wantT) {
            ExtrapolateLinearly(q1.T, q2.T, T, 10);
        }
        // Only the normal and the quantities built on it are extrapolated. S and the surface
        // derivatives remain the values at uv.
        return true;
    }
    Vec3ScaleInPlace(unit, 1.0 / length);
    if (n != nullptr) {
        Vec3Copy(unit, n);
    }
    // Nothing beyond the normal was requested, and the second derivatives were not evaluated, so
    // the code below must not run.
    if (depth == 1) {
        return true;
    }

    const double E = Vec3Dot(su, su);
    const double F = Vec3Dot(su, sv);
    const double G = Vec3Dot(sv, sv);
    // By Lagrange's identity det equals |Su x Sv|^2. It divides every quantity from here on, hence
    // the test on its size; by then n has already been written.
    const double det = E * G - F * F;
    if (std::fabs(det) < 1e-23) {
        return false;
    }
    // The dual vectors satisfy au.Su = 1, au.Sv = 0, av.Su = 0 and av.Sv = 1. Dotting a vector
    // with them therefore reads off its coefficients along Su and Sv, even when the two tangents
    // are neither perpendicular nor of unit length.
    double au[3];
    double av[3];
    for (int i = 0; i < 3; ++i) {
        au[i] = (G * su[i] - F * sv[i]) / det;
        av[i] = (E * sv[i] - F * su[i]) / det;
    }
    const double L = Vec3Dot(unit, suu);
    const double M = Vec3Dot(unit, suv);
    const double N = Vec3Dot(unit, svv);
    // Example: Su = (2,0,0), Sv = (0,1,0) and Suu = (0,0,4) with the other second derivatives zero
    // give E = 4, F = 0, G = 1, L = 4 and det = 4, so h11 = 1 and the rest are 0. That is the
    // curvature L/E = 4/4 along U, independent of the speed 2.
    const double h11 = (G * L - F * M) / det;
    const double h12 = (G * M - F * N) / det;
    const double h21 = (E * M - F * L) / det;
    const double h22 = (E * N - F * M) / det;
    // A and B are the factors that multiply Su and Sv in the curvature tensor K = A Su^T + B Sv^T.
    // They are kept because the covariant derivative further down reuses them.
    double A[3];
    double B[3];
    for (int i = 0; i < 3; ++i) {
        A[i] = h11 * au[i] + h12 * av[i];
        B[i] = h21 * au[i] + h22 * av[i];
    }
    // Applied to Su this tensor gives h11 Su + h21 Sv = -nu, and applied to Sv it gives -nv. Its
    // trace is h11 + h22, the sum of the principal curvatures, and it does not depend on the
    // parametrization apart from the sign of the normal.
    if (K != nullptr) {
        for (int s = 0; s < 6; ++s) {
            const int i = kSym2[s][0];
            const int j = kSym2[s][1];
            K[s] = A[i] * su[j] + B[i] * sv[j];
        }
    }
    // Weingarten equations.
    double dnu[3];
    double dnv[3];
    // Written in the dual vectors, so that dnu.Su = -L and dnu.Sv = -M hold directly. The result
    // equals -h11 Su - h21 Sv. Locals are used because the third-order terms need both vectors
    // even when the caller did not ask for them.
    for (int i = 0; i < 3; ++i) {
        dnu[i] = -(L * au[i] + M * av[i]);
        dnv[i] = -(M * au[i] + N * av[i]);
    }
    if (wantNuNv) {
        Vec3Copy(dnu, nu);
        Vec3Copy(dnv, nv);
    }
    if (depth < 3) {
        return true;
    }

    // Derivatives of E, F and G by the product rule, for example E = Su.Su gives Eu = 2 Su.Suu.
    const double Eu = 2.0 * Vec3Dot(su, suu);
    const double Fu = Vec3Dot(su, suv) + Vec3Dot(sv, suu);
    const double Gu = 2.0 * Vec3Dot(sv, suv);
    const double Ev = 2.0 * Vec3Dot(su, suv);
    const double Fv = Vec3Dot(su, svv) + Vec3Dot(sv, suv);
    const double Gv = 2.0 * Vec3Dot(sv, svv);
    if (nuu != nullptr && nuv != nullptr && nvv != nullptr) {
        // Differentiating nu = -h11 Su - h21 Sv needs the derivatives of h11 and h21. They are
        // avoided by differentiating L = h11 E + h21 F instead: the part -(h11_u E + h21_u F)
        // equals h11 Eu + h21 Fu - L_u, with L_u = nu.Suu + n.Suuu. That is cuu1, the component
        // along Su. The other five follow in the same way from M and N.
        const double cuu1 = h11 * Eu + h21 * Fu - (Vec3Dot(dnu, suu) + Vec3Dot(unit, suuu));
        const double cuu2 = h11 * Fu + h21 * Gu - (Vec3Dot(dnu, suv) + Vec3Dot(unit, suuv));
        const double cuv1 = h12 * Eu + h22 * Fu - (Vec3Dot(dnu, suv) + Vec3Dot(unit, suuv));
        const double cuv2 = h12 * Fu + h22 * Gu - (Vec3Dot(dnu, svv) + Vec3Dot(unit, suvv));
        const double cvv1 = h12 * Ev + h22 * Fv - (Vec3Dot(dnv, suv) + Vec3Dot(unit, suvv));
        const double cvv2 = h12 * Fv + h22 * Gv - (Vec3Dot(dnv, svv) + Vec3Dot(unit, svvv));
        // The c coefficients are dot products with Su and Sv, so they belong to the dual vectors
        // au and av. The remaining terms come from differentiating Su and Sv themselves and carry
        // the normal part of the result.
        for (int i = 0; i < 3; ++i) {
            nuu[i] = cuu1 * au[i] + cuu2 * av[i] - h11 * suu[i] - h21 * suv[i];
            nuv[i] = cuv1 * au[i] + cuv2 * av[i] - h12 * suu[i] - h22 * suv[i];
            nvv[i] = cvv1 * au[i] + cvv2 * av[i] - h12 * suv[i] - h22 * svv[i];
        }
    }
    if (wantT) {
        // Covariant derivative of the curvature tensor in closed form.
        const double Cuuu = Vec3Dot(au, suu);
        // Coefficients of Su (from au) and of Sv (from av) in the tangential parts of Suu, Suv and
        // Svv, that is, the Christoffel symbols of the second kind. They enter because the
        // tangents themselves change along the surface.
        const double Cuuv = Vec3Dot(au, suv);
        const double Cuvv = Vec3Dot(au, svv);
        const double Cvuu = Vec3Dot(av, suu);
        const double Cvuv = Vec3Dot(av, suv);
        const double Cvvv = Vec3Dot(av, svv);
        // n.Suuu - (Cuuu L + Cvuu M) is the plain derivative of L, because nu.Suu equals minus the
        // bracket. The terms in Eu and Fu compensate for what the products of A and B with Tuu and
        // Tuv add below. Together they give Ku the component L_u - 2 (Cuuu L + Cvuu M) for the
        // pair Su, Su, which is the covariant derivative of L along U.
        const double pu11 = Vec3Dot(unit, suuu) - 2.0 * (Fu * h21 + Eu * h11) - (Cvuu * M + Cuuu * L);
        const double pu12 =
            Vec3Dot(unit, suuv) - Eu * h12 - Fu * (h22 + h11) - Gu * h21 - (Cvuv * M + Cuuv * L);
        const double pu22 = Vec3Dot(unit, suvv) - 2.0 * (Gu * h22 + Fu * h12) - (Cvvv * M + Cuvv * L);
        const double pv11 = Vec3Dot(unit, suuv) - 2.0 * (Fv * h21 + Ev * h11) - (Cvuu * N + Cuuu * M);
        const double pv12 =
            Vec3Dot(unit, suvv) - Ev * h12 - Fv * (h22 + h11) - Gv * h21 - (Cvuv * N + Cuuv * M);
        const double pv22 = Vec3Dot(unit, svvv) - 2.0 * (Gv * h22 + Fv * h12) - (Cvvv * N + Cuvv * M);
        // Tangential parts of the second derivatives. With L, M and N times the normal taken off,
        // Ku and Kv have no component along the normal.
        double Tuu[3];
        double Tuv[3];
        double Tvv[3];
        for (int i = 0; i < 3; ++i) {
            Tuu[i] = suu[i] - L * unit[i];
            Tuv[i] = suv[i] - M * unit[i];
            Tvv[i] = svv[i] - N * unit[i];
        }
        double Ku[3][3];
        double Kv[3][3];
        // Ku and Kv are the tangential parts of the derivatives of K along U and along V. Each
        // product is added with j and k exchanged as well, which keeps both matrices symmetric.
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) {
                const double uu = au[j] * au[k];
                const double uvSym = au[j] * av[k] + av[j] * au[k];
                const double vv = av[j] * av[k];
                Ku[j][k] = pu11 * uu + pu12 * uvSym + pu22 * vv + A[j] * Tuu[k] + A[k] * Tuu[j] + B[j] * Tuv[k] +
                           B[k] * Tuv[j];
                Kv[j][k] = pv11 * uu + pv12 * uvSym + pv22 * vv + A[j] * Tuv[k] + A[k] * Tuv[j] + B[j] * Tvv[k] +
                           B[k] * Tvv[j];
            }
        }
        // The dual vectors turn the two parameter derivatives into one derivative in space,
        // independent of the parametrization up to the sign of the normal. By the Codazzi
        // equations the result is symmetric in all three indices, so ten of the 27 entries
        // describe it fully.
        for (int s = 0; s < 10; ++s) {
            const int i = kSym3[s][0];
            const int j = kSym3[s][1];
            const int k = kSym3[s][2];
            T[s] = au[i] * Ku[j][k] + av[i] * Kv[j][k];
        }
    }
    return true;
}

// Both side flags are true, the value FindMaxCurvaturePoint uses for a limit from the left. No K
// or T is requested, so the derivative order depends on the normal derivatives asked for. The
// return value is that of EvaluateNormalDerivatives and is false where no normal could be formed.
bool KrxNurbsDiPar::EvaluateNormalDerivativesFromBelow(const double* uv, double* S, double* n, double* Su,
                                                       double* Sv, double* nu, double* nv, double* Suu,
                                                       double* Suv, double* Svv, double* nuu, double* nuv,
                                                       double* nvv, double* Suuu, double* Suuv, double* Suvv,
                                                       double* Svvv) const {
    return EvaluateNormalDerivatives(false, uv, true, true, S, n, Su, Sv, nu, nv, nullptr, Suu, Suv, Svv, nuu, nuv,
                                     nvv, nullptr, Suuu, Suuv, Suvv, Svvv);
}

// Differs from EvaluateNormalDerivativesFromBelow in letting the caller pick the side per
// parameter. The choice matters at a knot where a derivative jumps, since the two sides then give
// different normals or curvatures.
bool KrxNurbsDiPar::EvaluateNormalDerivativesSided(const double* uv, bool sideU, bool sideV, double* S, double* n,
                                                   double* Su, double* Sv, double* nu, double* nv, double* Suu,
                                                   double* Suv, double* Svv, double* nuu, double* nuv, double* nvv,
                                                   double* Suuu, double* Suuv, double* Suvv, double* Svvv) const {
    return EvaluateNormalDerivatives(false, uv, sideU, sideV, S, n, Su, Sv, nu, nv, nullptr, Suu, Suv, Svv, nuu,
                                     nuv, nvv, nullptr, Suuu, Suuv, Suvv, Svvv);
}

// Same evaluation with both side flags true.
void KrxNurbsDiPar::EvaluateCurvatureTensor(const double* uv, double* S, double* n, double* K, double* Suu,
                                            double* Suv, double* Svv, double* Su, double* Sv) const {
    EvaluateCurvatureTensorSided(uv, true, true, S, n, K, Suu, Suv, Svv, Su, Sv);
}

// Requests K without normal derivatives, so second derivatives of the surface suffice, and a
// collapsed edge goes through the extrapolation there. Success is not reported to the caller; with
// K null the evaluation stops at first order and Suu, Suv and Svv are not written.
void KrxNurbsDiPar::EvaluateCurvatureTensorSided(const double* uv, bool sideU, bool sideV, double* S, double* n,
                                                 double* K, double* Suu, double* Suv, double* Svv, double* Su,
                                                 double* Sv) const {
    double su[3];
    double sv[3];
    double normal[3];
    EvaluateNormalDerivatives(false, uv, sideU, sideV, S, n != nullptr ? n : normal, su, sv, nullptr, nullptr, K,
                              Suu, Suv, Svv, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr);
    // In any other dimension the evaluation returned before filling su and sv, so there is nothing
    // to copy.
    if (GetDimension() == 3) {
        CopyIf(su, Su, 3);
        CopyIf(sv, Sv, 3);
    }
}

// ---------------------------------------------------------------------------
// Point and normal

void KrxNurbsDiPar::EvaluatePointNormalTo(const double* uv, Krx3DPoint& point, Krx3DVector& normal,
                                          Krx3DVector* nu, Krx3DVector* nv) const {
    // Outputs keep their previous contents when the surface is not three-dimensional. The vector
    // versions below handle that case before they call this one.
    if (GetDimension() != 3) {
        return;
    }
    double su[3];
    double sv[3];
    // Second derivatives are evaluated only if both normal derivatives are wanted. With just one
    // of the two pointers the function behaves as if neither had been given. Unlike
    // EvaluateNormalDerivatives, neither branch samples neighbouring points at a pole.
    if (nu != nullptr && nv != nullptr) {
        double suu[3];
        double suv[3];
        double svv[3];
        EvaluateRaw(uv, true, true, point.GetData(), su, sv, suu, suv, svv);
        UnitNormalDerivatives(Krx3DVector(su), Krx3DVector(sv), Krx3DVector(suu), Krx3DVector(suv),
                              Krx3DVector(svv), normal, *nu, *nv);
        return;
    }
    EvaluateRaw(uv, true, true, point.GetData(), su, sv);
    UnitCrossProduct(Krx3DVector(su), Krx3DVector(sv), normal);
}

void KrxNurbsDiPar::EvaluatePointNormal(const double* uv, std::vector<double>& point, std::vector<double>& normal,
                                        std::vector<double>& nu, std::vector<double>& nv) const {
    const int dimension = GetDimension();
    // Sized and zeroed before the dimension test, so a surface of another dimension returns its
    // point together with zero vectors of matching length.
    normal.assign(static_cast<std::size_t>(dimension), 0.0);
    nu.assign(static_cast<std::size_t>(dimension), 0.0);
    nv.assign(static_cast<std::size_t>(dimension), 0.0);
    if (dimension != 3) {
        EvaluatePoint(uv, point);
        return;
    }
    point.resize(3);
    Krx3DPoint p;
    Krx3DVector n;
    Krx3DVector du;
    Krx3DVector dv;
    EvaluatePointNormalTo(uv, p, n, &du, &dv);
    p.GetCoordinates(point.data());
    n.GetCoordinates(normal.data());
    du.GetCoordinates(nu.data());
    dv.GetCoordinates(nv.data());
}

void KrxNurbsDiPar::EvaluatePointNormal(const double* uv, std::vector<double>& point,
                                        std::vector<double>& normal) const {
    const int dimension = GetDimension();
    normal.assign(static_cast<std::size_t>(dimension), 0.0);
    if (dimension != 3) {
        EvaluatePoint(uv, point);
        return;
    }
    // The vector must have its three elements before its data pointer is written through.
    point.resize(3);
    Krx3DPoint p;
    Krx3DVector n;
    EvaluatePointNormalTo(uv, p, n);
    p.GetCoordinates(point.data());
    n.GetCoordinates(normal.data());
}

// ---------------------------------------------------------------------------
// Normal curvature along a direction

namespace {

// The normal curvature along the parameter direction (a, b) from the
// derivatives up to the third, with the rates NormalCurvatureInDirection
// describes (each written when given).
double DiParNormalCurvatureRates(double a, double b, const double* su, const double* sv, const double* suu,
                                 const double* suv, const double* svv, const double* suuu, const double* suuv,
                                 const double* suvv, const double* svvv, double* ratePerParameter,
                                 double* ratePerArcLength, double* geodesicRate) {
    double D1[3];
    double D2[3];
    double D3[3];
    // D1, D2 and D3 are the derivatives of the surface point along the straight parameter line uv
    // + t (a, b), with binomial weights. For (a, b) = (1, 2): D2 = Suu + 4 Suv + 4 Svv and D3 =
    // Suuu + 6 Suuv + 12 Suvv + 8 Svvv.
    Vec3Combine2(a, su, b, sv, D1);
    Vec3Combine3(a * a, suu, 2.0 * a * b, suv, b * b, svv, D2);
    Vec3Combine4(a * a * a, suuu, 3.0 * a * a * b, suuv, 3.0 * a * b * b, suvv, b * b * b, svvv, D3);
    Krx3DVector n;
    Krx3DVector nu;
    Krx3DVector nv;
    UnitNormalDerivatives(Krx3DVector(su), Krx3DVector(sv), Krx3DVector(suu), Krx3DVector(suv), Krx3DVector(svv), n,
                          nu, nv);
    double dn[3];
    Vec3Combine2(a, nu.GetData(), b, nv.GetData(), dn);
    // The floor keeps the divisions below finite for a zero direction or a vanishing tangent.
    const double w = std::max(Vec3Dot(D1, D1), 1e-15);
    // Above the floor the length of (a, b) cancels: doubling it multiplies both n.D2 and |D1|^2 by
    // four.
    const double kn = Vec3Dot(n.GetData(), D2) / w;
    // Half the derivative of |D1|^2 along the line. The quotient rule applied to kn = n.D2 /
    // |D1|^2 then gives the term -2 kn D1.D2 in the rate.
    const double d12 = Vec3Dot(D1, D2);
    // The arc-length rate is formed from the parameter rate, which is
    // computed here whether or not the caller asked for it.
    const double rate = (Vec3Dot(dn, D2) + Vec3Dot(n.GetData(), D3) - 2.0 * kn * d12) / w;
    if (ratePerParameter != nullptr) {
        *ratePerParameter = rate;
    }
    // The point moves at speed |D1| = sqrt(w), so a parameter rate of 6 with w = 4 becomes 3 per
    // unit of length. Unlike the parameter rate, this one does not change when (a, b) is
    // lengthened.
    if (ratePerArcLength != nullptr) {
        *ratePerArcLength = rate / std::sqrt(w);
    }
    if (geodesicRate != nullptr) {
        // g: rate at which the parameter direction turns so that the curve
        // leaving along (a, b) has no geodesic curvature.
        double c[3];
        Vec3Cross(n.GetData(), D1, c);
        // r is the change of D1 when (a, b) turns towards (-b, a), and c lies in the tangent plane
        // at a right angle to D1.
        double r[3];
        Vec3Combine2(a, sv, -b, su, r);
        double m[3];
        // m is the matching mixed second derivative, taken once along (a, b) and once along (-b,
        // a). The third derivative of the geodesic contains it three times, scaled by g.
        for (int i = 0; i < 3; ++i) {
            m[i] = a * b * (svv[i] - suu[i]) + (a * a - b * b) * suv[i];
        }
        const double cr = Vec3Dot(c, r);
        // c.r = (a^2 + b^2) |Su x Sv|: zero only for a zero direction, which
        // has no geodesic; the rate then stays 0.
        if (cr != 0.0) {
            // The geodesic has the second derivative D2 + g r up to a change of speed, and g is
            // chosen so that its component along c is zero. The factor 3 before kn has two parts:
            // 2 from differentiating the squared speed and 1 from the turning of the normal.
            // Dividing by w^(3/2) makes the rate one per unit of length.
            const double g = -Vec3Dot(c, D2) / cr;
            *geodesicRate = (Vec3Dot(n.GetData(), D3) + 3.0 * g * Vec3Dot(n.GetData(), m) -
                             3.0 * kn * (d12 + g * Vec3Dot(D1, r))) /
                            (w * std::sqrt(w));
        }
    }
    return kn;
}

}  // namespace

// The direction need not have unit length: the curvature and the two rates per unit of length do
// not depend on it, while ratePerParameter grows in proportion to it. On a surface that is not
// three-dimensional the curvature and the requested rates are 0.
double KrxNurbsDiPar::NormalCurvatureInDirection(const double* uv, const Krx2DVector& direction,
                                                 double* ratePerParameter, double* ratePerArcLength,
                                                 double* geodesicRate) const {
    if (ratePerParameter != nullptr) {
        *ratePerParameter = 0.0;
    }
    if (ratePerArcLength != nullptr) {
        *ratePerArcLength = 0.0;
    }
    if (geodesicRate != nullptr) {
        *geodesicRate = 0.0;
    }
    if (GetDimension() != 3) {
        return 0.0;
    }
    double a = 0.0;
    double b = 0.0;
    direction.Get(a, b);
    // Third derivatives serve the rates alone, so a caller who wants just the curvature avoids
    // evaluating them.
    const bool anyRate = ratePerParameter != nullptr || ratePerArcLength != nullptr || geodesicRate != nullptr;
    // The curvature and its three rates at a parameter point; 2 where the
    // tangent plane collapses there.
    auto measure = [&](const double* at, double* out) {
        double point[3], su[3], sv[3], suu[3], suv[3], svv[3];
        if (!anyRate) {
            EvaluateRaw(at, true, true, point, su, sv, suu, suv, svv);
            Krx3DVector n;
            Krx3DVector d1;
            Krx3DVector d2;
            DirectionalDerivativesUpToSecondTo(direction, Krx3DVector(su), Krx3DVector(sv), Krx3DVector(suu),
                                               Krx3DVector(suv), Krx3DVector(svv), d1, d2);
            UnitCrossProduct(Krx3DVector(su), Krx3DVector(sv), n);
            // The same floor as in DiParNormalCurvatureRates, so the curvature does not depend on
            // whether rates were requested.
            const double w = std::max(d1.Dot(d1), 1e-15);
            out[0] = n.Dot(d2) / w;
            out[1] = out[2] = out[3] = 0.0;
        } else {
            double suuu[3], suuv[3], suvv[3], svvv[3];
            EvaluateRaw(at, true, true, point, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv);
            // All three rates are computed even if one was requested, because the limit search
            // handles the four values as one fixed-size set.
            out[0] = DiParNormalCurvatureRates(a, b, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv, &out[1],
                                               &out[2], &out[3]);
        }
        return KrxTangentPlaneCollapses(su, sv) ? 2 : 1;
    };
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    // At an ordinary point the values just measured are final and no other point is evaluated.
    if (measure(uv, values) == 2) {
        // A pole or a collapsed edge: the limit from inside the surface.
        const double middle[2] = {0.5 * (GetStartU() + GetEndU()), 0.5 * (GetStartV() + GetEndV())};
        KrxLimitFromInside<4>(
            uv[0], uv[1], middle[0], middle[1], values,
            [&](double u, double v, double* out) {
                const double at[2] = {u, v};
                return measure(at, out);
            },
            true);
    }
    // Written only now, after the values at a collapsed point have had the chance to be replaced
    // by their limit.
    if (ratePerParameter != nullptr) {
        *ratePerParameter = values[1];
    }
    if (ratePerArcLength != nullptr) {
        *ratePerArcLength = values[2];
    }
    if (geodesicRate != nullptr) {
        *geodesicRate = values[3];
    }
    return values[0];
}

// The tangent is a vector in space and is first converted into a parameter direction using Su and
// Sv at uv. The curvature and its rate per unit of length do not depend on the length of that
// parameter direction, so its scaling has no influence on the results. There is no limit from
// inside at a pole here, in contrast to NormalCurvatureInDirection.
double KrxNurbsDiPar::NormalCurvatureAlongTangent(const double* uv, const Krx3DVector& tangent,
                                                 double* ratePerArcLength) const {
    if (ratePerArcLength != nullptr) {
        *ratePerArcLength = 0.0;
    }
    if (GetDimension() != 3) {
        return 0.0;
    }
    double point[3];
    double su[3];
    double sv[3];
    double suu[3];
    double suv[3];
    double svv[3];
    double suuu[3];
    double suuv[3];
    double suvv[3];
    double svvv[3];
    // The rate is part of the shared computation, so third derivatives are evaluated even when
    // ratePerArcLength is null.
    EvaluateRaw(uv, true, true, point, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv);
    Krx2DDirection direction;
    ParameterDirectionFromDerivatives(Krx3DVector(su), Krx3DVector(sv), tangent, direction);
    double a = 0.0;
    double b = 0.0;
    direction.Get(a, b);
    return DiParNormalCurvatureRates(a, b, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv, nullptr, ratePerArcLength,
                                     nullptr);
}

// ---------------------------------------------------------------------------
// Curvature data of a section

// Order 3 with both curvature outputs, 2 with the curvature vector only, 1
// with a parameter direction only, else 0 (point only, direction copied).
// The tangent is set by the plane normal (t = unit(n x p)), then replaced by
// the 3-D direction (projected onto the tangent plane) and then by the
// parameter direction; at order 1 the first given input decides. Without a
// parameter direction, (du, dv) is the least-squares preimage of t, so that
// the curvature vector is the one of the section at unit speed.
bool KrxNurbsDiPar::EvaluateCurvatureData(const double* uv, double* point, double* normal, double* tangent,
                                          double* curvature, double* curvatureDerivative,
                                          const double* parameterDirection, const double* direction,
                                          const double* planeNormal) const {
    if (GetDimension() != 3) {
        return false;
    }
    // The derivative is built on the curvature vector, so curvatureDerivative without curvature
    // does not raise the order.
    int order = 0;
    if (curvature != nullptr) {
        order = curvatureDerivative != nullptr ? 3 : 2;
    } else if (parameterDirection != nullptr) {
        order = 1;
    }
    double su[3];
    double sv[3];
    double suu[3];
    double suv[3];
    double svv[3];
    double suuu[3];
    double suuv[3];
    double suvv[3];
    double svvv[3];
    // At order 0 the direction is copied as given, neither projected nor normalized. The normal is
    // not written, and a plane normal has no effect.
    if (order == 0) {
        EvaluateRaw(uv, true, true, point);
        if (direction != nullptr) {
            Vec3Copy(direction, tangent);
        }
        return true;
    }
    if (order == 1) {
        EvaluateRaw(uv, true, true, point, su, sv);
    } else if (order == 2) {
        EvaluateRaw(uv, true, true, point, su, sv, suu, suv, svv);
    } else {
        EvaluateRaw(uv, true, true, point, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv);
    }
    // No section is defined where Su and Sv are parallel or zero. The point has already been
    // written when this returns false.
    if (!Vec3UnitCross(su, sv, normal)) {
        return false;
    }
    double t[3] = {0.0, 0.0, 0.0};
    // The second vector, besides the tangent, to which the curvature vector is made perpendicular.
    // It is the plane normal if one is given, even when a direction later replaces the tangent.
    double side[3] = {0.0, 0.0, 0.0};
    bool tangentSet = false;
    if (planeNormal != nullptr) {
        Vec3Copy(planeNormal, side);
        // The cross product lies in both the tangent plane and the section plane. For normal
        // (0,0,1) and plane normal (0,1,0) it is (-1,0,0); reversing the plane normal reverses the
        // tangent.
        Vec3Cross(normal, planeNormal, t);
        Vec3Normalize(t);
        tangentSet = true;
        if (order == 1) {
            Vec3Copy(t, tangent);
            return true;
        }
    }
    if (direction != nullptr) {
        Vec3RemoveUnitComponent(direction, normal, t);
        Vec3Normalize(t);
        tangentSet = true;
        if (order == 1) {
            Vec3Copy(t, tangent);
            return true;
        }
    }
    double du = 0.0;
    double dv = 0.0;
    // The parameter direction is used with its own length, not scaled to unit speed. Doubling it
    // leaves the tangent alone but multiplies the curvature vector by 4 and its derivative by 8.
    if (parameterDirection != nullptr) {
        du = parameterDirection[0];
        dv = parameterDirection[1];
        Vec3Combine2(du, su, dv, sv, t);
        Vec3Normalize(t);
        if (order == 1) {
            Vec3Copy(t, tangent);
            return true;
        }
    } else {
        // Without any input that sets the tangent the section is unknown.
        double coefficients[2];
        if (!tangentSet || !Vec3SolveLeastSquares2(t, su, sv, coefficients)) {
            return false;
        }
        du = coefficients[0];
        dv = coefficients[1];
    }
    Vec3Copy(t, tangent);
    // Without a plane the side vector is taken in the tangent plane. Removing the components along
    // t and side then leaves a curvature vector along the normal, which is that of the normal
    // section.
    if (planeNormal == nullptr) {
        Vec3Cross(t, normal, side);
    }

    // Removes the components along t and the side vector by adding
    // al Su + be Sv (Cramer's rule); false when t and the side vector do not
    // span a plane with Su and Sv.
    const double a11 = Vec3Dot(t, su);
    const double a12 = Vec3Dot(t, sv);
    const double a21 = Vec3Dot(side, su);
    const double a22 = Vec3Dot(side, sv);
    // Cramer's rule divides by this determinant, so the test must come before the first
    // correction.
    const double det = a11 * a22 - a12 * a21;
    if (std::fabs(det) < 1e-24) {
        return false;
    }
    // Example: Su = (1,0,0), Sv = (0,1,0), Suu = (0.5,0,2), du = 1, dv = 0 and no plane. C starts
    // as (0.5,0,2), t is (1,0,0) and side is (0,-1,0), so al = -0.5, be = 0 and C becomes (0,0,2).
    auto correct = [&](double* C, double& al, double& be) {
        const double r1 = -Vec3Dot(t, C);
        const double r2 = -Vec3Dot(side, C);
        al = (r1 * a22 - a12 * r2) / det;
        be = (a11 * r2 - a21 * r1) / det;
        Vec3AddCombine2InPlace(C, al, su, be, sv);
    };
    double al = 0.0;
    double be = 0.0;
    // Second derivative of the curve S(u(t), v(t)) by the chain rule, as yet without the terms u''
    // Su + v'' Sv. The correction finds these second parameter derivatives as al and be, and both
    // are needed again for the third derivative.
    Vec3Combine3(du * du, suu, 2.0 * du * dv, suv, dv * dv, svv, curvature);
    correct(curvature, al, be);
    if (order == 2) {
        return true;
    }
    double* C3 = curvatureDerivative;
    // Third derivative by the same chain rule. Besides the pure third-order terms it contains
    // three times the second derivatives paired with (du, dv) and (al, be), so the curvature
    // vector must have been corrected first.
    for (int i = 0; i < 3; ++i) {
        C3[i] = du * du * du * suuu[i] + 3.0 * du * du * dv * suuv[i] + 3.0 * du * dv * dv * suvv[i] +
                dv * dv * dv * svvv[i] + 3.0 * du * al * suu[i] + 3.0 * (du * be + dv * al) * suv[i] +
                3.0 * dv * be * svv[i];
    }
    // The third parameter derivatives serve just to cancel the components along t and side, and
    // their values are not used afterwards.
    double al3 = 0.0;
    double be3 = 0.0;
    correct(C3, al3, be3);
    return true;
}

// ---------------------------------------------------------------------------
// Parameter direction, principal curvatures, largest curvature

void KrxNurbsDiPar::ParameterDirectionOfTangent(const double* uv, const Krx3DVector& tangent,
                                                Krx2DDirection& out) const {
    // Works in any dimension. The buffer holds the point, Su and Sv one after the other, each at
    // least three values wide because they are read as 3-D vectors. In two dimensions the third
    // coordinate stays at its initial 0; in four the buffer has 12 values, with Su at 4 and Sv at
    // 8, and the fourth coordinates do not enter the vectors.
    const int dimension = GetDimension();
    std::vector<double> heap;
    double local[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double* values = local;
    if (dimension > 3) {
        heap.assign(static_cast<std::size_t>(3 * dimension), 0.0);
        values = heap.data();
    }
    const int stride = dimension > 3 ? dimension : 3;
    EvaluateRaw(uv, true, true, values, values + stride, values + 2 * stride);
    ParameterDirectionFromDerivatives(Krx3DVector(values + stride), Krx3DVector(values + 2 * stride), tangent, out);
}

namespace {

// The principal curvatures at uv, evaluated with the given side flags; where
// the tangent plane collapses, their limit from inside the surface (the two
// in the order larger, smaller; the directions of the nearest inner point).
void DiParPrincipalCurvatures(const KrxNurbsDiPar& surface, const double* uv, bool sideU, bool sideV,
                              Krx2DDirection& first, double& k1, Krx2DDirection& second, double& k2) {
    // Returns true where the tangent plane collapses, in which case the curvatures it has written
    // are not to be relied on.
    auto measure = [&](const double* at, Krx2DDirection& d1, double& c1, Krx2DDirection& d2, double& c2) {
        double point[3], su[3], sv[3], suu[3], suv[3], svv[3];
        surface.EvaluateRaw(at, sideU, sideV, point, su, sv, suu, suv, svv);
        PrincipalCurvaturesFromDerivatives(su, sv, suu, suv, svv, d1, c1, d2, c2);
        return KrxTangentPlaneCollapses(su, sv);
    };
    if (!measure(uv, first, k1, second, k2)) {
        return;
    }
    const double middle[2] = {0.5 * (surface.GetStartU() + surface.GetEndU()),
                              0.5 * (surface.GetStartV() + surface.GetEndV())};
    double limit[2];
    Krx2DDirection nearFirst, nearSecond;
    const bool found =
        KrxLimitFromInside<2>(uv[0], uv[1], middle[0], middle[1], limit, [&](double u, double v, double* out) {
            const double at[2] = {u, v};
            Krx2DDirection d1, d2;
            double c1 = 0.0, c2 = 0.0;
            const bool collapsed = measure(at, d1, c1, d2, c2);
            // A sample that is not finite is reported as unusable and leaves the remembered
            // directions unchanged.
            if (!std::isfinite(c1) || !std::isfinite(c2)) {
                return 0;
            }
            // Sorting keeps each output on the same branch from sample to sample, so the limit
            // never mixes the two curvatures. With c1 = -3 and c2 = 2 the outputs are 2 and -3,
            // and the directions are exchanged along with them.
            out[0] = std::max(c1, c2);
            out[1] = std::min(c1, c2);
            nearFirst = c1 >= c2 ? d1 : d2;
            nearSecond = c1 >= c2 ? d2 : d1;
            return collapsed ? 2 : 1;
        },
        true);
    // If no limit is found, the outputs keep what the first measurement at uv wrote.
    if (found) {
        k1 = limit[0];
        k2 = limit[1];
        first = nearFirst;
        second = nearSecond;
    }
}

}  // namespace

// In a dimension other than 3 both curvatures are 0 and the two directions are left as they were.
void KrxNurbsDiPar::PrincipalCurvatures(const double* uv, Krx2DDirection& first, double& k1,
                                        Krx2DDirection& second, double& k2) const {
    k1 = 0.0;
    k2 = 0.0;
    if (GetDimension() != 3) {
        return;
    }
    DiParPrincipalCurvatures(*this, uv, true, true, first, k1, second, k2);
}

// Searches the iso-line for the largest absolute principal curvature, with direction 0 running
// along U and any other value along V. The location goes to point and, if given, to uv. The return
// value is -1 for a surface that is not three-dimensional, where neither is written, and HUGE_VAL
// where the curvature has no bound at an end.
double KrxNurbsDiPar::FindMaxCurvaturePoint(double fixed, int direction, Krx3DPoint& point, double* uv,
                                            int factor) const {
    if (GetDimension() != 3) {
        return -1.0;
    }
    double local[2];
    double* best = uv != nullptr ? uv : local;
    const bool alongU = direction == 0;
    const int running = alongU ? 0 : 1;
    const double start = alongU ? GetStartU() : GetStartV();
    const double end = alongU ? GetEndU() : GetEndV();
    // Twice the number of control points minus one, so 10 control points give 19 samples.
    const int c0 = 2 * (alongU ? GetNumberOfControlPointsU() : GetNumberOfControlPointsV()) - 1;
    best[running] = start;
    best[1 - running] = fixed;
    // Bounded: a caller's factor never overflows the count.
    constexpr int kLargestSamples = 1 << 20;
    int samples = std::min(c0, kLargestSamples);
    // A positive factor multiplies at least 40: with 10 control points and factor 2 that is
    // max(19, 40) * 2 = 80. The product is formed in 64 bits before it is capped. A factor of -1
    // asks for 3 samples, and other values below 1 keep the default count.
    if (factor >= 1) {
        samples = static_cast<int>(std::min<long long>(static_cast<long long>(std::max(c0, 40)) * factor,
                                                       kLargestSamples));
    } else if (factor == -1) {
        samples = 3;
    }
    // Pieces between the knots of the running direction below C2, where the
    // curvature may jump: both of their sides are taken.
    const KrxKnotVector& knots = alongU ? GetKnotVectorU() : GetKnotVectorV();
    // The other knots are corners of the curvature.
    std::vector<double> breaks = {start}, corners;
    for (int i = 0; i < knots.GetNumberOfKnots(); ++i) {
        const double k = knots.GetKnot(i);
        // Interior knots alone are sorted here, since both ends are added separately. A knot of
        // multiplicity m leaves order - 1 - m continuous derivatives, so for a cubic (order 4) a
        // double knot splits the line and a simple one is a corner.
        if (k > start && k < end) {
            (knots.GetMultiplicity(i) >= knots.GetOrder() - 2 ? breaks : corners).push_back(k);
        }
    }
    breaks.push_back(end);
    // The side applies to the running parameter; the fixed one is evaluated with its flag true
    // throughout.
    const auto largestAt = [&](double t, bool fromLeft) {
            double at[2];
            at[running] = t;
            at[1 - running] = fixed;
            const bool sideU = alongU ? fromLeft : true, sideV = alongU ? true : fromLeft;
            double point3[3], su[3], sv[3], suu[3], suv[3], svv[3];
            EvaluateRaw(at, sideU, sideV, point3, su, sv, suu, suv, svv);
            // The direct formula serves wherever Su and Sv span a plane. The principal curvatures
            // with their limit from inside are needed just at collapsed points.
            if (!KrxTangentPlaneCollapses(su, sv)) {
                return KrxLargestAbsoluteCurvature(su, sv, suu, suv, svv);
            }
            Krx2DDirection d1;
            Krx2DDirection d2;
            double k1 = 0.0;
            double k2 = 0.0;
            DiParPrincipalCurvatures(*this, at, sideU, sideV, d1, k1, d2, k2);
            return std::max(std::fabs(k1), std::fabs(k2));
        };
    KrxLargestOnPieces found = KrxFindLargestOnPieces(breaks, corners, samples, false, largestAt);
    // The search passes over values without bound; an end where the
    // curvature has none (a cone's apex) is the largest.
    if (samples >= 1) {
        // Each end is approached from within the domain: the start from the right, the end from
        // the left. The loop stops at the first unbounded one, so the start takes precedence when
        // both are.
        for (const auto& [t, fromLeft] : {std::make_pair(start, false), std::make_pair(end, true)}) {
            if (std::isinf(largestAt(t, fromLeft))) {
                found.value = HUGE_VAL;
                found.t = t;
                found.fromLeft = fromLeft;
                break;
            }
        }
    }
    // Without samples and without a value, the point reported is the start of the line, which was
    // put into best at the beginning.
    if (found.value < 0.0 && samples < 1) {
        EvaluateRaw(best, true, true, point.GetData());
        return -1.0;
    }
    // best refers to the caller's uv when one was passed, so this assignment also delivers the
    // parameter. The point is then evaluated on the side where the largest curvature was found.
    best[running] = found.t;
    EvaluateRaw(best, alongU ? found.fromLeft : true, alongU ? true : found.fromLeft, point.GetData());
    return found.value;
}

// ---------------------------------------------------------------- pair deviations
// How well two surfaces meet along a common edge: the U end of the first and
// the U start of the second.

namespace {

// Both ends are included, so 21 stations make 20 equal steps of 0.05 in the fraction f.
constexpr int kPairDeviationStations = 21;

// Normal curvature along U at uv: (Suu . n) / |Su|^2; 0 where Su vanishes.
double PairDeviationCurvatureU(const KrxNurbsDiPar& s, const double* uv, const Krx3DVector& unitNormal) {
    Krx3DVector su, sv, suu, suv, svv;
    s.EvaluateFirstTo(uv, su, sv);
    s.EvaluateSecondTo(uv, suu, suv, svv);
    // This is the squared length, so the limit 1e-24 corresponds to |Su| = 1e-12. Dividing by it
    // removes the speed of the parametrization: Suu.n = 8 with |Su| = 2 gives the curvature 2.
    const double speed = su.SquaredLength();
    return speed > 1e-24 ? suu.Dot(unitNormal) / speed : 0.0;
}

}  // namespace

// Compares the surfaces at equal fractions of their own V ranges and reports the largest
// differences. Both edges must run the same way at matching rates: with ranges 0 to 1 and 0 to 10,
// the station f = 0.25 pairs V = 0.25 with V = 2.5, wherever those points lie. If either surface
// is not three-dimensional, the outputs are left untouched.
void KrxNurbsDiPar::MeasurePairDeviations(const KrxNurbsDiPar& neighbour, double& positionDeviation,
                                          double& angleDeviation, double& curvatureDeviation, double& startDeviation,
                                          double& endDeviation) const {
    if (GetDimension() != 3 || neighbour.GetDimension() != 3) {
        return;
    }
    double gap = 0.0, angle = 0.0, curvature = 0.0, first = 0.0, last = 0.0;
    for (int k = 0; k < kPairDeviationStations; ++k) {
        const double f = static_cast<double>(k) / (kPairDeviationStations - 1);
        const double uvA[2] = {GetEndU(), GetStartV() + f * (GetEndV() - GetStartV())};
        const double uvB[2] = {neighbour.GetStartU(),
                               neighbour.GetStartV() + f * (neighbour.GetEndV() - neighbour.GetStartV())};
        Krx3DPoint pa, pb;
        Krx3DVector na, nb;
        EvaluatePointNormalTo(uvA, pa, na);
        neighbour.EvaluatePointNormalTo(uvB, pb, nb);
        gap = std::max(gap, pa.DistanceTo(pb));
        // Where either normal vanishes no angle can be measured, and the station counts as 0.
        double a = 0.0;
        if (na.Length() > 1e-8 && nb.Length() > 1e-8) {
            a = na.AngleTo(nb);
        }
        angle = std::max(angle, a);
        // The start and end deviations are the angles at the first and last station, not
        // distances.
        if (k == 0) {
            first = a;
        }
        if (k == kPairDeviationStations - 1) {
            last = a;
        }
        // Both curvatures are measured against the normal of the first surface. A neighbour whose
        // normal points the other way therefore does not turn matching curvatures into a
        // difference, while the angle above still shows the reversal.
        if (na.Length() > 1e-8) {
            const double ka = PairDeviationCurvatureU(*this, uvA, na);
            const double kb = PairDeviationCurvatureU(neighbour, uvB, na);
            curvature = std::max(curvature, std::fabs(ka - kb));
        }
    }
    // The maxima start from 0, so the reported deviations are never negative, and a station that
    // was skipped cannot raise them.
    positionDeviation = gap;
    angleDeviation = angle;
    curvatureDeviation = curvature;
    startDeviation = first;
    endDeviation = last;
}

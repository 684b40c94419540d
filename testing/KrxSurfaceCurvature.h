// Unit normal and curvature tensor of a surface point, computed from the
// first and second fundamental forms with nothing but plain evaluation, so
// that tests can check the kernel's curvature operator and the equations
// built on it independently.
#pragma once

#include <cmath>

#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace KrxSurfaceCurvature {

// n: unit normal Su x Sv / |Su x Sv|; T: the curvature tensor as its six
// entries (xx, xy, yy, xz, yz, zz). The point must be regular.
inline void NormalAndTensor(const KrxNurbsDiPar& s, double u, double v, double* n, double* T) {
    const double uv[2] = {u, v};
    double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
    s.EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv);
    n[0] = Su[1] * Sv[2] - Su[2] * Sv[1];
    n[1] = Su[2] * Sv[0] - Su[0] * Sv[2];
    n[2] = Su[0] * Sv[1] - Su[1] * Sv[0];
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int c = 0; c < 3; ++c) {
        n[c] /= len;
    }
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double E = dot(Su, Su), F = dot(Su, Sv), G = dot(Sv, Sv), det = E * G - F * F;
    const double L = dot(n, Suu), M = dot(n, Suv), N = dot(n, Svv);
    // Contravariant tangent vectors: the dual basis of (Su, Sv) in the
    // tangent plane.
    double a1[3], a2[3];
    for (int c = 0; c < 3; ++c) {
        a1[c] = (G * Su[c] - F * Sv[c]) / det;
        a2[c] = (E * Sv[c] - F * Su[c]) / det;
    }
    const int idx[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {2, 2}};
    for (int k = 0; k < 6; ++k) {
        const int p = idx[k][0], q = idx[k][1];
        T[k] = L * a1[p] * a1[q] + M * (a1[p] * a2[q] + a2[p] * a1[q]) + N * a2[p] * a2[q];
    }
}

}  // namespace KrxSurfaceCurvature

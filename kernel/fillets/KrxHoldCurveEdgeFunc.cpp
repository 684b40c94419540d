/*
 * Supplies residuals and Jacobian for placing a ball that touches a surface on one side and a held
 * curve or a fixed point on the other. The mode chosen by the edge and fixed-point setters decides
 * what the two unknowns mean. EvaluateSides turns them into points, normals and derivatives sorted
 * by side, so Evaluate and ComputeJacobian can work on the gap without knowing the mode. It also
 * records the parameters that IsDone compares with the edge range and the domain. Surface, curve,
 * domains and mode must be set before a solve.
 */
#include "kernel/fillets/KrxHoldCurveEdgeFunc.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxFilletSnapperFunc.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The gap d = P1 - P2 between the contacts, the normal difference
// n = N1 - N2 with nn = |n|^2, and the offset r along n that leaves the
// gap d + r n shortest. Normals that coincide have no such offset.
double GapAndOffset(const double (*P)[3], const double (*N)[3], double* d, double* n, double& nn) {
    for (int k = 0; k < 3; ++k) {
        d[k] = P[0][k] - P[1][k];
        n[k] = N[0][k] - N[1][k];
    }
    nn = Dot3(n, n);
    // The limit is on the squared length, so normals differing by 1e-12 or less are refused before
    // the division.
    if (nn <= 1e-24) {
        throw HevKrException();
    }
    // With P1 = (0,0,0), N1 = (0,0,1), P2 = (2,0,2), N2 = (-1,0,0): d = (-2,0,-2), n = (1,0,1), nn
    // = 2 and r = 4 / 2 = 2. Both sides then reach the centre (0,0,2).
    return -Dot3(d, n) / nn;
}

}  // namespace

// Points and normals of both sides with their derivatives by the two
// unknowns ([unknown][coordinate]).
struct KrxHoldCurveEdgeFunc::Sides {
    double P[2][3], N[2][3];
    // The first index is the unknown, the second the side, the third the coordinate.
    double Px[2][2][3], Nx[2][2][3];
};

KrxHoldCurveEdgeFunc::KrxHoldCurveEdgeFunc() : KrxFunctionMN(3, 2, 1, 0) {}

void KrxHoldCurveEdgeFunc::SetFirstSurface(KrxNurbsDiPar* surface, bool keepSide) {
    m_firstSurface = surface;
    m_reverseFirst = !keepSide;
    // Clears the other side's surface and this side's curve, so a surface is paired with a curve
    // on the opposite side. The other three setters follow the same scheme.
    m_secondSurface = nullptr;
    m_firstCurve = nullptr;
}

void KrxHoldCurveEdgeFunc::SetFirstHoldCurve(KrxNurbsPCurve* curve, bool keepSide) {
    m_firstCurve = curve;
    m_reverseFirst = !keepSide;
    m_secondCurve = nullptr;
    m_firstSurface = nullptr;
}

void KrxHoldCurveEdgeFunc::SetSecondSurface(KrxNurbsDiPar* surface, bool keepSide) {
    m_secondSurface = surface;
    m_reverseSecond = !keepSide;
    m_firstSurface = nullptr;
    m_secondCurve = nullptr;
}

void KrxHoldCurveEdgeFunc::SetSecondHoldCurve(KrxNurbsPCurve* curve, bool keepSide) {
    m_secondCurve = curve;
    m_reverseSecond = !keepSide;
    m_firstCurve = nullptr;
    m_secondSurface = nullptr;
}

void KrxHoldCurveEdgeFunc::SetFirstDomain(double u0, double u1, double v0, double v1) {
    m_firstDomain[0] = u0, m_firstDomain[1] = u1, m_firstDomain[2] = v0, m_firstDomain[3] = v1;
}

void KrxHoldCurveEdgeFunc::SetSecondDomain(double u0, double u1, double v0, double v1) {
    m_secondDomain[0] = u0, m_secondDomain[1] = u1, m_secondDomain[2] = v0, m_secondDomain[3] = v1;
}

void KrxHoldCurveEdgeFunc::SetSurfaceEdgeFirst(bool alongU, double value, double low, double high) {
    // alongU means that u is held at value and v is free along the edge.
    m_mode = alongU ? 1 : 2;
    (alongU ? m_fixedU : m_fixedV) = value;
    m_edgeLow = low;
    m_edgeHigh = high;
    // A pointer to the member array, not a copy, so a domain set after this call still takes
    // effect. It is the held curve's side that gets checked.
    m_checkedDomain = m_secondDomain;
}

void KrxHoldCurveEdgeFunc::SetSurfaceEdgeSecond(bool alongU, double value, double low, double high) {
    m_mode = alongU ? 3 : 4;
    (alongU ? m_fixedU : m_fixedV) = value;
    m_edgeLow = low;
    m_edgeHigh = high;
    m_checkedDomain = m_firstDomain;
}

void KrxHoldCurveEdgeFunc::SetFixedFirstPoint(const double* point, const double* normal, const double* tangent) {
    m_mode = 5;
    std::copy(point, point + 3, m_fixedPoint);
    std::copy(normal, normal + 3, m_fixedNormal);
    // The projection switch is read here, so it must be set before this call or the tangent is
    // ignored.
    m_hasFixedTangent = m_projection && tangent != nullptr;
    if (m_hasFixedTangent) {
        std::copy(tangent, tangent + 3, m_fixedTangent);
    }
    m_checkedDomain = m_secondDomain;
    iterationCounter = 0;
}

void KrxHoldCurveEdgeFunc::SetFixedSecondPoint(const double* point, const double* normal, const double* tangent) {
    SetFixedFirstPoint(point, normal, tangent);
    // Mode and checked domain are overwritten after the shared call, which has set them for a
    // fixed first point.
    m_mode = 6;
    m_checkedDomain = m_firstDomain;
}

void KrxHoldCurveEdgeFunc::EvaluateSides(const double* x, bool derivatives, Sides& s) {
    // Entries for a side that an unknown does not move stay 0; 2 unknowns by 2 sides by 3
    // coordinates make 12 values.
    std::fill(&s.Px[0][0][0], &s.Px[0][0][0] + 12, 0.0);
    std::fill(&s.Nx[0][0][0], &s.Nx[0][0][0] + 12, 0.0);
    // The surface is side 0 in modes 1, 2 and 6, side 1 in modes 3, 4, 5.
    const int surfaceSide = (m_mode == 1 || m_mode == 2 || m_mode == 6) ? 0 : 1;
    const int heldSide = 1 - surfaceSide;
    KrxNurbsDiPar* surface = surfaceSide == 0 ? m_firstSurface : m_secondSurface;
    KrxNurbsPCurve* curve = heldSide == 0 ? m_firstCurve : m_secondCurve;
    // Modes 5 and 6 take the held side from the stored point and normal, so they need no curve.
    if (surface == nullptr || (m_mode <= 4 && curve == nullptr)) {
        throw HevKrException();
    }
    double uv[2];
    int freeIndex = 0;  // unknown of the surface's free parameter (modes 1 to 4)
    int heldIndex = 1;  // unknown of the held parameter (modes 1 to 4)
    switch (m_mode) {
        case 1: uv[0] = m_fixedU, uv[1] = x[0]; break;
        case 2: uv[0] = x[0], uv[1] = m_fixedV; break;
        // With the surface on the second side the unknowns swap: x[0] is the curve's parameter and
        // x[1] the free surface parameter.
        case 3: uv[0] = m_fixedU, uv[1] = x[1], freeIndex = 1, heldIndex = 0; break;
        case 4: uv[0] = x[1], uv[1] = m_fixedV, freeIndex = 1, heldIndex = 0; break;
        default: uv[0] = x[0], uv[1] = x[1]; break;
    }
    double S[3], N[3], Su[3], Sv[3], Nu[3], Nv[3];
    surface->EvaluateNormalDerivativesSided(uv, true, true, S, N, Su, Sv, Nu, Nv, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    const bool reverseSurface = surfaceSide == 0 ? m_reverseFirst : m_reverseSecond;
    const bool reverseHeld = heldSide == 0 ? m_reverseFirst : m_reverseSecond;
    if (reverseSurface) {
        // The derivatives are negated with the normal, before the projection, so that the Jacobian
        // matches the residual.
        for (double* v : {N, Nu, Nv}) {
            v[0] = -v[0], v[1] = -v[1], v[2] = -v[2];
        }
    }
    double C[3], Nc[3], C1[3] = {0, 0, 0}, dN[3] = {0, 0, 0}, C2[3] = {0, 0, 0};
    if (m_mode <= 4) {
        const double t = x[heldIndex];
        curve->EvaluateWithSurfaceFrame(t, true, C, Nc, C1, dN, C2);
        if (reverseHeld) {
            for (double* v : {Nc, dN}) {
                v[0] = -v[0], v[1] = -v[1], v[2] = -v[2];
            }
        }
        // IsDone tests the curve's own uv against the domain and the free surface parameter
        // against the edge range, so both are recorded on each evaluation in these modes.
        curve->EvaluateParameterCurve(t, true, m_checked);
        m_edgeParameter = x[freeIndex];
    } else {
        std::copy(m_fixedPoint, m_fixedPoint + 3, C);
        std::copy(m_fixedNormal, m_fixedNormal + 3, Nc);
        m_checked[0] = uv[0];
        m_checked[1] = uv[1];
    }
    double Wt[3] = {0, 0, 0};
    if (m_projection) {
        if (m_mode <= 4) {
            // The curve's tangent orients the plane; the projected normal
            // changes with t through it.
            ProjectOntoSpinePlane(C1, N, Nu, Nv, C2, Wt, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr);
        } else if (m_hasFixedTangent) {
            // The plane is fixed here, so Wt stays 0 and only the surface parameters change the
            // projected normal.
            ProjectOntoSpinePlane(m_fixedTangent, N, Nu, Nv, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr);
        }
    }
    std::copy(S, S + 3, s.P[surfaceSide]);
    std::copy(N, N + 3, s.N[surfaceSide]);
    std::copy(C, C + 3, s.P[heldSide]);
    std::copy(Nc, Nc + 3, s.N[heldSide]);
    // The values IsDone needs are already recorded at this point, so a plain evaluation refreshes
    // them too.
    if (!derivatives) {
        return;
    }
    if (m_mode <= 4) {
        const bool alongV = m_mode == 1 || m_mode == 3;  // u fixed: v free
        std::copy(alongV ? Sv : Su, (alongV ? Sv : Su) + 3, s.Px[freeIndex][surfaceSide]);
        std::copy(alongV ? Nv : Nu, (alongV ? Nv : Nu) + 3, s.Nx[freeIndex][surfaceSide]);
        std::copy(C1, C1 + 3, s.Px[heldIndex][heldSide]);
        for (int k = 0; k < 3; ++k) {
            // The projected surface normal's change along t, booked with the
            // held side's normal (n = N1 - N2 sees both with opposite signs).
            s.Nx[heldIndex][heldSide][k] = dN[k] - Wt[k];
        }
    } else {
        std::copy(Su, Su + 3, s.Px[0][surfaceSide]);
        std::copy(Sv, Sv + 3, s.Px[1][surfaceSide]);
        std::copy(Nu, Nu + 3, s.Nx[0][surfaceSide]);
        std::copy(Nv, Nv + 3, s.Nx[1][surfaceSide]);
    }
}

void KrxHoldCurveEdgeFunc::Evaluate(const double* x, double* f) {
    Sides s;
    EvaluateSides(x, false, s);
    double d[3], n[3], nn;
    const double r = GapAndOffset(s.P, s.N, d, n, nn);
    for (int k = 0; k < 3; ++k) {
        // What remains is the part of the gap perpendicular to n. It vanishes when P1 + r N1 and
        // P2 + r N2 coincide, so one ball of offset r touches both sides and r need not be an
        // unknown.
        f[k] = d[k] + r * n[k];
        m_midPoint[k] = 0.5 * (s.P[0][k] + s.P[1][k]);
    }
    m_residualNorm = std::sqrt(Dot3(f, f));
    m_normalCross[0] = s.N[0][1] * s.N[1][2] - s.N[0][2] * s.N[1][1];
    m_normalCross[1] = s.N[0][2] * s.N[1][0] - s.N[0][0] * s.N[1][2];
    m_normalCross[2] = s.N[0][0] * s.N[1][1] - s.N[0][1] * s.N[1][0];
}

void KrxHoldCurveEdgeFunc::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    Sides s;
    EvaluateSides(x, true, s);
    double d[3], n[3], nn;
    const double r = GapAndOffset(s.P, s.N, d, n, nn);
    for (int c = 0; c < 2; ++c) {
        double dx[3], nx[3];
        for (int k = 0; k < 3; ++k) {
            dx[k] = s.Px[c][0][k] - s.Px[c][1][k];
            nx[k] = s.Nx[c][0][k] - s.Nx[c][1][k];
        }
        // Derivative of r = -(d . n) / nn by the quotient rule; the change of nn gives the term
        // with 2 r, because (d . n) / nn equals -r.
        const double dr = -(Dot3(dx, n) + Dot3(d, nx) + 2.0 * r * Dot3(n, nx)) / nn;
        for (int k = 0; k < 3; ++k) {
            j.Set(k, c, dx[k] + r * nx[k] + dr * n[k]);
        }
    }
    ++iterationCounter;
}

bool KrxHoldCurveEdgeFunc::IsDone() {
    // The residual limit waits for the 11th Jacobian, while the count alone ends the solve at the
    // 13th.
    if (iterationCounter > 12 || (iterationCounter > 10 && m_residualNorm > 1.0)) {
        return true;
    }
    // The slack shrinks tenfold per Jacobian: 1 after the first, 0.1 after the second, 0.01 after
    // the third. Early steps may stray outside the domain, later ones must stay close to it.
    double a = std::pow(0.1, iterationCounter) * 10.0;
    if (m_mode <= 4) {
        const double range = m_edgeHigh - m_edgeLow;
        a *= range;
        if (m_edgeParameter < m_edgeLow - range * a || m_edgeParameter > m_edgeHigh + range * a) {
            return true;
        }
    }
    const double* b = m_checkedDomain;
    // In modes 1 to 4 this tests the held curve's uv on its surface, in modes 5 and 6 the uv of
    // the free contact.
    return m_checked[0] < b[0] - a || m_checked[0] > b[1] + a || m_checked[1] < b[2] - a || m_checked[1] > b[3] + a;
}

/*
 * Sets up the equations that place a ball in contact with two surfaces while one contact stays on
 * a surface boundary. The size, surface, domain and edge setters come first; a solve then drives
 * Evaluate, ComputeJacobian, KeepInDomain and IsDone over the free parameters. Evaluate offsets
 * each contact along its normal by the radius and returns the gap between the two resulting
 * centres. It also leaves behind the state that IsDone tests and the surface data that
 * ComputeJacobian can reuse. With a size law, both evaluation methods pass through EvaluateSpine,
 * which may replace the normals by projected ones.
 */
#include "kernel/fillets/KrxRadiusOrChordEdgeFunc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/HevKrException.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxFilletSnapperFunc.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {
double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

// Use 3 for a constant size and 4 for a size along a law, whose spine parameter is x[3];
// EvaluateSpine throws with fewer than four unknowns.
KrxRadiusOrChordEdgeFunc::KrxRadiusOrChordEdgeFunc(int n) : KrxFunctionMN(n, n, 1, -1) {}

// Frees both parameters of this surface, so the edge has to be set after the surfaces; otherwise
// the boundary parameter would be read from x as well.
void KrxRadiusOrChordEdgeFunc::SetFirstSurface(KrxNurbsDiPar* surface, bool keepSide) {
    // TakeEvaluatedSides compares parameters only, so data kept from the previous surface would
    // pass its test.
    m_sidesKept = false;
    m_first = surface;
    m_reverseFirst = !keepSide;
    m_free[0] = m_free[1] = true;
}

void KrxRadiusOrChordEdgeFunc::SetSecondSurface(KrxNurbsDiPar* surface, bool keepSide) {
    m_sidesKept = false;
    m_second = surface;
    m_reverseSecond = !keepSide;
    m_free[2] = m_free[3] = true;
}

void KrxRadiusOrChordEdgeFunc::SetFirstDomain(double u0, double u1, double v0, double v1) {
    const double d[4] = {u0, u1, v0, v1};
    std::copy(d, d + 4, m_firstDomain);
}

void KrxRadiusOrChordEdgeFunc::SetSecondDomain(double u0, double u1, double v0, double v1) {
    const double d[4] = {u0, u1, v0, v1};
    std::copy(d, d + 4, m_secondDomain);
}

void KrxRadiusOrChordEdgeFunc::SetFirstSurfaceEdge(bool alongU, double value, double low, double high) {
    SetSurfaceEdge(0, alongU, value, low, high);
    // Points at the member array, so a domain set later is still the one IsDone reads.
    m_otherDomain = m_secondDomain;
}

void KrxRadiusOrChordEdgeFunc::SetSecondSurfaceEdge(bool alongU, double value, double low, double high) {
    SetSurfaceEdge(2, alongU, value, low, high);
    m_otherDomain = m_firstDomain;
}

// With first = 2 and alongU, m_free becomes {true, true, false, true} and x starts with (u1, v1,
// v2).
void KrxRadiusOrChordEdgeFunc::SetSurfaceEdge(int first, bool alongU, double value, double low, double high) {
    // The edge surface's two parameters start at `first`; the other surface's are both free.
    const int other = 2 - first;
    m_free[first] = !alongU;
    m_free[first + 1] = alongU;
    m_free[other] = m_free[other + 1] = true;
    if (alongU) {
        m_fixedU = value;
    } else {
        m_fixedV = value;
    }
    m_edgeLow = low;
    m_edgeHigh = high;
    // The edge's free parameter follows the other surface's two unknowns or precedes them, so its
    // place in x is 2 or 0, the same number as `first`.
    m_edgeIndex = first;
}

void KrxRadiusOrChordEdgeFunc::SetChord(double chord) {
    m_chord = chord;
    m_chordMode = true;
    m_radiusMode = false;
    m_variable = false;
    // A constant size drops the spine, so SetSpine has to follow this call if a law is set
    // afterwards.
    m_spine = nullptr;
}

void KrxRadiusOrChordEdgeFunc::SetRadius(double radius) {
    m_radius = radius;
    m_radiusMode = true;
    m_chordMode = false;
    m_variable = false;
    m_spine = nullptr;
}

// The law must not be null, and values must hold at least GetWeightCount() numbers; they are
// copied, unlike the law.
void KrxRadiusOrChordEdgeFunc::SetVariableChord(KrxNurbsBlendLaw* law, const double* values) {
    m_law = law;
    m_chordValues.assign(values, values + law->GetWeightCount());
    m_chordMode = true;
    m_radiusMode = false;
    m_variable = true;
}

void KrxRadiusOrChordEdgeFunc::SetVariableRadius(KrxNurbsBlendLaw* law, const double* values) {
    m_law = law;
    m_radiusValues.assign(values, values + law->GetWeightCount());
    m_radiusMode = true;
    m_chordMode = false;
    m_variable = true;
}

void KrxRadiusOrChordEdgeFunc::SetSpine(KrxWire* spine, bool tangentPlane) {
    m_spine = spine;
    m_spineTangentPlane = tangentPlane;
}

// Call it after SetSpine, which overwrites the tangent plane flag. Switching the projection off
// leaves that flag as it is.
void KrxRadiusOrChordEdgeFunc::SetSpinePlaneProjection(bool on) {
    m_spinePlaneProjection = on;
    if (on) {
        m_spineTangentPlane = true;
    }
}

void KrxRadiusOrChordEdgeFunc::EvaluateSpine(const double* x, Side& a, Side& b, SpineState& sp) const {
    if (m_spine == nullptr || m_law == nullptr || GetVariableCount() < 4) {
        throw HevKrException();
    }
    // The NaN fill lets the check below detect a spine that wrote nothing.
    for (int c = 0; c < 3; ++c) {
        sp.S[c] = sp.T[c] = sp.T1[c] = std::numeric_limits<double>::quiet_NaN();
        sp.W1s[c] = sp.W2s[c] = 0.0;
    }
    double S3[3];
    m_spine->EvaluateSided(x[3], 1, sp.S, sp.T, sp.T1, S3);
    for (int c = 0; c < 3; ++c) {
        if (!std::isfinite(sp.S[c]) || !std::isfinite(sp.T[c]) || !std::isfinite(sp.T1[c])) {
            // A spine that gives nothing at this parameter has no section.
            throw HevKrException();
        }
    }
    // The projection overwrites the normals and their surface derivatives in a and b, and fills
    // W1s and W2s with their change along the spine.
    if (m_spinePlaneProjection) {
        // The raw tangent with its own derivative: the projection normalises
        // it and differentiates consistently along the spine.
        ProjectOntoSpinePlane(sp.T, a.N, a.Nu, a.Nv, sp.T1, sp.W1s, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr);
        ProjectOntoSpinePlane(sp.T, b.N, b.Nu, b.Nv, sp.T1, sp.W2s, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr);
    }
    const std::vector<double>& values = m_chordMode ? m_chordValues : m_radiusValues;
    sp.value = 0.0;
    sp.slope = 0.0;
    m_law->EvaluateValue(x[3], values.data(), &sp.value, &sp.slope);
}

// With v1 fixed at 2.0 and x = (0.3, 0.5, 0.7), uv becomes (0.3, 2.0, 0.5, 0.7). A spine parameter
// in x[3] is not read.
void KrxRadiusOrChordEdgeFunc::FullParameters(const double* x, double* uv) const {
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        if (m_free[i]) {
            uv[i] = x[k++];
        } else {
            uv[i] = (i % 2 == 0) ? m_fixedU : m_fixedV;
        }
    }
}

void KrxRadiusOrChordEdgeFunc::EvaluateSides(const double* x, Side& a, Side& b) const {
    if (m_first == nullptr || m_second == nullptr) {
        throw HevKrException();
    }
    double uv[4];
    FullParameters(x, uv);
    auto side = [](const KrxNurbsDiPar* s, const double* p, bool reverse, Side& out) {
        if (!s->EvaluateNormalDerivativesSided(p, true, true, out.P, out.N, out.Pu, out.Pv, out.Nu, out.Nv, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr)) {
            throw HevKrException();
        }
        // The derivatives flip together with the normal, or the Jacobian would disagree with the
        // residual.
        if (reverse) {
            Vec3Negate(out.N);
            Vec3Negate(out.Nu);
            Vec3Negate(out.Nv);
        }
    };
    side(m_first, uv, m_reverseFirst, a);
    side(m_second, uv + 2, m_reverseSecond, b);
}

bool KrxRadiusOrChordEdgeFunc::TakeEvaluatedSides(const double* x, Side& a, Side& b) {
    if (!m_sidesKept) return false;
    // Cleared before the comparison, so a mismatch uses up the kept sides too.
    m_sidesKept = false;
    double uv[4];
    FullParameters(x, uv);
    for (int i = 0; i < 4; ++i) {
        // Exact equality is intended: a nearby point needs its own evaluation, and NaN matches
        // nothing.
        if (!(uv[i] == m_sidesAt[i])) return false;
    }
    a = m_keptFirst;
    b = m_keptSecond;
    return true;
}

void KrxRadiusOrChordEdgeFunc::KeepState(const double* x, const Side& a, const Side& b) {
    for (int c = 0; c < 3; ++c) {
        m_mid[c] = (a.P[c] + b.P[c]) / 2;
    }
    Vec3Cross(a.N, b.N, m_cross);
    m_edgeParameter = x[m_edgeIndex];
    if (m_edgeIndex == 0) {
        m_otherUV[0] = x[1];
        m_otherUV[1] = x[2];
    } else {
        m_otherUV[0] = x[0];
        m_otherUV[1] = x[1];
    }
}

void KrxRadiusOrChordEdgeFunc::Evaluate(const double* x, double* f) {
    Side a, b;
    // Dropped first, so that a throw in EvaluateSides leaves no stale sides marked as kept.
    m_sidesKept = false;
    EvaluateSides(x, a, b);
    FullParameters(x, m_sidesAt);
    // Copied before EvaluateSpine can project the normals; ComputeJacobian projects them itself
    // and would otherwise do it twice.
    m_keptFirst = a;
    m_keptSecond = b;
    m_sidesKept = true;
    SpineState sp;
    if (m_variable) {
        EvaluateSpine(x, a, b, sp);
        if (m_chordMode) {
            m_chord = sp.value;
        } else {
            m_radius = sp.value;
        }
    }
    double r = m_radius;
    m_degenerate = false;
    if (m_chordMode) {
        // For unit normals q is the squared length of a.N - b.N, and the chord is the radius times
        // that length. Perpendicular normals give q = 2, so a chord of 1 means a radius of about
        // 0.707.
        const double q = 2.0 * (1.0 - Dot3(a.N, b.N));
        if (!(q > 1e-24)) {
            // Coinciding normals: no finite radius; the solve is stopped.
            m_degenerate = true;
            r = 0.0;
        } else {
            r = m_chord / std::sqrt(q);
        }
    }
    for (int c = 0; c < 3; ++c) {
        f[c] = r * a.N[c] + a.P[c] - b.P[c] - r * b.N[c];
    }
    for (int c = 3; c < GetResidualCount(); ++c) {
        f[c] = 0.0;
    }
    // Covers the three centre rows only; the plane residual in f[3] does not enter the test in
    // IsDone.
    m_residualNorm = std::sqrt(Dot3(f, f));
    // Must come after EvaluateSpine, so that m_cross uses the projected normals, and before f[3],
    // which reads m_mid and m_cross.
    KeepState(x, a, b);
    if (m_variable) {
        if (m_chordMode) {
            m_radius = r;
        }
        double D[3];
        Vec3Subtract(sp.S, m_mid, D);
        // Zero when the contacts' mid point lies in the plane through S normal to the tangent, or
        // else when S lies in the plane through the mid point spanned by the normals.
        f[3] = m_spineTangentPlane ? Dot3(sp.T, D) : Dot3(m_cross, D);
    }
}

void KrxRadiusOrChordEdgeFunc::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    Side a, b;
    if (!TakeEvaluatedSides(x, a, b)) EvaluateSides(x, a, b);
    SpineState sp;
    if (m_variable) {
        EvaluateSpine(x, a, b, sp);
        if (m_chordMode) {
            m_chord = sp.value;
        } else {
            m_radius = sp.value;
        }
    }
    // This difference is also the derivative of the centre rows with respect to the radius.
    double n[3];
    Vec3Subtract(a.N, b.N, n);
    double r = m_radius, m = 0.0;
    if (m_chordMode) {
        const double q = 2.0 * (1.0 - Dot3(a.N, b.N));
        if (q > 1e-24) {
            m = 1.0 / std::sqrt(q);
            r = m * m_chord;
        } else {
            m_degenerate = true;
            r = 0.0;
        }
    }
    const double* columns[4][2] = {{a.Pu, a.Nu}, {a.Pv, a.Nv}, {b.Pu, b.Nu}, {b.Pv, b.Nv}};
    int col = 0;
    for (int i = 0; i < 4; ++i) {
        if (!m_free[i]) {
            continue;
        }
        const bool first = i < 2;
        double dr = 0.0;
        if (m_chordMode && m > 0.0) {
            // From r = chord / sqrt(q), where q changes by -2 times this dot product: with chord 2
            // and m = 0.5 the factor is 0.25.
            dr = (first ? Dot3(columns[i][1], b.N) : Dot3(a.N, columns[i][1])) * m * m * m * m_chord;
        }
        for (int c = 0; c < 3; ++c) {
            // The second surface enters the residual negatively, but a change of radius acts
            // through n with the same sign for both.
            const double v = first ? columns[i][0][c] + r * columns[i][1][c] + dr * n[c]
                                   : -columns[i][0][c] - r * columns[i][1][c] + dr * n[c];
            j.Set(c, col, v);
        }
        ++col;
    }
    if (m_variable) {
        // Spine column of the three centre rows.
        double drs = sp.slope;
        // In chord mode the radius follows the law's slope scaled by m, and also the turning of
        // projected normals, which changes q.
        if (m_chordMode) {
            drs = m > 0.0 ? sp.slope * m : 0.0;
            if (m > 0.0 && m_spinePlaneProjection) {
                drs += m * m * m * m_chord * (Dot3(a.N, sp.W2s) + Dot3(sp.W1s, b.N));
            }
        }
        for (int c = 0; c < 3; ++c) {
            double v = drs * n[c];
            if (m_spinePlaneProjection) {
                v += r * (sp.W1s[c] - sp.W2s[c]);
            }
            j.Set(c, 3, v);
        }
        // Fourth row.
        double M[3], D[3], C[3];
        // Recomputed from the sides at hand, so the fourth row does not depend on which point
        // Evaluate last saw.
        for (int c = 0; c < 3; ++c) {
            M[c] = (a.P[c] + b.P[c]) / 2;
        }
        Vec3Subtract(sp.S, M, D);
        Vec3Cross(a.N, b.N, C);
        col = 0;
        for (int i = 0; i < 4; ++i) {
            if (!m_free[i]) {
                continue;
            }
            const bool first = i < 2;
            const double* Px = columns[i][0];
            const double* Nx = columns[i][1];
            double v;
            if (m_spineTangentPlane) {
                // The mid point moves by half of a contact's movement, hence the 0.5.
                v = -0.5 * Dot3(sp.T, Px);
            } else {
                double Cx[3];
                if (first) {
                    Vec3Cross(Nx, b.N, Cx);
                } else {
                    Vec3Cross(a.N, Nx, Cx);
                }
                v = Dot3(Cx, D) - 0.5 * Dot3(C, Px);
            }
            j.Set(3, col, v);
            ++col;
        }
        double vs;
        if (m_spineTangentPlane) {
            // The exact entry is T·T + T1·D. With tt = 4 and h = 3.9 the cap makes h 3.6 and the
            // entry 0.4 instead of 0.1; the residual itself is untouched.
            const double tt = Dot3(sp.T, sp.T);
            double h = -Dot3(sp.T1, D);
            if (!m_spinePlaneProjection && h > 0.9 * tt) {
                // Keeps the diagonal entry away from zero where the spine
                // bends towards the section.
                h = 0.9 * tt;
            }
            vs = tt - h;
        } else {
            vs = Dot3(C, sp.T);
            if (m_spinePlaneProjection) {
                // The projected normals turn with the spine as well.
                double c1[3], c2[3];
                Vec3Cross(sp.W1s, b.N, c1);
                Vec3Cross(a.N, sp.W2s, c2);
                vs += Dot3(c1, D) + Dot3(c2, D);
            }
        }
        j.Set(3, 3, vs);
    }
    // Counts Jacobians, not residual evaluations; IsDone takes its limits and its margin from it.
    ++iterationCounter;
}

// With a domain of [0, 1], -0.2 becomes 0. k advances on free parameters only, matching
// FullParameters, and the spine parameter is not clipped.
void KrxRadiusOrChordEdgeFunc::KeepInDomain(double* x) {
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        if (!m_free[i]) {
            continue;
        }
        const double* d = (i < 2 ? m_firstDomain : m_secondDomain) + (i % 2 == 0 ? 0 : 2);
        // A domain not set (empty, or not finite) bounds nothing.
        if (d[0] < d[1] && std::isfinite(d[0]) && std::isfinite(d[1])) {
            x[k] = std::min(std::max(x[k], d[0]), d[1]);
        }
        ++k;
    }
}

// True tells the solve to stop; it does not mean a section was found. Both domains must be set
// beforehand, as the bounds are used here as they stand.
bool KrxRadiusOrChordEdgeFunc::IsDone() {
    if (m_degenerate) {
        return true;
    }
    if (iterationCounter > 12) {
        return true;
    }
    if (iterationCounter > 7 && m_residualNorm > 1.0) {
        return true;
    }
    // For an edge range of length 2 the margin is 20 before the first Jacobian, 2 after one and
    // 0.02 after three, so early overshoots are tolerated. The other surface's parameters get the
    // same margin.
    const double e = std::pow(0.1, iterationCounter) * 10.0 * (m_edgeHigh - m_edgeLow);
    if (m_edgeParameter < m_edgeLow - e || m_edgeParameter > m_edgeHigh + e) {
        return true;
    }
    const double* d = m_otherDomain;
    return m_otherUV[0] < d[0] - e || m_otherUV[0] > d[1] + e || m_otherUV[1] < d[2] - e || m_otherUV[1] > d[3] + e;
}

/*
 * Supplies the section equations for tracing fillets, one class for a held curve against a free
 * surface and one for two held curves. Snap moves approximate unknowns onto the equations;
 * Evaluate then gives contacts, centre and derivatives along the solution curve, scaled so that
 * the middle curve (P1 + P2) / 2 has unit speed. With a free surface, Snap keeps t and solves
 * against the point left by StoreHeldPoint, which has to run first; with two curves it solves for
 * all the unknowns. An unusable section sets the last snap code to 0, which SnapAndEvaluate turns
 * into false.
 */
#include "kernel/fillets/KrxHoldCurveFunc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxSectionAlgebra.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross3(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void Negate3(double* v) {
    v[0] = -v[0];
    v[1] = -v[1];
    v[2] = -v[2];
}

// Points P1, P2, C (and their derivatives) of two trace points agree within
// the tolerance; n unknowns, v values per level.
bool SameSectionPoints(const double* a, const double* b, int n, int v, double tolerance) {
    const double tol2 = tolerance * tolerance;
    // The levels are value, first and second derivative. The offset skips the n unknowns, so
    // points with different parameters but the same geometry match, and a radius stored after C
    // isn't compared. With n = 3 and v = 13, the first derivative of P2 starts at 13 + 3 + 3 = 19.
    for (int level = 0; level < 3; ++level) {
        for (int p = 0; p < 3; ++p) {
            const int o = level * v + n + 3 * p;
            const double dx = a[o] - b[o], dy = a[o + 1] - b[o + 1], dz = a[o + 2] - b[o + 2];
            if (dx * dx + dy * dy + dz * dz > tol2) {
                return false;
            }
        }
    }
    return true;
}

// Step along the middle curve (P1 + P2) / 2; 0 when the two points' middle
// curves run against each other.
double MiddleStepLength(const double* a, const double* b, int n, int v) {
    double ma[3], ta[3], mb[3], tb[3];
    for (int i = 0; i < 3; ++i) {
        ma[i] = (a[n + i] + a[n + 3 + i]) / 2;
        ta[i] = (a[v + n + i] + a[v + n + 3 + i]) / 2;
        mb[i] = (b[n + i] + b[n + 3 + i]) / 2;
        tb[i] = (b[v + n + i] + b[v + n + 3 + i]) / 2;
    }
    if (Dot3(ta, tb) <= 0.0) {
        return 0.0;
    }
    return KrxFilletSnapperFunc::ComputeStepLength(ma, ta, mb, tb, 1.0);
}

// The box holds u0, u1, v0, v1 in that order, and a point exactly on an edge counts as inside.
bool OutsideBox(const double* uv, const double* box) {
    return uv[0] < box[0] || uv[0] > box[1] || uv[1] < box[2] || uv[1] > box[3];
}

// Domain class of two contacts' surface parameters (last snap converged).
int ClassifyContacts(const double* uv1, const double* box1, const double* uv2, const double* box2) {
    // Entries 0 to 3 of a box are the inner range, 4 to 7 the outer one. One contact beyond its
    // outer range is enough for 2, while 1 needs both contacts beyond their inner ranges: with uv1
    // past its inner edge and uv2 inside, the result is still 0.
    if (OutsideBox(uv1, box1 + 4) || OutsideBox(uv2, box2 + 4)) {
        return 2;
    }
    if (OutsideBox(uv1, box1) && OutsideBox(uv2, box2)) {
        return 1;
    }
    return 0;
}

// Radius of coinciding normals: no section.
constexpr double kParallelNormals = 1e-24;

}  // namespace

// ===========================================================================
// Hold curve against a free surface

// Both sides as functions of the three unknowns: points and oriented normals
// with their first partials [j] and second partials [j][k].
struct KrxHoldCurveFunc::Jet {
    // The indices are side, then unknown, then coordinate. An unknown is its place in x, so
    // Pj[1][0] is the derivative of P2 by x[0] in both layouts.
    double P[2][3];
    double n[2][3];
    double Pj[2][3][3];
    double nj[2][3][3];
    double Pjk[2][3][3][3];
    double njk[2][3][3][3];
};

KrxHoldCurveFunc::KrxHoldCurveFunc() = default;
KrxHoldCurveFunc::~KrxHoldCurveFunc() = default;

// Drops the first surface and the second curve, the two objects that can't stand beside a first
// held curve. A second surface set earlier stays, so the two sides can be set in either order.
void KrxHoldCurveFunc::SetFirstHoldCurve(KrxNurbsPCurve* curve, bool keepSide) {
    m_firstCurve = curve;
    m_firstSurface = nullptr;
    m_secondCurve = nullptr;
    m_flipFirst = !keepSide;
}

void KrxHoldCurveFunc::SetFirstSurface(KrxNurbsDiPar* surface, bool keepSide) {
    m_firstSurface = surface;
    m_firstCurve = nullptr;
    m_secondSurface = nullptr;
    m_flipFirst = !keepSide;
}

void KrxHoldCurveFunc::SetSecondHoldCurve(KrxNurbsPCurve* curve, bool keepSide) {
    m_secondCurve = curve;
    m_secondSurface = nullptr;
    m_firstCurve = nullptr;
    m_flipSecond = !keepSide;
}

void KrxHoldCurveFunc::SetSecondSurface(KrxNurbsDiPar* surface, bool keepSide) {
    m_secondSurface = surface;
    m_secondCurve = nullptr;
    m_firstSurface = nullptr;
    m_flipSecond = !keepSide;
}

// There are three residuals but two unknowns, since t isn't solved for. The radius is chosen so
// that the residual is perpendicular to n1 - n2, which leaves two independent conditions.
void KrxHoldCurveFunc::CreateSnappingSolver(bool checkJacobian) { ReplaceSnappingSolver(3, 2, checkJacobian); }

void KrxHoldCurveFunc::ProjectOntoSpinePlane(const double* t, double* n, double* na, double* nb, const double* ts,
                                             double* Ws, double* naa, double* nab, double* nbb, const double* tss,
                                             double* Was, double* Wbs, double* Wss) const {
    ::ProjectOntoSpinePlane(t, n, na, nb, ts, Ws, naa, nab, nbb, tss, Was, Wbs, Wss);
}

// Fixes the held side for the solve that follows: EvaluateResiduals and the Jacobian branch of
// Evaluate are given only (u, v) and read these members. The tangent is refreshed only with
// projection on, the one case in which they use it.
void KrxHoldCurveFunc::StoreHeldPoint(double t) {
    KrxNurbsPCurve* curve = HeldCurve();
    if (curve == nullptr || FreeSurface() == nullptr) {
        throw HevKrException();
    }
    double d1[3] = {0, 0, 0};
    curve->EvaluateWithSurfaceFrame(t, true, m_heldPoint, m_heldNormal, d1);
    if (FlipHeld()) {
        Negate3(m_heldNormal);
    }
    if (m_projection) {
        const double len = std::sqrt(Dot3(d1, d1));
        // A tangent of no length is kept as it is.
        for (int i = 0; i < 3; ++i) {
            m_heldTangent[i] = len >= 1e-12 ? d1[i] / len : d1[i];
        }
    }
}

// The solver gets a pointer into x, so the result appears in place: of (t1, u2, v2) it sees only
// the last two.
void KrxHoldCurveFunc::Snap(double* x) {
    StoreHeldPoint(x[HeldIndex()]);
    // t stays; the solver moves the free surface's (u, v).
    RunSnappingSolver(HeldIndex() == 0 ? x + 1 : x);
}

// Evaluate reports a missing section by setting the snap code to 0 without an exception, so the
// base call's result alone doesn't show it.
bool KrxHoldCurveFunc::SnapAndEvaluate(double* values, double* d1, double* d2) {
    return KrxFilletSnapperFunc::SnapAndEvaluate(values, d1, d2) && m_lastSnapCode != 0;
}

bool KrxHoldCurveFunc::SnapAndEvaluateFirst(double* values, double* d1, double* d2) {
    return KrxFilletSnapperFunc::SnapAndEvaluateFirst(values, d1, d2) && m_lastSnapCode != 0;
}

// Takes all three unknowns and refreshes the held point first; EvaluateResiduals alone would
// measure against the t stored last.
void KrxHoldCurveFunc::EvaluateResidualsFull(const double* x, double* f) {
    StoreHeldPoint(x[HeldIndex()]);
    EvaluateResiduals(HeldIndex() == 0 ? x + 1 : x, f);
}

void KrxHoldCurveFunc::EvaluateResiduals(const double* uv, double* f) {
    CountResiduals();
    KrxNurbsDiPar* surface = FreeSurface();
    if (surface == nullptr || HeldCurve() == nullptr) {
        throw HevKrException();
    }
    double S[3], N[3], Su[3], Sv[3], Nu[3], Nv[3];
    surface->EvaluateNormalDerivativesSided(uv, true, true, S, N, Su, Sv, Nu, Nv, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    if (FlipFree()) {
        Negate3(N);
    }
    if (m_projection) {
        ::ProjectOntoSpinePlane(m_heldTangent, N, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr);
    }
    const bool heldFirst = HeldIndex() == 0;
    const double* P1 = heldFirst ? m_heldPoint : S;
    const double* P2 = heldFirst ? S : m_heldPoint;
    const double* n1 = heldFirst ? m_heldNormal : N;
    const double* n2 = heldFirst ? N : m_heldNormal;
    double D[3], d[3];
    for (int i = 0; i < 3; ++i) {
        D[i] = P1[i] - P2[i];
        d[i] = n1[i] - n2[i];
    }
    const double dd = Dot3(d, d);
    // Equal normals leave the radius undetermined. The limit applies to the squared length, so it
    // stands for |n1 - n2| = 1e-12, and the negated test catches NaN as well.
    if (!(dd > kParallelNormals)) {
        throw HevKrException();
    }
    // This r makes |D + r d| smallest, and the residual vanishes when both normals lead to one
    // centre. With P1 = (-2, 0, 0), n1 = (1, 0, 0), P2 = (0, -2, 0) and n2 = (0, 1, 0), D = (-2,
    // 2, 0) and d = (1, -1, 0), so r = 4 / 2 = 2 and f = 0.
    const double r = -Dot3(D, d) / dd;
    for (int i = 0; i < 3; ++i) {
        f[i] = D[i] + r * d[i];
    }
}

void KrxHoldCurveFunc::EvaluateJet(const double* x, bool second, Jet& jet) const {
    // Zero is the right value for the partials that aren't written below: the held side doesn't
    // depend on u or v, nor the free surface's point on t.
    std::memset(&jet, 0, sizeof(Jet));
    KrxNurbsPCurve* curve = HeldCurve();
    KrxNurbsDiPar* surface = FreeSurface();
    if (curve == nullptr || surface == nullptr) {
        throw HevKrException();
    }
    const int h = HeldIndex();
    // The free pair takes the places that t leaves: h = 0 gives 1 and 2, h = 2 gives 0 and 1.
    const int f0 = h == 0 ? 1 : 0, f1 = f0 + 1;
    const int hs = h == 0 ? 0 : 1, fs = 1 - hs;  // sides of the held curve and of the free surface

    double C[3], Nh[3], C1[3], dN[3], C2[3], d2N[3], C3[3];
    std::fill(d2N, d2N + 3, 0.0);
    std::fill(C3, C3 + 3, 0.0);
    // C2 is requested even for first derivatives, because the projection needs the change of the
    // tangent C1 to give Wt.
    if (!curve->EvaluateWithSurfaceFrame(x[h], true, C, Nh, C1, dN, C2, second ? d2N : nullptr,
                                         second ? C3 : nullptr)) {
        throw HevKrException();
    }
    if (FlipHeld()) {
        Negate3(Nh);
        Negate3(dN);
        Negate3(d2N);
    }
    const double uv[2] = {x[f0], x[f1]};
    double S[3], N[3], Su[3], Sv[3], Nu[3], Nv[3];
    double Suu[3] = {0, 0, 0}, Suv[3] = {0, 0, 0}, Svv[3] = {0, 0, 0};
    double Nuu[3] = {0, 0, 0}, Nuv[3] = {0, 0, 0}, Nvv[3] = {0, 0, 0};
    if (!surface->EvaluateNormalDerivativesSided(uv, true, true, S, N, Su, Sv, Nu, Nv, second ? Suu : nullptr,
                                                 second ? Suv : nullptr, second ? Svv : nullptr,
                                                 second ? Nuu : nullptr, second ? Nuv : nullptr,
                                                 second ? Nvv : nullptr)) {
        throw HevKrException();
    }
    if (FlipFree()) {
        for (double* v : {N, Nu, Nv, Nuu, Nuv, Nvv}) {
            Negate3(v);
        }
    }
    double Wt[3] = {0, 0, 0}, Wut[3] = {0, 0, 0}, Wvt[3] = {0, 0, 0}, Wtt[3] = {0, 0, 0};
    // Projecting with the held curve's tangent makes the free normal depend on t. Wt, Wut, Wvt and
    // Wtt carry that dependence and stay zero without projection.
    if (m_projection) {
        if (second) {
            ::ProjectOntoSpinePlane(C1, N, Nu, Nv, C2, Wt, Nuu, Nuv, Nvv, C3, Wut, Wvt, Wtt);
        } else {
            ::ProjectOntoSpinePlane(C1, N, Nu, Nv, C2, Wt, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr);
        }
    }
    auto put = [](double* to, const double* from) { std::copy(from, from + 3, to); };
    put(jet.P[hs], C);
    put(jet.n[hs], Nh);
    put(jet.Pj[hs][h], C1);
    put(jet.nj[hs][h], dN);
    put(jet.Pjk[hs][h][h], C2);
    put(jet.njk[hs][h][h], d2N);
    put(jet.P[fs], S);
    put(jet.n[fs], N);
    put(jet.Pj[fs][f0], Su);
    put(jet.Pj[fs][f1], Sv);
    put(jet.nj[fs][f0], Nu);
    put(jet.nj[fs][f1], Nv);
    put(jet.nj[fs][h], Wt);
    put(jet.Pjk[fs][f0][f0], Suu);
    put(jet.Pjk[fs][f0][f1], Suv);
    // Mixed partials are stored in both orders because the quadratic sums in Evaluate run over the
    // full 3 x 3 table.
    put(jet.Pjk[fs][f1][f0], Suv);
    put(jet.Pjk[fs][f1][f1], Svv);
    put(jet.njk[fs][f0][f0], Nuu);
    put(jet.njk[fs][f0][f1], Nuv);
    put(jet.njk[fs][f1][f0], Nuv);
    put(jet.njk[fs][f1][f1], Nvv);
    put(jet.njk[fs][f0][h], Wut);
    put(jet.njk[fs][h][f0], Wut);
    put(jet.njk[fs][f1][h], Wvt);
    put(jet.njk[fs][h][f1], Wvt);
    put(jet.njk[fs][h][h], Wtt);
}

// Serves two kinds of call. With jOut set, x is just the pair (u, v) and the other outputs are
// left alone. Otherwise x holds all three unknowns and the held side is evaluated afresh at its t,
// whatever StoreHeldPoint kept. Outputs passed as null are skipped, and the work stops early when
// no derivative is wanted.
void KrxHoldCurveFunc::Evaluate(const double* x, KrxFullMatrix* jOut, double* tangent, double* curvature,
                                double* data, double* dataD1, double* dataD2) {
    CountEvaluation();
    if (jOut != nullptr) {
        // The snapping solver's Jacobian in (u, v) at the stored held point.
        KrxNurbsDiPar* surface = FreeSurface();
        if (surface == nullptr || HeldCurve() == nullptr) {
            throw HevKrException();
        }
        double S[3], N[3], Su[3], Sv[3], Nu[3], Nv[3];
        surface->EvaluateNormalDerivativesSided(x, true, true, S, N, Su, Sv, Nu, Nv, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, nullptr);
        if (FlipFree()) {
            for (double* v : {N, Nu, Nv}) {
                Negate3(v);
            }
        }
        if (m_projection) {
            ::ProjectOntoSpinePlane(m_heldTangent, N, Nu, Nv, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr);
        }
        const bool heldFirst = HeldIndex() == 0;
        const double sign = heldFirst ? -1.0 : 1.0;  // the free surface enters D and d with this sign
        double D[3], d[3];
        for (int i = 0; i < 3; ++i) {
            D[i] = heldFirst ? m_heldPoint[i] - S[i] : S[i] - m_heldPoint[i];
            d[i] = heldFirst ? m_heldNormal[i] - N[i] : N[i] - m_heldNormal[i];
        }
        const double dd = Dot3(d, d);
        if (!(dd > kParallelNormals)) {
            throw HevKrException();
        }
        const double r = -Dot3(D, d) / dd;
        // The stop is only a request; the Jacobian is still filled for this call.
        if (r < 1e-5) {
            RequestStop();
        }
        jOut->Resize(3, 2, false);
        const double* Sj[2] = {Su, Sv};
        const double* Nj[2] = {Nu, Nv};
        for (int c = 0; c < 2; ++c) {
            double Dj[3], dj[3];
            for (int i = 0; i < 3; ++i) {
                Dj[i] = sign * Sj[c][i];
                dj[i] = sign * Nj[c][i];
            }
            // Follows from differentiating r |d|^2 = -(D . d), which gives r' |d|^2 + 2 r (d . d')
            // = -(D' . d + D . d').
            const double drj = -(Dot3(Dj, d) + Dot3(D, dj) + 2.0 * r * Dot3(d, dj)) / dd;
            for (int i = 0; i < 3; ++i) {
                jOut->Set(i, c, Dj[i] + r * dj[i] + drj * d[i]);
            }
        }
        return;
    }

    const bool second = curvature != nullptr || dataD2 != nullptr;
    Jet jet;
    EvaluateJet(x, second, jet);
    const double* P1 = jet.P[0];
    const double* P2 = jet.P[1];
    const double* n1 = jet.n[0];
    const double* n2 = jet.n[1];
    double D[3], d[3];
    for (int i = 0; i < 3; ++i) {
        D[i] = P1[i] - P2[i];
        d[i] = n1[i] - n2[i];
    }
    const double dd = Dot3(d, d);
    if (!(dd > kParallelNormals)) {
        throw HevKrException();
    }
    const double r = -Dot3(D, d) / dd;
    if (!(r >= 1e-6)) {
        // The contacts lie on the wrong sides of each other, or touch: no
        // section here.
        m_lastSnapCode = 0;
        return;
    }
    m_radius = r;
    if (data != nullptr) {
        for (int i = 0; i < 3; ++i) {
            data[i] = P1[i];
            data[3 + i] = P2[i];
            // At an exact solution P1 + r n1 and P2 + r n2 are the same centre; the mean shares
            // out whatever residual the solver left.
            data[6 + i] = 0.5 * ((P1[i] + r * n1[i]) + (P2[i] + r * n2[i]));
        }
        data[9] = r;
    }
    if (tangent == nullptr && curvature == nullptr && dataD1 == nullptr && dataD2 == nullptr) {
        return;
    }

    // Partials of D, d, r and R by the unknowns.
    double Dj[3][3], dj[3][3], drj[3], Rj[3][3];
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            Dj[j][i] = jet.Pj[0][j][i] - jet.Pj[1][j][i];
            dj[j][i] = jet.nj[0][j][i] - jet.nj[1][j][i];
        }
        drj[j] = -(Dot3(Dj[j], d) + Dot3(D, dj[j]) + 2.0 * r * Dot3(d, dj[j])) / dd;
        for (int i = 0; i < 3; ++i) {
            Rj[j][i] = Dj[j][i] + r * dj[j][i] + drj[j] * d[i];
        }
    }
    // Frame of the section: B along n1 x n2, Dh along the chord, A = B x Dh.
    double nx[3], B[3], A[3], Dh[3];
    Cross3(n1, n2, nx);
    const double nxLength = std::sqrt(Dot3(nx, nx));
    // The capped inverses here and for D keep the frame finite when a vector vanishes; B or Dh
    // then comes out short instead of unit length.
    const double inverseB = nxLength > 1e-8 ? 1.0 / nxLength : 1e8;
    const double DLength = std::sqrt(Dot3(D, D));
    const double inverseD = DLength >= 1e-12 ? 1.0 / DLength : 1e12;
    for (int i = 0; i < 3; ++i) {
        B[i] = nx[i] * inverseB;
        Dh[i] = D[i] * inverseD;
    }
    // Supports with parallel normals (walls facing each other) span no
    // frame: B then runs along the held curve, normal to the chord, and
    // stays put along the trace.
    bool frameAlongHeldCurve = false;
    // For walls with n1 = (1, 0, 0) and n2 = (-1, 0, 0) that are 4 apart, n1 x n2 is zero although
    // d = (2, 0, 0) still gives a sound radius of 8 / 4 = 2. Only the frame needs a substitute,
    // and removing the chord's part from the tangent keeps B perpendicular to Dh.
    if (!(nxLength > 1e-8)) {
        const double* T = jet.Pj[HeldIndex() == 0 ? 0 : 1][HeldIndex()];
        double Tn[3];
        const double TDh = Dot3(T, Dh);
        for (int i = 0; i < 3; ++i) Tn[i] = T[i] - TDh * Dh[i];
        const double TnLength = std::sqrt(Dot3(Tn, Tn));
        if (TnLength > 1e-12) {
            for (int i = 0; i < 3; ++i) B[i] = Tn[i] / TnLength;
            frameAlongHeldCurve = true;
        }
    }
    Cross3(B, Dh, A);
    double M[6];
    // At a solution R stays perpendicular to d, which is parallel to the chord, so its partials
    // have no part along Dh. The components along A and B therefore hold the whole system: two
    // equations in three unknowns, row A in M[0..2] and row B in M[3..5].
    for (int j = 0; j < 3; ++j) {
        M[j] = Dot3(A, Rj[j]);
        M[3 + j] = Dot3(B, Rj[j]);
    }
    m_jacobian.Resize(2, 3, false);
    for (int j = 0; j < 3; ++j) {
        m_jacobian.Set(0, j, M[j]);
        m_jacobian.Set(1, j, M[3 + j]);
    }
    double xp[3];
    // The cross product is perpendicular to both rows, so a step along it keeps both equations to
    // first order. That makes it the direction of the solution curve.
    Cross3(M, M + 3, xp);
    // Unit speed of the middle curve, running along n1 x n2.
    auto along = [&](const double (*Xj)[3], const double* v, double* out) {
        for (int i = 0; i < 3; ++i) {
            out[i] = Xj[0][i] * v[0] + Xj[1][i] * v[1] + Xj[2][i] * v[2];
        }
    };
    double P1p[3], P2p[3], Mp[3];
    along(jet.Pj[0], xp, P1p);
    along(jet.Pj[1], xp, P2p);
    for (int i = 0; i < 3; ++i) {
        Mp[i] = 0.5 * (P1p[i] + P2p[i]);
    }
    const double MpLength = std::sqrt(Dot3(Mp, Mp));
    double scale = MpLength > 1e-10 ? 1.0 / MpLength : 1e10;
    // The sign of a null vector is arbitrary, so B decides it, which keeps neighbouring points
    // running the same way. With parallel normals B follows the held curve's own direction
    // instead.
    if (Dot3(Mp, B) < 0.0) {
        scale = -scale;
    }
    for (double& v : xp) {
        v *= scale;
    }
    // The rails computed above belong to the unscaled x', so they are formed again after scaling.
    along(jet.Pj[0], xp, P1p);
    along(jet.Pj[1], xp, P2p);
    for (int i = 0; i < 3; ++i) {
        Mp[i] = 0.5 * (P1p[i] + P2p[i]);
    }
    double n1p[3], n2p[3], Dp[3], dp[3];
    along(jet.nj[0], xp, n1p);
    along(jet.nj[1], xp, n2p);
    along(Dj, xp, Dp);
    along(dj, xp, dp);
    const double rp = drj[0] * xp[0] + drj[1] * xp[1] + drj[2] * xp[2];
    if (tangent != nullptr) {
        std::copy(xp, xp + 3, tangent);
    }
    if (dataD1 != nullptr) {
        for (int i = 0; i < 3; ++i) {
            dataD1[i] = P1p[i];
            dataD1[3 + i] = P2p[i];
            // Product rule on half of P1 + P2 + r (n1 + n2), the centre stored in data.
            dataD1[6 + i] = 0.5 * (P1p[i] + P2p[i] + r * (n1p[i] + n2p[i]) + rp * (n1[i] + n2[i]));
        }
        dataD1[9] = rp;
    }
    if (!second) {
        return;
    }

    // Second-order parts along x' (terms quadratic in x').
    auto quadratic = [&](const double (*Xjk)[3][3], double* out) {
        for (int i = 0; i < 3; ++i) {
            double s = 0.0;
            for (int j = 0; j < 3; ++j) {
                for (int k = 0; k < 3; ++k) {
                    s += Xjk[j][k][i] * xp[j] * xp[k];
                }
            }
            out[i] = s;
        }
    };
    // A second derivative along the trace is this quadratic part plus the first partials times
    // x''. The second part has to wait until x'' is solved for, so the names ending in q hold only
    // the first.
    double P1q[3], P2q[3], n1q[3], n2q[3], qD[3], qd[3];
    quadratic(jet.Pjk[0], P1q);
    quadratic(jet.Pjk[1], P2q);
    quadratic(jet.njk[0], n1q);
    quadratic(jet.njk[1], n2q);
    for (int i = 0; i < 3; ++i) {
        qD[i] = P1q[i] - P2q[i];
        qd[i] = n1q[i] - n2q[i];
    }
    // Second derivative of r with x'' taken as zero, found by differentiating r |d|^2 = -(D . d)
    // twice. The share of x'' is added later, in rs.
    const double rq = -(Dot3(qD, d) + 2.0 * Dot3(Dp, dp) + Dot3(D, qd) + 4.0 * rp * Dot3(d, dp) +
                        2.0 * r * (Dot3(dp, dp) + Dot3(d, qd))) /
                      dd;
    double R2[3], R1[3];
    for (int i = 0; i < 3; ++i) {
        // R2 is the second derivative of D + r d without its x'' part, and R1 the full first
        // derivative.
        R2[i] = qD[i] + rq * d[i] + 2.0 * rp * dp[i] + r * qd[i];
        R1[i] = Dp[i] + rp * d[i] + r * dp[i];
    }
    // Derivatives of the frame along x'.
    double Dhp[3], nxp[3], Bp[3], Ap[3], t1[3], t2[3];
    const double DpDh = Dot3(Dp, Dh);
    for (int i = 0; i < 3; ++i) {
        // The derivative of a unit vector has no part along the vector itself, so that part is
        // taken out before dividing by the length.
        Dhp[i] = (Dp[i] - DpDh * Dh[i]) * inverseD;
    }
    Cross3(n1p, n2, t1);
    Cross3(n1, n2p, t2);
    for (int i = 0; i < 3; ++i) {
        nxp[i] = (t1[i] + t2[i]) * inverseB;
    }
    const double nxpB = Dot3(nxp, B);
    for (int i = 0; i < 3; ++i) {
        // The substitute frame treats B as constant. Otherwise B turns with n1 x n2, and its part
        // along B is removed as for the chord.
        Bp[i] = frameAlongHeldCurve ? 0.0 : nxp[i] - nxpB * B[i];
    }
    Cross3(B, Dhp, t1);
    Cross3(Bp, Dh, t2);
    for (int i = 0; i < 3; ++i) {
        Ap[i] = t1[i] + t2[i];
    }
    const double ApA = Dot3(Ap, A);
    for (int i = 0; i < 3; ++i) {
        Ap[i] -= ApA * A[i];
    }
    // Differentiating A . R' = 0 along the trace gives A . (R2 + Rj x'') + A' . R1 = 0, and the
    // same with B. Moving the known terms to the right leaves M x'' = rhs.
    const double rhs[2] = {-(Dot3(A, R2) + Dot3(Ap, R1)), -(Dot3(B, R2) + Dot3(Bp, R1))};
    double xs[3];
    // Two equations don't fix three values: a multiple of x' can be added to x'' without changing
    // M x''. The solve returns one choice, and the unit speed condition below settles the
    // multiple.
    KrxMinimumNormSolve(M, 2, 3, rhs, xs);
    double P1s[3], P2s[3];
    auto railSecond = [&]() {
        along(jet.Pj[0], xs, P1s);
        along(jet.Pj[1], xs, P2s);
        for (int i = 0; i < 3; ++i) {
            P1s[i] += P1q[i];
            P2s[i] += P2q[i];
        }
    };
    railSecond();
    double Ms[3];
    for (int i = 0; i < 3; ++i) {
        Ms[i] = 0.5 * (P1s[i] + P2s[i]);
    }
    // At unit speed the middle curve's first and second derivatives are perpendicular. Adding c x'
    // to x'' adds c Mp to Ms, so with Mp = (1, 0, 0) and Ms = (0.3, 2, 0), c = -0.3 turns Ms into
    // (0, 2, 0).
    const double c = -Dot3(Mp, Ms);
    for (int j = 0; j < 3; ++j) {
        xs[j] += c * xp[j];
    }
    // The corrected x'' changes the rails' second derivatives, so they must be formed again before
    // they are stored.
    railSecond();
    double n1s[3], n2s[3];
    along(jet.nj[0], xs, n1s);
    along(jet.nj[1], xs, n2s);
    for (int i = 0; i < 3; ++i) {
        n1s[i] += n1q[i];
        n2s[i] += n2q[i];
    }
    const double rs = rq + drj[0] * xs[0] + drj[1] * xs[1] + drj[2] * xs[2];
    if (curvature != nullptr) {
        std::copy(xs, xs + 3, curvature);
    }
    if (dataD2 != nullptr) {
        for (int i = 0; i < 3; ++i) {
            dataD2[i] = P1s[i];
            dataD2[3 + i] = P2s[i];
            dataD2[6 + i] = 0.5 * (P1s[i] + P2s[i] + r * (n1s[i] + n2s[i]) + 2.0 * rp * (n1p[i] + n2p[i]) +
                                   rs * (n1[i] + n2[i]));
        }
        dataD2[9] = rs;
    }
}

bool KrxHoldCurveFunc::IsSamePoint(const double* a, const double* b) const {
    // Three unknowns, then P1, P2, C and r, make 13 values a level.
    return SameSectionPoints(a, b, 3, 13, m_tolerance);
}

double KrxHoldCurveFunc::GetStepLength(const double* a, const double* b) const {
    return MiddleStepLength(a, b, 3, 13);
}

int KrxHoldCurveFunc::ClassifyPoint(const double* x) const {
    // Code 3 covers a point that didn't converge, for which the contacts mean nothing; 0 to 2 come
    // from the domains.
    if (m_lastSnapCode != 1) {
        return 3;
    }
    KrxNurbsPCurve* curve = HeldCurve();
    if (curve == nullptr) {
        return 3;
    }
    const int h = HeldIndex();
    double held[2];
    // The held side has only t, so its (u, v) is read from the parameter curve and both contacts
    // can be compared with surface domains.
    curve->EvaluateParameterCurve(x[h], true, held);
    const double* uv1 = h == 0 ? held : x;
    const double* uv2 = h == 0 ? x + 1 : held;
    return ClassifyContacts(uv1, m_firstDomain, uv2, m_secondDomain);
}

// ===========================================================================
// Two held curves

// Curve points, their derivatives by their own parameters, the oriented (and
// projected) normals with their derivatives by the curve parameter (t) and
// the spine parameter (w), and the spine.
struct KrxHold2CurvesFunc::Sides {
    double P[2][3], C1[2][3], C2[2][3];
    double n[2][3], nt[2][3], ntt[2][3], nw[2][3], ntw[2][3], nww[2][3];
    double S[3], S1[3], S2[3], S3[3];
};

KrxHold2CurvesFunc::KrxHold2CurvesFunc() = default;
KrxHold2CurvesFunc::~KrxHold2CurvesFunc() = default;

void KrxHold2CurvesFunc::SetFirstHoldCurve(KrxNurbsPCurve* curve, bool keepSide) {
    // Sets one side and leaves the other alone, since here both sides are curves.
    m_firstCurve = curve;
    m_flipFirst = !keepSide;
}

void KrxHold2CurvesFunc::SetSecondHoldCurve(KrxNurbsPCurve* curve, bool keepSide) {
    m_secondCurve = curve;
    m_flipSecond = !keepSide;
}

// Turns projection on even for a null spine, in which case EvaluateSides throws. It adds w as a
// fifth unknown, so it has to be called before CreateSnappingSolver picks the system's size.
void KrxHold2CurvesFunc::SetSpine(KrxWire* spine, int /*mode*/) {
    m_spine = spine;
    m_projection = true;
}

// The unknowns are t1, t2 and the distances a and b from the contacts to the centre, with w added
// when there is a spine. Each system has one unknown more than equations, which leaves a curve of
// solutions to trace.
void KrxHold2CurvesFunc::CreateSnappingSolver(bool checkJacobian) {
    if (m_projection) {
        ReplaceSnappingSolver(4, 5, checkJacobian);
    } else {
        ReplaceSnappingSolver(3, 4, checkJacobian);
    }
}

void KrxHold2CurvesFunc::Snap(double* x) { RunSnappingSolver(x); }

bool KrxHold2CurvesFunc::SnapAndEvaluate(double* values, double* d1, double* d2) {
    return KrxFilletSnapperFunc::SnapAndEvaluate(values, d1, d2) && m_lastSnapCode != 0;
}

bool KrxHold2CurvesFunc::SnapAndEvaluateFirst(double* values, double* d1, double* d2) {
    return KrxFilletSnapperFunc::SnapAndEvaluateFirst(values, d1, d2) && m_lastSnapCode != 0;
}

void KrxHold2CurvesFunc::ProjectOntoSpinePlaneSingle(const double* t, double* n, double* na, const double* ts,
                                                     double* Ws, double* naa, const double* tss, double* Was,
                                                     double* Wss) const {
    ::ProjectOntoSpinePlaneSingle(t, n, na, ts, Ws, naa, tss, Was, Wss);
}

void KrxHold2CurvesFunc::EvaluateSides(const double* x, bool second, Sides& s) const {
    std::memset(&s, 0, sizeof(Sides));
    KrxNurbsPCurve* curves[2] = {m_firstCurve, m_secondCurve};
    const bool flips[2] = {m_flipFirst, m_flipSecond};
    if (curves[0] == nullptr || curves[1] == nullptr || (m_projection && m_spine == nullptr)) {
        throw HevKrException();
    }
    if (m_projection) {
        // An open spine gives its tangent extension beyond its ends; a spine
        // that gives nothing at w (no parametrisation, no number) has no
        // section there.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // The zeros left by memset would pass for a spine point at the origin if the call wrote
        // nothing; NaN makes the test below notice it.
        for (double* v : {s.S, s.S1, s.S2, s.S3}) {
            v[0] = v[1] = v[2] = nan;
        }
        m_spine->Evaluate(x[4], s.S, s.S1, s.S2, s.S3);
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(s.S[i]) || !std::isfinite(s.S1[i]) || !std::isfinite(s.S2[i]) ||
                (second && !std::isfinite(s.S3[i]))) {
                throw HevKrException();
            }
        }
    }
    for (int k = 0; k < 2; ++k) {
        if (!curves[k]->EvaluateWithSurfaceFrame(x[k], true, s.P[k], s.n[k], s.C1[k], s.nt[k], s.C2[k],
                                                 second ? s.ntt[k] : nullptr)) {
            throw HevKrException();
        }
        if (flips[k]) {
            Negate3(s.n[k]);
            Negate3(s.nt[k]);
            Negate3(s.ntt[k]);
        }
        if (m_projection) {
            if (second) {
                ::ProjectOntoSpinePlaneSingle(s.S1, s.n[k], s.nt[k], s.S2, s.nw[k], s.ntt[k], s.S3, s.ntw[k],
                                              s.nww[k]);
            } else {
                ::ProjectOntoSpinePlaneSingle(s.S1, s.n[k], s.nt[k], s.S2, s.nw[k], nullptr, nullptr, nullptr,
                                              nullptr);
            }
        }
    }
}

void KrxHold2CurvesFunc::EvaluateResiduals(const double* x, double* f) {
    CountResiduals();
    Sides s;
    EvaluateSides(x, false, s);
    for (int i = 0; i < 3; ++i) {
        // Both normals must lead to the same centre, but a and b may differ. With P1 = (0, 0, 0),
        // n1 = (1, 0, 0), a = 2 and P2 = (2, -3, 0), n2 = (0, 1, 0), b = 3, both sides reach (2,
        // 0, 0) and f = 0.
        f[i] = (s.P[0][i] + x[2] * s.n[0][i]) - (s.P[1][i] + x[3] * s.n[1][i]);
    }
    if (m_projection) {
        double SM[3];
        for (int i = 0; i < 3; ++i) {
            SM[i] = s.S[i] - 0.5 * (s.P[0][i] + s.P[1][i]);
        }
        // Zero when the mid point of the contacts lies in the plane through the spine point at w
        // that is normal to the spine's tangent.
        f[3] = Dot3(s.S1, SM);
    }
}

// Fills j row by row with n columns, so callers need room for 4 x 5 = 20 values. Column order is
// t1, t2, a, b and, with projection, w.
void KrxHold2CurvesFunc::FillJacobian(const double* x, const Sides& s, double* j) const {
    const int n = m_projection ? 5 : 4;
    const double a = x[2], b = x[3];
    for (int i = 0; i < 3; ++i) {
        double* row = j + i * n;
        row[0] = a * s.nt[0][i] + s.C1[0][i];
        row[1] = -(b * s.nt[1][i] + s.C1[1][i]);
        row[2] = s.n[0][i];
        row[3] = -s.n[1][i];
        if (m_projection) {
            // The projected normals turn with the spine's tangent, so the centres depend on w
            // although the contact points don't.
            row[4] = a * s.nw[0][i] - b * s.nw[1][i];
        }
    }
    if (m_projection) {
        double SM[3];
        for (int i = 0; i < 3; ++i) {
            SM[i] = s.S[i] - 0.5 * (s.P[0][i] + s.P[1][i]);
        }
        double* row = j + 3 * n;
        row[0] = -0.5 * Dot3(s.S1, s.C1[0]);
        row[1] = -0.5 * Dot3(s.S1, s.C1[1]);
        row[2] = 0.0;
        row[3] = 0.0;
        // Moving along the spine changes both the tangent and the spine point, hence the two
        // terms. Near the section's plane the second one dominates and keeps w well determined.
        row[4] = Dot3(s.S2, SM) + Dot3(s.S1, s.S1);
    }
}

void KrxHold2CurvesFunc::Evaluate(const double* x, KrxFullMatrix* jOut, double* tangent, double* curvature,
                                  double* data, double* dataD1, double* dataD2) {
    CountEvaluation();
    const int n = m_projection ? 5 : 4;
    const int m = n - 1;
    const bool second = curvature != nullptr || dataD2 != nullptr;
    Sides s;
    EvaluateSides(x, jOut == nullptr && second, s);
    const double a = x[2], b = x[3];
    if (jOut != nullptr) {
        double j[20];
        FillJacobian(x, s, j);
        jOut->Resize(m, n, false);
        for (int r = 0; r < m; ++r) {
            for (int c = 0; c < n; ++c) {
                jOut->Set(r, c, j[r * n + c]);
            }
        }
        if (a < 1e-5 || b < 1e-5) {
            RequestStop();
        }
        return;
    }
    if (a < 1e-5 || b < 1e-5) {
        // The centre lies behind (or on) a support: no section here.
        RequestStop();
        m_lastSnapCode = 0;
        return;
    }
    if (data != nullptr) {
        for (int i = 0; i < 3; ++i) {
            data[i] = s.P[0][i];
            data[3 + i] = s.P[1][i];
            data[6 + i] = 0.5 * ((s.P[0][i] + a * s.n[0][i]) + (s.P[1][i] + b * s.n[1][i]));
        }
    }
    // The derivatives all build on the tangent: with a null tangent, dataD1, curvature and dataD2
    // stay unwritten even if they were passed.
    if (tangent == nullptr) {
        return;
    }
    double j[20];
    FillJacobian(x, s, j);
    m_jacobian.Resize(m, n, false);
    for (int r = 0; r < m; ++r) {
        for (int c = 0; c < n; ++c) {
            m_jacobian.Set(r, c, j[r * n + c]);
        }
    }
    double xp[5] = {0, 0, 0, 0, 0};
    // With one column more than rows, the signed minors give a vector that all rows map to zero,
    // which is the direction of the solution curve.
    KrxNullVectorByMinors(j, m, xp);
    double T1[3], T2[3], Mp[3];
    auto rails = [&]() {
        for (int i = 0; i < 3; ++i) {
            T1[i] = xp[0] * s.C1[0][i];
            T2[i] = xp[1] * s.C1[1][i];
            Mp[i] = 0.5 * (T1[i] + T2[i]);
        }
    };
    rails();
    const double MpLength = std::sqrt(Dot3(Mp, Mp));
    // Rails running against each other can nearly cancel in Mp, so the factor is capped at 1e10.
    double scale = MpLength > 1e-10 ? 1.0 / MpLength : 1e10;
    // Orientation: along n1 x n2 with the rails' common direction, or, when
    // the rails run against each other, that of the rail whose surface bends
    // more along it (the second on a tie).
    double V[3];
    const double l1 = Dot3(T1, T1), l2 = Dot3(T2, T2);
    // A rail that hardly moves has no reliable direction, so it can't count as opposed and the sum
    // decides.
    if (Dot3(T1, T2) >= 0.0 || l1 < 1e-15 || l2 < 1e-15) {
        for (int i = 0; i < 3; ++i) {
            V[i] = T1[i] + T2[i];
        }
    } else {
        double tn1[3], tn2[3];
        for (int i = 0; i < 3; ++i) {
            tn1[i] = xp[0] * s.nt[0][i];
            tn2[i] = xp[1] * s.nt[1][i];
        }
        // Compares T . n' / |T|^2 of the two rails, cross-multiplied to avoid a division. With T1
        // . tn1 = 1, T2 . tn2 = 2 and l1 = l2 = 4, the test reads 8 > 4 and picks T1.
        const bool first = Dot3(T2, tn2) * l1 > Dot3(T1, tn1) * l2;
        std::copy(first ? T1 : T2, (first ? T1 : T2) + 3, V);
    }
    double nx[3];
    Cross3(s.n[0], s.n[1], nx);
    if (Dot3(nx, V) < 0.0) {
        scale = -scale;
    }
    for (int k = 0; k < n; ++k) {
        xp[k] *= scale;
    }
    rails();
    const double ap = xp[2], bp = xp[3], wp = m_projection ? xp[4] : 0.0;
    double an1p[3], bn2p[3];
    for (int i = 0; i < 3; ++i) {
        // Derivative of a n1 by the product rule: the normal changes with t1 and w, the distance
        // with a'. The next line does the same for b n2.
        an1p[i] = a * xp[0] * s.nt[0][i] + ap * s.n[0][i] + a * wp * s.nw[0][i];
        bn2p[i] = b * xp[1] * s.nt[1][i] + bp * s.n[1][i] + b * wp * s.nw[1][i];
    }
    std::copy(xp, xp + n, tangent);
    if (dataD1 != nullptr) {
        for (int i = 0; i < 3; ++i) {
            dataD1[i] = T1[i];
            dataD1[3 + i] = T2[i];
            dataD1[6 + i] = 0.5 * (T1[i] + T2[i] + an1p[i] + bn2p[i]);
        }
    }
    if (!second) {
        return;
    }
    // Second-order parts of the residuals along x'.
    const double t1p = xp[0], t2p = xp[1];
    double Q1[3], Q2[3], rhs[4];
    for (int i = 0; i < 3; ++i) {
        // Second derivative of a n1 with x'' left out; the doubled terms are the mixed products of
        // t1', a' and w'. Q2 is its counterpart for b n2.
        Q1[i] = a * t1p * t1p * s.ntt[0][i] + 2.0 * t1p * ap * s.nt[0][i] + 2.0 * a * t1p * wp * s.ntw[0][i] +
                2.0 * ap * wp * s.nw[0][i] + a * wp * wp * s.nww[0][i];
        Q2[i] = b * t2p * t2p * s.ntt[1][i] + 2.0 * t2p * bp * s.nt[1][i] + 2.0 * b * t2p * wp * s.ntw[1][i] +
                2.0 * bp * wp * s.nw[1][i] + b * wp * wp * s.nww[1][i];
        // J x'' must cancel the quadratic part of the residual, so this is that part with its sign
        // turned: second side minus first.
        rhs[i] = (t2p * t2p * s.C2[1][i] + Q2[i]) - (t1p * t1p * s.C2[0][i] + Q1[i]);
    }
    if (m_projection) {
        double SM[3];
        for (int i = 0; i < 3; ++i) {
            SM[i] = s.S[i] - 0.5 * (s.P[0][i] + s.P[1][i]);
        }
        // The plane equation S1 . SM differentiated twice, with its sign turned. Of the 3 in front
        // of S2 . S1, two come from the doubled product of first derivatives and one from the
        // spine point's own second derivative.
        rhs[3] = wp * t1p * Dot3(s.S2, s.C1[0]) + wp * t2p * Dot3(s.S2, s.C1[1]) +
                 0.5 * t1p * t1p * Dot3(s.S1, s.C2[0]) + 0.5 * t2p * t2p * Dot3(s.S1, s.C2[1]) -
                 wp * wp * (Dot3(s.S3, SM) + 3.0 * Dot3(s.S2, s.S1));
    }
    double xs[5] = {0, 0, 0, 0, 0};
    // As in the other class, x'' is fixed only up to a multiple of x', which the step with c below
    // chooses so that Mp and Ms are perpendicular.
    KrxMinimumNormSolve(j, m, n, rhs, xs);
    double P1s[3], P2s[3];
    auto railSecond = [&]() {
        for (int i = 0; i < 3; ++i) {
            P1s[i] = t1p * t1p * s.C2[0][i] + xs[0] * s.C1[0][i];
            P2s[i] = t2p * t2p * s.C2[1][i] + xs[1] * s.C1[1][i];
        }
    };
    railSecond();
    double Ms[3];
    for (int i = 0; i < 3; ++i) {
        Ms[i] = 0.5 * (P1s[i] + P2s[i]);
    }
    const double c = Dot3(Mp, Ms);
    for (int k = 0; k < n; ++k) {
        xs[k] -= c * xp[k];
    }
    railSecond();
    if (curvature != nullptr) {
        std::copy(xs, xs + n, curvature);
    }
    if (dataD2 != nullptr) {
        // Without a spine xs has only four values in use, so the terms in w are switched off
        // through ws.
        const double ws = m_projection ? xs[4] : 0.0;
        for (int i = 0; i < 3; ++i) {
            const double an1s = Q1[i] + a * xs[0] * s.nt[0][i] + xs[2] * s.n[0][i] + a * ws * s.nw[0][i];
            const double bn2s = Q2[i] + b * xs[1] * s.nt[1][i] + xs[3] * s.n[1][i] + b * ws * s.nw[1][i];
            dataD2[i] = P1s[i];
            dataD2[3 + i] = P2s[i];
            dataD2[6 + i] = 0.5 * (P1s[i] + P2s[i] + an1s + bn2s);
        }
    }
}

bool KrxHold2CurvesFunc::IsSamePoint(const double* a, const double* b) const {
    // The counts are asked for because the layout changes with the spine, which adds an unknown.
    return SameSectionPoints(a, b, GetUnknownCount(), GetValueCount(), m_tolerance);
}

double KrxHold2CurvesFunc::GetStepLength(const double* a, const double* b) const {
    return MiddleStepLength(a, b, GetUnknownCount(), GetValueCount());
}

int KrxHold2CurvesFunc::ClassifyPoint(const double* x) const {
    if (m_lastSnapCode != 1) {
        return 3;
    }
    if (m_firstCurve == nullptr || m_secondCurve == nullptr) {
        return 3;
    }
    double uv1[2], uv2[2];
    // Both contacts are known only by curve parameters, so both go through their parameter curves
    // before the domains are compared.
    m_firstCurve->EvaluateParameterCurve(x[0], true, uv1);
    m_secondCurve->EvaluateParameterCurve(x[1], true, uv2);
    return ClassifyContacts(uv1, m_firstDomain, uv2, m_secondDomain);
}

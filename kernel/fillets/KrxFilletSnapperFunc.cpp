/*
 * Couples a fillet function to the solver that snaps its unknowns, and supplies the geometry
 * helpers around it. The solver holds no equations: it forwards residuals, Jacobian and the stop
 * test to the function that owns it. A solver must be set through ReplaceSnappingSolver before
 * RunSnappingSolver can succeed, and the code of the last run, 0 for failure, decides whether the
 * SnapAndEvaluate methods go on to evaluate. The projection routines turn a normal into the unit
 * vector perpendicular to the spine direction and carry its derivatives along.
 */
#include "kernel/fillets/KrxFilletSnapperFunc.h"

#include <algorithm>
#include <cmath>

#include "kernel/fillets/KrxHoldCurveFunc.h"
#include "kernel/fillets/KrxRadiusOrChordFunc.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

// ---- snapping solver

KrxSnappingSolver::KrxSnappingSolver(KrxFilletSnapperFunc* function, int m, int n)
    : KrxFunctionMN(m, n, 1, -1), m_function(function) {}

void KrxSnappingSolver::Evaluate(const double* x, double* f) { m_function->EvaluateResiduals(x, f); }

// Evaluate serves both the solve and the final evaluation; here only the matrix is asked for and
// the other outputs are null.
void KrxSnappingSolver::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    m_function->Evaluate(x, &j, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// A stop request raised in the function ends the solve through this test.
bool KrxSnappingSolver::IsDone() { return m_function->IsStopRequested(); }

// ---- function base

KrxFilletSnapperFunc::~KrxFilletSnapperFunc() = default;

void KrxFilletSnapperFunc::SetFirstBounds(double u0, double u1, double v0, double v1, double eu0, double eu1,
                                          double ev0, double ev1) {
    const double b[8] = {u0, u1, v0, v1, eu0, eu1, ev0, ev1};
    std::copy(b, b + 8, m_firstDomain);
}

void KrxFilletSnapperFunc::SetSecondBounds(double u0, double u1, double v0, double v1, double eu0, double eu1,
                                           double ev0, double ev1) {
    const double b[8] = {u0, u1, v0, v1, eu0, eu1, ev0, ev1};
    std::copy(b, b + 8, m_secondDomain);
}

// A kind other than 1, 2 or 3 gives an empty pointer, which the caller has to test for.
HevKrRefPtr<KrxFilletSnapperFunc> KrxFilletSnapperFunc::Create(int kind) {
    if (kind == 1) {
        return HevKrRefPtr<KrxFilletSnapperFunc>::Adopt(new KrxRadiusOrChordFunc());
    }
    if (kind == 2) {
        return HevKrRefPtr<KrxFilletSnapperFunc>::Adopt(new KrxHoldCurveFunc());
    }
    if (kind == 3) {
        return HevKrRefPtr<KrxFilletSnapperFunc>::Adopt(new KrxHold2CurvesFunc());
    }
    return HevKrRefPtr<KrxFilletSnapperFunc>();
}

// The arrays hold the snapped unknowns in their first n places and the remaining results from
// place n on. The derivative pointers are offset by n without a null test, so both arrays must be
// supplied. On false only the snap has run and the derivatives are not written.
bool KrxFilletSnapperFunc::SnapAndEvaluate(double* values, double* d1, double* d2) {
    Snap(values);
    if (m_lastSnapCode == 0) {
        return false;
    }
    const int n = GetUnknownCount();
    Evaluate(values, nullptr, d1, d2, values + n, d1 + n, d2 + n);
    return true;
}

// As SnapAndEvaluate, but second derivatives are not asked for, so d2 is ignored and may be null.
bool KrxFilletSnapperFunc::SnapAndEvaluateFirst(double* values, double* d1, double* /*d2*/) {
    Snap(values);
    if (m_lastSnapCode == 0) {
        return false;
    }
    const int n = GetUnknownCount();
    Evaluate(values, nullptr, d1, nullptr, values + n, d1 + n, nullptr);
    return true;
}

void KrxFilletSnapperFunc::StartCounting() {
    m_evaluationCount = 0;
    m_residualCount = 0;
    m_counting = true;
}

// Reading either counter stops the counting but clears neither, so both can be read one after the
// other; StartCounting sets them back to 0.
int KrxFilletSnapperFunc::GetEvaluationCount() {
    m_counting = false;
    return m_evaluationCount;
}

int KrxFilletSnapperFunc::GetResidualCount() {
    m_counting = false;
    return m_residualCount;
}

void KrxFilletSnapperFunc::RunSnappingSolver(double* x) {
    // Cleared before each solve, because a request left from an earlier one would make IsDone true
    // from the start.
    m_stopRequest = false;
    if (!m_solver) {
        m_lastSnapCode = 0;
        return;
    }
    m_lastSnapCode = m_solver->Solve(x);
}

void KrxFilletSnapperFunc::ReplaceSnappingSolver(int m, int n, bool checkJacobian) {
    m_solver.reset();
    m_solver = std::make_unique<KrxSnappingSolver>(this, m, n);
    m_solver->jacobianCheck = checkJacobian;
    // Any code but 0 counts as success, so a fresh solver does not inherit the failure of the one
    // it replaces.
    m_lastSnapCode = 1;
}

// ---- utilities

double KrxFilletSnapperFunc::ComputeStepLength(const double* m0, const double* t0, const double* m1,
                                               const double* t1, double a) {
    // Finds the parameter step h at which the cubic Hermite curve from (m0, t0) to (m1, t1) has
    // speed a at its middle. The derivative there is 1.5 d / h - s / 4, and setting its length to
    // a gives q h^2 + 12 c h - 36 b = 0. For a chord of length 1 with both unit tangents along it
    // and a = 1: b = 1, c = 2, q = 12, e = 1, r = 2, so h = 1.
    double d[3], s[3];
    for (int i = 0; i < 3; ++i) {
        d[i] = m1[i] - m0[i];
        s[i] = t0[i] + t1[i];
    }
    const double b = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double c = s[0] * d[0] + s[1] * d[1] + s[2] * d[2];
    const double ss = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
    const double q = 16.0 * a * a - ss;
    // Short steps, and tangents too long for the quadratic to have a root
    // of the right sign, fall back to the chord.
    if (b < 1e-6 || !(q > 0.0)) {
        // The limit on b is a squared length, so chords under 1e-3 come here. The step takes the
        // sign of c, negative when the tangents run against the chord.
        return c > 0.0 ? std::sqrt(b) / a : -std::sqrt(b) / a;
    }
    const double e = 6.0 * c / q;
    const double r = std::sqrt(36.0 * b / q + e * e);
    // Of the two roots -e + r and -e - r this takes the one with the sign of c; reversing both
    // tangents in the example above gives -1.
    return e > 0.0 ? r - e : -r - e;
}

void KrxFilletSnapperFunc::GetSurfaceFilletBounds(const KrxNurbsDiPar& surface, double* u0, double* u1,
                                                  double* v0, double* v1, double* eu0, double* eu1,
                                                  double* ev0, double* ev1, double factor) {
    double su, eu, sv, ev;
    surface.GetDomain(su, eu, sv, ev);
    // Moves each end outwards by factor times the distance to the knot at index 3 counted from
    // that end, or times the whole domain width when there are fewer than five knots. A domain of
    // 0 to 10 with two knots and factor 0.1 becomes -1 to 11.
    auto extend = [factor](const KrxKnotVector& knots, double low, double high, double* el, double* eh) {
        const int n = knots.GetNumberOfKnots();
        if (n >= 5) {
            *el = (1.0 + factor) * low - factor * knots.GetKnot(3);
            *eh = (1.0 + factor) * high - factor * knots.GetKnot(n - 4);
        } else {
            *el = (1.0 + factor) * low - factor * high;
            *eh = (1.0 + factor) * high - factor * low;
        }
    };
    *u0 = su;
    *u1 = eu;
    *v0 = sv;
    *v1 = ev;
    extend(surface.GetKnotVectorU(), su, eu, eu0, eu1);
    extend(surface.GetKnotVectorV(), sv, ev, ev0, ev1);
}

// ---- spine-plane projection

namespace {

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// out = v - (v . T) T
void Perp(const double* v, const double* T, double* out) {
    const double k = Dot3(v, T);
    for (int i = 0; i < 3; ++i) {
        out[i] = v[i] - k * T[i];
    }
}

// Derivative of W = w / |w| from the derivative wx of w.
void FirstOfUnit(const double* W, const double* wx, double inv, double* out) {
    // W . wx is the derivative of |w|; taking that share out leaves only the turning of the unit
    // vector, scaled by inv = 1 / |w|.
    const double k = Dot3(W, wx);
    for (int i = 0; i < 3; ++i) {
        out[i] = (wx[i] - k * W[i]) * inv;
    }
}

// Second derivative of W = w / |w| from the second derivative wxy of w,
// the first derivatives wx, wy of w and Wx, Wy of W.
void SecondOfUnit(const double* W, const double* wxy, const double* wx, const double* wy, const double* Wx,
                  const double* Wy, double inv, double* out) {
    // Comes from differentiating |w| W = w twice: k0 is the second derivative of |w|, kx and ky
    // its first ones, and the equation is solved for the second derivative of W.
    const double k0 = Dot3(W, wxy) + Dot3(Wx, wy);
    const double ky = Dot3(W, wy);
    const double kx = Dot3(W, wx);
    for (int i = 0; i < 3; ++i) {
        out[i] = (wxy[i] - k0 * W[i] - ky * Wx[i] - kx * Wy[i]) * inv;
    }
}

}  // namespace

// The arrays n, na, nb, naa, nab and nbb carry the raw normal and its derivatives in and the
// projected ones out; Ws, Was, Wbs and Wss are output only. Passing naa requires na, and nab and
// nbb require nb, because a null one leaves zeros in wa or wb that enter the second derivatives.
void ProjectOntoSpinePlane(const double* t, double* n, double* na, double* nb, const double* ts, double* Ws,
                           double* naa, double* nab, double* nbb, const double* tss, double* Was, double* Wbs,
                           double* Wss) {
    const double tLength = std::sqrt(Dot3(t, t));
    double T[3] = {t[0], t[1], t[2]};
    double invT = 1.0;
    // Without ts the direction is used as given, so t must then already be a unit vector.
    if (ts != nullptr) {
        invT = tLength > 1e-6 ? 1.0 / tLength : 1e6;
        for (double& c : T) {
            c *= invT;
        }
    }
    // n, na and nb are overwritten below, while the spine derivatives still need the raw values;
    // hence the copies n0, na0 and nb0. For n = (0.6, 0, 0.8) and T = (0, 0, 1), w = (0.6, 0, 0)
    // and n becomes (1, 0, 0).
    const double n0[3] = {n[0], n[1], n[2]};
    double w[3];
    Perp(n0, T, w);
    const double rho = std::sqrt(Dot3(w, w));
    // When n is almost parallel to T the factor is held at 1e6, so the results stay finite but n
    // is then shorter than a unit vector.
    const double inv = rho > 1e-6 ? 1.0 / rho : 1e6;
    double W[3];
    for (int i = 0; i < 3; ++i) {
        W[i] = w[i] * inv;
        n[i] = W[i];
    }

    double na0[3] = {0, 0, 0}, nb0[3] = {0, 0, 0};
    double wa[3] = {0, 0, 0}, wb[3] = {0, 0, 0};
    double Wa[3] = {0, 0, 0}, Wb[3] = {0, 0, 0};
    if (na != nullptr) {
        for (int i = 0; i < 3; ++i) {
            na0[i] = na[i];
        }
        Perp(na0, T, wa);
        FirstOfUnit(W, wa, inv, Wa);
        for (int i = 0; i < 3; ++i) {
            na[i] = Wa[i];
        }
    }
    if (nb != nullptr) {
        for (int i = 0; i < 3; ++i) {
            nb0[i] = nb[i];
        }
        Perp(nb0, T, wb);
        FirstOfUnit(W, wb, inv, Wb);
        for (int i = 0; i < 3; ++i) {
            nb[i] = Wb[i];
        }
    }

    double Ts[3] = {0, 0, 0}, wsv[3] = {0, 0, 0}, Wsv[3] = {0, 0, 0};
    const bool spineDerivative = ts != nullptr && Ws != nullptr;
    if (spineDerivative) {
        const double k = Dot3(T, ts);
        for (int i = 0; i < 3; ++i) {
            // Derivative of the unit direction T; next, wsv is the derivative of w = n - (n . T) T
            // with n held fixed.
            Ts[i] = (ts[i] - k * T[i]) * invT;
        }
        const double nTs = Dot3(n0, Ts);
        const double nT = Dot3(n0, T);
        for (int i = 0; i < 3; ++i) {
            wsv[i] = -nTs * T[i] - nT * Ts[i];
        }
        FirstOfUnit(W, wsv, inv, Wsv);
        for (int i = 0; i < 3; ++i) {
            Ws[i] = Wsv[i];
        }
    }

    // Second derivatives in the surface parameters: the direction does not
    // depend on them, so w_xy is n_xy made perpendicular to t.
    const double tt = Dot3(t, t);
    // Dividing by t . t makes this work for a t of any length; below a length of 1e-12 the vector
    // is left as it is.
    auto perpToT = [&](double* v) {
        if (tt < 1e-24) {
            return;
        }
        const double k = Dot3(v, t) / tt;
        for (int i = 0; i < 3; ++i) {
            v[i] -= k * t[i];
        }
    };
    // The second parameter takes part only when both nab and nbb are given; one alone is left
    // unprojected.
    const bool twoParameters = nab != nullptr && nbb != nullptr;
    if (naa != nullptr) {
        double waa[3] = {naa[0], naa[1], naa[2]};
        perpToT(waa);
        SecondOfUnit(W, waa, wa, wa, Wa, Wa, inv, naa);
        if (twoParameters) {
            double wab[3] = {nab[0], nab[1], nab[2]};
            double wbb[3] = {nbb[0], nbb[1], nbb[2]};
            perpToT(wab);
            perpToT(wbb);
            SecondOfUnit(W, wab, wa, wb, Wa, Wb, inv, nab);
            SecondOfUnit(W, wbb, wb, wb, Wb, Wb, inv, nbb);
        }
    }

    // Mixed and second spine derivatives.
    const bool spineSecond = spineDerivative && tss != nullptr && naa != nullptr && Was != nullptr &&
                             Wss != nullptr && (!twoParameters || Wbs != nullptr);
    // If one required array is null, none of Was, Wbs and Wss is written.
    if (spineSecond) {
        double Tss[3], wss[3], was[3];
        const double k1 = Dot3(T, tss) + Dot3(Ts, ts);
        const double k2 = Dot3(T, ts);
        for (int i = 0; i < 3; ++i) {
            // Second derivative of T, from differentiating |t| T = t twice; k2 and k1 are the
            // first and second derivatives of |t|.
            Tss[i] = (tss[i] - k1 * T[i] - 2.0 * k2 * Ts[i]) * invT;
        }
        const double nTss = Dot3(n0, Tss), nTs = Dot3(n0, Ts), nT = Dot3(n0, T);
        for (int i = 0; i < 3; ++i) {
            wss[i] = -nTss * T[i] - 2.0 * nTs * Ts[i] - nT * Tss[i];
        }
        SecondOfUnit(W, wss, wsv, wsv, Wsv, Wsv, inv, Wss);
        const double aTs = Dot3(na0, Ts), aT = Dot3(na0, T);
        for (int i = 0; i < 3; ++i) {
            // Since T does not depend on the surface parameters, the mixed derivative is the
            // formula of wsv with the raw na0 in place of n0.
            was[i] = -aTs * T[i] - aT * Ts[i];
        }
        SecondOfUnit(W, was, wa, wsv, Wa, Wsv, inv, Was);
        if (twoParameters) {
            double wbs[3];
            const double bTs = Dot3(nb0, Ts), bT = Dot3(nb0, T);
            for (int i = 0; i < 3; ++i) {
                wbs[i] = -bTs * T[i] - bT * Ts[i];
            }
            SecondOfUnit(W, wbs, wb, wsv, Wb, Wsv, inv, Wbs);
        }
    }
}

void ProjectOntoSpinePlaneSingle(const double* t, double* n, double* na, const double* ts, double* Ws,
                                 double* naa, const double* tss, double* Was, double* Wss) {
    // With nb, nab and nbb null the second parameter drops out, and the missing Wbs does not block
    // the spine second derivatives.
    ProjectOntoSpinePlane(t, n, na, nullptr, ts, Ws, naa, nullptr, nullptr, tss, Was, nullptr, Wss);
}

// ---- tracing

bool KrxInterpol::TraceFunction(KrxFilletSnapperFunc& function, double step, const double* start,
                                int stepEstimate, int maxHalvings) {
    // The cast selects the overload for the base class; without it this function would call itself
    // without end.
    return TraceFunction(static_cast<KrxFunctionM1&>(function), step, start, stepEstimate, maxHalvings);
}

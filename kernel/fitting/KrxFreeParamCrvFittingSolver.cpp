// Free-knot curve fitting: the residuals, their analytic Jacobian and the
// function object handed to the Levenberg-Marquardt iteration.
//
// Every curve residual depends on the work curve through the curve point C
// and its first derivative C' at a parameter; where that parameter follows
// the variables (a foot point, a section-plane crossing) its motion is
// folded in. Each residual row is therefore written as two gradients, gC by
// C and gD by C' (the parameter's motion included), which give the
// derivative by a control coordinate (gC N + gD N') and by a free knot
// (gC . dC/dknot + gD . dC'/dknot) alike.
#include "kernel/fitting/KrxFreeParamCrvFitting.h"
#include "kernel/fitting/KrxFreeParamCrvFittingData.h"

#include "kernel/fitting/KrxIntervalSearch.h"
#include "kernel/linalg/KrxCombinedMatrix.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/queries/KrxCrvPlaneIntersect.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Replaces the cubic spacing residual when a span beside a free knot falls below 0.001. It keeps
// EvaluateResiduals from dividing by a zero or negative span when an increment pushes a knot onto
// or past its neighbour.
constexpr double kSpacingPenalty = 100000.0;
// Most control points the exact end conditions determine (two ends of order 3).
constexpr int kEndPointsMax = 8;
// Given to the three values of a window whose chord runs against the data or has no length. It is
// a constant, so ComputeFairnessDerivatives returns zero gradients for such a window.
constexpr double kDisorderPenalty = 1000000.0;

// Point, derivatives and basis of a curve at t; optionally the derivatives
// of C and C' by the free knots.
struct CurveSample {
    // Index of the control point that N[0] belongs to; entry j of the basis arrays goes with
    // control point first + j. AddRow turns it into the column 3 * (first + j).
    int first = 0;
    int order = 0;
    double C[3] = {0.0, 0.0, 0.0};
    double C1[3] = {0.0, 0.0, 0.0};
    double C2[3] = {0.0, 0.0, 0.0};
    std::vector<double> N, N1, N2, N3;
    // Derivatives of the basis by the free knots, stored by rows: free knot q and local function j
    // sit at q * order + j.
    std::vector<double> dN, dN1, dN2, dN3;
    std::vector<double> CK, C1K;  // 3 per free knot
};

// At or past the last knot the flag is true. FindSpan and the basis evaluation must get the same
// flag, or the basis values would be paired with control points of another span.
bool SideAt(const KrxKnotVector& knots, double t) { return t >= knots.GetLastKnot(); }

// Fills s from scratch except for CK and C1K, which are written only when a free-knot map and a
// positive k are given. AddRow decides by CK being non-empty, so a sample reused in a loop must be
// filled with the same choice each time, as the callers here do.
void SampleCurve(const KrxNurbsMonoForm& curve, double t, CurveSample& s, const std::vector<int>* freeMap,
                 int k) {
    const KrxKnotVector& knots = curve.GetKnotVectorConst();
    const int order = knots.GetOrder();
    s.order = order;
    const auto uo = static_cast<size_t>(order);
    s.N.assign(uo, 0.0);
    s.N1.assign(uo, 0.0);
    s.N2.assign(uo, 0.0);
    const bool side = SideAt(knots, t);
    s.first = knots.FindSpan(t, side);
    if (freeMap != nullptr && k > 0) {
        std::vector<int> indices(freeMap->begin(), freeMap->begin() + k);
        s.N3.assign(uo, 0.0);
        const auto rows = static_cast<size_t>(k) * uo;
        s.dN.assign(rows, 0.0);
        s.dN1.assign(rows, 0.0);
        s.dN2.assign(rows, 0.0);
        s.dN3.assign(rows, 0.0);
        knots.EvaluateBasisKnotDerivatives(t, side, indices.data(), k, s.N.data(), s.dN.data(), s.N1.data(),
                                           s.dN1.data(), s.N2.data(), s.dN2.data(), nullptr, nullptr);
    } else {
        knots.EvaluateBasisRaw(t, side, s.N.data(), s.N1.data(), s.N2.data());
    }
    const double* P = curve.GetControlArray().GetData();
    Vec3Fill(0.0, s.C);
    Vec3Fill(0.0, s.C1);
    Vec3Fill(0.0, s.C2);
    for (int j = 0; j < order; ++j) {
        const double* Pj = P + 3 * (s.first + j);
        Vec3AddScaledInPlace(s.C, s.N[static_cast<size_t>(j)], Pj);
        Vec3AddScaledInPlace(s.C1, s.N1[static_cast<size_t>(j)], Pj);
        // Below order 3 the basis is at most linear, so C2 keeps the zero set above.
        if (order > 2) {
            Vec3AddScaledInPlace(s.C2, s.N2[static_cast<size_t>(j)], Pj);
        }
    }
    // Knot derivatives with the control points held fixed: the sum of dN/dknot times P. Control
    // points that the exact end conditions move along with a knot are not covered here;
    // AddImposedKnotTerms adds their share.
    if (freeMap != nullptr && k > 0) {
        s.CK.assign(static_cast<size_t>(3 * k), 0.0);
        s.C1K.assign(static_cast<size_t>(3 * k), 0.0);
        for (int q = 0; q < k; ++q) {
            for (int j = 0; j < order; ++j) {
                const double* Pj = P + 3 * (s.first + j);
                const size_t at = static_cast<size_t>(q) * uo + static_cast<size_t>(j);
                Vec3AddScaledInPlace(&s.CK[static_cast<size_t>(3 * q)], s.dN[at], Pj);
                Vec3AddScaledInPlace(&s.C1K[static_cast<size_t>(3 * q)], s.dN1[at], Pj);
            }
        }
    }
}

// Adds one residual row given by its gradients by C and C' to the curve's
// block (3K columns) and coupling block (k columns).
void AddRow(KrxFullMatrix& block, KrxFullMatrix* coupling, int row, const CurveSample& s, const double* gC,
            const double* gD, int k) {
    // The rows are addressed as one contiguous row-major array. Values are added, not stored, so
    // the caller must zero the block first and may add further terms to the same row afterwards,
    // as the knot-plane rows do.
    double* r = block.GetData() + static_cast<size_t>(row) * block.GetColumnCount();
    for (int j = 0; j < s.order; ++j) {
        const double n0 = s.N[static_cast<size_t>(j)];
        const double n1 = s.N1[static_cast<size_t>(j)];
        for (int a = 0; a < 3; ++a) {
            r[3 * (s.first + j) + a] += gC[a] * n0 + gD[a] * n1;
        }
    }
    if (coupling != nullptr && k > 0 && !s.CK.empty()) {
        double* c = coupling->GetData() + static_cast<size_t>(row) * coupling->GetColumnCount();
        for (int q = 0; q < k; ++q) {
            c[q] += Vec3Dot(gC, &s.CK[static_cast<size_t>(3 * q)]) + Vec3Dot(gD, &s.C1K[static_cast<size_t>(3 * q)]);
        }
    }
}

// Chord positions of a window kept strictly increasing; a clamped position
// does not follow its input (its derivative is 0).
void ChordPositions(double d, double f, double c, double* t, bool* free) {
    // The gap scales with the chord length, with a tiny floor for c near zero. For c = 2, d = 0.5,
    // f = 0.4 the positions become 0, 0.5, 0.5 + 2e-9, 2 and free[2] is false. The weights divide
    // by these gaps, so none may be zero. The negated comparisons also replace a NaN position.
    const double m = 1e-9 * std::max(c, 1e-300);
    t[0] = 0.0;
    t[1] = d;
    t[2] = f;
    t[3] = c;
    free[0] = false;
    free[1] = free[2] = free[3] = true;
    if (!(t[1] > t[0] + m)) {
        t[1] = t[0] + m;
        free[1] = false;
    }
    if (!(t[2] > t[1] + m)) {
        t[2] = t[1] + m;
        free[2] = false;
    }
    if (!(t[3] > t[2] + m)) {
        t[3] = t[2] + m;
        free[3] = false;
    }
}

}  // namespace

// -------------------------------------------------------------- frames

double KrxFreeKnotCompleteFrame(const double* t, double* u, double* v, double (*du)[3], double (*dv)[3]) {
    // For a unit vector t, u and v complete a right-handed orthonormal frame in closed form,
    // without a square root. For t = (1, 0, 0) they are (0, 1, 0) and (0, 0, 1). The returned s is
    // the signed divisor of the chosen branch. The derivatives are written only if both du and dv
    // are given.
    const double a = t[0];
    const double b = t[1];
    const double c = t[2];
    // The two branches keep the divisor away from zero: 1 + a exceeds 1.001 here, while a - 1 is
    // at most -0.999 below, where 1 + a would vanish at t = (-1, 0, 0). They yield different
    // frames, so u, v and their derivatives must come from the same branch.
    if (a > 0.001) {
        const double s = 1.0 + a;
        Vec3Set(-b, 1.0 - b * b / s, -b * c / s, u);
        Vec3Set(-c, -b * c / s, 1.0 - c * c / s, v);
        if (du != nullptr && dv != nullptr) {
            const double s2 = s * s;
            // du[i][a]: component i of u by t[a].
            const double U[3][3] = {{0.0, -1.0, 0.0}, {b * b / s2, -2.0 * b / s, 0.0}, {b * c / s2, -c / s, -b / s}};
            const double V[3][3] = {{0.0, 0.0, -1.0}, {b * c / s2, -c / s, -b / s}, {c * c / s2, 0.0, -2.0 * c / s}};
            for (int i = 0; i < 3; ++i) {
                for (int q = 0; q < 3; ++q) {
                    du[i][q] = U[i][q];
                    dv[i][q] = V[i][q];
                }
            }
        }
        return s;
    }
    // Mirror branch for a up to 0.001. For t = (-1, 0, 0), s is -2, u is (0, 0, 1) and v is (0, 1,
    // 0), again right-handed.
    const double s = a - 1.0;
    Vec3Set(c, b * c / s, 1.0 + c * c / s, u);
    Vec3Set(b, 1.0 + b * b / s, b * c / s, v);
    if (du != nullptr && dv != nullptr) {
        const double s2 = s * s;
        const double U[3][3] = {{0.0, 0.0, 1.0}, {-b * c / s2, c / s, b / s}, {-c * c / s2, 0.0, 2.0 * c / s}};
        const double V[3][3] = {{0.0, 1.0, 0.0}, {-b * b / s2, 2.0 * b / s, 0.0}, {-b * c / s2, c / s, b / s}};
        for (int i = 0; i < 3; ++i) {
            for (int q = 0; q < 3; ++q) {
                du[i][q] = U[i][q];
                dv[i][q] = V[i][q];
            }
        }
    }
    return s;
}

// ------------------------------------------------- third-difference weights

void KrxFreeParamCrvFitting::ComputeThirdDifferenceWeights(const double* t, double* w, double (*derivatives)[4]) {
    // The weights sum to zero and also cancel any linear function of t, because S equals d31 +
    // d20. For t = 0, 1, 2, 3: B = 3, S = 4, h = mm = 9/8 and o = 9/4, giving -9/8, 27/8, -27/8,
    // 9/8, which is 9/8 of the usual -1, 3, -3, 1. The four abscissae must be strictly increasing,
    // since their gaps are divisors.
    const double B = t[3] - t[0];
    const double S = (t[3] - t[1]) + (t[2] - t[0]);
    const double G = 1.0 / S;
    const double d10 = t[1] - t[0];
    const double d20 = t[2] - t[0];
    const double d32 = t[3] - t[2];
    const double d31 = t[3] - t[1];
    const double d21 = t[2] - t[1];
    const double h = B * B * G / (d10 * d20);
    const double mm = B * B * G / (d32 * d31);
    const double o = B * B / (d21 * d20 * d31);
    w[0] = -h;
    w[1] = o + h;
    w[2] = -o - mm;
    w[3] = mm;
    if (derivatives == nullptr) {
        return;
    }
    // Logarithmic derivatives of the factors by t0 .. t3.
    const double lnB[4] = {-1.0 / B, 0.0, 0.0, 1.0 / B};
    // G is 1 / S, so these are the derivatives of -ln S; the signs are the reverse of those in S
    // itself.
    const double lnG[4] = {1.0 / S, 1.0 / S, -1.0 / S, -1.0 / S};
    const double l10[4] = {-1.0 / d10, 1.0 / d10, 0.0, 0.0};
    const double l20[4] = {-1.0 / d20, 0.0, 1.0 / d20, 0.0};
    const double l32[4] = {0.0, 0.0, -1.0 / d32, 1.0 / d32};
    const double l31[4] = {0.0, -1.0 / d31, 0.0, 1.0 / d31};
    const double l21[4] = {0.0, -1.0 / d21, 1.0 / d21, 0.0};
    for (int q = 0; q < 4; ++q) {
        // Each factor product is differentiated as itself times the sum of its logarithmic
        // derivatives, with B counted twice for the square and the divisors subtracted. The term o
        // has no G, hence no lnG in dox.
        const double dh = h * (2.0 * lnB[q] + lnG[q] - l10[q] - l20[q]);
        const double dm = mm * (2.0 * lnB[q] + lnG[q] - l32[q] - l31[q]);
        const double dox = o * (2.0 * lnB[q] - l21[q] - l20[q] - l31[q]);
        derivatives[0][q] = -dh;
        derivatives[1][q] = dox + dh;
        derivatives[2][q] = -dox - dm;
        derivatives[3][q] = dm;
    }
}

// -------------------------------------------------------------- windows

void KrxFreeParamCrvFitting::ComputeWindowValues(const double* P, const double* g, const double* reference,
                                                 double* values, WindowRecord& rec) {
    // The window is described relative to its first control point, so shifting all four points
    // changes nothing. values[0] compares the spacing along the chord with the Greville abscissae
    // g; values[1] and values[2] measure the bending across the chord in the two frame directions.
    // rec keeps the branch taken for ComputeFairnessDerivatives.
    double W1[3], W2[3], W3[3];
    Vec3Subtract(P + 3, P, W1);
    Vec3Subtract(P + 6, P, W2);
    Vec3Subtract(P + 9, P, W3);
    rec = WindowRecord();
    const double c = Vec3Length(W3);
    // The reference is a unit vector or zero, so the test asks for at least 0.003 of chord length
    // along the data direction. A zero reference therefore also counts as disordered. The negated
    // c > 0 keeps a zero or NaN length out of the division by c.
    if (Vec3Dot(reference, W3) < 0.003 || !(c > 0.0)) {
        values[0] = values[1] = values[2] = kDisorderPenalty;
        rec.disordered = true;
        return;
    }
    double e[3];
    Vec3Scale(W3, 1.0 / c, e);
    const double d = Vec3Dot(e, W1);
    const double f = Vec3Dot(e, W2);
    rec.c = c;
    rec.d = d;
    rec.f = f;
    Vec3Copy(e, rec.e);
    rec.ordered = f - d > 0.001;
    KrxFreeKnotCompleteFrame(e, rec.h1, rec.h2);
    double w[4];
    ComputeThirdDifferenceWeights(g, w, nullptr);
    if (rec.ordered) {
        // Zero when the chord positions 0, d, f, c are a linear function of the abscissae. With g
        // = 0, 1, 2, 3 and positions 0, 1, 2, 3, the divisor is 27/8 - 54/8 = -27/8 and the
        // numerator 27/8, so the ratio is -1 and the value 0.
        values[0] = w[3] * c / (w[1] * d + w[2] * f) + 1.0;
    } else {
        // When the inner points are nearly level or swapped along the chord, the plain weighted
        // sum is used without the quotient, whose divisor could lose its sign or vanish. With g =
        // 0, 1, 2, 3, d = f = 1.5 and c = 3 it gives 3.375 * 1000 = 3375.
        values[0] = (w[1] * d + w[2] * f + w[3] * c) * 1000.0;
    }
    double tc[4];
    bool free[4];
    // The transverse values use weights built on the chord positions, not on g, so they do not
    // depend on the knots. ChordPositions first restores strict order, as d and f may be equal or
    // swapped. W3 needs no term below because h1 and h2 are perpendicular to it.
    ChordPositions(d, f, c, tc, free);
    double wc[4];
    ComputeThirdDifferenceWeights(tc, wc, nullptr);
    values[1] = (wc[2] * Vec3Dot(rec.h1, W2) + wc[1] * Vec3Dot(rec.h1, W1)) / c;
    values[2] = (wc[2] * Vec3Dot(rec.h2, W2) + wc[1] * Vec3Dot(rec.h2, W1)) / c;
}

// Expects the rec that ComputeWindowValues produced for the same P and g, because the branch and
// the chord data are read from it and not decided again. The gradients are formed by W1, W2, W3
// first and converted to the four control points at the end. Rows 1 and 2 of byAbscissae stay
// zero, since those values do not use g.
void KrxFreeParamCrvFitting::ComputeFairnessDerivatives(const double* P, const double* g, const WindowRecord& rec,
                                                        double (*byCoordinates)[12], double (*byAbscissae)[4]) {
    for (int v = 0; v < 3; ++v) {
        for (int q = 0; q < 12; ++q) {
            byCoordinates[v][q] = 0.0;
        }
        for (int q = 0; q < 4; ++q) {
            byAbscissae[v][q] = 0.0;
        }
    }
    if (rec.disordered) {
        return;
    }
    double W1[3], W2[3], W3[3];
    Vec3Subtract(P + 3, P, W1);
    Vec3Subtract(P + 6, P, W2);
    Vec3Subtract(P + 9, P, W3);
    const double c = rec.c;
    const double d = rec.d;
    const double f = rec.f;
    const double* e = rec.e;
    // Gradients by the nine values W1, W2, W3.
    double E[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Derivative of the unit chord e by W3: the projection across e, divided by the chord
            // length. Lengthening the chord along itself does not turn it.
            E[i][j] = ((i == j ? 1.0 : 0.0) - e[i] * e[j]) / c;
        }
    }
    double gc[9] = {0.0}, gd[9] = {0.0}, gf[9] = {0.0};
    for (int a = 0; a < 3; ++a) {
        gc[6 + a] = e[a];
        gd[a] = e[a];
        gf[3 + a] = e[a];
        for (int b = 0; b < 3; ++b) {
            // d and f depend on W3 as well as on W1 and W2, because the chord direction they are
            // measured along turns with the last point.
            gd[6 + a] += E[a][b] * W1[b];
            gf[6 + a] += E[a][b] * W2[b];
        }
    }
    double w[4];
    double dw[4][4];
    ComputeThirdDifferenceWeights(g, w, dw);
    double g1[9];
    if (rec.ordered) {
        const double Q = w[1] * d + w[2] * f;
        for (int q = 0; q < 9; ++q) {
            g1[q] = w[3] * gc[q] / Q - w[3] * c * (w[1] * gd[q] + w[2] * gf[q]) / (Q * Q);
        }
        for (int q = 0; q < 4; ++q) {
            byAbscissae[0][q] = dw[3][q] * c / Q - w[3] * c * (dw[1][q] * d + dw[2][q] * f) / (Q * Q);
        }
    } else {
        for (int q = 0; q < 9; ++q) {
            g1[q] = 1000.0 * (w[1] * gd[q] + w[2] * gf[q] + w[3] * gc[q]);
        }
        for (int q = 0; q < 4; ++q) {
            byAbscissae[0][q] = 1000.0 * (dw[1][q] * d + dw[2][q] * f + dw[3][q] * c);
        }
    }
    // Values 2 and 3: (w2' (h . W2) + w1' (h . W1)) / c, h = h1 or h2.
    double tc[4];
    bool free[4];
    ChordPositions(d, f, c, tc, free);
    double wc[4];
    double dwc[4][4];
    ComputeThirdDifferenceWeights(tc, wc, dwc);
    double gw1[9], gw2[9];
    for (int q = 0; q < 9; ++q) {
        // A position that ChordPositions has clamped contributes no derivative. The same clamping
        // is repeated here from the stored d, f and c so that the flags agree with the residual.
        const double dd = free[1] ? gd[q] : 0.0;
        const double df = free[2] ? gf[q] : 0.0;
        const double dc = free[3] ? gc[q] : 0.0;
        // Column 0 of dwc is left out because the first chord position is fixed at 0.
        gw1[q] = dwc[1][1] * dd + dwc[1][2] * df + dwc[1][3] * dc;
        gw2[q] = dwc[2][1] * dd + dwc[2][2] * df + dwc[2][3] * dc;
    }
    double h1[3], h2[3], dh1[3][3], dh2[3][3];
    KrxFreeKnotCompleteFrame(e, h1, h2, dh1, dh2);
    double g23[2][9];
    for (int v = 0; v < 2; ++v) {
        const double* h = v == 0 ? h1 : h2;
        const double(*dh)[3] = v == 0 ? dh1 : dh2;
        const double a1 = Vec3Dot(h, W1);
        const double a2 = Vec3Dot(h, W2);
        const double value = (wc[2] * a2 + wc[1] * a1) / c;
        // d(h . Wi) by e: (dh/de)^T Wi; by W3 through E.
        double ga1[9] = {0.0}, ga2[9] = {0.0};
        double he1[3], he2[3];
        for (int q = 0; q < 3; ++q) {
            he1[q] = dh[0][q] * W1[0] + dh[1][q] * W1[1] + dh[2][q] * W1[2];
            he2[q] = dh[0][q] * W2[0] + dh[1][q] * W2[1] + dh[2][q] * W2[2];
        }
        for (int a = 0; a < 3; ++a) {
            ga1[a] = h[a];
            ga2[3 + a] = h[a];
            for (int b = 0; b < 3; ++b) {
                ga1[6 + a] += E[a][b] * he1[b];
                ga2[6 + a] += E[a][b] * he2[b];
            }
        }
        for (int q = 0; q < 9; ++q) {
            // Product rule on the two weighted projections, with the last term coming from the
            // division by c. It must use the same value expression as ComputeWindowValues,
            // including the absence of a W3 term.
            g23[v][q] = (gw2[q] * a2 + wc[2] * ga2[q] + gw1[q] * a1 + wc[1] * ga1[q]) / c - value * gc[q] / c;
        }
    }
    const double* grads[3] = {g1, g23[0], g23[1]};
    for (int v = 0; v < 3; ++v) {
        const double* gv = grads[v];
        for (int a = 0; a < 3; ++a) {
            byCoordinates[v][3 + a] = gv[a];
            byCoordinates[v][6 + a] = gv[3 + a];
            byCoordinates[v][9 + a] = gv[6 + a];
            // Every W is a difference from the first control point, so that point's gradient is
            // minus the sum of the other three.
            byCoordinates[v][a] = -(gv[a] + gv[3 + a] + gv[6 + a]);
        }
    }
}

// ------------------------------------------------------------- evaluation

void KrxFreeParamCrvFitting::BeginSolve(bool constraintPhase) {
    // Until this flag is cleared, evaluations take the output curves as they are and ignore x.
    // ComputeJacobian clears it for the main iteration and EndFirstEvaluation is called for that
    // purpose in the constraint role.
    m_firstEvaluation = true;
    m_jacobianCounter = 0;
    m_worstColumn = -2;
    m_constraintPhase = constraintPhase;
}

// x holds increments against m_output, not against the last work curve, so the work curve is
// copied afresh each time and repeated calls do not accumulate. The curve's reduced control
// variables start at variableOffset; the knot increments are the last k entries of x and are
// shared by all curves.
void KrxFreeParamCrvFitting::ApplyIncrements(int curve, const double* x) {
    Curve& c = CurveOf(curve);
    c.work.CopyFrom(m_output[curve]);
    const int K = c.ControlPointCount();
    const int full = 3 * K;
    std::vector<double> increments(static_cast<size_t>(full), 0.0);
    // Spreads the full - removed reduced variables over the 3K coordinates. If it fails, the work
    // curve stays an unchanged copy of the output, with its knots unmoved too.
    if (!c.blocks.ExpandIncrements(full - c.removed, x + c.variableOffset, increments.data(), full)) {
        return;
    }
    double* P = c.Control();
    for (int i = 0; i < full; ++i) {
        P[i] += increments[static_cast<size_t>(i)];
    }
    // Asking for the knot vector also drops what the curve derived from its
    // former control points.
    KrxKnotVector* knots = c.work.GetKnotVector();
    const int k = FreeKnotCount();
    if (k > 0) {
        const KrxKnotVector& base = m_output[curve].GetKnotVectorConst();
        const Column& col = m_columns[0];
        for (int i = 0; i < k; ++i) {
            const int index = col.freeMap[static_cast<size_t>(i)];
            knots->SetKnot(index, base.GetKnot(index) + x[m_n - k + i], 0, false);
        }
    }
    // The points the exact conditions determine follow the moved knots.
    if (c.seam >= 0 || c.startOrder > 1 || c.endOrder > 1) {
        ImposeExactConditions(curve, c.work);
    }
}

// Recomputed with every residual evaluation because the abscissae move with the free knots. The
// windows and ReferenceDirection read greville, and the Jacobian later reads both arrays without
// refreshing them.
void KrxFreeParamCrvFitting::ComputeGreville(int curve) {
    Curve& c = CurveOf(curve);
    const KrxKnotVector& knots = c.work.GetKnotVectorConst();
    const int K = knots.GetNumberOfControlPoints();
    c.greville.resize(static_cast<size_t>(K));
    for (int j = 0; j < K; ++j) {
        c.greville[static_cast<size_t>(j)] = knots.GetGrevilleAbscissa(j);
    }
    const int k = FreeKnotCount();
    // K rows of k entries: entry j * k + q is the derivative of abscissa j by free knot q. Without
    // free knots the table is empty.
    c.grevilleTable.assign(static_cast<size_t>(K * std::max(k, 0)), 0.0);
    if (k > 0) {
        const int* map = m_columns[0].freeMap.data();
        for (int j = 0; j < K; ++j) {
            knots.GetGrevilleKnotDerivatives(j, map, k, &c.grevilleTable[static_cast<size_t>(j * k)]);
        }
    }
}

// Updates the parameters of the interior points, each search starting from the previous parameter;
// the first and last parameters are not searched again. With directions the new parameter is where
// the curve crosses the point's plane, otherwise the foot point. A failed or non-finite result
// keeps the old parameter.
void KrxFreeParamCrvFitting::ReprojectPoints(int curve) {
    Curve& c = CurveOf(curve);
    const int n = c.PointCount();
    if (c.directions != nullptr) {
        KrxCrvPlaneIntersect intersector;
        intersector.SetCurve(&c.work);
        intersector.SetTolerance(1e-12);
        for (int i = 1; i <= n - 2; ++i) {
            const double* P = c.Point(i);
            const double* D = c.Direction(i);
            double t = c.params[static_cast<size_t>(i)];
            if (intersector.IntersectNear(Krx3DPoint(P[0], P[1], P[2]), Krx3DVector(D[0], D[1], D[2]), t) &&
                std::isfinite(t)) {
                c.params[static_cast<size_t>(i)] = t;
            }
        }
    } else {
        KrxNormalProjOnCrv projector(&c.work);
        projector.SetTolerance(1e-12);
        for (int i = 1; i <= n - 2; ++i) {
            const double* P = c.Point(i);
            double t = c.params[static_cast<size_t>(i)];
            if (projector.ProjectPointFrom(Krx3DPoint(P[0], P[1], P[2]), t) && std::isfinite(t)) {
                c.params[static_cast<size_t>(i)] = t;
            }
        }
    }
    // Insertion sort, cheap when the order is nearly right. Only the parameters are moved, so
    // points may exchange them: 0.2, 0.5, 0.4, 0.9 becomes 0.2, 0.4, 0.5, 0.9, and points 1 and 2
    // take each other's value.
    if (m_sortParameters) {
        std::vector<double>& p = c.params;
        for (size_t i = 1; i < p.size(); ++i) {
            const double v = p[i];
            size_t j = i;
            while (j > 0 && p[j - 1] > v) {
                p[j] = p[j - 1];
                --j;
            }
            p[j] = v;
        }
    }
}

// Fixes the row order that EvaluateCurveResiduals and ComputeCurveJacobian both walk, so row
// numbers match between them. Rows are merged by the first control point they touch: a window w
// starts at point w, a curve sample at its span. The number of rows does not depend on the
// parameters, only their order does.
void KrxFreeParamCrvFitting::BuildResidualSequence(int curve) {
    Curve& c = CurveOf(curve);
    const KrxKnotVector& knots = c.work.GetKnotVectorConst();
    const int n = c.PointCount();
    const int K = c.ControlPointCount();
    const int nc = static_cast<int>(c.constraintKnots.size());
    const Column& col = m_columns[0];
    auto constraintSpan = [&](int j) {
        // constraintKnots holds numbers counted from 1 into the free-knot map, hence the - 1 here
        // and wherever it is read.
        const int free = c.constraintKnots[static_cast<size_t>(j)] - 1;
        const int index = col.freeMap[static_cast<size_t>(free)];
        return knots.FindSpan(knots.GetKnot(index), false);
    };
    c.sequence.clear();
    c.sequence.push_back({kStart, 0});
    int ci = 0;
    int wi = 0;
    // A window covers four consecutive control points, so the last one starts at K - 4. With fewer
    // than four points this is negative and no window is emitted.
    const int lastWindow = K - 4;
    auto emitConstraintsUpTo = [&](int s, bool all) {
        // Constraints are taken in their stored order, each preceded by the windows that start no
        // later than its span.
        while (ci < nc && (all || constraintSpan(ci) <= s)) {
            const int cs = constraintSpan(ci);
            while (wi <= cs && wi <= lastWindow) {
                c.sequence.push_back({kWindow, wi++});
            }
            c.sequence.push_back({kKnotPlane, ci++});
        }
    };
    for (int i = 1; i <= n - 2; ++i) {
        const double t = c.params[static_cast<size_t>(i)];
        const int s = knots.FindSpan(t, SideAt(knots, t));
        emitConstraintsUpTo(s, false);
        // Example with K = 6 and two interior points in spans 0 and 2, without constraints: start,
        // window 0, point 1, windows 1 and 2, point 2, end.
        while (wi <= s && wi <= lastWindow) {
            c.sequence.push_back({kWindow, wi++});
        }
        c.sequence.push_back({c.directions != nullptr ? kSectionPoint : kPoint, i});
    }
    // With all set, the span argument is ignored and the constraints lying beyond the last
    // interior point are flushed, so none is lost from the row count.
    emitConstraintsUpTo(0, true);
    while (wi <= lastWindow) {
        c.sequence.push_back({kWindow, wi++});
    }
    c.sequence.push_back({kEnd, n - 1});
}

// Gives the direction of the data near the middle of the window, found from the mean of its two
// inner Greville abscissae. It returns the length before normalising; at zero length out stays
// zero, which ComputeWindowValues then treats as disordered.
double KrxFreeParamCrvFitting::ReferenceDirection(int curve, int window, double* out) const {
    const Curve& c = CurveOf(curve);
    const int n = c.PointCount();
    const double mid =
        0.5 * (c.greville[static_cast<size_t>(window + 1)] + c.greville[static_cast<size_t>(window + 2)]);
    int l = KrxFindInterval(mid, c.params.data(), n, -1);
    // Keeps both l and l + 1 valid point indices when the abscissa falls outside the parameters;
    // it needs at least two points.
    l = std::max(0, std::min(l, n - 2));
    if (c.directions != nullptr) {
        Vec3Add(c.Direction(l), c.Direction(l + 1), out);
    } else {
        Vec3Subtract(c.Point(l + 1), c.Point(l), out);
    }
    const double length = Vec3Length(out);
    if (length > 0.0) {
        Vec3ScaleInPlace(out, 1.0 / length);
    }
    return length;
}

// Compares g, the end derivative measured along the given direction, with the wanted speed H. The
// residual is (g/H)^3 - (H/g)^3, times weight / H, so it is zero at g = H and grows steeply both
// ways. For H = 2, g = 4 it is (8 - 0.125) / 2 = 3.9375 times the weight.
void KrxFreeParamCrvFitting::EvaluateEndSpeed(int curve, bool atEnd, double* value) {
    Curve& c = CurveOf(curve);
    const KrxKnotVector& knots = c.work.GetKnotVectorConst();
    const double t = atEnd ? knots.GetLastKnot() : knots.GetFirstKnot();
    CurveSample s;
    SampleCurve(c.work, t, s, nullptr, 0);
    const double* D = atEnd ? c.endDir : c.startDir;
    const double H = atEnd ? c.endSpeed : c.startSpeed;
    const double g = Vec3Dot(s.C1, D);
    // Below this limit H / g would blow up or change sign, so a linear residual of slope -1000
    // takes over. The flag is stored because the Jacobian must differentiate the branch that was
    // evaluated.
    const bool flag = g > 0.0001 * H;
    if (!((c.seam < 0 || c.directions != nullptr) && (atEnd ? c.endOrder : c.startOrder) == 1)) {
        // The end's derivative is given exactly, or the curve is closed.
        *value = 0.0;
    } else if (flag) {
        const double r = H / g;
        *value = (1.0 / (r * r * r) - r * r * r) * m_endSpeedWeight / H;
    } else {
        *value = (H - g) * 1000.0;
    }
    (atEnd ? c.endSpeedFlag : c.startSpeedFlag) = flag;
}

// The steps depend on each other: the work curve is set first, then the Greville abscissae, the
// parameters, the row sequence and finally the rows. The arrays left behind (params, sequence,
// windows, end flags) are what ComputeCurveJacobian relies on, so nothing may change them in
// between.
void KrxFreeParamCrvFitting::EvaluateCurveResiduals(int curve, const double* x, double* f) {
    if (!IsStartedCurve(curve)) {
        return;
    }
    Curve& c = CurveOf(curve);
    // In the constraint phase the nested solve has already put the work curve in place through
    // EvaluateKnotConstraints, so the increments are not applied again here.
    if (!(m_constraintPhase && m_constraintFunction != nullptr)) {
        if (m_firstEvaluation) {
            c.work.CopyFrom(m_output[curve]);
        } else {
            ApplyIncrements(curve, x);
        }
    }
    if (trace) {
        std::printf("\n\n MaxDist = %f", GetMaxDeviation(curve, &c.work));
        if (!c.constraintKnots.empty()) {
            std::printf("\n knots**:");
            const KrxKnotVector& knots = c.work.GetKnotVectorConst();
            for (int i = 1; i + 1 < knots.GetNumberOfKnots(); ++i) {
                std::printf(" %f", knots.GetKnot(i));
            }
        }
    }
    ComputeGreville(curve);
    ReprojectPoints(curve);
    BuildResidualSequence(curve);
    if (trace && !c.constraintKnots.empty()) {
        std::printf("\n >>>>>>>>>>>>Knot Pos error:");
    }
    const double tol2 = tolerance * tolerance;
    const KrxKnotVector& knots = c.work.GetKnotVectorConst();
    const double* control = c.Control();
    double* out = f + c.residualOffset;
    int row = 0;
    CurveSample s;
    for (const ResidualEntry& entry : c.sequence) {
        switch (entry.kind) {
            case kStart:
            case kEnd:
                EvaluateEndSpeed(curve, entry.kind == kEnd, &out[row]);
                row += 1;
                break;
            case kPoint: {
                const double t = c.params[static_cast<size_t>(entry.index)];
                SampleCurve(c.work, t, s, nullptr, 0);
                const double* P = c.Point(entry.index);
                double e[3];
                Vec3Subtract(P, s.C, e);
                Vec3Copy(e, &out[row]);
                const double sq = Vec3SquaredLength(e);
                c.sqDev[static_cast<size_t>(entry.index)] = sq;
                if (sq > tol2) {
                    m_withinTolerance = false;
                }
                row += 3;
                break;
            }
            case kSectionPoint: {
                const double t = c.params[static_cast<size_t>(entry.index)];
                SampleCurve(c.work, t, s, nullptr, 0);
                const double* P = c.Point(entry.index);
                const double* D = c.Direction(entry.index);
                const double* A1 = c.Axis1(entry.index);
                const double* A2 = c.Axis2(entry.index);
                double e[3];
                Vec3Subtract(s.C, P, e);
                // The tangent rows are made independent of the curve's speed. The floor of a tenth
                // of the speed limits the weight when the curve runs nearly within the plane or
                // backwards: for speed 10 and a component of 0.5 along D, the divisor is 1.
                const double w =
                    m_tangentWeight / std::max(Vec3Dot(s.C1, D), 0.1 * Vec3Length(s.C1));
                out[row] = Vec3Dot(A1, e);
                out[row + 1] = Vec3Dot(A2, e);
                out[row + 2] = Vec3Dot(s.C1, A1) * w;
                out[row + 3] = Vec3Dot(s.C1, A2) * w;
                // The deviation counts the two position rows alone; the tangent rows influence the
                // fit but not the tolerance test.
                const double sq = out[row] * out[row] + out[row + 1] * out[row + 1];
                c.sqDev[static_cast<size_t>(entry.index)] = sq;
                if (sq > tol2) {
                    m_withinTolerance = false;
                }
                row += 4;
                break;
            }
            case kKnotPlane: {
                const int j = entry.index;
                const int index = m_columns[0].freeMap[static_cast<size_t>(c.constraintKnots[static_cast<size_t>(j)] - 1)];
                const double u = knots.GetKnot(index);
                SampleCurve(c.work, u, s, nullptr, 0);
                const double* Q = &c.planePoints[static_cast<size_t>(3 * j)];
                const double* nrm = &c.planeNormals[static_cast<size_t>(3 * j)];
                const double distance = Vec3DotDifference(nrm, s.C, Q);
                out[row] = m_knotPlaneWeight * distance;
                // The tolerance is compared with the plain distance, not the weighted residual, so
                // changing the weight does not change when a knot counts as being on its plane.
                if (std::fabs(distance) > tolerance) {
                    m_withinTolerance = false;
                }
                if (trace) {
                    std::printf("\n knot %f, diff %f, wir %d, row %d ", u, out[row], curve, c.residualOffset + row);
                }
                row += 1;
                break;
            }
            case kWindow: {
                const int w = entry.index;
                double reference[3];
                ReferenceDirection(curve, w, reference);
                double values[3];
                // The record is kept per window, not per row, so the Jacobian finds it whatever
                // the row order was.
                WindowRecord& rec = c.windows[static_cast<size_t>(w)];
                ComputeWindowValues(control + 3 * w, &c.greville[static_cast<size_t>(w)], reference, values, rec);
                out[row] = values[0] * m_chordWeight;
                out[row + 1] = values[1] * m_perpendicularWeight;
                out[row + 2] = values[2] * m_perpendicularWeight;
                row += 3;
                break;
            }
            default:
                break;
        }
    }
}

void KrxFreeParamCrvFitting::EvaluateResiduals(double* x, double* f) {
    if (m_output == nullptr) {
        return;
    }
    if (trace) {
        std::printf("\n >>>>>>>>>>>> Main loop counter: %d", m_jacobianCounter);
    }
    if (m_constraintPhase && m_constraintFunction != nullptr) {
        // IsInterrupted reports this flag in either role, so a true value left from an earlier
        // evaluation must not be visible while the nested solve runs. It is set to true again
        // below, and any point or knot plane out of tolerance then clears it.
        m_withinTolerance = false;
        m_constraintFunction->Solve(x);
    }
    m_withinTolerance = true;
    for (int ci = 0; ci < m_curveCount; ++ci) {
        EvaluateCurveResiduals(ci, x, f);
    }
    const int k = FreeKnotCount();
    if (k > 0) {
        // ApplyIncrements gives the same free-knot increments to each curve, so one curve's knots
        // serve for the spacing rows. These occupy the last k entries of f.
        const KrxKnotVector& u = CurveOf(m_curveCount - 1).work.GetKnotVectorConst();
        for (int i = 0; i < k; ++i) {
            // Free knot i is knot q; its spans are q - 1 and q.
            const int q = m_columns[0].freeMap[static_cast<size_t>(i)];
            const double a = u.GetKnot(q) - u.GetKnot(q - 1);
            const double b = u.GetKnot(q + 1) - u.GetKnot(q);
            double r = kSpacingPenalty;
            if (!(a < 0.001 || b < 0.001)) {
                const double qa = m_referenceSpans[static_cast<size_t>(q - 1)] / a;
                const double qb = m_referenceSpans[static_cast<size_t>(q)] / b;
                // Each term grows as its span shrinks against the reference span. With reference
                // spans 0.2 and 0.2 and current spans 0.1 and 0.3 the ratios are 2 and 0.667,
                // giving about 8.3 times the weight; unchanged spans give 2.
                r = m_spacingWeight * (qb * qb * qb + qa * qa * qa);
            }
            f[m_m - k + i] = r;
        }
    }
}

// --------------------------------------------------------------- Jacobian

void KrxFreeParamCrvFitting::ComputeCurveJacobian(int curve, KrxFullMatrix& block, KrxFullMatrix* coupling,
                                                  std::vector<int>* exactRows) {
    if (!IsStartedCurve(curve)) {
        return;
    }
    Curve& c = CurveOf(curve);
    // Walks the same sequence as the last residual evaluation and reads the parameters, abscissae,
    // window records and end flags it stored. The block is built over all 3K coordinates; the
    // reduction to the curve's variables comes last.
    const int K = c.ControlPointCount();
    const int k = FreeKnotCount();
    const int rows = c.residualCount;
    block.ResetState();
    block.Resize(rows, 3 * K, false);
    block.SetZero();
    if (coupling != nullptr) {
        coupling->ResetState();
        coupling->Resize(rows, k, false);
        coupling->SetZero();
    }
    const std::vector<int>* map = k > 0 ? &m_columns[0].freeMap : nullptr;
    const KrxKnotVector& knots = c.work.GetKnotVectorConst();
    const double* control = c.Control();
    CurveSample s;
    int row = 0;
    const double zero[3] = {0.0, 0.0, 0.0};
    for (const ResidualEntry& entry : c.sequence) {
        switch (entry.kind) {
            case kStart:
            case kEnd: {
                const bool atEnd = entry.kind == kEnd;
                // The same condition as in EvaluateEndSpeed: the residual is constantly zero, so
                // the row stays zero but must still be counted.
                if (!((c.seam < 0 || c.directions != nullptr) && (atEnd ? c.endOrder : c.startOrder) == 1)) {
                    row += 1;
                    break;
                }
                const double t = atEnd ? knots.GetLastKnot() : knots.GetFirstKnot();
                SampleCurve(c.work, t, s, map, k);
                const double* D = atEnd ? c.endDir : c.startDir;
                const double H = atEnd ? c.endSpeed : c.startSpeed;
                const double g = Vec3Dot(s.C1, D);
                const bool flag = atEnd ? c.endSpeedFlag : c.startSpeedFlag;
                // Derivative of the end-speed residual by g. For H = g = 2 it is 3 * (4/16 + 4/16)
                // = 1.5 times the weight. Only C' enters, so the gradient by C is zero.
                const double slope =
                    flag ? 3.0 * m_endSpeedWeight * (g * g / (H * H * H * H) + H * H / (g * g * g * g)) : -1000.0;
                double gD[3];
                Vec3Scale(D, slope, gD);
                AddRow(block, coupling, row, s, zero, gD, k);
                row += 1;
                break;
            }
            case kPoint: {
                const double t = c.params[static_cast<size_t>(entry.index)];
                SampleCurve(c.work, t, s, map, k);
                double e[3];
                Vec3Subtract(c.Point(entry.index), s.C, e);
                const double q = Vec3SquaredLength(s.C1);
                // Divisor of the foot point's motion, from differentiating (P - C) . C' = 0 by the
                // parameter. It approaches zero when P nears the curve's centre of curvature, so
                // it is held at no less than a thousandth of |C'|^2.
                const double a = std::max(0.001 * q, q - Vec3Dot(e, s.C2));
                for (int comp = 0; comp < 3; ++comp) {
                    double gC[3], gD[3];
                    for (int b = 0; b < 3; ++b) {
                        // The parameter moves by (e . dC' - C' . dC) / a, and C follows it along
                        // C'. On a straight piece with C' = (2, 0, 0), C2 is zero and a = 4, so
                        // the x row gets -1 + 4/4 = 0: sliding the curve along itself leaves the
                        // distance unchanged.
                        gC[b] = (comp == b ? -1.0 : 0.0) + s.C1[comp] * s.C1[b] / a;
                        gD[b] = -s.C1[comp] * e[b] / a;
                    }
                    AddRow(block, coupling, row + comp, s, gC, gD, k);
                }
                row += 3;
                break;
            }
            case kSectionPoint: {
                const double t = c.params[static_cast<size_t>(entry.index)];
                SampleCurve(c.work, t, s, map, k);
                const double* D = c.Direction(entry.index);
                const double* A[2] = {c.Axis1(entry.index), c.Axis2(entry.index)};
                const double cd = Vec3Dot(s.C1, D);
                // The crossing stays on the plane, so the parameter moves by -(D . dC) / (C' . D).
                // When the curve is practically parallel to the plane gamma is 0, which treats the
                // parameter as fixed.
                const double gamma = std::fabs(cd) < 1e-15 ? 0.0 : 1.0 / cd;
                const double speed = Vec3Length(s.C1);
                // Reproduces the maximum taken in the residual, so that G is the gradient of the
                // divisor actually used: D itself, or a tenth of the unit tangent.
                const bool byDirection = cd >= 0.1 * speed;
                const double den = byDirection ? cd : 0.1 * speed;
                const double w = m_tangentWeight / den;
                double G[3];
                if (byDirection) {
                    Vec3Copy(D, G);
                } else if (speed > 0.0) {
                    Vec3Scale(s.C1, 0.1 / speed, G);
                } else {
                    Vec3Fill(0.0, G);
                }
                for (int r = 0; r < 2; ++r) {
                    const double ca = Vec3Dot(s.C1, A[r]);
                    double gC[3];
                    for (int b = 0; b < 3; ++b) {
                        gC[b] = A[r][b] - ca * gamma * D[b];
                    }
                    AddRow(block, coupling, row + r, s, gC, zero, k);
                }
                for (int r = 0; r < 2; ++r) {
                    const double ca = Vec3Dot(s.C1, A[r]);
                    double v[3];
                    for (int b = 0; b < 3; ++b) {
                        // Quotient rule for w * (C' . A): the first part is the change of the
                        // tangent, the second the change of the divisor. The parameter's motion
                        // also changes C' by C2, which is added below as a gradient by C along D.
                        v[b] = w * A[r][b] - ca * (w / den) * G[b];
                    }
                    const double vc = Vec3Dot(v, s.C2) * gamma;
                    double gC[3];
                    Vec3Scale(D, -vc, gC);
                    AddRow(block, coupling, row + 2 + r, s, gC, v, k);
                }
                row += 4;
                break;
            }
            case kKnotPlane: {
                const int j = entry.index;
                const int free = c.constraintKnots[static_cast<size_t>(j)] - 1;
                const int index = m_columns[0].freeMap[static_cast<size_t>(free)];
                const double u = knots.GetKnot(index);
                SampleCurve(c.work, u, s, map, k);
                const double* nrm = &c.planeNormals[static_cast<size_t>(3 * j)];
                double gC[3];
                Vec3Scale(nrm, m_knotPlaneWeight, gC);
                AddRow(block, coupling, row, s, gC, zero, k);
                // AddRow covers the change of the curve at a fixed parameter. The sample here is
                // taken at the knot itself, so moving that knot also shifts the parameter and adds
                // n . C' in its own column.
                if (coupling != nullptr && free >= 0 && free < k) {
                    coupling->GetData()[static_cast<size_t>(row) * k + free] += m_knotPlaneWeight * Vec3Dot(nrm, s.C1);
                }
                // The rows of hard constraints are listed for the solver, numbered within this
                // curve's block.
                if (m_constraintPhase && exactRows != nullptr && c.hard[static_cast<size_t>(j)] != 0) {
                    exactRows->push_back(row);
                }
                row += 1;
                break;
            }
            case kWindow: {
                const int w = entry.index;
                const double* g = &c.greville[static_cast<size_t>(w)];
                double byCoordinates[3][12];
                double byAbscissae[3][4];
                ComputeFairnessDerivatives(control + 3 * w, g, c.windows[static_cast<size_t>(w)], byCoordinates,
                                           byAbscissae);
                const double scale[3] = {m_chordWeight, m_perpendicularWeight, m_perpendicularWeight};
                for (int v = 0; v < 3; ++v) {
                    double* r = block.GetData() + static_cast<size_t>(row + v) * block.GetColumnCount();
                    for (int q = 0; q < 12; ++q) {
                        r[3 * w + q] += scale[v] * byCoordinates[v][q];
                    }
                    if (coupling != nullptr) {
                        double* cr = coupling->GetData() + static_cast<size_t>(row + v) * k;
                        for (int q = 0; q < k; ++q) {
                            double sum = 0.0;
                            for (int i = 0; i < 4; ++i) {
                                // Chain rule from the window's four abscissae to the free knots
                                // through the Greville derivative table. The direct columns above
                                // start at 3 * w, the window's first control point.
                                sum += byAbscissae[v][i] * c.grevilleTable[static_cast<size_t>((w + i) * k + q)];
                            }
                            cr[q] += scale[v] * sum;
                        }
                    }
                }
                row += 3;
                break;
            }
            default:
                break;
        }
    }
    if (c.seam >= 0) {
        // The seam equations on the knots of the new base.
        BuildSeamBlock(curve, c.work, true, c.blocks.GetBlockMatrix(0));
    }
    // Must come before ApplyToJacobian, because it needs the columns of the determined control
    // points while the block still covers all 3K coordinates.
    if (coupling != nullptr && k > 0) {
        AddImposedKnotTerms(curve, block, *coupling);
    }
    c.blocks.ApplyToJacobian(block);
}

// The control points set by the exact conditions move when a knot moves. Their motion is found by
// central differences: a copy of the work curve gets the knot shifted by h either way and the
// conditions imposed anew. That motion times the block's columns for those points is added to the
// coupling column.
void KrxFreeParamCrvFitting::AddImposedKnotTerms(int curve, const KrxFullMatrix& block, KrxFullMatrix& coupling) {
    Curve& c = CurveOf(curve);
    const int K = c.ControlPointCount();
    std::vector<int> imposed;
    ImposedPoints(curve, K, imposed);
    const int k = FreeKnotCount();
    if (imposed.empty() || k <= 0) {
        return;
    }
    const KrxKnotVector& base = c.work.GetKnotVectorConst();
    const int rows = block.GetRowCount();
    const int columns = block.GetColumnCount();
    const double* J = block.GetData();
    KrxNurbsMonoForm moved;
    for (int q = 0; q < k; ++q) {
        const int index = m_columns[0].freeMap[static_cast<size_t>(q)];
        const double u = base.GetKnot(index);
        // The step stays far smaller than the distance to either neighbour, so the shifted knot
        // keeps its place in order. With the knot at 0.5 and neighbours at 0.4 and 0.7, room is
        // 0.1 and h is 1e-7.
        const double room = std::min(u - base.GetKnot(index - 1), base.GetKnot(index + 1) - u);
        const double h = 1e-6 * std::max(room, 1e-12);
        double motion[2][3 * kEndPointsMax] = {};
        for (int side = 0; side < 2; ++side) {
            moved.CopyFrom(c.work);
            moved.GetKnotVector()->SetKnot(index, side == 0 ? u + h : u - h, 0, true);
            if (!ImposeExactConditions(curve, moved)) {
                return;
            }
            const double* P = moved.GetControlArray().GetData();
            for (size_t j = 0; j < imposed.size() && j < static_cast<size_t>(kEndPointsMax); ++j) {
                for (int e = 0; e < 3; ++e) {
                    motion[side][3 * j + e] = P[3 * imposed[j] + e];
                }
            }
        }
        for (int r = 0; r < rows; ++r) {
            const double* row = J + static_cast<size_t>(r) * columns;
            double sum = 0.0;
            for (size_t j = 0; j < imposed.size() && j < static_cast<size_t>(kEndPointsMax); ++j) {
                for (int e = 0; e < 3; ++e) {
                    const double dP = (motion[0][3 * j + e] - motion[1][3 * j + e]) / (2.0 * h);
                    sum += row[3 * imposed[j] + e] * dP;
                }
            }
            coupling.Set(r, q, coupling.Get(r, q) + sum);
        }
    }
}

void KrxFreeParamCrvFitting::ComputeJacobian(double* x, KrxCombinedMatrix& jacobian) {
    if (m_output == nullptr) {
        return;
    }
    m_jacobianCounter += 1;
    // The current work curves become the new base and x is zeroed at the end, so both describe the
    // same curves. The last evaluation must therefore have been made at the iterate the solver
    // keeps. Before the first Jacobian the work curves are still plain copies and nothing is
    // transferred.
    if (!m_firstEvaluation) {
        for (int ci = 0; ci < m_curveCount; ++ci) {
            m_output[ci].CopyFrom(CurveOf(ci).work);
        }
    }
    m_firstEvaluation = false;
    const int k = FreeKnotCount();
    for (int ci = 0; ci < m_curveCount; ++ci) {
        KrxFullMatrix* block = jacobian.GetFullBlock(ci);
        KrxFullMatrix* coupling = k > 0 ? jacobian.GetCouplingBlock(ci) : nullptr;
        std::vector<int>* exact = nullptr;
        // The list is emptied before it is filled, since the matrix is used again and rows from an
        // earlier sequence would have other numbers.
        if (m_constraintPhase && !CurveOf(ci).constraintKnots.empty()) {
            exact = &jacobian.GetRowList(ci);
            exact->clear();
        }
        ComputeCurveJacobian(ci, *block, coupling, exact);
        if (exact != nullptr && exact->empty()) {
            jacobian.GetRowKinds(ci).clear();
        }
    }
    if (k > 0) {
        KrxFullMatrix* extra = jacobian.GetExtraMatrix();
        extra->ResetState();
        extra->Resize(k, k, false);
        extra->SetZero();
        const KrxKnotVector& u = CurveOf(m_curveCount - 1).work.GetKnotVectorConst();
        const std::vector<int>& map = m_columns[0].freeMap;
        for (int i = 0; i < k; ++i) {
            const int q = map[static_cast<size_t>(i)];
            const double a = u.GetKnot(q) - u.GetKnot(q - 1);
            const double b = u.GetKnot(q + 1) - u.GetKnot(q);
            const double qa = m_referenceSpans[static_cast<size_t>(q - 1)] / a;
            const double qb = m_referenceSpans[static_cast<size_t>(q)] / b;
            // F and G are the size of the change by the left and right span. The knot itself
            // lengthens one span and shortens the other, hence G - F. With both spans and both
            // references 0.1 and weight 1, F = G = 30 and the row reads 30, 0, -30.
            const double F = 3.0 * m_spacingWeight * qa * qa * qa / a;
            const double G = 3.0 * m_spacingWeight * qb * qb * qb / b;
            // The neighbours move only when they are free knots themselves
            // (a junction of joined segments stays).
            if (i > 0 && map[static_cast<size_t>(i - 1)] == q - 1) {
                extra->Set(i, i - 1, F);
            }
            extra->Set(i, i, G - F);
            if (i < k - 1 && map[static_cast<size_t>(i + 1)] == q + 1) {
                extra->Set(i, i + 1, -G);
            }
        }
    }
    // Called after the curve blocks, the coupling blocks and the spacing matrix have been filled.
    jacobian.Finalize();
    std::fill(x, x + m_n, 0.0);
}

// ---------------------------------------------------------- knot planes

void KrxFreeParamCrvFitting::EvaluateKnotConstraints(int curve, const double* x, double* f) {
    if (!IsStartedCurve(curve)) {
        return;
    }
    Curve& c = CurveOf(curve);
    // Sets the work curve as a side effect, which EvaluateCurveResiduals relies on in the
    // constraint phase.
    if (!m_firstEvaluation) {
        ApplyIncrements(curve, x);
    } else {
        c.work.CopyFrom(m_output[curve]);
    }
    if (trace && !c.constraintKnots.empty()) {
        std::printf("\n Knot Pos error:");
    }
    // Constraints are numbered curve after curve, in the same order as the rows of
    // ComputeKnotConstraintJacobian.
    int offset = 0;
    for (int ci = 0; ci < curve; ++ci) {
        offset += static_cast<int>(CurveOf(ci).constraintKnots.size());
    }
    const KrxKnotVector& knots = c.work.GetKnotVectorConst();
    CurveSample s;
    for (size_t j = 0; j < c.constraintKnots.size(); ++j) {
        const int index = m_columns[0].freeMap[static_cast<size_t>(c.constraintKnots[j] - 1)];
        SampleCurve(c.work, knots.GetKnot(index), s, nullptr, 0);
        // The signed distance without m_knotPlaneWeight, so it differs by that factor from the
        // knot-plane rows of the main residual.
        const double v = Vec3DotDifference(&c.planeNormals[3 * j], s.C, &c.planePoints[3 * j]);
        f[offset + static_cast<int>(j)] = v;
        if (trace) {
            std::printf(" %f", v * 1000.0);
        }
    }
}

// One dense matrix for the constraints of all curves together. Each curve's rows are built over
// its full coordinates, reduced by its blocks and then copied to its variable columns; the shared
// knot columns come last. The work curves are taken as the last evaluation left them.
void KrxFreeParamCrvFitting::ComputeKnotConstraintJacobian(KrxFullMatrix& jacobian) {
    if (m_output == nullptr) {
        return;
    }
    const int k = FreeKnotCount();
    int total = 0;
    for (int ci = 0; ci < m_curveCount; ++ci) {
        total += static_cast<int>(CurveOf(ci).constraintKnots.size());
    }
    jacobian.ResetState();
    jacobian.Resize(total, m_n, false);
    jacobian.SetZero();
    const std::vector<int>* map = k > 0 ? &m_columns[0].freeMap : nullptr;
    int row0 = 0;
    for (int ci = 0; ci < m_curveCount; ++ci) {
        Curve& c = CurveOf(ci);
        const int nc = static_cast<int>(c.constraintKnots.size());
        if (nc == 0) {
            continue;
        }
        const int K = c.ControlPointCount();
        KrxFullMatrix rows(nc, 3 * K);
        rows.SetZero();
        // Keeps at least one column so the matrix is not created empty; the copy below uses k, so
        // a spare column is never read.
        KrxFullMatrix knotRows(nc, std::max(k, 1));
        knotRows.SetZero();
        const KrxKnotVector& knots = c.work.GetKnotVectorConst();
        CurveSample s;
        const double zero[3] = {0.0, 0.0, 0.0};
        for (int j = 0; j < nc; ++j) {
            const int free = c.constraintKnots[static_cast<size_t>(j)] - 1;
            const int index = m_columns[0].freeMap[static_cast<size_t>(free)];
            SampleCurve(c.work, knots.GetKnot(index), s, map, k);
            const double* nrm = &c.planeNormals[static_cast<size_t>(3 * j)];
            AddRow(rows, k > 0 ? &knotRows : nullptr, j, s, nrm, zero, k);
            // The constraint point is sampled at a moving knot, which adds the same n . C' term as
            // in the main Jacobian, here without weight.
            if (free >= 0 && free < k) {
                knotRows.GetData()[static_cast<size_t>(j) * knotRows.GetColumnCount() + free] += Vec3Dot(nrm, s.C1);
            }
        }
        c.blocks.ApplyToJacobian(rows);
        const int cols = rows.GetColumnCount();
        for (int j = 0; j < nc; ++j) {
            for (int q = 0; q < cols; ++q) {
                jacobian.Set(row0 + j, c.variableOffset + q, rows.Get(j, q));
            }
            for (int q = 0; q < k; ++q) {
                jacobian.Set(row0 + j, m_n - k + q, knotRows.Get(j, q));
            }
        }
        row0 += nc;
    }
}

// ------------------------------------------------------- function object

KrxFreeParamCrvFittingSolver::KrxFreeParamCrvFittingSolver(int m, int n, int kind, KrxFreeParamCrvFitting* fitting,
                                                           bool constraintRole)
    : KrxFunctionMN(m, n, kind, -1), m_matrixKind(kind), m_fitting(fitting), m_constraintRole(constraintRole) {}

// One class serves two solvers: the main fit, and in the constraint role the smaller system that
// brings the free knots onto their planes. The role decides which Evaluate branch and which
// ComputeJacobian overload does any work.
void KrxFreeParamCrvFittingSolver::Evaluate(const double* x, double* f) {
    if (m_constraintRole) {
        for (int ci = 0; ci < m_fitting->GetCurveCount(); ++ci) {
            m_fitting->EvaluateKnotConstraints(ci, x, f);
        }
        // Comes after the loop so that all curves see the first evaluation alike; from the next
        // one on, x is applied.
        m_fitting->EndFirstEvaluation();
        return;
    }
    // The solver's iterate: the constraint phase may move it onto the
    // knot planes, which the solver then takes over.
    m_fitting->EvaluateResiduals(const_cast<double*>(x), f);
}

// x is not needed, as the derivatives are taken at the work curves of the preceding evaluation.
// Outside the constraint role the dense matrix is left untouched.
void KrxFreeParamCrvFittingSolver::ComputeJacobian(const double* /*x*/, KrxFullMatrix& j) {
    if (m_constraintRole) {
        m_fitting->ComputeKnotConstraintJacobian(j);
    }
}

void KrxFreeParamCrvFittingSolver::ComputeJacobian(const double* x, KrxCombinedMatrix& j) {
    if (!m_constraintRole) {
        // Every Jacobian re-anchors the increments at the iterate (x := 0).
        m_fitting->ComputeJacobian(const_cast<double*>(x), j);
    }
}

// Ends the iteration as soon as the last evaluation found every checked point and knot plane
// within tolerance, without waiting for the residuals to reach a minimum.
bool KrxFreeParamCrvFittingSolver::IsInterrupted() { return m_fitting->IsWithinTolerance(); }

bool KrxFreeParamCrvFittingSolver::IsDone() { return m_fitting->IsDeviationOutOfBounds(); }

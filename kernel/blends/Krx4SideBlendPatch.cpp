// The four-sided blend's initial patch: corner closing, Coons fill and
// fairing of the interior, the reduced-knot construction for patches with
// interior knots, and the basis transfer between knot vectors.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/primitives/KrxVec3.h"

namespace {

// A corner gap coordinate larger than this (in magnitude) is not closed.
constexpr double kCornerGapLimit = 10.0;

double FractionalPart(double x) { return x - std::floor(x); }

bool HasInteriorKnots(const KrxKnotVector& knots) { return knots.GetNumberOfKnots() > 2; }

// Nets are faired through the banded normal equations of the fairing rows,
// whose memory and work grow with the net times its shorter side squared;
// the dense QR of the rows grows with the square of the net (and its work
// with the cube: a net of 200 x 200 would need tens of gigabytes) and
// serves only nets of up to this many control points whose normal
// equations are not positive definite.
constexpr int kDenseFairingLimit = 400;

// One fairing row: up to six control points (flat indices) and weights.
struct FairingRow {
    int column[6];
    double weight[6];
    int count = 0;
    void Add(int c, double w) {
        column[count] = c;
        weight[count] = w;
        ++count;
    }
};

// The least-squares solution of the fairing rows for the interior control
// points (the border ones fixed, their corrections zero) through the normal
// equations, numbered along the shorter side so that their band is
// narrowest, and a banded Cholesky factorisation. False, correction
// untouched, when the equations are not positive definite.
bool SolveFairingBanded(const std::vector<FairingRow>& rows, const std::vector<double>& rhs, int nu, int nv,
                        std::vector<double>& correction) {
    const int mu = nu - 2;
    const int mv = nv - 2;
    const bool vInner = mv <= mu;
    const int n = mu * mv;
    // The unknown of each column of the net, -1 on the border: looked up,
    // since every row entry asks for it twice.
    std::vector<int> unknowns(static_cast<size_t>(nu) * static_cast<size_t>(nv), -1);
    for (int i = 1; i + 1 < nu; ++i) {
        for (int j = 1; j + 1 < nv; ++j) {
            unknowns[static_cast<size_t>(i) * static_cast<size_t>(nv) + static_cast<size_t>(j)] =
                vInner ? (i - 1) * mv + (j - 1) : (j - 1) * mu + (i - 1);
        }
    }
    auto unknown = [&unknowns](int column) { return unknowns[static_cast<size_t>(column)]; };
    // Band width from the rows themselves.
    int band = 0;
    for (const FairingRow& row : rows) {
        int lo = n, hi = -1;
        for (int e = 0; e < row.count; ++e) {
            const int x = unknown(row.column[e]);
            if (x >= 0) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
        band = std::max(band, hi - lo);
    }
    // Lower band: entry (r, r - d) at r * (band + 1) + d.
    const size_t width = static_cast<size_t>(band) + 1;
    std::vector<double> G(static_cast<size_t>(n) * width, 0.0);
    std::vector<double> B(static_cast<size_t>(n) * 3, 0.0);
    int at[6];
    double value[6];
    for (size_t r = 0; r < rows.size(); ++r) {
        const FairingRow& row = rows[r];
        int m = 0;
        for (int e = 0; e < row.count; ++e) {
            const int x = unknown(row.column[e]);
            if (x >= 0) {
                at[m] = x;
                value[m] = row.weight[e];
                ++m;
            }
        }
        for (int p = 0; p < m; ++p) {
            for (int q = 0; q < m; ++q) {
                if (at[q] <= at[p]) {
                    G[static_cast<size_t>(at[p]) * width + static_cast<size_t>(at[p] - at[q])] += value[p] * value[q];
                }
            }
            for (int d = 0; d < 3; ++d) {
                B[static_cast<size_t>(at[p]) * 3 + d] += value[p] * rhs[r * 3 + d];
            }
        }
    }
    double largest = 0.0;
    for (int k = 0; k < n; ++k) {
        largest = std::max(largest, G[static_cast<size_t>(k) * width]);
    }
    if (!(largest > 0.0) || !std::isfinite(largest)) {
        return false;
    }
    // G = L L^T in place, L(r, c) at r * width + (r - c).
    for (int k = 0; k < n; ++k) {
        double* gk = &G[static_cast<size_t>(k) * width];
        const int first = std::max(0, k - band);
        for (int c = first; c <= k; ++c) {
            const double* gc = &G[static_cast<size_t>(c) * width];
            double v = gk[k - c];
            const int from = std::max(first, c - band);
            for (int t = from; t < c; ++t) {
                v -= gk[k - t] * gc[c - t];
            }
            if (c == k) {
                if (!(v > 1e-14 * largest)) {
                    return false;
                }
                gk[0] = std::sqrt(v);
            } else {
                gk[k - c] = v / gc[0];
            }
        }
    }
    // Forward and back substitution, three columns at once.
    for (int k = 0; k < n; ++k) {
        const double* gk = &G[static_cast<size_t>(k) * width];
        for (int t = std::max(0, k - band); t < k; ++t) {
            for (int d = 0; d < 3; ++d) {
                B[static_cast<size_t>(k) * 3 + d] -= gk[k - t] * B[static_cast<size_t>(t) * 3 + d];
            }
        }
        for (int d = 0; d < 3; ++d) {
            B[static_cast<size_t>(k) * 3 + d] /= gk[0];
        }
    }
    for (int k = n - 1; k >= 0; --k) {
        for (int r = k + 1; r <= std::min(n - 1, k + band); ++r) {
            const double l = G[static_cast<size_t>(r) * width + static_cast<size_t>(r - k)];
            for (int d = 0; d < 3; ++d) {
                B[static_cast<size_t>(k) * 3 + d] -= l * B[static_cast<size_t>(r) * 3 + d];
            }
        }
        for (int d = 0; d < 3; ++d) {
            B[static_cast<size_t>(k) * 3 + d] /= G[static_cast<size_t>(k) * width];
        }
    }
    for (double x : B) {
        if (!std::isfinite(x)) {
            return false;
        }
    }
    for (int i = 1; i + 1 < nu; ++i) {
        for (int j = 1; j + 1 < nv; ++j) {
            const int x = unknown(i * nv + j);
            for (int d = 0; d < 3; ++d) {
                correction[static_cast<size_t>(i * nv + j) * 3 + d] = B[static_cast<size_t>(x) * 3 + d];
            }
        }
    }
    return true;
}

// Normalised Greville abscissae of a knot vector.
std::vector<double> NormalisedGreville(const KrxKnotVector& knots) {
    const int n = knots.GetNumberOfControlPoints();
    std::vector<double> s(static_cast<size_t>(n), 0.0);
    if (n < 2) {
        return s;
    }
    const double g0 = knots.GetGrevilleAbscissa(0);
    const double range = knots.GetGrevilleAbscissa(n - 1) - g0;
    for (int i = 0; i < n; ++i) {
        s[static_cast<size_t>(i)] = range > 0.0 ? (knots.GetGrevilleAbscissa(i) - g0) / range : 0.0;
    }
    return s;
}

// The two end blending functions of order m at s: linear for m = 1, else
// the end basis functions of a single span of order m.
void EndBlends(double s, int m, double& a0, double& a1) {
    if (m <= 1) {
        a0 = 1.0 - s;
        a1 = s;
        return;
    }
    a0 = std::pow(1.0 - s, m - 1);
    a1 = std::pow(s, m - 1);
}

void GetPoint(const KrxNurbsDiPar& patch, int i, int j, double* p) { patch.GetControlPointRaw(i, j, p); }

void SetPoint(KrxNurbsDiPar& patch, int i, int j, const double* p) { patch.SetControlPointRaw(i, j, p); }

// Knot vector with every interior multiplicity above limit lowered to it.
KrxKnotVector LowerInteriorMultiplicities(const KrxKnotVector& knots, int limit) {
    std::vector<double> values(knots.GetKnots().begin(), knots.GetKnots().end());
    std::vector<int> multiplicities(knots.GetMultiplicities().begin(), knots.GetMultiplicities().end());
    const int count = knots.GetNumberOfKnots();
    for (int i = 1; i + 1 < count; ++i) {
        multiplicities[static_cast<size_t>(i)] = std::min(multiplicities[static_cast<size_t>(i)], limit);
    }
    return KrxKnotVector(knots.GetOrder(), count, std::move(values), std::move(multiplicities), 0.001);
}

// Non-rational 3-D patch on the two knot vectors whose boundary rows and
// columns are the control points of the four side curves.
void BuildBoundaryNet(KrxNurbsDiPar& patch, const KrxKnotVector& knotsU, const KrxKnotVector& knotsV,
                      const KrxNurbsMonoForm* pairV, const KrxNurbsMonoForm* pairU) {
    patch = KrxNurbsDiPar(knotsU, knotsV, 3, false);
    const int nu = knotsU.GetNumberOfControlPoints();
    const int nv = knotsV.GetNumberOfControlPoints();
    double p[3];
    for (int j = 0; j < nv; ++j) {
        pairV[0].GetControlPointRaw(0, j, p);
        SetPoint(patch, 0, j, p);
        pairV[1].GetControlPointRaw(0, j, p);
        SetPoint(patch, nu - 1, j, p);
    }
    for (int i = 1; i + 1 < nu; ++i) {
        pairU[0].GetControlPointRaw(0, i, p);
        SetPoint(patch, i, 0, p);
        pairU[1].GetControlPointRaw(0, i, p);
        SetPoint(patch, i, nv - 1, p);
    }
}

}  // namespace

void Krx4SideBlend::CoonsFill(KrxNurbsDiPar& patch, const KrxNurbsDiPar* base, int blendOrderU, int blendOrderV) {
    const int nu = patch.GetNumberOfControlPointsU();
    const int nv = patch.GetNumberOfControlPointsV();
    if (nu < 2 || nv < 2) {
        return;
    }
    const bool useBase = base != nullptr && base->GetKnotVectorU().IsEqual(patch.GetKnotVectorU()) &&
                         base->GetKnotVectorV().IsEqual(patch.GetKnotVectorV());
    if (!useBase) {
        blendOrderU = 1;
        blendOrderV = 1;
    }
    double p[3];
    double q[3];
    if (useBase) {
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                GetPoint(patch, i, j, p);
                GetPoint(*base, i, j, q);
                Vec3SubtractInPlace(p, q);
                SetPoint(patch, i, j, p);
            }
        }
    }
    const std::vector<double> s = NormalisedGreville(patch.GetKnotVectorU());
    const std::vector<double> t = NormalisedGreville(patch.GetKnotVectorV());
    double c00[3], c01[3], c10[3], c11[3];
    GetPoint(patch, 0, 0, c00);
    GetPoint(patch, 0, nv - 1, c01);
    GetPoint(patch, nu - 1, 0, c10);
    GetPoint(patch, nu - 1, nv - 1, c11);
    for (int i = 1; i + 1 < nu; ++i) {
        double a0, a1;
        EndBlends(s[static_cast<size_t>(i)], blendOrderU, a0, a1);
        double pi0[3], pi1[3];
        GetPoint(patch, i, 0, pi0);
        GetPoint(patch, i, nv - 1, pi1);
        for (int j = 1; j + 1 < nv; ++j) {
            double b0, b1;
            EndBlends(t[static_cast<size_t>(j)], blendOrderV, b0, b1);
            double p0j[3], p1j[3];
            GetPoint(patch, 0, j, p0j);
            GetPoint(patch, nu - 1, j, p1j);
            double r[3];
            for (int c = 0; c < 3; ++c) {
                r[c] = a0 * p0j[c] + a1 * p1j[c] + b0 * pi0[c] + b1 * pi1[c] - a0 * b0 * c00[c] - a0 * b1 * c01[c] -
                       a1 * b0 * c10[c] - a1 * b1 * c11[c];
            }
            SetPoint(patch, i, j, r);
        }
    }
    if (useBase) {
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                GetPoint(patch, i, j, p);
                GetPoint(*base, i, j, q);
                Vec3AddInPlace(p, q);
                SetPoint(patch, i, j, p);
            }
        }
    }
}

void Krx4SideBlend::FairInterior(KrxNurbsDiPar& patch) {
    const int nu = patch.GetNumberOfControlPointsU();
    const int nv = patch.GetNumberOfControlPointsV();
    if (nu < 4 || nv < 4) {
        return;
    }
    const KrxKnotVector& ku = patch.GetKnotVectorU();
    const KrxKnotVector& kv = patch.GetKnotVectorV();
    std::vector<double> g(static_cast<size_t>(nu));
    std::vector<double> h(static_cast<size_t>(nv));
    for (int i = 0; i < nu; ++i) {
        g[static_cast<size_t>(i)] = ku.GetGrevilleAbscissa(i);
    }
    for (int j = 0; j < nv; ++j) {
        h[static_cast<size_t>(j)] = kv.GetGrevilleAbscissa(j);
    }
    const double du = ku.GetLength() / (nu - 1);
    const double dv = kv.GetLength() / (nv - 1);
    const double c = std::sqrt(du * dv);
    const double cu = std::cbrt(du);
    const double cv = std::cbrt(dv);
    const int columns = nu * nv;
    auto index = [nv](int i, int j) { return i * nv + j; };
    // Every row touches at most six control points: the rows are kept as
    // their entries, in increasing column order.
    std::vector<FairingRow> rows;
    rows.reserve(static_cast<size_t>(nu * (nv - 3) + nv * (nu - 3) + (nu - 1) * (nv - 2) + (nu - 2) * (nv - 1)));
    double w[4];
    // Third differences along v.
    for (int i = 0; i < nu; ++i) {
        for (int k = 0; k + 3 < nv; ++k) {
            ComputeThirdDifferenceWeights(h[k], h[k + 1], h[k + 2], h[k + 3], c * dv, w);
            FairingRow& r = rows.emplace_back();
            for (int m = 0; m < 4; ++m) {
                r.Add(index(i, k + m), w[m]);
            }
        }
    }
    // Mixed rows: u once, v twice.
    for (int i = 0; i + 1 < nu; ++i) {
        const double r = std::pow(g[i + 1] - g[i], 2.0 / 3.0);
        for (int k = 0; k + 2 < nv; ++k) {
            const double e1 = h[k + 1] - h[k];
            const double e2 = h[k + 2] - h[k + 1];
            const double q = 2.0 * c * cu * cv * cv * std::sqrt(3.0) * std::cbrt(e1 * e2);
            const double v[3] = {-q / ((e1 + e2) * e1 * r), q / (e1 * e2 * r), -q / ((e1 + e2) * e2 * r)};
            FairingRow& row = rows.emplace_back();
            for (int m = 0; m < 3; ++m) {
                row.Add(index(i, k + m), v[m]);
            }
            for (int m = 0; m < 3; ++m) {
                row.Add(index(i + 1, k + m), -v[m]);
            }
        }
    }
    // Mixed rows: u twice, v once.
    for (int j = 0; j + 1 < nv; ++j) {
        const double r = std::pow(h[j + 1] - h[j], 2.0 / 3.0);
        for (int k = 0; k + 2 < nu; ++k) {
            const double e1 = g[k + 1] - g[k];
            const double e2 = g[k + 2] - g[k + 1];
            const double q = 2.0 * c * cu * cu * cv * std::sqrt(3.0) * std::cbrt(e1 * e2);
            const double v[3] = {-q / ((e1 + e2) * e1 * r), q / (e1 * e2 * r), -q / ((e1 + e2) * e2 * r)};
            FairingRow& row = rows.emplace_back();
            for (int m = 0; m < 3; ++m) {
                row.Add(index(k + m, j), v[m]);
                row.Add(index(k + m, j + 1), -v[m]);
            }
        }
    }
    // Third differences along u.
    for (int j = 0; j < nv; ++j) {
        for (int k = 0; k + 3 < nu; ++k) {
            ComputeThirdDifferenceWeights(g[k], g[k + 1], g[k + 2], g[k + 3], c * du, w);
            FairingRow& r = rows.emplace_back();
            for (int m = 0; m < 4; ++m) {
                r.Add(index(k + m, j), w[m]);
            }
        }
    }
    // Right-hand side: minus each row applied to the current net; the
    // unknowns are the corrections, zero on the fixed boundary.
    std::vector<double> net(static_cast<size_t>(columns) * 3);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            GetPoint(patch, i, j, &net[static_cast<size_t>(index(i, j)) * 3]);
        }
    }
    const int rowCount = static_cast<int>(rows.size());
    std::vector<double> rhs(static_cast<size_t>(rowCount) * 3, 0.0);
    for (int r = 0; r < rowCount; ++r) {
        const FairingRow& row = rows[static_cast<size_t>(r)];
        for (int e = 0; e < row.count; ++e) {
            for (int d = 0; d < 3; ++d) {
                rhs[static_cast<size_t>(r) * 3 + d] -= row.weight[e] * net[static_cast<size_t>(row.column[e]) * 3 + d];
            }
        }
    }
    std::vector<double> correction(static_cast<size_t>(columns) * 3, 0.0);
    // A solve that fails leaves the interior as the Coons fill made it.
    if (SolveFairingBanded(rows, rhs, nu, nv, correction)) {
        // Solved.
    } else if (columns <= kDenseFairingLimit) {
        m_systemMatrix.ResetState();
        m_systemMatrix.Resize(rowCount, columns, false);
        m_systemMatrix.SetZero();
        double* a = m_systemMatrix.GetData();
        for (int r = 0; r < rowCount; ++r) {
            const FairingRow& row = rows[static_cast<size_t>(r)];
            for (int e = 0; e < row.count; ++e) {
                a[static_cast<size_t>(r) * columns + row.column[e]] = row.weight[e];
            }
        }
        std::vector<char> fixed(static_cast<size_t>(columns), 0);
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                fixed[static_cast<size_t>(index(i, j))] = (i == 0 || i == nu - 1 || j == 0 || j == nv - 1) ? 1 : 0;
            }
        }
        if (!m_systemMatrix.SolveWithFixedPoints(rhs.data(), correction.data(), fixed.data(), 3, 0.0001)) {
            return;
        }
    } else {
        return;
    }
    for (int i = 1; i + 1 < nu; ++i) {
        for (int j = 1; j + 1 < nv; ++j) {
            double* p = &net[static_cast<size_t>(index(i, j)) * 3];
            Vec3AddInPlace(p, &correction[static_cast<size_t>(index(i, j)) * 3]);
            SetPoint(patch, i, j, p);
        }
    }
}

bool Krx4SideBlend::ComputeBasisTransfer(const KrxKnotVector& source, const KrxKnotVector& target,
                                         KrxFullMatrix& transfer) {
    const int n = target.GetNumberOfControlPoints();
    const int m = source.GetNumberOfControlPoints();
    if (n <= 0 || m <= 0) {
        return false;
    }
    m_systemMatrix.ResetState();
    m_systemMatrix.Resize(n, n, false);
    m_systemMatrix.SetZero();
    std::vector<double> block(static_cast<size_t>(n) * m, 0.0);
    std::vector<double> values(static_cast<size_t>(std::max(source.GetOrder(), target.GetOrder())));
    double* a = m_systemMatrix.GetData();
    for (int r = 0; r < n; ++r) {
        const double x = target.GetGrevilleAbscissa(r);
        int first = source.FindSpan(x, false);
        source.EvaluateBasisRaw(x, false, values.data());
        for (int k = 0; k < source.GetOrder(); ++k) {
            if (first + k >= 0 && first + k < m) {
                block[static_cast<size_t>(r) * m + first + k] = values[static_cast<size_t>(k)];
            }
        }
        first = target.FindSpan(x, false);
        target.EvaluateBasisRaw(x, false, values.data());
        for (int k = 0; k < target.GetOrder(); ++k) {
            if (first + k >= 0 && first + k < n) {
                a[r * n + first + k] = values[static_cast<size_t>(k)];
            }
        }
    }
    // The status of this solve decides: a singular collocation gives no
    // transfer at all rather than garbage for every later stage.
    if (m_systemMatrix.SolveColumns(block.data(), m) == 0) {
        return false;
    }
    for (double v : block) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    transfer.ResetState();
    transfer.Resize(n, m, false);
    std::copy(block.begin(), block.end(), transfer.GetData());
    return true;
}

int Krx4SideBlend::BuildInitialPatch(KrxNurbsDiPar& patch, const KrxKnotVector& knotsU,
                                     const KrxKnotVector& knotsV) {
    KrxNurbsMonoForm* sides[4] = {&m_boundaryV[0], &m_boundaryV[1], &m_boundaryU[0], &m_boundaryU[1]};
    const int nv = m_boundaryV[0].GetNumberOfControlPoints();
    const int nu = m_boundaryU[0].GetNumberOfControlPoints();
    if (nv < 2 || nu < 2 || m_boundaryV[1].GetNumberOfControlPoints() != nv ||
        m_boundaryU[1].GetNumberOfControlPoints() != nu || knotsU.GetNumberOfControlPoints() != nu ||
        knotsV.GetNumberOfControlPoints() != nv) {
        return 0;
    }
    // Corner gaps: the side-0/1 corner point minus the side-2/3 one.
    double first0[3], last0[3], first1[3], last1[3], first2[3], last2[3], first3[3], last3[3];
    sides[0]->GetControlPointRaw(0, 0, first0);
    sides[0]->GetControlPointRaw(0, nv - 1, last0);
    sides[1]->GetControlPointRaw(0, 0, first1);
    sides[1]->GetControlPointRaw(0, nv - 1, last1);
    sides[2]->GetControlPointRaw(0, 0, first2);
    sides[2]->GetControlPointRaw(0, nu - 1, last2);
    sides[3]->GetControlPointRaw(0, 0, first3);
    sides[3]->GetControlPointRaw(0, nu - 1, last3);
    double g00[3], g01[3], g10[3], g11[3];
    Vec3Subtract(first0, first2, g00);
    Vec3Subtract(last0, first3, g01);
    Vec3Subtract(first1, last2, g10);
    Vec3Subtract(last1, last3, g11);
    // The gap is judged by its size: a gap of -12 is as far from closed as
    // one of +12 (and a gap that is not a number is not closed either).
    for (const double* gap : {g00, g01, g10, g11}) {
        for (int c = 0; c < 3; ++c) {
            if (!(std::fabs(gap[c]) <= kCornerGapLimit)) {
                return -5;
            }
        }
    }
    double p[3];
    for (int k = 0; k < nv; ++k) {
        const double t = static_cast<double>(k) / (nv - 1);
        for (int side = 0; side < 2; ++side) {
            const double* ga = side == 0 ? g00 : g10;
            const double* gb = side == 0 ? g01 : g11;
            sides[side]->GetControlPointRaw(0, k, p);
            for (int c = 0; c < 3; ++c) {
                p[c] -= ((1.0 - t) * ga[c] + t * gb[c]) / 2.0;
            }
            sides[side]->SetControlPointRaw(0, k, p);
        }
    }
    for (int k = 0; k < nu; ++k) {
        const double t = static_cast<double>(k) / (nu - 1);
        for (int side = 2; side < 4; ++side) {
            const double* ga = side == 2 ? g00 : g01;
            const double* gb = side == 2 ? g10 : g11;
            sides[side]->GetControlPointRaw(0, k, p);
            for (int c = 0; c < 3; ++c) {
                p[c] += ((1.0 - t) * ga[c] + t * gb[c]) / 2.0;
            }
            sides[side]->SetControlPointRaw(0, k, p);
        }
    }

    BuildBoundaryNet(patch, knotsU, knotsV, m_boundaryV, m_boundaryU);
    const bool direct = std::fabs(FractionalPart(stageControl) - 0.53) < 0.01;
    if (direct || (!HasInteriorKnots(knotsU) && !HasInteriorKnots(knotsV))) {
        CoonsFill(patch, nullptr, 1, 1);
        FairInterior(patch);
        return 1;
    }
    // Interior knots: fill and fair on reduced knot vectors, carry the
    // result over, and blend the boundary differences in with high order.
    const bool reduceU = nu > m_orderU;
    const bool reduceV = nv > m_orderV;
    m_referenceKnotsU = reduceU ? LowerInteriorMultiplicities(knotsU, std::max(m_orderU - 4, 1)) : knotsU;
    m_referenceKnotsV = reduceV ? LowerInteriorMultiplicities(knotsV, std::max(m_orderV - 4, 1)) : knotsV;
    for (int k = 0; k < 2; ++k) {
        if (reduceU) {
            m_reducedU[k] = KrxNurbsMonoForm(KrxKnotVector(m_referenceKnotsU), 3, 1, false);
        } else {
            m_reducedU[k] = m_boundaryU[k];
        }
        if (reduceV) {
            m_reducedV[k] = KrxNurbsMonoForm(KrxKnotVector(m_referenceKnotsV), 3, 1, false);
        } else {
            m_reducedV[k] = m_boundaryV[k];
        }
    }
    if (reduceU) {
        if (!ComputeBasisTransfer(m_referenceKnotsU, knotsU, m_basisTransferU)) {
            return 0;
        }
        FitCurveThroughTransfer(m_basisTransferU, m_boundaryU[0], m_reducedU[0]);
        FitCurveThroughTransfer(m_basisTransferU, m_boundaryU[1], m_reducedU[1]);
    }
    if (reduceV) {
        if (!ComputeBasisTransfer(m_referenceKnotsV, knotsV, m_basisTransferV)) {
            return 0;
        }
        FitCurveThroughTransfer(m_basisTransferV, m_boundaryV[0], m_reducedV[0]);
        FitCurveThroughTransfer(m_basisTransferV, m_boundaryV[1], m_reducedV[1]);
    }
    BuildBoundaryNet(m_referencePatch, m_referenceKnotsU, m_referenceKnotsV, m_reducedV, m_reducedU);
    CoonsFill(m_referencePatch, nullptr, 1, 1);
    FairInterior(m_referencePatch);
    double deviation = 0.0;
    if (!m_referencePatch.GetKnotVectorU().IsEqual(knotsU)) {
        m_referencePatch.RefitOnKnotVector(knotsU, deviation, 0, 0);
    }
    if (!m_referencePatch.GetKnotVectorV().IsEqual(knotsV)) {
        m_referencePatch.RefitOnKnotVector(knotsV, deviation, 1, 0);
    }
    CoonsFill(patch, &m_referencePatch, m_orderU, m_orderV);
    return 1;
}

bool Krx4SideBlend::TransferAlwaysSolves(const KrxKnotVector& source, const KrxKnotVector& target) {
    const int order = target.GetOrder();
    return order >= 1 && order <= 16 && !target.IsPeriodic() && target.GetNumberOfKnots() == 2 &&
           target.GetMultiplicity(0) == order && target.GetMultiplicity(1) == order &&
           std::isfinite(target.GetKnot(0)) && std::isfinite(target.GetKnot(1)) &&
           target.GetKnot(1) > target.GetKnot(0) && source.IsEqual(target);
}

bool Krx4SideBlend::BuildReferencePatch(const KrxNurbsDiPar& patch, bool net) {
    m_referenceKnotsU = KrxKnotVector(m_orderU, 0.0, m_meanLengthU, 0.001);
    m_referenceKnotsV = KrxKnotVector(m_orderV, 0.0, m_meanLengthV, 0.001);
    m_transfersPending = false;
    if (!net && TransferAlwaysSolves(m_referenceKnotsU, patch.GetKnotVectorU()) &&
        TransferAlwaysSolves(m_referenceKnotsV, patch.GetKnotVectorV())) {
        m_transfersPending = true;
        return true;
    }
    if (!ComputeBasisTransfer(m_referenceKnotsU, patch.GetKnotVectorU(), m_basisTransferU) ||
        !ComputeBasisTransfer(m_referenceKnotsV, patch.GetKnotVectorV(), m_basisTransferV)) {
        return false;
    }
    if (net) {
        FitReferenceNetTo(patch);
    }
    return true;
}

void Krx4SideBlend::FitReferenceNetTo(const KrxNurbsDiPar& patch) {
    m_referencePatch = KrxNurbsDiPar(m_referenceKnotsU, m_referenceKnotsV, 3, false);
    FitReferenceNet(patch, m_basisTransferU, m_basisTransferV, m_referencePatch);
}

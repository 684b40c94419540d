// The damped extension of a surface beyond its parameter domain.
//
// Across a boundary of direction X the surface continues, per column of
// control points crossing that boundary, by a Taylor polynomial built from
// the first three boundary derivatives in X. The second-derivative term fades
// with the Hermite profile 1 - 3e^2 + 2e^3 over the damping length L (e the
// distance over L), the third-derivative term with d (1 - e)^2; beyond L the
// continuation is straight, with the first derivative reached at L. The
// column results are then combined with the basis of the other direction, or,
// at a corner, extended once more across the boundary of V.
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxLevel = 5;
constexpr int kOrderStart[kMaxLevel + 2] = {0, 1, 3, 6, 10, 15, 21};

inline int ArrayIndex(int a, int b) { return kOrderStart[a + b] + b; }

constexpr double kMinimalLength = 1e-8;

// Everything the extension law needs in one direction at one parameter.
struct ExtensionLaw {
    int p = 0;         // degree in the extrapolated direction
    double s = 1.0;    // +1 at the start, -1 at the end
    double a1 = 1.0;   // reciprocal distances of the first three inner knots
    double a2 = 1.0;
    double a3 = 1.0;
    double d = 0.0;    // signed distance beyond the boundary
    double L = 0.0;    // damping length
    bool inZone = false;
    double Ls = 0.0;   // signed damping length
    double A2 = 0.0, B2 = 0.0, C2 = 0.0, D2 = 0.0, G2 = 0.0, H2 = 0.0;
    double A3 = 0.0, B3 = 0.0, C3 = 0.0, D3 = 0.0, G3 = 0.0, H3 = 0.0;

    // code 1: t below the start, 2: above the end.
    void Setup(const KrxKnotVector& knots, int code, double t, double lambda) {
        p = knots.GetOrder() - 1;
        const int n = knots.GetNumberOfControlPoints();
        const bool atStart = code == 1;
        const double t0 = atStart ? knots.GetFirstKnot() : knots.GetLastKnot();
        s = atStart ? 1.0 : -1.0;
        d = t - t0;

        // The first three knots met walking from t0 into the domain, each
        // distinct knot counted by its multiplicity.
        const std::vector<double>& values = knots.GetKnots();
        const std::vector<int>& mult = knots.GetMultiplicities();
        const int N = knots.GetNumberOfKnots();
        double factor[3] = {1.0, 1.0, 1.0};
        int found = 0;
        for (int step = 1; step < N && found < 3; ++step) {
            const int k = atStart ? step : N - 1 - step;
            const double gap = std::fabs(values[static_cast<std::size_t>(k)] - t0);
            for (int m = 0; m < mult[static_cast<std::size_t>(k)] && found < 3; ++m) {
                factor[found++] = gap > 0.0 ? 1.0 / gap : 1.0;
            }
        }
        a1 = factor[0];
        a2 = factor[1];
        a3 = factor[2];

        if (N == 2) {
            L = lambda * (knots.GetLastKnot() - knots.GetFirstKnot());
        } else if (atStart) {
            L = lambda * (knots.GetGrevilleAbscissa(p) - t0);
        } else {
            L = lambda * (t0 - knots.GetGrevilleAbscissa(n - 1 - p));
        }
        inZone = std::fabs(d) < L;
        const double sg = d < 0.0 ? -1.0 : 1.0;
        Ls = sg * L;
        if (inZone) {
            ExtrapolationWeightsSecondDerivative(d, L, A2, B2, C2, D2, &G2, &H2);
            ExtrapolationWeightsThirdDerivative(d, L, A3, B3, C3, D3, &G3, &H3);
        }
    }

    // Derivatives across the boundary from the first four points of a
    // column (c0 on the boundary).
    void Boundary(double c0, double c1, double c2, double c3, double* P) const {
        P[0] = c0;
        P[1] = s * p * a1 * (c1 - c0);
        P[2] = p >= 2 ? (p - 1) * a1 * (p * a2 * (c2 - c1) - s * P[1]) : 0.0;
        P[3] = p >= 3 ? s * (p - 2) * a1 * ((p - 1) * a2 * p * (a3 * (c3 - c2) - a2 * (c2 - c1)) - P[2]) : 0.0;
    }

    // Extended value and derivatives 0 .. maxOrder at distance d.
    void Extend(const double* P, int maxOrder, double* E) const {
        if (inZone) {
            E[0] = P[0] + d * P[1] + A2 * P[2] + A3 * P[3];
            if (maxOrder >= 1) E[1] = P[1] + B2 * P[2] + B3 * P[3];
            if (maxOrder >= 2) E[2] = C2 * P[2] + C3 * P[3];
            if (maxOrder >= 3) E[3] = D2 * P[2] + D3 * P[3];
            if (maxOrder >= 4) E[4] = G2 * P[2] + G3 * P[3];
            if (maxOrder >= 5) E[5] = H2 * P[2] + H3 * P[3];
            return;
        }
        const double e1 = P[1] + 0.5 * Ls * P[2] + (Ls * Ls / 12.0) * P[3];
        E[0] = P[0] + Ls * P[1] + 0.35 * Ls * Ls * P[2] + 0.05 * Ls * Ls * Ls * P[3] + (d - Ls) * e1;
        if (maxOrder >= 1) E[1] = e1;
        for (int k = 2; k <= maxOrder; ++k) {
            E[k] = 0.0;
        }
    }
};

}  // namespace

void ExtrapolationWeightsSecondDerivative(double t, double L, double& A, double& B, double& C, double& D, double* G,
                                          double* H) {
    if (L < kMinimalLength) {
        A = B = C = D = 0.0;
        if (G != nullptr) {
            *G = 0.0;
            if (H != nullptr) {
                *H = 0.0;
            }
        }
        return;
    }
    const double x = std::min(std::max(t, -L), L);
    const double e = std::fabs(x) / L;
    const double sg = x < 0.0 ? -1.0 : 1.0;
    const double e2 = e * e;
    const double e3 = e2 * e;
    A = 0.5 * x * x * (1.0 - 0.5 * e2 + 0.2 * e3);
    B = x * (1.0 - e2 + 0.5 * e3);
    C = 1.0 - 3.0 * e2 + 2.0 * e3;
    D = sg * (6.0 / L) * e * (e - 1.0);
    if (G != nullptr) {
        *G = (12.0 * e - 6.0) / (L * L);
        if (H != nullptr) {
            *H = sg * 12.0 / (L * L * L);
        }
    }
}

void ExtrapolationWeightsThirdDerivative(double t, double L, double& A, double& B, double& C, double& D, double* G,
                                         double* H) {
    if (L < kMinimalLength) {
        A = B = C = D = 0.0;
        if (G != nullptr) {
            *G = 0.0;
            if (H != nullptr) {
                *H = 0.0;
            }
        }
        return;
    }
    const double x = std::min(std::max(t, -L), L);
    const double e = std::fabs(x) / L;
    const double sg = x < 0.0 ? -1.0 : 1.0;
    const double e2 = e * e;
    A = (x * x * x / 6.0) * (1.0 - e + 0.3 * e2);
    B = x * x * (0.5 - 2.0 * e / 3.0 + 0.25 * e2);
    C = x * (1.0 - e) * (1.0 - e);
    D = 1.0 - 4.0 * e + 3.0 * e2;
    if (G != nullptr) {
        *G = sg * (6.0 * e - 4.0) / L;
        if (H != nullptr) {
            *H = 6.0 / (L * L);
        }
    }
}

void KrxNurbsDiPar::EvaluateExtrapolated(const double* uv, bool sideU, bool sideV, int codeU, int codeV, double* S,
                                         double* Su, double* Sv, double* Suu, double* Suv, double* Svv, double* Suuu,
                                         double* Suuv, double* Suvv, double* Svvv, double* Suuuu, double* Suuuv,
                                         double* Suuvv, double* Suvvv, double* Svvvv, double* Suuuuu, double* Suuuuv,
                                         double* Suuuvv, double* Suuvvv, double* Suvvvv, double* Svvvvv) const {
    double* const arrays[kRawArrayCount] = {S,     Su,    Sv,    Suu,    Suv,    Svv,    Suuu,
                                            Suuv,  Suvv,  Svvv,  Suuuu,  Suuuv,  Suuvv,  Suvvv,
                                            Svvvv, Suuuuu, Suuuuv, Suuuvv, Suuvvv, Suvvvv, Svvvvv};
    EvaluateExtrapolatedCore(uv, sideU, sideV, codeU, codeV, arrays);
}

void KrxNurbsDiPar::EvaluateExtrapolatedCore(const double* uv, bool sideU, bool sideV, int codeU, int codeV,
                                             double* const* arrays) const {
    if (arrays[0] == nullptr) {
        return;
    }
    const int dim = m_dimension;
    const int level = LevelOf(arrays);
    const int count = kOrderStart[level + 1];
    for (int k = 0; k < count; ++k) {
        std::fill(arrays[k], arrays[k] + std::max(dim, 0), 0.0);
    }
    if ((codeU == 0 && codeV == 0) || !IsNetEvaluable()) {
        return;
    }
    const int kU = m_knotsU.GetOrder();
    const int kV = m_knotsV.GetOrder();
    const int nU = m_net.GetSize1();
    const int nV = m_net.GetSize2();
    const bool corner = codeU != 0 && codeV != 0;
    const bool alongU = codeU != 0;  // extrapolated direction X
    const int m = corner ? std::min(kV, 4) : (alongU ? kV : kU);

    for (int k = 0; k < 4; ++k) {
        m_scratch[k].resize(static_cast<std::size_t>(m) * static_cast<std::size_t>(dim));
    }
    if (level >= 4) {
        m_scratch[4].resize(static_cast<std::size_t>(m) * static_cast<std::size_t>(dim));
    }
    if (level >= 5) {
        m_scratch[5].resize(static_cast<std::size_t>(m) * static_cast<std::size_t>(dim));
    }
    std::fill(m_scratch[2].begin(), m_scratch[2].end(), 0.0);
    std::fill(m_scratch[3].begin(), m_scratch[3].end(), 0.0);

    const KrxKnotVector& knotsX = alongU ? m_knotsU : m_knotsV;
    const int codeX = alongU ? codeU : codeV;
    const int nX = alongU ? nU : nV;
    ExtensionLaw law;
    law.Setup(knotsX, codeX, alongU ? uv[0] : uv[1], alongU ? m_lambdaU : m_lambdaV);

    // First index of the columns in the other direction.
    int firstColumn = 0;
    if (corner) {
        firstColumn = codeV == 1 ? 0 : nV - m;
    } else if (alongU) {
        firstColumn = m_knotsV.FindSpan(uv[1], sideV);
    } else {
        firstColumn = m_knotsU.FindSpan(uv[0], sideU);
    }
    if (firstColumn < 0 || firstColumn + m > (alongU ? nV : nU)) {
        return;
    }

    // Extension in X of every column: E_k of column c at m_scratch[k][c*dim].
    const bool atStartX = codeX == 1;
    const int reach = std::min(law.p, 3);  // inner points the degree uses
    const double* net = m_net.GetData();
    auto netPoint = [&](int iX, int column) {
        const int i = alongU ? iX : column;
        const int j = alongU ? column : iX;
        return net + (static_cast<std::size_t>(i) * nV + static_cast<std::size_t>(j)) * dim;
    };
    double* E[6] = {m_scratch[0].data(), m_scratch[1].data(), m_scratch[2].data(), m_scratch[3].data(),
                    level >= 4 ? m_scratch[4].data() : nullptr, level >= 5 ? m_scratch[5].data() : nullptr};
    for (int c = 0; c < m; ++c) {
        const double* C[4] = {nullptr, nullptr, nullptr, nullptr};
        for (int r = 0; r <= reach && r < nX; ++r) {
            C[r] = netPoint(atStartX ? r : nX - 1 - r, firstColumn + c);
        }
        for (int q = 0; q < dim; ++q) {
            double P[4];
            const double c0 = C[0][q];
            law.Boundary(c0, C[1] != nullptr ? C[1][q] : c0, C[2] != nullptr ? C[2][q] : 0.0,
                         C[3] != nullptr ? C[3][q] : 0.0, P);
            double value[6];
            law.Extend(P, level, value);
            for (int k = 0; k <= level; ++k) {
                E[k][static_cast<std::size_t>(c) * dim + q] = value[k];
            }
        }
    }

    if (!corner) {
        // Combination with the basis of the other direction.
        const KrxKnotVector& knotsY = alongU ? m_knotsV : m_knotsU;
        PrepareBasisBuffers(level);
        double* N[kMaxLevel + 1] = {};
        for (int k = 0; k <= level; ++k) {
            N[k] = m_basisBuffers[2 * k + (alongU ? 1 : 0)].Data();
        }
        knotsY.EvaluateBasisRaw(alongU ? uv[1] : uv[0], alongU ? sideV : sideU, N[0], N[1], N[2], N[3], N[4], N[5]);
        for (int ox = 0; ox <= level; ++ox) {
            for (int oy = 0; ox + oy <= level; ++oy) {
                double* out = arrays[alongU ? ArrayIndex(ox, oy) : ArrayIndex(oy, ox)];
                const double* basis = N[oy];
                for (int c = 0; c < m; ++c) {
                    const double w = basis[c];
                    const double* e = E[ox] + static_cast<std::size_t>(c) * dim;
                    for (int q = 0; q < dim; ++q) {
                        out[q] += w * e[q];
                    }
                }
            }
        }
        return;
    }

    // Corner: the column results extend once more across the V boundary.
    ExtensionLaw lawV;
    lawV.Setup(m_knotsV, codeV, uv[1], m_lambdaV);
    const bool atStartV = codeV == 1;
    const int reachV = std::min(lawV.p, 3);
    for (int a = 0; a <= level; ++a) {
        const double* col = E[a];
        for (int q = 0; q < dim; ++q) {
            double c[4] = {0.0, 0.0, 0.0, 0.0};
            for (int r = 0; r <= reachV && r < m; ++r) {
                const int index = atStartV ? r : m - 1 - r;
                c[r] = col[static_cast<std::size_t>(index) * dim + q];
            }
            if (m < 2) {
                c[1] = c[0];
            }
            double P[4];
            lawV.Boundary(c[0], c[1], c[2], c[3], P);
            double value[6];
            lawV.Extend(P, level - a, value);
            for (int b = 0; a + b <= level; ++b) {
                arrays[ArrayIndex(a, b)][q] = value[b];
            }
        }
    }
}

// ------------------------------------------------------------ bounds

namespace {

// A closed interval.
struct Span {
    double lo = 0.0, hi = 0.0;
    static Span Of(double v) { return {v, v}; }
};

Span operator+(Span a, Span b) { return {a.lo + b.lo, a.hi + b.hi}; }
Span Times(Span a, Span b) {
    const double p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    return {std::min(std::min(p[0], p[1]), std::min(p[2], p[3])), std::max(std::max(p[0], p[1]), std::max(p[2], p[3]))};
}
Span Times(Span a, double k) { return k >= 0.0 ? Span{k * a.lo, k * a.hi} : Span{k * a.hi, k * a.lo}; }
Span Hull(Span a, Span b) { return {std::min(a.lo, b.lo), std::max(a.hi, b.hi)}; }

// The extension law of one side as a linear rule on the first four points
// of a line of the net across that side (c0 on the boundary): the extended
// value at the signed distance d is the sum over the terms i of x_i times
// (the sum over the points j of k[i][j] c_j), x = (1, d, a, b), where the
// terms 1 to 3 are ExtensionLaw::Boundary's derivatives P1 to P3 and a, b
// their factors. Whatever the damping length L, a >= 0 and b has the sign of
// d, both growing with |d|: within L, a = d^2 / 2 (1 - e^2 / 2 + e^3 / 5) and
// b = d^3 / 6 (1 - e + 0.3 e^2), e = |d| / L, at most d^2 / 2 and |d|^3 / 6;
// beyond it a = 0.35 L^2 + L (|d| - L) / 2 and |b| = 0.05 L^3 + (|d| - L) L^2 / 12.
// Over d between 0 and `reach` the factors lie in x's spans.
struct LawTerms {
    double k[4][4] = {};
    Span x[4];
    int points = 0;  // points of the line read (at most four)

    LawTerms(const ExtensionLaw& law, int count, double reach) {
        const int p = law.p;
        // Coefficients over the four slots c0 .. c3 of Boundary.
        double raw[4][4] = {};
        raw[0][0] = 1.0;
        const double s1 = law.s * p * law.a1;
        raw[1][0] = -s1;
        raw[1][1] = s1;
        if (p >= 2) {
            const double f = (p - 1) * law.a1, g = p * law.a2;
            const double d21[4] = {0.0, -1.0, 1.0, 0.0};
            for (int j = 0; j < 4; ++j) raw[2][j] = f * (g * d21[j] - law.s * raw[1][j]);
        }
        if (p >= 3) {
            const double f = law.s * (p - 2) * law.a1, g = (p - 1) * law.a2 * p;
            const double d32[4] = {0.0, 0.0, -1.0, 1.0}, d21[4] = {0.0, -1.0, 1.0, 0.0};
            for (int j = 0; j < 4; ++j) raw[3][j] = f * (g * (law.a3 * d32[j] - law.a2 * d21[j]) - raw[2][j]);
        }
        // The slots as the evaluation fills them: points 0 .. min(p, 3) of
        // the line where it has them, c1 the boundary point on a line of one
        // point, the others zero.
        const int inner = std::min(p, 3);
        points = std::min(count, inner + 1);
        for (int r = 0; r < 4; ++r) {
            int point = -1;
            if (r <= inner && r < count) {
                point = r;
            } else if (r == 1) {
                point = 0;
            }
            if (point < 0) continue;
            for (int i = 0; i < 4; ++i) k[i][point] += raw[i][r];
        }
        const double d = std::fabs(reach), L = std::max(law.L, 0.0);
        double a = 0.5 * d * d, b = d * d * d / 6.0;
        if (d > L) {
            a = 0.35 * L * L + 0.5 * L * (d - L);
            b = 0.05 * L * L * L + (d - L) * L * L / 12.0;
        }
        x[0] = Span::Of(1.0);
        x[1] = reach < 0.0 ? Span{reach, 0.0} : Span{0.0, reach};
        x[2] = Span{0.0, a};
        x[3] = reach < 0.0 ? Span{-b, 0.0} : Span{0.0, b};
    }
};

// Stored values (weighted coordinates, the weight last) as spans.
struct Values {
    std::vector<Span> v;
    explicit Values(int dim) : v(static_cast<std::size_t>(dim), Span{HUGE_VAL, -HUGE_VAL}) {}
    void Add(const Values& o) {
        for (std::size_t q = 0; q < v.size(); ++q) v[q] = Hull(v[q], o.v[q]);
    }
};

// A box in space from stored values: the weighted coordinates divided by
// the weight's span (which must stay above the smallest weight taken).
bool SpaceBox(const Values& h, bool rational, double* low, double* high) {
    if (!rational) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], h.v[static_cast<std::size_t>(c)].lo);
            high[c] = std::max(high[c], h.v[static_cast<std::size_t>(c)].hi);
        }
        return true;
    }
    const Span w = h.v[3];
    if (!(w.lo > KrxNurbsDiPar::kMinimalWeight) || !std::isfinite(w.hi)) return false;
    for (int c = 0; c < 3; ++c) {
        const Span x = h.v[static_cast<std::size_t>(c)];
        const double q[4] = {x.lo / w.lo, x.lo / w.hi, x.hi / w.lo, x.hi / w.hi};
        low[c] = std::min(low[c], std::min(std::min(q[0], q[1]), std::min(q[2], q[3])));
        high[c] = std::max(high[c], std::max(std::max(q[0], q[1]), std::max(q[2], q[3])));
    }
    return true;
}

bool ClampedAtBothEnds(const KrxKnotVector& k) {
    const int n = k.GetNumberOfKnots();
    return n >= 2 && !k.IsPeriodic() && k.GetMultiplicity(0) == k.GetOrder() && k.GetMultiplicity(n - 1) == k.GetOrder();
}

// The net as the bounds read it.
struct NetView {
    const double* data;
    int nU, nV, dim;
    const double* At(int i, int j) const {
        return data + (static_cast<std::size_t>(i) * nV + static_cast<std::size_t>(j)) * dim;
    }
};

// The stored values of one line of the net extended across its first point
// (line(r, q): coordinate q of the line's point r from the boundary).
template <class Line>
Values ExtendLine(const LawTerms& t, int dim, Line line) {
    Values out(dim);
    for (int q = 0; q < dim; ++q) {
        Span sum = Span::Of(0.0);
        for (int i = 0; i < 4; ++i) {
            double c = 0.0;
            for (int j = 0; j < t.points; ++j) c += t.k[i][j] * line(j, q);
            sum = sum + Times(t.x[i], c);
        }
        out.v[static_cast<std::size_t>(q)] = sum;
    }
    return out;
}

// The corner's values: the lines across u extended, then across v, as one
// rule on the corner block of the net (point(a, b, q): row a from the u
// side, column b from the v side), the two factors of each pair of terms
// apart.
template <class Block>
Values ExtendCorner(const LawTerms& tu, const LawTerms& tv, int dim, Block point) {
    Values out(dim);
    for (int q = 0; q < dim; ++q) {
        Span sum = Span::Of(0.0);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                double c = 0.0;
                for (int a = 0; a < tu.points; ++a) {
                    for (int b = 0; b < tv.points; ++b) c += tu.k[i][a] * tv.k[j][b] * point(a, b, q);
                }
                sum = sum + Times(Times(tu.x[i], tv.x[j]), c);
            }
        }
        out.v[static_cast<std::size_t>(q)] = sum;
    }
    return out;
}

bool FinishBox(const double* lo, const double* hi, double* low, double* high) {
    for (int c = 0; c < 3; ++c) {
        if (!std::isfinite(lo[c]) || !std::isfinite(hi[c])) return false;
    }
    for (int c = 0; c < 3; ++c) {
        low[c] = lo[c];
        high[c] = hi[c];
    }
    return true;
}

}  // namespace

bool KrxNurbsDiPar::BoundExtended(double du0, double du1, double dv0, double dv1, double* low, double* high) const {
    const int dim = m_dimension;
    if (!IsNetEvaluable() || !ClampedAtBothEnds(m_knotsU) || !ClampedAtBothEnds(m_knotsV) ||
        dim != (m_rational ? 4 : 3) || !(du0 >= 0.0) || !(du1 >= 0.0) || !(dv0 >= 0.0) || !(dv1 >= 0.0)) {
        return false;
    }
    const NetView net{m_net.GetData(), m_net.GetSize1(), m_net.GetSize2(), dim};
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    // Inside the domain: the hull of the control points (the weights
    // positive, as they must be for a rational surface to have one).
    for (int i = 0; i < net.nU; ++i) {
        for (int j = 0; j < net.nV; ++j) {
            Values h(dim);
            for (int q = 0; q < dim; ++q) h.v[static_cast<std::size_t>(q)] = Span::Of(net.At(i, j)[q]);
            if (!SpaceBox(h, m_rational, lo, hi)) return false;
        }
    }
    // Beyond one side: every line across it extended, combined by the basis
    // of the other direction (non-negative and summing to one inside).
    const double reach[4] = {-du0, du1, -dv0, dv1};
    std::vector<LawTerms> terms;
    for (int side = 0; side < 4; ++side) {
        const bool alongU = side < 2;
        const KrxKnotVector& knots = alongU ? m_knotsU : m_knotsV;
        ExtensionLaw law;
        law.Setup(knots, side % 2 == 0 ? 1 : 2, side % 2 == 0 ? knots.GetFirstKnot() : knots.GetLastKnot(),
                  alongU ? m_lambdaU : m_lambdaV);
        // Across u the lines have nU points; across v, in a corner, only
        // the min(kV, 4) columns nearest the v side take part.
        const int count = alongU ? net.nU : std::min(net.nV, std::min(m_knotsV.GetOrder(), 4));
        terms.emplace_back(law, count, reach[side]);
        if (reach[side] == 0.0) continue;
        const int nX = alongU ? net.nU : net.nV, nY = alongU ? net.nV : net.nU;
        const LawTerms across(law, nX, reach[side]);
        Values h(dim);
        for (int c = 0; c < nY; ++c) {
            auto line = [&](int r, int q) {
                const int x = side % 2 == 0 ? r : nX - 1 - r;
                return alongU ? net.At(x, c)[q] : net.At(c, x)[q];
            };
            h.Add(ExtendLine(across, dim, line));
        }
        if (!SpaceBox(h, m_rational, lo, hi)) return false;
    }
    // Beyond a corner: the columns nearest the v side extended in u, then
    // once more across v, as the evaluation does.
    const int m = std::min(m_knotsV.GetOrder(), 4);
    if (m > net.nV) return false;
    for (int su = 0; su < 2; ++su) {
        for (int sv = 2; sv < 4; ++sv) {
            if (reach[su] == 0.0 || reach[sv] == 0.0) continue;
            auto point = [&](int a, int b, int q) {
                const int i = su == 0 ? a : net.nU - 1 - a;
                const int j = sv == 2 ? b : net.nV - 1 - b;
                return net.At(i, j)[q];
            };
            const LawTerms& tu = terms[static_cast<std::size_t>(su)];
            const LawTerms& tv = terms[static_cast<std::size_t>(sv)];
            if (!SpaceBox(ExtendCorner(tu, tv, dim, point), m_rational, lo, hi)) return false;
        }
    }
    return FinishBox(lo, hi, low, high);
}

bool KrxNurbsDiPar::BoundSideExtended(int side, double prolong, double* low, double* high) const {
    const int dim = m_dimension;
    if (side < 0 || side > 3 || !(prolong >= 0.0) || !IsNetEvaluable() || !ClampedAtBothEnds(m_knotsU) ||
        !ClampedAtBothEnds(m_knotsV) || dim != (m_rational ? 4 : 3)) {
        return false;
    }
    const NetView net{m_net.GetData(), m_net.GetSize1(), m_net.GetSize2(), dim};
    // Clamped, the side is the curve of the net's first or last row (or
    // column) of control points; along it, the extension in the other
    // direction of that row alone (the basis across it is one there).
    const bool fixedU = side < 2;
    const int fixedIndex = side % 2 == 0 ? 0 : (fixedU ? net.nU : net.nV) - 1;
    const int count = fixedU ? net.nV : net.nU;
    auto point = [&](int k, int q) { return fixedU ? net.At(fixedIndex, k)[q] : net.At(k, fixedIndex)[q]; };
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int k = 0; k < count; ++k) {
        Values h(dim);
        for (int q = 0; q < dim; ++q) h.v[static_cast<std::size_t>(q)] = Span::Of(point(k, q));
        if (!SpaceBox(h, m_rational, lo, hi)) return false;
    }
    if (prolong > 0.0) {
        const KrxKnotVector& knots = fixedU ? m_knotsV : m_knotsU;
        for (int end = 0; end < 2; ++end) {
            ExtensionLaw law;
            law.Setup(knots, end == 0 ? 1 : 2, end == 0 ? knots.GetFirstKnot() : knots.GetLastKnot(),
                      fixedU ? m_lambdaV : m_lambdaU);
            const LawTerms terms(law, count, end == 0 ? -prolong : prolong);
            auto line = [&](int r, int q) { return point(end == 0 ? r : count - 1 - r, q); };
            if (!SpaceBox(ExtendLine(terms, dim, line), m_rational, lo, hi)) return false;
        }
    }
    return FinishBox(lo, hi, low, high);
}

// Stands in for the host SDK: implementation of zh_closest.h.
#include "platform/host/geometry/zh_closest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zh {

double HullLowerBound(const double* pts, int count, const ON_3dPoint& p, double* diag)
{
    double mn[3], mx[3], mean[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) mn[c] = mx[c] = pts[c];
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) {
            const double x = pts[3 * i + c];
            if (x < mn[c]) mn[c] = x;
            if (x > mx[c]) mx[c] = x;
            mean[c] += x;
        }
    double box2 = 0.0, d2 = 0.0;
    double n[3];
    for (int c = 0; c < 3; ++c) {
        const double q = p[c];
        const double o = q < mn[c] ? mn[c] - q : (q > mx[c] ? q - mx[c] : 0.0);
        box2 += o * o;
        d2 += (mx[c] - mn[c]) * (mx[c] - mn[c]);
        n[c] = q - mean[c] / count;
    }
    if (diag) *diag = std::sqrt(d2);
    double lb = std::sqrt(box2);
    const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (nl > 0.0) {
        double slab = std::numeric_limits<double>::infinity();
        for (int i = 0; i < count; ++i) {
            double s = 0.0;
            for (int c = 0; c < 3; ++c) s += (p[c] - pts[3 * i + c]) * n[c];
            if (s < slab) slab = s;
        }
        slab /= nl;
        if (slab > lb) lb = slab;
    }
    return lb;
}

bool ToEuclidean3(int dim, bool rat, const double* cvs, int count, double* out)
{
    const int cvdim = dim + (rat ? 1 : 0);
    for (int i = 0; i < count; ++i) {
        const double* c = cvs + i * cvdim;
        const double w = rat ? c[dim] : 1.0;
        if (!(w > 0.0)) return false;
        for (int k = 0; k < 3; ++k) out[3 * i + k] = k < dim ? c[k] / w : 0.0;
    }
    return true;
}

namespace {
double Dist(const double* v, const ON_3dPoint& p)
{
    return std::sqrt((v[0] - p.x) * (v[0] - p.x) + (v[1] - p.y) * (v[1] - p.y) + (v[2] - p.z) * (v[2] - p.z));
}

// g(t) = (C - p).C' and g'(t) = C'.C' + (C - p).C''.
void Gradient(const double* v, const ON_3dPoint& p, double* g, double* dg)
{
    const double r[3] = {v[0] - p.x, v[1] - p.y, v[2] - p.z};
    *g = r[0] * v[3] + r[1] * v[4] + r[2] * v[5];
    *dg = v[3] * v[3] + v[4] * v[4] + v[5] * v[5] + r[0] * v[6] + r[1] * v[7] + r[2] * v[8];
}
}  // namespace

void CurveLocalMin(const CurveEval3& eval, double a, double b, const ON_3dPoint& p, double& best, double& best_t)
{
    constexpr int kSamples = 5;
    double ts[kSamples], gs[kSamples];
    bool ok[kSamples];
    double v[9];
    for (int k = 0; k < kSamples; ++k) {
        ts[k] = k == 0 ? a : (k == kSamples - 1 ? b : a + (b - a) * k / (kSamples - 1));
        // The piece's own derivatives at its ends (a knot may lie there).
        ok[k] = eval(ts[k], k == kSamples - 1 ? -1 : 1, v);
        if (!ok[k]) continue;
        double dg;
        Gradient(v, p, &gs[k], &dg);
        const double d = Dist(v, p);
        if (d < best) { best = d; best_t = ts[k]; }
    }
    for (int k = 0; k + 1 < kSamples; ++k) {
        if (!ok[k] || !ok[k + 1] || !(gs[k] < 0.0 && gs[k + 1] > 0.0)) continue;
        double l = ts[k], r = ts[k + 1], x = 0.5 * (l + r);
        for (int it = 0; it < 200; ++it) {
            if (!eval(x, x >= b ? -1 : 1, v)) break;
            double g, dg;
            Gradient(v, p, &g, &dg);
            if (g == 0.0) break;
            if (g < 0.0) l = x; else r = x;
            double xn = (dg > 0.0) ? x - g / dg : 0.5 * (l + r);
            if (!(xn > l && xn < r)) xn = 0.5 * (l + r);
            if (xn == x || r - l <= 4.0 * std::numeric_limits<double>::epsilon() * (std::fabs(l) + std::fabs(r))) {
                x = xn;
                break;
            }
            x = xn;
        }
        if (eval(x, x >= b ? -1 : 1, v)) {
            const double d = Dist(v, p);
            if (d < best) { best = d; best_t = x; }
        }
    }
}

void SurfaceLocalMin(const SurfaceEval3& eval, double u0, double u1, double v0, double v1, double u, double v,
                     const ON_3dPoint& p, double& best, double& best_u, double& best_v)
{
    // Evaluate from inside the rectangle, whose edges may be knot lines.
    auto quadrant = [&](double a, double b) {
        const bool lu = a >= u1, lv = b >= v1;
        return lu ? (lv ? 3 : 2) : (lv ? 4 : 1);
    };
    double s[18];
    if (!eval(u, v, quadrant(u, v), s)) return;
    double f = Dist(s, p);
    if (f < best) { best = f; best_u = u; best_v = v; }
    const double lo[2] = {u0, v0}, hi[2] = {u1, v1};
    for (int it = 0; it < 60; ++it) {
        const double r[3] = {s[0] - p.x, s[1] - p.y, s[2] - p.z};
        const double* Su = s + 3;
        const double* Sv = s + 6;
        const double* Suu = s + 9;
        const double* Suv = s + 12;
        const double* Svv = s + 15;
        auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        const double g[2] = {dot(r, Su), dot(r, Sv)};
        double H[2][2] = {{dot(Su, Su) + dot(r, Suu), dot(Su, Sv) + dot(r, Suv)},
                          {dot(Su, Sv) + dot(r, Suv), dot(Sv, Sv) + dot(r, Svv)}};
        const double x[2] = {u, v};
        bool fixed[2];
        for (int k = 0; k < 2; ++k)
            fixed[k] = (x[k] <= lo[k] && g[k] > 0.0) || (x[k] >= hi[k] && g[k] < 0.0);
        double step[2] = {0.0, 0.0};
        bool newton = false;
        if (!fixed[0] && !fixed[1]) {
            const double det = H[0][0] * H[1][1] - H[0][1] * H[1][0];
            if (H[0][0] > 0.0 && det > 0.0) {
                step[0] = -(H[1][1] * g[0] - H[0][1] * g[1]) / det;
                step[1] = -(-H[1][0] * g[0] + H[0][0] * g[1]) / det;
                newton = true;
            }
        } else {
            for (int k = 0; k < 2; ++k)
                if (!fixed[k] && H[k][k] > 0.0) { step[k] = -g[k] / H[k][k]; newton = true; }
        }
        if (!newton) {
            // Gradient step scaled by the first fundamental form's diagonal.
            const double guu = dot(Su, Su), gvv = dot(Sv, Sv);
            if (!fixed[0] && guu > 0.0) step[0] = -g[0] / guu;
            if (!fixed[1] && gvv > 0.0) step[1] = -g[1] / gvv;
        }
        if (step[0] == 0.0 && step[1] == 0.0) break;
        double alpha = 1.0;
        bool moved = false;
        for (int ls = 0; ls < 40; ++ls, alpha *= 0.5) {
            double nu = u + alpha * step[0], nv = v + alpha * step[1];
            nu = nu < u0 ? u0 : (nu > u1 ? u1 : nu);
            nv = nv < v0 ? v0 : (nv > v1 ? v1 : nv);
            if (nu == u && nv == v) break;
            double sn[18];
            if (!eval(nu, nv, quadrant(nu, nv), sn)) continue;
            const double fn = Dist(sn, p);
            if (fn <= f) {
                const bool tiny = std::fabs(nu - u) <= 1e-15 * (std::fabs(u1 - u0) + std::fabs(u)) &&
                                  std::fabs(nv - v) <= 1e-15 * (std::fabs(v1 - v0) + std::fabs(v));
                u = nu; v = nv; f = fn;
                for (int k = 0; k < 18; ++k) s[k] = sn[k];
                moved = !tiny;
                break;
            }
        }
        if (f < best) { best = f; best_u = u; best_v = v; }
        if (!moved) break;
    }
}

namespace {
constexpr int kMaxPatchOrder = 64;

// Closed interval arithmetic for the bounds of the distance's derivatives over a patch.
struct Iv {
    double lo, hi;
};
Iv Add(Iv a, Iv b) { return {a.lo + b.lo, a.hi + b.hi}; }
Iv Sub(Iv a, Iv b) { return {a.lo - b.hi, a.hi - b.lo}; }
Iv Mul(Iv a, Iv b)
{
    const double p0 = a.lo * b.lo, p1 = a.lo * b.hi, p2 = a.hi * b.lo, p3 = a.hi * b.hi;
    return {std::min(std::min(p0, p1), std::min(p2, p3)), std::max(std::max(p0, p1), std::max(p2, p3))};
}
Iv Sq(Iv a)
{
    if (a.lo >= 0.0) return {a.lo * a.lo, a.hi * a.hi};
    if (a.hi <= 0.0) return {a.hi * a.hi, a.lo * a.lo};
    return {0.0, std::max(a.lo * a.lo, a.hi * a.hi)};
}
// Division by an interval of positive values.
Iv DivPos(Iv a, Iv w) { return Mul(a, Iv{1.0 / w.hi, 1.0 / w.lo}); }
double Mag(Iv a) { return std::max(std::fabs(a.lo), std::fabs(a.hi)); }

// Ranges over a patch (or a curve: nv = 1) of the Euclidean point and its derivatives
// with respect to the patch's own parameters in [0, 1].
struct Ranges {
    Iv r[3], su[3], sv[3], suu[3], suv[3], svv[3];
};

// net: nu rows of nv homogeneous points (4 doubles); eu: the same points divided by their
// weights (3 doubles).
void NetRanges(const double* net, int nu, int nv, const double* eu, const ON_3dPoint& p, Ranges& out)
{
    const int pu = nu - 1, pv = nv - 1;
    auto P = [&](int i, int j, int k) { return net[(i * nv + j) * 4 + k]; };
    Iv X[4], Xu[4], Xv[4], Xuu[4], Xuv[4], Xvv[4];
    const double inf = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 4; ++k) {
        Iv* all[6] = {&X[k], &Xu[k], &Xv[k], &Xuu[k], &Xuv[k], &Xvv[k]};
        for (Iv* a : all) *a = {inf, -inf};
        auto grow = [](Iv& a, double x) {
            if (x < a.lo) a.lo = x;
            if (x > a.hi) a.hi = x;
        };
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                const double c = P(i, j, k);
                grow(X[k], c);
                if (i < pu) grow(Xu[k], pu * (P(i + 1, j, k) - c));
                if (j < pv) grow(Xv[k], pv * (P(i, j + 1, k) - c));
                if (i + 1 < pu) grow(Xuu[k], pu * (pu - 1) * (P(i + 2, j, k) - 2.0 * P(i + 1, j, k) + c));
                if (j + 1 < pv) grow(Xvv[k], pv * (pv - 1) * (P(i, j + 2, k) - 2.0 * P(i, j + 1, k) + c));
                if (i < pu && j < pv)
                    grow(Xuv[k], pu * pv * (P(i + 1, j + 1, k) - P(i + 1, j, k) - P(i, j + 1, k) + c));
            }
        // No differences of that kind: the derivative is zero.
        for (Iv* a : all)
            if (a->lo > a->hi) *a = {0.0, 0.0};
    }
    Iv S[3];
    for (int k = 0; k < 3; ++k) {
        S[k] = {inf, -inf};
        for (int i = 0; i < nu * nv; ++i) {
            S[k].lo = std::min(S[k].lo, eu[3 * i + k]);
            S[k].hi = std::max(S[k].hi, eu[3 * i + k]);
        }
        out.r[k] = {S[k].lo - p[k], S[k].hi - p[k]};
    }
    // X = S w, differentiated: Su = (Xu - S wu) / w, Suu = (Xuu - 2 Su wu - S wuu) / w,
    // Suv = (Xuv - Su wv - Sv wu - S wuv) / w.
    const Iv w = X[3], wu = Xu[3], wv = Xv[3];
    const bool plain = w.lo == 1.0 && w.hi == 1.0;
    for (int k = 0; k < 3; ++k) {
        if (plain) {
            out.su[k] = Xu[k];
            out.sv[k] = Xv[k];
            out.suu[k] = Xuu[k];
            out.suv[k] = Xuv[k];
            out.svv[k] = Xvv[k];
            continue;
        }
        out.su[k] = DivPos(Sub(Xu[k], Mul(S[k], wu)), w);
        out.sv[k] = DivPos(Sub(Xv[k], Mul(S[k], wv)), w);
        const Iv two{2.0, 2.0};
        out.suu[k] = DivPos(Sub(Sub(Xuu[k], Mul(two, Mul(out.su[k], wu))), Mul(S[k], Xuu[3])), w);
        out.svv[k] = DivPos(Sub(Sub(Xvv[k], Mul(two, Mul(out.sv[k], wv))), Mul(S[k], Xvv[3])), w);
        out.suv[k] =
            DivPos(Sub(Sub(Sub(Xuv[k], Mul(out.su[k], wv)), Mul(out.sv[k], wu)), Mul(S[k], Xuv[3])), w);
    }
}

Iv Dot(const Iv* a, const Iv* b) { return Add(Add(Mul(a[0], b[0]), Mul(a[1], b[1])), Mul(a[2], b[2])); }
Iv Norm2(const Iv* a) { return Add(Add(Sq(a[0]), Sq(a[1])), Sq(a[2])); }
double MagDot(const Iv* a, const Iv* b)
{
    return Mag(a[0]) * Mag(b[0]) + Mag(a[1]) * Mag(b[1]) + Mag(a[2]) * Mag(b[2]);
}

// Sign of d/du |S - p|^2 / 2 = (S - p).Su over the whole range: +1 or -1 when it keeps
// one sign (beyond rounding), else 0.
int GradientSign(const Iv* r, const Iv* su)
{
    const Iv g = Dot(r, su);
    const double margin = 1e-10 * MagDot(r, su) + 1e-300;
    return g.lo > margin ? 1 : (g.hi < -margin ? -1 : 0);
}

// Bernstein basis of the order at s with its first and second derivatives.
void Basis(int order, double s, double* b, double* d1, double* d2)
{
    const int p = order - 1;
    double row[kMaxPatchOrder + 1], r1[kMaxPatchOrder + 1], r2[kMaxPatchOrder + 1];
    row[0] = 1.0;
    if (p == 1) r1[0] = 1.0;
    if (p == 2) r2[0] = 1.0;
    for (int k = 1; k <= p; ++k) {
        row[k] = s * row[k - 1];
        for (int j = k - 1; j >= 1; --j) row[j] = (1.0 - s) * row[j] + s * row[j - 1];
        row[0] *= 1.0 - s;
        if (k == p - 1)
            for (int j = 0; j <= k; ++j) r1[j] = row[j];
        if (k == p - 2)
            for (int j = 0; j <= k; ++j) r2[j] = row[j];
    }
    for (int i = 0; i <= p; ++i) {
        b[i] = row[i];
        d1[i] = p >= 1 ? p * ((i >= 1 ? r1[i - 1] : 0.0) - (i <= p - 1 ? r1[i] : 0.0)) : 0.0;
        d2[i] = p >= 2 ? p * (p - 1.0) *
                             ((i >= 2 ? r2[i - 2] : 0.0) - 2.0 * (i >= 1 && i - 1 <= p - 2 ? r2[i - 1] : 0.0) +
                              (i <= p - 2 ? r2[i] : 0.0))
                       : 0.0;
    }
}

// S, Su, Sv, Suu, Suv, Svv (18 doubles) of a homogeneous net (nu rows of nv points of 4)
// at its own parameters (s, t) in [0, 1].
bool EvalNet(const double* net, int nu, int nv, double s, double t, double* out)
{
    double bu[kMaxPatchOrder], du[kMaxPatchOrder], ddu[kMaxPatchOrder];
    double bv[kMaxPatchOrder], dv[kMaxPatchOrder], ddv[kMaxPatchOrder];
    Basis(nu, s, bu, du, ddu);
    Basis(nv, t, bv, dv, ddv);
    double H[6][4] = {};
    for (int i = 0; i < nu; ++i) {
        double q0[4] = {0, 0, 0, 0}, q1[4] = {0, 0, 0, 0}, q2[4] = {0, 0, 0, 0};
        for (int j = 0; j < nv; ++j) {
            const double* c = net + (i * nv + j) * 4;
            for (int k = 0; k < 4; ++k) {
                q0[k] += bv[j] * c[k];
                q1[k] += dv[j] * c[k];
                q2[k] += ddv[j] * c[k];
            }
        }
        for (int k = 0; k < 4; ++k) {
            H[0][k] += bu[i] * q0[k];
            H[1][k] += du[i] * q0[k];
            H[2][k] += bu[i] * q1[k];
            H[3][k] += ddu[i] * q0[k];
            H[4][k] += du[i] * q1[k];
            H[5][k] += bu[i] * q2[k];
        }
    }
    const double w = H[0][3];
    if (!(w > 0.0) || !std::isfinite(w)) return false;
    for (int k = 0; k < 3; ++k) {
        const double S = H[0][k] / w;
        const double Su = (H[1][k] - S * H[1][3]) / w, Sv = (H[2][k] - S * H[2][3]) / w;
        out[k] = S;
        out[3 + k] = Su;
        out[6 + k] = Sv;
        out[9 + k] = (H[3][k] - 2.0 * Su * H[1][3] - S * H[3][3]) / w;
        out[12 + k] = (H[4][k] - Su * H[2][3] - Sv * H[1][3] - S * H[4][3]) / w;
        out[15 + k] = (H[5][k] - 2.0 * Sv * H[2][3] - S * H[5][3]) / w;
    }
    for (int k = 0; k < 18; ++k)
        if (!std::isfinite(out[k])) return false;
    return true;
}

// Euclidean points of count homogeneous ones; false for a weight that is not positive.
bool Euclid(const double* net, int count, double* eu)
{
    for (int i = 0; i < count; ++i) {
        const double w = net[4 * i + 3];
        if (!(w > 0.0)) return false;
        for (int k = 0; k < 3; ++k) eu[3 * i + k] = net[4 * i + k] / w;
    }
    return true;
}

// Splits count rows of a homogeneous Bezier (order points of 4 each, consecutive points
// step apart, rows row_step apart) at the middle.
void SplitRows(const double* in, int order, int count, int step, int row_step, double* left, double* right)
{
    double w[kMaxPatchOrder * 4];
    for (int r = 0; r < count; ++r) {
        const double* a = in + r * row_step;
        double* L = left + r * row_step;
        double* R = right + r * row_step;
        for (int i = 0; i < order; ++i)
            for (int k = 0; k < 4; ++k) w[4 * i + k] = a[i * step + k];
        for (int k = 0; k < 4; ++k) {
            L[k] = w[k];
            R[(order - 1) * step + k] = w[4 * (order - 1) + k];
        }
        for (int lev = 1; lev < order; ++lev) {
            for (int i = 0; i < order - lev; ++i)
                for (int k = 0; k < 4; ++k) w[4 * i + k] = 0.5 * (w[4 * i + k] + w[4 * (i + 1) + k]);
            for (int k = 0; k < 4; ++k) {
                L[lev * step + k] = w[k];
                R[(order - 1 - lev) * step + k] = w[4 * (order - 1 - lev) + k];
            }
        }
    }
}

double Dist3(const double* a, const ON_3dPoint& p)
{
    return std::sqrt((a[0] - p.x) * (a[0] - p.x) + (a[1] - p.y) * (a[1] - p.y) + (a[2] - p.z) * (a[2] - p.z));
}

constexpr long kWorkLimit = 40000;
constexpr int kMaxDepth = 80;

// For a patch of orders ou x ov (homogeneous points, u index outer), 1 when its distance
// from p does not depend on u to a part in 1e12 (a cylinder seen from a point of its
// axis; with ov 1, a curve every point of which is as near: an arc seen from its axis),
// 2 when it does not depend on v, else 0; orders above 8 are not examined. No hull bound
// can prove such a piece no nearer than its edges, and the search would split it down to
// its leaves. With a(u, v) = |P - p w|^2 and b(u, v) = w^2 as Bernstein polynomials of
// twice the orders, the squared distance a / b does not depend on u when b factors as
// beta(u) gamma(v) and a as beta(u) alpha(v): b is of rank one and each column of a is
// its column of b times one number.
int DistanceFreeDirection(const double* net, int ou, int ov, const ON_3dPoint& p)
{
    constexpr int kMaxOrder = 8;
    if (ou > kMaxOrder || ov > kMaxOrder) return 0;
    const int nu = ou - 1, nv = ov - 1, mu = 2 * nu + 1, mv = 2 * nv + 1;
    auto products = [](int n, double* f) {  // binomial(n, i) binomial(n, j) / binomial(2n, i + j)
        double c[kMaxOrder], whole[2 * kMaxOrder - 1];
        for (int i = 0; i <= n; ++i) c[i] = i == 0 ? 1.0 : c[i - 1] * (n - i + 1) / i;
        for (int k = 0; k <= 2 * n; ++k) whole[k] = k == 0 ? 1.0 : whole[k - 1] * (2 * n - k + 1) / k;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) f[i * (n + 1) + j] = c[i] * c[j] / whole[i + j];
    };
    double fu[kMaxOrder * kMaxOrder], fv[kMaxOrder * kMaxOrder];
    products(nu, fu);
    products(nv, fv);
    double a[(2 * kMaxOrder - 1) * (2 * kMaxOrder - 1)] = {}, b[(2 * kMaxOrder - 1) * (2 * kMaxOrder - 1)] = {};
    for (int i = 0; i <= nu; ++i)
        for (int j = 0; j <= nv; ++j) {
            const double* h = net + (i * ov + j) * 4;
            const double d[3] = {h[0] - p.x * h[3], h[1] - p.y * h[3], h[2] - p.z * h[3]};
            for (int k = 0; k <= nu; ++k)
                for (int l = 0; l <= nv; ++l) {
                    const double* g = net + (k * ov + l) * 4;
                    const double e[3] = {g[0] - p.x * g[3], g[1] - p.y * g[3], g[2] - p.z * g[3]};
                    const double f = fu[i * (nu + 1) + k] * fv[j * (nv + 1) + l];
                    a[(i + k) * mv + j + l] += f * (d[0] * e[0] + d[1] * e[1] + d[2] * e[2]);
                    b[(i + k) * mv + j + l] += f * h[3] * g[3];
                }
        }
    double scaleA = 0.0, scaleB = 0.0;
    for (int k = 0; k < mu * mv; ++k) {
        scaleA = std::max(scaleA, std::fabs(a[k]));
        scaleB = std::max(scaleB, std::fabs(b[k]));
    }
    if (!(scaleA > 0.0) || !std::isfinite(scaleA) || !(scaleB > 0.0) || !std::isfinite(scaleB)) return 0;
    auto at = [&](const double* x, bool alongU, int k, int l) { return alongU ? x[k * mv + l] : x[l * mv + k]; };
    for (int direction = 1; direction <= 2; ++direction) {
        const bool alongU = direction == 1;  // k runs along the free direction, l across it
        const int free = alongU ? mu : mv, across = alongU ? mv : mu;
        bool ok = true;
        for (int l = 0; l < across && ok; ++l) {
            const double c = at(a, alongU, 0, l) / at(b, alongU, 0, l);
            for (int k = 0; k < free && ok; ++k) {
                const double bkl = at(b, alongU, k, l);
                ok = std::fabs(bkl * at(b, alongU, 0, 0) - at(b, alongU, k, 0) * at(b, alongU, 0, l)) <=
                         1e-12 * scaleB * scaleB &&
                     std::fabs(at(a, alongU, k, l) - c * bkl) <= 1e-12 * scaleA;
            }
        }
        if (ok) return direction;
    }
    return 0;
}
// Global minimum over a Bezier curve given by order homogeneous points: the same branch
// and bound in one parameter. Its two end points must have been considered already.
// at(t) maps the curve's own parameter to the surface's (u, v).
template <class At>
void CurveSearch(const double* net, int order, const ON_3dPoint& p, double leaf, double& best, double& bu,
                 double& bv, long& work, const At& at)
{
    struct Node {
        double t0, t1;
        int depth;
        size_t off;
    };
    // Its ends, considered already, are as near as any of its points.
    if (DistanceFreeDirection(net, order, 1, p) == 1) return;
    const size_t n4 = static_cast<size_t>(order * 4);
    std::vector<double> pool(net, net + n4);
    std::vector<Node> stack{{0.0, 1.0, 0, 0}};
    std::vector<size_t> freed;
    double eu[kMaxPatchOrder * 3], L[kMaxPatchOrder * 4], R[kMaxPatchOrder * 4];
    auto slot = [&]() {
        if (!freed.empty()) {
            const size_t o = freed.back();
            freed.pop_back();
            return o;
        }
        pool.resize(pool.size() + n4);
        return pool.size() - n4;
    };
    while (!stack.empty()) {
        const Node n = stack.back();
        stack.pop_back();
        const double* c = &pool[n.off];
        double diag = 0.0;
        if (!Euclid(c, order, eu)) { freed.push_back(n.off); continue; }
        const double lb = HullLowerBound(eu, order, p, &diag);
        if (lb >= best - 1e-13 * best) { freed.push_back(n.off); continue; }
        ++work;
        Ranges rg;
        NetRanges(c, order, 1, eu, p, rg);
        // One sign of the derivative: the minimum lies at an end, an interior split point
        // (where the derivative is continuous, so not a minimum) or a considered end.
        if (GradientSign(rg.r, rg.su) != 0) { freed.push_back(n.off); continue; }
        const Iv f2 = Add(Norm2(rg.su), Dot(rg.r, rg.suu));
        const bool convex = f2.lo > 1e-10 * (Mag(Norm2(rg.su)) + MagDot(rg.r, rg.suu)) + 1e-300;
        if (convex || diag <= leaf || n.depth >= kMaxDepth || work > kWorkLimit) {
            std::vector<double> piece(c, c + n4);
            auto eval = [&](double x, int, double* v) {
                double s[18];
                if (!EvalNet(piece.data(), order, 1, x, 0.0, s)) return false;
                for (int k = 0; k < 3; ++k) {
                    v[k] = s[k];
                    v[3 + k] = s[3 + k];
                    v[6 + k] = s[9 + k];
                }
                return true;
            };
            double b = best, bt = std::numeric_limits<double>::quiet_NaN();
            CurveLocalMin(eval, 0.0, 1.0, p, b, bt);
            if (b < best && !std::isnan(bt)) {
                best = b;
                at(n.t0 + bt * (n.t1 - n.t0), bu, bv);
            }
            freed.push_back(n.off);
            continue;
        }
        SplitRows(c, order, 1, 4, 0, L, R);
        const double tm = 0.5 * (n.t0 + n.t1);
        const size_t offR = slot();
        std::copy(L, L + n4, pool.begin() + static_cast<long>(n.off));
        std::copy(R, R + n4, pool.begin() + static_cast<long>(offR));
        double eL[kMaxPatchOrder * 3], eR[kMaxPatchOrder * 3];
        const double dl = Euclid(L, order, eL) ? HullLowerBound(eL, order, p, nullptr) : 0.0;
        const double dr = Euclid(R, order, eR) ? HullLowerBound(eR, order, p, nullptr) : 0.0;
        const Node nl{n.t0, tm, n.depth + 1, n.off}, nr{tm, n.t1, n.depth + 1, offR};
        if (dl <= dr) { stack.push_back(nr); stack.push_back(nl); }
        else { stack.push_back(nl); stack.push_back(nr); }
    }
}
}  // namespace

bool BezierCurveClosestPoint(const double* net, int order, double t0, double t1, const ON_3dPoint& p, double leaf,
                             double& best, double& best_t)
{
    if (order < 2 || order > kMaxPatchOrder) return false;
    for (int i = 0; i < order; ++i)
        if (!(net[4 * i + 3] > 0.0)) return false;
    long work = 0;
    double unused = 0.0;
    CurveSearch(net, order, p, leaf, best, best_t, unused, work,
                [&](double t, double& a, double&) { a = t0 + t * (t1 - t0); });
    return true;
}

bool BezierPatchesClosestPoint(int ou, int ov, const double* nets, const BezierPatchDomain* patches, int count,
                               const ON_3dPoint& p, double leaf, double& best, double& bu, double& bv, long& work)
{
    if (ou < 2 || ov < 2 || ou > kMaxPatchOrder || ov > kMaxPatchOrder || count < 0) return false;
    const int npts = ou * ov;
    const size_t n4 = static_cast<size_t>(npts * 4);
    struct Node {
        double u0, u1, v0, v1;
        int root, depth;
        bool hard[4];
        size_t off;
        double lb;
    };
    std::vector<double> pool;
    std::vector<size_t> freed;
    std::vector<Node> stack;
    std::vector<double> eu(static_cast<size_t>(npts * 3)), L(n4), R(n4), edge(static_cast<size_t>(std::max(ou, ov) * 4));
    auto slot = [&]() {
        if (!freed.empty()) {
            const size_t o = freed.back();
            freed.pop_back();
            return o;
        }
        pool.resize(pool.size() + n4);
        return pool.size() - n4;
    };
    auto consider = [&](const double* x, double u, double v) {
        const double d = Dist3(x, p);
        if (d < best || (d == best && std::isnan(bu))) { best = d; bu = u; bv = v; }
    };
    // Roots, nearest hull first.
    for (int i = 0; i < count; ++i) {
        const double* net = nets + n4 * static_cast<size_t>(i);
        if (!Euclid(net, npts, eu.data())) return false;
        const BezierPatchDomain& d = patches[i];
        Node n{d.u0, d.u1, d.v0, d.v1, i, 0, {d.hard[0], d.hard[1], d.hard[2], d.hard[3]}, slot(), 0.0};
        std::copy(net, net + n4, pool.begin() + static_cast<long>(n.off));
        n.lb = HullLowerBound(eu.data(), npts, p, nullptr);
        stack.push_back(n);
    }
    std::sort(stack.begin(), stack.end(), [](const Node& a, const Node& b) { return a.lb > b.lb; });
    const int pu = ou - 1, pv = ov - 1;
    // Per root, once a query has needed more than a few patches: the direction along which
    // its distance does not change (-1 not examined yet).
    std::vector<int> freeDirection(static_cast<size_t>(count), -1);
    const long workAtStart = work;
    while (!stack.empty()) {
        const Node n = stack.back();
        stack.pop_back();
        const double* c = &pool[n.off];
        auto release = [&]() { freed.push_back(n.off); };
        if (n.lb >= best - 1e-13 * best) { release(); continue; }
        if (!Euclid(c, npts, eu.data())) return false;
        double diag = 0.0;
        const double lb = HullLowerBound(eu.data(), npts, p, &diag);
        if (lb >= best - 1e-13 * best) { release(); continue; }
        ++work;
        // The corners are surface points.
        consider(&eu[0], n.u0, n.v0);
        consider(&eu[static_cast<size_t>(pv * 3)], n.u0, n.v1);
        consider(&eu[static_cast<size_t>(pu * ov * 3)], n.u1, n.v0);
        consider(&eu[static_cast<size_t>((pu * ov + pv) * 3)], n.u1, n.v1);
        Ranges rg;
        NetRanges(c, ou, ov, eu.data(), p, rg);
        // A gradient component of one sign: the patch's minimum lies on the edge it points
        // away from. An edge inside the smooth surface cannot hold the global minimum
        // (the gradient is continuous there and not zero); a hard edge is searched as a curve.
        const int gu = GradientSign(rg.r, rg.su), gv = GradientSign(rg.r, rg.sv);
        int soft = -1, hard = -1;
        if (gu != 0) {
            const int e = gu > 0 ? 0 : 1;
            (n.hard[e] ? hard : soft) = e;
        }
        if (gv != 0 && soft < 0) {
            const int e = gv > 0 ? 2 : 3;
            if (!n.hard[e]) soft = e;
            else if (hard < 0) hard = e;
        }
        if (soft >= 0) { release(); continue; }
        if (hard < 0 && work - workAtStart > 16) {
            int& freeAlong = freeDirection[static_cast<size_t>(n.root)];
            if (freeAlong < 0) freeAlong = DistanceFreeDirection(nets + n4 * static_cast<size_t>(n.root), ou, ov, p);
            // Every line across the free direction holds the patch's nearest distance: its
            // edge at u0 (or v0) is searched as a curve, whose ends are corners considered.
            if (freeAlong > 0) hard = freeAlong == 1 ? 0 : 2;
        }
        if (hard >= 0) {
            const bool alongV = hard < 2;
            const int order = alongV ? ov : ou;
            for (int k = 0; k < order; ++k) {
                const int i = alongV ? (hard == 0 ? 0 : pu) : k;
                const int j = alongV ? k : (hard == 2 ? 0 : pv);
                for (int q = 0; q < 4; ++q) edge[static_cast<size_t>(4 * k + q)] = c[(i * ov + j) * 4 + q];
            }
            const Node m = n;
            CurveSearch(edge.data(), order, p, leaf, best, bu, bv, work, [&](double t, double& u, double& v) {
                if (alongV) {
                    u = hard == 0 ? m.u0 : m.u1;
                    v = m.v0 + t * (m.v1 - m.v0);
                } else {
                    u = m.u0 + t * (m.u1 - m.u0);
                    v = hard == 2 ? m.v0 : m.v1;
                }
            });
            release();
            continue;
        }
        // Hessian of |S - p|^2 / 2 over the patch: [Su.Su + r.Suu, Su.Sv + r.Suv; ., Sv.Sv + r.Svv].
        const Iv a = Add(Norm2(rg.su), Dot(rg.r, rg.suu));
        const Iv b = Add(Dot(rg.su, rg.sv), Dot(rg.r, rg.suv));
        const Iv e = Add(Norm2(rg.sv), Dot(rg.r, rg.svv));
        const double bmax = Mag(b);
        const double ma = 1e-10 * (Mag(Norm2(rg.su)) + MagDot(rg.r, rg.suu)) + 1e-300;
        const double me = 1e-10 * (Mag(Norm2(rg.sv)) + MagDot(rg.r, rg.svv)) + 1e-300;
        const bool convex = a.lo > ma && e.lo > me && a.lo * e.lo - bmax * bmax > 1e-9 * Mag(a) * Mag(e);
        if (convex || diag <= leaf || n.depth >= kMaxDepth || work > kWorkLimit) {
            // Bounded Newton on the root patch, which is exact over the whole span.
            const BezierPatchDomain& d = patches[n.root];
            const double* root = nets + n4 * static_cast<size_t>(n.root);
            const double su = 1.0 / (d.u1 - d.u0), sv = 1.0 / (d.v1 - d.v0);
            auto eval = [&](double u, double v, int, double* s) {
                if (!EvalNet(root, ou, ov, (u - d.u0) * su, (v - d.v0) * sv, s)) return false;
                for (int k = 0; k < 3; ++k) {
                    s[3 + k] *= su;
                    s[6 + k] *= sv;
                    s[9 + k] *= su * su;
                    s[12 + k] *= su * sv;
                    s[15 + k] *= sv * sv;
                }
                return true;
            };
            SurfaceLocalMin(eval, n.u0, n.u1, n.v0, n.v1, 0.5 * (n.u0 + n.u1), 0.5 * (n.v0 + n.v1), p, best, bu, bv);
            release();
            continue;
        }
        // Split across the direction in which the control net is longer.
        double lenU = 0.0, lenV = 0.0;
        for (int i = 0; i <= pu; ++i)
            for (int j = 0; j <= pv; ++j) {
                const double* q = &eu[static_cast<size_t>((i * ov + j) * 3)];
                if (i < pu) {
                    const double* w = q + ov * 3;
                    lenU = std::max(lenU, (w[0] - q[0]) * (w[0] - q[0]) + (w[1] - q[1]) * (w[1] - q[1]) +
                                              (w[2] - q[2]) * (w[2] - q[2]));
                }
                if (j < pv) {
                    const double* w = q + 3;
                    lenV = std::max(lenV, (w[0] - q[0]) * (w[0] - q[0]) + (w[1] - q[1]) * (w[1] - q[1]) +
                                              (w[2] - q[2]) * (w[2] - q[2]));
                }
            }
        const bool splitU = lenU * pu * pu >= lenV * pv * pv;
        if (splitU) SplitRows(c, ou, ov, ov * 4, 4, L.data(), R.data());
        else SplitRows(c, ov, ou, 4, ov * 4, L.data(), R.data());
        Node nl = n, nr = n;
        nl.depth = nr.depth = n.depth + 1;
        nr.off = slot();
        c = nullptr;  // the pool may have moved
        std::copy(L.begin(), L.end(), pool.begin() + static_cast<long>(nl.off));
        std::copy(R.begin(), R.end(), pool.begin() + static_cast<long>(nr.off));
        if (splitU) {
            nl.u1 = nr.u0 = 0.5 * (n.u0 + n.u1);
            nl.hard[1] = nr.hard[0] = false;
        } else {
            nl.v1 = nr.v0 = 0.5 * (n.v0 + n.v1);
            nl.hard[3] = nr.hard[2] = false;
        }
        if (!Euclid(L.data(), npts, eu.data())) return false;
        nl.lb = HullLowerBound(eu.data(), npts, p, nullptr);
        if (!Euclid(R.data(), npts, eu.data())) return false;
        nr.lb = HullLowerBound(eu.data(), npts, p, nullptr);
        if (nl.lb <= nr.lb) { stack.push_back(nr); stack.push_back(nl); }
        else { stack.push_back(nl); stack.push_back(nr); }
    }
    return true;
}

namespace {
// 10-point Gauss-Legendre nodes and weights on [-1, 1] (from the Legendre polynomial's roots).
const double kGaussX[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244, 0.8650633666889845,
                           0.9739065285171717};
const double kGaussW[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820, 0.1494513491505806,
                           0.0666713443086881};

bool Gauss(const std::function<bool(double, double*)>& f, double a, double b, double* r)
{
    const double h = 0.5 * (b - a), m = 0.5 * (a + b);
    double s = 0.0;
    for (int i = 0; i < 5; ++i) {
        double y1, y2;
        if (!f(m - h * kGaussX[i], &y1) || !f(m + h * kGaussX[i], &y2)) return false;
        s += kGaussW[i] * (y1 + y2);
    }
    *r = s * h;
    return std::isfinite(*r);
}

bool Adapt(const std::function<bool(double, double*)>& f, double a, double b, double whole, double tol, int depth,
           double* r, int& budget)
{
    const double m = 0.5 * (a + b);
    double left, right;
    if (--budget < 0) { *r = whole; return true; }
    if (!Gauss(f, a, m, &left) || !Gauss(f, m, b, &right)) return false;
    const double both = left + right;
    if (std::fabs(both - whole) <= tol || depth >= 40) {
        *r = both;
        return true;
    }
    double l2, r2;
    if (!Adapt(f, a, m, left, 0.5 * tol, depth + 1, &l2, budget)) return false;
    if (!Adapt(f, m, b, right, 0.5 * tol, depth + 1, &r2, budget)) return false;
    *r = l2 + r2;
    return true;
}
}  // namespace

bool IntegrateAdaptive(const std::function<bool(double, double*)>& f, double a, double b, double tol, double* result)
{
    if (!(a <= b)) return false;
    if (a == b) { *result = 0.0; return true; }
    double whole;
    if (!Gauss(f, a, b, &whole)) return false;
    int budget = 20000;
    const double abs_tol = std::fabs(whole) * (tol > 0.0 ? tol : 1e-8) + 1e-300;
    return Adapt(f, a, b, whole, abs_tol, 0, result, budget);
}

}  // namespace zh

// Stands in for the host SDK: implementation of zh_closest.h.
#include "platform/host/geometry/zh_closest.h"

#include <cmath>
#include <limits>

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

// Stands in for the host SDK: the area and centroid of a trimmed face.
//
// With g(u, v) = |Su x Sv| and F(u, v) = integral of g(s, v) ds from the domain's u_min
// to u, Green's theorem turns the area over the trimmed region D into a boundary integral:
// integral over D of g du dv = sum over the trims of the integral of F(u(t), v(t)) v'(t) dt
// (outer loops counter-clockwise, inner clockwise). Both integrals are adaptive
// 10-point Gauss-Legendre quadratures, the inner one split at the surface's u knots.
#include "platform/host/brep/opennurbs_brep.h"

#include "platform/host/brep/zh_brep_util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using Vec4 = std::array<double, 4>;  // area element, then x, y, z times it

// Gauss-Legendre nodes (positive half) and weights on [-1, 1] for 10 points.
const double kX[5] = {0.14887433898163121, 0.43339539412924719, 0.67940956829902441, 0.86506336668898451,
                      0.97390652851717172};
const double kW[5] = {0.29552422471475287, 0.26926671930999636, 0.21908636251598204, 0.14945134915058059,
                      0.06667134430868814};

using Integrand = std::function<bool(double, Vec4&)>;

bool Gauss10(const Integrand& f, double a, double b, Vec4& out)
{
    const double h = 0.5 * (b - a), m = 0.5 * (a + b);
    out = {0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        Vec4 y1, y2;
        if (!f(m - h * kX[i], y1) || !f(m + h * kX[i], y2)) return false;
        for (int k = 0; k < 4; ++k) out[k] += kW[i] * (y1[k] + y2[k]);
    }
    for (int k = 0; k < 4; ++k) out[k] *= h;
    return std::isfinite(out[0]);
}

// Adaptive bisection until the two halves agree with the whole within abs_tol (on the
// area component), with a budget of evaluations so that it always ends.
bool Adapt(const Integrand& f, double a, double b, const Vec4& whole, double abs_tol, int depth, int& budget,
           Vec4& out)
{
    const double m = 0.5 * (a + b);
    Vec4 l, r;
    if (!Gauss10(f, a, m, l) || !Gauss10(f, m, b, r)) return false;
    Vec4 both;
    for (int k = 0; k < 4; ++k) both[k] = l[k] + r[k];
    if (std::fabs(both[0] - whole[0]) <= abs_tol || depth >= 30 || --budget < 0) {
        out = both;
        return true;
    }
    Vec4 l2, r2;
    if (!Adapt(f, a, m, l, 0.5 * abs_tol, depth + 1, budget, l2)) return false;
    if (!Adapt(f, m, b, r, 0.5 * abs_tol, depth + 1, budget, r2)) return false;
    for (int k = 0; k < 4; ++k) out[k] = l2[k] + r2[k];
    return true;
}

bool Integrate(const Integrand& f, double a, double b, double abs_tol, int budget, Vec4& out)
{
    out = {0, 0, 0, 0};
    if (a == b) return true;
    Vec4 whole;
    if (!Gauss10(f, a, b, whole)) return false;
    return Adapt(f, a, b, whole, abs_tol, 0, budget, out);
}

std::vector<double> SpanBreaks(const ON_Surface& s, int dir)
{
    const ON_Interval d = s.Domain(dir);
    std::vector<double> k;
    const int n = s.SpanCount(dir);
    if (n > 0) {
        k.resize(static_cast<size_t>(n + 1));
        if (!s.GetSpanVector(dir, k.data())) k.clear();
    }
    if (k.size() < 2) k = {d[0], d[1]};
    return k;
}

}  // namespace

bool ON_BrepFace::AreaMassProperties(ON_MassProperties& mp, bool bArea, bool bFirstMoments, bool, bool,
                                     double rel_tol, double) const
{
    mp = ON_MassProperties();
    mp.m_mass_type = 2;
    const ON_Brep* brep = m_brep;
    const ON_Surface* s = SurfaceOf();
    if (!brep || !s || m_li.Count() < 1) return false;
    const ON_Interval du = s->Domain(0), dv = s->Domain(1);
    if (!du.IsIncreasing() || !dv.IsIncreasing()) return false;
    if (!(rel_tol > 0.0) || !std::isfinite(rel_tol)) rel_tol = 1e-6;
    const std::vector<double> uk = SpanBreaks(*s, 0);

    auto element = [&](double u, double v, Vec4& y) {
        ON_3dPoint P;
        ON_3dVector Su, Sv;
        if (!s->Ev1Der(u, v, P, Su, Sv)) return false;
        const double g = ON_CrossProduct(Su, Sv).Length();
        y = {g, g * P.x, g * P.y, g * P.z};
        return std::isfinite(g);
    };
    // Scale of the integrand for absolute tolerances: the untrimmed area, roughly.
    double gmax = 0.0;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            Vec4 y;
            if (element(du.ParameterAt(i / 4.0), dv.ParameterAt(j / 4.0), y)) gmax = std::max(gmax, y[0]);
        }
    const double scale = std::max(gmax, 1e-300) * du.Length() * dv.Length();
    const double inner_tol = 1e-3 * rel_tol * scale / dv.Length();
    const double outer_tol = 1e-2 * rel_tol * scale;

    // F(u, v): integral of the element from u_min to u at fixed v.
    auto F = [&](double u, double v, Vec4& out) {
        out = {0, 0, 0, 0};
        const double lo = du[0];
        const double hi = std::min(std::max(u, du[0]), du[1]);
        for (size_t i = 0; i + 1 < uk.size(); ++i) {
            const double a = std::max(uk[i], lo), b = std::min(uk[i + 1], hi);
            if (!(b > a)) continue;
            Vec4 part;
            if (!Integrate([&](double x, Vec4& y) { return element(x, v, y); }, a, b, inner_tol, 2000, part))
                return false;
            for (int k = 0; k < 4; ++k) out[k] += part[k];
        }
        return true;
    };

    Vec4 total = {0, 0, 0, 0};
    for (int li = 0; li < m_li.Count(); ++li) {
        const ON_BrepLoop* loop = brep->m_L.At(m_li[li]);
        if (!loop || (loop->m_type != ON_BrepLoop::outer && loop->m_type != ON_BrepLoop::inner)) continue;
        for (int k = 0; k < loop->m_ti.Count(); ++k) {
            const ON_BrepTrim* trim = brep->m_T.At(loop->m_ti[k]);
            if (!trim || !trim->ProxyCurve()) return false;
            const std::vector<double> ts = zh::CurveSampleParameters(*trim, 1);
            for (size_t i = 0; i + 1 < ts.size(); ++i) {
                Vec4 part;
                auto boundary = [&](double t, Vec4& y) {
                    ON_3dPoint uv;
                    ON_3dVector d;
                    if (!trim->Ev1Der(t, uv, d)) return false;
                    if (d.y == 0.0) {
                        y = {0, 0, 0, 0};
                        return true;
                    }
                    if (!F(uv.x, uv.y, y)) return false;
                    for (int c = 0; c < 4; ++c) y[c] *= d.y;
                    return true;
                };
                if (!Integrate(boundary, ts[i], ts[i + 1], outer_tol, 4000, part)) return false;
                for (int c = 0; c < 4; ++c) total[c] += part[c];
            }
        }
    }
    if (!std::isfinite(total[0])) return false;
    const double area = std::fabs(total[0]);
    if (bArea) {
        mp.m_mass = area;
        mp.m_mass_err = area * rel_tol;
        mp.m_bValidMass = true;
    }
    if (bFirstMoments && total[0] != 0.0) {
        mp.m_x0 = total[1] / total[0];
        mp.m_y0 = total[2] / total[0];
        mp.m_z0 = total[3] / total[0];
        mp.m_bValidCentroid = true;
    }
    return true;
}

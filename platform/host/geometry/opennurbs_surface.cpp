// Stands in for the host SDK: implementation of opennurbs_surface.h.
#include "platform/host/geometry/opennurbs_surface.h"

#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/zh_bspline.h"
#include "platform/host/geometry/zh_closest.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

ON_OBJECT_IMPLEMENT(ON_Surface, ON_Geometry)

namespace {
// S and its derivatives up to der in 3-D (missing coordinates 0): (der+1)(der+2)/2 points.
bool Eval3(const ON_Surface& s, double u, double v, int der, double* out, int side = 0)
{
    const int dim = s.Dimension();
    const int n = (der + 1) * (der + 2) / 2;
    if (dim < 1) return false;
    double local[32];
    std::vector<double> heap;
    double* buf = local;
    if (n * dim > 32) {
        heap.resize(static_cast<size_t>(n * dim));
        buf = heap.data();
    }
    if (!s.Evaluate(u, v, der, dim, buf, side)) return false;
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < 3; ++i) out[3 * k + i] = i < dim ? buf[k * dim + i] : 0.0;
    return true;
}
}  // namespace

bool ON_Surface::GetDomain(int dir, double* t0, double* t1) const
{
    const ON_Interval d = Domain(dir);
    if (!d.IsValid()) return false;
    if (t0) *t0 = d[0];
    if (t1) *t1 = d[1];
    return true;
}

bool ON_Surface::IsClosed(int dir) const
{
    if (dir != 0 && dir != 1) return false;
    const ON_Interval a = Domain(dir), b = Domain(1 - dir);
    if (!a.IsIncreasing() || !b.IsIncreasing()) return false;
    for (int i = 0; i <= 4; ++i) {
        const double c = b.ParameterAt(i / 4.0);
        ON_3dPoint p, q;
        if (!EvPoint(dir == 0 ? a[0] : c, dir == 0 ? c : a[0], p)) return false;
        if (!EvPoint(dir == 0 ? a[1] : c, dir == 0 ? c : a[1], q)) return false;
        if (p.DistanceTo(q) > ON_ZERO_TOLERANCE) return false;
    }
    return true;
}

bool ON_Surface::EvPoint(double u, double v, ON_3dPoint& point, int side, int*) const
{
    double s[3];
    if (!Eval3(*this, u, v, 0, s, side)) return false;
    point = ON_3dPoint(s);
    return true;
}

bool ON_Surface::Ev1Der(double u, double v, ON_3dPoint& point, ON_3dVector& du, ON_3dVector& dv, int side, int*) const
{
    double s[9];
    if (!Eval3(*this, u, v, 1, s, side)) return false;
    point = ON_3dPoint(s);
    du = ON_3dVector(s + 3);
    dv = ON_3dVector(s + 6);
    return true;
}

bool ON_Surface::Ev2Der(double u, double v, ON_3dPoint& point, ON_3dVector& du, ON_3dVector& dv, ON_3dVector& duu,
                        ON_3dVector& duv, ON_3dVector& dvv, int side, int*) const
{
    double s[18];
    if (!Eval3(*this, u, v, 2, s, side)) return false;
    point = ON_3dPoint(s);
    du = ON_3dVector(s + 3);
    dv = ON_3dVector(s + 6);
    duu = ON_3dVector(s + 9);
    duv = ON_3dVector(s + 12);
    dvv = ON_3dVector(s + 15);
    return true;
}

bool ON_Surface::EvNormal(double u, double v, ON_3dPoint& point, ON_3dVector& normal, int side, int*) const
{
    ON_3dVector du, dv;
    if (!Ev1Der(u, v, point, du, dv, side)) return false;
    normal = ON_CrossProduct(du, dv);
    if (!normal.Unitize()) {
        normal = ON_3dVector::ZeroVector;
        return false;
    }
    return true;
}

ON_3dPoint ON_Surface::PointAt(double u, double v) const
{
    ON_3dPoint p;
    if (!EvPoint(u, v, p)) return ON_3dPoint::UnsetPoint;
    return p;
}

ON_3dVector ON_Surface::NormalAt(double u, double v) const
{
    ON_3dPoint p;
    ON_3dVector n;
    EvNormal(u, v, p, n);
    return n;
}

bool ON_Surface::GetClosestPoint(const ON_3dPoint& p, double* u, double* v, double maximum_distance) const
{
    if (!p.IsValid() || !IsValid()) return false;
    if (HasNurbForm() == 1) {
        ON_NurbsSurface n;
        if (GetNurbForm(n) == 1) return n.GetClosestPoint(p, u, v, maximum_distance);
    }
    // Without a NURBS form of the same parameters: a dense local search.
    const ON_Interval du = Domain(0), dv = Domain(1);
    if (!du.IsIncreasing() || !dv.IsIncreasing()) return false;
    const int nu = 24 * (SpanCount(0) > 0 ? SpanCount(0) : 1), nv = 24 * (SpanCount(1) > 0 ? SpanCount(1) : 1);
    double best = maximum_distance > 0.0 ? maximum_distance : std::numeric_limits<double>::infinity();
    double bu = std::numeric_limits<double>::quiet_NaN(), bv = bu;
    auto ev = [this](double a, double b, int side, double* s) { return Eval3(*this, a, b, 2, s, side); };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const double u0 = du.ParameterAt(static_cast<double>(i) / nu), u1 = du.ParameterAt(static_cast<double>(i + 1) / nu);
            const double v0 = dv.ParameterAt(static_cast<double>(j) / nv), v1 = dv.ParameterAt(static_cast<double>(j + 1) / nv);
            zh::SurfaceLocalMin(ev, u0, u1, v0, v1, 0.5 * (u0 + u1), 0.5 * (v0 + v1), p, best, bu, bv);
        }
    if (std::isnan(bu)) return false;
    if (u) *u = bu;
    if (v) *v = bv;
    return true;
}

ON_Curve* ON_Surface::IsoCurve(int dir, double c) const
{
    if (HasNurbForm() != 1) return nullptr;
    ON_NurbsSurface n;
    if (GetNurbForm(n) != 1) return nullptr;
    return n.IsoCurve(dir, c);
}

bool ON_Surface::AreaMassProperties(ON_MassProperties& mp, bool bArea, bool bFirstMoments, bool, bool, double rel_tol,
                                    double) const
{
    mp = ON_MassProperties();
    mp.m_mass_type = 2;
    if (!IsValid()) return false;
    const ON_Interval du = Domain(0), dv = Domain(1);
    if (!du.IsIncreasing() || !dv.IsIncreasing()) return false;
    const int su = SpanCount(0), sv = SpanCount(1);
    std::vector<double> ku(static_cast<size_t>(su > 0 ? su + 1 : 2)), kv(static_cast<size_t>(sv > 0 ? sv + 1 : 2));
    if (su <= 0 || !GetSpanVector(0, ku.data())) ku.assign({du[0], du[1]});
    if (sv <= 0 || !GetSpanVector(1, kv.data())) kv.assign({dv[0], dv[1]});
    const double tol = rel_tol > 0.0 ? rel_tol : 1e-6;
    // weight: 0 area element, 1..3 x, y, z times the area element.
    auto integrate = [&](int weight, double* result) {
        double total = 0.0;
        for (size_t i = 0; i + 1 < ku.size(); ++i)
            for (size_t j = 0; j + 1 < kv.size(); ++j) {
                const double v0 = kv[j], v1 = kv[j + 1];
                auto inner_u = [&](double u, double* y) {
                    auto f = [&](double v, double* z) {
                        double s[9];
                        if (!Eval3(*this, u, v, 1, s)) return false;
                        const ON_3dVector n = ON_CrossProduct(ON_3dVector(s + 3), ON_3dVector(s + 6));
                        *z = n.Length() * (weight == 0 ? 1.0 : s[weight - 1]);
                        return true;
                    };
                    return zh::IntegrateAdaptive(f, v0, v1, tol * 0.1, y);
                };
                double part = 0.0;
                if (!zh::IntegrateAdaptive(inner_u, ku[i], ku[i + 1], tol * 0.1, &part)) return false;
                total += part;
            }
        *result = total;
        return std::isfinite(total);
    };
    double area = 0.0;
    if (!integrate(0, &area)) return false;
    if (bArea) {
        mp.m_mass = area;
        mp.m_mass_err = std::fabs(area) * tol;
        mp.m_bValidMass = true;
    }
    if (bFirstMoments && area > 0.0) {
        double m[3];
        for (int k = 0; k < 3; ++k)
            if (!integrate(k + 1, &m[k])) return false;
        mp.m_x0 = m[0] / area;
        mp.m_y0 = m[1] / area;
        mp.m_z0 = m[2] / area;
        mp.m_bValidCentroid = true;
    }
    return true;
}

int ON_Surface::GetNurbForm(ON_NurbsSurface&, double) const { return 0; }

ON_NurbsSurface* ON_Surface::NurbsSurface(ON_NurbsSurface* srf, double tolerance, const ON_Interval* s_subdomain,
                                          const ON_Interval* t_subdomain) const
{
    std::unique_ptr<ON_NurbsSurface> made;
    ON_NurbsSurface* out = srf;
    if (!out) {
        made.reset(new ON_NurbsSurface);
        out = made.get();
    }
    if (GetNurbForm(*out, tolerance) <= 0) return nullptr;
    if (s_subdomain && *s_subdomain != out->Domain(0) && !out->Trim(0, *s_subdomain)) return nullptr;
    if (t_subdomain && *t_subdomain != out->Domain(1) && !out->Trim(1, *t_subdomain)) return nullptr;
    made.release();
    return out;
}

bool ON_Surface::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const
{
    if (!boxmin || !boxmax) return false;
    ON_NurbsSurface n;
    if (HasNurbForm() > 0 && GetNurbForm(n) > 0) return n.GetBBox(boxmin, boxmax, bGrowBox);
    const ON_Interval du = Domain(0), dv = Domain(1);
    if (!du.IsIncreasing() || !dv.IsIncreasing()) return false;
    const int dim = Dimension();
    std::vector<double> p(static_cast<size_t>(dim));
    bool first = !bGrowBox;
    for (int i = 0; i <= 32; ++i)
        for (int j = 0; j <= 32; ++j) {
            if (!Evaluate(du.ParameterAt(i / 32.0), dv.ParameterAt(j / 32.0), 0, dim, p.data())) return false;
            zh::AddToBox(dim, p.data(), first, boxmin, boxmax);
        }
    return true;
}

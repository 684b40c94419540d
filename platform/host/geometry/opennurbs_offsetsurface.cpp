// Stands in for the host SDK: implementation of opennurbs_offsetsurface.h.
#include "platform/host/geometry/opennurbs_offsetsurface.h"

#include <cmath>

ON_OBJECT_IMPLEMENT(ON_OffsetSurface, ON_Surface)

ON_OffsetSurface::ON_OffsetSurface(const ON_OffsetSurface& src) : ON_Surface(src) { *this = src; }

ON_OffsetSurface& ON_OffsetSurface::operator=(const ON_OffsetSurface& src)
{
    if (this == &src) return *this;
    delete m_base;
    m_base = src.m_base ? src.m_base->Duplicate() : nullptr;
    m_distance = src.m_distance;
    return *this;
}

bool ON_OffsetSurface::IsValid(ON_TextLog* text_log) const
{
    const bool ok = m_base && m_base->IsValid() && m_base->Dimension() == 3 && std::isfinite(m_distance);
    if (!ok && text_log) text_log->Print("ON_OffsetSurface: no valid 3-D base surface.\n");
    return ok;
}

bool ON_OffsetSurface::SetOffsetDistance(double d)
{
    if (!std::isfinite(d)) return false;
    m_distance = d;
    return true;
}

bool ON_OffsetSurface::EvaluateFirst(double u, double v, double* out, int side) const
{
    double s[6 * 3];
    if (!m_base->Evaluate(u, v, 2, 3, s, side)) return false;
    const ON_3dVector Su(s + 3), Sv(s + 6), Suu(s + 9), Suv(s + 12), Svv(s + 15);
    const ON_3dVector n = ON_CrossProduct(Su, Sv);
    const double len = n.Length();
    if (!(len > 0.0)) return false;
    const ON_3dVector N = n / len;
    // Derivatives of the unit normal: (n' - N (N . n')) / |n|.
    const ON_3dVector nu = ON_CrossProduct(Suu, Sv) + ON_CrossProduct(Su, Suv);
    const ON_3dVector nv = ON_CrossProduct(Suv, Sv) + ON_CrossProduct(Su, Svv);
    const ON_3dVector Nu = (nu - N * (N * nu)) / len, Nv = (nv - N * (N * nv)) / len;
    const ON_3dVector P = ON_3dVector(s) + N * m_distance;
    const ON_3dVector Pu = Su + Nu * m_distance, Pv = Sv + Nv * m_distance;
    for (int c = 0; c < 3; ++c) {
        out[c] = P[c];
        out[3 + c] = Pu[c];
        out[6 + c] = Pv[c];
    }
    return true;
}

bool ON_OffsetSurface::Evaluate(double u, double v, int der_count, int v_stride, double* value, int side, int*) const
{
    if (!value || der_count < 0 || der_count > 2 || v_stride < 3 || !IsValid()) return false;
    double f[9];
    if (!EvaluateFirst(u, v, f, side)) return false;
    for (int c = 0; c < 3; ++c) {
        value[c] = f[c];
        if (der_count >= 1) {
            value[v_stride + c] = f[3 + c];
            value[2 * v_stride + c] = f[6 + c];
        }
    }
    if (der_count < 2) return true;
    const ON_Interval du = Domain(0), dv = Domain(1);
    const double hu = 1e-6 * du.Length(), hv = 1e-6 * dv.Length();
    // One-sided near the domain ends so that no evaluation leaves the domain.
    const double ua = std::fmax(du.Min(), u - hu), ub = std::fmin(du.Max(), u + hu);
    const double va = std::fmax(dv.Min(), v - hv), vb = std::fmin(dv.Max(), v + hv);
    double a[9], b[9], c9[9], d[9];
    if (!EvaluateFirst(ua, v, a, side) || !EvaluateFirst(ub, v, b, side) || !EvaluateFirst(u, va, c9, side) ||
        !EvaluateFirst(u, vb, d, side))
        return false;
    for (int c = 0; c < 3; ++c) {
        value[3 * v_stride + c] = (b[3 + c] - a[3 + c]) / (ub - ua);
        value[4 * v_stride + c] = 0.5 * ((b[6 + c] - a[6 + c]) / (ub - ua) + (d[3 + c] - c9[3 + c]) / (vb - va));
        value[5 * v_stride + c] = (d[6 + c] - c9[6 + c]) / (vb - va);
    }
    return true;
}

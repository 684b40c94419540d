// Stands in for the host SDK: implementation of opennurbs_planesurface.h.
#include "platform/host/geometry/opennurbs_planesurface.h"

#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include <cmath>

ON_OBJECT_IMPLEMENT(ON_PlaneSurface, ON_Surface)

bool ON_PlaneSurface::IsValid(ON_TextLog* text_log) const
{
    const bool ok = m_plane.IsValid() && m_domain[0].IsIncreasing() && m_domain[1].IsIncreasing() &&
                    m_extents[0].IsIncreasing() && m_extents[1].IsIncreasing();
    if (!ok && text_log) text_log->Print("ON_PlaneSurface: invalid plane, domain or extents.\n");
    return ok;
}

bool ON_PlaneSurface::Transform(const ON_Xform& xform)
{
    // The extents are plane coordinates, so a stretch of an axis stretches
    // them; a shear has no plane-surface image and is refused.
    ON_Plane plane;
    double sx = 0.0, sy = 0.0;
    if (!zh::TransformPlaneFrame(xform, m_plane, &plane, &sx, &sy)) return false;
    m_plane = plane;
    m_extents[0].Set(m_extents[0][0] * sx, m_extents[0][1] * sx);
    m_extents[1].Set(m_extents[1][0] * sy, m_extents[1][1] * sy);
    return true;
}

bool ON_PlaneSurface::SetDomain(int dir, double t0, double t1)
{
    if ((dir != 0 && dir != 1) || !(t0 < t1) || !std::isfinite(t0) || !std::isfinite(t1)) return false;
    m_domain[dir].Set(t0, t1);
    return true;
}

bool ON_PlaneSurface::GetSpanVector(int dir, double* sv) const
{
    if ((dir != 0 && dir != 1) || !sv) return false;
    sv[0] = m_domain[dir][0];
    sv[1] = m_domain[dir][1];
    return true;
}

bool ON_PlaneSurface::SetExtents(int dir, ON_Interval extents, bool bSyncDomain)
{
    if ((dir != 0 && dir != 1) || !extents.IsIncreasing()) return false;
    m_extents[dir] = extents;
    if (bSyncDomain) m_domain[dir] = extents;
    return true;
}

bool ON_PlaneSurface::Evaluate(double u, double v, int der_count, int v_stride, double* value, int, int*) const
{
    if (!value || der_count < 0 || v_stride < 3 || !std::isfinite(u) || !std::isfinite(v) || !IsValid()) return false;
    const double s = m_extents[0].ParameterAt(m_domain[0].NormalizedParameterAt(u));
    const double t = m_extents[1].ParameterAt(m_domain[1].NormalizedParameterAt(v));
    const ON_3dPoint p = m_plane.PointAt(s, t);
    const ON_3dVector du = m_plane.xaxis * (m_extents[0].Length() / m_domain[0].Length());
    const ON_3dVector dv = m_plane.yaxis * (m_extents[1].Length() / m_domain[1].Length());
    for (int c = 0; c < 3; ++c) value[c] = p[c];
    const int n = (der_count + 1) * (der_count + 2) / 2;
    for (int k = 1; k < n; ++k)
        for (int c = 0; c < 3; ++c) value[k * v_stride + c] = k == 1 ? du[c] : (k == 2 ? dv[c] : 0.0);
    return true;
}

bool ON_PlaneSurface::GetClosestPoint(const ON_3dPoint& p, double* u, double* v, double maximum_distance) const
{
    if (!p.IsValid() || !IsValid()) return false;
    double s = 0.0, t = 0.0;
    m_plane.ClosestPointTo(p, &s, &t);
    // The plane's frame is orthonormal, so clamping each parameter gives the nearest point of the rectangle.
    s = std::fmin(std::fmax(s, m_extents[0].Min()), m_extents[0].Max());
    t = std::fmin(std::fmax(t, m_extents[1].Min()), m_extents[1].Max());
    const double uu = m_domain[0].ParameterAt(m_extents[0].NormalizedParameterAt(s));
    const double vv = m_domain[1].ParameterAt(m_extents[1].NormalizedParameterAt(t));
    if (maximum_distance > 0.0 && m_plane.PointAt(s, t).DistanceTo(p) > maximum_distance) return false;
    if (u) *u = uu;
    if (v) *v = vv;
    return true;
}

int ON_PlaneSurface::GetNurbForm(ON_NurbsSurface& nurbs, double) const
{
    if (!IsValid() || !nurbs.Create(3, false, 2, 2, 2, 2)) return 0;
    for (int d = 0; d < 2; ++d) {
        nurbs.SetKnot(d, 0, m_domain[d][0]);
        nurbs.SetKnot(d, 1, m_domain[d][1]);
    }
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) nurbs.SetCV(i, j, m_plane.PointAt(m_extents[0][i], m_extents[1][j]));
    return 1;
}

// Stands in for the host SDK: implementation of opennurbs_surfaceproxy.h.
#include "platform/host/geometry/opennurbs_surfaceproxy.h"

ON_OBJECT_IMPLEMENT(ON_SurfaceProxy, ON_Surface)

bool ON_SurfaceProxy::IsValid(ON_TextLog* text_log) const
{
    if (!m_surface) {
        if (text_log) text_log->Print("ON_SurfaceProxy: no surface.\n");
        return false;
    }
    return m_surface->IsValid(text_log);
}

bool ON_SurfaceProxy::Evaluate(double u, double v, int der_count, int v_stride, double* value, int side, int* hint) const
{
    return m_surface && m_surface->Evaluate(u, v, der_count, v_stride, value, side, hint);
}

bool ON_SurfaceProxy::GetClosestPoint(const ON_3dPoint& p, double* u, double* v, double maximum_distance) const
{
    return m_surface && m_surface->GetClosestPoint(p, u, v, maximum_distance);
}

int ON_SurfaceProxy::GetNurbForm(ON_NurbsSurface& nurbs, double tolerance) const
{
    return m_surface ? m_surface->GetNurbForm(nurbs, tolerance) : 0;
}

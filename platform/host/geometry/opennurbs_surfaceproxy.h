// Stands in for the host SDK: ON_SurfaceProxy, a view of another surface (not
// owned) that evaluates, measures and converts exactly as that surface does.
#pragma once

#include "platform/host/geometry/opennurbs_surface.h"

class ON_SurfaceProxy : public ON_Surface {
    ON_OBJECT_DECLARE(ON_SurfaceProxy)
public:
    ON_SurfaceProxy() = default;
    explicit ON_SurfaceProxy(const ON_Surface* s) : m_surface(s) {}

    ON_SurfaceProxy* Duplicate() const override { return new ON_SurfaceProxy(*this); }
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    int Dimension() const override { return m_surface ? m_surface->Dimension() : 0; }
    ON_Interval Domain(int dir) const override { return m_surface ? m_surface->Domain(dir) : ON_Interval(); }
    int SpanCount(int dir) const override { return m_surface ? m_surface->SpanCount(dir) : 0; }
    bool GetSpanVector(int dir, double* sv) const override { return m_surface && m_surface->GetSpanVector(dir, sv); }
    int Degree(int dir) const override { return m_surface ? m_surface->Degree(dir) : 0; }
    bool IsPeriodic(int dir) const override { return m_surface && m_surface->IsPeriodic(dir); }
    bool Evaluate(double u, double v, int der_count, int v_stride, double* value, int side = 0,
                  int* hint = nullptr) const override;
    bool GetClosestPoint(const ON_3dPoint& p, double* u, double* v, double maximum_distance = 0.0) const override;
    ON_Curve* IsoCurve(int dir, double c) const override { return m_surface ? m_surface->IsoCurve(dir, c) : nullptr; }
    int HasNurbForm() const override { return m_surface ? m_surface->HasNurbForm() : 0; }
    int GetNurbForm(ON_NurbsSurface& nurbs, double tolerance = 0.0) const override;

    void SetProxySurface(const ON_Surface* s) { m_surface = s; }
    const ON_Surface* ProxySurface() const { return m_surface; }

protected:
    const ON_Surface* m_surface = nullptr;
};

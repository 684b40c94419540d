// Stands in for the host SDK: ON_PlaneSurface, a rectangle of a plane. Host
// convention chosen here: a plane surface made from a plane has the extents and
// the domain [0, 1] x [0, 1]; the domain maps linearly onto the extents (the
// plane's x and y parameters). Its NURBS form is bilinear over the domain.
#pragma once

#include "platform/host/geometry/opennurbs_surface.h"

class ON_PlaneSurface : public ON_Surface {
    ON_OBJECT_DECLARE(ON_PlaneSurface)
public:
    ON_PlaneSurface() = default;
    explicit ON_PlaneSurface(const ON_Plane& plane) : m_plane(plane) {}

    ON_PlaneSurface* Duplicate() const override { return new ON_PlaneSurface(*this); }
    bool Write(ON_BinaryArchive& archive) const override;
    bool Read(ON_BinaryArchive& archive) override;
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    // Stretches of the plane's axes go into the extents; a shear is refused (false).
    bool Transform(const ON_Xform& xform) override;
    ON_Interval Domain(int dir) const override { return dir == 0 || dir == 1 ? m_domain[dir] : ON_Interval(); }
    bool SetDomain(int dir, double t0, double t1) override;
    int SpanCount(int dir) const override { return dir == 0 || dir == 1 ? 1 : 0; }
    bool GetSpanVector(int dir, double* span_vector) const override;
    int Degree(int dir) const override { return dir == 0 || dir == 1 ? 1 : 0; }
    bool Evaluate(double u, double v, int der_count, int v_stride, double* value, int side = 0,
                  int* hint = nullptr) const override;
    bool GetClosestPoint(const ON_3dPoint& p, double* u, double* v, double maximum_distance = 0.0) const override;
    int HasNurbForm() const override { return IsValid() ? 1 : 0; }
    int GetNurbForm(ON_NurbsSurface& nurbs, double tolerance = 0.0) const override;

    // Sets the plane parameters covered in direction dir; with bSyncDomain the domain too.
    bool SetExtents(int dir, ON_Interval extents, bool bSyncDomain = false);
    ON_Interval Extents(int dir) const { return dir == 0 || dir == 1 ? m_extents[dir] : ON_Interval(); }
    const ON_Plane& Plane() const { return m_plane; }

    ON_Plane m_plane;

protected:
    ON_Interval m_domain[2] = {ON_Interval(0.0, 1.0), ON_Interval(0.0, 1.0)};
    ON_Interval m_extents[2] = {ON_Interval(0.0, 1.0), ON_Interval(0.0, 1.0)};
};

// Stands in for the host SDK: ON_CurveOnSurface, a parameter-space curve on a
// surface, with an optional 3-D curve; it owns all three. It evaluates its 3-D
// curve when it has one, else the surface at the 2-D curve (up to second
// derivatives). It offers no NURBS form (HasNurbForm() 0): callers fit it.
#pragma once

#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_surface.h"

class ON_CurveOnSurface : public ON_Curve {
    ON_OBJECT_DECLARE(ON_CurveOnSurface)
public:
    ON_CurveOnSurface() = default;
    // Takes ownership of all three (c3 and any may be null).
    ON_CurveOnSurface(ON_Curve* c2, ON_Curve* c3, ON_Surface* srf) : m_c2(c2), m_c3(c3), m_s(srf) {}
    ON_CurveOnSurface(const ON_CurveOnSurface& src);
    ON_CurveOnSurface& operator=(const ON_CurveOnSurface& src);
    ~ON_CurveOnSurface() override;

    ON_CurveOnSurface* Duplicate() const override { return new ON_CurveOnSurface(*this); }
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    int Dimension() const override { return m_c3 ? m_c3->Dimension() : (m_s ? m_s->Dimension() : 0); }
    ON_Interval Domain() const override { return m_c2 ? m_c2->Domain() : ON_Interval(); }
    bool SetDomain(double t0, double t1) override;
    int SpanCount() const override { return m_c2 ? m_c2->SpanCount() : 0; }
    bool GetSpanVector(double* knots) const override { return m_c2 && m_c2->GetSpanVector(knots); }
    int Degree() const override { return m_c2 ? m_c2->Degree() : 0; }
    bool Reverse() override;
    bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                  int* hint = nullptr) const override;
    // The document file's record: the 2-D curve, the 3-D curve when there
    // is one, the surface.
    bool Write(ON_BinaryArchive& archive) const override;
    bool Read(ON_BinaryArchive& archive) override;

    const ON_Curve* Curve2d() const { return m_c2; }
    const ON_Curve* Curve3d() const { return m_c3; }
    const ON_Surface* Surface() const { return m_s; }

    ON_Curve* m_c2 = nullptr;
    ON_Curve* m_c3 = nullptr;
    ON_Surface* m_s = nullptr;
};

// Stands in for the host SDK: ON_OffsetSurface, the base surface moved by a
// constant distance along its unit normal. It evaluates up to second derivatives
// (the second ones by central differences of the exact first ones) and offers no
// NURBS form (HasNurbForm() 0): callers fit it.
#pragma once

#include "platform/host/geometry/opennurbs_surface.h"

class ON_OffsetSurface : public ON_Surface {
    ON_OBJECT_DECLARE(ON_OffsetSurface)
public:
    ON_OffsetSurface() = default;
    // Takes ownership of base.
    ON_OffsetSurface(ON_Surface* base, double distance) : m_base(base), m_distance(distance) {}
    ON_OffsetSurface(const ON_OffsetSurface& src);
    ON_OffsetSurface& operator=(const ON_OffsetSurface& src);
    ~ON_OffsetSurface() override { delete m_base; }

    ON_OffsetSurface* Duplicate() const override { return new ON_OffsetSurface(*this); }
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    ON_Interval Domain(int dir) const override { return m_base ? m_base->Domain(dir) : ON_Interval(); }
    int SpanCount(int dir) const override { return m_base ? m_base->SpanCount(dir) : 0; }
    bool GetSpanVector(int dir, double* sv) const override { return m_base && m_base->GetSpanVector(dir, sv); }
    int Degree(int dir) const override { return m_base ? m_base->Degree(dir) : 0; }
    bool Evaluate(double u, double v, int der_count, int v_stride, double* value, int side = 0,
                  int* hint = nullptr) const override;

    const ON_Surface* BaseSurface() const { return m_base; }
    double OffsetDistance() const { return m_distance; }
    bool SetOffsetDistance(double d);

private:
    bool EvaluateFirst(double u, double v, double* s, int side) const;

    ON_Surface* m_base = nullptr;
    double m_distance = 0.0;
};

// Stands in for the host SDK: ON_PolylineCurve. Vertex i sits at parameter m_t[i];
// a polyline made from points gets the parameters 0, 1, 2, ...
#pragma once

#include "platform/host/geometry/opennurbs_curve.h"

#include <cstddef>

class ON_PolylineCurve : public ON_Curve {
    ON_OBJECT_DECLARE(ON_PolylineCurve)
public:
    ON_PolylineCurve() = default;
    ON_PolylineCurve(const ON_PolylineCurve&) = default;
    ON_PolylineCurve& operator=(const ON_PolylineCurve&) = default;
    // Made from points, a polyline of a few points takes the storage of its
    // point and parameter arrays from those of polylines dropped before on
    // the same thread, which leave it there (see the destructor).
    explicit ON_PolylineCurve(const ON_3dPointArray& points);
    ~ON_PolylineCurve() override;

    // Polylines are made and dropped by the thousand (comb teeth, runs):
    // their objects come from a per-thread free list of blocks
    // (HevKrBlockPool), not from the heap one by one.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    ON_PolylineCurve* Duplicate() const override { return new ON_PolylineCurve(*this); }
    bool Write(ON_BinaryArchive& archive) const override;
    bool Read(ON_BinaryArchive& archive) override;
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    int Dimension() const override { return m_dim; }
    bool Transform(const ON_Xform& xform) override;
    ON_Interval Domain() const override;
    bool SetDomain(double t0, double t1) override;
    bool ChangeDimension(int desired_dimension) override;
    int SpanCount() const override { return m_pline.SegmentCount(); }
    bool GetSpanVector(double* knots) const override;
    int Degree() const override { return 1; }
    int IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points = nullptr,
                   ON_SimpleArray<double>* pline_t = nullptr) const override;
    bool Reverse() override;
    bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                  int* hint = nullptr) const override;
    bool GetClosestPoint(const ON_3dPoint& p, double* t, double maximum_distance = 0.0,
                         const ON_Interval* sub_domain = nullptr) const override;
    int HasNurbForm() const override { return IsValid() ? 1 : 0; }
    int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                    const ON_Interval* sub_domain = nullptr) const override;

    int PointCount() const { return m_pline.PointCount(); }
    ON_3dPoint Point(int i) const { return m_pline[i]; }

    ON_Polyline m_pline;
    ON_SimpleArray<double> m_t;
    int m_dim = 3;
};

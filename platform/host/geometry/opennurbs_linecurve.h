// Stands in for the host SDK: ON_LineCurve. Host convention chosen here: a line
// curve made from two points has the domain [0, 1] (SetDomain reparametrises).
#pragma once

#include "platform/host/geometry/opennurbs_curve.h"

// Stores a line segment, a parameter interval and a dimension as three separate members and
// presents them as a curve of degree one with a single span. Unless a constructor is given t0 and
// t1, the interval keeps its initial value whatever the segment's length, so the parameter is in
// general not arc length. Domain and Dimension answer the members directly, and as these are
// public, code can also change them without going through SetDomain or ChangeDimension.
class ON_LineCurve : public ON_Curve {
    ON_OBJECT_DECLARE(ON_LineCurve)
public:
    ON_LineCurve() = default;
    ON_LineCurve(const ON_3dPoint& a, const ON_3dPoint& b) : m_line(a, b) {}
    explicit ON_LineCurve(const ON_Line& line) : m_line(line) {}
    // Expects t0 < t1, as nothing is checked at this point.
    ON_LineCurve(const ON_Line& line, double t0, double t1) : m_line(line), m_t(t0, t1) {}

    // The caller owns the copy and must delete it.
    ON_LineCurve* Duplicate() const override { return new ON_LineCurve(*this); }
    bool Write(ON_BinaryArchive& archive) const override;
    bool Read(ON_BinaryArchive& archive) override;
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    int Dimension() const override { return m_dim; }
    bool Transform(const ON_Xform& xform) override;
    ON_Interval Domain() const override { return m_t; }
    bool SetDomain(double t0, double t1) override;
    bool ChangeDimension(int desired_dimension) override;
    // With one span, a buffer for GetSpanVector needs room for SpanCount() + 1 = 2 doubles.
    int SpanCount() const override { return 1; }
    bool GetSpanVector(double* knots) const override;
    int Degree() const override { return 1; }
    int IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points = nullptr,
                   ON_SimpleArray<double>* pline_t = nullptr) const override;
    bool Reverse() override;
    bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                  int* hint = nullptr) const override;
    bool GetClosestPoint(const ON_3dPoint& p, double* t, double maximum_distance = 0.0,
                         const ON_Interval* sub_domain = nullptr) const override;
    bool GetLength(double* length, double fractional_tolerance = 1.0e-8,
                   const ON_Interval* sub_domain = nullptr) const override;
    int HasNurbForm() const override { return 1; }
    int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                    const ON_Interval* sub_domain = nullptr) const override;

    ON_Line m_line;
    ON_Interval m_t{0.0, 1.0};
    int m_dim = 3;
};

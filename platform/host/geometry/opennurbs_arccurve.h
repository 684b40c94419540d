// Stands in for the host SDK: ON_ArcCurve. Host convention chosen here: the
// domain of an arc curve starts as the arc's angle interval in radians (SetDomain
// reparametrises linearly). Its NURBS form is rational quadratic, one segment per
// 90 degrees or less, the segments equal and symmetric, over the curve's domain;
// HasNurbForm() is 2 because the form's parameters are not the arc's.
#pragma once

#include "platform/host/geometry/opennurbs_arc.h"
#include "platform/host/geometry/opennurbs_curve.h"

class ON_ArcCurve : public ON_Curve {
    ON_OBJECT_DECLARE(ON_ArcCurve)
public:
    ON_ArcCurve() = default;
    explicit ON_ArcCurve(const ON_Arc& arc) : m_arc(arc), m_t(arc.m_angle) {}
    ON_ArcCurve(const ON_Arc& arc, double t0, double t1) : m_arc(arc), m_t(t0, t1) {}
    explicit ON_ArcCurve(const ON_Circle& circle) : m_arc(circle, 2.0 * ON_PI), m_t(0.0, 2.0 * ON_PI) {}

    ON_ArcCurve* Duplicate() const override { return new ON_ArcCurve(*this); }
    bool Write(ON_BinaryArchive& archive) const override;
    bool Read(ON_BinaryArchive& archive) override;
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    int Dimension() const override { return m_dim; }
    ON_Interval Domain() const override { return m_t; }
    bool SetDomain(double t0, double t1) override;
    bool ChangeDimension(int desired_dimension) override;
    int SpanCount() const override { return 1; }
    bool GetSpanVector(double* knots) const override;
    int Degree() const override { return 2; }
    bool IsClosed() const override { return IsValid() && m_arc.AngleRadians() >= 2.0 * ON_PI; }
    // False (unchanged) unless the transformation scales the arc's plane uniformly.
    bool Transform(const ON_Xform& xform) override;
    bool Reverse() override;
    bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                  int* hint = nullptr) const override;
    bool GetClosestPoint(const ON_3dPoint& p, double* t, double maximum_distance = 0.0,
                         const ON_Interval* sub_domain = nullptr) const override;
    bool GetLength(double* length, double fractional_tolerance = 1.0e-8,
                   const ON_Interval* sub_domain = nullptr) const override;
    int HasNurbForm() const override { return IsValid() ? 2 : 0; }
    int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                    const ON_Interval* sub_domain = nullptr) const override;

    ON_Arc m_arc;
    ON_Interval m_t{0.0, 2.0 * ON_PI};
    int m_dim = 3;

private:
    double AngleAt(double t) const { return m_arc.m_angle.ParameterAt(m_t.NormalizedParameterAt(t)); }
};

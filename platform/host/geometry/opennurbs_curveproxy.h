// Stands in for the host SDK: ON_CurveProxy, a view of part of another curve (not
// owned). Its domain maps linearly onto the real curve's sub-domain, reversed when
// ProxyCurveIsReversed(). The NURBS form is the real curve's, restricted to the
// sub-domain and given the proxy's parameters.
#pragma once

#include "platform/host/geometry/opennurbs_curve.h"

class ON_CurveProxy : public ON_Curve {
    ON_OBJECT_DECLARE(ON_CurveProxy)
public:
    ON_CurveProxy() = default;
    explicit ON_CurveProxy(const ON_Curve* c);
    ON_CurveProxy(const ON_Curve* c, const ON_Interval& domain);

    ON_CurveProxy* Duplicate() const override { return new ON_CurveProxy(*this); }
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    int Dimension() const override { return m_real_curve ? m_real_curve->Dimension() : 0; }
    ON_Interval Domain() const override { return m_this_domain; }
    bool SetDomain(double t0, double t1) override;
    int SpanCount() const override;
    bool GetSpanVector(double* knots) const override;
    int Degree() const override { return m_real_curve ? m_real_curve->Degree() : 0; }
    bool IsPeriodic() const override;
    bool Reverse() override;
    bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                  int* hint = nullptr) const override;
    bool GetClosestPoint(const ON_3dPoint& p, double* t, double maximum_distance = 0.0,
                         const ON_Interval* sub_domain = nullptr) const override;
    bool GetLength(double* length, double fractional_tolerance = 1.0e-8,
                   const ON_Interval* sub_domain = nullptr) const override;
    int HasNurbForm() const override;
    int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                    const ON_Interval* sub_domain = nullptr) const override;

    void SetProxyCurve(const ON_Curve* c);
    // Views c over real_domain (inside c's domain); false otherwise.
    bool SetProxyCurve(const ON_Curve* c, const ON_Interval& real_domain);
    const ON_Curve* ProxyCurve() const { return m_real_curve; }
    ON_Interval ProxyCurveDomain() const { return m_real_curve_domain; }
    bool ProxyCurveIsReversed() const { return m_bReversed; }
    // The real curve's parameter of t, and back.
    double RealCurveParameter(double t) const;
    double ThisCurveParameter(double real_t) const;

protected:
    // A real curve is set and both domains increase; the real curve itself is
    // not checked.
    bool ViewIsSet() const;
    // The real curve's interval under sub_domain (all of the view without one); false
    // when sub_domain is invalid or misses the view.
    bool RealSubDomain(const ON_Interval* sub_domain, ON_Interval* real) const;

    const ON_Curve* m_real_curve = nullptr;
    bool m_bReversed = false;
    ON_Interval m_real_curve_domain;
    ON_Interval m_this_domain;
};

// Stands in for the host SDK: ON_NurbsCurve in the host's layout: cv_count + order - 2
// knots with clamped ends repeated order - 1 times, domain
// [knot[order-2], knot[cv_count-1]]; rational control points are homogeneous
// (w*x, w*y, w*z, w), CVSize() = dimension + is_rat. Knots sized but never set are
// NaN, and such a curve is not valid. Accessors check their indices.
#pragma once

#include "platform/host/geometry/opennurbs_curve.h"

#include <vector>

class ON_NurbsCurve : public ON_Curve {
    ON_OBJECT_DECLARE(ON_NurbsCurve)
public:
    ON_NurbsCurve() = default;
    ON_NurbsCurve(int dimension, bool bIsRational, int order, int cv_count);

    // A new curve (null for sizes it cannot take).
    static ON_NurbsCurve* New(int dimension, bool bIsRational, int order, int cv_count);
    // Sizes the curve; knots start NaN, control points 0 (weights 1).
    bool Create(int dimension, bool bIsRational, int order, int cv_count);
    void Destroy();

    ON_NurbsCurve* Duplicate() const override { return new ON_NurbsCurve(*this); }
    bool Write(ON_BinaryArchive& archive) const override;
    bool Read(ON_BinaryArchive& archive) override;
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    void Dump(ON_TextLog& text_log) const override;
    int Dimension() const override { return m_dim; }
    bool Transform(const ON_Xform& xform) override;

    ON_Interval Domain() const override;
    bool SetDomain(double t0, double t1) override;
    bool ChangeDimension(int desired_dimension) override;
    int SpanCount() const override;
    bool GetSpanVector(double* knots) const override;
    int Degree() const override { return m_order - 1; }
    bool IsPeriodic() const override;
    int IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points = nullptr,
                   ON_SimpleArray<double>* pline_t = nullptr) const override;
    bool Reverse() override;
    bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                  int* hint = nullptr) const override;
    bool GetClosestPoint(const ON_3dPoint& p, double* t, double maximum_distance = 0.0,
                         const ON_Interval* sub_domain = nullptr) const override;
    int HasNurbForm() const override { return 1; }
    int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                    const ON_Interval* sub_domain = nullptr) const override;
    bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;

    int Order() const { return m_order; }
    int CVCount() const { return m_cv_count; }
    int KnotCount() const { return m_cv_count > 0 && m_order > 0 ? m_cv_count + m_order - 2 : 0; }
    int CVSize() const { return m_dim > 0 ? m_dim + (m_is_rat ? 1 : 0) : 0; }
    bool IsRational() const { return m_is_rat; }
    // Knot i; ON_UNSET_VALUE outside [0, KnotCount()).
    double Knot(int i) const;
    bool SetKnot(int i, double value);
    // Raw control point i (CVSize() doubles, homogeneous when rational); null outside the range.
    double* CV(int i);
    const double* CV(int i) const;
    bool SetCV(int i, ON::point_style style, const double* cv);
    bool SetCV(int i, const ON_3dPoint& point);
    bool SetCV(int i, const ON_4dPoint& point);
    // Euclidean control point (divided by the weight).
    bool GetCV(int i, ON_3dPoint& point) const;
    // Homogeneous control point (w = 1 when not rational).
    bool GetCV(int i, ON_4dPoint& point) const;
    double Weight(int i) const;
    bool SetWeight(int i, double w);
    bool MakeRational();
    // Drops the weights when they are all equal (false otherwise, curve unchanged).
    bool MakeNonRational();
    // Makes knot_value's multiplicity at least knot_multiplicity (1..degree).
    bool InsertKnot(double knot_value, int knot_multiplicity);
    // Keeps the part over sub_domain (an increasing interval inside the domain).
    bool Trim(const ON_Interval& sub_domain);
    // Raises the degree to desired_degree (exact; interior knots may gain multiplicity).
    bool IncreaseDegree(int desired_degree);
    // Clamps the start (end 0), the end (1) or both (2): the end knots repeated order - 1
    // times, shape and domain unchanged.
    bool ClampEnd(int end);
    // Knot multiplicity of the knot at index i.
    int KnotMultiplicity(int i) const;
    // Sets the knots uniformly 0, 1, 2, ... with clamped ends.
    bool MakeClampedUniformKnotVector(double delta = 1.0);

    int m_dim = 0;
    bool m_is_rat = false;
    int m_order = 0;
    int m_cv_count = 0;
    int m_cv_stride = 0;
    std::vector<double> m_knot;
    std::vector<double> m_cv;

private:
    bool StructureOk() const;
};

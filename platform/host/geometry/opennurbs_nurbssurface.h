// Stands in for the host SDK: ON_NurbsSurface in the host's layout: per direction
// cv_count + order - 2 knots, domain [knot[order-2], knot[cv_count-1]]; control
// point (i, j) (i along u, j along v) is CVSize() doubles at CV(i, j), homogeneous
// when rational. Knots sized but never set are NaN, and such a surface is not
// valid. Accessors check their indices.
#pragma once

#include "platform/host/geometry/opennurbs_surface.h"

#include <vector>

class ON_NurbsCurve;

class ON_NurbsSurface : public ON_Surface {
    ON_OBJECT_DECLARE(ON_NurbsSurface)
public:
    ON_NurbsSurface() = default;
    ON_NurbsSurface(int dimension, bool bIsRational, int order0, int order1, int cv_count0, int cv_count1);

    static ON_NurbsSurface* New(int dimension, bool bIsRational, int order0, int order1, int cv_count0,
                                int cv_count1);
    // The ruled surface between the NURBS forms of curve_a (v = 0) and curve_b (v = 1): u runs
    // along the curves over curve_a's domain (curve_b is reparametrised onto it), v over [0, 1].
    // The two forms are made compatible by raising the lower degree and merging the knots. A
    // new surface, null when either curve has no NURBS form or their dimensions differ.
    static ON_NurbsSurface* CreateRuledSurface(const ON_Curve& curve_a, const ON_Curve& curve_b);
    bool Create(int dimension, bool bIsRational, int order0, int order1, int cv_count0, int cv_count1);
    void Destroy();

    ON_NurbsSurface* Duplicate() const override { return new ON_NurbsSurface(*this); }
    bool Write(ON_BinaryArchive& archive) const override;
    bool Read(ON_BinaryArchive& archive) override;
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    int Dimension() const override { return m_dim; }
    bool Transform(const ON_Xform& xform) override;

    ON_Interval Domain(int dir) const override;
    bool SetDomain(int dir, double t0, double t1) override;
    int SpanCount(int dir) const override;
    bool GetSpanVector(int dir, double* span_vector) const override;
    int Degree(int dir) const override { return Order(dir) - 1; }
    bool IsPeriodic(int dir) const override;
    bool Evaluate(double u, double v, int der_count, int v_stride, double* value, int side = 0,
                  int* hint = nullptr) const override;
    bool GetClosestPoint(const ON_3dPoint& p, double* u, double* v, double maximum_distance = 0.0) const override;
    // The exact iso-curve as an ON_NurbsCurve.
    ON_Curve* IsoCurve(int dir, double c) const override;
    int HasNurbForm() const override { return 1; }
    int GetNurbForm(ON_NurbsSurface& nurbs, double tolerance = 0.0) const override;
    bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;

    int Order(int dir) const { return dir == 0 || dir == 1 ? m_order[dir] : 0; }
    int CVCount(int dir) const { return dir == 0 || dir == 1 ? m_cv_count[dir] : 0; }
    int CVCount() const { return m_cv_count[0] * m_cv_count[1]; }
    int KnotCount(int dir) const;
    int CVSize() const { return m_dim > 0 ? m_dim + (m_is_rat ? 1 : 0) : 0; }
    bool IsRational() const { return m_is_rat; }
    double Knot(int dir, int i) const;
    bool SetKnot(int dir, int i, double value);
    double* CV(int i, int j);
    const double* CV(int i, int j) const;
    bool SetCV(int i, int j, ON::point_style style, const double* cv);
    bool SetCV(int i, int j, const ON_3dPoint& point);
    bool SetCV(int i, int j, const ON_4dPoint& point);
    bool GetCV(int i, int j, ON_3dPoint& point) const;
    bool GetCV(int i, int j, ON_4dPoint& point) const;
    double Weight(int i, int j) const;
    bool MakeRational();
    bool MakeNonRational();
    // Makes knot_value's multiplicity in direction dir at least knot_multiplicity (1..degree).
    bool InsertKnot(int dir, double knot_value, int knot_multiplicity);
    // Keeps the part over sub_domain in direction dir.
    bool Trim(int dir, const ON_Interval& sub_domain);
    bool MakeClampedUniformKnotVector(int dir, double delta = 1.0);

    int m_dim = 0;
    bool m_is_rat = false;
    int m_order[2] = {0, 0};
    int m_cv_count[2] = {0, 0};
    int m_cv_stride[2] = {0, 0};
    std::vector<double> m_knot[2];
    std::vector<double> m_cv;

private:
    bool StructureOk() const;
    // The family of curves along direction dir, one per index of the other direction.
    void Transpose();
};

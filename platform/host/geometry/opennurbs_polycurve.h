// Stands in for the host SDK: ON_PolyCurve, a chain of curves it owns. Segment i
// covers [m_t[i], m_t[i+1]], mapped linearly onto the segment's own domain; an
// appended segment keeps the length of its domain. The NURBS form joins the
// segments' forms (raised to a common degree) with a knot of multiplicity equal
// to the degree at each joint. Segments need not meet: a chain may have gaps
// between them (validity asks nothing of the joints), and HasGapAt tells them.
#pragma once

#include "platform/host/geometry/opennurbs_curve.h"

class ON_PolyCurve : public ON_Curve {
    ON_OBJECT_DECLARE(ON_PolyCurve)
public:
    ON_PolyCurve() = default;
    explicit ON_PolyCurve(int capacity);
    ON_PolyCurve(const ON_PolyCurve& src);
    ON_PolyCurve& operator=(const ON_PolyCurve& src);
    ~ON_PolyCurve() override;

    ON_PolyCurve* Duplicate() const override { return new ON_PolyCurve(*this); }
    bool Write(ON_BinaryArchive& archive) const override;
    bool Read(ON_BinaryArchive& archive) override;
    bool IsValid(ON_TextLog* text_log = nullptr) const override;
    int Dimension() const override;
    bool Transform(const ON_Xform& xform) override;
    ON_Interval Domain() const override;
    bool SetDomain(double t0, double t1) override;
    bool ChangeDimension(int desired_dimension) override;
    int SpanCount() const override;
    bool GetSpanVector(double* knots) const override;
    int Degree() const override;
    int IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points = nullptr,
                   ON_SimpleArray<double>* pline_t = nullptr) const override;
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

    // Takes ownership of c (null is refused).
    bool Append(ON_Curve* c);
    int Count() const { return m_segment.Count(); }
    int SegmentCount() const { return m_segment.Count(); }
    // Segment i; null outside the range.
    ON_Curve* SegmentCurve(int i) const;
    const ON_Curve* operator[](int i) const { return SegmentCurve(i); }
    ON_Interval SegmentDomain(int i) const;
    // Whether the end of segment i and the start of segment i + 1 are farther
    // apart than the tolerance (a tolerance of 0 or less: whether they are not
    // the same point). False for i outside [0, Count() - 2].
    bool HasGapAt(int i, double tolerance = 0.0) const;
    // Whether any joint has a gap in that sense.
    bool HasGap(double tolerance = 0.0) const;
    void Destroy();

    ON_SimpleArray<ON_Curve*> m_segment;
    ON_SimpleArray<double> m_t;

private:
    int SegmentIndex(double t, int side) const;
    double ToSegment(int i, double t) const;
    double FromSegment(int i, double s) const;
};

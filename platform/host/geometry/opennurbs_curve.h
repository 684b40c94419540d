// Stands in for the host SDK: ON_Curve, the parametric curve interface.
// Evaluation writes the point and then its derivatives, Dimension() doubles
// each, v_stride apart; side < 0 evaluates from the left at a knot, otherwise
// from the right.
#pragma once

#include "platform/host/geometry/opennurbs_object.h"

class ON_NurbsCurve;
// Declared here, defined with opennurbs_intersect.h, which implements IntersectSurface.
class ON_Surface;
class ON_X_EVENT;

class ON_Curve : public ON_Geometry {
    ON_OBJECT_DECLARE(ON_Curve)
public:
    ON_Curve() = default;

    ON::object_type ObjectType() const override { return ON::curve_object; }
    ON_Curve* Duplicate() const override { return nullptr; }
    ON_Curve* DuplicateCurve() const { return Duplicate(); }

    virtual ON_Interval Domain() const = 0;
    bool GetDomain(double* t0, double* t1) const;
    // Reparametrises linearly onto [t0, t1] (t0 < t1).
    virtual bool SetDomain(double t0, double t1) { (void)t0; (void)t1; return false; }
    bool SetDomain(const ON_Interval& d) { return SetDomain(d[0], d[1]); }
    // Changes between 2 and 3 coordinates (a new z is 0).
    virtual bool ChangeDimension(int desired_dimension) { return desired_dimension == Dimension(); }
    virtual int SpanCount() const = 0;
    // SpanCount() + 1 increasing parameters.
    virtual bool GetSpanVector(double* knots) const = 0;
    virtual int Degree() const = 0;
    virtual bool IsClosed() const;
    virtual bool IsPeriodic() const { return false; }
    // Point count when the curve is a polyline (its vertices and their parameters out), else 0.
    virtual int IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points = nullptr,
                           ON_SimpleArray<double>* pline_t = nullptr) const;
    virtual bool Reverse() = 0;

    virtual bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                          int* hint = nullptr) const = 0;

    bool EvPoint(double t, ON_3dPoint& point, int side = 0, int* hint = nullptr) const;
    bool Ev1Der(double t, ON_3dPoint& point, ON_3dVector& d1, int side = 0, int* hint = nullptr) const;
    bool Ev2Der(double t, ON_3dPoint& point, ON_3dVector& d1, ON_3dVector& d2, int side = 0,
                int* hint = nullptr) const;
    // Point and unit tangent (false when the first derivative vanishes and no higher one helps).
    bool EvTangent(double t, ON_3dPoint& point, ON_3dVector& tangent, int side = 0, int* hint = nullptr) const;
    ON_3dPoint PointAt(double t) const;
    ON_3dPoint PointAtStart() const { return PointAt(Domain()[0]); }
    ON_3dPoint PointAtEnd() const { return PointAt(Domain()[1]); }
    ON_3dVector DerivativeAt(double t) const;
    ON_3dVector TangentAt(double t) const;

    // The parameter of the point nearest to p: the global minimum of the distance over
    // the domain (or sub_domain), ends included (branch and bound over the Bezier pieces of
    // the NURBS form, refined by Newton steps; lines, arcs, polylines exactly). A curve on a
    // surface without a 3-D curve has no such form and is searched densely but locally.
    // With maximum_distance > 0 a point farther than it is not accepted (false).
    virtual bool GetClosestPoint(const ON_3dPoint& p, double* t, double maximum_distance = 0.0,
                                 const ON_Interval* sub_domain = nullptr) const;
    // Arc length by adaptive Gauss quadrature to the fractional tolerance.
    virtual bool GetLength(double* length, double fractional_tolerance = 1.0e-8,
                           const ON_Interval* sub_domain = nullptr) const;

    // 0: no NURBS form; 1: exact with the same parameters; 2: exact with other parameters.
    virtual int HasNurbForm() const { return 0; }
    // Writes the NURBS form into nurbs; returns HasNurbForm()'s value, 0 on failure.
    virtual int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                            const ON_Interval* sub_domain = nullptr) const;
    // The NURBS form in nurbs (or a new curve when nurbs is null); null on failure.
    ON_NurbsCurve* NurbsCurve(ON_NurbsCurve* nurbs = nullptr, double tolerance = 0.0,
                              const ON_Interval* sub_domain = nullptr) const;

    bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;

    // Intersections with a surface (see opennurbs_intersect.h for the events and the
    // tolerances); the number of events appended.
    int IntersectSurface(const ON_Surface* surfaceB, ON_SimpleArray<ON_X_EVENT>& x,
                         double intersection_tolerance = 0.0, double overlap_tolerance = 0.0) const;
    // Intersections with another curve (see opennurbs_intersect.h): ccx_point events
    // where the curves come within the tolerance, ccx_overlap events where they run
    // together; the number of events appended.
    int IntersectCurve(const ON_Curve* curveB, ON_SimpleArray<ON_X_EVENT>& x,
                       double intersection_tolerance = 0.0, double overlap_tolerance = 0.0) const;
};

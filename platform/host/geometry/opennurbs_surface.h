// Stands in for the host SDK: ON_Surface, the parametric surface interface, and
// ON_MassProperties. Evaluation writes S, Su, Sv, Suu, Suv, Svv, ... (each order
// of derivative from the highest u power down), Dimension() doubles each, v_stride
// apart. At a knot line, side picks the quadrant evaluated from: 0 or 1 (+u, +v),
// 2 (-u, +v), 3 (-u, -v), 4 (+u, -v). IsoCurve(dir, c): dir 0 gives the curve along u at v = c, dir 1 the curve
// along v at u = c.
#pragma once

#include "platform/host/geometry/opennurbs_curve.h"

class ON_NurbsSurface;

class ON_MassProperties {
public:
    int m_mass_type = 0;  // 2 for area
    double m_mass = 0.0;
    double m_mass_err = 0.0;
    bool m_bValidMass = false;
    bool m_bValidCentroid = false;
    double m_x0 = 0.0, m_y0 = 0.0, m_z0 = 0.0;

    double Area() const { return m_mass_type == 2 && m_bValidMass ? m_mass : 0.0; }
    ON_3dPoint Centroid() const { return ON_3dPoint(m_x0, m_y0, m_z0); }
};

class ON_Surface : public ON_Geometry {
    ON_OBJECT_DECLARE(ON_Surface)
public:
    ON_Surface() = default;

    ON::object_type ObjectType() const override { return ON::surface_object; }
    ON_Surface* Duplicate() const override { return nullptr; }
    ON_Surface* DuplicateSurface() const { return Duplicate(); }

    virtual ON_Interval Domain(int dir) const = 0;
    bool GetDomain(int dir, double* t0, double* t1) const;
    virtual bool SetDomain(int dir, double t0, double t1) { (void)dir; (void)t0; (void)t1; return false; }
    virtual int SpanCount(int dir) const = 0;
    virtual bool GetSpanVector(int dir, double* span_vector) const = 0;
    virtual int Degree(int dir) const = 0;
    virtual bool IsPeriodic(int dir) const { (void)dir; return false; }
    virtual bool IsClosed(int dir) const;
    // Runtime caches: this stand-in keeps none.
    void DestroyRuntimeCache(bool bDelete = true) { (void)bDelete; }

    virtual bool Evaluate(double u, double v, int der_count, int v_stride, double* value, int side = 0,
                          int* hint = nullptr) const = 0;
    bool EvPoint(double u, double v, ON_3dPoint& point, int side = 0, int* hint = nullptr) const;
    bool Ev1Der(double u, double v, ON_3dPoint& point, ON_3dVector& du, ON_3dVector& dv, int side = 0,
                int* hint = nullptr) const;
    bool Ev2Der(double u, double v, ON_3dPoint& point, ON_3dVector& du, ON_3dVector& dv, ON_3dVector& duu,
                ON_3dVector& duv, ON_3dVector& dvv, int side = 0, int* hint = nullptr) const;
    // Point and unit normal Su x Sv (false where it vanishes).
    bool EvNormal(double u, double v, ON_3dPoint& point, ON_3dVector& normal, int side = 0,
                  int* hint = nullptr) const;
    ON_3dPoint PointAt(double u, double v) const;
    ON_3dVector NormalAt(double u, double v) const;

    // The parameters of the point nearest to p: the global minimum of the distance over the
    // whole domain, boundary included (the four boundary curves, then branch and bound over
    // the Bezier patches of the NURBS form with box-constrained Newton steps). An offset
    // surface has no NURBS form and is searched densely but locally. With
    // maximum_distance > 0 a point farther than it is not accepted (false).
    virtual bool GetClosestPoint(const ON_3dPoint& p, double* u, double* v, double maximum_distance = 0.0) const;
    virtual ON_Curve* IsoCurve(int dir, double c) const;
    // Area (and centroid) of the untrimmed surface by adaptive Gauss quadrature.
    bool AreaMassProperties(ON_MassProperties& mp, bool bArea = true, bool bFirstMoments = true,
                            bool bSecondMoments = false, bool bProductMoments = false,
                            double rel_tol = 1.0e-6, double abs_tol = 1.0e-6) const;

    // 0: none; 1: exact with the same parameters; 2: exact with other parameters.
    virtual int HasNurbForm() const { return 0; }
    virtual int GetNurbForm(ON_NurbsSurface& nurbs, double tolerance = 0.0) const;
    // The NURBS form in srf (or a new surface when srf is null), restricted to the given
    // intervals when they are given; null on failure.
    ON_NurbsSurface* NurbsSurface(ON_NurbsSurface* srf = nullptr, double tolerance = 0.0,
                                  const ON_Interval* s_subdomain = nullptr,
                                  const ON_Interval* t_subdomain = nullptr) const;
    // Shape recognition is not offered by this stand-in: false.
    bool IsSphere(double tolerance = 0.0) const { (void)tolerance; return false; }
    bool IsCylinder(double tolerance = 0.0) const { (void)tolerance; return false; }
    bool IsCone(double tolerance = 0.0) const { (void)tolerance; return false; }
    bool IsTorus(double tolerance = 0.0) const { (void)tolerance; return false; }

    bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
};

// A circle or circular arc in space as a kernel curve (kind 3). The point at
// angle theta is center + radius (cos theta xAxis + sin theta yAxis); the
// curve parameter is t = (theta - startAngle) * parameterScale +
// parameterOffset, so a scale of 1 parametrises by angle and a scale equal to
// the radius by arc length. Every curve operation is answered in closed form;
// polynomial replacements of order 6 and 8 are offered for the curve family.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/linalg/KrxFullMatrix.h"

#include <vector>

class Krx2AxesArray;
class KrxKnotVector;

class KrxCircle : public KrxCurve {
    HEVKR_DECLARE_CLASS(KrxCircle, KrxCurve)
public:
    // Full unit circle about the origin in the XY plane, by angle on [0, 2 pi].
    KrxCircle();
    // Geometry, parametrisation and flags; no scratch and no knot vector.
    KrxCircle(const KrxCircle& other);
    // Fitted to points (x, y, z each); see SetFromPoints.
    KrxCircle(const std::vector<double>& points, bool leastSquares, bool closed, const double* normal);
    KrxCircle(const Krx2AxesArray& points, bool leastSquares, bool closed, const double* normal);
    KrxCircle(const double* points, int count, bool leastSquares, bool closed, const double* normal);
    // Arc from startAngle to endAngle about the centre in the plane of the
    // two directions (y made orthogonal to x); invalid when they are parallel.
    // Angles are in radians, measured from xDirection towards yDirection, and
    // the arc runs the increasing way: endAngle above startAngle. The point at
    // angle a is center + radius (cos a x + sin a y) with x, y the unit axes;
    // the domain starts at startAngle (by angle) or startAngle * radius (by
    // arc length), not at 0. All seven arguments are needed for an arc: with
    // only four the call lands on the full-circle constructor below.
    KrxCircle(const double* center, double radius, const double* xDirection, const double* yDirection,
              bool angleParametrization, double startAngle, double endAngle);
    // Full circle about the normal; invalid for a normal shorter than 1e-12.
    // Beware: a pointer in the last place converts to true, so
    // KrxCircle(c, r, x, y) is the full circle about x, not an arc in the
    // plane of x and y, and its order-6 polygon is refused.
    KrxCircle(const double* center, double radius, const double* normal, bool angleParametrization);
    // Arc from p through q to r (a full circle when closed).
    KrxCircle(const double* p, const double* q, const double* r, bool closed);
    ~KrxCircle() override;

    // ---- kernel curve
    void Evaluate(double t, double* point, double* d1 = nullptr, double* d2 = nullptr,
                  double* d3 = nullptr) const override;
    void SetExtrapolation(int flag) override { m_extrapolate = flag != 0; }
    void SetExtensionMode(int) override {}
    // Order-2 Bezier knot vector of the current domain, built on demand.
    KrxKnotVector* GetKnotVector() override;
    double GetStartParameter() const override { return m_parameterOffset; }
    double GetEndParameter() const override {
        return (m_endAngle - m_startAngle) * m_parameterScale + m_parameterOffset;
    }
    KrxCurve*& Clone(KrxCurve*& out) const override;
    int GetKind() const override { return kCircle; }
    int GetDimension() const override { return 3; }
    // Same geometry, opposite direction, by arc length from 0; a full circle
    // is left as it is.
    void Reverse() override;
    void Transform(const Krx3x3Matrix& matrix, const Krx3DVector& translation) override;
    void Scale(const Krx3DPoint&, double, const Krx3DVector&) override {}
    void SetDomain(double, double) override {}
    int Split(double, bool, KrxCurve*&) override { return 0; }
    void DisplayTmp(int curveColour, int knotColour, int controlColour, int level, bool notify, bool markStyle,
                    int controlPointColour, bool label) override;
    // The "KrxCircle" block of the kernel text dump (KrxCircleDump.cpp):
    // geometry, parametrisation and flags, each number with the digits that
    // read it back exactly. Read refuses (false, circle unchanged) a block
    // that is cut short or holds values no circle can be evaluated with.
    void Write(HevKrFile& file) const override;
    bool Read(HevKrFile& file, bool readHeader) override;

    virtual void Translate(const Krx3DVector& vector);

    // ---- circle operations
    void EvaluateAtAngle(double theta, double* point, double* d1 = nullptr, double* d2 = nullptr,
                         double* d3 = nullptr) const;
    void GetCenter(double* out) const;
    void SetCenter(const double* point);
    double GetRadius() const { return m_radius; }
    void GetAngles(double& start, double& end) const {
        start = m_startAngle;
        end = m_endAngle;
    }
    bool IsValid() const { return m_valid; }
    bool IsClosed() const { return m_closed; }
    double GetParameterScale() const { return m_parameterScale; }
    void GetAxes(double* x, double* y, double* normal) const;
    void SetAngles(double start, double end);
    void SetFullAngles();
    void SetParameterRange(double a, double b);
    void SetRadius(double r);
    void SetAngleParametrization(bool byAngle);
    void RotateAxes(const Krx3x3Matrix& matrix);
    // Any object with TransformVector(double*) acting on three doubles in place.
    template <class Transformer>
    void TransformAxes(const Transformer& transformer) {
        transformer.TransformVector(m_xAxis);
        transformer.TransformVector(m_yAxis);
    }
    // Arc about c from s towards the side of d (at most pi); false for
    // collinear points. Throws HevKrException when s lies on c.
    bool SetFromCenterAndPoints(const double* c, const double* s, const double* d);

    // Point fits (see the fitting source).
    bool FitToPoints(const double* points, int count, bool leastSquares, bool closed, const double* normal);
    bool FitPlaneToChord(const double* points, int count, const double* normal);
    bool FitCenterOnBisector(const double* points, int count);
    bool FitAlgebraic(const double* points, int count);
    void SetFromPoints(const std::vector<double>& points, bool leastSquares, bool closed, const double* normal);
    void SetFromPoints(const Krx2AxesArray& points, bool leastSquares, bool closed, const double* normal);
    void SetFromPoints(const double* points, int count, bool leastSquares, bool closed, const double* normal);

    bool FitThroughThreePoints(const double* p, const double* q, const double* r, bool closed);
    void SetThroughThreePoints(const double* p, const double* q, const double* r, bool closed);

    // Angle of the foot of the point on the circle (see the source for the
    // folding into the arc's range); inRange false for a point beside an
    // open arc, offCenter false for a point on the circle's axis.
    double ClosestAngleOfPoint(const double* point, bool& inRange, bool& offCenter) const;
    double ClosestParameterOfPoint(const double* point, bool& inRange, bool& offCenter) const;
    bool WrapAngle(double& angle, double a, double b) const;

    // Order-6 polygon of the arc: the six control points of one quintic
    // Bezier segment from the arc's start point to its end point, leaving and
    // arriving along the arc, its middle point on the arc. False, outputs
    // untouched, for a span above 5.236 rad (a full circle too) or a span that
    // is not a number: a caller that does not check the answer reads whatever
    // its buffer held (zeros: a polygon at the origin). An arc whose end angle
    // lies below its start angle is not followed: the polygon leaves along the
    // increasing angle, so a short backwards arc throws HevKrException from
    // the approximation (chord against the start tangent) and a long one gives
    // the polygon of the complementary arc. Build such an arc the increasing
    // way and reverse the polygon.
    bool GetOrder6ControlPoints(Krx2AxesArray& points);
    bool GetOrder6ControlPoints(double* p0, double* p1, double* p2, double* p3, double* p4, double* p5);
    // 8, 13 or 18 control points (x, y, z each) of one, two or three C2
    // joined order-8 pieces; the buffer holds at least 54 doubles.
    bool GetOrder8ControlPoints(double* buffer, int& count);

private:
    void DropKnotVector();
    double* EnsureWorkBuffer(int count);

    double m_center[3] = {0.0, 0.0, 0.0};
    double m_xAxis[3] = {1.0, 0.0, 0.0};
    double m_yAxis[3] = {0.0, 1.0, 0.0};
    double m_endAngle;
    double m_startAngle = 0.0;
    double m_radius = 1.0;
    double m_parameterOffset = 0.0;
    double m_parameterScale = 1.0;
    double* m_workBuffer = nullptr;
    int m_workBufferCapacity = 0;
    bool m_extrapolate = false;
    bool m_valid = true;
    bool m_closed = true;
    KrxKnotVector* m_knotVector = nullptr;
    KrxFullMatrix m_workMatrix;
};

// A default circle (full unit circle about the origin in the XY plane).
HevKrRefPtr<KrxCircle> MakeKrxCircle();

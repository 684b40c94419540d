// The straight segment as a kernel curve (kind 4), parametrised by arc length
// from its start point: the domain is [0, length] and the point at t is
// start + t * direction (evaluated for any t).
#pragma once

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"

#include <vector>

class Krx2AxesArray;
class Krx3DLine;

class KrxLine : public KrxCurve {
    HEVKR_DECLARE_CLASS(KrxLine, KrxCurve)
public:
    // From (0, 0, 0) along (1, 0, 0), length 1.
    KrxLine();
    // From start to end. Equal points give a zero-length line along
    // (1, 0, 0); points less than 1e-15 apart but not equal throw
    // HevKrException.
    KrxLine(const Krx3DPoint& start, const Krx3DPoint& end);
    // From start along the direction (normalised; (1, 0, 0) below 1e-12) for
    // the length; a negative length flips the direction.
    KrxLine(const Krx3DPoint& start, const Krx3DVector& direction, double length);
    KrxLine(const KrxLine& other);
    // Segments through point sets: along the dominant axis of the points
    // through their centroid, oriented so that the first point lies before
    // the centroid, and reaching from the first to the last foot point of
    // the points on that axis. No points: the default line.
    // x, y, z triples:
    explicit KrxLine(const std::vector<double>& points);
    // Rows of at least three columns are points:
    explicit KrxLine(const Krx2AxesArray& points);
    // count points of three doubles each:
    KrxLine(const double* points, int count);
    ~KrxLine() override;

    // ---- kernel curve
    void Evaluate(double t, double* point, double* d1 = nullptr, double* d2 = nullptr,
                  double* d3 = nullptr) const override;
    void SetExtrapolation(int flag) override { m_extrapolation = flag; }
    void SetExtensionMode(int) override {}
    KrxKnotVector* GetKnotVector() override { return &m_knotVector; }
    double GetStartParameter() const override { return 0.0; }
    double GetEndParameter() const override { return m_length; }
    KrxCurve*& Clone(KrxCurve*& out) const override;
    int GetKind() const override { return kLine; }
    int GetDimension() const override { return 3; }
    // Runs backwards from the old end point; length and knots unchanged.
    void Reverse() override;
    // start = M start + translation, direction = M direction (neither the
    // direction renormalised nor the length changed).
    void Transform(const Krx3x3Matrix& matrix, const Krx3DVector& translation) override;
    // Uniform scaling about the centre for a zero direction, scaling along
    // the direction otherwise; the segment is the image of the old one.
    void Scale(const Krx3DPoint& centre, double factor, const Krx3DVector& direction) override;
    void SetDomain(double, double) override {}
    // A line is not split: 0, nothing changes.
    int Split(double, bool, KrxCurve*&) override { return 0; }
    void DisplayTmp(int, int, int, int, bool, bool, int, bool) override {}
    void DisplayCurvatureTmp(int, double, const Krx3DVector&, int) override {}
    void Write(HevKrFile& file) const override;
    bool Read(HevKrFile& file, bool readHeader) override;

    virtual void Translate(const Krx3DVector& vector);

    // ---- line operations
    // Parameter of the foot of the normal from the point (unclamped);
    // onSegment when the extrapolation flag is set or the foot lies on the
    // segment.
    double ProjectParameter(const Krx3DPoint& point, bool& onSegment) const;
    // Keeps the start; the line then runs to the point.
    void SetEndPoint(const Krx3DPoint& point);
    // Keeps the end; the line then starts at the point.
    void SetStartPoint(const Krx3DPoint& point);
    Krx3DLine ToLine() const;

    Krx3DPoint GetStartPoint() const { return Krx3DPoint(m_start); }
    Krx3DPoint GetEndPoint() const;
    Krx3DVector GetDirection() const { return Krx3DVector(m_direction); }
    double GetLength() const { return m_length; }
    int GetExtrapolation() const { return m_extrapolation; }

private:
    // Direction and length from start to end as the two-point constructor
    // makes them; the knot vector follows the length.
    void SetFromPoints(const double* start, const double* end);
    void RebuildKnots();
    void FitPoints(const double* points, int count, int stride);

    KrxKnotVector m_knotVector;
    double m_start[3] = {0.0, 0.0, 0.0};
    double m_direction[3] = {1.0, 0.0, 0.0};
    double m_length = 1.0;
    int m_extrapolation = 0;
};

// Common tangent of two circles in the plane (centres c1, c2; signed radii
// r1, r2 select the side): tangency points T1, T2 and, when the arrays are
// given, their 2 x 3 Jacobians (rows x, y; columns centre x, centre y, radius
// magnitude). False, nothing written, when no such tangent exists.
bool CircleCircleTangentLine2D(const double* c1, double r1, const double* c2, double r2, double* T1, double* T2,
                               double* J11, double* J12, double* J21, double* J22);

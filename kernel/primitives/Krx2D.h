// Double-precision value types of the two-dimensional parameter space (u, v)
// of surfaces: points, vectors, unit directions, bounded lines and
// axis-parallel boxes. Plain values, copied freely; nothing throws, and a
// division by a zero scalar gives IEEE infinities or NaNs.
#pragma once

#include <cmath>

class HevKrString;
class Krx2DVector;

class Krx2DPoint {
public:
    Krx2DPoint() : m_p{0.0, 0.0} {}
    Krx2DPoint(double x, double y) : m_p{x, y} {}
    explicit Krx2DPoint(const double* a) : m_p{a[0], a[1]} {}
    Krx2DPoint(const Krx2DPoint&) = default;
    Krx2DPoint& operator=(const Krx2DPoint&) = default;
    virtual ~Krx2DPoint() = default;

    Krx2DPoint operator=(const double* a) {
        m_p[0] = a[0];
        m_p[1] = a[1];
        return *this;
    }
    bool operator==(const Krx2DPoint& q) const { return m_p[0] == q.m_p[0] && m_p[1] == q.m_p[1]; }
    bool operator!=(const Krx2DPoint& q) const { return !(*this == q); }
    // Index 0 is x, every other index y.
    double& operator[](int i) { return i == 0 ? m_p[0] : m_p[1]; }
    double operator[](int i) const { return i == 0 ? m_p[0] : m_p[1]; }

    Krx2DPoint operator*(double s) const { return {m_p[0] * s, m_p[1] * s}; }
    Krx2DPoint operator/(double s) const { return {m_p[0] / s, m_p[1] / s}; }
    Krx2DPoint operator+(const Krx2DPoint& q) const { return {m_p[0] + q.m_p[0], m_p[1] + q.m_p[1]}; }
    Krx2DPoint operator+(const Krx2DVector& v) const;
    Krx2DPoint operator-(const Krx2DVector& v) const;
    // The vector from q to this point.
    Krx2DVector operator-(const Krx2DPoint& q) const;
    void operator*=(double s) {
        m_p[0] *= s;
        m_p[1] *= s;
    }
    void operator+=(const Krx2DVector& v);

    double SquaredDistanceTo(const Krx2DPoint& q) const {
        const double dx = m_p[0] - q.m_p[0];
        const double dy = m_p[1] - q.m_p[1];
        return dx * dx + dy * dy;
    }
    double DistanceTo(const Krx2DPoint& q) const { return std::sqrt(SquaredDistanceTo(q)); }

    double GetX() const { return m_p[0]; }
    double GetY() const { return m_p[1]; }
    void Get(double& x, double& y) const {
        x = m_p[0];
        y = m_p[1];
    }
    void GetCoordinates(double* a) const {
        a[0] = m_p[0];
        a[1] = m_p[1];
    }
    // The two stored coordinates, x first.
    const double* GetData() const { return m_p; }
    double* GetData() { return m_p; }
    void SetX(double x) { m_p[0] = x; }
    void SetY(double y) { m_p[1] = y; }
    void Set(double x, double y) {
        m_p[0] = x;
        m_p[1] = y;
    }
    void SetCoordinates(const double* a) {
        m_p[0] = a[0];
        m_p[1] = a[1];
    }
    // "(x;y)" with "%f".
    HevKrString ToString() const;

private:
    double m_p[2];
};

inline Krx2DPoint operator*(double s, const Krx2DPoint& p) { return p * s; }

// Distance between two arrays of two doubles.
double Vec2Distance(const double* a, const double* b);

class Krx2DVector {
public:
    Krx2DVector() : m_x(0.0), m_y(0.0) {}
    Krx2DVector(double x, double y) : m_x(x), m_y(y) {}
    explicit Krx2DVector(const double* a) : m_x(a[0]), m_y(a[1]) {}
    Krx2DVector(const Krx2DVector&) = default;
    Krx2DVector& operator=(const Krx2DVector&) = default;
    virtual ~Krx2DVector() = default;

    Krx2DVector operator*(double s) const { return {m_x * s, m_y * s}; }
    Krx2DVector operator/(double s) const { return {m_x / s, m_y / s}; }
    Krx2DVector operator+(const Krx2DVector& v) const { return {m_x + v.m_x, m_y + v.m_y}; }
    Krx2DVector operator-(const Krx2DVector& v) const { return {m_x - v.m_x, m_y - v.m_y}; }
    // Flips both sign bits: 0 becomes -0.
    Krx2DVector operator-() const { return {-m_x, -m_y}; }
    bool operator==(const Krx2DVector& v) const { return m_x == v.m_x && m_y == v.m_y; }
    bool operator!=(const Krx2DVector& v) const { return !(*this == v); }

    double Dot(const Krx2DVector& v) const { return m_x * v.m_x + m_y * v.m_y; }
    // The scalar x1*y2 - y1*x2, this vector first.
    double Cross(const Krx2DVector& v) const { return m_x * v.m_y - m_y * v.m_x; }
    // Signed angle from this vector to v in [-pi, pi]; 0 when either is zero.
    double AngleTo(const Krx2DVector& v) const;
    // (a.b)^2 >= |a|^2 |b|^2 (1 - 2 sqrt(1e-15)); a zero vector is parallel
    // to every vector.
    bool IsParallelTo(const Krx2DVector& v) const;
    // A zero or relatively negligible vector is perpendicular to every vector.
    bool IsPerpendicularTo(const Krx2DVector& v) const;
    double Length() const { return std::sqrt(SquaredLength()); }
    double SquaredLength() const { return m_x * m_x + m_y * m_y; }
    // Unchanged when zero or within 1e-15 of unit squared length.
    void Normalize();

    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    void Get(double& x, double& y) const {
        x = m_x;
        y = m_y;
    }
    void GetCoordinates(double* a) const {
        a[0] = m_x;
        a[1] = m_y;
    }
    void SetX(double x) { m_x = x; }
    void SetY(double y) { m_y = y; }
    void Set(double x, double y) {
        m_x = x;
        m_y = y;
    }
    void SetCoordinates(const double* a) {
        m_x = a[0];
        m_y = a[1];
    }

    static double ParallelFactor();

protected:
    double m_x;
    double m_y;
};

inline Krx2DVector operator*(double s, const Krx2DVector& v) { return v * s; }

inline Krx2DPoint Krx2DPoint::operator+(const Krx2DVector& v) const { return {m_p[0] + v.GetX(), m_p[1] + v.GetY()}; }
inline Krx2DPoint Krx2DPoint::operator-(const Krx2DVector& v) const { return {m_p[0] - v.GetX(), m_p[1] - v.GetY()}; }
inline Krx2DVector Krx2DPoint::operator-(const Krx2DPoint& q) const { return {m_p[0] - q.m_p[0], m_p[1] - q.m_p[1]}; }
inline void Krx2DPoint::operator+=(const Krx2DVector& v) {
    m_p[0] += v.GetX();
    m_p[1] += v.GetY();
}

// A unit vector after every constructor and setter; a zero input gives (1, 0).
class Krx2DDirection : public Krx2DVector {
public:
    Krx2DDirection() : Krx2DVector(1.0, 0.0) {}
    Krx2DDirection(const Krx2DVector& v) { Assign(v.GetX(), v.GetY()); }
    Krx2DDirection(double x, double y) { Assign(x, y); }
    Krx2DDirection(const Krx2DDirection&) = default;
    Krx2DDirection& operator=(const Krx2DDirection&) = default;
    ~Krx2DDirection() override = default;

    // Returns the input length, or 1 when it was 0.
    double Set(double x, double y) { return Assign(x, y); }
    void SetCoordinates(const double* a) { Assign(a[0], a[1]); }
    // Replace one component, keep the other, divide by the new length; that
    // length is returned, or (1, 0) is set and 1 returned when it is 0.
    double SetX(double x) { return Assign(x, m_y); }
    double SetY(double y) { return Assign(m_x, y); }
    using Krx2DVector::Get;
    using Krx2DVector::GetCoordinates;

private:
    double Assign(double x, double y);
};

// A start point, a unit direction (zero for a degenerate line) and a length;
// parameter t runs from 0 at the start to 1 at start + length * direction.
class Krx2DLine {
public:
    // From (0, 0) along (1, 0), length 1.
    Krx2DLine() : m_direction(1.0, 0.0), m_point(), m_length(1.0) {}
    Krx2DLine(const Krx2DPoint& start, const Krx2DPoint& end);
    Krx2DLine(const Krx2DPoint& start, const Krx2DVector& v);
    Krx2DLine(const Krx2DLine&) = default;
    Krx2DLine& operator=(const Krx2DLine&) = default;
    virtual ~Krx2DLine() = default;

    void PointAt(double t, Krx2DPoint& out) const { out = m_point + m_direction * (t * m_length); }
    void PointAt(double t, double* out) const {
        const Krx2DPoint p = m_point + m_direction * (t * m_length);
        p.GetCoordinates(out);
    }
    // Divides by the length untested: a degenerate line gives inf or NaN.
    void GetParameter(const Krx2DPoint& p, double& t) const { t = (p - m_point).Dot(m_direction) / m_length; }
    // Foot of the perpendicular from p on the infinite line.
    void ClosestPoint(const Krx2DPoint& p, Krx2DPoint& out) const {
        out = m_point + m_direction * (p - m_point).Dot(m_direction);
    }
    // Distance of p from the infinite line.
    double DistanceTo(const Krx2DPoint& p) const { return std::fabs(m_direction.Cross(m_point - p)); }
    // 1: the lines cross, at tThis on this line and tOther on the other
    // (fractions of each line's length, not limited to [0, 1]); 2: collinear;
    // 0: parallel and apart, or a line without direction. The outputs are 0
    // unless the result is 1.
    int Intersect(const Krx2DLine& other, double& tOther, double& tThis) const;

    void GetDirection(Krx2DVector& d) const { d = m_direction; }
    void GetPoint(Krx2DPoint& p) const { p = m_point; }
    double GetLength() const { return m_length; }
    void SetPoint(const Krx2DPoint& p) { m_point = p; }
    // False, line unchanged, when |v| is not above 1e-15.
    bool SetVector(const Krx2DVector& v);
    // A negative length turns the direction round; false, line unchanged,
    // for |length| not above 1e-15.
    bool SetLength(double length);

private:
    Krx2DVector m_direction;
    Krx2DPoint m_point;
    double m_length;
};

// Axis-parallel box in (u, v) with an empty state.
class Krx2DBox {
public:
    // Empty, all four values 0.
    Krx2DBox() = default;
    // Two u values, then two v values, each pair sorted; not empty.
    Krx2DBox(double u1, double u2, double v1, double v2);
    // Minimum corner, maximum corner; with sort the values of each coordinate
    // are exchanged when they come the wrong way round.
    Krx2DBox(const Krx2DPoint& minimum, const Krx2DPoint& maximum, bool sort);
    Krx2DBox(const Krx2DBox&) = default;
    Krx2DBox& operator=(const Krx2DBox&) = default;
    virtual ~Krx2DBox() = default;

    // u min, u max, v min, v max as given (unsorted); not empty.
    void Set(double uMin, double uMax, double vMin, double vMax);
    void Get(double& uMin, double& uMax, double& vMin, double& vMax) const;
    Krx2DPoint GetMin() const { return {m_uMin, m_vMin}; }
    Krx2DPoint GetMax() const { return {m_uMax, m_vMax}; }
    // An empty box takes the point as both corners.
    void SetMin(const Krx2DPoint& p);
    void SetMax(const Krx2DPoint& p);
    bool IsEmpty() const { return m_empty; }
    // Sets the flag only; the values stay.
    void SetEmpty() { m_empty = true; }

    void AddPoint(const Krx2DPoint& p);
    void Union(const Krx2DBox& other);
    void SetUnion(const Krx2DBox& a, const Krx2DBox& b);
    // The overlap of a and b when they come within tol of each other (it may
    // be inverted then); otherwise only the empty flag is set.
    void SetIntersection(const Krx2DBox& a, const Krx2DBox& b, double tol);
    // Moves every side of a non-empty box outwards by d (inwards for d < 0).
    void Inflate(double d);
    // Borders included; false for an empty box.
    bool Contains(const Krx2DPoint& p) const;
    bool Intersects(const Krx2DBox& other, double tol) const;
    // Bit 1 u < u min, else 2 u > u max; bit 4 v < v min, else 8 v > v max.
    int GetOutcode(double u, double v) const;
    int GetOutcode(const Krx2DPoint& p) const { return GetOutcode(p.GetX(), p.GetY()); }
    // Whether the segment between a and b meets the box (outcode clipping).
    bool IntersectsSegment(const Krx2DPoint& a, const Krx2DPoint& b) const;
    // Moves a point outside the box onto it; false (point unchanged) for an
    // empty box or a point inside.
    bool ClampPoint(Krx2DPoint& p) const;

private:
    double m_uMin = 0.0;
    double m_vMin = 0.0;
    double m_uMax = 0.0;
    double m_vMax = 0.0;
    bool m_empty = true;
};

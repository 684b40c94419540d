// Axis-aligned bounding box in double precision, used for early rejection:
// overlap of two boxes, a segment or an infinite line against a box, the
// distance of a point. An empty box contains nothing, overlaps nothing and is
// ignored by union; apart from the overlap test the queries work on the
// stored limits whatever the empty flag says.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class Krx3AxesArray;

class Krx3DBox {
public:
    // Empty, all limits 0.
    Krx3DBox() : m_min{0.0, 0.0, 0.0}, m_max{0.0, 0.0, 0.0}, m_empty(true) {}
    // Limits in the order xmin, xmax, ymin, ymax, zmin, zmax, taken as given.
    Krx3DBox(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax)
        : m_min{xmin, ymin, zmin}, m_max{xmax, ymax, zmax}, m_empty(false) {}
    // Minimum and maximum corner; with `order` the values of an axis whose
    // maximum is below its minimum are exchanged.
    Krx3DBox(const Krx3DPoint& minCorner, const Krx3DPoint& maxCorner, bool order);
    // The box of all I·J points of an I × J × 3 array (coordinate index
    // last); empty for any other shape.
    explicit Krx3DBox(const Krx3AxesArray& points);
    Krx3DBox(const Krx3DBox& other) { CopyFrom(other); }
    Krx3DBox& operator=(const Krx3DBox& other) {
        if (this != &other) {
            CopyFrom(other);
        }
        return *this;
    }
    virtual ~Krx3DBox() = default;

    // --- setters
    void Set(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax) {
        m_min[0] = xmin;
        m_max[0] = xmax;
        m_min[1] = ymin;
        m_max[1] = ymax;
        m_min[2] = zmin;
        m_max[2] = zmax;
        m_empty = false;
    }
    void SetMin(const Krx3DPoint& p);
    void SetMax(const Krx3DPoint& p);
    // The limits stay.
    void SetEmpty() { m_empty = true; }
    void AddPoint(const Krx3DPoint& p) {
        if (m_empty) {
            p.GetCoordinates(m_min);
            p.GetCoordinates(m_max);
            m_empty = false;
            return;
        }
        for (int i = 0; i < 3; ++i) {
            if (m_min[i] > p[i]) {
                m_min[i] = p[i];
            } else if (p[i] > m_max[i]) {
                m_max[i] = p[i];
            }
        }
    }
    void Union(const Krx3DBox& b);
    void SetUnion(const Krx3DBox& a, const Krx3DBox& b);
    // Within the tolerance the result may have a minimum above its maximum.
    void SetIntersection(const Krx3DBox& a, const Krx3DBox& b, double tolerance);
    void Inflate(double d);

    // --- queries
    bool IsEmpty() const { return m_empty; }
    void GetMin(Krx3DPoint& p) const { p.SetCoordinates(m_min); }
    void GetMax(Krx3DPoint& p) const { p.SetCoordinates(m_max); }
    void GetCorners(double* minCorner, double* maxCorner) const {
        Vec3Copy(m_min, minCorner);
        Vec3Copy(m_max, maxCorner);
    }
    void GetLimits(double& xmin, double& xmax, double& ymin, double& ymax, double& zmin, double& zmax) const {
        xmin = m_min[0];
        xmax = m_max[0];
        ymin = m_min[1];
        ymax = m_max[1];
        zmin = m_min[2];
        zmax = m_max[2];
    }
    void GetCenter(Krx3DPoint& c) const { Vec3MidPoint(m_min, m_max, c.GetData()); }
    double GetDiagonalLength() const { return Vec3Distance(m_min, m_max); }
    // Writes the centre and returns half the diagonal.
    double GetBoundingSphere(double* center) const {
        Vec3MidPoint(m_min, m_max, center);
        return 0.5 * GetDiagonalLength();
    }
    // Bits 1/2: below xmin / above xmax; 4/8 for y; 16/32 for z; 0 inside.
    int GetRegionCode(double x, double y, double z) const {
        int code = 0;
        if (x < m_min[0]) {
            code |= 1;
        } else if (x > m_max[0]) {
            code |= 2;
        }
        if (y < m_min[1]) {
            code |= 4;
        } else if (y > m_max[1]) {
            code |= 8;
        }
        if (z < m_min[2]) {
            code |= 16;
        } else if (z > m_max[2]) {
            code |= 32;
        }
        return code;
    }
    // 0 inside or on the box.
    double DistanceTo(const Krx3DPoint& p) const;
    // Touching boxes overlap; an empty box overlaps nothing.
    bool Intersects(const Krx3DBox& b, double tolerance) const {
        if (m_empty || b.m_empty) {
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            if (m_min[i] > tolerance + b.m_max[i] || b.m_min[i] > tolerance + m_max[i]) {
                return false;
            }
        }
        return true;
    }
    bool IntersectsSegment(const Krx3DPoint& p, const Krx3DPoint& q) const;
    // The infinite line p + s·d; components of d not above the tolerance
    // count as parallel to their slab.
    bool IntersectsLine(const Krx3DPoint& p, const Krx3DVector& d, double tolerance) const;

    // The six limits only; the empty flag takes no part.
    bool operator==(const Krx3DBox& b) const {
        return m_min[0] == b.m_min[0] && m_min[1] == b.m_min[1] && m_min[2] == b.m_min[2] &&
               m_max[0] == b.m_max[0] && m_max[1] == b.m_max[1] && m_max[2] == b.m_max[2];
    }
    bool operator!=(const Krx3DBox& b) const { return !(*this == b); }

    // Temporary display: the twelve edges as line elements.
    void ShowTmp(int color) const;

private:
    void CopyFrom(const Krx3DBox& other) {
        m_empty = other.m_empty;
        if (m_empty) {
            Vec3Fill(0.0, m_min);
            Vec3Fill(0.0, m_max);
        } else {
            Vec3Copy(other.m_min, m_min);
            Vec3Copy(other.m_max, m_max);
        }
    }

    double m_min[3];
    double m_max[3];
    bool m_empty;
};

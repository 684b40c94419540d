// Axis-aligned box in single precision, the box of the triangle-mesh trees.
// Bounds are given and returned in the order xmin, xmax, ymin, ymax, zmin,
// zmax. An empty box keeps its corners at zero.
#pragma once

#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DFloat.h"

class Krx3DFBox {
public:
    Krx3DFBox() = default;
    Krx3DFBox(const Krx3DFBox& other);
    Krx3DFBox& operator=(const Krx3DFBox& other);
    // Minimum from the first point, maximum from the second; with `order`
    // set, an axis whose two values are reversed is swapped.
    Krx3DFBox(const Krx3DFPoint& a, const Krx3DFPoint& b, bool order);
    // Not empty, bounds taken as they are.
    Krx3DFBox(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax);
    virtual ~Krx3DFBox() = default;

    void Set(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax);
    void Set(const float* min, const float* max);
    void GetCorners(float* min, float* max) const;
    // On an empty box the other corner is set to the same point.
    void SetMin(const Krx3DFPoint& p);
    void SetMax(const Krx3DFPoint& p);
    void SetEmpty();
    bool IsEmpty() const { return m_empty; }

    // The six bounds only; the empty flag is not compared.
    bool operator==(const Krx3DFBox& o) const;
    bool operator!=(const Krx3DFBox& o) const { return !(*this == o); }

    void Union(const Krx3DFBox& other);
    void Union(const Krx3DFBox& a, const Krx3DFBox& b);
    void AddPoint(const Krx3DFPoint& p);

    Krx3DFPoint GetCenter() const;
    Krx3DFPoint GetMin() const { return Krx3DFPoint(m_min); }
    Krx3DFPoint GetMax() const { return Krx3DFPoint(m_max); }
    void Get(float& xmin, float& xmax, float& ymin, float& ymax, float& zmin, float& zmax) const;
    // Bit 1 x < xmin, 2 x > xmax, 4 y < ymin, 8 y > ymax, 16 z < zmin, 32 z > zmax.
    int GetOutcode(float x, float y, float z) const;
    void Inflate(float margin);
    float SquaredDistanceTo(const Krx3DFPoint& p) const;
    float DistanceTo(const Krx3DFPoint& p) const;
    float SquaredDistanceTo(const Krx3DFBox& other) const;
    float GetDiagonalLength() const;
    float GetBoundingSphere(Krx3DFPoint& centre) const;
    bool ContainsStrictly(const Krx3DFPoint& p) const { return ContainsStrictly(p[0], p[1], p[2]); }
    bool ContainsStrictly(float x, float y, float z) const;
    bool Intersects(const Krx3DFBox& other, float tolerance) const;
    // Per axis the larger minimum and the smaller maximum when the boxes
    // meet within the tolerance (inverted where they only touch within a
    // positive tolerance); otherwise empty.
    void Intersection(const Krx3DFBox& a, const Krx3DFBox& b, float tolerance);
    bool SegmentHits(const Krx3DFPoint& p1, const Krx3DFPoint& p2) const;
    // The infinite line p + t d, t of either sign; touching counts.
    bool LineHits(const Krx3DFPoint& p, const Krx3DFVector& d, float tolerance) const;
    // The twelve edges as temporary display lines.
    void ShowTmp(int color) const;

    // The same limits in double precision (an empty box stays empty).
    Krx3DBox ToDouble() const;

private:
    float m_min[3] = {0.0f, 0.0f, 0.0f};
    float m_max[3] = {0.0f, 0.0f, 0.0f};
    bool m_empty = true;
};

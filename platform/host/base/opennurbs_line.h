// Stands in for the host SDK: ON_Line, ON_3dPointArray and ON_Polyline.
#pragma once

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_bounding_box.h"

// Declared here, defined with the geometry module (opennurbs_intersect.h), which
// implements ON_Line::IntersectSurface.
class ON_Surface;
class ON_X_EVENT;

class ON_Line {
public:
    ON_3dPoint from, to;
    ON_Line() = default;
    ON_Line(const ON_3dPoint& a, const ON_3dPoint& b) : from(a), to(b) {}

    ON_3dPoint& operator[](int i) { return i <= 0 ? from : to; }
    const ON_3dPoint& operator[](int i) const { return i <= 0 ? from : to; }
    bool IsValid() const { return from.IsValid() && to.IsValid() && from != to; }
    double Length() const { return from.DistanceTo(to); }
    ON_3dVector Direction() const { return to - from; }
    // Unit direction (zero for a degenerate line).
    ON_3dVector Tangent() const;
    // (1 - t) from + t to.
    ON_3dPoint PointAt(double t) const;
    // Closest point on the infinite line; t the parameter of PointAt. False for a degenerate line.
    bool ClosestPointTo(const ON_3dPoint& p, double* t) const;
    // Closest point on the segment from..to.
    ON_3dPoint ClosestPointTo(const ON_3dPoint& p) const;
    // Distance from p to the segment from..to.
    double DistanceTo(const ON_3dPoint& p) const { return p.DistanceTo(ClosestPointTo(p)); }
    ON_BoundingBox BoundingBox() const;
    void Reverse() { ON_3dPoint t = from; from = to; to = t; }
    // Intersections of the segment from..to with a surface; defined in the geometry
    // module (see opennurbs_intersect.h for the events and the tolerances).
    int IntersectSurface(const ON_Surface* surfaceB, ON_SimpleArray<ON_X_EVENT>& x,
                         double intersection_tolerance = 0.0, double overlap_tolerance = 0.0) const;
};

// Parameters a on lineA and b on lineB of the closest points of the two infinite lines
// (PointAt parameters). False, a and b untouched, when the lines are parallel or either
// is degenerate or not finite.
bool ON_Intersect(const ON_Line& lineA, const ON_Line& lineB, double* a, double* b);

class ON_3dPointArray : public ON_SimpleArray<ON_3dPoint> {
public:
    ON_3dPointArray() = default;
    explicit ON_3dPointArray(int capacity) : ON_SimpleArray<ON_3dPoint>(capacity) {}
    ON_BoundingBox BoundingBox() const;
};

// A polyline; segment i runs from point i to point i + 1, parameter i to i + 1.
class ON_Polyline : public ON_3dPointArray {
public:
    ON_Polyline() = default;
    explicit ON_Polyline(const ON_3dPointArray& pts) : ON_3dPointArray(pts) {}

    bool IsValid(double tolerance = 0.0) const;
    int PointCount() const { return Count(); }
    int SegmentCount() const { return Count() > 0 ? Count() - 1 : 0; }
    double Length() const;
    bool IsClosed(double tolerance = 0.0) const;
    // Point at parameter t in [0, SegmentCount()] (clamped).
    ON_3dPoint PointAt(double t) const;
    // Closest point; t its parameter. False for an empty polyline.
    bool ClosestPointTo(const ON_3dPoint& p, double* t) const;
};

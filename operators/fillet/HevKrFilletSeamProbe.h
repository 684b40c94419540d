// Points of the curves and surfaces along a seam at many parameters, for
// the measures that walk every seam of a body at hundreds of steps: the
// same points PointAt gives (to the rounding, about 1e-15 of the largest
// control point), each knot span of a NURBS curve or surface turned once
// into its polynomial about the span's middle and then evaluated by
// Horner's scheme for every parameter that falls in it, instead of the
// basis worked out afresh at every point.
//
// A curve is followed through its proxies (a trim or an edge views part of
// its body's curve) to the NURBS curve behind them, with each proxy's own
// parameter mapping; a curve or surface of any other kind, a span whose
// weights are not all positive, a span very short against its parameters
// or its neighbours, and any value that is not finite are left to PointAt
// itself. The objects are read as they are when asked: an evaluator is
// made for one walk over unchanged geometry and dropped after it (it holds
// pointers and the spans it has built, not copies of the geometry).
#pragma once

#include <cmath>
#include <vector>

#include "platform/host/base/opennurbs_point.h"

class ON_Curve;
class ON_CurveProxy;
class ON_NurbsCurve;
class ON_NurbsSurface;
class ON_Surface;
class ON_BrepEdge;
class ON_BrepTrim;

namespace fillet_contact {

// The distance between two points as ON_3dPoint::DistanceTo gives it, the
// same operations in the same order (so the same value to the last bit,
// NaN where a coordinate is not a number), in line for the walks that take
// it several times at every step.
inline double PointsApart(const ON_3dPoint& a, const ON_3dPoint& b) {
    const double x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    if (std::isnan(x) || std::isnan(y) || std::isnan(z)) return std::nan("");
    double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    double m = ax > ay ? ax : ay;
    if (az > m) m = az;
    if (m == 0.0 || !std::isfinite(m)) return m;
    ax /= m;
    ay /= m;
    az /= m;
    return m * std::sqrt(ax * ax + ay * ay + az * az);
}

// The square of the distance between two points taken plainly (no
// scaling): NaN or infinite where a coordinate is, or where the square
// overflows.
inline double PlainSquare(const ON_3dPoint& a, const ON_3dPoint& b) {
    const double x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// Whether a distance whose plain square is `q` is surely below the
// distance `d` (as PointsApart gives them both), with room by far for the
// rounding of either: then it raises no largest of at least `d`, and
// need not be taken exactly. False for a NaN or infinite square, and
// where `d` squared lies outside the range in which squares keep their
// order (beside overflow, or so small that the squares underflow).
inline bool SurelyBelow(double q, double d) {
    const double d2 = d * d;
    return q < d2 * (1.0 - 1e-12) && d2 > 1e-280 && d2 < 1e290;
}

class CurvePointsBySpan {
public:
    explicit CurvePointsBySpan(const ON_Curve& curve);
    // As curve.PointAt(t) (to the rounding).
    ON_3dPoint PointAt(double t) const;

private:
    ON_3dPoint Direct(double t) const;
    // The offset of span i's coefficients, -1 where PointAt answers.
    int SpanOf(int i) const;

    const ON_Curve* m_curve = nullptr;
    std::vector<const ON_CurveProxy*> m_proxies;
    const ON_NurbsCurve* m_nurbs = nullptr;
    int m_cs = 0;
    // Per span index (from order - 2): -2 not built, -1 left to PointAt,
    // else the offset of its centre, inverse half length and coefficients.
    mutable std::vector<int> m_slot;
    mutable std::vector<double> m_data;
    mutable int m_lastSpan = -1;
    mutable int m_lastOffset = -1;
};

class SurfacePointsBySpan {
public:
    explicit SurfacePointsBySpan(const ON_Surface& surface);
    // As surface.PointAt(u, v) (to the rounding).
    ON_3dPoint PointAt(double u, double v) const;
    // The point and its first derivatives as surface.Ev1Der(u, v, ...)
    // gives them (to the rounding); false where the span is left to the
    // surface itself, and the caller asks it.
    bool Ev1Der(double u, double v, ON_3dPoint& p, ON_3dVector& du, ON_3dVector& dv) const;

private:
    int SpanOf(int iu, int iv) const;
    // The offset of the span's coefficients at (u, v), the one the
    // evaluation itself takes; -1 where the surface answers.
    int OffsetAt(double u, double v) const;

    const ON_Surface* m_surface = nullptr;
    const ON_NurbsSurface* m_nurbs = nullptr;
    int m_cs = 0;
    struct Held {
        int iu = -1, iv = -1, offset = -1;
    };
    // The spans built (or found unfit, offset -1), most recent last.
    mutable std::vector<Held> m_held;
    mutable std::vector<double> m_data;
    mutable int m_last = -1;
};

// One edge of a body with the trims of its faces, taken as a reader takes
// them at fraction s of the edge: the edge's point at its parameter there,
// and each face's point at its trim's point for the same fraction of the
// trim's domain (reversed where the trim runs against the edge).
class SeamPoints {
public:
    SeamPoints(const ON_BrepEdge& edge, const std::vector<const ON_BrepTrim*>& trims);
    // The same with the edge and the trims read through curves standing
    // for them (each over its edge's or trim's domain).
    SeamPoints(const ON_Curve& edge, const ON_Interval& edgeDomain, const std::vector<const ON_BrepTrim*>& trims,
               const std::vector<const ON_Curve*>& curves);
    size_t Faces() const { return m_sides.size(); }
    // As edge.PointAt(edgeDomain.ParameterAt(s)).
    ON_3dPoint Edge(double s) const;
    // As the face's surface at trim.PointAt(trim.Domain().ParameterAt(s))
    // (1 - s for a reversed trim).
    ON_3dPoint Face(size_t i, double s) const;

private:
    struct Side {
        bool reversed;
        ON_Interval domain;
        CurvePointsBySpan curve;
        SurfacePointsBySpan surface;
    };
    ON_Interval m_edgeDomain;
    CurvePointsBySpan m_edge;
    std::vector<Side> m_sides;
};

}  // namespace fillet_contact

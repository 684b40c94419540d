#include "kernel/queries/KrxControlNetSymmetry.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// Mirror partners and points on the plane are recognised within this.
constexpr double kSymmetryMatch = 1e-6;
// Planarity and straightness of a net or polygon.
constexpr double kSymmetryFlatness = 0.001;
// End points closer than this span no candidate plane.
constexpr double kSymmetryCoincident = 1e-12;

// A candidate mirror: the bisector plane of two end points, or, when they
// coincide, the reflection through that point (a plane without axes: every
// point's foot is the point itself, no point lies off it).
struct SymmetryMirror {
    KrxMatPlane plane;
    Krx3DPoint centre;
    bool hasNormal = false;

    SymmetryMirror(const Krx3DPoint& a, const Krx3DPoint& b)
        : plane((a + b) * 0.5, b - a), centre((a + b) * 0.5), hasNormal((b - a).Length() > kSymmetryCoincident) {}

    Krx3DPoint Image(const Krx3DPoint& q) const {
        if (!hasNormal) {
            return centre * 2.0 - (q - Krx3DPoint());
        }
        Krx3DPoint foot;
        plane.ProjectPoint(q, foot);
        return q + (foot - q) * 2.0;
    }
    double DistanceTo(const Krx3DPoint& q) const { return hasNormal ? plane.DistanceTo(q) : 0.0; }
};

bool SymmetryPointIsFinite(const Krx3DPoint& p) {
    return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ());
}

bool SymmetryGridMatches(const std::vector<Krx3DPoint>& points, int rows, int columns) {
    return rows > 0 && columns > 0 &&
           static_cast<long long>(points.size()) == static_cast<long long>(rows) * static_cast<long long>(columns);
}

// The two candidates and which one the grid takes: 0 across the columns,
// 1 across the rows.
int SymmetryChooseCandidate(const std::vector<Krx3DPoint>& points, int rows, int columns,
                            const SymmetryMirror& acrossColumns, const SymmetryMirror& acrossRows) {
    auto at = [&](int i, int j) -> const Krx3DPoint& {
        return points[static_cast<std::size_t>(i) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(j)];
    };
    double s1 = 0.0;
    const int h = columns / 2;
    for (int i = 0; i < rows; ++i) {
        for (int k = 0; k <= columns - h - 1; ++k) {
            s1 += acrossColumns.Image(at(i, h + k)).SquaredDistanceTo(at(i, columns - 1 - h - k));
        }
        if (columns % 2 == 1) {
            const double d = acrossColumns.DistanceTo(at(i, h));
            s1 += d * d;
        }
    }
    double s2 = 0.0;
    const int g = rows / 2;
    for (int j = 0; j < columns; ++j) {
        for (int k = 0; k <= rows - g - 1; ++k) {
            s2 += acrossRows.Image(at(g + k, j)).SquaredDistanceTo(at(rows - 1 - g - k, j));
        }
        if (rows % 2 == 1) {
            const double d = acrossRows.DistanceTo(at(g, j));
            s2 += d * d;
        }
    }
    return s1 < s2 ? 0 : 1;
}

SymmetryMirror SymmetryCandidate(const std::vector<Krx3DPoint>& points, int rows, int columns, int which) {
    const Krx3DPoint& a = points[0];
    const Krx3DPoint& b = which == 0 ? points[static_cast<std::size_t>(columns - 1)]
                                     : points[static_cast<std::size_t>(rows - 1) * static_cast<std::size_t>(columns)];
    return SymmetryMirror(a, b);
}

// Points 2 to n - 2 within the flatness of the plane through points 0, 1
// and n - 1. When those three lie on one line, the point farthest from the
// line through 0 and n - 1 takes the place of point 1 (all on one line: in
// a plane).
bool SymmetryIsPlanarList(const std::vector<Krx3DPoint>& points) {
    const std::size_t n = points.size();
    if (n <= 3) {
        return false;
    }
    const Krx3DPoint& p0 = points[0];
    const Krx3DPoint& pn = points[n - 1];
    Krx3DPoint third = points[1];
    const Krx3DVector chord = pn - p0;
    const auto offLine = [&](const Krx3DPoint& q) {
        const double c = chord.Length();
        if (c > kSymmetryCoincident) {
            return chord.Cross(q - p0).Length() / c;
        }
        return (q - p0).Length();
    };
    if (chord.Cross(third - p0).Length() <= kSymmetryCoincident * (1.0 + chord.Length() * (third - p0).Length())) {
        double best = 0.0;
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const double d = offLine(points[i]);
            if (d > best) {
                best = d;
                third = points[i];
            }
        }
        if (!(best > kSymmetryCoincident)) {
            return true;
        }
        if (chord.Length() <= kSymmetryCoincident) {
            // First and last coincide: the plane through them, the farthest
            // point and the point farthest from that line.
            const Krx3DVector axis = third - p0;
            double wide = 0.0;
            Krx3DPoint fourth = third;
            for (std::size_t i = 1; i + 1 < n; ++i) {
                const double d = axis.Cross(points[i] - p0).Length() / axis.Length();
                if (d > wide) {
                    wide = d;
                    fourth = points[i];
                }
            }
            if (!(wide > kSymmetryCoincident)) {
                return true;
            }
            const KrxMatPlane plane(p0, third, fourth);
            for (std::size_t i = 1; i + 1 < n; ++i) {
                if (plane.DistanceTo(points[i]) >= kSymmetryFlatness) {
                    return false;
                }
            }
            return true;
        }
        const KrxMatPlane plane(p0, third, pn);
        for (std::size_t i = 1; i + 1 < n; ++i) {
            if (plane.DistanceTo(points[i]) >= kSymmetryFlatness) {
                return false;
            }
        }
        return true;
    }
    const KrxMatPlane plane(p0, points[1], pn);
    for (std::size_t i = 2; i + 1 < n; ++i) {
        if (plane.DistanceTo(points[i]) >= kSymmetryFlatness) {
            return false;
        }
    }
    return true;
}

// Inner points within the flatness of the line through the end points (of
// the first point when the ends coincide).
bool SymmetryIsStraightList(const std::vector<Krx3DPoint>& points) {
    const std::size_t n = points.size();
    const Krx3DPoint& p0 = points[0];
    const Krx3DPoint& pn = points[n - 1];
    const bool closed = (pn - p0).Length() <= kSymmetryCoincident;
    const Krx3DLine line(p0, pn);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double d = closed ? (points[i] - p0).Length() : line.DistanceTo(points[i]);
        if (d >= kSymmetryFlatness) {
            return false;
        }
    }
    return true;
}

// The Cartesian position of a control point of form 0: the stored values
// divided by the weight of a rational family, a 2-D family in the plane
// z = 0. False for a weight that is not positive.
bool SymmetryCurvePoint(const KrxNurbsMonoForm& curve, int index, Krx3DPoint& out) {
    std::vector<double> stored;
    curve.GetControlPoint(0, index, stored);
    const int dimension = curve.GetDimension();
    const bool rational = curve.IsRational();
    if (dimension < 1 || static_cast<int>(stored.size()) < dimension + (rational ? 1 : 0)) {
        return false;
    }
    double w = 1.0;
    if (rational) {
        w = stored[static_cast<std::size_t>(dimension)];
        if (!(w > 0.0)) {
            return false;
        }
    }
    double xyz[3] = {0.0, 0.0, 0.0};
    for (int c = 0; c < dimension && c < 3; ++c) {
        xyz[c] = stored[static_cast<std::size_t>(c)] / w;
    }
    out = Krx3DPoint(xyz[0], xyz[1], xyz[2]);
    return true;
}

// A net or polygon of one point (all its points in one place) is no surface
// or curve: it has no mirror plane of its own.
bool SymmetryAllInOnePlace(const std::vector<Krx3DPoint>& points) {
    for (const Krx3DPoint& p : points) {
        if (p.DistanceTo(points[0]) > kSymmetryCoincident) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ChooseSymmetryPlane(const std::vector<Krx3DPoint>& points, int rows, int columns, KrxMatPlane& plane,
                         bool* acrossColumns) {
    if (!SymmetryGridMatches(points, rows, columns)) {
        return;
    }
    const SymmetryMirror first = SymmetryCandidate(points, rows, columns, 0);
    const SymmetryMirror second = SymmetryCandidate(points, rows, columns, 1);
    const int chosen = SymmetryChooseCandidate(points, rows, columns, first, second);
    plane = chosen == 0 ? first.plane : second.plane;
    if (acrossColumns != nullptr) {
        *acrossColumns = chosen == 0;
    }
}

bool IsPointGridSymmetric(const std::vector<Krx3DPoint>& points, KrxMatPlane& plane, int rows, int columns) {
    if (!SymmetryGridMatches(points, rows, columns)) {
        return false;
    }
    for (const Krx3DPoint& p : points) {
        if (!SymmetryPointIsFinite(p)) {
            return false;
        }
    }
    const SymmetryMirror first = SymmetryCandidate(points, rows, columns, 0);
    const SymmetryMirror second = SymmetryCandidate(points, rows, columns, 1);
    const SymmetryMirror& mirror = SymmetryChooseCandidate(points, rows, columns, first, second) == 0 ? first : second;
    plane = mirror.plane;
    const std::size_t n = points.size();
    std::vector<char> claimed(n, 0);
    for (std::size_t a = 0; a < n; ++a) {
        if (claimed[a] != 0) {
            continue;
        }
        const Krx3DPoint image = mirror.Image(points[a]);
        if (image.DistanceTo(points[a]) < kSymmetryMatch) {
            continue;
        }
        bool found = false;
        for (std::size_t b = a + 1; b < n; ++b) {
            if (claimed[b] == 0 && image.DistanceTo(points[b]) < kSymmetryMatch) {
                claimed[b] = 1;
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

bool IsSurfaceNetSymmetric(const KrxNurbsDiPar* surface, KrxMatPlane& plane, bool* planar) {
    if (planar != nullptr) {
        *planar = false;
    }
    if (surface == nullptr) {
        return false;
    }
    const int nu = surface->GetNumberOfControlPointsU();
    const int nv = surface->GetNumberOfControlPointsV();
    if (nu <= 0 || nv <= 0) {
        return false;
    }
    std::vector<Krx3DPoint> points;
    points.reserve(static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            // A net that is not 3-D leaves the point as it is: not a number.
            Krx3DPoint p(nan, nan, nan);
            surface->GetControlPoint(i, j, p);
            if (!SymmetryPointIsFinite(p)) {
                return false;
            }
            points.push_back(p);
        }
    }
    const bool symmetric = IsPointGridSymmetric(points, plane, nu, nv);
    if (planar != nullptr) {
        *planar = SymmetryIsPlanarList(points);
    }
    return symmetric && !SymmetryAllInOnePlace(points);
}

bool IsCurvePolygonSymmetric(const KrxNurbsMonoForm* curve, KrxMatPlane& plane, bool* planar) {
    if (planar != nullptr) {
        *planar = false;
    }
    if (curve == nullptr) {
        return false;
    }
    const int n = curve->GetNumberOfControlPoints();
    if (n <= 0) {
        return false;
    }
    std::vector<Krx3DPoint> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Krx3DPoint p;
        if (!SymmetryCurvePoint(*curve, i, p) || !SymmetryPointIsFinite(p)) {
            return false;
        }
        points.push_back(p);
    }
    const bool symmetric = IsPointGridSymmetric(points, plane, n, 1) && !SymmetryAllInOnePlace(points);
    if (planar == nullptr || n <= 3) {
        return symmetric;
    }
    if (SymmetryIsStraightList(points)) {
        return false;
    }
    *planar = SymmetryIsPlanarList(points);
    return symmetric;
}

/*
 * Collects the control points into a flat list, optionally reports whether they are planar, then
 * searches for a mirror plane among the bisectors of point pairs. A cheap centroid check discards
 * most hopeless pairs before the full mirror test, which compares every image with the list. The
 * first pair that passes decides the plane, so a net with several symmetries gets the one met
 * first in list order. Grid positions play no part once the points are collected.
 */
#include "kernel/queries/KrxSymmetryPlane.h"

#include <cmath>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// Serves as the matching distance, the shortest usable pair and the allowed centroid offset alike,
// so changing it moves all three.
constexpr double kMatch = 1e-6;
constexpr double kPlanar = 0.001;

double Dot(const Krx3DVector& a, const Krx3DVector& b) { return a.GetX() * b.GetX() + a.GetY() * b.GetY() + a.GetZ() * b.GetZ(); }

Krx3DVector Between(const Krx3DPoint& from, const Krx3DPoint& to) {
    return Krx3DVector(to.GetX() - from.GetX(), to.GetY() - from.GetY(), to.GetZ() - from.GetZ());
}

bool HasPointNear(const std::vector<Krx3DPoint>& points, const Krx3DPoint& q) {
    for (const Krx3DPoint& p : points) {
        if (p.DistanceTo(q) < kMatch) {
            return true;
        }
    }
    return false;
}

// Every point's mirror image about the plane through o with unit normal n
// is one of the points.
bool IsMirror(const std::vector<Krx3DPoint>& points, const Krx3DPoint& o, const Krx3DVector& n) {
    for (const Krx3DPoint& p : points) {
        // Signed distance along n, which must have unit length for the image to be right. With o
        // at height 0 and p at height 3, d is 3 and the image lies at 3 - 6 = -3. A point on the
        // plane matches itself.
        const double d = Dot(Between(o, p), n);
        const Krx3DPoint image(p.GetX() - 2 * d * n.GetX(), p.GetY() - 2 * d * n.GetY(), p.GetZ() - 2 * d * n.GetZ());
        if (!HasPointNear(points, image)) {
            return false;
        }
    }
    return true;
}

// Whether all points lie in one plane: the plane through the first point
// spanned by the farthest point and the point farthest from that line.
bool ArePlanar(const std::vector<Krx3DPoint>& points) {
    // Three points or fewer, none included, always share a plane.
    if (points.size() < 4) {
        return true;
    }
    const Krx3DPoint& a = points[0];
    std::size_t far = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (a.DistanceTo(points[i]) > a.DistanceTo(points[far])) {
            far = i;
        }
    }
    const Krx3DVector line = Between(a, points[far]);
    Krx3DVector normal(0, 0, 0);
    double best = 0;
    for (const Krx3DPoint& p : points) {
        // The length of the cross product is the length of line times the distance of p from it.
        // As line is fixed, the longest product marks the farthest point and gives the best
        // conditioned normal.
        const Krx3DVector c = line.Cross(Between(a, p));
        if (c.Length() > best) {
            best = c.Length();
            normal = c;
        }
    }
    // Also covers points that all coincide, where line is zero, and keeps the division below from
    // dividing by zero.
    if (best <= 0) {
        return true;  // all on one line
    }
    normal = normal * (1.0 / best);
    for (const Krx3DPoint& p : points) {
        if (std::fabs(Dot(Between(a, p), normal)) > kPlanar) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool FindSymmetryPlane(const KrxNurbsDiPar& surface, KrxMatPlane& plane, bool* planar) {
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < surface.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < surface.GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p;
            surface.GetControlPoint(i, j, p);
            if (!std::isfinite(p.GetX()) || !std::isfinite(p.GetY()) || !std::isfinite(p.GetZ())) {
                // Leaves before planar is written, so the caller's value stays as it was.
                return false;
            }
            points.push_back(p);
        }
    }
    // Written before the search, so the answer holds even when no mirror plane is found.
    if (planar != nullptr) {
        *planar = ArePlanar(points);
    }
    if (points.empty()) {
        return false;
    }
    double cx = 0, cy = 0, cz = 0;
    for (const Krx3DPoint& p : points) {
        cx += p.GetX();
        cy += p.GetY();
        cz += p.GetZ();
    }
    const double count = static_cast<double>(points.size());
    const Krx3DPoint centroid(cx / count, cy / count, cz / count);
    for (std::size_t a = 0; a < points.size(); ++a) {
        for (std::size_t b = a + 1; b < points.size(); ++b) {
            Krx3DVector n = Between(points[a], points[b]);
            const double length = n.Length();
            // Coincident control points give no direction for a normal, and dividing by their
            // distance would blow up.
            if (length < kMatch) {
                continue;
            }
            n = n * (1.0 / length);
            const Krx3DPoint middle((points[a].GetX() + points[b].GetX()) / 2, (points[a].GetY() + points[b].GetY()) / 2,
                                    (points[a].GetZ() + points[b].GetZ()) / 2);
            // The mirror plane holds the centroid.
            if (std::fabs(Dot(Between(middle, centroid), n)) > kMatch) {
                // A mirror that permutes the points leaves their mean in place. With points at x =
                // 0, 1, 4 and 5 the centroid is at 2.5: the pair 0, 1 has its middle at 0.5 and is
                // dropped, while 0, 5 goes on to the full test.
                continue;
            }
            if (!IsMirror(points, middle, n)) {
                continue;
            }
            // The helper must not be nearly parallel to n, or the cross product would vanish.
            // Below 0.9 the X axis leaves a length of at least about 0.43; otherwise n is mostly X
            // and the Y axis is well clear of it.
            const Krx3DVector helper = std::fabs(n.GetX()) < 0.9 ? Krx3DVector(1, 0, 0) : Krx3DVector(0, 1, 0);
            Krx3DVector x = helper.Cross(n);
            x = x * (1.0 / x.Length());
            // This order makes x cross y equal n, so the plane's axes span the mirror. For n = (0,
            // 0, 1), x is (0, -1, 0) and y is (1, 0, 0).
            const Krx3DVector y = n.Cross(x);
            plane.SetOrigin(middle);
            plane.SetAxes(x, y);
            return true;
        }
    }
    return false;
}

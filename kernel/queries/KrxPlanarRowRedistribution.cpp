/*
 * Evens out the bends of a nearly planar row of points while holding its two ends. The row is
 * projected to a fitted plane and described by segment lengths and turning angles. The angles are
 * replaced by their mean or by a law running from the first to the last, and the row is rebuilt
 * from them. A similarity then brings the rebuilt end back to the old one. Results go to a
 * separate vector, so a false return leaves the caller's points unchanged.
 */
#include "kernel/queries/KrxPlanarRowRedistribution.h"

#include <algorithm>
#include <cmath>

#include "kernel/queries/KrxPlaneFromPoints.h"

namespace {

bool Finite(const Krx3DPoint& p) {
    return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ());
}

// The law's share of the way from the first angle to the last.
double Blend(int law, double t) {
    // Each law maps 0 to 0 and 1 to 1, so the end angles are kept. At t = 0.25 the shares are
    // 0.25, 0.5, 0.0625 and, for the cosine, about 0.146.
    switch (law) {
    case 2:
        return t;
    case 3:
        return std::sqrt(t);
    case 4:
        return t * t;
    default:
        return 0.5 * (1.0 - std::cos(M_PI * t));
    }
}

}  // namespace

bool KrxPlanarRowRedistribution(std::vector<Krx3DPoint>& points, int movedIndex, bool pointPicked, int law,
                                bool final) {
    const int n = static_cast<int>(points.size());
    // Four points give at least two turning angles, which keeps the division by inner - 1 below
    // valid.
    if (n < 4 || law < 0 || law > 5) {
        return false;
    }
    if (!final && pointPicked && (movedIndex <= 0 || movedIndex >= n - 1)) {
        return false;
    }
    for (const Krx3DPoint& p : points) {
        if (!Finite(p)) {
            return false;
        }
    }
    KrxPlaneFromPoints fit(points);
    if (!fit.Execute()) {
        return false;
    }
    const KrxMatPlane& plane = fit.plane;

    // Plane coordinates of the feet and the size of the row.
    std::vector<double> u(static_cast<size_t>(n));
    std::vector<double> v(static_cast<size_t>(n));
    double extent = 0.0;
    for (int k = 0; k < n; ++k) {
        plane.GetPlaneCoordinates(points[static_cast<size_t>(k)], u[static_cast<size_t>(k)], v[static_cast<size_t>(k)]);
        extent = std::max({extent, std::fabs(u[static_cast<size_t>(k)]), std::fabs(v[static_cast<size_t>(k)])});
    }
    // Scales with the row: an extent of 100 gives 1e-10. The tests are written as !(x > tiny) so
    // that NaN is rejected too.
    const double tiny = 1e-12 * std::max(extent, 1e-300);

    // Segment lengths, directions and the turning angles at the inner points.
    std::vector<double> length(static_cast<size_t>(n - 1));
    std::vector<double> heading(static_cast<size_t>(n - 1));
    for (int k = 0; k + 1 < n; ++k) {
        const double du = u[static_cast<size_t>(k + 1)] - u[static_cast<size_t>(k)];
        const double dv = v[static_cast<size_t>(k + 1)] - v[static_cast<size_t>(k)];
        length[static_cast<size_t>(k)] = std::hypot(du, dv);
        if (!(length[static_cast<size_t>(k)] > tiny)) {
            return false;
        }
        heading[static_cast<size_t>(k)] = std::atan2(dv, du);
    }
    const double chordU = u[static_cast<size_t>(n - 1)] - u[0];
    const double chordV = v[static_cast<size_t>(n - 1)] - v[0];
    if (!(std::hypot(chordU, chordV) > tiny)) {
        return false;
    }
    const int inner = n - 2;
    std::vector<double> angle(static_cast<size_t>(inner));
    double sum = 0.0;
    for (int k = 0; k < inner; ++k) {
        const double a = heading[static_cast<size_t>(k + 1)] - heading[static_cast<size_t>(k)];
        // Wraps the difference into the range from -pi to pi. Headings of 170 and -170 degrees
        // differ by -340, which becomes a turn of 20.
        angle[static_cast<size_t>(k)] = std::atan2(std::sin(a), std::cos(a));
        sum += angle[static_cast<size_t>(k)];
    }

    // The new angles.
    const bool mean = law <= 1 || (!final && pointPicked);
    std::vector<double> target(static_cast<size_t>(inner));
    for (int k = 0; k < inner; ++k) {
        if (mean) {
            target[static_cast<size_t>(k)] = sum / inner;
        } else {
            const double t = static_cast<double>(k) / (inner - 1);
            const double first = angle[0];
            const double last = angle[static_cast<size_t>(inner - 1)];
            target[static_cast<size_t>(k)] = first + (last - first) * Blend(law, t);
        }
    }

    // Rebuilt from the first foot along the first direction, lengths kept.
    std::vector<double> ru(static_cast<size_t>(n));
    std::vector<double> rv(static_cast<size_t>(n));
    ru[0] = u[0];
    rv[0] = v[0];
    double phi = heading[0];
    for (int k = 0; k + 1 < n; ++k) {
        if (k > 0) {
            // Turns add up, so segment k points along the first heading plus the first k new
            // angles.
            phi += target[static_cast<size_t>(k - 1)];
        }
        ru[static_cast<size_t>(k + 1)] = ru[static_cast<size_t>(k)] + length[static_cast<size_t>(k)] * std::cos(phi);
        rv[static_cast<size_t>(k + 1)] = rv[static_cast<size_t>(k)] + length[static_cast<size_t>(k)] * std::sin(phi);
    }

    // The similarity about the first point taking the rebuilt chord to the
    // old one: multiplication by z = old / rebuilt as complex numbers.
    const double bu = ru[static_cast<size_t>(n - 1)] - ru[0];
    const double bv = rv[static_cast<size_t>(n - 1)] - rv[0];
    const double b2 = bu * bu + bv * bv;
    if (!(std::sqrt(b2) > tiny)) {
        return false;
    }
    // An old chord (2, 0) and a rebuilt chord (0, 1) give zr = 0 and zi = -2, a quarter turn with
    // doubling. All segments scale alike, so the new turning angles and the length ratios survive.
    const double zr = (chordU * bu + chordV * bv) / b2;
    const double zi = (chordV * bu - chordU * bv) / b2;
    std::vector<Krx3DPoint> result(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        double pu = u[static_cast<size_t>(k)];
        double pv = v[static_cast<size_t>(k)];
        // The ends keep their original plane coordinates, free of rounding from the similarity.
        // Like the inner points they are written back in the plane, so an end that was off the
        // plane moves to its foot.
        if (k > 0 && k < n - 1) {
            const double wu = ru[static_cast<size_t>(k)] - ru[0];
            const double wv = rv[static_cast<size_t>(k)] - rv[0];
            pu = u[0] + zr * wu - zi * wv;
            pv = v[0] + zi * wu + zr * wv;
        }
        plane.PointAt(pu, pv, result[static_cast<size_t>(k)]);
        if (!Finite(result[static_cast<size_t>(k)])) {
            return false;
        }
    }
    points.swap(result);
    return true;
}

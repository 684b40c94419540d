/*
 * Mirrors points across a plane and uses that to score the two candidate planes of a net, then
 * tests the whole net against the better one. Scoring sums squared errors over index partners, so
 * it depends on the order of rows and columns. The final test ignores that order and accepts as
 * partner whichever point lies close enough.
 */
#include "kernel/queries/KrxSymmetricPointSet.h"

namespace {

Krx3DPoint MirrorAcrossPlane(const Krx3DPoint& p, const KrxMatPlane& plane) {
    Krx3DPoint q;
    plane.ProjectPoint(p, q);
    // Twice the step to the foot point lands on the other side: from height 3 above the plane the
    // foot is at 0 and the image at -3.
    return p + (q - p) * 2.0;
}

// The squared mirror error of a candidate plane: every point of the upper
// half against its partner, and the middle lane's distance from the plane.
double NetMirrorError(const std::vector<Krx3DPoint>& points, int rows, int columns, bool acrossColumns,
                   const KrxMatPlane& plane) {
    auto at = [&](int r, int c) { return points[static_cast<size_t>(r * columns + c)]; };
    double error = 0.0;
    const int lanes = acrossColumns ? rows : columns;
    const int m = acrossColumns ? columns : rows;
    for (int lane = 0; lane < lanes; ++lane) {
        // For m = 4 the indices 2, 3 meet partners 1, 0; for m = 5, 2, 3, 4 meet 2, 1, 0.
        for (int a = m / 2; a < m; ++a) {
            const Krx3DPoint p = acrossColumns ? at(lane, a) : at(a, lane);
            const Krx3DPoint partner = acrossColumns ? at(lane, m - 1 - a) : at(m - 1 - a, lane);
            error += MirrorAcrossPlane(p, plane).SquaredDistanceTo(partner);
        }
        if (m % 2 == 1) {
            const Krx3DPoint middle = acrossColumns ? at(lane, m / 2) : at(m / 2, lane);
            const double d = plane.DistanceTo(middle);
            error += d * d;
        }
    }
    return error;
}

}  // namespace

bool KrxNetMirrorPlane(const std::vector<Krx3DPoint>& points, int rows, int columns, KrxMatPlane& plane,
                       bool& mirrorsColumns) {
    // The product is taken in long long so that large counts cannot overflow int before the
    // comparison; at() relies on this match to stay in range.
    if (rows <= 0 || columns <= 0 || static_cast<long long>(points.size()) != static_cast<long long>(rows) * columns) {
        return false;
    }
    auto at = [&](int r, int c) { return points[static_cast<size_t>(r * columns + c)]; };
    const Krx3DPoint a0 = at(0, 0);
    const Krx3DPoint a1 = at(0, columns - 1);
    const Krx3DPoint b1 = at(rows - 1, 0);
    const KrxMatPlane planeA((a0 + a1) * 0.5, a1 - a0);
    const KrxMatPlane planeB((a0 + b1) * 0.5, b1 - a0);
    const double errorA = NetMirrorError(points, rows, columns, true, planeA);
    const double errorB = NetMirrorError(points, rows, columns, false, planeB);
    mirrorsColumns = errorB > errorA;
    plane = mirrorsColumns ? planeA : planeB;
    // True says only that the net was well formed. The errors are compared with each other, not
    // with a limit, so an asymmetric net also gets a plane.
    return true;
}

bool IsSymmetricPointSet(const std::vector<Krx3DPoint>& points, int rows, int columns, KrxMatPlane& plane,
                         double tolerance) {
    bool mirrorsColumns = true;
    if (!KrxNetMirrorPlane(points, rows, columns, plane, mirrorsColumns)) {
        return false;
    }
    // Each point may search the whole net, so the cost grows with the square of the point count.
    // One point can serve as partner to several.
    for (const Krx3DPoint& p : points) {
        if (plane.DistanceTo(p) < tolerance) {
            continue;
        }
        const Krx3DPoint image = MirrorAcrossPlane(p, plane);
        bool partnered = false;
        for (const Krx3DPoint& q : points) {
            if (image.DistanceTo(q) < tolerance) {
                partnered = true;
                break;
            }
        }
        if (!partnered) {
            return false;
        }
    }
    return true;
}

// Mirror symmetry of a control net: the plane (given, or the net's own), the
// choice of the mirrored index, and the writing of the mirror half after a
// move.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"

#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxControlNetSymmetry.h"

#include <algorithm>
#include <cmath>

// A net that arrives while the automatic plane waits for points gets it at
// once.
void HevKrUI3DMeshManipData::SetNet(int rows, int columns, const std::vector<Krx3DPoint>& pts) {
    SetNetSize(rows, columns);
    points = pts;
    // The size and the points are both stored before this test, because ComputeSymmetryPlane
    // returns without a plane unless the point count equals rows times columns.
    if (symmetryPlanePending) {
        ComputeSymmetryPlane();
        symmetryPlanePending = false;
    }
}

void HevKrUI3DMeshManipData::SetSymmetryOn(bool on) {
    symmetryOn = on;
    // A plane given through SetSymmetryPlane has cleared symmetryAutomatic, so switching symmetry
    // on leaves it alone; only the automatic plane is taken anew from the present points.
    if (on && !points.empty() && symmetryAutomatic) {
        ComputeSymmetryPlane();
    }
}

void HevKrUI3DMeshManipData::SetSymmetryPlane(const KrxMatPlane& plane) {
    symmetryPlane = plane;
    // Dropping the pending request keeps the next SetNet from replacing the given plane with an
    // automatic one.
    symmetryPlanePending = false;
    symmetryAutomatic = false;
}

void HevKrUI3DMeshManipData::UseAutomaticSymmetryPlane() {
    symmetryAutomatic = true;
    if (points.empty()) {
        symmetryPlanePending = true;
    } else {
        ComputeSymmetryPlane();
    }
}

void HevKrUI3DMeshManipData::ComputeSymmetryPlane() {
    // The product is formed in 64 bits, since 50000 by 50000 would overflow an int. A net that
    // does not fill its grid exactly keeps the former plane and mirrored index.
    if (rowCount <= 0 || columnCount <= 0 ||
        static_cast<long long>(points.size()) != static_cast<long long>(rowCount) * columnCount) {
        return;
    }
    KrxMatPlane plane;
    bool mirrorsColumns = true;
    ChooseSymmetryPlane(points, rowCount, columnCount, plane, &mirrorsColumns);
    symmetryPlane = plane;
    symmetryMirrorsColumns = mirrorsColumns;
}

// Decides for the current plane whether columns or rows trade places. Signed distances to the
// plane are summed along each line: a line that crosses the plane evenly cancels out, a line lying
// on one side does not. With two rows and columns at distances -1 and 1, the row sums are 0 and 0
// and the column sums -2 and 2, so sumColumns 4 beats sumRows 0 and columns are mirrored.
void HevKrUI3DMeshManipData::ChooseMirrorOrientation() {
    const int rc = rowCount;
    const int cc = columnCount;
    if (rc <= 0 || cc <= 0 || static_cast<int>(points.size()) < rc * cc) {
        return;
    }
    Krx3DVector normal;
    symmetryPlane.GetNormal(normal);
    Krx3DPoint origin;
    symmetryPlane.GetOrigin(origin);
    auto side = [&](int r, int c) { return (points[static_cast<size_t>(r * cc + c)] - origin).Dot(normal); };
    double smallestRowMean = 1e300;
    double sumRows = 0.0;
    for (int r = 0; r < rc; ++r) {
        double sum = 0.0;
        for (int c = 0; c < cc; ++c) {
            sum += side(r, c);
        }
        smallestRowMean = std::min(smallestRowMean, sum / cc);
        sumRows += std::fabs(sum);
    }
    double smallestColumnMean = 1e300;
    double sumColumns = 0.0;
    for (int c = 0; c < cc; ++c) {
        double sum = 0.0;
        for (int r = 0; r < rc; ++r) {
            sum += side(r, c);
        }
        smallestColumnMean = std::min(smallestColumnMean, sum / rc);
        sumColumns += std::fabs(sum);
    }
    // The sums tie when the whole net lies on one side. Columns at distances 1 and 3 in two rows
    // give 4 + 4 and 2 + 6, both 8; the smallest means, 2 for rows and 1 for columns, then choose
    // columns.
    if (std::fabs(sumRows - sumColumns) > 0.001) {
        symmetryMirrorsColumns = sumColumns > sumRows;
    } else if (std::fabs(smallestRowMean - smallestColumnMean) > 0.001) {
        symmetryMirrorsColumns = smallestRowMean > smallestColumnMean;
    } else {
        ChooseMirrorByLength();
    }
}

// Last resort when the distances decide nothing. Segments that run across the plane shrink when
// projected onto it, so the direction with the shorter projected length is the one to mirror;
// equal lengths mirror rows.
void HevKrUI3DMeshManipData::ChooseMirrorByLength() {
    const int rc = rowCount;
    const int cc = columnCount;
    if (static_cast<int>(points.size()) < rc * cc) {
        return;
    }
    auto projected = [&](int r, int c) {
        Krx3DPoint q;
        symmetryPlane.ProjectPoint(points[static_cast<size_t>(r * cc + c)], q);
        return q;
    };
    double rowsLength = 0.0;
    for (int r = 0; r < rc; ++r) {
        for (int c = 0; c + 1 < cc; ++c) {
            rowsLength += projected(r, c).DistanceTo(projected(r, c + 1));
        }
    }
    double columnsLength = 0.0;
    for (int c = 0; c < cc; ++c) {
        for (int r = 0; r + 1 < rc; ++r) {
            columnsLength += projected(r, c).DistanceTo(projected(r + 1, c));
        }
    }
    symmetryMirrorsColumns = rowsLength < columnsLength;
}

Krx3DPoint HevKrUI3DMeshManipData::MirrorPointAt(const Krx3DPoint& p, const KrxMatPlane& plane) const {
    Krx3DPoint q;
    plane.ProjectPoint(p, q);
    // Going twice the way to the foot point lands on the other side: height 3 above the plane
    // becomes 3 + (0 - 3) * 2 = -3.
    return p + (q - p) * 2.0;
}

Krx3DPoint HevKrUI3DMeshManipData::MirrorPoint(const Krx3DPoint& p) const { return MirrorPointAt(p, symmetryPlane); }

void HevKrUI3DMeshManipData::MirrorNet(bool fromUpperHalf) {
    const int rc = rowCount;
    const int cc = columnCount;
    if (rc <= 0 || cc <= 0 || static_cast<int>(points.size()) < rc * cc) {
        return;
    }
    const int m = symmetryMirrorsColumns ? cc : rc;
    const int lanes = symmetryMirrorsColumns ? rc : cc;
    const int h = m / 2;
    auto index = [&](int lane, int a) {
        return static_cast<size_t>(symmetryMirrorsColumns ? lane * cc + a : a * cc + lane);
    };
    // With m = 5, h is 2: the lower half copies 0 and 1 onto 4 and 3, the upper half copies 3 and
    // 4 onto 1 and 0. The upper range also starts at the middle 2, which is merely reflected onto
    // itself before the projection below.
    const int first = fromUpperHalf ? h : 0;
    const int last = fromUpperHalf ? m - 1 : h - 1;
    for (int lane = 0; lane < lanes; ++lane) {
        for (int a = first; a <= last; ++a) {
            points[index(lane, m - 1 - a)] = MirrorPoint(points[index(lane, a)]);
        }
        // An odd count has a middle line that is its own mirror image, so its points have to lie
        // in the plane.
        if (m % 2 == 1) {
            Krx3DPoint& middle = points[index(lane, h)];
            Krx3DPoint q;
            symmetryPlane.ProjectPoint(middle, q);
            middle = q;
        }
    }
}

bool HevKrUI3DMeshManipData::IsNetSymmetric() {
    if (points.empty()) {
        return false;
    }
    KrxMatPlane scratch;
    // The reference is bound before the flag is cleared. While a plane is pending the test works
    // on symmetryPlane itself, otherwise on a scratch plane, so that a mere query leaves the plane
    // in use untouched.
    KrxMatPlane& out = symmetryPlanePending ? symmetryPlane : scratch;
    symmetryPlanePending = false;
    return IsPointGridSymmetric(points, out, rowCount, columnCount);
}

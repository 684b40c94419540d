// Per point direction fields of a control net and the directions offered at
// the active point for the constrained move modes.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"

#include "kernel/queries/KrxPlaneFromPoints.h"

#include <algorithm>
#include <cmath>

namespace manip_directions {

// Keeps four vectors per net point, pointing to the previous and next point of its row and of its
// column, and a fifth field of cross directions that is empty while crossDirectionsOn is off. The
// move mode decides whether the four come from neighbouring points, from the end segments of each
// line or from the tool's tangents. The collectors read these fields, the tangents or the stored
// row and column planes and return the candidate directions at one point. The fields are copies,
// so a change of mode or points calls for a rebuild. Indices are row-major: r * columnCount + c.
constexpr int kAlignMode = 7;
constexpr int kTangentLinesMode = 9;
constexpr int kTangentPlaneMode = 10;

// Shorter than this, a neighbour difference gives no direction.
constexpr double kDegenerateLength = 0.001;

bool IsFinite(const Krx3DVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// A difference of neighbours, or (1, 0, 0) when it is too short to give a
// direction (or not a number at all).
Krx3DVector NeighbourDirection(const Krx3DVector& v) {
    // A difference of length 0.0005 becomes (1, 0, 0), one of length 0.002 passes. The finite test
    // is needed as well, because an infinite component would satisfy the length test.
    if (!IsFinite(v) || !(v.Length() >= kDegenerateLength)) {
        return {1.0, 0.0, 0.0};
    }
    // The vector is not normalised, so the field entries keep the length of their segment. Code
    // that needs a pure direction has to normalise it, as ConstrainToDirectionField does through
    // Krx3DDirection.
    return v;
}

// Unit vector robust against huge coordinates; (1, 0, 0) for zero or
// non-finite input.
Krx3DVector UnitOf(const Krx3DVector& v) {
    // Dividing by the largest component first keeps the squares in the later normalisation within
    // range: (0, 3e200, 4e200) is scaled to (0, 0.75, 1) and ends as (0, 0.6, 0.8), while squaring
    // 4e200 directly would overflow.
    const double m = std::max({std::abs(v[0]), std::abs(v[1]), std::abs(v[2])});
    if (!(m > 0.0) || !std::isfinite(m)) {
        return {1.0, 0.0, 0.0};
    }
    return Krx3DDirection(v[0] / m, v[1] / m, v[2] / m);
}

// Both factors are widened before the product, so a large net does not overflow int. A zero or
// negative count gives 0, which makes the fields empty.
std::size_t NetSize(int rows, int columns) {
    return rows > 0 && columns > 0 ? static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) : 0;
}

// An index outside the list counts as not set, so the flag lists may be empty or shorter than the
// net.
bool Flag(const std::vector<char>& flags, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < flags.size() && flags[static_cast<std::size_t>(i)] != 0;
}

}  // namespace manip_directions

// ------------------------------------------------------------ mode changes

void HevKrUI3DMeshManipData::SetMoveMode(int mode) {
    // The old mode is saved because the assignment below has to come before the rebuilds: the
    // Compute functions read moveMode, not the argument.
    const int previous = moveMode;
    crossDirectionsOn = mode == manip_directions::kAlignMode;
    moveMode = mode;
    if (mode == manip_directions::kAlignMode) {
        // Runs even when the mode was already Align, so setting the same mode again refreshes the
        // cross directions although the four other fields stay as they are.
        ComputeCrossDirections();
    } else {
        crossDirections.clear();
    }
    if (mode != previous) {
        ComputeRowBackDirections();
        ComputeRowForwardDirections();
        ComputeColumnBackDirections();
        ComputeColumnForwardDirections();
    }
}

// Recomputes the four fields under the current mode without waiting for a mode change. They hold
// copied differences of points, so they go stale when the points move.
void HevKrUI3DMeshManipData::RebuildDirectionFields() {
    ComputeRowBackDirections();
    ComputeRowForwardDirections();
    ComputeColumnBackDirections();
    ComputeColumnForwardDirections();
    if (crossDirectionsOn) {
        ComputeCrossDirections();
    } else {
        crossDirections.clear();
    }
}

// ------------------------------------------------------------ the four fields

namespace manip_directions {

// What one of the four fields needs to know about the net.
struct FieldNet {
    // A reference, not a copy: a FieldNet is valid only as long as the point list it was made from
    // is alive.
    const std::vector<Krx3DPoint>& points;
    int rows;
    int columns;
    // No range check here. The callers compare points.size() with the net size first, or run in
    // TangentPlane mode, where P is not called. With 4 columns, row 2 and column 1 give index 9.
    Krx3DPoint P(int r, int c) const {
        return points[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)];
    }
};

}  // namespace manip_directions

// Each field is rebuilt from zero vectors: a line with a single point keeps
// them, and so does a net whose points do not cover its size.
void HevKrUI3DMeshManipData::ComputeRowBackDirections() {
    const std::size_t n = manip_directions::NetSize(rowCount, columnCount);
    // Filled before the early return, so the field always has one entry per net point and the size
    // tests in the getters hold even when nothing can be computed.
    rowBackDirections.assign(n, Krx3DVector());
    // TangentPlane takes the tool's tangents only; the other modes need the points.
    if (columnCount < 2 || (moveMode != manip_directions::kTangentPlaneMode && points.size() < n)) {
        return;
    }
    const manip_directions::FieldNet net{points, rowCount, columnCount};
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            Krx3DVector& out = rowBackDirections[static_cast<std::size_t>(r * columnCount + c)];
            if (moveMode == manip_directions::kTangentPlaneMode) {
                // The getter writes the same element that out refers to and then copies it onto
                // itself. It never resizes the field, so the reference stays valid.
                GetRowBackDirection(r, c, out);
            } else if (moveMode == manip_directions::kTangentLinesMode || c == 0) {
                // The first point has no predecessor and borrows the first segment, pointing
                // outwards. For a row at x = 0, 1, 3 the entries are -1, -1 and -2; under
                // TangentLines all three are -1, since the whole row then shares its end segment.
                out = manip_directions::NeighbourDirection(net.P(r, 0) - net.P(r, 1));
            } else {
                out = manip_directions::NeighbourDirection(net.P(r, c - 1) - net.P(r, c));
            }
        }
    }
}

// Mirror image of the row back field: the last point borrows the last segment. For a row at x = 0,
// 1, 3 the entries are 1, 2 and 2, and under TangentLines all are 2.
void HevKrUI3DMeshManipData::ComputeRowForwardDirections() {
    const std::size_t n = manip_directions::NetSize(rowCount, columnCount);
    rowForwardDirections.assign(n, Krx3DVector());
    // TangentPlane takes the tool's tangents only; the other modes need the points.
    if (columnCount < 2 || (moveMode != manip_directions::kTangentPlaneMode && points.size() < n)) {
        return;
    }
    const manip_directions::FieldNet net{points, rowCount, columnCount};
    const int last = columnCount - 1;
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            Krx3DVector& out = rowForwardDirections[static_cast<std::size_t>(r * columnCount + c)];
            if (moveMode == manip_directions::kTangentPlaneMode) {
                GetRowForwardDirection(r, c, out);
            } else if (moveMode == manip_directions::kTangentLinesMode || c == last) {
                out = manip_directions::NeighbourDirection(net.P(r, last) - net.P(r, last - 1));
            } else {
                out = manip_directions::NeighbourDirection(net.P(r, c + 1) - net.P(r, c));
            }
        }
    }
}

// Same scheme down the columns: neighbours differ in the row index, so a net with a single row
// keeps zero vectors here while its row fields are still filled.
void HevKrUI3DMeshManipData::ComputeColumnBackDirections() {
    const std::size_t n = manip_directions::NetSize(rowCount, columnCount);
    columnBackDirections.assign(n, Krx3DVector());
    // TangentPlane takes the tool's tangents only; the other modes need the points.
    if (rowCount < 2 || (moveMode != manip_directions::kTangentPlaneMode && points.size() < n)) {
        return;
    }
    const manip_directions::FieldNet net{points, rowCount, columnCount};
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            Krx3DVector& out = columnBackDirections[static_cast<std::size_t>(r * columnCount + c)];
            if (moveMode == manip_directions::kTangentPlaneMode) {
                GetColumnBackDirection(r, c, out);
            } else if (moveMode == manip_directions::kTangentLinesMode || r == 0) {
                // Row 0 and, under TangentLines, every row of the column use the segment from row
                // 1 to row 0, which points out of the net across its first row.
                out = manip_directions::NeighbourDirection(net.P(0, c) - net.P(1, c));
            } else {
                out = manip_directions::NeighbourDirection(net.P(r - 1, c) - net.P(r, c));
            }
        }
    }
}

// Points towards higher row indices. The last row continues the direction of the segment before
// it, so it points out of the net instead of having no direction.
void HevKrUI3DMeshManipData::ComputeColumnForwardDirections() {
    const std::size_t n = manip_directions::NetSize(rowCount, columnCount);
    columnForwardDirections.assign(n, Krx3DVector());
    // TangentPlane takes the tool's tangents only; the other modes need the points.
    if (rowCount < 2 || (moveMode != manip_directions::kTangentPlaneMode && points.size() < n)) {
        return;
    }
    const manip_directions::FieldNet net{points, rowCount, columnCount};
    const int last = rowCount - 1;
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            Krx3DVector& out = columnForwardDirections[static_cast<std::size_t>(r * columnCount + c)];
            if (moveMode == manip_directions::kTangentPlaneMode) {
                GetColumnForwardDirection(r, c, out);
            } else if (moveMode == manip_directions::kTangentLinesMode || r == last) {
                out = manip_directions::NeighbourDirection(net.P(last, c) - net.P(last - 1, c));
            } else {
                out = manip_directions::NeighbourDirection(net.P(r + 1, c) - net.P(r, c));
            }
        }
    }
}

// ------------------------------------------------------------ getters

// Under TangentPlane an entry follows the tool's tangent at the nearer end
// of its row or column; near the corners of a picked point the tangent of the
// edge point is used instead. A tangent the tool did not supply leaves the
// entry as it was.
void HevKrUI3DMeshManipData::GetRowBackDirection(int r, int c, Krx3DVector& out) {
    // For an index outside the net the caller's vector is left untouched, so a caller has to
    // initialise it or check the range itself.
    if (r < 0 || c < 0 || r >= rowCount || c >= columnCount) {
        return;
    }
    const std::size_t i = static_cast<std::size_t>(r * columnCount + c);
    if (moveMode == manip_directions::kTangentPlaneMode) {
        int tr = r;
        // With 5 columns the limit is (5 - 1) / 2 = 2: columns 0 and 1 take the tangent at column
        // 0, columns 2 to 4 the one at column 4. The middle column therefore belongs to the far
        // end.
        int tc = c < (columnCount - 1) / 2 ? 0 : columnCount - 1;
        // In the first two rows, within two columns of either side, the tangent is read from row 0
        // in the point's own column instead of from the end of its row.
        if (pointPicked && r <= 1 && (c <= 1 || c >= columnCount - 2)) {
            tr = 0;
            tc = c;
        }
        const std::size_t t = static_cast<std::size_t>(tr * columnCount + tc);
        if (t < rowTangents.size() && i < rowBackDirections.size()) {
            // This getter also updates the stored field, so a read under TangentPlane picks up the
            // current tangent. The sign is turned because the forward getter uses the same tangent
            // as it is, which makes back and forward opposite.
            rowBackDirections[i] = -rowTangents[t];
        }
    }
    if (i < rowBackDirections.size()) {
        out = rowBackDirections[i];
    }
}

// Counterpart of GetRowBackDirection with the tangent's own sign. Its corner rule applies to the
// last two rows and reads from the last row, not from row 0.
void HevKrUI3DMeshManipData::GetRowForwardDirection(int r, int c, Krx3DVector& out) {
    if (r < 0 || c < 0 || r >= rowCount || c >= columnCount) {
        return;
    }
    const std::size_t i = static_cast<std::size_t>(r * columnCount + c);
    if (moveMode == manip_directions::kTangentPlaneMode) {
        int tr = r;
        int tc = c < (columnCount - 1) / 2 ? 0 : columnCount - 1;
        if (pointPicked && r >= rowCount - 2 && (c <= 1 || c >= columnCount - 2)) {
            tr = rowCount - 1;
            tc = c;
        }
        const std::size_t t = static_cast<std::size_t>(tr * columnCount + tc);
        if (t < rowTangents.size() && i < rowForwardDirections.size()) {
            rowForwardDirections[i] = rowTangents[t];
        }
    }
    if (i < rowForwardDirections.size()) {
        out = rowForwardDirections[i];
    }
}

// Works like the row getters with the roles exchanged: the end is chosen by the row index, and the
// corner rule covers the first two columns and reads the tangent from column 0 of the point's own
// row.
void HevKrUI3DMeshManipData::GetColumnBackDirection(int r, int c, Krx3DVector& out) {
    if (r < 0 || c < 0 || r >= rowCount || c >= columnCount) {
        return;
    }
    const std::size_t i = static_cast<std::size_t>(r * columnCount + c);
    if (moveMode == manip_directions::kTangentPlaneMode) {
        int tr = r < (rowCount - 1) / 2 ? 0 : rowCount - 1;
        int tc = c;
        if (pointPicked && c <= 1 && (r <= 1 || r >= rowCount - 2)) {
            tr = r;
            tc = 0;
        }
        const std::size_t t = static_cast<std::size_t>(tr * columnCount + tc);
        if (t < columnTangents.size() && i < columnBackDirections.size()) {
            columnBackDirections[i] = -columnTangents[t];
        }
    }
    if (i < columnBackDirections.size()) {
        out = columnBackDirections[i];
    }
}

// Takes the column tangent unturned. Its corner rule covers the last two columns and reads from
// the last column of the point's own row.
void HevKrUI3DMeshManipData::GetColumnForwardDirection(int r, int c, Krx3DVector& out) {
    if (r < 0 || c < 0 || r >= rowCount || c >= columnCount) {
        return;
    }
    const std::size_t i = static_cast<std::size_t>(r * columnCount + c);
    if (moveMode == manip_directions::kTangentPlaneMode) {
        int tr = r < (rowCount - 1) / 2 ? 0 : rowCount - 1;
        int tc = c;
        if (pointPicked && c >= columnCount - 2 && (r <= 1 || r >= rowCount - 2)) {
            tr = r;
            tc = columnCount - 1;
        }
        const std::size_t t = static_cast<std::size_t>(tr * columnCount + tc);
        if (t < columnTangents.size() && i < columnForwardDirections.size()) {
            columnForwardDirections[i] = columnTangents[t];
        }
    }
    if (i < columnForwardDirections.size()) {
        out = columnForwardDirections[i];
    }
}

// ------------------------------------------------------------ cross directions

namespace manip_directions {

// The plane of one row or column: the least-squares fit, else (for a line
// of more than one point) the plane through its chord spanned with the sum
// of its normals. False when neither can be built.
bool LanePlane(const std::vector<Krx3DPoint>& lane, const std::vector<Krx3DVector>& laneNormals, KrxMatPlane& plane) {
    // The fit is preferred because it uses every point of the lane. The fallback below looks only
    // at the first and last point and the normals.
    KrxPlaneFromPoints fit(lane);
    if (fit.Execute() && fit.GetStatus() == 0) {
        plane = fit.plane;
        return true;
    }
    if (lane.size() < 2) {
        return false;
    }
    Krx3DVector sum;
    for (const Krx3DVector& n : laneNormals) {
        sum += n;
    }
    // Built in a local plane so that the caller's plane is left alone when SetAxes refuses the two
    // vectors, for instance on a closed lane whose chord is zero.
    KrxMatPlane chordPlane;
    chordPlane.SetOrigin(lane.front());
    if (!chordPlane.SetAxes(lane.back() - lane.front(), sum)) {
        return false;
    }
    plane = chordPlane;
    return true;
}

}  // namespace manip_directions

// Finds for each point the direction shared by the plane of its row and the plane of its column.
// The planes are fitted once per lane, so a net of r rows and c columns needs r + c fits and then
// only intersections.
void HevKrUI3DMeshManipData::ComputeCrossDirections() {
    const std::size_t n = manip_directions::NetSize(rowCount, columnCount);
    // Resized rather than refilled: a point whose row or column has no plane is skipped further
    // down and keeps the entry it had before.
    crossDirections.resize(n);
    if (n == 0 || points.size() < n) {
        return;
    }
    const manip_directions::FieldNet net{points, rowCount, columnCount};
    std::vector<KrxMatPlane> rowFits(static_cast<std::size_t>(rowCount));
    std::vector<char> rowValid(static_cast<std::size_t>(rowCount), 0);
    for (int r = 0; r < rowCount; ++r) {
        std::vector<Krx3DPoint> lane;
        std::vector<Krx3DVector> laneNormals;
        for (int c = 0; c < columnCount; ++c) {
            lane.push_back(net.P(r, c));
            laneNormals.push_back(GetNormal(r, c));
        }
        rowValid[static_cast<std::size_t>(r)] =
            manip_directions::LanePlane(lane, laneNormals, rowFits[static_cast<std::size_t>(r)]);
    }
    std::vector<KrxMatPlane> columnFits(static_cast<std::size_t>(columnCount));
    std::vector<char> columnValid(static_cast<std::size_t>(columnCount), 0);
    for (int c = 0; c < columnCount; ++c) {
        std::vector<Krx3DPoint> lane;
        std::vector<Krx3DVector> laneNormals;
        for (int r = 0; r < rowCount; ++r) {
            lane.push_back(net.P(r, c));
            laneNormals.push_back(GetNormal(r, c));
        }
        columnValid[static_cast<std::size_t>(c)] =
            manip_directions::LanePlane(lane, laneNormals, columnFits[static_cast<std::size_t>(c)]);
    }
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            if (!rowValid[static_cast<std::size_t>(r)] || !columnValid[static_cast<std::size_t>(c)]) {
                continue;
            }
            const Krx3DVector normal = GetNormal(r, c);
            Krx3DLine line;
            // The normal is the answer when the two planes do not meet in a single line, for
            // example when the whole net is flat and row and column planes coincide.
            Krx3DVector entry = normal;
            if (columnFits[static_cast<std::size_t>(c)].IntersectPlane(rowFits[static_cast<std::size_t>(r)], line) ==
                1) {
                Krx3DVector d;
                line.GetDirection(d);
                // A plane fitted to points that are not numbers meets nothing.
                if (manip_directions::IsFinite(d)) {
                    // The line direction has an arbitrary sign, so it is turned to the side of the
                    // normal: d = (0, 0, -1) with normal (0, 0, 1) has the product -1 and is
                    // stored as (0, 0, 1). Neighbouring entries then do not flip at random.
                    entry = d.Dot(normal) < 0.0 ? -d : d;
                }
            }
            crossDirections[static_cast<std::size_t>(r * columnCount + c)] = entry;
        }
    }
}

// ------------------------------------------------------------ offered directions

// The lists at the active point; each collector empties its list first and
// leaves it empty without an active point.

void HevKrUI3DMeshManipData::GetNetDirections(std::vector<Krx3DVector>& out) {
    // Starting from -1 means that an index GetActivePoint does not set fails the range check of
    // the collector, which then returns an empty list.
    int r = -1;
    int c = -1;
    GetActivePoint(r, c);
    CollectNetDirections(out, r, c);
}

void HevKrUI3DMeshManipData::GetTangentDirections(std::vector<Krx3DVector>& out) {
    int r = -1;
    int c = -1;
    GetActivePoint(r, c);
    CollectTangentDirections(out, r, c);
}

void HevKrUI3DMeshManipData::GetTangentPlaneDirections(std::vector<Krx3DVector>& out) {
    int r = -1;
    int c = -1;
    GetActivePoint(r, c);
    CollectTangentPlaneDirections(out, r, c);
}

// With useDirection the caller's direction is fitted into the plane at the active point; without
// it the two axes of that plane are offered and direction is not read.
void HevKrUI3DMeshManipData::GetActivePlaneDirections(std::vector<Krx3DVector>& out, bool useDirection,
                                                      const Krx3DVector& direction) {
    int r = -1;
    int c = -1;
    GetActivePoint(r, c);
    CollectPlaneDirections(out, r, c, useDirection, direction);
}

// Offers up to four directions in the order row back, row forward, column back, column forward.
// Pairs can be missing, so a position in the list does not identify a direction by itself.
void HevKrUI3DMeshManipData::CollectNetDirections(std::vector<Krx3DVector>& out, int r, int c) {
    out.clear();
    if (r < 0 || c < 0 || r >= rowCount || c >= columnCount) {
        return;
    }
    bool withRow = true;
    bool withColumn = true;
    if (keepPlanar && static_cast<std::size_t>(r) < rowPlanes.size() &&
        static_cast<std::size_t>(c) < columnPlanes.size()) {
        Krx3DLine line;
        const bool coincide =
            rowPlanes[static_cast<std::size_t>(r)].IntersectPlane(columnPlanes[static_cast<std::size_t>(c)], line) == 2;
        // A step along the row would carry the point out of a planar column, so the row pair is
        // dropped, and the same holds the other way round. If both planes are the same, either
        // step stays inside and nothing is dropped. If both are planar and differ, the list ends
        // up empty.
        withRow = !(manip_directions::Flag(columnPlanar, c) && !coincide);
        withColumn = !(manip_directions::Flag(rowPlanar, r) && !coincide);
    }
    const std::size_t i = static_cast<std::size_t>(r * columnCount + c);
    Krx3DVector d;
    if (withRow) {
        // The size test guarantees that the getter writes d; otherwise the direction of the
        // previous call would be pushed again.
        if (i < rowBackDirections.size()) {
            GetRowBackDirection(r, c, d);
            out.push_back(d);
        }
        if (i < rowForwardDirections.size()) {
            GetRowForwardDirection(r, c, d);
            out.push_back(d);
        }
    }
    if (withColumn) {
        if (i < columnBackDirections.size()) {
            GetColumnBackDirection(r, c, d);
            out.push_back(d);
        }
        if (i < columnForwardDirections.size()) {
            GetColumnForwardDirection(r, c, d);
            out.push_back(d);
        }
    }
}

// Offers tangents only on the border of the net. In a 5 by 5 net a picked corner gets four
// entries, a picked point at (0, 2) only the row pair, and an inner point none. For a picked line
// only the pair that belongs to its own orientation can appear.
void HevKrUI3DMeshManipData::CollectTangentDirections(std::vector<Krx3DVector>& out, int r, int c) const {
    out.clear();
    if (r < 0 || c < 0 || r >= rowCount || c >= columnCount) {
        return;
    }
    const std::size_t i = static_cast<std::size_t>(r * columnCount + c);
    if ((r == 0 || r == rowCount - 1) && (pointPicked || lineAlongRow) && i < rowTangents.size()) {
        const Krx3DVector u = manip_directions::UnitOf(rowTangents[i]);
        out.push_back(-u);
        out.push_back(u);
    }
    if ((c == 0 || c == columnCount - 1) && (pointPicked || !lineAlongRow) && i < columnTangents.size()) {
        const Krx3DVector v = manip_directions::UnitOf(columnTangents[i]);
        out.push_back(-v);
        out.push_back(v);
    }
}

// Has no border test, so inner points are served too. With keepPlanar on, a planar row loses its
// row pair and a planar column its column pair.
void HevKrUI3DMeshManipData::CollectTangentPlaneDirections(std::vector<Krx3DVector>& out, int r, int c) const {
    out.clear();
    if (r < 0 || c < 0 || r >= rowCount || c >= columnCount) {
        return;
    }
    const std::size_t i = static_cast<std::size_t>(r * columnCount + c);
    if (!(keepPlanar && manip_directions::Flag(rowPlanar, r)) && i < rowTangents.size()) {
        const Krx3DVector u = manip_directions::UnitOf(rowTangents[i]);
        out.push_back(-u);
        out.push_back(u);
    }
    if (!(keepPlanar && manip_directions::Flag(columnPlanar, c)) && i < columnTangents.size()) {
        const Krx3DVector v = manip_directions::UnitOf(columnTangents[i]);
        out.push_back(-v);
        out.push_back(v);
    }
}

namespace manip_directions {

void PushAxes(const KrxMatPlane& q, std::vector<Krx3DVector>& out) {
    Krx3DVector x;
    Krx3DVector y;
    q.GetAxes(x, y);
    out.push_back(-x);
    out.push_back(x);
    out.push_back(-y);
    out.push_back(y);
}

// The given direction when it lies in the plane, else its projection into
// the plane as a unit vector; nothing when the projection is too short.
void PushDirectionPair(const KrxMatPlane& q, const Krx3DVector& direction, std::vector<Krx3DVector>& out) {
    Krx3DVector n;
    q.GetNormal(n);
    n.Normalize();
    // The normal is of unit length but the direction is not normalised, so the limit applies to
    // the distance the direction leads out of the plane. In this branch the direction keeps its
    // own length.
    if (std::abs(direction.Dot(n)) < 0.0001) {
        out.push_back(-direction);
        out.push_back(direction);
        return;
    }
    Krx3DPoint origin;
    q.GetOrigin(origin);
    Krx3DPoint projected;
    q.ProjectPoint(origin + direction, projected);
    // With normal (0, 0, 1), the direction (0.6, 0, 0.8) projects to (0.6, 0, 0) and is offered as
    // (1, 0, 0) and its opposite. The direction (0, 0, 1) projects to nothing and is not offered.
    const Krx3DVector v = projected - origin;
    if (!(v.Length() > 0.001)) {
        return;
    }
    const Krx3DVector unit = v.GetNormalized();
    out.push_back(-unit);
    out.push_back(unit);
}

}  // namespace manip_directions

void HevKrUI3DMeshManipData::CollectPlaneDirections(std::vector<Krx3DVector>& out, int r, int c, bool useDirection,
                                                    const Krx3DVector& direction) const {
    out.clear();
    if (r < 0 || c < 0 || r >= rowCount || c >= columnCount) {
        return;
    }
    // A set flag alone is not enough: the stored plane must exist as well, since it is indexed
    // below.
    const bool rowIsPlanar = manip_directions::Flag(rowPlanar, r) && static_cast<std::size_t>(r) < rowPlanes.size();
    const bool columnIsPlanar =
        manip_directions::Flag(columnPlanar, c) && static_cast<std::size_t>(c) < columnPlanes.size();
    auto offer = [&](const KrxMatPlane& q) {
        if (useDirection) {
            manip_directions::PushDirectionPair(q, direction, out);
        } else {
            manip_directions::PushAxes(q, out);
        }
    };
    const std::size_t i = static_cast<std::size_t>(r * columnCount + c);
    if (rowIsPlanar && columnIsPlanar) {
        const KrxMatPlane& rowPlane = rowPlanes[static_cast<std::size_t>(r)];
        Krx3DLine line;
        // Two different planes leave only their common line as a move that respects both, so
        // useDirection is ignored here. Without such a line the row plane alone decides.
        if (rowPlane.IntersectPlane(columnPlanes[static_cast<std::size_t>(c)], line) == 1) {
            Krx3DVector d;
            line.GetDirection(d);
            out.push_back(-d);
            out.push_back(d);
        } else {
            offer(rowPlane);
        }
        return;
    }
    if (rowIsPlanar || columnIsPlanar) {
        // A copy, because AlignPlaneAxes turns the axes and the stored plane must keep its own.
        KrxMatPlane q =
            rowIsPlanar ? rowPlanes[static_cast<std::size_t>(r)] : columnPlanes[static_cast<std::size_t>(c)];
        if (i < normals.size()) {
            AlignPlaneAxes(q, normals[i]);
        }
        offer(q);
    }
}

// Turns the axes within the plane to follow v; the normal line stays the same. For n = (0, 0, 1)
// and v = (1, 0, 0), x becomes (0, -1, 0), square to v, and y becomes (-1, 0, 0), against the part
// of v that lies in the plane.
void HevKrUI3DMeshManipData::AlignPlaneAxes(KrxMatPlane& plane, const Krx3DVector& v) {
    Krx3DVector n;
    plane.GetNormal(n);
    // Both arguments grow with the lengths of v and n alike, so neither has to be normalised.
    // Below one degree, v x n is too short to give a reliable axis and the plane keeps its axes.
    const double angle = std::atan2(v.Cross(n).Length(), v.Dot(n));
    // A zero vector has no angle to the normal (atan2 gives 0): no turn.
    if (!(angle > 0.017453292519943295)) {
        return;
    }
    const Krx3DVector x = v.Cross(n);
    const Krx3DVector y = x.Cross(n);
    plane.SetAxes(x, y);
}

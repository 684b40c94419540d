// One drag step of a control net: the picked point or net line moves by the
// increment since the previous step, and the other points follow by the
// weights of the modelling laws along and across, computed from chord-length
// parameters of the net and clipped by the fix area.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"

#include <algorithm>
#include <cmath>

namespace {

// Moves net points in place along two paths: a picked point takes selected and edge-linked points
// with it, a picked line takes the lanes beside it. Both turn the drag into a displacement, or
// into an angle in mode 8, bend the displacement onto the mode's direction field and scale it by a
// weight along and a factor across. Chord parameters, direction sign and side flags are set on the
// start step and reused later, so a drag has to begin with one. Planarity and symmetry are applied
// last.
constexpr double kMeshMovePi = 3.14159265358979323846;

// The shape of a modelling law applied to a ramp value in [0, 1].
double MeshLawShape(int law, double x) {
    // All shapes keep 0 at 0 and 1 at 1 and differ only between. For x = 0.25, law 3 gives 0.5,
    // law 4 gives 0.0625, law 5 about 0.146, and the other laws leave 0.25.
    switch (law) {
    case 3:
        return x > 0.0 ? std::sqrt(x) : 0.0;
    case 4:
        return x * x;
    case 5:
        return (1.0 - std::cos(kMeshMovePi * x)) / 2.0;
    default:
        return x;
    }
}

// Lets callers read parameter and weight lists that are shorter than the net; the fallback then
// decides whether such a point stands still or moves.
double MeshEntryOr(const std::vector<double>& values, int index, double fallback) {
    return index >= 0 && index < static_cast<int>(values.size()) ? values[static_cast<size_t>(index)] : fallback;
}

}  // namespace

// With 6 rows, fixedRowsStart = 1 and fixedRowsEnd = 2, rows 0, 4 and 5 are fixed and rows 1 to 3
// are free. With the fix area off no row is fixed, whatever the counts say.
bool HevKrUI3DMeshManipData::IsRowFixedForMove(int r) const {
    return fixAreaOn && (r < fixedRowsStart || r > rowCount - fixedRowsEnd - 1);
}

bool HevKrUI3DMeshManipData::IsColumnFixedForMove(int c) const {
    return fixAreaOn && (c < fixedColumnsStart || c > columnCount - fixedColumnsEnd - 1);
}

void HevKrUI3DMeshManipData::Move(const Krx3DPoint& position, bool start, bool forceLinearAcross) {
    // Stored before the move because the functions below read dragStart to decide whether to
    // compute the drag's lasting values or to reuse them.
    dragStart = start;
    hoverActive = false;
    const int count = rowCount * columnCount;
    // A pick outside the net or a point list that does not match the net
    // leaves the net as it is.
    if (row < 0 || column < 0 || row >= rowCount || column >= columnCount || count <= 0 ||
        static_cast<int>(points.size()) != count) {
        return;
    }
    if (pointPicked) {
        MovePoint(position);
    } else {
        MoveLine(position, forceLinearAcross);
    }
}

void HevKrUI3DMeshManipData::MovePoint(const Krx3DPoint& position) {
    const int n = rowCount * columnCount;
    const int picked = row * columnCount + column;
    if (picked < 0 || picked >= n || static_cast<int>(points.size()) < n) {
        return;
    }
    // The picked point goes exactly to the given position; the direction field and the weights
    // shape only the points that follow.
    points[static_cast<size_t>(picked)] = position;
    Krx3DVector delta = position - referencePoint;
    const double angle = moveMode == 8 ? ComputeRotationAngle(referencePoint, position) : 0.0;
    // The sign of a constrained drag is decided at the picked point on the
    // first step and kept for the whole drag.
    ConstrainToDirectionField(row, column, delta, dragStart);
    // A separate copy is needed because delta is rewritten for each selected point in the loop,
    // while linked points must all get the vector of the picked point.
    const Krx3DVector edgeDelta = delta;

    std::vector<char> linked;
    MarkEdgeConditionPoints(picked, linked);

    bool first = true;
    std::vector<double> weights;
    for (int i = 0; i < rowCount; ++i) {
        for (int j = 0; j < columnCount; ++j) {
            const int k = i * columnCount + j;
            if (k == picked) {
                continue;
            }
            const bool selected = k < static_cast<int>(selection.size()) && selection[static_cast<size_t>(k)] != 0;
            const bool isLinked = linked[static_cast<size_t>(k)] != 0;
            if (!selected && !isLinked) {
                continue;
            }
            // Parameters and weights are worked out only when a second point really moves. The
            // parameters come first because the weights are read from them.
            if (first) {
                if (dragStart) {
                    ComputeChordParameters(false);
                }
                ComputeAlongWeights(row, column, 0.0, true, weights);
                first = false;
            }
            Krx3DVector moveVector = edgeDelta;
            if (!isLinked) {
                double factor = 1.0;
                ConstrainToDirectionField(i, j, delta, false, &factor);
                // The factor goes into moveVector and not into delta. The next point takes the
                // length of delta as its drag length, so scaling delta itself would pile up the
                // factors from point to point.
                moveVector = delta * factor;
            }
            points[static_cast<size_t>(k)] = ComputePointMovePoint(i, j, row, column, moveVector, angle, weights);
        }
    }
    FinishMove();
}

void HevKrUI3DMeshManipData::FinishMove() {
    // The order matters: MirrorNet has to start from points that are already planar again.
    if (keepPlanar) {
        KeepRowsAndColumnsPlanar();
    }
    if (symmetryOn) {
        // The argument tells whether the pick lies in the second half. With 6 columns it is true
        // from column 3 on; with 5 columns the middle column 2 already counts as second half.
        MirrorNet(symmetryMirrorsColumns ? column >= columnCount / 2 : row >= rowCount / 2);
    }
}

// Combines the weight of column j with a factor u for the distance in rows. Points in the picked
// row have u = 1. Under laws 0 and 1 every free row also has u = 1, and a fixed row is returned
// unmoved.
Krx3DPoint HevKrUI3DMeshManipData::ComputePointMovePoint(int i, int j, int r, int c, const Krx3DVector& d,
                                                         double angle, const std::vector<double>& weights) {
    const Krx3DPoint p = points[static_cast<size_t>(i * columnCount + j)];
    const Krx3DPoint picked = points[static_cast<size_t>(r * columnCount + c)];
    const double w = MeshEntryOr(weights, j, 0.0);
    double u = 1.0;
    if (i != r) {
        if (lawAlong <= 1) {
            if (IsRowFixedForMove(i)) {
                return p;
            }
        } else {
            // Both parameters are taken in the point's own column. With 0.5 at the picked row, a
            // point at 0.25 on the near side gets 0.25 / 0.5 = 0.5, and one at 0.75 on the far
            // side gets 0.25 / 0.5 = 0.5 as well. Law 4 then makes it 0.25.
            const double f = MeshEntryOr(columnParameters, r * columnCount + j, 0.0);
            const double own = MeshEntryOr(columnParameters, i * columnCount + j, 0.0);
            if (IsRowFixedForMove(i)) {
                u = 0.0;
            } else if (i < r) {
                // A picked row at parameter 0 leaves nothing to divide by; the rows before it then
                // follow fully. The far side does the same at parameter 1.
                u = f > 0.0 ? own / f : 1.0;
            } else {
                u = f < 1.0 ? (1.0 - own) / (1.0 - f) : 1.0;
            }
            u = MeshLawShape(lawAlong, u);
        }
    }
    if (moveMode == 8) {
        if (sideTestOn && !IsOnDraggedSide(i, j, r, c, picked, p)) {
            return p;
        }
        return RotateAboutAxis(i, j, p, u * angle * w, false, false);
    }
    return p + d * (u * w);
}

void HevKrUI3DMeshManipData::MoveLine(const Krx3DPoint& position, bool forceLinearAcross) {
    const int n = rowCount * columnCount;
    if (n <= 0 || static_cast<int>(points.size()) < n || row < 0 || column < 0 || row >= rowCount ||
        column >= columnCount) {
        return;
    }
    if (dragStart) {
        // Has to run before the weights and the loop: it fills the parameters the weights use and
        // sets severalSelected, which decides whether the loop is limited to selected points.
        ComputeChordParameters(true);
    }
    std::vector<double> weights;
    ComputeAlongWeights(row, column, lineParameter, lineAlongRow, weights);
    Krx3DVector delta = position - referencePoint;
    const double angle = moveMode == 8 ? ComputeRotationAngle(referencePoint, position) : 0.0;
    ConstrainToDirectionField(row, column, delta, dragStart);
    for (int i = 0; i < rowCount; ++i) {
        for (int j = 0; j < columnCount; ++j) {
            const int k = i * columnCount + j;
            // With no or one selected point the whole net is considered; from two on, only
            // selected points move.
            if (severalSelected &&
                !(k < static_cast<int>(selection.size()) && selection[static_cast<size_t>(k)] != 0)) {
                continue;
            }
            double factor = 1.0;
            // Each point starts from a fresh copy of the picked vector, since
            // ConstrainToDirectionField overwrites what it is given.
            Krx3DVector v = delta;
            ConstrainToDirectionField(i, j, v, false, &factor);
            Krx3DPoint moved;
            if (ComputeLineMovePoint(i, j, row, column, lineAlongRow, v * factor, angle, weights, forceLinearAcross,
                                     moved)) {
                points[static_cast<size_t>(k)] = moved;
            }
        }
    }
    FinishMove();
}

// Works out one point of a line drag and returns false when its lane does not take part, in which
// case out is not written. The weight along the line comes from weights, the share across it from
// the lane's chord parameter.
bool HevKrUI3DMeshManipData::ComputeLineMovePoint(int i, int j, int r, int c, bool alongRow, const Krx3DVector& d,
                                                  double angle, const std::vector<double>& weights, bool force,
                                                  Krx3DPoint& out) {
    const int cc = columnCount;
    const Krx3DPoint p = points[static_cast<size_t>(i * cc + j)];
    // The reference point of the line: its end point only when the pick lies
    // strictly beyond the middle.
    int dr = r;
    int dc = c;
    // A line pick is a start point and a parameter up to the next point, so above 0.5 the next
    // point is closer. The min keeps the index inside the net.
    if (lineParameter > 0.5) {
        if (alongRow) {
            dc = std::min(c + 1, cc - 1);
        } else {
            dr = std::min(r + 1, rowCount - 1);
        }
    }
    const Krx3DPoint reference = points[static_cast<size_t>(dr * cc + dc)];
    // Along a row the lanes are the columns: the across index is the row.
    const int own = alongRow ? i : j;
    const int pickedLane = alongRow ? r : c;
    const int lanes = alongRow ? rowCount : columnCount;
    const double w = MeshEntryOr(weights, alongRow ? j : i, 0.0);
    // A forced drag uses law 2, which MeshLawShape passes through as a plain linear ramp.
    const int law = force ? 2 : lawAcross;
    auto acrossParameter = [&](int index) {
        return alongRow ? MeshEntryOr(columnParameters, index * cc + j, 0.0) : MeshEntryOr(rowParameters, i * cc + index, 0.0);
    };
    auto fixedAcross = [&](int index) { return alongRow ? IsRowFixedForMove(index) : IsColumnFixedForMove(index); };
    auto turned = [&](double amount) {
        // The side test is skipped for rotation about own axes, since each lane then turns about
        // itself and there is no common axis with two sides.
        if (sideTestOn && !ownAxisRotation && !IsOnDraggedSide(i, j, r, c, reference, p)) {
            return p;
        }
        return RotateAboutAxis(i, j, p, amount, alongRow, true);
    };

    if (own == pickedLane) {
        out = moveMode == 8 ? turned(angle * w) : p + d * w;
        return true;
    }
    // With lane 0 picked, edge condition 1 ties lane 1 to it and condition 2 ties lanes 1 and 2;
    // the last lane works the same way from the other end. These lanes move even under law 0.
    const bool edgeRow = edgeCondition != 0 &&
                         ((pickedLane == 0 && (own == 1 || (own == 2 && edgeCondition == 2))) ||
                          (pickedLane == lanes - 1 && (own == lanes - 2 || (own == lanes - 3 && edgeCondition == 2))));
    if (law == 0 && !edgeRow) {
        return false;
    }
    double u = 1.0;
    if (law <= 1) {
        u = fixedAcross(own) ? 0.0 : 1.0;
    } else {
        // The share falls from 1 at the picked lane to 0 at the ends. With the picked lane at 0.5,
        // lanes at 0.25 and 0.75 both get 0.5.
        const double item = acrossParameter(pickedLane);
        const double value = acrossParameter(own);
        const bool half = halfLawRotation && moveMode == 8;
        if (fixedAcross(own)) {
            u = 0.0;
        } else if (own < pickedLane) {
            if (item <= 0.0) {
                u = 1.0;
            } else if (half && item > 0.5) {
                // The half law puts the zero at 0.5 instead of at the far end. With the picked
                // lane at 0.8, a lane at 0.65 gets 0.5, one at 0.5 stands still, and one at 0.2
                // gets -1 and turns the other way.
                u = (value - 0.5) / (item - 0.5);
            } else {
                u = value / item;
            }
        } else {
            if (item >= 1.0) {
                u = 1.0;
            } else {
                // Same zero at the middle for a picked lane in the first half: with it at 0.2, a
                // lane at 0.35 gets 0.15 / 0.3 = 0.5. From 0.5 on the ramp runs to 1 again.
                const double b = half && item < 0.5 ? 0.5 : 1.0;
                u = (b - value) / (b - item);
            }
        }
        // The share can be negative under the half law. The shape is applied to its size and the
        // sign put back, because law 3 would turn a negative value into 0 and law 4 would lose the
        // sign.
        const double sign = u > 0.0 ? 1.0 : -1.0;
        u = sign * MeshLawShape(law, std::fabs(u));
    }
    Krx3DVector moveVector = d;
    if (edgeRow) {
        // The inner rows next to a dragged edge follow the direction of the
        // edge point of their own lane.
        moveVector = d;
        if (alongRow) {
            // No factor is requested, because d already carries the one of point (i, j) from
            // MoveLine. Only the direction is replaced here; the length stays.
            ConstrainToDirectionField(r, j, moveVector, false);
        } else {
            ConstrainToDirectionField(i, c, moveVector, false);
        }
        // Overrides the ramp and the fix area: a lane tied to the dragged edge takes the full
        // share.
        u = 1.0;
    }
    out = moveMode == 8 ? turned(u * angle * w) : p + moveVector * (u * w);
    return true;
}

// Fills two parameter sets with one value per net point: columnParameters run down each column
// from row to row, rowParameters along each row. It also counts the selection for severalSelected,
// which is updated even when the points do not cover the net.
void HevKrUI3DMeshManipData::ComputeChordParameters(bool forLine) {
    const int rc = rowCount;
    const int cc = columnCount;
    const size_t n = static_cast<size_t>(std::max(0, rc * cc));
    // Both lists get their full size before any early return, so later index reads find zeros
    // rather than a short list.
    rowParameters.assign(n, 0.0);
    columnParameters.assign(n, 0.0);
    int selectedCount = 0;
    for (size_t k = 0; k < n && k < selection.size(); ++k) {
        if (selection[k] != 0) {
            ++selectedCount;
        }
    }
    severalSelected = selectedCount > 1;
    if (n == 0 || points.size() < n) {
        return;
    }
    int firstColumn = 0;
    int lastColumn = cc - 1;
    int firstRow = 0;
    int lastRow = rc - 1;
    if (fixAreaOn) {
        firstColumn = fixedColumnsStart;
        lastColumn = cc - 1 - fixedColumnsEnd;
        firstRow = fixedRowsStart;
        lastRow = rc - 1 - fixedRowsEnd;
    }
    const int e = edgeCondition;
    if (e != 0) {
        const int k = forLine ? 1 : 0;
        if (column == 0) {
            // The wider of the edge condition and the fix area wins, limited to the net. With
            // column 0 picked, condition 2 and one fixed column, the ramp begins at column 2.
            firstColumn = std::min(std::max(e, firstColumn), cc - 1);
        }
        if (row == 0) {
            firstRow = std::min(std::max(e, firstRow), rc - 1);
        }
        if (column == cc - 1 - k) {
            lastColumn = std::max(std::min(cc - e - 1, lastColumn), 0);
        }
        if (row == rc - 1 - k) {
            lastRow = std::max(std::min(rc - e - 1, lastRow), 0);
        }
    }
    // One lane of points: 0 up to the first free point, 1 from the last free
    // one on, the chord-length fraction between. Coincident free points give
    // no length to divide by: their inner points then get 0, so they follow
    // like the first free point instead of becoming invalid.
    auto lane = [&](int count, int first, int last, auto index, std::vector<double>& out) {
        // For five evenly spaced points with first = 1 and last = 4 the total covers three
        // segments, and the parameters are 0, 0, 1/3, 2/3 and 1. The length outside the free range
        // does not count.
        double total = 0.0;
        for (int a = std::max(first, 0); a < last && a + 1 < count; ++a) {
            total += points[index(a)].DistanceTo(points[index(a + 1)]);
        }
        double run = 0.0;
        for (int a = 0; a < count; ++a) {
            double value = 0.0;
            if (a <= first) {
                value = 0.0;
            } else if (a >= last) {
                value = 1.0;
            } else {
                // Adds the segment that ends at this point. The sum starts at the first free point
                // because the branches above skip everything before it.
                run += points[index(a - 1)].DistanceTo(points[index(a)]);
                value = total > 0.0 ? run / total : 0.0;
            }
            out[index(a)] = value;
        }
    };
    for (int j = 0; j < cc; ++j) {
        lane(rc, firstRow, lastRow, [&](int a) { return static_cast<size_t>(a * cc + j); }, columnParameters);
    }
    for (int i = 0; i < rc; ++i) {
        lane(cc, firstColumn, lastColumn, [&](int a) { return static_cast<size_t>(i * cc + a); }, rowParameters);
    }
}

// Gives one weight for each point along the picked line, or for each column when a point drag asks
// with alongRow set. Flat laws give 1 to free points and 0 to fixed ones; the others build a ramp
// that peaks at the pick and falls to 0 at both ends.
void HevKrUI3DMeshManipData::ComputeAlongWeights(int r, int c, double t, bool alongRow, std::vector<double>& weights) {
    const int rc = rowCount;
    const int cc = columnCount;
    int ar = -1;
    int ac = -1;
    GetActivePoint(ar, ac);
    const int count = alongRow ? cc : rc;
    const int activeIndex = alongRow ? ac : ar;
    const bool edgeActive = count >= 3 && (activeIndex == 0 || activeIndex == count - 1);
    std::vector<double>& params = alongRow ? rowParameters : columnParameters;
    // Covers a call without a preceding start step, such as a first drag step that was not marked
    // as start.
    if (params.empty()) {
        ComputeChordParameters(false);
    }
    weights.assign(static_cast<size_t>(std::max(count, 0)), 0.0);
    // Law 1 is flat unless the active point is an end of a line of at least three points, or the
    // mode is 9, which needs the ramp marks for its scaling below.
    const bool firstKind = lawAlong == 0 || (lawAlong == 1 && !edgeActive && moveMode != 9);
    auto indexOf = [&](int a) { return alongRow ? r * cc + a : a * cc + c; };
    // Marks the entries that may be scaled and shaped later. Fixed points stay unmarked, so their
    // 0 survives both steps.
    std::vector<char> ramp(weights.size(), 0);
    for (int a = 0; a < count; ++a) {
        const bool fixed = alongRow ? IsColumnFixedForMove(a) : IsRowFixedForMove(a);
        double w = 0.0;
        if (firstKind) {
            w = fixed ? 0.0 : 1.0;
        } else if (!fixed) {
            ramp[static_cast<size_t>(a)] = 1;
            if (lawAlong == 1 && !edgeActive) {
                w = 1.0;
            } else {
                const int pickIndex = alongRow ? r * cc + c : r * cc + c;
                double h = MeshEntryOr(params, pickIndex, 0.0);
                if (t > 0.5) {
                    const int next = alongRow ? r * cc + c + 1 : (r + 1) * cc + c;
                    if (next >= 0 && next < static_cast<int>(params.size())) {
                        h = params[static_cast<size_t>(next)];
                    }
                }
                const double p = MeshEntryOr(params, indexOf(a), 0.0);
                if (h < p) {
                    // With the peak at h = 0.5, a point at p = 0.8 gets 0.2 / 0.5 = 0.4, and one
                    // at p = 0.25 gets 0.5 from the other branch. A peak at the very end leaves no
                    // length to divide by and gives 1.
                    w = 1.0 - h <= 0.0 ? 1.0 : (1.0 - p) / (1.0 - h);
                } else {
                    w = h <= 0.0 ? 1.0 : p / h;
                }
            }
        }
        weights[static_cast<size_t>(a)] = w;
    }
    if (moveMode == 9 && !firstKind && static_cast<int>(points.size()) >= rc * cc) {
        // TangentLines: every lane follows in proportion to the length of its
        // first (or last) segment across.
        auto segment = [&](int lane) {
            if (alongRow) {
                if (rc < 2) {
                    return 0.0;
                }
                const int a = dragDirection == 3 ? 0 : rc - 1;
                const int b = dragDirection == 3 ? 1 : rc - 2;
                return points[static_cast<size_t>(a * cc + lane)].DistanceTo(points[static_cast<size_t>(b * cc + lane)]);
            }
            if (cc < 2) {
                return 0.0;
            }
            const int a = dragDirection == 1 ? 0 : cc - 1;
            const int b = dragDirection == 1 ? 1 : cc - 2;
            return points[static_cast<size_t>(lane * cc + a)].DistanceTo(points[static_cast<size_t>(lane * cc + b)]);
        };
        const int pickedLane = alongRow ? c : r;
        // A picked lane whose segment has no length gives divisor 0, and the weights then stay
        // unscaled.
        const double divisor = pickedLane >= 0 && pickedLane < count ? segment(pickedLane) : 0.0;
        if (divisor > 0.0) {
            for (int a = 0; a < count; ++a) {
                if (ramp[static_cast<size_t>(a)]) {
                    // If the picked lane's segment is 3 long and this lane's is 6, the weight
                    // doubles, so both segments grow in the same proportion.
                    weights[static_cast<size_t>(a)] *= segment(a) / divisor;
                }
            }
        }
    }
    for (int a = 0; a < count; ++a) {
        if (ramp[static_cast<size_t>(a)]) {
            weights[static_cast<size_t>(a)] = MeshLawShape(lawAlong, weights[static_cast<size_t>(a)]);
        }
    }
    const int e = edgeCondition;
    // Comes after scaling and shaping so that the points tied to the edge end up with exactly 1,
    // even where the fix area had given 0.
    if (e != 0) {
        const int picked = alongRow ? c : r;
        auto full = [&](int a) {
            if (a >= 0 && a < count) {
                weights[static_cast<size_t>(a)] = 1.0;
            }
        };
        if (picked == 0) {
            full(1);
            if (e == 2) {
                full(2);
            }
        }
        if (picked == count - 2) {
            full(count - 2);
            if (e == 2) {
                full(count - 3);
            }
        }
    }
}

// Replaces the direction of vector by the field's direction at (r, c) and keeps its length. Modes
// without a field, such as 8, leave it as it is. The factor is written only in mode 3, so the
// caller has to preset it to 1.
void HevKrUI3DMeshManipData::ConstrainToDirectionField(int r, int c, Krx3DVector& vector, bool start, double* factor) {
    const int n = rowCount * columnCount;
    const int k = r * columnCount + c;
    if (k < 0 || k >= n) {
        return;
    }
    const std::vector<Krx3DVector>* field = nullptr;
    switch (moveMode) {
    case 3:
        field = &normals;
        if (factor && static_cast<int>(normals.size()) == n) {
            // A tool that hands over fewer factors than normals moves the
            // points without one by the plain drag length.
            *factor = MeshEntryOr(normalFactors, k, 1.0);
        }
        break;
    case 5:
    case 9:
    case 10:
        switch (dragDirection) {
        case 1:
            field = &rowBackDirections;
            break;
        case 2:
            field = &rowForwardDirections;
            break;
        case 3:
            field = &columnBackDirections;
            break;
        case 4:
            field = &columnForwardDirections;
            break;
        default:
            break;
        }
        break;
    case 7:
        field = &crossDirections;
        break;
    case 4:
        if (static_cast<int>(rowTangents.size()) == n && static_cast<int>(columnTangents.size()) == n) {
            if (dragDirection == 1 || dragDirection == 2) {
                field = &rowTangents;
            } else if (dragDirection == 3 || dragDirection == 4) {
                field = &columnTangents;
            }
        }
        break;
    default:
        break;
    }
    // A field that does not match the net exactly is not used, and the drag then stays
    // unconstrained.
    if (!field || static_cast<int>(field->size()) != n) {
        return;
    }
    const Krx3DDirection d((*field)[static_cast<size_t>(k)]);
    const double length = vector.Length();
    const Krx3DVector original = vector;
    vector = d * length;
    // The drag (0, 0, -2) on a field direction (0, 0, 1) first becomes (0, 0, 2); the product with
    // the original is negative, so it is turned back to (0, 0, -2) and the flip is remembered.
    // Calls with start false reuse that sign and do not compare directions.
    if (start) {
        directionFlipped = false;
        if (length > 0.0 && original.Dot(d) < 0.0) {
            vector = -vector;
            directionFlipped = true;
        }
    } else if (directionFlipped) {
        vector = -vector;
    }
}

// Lists the points that must travel with a picked border point to hold the edge condition. Picking
// (0, 0) in a net of at least 3 by 3 marks the rest of the 2 by 2 corner block under condition 1
// and the rest of the 3 by 3 block under condition 2. A pick inside the net marks nothing.
void HevKrUI3DMeshManipData::MarkEdgeConditionPoints(int pickedIndex, std::vector<char>& flags) {
    const int rc = rowCount;
    const int cc = columnCount;
    flags.assign(static_cast<size_t>(std::max(0, rc * cc)), 0);
    if (edgeCondition == 0 || cc <= 0 || pickedIndex < 0 || pickedIndex >= rc * cc) {
        return;
    }
    const bool secondRow = edgeCondition == 2 && rc >= 3;
    const bool secondColumn = edgeCondition == 2 && cc >= 3;
    const int r = pickedIndex / cc;
    const int c = pickedIndex % cc;
    // The range test lets the callers name neighbours freely; on a small net those outside are
    // dropped.
    auto mark = [&](int i, int j) {
        if (i >= 0 && i < rc && j >= 0 && j < cc) {
            flags[static_cast<size_t>(i * cc + j)] = 1;
        }
    };
    auto edgeRows = [&](int first, int second) {
        mark(first, c);
        if (secondRow) {
            mark(second, c);
        }
        // At a corner the edge condition holds in both directions, so the diagonal neighbours are
        // marked too, not only those in the picked column.
        if (c == 0) {
            mark(first, 1);
            if (secondColumn) {
                mark(first, 2);
            }
            if (secondRow) {
                mark(second, 1);
                if (secondColumn) {
                    mark(second, 2);
                }
            }
        }
        if (c == cc - 1) {
            mark(first, c - 1);
            if (secondColumn) {
                mark(first, c - 2);
            }
            if (secondRow) {
                mark(second, c - 1);
                if (secondColumn) {
                    mark(second, c - 2);
                }
            }
        }
    };
    if (r == 0) {
        edgeRows(1, 2);
    } else if (r == rc - 1) {
        edgeRows(r - 1, r - 2);
    }
    if (c == 0) {
        mark(r, 1);
        if (secondColumn) {
            mark(r, 2);
        }
    }
    if (c == cc - 1) {
        mark(r, c - 1);
        if (secondColumn) {
            mark(r, c - 2);
        }
    }
}

// Measures the turn between the two positions as seen along the axis. Each is reduced to its
// vector from the closest axis point, so a shift along the axis adds no angle.
double HevKrUI3DMeshManipData::ComputeRotationAngle(const Krx3DPoint& from, const Krx3DPoint& to) const {
    Krx3DPoint f1;
    Krx3DPoint f2;
    rotationAxis.ClosestPoint(from, f1);
    rotationAxis.ClosestPoint(to, f2);
    const Krx3DVector a = from - f1;
    const Krx3DVector b = to - f2;
    double angle = a.AngleTo(b);
    if (angle > 1.745329252e-5) {
        Krx3DVector axis;
        rotationAxis.GetDirection(axis);
        // The sign follows the right-hand rule about the axis: around z, going from (1, 0, 0) to
        // (0, 1, 0) is positive. Angles up to 0.001 degree keep their value, as the cross product
        // is then too small to trust for a sign.
        if (a.Cross(b).Dot(axis) < 0.0) {
            angle = -angle;
        }
    }
    return angle;
}

Krx3DPoint HevKrUI3DMeshManipData::RotateAboutAxis(int i, int j, const Krx3DPoint& p, double angle, bool alongRow,
                                                   bool ownAxis) const {
    Krx3DLine axis = rotationAxis;
    if (ownAxisRotation && ownAxis) {
        const int cc = columnCount;
        if (alongRow) {
            // The lane turns about the line through its own end points. Those lie on the axis and
            // are returned unmoved, so the axis stays the same while the points between are
            // overwritten one after the other.
            axis = Krx3DLine(points[static_cast<size_t>(i * cc)], points[static_cast<size_t>(i * cc + cc - 1)]);
        } else {
            axis = Krx3DLine(points[static_cast<size_t>(j)],
                             points[static_cast<size_t>((rowCount - 1) * cc + j)]);
        }
    }
    Krx3DPoint foot;
    axis.ClosestPoint(p, foot);
    const Krx3DVector v = p - foot;
    const double l = v.Length();
    // A point on the axis has no radius to turn, and dividing by l would fail. The negated test
    // also catches a length that is not a number.
    if (!(l > 0.001)) {
        return p;
    }
    Krx3DVector a;
    axis.GetDirection(a);
    const Krx3DVector unit = v / l;
    // The radius is perpendicular to the axis, so cosine and sine parts are enough. About the z
    // axis, (2, 0, 0) turned by 90 degrees becomes (0, 2, 0); the distance l is preserved.
    return foot + (unit * std::cos(angle) + a.Cross(unit) * std::sin(angle)) * l;
}

bool HevKrUI3DMeshManipData::IsOnDraggedSide(int i, int j, int r, int c, const Krx3DPoint& reference,
                                             const Krx3DPoint& p) {
    const size_t n = static_cast<size_t>(std::max(0, rowCount * columnCount));
    const size_t k = static_cast<size_t>(i * columnCount + j);
    // Later steps use the answer of the start step. Deciding again from moved points could make a
    // point change sides in the middle of a drag.
    if (!dragStart) {
        return k < sideFlags.size() && sideFlags[k] != 0;
    }
    if (sideFlags.size() < n) {
        sideFlags.resize(n, 0);
    }
    bool flag = false;
    bool isRow = false;
    int onAxis = -1;
    int gi = -1;
    int gj = -1;
    Krx3DPoint axisStart;
    rotationAxis.GetPoint(axisStart);
    for (size_t q = 0; q < n && q < points.size() && gi < 0; ++q) {
        if (points[q].DistanceTo(axisStart) < 1e-6) {
            gi = static_cast<int>(q) / columnCount;
            gj = static_cast<int>(q) % columnCount;
        }
    }
    if (FindRowOrColumnOnAxis(isRow, onAxis)) {
        const int own = isRow ? i : j;
        const int picked = isRow ? r : c;
        // With row 2 on the axis and row 4 picked, rows from 2 on belong to the dragged side and
        // rows 0 and 1 do not. If the picked lane itself lies on the axis, every point counts.
        flag = (onAxis < picked && own >= onAxis) || (onAxis > picked && own <= onAxis) || onAxis == picked;
    } else if (gi >= 0 && !pointPicked) {
        const int g = lineAlongRow ? gi : gj;
        const int x = lineAlongRow ? i : j;
        const int y = lineAlongRow ? r : c;
        // Here the axis passes through a net point in lane g. With g = 2 and lane 4 picked, lanes
        // from 3 on follow; with lane 1 picked, lanes 0 and 1 follow. If g itself is picked, all
        // lanes but g follow.
        flag = g < y ? g < x : (x < g || (g == y && g < x));
    } else {
        Krx3DPoint f1;
        Krx3DPoint f2;
        rotationAxis.ClosestPoint(reference, f1);
        rotationAxis.ClosestPoint(p, f2);
        // Without any lane to go by, a point belongs to the side when its radius makes an angle of
        // at most 90 degrees with that of the reference point.
        flag = (reference - f1).AngleTo(p - f2) <= kMeshMovePi / 2.0;
    }
    if (k < sideFlags.size()) {
        sideFlags[k] = flag ? 1 : 0;
    }
    return flag;
}

// Looks for a net line lying on the rotation axis, rows before columns, and otherwise accepts the
// nearest one within a distance of 1. On false the outputs may still hold the nearest candidate,
// so they are meaningful only when it returns true.
bool HevKrUI3DMeshManipData::FindRowOrColumnOnAxis(bool& isRow, int& index) const {
    const int rc = rowCount;
    const int cc = columnCount;
    if (static_cast<int>(points.size()) < rc * cc) {
        return false;
    }
    double best = 1e30;
    auto point = [&](int i, int j) { return points[static_cast<size_t>(i * cc + j)]; };
    // true when the lane lies on the axis.
    auto lane = [&](int count, auto at, bool rowLane, int laneIndex) {
        auto test = [&](const Krx3DPoint& a, const Krx3DPoint& b) {
            const double d1 = rotationAxis.DistanceTo(a);
            const double d2 = rotationAxis.DistanceTo(b);
            if (d1 < 0.001 && d2 < 0.001) {
                return true;
            }
            // Keeps the pair whose farther point is closest to the axis. Distances 0.4 and 0.7 set
            // best to 0.7; a later pair with 0.1 and 0.8 does not replace it, because both must be
            // below best.
            if (d1 < best && d2 < best) {
                best = std::max(d1, d2);
                isRow = rowLane;
                index = laneIndex;
            }
            return false;
        };
        for (int a = 0; a + 1 < count; ++a) {
            if (test(at(a), at(a + 1))) {
                return true;
            }
        }
        // The ends are also tested as a pair, which finds a curved lane that meets the axis only
        // at its two ends. A lane of one point is compared with itself here.
        return count > 0 && test(at(0), at(count - 1));
    };
    for (int i = 0; i < rc; ++i) {
        if (lane(cc, [&](int a) { return point(i, a); }, true, i)) {
            isRow = true;
            index = i;
            return true;
        }
    }
    for (int j = 0; j < cc; ++j) {
        if (lane(rc, [&](int a) { return point(a, j); }, false, j)) {
            isRow = false;
            index = j;
            return true;
        }
    }
    // Reached only when no lane lies on the axis, so an exact column is preferred to a merely
    // close row.
    return best < 1.0;
}

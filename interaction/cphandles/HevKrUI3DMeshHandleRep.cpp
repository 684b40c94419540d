/*
 * Draws a control net and finds which of its points or segments lies nearest the cursor on screen.
 * The net drawable passes size, positions, highlights and fixed flags on to three parts: the
 * points, the segments along the rows and the segments along the columns. Positions are held row
 * by row, at row times columns plus column, and the size must be set before them, since a list of
 * another length is ignored. Each size change makes new drawables, so the active range is applied
 * again afterwards. PickNet remembers which end of a segment was hit, and ClearPickHighlight needs
 * that to undo the highlight.
 */
#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "interaction/tools/HevKrUIFacades.h"

namespace {

// Coincident control points are drawn in this colour.
constexpr int kCoincidentRed = 0, kCoincidentGreen = 255, kCoincidentBlue = 255;
// Measured in model space, not on screen. Two points exactly this far apart do not count as
// coincident.
constexpr double kCoincidenceDistance = 0.001;
// Share of a segment covered by the ticks of its end points.
constexpr double kNetEndTickShare = 0.2;

Krx2DPoint NetProject(const HevKrCurrentView& view, const Krx3DPoint& p) {
    Krx2DPoint s;  // (0, 0) without an active view
    view.WorldToScreen(p, s);
    return s;
}

double NetScreenDistance(const Krx2DPoint& a, const Krx2DPoint& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// The unit vector, false when it has no direction.
bool NetUnitOf(const Krx3DVector& v, Krx3DVector& unit) {
    const double n = v.Length();
    // Written as a negated comparison so that NaN is refused along with zero; an infinite length
    // is caught by the second test.
    if (!(n > 0.0) || !std::isfinite(n)) {
        return false;
    }
    unit = v * (1.0 / n);
    return true;
}

// Perpendicular to the segment P0 P1 in the plane of P0, P1 and the inner
// neighbour P2, pointing away from P2.
bool NetBoundaryDirection(const Krx3DPoint& p0, const Krx3DPoint& p1, const Krx3DPoint& p2, Krx3DVector& direction) {
    Krx3DVector d1, d2, n;
    // Fails when two of the points coincide or all three lie on one line, because one of the
    // vectors then has no length.
    if (!NetUnitOf(p1 - p0, d1) || !NetUnitOf(p2 - p0, d2) || !NetUnitOf(d1.Cross(d2), n)) {
        return false;
    }
    // With P0 (0,0,0), P1 (1,0,0) and P2 (0,1,0), n is (0,0,1) and the result is (0,-1,0),
    // pointing away from P2.
    return NetUnitOf(d1.Cross(n), direction);
}

}  // namespace

// ===================================================================== points

HevKrUI3DMeshPointsRep::HevKrUI3DMeshPointsRep(HevKrUI3DHandleRep* parent, const HevKrUI3DHandleAttrImpl& attributes)
    : HevKrUI3DHandleRep(parent, true, attributes, 0, 0) {
    if (parent != nullptr && parent->IsA(HevKrUI3DHandleRep::StaticTypeDescriptor())) {
        m_owner = parent;
    }
    m_points.reserve(10);
    m_attributes.Assign(attributes);
}

HevKrUI3DMeshPointsRep::~HevKrUI3DMeshPointsRep() { ClearGrid(); }

// Any position outside the net gives null, so callers can probe neighbours past the border without
// testing first.
HevKrUI3DMeshPointRep* HevKrUI3DMeshPointsRep::GetPointRep(int row, int column) const {
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns) {
        return nullptr;
    }
    return m_points[static_cast<size_t>(row) * m_columns + column].Get();
}

// Makes all the points anew. Positions, marks, fixed states and active states of the old points
// are gone afterwards and have to be set again by the caller.
void HevKrUI3DMeshPointsRep::Rebuild(int rows, int columns) {
    // Each point drawable holds this one as its parent: the link goes with it.
    for (auto& p : m_points) {
        p->ReleaseImplementation();
    }
    m_points.clear();
    ClearDrawables();
    m_rows = std::max(rows, 0);
    m_columns = std::max(columns, 0);
    m_points.resize(static_cast<size_t>(m_rows) * m_columns);
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_columns; ++j) {
            auto rep = HevKrMakeRef<HevKrUI3DMeshPointRep>(this, m_attributes);
            // One bit for each neighbour that exists: 1 previous column, 2 next column, 4 previous
            // row, 8 next row. In a 3 by 3 net the corner (0,0) gets 2 + 8 = 10 and the centre
            // gets 15.
            std::uint32_t mask = 0;
            mask |= j > 0 ? 1u : 0u;
            mask |= j < m_columns - 1 ? 2u : 0u;
            mask |= i > 0 ? 4u : 0u;
            mask |= i < m_rows - 1 ? 8u : 0u;
            rep->Init(mask, !m_markerHidden);
            m_points[static_cast<size_t>(i) * m_columns + j] = rep;
        }
    }
}

// An unchanged size keeps the existing points with all their states. Negative counts are taken as
// zero in the comparison too.
void HevKrUI3DMeshPointsRep::SetGridSize(int rows, int columns) {
    if (std::max(rows, 0) == m_rows && std::max(columns, 0) == m_columns) {
        return;
    }
    Rebuild(rows, columns);
}

void HevKrUI3DMeshPointsRep::SetGridSizeAndPoints(int rows, int columns, const std::vector<Krx3DPoint>& points) {
    SetGridSize(rows, columns);
    SetPointPositions(points);
}

// The list must have one entry for each point of the present grid; with any other length the
// points stay where they are.
void HevKrUI3DMeshPointsRep::SetPointPositions(const std::vector<Krx3DPoint>& points) {
    if (points.size() != m_points.size()) {
        return;
    }
    const Krx3DPoint origin;
    auto at = [&](int i, int j) -> const Krx3DPoint& { return points[static_cast<size_t>(i) * m_columns + j]; };
    // The end of a tick lies a fifth of the way to the neighbour: from (0,0,0) toward (10,0,0) it
    // is (2,0,0). A missing neighbour gives the origin, and the mask set in Rebuild has that
    // side's bit off. The share must match kNetEndTickShare, or the ticks no longer meet the line
    // segments.
    auto toward = [&](const Krx3DPoint& p, int i, int j, bool exists) {
        return exists ? at(i, j) * 0.2 + p * 0.8 : origin;
    };
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_columns; ++j) {
            const Krx3DPoint& p = at(i, j);
            // The tick ends are passed in the order of the mask bits: previous column, next
            // column, previous row, next row.
            m_points[static_cast<size_t>(i) * m_columns + j]->SetPositions(
                p, toward(p, i, j - 1, j > 0), toward(p, i, j + 1, j < m_columns - 1), toward(p, i - 1, j, i > 0),
                toward(p, i + 1, j, i < m_rows - 1));
        }
    }
}

// Gives the same row-by-row layout that the position setters take, so the result can be handed
// straight to the line families.
void HevKrUI3DMeshPointsRep::GetPointPositions(std::vector<Krx3DPoint>& points) const {
    points.resize(m_points.size());
    for (size_t k = 0; k < m_points.size(); ++k) {
        points[k] = m_points[k]->GetPosition();
    }
}

// A position outside the net gives a default point, which can't be told from a real one at the
// same place; check the range first where that matters.
Krx3DPoint HevKrUI3DMeshPointsRep::GetPoint(int row, int column) const {
    const HevKrUI3DMeshPointRep* rep = GetPointRep(row, column);
    return rep != nullptr ? rep->GetPosition() : Krx3DPoint();
}

void HevKrUI3DMeshPointsRep::SetAllActive() {
    for (auto& p : m_points) {
        p->SetActive(true);
    }
}

// Columns come before rows in the arguments, unlike elsewhere in this class. Both ends are
// included, and a last index below the first makes every point inactive.
void HevKrUI3DMeshPointsRep::SetActiveRange(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_columns; ++j) {
            const bool in = i >= firstRow && i <= lastRow && j >= firstColumn && j <= lastColumn;
            m_points[static_cast<size_t>(i) * m_columns + j]->SetActive(in);
        }
    }
}

// Replaces whatever range was active before. Switching it off makes all points active and does not
// bring an earlier range back; the net does that in UpdateActiveRange.
void HevKrUI3DMeshPointsRep::SetEdgeModeling(bool on) {
    if (!on) {
        SetAllActive();
        return;
    }
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_columns; ++j) {
            const bool border = i == 0 || i == m_rows - 1 || j == 0 || j == m_columns - 1;
            m_points[static_cast<size_t>(i) * m_columns + j]->SetActive(border);
        }
    }
}

void HevKrUI3DMeshPointsRep::SetFixedRowsAndColumns(const std::vector<std::uint8_t>& rowFlags,
                                                    const std::vector<std::uint8_t>& columnFlags) {
    // A flag list of the wrong length is ignored for its own direction only, so the other one
    // still applies. If neither fits, every point ends up not fixed.
    const bool rowsFit = rowFlags.size() == static_cast<size_t>(m_rows);
    const bool columnsFit = columnFlags.size() == static_cast<size_t>(m_columns);
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_columns; ++j) {
            const bool fixed = (rowsFit && rowFlags[i] != 0) || (columnsFit && columnFlags[j] != 0);
            // Only what changes is shown again: the flags come with every
            // drag step and mostly stay as they are.
            HevKrUI3DMeshPointRep& point = *m_points[static_cast<size_t>(i) * m_columns + j];
            if (!point.IsFixedShownAs(fixed)) {
                point.SetFixed(fixed);
            }
        }
    }
}

void HevKrUI3DMeshPointsRep::SetPointPreHighlight(int row, int column, bool on, bool emphasis) {
    if (HevKrUI3DMeshPointRep* rep = GetPointRep(row, column)) {
        rep->SetSelected(on, emphasis ? 1 : 0);
    }
}

void HevKrUI3DMeshPointsRep::ClearPointMarks() {
    for (auto& p : m_points) {
        p->SetPointType(0);
    }
}

// At most one point is marked after this call. Old marks are cleared even when the new position is
// outside the net.
void HevKrUI3DMeshPointsRep::MarkPoint(int row, int column, int type) {
    ClearPointMarks();
    if (HevKrUI3DMeshPointRep* rep = GetPointRep(row, column)) {
        rep->SetPointType(type);
    }
}

// The index is a row when alongRow is set and a column otherwise; the loop then runs over the
// other direction.
void HevKrUI3DMeshPointsRep::MarkRowOrColumn(bool alongRow, int index, int type) {
    ClearPointMarks();
    const int count = alongRow ? m_columns : m_rows;
    for (int k = 0; k < count; ++k) {
        if (HevKrUI3DMeshPointRep* rep = alongRow ? GetPointRep(index, k) : GetPointRep(k, index)) {
            rep->SetPointType(type);
        }
    }
}

// Finds the nearest point however far away it is; the caller decides whether the distance is good
// enough. Of two equally near points the one with the lower index wins.
bool HevKrUI3DMeshPointsRep::PickPoint(const HevKrCurrentView& view, const Krx2DPoint& cursor, int& row, int& column,
                                       double& distance) const {
    if (m_points.empty()) {
        return false;
    }
    double best = std::numeric_limits<double>::infinity();
    size_t bestIndex = 0;
    for (size_t k = 0; k < m_points.size(); ++k) {
        const double d = NetScreenDistance(NetProject(view, m_points[k]->GetPosition()), cursor);
        if (d < best) {
            best = d;
            bestIndex = k;
        }
    }
    // Undoes the row-by-row index: with 4 columns, index 6 is row 1, column 2. The empty case
    // returned above, so the column count is not zero here.
    row = static_cast<int>(bestIndex / m_columns);
    column = static_cast<int>(bestIndex % m_columns);
    distance = best;
    return true;
}

// The distance on screen to the nearest of up to four direct neighbours, times the factor. It
// stays at 1e30 for a position outside the net or a point without neighbours, so it can be used as
// a limit without a special case.
double HevKrUI3DMeshPointsRep::NeighbourScreenDistance(int row, int column, double factor) const {
    const HevKrUI3DMeshPointRep* rep = GetPointRep(row, column);
    double best = 1e30;
    if (rep == nullptr) {
        return best;
    }
    const HevKrCurrentView view;
    const Krx2DPoint here = NetProject(view, rep->GetPosition());
    const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& s : steps) {
        if (const HevKrUI3DMeshPointRep* n = GetPointRep(row + s[0], column + s[1])) {
            best = std::min(best, factor * NetScreenDistance(here, NetProject(view, n->GetPosition())));
        }
    }
    return best;
}

void HevKrUI3DMeshPointsRep::SetHighlight(int active, int dim) {
    for (auto& p : m_points) {
        p->SetHighlight(active, dim);
    }
    HevKrUI3DHandleRep::SetHighlight(active, dim);
}

// Coincidence is judged from the positions at the time of the call. After points have moved, the
// colours stay as they are until this is called again.
void HevKrUI3DMeshPointsRep::SetColor(int red, int green, int blue) {
    // Pairs nearer than the coincidence distance, found by a sweep along x:
    // only points within that distance in x can be that near.
    const size_t n = m_points.size();
    // Sorts indices and not the points themselves, whose place in the array gives their row and
    // column.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return m_points[a]->GetPosition()[0] < m_points[b]->GetPosition()[0]; });
    std::vector<bool> coincident(n, false);
    for (size_t a = 0; a < n; ++a) {
        const Krx3DPoint& pa = m_points[order[a]]->GetPosition();
        for (size_t b = a + 1; b < n; ++b) {
            const Krx3DPoint& pb = m_points[order[b]]->GetPosition();
            // The points are in order of x, so all later ones are at least as far away. With x at
            // 0, 0.0005 and 0.002, the first is compared in full only with the second, and the
            // third ends the inner loop.
            if (pb[0] - pa[0] >= kCoincidenceDistance) {
                break;
            }
            if (pa.DistanceTo(pb) < kCoincidenceDistance) {
                coincident[order[a]] = true;
                coincident[order[b]] = true;
            }
        }
    }
    for (size_t k = 0; k < n; ++k) {
        if (coincident[k]) {
            m_points[k]->SetColor(kCoincidentRed, kCoincidentGreen, kCoincidentBlue);
        } else {
            m_points[k]->SetColor(red, green, blue);
        }
    }
}

void HevKrUI3DMeshPointsRep::ResetTransform(int symbol) {
    m_attributes.ResetState();
    // Symbol 10 hides the markers. This is remembered because Rebuild passes it to the points it
    // makes later.
    m_markerHidden = symbol == 10;
    for (auto& p : m_points) {
        p->ResetTransform(symbol);
    }
}

void HevKrUI3DMeshPointsRep::ReleaseParent() {
    m_owner.Reset();
    // The drawable's own link to the net goes too, so that nothing keeps the
    // net alive.
    ClearGrid();
    ReleaseImplementation();
}

// Each point drops its link to this drawable before it is let go. With both counts at zero,
// lookups give null and the next size above zero builds a new grid.
void HevKrUI3DMeshPointsRep::ClearGrid() {
    for (auto& p : m_points) {
        p->ReleaseImplementation();
    }
    m_points.clear();
    ClearDrawables();
    m_rows = 0;
    m_columns = 0;
}

// ====================================================================== lines

HevKrUI3DMeshLinesRep::HevKrUI3DMeshLinesRep(HevKrUI3DHandleRep* parent, const HevKrUI3DHandleAttrImpl& attributes,
                                             int family, bool boundaryArrows)
    : HevKrUI3DHandleRep(parent, true, attributes, 0, 0), m_family(family), m_boundaryArrows(boundaryArrows) {
    if (parent != nullptr && parent->IsA(HevKrUI3DHandleRep::StaticTypeDescriptor())) {
        m_owner = parent;
    }
    m_segments.reserve(10);
    m_attributes.Assign(attributes);
}

HevKrUI3DMeshLinesRep::~HevKrUI3DMeshLinesRep() { ClearGrid(); }

// Family 1 runs along the rows, the other along the columns. A net of 3 rows and 4 columns has 3
// by 3 segments in family 1 and 2 by 4 in the other. A single row or column leaves one family
// empty.
int HevKrUI3DMeshLinesRep::SegmentRows() const { return m_family == 1 ? m_rows : std::max(m_rows - 1, 0); }

int HevKrUI3DMeshLinesRep::SegmentColumns() const { return m_family == 1 ? std::max(m_columns - 1, 0) : m_columns; }

// A row segment is on the border in the first or last row, a column segment in the first or last
// column. The inner segments that merely touch the border are not counted.
bool HevKrUI3DMeshLinesRep::OnBorder(int i, int k) const {
    return m_family == 1 ? (i == 0 || i == m_rows - 1) : (k == 0 || k == m_columns - 1);
}

HevKrUI3DMeshLineRep* HevKrUI3DMeshLinesRep::GetSegment(int i, int k) const {
    if (i < 0 || k < 0 || i >= SegmentRows() || k >= SegmentColumns()) {
        return nullptr;
    }
    return m_segments[static_cast<size_t>(i) * SegmentColumns() + k].Get();
}

void HevKrUI3DMeshLinesRep::SetGridSize(int rows, int columns) {
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    if (rows == m_rows && columns == m_columns) {
        return;
    }
    for (auto& s : m_segments) {
        s->ReleaseImplementation();
    }
    m_segments.clear();
    ClearDrawables();
    // The net's size has to be stored before the segment counts are asked for, as they are worked
    // out from it.
    m_rows = rows;
    m_columns = columns;
    const int sr = SegmentRows(), sc = SegmentColumns();
    m_segments.resize(static_cast<size_t>(sr) * sc);
    for (int i = 0; i < sr; ++i) {
        for (int k = 0; k < sc; ++k) {
            // Whether a segment has boundary ticks is settled when it is made, since its place
            // relative to the border changes only with the grid size, which rebuilds it.
            m_segments[static_cast<size_t>(i) * sc + k] =
                HevKrMakeRef<HevKrUI3DMeshLineRep>(this, m_attributes, m_boundaryArrows && OnBorder(i, k));
        }
    }
}

void HevKrUI3DMeshLinesRep::SetGridSizeAndPoints(int rows, int columns, const std::vector<Krx3DPoint>& points) {
    SetGridSize(rows, columns);
    SetLinePositions(points);
}

// Takes the net's points, not the segments' ends, so the length is checked against rows times
// columns.
void HevKrUI3DMeshLinesRep::SetLinePositions(const std::vector<Krx3DPoint>& points) {
    if (points.size() != static_cast<size_t>(m_rows) * m_columns) {
        return;
    }
    auto at = [&](int i, int j) -> const Krx3DPoint& { return points[static_cast<size_t>(i) * m_columns + j]; };
    const int sr = SegmentRows(), sc = SegmentColumns();
    for (int i = 0; i < sr; ++i) {
        for (int k = 0; k < sc; ++k) {
            const Krx3DPoint& a = at(i, k);
            const Krx3DPoint& b = m_family == 1 ? at(i, k + 1) : at(i + 1, k);
            HevKrUI3DMeshLineRep& segment = *m_segments[static_cast<size_t>(i) * sc + k];
            // Cuts a fifth off each end, the part that the point ticks cover. A segment between x
            // = 0 and x = 10 is drawn from 2 to 8.
            const Krx3DVector v = (b - a) * kNetEndTickShare;
            segment.SetEnds(a + v, b - v);
            if (!segment.HasTicks()) {
                continue;
            }
            // The inner neighbour of the segment's start, one step into the net.
            const Krx3DPoint* inner = nullptr;
            // In the first row the inner neighbour is in row 1, in the last one row back: with 4
            // rows, row 3 looks to row 2. A net with only one row or column has no inner side, so
            // no direction is set.
            if (m_family == 1 && m_rows > 1) {
                inner = &at(i == 0 ? 1 : m_rows - 2, k);
            } else if (m_family == 0 && m_columns > 1) {
                inner = &at(i, k == 0 ? 1 : m_columns - 2);
            }
            Krx3DVector direction;
            // Where the three points lie on one line there is no direction either, and the segment
            // keeps the one it had.
            if (inner != nullptr && NetBoundaryDirection(a, b, *inner, direction)) {
                // Half the distance to the inner neighbour goes along with the direction: 2 when
                // that neighbour is 4 away.
                segment.SetTickDirection(direction, 0.5 * a.DistanceTo(*inner));
            }
        }
    }
}

void HevKrUI3DMeshLinesRep::SetAllActive() {
    for (auto& s : m_segments) {
        s->SetActive(true);
    }
}

void HevKrUI3DMeshLinesRep::SetActiveRange(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    auto inRows = [&](int r) { return r >= firstRow && r <= lastRow; };
    auto inColumns = [&](int c) { return c >= firstColumn && c <= lastColumn; };
    const int sr = SegmentRows(), sc = SegmentColumns();
    for (int i = 0; i < sr; ++i) {
        for (int k = 0; k < sc; ++k) {
            // A segment is active only when both its end points are in the range. For columns 1 to
            // 2, the row segment from column 1 to 2 is active, while those from 0 to 1 and from 2
            // to 3 are not.
            const bool in = m_family == 1 ? inRows(i) && inColumns(k) && inColumns(k + 1)
                                          : inColumns(k) && inRows(i) && inRows(i + 1);
            m_segments[static_cast<size_t>(i) * sc + k]->SetActive(in);
        }
    }
}

void HevKrUI3DMeshLinesRep::SetEdgeModeling(bool on) {
    if (!on) {
        SetAllActive();
        return;
    }
    const int sr = SegmentRows(), sc = SegmentColumns();
    for (int i = 0; i < sr; ++i) {
        for (int k = 0; k < sc; ++k) {
            m_segments[static_cast<size_t>(i) * sc + k]->SetActive(OnBorder(i, k));
        }
    }
}

// One flag for each row in family 1 and for each column in the other. With the wrong number of
// flags nothing changes, whereas the points would treat such a direction as not fixed.
void HevKrUI3DMeshLinesRep::SetFixedFlags(const std::vector<std::uint8_t>& flags) {
    if (flags.size() != static_cast<size_t>(m_family == 1 ? m_rows : m_columns)) {
        return;
    }
    const int sr = SegmentRows(), sc = SegmentColumns();
    for (int i = 0; i < sr; ++i) {
        for (int k = 0; k < sc; ++k) {
            const bool fixed = flags[m_family == 1 ? i : k] != 0;
            HevKrUI3DMeshLineRep& segment = *m_segments[static_cast<size_t>(i) * sc + k];
            if (!segment.IsFixedShownAs(fixed)) {
                segment.SetFixed(fixed);
            }
        }
    }
}

// Lights the whole row or column that the segment belongs to. Only the index that fits the family
// is used, and one outside the net does nothing.
void HevKrUI3DMeshLinesRep::SetSegmentPreHighlight(int rowIndex, int columnIndex, bool on) {
    const int sr = SegmentRows(), sc = SegmentColumns();
    if (m_family == 1) {
        for (int k = 0; rowIndex >= 0 && rowIndex < sr && k < sc; ++k) {
            m_segments[static_cast<size_t>(rowIndex) * sc + k]->SetSelected(on, 1);
        }
    } else {
        for (int i = 0; columnIndex >= 0 && columnIndex < sc && i < sr; ++i) {
            m_segments[static_cast<size_t>(i) * sc + columnIndex]->SetSelected(on, 1);
        }
    }
}

void HevKrUI3DMeshLinesRep::SetPickEnabled(bool on) {
    for (auto& s : m_segments) {
        s->SetLinesEnabled(on);
    }
}

void HevKrUI3DMeshLinesRep::SetNetHighlight(bool on) {
    for (auto& s : m_segments) {
        s->SetNetHighlighted(on);
    }
}

// The distance passed in is the limit to beat. If no segment is strictly nearer, it comes back
// unchanged and the output arguments are not touched, so the caller compares the result with what
// it passed.
double HevKrUI3DMeshLinesRep::PickLine(const HevKrCurrentView& view, const Krx2DPoint& cursor, double bestDistance,
                                       int& row, int& column, double& t, double& endFlag, Krx3DPoint& picked) const {
    const int sc = SegmentColumns();
    for (size_t index = 0; index < m_segments.size(); ++index) {
        const HevKrUI3DMeshLineRep& segment = *m_segments[index];
        // When only active segments may be picked, the family must be highlighted too; that state
        // comes from the last SetHighlight.
        if (m_pickOnlyActive && !(segment.IsActive() && m_highlight)) {
            continue;
        }
        Krx3DPoint start, end;
        segment.GetEnds(start, end);
        const Krx2DPoint s = NetProject(view, start);
        const Krx2DPoint e = NetProject(view, end);
        const double dx = e[0] - s[0], dy = e[1] - s[1];
        const double length2 = dx * dx + dy * dy;
        if (!(length2 > 0.0)) {
            continue;  // seen end-on: no foot on it
        }
        // The place of the cursor along the segment, 0 at the start and 1 at the end. For a
        // segment on screen from (0,0) to (10,0) and the cursor at (3,4), it is 30 / 100 = 0.3,
        // the distance is 4 and the start is the picked end.
        const double foot = ((cursor[0] - s[0]) * dx + (cursor[1] - s[1]) * dy) / length2;
        // A cursor beyond either end does not hit the segment, even if it is close. The negated
        // form turns NaN away as well.
        if (!(foot >= 0.0 && foot <= 1.0)) {
            continue;
        }
        const double d = std::hypot(cursor[0] - (s[0] + foot * dx), cursor[1] - (s[1] + foot * dy));
        if (d < bestDistance) {
            bestDistance = d;
            // Divides by the number of segments in a row, which in family 1 is one less than the
            // net's columns. It can't be zero here, as the loop runs only when there are segments.
            row = static_cast<int>(index / sc);
            column = static_cast<int>(index % sc);
            t = foot;
            endFlag = foot > 0.5 ? 1.0 : 0.0;
            picked = foot > 0.5 ? end : start;
        }
    }
    return bestDistance;
}

void HevKrUI3DMeshLinesRep::SetHighlight(int active, int dim) {
    // Remembered because PickLine asks for it when only active segments may be picked.
    m_highlight = active != 0;
    for (auto& s : m_segments) {
        s->SetHighlight(active, dim);
    }
    HevKrUI3DHandleRep::SetHighlight(active, dim);
}

void HevKrUI3DMeshLinesRep::SetColor(int red, int green, int blue) {
    for (auto& s : m_segments) {
        s->SetColor(red, green, blue);
    }
}

void HevKrUI3DMeshLinesRep::ReleaseParent() {
    m_owner.Reset();
    ClearGrid();
    ReleaseImplementation();
}

void HevKrUI3DMeshLinesRep::ClearGrid() {
    for (auto& s : m_segments) {
        s->ReleaseImplementation();
    }
    m_segments.clear();
    ClearDrawables();
    m_rows = 0;
    m_columns = 0;
}

// ======================================================================== net

HevKrUI3DMeshHandleRep::HevKrUI3DMeshHandleRep(HevKrUI3DToolCont* toolContainer,
                                               const HevKrUI3DHandleAttrImpl& attributes, bool boundaryArrows)
    : HevKrUI3DHandleRep(toolContainer, true, attributes, 0, 0) {
    // Each part takes the net as its parent, a link that DetachParts undoes.
    m_rowLines = HevKrMakeRef<HevKrUI3DMeshLinesRep>(this, attributes, 1, boundaryArrows);
    m_columnLines = HevKrMakeRef<HevKrUI3DMeshLinesRep>(this, attributes, 0, boundaryArrows);
    m_points = HevKrMakeRef<HevKrUI3DMeshPointsRep>(this, attributes);
}

HevKrUI3DMeshHandleRep::~HevKrUI3DMeshHandleRep() {
    m_points.Reset();
    m_rowLines.Reset();
    m_columnLines.Reset();
}

bool HevKrUI3DMeshHandleRep::IsSelected(int row, int column) const {
    // For a negative row or column this index is meaningless, but it is used only after the range
    // tests have passed. The test against the mask's size is needed because ApplySelection stores
    // a mask of any length.
    const size_t index = static_cast<size_t>(row) * m_columns + column;
    return row >= 0 && column >= 0 && row < m_rows && column < m_columns && index < m_selection.size() &&
           m_selection[index] != 0;
}

void HevKrUI3DMeshHandleRep::RecomputeFixedArea() {
    m_fixedArea =
        m_fixedLeadingColumns > 0 || m_fixedTrailingColumns > 0 || m_fixedLeadingRows > 0 || m_fixedTrailingRows > 0;
}

void HevKrUI3DMeshHandleRep::ResizeMarks(int rows, int columns) {
    // A selection or fixed flag belongs to a position in the old grid, so a new size clears them
    // all; the same size keeps them.
    if (rows != m_rows || columns != m_columns) {
        m_selection.assign(static_cast<size_t>(rows) * columns, 0);
        m_rowFlags.assign(static_cast<size_t>(rows), 0);
        m_columnFlags.assign(static_cast<size_t>(columns), 0);
    }
    m_rows = rows;
    m_columns = columns;
    RecomputeFixedArea();
    // Gives way at the trailing side so that a free column remains. With 4 columns and 2 fixed at
    // each end, the trailing count drops to 4 - 2 - 1 = 1 and column 2 stays free. If the leading
    // count alone covers the net, the trailing one becomes 0.
    if (m_columns - m_fixedTrailingColumns - 1 < m_fixedLeadingColumns) {
        m_fixedTrailingColumns = m_fixedLeadingColumns < m_columns ? m_columns - m_fixedLeadingColumns - 1 : 0;
    }
    if (m_rows - m_fixedTrailingRows - 1 < m_fixedLeadingRows) {
        m_fixedTrailingRows = m_fixedLeadingRows < m_rows ? m_rows - m_fixedLeadingRows - 1 : 0;
    }
}

void HevKrUI3DMeshHandleRep::SetNetSize(int rows, int columns) {
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    // The marks are fitted first, since the trailing counts corrected there decide the active
    // range set at the end, once the new drawables exist.
    ResizeMarks(rows, columns);
    m_rowLines->SetGridSize(rows, columns);
    m_columnLines->SetGridSize(rows, columns);
    m_points->SetGridSize(rows, columns);
    UpdateActiveRange();
}

void HevKrUI3DMeshHandleRep::SetNetSizeAndPoints(int rows, int columns, const std::vector<Krx3DPoint>& points) {
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    ResizeMarks(rows, columns);
    m_rowLines->SetGridSizeAndPoints(rows, columns, points);
    m_columnLines->SetGridSizeAndPoints(rows, columns, points);
    m_points->SetGridSizeAndPoints(rows, columns, points);
    UpdateActiveRange();
}

// Does not change the size. A list that does not have rows times columns entries is ignored by all
// three parts, so they stay in step.
void HevKrUI3DMeshHandleRep::SetNetPoints(const std::vector<Krx3DPoint>& points) {
    m_rowLines->SetLinePositions(points);
    m_columnLines->SetLinePositions(points);
    m_points->SetPointPositions(points);
}

// For use after points have been moved on their own: the segments are laid again through the
// positions the point drawables now hold. An empty net is left alone.
void HevKrUI3DMeshHandleRep::RefreshLines() {
    if (m_rows * m_columns < 1) {
        return;
    }
    std::vector<Krx3DPoint> points;
    m_points->GetPointPositions(points);
    m_rowLines->SetLinePositions(points);
    m_columnLines->SetLinePositions(points);
}

void HevKrUI3DMeshHandleRep::GetNetPoints(std::vector<Krx3DPoint>& points) const {
    m_points->GetPointPositions(points);
}

void HevKrUI3DMeshHandleRep::ClearNet() {
    // Zero columns make rows times columns zero, which stops picking and line refreshing. A later
    // size with columns is then seen as new, so the marks are cleared.
    m_columns = 0;
    m_rowLines->ClearGrid();
    m_columnLines->ClearGrid();
    m_points->ClearGrid();
}

// Breaks the links between the parts and the net, so that they no longer keep each other alive.
// The parts lose their grids in this step.
void HevKrUI3DMeshHandleRep::DetachParts() {
    m_rowLines->ReleaseParent();
    m_columnLines->ReleaseParent();
    m_points->ReleaseParent();
}

void HevKrUI3DMeshHandleRep::SetFixedLeadingColumns(int count) {
    // At least one column has to stay free, otherwise the old count is kept without notice. With 5
    // columns and 2 fixed at the end, a count of 2 is taken and 3 is refused.
    if (count >= 0 && m_columns - m_fixedTrailingColumns - count > 0) {
        m_fixedLeadingColumns = count;
    }
    RecomputeFixedArea();
    UpdateActiveRange();
}

void HevKrUI3DMeshHandleRep::SetFixedTrailingColumns(int count) {
    if (count >= 0 && m_columns - m_fixedLeadingColumns - count > 0) {
        m_fixedTrailingColumns = count;
    }
    RecomputeFixedArea();
    UpdateActiveRange();
}

void HevKrUI3DMeshHandleRep::SetFixedLeadingRows(int count) {
    // Same rule for the rows, checked against the trailing count now in force, so the order in
    // which the two are set can decide whether a count is accepted.
    if (count >= 0 && m_rows - m_fixedTrailingRows - count > 0) {
        m_fixedLeadingRows = count;
    }
    RecomputeFixedArea();
    UpdateActiveRange();
}

void HevKrUI3DMeshHandleRep::SetFixedTrailingRows(int count) {
    if (count >= 0 && m_rows - m_fixedLeadingRows - count > 0) {
        m_fixedTrailingRows = count;
    }
    RecomputeFixedArea();
    UpdateActiveRange();
}

// Hides the fixed margins only while it is on. Their counts are kept, and UpdateActiveRange uses
// them again when it is switched off.
void HevKrUI3DMeshHandleRep::SetEdgeModeling(bool on) {
    m_edgeModeling = on;
    UpdateActiveRange();
}

// Also changes how PickNet chooses: with line picking off, a point wins over a nearer segment.
void HevKrUI3DMeshHandleRep::SetLinePickEnabled(bool on) {
    m_segmentPickEnabled = on;
    m_rowLines->SetPickEnabled(on);
    m_columnLines->SetPickEnabled(on);
    UpdateActiveRange();
}

void HevKrUI3DMeshHandleRep::SetPreHighlightEnabled(bool on) { m_preHighlightEnabled = on; }

void HevKrUI3DMeshHandleRep::SetPointHighlightEnabled(bool on) {
    m_pointHighlightEnabled = on;
    // The points light up only if the net is highlighted as well; the last state from SetHighlight
    // is used for that.
    m_points->SetHighlight(m_highlight && on, false);
}

void HevKrUI3DMeshHandleRep::SetFixedRowsAndColumns(const std::vector<std::uint8_t>& rowFlags,
                                                    const std::vector<std::uint8_t>& columnFlags) {
    // A list that does not fit the net leaves the stored flags of its direction as they were, and
    // both directions are then applied together.
    if (rowFlags.size() == static_cast<size_t>(m_rows)) {
        m_rowFlags = rowFlags;
    }
    if (columnFlags.size() == static_cast<size_t>(m_columns)) {
        m_columnFlags = columnFlags;
    }
    ReapplyFixedRowsAndColumns();
}

// Shows the stored flags again on the present drawables, which change only where their state
// differs.
void HevKrUI3DMeshHandleRep::ReapplyFixedRowsAndColumns() {
    m_rowLines->SetFixedFlags(m_rowFlags);
    m_columnLines->SetFixedFlags(m_columnFlags);
    m_points->SetFixedRowsAndColumns(m_rowFlags, m_columnFlags);
}

void HevKrUI3DMeshHandleRep::ApplySelection(const std::vector<std::uint8_t>& mask, bool pickedOnPoint) {
    m_selection = mask;
    const auto count = std::count_if(mask.begin(), mask.end(), [](std::uint8_t v) { return v != 0; });
    // Limits the loop to the net when the mask is longer. For a net without columns the limit is
    // zero, so the divisions by the column count below are not reached.
    const size_t n = std::min(mask.size(), static_cast<size_t>(m_rows) * m_columns);
    const bool emphasis = pickedOnPoint || !m_selectionMadeOnPick;
    for (size_t k = 0; k < n; ++k) {
        // With pre-highlighting off, a single selected point is not lit, but two or more are.
        // Points outside the selection are always reset, so an old highlight does not stay behind.
        if (m_preHighlightEnabled || count > 1 || mask[k] == 0) {
            m_points->SetPointPreHighlight(static_cast<int>(k / m_columns), static_cast<int>(k % m_columns),
                                           mask[k] != 0, emphasis);
        }
    }
}

void HevKrUI3DMeshHandleRep::SetNetHighlight(bool on) {
    m_rowLines->SetNetHighlight(on);
    m_columnLines->SetNetHighlight(on);
}

void HevKrUI3DMeshHandleRep::MarkPoints(bool singlePoint, bool alongRow, int row, int column, int pointType) {
    if (singlePoint) {
        m_points->MarkPoint(row, column, pointType);
    } else {
        m_points->MarkRowOrColumn(alongRow, alongRow ? row : column, pointType);
    }
}

void HevKrUI3DMeshHandleRep::ClearPointMarks() { m_points->ClearPointMarks(); }

bool HevKrUI3DMeshHandleRep::PickNet(const Krx3DPoint& cursor, int& row, int& column, bool& onPoint, bool& alongRow,
                                     Krx3DPoint& picked, double& endFlag) {
    // Cleared first, so that a miss leaves the kind at 0. The output arguments are written only on
    // a hit.
    m_pickKind = 0;
    if (m_rows * m_columns < 1 || m_points->GetRows() * m_points->GetColumns() < 1) {
        return false;
    }
    const HevKrCurrentView view;
    const Krx2DPoint screen = NetProject(view, cursor);
    // Row lines first; a column segment must be strictly nearer to win.
    int rowRow = -1, rowColumn = -1, columnRow = -1, columnColumn = -1;
    double rowT = 0.0, columnT = 0.0, rowEnd = 0.0, columnEnd = 0.0;
    Krx3DPoint rowPicked, columnPicked;
    // The limit is larger than any real screen distance, so the first segment with a foot under
    // the cursor is taken. The row distance then becomes the limit for the columns.
    const double rowDistance = m_rowLines->PickLine(view, screen, 1e21, rowRow, rowColumn, rowT, rowEnd, rowPicked);
    const double columnDistance =
        m_columnLines->PickLine(view, screen, rowDistance, columnRow, columnColumn, columnT, columnEnd, columnPicked);
    const bool columnsWon = columnDistance < rowDistance;
    const double lineDistance = columnsWon ? columnDistance : rowDistance;
    // The row index is still -1 if no row segment was found, which tells a hit from the untouched
    // limit.
    const bool segmentFound = columnsWon || rowRow >= 0;

    int pointRow = 0, pointColumn = 0;
    double pointDistance = 0.0;
    const bool hasPoint = m_points->PickPoint(view, screen, pointRow, pointColumn, pointDistance);
    // With line picking on, the point must be strictly nearer than the best segment, so a tie goes
    // to the segment. With it off, any point at a usable distance wins, and 1e20 only rules out an
    // infinite one.
    const bool pointWins = hasPoint && (m_segmentPickEnabled ? pointDistance < lineDistance : pointDistance < 1e20);
    if (!pointWins && !segmentFound) {
        return false;
    }
    if (pointWins) {
        onPoint = true;
        // Even for a point, the direction of the nearest segment is reported. If no segment was
        // found it counts as along the row, with kind 1.
        alongRow = !columnsWon;
        row = pointRow;
        column = pointColumn;
        m_pickedPoint = m_points->GetPoint(pointRow, pointColumn);
        m_pickKind = columnsWon ? 3 : 1;
        if (m_preHighlightEnabled) {
            m_points->SetPointPreHighlight(row, column, true, true);
        }
    } else {
        onPoint = false;
        alongRow = !columnsWon;
        row = columnsWon ? columnRow : rowRow;
        column = columnsWon ? columnColumn : rowColumn;
        const double t = columnsWon ? columnT : rowT;
        m_endFlag = columnsWon ? columnEnd : rowEnd;
        m_pickedPoint = columnsWon ? columnPicked : rowPicked;
        // Kinds 1 and 2 are the first and second half of a row segment, 3 and 4 those of a column
        // segment: 0.3 along a row gives 1, 0.7 along a column gives 4.
        m_pickKind = columnsWon ? (t < 0.5 ? 3 : 4) : (t < 0.5 ? 1 : 2);
        if (m_preHighlightEnabled) {
            HevKrUI3DMeshLinesRep& family = columnsWon ? *m_columnLines : *m_rowLines;
            family.SetSegmentPreHighlight(row, column, true);
            // The end nearer the cursor is lit too. For a row segment at row 2, column 1 with the
            // flag at 1, that is the point (2,2); for a column segment it would be (3,1).
            const bool second = m_endFlag == 1.0;
            const int endRow = row + (columnsWon && second ? 1 : 0);
            const int endColumn = column + (!columnsWon && second ? 1 : 0);
            m_points->SetPointPreHighlight(endRow, endColumn, true,
                                           IsSelected(endRow, endColumn) && !m_selectionMadeOnPick);
        }
    }
    picked = m_pickedPoint;
    endFlag = m_endFlag;
    return true;
}

// Takes the results of the last PickNet and relies on the end flag that call stored, so it has to
// run before the next pick replaces it. A selected point keeps its highlight.
void HevKrUI3DMeshHandleRep::ClearPickHighlight(int row, int column, bool onPoint, bool alongRow) {
    if (onPoint) {
        if (!IsSelected(row, column)) {
            m_points->SetPointPreHighlight(row, column, false, false);
        }
        return;
    }
    (alongRow ? *m_rowLines : *m_columnLines).SetSegmentPreHighlight(row, column, false);
    const bool second = m_endFlag == 1.0;
    const int endRow = row + (!alongRow && second ? 1 : 0);
    const int endColumn = column + (alongRow && second ? 1 : 0);
    // The end point stays lit only if it is selected and that selection was not made by the pick
    // itself.
    if (!(IsSelected(endRow, endColumn) && !m_selectionMadeOnPick)) {
        m_points->SetPointPreHighlight(endRow, endColumn, false, false);
    }
}

void HevKrUI3DMeshHandleRep::UpdateActiveRange() {
    HevKrUI3DMeshLinesRep* families[2] = {m_rowLines.Get(), m_columnLines.Get()};
    // Edge modelling comes first and ignores the fixed margins; without either, everything is
    // active.
    if (m_edgeModeling) {
        m_points->SetEdgeModeling(true);
        for (auto* f : families) {
            f->SetEdgeModeling(true);
        }
        return;
    }
    if (!m_fixedArea) {
        m_points->SetAllActive();
        for (auto* f : families) {
            f->SetAllActive();
        }
        return;
    }
    // Both bounds are included: with 6 columns, 1 fixed at the start and 2 at the end, columns 1
    // to 3 are active.
    const int firstColumn = m_fixedLeadingColumns, lastColumn = m_columns - m_fixedTrailingColumns - 1;
    const int firstRow = m_fixedLeadingRows, lastRow = m_rows - m_fixedTrailingRows - 1;
    m_points->SetActiveRange(firstColumn, firstRow, lastColumn, lastRow);
    for (auto* f : families) {
        f->SetActiveRange(firstColumn, firstRow, lastColumn, lastRow);
    }
}

void HevKrUI3DMeshHandleRep::SetHighlight(int active, int dim) {
    // Stored so that SetPointHighlightEnabled can later work out the points' state without a new
    // highlight call.
    m_highlight = active != 0;
    m_rowLines->SetHighlight(active, dim);
    m_columnLines->SetHighlight(active, dim);
    m_points->SetHighlight(m_highlight && m_pointHighlightEnabled, dim);
    HevKrUI3DHandleRep::SetHighlight(active, dim);
}

// Does nothing on purpose of the override: a colour given to the net as a whole does not reach the
// points or lines.
void HevKrUI3DMeshHandleRep::SetColor(int, int, int) {}

void HevKrUI3DMeshHandleRep::ResetTransform(int symbol) { m_points->ResetTransform(symbol); }

// The type is checked before the static cast; null or a drawable of another type gives null.
HevKrRefPtr<HevKrUI3DMeshHandleRep> CastToMeshHandleRep(const HevKrRefPtr<HevKrUI3DHandleRep>& drawable) {
    if (!drawable || !drawable->IsA(HevKrUI3DMeshHandleRep::StaticTypeDescriptor())) {
        return nullptr;
    }
    return HevKrRefPtr<HevKrUI3DMeshHandleRep>(static_cast<HevKrUI3DMeshHandleRep*>(drawable.Get()));
}

// The length depends on the place as well as the vector, as a perspective view shows the same
// vector shorter further away. Without an active view both ends project to (0, 0) and the result
// is 0.
double ScreenLengthAt(const Krx3DPoint& point, const Krx3DVector& vector) {
    const HevKrCurrentView view;
    return NetScreenDistance(NetProject(view, point), NetProject(view, point + vector));
}

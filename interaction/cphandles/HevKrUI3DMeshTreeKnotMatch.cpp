// The edge matching of control nets (one net's edge, or one of its corner
// points, laid onto a neighbour's edge) and the per-point directions a
// joined tool moves its points along. All of it reads and writes the knot's
// net through GetNetPoint and SetNetPoint, so it serves leaves and joined
// nets alike.
#include <algorithm>
#include <cmath>
#include <limits>

#include "interaction/cphandles/HevKrUI3DMeshTreeKnot.h"
#include "kernel/primitives/Krx3DLine.h"

namespace {
namespace knot_match {

// Coinciding points of a net that closes on itself lie closer than this.
constexpr double kSeamDistance = 0.001;
// The smallest cosine of a normal's turn that still lengthens a move.
constexpr double kMinimumCosine = 1.745329252e-5;
// Lines shorter than this have no direction.
constexpr double kNoLength = 1e-12;

bool AllDefined(const std::vector<Krx3DPoint>& points) {
    return std::all_of(points.begin(), points.end(), [](const Krx3DPoint& p) { return p.IsDefined(); });
}

// A neighbour's edge points and the row inside them, laid the way of this
// net's edge (turned round when reversed). The inner row counts only when
// it is as long as the edge.
struct OrientedRows {
    std::vector<Krx3DPoint> edge;
    std::vector<Krx3DPoint> inner;
    bool withInner = false;
};

OrientedRows Oriented(const std::vector<Krx3DPoint>& edgePoints, const std::vector<Krx3DPoint>& innerPoints,
                      bool reversed) {
    OrientedRows rows{edgePoints, innerPoints, innerPoints.size() == edgePoints.size()};
    if (reversed) {
        std::reverse(rows.edge.begin(), rows.edge.end());
        if (rows.withInner) {
            std::reverse(rows.inner.begin(), rows.inner.end());
        }
    }
    return rows;
}

// The largest squared distance between point k of a and point k of b (b
// walked backwards when reversed); NaN when any distance is not a number.
double LargestSquaredDistance(const std::vector<Krx3DPoint>& a, const std::vector<Krx3DPoint>& b, bool reversed) {
    const size_t n = a.size();
    double largest = 0.0;
    for (size_t k = 0; k < n; ++k) {
        const double d = a[k].SquaredDistanceTo(b[reversed ? n - 1 - k : k]);
        if (std::isnan(d)) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        largest = std::max(largest, d);
    }
    return largest;
}

// Foot of point on the line through anchor along direction; a direction of
// no length leaves the point where it is.
bool ProjectOnLine(const Krx3DPoint& anchor, const Krx3DVector& direction, Krx3DPoint& point) {
    if (!(direction.Length() > kNoLength)) {
        return false;
    }
    const Krx3DLine line(anchor, direction);
    Krx3DPoint foot;
    line.ClosestPoint(point, foot);
    point = foot;
    return true;
}

}  // namespace knot_match
}  // namespace

bool HevKrUI3DMeshTreeKnot::GetEdgePlace(int edge, int k, bool inner, int& row, int& column) const {
    const int depth = inner ? 1 : 0;
    switch (edge) {
        case 0:
            row = depth;
            column = k;
            return true;
        case 1:
            row = k;
            column = m_columns - 1 - depth;
            return true;
        case 2:
            row = m_rows - 1 - depth;
            column = m_columns - 1 - k;
            return true;
        case 3:
            row = m_rows - 1 - k;
            column = depth;
            return true;
        default:
            return false;
    }
}

int HevKrUI3DMeshTreeKnot::GetEdgePointCount(int edge) const {
    return edge == 0 || edge == 2 ? m_columns : edge == 1 || edge == 3 ? m_rows : 0;
}

bool HevKrUI3DMeshTreeKnot::CompareEdges(HevKrUI3DMeshTreeKnot* other, int ownEdge, int otherEdge, double& distance,
                                         bool& reversed, bool& sameCount) {
    int ownCount = 0, ownPatches = 0, otherCount = 0, otherPatches = 0;
    std::vector<Krx3DPoint> own, theirs;
    GetEdgePoints(ownEdge, ownCount, ownPatches, own);
    other->GetEdgePoints(otherEdge, otherCount, otherPatches, theirs);
    if (own.empty() || theirs.empty()) {
        return false;
    }
    sameCount = own.size() == theirs.size();
    if (!sameCount) {
        // Edges of different point counts are compared by their end points.
        if (own.size() < 2 || theirs.size() < 2) {
            return false;
        }
        own = {own.front(), own.back()};
        theirs = {theirs.front(), theirs.back()};
    }
    if (ownPatches != otherPatches) {
        return false;
    }
    const double s = knot_match::LargestSquaredDistance(own, theirs, false);
    const double r = knot_match::LargestSquaredDistance(own, theirs, true);
    if (std::isnan(s) || std::isnan(r)) {
        return false;
    }
    distance = std::min(s, r);
    reversed = s > r;
    return true;
}

bool HevKrUI3DMeshTreeKnot::FindClosestEdge(HevKrUI3DMeshTreeKnot* other, double& best, int ownEdge, int& otherEdge,
                                            bool& reversed) {
    if (other == nullptr || m_rows < 2 || m_columns < 2 || ownEdge < 0 || ownEdge > 3) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < 4; ++i) {
        double d = 0.0;
        bool rev = false, selectable = false;
        if (!CompareEdges(other, ownEdge, i, d, rev, selectable) || !(d < best)) {
            continue;
        }
        // An edge of another point count lowers the best distance without
        // being chosen: a farther candidate cannot win after it.
        reversed = rev;
        best = d;
        if (selectable) {
            otherEdge = i;
            found = true;
        }
    }
    return found;
}

bool HevKrUI3DMeshTreeKnot::FindClosestCornerEdge(HevKrUI3DMeshTreeKnot* other, double& best, int row, int column,
                                                  int& otherEdge, bool& fromRowEdge, bool& reversed) {
    if (other == nullptr || m_rows < 2 || m_columns < 2) {
        return false;
    }
    const int rowEdge = row == 0 ? 0 : row == m_rows - 1 ? 2 : -1;
    const int columnEdge = column == 0 ? 3 : column == m_columns - 1 ? 1 : -1;
    bool found = false;
    for (int i = 0; i < 4; ++i) {
        for (const int own : {rowEdge, columnEdge}) {
            double d = 0.0;
            bool rev = false, sameCount = false;
            if (own < 0 || !CompareEdges(other, own, i, d, rev, sameCount) || !(d < best)) {
                continue;
            }
            reversed = rev;
            best = d;
            fromRowEdge = own == rowEdge;
            otherEdge = i;
            found = true;
        }
    }
    return found;
}

void HevKrUI3DMeshTreeKnot::SetEdgePoints(int edge, bool reversed, bool ratio, bool average,
                                          const std::vector<Krx3DPoint>& edgePoints,
                                          const std::vector<Krx3DPoint>& innerPoints) {
    auto [p, q, withInner] = knot_match::Oriented(edgePoints, innerPoints, reversed);
    const int n = GetEdgePointCount(edge);
    // A list that does not fit the edge, or holds points that are not
    // numbers, writes nothing.
    if (n < 1 || static_cast<int>(p.size()) != n || !knot_match::AllDefined(p) ||
        (withInner && !knot_match::AllDefined(q))) {
        return;
    }
    for (int k = 0; k < n; ++k) {
        int r = 0, c = 0;
        GetEdgePlace(edge, k, false, r, c);
        Krx3DPoint x;
        if (average && GetNetPoint(r, c, x)) {
            p[static_cast<size_t>(k)] = (x + p[static_cast<size_t>(k)]) / 2.0;
        }
        SetNetPoint(r, c, p[static_cast<size_t>(k)]);
    }
    // The inner row exists only with at least 2 rows and 2 columns.
    if (!withInner || m_rows < 2 || m_columns < 2) {
        return;
    }
    std::vector<Krx3DPoint> current(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        int r = 0, c = 0;
        GetEdgePlace(edge, k, true, r, c);
        GetNetPoint(r, c, current[static_cast<size_t>(k)]);
    }
    AdjustInnerRow(ratio, average, p, current, q);
    for (int k = 0; k < n; ++k) {
        int r = 0, c = 0;
        GetEdgePlace(edge, k, true, r, c);
        SetNetPoint(r, c, current[static_cast<size_t>(k)]);
    }
}

void HevKrUI3DMeshTreeKnot::AdjustInnerRow(bool ratio, bool average, const std::vector<Krx3DPoint>& edgePoints,
                                           std::vector<Krx3DPoint>& innerPoints,
                                           const std::vector<Krx3DPoint>& targetPoints) {
    const size_t n = edgePoints.size();
    if (n == 0 || innerPoints.size() != n || targetPoints.size() != n) {
        return;
    }
    std::vector<double> q(n, 0.0);
    double sum = 0.0;
    bool ratiosDefined = true;
    for (size_t k = 0; k < n; ++k) {
        const Krx3DPoint& e = edgePoints[k];
        const Krx3DPoint& t = targetPoints[k];
        Krx3DPoint& i = innerPoints[k];
        // Meeting half way the line keeps the target side's direction from
        // the current inner point; otherwise it runs through the target.
        knot_match::ProjectOnLine(e, average ? t - i : t - e, i);
        const double targetDistance = t.DistanceTo(e);
        q[k] = i.DistanceTo(e) / targetDistance;
        if (!(targetDistance > knot_match::kNoLength) || !std::isfinite(q[k]) || !(q[k] > 0.0)) {
            ratiosDefined = false;
        }
        sum += q[k];
    }
    // The same ratio of the target side's distances for every inner point;
    // a ratio that cannot be formed leaves the projected points.
    if (!ratio || !ratiosDefined) {
        return;
    }
    const double mean = sum / static_cast<double>(n);
    for (size_t k = 0; k < n; ++k) {
        const Krx3DPoint& e = edgePoints[k];
        innerPoints[k] = e + (innerPoints[k] - e) * (mean / q[k]);
    }
}

void HevKrUI3DMeshTreeKnot::MatchNetPoint(int row, int column, bool fromRowEdge, bool reversed,
                                          const std::vector<Krx3DPoint>& edgePoints,
                                          const std::vector<Krx3DPoint>& innerPoints) {
    auto [p, q, withInner] = knot_match::Oriented(edgePoints, innerPoints, reversed);
    Krx3DPoint x;
    if (p.empty() || !GetNetPoint(row, column, x)) {
        return;
    }
    size_t nearest = p.size();
    double best = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < p.size(); ++k) {
        const double d = p[k].SquaredDistanceTo(x);
        if (d < best) {
            best = d;
            nearest = k;
        }
    }
    if (nearest == p.size()) {
        return;
    }
    SetNetPoint(row, column, p[nearest]);
    if (!withInner || !q[nearest].IsDefined()) {
        return;
    }
    int r = -1, c = -1;
    if (row == 0 && fromRowEdge) {
        r = 1;
        c = column;
    } else if (column == m_columns - 1 && !fromRowEdge) {
        r = row;
        c = m_columns - 2;
    } else if (row == m_rows - 1 && fromRowEdge) {
        r = m_rows - 2;
        c = column;
    } else if (column == 0 && !fromRowEdge) {
        r = row;
        c = 1;
    } else {
        return;
    }
    Krx3DPoint neighbour;
    if (!GetNetPoint(r, c, neighbour)) {
        return;
    }
    if (knot_match::ProjectOnLine(p[nearest], q[nearest] - p[nearest], neighbour)) {
        SetNetPoint(r, c, neighbour);
    }
}

void HevKrUI3DMeshTreeKnot::GetNormals(std::vector<Krx3DVector>& normals) {
    const int rows = std::max(m_rows, 0);
    const int columns = std::max(m_columns, 0);
    normals.resize(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            Krx3DPoint x;
            HevKrNetPointDirections directions;
            GetNetPoint(i, j, x, &directions);
            directions[0].Normalize();
            normals[static_cast<size_t>(i * columns + j)] = directions[0];
        }
    }
}

void HevKrUI3DMeshTreeKnot::GetDirectionFields(std::vector<Krx3DVector>& tangents1,
                                               std::vector<Krx3DVector>& tangents2,
                                               std::vector<Krx3DVector>& normals, std::vector<double>& scales) {
    const int rows = std::max(m_rows, 0);
    const int columns = std::max(m_columns, 0);
    const size_t size = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    tangents1.resize(size);
    tangents2.resize(size);
    normals.resize(size);
    scales.resize(size);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            double scale = 1.0;
            Krx3DPoint x;
            HevKrNetPointDirections directions;
            GetNetPoint(i, j, x, &directions, false, &scale);
            for (Krx3DVector& v : directions) {
                v.Normalize();
            }
            if (i == 0 || i == rows - 1) {
                AverageSeamNormal(i == 0 ? rows - 1 : 0, j, x, directions[0], scale);
            }
            if (j == 0 || j == columns - 1) {
                AverageSeamNormal(i, j == 0 ? columns - 1 : 0, x, directions[0], scale);
            }
            const size_t at = static_cast<size_t>(i * columns + j);
            tangents1[at] = directions[1];
            tangents2[at] = directions[2];
            normals[at] = directions[0];
            scales[at] = scale;
        }
    }
}

void HevKrUI3DMeshTreeKnot::AverageSeamNormal(int row, int column, const Krx3DPoint& point, Krx3DVector& normal,
                                              double& scale) {
    Krx3DPoint y;
    HevKrNetPointDirections directions;
    if (!GetNetPoint(row, column, y, &directions) || !(point.DistanceTo(y) < knot_match::kSeamDistance)) {
        return;
    }
    // Both normals count alike, whatever length the tools keep them in.
    Krx3DVector other = directions[0];
    other.Normalize();
    Krx3DVector sum = normal + other;
    sum.Normalize();
    const double angle = normal.LineAngleTo(sum);
    const double cosine = std::fabs(std::cos(angle));
    if (angle > 0.0 && cosine > knot_match::kMinimumCosine) {
        normal = sum;
        scale = 1.0 / cosine;
    }
}

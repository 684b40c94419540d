// Plane adjustment of the rows and columns of a control net: the points of
// a row or column go onto a target plane or line chosen by the align plane
// type, or the row is faired or fitted by a curve. The operations work on
// the net data of the point move handle, which redraws afterwards.
//
// Point (r, c) is element r * columnCount + c. A row list is indexed by
// column, a column list by row; index is the picked segment's start in the
// list, and the nearer point of the segment is its end from a line
// parameter of 0.5 on.
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/HevKrException.h"
#include "interaction/cptools/HevKrUI3DMeshManipData.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/fitting/KrxSmoothCurve.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxPlaneFromPoints.h"

namespace {

// Points nearer than this count as the same for the plane through three
// points, and vectors shorter than this give no blended plane.
constexpr double kNear = 0.001;

int Index(const HevKrUI3DMeshManipData& data, int r, int c) { return r * data.columnCount + c; }

bool InNet(const HevKrUI3DMeshManipData& data, int r, int c) {
    return r >= 0 && r < data.rowCount && c >= 0 && c < data.columnCount &&
           Index(data, r, c) < static_cast<int>(data.points.size());
}

// The row (alongRow) or column of the net as a list.
std::vector<Krx3DPoint> Lane(const HevKrUI3DMeshManipData& data, bool alongRow, int line) {
    std::vector<Krx3DPoint> out;
    const int n = alongRow ? data.columnCount : data.rowCount;
    for (int k = 0; k < n; ++k) {
        const int r = alongRow ? line : k;
        const int c = alongRow ? k : line;
        if (InNet(data, r, c)) {
            out.push_back(data.points[static_cast<size_t>(Index(data, r, c))]);
        }
    }
    if (static_cast<int>(out.size()) != n) {
        out.clear();
    }
    return out;
}

Krx3DPoint& LanePoint(HevKrUI3DMeshManipData& data, bool alongRow, int line, int k) {
    return data.points[static_cast<size_t>(alongRow ? Index(data, line, k) : Index(data, k, line))];
}

int NearerIndex(int index, double lineParameter, int n) {
    const int k = lineParameter >= 0.5 ? index + 1 : index;
    return std::max(0, std::min(k, n - 1));
}

Krx3DPoint Foot(const Krx3DLine& line, const Krx3DPoint& p) {
    Krx3DPoint out;
    line.ClosestPoint(p, out);
    return out;
}

Krx3DPoint Project(const KrxMatPlane& plane, const Krx3DPoint& p) {
    Krx3DPoint out;
    plane.ProjectPoint(p, out);
    return out;
}

// Where the line from p to its neighbour meets the plane; the orthogonal
// projection when it does not meet it in one point.
Krx3DPoint IntersectTowards(const KrxMatPlane& plane, const Krx3DPoint& p, const Krx3DPoint& neighbour) {
    const Krx3DLine line(p, neighbour);
    if (line.GetLength() > 1e-15) {
        double t = 0.0, u = 0.0, v = 0.0;
        if (plane.IntersectLine(line, t, u, v) == 1 && std::isfinite(t)) {
            Krx3DPoint out;
            line.PointAt(t, out);
            return out;
        }
    }
    return Project(plane, p);
}

bool PlaneWithAxes(const Krx3DPoint& origin, const Krx3DVector& x, const Krx3DVector& y, KrxMatPlane& plane) {
    KrxMatPlane result;
    result.SetOrigin(origin);
    if (!result.SetAxes(x, y)) {
        return false;
    }
    plane = result;
    return true;
}

bool PlaneWithNormal(const Krx3DPoint& origin, const Krx3DVector& normal, KrxMatPlane& plane) {
    KrxMatPlane result;
    result.SetOrigin(origin);
    if (!result.SetNormal(normal)) {
        return false;
    }
    plane = result;
    return true;
}

Krx3DVector CompassNormal(const HevKrUI3DMeshManipData& data) {
    Krx3DVector n;
    data.compassPlane.GetNormal(n);
    return n;
}

Krx3DVector Unit(const Krx3DVector& v) {
    const double l = v.Length();
    return l > 0.0 ? v * (1.0 / l) : v;
}

// One pass over rows (alongRow) or columns.
void AdjustPass(HevKrUI3DMeshManipData& data, bool alongRow, bool intersect) {
    const int lanes = alongRow ? data.rowCount : data.columnCount;
    const int length = alongRow ? data.columnCount : data.rowCount;
    const int picked = alongRow ? data.row : data.column;
    const int index = alongRow ? data.column : data.row;
    const int fixStart = alongRow ? data.fixedRowsStart : data.fixedColumnsStart;
    const int fixEnd = alongRow ? data.fixedRowsEnd : data.fixedColumnsEnd;
    const int crossFixStart = alongRow ? data.fixedColumnsStart : data.fixedRowsStart;
    const int crossFixEnd = alongRow ? data.fixedColumnsEnd : data.fixedRowsEnd;
    const std::vector<Krx3DVector>& crossTangents = alongRow ? data.columnTangents : data.rowTangents;
    const bool mirrors = data.symmetryOn && (alongRow ? !data.symmetryMirrorsColumns : data.symmetryMirrorsColumns);
    const int type = data.alignPlaneType;
    int first = 0;
    int last = lanes - 1;
    if (data.adjustKind == 0) {
        first = last = picked;
    } else if (data.adjustKind == 2) {
        first = 1;
        last = lanes - 2;
    }
    int kFirst = 0;
    int kLast = length - 1;
    if (data.fixAreaOn) {
        first = std::max(first, fixStart);
        last = std::min(last, lanes - fixEnd - 1);
        kFirst = crossFixStart;
        kLast = length - crossFixEnd - 1;
    }
    if (lanes <= 0 || length <= 0 || first < 0 || last >= lanes) {
        return;
    }
    const bool lineType = type == 6 || type == 7 || type == 9;
    const bool curveType = type == 13 || type == 14;
    const int nearer = NearerIndex(index, data.lineParameter, length);

    // The plane of a lane through its nearer point, by the type.
    auto lanePlane = [&](int o, KrxMatPlane& plane) {
        const std::vector<Krx3DPoint> list = Lane(data, alongRow, o);
        if (list.empty()) {
            return false;
        }
        const int at = alongRow ? Index(data, o, nearer) : Index(data, nearer, o);
        Krx3DVector p(0.0, 0.0, 1.0);
        Krx3DVector q(1.0, 0.0, 0.0);
        if (at >= 0 && at < static_cast<int>(data.normals.size())) {
            p = data.normals[static_cast<size_t>(at)];
            if (at < static_cast<int>(crossTangents.size())) {
                q = Unit(crossTangents[static_cast<size_t>(at)]).Cross(p);
            }
        }
        return HevKrUI3DMeshTool::ComputeAdjustPlane(data, list, index, data.lineParameter, p, q, plane);
    };

    Krx3DVector firstNormal, lastNormal;
    bool blend = data.alignBlend && !lineType && !curveType && lanes > 2;
    if (blend) {
        KrxMatPlane a, b;
        blend = lanePlane(0, a) && lanePlane(lanes - 1, b);
        a.GetNormal(firstNormal);
        b.GetNormal(lastNormal);
    }
    for (int o = first; o <= last; ++o) {
        std::vector<Krx3DPoint> list = Lane(data, alongRow, o);
        if (list.empty()) {
            continue;
        }
        auto moves = [&](int k) {
            if (k < kFirst || k > kLast) {
                return false;
            }
            return data.adjustKind != 3 || data.IsSelected(alongRow ? o : k, alongRow ? k : o);
        };
        auto mirror = [&](int k) {
            if (mirrors) {
                LanePoint(data, alongRow, lanes - 1 - o, k) = data.MirrorPoint(LanePoint(data, alongRow, o, k));
            }
        };
        if (type == 13) {
            HevKrUI3DMeshTool::SmoothLine(data, alongRow, o);
            continue;
        }
        if (type == 14) {
            HevKrUI3DMeshTool::FitCurveThroughLine(data, alongRow, o, nearer);
            continue;
        }
        if (lineType) {
            Krx3DLine line;
            if (!HevKrUI3DMeshTool::ComputeAdjustLine(data, list, index, data.lineParameter, line)) {
                continue;
            }
            for (int k = 0; k < length; ++k) {
                if (moves(k)) {
                    LanePoint(data, alongRow, o, k) = Foot(line, list[static_cast<size_t>(k)]);
                    mirror(k);
                }
            }
            continue;
        }
        KrxMatPlane plane;
        bool found = false;
        if (blend && o > 0 && o < lanes - 1) {
            const Krx3DVector n = firstNormal + (lastNormal - firstNormal) * (static_cast<double>(o) / (lanes - 1));
            const Krx3DVector v = list.back() - list.front();
            const Krx3DVector w = v.Cross(n);
            if (v.Length() > kNear && w.Length() > kNear) {
                found = PlaneWithAxes(list.front(), v, w, plane);
            }
        }
        if (!found && !lanePlane(o, plane)) {
            continue;
        }
        for (int k = 0; k < length; ++k) {
            if (!moves(k)) {
                continue;
            }
            const Krx3DPoint p = list[static_cast<size_t>(k)];
            Krx3DPoint moved;
            if (intersect) {
                // The neighbour across the lane, towards the net's middle
                // for the lanes of the first half.
                int other = o - 1;
                if (o == 0) {
                    other = 1;
                } else if (o == lanes - 1) {
                    other = o - 1;
                } else if (o >= lanes / 2) {
                    other = o + 1;
                }
                if (other >= 0 && other < lanes) {
                    moved = IntersectTowards(plane, p, LanePoint(data, alongRow, other, k));
                } else {
                    moved = Project(plane, p);
                }
            } else {
                moved = Project(plane, p);
            }
            LanePoint(data, alongRow, o, k) = moved;
            mirror(k);
        }
    }
}

}  // namespace

void HevKrUI3DMeshTool::PlaneAdjustNet(HevKrUI3DMeshManipData& data, int kind, bool pointShown, int row,
                                       int column) {
    if (kind < 0 || kind > 3) {
        return;
    }
    if (kind != 3) {
        AdjustToPlanes(data, kind, pointShown);
        return;
    }
    if (pointShown) {
        const int selected = data.CountSelected();
        if (selected == 2) {
            AlignPointWithNeighbours(data, row, column, row, column, 0);
        } else if (selected == 3) {
            PlacePointOnSelectionPlane(data, row, column);
        } else {
            PlacePointOnRowAndColumnPlanes(data, row, column);
        }
        return;
    }
    int ar = -1;
    int ac = -1;
    data.GetActivePoint(ar, ac);
    AlignPointWithNeighbours(data, row, column, ar, ac, data.lineAlongRow ? 1 : 2);
}

void HevKrUI3DMeshTool::AdjustToPlanes(HevKrUI3DMeshManipData& data, int kind, bool allDirections) {
    HevKrCurrentCompass compass;
    Krx3DAxis frame;
    compass.GetAxis(frame);
    Krx3DPoint origin;
    Krx3DVector z;
    frame.GetOrigin(origin);
    frame.GetZAxis(z);
    data.compassPlane = KrxMatPlane(origin, z);
    data.compassLocked = compass.IsLocked();
    data.adjustKind = kind;
    if (data.rowCount <= 0 || data.columnCount <= 0 ||
        static_cast<int>(data.points.size()) != data.rowCount * data.columnCount) {
        return;
    }
    if (data.lineAlongRow || allDirections) {
        AdjustPass(data, true, data.alignIntersect);
    }
    if (!data.lineAlongRow || allDirections) {
        // Rows made planar above stay in their planes: their points move
        // along the row segments.
        AdjustPass(data, false, data.alignIntersect || allDirections);
    }
    if (!data.points.empty() && data.symmetryAutomatic) {
        data.ComputeSymmetryPlane();
    }
}

bool HevKrUI3DMeshTool::FitPolylinePlane(const std::vector<Krx3DPoint>& points, KrxMatPlane& plane) {
    const size_t n = points.size();
    if (n < 3) {
        return false;
    }
    Krx3DVector inner(0.0, 0.0, 0.0);
    for (size_t k = 1; k + 1 < n; ++k) {
        inner = inner + (points[k] - points[0]);
    }
    inner = inner * (1.0 / static_cast<double>(n - 2));
    return PlaneWithAxes(points[0], points[n - 1] - points[0], inner, plane);
}

bool HevKrUI3DMeshTool::ComputeAdjustPlane(HevKrUI3DMeshManipData& data, const std::vector<Krx3DPoint>& points,
                                           int index, double lineParameter, const Krx3DVector& p,
                                           const Krx3DVector& q, KrxMatPlane& plane) {
    const int n = static_cast<int>(points.size());
    if (n < 1) {
        return false;
    }
    const int k = NearerIndex(index, lineParameter, n);
    const Krx3DPoint nearer = points[static_cast<size_t>(k)];
    switch (data.alignPlaneType) {
    case 1:
        if (index < 0 || index + 1 >= n) {
            return false;
        }
        return PlaneWithAxes(nearer, points[static_cast<size_t>(index + 1)] - points[static_cast<size_t>(index)], p,
                             plane);
    case 2:
        return FitPolylinePlane(points, plane);
    case 3: {
        if (n < 3) {
            return false;
        }
        Krx3DPoint middle = nearer;
        if (middle.DistanceTo(points[0]) < kNear) {
            middle = points[1];
        } else if (middle.DistanceTo(points[static_cast<size_t>(n - 1)]) < kNear) {
            middle = points[static_cast<size_t>(n - 2)];
        }
        return PlaneWithAxes(points[0], points[static_cast<size_t>(n - 1)] - points[0], middle - points[0], plane);
    }
    case 4:
        return PlaneWithNormal(nearer, q, plane);
    case 5:
        return PlaneWithNormal(nearer, CompassNormal(data), plane);
    case 8:
        if (data.compassLocked) {
            plane = data.compassPlane;
            return true;
        }
        return PlaneWithNormal(nearer, CompassNormal(data), plane);
    case 10: {
        std::vector<Krx3DPoint> selected;
        for (int r = 0; r < data.rowCount; ++r) {
            for (int c = 0; c < data.columnCount; ++c) {
                if (InNet(data, r, c) && data.IsSelected(r, c)) {
                    selected.push_back(data.points[static_cast<size_t>(Index(data, r, c))]);
                }
            }
        }
        if (selected.size() < 3) {
            return false;
        }
        KrxPlaneFromPoints fit(selected);
        if (fit.Execute() && fit.GetStatus() == 0) {
            plane = fit.plane;
        }
        return true;
    }
    case 11: {
        KrxMatPlane best;
        if (!FitPolylinePlane(points, best)) {
            return false;
        }
        Krx3DVector normal;
        best.GetNormal(normal);
        const Krx3DVector x(1, 0, 0), y(0, 1, 0), zAxis(0, 0, 1);
        const double ax = normal.LineAngleTo(x), ay = normal.LineAngleTo(y), az = normal.LineAngleTo(zAxis);
        const Krx3DVector axis = ax < ay && ax < az ? x : (ay < az ? y : zAxis);
        return PlaneWithNormal(nearer, axis, plane);
    }
    case 12: {
        if (n < 3) {
            return false;
        }
        Krx3DPoint origin = points[0];
        Krx3DVector v = points[static_cast<size_t>(n - 1)] - points[0];
        if (index == 0) {
            v = points[1] - points[0];
        } else if (index == n - 2) {
            origin = points[static_cast<size_t>(n - 1)];
            v = points[static_cast<size_t>(n - 1)] - points[static_cast<size_t>(n - 2)];
        }
        KrxMatPlane view;
        HevKrCurrentView().GetViewPlane(view);
        Krx3DVector viewNormal;
        view.GetNormal(viewNormal);
        return PlaneWithNormal(origin, v.Cross(viewNormal), plane);
    }
    case 6:
    case 7:
    case 9:
    case 13:
    case 14:
        // Lines and curve fits have no plane.
        return false;
    default:
        if (n < 3) {
            return false;
        }
        return PlaneWithAxes(points[0], points[static_cast<size_t>(n - 1)] - points[0], p, plane);
    }
}

bool HevKrUI3DMeshTool::ComputeAdjustLine(HevKrUI3DMeshManipData& data, const std::vector<Krx3DPoint>& points,
                                          int index, double lineParameter, Krx3DLine& out) {
    const int n = static_cast<int>(points.size());
    if (n < 2 || index < 0 || index >= n) {
        return false;
    }
    const Krx3DPoint nearer = points[static_cast<size_t>(NearerIndex(index, lineParameter, n))];
    Krx3DLine line;
    switch (data.alignPlaneType) {
    case 6:
        if ((index == 0 && lineParameter < 0.5) || (index == n - 2 && lineParameter > 0.5) || index + 1 >= n) {
            line = Krx3DLine(points[0], points[static_cast<size_t>(n - 1)]);
        } else {
            line = Krx3DLine(points[static_cast<size_t>(index)], points[static_cast<size_t>(index + 1)]);
        }
        break;
    case 7:
        line = Krx3DLine(nearer, CompassNormal(data));
        break;
    case 9: {
        Krx3DPoint origin = nearer;
        if (data.compassLocked) {
            data.compassPlane.GetOrigin(origin);
        }
        line = Krx3DLine(origin, CompassNormal(data));
        break;
    }
    default:
        return false;
    }
    if (!(line.GetLength() > 1e-15)) {
        return false;
    }
    out = line;
    return true;
}

void HevKrUI3DMeshTool::FitCurveThroughLine(HevKrUI3DMeshManipData& data, bool alongRow, int line, int pickedIndex) {
    std::vector<Krx3DPoint> points = Lane(data, alongRow, line);
    const int n = static_cast<int>(points.size());
    if (n < 3) {
        return;
    }
    std::vector<Krx3DPoint> fit{points[0]};
    if (pickedIndex > 0 && pickedIndex < n - 1) {
        fit.push_back(points[static_cast<size_t>(pickedIndex)]);
    } else {
        fit.insert(fit.end(), points.begin() + 1, points.end() - 1);
    }
    fit.push_back(points[static_cast<size_t>(n - 1)]);
    std::vector<double> parameters{0.0};
    std::vector<double> coordinates;
    for (size_t k = 1; k < fit.size(); ++k) {
        parameters.push_back(parameters.back() + fit[k].DistanceTo(fit[k - 1]));
    }
    for (const Krx3DPoint& p : fit) {
        coordinates.insert(coordinates.end(), {p[0], p[1], p[2]});
    }
    const double length = parameters.back();
    if (!std::isfinite(length) || !(length > 0.0)) {
        return;
    }
    try {
        const KrxKnotVector knots(3, 0.0, length, 0.001);
        KrxMonoFormFitting fitting(knots, 3, 1, static_cast<int>(fit.size()), parameters, coordinates, 1);
        if (!fitting.Solve()) {
            return;
        }
        HevKrRefPtr<KrxNurbsMonoForm> curve;
        fitting.GetResult(curve);
        if (!curve) {
            return;
        }
        std::vector<double> xyz(static_cast<size_t>(std::max(KrxCurveEvaluationWidth(*curve), 3)), 0.0);
        for (int k = 1; k <= n - 2; ++k) {
            double t = std::numeric_limits<double>::quiet_NaN();
            curve->ClosestParameter(points[static_cast<size_t>(k)], t);
            if (!std::isfinite(t)) {
                continue;
            }
            curve->Evaluate(t, xyz.data());
            LanePoint(data, alongRow, line, k) = Krx3DPoint(xyz[0], xyz[1], xyz[2]);
        }
    } catch (const HevKrException&) {
        // The line stays as it was.
    }
}

void HevKrUI3DMeshTool::SmoothLine(HevKrUI3DMeshManipData& data, bool alongRow, int line) {
    const std::vector<Krx3DPoint> points = Lane(data, alongRow, line);
    const int n = static_cast<int>(points.size());
    if (n < 2) {
        return;
    }
    std::vector<double> coordinates;
    for (const Krx3DPoint& p : points) {
        coordinates.insert(coordinates.end(), {p[0], p[1], p[2]});
    }
    try {
        const KrxKnotVector knots(n, 0.0, 1.0, 0.001);
        KrxNurbsMonoForm reference(coordinates, knots, 3, 1, false);
        KrxNurbsMonoForm working(coordinates, knots, 3, 1, false);
        KrxSmoothCurve smoother;
        if (smoother.Smooth(&reference, &working, 1.0, 0, 6, 3, 1) < 0) {
            return;
        }
        const int count = working.GetTotalNumberOfControlPoints();
        for (int k = 0; k < count && k < n; ++k) {
            Krx3DPoint p;
            working.GetControlPoint(0, k, p);
            LanePoint(data, alongRow, line, k) = p;
        }
    } catch (const HevKrException&) {
        // The line stays as it was.
    }
}

void HevKrUI3DMeshTool::AlignPointWithNeighbours(HevKrUI3DMeshManipData& data, int r, int c, int ar, int ac,
                                                 int mode) {
    if (!InNet(data, ar, ac)) {
        return;
    }
    Krx3DLine line;
    if (mode == 0) {
        std::vector<Krx3DPoint> selected;
        for (int i = 0; i < data.rowCount; ++i) {
            for (int j = 0; j < data.columnCount; ++j) {
                if (InNet(data, i, j) && data.IsSelected(i, j)) {
                    selected.push_back(data.points[static_cast<size_t>(Index(data, i, j))]);
                }
            }
        }
        if (selected.size() != 2) {
            return;
        }
        line = Krx3DLine(selected[0], selected[1]);
    } else if (mode == 1) {
        const int s = c < ac ? -1 : 1;
        if (!InNet(data, ar, ac + 2 * s)) {
            return;
        }
        line = Krx3DLine(data.points[static_cast<size_t>(Index(data, ar, ac + s))],
                         data.points[static_cast<size_t>(Index(data, ar, ac + 2 * s))]);
    } else if (mode == 2) {
        const int s = r < ar ? -1 : 1;
        if (!InNet(data, ar + 2 * s, ac)) {
            return;
        }
        line = Krx3DLine(data.points[static_cast<size_t>(Index(data, ar + s, ac))],
                         data.points[static_cast<size_t>(Index(data, ar + 2 * s, ac))]);
    } else {
        return;
    }
    if (!(line.GetLength() > 1e-15)) {
        return;  // the two points coincide: no line
    }
    Krx3DPoint& p = data.points[static_cast<size_t>(Index(data, ar, ac))];
    p = Foot(line, p);
}

void HevKrUI3DMeshTool::PlacePointOnRowAndColumnPlanes(HevKrUI3DMeshManipData& data, int r, int c) {
    if (!InNet(data, r, c)) {
        return;
    }
    std::vector<Krx3DPoint> column;
    for (int i = 0; i < data.rowCount; ++i) {
        if (i != r) {
            column.push_back(data.points[static_cast<size_t>(Index(data, i, c))]);
        }
    }
    std::vector<Krx3DPoint> row;
    for (int j = 0; j < data.columnCount; ++j) {
        if (j != c) {
            row.push_back(data.points[static_cast<size_t>(Index(data, r, j))]);
        }
    }
    KrxMatPlane columnPlane, rowPlane;
    const bool hasColumn = FitPolylinePlane(column, columnPlane);
    const bool hasRow = FitPolylinePlane(row, rowPlane);
    Krx3DPoint& p = data.points[static_cast<size_t>(Index(data, r, c))];
    if (hasColumn && hasRow) {
        Krx3DLine line;
        if (columnPlane.IntersectPlane(rowPlane, line) == 1) {
            p = Foot(line, p);
        }
    } else if (hasColumn) {
        p = Project(columnPlane, p);
    } else if (hasRow) {
        p = Project(rowPlane, p);
    }
}

void HevKrUI3DMeshTool::PlacePointOnSelectionPlane(HevKrUI3DMeshManipData& data, int r, int c) {
    if (!InNet(data, r, c)) {
        return;
    }
    std::vector<Krx3DPoint> selected;
    for (int i = 0; i < data.rowCount; ++i) {
        for (int j = 0; j < data.columnCount; ++j) {
            if (InNet(data, i, j) && data.IsSelected(i, j)) {
                selected.push_back(data.points[static_cast<size_t>(Index(data, i, j))]);
            }
        }
    }
    KrxMatPlane plane;
    if (selected.size() != 3 ||
        !PlaneWithAxes(selected[0], selected[1] - selected[0], selected[2] - selected[0], plane)) {
        return;
    }
    Krx3DPoint& p = data.points[static_cast<size_t>(Index(data, r, c))];
    p = Project(plane, p);
}

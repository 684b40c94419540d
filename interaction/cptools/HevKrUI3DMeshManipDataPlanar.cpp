// Rows and columns of a control net that are kept in their planes: detected
// automatically or switched through the picked line, and restored after every
// move. A point lies in a plane or on a line within 0.001.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"

#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/queries/KrxPlaneFromPoints.h"

#include <algorithm>

namespace {

constexpr double kManipPlanarTolerance = 0.001;

bool FitLanePlane(const std::vector<Krx3DPoint>& pts, KrxMatPlane& plane) {
    KrxPlaneFromPoints fit(pts);
    if (!fit.Execute()) {
        return false;
    }
    plane = fit.plane;
    return true;
}

}  // namespace

void HevKrUI3DMeshManipData::EnsurePlanarSizes() {
    const size_t rows = static_cast<size_t>(std::max(0, rowCount));
    const size_t columns = static_cast<size_t>(std::max(0, columnCount));
    if (rowPlanar.size() != rows) {
        rowPlanar.resize(rows, 0);
    }
    if (rowPlanes.size() != rows) {
        rowPlanes.resize(rows);
    }
    if (columnPlanar.size() != columns) {
        columnPlanar.resize(columns, 0);
    }
    if (columnPlanes.size() != columns) {
        columnPlanes.resize(columns);
    }
}

std::vector<Krx3DPoint> HevKrUI3DMeshManipData::LanePoints(bool rowLane, int index) const {
    std::vector<Krx3DPoint> lane;
    const int cc = columnCount;
    const int count = rowLane ? cc : rowCount;
    for (int a = 0; a < count; ++a) {
        const size_t k = static_cast<size_t>(rowLane ? index * cc + a : a * cc + index);
        if (k < points.size()) {
            lane.push_back(points[k]);
        }
    }
    return lane;
}

void HevKrUI3DMeshManipData::EnablePlanarKeeping() {
    keepPlanar = true;
    DetectPlanarRows();
    KeepRowsAndColumnsPlanar();
}

void HevKrUI3DMeshManipData::DisablePlanarKeeping() {
    EnsurePlanarSizes();
    if (columnCount > 2) {
        std::fill(rowPlanar.begin(), rowPlanar.end(), 0);
    }
    if (rowCount > 2) {
        std::fill(columnPlanar.begin(), columnPlanar.end(), 0);
    }
    keepPlanar = false;
}

void HevKrUI3DMeshManipData::RecomputePlanes() {
    if (keepPlanar) {
        DetectPlanarRows();
        KeepRowsAndColumnsPlanar();
    }
}

void HevKrUI3DMeshManipData::DetectPlanarRows() {
    EnsurePlanarSizes();
    const int rc = rowCount;
    const int cc = columnCount;
    if (rc < 1 || cc < 1 || static_cast<int>(points.size()) < rc * cc) {
        return;
    }
    auto at = [&](int i, int j) { return points[static_cast<size_t>(i * cc + j)]; };
    // A flat net keeps every row and column in its one plane.
    const KrxMatPlane whole(at(0, 0), at(0, cc - 1), at(rc - 1, cc - 1));
    bool flat = true;
    for (int k = 0; k < rc * cc && flat; ++k) {
        flat = whole.DistanceTo(points[static_cast<size_t>(k)]) < kManipPlanarTolerance;
    }
    if (flat) {
        std::fill(rowPlanar.begin(), rowPlanar.end(), 1);
        std::fill(columnPlanar.begin(), columnPlanar.end(), 1);
        std::fill(rowPlanes.begin(), rowPlanes.end(), whole);
        std::fill(columnPlanes.begin(), columnPlanes.end(), whole);
        return;
    }
    auto detect = [&](bool rowLane, int index, std::vector<char>& flags, std::vector<KrxMatPlane>& planes) {
        const std::vector<Krx3DPoint> lane = LanePoints(rowLane, index);
        KrxMatPlane plane;
        if (!FitLanePlane(lane, plane)) {
            return;
        }
        bool inPlane = true;
        for (const Krx3DPoint& p : lane) {
            inPlane = inPlane && plane.DistanceTo(p) < kManipPlanarTolerance;
        }
        bool straight = lane.size() <= 2;
        if (!straight) {
            const Krx3DLine chord(lane.front(), lane.back());
            straight = true;
            for (size_t a = 1; a + 1 < lane.size() && straight; ++a) {
                straight = chord.DistanceTo(lane[a]) < kManipPlanarTolerance;
            }
        }
        const size_t k = static_cast<size_t>(index);
        if (inPlane && !straight) {
            flags[k] = 1;
            planes[k] = plane;
        } else {
            flags[k] = 0;
        }
    };
    for (int i = 0; i < rc; ++i) {
        detect(true, i, rowPlanar, rowPlanes);
    }
    for (int j = 0; j < cc; ++j) {
        detect(false, j, columnPlanar, columnPlanes);
    }
}

void HevKrUI3DMeshManipData::KeepRowsAndColumnsPlanar() {
    if (moveMode == 8) {
        // A turned net carries its planes along: only find them again.
        DetectPlanarRows();
        return;
    }
    EnsurePlanarSizes();
    const int rc = rowCount;
    const int cc = columnCount;
    if (static_cast<int>(points.size()) < rc * cc) {
        return;
    }
    KrxMatPlane viewPlane;
    HevKrCurrentView view;
    view.GetViewPlane(viewPlane);
    Krx3DVector viewNormal;
    viewPlane.GetNormal(viewNormal);
    for (int r = 0; r < rc; ++r) {
        for (int c = 0; c < cc; ++c) {
            Krx3DPoint& p = points[static_cast<size_t>(r * cc + c)];
            const bool inRow = rowPlanar[static_cast<size_t>(r)] != 0;
            const bool inColumn = columnPlanar[static_cast<size_t>(c)] != 0;
            const KrxMatPlane& rowPlane = rowPlanes[static_cast<size_t>(r)];
            const KrxMatPlane& columnPlane = columnPlanes[static_cast<size_t>(c)];
            Krx3DPoint moved = p;
            if (inRow && inColumn) {
                Krx3DLine meet;
                const int kind = rowPlane.IntersectPlane(columnPlane, meet);
                if (kind == 1) {
                    meet.ClosestPoint(p, moved);
                } else if (kind == 2) {
                    // One plane for both: the point slides along the viewing
                    // direction so that it stays under the pointer.
                    double t = 0.0;
                    double u = 0.0;
                    double v = 0.0;
                    const int hit = rowPlane.IntersectLine(Krx3DLine(p, viewNormal), t, u, v);
                    if (hit == 1) {
                        rowPlane.PointAt(u, v, moved);
                    } else if (hit == 0) {
                        rowPlane.ProjectPoint(p, moved);
                    }
                }
            } else if (inRow) {
                rowPlane.ProjectPoint(p, moved);
            } else if (inColumn) {
                columnPlane.ProjectPoint(p, moved);
            }
            p = moved;
        }
    }
}

void HevKrUI3DMeshManipData::SetPickedLinePlanar(bool on) {
    if (pointPicked) {
        return;
    }
    if (lineAlongRow) {
        SetRowPlanar(row, on);
    } else {
        SetColumnPlanar(column, on);
    }
}

void HevKrUI3DMeshManipData::SetRowPlanar(int r, bool on) {
    if (r < 0 || r >= rowCount || columnCount <= 2) {
        return;
    }
    EnsurePlanarSizes();
    rowPlanar[static_cast<size_t>(r)] = on ? 1 : 0;
    KrxMatPlane plane;
    if (on && FitLanePlane(LanePoints(true, r), plane)) {
        rowPlanes[static_cast<size_t>(r)] = plane;
    }
}

void HevKrUI3DMeshManipData::SetColumnPlanar(int c, bool on) {
    if (c < 0 || c >= columnCount || rowCount <= 2) {
        return;
    }
    EnsurePlanarSizes();
    columnPlanar[static_cast<size_t>(c)] = on ? 1 : 0;
    KrxMatPlane plane;
    if (on && FitLanePlane(LanePoints(false, c), plane)) {
        columnPlanes[static_cast<size_t>(c)] = plane;
    }
}

void HevKrUI3DMeshManipData::GetPlanarFlags(std::vector<char>& rows, std::vector<char>& columns) const {
    rows = rowPlanar;
    columns = columnPlanar;
}

bool HevKrUI3DMeshManipData::IsPlanarKeepingOn() const { return keepPlanar; }

bool HevKrUI3DMeshManipData::GetActivePointPlanarity(bool& rowIsPlanar, bool& columnIsPlanar) {
    rowIsPlanar = false;
    columnIsPlanar = false;
    if (!keepPlanar) {
        return false;
    }
    int r = -1;
    int c = -1;
    GetActivePoint(r, c);
    if (r >= 0 && r < static_cast<int>(rowPlanar.size())) {
        rowIsPlanar = rowPlanar[static_cast<size_t>(r)] != 0;
    }
    if (c >= 0 && c < static_cast<int>(columnPlanar.size())) {
        columnIsPlanar = columnPlanar[static_cast<size_t>(c)] != 0;
    }
    return rowIsPlanar || columnIsPlanar;
}

bool HevKrUI3DMeshManipData::IsPickedLinePlanar() const {
    if (pointPicked) {
        return false;
    }
    const std::vector<char>& flags = lineAlongRow ? rowPlanar : columnPlanar;
    const int index = lineAlongRow ? row : column;
    return index >= 0 && index < static_cast<int>(flags.size()) && flags[static_cast<size_t>(index)] != 0;
}

void HevKrUI3DMeshManipData::GetPlaneCrossingState(bool& rowDirectionsFree, bool& columnDirectionsFree) {
    rowDirectionsFree = true;
    columnDirectionsFree = true;
    if (!keepPlanar) {
        return;
    }
    int r = -1;
    int c = -1;
    GetActivePoint(r, c);
    if (r < 0 || c < 0 || r >= static_cast<int>(rowPlanes.size()) || c >= static_cast<int>(columnPlanes.size()) ||
        r >= static_cast<int>(rowPlanar.size()) || c >= static_cast<int>(columnPlanar.size())) {
        return;
    }
    Krx3DLine meet;
    const int kind = rowPlanes[static_cast<size_t>(r)].IntersectPlane(columnPlanes[static_cast<size_t>(c)], meet);
    if (rowPlanar[static_cast<size_t>(r)] && kind != 2) {
        columnDirectionsFree = false;
    }
    if (columnPlanar[static_cast<size_t>(c)] && kind != 2) {
        rowDirectionsFree = false;
    }
}

void HevKrUI3DMeshManipData::FitMovePlaneToNet(KrxMatPlane& plane, int r, int c) {
    if (!keepPlanar) {
        return;
    }
    const bool inRow = r >= 0 && r < static_cast<int>(rowPlanar.size()) && r < static_cast<int>(rowPlanes.size()) &&
                       rowPlanar[static_cast<size_t>(r)] != 0;
    const bool inColumn = c >= 0 && c < static_cast<int>(columnPlanar.size()) &&
                          c < static_cast<int>(columnPlanes.size()) && columnPlanar[static_cast<size_t>(c)] != 0;
    if (!inRow && !inColumn) {
        return;
    }
    Krx3DVector x;
    Krx3DVector y;
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    if (inRow && inColumn) {
        Krx3DLine meet;
        if (rowPlanes[static_cast<size_t>(r)].IntersectPlane(columnPlanes[static_cast<size_t>(c)], meet) != 1) {
            return;
        }
        Krx3DVector d;
        meet.GetDirection(d);
        plane.SetAxes(d.Cross(x).Cross(d), d.Cross(x));
        return;
    }
    if (inRow) {
        Krx3DVector n;
        rowPlanes[static_cast<size_t>(r)].GetNormal(n);
        const Krx3DVector xNew = x.Dot(n) >= 0.0 ? n : -n;
        plane.SetAxes(xNew, xNew.Cross(y).Cross(xNew));
        return;
    }
    Krx3DVector n;
    columnPlanes[static_cast<size_t>(c)].GetNormal(n);
    const Krx3DVector yNew = y.Dot(n) >= 0.0 ? n : -n;
    const Krx3DVector xNew = yNew.Cross(x.Cross(yNew));
    plane.SetAxes(xNew, yNew);
}

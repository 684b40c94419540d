// Selection, fix area and edge queries of a control net.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"

#include <algorithm>
#include <cmath>

namespace manip_selection {

// Index of (r, c) in the selection, or -1 outside the net or the flags.
long SelectionIndex(const std::vector<char>& flags, int r, int c, int rows, int columns) {
    if (r < 0 || c < 0 || r >= rows || c >= columns) {
        return -1;
    }
    const long i = static_cast<long>(r) * columns + c;
    return i < static_cast<long>(flags.size()) ? i : -1;
}

}  // namespace manip_selection

// The handle passes indices inside the net; others are ignored rather than
// written past the flags.
void HevKrUI3DMeshManipData::ClearSelection() { std::fill(selection.begin(), selection.end(), 0); }

void HevKrUI3DMeshManipData::SelectPoint(int r, int c) {
    const long i = manip_selection::SelectionIndex(selection, r, c, rowCount, columnCount);
    if (i >= 0) {
        selection[static_cast<std::size_t>(i)] = 1;
    }
}

void HevKrUI3DMeshManipData::DeselectPoint(int r, int c) {
    const long i = manip_selection::SelectionIndex(selection, r, c, rowCount, columnCount);
    if (i >= 0) {
        selection[static_cast<std::size_t>(i)] = 0;
    }
}

void HevKrUI3DMeshManipData::ToggleSelection(int r, int c) {
    const long i = manip_selection::SelectionIndex(selection, r, c, rowCount, columnCount);
    if (i >= 0) {
        char& flag = selection[static_cast<std::size_t>(i)];
        flag = flag ? 0 : 1;
    }
}

void HevKrUI3DMeshManipData::SelectOnly(int r, int c) {
    ClearSelection();
    SelectPoint(r, c);
}

void HevKrUI3DMeshManipData::SelectRange(int r0, int c0, int r1, int c1) {
    ClearSelection();
    for (int r = std::max(r0, 0); r <= r1 && r < rowCount; ++r) {
        for (int c = std::max(c0, 0); c <= c1 && c < columnCount; ++c) {
            SelectPoint(r, c);
        }
    }
}

void HevKrUI3DMeshManipData::SelectPickedLine() {
    if (pointPicked) {
        return;
    }
    if (lineAlongRow) {
        for (int c = 0; c < columnCount; ++c) {
            SelectPoint(row, c);
        }
    } else {
        for (int r = 0; r < rowCount; ++r) {
            SelectPoint(r, column);
        }
    }
}

bool HevKrUI3DMeshManipData::IsSelected(int r, int c) const {
    const long i = manip_selection::SelectionIndex(selection, r, c, rowCount, columnCount);
    return i >= 0 && selection[static_cast<std::size_t>(i)] != 0;
}

int HevKrUI3DMeshManipData::CountSelected() const {
    return static_cast<int>(std::count_if(selection.begin(), selection.end(), [](char f) { return f != 0; }));
}

void HevKrUI3DMeshManipData::GetSelection(std::vector<char>& out) const { out = selection; }

void HevKrUI3DMeshManipData::SetSelection(const std::vector<char>& flags) {
    if (flags.size() == selection.size()) {
        selection = flags;
    }
}

bool HevKrUI3DMeshManipData::ClearSelectionInFixedArea() {
    if (!fixAreaOn) {
        return false;
    }
    bool cleared = false;
    for (int r = 0; r < rowCount; ++r) {
        const bool fixedRow = r < fixedRowsStart || r >= rowCount - fixedRowsEnd;
        for (int c = 0; c < columnCount; ++c) {
            const bool fixedColumn = c < fixedColumnsStart || c >= columnCount - fixedColumnsEnd;
            const long i = manip_selection::SelectionIndex(selection, r, c, rowCount, columnCount);
            if ((fixedRow || fixedColumn) && i >= 0 && selection[static_cast<std::size_t>(i)] != 0) {
                selection[static_cast<std::size_t>(i)] = 0;
                cleared = true;
            }
        }
    }
    return cleared;
}

// A count is refused when it would leave no free column (row); a negative
// count means nothing and is refused as well.
void HevKrUI3DMeshManipData::SetFixedColumnsStart(int n) {
    if (n < 0 || columnCount - fixedColumnsEnd - n <= 0) {
        return;
    }
    fixedColumnsStart = n;
    fixAreaOn = fixedColumnsStart + fixedColumnsEnd + fixedRowsStart + fixedRowsEnd > 0;
}

void HevKrUI3DMeshManipData::SetFixedColumnsEnd(int n) {
    if (n < 0 || columnCount - fixedColumnsStart - n <= 0) {
        return;
    }
    fixedColumnsEnd = n;
    fixAreaOn = fixedColumnsStart + fixedColumnsEnd + fixedRowsStart + fixedRowsEnd > 0;
}

void HevKrUI3DMeshManipData::SetFixedRowsStart(int n) {
    if (n < 0 || rowCount - fixedRowsEnd - n <= 0) {
        return;
    }
    fixedRowsStart = n;
    fixAreaOn = fixedColumnsStart + fixedColumnsEnd + fixedRowsStart + fixedRowsEnd > 0;
}

void HevKrUI3DMeshManipData::SetFixedRowsEnd(int n) {
    if (n < 0 || rowCount - fixedRowsStart - n <= 0) {
        return;
    }
    fixedRowsEnd = n;
    fixAreaOn = fixedColumnsStart + fixedColumnsEnd + fixedRowsStart + fixedRowsEnd > 0;
}

int HevKrUI3DMeshManipData::GetEdgeOfInnerPick() const {
    if (pointPicked) {
        return -1;
    }
    if (!lineAlongRow && rowCount > 2) {
        if (row == 0 && lineParameter > 0.5) {
            return 0;
        }
        if (row == rowCount - 2 && lineParameter < 0.5) {
            return 2;
        }
        return -1;
    }
    if (columnCount <= 2) {
        return -1;
    }
    if (column == 0 && lineParameter > 0.5) {
        return 3;
    }
    if (column == columnCount - 2 && lineParameter < 0.5) {
        return 1;
    }
    return -1;
}

bool HevKrUI3DMeshManipData::GetEdgePointNearPick(int& r, int& c) const {
    r = -1;
    c = -1;
    if (pointPicked) {
        return false;
    }
    bool found = false;
    if (!lineAlongRow && rowCount > 2) {
        if (row == 0 && lineParameter < 0.5) {
            r = 0;
            c = column;
            found = true;
        } else if (row == rowCount - 2 && lineParameter > 0.5) {
            r = rowCount - 1;
            c = column;
            found = true;
        }
    }
    if (lineAlongRow && columnCount > 2) {
        if (column == 0 && lineParameter < 0.5) {
            r = row;
            c = 0;
            found = true;
        } else if (column == columnCount - 2 && lineParameter > 0.5) {
            r = row;
            c = columnCount - 1;
            found = true;
        }
    }
    return found;
}

int HevKrUI3DMeshManipData::GetEdgeOfPick(std::vector<Krx3DPoint>& edgePoints) const {
    edgePoints.clear();
    if (rowCount < 2 || columnCount < 2) {
        return -1;
    }
    // The edge's points are copied from the net: a net whose points do not
    // cover its size offers no edge.
    if (points.size() < static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(columnCount)) {
        return -1;
    }
    bool rowWise = dragDirection == 1 || dragDirection == 2;
    bool columnWise = dragDirection == 3 || dragDirection == 4;
    if (!rowWise && !columnWise && !pointPicked) {
        rowWise = lineAlongRow;
        columnWise = !lineAlongRow;
    }
    const int r = row;
    const int c = column;
    const bool innerColumn = 0 < c && c < columnCount - 1;
    const bool innerRow = 0 < r && r < rowCount - 1;
    auto takeRow = [&](int rr) {
        for (int cc = 0; cc < columnCount; ++cc) edgePoints.push_back(GetPoint(rr, cc));
    };
    auto takeColumn = [&](int cc) {
        for (int rr = 0; rr < rowCount; ++rr) edgePoints.push_back(GetPoint(rr, cc));
    };
    if (r == 0 && (innerColumn || rowWise)) {
        takeRow(0);
        return 0;
    }
    if (r == rowCount - 1 && (innerColumn || rowWise)) {
        takeRow(rowCount - 1);
        return 2;
    }
    if (c == 0 && (innerRow || columnWise)) {
        takeColumn(0);
        return 3;
    }
    if (c == columnCount - 1 && (innerRow || columnWise)) {
        takeColumn(columnCount - 1);
        return 1;
    }
    return -1;
}

namespace manip_selection {

// Unit vector of v, scaled first so that huge coordinates do not overflow;
// (1, 0, 0) for a zero or non-finite vector.
Krx3DDirection UnitOf(const Krx3DVector& v) {
    const double m = std::max({std::abs(v[0]), std::abs(v[1]), std::abs(v[2])});
    if (!(m > 0.0) || !std::isfinite(m)) {
        return {};
    }
    return Krx3DDirection(v[0] / m, v[1] / m, v[2] / m);
}

}  // namespace manip_selection

void HevKrUI3DMeshManipData::GetEdgeMiddleFrame(bool columnEdge, bool startEdge, Krx3DPoint& middle,
                                                Krx3DDirection& inward) const {
    const int h = columnCount / 2;
    const int hr = rowCount / 2;
    int ar = 0, ac = 0, br = 0, bc = 0, er = 0, ec = 0, fr = 0, fc = 0;
    if (!columnEdge) {
        ar = startEdge ? 0 : rowCount - 1;
        ac = h;
        br = ar;
        bc = h - 1;
        er = ar;
        ec = h - 1;
        fr = startEdge ? 1 : rowCount - 2;
        fc = h - 1;
        if (columnCount == 1) {
            bc = ac;
            ec = ac;
            fc = ac;
        }
        if (rowCount == 1) {
            fr = ar;
            fc = ac;
        }
    } else {
        ar = hr;
        ac = startEdge ? 0 : columnCount - 1;
        br = hr - 1;
        bc = ac;
        er = hr - 1;
        ec = ac;
        fr = hr - 1;
        fc = startEdge ? 1 : columnCount - 2;
        if (rowCount == 1) {
            br = ar;
            er = ar;
            fr = ar;
        }
        if (columnCount == 1) {
            fr = ar;
            fc = ac;
        }
    }
    const Krx3DPoint a = GetPoint(ar, ac);
    const Krx3DPoint b = GetPoint(br, bc);
    middle = a * 0.5 + b * 0.5;
    inward = manip_selection::UnitOf(GetPoint(fr, fc) - GetPoint(er, ec));
}

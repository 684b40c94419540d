// Lifecycle, registry, net input, pick state and settings of the
// manipulation data of a control net.
#include "interaction/cptools/HevKrUI3DMeshManipData.h"

#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/Krx2D.h"

#include <algorithm>
#include <list>

namespace manip_core {

// A doubly linked list: the destructor unlinks its node after a linear
// search. Function-local so that it exists before the first instance and is
// freed only after the last static one.
std::list<HevKrUI3DMeshManipData*>& Registry() {
    // The first constructor calls this before it completes, so the list is finished earlier than
    // any static instance. Statics are destroyed in reverse order, which leaves the list alive for
    // the last destructor that unlinks from it.
    static std::list<HevKrUI3DMeshManipData*> registry;
    return registry;
}

}  // namespace manip_core

HevKrUI3DMeshManipData::HevKrUI3DMeshManipData() {
    // Reserving sets capacity only. The sizes stay 0, so until the vectors are filled every lookup
    // finds no entry and gives its fallback value.
    rowParameters.reserve(30);
    columnParameters.reserve(30);
    points.reserve(100);
    normals.reserve(100);
    normalFactors.reserve(100);
    rowBackDirections.reserve(100);
    rowForwardDirections.reserve(100);
    columnBackDirections.reserve(100);
    columnForwardDirections.reserve(100);
    manip_core::Registry().push_back(this);
}

HevKrUI3DMeshManipData::~HevKrUI3DMeshManipData() {
    std::list<HevKrUI3DMeshManipData*>& registry = manip_core::Registry();
    const auto it = std::find(registry.begin(), registry.end(), this);
    if (it != registry.end()) {
        registry.erase(it);
    }
}

// Returns a snapshot, so a caller can create or destroy instances while looping over it. The
// pointers are not owned and may outlive their objects.
std::vector<HevKrUI3DMeshManipData*> HevKrUI3DMeshManipData::RegisteredInstances() {
    const std::list<HevKrUI3DMeshManipData*>& registry = manip_core::Registry();
    return {registry.begin(), registry.end()};
}

// Compares addresses and never dereferences data; null gives false. A new instance placed at the
// address of a destroyed one counts as registered.
bool HevKrUI3DMeshManipData::IsRegistered(const HevKrUI3DMeshManipData* data) {
    const std::list<HevKrUI3DMeshManipData*>& registry = manip_core::Registry();
    return std::find(registry.begin(), registry.end(), data) != registry.end();
}

void HevKrUI3DMeshManipData::SetNetSize(int rows, int columns) {
    // The shape is compared, not the number of points: going from 3 x 4 to 4 x 3 also resets the
    // selection, because the same index would then mean another point. The points themselves are
    // not resized here, so until SetPoints runs their number may not match the counts.
    if (rows != rowCount || columns != columnCount) {
        // A negative size is kept as a count but gives empty vectors.
        const std::size_t r = static_cast<std::size_t>(std::max(rows, 0));
        const std::size_t c = static_cast<std::size_t>(std::max(columns, 0));
        selection.assign(r * c, 0);
        rowPlanar.assign(r, 0);
        rowPlanes.resize(r);
        columnPlanar.assign(c, 0);
        columnPlanes.resize(c);
    }
    rowCount = rows;
    columnCount = columns;
    // A net that was empty leaves a negative pick behind; it moves to the first row or column as
    // soon as one exists.
    if (row < 0 && rows > 0) {
        row = 0;
    }
    if (column < 0 && columns > 0) {
        column = 0;
    }
    int rowLimit = rows - 1;
    int columnLimit = columns - 1;
    // A picked line is stored by its start point, so its index must leave room for the end. With 4
    // columns and a line along the row the limit is 2, the line from column 2 to 3. With a single
    // column the limit is -1 and the pick becomes negative, meaning none.
    if (!pointPicked) {
        if (lineAlongRow) {
            columnLimit = columns - 2;
        } else {
            rowLimit = rows - 2;
        }
    }
    row = std::min(row, rowLimit);
    column = std::min(column, columnLimit);
}

void HevKrUI3DMeshManipData::SetPoints(const std::vector<Krx3DPoint>& pts) { points = pts; }

void HevKrUI3DMeshManipData::GetPoints(std::vector<Krx3DPoint>& out) const { out = points; }

// Replaces the inputs only. The direction fields are not rebuilt here, and the sizes are not
// compared with the net; readers check each index instead.
void HevKrUI3DMeshManipData::SetDirectionFrames(const std::vector<Krx3DVector>& rowTangentsIn,
                                                const std::vector<Krx3DVector>& columnTangentsIn,
                                                const std::vector<Krx3DVector>& normalsIn,
                                                const std::vector<double>& normalFactorsIn) {
    rowTangents = rowTangentsIn;
    columnTangents = columnTangentsIn;
    normals = normalsIn;
    normalFactors = normalFactorsIn;
}

void HevKrUI3DMeshManipData::SetNormals(const std::vector<Krx3DVector>& normalsIn) { normals = normalsIn; }

void HevKrUI3DMeshManipData::CopyEdgePoints(int rows, int columns, int edge, std::vector<Krx3DPoint>& target) const {
    if (rows != rowCount || columns != columnCount || rows <= 0 || columns <= 0) {
        return;
    }
    // Index i of the edge's points, in order along it.
    auto copy = [&](int r, int c) {
        // The index counts through the whole net, not along the edge, so target has to be as large
        // as the net. Edge 1 of a 3 x 4 net writes entries 3, 7 and 11; all others keep their
        // values.
        const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(columnCount) +
                              static_cast<std::size_t>(c);
        if (i < points.size() && i < target.size()) {
            target[i] = points[i];
        }
    };
    switch (edge) {
        case 0:
            for (int c = 0; c < columnCount; ++c) copy(0, c);
            break;
        case 1:
            for (int r = 0; r < rowCount; ++r) copy(r, columnCount - 1);
            break;
        case 2:
            for (int c = 0; c < columnCount; ++c) copy(rowCount - 1, c);
            break;
        case 3:
            for (int r = 0; r < rowCount; ++r) copy(r, 0);
            break;
        default:
            break;
    }
}

// The indices are stored unchecked, and the active point is left alone: GetActivePoint goes on
// returning the earlier one until dragStart or hoverActive is set.
void HevKrUI3DMeshManipData::SetPick(bool pointIsPicked, bool lineIsAlongRow, int pickRow, int pickColumn,
                                     const Krx3DPoint& position, double lineParam) {
    pointPicked = pointIsPicked;
    lineAlongRow = lineIsAlongRow;
    row = pickRow;
    column = pickColumn;
    lineParameter = lineParam;
    pickPoint = position;
    // Both points start equal. SetReferencePoint later moves this one alone, so pickPoint still
    // tells which end of the line was nearer.
    referencePoint = position;
}

void HevKrUI3DMeshManipData::SetReferencePoint(const Krx3DPoint& position) { referencePoint = position; }

void HevKrUI3DMeshManipData::GetActivePoint(int& r, int& c) {
    // Past the first step the stored answer is reused. The points may change during a drag while
    // pickPoint stays, so measuring again could switch to the other end of the line.
    if (!dragStart && !hoverActive && activeRow >= 0 && activeColumn >= 0) {
        r = activeRow;
        c = activeColumn;
        return;
    }
    r = row;
    c = column;
    if (row >= 0 && column >= 0 && !pointPicked) {
        const int endRow = lineAlongRow ? row : row + 1;
        const int endColumn = lineAlongRow ? column + 1 : column;
        const std::size_t n = points.size();
        // The end never has a smaller index than the start, so testing the end against the number
        // of points covers both.
        const bool inside = row < rowCount && column < columnCount && endRow < rowCount && endColumn < columnCount &&
                            static_cast<std::size_t>(endRow) * static_cast<std::size_t>(columnCount) +
                                    static_cast<std::size_t>(endColumn) <
                                n;
        // Distances of 7 to the start and 3 to the end choose the end; a tie keeps the start.
        if (inside && (pickPoint - GetPoint(endRow, endColumn)).Length() <
                          (pickPoint - GetPoint(row, column)).Length()) {
            r = endRow;
            c = endColumn;
        }
    }
    activeRow = r;
    activeColumn = c;
}

Krx3DPoint HevKrUI3DMeshManipData::GetPoint(int r, int c) const {
    // The column needs its own test: in a 3 x 4 net (0, 4) would give index 4, which is point (1,
    // 0).
    if (r < 0 || c < 0 || r >= rowCount || c >= columnCount) {
        return {};
    }
    const std::size_t i =
        static_cast<std::size_t>(r) * static_cast<std::size_t>(columnCount) + static_cast<std::size_t>(c);
    return i < points.size() ? points[i] : Krx3DPoint();
}

namespace manip_core {

// Entry (r, c) of a per point vector of a net with the given size, or null.
template <typename T>
const T* EntryOf(const std::vector<T>& values, int r, int c, int rows, int columns) {
    // The result points into the vector and is valid only until that changes. Null lets each
    // caller choose its own fallback.
    if (r < 0 || c < 0 || r >= rows || c >= columns) {
        return nullptr;
    }
    const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c);
    return i < values.size() ? &values[i] : nullptr;
}

}  // namespace manip_core

Krx3DVector HevKrUI3DMeshManipData::GetNormal(int r, int c) const {
    const Krx3DVector* n = manip_core::EntryOf(normals, r, c, rowCount, columnCount);
    return n ? *n : Krx3DVector();
}

// For a picked line this reads the start point, even when the other end is nearer to the pick.
Krx3DVector HevKrUI3DMeshManipData::GetPickedNormal() const { return GetNormal(row, column); }

Krx3DVector HevKrUI3DMeshManipData::GetPickedCrossDirection() const { return GetCrossDirection(row, column); }

// Not const, because GetActivePoint may store a new active point.
Krx3DVector HevKrUI3DMeshManipData::GetActiveCrossDirection() {
    int r = -1;
    int c = -1;
    GetActivePoint(r, c);
    return GetCrossDirection(r, c);
}

Krx3DVector HevKrUI3DMeshManipData::GetCrossDirection(int r, int c) const {
    const Krx3DVector* d = manip_core::EntryOf(crossDirections, r, c, rowCount, columnCount);
    return d ? *d : Krx3DVector(0.0, 0.0, 1.0);
}

void HevKrUI3DMeshManipData::GetTangents(int r, int c, Krx3DVector& rowTangent, Krx3DVector& columnTangent) const {
    if (const Krx3DVector* u = manip_core::EntryOf(rowTangents, r, c, rowCount, columnCount)) {
        rowTangent = *u;
    }
    if (const Krx3DVector* v = manip_core::EntryOf(columnTangents, r, c, rowCount, columnCount)) {
        columnTangent = *v;
    }
}

// Meaningful for a line pick only. With a point picked in the last column the end lies outside the
// net and becomes the origin.
Krx3DLine HevKrUI3DMeshManipData::GetPickedLine() const {
    const Krx3DPoint start = GetPoint(row, column);
    const Krx3DPoint end = lineAlongRow ? GetPoint(row, column + 1) : GetPoint(row + 1, column);
    return {start, end};
}

// Evaluated on the current points, so the position follows the line when its ends move, unlike
// pickPoint.
Krx3DPoint HevKrUI3DMeshManipData::GetPickPositionOnLine() const {
    Krx3DPoint p;
    GetPickedLine().PointAt(lineParameter, p);
    return p;
}

void HevKrUI3DMeshManipData::SetLaw(bool along, int law) {
    if (along) {
        lawAlong = law;
    } else {
        lawAcross = law;
    }
}

void HevKrUI3DMeshManipData::SetAlignPlaneType(int type) { alignPlaneType = type; }

void HevKrUI3DMeshManipData::SetRotationAxis(const Krx3DLine& axis) { rotationAxis = axis; }

double HevKrUI3DMeshManipData::NearestPointOfOtherNets(const Krx3DPoint& position, Krx3DPoint& nearest) const {
    double best = 1e30;
    const std::list<HevKrUI3DMeshManipData*>& registry = manip_core::Registry();
    if (registry.size() < 2) {
        return best;
    }
    HevKrCurrentView view;
    Krx2DPoint target;
    view.WorldToScreen(position, target);
    for (const HevKrUI3DMeshManipData* other : registry) {
        if (other == this) {
            continue;
        }
        for (const Krx3DPoint& p : other->points) {
            Krx2DPoint screen;
            view.WorldToScreen(p, screen);
            // Measured on the screen, so depth does not count: a point far behind the position can
            // still be the nearest. The returned distance is in screen units, while nearest
            // receives the point in space.
            const double d = screen.DistanceTo(target);
            // On a tie the older net, or the earlier point within a net, wins.
            if (d < best) {
                best = d;
                nearest = p;
            }
        }
    }
    return best;
}

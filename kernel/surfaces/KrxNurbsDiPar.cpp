// The surface object: construction, copying, control points, bounding box,
// settings and the checks of the control net.
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxSurfacePatchBoxes.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/queries/KrxSurfaceNearest.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kDefaultKnotSpacing = 0.001;

// Raises a weight to at least kMinimalWeight before a coordinate is divided by it; the stored
// weight is not changed.
double SafeWeight(double w) { return std::max(w, KrxNurbsDiPar::kMinimalWeight); }

}  // namespace

// ------------------------------------------------------------ BasisBuffer

KrxNurbsDiPar::BasisBuffer::BasisBuffer(BasisBuffer&& other) noexcept
    : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity) {
    // The source must give up its block, or both buffers would own and free the same memory.
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_capacity = 0;
}

KrxNurbsDiPar::BasisBuffer& KrxNurbsDiPar::BasisBuffer::operator=(BasisBuffer&& other) noexcept {
    // Moving a buffer onto itself would otherwise free the block it is about to keep.
    if (this != &other) {
        delete[] m_data;
        m_data = other.m_data;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
    }
    return *this;
}

// Makes room for n doubles. The block only grows, and at least doubles when it does: a capacity of
// 10 becomes 20 for n = 11 but 50 for n = 50. A smaller n keeps the block and changes only the
// size.
void KrxNurbsDiPar::BasisBuffer::Resize(std::uint64_t n) {
    if (m_capacity < n) {
        // Old values are not needed: every user writes before reading.
        const std::uint64_t grown = std::max<std::uint64_t>(2 * m_capacity, n);
        delete[] m_data;
        m_data = new double[static_cast<std::size_t>(grown)];
        m_capacity = grown;
    }
    m_size = n;
}

// ----------------------------------------------------------- construction

void KrxNurbsDiPar::ResetSettings() {
    m_extrapolation = true;
    m_lambdaU = 1.0;
    m_lambdaV = 1.0;
    m_degeneratedEdge = 0;
    m_degeneratedZoneSize = 0.0;
    // The grid pointer is cleared without a delete, so this suits only a surface that owns no grid
    // yet, as in the constructors that call it. Each of them sets m_degenerationSet itself
    // afterwards.
    m_spanBoxGrid = nullptr;
    m_boundingBoxValid = false;
    ++m_editSerial;
}

KrxNurbsDiPar::KrxNurbsDiPar()
    : m_knotsU(2, 0.0, 1.0, kDefaultKnotSpacing),
      m_knotsV(2, 0.0, 1.0, kDefaultKnotSpacing),
      m_dimension(3),
      m_rational(false),
      m_net(2, 2, 3) {
    ResetSettings();
    // Constructors that get no control points from the caller set this flag to true, those that
    // take some set it to false.
    m_degenerationSet = true;
    const double corners[2][2][3] = {{{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}}, {{1.0, 1.0, 1.0}, {0.0, 1.0, 1.0}}};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            m_net.SetVector(corners[i][j], i, j);
        }
    }
}

// The net gets its size from the knot vectors; the points are left for the caller to set.
KrxNurbsDiPar::KrxNurbsDiPar(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension, bool rational)
    : m_knotsU(knotsU),
      m_knotsV(knotsV),
      m_dimension(dimension),
      m_rational(rational),
      m_net(knotsU.GetNumberOfControlPoints(), knotsV.GetNumberOfControlPoints(), dimension) {
    ResetSettings();
    m_degenerationSet = true;
}

// m_net is sized from the members and not from the arguments, whose contents have been moved away
// by then. This relies on both knot vectors being declared before m_net, since members are
// initialised in the order of their declaration.
KrxNurbsDiPar::KrxNurbsDiPar(KrxKnotVector&& knotsU, KrxKnotVector&& knotsV, int dimension, bool rational)
    : m_knotsU(std::move(knotsU)),
      m_knotsV(std::move(knotsV)),
      m_dimension(dimension),
      m_rational(rational),
      m_net(m_knotsU.GetNumberOfControlPoints(), m_knotsV.GetNumberOfControlPoints(), dimension) {
    ResetSettings();
    m_degenerationSet = true;
}

// The values are laid out as in the net: the coordinates of a point together, the V index next,
// the U index slowest. A net of 2 by 2 points with three coordinates takes 12 values; a longer
// vector is cut there.
KrxNurbsDiPar::KrxNurbsDiPar(const std::vector<double>& values, const KrxKnotVector& knotsU,
                             const KrxKnotVector& knotsV, int dimension, bool rational)
    : m_knotsU(knotsU),
      m_knotsV(knotsV),
      m_dimension(dimension),
      m_rational(rational),
      m_net(knotsU.GetNumberOfControlPoints(), knotsV.GetNumberOfControlPoints(), dimension) {
    ResetSettings();
    m_degenerationSet = false;
    // A short vector fills what it has; the rest stays 0 (never read past
    // the caller's values).
    const std::size_t count =
        std::min(values.size(), static_cast<std::size_t>(std::max(m_net.GetCount(), 0)));
    std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count), m_net.GetData());
}

// The net is taken with the sizes it has and is not compared with the knot vectors here;
// KrxNetFitsKnots makes that comparison for three coordinates.
KrxNurbsDiPar::KrxNurbsDiPar(const Krx3AxesArray& net, const KrxKnotVector& knotsU, const KrxKnotVector& knotsV,
                             int dimension, bool rational)
    : m_knotsU(knotsU), m_knotsV(knotsV), m_dimension(dimension), m_rational(rational), m_net(net) {
    ResetSettings();
    m_degenerationSet = false;
}

// The pointer carries no length, so the caller must supply a value for every entry of the net.
// With a null pointer the net is only sized.
KrxNurbsDiPar::KrxNurbsDiPar(const double* values, const KrxKnotVector& knotsU, const KrxKnotVector& knotsV,
                             int dimension, bool rational)
    : m_knotsU(knotsU),
      m_knotsV(knotsV),
      m_dimension(dimension),
      m_rational(rational),
      m_net(knotsU.GetNumberOfControlPoints(), knotsV.GetNumberOfControlPoints(), dimension) {
    ResetSettings();
    m_degenerationSet = false;
    if (values != nullptr && m_net.GetCount() > 0) {
        m_net.SetAll(values);
    }
}

// Builds the surface from a family of curves that share one knot vector, with the other knot
// vector running across them. The number of curves has to match the control points of that other
// vector for net and knots to agree; this is not tested here.
KrxNurbsDiPar::KrxNurbsDiPar(const KrxNurbsMonoForm& family, const KrxKnotVector& other, int direction)
    : m_dimension(family.GetStorageDimension()), m_rational(family.IsRational()), m_net(family.GetControlArray()) {
    ResetSettings();
    m_degenerationSet = false;
    if (direction == 1) {
        // The family runs along V, one curve per U index: (V index, U index,
        // coordinate) becomes (U index, V index, coordinate).
        m_knotsU.CopyFrom(other);
        m_knotsV.CopyFrom(family.GetKnotVectorConst());
        m_net.PermuteAxes213();
    } else {
        // The family's first net axis already runs along U, so no axes are exchanged.
        m_knotsU.CopyFrom(family.GetKnotVectorConst());
        m_knotsV.CopyFrom(other);
    }
}

// Copies geometry and settings. The grid is duplicated only on request, so the two surfaces do not
// share one. The span tree is not carried over: GetSpanTree makes one on demand.
KrxNurbsDiPar::KrxNurbsDiPar(const KrxNurbsDiPar& other, bool withSpanBoxes)
    : HevKrBaseUnknown(other),
      m_knotsU(other.m_knotsU),
      m_knotsV(other.m_knotsV),
      m_dimension(other.m_dimension),
      m_rational(other.m_rational),
      m_net(other.m_net),
      m_extrapolation(other.m_extrapolation),
      m_lambdaU(other.m_lambdaU),
      m_lambdaV(other.m_lambdaV),
      m_degenerationSet(other.m_degenerationSet),
      m_degeneratedEdge(other.m_degeneratedEdge),
      m_degeneratedZoneSize(other.m_degeneratedZoneSize) {
    m_spanBoxGrid = (withSpanBoxes && other.m_spanBoxGrid != nullptr)
                        ? new KrxSurfacePatchBoxes(*other.m_spanBoxGrid)
                        : nullptr;
}

KrxNurbsDiPar::KrxNurbsDiPar(KrxNurbsDiPar&& other) noexcept
    : HevKrBaseUnknown(),
      m_boundingBox(other.m_boundingBox),
      m_boundingBoxValid(other.m_boundingBoxValid),
      m_knotsU(std::move(other.m_knotsU)),
      m_knotsV(std::move(other.m_knotsV)),
      m_dimension(other.m_dimension),
      m_rational(other.m_rational),
      m_net(std::move(other.m_net)),
      m_extrapolation(other.m_extrapolation),
      m_lambdaU(other.m_lambdaU),
      m_lambdaV(other.m_lambdaV),
      m_degenerationSet(other.m_degenerationSet),
      m_degeneratedEdge(other.m_degeneratedEdge),
      m_degeneratedZoneSize(other.m_degeneratedZoneSize),
      m_spanBoxGrid(other.m_spanBoxGrid) {
    // The other is left without geometry: its derived data is stale.
    ++other.m_editSerial;
    // Handing over the basis buffers passes on their memory and leaves the other with empty ones
    // that grow again on use.
    for (int k = 0; k < kBasisBufferCount; ++k) {
        m_basisBuffers[k] = std::move(other.m_basisBuffers[k]);
    }
    for (int k = 0; k < kScratchVectorCount; ++k) {
        m_scratch[k] = std::move(other.m_scratch[k]);
    }
    // Ownership of the grid has passed to the new surface. Both destructors delete what they hold,
    // so the pointer must not stay here as well.
    other.m_spanBoxGrid = nullptr;
}

KrxNurbsDiPar::~KrxNurbsDiPar() {
    delete m_spanTree;
    m_spanTree = nullptr;
    delete m_spanBoxGrid;
    m_spanBoxGrid = nullptr;
}

// Deep copy onto an existing surface. The basis buffers and the span tree remain this surface's
// own; the raised edit serial makes GetSpanTree rebuild the tree for the new net.
KrxNurbsDiPar& KrxNurbsDiPar::CopyFrom(const KrxNurbsDiPar& other) {
    if (&other == this) {
        return *this;
    }
    m_knotsU.CopyFrom(other.m_knotsU);
    m_knotsV.CopyFrom(other.m_knotsV);
    m_dimension = other.m_dimension;
    m_rational = other.m_rational;
    m_net = other.m_net;
    m_extrapolation = other.m_extrapolation;
    m_lambdaU = other.m_lambdaU;
    m_lambdaV = other.m_lambdaV;
    m_degenerationSet = other.m_degenerationSet;
    m_degeneratedEdge = other.m_degeneratedEdge;
    m_degeneratedZoneSize = other.m_degeneratedZoneSize;
    KrxSurfacePatchBoxes* grid =
        other.m_spanBoxGrid != nullptr ? new KrxSurfacePatchBoxes(*other.m_spanBoxGrid) : nullptr;
    // The duplicate is made before the old grid is deleted, so a failed allocation leaves the old
    // pointer valid.
    delete m_spanBoxGrid;
    m_spanBoxGrid = grid;
    // The box is dropped instead of copied and is computed again at the next request.
    m_boundingBoxValid = false;
    ++m_editSerial;
    return *this;
}

KrxNurbsDiPar& KrxNurbsDiPar::MoveFrom(KrxNurbsDiPar& other) {
    if (&other == this) {
        return *this;
    }
    // The box travels with the net it was computed from, so a valid one need not be computed
    // again.
    m_boundingBox = other.m_boundingBox;
    m_boundingBoxValid = other.m_boundingBoxValid;
    // Both serials are raised, not copied. Each surface keeps its own span tree, and a copied
    // number could by chance equal the serial of a tree built for the former net.
    ++m_editSerial;
    ++other.m_editSerial;
    m_knotsU.MoveFrom(other.m_knotsU);
    m_knotsV.MoveFrom(other.m_knotsV);
    for (int k = 0; k < kBasisBufferCount; ++k) {
        m_basisBuffers[k] = std::move(other.m_basisBuffers[k]);
    }
    for (int k = 0; k < kScratchVectorCount; ++k) {
        m_scratch[k] = std::move(other.m_scratch[k]);
    }
    m_dimension = other.m_dimension;
    m_rational = other.m_rational;
    m_net = std::move(other.m_net);
    m_extrapolation = other.m_extrapolation;
    m_lambdaU = other.m_lambdaU;
    m_lambdaV = other.m_lambdaV;
    m_degenerationSet = other.m_degenerationSet;
    m_degeneratedEdge = other.m_degeneratedEdge;
    m_degeneratedZoneSize = other.m_degeneratedZoneSize;
    // The grid held so far describes the former net and belongs to this surface alone, so it is
    // freed before the pointer is replaced.
    delete m_spanBoxGrid;
    m_spanBoxGrid = other.m_spanBoxGrid;
    other.m_spanBoxGrid = nullptr;
    return *this;
}

// ---------------------------------------------------------- bounding box

const Krx3DBox& KrxNurbsDiPar::ComputeBoundingBox() {
    // The box is computed once and returned from then on until an edit clears the flag.
    if (m_boundingBoxValid) {
        return m_boundingBox;
    }
    // The start values are meant to be replaced by the first point. A net without points leaves
    // the inverted box from 1e30 to -1e30.
    double lo[3] = {1e30, 1e30, 1e30};
    double hi[3] = {-1e30, -1e30, -1e30};
    const int nU = m_net.GetSize1();
    const int nV = m_net.GetSize2();
    const int dim = m_net.GetSize3();
    // Up to three coordinates per point (missing ones count as 0), divided
    // by the weight (last stored value) when rational.
    const int coords = std::min(m_rational ? dim - 1 : dim, 3);
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            const double* p = m_net.GetVectorPointer(i, j);
            // A stored rational point (2, 4, 6, 2) counts as (1, 2, 3).
            const double w = m_rational ? SafeWeight(p[dim - 1]) : 1.0;
            for (int c = 0; c < 3; ++c) {
                const double x = c < coords ? p[c] / w : 0.0;
                // With the running value as first argument, a NaN coordinate loses the comparison
                // and leaves the bounds as they were.
                lo[c] = std::min(lo[c], x);
                hi[c] = std::max(hi[c], x);
            }
        }
    }
    m_boundingBox.Set(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
    m_boundingBoxValid = true;
    return m_boundingBox;
}

// -------------------------------------------------------- control points

void KrxNurbsDiPar::GetControlPoint(int i, int j, Krx3DPoint& point) const {
    // Points lie row by row with V fastest: with 4 points along V, i = 2, j = 1 and three
    // coordinates, the offset is (2 * 4 + 1) * 3 = 27. The product is formed in long long so that
    // a large net does not overflow int. The indices are not checked.
    const double* p = m_net.GetData() + (static_cast<long long>(i) * m_net.GetSize2() + j) * m_dimension;
    // Any other pairing of dimension and rationality leaves the point as the caller passed it.
    if (m_dimension == 3 && !m_rational) {
        point.Set(p[0], p[1], p[2]);
    } else if (m_dimension == 4 && m_rational) {
        const double w = SafeWeight(p[3]);
        point.Set(p[0] / w, p[1] / w, p[2] / w);
    }
}

// The vector is grown when too short and never shrunk, so only its first m_dimension entries
// belong to the point. They are the stored values: those of a rational surface are still
// multiplied by the weight.
void KrxNurbsDiPar::GetControlPoint(int i, int j, std::vector<double>& values) const {
    if (values.size() < static_cast<std::size_t>(m_dimension)) {
        values.resize(static_cast<std::size_t>(m_dimension));
    }
    GetControlPointRaw(i, j, values.data());
}

// The caller provides room for m_dimension doubles.
void KrxNurbsDiPar::GetControlPointRaw(int i, int j, double* values) const {
    const double* p = m_net.GetData() + (static_cast<long long>(i) * m_net.GetSize2() + j) * m_dimension;
    std::copy(p, p + m_dimension, values);
}

void KrxNurbsDiPar::SetControlPoint(int i, int j, const Krx3DPoint& point) {
    double* p = m_net.GetData() + (static_cast<long long>(i) * m_net.GetSize2() + j) * m_dimension;
    if (m_dimension == 3 && !m_rational) {
        point.GetCoordinates(p);
    } else if (m_dimension == 4 && m_rational) {
        // The point keeps its weight, and the new position is stored multiplied by it: moving a
        // point of weight 2 to (1, 2, 3) stores (2, 4, 6, 2).
        const double w = p[3];
        p[0] = point.GetX() * w;
        p[1] = point.GetY() * w;
        p[2] = point.GetZ() * w;
    } else {
        // Nothing was written, so neither the box flag nor the serial changes.
        return;
    }
    m_boundingBoxValid = false;
    ++m_editSerial;
}

void KrxNurbsDiPar::SetControlPoint(int i, int j, const std::vector<double>& values) {
    // A vector that is too short is ignored as a whole, so a point is never half written.
    if (values.size() < static_cast<std::size_t>(m_dimension)) {
        return;
    }
    SetControlPointRaw(i, j, values.data());
    // The raw setter leaves the box flag alone, so it is cleared here.
    m_boundingBoxValid = false;
    ++m_editSerial;
}

void KrxNurbsDiPar::SetControlPointRaw(int i, int j, const double* values) {
    double* p = m_net.GetData() + (static_cast<long long>(i) * m_net.GetSize2() + j) * m_dimension;
    std::copy(values, values + m_dimension, p);
    // The box stays marked valid (callers invalidate it after a batch), but
    // the search patches must never describe a former net.
    ++m_editSerial;
}

// Both index ranges include their last value, and the same indices are used in both surfaces, so
// the block must lie within both nets. The points pass through as positions: a rational target
// keeps its own weights, and a rational surface can be copied into a non-rational one.
void KrxNurbsDiPar::CopyControlPointBlock(int iFirst, int iLast, int jFirst, int jLast, const KrxNurbsDiPar& other) {
    for (int i = iFirst; i <= iLast; ++i) {
        for (int j = jFirst; j <= jLast; ++j) {
            Krx3DPoint p;
            other.GetControlPoint(i, j, p);
            SetControlPoint(i, j, p);
        }
    }
}

// --------------------------------------------------------------- settings

void KrxNurbsDiPar::SetLambda(double lambdaU, double lambdaV) {
    // Values below 1e-8, negative ones included, are stored as exactly 0.
    m_lambdaU = lambdaU < 1e-8 ? 0.0 : lambdaU;
    m_lambdaV = lambdaV < 1e-8 ? 0.0 : lambdaV;
}

void KrxNurbsDiPar::GetLambda(double& lambdaU, double& lambdaV) const {
    lambdaU = m_lambdaU;
    lambdaV = m_lambdaV;
}

// The values are stored as given. IsInDegeneratedZone acts on edge 2 (start of U), 4 (start of V),
// 5 (end of V) and 7 (end of U); for another number it reports no zone.
void KrxNurbsDiPar::SetDegeneration(bool isSet, int edge, double zoneSize) {
    m_degenerationSet = isSet;
    m_degeneratedEdge = edge;
    m_degeneratedZoneSize = zoneSize;
}

int KrxNurbsDiPar::IsInDegeneratedZone(const double* uv) const {
    // With edge 2, a U domain starting at 3 and a zone of 0.25, u = 3.2 gives 2 and u = 3.25 gives
    // 0, as the comparison is strict. A zone size of 0 therefore leaves out the collapsed boundary
    // itself.
    const double z = m_degeneratedZoneSize;
    const double u = uv[0];
    const double v = uv[1];
    // The zone is measured from the collapsed boundary of the actual domain
    // (the normal projection anchors its approach z inside that boundary);
    // measuring from 0 and 1 missed every pole of a surface whose domain is
    // not [0, 1].
    switch (m_degeneratedEdge) {
        case 2:
            return u < GetStartU() + z ? 2 : 0;
        case 4:
            return v < GetStartV() + z ? 4 : 0;
        case 5:
            return v > GetEndV() - z ? 5 : 0;
        case 7:
            return u > GetEndU() - z ? 7 : 0;
        default:
            return 0;
    }
}

// ------------------------------------------------------- checks of the net

bool KrxNurbsDiPar::CheckControlPoints() const {
    const int nU = m_net.GetSize1();
    const int nV = m_net.GetSize2();
    // These two layouts are tested as positions, after the division by the weight.
    const bool threeD = (m_dimension == 3 && !m_rational) || (m_dimension == 4 && m_rational);
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            if (threeD) {
                Krx3DPoint p;
                GetControlPoint(i, j, p);
                for (int c = 0; c < 3; ++c) {
                    const double x = p[c];
                    // Every number satisfies at least one of the two comparisons, infinities
                    // included, and only NaN fails both. The test rejects NaN and sets no range.
                    if (!(x >= -1.0 || x <= 1.0)) {
                        return false;
                    }
                }
            } else {
                // Other dimensions: the stored values themselves.
                const double* p = m_net.GetVectorPointer(i, j);
                for (int c = 0; c < m_dimension; ++c) {
                    if (std::isnan(p[c])) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// Looks for control polygons that turn back: two successive steps with a negative dot product, so
// more than 90 degrees apart. Direction 1 follows the points of one U index along V, any other
// value those of one V index along U. On return, total holds the backward steps of failing
// polygons, position a corner of a failing one and perPolygon one count for each visited polygon,
// for which the caller provides the room.
bool KrxNurbsDiPar::CheckControlPolygons(int direction, int* total, bool allRows, bool skipBoundary, int* position,
                                         int* perPolygon, int order) const {
    bool result = true;
    if (total != nullptr) {
        *total = 0;
    }
    if (!CheckControlPoints()) {
        // Only total has been set by now; position and perPolygon are unchanged.
        return false;
    }
    const bool fixedU = direction == 1;
    const int nU = m_net.GetSize1();
    const int nV = m_net.GetSize2();
    const int n = fixedU ? nU : nV;
    const int length = fixedU ? nV : nU;
    const int first = skipBoundary ? 1 : 0;
    const int end = skipBoundary ? n - 1 : n;
    // Without allRows the step leads from the first polygon to the last: with n = 5 and the
    // boundary included, polygons 0 and 4 are visited. The lower bound of 1 keeps the loop
    // advancing when n is 1.
    const int step = allRows ? 1 : std::max(n - 1, 1);
    // The search may stop at the first failure only if no counts were asked for.
    const bool scanAll = total != nullptr || perPolygon != nullptr;
    const int dim = m_dimension;
    int entry = 0;
    auto point = [&](int polygon, int k) {
        return fixedU ? m_net.GetVectorPointer(polygon, k) : m_net.GetVectorPointer(k, polygon);
    };
    for (int polygon = first; polygon < end; polygon += step) {
        bool marked = false;
        bool rowPasses = true;
        int count = 0;
        int positionIndex = 0;
        // Two points give the first step, but a turn needs a third, so a polygon of two points
        // passes.
        if (length >= 2) {
            const double* p0 = point(polygon, 0);
            const double* p1 = point(polygon, 1);
            // prev holds the previous difference (storage dimension values,
            // at most a handful; the net of a 3-D rational surface has 4).
            double prevSmall[8];
            std::vector<double> prevLarge;
            double* prev = prevSmall;
            if (dim > 8) {
                prevLarge.resize(static_cast<std::size_t>(dim));
                prev = prevLarge.data();
            }
            for (int c = 0; c < dim; ++c) {
                prev[c] = p1[c] - p0[c];
            }
            for (int k = 2; k < length; ++k) {
                const double* a = point(polygon, k - 1);
                const double* b = point(polygon, k);
                // Steps (1, 0, 0) and (-1, 1, 0) give -1, a backward step; a step of length zero
                // gives 0 and does not count. The stored values are used, so the weights of a
                // rational net take part as a further coordinate.
                double dot = 0.0;
                for (int c = 0; c < dim; ++c) {
                    dot += (b[c] - a[c]) * prev[c];
                }
                const bool backward = dot < 0.0;
                // The step is kept even when it went backward, so that each step is compared with
                // its direct predecessor.
                for (int c = 0; c < dim; ++c) {
                    prev[c] = b[c] - a[c];
                }
                if (backward) {
                    marked = true;
                    ++count;
                    if (position != nullptr) {
                        // k - 1 is the corner where the polygon turns. When all steps are scanned,
                        // the last such corner remains.
                        positionIndex = k - 1;
                    }
                    if (!scanAll) {
                        break;
                    }
                }
            }
        }
        if (marked) {
            // A backward step is forgiven when the row, taken as a curve and
            // raised to the given order, has none.
            HevKrRefPtr<KrxNurbsMonoForm> rowCurve =
                HevKrRefPtr<KrxNurbsMonoForm>::Adopt(GetControlRowCurve(polygon, fixedU));
            // A missing curve counts as a failure, as nothing then excuses the backward step.
            rowPasses = rowCurve && rowCurve->CheckControlPolygonElevated(order);
            // A polygon that passes does not clear the failure of an earlier
            // one.
            if (!rowPasses) {
                result = false;
            }
        }
        if (marked && !rowPasses) {
            // Each failing polygon overwrites the position, so a full scan reports the last one.
            if (position != nullptr) {
                if (fixedU) {
                    position[0] = polygon;
                    position[1] = positionIndex;
                } else {
                    position[0] = positionIndex;
                    position[1] = polygon;
                }
            }
            // Forgiven steps are not added to total, whereas perPolygon below includes them.
            if (total != nullptr) {
                *total += count;
            }
        }
        if (perPolygon != nullptr) {
            // Entries follow the order of the visits and not the polygon index: with skipBoundary,
            // entry 0 belongs to polygon 1.
            perPolygon[entry] = count;
        }
        ++entry;
        if (!scanAll && !result) {
            break;
        }
    }
    return result;
}

// ----------------------------------------------------------- queries

double KrxNurbsDiPar::ClosestPoint(const Krx3DPoint& point, double* uv, bool useStart) {
    // The work is done on a local pair, so uv keeps its values whenever -1 is returned. Without a
    // start pair the whole domain is searched; with one, the projector works from that pair and
    // the result can depend on it.
    double found[2] = {0.0, 0.0};
    if (uv == nullptr || !useStart) {
        // The nearest point of the domain: the span search straight away (a
        // projector's sample grid would only give a first guess).
        const KrxSurfaceSpanTree* tree = GetSpanTree();
        if (tree == nullptr) {
            return -1.0;
        }
        KrxSurfaceNearestSearch search;
        double distance = -1.0;
        if (search.Run(*this, *tree, point.GetData(), GetStartU(), GetEndU(), GetStartV(), GetEndV(), found,
                       distance) != KrxSurfaceNearestSearch::kFound) {
            return -1.0;
        }
        // At least three entries are needed because x, y and z are read below.
        std::vector<double> S(static_cast<std::size_t>(std::max(3, GetDimension())), 0.0);
        EvaluateRaw(found, true, true, S.data());
        // The returned distance is measured from the surface point at the found parameters, not
        // taken from the search.
        const double d = std::sqrt((point[0] - S[0]) * (point[0] - S[0]) + (point[1] - S[1]) * (point[1] - S[1]) +
                                   (point[2] - S[2]) * (point[2] - S[2]));
        if (!std::isfinite(d)) {
            return -1.0;
        }
        if (uv != nullptr) {
            uv[0] = found[0];
            uv[1] = found[1];
        }
        return d;
    }
    KrxNormalProjOnSurf projection(point, this);
    found[0] = uv[0];
    found[1] = uv[1];
    projection.ProjectPointFrom(point, found);
    // A missing foot point ends the call only when the input is not finite; otherwise the last
    // parameters are still used.
    if (projection.GetFootKind() == kFootNotFound &&
        (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]) ||
         !std::isfinite(uv[0]) || !std::isfinite(uv[1]))) {
        return -1.0;
    }
    // The projector's last parameters, whether or not a local projection
    // converged: when its foot point falls beyond the domain it stops on the
    // boundary, and the boundary point is the nearest point of the surface.
    // (A failed start projection leaves its start pair as it was, so ask the
    // projector.)
    found[0] = projection.GetU();
    found[1] = projection.GetV();
    std::vector<double> S(static_cast<std::size_t>(std::max(3, GetDimension())), 0.0);
    EvaluateRaw(found, true, true, S.data());
    const double dx = point[0] - S[0];
    const double dy = point[1] - S[1];
    const double dz = point[2] - S[2];
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Catches NaN and overflow alike, so the caller gets either a finite distance or -1.
    if (!std::isfinite(distance)) {
        return -1.0;
    }
    if (uv != nullptr) {
        uv[0] = found[0];
        uv[1] = found[1];
    }
    return distance;
}

const KrxSurfaceSpanTree* KrxNurbsDiPar::GetSpanTree() {
    // The tree is kept until the edit serial moves on. The surface owns it, so a pointer from an
    // earlier call is no longer valid once an edit is followed by another call.
    if (m_spanTree == nullptr || m_spanTree->GetSerial() != m_editSerial) {
        delete m_spanTree;
        m_spanTree = new KrxSurfaceSpanTree(*this);
        m_spanTree->SetSerial(m_editSerial);
    }
    return m_spanTree;
}

bool KrxNurbsDiPar::IsInDomain(const double* uv, double tolerance) const {
    // The comparisons are strict: with a tolerance of 0 a point on the domain's boundary counts as
    // outside. NaN fails them too.
    return GetStartU() - tolerance < uv[0] && uv[0] < GetEndU() + tolerance && GetStartV() - tolerance < uv[1] &&
           uv[1] < GetEndV() + tolerance;
}

bool KrxNurbsDiPar::IsSingleSpan() const {
    // Two knots in a direction enclose a single interval.
    return m_knotsU.GetNumberOfKnots() == 2 && m_knotsV.GetNumberOfKnots() == 2;
}

bool KrxNurbsDiPar::IsEqual(const KrxNurbsDiPar& other, double tolerance) const {
    if (m_dimension != other.m_dimension || m_net.GetCount() != other.m_net.GetCount()) {
        return false;
    }
    // The knot vectors are compared with a fixed 0.001. The caller's tolerance applies to each
    // stored net value, for a rational surface the weights included.
    if (!m_knotsU.IsEqualWithTolerance(other.m_knotsU, 0.001) ||
        !m_knotsV.IsEqualWithTolerance(other.m_knotsV, 0.001)) {
        return false;
    }
    const double* a = m_net.GetData();
    const double* b = other.m_net.GetData();
    const int count = m_net.GetCount();
    for (int k = 0; k < count; ++k) {
        // Written as a negated comparison so that a NaN difference counts as unequal.
        if (!(std::fabs(a[k] - b[k]) <= tolerance)) {
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------ span-box grid

KrxNurbsDiPar* KrxNurbsDiPar::CloneWithSpanBoxes() const { return new KrxNurbsDiPar(*this, true); }

// The grid object is created at the first call and built again in place at later ones. Setting
// control points does not renew it, so after an edit it has to be built again to match the
// surface.
int KrxNurbsDiPar::BuildSpanBoxGrid(double step, bool withDerivatives) {
    if (m_spanBoxGrid == nullptr) {
        m_spanBoxGrid = new KrxSurfacePatchBoxes();
    }
    return m_spanBoxGrid->Build(*this, step, withDerivatives);
}

// Also correct without a grid, since deleting null does nothing. The null pointer makes the
// methods below give their answers for a missing grid.
void KrxNurbsDiPar::ResetSpanBoxGrid() {
    delete m_spanBoxGrid;
    m_spanBoxGrid = nullptr;
}

// The surface keeps ownership of the grid. Without one the answer is null and step is left as it
// was.
KrxSurfacePatchBoxes* KrxNurbsDiPar::GetSpanBoxGrid(double* step) const {
    if (step != nullptr && m_spanBoxGrid != nullptr) {
        *step = m_spanBoxGrid->GetStep();
    }
    return m_spanBoxGrid;
}

int KrxNurbsDiPar::MarkSpanBoxesNearWire(KrxWire& wire, double tolerance, bool refine) {
    if (m_spanBoxGrid == nullptr) {
        return 0;
    }
    // The first pass uses a wider distance than asked for, and the refinement adds about a third
    // of the grid step: with a tolerance of 0.01 and a step of 0.3 the two distances are 0.025 and
    // 0.1102.
    const int marked = m_spanBoxGrid->MarkNearWire(wire, 2.5 * tolerance);
    if (marked > 0 && refine) {
        m_spanBoxGrid->ProjectGridOnWire(wire, tolerance + 0.334 * m_spanBoxGrid->GetStep());
        // With refinement the answer is the active count after the projection, not the count of
        // the first pass.
        return m_spanBoxGrid->GetActiveCount();
    }
    return marked;
}

bool KrxNurbsDiPar::RefineSpanBoxesNearWire(KrxWire& wire, double tolerance) {
    return m_spanBoxGrid != nullptr && m_spanBoxGrid->ProjectGridOnWire(wire, tolerance);
}

int KrxNurbsDiPar::MarkAllSpanBoxes() { return m_spanBoxGrid != nullptr ? m_spanBoxGrid->MarkAll() : 0; }

// Both surfaces need a grid of their own before this call. A result of 0 can therefore also mean
// that one was never built.
int KrxNurbsDiPar::PairSpanBoxes(KrxNurbsDiPar& other, double tolerance) {
    if (m_spanBoxGrid == nullptr || other.m_spanBoxGrid == nullptr) {
        return 0;
    }
    return m_spanBoxGrid->FindOverlaps(*other.m_spanBoxGrid, tolerance);
}

const int* KrxNurbsDiPar::GetSpanBoxPairs(int& count) const {
    // Set first so that a null answer comes with a count of 0.
    count = 0;
    return m_spanBoxGrid != nullptr ? m_spanBoxGrid->GetPairs(count) : nullptr;
}

int KrxNurbsDiPar::GetSpanBoxPartners(int cell, std::vector<int>& partners, bool first) const {
    if (m_spanBoxGrid == nullptr) {
        // Cleared so that partners from an earlier call are not taken for an answer.
        partners.clear();
        return 0;
    }
    return m_spanBoxGrid->GetPartners(cell, partners, first);
}

void KrxNurbsDiPar::GetSpanBoxCounts(int& countU, int& countV) const {
    countU = m_spanBoxGrid != nullptr ? m_spanBoxGrid->GetPatchesU() : 0;
    countV = m_spanBoxGrid != nullptr ? m_spanBoxGrid->GetPatchesV() : 0;
}

int KrxNurbsDiPar::GetSpanBoxIndex(int iu, int iv) const {
    // A missing grid gives -1, as 0 could be taken for a real index.
    return m_spanBoxGrid != nullptr ? m_spanBoxGrid->GetPatchIndex(iu, iv) : -1;
}

void KrxNurbsDiPar::GetSpanBoxRange(int cell, int& firstU, int& endU, int& firstV, int& endV) const {
    if (m_spanBoxGrid == nullptr) {
        // All zeros make both ranges empty, so a loop from first to end does nothing.
        firstU = endU = firstV = endV = 0;
        return;
    }
    m_spanBoxGrid->GetPatchRange(cell, firstU, endU, firstV, endV);
}

int KrxNurbsDiPar::GetSpanBoxGridCountU() const {
    // A count of 0 keeps loops over the samples from running when there is no grid.
    return m_spanBoxGrid != nullptr ? m_spanBoxGrid->GetSampleCountU() : 0;
}

int KrxNurbsDiPar::GetSpanBoxGridCountV() const {
    return m_spanBoxGrid != nullptr ? m_spanBoxGrid->GetSampleCountV() : 0;
}

double KrxNurbsDiPar::GetSpanBoxGridParameterU(int iu) const {
    // The 0.0 for a missing grid cannot be told from a real parameter, so ask for the sample count
    // first. The same holds for V.
    return m_spanBoxGrid != nullptr ? m_spanBoxGrid->GetParameterU(iu) : 0.0;
}

double KrxNurbsDiPar::GetSpanBoxGridParameterV(int iv) const {
    return m_spanBoxGrid != nullptr ? m_spanBoxGrid->GetParameterV(iv) : 0.0;
}

// Without a grid xyz keeps its former content and nothing reports this, so the caller has to know
// that a grid exists.
void KrxNurbsDiPar::GetSpanBoxGridPoint(int iu, int iv, double* xyz) const {
    if (m_spanBoxGrid != nullptr) {
        m_spanBoxGrid->GetPoint(iu, iv, xyz);
    }
}

// Unlike the point, the normal comes with an answer: false for a missing grid, with xyz untouched.
bool KrxNurbsDiPar::GetSpanBoxGridNormal(int iu, int iv, double* xyz) const {
    return m_spanBoxGrid != nullptr && m_spanBoxGrid->GetNormal(iu, iv, xyz);
}

bool KrxNurbsDiPar::GetSpanBoxGridValue(int iu, int iv, double& value) const {
    if (m_spanBoxGrid == nullptr) {
        // The value is set even on failure, so a caller that ignores the answer reads the marker
        // for no parameter instead of an old number.
        value = KrxSurfacePatchBoxes::kNoWireParameter;
        return false;
    }
    return m_spanBoxGrid->GetWireParameter(iu, iv, value);
}

bool KrxNurbsDiPar::GetSpanBoxGridState() const {
    // False covers both a missing grid and one that is not a search origin.
    return m_spanBoxGrid != nullptr && m_spanBoxGrid->IsSearchOrigin();
}

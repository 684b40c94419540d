// Patch-box cache: build by refinement and interpolation, pair search and the
// lookups of patches and samples.
#include "kernel/surfaces/KrxSurfacePatchBoxes.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Cuts a surface into patches, samples it, and keeps one bounding box per patch so that searches
// can discard far patches cheaply. Build refines copies of the two knot vectors, samples the
// surface at one parameter per refined control point, and turns samples back into control points
// whose extremes give the boxes. The break lists tie grid rows and columns to patches, and the
// range and index lookups read them. Narrowing by a wire changes the active flags, and the pair
// search skips inactive patches, so narrowing has to come first to have an effect. Pair queries
// then read the list of the cache that ran the search.
constexpr double kBoxStart = 7.7e17;
// Largest segment count per direction a step may ask for; beyond it the
// sample grid could not be held (and the count would not fit an int).
constexpr double kMaxSegments = 1.0e5;
// Counted in ints, not pairs: 100 ints hold 50 pairs. It caps only the room set aside at the start
// of a search; the list still grows past it.
constexpr int kPairRoom = 100;

// Segment count along one direction, 0 when the step cannot sample it.
int SegmentCount(double extent, double step) {
    // The negated comparison sends a NaN extent into this branch, where the finite test turns it
    // into 0. An extent under one and a half steps stays in one piece. With step 4, extent 5 gives
    // 1, extent 6 gives (6 + 2) / 4 = 2, and extent 10 gives 12 / 4 = 3.
    if (!(extent < 1.5 * step)) {
        const double q = (extent + 0.5 * step) / step;
        // The test runs on the double, before the cast, because converting an out-of-range or
        // non-finite double to int is undefined.
        if (!std::isfinite(q) || q > kMaxSegments) {
            return 0;
        }
        return std::max(1, static_cast<int>(q));
    }
    return 1;
}

// The knot vector refined at `segments` equally spaced parameters to
// multiplicity order - 1, of order 4 at least.
KrxKnotVector RefinedCopy(const KrxKnotVector& knots, int segments) {
    KrxKnotVector copy(knots);
    const double a = copy.GetFirstKnot();
    const double b = copy.GetLastKnot();
    const double delta = (b - a) / segments;
    // Only interior parameters are inserted: a domain 0 to 1 with 4 segments gets 0.25, 0.5 and
    // 0.75. With one segment the loop does nothing, so a copy of order 4 or more stays equal to
    // its source, which Build checks for later.
    for (int i = 1; i < segments; ++i) {
        copy.InsertKnot(a + i * delta, copy.GetOrder() - 1, 0.1 * delta);
    }
    if (copy.GetOrder() < 4) {
        copy.SetOrder(4);
    }
    return copy;
}

// Breaks of a refined knot vector: 0, then for every interior knot of
// multiplicity order - 1 or more the row after its node, then the count.
void CollectBreaks(const KrxKnotVector& knots, std::vector<int>& breaks) {
    breaks.clear();
    breaks.push_back(0);
    // Running total of the interior multiplicities; the end knots are left out. For clamped knots
    // of order 4 with one interior knot of multiplicity 3 there are 7 control points, sum becomes
    // 3, and the breaks are 0, 4, 7.
    int sum = 0;
    for (int i = 1; i < knots.GetNumberOfKnots() - 1; ++i) {
        const int m = knots.GetMultiplicity(i);
        // Knots of low multiplicity add no break but still shift the later rows, so they must be
        // summed too. At order 4, interior multiplicities 1 and then 3 give a single inner break
        // at 4 + 1 = 5.
        sum += m;
        if (m > knots.GetOrder() - 2) {
            // The node at the break is row `sum`; the patch that ends there
            // includes it, so the next one starts after it.
            breaks.push_back(sum + 1);
        }
    }
    breaks.push_back(knots.GetNumberOfControlPoints());
}

// Replaces the rows of `data` (n rows of `width` values) by the control
// points of the spline on `knots` that interpolates them at `parameters`.
bool InterpolateRows(const KrxKnotVector& knots, const std::vector<double>& parameters, double* data, int width) {
    const int n = knots.GetNumberOfControlPoints();
    const int order = knots.GetOrder();
    // The system must be square, one parameter per control point, and order <= n keeps the upper
    // limit n - order of the start column from going negative.
    if (n != static_cast<int>(parameters.size()) || order > n) {
        return false;
    }
    KrxBandedMatrix matrix(n, n, order);
    std::vector<double> basis(static_cast<std::size_t>(order));
    for (int j = 0; j < n; ++j) {
        const double t = parameters[static_cast<std::size_t>(j)];
        const bool side = (j == n - 1);
        // The span search and the basis evaluation must get the same side flag, so that the start
        // column and the basis values belong to the same span. The flag is true for the last row
        // alone.
        int start = knots.FindSpan(t, side);
        knots.EvaluateBasisRaw(t, side, basis.data());
        // Keeps the `order` entries of the row inside the n columns: with n = 7 and order 4 the
        // start lies between 0 and 3.
        start = std::min(std::max(start, 0), n - order);
        matrix.SetRowStart(j, start);
        double* row = matrix.GetRowData(j);
        for (int k = 0; k < order; ++k) {
            row[k] = basis[static_cast<std::size_t>(k)];
        }
    }
    std::vector<double> out(static_cast<std::size_t>(n) * static_cast<std::size_t>(width));
    // All `width` values of a row are solved as separate right-hand sides of one matrix. The
    // result goes to its own buffer and is copied over the data only after every value has proved
    // finite.
    if (!matrix.FactorAndSolveMultiple(data, out.data(), width, nullptr)) {
        return false;
    }
    for (double x : out) {
        if (!std::isfinite(x)) {
            return false;
        }
    }
    std::copy(out.begin(), out.end(), data);
    return true;
}

// Interpolates the grid (nu x nv x d) along U and then along V.
bool InterpolateGrid(const KrxKnotVector& knotsU, const std::vector<double>& parametersU,
                     const KrxKnotVector& knotsV, const std::vector<double>& parametersV, Krx3AxesArray& grid) {
    const int nu = grid.GetSize1();
    const int nv = grid.GetSize2();
    const int d = grid.GetSize3();
    // Each U row, with its nv * d values, counts as one row of right-hand sides. This relies on
    // the grid being stored contiguously, with V running faster than U and the components fastest.
    if (!InterpolateRows(knotsU, parametersU, grid.GetData(), nv * d)) {
        return false;
    }
    // Along V the columns become rows of a transposed copy.
    std::vector<double> t(static_cast<std::size_t>(nu) * nv * d);
    const double* g = grid.GetData();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            for (int c = 0; c < d; ++c) {
                // Node (i, j) moves from position i * nv + j to j * nu + i. With nu = 2, nv = 3, d
                // = 3, node (0, 1) moves from offset 3 to offset 6.
                t[(static_cast<std::size_t>(j) * nu + i) * d + c] = g[(static_cast<std::size_t>(i) * nv + j) * d + c];
            }
        }
    }
    // The V pass works on the results of the U pass. If it fails, the grid is left with the U pass
    // alone applied, so a caller must discard it, as Build does.
    if (!InterpolateRows(knotsV, parametersV, t.data(), nu * d)) {
        return false;
    }
    double* w = grid.GetData();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            for (int c = 0; c < d; ++c) {
                w[(static_cast<std::size_t>(i) * nv + j) * d + c] = t[(static_cast<std::size_t>(j) * nu + i) * d + c];
            }
        }
    }
    return true;
}

// A surface the cache can sample: 3-D, clamped-size knot vectors with a
// domain, a net that matches them.
bool IsSampleable(const KrxNurbsDiPar& s) {
    if (s.GetDimension() != 3) {
        return false;
    }
    const KrxKnotVector& ku = s.GetKnotVectorU();
    const KrxKnotVector& kv = s.GetKnotVectorV();
    for (const KrxKnotVector* k : {&ku, &kv}) {
        // Order 2 is the least that works with the refinement, which inserts knots to multiplicity
        // order - 1; order 1 would ask for multiplicity 0.
        if (k->GetNumberOfKnots() < 2 || k->GetOrder() < 2 || k->GetNumberOfControlPoints() < k->GetOrder()) {
            return false;
        }
        const double a = k->GetFirstKnot();
        const double b = k->GetLastKnot();
        if (!std::isfinite(a) || !std::isfinite(b) || !(b > a)) {
            return false;
        }
    }
    const Krx3AxesArray& net = s.GetControlArray();
    // Build walks the net by its own sizes and reads a fourth component for rational surfaces, so
    // the net has to agree with both knot vectors and the storage dimension.
    return net.GetSize1() == ku.GetNumberOfControlPoints() && net.GetSize2() == kv.GetNumberOfControlPoints() &&
           net.GetSize3() == s.GetStorageDimension();
}

}  // namespace

KrxSurfacePatchBoxes::KrxSurfacePatchBoxes(const KrxSurfacePatchBoxes& other) { AssignFrom(other); }

KrxSurfacePatchBoxes& KrxSurfacePatchBoxes::operator=(const KrxSurfacePatchBoxes& other) {
    // The guard is needed for more than speed: AssignFrom fills m_pairs from an iterator range of
    // the other object, and a vector must not be assigned from a range of itself.
    if (this != &other) {
        AssignFrom(other);
    }
    return *this;
}

void KrxSurfacePatchBoxes::AssignFrom(const KrxSurfacePatchBoxes& other) {
    m_withDerivatives = other.m_withDerivatives;
    m_searchOrigin = other.m_searchOrigin;
    m_sampleCountU = other.m_sampleCountU;
    m_sampleCountV = other.m_sampleCountV;
    m_patchCount = other.m_patchCount;
    m_activeCount = other.m_activeCount;
    m_patchesU = other.m_patchesU;
    m_patchesV = other.m_patchesV;
    m_pairCount = other.m_pairCount;
    m_partnerPatchesV = other.m_partnerPatchesV;
    // The step goes with the samples, so that the owner can tell whether a
    // copied cache fits the step it is asked for.
    m_step = other.m_step;
    m_active = other.m_active;
    m_boxes = other.m_boxes;
    m_breaksU = other.m_breaksU;
    m_breaksV = other.m_breaksV;
    m_parametersU = other.m_parametersU;
    m_parametersV = other.m_parametersV;
    // Copies the used part only, as the list is usually longer than its pairs: 3 pairs take 6 ints
    // however much room there is. It reads m_pairCount, which must therefore be set before this
    // line.
    m_pairs.assign(other.m_pairs.begin(), other.m_pairs.begin() + 2 * static_cast<std::ptrdiff_t>(m_pairCount));
    m_points = other.m_points;
    if (m_withDerivatives) {
        m_normals = other.m_normals;
        m_derivativesU = other.m_derivativesU;
        m_derivativesV = other.m_derivativesV;
    } else {
        // Drops arrays left from the previous contents of this object, which would not belong to
        // the copied samples.
        m_normals = Krx3AxesArray();
        m_derivativesU = Krx3AxesArray();
        m_derivativesV = Krx3AxesArray();
    }
    m_wireParameters = other.m_wireParameters;
}

// Resets sizes, flags, boxes, breaks and parameters. The step, the derivative flag, the pair list
// and the sample arrays stay, so it is the zero counts that mark the cache as empty.
void KrxSurfacePatchBoxes::Clear() {
    m_sampleCountU = m_sampleCountV = 0;
    m_patchCount = m_patchesU = m_patchesV = 0;
    m_activeCount = 0;
    m_active.clear();
    m_boxes.clear();
    m_breaksU.clear();
    m_breaksV.clear();
    m_parametersU.clear();
    m_parametersV.clear();
}

int KrxSurfacePatchBoxes::Build(const KrxNurbsDiPar& surface, double step, bool withDerivatives) {
    // The flag and the step are stored before any check, so a failed build still reports what it
    // was asked for.
    m_withDerivatives = withDerivatives;
    m_step = step;
    Clear();
    if (!(step > 0.0) || !std::isfinite(step) || !IsSampleable(surface)) {
        return 0;
    }
    double lengthU = 0.0;
    double lengthV = 0.0;
    Krx3DVector du;
    Krx3DVector dv;
    Krx3DVector dn;
    // Just the two lengths are used here; they set the number of segments in each direction.
    surface.ComputeMeanFrame(lengthU, lengthV, du, dv, dn);
    const int segmentsU = SegmentCount(lengthU, step);
    const int segmentsV = SegmentCount(lengthV, step);
    if (segmentsU == 0 || segmentsV == 0) {
        return 0;
    }
    const KrxKnotVector& knotsU = surface.GetKnotVectorU();
    const KrxKnotVector& knotsV = surface.GetKnotVectorV();
    const KrxKnotVector copyU = RefinedCopy(knotsU, segmentsU);
    const KrxKnotVector copyV = RefinedCopy(knotsV, segmentsV);
    const int nu = copyU.GetNumberOfControlPoints();
    const int nv = copyV.GetNumberOfControlPoints();
    m_parametersU.resize(static_cast<std::size_t>(nu));
    m_parametersV.resize(static_cast<std::size_t>(nv));
    for (int i = 0; i < nu; ++i) {
        // One Greville abscissa per control point makes the interpolation system square. At a knot
        // of multiplicity order - 1 the abscissa falls on the knot itself: for order 4 and a
        // triple knot at 0.5 it is (0.5 + 0.5 + 0.5) / 3 = 0.5. That puts a sample row exactly on
        // each patch border.
        m_parametersU[static_cast<std::size_t>(i)] = copyU.GetGrevilleAbscissa(i);
    }
    for (int j = 0; j < nv; ++j) {
        m_parametersV[static_cast<std::size_t>(j)] = copyV.GetGrevilleAbscissa(j);
    }
    if (withDerivatives) {
        surface.EvaluateOnGridRaw(m_parametersU.data(), nu, m_parametersV.data(), nv, m_points, &m_normals,
                                  &m_derivativesU, &m_derivativesV);
    } else {
        surface.EvaluateOnGridRaw(m_parametersU.data(), nu, m_parametersV.data(), nv, m_points);
    }
    // The evaluation reports nothing here, so a grid of the wrong size is what signals failure.
    if (m_points.GetSize1() != nu || m_points.GetSize2() != nv) {
        Clear();
        return 0;
    }

    // The breaks and patch counts must be in place before the boxes are computed, since
    // GetPatchRange reads them below.
    CollectBreaks(copyU, m_breaksU);
    CollectBreaks(copyV, m_breaksV);
    m_patchesU = static_cast<int>(m_breaksU.size()) - 1;
    m_patchesV = static_cast<int>(m_breaksV.size()) - 1;
    m_patchCount = m_patchesU * m_patchesV;
    m_boxes.assign(static_cast<std::size_t>(m_patchCount), Krx3DBox());
    m_sampleCountU = nu;
    m_sampleCountV = nv;

    // Holds when each direction stayed in one segment, had order 4 or more already, and has no
    // interior knot that makes a break. The interpolation would then only reproduce the net.
    if (copyU.IsEqual(knotsU) && copyV.IsEqual(knotsV) && m_patchCount == 1) {
        // Nothing to refine: the box of the surface's own control points.
        const Krx3AxesArray& net = surface.GetControlArray();
        const bool rational = surface.IsRational();
        Krx3DBox box;
        for (int i = 0; i < net.GetSize1(); ++i) {
            for (int j = 0; j < net.GetSize2(); ++j) {
                const double* x = net.GetVectorPointer(i, j);
                // Stored rational points are multiplied by their weight, so they are divided by
                // it; a zero weight is replaced to avoid dividing by zero.
                const double w = rational ? (x[3] != 0.0 ? x[3] : KrxNurbsDiPar::kMinimalWeight) : 1.0;
                box.AddPoint(Krx3DPoint(x[0] / w, x[1] / w, x[2] / w));
            }
        }
        m_boxes[0] = box;
    } else {
        // The control points of the surface on the refined knots bound each
        // patch (convex hull). Interpolating the samples gives them for a
        // polynomial surface; a rational one is refined in homogeneous
        // coordinates, whose interpolant is exact, and then divided out.
        if (surface.IsRational()) {
            // The same net is read as a non-rational surface with the weight as an ordinary
            // coordinate, so the evaluation returns undivided values that a spline on the refined
            // knots can reproduce.
            KrxNurbsDiPar homogeneous(surface.GetControlArray(), knotsU, knotsV, surface.GetStorageDimension(),
                                      false);
            homogeneous.EvaluateOnGridRaw(m_parametersU.data(), nu, m_parametersV.data(), nv, m_work);
        } else {
            // Works on a copy because the interpolation overwrites its grid, while m_points must
            // keep the points on the surface.
            m_work = m_points;
        }
        if (m_work.GetSize1() != nu || m_work.GetSize2() != nv ||
            !InterpolateGrid(copyU, m_parametersU, copyV, m_parametersV, m_work)) {
            Clear();
            return 0;
        }
        const int d = m_work.GetSize3();
        for (int p = 0; p < m_patchesU; ++p) {
            for (int q = 0; q < m_patchesV; ++q) {
                int r0, r1, c0, c1;
                // The range includes the row and column shared with the previous patch. That
                // control point belongs to both patches, and without it the later box could miss
                // part of its patch.
                GetPatchRange(p * m_patchesV + q, r0, r1, c0, c1);
                double lo[3] = {kBoxStart, kBoxStart, kBoxStart};
                double hi[3] = {-kBoxStart, -kBoxStart, -kBoxStart};
                for (int i = r0; i < r1; ++i) {
                    for (int j = c0; j < c1; ++j) {
                        const double* x = m_work.GetVectorPointer(i, j);
                        double w = 1.0;
                        if (d == 4) {
                            w = x[3] != 0.0 ? x[3] : KrxNurbsDiPar::kMinimalWeight;
                        }
                        for (int c = 0; c < 3; ++c) {
                            lo[c] = std::min(lo[c], x[c] / w);
                            hi[c] = std::max(hi[c], x[c] / w);
                        }
                    }
                }
                m_boxes[static_cast<std::size_t>(p * m_patchesV + q)].Set(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
            }
        }
    }
    // Flags and boxes must have the same length, m_patchCount, because the searches index both
    // with the same patch number.
    m_active.assign(static_cast<std::size_t>(m_patchCount), 1);
    m_activeCount = m_patchCount;
    return m_patchCount;
}

int KrxSurfacePatchBoxes::MarkNearWire(KrxWire& wire, double distance) {
    for (int k = 0; k < m_patchCount; ++k) {
        // Every patch is tested again whatever its flag, so a call can also reactivate patches
        // that were switched off before.
        const bool near = !wire.IsFarFromBox(distance, m_boxes[static_cast<std::size_t>(k)], true);
        m_active[static_cast<std::size_t>(k)] = near ? 1 : 0;
    }
    RecountActive();
    return m_activeCount;
}

bool KrxSurfacePatchBoxes::ProjectGridOnWire(KrxWire& wire, double distance) {
    if (m_activeCount <= 0 || m_patchCount <= 0) {
        return false;
    }
    // Wire parameters need the wire's parametrisation; without it nothing
    // can be recorded, and the flags stay as they are.
    if (!wire.IsParametrised() || wire.GetCurveCount() <= 0) {
        return false;
    }
    m_wireParameters.Resize(m_sampleCountU, m_sampleCountV, false);
    // Marks all nodes as unrecorded first; nodes of inactive patches and nodes too far from the
    // wire keep this value.
    m_wireParameters.Fill(kNoWireParameter);
    const double limit2 = distance * distance;
    // Records the wire parameters of the grid nodes [r0, r1) x [c0, c1);
    // true when at least one node was recorded.
    auto visit = [&](int r0, int r1, int c0, int c1) {
        bool recorded = false;
        for (int i = r0; i < r1; ++i) {
            for (int j = c0; j < c1; ++j) {
                const double* x = m_points.GetVectorPointer(i, j);
                double w = 0.0;
                wire.ClosestParameter(x, w);
                // A negative distance means no limit. The sign has to be tested here because it is
                // lost in the square. With distance 2 the limit is 4, so a node 3 away, with
                // squared distance 9, is skipped.
                if (distance >= 0.0) {
                    double p[3] = {0.0, 0.0, 0.0};
                    wire.Evaluate(w, p);
                    if (Vec3SquaredDistance(p, x) > limit2) {
                        continue;
                    }
                }
                m_wireParameters.Set(w, i, j);
                recorded = true;
            }
        }
        return recorded;
    };
    if (m_patchCount == 1) {
        // The active count was checked above, so the single patch is known to be active and covers
        // the whole grid.
        m_active[0] = visit(0, m_sampleCountU, 0, m_sampleCountV) ? 1 : 0;
    } else {
        // The flags as they were before this pass decide which shared rows
        // and columns a patch takes over from an inactive neighbour.
        const std::vector<unsigned char> before = m_active;
        for (int p = 0; p < m_patchesU; ++p) {
            for (int q = 0; q < m_patchesV; ++q) {
                const int k = p * m_patchesV + q;
                if (before[static_cast<std::size_t>(k)] == 0) {
                    continue;
                }
                int r0 = m_breaksU[static_cast<std::size_t>(p)];
                const int r1 = m_breaksU[static_cast<std::size_t>(p) + 1];
                int c0 = m_breaksV[static_cast<std::size_t>(q)];
                const int c1 = m_breaksV[static_cast<std::size_t>(q) + 1];
                // An active neighbour already visits the shared row as its last one, so it is
                // taken here only if that neighbour was inactive. With U breaks 0, 4, 7, patch row
                // 1 visits rows 4 to 6, or 3 to 6 when the patch before it was off.
                if (p > 0 && before[static_cast<std::size_t>(k - m_patchesV)] == 0) {
                    --r0;
                }
                if (q > 0 && before[static_cast<std::size_t>(k - 1)] == 0) {
                    --c0;
                }
                m_active[static_cast<std::size_t>(k)] = visit(r0, r1, c0, c1) ? 1 : 0;
            }
        }
    }
    RecountActive();
    return true;
}

int KrxSurfacePatchBoxes::MarkAll() {
    m_active.assign(static_cast<std::size_t>(m_patchCount), 1);
    m_activeCount = m_patchCount;
    return m_patchCount;
}

// Keeps m_activeCount equal to the number of set flags; code that changes m_active must call this
// or set the count itself. It scans all flags, so calling SetActive for many patches costs a full
// pass each time.
void KrxSurfacePatchBoxes::RecountActive() {
    m_activeCount = static_cast<int>(std::count_if(m_active.begin(), m_active.end(), [](unsigned char f) {
        return f != 0;
    }));
}

bool KrxSurfacePatchBoxes::IsActive(int patch) const {
    return patch >= 0 && patch < m_patchCount && m_active[static_cast<std::size_t>(patch)] != 0;
}

void KrxSurfacePatchBoxes::SetActive(int patch, bool active) {
    if (patch >= 0 && patch < m_patchCount) {
        m_active[static_cast<std::size_t>(patch)] = active ? 1 : 0;
        RecountActive();
    }
}

int KrxSurfacePatchBoxes::FindOverlaps(KrxSurfacePatchBoxes& partner, double tolerance) {
    // The partner first, so that a search of a cache against itself leaves
    // it the origin with its pairs.
    partner.m_searchOrigin = false;
    partner.m_pairCount = 0;
    m_searchOrigin = true;
    m_pairCount = 0;
    m_partnerPatchesV = partner.m_patchesV;
    // The leading 2LL makes the whole product long long, so large patch counts don't overflow an
    // int. Caches of 3 and 5 patches start with 30 ints, 10 and 20 patches with 100 instead of
    // 400.
    const long long room = std::min(2LL * m_patchCount * partner.m_patchCount, static_cast<long long>(kPairRoom));
    if (m_pairs.size() < static_cast<std::size_t>(room)) {
        m_pairs.resize(static_cast<std::size_t>(room));
    }
    int found = 0;
    // Going through this cache's patches in rising order is what sorts the pairs by first member;
    // GetPartners stops early on the strength of it.
    for (int k = 0; k < m_patchCount; ++k) {
        if (m_active[static_cast<std::size_t>(k)] == 0) {
            continue;
        }
        const Krx3DBox& a = m_boxes[static_cast<std::size_t>(k)];
        for (int l = 0; l < partner.m_patchCount; ++l) {
            if (partner.m_active[static_cast<std::size_t>(l)] == 0 ||
                !a.Intersects(partner.m_boxes[static_cast<std::size_t>(l)], tolerance)) {
                continue;
            }
            const std::size_t need = 2 * static_cast<std::size_t>(found + 1);
            if (m_pairs.size() < need) {
                // Grows by half as well, so that reallocations stay rare: at the 51st pair need is
                // 102 and a list of 100 ints becomes 102 + 51 + 10 = 163.
                m_pairs.resize(need + need / 2 + 10);
            }
            m_pairs[need - 2] = k;
            m_pairs[need - 1] = l;
            ++found;
        }
    }
    m_pairCount = found;
    return found;
}

const int* KrxSurfacePatchBoxes::GetPairs(int& count) const {
    count = m_pairCount;
    // Only the first 2 * count ints are pairs; the rest is spare room or left from earlier
    // searches. The pointer holds until the list is resized or reassigned, as a new search may do.
    return m_pairs.data();
}

int KrxSurfacePatchBoxes::GetPartners(int patch, std::vector<int>& partners, bool side) const {
    partners.clear();
    for (int n = 0; n < m_pairCount; ++n) {
        const int first = m_pairs[2 * static_cast<std::size_t>(n)];
        const int second = m_pairs[2 * static_cast<std::size_t>(n) + 1];
        if (side) {
            // Pairs are ordered by their first member.
            if (first < patch) {
                continue;
            }
            if (first > patch) {
                break;
            }
            partners.push_back(second);
        } else if (second == patch) {
            // Second members are not sorted across the list, so this side has to scan it to the
            // end.
            partners.push_back(first);
        }
    }
    return static_cast<int>(partners.size());
}

bool KrxSurfacePatchBoxes::HasNeighbourPair(const int* pair, bool side, int direction) const {
    if (m_pairCount == 0) {
        return false;
    }
    const int c = side ? pair[0] : pair[1];
    const int m = side ? pair[1] : pair[0];
    // The patch number can be split only with the V patch count of the cache it belongs to. For
    // the partner that is the count saved by the last search, as the partner itself is not at
    // hand.
    const int n = side ? m_patchesV : m_partnerPatchesV;
    if (n <= 0 || c < 0) {
        return false;
    }
    int neighbour;
    if (direction == 0) {
        // c / n is the U patch number, and the first one has nothing before it. With n = 4, patch
        // 6 is U 1, V 2: its neighbour is 2 in direction 0 and 5 in direction 1.
        if (c / n == 0) {
            return false;
        }
        neighbour = c - n;
    } else {
        // Without this test, patch 4 with n = 4 would take patch 3 as its neighbour, which is the
        // last patch of the previous U row.
        if (c % n == 0) {
            return false;
        }
        neighbour = c - 1;
    }
    for (int k = 0; k < m_pairCount; ++k) {
        const int first = m_pairs[2 * static_cast<std::size_t>(k)];
        const int second = m_pairs[2 * static_cast<std::size_t>(k) + 1];
        if (side ? (first == neighbour && second == m) : (second == neighbour && first == m)) {
            return true;
        }
    }
    return false;
}

int KrxSurfacePatchBoxes::GetPatchIndex(int row, int column) const {
    // Looks for the first break above the row, so a shared row counts for the earlier patch. With
    // breaks 0, 4, 7, row 3 gives U patch 0, row 4 gives 1, and row 9 is held at 1. An empty cache
    // yields -1.
    int p = 1;
    while (p <= m_patchesU && !(row < m_breaksU[static_cast<std::size_t>(p)])) {
        ++p;
    }
    int q = 1;
    while (q <= m_patchesV && !(column < m_breaksV[static_cast<std::size_t>(q)])) {
        ++q;
    }
    // Past the last break the last patch holds the node.
    p = std::min(p, m_patchesU);
    q = std::min(q, m_patchesV);
    return (p - 1) * m_patchesV + (q - 1);
}

void KrxSurfacePatchBoxes::GetPatchRange(int patch, int& firstRow, int& endRow, int& firstColumn,
                                         int& endColumn) const {
    if (patch < 0 || patch >= m_patchCount) {
        // An empty range lets callers loop over it without a check of their own.
        firstRow = endRow = firstColumn = endColumn = 0;
        return;
    }
    const int p = patch / m_patchesV;
    const int q = patch % m_patchesV;
    // With breaks 0, 4, 7 the two U patches cover rows 0 to 3 and 3 to 6, with row 3 in both.
    firstRow = m_breaksU[static_cast<std::size_t>(p)] - (p > 0 ? 1 : 0);
    endRow = m_breaksU[static_cast<std::size_t>(p) + 1];
    firstColumn = m_breaksV[static_cast<std::size_t>(q)] - (q > 0 ? 1 : 0);
    endColumn = m_breaksV[static_cast<std::size_t>(q) + 1];
}

void KrxSurfacePatchBoxes::ShowTmp(int colour) const {
    for (const Krx3DBox& box : m_boxes) {
        box.ShowTmp(colour);
    }
}

void KrxSurfacePatchBoxes::ShowPatchTmp(int patch, int colour) const {
    if (patch >= 0 && patch < m_patchCount) {
        m_boxes[static_cast<std::size_t>(patch)].ShowTmp(colour);
    }
}

void KrxSurfacePatchBoxes::GetPoint(int row, int column, double* xyz) const {
    const double* p = m_points.GetVectorPointer(row, column);
    xyz[0] = p[0];
    xyz[1] = p[1];
    xyz[2] = p[2];
}

bool KrxSurfacePatchBoxes::GetNormal(int row, int column, double* xyz) const {
    // Comparing sizes rejects normals from an earlier build: after a failed rebuild the sample
    // counts are 0 while the old array can still be there.
    if (!m_withDerivatives || m_normals.GetSize1() != m_sampleCountU || m_normals.GetSize2() != m_sampleCountV) {
        return false;
    }
    const double* n = m_normals.GetVectorPointer(row, column);
    xyz[0] = n[0];
    xyz[1] = n[1];
    xyz[2] = n[2];
    return true;
}

bool KrxSurfacePatchBoxes::GetDerivatives(int row, int column, double* su, double* sv) const {
    if (!m_withDerivatives || m_derivativesU.GetSize1() != m_sampleCountU ||
        m_derivativesV.GetSize1() != m_sampleCountU) {
        return false;
    }
    const double* a = m_derivativesU.GetVectorPointer(row, column);
    const double* b = m_derivativesV.GetVectorPointer(row, column);
    for (int c = 0; c < 3; ++c) {
        su[c] = a[c];
        sv[c] = b[c];
    }
    return true;
}

bool KrxSurfacePatchBoxes::GetWireParameter(int row, int column, double& value) const {
    value = kNoWireParameter;
    // The limits are those of the recorded grid, not the sample counts, so before the first
    // projection every index is out of range and the caller gets kNoWireParameter.
    if (row < 0 || column < 0 || row >= m_wireParameters.GetRowCount() ||
        column >= m_wireParameters.GetColumnCount()) {
        return false;
    }
    value = m_wireParameters.Get(row, column);
    // A threshold instead of an equality test: the marker -7.7e17 lies well below it, while
    // ordinary parameters, including 0 and negative ones, lie above.
    return value > -1e17;
}

/*
 * Builds linear equations that pull the unit normals, and for order 2 also the curvature tensors,
 * along a surface's boundaries towards recorded targets. The targets come from a reference surface
 * (SetReference, then UpdateEdgeParameters on the rebuilt surface, then AddBoundaryRows) or from
 * the surface's own captured state (SetSurface, AddOwnBoundaryRows). Both routes write the same
 * normal and tensor arrays, so whichever ran last decides the target. CountBoundaryRows and
 * AddRows walk directions, sides and samples by the same tests, since the rows are sized by one
 * and filled by the other. The equations are linearised at the present shape: the unknowns are
 * control-point displacements, the right side the difference still left.
 */
#include "kernel/continuity/KrxSmoothGn.h"

#include <algorithm>
#include <cmath>

#include "kernel/continuity/KrxEquationRows.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxSampling.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// Weight of the off-diagonal tensor rows. A symmetric 3x3 tensor holds each off-diagonal value
// twice but is stored with six entries; with this factor the sum of the six squared row errors
// equals the sum over all nine entries.
constexpr double kSqrt2 = 1.4142135623730951;

// Entries are packed by triangle, so 0, 2 and 5 are the diagonal and 1, 3 and 4 the mixed terms.
bool IsOffDiagonal(int k) { return k == 1 || k == 3 || k == 4; }

// Knot-based sample parameters: count values over the domain, evenly spaced
// in the index space of the Greville abscissae.
void SampleKnots(const KrxKnotVector& knots, int count, std::vector<double>& out) {
    DistributeGrevilleSamples(&knots, out, count, knots.GetFirstKnot(), knots.GetLastKnot());
}

// Point, unit normal and curvature tensor of the surface at (u, v); the
// normal and tensor are 0 where the tangent plane is not defined.
void EvaluateBoundaryData(const KrxNurbsDiPar* surface, KrxCurvatureOpe& op, double u, double v, double* point,
                          double* normal, double* tensor) {
    const double uv[2] = {u, v};
    double Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
    surface->EvaluateRaw(uv, true, true, point, Su, Sv, Suu, Suv, Svv);
    std::vector<double> T(6, 0.0);
    double n[3] = {0.0, 0.0, 0.0};
    if (op.ComputeCurvatureTensor(Su, Sv, Suu, Suv, Svv, n, T)) {
        for (int c = 0; c < 3; ++c) {
            normal[c] = n[c];
        }
        for (int k = 0; k < 6; ++k) {
            tensor[k] = T[static_cast<std::size_t>(k)];
        }
    } else {
        // The zero normal doubles as a mark: AddSampleRows reads an all-zero target as "no tangent
        // plane on the target side" and leaves that sample's rows empty.
        std::fill(normal, normal + 3, 0.0);
        std::fill(tensor, tensor + 6, 0.0);
    }
}

// Boundary data of the two sides across one direction: on the U sides
// (uSides, u = first or last of acrossSamples) or the V sides, at the first
// count of alongSamples. Entries are indexed (side, j) on the U sides and
// (j, side) on the V sides; points are stored only when asked for.
void SampleSideData(const KrxNurbsDiPar* surface, KrxCurvatureOpe& op, bool uSides,
                    const std::vector<double>& acrossSamples, const std::vector<double>& alongSamples, int count,
                    Krx3AxesArray* points, Krx3AxesArray& normals, Krx3AxesArray& tensors) {
    // The array layout follows the control net, U index first. With count = 8 a U side pair gives
    // 2 x 8 entries and a V side pair 8 x 2; UpdateEdgeParameters and AddSampleRows index by the
    // same rule.
    const int rows = uSides ? 2 : count;
    const int columns = uSides ? count : 2;
    if (points != nullptr) {
        points->Resize(rows, columns, 3, false);
    }
    normals.Resize(rows, columns, 3, false);
    tensors.Resize(rows, columns, 6, false);
    double point[3], normal[3], tensor[6];
    for (int side = 0; side < 2; ++side) {
        // Only the two ends of acrossSamples are used; they name the two opposite boundaries, the
        // values between them play no part here.
        const double fixed = side == 0 ? acrossSamples.front() : acrossSamples.back();
        for (int j = 0; j < count; ++j) {
            const double running = alongSamples[static_cast<std::size_t>(j)];
            EvaluateBoundaryData(surface, op, uSides ? fixed : running, uSides ? running : fixed, point, normal,
                                 tensor);
            const int a = uSides ? side : j;
            const int b = uSides ? j : side;
            if (points != nullptr) {
                points->SetVector(point, a, b);
            }
            normals.SetVector(normal, a, b);
            tensors.SetVector(tensor, a, b);
        }
    }
}

}  // namespace

// Both pointers are borrowed and must outlive the object's use. Either may be null; AddRows then
// writes nothing.
KrxSmoothGn::KrxSmoothGn(KrxSparseMatrix* matrix, std::vector<double>* rightHandSide)
    : m_rightHandSide(rightHandSide), m_matrix(matrix) {}

KrxSmoothGn::~KrxSmoothGn() = default;

// Records nothing but data, so the reference itself is not needed afterwards. Which directions are
// recorded depends on m_clampedU and m_clampedV, which are true until CacheSurface sets them from
// a surface.
void KrxSmoothGn::SetReference(const KrxNurbsDiPar* reference) {
    if (reference == nullptr || reference->GetDimension() != 3) {
        return;
    }
    const KrxKnotVector& knotsU = reference->GetKnotVectorU();
    const KrxKnotVector& knotsV = reference->GetKnotVectorV();
    if (knotsU.GetNumberOfKnots() < 2 || knotsV.GetNumberOfKnots() < 2) {
        return;
    }
    // Two samples per control point: 4 control points give 8 samples, of which the 6 inner ones
    // later yield equations.
    m_sampleCountU = 2 * knotsU.GetNumberOfControlPoints();
    m_sampleCountV = 2 * knotsV.GetNumberOfControlPoints();
    SampleKnots(knotsU, m_sampleCountU, m_samplesUAtVStart);
    // Opposite sides start with equal parameters but need separate lists, because
    // UpdateEdgeParameters moves the samples of each side independently.
    m_samplesUAtVEnd = m_samplesUAtVStart;
    SampleKnots(knotsV, m_sampleCountV, m_samplesVAtUStart);
    m_samplesVAtUEnd = m_samplesVAtUStart;
    if (m_clampedU) {
        SampleSideData(reference, m_curvature, true, m_samplesUAtVStart, m_samplesVAtUStart, m_sampleCountV,
                       &m_refPointsU, m_normalsU, m_tensorsU);
    }
    if (m_clampedV) {
        SampleSideData(reference, m_curvature, false, m_samplesVAtUStart, m_samplesUAtVStart, m_sampleCountU,
                       &m_refPointsV, m_normalsV, m_tensorsV);
    }
}

// The parameters recorded on the reference need not fit the rebuilt surface, so each inner
// boundary point is projected onto the matching boundary curve and its parameter replaced. The
// sample index stays the link to the recorded normal and tensor: sample j keeps its target while
// its parameter moves.
bool KrxSmoothGn::UpdateEdgeParameters(const KrxNurbsDiPar* surface) {
    if (surface == nullptr) {
        return false;
    }
    for (int direction = 0; direction < 2; ++direction) {
        // direction 0: the U sides (iso-curves at u = start and end, running
        // along v); direction 1: the V sides.
        const bool fixedU = direction == 0;
        std::vector<double>& startSamples = fixedU ? m_samplesVAtUStart : m_samplesUAtVStart;
        std::vector<double>& endSamples = fixedU ? m_samplesVAtUEnd : m_samplesUAtVEnd;
        const Krx3AxesArray& points = fixedU ? m_refPointsU : m_refPointsV;
        const int count = static_cast<int>(endSamples.size());
        // With fewer than three samples there is no inner one to map, so the direction is skipped
        // without counting as a failure.
        if (count < 3) {
            continue;
        }
        const double t0 = fixedU ? surface->GetStartU() : surface->GetStartV();
        const double t1 = fixedU ? surface->GetEndU() : surface->GetEndV();
        // These references hold the iso-curves until the end of the pass; the projectors below are
        // handed only raw pointers to them.
        HevKrRefPtr<KrxNurbsMonoForm> first = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(t0, fixedU));
        HevKrRefPtr<KrxNurbsMonoForm> last = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(t1, fixedU));
        if (!first || !last) {
            return false;
        }
        KrxNormalProjOnCrv onFirst;
        KrxNormalProjOnCrv onLast;
        onFirst.SetCurve(first.Get());
        onLast.SetCurve(last.Get());
        // Guards the indexing below: samples without recorded points of the matching layout end
        // the update with false.
        const bool havePoints = fixedU ? (points.GetSize1() == 2 && points.GetSize2() >= count)
                                       : (points.GetSize1() >= count && points.GetSize2() == 2);
        if (!havePoints) {
            return false;
        }
        // The first and last samples are the corners. They keep their parameters and no equations
        // are written for them.
        for (int j = 1; j < count - 1; ++j) {
            for (int side = 0; side < 2; ++side) {
                const int a = fixedU ? side : j;
                const int b = fixedU ? j : side;
                const Krx3DPoint p(points.Get(a, b, 0), points.Get(a, b, 1), points.Get(a, b, 2));
                // Bound by reference because the value is both the starting guess of the
                // projection and the place its result goes. A repeated call thus starts from the
                // parameters mapped last.
                double& t = side == 0 ? startSamples[static_cast<std::size_t>(j)] : endSamples[static_cast<std::size_t>(j)];
                if (!(side == 0 ? onFirst : onLast).ProjectPointFrom(p, t)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Keeps raw pointers to the surface and to the knot vectors inside it, so the surface must stay
// alive and in place until the rows are written. A null surface clears only m_surface; the other
// cached values remain.
bool KrxSmoothGn::CacheSurface(const KrxNurbsDiPar* surface) {
    m_surface = surface;
    if (surface == nullptr) {
        return m_clampedV;
    }
    m_knotsU = &surface->GetKnotVectorU();
    m_knotsV = &surface->GetKnotVectorV();
    m_nU = m_knotsU->GetNumberOfControlPoints();
    m_nV = m_knotsV->GetNumberOfControlPoints();
    m_orderU = m_knotsU->GetOrder();
    m_orderV = m_knotsV->GetOrder();
    m_knotCountU = m_knotsU->GetNumberOfKnots();
    m_knotCountV = m_knotsV->GetNumberOfKnots();
    // These flags look at the start knot alone and steer which boundary data are sampled. Whether
    // a single side takes part in the equations is decided by SideClamped, which tests the knot at
    // that end.
    m_clampedU = m_knotCountU > 0 && m_knotsU->GetMultiplicity(0) == m_orderU;
    m_clampedV = m_knotCountV > 0 && m_knotsV->GetMultiplicity(0) == m_orderV;
    // EvaluateSpanBasis writes into these buffers through raw pointers, one value per basis
    // function of the span, so they must be resized whenever the order changes.
    m_basisU.resize(static_cast<std::size_t>(std::max(m_orderU, 1)));
    m_basisUd1.resize(m_basisU.size());
    m_basisUd2.resize(m_basisU.size());
    m_basisV.resize(static_cast<std::size_t>(std::max(m_orderV, 1)));
    m_basisVd1.resize(m_basisV.size());
    m_basisVd2.resize(m_basisV.size());
    return m_clampedV;
}

// Replaces the targets recorded by SetReference with the surface's own data, but leaves the
// reference's sample parameters as they are.
void KrxSmoothGn::SetSurface(const KrxNurbsDiPar* surface) {
    CacheSurface(surface);
    if (surface == nullptr) {
        return;
    }
    m_sampleCountU = 2 * m_nU;
    m_sampleCountV = 2 * m_nV;
    SampleKnots(*m_knotsU, m_sampleCountU, m_ownSamplesU);
    SampleKnots(*m_knotsV, m_sampleCountV, m_ownSamplesV);
    ComputeOwnBoundaryData();
}

// No points are stored, as the samples already lie on the surface's own boundaries and need no
// projection. On an early return the earlier normals and tensors stay in place.
void KrxSmoothGn::ComputeOwnBoundaryData() {
    if (m_surface == nullptr || m_ownSamplesU.size() < 2 || m_ownSamplesV.size() < 2 ||
        m_surface->GetDimension() != 3) {
        return;
    }
    const int countU = static_cast<int>(m_ownSamplesU.size());
    const int countV = static_cast<int>(m_ownSamplesV.size());
    if (m_clampedU) {
        SampleSideData(m_surface, m_curvature, true, m_ownSamplesU, m_ownSamplesV, countV, nullptr, m_normalsU,
                       m_tensorsU);
    }
    if (m_clampedV) {
        SampleSideData(m_surface, m_curvature, false, m_ownSamplesV, m_ownSamplesU, countU, nullptr, m_normalsV,
                       m_tensorsV);
    }
}

// Full multiplicity (4 for order 4) makes the boundary depend on the outermost control row only,
// the first cross derivative on two rows and the second on three. The choice of control points in
// AddSampleRows rests on this.
bool KrxSmoothGn::SideClamped(bool uSide, int side) const {
    const KrxKnotVector* knots = uSide ? m_knotsU : m_knotsV;
    const int order = uSide ? m_orderU : m_orderV;
    const int count = uSide ? m_knotCountU : m_knotCountV;
    if (knots == nullptr || count < 2) {
        return false;
    }
    return knots->GetMultiplicity(side == 0 ? 0 : count - 1) == order;
}

// Also caches the surface, which AddRows relies on. For a 4 x 4 net clamped on all sides each side
// has 8 samples, 6 of them inner: order 1 gives 4 x 6 x 3 = 72 rows, order 2 gives 4 x 6 x 9 =
// 216. With own set, the count is 0 until own samples exist.
int KrxSmoothGn::CountBoundaryRows(const KrxNurbsDiPar* surface, int order, bool own) {
    if (surface == nullptr || surface->GetDimension() != 3) {
        return 0;
    }
    CacheSurface(surface);
    const int perSample = order == 2 ? 9 : 3;
    // Normals involve first derivatives and so two control rows from the side, tensors second
    // derivatives and so three. A direction with fewer control points is left out, which also
    // keeps firstIndex in AddSampleRows from going negative.
    const int needRows = order == 2 ? 3 : 2;
    int total = 0;
    for (int direction = 0; direction < 2; ++direction) {
        const bool uSide = direction == 0;
        const int n = uSide ? m_nU : m_nV;
        if (n < needRows) {
            continue;
        }
        const std::vector<double>& samples =
            own ? (uSide ? m_ownSamplesV : m_ownSamplesU) : (uSide ? m_samplesVAtUStart : m_samplesUAtVStart);
        const int count = static_cast<int>(samples.size());
        if (count < 3) {
            continue;
        }
        for (int side = 0; side < 2; ++side) {
            if (!SideClamped(uSide, side)) {
                // An unclamped U start ends the whole U direction, whereas an unclamped V start
                // drops only that side. AddRows repeats this branch, and both must change together
                // or the count no longer matches the rows written.
                if (uSide && side == 0) {
                    break;
                }
                continue;
            }
            total += perSample * (count - 2);
        }
    }
    return total;
}

void KrxSmoothGn::AddBoundaryRows(const KrxNurbsDiPar* surface, int order, int& row, int columnOffset,
                                  std::vector<int>& rowKinds) {
    AddRows(surface, order, row, columnOffset, rowKinds, false);
}

void KrxSmoothGn::AddOwnBoundaryRows(const KrxNurbsDiPar* surface, int order, int& row, int columnOffset,
                                     std::vector<int>& rowKinds) {
    // Captures only for a different surface pointer or when no own samples exist. Later calls with
    // the same surface keep the first targets, so after its control points move the rows measure
    // the departure from the captured shape.
    if (surface != nullptr && (surface != m_surface || m_ownSamplesU.empty())) {
        SetSurface(surface);
    }
    AddRows(surface, order, row, columnOffset, rowKinds, true);
}

void KrxSmoothGn::AddRows(const KrxNurbsDiPar* surface, int order, int& row, int columnOffset,
                          std::vector<int>& rowKinds, bool own) {
    if (surface == nullptr || m_matrix == nullptr || m_rightHandSide == nullptr || surface->GetDimension() != 3) {
        return;
    }
    // Must come before the loops: besides the count it refreshes the knot pointers, orders and
    // sizes that SideClamped and AddSampleRows read.
    const int count = CountBoundaryRows(surface, order, own);
    if (count == 0) {
        return;
    }
    // Called before any row is written, since AddSampleRows indexes the right-hand side and
    // rowKinds without checking their size.
    EnsureEquationRows(m_matrix, m_rightHandSide, rowKinds, row, count);
    const int needRows = order == 2 ? 3 : 2;
    for (int direction = 0; direction < 2; ++direction) {
        const bool uSide = direction == 0;
        if ((uSide ? m_nU : m_nV) < needRows) {
            continue;
        }
        for (int side = 0; side < 2; ++side) {
            if (!SideClamped(uSide, side)) {
                if (uSide && side == 0) {
                    break;
                }
                continue;
            }
            // Against a reference, each side has its own mapped parameters; in the own case
            // opposite sides share one list.
            const std::vector<double>& samples =
                own ? (uSide ? m_ownSamplesV : m_ownSamplesU)
                    : (uSide ? (side == 0 ? m_samplesVAtUStart : m_samplesVAtUEnd)
                             : (side == 0 ? m_samplesUAtVStart : m_samplesUAtVEnd));
            const KrxKnotVector* knots = uSide ? m_knotsU : m_knotsV;
            const double fixed = side == 0 ? knots->GetFirstKnot() : knots->GetLastKnot();
            const int sampleCount = static_cast<int>((uSide ? (own ? m_ownSamplesV : m_samplesVAtUStart)
                                                            : (own ? m_ownSamplesU : m_samplesUAtVStart))
                                                         .size());
            // Corners are left out, as in the count. The index j is passed on along with t because
            // it selects the recorded target.
            for (int j = 1; j < sampleCount - 1 && j < static_cast<int>(samples.size()); ++j) {
                const double t = samples[static_cast<std::size_t>(j)];
                AddSampleRows(uSide, side, j, uSide ? fixed : t, uSide ? t : fixed, order, row, columnOffset,
                              rowKinds, own);
            }
        }
    }
}

// Writes the block of one sample: three normal rows, then for order 2 six tensor rows.
// Coefficients are the variations of normal and tensor per control-point coordinate; the right
// side is target minus present value.
void KrxSmoothGn::AddSampleRows(bool uSide, int side, int sample, double u, double v, int order, int& row,
                                int columnOffset, std::vector<int>& rowKinds, bool /*own*/) {
    const int rowsHere = order == 2 ? 9 : 3;
    const Krx3AxesArray& normals = uSide ? m_normalsU : m_normalsV;
    const Krx3AxesArray& tensors = uSide ? m_tensorsU : m_tensorsV;
    const int a = uSide ? side : sample;
    const int b = uSide ? sample : side;
    double target[3] = {normals.Get(a, b, 0), normals.Get(a, b, 1), normals.Get(a, b, 2)};
    double targetTensor[6];
    for (int k = 0; k < 6; ++k) {
        targetTensor[k] = tensors.Get(a, b, k);
    }
    // Evaluate the surface and the bases at the boundary point.
    const double uv[2] = {u, v};
    double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
    m_surface->EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv);
    // The returned span is the index of the first control point with support here, so local
    // function l belongs to control point span + l.
    const int spanU = m_knotsU->EvaluateSpanBasis(u, true, m_basisU.data(), m_basisUd1.data(), m_basisUd2.data());
    const int spanV = m_knotsV->EvaluateSpanBasis(v, true, m_basisV.data(), m_basisVd1.data(), m_basisVd2.data());
    double n[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2], Su[0] * Sv[1] - Su[1] * Sv[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const bool targetValid = target[0] != 0.0 || target[1] != 0.0 || target[2] != 0.0;
    // The length test rejects parallel or vanishing tangents before the division below; a NaN
    // length fails it too.
    bool valid = targetValid && len > 1e-300 && std::isfinite(len);
    if (valid) {
        for (double& c : n) {
            c /= len;
        }
        // Setup loads m_curvature with this point's derivatives. The tensor and all variations
        // read below refer to that state, so no other point may be evaluated with it in between.
        valid = m_curvature.Setup(n, Su, Sv, Suu, Suv, Svv);
    }
    if (!valid) {
        // No tangent plane here (or none on the reference): the sample asks
        // for nothing, its rows stay empty.
        for (int r = 0; r < rowsHere; ++r) {
            m_matrix->SetRowSize(row + r, 0, false);
            (*m_rightHandSide)[static_cast<std::size_t>(row + r)] = 0.0;
            rowKinds[static_cast<std::size_t>(row + r)] = r < 3 ? 4 : 5;
        }
        // The empty rows still count: CountBoundaryRows does not know which samples are
        // degenerate, so row must advance by the full block.
        row += rowsHere;
        return;
    }
    KrxSymmetric3x3Matrix current;
    if (order == 2) {
        m_curvature.GetCurvatureTensor(current);
    }
    const int otherOrder = uSide ? m_orderV : m_orderU;
    const int nearCount = order == 2 ? 3 : 2;
    const int n1 = uSide ? m_nU : m_nV;
    for (int p = 0; p < 3; ++p) {
        const int r = row + p;
        (*m_rightHandSide)[static_cast<std::size_t>(r)] = target[p] - n[p];
        rowKinds[static_cast<std::size_t>(r)] = 4;
        // Two control rows from the side, otherOrder points along it, three coordinates each: 24
        // entries for order 4. The tensor rows use three control rows and so take 36.
        m_matrix->SetRowSize(r, 6 * otherOrder, false);
    }
    if (order == 2) {
        for (int q = 0; q < 6; ++q) {
            const int r = row + 3 + q;
            // The same factor scales the coefficients in addEntries; scaling only one side would
            // change the equation instead of its weight.
            const double f = IsOffDiagonal(q) ? kSqrt2 : 1.0;
            (*m_rightHandSide)[static_cast<std::size_t>(r)] = (targetTensor[q] - current[q]) * f;
            rowKinds[static_cast<std::size_t>(r)] = 5;
            m_matrix->SetRowSize(r, 9 * otherOrder, false);
        }
    }
    int normalEntry = 0;
    int tensorEntry = 0;
    // Control-point rows (U side) or columns (V side) nearest the side.
    const int firstIndex = side == 0 ? 0 : n1 - nearCount;
    // For an end side with 7 control points and order 2, the near indices 0, 1, 2 stand for
    // control points 4, 5, 6; the normal rows then use only 5 and 6.
    const int span = uSide ? spanU : spanV;
    const int otherSpan = uSide ? spanV : spanU;
    // Adds one control point's three coordinates to every row of the sample. Columns run through
    // the net with V fastest: with m_nV = 5 and no offset, point (2, 3) starts at 3 x 13 = 39, so
    // x, y, z take 39, 40 and 41.
    auto addEntries = [&](int ci, int cj, int nearIndex, double bu, double bv, double buu, double buv, double bvv) {
        const int column = columnOffset + 3 * (ci * m_nV + cj);
        // nearIndex: 0 nearest the side; normal rows act on the two nearest.
        const bool normalRow = side == 0 ? nearIndex < 2 : nearIndex >= nearCount - 2;
        if (normalRow) {
            double d[3][3];
            m_curvature.GetNormalVariationX(bu, bv, d[0]);
            m_curvature.GetNormalVariationY(bu, bv, d[1]);
            m_curvature.GetNormalVariationZ(bu, bv, d[2]);
            for (int p = 0; p < 3; ++p) {
                // d is indexed by moved coordinate first and normal component second, so row p
                // gathers component p from all three arrays.
                SetPointEntries(m_matrix, row + p, normalEntry, column, d[0][p], d[1][p], d[2][p]);
            }
            // Counted apart from tensorEntry because the normal rows skip the third control row; a
            // shared position would leave gaps in them.
            normalEntry += 3;
        }
        if (order == 2) {
            double t[3][6];
            m_curvature.GetCurvatureTensorVariationX(bu, bv, buu, buv, bvv, t[0]);
            m_curvature.GetCurvatureTensorVariationY(bu, bv, buu, buv, bvv, t[1]);
            m_curvature.GetCurvatureTensorVariationZ(bu, bv, buu, buv, bvv, t[2]);
            for (int q = 0; q < 6; ++q) {
                const double f = IsOffDiagonal(q) ? kSqrt2 : 1.0;
                SetPointEntries(m_matrix, row + 3 + q, tensorEntry, column, t[0][q] * f, t[1][q] * f, t[2][q] * f);
            }
            tensorEntry += 3;
        }
    };
    // The two loop nests differ so that the U index is the outer one in both cases, which makes
    // the columns rise within each row.
    if (uSide) {
        for (int k = 0; k < nearCount; ++k) {
            const int i = firstIndex + k;
            const int l = i - span;
            for (int m = 0; m < otherOrder; ++m) {
                // A near control point may have no support at the boundary. With order 2 and 5
                // control points the end span starts at 3, so control point 2 gets l = -1; its
                // entries are written as zeros and the reserved row length is still filled.
                const double NU = l >= 0 && l < m_orderU ? m_basisU[l] : 0.0;
                const double NU1 = l >= 0 && l < m_orderU ? m_basisUd1[l] : 0.0;
                const double NU2 = l >= 0 && l < m_orderU ? m_basisUd2[l] : 0.0;
                const double NV = m_basisV[m], NV1 = m_basisVd1[m], NV2 = m_basisVd2[m];
                // Products in the order u, v, uu, uv, vv: the derivatives of this control point's
                // tensor-product basis function.
                addEntries(i, otherSpan + m, k, NU1 * NV, NU * NV1, NU2 * NV, NU1 * NV1, NU * NV2);
            }
        }
    } else {
        for (int m = 0; m < otherOrder; ++m) {
            for (int k = 0; k < nearCount; ++k) {
                const int j = firstIndex + k;
                const int l = j - span;
                const double NV = l >= 0 && l < m_orderV ? m_basisV[l] : 0.0;
                const double NV1 = l >= 0 && l < m_orderV ? m_basisVd1[l] : 0.0;
                const double NV2 = l >= 0 && l < m_orderV ? m_basisVd2[l] : 0.0;
                const double NU = m_basisU[m], NU1 = m_basisUd1[m], NU2 = m_basisUd2[m];
                addEntries(otherSpan + m, j, k, NU1 * NV, NU * NV1, NU2 * NV, NU1 * NV1, NU * NV2);
            }
        }
    }
    row += rowsHere;
}

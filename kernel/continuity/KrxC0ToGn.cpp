/*
 * Smooths a non-rational surface in place, across its inner knot lines of multiplicity order - 1
 * and along its clamped sides, by repeatedly solving a weighted sparse least-squares system for
 * moves of its interior control points. Run drives it: Prepare checks the input, records sample
 * points and side targets and fixes the row count, then up to six passes build rows, weight them,
 * solve, move the net and project the samples again. The row builders share one matrix, right-hand
 * side and list of row kinds, and advance a common row index, so StartPass must come before them
 * and ComputeRowWeights after the last. Surface and neighbours are held by plain pointers and must
 * outlive the call.
 */
#include "kernel/continuity/KrxC0ToGn.h"

#include <algorithm>
#include <cmath>

#include "kernel/continuity/KrxSurfSmoothBaseEQ.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/KrxCurvatureOpe.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxCurvatureOnPlanarCurve.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// Scaling an off-diagonal row by the root of two doubles its square. The six stored components
// then weigh as much in the sum of squares as the nine entries of the full symmetric tensor, where
// xy, xz and yz occur twice.
constexpr double kSqrt2 = 1.4142135623730951;
// Distance in parameter units, not scaled by the knot range, within which a side sample counts as
// lying on an inner knot line that meets the side.
constexpr double kCornerTolerance = 1e-4;
// Off-diagonal components of a tensor row block (xy, xz, yz).
constexpr double kTensorScale[6] = {1.0, kSqrt2, 1.0, kSqrt2, kSqrt2, 1.0};

// Turns the int indices used here into the size type of std::vector. A negative index would wrap
// to a huge one, so callers must pass zero or more.
std::size_t At(int i) { return static_cast<std::size_t>(i); }

// The output must not overlap an input: out[0] is written before a[0] and b[0] are read for the
// other components.
void Cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Unit normal of the frame, or the raw cross product when it is shorter
// than 1e-12.
void UnitNormal(const double* Su, const double* Sv, double* N) {
    Cross(Su, Sv, N);
    const double length = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
    // Nearly parallel or vanishing derivatives would make the division blow up. The short vector
    // is passed on without any flag, so a caller that needs a true unit normal has to detect the
    // degenerate frame itself.
    if (length >= 1e-12) {
        for (int c = 0; c < 3; ++c) {
            N[c] /= length;
        }
    }
}

// One NaN or infinity in the net or the knots would spread through the basis values into the whole
// solve, so both are scanned before any evaluation. The net is read as one flat block of size1 *
// size2 * size3 values.
bool AllFinite(const KrxNurbsDiPar& surface) {
    const Krx3AxesArray& net = surface.GetControlArray();
    const double* data = net.GetData();
    const int count = net.GetSize1() * net.GetSize2() * net.GetSize3();
    for (int k = 0; k < count; ++k) {
        if (!std::isfinite(data[k])) {
            return false;
        }
    }
    for (const KrxKnotVector* knots : {&surface.GetKnotVectorU(), &surface.GetKnotVectorV()}) {
        for (double t : knots->GetKnots()) {
            if (!std::isfinite(t)) {
                return false;
            }
        }
    }
    return true;
}

// A surface the rows can be written for: three-dimensional with a net of
// the size its knot vectors ask for and finite values.
bool UsableSurface(const KrxNurbsDiPar& surface) {
    const int nU = surface.GetNumberOfControlPointsU();
    const int nV = surface.GetNumberOfControlPointsV();
    const Krx3AxesArray& net = surface.GetControlArray();
    // The third net size is compared with the storage dimension, not with 3, so a rational
    // neighbour with weights beside its coordinates passes. Prepare rejects rational input
    // separately for the surface being changed. The size checks come first so that the scan of the
    // values runs on a net of the expected shape.
    if (surface.GetDimension() != 3 || nU < 1 || nV < 1 || net.GetSize1() != nU || net.GetSize2() != nV ||
        net.GetSize3() != surface.GetStorageDimension()) {
        return false;
    }
    return AllFinite(surface);
}

bool SameDomain(double a0, double a1, double b0, double b1) {
    // The tolerance grows with the first interval but has a floor: for [0, 100] the ends may
    // differ by 1e-7, for [0, 0.5] by 1e-9.
    const double scale = std::max({1.0, std::fabs(a0), std::fabs(a1)});
    return std::fabs(a0 - b0) <= 1e-9 * scale && std::fabs(a1 - b1) <= 1e-9 * scale;
}

// A last knot of full multiplicity makes the surface end on its last line of control points, which
// the rows for an end side rely on. The count test keeps the index from becoming -1 on an empty
// vector.
bool LastClamped(const KrxKnotVector& knots) {
    const int count = knots.GetNumberOfKnots();
    return count > 0 && knots.GetMultiplicity(count - 1) == knots.GetOrder();
}

} // namespace

// The flag selects between two variants throughout the class: evaluation from ready basis values
// or from parameters, point rows built here or by KrxSurfSmoothBaseEQ, row weights from row counts
// or from row norms, the projection tolerance, and the iteration cap of the solver.
KrxC0ToGn::KrxC0ToGn(bool balanced) : m_balanced(balanced) {}

KrxC0ToGn::~KrxC0ToGn() = default;

// Counts the inner distinct knots where the basis is merely continuous. For order 4 that means
// multiplicity exactly 3; a knot of multiplicity 4 or 2 is passed over. The two end knots are left
// out. Prepare sizes the system with this count, so it must use the same test as NextC0Knot, which
// the row builders walk with.
int KrxC0ToGn::CountC0Knots(const KrxKnotVector& knots) {
    int count = 0;
    const int distinct = knots.GetNumberOfKnots();
    for (int k = 1; k < distinct - 1; ++k) {
        if (knots.GetMultiplicity(k) == knots.GetOrder() - 1) {
            ++count;
        }
    }
    return count;
}

// Returns the last distinct knot's index when no further match exists, which callers use as the
// end mark. With order 4 and multiplicities 4, 3, 1, 3, 4, starting from 0 gives 1, then 3, then
// 4. For a non-empty knot vector the end mark is still a valid index, so the corner walk may read
// its knot value without a test.
int KrxC0ToGn::NextC0Knot(const KrxKnotVector& knots, int index) {
    const int distinct = knots.GetNumberOfKnots();
    for (int k = std::max(index + 1, 1); k < distinct - 1; ++k) {
        if (knots.GetMultiplicity(k) == knots.GetOrder() - 1) {
            return k;
        }
    }
    return distinct - 1;
}

// Sizes the three bases of each direction: one for ordinary samples and one for either side of a
// knot line. Buffers grow and are not shrunk for a later surface of lower order, so their length
// may exceed the current order; loops must run to m_orderU or m_orderV instead of the vector's
// size.
void KrxC0ToGn::ReserveBasisBuffers(int orderU, int orderV) {
    if (orderU > m_capacityU) {
        for (Basis* b : {&m_basisU, &m_leftU, &m_rightU}) {
            b->values.assign(At(orderU), 0.0);
            b->first.assign(At(orderU), 0.0);
            b->second.assign(At(orderU), 0.0);
        }
        m_capacityU = orderU;
    }
    if (orderV > m_capacityV) {
        for (Basis* b : {&m_basisV, &m_leftV, &m_rightV}) {
            b->values.assign(At(orderV), 0.0);
            b->first.assign(At(orderV), 0.0);
            b->second.assign(At(orderV), 0.0);
        }
        m_capacityV = orderV;
    }
}

// Sets span to the index of the first control point the values belong to, so local function l goes
// with control point span + l. A true side is used for the left limit at a knot line and false for
// the right. Below level 2 the second derivatives are not requested and out.second keeps what an
// earlier call left there, so curvature code must ask for level 2.
void KrxC0ToGn::EvaluateBasis(const KrxKnotVector& knots, double t, bool side, Basis& out, int level,
                              int& span) const {
    span = knots.EvaluateSpanBasis(t, side, out.values.data(), out.first.data(),
                                   level >= 2 ? out.second.data() : nullptr);
}

// The two variants take their input from different arguments: the balanced one from the spans and
// basis values, the other from u, v and the side flags. Callers must therefore evaluate the bases
// at the same u, v and sides they pass here. The last three outputs may be null when second is
// false.
void KrxC0ToGn::EvaluateAt(double u, double v, bool sideU, bool sideV, int spanU, const Basis& bu, int spanV,
                           const Basis& bv, bool second, double* S, double* Su, double* Sv, double* Suu,
                           double* Suv, double* Svv) const {
    if (m_balanced) {
        if (second) {
            m_surface->EvaluateBlockUpToSecond(spanU, m_orderU, bu.values.data(), bu.first.data(),
                                               bu.second.data(), spanV, m_orderV, bv.values.data(),
                                               bv.first.data(), bv.second.data(), S, Su, Sv, Suu, Suv, Svv);
        } else {
            m_surface->EvaluateBlockD1(spanU, m_orderU, bu.values.data(), bu.first.data(), spanV, m_orderV,
                                       bv.values.data(), bv.first.data(), S, Su, Sv);
        }
        return;
    }
    const double uv[2] = {u, v};
    if (second) {
        m_surface->EvaluateRaw(uv, sideU, sideV, S, Su, Sv, Suu, Suv, Svv);
    } else {
        m_surface->EvaluateRaw(uv, sideU, sideV, S, Su, Sv);
    }
}

void KrxC0ToGn::ReserveRow(int row, int entries) { m_system.SetRowSize(row, entries, false); }

// Guards a block of rows against the planned row count, the matrix, the right-hand side and the
// kinds list together. With 15 rows planned, a block of 6 at row 10 would need row 15 and is
// refused, so a builder stops before it writes past an end.
bool KrxC0ToGn::HasRoom(int row, int count, const std::vector<int>& rowKinds) const {
    return row >= 0 && row + count <= m_rowCount && row + count <= m_system.GetRowCount() &&
           row + count <= static_cast<int>(m_rightHandSide.size()) && row + count <= static_cast<int>(rowKinds.size());
}

// The end side needs both the first and the last knot clamped, the start side just the first.
// PrepareSamples fills the targets of both sides under the weaker condition of a clamped start, so
// a side accepted here has its targets.
bool KrxC0ToGn::SideTreated(int direction, int side) const {
    const bool clampedStart = direction == 0 ? m_clampedStartU : m_clampedStartV;
    if (!clampedStart) {
        return false;
    }
    return side == 0 || LastClamped(direction == 0 ? *m_knotsU : *m_knotsV);
}

// Records what the passes aim for, and so must run before any control point moves: the sample
// points of the surface as given, and the normals, curvature tensors and third-order values wanted
// along its sides.
bool KrxC0ToGn::PrepareSamples(bool boundaryCurvature, bool thirdOrder) {
    m_knotsU->GetSampleParameters(m_samplesU, 1, true, 0, 0);
    m_knotsV->GetSampleParameters(m_samplesV, 1, true, 0, 0);
    m_sampleCountU = static_cast<int>(m_samplesU.size());
    m_sampleCountV = static_cast<int>(m_samplesV.size());
    // The row builders run over samples 1 to count - 2. With fewer than three samples in a
    // direction there is no interior one and no rows would arise.
    if (m_sampleCountU < 3 || m_sampleCountV < 3) {
        return false;
    }
    m_firstU = m_knotsU->GetFirstKnot();
    m_lastU = m_knotsU->GetLastKnot();
    m_firstV = m_knotsV->GetFirstKnot();
    m_lastV = m_knotsV->GetLastKnot();

    m_sampleGrid.Resize(m_sampleCountU, m_sampleCountV, 2, false);
    m_samplePoints.Resize(m_sampleCountU, m_sampleCountV, 3, false);
    for (int i = 0; i < m_sampleCountU; ++i) {
        for (int j = 0; j < m_sampleCountV; ++j) {
            // Parameters and points start out matched. Later passes update the parameters in
            // m_sampleGrid while m_samplePoints keeps the starting shape that the point rows hold
            // the surface to.
            const double uv[2] = {m_samplesU[At(i)], m_samplesV[At(j)]};
            double S[3];
            m_surface->EvaluateRaw(uv, true, true, S);
            m_sampleGrid.Set(uv[0], i, j, 0);
            m_sampleGrid.Set(uv[1], i, j, 1);
            m_samplePoints.SetVector(S, i, j);
        }
    }

    KrxCurvatureOpe curvature;
    std::vector<double> tensor;
    // Targets of one side sample, from the neighbour at its own edge
    // parameter or from the surface itself.
    auto target = [&](const KrxNurbsDiPar* neighbour, double edge, double own, double along, int direction,
                      double* normal, double* tensorOut, double* cross, double* thirdOrderValue) {
        double uv[2];
        // Without a neighbour the surface supplies its own target, so that side is asked to keep
        // the normal and curvature it has now while the interior moves.
        const KrxNurbsDiPar* source = neighbour != nullptr ? neighbour : m_surface;
        const double across = neighbour != nullptr ? edge : own;
        uv[direction] = across;
        uv[1 - direction] = along;
        double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
        if (boundaryCurvature) {
            source->EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv);
        } else {
            source->EvaluateRaw(uv, true, true, S, Su, Sv);
        }
        UnitNormal(Su, Sv, normal);
        if (boundaryCurvature) {
            // The tensor call delivers a normal of its own. It goes into a separate array so that
            // the one from UnitNormal, already stored as the target, is not overwritten.
            double n[3];
            tensor.assign(6, 0.0);
            curvature.ComputeCurvatureTensor(Su, Sv, Suu, Suv, Svv, n, tensor);
            std::copy(tensor.begin(), tensor.end(), tensorOut);
        }
        if (thirdOrder) {
            // The derivative across the side and the normal span the section in which the
            // third-order value is measured. Their cross product, perpendicular to both, is kept
            // as the direction AddBoundaryG3Rows later hands to the section.
            const double* t = direction == 0 ? Su : Sv;
            Cross(normal, t, cross);
            const double length = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
            // A degenerate frame gives a zero product, which stays zero here instead of becoming
            // NaN through the division.
            if (length > 0.0) {
                for (int c = 0; c < 3; ++c) {
                    cross[c] /= length;
                }
            }
            // The third-order value is taken from the surface itself at its own edge parameter,
            // also when a neighbour supplied the normal and the tensor. Of the two results, the
            // change of curvature along the arc is the one kept.
            double ownUv[2];
            ownUv[direction] = own;
            ownUv[1 - direction] = along;
            const Krx2DVector dir(direction == 0 ? 1.0 : 0.0, direction == 0 ? 0.0 : 1.0);
            double rate = 0.0;
            double arcRate = 0.0;
            m_surface->NormalCurvatureInDirection(ownUv, dir, &rate, &arcRate);
            *thirdOrderValue = arcRate;
        }
    };

    if (m_clampedStartU) {
        // U-side targets are indexed (side, sample, component), V-side targets further down
        // (sample, side, component). The third-order values are flat in both cases, at 2 * sample
        // + side. The row builders depend on these layouts.
        m_targetNormalsU.Resize(2, m_sampleCountV, 3, false);
        if (boundaryCurvature) {
            m_targetTensorsU.Resize(2, m_sampleCountV, 6, false);
        }
        if (thirdOrder) {
            m_crossDirectionsU.Resize(2, m_sampleCountV, 3, false);
            m_targetThirdOrderU.assign(At(2 * m_sampleCountV), 0.0);
        }
        for (int s = 0; s < 2; ++s) {
            const KrxNurbsDiPar* neighbour = s == 0 ? m_neighbourBeforeU : m_neighbourAfterU;
            // The surface before this one touches it with its end, the one after with its start,
            // so the edge parameter is read from the opposite end of the neighbour. The 0.0 for a
            // missing neighbour is not used, as the target then takes the surface's own parameter.
            const double edge = neighbour == nullptr ? 0.0 : (s == 0 ? neighbour->GetEndU() : neighbour->GetStartU());
            const double own = s == 0 ? m_samplesU.front() : m_samplesU.back();
            for (int j = 0; j < m_sampleCountV; ++j) {
                double normal[3], tens[6] = {}, cross[3] = {}, g = 0.0;
                target(neighbour, edge, own, m_samplesV[At(j)], 0, normal, tens, cross, &g);
                m_targetNormalsU.SetVector(normal, s, j);
                if (boundaryCurvature) {
                    m_targetTensorsU.SetVector(tens, s, j);
                }
                if (thirdOrder) {
                    m_crossDirectionsU.SetVector(cross, s, j);
                    m_targetThirdOrderU[At(2 * j + s)] = g;
                }
            }
        }
    }
    if (m_clampedStartV) {
        // Same steps as for the U sides with the roles of the directions exchanged: the samples
        // run along U and the side is the second index.
        m_targetNormalsV.Resize(m_sampleCountU, 2, 3, false);
        if (boundaryCurvature) {
            m_targetTensorsV.Resize(m_sampleCountU, 2, 6, false);
        }
        if (thirdOrder) {
            m_crossDirectionsV.Resize(m_sampleCountU, 2, 3, false);
            m_targetThirdOrderV.assign(At(2 * m_sampleCountU), 0.0);
        }
        for (int s = 0; s < 2; ++s) {
            const KrxNurbsDiPar* neighbour = s == 0 ? m_neighbourBeforeV : m_neighbourAfterV;
            const double edge = neighbour == nullptr ? 0.0 : (s == 0 ? neighbour->GetEndV() : neighbour->GetStartV());
            const double own = s == 0 ? m_samplesV.front() : m_samplesV.back();
            for (int i = 0; i < m_sampleCountU; ++i) {
                double normal[3], tens[6] = {}, cross[3] = {}, g = 0.0;
                target(neighbour, edge, own, m_samplesU[At(i)], 1, normal, tens, cross, &g);
                m_targetNormalsV.SetVector(normal, i, s);
                if (boundaryCurvature) {
                    m_targetTensorsV.SetVector(tens, i, s);
                }
                if (thirdOrder) {
                    m_crossDirectionsV.SetVector(cross, i, s);
                    m_targetThirdOrderV[At(2 * i + s)] = g;
                }
            }
        }
    }
    return true;
}

// Returns 1 when the passes may start and -1 when the input is refused. The control points are not
// touched here, so a refusal leaves the surface as it was. The pass and row counts are cleared
// first, so a refused call does not show those of an earlier one.
int KrxC0ToGn::Prepare(KrxNurbsDiPar* surface, double weightInnerCurvature, double weightBoundaryCurvature,
                       double weightBoundaryG3, const KrxNurbsDiPar* neighbourBeforeU,
                       const KrxNurbsDiPar* neighbourAfterU, const KrxNurbsDiPar* neighbourBeforeV,
                       const KrxNurbsDiPar* neighbourAfterV) {
    m_passCount = 0;
    m_rowCount = 0;
    if (surface == nullptr) {
        return -1;
    }
    m_surface = surface;
    m_neighbourBeforeU = neighbourBeforeU;
    m_neighbourAfterU = neighbourAfterU;
    m_neighbourBeforeV = neighbourBeforeV;
    m_neighbourAfterV = neighbourAfterV;
    const bool anyNeighbour = neighbourBeforeU != nullptr || neighbourAfterU != nullptr ||
                              neighbourBeforeV != nullptr || neighbourAfterV != nullptr;
    m_knotsU = &surface->GetKnotVectorU();
    m_knotsV = &surface->GetKnotVectorV();
    m_nU = m_knotsU->GetNumberOfControlPoints();
    m_nV = m_knotsV->GetNumberOfControlPoints();
    // The outer ring of the net stays fixed. A net needs at least three lines in each direction to
    // have a control point inside that ring.
    if (m_nU < 3 || m_nV < 3) {
        return -1;
    }
    // The unknowns are the plain coordinates of the net: a weighted or
    // non-spatial net, or one with values that are not finite, cannot be
    // raised.
    if (surface->IsRational() || !UsableSurface(*surface) || m_knotsU->IsPeriodic() || m_knotsV->IsPeriodic()) {
        return -1;
    }
    // An ignored direction counts as having no knot lines, which drops its rows from the row count
    // and makes the inner builders skip it.
    m_innerKnotLinesU = ignoreInnerKnotsU ? 0 : CountC0Knots(*m_knotsU);
    m_innerKnotLinesV = ignoreInnerKnotsV ? 0 : CountC0Knots(*m_knotsV);
    // With no knot line to smooth and no neighbour to join there is nothing to improve, and the
    // call is refused rather than reported as done.
    if (m_innerKnotLinesU == 0 && m_innerKnotLinesV == 0 && !anyNeighbour) {
        return -1;
    }
    m_knotCountU = m_knotsU->GetNumberOfKnots();
    m_knotCountV = m_knotsV->GetNumberOfKnots();
    m_orderU = m_knotsU->GetOrder();
    m_orderV = m_knotsV->GetOrder();
    m_clampedStartU = m_knotCountU > 0 && m_knotsU->GetMultiplicity(0) == m_orderU;
    m_clampedStartV = m_knotCountV > 0 && m_knotsV->GetMultiplicity(0) == m_orderV;

    // A neighbour is read at the surface's own parameters along the common
    // side, so it must share that parametrisation and be evaluable.
    const double startU = m_knotsU->GetFirstKnot(), endU = m_knotsU->GetLastKnot();
    const double startV = m_knotsV->GetFirstKnot(), endV = m_knotsV->GetLastKnot();
    // Neighbours in U share the side that runs along V, so it is their V range that has to agree;
    // for neighbours in V it is the U range. Usability is tested first, before the neighbour's
    // range is read.
    for (const KrxNurbsDiPar* n : {neighbourBeforeU, neighbourAfterU}) {
        if (n != nullptr && (!UsableSurface(*n) || !SameDomain(startV, endV, n->GetStartV(), n->GetEndV()))) {
            return -1;
        }
    }
    for (const KrxNurbsDiPar* n : {neighbourBeforeV, neighbourAfterV}) {
        if (n != nullptr && (!UsableSurface(*n) || !SameDomain(startU, endU, n->GetStartU(), n->GetEndU()))) {
            return -1;
        }
    }

    // Weights of 1e-6 or less switch a kind of row off entirely, so it takes no space in the
    // system. Third-order rows also require boundary curvature rows: a third-order weight alone
    // has no effect.
    m_boundaryCurvature = weightBoundaryCurvature > 1e-6;
    m_innerCurvature = weightInnerCurvature > 1e-6;
    m_thirdOrder = m_boundaryCurvature && weightBoundaryG3 > 1e-6;
    // Curvature rows need three basis functions on each side of a side or
    // knot line, third-order rows four: lower orders would index outside
    // the basis.
    if (m_boundaryCurvature && ((m_clampedStartU && m_orderU < 3) || (m_clampedStartV && m_orderV < 3))) {
        return -1;
    }
    if (m_innerCurvature && ((m_innerKnotLinesU > 0 && m_orderU < 3) || (m_innerKnotLinesV > 0 && m_orderV < 3))) {
        return -1;
    }
    // Third-order rows reach four control lines inwards from a side, so besides the order the net
    // itself must have four lines, or the line index n - 4 + r would be negative.
    if (m_thirdOrder && ((m_clampedStartU && (m_orderU < 4 || m_nU < 4)) ||
                         (m_clampedStartV && (m_orderV < 4 || m_nV < 4)))) {
        return -1;
    }
    ReserveBasisBuffers(m_orderU, m_orderV);
    // Has to come after the clamping flags, neighbours and knot pointers are set, since the
    // sampling reads them all.
    if (!PrepareSamples(m_boundaryCurvature, m_thirdOrder)) {
        return -1;
    }

    // Rows are written for interior samples, hence two less than the sample count in each
    // direction.
    const int sU = m_sampleCountU - 2;
    const int sV = m_sampleCountV - 2;
    m_unknownCount = 3 * m_nU * m_nV;
    const int pointRows = 3 * sU * sV;
    // Rows per sample position for both opposite sides together: 2 * 3 for normals, 2 * (3 + 6) =
    // 18 with curvature, and 2 more for third order. The count must cover what the builders write,
    // since AppendRowBlock refuses blocks beyond it.
    int b = m_boundaryCurvature ? 18 : 6;
    if (m_thirdOrder) {
        b += 2;
    }
    const int boundaryRows = b * ((m_clampedStartV ? sU : 0) + (m_clampedStartU ? sV : 0));
    const int k = m_innerCurvature ? 9 : 3;
    // A knot line of constant V is sampled along U and the reverse. With sU = 5, sV = 4, both
    // directions clamped, all boundary kinds on and one U knot line with curvature, the total is
    // 60 point rows + 20 * 9 = 180 boundary rows + 9 * 4 = 36 inner rows = 276.
    const int innerRows = k * (m_innerKnotLinesV * sU + m_innerKnotLinesU * sV);
    m_rowCount = pointRows + boundaryRows + innerRows;
    m_pointResidual = 0.0;
    return 1;
}

// Empties the system for a new linearisation: the derivatives depend on the current net, so no row
// of the previous pass may remain. Kind 0 marks a row no builder has filled; ComputeRowWeights
// assigns such a row to no group.
void KrxC0ToGn::StartPass() {
    m_system.SetRowCount(m_rowCount);
    m_system.SetColumnCount(m_unknownCount);
    // Rows reserved for a side that gets no rows stay empty.
    for (int r = 0; r < m_rowCount; ++r) {
        m_system.SetRowSize(r, 0, false);
    }
    m_rightHandSide.assign(At(m_rowCount), 0.0);
    m_rowKinds.assign(At(m_rowCount), 0);
}

// Marks the coordinates the solver may change. Coordinate c of control point (i, j) is unknown 3 *
// (i * nV + j) + c, so with nV = 5 the y of point (1, 2) is 3 * 7 + 1 = 22. The outer ring stays
// 0, which keeps the boundary curves in place.
void KrxC0ToGn::BuildFreeMask() {
    m_freeMask.assign(At(m_unknownCount), 0);
    for (int i = 1; i <= m_nU - 2; ++i) {
        for (int j = 1; j <= m_nV - 2; ++j) {
            for (int c = 0; c < 3; ++c) {
                m_freeMask[At(3 * (i * m_nV + j) + c)] = 1;
            }
        }
    }
}

// After the net has moved, the old parameters no longer lie closest to the recorded points.
// Finding the foot point again lets the next pass measure the offset from the surface without also
// holding the parametrisation.
void KrxC0ToGn::ReprojectSamples() {
    KrxNormalProjOnSurf projector(m_surface);
    if (m_balanced) {
        projector.SetTolerance(1e-6);
    }
    for (int i = 1; i <= m_sampleCountU - 2; ++i) {
        for (int j = 1; j <= m_sampleCountV - 2; ++j) {
            // The previous parameters serve as the start of the search, which suits the small
            // moves between passes.
            double uv[2] = {m_sampleGrid.Get(i, j, 0), m_sampleGrid.Get(i, j, 1)};
            const Krx3DPoint point(m_samplePoints.Get(i, j, 0), m_samplePoints.Get(i, j, 1),
                                   m_samplePoints.Get(i, j, 2));
            // A failed projection ends the whole update; the samples not reached yet keep their
            // parameters from the pass before.
            if (!projector.ProjectPointFrom(point, uv)) {
                return;
            }
            m_sampleGrid.Set(uv[0], i, j, 0);
            m_sampleGrid.Set(uv[1], i, j, 1);
            if (uv[0] < m_firstU || uv[0] > m_lastU || uv[1] < m_firstV || uv[1] > m_lastV) {
                return;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Row builders. Every builder lists the control points of a row in
// ascending unknown order (the sparse rows keep their columns sorted).

namespace {

// Writes `dimension` rows from `row` on that share the columns: row d takes
// component d of each entry's derivative, scaled by scale[d].
void WriteRowBlock(KrxSparseMatrix& system, int row, int dimension, const std::vector<int>& columns,
                   const std::vector<double>& derivatives, const double* scale) {
    const int entries = static_cast<int>(columns.size());
    for (int d = 0; d < dimension; ++d) {
        // The row is given its size before its value and column arrays are fetched, as both are
        // then filled to exactly that length.
        system.SetRowSize(row + d, entries, false);
        double* values = system.GetRowValues(row + d);
        int* cols = system.GetRowColumns(row + d);
        for (int e = 0; e < entries; ++e) {
            cols[e] = columns[At(e)];
            // Derivatives are stored entry by entry, each with all its components: with dimension
            // 6, component 3 of entry 2 is at 2 * 6 + 3 = 15.
            values[e] = scale[d] * derivatives[At(e * dimension + d)];
        }
    }
}

// For blocks without rescaling. WriteRowBlock and AppendRowBlock read as many factors as the block
// has rows, 3 for normals and 1 for third order.
const double kUnitScale[6] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0};

// Adds sign * delta to the first n entries of value: the jump across a knot
// line is the right side's variation less the left side's.
void Accumulate(double* value, const double* delta, int n, double sign) {
    for (int e = 0; e < n; ++e) {
        // The sign is merely tested, not multiplied in. Callers pass 1.0 or -1.0.
        if (sign < 0.0) {
            value[e] -= delta[e];
        } else {
            value[e] += delta[e];
        }
    }
}

// Change of the normal per unit move of a control point along axis c. The arguments a and b are
// the factors with which that move enters Su and Sv, meaning the u and v derivatives of the
// point's basis function.
void NormalVariation(const KrxCurvatureOpe& op, int c, double a, double b, double* out) {
    if (c == 0) {
        op.GetNormalVariationX(a, b, out);
    } else if (c == 1) {
        op.GetNormalVariationY(a, b, out);
    } else {
        op.GetNormalVariationZ(a, b, out);
    }
}

// Same idea for the six tensor components, which depend on second derivatives too. The five
// products must come in the order Products writes them: u, v, uu, uv, vv.
void TensorVariation(const KrxCurvatureOpe& op, int c, const double* products, double* out) {
    if (c == 0) {
        op.GetCurvatureTensorVariationX(products[0], products[1], products[2], products[3], products[4], out);
    } else if (c == 1) {
        op.GetCurvatureTensorVariationY(products[0], products[1], products[2], products[3], products[4], out);
    } else {
        op.GetCurvatureTensorVariationZ(products[0], products[1], products[2], products[3], products[4], out);
    }
}

// The five derivative products of a tensor-product basis function.
void Products(double Nu, double dNu, double d2Nu, double Mv, double dMv, double d2Mv, double* out) {
    out[0] = dNu * Mv;
    out[1] = Nu * dMv;
    out[2] = d2Nu * Mv;
    out[3] = dNu * dMv;
    out[4] = Nu * d2Mv;
}

} // namespace

// Appends a block stating that derivative times increment equals residual, where the residual is
// the wanted value less the present one. The room test precedes any write and row advances at the
// end, so a refused block leaves the system and the index untouched.
bool KrxC0ToGn::AppendRowBlock(int& row, int dimension, const std::vector<int>& columns,
                               const std::vector<double>& derivatives, const double* scale, const double* residual,
                               int kind, std::vector<int>& rowKinds) {
    if (!HasRoom(row, dimension, rowKinds)) {
        return false;
    }
    WriteRowBlock(m_system, row, dimension, columns, derivatives, scale);
    for (int d = 0; d < dimension; ++d) {
        // The right-hand side takes the same factor as the row; scaling one without the other
        // would change the equation and not just its weight.
        m_rightHandSide[At(row + d)] = scale[d] * residual[d];
        rowKinds[At(row + d)] = kind;
    }
    row += dimension;
    return true;
}

// Three rows per interior sample keep the surface near its starting points, against the smoothing
// rows that pull it away. Used in the balanced variant; the other variant gets its point rows from
// KrxSurfSmoothBaseEQ.
void KrxC0ToGn::AddPointRows(int& row, int columnOffset, std::vector<int>& rowKinds) {
    if (m_surface == nullptr) {
        return;
    }
    const int countU = m_sampleGrid.GetSize1();
    const int countV = m_sampleGrid.GetSize2();
    const int orderU = m_surface->GetOrderU();
    const int orderV = m_surface->GetOrderV();
    const KrxKnotVector& knotsU = m_surface->GetKnotVectorU();
    const KrxKnotVector& knotsV = m_surface->GetKnotVectorV();
    const int entries = orderU * orderV * 3;
    for (int i = 1; i <= countU - 2; ++i) {
        for (int j = 1; j <= countV - 2; ++j) {
            const double u = m_sampleGrid.Get(i, j, 0);
            const double v = m_sampleGrid.Get(i, j, 1);
            int spanU = 0, spanV = 0;
            EvaluateBasis(knotsU, u, true, m_basisU, 2, spanU);
            EvaluateBasis(knotsV, v, true, m_basisV, 2, spanV);
            if (!HasRoom(row, 3, rowKinds)) {
                return;
            }
            double S[3];
            m_surface->EvaluateBlockPoint(spanU, orderU, m_basisU.values.data(), spanV, orderV,
                                          m_basisV.values.data(), S);
            for (int c = 0; c < 3; ++c) {
                const int r = row + c;
                // Both sides are negated here, with -w as coefficient below, so the equation still
                // reads: weighted sum of the moves equals recorded point less current point.
                // Changing one sign alone would push the surface away from its samples.
                m_rightHandSide[At(r)] = -(m_samplePoints.Get(i, j, c) - S[c]);
                rowKinds[At(r)] = 1;
                m_system.SetRowSize(r, entries, false);
                double* values = m_system.GetRowValues(r);
                int* cols = m_system.GetRowColumns(r);
                int e = 0;
                for (int l = 0; l < orderU; ++l) {
                    for (int m = 0; m < orderV; ++m) {
                        const double w = m_basisU.values[At(l)] * m_basisV.values[At(m)];
                        // The control net is stored with V running fastest, so l outside and m
                        // inside gives ascending columns, as the sparse rows require.
                        const int base = columnOffset + 3 * ((spanU + l) * m_nV + spanV + m);
                        for (int cc = 0; cc < 3; ++cc) {
                            // The zeros for the other two coordinates are stored explicitly, so
                            // the three rows of a sample share one column list of orderU * orderV
                            // * 3 entries.
                            values[e] = cc == c ? -w : 0.0;
                            cols[e] = base + cc;
                            ++e;
                        }
                    }
                }
            }
            row += 3;
        }
    }
}

template <class Visit>
bool KrxC0ToGn::ForEachBoundarySample(int level, Visit visit) {
    for (int direction = 0; direction < 2; ++direction) {
        const bool sideU = direction == 0;
        const KrxKnotVector& fixedKnots = sideU ? *m_knotsU : *m_knotsV;
        const KrxKnotVector& runKnots = sideU ? *m_knotsV : *m_knotsU;
        Basis& fixedBasis = sideU ? m_basisU : m_basisV;
        Basis& runBasis = sideU ? m_basisV : m_basisU;
        const std::vector<double>& samples = sideU ? m_samplesV : m_samplesU;
        const int count = sideU ? m_sampleCountV : m_sampleCountU;
        for (int s = 0; s < 2; ++s) {
            if (!SideTreated(direction, s)) {
                continue;
            }
            const double t = sideU ? (s == 0 ? m_firstU : m_lastU) : (s == 0 ? m_firstV : m_lastV);
            int spanT = 0;
            // The parameter across the side is constant, so its basis is evaluated once per side
            // and just the one along the side changes with the sample.
            EvaluateBasis(fixedKnots, t, true, fixedBasis, level, spanT);
            // The corner walk starts afresh on every side.
            int walk = NextC0Knot(runKnots, 0);
            for (int j = 1; j <= count - 2; ++j) {
                const double along = samples[At(j)];
                bool corner = false;
                // One forward walk is enough because it moves to the next knot line when a sample
                // hits the current one; this relies on ascending samples that meet the lines in
                // turn. The flag marks where an inner knot line runs into the side.
                if (std::fabs(along - runKnots.GetKnot(walk)) < kCornerTolerance) {
                    corner = true;
                    walk = NextC0Knot(runKnots, walk);
                }
                int spanAlong = 0;
                EvaluateBasis(runKnots, along, true, runBasis, level, spanAlong);
                const bool go = sideU ? visit(direction, s, j, t, along, spanT, spanAlong, corner)
                                      : visit(direction, s, j, along, t, spanAlong, spanT, corner);
                if (!go) {
                    return false;
                }
            }
        }
    }
    return true;
}

template <class Visit>
void KrxC0ToGn::ForEachSideControlPoint(int direction, int side, int depth, int spanU, int spanV,
                                        Visit visit) const {
    // Storage order (U major) in both directions, so the rows' entries run
    // the same way whichever side they belong to.
    if (direction == 0) {
        for (int r = 0; r < depth; ++r) {
            const int line = side == 0 ? r : m_nU - depth + r;
            const int k = side == 0 ? r : m_orderU - depth + r;
            for (int m = 0; m < m_orderV; ++m) {
                visit(k, m, line * m_nV + spanV + m);
            }
        }
        return;
    }
    // The loops are nested the other way round than for a U side: the point index is (spanU + l) *
    // nV + line, so l must be outermost for the columns to ascend.
    for (int l = 0; l < m_orderU; ++l) {
        for (int r = 0; r < depth; ++r) {
            const int line = side == 0 ? r : m_nV - depth + r;
            const int k = side == 0 ? r : m_orderV - depth + r;
            visit(l, k, (spanU + l) * m_nV + line);
        }
    }
}

// Asks the unit normal at each side sample to reach its target by linearising it in the two
// control lines next to the side. Returns false when a block found no room or a V side had a
// degenerate frame; without third-order data Run then gives up.
bool KrxC0ToGn::AddBoundaryNormalRows(int& row, int columnOffset, std::vector<int>& rowKinds) {
    KrxCurvatureOpe op;
    std::vector<int> columns;
    std::vector<double> derivatives;
    double S[3], Su[3], Sv[3], N[3], dN[3];
    return ForEachBoundarySample(1, [&](int direction, int s, int j, double u, double v, int spanU, int spanV,
                                        bool corner) {
        EvaluateAt(u, v, true, true, spanU, m_basisU, spanV, m_basisV, false, S, Su, Sv, nullptr, nullptr, nullptr);
        UnitNormal(Su, Sv, N);
        // A degenerate frame ends the rows on a V side; a U side keeps going.
        if (!op.SetupFirstOrder(N, Su, Sv) && direction == 1) {
            return false;
        }
        columns.clear();
        derivatives.clear();
        ForEachSideControlPoint(direction, s, 2, spanU, spanV, [&](int iu, int iv, int cp) {
            // The factors by which this control point enters Su and Sv. The normal depends on the
            // net through these two derivatives alone, so basis level 1 is enough.
            const double a = m_basisU.first[At(iu)] * m_basisV.values[At(iv)];
            const double b = m_basisU.values[At(iu)] * m_basisV.first[At(iv)];
            for (int c = 0; c < 3; ++c) {
                NormalVariation(op, c, a, b, dN);
                columns.push_back(columnOffset + 3 * cp + c);
                derivatives.insert(derivatives.end(), dN, dN + 3);
            }
        });
        double residual[3];
        for (int c = 0; c < 3; ++c) {
            // The target was fixed before the first pass, while N belongs to the current net, so
            // the residual shrinks as the passes converge.
            const double target = direction == 0 ? m_targetNormalsU.Get(s, j, c) : m_targetNormalsV.Get(j, s, c);
            residual[c] = target - N[c];
        }
        // Samples where a knot line meets the side get kind 14 in place of 4. Both fall into the
        // same group, but ComputeRowWeights triples the weight of the former.
        return AppendRowBlock(row, 3, columns, derivatives, kUnitScale, residual, corner ? 14 : 4, rowKinds);
    });
}

// Six rows per side sample for the components of the curvature tensor. A tensor in space can be
// compared across two surfaces with different parametrisations, which their second derivatives
// cannot.
void KrxC0ToGn::AddBoundaryCurvatureRows(int& row, int columnOffset, std::vector<int>& rowKinds) {
    KrxCurvatureOpe op;
    std::vector<int> columns;
    std::vector<double> derivatives;
    double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3], N[3], dT[6], p[5];
    KrxSymmetric3x3Matrix K;
    // Level 2 is needed as Products reads the second derivatives of both bases. Corners get no
    // kind of their own here, so the flag is left unnamed, and running out of room just ends these
    // rows.
    ForEachBoundarySample(2, [&](int direction, int s, int j, double u, double v, int spanU, int spanV, bool) {
        EvaluateAt(u, v, true, true, spanU, m_basisU, spanV, m_basisV, true, S, Su, Sv, Suu, Suv, Svv);
        UnitNormal(Su, Sv, N);
        op.Setup(N, Su, Sv, Suu, Suv, Svv);
        op.GetCurvatureTensor(K);
        columns.clear();
        derivatives.clear();
        ForEachSideControlPoint(direction, s, 3, spanU, spanV, [&](int iu, int iv, int cp) {
            Products(m_basisU.values[At(iu)], m_basisU.first[At(iu)], m_basisU.second[At(iu)],
                     m_basisV.values[At(iv)], m_basisV.first[At(iv)], m_basisV.second[At(iv)], p);
            for (int c = 0; c < 3; ++c) {
                TensorVariation(op, c, p, dT);
                columns.push_back(columnOffset + 3 * cp + c);
                derivatives.insert(derivatives.end(), dT, dT + 6);
            }
        });
        double residual[6];
        for (int d = 0; d < 6; ++d) {
            const double target = direction == 0 ? m_targetTensorsU.Get(s, j, d) : m_targetTensorsV.Get(j, s, d);
            residual[d] = target - K[d];
        }
        return AppendRowBlock(row, 6, columns, derivatives, kTensorScale, residual, 5, rowKinds);
    });
}

// One row per side sample for the rate of change of curvature in a section across the side. The
// section object is built anew on each call, and takes the sample and direction before its value
// and sensitivities are read.
void KrxC0ToGn::AddBoundaryG3Rows(int& row, int columnOffset, std::vector<int>& rowKinds) {
    if (m_surface == nullptr) {
        return;
    }
    KrxCurvatureOnPlanarCurve section(m_surface);
    std::vector<int> columns;
    std::vector<double> derivatives;
    // Third-order rows are written for both sides of a direction whose
    // first knot is clamped.
    for (int direction = 0; direction < 2; ++direction) {
        const bool clamped = direction == 0 ? m_clampedStartU : m_clampedStartV;
        if (!clamped) {
            continue;
        }
        const int n = direction == 0 ? m_nU : m_nV;
        const int orderOther = direction == 0 ? m_orderV : m_orderU;
        const KrxKnotVector& other = direction == 0 ? *m_knotsV : *m_knotsU;
        const std::vector<double>& samples = direction == 0 ? m_samplesV : m_samplesU;
        for (int s = 0; s < 2; ++s) {
            const double t = direction == 0 ? (s == 0 ? m_firstU : m_lastU) : (s == 0 ? m_firstV : m_lastV);
            for (int j = 1; j <= static_cast<int>(samples.size()) - 2; ++j) {
                const double along = samples[At(j)];
                double uv[2];
                uv[direction] = t;
                uv[1 - direction] = along;
                double W[3];
                const Krx3AxesArray& cross = direction == 0 ? m_crossDirectionsU : m_crossDirectionsV;
                // The direction stored by PrepareSamples is reused in every pass, so the section
                // is not turned by the moving surface and its values stay comparable with the
                // target.
                for (int c = 0; c < 3; ++c) {
                    W[c] = direction == 0 ? cross.Get(s, j, c) : cross.Get(j, s, c);
                }
                section.SetPointAndPlane(uv, W);
                const double g = section.GetCurvatureDerivative();
                const int spanOther = other.FindSpan(along, true);
                columns.clear();
                derivatives.clear();
                double d[3];
                auto add = [&](int i, int jj) {
                    // Where no sensitivity can be given the entries are zero, but their columns
                    // are still added. The row thus keeps the same length and order at each
                    // sample.
                    if (!section.GetPlaneSectionSensitivity(i, jj, d)) {
                        d[0] = d[1] = d[2] = 0.0;
                    }
                    for (int c = 0; c < 3; ++c) {
                        columns.push_back(columnOffset + 3 * (i * m_nV + jj) + c);
                        derivatives.push_back(d[c]);
                    }
                };
                if (direction == 0) {
                    for (int r = 0; r < 4; ++r) {
                        for (int m = 0; m < orderOther; ++m) {
                            add(s == 0 ? r : n - 4 + r, spanOther + m);
                        }
                    }
                } else {
                    for (int l = 0; l < orderOther; ++l) {
                        for (int r = 0; r < 4; ++r) {
                            add(spanOther + l, s == 0 ? r : n - 4 + r);
                        }
                    }
                }
                const std::vector<double>& targets = direction == 0 ? m_targetThirdOrderU : m_targetThirdOrderV;
                const double residual = targets[At(2 * j + s)] - g;
                if (!AppendRowBlock(row, 1, columns, derivatives, kUnitScale, &residual, 6, rowKinds)) {
                    return;
                }
            }
        }
    }
}

// Ties the two one-sided normals along each inner knot line together. There is no fixed target:
// the linearised jump, right variation less left variation, is set to cancel the present jump.
// Running out of room ends the method, including lines not yet visited.
void KrxC0ToGn::AddInnerNormalRows(int& row, int columnOffset, std::vector<int>& rowKinds) {
    KrxCurvatureOpe left, right;
    std::vector<int> columns;
    std::vector<double> derivatives;
    double S[3], Su[3], Sv[3], NL[3], NR[3], dL[3], dR[3];
    if (m_innerKnotLinesU > 0) {
        for (int k = NextC0Knot(*m_knotsU, 0); k < m_knotCountU - 1; k = NextC0Knot(*m_knotsU, k)) {
            const double t = m_knotsU->GetKnot(k);
            int spanLeft = 0, spanRight = 0;
            // The same knot is evaluated twice, as the end of the span on its left and the start
            // of the span on its right. The derivatives differ there, and this difference is what
            // the rows remove.
            EvaluateBasis(*m_knotsU, t, true, m_leftU, 1, spanLeft);
            EvaluateBasis(*m_knotsU, t, false, m_rightU, 1, spanRight);
            const int J = spanLeft + m_orderU - 1;
            for (int j = 1; j <= m_sampleCountV - 2; ++j) {
                const double v = m_samplesV[At(j)];
                int spanV = 0;
                EvaluateBasis(*m_knotsV, v, true, m_basisV, 1, spanV);
                EvaluateAt(t, v, true, true, spanLeft, m_leftU, spanV, m_basisV, false, S, Su, Sv, nullptr,
                           nullptr, nullptr);
                UnitNormal(Su, Sv, NL);
                left.SetupFirstOrder(NL, Su, Sv);
                EvaluateAt(t, v, false, true, spanRight, m_rightU, spanV, m_basisV, false, S, Su, Sv, nullptr,
                           nullptr, nullptr);
                UnitNormal(Su, Sv, NR);
                right.SetupFirstOrder(NR, Su, Sv);
                columns.clear();
                derivatives.clear();
                for (int r = -1; r <= 1; ++r) {
                    for (int m = 0; m < m_orderV; ++m) {
                        const double M = m_basisV.values[At(m)];
                        const double dM = m_basisV.first[At(m)];
                        for (int c = 0; c < 3; ++c) {
                            double value[3] = {0.0, 0.0, 0.0};
                            if (r <= 0) {
                                // Local index on the left side, counted from the end of its span:
                                // for order 4, r = 0 is function 3 and r = -1 is function 2. On
                                // the right side r is already the local index.
                                const int kl = m_orderU - 1 + r;
                                NormalVariation(left, c, m_leftU.first[At(kl)] * M, m_leftU.values[At(kl)] * dM, dL);
                                Accumulate(value, dL, 3, -1.0);
                            }
                            if (r >= 0) {
                                NormalVariation(right, c, m_rightU.first[At(r)] * M, m_rightU.values[At(r)] * dM, dR);
                                Accumulate(value, dR, 3, 1.0);
                            }
                            columns.push_back(columnOffset + 3 * ((J + r) * m_nV + spanV + m) + c);
                            derivatives.insert(derivatives.end(), value, value + 3);
                        }
                    }
                }
                // Left less right, because the row holds the change of right less left; the two
                // have to be equal and opposite for the jump to close.
                const double residual[3] = {NL[0] - NR[0], NL[1] - NR[1], NL[2] - NR[2]};
                if (!AppendRowBlock(row, 3, columns, derivatives, kUnitScale, residual, 7, rowKinds)) {
                    return;
                }
            }
        }
    }
    if (m_innerKnotLinesV > 0) {
        // Knot lines of constant V, with the same equations. The loop over l is outside the one
        // over r here, since J + r is the fast index of the net and the columns must ascend.
        for (int k = NextC0Knot(*m_knotsV, 0); k < m_knotCountV - 1; k = NextC0Knot(*m_knotsV, k)) {
            const double t = m_knotsV->GetKnot(k);
            int spanLeft = 0, spanRight = 0;
            EvaluateBasis(*m_knotsV, t, true, m_leftV, 1, spanLeft);
            EvaluateBasis(*m_knotsV, t, false, m_rightV, 1, spanRight);
            const int J = spanLeft + m_orderV - 1;
            for (int i = 1; i <= m_sampleCountU - 2; ++i) {
                const double u = m_samplesU[At(i)];
                int spanU = 0;
                EvaluateBasis(*m_knotsU, u, true, m_basisU, 1, spanU);
                EvaluateAt(u, t, true, true, spanU, m_basisU, spanLeft, m_leftV, false, S, Su, Sv, nullptr,
                           nullptr, nullptr);
                UnitNormal(Su, Sv, NL);
                left.SetupFirstOrder(NL, Su, Sv);
                EvaluateAt(u, t, true, false, spanU, m_basisU, spanRight, m_rightV, false, S, Su, Sv, nullptr,
                           nullptr, nullptr);
                UnitNormal(Su, Sv, NR);
                right.SetupFirstOrder(NR, Su, Sv);
                columns.clear();
                derivatives.clear();
                for (int l = 0; l < m_orderU; ++l) {
                    const double Nl = m_basisU.values[At(l)];
                    const double dNl = m_basisU.first[At(l)];
                    for (int r = -1; r <= 1; ++r) {
                        for (int c = 0; c < 3; ++c) {
                            double value[3] = {0.0, 0.0, 0.0};
                            if (r <= 0) {
                                // The left local index is now counted in V, so it uses the V
                                // order.
                                const int kl = m_orderV - 1 + r;
                                NormalVariation(left, c, dNl * m_leftV.values[At(kl)], Nl * m_leftV.first[At(kl)], dL);
                                Accumulate(value, dL, 3, -1.0);
                            }
                            if (r >= 0) {
                                NormalVariation(right, c, dNl * m_rightV.values[At(r)], Nl * m_rightV.first[At(r)], dR);
                                Accumulate(value, dR, 3, 1.0);
                            }
                            columns.push_back(columnOffset + 3 * ((spanU + l) * m_nV + J + r) + c);
                            derivatives.insert(derivatives.end(), value, value + 3);
                        }
                    }
                }
                const double residual[3] = {NL[0] - NR[0], NL[1] - NR[1], NL[2] - NR[2]};
                if (!AppendRowBlock(row, 3, columns, derivatives, kUnitScale, residual, 7, rowKinds)) {
                    return;
                }
            }
        }
    }
}

// Does for the curvature tensor what AddInnerNormalRows does for the normal, with six rows per
// sample and second derivatives. Both one-sided tensors are computed afresh from the current net,
// so neither side is taken as the reference.
void KrxC0ToGn::AddInnerCurvatureRows(int& row, int columnOffset, std::vector<int>& rowKinds) {
    KrxCurvatureOpe left, right;
    std::vector<int> columns;
    std::vector<double> derivatives;
    double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3], N[3], dL[6], dR[6], p[5];
    KrxSymmetric3x3Matrix KL, KR;
    if (m_innerKnotLinesU > 0) {
        for (int k = NextC0Knot(*m_knotsU, 0); k < m_knotCountU - 1; k = NextC0Knot(*m_knotsU, k)) {
            const double t = m_knotsU->GetKnot(k);
            int spanLeft = 0, spanRight = 0;
            EvaluateBasis(*m_knotsU, t, true, m_leftU, 2, spanLeft);
            EvaluateBasis(*m_knotsU, t, false, m_rightU, 2, spanRight);
            const int J = spanLeft + m_orderU - 1;
            for (int j = 1; j <= m_sampleCountV - 2; ++j) {
                const double v = m_samplesV[At(j)];
                int spanV = 0;
                EvaluateBasis(*m_knotsV, v, true, m_basisV, 2, spanV);
                EvaluateAt(t, v, true, true, spanLeft, m_leftU, spanV, m_basisV, true, S, Su, Sv, Suu, Suv, Svv);
                UnitNormal(Su, Sv, N);
                // Each side has its own operator, set up with its own derivatives; both stay live
                // because the loop below draws variations from the two in turn.
                left.Setup(N, Su, Sv, Suu, Suv, Svv);
                left.GetCurvatureTensor(KL);
                EvaluateAt(t, v, false, true, spanRight, m_rightU, spanV, m_basisV, true, S, Su, Sv, Suu, Suv, Svv);
                UnitNormal(Su, Sv, N);
                right.Setup(N, Su, Sv, Suu, Suv, Svv);
                right.GetCurvatureTensor(KR);
                columns.clear();
                derivatives.clear();
                // Second derivatives reach two lines away from the knot on each side, giving five
                // lines in all. This is why Prepare demands order 3 or more when inner curvature
                // is wanted: with order 2 the index kl would fall to -1.
                for (int r = -2; r <= 2; ++r) {
                    for (int m = 0; m < m_orderV; ++m) {
                        const double M = m_basisV.values[At(m)];
                        const double dM = m_basisV.first[At(m)];
                        const double d2M = m_basisV.second[At(m)];
                        for (int c = 0; c < 3; ++c) {
                            double value[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
                            if (r <= 0) {
                                const int kl = m_orderU - 1 + r;
                                Products(m_leftU.values[At(kl)], m_leftU.first[At(kl)], m_leftU.second[At(kl)], M, dM,
                                         d2M, p);
                                TensorVariation(left, c, p, dL);
                                Accumulate(value, dL, 6, -1.0);
                            }
                            if (r >= 0) {
                                Products(m_rightU.values[At(r)], m_rightU.first[At(r)], m_rightU.second[At(r)], M, dM,
                                         d2M, p);
                                TensorVariation(right, c, p, dR);
                                Accumulate(value, dR, 6, 1.0);
                            }
                            columns.push_back(columnOffset + 3 * ((J + r) * m_nV + spanV + m) + c);
                            derivatives.insert(derivatives.end(), value, value + 6);
                        }
                    }
                }
                double residual[6];
                for (int d = 0; d < 6; ++d) {
                    // Left less right again, matching the signs given to Accumulate. The
                    // off-diagonal factor is applied later by AppendRowBlock to row and residual
                    // alike.
                    residual[d] = KL[d] - KR[d];
                }
                if (!AppendRowBlock(row, 6, columns, derivatives, kTensorScale, residual, 8, rowKinds)) {
                    return;
                }
            }
        }
    }
    if (m_innerKnotLinesV > 0) {
        // The constant-V counterpart, again with l outside r to keep the columns ascending.
        for (int k = NextC0Knot(*m_knotsV, 0); k < m_knotCountV - 1; k = NextC0Knot(*m_knotsV, k)) {
            const double t = m_knotsV->GetKnot(k);
            int spanLeft = 0, spanRight = 0;
            EvaluateBasis(*m_knotsV, t, true, m_leftV, 2, spanLeft);
            EvaluateBasis(*m_knotsV, t, false, m_rightV, 2, spanRight);
            const int J = spanLeft + m_orderV - 1;
            for (int i = 1; i <= m_sampleCountU - 2; ++i) {
                const double u = m_samplesU[At(i)];
                int spanU = 0;
                EvaluateBasis(*m_knotsU, u, true, m_basisU, 2, spanU);
                EvaluateAt(u, t, true, true, spanU, m_basisU, spanLeft, m_leftV, true, S, Su, Sv, Suu, Suv, Svv);
                UnitNormal(Su, Sv, N);
                left.Setup(N, Su, Sv, Suu, Suv, Svv);
                left.GetCurvatureTensor(KL);
                EvaluateAt(u, t, true, false, spanU, m_basisU, spanRight, m_rightV, true, S, Su, Sv, Suu, Suv, Svv);
                UnitNormal(Su, Sv, N);
                right.Setup(N, Su, Sv, Suu, Suv, Svv);
                right.GetCurvatureTensor(KR);
                columns.clear();
                derivatives.clear();
                for (int l = 0; l < m_orderU; ++l) {
                    const double Nl = m_basisU.values[At(l)];
                    const double dNl = m_basisU.first[At(l)];
                    const double d2Nl = m_basisU.second[At(l)];
                    for (int r = -2; r <= 2; ++r) {
                        for (int c = 0; c < 3; ++c) {
                            double value[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
                            if (r <= 0) {
                                const int kl = m_orderV - 1 + r;
                                // The U factors come first in Products and the one-sided V factors
                                // second, the reverse of the block above, because the knot line
                                // now lies across V.
                                Products(Nl, dNl, d2Nl, m_leftV.values[At(kl)], m_leftV.first[At(kl)],
                                         m_leftV.second[At(kl)], p);
                                TensorVariation(left, c, p, dL);
                                Accumulate(value, dL, 6, -1.0);
                            }
                            if (r >= 0) {
                                Products(Nl, dNl, d2Nl, m_rightV.values[At(r)], m_rightV.first[At(r)],
                                         m_rightV.second[At(r)], p);
                                TensorVariation(right, c, p, dR);
                                Accumulate(value, dR, 6, 1.0);
                            }
                            columns.push_back(columnOffset + 3 * ((spanU + l) * m_nV + J + r) + c);
                            derivatives.insert(derivatives.end(), value, value + 6);
                        }
                    }
                }
                double residual[6];
                for (int d = 0; d < 6; ++d) {
                    residual[d] = KL[d] - KR[d];
                }
                if (!AppendRowBlock(row, 6, columns, derivatives, kTensorScale, residual, 8, rowKinds)) {
                    return;
                }
            }
        }
    }
}

// Gives each row its weight for the solve. The parameters are numbered after the row kinds they
// apply to. The weight array first holds the squared row norms, which are summed per group and
// then overwritten, so this must run once the pass has all its rows.
void KrxC0ToGn::ComputeRowWeights(double w7, double w8, double w4, double w5, double w6) {
    const int rows = static_cast<int>(m_rowKinds.size());
    m_rowWeights.assign(At(rows), 0.0);
    if (rows > 0) {
        m_system.GetRowSquaredNorms(m_rowWeights.data(), 0, rows - 1);
    }
    // Groups: 0 point (kind 1), 1 inner normal (7), 2 inner curvature (8),
    // 3 boundary normal (4, 14), 4 boundary curvature (5, 15), 5 third
    // order (6, 16).
    auto groupOf = [](int kind) {
        switch (kind) {
        case 1: return 0;
        case 7: return 1;
        case 8: return 2;
        case 4: case 14: return 3;
        case 5: case 15: return 4;
        case 6: case 16: return 5;
        default: return -1;
        }
    };
    double sums[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    int counts[6] = {0, 0, 0, 0, 0, 0};
    for (int r = 0; r < rows; ++r) {
        const int g = groupOf(m_rowKinds[At(r)]);
        if (g >= 0) {
            sums[g] += m_rowWeights[At(r)];
            ++counts[g];
        }
    }
    const double userWeights[6] = {1.0, w7, w8, w4, w5, w6};
    double groupWeights[6];
    for (int g = 0; g < 6; ++g) {
        if (m_balanced) {
            // Evens out groups of different size by their row counts: with 60 point rows, 15 inner
            // normal rows and w7 = 2 the weight is 2 * sqrt(60 / 15) = 4. Point rows stay at 1 as
            // the reference, and an empty group gets 0 to avoid dividing by zero.
            groupWeights[g] = g == 0 ? 1.0
                                     : (counts[g] == 0 ? 0.0
                                                       : userWeights[g] * std::sqrt(static_cast<double>(counts[0]) /
                                                                                    counts[g]));
        } else {
            // Evens out by size of the coefficients instead: a group whose squared norms sum to
            // 25, with a user weight of 2, gets 2 / 5 = 0.4. A group with no rows, or zero rows
            // alone, gets 0.
            groupWeights[g] = sums[g] > 0.0 ? userWeights[g] / std::sqrt(sums[g]) : 0.0;
        }
    }
    for (int r = 0; r < rows; ++r) {
        const int kind = m_rowKinds[At(r)];
        const int g = groupOf(kind);
        // A row without a group keeps its squared norm, which is 0 for a row left empty by
        // StartPass.
        if (g < 0) {
            continue;
        }
        m_rowWeights[At(r)] = (kind >= 14 ? 3.0 : 1.0) * groupWeights[g];
    }
    // The old sum is saved before the new one replaces it, so Run can compare two successive
    // passes. The sum is unweighted and reflects the net as it stood before this pass's solve.
    m_previousPointResidual = m_pointResidual;
    m_pointResidual = 0.0;
    for (int r = 0; r < rows; ++r) {
        if (m_rowKinds[At(r)] == 1) {
            m_pointResidual += m_rightHandSide[At(r)] * m_rightHandSide[At(r)];
        }
    }
}

// Returns 1 after six complete passes, 0 when it stopped early, and -1 when the input was refused
// or the boundary normal rows failed. Moves made by completed passes are not undone, so with 0 the
// surface may already be changed; m_passCount tells how many passes took effect.
int KrxC0ToGn::Run(KrxNurbsDiPar* surface, double w7, double w8, double w4, double w5, double w6, bool withG3,
                   const KrxNurbsDiPar* beforeU, const KrxNurbsDiPar* afterU, const KrxNurbsDiPar* beforeV,
                   const KrxNurbsDiPar* afterV) {
    // The third-order weight is zeroed unless it was asked for, which keeps m_thirdOrder off and
    // its rows out of the count.
    const int prepared = Prepare(surface, w8, w5, withG3 ? w6 : 0.0, beforeU, afterU, beforeV, afterV);
    if (prepared != 1) {
        return prepared;
    }
    // Holds the addresses of the matrix and right-hand side. StartPass refills these members in
    // place, so the helper stays valid for all passes.
    KrxSurfSmoothBaseEQ pointRows(&m_system, &m_rightHandSide);
    std::vector<int> mask;
    // The capped iterations of every pass run on contiguous copies of the
    // free unknowns' entries: the same increments bit for bit, in time that
    // grows with the net instead of with the cache misses of scattered rows.
    m_system.SetPackedSolves(true);
    for (int pass = 0; pass < 6; ++pass) {
        // From the fifth pass on, a point residual more than ten times that of the pass before
        // means the surface is drifting off its samples. A rise from 0.02 to 0.3 stops the run
        // with four passes applied. With third-order data this test is skipped.
        if (!withG3 && pass >= 4 && m_pointResidual > 10.0 * m_previousPointResidual) {
            return 0;
        }
        StartPass();
        int row = 0;
        if (m_balanced) {
            AddPointRows(row, 0, m_rowKinds);
        } else {
            pointRows.AddPointRows(m_surface, &m_sampleGrid, &m_samplePoints, row, 0, m_rowKinds);
        }
        // The rows are built in either case; just the reaction differs. With third-order data a
        // failure here is tolerated and the other builders carry on from the row reached.
        if (!AddBoundaryNormalRows(row, 0, m_rowKinds) && !withG3) {
            return -1;
        }
        if (m_boundaryCurvature) {
            AddBoundaryCurvatureRows(row, 0, m_rowKinds);
        }
        if (m_thirdOrder) {
            AddBoundaryG3Rows(row, 0, m_rowKinds);
        }
        AddInnerNormalRows(row, 0, m_rowKinds);
        if (m_innerCurvature) {
            AddInnerCurvatureRows(row, 0, m_rowKinds);
        }
        ComputeRowWeights(w7, w8, w4, w5, withG3 ? w6 : 0.0);
        // The net keeps its size during the run, so the mask of free unknowns is built once.
        if (pass == 0) {
            BuildFreeMask();
        }
        m_increments.assign(At(std::max(m_system.GetColumnCount(), m_unknownCount)), 0.0);
        // The solver rewrites the flags into its compact numbering: it gets a
        // fresh copy of the free mask every pass.
        mask = m_freeMask;
        // The balanced variant solves early passes loosely, with caps of 2, 3 and so on up to 7,
        // because the linearisation is about to be renewed anyway.
        const int cap = m_balanced ? pass + 2 : 15;
        const int code =
            solveOverride
                ? solveOverride(m_system, m_rightHandSide.data(), mask.data(), m_increments.data(), m_rowWeights.data())
                : m_system.SolveSelected(m_rightHandSide.data(), mask.data(), m_increments.data(), m_rowWeights.data(),
                                         withG3 ? 0.01 : 0.1, false, 0.001, withG3 ? 1e6 : 1000.0, cap);
        // All increments are checked before the first control point is written, so a NaN cannot
        // leave the net half updated.
        bool finite = true;
        for (int k = 0; k < m_unknownCount && finite; ++k) {
            finite = std::isfinite(m_increments[At(k)]);
        }
        // A pass whose solve failed moves nothing.
        if (code == 0 || !finite) {
            return 0;
        }
        double p[3];
        // Covers the same interior range as BuildFreeMask and uses the same numbering of unknowns;
        // if one changes, the other has to follow.
        for (int i = 1; i <= m_nU - 2; ++i) {
            for (int j = 1; j <= m_nV - 2; ++j) {
                const int base = 3 * (i * m_nV + j);
                m_surface->GetControlPointRaw(i, j, p);
                for (int c = 0; c < 3; ++c) {
                    if (m_freeMask[At(base + c)] == 1) {
                        p[c] += m_increments[At(base + c)];
                    }
                }
                m_surface->SetControlPointRaw(i, j, p);
            }
        }
        m_passCount = pass + 1;
        // After the sixth pass no further rows are built, so new sample parameters would not be
        // used.
        if (pass < 5) {
            ReprojectSamples();
        }
    }
    return 1;
}

// Runs without third-order rows, with the residual test and the tighter solver limits active. The
// results -1, 0 and 1 of Run fit the narrow return type.
std::int8_t KrxC0ToGn::Compute(KrxNurbsDiPar* surface, double weightInnerNormal, double weightInnerCurvature,
                               double weightBoundaryNormal, double weightBoundaryCurvature,
                               const KrxNurbsDiPar* neighbourBeforeU, const KrxNurbsDiPar* neighbourAfterU,
                               const KrxNurbsDiPar* neighbourBeforeV, const KrxNurbsDiPar* neighbourAfterV) {
    return static_cast<std::int8_t>(Run(surface, weightInnerNormal, weightInnerCurvature, weightBoundaryNormal,
                                        weightBoundaryCurvature, 0.0, false, neighbourBeforeU, neighbourAfterU,
                                        neighbourBeforeV, neighbourAfterV));
}

// Runs with third-order data, which also changes two of the solver's settings and skips the
// residual test. Nothing is returned, so a refused or shortened run is not reported to the caller
// here.
void KrxC0ToGn::ComputeWithG3(KrxNurbsDiPar* surface, double weightInnerNormal, double weightInnerCurvature,
                              double weightBoundaryNormal, double weightBoundaryCurvature, double weightBoundaryG3,
                              const KrxNurbsDiPar* neighbourBeforeU, const KrxNurbsDiPar* neighbourAfterU,
                              const KrxNurbsDiPar* neighbourBeforeV, const KrxNurbsDiPar* neighbourAfterV) {
    Run(surface, weightInnerNormal, weightInnerCurvature, weightBoundaryNormal, weightBoundaryCurvature,
        weightBoundaryG3, true, neighbourBeforeU, neighbourAfterU, neighbourBeforeV, neighbourAfterV);
}

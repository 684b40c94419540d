/*
 * Builds least-squares rows that ask the curvature derivative across a knot to take the same value
 * from both sides. A counting pass first validates the input and fixes the number of rows; the
 * writing pass then grows the system once and fills that many rows, so the two passes must select
 * knots and samples alike. For each row two evaluators are set to the same surface point, one per
 * side of the knot. They give the right-hand side first and then, from the position they hold, the
 * derivatives by control-point coordinates.
 */
#include "kernel/continuity/KrxSurfGContinuityEQ.h"

#include <cmath>
#include <cstddef>

#include "kernel/continuity/KrxEquationRows.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/queries/KrxCurvatureOnPlanarCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// Two distinct knots bound at least one span. The length test also turns away a domain that is
// infinite, NaN or collapsed to a point.
bool KnotCurvatureDomainUsable(const KrxKnotVector& knots) {
    return knots.GetOrder() >= 2 && knots.GetNumberOfKnots() >= 2 && std::isfinite(knots.GetLength()) &&
           knots.GetLength() > 0.0;
}

// The surface sorts of which the knot rows can be built.
bool KnotCurvatureSurfaceUsable(const KrxNurbsDiPar* surface) {
    if (surface == nullptr || surface->GetDimension() != 3 || surface->IsRational()) {
        return false;
    }
    const KrxKnotVector& ku = surface->GetKnotVectorU();
    const KrxKnotVector& kv = surface->GetKnotVectorV();
    if (!KnotCurvatureDomainUsable(ku) || !KnotCurvatureDomainUsable(kv)) {
        return false;
    }
    const int nU = surface->GetNumberOfControlPointsU();
    const int nV = surface->GetNumberOfControlPointsV();
    // Columns are computed from the control-point counts, spans from the knot vectors. If the two
    // disagreed, a span could address control points outside the net.
    if (nU != ku.GetNumberOfControlPoints() || nV != kv.GetNumberOfControlPoints() || nU < 1 || nV < 1) {
        return false;
    }
    double p[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            surface->GetControlPointRaw(i, j, p);
            // A single NaN or infinite coordinate would spread into the values of every row it
            // acts on, so the whole net is scanned before a row is written.
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
                return false;
            }
        }
    }
    return true;
}

bool KnotCurvatureSamplesFinite(const std::vector<double>& samples) {
    // Written as k + 1 < size() because size() - 1 would wrap around for an empty vector. The end
    // samples are not tested, since no row uses them.
    for (std::size_t k = 1; k + 1 < samples.size(); ++k) {
        if (!std::isfinite(samples[k])) {
            return false;
        }
    }
    return true;
}

int InnerSampleCount(const std::vector<double>& samples) {
    const int n = static_cast<int>(samples.size());
    return n >= 3 ? n - 2 : 0;
}

// Inner distinct knots at which the surface is exactly C2: multiplicity
// order - 3 (none below order 4).
int QualifyingKnotCount(const KrxKnotVector& knots) {
    const int order = knots.GetOrder();
    // At order 4 the wanted multiplicity is 1, a simple knot; at order 3 it would be 0, which no
    // knot has.
    if (order < 4) {
        return 0;
    }
    int count = 0;
    for (int k = 1; k + 1 < knots.GetNumberOfKnots(); ++k) {
        if (knots.GetMultiplicity(k) == order - 3) {
            ++count;
        }
    }
    return count;
}

}  // namespace

KrxSurfGContinuityEQ::KrxSurfGContinuityEQ(KrxSparseMatrix* matrix, std::vector<double>* rightHandSide)
    : m_matrix(matrix), m_rightHandSide(rightHandSide) {}

KrxSurfGContinuityEQ::~KrxSurfGContinuityEQ() {
    m_matrix = nullptr;
    m_rightHandSide = nullptr;
}

int KrxSurfGContinuityEQ::CountKnotCurvatureRows(const KrxNurbsDiPar* surface, const std::vector<double>* samplesU,
                                                 const std::vector<double>* samplesV) {
    if (samplesU == nullptr || samplesV == nullptr || !KnotCurvatureSurfaceUsable(surface) ||
        !KnotCurvatureSamplesFinite(*samplesU) || !KnotCurvatureSamplesFinite(*samplesV)) {
        return 0;
    }
    // Example: 2 qualifying U knots with 5 V samples give 2 * 3 = 6 rows, and 1 qualifying V knot
    // with 6 U samples gives 1 * 4 = 4 more, so 10 in all.
    return QualifyingKnotCount(surface->GetKnotVectorU()) * InnerSampleCount(*samplesV) +
           QualifyingKnotCount(surface->GetKnotVectorV()) * InnerSampleCount(*samplesU);
}

void KrxSurfGContinuityEQ::AddKnotCurvatureRows(const KrxNurbsDiPar* surface, const std::vector<double>* samplesU,
                                                const std::vector<double>* samplesV, int firstRow,
                                                int columnOffset, std::vector<int>& rowKinds) {
    if (m_matrix == nullptr || m_rightHandSide == nullptr || firstRow < 0 || columnOffset < 0) {
        return;
    }
    // This call is also the validation of the surface and the samples; everything below relies on
    // it. The loops must visit exactly the rows counted here, because storage is grown for that
    // number only.
    const int rowCount = CountKnotCurvatureRows(surface, samplesU, samplesV);
    if (rowCount == 0) {
        return;
    }
    const int nU = surface->GetNumberOfControlPointsU();
    const int nV = surface->GetNumberOfControlPointsV();
    EnsureEquationRows(m_matrix, m_rightHandSide, rowKinds, firstRow, rowCount);
    // Only ever widens the matrix, so columns that other equation sets use stay. A 6 x 5 net at
    // offset 0 needs 90 columns.
    if (m_matrix->GetColumnCount() < columnOffset + 3 * nU * nV) {
        m_matrix->SetColumnCount(columnOffset + 3 * nU * nV);
    }
    std::vector<double>& rhs = *m_rightHandSide;

    // The evaluator only reads the surface.
    KrxNurbsDiPar* evaluated = const_cast<KrxNurbsDiPar*>(surface);
    // Two evaluators are needed because each keeps the side it was set to, and the entries of a
    // row read both sides for each control point.
    KrxCurvatureOnPlanarCurve below(evaluated);
    KrxCurvatureOnPlanarCurve above(evaluated);
    int row = firstRow;
    for (int direction = 0; direction < 2; ++direction) {
        const KrxKnotVector& knots = direction == 0 ? surface->GetKnotVectorU() : surface->GetKnotVectorV();
        const KrxKnotVector& other = direction == 0 ? surface->GetKnotVectorV() : surface->GetKnotVectorU();
        const std::vector<double>& samples = direction == 0 ? *samplesV : *samplesU;
        const int order = knots.GetOrder();
        const int otherOrder = other.GetOrder();
        if (order < 4 || InnerSampleCount(samples) == 0) {
            continue;
        }
        const double du = direction == 0 ? 1.0 : 0.0;
        const double dv = direction == 0 ? 0.0 : 1.0;
        for (int k = 1; k + 1 < knots.GetNumberOfKnots(); ++k) {
            if (knots.GetMultiplicity(k) != order - 3) {
                continue;
            }
            const double t = knots.GetKnot(k);
            // Five control-point rows (columns) act on the third derivative
            // at the knot: the last four of the span below, the first four
            // of the span above.
            const int first = knots.FindSpan(t, true) + order - 4;
            for (int s = 1; s + 1 < static_cast<int>(samples.size()); ++s) {
                const double along = samples[static_cast<std::size_t>(s)];
                double uv[2];
                uv[direction] = t;
                uv[1 - direction] = along;
                const double leftValue = below.SetPointAndDirection(uv, true, true, du, dv);
                // Only the flag of the direction being crossed differs from the call for the side
                // below: (false, true) at a U knot, (true, false) at a V knot. The other direction
                // stays on the same side, so the difference holds nothing but the jump at this
                // knot.
                const double rightValue = above.SetPointAndDirection(uv, direction != 0, direction == 0, du, dv);
                rhs[static_cast<std::size_t>(row)] = leftValue - rightValue;
                rowKinds[static_cast<std::size_t>(row)] = 15;
                m_matrix->SetRowSize(row, 15 * otherOrder, false);
                // Uses the same side flag as the evaluators do for this direction, so that the
                // columns match the control points they evaluate with when the sample falls on a
                // knot.
                const int otherFirst = other.FindSpan(along, true);
                int entry = 0;
                auto write = [&](int i, int j) {
                    double dN[3][3];
                    double dKappa[3];
                    double dLeft[3] = {0.0, 0.0, 0.0};
                    double dRight[3] = {0.0, 0.0, 0.0};
                    // The outer control points of the five act on one side only. A side that
                    // reports no sensitivity counts as zero, whatever the call may have left in
                    // the array. dN and dKappa are scratch shared by both calls.
                    if (!below.GetDirectionSensitivities(i, j, dN[0], dN[1], dN[2], dKappa, dLeft)) {
                        dLeft[0] = dLeft[1] = dLeft[2] = 0.0;
                    }
                    if (!above.GetDirectionSensitivities(i, j, dN[0], dN[1], dN[2], dKappa, dRight)) {
                        dRight[0] = dRight[1] = dRight[2] = 0.0;
                    }
                    // Right minus left is the derivative of f, while the right-hand side above is
                    // left minus right, which is -f. Swapping one without the other would make the
                    // correction enlarge the jump.
                    SetPointEntries(m_matrix, row, entry, columnOffset + 3 * (i * nV + j), dRight[0] - dLeft[0],
                                    dRight[1] - dLeft[1], dRight[2] - dLeft[2]);
                    entry += 3;
                };
                // V indices vary fastest in the column formula, so the loop over i has to be the
                // outer one in both branches to keep the columns ascending. The five control
                // points across the knot are i values for a U knot and j values for a V knot.
                if (direction == 0) {
                    for (int r = 0; r < 5; ++r) {
                        for (int m = 0; m < otherOrder; ++m) {
                            write(first + r, otherFirst + m);
                        }
                    }
                } else {
                    for (int l = 0; l < otherOrder; ++l) {
                        for (int r = 0; r < 5; ++r) {
                            write(otherFirst + l, first + r);
                        }
                    }
                }
                ++row;
            }
        }
    }
}

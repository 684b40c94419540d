// Curve fairing: the linearised least-squares step. Three kinds of rows in
// the control-point coordinates: foot-point distances of the samples, third
// differences of the curvature vector along the samples, and third
// differences of the control polygon. Each kind is normalised to a fixed
// total weight, so the smoothing weight alone sets the balance.
#include "kernel/fitting/KrxSmoothCurve.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxCurvatureOnCurve.h"
#include "kernel/queries/KrxLocalRows.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFootDamping = 0.05;

// Inverse of a spacing, capped where neighbouring points coincide.
inline double InverseSpacing(double s) { return s <= 1e-4 ? 10000.0 : 1.0 / s; }

// Unit vector of b - a; a zero difference is left as it is (zero).
void UnitDifference(const double* a, const double* b, double* out) {
    double v[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int r = 0; r < 3; ++r) {
        // Coincident points would divide by zero and put NaN into the whole step. The zero vector
        // instead gives a leg of 0, which KeepEndLegsAhead leaves untested. Otherwise (3, 4, 0)
        // becomes (0.6, 0.8, 0), and a dot product with it is a true length.
        out[r] = len > 0.0 ? v[r] / len : v[r];
    }
}

// The step moves P1 by s dS and P(n-2) by t dE; unbounded, it may carry
// either past its end control point and reverse that end's tangent. The
// whole step is halved until neither leg falls below its floor (nor, when
// it is already shorter, below its length): a step of zero always passes.
void KeepEndLegsAhead(const double* P, int n, int dim, const double* dS, const double* dE, double startFloor,
                      double endFloor, std::vector<double>& solution) {
    // Signed length of the leg between two control points along d. It is negative when the second
    // point lies behind the first as seen along d.
    auto leg = [&](int from, int to, const double* d) {
        double along = 0.0;
        for (int r = 0; r < 3; ++r) {
            along += (P[to * dim + r] - P[from * dim + r]) * d[r];
        }
        return along;
    };
    // Part of the planned move of control point k that runs along d. For the expanded solution x *
    // d with a unit d this gives back x, so it can be added directly to the leg length.
    auto step = [&](int k, const double* d) {
        return solution[static_cast<std::size_t>(3 * k)] * d[0] + solution[static_cast<std::size_t>(3 * k + 1)] * d[1] +
               solution[static_cast<std::size_t>(3 * k + 2)] * d[2];
    };
    const double startLeg = leg(0, 1, dS);
    const double endLeg = leg(n - 1, n - 2, dE);
    // A floor above the present leg would reject even a step of zero, so it is lowered to the leg.
    // With a leg of 0.2 and a floor of 0.5 the floor becomes 0.2: the leg may grow but not shrink.
    startFloor = std::min(startFloor, startLeg);
    endFloor = std::min(endFloor, endLeg);
    double scale = 1.0;
    // With a leg of 1, a floor of 0.1 and a step of -3, the scales 1 and 0.5 leave -2 and -0.5 and
    // fail. Scale 0.25 leaves 0.25 and is kept.
    for (int halving = 0; halving < 64; ++halving) {
        // An end whose leg is zero or negative passes untested, so it cannot hold back the step on
        // account of the other end.
        const bool startOk = !(startLeg > 0.0) || startLeg + scale * step(1, dS) >= startFloor;
        const bool endOk = !(endLeg > 0.0) || endLeg + scale * step(n - 2, dE) >= endFloor;
        if (startOk && endOk) {
            break;
        }
        // The last round sets the scale to exactly zero, so the loop cannot end on a scale that
        // has failed the test.
        scale = halving == 63 ? 0.0 : 0.5 * scale;
    }
    // The inner control points are scaled by the same factor as the two end legs. This shortens
    // the least-squares step without changing its direction.
    if (scale < 1.0) {
        for (double& x : solution) {
            x *= scale;
        }
    }
}

// Entries [position, position + 3) of the rows row .. row + 2: the 3 x 3
// block (row-major, one row per coordinate of the residual) on the three
// coordinate columns of control point k.
void SetBlockEntries(KrxSparseMatrix& matrix, int row, int position, int k, const double* block) {
    // The caller must have sized the three rows with SetRowSize to hold position + 3 entries.
    // Control point 2, for example, fills columns 6, 7 and 8.
    for (int r = 0; r < 3; ++r) {
        double* values = matrix.GetRowValues(row + r);
        int* columns = matrix.GetRowColumns(row + r);
        for (int c = 0; c < 3; ++c) {
            values[position + c] = block[3 * r + c];
            columns[position + c] = 3 * k + c;
        }
    }
}

}  // namespace

// Grows the matrix, right-hand side, row kinds and columns together and shrinks none of them. Rows
// can therefore be appended behind those of an earlier builder. Row or column pointers should be
// fetched after this call, not before it.
void KrxSmoothCurve::EnsureRows(int rows, int columns) {
    if (m_matrix.GetRowCount() < rows) {
        m_matrix.SetRowCount(rows);
    }
    if (static_cast<int>(m_rhs.size()) < rows) {
        m_rhs.resize(static_cast<std::size_t>(rows), 0.0);
    }
    if (static_cast<int>(m_rowKinds.size()) < rows) {
        m_rowKinds.resize(static_cast<std::size_t>(rows), 0);
    }
    if (m_matrix.GetColumnCount() < columns) {
        m_matrix.SetColumnCount(columns);
    }
}

// Appends its rows from `row` onwards and advances it, so the next builder continues there. With
// fewer than three samples, or without a curve, it adds nothing and leaves the row count as the
// caller set it.
void KrxSmoothCurve::BuildPointAndSmoothRows(KrxNurbsMonoForm* curve, const std::vector<double>& parameters,
                                             const Krx3AxesArray& targets, int& row) {
    const int N = std::min(static_cast<int>(parameters.size()), targets.GetSize1());
    if (curve == nullptr || N < 3) {
        return;
    }
    // Three rows for each of the N - 2 inner samples plus three for each of the N - 3 windows of
    // four samples make 6N - 15. For N = 10 that is 24 + 21 = 45.
    EnsureRows(row + 6 * N - 15, 3 * curve->GetNumberOfControlPoints());
    // A ring of four evaluators: sample i uses slot i % 4 and overwrites sample i - 4. The last
    // four samples thus stay evaluated for the curvature window without a second evaluation.
    KrxCurvatureOnCurve evaluators[4];
    for (KrxCurvatureOnCurve& e : evaluators) {
        e.Init(curve);
    }
    const double* X = targets.GetData();
    double spacing[3] = {0.0, 0.0, 0.0};   // s_{i-2}, s_{i-1}, s_i
    double inverse[3] = {0.0, 0.0, 0.0};
    double previous[3] = {0.0, 0.0, 0.0};
    double block[9];
    for (int i = 0; i < N; ++i) {
        KrxCurvatureOnCurve& current = evaluators[i % 4];
        current.SetFootPoint(parameters[static_cast<std::size_t>(i)], X + 3 * i, kFootDamping, true);
        double point[3];
        current.GetPoint(point);
        if (i >= 1) {
            const double dx = point[0] - previous[0];
            const double dy = point[1] - previous[1];
            const double dz = point[2] - previous[2];
            // Spacings are chord lengths between the evaluated curve points, not parameter
            // differences. They are shifted before the smooth rows are built, so at i = 3 the
            // arrays hold the three gaps between samples 0 to 3.
            const double s = std::sqrt(dx * dx + dy * dy + dz * dz);
            spacing[0] = spacing[1];
            spacing[1] = spacing[2];
            spacing[2] = s;
            inverse[0] = inverse[1];
            inverse[1] = inverse[2];
            inverse[2] = InverseSpacing(s);
        }
        previous[0] = point[0];
        previous[1] = point[1];
        previous[2] = point[2];

        // The first and last samples get no distance rows, but they are still evaluated because
        // the spacings and the curvature windows need them.
        if (i >= 1 && i <= N - 2) {
            double d[3];
            current.GetDistanceVector(d);
            const int first = current.GetFirstIndex();
            const int end = current.GetEndIndex();
            const int entries = 3 * (end - first);
            for (int r = 0; r < 3; ++r) {
                m_matrix.SetRowSize(row + r, entries, false);
                // Linearised, the distance after the step is d + J * x. Asking for zero puts -d on
                // the right-hand side, so the unknowns are moves of the control points, not their
                // positions.
                m_rhs[static_cast<std::size_t>(row + r)] = -d[r];
                m_rowKinds[static_cast<std::size_t>(row + r)] = kPointRow;
            }
            int position = 0;
            for (int k = first; k < end; ++k) {
                if (!current.DistanceVectorJacobian(k, block)) {
                    // The row size already counts this control point, so its entries must be
                    // written even when there is no derivative. Skipping them would leave stale
                    // values and column numbers in the row.
                    std::fill(block, block + 9, 0.0);
                }
                SetBlockEntries(m_matrix, row, position, k, block);
                position += 3;
            }
            row += 3;
        }

        // The first window is complete at the fourth sample. From there on, the slots (i - 3) % 4
        // to i % 4 give the samples in order: for i = 5 they are 2, 3, 0 and 1.
        if (i >= 3) {
            double w[4];
            ThirdDifferenceWeights(spacing[0], spacing[1], spacing[2], w);
            // Because InverseSpacing is capped at 10000, this factor stays at or below 30000 even
            // where samples coincide. Three spacings of 0.5 give 2 + 2 + 2 = 6.
            const double scale = inverse[0] + inverse[1] + inverse[2];
            for (double& x : w) {
                x *= scale;
            }
            KrxCurvatureOnCurve* window[4] = {&evaluators[(i - 3) % 4], &evaluators[(i - 2) % 4],
                                              &evaluators[(i - 1) % 4], &current};
            double rhs[3] = {0.0, 0.0, 0.0};
            // The four samples may lie in different knot spans, so the row covers the union of
            // their control point ranges. Ranges [0, 4) and [2, 6) give [0, 6), that is 18 entries
            // per row.
            int kMin = window[0]->GetFirstIndex();
            int kEnd = window[0]->GetEndIndex();
            for (int j = 0; j < 4; ++j) {
                double kappa[3];
                window[j]->GetCurvatureVector(kappa);
                for (int r = 0; r < 3; ++r) {
                    rhs[r] -= w[j] * kappa[r];
                }
                kMin = std::min(kMin, window[j]->GetFirstIndex());
                kEnd = std::max(kEnd, window[j]->GetEndIndex());
            }
            const int entries = 3 * (kEnd - kMin);
            for (int r = 0; r < 3; ++r) {
                m_matrix.SetRowSize(row + r, entries, false);
                m_rhs[static_cast<std::size_t>(row + r)] = rhs[r];
                m_rowKinds[static_cast<std::size_t>(row + r)] = kSmoothRow;
            }
            int position = 0;
            for (int k = kMin; k < kEnd; ++k) {
                double M[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
                for (int j = 0; j < 4; ++j) {
                    // A sample that does not depend on control point k adds nothing. The sum M
                    // starts at zero, so a column in the union range is valid even if no sample
                    // touches it.
                    if (window[j]->CurvatureVectorJacobian(k, block)) {
                        for (int q = 0; q < 9; ++q) {
                            M[q] += w[j] * block[q];
                        }
                    }
                }
                SetBlockEntries(m_matrix, row, position, k, M);
                position += 3;
            }
            row += 3;
        }
    }
    m_rowCount = row;
    m_matrix.SetRowCount(row);
}

// Must run after the point and smooth rows, since it appends at `row`. Below four control points
// there is no third difference and nothing is added.
void KrxSmoothCurve::BuildIrregularityRows(const KrxNurbsMonoForm* curve, int& row) {
    if (curve == nullptr) {
        return;
    }
    const KrxKnotVector& knots = curve->GetKnotVectorConst();
    const int n = curve->GetNumberOfControlPoints();
    if (n < 4) {
        return;
    }
    // Spacings between the Greville abscissae of neighbouring control points take the role of the
    // sample distances: they tell how far apart the control points lie in the parameter.
    m_grevilleSpacings.assign(static_cast<std::size_t>(n - 1), 0.0);
    double before = knots.GetGrevilleAbscissa(0);
    for (int k = 0; k + 1 < n; ++k) {
        const double next = knots.GetGrevilleAbscissa(k + 1);
        m_grevilleSpacings[static_cast<std::size_t>(k)] = next - before;
        before = next;
    }
    EnsureRows(row + 3 * (n - 3), 3 * n);
    const double* P = curve->GetControlArray().GetData();
    const int dim = curve->GetStorageDimension();
    for (int i = 0; i + 3 < n; ++i) {
        const double* g = m_grevilleSpacings.data() + i;
        double w[4];
        ThirdDifferenceWeights(g[0], g[1], g[2], w);
        double scale = 0.0;
        for (int q = 0; q < 3; ++q) {
            // Greville abscissae can coincide at knots of high multiplicity. The bound keeps the
            // reciprocal finite in that case.
            scale += 1.0 / std::max(g[q], 1e-20);
        }
        for (double& x : w) {
            x *= scale;
        }
        // The third difference does not mix coordinates, so each row has just four entries. For i
        // = 1 and r = 2 they stand in columns 5, 8, 11 and 14.
        for (int r = 0; r < 3; ++r) {
            m_matrix.SetRowSize(row, 4, false);
            double* values = m_matrix.GetRowValues(row);
            int* columns = m_matrix.GetRowColumns(row);
            double rhs = 0.0;
            for (int j = 0; j < 4; ++j) {
                values[j] = w[j];
                columns[j] = 3 * (i + j) + r;
                // Control points are dim values apart in storage but three columns apart in the
                // system, so the two indices must not be exchanged.
                rhs -= w[j] * P[(i + j) * dim + r];
            }
            m_rhs[static_cast<std::size_t>(row)] = rhs;
            m_rowKinds[static_cast<std::size_t>(row)] = kIrregularityRow;
            ++row;
        }
    }
    m_rowCount = row;
    m_matrix.SetRowCount(row);
}

// Needs the finished rows and their kinds, and must run before the end tangent columns are merged,
// because merging changes the row norms the balance is computed from.
void KrxSmoothCurve::ComputeRowWeights(double w) {
    const int rows = m_rowCount;
    m_rowWeights.assign(static_cast<std::size_t>(rows), 0.0);
    if (rows <= 0) {
        return;
    }
    std::vector<double> q(static_cast<std::size_t>(rows), 0.0);
    m_matrix.GetRowSquaredNorms(q.data(), 0, rows - 1);
    double sPoint = 0.0, sSmooth = 0.0, sIrregular = 0.0;
    for (int r = 0; r < rows; ++r) {
        switch (m_rowKinds[static_cast<std::size_t>(r)]) {
        case kPointRow: sPoint += q[static_cast<std::size_t>(r)]; break;
        case kSmoothRow: sSmooth += q[static_cast<std::size_t>(r)]; break;
        case kIrregularityRow: sIrregular += q[static_cast<std::size_t>(r)]; break;
        default: break;
        }
    }
    // A kind without any weight in its rows gets weight 0 (also the point
    // rows, which would otherwise divide by zero).
    const double wPoint = sPoint > 0.0 ? 1.0 / std::sqrt(sPoint) : 0.0;
    // With w = 0.1 and a sum of 25 the weight is 0.02, and the weighted squares add up to 25 *
    // 0.0004 = 0.01, which is w squared. The point rows add up to 1 in the same way.
    const double wSmooth = sSmooth > 0.0 ? w / std::sqrt(sSmooth) : 0.0;
    const double wIrregular = sIrregular > 0.0 ? w / std::sqrt(sIrregular) : 0.0;
    for (int r = 0; r < rows; ++r) {
        double& x = m_rowWeights[static_cast<std::size_t>(r)];
        switch (m_rowKinds[static_cast<std::size_t>(r)]) {
        case kPointRow: x = wPoint; break;
        case kSmoothRow: x = wSmooth; break;
        case kIrregularityRow: x = wIrregular; break;
        default: x = 0.0; break;
        }
    }
}

void KrxSmoothCurve::FixEndControlPoints(int last) {
    const int n = last + 1;
    // Flag 1 marks a coordinate that may move, 0 one that is held. For five control points columns
    // 0 to 2 and 12 to 14 are held, so the curve keeps its end points.
    m_columnFlags.assign(static_cast<std::size_t>(std::max(3 * n, 0)), 1);
    for (int r = 0; r < 3 && n > 0; ++r) {
        m_columnFlags[static_cast<std::size_t>(r)] = 0;
        m_columnFlags[static_cast<std::size_t>(3 * last + r)] = 0;
    }
}

namespace {

// Column of the reduced system for column c of a 3n-column system, and
// whether c belongs to the start (1) or end (2) tangent block.
inline int ReducedColumn(int c, int n, int& block) {
    // For n = 5 the 15 columns map to 11: 0-2 stay, 3-5 become 3, 6-8 become 4-6, 9-11 become 7,
    // and 12-14 become 8-10. Ascending columns stay ascending.
    block = 0;
    if (c < 3) {
        return c;
    }
    if (c < 6) {
        block = 1;
        return 3;
    }
    if (c < 3 * n - 6) {
        return c - 2;
    }
    if (c < 3 * n - 3) {
        block = 2;
        return 3 * n - 8;
    }
    return c - 4;
}

}  // namespace

void KrxSmoothCurve::ReduceEndTangentColumns(KrxSparseMatrix& matrix, std::vector<int>& flags, const double* dS,
                                             const double* dE) {
    // The second control point may move only by s * dS and the next-to-last by t * dE, so three
    // unknowns collapse into one at either end. The end tangent directions then hold by
    // construction, not by a penalty.
    const int columns = matrix.GetColumnCount();
    const int n = columns / 3;
    // Below four control points the two tangent blocks would fall on the same point or on an end
    // point, so matrix and flags are left as they are.
    if (n < 4) {
        return;
    }
    const int rows = matrix.GetRowCount();
    for (int row = 0; row < rows; ++row) {
        double* values = matrix.GetRowValues(row);
        int* cols = matrix.GetRowColumns(row);
        const int count = matrix.GetRowEntryCount(row);
        int written = 0;
        int lastMerged = -1;
        // Rows are compacted in place. The write position never passes the read position, so no
        // entry is overwritten before it is read.
        for (int e = 0; e < count; ++e) {
            int block = 0;
            const int c = cols[e];
            const int target = ReducedColumn(c, n, block);
            if (block == 0) {
                values[written] = values[e];
                cols[written] = target;
                ++written;
                continue;
            }
            const double* d = block == 1 ? dS : dE;
            const double v = values[e] * d[(c - (block == 1 ? 3 : 3 * n - 6))];
            // Entries of one tangent block must be neighbours in the row, as the builders write
            // them. Values (1, 2, 3) with dS = (0.6, 0.8, 0) merge to 0.6 + 1.6 + 0 = 2.2. Polygon
            // rows hold one entry per control point and so have nothing to merge.
            if (lastMerged == target) {
                values[written - 1] += v;
            } else {
                values[written] = v;
                cols[written] = target;
                ++written;
                lastMerged = target;
            }
        }
        if (written != count) {
            matrix.SetRowSize(row, written, true);
        }
    }
    std::vector<int> reduced(static_cast<std::size_t>(3 * n - 4), 0);
    for (int c = 0; c < 3 * n && c < static_cast<int>(flags.size()); ++c) {
        int block = 0;
        const int target = ReducedColumn(c, n, block);
        // The merged tangent unknowns are free whatever the flags of their three columns were; the
        // other columns keep their flag.
        reduced[static_cast<std::size_t>(target)] = block != 0 ? 1 : flags[static_cast<std::size_t>(c)];
    }
    flags.swap(reduced);
    matrix.SetColumnCount(3 * n - 4);
}

void KrxSmoothCurve::ExpandEndTangentSolution(std::vector<double>& solution, std::vector<int>& flags,
                                              const double* dS, const double* dE) {
    const int reducedCount = static_cast<int>(flags.size());
    // The number of control points is recovered from the reduced flags, so these must still have
    // 3n - 4 entries: 11 flags give (11 + 4) / 3 = 5.
    const int n = (reducedCount + 4) / 3;
    if (n < 4) {
        return;
    }
    std::vector<double> full(static_cast<std::size_t>(3 * n), 0.0);
    std::vector<int> fullFlags(static_cast<std::size_t>(3 * n), 0);
    for (int c = 0; c < 3 * n; ++c) {
        int block = 0;
        const int source = ReducedColumn(c, n, block);
        const double x = source < static_cast<int>(solution.size()) ? solution[static_cast<std::size_t>(source)] : 0.0;
        if (block == 0) {
            full[static_cast<std::size_t>(c)] = x;
            fullFlags[static_cast<std::size_t>(c)] = flags[static_cast<std::size_t>(source)];
        } else {
            const double* d = block == 1 ? dS : dE;
            // Turns the scalar back into a move along the tangent: x = 2 with d = (0.6, 0.8, 0)
            // gives (1.2, 1.6, 0). The directions must be those used for the reduction. With a
            // zero direction the point does not move.
            full[static_cast<std::size_t>(c)] = x * d[c - (block == 1 ? 3 : 3 * n - 6)];
            fullFlags[static_cast<std::size_t>(c)] = 1;
        }
    }
    solution.swap(full);
    flags.swap(fullFlags);
}

bool KrxSmoothCurve::RunSmoothingPass(KrxNurbsMonoForm* curve, std::vector<double>& parameters,
                                      const Krx3AxesArray& targets, std::vector<double>& squaredDistances, double w,
                                      int steps, int version, double* maxDistance, double* meanSquared,
                                      const double* legFloors) {
    // Runs steps + 1 rounds of build, solve, update and measure, as the loop includes `steps`
    // itself. With a negative count no round runs, the curve stays unchanged and the result is
    // true.
    if (curve == nullptr) {
        return false;
    }
    const int n = curve->GetNumberOfControlPoints();
    const int N = std::min(static_cast<int>(parameters.size()), targets.GetSize1());
    // Sum of the 6N - 15 sample rows and the 3(n - 3) polygon rows. For n = 8 and N = 20 that is
    // 105 + 15 = 120.
    const int capacity = std::max(3 * n + 6 * N - 24, 0);
    m_matrix.SetRowCount(capacity);
    m_rhs.assign(static_cast<std::size_t>(capacity), 0.0);
    m_rowKinds.assign(static_cast<std::size_t>(capacity), 0);
    m_stepCounter = 0;
    bool measured = true;
    const int dim = curve->GetStorageDimension();
    for (; m_stepCounter <= steps; ++m_stepCounter) {
        // With two control points both are held ends and there is nothing to solve, so the round
        // just measures the deviation.
        if (n >= 3) {
            m_matrix.SetRowCount(0);
            m_matrix.SetColumnCount(3 * n);
            m_rowCount = 0;
            int row = 0;
            BuildPointAndSmoothRows(curve, parameters, targets, row);
            if (n != 3) {
                BuildIrregularityRows(curve, row);
            }
            m_rowCount = row;
            m_matrix.SetRowCount(row);
            ComputeRowWeights(w);
            FixEndControlPoints(n - 1);
            m_solution.assign(static_cast<std::size_t>(3 * n), 0.0);
            const double* P = curve->GetControlArray().GetData();
            if (version >= 11 && n >= 4) {
                double dS[3], dE[3];
                // Directions are taken afresh from the current control points. The previous round
                // moved the neighbours along these same lines, so apart from rounding they do not
                // drift.
                UnitDifference(P, P + dim, dS);
                UnitDifference(P + (n - 1) * dim, P + (n - 2) * dim, dE);
                ReduceEndTangentColumns(m_matrix, m_columnFlags, dS, dE);
                m_solution.assign(static_cast<std::size_t>(3 * n - 4), 0.0);
                m_matrix.SolveSelected(m_rhs.data(), m_columnFlags.data(), m_solution.data(), m_rowWeights.data(),
                                       0.001, true, 0.001, 1e8, -1);
                // Must come before the leg check and the update, which both address control point
                // k through the entries 3k to 3k + 2.
                ExpandEndTangentSolution(m_solution, m_columnFlags, dS, dE);
                // Without floors from the caller, a fraction of the legs
                // before the step.
                auto legAlong = [&](int from, int to, const double* d) {
                    return (P[to * dim] - P[from * dim]) * d[0] + (P[to * dim + 1] - P[from * dim + 1]) * d[1] +
                           (P[to * dim + 2] - P[from * dim + 2]) * d[2];
                };
                const double startFloor =
                    legFloors != nullptr ? legFloors[0] : kMinimalLegFraction * legAlong(0, 1, dS);
                const double endFloor =
                    legFloors != nullptr ? legFloors[1] : kMinimalLegFraction * legAlong(n - 1, n - 2, dE);
                // P still holds the control points from before the update here, which the check
                // needs: it adds the scaled step to the old leg lengths.
                KeepEndLegsAhead(P, n, dim, dS, dE, startFloor, endFloor, m_solution);
            } else {
                if (version >= 11 && n == 3) {
                    // The single inner control point is both the second and
                    // the next-to-last: on both end tangent lines at once it
                    // can only stay where it is, so both tangent directions
                    // are kept by fixing it.
                    for (int r = 3; r < 6; ++r) {
                        m_columnFlags[static_cast<std::size_t>(r)] = 0;
                    }
                }
                m_matrix.SolveSelected(m_rhs.data(), m_columnFlags.data(), m_solution.data(), m_rowWeights.data(),
                                       0.001, true, 0.001, 1e8, -1);
            }
            // A single NaN or infinite value discards the whole step. The curve then keeps its
            // shape from the previous round, and the deviation is still measured.
            bool finite = true;
            for (double x : m_solution) {
                finite = finite && std::isfinite(x);
            }
            if (finite) {
                double values[4];
                for (int k = 0; k < n; ++k) {
                    const int c = 3 * k;
                    if (m_columnFlags[static_cast<std::size_t>(c)] == 0 &&
                        m_columnFlags[static_cast<std::size_t>(c + 1)] == 0 &&
                        m_columnFlags[static_cast<std::size_t>(c + 2)] == 0) {
                        continue;
                    }
                    // All stored coordinates are read and written back but just the first three
                    // are changed, so a fourth one, if the curve stores it, is preserved.
                    curve->GetControlPointRaw(0, k, values);
                    for (int r = 0; r < 3; ++r) {
                        if (m_columnFlags[static_cast<std::size_t>(c + r)] != 0) {
                            values[r] += m_solution[static_cast<std::size_t>(c + r)];
                        }
                    }
                    curve->SetControlPointRaw(0, k, values);
                }
            }
        }
        // Measured after the update, so the distances and both outputs describe the curve as it
        // now is. The return value is that of the last round.
        measured = MeasureDeviation(curve, parameters, targets, meanSquared, maxDistance, &squaredDistances);
    }
    // The loop ends with the counter at steps + 1; it is set back so that the member does not
    // exceed the requested number.
    if (m_stepCounter > steps) {
        m_stepCounter = steps;
    }
    return measured;
}

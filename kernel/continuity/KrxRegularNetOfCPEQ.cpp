/*
 * Turns the shape of a surface's control net into sparse linear equations, three coordinate rows
 * at a time, appended at a running row index to a matrix and right-hand side that the caller owns.
 * The regularity family first lays out positions along the four boundary polygons, blends them
 * into a position per control point, and takes its weights from a pseudoinverse per block. It
 * leaves its row count behind, and the right-hand-side refresh needs that count to find the same
 * rows again. The chord family keeps no state and reads its weights straight from the current
 * control points.
 */
#include "kernel/continuity/KrxRegularNetOfCPEQ.h"

#include <algorithm>
#include <cmath>

#include "kernel/continuity/KrxEquationRows.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/queries/KrxLocalRows.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// Applied to the uuv and uvv equations. Squared in a least-squares sum it counts each mixed
// coefficient three times, matching the three orders of differentiation that give it.
constexpr double kSqrt3 = 1.7320508075688772;

double Distance(const double* a, const double* b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Both pointers are kept without ownership, so the matrix and the vector must outlive this object.
// Either may be null; the methods that write rows then return at once.
KrxRegularNetOfCPEQ::KrxRegularNetOfCPEQ(KrxSparseMatrix* matrix, std::vector<double>* rightHandSide)
    : m_matrix(matrix), m_rightHandSide(rightHandSide) {}

KrxRegularNetOfCPEQ::~KrxRegularNetOfCPEQ() = default;

int KrxRegularNetOfCPEQ::CountRegularityRows(int nU, int nV) {
    if (nU < 4 || nV < 4) {
        return 0;
    }
    // There are (nU - 3)(nV - 3) overlapping blocks, each giving 4 third-order coefficients in 3
    // coordinates. A 5 x 6 net has 2 * 3 blocks and so 72 rows.
    return 12 * (nU - 3) * (nV - 3);
}

int KrxRegularNetOfCPEQ::CountChordRows(int nU, int nV) {
    if (nU < 2 || nV < 2) {
        return 0;
    }
    // Each interior point gives 3 rows in each of two directions, each cell 3 rows. A 3 x 4 net
    // gives 6 * 1 * 2 + 3 * 2 * 3 = 30. This must agree with the loops in AddChordRows, which
    // reserve space by it.
    return 6 * std::max(nU - 2, 0) * std::max(nV - 2, 0) + 3 * (nU - 1) * (nV - 1);
}

// Both variants start at 0 and end at the Greville range, so opposite boundaries span the same
// interval. ComputePosition relies on this when it takes U and V from one boundary of each pair.
void KrxRegularNetOfCPEQ::FillPositions(const KrxNurbsDiPar* surface, bool useGreville, bool alongU,
                                        int fixedIndex, std::vector<double>& out) const {
    const KrxKnotVector& knots = alongU ? surface->GetKnotVectorU() : surface->GetKnotVectorV();
    const int n = knots.GetNumberOfControlPoints();
    out.assign(static_cast<std::size_t>(n), 0.0);
    const double g0 = knots.GetGrevilleAbscissa(0);
    const double range = knots.GetGrevilleAbscissa(n - 1) - g0;
    if (!useGreville) {
        double a[4] = {0.0, 0.0, 0.0, 0.0};
        double b[4] = {0.0, 0.0, 0.0, 0.0};
        double total = 0.0;
        for (int k = 1; k < n; ++k) {
            surface->GetControlPointRaw(alongU ? k - 1 : fixedIndex, alongU ? fixedIndex : k - 1, a);
            surface->GetControlPointRaw(alongU ? k : fixedIndex, alongU ? fixedIndex : k, b);
            total += Distance(a, b);
            out[static_cast<std::size_t>(k)] = total;
        }
        if (total > 0.0 && std::isfinite(total)) {
            // Chords of length 1 and 3 with a Greville range of 2 give the scale 0.5 and the
            // positions 0, 0.5 and 2. A sum that is not finite skips this scaling, like a zero
            // one.
            const double scale = range / total;
            for (int k = 1; k < n; ++k) {
                out[static_cast<std::size_t>(k)] *= scale;
            }
            // Sets the end exactly, so that rounding in the scaling cannot make opposite
            // boundaries differ in length.
            out[static_cast<std::size_t>(n - 1)] = range;
            return;
        }
        // A polygon without length has no chord parametrisation: fall back
        // to the Greville positions.
    }
    for (int k = 1; k < n; ++k) {
        out[static_cast<std::size_t>(k)] = knots.GetGrevilleAbscissa(k) - g0;
    }
}

// Joins matching positions on opposite boundaries by straight lines and intersects the u line with
// the v line. With U = V = 2, b = 0.5, db = 0.2, e = 1 and de = 0 this gives u = 0.6, v = 1. The
// four boundary arrays must already be filled, and the indices are not checked.
void KrxRegularNetOfCPEQ::ComputePosition(int i, int j, double& u, double& v) const {
    const double U = m_uAlongFirstColumn[static_cast<std::size_t>(m_nU - 1)];
    const double V = m_vAlongFirstRow[static_cast<std::size_t>(m_nV - 1)];
    const double b = m_uAlongFirstColumn[static_cast<std::size_t>(i)];
    const double db = m_uAlongLastColumn[static_cast<std::size_t>(i)] - b;
    const double e = m_vAlongFirstRow[static_cast<std::size_t>(j)];
    const double de = m_vAlongLastRow[static_cast<std::size_t>(j)] - e;
    // Divided by U V this is 1 - (db / V)(de / U), which vanishes when the two lines are parallel.
    // The test below is relative to U V and written negated, so that a NaN also takes the
    // fallback.
    const double den = U * V - de * db;
    // The lines u = b + db v / V and v = e + de u / U meet where den != 0;
    // parallel lines (boundary polygons of very uneven shape) fall back to
    // the position read off the first column and row.
    if (!(std::fabs(den) > 1e-12 * std::fabs(U * V)) || U == 0.0 || V == 0.0) {
        u = b;
        v = e;
        return;
    }
    u = (e * db * U + b * U * V) / den;
    v = e + u * de / U;
}

void KrxRegularNetOfCPEQ::AddRegularityRows(const KrxNurbsDiPar* surface, bool flag0, bool flag1, bool flag2,
                                            bool flag3, int& row, int columnOffset, std::vector<int>& rowKinds) {
    if (surface == nullptr || m_matrix == nullptr || m_rightHandSide == nullptr) {
        return;
    }
    m_nU = surface->GetKnotVectorU().GetNumberOfControlPoints();
    m_nV = surface->GetKnotVectorV().GetNumberOfControlPoints();
    m_firstRow = row;
    // Stays 0 until the rows are written, so after one of the early returns below a refresh of the
    // right-hand sides does nothing instead of touching rows of a previous call.
    m_rowCount = 0;
    if (m_nU < 3 || m_nV < 3) {
        return;
    }
    FillPositions(surface, flag1, true, 0, m_uAlongFirstColumn);
    FillPositions(surface, flag2, true, m_nV - 1, m_uAlongLastColumn);
    FillPositions(surface, flag0, false, 0, m_vAlongFirstRow);
    FillPositions(surface, flag3, false, m_nU - 1, m_vAlongLastRow);
    const int count = CountRegularityRows(m_nU, m_nV);
    if (count == 0) {
        return;
    }
    EnsureEquationRows(m_matrix, m_rightHandSide, rowKinds, row, count);
    KrxFullMatrix fit;
    double uv[32];
    for (int l = 0; l + 3 < m_nU; ++l) {
        for (int m = 0; m + 3 < m_nV; ++m) {
            double meanU = 0.0;
            double meanV = 0.0;
            for (int r = 0; r < 4; ++r) {
                for (int s = 0; s < 4; ++s) {
                    double u = 0.0;
                    double v = 0.0;
                    ComputePosition(l + r, m + s, u, v);
                    // Slot 4 r + s is also the column of the pseudoinverse and the entry of the
                    // matrix row, so the three orders must stay equal. For r = 2, s = 1 it is slot
                    // 9, stored in uv[18] and uv[19].
                    uv[2 * (4 * r + s)] = u;
                    uv[2 * (4 * r + s) + 1] = v;
                    meanU += u;
                    meanV += v;
                }
            }
            // 0.0625 is 1/16. Moving the origin to the block's mean leaves the third-order
            // coefficients of a full cubic unchanged, but keeps the powers small and the fit
            // better conditioned.
            meanU *= 0.0625;
            meanV *= 0.0625;
            for (int k = 0; k < 16; ++k) {
                uv[2 * k] -= meanU;
                uv[2 * k + 1] -= meanV;
            }
            FillCubicTaylorRows(uv, 16, &fit);
            // When the pseudoinverse fails the block still writes its twelve rows, with zero
            // weights. They read 0 = 0, and the number of rows stays the one reserved.
            const bool solved = fit.Pseudoinverse() >= 1;
            const double* pinv = fit.GetData();  // 10 x 16
            // Rows 6 to 9 of the pseudoinverse map the sixteen point values to the cubic
            // coefficients. The six rows before them belong to the constant, linear and quadratic
            // terms, which stay unconstrained.
            for (int o = 0; o < 4; ++o) {
                const double f = (o == 1 || o == 2) ? kSqrt3 : 1.0;
                for (int coord = 0; coord < 3; ++coord) {
                    m_matrix->SetRowSize(row, 16, false);
                    double* values = m_matrix->GetRowValues(row);
                    int* columns = m_matrix->GetRowColumns(row);
                    for (int r = 0; r < 4; ++r) {
                        for (int s = 0; s < 4; ++s) {
                            const double w = solved ? pinv[(6 + o) * 16 + 4 * r + s] * f : 0.0;
                            values[4 * r + s] = std::isfinite(w) ? w : 0.0;
                            // Three unknowns per control point, with the V index running fastest.
                            // For nV = 5, point (2, 1) and coord 2 the column is columnOffset + 3
                            // * 11 + 2 = columnOffset + 35.
                            columns[4 * r + s] = columnOffset + 3 * ((l + r) * m_nV + m + s) + coord;
                        }
                    }
                    ++row;
                }
            }
        }
    }
    // Must be set before the call below, which returns at once on a count of 0 and would leave the
    // right-hand sides and row kinds unset.
    m_rowCount = count;
    UpdateRegularityRightHandSides(surface, m_firstRow, columnOffset, rowKinds);
}

// With the negated product on the right, a solution added to the net as a displacement makes row .
// (net + displacement) zero. The weights are reused as they are, so the surface must have the
// control point counts the rows were built for. The size checks come before the first write, so a
// failed one changes nothing.
void KrxRegularNetOfCPEQ::UpdateRegularityRightHandSides(const KrxNurbsDiPar* surface, int firstRow,
                                                         int columnOffset, std::vector<int>& rowKinds) {
    if (surface == nullptr || m_matrix == nullptr || m_rightHandSide == nullptr || m_rowCount == 0) {
        return;
    }
    const Krx3AxesArray& net = surface->GetControlArray();
    const double* data = net.GetData();
    const int dimension = surface->GetStorageDimension();
    const long long available = static_cast<long long>(net.GetCount());
    if (data == nullptr || dimension < 3 || firstRow < 0 || firstRow + m_rowCount > m_matrix->GetRowCount() ||
        firstRow + m_rowCount > static_cast<int>(m_rightHandSide->size()) ||
        firstRow + m_rowCount > static_cast<int>(rowKinds.size())) {
        return;
    }
    for (int r = firstRow; r < firstRow + m_rowCount; ++r) {
        const int n = m_matrix->GetRowEntryCount(r);
        const double* values = m_matrix->GetRowValues(r);
        const int* columns = m_matrix->GetRowColumns(r);
        double sum = 0.0;
        for (int e = 0; e < n; ++e) {
            const int k = columns[e] - columnOffset;
            // Converts an unknown's column to an offset in the stored net, whose stride may exceed
            // 3. With k = 35 and a stride of 4 this is 11 * 4 + 2 = 46. Columns outside the net
            // add nothing to the sum.
            const long long index = static_cast<long long>(k / 3) * dimension + k % 3;
            if (k >= 0 && index < available) {
                sum += values[e] * data[index];
            }
        }
        (*m_rightHandSide)[static_cast<std::size_t>(r)] = -sum;
        rowKinds[static_cast<std::size_t>(r)] = 10;
    }
}

// Solves the two conditions that the connecting segment is perpendicular to both lines. The
// results are not clamped to 0..1, so the points may lie beyond the given ends. The diagonals of a
// unit square give s = t = 0.5.
void KrxRegularNetOfCPEQ::ClosestPointsOfLines(const double* A, const double* B, const double* C, const double* D,
                                               double& s, double& t) {
    double d1[3], d2[3], w[3];
    for (int c = 0; c < 3; ++c) {
        d1[c] = A[c] - D[c];
        d2[c] = B[c] - C[c];
        w[c] = A[c] - B[c];
    }
    const double p = d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2];
    const double q1 = d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2];
    const double q2 = d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2];
    const double d2w = d2[0] * w[0] + d2[1] * w[1] + d2[2] * w[2];
    const double d1w = d1[0] * w[0] + d1[1] * w[1] + d1[2] * w[2];
    // Equals -q1 q2 sin^2 of the angle between the lines. The relative test below rejects angles
    // under roughly 1.4e-4 radians, and also a line of zero length, for which both sides are 0.
    const double delta = p * p - q1 * q2;
    if (!(std::fabs(delta) * 1e8 > std::fabs(q1 * q2) + p * p)) {
        s = 0.5;
        t = 0.5;
        return;
    }
    s = d2w * p / delta - (q2 / delta) * d1w;
    t = (q1 / delta) * d2w - d1w * p / delta;
}

// The weights come from the current point distances, so they are valid for the net as it is now.
// The stored regularity row count is left alone, and a later refresh still refers to the
// regularity rows.
void KrxRegularNetOfCPEQ::AddChordRows(const KrxNurbsDiPar* surface, int& row, int columnOffset,
                                       std::vector<int>& rowKinds) {
    if (surface == nullptr || m_matrix == nullptr || m_rightHandSide == nullptr ||
        surface->GetControlArray().GetData() == nullptr) {
        return;
    }
    const int nU = surface->GetNumberOfControlPointsU();
    const int nV = surface->GetNumberOfControlPointsV();
    const int count = CountChordRows(nU, nV);
    if (count == 0) {
        return;
    }
    EnsureEquationRows(m_matrix, m_rightHandSide, rowKinds, row, count);
    auto point = [&](int i, int j, double* out) {
        double values[4] = {0.0, 0.0, 0.0, 0.0};
        surface->GetControlPointRaw(i, j, values);
        out[0] = values[0];
        out[1] = values[1];
        out[2] = values[2];
    };
    auto column = [&](int i, int j) { return columnOffset + 3 * (i * nV + j); };
    // Writes three coordinate rows with the given (control point, value)
    // entries, which must come in ascending column order.
    auto writeRows = [&](int n, const int* cols, const double* vals) {
        for (int c = 0; c < 3; ++c) {
            m_matrix->SetRowSize(row, n, false);
            double* values = m_matrix->GetRowValues(row);
            int* columns = m_matrix->GetRowColumns(row);
            for (int k = 0; k < n; ++k) {
                values[k] = vals[k];
                columns[k] = cols[k] + c;
            }
            (*m_rightHandSide)[static_cast<std::size_t>(row)] = 0.0;
            rowKinds[static_cast<std::size_t>(row)] = 12;
            ++row;
        }
    };
    double a[3], b[3], c[3], d[3];
    for (int pass = 0; pass < 2; ++pass) {
        // pass 0: along V (neighbours j - 1, j + 1); pass 1: along U.
        for (int outer = 1; outer + 1 < (pass == 0 ? nU : nV); ++outer) {
            for (int inner = 1; inner + 1 < (pass == 0 ? nV : nU); ++inner) {
                const int i = pass == 0 ? outer : inner;
                const int j = pass == 0 ? inner : outer;
                const int i0 = pass == 0 ? i : i - 1, j0 = pass == 0 ? j - 1 : j;
                const int i1 = pass == 0 ? i : i + 1, j1 = pass == 0 ? j + 1 : j;
                point(i0, j0, a);
                point(i, j, b);
                point(i1, j1, c);
                const double dl = Distance(b, a);
                const double fl = Distance(c, b);
                const double root = std::sqrt(dl * fl);
                // The inverse geometric mean of the two chords makes the equation independent of
                // the local scale. The cap of 1000 joins continuously at 0.001 and keeps
                // coincident points from dividing by zero.
                const double g = root > 0.001 ? 1.0 / root : 1000.0;
                const double sum = dl + fl;
                // Each neighbour is weighted by the opposite chord, so the equation holds when b
                // divides a-c in the ratio of the chords. For dl = 1 and fl = 4, g is 0.5 and the
                // weights are 0.4, -0.5 and 0.1, that is b = 0.8 a + 0.2 c. Without any length b
                // is drawn to the midpoint.
                const double wa = sum > 0.0 ? g * fl / sum : 0.5 * g;
                const double wc = sum > 0.0 ? g * dl / sum : 0.5 * g;
                const int cols[3] = {column(i0, j0), column(i, j), column(i1, j1)};
                const double vals[3] = {wa, -g, wc};
                writeRows(3, cols, vals);
            }
        }
    }
    for (int i = 0; i + 1 < nU; ++i) {
        for (int j = 0; j + 1 < nV; ++j) {
            point(i, j, a);
            point(i + 1, j + 1, d);
            point(i, j + 1, b);
            point(i + 1, j, c);
            const double l1 = Distance(a, d);
            const double l2 = Distance(b, c);
            const double root = std::sqrt(l1 * l2);
            // The same scaling as for the second differences, but by half the mean diagonal, hence
            // the limit 0.002 for the same cap of 1000.
            const double o = root > 0.002 ? 2.0 / root : 1000.0;
            double s = 0.5;
            double t = 0.5;
            // s and t are computed from the current net and then held constant, which keeps the
            // equation linear in the control points.
            ClosestPointsOfLines(a, b, c, d, s, t);
            // Ascending, as writeRows requires: (i, j + 1) comes before (i + 1, j) because nV is
            // at least 2.
            const int cols[4] = {column(i, j), column(i, j + 1), column(i + 1, j), column(i + 1, j + 1)};
            // This is o times the point at s on a-d minus the point at t on b-c, so the weights
            // sum to zero. A flat unit cell has o = 1.414 and the weights 0.707, -0.707, -0.707
            // and 0.707.
            const double vals[4] = {o * (1.0 - s), -o * (1.0 - t), -o * t, o * s};
            writeRows(4, cols, vals);
        }
    }
}

/*
 * Linearizes two wishes about a sampled surface into sparse rows: interior samples should reach
 * their target points, and the curvature tensor should have no second derivatives around them.
 * Both entry points first cache the input, then grow the system, then walk the interior samples.
 * The curvature path keeps three sample rows in a cyclic window, so each sample is evaluated once
 * although up to nine stencils use it. For each stencil a local quadratic fit gives weights, which
 * combine the stored tensors into right-hand sides and the stored tensor derivatives into matrix
 * entries. Samples must be evaluated ahead of the stencil that reads them.
 */
#include "kernel/continuity/KrxSurfSmoothBaseEQ.h"

#include <algorithm>
#include <cmath>

#include "kernel/continuity/KrxEquationRows.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/queries/KrxLocalRows.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// An off-diagonal value stands for two equal tensor entries: with 3 at xy the tensor norm needs 9
// + 9 = 18, which is the square of 3 * sqrt(2).
constexpr double kSqrt2 = 1.4142135623730951;

// The result must not share storage with an input, since out[0] is written before a[0] and b[0]
// are last read.
void Cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

KrxSurfSmoothBaseEQ::KrxSurfSmoothBaseEQ(KrxSparseMatrix* matrix, std::vector<double>* rightHandSide)
    : m_matrix(matrix), m_rightHandSide(rightHandSide) {}

KrxSurfSmoothBaseEQ::~KrxSurfSmoothBaseEQ() {
    m_matrix = nullptr;
    m_rightHandSide = nullptr;
    m_surface = nullptr;
    m_sampleParameters = nullptr;
    m_samplePoints = nullptr;
}

int KrxSurfSmoothBaseEQ::CountPointRows(int sampleCountU, int sampleCountV) {
    // The guard is more than a shortcut: for a 1 x 1 grid the product would be 3 * (-1) * (-1) = 3
    // rows that do not exist. A 5 x 4 grid gives 3 * 3 * 2 = 18.
    if (sampleCountU < 3 || sampleCountV < 3) {
        return 0;
    }
    return 3 * (sampleCountU - 2) * (sampleCountV - 2);
}

// Caches the input of one call in the members that the private methods read, so it has to succeed
// before any of them runs. Only pointers are kept; the surface and both arrays must stay alive and
// unchanged until the calling method returns.
bool KrxSurfSmoothBaseEQ::ReadSurface(const KrxNurbsDiPar* surface, const Krx3AxesArray* sampleParameters,
                                      const Krx3AxesArray* samplePoints) {
    if (m_matrix == nullptr || m_rightHandSide == nullptr || surface == nullptr || sampleParameters == nullptr ||
        samplePoints == nullptr || surface->GetDimension() != 3) {
        return false;
    }
    // The third axis holds u, v for the parameters and x, y, z for the targets. Both grids must
    // agree in the first two axes because one index pair (i, j) reads both.
    if (sampleParameters->GetSize3() < 2 || samplePoints->GetSize3() < 3 ||
        samplePoints->GetSize1() != sampleParameters->GetSize1() ||
        samplePoints->GetSize2() != sampleParameters->GetSize2()) {
        return false;
    }
    m_surface = surface;
    m_sampleParameters = sampleParameters;
    m_samplePoints = samplePoints;
    m_knotsU = &surface->GetKnotVectorU();
    m_knotsV = &surface->GetKnotVectorV();
    m_nU = m_knotsU->GetNumberOfControlPoints();
    m_nV = m_knotsV->GetNumberOfControlPoints();
    m_orderU = m_knotsU->GetOrder();
    m_orderV = m_knotsV->GetOrder();
    m_unknownCount = 3 * m_nU * m_nV;
    m_sampleCountU = sampleParameters->GetSize1();
    m_sampleCountV = sampleParameters->GetSize2();
    if (m_orderU < 1 || m_orderV < 1 || m_nU < 1 || m_nV < 1) {
        return false;
    }
    // One slot per basis function that acts on a span. These arrays are scratch, overwritten for
    // each sample.
    m_basisU.resize(static_cast<std::size_t>(m_orderU));
    m_basisUd1.resize(static_cast<std::size_t>(m_orderU));
    m_basisUd2.resize(static_cast<std::size_t>(m_orderU));
    m_basisV.resize(static_cast<std::size_t>(m_orderV));
    m_basisVd1.resize(static_cast<std::size_t>(m_orderV));
    m_basisVd2.resize(static_cast<std::size_t>(m_orderV));
    return true;
}

// Expects the rows from row to row + 2 to exist in the matrix, the right-hand side and the kinds.
// The surface point is linear in the control points, so the entries are plain products of basis
// values.
void KrxSurfSmoothBaseEQ::WritePointRows(int i, int j, int& row, int columnOffset, std::vector<int>& rowKinds) {
    double uv[2] = {m_sampleParameters->Get(i, j, 0), m_sampleParameters->Get(i, j, 1)};
    double S[3] = {0.0, 0.0, 0.0};
    m_surface->EvaluateRaw(uv, true, true, S);
    const int spanU = m_knotsU->EvaluateSpanBasis(uv[0], true, m_basisU.data(), nullptr, nullptr);
    const int spanV = m_knotsV->EvaluateSpanBasis(uv[1], true, m_basisV.data(), nullptr, nullptr);
    const int entries = m_orderU * m_orderV * 3;
    std::vector<double>& rhs = *m_rightHandSide;
    for (int c = 0; c < 3; ++c) {
        const int r = row + c;
        const double delta = m_samplePoints->Get(i, j, c) - S[c];
        // With f = target - surface the row reads -w d = -f. Example: surface at 2, target at 5
        // gives delta 3 and the row -w d = -3, so the weighted increments have to add up to +3.
        rhs[static_cast<std::size_t>(r)] = -delta;
        rowKinds[static_cast<std::size_t>(r)] = 1;
        m_matrix->SetRowSize(r, entries, false);
        double* values = m_matrix->GetRowValues(r);
        int* columns = m_matrix->GetRowColumns(r);
        int e = 0;
        for (int l = 0; l < m_orderU; ++l) {
            for (int m = 0; m < m_orderV; ++m) {
                const double w = m_basisU[static_cast<std::size_t>(l)] * m_basisV[static_cast<std::size_t>(m)];
                // Example: with nV = 5, spanU = 1, spanV = 2 and offset 0, the first control point
                // is number 1 * 5 + 2 = 7 and its x column is 21.
                const int base = columnOffset + 3 * ((spanU + l) * m_nV + spanV + m);
                for (int cc = 0; cc < 3; ++cc) {
                    // The explicit zeros give the rows of x, y and z the same column pattern.
                    values[e] = cc == c ? -w : 0.0;
                    columns[e] = base + cc;
                    ++e;
                }
            }
        }
    }
    row += 3;
}

void KrxSurfSmoothBaseEQ::AddPointRows(const KrxNurbsDiPar* surface, const Krx3AxesArray* sampleParameters,
                                       const Krx3AxesArray* samplePoints, int& row, int columnOffset,
                                       std::vector<int>& rowKinds) {
    if (!ReadSurface(surface, sampleParameters, samplePoints)) {
        return;
    }
    const int count = CountPointRows(m_sampleCountU, m_sampleCountV);
    if (count == 0) {
        return;
    }
    EnsureEquationRows(m_matrix, m_rightHandSide, rowKinds, row, count);
    for (int i = 1; i < m_sampleCountU - 1; ++i) {
        for (int j = 1; j < m_sampleCountV - 1; ++j) {
            WritePointRows(i, j, row, columnOffset, rowKinds);
        }
    }
}

// Projects offsets from the origin onto two axes of the tangent plane. The origin itself maps to
// (0, 0). The normal must have unit length, or the heights come out scaled.
void KrxSurfSmoothBaseEQ::ToTangentCoordinates(const double* points, int count, const double* origin,
                                               const double* normal, double* coordinates, double* heights) {
    double n[3] = {normal[0], normal[1], normal[2]};
    double t1[3] = {0.0, 0.0, 0.0};
    double t2[3] = {0.0, 0.0, 0.0};
    MakeOrthonormalFrame(n, t1, t2);
    for (int k = 0; k < count; ++k) {
        const double d[3] = {points[3 * k] - origin[0], points[3 * k + 1] - origin[1], points[3 * k + 2] - origin[2]};
        coordinates[2 * k] = d[0] * t1[0] + d[1] * t1[1] + d[2] * t1[2];
        coordinates[2 * k + 1] = d[0] * t2[0] + d[1] * t2[1] + d[2] * t2[2];
        if (heights != nullptr) {
            heights[k] = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
        }
    }
}

// Stores everything a stencil later needs from one sample: point, normal, scaled tensor, spans and
// the tensor's derivatives by each acting control point. A singular sample gets zeros and a
// cleared valid flag, and its point and spans are still stored.
void KrxSurfSmoothBaseEQ::EvaluateSample(int sampleRow, int sampleColumn) {
    // Sample row r replaces row r - 3 in its slot. Row 4 goes into slot 1 and overwrites row 1,
    // which stencils centred on row 3 or later no longer read.
    const int e = sampleRow % 3;
    const int index = e * m_sampleCountV + sampleColumn;
    double uv[2] = {m_sampleParameters->Get(sampleRow, sampleColumn, 0),
                    m_sampleParameters->Get(sampleRow, sampleColumn, 1)};
    double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
    m_surface->EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv);
    double n[3];
    Cross(Su, Sv, n);
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A NaN length fails the comparison and an infinite one fails isfinite, so the division below
    // sees neither, nor a vanishing normal.
    bool valid = len > 1e-300 && std::isfinite(len);
    for (int c = 0; c < 3; ++c) {
        n[c] = valid ? n[c] / len : 0.0;
        m_windowPoints.Set(S[c], e, sampleColumn, c);
        m_windowNormals.Set(n[c], e, sampleColumn, c);
    }
    // Setup is skipped when there is no normal. The tensor and its variations below come from the
    // state it leaves in m_curvature, so all of them have to be read before the next sample is set
    // up.
    valid = valid && m_curvature.Setup(n, Su, Sv, Suu, Suv, Svv);
    KrxSymmetric3x3Matrix T;
    if (valid) {
        m_curvature.GetCurvatureTensor(T);
    }
    for (int k = 0; k < 6; ++k) {
        const double f = (k == 1 || k == 3 || k == 4) ? kSqrt2 : 1.0;
        m_windowTensors.Set(valid ? T[k] * f : 0.0, e, sampleColumn, k);
    }
    m_windowValid[static_cast<std::size_t>(index)] = valid ? 1 : 0;
    // The spans tell later which control points the derivative blocks belong to. WritePointRows
    // overwrites the same basis arrays, so the values must be used up within this call.
    const int spanU = m_knotsU->EvaluateSpanBasis(uv[0], true, m_basisU.data(), m_basisUd1.data(), m_basisUd2.data());
    const int spanV = m_knotsV->EvaluateSpanBasis(uv[1], true, m_basisV.data(), m_basisVd1.data(), m_basisVd2.data());
    m_spanU[static_cast<std::size_t>(index)] = spanU;
    m_spanV[static_cast<std::size_t>(index)] = spanV;
    double* d = m_windowTensorDerivatives.GetVectorPointer(e, sampleColumn);
    for (int l = 0; l < m_orderU; ++l) {
        for (int m = 0; m < m_orderV; ++m) {
            // Block of one control point: six tensor values by x, then six by y, then six by z, so
            // value k by coordinate c sits at 6 * c + k. For orders 4 x 4, l = 1 and m = 2 start
            // at 18 * 6 = 108.
            double* out = d + 18 * (l * m_orderV + m);
            if (!valid) {
                std::fill(out, out + 18, 0.0);
                continue;
            }
            const double NU = m_basisU[l], NU1 = m_basisUd1[l], NU2 = m_basisUd2[l];
            const double NV = m_basisV[m], NV1 = m_basisVd1[m], NV2 = m_basisVd2[m];
            const double bu = NU1 * NV, bv = NU * NV1, buu = NU2 * NV, buv = NU1 * NV1, bvv = NU * NV2;
            m_curvature.GetCurvatureTensorVariationX(bu, bv, buu, buv, bvv, out);
            m_curvature.GetCurvatureTensorVariationY(bu, bv, buu, buv, bvv, out + 6);
            m_curvature.GetCurvatureTensorVariationZ(bu, bv, buu, buv, bvv, out + 12);
            for (int c = 0; c < 3; ++c) {
                // Same scaling as for the stored tensor values. The matrix entries are only the
                // derivatives of the right-hand side if both carry it.
                out[6 * c + 1] *= kSqrt2;
                out[6 * c + 3] *= kSqrt2;
                out[6 * c + 4] *= kSqrt2;
            }
        }
    }
}

// Forms the union of the control points acting on the nine samples. It reads the spans of all
// three window slots, so the newest sample row must already be evaluated up to sampleColumn + 1.
// The order of the slots does not matter for a union.
void KrxSurfSmoothBaseEQ::CollectStencilSupport(int sampleColumn, std::vector<unsigned char>& mask, int& count,
                                                int* bounds) {
    mask.assign(static_cast<std::size_t>(m_nU) * static_cast<std::size_t>(m_nV), 0);
    count = 0;
    // The bounds start inverted, so the first control point found sets all four, and an empty
    // support would give loops that do not run.
    bounds[0] = m_nU;
    bounds[1] = -1;
    bounds[2] = m_nV;
    bounds[3] = -1;
    for (int e = 0; e < 3; ++e) {
        for (int col = sampleColumn - 1; col <= sampleColumn + 1; ++col) {
            const int index = e * m_sampleCountV + col;
            const int su = m_spanU[static_cast<std::size_t>(index)];
            const int sv = m_spanV[static_cast<std::size_t>(index)];
            for (int l = 0; l < m_orderU; ++l) {
                for (int m = 0; m < m_orderV; ++m) {
                    const int i = su + l;
                    const int j = sv + m;
                    if (i < 0 || i >= m_nU || j < 0 || j >= m_nV) {
                        continue;
                    }
                    unsigned char& flag = mask[static_cast<std::size_t>(i * m_nV + j)];
                    // Neighbouring samples share most control points, and each is counted once.
                    // With orders 4 x 4 and all nine samples in one span the count is 16, not 144.
                    if (flag == 0) {
                        flag = 1;
                        ++count;
                        bounds[0] = std::min(bounds[0], i);
                        bounds[1] = std::max(bounds[1], i);
                        bounds[2] = std::min(bounds[2], j);
                        bounds[3] = std::max(bounds[3], j);
                    }
                }
            }
        }
    }
}

// Rows are laid out per interior sample as 3 point rows followed by 18 curvature rows, one for
// each pairing of six tensor values with three second derivatives. A 5 x 4 grid gives 21 * 6 = 126
// rows.
void KrxSurfSmoothBaseEQ::AddPointAndCurvatureRows(const KrxNurbsDiPar* surface,
                                                   const Krx3AxesArray* sampleParameters,
                                                   const Krx3AxesArray* samplePoints, int& row, int columnOffset,
                                                   std::vector<int>& rowKinds) {
    if (!ReadSurface(surface, sampleParameters, samplePoints)) {
        return;
    }
    if (m_sampleCountU < 3 || m_sampleCountV < 3) {
        return;
    }
    const int total = 21 * (m_sampleCountU - 2) * (m_sampleCountV - 2);
    EnsureEquationRows(m_matrix, m_rightHandSide, rowKinds, row, total);
    // A stencil that is skipped below leaves its right-hand side untouched. Together with its
    // empty matrix rows, the zeros set here turn these rows into 0 = 0.
    std::fill(m_rightHandSide->begin() + row, m_rightHandSide->begin() + row + total, 0.0);
    const int window = 3 * m_sampleCountV;
    m_spanU.assign(static_cast<std::size_t>(window), 0);
    m_spanV.assign(static_cast<std::size_t>(window), 0);
    m_windowValid.assign(static_cast<std::size_t>(window), 0);
    m_windowPoints.Resize(3, m_sampleCountV, 3, false);
    m_windowNormals.Resize(3, m_sampleCountV, 3, false);
    m_windowTensors.Resize(3, m_sampleCountV, 6, false);
    m_windowTensorDerivatives.Resize(3, m_sampleCountV, 18 * m_orderU * m_orderV, false);
    // Fills the two sample rows that the first stencils need besides the one evaluated on the way.
    for (int j = 0; j < m_sampleCountV; ++j) {
        EvaluateSample(0, j);
        EvaluateSample(1, j);
    }
    std::vector<unsigned char> mask;
    double stencilPoints[27];
    double tangent[18];
    double weights[3][9];
    int stencilRow[9];
    int stencilColumn[9];
    for (int i = 1; i < m_sampleCountU - 1; ++i) {
        // Columns 0 and 1 of the new row come first and column j + 1 follows within the loop, so
        // the stencil at j finds j - 1 to j + 1 ready and each sample is evaluated once.
        EvaluateSample(i + 1, 0);
        EvaluateSample(i + 1, 1);
        for (int j = 1; j < m_sampleCountV - 1; ++j) {
            EvaluateSample(i + 1, j + 1);
            WritePointRows(i, j, row, columnOffset, rowKinds);
            const int base = row;
            // The counter moves on before the stencil is checked, so skipped stencils still take
            // their 18 rows and the total stays as announced.
            row += 18;
            for (int r = 0; r < 18; ++r) {
                rowKinds[static_cast<std::size_t>(base + r)] = 20;
                m_matrix->SetRowSize(base + r, 0, false);
            }
            // Stencil of the nine samples around (i, j), in sample order.
            bool valid = true;
            int s = 0;
            for (int a = i - 1; a <= i + 1; ++a) {
                for (int b = j - 1; b <= j + 1; ++b) {
                    // For i = 3 the sample rows 2, 3, 4 sit in slots 2, 0, 1. The stencil goes by
                    // sample order, and stencilRow remembers the slot of each entry.
                    const int e = a % 3;
                    stencilRow[s] = e;
                    stencilColumn[s] = b;
                    valid = valid && m_windowValid[static_cast<std::size_t>(e * m_sampleCountV + b)] != 0;
                    for (int c = 0; c < 3; ++c) {
                        stencilPoints[3 * s + c] = m_windowPoints.Get(e, b, c);
                    }
                    ++s;
                }
            }
            if (!valid) {
                // A singular sample in the stencil: its curvature is not
                // defined, so the stencil asks for nothing.
                continue;
            }
            const int ec = i % 3;
            const double origin[3] = {m_windowPoints.Get(ec, j, 0), m_windowPoints.Get(ec, j, 1),
                                      m_windowPoints.Get(ec, j, 2)};
            const double normal[3] = {m_windowNormals.Get(ec, j, 0), m_windowNormals.Get(ec, j, 1),
                                      m_windowNormals.Get(ec, j, 2)};
            ToTangentCoordinates(stencilPoints, 9, origin, normal, tangent, nullptr);
            // One row per sample and one column per coefficient of a quadratic in two variables, 9
            // x 6. The pseudoinverse turns nine sampled values into the six coefficients of their
            // least-squares fit.
            FillQuadraticTaylorRows(tangent, 9, &m_fitMatrix);
            if (m_fitMatrix.Pseudoinverse() < 1) {
                continue;
            }
            const double* pinv = m_fitMatrix.GetData();  // 6 x 9
            bool finite = true;
            for (int o = 0; o < 3; ++o) {
                for (int k = 0; k < 9; ++k) {
                    // Rows 3 to 5 of the pseudoinverse give the second-order coefficients. The
                    // mixed one counts twice in the norm of a symmetric 2 x 2 matrix, hence
                    // sqrt(2), as for the off-diagonal tensor values.
                    weights[o][k] = pinv[(3 + o) * 9 + k] * (o == 1 ? kSqrt2 : 1.0);
                    finite = finite && std::isfinite(weights[o][k]);
                }
            }
            if (!finite) {
                continue;
            }
            // Row base + 3 * k + o holds second derivative o of tensor value k: k = 4 and o = 2 go
            // to base + 14. The matrix entries below use the same numbering.
            for (int k = 0; k < 6; ++k) {
                for (int o = 0; o < 3; ++o) {
                    double sum = 0.0;
                    for (int q = 0; q < 9; ++q) {
                        sum += weights[o][q] * m_windowTensors.Get(stencilRow[q], stencilColumn[q], k);
                    }
                    (*m_rightHandSide)[static_cast<std::size_t>(base + 3 * k + o)] = -sum;
                }
            }
            int count = 0;
            int bounds[4];
            CollectStencilSupport(j, mask, count, bounds);
            // All 18 rows share one column pattern, three entries per supporting control point, so
            // 16 control points give 48 entries. The loops below must fill exactly that many.
            for (int r = 0; r < 18; ++r) {
                m_matrix->SetRowSize(base + r, 3 * count, false);
            }
            int e = 0;
            for (int pi = bounds[0]; pi <= bounds[1]; ++pi) {
                for (int pj = bounds[2]; pj <= bounds[3]; ++pj) {
                    unsigned char& flag = mask[static_cast<std::size_t>(pi * m_nV + pj)];
                    if (flag == 0) {
                        continue;
                    }
                    flag = 0;
                    double acc[18][3] = {};
                    for (int q = 0; q < 9; ++q) {
                        const int index = stencilRow[q] * m_sampleCountV + stencilColumn[q];
                        // Turns the net index into a position within the sample's own span. With
                        // pi = 7 and a span starting at 5, l is 2; a position outside the order
                        // means that this control point does not act on this sample.
                        const int l = pi - m_spanU[static_cast<std::size_t>(index)];
                        const int m = pj - m_spanV[static_cast<std::size_t>(index)];
                        if (l < 0 || l >= m_orderU || m < 0 || m >= m_orderV) {
                            continue;
                        }
                        const double* d = m_windowTensorDerivatives.GetVectorPointer(stencilRow[q], stencilColumn[q]) +
                                          18 * (l * m_orderV + m);
                        for (int k = 0; k < 6; ++k) {
                            for (int o = 0; o < 3; ++o) {
                                for (int c = 0; c < 3; ++c) {
                                    // Chain rule over the nine samples with the fit weights taken
                                    // as constants: how the weights themselves change when the
                                    // control points move is not part of the entries.
                                    acc[3 * k + o][c] += weights[o][q] * d[6 * c + k];
                                }
                            }
                        }
                    }
                    // pi is the outer loop and pj the inner one, so the columns ascend within each
                    // row.
                    const int column = columnOffset + 3 * (pi * m_nV + pj);
                    for (int r = 0; r < 18; ++r) {
                        SetPointEntries(m_matrix, base + r, e, column, acc[r][0], acc[r][1], acc[r][2]);
                    }
                    e += 3;
                }
            }
        }
    }
}

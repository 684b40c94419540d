// The least-squares machinery of the four-sided blend's solving stages: the
// unknowns are corrections of the reference net's control points, the
// border of the net stays fixed, third differences of the net keep it fair,
// and every solved correction goes to the reference patch and, through the
// basis transfer matrices, to the output patch.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/blends/Krx4SideBlend.h"

void Krx4SideBlend::ComputeThirdDifferenceWeights(double t0, double t1, double t2, double t3, double x,
                                                  double* w) {
    const double s = 8.0 * x * std::cbrt((t1 - t0) * (t2 - t1) * (t3 - t2));
    const double a = (t1 - t0) * (t2 - t0) * ((t3 - t1) + (t2 - t0));
    const double b = (t2 - t1) * (t2 - t0) * (t3 - t1);
    const double c = (t3 - t2) * ((t3 - t1) + (t2 - t0)) * (t3 - t1);
    w[0] = -s / a;
    w[1] = s / b + s / a;
    w[2] = -s / b - s / c;
    w[3] = s / c;
}

namespace {

// Second-difference weights of t0 < t1 < t2 with factor y.
void SecondDifferenceWeights(double t0, double t1, double t2, double y, double* e) {
    const double h1 = t1 - t0;
    const double h2 = t2 - t1;
    e[0] = y / ((h1 + h2) * h1);
    e[1] = y / (h1 * h2);
    e[2] = y / ((h1 + h2) * h2);
}

void GrevilleOf(const KrxKnotVector& knots, std::vector<double>& g, double& spacing) {
    const int n = knots.GetNumberOfControlPoints();
    g.resize(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        g[static_cast<size_t>(i)] = knots.GetGrevilleAbscissa(i);
    }
    spacing = n > 1 ? (knots.GetLastKnot() - knots.GetFirstKnot()) / (n - 1) : 0.0;
}

}  // namespace

void Krx4SideBlend::BeginLayout(bool vectorForm) {
    m_vectorForm = vectorForm;
    m_nu = m_referenceKnotsU.GetNumberOfControlPoints();
    m_nv = m_referenceKnotsV.GetNumberOfControlPoints();
    GrevilleOf(m_referenceKnotsU, m_gu, m_du);
    GrevilleOf(m_referenceKnotsV, m_gv, m_dv);
    // The border of the net is fixed, every other control point free.
    const int per = vectorForm ? 1 : 3;
    m_fixed.assign(static_cast<size_t>(m_nu * m_nv * per), 0);
    for (int i = 0; i < m_nu; ++i) {
        for (int j = 0; j < m_nv; ++j) {
            if (i == 0 || j == 0 || i == m_nu - 1 || j == m_nv - 1) {
                for (int c = 0; c < per; ++c) {
                    m_fixed[static_cast<size_t>((i * m_nv + j) * per + c)] = 1;
                }
            }
        }
    }
}

void Krx4SideBlend::BeginSystem(int rows) {
    const int unknowns = m_nu * m_nv * (m_vectorForm ? 1 : 3);
    const int columns = m_vectorForm ? 3 : 1;
    m_rowCount = rows;
    m_nextRow = 0;
    // Room for the solution of every unknown and for the correction mapped
    // onto the output patch's rows.
    const size_t needed = static_cast<size_t>(std::max(rows, unknowns) * columns);
    if (m_rhs.size() < needed) {
        m_rhs.resize(needed);
    }
    std::fill(m_rhs.begin(), m_rhs.end(), 0.0);
    m_systemMatrix.ResetState();
    m_systemMatrix.Resize(rows, unknowns, false);
    m_systemMatrix.SetZero();
}

void Krx4SideBlend::AddNetRow(const int* points, const double* coefficients, int count) {
    const int rows = m_vectorForm ? 1 : 3;
    if (m_nextRow + rows > m_rowCount) {
        return;
    }
    const int width = m_systemMatrix.GetColumnCount();
    double* a = m_systemMatrix.GetData();
    double current[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < count; ++k) {
        const int p = points[k];
        double q[4];
        m_referencePatch.GetControlPointRaw(p / m_nv, p % m_nv, q);
        for (int c = 0; c < 3; ++c) {
            current[c] += coefficients[k] * q[c];
        }
        if (m_vectorForm) {
            a[static_cast<size_t>(m_nextRow) * width + p] += coefficients[k];
        } else {
            for (int c = 0; c < 3; ++c) {
                a[static_cast<size_t>(m_nextRow + c) * width + 3 * p + c] += coefficients[k];
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        if (m_vectorForm) {
            m_rhs[static_cast<size_t>(m_nextRow) * 3 + c] = -current[c];
        } else {
            m_rhs[static_cast<size_t>(m_nextRow + c)] = -current[c];
        }
    }
    m_nextRow += rows;
}

int Krx4SideBlend::FairingRowCount(int nu, int nv) {
    if (nu < 4 || nv < 4) {
        return 0;
    }
    return 4 * nu * nv - 6 * nu - 6 * nv + 4;
}

void Krx4SideBlend::AddFairingRows(double weight) {
    const int nu = m_nu;
    const int nv = m_nv;
    if (FairingRowCount(nu, nv) == 0) {
        return;
    }
    const double pu = std::cbrt(m_du);
    const double pv = std::cbrt(m_dv);
    double w[4];
    int idx[6];
    double coef[6];
    // Third differences along u.
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i + 3 < nu; ++i) {
            ComputeThirdDifferenceWeights(m_gu[i], m_gu[i + 1], m_gu[i + 2], m_gu[i + 3], weight * m_du, w);
            for (int k = 0; k < 4; ++k) {
                idx[k] = (i + k) * nv + j;
            }
            AddNetRow(idx, w, 4);
        }
    }
    // Third differences along v.
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j + 3 < nv; ++j) {
            ComputeThirdDifferenceWeights(m_gv[j], m_gv[j + 1], m_gv[j + 2], m_gv[j + 3], weight * m_dv, w);
            for (int k = 0; k < 4; ++k) {
                idx[k] = i * nv + j + k;
            }
            AddNetRow(idx, w, 4);
        }
    }
    // Mixed: a second difference in v, differenced once in u.
    const double wv = std::sqrt(3.0) * weight * pu * pv * pv;
    for (int i = 0; i + 1 < nu; ++i) {
        const double f = 1.0 / std::pow(m_gu[i + 1] - m_gu[i], 2.0 / 3.0);
        for (int j = 0; j + 2 < nv; ++j) {
            const double h1 = m_gv[j + 1] - m_gv[j];
            const double h2 = m_gv[j + 2] - m_gv[j + 1];
            double e[3];
            SecondDifferenceWeights(m_gv[j], m_gv[j + 1], m_gv[j + 2], 2.0 * wv * std::cbrt(h1 * h2), e);
            for (int k = 0; k < 3; ++k) {
                const double sign = k == 1 ? 1.0 : -1.0;
                idx[k] = i * nv + j + k;
                coef[k] = sign * f * e[k];
                idx[3 + k] = (i + 1) * nv + j + k;
                coef[3 + k] = -sign * f * e[k];
            }
            AddNetRow(idx, coef, 6);
        }
    }
    // Mixed: a second difference in u, differenced once in v.
    const double wu = std::sqrt(3.0) * weight * pu * pu * pv;
    for (int j = 0; j + 1 < nv; ++j) {
        const double f = 1.0 / std::pow(m_gv[j + 1] - m_gv[j], 2.0 / 3.0);
        for (int i = 0; i + 2 < nu; ++i) {
            const double h1 = m_gu[i + 1] - m_gu[i];
            const double h2 = m_gu[i + 2] - m_gu[i + 1];
            double e[3];
            SecondDifferenceWeights(m_gu[i], m_gu[i + 1], m_gu[i + 2], 2.0 * wu * std::cbrt(h1 * h2), e);
            for (int k = 0; k < 3; ++k) {
                const double sign = k == 1 ? 1.0 : -1.0;
                idx[k] = (i + k) * nv + j;
                coef[k] = sign * f * e[k];
                idx[3 + k] = (i + k) * nv + j + 1;
                coef[3 + k] = -sign * f * e[k];
            }
            AddNetRow(idx, coef, 6);
        }
    }
}

void Krx4SideBlend::AddNaturalBoundaryRows(int side, double factor) {
    const int nu = m_nu;
    const int nv = m_nv;
    if (nu < 3 || nv < 3) {
        return;
    }
    int idx[3];
    double e[3];
    double coef[3];
    if (side == 0 || side == 1) {
        const double d = factor * m_du;
        const int first = side == 0 ? 0 : nu - 3;
        for (int j = 1; j + 1 < nv; ++j) {
            const double t = m_gv[j] / m_gv[nv - 1];
            SecondDifferenceWeights(m_gu[first], m_gu[first + 1], m_gu[first + 2], 2.0 * t * (1.0 - t) * d, e);
            for (int k = 0; k < 3; ++k) {
                idx[k] = (first + k) * nv + j;
                coef[k] = k == 1 ? e[k] : -e[k];
            }
            AddNetRow(idx, coef, 3);
        }
    } else {
        const double d = factor * m_dv;
        const int first = side == 2 ? 0 : nv - 3;
        for (int i = 1; i + 1 < nu; ++i) {
            const double t = m_gu[i] / m_gu[nu - 1];
            SecondDifferenceWeights(m_gv[first], m_gv[first + 1], m_gv[first + 2], 2.0 * t * (1.0 - t) * d, e);
            for (int k = 0; k < 3; ++k) {
                idx[k] = i * nv + first + k;
                coef[k] = k == 1 ? e[k] : -e[k];
            }
            AddNetRow(idx, coef, 3);
        }
    }
}

namespace {

// The undamped least-squares solve of a tall system whose rows each hold
// few unknowns (fairing differences, boundary samples): the normal
// equations gathered row by row over each row's nonzero free entries, then
// a Cholesky factorisation. False, leaving the system as it was, where the
// free unknowns are not all determined well enough for that (a pivot below
// 1e-10 of the largest diagonal): the caller's QR decides there.
bool SolveSparseNormalEquations(const KrxFullMatrix& matrix, int rowCount, const char* fixed,
                                std::vector<double>& rhs) {
    const int n = matrix.GetColumnCount();
    const int m = std::min(rowCount, matrix.GetRowCount());
    std::vector<int> index(static_cast<size_t>(n), -1);
    int free = 0;
    for (int c = 0; c < n; ++c) {
        if (fixed[c] == 0) {
            index[static_cast<size_t>(c)] = free++;
        }
    }
    if (free == 0 || m < free) {
        return false;
    }
    std::vector<double> g(static_cast<size_t>(free) * free, 0.0), b(static_cast<size_t>(free), 0.0);
    std::vector<int> at;
    std::vector<double> value;
    const double* a = matrix.GetData();
    for (int i = 0; i < m; ++i) {
        const double* row = a + static_cast<size_t>(i) * n;
        at.clear();
        value.clear();
        for (int c = 0; c < n; ++c) {
            const int f = index[static_cast<size_t>(c)];
            if (f >= 0 && row[c] != 0.0) {
                at.push_back(f);
                value.push_back(row[c]);
            }
        }
        const double r = rhs[static_cast<size_t>(i)];
        for (size_t p = 0; p < at.size(); ++p) {
            double* gp = &g[static_cast<size_t>(at[p]) * free];
            for (size_t q = 0; q < at.size(); ++q) {
                gp[at[q]] += value[p] * value[q];
            }
            b[static_cast<size_t>(at[p])] += value[p] * r;
        }
    }
    double largest = 0.0;
    for (int k = 0; k < free; ++k) {
        largest = std::max(largest, g[static_cast<size_t>(k) * free + k]);
    }
    if (!(largest > 0.0) || !std::isfinite(largest)) {
        return false;
    }
    // Lower triangle of g becomes L (g = L L^T).
    for (int k = 0; k < free; ++k) {
        double* gk = &g[static_cast<size_t>(k) * free];
        double d = gk[k];
        for (int t = 0; t < k; ++t) {
            d -= gk[t] * gk[t];
        }
        if (!(d > 1e-10 * largest)) {
            return false;
        }
        d = std::sqrt(d);
        gk[k] = d;
        for (int i = k + 1; i < free; ++i) {
            double* gi = &g[static_cast<size_t>(i) * free];
            double v = gi[k];
            for (int t = 0; t < k; ++t) {
                v -= gi[t] * gk[t];
            }
            gi[k] = v / d;
        }
    }
    for (int i = 0; i < free; ++i) {
        const double* gi = &g[static_cast<size_t>(i) * free];
        double v = b[static_cast<size_t>(i)];
        for (int t = 0; t < i; ++t) {
            v -= gi[t] * b[static_cast<size_t>(t)];
        }
        b[static_cast<size_t>(i)] = v / gi[i];
    }
    for (int i = free - 1; i >= 0; --i) {
        double v = b[static_cast<size_t>(i)];
        for (int t = i + 1; t < free; ++t) {
            v -= g[static_cast<size_t>(t) * free + i] * b[static_cast<size_t>(t)];
        }
        b[static_cast<size_t>(i)] = v / g[static_cast<size_t>(i) * free + i];
    }
    for (int i = 0; i < free; ++i) {
        if (!std::isfinite(b[static_cast<size_t>(i)])) {
            return false;
        }
    }
    if (rhs.size() < static_cast<size_t>(n)) {
        rhs.resize(static_cast<size_t>(n), 0.0);
    }
    for (int c = 0; c < n; ++c) {
        const int f = index[static_cast<size_t>(c)];
        rhs[static_cast<size_t>(c)] = f >= 0 ? b[static_cast<size_t>(f)] : 0.0;
    }
    return true;
}

}  // namespace

bool Krx4SideBlend::SolveSystem(double damping, int mode) {
    // The stages' rows are sparse and far more than the unknowns: their
    // normal equations are small and quick to gather, where the dense QR
    // would work through every zero of the matrix.
    if (damping == 0.0 && mode == 0 && !m_vectorForm && m_fixed.size() >= static_cast<size_t>(m_systemMatrix.GetColumnCount()) &&
        SolveSparseNormalEquations(m_systemMatrix, m_rowCount, m_fixed.data(), m_rhs)) {
        return true;
    }
    return m_systemMatrix.SolveWithFixedUnknowns(m_rhs.data(), m_fixed.data(), m_vectorForm ? 3 : 1, damping,
                                                 mode);
}

void Krx4SideBlend::ApplyCorrection(KrxNurbsDiPar& patch) {
    const int nu = m_nu;
    const int nv = m_nv;
    double* delta = m_rhs.data();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            double q[4];
            m_referencePatch.GetControlPointRaw(i, j, q);
            for (int c = 0; c < 3; ++c) {
                q[c] += delta[(i * nv + j) * 3 + c];
            }
            m_referencePatch.SetControlPointRaw(i, j, q);
        }
    }
    m_referencePatch.InvalidateBoundingBox();
    const int outU = patch.GetNumberOfControlPointsU();
    const int outV = patch.GetNumberOfControlPointsV();
    // An empty transfer matrix stands for the identity (reference and
    // output knots equal).
    const bool mapU = m_basisTransferU.GetRowCount() > 0;
    const bool mapV = m_basisTransferV.GetRowCount() > 0;
    if ((mapU ? m_basisTransferU.GetRowCount() != outU || m_basisTransferU.GetColumnCount() != nu : outU != nu) ||
        (mapV ? m_basisTransferV.GetRowCount() != outV || m_basisTransferV.GetColumnCount() != nv : outV != nv)) {
        return;
    }
    const size_t needed = static_cast<size_t>(std::max(nu, outU) * 3 * nv);
    if (m_rhs.size() < needed) {
        m_rhs.resize(needed, 0.0);
        delta = m_rhs.data();
    }
    if (mapU) {
        m_basisTransferU.MultiplyInterleavedInPlace(delta, 3 * nv);
    }
    std::vector<double> row(static_cast<size_t>(outV * 3));
    for (int i = 0; i < outU; ++i) {
        for (int j = 0; j < outV; ++j) {
            patch.GetControlPointRaw(i, j, &row[static_cast<size_t>(j) * 3]);
        }
        const double* di = delta + static_cast<size_t>(i) * 3 * nv;
        if (mapV) {
            m_basisTransferV.MultiplyAddInterleaved(di, row.data(), 3);
        } else {
            for (int k = 0; k < 3 * nv; ++k) {
                row[static_cast<size_t>(k)] += di[k];
            }
        }
        for (int j = 0; j < outV; ++j) {
            patch.SetControlPointRaw(i, j, &row[static_cast<size_t>(j) * 3]);
        }
    }
    patch.InvalidateBoundingBox();
}

void Krx4SideBlend::FitCurveThroughTransfer(const KrxFullMatrix& transfer, const KrxNurbsMonoForm& source,
                                            KrxNurbsMonoForm& target) {
    const int n = source.GetNumberOfControlPoints();
    const int m = target.GetNumberOfControlPoints();
    if (n == m) {
        target.CopyFrom(source);
        return;
    }
    if (transfer.GetRowCount() != n || transfer.GetColumnCount() != m || n < 2) {
        return;
    }
    m_systemMatrix = transfer;
    std::vector<double> block(static_cast<size_t>(std::max(n, m) * 3), 0.0);
    for (int k = 0; k < n; ++k) {
        source.GetControlPointRaw(0, k, &block[static_cast<size_t>(k) * 3]);
    }
    const std::vector<int> exact = {0, n - 1};
    if (!m_systemMatrix.SolveWithExactRows(block.data(), exact, 3)) {
        return;
    }
    for (int k = 0; k < m; ++k) {
        target.SetControlPointRaw(0, k, &block[static_cast<size_t>(k) * 3]);
    }
}

void Krx4SideBlend::FitReferenceNet(const KrxNurbsDiPar& source, const KrxFullMatrix& transferU,
                                    const KrxFullMatrix& transferV, KrxNurbsDiPar& target) {
    const int nuS = source.GetNumberOfControlPointsU();
    const int nvS = source.GetNumberOfControlPointsV();
    const int nu = target.GetNumberOfControlPointsU();
    const int nv = target.GetNumberOfControlPointsV();
    const bool mapU = transferU.GetRowCount() > 0;
    const bool mapV = transferV.GetRowCount() > 0;
    if ((mapU ? transferU.GetRowCount() != nuS || transferU.GetColumnCount() != nu : nuS != nu) ||
        (mapV ? transferV.GetRowCount() != nvS || transferV.GetColumnCount() != nv : nvS != nv)) {
        return;
    }
    const size_t needed = static_cast<size_t>(std::max(nuS, nu) * 3 * nvS);
    if (m_rhs.size() < needed) {
        m_rhs.resize(needed);
    }
    double* buffer = m_rhs.data();
    for (int i = 0; i < nuS; ++i) {
        for (int j = 0; j < nvS; ++j) {
            source.GetControlPointRaw(i, j, buffer + (static_cast<size_t>(i) * nvS + j) * 3);
        }
    }
    if (mapU) {
        m_systemMatrix = transferU;
        m_systemMatrix.ReplaceByPseudoInverse();
        m_systemMatrix.MultiplyInterleavedInPlace(buffer, 3 * nvS);
    }
    std::vector<double> row(static_cast<size_t>(nv * 3));
    if (mapV) {
        m_systemMatrix = transferV;
        m_systemMatrix.ReplaceByPseudoInverse();
    }
    for (int i = 0; i < nu; ++i) {
        const double* bi = buffer + static_cast<size_t>(i) * 3 * nvS;
        if (mapV) {
            m_systemMatrix.MultiplyInterleaved(bi, row.data(), 3);
        } else {
            std::copy(bi, bi + 3 * nv, row.begin());
        }
        for (int j = 0; j < nv; ++j) {
            target.SetControlPointRaw(i, j, &row[static_cast<size_t>(j) * 3]);
        }
    }
    target.InvalidateBoundingBox();
}

// ---------------------------------------------------------------- sample access

int Krx4SideBlend::SampleCount(int side) const { return m_samplePoints[side].GetRowCount(); }

void Krx4SideBlend::SideSampleParameters(int side, int i, double* uv) const {
    if (side < 2) {
        uv[0] = side == 0 ? 0.0 : (m_samplesU.empty() ? 0.0 : m_samplesU.back());
        uv[1] = m_samplesV[static_cast<size_t>(i)];
    } else {
        uv[0] = m_samplesU[static_cast<size_t>(i)];
        uv[1] = side == 2 ? 0.0 : (m_samplesV.empty() ? 0.0 : m_samplesV.back());
    }
}

void Krx4SideBlend::ReferenceBasis(const double* uv, int& firstU, int& firstV) {
    const int ou = m_referenceKnotsU.GetOrder();
    const int ov = m_referenceKnotsV.GetOrder();
    for (int k = 0; k < 3; ++k) {
        m_refBasisU[k].assign(static_cast<size_t>(ou), 0.0);
        m_refBasisV[k].assign(static_cast<size_t>(ov), 0.0);
    }
    // Left spans at the domain ends, right spans elsewhere.
    const bool sideU = uv[0] >= m_referenceKnotsU.GetLastKnot();
    const bool sideV = uv[1] >= m_referenceKnotsV.GetLastKnot();
    firstU = m_referenceKnotsU.EvaluateSpanBasis(uv[0], sideU, m_refBasisU[0].data(), m_refBasisU[1].data(),
                                                 m_refBasisU[2].data());
    firstV = m_referenceKnotsV.EvaluateSpanBasis(uv[1], sideV, m_refBasisV[0].data(), m_refBasisV[1].data(),
                                                 m_refBasisV[2].data());
}

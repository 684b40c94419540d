// Batch evaluation of the kernel surface: points on parameter grids (with
// first derivatives and unit normals), evaluation from basis values that the
// caller has computed for one block of control points, and a self-contained
// third-order evaluator of the stored net.
//
// The grid evaluators are the hot path of meshing and analyses: basis values
// are computed once per parameter value, the net is contracted in U once per
// u value over only the V range that the v values need, and all work space
// lives in the surface's basis buffers and scratch vectors, so that nothing
// is allocated per point.
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxSurfacePatchBoxes.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/KrxVec3.h"

namespace {

// The block [iu, iu + cu) x [iv, iv + cv) of control points lies in the net
// and every point holds at least the three values a block evaluator reads.
bool BlockInNet(const Krx3AxesArray& net, int dimension, int iu, int cu, int iv, int cv) {
    return dimension >= 3 && net.GetSize3() == dimension && iu >= 0 && iv >= 0 && cu >= 0 && cv >= 0 &&
           iu <= net.GetSize1() - cu && iv <= net.GetSize2() - cv;
}

// Below first - margin or above last + margin a parameter follows the
// extension law; in between the ordinary basis is evaluated.
struct ExtensionChoice {
    // 0 ordinary basis, 1 below the start, 2 above the end.
    int code = 0;
    double base = 0.0;
    double limit = 0.0;
};

ExtensionChoice ChooseBasis(const KrxKnotVector& knots, double t, double margin, double lambda) {
    ExtensionChoice choice;
    const double first = knots.GetFirstKnot();
    const double last = knots.GetLastKnot();
    const int order = knots.GetOrder();
    if (t < first - margin) {
        choice.code = 1;
        choice.base = first;
        choice.limit = first - (knots.GetGrevilleAbscissa(order - 1) - first) * lambda;
    } else if (t > last + margin) {
        choice.code = 2;
        choice.base = last;
        choice.limit = last + (last - knots.GetGrevilleAbscissa(knots.GetNumberOfControlPoints() - order)) * lambda;
    }
    return choice;
}

// Basis values (and first derivatives when D is given) of t with the span of
// the first acting control point.
int GridBasis(const KrxKnotVector& knots, double t, double margin, double lambda, double* N, double* D) {
    const ExtensionChoice choice = ChooseBasis(knots, t, margin, lambda);
    if (choice.code == 1) {
        knots.EvaluateBasisExtrapolatedRaw(t, choice.base, choice.limit, N, D);
        return 0;
    }
    if (choice.code == 2) {
        knots.EvaluateBasisExtrapolatedRaw(t, choice.base, choice.limit, N, D);
        return knots.FindSpan(choice.base, true);
    }
    knots.EvaluateBasisRaw(t, true, N, D);
    return knots.FindSpan(t, true);
}

// Derivative level from the groups of arrays present (all arrays of an order
// and of every lower order).
int LevelUpToThird(const double* Su, const double* Sv, const double* Suu, const double* Suv, const double* Svv,
                   const double* Suuu, const double* Suuv, const double* Suvv, const double* Svvv) {
    if (Su == nullptr || Sv == nullptr) {
        return 0;
    }
    if (Suu == nullptr || Suv == nullptr || Svv == nullptr) {
        return 1;
    }
    if (Suuu == nullptr || Suuv == nullptr || Suvv == nullptr || Svvv == nullptr) {
        return 2;
    }
    return 3;
}

// A cu x cv block of a 3-D control net starting at (iu, iv), summed against
// basis values: Contract folds the V direction into one point per U row
// (kept in `row`), Combine then folds the rows along U.
class NetBlock {
public:
    NetBlock(const double* net, std::size_t rowStride, std::size_t pointStride, int iu, int cu, int iv, int cv,
             std::vector<double>& row)
        : m_net(net), m_rowStride(rowStride), m_pointStride(pointStride), m_iu(iu), m_cu(cu), m_iv(iv), m_cv(cv),
          m_row(row) {
        m_row.resize(static_cast<std::size_t>(3 * cu));
    }

    const double* P(int i, int j) const {
        return m_net + static_cast<std::size_t>(m_iu + i) * m_rowStride +
               static_cast<std::size_t>(m_iv + j) * m_pointStride;
    }

    void Contract(const double* basisV) {
        std::fill(m_row.begin(), m_row.end(), 0.0);
        for (int i = 0; i < m_cu; ++i) {
            double* r = m_row.data() + 3 * i;
            for (int j = 0; j < m_cv; ++j) {
                Vec3AddScaledInPlace(r, basisV[j], P(i, j));
            }
        }
    }

    void Combine(const double* basisU, double* out) const {
        for (int i = 0; i < m_cu; ++i) {
            Vec3AddScaledInPlace(out, basisU[i], m_row.data() + 3 * i);
        }
    }

    // The whole block against one U and one V family at once.
    void AddProduct(const double* basisU, const double* basisV, double* out) const {
        for (int i = 0; i < m_cu; ++i) {
            for (int j = 0; j < m_cv; ++j) {
                Vec3AddScaledInPlace(out, basisU[i] * basisV[j], P(i, j));
            }
        }
    }

private:
    const double* m_net;
    std::size_t m_rowStride;
    std::size_t m_pointStride;
    int m_iu;
    int m_cu;
    int m_iv;
    int m_cv;
    std::vector<double>& m_row;
};

}  // namespace

// ---------------------------------------------------------------------------
// Points on a grid into a flat list

void KrxNurbsDiPar::EvaluateGrid(const std::vector<double>& u, const std::vector<double>& v,
                                 std::vector<double>& out) const {
    out.clear();
    const double startU = GetStartU();
    const double endU = GetEndU();
    const double startV = GetStartV();
    const double endV = GetEndV();
    const int kU = GetOrderU();
    const int kV = GetOrderV();
    const std::size_t nu = u.size();
    const std::size_t nv = v.size();
    if (nu == 0 || nv == 0) {
        return;
    }
    const int dimension = GetDimension();
    if (!IsNetEvaluable()) {
        // A net that does not fit its knot vectors would be read out of its
        // bounds: the grid stays zero, as the point evaluator answers.
        out.assign(nu * nv * static_cast<std::size_t>(std::max(dimension, 0)), 0.0);
        return;
    }

    std::vector<double>& spansU = m_scratch[2];
    std::vector<double>& spansV = m_scratch[3];
    spansU.resize(nu);
    spansV.resize(nv);
    bool inside = !m_rational;
    for (std::size_t i = 0; inside && i < nu; ++i) {
        inside = u[i] >= startU && u[i] <= endU;
        if (inside) {
            spansU[i] = m_knotsU.FindSpan(u[i], true);
        }
    }
    for (std::size_t j = 0; inside && j < nv; ++j) {
        inside = v[j] >= startV && v[j] <= endV;
        if (inside) {
            spansV[j] = m_knotsV.FindSpan(v[j], true);
        }
    }
    out.resize(nu * nv * static_cast<std::size_t>(dimension));
    double* target = out.data();
    if (!inside) {
        // Rational surfaces and parameters beyond the domain go through the
        // point evaluator (quotient rule, extension).
        std::vector<double> point;
        for (std::size_t i = 0; i < nu; ++i) {
            for (std::size_t j = 0; j < nv; ++j) {
                const double uv[2] = {u[i], v[j]};
                EvaluatePoint(uv, point);
                target = std::copy(point.begin(), point.end(), target);
            }
        }
        return;
    }

    BasisBuffer& basisU = m_basisBuffers[0];
    BasisBuffer& basisV = m_basisBuffers[1];
    basisU.Resize(nu * static_cast<std::uint64_t>(kU));
    basisV.Resize(nv * static_cast<std::uint64_t>(kV));
    for (std::size_t i = 0; i < nu; ++i) {
        m_knotsU.EvaluateBasisRaw(u[i], true, basisU.Data() + i * static_cast<std::size_t>(kU));
    }
    for (std::size_t j = 0; j < nv; ++j) {
        m_knotsV.EvaluateBasisRaw(v[j], true, basisV.Data() + j * static_cast<std::size_t>(kV));
    }
    const double* net = m_net.GetData();
    const std::size_t pointStride = static_cast<std::size_t>(m_dimension);
    const std::size_t rowStride = static_cast<std::size_t>(GetNumberOfControlPointsV()) * pointStride;
    for (std::size_t i = 0; i < nu; ++i) {
        const double* Nu = basisU.Data() + i * static_cast<std::size_t>(kU);
        const std::size_t iu = static_cast<std::size_t>(spansU[i]);
        for (std::size_t j = 0; j < nv; ++j) {
            const double* Nv = basisV.Data() + j * static_cast<std::size_t>(kV);
            const std::size_t iv = static_cast<std::size_t>(spansV[j]);
            std::fill(target, target + dimension, 0.0);
            for (int a = 0; a < kU; ++a) {
                const double* row = net + (iu + static_cast<std::size_t>(a)) * rowStride + iv * pointStride;
                for (int b = 0; b < kV; ++b) {
                    const double f = Nu[a] * Nv[b];
                    const double* P = row + static_cast<std::size_t>(b) * pointStride;
                    for (int k = 0; k < dimension; ++k) {
                        target[k] += f * P[k];
                    }
                }
            }
            target += dimension;
        }
    }
}

// ---------------------------------------------------------------------------
// Block evaluators (non-rational 3-D nets, caller's basis values)

void KrxNurbsDiPar::EvaluateBlockUpToThird(int iu, int cu, const double* Bu, const double* dBu, const double* d2Bu,
                                           const double* d3Bu, int iv, int cv, const double* Bv, const double* dBv,
                                           const double* d2Bv, const double* d3Bv, double* S, double* Su,
                                           double* Sv, double* Suu, double* Suv, double* Svv, double* Suuu,
                                           double* Suuv, double* Suvv, double* Svvv) const {
    double* outputs[10] = {S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv};
    for (double* o : outputs) {
        Vec3Fill(0.0, o);
    }
    if (!BlockInNet(m_net, m_dimension, iu, cu, iv, cv)) {
        return;
    }
    const std::size_t pointStride = static_cast<std::size_t>(m_dimension);
    NetBlock block(m_net.GetData(), static_cast<std::size_t>(GetNumberOfControlPointsV()) * pointStride, pointStride,
                   iu, cu, iv, cv, m_scratch[0]);
    // Contract along V with one V function family, then combine along U.
    block.Contract(Bv);
    block.Combine(Bu, S);
    block.Combine(dBu, Su);
    block.Combine(d2Bu, Suu);
    block.Combine(d3Bu, Suuu);
    block.Contract(dBv);
    block.Combine(Bu, Sv);
    block.Combine(dBu, Suv);
    block.Combine(d2Bu, Suuv);
    block.Contract(d2Bv);
    block.Combine(Bu, Svv);
    block.Combine(dBu, Suvv);
    block.AddProduct(Bu, d3Bv, Svvv);
}

void KrxNurbsDiPar::EvaluateBlockUpToSecond(int iu, int cu, const double* Bu, const double* dBu,
                                            const double* d2Bu, int iv, int cv, const double* Bv,
                                            const double* dBv, const double* d2Bv, double* S, double* Su,
                                            double* Sv, double* Suu, double* Suv, double* Svv) const {
    double* outputs[6] = {S, Su, Sv, Suu, Suv, Svv};
    for (double* o : outputs) {
        Vec3Fill(0.0, o);
    }
    if (!BlockInNet(m_net, m_dimension, iu, cu, iv, cv)) {
        return;
    }
    const std::size_t pointStride = static_cast<std::size_t>(m_dimension);
    NetBlock block(m_net.GetData(), static_cast<std::size_t>(GetNumberOfControlPointsV()) * pointStride, pointStride,
                   iu, cu, iv, cv, m_scratch[0]);
    block.Contract(Bv);
    block.Combine(Bu, S);
    block.Combine(dBu, Su);
    block.Combine(d2Bu, Suu);
    block.Contract(dBv);
    block.Combine(Bu, Sv);
    block.Combine(dBu, Suv);
    block.AddProduct(Bu, d2Bv, Svv);
}

void KrxNurbsDiPar::EvaluateBlockD1(int iu, int cu, const double* Bu, const double* dBu, int iv, int cv,
                                    const double* Bv, const double* dBv, double* S, double* Su, double* Sv) const {
    Vec3Fill(0.0, S);
    Vec3Fill(0.0, Su);
    Vec3Fill(0.0, Sv);
    if (!BlockInNet(m_net, m_dimension, iu, cu, iv, cv)) {
        return;
    }
    std::vector<double>& row = m_scratch[0];
    row.assign(static_cast<std::size_t>(3 * cu), 0.0);
    const double* net = m_net.GetData();
    const std::size_t pointStride = static_cast<std::size_t>(m_dimension);
    const std::size_t rowStride = static_cast<std::size_t>(GetNumberOfControlPointsV()) * pointStride;
    for (int i = 0; i < cu; ++i) {
        double* r = row.data() + 3 * i;
        for (int j = 0; j < cv; ++j) {
            const double* P =
                net + static_cast<std::size_t>(iu + i) * rowStride + static_cast<std::size_t>(iv + j) * pointStride;
            Vec3AddScaledInPlace(r, Bv[j], P);
            Vec3AddScaledInPlace(Sv, Bu[i] * dBv[j], P);
        }
    }
    for (int i = 0; i < cu; ++i) {
        Vec3AddScaledInPlace(S, Bu[i], row.data() + 3 * i);
        Vec3AddScaledInPlace(Su, dBu[i], row.data() + 3 * i);
    }
}

void KrxNurbsDiPar::EvaluateBlockPoint(int iu, int cu, const double* Bu, int iv, int cv, const double* Bv,
                                       double* S) const {
    Vec3Fill(0.0, S);
    if (!BlockInNet(m_net, m_dimension, iu, cu, iv, cv)) {
        return;
    }
    const double* net = m_net.GetData();
    const std::size_t pointStride = static_cast<std::size_t>(m_dimension);
    const std::size_t rowStride = static_cast<std::size_t>(GetNumberOfControlPointsV()) * pointStride;
    for (int i = 0; i < cu; ++i) {
        for (int j = 0; j < cv; ++j) {
            const double* P =
                net + static_cast<std::size_t>(iu + i) * rowStride + static_cast<std::size_t>(iv + j) * pointStride;
            Vec3AddScaledInPlace(S, Bu[i] * Bv[j], P);
        }
    }
}

// ---------------------------------------------------------------------------
// Points, first derivatives and normals on a grid into three-index arrays

void KrxNurbsDiPar::EvaluateOnGridRaw(const double* u, int nu, const double* v, int nv, Krx3AxesArray& points,
                                      Krx3AxesArray* normals, Krx3AxesArray* Su, Krx3AxesArray* Sv) const {
    if (u == nullptr || v == nullptr || nu <= 0 || nv <= 0) {
        return;
    }
    const int dimension = GetDimension();
    const int stored = m_dimension;
    const bool withDerivatives = Su != nullptr && Sv != nullptr;
    const bool withNormals = normals != nullptr && dimension == 3;
    const bool needDerivatives = withDerivatives || withNormals;

    points.Resize(nu, nv, dimension, false);
    if (withDerivatives) {
        Su->Resize(nu, nv, dimension, false);
        Sv->Resize(nu, nv, dimension, false);
    }
    if (withNormals) {
        normals->Resize(nu, nv, 3, false);
    }
    if (!IsNetEvaluable()) {
        // A net that does not fit its knot vectors would be read out of its
        // bounds: every grid stays zero.
        for (Krx3AxesArray* grid : {&points, Su, Sv, withNormals ? normals : nullptr}) {
            if (grid != nullptr) {
                grid->Fill(0.0);
            }
        }
        return;
    }

    const int kU = GetOrderU();
    const int kV = GetOrderV();
    BasisBuffer& basisU = m_basisBuffers[0];
    BasisBuffer& basisV = m_basisBuffers[1];
    BasisBuffer& derivU = m_basisBuffers[2];
    BasisBuffer& derivV = m_basisBuffers[3];
    basisU.Resize(static_cast<std::uint64_t>(kU));
    basisV.Resize(static_cast<std::uint64_t>(nv) * static_cast<std::uint64_t>(kV));
    if (needDerivatives) {
        derivU.Resize(static_cast<std::uint64_t>(kU));
        derivV.Resize(static_cast<std::uint64_t>(nv) * static_cast<std::uint64_t>(kV));
    }

    // V basis values of every v, side by side; no tolerance in V.
    std::vector<double>& spansV = m_scratch[2];
    spansV.resize(static_cast<std::size_t>(nv));
    int minSpan = INT_MAX;
    int maxSpan = INT_MIN;
    for (int j = 0; j < nv; ++j) {
        double* N = basisV.Data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(kV);
        double* D = needDerivatives ? derivV.Data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(kV)
                                    : nullptr;
        const int span = GridBasis(m_knotsV, v[j], 0.0, m_lambdaV, N, D);
        spansV[static_cast<std::size_t>(j)] = span;
        minSpan = std::min(minSpan, span);
        maxSpan = std::max(maxSpan, span);
    }
    const int rangeCount = maxSpan - minSpan + kV;
    std::vector<double>& row = m_scratch[0];
    std::vector<double>& rowU = m_scratch[1];
    row.resize(static_cast<std::size_t>(rangeCount) * static_cast<std::size_t>(stored));
    if (needDerivatives) {
        rowU.resize(row.size());
    }
    // Homogeneous point and derivatives of one grid point.
    std::vector<double>& homogeneous = m_scratch[3];
    homogeneous.resize(3 * static_cast<std::size_t>(stored));
    double* H = homogeneous.data();
    double* Hu = H + stored;
    double* Hv = Hu + stored;

    const double* net = m_net.GetData();
    const std::size_t pointStride = static_cast<std::size_t>(stored);
    const std::size_t rowStride = static_cast<std::size_t>(GetNumberOfControlPointsV()) * pointStride;
    const std::size_t rangeStart = static_cast<std::size_t>(minSpan) * pointStride;
    const std::size_t rangeValues = row.size();
    double* pointData = points.GetData();
    double* suData = withDerivatives ? Su->GetData() : nullptr;
    double* svData = withDerivatives ? Sv->GetData() : nullptr;
    double* normalData = withNormals ? normals->GetData() : nullptr;

    for (int i = 0; i < nu; ++i) {
        // The U margin keeps values a hair beyond the ends on the ordinary
        // basis.
        const int spanU = GridBasis(m_knotsU, u[i], 0.001, m_lambdaU, basisU.Data(),
                                    needDerivatives ? derivU.Data() : nullptr);
        std::fill(row.begin(), row.end(), 0.0);
        if (needDerivatives) {
            std::fill(rowU.begin(), rowU.end(), 0.0);
        }
        for (int a = 0; a < kU; ++a) {
            const double* netRow = net + static_cast<std::size_t>(spanU + a) * rowStride + rangeStart;
            const double n = basisU.Data()[a];
            for (std::size_t c = 0; c < rangeValues; ++c) {
                row[c] += n * netRow[c];
            }
            if (needDerivatives) {
                const double d = derivU.Data()[a];
                for (std::size_t c = 0; c < rangeValues; ++c) {
                    rowU[c] += d * netRow[c];
                }
            }
        }
        for (int j = 0; j < nv; ++j) {
            const std::size_t offset =
                static_cast<std::size_t>(static_cast<int>(spansV[static_cast<std::size_t>(j)]) - minSpan) *
                pointStride;
            const double* N = basisV.Data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(kV);
            const double* D = needDerivatives
                                  ? derivV.Data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(kV)
                                  : nullptr;
            std::fill(H, H + 3 * stored, 0.0);
            for (int b = 0; b < kV; ++b) {
                const double* r = row.data() + offset + static_cast<std::size_t>(b) * pointStride;
                for (int k = 0; k < stored; ++k) {
                    H[k] += N[b] * r[k];
                }
                if (needDerivatives) {
                    const double* ru = rowU.data() + offset + static_cast<std::size_t>(b) * pointStride;
                    for (int k = 0; k < stored; ++k) {
                        Hu[k] += N[b] * ru[k];
                        Hv[k] += D[b] * r[k];
                    }
                }
            }
            const std::size_t at = (static_cast<std::size_t>(i) * static_cast<std::size_t>(nv) +
                                    static_cast<std::size_t>(j)) *
                                   static_cast<std::size_t>(dimension);
            double* p = pointData + at;
            double du[3] = {0.0, 0.0, 0.0};
            double dv[3] = {0.0, 0.0, 0.0};
            double* pu = withDerivatives ? suData + at : du;
            double* pv = withDerivatives ? svData + at : dv;
            if (m_rational) {
                const double W = std::max(H[stored - 1], kMinimalWeight);
                const double Wu = Hu[stored - 1];
                const double Wv = Hv[stored - 1];
                for (int k = 0; k < dimension; ++k) {
                    p[k] = H[k] / W;
                }
                if (needDerivatives) {
                    for (int k = 0; k < dimension; ++k) {
                        pu[k] = (Hu[k] - Wu * p[k]) / W;
                        pv[k] = (Hv[k] - Wv * p[k]) / W;
                    }
                }
            } else {
                std::copy(H, H + dimension, p);
                if (needDerivatives) {
                    std::copy(Hu, Hu + dimension, pu);
                    std::copy(Hv, Hv + dimension, pv);
                }
            }
            if (withNormals) {
                double* n = normalData + (static_cast<std::size_t>(i) * static_cast<std::size_t>(nv) +
                                          static_cast<std::size_t>(j)) *
                                             3;
                Vec3Cross(pu, pv, n);
                const double length = Vec3Length(n);
                if (length > 1e-15) {
                    Vec3ScaleInPlace(n, 1.0 / length);
                }
            }
        }
    }
}

void KrxNurbsDiPar::EvaluateOnGrid(std::vector<double> u, std::vector<double> v, Krx3AxesArray& points,
                                   Krx3AxesArray* normals, Krx3AxesArray* Su, Krx3AxesArray* Sv) const {
    EvaluateOnGridRaw(u.data(), static_cast<int>(u.size()), v.data(), static_cast<int>(v.size()), points, normals,
                      Su, Sv);
}

// ---------------------------------------------------------------------------
// Third-order evaluation of the stored net

void KrxNurbsDiPar::EvaluateNonRationalUpToThird(const double* uv, bool sideU, bool sideV, double* S, double* Su,
                                                 double* Sv, double* Suu, double* Suv, double* Svv, double* Suuu,
                                                 double* Suuv, double* Suvv, double* Svvv) const {
    if (uv[0] < GetStartU() || uv[0] > GetEndU() || uv[1] < GetStartV() || uv[1] > GetEndV()) {
        EvaluateOutsideDomain(uv, S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv);
        return;
    }
    const int level = LevelUpToThird(Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv);
    // outputs[a][b]: derivative a times in u and b times in v.
    double* outputs[4][4] = {{S, Sv, Svv, Svvv}, {Su, Suv, Suvv, nullptr}, {Suu, Suuv, nullptr, nullptr},
                             {Suuu, nullptr, nullptr, nullptr}};
    const int stored = m_dimension;
    for (int a = 0; a <= level; ++a) {
        for (int b = 0; a + b <= level; ++b) {
            std::fill(outputs[a][b], outputs[a][b] + stored, 0.0);
        }
    }
    if (!IsNetEvaluable()) {
        return;
    }
    const int kU = GetOrderU();
    const int kV = GetOrderV();
    const int iu = m_knotsU.FindSpan(uv[0], sideU);
    const int iv = m_knotsV.FindSpan(uv[1], sideV);
    PrepareBasisBuffers(level);
    auto buffer = [&](int index) { return index <= 2 * level + 1 ? m_basisBuffers[index].Data() : nullptr; };
    m_knotsU.EvaluateBasisRaw(uv[0], sideU, buffer(0), buffer(2), buffer(4), buffer(6));
    m_knotsV.EvaluateBasisRaw(uv[1], sideV, buffer(1), buffer(3), buffer(5), buffer(7));

    std::vector<double>& rows = m_scratch[0];
    rows.resize(static_cast<std::size_t>(kU) * static_cast<std::size_t>(stored));
    const double* net = m_net.GetData();
    const std::size_t pointStride = static_cast<std::size_t>(stored);
    const std::size_t rowStride = static_cast<std::size_t>(GetNumberOfControlPointsV()) * pointStride;
    for (int b = 0; b <= level; ++b) {
        const double* NV = m_basisBuffers[2 * b + 1].Data();
        std::fill(rows.begin(), rows.end(), 0.0);
        for (int i = 0; i < kU; ++i) {
            double* r = rows.data() + static_cast<std::size_t>(i) * pointStride;
            const double* P =
                net + static_cast<std::size_t>(iu + i) * rowStride + static_cast<std::size_t>(iv) * pointStride;
            for (int j = 0; j < kV; ++j) {
                for (int k = 0; k < stored; ++k) {
                    r[k] += NV[j] * P[static_cast<std::size_t>(j) * pointStride + static_cast<std::size_t>(k)];
                }
            }
        }
        for (int a = 0; a + b <= level; ++a) {
            const double* NU = m_basisBuffers[2 * a].Data();
            double* out = outputs[a][b];
            for (int i = 0; i < kU; ++i) {
                const double* r = rows.data() + static_cast<std::size_t>(i) * pointStride;
                for (int k = 0; k < stored; ++k) {
                    out[k] += NU[i] * r[k];
                }
            }
        }
    }
}

void KrxNurbsDiPar::EvaluateOutsideDomain(const double* uv, double* S, double* Su, double* Sv, double* Suu,
                                          double* Suv, double* Svv, double* Suuu, double* Suuv, double* Suvv,
                                          double* Svvv) const {
    const int level = LevelUpToThird(Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv);
    // The rows of the net along U (one curve per V index, the stored values
    // taken as plain coordinates), continued by the curve extension law.
    KrxNurbsMonoForm rows(m_net, m_knotsU, m_dimension, GetNumberOfControlPointsV(), false);
    rows.SetLambda(m_lambdaU);
    std::vector<double> values[4];
    switch (level) {
        case 0:
            rows.EvaluateForms(uv[0], values[0]);
            break;
        case 1:
            rows.EvaluateForms(uv[0], values[0], values[1]);
            break;
        case 2:
            rows.EvaluateForms(uv[0], values[0], values[1], values[2]);
            break;
        default:
            rows.EvaluateForms(uv[0], values[0], values[1], values[2], values[3]);
            break;
    }
    // Each set of row values (and u-derivatives) is the control polygon of a
    // curve along V, evaluated at v.
    double* outputs[4][4] = {{S, Sv, Svv, Svvv}, {Su, Suv, Suvv, nullptr}, {Suu, Suuv, nullptr, nullptr},
                             {Suuu, nullptr, nullptr, nullptr}};
    for (int a = 0; a <= level; ++a) {
        KrxNurbsMonoForm curve(values[a], m_knotsV, m_dimension, 1, false);
        curve.SetLambda(m_lambdaV);
        double* o[4] = {nullptr, nullptr, nullptr, nullptr};
        for (int b = 0; a + b <= level; ++b) {
            o[b] = outputs[a][b];
        }
        curve.EvaluateFormsRaw(uv[1], true, o[0], o[1], o[2], o[3]);
    }
}

// ---------------------------------------------------------------------------
// Span-box cell queries

// The direction index says which member of the pair (i, j) moves back: 0 the
// first (this surface's cell), 1 the second (the partner's). A block is a row
// of cells along U, an index a cell within it; a surface without a cache
// lists no cell pairs.
bool KrxNurbsDiPar::IsPreviousBlockListed(int i, int j, int direction) const {
    if (m_spanBoxGrid == nullptr) {
        return false;
    }
    const int pair[2] = {i, j};
    return m_spanBoxGrid->HasNeighbourPair(pair, direction == 0, 0);
}

bool KrxNurbsDiPar::IsPreviousIndexListed(int i, int j, int direction) const {
    if (m_spanBoxGrid == nullptr) {
        return false;
    }
    const int pair[2] = {i, j};
    return m_spanBoxGrid->HasNeighbourPair(pair, direction == 0, 1);
}

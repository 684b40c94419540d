// Sections of a fitted fillet surface at several stations along U, each
// sampled at the same V parameters: the V basis of every sample is computed
// once for all stations and the U basis once per station, so each point
// costs only the tensor sum. The sums are the surface's own kernels in its
// own order: the values are those of KrxNurbsDiPar::EvaluateRaw (both side
// flags true) bit for bit.
//
// It serves a plain non-rational KrxNurbsDiPar of three coordinates whose
// orders have a fixed-size kernel, at parameters inside the domain, up to
// the second derivatives; elsewhere each point is evaluated by the surface
// itself. The V bases are made for the surface as it is at construction:
// the grid belongs to one pass over an unchanging surface and falls back to
// the surface's own evaluation when the surface's knots have changed since.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "kernel/surfaces/KrxIsoLineEvaluator.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxNurbsDiParEvalKernels.h"

class HevKrFilletSectionGrid {
public:
    // v: the sample parameters (kept for every station); level 0: points,
    // 1: with Su, Sv, 2: with Suu, Suv, Svv.
    HevKrFilletSectionGrid(const KrxNurbsDiPar& surface, std::vector<double> v, int level)
        : m_surface(surface), m_v(std::move(v)), m_level(level < 0 ? 0 : (level > 2 ? 2 : level)) {
        if (typeid(surface) != typeid(KrxNurbsDiPar) || surface.IsRational() || surface.GetStorageDimension() != 3 ||
            !KrxNetFitsKnots(surface)) {
            return;
        }
        const KrxKnotVector& knotsV = surface.GetKnotVectorV();
        const int kU = surface.GetKnotVectorU().GetOrder(), kV = knotsV.GetOrder();
        if (kU > kMaxOrder || kV > kMaxOrder) return;
        m_sum = KrxSurfaceEvalKernels::FindTensorSum(kU, kV, 3);
        if (m_sum == nullptr) return;
        m_stampU = surface.GetKnotVectorU().GetStamp();
        m_stampV = knotsV.GetStamp();
        m_spansV.assign(m_v.size(), -1);
        m_basisV.assign(m_v.size() * 3 * kMaxOrder, 0.0);
        for (std::size_t j = 0; j < m_v.size(); ++j) {
            const double v = m_v[j];
            if (!(v >= knotsV.GetFirstKnot() && v <= knotsV.GetLastKnot())) continue;
            double* b = &m_basisV[j * 3 * kMaxOrder];
            m_spansV[j] = knotsV.EvaluateSpanBasis(v, true, b, m_level >= 1 ? b + kMaxOrder : nullptr,
                                                   m_level >= 2 ? b + 2 * kMaxOrder : nullptr);
        }
    }

    // Whether the kept bases are used (else every point is the surface's).
    bool Serves() const { return m_sum != nullptr; }

    // Moves to the station u (its basis computed once here).
    void Station(double u) {
        m_u = u;
        m_spanU = -1;
        if (m_sum == nullptr) return;
        const KrxKnotVector& knotsU = m_surface.GetKnotVectorU();
        if (!(u >= knotsU.GetFirstKnot() && u <= knotsU.GetLastKnot())) return;
        m_spanU = knotsU.EvaluateSpanBasis(u, true, m_basisU[0], m_level >= 1 ? m_basisU[1] : nullptr,
                                           m_level >= 2 ? m_basisU[2] : nullptr);
    }

    // Sample j of the current station into arrays (S, Su, Sv, Suu, Suv, Svv
    // up to the level, GetDimension() values each).
    void Evaluate(std::size_t j, double* const* arrays) const {
        if (!Kept(j)) {
            const double uv[2] = {m_u, m_v[j]};
            m_surface.EvaluateRaw(uv, true, true, arrays[0], m_level >= 1 ? arrays[1] : nullptr,
                                  m_level >= 1 ? arrays[2] : nullptr, m_level >= 2 ? arrays[3] : nullptr,
                                  m_level >= 2 ? arrays[4] : nullptr, m_level >= 2 ? arrays[5] : nullptr);
            return;
        }
        const Krx3AxesArray& net = m_surface.GetControlArray();
        const double* basisV = &m_basisV[j * 3 * kMaxOrder];
        const double* NU[3] = {nullptr, nullptr, nullptr};
        const double* NV[3] = {nullptr, nullptr, nullptr};
        for (int k = 0; k <= m_level; ++k) {
            NU[k] = m_basisU[k];
            NV[k] = basisV + k * kMaxOrder;
        }
        const std::size_t rowStride = static_cast<std::size_t>(net.GetSize2()) * 3;
        const double* first = net.GetData() + static_cast<std::size_t>(m_spanU) * rowStride +
                              static_cast<std::size_t>(m_spansV[j]) * 3;
        m_sum(first, rowStride, m_level, NU, NV, arrays);
    }

private:
    static constexpr int kMaxOrder = 6;

    // The kept bases answer for sample j: the surface is still the one they
    // were made for and both spans lie inside the net.
    bool Kept(std::size_t j) const {
        if (m_sum == nullptr || m_spanU < 0 || m_spansV[j] < 0) return false;
        if (m_surface.IsRational() || m_surface.GetStorageDimension() != 3 || !KrxNetFitsKnots(m_surface)) {
            return false;
        }
        const KrxKnotVector& knotsU = m_surface.GetKnotVectorU();
        const KrxKnotVector& knotsV = m_surface.GetKnotVectorV();
        if (knotsU.GetStamp() != m_stampU || knotsV.GetStamp() != m_stampV) return false;
        if (KrxSurfaceEvalKernels::FindTensorSum(knotsU.GetOrder(), knotsV.GetOrder(), 3) != m_sum) return false;
        const Krx3AxesArray& net = m_surface.GetControlArray();
        return m_spanU + knotsU.GetOrder() <= net.GetSize1() && m_spansV[j] + knotsV.GetOrder() <= net.GetSize2();
    }

    using Sum = KrxSurfaceEvalKernels::TensorSumFunction;
    const KrxNurbsDiPar& m_surface;
    std::vector<double> m_v;
    int m_level = 0;
    Sum m_sum = nullptr;
    std::uint64_t m_stampU = 0, m_stampV = 0;
    std::vector<int> m_spansV;
    std::vector<double> m_basisV;
    double m_u = 0.0;
    int m_spanU = -1;
    double m_basisU[3][kMaxOrder] = {};
};

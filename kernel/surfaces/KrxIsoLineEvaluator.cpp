/*
 * Multiplies the basis values of both directions with the block of control points they act on. The
 * constructor picks the fixed-size sum once for the surface's orders. Evaluate then tests the
 * surface again as it stands, renews the held basis of the fixed direction if needed, computes the
 * running one and passes both to that sum. The surface is kept by pointer and must outlive the
 * evaluator. Evaluate is const but writes the held basis, so two threads must not share one
 * evaluator.
 */
#include "kernel/surfaces/KrxIsoLineEvaluator.h"

#include <typeinfo>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxNurbsDiParEvalKernels.h"

// Each direction needs at least as many control points as its order, so that one full span block
// fits: order 4 in U needs nU of 4 or more.
bool KrxNetFitsKnots(const KrxNurbsDiPar& surface) {
    const KrxKnotVector& knotsU = surface.GetKnotVectorU();
    const KrxKnotVector& knotsV = surface.GetKnotVectorV();
    const Krx3AxesArray& net = surface.GetControlArray();
    const int nU = knotsU.GetNumberOfControlPoints(), nV = knotsV.GetNumberOfControlPoints();
    return knotsU.GetOrder() >= 1 && knotsV.GetOrder() >= 1 && knotsU.GetNumberOfKnots() >= 2 &&
           knotsV.GetNumberOfKnots() >= 2 && nU >= knotsU.GetOrder() && nV >= knotsV.GetOrder() &&
           net.GetSize1() == nU && net.GetSize2() == nV && net.GetSize3() == 3;
}

KrxIsoLineEvaluator::KrxIsoLineEvaluator(const KrxNurbsDiPar* surface, int fixedDirection)
    : m_surface(surface), m_fixed(fixedDirection == 1 ? 1 : 0) {
    // A class derived from the surface may evaluate otherwise: only the
    // plain surface is read here.
    if (surface == nullptr || typeid(*surface) != typeid(KrxNurbsDiPar) || surface->IsRational() ||
        surface->GetStorageDimension() != 3 || !KrxNetFitsKnots(*surface)) {
        // m_sum stays null here, which makes Usable false and Evaluate decline.
        return;
    }
    m_sum = KrxSurfaceEvalKernels::FindTensorSum(surface->GetKnotVectorU().GetOrder(),
                                                 surface->GetKnotVectorV().GetOrder(), 3);
}

bool KrxIsoLineEvaluator::Evaluate(const double* uv, bool sideU, bool sideV, int level,
                                   double* const* arrays) const {
    // The null test of m_sum comes first because it also covers a null surface, which the later
    // terms read.
    if (m_sum == nullptr || level < 0 || level > KrxSurfaceEvalKernels::kMaxFixedLevel ||
        m_surface->IsRational() || m_surface->GetStorageDimension() != 3 || !KrxNetFitsKnots(*m_surface)) {
        return false;
    }
    const KrxKnotVector& knotsU = m_surface->GetKnotVectorU();
    const KrxKnotVector& knotsV = m_surface->GetKnotVectorV();
    const double u = uv[0], v = uv[1];
    // Outside the domain the surface extrapolates: its own evaluation does.
    if (!(u >= knotsU.GetFirstKnot() && u <= knotsU.GetLastKnot() && v >= knotsV.GetFirstKnot() &&
          v <= knotsV.GetLastKnot())) {
        return false;
    }
    const int kU = knotsU.GetOrder(), kV = knotsV.GetOrder();
    // The orders may have changed since construction; another kernel, or an order beyond the local
    // arrays, is declined.
    if (kU > kMaxOrder || kV > kMaxOrder ||
        KrxSurfaceEvalKernels::FindTensorSum(kU, kV, 3) != m_sum) {
        return false;
    }
    const KrxKnotVector& fixedKnots = m_fixed == 0 ? knotsU : knotsV;
    const KrxKnotVector& runningKnots = m_fixed == 0 ? knotsV : knotsU;
    const double fixedAt = m_fixed == 0 ? u : v;
    const bool fixedSide = m_fixed == 0 ? sideU : sideV;
    Held& held = m_held[fixedSide ? 1 : 0][level];
    // The parameter is compared exactly, since a basis from a nearby value would change the
    // result.
    if (!held.made || held.at != fixedAt || held.stamp != fixedKnots.GetStamp()) {
        // The same arrays as the surface's evaluation asks for at this level.
        held.span = fixedKnots.EvaluateSpanBasis(fixedAt, fixedSide, held.basis[0],
                                                 level >= 1 ? held.basis[1] : nullptr,
                                                 level >= 2 ? held.basis[2] : nullptr);
        held.at = fixedAt;
        held.stamp = fixedKnots.GetStamp();
        held.made = true;
    }
    double running[3][kMaxOrder];
    const int runningSpan =
        runningKnots.EvaluateSpanBasis(m_fixed == 0 ? v : u, m_fixed == 0 ? sideV : sideU, running[0],
                                       level >= 1 ? running[1] : nullptr, level >= 2 ? running[2] : nullptr);
    const int iU = m_fixed == 0 ? held.span : runningSpan;
    const int iV = m_fixed == 0 ? runningSpan : held.span;
    const Krx3AxesArray& net = m_surface->GetControlArray();
    const int nU = net.GetSize1(), nV = net.GetSize2();
    // The block covers iU to iU + kU - 1: with nU = 6 and order 4, iU may be at most 2.
    if (iU < 0 || iV < 0 || iU + kU > nU || iV + kV > nV) {
        return false;
    }
    const double* NU[3] = {nullptr, nullptr, nullptr};
    const double* NV[3] = {nullptr, nullptr, nullptr};
    for (int k = 0; k <= level; ++k) {
        NU[k] = m_fixed == 0 ? held.basis[k] : running[k];
        NV[k] = m_fixed == 0 ? running[k] : held.basis[k];
    }
    const std::size_t rowStride = static_cast<std::size_t>(nV) * 3;
    // With nV = 5, iU = 1 and iV = 2 the block starts at 1 * 15 + 2 * 3 = 21 doubles.
    const double* first = net.GetData() + static_cast<std::size_t>(iU) * rowStride + static_cast<std::size_t>(iV) * 3;
    m_sum(first, rowStride, level, NU, NV, arrays);
    return true;
}

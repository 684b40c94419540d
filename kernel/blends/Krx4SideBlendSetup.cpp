// The four-sided blend's setup: from the four boundaries to the initial
// patch, the boundary samples, the corner defect and the reference patch.
#include <cmath>

#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxVec3.h"

namespace {

// One polynomial curve of at most `order` in each wire, the two on the
// same knots once their domains are scaled to a common one.
bool CompatibleWires(KrxWire* a, KrxWire* b, int order) {
    const KrxNurbsMonoForm* forms[2] = {nullptr, nullptr};
    KrxWire* wires[2] = {a, b};
    for (int k = 0; k < 2; ++k) {
        if (wires[k] == nullptr || wires[k]->GetCurveCount() != 1) {
            return false;
        }
        KrxCurve* curve = wires[k]->GetCurves()[0];
        if (curve == nullptr || curve->GetKind() != KrxCurve::kMonoForm) {
            return false;
        }
        forms[k] = dynamic_cast<const KrxNurbsMonoForm*>(curve);
        if (forms[k] == nullptr || forms[k]->IsRational() || forms[k]->GetDimension() != 3 ||
            forms[k]->GetOrder() > order) {
            return false;
        }
    }
    const KrxKnotVector& ka = forms[0]->GetKnotVectorConst();
    const KrxKnotVector& kb = forms[1]->GetKnotVectorConst();
    if (ka.GetOrder() != kb.GetOrder() || ka.GetNumberOfKnots() != kb.GetNumberOfKnots()) {
        return false;
    }
    const int n = ka.GetNumberOfKnots();
    const double a0 = ka.GetKnot(0), a1 = ka.GetKnot(n - 1), b0 = kb.GetKnot(0), b1 = kb.GetKnot(n - 1);
    if (!(a1 > a0) || !(b1 > b0)) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const double sa = (ka.GetKnot(i) - a0) / (a1 - a0), sb = (kb.GetKnot(i) - b0) / (b1 - b0);
        if (ka.GetMultiplicity(i) != kb.GetMultiplicity(i) || std::fabs(sa - sb) > 1e-9) {
            return false;
        }
    }
    return true;
}

}  // namespace

int Krx4SideBlend::Setup(KrxNurbsDiPar& patch, int& status, bool conditions) {
    status = 0;
    m_conditionsPending = false;
    m_transfersPending = false;
    // 1. Arc-length parametrisation and the mean lengths.
    if (m_wireMode) {
        if (!OrientWires(m_reversed, m_lengths, m_meanLengthU, m_meanLengthV)) {
            return -1;
        }
    } else {
        ParametriseCurves(m_lengths[0], m_lengths[1], m_lengths[2], m_lengths[3], m_meanLengthU, m_meanLengthV);
        // A side without a length (one point, or coordinates that are not
        // numbers) bounds nothing, as a wire of one point does not.
        for (double length : m_lengths) {
            if (!(length > 0.0) || !std::isfinite(length)) {
                return -1;
            }
        }
    }
    m_meanSize = std::sqrt(m_meanLengthU * m_meanLengthV);

    // 2. Single-span start knot vectors.
    m_knotsU = KrxKnotVector(m_orderU, 0.0, m_meanLengthU, 0.001);
    m_knotsV = KrxKnotVector(m_orderV, 0.0, m_meanLengthV, 0.001);

    // 3.-5. Exactly kept pairs where asked; a pair that cannot be kept is
    // fitted instead.
    m_fitV = !m_keepExact[0] && !m_keepExact[1];
    m_fitU = !m_keepExact[2] && !m_keepExact[3];
    for (int p = 0; p < 2; ++p) {
        const bool vPair = p == 0;
        bool& fit = vPair ? m_fitV : m_fitU;
        if (fit) {
            continue;
        }
        const int a = vPair ? 0 : 2;
        const int b = vPair ? 1 : 3;
        KrxNurbsMonoForm* pair = vPair ? m_boundaryV : m_boundaryU;
        bool keepA = m_keepExact[a];
        bool keepB = m_keepExact[b];
        bool made;
        if (m_wireMode) {
            const bool useOrder = vPair ? m_useOrderV : m_useOrderU;
            const int target = useOrder ? (vPair ? m_orderV : m_orderU) : 0;
            made = MakeExactWirePair(m_wires[a], m_wires[b], keepA, keepB, pair, target);
        } else {
            made = MakeExactCurvePair(m_curves[a], m_curves[b], m_lengthTables[a], m_lengthTables[b], m_lengths[a],
                                      m_lengths[b], keepA, keepB, pair);
        }
        if (made) {
            KrxKnotVector& knots = vPair ? m_knotsV : m_knotsU;
            knots = pair[0].GetKnotVectorConst();
            (vPair ? m_orderV : m_orderU) = knots.GetOrder();
        } else {
            status += vPair ? 1 : 2;
            fit = true;
        }
    }

    // Opposite sides that are each one polynomial curve on the same knots
    // (after scaling) give the patch its boundaries as they are, raised to
    // the order asked for: a common refit could only approximate them.
    if (m_wireMode) {
        for (int p = 0; p < 2; ++p) {
            const bool vPair = p == 0;
            bool& fit = vPair ? m_fitV : m_fitU;
            const int a = vPair ? 0 : 2;
            const int b = vPair ? 1 : 3;
            const int order = vPair ? m_orderV : m_orderU;
            if (!fit || !CompatibleWires(m_wires[a], m_wires[b], order)) {
                continue;
            }
            KrxNurbsMonoForm* pair = vPair ? m_boundaryV : m_boundaryU;
            bool keepA = true;
            bool keepB = true;
            if (MakeExactWirePair(m_wires[a], m_wires[b], keepA, keepB, pair, order) && keepA && keepB) {
                (vPair ? m_knotsV : m_knotsU) = pair[0].GetKnotVectorConst();
                fit = false;
            }
        }
    }

    // 6. Fitted pairs.
    if (m_fitV && !FitBoundaryPair(true, m_knotsV, m_boundaryV)) {
        return -2;
    }
    if (m_fitU && !FitBoundaryPair(false, m_knotsU, m_boundaryU)) {
        return -2;
    }

    // A net the fairing cannot hold (its banded equations grow with the
    // cube of the control points per direction) is refused before it is
    // built.
    if (m_knotsU.GetNumberOfControlPoints() > kMaxControlPoints ||
        m_knotsV.GetNumberOfControlPoints() > kMaxControlPoints) {
        return kOrdersOutOfReach;
    }

    // 7. Corner closing and the initial patch, on a patch of our own so
    // that the caller's patch only ever receives a finished setup.
    KrxNurbsDiPar initial;
    const int built = BuildInitialPatch(initial, m_knotsU, m_knotsV);
    if (built <= 0) {
        return built;
    }

    // 8., 9. Boundary conditions on the initial patch and the corner test;
    // without them only the sample parameters the measurement of the
    // result walks, the rest left for the stage that reads them.
    if (conditions) {
        CompleteConditions(initial);
    } else {
        BuildSampleParameters(m_knotsU, m_samplesU, true);
        BuildSampleParameters(m_knotsV, m_samplesV, true);
        // Sides asking for position only have no carrier normals: their
        // corners contradict nothing.
        ComputeCornerDefect();
        m_conditionsPending = true;
    }

    // 10. Reference patch and basis transfer: a transfer that cannot be
    // solved ends the computation.
    if (!BuildReferencePatch(initial, !m_conditionsPending)) {
        return 0;
    }
    patch = initial;
    return 1;
}

bool Krx4SideBlend::CompleteConditions(KrxNurbsDiPar& patch) {
    if (m_conditionsPending) {
        if (m_transfersPending) {
            if (!ComputeBasisTransfer(m_referenceKnotsU, patch.GetKnotVectorU(), m_basisTransferU) ||
                !ComputeBasisTransfer(m_referenceKnotsV, patch.GetKnotVectorV(), m_basisTransferV)) {
                return false;
            }
            m_transfersPending = false;
        }
        FitReferenceNetTo(patch);
    }
    m_conditionsPending = false;
    SampleBoundaryConditions(patch, &m_knotsU, &m_knotsV);
    ComputeCornerDefect();
    // 11. Unit sample tangents.
    for (int side = 0; side < 4; ++side) {
        Krx2AxesArray& tangents = m_sampleTangents[side];
        for (int k = 0; k < tangents.GetRowCount(); ++k) {
            Vec3Normalize(tangents.GetRowPointer(k));
        }
    }
    return true;
}

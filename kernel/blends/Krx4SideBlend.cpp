#include "kernel/blends/Krx4SideBlend.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

template <class T>
T* Hold(T* p) {
    if (p != nullptr) {
        p->AddRef();
    }
    return p;
}

}  // namespace

void Krx4SideBlend::SetDefaults() {
    m_orderU = 6;
    m_orderV = 6;
    m_positionTolerance = 0.001;
    m_angleTolerance = 0.001745329252;
    m_curvatureTolerance = 0.05;
    m_toleranceScale = 1.0;
    m_curvatureSlopeTolerance = 0.2;
    m_fittingWeight = 1.0;
    m_junctionKnotLimit = 4;
    stageControl = 1.0;
    finalPass = true;
    m_trace = false;
}

Krx4SideBlend::Krx4SideBlend(KrxWire** loop, const int* continuities, HevKrConfig* config)
    : m_config(Hold(config)), m_wireMode(true) {
    SetDefaults();
    // Loop order from corner 0-0: sides 0, 3, 1, 2.
    static const int kSideOfLoopWire[4] = {0, 3, 1, 2};
    for (int k = 0; k < 4; ++k) {
        KrxWire* wire = loop != nullptr ? loop[k] : nullptr;
        const int side = kSideOfLoopWire[k];
        if (wire != nullptr && k >= 2) {
            wire->Reverse();
        }
        m_wires[side] = Hold(wire);
        m_continuity[side] = continuities != nullptr ? continuities[k] : 1;
    }
}

Krx4SideBlend::Krx4SideBlend(KrxCurve* side0, KrxCurve* side1, KrxCurve* side2, KrxCurve* side3,
                             HevKrConfig* config)
    : m_config(Hold(config)), m_wireMode(false) {
    SetDefaults();
    KrxCurve* sides[4] = {side0, side1, side2, side3};
    for (int k = 0; k < 4; ++k) {
        m_curves[k] = Hold(sides[k]);
    }
}

Krx4SideBlend::Krx4SideBlend(KrxWire* side0, KrxWire* side1, KrxWire* side2, KrxWire* side3, HevKrConfig* config)
    : m_config(Hold(config)), m_wireMode(true) {
    SetDefaults();
    KrxWire* sides[4] = {side0, side1, side2, side3};
    for (int k = 0; k < 4; ++k) {
        m_wires[k] = Hold(sides[k]);
    }
}

Krx4SideBlend::~Krx4SideBlend() {
    for (int k = 0; k < 4; ++k) {
        if (m_curves[k] != nullptr) {
            m_curves[k]->Release();
        }
        if (m_wires[k] != nullptr) {
            m_wires[k]->Release();
        }
    }
    if (m_config != nullptr) {
        m_config->Release();
    }
}

void Krx4SideBlend::SetInteriorPoints(const Krx2AxesArray& points) {
    m_interiorPoints = points;
    m_hasInteriorPoints = true;
    m_hasInteriorNormals = false;
}

bool Krx4SideBlend::SetInteriorPointsAndNormals(const Krx2AxesArray& points, const Krx2AxesArray& normals) {
    if (points.GetRowCount() != normals.GetRowCount()) {
        return false;
    }
    m_interiorPoints = points;
    m_interiorNormals = normals;
    m_hasInteriorPoints = true;
    m_hasInteriorNormals = true;
    return true;
}

void Krx4SideBlend::GetDeviations(double* position, double* tangent, double* curvature) const {
    *position = m_positionError;
    *tangent = m_tangentError;
    *curvature = m_curvatureError;
}

void Krx4SideBlend::SetContinuities(int c0, int c1, int c2, int c3) {
    m_continuity[0] = c0;
    m_continuity[1] = c1;
    m_continuity[2] = c2;
    m_continuity[3] = c3;
}

void Krx4SideBlend::SetKeepExact(bool k0, bool k1, bool k2, bool k3, bool e, bool f) {
    m_keepExact[0] = k0 || e;
    m_keepExact[1] = k1 || e;
    m_keepExact[2] = k2 || f;
    m_keepExact[3] = k3 || f;
    m_useOrderV = e;
    m_useOrderU = f;
}

void Krx4SideBlend::SetOrders(int orderU, int orderV) {
    m_orderU = orderU;
    m_orderV = orderV;
}

void Krx4SideBlend::SetTolerances(double position, double angle, double curvature, double scale,
                                  double curvatureSlope, double fittingWeight) {
    m_positionTolerance = position;
    m_angleTolerance = angle;
    m_curvatureTolerance = curvature;
    m_toleranceScale = scale;
    m_curvatureSlopeTolerance = curvatureSlope;
    m_fittingWeight = fittingWeight;
}

namespace {

// Fractional part of the stage switch within 0.01 of the given value.
bool StageStop(double control, double value) {
    const double fraction = control - std::floor(control);
    return std::fabs(fraction - value) < 0.01;
}

}  // namespace

int Krx4SideBlend::Compute(KrxNurbsDiPar& patch, int* detail) {
    if (detail != nullptr) {
        *detail = 0;
    }
    // No border of an earlier run's patch is handed out for this one.
    for (MeasuredBorder& border : m_measuredBorders) {
        border.Clear();
    }
    // 1. Every boundary of the current mode present.
    for (int side = 0; side < 4; ++side) {
        if (m_wireMode ? m_wires[side] == nullptr : m_curves[side] == nullptr) {
            return 0;
        }
    }
    // 2. A side that is not made of curves on a surface has no neighbour to
    // be tangent to; the lowered value stays for later runs.
    for (int side = 0; side < 4; ++side) {
        const int kind = m_wireMode ? m_wires[side]->GetCommonKind() : m_curves[side]->GetKind();
        if (kind != 2) {
            m_continuity[side] = 0;
        }
    }
    // 3. Wires must be head-to-tail chains.
    if (m_wireMode) {
        for (int side = 0; side < 4; ++side) {
            if (!m_wires[side]->IsChainOrdered()) {
                return -3;
            }
        }
    }
    // 4. Continuity codes 0..3 (3 is treated like 2).
    for (int side = 0; side < 4; ++side) {
        if (static_cast<unsigned>(m_continuity[side]) > 3u) {
            return -4;
        }
    }
    // Orders the least-squares systems cannot hold (their matrices grow
    // with the fourth power of the order) are refused before anything is
    // built for them.
    if (m_orderU < 1 || m_orderV < 1 || m_orderU > kMaxOrder || m_orderV > kMaxOrder) {
        return kOrdersOutOfReach;
    }
    // 5. Fresh results of this run.
    m_positionError = 0.0;
    m_interiorPointError = 0.0;
    m_interiorNormalError = 0.0;
    // The stages need reference nets of at least 4 x 4 control points.
    m_orderU = std::max(m_orderU, 4);
    m_orderV = std::max(m_orderV, 4);
    // The run works on its own patch: the caller's patch changes only when
    // a patch is built.
    KrxNurbsDiPar work;
    int setupDetail = 0;
    const int orderU = m_orderU;
    const int orderV = m_orderV;
    int status = Solve(work, setupDetail);
    // The boundary fit stops once its samples are within the tolerance; the
    // border measured where it is largest may still miss it by a little
    // between them. Such a run is fitted again once, tighter by the ratio
    // missed, and the tighter run's answer kept where it meets the
    // tolerances.
    if (status == 2 && (m_fitU || m_fitV) && m_positionError > m_positionTolerance &&
        m_positionError < 2.0 * m_positionTolerance) {
        const double missed = m_positionError;
        const int orderUFitted = m_orderU;
        const int orderVFitted = m_orderV;
        m_orderU = orderU;
        m_orderV = orderV;
        m_boundaryFitFactor = 0.9 * m_positionTolerance / missed;
        m_positionError = 0.0;
        m_interiorPointError = 0.0;
        m_interiorNormalError = 0.0;
        KrxNurbsDiPar tighter;
        int tighterDetail = 0;
        const int again = Solve(tighter, tighterDetail);
        m_boundaryFitFactor = 1.0;
        if (again == 1) {
            work = tighter;
            setupDetail = tighterDetail;
            status = again;
        } else {
            // The first run's answer stands, with its own figures.
            m_orderU = orderUFitted;
            m_orderV = orderVFitted;
            m_positionError = 0.0;
            m_interiorPointError = 0.0;
            m_interiorNormalError = 0.0;
            status = Solve(work, setupDetail);
        }
    }
    if (detail != nullptr) {
        *detail = setupDetail;
    }
    if (status >= 1) {
        patch.CopyFrom(work);
    }
    // The projector must not keep pointing at the working patch.
    m_surfaceProjector.SetSurface(nullptr);
    return status;
}

bool Krx4SideBlend::PositionOnly() const {
    if (m_hasInteriorPoints) {
        return false;
    }
    for (int side = 0; side < 4; ++side) {
        if (m_continuity[side] != 0) {
            return false;
        }
    }
    return true;
}

int Krx4SideBlend::Solve(KrxNurbsDiPar& patch, int& detail) {
    for (auto& side : m_sideFigures) {
        side[0] = side[1] = side[2] = 0.0;
    }
    m_tangentError = 0.0;
    m_curvatureError = 0.0;
    // 6. The setup. A patch asked only to pass through its sides never
    // reads the boundary conditions unless the final pass runs: they are
    // sampled then, on the same initial patch.
    const bool positionOnly = PositionOnly() && !StageStop(stageControl, 0.33) && !StageStop(stageControl, 0.43);
    const int setup = Setup(patch, detail, !positionOnly);
    if (setup <= 0) {
        return setup;
    }
    // A reference net below 4 control points in a direction (an exactly
    // kept boundary of low order) leaves the stages without fairing rows:
    // refused.
    if (m_referenceKnotsU.GetNumberOfControlPoints() < 4 || m_referenceKnotsV.GetNumberOfControlPoints() < 4) {
        return 0;
    }
    // 7.
    if (StageStop(stageControl, 0.23)) {
        MeasureResult(patch);
        return 1;
    }
    // A patch asked only to pass through its sides (every side position
    // only, no interior points) has nothing for the tangent and curvature
    // stages to meet: they would only re-fair the interior with the border
    // held, so the run goes straight to the position check. A stage switch
    // that stops after a stage still runs the stages it names.
    bool ok = true;
    if (!PositionOnly() || StageStop(stageControl, 0.33) || StageStop(stageControl, 0.43)) {
        // 8, 9.
        const bool tangent = SolveTangentStage(patch);
        if (StageStop(stageControl, 0.33)) {
            MeasureResult(patch);
            return 1;
        }
        if (!tangent) {
            return 0;
        }
        // 10, 11.
        ok = SolveCurvatureStage(patch);
        if (StageStop(stageControl, 0.43)) {
            MeasureResult(patch);
            return 1;
        }
    }
    // 12. The stages' own figures decide whether the final pass runs. A
    // corner whose carriers contradict each other does not end the run
    // here: the final pass still brings the sides away from it to their
    // tangency.
    const bool early = ok && m_positionError < m_positionTolerance;
    // 14.
    if (!early && finalPass) {
        if (m_conditionsPending && !CompleteConditions(patch)) {
            return 0;
        }
        RunFinalPass(patch);
    }
    // 15. The answer is the patch's own: its border, normals and curvature
    // measured against the sides as given, and the interior points.
    MeasureResult(patch);
    bool met = ResultMeetsTolerances();
    if (m_hasInteriorPoints && m_interiorPoints.GetRowCount() > 0) {
        double largest = 0.0;
        const bool inside = MeasureInteriorPoints(patch, largest, false);
        m_interiorPointError = largest;
        met = met && inside;
    }
    if (met) {
        return 1;
    }
    return m_cornerDefect > m_angleTolerance ? 3 : 2;
}

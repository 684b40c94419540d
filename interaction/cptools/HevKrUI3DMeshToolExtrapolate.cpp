// Extrapolation and edge modelling of the control-net tool's surface. Every
// step of a drag starts again from the surface read when the drag began, so
// that a drag back and forth never accumulates the errors of its steps.
#include <cmath>

#include "framework/HevKrConfig.h"
#include "interaction/cphandles/HevKrUI3DMeshAttrHandles.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiParExtrapolate.h"
#include "kernel/surfaces/KrxNurbsDiParTrim.h"

namespace {

// The side of GetBoundaryCurve that belongs to a side code of the tool.
int EdgeBoundarySide(int side) {
    static const int kBoundary[4] = {0, 2, 3, 1};
    return side >= 0 && side < 4 ? kBoundary[side] : -1;
}

bool IsFiniteEdgePoint(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

void HevKrUI3DMeshTool::WriteExtendedSurface(KrxNurbsDiPar& surface) {
    WriteSurface(surface, true);
    if (m_sizeHandle) {
        m_sizeHandle->ReloadFromParameter();
    }
    if (m_meshHandle) {
        m_meshHandle->RefreshFromParameter(false, false);
    }
}

bool HevKrUI3DMeshTool::ExtrapolateToPoint(int state, const Krx3DPoint& target, int side, bool keepFootPoint,
                                           bool uSymmetric, bool vSymmetric) {
    // The foot point of a drag is only a start guess for that drag: the end
    // of a drag forgets it, whatever the step gave.
    struct EndOfDrag {
        bool end;
        bool& valid;
        ~EndOfDrag() {
            if (end) valid = false;
        }
    } endOfDrag{state == 3, m_lastProjectionValid};

    if (state == 1) {
        ReadSurface();
        m_edgeModelingStartSurface = m_surface;
    }
    // A tool of a joined net extends through its listeners, never a list it
    // happens to sit under.
    if (!m_surfaceBound || !m_edgeModelingStartSurface || !m_surfaceAccess || !IsFiniteEdgePoint(target)) {
        return false;
    }
    const HevKrRefPtr<KrxNurbsDiPar> copy = HevKrMakeRef<KrxNurbsDiPar>(*m_edgeModelingStartSurface, true);
    double uS = 0.0, uE = 0.0, vS = 0.0, vE = 0.0;
    copy->GetDomain(uS, uE, vS, vE);
    const double dU = uE - uS;
    const double dV = vE - vS;
    const double limit = m_extrapolationLimit;
    const double k = limit - 1.0;

    KrxNormalProjOnSurf projection(copy.Get());
    projection.SetSearchBounds(uS - k * dU, uE + k * dU, vS - k * dV, vE + k * dV);
    double uv[2] = {0.0, 0.0};
    if (keepFootPoint && m_lastProjectionValid) {
        uv[0] = m_lastProjectionParameters[0];
        uv[1] = m_lastProjectionParameters[1];
        projection.SetPointAndStart(target, uv);
    } else {
        projection.SetPoint(target);
    }
    if (!projection.Project(uv) || !std::isfinite(uv[0]) || !std::isfinite(uv[1])) {
        return false;
    }
    const double u = uv[0];
    const double v = uv[1];
    if (keepFootPoint) {
        m_lastProjectionParameters[0] = u;
        m_lastProjectionParameters[1] = v;
        m_lastProjectionValid = true;
    }

    double nuS = uS, nuE = uE, nvS = vS, nvE = vE;
    switch (side) {
        case 0:
            nuS = u;
            nuE = uSymmetric ? uE + (uS - u) : uE;
            break;
        case 2:
            nuS = uSymmetric ? uS - (u - uE) : uS;
            nuE = u;
            break;
        case 3:
            nvS = v;
            nvE = vSymmetric ? vE + (vS - v) : vE;
            break;
        case 1:
            nvS = vSymmetric ? vS - (v - vE) : vS;
            nvE = v;
            break;
        default:
            break;
    }
    // Neither direction may grow to the limit's multiple of its length nor
    // shrink to its fraction.
    const double lengthU = nuE - nuS;
    const double lengthV = nvE - nvS;
    if (!(lengthU > dU / limit && lengthU < dU * limit) || !(lengthV > dV / limit && lengthV < dV * limit)) {
        return false;
    }

    KrxNurbsDiParExtrapolation extension(copy.Get(), nuS, nuE, nvS, nvE, true, m_extrapolMode);
    extension.Compute();
    HevKrRefPtr<KrxNurbsDiPar> result;
    extension.GetResult(result);
    if (!result) {
        return false;
    }
    if (!m_surfaceAccess->GetExtrapolationMode()) {
        if (side == 0 || side == 2) {
            result->SetDomainChecked(uS, uE, 0);
        } else {
            result->SetDomainChecked(vS, vE, 1);
        }
    }
    m_surface = result;
    WriteExtendedSurface(*result);
    return true;
}

void HevKrUI3DMeshTool::GetEdgeCornerPoint(int side, bool atStart, Krx3DPoint& point) {
    ReadSurface();
    if (!m_surface || side < 0 || side > 3) {
        return;
    }
    double uS = 0.0, uE = 0.0, vS = 0.0, vE = 0.0;
    m_surface->GetDomain(uS, uE, vS, vE);
    const double t = atStart ? vS : vE;
    const double s = atStart ? uS : uE;
    const double corners[4][2] = {{uS, t}, {s, vE}, {uE, t}, {s, vS}};
    std::vector<double> value;
    m_surface->EvaluatePoint(corners[side], value);
    if (value.size() >= 3) {
        point = Krx3DPoint(value[0], value[1], value[2]);
    }
}

bool HevKrUI3DMeshTool::ModelEdge(int state, int side, const std::vector<Krx3DPoint>& boundaryPoints) {
    if (state == 1) {
        ReadSurface();
        m_edgeModelingStartSurface = m_surface;
        if (m_edgeModelingStartSurface) {
            m_edgeModelingSurface = HevKrMakeRef<KrxNurbsDiPar>(*m_edgeModelingStartSurface, true);
        }
        if (!m_edgeModelingSurface) {
            return false;
        }
        // The working surface reaches beyond the dragged side, so that the
        // boundary may be pulled outwards as well as inwards.
        double uS = 0.0, uE = 0.0, vS = 0.0, vE = 0.0;
        m_edgeModelingSurface->GetDomain(uS, uE, vS, vE);
        const double e = m_edgeModelingExtrapolFactor - 1.0;
        double nuS = uS, nuE = uE, nvS = vS, nvE = vE;
        switch (side) {
            case 0: nuS = uS - e * (uE - uS); break;
            case 2: nuE = uE + e * (uE - uS); break;
            case 3: nvS = vS - e * (vE - vS); break;
            case 1: nvE = vE + e * (vE - vS); break;
            default: break;
        }
        KrxNurbsDiParExtrapolation extension(m_edgeModelingSurface.Get(), nuS, nuE, nvS, nvE, false, 1);
        extension.Compute();
        HevKrRefPtr<KrxNurbsDiPar> extended;
        extension.GetResult(extended);
        if (extended) {
            m_edgeModelingSurface = extended;
        }
        if (side == 0 || side == 2) {
            m_edgeModelingSurface->SetDomainChecked(uS, uE, 0);
        } else {
            m_edgeModelingSurface->SetDomainChecked(vS, vE, 1);
        }
        return true;
    }
    const int boundarySide = EdgeBoundarySide(side);
    if (!m_surfaceBound || !m_edgeModelingSurface || !m_surfaceAccess || !m_edgeModelingStartSurface ||
        boundarySide < 0) {
        return false;
    }
    const HevKrRefPtr<KrxNurbsMonoForm> curve =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(m_edgeModelingStartSurface->GetBoundaryCurve(boundarySide));
    if (!curve) {
        return false;
    }
    const int count = curve->GetTotalNumberOfControlPoints();
    // A row that does not cover the boundary, or holds a point that is not
    // finite, cannot describe the new edge.
    if (boundaryPoints.size() < static_cast<size_t>(count)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!IsFiniteEdgePoint(boundaryPoints[static_cast<size_t>(i)])) {
            return false;
        }
        curve->SetControlPoint(0, i, boundaryPoints[static_cast<size_t>(i)]);
    }
    const HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    const HevKrRefPtr<KrxSimpleTrimOperator> trim =
        KrxSimpleTrimOperator::Create(curve.Get(), m_edgeModelingSurface.Get(), boundarySide, config.Get());
    if (!trim) {
        return false;
    }
    trim->SetSmoothingWeight(m_edgeModelingSmoothingFactor);
    trim->SetMaxDistance(m_edgeModelingMaxDistance);
    if (!trim->Run()) {
        return false;
    }
    const HevKrRefPtr<KrxNurbsDiPar> result = trim->GetResult();
    if (!result) {
        return false;
    }
    WriteExtendedSurface(*result);
    return true;
}

// Surface extension to target domains through curve-family extension, and
// the unchecked reparametrisation of both directions.
#include "kernel/surfaces/KrxNurbsDiParExtrapolate.h"

#include "kernel/curves/KrxMonoFormExtrapolation.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxSurfaceCurveFamily.h"

#include <cmath>

namespace {

// Domain ends closer than this to their targets are left as they are.
constexpr double kTargetTolerance = 0.001;

// The result extended along one direction (0 U, 1 V) to [start, end], or
// the result unchanged when the family extension gives nothing.
HevKrRefPtr<KrxNurbsDiPar> ExtendAlong(const HevKrRefPtr<KrxNurbsDiPar>& surface, int direction, double start,
                                       double end, bool endFlag, int mode) {
    const double a = direction == 1 ? surface->GetStartV() : surface->GetStartU();
    const double b = direction == 1 ? surface->GetEndV() : surface->GetEndU();
    if (!(std::fabs(start - a) > kTargetTolerance || std::fabs(end - b) > kTargetTolerance)) {
        return surface;
    }
    const KrxKnotVector other(direction == 1 ? surface->GetKnotVectorU() : surface->GetKnotVectorV());
    HevKrRefPtr<KrxNurbsMonoForm> family = MakeSurfaceCurveFamily(*surface, direction);
    KrxMonoFormExtrapolation extension(family.Get(), start, end, endFlag ? 1 : 0, mode);
    // The end-span polynomials continue the old ends without knots there;
    // the blended extension needs them to keep the old spans as they are.
    extension.SetJunctionKnots(mode == 0 ? 1 : 0);
    extension.Compute();
    HevKrRefPtr<KrxNurbsMonoForm> extended;
    extension.GetResult(extended);
    if (!extended) {
        return surface;
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*extended, other, direction));
}

}  // namespace

KrxNurbsDiParExtrapolation::KrxNurbsDiParExtrapolation(KrxNurbsDiPar* surface, double startU, double endU,
                                                       double startV, double endV, bool endFlag, int mode)
    : m_surface(surface),
      m_startU(startU),
      m_endU(endU),
      m_startV(startV),
      m_endV(endV),
      m_endFlag(endFlag),
      m_mode(mode),
      m_status(0) {}

KrxNurbsDiParExtrapolation::~KrxNurbsDiParExtrapolation() = default;

void KrxNurbsDiParExtrapolation::SetTargets(double startU, double endU, double startV, double endV, bool endFlag,
                                            int mode) {
    m_startU = startU;
    m_endU = endU;
    m_startV = startV;
    m_endV = endV;
    m_endFlag = endFlag;
    m_mode = mode;
}

void KrxNurbsDiParExtrapolation::GetResult(HevKrRefPtr<KrxNurbsDiPar>& out) const { out = m_result; }

void KrxNurbsDiParExtrapolation::Compute() {
    if (m_surface == nullptr) {
        m_result = HevKrRefPtr<KrxNurbsDiPar>();
        return;
    }
    m_surface->SetExtrapolation(true);
    HevKrRefPtr<KrxNurbsDiPar> result = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*m_surface, true));
    result = ExtendAlong(result, 0, m_startU, m_endU, m_endFlag, m_mode);
    result = ExtendAlong(result, 1, m_startV, m_endV, m_endFlag, m_mode);
    m_result = result;
}

void KrxNurbsDiPar::SetDomain(double startU, double endU, double startV, double endV) {
    if (endU - startU > kTargetTolerance) {
        m_knotsU.SetDomain(startU, endU);
    }
    if (endV - startV > kTargetTolerance) {
        m_knotsV.SetDomain(startV, endV);
    }
    ++m_editSerial;
}

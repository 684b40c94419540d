#include "kernel/continuity/KrxDiParMorphing.h"

#include "kernel/continuity/KrxMorphingRefit.h"
#include "kernel/fitting/KrxDiParMorphing120.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>

namespace {

// Below this summed coordinate difference S and T count as equal.
constexpr double kUnchangedSum = 1e-8;

// Linear map of [a, b] onto [c, d].
double MapParameter(double t, double a, double b, double c, double d) { return c + (t - a) * (d - c) / (b - a); }

}  // namespace

KrxDiParMorphing::KrxDiParMorphing(const HevKrRefPtr<HevKrConfig>& config) : m_config(config) {}

KrxDiParMorphing::~KrxDiParMorphing() = default;

void KrxDiParMorphing::SetSurfaces(KrxNurbsDiPar* source, KrxNurbsDiPar* target, KrxNurbsDiPar* input,
                                   bool useTargetKnots) {
    m_sourceSurface = source;
    m_targetSurface = target;
    m_inputSurface = input;
    m_useTargetKnots = useTargetKnots ? 1 : 0;
}

int KrxDiParMorphing::CheckInputs() const {
    if (!m_sourceSurface || !m_targetSurface || !m_inputSurface) {
        return kMorphMissingInput;
    }
    if (!KrxMorphSurfaceUsable(*m_sourceSurface) || !KrxMorphSurfaceUsable(*m_targetSurface) ||
        !KrxMorphSurfaceUsable(*m_inputSurface)) {
        return kMorphBadInput;
    }
    return 0;
}

void KrxDiParMorphing::ChooseKnots(Plan& plan, bool targetKnots) const {
    const KrxNurbsDiPar& S = *m_sourceSurface;
    const KrxNurbsDiPar& T = *m_targetSurface;
    const KrxNurbsDiPar& M = *m_inputSurface;
    plan.orderU = M.GetOrderU() + KrxMorphClampedDelta(M.GetOrderU(), T.GetOrderU() - S.GetOrderU());
    plan.orderV = M.GetOrderV() + KrxMorphClampedDelta(M.GetOrderV(), T.GetOrderV() - S.GetOrderV());
    if (targetKnots) {
        plan.knotsU = T.GetKnotVectorU();
        plan.knotsV = T.GetKnotVectorV();
        return;
    }
    plan.knotsU = M.GetKnotVectorU();
    plan.knotsV = M.GetKnotVectorV();
    if (plan.orderU != plan.knotsU.GetOrder()) {
        plan.knotsU.SetOrder(plan.orderU);
    }
    if (plan.orderV != plan.knotsV.GetOrder()) {
        plan.knotsV.SetOrder(plan.orderV);
    }
}

bool KrxDiParMorphing::SampleDifference(Plan& plan) const {
    const KrxNurbsDiPar& S = *m_sourceSurface;
    const KrxNurbsDiPar& T = *m_targetSurface;
    const KrxNurbsDiPar& M = *m_inputSurface;
    plan.us = KrxMorphSampleParameters(plan.knotsU);
    plan.vs = KrxMorphSampleParameters(plan.knotsV);
    plan.samples.clear();
    plan.samples.reserve(3 * plan.us.size() * plan.vs.size());
    plan.differenceSum = 0.0;
    const double aU = M.GetStartU(), bU = M.GetEndU(), aV = M.GetStartV(), bV = M.GetEndV();
    for (double v : plan.vs) {
        for (double u : plan.us) {
            const double uvM[2] = {u, v};
            const double uvS[2] = {MapParameter(u, aU, bU, S.GetStartU(), S.GetEndU()),
                                   MapParameter(v, aV, bV, S.GetStartV(), S.GetEndV())};
            const double uvT[2] = {MapParameter(u, aU, bU, T.GetStartU(), T.GetEndU()),
                                   MapParameter(v, aV, bV, T.GetStartV(), T.GetEndV())};
            double pS[3], pT[3], pM[3];
            S.EvaluateRaw(uvS, true, true, pS);
            T.EvaluateRaw(uvT, true, true, pT);
            M.EvaluateRaw(uvM, true, true, pM);
            for (int c = 0; c < 3; ++c) {
                const double d = pT[c] - pS[c];
                const double x = pM[c] + d;
                if (!std::isfinite(x)) {
                    return false;
                }
                plan.samples.push_back(x);
                plan.differenceSum += std::fabs(d);
            }
        }
    }
    return true;
}

int KrxDiParMorphing::StoreAdaptedCopy(const Plan& plan) {
    const KrxNurbsDiPar& M = *m_inputSurface;
    auto copy = HevKrMakeRef<KrxNurbsDiPar>(M, true);
    const int dU = plan.orderU - M.GetOrderU();
    const int dV = plan.orderV - M.GetOrderV();
    if ((dU != 0 && !copy->ElevateOrderU(dU)) || (dV != 0 && !copy->ElevateOrderV(dV))) {
        m_resultSurface.Reset();
        return kMorphFitFailed;
    }
    m_resultSurface = copy;
    return kMorphCopied;
}

int KrxDiParMorphing::StoreRefit(const Plan& plan) {
    HevKrRefPtr<KrxNurbsDiPar> fitted;
    if (!KrxMorphRefitSurface(plan.knotsU, plan.knotsV, plan.us, plan.vs, plan.samples, m_config, fitted)) {
        m_resultSurface.Reset();
        return kMorphFitFailed;
    }
    m_resultSurface = fitted;
    return kMorphFitted;
}

int KrxDiParMorphing::Run() {
    m_resultSurface.Reset();
    const int check = CheckInputs();
    if (check != 0) {
        return check;
    }
    Plan plan;
    ChooseKnots(plan, false);
    if (!SampleDifference(plan)) {
        return kMorphBadInput;
    }
    if (!plan.vs.empty() && !plan.us.empty() && plan.differenceSum >= kUnchangedSum) {
        return StoreRefit(plan);
    }
    return StoreAdaptedCopy(plan);
}

void CreateDiParMorphing(HevKrRefPtr<KrxDiParMorphing>& holder, const HevKrRefPtr<HevKrConfig>& config) {
    holder.Reset();
    if (!config) {
        return;
    }
    holder = HevKrRefPtr<KrxDiParMorphing>::Adopt(new KrxDiParMorphing120(config));
}

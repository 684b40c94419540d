/*
 * Carries the change from a source curve to a target curve over to a third, the input: each sample
 * is input + (target - source), taken at linearly mapped parameters, and a new curve is fitted to
 * the samples. Curves on a surface go the same way in their (u, v) plane and end up on a copy of
 * the input's surface. If the change is negligible and the target's knots are not asked for, the
 * input is copied and only its order adapted. SetCurves has to come before Run, whose return code
 * tells a fitted result from a copied one or a failure.
 */
#include "kernel/continuity/KrxCurveMorphing.h"

#include "kernel/continuity/KrxMorphingRefit.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxNurbsPCurveFitting.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>
#include <vector>

namespace {

// Compared with the sum of absolute differences over all samples and coordinates, not with their
// mean or maximum: 100 samples that differ by 1e-10 in three coordinates add up to 3e-8 and count
// as a change.
constexpr double kUnchangedSum = 1e-8;

// Both ends are written even when the answer is false; a curve with an unbounded domain is turned
// down here because it cannot be mapped linearly.
bool FiniteDomain(const KrxCurve& curve, double& start, double& end) {
    start = curve.GetStartParameter();
    end = curve.GetEndParameter();
    return std::isfinite(start) && std::isfinite(end);
}

// The parameter curve of a curve on a surface with the surface it lies on;
// null when either is missing or the parameter curve is not planar.
const KrxNurbsMonoForm* ParameterCurve(const KrxCurve& curve) {
    const auto* onSurface = dynamic_cast<const KrxNurbsPCurve*>(&curve);
    if (onSurface == nullptr || onSurface->GetSurfacePtr() == nullptr) {
        return nullptr;
    }
    const KrxNurbsMonoForm* planar = onSurface->GetParameterCurvePtr();
    if (planar == nullptr || planar->GetDimension() < 2) {
        return nullptr;
    }
    return planar;
}

}  // namespace

KrxCurveMorphing::KrxCurveMorphing(const HevKrRefPtr<HevKrConfig>& config) : m_config(config) {}

KrxCurveMorphing::~KrxCurveMorphing() = default;

// Null curves are accepted here and reported by Run. An earlier result stays in place until the
// next Run.
void KrxCurveMorphing::SetCurves(KrxCurve* source, KrxCurve* target, KrxCurve* input, bool useTargetKnots) {
    m_sourceCurve = source;
    m_targetCurve = target;
    m_inputCurve = input;
    m_useTargetKnots = useTargetKnots ? 1 : 0;
}

int KrxCurveMorphing::Run() {
    // Cleared before the checks, so a failed run never leaves the result of an earlier one behind.
    m_resultCurve.Reset();
    if (!m_sourceCurve || !m_targetCurve || !m_inputCurve) {
        return kMorphMissingInput;
    }
    const int kind = m_inputCurve->GetKind();
    if (m_sourceCurve->GetKind() != kind || m_targetCurve->GetKind() != kind) {
        return kMorphBadInput;
    }
    // Other kinds pass without these checks; RunSampled takes no samples of them and can only copy
    // them.
    if (kind == KrxCurve::kMonoForm) {
        for (const KrxCurve* c : {m_sourceCurve.Get(), m_targetCurve.Get(), m_inputCurve.Get()}) {
            if (c->GetDimension() != 3) {
                return kMorphBadInput;
            }
        }
    } else if (kind == KrxCurve::kPCurve) {
        for (const KrxCurve* c : {m_sourceCurve.Get(), m_targetCurve.Get(), m_inputCurve.Get()}) {
            if (ParameterCurve(*c) == nullptr) {
                return kMorphBadInput;
            }
        }
    }
    return RunSampled(kind);
}

int KrxCurveMorphing::RunSampled(int kind) {
    KrxCurve& S = *m_sourceCurve;
    KrxCurve& T = *m_targetCurve;
    KrxCurve& M = *m_inputCurve;
    double m0, m1, s0, s1, t0, t1;
    // Written as !(m1 > m0) to refuse an empty or reversed input domain, whose length is the
    // divisor of the parameter mapping below.
    if (!FiniteDomain(M, m0, m1) || !FiniteDomain(S, s0, s1) || !FiniteDomain(T, t0, t1) || !(m1 > m0)) {
        return kMorphBadInput;
    }
    const KrxKnotVector* knotsS = S.GetKnotVector();
    const KrxKnotVector* knotsT = T.GetKnotVector();
    const KrxKnotVector* knotsM = M.GetKnotVector();
    if (knotsS == nullptr || knotsT == nullptr || knotsM == nullptr) {
        return kMorphBadInput;
    }
    // The result follows the change of order as well as the change of shape: source order 4,
    // target order 6 and input order 4 ask for order 6, unless the clamping allows less.
    const int delta = knotsT->GetOrder() - knotsS->GetOrder();
    const int orderM = knotsM->GetOrder();
    const int clampedDelta = KrxMorphClampedDelta(orderM, delta);
    const bool targetKnots = m_useTargetKnots != 0;
    // A copy, so that SetOrder does not reach the input curve's own knots. The target's knots are
    // taken with their order as it is.
    KrxKnotVector knots(targetKnots ? *knotsT : *knotsM);
    if (!targetKnots && knots.GetOrder() != orderM + clampedDelta) {
        knots.SetOrder(orderM + clampedDelta);
    }
    const std::vector<double> ts = KrxMorphSampleParameters(knots);
    // Scale factors that map the input's domain onto the other two, start to start and end to end:
    // with the input on [0, 2] and the source on [0, 10], kS is 5 and t = 0.5 reads the source at
    // 2.5.
    const double kS = (s1 - s0) / (m1 - m0);
    const double kT = (t1 - t0) / (m1 - m0);

    const bool sampled = kind == KrxCurve::kMonoForm || kind == KrxCurve::kPCurve;
    const int width = kind == KrxCurve::kPCurve ? 2 : 3;
    std::vector<double> samples;
    double sum = 0.0;
    if (sampled) {
        samples.reserve(ts.size() * static_cast<std::size_t>(width));
        if (kind == KrxCurve::kMonoForm) {
            std::vector<double> pS(static_cast<std::size_t>(KrxCurveEvaluationWidth(S)));
            std::vector<double> pT(static_cast<std::size_t>(KrxCurveEvaluationWidth(T)));
            std::vector<double> pM(static_cast<std::size_t>(KrxCurveEvaluationWidth(M)));
            for (double t : ts) {
                S.Evaluate(s0 + (t - m0) * kS, pS.data());
                T.Evaluate(t0 + (t - m0) * kT, pT.data());
                M.Evaluate(t, pM.data());
                for (int c = 0; c < 3; ++c) {
                    // Source 1.0, target 1.5 and input 4.0 give the sample 4.5 and add 0.5 to the
                    // sum.
                    const double d = pT[c] - pS[c];
                    samples.push_back(pM[c] + d);
                    sum += std::fabs(d);
                }
            }
        } else {
            const KrxNurbsMonoForm* cS = ParameterCurve(S);
            const KrxNurbsMonoForm* cT = ParameterCurve(T);
            const KrxNurbsMonoForm* cM = ParameterCurve(M);
            std::vector<double> pS(static_cast<std::size_t>(cS->GetValueSize()));
            std::vector<double> pT(static_cast<std::size_t>(cT->GetValueSize()));
            std::vector<double> pM(static_cast<std::size_t>(cM->GetValueSize()));
            for (double t : ts) {
                cS->EvaluateFormsRaw(s0 + (t - m0) * kS, true, pS.data());
                cT->EvaluateFormsRaw(t0 + (t - m0) * kT, true, pT.data());
                cM->EvaluateFormsRaw(t, true, pM.data());
                for (int c = 0; c < 2; ++c) {
                    // The difference is one of surface parameters, not of lengths, so the
                    // threshold is measured in (u, v) units here.
                    const double d = pT[c] - pS[c];
                    samples.push_back(pM[c] + d);
                    sum += std::fabs(d);
                }
            }
        }
        // This has to come before the sum is compared: a sum that is not a number fails the >=
        // test and would pass for an unchanged curve.
        for (double x : samples) {
            if (!std::isfinite(x)) {
                return kMorphBadInput;
            }
        }
    }

    // Asking for the target's knots forces a fit even without any change, because a copy would
    // keep the input's knots.
    if ((sampled && sum >= kUnchangedSum) || targetKnots) {
        if (ts.empty() || !sampled) {
            return kMorphNoSamples;
        }
        if (kind == KrxCurve::kMonoForm) {
            HevKrRefPtr<KrxNurbsMonoForm> fitted;
            if (!KrxMorphRefitCurve(knots, ts, samples, fitted)) {
                return kMorphFitFailed;
            }
            m_resultCurve = fitted;
            return kMorphFitted;
        }
        const auto* onSurface = static_cast<const KrxNurbsPCurve*>(&M);
        // The fitted curve gets its own surface, so later edits of the result do not reach the
        // input's.
        const auto surface = HevKrMakeRef<KrxNurbsDiPar>(*onSurface->GetSurfacePtr());
        const auto fitting = HevKrMakeRef<KrxNurbsPCurveFitting>(knots, surface, static_cast<int>(ts.size()), ts,
                                                                 samples, 1);
        if (!fitting->Solve()) {
            return kMorphFitFailed;
        }
        HevKrRefPtr<KrxNurbsPCurve> fitted;
        fitting->GetResultPCurve(fitted);
        if (!fitted) {
            return kMorphFitFailed;
        }
        m_resultCurve = fitted;
        return kMorphFitted;
    }
    // Reached with a negligible change, and by the kinds that are not sampled, whose sum stays 0.
    return StoreCopy(clampedDelta);
}

int KrxCurveMorphing::StoreCopy(int delta) {
    KrxCurve& M = *m_inputCurve;
    const int kind = M.GetKind();
    if (kind == KrxCurve::kPCurve) {
        // A clone would share M's parameter curve and surface: the order
        // change (and any later edit of the result) would reach M itself.
        const auto* onSurface = static_cast<const KrxNurbsPCurve*>(&M);
        auto copy = HevKrRefPtr<KrxNurbsPCurve>::Adopt(
            new KrxNurbsPCurve(*onSurface->GetParameterCurvePtr(), *onSurface->GetSurfacePtr()));
        // The order is changed before the result is stored, so a failure leaves the result empty.
        if (delta != 0 && !copy->GetParameterCurvePtr()->ElevateOrder(delta)) {
            return kMorphFitFailed;
        }
        m_resultCurve = copy;
        return kMorphCopied;
    }
    KrxCurve* clone = nullptr;
    M.Clone(clone);
    // Adopt takes over the reference that Clone handed out; a clone that stayed null is reported
    // as a failed fit.
    auto copy = HevKrRefPtr<KrxCurve>::Adopt(clone);
    if (!copy) {
        return kMorphFitFailed;
    }
    // Only this kind has its order changed here; any other is copied as it is and delta is
    // ignored.
    if (kind == KrxCurve::kMonoForm && delta != 0) {
        if (!static_cast<KrxNurbsMonoForm*>(copy.Get())->ElevateOrder(delta)) {
            return kMorphFitFailed;
        }
    }
    m_resultCurve = copy;
    return kMorphCopied;
}

void CreateCurveMorphing(HevKrRefPtr<KrxCurveMorphing>& holder, const HevKrRefPtr<HevKrConfig>& config) {
    // The holder is emptied first, so a null configuration leaves it null rather than with its
    // previous object.
    holder.Reset();
    if (!config) {
        return;
    }
    holder = HevKrRefPtr<KrxCurveMorphing>::Adopt(new KrxCurveMorphing(config));
}
